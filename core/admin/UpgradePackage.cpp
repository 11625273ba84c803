/*
 * Writes an upgrade package into a temporary SQLite file and later opens and checks such a file.
 * The writer expects beginTable, then addRow for each row, repeated per table, then commit; ending
 * a table reads its rows back, and their count and digest go into the list that commit stores as
 * Manifest. The opener recomputes the same values with the same digest function, so a change to
 * how digest encodes a value must come with a new format number. Versions are compared in whole
 * hundredths, which keeps binary fractions out of the decisions.
 */
#include "core/admin/UpgradePackage.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace
{
// The format packages are written in. Format 1 marked a blob value with the
// single byte 0x1B in the digest (a fault: the two bytes 0x01 'B' were
// meant); packages of that format are still read.
constexpr int PackageFormat = 2;
constexpr int FirstPackageFormat = 1;

// Each call gives a different name within the process, starting at upgrade_package_0. Qt replaces
// an existing connection when a name is used again, so a writer and an open package must not share
// one.
QString newConnection()
{
    static QAtomicInt serial;
    return QStringLiteral("upgrade_package_%1").arg(serial.fetchAndAddRelaxed(1));
}

// Doubles embedded quotes so that a name stays one SQL identifier: a"b becomes "a""b".
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QSqlQuery liteExec(const QSqlDatabase &lite, const QString &sql)
{
    QSqlQuery q(lite);
    // Forward-only has to be set before exec to take effect; callers can therefore step with
    // next() but not go back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw UpgradeError(q.lastError().text());
    return q;
}

// The digest of a package table's rows in the order of `key`, as package
// format `format` computes it (see UpgradePackage.h).
std::pair<int, QString> digest(const QSqlDatabase &lite, const QString &table, const QStringList &key, int format)
{
    // Only the blob mark differs between the formats. The literal is split before B because B is
    // also a hex digit and would otherwise be read as part of the escape.
    const QByteArray blobMark = format == FirstPackageFormat ? QByteArray("\x1b") : QByteArray("\x01" "B");
    QStringList order;
    for (const QString &k : key)
        order << quoted(k);
    // The digest depends on row order, so the key columns should order the rows completely; rows
    // with equal keys could come back in another order and give another digest.
    QSqlQuery q = liteExec(lite, QStringLiteral("select * from %1 order by %2").arg(quoted(table), order.join(", ")));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int rows = 0;
    while (q.next()) {
        ++rows;
        const int n = q.record().count();
        // The leading mark of each value keeps neighbours apart and null distinct from empty text.
        // A row holding 3 and null is hashed as 01 T 3 01 N 02.
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                hash.addData(QByteArrayView("\x01" "N", 2));
            else if (v.typeId() == QMetaType::QByteArray)
                hash.addData(blobMark + v.toByteArray().toHex());
            else
                hash.addData(QByteArray("\x01" "T") + v.toString().toUtf8());
        }
        hash.addData(QByteArrayView("\x02", 1));
    }
    return {rows, QString::fromLatin1(hash.result().toHex())};
}
} // namespace

const QStringList &UpgradePackageTables()
{
    static const QStringList tables = {"JBBill",    "XTFCondition", "XTGroupRight", "XTModule",
                                       "XTModuleGroup", "XTReport", "XTSetField",   "XTSqlData",
                                       "XTSqlField",    "XTTables", "XTSysRight",   "XTUpgrade"};
    return tables;
}

bool VersionInRange(double version)
{
    return version >= 0 && version <= MaxVersion; // false for NaN
}

QString VersionRangeText()
{
    return QStringLiteral("0 to %1").arg(MaxVersion, 0, 'f', 2);
}

// Rounding rather than truncating matters: 1.15 * 100 is slightly below 115 in binary, and a plain
// cast would give 114. NaN counts as 0, and the largest result is 999999.
int VersionHundredths(double version)
{
    // Outside the range the nearer end, so that no conversion overflows.
    return int(std::lround(std::clamp(std::isnan(version) ? 0.0 : version, 0.0, MaxVersion) * 100));
}

bool HasAtMostTwoDecimals(double version)
{
    // The tolerance absorbs binary error: 1.15 lies far less than 1e-6 from a whole hundredth,
    // while 3.055 gives 305.5, which is 0.5 away and fails.
    return std::fabs(version * 100 - std::round(version * 100)) < 1e-6;
}

UpgradeKind UpgradeKindOf(double setVersion, double packageVersion)
{
    const int from = VersionHundredths(setVersion);
    const int to = VersionHundredths(packageVersion);
    if (to <= from)
        return UpgradeKind::None;
    // Integer division leaves the whole-number part, so 2.99 to 3.00 is Major (299 / 100 = 2, 300
    // / 100 = 3) although it is one hundredth, and 3.00 to 3.99 is Minor.
    return to / 100 - from / 100 >= 1 ? UpgradeKind::Major : UpgradeKind::Minor;
}

