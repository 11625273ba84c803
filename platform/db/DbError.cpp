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

QString DbError::serverText(const QString &raw)
{
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    static const QRegularExpression lineQuote(QStringLiteral("^LINE \\d+: "));
    QStringList kept;
    const QStringList lines = raw.trimmed().split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString l = lines[i];
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (lineQuote.match(l).hasMatch()) {
            ++i; // the caret line under the quote
            continue;
        }
        kept << l;
    }
    return kept.join(QLatin1Char('\n')).remove(severity).trimmed();
}

DbError DbError::from(const QSqlError &error, const QSqlDatabase &db)
{
    const QString state = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // The driver adds the state to the server's text: "…\n(<state>)".
    if (!state.isEmpty() && text.endsWith(QLatin1Char('(') + state + QLatin1Char(')')))
        text = text.left(text.size() - state.size() - 2);
    text = serverText(text);
    bool lost = error.type() == QSqlError::ConnectionError;
    if (!lost && db.isValid() && db.driverName() == QLatin1String("QPSQL"))
        lost = !pgConnectionOk(db);
    // A statement on a closed connection fails without any text; an empty
    // message must never read as "no error" to a caller.
    if (text.isEmpty())
        text = lost || (db.isValid() && !db.isOpen()) ? QStringLiteral("The connection to the database is not open.")
                                                      : QStringLiteral("The database gave no reason.");
    return DbError(text, state, lost);
}
