// The stock bill queries: a summary keyed by bill number and a list of the
// bills' lines for each of the eight kinds of stock bill.
#include "queries/base/QueryRowBuilders.h"

#include <tuple>

namespace
{
using namespace QueryRows;

// One record describes both windows of a kind; appendStockRows turns it into a summary row and a
// list row. The records are filled by position, so a new member must be added at the same place in
// every initializer. The char pointers refer to string literals, so nothing here has to be freed.
struct StockPair {
    const char *kind;          // "CKJHCheck": TfrmQry<kind>Total / TfrmQry<kind>Detail
    const char *totalCaption;
    const char *detailCaption;
    const char *totalData;
    const char *detailData;
    const char *document;      // the bill window a list row opens; null: by number
    // Holds only the columns to total; the loop puts OrderNo in front as the footer's label
    // column, for both windows.
    QStringList sums;
    QStringList totalMask;     // cost columns masked in the summary
    QStringList detailMask;    // and in the list
    QStringList copied;        // summary edits copied into the list besides the dates
};

// Joins the three parts into a window class name: "TfrmQry", "CKMove" and "Total" give
// TfrmQryCKMoveTotal.
QString cls(const char *prefix, const char *kind, const char *suffix)
{
    return QString::fromUtf8(prefix) + QString::fromUtf8(kind) + QString::fromUtf8(suffix);
}
} // namespace

