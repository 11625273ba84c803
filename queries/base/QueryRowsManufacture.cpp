// Production and material reports: master production plans, manufacturing
// orders, production stock-in bills and the material take and return bills.
#include "queries/base/QueryRowBuilders.h"

// Appends fourteen rows, building the repeated parts with local lambdas and a small table. Drills
// form a chain: the stock-in summaries by goods and by department open the manufacturing order
// summary, which opens its line list, which opens the order document. The production rows and the
// take and return bills start on this month, while the two material-use summaries have no default
// condition and bind parameters instead. A drill works only while its Target equals the target
// row's class name without the "T" and the edits it fills or copies exist there under the same
// names.
void QueryRows::appendManufactureRows(QList<TQueryRow> &rows)
{
    using namespace QueryRows;
    // Being non-null, this text also switches on the month condition in row(), so it is more than
    // a caption for the eight rows that pass it.
    const char *month = "【 时间段:本月 】";
    const auto dates = [] {
        return QList<TQueryField>{date("dtBeginDate", "开始日期", qsoDateBegin), date("dtEndDate", "结束日期", qsoDateEnd)};
    };
    // The code edit's name has a default because drills fill it by name: the two stock-in
    // summaries write to suiEdtGoodsCode in their target window.
    const auto goods = [](int codeOp, const char *codeName = "suiEdtGoodsCode") {
        return QList<TQueryField>{edit(codeName, "商品编号", "GoodsCode", codeOp),
                                  edit("suiGoodsName", "商品名称", "GoodsName", qsoTextEqual, lkGoods)};
    };
    {
        TQueryRow r = row("TfrmQrySCMPTotal", "主生产计划商品汇总表", "SqlQrySCMPTotal", month, 0);
        r.SumFields = names({"GoodsCode", "Quantity", "ManuQuantity"});
        r.Fields = dates() + goods(qsoTextEqual);
        r.PageOrder = names({"GoodsCode", "GoodsName", "Unit"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySCMPDetail", "主生产计划单汇总表", "SqlQrySCMPDetail", month, 2);
        r.SumFields = names({"GoodsCode", "Quantity", "ManuQuantity"});
        r.Fields = dates() + goods(qsoTextEqual);
        r.Routing = fixed("frmSCMPlan");
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySCManuDetail", "加工单汇总表", "SqlQrySCManuDetail", month, 1);
        r.SumFields = names({"OrderNo", "JGQuantity", "InStoreQty", "UnFinishQty"});
        // The list is written out and not taken from goods(), because the code column needs the
        // alias c. here. The aliases a. and c. must stay the ones the query gives its tables.
        r.Fields = dates() + QList<TQueryField>{edit("suiEdit1", "单据编号", "a.OrderNo", qsoTextEqual),
                                                edit("suiEdtDepartment", "部门车间", "DepartmentName", qsoTextEqual,
                                                     lkDepartment),
                                                edit("suiEdtGoodsCode", "商品编号", "c.GoodsCode", qsoTextEqual),
                                                edit("suiGoodsName", "商品名称", "GoodsName", qsoTextEqual, lkGoods)};
        // The order lines keep their own dates; only the bill number edit
        // goes along.
        r.Drill.Target = "frmQrySCManuDetail_TT";
        // The key does the narrowing, since the copied suiEdit1 holds only what the user typed and
        // may be empty. For a line with OrderNo M12, the detail is limited to a.OrderNo M12 either
        // way.
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        r.Drill.CopiedEdits = names({"suiEdit1"});
        r.Drill.CopyDates = false;
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySCManuDetail_TT", "加工单明细表", "SqlQrySCManuDetail_TT", month, 2);
        r.SumFields = names({"OrderNo", "Quantity", "TakeQuantity", "UsedQty"});
        r.Fields = dates() + QList<TQueryField>{edit("suiEdit1", "单据编号", "a.OrderNo", qsoTextEqual)};
        r.Routing = fixed("frmSCManuOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySCInStoreGoodsTotal", "商品生产入库汇总表", "SqlQrySCInStoreGoodsTotal", month, 1);
        r.SumFields = names({"GoodsCode", "JGQuantity", "InStoreQty", "UnFinishQty"});
        r.Fields = dates() + goods(qsoTextEqual);
        r.Drill.Target = "frmQrySCManuDetail";
        // The goods code goes along twice: as the key that limits the orders, and below as edit
        // text that shows the user which goods were chosen.
        r.Drill.Keys = {{"GoodsCode", "GoodsCode"}};
        r.Drill.FilledEdits = pairs({{"suiEdtGoodsCode", "GoodsCode"}, {"suiGoodsName", "GoodsName"}});
        r.PageOrder = names({"GoodsCode", "GoodsName", "Unit"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySCInStoreDepTotal", "部门生产入库汇总表", "SqlQrySCInStoreDepTotal", month, 1);
        r.SumFields = names({"GoodsCode", "JGQuantity", "InStoreQty", "UnFinishQty"});
        r.Fields = dates() + QList<TQueryField>{edit("suiEdtDepartmentCode", "部门车间编号", "DepartmentCode", qsoContains),
                                                edit("suiEdtGoodsCode", "商品编号", "GoodsCode", qsoContains),
                                                edit("suiGoodsName", "商品名称", "GoodsName", qsoTextEqual, lkGoods),
                                                edit("suiEdtDepartment", "部门车间名称", "DepartmentName", qsoTextEqual,
                                                     lkDepartment)};
        r.Drill.Target = "frmQrySCManuDetail";
        r.Drill.Keys = {{"GoodsCode", "GoodsCode"}};
        // The key holds only the goods, so the department reaches the next window through
        // suiEdtDepartment. The department code is not passed on, as the target has no edit for
        // it.
        r.Drill.FilledEdits = pairs(
            {{"suiEdtGoodsCode", "GoodsCode"}, {"suiGoodsName", "GoodsName"}, {"suiEdtDepartment", "DepartmentName"}});
        r.PageOrder = names({"DepartmentCode", "DepartmentName", "GoodsCode", "GoodsName", "Unit"});
        rows.append(r);
    }
    // The summary and the detail share this panel, so the edits filled by the drill exist on both
    // sides. Only the bill number's column differs: the detail query needs a.OrderNo, the summary
    // plain OrderNo. The store's label is set after edit() and so differs from the caption passed
    // in.
    const auto inStorePanel = [dates](const char *orderNoColumn) {
        TQueryField store = edit("suiEdtStore", "入库仓库名称", "StoreName", qsoTextEqual, lkStore);
        store.Label = QStringLiteral("入库仓库 ");
        return dates() + QList<TQueryField>{edit("suiEdtOrderNo", "单据编号", orderNoColumn, qsoContains), store,
                                            edit("suiEdtDepartmentName", "部门车间", "DepartmentName", qsoTextEqual,
                                                 lkDepartment)};
    };
    {
        TQueryRow r = row("TfrmQrySCInStoreTotal", "生产验收入库汇总表", "SqlQrySCInStoreTotal", month, 1);
        r.SumFields = names({"OrderNO", "Quantity", "CKAmount"});
        r.Fields = inStorePanel("OrderNo");
        r.Drill.Target = "frmQrySCInStoreDetail";
        r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
        r.Drill.FilledEdits = pairs({{"suiEdtOrderNo", "OrderNo"},
                                     {"suiEdtDepartmentName", "DepartmentName"},
                                     {"suiEdtStore", "StoreName"}});
        r.PageOrder = names({"OrderNo"});
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQrySCInStoreDetail", "生产验收入库明细表", "SqlSqySCInStoreDetail", month, 2);
        r.SumFields = names({"OrderNo", "Quantity"});
        r.Fields = inStorePanel("a.OrderNo");
        r.Routing = fixed("frmSCInStoreOrder");
        r.PageOrder = names({"OrderNo", "SerialNo"});
        rows.append(r);
    }
    // The material-use summaries bind their parameters; their date edits
    // start empty and nothing is queried until both read.
    const auto useRow = [](const char *cls, const char *caption, const char *dataNo, bool workshop) {
        // The flag selects between two layouts. Without a workshop the row gets four edits and
        // four parameters; with one it gets six of each, the workshop code before the goods and
        // the workshop name after them.
        TQueryRow r = row(cls, caption, dataNo, nullptr, 0);
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin), date("dtEndDate", "Ending Date", qsoDateEnd)};
        if (workshop)
            r.Fields.append(edit("suiEdtDepartmentCode", "Workshop Code", "DepartmentCode", qsoContains));
        r.Fields.append(edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains));
        // With a workshop the goods name must match in full; without one, part of the name is
        // enough.
        r.Fields.append(edit("suiGoodsName", "Goods Name", "GoodsName", workshop ? qsoTextEqual : qsoContains, lkGoods));
        if (workshop)
            r.Fields.append(edit("suiEdtDepartment", "Workshop", "DepartmentName", qsoTextEqual, lkDepartment));
        r.Params = {param("BeginDate", "dtBeginDate", TQueryParam::Date),
                    param("EndDate", "dtEndDate", TQueryParam::Date)};
        // These parameters must be added under the same flag as the two workshop edits, because
        // each reads its value from one of them.
        if (workshop)
            r.Params << param("DepartmentCode", "suiEdtDepartmentCode", TQueryParam::Text, true)
                     << param("DepartmentName", "suiEdtDepartment", TQueryParam::Text, true);
        r.Params << param("GoodsCode", "suiEdtGoodsCode", TQueryParam::Text, true)
                 << param("GoodsName", "suiGoodsName", TQueryParam::Text, true);
        // The footer starts with the column that leads the summary. Both literals turn into const
        // char pointers in the conditional, so their different lengths do not matter.
        r.SumFields = names({workshop ? "DepartmentName" : "GoodsCode", "TakeQty", "ReturnQty", "UsedQty"});
        r.PageOrder = workshop ? names({"DepartmentCode", "DepartmentName", "GoodsCode", "GoodsName", "Unit"})
                               : names({"GoodsCode", "GoodsName", "Unit"});
        r.Options.HiddenActions = names({"btnQuery"});
        return r;
    };
    rows.append(useRow("TfrmQrySCTakeGoodsTotal", "Goods taken material summary", "SqlQrySCTakeGoodsTotal", false));
    rows.append(
        useRow("TfrmQrySCTakeDepGoodsTotal", "Workshop taken material summary", "SqlQrySCTakeDepGoodsTotal", true));
    // The take and return bills: no footer.
    const struct {
        const char *cls, *caption, *dataNo, *explain, *target, *endCaption;
        int kind;
    } bills[] = {
        {"TfrmQryTakeMateriTotal", "Taken-material Bill summary", "SQLQryTakeMateriTotal", "[ Time:This month ]",
         "frmQryTakeMaterialDetail", "Endging Date", 1},
        {"TfrmQryTakeMaterialDetail", "Taken-material Bill list", "SQLQryTakeMaterialDetail", "[ Time:This month ]",
         "frmSCTakeMaterial", "Ending Date", 2},
        {"TfrmQryTakeReMaterialTotal", "Returned-material Bill summary", "QryTakeReMaterialTotal",
         "[ Time:This month ]", "frmQryTakeReMaterialDetail", "Ending Date", 1},
        {"TfrmQryTakeReMaterialDetail", "Returned-material Bill list", "SQLQryTakeReMaterialDetail",
         "[Time:Thise month ]", "frmReturnMaterial", "Ending Date", 2},
    };
    for (const auto &b : bills) {
        // `kind` serves twice, as the view form type passed here and as the choice between drill
        // and routing below.
        TQueryRow r = row(b.cls, b.caption, b.dataNo, b.explain, b.kind);
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin), date("dtEndDate", b.endCaption, qsoDateEnd),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains),
                    edit("suiEdtDepartment", "Workshop", "DepartmentName", qsoTextEqual, lkDepartment),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        // Kind 1 has one line per bill and drills by bill number. For kind 2, the only other value
        // in the table, a line opens the document itself, and SerialNo orders the lines that share
        // a bill.
        if (b.kind == 1) {
            r.Drill.Target = QString::fromLatin1(b.target);
            r.Drill.Keys = {{"a.OrderNo", "OrderNo"}};
            r.PageOrder = names({"OrderNo"});
        } else {
            r.Routing = fixed(b.target);
            r.PageOrder = names({"OrderNo", "SerialNo"});
        }
        rows.append(r);
    }
}
