/*
 * Brings base data such as goods, clients or members from a workbook, an SQLite file or a
 * PostgreSQL database into the program's tables. The three open functions each return an
 * ImportSource that hands out tables, column names and rows as plain text, whatever the origin.
 * ImportTargets describes where data can go, ImportChoices lists the fields offered for pairing,
 * and ImportRows writes the paired values, one transaction for each row. Sources report trouble by
 * throwing ImportError; ImportRows collects the failures of single rows in its report and goes on,
 * except when the connection is lost.
 */
#include "core/admin/ImportBase.h"

#include "core/routines/DownLog.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "core/routines/SqlDictionary.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

#include <sqlite3.h>

namespace
{
// Makes any name usable as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
// Names with blanks or reserved words work as well.
QString quoted(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString connectionName(const char *kind)
{
    // Qt replaces a connection when another is added under the same name, so two open sources must
    // never share one. The counter is common to both kinds: import_sqlite_0 may be followed by
    // import_pg_1.
    static QAtomicInt serial;
    return QStringLiteral("import_%1_%2").arg(QString::fromLatin1(kind)).arg(serial.fetchAndAddRelaxed(1));
}

// A source over a Qt SQL connection of its own, removed with the source.
// A table's columns and the values of its rows come from one list: the rows
// are selected by the names columns() gives, in that order. A table is read
// within a workbook's bounds (rows, columns, cells, the characters of one
// value and of all values together), so that a small file whose generated
// columns make long values cannot take unbounded memory or time.
class SqlSource : public ImportSource
{
public:
    // `columnsSql`, when given, lists a table's column names in order from
    // the table's own column list, the table's name bound as ":t" (a driver
    // may spell names in a result's record otherwise than the table does).
    SqlSource(const QString &connection, const QString &tablesSql, const QString &columnsSql = {})
        : m_connection(connection), m_tablesSql(tablesSql), m_columnsSql(columnsSql)
    {
    }
    // The handle lives in an inner block, because removeDatabase must find no copy of it in use.
    // The argument false keeps the lookup from opening a connection just to close it.
    ~SqlSource() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    QStringList tables() override
    {
        // The list is read once and kept, since checked() asks for it before each use of a table
        // name. An empty list is not remembered and is queried again.
        if (m_tables.isEmpty()) {
            QSqlQuery q = run(m_tablesSql);
            while (q.next())
                m_tables << q.value(0).toString();
        }
        return m_tables;
    }
    // Takes the names from the table's own column list when a query for that was given, else from
    // the record of a select without rows.
    QStringList columns(const QString &table) override
    {
        QStringList names;
        if (!m_columnsSql.isEmpty()) {
            // Called only for its exception on an unknown table. The quoted name is not needed, as
            // the table goes in as a bound value here.
            checked(table);
            QSqlQuery q(QSqlDatabase::database(m_connection, false));
            q.setForwardOnly(true);
            q.prepare(m_columnsSql);
            q.bindValue(QStringLiteral(":t"), table);
            if (!q.exec())
                throw ImportError(q.lastError().text());
            while (q.next())
                names << q.value(0).toString();
        } else {
            // The condition is never true, so the server describes the columns without sending a
            // row.
            QSqlQuery q = run(QStringLiteral("select * from %1 where 1=2").arg(checked(table)));
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                names << rec.fieldName(i);
        }
        // rows() starts by calling this method, so the limit protects reading as well as listing.
        if (names.size() > WorkbookLimits::DefaultMaxColumns)
            throw ImportError(
                QStringLiteral("The table has more than %1 columns.").arg(WorkbookLimits::DefaultMaxColumns));
        return names;
    }
    // Reads a whole table as text and throws as soon as one of the bounds is passed, so a table
    // that is too large yields an error and not a shortened result.
    QList<QStringList> rows(const QString &table,
                            const std::function<bool(qint64, qint64)> &progress) override
    {
        const QStringList names = columns(table);
        // With no column there would be nothing to put between "select" and "from".
        if (names.isEmpty())
            return {};
        QStringList selected;
        for (const QString &name : names)
            selected << quoted(name);
        // One row more than the bound tells that there are more. All three
        // parts go in one pass: a name holding "%2" must stay as it is.
        QSqlQuery q = run(QStringLiteral("select %1 from %2 limit %3")
                              .arg(selected.join(QStringLiteral(", ")), checked(table),
                                   QString::number(ImportMaxWorkbookRows + 1)));
        QList<QStringList> out;
        qint64 characters = 0;
        const qint64 maxCharacters = WorkbookLimits::DefaultMaxUncompressedBytes / 2;
        while (q.next()) {
            // The select asks for one row beyond the bound; getting here with the list already
            // full means that this extra row exists.
            if (out.size() >= ImportMaxWorkbookRows)
                throw ImportError(
                    QStringLiteral("The table has more than %1 rows.").arg(ImportMaxWorkbookRows));
            // Counts the row about to be read, so the limit is noticed before its values are
            // fetched. Example: with 10 columns and 99 rows done, 100 * 10 = 1000 cells are
            // compared.
            if ((out.size() + 1) * qint64(names.size()) > WorkbookLimits::DefaultMaxCells)
                throw ImportError(
                    QStringLiteral("The table has more than %1 cells.").arg(WorkbookLimits::DefaultMaxCells));
            // Called with 255, 511 and so on, once in 256 rows. The total is given as 0, because
            // the number of rows is not known while the query runs; an answer of false cancels by
            // exception.
            if (progress && out.size() % 256 == 255 && !progress(out.size(), 0))
                throw ImportError(WorkbookReadCancelled);
            QStringList row;
            row.reserve(names.size());
            for (int i = 0; i < names.size(); ++i) {
                const QVariant v = q.value(i);
                // Floating-point values get the text form used for workbook numbers, not
                // QVariant's, so that the same number looks alike from either kind of source.
                QString text =
                    v.typeId() == QMetaType::Double ? WorkbookNumberText(v.toDouble()) : v.toString();
                if (text.size() > WorkbookLimits::DefaultMaxCellChars)
                    throw ImportError(cellTooLongText());
                // Guards the sum where the check above guards one value. The bound is half the
                // byte limit because a QString character takes two bytes.
                characters += text.size();
                if (characters > maxCharacters)
                    throw ImportError(QStringLiteral("The table holds more than %1 MB of text.")
                                          .arg(WorkbookLimits::DefaultMaxUncompressedBytes / (1024 * 1024)));
                row << std::move(text);
            }
            out << row;
        }
        // next() returns false at the end and on an error alike; without this check a read that
        // broke off would pass for a complete table.
        if (q.lastError().isValid())
            throw ImportError(readError(q.lastError().text()));
        return out;
    }

private:
    static QString cellTooLongText()
    {
        return QStringLiteral("A cell of the table holds more than %1 characters.")
            .arg(WorkbookLimits::DefaultMaxCellChars);
    }
    // SQLite refuses a value longer than the connection allows (set when the
    // file is opened) with "string or blob too big".
    static QString readError(const QString &text)
    {
        return text.contains(QLatin1String("too big"), Qt::CaseInsensitive) ? cellTooLongText() : text;
    }
    QString checked(const QString &table)
    {
        // A name reaches the SQL text only when it matches an entry of tables() exactly, letter
        // case included; quoting comes on top of that.
        if (!tables().contains(table))
            throw ImportError(QStringLiteral("The table \"%1\" is not one of the source's tables.").arg(table));
        return quoted(table);
    }
    QSqlQuery run(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        // The rows are read once from first to last, so the driver need not keep those already
        // passed.
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw ImportError(readError(q.lastError().text()));
        return q;
    }
    QString m_connection;
    QString m_tablesSql;
    QString m_columnsSql;
    QStringList m_tables;
};

// Presents one worksheet as a source with a single table. The sheet's first row supplies the
// column names and the rows after it are the data.
class WorkbookSource : public ImportSource
{
public:
    explicit WorkbookSource(Worksheet sheet) : m_sheet(std::move(sheet))
    {
        // The table is addressed by the sheet's name, so one without a name gets a default that
        // can be shown and checked.
        if (m_sheet.name.isEmpty())
            m_sheet.name = QStringLiteral("Sheet1");
    }
    QStringList tables() override { return {m_sheet.name}; }
    QStringList columns(const QString &table) override
    {
        check(table);
        // A sheet without rows has no header and gives no columns.
        return m_sheet.rows.isEmpty() ? QStringList() : m_sheet.rows.first();
    }
    QList<QStringList> rows(const QString &table,
                            const std::function<bool(qint64, qint64)> &progress) override
    {
        check(table);
        QList<QStringList> out;
        // Rows without any value are no rows. A text that many cells name
        // is trimmed once.
        TrimmedCells trimmed;
        // Starts at 1 to pass over the header row. Here the total is known, so progress receives
        // it, header included.
        for (qsizetype r = 1; r < m_sheet.rows.size(); ++r) {
            if (progress && r % 256 == 0 && !progress(r, m_sheet.rows.size()))
                throw ImportError(WorkbookReadCancelled);
            const QStringList &row = m_sheet.rows.at(r);
            // One cell with something other than blanks keeps the row. Rows go out as they are and
            // may be shorter than the header; ImportRows reads the missing cells as empty.
            if (std::any_of(row.begin(), row.end(), [&](const QString &v) { return !trimmed(v).isEmpty(); }))
                out << row;
        }
        return out;
    }

private:
    void check(const QString &table) const
    {
        if (table != m_sheet.name)
            throw ImportError(QStringLiteral("The table \"%1\" is not one of the source's tables.").arg(table));
    }
    Worksheet m_sheet;
};

} // namespace

namespace
{
// A text as a message shows it: a long one cut.
QString shownText(const QString &text)
{
    constexpr int Shown = 200;
    return text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text;
}

// The longest text read as a number, a truth value or a date: any real one
// is far shorter, and a longer one is refused without being parsed.
constexpr int MaxValueChars = 64;

// ImportValue with the text's trimmed form already known.
QVariant importValue(const QString &text, QStringView bare, const QSqlField &field)
{
    const auto fail = [&] {
        return ImportError(QStringLiteral("\"%1\" is no value for %2").arg(shownText(text), field.name()));
    };
    // The type of the target column alone decides how the text is read, never the look of the
    // text.
    const int type = field.metaType().id();
    const bool parsed = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                        type == QMetaType::LongLong || type == QMetaType::Short || type == QMetaType::Bool ||
                        type == QMetaType::QDate || type == QMetaType::QDateTime;
    // Only types that get parsed are held to this length; text columns are not.
    if (parsed && bare.size() > MaxValueChars)
        throw fail();
    // The copy is made for the parsed types only, so a long text bound for a text column is not
    // duplicated.
    const QString t = parsed ? bare.toString() : QString();
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // An empty floating-point cell becomes 0, while empty whole numbers, truth values and
        // dates become null below.
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw fail();
        return v;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        if (t.isEmpty())
            return {};
        bool ok = false;
        // Read as a double so that the forms sheets use for whole numbers pass: "12.0" gives 12
        // and "1e3" gives 1000, while "12.5" is refused. The negated comparison also catches a
        // value that is not a number.
        const double v = t.toDouble(&ok);
        // Only whole numbers that a 64-bit integer holds.
        if (!ok || !(std::fabs(v) < 9.2e18) || v != std::trunc(v))
            throw fail();
        return qint64(v);
    }
    case QMetaType::Bool: {
        if (t.isEmpty())
            return {};
        // Exactly four words count, in either letter case; others, such as "yes", are refused
        // instead of guessed.
        const QString l = t.toLower();
        if (l == QLatin1String("1") || l == QLatin1String("true"))
            return true;
        if (l == QLatin1String("0") || l == QLatin1String("false"))
            return false;
        throw fail();
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        if (t.isEmpty())
            return {};
        // The forms are tried in turn: ISO, date and time with a blank between, the date alone as
        // midnight, and last a bare day number.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) {
            // A workbook's date cell: days since 1899-12-30.
            bool ok = false;
            // Example: 45292.5 gives 1899-12-30 plus 45292 days, which is 2024-01-01, and 0.5 *
            // 86400 = 43200 seconds, so 12:00. Adding 0.5 rounds to the nearest second. The upper
            // bound keeps the result within the year 9999.
            const double serial = t.toDouble(&ok);
            if (ok && serial > 0 && serial < 2958466)
                dt = QDateTime(QDate(1899, 12, 30).addDays(qint64(serial)), QTime(0, 0))
                         .addSecs(qint64((serial - qint64(serial)) * 86400 + 0.5));
        }
        if (!dt.isValid())
            throw fail();
        // A pure date column takes the day and drops the time of day.
        if (field.metaType().id() == QMetaType::QDate)
            return dt.date();
        return dt;
    }
    default:
        // A text of nothing but blanks becomes null; any other keeps its own leading and trailing
        // blanks, since the untrimmed form is stored.
        return bare.isEmpty() ? QVariant() : QVariant(text);
    }
}
} // namespace

