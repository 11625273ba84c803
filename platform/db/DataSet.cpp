/*
 * Keeps the result of a query in memory as an editable list of rows with one current row. m_rows
 * owns the rows, m_view points at those that pass the filter, and m_recNo is an index into m_view,
 * not into m_rows. Opening enters Browse; edit, append or insert opens one row for setValue, and
 * post or cancel ends that, as navigation also does by itself. Each row's status records what
 * applyUpdates later has to write. Signals keep views in step, while hooks and field handlers let
 * callers react or refuse by throwing.
 */
#include "platform/db/DataSet.h"
#include "platform/db/ValueTypes.h"

#include "platform/db/DbError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/PgHandle.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <libpq-fe.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

// Each row is allocated on its own and owned through a unique_ptr, so m_view and m_scrollRow can
// hold plain pointers that stay valid when m_rows grows or is reordered. The values stand in the
// order of m_fields.
struct DataSet::Row {
    std::vector<QVariant> values;
    std::vector<QVariant> original; // values when loaded or last applied; set once Modified
    // Taken from a running counter and used as the bookmark. 0 means "no row" there.
    quint64 id = 0;
    RowStatus status = RowStatus::Unchanged;
};

namespace
{

// Limit on change handlers that set off one another: 64 may be nested, and the next one throws
// instead of exhausting the stack.
constexpr int MaxHandlerDepth = 64;

bool isTextType(int id)
{
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// Two stored values are the same when both are NULL or they compare equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull();
    const bool bn = b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

// Sort order of two values: NULL first, texts without regard to case.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull();
    const bool bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (ta == QMetaType::QString && tb == QMetaType::QString) {
        const QString sa = a.toString();
        const QString sb = b.toString();
        const int c = sa.compare(sb, Qt::CaseInsensitive);
        // Texts that differ only in case are ordered by a second, exact comparison, so "A" comes
        // before "a" and only identical texts tie.
        return c != 0 ? c : sa.compare(sb);
    }
    if (isNumericMetaType(ta) && isNumericMetaType(tb)) {
        const double da = a.toDouble();
        const double db = b.toDouble();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    // Two types that QVariant cannot order against each other fit none of the three answers and
    // are compared by their text instead.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

QDateTime parseDateTimeText(const QString &text)
{
    // Each format has to fit the whole text. "2024-03-05 14:30" fails the first two and matches
    // the third; a date alone matches the last and becomes midnight of that day. An invalid
    // QDateTime means that none fitted.
    static const char *formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                    "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};
    const QString s = text.trimmed();
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- errors

DataSetError::DataSetError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

static QString fieldNotFoundText(const QString &fieldName, const QString &dataSetName)
{
    const QString text = QStringLiteral("Field '%1' not found.").arg(fieldName);
    return dataSetName.isEmpty() ? text : dataSetName + QStringLiteral(": ") + text;
}

// The base is std::out_of_range and not DataSetError, so a handler for DataSetError does not catch
// an unknown field name.
FieldNotFoundError::FieldNotFoundError(const QString &fieldName, const QString &dataSetName)
    : std::out_of_range(fieldNotFoundText(fieldName, dataSetName).toStdString()), m_fieldName(fieldName),
      m_message(fieldNotFoundText(fieldName, dataSetName))
{
}

// ---------------------------------------------------------------- DataRow

QVariant DataRow::value(int field) const
{
    // An index outside the row gives a null value, whereas the overload by name throws for an
    // unknown field.
    if (field < 0 || field >= int(m_values->size()))
        return {};
    return (*m_values)[field];
}

QVariant DataRow::value(const QString &field) const
{
    return (*m_values)[m_ds->checkedField(field)];
}

// ---------------------------------------------------------------- table catalog

// ---------------------------------------------------------------- DataSet basics

// The fields of a query result, in column order.
static std::vector<DataField> fieldsOf(const QSqlRecord &rec)
{
    std::vector<DataField> fields;
    fields.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        DataField d;
        d.name = f.name();
        d.type = f.metaType();
        // Qt reports -1 for a length or precision it does not know; both are stored as 0.
        d.size = qMax(0, f.length());
        d.precision = qMax(0, f.precision());
        fields.push_back(d);
    }
    return fields;
}

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

QString DataSet::prefix() const
{
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void DataSet::checkActive() const
{
    if (m_state == State::Inactive)
        throw DataSetError(prefix() + QStringLiteral("Cannot perform this operation on a closed data set."));
}

void DataSet::checkEditing() const
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(prefix() + QStringLiteral("Data set not in edit or insert mode."));
}

// The throwing form of fieldIndex. Callers use the result as an index into m_fields and into a
// row's values without testing it again.
int DataSet::checkedField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw FieldNotFoundError(name, objectName());
    return i;
}

// Has to run whenever m_fields is replaced, or names lead to old positions. If a query returns two
// columns of the same name, both stay in m_fields but the later one wins the lookup by name.
void DataSet::rebuildFieldIndex()
{
    m_fieldIndex.clear();
    m_fieldIndex.reserve(int(m_fields.size()));
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldIndex.insert(folded(m_fields[i].name), i);
}

// ---------------------------------------------------------------- fields

void DataSet::addField(const DataField &field)
{
    // Every row holds one value per field, so a field added while rows exist would leave them one
    // value short.
    if (isActive())
        throw DataSetError(prefix() +
                           QStringLiteral("Fields can be defined only while the data set is closed."));
    if (field.name.trimmed().isEmpty())
        throw DataSetError(prefix() + QStringLiteral("A field needs a name."));
    if (hasField(field.name))
        throw DataSetError(prefix() + QStringLiteral("Duplicate field name '%1'.").arg(field.name));
    m_fields.push_back(field);
    m_fieldIndex.insert(folded(field.name), int(m_fields.size()) - 1);
}

void DataSet::addField(const QString &name, QMetaType type, int size)
{
    DataField f;
    f.name = name;
    f.type = type;
    f.size = size;
    addField(f);
}

void DataSet::clearFields()
{
    if (isActive())
        throw DataSetError(prefix() +
                           QStringLiteral("Fields can be defined only while the data set is closed."));
    m_fields.clear();
    m_fieldIndex.clear();
}

int DataSet::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(folded(name), -1);
}

const DataField &DataSet::field(const QString &name) const
{
    return m_fields[checkedField(name)];
}

const DataField &DataSet::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw DataSetError(prefix() + QStringLiteral("Field index %1 out of range.").arg(index));
    return m_fields[index];
}

void DataSet::setFieldLabel(const QString &name, const QString &label)
{
    const int i = checkedField(name);
    m_fields[i].label = label;
    if (notifying())
        emit fieldChanged(i);
}

void DataSet::setFieldVisible(const QString &name, bool visible)
{
    const int i = checkedField(name);
    // Hiding or showing a field is announced as a full reset, so an unchanged setting returns
    // early to spare views the reload.
    if (m_fields[i].visible == visible)
        return;
    beginReset();
    m_fields[i].visible = visible;
    endReset();
}

void DataSet::setFieldReadOnly(const QString &name, bool readOnly)
{
    const int i = checkedField(name);
    m_fields[i].readOnly = readOnly;
    if (notifying())
        emit fieldChanged(i);
}

void DataSet::setFieldRequired(const QString &name, bool required)
{
    const int i = checkedField(name);
    m_fields[i].required = required;
    if (notifying())
        emit fieldChanged(i);
}

// ---------------------------------------------------------------- notifications

void DataSet::beginReset()
{
    // Opens the bracket around a change that is too broad to report row by row. endReset has to
    // follow on every path, including the one where an exception passes through.
    if (notifying())
        emit aboutToReset();
}

