/*
 * Tests script splitting and server-name parsing as plain functions, then runs statements, batches
 * and transactions on a PostgreSQL test database. Errors arrive as DbError, where sqlState names
 * the server's reason and connectionLost tells a dead session from a refused statement. Results
 * are mostly judged by reading the table back, so that a rollback or a changed value shows in the
 * data. Two tests reach beyond their own connection: one changes the process time zone and
 * restores it at its end, the other opens a named connection in each of its threads.
 */
#include "PgTest.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

TEST(SqlBatches, SplitsAtLinesThatAreExactlyGo)
{
    // Line ends come out as CR LF whatever the script used, and a last line without one gets it
    // too. Between the two GO lines of the fifth script only an empty line remains, which makes no
    // batch.
    struct Case {
        const char *script;
        QStringList batches;
    } cases[] = {
        {"select 1\nGO\nselect 2\n", {"select 1\r\n", "select 2\r\n"}},
        {"select 1\ngo\nselect 2", {"select 1\r\n", "select 2\r\n"}},           // last batch without GO
        {"select 1\n GO\nselect 2\n", {"select 1\r\n GO\r\nselect 2\r\n"}},     // blank before GO
        {"select 1\nGO;\nselect 2\n", {"select 1\r\nGO;\r\nselect 2\r\n"}},     // semicolon after GO
        {"select 1\r\nGO\r\n\r\nGO\r\n", {"select 1\r\n"}},                     // CR LF, empty batch dropped
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitSqlBatches(QString::fromUtf8(c.script)), c.batches) << c.script;
}

TEST(SqlAddress, ParsesServerNames)
{
    // An empty name, a dot and (local) mean this machine; a port may follow a comma or a colon,
    // and 5432 is used when none is given.
    struct Case {
        const char *name;
        const char *host;
        int port;
    } cases[] = {
        {"", "localhost", 5432},       {".", "localhost", 5432},
        {"(local)", "localhost", 5432}, {"db1", "db1", 5432},
        {"db1,5433", "db1", 5433},     {"10.0.0.2:6000", "10.0.0.2", 6000},
    };
    for (const auto &c : cases) {
        const PgAddress a = PgAddress::parse(QString::fromUtf8(c.name));
        EXPECT_EQ(a.host, QString::fromUtf8(c.host)) << c.name;
        EXPECT_EQ(a.port, c.port) << c.name;
    }
}

class SqlPg : public PgTest {};

TEST_F(SqlPg, FailingSecondStatementFailsTheBatchAndChangesNothing)
{
    sqlExec(db(), "create table t(a int primary key)");
    try {
        // The first insert is valid by itself. That its row is gone afterwards shows that the
        // statements of a batch stand or fall together.
        execSqlBatch(db(), "insert into t values (1);\r\ninsert into t values (1);\r\ninsert into t values (2);\r\n");
        FAIL() << "the batch should fail";
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), "23505");
        EXPECT_FALSE(e.connectionLost());
    }
    EXPECT_EQ(sqlScalar(db(), "select count(*) from t").toInt(), 0);
}

TEST_F(SqlPg, ErrorsCarrySqlState)
{
    try {
        sqlExec(db(), "select * from no_such_table");
        FAIL();
    } catch (const DbError &e) {
        // 42P01 is PostgreSQL's code for an undefined table. The session itself goes on, so the
        // connection does not count as lost.
        EXPECT_EQ(e.sqlState(), "42P01");
        EXPECT_FALSE(e.connectionLost());
    }
}

TEST_F(SqlPg, TerminatedSessionIsReportedAsConnectionLost)
{
    // Asked on the session that is to die, since the pid identifies the server process behind that
    // very connection.
    const int pid = sqlScalar(db(), "select pg_backend_pid()").toInt();
    // The termination comes from a second connection, so db() learns of it only when it runs its
    // next statement.
    QSqlDatabase other = openSecond("killer");
    sqlExec(other, "select pg_terminate_backend(:p)", {{"p", pid}});
    try {
        sqlExec(db(), "select 1");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
        EXPECT_FALSE(e.message().trimmed().isEmpty());
    }
    // The dead connection, closed: its failures still carry a text.
    db().close();
    try {
        sqlExec(db(), "select 1");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().trimmed().isEmpty());
    }
}