// Trims the text itself; ImportRows calls the inner function directly with the form it has already
// trimmed.
QVariant ImportValue(const QString &text, const QSqlField &field)
{
    return importValue(text, QStringView(text).trimmed(), field);
}

namespace
{
// The key of the row named `name` in the resolve's table; created (as a
// top-level node whose code and path are its key) when missing and allowed.
QVariant resolveName(const QSqlDatabase &db, const ImportResolve &r, const QString &name)
{
    // A blank name is no error: the record is stored without a link, with a null key.
    if (name.trimmed().isEmpty())
        return {};
    const QString table = QString::fromLatin1(r.table);
    // When several rows bear the same name the lowest key wins, so repeated imports link to the
    // same one.
    const QVariant found = sqlScalar(db,
                                     QStringLiteral("select %1 from %2 where %3 = :name order by %1 limit 1")
                                         .arg(sqlName(QString::fromLatin1(r.tableKey)), sqlName(table),
                                              sqlName(QString::fromLatin1(r.tableName))),
                                     {{QStringLiteral("name"), name.trimmed()}});
    if (found.isValid() && !found.isNull())
        return found;
    // Here the two kinds of link part: an unknown brand leaves the record without one, while an
    // unknown type is created.
    if (!r.create)
        return {};
    const QString key = NextTableCode(table, QString::fromLatin1(r.tableKey), 4, db);
    if (key.isEmpty())
        throw DbError(QStringLiteral("No free key is left in %1").arg(table));
    // ImportRows calls this within the transaction of the row being imported, so the new entry is
    // committed along with the record that needed it. The next row with the same name then finds
    // it by the query above.
    sqlCommand(db,
               QStringLiteral("insert into %1 (%2, %3, %4, ParentNo, AutoCode) values (:key, :key, :name, '0', :key)")
                   .arg(sqlName(table), sqlName(QString::fromLatin1(r.tableKey)),
                        sqlName(QString::fromLatin1(r.tableCode)), sqlName(QString::fromLatin1(r.tableName))),
               {{QStringLiteral("key"), key}, {QStringLiteral("name"), name.trimmed()}});
    return key;
}
} // namespace

