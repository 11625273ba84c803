/*
 * Writes upgrade packages and brings the open account set up to the version of such a package.
 * ExportUpgradePackage copies the package's tables out of a PostgreSQL database into a file.
 * UpdateAccountSet reads a package, compares versions, asks the operator and then takes one of two
 * paths: RunMinorUpgrade changes the set in place within one transaction, while a larger step
 * copies the data into a newly created set, which is dropped again if the copy fails. Progress
 * texts are painted from the working thread itself, between the steps.
 */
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// The primary-key columns of a table of the set, else all its columns.
QStringList keyColumns(const QSqlDatabase &db, const QString &table, const QSqlRecord &record)
{
    // The columns come in the order of the key, not of the table: a key declared as (B, A) gives
    // B, A. to_regclass yields null for an unknown name instead of raising an error, so such a
    // table ends in the fallback below. It also parses its argument as an SQL identifier, which is
    // why the name goes through sqlName here too.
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

// Chooses the package's column type from the Qt type the driver reports. Whatever is not listed
// becomes text; that includes booleans, which ExportUpgradePackage writes as words.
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

void ExportUpgradePackage(const QSqlDatabase &source, const QString &file)
{
    // Rows are added table by table, and commit() comes once, after the last table; an error on
    // the way leaves the function before it.
    UpgradePackageWriter package(file);
    for (const QString &table : UpgradePackageTables()) {
        // A listed table the source lacks is left out of the package. RunMinorUpgrade allows for
        // this by checking the package's tables before it empties or fills one.
        if (!TableExists(source, table))
            continue;
        // The condition is never true: the query fetches no rows and serves only for the column
        // names and types.
        const QSqlRecord record = sqlExec(source, QStringLiteral("select * from %1 where 1=2").arg(sqlName(table))).record();
        if (record.isEmpty())
            continue; // a table without columns
        QList<std::pair<QString, QString>> columns;
        for (int i = 0; i < record.count(); ++i)
            columns.append({record.fieldName(i), liteType(record.field(i))});
        const QStringList key = keyColumns(source, table, record);
        package.beginTable(table, columns, key);
        // Sorting by the key makes the row order depend on the data and not on how the server
        // happens to store it, so equal tables are exported in the same order.
        QStringList order;
        for (const QString &k : key)
            order << sqlName(k);
        QSqlQuery rows =
            sqlExec(source, QStringLiteral("select * from %1 order by %2").arg(sqlName(table), order.join(QStringLiteral(", "))));
        QVariantList values;
        while (rows.next()) {
            values.clear();
            for (int i = 0; i < record.count(); ++i) {
                QVariant v = rows.value(i);
                // Truth values as the words the server reads back.
                if (v.typeId() == QMetaType::Bool)
                    v = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
                values << v;
            }
            package.addRow(values);
        }
    }
    package.commit();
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
    // A copy would delete the same window a second time.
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
    // The callback keeps a pointer to this object and must not be called after it is gone.
    UpgradeProgress progress()
    {
        return [this](const QString &text) { show(text); };
    }

private:
    TfrmMsg *m_window;
};
} // namespace

