// Statements with values are prepared once per session and run by name:
// counted through a relay, what reaches the server; and the values, results
// and errors are those of the driver's own prepared queries.
#include "PgRelay.h"
#include "PgTest.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

// Puts a relay between the client and the test server, so that a test can count round trips. The
// connection from db() is a separate session next to the relayed one, which the tests use to
// change tables behind its back.
class SqlPrepared : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        PgTestServer &pg = PgTestServer::instance();
        const PgAddress address = PgAddress::parse(pg.serverName());
        m_relay = std::make_unique<PgRelay>(address.host, address.port);
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_relay->listening()) << qPrintable(m_relay->error());
        relayed();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the connection is closed while the relay it runs through still
        // exists, and the base class comes last.
        pgClose(QStringLiteral("relayed"));
        m_relay.reset();
        PgTest::TearDown();
    }
    // The test database through the relay (opened again when called again).
    QSqlDatabase relayed()
    {
        // The connection name is fixed, so a test has one relayed session at a time; calling again
        // replaces it with a new one.
        PgTestServer &pg = PgTestServer::instance();
        return pgOpen(QStringLiteral("relayed"), m_relay->serverName(), dbName(), pg.appUser(),
                      pg.appPassword());
    }
    std::unique_ptr<PgRelay> m_relay;
};

// What the driver's own prepared query returns for `value`.
QStringList byDriver(const QSqlDatabase &db, const QString &sql, const QVariant &value)
{
    // The reference side of the comparison. The value passes through sqlBindable before it is
    // bound, and bindValue wants the name with its colon, unlike the parameters given to sqlExec.
    QSqlQuery q(db);
    EXPECT_TRUE(q.prepare(sql));
    q.bindValue(QStringLiteral(":v"), sqlBindable(value));
    EXPECT_TRUE(q.exec()) << qPrintable(q.lastError().text());
    QStringList out;
    // Rows are flattened into one list, column by column. Null gets a mark of its own because
    // toString would turn both null and an empty text into "".
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return out;
}

// Has to flatten rows and mark nulls exactly as byDriver does, since the two lists are compared
// directly.
QStringList bySqlExec(const QSqlDatabase &db, const QString &sql, const QVariant &value)
{
    QSqlQuery q = sqlExec(db, sql, {{"v", value}});
    QStringList out;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return out;
}

} // namespace

TEST_F(SqlPrepared, AStatementRunAgainIsOneRoundTrip)
{
    const QSqlDatabase db = relayed();
    const QString sql = QStringLiteral("select :a::int + :b::int");
    RoundTripCount first(*m_relay);
    EXPECT_EQ(sqlScalar(db, sql, {{"a", 1}, {"b", 2}}).toInt(), 3);
    EXPECT_LE(first.count(), 2); // prepared, then run
    RoundTripCount again(*m_relay);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sqlScalar(db, sql, {{"a", i}, {"b", 10}}).toInt(), i + 10);
    // Exactly one trip per run: the values change from run to run but the statement text does not,
    // so nothing is prepared again.
    EXPECT_EQ(again.count(), 5);
}

TEST_F(SqlPrepared, ValuesTravelAsTheDriverSendsThem)
{
    const QSqlDatabase db = relayed();
    // Covers the ways a value can be absent (no type, typed null, null or empty text, invalid
    // date), text that looks like a placeholder or an escape, a double with no short decimal form,
    // and bytes including zero.
    const QVariant values[] = {
        QVariant(),
        QVariant(QMetaType(QMetaType::QString)),
        QString(),
        QStringLiteral(""),
        QStringLiteral("it's a \\ back'slash"),
        QStringLiteral("Grüne Äpfel 绿茶"),
        QStringLiteral(":not_a_holder ? $1"),
        42,
        qint64(1) << 40,
        -3.25,
        0.1 + 0.2,
        true,
        false,
        QDate(2024, 2, 29),
        QDate(),
        QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15, 250)),
        QDateTime(),
        QByteArray("\x00\x01\xff'", 4),
    };
    for (const QVariant &v : values) {
        // Two of the four :v are placeholders; one is a literal and one a quoted column name,
        // which the subquery supplies so that it resolves. For 42 the row reads false, 42, :v, 1.
        const QString sql =
            QStringLiteral("select :v::text is null, :v::text, ':v', \":v\" from (select 1 as \":v\") x");
        EXPECT_EQ(bySqlExec(db, sql, v), byDriver(db, sql, v))
            << qPrintable(v.typeName()) << " " << qPrintable(v.toString());
    }
    // A repeated name takes one value; casts are not placeholders.
    EXPECT_EQ(bySqlExec(db, QStringLiteral("select :v::int * 2 + :v::int"), 7), QStringList{"21"});
}

