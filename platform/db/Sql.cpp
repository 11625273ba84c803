#include "platform/db/Sql.h"

#include "platform/db/DbError.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <QSqlDriver>
#include <QSqlError>

extern const QString NulTextRefusal =
    QStringLiteral("The text holds a NUL character (code 0), which cannot be stored. Remove it and try again.");

QVariant sqlBindable(const QVariant &value)
{
    // The server's text types cannot hold a NUL, and the driver would cut
    // the statement at it and report a syntax error instead.
    if (value.metaType().id() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw DbError(NulTextRefusal, QStringLiteral("22021"));
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QVariant(QMetaType(QMetaType::QString));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return value;
}

QSqlQuery sqlExec(const QSqlDatabase &db, const QString &sql, const SqlParams &params,
                  bool forwardOnly)
{
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DbError::from(q.lastError(), db);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError::from(q.lastError(), db);
    for (const auto &p : params) {
        const QString name = p.first.startsWith(QLatin1Char(':')) ? p.first : QLatin1Char(':') + p.first;
        q.bindValue(name, sqlBindable(p.second));
    }
    if (!q.exec())
        throw DbError::from(q.lastError(), db);
    return q;
}

QVariant sqlScalar(const QSqlDatabase &db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q = sqlExec(db, sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

int sqlCommand(const QSqlDatabase &db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q = sqlExec(db, sql, params);
    return q.numRowsAffected();
}

bool isSqlName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]{0,62}\\z"));
    return re.match(name).hasMatch();
}

QString sqlName(const QString &name)
{
    if (!isSqlName(name))
        throw DbError(QStringLiteral("\"%1\" is not a valid table or field name.").arg(name));
    return sqlIdent(name.toLower());
}

QString sqlIdent(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString sqlLiteral(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    if (s.contains(QLatin1Char('\\'))) {
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        return QLatin1String("E'") + s + QLatin1Char('\'');
    }
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString sqlContainsPattern(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString sqlTextArray(const QStringList &values)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < values.size(); ++i) {
        QString v = values.at(i);
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        v.replace(QLatin1Char('"'), QLatin1String("\\\""));
        if (i > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('"') + v + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

PgAddress PgAddress::parse(const QString &serverName)
{
    PgAddress a;
    QString s = serverName.trimmed();
    int sep = s.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && s.count(QLatin1Char(':')) == 1)
        sep = s.indexOf(QLatin1Char(':'));
    if (sep >= 0) {
        bool ok = false;
        const int port = s.mid(sep + 1).trimmed().toInt(&ok);
        if (ok && port > 0)
            a.port = port;
        s = s.left(sep).trimmed();
    }
    if (s.isEmpty() || s == QLatin1String(".") || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        s = QStringLiteral("localhost");
    a.host = s;
    return a;
}

QSqlDatabase pgOpen(const QString &connectionName, const QString &serverName,
                    const QString &database, const QString &user, const QString &password,
                    int connectTimeoutSeconds)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (db.isOpen())
        db.close();
    const PgAddress a = PgAddress::parse(serverName);
    db.setHostName(a.host);
    db.setPort(a.port);
    // Without a database the server's maintenance database is used.
    db.setDatabaseName(database.isEmpty() ? QStringLiteral("postgres") : database);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=Velto")
                             .arg(qMax(1, connectTimeoutSeconds)));
    if (!db.open())
        throw DbError::from(db.lastError(), db);
    return db;
}

void pgClose(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool pgDatabaseExists(const QSqlDatabase &db, const QString &name)
{
    return IsValidDatabaseName(name)
           && sqlScalar(db, QStringLiteral("select exists (select 1 from pg_database where datname = :d)"),
                        {{QStringLiteral("d"), name}})
                  .toBool();
}

ScopedConnection::ScopedConnection(const QSqlDatabase &like, const QString &database)
{
    static std::atomic<int> seq{0};
    m_name = QStringLiteral("velto_scoped_%1").arg(++seq);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(like, m_name);
    db.setDatabaseName(database);
    if (!db.open()) {
        const DbError err = DbError::from(db.lastError(), db);
        db = QSqlDatabase();
        pgClose(m_name);
        throw err;
    }
}

ScopedConnection::~ScopedConnection()
{
    pgClose(m_name);
}

QSqlDatabase ScopedConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

namespace {
// The connections with an open Transaction, by name. Connections of other
// threads open and close theirs at the same time, so every use holds the lock.
class OpenTransactions
{
public:
    bool contains(const QString &name) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_names.contains(name);
    }
    // False when `name` already had one.
    bool insert(const QString &name)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_names.contains(name))
            return false;
        m_names.insert(name);
        return true;
    }
    void remove(const QString &name)
    {
        const QMutexLocker lock(&m_mutex);
        m_names.remove(name);
    }

private:
    mutable QMutex m_mutex;
    QSet<QString> m_names;
};

OpenTransactions &openTransactions()
{
    static OpenTransactions names;
    return names;
}
} // namespace

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    if (!openTransactions().insert(db.connectionName()))
        throw DbError(QStringLiteral("A transaction is already open on this connection."));
    if (!m_db.transaction()) {
        openTransactions().remove(db.connectionName());
        throw DbError::from(m_db.lastError(), m_db);
    }
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    m_active = false;
    openTransactions().remove(m_db.connectionName());
    if (!m_db.commit()) {
        const DbError err = DbError::from(m_db.lastError(), m_db);
        m_db.rollback();
        throw err;
    }
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    openTransactions().remove(m_db.connectionName());
    m_db.rollback();
}

bool Transaction::isActive(const QSqlDatabase &db)
{
    return openTransactions().contains(db.connectionName());
}