// Everything done to the set lies in one transaction that is committed at the very end. A failing
// script, table copy or template merge throws past the commit, so the set never takes the new
// version with only part of the changes.
void RunMinorUpgrade(const QSqlDatabase &db, const UpgradePackage &package, double setVersion,
                     const UpgradeProgress &progress)
{
    // The callback may be empty, and calling an empty std::function would throw.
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
    // The scripts are gathered before the first one runs. Versions are compared through
    // VersionHundredths and not as raw doubles, so that rounding cannot make the set's own version
    // look newer: a set at 3.05 skips the row 3.05 and starts with 3.06.
    QList<std::tuple<double, QString, QString>> scripts;
    while (versions.next())
        if (VersionHundredths(versions.value(0).toDouble()) > VersionHundredths(setVersion))
            scripts.append({versions.value(0).toDouble(), versions.value(1).toString(), versions.value(2).toString()});
    for (const auto &[version, tableSql, viewSql] : std::as_const(scripts)) {
        // Within a version the table script runs before the view script, and both finish before
        // the next version begins. Each is paired with the text that reports its failure.
        for (const auto &[text, failed] : {std::pair{tableSql, TableFailedText}, std::pair{viewSql, ViewFailedText}}) {
            try {
                for (const QString &batch : splitSqlBatches(text))
                    execSqlBatch(db, batch);
            } catch (const DbError &e) {
                // Names the failing version, as in "Upgrading the table has faild! (version 3.06:
                // ...)". The SQL state and the lost-connection flag are carried over because
                // UpdateAccountSet decides by that flag whether to report the error or pass it on.
                const QString why = QStringLiteral("%1 (version %2: %3)")
                                        .arg(failed, QString::number(version, 'f', 2), e.message());
                step(why);
                throw DbError(why, e.sqlState(), e.connectionLost());
            }
        }
    }
    // 2. The system tables.
    step(SystemTablesText);
    // A table must exist on both sides. The check matters most before emptying: without it, a
    // table missing from the package would be cleared and never refilled. The set is asked after
    // the scripts have run, so a table they create is filled as well.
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
    // These tables are emptied in one order and refilled in exactly the reverse: XTSqlField is
    // cleared first and filled last, XTModuleGroup cleared last and filled first. Rows that refer
    // to a table later in this list are thus gone before their targets and come back after them. A
    // new table needs its place in both lists.
    for (const char *t : {"XTSqlField", "XTSqlData", "XTModule", "XTGroupRight", "XTSysRight", "XTModuleGroup"})
        empty(t);
    for (const char *t : {"XTModuleGroup", "XTSysRight", "XTGroupRight", "XTModule", "XTSqlData", "XTSqlField"})
        refresh(t);
    empty("XTTables");
    refresh("XTTables");
    // GetDatabaseVersion depends on this table, so replacing its rows is what moves the set to the
    // new version.
    empty("XTUpgrade");
    refresh("XTUpgrade");
    // 3. The report templates.
    if (package.tables().contains(QStringLiteral("XTReport")))
        MergeReportTemplates(lite, db);
    tx.commit();
}

// Returns 1 when the set stays as it is: no package, nothing newer, the question declined, an
// operator who is not the system administrator, or sessions that could not be ended. Returns 0
// when the versions cannot be compared, the upgrade failed or no new set was made, and 2 when the
// upgrade is done. A connection lost during the minor upgrade leaves as a DbError instead.
int UpdateAccountSet(const QString &file, QWidget *owner, const CreateNewAccountSet &create)
{
    if (!QFileInfo::exists(file))
        return 1;
    std::unique_ptr<UpgradePackage> package;
    try {
        package = OpenUpgradePackage(file);
    } catch (const UpgradeError &e) {
        // Every start would stop here: the message names the file and the way out.
        ShowError(e.text() +
                  QStringLiteral(".\nThe file: %1\nRemove this file, or replace it with the "
                                 "Upgrade.dat of the program's release, then start the program again.")
                      .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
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
        if (!VersionInRange(version)) {
            ShowError(QStringLiteral("The account book's version %1 lies outside %2, so it cannot be compared with "
                                     "the upgrade package.")
                          .arg(text, VersionRangeText()));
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
        // Comes after the consent and the administrator check, and before either path starts its
        // work, because it ends other sessions on the set.
        if (!KillDatabaseSessions(db, LoginContext.DBName))
            return 1;
    } catch (const DbError &e) {
        ShowError(e.message());
        return 1;
    }
    if (kind == UpgradeKind::Minor) {
        // Declared outside the try block, so the window still shows the text of the last step
        // while the failure hint is open.
        UpgradeProgressWindow window(owner);
        try {
            RunMinorUpgrade(db, *package, version, window.progress());
        } catch (const DbError &e) {
            // A lost connection is left to the caller, since the account set can no longer be
            // worked with here; other errors are reported and end the upgrade.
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
    // Without a `create` callback the result is a default NewAccountSet, which is handled like a
    // creation the operator gave up.
    const NewAccountSet made = create ? create(owner) : NewAccountSet();
    if (made.DBName.isEmpty()) {
        ShowError(QStringLiteral("The upgrade was abandoned: no new account book was created, and this one is older "
                                 "than the program."));
        return 0;
    }
    UpgradeProgressWindow window(owner);
    try {
        window.show(MajorText);
        // The scope of this connection ends with the try block, so it is gone before the handler
        // below drops the database. PostgreSQL refuses to drop a database that still has sessions
        // connected.
        ScopedConnection target(db, made.DBName);
        window.show(CopyText);
        CopyAccountData(db, target.db());
    } catch (const DbError &e) {
        QString why = e.message();
        // Removes the half-filled set. The database goes first and its AccountInfo row second: if
        // the drop fails, the row stays and the database left behind is still registered. A
        // failure here is added in brackets, so the reason for the failed copy is still reported.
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