// ---- UpgradePackageWriter

UpgradePackageWriter::UpgradePackageWriter(const QString &file)
    : m_file(file), m_temp(file + QStringLiteral(".part")), m_connection(newConnection())
{
    // A file left by an interrupted run would still hold its tables, and creating them again would
    // fail.
    QFile::remove(m_temp);
    QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    lite.setDatabaseName(m_temp);
    if (!lite.open())
        throw UpgradeError(lite.lastError().text());
    // One transaction spans all tables until commit(), which spares SQLite a separate commit for
    // each inserted row.
    liteExec(lite, QStringLiteral("begin"));
}

UpgradePackageWriter::~UpgradePackageWriter()
{
    // The prepared query and the local handle must be gone before removeDatabase, since Qt warns
    // about a connection still in use and leaves such queries unusable. That is also the reason
    // for the inner block.
    m_insert.reset();
    {
        QSqlDatabase lite = QSqlDatabase::database(m_connection, false);
        if (lite.isValid())
            lite.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    if (!m_committed)
        QFile::remove(m_temp);
}

void UpgradePackageWriter::beginTable(const QString &table, const QList<std::pair<QString, QString>> &columns,
                                      const QStringList &key)
{
    // Closes the previous table first, while m_table and m_key still describe it.
    endTable();
    const QSqlDatabase lite = QSqlDatabase::database(m_connection, false);
    QStringList defs, marks, names;
    for (const auto &[name, type] : columns) {
        defs << quoted(name) + QLatin1Char(' ') + type;
        marks << QStringLiteral("?");
        names << quoted(name);
    }
    liteExec(lite, QStringLiteral("create table %1 (%2)").arg(quoted(table), defs.join(", ")));
    m_insert = std::make_unique<QSqlQuery>(lite);
    if (!m_insert->prepare(
            QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(table), names.join(", "), marks.join(", "))))
        throw UpgradeError(m_insert->lastError().text());
    // Set only after the insert was prepared, so endTable does not record a table whose beginning
    // failed.
    m_table = table;
    m_key = key;
}

// Needs a preceding beginTable, which prepares m_insert. Values are bound by position and must
// follow the order of that call's columns.
void UpgradePackageWriter::addRow(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        m_insert->bindValue(i, values[i]);
    if (!m_insert->exec())
        throw UpgradeError(m_insert->lastError().text());
}

void UpgradePackageWriter::endTable()
{
    // An empty name means no table is open, which makes the call harmless before the first table
    // and after the last.
    if (m_table.isEmpty())
        return;
    m_insert.reset();
    const QSqlDatabase lite = QSqlDatabase::database(m_connection, false);
    // The digest is taken from the stored rows, not from the values handed to addRow, because
    // SQLite may convert a value to its column's type and the opener will see the converted one.
    const auto [count, sha] = digest(lite, m_table, m_key, PackageFormat);
    // The opener splits this text at commas, so a key column's name must not contain one.
    m_manifest.append({m_table + QStringLiteral(".key"), m_key.join(QLatin1Char(','))});
    m_manifest.append({m_table + QStringLiteral(".rows"), QString::number(count)});
    m_manifest.append({m_table + QStringLiteral(".sha256"), sha});
    if (m_table == QLatin1String("XTUpgrade")) {
        QSqlQuery v = liteExec(lite, QStringLiteral("select max(CurrVersion) from XTUpgrade"));
        // An empty XTUpgrade yields null, which reads as 0.
        if (v.next())
            m_newest = v.value(0).toDouble();
    }
    m_table.clear();
}

void UpgradePackageWriter::commit()
{
    endTable();
    {
        QSqlDatabase lite = QSqlDatabase::database(m_connection, false);
        m_manifest.prepend({QStringLiteral("newest"), QString::number(VersionHundredths(m_newest))});
        m_manifest.prepend({QStringLiteral("format"), QString::number(PackageFormat)});
        liteExec(lite, QStringLiteral("create table Manifest (Name text primary key, Value text)"));
        QSqlQuery m(lite);
        m.prepare(QStringLiteral("insert into Manifest (Name, Value) values (?, ?)"));
        for (const auto &[key, value] : std::as_const(m_manifest)) {
            m.bindValue(0, key);
            m.bindValue(1, value);
            if (!m.exec())
                throw UpgradeError(m.lastError().text());
        }
        // The data must be committed and the connection closed before the rename; Windows does not
        // rename a file that is still open.
        liteExec(lite, QStringLiteral("commit"));
        lite.close();
    }
    // QFile::rename does not overwrite an existing file, so the old package has to go first.
    QFile::remove(m_file);
    if (!QFile::rename(m_temp, m_file))
        throw UpgradeError(QStringLiteral("The package %1 cannot be written").arg(m_file));
    // Set last: until then the destructor deletes the temporary file, also when the rename failed.
    m_committed = true;
}

