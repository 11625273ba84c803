#pragma once

class QSqlDatabase;
struct pg_conn;

// The libpq connection behind a QPSQL connection (null when there is none).
pg_conn *pgHandle(const QSqlDatabase &db);
// True while libpq reports the connection as usable.
bool pgConnectionOk(const QSqlDatabase &db);
