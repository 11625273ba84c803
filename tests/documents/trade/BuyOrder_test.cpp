// The purchase order window on the real tables and dictionary keys: adding,
// saving, audit, anti-audit, audit again and reversal for each settlement
// kind, driven through the window's controls, with the stored effects; the
// refusals in their box; the validation texts in order; the line rule; two
// workstations auditing one order. OrderPosting's own test checks the
// figures of every generated bill in depth.
#include "MessageRecorder.h"
#include "../engine/DocumentLogin.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/OrderPosting.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

#include <atomic>
#include <thread>

namespace
{
void pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void setHeader(DataSet &header, const QVariantMap &values)
{
    DetachedHandlers detached(header, values.keys());
    if (header.state() == DataSet::State::Browse)
        header.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        header.setValue(it.key(), it.value());
    header.post();
}

// One goods line written with no handler running.
void setLine(DataSet &lines, int row, const char *goods, double quantity, double price)
{
    lines.moveTo(row);
    const QStringList fields{"GoodsNo", "GoodsCode", "Quantity", "Price", "BuyAmount", "TaxAmount", "Amount"};
    DetachedHandlers detached(lines, fields);
    lines.edit();
    lines.setValue("GoodsNo", goods);
    lines.setValue("GoodsCode", goods);
    lines.setValue("Quantity", quantity);
    lines.setValue("Price", price);
    lines.setValue("BuyAmount", quantity * price);
    lines.setValue("TaxAmount", 0);
    lines.setValue("Amount", quantity * price);
    lines.post();
}

const QString kStart = "G1:10,G2:20|due 100|advance 10|account 1000|stock bills 0|payments 0";
} // namespace

// Supplier S1 (due 100, advance 10), warehouse W1 holding 10 of G1 and 20 of
// G2, account A1 with 1000. Orders have 4 × G1 at 5 and 2 × G2 at 6: 32.
class BuyOrderWindow : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
        LoginContext.MinusStorage = false;
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                      " values ('S1', 'S1', 'Tea farm', 100, 10)");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 2.5), ('G2', 'G2', 'Black tea', 4)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values"
                      " ('W1', 'G1', 10, 2.5), ('W1', 'G2', 20, 4)");
    }
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    std::unique_ptr<TfrmBuyOrder> open(const QString &no = QString())
    {
        LoginContext.OpenOrderNo = no;
        auto w = std::make_unique<TfrmBuyOrder>();
        w->show();
        pump();
        return w;
    }

    // Adds and saves an order of settlement `kind`, choosing it with its box.
    QString addOrder(TfrmBuyOrder &w, int kind)
    {
        w.bAddExecute();
        EXPECT_TRUE(w.grbSelectType->isEnabled());
        QCheckBox *boxes[] = {nullptr, w.chkSelectStore, w.chkSelectPay, w.chkSelectPayNStore};
        if (boxes[kind])
            boxes[kind]->click();
        QVariantMap header{{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"StoreNo", "W1"},
                           {"StoreName", "Main store"}};
        if (kind == 2)
            header.insert("PreAmount", 30);
        if (kind == 2 || kind == 3)
            header.insert({{"RePayType", "A1"}, {"RePayName", "Cash"}});
        setHeader(*w.dtsMain, header);
        setLine(*w.dtsDetail, 0, "G1", 4, 5);
        setLine(*w.dtsDetail, 1, "G2", 2, 6);
        w.bSaveExecute();
        expectNoMessage();
        return w.ShownOrderNo();
    }

    // Stock of W1, the supplier's due and advance, the account, and the
    // counts of stock bills and payments.
    QString figures() const
    {
        QStringList stock = rowsOf(db(), "select GoodsNo || ':' || Quantity::float8 from CKCurrStore"
                                         " where StoreNo = 'W1' order by 1");
        return stock.join(',') +
               rowsOf(db(), "select '|due ' || NeedPay::float8 || '|advance ' || AdvanceAmount::float8"
                            " || '|account ' || (select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1')"
                            " || '|stock bills ' || (select count(*) from CKJHCheck)"
                            " || '|payments ' || (select count(*) from JHPay) from JBSupplier where SupplierNo = 'S1'")
                   .value(0);
    }
    // Audit stamp, settlement kind, whether each link is filled, HasRed, RedFlag.
    QString order(const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select CheckFlag, coalesce(CheckMan, ''), SettleTypeFlag,"
                                           " coalesce(CKJHCheckOrderNo, '') <> '', coalesce(JHPayOrderNo, '') <> '',"
                                           " coalesce(HasRed, 0), coalesce(RedFlag, 0)"
                                           " from JHOrder where OrderNo = '%1'").arg(no))
            .value(0);
    }
    void expectNoMessage()
    {
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        messages.clear();
    }
    // The one refusal shown since the last check, in a box with an empty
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

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(BuyOrderWindow, EachKindSavesAuditsAntiAuditsAuditsAgainAndReverses)
{
    struct Case {
        int kind;
        const char *audited; // figures after the audit
        const char *stamp;   // the order after the audit
    };
    const Case cases[] = {
        {0, "G1:10,G2:20|due 100|advance 10|account 1000|stock bills 0|payments 0", "1|Administrator|0|false|false|0|0"},
        {1, "G1:14,G2:22|due 132|advance 10|account 1000|stock bills 1|payments 0", "1|Administrator|1|true|false|0|0"},
        {2, "G1:10,G2:20|due 100|advance 40|account 970|stock bills 0|payments 1", "1|Administrator|2|false|true|0|0"},
        {3, "G1:14,G2:22|due 100|advance 10|account 968|stock bills 1|payments 1", "1|Administrator|3|true|true|0|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = open();
        const QString no = addOrder(*w, c.kind);
        EXPECT_EQ(order(no), QString("0||%1|false|false|0|0").arg(c.kind));
        const QString start = figures();

        w->bCheckExecute();
        expectNoMessage();
        EXPECT_EQ(order(no), c.stamp);
        EXPECT_EQ(figures(), c.audited);

        w->bUnCheckExecute();
        expectNoMessage();
        EXPECT_EQ(order(no), QString("0||%1|false|false|0|0").arg(c.kind));
        EXPECT_EQ(figures(), start);

        w->bCheckExecute();
        expectNoMessage();
        EXPECT_EQ(order(no), c.stamp);

        messages.answer(MsgAnswer::Yes);
        w->bRedExecute();
        EXPECT_EQ(messages.texts(),
                  QStringList{"Invailding the bill and create a new bill,are you sure to invaild it?"});
        messages.clear();
        const QString red = w->ShownOrderNo();
        ASSERT_NE(red, no); // the copy is shown
        EXPECT_EQ(order(no).section('|', 5), "1|0");
        EXPECT_EQ(order(red).section('|', 5), "0|1");
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo, Amount::float8 from JHOrder where OrderNo = '%1'").arg(red)),
                  QStringList{"Invalided Bill [" + no + "]|-32"});
        // Stock, due, advance and account are back where they started.
        EXPECT_EQ(figures().section('|', 0, 3), start.section('|', 0, 3));

        // The reversed order refuses a second reversal and an anti-audit.
        w->strMTableIDValue = no;
        w->ReloadBill();
        w->bUnCheckExecute();
        EXPECT_EQ(refusal(), "The bill has invalied,it can not be invalied again!");
        sqlExec(db(), "delete from JHPayDetail; delete from JHPay; delete from CKJHCheckDetail; delete from CKJHCheck;"
                      " delete from JHOrderDetail; delete from JHOrder;"
                      " update JBSupplier set NeedPay = 100, AdvanceAmount = 10 where SupplierNo = 'S1';"
                      " update JBAccountDetail set Amount = 1000 where AccSubjectNo = 'A1';"
                      " update CKCurrStore set Quantity = case GoodsNo when 'G1' then 10 else 20 end");
        EXPECT_EQ(figures(), kStart);
    }
}

