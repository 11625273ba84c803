// The sale screen offscreen: rights, goods entry and totals, line actions,
// payment through the payment dialog, and a lost server during a scan.
#include "FakePrintQueues.h"
#include "SaleScreenFixture.h"

#include "common/IniFile.h"
#include "common/Password.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportDesigner.h"
#include "platform/sheet/WorkbookReader.h"
#include "pos/core/OnlineStart.h"
#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/devices/DevicePorts.h"
#include "pos/devices/ReceiptTemplate.h"
#include "pos/sale/BankCardPay.h"
#include "pos/sale/CardPay.h"
#include "pos/sale/PayDialog.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SelectCards.h"
#include "pos/sale/TillLists.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <deque>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace till;

TEST_F(SaleScreen, ActionsFollowTheCashierRights)
{
    grant({});
    {
        auto refused = open();
        EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
    }
    // Right 3 alone opens the screen. None of the five actions below is covered by it.
    grant({3});
    auto s = open();
    // A line is on the bill so that the refusals below come from the missing right and not from an
    // empty bill.
    scan(*s, "0001");
    messages.clear();
    struct Case {
        const char *action;
        QString refusal;
    };
    const Case cases[] = {
        {"btZDZK", "Sorry,You are not authorized to discount!"},
        {"btPrice", "Sorry,You are not authorized to modify selling price!"},
        {"btdiscount", "Sorry,You are not authorized to discount!"},
        {"btGift", "Sorry,You are not authorized to present!"},
        {"btgetMoney", "Sorry,You are not authorized to open cash drawer !"},
    };
    for (const Case &c : cases) {
        messages.clear();
        EXPECT_FALSE(s->RunAction(c.action)) << c.action;
        EXPECT_EQ(messages.texts(), QStringList{c.refusal}) << c.action;
    }
    EXPECT_TRUE(asked.isEmpty()) << "a refused action asks nothing";
    // Every button carries its caption; the help action has none.
    for (const SaleAction &a : SaleActions()) {
        // A button's object name is the name of its action, which is how it is found here.
        auto *b = s->findChild<QPushButton *>(a.name);
        if (a.name == "bthelp") {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr) << a.name.toStdString();
        EXPECT_EQ(b->text(), a.caption);
    }
}

TEST_F(SaleScreen, GoodsEntryLineActionsAndTotals)
{
    // Follows one bill through entry, discounts, presents and deletion. The line actions work on
    // the current record of dtsDetail, so the cursor position matters at each step.
    auto s = open();
    EXPECT_EQ(s->lblBillNo->text().left(4), "QT07");
    scan(*s, "   ");
    EXPECT_TRUE(s->dtsDetail.isEmpty()) << "a blank goods box does nothing";
    scan(*s, "6900000000011");
    scan(*s, "6900000000011");
    // Two scans of the same bar code give one line with quantity 2, not two lines: 2 x 5 = 10.00.
    ASSERT_EQ(s->dtsDetail.recordCount(), 1);
    EXPECT_EQ(s->lblTotalQty->text(), "2");
    EXPECT_EQ(s->lblTotalAmount->text(), "10.00");

    // F3 with 90: every line, and the next goods too.
    answers = {"90"};
    ASSERT_TRUE(s->RunAction("btZDZK"));
    EXPECT_EQ(s->suiEdtDiscount->text(), "90");
    scan(*s, "0002");
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Discount").toDouble(), 90);
    EXPECT_EQ(s->suiEdtDiscount->text(), "90") << "the discount box keeps the bill's discount";
    // The last scan left the cursor on Crackers. Going back to the first line makes the discount,
    // present and price actions below act on Green tea.
    s->dtsDetail.first();
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Discount").toDouble(), 90);
    // 2 x 5 at 90 percent is 9.
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Amount").toDouble(), 9);

    // F8 keeps to 1..100; F9 twice appends the mark twice; F7 on a present refuses.
    answers = {"150"};
    messages.clear();
    s->RunAction("btdiscount");
    EXPECT_EQ(messages.texts(), QStringList{"Discount rate must between 1-100!"});
    s->RunAction("btGift");
    s->RunAction("btGift");
    EXPECT_EQ(s->dtsDetail.value("GoodsNAme").toString(), "Green tea[Present][Present]");
    // A present costs nothing, whatever discount the line had before.
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Amount").toDouble(), 0);
    messages.clear();
    s->RunAction("btPrice");
    EXPECT_EQ(messages.texts(), QStringList{"Get a commodity can not modify the price!"});

    // Ctrl+Del answered No keeps the bill and its number.
    const QString number = s->lblBillNo->text();
    messages.answer(MsgAnswer::No);
    s->RunAction("btdeleteForm");
    EXPECT_EQ(s->dtsDetail.recordCount(), 2);
    EXPECT_EQ(s->lblBillNo->text(), number);
    // Two lines are left, so two deletions empty the bill and the third meets an empty grid.
    s->RunAction("btdeleteLine");
    s->RunAction("btdeleteLine");
    s->RunAction("btdeleteLine"); // on an empty grid: nothing
    EXPECT_TRUE(s->dtsDetail.isEmpty());
    messages.clear();
    s->RunAction("btGet");
    EXPECT_EQ(messages.texts(), QStringList{"The empty list can't accept the payment! "});
}

