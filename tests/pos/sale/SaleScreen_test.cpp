// The sale screen offscreen: rights, goods entry and totals, line actions,
// payment through the payment dialog, and a lost server during a scan.
#include "MessageRecorder.h"
#include "SaleFixture.h"

#include "common/Password.h"
#include "platform/db/Sql.h"
#include "pos/core/OnlineStart.h"
#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/BankCardPay.h"
#include "pos/sale/CardPay.h"
#include "pos/sale/PayDialog.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SelectCards.h"
#include "pos/sale/TillLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

#include <deque>

using namespace till;

namespace
{

class SaleScreen : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        Stores::instance().local().open(m_copy.file());
        m_serverDb =
            PgTestServer::instance().connect(QString::fromLatin1(ServerStore::ConnectionName), dbName());
        addGoods("G1", "0001", "Green tea", "6900000000011", 5);
        addGoods("G2", "0002", "Crackers", "6900000000028", 3);
        PosContext.CashierNo = QStringLiteral("K1");
        PosContext.ShopCode = QStringLiteral("07");
        PosContext.ShopNo = QStringLiteral("S07");
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        PosContext.AmountPoint = 2;
        PosContext.PerJFAmount = 1;
        onBoth("insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')");
        onBoth(
            "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', 'S07')");
        onBoth("insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', "
               "'Ann', 'S07')");
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
        grant({3, 4, 5, 7, 8, 9, 10, 11, 13, 15, 16});
        ResetSaleSession();
    }
    void TearDown() override
    {
        Stores::instance().local().close();
        Stores::instance().server().close();
        m_serverDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(ServerStore::ConnectionName));
        BothStores::TearDown();
    }
    void grant(const QList<int> &rights)
    {
        for (bool onServer : {true, false}) {
            store(onServer).command("delete from QTCashierRight");
            for (int right : rights)
                store(onServer).command("insert into QTCashierRight (CashierNo, RightID) values ('K1', :r)",
                                        {{"r", right}});
        }
    }
    // The screen shown offscreen; its dialogs answered from `answers`.
    std::unique_ptr<TfrmQTSale> open()
    {
        auto screen = std::make_unique<TfrmQTSale>();
        screen->Ask = [this](const QString &caption, const QString &, int) -> std::optional<QString> {
            asked << caption;
            if (answers.empty())
                return std::nullopt;
            QString a = answers.front();
            answers.pop_front();
            return a;
        };
        screen->Pay = [this](TfrmQTSale &sale) -> std::optional<TfrmQTSale::Paid> {
            TfrmQTXSPay pay;
            pay.dtsMain = &sale.dtsMain;
            pay.dtsDetail = &sale.dtsDetail;
            pay.CardPayAmount = sale.CardPayAmount;
            pay.CashAmount = sale.CardCashAmount;
            pay.FormShow();
            if (!pay.suiEdtReciveAmount->isReadOnly()) {
                pay.suiEdtReciveAmount->setText(payment);
                pay.PaymentChanged();
            }
            if (!pay.Confirm())
                return std::nullopt;
            return TfrmQTSale::Paid{pay.suiEdtAmount->text(), pay.suiEdtReciveAmount->text(),
                                    pay.suiEdtBackAmount->text()};
        };
        screen->FormShow();
        return screen;
    }
    void scan(TfrmQTSale &s, const QString &text)
    {
        s.suiEdtGoods->setText(text);
        s.EnterGoodsText();
    }

    QSqlDatabase m_serverDb;
    std::deque<QString> answers;
    QStringList asked;
    QString payment = QStringLiteral("50");
    MessageRecorder messages;
};

} // namespace

