// Up-sending of off-net bills through the saving routine: sent bills leave
// the local store, a refused one stays with its message, a bill the server
// already holds (same TillBillId) is only deleted locally, one whose number
// the server holds for another bill stays.
#include "../sale/SaleFixture.h"
#include "MessageRecorder.h"

#include "platform/db/DataSet.h"
#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/SaveBill.h"
#include "pos/sale/TillLists.h"
#include "pos/sync/SyncWindows.h"
#include "pos/sync/Upload.h"
#include "WaitWatch.h"

#include <QSqlQuery>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUuid>

using namespace till;

namespace {

// Runs up-sending between two real stores: a test sells bills into the local one through
// sellOffNet, often changes a server row afterwards so that the two sides disagree, and then runs
// an Uploader from local to server. It judges the result by the returned UploadCounts, by the
// order numbers and line counts left in each store, and by the messages recorded meanwhile. The
// order matters: a sale has to be saved while the local data still allows it, and the upload meets
// the server's changed data later. Tests that call Uploader directly expect no message, while
// those going through UploadWithStores expect one summary.
class UploadBills : public BothStores {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need both stores ready.
        BothStores::SetUp();
        addGoods("G1", "0001", "Green tea", "6900000000011", 10);
        // The saving card S1 starts with the same 100 in both stores. A test can then lower the
        // server's amount alone, so that a sale the till accepted no longer fits the balance on
        // the server.
        onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Amount, TotalSaleAmount, PointTotal)"
               " values ('2', 'S1', 'Saving card', 'User-define discount', 100, 0, 0)");
        // The open shift (OverFlag 0) exists on the till alone. Up-sending must not count it: the
        // tests expect 0 shifts with this row present, and 1 once a row with OverFlag 1 is added.
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        PosContext.PerJFAmount = 10;
    }
    // A bill sold off-net: saved on the local store as the till does.
    QString sellOffNet(const QString &orderNo, double amount, double cardPart = 0, const QString &tillBillId = {})
    {
        DataSet header, lines;
        // The condition 1 = 2 matches no row, so both sets open empty but with the table's
        // columns, ready for append.
        header.open(local().db(), "select * from QTSaleOrder where 1 = 2");
        lines.open(local().db(), "select * from QTSaleOrderDetail where 1 = 2");
        // A fresh id makes each sale a distinct bill. Passing an earlier id instead reproduces the
        // same bill, which is how a failed local delete is staged.
        const QString id = tillBillId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : tillBillId;
        header.append();
        // Cash and card parts add up to the amount. With amount 90 and cardPart 90 the bill has
        // CardCode S1, CardAmount 90 and CashAmount 0; with amount 20 and no card part it has an
        // empty CardCode and CashAmount 20.
        const std::pair<const char *, QVariant> values[] = {
            {"OrderNo", orderNo},       {"OrderDate", m_clock.now()}, {"ShopNo", "S07"},
            {"CashierNo", "K1"},        {"OnOverOrderNo", "BC01"},    {"Discount", 100},
            {"Amount", amount},         {"RealAmount", amount},       {"CardCode", cardPart > 0 ? "S1" : ""},
            {"CashAmount", amount - cardPart}, {"CardAmount", cardPart}, {"BankCardAmount", 0},
            {"Card1Amount", 0},         {"AdjustAmount", 0},          {"BackAmount", 0},
            {"TotalFlag", 0},           {"TillBillId", id}};
        for (const auto &[field, value] : values)
            header.setValue(QString::fromLatin1(field), value);
        header.post();
        lines.append();
        lines.setValue("OrderNo", orderNo);
        lines.setValue("SerialNo", 1);
        lines.setValue("GoodsNo", "G1");
        // One line at price 10 carries the whole bill, so an amount of 20 gives quantity 2 and the
        // line total matches the header. As each bill has exactly one line, counting detail rows
        // also counts bills with lines.
        lines.setValue("Quantity", amount / 10);
        lines.setValue("Price", 10);
        lines.setValue("Discount", 100);
        lines.setValue("Amount", amount);
        lines.setValue("PriceFlag", 0);
        lines.post();
        // Both store arguments are the local store, so the sale is saved without involving the
        // server.
        const SaveOutcome out = SaveBillOn(local(), local(), header, lines, true);
        // EXPECT is needed here, since the ASSERT macros return without a value and cannot be used
        // in a function that returns a QString.
        EXPECT_TRUE(out.saved) << out.refusal.toStdString();
        return id;
    }
    // Sorted by number, so comparisons don't depend on the order in which bills were stored or
    // sent.
    QStringList orders(PosStore &store)
    {
        QStringList out;
        QSqlQuery q = store.exec("select OrderNo from QTSaleOrder order by OrderNo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int count(PosStore &store, const char *sql) { return store.scalar(QString::fromLatin1(sql)).toInt(); }
    // Records messages for the whole test. A test with several stages clears it between them, or
    // texts from an earlier stage would fail the later check.
    MessageRecorder m_messages;
};

} // namespace

