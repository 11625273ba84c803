// The stock bill window of both sides (purchase bill, sales bill) on the real
// tables and dictionary keys: filling from a partly received (delivered)
// order and from a return order, saving and auditing through the window, its
// refusals (box without caption) and the source button's checks.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "documents/trade/SaleOrder.h"
#include "documents/engine/RootSelectOrder.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>

namespace
{
// Joins the named fields of one line with '|' in the order the caller lists them, so a whole line
// compares as one text such as "G1|2|4|2.5|5|10". A change to a caller's field list needs the same
// change in the expected text.
QString lineText(const DataSet &lines, int row, const QStringList &fields)
{
    QStringList values;
    for (const QString &f : fields)
        values << DataSet::valueText(lines.valueAt(row, f));
    return values.join('|');
}

// One side's stock bill window and what it shows, written out here so the
// side's row is under test.
struct StockSide {
    const char *name;
    // Makes the side's window behind the shared base type, so that one test body can run both
    // sides.
    std::unique_ptr<TfrmTradeStockBill> (*make)();
    // These names go straight into the SQL text through arg(). partnerKey is also a field of the
    // window's header, amountColumn a field of its lines, and movedColumn exists on the order
    // lines and the return lines alike.
    const char *partnerKey, *partnerNo, *partnerTable, *dueColumn, *orderTable, *orderLines, *returnTable,
        *returnLines, *amountColumn, *movedColumn, *stockTable;
    // A return (kind 2) moves stock the other way, so the tests use +4 × stockSign for the order
    // and −2 × stockSign for the return order.
    int stockSign;        // kind 1 receives (+1) or delivers (−1)
    int moneySign;        // money paid leaves (−1) or enters (+1) the account
    // Ten parts in the order of the field list in the first test. The eighth, CKAmount, is also
    // cut out by position there to check the saved header, so the parts must not be reordered
    // alone.
    const char *line1;    // the filled order line, as lineText shows it
    const char *orderMemo, *returnMemo;
    const char *returnLine; // GoodsNo|Quantity|UnitQuantity|CKPrice|CKAmount|Amount
    // Texts: completed source, kind, partner, warehouse, lines, account, paid.
    const char *finished, *chooseKind, *noPartner, *noStore, *noLines, *noAccount, *paid;
};

// Each instantiation has the same signature whatever W is, which lets the table below hold them as
// plain function pointers.
template <class W> std::unique_ptr<TfrmTradeStockBill> make()
{
    return std::make_unique<W>();
}

const StockSide StockSides[] = {
    {"purchase", &make<TfrmCKJHOrder>, "SupplierNo", "S1", "JBSupplier", "NeedPay", "JHOrder", "JHOrderDetail",
     "JHReOrder", "JHReOrderDetail", "BuyAmount", "InStoreQty", "CKJHCheck", +1, -1, "G1|4|8|5|20|1|21|20|O1|1",
     "The bill is generated from the  Purchase Order [O1]", "The bill is generated from Purchase Return Order 'R1'",
     "G1|2|4|2.5|5|10", "The purchase order quoted in this bill is completed, and can't re-enter stocks",
     "Please choose the Purchase Type!", "The supplier can not be empty! ", "The warehouse can not be empty!",
     "Bill list can not be empty! ", "Please choose the payment account when you pay for the money! ",
     "The Bill has paid, unable to anti-audit!"},
    // A delivery leaves at the goods' cost, from a sales order too.
    {"sales", &make<TfrmCKXSOrder>, "ClientNo", "C1", "JBClient", "NeedRecive", "XSOrder", "XSOrderDetail",
     "XSReOrder", "XSReOrderDetail", "SaleAmount", "OutStoreQty", "CKXSCheck", -1, +1, "G1|4|8|2.5|20|1|21|10|O1|1",
     "The bill is generated from the  Sales Order [O1]", "The bill is generated from the  Sales Return Order [R1]",
     "G1|2|4|2.5|5|10", "The sales order quoted in this bill is completed, and can't out stocks",
     "Please choose the Sales Type!", "The client can not be empty! ", "The warehouse can not be empty! ",
     "Bill list can not be empty!  ", "结Please choose the Gathering account when you  receive the money! ",
     "The Bill has received payment , unable to anti-audit!"},
};
} // namespace

