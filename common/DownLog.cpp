#include "common/DownLog.h"

#include "common/TableLock.h"
#include "platform/db/SqlCatalog.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

#include <optional>

qint64 RaiseDownLogNo(const QSqlDatabase &db, const QString &table, const QString &keyField,
                      const QVariant &keyValue)
{
    const QString t = sqlName(table);
    const QString k = sqlName(keyField);
    std::optional<Transaction> own;
    if (!sqlInTransaction(db))
        own.emplace(db);
    LockTableMaximum(db, table);
    // The largest value is read by this statement, which starts after the lock
    // is held and so sees the number of the previous holder.
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("update %1 set DownLogNo = (select coalesce(max(DownLogNo), 0) + 1 from %1)"
                                         " where %2 = :key returning DownLogNo")
                              .arg(t, k),
                          {{"key", keyValue}});
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (own)
        own->commit();
    return n;
}