// The refusals of the audit, anti-audit and reversal, each in the box with
// an empty caption and the information icon; nothing changes.
TEST_F(BuyOrderWindow, RefusalsAreShownInAnInformationBoxAndChangeNothing)
{
    auto w = open();
    const QString no = addOrder(*w, 0);
    w->bUnCheckExecute();
    EXPECT_EQ(refusal(), "The order has not audit,unable to anti-audit!");
    messages.answer(MsgAnswer::Yes);
    w->bRedExecute();
    EXPECT_EQ(messages.messages().size(), 2) << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.last().text, "The bill has not been audited,it can not be invalied!");
    EXPECT_EQ(messages.last().caption, "");
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    messages.clear();

    w->bCheckExecute();
    expectNoMessage();
    // Kind 0: once a line has been received, the anti-audit is refused.
    sqlExec(db(), "update JHOrderDetail set InStoreQty = 1 where SerialNo = 2");
    w->bUnCheckExecute();
    EXPECT_EQ(refusal(), "The order has occurred the stock taking, unable to anti-audit!");
    EXPECT_EQ(order(no), "1|Administrator|0|false|false|0|0");
    EXPECT_EQ(figures(), kStart);
}

TEST_F(BuyOrderWindow, SavingChecksTheRulesInOrder)
{
    struct Case {
        const char *what;
        int kind;
        QVariantMap header;
        bool lines;
        const char *text;
        const char *focus;
    };
    const QVariantMap full{{"SupplierNo", "S1"}, {"StoreNo", "W1"}, {"PreAmount", 30}, {"RePayType", "A1"}};
    const auto without = [&full](std::initializer_list<const char *> names) {
        QVariantMap m = full;
        for (const char *n : names)
            m.insert(n, QVariant());
        return m;
    };
    const Case cases[] = {
        {"no date", 1, without({"SupplierNo", "StoreNo"}), false, "Billing date can not be empty!", "dbOrderDate"},
        {"no supplier", 1, without({"SupplierNo", "StoreNo"}), false, "The supplier can not be empty!", "suidbSupplier"},
        {"kind 1 without warehouse", 1, without({"StoreNo"}), false,
         "Please choose the Warehouse when you pay for the money or Stock-in!", "suidbStoreName"},
        {"kind 3 without warehouse", 3, without({"StoreNo"}), false,
         "Please choose the Warehouse when you pay for the money or Stock-in!", "suidbStoreName"},
        {"no lines", 2, without({"StoreNo", "PreAmount", "RePayType"}), false, "Bill list can not be empty!", ""},
        {"kind 2 without advance", 2, without({"StoreNo", "PreAmount", "RePayType"}), true,
         "Please input the advance payment When you advance the payment!", "suidbPreAmount"},
        {"kind 2 without account", 2, without({"StoreNo", "RePayType"}), true,
         "Please choose the payment account when you advance the payment or pay for the money! ", "suidbRePayType"},
        {"kind 3 without account", 3, without({"RePayType"}), true,
         "Please choose the payment account when you advance the payment or pay for the money! ", "suidbRePayType"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open();
        w->bAddExecute();
        QVariantMap header = c.header;
        header.insert("SettleTypeFlag", c.kind);
        if (QByteArray(c.what) == "no date")
            header.insert("OrderDate", QVariant());
        setHeader(*w->dtsMain, header);
        if (c.lines)
            setLine(*w->dtsDetail, 0, "G1", 1, 5);
        w->bSaveExecute();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.messages().first().text, c.text);
        EXPECT_EQ(messages.messages().first().caption, "Error!");
        messages.clear();
        if (*c.focus)
            EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), c.focus);
        EXPECT_EQ(rowsOf(db(), "select count(*) from JHOrder"), QStringList{"0"});
        w->bCancelExecute();
        messages.clear();
    }
}

