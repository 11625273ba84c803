/*
 * Gives each test a PostgreSQL database of its own and removes it afterwards. PgTestServer
 * prepares the login role once, builds templates from SQL scripts on first use and clones them;
 * PgTest creates the clone in SetUp(), opens it, and closes connections before dropping databases
 * in TearDown(). Several test programs may share one server, so role and templates are made under
 * advisory locks. Superuser work goes through the admin connection, the tests' own work through
 * the program role.
 */
#include "PgTest.h"

#include "TestUtil.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <atomic>
#include <thread>

namespace {
// A variable set to an empty text counts as not set.
QString envOr(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}
// Numbers the connections of this process, since Qt keeps them in one registry by name.
int g_connSeq = 0;
} // namespace

PgTestServer &PgTestServer::instance()
{
    static PgTestServer s;
    return s;
}

PgTestServer::PgTestServer()
{
    if (qEnvironmentVariableIsEmpty("PGHOST") || qEnvironmentVariableIsEmpty("PGUSER")) {
        m_why = QStringLiteral("No PostgreSQL test server: PGHOST/PGPORT/PGUSER/PGPASSWORD are not set. "
                               "Run the tests with scripts/test.sh, which starts a throwaway server.");
        return;
    }
    m_host = qEnvironmentVariable("PGHOST");
    if (m_host.startsWith(QLatin1Char('/')))
        m_host = QStringLiteral("localhost"); // the program role logs in over TCP with its password
    m_port = envOr("PGPORT", QStringLiteral("5432")).toInt();
    m_superUser = qEnvironmentVariable("PGUSER");
    m_superPassword = qEnvironmentVariable("PGPASSWORD");
    try {
        QSqlDatabase a = admin();
        // Programs running in parallel could both find the role missing and both create it; the
        // lock makes check and creation one step.
        sqlExec(a, QStringLiteral("select pg_advisory_lock(7301)"));
        const bool exists = sqlScalar(a, QStringLiteral("select count(*) from pg_roles where rolname = :r"),
                                      {{"r", m_appUser}}).toInt() > 0;
        if (!exists)
            sqlExec(a, QStringLiteral("create role %1 login createdb password %2")
                           .arg(sqlIdent(m_appUser), sqlLiteral(m_appPassword)));
        // Lets the program role, which is no superuser, end other sessions.
        sqlExec(a, QStringLiteral("grant pg_signal_backend to %1").arg(sqlIdent(m_appUser)));
        sqlExec(a, QStringLiteral("select pg_advisory_unlock(7301)"));
        // Reached only when every step above succeeded; otherwise m_why holds the reason and
        // REQUIRE_PG() reports it.
        m_available = true;
    } catch (const DbError &e) {
        m_why = QStringLiteral("PostgreSQL test server at %1:%2 not reachable: %3")
                    .arg(m_host).arg(m_port).arg(e.message());
    }
}

QString PgTestServer::serverName() const
{
    return QStringLiteral("%1,%2").arg(m_host).arg(m_port);
}

// Keeps one named connection and reopens it when it was closed. The `false` stops Qt from opening
// it by itself, so isOpen() tells its real state.
QSqlDatabase PgTestServer::admin()
{
    const QString name = QStringLiteral("test_admin");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    return pgOpen(name, serverName(), QStringLiteral("postgres"), m_superUser, m_superPassword);
}

// The name is remembered for this process; other programs come to the same name through the
// script's hash.
QString PgTestServer::accountTemplate()
{
    if (m_template.isEmpty())
        m_template = templateFromScript(QStringLiteral(VELTO_TEMPLATE), QStringLiteral("velto_tpl_"));
    return m_template;
}

QString PgTestServer::demoTemplate()
{
    if (m_demoTemplate.isEmpty())
        m_demoTemplate = templateFromScript(QStringLiteral(VELTO_DEMO_TEMPLATE), QStringLiteral("velto_demo_"));
    return m_demoTemplate;
}

