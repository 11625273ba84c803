/*
 * Adds a log row, guarded by a savepoint when the caller has a transaction open. PostgreSQL
 * otherwise rejects every further command in a transaction after an error.
 */
#include "core/routines/UserLog.h"

#include "common/SystemInfo.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

void InsertUserLog(const QSqlDatabase &db, const QString &user, const QString &content)
{
    const bool inTransaction = Transaction::isActive(db);
    if (inTransaction)
        sqlExec(db, QStringLiteral("savepoint user_log"));
    try {
        sqlExec(db,
                QStringLiteral("insert into XTUserLog (UserNo, ActionDate, Computer, ActionContent)"
                               " values (:UserNo, localtimestamp, :Computer, :ActionContent)"),
                {{QStringLiteral("UserNo"), user},
                 {QStringLiteral("Computer"), GetWorkstationName()},
                 {QStringLiteral("ActionContent"), content}});
    } catch (const DbError &) {
        // This must come before the rethrow, so the caller's transaction is usable again when it
        // catches the error.
        if (inTransaction)
            sqlExec(db, QStringLiteral("rollback to savepoint user_log"));
        throw;
    }
    // Releasing drops the savepoint but keeps the row, which is then committed or rolled back with
    // the caller's work.
    if (inTransaction)
        sqlExec(db, QStringLiteral("release savepoint user_log"));
}