// The list is built on first use and lives as long as the program, so references to its entries
// stay valid. A resolve entry such as BrandName to BrandNo names the field offered, the column
// that is filled, and the table with its key, code and name columns to search; its last flag
// allows creating. The type targets use a key width of 4, the same that resolveName uses, so types
// get equal keys whether imported or created on the way.
const QList<ImportTarget> &ImportTargets()
{
    static const QList<ImportTarget> targets = {
        {"Goods", "SQLGoods", "JBGoods", "GoodsNo", 6, "GoodsName", "商品名称", "GoodsCode", "商品代码",
         {{"BrandName", "BrandNo", "JBBrand", "BrandNo", "BrandCode", "BrandName", false},
          {"GoodsTypeName", "GoodsTypeNo", "JBGoodsType", "GoodsTypeNo", "GoodsTypeCode", "GoodsTypeName", true}},
         false},
        {"Client", "SQLClient", "JBClient", "ClientNo", 6, "ClientName", "客户名称", "ClientCode", "客户代码",
         {{"TypeName", "TypeNo", "JBClientType", "TypeNo", "TypeCode", "TypeName", true}},
         false},
        {"Supplier", "SQLSupplier", "JBSupplier", "SupplierNo", 6, "SupplierName", "供应商名称", "SupplierCode",
         "供应商代码",
         {{"SupplierTypeName", "SupplierTypeNo", "JBSupplierType", "SupplierTypeNo", "SupplierTypeCode",
           "SupplierTypeName", true}},
         false},
        {"Employee", "SQLEmployee", "JBEmployee", "EmployeeNo", 6, "EmployeeName", "员工名称", "EmployeeCode",
         "员工代码",
         {{"DepartmentName", "DepartmentNo", "JBDepartMent", "DepartmentNo", "DepartmentCode", "DepartmentName",
           true}},
         false},
        {"Goods Type", "SQLGoodsType", "JBGoodsType", "GoodsTypeNo", 4, "GoodsTypeName", "类别名称", "GoodsTypeCode",
         "类别代码", {}, true},
        {"Client Type", "SQLClientType", "JBClientType", "TypeNo", 4, "TypeName", "类别名称", "TypeCode", "类别代码",
         {}, true},
        {"Supplier Type", "SQLSupplierType", "JBSupplierType", "SupplierTypeNo", 4, "SupplierTypeName", "类别名称",
         "SupplierTypeCode", "类别代码", {}, true},
        {"Member", "SQLCards", "QTCards", "CardNo", 6, "HolderNAme", "姓名", "CardsCode", "卡号", {}, false},
    };
    return targets;
}