QString PgTestServer::baseTemplate()
{
    if (m_baseTemplate.isEmpty())
        m_baseTemplate = templateFromScript(QStringLiteral(VELTO_SOURCE_DIR "/db/account/system/000_base.sql"),
                                            QStringLiteral("velto_base_"));
    return m_baseTemplate;
}

// The name is the prefix plus 12 hex digits of the script's SHA-1, so an edited script gets a new
// template and an unchanged one is found again.
QString PgTestServer::templateFromScript(const QString &path, const QString &prefix)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read the template script %1").arg(f.fileName()));
    const QByteArray script = f.readAll();
    const QString name = prefix
                         + QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha1).toHex().left(12));
    QSqlDatabase a = admin();
    // Held through the whole build: a second program waits here and then finds the finished
    // template.
    sqlExec(a, QStringLiteral("select pg_advisory_lock(7302)"));
    try {
        const bool exists = sqlScalar(a, QStringLiteral("select count(*) from pg_database where datname = :n"),
                                      {{"n", name}}).toInt() > 0;
        if (!exists) {
            // Built under a name of its own and renamed last, so that a build broken off halfway
            // is never taken for a template. Its remains are dropped at the next attempt.
            const QString building = name + QStringLiteral("_b");
            sqlExec(a, QStringLiteral("drop database if exists %1").arg(sqlIdent(building)));
            sqlExec(a, QStringLiteral("create database %1 owner %2").arg(sqlIdent(building), sqlIdent(m_appUser)));
            {
                // The block makes sure no copy of the connection is left when it is closed. It
                // must be closed before the rename, which PostgreSQL refuses while a session is in
                // the database.
                QSqlDatabase t = connect(QStringLiteral("test_tpl_build"), building);
                for (const QString &b : splitSqlBatches(QString::fromUtf8(script)))
                    execSqlBatch(t, b);
            }
            pgClose(QStringLiteral("test_tpl_build"));
            sqlExec(a, QStringLiteral("alter database %1 rename to %2").arg(sqlIdent(building), sqlIdent(name)));
        }
    } catch (...) {
        // The lock belongs to the session, and the admin connection outlives this call, so it
        // would stay held if an error skipped the unlock.
        sqlExec(a, QStringLiteral("select pg_advisory_unlock(7302)"));
        throw;
    }
    sqlExec(a, QStringLiteral("select pg_advisory_unlock(7302)"));
    return name;
}

// Makes a name from the hint and a random part, so the same test can run in several programs at
// once. "Sale-1" gives "t_sale_1_" and ten hex digits.
QString PgTestServer::createDatabase(const QString &templ, const QString &hint)
{
    QString base = hint.toLower();
    for (QChar &c : base)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    // At most 2 + 30 + 1 + 10 = 43 characters, below PostgreSQL's usual limit of 63 bytes, beyond
    // which names are cut.
    const QString name = QStringLiteral("t_%1_%2")
                             .arg(base.left(30),
                                  QUuid::createUuid().toString(QUuid::Id128).left(10));
    QString sql = QStringLiteral("create database %1 owner %2").arg(sqlIdent(name), sqlIdent(m_appUser));
    if (!templ.isEmpty())
        sql += QStringLiteral(" template %1").arg(sqlIdent(templ));
    sqlExec(admin(), sql);
    return name;
}

void PgTestServer::dropDatabase(const QString &name)
{
    QSqlDatabase a = admin();
    // PostgreSQL does not drop a database with sessions in it, so they are ended first, except the
    // one running this query.
    sqlExec(a, QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = :d and pid <> pg_backend_pid()"),
            {{"d", name}});
    sqlExec(a, QStringLiteral("drop database if exists %1").arg(sqlIdent(name)));
}

QSqlDatabase PgTestServer::connect(const QString &connectionName, const QString &database)
{
    return pgOpen(connectionName, serverName(), database, m_appUser, m_appPassword);
}

