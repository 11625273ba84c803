/*
 * Works on the rows of in-memory data sets and writes them to tables through insert templates with
 * ":Field" placeholders. BuildInsertTemplate makes such a template from the columns shared by
 * table and data set; FillSqlParams and ExecRowsAsInserts parse it with the same templateParams
 * and convert values with the same bindValueOf, so both bind alike. The remaining routines filter,
 * flag, pad, copy or search rows, or check texts. Several of them move the current row, while
 * those taking a const data set read rows by index.
 */
#include "core/routines/DataSetUtils.h"

#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace
{

// Keeps to ASCII letters, digits and "_", with no digit in front. A column called "2nd" or one
// with a blank in its name cannot be written as a placeholder.
bool isPlaceholderName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The placeholders of a template: the name after each ":" up to the next ","
// or ")". Quoted texts and identifiers and "::" casts are skipped.
QStringList templateParams(const QString &templ)
{
    QStringList names;
    const int n = int(templ.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = templ.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no special case: 'it''s' is read as two quoted texts side by
            // side. A quote that is never closed ends the search, and the names found so far are
            // returned.
            const int close = templ.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        // Steps onto the second colon, and the loop then passes it, so the type name after a cast
        // is not taken for a placeholder.
        if (i + 1 < n && templ.at(i + 1) == QLatin1Char(':')) {
            ++i;
            continue;
        }
        // Everything up to the delimiter is the name: "(:Qty, :Price)" gives Qty and Price, but
        // ":Qty + 1)" gives "Qty + 1", which is refused below.
        int end = i + 1;
        while (end < n && templ.at(end) != QLatin1Char(',') && templ.at(end) != QLatin1Char(')'))
            ++end;
        const QString name = templ.mid(i + 1, end - i - 1).trimmed();
        if (!isPlaceholderName(name))
            throw DataSetError(
                QStringLiteral("The statement \"%1\" has a malformed parameter \":%2\".").arg(templ, name));
        // A name used twice is listed once, since one bound value serves both places. The
        // comparison respects case.
        if (!names.contains(name))
            names << name;
        i = end - 1;
    }
    return names;
}

// A field's value as the insert statements bind it.
QVariant bindValueOf(const DataField &field, const QVariant &value)
{
    // The field's declared type, not the type of the single value, decides the conversion, so a
    // column is bound in the same way in every row. NULL is handled first and does not become an
    // empty text.
    if (value.isNull())
        return QVariant();
    switch (field.type.id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return value.toString();
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return DataSet::valueText(value);
    default:
        return value;
    }
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

int firstBlank(const QString &s)
{
    for (int i = 0; i < s.size(); ++i)
        if (isBlank(s.at(i)))
            return i;
    return -1;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isPlainInteger(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(text).hasMatch())
        return false;
    // toInt sets the upper limit of 2147483647: "2147483648" fails there, while "-99999999"
    // converts but fails the lower limit.
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= -99999998;
}

} // namespace

QString BuildInsertTemplate(const QString &TableName, const DataSet &dataSet, const QSqlDatabase &db)
{
    const SqlTableInfo info = sqlTableInfo(db, TableName);
    QStringList columns, holders;
    for (const SqlTableInfo::Column &c : info.columns) {
        if (!c.writable)
            continue;
        // The column list takes the table's spelling and the placeholder takes the data set's,
        // because the placeholder is looked up in the data set later.
        const int f = dataSet.fieldIndex(c.name);
        if (f < 0 || !isPlaceholderName(dataSet.field(f).name))
            continue;
        columns << sqlIdent(c.name);
        holders << QLatin1Char(':') + dataSet.field(f).name;
    }
    if (columns.isEmpty())
        return {};
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(info.quotedName(), columns.join(QLatin1Char(',')), holders.join(QLatin1Char(',')));
}

SqlStatement FillSqlParams(const QString &Template, const DataSet &dataSet)
{
    SqlStatement st;
    st.sql = Template;
    for (const QString &name : templateParams(Template)) {
        const DataField &f = dataSet.field(name);
        st.params.append({name, bindValueOf(f, dataSet.value(name))});
    }
    return st;
}

void ExecRowsAsInserts(const QString &Template, const DataSet &dataSet, const QSqlDatabase &db)
{
    if (Template.trimmed().isEmpty() || !dataSet.isActive() || dataSet.isEmpty())
        return;
    // Field positions are looked up once, before a transaction is opened or a row written, so an
    // unknown field throws with nothing inserted.
    const QStringList names = templateParams(Template);
    std::vector<int> fields;
    for (const QString &name : names)
        fields.push_back(dataSet.fieldIndex(dataSet.field(name).name));

    // Stays empty inside the caller's transaction, where committing is left to the caller.
    // Otherwise an exception below leaves before the commit and none of the rows remain.
    std::optional<Transaction> own;
    if (!sqlInTransaction(db))
        own.emplace(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(Template))
        throw DbError::from(q.lastError(), db);
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        for (int i = 0; i < names.size(); ++i) {
            const DataField &f = dataSet.field(fields[i]);
            q.bindValue(QLatin1Char(':') + names[i],
                        sqlBindable(bindValueOf(f, dataSet.valueAt(row, fields[i]))));
        }
        if (!q.exec())
            throw DbError::from(q.lastError(), db);
    }
    if (own)
        own->commit();
}

void SetDataSetFilter(DataSet &dataSet, const QString &Filter)
{
    dataSet.setFilterText(Filter);
}

