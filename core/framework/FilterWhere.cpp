/*
 * Turns condition rows into a parameterised where text with its bound values and a readable
 * explanation. FilterComparisons offers the comparisons of a field kind, and the key chosen there
 * comes back in a row's Operator, where BuildFilterWhere looks it up in the same table.
 * FilterRowsOf reads the rows out of a data set in between, so the building itself needs no
 * database. A row that cannot be converted ends the work with std::invalid_argument naming its
 * number, and no partial condition is returned.
 */
#include "core/framework/FilterWhere.h"

#include "platform/db/DataSet.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace FilterOperator
{
// These texts are keys: they are stored in a row's Operator and compared letter for letter by
// findComparison. What the operator reads is the caption in the table below.
const QString Equal = QStringLiteral("等于");
const QString NotEqual = QStringLiteral("不等于");
const QString Contains = QStringLiteral("包含");
const QString NotContains = QStringLiteral("不包含");
const QString LeftContains = QStringLiteral("左包含");
const QString RightContains = QStringLiteral("右包含");
const QString Greater = QStringLiteral("大于");
const QString GreaterEqual = QStringLiteral("大于等于");
const QString Less = QStringLiteral("小于");
const QString LessEqual = QStringLiteral("小于等于");
const QString Within = QStringLiteral("属于");
} // namespace FilterOperator

namespace
{
using namespace FilterOperator;

// A comparison of a text or number field: how it is offered, how it reads in
// SQL, how the value is wrapped for "like", and how the explanation says it.
struct Comparison {
    int dataType;
    QString key;
    const char *caption;
    const char *sql;     // placed between the field and the value
    const char *prefix;  // put before a text value ("%" for like)
    const char *suffix;  // put after it
    const char *explain; // between the caption and the shown value
};

// In the order they are offered.
const QList<Comparison> &comparisons()
{
    // The order matters beyond display: FilterComparisons preselects a text field's comparison by
    // position, so index 1 among the fdtText entries has to stay "containing". Prefix and suffix
    // are used for text values alone.
    static const QList<Comparison> list = {
        {fdtText, Equal, "egual to", "=", "", "", " egual to "},
        {fdtText, Contains, "containing", "like", "%", "%", " containing "},
        {fdtText, NotEqual, "not egual to", "<>", "", "", " not egual to "},
        {fdtText, NotContains, "not containing", "Not like", "%", "%", " not containing "},
        {fdtText, LeftContains, "left containing", "like", "%", "", " left containing "},
        {fdtText, RightContains, "right containing", "like", "", "%", " right containing "},
        {fdtNumber, Equal, "egual to", "=", "", "", " egual to "},
        {fdtNumber, Greater, "greater than", ">", "", "", " greater than "},
        {fdtNumber, GreaterEqual, "greater than or egual to", ">=", "", "", " greater than or egual "},
        {fdtNumber, Less, "less than", "<", "", "", " less than "},
        {fdtNumber, LessEqual, "less than or egual to", "<=", "", "", " less than or egual to "},
        {fdtNumber, NotEqual, "not egual to", "<>", "", "", " not egual to "},
    };
    return list;
}

// Needs the kind as well as the key, since Equal and NotEqual occur for both text and numbers.
// Null when the pair is not in the table.
const Comparison *findComparison(int dataType, const QString &key)
{
    for (const Comparison &c : comparisons()) {
        if (c.dataType == dataType && c.key == key)
            return &c;
    }
    return nullptr;
}

// Takes the row counted from 0 and reports it counted from 1, so row 0 reads "Condition 1: no
// field". It does not return, which lets callers use a checked value right after the test.
[[noreturn]] void refuse(int row, const QString &why)
{
    throw std::invalid_argument(QStringLiteral("Condition %1: %2").arg(row + 1).arg(why).toStdString());
}

// The field cast to a date: a plain (qualified) column takes the cast as it
// stands; an expression is bracketed first so the cast applies to all of it.
// The field as an operand: a plain (qualified) column as it stands, an
// expression in parentheses.
QString asOperand(const QString &field)
{
    // "a.BillDate" matches and stays as it is; "a.Day1 + 1" does not and becomes "(a.Day1 + 1)",
    // so the comparison applies to the whole expression.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    return plain.match(field).hasMatch() ? field : QLatin1Char('(') + field + QLatin1Char(')');
}

QDate dateValue(int row, const QString &text)
{
    // Takes the one format "yyyy-MM-dd". A day that does not exist, such as 2024-02-30, is invalid
    // and refused like any other text.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        refuse(row, QStringLiteral("\"%1\" is not a date").arg(text));
    return d;
}

QVariant numberValue(int row, const QString &text)
{
    const QVariant v = FilterNumberValue(text);
    if (!v.isValid())
        refuse(row, QStringLiteral("\"%1\" is not a number").arg(text));
    return v;
}
} // namespace