// Starts with the visible fields of the dictionary, if it has any for this target, and then adds
// what must be there: code, name and the names to be resolved. ImportRows refuses to run without
// code and name, so both have to be on offer.
QList<ImportChoice> ImportChoices(const ImportTarget &target)
{
    QList<ImportChoice> choices;
    const auto has = [&choices](const QString &field) {
        return std::any_of(choices.begin(), choices.end(),
                           [&](const ImportChoice &c) { return c.field.compare(field, Qt::CaseInsensitive) == 0; });
    };
    // The type targets have no list of their own in the dictionary.
    const QString dataNo = QString::fromLatin1(target.dataNo);
    bool known = false;
    try {
        // A failed query is treated like an empty dictionary; the caller then still gets the basic
        // fields.
        known = sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select count(*) from XTSqlField where DataNo = :d"),
                          {{QStringLiteral("d"), dataNo}})
                    .toInt()
            > 0;
    } catch (const DbError &) {
        known = false;
    }
    // Key fields are not offered, because ImportRows draws the keys itself. A field without a
    // caption for clients falls back on its general one.
    if (known)
        for (const TModuleField &f : OpenModuleFields(dataNo))
            if (f.ClientVisibleFlag && !f.KeyFlag)
                choices.append({f.SqFieldName, f.CClientName.isEmpty() ? f.SqCFieldName : f.CClientName});
    // Compares without regard to letter case, so a field the dictionary spells differently is not
    // offered twice.
    const auto ensure = [&](const char *field, const QString &caption) {
        if (!has(QString::fromLatin1(field)))
            choices.append({QString::fromLatin1(field), caption});
    };
    ensure(target.codeField, QStringLiteral("Code"));
    ensure(target.nameField, QStringLiteral("Name"));
    for (const ImportResolve &r : target.resolves)
        ensure(r.nameField, QString::fromLatin1(r.nameField) == QLatin1String("BrandName") ? QStringLiteral("Brand")
                                                                                            : QStringLiteral("Type"));
    return choices;
}