void DataSet::endReset()
{
    // A reset says nothing about the current row, so its position is sent again right after it.
    if (notifying()) {
        emit reset();
        emit currentChanged(m_recNo);
    }
}

// Emits only on a real change of state. Unlike the row and field signals, this one does not ask
// notifying(), so listeners hear of state changes while the controls are frozen too.
void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void DataSet::runHooks(Event event)
{
    if (m_suspendedHooks.value(int(event)) > 0)
        return;
    // The hooks are copied before the first one runs, because a hook may add or remove hooks and
    // would otherwise change the list being walked. Such changes count from the next event on. An
    // exception from a hook skips the remaining ones and reaches the caller, which is how a Before
    // hook refuses an operation.
    std::vector<Hook> hooks;
    for (const HookEntry &h : m_hooks)
        if (h.event == event)
            hooks.push_back(h.hook);
    for (const Hook &h : hooks)
        h(*this);
}

int DataSet::addHook(Event event, Hook hook)
{
    // The number comes from a counter and is not given out twice, so removing an id that is
    // already gone does nothing. Hooks of one event run in the order they were added.
    const int id = ++m_nextHookId;
    m_hooks.push_back({id, event, std::move(hook)});
    return id;
}

void DataSet::removeHook(int id)
{
    m_hooks.erase(
        std::remove_if(m_hooks.begin(), m_hooks.end(), [id](const HookEntry &h) { return h.id == id; }),
        m_hooks.end());
}

// Moves the current row and tells views; AfterScroll runs when the current
// row is another row than at the last AfterScroll.
void DataSet::setCurrent(int recNo, bool bof, bool eof)
{
    const int old = m_recNo;
    m_recNo = recNo;
    m_bof = bof;
    m_eof = eof;
    Row *row = currentRow();
    // The row is compared as well as the number. When row 3 of ten is deleted, its successor moves
    // up to 3: the number is unchanged, yet another record is current, so both the signal and
    // AfterScroll are due.
    if (notifying() && (old != recNo || row != m_scrollRow))
        emit currentChanged(recNo);
    if (row != m_scrollRow) {
        // Recorded before the hooks run, so a hook that moves the current row itself is compared
        // with this row and not with the one before.
        m_scrollRow = row;
        runHooks(Event::AfterScroll);
    }
}

DataSet::Row *DataSet::currentRow() const
{
    // Null when the view is empty or no row is current. In Edit and Insert state there is a
    // current row, and setValue and post rely on that.
    return m_recNo >= 0 && m_recNo < int(m_view.size()) ? m_view[m_recNo] : nullptr;
}

// ---------------------------------------------------------------- opening

void DataSet::open(const QSqlDatabase &db, const QString &sql, const SqlParams &params)
{
    // The statement runs before anything here changes. If it fails, the exception leaves the rows
    // and the paging of the earlier query in place.
    QSqlQuery q = sqlExec(db, sql, params, true);
    m_paged = {};
    loadRows(q, db);
}

void DataSet::loadFrom(QSqlQuery &query)
{
    if (!query.isActive())
        throw DataSetError(prefix() + QStringLiteral("The query to load from has not been run."));
    m_paged = {};
    loadRows(query, QSqlDatabase());
}

// ---------------------------------------------------------------- pages

QString DataSet::pagedOrder() const
{
    if (!m_paged.serverOrder || m_sort.isEmpty())
        return m_paged.order;
    QStringList terms;
    // The placement of nulls repeats compareValues, where NULL is the lowest value: first when
    // ascending, last when descending. The query's own order is added behind the keys as the
    // tie-break. Sorting by Name descending over the order GoodsNo asks for Name desc nulls last,
    // then GoodsNo.
    for (const SortKey &k : m_sort)
        terms << sqlName(k.field) + (k.descending ? QStringLiteral(" desc nulls last") : QStringLiteral(" nulls first"));
    if (!m_paged.order.isEmpty())
        terms << m_paged.order;
    return terms.join(QStringLiteral(", "));
}

QSqlQuery DataSet::runPage(int offset, int limit) const
{
    // Only the connection's name is kept between pages, so it is looked up for each one. The false
    // stops Qt from opening a closed connection as a side effect.
    const QSqlDatabase db = QSqlDatabase::database(m_paged.connection, false);
    QString sql = m_paged.sql;
    const QString order = pagedOrder();
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order;
    // Numbers of the program, not values typed by anyone.
    if (limit > 0)
        sql += QStringLiteral(" limit ") + QString::number(limit);
    if (offset > 0)
        sql += QStringLiteral(" offset ") + QString::number(offset);
    return sqlExec(db, sql, m_paged.params, true);
}

void DataSet::openPaged(const QSqlDatabase &db, const QString &sql, const SqlParams &params, const QString &order,
                        int pageSize)
{
    PagedSource source;
    source.connection = db.connectionName();
    source.sql = sql;
    source.params = params;
    source.order = order;
    // At least one row per page; with 0, runPage and appendPage would take later limits
    // differently.
    source.pageSize = qMax(1, pageSize);
    // A sort kept from before is asked of the server (its fields are those of
    // the same data source; unknown ones are left out).
    QList<SortKey> kept;
    for (const SortKey &k : std::as_const(m_sort))
        if (hasField(k.field) && isSqlName(k.field))
            kept.append(k);
    source.serverOrder = !kept.isEmpty();
    // runPage reads m_paged and m_sort, so both are set before the query is known to work. The old
    // pair is put back on any exception, so that the rows still held match their source again.
    const PagedSource old = m_paged;
    const QList<SortKey> oldSort = m_sort;
    m_paged = source;
    m_sort = kept;
    try {
        // One row more than the page tells whether rows are missing.
        QSqlQuery q = runPage(0, source.pageSize + 1);
        std::vector<DataField> fields = fieldsOf(q.record());
        const int n = int(fields.size());
        std::vector<std::unique_ptr<Row>> rows;
        int read = 0;
        while (q.next()) {
            // With a page size of 50 the query asks for 51 rows. If the 51st arrives, read is 51,
            // the loop ends without storing it and m_paged.more becomes true. With exactly 50 rows
            // read stays 50 and more is false.
            if (++read > source.pageSize)
                break;
            auto row = std::make_unique<Row>();
            row->values.reserve(n);
            for (int i = 0; i < n; ++i)
                row->values.push_back(q.value(i));
            row->id = ++m_nextId;
            rows.push_back(std::move(row));
        }
        // next() returns false at the end of the rows and also on an error, so the error has to be
        // asked for separately, before the present rows are replaced.
        if (q.lastError().isValid())
            throw DbError::from(q.lastError(), db);
        m_paged.more = read > source.pageSize;
        // Releases the result before replaceRows runs hooks, which may use the same connection.
        q.finish();
        replaceRows(std::move(rows), std::move(fields));
    } catch (...) {
        m_paged = old;
        m_sort = oldSort;
        throw;
    }
}

