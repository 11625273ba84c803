/*
 * Administers account books as PostgreSQL databases: backup, restore, ending sessions, running
 * scripts and filling a new book from an existing one. A restore over an existing book first fills
 * a work database, then swaps it in with two renames, so the present book keeps its name until the
 * new copy is complete. The internal helpers report failure by throwing DbError; the backup,
 * restore and script functions turn that into a false result, the last two with a message box.
 * CopyAccountData and MergeReportTemplates let DbError through and share the caller's transaction
 * if one is open.
 */
#include "core/routines/DbAdmin.h"

#include "core/routines/SqlUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <filesystem>
#include <optional>

namespace {

const QString kRestoreFailed = QStringLiteral("Account book restored unsuccessfully!Reason: ");
const QString kAttachFailed = QStringLiteral("附加数据库失败！原因：");
// The question's line break sits where the original text had character 13.
const QString kKillQuestion = QStringLiteral(
    "Others are using this account-book,you have to disconnet it when restore the databse.\n"
    " Are you sure to disconnt it?");
const QString kSessionsKept = QStringLiteral("Others are using this account-book.");

// How long ended sessions are waited for before going on.
constexpr int kSessionWaitMs = 5000;

QString &sqlDataRoot()
{
    static QString folder;
    return folder;
}

void requireValidName(const QString &database)
{
    if (!IsValidDatabaseName(database))
        throw DbError(QStringLiteral("\"%1\" is not a valid database name.").arg(database));
}

// A connection to the server's maintenance database, from which databases are
// created, renamed and dropped.
std::unique_ptr<ScopedConnection> openMaintenance(const QSqlDatabase &like)
{
    // PostgreSQL does not rename or drop the database a session is connected to, so this work
    // needs a connection elsewhere. When "postgres" cannot be opened, "template1" is tried, and a
    // failure there reaches the caller.
    try {
        return std::make_unique<ScopedConnection>(like, QStringLiteral("postgres"));
    } catch (const DbError &) {
        return std::make_unique<ScopedConnection>(like, QStringLiteral("template1"));
    }
}

// Begins a transaction unless the caller has one open on the connection.
class JoinedTransaction {
public:
    explicit JoinedTransaction(const QSqlDatabase &db)
    {
        // When the caller already has a transaction, m_tx stays empty and commit() does nothing,
        // so the outermost owner decides when the work becomes permanent.
        if (!Transaction::isActive(db))
            m_tx.emplace(db);
    }
    void commit()
    {
        if (m_tx)
            m_tx->commit();
    }

private:
    std::optional<Transaction> m_tx;
};

// A new name derived from `database`, for a database that lives only during a
// restore.
QString workName(const QString &database, const char *tag)
{
    // At most 40 + 5 + 8 = 53 characters with the tags used here, which keeps a name of one-byte
    // letters under PostgreSQL's limit of 63 bytes. "book" with "_rst_" gives "book_rst_" and
    // eight random hex digits, so a copy left from an earlier run does not clash.
    return database.left(40) + QLatin1String(tag)
           + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

void dropQuietly(const QSqlDatabase &maint, const QString &database)
{
    // Called while another error is being handled. A DbError is only logged, because throwing it
    // from here would replace the error that explains why the restore failed.
    try {
        sqlExec(maint, QStringLiteral("drop database if exists %1").arg(sqlIdent(database)));
    } catch (const DbError &e) {
        qWarning("Could not drop the unfinished database %s: %s", qPrintable(database),
                 qPrintable(e.message()));
    }
}

// ---- external tools -------------------------------------------------------

// pg_dump and pg_restore of the server's major version, else from PATH.
QString pgTool(const QSqlDatabase &db, const QString &tool)
{
    // The division drops the minor part of the server's version number, leaving the major number
    // that names the tool folder. pg_dump refuses a server newer than itself, so the matching
    // tools are tried before PATH.
    const int major =
        sqlScalar(db, QStringLiteral("select current_setting('server_version_num')::int / 10000")).toInt();
    const QString versioned = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(major).arg(tool);
    if (QFileInfo(versioned).isExecutable())
        return versioned;
    const QString onPath = QStandardPaths::findExecutable(tool);
    if (onPath.isEmpty())
        throw DbError(QStringLiteral("The program %1 was not found.").arg(tool));
    return onPath;
}

// Runs a PostgreSQL client program against the server of `db` with its
// credentials; the password goes through the child's environment.
void runPgTool(const QSqlDatabase &db, const QString &program, const QStringList &toolArgs)
{
    // Empty connection values are left out, and the client then uses its own defaults.
    // "--no-password" makes it fail instead of waiting for a password that nobody could type.
    QStringList args;
    if (!db.hostName().isEmpty())
        args << QStringLiteral("--host") << db.hostName();
    if (db.port() > 0)
        args << QStringLiteral("--port") << QString::number(db.port());
    if (!db.userName().isEmpty())
        args << QStringLiteral("--username") << db.userName();
    args << QStringLiteral("--no-password") << toolArgs;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a password on the connection, a PGPASSWORD inherited from this program's environment
    // is removed, so that the child does not log in with it.
    if (db.password().isEmpty())
        env.remove(QStringLiteral("PGPASSWORD"));
    else
        env.insert(QStringLiteral("PGPASSWORD"), db.password());

    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted())
        throw DbError(QStringLiteral("%1 could not be started: %2").arg(program, p.errorString()));
    // A dump or restore can take minutes: on the program's main thread the
    // windows keep painting meanwhile (their input waits until it is done).
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        // If the program has already ended, its finished signal will not come again, and a loop
        // started now would not return.
        if (p.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        // Other threads have no windows to keep alive, so they simply block, without a time limit.
        p.waitForFinished(-1);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The tool's lines start with its name ("pg_restore: error: …").
        const QString name = QFileInfo(program).fileName();
        QStringList lines = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
        // The name is removed before the "error: " prefix because that is their order in the line:
        // "pg_restore: error: no such role" becomes "no such role". If nothing is left, the exit
        // code is reported instead.
        for (QString &l : lines) {
            if (l.startsWith(name + QLatin1String(": ")))
                l.remove(0, name.size() + 2);
            if (l.startsWith(QLatin1String("error: ")))
                l.remove(0, 7);
        }
        const QString err = lines.join(QLatin1Char('\n')).trimmed();
        throw DbError(err.isEmpty()
                          ? QStringLiteral("%1 ended with code %2").arg(name, QString::number(p.exitCode()))
                          : err);
    }
}

// ---- restore --------------------------------------------------------------

bool isArchive(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    // Files made by pg_dump in custom format start with these five letters, and BackupDatabase
    // writes that format. A file with another beginning, or a shorter one, is run as an SQL
    // script.
    return f.read(5) == "PGDMP";
}

// Fills the new, empty database `database` from the backup.
void fillDatabase(const QSqlDatabase &like, const QSqlDatabase &maint, const QString &file,
                  bool archive, const QString &database)
{
    if (archive) {
        // One transaction together with exit-on-error loads either the whole archive or nothing.
        // Owners and privileges are left out because the roles they name may not exist on this
        // server.
        runPgTool(like, pgTool(maint, QStringLiteral("pg_restore")),
                  {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                   QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                   QStringLiteral("--dbname"), database, QFileInfo(file).absoluteFilePath()});
        return;
    }
    // This connection lasts only for the function: the database may be renamed next, which
    // PostgreSQL refuses while a session is using it.
    ScopedConnection c(like, database);
    execSqlScriptFile(c.db(), file);
}

void restoreOrThrow(const QString &file, const QString &database)
{
    QSqlDatabase shared = DMFM.PADOConnetion1();
    // A closed shared connection is still enough as long as it carries a host or user name, since
    // the connections used below are opened from its settings.
    if (!shared.isOpen() && shared.hostName().isEmpty() && shared.userName().isEmpty())
        throw DbError(QStringLiteral("The program is not connected to a database server."));
    requireValidName(database);
    const bool archive = isArchive(file);
    const bool sharedOnTarget = shared.isOpen() && shared.databaseName() == database;

    const std::unique_ptr<ScopedConnection> maintConn = openMaintenance(shared);
    const QSqlDatabase maint = maintConn->db();
    const bool replace = pgDatabaseExists(maint, database);
    // Replacing the book closes the shared connection, which would discard the caller's
    // uncommitted work, so this is refused before anything is created.
    if (replace && sharedOnTarget && Transaction::isActive(shared))
        throw DbError(QStringLiteral("The account book cannot be replaced while a transaction is open on it."));

    // A new database is restored under its own name; a replacement first
    // under a temporary one.
    const QString work = replace ? workName(database, "_rst_") : database;
    // template0 is the unmodified template. Objects that someone added to template1 would
    // otherwise be in the new database already and clash with those of the backup.
    sqlExec(maint, QStringLiteral("create database %1 template template0").arg(sqlIdent(work)));
    // Up to here an existing book is untouched, so a failed load only needs its own half-filled
    // database removed.
    try {
        fillDatabase(shared, maint, file, archive, work);
    } catch (...) {
        dropQuietly(maint, work);
        throw;
    }
    if (!replace)
        return;

    // The program's own session would block the rename as well. The handle shares its connection
    // with the other users of the shared connection, so they are without it until reopenShared
    // runs.
    if (sharedOnTarget)
        shared.close();
    // Runs after success and after failure. The connection is opened by database name, so after
    // the swap it reaches the restored book. A failure is logged only, as the outcome of the
    // restore is already settled.
    auto reopenShared = [&]() {
        if (sharedOnTarget && !shared.open())
            qWarning("The shared connection could not be opened again: %s",
                     qPrintable(shared.lastError().text()));
    };
    try {
        // If the operator refuses to disconnect the others, the error leads to the outer handler,
        // which drops the work copy and reopens the shared connection.
        if (!KillDatabaseSessions(maint, database))
            throw DbError(kSessionsKept);
        const QString aside = workName(database, "_old_");
        // For "book", the old database becomes "book_old_…" and then "book_rst_…" becomes "book".
        // If the second rename fails, the first is undone; if that fails too, the error names the
        // database that still holds the old data.
        sqlExec(maint, QStringLiteral("alter database %1 rename to %2").arg(sqlIdent(database), sqlIdent(aside)));
        try {
            sqlExec(maint, QStringLiteral("alter database %1 rename to %2").arg(sqlIdent(work), sqlIdent(database)));
        } catch (const DbError &e) {
            try {
                sqlExec(maint, QStringLiteral("alter database %1 rename to %2").arg(sqlIdent(aside), sqlIdent(database)));
            } catch (const DbError &) {
                throw DbError(e.message() + QStringLiteral(" The old account book is kept as %1.").arg(aside),
                              e.sqlState(), e.connectionLost());
            }
            throw;
        }
        try {
            sqlExec(maint, QStringLiteral("drop database %1").arg(sqlIdent(aside)));
        } catch (const DbError &e) {
            // The restore itself is complete; the replaced copy is only left over.
            qWarning("The replaced database %s could not be dropped: %s", qPrintable(aside),
                     qPrintable(e.message()));
        }
    } catch (...) {
        dropQuietly(maint, work);
        reopenShared();
        throw;
    }
    reopenShared();
}

bool restoreWithMessage(const QString &file, const QString &database, const QString &prefix,
                        const QString &caption)
{
    try {
        restoreOrThrow(file, database);
        return true;
    } catch (const DbError &e) {
        MessageService::current().show(caption, prefix + e.message(), MsgIcon::Error,
                                       MsgButtons::Ok);
        return false;
    }
}

} // namespace

