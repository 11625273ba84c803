// The purchase cycle end to end through its windows: an order of 10, a stock
// bill filled from it with 6, a second bill with the open 4, a payment
// importing both through the unpaid-bill picker and spread by "Auto allot",
// then every bill reversed in reverse order, with stock, moving cost, the
// payable, the account, the paid amounts and the order's progress checked at
// each step. Then two workstations at once: two stock bills received against
// one order, and two payments settling one open bill.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/PayPosting.h"
#include "documents/trade/StockBillPosting.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/TradeWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QComboBox>
#include <QLineEdit>
#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <thread>

// Supplier S1 owing nothing, warehouse W1 holding 10 of G1 at a moving cost
// of 2.5, account A1 with 1000.
class PurchaseChain : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        LoginContext.MinusStorage = false;
        SeedTradeWorld(db(), {.due = 0, .advance = 0, .g2Stock = 0, .client = false});
    }

    // Shows the stored bill `no` in the open window `w`.
    static void show(TfrmRootOrder &w, const QString &no)
    {
        w.strMTableIDValue = no;
        w.ReloadBill();
    }
    // The one refusal shown since the last check: a box with an empty
    // caption and the information icon.
    QString refusal()
    {
        EXPECT_EQ(messages.messages().size(), 1) << messages.texts().join('|').toStdString();
        if (messages.empty())
            return {};
        const MessageRecorder::Message m = messages.last();
        EXPECT_EQ(m.caption, "");
        EXPECT_EQ(m.icon, MsgIcon::Information);
        messages.clear();
        return m.text;
    }
    // Reverses the bill the window shows, answering its question.
    void reverse(TfrmRootOrder &w)
    {
        messages.answer(MsgAnswer::Yes);
        w.bRedExecute();
        EXPECT_EQ(messages.texts(), QStringList{"Invailding the bill and create a new bill,are you sure to invaild it?"});
        messages.clear();
    }

    // Stock and moving cost of G1, the payable, the account.
    QString figures() const
    {
        return rowsOf(db(), "select 'G1 ' || s.Quantity::float8 || ' at ' || g.CostPrice::float8"
                            " || '|due ' || p.NeedPay::float8 || '|account ' || a.Amount::float8"
                            " from CKCurrStore s join JBGoods g on g.GoodsNo = s.GoodsNo, JBSupplier p,"
                            " JBAccountDetail a where s.StoreNo = 'W1' and s.GoodsNo = 'G1'"
                            " and p.SupplierNo = 'S1' and a.AccSubjectNo = 'A1'")
            .value(0);
    }
    // The order's FinishFlag and its line's received quantity.
    QString progress(const QString &order) const
    {
        return rowsOf(db(), QStringLiteral("select coalesce(h.FinishFlag, 0) || '|' || coalesce(l.InStoreQty, 0)::float8 from JHOrder h"
                                           " join JHOrderDetail l on l.OrderNo = h.OrderNo where h.OrderNo = '%1'")
                                .arg(order))
            .value(0);
    }
    // PayAmount of a stock bill.
    QString paid(const QString &bill) const
    {
        return rowsOf(db(), QStringLiteral("select PayAmount::float8 from CKJHCheck where OrderNo = '%1'").arg(bill))
            .value(0);
    }
    // Whether the stock bill window's source list offers `order` for the header shown.
    bool offered(const TfrmTradeStockBill &w, const QString &order) const
    {
        const SqlCondition c = w.SourceCondition();
        SqlParams params = c.params();
        params.append({"order", order});
        return sqlScalar(db(), "select exists (select 1 from JHOrder where OrderNo = :order and (" + c.text() + "))",
                         params)
            .toBool();
    }

    // A stock bill added in `w` from `order`, its one line's quantity set to
    // `quantity` through the line's handlers, saved and audited.
    QString receive(TfrmCKJHOrder &w, const QString &order, double quantity, double openQuantity)
    {
        w.bAddExecute();
        w.suiCmbInStoreType->setCurrentIndex(0);
        setFields(*w.dtsMain, {{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"StoreNo", "W1"},
                               {"StoreName", "Main store"}});
        EXPECT_TRUE(offered(w, order));
        w.FillFromPurchaseOrder(order);
        expectNoMessage();
        DataSet &lines = *w.dtsDetail;
        lines.moveTo(0);
        EXPECT_EQ(lines.value("Quantity").toDouble(), openQuantity);
        lines.edit();
        lines.setValue("Quantity", quantity);
        lines.post();
        EXPECT_EQ(lines.value("Amount").toDouble(), quantity * 5);
        w.bSaveExecute();
        expectNoMessage();
        w.bCheckExecute();
        expectNoMessage();
        return w.ShownOrderNo();
    }

    // Another workstation runs `operation` in its own transaction and holds it
    // until this one's `mine` waits for one of its locks; then it commits.
    // Returns whether this one waited.
    bool whileAnotherHoldsItsLocks(const std::function<void(const BillPosting &)> &operation,
                                          const std::function<void()> &mine)
    {
        return whileAnotherHoldsLocks(
            [&](const QSqlDatabase &conn) {
                const BillPosting posting(conn, "Other", false);
                operation(posting);
            },
            mine);
    }
};

