#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <utility>

class QSqlQuery;

// The upgrade package "Upgrade.dat": writing, checking and opening it, and
// the version numbers it carries. Only Qt SQL's SQLite driver is used here.
//
// The package is a SQLite file. It holds system tables of the reference set
// (UpgradePackageTables), with the set's columns, and, written last, the
// table "Manifest" (Name, Value): "format" (2), "newest" (the newest
// version, in hundredths), and for every table "<table>.key" (the columns
// its rows are ordered by, comma-separated), "<table>.rows" and
// "<table>.sha256" (lower-case hex). The digest is SHA-256 over the rows in
// that order, each column in the table's order as the byte 0x01 and then:
// "N" for null; "B" and the lower-case hex of the bytes for a blob; "T" and
// the UTF-8 text of any other value (integers in decimal; reals as the
// fewest digits that read back, in plain form unless the exponent form, as
// 1e+05, is shorter); each row ended by the byte 0x02. Format 1 packages
// (still read) marked a blob with the single byte 0x1B instead of 0x01 "B".
// A package whose file, manifest or rows disagree, or that holds a version
// outside the range below or with more than two decimals, is refused before
// anything else is done with it.

// The tables of a package.
const QStringList &UpgradePackageTables();

// The versions a package and an account set may have: 0 to 9999.99.
constexpr double MaxVersion = 9999.99;
bool VersionInRange(double version);
// "0 to 9999.99", for messages.
QString VersionRangeText();
// A version in hundredths (3.05 -> 305); a version outside the range counts
// as the nearer end of it.
int VersionHundredths(double version);
// True when the version is written with at most two decimals.
bool HasAtMostTwoDecimals(double version);

enum class UpgradeKind { None, Minor, Major };
// None when the package is not newer; Major when the whole-number part
// grows (3.95 -> 4.01); Minor otherwise (3.05 -> 3.95).
UpgradeKind UpgradeKindOf(double setVersion, double packageVersion);

class UpgradeError : public std::runtime_error
{
public:
    explicit UpgradeError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Writes a package table by table into a file beside `file`, renamed over it
// by commit(); without commit() nothing is left behind. Throws UpgradeError.
class UpgradePackageWriter
{
public:
    explicit UpgradePackageWriter(const QString &file);
    ~UpgradePackageWriter();
    UpgradePackageWriter(const UpgradePackageWriter &) = delete;
    UpgradePackageWriter &operator=(const UpgradePackageWriter &) = delete;

    // A table with its columns (name, SQLite type: integer, real, blob or
    // text) and the columns its rows are ordered by; its rows follow, in
    // column order; the table ends with the next table or commit().
    void beginTable(const QString &table, const QList<std::pair<QString, QString>> &columns, const QStringList &key);
    void addRow(const QVariantList &values);
    // Writes the manifest and puts the package in place.
    void commit();

private:
    void endTable();

    QString m_file;
    QString m_temp;
    QString m_connection;
    QString m_table;
    QStringList m_key;
    std::unique_ptr<QSqlQuery> m_insert;
    QList<std::pair<QString, QString>> m_manifest;
    double m_newest = 0;
    bool m_committed = false;
};

// An opened, checked package (read-only). Its connection lives as long as
// the object.
class UpgradePackage
{
public:
    ~UpgradePackage();
    QSqlDatabase db() const;
    // The newest version the package holds.
    double newest() const { return m_newest; }
    // The tables the package holds.
    const QStringList &tables() const { return m_tables; }

private:
    friend std::unique_ptr<UpgradePackage> OpenUpgradePackage(const QString &file);
    QString m_connection;
    double m_newest = 0;
    QStringList m_tables;
};

// Opens `file` read-only and checks it: SQLite's integrity check, the
// manifest's format, every table's row count and digest, and that every
// version lies in the range and has at most two decimals. Throws
// UpgradeError with the reason.
std::unique_ptr<UpgradePackage> OpenUpgradePackage(const QString &file);