void DataSet::appendPage(QSqlQuery &query, int limit)
{
    const int n = int(m_fields.size());
    std::vector<std::unique_ptr<Row>> rows;
    int read = 0;
    bool more = false;
    while (query.next()) {
        // A limit of 0 takes all rows and leaves more false, as fetchAll needs. Otherwise the row
        // beyond the limit is only a sign that more exist; the next page reads it again.
        if (limit > 0 && ++read > limit) {
            more = true;
            break;
        }
        auto row = std::make_unique<Row>();
        row->values.reserve(n);
        // Every row needs a value for each field, so a column the page does not bring is filled
        // with a null and surplus columns are ignored.
        for (int i = 0; i < n; ++i)
            row->values.push_back(i < query.record().count() ? query.value(i) : QVariant());
        row->id = ++m_nextId;
        rows.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        throw DbError::from(query.lastError(), QSqlDatabase::database(m_paged.connection, false));
    query.finish();
    m_paged.more = more;

    // Rows the filter hides are still stored in m_rows, because the server's offset counts them
    // too. Only the ones that pass are shown and announced.
    std::vector<Row *> shown;
    for (const auto &r : rows)
        if (passesFilter(*r))
            shown.push_back(r.get());
    for (auto &r : rows)
        m_rows.push_back(std::move(r));
    if (shown.empty())
        return;
    const int first = int(m_view.size());
    // With 50 rows in view and 20 new ones that pass, the signal covers 50 to 69.
    const int last = first + int(shown.size()) - 1;
    if (notifying())
        emit rowsAboutToBeAppended(first, last);
    // Added at the end without sorting. While pages are outstanding a sort is done by the server,
    // so the new rows already continue the order of those shown.
    m_view.insert(m_view.end(), shown.begin(), shown.end());
    if (m_recNo < 0) {
        m_recNo = 0;
        m_bof = true;
    }
    m_eof = false;
    if (notifying())
        emit rowsAppended(first, last);
}

namespace
{
// A word of an SQL text outside quotes, comments and parentheses.
struct TopWord {
    int pos = 0;
    int len = 0;
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The top-level words of `sql` in text order. Skips string literals ('…',
// E'…' with its backslash escapes, dollar-quoted), quoted names, line and
// (nested) block comments and everything within parentheses. False when the
// text ends inside one of them or its parentheses do not balance.
bool topLevelWords(const QString &sql, std::vector<TopWord> &words)
{
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    // Each branch moves i forward by at least one character, so the loop ends for any text.
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // The prefix E counts only when it is a word of its own. In date'2024-01-01' the e ends a
        // longer word, so a backslash in that literal would be an ordinary character.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An E'…' string takes backslash escapes; a doubled quote is one quote.
            const bool escapes = c == QLatin1Char('\'') && i > 0
                                 && (sql.at(i - 1) == QLatin1Char('e') || sql.at(i - 1) == QLatin1Char('E'))
                                 && (i == 1 || !isWordChar(sql.at(i - 2)));
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    return false;
                if (escapes && sql.at(j) == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == c) {
                    // In 'it''s' the quote after "it" is followed by another one, so both are
                    // skipped and the literal ends at the last quote.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // A line comment may run to the end of the text, so this is not a failure as an open
            // quote or block comment is.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            int nested = 0;
            for (;;) {
                if (i + 1 >= n)
                    return false;
                if (sql.at(i) == QLatin1Char('/') && sql.at(i + 1) == QLatin1Char('*')) {
                    ++nested;
                    i += 2;
                } else if (sql.at(i) == QLatin1Char('*') && sql.at(i + 1) == QLatin1Char('/')) {
                    i += 2;
                    if (--nested == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('$') && (i == 0 || !isWordChar(sql.at(i - 1))) && !next.isDigit()) {
            // $tag$…$tag$ (a $ followed by a digit is a positional parameter).
            int j = i + 1;
            while (j < n && isWordChar(sql.at(j)) && sql.at(j) != QLatin1Char('$'))
                ++j;
            // No second $ closes the tag, so this is no dollar quote, and scanning goes on behind
            // the characters just read.
            if (j >= n || sql.at(j) != QLatin1Char('$')) {
                i = j;
                continue;
            }
            // The tag includes both of its dollar signs, so $q$ is closed by the next $q$ and a
            // bare $$ by the next $$. Quotes and parentheses in between are not looked at.
            const QString tag = sql.mid(i, j - i + 1);
            const int end = int(sql.indexOf(tag, j + 1));
            if (end < 0)
                return false;
            i = end + int(tag.size());
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return false;
            ++i;
        } else if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            // Words within parentheses are passed over without being recorded. In "select
            // row_number() over (order by a) from t order by b" only the second order is found.
            if (depth == 0)
                words.push_back({i, j - i});
            i = j;
        } else if (c.isDigit()) {
            // Takes trailing letters along with the digits, so the e of 1e5 is not read as a word.
            while (i < n && (isWordChar(sql.at(i)) || sql.at(i) == QLatin1Char('.')))
                ++i;
        } else {
            ++i;
        }
    }
    return depth == 0;
}

bool wordIs(const QString &sql, const TopWord &w, const char *word)
{
    return QStringView(sql).mid(w.pos, w.len).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Index in `words` of the last top-level "order" followed by "by", or -1.
int lastOrderBy(const QString &sql, const std::vector<TopWord> &words)
{
    // Starts at the last word that has a successor. The conversion to int matters: with fewer than
    // two words the start is negative and the loop does not run, where an unsigned size would wrap
    // around.
    for (int k = int(words.size()) - 2; k >= 0; --k)
        if (wordIs(sql, words[k], "order") && wordIs(sql, words[k + 1], "by"))
            return k;
    return -1;
}
} // namespace

QString DataSet::takeOrderBy(QString &sql)
{
    std::vector<TopWord> words;
    // If the text cannot be divided up reliably, it is left untouched and the result is empty,
    // just as when there is no order.
    if (!topLevelWords(sql, words))
        return {};
    const int k = lastOrderBy(sql, words);
    if (k < 0)
        return {};
    const TopWord &by = words[size_t(k) + 1];
    // From "select * from t order by a, b;" this returns "a, b" and leaves "select * from t " in
    // sql. The order is copied out before sql is cut, since the word positions refer to the uncut
    // text.
    QString order = sql.mid(by.pos + by.len).trimmed();
    while (order.endsWith(QLatin1Char(';')))
        order = order.chopped(1).trimmed();
    sql.truncate(words[size_t(k)].pos);
    return order;
}

QString DataSet::withoutTrailingOrderBy(const QString &sql)
{
    std::vector<TopWord> words;
    // Whenever the order cannot be found with certainty, the whole statement is returned, since
    // keeping an order is harmless to the result.
    if (!topLevelWords(sql, words))
        return sql;
    const int k = lastOrderBy(sql, words);
    if (k < 0)
        return sql;
    // The order chooses the rows when a limit, an offset, a fetch or a lock
    // follows it, or when "distinct on" keeps the first row of each group.
    for (size_t w = size_t(k) + 2; w < words.size(); ++w)
        for (const char *clause : {"limit", "offset", "fetch", "for"})
            if (wordIs(sql, words[w], clause))
                return sql;
    // Only the words before the order are searched for "distinct on".
    for (size_t w = 0; w + 1 < size_t(k); ++w)
        if (wordIs(sql, words[w], "distinct") && wordIs(sql, words[w + 1], "on"))
            return sql;
    // The text before the order, blanks and all: a line comment just before
    // it keeps its line end.
    return sql.left(words[size_t(k)].pos);
}

int DataSet::fetchMore()
{
    if (!m_paged.more || !isActive())
        return 0;
    // The offset is the number of rows held, hidden ones included. The result counts rows fetched
    // and not rows shown, so it can be above 0 although the filter lets none of them into the
    // view.
    const int before = int(m_rows.size());
    QSqlQuery q = runPage(before, m_paged.pageSize + 1);
    appendPage(q, m_paged.pageSize);
    return int(m_rows.size()) - before;
}

void DataSet::fetchAll()
{
    if (!m_paged.more || !isActive())
        return;
    // A limit of 0 leaves the limit clause out and so asks for the whole remainder in one query.
    QSqlQuery q = runPage(int(m_rows.size()), 0);
    appendPage(q, 0);
}

void DataSet::loadRows(QSqlQuery &query, const QSqlDatabase &db)
{
    std::vector<DataField> fields = fieldsOf(query.record());
    const int n = int(fields.size());
    std::vector<std::unique_ptr<Row>> rows;
    // Drivers that cannot tell the number of rows report -1, so room is reserved only for a
    // positive size.
    if (query.isSelect() && query.size() > 0)
        rows.reserve(query.size());
    // A scrollable query positioned on a row starts there; otherwise at the start.
    bool more = query.isValid() ? true : query.next();
    while (more) {
        auto row = std::make_unique<Row>();
        row->values.reserve(n);
        for (int i = 0; i < n; ++i)
            row->values.push_back(query.value(i));
        row->id = ++m_nextId;
        rows.push_back(std::move(row));
        more = query.next();
    }
    // Thrown before replaceRows, so a read that breaks off halfway leaves the rows held so far as
    // they were.
    if (query.lastError().isValid())
        throw DbError::from(query.lastError(), db);
    replaceRows(std::move(rows), std::move(fields));
}

void DataSet::createDataSet()
{
    m_paged = {};
    // Opens an empty data set with the fields defined through addField. The fields are passed as a
    // copy, because replaceRows assigns its argument back to m_fields.
    replaceRows({}, m_fields);
}

void DataSet::replaceRows(std::vector<std::unique_ptr<Row>> rows, std::vector<DataField> fields)
{
    beginReset();
    m_fields = std::move(fields);
    rebuildFieldIndex();
    // Destroys the old rows. m_view and m_scrollRow still point at them until they are cleared
    // below, so nothing that reads the view may come in between.
    m_rows = std::move(rows);
    m_deleted.clear();
    m_editBackup.clear();
    m_modified = false;
    m_view.clear();
    m_recNo = -1;
    m_scrollRow = nullptr;
    m_state = State::Browse; // stateChanged is emitted below, once the rows are in place

    // A filter or sort set before kept across reopening; one that no longer
    // fits the fields is dropped.
    if (!m_filterText.isEmpty()) {
        // Only a filter given as text is compiled anew, because the fields may have changed. A
        // predicate set through setFilter has no text and stays as it is.
        try {
            m_filter = compileFilterExpression(m_filterText, *this);
        } catch (const DataSetError &) {
            m_filter = {};
            m_filterText.clear();
        }
    }
    QList<SortKey> keptSort;
    for (const SortKey &k : std::as_const(m_sort))
        if (hasField(k.field))
            keptSort.append(k);
    m_sort = keptSort;
    // Here a filter that throws while testing rows is dropped and the rows are shown unfiltered,
    // so opening still succeeds. refresh does the same but passes the exception on.
    try {
        rebuildView();
    } catch (...) {
        m_filter = {};
        m_filterText.clear();
        rebuildView();
    }
    m_recNo = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    m_scrollRow = currentRow();
    endReset();
    emit stateChanged(m_state);
    // Hooks come last, when rows, state and current row agree. AfterScroll is run here directly,
    // so it follows each opening, even one that brings no rows.
    runHooks(Event::AfterOpen);
    runHooks(Event::AfterScroll);
}

void DataSet::close()
{
    m_paged = {};
    if (!isActive())
        return;
    // An edit in progress is dropped without being posted, and unwritten changes go with the rows.
    // The fields, filter and sort stay, so that a later opening can apply them again.
    beginReset();
    m_rows.clear();
    m_view.clear();
    m_deleted.clear();
    m_editBackup.clear();
    m_modified = false;
    m_recNo = -1;
    m_bof = m_eof = true;
    m_scrollRow = nullptr;
    m_state = State::Inactive;
    endReset();
    emit stateChanged(m_state);
}

// ---------------------------------------------------------------- view: filter and sort

bool DataSet::passesFilter(const Row &row) const
{
    // No filter means that every row passes. The DataRow only points at the row's values, so a
    // predicate must not keep it beyond the call.
    return !m_filter || m_filter(DataRow(this, &row.values));
}

void DataSet::rebuildView()
{
    // Built aside and swapped in at the end, so a predicate that throws leaves the old view whole.
    std::vector<Row *> view;
    view.reserve(m_rows.size());
    for (const auto &r : m_rows)
        if (passesFilter(*r))
            view.push_back(r.get());
    m_view.swap(view);
    sortView();
}

void DataSet::sortView()
{
    // Rows a paged query brought in the sort's order stay as they came.
    if (m_sort.isEmpty() || m_paged.serverOrder)
        return;
    struct Key {
        int field;
        bool desc;
    };
    // Names are resolved to positions once, before the sort, and not in each comparison.
    std::vector<Key> keys;
    for (const SortKey &k : std::as_const(m_sort))
        keys.push_back({checkedField(k.field), k.descending});
    // Rows that tie on every key keep the order they have in m_rows. A descending key turns the
    // test round: c > 0 puts the larger value first.
    std::stable_sort(m_view.begin(), m_view.end(), [&keys](const Row *a, const Row *b) {
        for (const Key &k : keys) {
            const int c = compareValues(a->values[k.field], b->values[k.field]);
            if (c != 0)
                return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
}

void DataSet::setFilter(RowPredicate predicate)
{
    // Ends an edit in progress first, because the new filter may take its row out of the view.
    if (isActive())
        checkBrowseMode();
    m_filter = std::move(predicate);
    // An old text left here would be compiled at the next opening and replace this predicate.
    m_filterText.clear();
    if (isActive())
        refresh();
}

void DataSet::setFilterText(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        clearFilter();
        return;
    }
    if (!isActive() && m_fields.empty()) {
        // Fields come with the query: the text is checked when the data set opens.
        m_filterText = text;
        return;
    }
    // Compiled before anything is changed, so an invalid text throws and the former filter stays
    // in force.
    RowPredicate p = compileFilterExpression(text, *this);
    if (isActive())
        checkBrowseMode();
    m_filter = std::move(p);
    m_filterText = text;
    if (isActive())
        refresh();
}

void DataSet::clearFilter()
{
    if (isActive())
        checkBrowseMode();
    // Without a predicate the view already shows all rows, so a refresh would only reset views for
    // nothing. A text still waiting for the data set to open is dropped as well.
    const bool had = bool(m_filter);
    m_filter = {};
    m_filterText.clear();
    if (had && isActive())
        refresh();
}

void DataSet::sortBy(const QList<SortKey> &keys)
{
    // Every name is checked before the sort is touched, so one unknown field leaves the present
    // order as it was.
    for (const SortKey &k : keys)
        checkedField(k.field);
    if (isActive())
        checkBrowseMode();
    if (isActive() && m_paged.more) {
        // Rows are missing: the server sorts them all and sends the first page.
        PagedSource source = m_paged;
        const QList<SortKey> old = m_sort;
        // openPaged takes its order from m_sort, so the keys have to be in place before the call.
        // The source is a copy because openPaged overwrites m_paged while still using its
        // arguments.
        m_sort = keys;
        try {
            openPaged(QSqlDatabase::database(source.connection, false), source.sql, source.params, source.order,
                      source.pageSize);
        } catch (...) {
            m_sort = old;
            throw;
        }
        return;
    }
    // All rows are here, so they are sorted in memory. With serverOrder still set, sortView would
    // return without sorting.
    m_paged.serverOrder = false;
    m_sort = keys;
    if (isActive())
        refresh();
}

void DataSet::sortBy(const QString &keys)
{
    QList<SortKey> list;
    for (const QString &part : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "Name desc, Code" gives Name descending and Code ascending. Words other than asc or
        // desc, or more than two in one part, raise an error; a text without parts clears the
        // sort.
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey k;
        if (words.size() == 2 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
            k.descending = true;
        else if (words.size() != 1 &&
                 !(words.size() == 2 && words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0))
            throw DataSetError(prefix() + QStringLiteral("Invalid sort \"%1\".").arg(keys));
        k.field = words[0];
        list.append(k);
    }
    sortBy(list);
}

void DataSet::clearSort()
{
    // With pages outstanding this reads the first page again in the query's own order; otherwise
    // the view goes back to the order of m_rows.
    sortBy(QList<SortKey>());
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    // Read only after checkBrowseMode, which may post or cancel and so change the current row.
    Row *cur = currentRow();
    beginReset();
    try {
        rebuildView();
    } catch (...) {
        // A predicate that throws leaves the rows unfiltered.
        m_filter = {};
        m_filterText.clear();
        rebuildView();
        m_recNo = m_view.empty() ? -1 : 0;
        endReset();
        throw;
    }
    // The current row is followed by its pointer to its new position. If the filter now hides it,
    // the first row becomes current, and AfterScroll runs because the record is another one.
    int idx = -1;
    if (cur) {
        const auto it = std::find(m_view.begin(), m_view.end(), cur);
        if (it != m_view.end())
            idx = int(it - m_view.begin());
    }
    if (idx < 0)
        idx = m_view.empty() ? -1 : 0;
    m_recNo = idx;
    m_bof = idx <= 0;
    m_eof = m_view.empty();
    endReset();
    Row *row = currentRow();
    if (row != m_scrollRow) {
        m_scrollRow = row;
        runHooks(Event::AfterScroll);
    }
}

// ---------------------------------------------------------------- navigation

void DataSet::checkBrowseMode()
{
    // Changed rows are posted and untouched ones cancelled, which also removes a new row nobody
    // filled in. post may throw, and then the move or other operation that called this does not
    // take place.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_view.empty() ? -1 : 0, true, m_view.empty());
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    // An empty view gives -1, the number for "no current row".
    setCurrent(int(m_view.size()) - 1, m_view.empty(), true);
}

void DataSet::next()
{
    checkActive();
    checkBrowseMode();
    // Reaching the last row does not set eof; only the attempt to go past it does. A loop that
    // runs until eof and calls next() at its end therefore visits the last row once.
    if (m_recNo + 1 < int(m_view.size()))
        setCurrent(m_recNo + 1, false, false);
    else
        setCurrent(m_recNo, m_view.empty(), true);
}

void DataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_recNo > 0)
        setCurrent(m_recNo - 1, false, false);
    else
        setCurrent(m_recNo, true, m_view.empty());
}

void DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) {
        setCurrent(-1, true, true);
        return;
    }
    // Computed in 64 bits so that a huge distance cannot overflow. From row 3, a move by -10 gives
    // -7, which stops at row 0 with bof set.
    const long long target = (long long)m_recNo + distance;
    if (target < 0)
        setCurrent(0, true, false);
    else if (target >= (long long)m_view.size())
        setCurrent(int(m_view.size()) - 1, false, true);
    else
        setCurrent(int(target), false, false);
}

void DataSet::moveTo(int row)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) {
        setCurrent(-1, true, true);
        return;
    }
    // Clamped to the view: row 99 of ten rows becomes row 9. Both end flags are cleared, even on
    // the first or last row.
    setCurrent(qBound(0, row, int(m_view.size()) - 1), false, false);
}

// ---------------------------------------------------------------- values

QString DataSet::valueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Milliseconds are written only when there are some, so whole seconds keep the shorter
        // form. parseDateTimeText reads both.
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QVariant DataSet::value(int field) const
{
    checkActive();
    // Called only for its range check, which throws for an index outside the fields.
    this->field(field);
    const Row *r = currentRow();
    return r ? r->values[field] : QVariant();
}

QVariant DataSet::value(const QString &field) const
{
    const int i = checkedField(field);
    checkActive();
    const Row *r = currentRow();
    return r ? r->values[i] : QVariant();
}

QVariant DataSet::valueAt(int row, int field) const
{
    checkActive();
    this->field(field);
    // A position outside the view throws, while value() returns a null when there is no current
    // row.
    if (row < 0 || row >= int(m_view.size()))
        throw DataSetError(prefix() + QStringLiteral("Row %1 out of range.").arg(row));
    return m_view[row]->values[field];
}

QVariant DataSet::valueAt(int row, const QString &field) const
{
    return valueAt(row, checkedField(field));
}

QVariant DataSet::originalValue(const QString &field) const
{
    const int i = checkedField(field);
    checkActive();
    const Row *r = currentRow();
    if (!r)
        return {};
    // The value as loaded or last applied, not as it was before this edit. A price posted from 5
    // to 6 and now being changed to 7 still gives 5.
    if (r->status == RowStatus::Modified)
        return r->original[i];
    if (r->status == RowStatus::Inserted)
        return {};
    // During a row's first edit its status is still Unchanged, since post sets it, so the backup
    // holds the original values.
    if (m_state == State::Edit && !m_editBackup.empty())
        return m_editBackup[i];
    return r->values[i];
}

QVariant DataSet::coerce(const DataField &field, const QVariant &value) const
{
    // The null keeps the field's type, so a cleared field still tells what kind of value belongs
    // there.
    if (value.isNull())
        return field.type.isValid() ? QVariant(field.type) : QVariant();
    if (!field.type.isValid() || value.metaType() == field.type)
        return value;
    const int target = field.type.id();
    if (value.typeId() == QMetaType::QString && !isTextType(target)) {
        const QString s = value.toString();
        // Blank text in a field that is not text means no value, so an emptied edit gives NULL and
        // not a conversion error.
        if (s.trimmed().isEmpty())
            return QVariant(field.type);
        // The fixed formats are tried first. Text that fits none of them falls through to Qt's own
        // conversion, and an error is raised only if that fails too.
        if (target == QMetaType::QDateTime || target == QMetaType::QDate) {
            const QDateTime dt = parseDateTimeText(s);
            if (dt.isValid())
                return target == QMetaType::QDate ? QVariant(dt.date()) : QVariant(dt);
        }
    }
    QVariant converted = value;
    if (!converted.convert(field.type))
        throw DataSetError(
            prefix() +
            QStringLiteral("\"%1\" is not a valid value for field '%2'.").arg(value.toString(), field.name));
    return converted;
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    setValue(checkedField(field), value);
}

void DataSet::setValue(int field, const QVariant &value)
{
    checkEditing();
    const DataField &f = this->field(field);
    Row *r = currentRow();
    // Converted before the row is touched, so a value that does not fit throws and leaves the old
    // one in place.
    const QVariant v = coerce(f, value);
    QVariant &slot = r->values[field];
    // An equal value sends no signal and calls no handler. This is also what lets handlers that
    // set each other's fields come to rest once the values agree.
    if (sameValue(slot, v))
        return;
    slot = v;
    m_modified = true;
    if (notifying())
        emit valueChanged(m_recNo, field);
    // Comes last, when the value is stored and announced, because the handler may read this field
    // or set others through setValue again.
    fireHandler(field);
}

void DataSet::fireHandler(int field)
{
    const auto it = m_handlers.constFind(folded(m_fields[field].name));
    if (it == m_handlers.constEnd() || !it->handler || it->detached > 0)
        return;
    if (m_handlerDepth >= MaxHandlerDepth)
        throw DataSetError(
            prefix() + QStringLiteral("The change handlers of field '%1' keep changing each other's fields.")
                           .arg(m_fields[field].name));
    const FieldChangeHandler handler = it->handler; // the handler may replace itself
    const DataField f = m_fields[field];            // and the fields may change under it
    ++m_handlerDepth;
    // Lowers the depth on every way out, including an exception from the handler.
    struct Depth {
        int &d;
        ~Depth() { --d; }
    } depth{m_handlerDepth};
    handler(*this, f);
}

// ---------------------------------------------------------------- change handlers

void DataSet::onFieldChange(const QString &field, FieldChangeHandler handler)
{
    // A field has one handler, and a second call replaces the first. The count of detachments in
    // the same entry is left alone.
    m_handlers[folded(field)].handler = std::move(handler);
}

bool DataSet::hasFieldChangeHandler(const QString &field) const
{
    const auto it = m_handlers.constFind(folded(field));
    return it != m_handlers.constEnd() && bool(it->handler);
}

bool DataSet::isHandlerDetached(const QString &field) const
{
    const auto it = m_handlers.constFind(folded(field));
    return it != m_handlers.constEnd() && it->detached > 0;
}

void DataSet::clearFieldChangeHandlers()
{
    // Empties the handlers but keeps the entries, because live DetachedHandlers objects still have
    // their counts in them.
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
        it->handler = {};
}

DetachedHandlers::DetachedHandlers(DataSet &ds, const QStringList &fields) : m_ds(&ds)
{
    for (const QString &f : fields) {
        const QString key = f.toCaseFolded();
        // Creates the entry if there is none, so a handler set while this object lives stays
        // silent too. Being a count and not a flag, it lets such objects nest.
        ++ds.m_handlers[key].detached;
        m_keys.append(key);
    }
}

DetachedHandlers::~DetachedHandlers()
{
    if (!m_ds)
        return;
    for (const QString &key : std::as_const(m_keys)) {
        auto it = m_ds->m_handlers.find(key);
        if (it != m_ds->m_handlers.end() && it->detached > 0)
            --it->detached;
    }
}

SuspendedHooks::SuspendedHooks(DataSet &ds, DataSet::Event event) : m_ds(&ds), m_event(event)
{
    // Counted per event, so that nested suspensions end only with the outermost one.
    ++ds.m_suspendedHooks[int(event)];
}

SuspendedHooks::~SuspendedHooks()
{
    if (m_ds && m_ds->m_suspendedHooks.value(int(m_event)) > 0)
        --m_ds->m_suspendedHooks[int(m_event)];
}

// ---------------------------------------------------------------- editing

void DataSet::insertRowAt(int viewPos, bool atEnd)
{
    auto row = std::make_unique<Row>();
    row->values.reserve(m_fields.size());
    // The new row starts with a null of each field's type.
    for (const DataField &f : m_fields)
        row->values.push_back(f.type.isValid() ? QVariant(f.type) : QVariant());
    row->id = ++m_nextId;
    row->status = RowStatus::Inserted;
    Row *raw = row.get();

    if (atEnd || viewPos >= int(m_view.size())) {
        viewPos = int(m_view.size());
        m_rows.push_back(std::move(row));
    } else {
        // With a filter or sort the position in the view differs from that in m_rows, so the place
        // is found through the row shown there.
        Row *before = m_view[viewPos];
        auto it =
            std::find_if(m_rows.begin(), m_rows.end(), [before](const auto &p) { return p.get() == before; });
        m_rows.insert(it, std::move(row));
    }
    if (notifying())
        emit rowAboutToBeInserted(viewPos);
    // The new row is shown without being tested against the filter, as it has no values yet; post
    // tests it.
    m_view.insert(m_view.begin() + viewPos, raw);
    if (notifying())
        emit rowInserted(viewPos);

    m_editBackup.clear();
    m_modified = false;
    setState(State::Insert);
    m_recNo = viewPos;
    m_bof = m_eof = false;
    if (notifying())
        emit currentChanged(viewPos);
    // Runs in Insert state with the new row current, so a hook can fill in defaults through
    // setValue. Those count as changes, and leaving the row then posts it instead of dropping it.
    runHooks(Event::AfterInsert);
    // Tested again because an AfterInsert hook may already have moved the current row.
    if (currentRow() != m_scrollRow) {
        m_scrollRow = currentRow();
        runHooks(Event::AfterScroll);
    }
}

void DataSet::append()
{
    checkActive();
    checkBrowseMode();
    insertRowAt(int(m_view.size()), true);
}

void DataSet::insert()
{
    checkActive();
    checkBrowseMode();
    // On an empty view m_recNo is -1, which becomes position 0.
    insertRowAt(qMax(0, m_recNo), m_view.empty());
}

void DataSet::edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // With no row to edit, editing starts a new one.
    if (m_view.empty()) {
        append();
        return;
    }
    // Serves cancel, which restores it, and post, which compares with it and may keep it as the
    // row's original.
    m_editBackup = currentRow()->values;
    m_modified = false;
    setState(State::Edit);
}

void DataSet::post()
{
    checkActive();
    if (m_state == State::Browse)
        return;
    // Runs before the check of required fields, so a hook can still supply them. If a hook or the
    // check throws, the row stays in edit with its values.
    runHooks(Event::BeforePost);
    Row *r = currentRow();
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (m_fields[i].required && r->values[i].isNull())
            throw DataSetError(
                prefix() + QStringLiteral("Field '%1' must have a value.").arg(m_fields[i].displayLabel()));

    if (m_state == State::Edit) {
        bool changed = false;
        for (size_t i = 0; i < r->values.size() && !changed; ++i)
            changed = !sameValue(r->values[i], m_editBackup[i]);
        // The original is taken only at the first change and kept through later edits, so it goes
        // on describing the row in the database. Inserted rows keep their status however often
        // they are edited.
        if (r->status == RowStatus::Unchanged && changed) {
            r->original = std::move(m_editBackup);
            r->status = RowStatus::Modified;
        } else if (r->status == RowStatus::Modified) {
            bool backToOriginal = true;
            for (size_t i = 0; i < r->values.size() && backToOriginal; ++i)
                backToOriginal = sameValue(r->values[i], r->original[i]);
            // A value changed from 5 to 6 and later back to 5 leaves nothing to write, so the row
            // counts as unchanged again.
            if (backToOriginal) {
                r->original.clear();
                r->status = RowStatus::Unchanged;
            }
        }
    }
    // The row keeps its place even if its sort values changed; it moves only when the view is next
    // rebuilt.
    m_editBackup.clear();
    m_modified = false;
    setState(State::Browse);

    if (m_filter && !passesFilter(*r)) {
        // The posted row no longer belongs to the rows shown.
        const int pos = m_recNo;
        removeFromView(pos);
        const int n = int(m_view.size());
        // The row that moves up becomes current, or the new last one: removing row 4 of 0 to 4
        // leaves four rows and selects 3.
        setCurrent(n == 0 ? -1 : qMin(pos, n - 1), n == 0, n == 0);
    }
    runHooks(Event::AfterPost);
}

void DataSet::cancel()
{
    checkActive();
    if (m_state == State::Browse)
        return;
    Row *r = currentRow();
    if (m_state == State::Insert) {
        const int pos = m_recNo;
        // Taken out of the view before it is destroyed, as the view holds only a pointer to it.
        removeFromView(pos);
        m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(), [r](const auto &p) { return p.get() == r; }));
        m_editBackup.clear();
        m_modified = false;
        setState(State::Browse);
        const int n = int(m_view.size());
        setCurrent(n == 0 ? -1 : qMin(pos, n - 1), n == 0, n == 0);
    } else {
        // Only the values go back. The status was not touched by the edit, so a row modified
        // earlier remains modified.
        r->values = std::move(m_editBackup);
        m_editBackup.clear();
        m_modified = false;
        setState(State::Browse);
        if (notifying())
            emit rowChanged(m_recNo);
    }
    runHooks(Event::AfterCancel);
}

