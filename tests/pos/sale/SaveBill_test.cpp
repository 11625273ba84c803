// Saving a till bill on the server and on the local store: cards, vouchers,
// shift amounts, refusals that leave nothing, retries and numbers.
#include "MessageRecorder.h"
#include "CommitCutter.h"
#include "SaleFixture.h"

#include "platform/db/DataSet.h"
#include "pos/sale/SaveBill.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <mutex>
#include <thread>

using namespace till;

namespace
{

// One goods line of a bill. A line with priceFlag 1 counts as a promotion line, which earns no
// points while SPLinesEarnPoints is off.
struct Line {
    double quantity, price, amount;
    int priceFlag = 0;
};

// A bill as the tests describe it. The parts paid (cash, card, bank, voucherPart) are passed on as
// given; nothing here checks that they add up to real.
struct Bill {
    QString orderNo = QStringLiteral("QT07202403100000"
                                     "1");
    double amount = 0, real = 0, cash = 0, card = 0, bank = 0, voucherPart = 0;
    QString cardCode, voucher;
    std::vector<Line> lines;
    // The identity of the bill across retries. Each new Bill gets its own, but a copied Bill keeps
    // the old one and is then taken for the same bill.
    QString tillBillId = QUuid::createUuid().toString(QUuid::WithoutBraces);
};

// Fixture with cards, vouchers and one open shift. Tests describe a Bill, save() turns it into
// data sets and stores it, and cardValue(), shift() and bills() read the result back from the
// stores.
class SaveBill : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addGoods("G1", "0001", "Green tea", "6900000000011", 10);
        // C1 starts from zeros, S1 holds a balance of 100 to pay from, and N1 has null totals, so
        // a save that added to them without treating null as 0 would leave them null.
        onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Amount, TotalSaleAmount, "
               "PointTotal)"
               " values ('1', 'C1', 'Common card', 'Consume at member price', 0, 0, 0),"
               " ('2', 'S1', 'Saving card', 'User-define discount', 100, 0, 0),"
               " ('3', 'N1', 'Common card', 'User-define discount', null, null, null)");
        // V001 can still be taken; V002 has IsBack 1 and stands for a voucher already used.
        onBoth("insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack)"
               " values ('V1', 'V001', 10, '2024-01-01', '2024-12-31', 0), ('V2', 'V002', 10, '2024-01-01', "
               "'2024-12-31', 1)");
        // The shift row exists only in the local store, also for bills saved on the server. Its
        // 100 in the box is the base of the OverAmount checked later.
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
        // Must be the same number that fill() writes into the header and shift() reads, or the
        // amounts would go to a different row than the one checked.
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        // One point per 10 paid, so a bill of 120 gives 12 points.
        PosContext.PerJFAmount = 10;
        // PosContext outlives a single test, so both switches are set again here; a test that
        // stops halfway with one turned off does not affect the next.
        PosContext.SPLinesEarnPoints = true;
        PosContext.VIPLinesEarnPoints = true;
    }

    // The bill's two data sets as the sale screen opens them on the local store.
    void fill(const Bill &b, DataSet &header, DataSet &lines)
    {
        // The condition is never true: the query brings the columns but no rows, and the bill is
        // then appended to an empty set.
        header.open(local().db(), QStringLiteral("select * from QTSaleOrder where 1 = 2"));
        lines.open(local().db(),
                   QStringLiteral("select a.*, GoodsCode, BarCode, ProduceArea, GoodsName as GoodsNAme,"
                                  " Model, BaseUnit from QTSaleOrderDetail a left join JBGoods b"
                                  " on a.GoodsNo = b.GoodsNo where 1 = 2"));
        header.append();
        const std::pair<const char *, QVariant> values[] = {{"OrderNo", b.orderNo},
                                                            {"OrderDate", m_clock.now()},
                                                            {"ShopNo", "S07"},
                                                            {"CashierNo", "K1"},
                                                            {"OnOverOrderNo", "BC01"},
                                                            {"Discount", 100},
                                                            {"Amount", b.amount},
                                                            {"RealAmount", b.real},
                                                            {"CardCode", b.cardCode},
                                                            {"CashAmount", b.cash},
                                                            {"CardAmount", b.card},
                                                            {"BankCardAmount", b.bank},
                                                            {"Card1Amount", b.voucherPart},
                                                            {"CardNo1", b.voucher},
                                                            {"AdjustAmount", 0},
                                                            {"BackAmount", 0},
                                                            {"TotalFlag", 0},
                                                            {"TillBillId", b.tillBillId}};
        for (const auto &[field, value] : values)
            header.setValue(QString::fromLatin1(field), value);
        header.post();
        int serial = 1;
        // Serial numbers run from 1 in the order of b.lines, so a Bill cannot by itself describe
        // two lines with one number. Every line sells G1, whatever its price.
        for (const Line &l : b.lines) {
            lines.append();
            lines.setValue("OrderNo", b.orderNo);
            lines.setValue("SerialNo", serial++);
            lines.setValue("GoodsNo", "G1");
            lines.setValue("GoodsCode", "0001");
            lines.setValue("Quantity", l.quantity);
            lines.setValue("Price", l.price);
            lines.setValue("Discount", 100);
            lines.setValue("Amount", l.amount);
            lines.setValue("PriceFlag", l.priceFlag);
            lines.post();
        }
    }
    SaveOutcome save(bool onServer, const Bill &b, bool live = true) { return save(store(onServer), b, live); }
    // Builds new data sets on each call and drops them afterwards. A change that the save makes to
    // the header is therefore not seen by the caller; a test that needs it calls fill() and
    // SaveBillOn itself.
    SaveOutcome save(const PosStore &target, const Bill &b, bool live = true)
    {
        DataSet header, lines;
        fill(b, header, lines);
        // The local store goes along even when the target is the server, because the shift row and
        // the pending shift amounts are kept there.
        return SaveBillOn(target, local(), header, lines, live);
    }
    // The column name is put into the text because a bound value cannot stand for an identifier;
    // the card code is bound. A null column reads as 0.
    double cardValue(bool onServer, const char *column, const char *code)
    {
        return store(onServer)
            .scalar(QStringLiteral("select %1 from QTCards where CardsCode = :c").arg(QLatin1String(column)),
                    {{"c", code}})
            .toDouble();
    }
    double shift(const char *column)
    {
        return local()
            .scalar(QStringLiteral("select coalesce(%1, 0) from QTOnOverOrder where OrderNo = 'BC01'")
                        .arg(QLatin1String(column)))
            .toDouble();
    }
    // Headers and lines added together, so one bill with one line counts as 2, and 0 means that
    // neither a header nor a stray line was left.
    int bills(bool onServer)
    {
        return store(onServer).scalar("select count(*) from QTSaleOrder").toInt() +
               store(onServer).scalar("select count(*) from QTSaleOrderDetail").toInt();
    }
};

