#pragma once
#include "platform/db/DbError.h"

#include <QStringList>

class QSqlDatabase;
struct pg_conn;
struct pg_result;

// The libpq connection behind a QPSQL connection (null when there is none).
pg_conn *pgHandle(const QSqlDatabase &db);
// True while libpq reports the connection as usable.
bool pgConnectionOk(const QSqlDatabase &db);

// The error a failed libpq result reports (server text, SQLSTATE, whether
// the connection is gone).
DbError pgResultError(pg_conn *conn, const pg_result *result);

// Runs `sql` as exactly one statement through libpq's extended protocol, in
// which the server refuses a text of several statements, and returns the
// names of its result columns in order (none for a statement without a
// result). Throws DbError on any failure, also for a connection that is not
// PostgreSQL's.
QStringList pgStatementColumns(const QSqlDatabase &db, const QString &sql);