void DataSet::removeFromView(int viewPos)
{
    if (notifying())
        emit rowAboutToBeRemoved(viewPos);
    m_view.erase(m_view.begin() + viewPos);
    if (notifying())
        emit rowRemoved(viewPos);
}

void DataSet::dropRow(Row *row, bool keepAsDeleted)
{
    // Rows are mostly deleted near the end: search from there.
    auto rit = std::find_if(m_rows.rbegin(), m_rows.rend(), [row](const auto &p) { return p.get() == row; });
    if (rit == m_rows.rend())
        return;
    // base() of a reverse iterator points one element further on, so the iterator is advanced
    // first to land on the row itself.
    auto it = std::next(rit).base();
    // A row the database never had is simply destroyed. Others wait in m_deleted, with status and
    // original values, for applyUpdates.
    if (keepAsDeleted && row->status != RowStatus::Inserted)
        m_deleted.push_back(std::move(*it));
    m_rows.erase(it);
}

void DataSet::deleteRow()
{
    checkActive();
    // A row still being inserted is only cancelled, so the delete hooks do not run for it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Restores the values from before the edit, so that the deleted row does not carry unposted
    // ones.
    if (m_state == State::Edit)
        cancel();
    if (m_view.empty())
        throw DataSetError(prefix() + QStringLiteral("Cannot perform this operation on an empty data set."));
    // A hook that throws here stops the deletion while nothing has been changed yet.
    runHooks(Event::BeforeDelete);
    Row *r = currentRow();
    const int pos = m_recNo;
    removeFromView(pos);
    dropRow(r, true);
    const int n = int(m_view.size());
    setCurrent(n == 0 ? -1 : qMin(pos, n - 1), n == 0, n == 0);
    runHooks(Event::AfterDelete);
}

