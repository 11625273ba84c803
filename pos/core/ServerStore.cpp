#include "common/TableLock.h"
#include "pos/core/PosStore.h"

#include "platform/db/Sql.h"

// The PostgreSQL forms of the dual-store routines.

namespace till {

ServerStore::ServerStore(const QString &connectionName) : PosStore(connectionName) {}

void ServerStore::open(const QString &serverName, const QString &database, const QString &user,
                       const QString &password)
{
    QSqlDatabase db = pgOpen(connectionName(), serverName, database, user, password, ConnectTimeout);
    // Kept in the options too, so the connection has it again after a switch
    // to another database (UseDatabase reopens it).
    db.setConnectOptions(db.connectOptions()
                         + QStringLiteral(";options='-c statement_timeout=%1'").arg(StatementTimeout * 1000));
    sqlExec(db, QStringLiteral("set statement_timeout = %1").arg(StatementTimeout * 1000));
}

void ServerStore::close()
{
    pgClose(connectionName());
}

QString ServerStore::name(const QString &identifier) const
{
    return sqlName(identifier);
}

QDateTime ServerStore::GetServerTime() const
{
    // Whole seconds: the time is stored on bills and printed on receipts.
    return scalar(QStringLiteral("select date_trunc('second', localtimestamp) as ServerTime")).toDateTime();
}

void ServerStore::beginTransaction() const
{
    sqlExec(db(), QStringLiteral("begin"));
}

QString ServerStore::billNumberSql() const
{
    // Both assignments see the row as it was: an empty or past day restarts
    // at serial 1 today; RETURNING gives the serial taken (the new line - 1).
    return QStringLiteral(
        "update QTBill set"
        " BillLine = case when BillDate is null or BillDate < cast(:today as date) then 2"
        "                 else coalesce(BillLine, 1) + 1 end,"
        " BillDate = case when BillDate is null or BillDate < cast(:today as date) then cast(:today as date)"
        "                 else BillDate end"
        " where BillName = :name"
        " returning PreNo, BillDate, BillLine - 1");
}

QString ServerStore::maxNumericSql(const QString &field, const QString &table) const
{
    // All-digit values only, and short enough for 64 bits.
    return QStringLiteral("select max(cast(cast(%1 as text) as bigint)) as MField from %2"
                          " where cast(%1 as text) ~ '^[0-9]{1,18}$'")
        .arg(field, table);
}

void ServerStore::lockTableMaximum(const QString &table) const
{
    LockTableMaximum(db(), table);
}

} // namespace till