// Supplier S1 and client C1, warehouse W1 (G1: 10 at cost 2.5), account A1.
// For each side the audited order O1: 10 × G1 in bags of 2 at 5 with 5 %
// tax, 6 received (delivered), and 2 × G2 at 6, all of it; the audited
// return order R1: 3 × G1, 1 sent.
class StockBillWindow : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the seeding below already works on db().
        DocumentWindowTest::SetUp();
        // The partners start with nothing due, so the 21 found after an audit comes from that bill
        // alone.
        SeedTradeWorld(db(), {.due = 0, .advance = 0, .g2Stock = -1});
        for (const StockSide &c : StockSides) {
            // The order and the return order share a header layout, so one insert serves both. The
            // number is chosen by comparing pointers, which works because the loop variable is
            // copied from the very members it is compared with.
            for (const char *table : {c.orderTable, c.returnTable})
                sqlExec(db(),
                        QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, CheckFlag)"
                                       " values (:no, '2024-03-01', 'Ann', :partner, 'W1', 1)")
                            .arg(table, c.partnerKey),
                        {{"no", table == c.orderTable ? "O1" : "R1"}, {"partner", c.partnerNo}});
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price,"
                                         " OrigPrice, DisCount, TaxRate, %2) values"
                                         " ('O1', 1, 'G1', 10, 'bag', 2, 5, 5, 100, 5, 6),"
                                         " ('O1', 2, 'G2', 2, 'box', 1, 6, 6, 100, 0, 2)")
                              .arg(c.orderLines, c.movedColumn));
            // Open by 2, and without tax, so the line's amount is simply 2 × 5 = 10.
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price,"
                                         " TaxRate, %2) values ('R1', 1, 'G1', 3, 'bag', 2, 5, 0, 1)")
                              .arg(c.returnLines, c.movedColumn));
        }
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

    std::unique_ptr<TfrmTradeStockBill> open(const StockSide &c)
    {
        // LoginContext is shared and outlives a window, so an order number left from an earlier
        // pass would still be there when the next window is built.
        LoginContext.OpenOrderNo.clear();
        auto w = c.make();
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

    // Rows are joined with ',' and the columns within a row with '|'. A second row would therefore
    // show up in the text, so a match also proves that the query found a single row.
    QString scalarRow(const QString &sql) const { return rowsOf(db(), sql).join(','); }
};

// Follows one bill through its whole life: fill, save, audit, refused second audit, anti-audit.
// After the audit it checks stock, the partner's balance, the order's progress and the bill's own
// flags, since the audit has to move all of them together.
TEST_F(StockBillWindow, FillsTheOpenQuantityOfAPartlyReceivedOrderSavesAndAudits)
{
    for (const StockSide &c : StockSides) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per side, so both sides work on the same goods. Stock
        // and cost are put back here because the expected 10 ± 4 and the sales cost of 2.5 depend
        // on them.
        sqlExec(db(), "update CKCurrStore set Quantity = 10, CostPrice = 2.5 where GoodsNo = 'G1';"
                      " update JBGoods set CostPrice = 2.5 where GoodsNo = 'G1'");
        auto w = open(c);
        w->bAddExecute();
        // The box index is the kind less one: index 0 goes with kind 1, the order, in the call
        // that follows.
        w->suiCmbInStoreType->setCurrentIndex(0);
        w->FillFromSource(1, "O1");
        EXPECT_EQ(shown(), QStringList{});
        const QStringList fields{"GoodsNo", "Quantity", "UnitQuantity", "CKPrice", c.amountColumn,
                                 "TaxAmount", "Amount", "CKAmount", "RelatedOrderNo", "OrderSerialNo"};
        // Only line 1, with its open 4 (8 bags' worth of units at rate 2).
        EXPECT_EQ(lineText(*w->dtsDetail, 0, fields), c.line1);
        // The order has two lines; G2, with 2 of 2 already moved, must not come along.
        EXPECT_EQ(w->dtsDetail->recordCount(), 1);
        EXPECT_EQ(w->dtsMain->text(c.partnerKey) + "|" + w->dtsMain->text("StoreName") + "|" +
                      w->dtsMain->text("BillOrderNo") + "|" + w->dtsMain->text("Memo"),
                  QString(c.partnerNo) + "|Main store|O1|" + c.orderMemo);

        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{});
        const QString no = w->ShownOrderNo();
        // The header totals are written by saving: 21 with tax, and the stock value taken from the
        // eighth part of line1, 20 for the purchase and 10 for the sale. CheckFlag is still 0.
        EXPECT_EQ(scalarRow(QStringLiteral("select InOutTypeNo, Amount::float8, CKAmount::float8, CheckFlag from %1")
                                .arg(c.stockTable)),
                  QStringLiteral("1|21|%1|0").arg(QString(c.line1).section('|', 7, 7)));
        // Once the bill is saved its kind can no longer be switched.
        EXPECT_FALSE(w->suiCmbInStoreType->isEnabled());

        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        // 14 after the receipt, 6 after the delivery. The quantity moves by the 4 of the line, not
        // by its 8 units.
        EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"),
                  QStringList{QString::number(10 + 4 * c.stockSign)});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select %1::float8 from %2").arg(c.dueColumn, c.partnerTable)),
                  QStringList{"21"});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select h.FinishFlag, l.%1::float8 from %2 h join %3 l"
                                              " on l.OrderNo = h.OrderNo and l.SerialNo = 1")
                                   .arg(c.movedColumn, c.orderTable, c.orderLines)),
                  QStringList{"1|10"});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select CheckFlag, CheckMan, CheckDate is not null from %1"
                                              " where OrderNo = '%2'")
                                   .arg(c.stockTable, no)),
                  QStringList{"1|Administrator|true"});

        // Audited again: the completed order is named first, in a box without caption.
        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{QString(":") + c.finished});
        w->bUnCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        // The anti-audit reopens the order, so its open quantity can be billed again.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select FinishFlag from %1").arg(c.orderTable)), QStringList{"0"});
        // The auditor and the date must go together with the flag; coalesce lets an emptied name
        // pass as either null or an empty text.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select CheckFlag, coalesce(CheckMan, ''), CheckDate is null from %1"
                                              " where OrderNo = '%2'")
                                   .arg(c.stockTable, no)),
                  QStringList{"0||true"});

        // The window as the operator sees it.
        const QString shot = QDir(qEnvironmentVariable("VELTO_BUILD_DIR", QDir::tempPath()))
                                 .filePath(QStringLiteral("%1_stock_bill.png").arg(c.name));
        EXPECT_TRUE(w->grab().toImage().save(shot));
    }
}

