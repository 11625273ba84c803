// A till killed while it saves: a helper process saves bills off-net and
// linked-net and is killed (SIGKILL) at random points, some of its server
// sessions terminated mid-save first. After the next online start every
// bill is whole or absent and the cards, vouchers and the shift agree with
// the stored bills.
#include "SaleFixture.h"

#include "pos/sale/SaveBill.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

using namespace till;

namespace
{

// The same figure fills the cards in SetUp and serves checkStore, which expects S1 to hold this
// amount less the card parts of its stored bills. Changing it in one place only would break that
// sum.
constexpr double OpeningBalance = 1000000;

// Each round runs a separate saver process against this fixture's server database and local copy,
// kills it and keeps the bill ids it printed. The stores are not reset between rounds, so the
// checks at the end cover the bills of all rounds together.
class CrashSave : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addCardsAndVouchers(OpeningBalance, 200);
        // The open shift the bills are added to. Its payment columns are not set here, which is
        // why the closing test reads them through coalesce.
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
    }

    // Starts the saver on `mode`, lets it save for a random while, maybe
    // terminates its server session, then kills it.
    void saveAndKill(bool linked, bool terminateSession, QRandomGenerator &rng)
    {
        const char *mode = linked ? "server" : "local";
        QProcess saver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The server name has the form host,port. A name without a comma gives one part, and the
        // port then falls back to 5432.
        const QStringList hostPort = PgTestServer::instance().serverName().split(QLatin1Char(','));
        env.insert("VELTO_CRASH_HOST", hostPort.value(0));
        env.insert("VELTO_CRASH_PORT", hostPort.value(1, QStringLiteral("5432")));
        env.insert("VELTO_CRASH_DB", dbName());
        env.insert("VELTO_CRASH_USER", PgTestServer::instance().appUser());
        env.insert("VELTO_CRASH_PASSWORD", PgTestServer::instance().appPassword());
        saver.setProcessEnvironment(env);
        // The last argument is drawn from the test's own generator, so the logged seed also
        // repeats the number handed to the saver.
        saver.start(QStringLiteral(TILL_CRASH_SAVER),
                    {QString::fromLatin1(mode), m_copy.file(), QString::number(rng.generate())});
        // A failed ASSERT leaves only this helper, not the test that called it. The caller
        // therefore has to look at HasFatalFailure after each round.
        ASSERT_TRUE(saver.waitForStarted(10000));
        // Under way once the first save has been tried.
        ASSERT_TRUE(saver.waitForReadyRead(30000)) << saver.readAllStandardError().toStdString();
        // The upper bound is exclusive: the saver runs on for 20 to 249 ms, so the kill lands at a
        // different point of its work each time.
        QThread::msleep(rng.bounded(20, 250));
        if (terminateSession) {
            QSqlDatabase admin = PgTestServer::instance().admin();
            QSqlQuery q(admin);
            // The filter on application name and database limits the cut to the saver's sessions
            // in this test's database.
            q.prepare("select pg_terminate_backend(pid) from pg_stat_activity"
                      " where application_name = 'till_crash_saver' and datname = :db");
            q.bindValue(":db", dbName());
            ASSERT_TRUE(q.exec());
            // Up to 59 ms in which the saver goes on with its session gone, so the kill can also
            // hit it while it handles the lost connection.
            QThread::msleep(rng.bounded(0, 60));
        }
        saver.kill(); // SIGKILL
        // The result is not looked at here; the state check further down reports a process that is
        // still there.
        saver.waitForFinished(10000);
        // The bills it reported saved (a line cut by the kill is left out).
        const QStringList out = QString::fromLatin1(saver.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : out) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // A line counts when it has three words, the second is "saved" and the third has the
            // full 36 characters, so an id cut short is dropped by its length. The mode of the
            // round decides which list takes it.
            if (parts.size() == 3 && parts[1] == QLatin1String("saved") && parts[2].size() == 36)
                (linked ? m_savedOnServer : m_savedLocally) << parts[2];
        }
        EXPECT_TRUE(saver.state() == QProcess::NotRunning);
        // A commit the saver sent just before it died may still be under way
        // on the server; the next start comes after its session is gone.
        QSqlDatabase admin = PgTestServer::instance().admin();
        // 200 looks with 50 ms between them give the server about 10 seconds to drop the session
        // before the round fails.
        for (int wait = 0; wait < 200; ++wait) {
            QSqlQuery q(admin);
            q.prepare("select count(*) from pg_stat_activity"
                      " where application_name = 'till_crash_saver' and datname = :db");
            q.bindValue(":db", dbName());
            ASSERT_TRUE(q.exec() && q.next());
            if (q.value(0).toInt() == 0)
                return;
            QThread::msleep(50);
        }
        FAIL() << "the killed saver's session stays on the server";
    }

    // Ids gathered over all rounds. checkStore picks the list by the store it is given, so an id
    // in the wrong list would be reported as a lost bill.
    QStringList m_savedOnServer, m_savedLocally;

    double sum(const PosStore &store, const QString &sql) { return store.scalar(sql).toDouble(); }
    // Bills lie in the store they were saved to, while the one shift row covers both, so its
    // amounts compare with the sum over the two stores.
    double both(const QString &sql) { return sum(server(), sql) + sum(local(), sql); }

    // Bills whole, cards and vouchers matching the bills of `store`.
    void checkStore(const PosStore &store)
    {
        SCOPED_TRACE(store.onServer() ? "server" : "local");
        // The check goes one way only. A bill that was committed but not yet reported when the
        // kill came may be in the store without being in the list, and that is no error.
        for (const QString &id : store.onServer() ? m_savedOnServer : m_savedLocally)
            EXPECT_TRUE(store.exec("select 1 from QTSaleOrder where TillBillId = :id", {{"id", id}}).next())
                << "a bill reported saved is gone: " << id.toStdString();
        EXPECT_EQ(store.scalar("select count(*) from QTSaleOrderDetail d where not exists"
                               " (select 1 from QTSaleOrder h where h.OrderNo = d.OrderNo)")
                      .toInt(),
                  0)
            << "lines without their bill";
        // The coalesce matters: for a bill without lines the sum is null, a comparison with null
        // is not true, and the bill would slip through. With 0 in its place a bill of 12.50
        // without lines is counted.
        EXPECT_EQ(store.scalar("select count(*) from QTSaleOrder h where h.Amount <>"
                               " (select coalesce(sum(d.Amount), 0) from QTSaleOrderDetail d"
                               "  where d.OrderNo = h.OrderNo)")
                      .toInt(),
                  0)
            << "bills missing lines";
        // On an empty store the counts around this one would be 0 as well, so the test would pass
        // without having tried anything.
        EXPECT_GT(store.scalar("select count(*) from QTSaleOrder").toInt(), 0) << "nothing was saved";
        for (const char *card : {"C1", "S1"}) {
            SCOPED_TRACE(card);
            const SqlParams code{{"c", QString::fromLatin1(card)}};
            QSqlQuery totals = store.exec("select coalesce(sum(RealAmount), 0), count(*), coalesce(sum(CardAmount), 0)"
                                          " from QTSaleOrder where CardCode = :c",
                                          code);
            ASSERT_TRUE(totals.next());
            const double sold = totals.value(0).toDouble(), paid = totals.value(2).toDouble();
            const int count = totals.value(1).toInt();
            // The figures are copied out first, then the result is released before the next query
            // on the same store.
            totals.finish();
            QSqlQuery c = store.exec("select Amount, TotalSaleAmount, TotalSaleCount, PointTotal"
                                     " from QTCards where CardsCode = :c",
                                     code);
            ASSERT_TRUE(c.next());
            // C1 carries no balance and must stay at 0. If the stored bills of S1 show 250 paid by
            // card, its balance must be 999750.
            EXPECT_DOUBLE_EQ(c.value(0).toDouble(), QLatin1String(card) == "S1" ? OpeningBalance - paid : 0);
            EXPECT_DOUBLE_EQ(c.value(1).toDouble(), sold);
            EXPECT_EQ(c.value(2).toInt(), count);
            EXPECT_DOUBLE_EQ(c.value(3).toDouble(), sold / 10) << "one point per 10";
        }
        // Null numbers are left out of the inner list on purpose: in SQL, NOT IN over a list
        // holding a null is not true for a missing value, and the count would be 0 whatever the
        // vouchers say.
        EXPECT_EQ(store.scalar("select count(*) from QTVoucher where coalesce(IsBack, 0) = 1 and VoucherCode not in"
                               " (select CardNo1 from QTSaleOrder where CardNo1 is not null)")
                      .toInt(),
                  0)
            << "vouchers marked without a bill";
        // The opposite direction to the check above: a stored bill that names a voucher needs that
        // voucher marked.
        EXPECT_EQ(store.scalar("select count(*) from QTSaleOrder h where CardNo1 is not null and CardNo1 <> ''"
                               " and not exists (select 1 from QTVoucher v where v.VoucherCode = h.CardNo1"
                               " and v.IsBack = 1)")
                      .toInt(),
                  0)
            << "bills on an unmarked voucher";
        // Two bills on one voucher give 2 rows but 1 distinct number, so the difference is 1.
        EXPECT_EQ(store.scalar("select count(*) - count(distinct CardNo1) from QTSaleOrder"
                               " where CardNo1 is not null and CardNo1 <> ''")
                      .toInt(),
                  0)
            << "a voucher taken twice";
    }
};

} // namespace

