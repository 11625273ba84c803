#include "documents/engine/BillCatalogue.h"

#include "core/framework/MainMenuTable.h"

namespace
{

enum Trait : unsigned {
    NoTrait = 0,
    HighestPrice = 1u << 0,
    StandardSale = 1u << 1,
    CountStock = 1u << 2,
    CostFromCK = 1u << 3,
    Income = 1u << 4,
};

struct Row {
    const char *WindowClass;
    const char *Caption;
    QStringList TypeNames;
    const char *HeaderTable;
    const char *LinesTable;
    const char *BillType;
    TBillPriceRule PriceRule;
    unsigned Traits;
};

constexpr TBillPriceRule NoPrice = TBillPriceRule::None;
constexpr TBillPriceRule Buy = TBillPriceRule::Purchase;
constexpr TBillPriceRule Sale = TBillPriceRule::Sales;

QList<TBillCatalogueRow> build()
{
    const Row rows[] = {
        // Purchase
        {"TfrmBuyOrder", "Purchase Order", {"Purchase Order"}, "JHOrder", "JHOrderDetail", "JHOrder", Buy, HighestPrice},
        {"TfrmBuyReturnOrder", "Purchase Return Order", {"Purchase Return Order"}, "JHReOrder", "JHReOrderDetail",
         "JHReOrder", Buy, NoTrait},
        {"TfrmCKJHOrder", "Purchase Bill", {"Purchase receiving in-warehouse", "Purchase return out-warehouse"},
         "CKJHCheck", "CKJHCheckDetail", "CKJHCheck", Buy, NoTrait},
        {"TfrmJHExpense", "Purchase Expense Bill", {"Purchase Expense Bill"}, "JHExpense", "JHExpenseDetail",
         "JHExpense", NoPrice, NoTrait},
        {"TfrmJHPay", "Payment Bill", {"Payment Bill"}, "JHPay", "JHPayDetail", "JHPay", NoPrice, NoTrait},
        // Sales
        {"TfrmSaleOrder", "Sales Order", {"Sales Order"}, "XSOrder", "XSOrderDetail", "XSOrder", Sale, NoTrait},
        {"TfrmSaleReturnOrder", "Sales Return Order", {"Sales Return Order"}, "XSReOrder", "XSReOrderDetail",
         "XSReOrder", Sale, NoTrait},
        {"TfrmCKXSOrder", "Sales Bill", {"Sales deliver out-warehouse", "Sales return in-warehouse"}, "CKXSCheck",
         "CKXSCheckDetail", "CKXSCheck", Sale, NoTrait},
        // The sales expense bill numbers with a type spelt differently from its table.
        {"TfrmXSExpense", "Sales Expense Bill", {"Sales Expense Bill"}, "XSExpense", "XSExpenseDetail", "XSExpens",
         NoPrice, NoTrait},
        {"TfrmXSPay", "Gathering Bill", {"Gathering Bill"}, "XSReceive", "XSReceiveDetail", "XSReceive", NoPrice,
         NoTrait},
        // Point of sale: the viewer of the front-desk bills (their tables come
        // with the point-of-sale tables).
        {"TfrmQTSaleOrder", "POS Bill query", {}, "QTSaleOrder", "QTSaleOrderDetail", "XSOrder", NoPrice, NoTrait},
        // Stock
        {"TfrmInitStoreGoods", "Input Beginning Stock", {"Input Beginning Stock"}, "CKInitStore", "CKInitStoreDetail",
         "CKInitStore", NoPrice, CostFromCK},
        {"TfrmCKMove", "Warehouse Allocation Bill", {"Warehouse Allocation Bill"}, "CKMove", "CKMoveDetail", "CKMove",
         NoPrice, StandardSale},
        {"TfrmCKOtherInOut", "Other In-and-Out Bill", {"Other In-and-Out Bill"}, "CKOtherInOut",
         "CKOtherInOutDetail", "CKOtherInOut", NoPrice, NoTrait},
        {"TfrmCKCombine", "Assembling   Bill", {"Assembling Bill"}, "CKCombine", "CKCombineDetail", "CKCombine",
         NoPrice, NoTrait},
        {"TfrmCKDepart", "Teardown Bill", {"Teardown Bill"}, "CKDepart", "CKDepartDetail", "CKDepart", NoPrice,
         NoTrait},
        {"TfrmSCTakeMaterial", "Taken-material Bill", {"Taken-material Bill"}, "SCTakeMaterial",
         "SCTakeMaterialDetail", "SCTakeMaterial", NoPrice, NoTrait},
        {"TfrmReturnMaterial", "Returned-material  Bill", {"Returned-material  Bill"}, "SCReturnMaterial",
         "SCReturnMaterialDetail", "SCReturnMaterial", NoPrice, NoTrait},
        {"TfrmCKLose", "Abandon Bill", {"Abandon Bill"}, "CKLose", "CKLoseDetail", "CKLose", NoPrice, NoTrait},
        {"TfrmCKCheck", "Cehck Bill(first method)", {"Cehck Bill(first method)"}, "CKCheck", "CKCheckDetail",
         "CKCheck", NoPrice, CountStock},
        {"TfrmCKAllCheck", "Check Bill(second method)", {"Check Bill(second method)"}, "CKWholeCheck",
         "CKWholeCheckDetail", "CKWholeCheck", NoPrice, NoTrait},
        {"TfrmCKInputCheck", "Input Quantity Bill( sencond method)", {"Input Quantity Bill( sencond method)"},
         "CKSaveCheck", "CKSaveCheckDetail", "CKSaveCheck", NoPrice, NoTrait},
        {"TfrmCKAdjPrice", "Cost-adjusting Bill", {}, "CKAdjustPc", "CKAdjustPcDetail", "CKAdjustPc", NoPrice,
         NoTrait},
        // Finance
        {"TfrmCWExpense", "Other-Expense Bill", {"Other-Expense Bill"}, "CWExpense", "CWExpenseDetail", "CWExpense",
         NoPrice, NoTrait},
        {"TfrmCWIncome", "Other-Income Bill", {"Other-Income Bill"}, "CWInCome", "CWInComeDetail", "CWInCome",
         NoPrice, Income},
        {"TfrmCWBank", "Saving && Drawing", {"Saving && Drawing"}, "CWBank", "CWBankDetail", "CWBank", NoPrice,
         NoTrait},
        // Production
        {"TfrmSCMPlan", "主生产计划", {"主生产计划单"}, "SCMPlan", "", "SCMPlan", NoPrice, NoTrait},
        {"TfrmSCManuOrder", "加工单", {"生产单"}, "SCManuOrder", "SCManuOrderDetail", "SCManuOrder", NoPrice, NoTrait},
        {"TfrmSCInStoreOrder", "生产验收入库单", {"生产验收入库单"}, "SCInStoreOrder", "SCInStoreOrderDetail",
         "SCInStoreOrder", NoPrice, NoTrait},
    };
    QList<TBillCatalogueRow> list;
    for (const Row &r : rows) {
        TBillCatalogueRow row;
        row.WindowClass = QString::fromUtf8(r.WindowClass);
        row.FormName = WindowName(row.WindowClass);
        row.Caption = QString::fromUtf8(r.Caption);
        row.BillTypeNames = r.TypeNames;
        row.HeaderTable = QString::fromUtf8(r.HeaderTable);
        row.LinesTable = QString::fromUtf8(r.LinesTable);
        row.BillType = QString::fromUtf8(r.BillType);
        row.PriceRule = r.PriceRule;
        row.HighestPriceHint = r.Traits & HighestPrice;
        row.StandardSalePrice = r.Traits & StandardSale;
        row.Stocktaking = r.Traits & CountStock;
        row.CostFromCKPrice = r.Traits & CostFromCK;
        row.IncomeExpenses = r.Traits & Income;
        list.append(row);
    }
    return list;
}

} // namespace

const QList<TBillCatalogueRow> &BillCatalogue()
{
    static const QList<TBillCatalogueRow> rows = build();
    return rows;
}

const TBillCatalogueRow *BillCatalogueRow(const QString &ClassOrFormName)
{
    for (const TBillCatalogueRow &row : BillCatalogue())
        if (row.WindowClass.compare(ClassOrFormName, Qt::CaseInsensitive) == 0 ||
            row.FormName.compare(ClassOrFormName, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

const TBillCatalogueRow *BillCatalogueRowByTypeName(const QString &TypeName)
{
    for (const TBillCatalogueRow &row : BillCatalogue())
        if (row.BillTypeNames.contains(TypeName))
            return &row;
    return nullptr;
}
