#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;
class QSqlDatabase;

// The one error type of the data layer. Carries the server's SQLSTATE and
// whether the connection itself is gone (class 08, or the driver reports the
// connection closed), so the application's error handler can reconnect.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &sqlState = {},
                     bool connectionLost = false);

    const QString &message() const { return m_message; }
    const QString &sqlState() const { return m_sqlState; }
    bool connectionLost() const { return m_connectionLost; }

    // The server's message without its severity ("ERROR:  "), the quote of
    // the statement ("LINE n: …") and its caret line.
    static QString serverText(const QString &raw);

    // Builds the error from a failed Qt SQL call on `db`.
    static DbError from(const QSqlError &error, const QSqlDatabase &db);

private:
    QString m_message;
    QString m_sqlState;
    bool m_connectionLost;
};
