// Card bills saved on the server against the change counter a till's
// download relies on: each save gives its card the number above every
// number before it, tills saving at once never share a number, and a
// download running meanwhile misses no change.
#include "../core/StoreFixture.h"
#include "MessageRecorder.h"

#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/sale/SaveBill.h"
#include "pos/sync/Download.h"

#include <QSqlQuery>
#include <QUuid>

#include <atomic>
#include <mutex>
#include <thread>

using namespace till;

namespace
{

// The cards are C1 to C12 with the codes V1 to V12, and card n starts with the number n. The
// highest number before any save is therefore 12, and the first save should give 13.
constexpr int Cards = 12;

class CardBillCounters : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetPosContext();
        PosContext.PerJFAmount = 1;
        m_server = std::make_unique<ServerStore>(db().connectionName());
        m_local = openLocalCopy(m_copy, QStringLiteral("conClient_card_counters"));
        // The rows that the bills name: shop S07, cashier K1 and goods G1. The warehouse comes
        // before the shop that refers to it.
        for (const char *sql :
             {"insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')",
              "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', "
              "'S07')",
              "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', "
              "'Ann', 'S07')",
              "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('G1', '0001', 'Green tea')"})
            sqlExec(db(), sql);
        // One statement makes all the cards; g = 3 gives card C3 with code V3, no sales and
        // DownLogNo 3. No number is shared at the start, so a shared one later can only come from
        // a save.
        sqlExec(db(),
                QStringLiteral("insert into QTCards (CardNo, CardsCode, CardType, SalesType, TotalSaleCount,"
                               " DownLogNo) select 'C' || g, 'V' || g, 'Common card',"
                               " 'Consume at member price', 0, g from generate_series(1, %1) g")
                    .arg(Cards));
    }
    void TearDown() override
    {
        // The stores go before the base's TearDown, because m_server works over a connection that
        // the base provides.
        m_local.reset();
        m_server.reset();
        PgTest::TearDown();
    }

    // Saves a card bill of `card` on `server`; the refusal text, empty when saved.
    static QString saveCardBill(const PosStore &server, const PosStore &local, const QString &orderNo,
                                const QString &card)
    {
        // The condition 1 = 2 fetches no rows but still brings the columns, so the data sets know
        // their fields when a row is appended.
        DataSet header, lines;
        header.open(server.db(), QStringLiteral("select * from QTSaleOrder where 1 = 2"));
        lines.open(server.db(), QStringLiteral("select * from QTSaleOrderDetail where 1 = 2"));
        header.append();
        header.setValue("OrderNo", orderNo);
        header.setValue("OrderDate", QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        header.setValue("ShopNo", "S07");
        header.setValue("CashierNo", "K1");
        header.setValue("Amount", 10);
        header.setValue("RealAmount", 10);
        header.setValue("CashAmount", 10);
        header.setValue("CardCode", card);
        // A fresh id for each call, so no two bills of a test carry the same one.
        header.setValue("TillBillId", QUuid::createUuid().toString(QUuid::WithoutBraces));
        header.post();
        // One line of quantity 1 at price 10 adds up to the 10 that the header gives as its
        // amounts.
        lines.append();
        lines.setValue("OrderNo", orderNo);
        lines.setValue("SerialNo", 1);
        lines.setValue("GoodsNo", "G1");
        lines.setValue("Quantity", 1);
        lines.setValue("Price", 10);
        lines.setValue("Amount", 10);
        lines.post();
        const SaveOutcome out = SaveBillOn(server, local, header, lines, false);
        // An unsaved bill without a refusal text still returns "not saved", so an empty result can
        // only mean that the bill was saved.
        return out.saved ? QString() : out.refusal.isEmpty() ? QStringLiteral("not saved") : out.refusal;
    }

    // "card sales counter" of every card, in key order.
    static QStringList cards(const PosStore &store)
    {
        // The keys sort as text, C1, C10, C11, C12, C2 and so on. The lists of the server and the
        // till can be compared directly because both queries order by the same key.
        QStringList out;
        QSqlQuery q = store.exec(
            QStringLiteral("select CardNo, TotalSaleCount, DownLogNo from QTCards order by CardNo"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    qint64 serverValue(const QString &sql) { return sqlScalar(db(), sql).toLongLong(); }

    LocalStoreCopy m_copy;
    std::unique_ptr<ServerStore> m_server;
    std::unique_ptr<LocalStore> m_local;
    MessageRecorder m_messages;
};

} // namespace

TEST_F(CardBillCounters, EachSaveRaisesItsCardAboveEveryNumberBefore)
{
    int serial = 0;
    // Starting from 12, the saves should give 13, 14, 15 and 16. The second V3 raises a card that
    // already holds the highest number, V12 is the card that held it at the start, and V1 is the
    // one furthest behind.
    for (const char *card : {"V3", "V3", "V12", "V1"}) {
        SCOPED_TRACE(card);
        const qint64 before = serverValue("select max(DownLogNo) from QTCards");
        ASSERT_EQ(saveCardBill(*m_server, *m_local,
                               QStringLiteral("QT0720240310%1").arg(++serial, 5, 10, QLatin1Char('0')),
                               QString::fromLatin1(card)),
                  QString());
        // Asks for exactly one more than the highest number, so a skipped number fails as well as
        // a repeated one.
        EXPECT_EQ(
            sqlScalar(db(), "select DownLogNo from QTCards where CardsCode = :c", {{"c", card}}).toLongLong(),
            before + 1);
    }
}

TEST_F(CardBillCounters, TillsSavingAtOnceGetDistinctNumbersAndTheDownloadMissesNoChange)
{
    constexpr int Tills = 4, BillsPerTill = 15;
    Downloader down(*m_server, *m_local);
    // Gives the till all cards and a stored counter, so the downloads below are incremental ones
    // that start from that counter.
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));

    // Tells the main thread when to stop downloading; each till takes one off when it is done.
    std::atomic<int> running{Tills};
    std::mutex mutex;
    QStringList errors;
    std::vector<std::thread> tills;
    // The till number is captured by value because the loop goes on changing t while the threads
    // run.
    for (int t = 0; t < Tills; ++t)
        tills.emplace_back([&, t] {
            // The connection is opened under a name of its own for each till, so the saves run in
            // separate server sessions and can overlap.
            const QString name = QStringLiteral("card_counters_till%1").arg(t);
            try {
                const ServerStore server(PgTestServer::instance().connect(name, dbName()).connectionName());
                // The formula below steps by 7, which shares no factor with 12, so the 15 bills of
                // a till reach every card. Till 0 goes V1, V8, V3 and till 1 goes V6, V1, so the
                // two meet on V1 almost at once.
                for (int i = 0; i < BillsPerTill; ++i) {
                    // Tills share cards, so saves meet on rows and on the counter.
                    const QString card = QStringLiteral("V%1").arg(1 + (t * 5 + i * 7) % Cards);
                    // The till's digit keeps the order numbers apart: till 2 with i = 3 saves
                    // QT07200003.
                    const QString refusal =
                        saveCardBill(server, *m_local,
                                     QStringLiteral("QT07%1%2").arg(t).arg(i, 5, 10, QLatin1Char('0')), card);
                    if (!refusal.isEmpty()) {
                        const std::lock_guard<std::mutex> lock(mutex);
                        errors << refusal;
                    }
                }
            } catch (const DbError &e) {
                // An exception that left the thread would end the whole program, so a database
                // error becomes an entry in the list.
                const std::lock_guard<std::mutex> lock(mutex);
                errors << e.message();
            }
            // Stands after the try block, where the store that uses the connection is already
            // gone, whether the saves went through or threw.
            pgClose(name);
            // Has to be reached after a failure as well; otherwise the download loop below would
            // never end.
            --running;
        });
    // The till downloads again and again while the others save.
    int downloads = 0;
    while (running > 0) {
        EXPECT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
        ++downloads;
    }
    // Once every thread is joined nobody writes to the error list, so it is read without the
    // mutex.
    for (std::thread &t : tills)
        t.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // With no download during the saves, the test would have shown nothing about the two running
    // together.
    EXPECT_GT(downloads, 0);

    // Every save took the next number: none shared, none skipped.
    constexpr int Saves = Tills * BillsPerTill;
    // 4 tills with 15 bills each make 60 sales, and the cards began with none.
    EXPECT_EQ(serverValue("select sum(TotalSaleCount) from QTCards"), Saves);
    EXPECT_EQ(serverValue("select count(distinct DownLogNo) from QTCards"), Cards);
    // 12 starting numbers and 60 saves end at 72. If two saves had taken the same number, the
    // maximum would be lower.
    EXPECT_EQ(serverValue("select max(DownLogNo) from QTCards"), Cards + Saves);

    // One more download from the stored counter brings the till level with
    // the server: a change that had committed under a number below the
    // counter would be missing here.
    ASSERT_TRUE(down.DownloadTable("QTCards", "CardNo", 1));
    EXPECT_EQ(cards(*m_local), cards(*m_server));
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}
