/*
 * Keeps a fixed table of bill windows and answers lookups in it by window class, form name or
 * bill-type name. The table is written as compact literal rows, which build() turns into the Qt
 * strings and separate booleans of TBillCatalogueRow. BillCatalogue() runs build() on its first
 * call and afterwards hands out the same list, so both lookups walk one shared, unchanging copy.
 * They return pointers into that list, not copies, and the first matching row wins, so the order
 * of the table counts for lookups as well as for display.
 */
#include "documents/engine/BillCatalogue.h"

#include "core/windows/MainMenuTable.h"

namespace
{

// Bit flags, one bit apiece, so a row can join several with |. The fixed unsigned base makes such
// a join an unsigned value, which fits Row::Traits without a cast. A new trait needs the next free
// bit, a bool in TBillCatalogueRow and a line in build() that copies it over.
enum Trait : unsigned {
    NoTrait = 0,
    HighestPrice = 1u << 0,
    StandardSale = 1u << 1,
    CountStock = 1u << 2,
    CostFromCK = 1u << 3,
    Income = 1u << 4,
    Returns = 1u << 5,
};

// The literal form of a catalogue row. The table fills it by position, so the order of these
// members must match the order of the values there. Two neighbouring text members that change
// places would still compile and would quietly swap, say, the header table with the lines table.
struct Row {
    const char *WindowClass;
    const char *Caption;
    // May hold several names, as for TfrmCKJHOrder with its receiving and return names, or none,
    // as for TfrmCKAdjPrice, which then cannot be found by type name.
    QStringList TypeNames;
    const char *HeaderTable;
    const char *LinesTable;
    // Written out instead of being built from the table name, because the two can differ:
    // XSReceive goes with SQLXSPay, and CKAdjustPc with SQLCKAdjPrice.
    const char *HeaderKey;
    const char *LinesKey;
    // Not a unique key: TfrmSaleOrder and TfrmQTSaleOrder both carry XSOrder.
    const char *BillType;
    TBillPriceRule PriceRule;
    unsigned Traits;
};

constexpr TBillPriceRule NoPrice = TBillPriceRule::None;
constexpr TBillPriceRule Buy = TBillPriceRule::Purchase;
constexpr TBillPriceRule Sale = TBillPriceRule::Sales;

// The literal array lives only during this call; its contents are copied into the returned list,
// which keeps the order of the table.
QList<TBillCatalogueRow> build()
{
    // clang-format off
    // class, caption, bill-type names,
    //     header / lines table, header / lines key,
    //     numbering type, price rule, traits
    const Row rows[] = {
        // Purchase
        {"TfrmBuyOrder", "Purchase Order", {"Purchase Order"},
         "JHOrder", "JHOrderDetail", "SQLJHOrder", "SQLJHOrderDetail",
         "JHOrder", Buy, HighestPrice},
        {"TfrmBuyReturnOrder", "Purchase Return Order", {"Purchase Return Order"},
         "JHReOrder", "JHReOrderDetail", "SQLJHReOrder", "SQLJHReORderDetail",
         "JHReOrder", Buy, Returns},
        {"TfrmCKJHOrder", "Purchase Bill", {"Purchase receiving in-warehouse", "Purchase return out-warehouse"},
         "CKJHCheck", "CKJHCheckDetail", "SQLCKJHCheck", "SQLCKJHCheckeDetail",
         "CKJHCheck", Buy, NoTrait},
        {"TfrmJHExpense", "Purchase Expense Bill", {"Purchase Expense Bill"},
         "JHExpense", "JHExpenseDetail", "SQLJHExpense", "SQLJHExpenseDetail",
         "JHExpense", NoPrice, NoTrait},
        {"TfrmJHPay", "Payment Bill", {"Payment Bill"},
         "JHPay", "JHPayDetail", "SQLJHPay", "SQLJHPayDetail",
         "JHPay", NoPrice, NoTrait},
        // Sales; the expense bill numbers with a type spelt differently from its table.
        {"TfrmSaleOrder", "Sales Order", {"Sales Order"},
         "XSOrder", "XSOrderDetail", "SQLXSOrder", "SQLXSOderDetail",
         "XSOrder", Sale, NoTrait},
        {"TfrmSaleReturnOrder", "Sales Return Order", {"Sales Return Order"},
         "XSReOrder", "XSReOrderDetail", "SQLXSReOrder", "SQLXSReOrderDetail",
         "XSReOrder", Sale, Returns},
        {"TfrmCKXSOrder", "Sales Bill", {"Sales deliver out-warehouse", "Sales return in-warehouse"},
         "CKXSCheck", "CKXSCheckDetail", "SQLCKXSCheck", "SQLCKXSCheckeDetail",
         "CKXSCheck", Sale, NoTrait},
        {"TfrmXSExpense", "Sales Expense Bill", {"Sales Expense Bill"},
         "XSExpense", "XSExpenseDetail", "SQLXSExpense", "SQLXSExpenseDetail",
         "XSExpens", NoPrice, NoTrait},
        {"TfrmXSPay", "Gathering Bill", {"Gathering Bill"},
         "XSReceive", "XSReceiveDetail", "SQLXSPay", "SQLXSPayDetail",
         "XSReceive", NoPrice, NoTrait},
        // Point of sale: the viewer of the front-desk bills (their tables come with
        // the point-of-sale tables).
        {"TfrmQTSaleOrder", "POS Bill query", {},
         "QTSaleOrder", "QTSaleOrderDetail", "SQLQTSaleOrder", "SQLQTSaleOrderDetail",
         "XSOrder", NoPrice, NoTrait},
        // Stock
        {"TfrmInitStoreGoods", "Input Beginning Stock", {"Input Beginning Stock"},
         "CKInitStore", "CKInitStoreDetail", "SQLCKInitStore", "SQLCKInitStoreDetail",
         "CKInitStore", NoPrice, CostFromCK},
        {"TfrmCKMove", "Warehouse Allocation Bill", {"Warehouse Allocation Bill"},
         "CKMove", "CKMoveDetail", "SQLCKMove", "SQLCKMoveDetail",
         "CKMove", NoPrice, StandardSale},
        {"TfrmCKOtherInOut", "Other In-and-Out Bill", {"Other In-and-Out Bill"},
         "CKOtherInOut", "CKOtherInOutDetail", "SQLCKOtherInOut", "SQLCKOtherInOutDetail",
         "CKOtherInOut", NoPrice, NoTrait},
        {"TfrmCKCombine", "Assembling   Bill", {"Assembling Bill"},
         "CKCombine", "CKCombineDetail", "SQLCKCombine", "SQLCKCombineDetail",
         "CKCombine", NoPrice, NoTrait},
        {"TfrmCKDepart", "Teardown Bill", {"Teardown Bill"},
         "CKDepart", "CKDepartDetail", "SQLCKDepart", "SQLCKDepartDetail",
         "CKDepart", NoPrice, NoTrait},
        {"TfrmSCTakeMaterial", "Taken-material Bill", {"Taken-material Bill"},
         "SCTakeMaterial", "SCTakeMaterialDetail", "SQLSCTakeMaterial", "SQLSCTakeMaterialDetail",
         "SCTakeMaterial", NoPrice, NoTrait},
        {"TfrmReturnMaterial", "Returned-material  Bill", {"Returned-material  Bill"},
         "SCReturnMaterial", "SCReturnMaterialDetail", "SQLSCReturnMaterial", "SQLSCReturnMaterialDetail",
         "SCReturnMaterial", NoPrice, NoTrait},
        {"TfrmCKLose", "Abandon Bill", {"Abandon Bill"},
         "CKLose", "CKLoseDetail", "SQLCKLose", "SQLCKLoseDetail",
         "CKLose", NoPrice, NoTrait},
        {"TfrmCKCheck", "Cehck Bill(first method)", {"Cehck Bill(first method)"},
         "CKCheck", "CKCheckDetail", "SQLCKCheck", "SQLCKCheckeDetail",
         "CKCheck", NoPrice, CountStock},
        {"TfrmCKAllCheck", "Check Bill(second method)", {"Check Bill(second method)"},
         "CKWholeCheck", "CKWholeCheckDetail", "SQLCKWholeCheck", "SQLCKWholeCheckDetail",
         "CKWholeCheck", NoPrice, NoTrait},
        {"TfrmCKInputCheck", "Input Quantity Bill( sencond method)", {"Input Quantity Bill( sencond method)"},
         "CKSaveCheck", "CKSaveCheckDetail", "SQLCKSaveCheck", "SQLCKSaveCheckDetail",
         "CKSaveCheck", NoPrice, NoTrait},
        {"TfrmCKAdjPrice", "Cost-adjusting Bill", {},
         "CKAdjustPc", "CKAdjustPcDetail", "SQLCKAdjPrice", "SQLCKAdjPriceDetail",
         "CKAdjustPc", NoPrice, NoTrait},
        // Finance
        {"TfrmCWExpense", "Other-Expense Bill", {"Other-Expense Bill"},
         "CWExpense", "CWExpenseDetail", "SQLCWExpense", "SQLCWExpenseDetail",
         "CWExpense", NoPrice, NoTrait},
        {"TfrmCWIncome", "Other-Income Bill", {"Other-Income Bill"},
         "CWInCome", "CWInComeDetail", "SQLCWIncome", "SQLCWIncomeDetail",
         "CWInCome", NoPrice, Income},
        {"TfrmCWBank", "Saving && Drawing", {"Saving && Drawing"},
         "CWBank", "CWBankDetail", "SQLCWBank", "SQLCWBankDetail",
         "CWBank", NoPrice, NoTrait},
        // Production
        {"TfrmSCMPlan", "主生产计划", {"主生产计划单"},
         "SCMPlan", "", "SQLSCMPlan", "",
         "SCMPlan", NoPrice, NoTrait},
        {"TfrmSCManuOrder", "加工单", {"生产单"},
         "SCManuOrder", "SCManuOrderDetail", "SQLSCManuOrder", "SQLSCManuOrderDetail",
         "SCManuOrder", NoPrice, NoTrait},
        {"TfrmSCInStoreOrder", "生产验收入库单", {"生产验收入库单"},
         "SCInStoreOrder", "SCInStoreOrderDetail", "SQLSCInStoreOrder", "SQLSCInStoreOrderDetail",
         "SCInStoreOrder", NoPrice, NoTrait},
    };
    // clang-format on
    QList<TBillCatalogueRow> list;
    for (const Row &r : rows) {
        TBillCatalogueRow row;
        // The literals are decoded as UTF-8 because some captions and type names are Chinese.
        row.WindowClass = QString::fromUtf8(r.WindowClass);
        // Derived from the class name set just above, so WindowClass has to be assigned first.
        row.FormName = WindowName(row.WindowClass);
        row.Caption = QString::fromUtf8(r.Caption);
        row.BillTypeNames = r.TypeNames;
        row.HeaderTable = QString::fromUtf8(r.HeaderTable);
        row.LinesTable = QString::fromUtf8(r.LinesTable);
        row.HeaderKey = QString::fromUtf8(r.HeaderKey);
        row.LinesKey = QString::fromUtf8(r.LinesKey);
        row.BillType = QString::fromUtf8(r.BillType);
        row.PriceRule = r.PriceRule;
        // Each test masks one bit, and any nonzero result becomes true. For TfrmCKMove the traits
        // are StandardSale, 2: 2 & 1 is 0, so HighestPriceHint is false, while 2 & 2 is 2, so
        // StandardSalePrice is true.
        row.HighestPriceHint = r.Traits & HighestPrice;
        row.StandardSalePrice = r.Traits & StandardSale;
        row.Stocktaking = r.Traits & CountStock;
        row.CostFromCKPrice = r.Traits & CostFromCK;
        row.IncomeExpenses = r.Traits & Income;
        row.ReturnOrder = r.Traits & Returns;
        list.append(row);
    }
    return list;
}

} // namespace