TEST_F(SaleScreen, PaymentSavesTheBillOnTheStoreOfTheWorkMode)
{
    // The same sale is made once in each mode. The saved bill is looked up in the store of that
    // mode, while the shift total is read from the local store after both.
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "linked-net" : "off-net");
        PosContext.Online = online;
        auto s = open();
        scan(*s, "0001");
        answers = {"7.5"};
        s->RunAction("btQty"); // 7.5 x 5 = 37.50
        // The number is read before the payment, because paying starts a new bill with another
        // number.
        const QString number = s->lblBillNo->text();
        payment = QStringLiteral("50");
        s->RunAction("btGet");
        EXPECT_TRUE(s->dtsDetail.isEmpty());
        EXPECT_NE(s->lblBillNo->text(), number) << "a new bill";
        EXPECT_EQ(s->lblUpAmount->text(), "37.50");
        // 50 paid for 37.50 gives 12.50 in change.
        EXPECT_EQ(s->lblUpChange->text(), "12.50");
        EXPECT_EQ(s->lblUpReceive->text(), "50.00") << "the typed payment shown as money";
        QSqlQuery q =
            store(online).exec("select CashAmount, BackAmount, AdjustAmount, TillBillId from QTSaleOrder"
                               " where OrderNo = :n",
                               {{"n", number}});
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 37.5);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0);
        // The bill is saved with an identity of its own beside its number.
        EXPECT_FALSE(q.value(3).toString().isEmpty());
    }
    // The shift was opened in the local store alone, yet it receives the linked-net sale as well:
    // 37.50 + 37.50 = 75. The change is not counted as cash taken.
    EXPECT_DOUBLE_EQ(local().scalar("select CashAmount from QTOnOverOrder where OrderNo = 'BC01'").toDouble(),
                     75)
        << "both sales reached the shift";

    // A short payment is refused and nothing is saved.
    PosContext.Online = false;
    auto s = open();
    scan(*s, "0001");
    // 3 is less than the 5.00 due, so the dialog's confirmation fails, the fixture returns no
    // payment and the line stays on the bill.
    payment = QStringLiteral("3");
    messages.clear();
    s->RunAction("btGet");
    EXPECT_EQ(messages.texts(),
              QStringList{"The amount of client payment input can not be less than the account receivable!"});
    EXPECT_EQ(s->dtsDetail.recordCount(), 1);
}

TEST_F(SaleScreen, ALostServerDuringAScanSwitchesToOffNet)
{
    PosContext.Online = true;
    auto s = open();
    scan(*s, "0001");
    ASSERT_EQ(s->dtsDetail.recordCount(), 1);
    // The process id is asked over the store's own connection, so it names exactly the server
    // process that this connection depends on.
    const int pid = Stores::instance().server().scalar("select pg_backend_pid()").toInt();
    QSqlDatabase admin = PgTestServer::instance().admin();
    // The process is ended from a separate admin connection. The store is not told, so its next
    // query is the one that finds out.
    sqlExec(admin, "select pg_terminate_backend(:pid)", {{"pid", pid}});
    messages.clear();
    // This scan meets the dead connection. It switches the mode but adds no line, so the cashier
    // has to scan again: 1 line before, 1 after this scan, 2 after the next.
    scan(*s, "0002");
    EXPECT_EQ(messages.texts(),
              QStringList{"Network fault! The system will switch to [off-net sale] automatically!"});
    EXPECT_FALSE(PosContext.Online);
    EXPECT_EQ(s->lblWorkMode->text(), "off-net sale");
    scan(*s, "0002");
    EXPECT_EQ(s->dtsDetail.recordCount(), 2) << "the till sells on from the local store";
}

TEST_F(SaleScreen, HeldBillsComeBackWithTheirNumberGuideAndLines)
{
    // Holds two bills, then recalls the second. The bill must return with its number, its
    // identity, its guide and its lines, and the held copy must go, while the other held bill
    // stays.
    onBoth("insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, StopFlag, QTEmployeeFlag)"
           " values ('E1', '001', 'Li Wei', 0, 1)");
    auto s = open();
    // F11 with nothing picked changes nothing.
    QString picked;
    // The hook captures `picked` by reference, so assigning to it later changes which bill the
    // next recall gets. Left empty, it acts as a list closed without a choice.
    s->PickHeldBill = [&picked] { return picked; };
    ASSERT_TRUE(s->RunAction("btend"));
    EXPECT_TRUE(s->dtsDetail.isEmpty());

    scan(*s, "0001");
    const QString first = s->lblBillNo->text();
    // Holding a bill asks first; the Yes is queued before the action runs.
    messages.answer(MsgAnswer::Yes);
    s->RunAction("btHome");
    EXPECT_TRUE(s->dtsDetail.isEmpty());
    EXPECT_NE(s->lblBillNo->text(), first);

    s->PickGuide = [] { return QStringLiteral("E1"); };
    s->RunAction("btDGY");
    EXPECT_EQ(s->lblGuide->text(), "Li Wei");
    scan(*s, "0002");
    scan(*s, "0001");
    const QString second = s->lblBillNo->text();
    // The identity is kept along with the number, since a recalled bill must not be given a new
    // one.
    const QString secondId = s->dtsMain.value("TillBillId").toString();
    messages.answer(MsgAnswer::Yes);
    s->RunAction("btHome");
    EXPECT_EQ(local().scalar("select count(*) from QTHalSaleOrder").toInt(), 2);

    // Lines entered and deleted move the counter; the recall numbers on from it.
    scan(*s, "0001");
    s->RunAction("btdeleteLine");
    messages.clear();
    scan(*s, "0001");
    // The current bill still has a line, so the recall is refused. Taking in another bill now
    // would mix the two.
    s->RunAction("btend");
    EXPECT_EQ(messages.texts(), QStringList{"It is selling, you can not get the halt bill!"});
    s->RunAction("btdeleteLine");

    picked = second;
    ASSERT_TRUE(s->RunAction("btend"));
    EXPECT_EQ(s->lblBillNo->text(), second);
    EXPECT_EQ(s->dtsMain.value("OrderNo").toString(), second);
    EXPECT_EQ(s->dtsMain.value("TillBillId").toString(), secondId) << "the bill keeps its identity";
    EXPECT_EQ(s->lblGuide->text(), "Li Wei");
    ASSERT_EQ(s->dtsDetail.recordCount(), 2);
    s->dtsDetail.first();
    // Two goods were entered and deleted since the bill was held, which brought the counter to 2.
    // The first recalled line therefore gets 3. It is Crackers, because 0002 was scanned first.
    EXPECT_EQ(s->dtsDetail.value("SerialNo").toInt(), 3);
    EXPECT_EQ(s->dtsDetail.value("GoodsNAme").toString(), "Crackers");
    // Crackers at 3 and Green tea at 5 make 8.00.
    EXPECT_EQ(s->lblTotalAmount->text(), "8.00");
    EXPECT_EQ(local().scalar("select count(*) from QTHalSaleOrder").toInt(), 1) << "the first stays held";
    // Recalling removes the held lines along with the held bill, so no lines stay behind without
    // their bill.
    EXPECT_EQ(local()
                  .scalar("select count(*) from QTHalSaleOrderDetail where OrderNo = :n", {{"n", second}})
                  .toInt(),
              0);

    // A recall whose deletion fails loads nothing and keeps the held bill.
    s->RunAction("btdeleteLine");
    s->RunAction("btdeleteLine");
    // The trigger makes SQLite abort every delete of a held bill. This stands for a store error in
    // the middle of a recall.
    local().command(
        "create trigger keep_held before delete on QTHalSaleOrder begin select raise(abort, 'kept'); end");
    picked = first;
    const QString before = s->lblBillNo->text();
    s->RunAction("btend");
    EXPECT_TRUE(s->dtsDetail.isEmpty());
    EXPECT_EQ(s->lblBillNo->text(), before);
    // The held line is still there too, so the bill can be recalled in full once deletion works
    // again.
    EXPECT_EQ(local()
                  .scalar("select count(*) from QTHalSaleOrderDetail where OrderNo = :n", {{"n", first}})
                  .toInt(),
              1);
}