// ---- UpgradePackage

UpgradePackage::~UpgradePackage()
{
    {
        QSqlDatabase d = QSqlDatabase::database(m_connection, false);
        if (d.isValid())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Returns a handle to the package's own connection. Callers must let go of it and of their queries
// before the package is destroyed. The false argument stops Qt from opening the connection on
// lookup.
QSqlDatabase UpgradePackage::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

std::unique_ptr<UpgradePackage> OpenUpgradePackage(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw UpgradeError(QStringLiteral("The upgrade package %1 is missing").arg(file));
    // Declared before the handle and the queries, so when a check throws they are destroyed first
    // and the package's destructor can remove the connection.
    std::unique_ptr<UpgradePackage> package(new UpgradePackage);
    package->m_connection = newConnection();
    QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), package->m_connection);
    lite.setDatabaseName(file);
    lite.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QString bad = QStringLiteral("The upgrade package is damaged: %1");
    if (!lite.open())
        throw UpgradeError(bad.arg(lite.lastError().text()));
    try {
        QSqlQuery check = liteExec(lite, QStringLiteral("pragma integrity_check"));
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            throw UpgradeError(bad.arg(QStringLiteral("the file's integrity check fails")));
        QHash<QString, QString> manifest;
        QSqlQuery m = liteExec(lite, QStringLiteral("select Name, Value from Manifest"));
        while (m.next())
            manifest.insert(m.value(0).toString(), m.value(1).toString());
        // The format is compared as text, so a value such as "02" is refused although it reads as
        // a number.
        const QString formatText = manifest.value(QStringLiteral("format"));
        int format = 0;
        for (int known = FirstPackageFormat; known <= PackageFormat; ++known)
            if (formatText == QString::number(known))
                format = known;
        if (format == 0)
            throw UpgradeError(bad.arg(QStringLiteral("its format is unknown")));
        QStringList present;
        QSqlQuery t = liteExec(lite, QStringLiteral("select name from sqlite_master where type = 'table'"));
        while (t.next())
            present << t.value(0).toString();
        for (const QString &table : UpgradePackageTables()) {
            // A known table must be both in the manifest and in the file, or in neither; one that
            // is in neither is skipped. Tables with unknown names are not looked at.
            const bool listed = manifest.contains(table + QStringLiteral(".sha256"));
            if (listed != present.contains(table))
                throw UpgradeError(bad.arg(QStringLiteral("the table %1 does not match its list").arg(table)));
            if (!listed)
                continue;
            // Rows are hashed in the key order and the format the package itself states, which is
            // how an older package still matches.
            const auto [rows, sha] = digest(lite, table, manifest.value(table + QStringLiteral(".key")).split(QLatin1Char(',')), format);
            if (QString::number(rows) != manifest.value(table + QStringLiteral(".rows"))
                || sha != manifest.value(table + QStringLiteral(".sha256")))
                throw UpgradeError(bad.arg(QStringLiteral("the rows of %1 have changed").arg(table)));
            package->m_tables << table;
        }
        if (!package->m_tables.contains(QStringLiteral("XTUpgrade")))
            throw UpgradeError(bad.arg(QStringLiteral("it holds no versions")));
        QSqlQuery v = liteExec(lite, QStringLiteral("select CurrVersion from XTUpgrade"));
        double newest = 0;
        while (v.next()) {
            const double version = v.value(0).toDouble();
            if (!VersionInRange(version))
                throw UpgradeError(bad.arg(QStringLiteral("the version %1 lies outside %2").arg(v.value(0).toString(),
                                                                                          VersionRangeText())));
            if (!HasAtMostTwoDecimals(version))
                throw UpgradeError(bad.arg(QStringLiteral("the version %1 has more than two decimals").arg(version)));
            newest = qMax(newest, version);
        }
        // Both sides are whole hundredths in text form, so 3.05 is compared as "305" and no
        // floating-point equality is involved.
        if (QString::number(VersionHundredths(newest)) != manifest.value(QStringLiteral("newest")))
            throw UpgradeError(bad.arg(QStringLiteral("its newest version does not match its list")));
        package->m_newest = newest;
    } catch (const UpgradeError &) {
        throw;
    }
    return package;
}
