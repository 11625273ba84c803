/*
 * Holds the searching logic that works on plain values, without a window. Quick-panel controls
 * become filter condition rows through a table of operator codes, presets and periods become day
 * ranges and bound SQL conditions, and bill names or numbers become document window names through
 * the bill catalogue and a prefix match. The functions keep no state between calls, and the
 * current day is passed in by the caller.
 */
#include "queries/base/QuickSearch.h"

#include "core/routines/Prices.h"
#include "documents/engine/BillCatalogue.h"

namespace
{
// Ties a control's code to the data type and operator of its condition; op points at the shared
// operator constant and is read when a row is built.
struct OperatorRow {
    int code;
    int dataType;
    const QString *op;
};

// Returns null for a code outside the table, such as the default Tag 0, and QuickFilterRows then
// skips the control. A new operator code needs an entry here to have any effect.
const OperatorRow *operatorOf(int code)
{
    static const OperatorRow rows[] = {
        {qsoCategory, fdtCategoryCode, &FilterOperator::RightContains},
        {qsoNumberEqual, fdtNumber, &FilterOperator::Equal},
        {qsoNumberNotEqual, fdtNumber, &FilterOperator::NotEqual},
        {qsoGreater, fdtNumber, &FilterOperator::Greater},
        {qsoLess, fdtNumber, &FilterOperator::Less},
        {qsoGreaterEqual, fdtNumber, &FilterOperator::GreaterEqual},
        {qsoLessEqual, fdtNumber, &FilterOperator::LessEqual},
        {qsoTextEqual, fdtText, &FilterOperator::Equal},
        {qsoTextNotEqual, fdtText, &FilterOperator::NotEqual},
        {qsoContains, fdtText, &FilterOperator::Contains},
        {qsoNotContains, fdtText, &FilterOperator::NotContains},
        {qsoLeftContains, fdtText, &FilterOperator::LeftContains},
        {qsoRightContains, fdtText, &FilterOperator::RightContains},
        {qsoDateBegin, fdtDateRange, &FilterOperator::Within},
        {qsoDateEnd, fdtDateRange, &FilterOperator::Within},
    };
    for (const OperatorRow &r : rows)
        if (r.code == code)
            return &r;
    return nullptr;
}

// The caption is looked up among the comparisons offered for the data type; an operator not
// offered there gets an empty caption.
QString operatorCaption(int dataType, const QString &op)
{
    for (const TFilterComparison &c : FilterComparisons(dataType))
        if (c.Operator == op)
            return c.OperatorC;
    return QString();
}
} // namespace

// rows and firstTag run in parallel: whatever appends to one must append to the other, because
// firstTag is read with the index of a row.
QList<TFilterConditionRow> QuickFilterRows(const QList<TQuickControl> &controls)
{
    QList<TFilterConditionRow> rows;
    // Which control of a date range came first, per row.
    QList<int> firstTag;
    for (const TQuickControl &c : controls) {
        if (c.Hint.isEmpty() || !c.hasValue)
            continue;
        const OperatorRow *op = operatorOf(c.Tag);
        if (!op)
            continue;
        if (op->dataType == fdtDateRange) {
            int at = -1;
            // At most one range row exists per column, since a new one is added only when this
            // search finds none.
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].DataType == fdtDateRange && rows[i].FieldsName == c.Hint)
                    at = i;
            if (at < 0) {
                TFilterConditionRow r;
                r.FieldsName = c.Hint;
                r.CFieldName = c.HelpKeyword;
                r.DataType = fdtDateRange;
                r.Operator = *op->op;
                r.OperatorC = operatorCaption(fdtDateRange, r.Operator);
                rows.append(r);
                firstTag.append(c.Tag);
                at = int(rows.size()) - 1;
            }
            TFilterConditionRow &r = rows[at];
            if (c.Tag == qsoDateBegin)
                r.CValue1 = c.Value;
            else
                r.CValue2 = c.Value;
            // The text is rebuilt after each half. Begin 2024-03-01 alone gives "2024-03-01 To ",
            // and a following end of 2024-03-31 completes it to "2024-03-01 To 2024-03-31". An end
            // that comes first gives "至2024-03-31".
            const QString joint =
                firstTag[at] == qsoDateBegin ? QStringLiteral(" To ") : QStringLiteral("至");
            r.CValue = r.CValue1 + joint + r.CValue2;
            continue;
        }
        TFilterConditionRow r;
        r.FieldsName = c.Hint;
        r.CFieldName = c.HelpKeyword;
        r.DataType = op->dataType;
        r.Operator = *op->op;
        r.OperatorC = operatorCaption(op->dataType, r.Operator);
        r.CValue1 = c.Value;
        r.CValue = c.Value;
        rows.append(r);
        firstTag.append(c.Tag);
    }
    return rows;
}