TEST_F(SqlPrepared, TwoResultsOfOneStatementStayApart)
{
    const QSqlDatabase db = relayed();
    const QString sql = QStringLiteral("select g from generate_series(1, :n) g order by g");
    // Stays open and half read while the loop runs the same text with other values. If both shared
    // one result, the inner query would replace the rows outer is still walking through.
    QSqlQuery outer = sqlExec(db, sql, {{"n", 3}}, false);
    QStringList seen;
    while (outer.next()) {
        QSqlQuery inner = sqlExec(db, sql, {{"n", outer.value(0).toInt()}}, false);
        int rows = 0;
        while (inner.next())
            ++rows;
        seen << QStringLiteral("%1:%2").arg(outer.value(0).toInt()).arg(rows);
    }
    // The inner query runs with n = 1, 2 and 3 and so returns as many rows; three entries also
    // show that outer reached its own end.
    EXPECT_EQ(seen, (QStringList{"1:1", "2:2", "3:3"}));
}

TEST_F(SqlPrepared, ChangedTablesAndNewSessionsArePreparedAgain)
{
    QSqlDatabase db = relayed();
    sqlExec(db, "create table t (a int)");
    sqlExec(db, "insert into t values (1)");
    // With select * the column count tells which shape of the table the statement was prepared
    // against.
    const QString sql = QStringLiteral("select * from t where a = :a");
    EXPECT_EQ(sqlExec(db, sql, {{"a", 1}}).record().count(), 1);

    // Changed here: forgotten at once, also inside a transaction.
    sqlExec(db, "alter table t add column b int");
    {
        // Inside a transaction a stale statement cannot simply be tried again, because the server
        // refuses further work after its first error. It has to be forgotten before this run.
        Transaction t(db);
        EXPECT_EQ(sqlExec(db, sql, {{"a", 1}}).record().count(), 2);
        t.commit();
    }
    // Changed by another session: prepared again outside a transaction.
    sqlExec(this->db(), "alter table t add column c int");
    // This session did not see the change itself. Outside a transaction a failed run aborts
    // nothing that came before, so preparing and running again is possible.
    EXPECT_EQ(sqlExec(db, sql, {{"a", 1}}).record().count(), 3);
    // Changed by a script.
    execSqlBatch(db, "alter table t drop column b");
    {
        // Of a, b and c, the script leaves a and c, hence two columns.
        Transaction t(db);
        EXPECT_EQ(sqlExec(db, sql, {{"a", 1}}).record().count(), 2);
        t.commit();
    }
    // A new session knows none of the old one's statements.
    db = relayed();
    EXPECT_EQ(sqlScalar(db, "select a from t where a = :a", {{"a", 1}}).toInt(), 1);
    // The server forgot them (DISCARD ALL): prepared again.
    sqlExec(db, "deallocate all");
    // Same text as in the query before, so it had been prepared in this session until the server
    // dropped it.
    EXPECT_EQ(sqlScalar(db, "select a from t where a = :a", {{"a", 1}}).toInt(), 1);
}

TEST_F(SqlPrepared, FailuresAreTheStatementsAndLeaveTheSessionUsable)
{
    const QSqlDatabase db = relayed();
    sqlExec(db, "create table u (a int primary key)");
    const QString insert = QStringLiteral("insert into u values (:a)");
    sqlCommand(db, insert, {{"a", 1}});
    try {
        sqlCommand(db, insert, {{"a", 1}});
        FAIL() << "a duplicate key must fail";
    } catch (const DbError &e) {
        // 23505 is PostgreSQL's code for a violated unique constraint; the statement was already
        // prepared by the first insert, so this error comes from running it.
        EXPECT_EQ(e.sqlState(), "23505");
    }
    {
        Transaction t(db);
        EXPECT_THROW(sqlCommand(db, insert, {{"a", 1}}), DbError);
        try {
            sqlCommand(db, insert, {{"a", 2}});
            FAIL() << "an aborted transaction refuses statements";
        } catch (const DbError &e) {
            // 25P02 means the transaction has already failed. The caller must see this code, not
            // an error from an attempt to prepare the statement again.
            EXPECT_EQ(e.sqlState(), "25P02");
        }
    }
    // The aborted transaction was rolled back at the end of its block, so 2 is still free and one
    // row is reported as inserted.
    EXPECT_EQ(sqlCommand(db, insert, {{"a", 2}}), 1);
    // A text the server cannot prepare fails as before.
    EXPECT_THROW(sqlExec(db, "select :a; select 2", {{"a", 1}}), DbError);
    EXPECT_EQ(sqlScalar(db, "select count(*) from u where a > :a", {{"a", 0}}).toInt(), 2);
}

TEST_F(SqlPrepared, TheSessionKeepsABoundedNumberOfStatements)
{
    const QSqlDatabase db = relayed();
    // The number is part of the text while the bound value stays 1, which makes 450 different
    // statements.
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(sqlScalar(db, QStringLiteral("select %1 + :a::int").arg(i), {{"a", 1}}).toInt(), i + 1);
    // pg_prepared_statements lists the statements of the session that asks, so the count must run
    // on this same connection.
    EXPECT_LE(
        sqlScalar(db, "select count(*) from pg_prepared_statements where name like :p", {{"p", "velto%"}})
            .toInt(),
        400);
    // At least 50 of the 450 texts are no longer held by now; the first one must give its result
    // whether or not it is among them.
    EXPECT_EQ(sqlScalar(db, "select 0 + :a::int", {{"a", 5}}).toInt(), 5);
}