TEST_F(UploadBills, NothingWaitingSendsNothing)
{
    const UploadCounts counts = Uploader(server(), local()).UploadLocalData();
    EXPECT_EQ(counts.Bills, 0);
    EXPECT_EQ(counts.Shifts, 0);
    EXPECT_TRUE(m_messages.empty());
}

// A bill the server refuses (its saving card spent at another till
// meanwhile) stays on the till, set aside with the server's reason: the
// others go, later runs pass it by without repeating the refusal, and once
// the card is topped up it is sent again.
TEST_F(UploadBills, ARefusedBillIsSetAsideUntilSentAgain)
{
    // The refused bill sits between two good ones, so QT3 arriving on the server proves that a
    // refusal doesn't end the run.
    sellOffNet("QT1", 20);
    sellOffNet("QT2", 90, 90); // the saving card pays 90 ...
    sellOffNet("QT3", 30);
    // ... but on the server it was spent meanwhile.
    server().command("update QTCards set Amount = 10 where CardsCode = 'S1'");
    UploadCounts counts = Uploader(server(), local()).UploadBills();
    // Bills counts what the run tried, refused ones included: 3 tried, 2 sent, 1 set aside.
    EXPECT_EQ(counts.Bills, 3);
    EXPECT_EQ(counts.BillsSent, 2);
    EXPECT_EQ(orders(local()), QStringList{"QT2"});
    EXPECT_EQ(orders(server()), (QStringList{"QT1", "QT3"}));
    // The one remaining line is QT2's; the lines of QT1 and QT3 must leave together with their
    // headers.
    EXPECT_EQ(count(local(), "select count(*) from QTSaleOrderDetail"), 1);
    EXPECT_TRUE(m_messages.empty()) << "told once, in the run's summary: "
                                    << m_messages.texts().join('\n').toStdString();
    // ASSERT guards the index below: reading element 0 of an empty list would crash the test
    // instead of failing it.
    ASSERT_EQ(counts.SetAside.size(), 1);
    EXPECT_EQ(counts.SetAside[0].OrderNo, "QT2");
    EXPECT_EQ(counts.SetAside[0].Reason, CardBalanceRefusal);

    // Set aside: the next run sends the new bill and passes QT2 by.
    m_messages.clear();
    sellOffNet("QT4", 10);
    // Each run uses a new Uploader, so the knowledge that QT2 is set aside has to come from the
    // store and not from the object.
    counts = Uploader(server(), local()).UploadBills();
    // QT2 is no longer counted among the bills to send, yet SetAside still reports it, so the
    // cashier keeps being told about it.
    EXPECT_EQ(counts.Bills, 1);
    EXPECT_EQ(counts.BillsSent, 1);
    EXPECT_EQ(counts.SetAside.size(), 1);
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
    EXPECT_EQ(orders(local()), QStringList{"QT2"}) << "kept, never lost";

    // Sent again before the cause is settled: refused again, still aside.
    counts = Uploader(server(), local()).RetrySetAsideBill("QT2");
    EXPECT_EQ(counts.BillsSent, 0);
    // Still one entry: a repeated refusal must not add a second one for the same bill.
    EXPECT_EQ(counts.SetAside.size(), 1);
    // After a top-up it goes, and nothing is left aside.
    m_messages.clear();
    server().command("update QTCards set Amount = 100 where CardsCode = 'S1'");
    counts = Uploader(server(), local()).RetrySetAsideBill("QT2");
    EXPECT_EQ(counts.BillsSent, 1);
    EXPECT_TRUE(counts.SetAside.isEmpty());
    EXPECT_TRUE(orders(local()).isEmpty());
    // The set-aside record has to go along with the bill, or a later run would report a bill that
    // is no longer on the till.
    EXPECT_EQ(count(local(), "select count(*) from QTSetAsideBill"), 0);
    // 100 after the top-up less the 90 paid by QT2 leaves 10, so the card was charged once and the
    // refused attempts took nothing.
    EXPECT_DOUBLE_EQ(server().scalar("select Amount from QTCards where CardsCode = 'S1'").toDouble(), 10);
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}

