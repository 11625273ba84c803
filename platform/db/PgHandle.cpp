#include "platform/db/PgHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

pg_conn *pgHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.data());
}

bool pgConnectionOk(const QSqlDatabase &db)
{
    PGconn *conn = pgHandle(db);
    return conn && PQstatus(conn) == CONNECTION_OK;
}