// A quantity below what was received already is set back, with the hint,
// and the amount follows it.
TEST_F(BuyOrderWindow, AQuantityBelowTheReceivedOneIsSetBack)
{
    auto w = open();
    const QString no = addOrder(*w, 0);
    sqlExec(db(), "update JHOrderDetail set InStoreQty = 3 where SerialNo = 1");
    w->ReloadBill();
    w->bEditExecute();
    DataSet &lines = *w->dtsDetail;
    lines.moveTo(0);
    lines.edit();
    lines.setValue("Quantity", 2);
    EXPECT_EQ(messages.texts(), QStringList{"订货数量不能小于入库数量!"});
    messages.clear();
    EXPECT_EQ(lines.value("Quantity").toDouble(), 3);
    EXPECT_EQ(lines.value("Amount").toDouble(), 15);
    // Above the received quantity nothing is said.
    lines.setValue("Quantity", 5);
    expectNoMessage();
    EXPECT_EQ(lines.value("Quantity").toDouble(), 5);
}

// Another workstation audits the order while this one's audit waits for the
// order's row: one posting, and this one is told the order is audited.
TEST_F(BuyOrderWindow, TwoWorkstationsAuditingOneOrderPostItOnce)
{
    auto w = open();
    const QString no = addOrder(*w, 1);
    std::atomic<bool> locked{false};
    std::atomic<bool> waited{false};
    std::thread other([&] {
        {
            const QSqlDatabase conn = server().connect("other_workstation", dbName());
            const QSqlDatabase watcher = server().connect("other_watcher", dbName());
            Transaction t(conn);
            const BillPosting posting(conn, "Other", false);
            EXPECT_EQ(OrderPosting(PurchaseSide(), posting).audit(no), "");
            sqlExec(conn, "update JHOrder set CheckFlag = 1, CheckMan = 'Other' where OrderNo = :no", {{"no", no}});
            locked = true;
            waited = someoneWaitsForALock(watcher);
            t.commit();
        }
        QSqlDatabase::removeDatabase("other_workstation");
        QSqlDatabase::removeDatabase("other_watcher");
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    w->bCheckExecute();
    other.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(refusal(), "The bill  has  audited,it can not be audited again!");
    EXPECT_EQ(order(no), "1|Other|1|true|false|0|0");
    EXPECT_EQ(figures(), "G1:14,G2:22|due 132|advance 10|account 1000|stock bills 1|payments 0");
}

TEST_F(BuyOrderWindow, TheWindowAndItsListDialogAreRegistered)
{
    const QStringList added = RegisterBuyOrderWindows();
    const WindowClass *order = WindowRegistry::instance().find("TfrmBuyOrder");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->caption, "Purchase Order");
    const WindowClass *list = WindowRegistry::instance().find("TfrmSelectBOrder");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->caption, "Order List");
    auto w = open();
    EXPECT_EQ(w->objectName(), "frmBuyOrder");
    EXPECT_EQ(w->windowTitle(), "Purchase Order");
    EXPECT_EQ(w->chkSelectStore->text(), "Stock-in ");
    EXPECT_EQ(w->chkSelectPay->text(), "Advance payment");
    EXPECT_EQ(w->chkSelectPayNStore->text(), "Stock-in  and Paid");
}