TEST_F(PurchaseChain, OrderReceivedInTwoBillsPaidAndReversedEndsWhereItStarted)
{
    const QString start = figures();
    ASSERT_EQ(start, "G1 10 at 2.5|due 0|account 1000");

    // The order: 10 × G1 at 5, no settlement, audited.
    auto order = open<TfrmBuyOrder>();
    order->bAddExecute();
    setFields(*order->dtsMain, {{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"StoreNo", "W1"},
                                {"StoreName", "Main store"}});
    {
        DataSet &lines = *order->dtsDetail;
        lines.moveTo(0);
        const QStringList fields{"GoodsNo", "GoodsCode", "Quantity", "Price", "BuyAmount", "TaxAmount", "Amount"};
        DetachedHandlers detached(lines, fields);
        lines.edit();
        const QVariantList values{"G1", "G1", 10, 5, 50, 0, 50};
        for (int i = 0; i < fields.size(); ++i)
            lines.setValue(fields.at(i), values.at(i));
        lines.post();
    }
    order->bSaveExecute();
    expectNoMessage();
    const QString orderNo = order->ShownOrderNo();
    order->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(figures(), start);
    EXPECT_EQ(progress(orderNo), "0|0");

    // First stock bill: 6 of the 10; the order is still offered with 4 open.
    auto stock = open<TfrmCKJHOrder>();
    const QString bill1 = receive(*stock, orderNo, 6, 10);
    EXPECT_EQ(figures(), "G1 16 at 3.4375|due 30|account 1000");
    EXPECT_EQ(progress(orderNo), "0|6");
    // Second stock bill: the open 4; the order is complete and no longer offered.
    const QString bill2 = receive(*stock, orderNo, 4, 4);
    EXPECT_EQ(figures(), "G1 20 at 3.75|due 50|account 1000");
    EXPECT_EQ(progress(orderNo), "1|10");
    stock->bAddExecute();
    stock->suiCmbInStoreType->setCurrentIndex(0);
    setFields(*stock->dtsMain, {{"SupplierNo", "S1"}, {"StoreNo", "W1"}});
    EXPECT_FALSE(offered(*stock, orderNo));
    stock->bCancelExecute();
    messages.clear();

    // The payment: both bills imported through the picker, 50 spread by "Auto allot".
    auto pay = open<TfrmJHPay>();
    pay->bAddExecute();
    setFields(*pay->dtsMain, {{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"RePayType", "A1"},
                              {"RePayName", "Cash"}, {"Amount", 50}});
    pay->dsMain->load();
    pay->choosePayBills = [&pay](const QString &partner, const SqlCondition &filter, DataSet &chosen) {
        TfrmSelectPayDetail picker(pay->side(), pay.get());
        picker.SupplierNo = partner;
        picker.strWhere = filter;
        picker.dtsReturn = &chosen;
        picker.IniForm();
        picker.dtBeginDate->setText("2000-01-01");
        picker.dtEndDate->setText("2100-12-31");
        picker.SearchClick();
        QList<int> rows;
        for (int r = 0; r < picker.dtsMain->recordCount(); ++r)
            rows << r;
        picker.SelectRows(rows);
    };
    pay->ImportClick();
    pay->AutoAllotClick();
    expectNoMessage();
    QStringList lines;
    for (int r = 0; r < pay->dtsDetail->recordCount(); ++r)
        if (!pay->dtsDetail->valueAt(r, "PayOrderNo").toString().isEmpty())
            lines << QStringLiteral("%1|%2|%3")
                         .arg(pay->dtsDetail->valueAt(r, "PayOrderNo").toString())
                         .arg(pay->dtsDetail->valueAt(r, "NeedPayAmount").toDouble())
                         .arg(pay->dtsDetail->valueAt(r, "NowCollated").toDouble());
    lines.sort();
    QStringList expected{bill1 + "|30|30", bill2 + "|20|20"};
    expected.sort();
    EXPECT_EQ(lines, expected);
    pay->bSaveExecute();
    expectNoMessage();
    const QString payNo = pay->ShownOrderNo();
    pay->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(figures(), "G1 20 at 3.75|due 0|account 950");
    EXPECT_EQ(paid(bill1) + "|" + paid(bill2), "30|20");

    // A settled stock bill keeps its audit.
    show(*stock, bill2);
    stock->bUnCheckExecute();
    EXPECT_EQ(refusal(), "The Bill has paid, unable to anti-audit!");

    // Reversals in reverse order: the payment, the second bill, the first.
    reverse(*pay);
    EXPECT_NE(pay->ShownOrderNo(), payNo);
    EXPECT_EQ(figures(), "G1 20 at 3.75|due 50|account 1000");
    EXPECT_EQ(paid(bill1) + "|" + paid(bill2), "0|0");

    show(*stock, bill2);
    reverse(*stock);
    EXPECT_EQ(figures(), "G1 16 at 3.4375|due 30|account 1000");
    EXPECT_EQ(progress(orderNo), "0|6");
    show(*stock, bill1);
    reverse(*stock);
    EXPECT_EQ(figures(), start);
    EXPECT_EQ(progress(orderNo), "0|0");
    // Once the bills are reversed the order is offered again with all 10 open.
    stock->bAddExecute();
    stock->suiCmbInStoreType->setCurrentIndex(0);
    setFields(*stock->dtsMain, {{"SupplierNo", "S1"}, {"StoreNo", "W1"}});
    EXPECT_TRUE(offered(*stock, orderNo));
    stock->bCancelExecute();
    messages.clear();

    // Every bill is marked reversed and its copy is in place.
    EXPECT_EQ(rowsOf(db(), "select count(*) filter (where HasRed = 1) || '|' || count(*) filter (where RedFlag = 1)"
                           " from CKJHCheck"),
              QStringList{"2|2"});
    EXPECT_EQ(rowsOf(db(), "select count(*) filter (where HasRed = 1) || '|' || count(*) filter (where RedFlag = 1)"
                           " from JHPay"),
              QStringList{"1|1"});
}

