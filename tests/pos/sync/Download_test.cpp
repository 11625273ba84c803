// The master-data download from the account set (PostgreSQL) into a copy of
// the local store: counters, NULL counters, batches that survive a stopped
// download, a failing table, and incremental against entire downloads.
#include "../core/StoreFixture.h"
#include "MessageRecorder.h"

#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/sync/Download.h"
#include "pos/sync/SyncWindows.h"
#include "WaitWatch.h"

#include <QProcess>
#include <QSqlQuery>

using namespace till;

namespace {

// Thrown to break a download off between two batches. With a type of its own, a database error
// cannot pass for the intended stop.
struct Stopped {};

class Download : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        ResetPosContext();
        // The store works over the same connection as db(), so rows that a test adds are visible
        // to it at once, and ending that session cuts the store off as well.
        m_server = std::make_unique<ServerStore>(db().connectionName());
        m_local = openLocalCopy(m_copy, QStringLiteral("conClient_download"));
    }
    void TearDown() override
    {
        m_local.reset();
        m_server.reset();
        PgTest::TearDown();
    }
    // An empty QVariant stores a NULL counter. CardsCode is the number with a C in front, so card
    // T1 has the code CT1.
    void addCard(const QString &no, const QVariant &downLogNo)
    {
        sqlExec(db(), QStringLiteral("insert into QTCards (CardNo, CardsCode, CardType, SalesType, DownLogNo)"
                                     " values (:no, :code, 'Common card', 'Consume at member price', :dl)"),
                {{"no", no}, {"code", QStringLiteral("C") + no}, {"dl", downLogNo}});
    }
    void setCard(const QString &no, const QString &code, int downLogNo)
    {
        sqlExec(db(), QStringLiteral("update QTCards set CardsCode = :code, DownLogNo = :dl where CardNo = :no"),
                {{"no", no}, {"code", code}, {"dl", downLogNo}});
    }
    // A NULL counter is listed as 0, so a card compares equal whether a store holds NULL or 0 for
    // it.
    static QStringList cards(const PosStore &store)
    {
        QStringList out;
        QSqlQuery q = store.exec(QStringLiteral("select CardNo, CardsCode, coalesce(DownLogNo, 0) from QTCards"
                                                " order by CardNo"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    // Returns the CardNo values, not the CardsCode ones.
    QStringList localCodes()
    {
        QStringList out;
        QSqlQuery q = m_local->exec(QStringLiteral("select CardNo from QTCards order by CardNo"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Gives 0 for an empty table, where max() alone would give NULL.
    qint64 serverMax(const QString &table)
    {
        return sqlScalar(db(), QStringLiteral("select coalesce(max(coalesce(DownLogNo, 0)), 0) from %1").arg(table))
            .toLongLong();
    }

    LocalStoreCopy m_copy;
    std::unique_ptr<ServerStore> m_server;
    std::unique_ptr<LocalStore> m_local;
    MessageRecorder m_messages;
};

} // namespace

TEST_F(Download, CountedRowsComeDownFromTheCounter)
{
    Downloader down(*m_server, *m_local);
    // Start from what the server holds now, then work on new cards.
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    // The gap keeps the new cards above every number in use. With no cards on the server, base is
    // 10 and T1 and T2 get 11 and 12.
    const qint64 base = serverMax("QTCards") + 10;
    addCard("T1", base + 1);
    addCard("T2", base + 2);
    // T3 has no counter, so it is not checked until the whole table has been fetched at the end of
    // the test.
    addCard("T3", QVariant());
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    // The stored counter is the highest number among the rows fetched, not one past it.
    EXPECT_EQ(ReadDownLogNo(*m_local, "QTCards"), base + 2);
    EXPECT_TRUE(localCodes().contains("T1"));
    EXPECT_TRUE(localCodes().contains("T2"));

    // A change at or above the counter comes down; one below it does not.
    setCard("T2", "CHANGED2", base + 2);
    // With base 10 the stored counter is 12. T2 changes at 12 and is fetched again, while T1
    // changes at 11 and is passed over, so the till keeps its old code CT1. A change that keeps a
    // low number is therefore lost to an incremental download.
    setCard("T1", "CHANGED1", base + 1);
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    EXPECT_EQ(m_local->LookupValue("QTCards", "CardNo", "T2", "CardsCode"), "CHANGED2");
    EXPECT_EQ(m_local->LookupValue("QTCards", "CardNo", "T1", "CardsCode"), "CT1");

    // Nothing at or above the counter: the empty fetch stores 0, and the
    // next download takes the whole table again, NULL counters included.
    WriteDownLogNo(*m_local, "QTCards", base + 100);
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    EXPECT_EQ(ReadDownLogNo(*m_local, "QTCards"), 0);
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    EXPECT_EQ(cards(*m_local), cards(*m_server));
    EXPECT_TRUE(localCodes().contains("T3"));
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}

TEST_F(Download, AStoppedDownloadResumesFromItsLastBatch)
{
    const qint64 base = serverMax("QTCards") + 10;
    for (int i = 0; i < 9; ++i)
        addCard(QStringLiteral("R%1").arg(i), base + i);
    Downloader down(*m_server, *m_local);
    // Nine new cards in batches of four need at least three batches, so a stop at the second one
    // leaves rows still to come.
    down.BatchSize = 4;
    int batches = 0;
    // The exception leaves DownloadTable through this hook. What was committed up to then, rows
    // and counter, stays in the local store.
    down.BatchCommitted = [&](const QString &, qint64) {
        if (++batches == 2)
            throw Stopped{};
    };
    EXPECT_THROW(down.DownloadTable("QTCards", "CardNo", 1), Stopped);
    const qint64 stored = ReadDownLogNo(*m_local, "QTCards");
    // Above 0 shows that progress was stored before the stop; below base + 8, the number of card
    // R8, shows that the end was not reached.
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, base + 8);

    down.BatchCommitted = {};
    // Starts from the stored counter and must still end with all the cards, including those that
    // the stopped run never reached.
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    EXPECT_EQ(cards(*m_local), cards(*m_server));
    EXPECT_EQ(ReadDownLogNo(*m_local, "QTCards"), base + 8);
}

TEST_F(Download, AFailingTableKeepsItsRowsAndTheNextFollows)
{
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('ST9', 'ST9', 'Test store')");
    sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo, DownLogNo)"
                  " values ('SH9', 'SH9', 'Test shop', 'ST9', 5)");
    Downloader down(*m_server, *m_local);
    // A full round without trouble first, so the till holds shop SH9 and a counter for QTShop that
    // the failure below must leave alone.
    ASSERT_TRUE(down.DownloadBaseData(1)) << m_messages.texts().join('\n').toStdString();
    const qint64 base = serverMax("QTCards") + 10;
    // Cards are downloaded after shops, so F1 shows later whether the download went on past the
    // failure.
    addCard("F1", base + 1);
    const QStringList shopsBefore = [&] {
        QStringList out;
        QSqlQuery q = m_local->exec("select ShopNo from QTShop order by ShopNo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }();
    const qint64 shopCounter = ReadDownLogNo(*m_local, "QTShop");
    // Every local insert of QTShop fails.
    sqlExec(db(), "update QTShop set DownLogNo = coalesce(DownLogNo, 0) + 1000000");
    // The update above lifts every shop over the stored counter, so the incremental download has
    // shops to insert and is sure to meet the trigger. Its text comes back as the reason in the
    // message.
    m_local->command("create trigger broken before insert on QTShop begin select raise(abort, 'disk on fire'); end");

    // One failed table makes the whole result false, although the other tables are still
    // downloaded.
    EXPECT_FALSE(down.DownloadBaseData(1));
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_TRUE(m_messages.last().text.startsWith("Downloading table QTShop has failed! Reason: "))
        << m_messages.last().text.toStdString();
    EXPECT_TRUE(m_messages.last().text.contains("disk on fire"));
    EXPECT_EQ(m_messages.last().caption, "");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);
    QStringList shopsAfter;
    QSqlQuery q = m_local->exec("select ShopNo from QTShop order by ShopNo");
    while (q.next())
        shopsAfter << q.value(0).toString();
    EXPECT_TRUE(shopsBefore.contains("SH9"));
    EXPECT_EQ(shopsAfter, shopsBefore) << "the failed table keeps its rows";
    EXPECT_EQ(ReadDownLogNo(*m_local, "QTShop"), shopCounter) << "and its counter";
    EXPECT_TRUE(localCodes().contains("F1")) << "the tables after it still came down";
}

TEST_F(Download, ALostConnectionEndsTheDownloadWithOneMessage)
{
    addCard("1", 1);
    // Asked over db() itself, so the answer is the server process behind the connection that
    // m_server uses too.
    const QVariant pid = sqlScalar(db(), "select pg_backend_pid()");
    // The order to end the session comes from the admin connection, a different session that
    // survives it.
    QSqlQuery end(PgTestServer::instance().admin());
    end.prepare("select pg_terminate_backend(:pid)");
    end.bindValue(":pid", pid);
    ASSERT_TRUE(end.exec());

    Downloader down(*m_server, *m_local);
    EXPECT_FALSE(down.DownloadBaseData(1));
    // Unlike a single failing table, a lost connection stops the download at the first table;
    // going on would bring one message for each table.
    ASSERT_EQ(m_messages.texts().size(), 1) << m_messages.texts().join('\n').toStdString();
    EXPECT_TRUE(m_messages.last().text.startsWith("Downloading table JBStore has failed! Reason: "))
        << m_messages.last().text.toStdString();
    EXPECT_TRUE(localCodes().isEmpty());
}

TEST_F(Download, IncrementalAndEntireGiveTheSameContent)
{
    const qint64 base = serverMax("QTCards") + 10;
    // The cards go in out of counter order and one has no counter, so neither the order of
    // insertion nor a NULL may change what arrives.
    addCard("E1", base + 3);
    addCard("E2", QVariant());
    addCard("E3", base + 1);
    Downloader incremental(*m_server, *m_local);
    // Small batches here and the default size in the entire download: the content must not depend
    // on how the rows were split.
    incremental.BatchSize = 2;
    ASSERT_TRUE(incremental.DownloadBaseData(1)) << m_messages.texts().join('\n').toStdString();

    // A second local store under a connection name of its own, since the first stays open for the
    // comparison.
    LocalStoreCopy otherCopy;
    std::unique_ptr<LocalStore> other = openLocalCopy(otherCopy, QStringLiteral("conClient_entire"));
    QStringList waits;
    Downloader entire(*m_server, *other);
    entire.WaitText = [&](const QString &text) { waits << text; };
    ASSERT_TRUE(entire.DownloadBaseData(2)) << m_messages.texts().join('\n').toStdString();

    for (const DownloadStep &step : DownloadSteps()) {
        SCOPED_TRACE(step.Table.toStdString());
        // Joins all columns of a row into one text and sorts the texts, because a select without
        // "order by" promises no order. NULL and an empty string look the same in this comparison.
        const auto rows = [&](const PosStore &store) {
            QStringList out;
            QSqlQuery q = store.exec(QStringLiteral("select * from %1").arg(step.Table));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                out << values.join('|');
            }
            out.sort();
            return out;
        };
        EXPECT_EQ(rows(*m_local), rows(*other));
        // Only the tables marked as counted keep a counter that can be compared with the server's
        // highest number.
        if (step.Counted)
            EXPECT_EQ(ReadDownLogNo(*other, step.Table), serverMax(step.Table));
    }
    EXPECT_EQ(cards(*other), cards(*m_server));
    // The start text and one text per group, in order.
    ASSERT_EQ(waits.size(), 5);
    // Four groups follow the start text; the first and the last of them are checked by a word from
    // their text.
    EXPECT_EQ(waits[0], DownloadStartText());
    EXPECT_TRUE(waits[1].contains("warehouse"));
    EXPECT_TRUE(waits[4].contains("shop data"));
}

TEST_F(Download, AKilledDownloadEndsEqualAfterTheNextOne)
{
    // The integer division g / 7 gives up to seven goods the same number: goods 7 to 13 all get 1,
    // and the highest number is 20000 / 7 = 2857. A batch can therefore end in the middle of a
    // number, and the next download must fetch the rest of it.
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, DownLogNo)"
                  " select 'K' || lpad(g::text, 6, '0'), lpad(g::text, 6, '0'), 'Goods ' || g,"
                  " '21' || lpad(g::text, 11, '0'), g / 7 from generate_series(1, 20000) g");
    // The helper downloads into the store file; the test's own connection
    // to it stays open alongside.
    QProcess child;
    // A separate process, because the kill has to end the download without any chance to roll back
    // or tidy up.
    child.start(QStringLiteral(VELTO_DOWNLOAD_CHILD), {dbName(), m_copy.file(), "500"});
    ASSERT_TRUE(child.waitForStarted());
    // Killed (SIGKILL) after a few committed batches, in the middle of the table.
    qint64 committed = 0;
    // Takes the last complete line the helper has printed; a partly received line waits for the
    // next round. If nothing arrives for 30 seconds the loop ends, and the check after it fails
    // the test.
    while (committed < 1500 && child.waitForReadyRead(30000))
        while (child.canReadLine())
            committed = child.readLine().trimmed().toLongLong();
    ASSERT_GE(committed, 1500);
    child.kill();
    // Waits until the process is gone, so that it no longer holds the store file when the test
    // reads and writes it.
    ASSERT_TRUE(child.waitForFinished());
    const qint64 counter = ReadDownLogNo(*m_local, "JBGoods");
    EXPECT_GT(counter, 0);
    EXPECT_LT(counter, 20000 / 7) << "killed before the end of the table";

    Downloader down(*m_server, *m_local);
    // Goes on in this process from the counter that the killed one left behind.
    ASSERT_TRUE(down.DownloadTable("JBGoods", "GoodsNo", 1));
    const auto goods = [](const PosStore &store) {
        QStringList out;
        QSqlQuery q = store.exec("select GoodsNo, GoodsName, BarCode, coalesce(DownLogNo, 0) from JBGoods"
                                 " order by GoodsNo");
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return out;
    };
    // Compares all 20000 goods, so a row lost at the point of the kill or stored twice would show.
    EXPECT_EQ(goods(*m_local), goods(*m_server));
    EXPECT_EQ(ReadDownLogNo(*m_local, "JBGoods"), serverMax("JBGoods"));
}

TEST_F(Download, TheWaitWindowShowsEachGroupsTextWhileItRuns)
{
    addCard("1", 1);
    // Created before the download starts, so the first text is caught too.
    const WaitWatch watch;
    EXPECT_TRUE(DownloadWithStores(*m_server, *m_local, 1));
    // Neighbouring steps with the same text form a group and are expected once, after the start
    // text.
    QStringList expected{DownloadStartText()};
    for (const DownloadStep &step : DownloadSteps())
        if (expected.last() != step.WaitText)
            expected << step.WaitText;
    EXPECT_EQ(watch.texts(), expected);
    // Fixes the number of texts as well, since the expected list comes from the same steps as the
    // download and would otherwise follow any change in them.
    EXPECT_EQ(expected.size(), 5);
    EXPECT_EQ(WaitWatch::visibleWaitWindow(), nullptr) << "the wait window closes with the download";
    EXPECT_EQ(localCodes(), QStringList{"1"});
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}
