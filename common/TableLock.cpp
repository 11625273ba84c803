#include "common/TableLock.h"

#include "platform/db/Sql.h"

namespace {
// First half of the advisory-lock key of the per-table maximum locks; the
// second half is a hash of the lower-case table name.
constexpr int TableMaximumLockClass = 0x56544D58; // "VTMX"
} // namespace

void LockTableMaximum(const QSqlDatabase &db, const QString &TableName)
{
    // A statement of its own: the statements after it take their snapshot once
    // the lock is held and so see what the previous holder committed.
    sqlExec(db, QStringLiteral("select pg_advisory_xact_lock(%1, hashtext(:t))").arg(TableMaximumLockClass),
            {{"t", TableName.trimmed().toLower()}});
}