// A bill paid wholly in cash with one line at price 10: 120 gives quantity 12. A negative amount
// makes a return, so -30 gives quantity -3.
Bill cashBill(double amount)
{
    Bill b;
    b.amount = b.real = b.cash = amount;
    b.lines = {{amount / 10, 10, amount}};
    return b;
}

} // namespace

TEST_F(SaveBill, CardPointsAndBalanceOnBothStores)
{
    // Each pass reads and changes the cards of its own store, so both start from the same card
    // rows and expect the same figures.
    for (bool onServer : {true, false}) {
        SCOPED_TRACE(onServer ? "server" : "local");
        // A common card: 120 at 10 per point gives 12 points; its balance stays.
        Bill common = cashBill(120);
        common.cardCode = "C1";
        SaveOutcome out = save(onServer, common);
        ASSERT_TRUE(out.saved) << out.refusal.toStdString();
        EXPECT_EQ(out.cardKind, 1);
        EXPECT_DOUBLE_EQ(cardValue(onServer, "PointTotal", "C1"), 12);
        EXPECT_DOUBLE_EQ(cardValue(onServer, "TotalSaleAmount", "C1"), 120);
        EXPECT_DOUBLE_EQ(cardValue(onServer, "TotalSaleCount", "C1"), 1);
        EXPECT_DOUBLE_EQ(cardValue(onServer, "Amount", "C1"), 0);

        // A saving card paying 50 of 120: balance 50, read back for the receipt.
        Bill saving = cashBill(120);
        saving.orderNo = "QT072024031000002";
        saving.cardCode = "S1";
        // 50 from the card and 70 in cash make up the 120, and the card goes from 100 to 50.
        saving.card = 50;
        saving.cash = 70;
        out = save(onServer, saving);
        ASSERT_TRUE(out.saved) << out.refusal.toStdString();
        EXPECT_EQ(out.cardKind, 2) << "the kind comes from the card";
        EXPECT_DOUBLE_EQ(out.cardBalance, 50);
        EXPECT_DOUBLE_EQ(cardValue(onServer, "Amount", "S1"), 50);

        // Points base without promotion lines (SPNotDiscount "1"), a return,
        // and empty totals counting as 0.
        PosContext.SPLinesEarnPoints = false;
        Bill promo = cashBill(120);
        promo.orderNo = "QT072024031000003";
        promo.cardCode = "N1";
        // Only the line of 100 counts: the line of 20 has priceFlag 1. The base is 100 and not the
        // 120 paid, which gives 10 points.
        promo.lines = {{10, 10, 100}, {1, 20, 20, 1}};
        out = save(onServer, promo);
        ASSERT_TRUE(out.saved) << out.refusal.toStdString();
        EXPECT_DOUBLE_EQ(out.points, 10);
        Bill back = cashBill(-30);
        back.orderNo = "QT072024031000004";
        back.cardCode = "N1";
        out = save(onServer, back);
        ASSERT_TRUE(out.saved) << out.refusal.toStdString();
        EXPECT_DOUBLE_EQ(out.points, -3);
        // 10 points from the promotion bill less 3 for the return, starting from null. The return
        // still raises the sale count, which therefore ends at 2.
        EXPECT_DOUBLE_EQ(cardValue(onServer, "PointTotal", "N1"), 7);
        EXPECT_DOUBLE_EQ(cardValue(onServer, "TotalSaleCount", "N1"), 2);
        // Back on before the second pass, so that the local store is tested under the same
        // settings as the server.
        PosContext.SPLinesEarnPoints = true;
    }
    // Off-net the shift took the four payments of the local bills.
    EXPECT_DOUBLE_EQ(shift("CardAmount"), 50 + 50) << "one local and one linked-net saving-card bill";
}