TEST_F(SaleScreen, AMemberCardDiscountsTheBillAndPricesLaterGoods)
{
    // Two kinds of card are compared: VIP1 takes a discount of 90 on the whole bill, and VIP2 has
    // no discount but sells at the member price.
    onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Password) values"
           " ('1', 'VIP1', 'Common card', 'User-define discount', 90, :pw),"
           " ('2', 'VIP2', 'Common card', 'Consume at member price', null, '')",
           {{"pw", HashPassword("4711")}});
    onBoth("update JBGoods set MemberPrice = 4 where GoodsNo = 'G1'");
    auto s = open();
    scan(*s, "0001");
    // The card dialog as the cashier uses it: a wrong password, then the right one.
    std::deque<QString> passwords = {"1111", "4711"};
    s->SelectCard = [&] {
        TfrmSelectCards cards;
        cards.AskPassword = [&]() -> std::optional<QString> {
            if (passwords.empty())
                return std::nullopt;
            QString p = passwords.front();
            passwords.pop_front();
            return p;
        };
        cards.edtCardCode->setText("VIP1");
        return cards.ReadCard();
    };
    messages.clear();
    ASSERT_TRUE(s->RunAction("btVip"));
    // One message for two tries: 1111 is refused, the dialog asks again and 4711 is accepted
    // without a word.
    EXPECT_EQ(messages.texts(), QStringList{"The  password you input is wrong! "});
    EXPECT_EQ(s->lblCard->text(), "VIP1");
    EXPECT_EQ(s->suiEdtDiscount->text(), "90");
    // The line was scanned before the card was read, so the card's discount also reaches lines
    // already on the bill.
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Discount").toDouble(), 90);
    EXPECT_EQ(s->dtsMain.value("CardCode").toString(), "VIP1");
    EXPECT_EQ(SaleSession.CardKind, 1);

    // A member-price card: goods entered afterwards get the member price.
    s->SelectCard = [&] {
        TfrmSelectCards cards;
        cards.edtCardCode->setText("VIP2");
        return cards.ReadCard();
    };
    s->RunAction("btVip");
    scan(*s, "0001");
    // The member price of 4 replaces the standard 5, and PriceFlag 2 marks the line as priced that
    // way.
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Price").toDouble(), 4);
    EXPECT_EQ(s->dtsDetail.value("PriceFlag").toInt(), 2);
    // The later scan made a line of its own instead of adding to the quantity of the first, so the
    // two prices can stand side by side.
    s->dtsDetail.first();
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Price").toDouble(), 5) << "lines already entered keep their price";
}

TEST_F(SaleScreen, ASavingCardPaysWithinItsBalance)
{
    auto s = savingCardBill();
    // The session tells the cards apart by kind: 2 for this saving card, 1 for the common card in
    // the test above.
    ASSERT_EQ(SaleSession.CardKind, 2);
    // The dialog proposes the balance and the cash for the rest; OK checks again.
    s->PayFromCard = [this](double amount, double balance) -> std::optional<std::pair<double, double>> {
        TfrmCardPay pay;
        pay.fltRealAmount = amount;
        pay.fltBalance = balance;
        pay.FormShow();
        EXPECT_EQ(pay.edtCardPay->text().trimmed(), "30.00");
        EXPECT_EQ(pay.edtCash->text().trimmed(), "20.00");
        // 40 is less than the bill but more than the balance of 30, so it is the balance that
        // makes the confirmation fail.
        pay.edtCardPay->setText("40");
        EXPECT_FALSE(pay.Confirm());
        EXPECT_EQ(messages.texts().last(), "The balance in the card is not enough!");
        pay.edtCardPay->setText("30");
        EXPECT_TRUE(pay.Confirm());
        return std::pair{pay.fltCardAmount, pay.fltCashAmount};
    };
    s->RunAction("btGet");
    EXPECT_TRUE(s->dtsDetail.isEmpty()) << "saved";
    QSqlQuery q =
        local().exec("select CardAmount, CashAmount, RealAmount from QTSaleOrder where CardCode = 'SAVE1'");
    ASSERT_TRUE(q.next());
    // The two parts are stored separately and add up to the real amount: 30 + 20 = 50.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 30);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 20);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50);
    // Saving the bill also takes the card part off the card: 30 - 30 = 0.
    EXPECT_DOUBLE_EQ(local().scalar("select Amount from QTCards where CardsCode = 'SAVE1'").toDouble(), 0);
}

