#include "platform/db/Sql.h"

#include "platform/db/DbError.h"
#include "platform/db/PgHandle.h"
#include "platform/db/SqlSession.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <atomic>

#include <libpq-fe.h>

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

namespace
{

// The statements prepared on one PostgreSQL session, by their SQL text. The
// driver's own prepared queries cost three exchanges each (PREPARE, EXECUTE,
// DEALLOCATE); a statement prepared once per session and run by name costs
// one. Kept as a child of the connection's driver, so it goes with it; a
// reopened connection is a new session, recognised by its libpq handle and
// server process, and starts empty.
class SessionStatements : public QObject
{
public:
    struct Statement {
        QString name;
        QStringList holders; // ":name" of each placeholder, in order
        qint64 used = 0;
    };
    static constexpr int Capacity = 400;

    explicit SessionStatements(QSqlDriver *driver) : QObject(driver) {}

    static SessionStatements *of(const QSqlDatabase &db)
    {
        QSqlDriver *driver = db.driver();
        if (!driver || driver->thread() != QThread::currentThread())
            return nullptr;
        PGconn *conn = pgHandle(db);
        if (!conn)
            return nullptr;
        auto *cache = driver->findChild<SessionStatements *>(QString(), Qt::FindDirectChildrenOnly);
        if (!cache)
            cache = new SessionStatements(driver);
        const int pid = PQbackendPID(conn);
        if (cache->m_conn != conn || cache->m_pid != pid) {
            cache->forgetAll();
            cache->m_conn = conn;
            cache->m_pid = pid;
        }
        return cache;
    }

    PGconn *conn() const { return m_conn; }
    Statement *find(const QString &sql)
    {
        const auto it = m_byText.find(sql);
        if (it == m_byText.end())
            return nullptr;
        it->used = ++m_clock;
        return &*it;
    }
    Statement &add(const QString &sql, Statement s)
    {
        s.used = ++m_clock;
        return *m_byText.insert(sql, std::move(s));
    }
    void forget(const QString &sql) { m_byText.remove(sql); }
    void forgetAll()
    {
        m_byText.clear();
        m_columns.clear();
    }
    // The result column names of statements, read once per session.
    QHash<QString, QStringList> &columns() { return m_columns; }
    // The least recently used statement's text when the cache is full.
    QString overflow() const
    {
        if (m_byText.size() < Capacity)
            return {};
        auto oldest = m_byText.cbegin();
        for (auto it = m_byText.cbegin(); it != m_byText.cend(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        return oldest.key();
    }

private:
    QHash<QString, Statement> m_byText;
    QHash<QString, QStringList> m_columns;
    PGconn *m_conn = nullptr;
    int m_pid = 0;
    qint64 m_clock = 0;
};

bool isHolderChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// `sql` with its ":name" placeholders numbered $1, $2, … in order, read as
// the driver reads them (a placeholder is not one inside '…', "…" or `…`,
// nor after a second colon, as in a ::cast). Empty when the text holds a "?"
// placeholder, which named values do not fill: such a text keeps the
// driver's own way.
QString numberPlaceholders(const QString &sql, QStringList &holders)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar closing;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar ch = sql.at(i);
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
            out += ch;
            ++i;
            continue;
        }
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
            isHolderChar(sql.at(i + 1))) {
            int end = i + 2;
            while (end < n && isHolderChar(sql.at(end)))
                ++end;
            holders << sql.mid(i, end - i);
            out += QLatin1Char('$') + QString::number(holders.size());
            i = end;
            continue;
        }
        if (ch == QLatin1Char('?'))
            return {};
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            closing = ch;
        out += ch;
        ++i;
    }
    return out;
}

// A bound value that the driver sends as NULL.
bool sentAsNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

// The EXECUTE of a prepared statement: its values written by the driver as
// the driver writes them for its own prepared queries.
QString executeText(const QSqlDatabase &db, const SessionStatements::Statement &s,
                    const QHash<QString, QVariant> &values)
{
    if (s.holders.isEmpty())
        return QStringLiteral("EXECUTE ") + s.name;
    QString text = QStringLiteral("EXECUTE ") + s.name + QStringLiteral(" (");
    QSqlField f;
    for (int i = 0; i < s.holders.size(); ++i) {
        const QVariant v = values.value(s.holders.at(i));
        f.setMetaType(v.metaType());
        if (sentAsNull(v))
            f.clear();
        else
            f.setValue(v);
        if (i > 0)
            text += QLatin1String(", ");
        text += db.driver()->formatValue(f);
    }
    return text + QLatin1Char(')');
}

