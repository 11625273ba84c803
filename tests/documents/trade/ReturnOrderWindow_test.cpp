// The return order window of both sides (purchase and sales return order) on
// the real tables and dictionary keys: filling from the received (delivered)
// lines of an order, the source button and validation refusals in order,
// and the settlement box's audit and anti-audit through the window.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TradeWorld.h"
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
// Joins the named fields of one row with '|' in the order given, so a single expectation covers a
// whole line and a mismatch prints all its values.
QString lineText(const DataSet &lines, int row, const QStringList &fields)
{
    QStringList values;
    for (const QString &f : fields)
        values << DataSet::valueText(lines.valueAt(row, f));
    return values.join('|');
}

// One side's return order window and what it shows, written out here so the
// side's row is under test.
struct ReSide {
    const char *name;
    std::unique_ptr<TfrmTradeReturnOrder> (*make)();
    // Table and column names are pasted into the SQL text with arg(), so they must match the
    // schema. The partner key also serves as a field name of the window's header.
    const char *partnerKey, *partnerNo, *partnerTable, *dueColumn, *orderTable, *orderLines, *returnTable,
        *amountColumn, *movedColumn, *stockTable, *stockLink;
    int stockSign;      // the returned goods leave (−1) or enter (+1) the stock
    int filledRows;     // the lines after filling: the one line, or padded
    // These are compared verbatim, spacing and spelling included. copyMemo is only the beginning
    // of the memo: the reversal test appends the original bill's number and a closing bracket.
    const char *memo, *notMoved, *copyMemo;
    // Validation: partner, warehouse, advance, account.
    const char *noPartner, *noStore, *noAdvance, *noAccount;
};

// Returns the common base type, so both sides' factories fit the one function pointer type in the
// table.
template <class W> std::unique_ptr<TfrmTradeReturnOrder> make()
{
    return std::make_unique<W>();
}

// Rows are filled by position and nearly all members are strings, so two swapped entries still
// compile. Keep the order of the struct. The registration test takes index 0 as the purchase side.
const ReSide ReSides[] = {
    {"purchase", &make<TfrmBuyReturnOrder>, "SupplierNo", "S1", "JBSupplier", "NeedPay", "JHOrder", "JHOrderDetail",
     "JHReOrder", "BuyAmount", "InStoreQty", "CKJHCheck", "CKJHCheckOrderNo", -1, 1,
     "The bill is generated from the Purchase Order'O1'",
     "The goods under  this purchase order has not receipted in warehouse!", "Invalided Bill [",
     "The supplier can not be empty!", "Please choose the Warehouse when you pay for the money or Stock-in!",
     "Please input the advance payment When you advance the payment!",
     "Please choose the payment account when you advance the payment or pay for the money!"},
    {"sales", &make<TfrmSaleReturnOrder>, "ClientNo", "C1", "JBClient", "NeedRecive", "XSOrder", "XSOrderDetail",
     "XSReOrder", "SaleAmount", "OutStoreQty", "CKXSCheck", "CKXSCheckOrderNo", +1, 20,
     "The bill is generated from the Sales Order'O1'",
     "The goods under  this purchase order has not delivered in warehouse!", "Invalied bill [",
     "The client can not be empty!", "Please choose the Warehouse when you receive payment or Stock-out!",
     "Please input the Advance gathering When you advance the gathering! ",
     "Please choose the Gathering account when you advance the gathering or receive the money!"},
};
} // namespace

