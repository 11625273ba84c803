// Front-desk sales and member-card queries over the till bills, the shifts
// and the member cards. Lists open the front-desk bill in the bill viewer.
#include "queries/base/QueryRowBuilders.h"

namespace
{
// Takes the field by value, changes only Label on that copy and returns it, so a call can wrap
// edit() directly inside a field list. The caption, column, comparison and lookup given to edit()
// stay as they were.
TQueryField labelled(TQueryField f, const char *label)
{
    // fromUtf8 decodes the byte literal as UTF-8 whatever the platform's local encoding is.
    f.Label = QString::fromUtf8(label);
    return f;
}

// Begin and end date edits; `begin`/`end` are the conditions' captions,
// the labels read "Beginning Date"/"Ending Date" unless the caption is one.
QList<TQueryField> period(const char *begin, const char *end, const char *beginLabel = "Beginning Date")
{
    using namespace QueryRows;
    // No column is passed here, so a row that filters on a particular time column has to set
    // Column on both fields afterwards, as the hand-over query below does.
    TQueryField b = date("dtBeginDate", begin, qsoDateBegin);
    TQueryField e = date("dtEndDate", end, qsoDateEnd);
    // The comparison goes through QString because two const char pointers would compare by
    // address, not by text. With "Beginning Date" as caption nothing is set; with "开始日期" the
    // caption stays and Label becomes "Beginning Date".
    if (QString::fromUtf8(begin) != QString::fromUtf8(beginLabel))
        b.Label = QString::fromUtf8(beginLabel);
    // The end label has no parameter, so a caller that passes its own beginLabel still gets
    // "Ending Date" here.
    if (QString::fromUtf8(end) != QLatin1String("Ending Date"))
        e.Label = QStringLiteral("Ending Date");
    // Begin comes first and end second. Callers append their edits after this pair, so the dates
    // sit at indexes 0 and 1 of Fields, and the hand-over query relies on that.
    return {b, e};
}
} // namespace