TEST_F(SaleScreen, ActionsFollowTheCashierRights)
{
    grant({});
    {
        auto refused = open();
        EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
    }
    grant({3});
    auto s = open();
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
    auto s = open();
    EXPECT_EQ(s->lblBillNo->text().left(4), "QT07");
    scan(*s, "   ");
    EXPECT_TRUE(s->dtsDetail.isEmpty()) << "a blank goods box does nothing";
    scan(*s, "6900000000011");
    scan(*s, "6900000000011");
    ASSERT_EQ(s->dtsDetail.recordCount(), 1);
    EXPECT_EQ(s->lblTotalQty->text(), "2");
    EXPECT_EQ(s->lblTotalAmount->text(), "10");

    // F3 with 90: every line, and the next goods too.
    answers = {"90"};
    ASSERT_TRUE(s->RunAction("btZDZK"));
    EXPECT_EQ(s->suiEdtDiscount->text(), "90");
    scan(*s, "0002");
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Discount").toDouble(), 90);
    EXPECT_EQ(s->suiEdtDiscount->text(), "90") << "the discount box keeps the bill's discount";
    s->dtsDetail.first();
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Discount").toDouble(), 90);
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Amount").toDouble(), 9);

    // F8 keeps to 1..100; F9 twice appends the mark twice; F7 on a present refuses.
    answers = {"150"};
    messages.clear();
    s->RunAction("btdiscount");
    EXPECT_EQ(messages.texts(), QStringList{"Discount rate must between 1-100!"});
    s->RunAction("btGift");
    s->RunAction("btGift");
    EXPECT_EQ(s->dtsDetail.value("GoodsNAme").toString(), "Green tea[Present][Present]");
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
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "linked-net" : "off-net");
        PosContext.Online = online;
        auto s = open();
        scan(*s, "0001");
        answers = {"7.5"};
        s->RunAction("btQty"); // 7.5 x 5 = 37.50
        const QString number = s->lblBillNo->text();
        payment = QStringLiteral("50");
        s->RunAction("btGet");
        EXPECT_TRUE(s->dtsDetail.isEmpty());
        EXPECT_NE(s->lblBillNo->text(), number) << "a new bill";
        EXPECT_EQ(s->lblUpAmount->text(), "37.50");
        EXPECT_EQ(s->lblUpChange->text(), "12.50");
        QSqlQuery q =
            store(online).exec("select CashAmount, BackAmount, AdjustAmount, TillBillId from QTSaleOrder"
                               " where OrderNo = :n",
                               {{"n", number}});
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 37.5);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0);
        EXPECT_FALSE(q.value(3).toString().isEmpty());
    }
    EXPECT_DOUBLE_EQ(local().scalar("select CashAmount from QTOnOverOrder where OrderNo = 'BC01'").toDouble(),
                     75)
        << "both sales reached the shift";

    // A short payment is refused and nothing is saved.
    PosContext.Online = false;
    auto s = open();
    scan(*s, "0001");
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
    const int pid = Stores::instance().server().scalar("select pg_backend_pid()").toInt();
    QSqlDatabase admin = PgTestServer::instance().admin();
    sqlExec(admin, "select pg_terminate_backend(:pid)", {{"pid", pid}});
    messages.clear();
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
    onBoth("insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, StopFlag, QTEmployeeFlag)"
           " values ('E1', '001', 'Li Wei', 0, 1)");
    auto s = open();
    // F11 with nothing picked changes nothing.
    QString picked;
    s->PickHeldBill = [&picked] { return picked; };
    ASSERT_TRUE(s->RunAction("btend"));
    EXPECT_TRUE(s->dtsDetail.isEmpty());

    scan(*s, "0001");
    const QString first = s->lblBillNo->text();
    messages.answer(MsgAnswer::Yes);
    s->RunAction("btHome");
    EXPECT_TRUE(s->dtsDetail.isEmpty());
    EXPECT_NE(s->lblBillNo->text(), first);

    answers = {"001"};
    s->RunAction("btDGY");
    EXPECT_EQ(s->lblGuide->text(), "Li Wei");
    scan(*s, "0002");
    scan(*s, "0001");
    const QString second = s->lblBillNo->text();
    const QString secondId = s->dtsMain.value("TillBillId").toString();
    messages.answer(MsgAnswer::Yes);
    s->RunAction("btHome");
    EXPECT_EQ(local().scalar("select count(*) from QTHalSaleOrder").toInt(), 2);

    // Lines entered and deleted move the counter; the recall numbers on from it.
    scan(*s, "0001");
    s->RunAction("btdeleteLine");
    messages.clear();
    scan(*s, "0001");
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
    EXPECT_EQ(s->dtsDetail.value("SerialNo").toInt(), 3);
    EXPECT_EQ(s->dtsDetail.value("GoodsNAme").toString(), "Crackers");
    EXPECT_EQ(s->lblTotalAmount->text(), "8");
    EXPECT_EQ(local().scalar("select count(*) from QTHalSaleOrder").toInt(), 1) << "the first stays held";
    EXPECT_EQ(local()
                  .scalar("select count(*) from QTHalSaleOrderDetail where OrderNo = :n", {{"n", second}})
                  .toInt(),
              0);

    // A recall whose deletion fails loads nothing and keeps the held bill.
    s->RunAction("btdeleteLine");
    s->RunAction("btdeleteLine");
    local().command(
        "create trigger keep_held before delete on QTHalSaleOrder begin select raise(abort, 'kept'); end");
    picked = first;
    const QString before = s->lblBillNo->text();
    s->RunAction("btend");
    EXPECT_TRUE(s->dtsDetail.isEmpty());
    EXPECT_EQ(s->lblBillNo->text(), before);
    EXPECT_EQ(local()
                  .scalar("select count(*) from QTHalSaleOrderDetail where OrderNo = :n", {{"n", first}})
                  .toInt(),
              1);
}

