/*
 * Opens, tests, switches and probes PostgreSQL connections. Opening and testing first resolve the
 * server name, which may change the database, user and password, then check for a refused password
 * and only then connect. Each of these routines ends by recording its outcome in a per-thread
 * error slot, cleared on success, which LastConnectionError() reads. An exception from the name
 * lookup passes through and leaves that slot as it was.
 */
#include "common/ServerConnection.h"

#include "common/HostedServer.h"
#include "platform/db/Sql.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
constexpr int kConnectTimeout = 53;
constexpr int kTestConnectTimeout = 35;
// In milliseconds, the unit PostgreSQL assumes for a bare number; the connect time-outs above are
// in seconds.
constexpr int kStatementTimeoutMs = 1800 * 1000;

// One slot per thread: a caller must ask for the error on the thread that made the failed call.
thread_local std::optional<DbError> t_lastError;

void succeed()
{
    t_lastError.reset();
}

// Always returns false, so that a caller can record the error and return in one statement.
bool fail(const DbError &e)
{
    t_lastError = e;
    return false;
}

// Gives a password refused before connecting the wording PostgreSQL itself uses for a failed
// login.
DbError refused(const QString &user)
{
    return DbError(QStringLiteral("password authentication failed for user \"%1\"").arg(user));
}

// Runs the hosted-name lookup; its errors reach the caller.
QString resolve(const QString &serverIn, QString &database, QString &user, QString &password,
                QString *resolvedDBName)
{
    const QString server = serverIn.isEmpty() ? QStringLiteral(".") : serverIn;
    QString resolvedServer;
    QString dbName;
    ResolveServerName(server, database, user, password, resolvedServer, &dbName);
    if (resolvedDBName)
        *resolvedDBName = dbName;
    return resolvedServer;
}

void closeConnection(const QString &connectionName)
{
    // The check comes first because asking Qt for an unknown connection logs a warning; the false
    // argument keeps the lookup from opening a closed connection.
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
}
} // namespace

bool ConnectServer(const QString &connectionName, const QString &server, const QString &userIn,
                   const QString &databaseIn, const QString &passwordIn, QString *resolvedDBName)
{
    if (connectionName.isEmpty())
        return fail(DbError(QStringLiteral("The connection has no name.")));
    // Copies, because the lookup takes them by reference and may replace them; the values used
    // below are the resolved ones.
    QString database = databaseIn, user = userIn, password = passwordIn;
    const QString host = resolve(server, database, user, password, resolvedDBName);

    // Decided before any contact with the server. The old connection is closed too, so that a
    // refused login does not leave the previous session usable under this name.
    if (IsRefusedPassword(password)) {
        closeConnection(connectionName);
        return fail(refused(user));
    }
    try {
        QSqlDatabase db = pgOpen(connectionName, host, database, user, password, kConnectTimeout);
        // Kept in the options so that a reopened connection has it too.
        db.setConnectOptions(db.connectOptions()
                             + QStringLiteral(";options='-c statement_timeout=%1'").arg(kStatementTimeoutMs));
        // Connect options take effect only when a connection is opened, so the session already
        // running needs the limit set by a statement.
        sqlExec(db, QStringLiteral("set statement_timeout = %1").arg(kStatementTimeoutMs));
    } catch (const DbError &e) {
        // The connection may already be open when the statement above fails; it is not left open
        // without its time limit.
        closeConnection(connectionName);
        return fail(e);
    }
    succeed();
    return true;
}

bool ConnectServer(const QSqlDatabase &connection, const QString &server, const QString &user,
                   const QString &database, const QString &password, QString *resolvedDBName)
{
    return ConnectServer(connection.connectionName(), server, user, database, password, resolvedDBName);
}

