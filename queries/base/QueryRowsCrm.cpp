// The customer-relation queries: five client analyses shown as charts, and the
// sales opportunities, visits and follow-ups.
#include "queries/base/QueryRowBuilders.h"

// Appends ten rows to the caller's list, each without a default condition because `explain` is
// null. The first five take no edits and name the two columns their chart is drawn from; the other
// five filter on client code and client name. Two of those are summaries whose Drill names the
// module of a detail row appended later, and they hand over a key and filled edits. Edit, column
// and module names are plain strings, so the compiler cannot notice when two rows stop agreeing on
// one.
void QueryRows::appendCrmRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    {
        TQueryRow r = row("TfrmQryClientLevel", "Client level analysis", "SQLQryClientLevel", nullptr, 0);
        r.SumFields = names({"LevelName", "Qty"});
        r.Fields = {};
        r.PageOrder = names({"LevelName"});
        // With no edits there is no condition for the user to enter, and the query and time
        // buttons are hidden to match. This row also lists bOtherB, which the four charts below do
        // not.
        r.Options.HiddenActions = names({"btnQuery", "btnTime", "bOtherA", "bOtherB"});
        r.Options.ChartColumns = names({"LevelName", "Qty"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryClientSource", "Client resource analysis", "SqlQryClientSource", nullptr, 0);
        r.SumFields = names({"KHSoureceName", "Qty"});
        r.Fields = {};
        r.PageOrder = names({"KHSoureceName"});
        r.Options.HiddenActions = names({"btnQuery", "btnTime", "bOtherA"});
        r.Options.ChartColumns = names({"KHSoureceName", "Qty"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryClientKind", "Client kind  analysis", "SQLQryClientKind", nullptr, 0);
        r.SumFields = names({"ClientKindName", "Qty"});
        r.Fields = {};
        r.PageOrder = names({"ClientKindName"});
        r.Options.HiddenActions = names({"btnQuery", "btnTime", "bOtherA"});
        r.Options.ChartColumns = names({"ClientKindName", "Qty"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryClientIndustry", "Industry type analysis", "SQLQryClientIndustry", nullptr, 0);
        r.SumFields = names({"IndustryName", "Qty"});
        r.Fields = {};
        r.PageOrder = names({"IndustryName"});
        r.Options.HiddenActions = names({"btnQuery", "btnTime", "bOtherA"});
        r.Options.ChartColumns = names({"IndustryName", "Qty"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryClientStatus", "Client state  analysis", "SQLQryClientStatus", nullptr, 0);
        r.SumFields = names({"KHStatusName", "Qty"});
        r.Fields = {};
        r.PageOrder = names({"KHStatusName"});
        r.Options.HiddenActions = names({"btnQuery", "btnTime", "bOtherA"});
        r.Options.ChartColumns = names({"KhStatusName", "Qty"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryClientChanceTotal", "客户销售机会分析汇总", "SqlQryClientChanceTotal", nullptr, 1);
        r.SumFields = names({"clientCode", "DiffAmount", "PreAmount"});
        // The code edit matches part of a code, so 10 also finds A102. The name edit needs the
        // whole name, which the client picker can supply.
        r.Fields = {edit("suiEdtclientCode", "客户编号", "ClientCode", qsoContains),
                    edit("suiEdtClient", "客户名称", "ClientName", qsoTextEqual, lkClient)};
        r.Drill.Target = "frmQryClientChanceDetail";
        // The first half is the column as the detail query knows it, table alias included; the
        // second is the column read from the chosen line. A line with SaleChanceNo 7 opens the
        // detail list on a.SaleChanceNo 7.
        r.Drill.Keys = {{"a.SaleChanceNo", "SaleChanceNo"}};
        // Each pair runs from an edit of the detail window to a column of the chosen line, so both
        // edit names must also exist in the detail row below.
        r.Drill.FilledEdits = pairs({{"suiEdtclientCode", "clientCode"}, {"suiEdtClient", "clientName"}});
        r.PageOrder = names({"SaleChanceNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryClientChanceDetail", "Sales opportunity list", "SqlQryClientChanceDetail",
                          nullptr, 0);
        r.SumFields = names({"clientCode", "WeAmount", "ClientAMount", "DiffAmount"});
        r.Fields = {edit("suiEdtclientCode", "客户编号", "ClientCode", qsoContains),
                    edit("suiEdtClient", "客户名称", "ClientName", qsoTextEqual, lkClient)};
        // Lines of one opportunity share SaleChanceNo, so DetailID settles their order.
        r.PageOrder = names({"SaleChanceNo", "DetailID"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryClientInterview", "visit in turn anlysis", "SqlQryClientInterview", nullptr, 0);
        r.SumFields = names({"clientCode"});
        r.Fields = {edit("suiEdtclientCode", "客户编号", "ClientCode", qsoContains),
                    edit("suiEdtClient", "客户名称", "ClientName", qsoTextEqual, lkClient)};
        r.PageOrder = names({"InteviewNo"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryClientLinkTotal", "Follow-up client summary", "SqlQryClientLinkTotal", nullptr, 1);
        r.SumFields = names({"clientCode"});
        r.Fields = {edit("suiEdtclientCode", "客户编号", "ClientCode", qsoContains),
                    edit("suiEdtClient", "客户名称", "ClientName", qsoTextEqual, lkClient)};
        r.Drill.Target = "frmQryClientLinkDetail";
        // The key is the client here, not a document, so one summary line leads to the follow-ups
        // of that client.
        r.Drill.Keys = {{"clientcode", "clientcode"}};
        r.Drill.FilledEdits = pairs({{"suiEdtclientCode", "clientCode"}, {"suiEdtClient", "clientName"}});
        r.PageOrder = names({"clientCode", "clientName"});
        rows.append(r);
    }
    {
        TQueryRow r =
            row("TfrmQryClientLinkDetail", "Follow-up client list", "SqlQryClientLinkDetail", nullptr, 0);
        r.SumFields = names({"clientCode"});
        r.Fields = {edit("suiEdtclientCode", "客户编号", "ClientCode", qsoContains),
                    edit("suiEdtClient", "客户名称", "ClientName", qsoTextEqual, lkClient)};
        r.PageOrder = names({"ContactNo"});
        rows.append(r);
    }
}
