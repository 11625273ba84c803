// The purchase stock bill window on the real tables and dictionary keys:
// filling from a partly received order and from a return order, saving and
// auditing through the window, its refusals (box without caption) and the
// source button's checks.
#include "MessageRecorder.h"
#include "../engine/DocumentLogin.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/trade/StockBillWindow.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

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

// Supplier S1, warehouse W1 (G1: 10 at cost 2.5), account A1. The audited
// purchase order O1: 10 × G1 in bags of 2 at 5 with 5 % tax, 6 received, and
// 2 × G2 at 6, all received. The audited return order R1: 3 × G1, 1 sent.
class StockBillWindow : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay)"
                      " values ('S1', 'S1', 'Tea farm', 0)");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 2.5), ('G2', 'G2', 'Black tea', 4)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values ('W1', 'G1', 10, 2.5)");
        for (const char *table : {"JHOrder", "JHReOrder"})
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, CheckFlag)"
                                         " values (:no, '2024-03-01', 'Ann', 'S1', 'W1', 1)")
                              .arg(table),
                    {{"no", QString(table) == "JHOrder" ? "O1" : "R1"}});
        sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price,"
                      " OrigPrice, DisCount, TaxRate, InStoreQty) values"
                      " ('O1', 1, 'G1', 10, 'bag', 2, 5, 5, 100, 5, 6), ('O1', 2, 'G2', 2, 'box', 1, 6, 6, 100, 0, 2)");
        sqlExec(db(), "insert into JHReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price,"
                      " TaxRate, InStoreQty) values ('R1', 1, 'G1', 3, 'bag', 2, 5, 0, 1)");
        // The order windows' keys, where their scripts have not brought them.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag)"
                      " select k, k, 'Bill', t, false from (values"
                      " ('SQLJHOrder', 'select a.*, s.SupplierName, w.StoreName from JHOrder a left join JBSupplier s"
                      " on s.SupplierNo = a.SupplierNo left join JBStore w on w.StoreNo = a.StoreNo where %s'),"
                      " ('SQLJHOrderDetail', 'select a.*, g.GoodsCode, g.GoodsName from JHOrderDetail a"
                      " left join JBGoods g on g.GoodsNo = a.GoodsNo where %s'),"
                      " ('SQLJHReOrder', 'select a.*, s.SupplierName, w.StoreName from JHReOrder a left join JBSupplier s"
                      " on s.SupplierNo = a.SupplierNo left join JBStore w on w.StoreNo = a.StoreNo where %s'),"
                      " ('SQLJHReOrderDetail', 'select a.*, g.GoodsCode, g.GoodsName from JHReOrderDetail a"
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

    std::unique_ptr<TfrmCKJHOrder> open()
    {
        LoginContext.OpenOrderNo.clear();
        auto w = std::make_unique<TfrmCKJHOrder>();
        w->show();
        pump();
        return w;
    }
    // The messages since the last call, as caption:text.
    QStringList shown()
    {
        QStringList texts;
        for (const MessageRecorder::Message &m : messages.messages())
            texts << m.caption + ":" + m.text;
        messages.clear();
        return texts;
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(StockBillWindow, FillsTheOpenQuantityOfAPartlyReceivedOrderSavesAndAudits)
{
    auto w = open();
    w->bAddExecute();
    w->suiCmbInStoreType->setCurrentIndex(0);
    w->FillFromPurchaseOrder("O1");
    EXPECT_EQ(shown(), QStringList{});
    const QStringList fields{"GoodsNo", "Quantity", "UnitQuantity", "CKPrice", "BuyAmount",
                             "TaxAmount", "Amount", "CKAmount", "RelatedOrderNo", "OrderSerialNo"};
    // Only line 1, with its open 4 (8 bags' worth of units at rate 2).
    EXPECT_EQ(lineText(*w->dtsDetail, 0, fields), "G1|4|8|5|20|1|21|20|O1|1");
    EXPECT_EQ(w->dtsDetail->recordCount(), 1);
    EXPECT_EQ(w->dtsMain->text("SupplierNo") + "|" + w->dtsMain->text("StoreName") + "|" +
                  w->dtsMain->text("BillOrderNo") + "|" + w->dtsMain->text("Memo"),
              "S1|Main store|O1|The bill is generated from the  Purchase Order [O1]");

    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{});
    const QString no = w->ShownOrderNo();
    EXPECT_EQ(rowsOf(db(), "select InOutTypeNo, Amount::float8, CKAmount::float8, CheckFlag from CKJHCheck"),
              QStringList{"1|21|20|0"});
    EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());

    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"), QStringList{"14"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"21"});
    EXPECT_EQ(rowsOf(db(), "select h.FinishFlag, l.InStoreQty::float8 from JHOrder h join JHOrderDetail l"
                           " on l.OrderNo = h.OrderNo and l.SerialNo = 1"),
              QStringList{"1|10"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select CheckFlag, CheckMan from CKJHCheck where OrderNo = '%1'").arg(no)),
              QStringList{"1|Administrator"});

    // Audited again: the completed order is named first, in a box without caption.
    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{":The purchase order quoted in this bill is completed, and can't re-enter stocks"});
    w->bUnCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select FinishFlag from JHOrder"), QStringList{"0"});

    // The window as the operator sees it.
    const QString shot = QDir(qEnvironmentVariable("VELTO_BUILD_DIR", QDir::tempPath())).filePath("purchase_stock_bill.png");
    EXPECT_TRUE(w->grab().toImage().save(shot));
}