// The audited order O1 has 10 × G1 and 4 × G2. Stock bill B1 receives 3 × G1
// and the 4 × G2, B2 the other 7 × G1; another workstation audits B1 while
// this one audits B2 in the window. Both post; the order's progress is the
// sum and the order is complete.
TEST_F(PurchaseChain, TwoWorkstationsReceivingAgainstOneOrderAddUp)
{
    sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, CheckFlag, CheckMan)"
                  " values ('O1', '2024-03-01', 'Ann', 'S1', 'W1', 1, 'Ann')");
    sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) values"
                  " ('O1', 1, 'G1', 10, 5, 50), ('O1', 2, 'G2', 4, 6, 24)");
    for (const auto &[no, amount] : {std::pair{"B1", 39}, std::pair{"B2", 35}})
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, InOutTypeNo,"
                      " BillOrderNo, CollateType, Amount, CKAmount, CheckFlag)"
                      " values (:no, '2024-03-05', 'Ann', 'S1', 'W1', 1, 'O1', 0, :amount, :amount, 0)",
                {{"no", no}, {"amount", amount}});
    sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount,"
                  " CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo) values"
                  " ('B1', 1, 'G1', 3, 5, 15, 15, 5, 15, 'O1', 1), ('B1', 2, 'G2', 4, 6, 24, 24, 6, 24, 'O1', 2),"
                  " ('B2', 1, 'G1', 7, 5, 35, 35, 5, 35, 'O1', 1)");

    auto w = open<TfrmCKJHOrder>("B2");
    ASSERT_EQ(w->ShownOrderNo(), "B2");
    const bool waited = whileAnotherHoldsItsLocks(
        [](const BillPosting &p) { EXPECT_EQ(StockBillPosting(PurchaseSide(), p).audit("B1"), ""); },
        [&] { w->bCheckExecute(); });
    EXPECT_TRUE(waited);
    expectNoMessage();
    EXPECT_EQ(rowsOf(db(), "select SerialNo || '|' || InStoreQty::float8 from JHOrderDetail order by SerialNo"),
              (QStringList{"1|10", "2|4"}));
    EXPECT_EQ(rowsOf(db(), "select FinishFlag from JHOrder"), QStringList{"1"});
    EXPECT_EQ(rowsOf(db(), "select GoodsNo || '|' || Quantity::float8 from CKCurrStore order by 1"),
              (QStringList{"G1|20", "G2|4"}));
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"74"});
    EXPECT_EQ(rowsOf(db(), "select OrderNo || '|' || CheckFlag || '|' || CheckMan from CKJHCheck order by 1"),
              (QStringList{"B1|1|Other", "B2|1|Administrator"}));
}