// Appends the till queries to rows without clearing what is already there. Each block fills a
// local row and appends it last, because changes made to r after the append would not reach the
// list. The last argument of row() follows the kind of query: 1 for a summary that drills down, 2
// for a list that opens a bill, 0 for a query that does neither.
void QueryRows::appendTillRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    // The payment columns shared by the two cashier queries, kept in one place so that the summary
    // and its list total the same amounts.
    const QStringList pay = names({"CashAmount", "CardAmount", "BankCardAmount", "CashCardAmount", "RealAmount",
                                   "AdjustAmount", "Amount"});
    // One routing shared by the list queries of this function, so rows of goods, cashier, guide,
    // shelf and card lists all open the same bill form.
    const TQueryRouting bill = fixed("frmQTSaleOrder");
    {
        TQueryRow r = row("TfrmQryQTXSGoodsTotal", "Goods retail sales summary", "SqlQryQTXSGoodsTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"GoodsCode", "Quantity", "Amount"});
        // The goods type edit is captioned by name but compares g.AutoCode, with the lookup
        // lkGoodsType behind it. The g prefix ties this condition to a table alias in the query's
        // SQL, so the alias and this string have to change together.
        r.Fields = period("Beginning Date", "Ending Date") +
                   QList<TQueryField>{edit("suiEditGoodsTypeName", "Goods Type", "g.AutoCode", qsoTextEqual, lkGoodsType),
                                      edit("suiedtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                                      edit("suiGoodsName", "Goods Name", "GoodsName", qsoTextEqual, lkGoods),
                                      edit("suiStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        // A drill target is the class name of the list row without its leading T:
        // TfrmQryQTXSGoodsDetail below is reached as frmQryQTXSGoodsDetail. Renaming one without
        // the other breaks the link.
        r.Drill.Target = "frmQryQTXSGoodsDetail";
        r.Drill.Keys = {{"Goodscode", "Goodscode"}};
        // Each pair holds an edit name and a column name. The edit names must also exist in the
        // Fields of the goods list below, so renaming an edit there means changing it here too.
        r.Drill.FilledEdits = pairs({{"suiEditGoodsTypeName", "GoodsTypeName"},
                                     {"suiedtGoodsCode", "GoodsCode"},
                                     {"suiGoodsName", "GoodsName"},
                                     {"suiStore", "Storename"}});
        r.PageOrder = names({"GoodsCode", "GoodsName", "Unit", "GoodsTypeName", "StoreName"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSGoodsDetail", "Goods retail sales list", "SqlQryQTXSGoodsDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNO", "Quantity", "DisAmount", "Amount"});
        // The Chinese captions are kept as the conditions' own texts while labelled() and period()
        // supply the English labels, so changing a label leaves the caption alone.
        r.Fields = period("开始日期", "结束日期") +
                   QList<TQueryField>{
                       labelled(edit("suiEditGoodsTypeName", "商品类别名称", "g.AutoCode", qsoTextEqual, lkGoodsType),
                                "Goods Type"),
                       labelled(edit("suiedtGoodsCode", "商品编号", "GoodsCode", qsoContains), "Goods Code"),
                       labelled(edit("suiGoodsName", "商品名称", "GoodsName", qsoTextEqual, lkGoods), "Goods Name"),
                       labelled(edit("suiStore", "仓库名称", "StoreName", qsoTextEqual, lkStore), "Warehouse")};
        r.Routing = bill;
        // SerialNo follows OrderNo because one bill can contribute several goods lines, and the
        // bill number alone would leave their order open.
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSCashierTotal", "Cashier sales summary", "SqlQryQTXSCashierTotal",
                          "[Time:This month ]", 1);
        // The identifying column goes in front of the seven payment columns, giving eight entries;
        // pay itself is const and stays unchanged for the list below.
        r.SumFields = names({"CashierCode"}) + pay;
        r.Fields = period("Beginning Date", "Ending Date") +
                   QList<TQueryField>{edit("suiEdtCashierCode", "Cashier Code", "CashierCode", qsoTextEqual),
                                      edit("suiCashierName", "Cahier Name", "Cashiername", qsoTextEqual, lkCashier)};
        r.Drill.Target = "frmQryQTXSCashierDetail";
        r.Drill.Keys = {{"Cashiercode", "Cashiercode"}};
        r.Drill.FilledEdits = pairs({{"suiCashierName", "CashierName"}, {"suiEdtCashierCode", "CashierCode"}});
        r.PageOrder = names({"CashierCode", "CashierName"});
        // Set only on the two cashier queries, the ones that use the whole set of payment columns.
        r.Options.MultiTitle = true;
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSCashierDetail", "Cashier sales  list", "SqlQryQTXSCashierDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo"}) + pay;
        r.Fields = period("Beginning Date", "Ending Date") +
                   QList<TQueryField>{edit("suiEdtCashierCode", "Cashier Code", "CashierCode", qsoTextEqual),
                                      edit("suiCashierName", "Cashier Name", "Cashiername", qsoTextEqual, lkCashier)};
        r.Routing = bill;
        r.PageOrder = names({"OrderNo"});
        r.Options.MultiTitle = true;
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSEmployeeTotal", "Guide sales summary", "SQLQryQTXSEmployeeTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"EmployeeCode", "Quantity", "Amount"});
        r.Fields = period("Beginning Date", "Ending Date") +
                   QList<TQueryField>{edit("suiEdtEmployeeCode", "Shopping Guid code", "EmployeeCode", qsoTextEqual),
                                      edit("suiEdtEmployeeName", "Shopping Guide name", "Employeename", qsoTextEqual,
                                           lkEmployee)};
        r.Drill.Target = "frmQryQTXSEmployeeDetail";
        r.Drill.Keys = {{"Employeecode", "Employeecode"}};
        // Both the name and the code of the guide are paired, matching the two edits of the guide
        // list.
        r.Drill.FilledEdits = pairs({{"suiEdtEmployeeName", "EmployeeName"}, {"suiEdtEmployeeCode", "EmployeeCode"}});
        r.PageOrder = names({"EmployeeCode", "EmployeeName"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSEmployeeDetail", "Guide sales list", "SQLQryQTXSEmployeeDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Quantity", "Amount"});
        r.Fields = period("开始日期", "结束日期") +
                   QList<TQueryField>{
                       labelled(edit("suiEdtEmployeeCode", "导购员编号", "EmployeeCode", qsoTextEqual),
                                "Shopping Guide code"),
                       labelled(edit("suiEdtEmployeeName", "导购员名称", "Employeename", qsoTextEqual, lkEmployee),
                                "Shopping Guide name")};
        r.Routing = bill;
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSShopTemTotal", "Shelves sals summary", "SqlQryQTXSShopTemTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"ShopTemCode", "Quantity", "Amount"});
        r.Fields = period("开始日期", "结束日期") +
                   QList<TQueryField>{
                       labelled(edit("suiEdtShopTemCode", "柜组编号", "ShopTemCode", qsoTextEqual), "Shelf Code"),
                       labelled(edit("suiEdtShopTemName", "柜组名称", "ShopTemName", qsoTextEqual), "Shelf Name")};
        r.Drill.Target = "frmQryQTXSShopTemDetail";
        r.Drill.Keys = {{"ShopTemcode", "ShopTemcode"}};
        // The two edits named here are declared under the same names in the shelf list that
        // follows. Unlike the cashier and guide names, the shelf name edit has no lookup.
        r.Drill.FilledEdits = pairs({{"suiEdtShopTemName", "ShopTemName"}, {"suiEdtShopTemCode", "ShopTemCode"}});
        r.PageOrder = names({"ShopTemCode", "ShopTemName"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTXSShopTemDetail", "Shelves sals list", "SqlQryQTXSShopTemDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNO", "Quantity", "Amount"});
        r.Fields = period("开始日期", "结束日期") +
                   QList<TQueryField>{
                       labelled(edit("suiEdtShopTemCode", "柜组编号", "ShopTemCode", qsoTextEqual), "Shelf Code"),
                       labelled(edit("suiEdtShopTemName", "柜组名称", "ShopTemName", qsoTextEqual), "Shelf Name")};
        r.Routing = bill;
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryQTCardTotal", "Sales by member cards summary", "SqlQryQTCardTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"CardsCode", "CardAmount", "CashAmount", "AdjustAmount", "Amount"});
        r.Fields = period("Beginning Date", "Ending Date") +
                   QList<TQueryField>{edit("suiEdtCardsCode", "Member card ID", "CardsCode", qsoContains)};
        r.Drill.Target = "frmQryCardsDetail";
        r.Drill.Keys = {{"CardsCode", "CardsCode"}};
        // The card code is the only condition besides the period, so it is the only edit to fill
        // in the card list.
        r.Drill.FilledEdits = pairs({{"suiEdtCardsCode", "CardsCode"}});
        r.PageOrder = names({"CardsCode", "HolderNAme"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCardsDetail", "Sales by member cards list", "SqlQryQTCarddetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "CardAmount", "CashAmount", "AdjustAmount", "Amount"});
        // The third argument replaces the default begin label for this row; the end label still
        // comes from period().
        r.Fields = period("开始日期", "结束日期", "Eeginning Date") +
                   QList<TQueryField>{
                       labelled(edit("suiEdtCardsCode", "卡编号", "CardsCode", qsoContains), "Member card ID")};
        r.Routing = bill;
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        // Every card's accumulated consumption: no period, no drill-down.
        TQueryRow r = row("TfrmQryCardsTotal", "Total consumption summery", "SqlQryQTCardsTotal", nullptr, 0);
        r.SumFields = names({"CardsCode", "PointTotal"});
        // Fields is a single edit with no date pair in front, so index 0 is the card code here and
        // not a begin date.
        r.Fields = {labelled(edit("suiEdtCardsCode", "卡编号", "CardsCode", qsoContains), "Member card ID")};
        r.PageOrder = names({"CardsCode"});
        // With no date conditions in the row there is nothing for a period button to set, so
        // btnTime is hidden.
        r.Options.HiddenActions = names({"btnTime"});
        rows.append(r);
    }
    {
        // The shifts handed over in the period, by the hand-over time.
        TQueryRow r = row("TfrmQryQTOverTotal", "Cashier take cash summary", "SqlQryQTOverTotal",
                          "[ Time:This month ]", 0);
        // The period column and the Column of both date fields below name the same field; keep all
        // three in step, or the period and the conditions would refer to different times.
        r.PeriodColumn = QStringLiteral("OverTime");
        r.SumFields = names({"CashierCode", "GetAmount"});
        r.Fields = period("开始日期", "结束日期") +
                   QList<TQueryField>{
                       labelled(edit("suiEdtCashierCode", "收银员编号", "CashierCode", qsoTextEqual), "Cashier Code")};
        // Covers i = 0 and i = 1, the begin and end dates that period() puts first. Index 2 is the
        // cashier code edit and must keep its own column, so this bound is tied to the order of
        // Fields and the loop has to run after Fields is assigned.
        for (int i = 0; i < 2; ++i)
            r.Fields[i].Column = QStringLiteral("OverTime");
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryShopSaleT", "Shop sales summary", "SQLQryShopSaleT", "[ Time:This month ]", 0);
        // Spelled out instead of reusing pay, because this query's list leaves out CardAmount and
        // has six amounts where pay has seven.
        r.SumFields = names({"ShopCode", "CashAmount", "BankCardAmount", "CashCardAmount", "RealAmount",
                             "AdjustAmount", "Amount"});
        // The period is the whole filter: no shop edit is added, so Fields holds exactly two
        // entries.
        r.Fields = period("开始日期", "结束日期");
        r.PageOrder = names({"ShopCode", "ShopName"});
        rows.append(r);
    }
}
