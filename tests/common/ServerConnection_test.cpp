/*
 * Runs the connection helpers against a real PostgreSQL server, on one named connection that the
 * tests open with ConnectServer and look up again by name. A failure shows as a false result plus
 * LastConnectionError, which a later success clears. Switching the database must keep the user and
 * the session options, and a refused switch must leave the old database in use.
 */
#include "PgTest.h"
#include "common/ServerConnection.h"
#include "platform/db/Sql.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {
// Asks the server rather than the handle, so it tells where statements really run.
QString currentDb(const QSqlDatabase &db)
{
    return sqlScalar(db, "select current_database()").toString();
}
} // namespace

class ServerConnection : public PgTest {
protected:
    const QString conn = QStringLiteral("test_shared_connection");
    QStringList extraDbs;

    // Closes the connection first, because PostgreSQL does not plainly drop a database that still
    // has sessions.
    void TearDown() override
    {
        pgClose(conn);
        for (const QString &d : std::as_const(extraDbs))
            server().dropDatabase(d);
        PgTest::TearDown();
    }
    // The false argument keeps Qt from opening a closed connection during the lookup, so isOpen()
    // shows the state the tested call left behind.
    QSqlDatabase shared() const { return QSqlDatabase::database(conn, false); }
    bool connect(const QString &database, const QString &password)
    {
        return ConnectServer(conn, server().serverName(), server().appUser(), database, password);
    }
};

TEST_F(ServerConnection, ConnectServerOpensTheDatabaseOrTheMaintenanceDatabase)
{
    // Starts with a value so that the check below proves the call overwrites it even when there is
    // nothing to resolve.
    QString resolved = QStringLiteral("stale");
    ASSERT_TRUE(ConnectServer(conn, server().serverName(), server().appUser(), dbName(),
                              server().appPassword(), &resolved));
    EXPECT_FALSE(LastConnectionError().has_value());
    EXPECT_EQ(resolved, QString()); // not a hosted name
    EXPECT_EQ(currentDb(shared()), dbName());
    EXPECT_EQ(sqlScalar(shared(), "show statement_timeout").toString(), "30min");

    // An open connection is closed and opened again on the new target.
    ASSERT_TRUE(connect(QString(), server().appPassword()));
    // An empty database name leads to postgres, the maintenance database.
    EXPECT_EQ(currentDb(shared()), "postgres");
}

TEST_F(ServerConnection, ConnectServerFailsQuietlyAndKeepsTheError)
{
    ASSERT_TRUE(connect(dbName(), server().appPassword()));
    // The connection is open on a good database at this point; a failed ConnectServer leaves it
    // closed, unlike a refused UseDatabase.
    EXPECT_FALSE(connect(dbName(), QStringLiteral("wrong")));
    ASSERT_TRUE(LastConnectionError().has_value());
    EXPECT_TRUE(LastConnectionError()->message().contains("password authentication failed"))
        << LastConnectionError()->message().toStdString();
    EXPECT_FALSE(LastConnectionError()->message().contains("wrong")); // the password is not in the text
    EXPECT_FALSE(shared().isOpen());

    EXPECT_FALSE(connect(QStringLiteral("no_such_database_here"), server().appPassword()));
    EXPECT_TRUE(LastConnectionError()->message().contains("\"no_such_database_here\" does not exist"))
        << LastConnectionError()->message().toStdString();

    ASSERT_TRUE(connect(dbName(), server().appPassword()));
    EXPECT_FALSE(LastConnectionError().has_value());
}