// Reads the whole sheet at once under the import's own bounds; progress is reported during this
// reading and again by rows().
std::unique_ptr<ImportSource> OpenWorkbookSource(const QString &path,
                                                 const std::function<bool(qint64, qint64)> &progress)
{
    WorkbookLimits limits;
    limits.progress = progress;
    limits.maxFileBytes = ImportMaxWorkbookBytes;
    // One more than the number of data rows allowed, since the header takes a row of the sheet.
    limits.maxRows = ImportMaxWorkbookRows + 1;
    try {
        return std::make_unique<WorkbookSource>(ReadWorkbook(path, limits));
    } catch (const SheetError &e) {
        // Turned into ImportError, so callers of the three open functions have one type to catch.
        throw ImportError(e.message());
    }
}

std::unique_ptr<ImportSource> OpenSqliteSource(const QString &path)
{
    const QFileInfo info(path);
    // Checked before opening, so that a wrong path gets a clear message and not the driver's.
    if (!info.isFile())
        throw ImportError(QStringLiteral("File '%1'not exist.Please check it!").arg(path));
    if (info.size() > ImportMaxWorkbookBytes)
        throw ImportError(
            QStringLiteral("The file is larger than %1 MB.").arg(ImportMaxWorkbookBytes / (1024 * 1024)));
    const QString name = connectionName("sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const QString why = db.lastError().text();
            // The error text was copied above, for here the handle is emptied; only then may the
            // connection be removed. No source owns it yet, so nothing else would clean it up.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw ImportError(why);
        }
        // No value beyond 16 MB is ever made while the file is read (SQLite
        // allows a thousand times more): a generated column that would make
        // one fails its read ("string or blob too big") instead of taking
        // memory; SQLite's printf() gives NULL instead. Values beyond a
        // cell's 100,000 characters but within this are refused when read.
        const QVariant handle = db.driver()->handle();
        // The type name is compared before the cast, since a driver may return a handle of another
        // type. If it differs the limit is not set, and the checks in rows() still apply.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            if (sqlite3 *lite = *static_cast<sqlite3 *const *>(handle.constData()))
                sqlite3_limit(lite, SQLITE_LIMIT_LENGTH, 16 * 1024 * 1024);
    }
    // SQLite's own tables (named "sqlite_…", exactly so) are left out; the
    // driver drops the quote character from the names of a result's
    // columns, so they come from the table's own list, generated columns
    // included (a virtual table's hidden columns are no columns).
    auto source = std::make_unique<SqlSource>(
        name,
        QStringLiteral(
            "select name from sqlite_master where type = 'table' and substr(name, 1, 7) <> 'sqlite_'"
            " order by name"),
        QStringLiteral("select name from pragma_table_xinfo(:t) where hidden <> 1 order by cid"));
    // The source owns the connection by now, so an exception here also closes and removes it.
    source->tables(); // a file that is no SQLite database fails here
    return source;
}