// The cases run one after another on the same stores, and each expects the starting state again.
// Anything that one refusal left behind would also show up in the cases after it.
TEST_F(SaveBill, RefusalsAndFailuresLeaveNothing)
{
    for (bool onServer : {true, false}) {
        SCOPED_TRACE(onServer ? "server" : "local");
        struct Case {
            const char *name;
            Bill bill;
            QString refusal; // empty: any error text
        };
        // 120 from a card holding 100.
        Bill overdrawn = cashBill(120);
        overdrawn.cardCode = "S1";
        overdrawn.card = 120;
        overdrawn.cash = 0;
        Bill usedVoucher = cashBill(30);
        usedVoucher.voucher = "V002";
        usedVoucher.voucherPart = 10;
        // The card itself is valid, so the unchanged sale count of C1 shows that a refused voucher
        // also keeps the card from being counted.
        usedVoucher.cardCode = "C1";
        Bill noCard = cashBill(30);
        noCard.cardCode = "X9";
        // Card and voucher are both good here and only the lines fail, so whatever was already
        // done to C1 and V001 in the same save has to be undone.
        Bill badLine = cashBill(30);
        badLine.cardCode = "C1";
        badLine.voucher = "V001";
        badLine.lines.push_back({1, 1, 1});
        badLine.lines.push_back({1, 1, 1});
        const Case cases[] = {
            {"balance", overdrawn, CardBalanceRefusal},
            {"used voucher", usedVoucher, VoucherRefusal},
            {"unknown card", noCard, QStringLiteral("The member card number input is wrong!")},
            {"bad line", badLine, {}},
        };
        for (const Case &c : cases) {
            // save() cannot produce this bill because fill() numbers the lines itself, so the data
            // sets are filled first and then changed by hand.
            if (std::string(c.name) == "bad line") {
                // Two lines with one serial number: the second insert fails.
                DataSet header, lines;
                fill(c.bill, header, lines);
                lines.last();
                lines.edit();
                lines.setValue("SerialNo", 2);
                lines.post();
                const SaveOutcome out = SaveBillOn(store(onServer), local(), header, lines, true);
                EXPECT_FALSE(out.saved) << c.name;
                // The text comes from the failed insert and is not fixed, so only its presence is
                // checked.
                EXPECT_FALSE(out.refusal.isEmpty()) << c.name;
            } else {
                const SaveOutcome out = save(onServer, c.bill);
                EXPECT_FALSE(out.saved) << c.name;
                EXPECT_EQ(out.refusal, c.refusal) << c.name;
            }
            EXPECT_EQ(bills(onServer), 0) << c.name;
            EXPECT_DOUBLE_EQ(cardValue(onServer, "Amount", "S1"), 100) << c.name;
            EXPECT_DOUBLE_EQ(cardValue(onServer, "TotalSaleCount", "C1"), 0) << c.name;
            EXPECT_EQ(
                store(onServer).scalar("select IsBack from QTVoucher where VoucherCode = 'V001'").toInt(), 0)
                << c.name;
            // The shift is held locally, outside the server's transaction, so a refused server
            // bill must leave neither amounts on the shift nor a pending row that could be applied
            // later.
            EXPECT_DOUBLE_EQ(shift("SaleAmount"), 0) << c.name;
            EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0) << c.name;
        }
    }
}

