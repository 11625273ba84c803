/*
 * Gives a report one way to read rows and fields, whether they come from a live data set, a table
 * in memory or another source in sorted order. Reads go through value(row, field), and an index
 * outside the table gives a null QVariant instead of an error. Sorting never moves data: a list of
 * row numbers is worked out once and each read goes through it. ReportData keeps sources by
 * case-folded name; sortSource wraps the entry already there, so a source must be added before it
 * is sorted, and adding it again drops the sorting.
 */
#include "platform/report/ReportDataSource.h"

#include "platform/db/DataSet.h"
#include "platform/report/ReportExpression.h"

#include <QDateTime>

#include <algorithm>

// ---------------------------------------------------------------- ReportDataSource

QMetaType ReportDataSource::fieldType(int) const
{
    return QMetaType();
}

int ReportDataSource::fieldIndex(const QString &name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ReportDataSource::fieldNames() const
{
    QStringList names;
    const int n = fieldCount();
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names << fieldName(i);
    return names;
}

// ---------------------------------------------------------------- DataSetReportSource

DataSetReportSource::DataSetReportSource(const DataSet &dataSet) : m_ds(&dataSet) {}

int DataSetReportSource::rowCount() const
{
    // A closed data set counts as having no rows, though its fields can still be asked for.
    // value() checks its row against this count, so it reads as null while the data set is closed.
    return m_ds && m_ds->isActive() ? m_ds->recordCount() : 0;
}

int DataSetReportSource::fieldCount() const
{
    return m_ds ? m_ds->fieldCount() : 0;
}

QString DataSetReportSource::fieldName(int field) const
{
    return m_ds && field >= 0 && field < m_ds->fieldCount() ? m_ds->field(field).name : QString();
}

QString DataSetReportSource::fieldLabel(int field) const
{
    return m_ds && field >= 0 && field < m_ds->fieldCount() ? m_ds->field(field).displayLabel() : QString();
}

QMetaType DataSetReportSource::fieldType(int field) const
{
    return m_ds && field >= 0 && field < m_ds->fieldCount() ? m_ds->field(field).type : QMetaType();
}

QVariant DataSetReportSource::value(int row, int field) const
{
    if (!m_ds || row < 0 || row >= rowCount() || field < 0 || field >= m_ds->fieldCount())
        return QVariant();
    return m_ds->valueAt(row, field);
}

int DataSetReportSource::fieldIndex(const QString &name) const
{
    return m_ds ? m_ds->fieldIndex(name) : -1;
}

// ---------------------------------------------------------------- TableReportSource

TableReportSource::TableReportSource(const QStringList &fields, const QList<QVariantList> &rows)
{
    // The fields must be set first: addRow cuts each row to the number of fields, so rows added
    // before them would lose all their values.
    setFields(fields);
    for (const QVariantList &r : rows)
        addRow(r);
}

void TableReportSource::setFields(const QStringList &fields)
{
    m_fields = fields;
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i].toCaseFolded(), i);
    // Rows already held keep their values by position, not by field name; new columns read as null
    // and surplus values are dropped.
    for (QVariantList &r : m_rows)
        r.resize(fields.size());
}

void TableReportSource::addRow(const QVariantList &values)
{
    QVariantList row = values;
    row.resize(m_fields.size());
    m_rows.append(row);
}

QVariant TableReportSource::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_rows[row][field];
}

int TableReportSource::fieldIndex(const QString &name) const
{
    return m_index.value(name.toCaseFolded(), -1);
}

// ---------------------------------------------------------------- SortedReportSource

namespace
{

// -1, 0, 1; null before everything; numbers, dates and texts (ignoring case).
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull();
    const bool bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    auto numeric = [](int t) {
        return t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong ||
               t == QMetaType::ULongLong || t == QMetaType::Double || t == QMetaType::Float ||
               t == QMetaType::Long || t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::Bool;
    };
    if (numeric(ta) && numeric(tb)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) &&
        (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        // A plain date counts as the start of its day, so 1 May sorts before 1 May 08:00.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Anything else, including a number against a text, compares as text: 10 comes before "9" here
    // because '1' sorts before '9'. Only the sign of the result matters to the caller.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace

SortedReportSource::SortedReportSource(std::shared_ptr<const ReportDataSource> source, const QString &order)
    : m_source(std::move(source))
{
    if (!m_source)
        throw ReportError(QStringLiteral("No data source to sort."));
    struct Key {
        int field;
        bool descending;
    };
    std::vector<Key> keys;
    for (const QString &part : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Extra blanks are folded, so "Amount   DESC" gives two words. A field name holding a
        // blank cannot be written: "Unit Price" fails because its second word is neither asc nor
        // desc.
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words.size() > 2)
            throw ReportError(QStringLiteral("The print order \"%1\" is not a list of fields.").arg(order));
        bool descending = false;
        if (words.size() == 2) {
            if (words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                descending = true;
            else if (words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0)
                throw ReportError(QStringLiteral("The print order \"%1\" is not a list of fields.").arg(order));
        }
        // Names are resolved to indexes once, so the comparisons below need no lookup and an
        // unknown field fails before any sorting.
        const int f = m_source->fieldIndex(words[0]);
        if (f < 0)
            throw ReportError(QStringLiteral("The print order names the unknown field \"%1\".").arg(words[0]));
        keys.push_back({f, descending});
    }
    m_order.resize(m_source->rowCount());
    for (int i = 0; i < int(m_order.size()); ++i)
        m_order[i] = i;
    // The first key that differs decides. A stable sort leaves equal rows in the source's order,
    // also under DESC, where only the test is turned round: amounts 5, 9, 5 with "Amount DESC"
    // give the row order 1, 0, 2. Under DESC nulls come last.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
        for (const Key &k : keys) {
            const int c = compareValues(m_source->value(x, k.field), m_source->value(y, k.field));
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

QVariant SortedReportSource::value(int row, int field) const
{
    if (row < 0 || row >= int(m_order.size()))
        return QVariant();
    return m_source->value(m_order[row], field);
}

// ---------------------------------------------------------------- ReportData

void ReportData::add(const QString &name, std::shared_ptr<const ReportDataSource> source)
{
    const QString key = name.toCaseFolded();
    // A replaced source keeps its place in the list and its first spelling: after adding "Lines"
    // and then "LINES", names() still holds only "Lines".
    if (!m_sources.contains(key))
        m_names.append(name);
    m_sources.insert(key, std::move(source));
}

void ReportData::addDataSet(const QString &name, const DataSet &dataSet)
{
    add(name, std::make_shared<DataSetReportSource>(dataSet));
}

void ReportData::addTable(const QString &name, const QStringList &fields, const QList<QVariantList> &rows)
{
    add(name, std::make_shared<TableReportSource>(fields, rows));
}

void ReportData::sortSource(const QString &name, const QString &order)
{
    if (order.trimmed().isEmpty())
        return;
    auto src = source(name);
    if (!src)
        throw ReportError(QStringLiteral("There is no data source \"%1\".").arg(name));
    // The new source is built before the entry is replaced, so a bad order throws and leaves the
    // old one in place. Sorting twice wraps twice: the earlier order then decides among rows that
    // are equal under the later one.
    m_sources.insert(name.toCaseFolded(), std::make_shared<SortedReportSource>(src, order));
}

std::shared_ptr<const ReportDataSource> ReportData::source(const QString &name) const
{
    return m_sources.value(name.toCaseFolded());
}

QString ReportData::canonicalName(const QString &name) const
{
    for (const QString &n : m_names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}
