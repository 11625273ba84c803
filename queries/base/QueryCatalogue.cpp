#include "queries/base/QueryCatalogue.h"

#include "queries/base/QuickSearch.h"

#include <QDateTime>
#include <QLocale>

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
    {
        // The goods price grid: no period, no footer, no drill-down; its
        // window edits and saves the prices (TfrmSetGoodsPrice).
        TQueryRow r;
        r.WindowClass = QStringLiteral("TfrmSetGoodsPrice");
        r.ModuleName = QStringLiteral("frmSetGoodsPrice");
        r.Caption = QStringLiteral("Set Goods Price");
        r.DataNo = QStringLiteral("SqlSetGoodsPrice");
        r.Fields = {edit("suiEdtGoodsCode", "Goods Code", "GoodsCode", qsoContains),
                    edit("suiEdtGoodsName", "Goods Name", "GoodsName", qsoContains)};
        r.PageOrder = {QStringLiteral("GoodsCode"), QStringLiteral("GoodsNo")};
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

TQueryParamValues ReadQueryParams(const TQueryRow &row, const std::function<QString(const QString &)> &textOf)
{
    TQueryParamValues r;
    for (const TQueryParam &p : row.Params) {
        const QString typed = textOf(p.Source);
        const QString text = p.Trim || p.ValueType != TQueryParam::Text ? typed.trimmed() : typed;
        QVariant value;
        switch (p.ValueType) {
        case TQueryParam::Date: {
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                value = QDateTime(d, QTime(0, 0));
            else if (p.NullWhenEmpty)
                value = QVariant(QMetaType(QMetaType::QDateTime));
            else
                return {{}, row.Options.DateMessage};
            break;
        }
        case TQueryParam::Number: {
            if (text.isEmpty()) {
                value = QVariant(QMetaType(QMetaType::Double));
                break;
            }
            bool ok = false;
            const double n = QLocale::c().toDouble(text, &ok);
            if (!ok)
                return {{}, QStringLiteral("\"%1\" is not a number").arg(text)};
            value = n;
            break;
        }
        case TQueryParam::Text:
            value = text.isEmpty() && p.NullWhenEmpty ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
            break;
        }
        r.Values.append({p.Name, value});
    }
    return r;
}