std::atomic<int> g_statementSeq{0};

// The statement of `sql` on this session, prepared now when it is not yet.
SessionStatements::Statement &preparedStatement(const QSqlDatabase &db, SessionStatements &cache,
                                                const QString &sql, const QString &numbered,
                                                const QStringList &holders)
{
    if (SessionStatements::Statement *s = cache.find(sql))
        return *s;
    PGconn *conn = cache.conn();
    const QString oldest = cache.overflow();
    if (!oldest.isEmpty() && PQtransactionStatus(conn) != PQTRANS_INERROR) {
        const QByteArray drop = (QStringLiteral("DEALLOCATE ") + cache.find(oldest)->name).toUtf8();
        PQclear(PQexec(conn, drop.constData()));
        cache.forget(oldest);
    }
    SessionStatements::Statement s;
    s.name = QStringLiteral("velto_%1").arg(++g_statementSeq, 0, 16);
    s.holders = holders;
    // Prepared through the extended protocol, which refuses a text of
    // several statements (as the driver's PREPARE did by its result), with
    // the types of the values inferred from the text, as PREPARE does.
    const QByteArray name = s.name.toUtf8(), text = numbered.toUtf8();
    PGresult *res = PQprepare(conn, name.constData(), text.constData(), 0, nullptr);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        const DbError error = pgResultError(conn, res);
        PQclear(res);
        throw error;
    }
    PQclear(res);
    return cache.add(sql, std::move(s));
}

// A statement that may change the columns of what prepared statements
// read (a table or view changed, a temporary table made again).
bool mayChangeResultTypes(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral("\\b(create|alter|drop)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// Runs `sql` with named values on a PostgreSQL session through its prepared
// statement. A statement the server no longer knows, or whose result
// columns changed since it was prepared, is prepared again and run once
// more, when no transaction block was open (the failure has aborted one).
bool execPrepared(const QSqlDatabase &db, QSqlQuery &q, const QString &sql, const SqlParams &params)
{
    SessionStatements *cache = SessionStatements::of(db);
    if (!cache)
        return false;
    QStringList holders;
    const QString numbered = numberPlaceholders(sql, holders);
    if (numbered.isEmpty())
        return false;
    QHash<QString, QVariant> values;
    for (const auto &p : params) {
        const QString name = p.first.startsWith(QLatin1Char(':')) ? p.first : QLatin1Char(':') + p.first;
        values.insert(name, sqlBindable(p.second));
    }
    for (int attempt = 0;; ++attempt) {
        const SessionStatements::Statement &s = preparedStatement(db, *cache, sql, numbered, holders);
        // Outside a transaction block a failed statement leaves nothing to
        // roll back, so it may run again.
        const bool outsideBlock = PQtransactionStatus(cache->conn()) == PQTRANS_IDLE;
        if (q.exec(executeText(db, s, values)))
            return true;
        const QSqlError error = q.lastError();
        const QString state = error.nativeErrorCode();
        const bool stale =
            state == QLatin1String("26000") ||
            (state == QLatin1String("0A000") && error.databaseText().contains(QLatin1String("cached plan")));
        if (!stale)
            throw DbError::from(error, db);
        cache->forget(sql);
        if (attempt > 0 || !outsideBlock)
            throw DbError::from(error, db);
    }
}

} // namespace

void sqlForgetPrepared(const QSqlDatabase &db)
{
    if (SessionStatements *cache = SessionStatements::of(db))
        cache->forgetAll();
}

QStringList sqlColumnNames(const QSqlDatabase &db, const QString &sql)
{
    SessionStatements *cache = SessionStatements::of(db);
    if (cache) {
        const auto it = cache->columns().constFind(sql);
        if (it != cache->columns().constEnd())
            return *it;
    }
    const QSqlRecord record = sqlExec(db, sql).record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    if (cache)
        cache->columns().insert(sql, names);
    return names;
}

QSqlQuery sqlExec(const QSqlDatabase &db, const QString &sql, const SqlParams &params,
                  bool forwardOnly)
{
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (params.isEmpty()) {
        if (mayChangeResultTypes(sql))
            sqlForgetPrepared(db);
        if (!q.exec(sql))
            throw DbError::from(q.lastError(), db);
        return q;
    }
    if (execPrepared(db, q, sql, params))
        return q;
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