TEST_F(ServerConnection, TestServerConnectionLeavesNoConnectionBehind)
{
    const QStringList before = QSqlDatabase::connectionNames();
    // Qt keeps override cursors on a stack, so nullptr after the call means that it has taken this
    // one off.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    EXPECT_TRUE(TestServerConnection(server().serverName(), server().appUser(), server().appPassword(), dbName()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(TestServerConnection(server().serverName(), server().appUser(), server().appPassword(), QString()));
    EXPECT_FALSE(TestServerConnection(server().serverName(), server().appUser(), QStringLiteral("wrong"), dbName()));
    EXPECT_TRUE(LastConnectionError()->message().contains("password authentication failed"));
    EXPECT_FALSE(TestServerConnection(server().serverName(), server().appUser(), server().appPassword(),
                                      QStringLiteral("no_such_database_here")));
    // Equal name lists show that neither the successful nor the failed attempts left a connection
    // registered.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

TEST_F(ServerConnection, UseDatabaseSwitchesTheConnection)
{
    // Goes on extraDbs so that TearDown drops it.
    const QString other = server().createDatabase(QString(), QStringLiteral("use_other"));
    extraDbs << other;
    ASSERT_TRUE(connect(dbName(), server().appPassword()));

    ASSERT_TRUE(UseDatabase(shared(), other));
    EXPECT_EQ(currentDb(shared()), other);
    // Same server, user and options after the switch.
    EXPECT_EQ(sqlScalar(shared(), "select current_user").toString(), server().appUser());
    EXPECT_EQ(sqlScalar(shared(), "show statement_timeout").toString(), "30min");

    ASSERT_TRUE(UseDatabase(conn, dbName()));
    EXPECT_EQ(currentDb(shared()), dbName());
}

TEST_F(ServerConnection, UseDatabaseRefusalsLeaveTheOldDatabaseUsable)
{
    ASSERT_TRUE(connect(dbName(), server().appPassword()));
    // A PostgreSQL name holds at most 63 bytes, so 64 letters is the first length refused and 63,
    // checked below, the last one accepted.
    const QString tooLong = QString(64, QLatin1Char('a'));
    const QString refused[] = {
        QStringLiteral("no_such_database_here"), // does not exist
        QStringLiteral("x; drop database postgres"),
        QStringLiteral("1abc"),
        QStringLiteral("a-b"),
        QString(),
        tooLong,
    };
    for (const QString &name : refused) {
        EXPECT_FALSE(UseDatabase(shared(), name)) << name.toStdString();
        EXPECT_TRUE(LastConnectionError().has_value());
        ASSERT_TRUE(shared().isOpen()) << name.toStdString();
        EXPECT_EQ(currentDb(shared()), dbName()) << name.toStdString();
    }
    EXPECT_TRUE(IsValidDatabaseName(QString(63, QLatin1Char('a'))));

    // Not while a transaction is open on the connection.
    {
        // A PostgreSQL session is bound to one database, so switching means reconnecting, which
        // would lose the open transaction.
        Transaction t(shared());
        EXPECT_FALSE(UseDatabase(shared(), QStringLiteral("postgres")));
        EXPECT_TRUE(t.active());
    }
    EXPECT_FALSE(UseDatabase(QStringLiteral("no_such_connection"), dbName()));
}

TEST_F(ServerConnection, IsConnectionAliveProbesJBUser)
{
    ASSERT_TRUE(connect(dbName(), server().appPassword()));
    sqlExec(shared(), "create table if not exists JBUser (UserNo text)");
    EXPECT_TRUE(IsConnectionAlive(shared()));

    // A probe that fails inside a transaction leaves the transaction usable.
    {
        Transaction t(shared());
        sqlExec(shared(), "alter table JBUser rename to JBUser_gone");
        EXPECT_FALSE(IsConnectionAlive(shared()));
        // After an error PostgreSQL rejects further statements in a transaction until a rollback,
        // at least to a savepoint. That this one succeeds shows that the probe cleaned up after
        // its own error.
        EXPECT_EQ(sqlScalar(shared(), "select 1").toInt(), 1);
    }
    EXPECT_TRUE(IsConnectionAlive(shared())); // rolled back: the table is there again

    // A connection the server has ended.
    sqlExec(server().admin(),
            "select pg_terminate_backend(pid) from pg_stat_activity where datname = :d and application_name = 'Velto'"
            " and pid <> pg_backend_pid()",
            {{"d", dbName()}});
    EXPECT_FALSE(IsConnectionAlive(shared()));
    // An invalid handle counts as not alive and raises no error.
    EXPECT_FALSE(IsConnectionAlive(QSqlDatabase()));

    // Its next statement reports the lost connection, and connecting again
    // brings the same connection back.
    try {
        sqlExec(shared(), "select 1");
        ADD_FAILURE() << "the ended session should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
    }
    ASSERT_TRUE(connect(dbName(), server().appPassword()));
    EXPECT_TRUE(IsConnectionAlive(shared()));
}