void DeleteEmptyRows(DataSet &dataSet, const QString &FieldName)
{
    const int f = dataSet.fieldIndex(dataSet.field(FieldName).name);
    // The filter shows just the rows to be deleted, and deleteAll then works on those. A text of
    // blanks is not empty and stays, as does a number 0.
    dataSet.setFilter([f](const DataRow &row) {
        const QVariant v = row.value(f);
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    });
    try {
        dataSet.deleteAll();
        dataSet.first();
    } catch (...) {
        // A failed delete must not leave the user looking at the blank rows only, so the filter
        // goes before the error is passed on.
        dataSet.clearFilter();
        throw;
    }
    dataSet.clearFilter();
}

void PadDataSetRows(DataSet &dataSet, int Count)
{
    while (dataSet.recordCount() < Count) {
        dataSet.append();
        dataSet.post();
    }
    dataSet.first();
}

void ClearDataSet(DataSet &dataSet)
{
    FrozenControls frozen(dataSet);
    dataSet.deleteAll();
}

void SetFlagForAll(DataSet &dataSet, bool On, const QString &FieldName)
{
    // The name is resolved before the controls are frozen, so an unknown field throws with no row
    // changed.
    const QString field = dataSet.field(FieldName).name;
    FrozenControls frozen(dataSet);
    dataSet.first();
    // Rows are visited by bookmark: a row that leaves a filter on the flag
    // must not make the loop skip its neighbour.
    std::vector<DataSet::Bookmark> rows;
    rows.reserve(dataSet.recordCount());
    for (; !dataSet.eof(); dataSet.next())
        rows.push_back(dataSet.bookmark());
    for (DataSet::Bookmark b : rows) {
        // A bookmark that can no longer be reached is passed over; the other rows are still set.
        if (!dataSet.gotoBookmark(b))
            continue;
        dataSet.edit();
        dataSet.setValue(field, On ? 1 : 0);
        dataSet.post();
    }
}

void CopyRowsByFieldName(const DataSet &Source, DataSet &Target)
{
    // Writing needs an open edit or insert on the target; without one the call does nothing.
    // Posting the row afterwards is left to the caller.
    if (Target.state() != DataSet::State::Edit && Target.state() != DataSet::State::Insert)
        return;
    if (!Source.isActive())
        return;
    std::vector<std::pair<int, int>> pairs; // source field, target field
    for (int i = 0; i < Source.fieldCount(); ++i) {
        const int t = Target.fieldIndex(Source.field(i).name);
        if (t >= 0)
            pairs.emplace_back(i, t);
    }
    for (int row = 0; row < Source.recordCount(); ++row)
        for (const auto &[s, t] : pairs)
            Target.setValue(t, Source.valueAt(row, s));
}

int MaxFieldInDataSet(const DataSet &dataSet, const QString &FieldName)
{
    const int f = dataSet.fieldIndex(dataSet.field(FieldName).name);
    // Starting at 0 gives 0 for an empty data set or negative values alone. Texts that are not
    // numbers are passed over: "abc", -4 and 7.5 give 8.
    qint64 best = 0;
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        const QVariant v = dataSet.valueAt(row, f);
        if (v.isNull())
            continue;
        bool ok = false;
        const double d =
            v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        // The value is limited to the int range before rounding, so the cast at the end cannot
        // overflow.
        if (ok)
            best = qMax(best, qRound64(qBound(-2147483648.0, d, 2147483647.0)));
    }
    return int(best);
}

bool HasDuplicateValue(const DataSet &dataSet, const QString &FieldName, const QString &Value)
{
    const int f = dataSet.fieldIndex(dataSet.field(FieldName).name);
    int matches = 0;
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        // The count rises only on a match, and the second match ends the search; a single row
        // holding the value is not a duplicate.
        if (DataSet::valueText(dataSet.valueAt(row, f)).compare(Value, Qt::CaseInsensitive) == 0 &&
            ++matches > 1)
            return true;
    }
    return false;
}

QString ExtractTableName(const QString &Sql)
{
    const QString s = Sql.toLower();
    int at = -1;
    // Looks at the characters on both sides: in "select fromdate from JBUser" the first hit is
    // followed by "d" and is passed over, and the second one counts.
    for (int from = 0; (at = s.indexOf(QLatin1String("from"), from)) >= 0; from = at + 1) {
        const bool startsWord = at == 0 || !isWordChar(s.at(at - 1));
        const bool endsWord = at + 4 >= s.size() || !isWordChar(s.at(at + 4));
        if (startsWord && endsWord)
            break;
    }
    if (at < 0)
        return {};
    QString rest = s.mid(at + 4);
    // For " jbuser where x" the first cut removes the leading blank and the second stops before
    // "where", leaving "jbuser".
    const int blank = firstBlank(rest);
    rest = blank < 0 ? QString() : rest.mid(blank + 1);
    rest = rest.trimmed();
    const int end = firstBlank(rest);
    return (end < 0 ? rest : rest.left(end)).trimmed();
}

bool IsNumberText(const QString &Text)
{
    const int dot = Text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return isPlainInteger(Text);
    if (Text.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return false;
    // Each side must be an integer by itself, so "12.50" passes while ".5" and "5." fail on their
    // empty side.
    return isPlainInteger(Text.left(dot).trimmed()) && isPlainInteger(Text.mid(dot + 1).trimmed());
}

bool IsDateText(const QString &Text)
{
    // The pattern checks only the shape, with one or two digits for month and day; QDate then
    // refuses days that do not exist, such as February 30.
    static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const QRegularExpressionMatch m = re.match(Text.trimmed());
    return m.hasMatch() &&
           QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}