TEST_F(SaleScreen, TheBillListShowsYesterdayAndTodayOfThisShop)
{
    // The clock stands shortly after midnight, so yesterday and today are told apart by date and
    // not by hours. Bill B is ninety minutes old but belongs to yesterday.
    m_clock.set(QDateTime(QDate(2024, 3, 10), QTime(0, 30)));
    onBoth("insert into JBStore (StoreNo, StoreCode, StoreName) values ('S08', '08', 'Other store')");
    onBoth("insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S08', '08', 'Other', 'S08')");
    // A and B fall within the two days. C is one day too old, and D was sold today but by the
    // other shop.
    onBoth(
        "insert into QTSaleOrder (OrderNo, OrderDate, ShopNo, CashierNo, Amount, RealAmount) values"
        " ('A', '2024-03-10 00:10:00', 'S07', 'K1', 10, 10), ('B', '2024-03-09 23:00:00', 'S07', 'K1', 5, 5),"
        " ('C', '2024-03-08 12:00:00', 'S07', 'K1', 7, 7), ('D', '2024-03-10 00:20:00', 'S08', 'K1', 9, 9)");
    onBoth(
        "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Discount, Amount) values"
        " ('A', 1, 'G1', 2, 5, 100, 10), ('B', 1, 'G2', -1, 5, 100, -5)");
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "linked-net" : "off-net");
        PosContext.Online = online;
        TfrmQrySaleDetail list;
        ASSERT_TRUE(list.FormShow());
        EXPECT_EQ(list.dtpBegin->date(), QDate(2024, 3, 9));
        QStringList bills;
        // Column 0 is the bill number and column 5 the quantity summed from its lines, so a
        // returned item shows as -1.
        for (int r = 0; r < list.grdList->rowCount(); ++r)
            bills << list.grdList->item(r, 0)->text() + "/" + list.grdList->item(r, 5)->text();
        EXPECT_EQ(bills, (QStringList{"A/2", "B/-1"}));
        EXPECT_EQ(list.grdLines->rowCount(), 0) << "lines only after the cursor moves";
        // Moving the cursor to bill B loads its one line; filling the list alone loads none.
        list.grdList->setCurrentCell(1, 0);
        EXPECT_EQ(list.grdLines->rowCount(), 1);
        EXPECT_EQ(list.lblMode->text(), online ? "Linked-Net Sale" : "Off-net sale");
        // Taken as a wildcard, % would match both bills. As plain text it matches no bill number.
        list.filter("OrderNo")->setText("%");
        list.Search();
        EXPECT_EQ(list.grdList->rowCount(), 0) << "a filter's % is taken literally";
    }
}

TEST_F(SaleScreen, ThePromotionListByQuantityShowsNegativeQuantities)
{
    addGoods("G3", "0003", "Rice", "", 2);
    // Three cases: Green tea is promoted by quantity with -5, Crackers by quantity with 0, and
    // Rice by time through 2024.
    onBoth("update JBGoods set SalesType = 2, SalesQty = -5 where GoodsNo = 'G1'");
    onBoth("update JBGoods set SalesType = 2, SalesQty = 0 where GoodsNo = 'G2'");
    onBoth("update JBGoods set SalesType = 1, SBeginDate = '2024-01-01 00:00:00', SEndDate = '2024-12-31 "
           "00:00:00'"
           " where GoodsNo = 'G3'");
    TfrmQrySPGoods list;
    ASSERT_TRUE(list.FormShow());
    ASSERT_EQ(list.grdList->rowCount(), 1);
    EXPECT_EQ(list.grdList->item(0, 0)->text(), "0003");
    EXPECT_TRUE(list.grdList->isColumnHidden(9)) << "by time: no quantity columns";
    // Index 1 chooses the promotions by quantity. The -5 is listed while the 0 is not, so the list
    // leaves out zero quantities but keeps negative ones.
    list.cboKind->setCurrentIndex(1);
    list.Search();
    ASSERT_EQ(list.grdList->rowCount(), 1);
    EXPECT_EQ(list.grdList->item(0, 0)->text(), "0001");
    EXPECT_EQ(list.grdList->item(0, 9)->text(), "-5");
    EXPECT_TRUE(list.grdList->isColumnHidden(7));

    TfrmQryGoods goods;
    ASSERT_TRUE(goods.FormShow());
    EXPECT_EQ(goods.grdList->rowCount(), 3);
    // The filter finds part of a name in either case: RI matches Rice, and neither Green tea nor
    // Crackers contains it.
    goods.filter("GoodsName")->setText("RI");
    goods.Search();
    EXPECT_EQ(goods.grdList->rowCount(), 1);
}

TEST_F(SaleScreen, TheCashierChangesHisPasswordOnBothStores)
{
    PosContext.Online = true;
    // Both stores start with the same old password, so the check at the end can show that the
    // change reached each of them.
    onBoth("update QTCashier set Password = :pw where CashierNo = 'K1'", {{"pw", HashPassword("old")}});
    TfrmChangePasswor dialog;
    ASSERT_TRUE(dialog.FormShow());
    dialog.edtOld->setText("wrong");
    EXPECT_FALSE(dialog.Confirm());
    dialog.edtOld->setText("old");
    // The old password is right by now, so the second refusal is due to the two new entries being
    // different.
    dialog.edtNew->setText("new1");
    dialog.edtConfirm->setText("new2");
    EXPECT_FALSE(dialog.Confirm());
    // The recorder was not cleared between the two attempts, so both refusals are expected, in
    // this order.
    EXPECT_EQ(messages.texts(), (QStringList{"The old password you input is wrong!",
                                             "The new password and the confirm password are different!"}));
    dialog.edtConfirm->setText("new1");
    EXPECT_TRUE(dialog.Confirm());
    for (bool onServer : {true, false}) {
        const QString stored =
            store(onServer).scalar("select Password from QTCashier where CashierNo = 'K1'").toString();
        // The stored text is checked with VerifyPassword and not compared directly, because what
        // is stored is a hash. The next check makes sure the plain password does not appear in it.
        EXPECT_TRUE(VerifyPassword(stored, "new1")) << onServer;
        EXPECT_FALSE(stored.contains("new1"));
    }
    // grant replaces the rights given before, so an empty list takes them all away, and a new
    // dialog refuses to open.
    grant({});
    TfrmChangePasswor refused;
    messages.clear();
    EXPECT_FALSE(refused.FormShow());
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
}