// Supplier S1 and client C1 (due 100), warehouse W1 (G1: 10 at cost 2.5),
// account A1. For each side the audited order O1: 10 × G1 in bags of 2 at 5
// with 5 % tax, 6 received (delivered), and 2 × G2 at 6, none; O2 has
// nothing received.
class ReturnOrderWindow : public DocumentWindowTest
{
protected:
    // The base set-up runs first, then the trade world, then the orders, which refer to the seeded
    // partner, warehouse and goods.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        SeedTradeWorld(db(), {.advance = 0, .g2Stock = -1});
        for (const ReSide &c : ReSides) {
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, CheckFlag) values"
                                         " ('O1', '2024-03-01', 'Ann', '%3', 'W1', 1),"
                                         " ('O2', '2024-03-01', 'Ann', '%3', 'W1', 1)")
                              .arg(c.orderTable, c.partnerKey, c.partnerNo));
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, Price,"
                                         " OrigPrice, DisCount, TaxRate, %2, ReturnQty) values"
                                         " ('O1', 1, 'G1', 10, 'bag', 2, 5, 5, 100, 5, 6, 0),"
                                         " ('O1', 2, 'G2', 2, 'box', 1, 6, 6, 100, 0, 0, 0),"
                                         " ('O2', 1, 'G1', 3, 'bag', 1, 5, 5, 100, 0, 0, 0)")
                              .arg(c.orderLines, c.movedColumn));
        }
        // The order window's keys, where its script has not brought them.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag)"
                      " select k, k, 'Bill', t, false from (values"
                      " ('SQLJHOrder', 'select a.*, s.SupplierName, w.StoreName from JHOrder a left join JBSupplier s"
                      " on s.SupplierNo = a.SupplierNo left join JBStore w on w.StoreNo = a.StoreNo where %s'),"
                      " ('SQLJHOrderDetail', 'select a.*, g.GoodsCode, g.GoodsName from JHOrderDetail a"
                      " left join JBGoods g on g.GoodsNo = a.GoodsNo where %s')) v(k, t)"
                      " where not exists (select 1 from XTSqlData d where lower(d.DataNo) = lower(v.k))");
    }

    // The open number is cleared before the window is built, so no order number left in the global
    // context can decide what it shows. The event loop is pumped so that work queued by show() is
    // done before the test acts.
    std::unique_ptr<TfrmTradeReturnOrder> open(const ReSide &c)
    {
        LoginContext.OpenOrderNo.clear();
        auto w = c.make();
        w->show();
        pump();
        return w;
    }
    // Reads and empties the recorder, so each call reports only what came since the last one. An
    // empty list therefore means the steps in between were silent. A message without a caption
    // starts with a bare colon.
    QStringList shown()
    {
        QStringList texts;
        for (const MessageRecorder::Message &m : messages.messages())
            texts << m.caption + ":" + m.text;
        messages.clear();
        return texts;
    }
    // Writes header fields directly, as one edit and post. The map iterates in key order, not in
    // the order written at the call, so callers must not rely on one field being set before
    // another.
    void header(TfrmTradeReturnOrder &w, const QVariantMap &values)
    {
        // Declared before edit() and alive until the function returns, so it spans the edit, every
        // assignment and the post.
        DetachedHandlers detached(*w.dtsMain, values.keys());
        w.dtsMain->edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            w.dtsMain->setValue(it.key(), it.value());
        w.dtsMain->post();
    }
};

TEST_F(ReturnOrderWindow, TheWindowAndItsListDialogAreRegistered)
{
    const QStringList added = RegisterTradeReturnWindows();
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmBuyReturnOrder"));
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmSelectReBOrder"));
    Q_UNUSED(added);
    auto w = open(ReSides[0]);
    EXPECT_EQ(w->windowTitle(), "Purchase Return Order");
    EXPECT_EQ(w->chkSelectStore->text() + "|" + w->chkSelectPay->text() + "|" + w->chkSelectPayNStore->text(),
              "Stock-in|Advance payment|Stock-in and Paid");
    EXPECT_EQ(w->grbSelectType->objectName(), "grbSelectType");
    EXPECT_EQ(w->btSelectOrder->text(), ".......");
}

