// The bill report, the mobile summaries, income and expense, the customer-relation queries
// and the internal messages.
#include "queries/base/QueryRowBuilders.h"

// Appends the row descriptions of the bill report, the mobile and finance summaries and lists, and
// the message query to the caller's list. Each block builds one TQueryRow with row(), fills in its
// panel fields, footer, routing or drill-down and page order, and appends a copy. A summary names
// the list it opens in Drill.Target and the edits it hands over, so the object names in the two
// blocks depend on each other. The mobile summaries open lists that appendStockRows builds.
void QueryRows::appendOtherRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    {
        TQueryRow r = row("TfrmQryAllOrderMsg", "Bill report", "SQLQryAllOrderMsg", "[ Time:This month ]", 2);
        // The dates limit the period and the third edit matches any part of OrderType, the same
        // column that picks the window to open.
        r.Fields = {date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd),
                    edit("suicmbOrderType", "Bill Type", "OrderType", qsoContains)};
        // The report mixes kinds of bill, so the window is chosen per row from the text in
        // TypeColumn and not fixed for the whole query.
        r.Routing.How = TQueryRouting::TypeName;
        r.Routing.TypeColumn = "OrderType";
        // OrderType comes second to settle the order of rows that share an OrderNo.
        r.PageOrder = names({"OrderNo", "OrderType"});
        r.Options.BillTypeDropDown = true;
        rows.append(r);
    }
    {
        // Reads the same statement number as the sales bill summary in appendStockRows, narrowed
        // by the fixed condition below, so a change to that statement's columns reaches both
        // windows.
        TQueryRow r =
            row("TfrmQryMBSaleTotal", "Sales summery", "SQLQryCKXSCheckTotal", "【 Time:This Month 】", 1);
        // The first name is the column that carries the footer's label; the ones after it are
        // totalled.
        r.SumFields = names({"OrderNo", "Quantity", "SaleAmount", "CKAmount", "TaxAmount", "Amount"});
        r.Fields = {date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd),
                    edit("suiEdtOrderNo", "单据编号", "a.OrderNo", qsoContains),
                    edit("suiEdtClient", "客户称", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtStore", "出货仓库名称", "StoreName", qsoTextEqual, lkStore)};
        // The list must exist under this module name, which appendStockRows composes from the kind
        // CKXSCheck.
        r.Drill.Target = "frmQryCKXSCheckDetail";
        // The first text is an expression in the list's statement and the second a column of the
        // clicked row, so the list opens on the lines of that one bill.
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        // The client edit has this same name in the target's panel, which is what lets it be
        // copied without a rename.
        r.Drill.CopiedEdits = names({"suiEdtClient"});
        r.PageOrder = names({"OrderNo"});
        // This condition comes from the row and not from the panel, so the user's search fields
        // only narrow it further.
        r.FixedCondition = "operator = :mobileuser";
        // The name here must stay equal to the :mobileuser placeholder in FixedCondition, or the
        // placeholder has no value.
        r.FixedParams = {{"mobileuser", "Mobile User"}};
        // CKAmount is both a footer column and a cost column, so it is listed in both places.
        r.Options.CostColumns = names({"CKAmount"});
        rows.append(r);
    }
    {
        // Shares its statement number with the purchase bill summary of appendStockRows, under the
        // same operator condition as the mobile sales summary.
        TQueryRow r =
            row("TfrmMBQryJHTotal", "Purchase summery", "SQLQryCKJHCheckTotal", "【 时间段:本月 】", 1);
        r.SumFields = names({"OrderNo", "Quantity", "BuyAmount", "TaxAmount", "Amount"});
        r.Fields = {edit("suiEdtSupplier", "供应商名称", "SupplierName", qsoTextEqual, lkSupplier),
                    date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd),
                    edit("suiEdtOrderNo", "单据编号", "a.OrderNo", qsoContains),
                    edit("suiEdtStore", "出货仓库名称", "StoreName", qsoTextEqual, lkStore)};
        r.Drill.Target = "frmQryCKJHCheckDetail";
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        // Here the supplier takes the place of the client; the warehouse and bill number edits are
        // not handed over, and the key already pins the bill.
        r.Drill.CopiedEdits = names({"suiEdtSupplier"});
        r.PageOrder = names({"OrderNo"});
        r.FixedCondition = "operator = :mobileuser";
        r.FixedParams = {{"mobileuser", "Mobile User"}};
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCWExpenseTotal", "Other-Expense Bill  summary", "SQLQryCWExpenseTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"OrderNo", "Amount"});
        // The summary filters on a plain OrderNo while its list uses a.OrderNo: each column text
        // has to fit the statement of its own window.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains),
                    edit("suiEdtAccount", "Payable Acccount", "AccSubjectName", qsoTextEqual, lkAccount)};
        r.Drill.Target = "frmQryCWExpenseDetail";
        // The key is qualified as in the list's own bill number field, because the condition is
        // applied to the list's statement and not to this one.
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        r.Drill.CopiedEdits = names({"suiEdtAccount"});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCWExpenseDetail", "Other-Expense Bill  list", "SQLQryCWExpenseDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "a.OrderNo", qsoContains),
                    edit("suiEdtAccount", "Payable Acccount", "AccSubjectName", qsoTextEqual, lkAccount)};
        // Every row of this list opens the same window, so no column has to be examined.
        r.Routing = fixed("frmCWExpense");
        // SerialNo keeps the lines of one bill in sequence after OrderNo has grouped them.
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCWInComeTotal", "Other-Income Bill summary", "SQLQryCWInComeTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtAccount", "Gathering account", "AccSubjectName", qsoTextEqual, lkAccount),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains)};
        // Works like the expense pair above: key on the bill number, account edit copied under its
        // own name.
        r.Drill.Target = "frmQryCWInComeDetail";
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        r.Drill.CopiedEdits = names({"suiEdtAccount"});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryCWInComeDetail", "Other-Income Bill list", "SQLQryCWInComeDetail",
                          "[Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date ", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtAccount", "Gathering account", "AccSubjectName", qsoTextEqual, lkAccount),
                    edit("suiEdtOrderNo", "Bill No.", "a.OrderNo", qsoContains)};
        r.Routing = fixed("frmCWIncome");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryExpenseTotal", "Expense summary", "SQLExpenseTotal", "[ Time:This month]", 1);
        // Grouped by expense and not by bill, so the label stands under ExpenseCode and only
        // Amount is totalled.
        r.SumFields = names({"ExpenseCode", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiedtExpense", "Expense Name", "ExpenseName", qsoContains),
                    edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("suiEdtDepartment", "Department", "DepartmentName", qsoTextEqual, lkDepartment)};
        r.Drill.Target = "frmQryExpenseDetail";
        // The key is the expense code, so one summary row opens the lines of many bills.
        r.Drill.Keys = {{"Expensecode", "Expensecode"}};
        r.Drill.CopiedEdits = names({"suiEdtEmployee"});
        // The list's department edit has the object name frmQryExpenseDetail, so the value is
        // moved across by a pair: the summary's name first, the list's name second. Renaming
        // either edit means changing this pair.
        r.Drill.RenamedEdits = pairs({{"suiEdtDepartment", "frmQryExpenseDetail"}});
        // The edit is filled from the clicked row's ExpenseName and not copied, since the
        // summary's own edit may be empty or hold only part of a name.
        r.Drill.FilledEdits = pairs({{"suiedtExpense", "ExpenseName"}});
        r.PageOrder = names({"ExpenseCode", "ExpenseName"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryExpenseDetail", "Expense list", "SQLExpenseDetail", "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiedtExpense", "Expense Name", "ExpenseName", qsoContains),
                    edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("frmQryExpenseDetail", "Department", "DepartmentName", qsoTextEqual, lkDepartment)};
        r.Routing.How = TQueryRouting::NumberPrefix;
        // Expense lines come from three kinds of bill, told apart by how the bill number begins: a
        // number starting with CWExpense opens frmCWExpense, one starting with JHExpense opens
        // frmJHExpense.
        r.Routing.Table = pairs(
            {{"XSExpens", "frmXSExpense"}, {"CWExpense", "frmCWExpense"}, {"JHExpense", "frmJHExpense"}});
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryInComeTotal", "Other-income summary", "SQLCWIncomeTotal", "[Time:This month ]", 1);
        r.SumFields = names({"ExpenseCode", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("suiEdtDepartment", "Department", "DepartmentName", qsoTextEqual, lkDepartment),
                    edit("suiedtExpense", "Income Name", "ExpenseName", qsoContains, lkExpense)};
        r.Drill.Target = "frmQryInComeDetail";
        r.Drill.Keys = {{"Expensecode", "Expensecode"}};
        r.Drill.CopiedEdits = names({"suiEdtEmployee"});
        // Same hand-over as in the expense summary, but the department edit of this list is called
        // suiEdit1.
        r.Drill.RenamedEdits = pairs({{"suiEdtDepartment", "suiEdit1"}});
        r.Drill.FilledEdits = pairs({{"suiedtExpense", "ExpenseName"}});
        r.PageOrder = names({"ExpenseCode", "ExpenseName"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryInComeDetail", "Other-income list", "SQLIncomeDetail", "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtEmployee", "Seller", "EmployeeName", qsoTextEqual, lkCounterman),
                    edit("suiEdit1", "Department", "DepartmentName", qsoTextEqual, lkDepartment),
                    edit("suiedtExpense", "Income Name", "ExpenseName", qsoContains, lkExpense)};
        // Unlike the expense list, all lines open one window, so no prefix table is needed.
        r.Routing = fixed("frmCWIncome");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        // The internal messages an operator sent or received (every message
        // for a system administrator), this month of SendTime by default.
        TQueryRow r = row("TfrmQryOAMSG", "Query OA Message", "SQLQryOAMSG", "[ Time :This month ]", 0);
        // The period applies to SendTime, so this must agree with the column given to the two date
        // fields below.
        r.PeriodColumn = "SendTime";
        TQueryField begin = date("dtBeginDate", "Sent Date From", qsoDateBegin);
        TQueryField end = date("dtEndDate", "To", qsoDateEnd);
        // date() takes no column argument, so both fields get theirs after they are built and
        // before they are copied into Fields.
        begin.Column = end.Column = "SendTime";
        // Sender and receiver are both user names, so the aliases b and c tell the two apart; a
        // bare UserName would not say which is meant.
        r.Fields = {begin, end, edit("suiEdtSendOperator", "Sent Operator", "b.UserName", qsoTextEqual),
                    edit("suiEdtReceiveOperator", "Receive Operator", "c.UserNAme", qsoTextEqual)};
        // The user may stand on either side: for user 7 a message from 7 to 3 and one from 3 to 7
        // both pass, and one from 3 to 5 does not.
        r.OwnRowsCondition = ":UserNo in (a.SendOperaterID, a.ReceiveOperaterID)";
        r.PageOrder = names({"ID"});
        rows.append(r);
    }
}