void PgTest::SetUp()
{
    // On failure this returns from SetUp() with m_dbName empty; googletest then skips the test
    // body but still calls TearDown().
    REQUIRE_PG();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString templ = templateName().isEmpty() ? server().accountTemplate() : templateName();
    // The name is stored before connecting, so the database is dropped even when the connection
    // fails.
    m_dbName = server().createDatabase(templ, QString::fromLatin1(info->name()));
    m_conn = QStringLiteral("test_db_%1").arg(++g_connSeq);
    server().connect(m_conn, m_dbName);
}

void PgTest::TearDown()
{
    pgClose(m_conn);
    // Connections go first, then the databases they may be using.
    for (const QString &c : std::as_const(m_extraConns))
        pgClose(c);
    if (server().available()) {
        for (const QString &d : std::as_const(m_extraDbs)) {
            // Caught for each database, so that one failed drop does not keep the others from
            // being tried.
            try {
                server().dropDatabase(d);
            } catch (const DbError &) {
            }
        }
    }
    if (!m_dbName.isEmpty() && server().available()) {
        try {
            server().dropDatabase(m_dbName);
        } catch (const DbError &) {
            // The server is thrown away with the run; a database left behind harms nothing.
        }
    }
}

QSqlDatabase PgTest::db() const
{
    // Looks the connection up without opening it, so one that a test has closed stays closed.
    return QSqlDatabase::database(m_conn, false);
}

QSqlDatabase PgTest::openSecond(const QString &connectionName)
{
    return connectTo(connectionName, m_dbName);
}

QSqlDatabase PgTest::connectTo(const QString &connectionName, const QString &database)
{
    {
        const std::lock_guard<std::mutex> lock(m_extraConnsMutex);
        // Noted before connecting, so that a failed attempt is cleaned up too. The lock covers
        // only the list, and threads can connect at the same time.
        m_extraConns << connectionName;
    }
    return server().connect(connectionName, database);
}

QString PgTest::newDatabase(const QString &hint, const QString &templ)
{
    // An explicit template wins, then the test class's own, then the account template.
    const QString t = !templ.isEmpty() ? templ : !templateName().isEmpty() ? templateName() : server().accountTemplate();
    return dropAtEnd(server().createDatabase(t, hint));
}

QString PgTest::newDbName(const QString &hint)
{
    // The hint goes in as it is, without the lower-casing and replacing done by createDatabase().
    // No database is made here; dropDatabase() accepts a name that does not exist.
    return dropAtEnd(QStringLiteral("t_%1_%2").arg(hint, QUuid::createUuid().toString(QUuid::Id128).left(10)));
}

QString PgTest::dropAtEnd(const QString &name)
{
    m_extraDbs << name;
    return name;
}

// The other thread takes the locks and sets `holding`; only then does `mine` start. The watcher
// looks for a waiting session, and the commit afterwards releases the locks and lets `mine` go on.
bool PgTest::whileAnotherHoldsLocks(const std::function<void(const QSqlDatabase &)> &theirs,
                                    const std::function<void()> &mine)
{
    std::atomic<bool> holding{false};
    std::atomic<bool> waited{false};
    std::thread other([&] {
        {
            // Opened inside the thread because Qt allows a connection to be used only by the
            // thread that made it. The watcher is separate, as `conn` is busy with the open
            // transaction.
            const QSqlDatabase conn = server().connect("other_workstation", dbName());
            const QSqlDatabase watcher = server().connect("other_watcher", dbName());
            Transaction t(conn);
            try {
                theirs(conn);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the other workstation failed: " << e.what();
            }
            // Set even when `theirs` threw, since the test's thread loops until it is true.
            holding = true;
            waited = someoneWaitsForALock(watcher);
            t.commit();
        }
        // Closed after the block, when the transaction and both handles are gone.
        pgClose("other_workstation");
        pgClose("other_watcher");
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mine();
    // `waited` is final only once the other thread has ended.
    other.join();
    return waited;
}
