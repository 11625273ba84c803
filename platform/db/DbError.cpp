#include "platform/db/DbError.h"

#include "platform/db/PgHandle.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>

DbError::DbError(const QString &message, const QString &sqlState, bool connectionLost)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState),
      // Class 08 is a connection failure; 57P01-57P03 mean the server ended
      // the session (terminated, shutting down, not accepting connections).
      m_connectionLost(connectionLost || sqlState.startsWith(QLatin1String("08"))
                       || sqlState.startsWith(QLatin1String("57P0")))
{
}

DbError DbError::from(const QSqlError &error, const QSqlDatabase &db)
{
    const QString state = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // The driver decorates the server's text: "ERROR:  <text>\n…\n(<state>)".
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    text.remove(severity);
    if (!state.isEmpty() && text.endsWith(QLatin1Char('(') + state + QLatin1Char(')')))
        text = text.left(text.size() - state.size() - 2).trimmed();
    bool lost = error.type() == QSqlError::ConnectionError;
    if (!lost && db.isValid() && db.driverName() == QLatin1String("QPSQL"))
        lost = !pgConnectionOk(db);
    return DbError(text, state, lost);
}