const QList<TBillCatalogueRow> &BillCatalogue()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. As the list is const and never rebuilt, row addresses taken from it stay
    // valid until the program shuts down.
    static const QList<TBillCatalogueRow> rows = build();
    return rows;
}

const TBillCatalogueRow *BillCatalogueRow(const QString &ClassOrFormName)
{
    // The loop variable must stay a reference: the address returned is that of the element in the
    // shared list, and a copy would be gone on return. Both "TFRMBUYORDER" and "frmbuyorder" lead
    // to the purchase order row.
    for (const TBillCatalogueRow &row : BillCatalogue())
        if (row.WindowClass.compare(ClassOrFormName, Qt::CaseInsensitive) == 0 ||
            row.FormName.compare(ClassOrFormName, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

const TBillCatalogueRow *BillCatalogueRowByTypeName(const QString &TypeName)
{
    // The match is on the whole name, including letter case and spacing, and captions are not
    // searched. "Purchase return out-warehouse" finds TfrmCKJHOrder, but that window's caption
    // "Purchase Bill" finds nothing. "Assembling Bill" needs its single space although the caption
    // has three.
    for (const TBillCatalogueRow &row : BillCatalogue())
        if (row.BillTypeNames.contains(TypeName))
            return &row;
    return nullptr;
}