TEST_F(SaveBill, VoucherIsTakenOnceAndCountedForTheTills)
{
    Bill first = cashBill(30);
    first.voucher = "V001";
    first.voucherPart = 10;
    first.cash = 20;
    // The highest number over all vouchers, not just the old one of V001: taking the voucher has
    // to put it after every change numbered so far.
    const qint64 before = server().scalar("select max(DownLogNo) from QTVoucher").toLongLong();
    ASSERT_TRUE(save(true, first).saved);
    EXPECT_EQ(server().scalar("select IsBack from QTVoucher where VoucherCode = 'V001'").toInt(), 1);
    EXPECT_GT(server().scalar("select DownLogNo from QTVoucher where VoucherCode = 'V001'").toLongLong(),
              before);
    Bill second = first;
    second.orderNo = "QT082024031000001";
    // The copy carries the TillBillId of the first bill. Without a new one the save would be
    // answered as a retry that is already stored, and the voucher check would not be tested.
    second.tillBillId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(save(true, second).refusal, VoucherRefusal) << "the same voucher at another till";
}

TEST_F(SaveBill, ShiftAmountsOffNetAndLinkedNet)
{
    // 60 in cash, 30 by bank card and 10 by voucher make up the 100.
    Bill mixed = cashBill(100);
    mixed.cash = 60;
    mixed.bank = 30;
    mixed.voucherPart = 10;
    mixed.voucher = "V001";
    ASSERT_TRUE(save(false, mixed).saved);
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 60);
    EXPECT_DOUBLE_EQ(shift("BankCardAmount"), 30);
    EXPECT_DOUBLE_EQ(shift("Card1Amount"), 10);
    EXPECT_DOUBLE_EQ(shift("SaleAmount"), 100);
    // Only cash reaches the box: 100 at the start plus 60. The bank card and voucher parts count
    // towards SaleAmount but not here.
    EXPECT_DOUBLE_EQ(shift("OverAmount"), 160);

    // Linked-net: applied after the server's commit, the pending row gone.
    ASSERT_TRUE(save(true, cashBill(40)).saved);
    // 60 from the local bill plus 40 from the server bill.
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 100);
    EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);
    // Up-sending (not live) leaves the shift alone.
    Bill sent = cashBill(25);
    sent.orderNo = "QT072024031000009";
    // With live off the bill is stored on the server, but its 25 must not be added, since a bill
    // being sent up was counted on the shift when it was paid.
    ASSERT_TRUE(save(true, sent, false).saved);
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 100);
}

TEST_F(SaveBill, ARetryIsStoredOnceAndPendingRowsSettle)
{
    Bill b = cashBill(40);
    ASSERT_TRUE(save(true, b).saved);
    // A retry after an unclear end (same TillBillId): success, nothing written.
    const SaveOutcome again = save(true, b);
    EXPECT_TRUE(again.saved);
    EXPECT_TRUE(again.alreadyStored);
    EXPECT_EQ(server().scalar("select count(*) from QTSaleOrder").toInt(), 1);
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 40) << "counted once";

    // Rows left by a crash: applied when the server holds the bill, else dropped.
    local().command("insert into QTPendingShiftAmount (TillBillId, OrderNo, OnOverOrderNo, CashAmount)"
                    " values (:held, 'A', 'BC01', 5), (:lost, 'B', 'BC01', 7)",
                    {{"held", b.tillBillId}, {"lost", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    // Returns the number of rows applied, not of rows removed: the held row is added and the lost
    // one dropped, and both are gone afterwards. The shift takes the row's own amount, so 40
    // becomes 45.
    EXPECT_EQ(SettlePendingShiftAmounts(server(), local()), 1);
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 45);
    EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);
}