// The bill list shows a set-aside bill (linked-net among the server's
// bills, read from the till) with the server's reason; "Send again" needs
// cashier right 6 and sends it once the cause is settled.
TEST_F(UploadBills, TheBillListShowsASetAsideBillAndSendsItAgain)
{
    sellOffNet("QT1", 20);
    sellOffNet("QT2", 90, 90);
    server().command("update QTCards set Amount = 10 where CardsCode = 'S1'");
    // Another till's bill holds QT3 on the server: ours is set aside too,
    // and the list shows both, each with its own lines.
    server().command("insert into QTSaleOrder (OrderNo, OrderDate, ShopNo, CashierNo, Amount, TillBillId)"
                     " values ('QT3', :at, 'S07', 'K9', 5, '00000000-0000-0000-0000-000000000009')",
                     {{"at", m_clock.now()}});
    sellOffNet("QT3", 30);
    // Of three bills only QT1 goes: QT2 asks 90 from a balance of 10, and the number QT3 is taken.
    ASSERT_EQ(Uploader(server(), local()).UploadBills().BillsSent, 1);

    // The shared stores are opened on the fixture's own local file and server database, so the
    // list window sees the rows this upload left behind.
    Stores::instance().local().open(m_copy.file());
    PgTestServer::instance().connect(QString::fromLatin1(ServerStore::ConnectionName), dbName());
    const QStringList windows = RegisterSyncWindows();
    PosContext.Online = true;
    PosContext.ShopNo = "S07";
    PosContext.CashierNo = "K1";
    onBoth("insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')");
    onBoth("insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', 'S07')");
    onBoth("insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', 'Ann', 'S07')");
    // The cashier gets right 4 but not yet right 6, so the first click on "Send again" is turned
    // down.
    onBoth("insert into QTCashierRight (CashierNo, RightID) values ('K1', 4)");
    m_messages.clear();
    {
        // The inner block destroys the window before the shared stores are closed and their
        // connection is removed below.
        TfrmQrySaleDetail list;
        list.show();
        QStringList rows;
        int aside = -1;
        for (int r = 0; r < list.grdList->rowCount(); ++r) {
            // Column 0 holds the order number and column 9 the set-aside text, which is empty for
            // a bill on the server; hence the trailing blank in "QT1 ".
            rows << list.grdList->item(r, 0)->text() + " " + list.grdList->item(r, 9)->text();
            if (list.grdList->item(r, 0)->text() == "QT2")
                aside = r;
        }
        // Server bills come first and set-aside ones after them, so QT3 appears twice: row 1 is
        // the other till's, row 3 ours. The clicks below rely on these positions.
        EXPECT_EQ(rows, (QStringList{"QT1 ", "QT3 ", "QT2 Set aside, not sent: " + CardBalanceRefusal,
                                     "QT3 Set aside, not sent: " + NumberTakenRefusal.arg("QT3")}));
        ASSERT_GE(aside, 0);
        QTableWidget *grid = list.grdList;
        // The click goes to the viewport because item views take mouse events there, and
        // visualRect gives its coordinates relative to it.
        const auto clickRow = [&](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
        };
        clickRow(1);
        EXPECT_EQ(list.grdLines->rowCount(), 0) << "the other till's QT3 has no lines";
        clickRow(3);
        EXPECT_EQ(list.grdLines->rowCount(), 1) << "ours, from the till";
        const auto clickBill = [&] { clickRow(aside); };
        clickBill();
        EXPECT_EQ(list.grdLines->rowCount(), 1) << "its lines come from the till";

        QTest::mouseClick(list.btnSendAgain, Qt::LeftButton);
        EXPECT_EQ(m_messages.texts(), QStringList{"You are not authorized to use this operation!"});
        // The window stays open while the right is added, so the second click passes only if
        // rights are read at the click and not when the window opened.
        onBoth("insert into QTCashierRight (CashierNo, RightID) values ('K1', 6)");
        server().command("update QTCards set Amount = 100 where CardsCode = 'S1'");
        m_messages.clear();
        clickBill();
        QTest::mouseClick(list.btnSendAgain, Qt::LeftButton);
        // The totals cover the one bill sent again, so they read 1 of 1, while the set-aside part
        // still lists QT3, which this click didn't touch.
        EXPECT_EQ(m_messages.texts(),
                  QStringList{"Up-sending has finished: 1 of 1 pos bill(s) and 0 of 0 shift msg(s) sent to the "
                              "server.\nSet aside, kept on this till (the server refused them; once the cause is "
                              "settled, a cashier with right 6 sends them again from the bill list):\npos bill[QT3]: "
                              + NumberTakenRefusal.arg("QT3")});
        rows.clear();
        for (int r = 0; r < list.grdList->rowCount(); ++r)
            rows << list.grdList->item(r, 0)->text() + " " + list.grdList->item(r, 9)->text();
        // The list must reload by itself after sending: QT2 moves up among the server's bills and
        // loses its set-aside text.
        EXPECT_EQ(rows, (QStringList{"QT1 ", "QT2 ", "QT3 ",
                                     "QT3 Set aside, not sent: " + NumberTakenRefusal.arg("QT3")}))
            << "QT2 on the server now";
    }
    EXPECT_EQ(orders(local()), QStringList{"QT3"});
    // The registry and the SendBillAgain pointer are global and outlive this test, so both are
    // reset to keep later tests unaffected.
    for (const QString &name : windows)
        TillWindowRegistry::instance().remove(name);
    SendBillAgain = nullptr;
    Stores::instance().local().close();
    Stores::instance().server().close();
    // The connection is removed by name after its store has been closed; Qt warns when a
    // connection still in use is removed.
    QSqlDatabase::removeDatabase(QString::fromLatin1(ServerStore::ConnectionName));
}