void DataSet::deleteAll()
{
    checkActive();
    if (m_state == State::Insert || m_state == State::Edit)
        cancel();
    // Only the rows in view are deleted. Those hidden by the filter stay.
    if (m_view.empty())
        return;
    // Every row is offered to the BeforeDelete hooks first; a refusal deletes nothing.
    if (m_suspendedHooks.value(int(Event::BeforeDelete)) == 0 &&
        std::any_of(m_hooks.begin(), m_hooks.end(),
                    [](const HookEntry &h) { return h.event == Event::BeforeDelete; })) {
        // Each row is made current in turn so that the hooks can read it. If one of them refuses,
        // the former current row is restored before the exception goes on.
        const int keep = m_recNo;
        for (int i = 0; i < int(m_view.size()); ++i) {
            setCurrent(i, i == 0, false);
            try {
                runHooks(Event::BeforeDelete);
            } catch (...) {
                setCurrent(keep, keep <= 0, false);
                throw;
            }
        }
    }
    beginReset();
    // A set makes the test for each row quick, so all rows are divided in a single pass.
    std::unordered_set<Row *> doomed(m_view.begin(), m_view.end());
    std::vector<std::unique_ptr<Row>> kept;
    kept.reserve(m_rows.size() - doomed.size());
    for (auto &p : m_rows) {
        if (doomed.count(p.get())) {
            if (p->status != RowStatus::Inserted)
                m_deleted.push_back(std::move(p));
        } else {
            kept.push_back(std::move(p));
        }
    }
    m_rows.swap(kept);
    kept.clear(); // destroys the dropped inserted rows
    m_view.clear();
    m_recNo = -1;
    m_bof = m_eof = true;
    endReset();
    // No row is current any more. AfterDelete then runs once for the whole operation and not once
    // per row.
    m_scrollRow = nullptr;
    runHooks(Event::AfterDelete);
    runHooks(Event::AfterScroll);
}