TEST_F(SaleScreen, AMemberCardDiscountsTheBillAndPricesLaterGoods)
{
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
    EXPECT_EQ(messages.texts(), QStringList{"The  password you input is wrong! "});
    EXPECT_EQ(s->lblCard->text(), "VIP1");
    EXPECT_EQ(s->suiEdtDiscount->text(), "90");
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
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Price").toDouble(), 4);
    EXPECT_EQ(s->dtsDetail.value("PriceFlag").toInt(), 2);
    s->dtsDetail.first();
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Price").toDouble(), 5) << "lines already entered keep their price";
}

TEST_F(SaleScreen, ASavingCardPaysWithinItsBalance)
{
    onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount) values"
           " ('1', 'SAVE1', 'Saving card', 'User-define discount', null, 30)");
    auto s = open();
    scan(*s, "0001");
    answers = {"10"};
    s->RunAction("btQty"); // 50
    s->SelectCard = [] {
        TfrmSelectCards cards;
        cards.edtCardCode->setText("SAVE1");
        return cards.ReadCard();
    };
    s->RunAction("btVip");
    ASSERT_EQ(SaleSession.CardKind, 2);
    // The dialog proposes the balance and the cash for the rest; OK checks again.
    s->PayFromCard = [this](double amount, double balance) -> std::optional<std::pair<double, double>> {
        TfrmCardPay pay;
        pay.fltRealAmount = amount;
        pay.fltBalance = balance;
        pay.FormShow();
        EXPECT_EQ(pay.edtCardPay->text().trimmed(), "30.00");
        EXPECT_EQ(pay.edtCash->text().trimmed(), "20.00");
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
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 30);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 20);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50);
    EXPECT_DOUBLE_EQ(local().scalar("select Amount from QTCards where CardsCode = 'SAVE1'").toDouble(), 0);
}

TEST_F(SaleScreen, TheBillListShowsYesterdayAndTodayOfThisShop)
{
    m_clock.set(QDateTime(QDate(2024, 3, 10), QTime(0, 30)));
    onBoth("insert into JBStore (StoreNo, StoreCode, StoreName) values ('S08', '08', 'Other store')");
    onBoth("insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S08', '08', 'Other', 'S08')");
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
        for (int r = 0; r < list.grdList->rowCount(); ++r)
            bills << list.grdList->item(r, 0)->text() + "/" + list.grdList->item(r, 5)->text();
        EXPECT_EQ(bills, (QStringList{"A/2", "B/-1"}));
        EXPECT_EQ(list.grdLines->rowCount(), 0) << "lines only after the cursor moves";
        list.grdList->setCurrentCell(1, 0);
        EXPECT_EQ(list.grdLines->rowCount(), 1);
        EXPECT_EQ(list.lblMode->text(), online ? "Linked-Net Sale" : "Off-net sale");
        list.filter("OrderNo")->setText("%");
        list.Search();
        EXPECT_EQ(list.grdList->rowCount(), 0) << "a filter's % is taken literally";
    }
}

TEST_F(SaleScreen, ThePromotionListByQuantityShowsNegativeQuantities)
{
    addGoods("G3", "0003", "Rice", "", 2);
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
    list.cboKind->setCurrentIndex(1);
    list.Search();
    ASSERT_EQ(list.grdList->rowCount(), 1);
    EXPECT_EQ(list.grdList->item(0, 0)->text(), "0001");
    EXPECT_EQ(list.grdList->item(0, 9)->text(), "-5");
    EXPECT_TRUE(list.grdList->isColumnHidden(7));

    TfrmQryGoods goods;
    ASSERT_TRUE(goods.FormShow());
    EXPECT_EQ(goods.grdList->rowCount(), 3);
    goods.filter("GoodsName")->setText("RI");
    goods.Search();
    EXPECT_EQ(goods.grdList->rowCount(), 1);
}