QDateTime GetServerTime(const QSqlDatabase &db)
{
    // Read as text: the wall-clock time of the server's session, whatever
    // zone this workstation is in.
    const QString text =
        sqlScalar(db, QStringLiteral("select to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS.MS')")).toString();
    // The two patterns have to stay in step: HH24:MI:SS.MS on the server is HH:mm:ss.zzz here,
    // with three digits of milliseconds. A text that does not fit gives an invalid time and the
    // error below.
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!t.isValid())
        throw DbError(QStringLiteral("The server's clock could not be read (%1).").arg(text));
    return t;
}

QString GetDatabaseVersion(const QSqlDatabase &db)
{
    // max() over an empty table still returns one row holding NULL, which becomes an empty text.
    const QVariant v = sqlScalar(db, QStringLiteral("select max(currversion)::text from xtupgrade"));
    return v.isNull() ? QString() : v.toString();
}

bool ObjectExists(const QSqlDatabase &db, const QString &database, const QString &name)
{
    // The catalogs queried below describe only the connected database, so another one needs its
    // own connection. The empty name in the inner call ends the recursion after one step.
    if (!database.isEmpty() && database != db.databaseName()) {
        ScopedConnection other(db, database);
        return ObjectExists(other.db(), QString(), name);
    }
    // In a LIKE pattern "_" stands for any character, hence the backslashes. Both halves of the
    // query use this condition, and the "deptype = 'e'" tests leave out objects that belong to an
    // installed extension.
    static const QString userSchema = QStringLiteral(
        "n.nspname not in ('pg_catalog', 'information_schema')"
        " and n.nspname not like 'pg\\_toast%' and n.nspname not like 'pg\\_temp\\_%'");
    const QString sql = QStringLiteral(
        "select exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        "                where lower(c.relname) = lower(:n) and %1"
        "                  and not exists (select 1 from pg_depend d where d.classid = 'pg_class'::regclass"
        "                                     and d.objid = c.oid and d.deptype = 'e'))"
        "    or exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace"
        "                where lower(p.proname) = lower(:n) and %1"
        "                  and not exists (select 1 from pg_depend d where d.classid = 'pg_proc'::regclass"
        "                                     and d.objid = p.oid and d.deptype = 'e'))")
                            .arg(userSchema);
    return sqlScalar(db, sql, {{QStringLiteral("n"), name}}).toBool();
}