// ---------------------------------------------------------------- locate, aggregates, bookmarks

bool DataSet::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool DataSet::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    checkActive();
    if (fields.size() != values.size() || fields.isEmpty())
        throw DataSetError(prefix() + QStringLiteral("Locate needs one value for each field."));
    struct Key {
        int field;
        QVariant value; // converted to the field's type (exact compare)
        QString text;   // compared as text
        bool asText;
        bool valid;
    };
    std::vector<Key> keys;
    const bool ci = options.testFlag(LocateCaseInsensitive);
    const bool partial = options.testFlag(LocatePartialKey);
    for (int k = 0; k < fields.size(); ++k) {
        Key key;
        key.field = checkedField(fields[k]);
        const DataField &f = m_fields[key.field];
        // Partial and case-insensitive searches work on the text of a value, even in numeric or
        // date fields, as does any search in a text field. Otherwise typed values are compared.
        key.asText = partial || ci || isTextType(f.type.id()) || !f.type.isValid();
        key.valid = true;
        if (values[k].isNull()) {
            key.value = QVariant();
        } else if (key.asText) {
            key.text = valueText(values[k]);
            key.value = values[k];
        } else {
            try {
                key.value = coerce(f, values[k]);
            } catch (const DataSetError &) {
                // Looking for "abc" in an integer field is therefore an unsuccessful search and
                // not an error.
                key.valid = false; // a value of another kind matches no row
            }
        }
        keys.push_back(key);
    }
    // Comes after the checks of the arguments, so a faulty call does not post an edit as a side
    // effect.
    checkBrowseMode();
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The search starts at the first row each time, so repeating a call finds the same row again.
    // Without a match the current row stays.
    for (int r = 0; r < int(m_view.size()); ++r) {
        const Row *row = m_view[r];
        bool match = true;
        for (const Key &key : keys) {
            const QVariant &v = row->values[key.field];
            if (!key.valid) {
                match = false;
            } else if (key.value.isNull()) {
                // A null finds only nulls, and a null in the row matches nothing else, not even an
                // empty partial key.
                match = v.isNull();
            } else if (v.isNull()) {
                match = false;
            } else if (key.asText) {
                const QString t = valueText(v);
                match = partial ? t.startsWith(key.text, cs) : t.compare(key.text, cs) == 0;
            } else {
                match = sameValue(v, key.value);
            }
            if (!match)
                break;
        }
        if (match) {
            setCurrent(r, false, false);
            return true;
        }
    }
    return false;
}

