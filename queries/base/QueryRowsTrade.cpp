// Purchase and sales document queries: summaries, lists and completion lists.
#include "queries/base/QueryRowBuilders.h"

// Registers the purchase and sales document queries by appending one filled row per query to the
// caller's list, leaving earlier entries in place. Returns, sales orders, expenses, payments and
// receipts come as pairs: a summary whose Drill section names the list, then the list itself,
// whose Routing opens the document form. The pair is held together by strings alone, so form
// names, key columns and edit names must agree between the two blocks. Four completion queries
// close the function; they open a document directly and have no drill-down.
void QueryRows::appendTradeRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    {
        // The last argument is 1 on the summaries that set Drill and 2 on the rows that set
        // Routing; a row here sets one or the other, not both.
        TQueryRow r = row("TfrmQryJHReOederTatol", "Purchase return order summary", "SQLQryJHReOrderTotal",
                          "[Time:This month ]", 1);
        r.SumFields = names({"SupplierCode", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"});
        // The date fields are built directly with date(), since the period() helper is local to
        // the till source. Begin stands before end in each row.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier)};
        // The target is the class name of the next row without its leading T, so
        // TfrmQryJHReturnOrderDetail is written frmQryJHReturnOrderDetail.
        r.Drill.Target = "frmQryJHReturnOrderDetail";
        // Although SumFields starts with the supplier, the drill key is the bill number, so the
        // list is opened for one return order.
        r.Drill.Keys = {{"OrderNo", "OrderNo"}};
        // CopiedEdits holds plain names, not pairs, which works only for edits called the same in
        // both rows. suiEdtSupplier and suiEdtStore are both declared in the list below.
        r.Drill.CopiedEdits = names({"suiEdtSupplier", "suiEdtStore"});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryJHReturnOrderDetail", "Purchase return order list",
                          "SQLQryJHReturnOrderDetail", "[Times:This month ]", 2);
        r.SumFields = names({"OrderNo", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"});
        // The first four conditions repeat those of the summary; the bill number edit is added for
        // the list and matches part of a number, while the lookup edits compare the whole text.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains)};
        r.Routing = fixed("frmBuyReturnOrder");
        // Lines of one bill share OrderNo, so SerialNo is needed to give them a fixed order. The
        // summaries page by OrderNo alone.
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryXSOrderTatol", "Sales order summary", "SQLXSOrderTotal", "[ Time:This month ]", 1);
        r.SumFields = names({"ClientCode", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient)};
        r.Drill.Target = "frmQryXSOrderDetail";
        r.Drill.Keys = {{"OrderNo", "OrderNo"}};
        // Only the warehouse edit has the same name on both sides; the client edit goes through
        // RenamedEdits instead.
        r.Drill.CopiedEdits = names({"suiEdtStore"});
        // The pair reads summary edit, then list edit. The sales order list calls its client
        // condition suiEdtSupplier, so the client has to be mapped by name; a plain copy of
        // suiEdtClient would find no such edit there.
        r.Drill.RenamedEdits = pairs({{"suiEdtClient", "suiEdtSupplier"}});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryXSOrderDetail", "Sales order list", "SQLQryXSOrderDetail", "[ Time:This month]", 2);
        r.SumFields = names({"OrderNo", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"});
        // The edit named suiEdtSupplier in this row is the client condition: its caption is
        // Client, its column ClientName and its lookup lkClient. Keep the name in line with the
        // summary's RenamedEdits.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtSupplier", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains)};
        // This is the trade sales document form, distinct from frmQTSaleOrder, which the till
        // lists open.
        r.Routing = fixed("frmSaleOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSReOrderTotal", "Sales return order summary", "SQLQryXSReOrderTotal",
                          "[ Time:This month ]", 1);
        // The sales return uses the same column names as the sales order, OutStoreQty included, so
        // the SQL behind it has to return them under these names.
        r.SumFields = names({"ClientCode", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient)};
        r.Drill.Target = "frmQryXSReOrderDetail";
        r.Drill.Keys = {{"OrderNo", "OrderNo"}};
        r.Drill.CopiedEdits = names({"suiEdtStore"});
        // Same mapping as for sales orders, because the return list below also names its client
        // condition suiEdtSupplier.
        r.Drill.RenamedEdits = pairs({{"suiEdtClient", "suiEdtSupplier"}});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSReOrderDetail", "Sales return order list", "SQLQryXSReOrderDetail",
                          "[ Time:Thise month ]", 2);
        r.SumFields = names({"OrderNo", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtSupplier", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains)};
        r.Routing = fixed("frmSaleReturnOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryJHExpenseTotal", "Purchase expense bill summary", "SQLQryJHExpenseTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"SupplierCode", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiedtExpense", "Expense Name", "ExpenseName", qsoContains)};
        r.Drill.Target = "frmQryJHExpenseDetail";
        // Two keys, because the list is narrowed by expense type as well as by bill. In each pair
        // the first name carries the alias a for the list's SQL, and the second is the plain
        // column of the summary row.
        r.Drill.Keys = {{"a.ExpenseType", "ExpenseType"}, {"a.OrderNo", "OrderNo"}};
        // The spelling suiedtExpense with a small e is used in both rows; edit names have to match
        // exactly as written here.
        r.Drill.CopiedEdits = names({"suiEdtSupplier", "suiedtExpense"});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryJHExpenseDetail", "Purchase expense bill list", "SQLQryJHExpenseDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount"});
        // The bill number is qualified as a.OrderNo in this list but plain OrderNo in the summary,
        // in step with the qualified drill key above.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "a.OrderNo", qsoContains),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiedtExpense", "Expense Name", "ExpenseName", qsoContains)};
        r.Routing = fixed("frmJHExpense");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSExpenseTotal", "Sales expense bill summary", "SQLQryXSExpenseTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"ClientCode", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains),
                    edit("suiedtExpense", "Expense Name", "ExpenseName", qsoContains)};
        r.Drill.Target = "frmQryXSExpenseDetail";
        // Sales expenses are keyed by bill only, so the list shows the bill's lines whatever their
        // expense type, unlike the purchase side with its second key.
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        // The two names differ only in Edt against Edit, which is easy to overlook: the summary
        // has suiEdtClient and the list suiEditClient.
        r.Drill.RenamedEdits = pairs({{"suiEdtClient", "suiEditClient"}});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSExpenseDetail", "Sales expense bill list", "SQLQryXSExpenseDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEditClient", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiedtExpense", "Expense Name", "ExpenseName", qsoContains),
                    edit("suiEdtOrderNo", "Bill No.", "a.OrderNo", qsoContains)};
        r.Routing = fixed("frmXSExpense");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryJHPayTotal", "Payment bill sumammary", "SQLQryJHPayTotal", "[Times:This month ]", 1);
        r.SumFields = names({"SupplierCode", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains),
                    edit("suiEdtAccount", "Payment account", "AccSubjectName ", qsoTextEqual, lkAccount)};
        r.Drill.Target = "frmQryJHPayDetail";
        // The alias a belongs to the list's statement, where the bill number condition uses the
        // same qualified column.
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        // Only the supplier is carried over; the account and bill number conditions exist in both
        // rows but are not named here.
        r.Drill.CopiedEdits = names({"suiEdtSupplier"});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryJHPayDetail", "Payment bill list", "SQLQryJHPayDetail", "[ Times:This month ]", 2);
        // The list totals Adjust and NowCollated beside Amount; the summary above totals only
        // Amount, so these two columns are needed from the list's SQL alone.
        r.SumFields = names({"OrderNo", "Amount", "Adjust", "NowCollated"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "a.OrderNo", qsoContains),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtAccount", "Payment account", "AccSubjectName ", qsoTextEqual, lkAccount)};
        r.Routing = fixed("frmJHPay");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSReceiveTotal", "Gathering bill summary", "SQLQryXSReceiveTotal",
                          "[ Time:This month ]", 1);
        r.SumFields = names({"OrderNo", "Amount"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains),
                    edit("suiEdtAccount", "Gathering account", "AccSubjectName ", qsoTextEqual, lkAccount)};
        r.Drill.Target = "frmQryXSReceiveDetail";
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        // The client edit has the same name in both receipt rows, so a plain copy is enough and no
        // renaming pair is needed, unlike in the sales order and sales expense queries.
        r.Drill.CopiedEdits = names({"suiEdtClient"});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSReceiveDetail", "Gathering bill list", "SQLQryXSReceiveDetail",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"OrderNo", "Amount", "Adjust", "NowCollated"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "a.OrderNo", qsoContains),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtAccount", "Gathering account", "AccSubjectName ", qsoTextEqual, lkAccount)};
        // The document form for receipts is frmXSPay, although the query names say Receive; a
        // search for the query's name will not lead to the form.
        r.Routing = fixed("frmXSPay");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        // Titled a summary, yet set up like a list: it takes 2 as last argument, routes to a
        // document and has no Drill section. The three completion rows after it follow the same
        // pattern.
        TQueryRow r = row("TfrmQryJHOrderFinish", "State of purchase order  summary", "SQLQryJHOrderFinish",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"GoodsCode", "Quantity", "InStoreQty", "NotInQty"});
        // The goods code is compared for equality here, while the goods code edits of the till
        // queries match part of the code. A user has to enter the full code in the completion
        // queries.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoTextEqual)};
        // The only row in this function that opens the purchase order form.
        r.Routing = fixed("frmBuyOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryJHReOrderFinish", "State of purchase return order  summary",
                          "SqyQryJHReOrderFinish", "[ Time:This month ]", 2);
        // Purchase completion rows total InStoreQty and NotInQty; the sales ones below use
        // OutStoreQty and NotOutQty. The names must match the columns each query returns.
        r.SumFields = names({"GoodsCode", "Quantity", "InStoreQty", "NotInQty"});
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoTextEqual),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier)};
        // The same form that the purchase return list opens, so both ways of finding a return
        // order end at one document.
        r.Routing = fixed("frmBuyReturnOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSOrderFinish", "State of sales order  summary", "SqlQryXSOrderFinish",
                          "[ Time:This month ]", 2);
        r.SumFields = names({"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"});
        r.Fields = {date("dtBeginDate", "Beinning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoTextEqual),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        // Shares its form with the sales order list above; a renamed form has to be changed in
        // both rows.
        r.Routing = fixed("frmSaleOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryXSReOrderFinish", "State of sales  return order  summary",
                          "SqlQryXSReOrderFinish", "[ Time:This month ]", 2);
        r.SumFields = names({"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"});
        // The conditions match those of the sales order completion query, with the client in the
        // place the supplier has on the purchase side.
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoTextEqual),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoTextEqual, lkGoods),
                    edit("suiEdtClient", "Client", "ClientName", qsoTextEqual, lkClient),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        r.Routing = fixed("frmSaleReturnOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
}