TEST_F(SaveBill, ATakenNumberOnTheServerGivesTheNextFreeOne)
{
    Bill other = cashBill(10);
    ASSERT_TRUE(save(true, other).saved);
    Bill mine = cashBill(20);
    // Its TillBillId differs from that of the other bill, so this is a clash of numbers and not a
    // retry.
    mine.orderNo = other.orderNo; // the same number from another till
    DataSet header, lines;
    fill(mine, header, lines);
    const SaveOutcome out = SaveBillOn(server(), local(), header, lines, true);
    ASSERT_TRUE(out.saved) << out.refusal.toStdString();
    EXPECT_EQ(out.orderNo, "QT072024031000002");
    // The new number is also written back into the caller's header, which is why this test keeps
    // the data sets instead of using save().
    EXPECT_EQ(header.valueAt(0, "OrderNo").toString(), out.orderNo);
    // The line has to move to the new number together with its header, or it would be filed under
    // the other till's bill.
    EXPECT_EQ(server()
                  .scalar("select count(*) from QTSaleOrderDetail where OrderNo = :n", {{"n", out.orderNo}})
                  .toInt(),
              1);
    // Two bills, each with one header and one line.
    EXPECT_EQ(bills(true), 4);
}

TEST_F(SaveBill, AClosedServerConnectionIsNeverTakenForASave)
{
    // The statements on a closed connection fail without any text; such a
    // failure once counted as a save of a bill that was nowhere.
    server().db().close();
    const SaveOutcome out = save(true, cashBill(30));
    EXPECT_FALSE(out.saved);
    EXPECT_FALSE(out.refusal.isEmpty());
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 0);
    // Opened again before counting; a count over a closed connection would read as 0 and prove
    // nothing.
    ASSERT_TRUE(server().db().open());
    EXPECT_EQ(bills(true), 0);
    SettlePendingShiftAmounts(server(), local());
    EXPECT_DOUBLE_EQ(shift("CashAmount"), 0) << "a pending row of the failed save is dropped";
}

// A linked-net save whose connection breaks just as the server commits
// keeps its pending shift amounts (the bill is on the server). The cashier
// switches off-net and pays again: the local save counts the bill on the
// shift and drops that pending row in its transaction, so neither the next
// online start nor the up-sending counts it a second time.
TEST_F(SaveBill, AConnectionCutAtTheCommitThenAnOffNetSaveCountsTheShiftOnce)
{
    const QString serverName = PgTestServer::instance().serverName();
    // The server name has the form host,port, and the part after the comma is the port the cutter
    // passes traffic on to.
    CommitCutter cutter(serverName.section(',', 1).toInt());
    {
        // The handle lives in a block of its own. The connection stays registered under its name,
        // but no handle may be left when removeDatabase is called at the end.
        QSqlDatabase cut = QSqlDatabase::addDatabase("QPSQL", "conServer_cut");
        cut.setHostName("127.0.0.1");
        // Connects to the cutter instead of the server, so this one connection can be broken while
        // server() keeps its own direct one for the checks.
        cut.setPort(cutter.port());
        cut.setDatabaseName(dbName());
        cut.setUserName(PgTestServer::instance().appUser());
        cut.setPassword(PgTestServer::instance().appPassword());
        // Without encryption the commit travels as plain text, which something between the two
        // ends needs in order to recognise it.
        cut.setConnectOptions("sslmode=disable;gssencmode=disable;connect_timeout=10");
        ASSERT_TRUE(cut.open()) << cut.lastError().text().toStdString();
    }
    {
        ServerStore linkedNet("conServer_cut");
        Bill b = cashBill(30);
        // Armed only now, after connecting, so that the cut falls on the save.
        cutter.arm();
        const SaveOutcome online = save(linkedNet, b);
        EXPECT_TRUE(cutter.cut());
        EXPECT_FALSE(online.saved) << "the till never heard the commit";
        EXPECT_EQ(server().scalar("select count(*) from QTSaleOrder where TillBillId = :id", {{"id", b.tillBillId}})
                      .toInt(),
                  1)
            << "the server committed the bill";
        // The till cannot tell whether the commit took place, so the pending row has to stay and
        // the shift has to wait.
        EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 1);
        EXPECT_DOUBLE_EQ(shift("CashAmount"), 0);

        // Off-net, the same bill paid again.
        ASSERT_TRUE(save(false, b).saved);
        EXPECT_DOUBLE_EQ(shift("CashAmount"), 30);
        EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);

        // The next online start, then the up-sending of the local copy.
        SettlePendingShiftAmounts(server(), local());
        DataSet header, lines;
        // The bill is read from the rows the local save stored, not filled anew, so it carries the
        // TillBillId the server already knows.
        header.open(local().db(), "select * from QTSaleOrder where TillBillId = :id", {{"id", b.tillBillId}});
        lines.open(local().db(), "select * from QTSaleOrderDetail where OrderNo = :no", {{"no", b.orderNo}});
        const SaveOutcome sent = SaveBillOn(server(), local(), header, lines, false);
        EXPECT_TRUE(sent.alreadyStored);
        EXPECT_DOUBLE_EQ(shift("CashAmount"), 30) << "the bill counts once";
        EXPECT_DOUBLE_EQ(shift("SaleAmount"), 30);
        EXPECT_EQ(bills(true), 2) << "one bill of one line on the server";
    }
    // Comes after the block above, when the store and data sets that used the connection are gone.
    QSqlDatabase::removeDatabase("conServer_cut");
}