std::unique_ptr<ImportSource> OpenPgSource(const QString &server, const QString &user, const QString &password,
                                           const QString &database)
{
    const QString name = connectionName("pg");
    try {
        pgOpen(name, server, database, user, password, 10);
    } catch (const DbError &e) {
        // No source exists yet whose destructor could remove the connection, so a failed opening
        // has to be tidied up here.
        pgClose(name);
        throw ImportError(e.message());
    }
    // Lists real tables of the schema "public" only, so views are left out. No column query is
    // passed, and columns() takes the names from an empty select.
    return std::make_unique<SqlSource>(
        name, QStringLiteral("select table_name from information_schema.tables where table_schema = 'public'"
                             " and table_type = 'BASE TABLE' order by table_name"));
}

// Cuts what the server adds about where in its functions an error arose: "Code exists\nCONTEXT:
// ..." is shown as "Code exists". The full text goes to the log, so it is not lost for diagnosis.
QString ImportErrorText(const QString &serverText)
{
    // Matches only at the start of a line, so the word within a message does not cut it.
    static const QRegularExpression context(QStringLiteral("(^|\n)CONTEXT:"));
    const QRegularExpressionMatch m = context.match(serverText);
    if (!m.hasMatch())
        return serverText;
    qWarning().noquote() << "Base-data import:" << serverText;
    return serverText.left(m.capturedStart()).trimmed();
}