// The workstation and the server are in different time zones: a date-time
// bound by the data layer is stored with the wall-clock time the user saw, and
// the server clock reads back as the server's wall clock.
TEST_F(SqlPg, DateTimesKeepTheirWallClockAcrossTimeZones)
{
    // A null result means that TZ was not set at all, which the end of the test tells apart from a
    // TZ that was set but empty.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library take over the changed TZ; setting the variable alone may leave the old
    // zone in use.
    tzset();
    sqlExec(db(), "set time zone 'America/New_York'");
    sqlExec(db(), "create table t(d timestamp)");
    const QDateTime t(QDate(2026, 3, 1), QTime(8, 30));
    sqlExec(db(), "insert into t values (:d)", {{"d", t}});
    // Formatted by the server, so no conversion on the client can hide a shifted value; the next
    // check covers the way back into a QDateTime.
    EXPECT_EQ(sqlScalar(db(), "select to_char(d, 'YYYY-MM-DD HH24:MI') from t").toString(), "2026-03-01 08:30");
    EXPECT_EQ(sqlScalar(db(), "select d from t").toDateTime(), t);

    // Compared to the minute, because two separate statements read the clock at slightly different
    // moments.
    const QString serverWall = sqlScalar(db(), "select to_char(localtimestamp, 'YYYY-MM-DD HH24:MI')").toString();
    const QDateTime read = sqlScalar(db(), "select localtimestamp").toDateTime();
    EXPECT_EQ(read.toString("yyyy-MM-dd HH:mm"), serverWall);

    // What the Qt driver does on its own with a QDateTime: shifted by the zones.
    QSqlQuery raw(db());
    raw.prepare("insert into t values (:d)");
    raw.bindValue(":d", QDateTime(QDate(2026, 3, 2), QTime(8, 30)));
    ASSERT_TRUE(raw.exec());
    EXPECT_NE(sqlScalar(db(), "select to_char(d, 'HH24:MI') from t where d::date <> '2026-03-01'").toString(), "08:30");

    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(SqlPg, TransactionRollsBackUnlessCommittedAndRefusesNesting)
{
    sqlExec(db(), "create table t(a int)");
    {
        Transaction tr(db());
        sqlExec(db(), "insert into t values (1)");
        // The refusal comes from the constructor and leaves the outer transaction in place, which
        // then ends without a commit and takes row 1 with it.
        EXPECT_THROW(Transaction inner(db()), DbError);
    }
    EXPECT_EQ(sqlScalar(db(), "select count(*) from t").toInt(), 0);
    {
        Transaction tr(db());
        sqlExec(db(), "insert into t values (2)");
        tr.commit();
    }
    EXPECT_EQ(sqlScalar(db(), "select count(*) from t").toInt(), 1);
}

// Connections of different threads open and close transactions at the same
// time; none is ever taken for another's.
TEST_F(SqlPg, TransactionsOfConcurrentThreadsDoNotMeetEachOther)
{
    constexpr int Threads = 6;
    // One slot per thread: each writes to its own element and the main thread reads after the
    // joins, so no lock is needed.
    std::vector<QStringList> errors(Threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i) {
        threads.emplace_back([&, i] {
            // Qt allows a connection to be used only in the thread that created it, hence one name
            // and one connection for each.
            const QString name = QStringLiteral("concurrent_%1").arg(i);
            {
                // The block ends the life of conn before removeDatabase, which needs the
                // connection to be out of use.
                const QSqlDatabase conn = server().connect(name, dbName());
                for (int n = 0; n < 300; ++n) {
                    try {
                        Transaction tr(conn);
                        // Odd rounds commit and even ones leave it to the destructor to roll back,
                        // so both ways of ending a transaction overlap between threads.
                        if (n % 2)
                            tr.commit();
                    } catch (const DbError &e) {
                        errors[i] << e.message();
                    }
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < Threads; ++i)
        EXPECT_EQ(errors[i], QStringList()) << i;
    EXPECT_FALSE(Transaction::isActive(db()));
}

TEST_F(SqlPg, ValuesAreBoundNotSpliced)
{
    sqlExec(db(), "create table t(s text)");
    const QString tricky = "O'Brien'); drop table t; --";
    sqlExec(db(), "insert into t values (:s)", {{"s", tricky}});
    // Spliced in, the quote would have closed the literal and dropped the table; this select
    // succeeds and returns the text unchanged.
    EXPECT_EQ(sqlScalar(db(), "select s from t").toString(), tricky);
}
