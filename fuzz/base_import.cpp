// The base-data import from a workbook or a SQLite file: the source opened
// as the window opens it, its columns and rows, and every value converted
// for every kind of target column (ImportValue). It either refuses with a
// reason or gives tables whose values convert or are refused with a reason:
// numbers finite, integers whole, dates valid. A SQLite table (odd table
// and column names, generated columns, long values, many rows) is offered
// by its name, its columns are its own in order, generated ones included,
// and every value read stands under its own column; it is read within a
// workbook's bounds or refused. No database server is reached.
//
// Input: a first byte of 3 modulo 4 builds a SQLite file from the rest
// (below); otherwise see WorkbookSeed.h (a file, or a seed that builds a
// large one).
#include "FuzzSupport.h"
#include "WorkbookSeed.h"

#include "core/admin/ImportBase.h"
#include "platform/sheet/WorkbookReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlField>

#include <cmath>

#include <sqlite3.h>

FUZZ_QT_INIT(Core)

namespace
{
QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A name from the seed: a few bytes as UTF-8, with characters a name may
// find odd (quotes, blanks, brackets, "sqlite" in any case).
QString seedName(fuzz::Input &in, int index)
{
    static const char *const parts[] = {"Sqlite", "sqlite", "\"", "'",  " ",   "[",   "]",
                                        "%",      "_",      "é",  "名", ";--", "Code"};
    QString name;
    const int count = 1 + in.byte() % 4;
    for (int i = 0; i < count; ++i) {
        const quint8 b = in.byte();
        name += b < 26 * 4 ? QString::fromUtf8(parts[b % (sizeof parts / sizeof *parts)])
                           : QString(QChar(u'a' + b % 26));
    }
    // Names starting "sqlite_" are SQLite's own, which no file may create.
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        name.prepend(u't');
    return name + QString::number(index);
}

// A column of the built table.
struct SeedColumn {
    QString name;
    int kind; // 0 text 'r<row>c<col>', 1 integer row*col, 2 generated from column 0, 3 a long generated text
    int length = 0; // kind 3: characters
    bool stored = false;
};

void execOrFail(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        fuzz::fail("cannot build the SQLite file", sql.left(300) + u' ' + why);
    }
}

