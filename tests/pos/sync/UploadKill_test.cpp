// An up-sending killed at random points: a helper process sends 50 bills the
// till stored off-net and a closed shift, and is killed (SIGKILL), in some
// rounds after its server session was terminated mid-run. One bill is
// numbered like another till's bill on the server and stays on the till.
// After the next up-sending every other bill is on the server exactly once
// and whole, the cards and vouchers there match the bills, the shift amounts
// stay as the off-net sales left them, and the local store is back to the
// kept bill, the open shift and the held bill.
#include "../sale/SaleFixture.h"
#include "MessageRecorder.h"

#include "platform/db/DataSet.h"
#include "pos/sale/SaveBill.h"
#include "pos/sync/Upload.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <map>

using namespace till;

namespace {

constexpr double OpeningBalance = 1000000;
constexpr int BillCount = 50;

struct SoldBill {
    QString orderNo;
    int lines = 0;
    double amount = 0;
};

class UploadKill : public BothStores {
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addCardsAndVouchers(OpeningBalance, BillCount);
        local().command("insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, OverFlag)"
                        " values ('BC01', 'S07', 'K1', '2024-03-10 08:00:00', 100, 0),"
                        " ('BC00', 'S07', 'K1', '2024-03-09 08:00:00', 50, 1)");
        local().command("insert into QTHalSaleOrder (OrderNo, ShopNo, CashierNo, Amount) values ('H1', 'S07', 'K1', 5)");
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        PosContext.PerJFAmount = 10;
        PosContext.SPLinesEarnPoints = true;
        PosContext.VIPLinesEarnPoints = true;
    }

