#include "PgTest.h"
#include "core/routines/DownLog.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

#include <chrono>
#include <thread>

// A counted table as the tills copy it: a key and the change counter.
class DownLogCounter : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        sqlExec(db(), "create table CountedTest (CardNo citext primary key, Amount numeric(18,4), DownLogNo integer)");
        sqlExec(db(), "insert into CountedTest (CardNo, DownLogNo) values ('A', null), ('B', 5), ('C', 2)");
    }
    // "key=DownLogNo" of every row, in key order.
    std::string counters()
    {
        return sqlScalar(db(), "select string_agg(CardNo || '=' || coalesce(DownLogNo::text, 'null'), ','"
                               " order by CardNo) from CountedTest").toString().toStdString();
    }
};

TEST_F(DownLogCounter, RaisesTheRowAboveTheLargestNumber)
{
    struct Case {
        const char *key;
        qint64 number;
        const char *after;
    } cases[] = {
        {"A", 6, "A=6,B=5,C=2"},
        {"A", 7, "A=7,B=5,C=2"},   // the largest row itself goes up too
        {"c", 8, "A=7,B=5,C=8"},   // keys compare as the column does
        {"Z", 0, "A=7,B=5,C=8"},   // no such row: nothing changes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RaiseDownLogNo(db(), "CountedTest", "CardNo", c.key), c.number);
        EXPECT_EQ(counters(), c.after);
    }

    // A table whose rows were never counted starts at 1.
    sqlExec(db(), "update CountedTest set DownLogNo = null");
    EXPECT_EQ(RaiseDownLogNo(db(), "countedtest", "CARDNO", "B"), 1);
}

TEST_F(DownLogCounter, BelongsToTheCallersTransaction)
{
    {
        Transaction t(db());
        EXPECT_EQ(RaiseDownLogNo(db(), "CountedTest", "CardNo", "A"), 6);
        // the save fails: t rolls back
    }
    EXPECT_EQ(counters(), "A=null,B=5,C=2");

    // A transaction begun directly on the connection is joined, not committed.
    ASSERT_TRUE(db().transaction());
    EXPECT_EQ(RaiseDownLogNo(db(), "CountedTest", "CardNo", "A"), 6);
    ASSERT_TRUE(db().rollback());
    EXPECT_EQ(counters(), "A=null,B=5,C=2");

    // Without a transaction the raise commits on its own.
    EXPECT_EQ(RaiseDownLogNo(db(), "CountedTest", "CardNo", "A"), 6);
    EXPECT_FALSE(Transaction::isActive(db()));
    EXPECT_EQ(counters(), "A=6,B=5,C=2");
}

TEST_F(DownLogCounter, TwoWorkstationsRaisingAtOnceGetIncreasingNumbers)
{
    const QSqlDatabase watcher = openSecond("watcher");
    Transaction first(db());
    // This workstation tops up card A ...
    sqlExec(db(), "update CountedTest set Amount = coalesce(Amount, 0) + 100 where CardNo = 'A'");
    const qint64 mine = RaiseDownLogNo(db(), "CountedTest", "CardNo", "A");

    // ... while another one changes card C.
    qint64 theirs = -1;
    std::string theirError;
    std::thread other([&] {
        const QString name = QStringLiteral("second_workstation");
        {
            const QSqlDatabase conn = server().connect(name, dbName());
            try {
                Transaction t(conn);
                theirs = RaiseDownLogNo(conn, "CountedTest", "CardNo", "C");
                t.commit();
            } catch (const DbError &e) {
                theirError = e.message().toStdString();
            }
        }
        pgClose(name);
    });
    // The other raise waits until this transaction has ended.
    bool waited = false;
    for (int i = 0; i < 500 && !waited; ++i) {
        waited = sqlScalar(watcher, "select count(*) from pg_stat_activity"
                                    " where datname = current_database() and wait_event_type = 'Lock'").toInt() > 0;
        if (!waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(waited);
    first.commit();
    other.join();

    EXPECT_EQ(theirError, "");
    EXPECT_EQ(mine, 6);
    EXPECT_EQ(theirs, 7);
    EXPECT_EQ(counters(), "A=6,B=5,C=7");
}

TEST_F(DownLogCounter, NamesThatAreNotIdentifiersAreRefused)
{
    const char *bad[] = {"CountedTest; delete from CountedTest", "Counted Test", "\"CountedTest\"", ""};
    for (const char *name : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(RaiseDownLogNo(db(), name, "CardNo", "A"), DbError);
        EXPECT_THROW(RaiseDownLogNo(db(), "CountedTest", name, "A"), DbError);
    }
    // The key value is a value, whatever it holds.
    EXPECT_EQ(RaiseDownLogNo(db(), "CountedTest", "CardNo", "A' or '1'='1"), 0);
    EXPECT_EQ(counters(), "A=null,B=5,C=2");
}