// Both stock bills receive the whole order of 10 × G1: another workstation
// audits B1 while this one audits B2 in the window. B2 waits for the order,
// then finds it completed and is refused; the order is received once.
TEST_F(PurchaseChain, TwoWorkstationsReceivingTheWholeOrderReceiveItOnce)
{
    sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, CheckFlag, CheckMan)"
                  " values ('O1', '2024-03-01', 'Ann', 'S1', 'W1', 1, 'Ann')");
    sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                  " values ('O1', 1, 'G1', 10, 5, 50)");
    for (const char *no : {"B1", "B2"}) {
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, InOutTypeNo,"
                      " BillOrderNo, CollateType, Amount, CKAmount, CheckFlag)"
                      " values (:no, '2024-03-05', 'Ann', 'S1', 'W1', 1, 'O1', 0, 50, 50, 0)",
                {{"no", no}});
        sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount,"
                      " CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo)"
                      " values (:no, 1, 'G1', 10, 5, 50, 50, 5, 50, 'O1', 1)",
                {{"no", no}});
    }

    auto w = open<TfrmCKJHOrder>("B2");
    ASSERT_EQ(w->ShownOrderNo(), "B2");
    const bool waited = whileAnotherHoldsItsLocks(
        [](const BillPosting &p) { EXPECT_EQ(StockBillPosting(PurchaseSide(), p).audit("B1"), ""); },
        [&] { w->bCheckExecute(); });
    EXPECT_TRUE(waited);
    EXPECT_EQ(refusal(), "The purchase order quoted in this bill is completed, and can't re-enter stocks");
    EXPECT_EQ(rowsOf(db(), "select InStoreQty::float8 from JHOrderDetail"), QStringList{"10"});
    EXPECT_EQ(rowsOf(db(), "select OrderNo || '|' || CheckFlag from CKJHCheck order by 1"),
              (QStringList{"B1|1", "B2|0"}));
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"), QStringList{"20"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"50"});
}

// Two payments settling the one open bill CK1 (100): another workstation
// audits FK1 (100) while this one audits FK2 (60) in the window. FK2 waits,
// then is refused in the information box and changes nothing.
TEST_F(PurchaseChain, OfTwoPaymentsOnOneOpenBillTheSecondIsRefused)
{
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, InOutTypeNo, CollateType, Amount,"
                  " CheckFlag, CheckMan) values ('CK1', '2024-03-01', 'S1', 1, 0, 100, 1, 'Ann')");
    sqlExec(db(), "update JBSupplier set NeedPay = 100");
    for (const auto &[no, amount] : {std::pair{"FK1", 100}, std::pair{"FK2", 60}}) {
        sqlExec(db(), "insert into JHPay (OrderNo, OrderDate, Operator, SupplierNo, PayType, RePayType, Amount,"
                      " TAdjustAmount, CheckFlag) values (:no, '2024-03-03', 'Ann', 'S1', 1, 'A1', :amount, 0, 0)",
                {{"no", no}, {"amount", amount}});
        sqlExec(db(), "insert into JHPayDetail (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust, Amount)"
                      " values (:no, 1, 'CK1', 1, :amount, 0, :amount)",
                {{"no", no}, {"amount", amount}});
    }

    auto w = open<TfrmJHPay>("FK2");
    ASSERT_EQ(w->ShownOrderNo(), "FK2");
    const bool waited = whileAnotherHoldsItsLocks(
        [](const BillPosting &p) {
            EXPECT_EQ(PayPosting(PurchaseSide(), p).audit("FK1"), "");
            // The audit stamp is the document base's.
            sqlExec(p.db(), "update JHPay set CheckFlag = 1, CheckMan = 'Other' where OrderNo = 'FK1'");
        },
        [&] { w->bCheckExecute(); });
    EXPECT_TRUE(waited);
    EXPECT_EQ(refusal(), "The bill《CK1》has not so much to pay,unable to audit!");
    EXPECT_EQ(rowsOf(db(), "select OrderNo || '|' || CheckFlag from JHPay order by 1"),
              (QStringList{"FK1|1", "FK2|0"}));
    EXPECT_EQ(rowsOf(db(), "select PayAmount::float8 from CKJHCheck"), QStringList{"100"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'"), QStringList{"900"});
}