// Two kinds of failure are kept apart. A missing organisation code or an unpaired code or name
// field refuses the whole import before anything is written; later, a bad row is counted and
// reported while the others go on. Rows that were committed stay, also after a cancellation.
ImportReport ImportRows(const QSqlDatabase &db, const ImportTarget &target, const QStringList &columns,
                        const QList<QStringList> &rows, const QList<ImportPair> &pairs,
                        const std::function<bool(int, int)> &progress)
{
    ImportReport report;
    // New keys start with the organisation code.
    if (LoginContext.OrgDptNo.isEmpty()) {
        report.refused = true;
        report.refusal = ImportNoOrgCodeText;
        report.lines << report.refusal;
        return report;
    }
    QStringList targets;
    for (const ImportPair &p : pairs)
        targets << p.target;
    report.lines << QStringLiteral("------------The data is checking data----------------");
    const auto mapped = [&targets](const char *field) {
        return targets.contains(QString::fromLatin1(field), Qt::CaseInsensitive);
    };
    // A null entry stands for a field that is paired. The loop returns at the first that is not,
    // so a missing code is reported before a missing name.
    for (const char *label : {mapped(target.codeField) ? nullptr : target.codeLabel,
                              mapped(target.nameField) ? nullptr : target.nameLabel}) {
        if (!label)
            continue;
        report.refused = true;
        report.refusal = QStringLiteral("导入初始化失败！原因：在目的字段中没有") + QString::fromUtf8(label)
            + QStringLiteral("字段。");
        report.lines << report.refusal;
        return report;
    }
    report.lines << QStringLiteral("------------The data has completely Checked!--------------");

    // The target table's columns and their types.
    const QString table = QString::fromLatin1(target.table);
    const QString keyField = QString::fromLatin1(target.keyField);
    // The empty select supplies names and types of the columns, by which importValue later reads
    // each text.
    QSqlRecord record = sqlExec(db, QStringLiteral("select * from %1 where 1=2").arg(sqlName(table))).record();
    const auto column = [&record](const QString &name) { return record.indexOf(name.toLower()); };
    const bool hasDownLog = column(QStringLiteral("DownLogNo")) >= 0;

    // The lines of the check go no further than this; they remain in the report only when the
    // import was refused.
    report.lines.clear();
    report.lines << QStringLiteral("--------------The data is  importing------------");
    // A text that many cells name (one shared text of a workbook) is
    // trimmed once.
    TrimmedCells trimmed;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        // Asked before each row is begun, so a cancellation never cuts one in half. Example:
        // stopping at row index 30 of 100 reports 70 rows not imported after 30 done.
        if (progress && !progress(int(at), int(rows.size()))) {
            report.cancelled = true;
            report.lines << QStringLiteral("The import was cancelled: the %1 rows after the %2 done were not imported.")
                                .arg(rows.size() - at)
                                .arg(at);
            break;
        }
        const QStringList &row = rows.at(at);
        // The first pair for the field counts. A source column that does not exist and a row too
        // short to reach it both give an empty text, not an error.
        const auto valueOf = [&](const QString &targetField) -> QString {
            for (const ImportPair &p : pairs)
                if (p.target.compare(targetField, Qt::CaseInsensitive) == 0) {
                    const int i = columns.indexOf(p.source);
                    return i >= 0 && i < row.size() ? row.at(i) : QString();
                }
            return {};
        };
        // Taken before the try block, so a failed row can still be named in the report.
        const QString name = shownText(valueOf(QString::fromLatin1(target.nameField)));
        try {
            // Done before the transaction opens, so a row without code or name costs no work in
            // the database.
            for (const auto &[field, label] : {std::pair{target.codeField, target.codeLabel},
                                               std::pair{target.nameField, target.nameLabel}})
                if (trimmed(valueOf(QString::fromLatin1(field))).isEmpty())
                    throw ImportError(QString::fromUtf8(label) + QStringLiteral(" is empty"));
            Transaction tx(db);
            QStringList names;
            SqlParams params;
            int n = 0;
            // names and params grow together, so position i in one belongs to position i in the
            // other and to the placeholder ":v" plus i. The card defaults and the insert below
            // rely on that.
            const auto add = [&](const QString &field, const QVariant &value) {
                names << sqlName(field);
                params.append({QStringLiteral("v%1").arg(n++), value});
            };
            QStringList written;
            for (const ImportPair &p : pairs) {
                // Pairs without a column of their own, such as BrandName, are left to the
                // resolves. A paired key is ignored, and of several pairs for one field only the
                // first is used, as a column may appear once in the insert.
                const int c = column(p.target);
                if (c < 0 || p.target.compare(keyField, Qt::CaseInsensitive) == 0
                    || written.contains(p.target, Qt::CaseInsensitive))
                    continue;
                written << p.target;
                const QString text = valueOf(p.target);
                add(record.fieldName(c), importValue(text, trimmed(text), record.field(c)));
            }
            // When the number itself was paired it takes precedence, and the name is not looked
            // up.
            for (const ImportResolve &r : target.resolves)
                if (mapped(r.nameField) && !written.contains(QString::fromLatin1(r.idField), Qt::CaseInsensitive))
                    add(QString::fromLatin1(r.idField), resolveName(db, r, valueOf(QString::fromLatin1(r.nameField))));
            if (table == QLatin1String("QTCards")) {
                // A member card without a kind, a concession or a discount
                // gets the common ones.
                for (const auto &[field, fallback] : {std::pair{"CardType", QVariant(QStringLiteral("Common card"))},
                                                      std::pair{"SalesType", QVariant(QStringLiteral("User-define discount"))},
                                                      std::pair{"Discount", QVariant(100)}}) {
                    const QString name = QString::fromLatin1(field);
                    // names holds the quoted form from sqlName, so the search must use that form
                    // too. For Discount a 0 counts as missing as well, because an empty
                    // floating-point cell has already become 0 by now.
                    const int at = names.indexOf(sqlName(name));
                    if (at < 0)
                        add(name, fallback);
                    else if (params[at].second.isNull() || params[at].second.toString().trimmed().isEmpty()
                             || (name == QLatin1String("Discount") && params[at].second.toDouble() == 0))
                        params[at].second = fallback;
                }
            }
            // Drawn only after all the values have been converted, so a row refused for a bad
            // value does not get this far.
            const QString key = NextTableCode(table, keyField, target.keyWidth, db);
            if (key.isEmpty())
                throw DbError(QStringLiteral("No free key is left in this table!"));
            if (target.isTypeTree) {
                // An imported type becomes a top-level node whose path is its own key, just as
                // resolveName creates one.
                add(QStringLiteral("ParentNo"), QStringLiteral("0"));
                add(QStringLiteral("AutoCode"), key);
            }
            add(keyField, key);
            QStringList placeholders;
            for (int i = 0; i < n; ++i)
                placeholders << QStringLiteral(":v%1").arg(i);
            sqlCommand(db,
                       QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(sqlName(table), names.join(QStringLiteral(", ")),
                                placeholders.join(QStringLiteral(", "))),
                       params);
            // Between insert and commit, so that the record and its DownLogNo are saved together
            // or not at all.
            if (hasDownLog)
                RaiseDownLogNo(db, table, keyField, key);
            tx.commit();
            // Counted only after the commit, so the number matches what is in the table.
            ++report.imported;
            report.lines << QStringLiteral("[%1] has imported succeed !").arg(name);
        } catch (const std::exception &e) {
            const auto *db = dynamic_cast<const DbError *>(&e);
            // With the connection gone every remaining row would fail too, so the exception leaves
            // the function instead of filling the report.
            if (db && db->connectionLost())
                throw;
            const auto *imp = dynamic_cast<const ImportError *>(&e);
            const QString why = db ? ImportErrorText(db->message()) : imp ? imp->text() : QString::fromUtf8(e.what());
            ++report.failed;
            report.lines << QStringLiteral("[%1]has imported failed!\n      Reason:").arg(name) + why;
        }
    }
    // The loop reports the rows done before each one, so it ends one short of the total; this call
    // brings the display to the end. Its answer no longer matters.
    if (progress && !report.cancelled)
        progress(int(rows.size()), int(rows.size()));
    if (!report.cancelled)
        report.lines << QStringLiteral("--------------The data has completely imported!------------");
    return report;
}
