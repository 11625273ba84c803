/*
 * Builds the list of query window descriptions once and answers questions about its entries. Small
 * helpers turn UTF-8 literals into rows, fields and parameters; makeRows fills the list, partly
 * through the append functions, and QueryCatalogue keeps it for the life of the process. Once a
 * window's row is found by name, FixedConditionOf gives the restriction for the operator, and
 * ReadQueryParams turns the texts of controls into typed values to bind, or into a refusal.
 */
#include "queries/base/QueryCatalogue.h"

#include "queries/base/QueryRowBuilders.h"
#include "queries/base/QuickSearch.h"

#include <QDateTime>
#include <QLocale>

namespace QueryRows
{
// The module name is the class name without its first letter: "TfrmQryJHOrderTotal" gives
// "frmQryJHOrderTotal". A null explain leaves PeriodColumn empty, which means no default period.
TQueryRow row(const char *windowClass, const char *caption, const char *dataNo, const char *explain,
              int viewFormType)
{
    TQueryRow r;
    r.WindowClass = QString::fromUtf8(windowClass);
    r.ModuleName = r.WindowClass.mid(1);
    r.Caption = QString::fromUtf8(caption);
    r.DataNo = QString::fromUtf8(dataNo);
    if (explain) {
        r.PeriodColumn = QStringLiteral("OrderDate");
        r.PeriodExplain = QString::fromUtf8(explain);
    }
    r.ViewFormType = viewFormType;
    return r;
}

// The filter column is fixed to OrderDate. The empty third value is the Label, so the caption
// serves as the label.
TQueryField date(const char *name, const char *caption, int op)
{
    return {
        QString::fromUtf8(name), QString::fromUtf8(caption), QString(), QStringLiteral("OrderDate"), op, 0};
}

TQueryField edit(const char *name, const char *caption, const char *column, int op, int picker)
{
    return {QString::fromUtf8(name),
            QString::fromUtf8(caption),
            QString(),
            QString::fromUtf8(column),
            op,
            picker};
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList r;
    for (const char *n : list)
        r << QString::fromUtf8(n);
    return r;
}

QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<QPair<QString, QString>> r;
    for (const auto &[a, b] : list)
        r.append({QString::fromUtf8(a), QString::fromUtf8(b)});
    return r;
}

TQueryRouting fixed(const char *target)
{
    TQueryRouting r;
    r.How = TQueryRouting::Fixed;
    r.Target = QString::fromUtf8(target);
    return r;
}

TQueryParam param(const char *name, const char *source, TQueryParam::Type type, bool trim, bool nullWhenEmpty)
{
    TQueryParam p;
    p.Name = QString::fromUtf8(name);
    p.Source = QString::fromUtf8(source);
    p.ValueType = type;
    p.Trim = trim;
    p.NullWhenEmpty = nullWhenEmpty;
    return p;
}
} // namespace QueryRows