// Builds two rows per kind from one table. The table supplies what differs, the fields lambda
// derives the search panel from the module name, the loop links each summary to its list, and a
// last pass changes single captions. That pass finds its windows by module name, so it has to come
// after the rows are appended.
void QueryRows::appendStockRows(QList<TQueryRow> &rows)
{
    const char *thisMonth = "[ Time:This month ]";
    // Used as the list mask of most kinds: a list line shows a cost price beside the cost amount,
    // where a summary mask names the amount alone.
    const QStringList costs = names({"CKAmount", "CKPrice"});
    // The order of the records is the order in which the rows are appended. A null document, as in
    // CKCheck, sends the list to number routing; a non-null one is the window for all of its rows.
    const QList<StockPair> pairsOfKinds = {
        {"CKJHCheck", "Purchase bill  summary", "Purchase bill  list", "SQLQryCKJHCheckTotal",
         "SQLQryCKJHCheckDetail", "frmCKJHOrder", names({"Quantity", "BuyAmount", "TaxAmount", "Amount"}), {}, {},
         names({"suiEdtSupplier"})},
        {"CKXSCheck", "Sales bill summary", "Sales bill list", "SQLQryCKXSCheckTotal", "SQLQryCKXSCheckDetail",
         "frmCKXSOrder", names({"Quantity", "SAleAmount", "CKAmount", "TaxAmount", "Amount"}), names({"CKAmount"}),
         costs, names({"suiEdtClient"})},
        {"CKMove", "Warehouse Allocation Bill summary", "Warehouse Allocation Bill list", "SQLQryCKMoveTotal",
         "SQLQryCKMoveDetail", "frmCKMove", names({"Quantity", "CKAmount", "Amount"}), names({"CKAmount"}), costs,
         {}},
        {"CKOtherInOut", "Other In-and-Out Bill summary", "Other In-and-Out Bill list", "SQLQryCKOtherInOutTotal",
         "SQLQryCKOtherInOutDetail", "frmCKOtherInOut", names({"Quantity", "CKAmount"}), names({"CKAmount"}), costs,
         {}},
        {"CKCombine", "Assembling   bill summary", "Assembling   bill list", "SQLQryCKCombineTotal",
         "SQLQryCKCombineDetail", "frmCKCombine", names({"Quantity", "CkAmount"}), {}, costs, {}},
        {"CKDepart", "Teardown bill summary", "Teardown bill list", "SQLQryCKDepartTotal", "SQLQryCKDepartdetail",
         "frmCKDepart", names({"Quantity", "CkAmount"}), {}, costs, {}},
        {"CKLose", "Abandon bill summary", "Abandon bill list", "SQLQryCKCloseTotal", "SQLQryCKCloseDetail",
         "frmCKLose", names({"Quantity", "CkAmount"}), names({"CKAmount"}), costs, {}},
        {"CKCheck", "Check bill summary", "Check bill list", "SQLQryCKCheckTotal", "SQLQryCKCheckDetail", nullptr,
         names({"RealQuantity", "Quantity", "AccountQuantity", "CkAmount"}), names({"CKAmount"}),
         names({"CKAmount"}), {}},
    };
    // The quick-search fields of each window in the order of its panel:
    // dates, bill number, then the window's own.
    const auto fields = [](const QString &module, bool list) {
        // Lists and the purchase and sales summaries need the alias on the bill number; the other
        // summaries use the bare column. So frmQryCKMoveTotal filters on OrderNo and
        // frmQryCKMoveDetail on a.OrderNo.
        const bool qualified = list || module.contains(QLatin1String("JHCheck")) ||
                               module.contains(QLatin1String("XSCheck"));
        // These three fields come first in all of these panels; the branches below only append to
        // them.
        QList<TQueryField> f = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                                date("dtEndDate", "Ending Date", qsoDateEnd),
                                edit("suiEdtOrderNo", "Bill No.", qualified ? "a.OrderNo" : "OrderNo", qsoContains)};
        // Name, column and lookup of the warehouse edit are the same wherever it is used. Only the
        // caption varies, in some windows by a trailing blank, so the caller passes it in.
        const auto store = [](const char *caption) {
            return edit("suiEdtStore", caption, "StoreName", qsoTextEqual, lkStore);
        };
        // The tests look for a part of the module name. The count windows contain CKCheck but
        // neither JHCheck nor XSCheck, so they pass these two branches and reach the last one.
        if (module.contains(QLatin1String("JHCheck"))) {
            f.append(edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier));
            f.append(store(list ? "Warehouse " : "Warehouse"));
        } else if (module.contains(QLatin1String("XSCheck"))) {
            f.append(edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient));
            f.append(store(list ? "Warehouse" : "Warehouse "));
        } else if (module.contains(QLatin1String("CKMove"))) {
            // A move has two warehouses, so each edit names its own alias and its own lookup: c
            // with lkStoreSecond for the receiving side, d with lkStoreFirst for the sending side.
            // Swapping one without the other would filter on the wrong side.
            f.append(edit("suiEdtInStore", "In-allocate warehouse", "c.StoreName", qsoTextEqual, lkStoreSecond));
            f.append(edit("suiEdtOutStore", list ? "Out-allocate warehouse " : "Out-allocate warehouse",
                          "d.StoreName", qsoTextEqual, lkStoreFirst));
        } else if (module.contains(QLatin1String("Combine")) || module.contains(QLatin1String("Depart"))) {
            // The same column text serves summary and list, so both statements must offer the
            // alias f.
            f.append(edit("suiEdtGoodsName", "Goods Name", "f.GoodsName", qsoTextEqual, lkGoods));
            // Only the CKCombine list gets the caption without the blank; its summary and both
            // CKDepart windows get the one with it.
            f.append(store(list && module.contains(QLatin1String("Combine")) ? "Warehouse" : "Warehouse "));
        } else {
            // Reached by CKOtherInOut, CKLose and CKCheck. Of these six windows only the CKCheck
            // list has the trailing blank.
            f.append(store(list && module.contains(QLatin1String("CKCheck")) ? "Warehouse " : "Warehouse"));
        }
        return f;
    };
    // Captions of the panels that differ from the common texts (their labels
    // keep the common texts unless given here too).
    const auto relabel = [](QList<TQueryField> &f, const char *name, const char *caption, const char *label) {
        // Changes the matching fields in place; a name that is not on the panel changes nothing
        // and gives no sign of it.
        for (TQueryField &x : f)
            if (x.ObjectName == QString::fromUtf8(name)) {
                x.Caption = QString::fromUtf8(caption);
                // Label is overwritten on every call, so leaving the argument out resets it to a
                // null string, even if an earlier call had set one.
                x.Label = label ? QString::fromUtf8(label) : QString();
            }
    };
    for (const StockPair &p : pairsOfKinds) {
        // The byte array made by toUtf8() lives until the end of this statement, long enough for
        // the call to row(). Keeping the pointer in a variable for later use would leave it
        // dangling.
        TQueryRow total = row(cls("TfrmQry", p.kind, "Total").toUtf8().constData(), p.totalCaption, p.totalData,
                              thisMonth, 1);
        TQueryRow detail = row(cls("TfrmQry", p.kind, "Detail").toUtf8().constData(), p.detailCaption,
                               p.detailData, thisMonth, 2);
        if (QLatin1String(p.kind) == QLatin1String("CKLose")) {
            // The loss windows keep the module names of their kind.
            total.WindowClass = QStringLiteral("TfrmQryCKLoseTotal");
            total.ModuleName = QStringLiteral("frmQryCKLoseTotal");
            detail.WindowClass = QStringLiteral("TfrmQryCKLoseDetail");
            detail.ModuleName = QStringLiteral("frmQryCKLoseDetail");
        }
        // For CKMove this gives OrderNo, Quantity, CKAmount, Amount: the label column, then the
        // three totals.
        total.SumFields = names({"OrderNo"}) + p.sums;
        detail.SumFields = total.SumFields;
        // The panel is chosen by ModuleName, so the name must be final before this call; that is
        // why the CKLose block stands above it.
        total.Fields = fields(total.ModuleName, false);
        detail.Fields = fields(detail.ModuleName, true);
        // Taken from the finished list row and not composed again, so the link follows whatever
        // name the list ended up with.
        total.Drill.Target = detail.ModuleName;
        // The list is limited to the clicked row's bill; a. belongs to the list's statement, where
        // the bill number is qualified.
        total.Drill.Keys = {{QStringLiteral("a.OrderNo"), QStringLiteral("OrderNo")}};
        // Only the purchase and sales kinds hand over an edit. It must have one name in both
        // panels, which holds because fields() builds both from the same branch.
        total.Drill.CopiedEdits = p.copied;
        total.PageOrder = names({"OrderNo"});
        // SerialNo keeps a bill's lines in sequence; the summary has one row per bill and needs
        // only OrderNo.
        detail.PageOrder = names({"OrderNo", "SerialNo"});
        total.Options.CostColumns = p.totalMask;
        detail.Options.CostColumns = p.detailMask;
        // The pointer is tested before fixed() receives it, since CKCheck has none.
        if (p.document) {
            detail.Routing = fixed(p.document);
        } else {
            // A count bill numbered with the first method's prefix anywhere
            // opens in the first-method window, any other in the
            // whole-warehouse window.
            detail.Routing.How = TQueryRouting::NumberContains;
            detail.Routing.PrefixBill = QStringLiteral("CKCheck");
            detail.Routing.PrefixTarget = QStringLiteral("frmCKCheck");
            // The fallback: a number such as CKCheck0005 contains the prefix and opens frmCKCheck,
            // and any number without it ends here.
            detail.Routing.Target = QStringLiteral("frmCKAllCheck");
        }
        rows.append(total);
        rows.append(detail);
    }
    // The panels' own spellings.
    for (TQueryRow &r : rows) {
        // The loop runs over the caller's whole list, including rows appended before this method
        // was called. Comparing full module names keeps the changes to the windows meant, so a row
        // from elsewhere with the same name would be changed too.
        if (r.ModuleName == QLatin1String("frmQryCKJHCheckTotal")) {
            relabel(r.Fields, "dtBeginDate", "Beginnin Date", nullptr);
        } else if (r.ModuleName == QLatin1String("frmQryCKJHCheckDetail")) {
            relabel(r.Fields, "dtBeginDate", "Beginng date", nullptr);
            relabel(r.Fields, "dtEndDate", "Ending date", nullptr);
            relabel(r.Fields, "suiEdtOrderNo", "Bull No.", nullptr);
        } else if (r.ModuleName == QLatin1String("frmQryCKMoveDetail")) {
            r.PeriodExplain = QStringLiteral("[Time:This month ]");
            // Here caption and label differ in language, so the label is given as well.
            relabel(r.Fields, "dtEndDate", "结束日期", "Ending Date");
        } else if (r.ModuleName == QLatin1String("frmQryCKOtherInOutDetail")) {
            relabel(r.Fields, "dtBeginDate", "Beginng Date", nullptr);
        } else if (r.ModuleName == QLatin1String("frmQryCKCheckDetail")) {
            relabel(r.Fields, "dtBeginDate", "开始日期", "Beginning Date");
            relabel(r.Fields, "dtEndDate", "结束日期", "Ending Date");
        }
    }
}