// Both sides run the same steps. The window is put into adding state first, because choosing an
// order outside the editor state is refused.
TEST_F(ReturnOrderWindow, FillsTheReceivedQuantityWithItsOwnUnits)
{
    for (const ReSide &c : ReSides) {
        SCOPED_TRACE(c.name);
        auto w = open(c);
        w->bAddExecute();
        w->FillFromOrder("O1");
        EXPECT_EQ(shown(), QStringList{});
        const QStringList fields{"SerialNo", "GoodsNo", "Quantity", "UnitQuantity", "UnitRate", c.amountColumn,
                                 "TaxAmount", "Amount", "RelateOrderNo", "OrderSerialNo"};
        // Only line 1, with its received 6 (12 units at rate 2, not the ordered 20).
        EXPECT_EQ(lineText(*w->dtsDetail, 0, fields), "1|G1|6|12|2|30|1.5|31.5|O1|1");
        EXPECT_EQ(w->dtsDetail->recordCount(), c.filledRows);
        if (c.filledRows > 1)
            EXPECT_TRUE(w->dtsDetail->valueAt(1, "GoodsNo").isNull()); // padding only
        EXPECT_EQ(QStringList({w->dtsMain->text(c.partnerKey), w->dtsMain->text("StoreName"),
                               w->dtsMain->text("ReturnOrderNo"), w->dtsMain->text("Memo")})
                      .join('|'),
                  QString(c.partnerNo) + "|Main store|O1|" + c.memo);

        // An order with nothing received: the hint, no lines, the header stays.
        w->FillFromOrder("O2");
        EXPECT_EQ(shown(), QStringList{QString("Hint!:") + c.notMoved});
        // Rows with goods are counted instead of all records, since blank padding rows may remain.
        // Zero also proves that the lines of the earlier O1 fill are gone.
        int goodsLines = 0;
        for (int i = 0; i < w->dtsDetail->recordCount(); ++i)
            goodsLines += w->dtsDetail->valueAt(i, "GoodsNo").isNull() ? 0 : 1;
        EXPECT_EQ(goodsLines, 0);
        EXPECT_EQ(w->dtsMain->text("ReturnOrderNo"), "O2");
    }
}