double DataSet::sum(const QString &field) const
{
    const int i = checkedField(field);
    double total = 0;
    // Goes over the view, so hidden rows and pages not yet fetched are left out. count does the
    // same.
    for (const Row *r : m_view) {
        const QVariant &v = r->values[i];
        if (!v.isNull())
            total += v.toDouble();
    }
    return total;
}

int DataSet::count(const QString &field) const
{
    const int i = checkedField(field);
    int n = 0;
    for (const Row *r : m_view)
        if (!r->values[i].isNull())
            ++n;
    return n;
}

DataSet::Bookmark DataSet::bookmark() const
{
    const Row *r = currentRow();
    // The row's id and not its position, so a bookmark survives sorting and filtering. Opening
    // again gives the rows new ids.
    return r ? r->id : 0;
}

DataSet::Bookmark DataSet::bookmarkAt(int row) const
{
    return row >= 0 && row < int(m_view.size()) ? m_view[row]->id : 0;
}

int DataSet::viewIndexOf(Bookmark bookmark) const
{
    if (bookmark == 0)
        return -1;
    // A row hidden by the filter is not found, but its bookmark works again once the row is shown.
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_view[i]->id == bookmark)
            return i;
    return -1;
}

bool DataSet::gotoBookmark(Bookmark bookmark)
{
    checkActive();
    checkBrowseMode();
    // Looked up after checkBrowseMode, because posting or cancelling can remove a row and shift
    // the positions.
    const int i = viewIndexOf(bookmark);
    if (i < 0)
        return false;
    setCurrent(i, false, false);
    return true;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    return viewIndexOf(bookmark) >= 0;
}

// ---------------------------------------------------------------- frozen controls

void DataSet::disableControls()
{
    // Calls may be nested: only the first one announces the reset, and only the matching last
    // enableControls completes it.
    if (m_frozen++ == 0)
        emit aboutToReset();
}

