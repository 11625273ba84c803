// The production queries: where a semi-finished goods is used, and the
// materials the open plans need against the stock.
#include "queries/base/QueryRowBuilders.h"

// Appends the two production rows. Neither sets a drill-down or a routing, so both are plain
// result windows.
void QueryRows::appendProductionRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    {
        // The null period text goes with a panel that has no date fields.
        TQueryRow r = row("TfrmSCCBOM", "产品结构逆向展开", "SQLQryCSCBOM", nullptr, 0);
        r.Fields = {edit("suiEdtGoodsCode", "半成品编号", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsName", "半成品名称", "GoodsName", qsoContains)};
        r.PageOrder = names({"GoodsCode", "SortKey"});
        // SortKey arranges the rows within one GoodsCode, and re-sorting by another column would
        // tear that sequence apart.
        r.Options.SortingOff = true;
        // With no dates on the panel, the period button would have nothing to set.
        r.Options.HiddenActions = names({"btnQuery", "btnTime"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryMaterialAny", "物料需求分析", "SQLQryMaterialAny", "【 时间段:本月 】", 0);
        r.SumFields = names({"GoodsCode", "MaterialQty", "StQty", "DiffQty"});
        r.Fields = {date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd),
                    edit("suiEdtOrderNo", "单据编号", "OrderNo", qsoContains)};
        // GoodsNo orders the materials within one OrderNo.
        r.PageOrder = names({"OrderNo", "GoodsNo"});
        rows.append(r);
    }
}