// Kind 2 takes quantities from the return order but values the stock at the goods' cost on both
// sides, so the purchase return too shows 2.5 and not its price of 5.
TEST_F(StockBillWindow, AReturnLineTakesTheOpenQuantityAndTheGoodsCost)
{
    for (const StockSide &c : StockSides) {
        SCOPED_TRACE(c.name);
        // The first side's audit is not undone in this test and leaves the stock at 8, so the
        // second side needs its 10 back.
        sqlExec(db(), "update CKCurrStore set Quantity = 10, CostPrice = 2.5 where GoodsNo = 'G1';"
                      " update JBGoods set CostPrice = 2.5 where GoodsNo = 'G1'");
        auto w = open(c);
        w->bAddExecute();
        w->suiCmbInStoreType->setCurrentIndex(1);
        w->FillFromSource(2, "R1");
        EXPECT_EQ(lineText(*w->dtsDetail, 0, {"GoodsNo", "Quantity", "UnitQuantity", "CKPrice", "CKAmount", "Amount"}),
                  c.returnLine);
        EXPECT_EQ(w->dtsMain->text("Memo"), c.returnMemo);
        w->bSaveExecute();
        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select InOutTypeNo from %1").arg(c.stockTable)), QStringList{"2"});
        // The direction is reversed: returning to the supplier leaves 8, taking back from the
        // client gives 12.
        EXPECT_EQ(rowsOf(db(), "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'"),
                  QStringList{QString::number(10 - 2 * c.stockSign)});
        // The 1 sent before plus the 2 of this bill, which uses up the return line's 3.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select %1::float8 from %2").arg(c.movedColumn, c.returnLines)),
                  QStringList{"3"});
    }
}