// What the cashier reads after an up-sending.
TEST(UploadSummaryText, SaysWhatWasSentWhatFailedAndWhatWaitsAside)
{
    UploadCounts none;
    EXPECT_EQ(UploadSummary(none),
              "There is nothing to up-send: no pos bill and no shift msg waits on this till.");
    UploadCounts some;
    some.Bills = 3;
    some.BillsSent = 1;
    some.Shifts = 2;
    some.ShiftsSent = 1;
    // The failures fit the counts: 3 - 1 = 2 bills and 2 - 1 = 1 shift. The third value, true,
    // marks BC1 as a shift message. QT2 is also in SetAside, so the text names it there and leaves
    // it out of the "Not sent" lines.
    some.Failed = {{"QT2", CardBalanceRefusal}, {"QT3", "deadlock detected"}, {"BC1", "no such shop", true}};
    some.SetAside = {{"QT0", VoucherRefusal}, {"QT2", CardBalanceRefusal}};
    EXPECT_EQ(UploadSummary(some).split('\n'),
              (QStringList{"Up-sending has finished: 1 of 3 pos bill(s) and 1 of 2 shift msg(s) sent to the server.",
                           "Not sent, pos bill[QT3]: deadlock detected", "Not sent, shift msg[BC1]: no such shop",
                           "Set aside, kept on this till (the server refused them; once the cause is settled, a "
                           "cashier with right 6 sends them again from the bill list):",
                           "pos bill[QT0]: " + VoucherRefusal, "pos bill[QT2]: " + CardBalanceRefusal}));
    // Stopping changes the opening words; the counts that follow stay the same.
    some.Stopped = true;
    EXPECT_TRUE(UploadSummary(some).startsWith("Up-sending has stopped: 1 of 3"));
}

TEST_F(UploadBills, ABillTheServerHoldsIsOnlyDeletedLocally)
{
    const QString id = sellOffNet("QT1", 50, 50);
    // The first run really charges the card, 100 - 50 = 50, which gives the balance the second run
    // must leave alone.
    ASSERT_EQ(Uploader(server(), local()).UploadBills().BillsSent, 1);
    const double balance = server().scalar("select Amount from QTCards where CardsCode = 'S1'").toDouble();
    EXPECT_DOUBLE_EQ(balance, 50);
    // The same bill again (its local delete had failed): nothing more on the server.
    sellOffNet("QT1", 50, 50, id);
    // A bill already on the server counts as sent, though nothing is written there; charging it
    // again would bring the balance to 0.
    ASSERT_EQ(Uploader(server(), local()).UploadBills().BillsSent, 1);
    EXPECT_EQ(count(server(), "select count(*) from QTSaleOrder"), 1);
    EXPECT_DOUBLE_EQ(server().scalar("select Amount from QTCards where CardsCode = 'S1'").toDouble(), balance);
    EXPECT_TRUE(orders(local()).isEmpty());
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}