// Each step repairs just the fault reported before it, so the next message shows which check comes
// next: date, partner, warehouse, lines, advance, account. Reordering the checks in the window
// breaks this test.
TEST_F(ReturnOrderWindow, SourceButtonAndValidationRefuseInOrder)
{
    for (const ReSide &c : ReSides) {
        SCOPED_TRACE(c.name);
        auto w = open(c);
        w->SelectOrderClick();
        EXPECT_EQ(shown(), QStringList{"Error!:The bill is not in editor state! You can't choose order"});
        w->bAddExecute();
        // The date is emptied on purpose. The partner is missing too at this point, so the date
        // message proves that the date is checked first.
        header(*w, {{"OrderDate", QVariant()}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{"Error!:Billing date can not be empty!"});
        header(*w, {{"OrderDate", QDateTime(QDate(2024, 3, 5), QTime())}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noPartner});
        // Kind 3 with no warehouse triggers the warehouse refusal, although the bill has no lines
        // yet either.
        header(*w, {{c.partnerKey, c.partnerNo}, {"SettleTypeFlag", 3}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noStore});
        // Kind 2 needs an advance and an account, and both are still missing. The empty list is
        // reported first all the same.
        header(*w, {{"StoreNo", "W1"}, {"SettleTypeFlag", 2}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{"Error!:Bill list can not be empty! "});
        w->FillFromOrder("O1");
        // The kind is set again after the fill, so the next refusal does not depend on what the
        // fill put into the header.
        header(*w, {{"SettleTypeFlag", 2}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noAdvance});
        header(*w, {{"PreAmount", 20}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{QString("Error!:") + c.noAccount});
        // None of the refused saves may leave a row behind in the side's return table.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from %1").arg(c.returnTable)), QStringList{"0"});
    }
}

TEST_F(ReturnOrderWindow, StockInBoxAuditsAndAntiAuditsThroughTheWindow)
{
    for (const ReSide &c : ReSides) {
        SCOPED_TRACE(c.name);
        const auto select = [this](const QString &sql) { return rowsOf(db(), sql); };
        // There is no where clause, so the single expected value requires exactly one partner in
        // the table. The cast to float8 drops trailing zeros, giving "68.5" and not a padded
        // decimal.
        const QString due = QStringLiteral("select %1::float8 from %2").arg(c.dueColumn, c.partnerTable);
        const QString returned = QStringLiteral("select ReturnQty::float8 from %1 where OrderNo = 'O1' order by SerialNo")
                                     .arg(c.orderLines);
        // Both sides share this stock of G1, so the second pass of the loop starts from 10 only if
        // the first one has restored it.
        const QString stock = "select Quantity::float8 from CKCurrStore where GoodsNo = 'G1'";
        auto w = open(c);
        w->bAddExecute();
        w->FillFromOrder("O1");
        // Kind 1 is the stock box: the audit below has to move the goods and the partner's balance
        // without asking for an advance.
        header(*w, {{"SettleTypeFlag", 1}});
        w->bSaveExecute();
        EXPECT_EQ(shown(), QStringList{});
        const QString no = w->ShownOrderNo();
        ASSERT_FALSE(no.isEmpty());
        EXPECT_EQ(select(QStringLiteral("select Amount::float8, %1::float8, TaxAmount::float8 from %2")
                             .arg(c.amountColumn, c.returnTable)),
                  QStringList{"31.5|30|1.5"});

        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        // The stock moves by Quantity, not by UnitQuantity: 10 − 6 = 4 for the purchase side and
        // 10 + 6 = 16 for the sales side.
        EXPECT_EQ(select(stock), QStringList{QString::number(10 + 6 * c.stockSign)});
        // On both sides the return lowers the balance by the total with tax: 100 − 31.5 = 68.5.
        EXPECT_EQ(select(due), QStringList{"68.5"});
        // The audit writes the returned 6 back to the order line it came from; the G2 line stays
        // at 0.
        EXPECT_EQ(select(returned), (QStringList{"6", "0"}));
        // The audit creates a stock bill and stores its number in the return order. The subquery
        // must yield one row, so a second stock bill would make the statement fail.
        EXPECT_EQ(select(QStringLiteral("select CheckFlag, CheckMan, %1 = (select OrderNo from %2) from %3")
                             .arg(c.stockLink, c.stockTable, c.returnTable)),
                  QStringList{"1|Administrator|true"});
        EXPECT_TRUE(w->chkSelectStore->isChecked());

        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{":The bill  has  audited,it can not be audited again!"});

        w->bUnCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        EXPECT_EQ(select(stock), QStringList{"10"});
        EXPECT_EQ(select(due), QStringList{"100"});
        // Anti-audit removes the stock bill altogether, and the link to it is emptied as well.
        // coalesce lets a null link and an empty one both pass.
        EXPECT_EQ(select(QStringLiteral("select count(*) from %1").arg(c.stockTable)), QStringList{"0"});
        EXPECT_EQ(select(QStringLiteral("select CheckFlag, coalesce(%1, '') from %2").arg(c.stockLink, c.returnTable)),
                  QStringList{"0|"});
        EXPECT_EQ(select(returned), (QStringList{"0", "0"}));

        // Audited again and reversed: the copy is shown and everything is back.
        w->bCheckExecute();
        EXPECT_EQ(shown(), QStringList{});
        // The answer is queued before the call, since the reversal asks for confirmation. The
        // recorded question is then dropped so that it does not reach a later check.
        messages.answer(MsgAnswer::Yes);
        w->bRedExecute();
        messages.clear();
        const QString red = w->ShownOrderNo();
        ASSERT_NE(red, no);
        // The copy carries the negated total and names the original in its memo. With the original
        // still audited, the two cancel out, so stock, balance and returned quantities are back at
        // their start.
        EXPECT_EQ(select(QStringLiteral("select Memo, Amount::float8 from %1 where OrderNo = '%2'").arg(c.returnTable, red)),
                  QStringList{c.copyMemo + no + "]|-31.5"});
        EXPECT_EQ(select(stock), QStringList{"10"});
        EXPECT_EQ(select(due), QStringList{"100"});
        EXPECT_EQ(select(returned), (QStringList{"0", "0"}));
        // The original is not deleted by the reversal but marked as reversed.
        EXPECT_EQ(select(QStringLiteral("select HasRed from %1 where OrderNo = '%2'").arg(c.returnTable, no)),
                  QStringList{"1"});
    }
}