    static QString voucherCode(int i) { return QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0')); }

    // Bill `i` sold off-net as the till does: 1 to 5 lines of 10.00, paid in
    // cash, on the common or the saving card, partly by voucher `i`.
    void sellOffNet(int i, QRandomGenerator &rng)
    {
        DataSet header, lines;
        header.open(local().db(), "select * from QTSaleOrder where 1 = 2");
        lines.open(local().db(), "select * from QTSaleOrderDetail where 1 = 2");
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString orderNo = QStringLiteral("QT2403100%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        const int count = 1 + int(rng.bounded(5));
        const double amount = 10.0 * count;
        const int card = int(rng.bounded(3)); // none, common card, saving card
        const bool voucher = rng.bounded(2) == 1;
        const double cardPart = card == 2 ? 10 : 0;
        const double voucherPart = voucher ? 10 : 0;
        header.append();
        const std::pair<const char *, QVariant> values[] = {
            {"OrderNo", orderNo},
            {"OrderDate", m_clock.now()},
            {"ShopNo", "S07"},
            {"CashierNo", "K1"},
            {"OnOverOrderNo", "BC01"},
            {"Discount", 100},
            {"Amount", amount},
            {"RealAmount", amount},
            {"CardCode", card == 0 ? QString() : card == 1 ? QStringLiteral("C1") : QStringLiteral("S1")},
            {"CashAmount", qMax(0.0, amount - cardPart - voucherPart)},
            {"CardAmount", cardPart},
            {"BankCardAmount", 0},
            {"Card1Amount", voucherPart},
            {"CardNo1", voucher ? voucherCode(i) : QString()},
            {"AdjustAmount", 0},
            {"BackAmount", 0},
            {"TotalFlag", 0},
            {"TillBillId", id}};
        for (const auto &[field, value] : values)
            header.setValue(QString::fromLatin1(field), value);
        header.post();
        for (int serial = 1; serial <= count; ++serial) {
            lines.append();
            lines.setValue("OrderNo", orderNo);
            lines.setValue("SerialNo", serial);
            lines.setValue("GoodsNo", "G1");
            lines.setValue("Quantity", 1);
            lines.setValue("Price", 10);
            lines.setValue("Discount", 100);
            lines.setValue("Amount", 10);
            lines.setValue("PriceFlag", 0);
            lines.post();
        }
        const SaveOutcome out = SaveBillOn(local(), local(), header, lines, true);
        ASSERT_TRUE(out.saved) << out.refusal.toStdString();
        m_sold[id] = {orderNo, count, amount};
    }

    int childSessions()
    {
        QSqlQuery q(PgTestServer::instance().admin());
        q.prepare("select count(*) from pg_stat_activity where application_name = 'till_upload_child'"
                  " and datname = :db");
        q.bindValue(":db", dbName());
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

    // Starts the up-sending child, lets it send for a random while, maybe
    // terminates its server session, then kills it. False once it reported
    // that nothing waits any more.
    bool sendAndKill(bool terminateSession, QRandomGenerator &rng)
    {
        QProcess child;
        child.start(QStringLiteral(VELTO_UPLOAD_CHILD), {dbName(), m_copy.file()});
        EXPECT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(30000))
            out += child.readAllStandardOutput();
        EXPECT_TRUE(out.contains("ready\n")) << child.readAllStandardError().toStdString();
        QThread::msleep(rng.bounded(5, 60));
        if (terminateSession) {
            QSqlQuery q(PgTestServer::instance().admin());
            q.prepare("select pg_terminate_backend(pid) from pg_stat_activity"
                      " where application_name = 'till_upload_child' and datname = :db");
            q.bindValue(":db", dbName());
            EXPECT_TRUE(q.exec());
            QThread::msleep(rng.bounded(0, 40));
        }
        child.kill(); // SIGKILL
        child.waitForFinished(10000);
        out += child.readAllStandardOutput();
        m_childLog += QString::fromLatin1(out);
        // A commit the child sent just before it died may still be under way
        // on the server; the next up-sending comes after its session is gone.
        for (int wait = 0; wait < 200 && childSessions() != 0; ++wait)
            QThread::msleep(50);
        EXPECT_EQ(childSessions(), 0) << "the killed child's session stays on the server";
        return !out.contains("done\n");
    }

    std::map<QString, SoldBill> m_sold; // by TillBillId
    QString m_childLog;
};

} // namespace

TEST_F(UploadKill, KilledUpSendingsLeaveEveryBillOnTheServerOnce)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator rng(seed);
    for (int i = 0; i < BillCount; ++i) {
        sellOffNet(i, rng);
        if (HasFatalFailure())
            return;
    }
    // Another till's bill holds the number of one of ours on the server:
    // ours stays on the till, set aside with the reason by the first run
    // that reaches it.
    const QString takenId = m_sold.begin()->first;
    const QString taken = m_sold.begin()->second.orderNo;
    const int takenLines = m_sold.begin()->second.lines;
    server().command("insert into QTSaleOrder (OrderNo, ShopNo, CashierNo, Amount, RealAmount, CashAmount,"
                     " TillBillId) values (:no, 'S08', 'K9', 10, 10, 10, :id)",
                     {{"no", taken}, {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    server().command("insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                     " values (:no, 1, 'G1', 1, 10, 10)",
                     {{"no", taken}});
    // The shift as the off-net sales left it.
    const auto shiftAmounts = [this] {
        QSqlQuery q = local().exec("select CashAmount, CardAmount, Card1Amount, SaleAmount from QTOnOverOrder"
                                   " where OrderNo = 'BC01'");
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString()}
                        : QStringList{};
    };
    const QStringList shiftBefore = shiftAmounts();

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const bool more = sendAndKill(round % 2 == 1, rng);
        if (HasFailure() || !more)
            break;
    }
    ASSERT_FALSE(HasFailure()) << m_childLog.toStdString();

    // The next up-sending.
    MessageRecorder messages;
    const UploadCounts counts = Uploader(server(), local()).UploadLocalData();
    EXPECT_FALSE(counts.Stopped);
    EXPECT_EQ(counts.ShiftsSent, counts.Shifts);
    ASSERT_EQ(counts.SetAside.size(), 1);
    EXPECT_EQ(counts.SetAside[0].OrderNo, taken);
    EXPECT_EQ(counts.SetAside[0].Reason, NumberTakenRefusal.arg(taken));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    if (counts.Failed.isEmpty()) {
        EXPECT_EQ(counts.BillsSent, counts.Bills) << "set aside by an earlier run, passed by";
    } else {
        EXPECT_EQ(counts.BillsSent, counts.Bills - 1);
        ASSERT_EQ(counts.Failed.size(), 1);
        EXPECT_EQ(counts.Failed[0].OrderNo, taken);
        EXPECT_EQ(counts.Failed[0].Reason, NumberTakenRefusal.arg(taken));
    }

    // Every other bill on the server exactly once, with all its lines.
    EXPECT_EQ(server().scalar("select count(*) from QTSaleOrder").toInt(), BillCount);
    EXPECT_EQ(server().scalar("select count(*) from QTSaleOrder where TillBillId = :id", {{"id", takenId}}).toInt(), 0);
    for (const auto &[id, bill] : m_sold) {
        if (id == takenId)
            continue;
        SCOPED_TRACE(bill.orderNo.toStdString());
        QSqlQuery q = server().exec("select count(*), min(h.Amount), (select count(*) from QTSaleOrderDetail d"
                                    " where d.OrderNo = min(h.OrderNo)), (select sum(d.Amount) from"
                                    " QTSaleOrderDetail d where d.OrderNo = min(h.OrderNo))"
                                    " from QTSaleOrder h where h.TillBillId = :id",
                                    {{"id", id}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), bill.amount);
        EXPECT_EQ(q.value(2).toInt(), bill.lines);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), bill.amount);
    }
    EXPECT_EQ(server().scalar("select count(*) from QTSaleOrderDetail d where not exists"
                              " (select 1 from QTSaleOrder h where h.OrderNo = d.OrderNo)")
                  .toInt(),
              0)
        << "lines without their bill";

    // Cards and vouchers on the server: the sums over the bills, once each.
    for (const char *card : {"C1", "S1"}) {
        SCOPED_TRACE(card);
        const SqlParams code{{"c", QString::fromLatin1(card)}};
        QSqlQuery totals = server().exec("select coalesce(sum(RealAmount), 0), count(*), coalesce(sum(CardAmount), 0)"
                                         " from QTSaleOrder where CardCode = :c",
                                         code);
        ASSERT_TRUE(totals.next());
        const double sold = totals.value(0).toDouble(), paid = totals.value(2).toDouble();
        const int count = totals.value(1).toInt();
        QSqlQuery c = server().exec("select Amount, TotalSaleAmount, TotalSaleCount, PointTotal from QTCards"
                                    " where CardsCode = :c",
                                    code);
        ASSERT_TRUE(c.next());
        EXPECT_DOUBLE_EQ(c.value(0).toDouble(), QLatin1String(card) == "S1" ? OpeningBalance - paid : 0);
        EXPECT_DOUBLE_EQ(c.value(1).toDouble(), sold);
        EXPECT_EQ(c.value(2).toInt(), count);
        EXPECT_DOUBLE_EQ(c.value(3).toDouble(), sold / 10) << "one point per 10";
    }
    const auto strings = [](PosStore &store, const char *sql) {
        QStringList out;
        QSqlQuery q = store.exec(QString::fromLatin1(sql));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    EXPECT_EQ(strings(server(), "select VoucherCode from QTVoucher where IsBack = 1 order by 1"),
              strings(server(), "select CardNo1 from QTSaleOrder where CardNo1 <> '' order by 1"));

    // The closed shift went once; the shift amounts are those of the sales.
    EXPECT_EQ(strings(server(), "select OrderNo from QTOnOverOrder"), QStringList{"BC00"});
    EXPECT_EQ(shiftAmounts(), shiftBefore);

    // Locally only the kept bill, the open shift and the held bill are left.
    EXPECT_EQ(strings(local(), "select TillBillId from QTSaleOrder"), QStringList{takenId});
    EXPECT_EQ(local().scalar("select count(*) from QTSaleOrderDetail").toInt(), takenLines);
    EXPECT_EQ(strings(local(), "select OrderNo from QTOnOverOrder"), QStringList{"BC01"});
    EXPECT_EQ(strings(local(), "select OrderNo from QTHalSaleOrder"), QStringList{"H1"});
}