namespace
{
using namespace QueryRows;

QList<TQueryRow> makeRows()
{
    QList<TQueryRow> rows;
    const char *thisMonth = "[ Time:This month ]";
    const QStringList sums = names({"Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"});
    {
        TQueryRow r =
            row("TfrmQryJHOrderTotal", "Purchase order summary", "SQLQryJHOrderTotal", thisMonth, 1);
        // The order matters: SumFields takes its first entry as the label column and the five
        // after it as the columns to sum.
        r.SumFields = QStringList{QStringLiteral("SupplierCode")} + sums;
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore)};
        // This is the module name of the next row, and the copied edits must keep the same object
        // names there. CopyDates stays at its default, so the dates go along too.
        r.Drill.Target = QStringLiteral("frmQryJHOrderDetail");
        r.Drill.Keys = {{QStringLiteral("OrderNo"), QStringLiteral("OrderNo")}};
        r.Drill.CopiedEdits = {QStringLiteral("suiEdtSupplier"), QStringLiteral("suiEdtStore")};
        r.PageOrder = {QStringLiteral("OrderNo")};
        rows.append(r);
    }
    {
        TQueryRow r = row("TfrmQryJHOrderDetail", "Purchase order list", "SQLQryJHOrderDetail", thisMonth, 2);
        r.SumFields = QStringList{QStringLiteral("OrderNo")} + sums;
        r.Fields = {date("dtBeginDate", "Beginning Date", qsoDateBegin),
                    date("dtEndDate", "Ending Date", qsoDateEnd),
                    edit("suiEdtSupplier", "Supplier", "SupplierName", qsoTextEqual, lkSupplier),
                    edit("suiEdtStore", "Warehouse", "StoreName", qsoTextEqual, lkStore),
                    edit("suiEdtOrderNo", "Bill No.", "OrderNo", qsoContains)};
        r.Routing = fixed("frmBuyOrder");
        // A page order has to be a unique key of the result, so SerialNo joins the bill number in
        // this list.
        r.PageOrder = {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")};
        rows.append(r);
    }
    // The order of these calls is the order of the catalogue, and a lookup by name takes the first
    // match.
    appendTradeRows(rows);
    appendFinanceRows(rows);
    appendOtherRows(rows);
    appendCrmRows(rows);
    appendStockRows(rows);
    appendStockPositionRows(rows);
    appendStockInOutRows(rows);
    appendStockInOutAnalysisRows(rows);
    appendProductionRows(rows);
    appendTillRows(rows);
    appendManufactureRows(rows);
    {
        // The goods price grid: no period, no footer, no drill-down; its
        // window edits and saves the prices (TfrmSetGoodsPrice).
        TQueryRow r = row("TfrmSetGoodsPrice", "Set Goods Price", "SqlSetGoodsPrice", nullptr, 0);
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
    // Built on the first call and not changed afterwards, so the row pointers that
    // QueryCatalogueRow returns stay valid.
    static const QList<TQueryRow> rows = makeRows();
    return rows;
}

SqlCondition FixedConditionOf(const TQueryRow &row, const QString &UserNo, bool SystemUser)
{
    SqlCondition c;
    if (!row.FixedCondition.isEmpty())
        c = SqlCondition(row.FixedCondition, row.FixedParams);
    // The operator's number is bound, not written into the text. A system user skips this part but
    // still gets the fixed condition.
    if (!row.OwnRowsCondition.isEmpty() && !SystemUser)
        c = c.andWith(SqlCondition(row.OwnRowsCondition, {{QStringLiteral("UserNo"), UserNo}}));
    return c;
}

const TQueryRow *QueryCatalogueRow(const QString &ClassOrModuleName)
{
    for (const TQueryRow &r : QueryCatalogue())
        if (r.WindowClass.compare(ClassOrModuleName, Qt::CaseInsensitive) == 0 ||
            r.ModuleName.compare(ClassOrModuleName, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

TQueryParamValues ReadQueryParams(const TQueryRow &row, const std::function<QString(const QString &)> &textOf)
{
    TQueryParamValues r;
    for (const TQueryParam &p : row.Params) {
        const QString typed = textOf(p.Source);
        // Dates and numbers are trimmed whatever Trim says: " 12.5 " reads as 12.5, while a text
        // without Trim keeps its blanks.
        const QString text = p.Trim || p.ValueType != TQueryParam::Text ? typed.trimmed() : typed;
        QVariant value;
        switch (p.ValueType) {
        case TQueryParam::Date: {
            // An empty text or an impossible day such as "2023-02-30" gives an invalid date, which
            // becomes NULL or ends the whole reading with the row's message. A valid one binds as
            // midnight of that day.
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
                // A null that still carries its type, so an empty field binds as NULL and not as
                // 0.
                value = QVariant(QMetaType(QMetaType::Double));
                break;
            }
            bool ok = false;
            // The C locale makes the point the decimal sign, whatever the regional settings of the
            // machine.
            const double n = QLocale::c().toDouble(text, &ok);
            if (!ok)
                return {{}, QStringLiteral("\"%1\" is not a number").arg(text)};
            value = n;
            break;
        }
        case TQueryParam::Text:
            // Tested after any trimming: with NullWhenEmpty, two blanks bind NULL when Trim is
            // set, but stay two blanks when it is not.
            value =
                text.isEmpty() && p.NullWhenEmpty ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
            break;
        }
        r.Values.append({p.Name, value});
    }
    return r;
}