TEST_F(StockBillWindow, AReturnLineTakesTheOpenQuantityAndTheGoodsCost)
{
    auto w = open();
    w->bAddExecute();
    w->suiCmbInStoreType->setCurrentIndex(1);
    w->FillFromPurchaseReturnOrder("R1");
    EXPECT_EQ(lineText(*w->dtsDetail, 0, {"GoodsNo", "Quantity", "UnitQuantity", "CKPrice", "CKAmount", "Amount"}),
              "G1|2|4|2.5|5|10");
    EXPECT_EQ(w->dtsMain->text("Memo"), "The bill is generated from Purchase Return Order 'R1'");
    w->bSaveExecute();
    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select InOutTypeNo from CKJHCheck"), QStringList{"2"});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"), QStringList{"8"});
    EXPECT_EQ(rowsOf(db(), "select InStoreQty::float8 from JHReOrderDetail"), QStringList{"3"});
}

TEST_F(StockBillWindow, SourceButtonAndSavingRefuseInOrder)
{
    auto w = open();
    w->btClick();
    EXPECT_EQ(shown(), QStringList{"Error!:The bill is not in editor state! You can't choose order!"});
    w->bAddExecute();
    w->btClick();
    EXPECT_EQ(shown(), QStringList{"Error!:Please choose the Purchase Type!"});

    const auto header = [&w](const QVariantMap &values) {
        DetachedHandlers detached(*w->dtsMain, values.keys());
        w->dtsMain->edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            w->dtsMain->setValue(it.key(), it.value());
        w->dtsMain->post();
    };
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:The supplier can not be empty! "});
    header({{"SupplierNo", "S1"}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:The warehouse can not be empty!"});
    header({{"StoreNo", "W1"}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:Bill list can not be empty! "});
    w->suiCmbInStoreType->setCurrentIndex(0);
    w->FillFromPurchaseOrder("O1");
    header({{"CollateType", 1}, {"PatchAmount", 21}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{"Error!:Please choose the payment account when you pay for the money! "});
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKJHCheck"), QStringList{"0"});

    // Paid from A1: audited with its settling payment; the anti-audit is refused.
    header({{"RePayType", "A1"}});
    w->bSaveExecute();
    EXPECT_EQ(shown(), QStringList{});
    w->bCheckExecute();
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'"), QStringList{"979"});
    w->bUnCheckExecute();
    EXPECT_EQ(shown(), QStringList{":The Bill has paid, unable to anti-audit!"});
}