QList<TFilterComparison> FilterComparisons(int DataType, int *preselected)
{
    QList<TFilterComparison> list;
    // 0 suits the kinds that offer a single comparison. -1 goes with an empty list and fits a
    // combo box, where it means no selection.
    int chosen = 0;
    switch (DataType) {
    case fdtText:
    case fdtNumber:
        for (const Comparison &c : comparisons()) {
            if (c.dataType == DataType)
                list.append({c.key, QString::fromLatin1(c.caption)});
        }
        chosen = DataType == fdtText ? 1 : 0; // "containing", "egual to"
        break;
    case fdtDateRange:
        list.append({Within, QStringLiteral("be part of")});
        break;
    case fdtCategoryCode:
    case fdtTextCode:
    case fdtNumberCode:
        list.append({Equal, QStringLiteral("egual to")});
        break;
    default:
        chosen = -1;
        break;
    }
    if (preselected)
        *preselected = chosen;
    return list;
}

// Gives a qlonglong for a whole number, a double for other numbers and an invalid QVariant when
// the text is neither, so callers test isValid().
QVariant FilterNumberValue(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    bool ok = false;
    // Whole numbers are tried first because a double cannot hold them exactly beyond 2^53:
    // 9007199254740993 would turn into ...992. One too large for 64 bits fails here and falls
    // through to the double below.
    if (whole.match(t).hasMatch()) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    const double d = t.toDouble(&ok);
    if (ok && !t.isEmpty())
        return d;
    return {};
}

QList<TFilterConditionRow> FilterRowsOf(const DataSet &rows)
{
    // Looks the columns up once, before the loop. A column the data set lacks has a negative index
    // and reads as empty text or 0 in each row.
    const auto field = [&rows](const char *name) { return rows.fieldIndex(QLatin1String(name)); };
    const int fFields = field("FieldsName"), fCaption = field("CFieldName"), fType = field("DataType"),
              fEntry = field("TypeValue"), fOp = field("Operator"), fOpC = field("OperatorC"),
              fAndOr = field("AndOr"), fV1 = field("CValue1"), fV2 = field("CValue2"), fV = field("CValue");
    const auto text = [&rows](int row, int f) {
        return f < 0 ? QString() : DataSet::valueText(rows.valueAt(row, f));
    };
    QList<TFilterConditionRow> list;
    if (!rows.isActive())
        return list;
    for (int row = 0; row < rows.recordCount(); ++row) {
        TFilterConditionRow r;
        r.FieldsName = text(row, fFields);
        r.CFieldName = text(row, fCaption);
        r.DataType = fType < 0 ? 0 : rows.valueAt(row, fType).toInt();
        r.TypeValue = fEntry < 0 ? 0 : rows.valueAt(row, fEntry).toInt();
        r.Operator = text(row, fOp);
        r.OperatorC = text(row, fOpC);
        r.AndOr = text(row, fAndOr);
        r.CValue1 = text(row, fV1);
        r.CValue2 = text(row, fV2);
        r.CValue = text(row, fV);
        list.append(r);
    }
    return list;
}