void sqliteSource(fuzz::Input &in)
{
    const QString path = fuzz::scratchPath(QStringLiteral("base_import/source.db"));
    QFile::remove(path);
    const QString table = seedName(in, 0);
    // The column names, distinct whatever their letter case.
    QList<SeedColumn> columns;
    QSet<QString> taken;
    const int count = 1 + in.byte() % 6;
    for (int c = 0; c < count; ++c) {
        SeedColumn column{seedName(in, c + 1), c == 0 ? 0 : in.byte() % 4};
        if (column.kind == 3) {
            const quint32 l = in.uint32();
            column.length = int(l & 0x80000000u ? l % 10000001 : l % 200001);
        }
        column.stored = in.byte() & 1;
        if (taken.contains(column.name.toLower()))
            continue;
        taken.insert(column.name.toLower());
        columns << column;
    }
    const quint32 rowSeed = in.uint32();
    int rows = int(rowSeed & 0x80000000u ? rowSeed % 20011 : rowSeed % 64);
    // Stored values are written while the file is built: past the size bound
    // a little is enough to see the refusal, and keeps each input quick.
    qint64 storedPerRow = 0;
    for (const SeedColumn &c : columns)
        if (c.kind == 3 && c.stored)
            storedPerRow += c.length % 2000;
    if (storedPerRow > 0 && rows * storedPerRow > 2 * ImportMaxWorkbookBytes)
        rows = int(2 * ImportMaxWorkbookBytes / storedPerRow);

    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        fuzz::fail("cannot open the SQLite file");
    QStringList defs;
    QStringList plain;
    for (const SeedColumn &c : columns) {
        const QString name = quotedName(c.name);
        switch (c.kind) {
        case 0:
            defs << name + QStringLiteral(" text");
            plain << name;
            break;
        case 1:
            defs << name + QStringLiteral(" integer");
            plain << name;
            break;
        case 2:
            defs << name + QStringLiteral(" text generated always as (%1 || ' (generated)') %2")
                               .arg(quotedName(columns.first().name),
                                    c.stored ? QStringLiteral("stored") : QStringLiteral("virtual"));
            break;
        default:
            // Stored values are made while the file is built: keep them short.
            defs << name + QStringLiteral(" text generated always as (printf('%.*c', %1, 'x')) %2")
                               .arg(c.stored ? c.length % 2000 : c.length)
                               .arg(c.stored ? QStringLiteral("stored") : QStringLiteral("virtual"));
        }
    }
    execOrFail(
        db, QStringLiteral("create table %1 (%2)").arg(quotedName(table), defs.join(QStringLiteral(", "))));
    QStringList values;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].kind == 0)
            values << QStringLiteral("'r' || i || 'c%1'").arg(c);
        else if (columns[c].kind == 1)
            values << QStringLiteral("i * %1").arg(c);
    if (rows > 0)
        execOrFail(
            db,
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                           " insert into %2 (%3) select %4 from n")
                .arg(rows)
                .arg(quotedName(table), plain.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    sqlite3_close(db);

    // Many rows of long stored values can make a file past the size bound,
    // which is then refused before anything is read.
    const bool tooLarge = QFileInfo(path).size() > ImportMaxWorkbookBytes;
    std::unique_ptr<ImportSource> source;
    try {
        source = OpenSqliteSource(path);
    } catch (const ImportError &e) {
        if (tooLarge && e.text().startsWith(QLatin1String("The file is larger than")))
            return;
        fuzz::fail("the SQLite file is refused", e.text());
    }
    FUZZ_CHECK(!tooLarge, QString::number(QFileInfo(path).size()));
    FUZZ_CHECK(source->tables() == QStringList{table},
               source->tables().join(u'|') + QStringLiteral(" for ") + table);
    QStringList names;
    for (const SeedColumn &c : columns)
        names << c.name;
    FUZZ_CHECK(source->columns(table) == names, source->columns(table).join(u'|'));
    QList<QStringList> read;
    try {
        read = source->rows(table);
    } catch (const ImportError &e) {
        // Refused only beyond a bound: a long value or too many rows.
        const bool longValue = std::any_of(columns.begin(), columns.end(), [](const SeedColumn &c) {
            return c.kind == 3 &&
                   (c.stored ? c.length % 2000 : c.length) > WorkbookLimits::DefaultMaxCellChars;
        });
        FUZZ_CHECK((longValue && rows > 0) || rows > ImportMaxWorkbookRows ||
                       e.text().startsWith(QLatin1String("The table holds more than")),
                   e.text());
        return;
    }
    FUZZ_CHECK(read.size() == rows, QString::number(read.size()));
    for (int r = 0; r < read.size(); ++r) {
        const QStringList &row = read.at(r);
        FUZZ_CHECK(row.size() == columns.size(), QString::number(row.size()));
        const QString first = QStringLiteral("r%1c0").arg(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const SeedColumn &column = columns.at(c);
            const QString &v = row.at(c);
            FUZZ_CHECK(v.size() <= WorkbookLimits::DefaultMaxCellChars, QString::number(v.size()));
            // Rows come in the order they were written (a plain table).
            if (column.kind == 0)
                FUZZ_CHECK(v == QStringLiteral("r%1c%2").arg(r + 1).arg(c), column.name + u'=' + v.left(60));
            else if (column.kind == 1)
                FUZZ_CHECK(v == QString::number(qint64(r + 1) * c), column.name + u'=' + v.left(60));
            else if (column.kind == 2)
                FUZZ_CHECK(v == first + QStringLiteral(" (generated)"), column.name + u'=' + v.left(60));
            else
                FUZZ_CHECK(v.size() == (column.stored ? column.length % 2000 : column.length), column.name);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0 && data[0] % 4 == 3) {
        fuzz::Input in(data + 1, size - 1);
        sqliteSource(in);
        return 0;
    }
    const QString path = fuzz::workbookOfInput(data, size, QStringLiteral("base_import/book.xlsx"));
    std::unique_ptr<ImportSource> source;
    try {
        source = OpenWorkbookSource(path);
    } catch (const ImportError &e) {
        FUZZ_CHECK(!e.text().isEmpty(), QStringLiteral("a refusal without a reason"));
        return 0;
    }
    const QStringList tables = source->tables();
    FUZZ_CHECK(tables.size() == 1 && !tables.first().isEmpty(), tables.join(u'|'));
    const QStringList columns = source->columns(tables.first());
    const QList<QStringList> rows = source->rows(tables.first());
    FUZZ_CHECK(rows.size() <= ImportMaxWorkbookRows, QString::number(rows.size()));
    static const QMetaType::Type types[] = {QMetaType::Double, QMetaType::Int, QMetaType::LongLong,
                                            QMetaType::Bool, QMetaType::QDate, QMetaType::QDateTime,
                                            QMetaType::QString};
    // Every distinct text once: a text named from many cells is one value
    // (known by where its characters are, as the import knows it).
    QSet<QPair<const QChar *, qsizetype>> seen;
    TrimmedCells trimmed;
    for (const QStringList &row : rows) {
        FUZZ_CHECK(
            !std::all_of(row.begin(), row.end(), [&](const QString &v) { return trimmed(v).isEmpty(); }),
            QStringLiteral("an empty row"));
        for (const QString &text : row) {
            const QPair<const QChar *, qsizetype> key{text.constData(), text.size()};
            if (seen.contains(key) || seen.size() > 2000)
                continue;
            seen.insert(key);
            for (QMetaType::Type type : types) {
                const QSqlField field(QStringLiteral("f"), QMetaType(type));
                QVariant v;
                try {
                    v = ImportValue(text, field);
                } catch (const ImportError &e) {
                    FUZZ_CHECK(!e.text().isEmpty(), QStringLiteral("a refusal without a reason"));
                    continue;
                }
                if (v.isNull())
                    continue;
                if (type == QMetaType::Double)
                    FUZZ_CHECK(std::isfinite(v.toDouble()), text.left(100));
                if (type == QMetaType::QDate)
                    FUZZ_CHECK(v.toDate().isValid(), text.left(100));
                if (type == QMetaType::QDateTime)
                    FUZZ_CHECK(v.toDateTime().isValid(), text.left(100));
            }
        }
    }
    Q_UNUSED(columns);
    return 0;
}
