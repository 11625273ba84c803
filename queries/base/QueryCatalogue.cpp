#include "queries/base/QueryCatalogue.h"

#include "queries/base/QuickSearch.h"

namespace
{
TQueryField date(const char *name, const char *caption, int op)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), QString(), QStringLiteral("OrderDate"), op, 0};
}

TQueryField edit(const char *name, const char *caption, const char *column, int op, int picker = lkNone)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), QString(), QString::fromLatin1(column), op,
            picker};
}

QList<TQueryRow> makeRows()
{
    QList<TQueryRow> rows;
    const QString thisMonth = QStringLiteral("[ Time:This month ]");
    const QStringList sums{QStringLiteral("Quantity"), QStringLiteral("InStoreQty"), QStringLiteral("BuyAmount"),
                           QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    {
        TQueryRow r;
        r.WindowClass = QStringLiteral("TfrmQryJHOrderTotal");
        r.ModuleName = QStringLiteral("frmQryJHOrderTotal");
        r.Caption = QStringLiteral("Purchase order summary");
        r.DataNo = QStringLiteral("SQLQryJHOrderTotal");
        r.PeriodColumn = QStringLiteral("OrderDate");
        r.PeriodExplain = thisMonth;
        r.ViewFormType = 1;
        r.SumFields = QStringList{QStringLiteral("SupplierCode")} + sums;
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin), date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        r.Drill.Target = QStringLiteral("frmQryJHOrderDetail");
        r.Drill.Keys = {{QStringLiteral("OrderNo"), QStringLiteral("OrderNo")}};
        r.Drill.CopiedEdits = {QStringLiteral("suiEdtSupplier"), QStringLiteral("suiEdtStore")};
        r.PageOrder = {QStringLiteral("OrderNo")};
        rows.append(r);
    }
    {
        TQueryRow r;
        r.WindowClass = QStringLiteral("TfrmQryJHOrderDetail");
        r.ModuleName = QStringLiteral("frmQryJHOrderDetail");
        r.Caption = QStringLiteral("Purchase order list");
        r.DataNo = QStringLiteral("SQLQryJHOrderDetail");
        r.PeriodColumn = QStringLiteral("OrderDate");
        r.PeriodExplain = thisMonth;
        r.ViewFormType = 2;
        r.SumFields = QStringList{QStringLiteral("OrderNo")} + sums;
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin), date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains)};
        r.Routing.How = TQueryRouting::Fixed;
        r.Routing.Target = QStringLiteral("frmBuyOrder");
        r.PageOrder = {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")};
        rows.append(r);
    }
    return rows;
}
} // namespace

const QList<TQueryRow> &QueryCatalogue()
{
    static const QList<TQueryRow> rows = makeRows();
    return rows;
}

const TQueryRow *QueryCatalogueRow(const QString &ClassOrModuleName)
{
    for (const TQueryRow &r : QueryCatalogue())
        if (r.WindowClass.compare(ClassOrModuleName, Qt::CaseInsensitive) == 0
            || r.ModuleName.compare(ClassOrModuleName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}