// Joins the rows in order. "Name" containing "tea", then Or with "Day" from 2024-03-01 to
// 2024-03-31, gives "Name like :fv1 Or (Day >= :fv2 and Day < :fw2)".
SqlCondition BuildFilterWhere(const QList<TFilterConditionRow> &rows)
{
    QString where, explain;
    SqlParams params;
    for (int i = 0; i < rows.size(); ++i) {
        const TFilterConditionRow &r = rows.at(i);
        const QString F = r.FieldsName.trimmed();
        if (F.isEmpty())
            refuse(i, QStringLiteral("no field"));
        // Anything other than "Or", an empty joint included, counts as And. Rows are not grouped
        // by brackets, so SQL's own precedence applies: a Or b and c reads as a Or (b and c).
        const bool isOr = r.AndOr.trimmed().compare(QLatin1String("Or"), Qt::CaseInsensitive) == 0;
        // Numbered by row, so two conditions on the same field get parameters of their own. The fw
        // name is used by date ranges, which need a second value.
        const QString v = QStringLiteral("fv%1").arg(i + 1);
        const QString w = QStringLiteral("fw%1").arg(i + 1);

        QString condition, reading;
        switch (r.DataType) {
        case fdtText:
        case fdtNumber: {
            const Comparison *c = findComparison(r.DataType, r.Operator);
            if (!c)
                refuse(i,
                       QStringLiteral("the comparison \"%1\" is not offered for this field").arg(r.Operator));
            condition = F + QLatin1Char(' ') + QLatin1String(c->sql) + QStringLiteral(" :") + v;
            // The wildcards go into the bound value, not into the SQL text: "tea" with Contains is
            // bound as "%tea%". A number is bound as a number, without prefix or suffix.
            if (r.DataType == fdtText)
                params.append({v, QLatin1String(c->prefix) + r.CValue1 + QLatin1String(c->suffix)});
            else
                params.append({v, numberValue(i, r.CValue1)});
            reading = r.CFieldName + QLatin1String(c->explain) + r.CValue;
            break;
        }
        case fdtDateRange:
            // Whole days as a half-open range on the field itself, so an index
            // on it serves and the planner can estimate the rows (a cast to
            // date hides both).
            condition = QStringLiteral("(%1 >= :%2 and %1 < :%3)").arg(asOperand(F), v, w);
            params.append({v, dateValue(i, r.CValue1)});
            // The day after the last one, compared with "<", so that times during the last day are
            // included: an end of 2024-03-31 becomes "< 2024-04-01".
            params.append({w, dateValue(i, r.CValue2).addDays(1)});
            reading = QStringLiteral("Time: ") + r.CValue;
            break;
        case fdtCategoryCode:
            // Matches the code and whatever begins with it: "01" is bound as "%" after the code,
            // "01%", and finds 01 as well as 0102.
            condition = F + QStringLiteral(" like :") + v;
            params.append({v, r.CValue1 + QLatin1Char('%')});
            reading = r.CFieldName + QStringLiteral(" be part of ") + r.CValue;
            break;
        case fdtTextCode:
            condition = F + QStringLiteral(" = :") + v;
            params.append({v, r.CValue1});
            reading = r.CFieldName + QStringLiteral(": ") + r.CValue;
            break;
        case fdtNumberCode:
            condition = F + QStringLiteral(" = :") + v;
            params.append({v, numberValue(i, r.CValue1)});
            reading = r.CFieldName + QStringLiteral(": ") + r.CValue;
            break;
        default:
            refuse(i, QStringLiteral("unknown kind of field %1").arg(r.DataType));
        }

        // The first row's joint is dropped: the text starts with its condition.
        if (i > 0)
            where += isOr ? QStringLiteral(" Or ") : QStringLiteral(" and ");
        where += condition;
        // Follows the same joints as the where text, giving for example " [Name containing tea] Or
        // [Time: 2024-03-01 To 2024-03-31] ".
        explain += i == 0 ? QStringLiteral(" [")
                          : (isOr ? QStringLiteral("Or") : QStringLiteral("And")) + QStringLiteral(" [");
        explain += reading + QStringLiteral("] ");
    }
    // Without rows the result is a default SqlCondition, the same value ShowFilterCondition starts
    // from.
    if (rows.isEmpty())
        return {};
    return SqlCondition(where, params, explain);
}
