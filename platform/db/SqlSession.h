#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Statements prepared once per PostgreSQL session.
//
// sqlExec runs a statement with values on PostgreSQL through a statement
// prepared once per session and then run by name, so it costs one exchange
// with the server instead of the driver's three (PREPARE, EXECUTE,
// DEALLOCATE); the values travel as the driver writes them for its own
// prepared queries. At most a few hundred statements are kept per session
// (the least recently used one is deallocated); a statement the server no
// longer knows, or whose result columns changed since it was prepared, is
// prepared again and run once more when no transaction block was open. A
// text without values that creates, alters or drops something forgets the
// session's statements first, and so do script batches, so a transaction
// never meets one whose table changed under it.

// Forgets the statements prepared on this connection's session (they stay
// on the server until the session ends). Run after changing tables or views
// by other means than sqlExec or script batches.
void sqlForgetPrepared(const QSqlDatabase &db);

// The names of the result columns of `sql` (a statement without values, run
// for its columns, e.g. "select * from T limit 0"), in order. On PostgreSQL
// read once per session and forgotten with its prepared statements.
QStringList sqlColumnNames(const QSqlDatabase &db, const QString &sql);
