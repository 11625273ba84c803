#include "core/admin/Upgrade.h"

#include "common/Messages.h"
#include "core/framework/Msg.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/ui/MessageService.h"
#include "core/routines/SqlUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace
{
constexpr int PackageFormat = 1;

QString newConnection()
{
    static QAtomicInt serial;
    return QStringLiteral("upgrade_package_%1").arg(serial.fetchAndAddRelaxed(1));
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QSqlQuery liteExec(const QSqlDatabase &lite, const QString &sql)
{
    QSqlQuery q(lite);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw UpgradeError(q.lastError().text());
    return q;
}

// The digest of a package table's rows in the order of `key`.
std::pair<int, QString> digest(const QSqlDatabase &lite, const QString &table, const QStringList &key)
{
    QStringList order;
    for (const QString &k : key)
        order << quoted(k);
    QSqlQuery q = liteExec(lite, QStringLiteral("select * from %1 order by %2").arg(quoted(table), order.join(", ")));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int rows = 0;
    while (q.next()) {
        ++rows;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                hash.addData(QByteArrayView("\x01N", 2));
            else if (v.typeId() == QMetaType::QByteArray)
                hash.addData(QByteArray("\x01B") + v.toByteArray().toHex());
            else
                hash.addData(QByteArray("\x01T") + v.toString().toUtf8());
        }
        hash.addData(QByteArrayView("\x02", 1));
    }
    return {rows, QString::fromLatin1(hash.result().toHex())};
}

// The primary-key columns of a table of the set, else all its columns.
QStringList keyColumns(const QSqlDatabase &db, const QString &table, const QSqlRecord &record)
{
    QStringList key;
    QSqlQuery q = sqlExec(db, QStringLiteral("select a.attname from pg_index i"
                                             " join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
                                             " where i.indrelid = to_regclass(:t) and i.indisprimary"
                                             " order by array_position(i.indkey, a.attnum)"),
                          {{QStringLiteral("t"), sqlName(table)}});
    while (q.next())
        key << q.value(0).toString();
    if (key.isEmpty())
        for (int i = 0; i < record.count(); ++i)
            key << record.fieldName(i);
    return key;
}

QString liteType(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QStringLiteral("integer");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("real");
    case QMetaType::QByteArray:
        return QStringLiteral("blob");
    default:
        return QStringLiteral("text");
    }
}
} // namespace

const QStringList &UpgradePackageTables()
{
    static const QStringList tables = {"JBBill",    "XTFCondition", "XTGroupRight", "XTModule",
                                       "XTModuleGroup", "XTReport", "XTSetField",   "XTSqlData",
                                       "XTSqlField",    "XTTables", "XTSysRight",   "XTUpgrade"};
    return tables;
}

int VersionHundredths(double version)
{
    return qRound(version * 100);
}

bool HasAtMostTwoDecimals(double version)
{
    return std::fabs(version * 100 - std::round(version * 100)) < 1e-6;
}

UpgradeKind UpgradeKindOf(double setVersion, double packageVersion)
{
    const int from = VersionHundredths(setVersion);
    const int to = VersionHundredths(packageVersion);
    if (to <= from)
        return UpgradeKind::None;
    return to / 100 - from / 100 >= 1 ? UpgradeKind::Major : UpgradeKind::Minor;
}