// Appends the beginning stock pair, the current stock list and the two stock alarms. Only the
// beginning stock windows have a period and a drill-down; the other three show the stock as it
// stands and pass a null period text.
void QueryRows::appendStockPositionRows(QList<TQueryRow> &rows)
{
    const char *thisMonth = "[ Time:Thise month ]";
    // Takes the field by value and returns the changed copy, so a call can be wrapped around
    // date() or edit() inside an initializer list.
    const auto labelled = [](TQueryField f, const char *label) {
        f.Label = QString::fromUtf8(label);
        return f;
    };
    {
        TQueryRow r = row("TfrmQryInitStoreTotal", "Input Beginning Stock summary", "SQLQryInitStoreTotal",
                          thisMonth, 1);
        r.SumFields = names({"OrderNo", "Quantity", "CKAmount"});
        r.Fields = {labelled(date("dtBeginDate", "开始日期", qsoDateBegin), "Beginning Date"),
                    labelled(date("dtEndDate", "结束日期", qsoDateEnd), "Ending Date"),
                    labelled(edit("suiEdtOrderNo", "单据编号", "OrderNo", qsoContains), "Bill No."),
                    labelled(edit("suiEdtStore", "出货仓库名称", "StoreName", qsoTextEqual, lkStore), "Warehouse")};
        // No edits are named for copying, so the warehouse chosen in the summary is not handed
        // over by name; the bill number key selects the lines.
        r.Drill.Target = "frmQryInitStoreDetail";
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        r.PageOrder = names({"OrderNo"});
        r.Options.CostColumns = names({"CKAmount"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryInitStoreDetail", "Input Beginning Stock list", "SQLQryInitStoreDetail", thisMonth,
                          2);
        r.SumFields = names({"OrderNo", "Quantity", "CKAmount"});
        r.Fields = {labelled(date("dtBeginDate", "开始日期", qsoDateBegin), "Beginning Date"),
                    labelled(date("dtEndDate", "结束日期", qsoDateEnd), "Ending Date"),
                    labelled(edit("suiEdtOrderNo", "单据编号", "OrderNo", qsoContains), "Bill No."),
                    labelled(edit("suiEdtStore", "出货仓库名称", "StoreName", qsoTextEqual, lkStore), "Warehouse "),
                    labelled(edit("suiEdtGoodsCode", "商品编号", "GoodsCode", qsoContains), "Goods Code"),
                    labelled(edit("suiEdtGoodsName", "商品名称", "GoodsName", qsoContains), "Goods Name")};
        r.Routing = fixed("frmInitStoreGoods");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        // The list also has a unit price, so it masks one column more than the summary.
        r.Options.CostColumns = names({"CKAmount", "CKPrice"});
        rows.append(r);
    }
    {
        // The whole current stock, one row per warehouse and goods; no period.
        TQueryRow r = row("TfrmQryCKCurrStoreDetail", "Current stock list", "SQLQryCKCurrStore", nullptr, 0);
        r.SumFields = names({"GoodsCode", "Quantity", "LoseQty", "Amount"});
        // Caption and label differ here: the caption is just Code, the label the longer text.
        r.Fields = {labelled(edit("suiEdtGoodsCode", "Code", "GoodsCode", qsoContains), "Goods Code"),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        // Code and warehouse name come first for reading; GoodsNo and StoreNo then separate rows
        // whose code or name happen to be equal, so that pages neither repeat nor skip a row.
        r.PageOrder = names({"GoodsCode", "StoreName", "GoodsNo", "StoreNo"});
        // Amount is masked along with CostPrice, because price could be worked out from amount and
        // quantity.
        r.Options.CostColumns = names({"CostPrice", "Amount"});
        // There is no period to choose, but the query button stays.
        r.Options.HiddenActions = names({"btnTime"});
        rows.append(r);
    }
    // Both alarms have the same layout and differ in four texts. The tuples must all deduce to the
    // same type, here four const char pointers, or the list does not compile. Inside the loop the
    // bound name cls hides the helper function cls().
    for (const auto &[cls, caption, dataNo, excess] :
         {std::tuple{"TfrmQryCKGoodsLack", "Stock lack alarm", "SQLQryCKGoodsLack", "LackQuantity"},
          std::tuple{"TfrmQryCKOverTotal", "Over stock alarm", "SQLQryCKGoodsAlarm", "OverQuantity"}}) {
        // Each warehouse's stock of a goods against the goods' limits.
        TQueryRow r = row(cls, caption, dataNo, nullptr, 0);
        // The last column is the one that differs: LackQuantity for the first window, OverQuantity
        // for the second.
        r.SumFields = names({"GoodsCode", "NowQuantity", excess});
        r.Fields = {edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains, lkGoods),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        r.PageOrder = names({"GoodsCode", "StoreName", "GoodsNo", "StoreNo"});
        rows.append(r);
    }
}

// Appends the in-and-out summary and the list it opens. Both take the same panel and the same
// parameter list, so the edit names in panel() and in params must agree; the summary adds one
// parameter of its own.
void QueryRows::appendStockInOutRows(QList<TQueryRow> &rows)
{
    // Both windows bind their parameters from the panel; the panel's
    // condition only explains.
    const auto panel = []() {
        // The begin date is called DBBeginDateTime here and not dtBeginDate as in the other
        // windows, so the parameters and the drill-down refer to it by that name.
        QList<TQueryField> f = {date("DBBeginDateTime", "Beginning Date", qsoDateBegin),
                                date("dtEndDate", "Ending Date", qsoDateEnd),
                                edit("suiEdtStoreName", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                                edit("suiEdtGoodsCode", "Goods Code", "GoodsNo", qsoContains),
                                edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains),
                                edit("suiEdtGoodsTypeName", "Type Name", "GoodsTypeCode", qsoContains, lkGoodsType),
                                edit("suiEdtGoodsTypeCode", "Type Code", "GoodsTypeName", qsoContains)};
        return f;
    };
    // Each entry ties a parameter of the statement to the edit that supplies it. The list is built
    // once and copied into both rows.
    const QList<TQueryParam> params = {
        param("BeginDate", "DBBeginDateTime", TQueryParam::Date),
        param("EndDate", "dtEndDate", TQueryParam::Date),
        [] {
            // param() takes no argument for PickedCode, so a lambda called on the spot sets it and
            // returns the finished entry. The edit shows a type's name while the parameter wants
            // its code, hence the code of the picked entry is used.
            TQueryParam p = param("GoodsTypeCode", "suiEdtGoodsTypeName", TQueryParam::Text);
            p.PickedCode = true;
            return p;
        }(),
        param("GoodsTypeName", "", TQueryParam::Text),
        param("GoodsCode", "suiEdtGoodsCode", TQueryParam::Text, true),
        param("GoodsName", "suiEdtGoodsName", TQueryParam::Text, true),
        param("DepartmentName", "", TQueryParam::Text),
        param("EmployeeName", "", TQueryParam::Text),
        param("BrandNAme", "", TQueryParam::Text),
        param("StoreName", "suiEdtStoreName", TQueryParam::Text, true),
    };
    {
        TQueryRow r = row("TfrmQryCKTotal", "Warehouse in-and-out summary", "SQLQryCKTotal", nullptr, 1);
        // GoodsCode carries the label; after it come six pairs of quantity and amount, from the
        // beginning stock through purchases and sales to the ending stock.
        r.SumFields = names({"GoodsCode", "BeginQuantity", "BeginAmount", "TBuyQuantity", "TBuyAmount",
                             "TNotBuyQuantity", "TNotBuyAmount", "TSaleQuantity", "TSaleAmount", "TNotSaleQuantity",
                             "TNotSaleAmount", "EndQuantity", "EndAmount"});
        r.Fields = panel();
        r.Params = params;
        // Added to this row's copy only, so the list's parameters stay without it. Its source
        // suiCheckBox1 is the check box declared below, and the two names must match.
        r.Params.append(param("ShowExecute", "suiCheckBox1", TQueryParam::Text));
        // No key condition: the list binds its own parameters, the row's
        // goods among them.
        r.Drill.Target = "frmQryCKDetail";
        // The begin date has to be listed because of its own object name. The type code edit can
        // be copied although it is hidden, as it is still part of the panel.
        r.Drill.CopiedEdits =
            names({"DBBeginDateTime", "suiEdtStoreName", "suiEdtGoodsTypeCode", "suiEdtGoodsTypeName"});
        // With no key condition, these two values are what narrows the list to the clicked goods:
        // they land in the edits that feed its GoodsCode and GoodsName parameters.
        r.Drill.FilledEdits = pairs({{"suiEdtGoodsCode", "GoodsCode"}, {"suiEdtGoodsName", "GoodsName"}});
        r.PageOrder = names({"GoodsCode"});
        r.Options.HiddenActions = names({"btnQuery", "bOtherB"});
        r.Options.HiddenFields = names({"suiEdtGoodsTypeCode"});
        r.Options.MultiTitle = true;
        // One row per goods: read whole, footer from the same statement.
        r.Options.PageSize = 20000;
        r.Options.CheckBoxes = pairs(
            {{"suiCheckBox1", "Only goods related to business  will be displayed in the current period"}});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCKDetail", "Warehouse in-and-out list", "SQLQryCKDetail", nullptr, 0);
        // Names only the label column, so the footer totals nothing.
        r.SumFields = names({"OrderDate"});
        r.Fields = panel();
        r.Params = params;
        // The window is found by looking up the text of the row's Type column in Table, and
        // KeyColumn gives the bill number to open there.
        r.Routing.How = TQueryRouting::TypeTable;
        r.Routing.TypeColumn = "Type";
        r.Routing.KeyColumn = "OrderNO";
        // The keys are data, not captions: they are compared with the texts the statement returns
        // in Type, so a spelling changed here alone leaves those rows without a window. Several
        // types may share one window, as both Sales return and Sales deliver open frmCKXSOrder.
        r.Routing.Table = pairs({{"Purchase receiving", "frmCKJHOrder"},
                                 {"Purchase return", "frmCKJHOrder"},
                                 {"Sales return", "frmCKXSOrder"},
                                 {"Sales deliver", "frmCKXSOrder"},
                                 {"Allocation in-warehouse", "frmCKMove"},
                                 {"Allocation out-warehouse", "frmCKMove"},
                                 {"Other in-warehouse", "frmCKOtherInOut"},
                                 {"Ohter out-warehouse", "frmCKOtherInOut"},
                                 {"Assembling in-warehouse", "frmCKCombine"},
                                 {"Assembling out-warehouse", "frmCKCombine"},
                                 {"Teardown in-warehouse", "frmCKDepart"},
                                 {"Teardown out-warehouse", "frmCKDepart"},
                                 {"Check loss out-warehouse", "frmCKAllCheck"},
                                 {"Check proft in-warehouse", "frmCKAllCheck"},
                                 {"Input Beginning Stock", "frmInitStoreGoods"},
                                 {"Returned-material", "frmReturnMaterial"},
                                 {"生产加工验收入库", "frmSCInStoreOrder"},
                                 {"Taken-material", "frmSCTakeMaterial"},
                                 {"Abandon out-warehouse", "frmCKLose"},
                                 {"Cost adjusting", "frmCKAdjPrice"}});
        // The two count types open the first-method window for a number
        // holding its prefix anywhere.
        r.Routing.Target = "frmCKAllCheck";
        // A count row whose number contains CKCheck therefore opens frmCKCheck, although the table
        // gives frmCKAllCheck for its type.
        r.Routing.PrefixBill = "CKCheck";
        r.Routing.PrefixTarget = "frmCKCheck";
        // Type comes last because one bill can have both an in and an out type, as the allocation
        // entries above show.
        r.PageOrder = names({"OrderDate", "OrderNO", "SerialNo", "Type"});
        r.Options.HiddenActions = names({"btnQuery"});
        r.Options.HiddenFields = names({"suiEdtGoodsTypeCode"});
        // Keeps the rows in the date order of PageOrder.
        r.Options.SortingOff = true;
        rows.append(r);
    }
}

// Builds the purchase and sales analyses from one table. For each record the loop derives footer,
// panel, and either a drill-down, a routing or just a page order, depending on kind; a last pass
// then changes single captions. The drill-down finds its list by name and picks edits by position,
// so the naming of the windows and the order in which fields are appended are part of the design.
void QueryRows::appendStockInOutAnalysisRows(QList<TQueryRow> &rows)
{
    // Filled by position, like StockPair. The members that do not apply to a record are null: the
    // drill texts outside kind 1, and the goods edit for the type summaries.
    struct Analysis {
        const char *cls, *caption, *dataNo, *explain;
        int kind;          // 1 summary, 2 list, 0 type or warehouse summary
        const char *footer; // the footer's label column
        // Decides between SaleAmount and BuyAmount, between the sales and the purchase bill
        // window, and which column the goods type filter uses.
        bool sales;
        const char *partner; // the partner, goods or seller edit of the panel
        // Summary and list may need different texts for one value: the list side can be an
        // expression, the row side must be a plain column name.
        const char *drillKey;    // list expression compared with the row's...
        const char *drillColumn; // ...column
        const char *goodsEdit;
    };
    // A summary and its list must have the same partner and goods edit, since the edits are copied
    // by name. Where a drill key uses coalesce, lines without a name are compared as text; SQL
    // equality with null is never true, so they would otherwise drop out of the list.
    const Analysis list[] = {
        {"TfrmQryCKSupplierTotal", "Supplier purchase summary", "SQLQryCKSupplierTotal", "[Time:This month ]", 1,
         "SupplierCode", false, "supplier", "SupplierName", "SupplierName", "suiGoodsName"},
        {"TfrmQryCKSupplierDetail", "Supplier purchase list", "SQLQryCKSupplierDetail", "[ Time:This month ]", 2,
         "SupplierCode", false, "supplier", nullptr, nullptr, "suiGoodsName"},
        {"TfrmQryCKGoodsTotal", "Goods purchase summary", "SQLQryCKGoodsTotal", "[ Time:Thise month ]", 1, "GoodsCode",
         false, "supplier", "GoodsName", "GoodsName", "suiGoodsName"},
        {"TfrmQryCKGoodsDetail", "Goods Purchase list", "SQLQryCKGoodsDetail", "[ Time:This month ]", 2, "GoodsCode",
         false, "supplier", nullptr, nullptr, "suiGoodsName"},
        {"TfrmQryCKEmployeeTotal", "Seller purchase summary ", "SQLQryCKEmployeeTotal", "[ Time:This month ]", 1,
         "EmployeeCode", false, "seller", "coalesce(EmployeeName, '')", "EmployeeName", "suiGoodsName"},
        {"TfrmQryCKEmployeeDetail", "Seller purchase list", "SQLQryCKEmployeeDetail", "[Time:This month ]", 2,
         "EmployeeCode", false, "seller", nullptr, nullptr, "suiGoodsName"},
        {"TfrmQryCKGoodsTypeTotal", "Goods type purchase  summary", "SQLQryCKGoodsTypeTotal", "[Time :This month ]", 0,
         "GoodsTypeCode", false, "type", nullptr, nullptr, nullptr},
        {"TfrmQryCKJHStoreTotal", "Warehouse purchase summary ", "SQLQryCKJHStoreTotal", "[ Time:This month ]", 0,
         "StoreCode", false, "supplier", nullptr, nullptr, "suiGoodsName"},
        {"TfrmQryCKXSClientTotal", "Client sales summary", "SQLQryCKXSClientTotal", "[Time:This month ]", 1,
         "clientCode", true, "client", "coalesce(ClientName, '')", "ClientName", "suiGoodsName"},
        {"TfrmQryCKXSClientDetail", "Client sales list", "SQLQryCKXSClientDetail", "[ Time:This month ]", 2,
         "clientCode", true, "client", nullptr, nullptr, "suiGoodsName"},
        {"TfrmQryCKXSGoodsTotal", "Goods sales summary", "SQLQryCKXSGoodsTotal", "[ Time:This month ]", 1, "GoodsCode",
         true, "client", "coalesce(GoodsName, '')", "GoodsName", "suiGoodsName"},
        {"TfrmQryCKXSGoodsDetail", "Goods sales list", "SQLQryCKXSGoodsDetail", "[Time:This month ]", 2, "GoodsCode",
         true, "client", nullptr, nullptr, "suiGoodsName"},
        {"TfrmQryCKXSEmployeeTotal", "Seller sales summary", "SQLQryCKXSEmployeeTotal", "[ Time:This month ]", 1,
         "EmployeeCode", true, "seller", "coalesce(EmployeeName, '')", "EmployeeName", "suiGoods"},
        {"TfrmQryCKXSEmployeeDetail", "Seller sales list", "SQLQryCKXSEmployeeDetail", "[ Time:This month ]", 2,
         "GoodsCode", true, "seller", nullptr, nullptr, "suiGoods"},
        {"TfrmQryCKXSGoodsTypeTotal", "Goods type sales  summary", "SQLQryCKXSGoodsType", "[ Time:This month ]", 0,
         "GoodsTypeCode", true, "type", nullptr, nullptr, nullptr},
        {"TfrmQryCKXSStoreTotal", "Warehouse sales summary ", "SQLQryCKXSStoreTotal", "[Time:This month ]", 0,
         "StoreCode", true, "client", nullptr, nullptr, "suiGoodsName"},
    };
    for (const Analysis &a : list) {
        TQueryRow r = row(a.cls, a.caption, a.dataNo, a.explain, a.kind);
        const char *money = a.sales ? "SaleAmount" : "BuyAmount";
        // The footer label goes first. Lists then put Quantity before the money column and the
        // other kinds after it: the supplier summary gets SupplierCode, BuyAmount, Quantity,
        // TaxAmount, Amount.
        r.SumFields = names({a.footer}) + (a.kind == 2 ? names({"Quantity", money, "TaxAmount", "Amount"})
                                                       : names({money, "Quantity", "TaxAmount", "Amount"}));
        // The dates take positions 0 and 1, which the drill-down below counts on.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin), date("dtEndDate", "Ending Date", qsoDateEnd)};
        const QString partner = QString::fromLatin1(a.partner);
        if (partner == QLatin1String("type")) {
            r.Fields.append(edit("suiEdtGoodsType", "Goods Type", a.sales ? "GoodstypeAutoCode" : "GoodsTypeName",
                                 qsoTextEqual, lkGoodsType));
        } else {
            // Any partner other than type, supplier or client gets the seller edit, so a mistyped
            // word in the table would show up as a seller field.
            if (partner == QLatin1String("supplier"))
                r.Fields.append(edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier));
            else if (partner == QLatin1String("client"))
                r.Fields.append(edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient));
            else
                r.Fields.append(edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman));
            // Uses goodsEdit only in this branch, so the null of the type records is not passed to
            // edit().
            r.Fields.append(edit(a.goodsEdit, "Goods Name", "GoodsName", qsoTextEqual, lkGoods));
        }
        // The warehouse comes last, at position 4 in most panels and at 3 in the type panels,
        // which have a single edit before it.
        r.Fields.append(edit("suiStore", "Warehouse", "StoreName", qsoTextEqual, lkStore));
        if (a.kind == 1) {
            // replace() works in place, so it is given a copy and ModuleName stays as it is:
            // frmQryCKSupplierTotal leads to frmQryCKSupplierDetail. A new summary needs a list
            // named by this pattern.
            r.Drill.Target = QString(r.ModuleName).replace(QLatin1String("Total"), QLatin1String("Detail"));
            r.Drill.Keys = {{QString::fromLatin1(a.drillKey), QString::fromLatin1(a.drillColumn)}};
            // Positions 2 and 3 are the partner and goods edits. This holds because no record of
            // kind 1 has the partner type, whose panel has the warehouse at 3. The seller sales
            // summary copies suiEdtEmployee, suiGoods and suiStore.
            r.Drill.CopiedEdits = {r.Fields[2].ObjectName, r.Fields[3].ObjectName, QStringLiteral("suiStore")};
            // The label column is the code of the grouped item, so rows sort by code and then by
            // name, such as SupplierCode and SupplierName.
            r.PageOrder = {r.SumFields.first(), QString::fromLatin1(a.drillColumn)};
        } else if (a.kind == 2) {
            r.Routing = fixed(a.sales ? "frmCKXSOrder" : "frmCKJHOrder");
            r.PageOrder = names({"OrderNo", "SerialNo"});
        } else {
            // The remaining kind has no drill-down and no routing; it sorts by goods type or by
            // warehouse, whichever it groups by.
            r.PageOrder = partner == QLatin1String("type") ? names({"GoodsTypeCode", "TypeName"})
                                                           : names({"StoreCode", "StoreName"});
        }
        rows.append(r);
    }
    // The panels' own spellings.
    for (TQueryRow &r : rows) {
        // Captures the current row by reference and changes its fields in place. As in
        // appendStockRows, the loop passes over all rows in the caller's list, and a label left
        // out is reset to a null string.
        const auto relabel = [&r](const char *name, const char *caption, const char *label = nullptr) {
            for (TQueryField &f : r.Fields)
                if (f.ObjectName == QLatin1String(name)) {
                    f.Caption = QString::fromUtf8(caption);
                    f.Label = label ? QString::fromUtf8(label) : QString();
                }
        };
        if (r.ModuleName == QLatin1String("frmQryCKSupplierDetail"))
            relabel("dtEndDate", "Endning Date");
        else if (r.ModuleName == QLatin1String("frmQryCKGoodsDetail"))
            relabel("suiGoodsName", "Goods  Name");
        else if (r.ModuleName == QLatin1String("frmQryCKXSClientTotal") ||
                 r.ModuleName == QLatin1String("frmQryCKXSGoodsDetail"))
            relabel("dtBeginDate", "Beinning Date");
        else if (r.ModuleName == QLatin1String("frmQryCKXSGoodsTypeTotal")) {
            // Here caption and label are both given, because the label's text is not the
            // caption's.
            relabel("dtBeginDate", "Beginnin Date", "Beginning Date");
            relabel("dtEndDate", "结束日期", "Ending Date");
        }
    }
}
