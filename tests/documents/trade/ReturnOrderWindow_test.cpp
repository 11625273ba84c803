// The purchase return order window on the real tables and dictionary keys:
// filling from the received lines of an order, the source button and
// validation refusals in order, and the settlement box's audit and
// anti-audit through the window.
#include "MessageRecorder.h"
#include "../engine/DocumentLogin.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QToolButton>

namespace
{
void pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString lineText(const DataSet &lines, int row, const QStringList &fields)
{
    QStringList values;
    for (const QString &f : fields)
        values << DataSet::valueText(lines.valueAt(row, f));
    return values.join('|');
}
} // namespace

// Supplier S1 (due 100), warehouse W1 (G1: 10 at cost 2.5), account A1. The
// audited purchase order O1: 10 × G1 in bags of 2 at 5 with 5 % tax, 6
// received, and 2 × G2 at 6, none received; O2 has nothing received.
class ReturnOrderWindow : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay)"
                      " values ('S1', 'S1', 'Tea farm', 100)");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 2.5), ('G2', 'G2', 'Black tea', 4)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values ('W1', 'G1', 10, 2.5)");
        sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, CheckFlag) values"
                      " ('O1', '2024-03-01', 'Ann', 'S1', 'W1', 1), ('O2', '2024-03-01', 'Ann', 'S1', 'W1', 1)");
        sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price,"
                      " OrigPrice, DisCount, TaxRate, InStoreQty, ReturnQty) values"
                      " ('O1', 1, 'G1', 10, 'bag', 2, 5, 5, 100, 5, 6, 0),"
                      " ('O1', 2, 'G2', 2, 'box', 1, 6, 6, 100, 0, 0, 0),"
                      " ('O2', 1, 'G1', 3, 'bag', 1, 5, 5, 100, 0, 0, 0)");
        // The order window's keys, where its script has not brought them.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag)"
                      " select k, k, 'Bill', t, false from (values"
                      " ('SQLJHOrder', 'select a.*, s.SupplierName, w.StoreName from JHOrder a left join JBSupplier s"
                      " on s.SupplierNo = a.SupplierNo left join JBStore w on w.StoreNo = a.StoreNo where %s'),"
                      " ('SQLJHOrderDetail', 'select a.*, g.GoodsCode, g.GoodsName from JHOrderDetail a"
                      " left join JBGoods g on g.GoodsNo = a.GoodsNo where %s')) v(k, t)"
                      " where not exists (select 1 from XTSqlData d where lower(d.DataNo) = lower(v.k))");
    }
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    std::unique_ptr<TfrmBuyReturnOrder> open()
    {
        LoginContext.OpenOrderNo.clear();
        auto w = std::make_unique<TfrmBuyReturnOrder>();
        w->show();
        pump();
        return w;
    }
    QStringList shown()
    {
        QStringList texts;
        for (const MessageRecorder::Message &m : messages.messages())
            texts << m.caption + ":" + m.text;
        messages.clear();
        return texts;
    }
    void header(TfrmBuyReturnOrder &w, const QVariantMap &values)
    {
        DetachedHandlers detached(*w.dtsMain, values.keys());
        w.dtsMain->edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            w.dtsMain->setValue(it.key(), it.value());
        w.dtsMain->post();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(ReturnOrderWindow, TheWindowAndItsListDialogAreRegistered)
{
    const QStringList added = RegisterTradeReturnWindows();
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmBuyReturnOrder"));
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmSelectReBOrder"));
    Q_UNUSED(added);
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Purchase Return Order");
    EXPECT_EQ(w->chkSelectStore->text() + "|" + w->chkSelectPay->text() + "|" + w->chkSelectPayNStore->text(),
              "Stock-in|Advance payment|Stock-in and Paid");
    EXPECT_EQ(w->grbSelectType->objectName(), "grbSelectType");
    EXPECT_EQ(w->btSelectOrder->text(), ".......");
}

TEST_F(ReturnOrderWindow, FillsTheReceivedQuantityWithItsOwnUnits)
{
    auto w = open();
    w->bAddExecute();
    w->FillFromPurchaseOrder("O1");
    EXPECT_EQ(shown(), QStringList{});
    const QStringList fields{"SerialNo", "GoodsNo", "Quantity", "UnitQuantity", "UnitRate", "BuyAmount",
                             "TaxAmount", "Amount", "RelateOrderNo", "OrderSerialNo"};
    // Only line 1, with its received 6 (12 units at rate 2, not the ordered 20).
    EXPECT_EQ(lineText(*w->dtsDetail, 0, fields), "1|G1|6|12|2|30|1.5|31.5|O1|1");
    EXPECT_EQ(w->dtsDetail->recordCount(), 1);
    EXPECT_EQ(QStringList({w->dtsMain->text("SupplierNo"), w->dtsMain->text("StoreName"),
                           w->dtsMain->text("ReturnOrderNo"), w->dtsMain->text("Memo")})
                  .join('|'),
              "S1|Main store|O1|The bill is generated from the Purchase Order'O1'");

    // An order with nothing received: the hint, no lines, the header stays.
    w->FillFromPurchaseOrder("O2");
    EXPECT_EQ(shown(), QStringList{"Hint!:The goods under  this purchase order has not receipted in warehouse!"});
    int goodsLines = 0;
    for (int i = 0; i < w->dtsDetail->recordCount(); ++i)
        goodsLines += w->dtsDetail->valueAt(i, "GoodsNo").isNull() ? 0 : 1;
    EXPECT_EQ(goodsLines, 0);
    EXPECT_EQ(w->dtsMain->text("ReturnOrderNo"), "O2");
}

TEST_F(ReturnOrderWindow, SourceButtonAndValidationRefuseInOrder)
{
    auto w = open();
    w->SelectOrderClick();
    EXPECT_EQ(shown(), QStringList{"Error!:The bill is not in editor state! You can't choose order"});
    w->bAddExecute();
    header(*w, {{"OrderDate", QVariant()}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:Billing date can not be empty!"});
    header(*w, {{"OrderDate", QDateTime(QDate(2024, 3, 5), QTime())}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:The supplier can not be empty!"});
    header(*w, {{"SupplierNo", "S1"}, {"SettleTypeFlag", 3}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:Please choose the Warehouse when you pay for the money or Stock-in!"});
    header(*w, {{"StoreNo", "W1"}, {"SettleTypeFlag", 2}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:Bill list can not be empty! "});
    w->FillFromPurchaseOrder("O1");
    header(*w, {{"SettleTypeFlag", 2}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:Please input the advance payment When you advance the payment!"});
    header(*w, {{"PreAmount", 20}});
    w->bSaveExecute();
    EXPECT_EQ(shown(),
              QStringList{"Error!:Please choose the payment account when you advance the payment or pay for the money!"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from JHReOrder"), QStringList{"0"});
}

TEST_F(ReturnOrderWindow, StockInBoxAuditsAndAntiAuditsThroughTheWindow)
{
    auto w = open();
    w->bAddExecute();
    w->FillFromPurchaseOrder("O1");
    header(*w, {{"SettleTypeFlag", 1}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{});
    const QString no = w->ShownOrderNo();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(rowsOf(db(), "select Amount::float8, BuyAmount::float8, TaxAmount::float8 from JHReOrder"),
              QStringList{"31.5|30|1.5"});

    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"), QStringList{"4"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"68.5"});
    EXPECT_EQ(rowsOf(db(), "select ReturnQty::float8 from JHOrderDetail where OrderNo = 'O1' order by SerialNo"),
              (QStringList{"6", "0"}));
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, CheckMan, CKJHCheckOrderNo = (select OrderNo from CKJHCheck)"
                           " from JHReOrder"),
              QStringList{"1|Administrator|true"});
    EXPECT_TRUE(w->chkSelectStore->isChecked());

    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{":The bill  has  audited,it can not be audited again!"});

    w->bUnCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"), QStringList{"10"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"100"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKJHCheck"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, coalesce(CKJHCheckOrderNo, '') from JHReOrder"), QStringList{"0|"});
    EXPECT_EQ(rowsOf(db(), "select ReturnQty::float8 from JHOrderDetail where OrderNo = 'O1' order by SerialNo"),
              (QStringList{"0", "0"}));

    // Audited again and reversed: the copy is shown and everything is back.
    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    messages.answer(MsgAnswer::Yes);
    w->bRedExecute();
    messages.clear();
    const QString red = w->ShownOrderNo();
    ASSERT_NE(red, no);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo, Amount::float8 from JHReOrder where OrderNo = '%1'").arg(red)),
              QStringList{"Invalided Bill [" + no + "]|-31.5"});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"), QStringList{"10"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"100"});
    EXPECT_EQ(rowsOf(db(), "select ReturnQty::float8 from JHOrderDetail where OrderNo = 'O1' order by SerialNo"),
              (QStringList{"0", "0"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select HasRed from JHReOrder where OrderNo = '%1'").arg(no)),
              QStringList{"1"});
}