TEST_F(SaleScreen, TheSaleWindowsAreRegisteredForTheTillCommands)
{
    // The call returns the names it has just added. They are kept so that the end of the test can
    // remove exactly those from the shared registry.
    const QStringList added = RegisterSaleWindows();
    EXPECT_EQ(added, (QStringList{"TfrmQTSale", "TfrmQrySaleDetail", "TfrmQryGoods", "TfrmQrySPGoods",
                                  "TfrmChangePasswor"}));
    EXPECT_TRUE(RegisterSaleWindows().isEmpty()) << "a second call adds nothing";

    // The online-start step: a pending row the server holds is applied, one
    // it does not is dropped, and today's serial passes the server's numbers.
    PosContext.Online = true;
    // The server's bill carries the same TillBillId as the first pending row below, and no bill
    // carries that of the second.
    server().command("insert into QTSaleOrder (OrderNo, ShopNo, TillBillId) values"
                     " ('QT072024031000007', 'S07', '6f1c0a52-3b7e-4c1a-9a51-5b0f2f4f9b01')");
    local().command("insert into QTPendingShiftAmount (TillBillId, OrderNo, OnOverOrderNo, CashAmount) values"
                    " ('6f1c0a52-3b7e-4c1a-9a51-5b0f2f4f9b01', 'QT072024031000007', 'BC01', 12),"
                    " ('0b0c7d10-93f1-4e43-8d52-8a0c1f1f1f1f', 'QT072024031000008', 'BC01', 99)");
    messages.clear();
    RunOnlineStartSteps();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    // The shift gets the 12 of the bill the server knows. The 99 is dropped and not added, and
    // both rows leave the pending table.
    EXPECT_DOUBLE_EQ(local().scalar("select CashAmount from QTOnOverOrder where OrderNo = 'BC01'").toDouble(),
                     12);
    EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);
    // The server's largest number of the day is 7, so the next is 8. The dropped row also named
    // number 8, but as its bill never reached the server the number is still free.
    EXPECT_EQ(local().NextPosBillNumber("SaleOrder"), "QT072024031000008");
    for (const QString &name : added)
        TillWindowRegistry::instance().remove(name);
}

TEST_F(SaleScreen, BankCardAndVoucherPayTogetherWithCash)
{
    // Seen from 10 March, V001 can be used, V002 has been used already, V003 starts in April and
    // V004 ended the day before.
    onBoth("insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack) values"
           " ('V1', 'V001', 10, '2024-01-01', '2024-12-31', 0), ('V2', 'V002', 10, '2024-01-01', "
           "'2024-12-31', 1),"
           " ('V3', 'V003', 10, '2024-04-01', '2024-12-31', 0), ('V4', 'V004', 10, '2023-01-01', "
           "'2024-03-09', 0)");
    PosContext.VoucherByCode = true;
    // By code: a used, a not yet valid and an expired voucher are not found.
    for (const char *code : {"V002", "V003", "V004"}) {
        TfrmVoucherCode v;
        v.edtCode->setText(code);
        messages.clear();
        EXPECT_FALSE(v.Confirm()) << code;
        EXPECT_EQ(messages.texts(), QStringList{"The voucher can not  be found !"}) << code;
    }
    auto s = open();
    scan(*s, "0001");
    answers = {"7.5"};
    s->RunAction("btQty"); // 37.50
    // Replaces the fixture's payment hook, because here the amounts come from the bank card and
    // voucher dialog and not from a typed payment.
    s->Pay = [this](TfrmQTSale &sale) -> std::optional<TfrmQTSale::Paid> {
        TfrmQTXSPay pay;
        pay.dtsMain = &sale.dtsMain;
        pay.dtsDetail = &sale.dtsDetail;
        pay.FormShow();
        pay.BankPay = [this](double receivable) -> std::optional<TfrmQTXSPay::BankParts> {
            TfrmBankCardPay bank;
            bank.fltRealAmount = receivable;
            bank.FormShow();
            // The dialog itself is not shown, so isVisible would be false for every control in it.
            // isVisibleTo tells whether the button would show along with the dialog.
            EXPECT_TRUE(bank.btnCode->isVisibleTo(&bank));
            bank.AskVoucher = [] {
                TfrmVoucherCode v;
                v.edtCode->setText("V001");
                EXPECT_TRUE(v.Confirm());
                return std::optional(std::pair{v.strVoucherCode, v.fltVoucherAmount});
            };
            bank.VoucherByCode();
            // The voucher covers 10 of the 37.50, which leaves 27.50. A bank amount of 50 is more
            // than that and is refused; 20 is accepted and leaves 7.50 in cash.
            bank.edtBank->setText("50");
            EXPECT_FALSE(bank.BankEntered());
            bank.edtBank->setText("20");
            EXPECT_TRUE(bank.BankEntered());
            EXPECT_EQ(bank.edtCash->text(), "7.50");
            // 10 + 20 + 7 = 37 falls short of 37.50 by half a unit, so the confirmation fails
            // until the cash is back at 7.5.
            bank.edtCash->setText("7");
            messages.clear();
            EXPECT_FALSE(bank.Confirm());
            // Just the fixed beginning of the message is compared. value(0) gives an empty string
            // if there is no message, so a missing one fails the check without a crash.
            EXPECT_EQ(messages.texts().value(0).left(26), "Payment is not enough! The");
            bank.edtCash->setText("7.5");
            EXPECT_TRUE(bank.Confirm());
            return TfrmQTXSPay::BankParts{bank.fltBankCardAmount, bank.fltCardCashAmount, bank.fltCashAmount,
                                          bank.strBankNo, bank.VoucherNo};
        };
        pay.BankAndVoucher();
        // The three parts add up to the amount due, so there is nothing to give back.
        EXPECT_EQ(pay.suiEdtReciveAmount->text().trimmed(), "37.50");
        EXPECT_EQ(pay.suiEdtBackAmount->text().trimmed(), "0.00");
        if (!pay.Confirm())
            return std::nullopt;
        return TfrmQTSale::Paid{pay.suiEdtAmount->text(), pay.suiEdtReciveAmount->text(),
                                pay.suiEdtBackAmount->text()};
    };
    const QString number = s->lblBillNo->text();
    s->RunAction("btGet");
    QSqlQuery q =
        local().exec("select CashAmount, BankCardAmount, Card1Amount, CardNo1, BankCardNo from QTSaleOrder"
                     " where OrderNo = :n",
                     {{"n", number}});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 20);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10);
    EXPECT_EQ(q.value(3).toString(), "V001");
    EXPECT_EQ(q.value(4).toString(), "") << "the bank card number stays empty";
    // Paying with the voucher marks it as used, the same state that made V002 impossible to find
    // above.
    EXPECT_EQ(local().scalar("select IsBack from QTVoucher where VoucherCode = 'V001'").toInt(), 1);
}