TEST_F(SaveBill, MoreThanOneHeaderRowIsRefused)
{
    DataSet header, lines;
    fill(cashBill(10), header, lines);
    // A second header row beside the complete one. The refusal must come before anything is
    // written, so not even the first row is stored.
    header.append();
    header.setValue("OrderNo", "QT2");
    header.post();
    MessageRecorder messages;
    const SaveOutcome out = SaveBillOn(local(), local(), header, lines, true);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.refusal, OneHeaderRefusal);
    EXPECT_EQ(bills(false), 0);
}

TEST_F(SaveBill, TwoTillsPayingFromOneSavingCard)
{
    // Two connections each pay 70 from the card of 100 at once: one is
    // saved, one refused, the balance is 30.
    std::vector<std::unique_ptr<DataSet>> sets;
    for (int n = 1; n <= 2; ++n) {
        Bill b = cashBill(70);
        b.orderNo = QStringLiteral("QT0%1202403100000%1").arg(n);
        b.cardCode = "S1";
        b.card = 70;
        b.cash = 0;
        sets.push_back(std::make_unique<DataSet>());
        sets.push_back(std::make_unique<DataSet>());
        // Filled on the main thread, since fill() reads through the local connection and a Qt
        // database connection may only be used by the thread that created it. Sets 2n and 2n + 1
        // are header and lines of thread n.
        fill(b, *sets[sets.size() - 2], *sets.back());
    }
    std::atomic<int> saved{0};
    QStringList refusals;
    // Guards refusals, as a QStringList must not be changed by two threads at once; the counter is
    // atomic and needs no lock.
    std::mutex lock;
    const QString database = dbName();
    std::vector<std::thread> threads;
    for (int n = 0; n < 2; ++n)
        threads.emplace_back([&, n] {
            // Connection names are global in Qt, so each thread needs a name of its own.
            const QString connection = QStringLiteral("till_%1").arg(n);
            {
                QSqlDatabase db = PgTestServer::instance().connect(connection, database);
                ServerStore store(connection);
                // The thread's own store serves as target and as local store, since the fixture's
                // local connection belongs to the main thread. With live off the shift is left
                // alone.
                const SaveOutcome out = SaveBillOn(store, store, *sets[2 * n], *sets[2 * n + 1], false);
                if (out.saved)
                    ++saved;
                std::lock_guard<std::mutex> guard(lock);
                if (!out.saved)
                    refusals << out.refusal;
                db.close();
            }
            // Only after the block has ended, so that the handle and the store are gone before the
            // connection is removed.
            QSqlDatabase::removeDatabase(connection);
        });
    // Both threads must have ended before the results are read without the lock and before the
    // variables they refer to go away.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(saved.load(), 1);
    // Exactly one refusal, and for the balance: after the first 70 the card holds 30. If both had
    // checked against the 100, both would have been saved.
    EXPECT_EQ(refusals, QStringList{CardBalanceRefusal});
    EXPECT_DOUBLE_EQ(cardValue(true, "Amount", "S1"), 30);
}