bool TestServerConnection(const QString &server, const QString &userIn, const QString &passwordIn,
                          const QString &databaseIn)
{
    // A destructor does this so that it happens on every way out, including an exception from the
    // name lookup. It pops the whole stack of override cursors, and does nothing in a program
    // without a GUI application object.
    struct CursorReset {
        ~CursorReset()
        {
            if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                while (QGuiApplication::overrideCursor())
                    QGuiApplication::restoreOverrideCursor();
        }
    } cursorReset;

    QString database = databaseIn, user = userIn, password = passwordIn;
    const QString host = resolve(server, database, user, password, nullptr);
    if (IsRefusedPassword(password))
        return fail(refused(user));

    // A fresh name for each test keeps it apart from the program's own connections and from other
    // tests.
    const QString name = QStringLiteral("server_test_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    try {
        pgOpen(name, host, database, user, password, kTestConnectTimeout);
    } catch (const DbError &e) {
        ok = fail(e);
    }
    // Reached after success and failure alike, so the temporary connection does not outlive the
    // test.
    pgClose(name);
    if (ok)
        succeed();
    return ok;
}

bool UseDatabase(const QString &connectionName, const QString &database)
{
    if (!QSqlDatabase::contains(connectionName))
        return fail(DbError(QStringLiteral("There is no connection \"%1\".").arg(connectionName)));
    return UseDatabase(QSqlDatabase::database(connectionName, false), database);
}

bool UseDatabase(const QSqlDatabase &connection, const QString &database)
{
    // A QSqlDatabase copy refers to the same connection, so changes made through it reach the
    // caller's connection.
    QSqlDatabase db = connection;
    if (!db.isValid())
        return fail(DbError(QStringLiteral("The connection is not set up.")));
    if (!IsValidDatabaseName(database))
        return fail(DbError(QStringLiteral("\"%1\" is not a valid database name.").arg(database)));
    // Closing the connection would end the open transaction and lose its work. Like the checks
    // above, this one runs before anything is changed.
    if (Transaction::isActive(db))
        return fail(DbError(QStringLiteral("The database cannot be changed while a transaction is open.")));
    const QString previous = db.databaseName();
    const bool wasOpen = db.isOpen();
    // A connection that is closed does not take this shortcut, even when it already names this
    // database: it is opened below.
    if (wasOpen && previous == database) {
        succeed();
        return true;
    }
    if (wasOpen)
        db.close();
    db.setDatabaseName(database);
    if (db.open()) {
        succeed();
        return true;
    }
    // Read before the old database is reopened, since another open would replace the driver's last
    // error.
    const DbError error = DbError::from(db.lastError(), db);
    db.setDatabaseName(previous);
    if (wasOpen)
        db.open(); // back on the database it had; stays closed if even that fails
    return fail(error);
}

bool IsConnectionAlive(const QSqlDatabase &connection)
{
    if (!connection.isValid() || !connection.isOpen())
        return fail(DbError(QStringLiteral("The connection is not open."), {}, true));
    const bool inTransaction = Transaction::isActive(connection);
    try {
        // PostgreSQL rejects every further statement in a transaction after an error, until a
        // rollback. The savepoint gives a failed probe something to roll back to, so the caller's
        // earlier work survives.
        if (inTransaction)
            sqlExec(connection, QStringLiteral("savepoint connection_probe"));
        try {
            // The condition is never true, so no rows come back, yet the server must still answer
            // and the table must exist and be readable.
            sqlExec(connection, QStringLiteral("select UserNo from JBUser where 1<>1"));
        } catch (const DbError &) {
            if (inTransaction)
                sqlExec(connection, QStringLiteral("rollback to savepoint connection_probe"));
            // Passes the probe's own error to the outer handler; if the rollback fails, its error
            // is reported instead.
            throw;
        }
        if (inTransaction)
            sqlExec(connection, QStringLiteral("release savepoint connection_probe"));
    } catch (const DbError &e) {
        return fail(e);
    }
    succeed();
    return true;
}

std::optional<DbError> LastConnectionError()
{
    return t_lastError;
}

namespace {
QString &registerDatabaseName()
{
    // Created on first use, so it is ready even when called while other globals are being
    // initialised.
    static QString name = QStringLiteral("msdb");
    return name;
}
} // namespace

QString RegisterDatabaseName()
{
    return registerDatabaseName();
}

void SetRegisterDatabaseName(const QString &name)
{
    registerDatabaseName() = name.isEmpty() ? QStringLiteral("msdb") : name;
}