namespace
{

// The report designers open now (the test closes them).
QList<ReportDesigner *> openDesigners()
{
    QList<ReportDesigner *> found;
    // A designer that was closed may stay among the top-level widgets until it is deleted. The
    // check for visibility keeps it from being found and counted again.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ReportDesigner *>(w); d && d->isVisible())
            found << d;
    return found;
}

// Runs `open` while a timer closes the designer it opens; returns the
// templates' names the designers had.
QStringList designersOpenedBy(const std::function<void()> &open)
{
    QStringList names;
    // The timer can fire only while events are being processed, so it sees the designer from
    // within the event loop that runs during open(). Without it, a designer that waits to be
    // closed would block the test.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (ReportDesigner *d : openDesigners()) {
            names << d->reportName();
            d->close();
        }
    });
    closer.start();
    open();
    return names;
}

} // namespace

TEST_F(SaleDevices, ThePoleDisplayShowsTheTotalThenThePaymentAndTheChange)
{
    auto s = open();
    scan(*s, "0001");
    // 13 bytes are 2 for clear and cancel and 11 for the text. Reading also drains the terminal,
    // so the next comparison sees new bytes alone.
    EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: 5.00");
    scan(*s, "0002");
    EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: 8.00");
    // 95 percent of 8.00 is 7.60. The box is filled in code, so its handler is called by hand.
    s->suiEdtDiscount->setText("95");
    s->CardFlag = true;
    ASSERT_TRUE(s->DiscountBoxDone());
    EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: 7.60") << "a bill-wide discount shows the new total";

    payment = "10";
    s->RunAction("btGet");
    ASSERT_TRUE(s->dtsDetail.isEmpty()) << messages.texts().join('\n').toStdString();
    // Gathering shows the total again, then the payment and the change.
    EXPECT_EQ(displayed(45), ClearAndCancel + "TOTAL: 7.60" + ClearAndCancel + "Gathering: 10.00" + ClearAndCancel +
                                 "CHANGE: 2.40");

    // Without a display nothing is sent.
    hardware("HaveScreen", "N");
    scan(*s, "0001");
    EXPECT_EQ(displayed(0), QByteArray());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
}

TEST_F(SaleDevices, AFailingDisplayDoesNotStopTheSale)
{
    set("DevicePaths", "Com1", file("no-such-tty"));
    // The display's path leads nowhere, so the texts for the scan and for the payment both fail to
    // go out. The sale has to be saved all the same.
    auto s = open();
    scan(*s, "0001");
    EXPECT_EQ(s->dtsDetail.recordCount(), 1);
    payment = "5";
    s->RunAction("btGet");
    EXPECT_TRUE(s->dtsDetail.isEmpty()) << "saved";
    EXPECT_FALSE(QFile::exists(file("no-such-tty"))) << "a wrong path is never created";
}

TEST_F(SaleDevices, CtrlAltYOpensTheReceiptTemplateForRightSixOnly)
{
    auto s = open();
    scan(*s, "0001");
    QAction *design = nullptr;
    // The action is looked up by its shortcut, so the test also fails if the key is no longer
    // assigned.
    for (QAction *a : s->actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y))
            design = a;
    ASSERT_NE(design, nullptr);
    messages.clear();
    // The fixture's rights do not include 6, so the action ends in a message and no designer
    // opens.
    EXPECT_TRUE(designersOpenedBy([&] { design->trigger(); }).isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});

    grant({3, 6});
    messages.clear();
    EXPECT_EQ(designersOpenedBy([&] { design->trigger(); }).size(), 1);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
}

