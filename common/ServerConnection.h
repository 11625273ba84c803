#pragma once
#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Connecting to the PostgreSQL server, switching databases and probing a
// connection. These routines report failure only by their result and show no
// message; the error of the last failed call stays readable through
// LastConnectionError() for callers that want to show or log it.
//
// Server names are "host", "host,port" or "host:port"; "" and "." mean this
// machine. Hosted names are resolved first (ResolveServerName); errors of that
// lookup (server list, central directory) are thrown as DbError, as the lookup
// runs before the routines' own error handling.

// (Re)opens the named connection (created when it does not exist yet) on
// `database`, or on the maintenance database "postgres" when `database` is
// empty. An empty server is ".". An open connection is closed first. Connect
// time-out 53 seconds; statements on the connection are cancelled after 1800
// seconds (statement_timeout, kept when the connection is reopened; routines
// that need longer set it themselves). `*resolvedDBName` receives the
// database a hosted name resolved to (empty otherwise).
bool ConnectServer(const QString &connectionName, const QString &server, const QString &user,
                   const QString &database, const QString &password,
                   QString *resolvedDBName = nullptr);
bool ConnectServer(const QSqlDatabase &connection, const QString &server, const QString &user,
                   const QString &database, const QString &password,
                   QString *resolvedDBName = nullptr);

// True when a connection with these values can be opened (temporary
// connection, connect time-out 35 seconds, closed and removed at once).
// Afterwards any busy mouse cursor is reset to the normal one.
bool TestServerConnection(const QString &server, const QString &user, const QString &password,
                          const QString &database);

// Switches a connection to another database of the same server: the
// connection is closed and opened again with the same server, user, password
// and options on `database` (every query open on it is then stale and must be
// run again). False, with the connection back on its previous database, when
// the name is not a valid database name ([A-Za-z_][A-Za-z0-9_]{0,62}), a
// transaction is open on it, or the new database cannot be opened.
bool UseDatabase(const QSqlDatabase &connection, const QString &database);
bool UseDatabase(const QString &connectionName, const QString &database);

// True when the connection answers a query on the account table JBUser.
// Inside an open Transaction the probe runs under a savepoint, so a failing
// probe does not spoil the transaction.
bool IsConnectionAlive(const QSqlDatabase &connection);

// The error of the last ConnectServer, TestServerConnection, UseDatabase or
// IsConnectionAlive call; empty when that call succeeded.
std::optional<DbError> LastConnectionError();

// The name of the register database that holds AccountInfo: a process-wide
// setting of both programs, "msdb" unless the program sets another one (an
// empty name sets "msdb" again).
QString RegisterDatabaseName();
void SetRegisterDatabaseName(const QString &name);