QList<TDatePreset> DatePresets()
{
    return {TDatePreset::Today,     TDatePreset::ThisWeek, TDatePreset::LastWeek, TDatePreset::ThisMonth,
            TDatePreset::LastMonth, TDatePreset::ThisYear, TDatePreset::LastYear};
}

// Works only from the given day. For Wednesday 13 March 2024, last week is Sunday 3 to Saturday 9
// March, and last year is 1 January to 31 December 2023.
TDatePresetRange DatePresetRange(TDatePreset preset, const QDate &today)
{
    switch (preset) {
    case TDatePreset::Today:
        return {QStringLiteral("Today"), QStringLiteral("[Time: Today]"), today, today};
    case TDatePreset::ThisWeek:
        return {QStringLiteral("This week"), QStringLiteral("[Time: This week]"), WeekStart(0, today),
                WeekEnd(0, today)};
    case TDatePreset::LastWeek:
        return {QStringLiteral("Last week"), QStringLiteral("[Time: Last week]"), WeekStart(-1, today),
                WeekEnd(-1, today)};
    case TDatePreset::ThisMonth:
        return {QStringLiteral("This month"), QStringLiteral("[Time: This month]"), MonthStart(0, today),
                MonthEnd(0, today)};
    case TDatePreset::LastMonth:
        return {QStringLiteral("Last month"), QStringLiteral("[Time: Last month]"), MonthStart(-1, today),
                MonthEnd(-1, today)};
    case TDatePreset::ThisYear:
        return {QStringLiteral("This year"), QStringLiteral("[Time: Thie year]"), QDate(today.year(), 1, 1),
                QDate(today.year(), 12, 31)};
    case TDatePreset::LastYear:
        return {QStringLiteral("Last year"), QStringLiteral("[Time: Last year]"),
                QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    }
    // Reached only by a value outside the enumeration; both days are then null dates.
    return {};
}

// The upper bound is the day after end, excluded. With end 2024-03-31 a row stamped 23:59 that day
// still counts, which a plain "<= end" would lose.
SqlCondition PeriodCondition(const QString &column, const QDate &begin, const QDate &end,
                             const QString &explain)
{
    // The column is program text; the days are values.
    return SqlCondition(column + QStringLiteral(" >= :pb and ") + column +
                            QStringLiteral(" < cast(:pe as date) + 1"),
                        {{QStringLiteral("pb"), begin}, {QStringLiteral("pe"), end}}, explain);
}

// Names are joined catalogue row by catalogue row; a name listed twice appears twice.
QStringList BillTypeNames()
{
    QStringList names;
    for (const TBillCatalogueRow &row : BillCatalogue())
        names << row.BillTypeNames;
    return names;
}

QString BillWindowOfTypeName(const QString &TypeName)
{
    const TBillCatalogueRow *row = BillCatalogueRowByTypeName(TypeName);
    return row ? row->FormName : QString();
}

// With organisation code 01 and prefixes XS and XSD, the number 01XSD0005 is first cut to XSD0005,
// where both prefixes match and XSD wins with three characters against two.
QString RouteByNumberPrefix(const QString &orderNo, const QString &orgCode,
                            const QList<QPair<QString, QString>> &prefixTargets)
{
    // Only a strictly longer prefix replaces the best so far, so the first of two equal ones
    // stays. Upper and lower case count as the same.
    const auto best = [&prefixTargets](const QString &text) {
        QString target;
        int length = 0;
        for (const auto &p : prefixTargets)
            if (!p.first.isEmpty() && p.first.size() > length &&
                text.startsWith(p.first, Qt::CaseInsensitive)) {
                target = p.second;
                length = int(p.first.size());
            }
        return target;
    };
    // The leading characters may equal the organisation code by chance. If nothing matches after
    // the cut, the whole number is tried as well.
    if (!orgCode.isEmpty() && orderNo.startsWith(orgCode, Qt::CaseInsensitive)) {
        const QString found = best(orderNo.mid(orgCode.size()));
        if (!found.isEmpty())
            return found;
    }
    return best(orderNo);
}