TEST_F(SaleDevices, F2InThePaymentChangesTheSavingCardPart)
{
    auto s = savingCardBill();
    // The split made before the payment dialog opens is 30 from the card and 20 in cash. F2
    // changes it below to 20 and 30.
    s->PayFromCard = [](double, double) { return std::optional(std::pair{30.0, 20.0}); };
    // Hides the fixture's list of questions within this test and holds the amounts that F2 passed
    // to the card dialog.
    std::optional<std::pair<double, double>> asked;
    inPayment = [&](TfrmQTXSPay &pay) {
        EXPECT_EQ(pay.suiEdtReciveAmount->text().trimmed(), "50.00");
        pay.CardPay = [&](double amount, double balance) {
            asked = std::pair{amount, balance};
            return std::optional(std::pair{20.0, 30.0});
        };
        // The key goes straight to the dialog and is handled before sendEvent returns, so the
        // boxes can be checked at once.
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(&pay, &f2);
        // 20 + 30 is still 50, so the amount received stays the same and no change is due; only
        // the split differs.
        EXPECT_EQ(pay.suiEdtReciveAmount->text().trimmed(), "50.00");
        EXPECT_EQ(pay.suiEdtBackAmount->text().trimmed(), "0.00");
    };
    s->RunAction("btGet");
    ASSERT_TRUE(asked.has_value());
    EXPECT_DOUBLE_EQ(asked->first, 50);
    EXPECT_DOUBLE_EQ(asked->second, 30) << "the card's balance";
    QSqlQuery q = local().exec("select CardAmount, CashAmount from QTSaleOrder where CardCode = 'SAVE1'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 20);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 30);
    // The card is charged the part chosen with F2, not the first one: 30 - 20 = 10.
    EXPECT_DOUBLE_EQ(local().scalar("select Amount from QTCards where CardsCode = 'SAVE1'").toDouble(), 10);
}

TEST_F(SaleDevices, F2WithoutASavingCardAndTheLabelClicks)
{
    auto s = open();
    scan(*s, "0001");
    // The dialog is used on its own, without the fixture's payment hook. It borrows the datasets
    // of the screen, which was created first and outlives it.
    TfrmQTXSPay pay;
    pay.dtsMain = &s->dtsMain;
    pay.dtsDetail = &s->dtsDetail;
    pay.FormShow();
    int cardAsked = 0, bankAsked = 0;
    pay.CardPay = [&](double, double) {
        ++cardAsked;
        return std::optional(std::pair{0.0, 0.0});
    };
    pay.BankPay = [&](double receivable) -> std::optional<TfrmQTXSPay::BankParts> {
        ++bankAsked;
        EXPECT_DOUBLE_EQ(receivable, 5);
        return std::nullopt;
    };
    // The bill has no saving card, so the call must end before it reaches the CardPay hook.
    pay.SavingCard();
    EXPECT_EQ(cardAsked, 0) << "F2 only while the saving-card label shows";
    // Clicking the F4 label acts as F4, the F5 label as F5 (right 15 granted).
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The labels react to the release of the left button, so no press is sent first. The same
    // event serves for both labels.
    QCoreApplication::sendEvent(pay.lblBankPay, &release);
    EXPECT_EQ(bankAsked, 1);
    pay.Ask = [](const QString &caption, const QString &) -> std::optional<QString> {
        EXPECT_EQ(caption, "decimal deduction");
        return QString("0.5");
    };
    QCoreApplication::sendEvent(pay.lblDeduction, &release);
    // The cancelled bank payment left the amount due at 5.00; the deduction of 0.5 brings it to
    // 4.50.
    EXPECT_EQ(pay.suiEdtAmount->text().trimmed(), "4.50");
}

TEST_F(SaleDevices, TheListsExportTheirVisibleColumnsAsTypedCells)
{
    onBoth("update JBGoods set SalesType = 1, SBeginDate = '2024-01-01 00:00:00', SEndDate = '2024-12-31 "
           "00:00:00', SalesPrice = 4.5 where GoodsNo = 'G1'");
    // The chosen name has no extension, and the export is expected to add .xlsx. The chooser
    // returns this variable by reference, so changing it later changes the next choice.
    QString chosen = file("goods");
    int chooserOpened = 0;
    const auto chooser = [&] {
        ++chooserOpened;
        return chosen;
    };
    TfrmQryGoods goods;
    goods.ChooseFile = chooser;
    ASSERT_TRUE(goods.FormShow());
    ASSERT_TRUE(goods.Export(goods.grdList));
    Worksheet sheet = ReadWorkbook(file("goods.xlsx"));
    // One heading row and the two goods of the fixture.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0].mid(0, 3), (QStringList{"Goods Code", "Bar Code", "Goods Name"}));
    EXPECT_EQ(sheet.rows[1].mid(0, 3), (QStringList{"0001", "6900000000011", "Green tea"}))
        << "codes stay text";
    EXPECT_EQ(sheet.rows[1].value(8), "5") << "the standard price is a number";

    // Hidden columns stay out; an empty list asks for no file.
    TfrmQrySPGoods promotions;
    promotions.ChooseFile = chooser;
    ASSERT_TRUE(promotions.FormShow());
    chosen = file("promotions.xlsx"); // the dialog's name with the extension
    ASSERT_TRUE(promotions.Export(promotions.grdList));
    sheet = ReadWorkbook(file("promotions.xlsx"));
    // The heading and Green tea, the one goods item with a promotion by time.
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_FALSE(sheet.rows[0].contains("promotion quantity"));
    EXPECT_TRUE(sheet.rows[0].contains("Beginning time"));
    EXPECT_EQ(sheet.rows[1].value(6), "4.5");
    EXPECT_FALSE(QFile::exists(file("promotions.xlsx.xlsx")));

    promotions.filter("GoodsCode")->setText("none");
    promotions.Search();
    messages.clear();
    // The counter shows the order of the checks: an empty list is refused before the user is asked
    // for a file.
    chooserOpened = 0;
    EXPECT_FALSE(promotions.Export(promotions.grdList));
    EXPECT_EQ(chooserOpened, 0);
    EXPECT_EQ(messages.texts(), QStringList{"No data can be export!"});

    // A cancelled file choice writes nothing.
    chosen.clear();
    EXPECT_FALSE(goods.Export(goods.grdList));
}

// "Print" in the bill list on the till's printers: a reprint the print
// service refuses is told in one message; one it takes says nothing.
TEST_F(SaleDevices, TheBillListTellsAReprintThePrintServiceRefuses)
{
    onBoth("insert into QTSaleOrder (OrderNo, OrderDate, ShopNo, CashierNo, Amount, RealAmount, CashAmount)"
           " values ('QT07A', '2024-03-10 09:00:00', 'S07', 'K1', 10, 10, 10)");
    onBoth(
        "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Discount, Amount) values"
        " ('QT07A', 1, 'G1', 2, 5, 100, 10)");
    // Two print queues are replaced by fakes that record their jobs, and Thermal80 is set to
    // refuse them with a given reason.
    FakePrintQueues queues({PrintQueue("office", true), PrintQueue("Thermal80")});
    queues.refuse("Thermal80", "The printer or class is not accepting jobs.");
    hardware("PrintPort", "USB|Thermal80");
    TfrmQrySaleDetail list;
    ASSERT_TRUE(list.FormShow());
    // A row has to be chosen, since Print would otherwise stop at asking for a bill and not reach
    // the printer.
    list.grdList->setCurrentCell(0, 0);
    messages.clear();
    EXPECT_FALSE(list.Print());
    EXPECT_EQ(messages.texts(),
              QStringList{"The printer \"Thermal80\" did not take the job: The printer or class is"
                          " not accepting jobs. Nothing was printed."});
    EXPECT_TRUE(queues.jobs.isEmpty());
    messages.clear();
    // The port is changed while the list stays open, and the next print already follows it. With
    // LPT1 the job goes to office, the queue created with true.
    hardware("PrintPort", "LPT1");
    EXPECT_TRUE(list.Print());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    ASSERT_EQ(queues.jobs.size(), 1);
    EXPECT_EQ(queues.jobs[0].queue, "office");
}

TEST_F(SaleDevices, TheBillListExportsAndReprintsTheCurrentBill)
{
    onBoth("insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, QTEmployeeFlag) values"
           " ('E1', 'G7', 'Lin', 1)");
    onBoth("insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, PointTotal, Amount) values"
           " ('1', 'V9', 'Wang', 'Saving card', 'User-define discount', 42, 18)");
    onBoth("insert into QTSaleOrder (OrderNo, OrderDate, ShopNo, CashierNo, EmployeeNo, CardCode, Amount,"
           " RealAmount, CashAmount, BackAmount) values ('QT07A', '2024-03-10 09:00:00', 'S07', 'K1', 'E1', 'V9',"
           " 13, 13, 13, 7)");
    // The lines give the bill's totals: quantity 2 + 1 = 3 and amount 10 + 3 = 13.
    onBoth("insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Discount, Amount) values"
           " ('QT07A', 1, 'G1', 2, 5, 100, 10), ('QT07A', 2, 'G2', 1, 3, 100, 3)");
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "linked-net" : "off-net");
        PosContext.Online = online;
        TfrmQrySaleDetail list;
        // The files have a name for each mode, so a file left by the first round cannot make the
        // second one pass.
        list.ChooseFile = [&] { return file(online ? "bills_on" : "bills_off"); };
        const QString pdf = file(online ? "reprint_on.pdf" : "reprint_off.pdf");
        // The bill goes through the shipped reprint template as usual, but into a PDF file whose
        // text can be read back.
        list.PrintBill = [&](const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                             const ReceiptPeople &people, QString *error) {
            return PrintReceiptTemplate(SaleReprintTemplateFile(), header, lines, people, error, pdf);
        };
        ASSERT_TRUE(list.FormShow());
        messages.clear();
        // The list has a row but the cursor has not been placed on it, so there is no current bill
        // to print and no line to export.
        EXPECT_FALSE(list.Print());
        EXPECT_EQ(messages.texts(), QStringList{"Please choose the bill to print!"});
        EXPECT_FALSE(list.Export(list.grdLines)) << "no lines before a bill is chosen";

        list.grdList->setCurrentCell(0, 0);
        // Money with two decimals, as the sale screen and the receipts show it.
        EXPECT_EQ(list.grdList->item(0, 6)->text(), "13.00");
        EXPECT_EQ(list.grdList->item(0, 8)->text(), "13.00");
        ASSERT_EQ(list.grdLines->rowCount(), 2);
        EXPECT_EQ(list.grdLines->item(0, 7)->text(), "5.00");
        EXPECT_EQ(list.grdLines->item(0, 9)->text(), "10.00");
        EXPECT_EQ(list.grdLines->item(0, 5)->text(), "2") << "a quantity is no money";
        ASSERT_TRUE(list.Export(list.grdList));
        // The workbook is named as what it is.
        EXPECT_FALSE(QFile::exists(file(online ? "bills_on.xls" : "bills_off.xls")));
        const Worksheet bills = ReadWorkbook(file(online ? "bills_on.xlsx" : "bills_off.xlsx"));
        ASSERT_EQ(bills.rows.size(), 2);
        EXPECT_EQ(bills.rows[1].value(0), "QT07A");
        EXPECT_EQ(bills.rows[1].mid(2, 3), (QStringList{"Ann", "Lin", "V9"}));
        // The grid shows 13.00, but the workbook holds the number 13: the cells are written from
        // the values and not from the displayed text.
        EXPECT_EQ(bills.rows[1].mid(5, 2), (QStringList{"3", "13"})) << "quantity and amount as numbers";

        messages.clear();
        ASSERT_TRUE(list.Print()) << messages.texts().join('\n').toStdString();
        const QString text = pdfText(pdf); // without blanks
        // The expected texts are written without blanks, to match what pdfText returns. The guide,
        // the cardholder, the points and the balance come from the employee and card rows, not
        // from the bill itself.
        for (const char *shown : {"BillNo.:QT07A", "Date:2024-03-1009:00:00", "Greentea", "Crackers",
                                  "Guide:G7Lin", "Cardholder:Wang", "Marks:42", "Balance:18"})
            EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();

        // Ctrl+Alt+Y: the same template in the designer, for right 6 only.
        messages.clear();
        EXPECT_TRUE(designersOpenedBy([&] { list.Design(); }).isEmpty());
        EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
        grant({3, 4, 6});
        EXPECT_EQ(designersOpenedBy([&] { list.Design(); }).size(), 1);
        // Right 6 is taken away again, because the second round also starts by expecting the
        // designer to be refused.
        grant({3, 4});
    }
}