TEST_F(CrashSave, KilledSavesLeaveWholeBillsAndMatchingTotals)
{
    // The seed is new on each run and shown with a failure. It repeats the drawn delays, though
    // not the exact moment at which the processes are interrupted.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator rng(seed);
    // Even rounds save locally and odd ones on the server. Of the linked rounds, 1, 5 and 9 also
    // lose their session before the kill, while 3, 7 and 11 are only killed.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const bool linked = round % 2 == 1;
        saveAndKill(linked, linked && round % 4 == 1, rng);
        if (HasFatalFailure())
            return;
    }

    // The online start settles what the killed saves left pending.
    SettlePendingShiftAmounts(server(), local());
    // Nothing may stay pending, or the shift row read below would still lack amounts of stored
    // bills.
    EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);

    checkStore(server());
    checkStore(local());
    QSqlQuery shift = local().exec("select coalesce(CashAmount, 0), coalesce(CardAmount, 0),"
                                   " coalesce(Card1Amount, 0), coalesce(SaleAmount, 0)"
                                   " from QTOnOverOrder where OrderNo = 'BC01'");
    ASSERT_TRUE(shift.next());
    EXPECT_DOUBLE_EQ(shift.value(0).toDouble(), both("select coalesce(sum(CashAmount), 0) from QTSaleOrder"));
    EXPECT_DOUBLE_EQ(shift.value(1).toDouble(), both("select coalesce(sum(CardAmount), 0) from QTSaleOrder"));
    EXPECT_DOUBLE_EQ(shift.value(2).toDouble(), both("select coalesce(sum(Card1Amount), 0) from QTSaleOrder"));
    // The sale amount of the shift is compared with the four payment parts added up, not with the
    // bills' own total column.
    EXPECT_DOUBLE_EQ(shift.value(3).toDouble(),
                     both("select coalesce(sum(CashAmount + CardAmount + BankCardAmount + Card1Amount), 0)"
                          " from QTSaleOrder"));
}
