#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// Named values bound to ":name" placeholders, in any order.
using SqlParams = QList<QPair<QString, QVariant>>;

// A value ready to bind. Date-times travel as ISO text without a zone so the
// server stores the wall-clock time the user saw: the PostgreSQL driver would
// otherwise send an instant in the workstation's zone, which the server shifts
// into its own zone before storing it in a `timestamp` column. A text holding
// a NUL character, which no text column can store, is refused here: every
// bound value passes this function, so the user gets NulTextRefusal (a
// DbError of SQLSTATE 22021) instead of the server's syntax error.
QVariant sqlBindable(const QVariant &value);
extern const QString NulTextRefusal;

// Prepares `sql`, binds `params` and executes it. Throws DbError on failure.
QSqlQuery sqlExec(const QSqlDatabase &db, const QString &sql, const SqlParams &params = {},
                  bool forwardOnly = true);
// First column of the first row; an invalid QVariant when there is no row.
QVariant sqlScalar(const QSqlDatabase &db, const QString &sql, const SqlParams &params = {});
// Executes one statement and returns the number of rows it affected.
int sqlCommand(const QSqlDatabase &db, const QString &sql, const SqlParams &params = {});

// True for a plain SQL name: [A-Za-z_][A-Za-z0-9_]{0,62}.
bool isSqlName(const QString &name);
// Database names follow the same rule.
inline bool IsValidDatabaseName(const QString &name) { return isSqlName(name); }
// A table or column name written by the program (never typed by a user),
// checked and quoted. Our scripts create names unquoted, so PostgreSQL keeps
// them in lower case: the name is lower-cased before quoting. Throws DbError
// for anything that is not a plain SQL name.
QString sqlName(const QString &name);

// An identifier quoted for PostgreSQL ("a""b").
QString sqlIdent(const QString &name);
// A text quoted as a PostgreSQL string literal, for the few statements that
// take no parameters (CREATE DATABASE … TEMPLATE, ALTER ROLE … PASSWORD).
QString sqlLiteral(const QString &text);
// The LIKE pattern (default escape character) that finds `value` anywhere
// in a text, its own %, _ and backslashes taken literally. Bind it.
QString sqlContainsPattern(const QString &value);
// A PostgreSQL array literal of texts ({"a","b\"c"}), to bind as one value
// and cast to text[] in the statement.
QString sqlTextArray(const QStringList &values);

// Where to find a PostgreSQL server. A server name is "host", "host,port" or
// "host:port"; an empty name, "." and "(local)" mean this machine.
struct PgAddress {
    QString host;
    int port = 5432;
    static PgAddress parse(const QString &serverName);
};

// (Re)opens the connection `connectionName` on a PostgreSQL database.
// Returns the open connection or throws DbError. An existing connection of
// that name is closed first.
QSqlDatabase pgOpen(const QString &connectionName, const QString &serverName,
                    const QString &database, const QString &user, const QString &password,
                    int connectTimeoutSeconds = 15);
// Closes and removes a named connection (no-op when it does not exist).
void pgClose(const QString &connectionName);

// True when the server of `db` has a database of that name.
bool pgDatabaseExists(const QSqlDatabase &db, const QString &name);

// A connection of its own on another database of the same server, with the
// server, login and options of `like`; closed and removed when it goes out of
// scope. Throws DbError when the database cannot be opened.
class ScopedConnection {
public:
    ScopedConnection(const QSqlDatabase &like, const QString &database);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    QSqlDatabase db() const;

private:
    QString m_name;
};

// One unit of work on a connection: begun when constructed, rolled back when
// destroyed without commit(). Nested transactions on one connection are refused.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool active() const { return m_active; }
    static bool isActive(const QSqlDatabase &db);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
