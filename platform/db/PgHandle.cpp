/*
 * Reaches through Qt's database connection to the libpq connection under it, for what is asked of
 * libpq directly: connection state, error details and a statement's column names. The other
 * functions build on the pointer pgHandle returns, which stays owned by the Qt driver and must not
 * be closed or kept beyond it.
 */
#include "platform/db/PgHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>

pg_conn *pgHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The cast below is unchecked, so the type name must first prove that the variant holds a
    // libpq pointer.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.data());
}

bool pgConnectionOk(const QSqlDatabase &db)
{
    PGconn *conn = pgHandle(db);
    return conn && PQstatus(conn) == CONNECTION_OK;
}

DbError pgResultError(PGconn *conn, const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString text = result ? QString::fromUtf8(PQresultErrorMessage(result)) : QString();
    return DbError(
        DbError::serverText(text.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)) : text).trimmed(),
        state ? QString::fromLatin1(state) : QString(), PQstatus(conn) != CONNECTION_OK);
}

QStringList pgStatementColumns(const QSqlDatabase &db, const QString &sql)
{
    PGconn *conn = pgHandle(db);
    if (!conn)
        throw DbError(QStringLiteral("Not a PostgreSQL connection."));
    const QByteArray text = sql.toUtf8();
    PGresult *res = PQexecParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        // The error must be built before PQclear, which frees the result its text is read from.
        const DbError error = pgResultError(conn, res);
        PQclear(res);
        throw error;
    }
    QStringList columns;
    for (int i = 0; i < PQnfields(res); ++i)
        columns << QString::fromUtf8(PQfname(res, i));
    PQclear(res);
    return columns;
}