TEST_F(SaleScreen, TheCashierChangesHisPasswordOnBothStores)
{
    PosContext.Online = true;
    onBoth("update QTCashier set Password = :pw where CashierNo = 'K1'", {{"pw", HashPassword("old")}});
    TfrmChangePasswor dialog;
    ASSERT_TRUE(dialog.FormShow());
    dialog.edtOld->setText("wrong");
    EXPECT_FALSE(dialog.Confirm());
    dialog.edtOld->setText("old");
    dialog.edtNew->setText("new1");
    dialog.edtConfirm->setText("new2");
    EXPECT_FALSE(dialog.Confirm());
    EXPECT_EQ(messages.texts(), (QStringList{"The old password you input is wrong!",
                                             "The new password and the confirm password are different!"}));
    dialog.edtConfirm->setText("new1");
    EXPECT_TRUE(dialog.Confirm());
    for (bool onServer : {true, false}) {
        const QString stored =
            store(onServer).scalar("select Password from QTCashier where CashierNo = 'K1'").toString();
        EXPECT_TRUE(VerifyPassword(stored, "new1")) << onServer;
        EXPECT_FALSE(stored.contains("new1"));
    }
    grant({});
    TfrmChangePasswor refused;
    messages.clear();
    EXPECT_FALSE(refused.FormShow());
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
}

TEST_F(SaleScreen, TheSaleWindowsAreRegisteredForTheTillCommands)
{
    const QStringList added = RegisterSaleWindows();
    EXPECT_EQ(added, (QStringList{"TfrmQTSale", "TfrmQrySaleDetail", "TfrmQryGoods", "TfrmQrySPGoods",
                                  "TfrmChangePasswor"}));
    EXPECT_TRUE(RegisterSaleWindows().isEmpty()) << "a second call adds nothing";

    // The online-start step: a pending row the server holds is applied, one
    // it does not is dropped, and today's serial passes the server's numbers.
    PosContext.Online = true;
    server().command("insert into QTSaleOrder (OrderNo, ShopNo, TillBillId) values"
                     " ('QT072024031000007', 'S07', '6f1c0a52-3b7e-4c1a-9a51-5b0f2f4f9b01')");
    local().command("insert into QTPendingShiftAmount (TillBillId, OrderNo, OnOverOrderNo, CashAmount) values"
                    " ('6f1c0a52-3b7e-4c1a-9a51-5b0f2f4f9b01', 'QT072024031000007', 'BC01', 12),"
                    " ('0b0c7d10-93f1-4e43-8d52-8a0c1f1f1f1f', 'QT072024031000008', 'BC01', 99)");
    messages.clear();
    RunOnlineStartSteps();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(local().scalar("select CashAmount from QTOnOverOrder where OrderNo = 'BC01'").toDouble(),
                     12);
    EXPECT_EQ(local().scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);
    EXPECT_EQ(local().NextPosBillNumber("SaleOrder"), "QT072024031000008");
    for (const QString &name : added)
        TillWindowRegistry::instance().remove(name);
}

TEST_F(SaleScreen, BankCardAndVoucherPayTogetherWithCash)
{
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
    s->Pay = [this](TfrmQTSale &sale) -> std::optional<TfrmQTSale::Paid> {
        TfrmQTXSPay pay;
        pay.dtsMain = &sale.dtsMain;
        pay.dtsDetail = &sale.dtsDetail;
        pay.FormShow();
        pay.BankPay = [this](double receivable) -> std::optional<TfrmQTXSPay::BankParts> {
            TfrmBankCardPay bank;
            bank.fltRealAmount = receivable;
            bank.FormShow();
            EXPECT_TRUE(bank.btnCode->isVisibleTo(&bank));
            bank.AskVoucher = [] {
                TfrmVoucherCode v;
                v.edtCode->setText("V001");
                EXPECT_TRUE(v.Confirm());
                return std::optional(std::pair{v.strVoucherCode, v.fltVoucherAmount});
            };
            bank.VoucherByCode();
            bank.edtBank->setText("50");
            EXPECT_FALSE(bank.BankEntered());
            bank.edtBank->setText("20");
            EXPECT_TRUE(bank.BankEntered());
            EXPECT_EQ(bank.edtCash->text(), "7.50");
            bank.edtCash->setText("7");
            messages.clear();
            EXPECT_FALSE(bank.Confirm());
            EXPECT_EQ(messages.texts().value(0).left(26), "Payment is not enough! The");
            bank.edtCash->setText("7.5");
            EXPECT_TRUE(bank.Confirm());
            return TfrmQTXSPay::BankParts{bank.fltBankCardAmount, bank.fltCardCashAmount, bank.fltCashAmount,
                                          bank.strBankNo, bank.VoucherNo};
        };
        pay.BankAndVoucher();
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
    EXPECT_EQ(local().scalar("select IsBack from QTVoucher where VoucherCode = 'V001'").toInt(), 1);
}