void ExportUpgradePackage(const QSqlDatabase &source, const QString &file)
{
    const QString temp = file + QStringLiteral(".part");
    QFile::remove(temp);
    const QString name = newConnection();
    try {
        {
            QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            lite.setDatabaseName(temp);
            if (!lite.open())
                throw UpgradeError(lite.lastError().text());
            liteExec(lite, QStringLiteral("begin"));
            QList<std::pair<QString, QString>> manifest;
            double newest = 0;
            for (const QString &table : UpgradePackageTables()) {
                if (!TableExists(source, table))
                    continue;
                const QSqlRecord record =
                    sqlExec(source, QStringLiteral("select * from %1 where 1=2").arg(sqlName(table))).record();
                if (record.isEmpty())
                    continue; // a table without columns
                QStringList defs, marks, names;
                for (int i = 0; i < record.count(); ++i) {
                    defs << quoted(record.fieldName(i)) + QLatin1Char(' ') + liteType(record.field(i));
                    marks << QStringLiteral("?");
                    names << quoted(record.fieldName(i));
                }
                liteExec(lite, QStringLiteral("create table %1 (%2)").arg(quoted(table), defs.join(", ")));
                const QStringList key = keyColumns(source, table, record);
                QStringList order;
                for (const QString &k : key)
                    order << sqlName(k);
                QSqlQuery rows = sqlExec(source, QStringLiteral("select * from %1 order by %2")
                                                     .arg(sqlName(table), order.join(QStringLiteral(", "))));
                QSqlQuery insert(lite);
                insert.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(quoted(table), names.join(", "), marks.join(", ")));
                while (rows.next()) {
                    for (int i = 0; i < record.count(); ++i) {
                        QVariant v = rows.value(i);
                        // Truth values as the words the server reads back.
                        if (v.typeId() == QMetaType::Bool)
                            v = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                        insert.bindValue(i, v);
                    }
                    if (!insert.exec())
                        throw UpgradeError(insert.lastError().text());
                }
                const auto [count, sha] = digest(lite, table, key);
                manifest.append({table + QStringLiteral(".key"), key.join(QLatin1Char(','))});
                manifest.append({table + QStringLiteral(".rows"), QString::number(count)});
                manifest.append({table + QStringLiteral(".sha256"), sha});
                if (table == QLatin1String("XTUpgrade")) {
                    QSqlQuery v = liteExec(lite, QStringLiteral("select max(CurrVersion) from XTUpgrade"));
                    if (v.next())
                        newest = v.value(0).toDouble();
                }
            }
            manifest.prepend({QStringLiteral("newest"), QString::number(VersionHundredths(newest))});
            manifest.prepend({QStringLiteral("format"), QString::number(PackageFormat)});
            liteExec(lite, QStringLiteral("create table Manifest (Name text primary key, Value text)"));
            QSqlQuery m(lite);
            m.prepare(QStringLiteral("insert into Manifest (Name, Value) values (?, ?)"));
            for (const auto &[key, value] : std::as_const(manifest)) {
                m.bindValue(0, key);
                m.bindValue(1, value);
                if (!m.exec())
                    throw UpgradeError(m.lastError().text());
            }
            liteExec(lite, QStringLiteral("commit"));
            lite.close();
        }
        QSqlDatabase::removeDatabase(name);
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        QFile::remove(temp);
        throw;
    }
    QFile::remove(file);
    if (!QFile::rename(temp, file)) {
        QFile::remove(temp);
        throw UpgradeError(QStringLiteral("The package %1 cannot be written").arg(file));
    }
}