void DropDatabase(const QSqlDatabase &db, const QString &database)
{
    requireValidName(database);
    // PostgreSQL does not run DROP DATABASE inside a transaction block; checking first gives the
    // caller a plain reason.
    if (Transaction::isActive(db))
        throw DbError(QStringLiteral("A database cannot be dropped inside a transaction."));
    sqlExec(db, QStringLiteral("drop database %1").arg(sqlIdent(database)));
}

bool BackupDatabase(const QSqlDatabase &db, const QString &database, const QString &file)
{
    try {
        if (!IsValidDatabaseName(database) || file.trimmed().isEmpty())
            return false;
        const QFileInfo target(file);
        if (!target.absoluteDir().exists() || target.isDir())
            return false;
        // The dump is written beside the target and takes its name only when
        // complete; until then the temporary file is removed on any failure.
        QTemporaryFile part(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.part")));
        if (!part.open())
            return false;
        // Opening created the file and fixed its unique name; pg_dump then writes to it by that
        // name. The object still removes the file if a later step fails.
        part.close();
        runPgTool(db, pgTool(db, QStringLiteral("pg_dump")),
                  {QStringLiteral("--format=custom"), QStringLiteral("--file"), part.fileName(),
                   QStringLiteral("--dbname"), database});
        std::error_code ec;
        // Both names are in one folder, so the rename replaces an earlier backup in a single step,
        // and that backup stays intact until then. The error code form returns a failure instead
        // of throwing.
        std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                                QFile::encodeName(target.absoluteFilePath()).toStdString(), ec);
        if (ec)
            return false;
        // Only after the rename is there nothing left to clean up; switched off earlier, a failure
        // would leave the partial file behind.
        part.setAutoRemove(false);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

QString GetSqlDataRoot()
{
    return sqlDataRoot();
}

void SetSqlDataRoot(const QString &folder)
{
    sqlDataRoot() = folder;
}

bool RestoreDatabase(const QString &file, const QString &database, const QString &dataFolder)
{
    Q_UNUSED(dataFolder);
    return restoreWithMessage(file, database, kRestoreFailed, QStringLiteral("Error"));
}

bool AttachDatabase(const QString &mdfFile, const QString &ldfFile, const QString &database)
{
    Q_UNUSED(ldfFile);
    // The first file goes the same way as in RestoreDatabase, so it has to be a pg_dump archive or
    // an SQL script; just the message and caption differ.
    return restoreWithMessage(mdfFile, database, kAttachFailed, QStringLiteral("错误"));
}

bool KillDatabaseSessions(const QSqlDatabase &db, const QString &database)
{
    QList<int> pids;
    {
        // Leaves out this session, which must survive to do the work, and the server's background
        // processes, which are not users.
        QSqlQuery q = sqlExec(db,
                              QStringLiteral("select pid from pg_stat_activity"
                                             " where datname = :d and pid <> pg_backend_pid()"
                                             "   and backend_type = 'client backend' order by pid"),
                              {{QStringLiteral("d"), database}});
        while (q.next())
            pids << q.value(0).toInt();
    }
    if (pids.isEmpty())
        return true;
    if (MessageService::current().show(QStringLiteral("Hint"), kKillQuestion, MsgIcon::Information,
                                       MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return false;

    SqlParams params;
    QStringList marks;
    // Each process number gets its own placeholder for the count below: 41 and 57 give p0 = 41, p1
    // = 57 and the list ":p0,:p1".
    for (int i = 0; i < pids.size(); ++i) {
        const QString p = QStringLiteral("p%1").arg(i);
        params << qMakePair(p, QVariant(pids[i]));
        marks << QLatin1Char(':') + p;
        sqlExec(db, QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pids[i]}});
    }
    // Ending a session is asynchronous: wait (a little) until they are gone so
    // that a DROP or RENAME that follows finds the database free.
    const QString left = QStringLiteral("select count(*) from pg_stat_activity where pid in (%1)")
                             .arg(marks.join(QLatin1Char(',')));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kSessionWaitMs) {
        // Inside a transaction the server may keep showing the activity it read first; clearing
        // that snapshot lets each round see the sessions that have ended since.
        sqlExec(db, QStringLiteral("select pg_stat_clear_snapshot()"));
        if (sqlScalar(db, left, params).toInt() == 0)
            break;
        QThread::msleep(50);
    }
    // Also reached when the wait ran out. A session still connected then makes the following
    // rename or drop fail with the server's own message.
    return true;
}

bool RunSqlScript(const QSqlDatabase &db, const QString &file)
{
    if (!QFileInfo::exists(file)) {
        MessageService::current().show(QStringLiteral("Hint"), QStringLiteral("The File%1 not exist!").arg(file),
                                       MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    try {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        // Batches run in file order, and the first one that fails ends the loop, so those after it
        // are not run.
        for (const QString &batch : splitSqlBatches(text))
            execSqlBatch(db, batch);
        return true;
    } catch (const DbError &e) {
        MessageService::current().show(QString(),
                                       QStringLiteral("The SQL sentence has solecism! Reason: ")
                                           + e.message(),
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
}

void CopyAccountData(const QSqlDatabase &source, const QSqlDatabase &target)
{
    static const char *const emptied[] = {
        "JBUser",          "JBOrgan",         "JBAccountDetail", "JBAccountObj",
        "JBSTInOutType",   "JBExpenseType",   "JBClientLevel",   "KHBChanceLevel",  "KHBClientKind",
        "KHBCreditLevel",  "KHBIndustry",     "KHBInterviewType", "KHBSourece",
        "KHBStatus",       "KHContactKind",   "KHContactMeans",  "XTUserLog",
    };
    // The deferred constraints and the savepoints below work only inside a transaction, so it has
    // to be open before them.
    JoinedTransaction tx(target);
    // Employees, shops and warehouses refer to each other in a circle through
    // deferrable references, so no table order fills them: those references
    // are checked when the copy commits, with every row in place.
    sqlExec(target, QStringLiteral("set constraints all deferred"));
    for (const char *t : emptied) {
        const QString table = QString::fromLatin1(t);
        // Code tables of parts a set does not have yet are skipped.
        if (!TableExists(target, table))
            continue;
        try {
            DeleteAllRows(target, table);
        } catch (const DbError &e) {
            // Adds the table's name but keeps the SQL state and the lost-connection mark, which a
            // caller may need to tell the causes apart.
            throw DbError(QStringLiteral("The table %1 could not be emptied: %2").arg(table, e.message()),
                          e.sqlState(), e.connectionLost());
        }
    }
    // Tables in dependency order: a table is filled after those it refers to.
    QStringList tables;
    {
        // A NULL sysdefault counts as 0, so such a table is copied. Sorting by name within a level
        // makes the order the same on every run.
        QSqlQuery q = sqlExec(source, QStringLiteral("select tablename::text from xttables"
                                                     " where tlevel between -3 and 8 and coalesce(sysdefault, 0) = 0"
                                                     " order by tlevel, tablename"));
        while (q.next())
            tables << q.value(0).toString();
    }
    QStringList pending;
    for (const QString &table : std::as_const(tables)) {
        // The target keeps its own XTUpgrade rows, from which GetDatabaseVersion reads the
        // version.
        if (table.compare(QLatin1String("XTUpgrade"), Qt::CaseInsensitive) == 0)
            continue;
        if (!TableExists(target, table))
            throw DbError(QStringLiteral("The table %1 could not be copied: the new account book has no such table.")
                              .arg(table));
        pending << table;
    }
    // A table whose rows refer to a table later in that order (its level set
    // too low) waits and is copied again after the others, as long as each
    // round copies at least one table.
    static const QString foreignKeyViolation = QStringLiteral("23503");
    // If A refers to C and the order is A, B, C, the first round copies B and C and puts A in
    // `later`; the second copies A. The list shrinks with each round, so the loop ends.
    while (!pending.isEmpty()) {
        QStringList later;
        std::optional<DbError> firstRefusal;
        for (const QString &table : std::as_const(pending)) {
            // After a failed statement PostgreSQL refuses further ones until a rollback. Going
            // back to this savepoint undoes just the failed table and keeps those copied before
            // it.
            sqlExec(target, QStringLiteral("savepoint copy_table"));
            try {
                CopyTableRows(source, target, table, QString(), table);
                sqlExec(target, QStringLiteral("release savepoint copy_table"));
            } catch (const DbError &e) {
                // Without a connection the rollback below could not run either, and its error
                // would hide this one.
                if (e.connectionLost())
                    throw;
                const DbError named(QStringLiteral("The table %1 could not be copied: %2").arg(table, e.message()),
                                    e.sqlState(), e.connectionLost());
                sqlExec(target, QStringLiteral("rollback to savepoint copy_table"));
                // Only a missing referenced row can be cured by copying other tables first; a
                // different error would come back in each round, so it ends the copy at once.
                if (e.sqlState() != foreignKeyViolation)
                    throw named;
                later << table;
                if (!firstRefusal)
                    firstRefusal = named;
            }
        }
        // No table was copied in this round, so another would fail alike. `later` is not empty
        // here, which means firstRefusal holds a value.
        if (later.size() == pending.size())
            throw *firstRefusal;
        pending = later;
    }
    // Joins the transaction opened above, so its own commit does nothing and the commit here makes
    // tables and templates permanent together.
    MergeReportTemplates(source, target);
    tx.commit();
}

void MergeReportTemplates(const QSqlDatabase &source, const QSqlDatabase &target)
{
    static const QString stage = QStringLiteral("velto_merge_xtreport");
    JoinedTransaction tx(target);
    const QStringList cols = CopyableColumns(source, target, QStringLiteral("XTReport"), QStringLiteral("XTReport"));
    if (cols.isEmpty())
        throw DbError(QStringLiteral("The report templates cannot be merged: XTReport is missing or has no column in common."));
    // The source rows are staged beside the target's, then the ones whose
    // module and name the target lacks are added in one statement.
    sqlExec(target, QStringLiteral("drop table if exists pg_temp.%1").arg(stage));
    // Takes over the column names and types of xtreport without rows or constraints, so staged
    // rows cannot collide with the target's keys.
    sqlExec(target, QStringLiteral("create temporary table %1 on commit drop as select * from xtreport with no data")
                        .arg(stage));
    // Source and target are separate connections, so one statement cannot read both; the rows have
    // to be brought over before they can be compared.
    CopyTableRows(source, target, QStringLiteral("XTReport"), QString(), stage);
    QStringList names;
    for (const QString &c : cols)
        names << sqlIdent(c);
    const QString list = names.join(QLatin1Char(','));
    // The target's template wins: with "sales" already there, a source template "Sales" of the
    // same module is left out, while "Stock" is added. Only the shared columns are written.
    sqlExec(target, QStringLiteral("insert into xtreport (%1) select %1 from pg_temp.%2 s"
                                   " where not exists (select 1 from xtreport t"
                                   "                    where lower(t.moduleno::text) = lower(s.moduleno::text)"
                                   "                      and lower(t.reportname::text) = lower(s.reportname::text))")
                        .arg(list, stage));
    // "on commit drop" takes effect only when the transaction ends, which in a joined one is up to
    // the caller; dropping it here removes it at once.
    sqlExec(target, QStringLiteral("drop table pg_temp.%1").arg(stage));
    tx.commit();
}
