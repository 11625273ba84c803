// Payables, receivables, accounts, outstanding bills, gross profit and goods analyses.
#include "queries/base/QueryRowBuilders.h"

// Appends seventeen rows in which a summary usually leads to a list and a list to a document.
// Payables, receivables and accounts each pair a summary with a detail row: the summary's Drill
// fills the detail window's edits, the detail's Params read those edits, and its Routing picks the
// document window for a line. The outstanding bills route by the start of the bill number, and the
// gross profit lists open one fixed window. Rows given an `explain` text start on this month,
// while the others start without a condition. Params, Drill and Fields refer to edits by name, so
// those spellings must agree within a row and across a drill.
void QueryRows::appendFinanceRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    {
        // A null `explain` means no month condition is added to this row. The period comes from
        // the two date edits, through the parameters below.
        TQueryRow r = row("TfrmQryPayTotal", "Payable  summary", "SQLQryPayTotal", nullptr, 1);
        r.SumFields = names({"SupplierCode", "BeAmount", "HKAmount", "FYAmount", "YFAmount", "FKAmount",
                             "AdjustAmount", "EnAmount"});
        r.Fields = {date("DBBeginDateTime", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplierName", "Supplier Name", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiedtSupplierCode", "Supplier Code", "SupplierCode", qsoTextEqual)};
        r.Drill.Target = "frmQryPayDetail";
        // The begin edit is called DBBeginDateTime here, not dtBeginDate as in the account rows,
        // and it is copied under that name. The detail row has to keep an edit of the same name to
        // receive it.
        r.Drill.CopiedEdits = names({"DBBeginDateTime"});
        // No Drill.Keys are set, so the supplier travels through these edits alone. For a line
        // with SupplierCode S01, suiedtSupplierCode in the detail window receives S01, and the
        // detail's SupplierCode parameter reads it from there. The lower-case "edt" in that edit
        // name is repeated wherever the edit is referred to.
        r.Drill.FilledEdits =
            pairs({{"suiedtSupplierCode", "SupplierCode"}, {"suiEdtSupplierName", "SupplierName"}});
        r.PageOrder = names({"SupplierCode", "SupplierNo"});
        // The second argument of each parameter is the name of an edit in Fields, and the first is
        // the name the query binds. Renaming an edit means changing its parameter too, and also
        // the Drill entries that fill or copy it.
        r.Params = {param("BeginDate", "DBBeginDateTime", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("SupplierCode", "suiedtSupplierCode", TQueryParam::Text),
                    param("SupplierName", "suiEdtSupplierName", TQueryParam::Text)};
        // Both dates are bound as parameters, not added as optional conditions, so the user is
        // asked for the two of them together.
        r.Options.DateMessage = "Please choose the beginning date and  ending date!";
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryPayDetail", "Payable  list", "SQLQryPayDetail", nullptr, 0);
        r.SumFields = names({"SupplierCode", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount"});
        r.Fields = {date("DBBeginDateTime", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiedtSupplierCode", "Supplier  Code", "SupplierCode", qsoTextEqual),
                    edit("suiEdtSupplierName", "Suppleir Name", "SupplierName", qsoTextEqual, lkSupplier)};
        // The list mixes several kinds of document, so no single window fits all lines. The Type
        // text of the chosen line selects the window from the table, and OrderNO identifies the
        // bill to open there.
        r.Routing.How = TQueryRouting::TypeTable;
        r.Routing.TypeColumn = "Type";
        r.Routing.KeyColumn = "OrderNO";
        // The left texts are data, matched with what the query returns in Type, and are not
        // captions. Rewording or translating one here without the query breaks the match for that
        // type. Several types share a window: "Purchase receiving" and "Purchase return" both lead
        // to frmCKJHOrder, and the five payment types all lead to frmJHPay.
        r.Routing.Table = pairs({{"Purchase receiving", "frmCKJHOrder"},
                                 {"Purchase return", "frmCKJHOrder"},
                                 {"we pay on behalf of supplier", "frmJHExpense"},
                                 {"supplier pay on behalf of us", "frmJHExpense"},
                                 {"Account payable", "frmJHPay"},
                                 {"Advance payment", "frmJHPay"},
                                 {"Advance payment offset account payable", "frmJHPay"},
                                 {"Account payable turn advance paymen", "frmJHPay"},
                                 {"Direct payment", "frmJHPay"}});
        // These read the edits that the payable summary fills or copies, so a drill and a search
        // typed by hand take the same path to the query.
        r.Params = {param("BeginDate", "DBBeginDateTime", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("SupplierCode", "suiedtSupplierCode", TQueryParam::Text),
                    param("SupplierName", "suiEdtSupplierName", TQueryParam::Text)};
        // The three names are the supplier's number, the line number and the balance column.
        // EnAmount is left out of SumFields above, because balances added up line by line give no
        // meaningful total.
        r.Balance = {"SupplierNo", "LineNo", "EnAmount"};
        // A balance carried from line to line makes sense only in the order it was built, so the
        // user must not reorder the lines.
        r.Options.SortingOff = true;
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryRecTotal", "Receivable summary", "SQLQryRecTotal", nullptr, 1);
        r.SumFields = names({"ClientCode", "BeAmount", "HKAmount", "FYAmount", "YSAmount", "SKAmount",
                             "AdjustAmount", "EnAmount"});
        r.Fields = {date("DBBeginDateTime", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiedtClientCode", "Client Code", "ClientCode", qsoTextEqual),
                    edit("suiEdtClientName", "Client Name", "ClientName", qsoTextEqual, lkClient)};
        // The receivable pair works as the payable pair does, with the client in place of the
        // supplier: again there are no Drill.Keys, and the detail depends wholly on the edits it
        // is given.
        r.Drill.Target = "frmQryRecDetail";
        r.Drill.CopiedEdits = names({"DBBeginDateTime"});
        // Take a line with ClientCode K05: the detail's suiedtClientCode becomes K05, and its
        // ClientCode parameter binds K05. The name edit is filled as well, so that code and name
        // describe the same client.
        r.Drill.FilledEdits = pairs({{"suiedtClientCode", "ClientCode"}, {"suiEdtClientName", "ClientName"}});
        r.PageOrder = names({"ClientCode", "ClientNo"});
        r.Params = {param("BeginDate", "DBBeginDateTime", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("ClientCode", "suiedtClientCode", TQueryParam::Text),
                    param("ClientName", "suiEdtClientName", TQueryParam::Text)};
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryRecDetail", "Receivable list", "SQLQryRecDetail", nullptr, 0);
        r.SumFields = names({"ClientCode", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount"});
        r.Fields = {date("DBBeginDateTime", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiedtClientCode", "Client Code", "ClientCode", qsoTextEqual),
                    edit("suiEdtClientName", "Client Name", "ClientName", qsoTextEqual, lkClient)};
        r.Routing.How = TQueryRouting::TypeTable;
        r.Routing.TypeColumn = "Type";
        r.Routing.KeyColumn = "OrderNO";
        // As with payables, the left side must equal the Type values of this query. Deliveries and
        // returns share frmCKXSOrder, the two "on behalf" types share frmXSExpense, and the
        // remaining five open frmXSPay.
        r.Routing.Table = pairs({{"Sales deliver", "frmCKXSOrder"},
                                 {"Sales return", "frmCKXSOrder"},
                                 {"we pay on behalf of client", "frmXSExpense"},
                                 {"client pay on behalf of us", "frmXSExpense"},
                                 {"Account receivable", "frmXSPay"},
                                 {"Advance gathering", "frmXSPay"},
                                 {"Advance gathering offset account receivable", "frmXSPay"},
                                 {"Acccount receivable turn advance gathering", "frmXSPay"},
                                 {"Direct gathering", "frmXSPay"}});
        r.Params = {param("BeginDate", "DBBeginDateTime", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("ClientCode", "suiedtClientCode", TQueryParam::Text),
                    param("ClientName", "suiEdtClientName", TQueryParam::Text)};
        // The client's number takes the place that SupplierNo has in the payable list; line number
        // and balance column keep theirs.
        r.Balance = {"ClientNo", "LineNo", "EnAmount"};
        rows.append(r);
    }
    {
        // In Qt menu, button and label texts a single ampersand marks a shortcut letter, so it is
        // doubled here to print one.
        TQueryRow r = row("TfrmQryAccountTotal", "Cash && Bank summary", "SqlQryAccountTotal", nullptr, 1);
        r.SumFields = names({"AccSubjectCode", "BeginAmount", "NowInAmount", "NowOutAmount", "EndAmount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtAccSubjectCode", "Account Code", "AccountCode", qsoContains),
                    edit("suiEdtAccSubjectName", "Account Name", "AccSubjectName", qsoTextEqual, lkAccount)};
        r.Drill.Target = "frmQryAccountDetail";
        // Unlike the payable and receivable summaries, this drill passes a key besides the filled
        // edits. The key narrows the detail to the chosen account, and the edits show which
        // account that is.
        r.Drill.Keys = {{"AccSubjectcode", "AccSubjectcode"}};
        r.Drill.FilledEdits =
            pairs({{"suiEdtAccSubjectCode", "AccSubjectCode"}, {"suiEdtAccSubjectName", "AccSubjectName"}});
        r.PageOrder = names({"AccSubjectCode", "AccSubjectNo"});
        // The last argument turns trimming on for the two texts, so a code typed with a trailing
        // blank is bound without it. The dates use the defaults, with no trimming and no null for
        // an empty edit.
        r.Params = {param("BeginDate", "dtBeginDate", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("AccSubjectCode", "suiEdtAccSubjectCode", TQueryParam::Text, true),
                    param("AccSubjectName", "suiEdtAccSubjectName", TQueryParam::Text, true)};
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryAccountDetail", "Cash && Bank list", "SqlQryAccountDetail", nullptr, 2);
        r.SumFields = names({"OrderNo", "NowInAmount", "NowOutAmount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtAccSubjectCode", "Account Code", "AccountCode", qsoContains),
                    edit("suiEdtAccSubjectName", "Account Name", "AccSubjectName", qsoTextEqual, lkAccount)};
        r.Routing.How = TQueryRouting::TypeTable;
        r.Routing.TypeColumn = "Type";
        r.Routing.KeyColumn = "OrderNo";
        // Cash movements come from both trade and finance documents, which is why this table
        // reaches five windows. "Account drawing" and "Account saving" are two directions of one
        // document and share frmCWBank.
        r.Routing.Table = pairs({{"Purchase payment", "frmJHPay"},
                                 {"Sales gathering", "frmXSPay"},
                                 {"Other-expense", "frmCWExpense"},
                                 {"Other-income", "frmCWIncome"},
                                 {"Account drawing", "frmCWBank"},
                                 {"Account saving", "frmCWBank"}});
        r.Params = {param("BeginDate", "dtBeginDate", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("AccSubjectCode", "suiEdtAccSubjectCode", TQueryParam::Text, true),
                    param("AccSubjectName", "suiEdtAccSubjectName", TQueryParam::Text, true)};
        // EndAmount is the balance column here, and like EnAmount in the lists above it stays out
        // of SumFields, which totals only the amounts in and out.
        r.Balance = {"AccSubjectNo", "LineNo", "EndAmount"};
        rows.append(r);
    }
    {
        // The data number contains QK, which the class name lacks. Only the module name is derived
        // from the class, so the data number has to be written out exactly.
        TQueryRow r = row("TfrmQryClientTotal", "Sales un-gathering bill", "SqlQryClientQKTotal",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNO", "Amount", "PayAmount", "QKAmount", "AdjustAmount"});
        // The column of the last edit is a PostgreSQL expression and not a plain name: one date
        // minus another gives whole days. A bill dated 30 days ago yields 30, so entering 30 keeps
        // it and entering 31 leaves it out. The cast to date drops the time of day, without which
        // the difference would be an interval and not a number.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtClient", "Client Name", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtClientCode", "Client Code", "ClientCode", qsoTextEqual),
                    edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("suiEdtDays", "Arrearage  days", "current_date - OrderDate::date", qsoGreaterEqual)};
        // This row names no type column; the beginning of the bill number tells the kind of
        // document. A number starting with CKXSCheck opens in frmCKXSOrder, so the prefixes must
        // follow the way bills are numbered.
        r.Routing.How = TQueryRouting::NumberPrefix;
        r.Routing.Table = pairs({{"CKXSCheck", "frmCKXSOrder"}, {"XSExpens", "frmXSExpense"}});
        r.PageOrder = names({"OrderNO"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySupplierTotal", "Purchase un-payment Bill ", "SqlQrySupplierTotal",
                          "[Time:This month ]", 2);
        r.SumFields = names({"OrderNO", "Amount", "PayAmount", "FKAmount", "AdjustAmount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("suiEdtSupplierCode", "Supplier Code", "SupplierCode", qsoTextEqual),
                    edit("suiEdtSupplier", "Suppleir Name", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtDays", "Arrearage  days", "current_date - OrderDate::date", qsoGreaterEqual)};
        // The purchase side uses the same prefix rule with its own two entries: CKJHCheck leads to
        // the purchase bill window and JHExpense to the expense window.
        r.Routing.How = TQueryRouting::NumberPrefix;
        r.Routing.Table = pairs({{"CKJHCheck", "frmCKJHOrder"}, {"JHExpense", "frmJHExpense"}});
        r.PageOrder = names({"OrderNO"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSMLClientTotal", "Client sales gross profit summary",
                          "SQLQryXSMLClientTotal", "[ Time:This month ]", 0);
        r.SumFields = names({"ClientCode", "Amount", "CKAmount", "ProfitAmount"});
        r.Fields = {date("dtBeginDate", "Beinning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtClient", "Client Name", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtClientCode", "Client Code", "ClientCode", qsoTextEqual)};
        // ClientName follows ClientCode as a second sort column, so lines whose codes are equal or
        // empty still have a settled order.
        r.PageOrder = names({"ClientCode", "ClientName"});
        rows.append(r);
    }
    {
        // The data number does not follow the class name here either: it is SQLQryXSGoodsTotal,
        // without the ML.
        TQueryRow r = row("TfrmQryXSMLGoosTotal", "Goods sales gross profit summary", "SQLQryXSGoodsTotal",
                          "[ Time:This month ]", 0);
        r.SumFields = names({"GoodsCode", "Amount", "CKAmount", "ProfitAmount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains, lkGoods),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient)};
        r.Drill.Target = "frmQryXSMLDetail";
        r.Drill.Keys = {{"GoodsCode", "GoodsCode"}};
        // These carry over what the user typed, whereas the key above carries the goods of the
        // chosen line. With the code edit at 10 and a line for A102 chosen, the detail receives
        // both the 10 in its edit and the key A102. All four names exist as edits in the detail
        // row that follows.
        r.Drill.CopiedEdits = names({"suiEdtStore", "suiEdtGoodsCode", "suiEdtGoodsName", "suiEdtClient"});
        r.PageOrder = names({"GoodsCode", "GoodsName"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryXSMLDetail", "Sales gross profit list", "SQLQryXSMLDetail", "[ Time:This month ]", 2);
        r.SumFields = names({"GoodsCode", "Quantity", "Amount", "CKAmount", "ProfitAmount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains, lkGoods),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient)};
        // Each line of this list opens in the same window, so neither a type table nor a number
        // prefix is needed; the line's OrderNo is enough.
        r.Routing = fixed("frmCKXSOrder");
        // One bill can give several lines with the same OrderNo, and SerialNo puts those in order.
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSMLOrderDetail", "Per business sales gross profit bill ",
                          "SQLQryXSMLOrderDetail", "[ Time:This month ]", 2);
        r.SumFields = names({"Type", "Amount", "CKAmount", "ProfitAmount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient)};
        r.Routing = fixed("frmCKXSOrder");
        // This list works per bill and not per goods line, so OrderNo alone is enough to order it.
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSZSTotal", "Unsalable goods summary", "SQLQryXSZSTotal", nullptr, 0);
        r.SumFields = names({"GoodsCode", "Quantity", "Amount", "OutQuantity", "OutCKAmount"});
        // Each of these twelve edits has exactly one parameter below. An edit added here without a
        // parameter of its own would not reach the query as a bound value.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtDepartmentName", "Department", "DepartmentName", qsoTextEqual, lkDepartment),
                    edit("suiEdtEmployeeName", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains),
                    edit("suiEdtGoodsTypeName", "Goods Type ", "GoodsTypeName", qsoContains, lkGoodsType),
                    edit("suiEdtClientName", "Client Name", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtClientCode", "Client Code", "ClientCode", qsoContains),
                    edit("suiEditOutQuantity", "Sales qty less than", "OutQuantity", qsoContains),
                    edit("suiEditQuantity", "Stock qty greater than", "Quantity", qsoContains)};
        r.PageOrder = names({"GoodsCode"});
        // Only the two dates set the last flag, so an empty date edit is bound as null, while the
        // other parameters do not ask for that. The two quantity limits are bound as numbers, and
        // their edits are spelled suiEdit, not suiEdt as their neighbours are; the source names
        // must keep that difference.
        r.Params = {param("BeginDate", "dtBeginDate", TQueryParam::Date, true, true),
                    param("EndDate", "dtEndDate", TQueryParam::Date, true, true),
                    param("GoodsTypeName", "suiEdtGoodsTypeName", TQueryParam::Text),
                    param("GoodsCode", "suiEdtGoodsCode", TQueryParam::Text, true),
                    param("GoodsName", "suiEdtGoodsName", TQueryParam::Text, true),
                    param("ClientCode", "suiEdtClientCode", TQueryParam::Text, true),
                    param("ClientName", "suiEdtClientName", TQueryParam::Text, true),
                    param("DepartmentName", "suiEdtDepartmentName", TQueryParam::Text, true),
                    param("EmployeeName", "suiEdtEmployeeName", TQueryParam::Text, true),
                    param("OutQuantity", "suiEditOutQuantity", TQueryParam::Number, true),
                    param("Quantity", "suiEditQuantity", TQueryParam::Number, true),
                    param("StoreName", "suiEdtStore", TQueryParam::Text, true)};
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryCKXSMonthTotal", "Monthly sales summary", "SQLQryCKXSMonthTotal", nullptr, 0);
        r.SumFields =
            names({"GoodsCode", "BeQuantity", "BeAmount", "SaleQuantity", "SaleCKAmount", "SaleReQuantity",
                   "SaleReCKAmount", "RealSaleQuantity", "RealSaleCKAmount", "EnQuantity", "EnAmount"});
        // There is a begin edit but no end edit, since one date stands for the whole month.
        r.Fields = {date("DBBeginDateTime", "Month", qsoDateBegin),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsTypeName", "Goods Type", "GoodsTypeName", qsoContains)};
        r.PageOrder = names({"GoodsCode"});
        r.Params = {param("MonthDate", "DBBeginDateTime", TQueryParam::Date),
                    param("GoodsTypeName", "suiEdtGoodsTypeName", TQueryParam::Text),
                    param("GoodsCode", "suiEdtGoodsCode", TQueryParam::Text, true),
                    param("GoodsName", "suiEdtGoodsName", TQueryParam::Text, true)};
        // Turns the single date edit into a choice of month, matching its caption and the
        // MonthDate parameter it feeds.
        r.Options.MonthPicker = true;
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryNewGoodsTotal", "New goods Purchase-Sale-Store integrative bill",
                          "SQLQryNewGoodsTotal", nullptr, 0);
        r.SumFields =
            names({"GoodsCode", "InQuantity", "InAmount", "OutQuantity", "OutAmount", "Quantity", "Amount"});
        // This row has neither date edits nor Params, so the two goods edits are its only filters.
        // Both match part of the text.
        r.Fields = {edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains)};
        r.PageOrder = names({"GoodsCode"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryCKJHCheckAlas", "Purchase price analysis", "SqlQryCKJHCheckAlas", nullptr, 0);
        r.SumFields = names({"GoodsCode"});
        r.Fields = {date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd),
                    edit("suiGoodsName", "商品名称", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiGoodsCode", "商品编号", "GoodsCode", qsoTextEqual)};
        r.PageOrder = names({"GoodsCode"});
        // The goods edits are named suiGoodsCode and suiGoodsName here, without the Edt used in
        // most rows above, and the parameters must use the same short names.
        r.Params = {param("BeginDate", "dtBeginDate", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("GoodsCode", "suiGoodsCode", TQueryParam::Text, true),
                    param("GoodsName", "suiGoodsName", TQueryParam::Text, true)};
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCKXSCheckAlas", "Salse price analysis", "SqlQryCKXSCheckAlas", nullptr, 0);
        r.SumFields = names({"GoodsCode"});
        r.Fields = {date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd),
                    edit("suiGoodsName", "商品名称", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiGoodsCode", "商品编号", "GoodsCode", qsoTextEqual)};
        r.PageOrder = names({"GoodsCode"});
        r.Params = {param("BeginDate", "dtBeginDate", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date),
                    param("GoodsCode", "suiGoodsCode", TQueryParam::Text, true),
                    param("GoodsName", "suiGoodsName", TQueryParam::Text, true)};
        // Apart from its class, caption and data number, this row differs from the purchase price
        // row above only in hiding btnQuery and in carrying a message that asks for both dates.
        r.Options.HiddenActions = names({"btnQuery"});
        r.Options.DateMessage = "Please choose the beginning date and  ending date!";
        rows.append(r);
    }
}