TEST_F(UploadBills, TheWaitWindowShowsTheCountsWhileItRuns)
{
    {
        SCOPED_TRACE("nothing waiting");
        // The watch must exist before the run starts, as the wait window is gone when the call
        // returns. Each block has its own, so the texts of the two runs don't mix.
        const WaitWatch watch;
        const UploadCounts counts = UploadWithStores(server(), local());
        EXPECT_EQ(counts.Bills, 0);
        EXPECT_EQ(watch.texts(),
                  QStringList{"Up-sending local data to server, Please wait... \n Total: (0)Pos Bill,(0)Shift msg"});
        EXPECT_EQ(WaitWatch::visibleWaitWindow(), nullptr) << "the wait window closes with the run";
        EXPECT_EQ(m_messages.texts(),
                  QStringList{"There is nothing to up-send: no pos bill and no shift msg waits on this till."});
        m_messages.clear();
    }
    {
        SCOPED_TRACE("two bills and a closed shift");
        sellOffNet("QT1", 20);
        sellOffNet("QT2", 30);
        // OverFlag 1 makes BC00 a closed shift. The open BC01 is there too but isn't counted,
        // hence one shift message in the total.
        local().command("insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, OverFlag)"
                        " values ('BC00', 'S07', 'K1', '2024-03-09 08:00:00', 50, 1)");
        const WaitWatch watch;
        const UploadCounts counts = UploadWithStores(server(), local());
        EXPECT_EQ(counts.BillsSent, 2);
        EXPECT_EQ(counts.ShiftsSent, 1);
        EXPECT_EQ(watch.texts(),
                  QStringList{"Up-sending local data to server, Please wait... \n Total: (2)Pos Bill,(1)Shift msg"});
        EXPECT_EQ(WaitWatch::visibleWaitWindow(), nullptr);
        EXPECT_EQ(m_messages.texts(), QStringList{"Up-sending has finished: 2 of 2 pos bill(s) and 1 of 1 shift "
                                                  "msg(s) sent to the server."});
    }
}

// A bill the server refuses is told once: one message at the end of the run
// names the bill and the server's reason (no box of its own before it).
TEST_F(UploadBills, ARefusedBillIsToldInOneMessage)
{
    sellOffNet("QT1", 20);
    sellOffNet("QT2", 90, 90);
    server().command("update QTCards set Amount = 10 where CardsCode = 'S1'");
    const UploadCounts counts = UploadWithStores(server(), local());
    EXPECT_EQ(counts.BillsSent, 1);
    // Exactly one message is required before last() is read, so a separate box for the refusal
    // would fail here.
    ASSERT_EQ(m_messages.messages().size(), 1) << m_messages.texts().join("\n---\n").toStdString();
    const QString text = m_messages.last().text;
    EXPECT_TRUE(text.startsWith("Up-sending has finished: 1 of 2 pos bill(s)")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pos bill[QT2]: ") + CardBalanceRefusal)) << text.toStdString();
}

// Another till's bill holds the number on the server: this bill was printed
// with that number, so it is not renumbered but kept and reported; the
// next bill goes.
TEST_F(UploadBills, ANumberTheServerHoldsForAnotherBillIsKeptAndReported)
{
    // The number matches ours but the TillBillId differs, which separates this case from a bill
    // that was already sent.
    server().command("insert into QTSaleOrder (OrderNo, OrderDate, ShopNo, CashierNo, Amount, TillBillId)"
                     " values ('QT1', localtimestamp(0), 'S09', 'K9', 5, '00000000-0000-0000-0000-000000000009')");
    sellOffNet("QT1", 20);
    sellOffNet("QT2", 30);
    const UploadCounts counts = Uploader(server(), local()).UploadBills();
    EXPECT_EQ(counts.BillsSent, 1);
    EXPECT_EQ(orders(local()), QStringList{"QT1"});
    EXPECT_EQ(count(local(), "select count(*) from QTSaleOrderDetail"), 1);
    EXPECT_EQ(orders(server()), (QStringList{"QT1", "QT2"}));
    // The amount is still the other till's 5 and not our 20, so the refused bill has overwritten
    // nothing.
    EXPECT_EQ(server().scalar("select Amount from QTSaleOrder where OrderNo = 'QT1'").toDouble(), 5);
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
    ASSERT_EQ(counts.SetAside.size(), 1);
    EXPECT_EQ(counts.SetAside[0].Reason, NumberTakenRefusal.arg("QT1"));
}