void DataSet::enableControls()
{
    // A surplus call is ignored, so the count cannot fall below zero.
    if (m_frozen == 0)
        return;
    if (--m_frozen == 0) {
        emit reset();
        emit currentChanged(m_recNo);
    }
}

// ---------------------------------------------------------------- change tracking

DataSet::RowStatus DataSet::rowStatus() const
{
    const Row *r = currentRow();
    return r ? r->status : RowStatus::Unchanged;
}

bool DataSet::hasUpdates() const
{
    if (!m_deleted.empty())
        return true;
    // Looks at m_rows and not at the view, so changes in hidden rows count too. A row still being
    // inserted counts as well.
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const auto &r) { return r->status != RowStatus::Unchanged; });
}

void DataSet::commitUpdates()
{
    for (auto &r : m_rows) {
        if (r.get() == currentRow() && m_state == State::Insert)
            continue; // a row still being inserted is not in the database yet
        r->status = RowStatus::Unchanged;
        r->original.clear();
    }
    m_deleted.clear();
}

DataSet::ApplyCounts DataSet::applyUpdates(const QSqlDatabase &db, const QString &table,
                                           const QStringList &keyFields)
{
    checkActive();
    // Posts an edit in progress, so that its values are among those written.
    checkBrowseMode();
    if (keyFields.isEmpty())
        throw DataSetError(prefix() +
                           QStringLiteral("No key fields given for writing to table \"%1\".").arg(table));

    std::vector<Row *> updated, inserted;
    for (const auto &r : m_rows) {
        if (r->status == RowStatus::Modified)
            updated.push_back(r.get());
        else if (r->status == RowStatus::Inserted)
            inserted.push_back(r.get());
    }
    if (updated.empty() && inserted.empty() && m_deleted.empty())
        return {};

    const SqlTableInfo info = sqlTableInfo(db, table);
    struct Col {
        int field;
        QString ident; // quoted column name
    };
    std::vector<Col> cols;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const DataField &f = m_fields[i];
        // Fields that are read-only, calculated or not writable columns of this table are left
        // out, so a query that joins other tables can still be written back to one.
        if (f.readOnly || f.calculated)
            continue;
        const int c = info.columnIndex(f.name);
        if (c < 0 || !info.columns[c].writable)
            continue;
        cols.push_back({i, sqlIdent(info.columns[c].name)});
    }
    std::vector<Col> keys;
    for (const QString &k : keyFields) {
        const int i = checkedField(k);
        // Key columns are not tested for being writable, as here they only serve to find the row.
        const int c = info.columnIndex(k);
        if (c < 0)
            throw DataSetError(
                prefix() + QStringLiteral("Key field '%1' is not a column of table \"%2\".").arg(k, table));
        keys.push_back({i, sqlIdent(info.columns[c].name)});
    }
    const QString target = info.quotedName();

    // Opened only if none is running. Within the caller's transaction the statements join it, and
    // the commit is left to the caller.
    std::optional<Transaction> own;
    if (!sqlInTransaction(db))
        own.emplace(db);

    // On PostgreSQL each statement is prepared once per session (sqlExec);
    // elsewhere once per call.
    const bool sessionStatements = db.driverName() == QLatin1String("QPSQL");
    QHash<QString, QSqlQuery> prepared;
    const auto run = [&](const QString &sql, const QVariantList &params) {
        if (sessionStatements) {
            SqlParams named;
            for (int i = 0; i < params.size(); ++i)
                named.append({QStringLiteral(":p%1").arg(i), params[i]});
            return sqlExec(db, sql, named).numRowsAffected();
        }
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw DbError::from(q.lastError(), db);
            it = prepared.insert(sql, q);
        }
        QSqlQuery &q = *it;
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(QStringLiteral(":p%1").arg(i), sqlBindable(params[i]));
        if (!q.exec())
            throw DbError::from(q.lastError(), db);
        return q.numRowsAffected();
    };
    const auto where = [&](const std::vector<QVariant> &keyValues, QVariantList &params) {
        QStringList parts;
        for (const Col &k : keys) {
            const QVariant &v = keyValues[k.field];
            // In SQL a comparison "= null" matches no row, so a null key needs "is null" and takes
            // no parameter.
            if (v.isNull()) {
                parts << k.ident + QStringLiteral(" is null");
            } else {
                // Numbering goes on from the parameters already collected. An update that sets two
                // columns uses :p0 and :p1, and its key becomes :p2, so the set part has to be
                // built first.
                parts << k.ident + QStringLiteral(" = :p%1").arg(params.size());
                params << v;
            }
        }
        return parts.join(QStringLiteral(" and "));
    };
    const auto conflict = [&](const std::vector<QVariant> &keyValues) {
        QStringList parts;
        for (size_t k = 0; k < keys.size(); ++k) {
            const QVariant &v = keyValues[keys[k].field];
            parts << keyFields[int(k)] + QLatin1Char('=') +
                         (v.isNull() ? QStringLiteral("Null") : valueText(v));
        }
        return DbError(QStringLiteral("The row of %1 with %2 has been changed or deleted by another user.")
                           .arg(table, parts.join(QStringLiteral(", "))));
    };

    ApplyCounts counts;
    // Deletes first, then updates, then inserts: a new row may take the key
    // that a deleted or re-keyed row gave up.
    for (const auto &r : m_deleted) {
        // A row changed before it was deleted still has its old key in the database, so it is
        // looked for by its original values.
        const std::vector<QVariant> &keyValues = r->status == RowStatus::Modified ? r->original : r->values;
        QVariantList params;
        const QString sql = QStringLiteral("delete from %1 where %2").arg(target, where(keyValues, params));
        // Exactly one row must be affected. None means the key is no longer there, more than one
        // that the key fields do not identify a row; both stop the whole run.
        if (run(sql, params) != 1)
            throw conflict(keyValues);
        ++counts.deleted;
    }
    for (Row *r : updated) {
        QStringList sets;
        QVariantList params;
        for (const Col &c : cols) {
            // Only columns that really differ are written, so other columns keep what the database
            // holds.
            if (sameValue(r->values[c.field], r->original[c.field]))
                continue;
            sets << c.ident + QStringLiteral(" = :p%1").arg(params.size());
            params << r->values[c.field];
        }
        // The changes were all in fields that are not written, so no statement is sent and the row
        // is not counted.
        if (sets.isEmpty())
            continue;
        const QString sql = QStringLiteral("update %1 set %2 where %3")
                                .arg(target, sets.join(QStringLiteral(", ")), where(r->original, params));
        if (run(sql, params) != 1)
            throw conflict(r->original);
        ++counts.updated;
    }
    for (Row *r : inserted) {
        QStringList names, holders;
        QVariantList params;
        for (const Col &c : cols) {
            if (r->values[c.field].isNull())
                continue; // the column's default applies
            names << c.ident;
            holders << QStringLiteral(":p%1").arg(params.size());
            params << r->values[c.field];
        }
        const QString sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(target)
                                            : QStringLiteral("insert into %1 (%2) values (%3)")
                                                  .arg(target, names.join(QStringLiteral(", ")),
                                                       holders.join(QStringLiteral(", ")));
        // Values the database fills in, such as defaults, are not read back; the row in memory
        // keeps its nulls until it is loaded again.
        run(sql, params);
        ++counts.inserted;
    }
    prepared.clear();
    if (own) {
        // The rows are marked as written only after this method's own commit has succeeded. In a
        // caller's transaction they stay marked as changed, because it may still be rolled back;
        // the caller calls commitUpdates after its commit.
        own->commit();
        commitUpdates();
    }
    return counts;
}