// Each step supplies just one missing thing and then tries again, so the message that follows
// shows which check comes next: partner, warehouse, lines, account. Filling in several at once
// would hide the order.
TEST_F(StockBillWindow, SourceButtonAndSavingRefuseInOrder)
{
    for (const StockSide &c : StockSides) {
        SCOPED_TRACE(c.name);
        auto w = open(c);
        w->btClick();
        EXPECT_EQ(shown(), QStringList{"Error!:The bill is not in editor state! You can't choose order!"});
        w->bAddExecute();
        w->btClick();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.chooseKind});

        // Writes header fields the way a test needs them, in one edit and post. The guard takes
        // exactly the names being written and lives until the lambda returns, so it still covers
        // the post.
        const auto header = [&w](const QVariantMap &values) {
            DetachedHandlers detached(*w->dtsMain, values.keys());
            w->dtsMain->edit();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                w->dtsMain->setValue(it.key(), it.value());
            w->dtsMain->post();
        };
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noPartner});
        header({{c.partnerKey, c.partnerNo}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noStore});
        header({{"StoreNo", "W1"}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noLines});
        w->suiCmbInStoreType->setCurrentIndex(0);
        w->FillFromSource(1, "O1");
        // Marks the bill as paid with 21, its full amount, while the account is still empty; that
        // gap is what the next save must refuse.
        header({{"CollateType", 1}, {"PatchAmount", 21}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noAccount});
        // None of the refused saves may have left a header row behind.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from %1").arg(c.stockTable)), QStringList{"0"});

        // Paid from A1: audited with its settling payment; the anti-audit is refused.
        const double account = rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'")
                                   .value(0)
                                   .toDouble();
        header({{"RePayType", "A1"}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{});
        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        // The bill's 21 and the payment's 21 cancel out, so the partner owes or is owed nothing.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select %1::float8 from %2").arg(c.dueColumn, c.partnerTable)),
                  QStringList{"0"});
        EXPECT_EQ(rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'"),
                  QStringList{QString::number(account + c.moneySign * 21)});
        w->bUnCheckExecute();
        EXPECT_EQ(shown(), QStringList{QString(":") + c.paid});
    }
}

// The source button offers the audited open order or return order of the
// header's warehouse (or partner) through the side's own list dialog: every
// list key must carry the columns the button filters on.
TEST_F(StockBillWindow, TheSourceListsOfferTheOpenBillOfTheHeadersWarehouseOrPartner)
{
    // The source button opens the side's list dialog through the registered windows, so the
    // registrations have to come before the first click.
    RegisterBuyOrderWindows();
    RegisterSaleOrderWindows();
    RegisterTradeReturnWindows();
    QStringList listed;
    // Plays the operator in the modal dialog that btClick opens. It returns void because ASSERT_NE
    // leaves the function with a plain return. The numbers it sees are collected in listed, which
    // the loop below compares.
    ScopedModalRunner runner([&](QWidget *window) {
        auto *dialog = qobject_cast<TfrmRootSelectOrder *>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        // The range has to take in 2024-03-01, the date of the seeded orders.
        dialog->dbtBeginDate->setText("2024-03-01");
        dialog->dbtEndDate->setText("2024-03-31");
        dialog->QueryClick();
        // If the list could not be opened, the dialog is closed so that btClick can return. Then
        // listed stays empty and the comparison below fails instead of the test hanging.
        if (!dialog->dtsMain->isActive())
            return dialog->ExitClick();
        for (int row = 0; row < dialog->dtsMain->recordCount(); ++row) {
            dialog->dtsMain->moveTo(row);
            listed << dialog->dtsMain->text("OrderNo");
        }
        // The loop leaves the cursor on the last row, so it is set back before a row is selected.
        dialog->dtsMain->moveTo(0);
        dialog->SelectClick();
    });
    struct Case {
        const char *what;
        bool store; // the header names the warehouse (else only the partner)
    } cases[] = {{"by warehouse", true}, {"by partner", false}};
    for (const StockSide &c : StockSides) {
        for (const Case &k : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.name, k.what).toStdString());
            auto w = open(c);
            w->bAddExecute();
            {
                // An empty QVariant clears the warehouse, which leaves the partner as the only
                // thing to filter by. The inner block ends the guard before the button is used.
                DetachedHandlers detached(*w->dtsMain, {c.partnerKey, "StoreNo"});
                w->dtsMain->edit();
                w->dtsMain->setValue(c.partnerKey, c.partnerNo);
                w->dtsMain->setValue("StoreNo", k.store ? QVariant("W1") : QVariant());
            }
            for (int kind : {1, 2}) {
                // The runner only appends, so the order found for kind 1 would otherwise still be
                // listed for kind 2.
                listed.clear();
                w->suiCmbInStoreType->setCurrentIndex(kind - 1);
                w->btClick();
                EXPECT_EQ(shown(), QStringList{});
                EXPECT_EQ(listed, QStringList{kind == 1 ? "O1" : "R1"}) << "kind " << kind;
            }
        }
    }
}