UpgradePackage::~UpgradePackage()
{
    {
        QSqlDatabase d = QSqlDatabase::database(m_connection, false);
        if (d.isValid())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase UpgradePackage::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

std::unique_ptr<UpgradePackage> OpenUpgradePackage(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw UpgradeError(QStringLiteral("The upgrade package %1 is missing").arg(file));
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
        if (manifest.value(QStringLiteral("format")) != QString::number(PackageFormat))
            throw UpgradeError(bad.arg(QStringLiteral("its format is unknown")));
        QStringList present;
        QSqlQuery t = liteExec(lite, QStringLiteral("select name from sqlite_master where type = 'table'"));
        while (t.next())
            present << t.value(0).toString();
        for (const QString &table : UpgradePackageTables()) {
            const bool listed = manifest.contains(table + QStringLiteral(".sha256"));
            if (listed != present.contains(table))
                throw UpgradeError(bad.arg(QStringLiteral("the table %1 does not match its list").arg(table)));
            if (!listed)
                continue;
            const auto [rows, sha] = digest(lite, table, manifest.value(table + QStringLiteral(".key")).split(QLatin1Char(',')));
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
            if (!HasAtMostTwoDecimals(version))
                throw UpgradeError(bad.arg(QStringLiteral("the version %1 has more than two decimals").arg(version)));
            newest = qMax(newest, version);
        }
        if (QString::number(VersionHundredths(newest)) != manifest.value(QStringLiteral("newest")))
            throw UpgradeError(bad.arg(QStringLiteral("its newest version does not match its list")));
        package->m_newest = newest;
    } catch (const UpgradeError &) {
        throw;
    }
    return package;
}

namespace
{
const QString SystemTablesText = QStringLiteral("Updateing the database system table...");
const QString TableFailedText = QStringLiteral("Upgrading the table has faild!");
const QString ViewFailedText = QStringLiteral("Upgrading the view has faild!");
const QString MajorText = QStringLiteral("Upgrading.........");
const QString CopyText =
    QStringLiteral("Import data from old Account-book into new Account-book，it will take a  few minutes......");

// The progress window of an upgrade: "The system is working" in front of the
// owner, showing each step's text as it begins. The work runs on this
// thread, so each text is painted at once.
class UpgradeProgressWindow
{
public:
    explicit UpgradeProgressWindow(QWidget *owner) : m_window(new TfrmMsg(owner)) {}
    ~UpgradeProgressWindow() { delete m_window; }
    UpgradeProgressWindow(const UpgradeProgressWindow &) = delete;
    UpgradeProgressWindow &operator=(const UpgradeProgressWindow &) = delete;

    void show(const QString &text)
    {
        m_window->lblMSG->setText(text);
        if (!m_window->isVisible())
            m_window->show();
        m_window->repaint();
        // Lets the window system show it; input waits until the work is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    UpgradeProgress progress()
    {
        return [this](const QString &text) { show(text); };
    }

private:
    TfrmMsg *m_window;
};
} // namespace

void RunMinorUpgrade(const QSqlDatabase &db, const UpgradePackage &package, double setVersion,
                     const UpgradeProgress &progress)
{
    const auto step = [&progress](const QString &text) {
        if (progress)
            progress(text);
    };
    const QSqlDatabase lite = package.db();
    step(SystemTablesText);
    Transaction tx(db);
    // 1. The scripts of every newer version, in version order.
    QSqlQuery versions(lite);
    versions.setForwardOnly(true);
    if (!versions.exec(QStringLiteral("select CurrVersion, TableSQL, ProceViewSQL from XTUpgrade order by CurrVersion")))
        throw DbError(versions.lastError().text());
    QList<std::tuple<double, QString, QString>> scripts;
    while (versions.next())
        if (VersionHundredths(versions.value(0).toDouble()) > VersionHundredths(setVersion))
            scripts.append({versions.value(0).toDouble(), versions.value(1).toString(), versions.value(2).toString()});
    for (const auto &[version, tableSql, viewSql] : std::as_const(scripts)) {
        for (const auto &[text, failed] : {std::pair{tableSql, TableFailedText}, std::pair{viewSql, ViewFailedText}}) {
            try {
                for (const QString &batch : splitSqlBatches(text))
                    execSqlBatch(db, batch);
            } catch (const DbError &e) {
                const QString why = QStringLiteral("%1 (version %2: %3)")
                                        .arg(failed, QString::number(version, 'f', 2), e.message());
                step(why);
                throw DbError(why, e.sqlState(), e.connectionLost());
            }
        }
    }
    // 2. The system tables.
    step(SystemTablesText);
    const auto usable = [&](const char *table) {
        const QString t = QString::fromLatin1(table);
        return package.tables().contains(t) && TableExists(db, t);
    };
    const auto refresh = [&](const char *table) {
        if (usable(table))
            CopyTableRows(lite, db, QString::fromLatin1(table), QString(), QString::fromLatin1(table));
    };
    const auto empty = [&](const char *table) {
        if (usable(table))
            DeleteAllRows(db, QString::fromLatin1(table));
    };
    empty("XTFCondition");
    refresh("XTFCondition");
    for (const char *t : {"XTSqlField", "XTSqlData", "XTModule", "XTGroupRight", "XTSysRight", "XTModuleGroup"})
        empty(t);
    for (const char *t : {"XTModuleGroup", "XTSysRight", "XTGroupRight", "XTModule", "XTSqlData", "XTSqlField"})
        refresh(t);
    empty("XTTables");
    refresh("XTTables");
    empty("XTUpgrade");
    refresh("XTUpgrade");
    // 3. The report templates.
    if (package.tables().contains(QStringLiteral("XTReport")))
        MergeReportTemplates(lite, db);
    tx.commit();
}

int UpdateAccountSet(const QString &file, QWidget *owner, const CreateNewAccountSet &create)
{
    if (!QFileInfo::exists(file))
        return 1;
    std::unique_ptr<UpgradePackage> package;
    try {
        package = OpenUpgradePackage(file);
    } catch (const UpgradeError &e) {
        ShowError(e.text());
        return 0;
    }
    const QSqlDatabase db = DMFM.PADOConnetion1();
    double version = 0;
    try {
        const QString text = GetDatabaseVersion(db);
        bool ok = false;
        version = text.toDouble(&ok);
        if (text.isEmpty() || !ok) {
            ShowError(QStringLiteral("The account book has no version (its table XTUpgrade is empty), so it cannot "
                                     "be compared with the upgrade package."));
            return 0;
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return 0;
    }
    const UpgradeKind kind = UpgradeKindOf(version, package->newest());
    if (kind == UpgradeKind::None)
        return 1;
    if (MessageService::current().show(
            QStringLiteral("Hint"),
            QStringLiteral("The edition is not latest and the system will upgrade the account-bookrequirement for "
                           "upgrade :make sure no work station is using the account-book. Advising backuping the "
                           "data before upgrade. will you upgrade?"),
            MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return 1;
    try {
        if (!IsSystemUser(LoginContext.UserCode)) {
            ShowHint(QStringLiteral("You're not the system administrator, you can't upgrade the account book!"));
            return 1;
        }
        if (!KillDatabaseSessions(db, LoginContext.DBName))
            return 1;
    } catch (const DbError &e) {
        ShowError(e.message());
        return 1;
    }
    if (kind == UpgradeKind::Minor) {
        UpgradeProgressWindow window(owner);
        try {
            RunMinorUpgrade(db, *package, version, window.progress());
        } catch (const DbError &e) {
            if (e.connectionLost())
                throw;
            ShowHint(QStringLiteral("Upgrading has failed!The reason:") + e.message());
            return 0;
        }
        return 2;
    }
    ShowHint(QStringLiteral("For the safety of data, the system will require you found a new account-book as the "
                            "after-upgrade account-book, the data of the old account-book is not changed. using the "
                            "new account-book after the upgrade please!"));
    const NewAccountSet made = create ? create(owner) : NewAccountSet();
    if (made.DBName.isEmpty()) {
        ShowError(QStringLiteral("The upgrade was abandoned: no new account book was created, and this one is older "
                                 "than the program."));
        return 0;
    }
    UpgradeProgressWindow window(owner);
    try {
        window.show(MajorText);
        ScopedConnection target(db, made.DBName);
        window.show(CopyText);
        CopyAccountData(db, target.db());
    } catch (const DbError &e) {
        QString why = e.message();
        try {
            DropDatabase(db, made.DBName);
            sqlCommand(DMFM.Register(), QStringLiteral("delete from AccountInfo where DBName = :db"),
                       {{QStringLiteral("db"), made.DBName}});
        } catch (const DbError &dropError) {
            ShowHint(QStringLiteral("Deleting account book failed! The potential reason: Someone is using the account "
                                    "book."));
            why += QStringLiteral(" (%1)").arg(dropError.message());
        }
        ShowHint(QStringLiteral("Upgrading has failed!The reason:") + why);
        return 0;
    }
    return 2;
}
