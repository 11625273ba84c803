// The stock bill windows end to end on the real tables and dictionary keys:
// save, audit, anti-audit, audit again and reversal with their effects on
// stock, cost and stamps; the refusals with their texts; negative stock; a
// transfer whose second posting fails; the transfer's and the other in/out
// bill's own handlers.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/stock/StockBillFlow.h"
#include "documents/stock/StockBills.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// The goods name in this text is the GoodsName that SetUp gives G1, so the two have to change
// together.
const QString kNegativeCn =
    QStringLiteral("商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n如果允许负库存，请在帐套参数中设置。");
// Stands before the reason when a posting is refused. The tests expect it for refused audits and
// reversals too, not just for saves.
const QString kSaveFailed = QStringLiteral("Saving bill has failed!Reason: ");
const QString kReversedAgain = QStringLiteral("The bill has invalied,it can not be invalied again!");

// Writes one line of a bill being edited, with no handler running.
void setLine(DataSet &lines, int row, const char *goods, double quantity, const char *priceColumn, double price)
{
    // Rows count from 0 and are already there on a new bill, so a caller may skip one and leave a
    // blank line between two filled ones.
    lines.moveTo(row);
    const QStringList fields{"GoodsNo", "GoodsCode", "Quantity", priceColumn, "CKAmount", "Amount"};
    // Held until the function returns, so the handlers of the listed fields stay silent through
    // the post as well. The amount therefore has to be worked out below.
    DetachedHandlers detached(lines, fields);
    lines.edit();
    lines.setValue("GoodsNo", goods);
    lines.setValue("GoodsCode", goods);
    lines.setValue("Quantity", quantity);
    lines.setValue(priceColumn, price);
    // Follows from the arguments because no handler derives it: 10 of G1 at 3 gives 30 and 4 of G2
    // at 5 gives 20, which makes the header total of 50 that the first test expects.
    lines.setValue("CKAmount", quantity * price);
    lines.post();
}

} // namespace

// Warehouses W1 and W2; W1 holds 10 of G1 (Green tea) at 2; G2 (Black tea)
// costs 5 and has no stock. In/out types 1 (in) and 2 (out).
class StockBills : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // LoginContext is shared between tests, and the stock concurrency fixture turns this
        // setting on. It has to be off here or the negative stock refusals would not appear.
        LoginContext.MinusStorage = false;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store'),"
                      " ('W2', 'W2', 'Shop store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 2), ('G2', 'G2', 'Black tea', 5)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'G1', 10, 2, 20)");
        // InOutFlag 0 marks an incoming type and 1 an outgoing one. The bills of the other in/out
        // tests use the same coding.
        sqlExec(db(), "insert into JBSTInOutType (STInOutTypeNo, Name, InOutFlag, SysFlag) values"
                      " (1, 'Found', 0, 0), (2, 'Given away', 1, 0)");
    }

    // Rows with quantity 0 are left out, so a goods posted in and taken out again compares equal
    // to one that had no stock row. That lets a test compare the stock before and after an audit
    // that was undone.
    QStringList stock() const
    {
        return rowsOf(db(), "select StoreNo, GoodsNo, Quantity, CostPrice, Amount from CKCurrStore"
                            " where Quantity <> 0 order by 1, 2");
    }
    // The cost kept on the goods itself, apart from the cost in the stock rows. An audit is
    // expected to move both.
    QStringList costs() const { return rowsOf(db(), "select GoodsNo, CostPrice from JBGoods order by 1"); }
    // Gives CheckFlag|CheckMan|date set|HasRed|RedFlag. The date is reduced to true or false so
    // that the clock does not matter. CheckMan tells two unaudited states apart: <null> on a bill
    // that was not stamped yet, empty after an anti-audit. An unknown order number gives an empty
    // string.
    QString stamp(const QString &table, const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select CheckFlag, CheckMan, CheckDate is not null, coalesce(HasRed, 0),"
                                           " coalesce(RedFlag, 0)"
                                           " from %1 where OrderNo = '%2'").arg(table, no))
            .value(0);
    }
    // The stored copy of a reversal: memo, marks, audit stamp, and its lines.
    QStringList copy(const QString &table, const QString &no, const QString &amounts) const
    {
        // The header comes first in the result, with the caller's amount columns at its end, and
        // the lines follow in SerialNo order. So value(0) is the header and value(1) the first
        // line.
        QStringList rows = rowsOf(db(), QStringLiteral("select Memo, RedFlag, RedMan, CheckFlag, %3 from %1"
                                                       " where OrderNo = '%2'").arg(table, no, amounts));
        rows << rowsOf(db(), QStringLiteral("select GoodsNo, Quantity, CKAmount from %1Detail where OrderNo = '%2'"
                                            " order by SerialNo").arg(table, no));
        return rows;
    }
};

// One bill goes through its whole life, and each step starts from the stock and cost the step
// before left behind. Changing a quantity or price early on shifts the expected figures after it.
TEST_F(StockBills, BeginningStockSavesAuditsAntiAuditsAndReverses)
{
    auto w = open<TfrmInitStoreGoods>();
    w->bAddExecute();
    setFields(*w->dtsMain, {{"StoreNo", "W1"}, {"StoreName", "Main store"}});
    setLine(*w->dtsDetail, 0, "G1", 10, "CKPrice", 3);
    // Row 1 stays blank on purpose. The lines checked further down are just G1 and G2, so a blank
    // row between two filled ones must not be stored as a goods line.
    setLine(*w->dtsDetail, 2, "G2", 4, "CKPrice", 5);
    w->bSaveExecute();
    expectNoMessage();
    const QString no = w->ShownOrderNo();
    EXPECT_EQ(rowsOf(db(), "select StoreNo, CKAmount, CheckFlag from CKInitStore"), QStringList{"W1|50|0"});

    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKInitStore", no), "1|Administrator|true|0|0");
    // Moving average over the stock: (10 × 2 + 10 × 3) / 20.
    EXPECT_EQ(stock(), (QStringList{"W1|G1|20|2.5|50", "W1|G2|4|5|20"}));
    // The new average reaches the goods table too: G1 goes from 2 to 2.5. G2 had no stock, so its
    // first 4 units come in at their own price of 5.
    EXPECT_EQ(costs(), (QStringList{"G1|2.5", "G2|5"}));

    w->bUnCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKInitStore", no), "0||false|0|0");
    // The 10 units leave at the present average of 2.5, not at the bill's price of 3, so 50 - 25 =
    // 25 remains. G2 is back at 0 and drops out of the list.
    EXPECT_EQ(stock(), (QStringList{"W1|G1|10|2.5|25"})); // the cost stays

    w->bCheckExecute();
    expectNoMessage();
    const QStringList audited = stock();
    // The second audit averages from 2.5 and not from the first cost of 2: (25 + 30) / 20 = 2.75.
    EXPECT_EQ(audited, (QStringList{"W1|G1|20|2.75|55", "W1|G2|4|5|20"}));

    EXPECT_EQ(reverse(*w), "");
    const QString red = w->ShownOrderNo();
    ASSERT_NE(red, no); // the copy is shown
    EXPECT_EQ(stamp("CKInitStore", no), "1|Administrator|true|1|0");
    // The copy carries negated quantities and amounts and is stored as already audited, with its
    // own RedFlag set. The original gets HasRed instead, as its stamp above shows.
    EXPECT_EQ(copy("CKInitStore", red, "CKAmount"),
              (QStringList{"冲红单据[" + no + "]|1|Administrator|1|-50", "G1|-10|-30", "G2|-4|-20"}));
    // Audit + reversal: the quantities are back; the cost moved back at 3.
    EXPECT_EQ(stock(), (QStringList{"W1|G1|10|2.5|25"}));

    // A second reversal, a reversal of the copy and an anti-audit of a
    // reversed bill are refused, changing nothing.
    EXPECT_EQ(reverse(*w), kReversedAgain);
    // After a reversal the window shows the copy, so the refusal above was for the copy. The
    // original has to be loaded by its number before its own refusals can be tried.
    w->strMTableIDValue = no;
    w->ReloadBill();
    EXPECT_EQ(reverse(*w), kReversedAgain);
    w->bUnCheckExecute();
    EXPECT_EQ(message(), kReversedAgain);
    EXPECT_EQ(stock(), (QStringList{"W1|G1|10|2.5|25"}));
    // The original and its one copy; the refused reversals must not leave a further bill behind.
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKInitStore"), QStringList{"2"});
}

// Both table cases break a single rule and satisfy the other, so the text shows which check fired.
// The bill tables must stay empty after a refusal.
TEST_F(StockBills, SavingChecksTheRulesInOrder)
{
    struct Case {
        const char *what;
        QVariantMap header;
        bool line;
        QString text;
    } cases[] = {
        {"no warehouse", {}, true, "Warehouse can not be empty! Please choose warehouse."},
        {"no line", {{"StoreNo", "W1"}, {"StoreName", "Main store"}}, false, "Bill list can not be empty! "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = open<TfrmInitStoreGoods>();
        w->bAddExecute();
        if (!c.header.isEmpty())
            setFields(*w->dtsMain, c.header);
        if (c.line)
            setLine(*w->dtsDetail, 0, "G1", 1, "CKPrice", 1);
        w->bSaveExecute();
        EXPECT_EQ(message(), c.text);
        // A refused save must leave the blank lines of the grid in place, so that the user can go
        // on typing in the same 30 rows.
        EXPECT_EQ(w->dtsDetail->recordCount(), 30);
        EXPECT_EQ(rowsOf(db(), "select count(*) from CKInitStore"), QStringList{"0"});
    }

    auto m = open<TfrmCKMove>();
    m->bAddExecute();
    // The two numbers differ in case alone, and the refusal below shows that they count as the
    // same warehouse.
    setFields(*m->dtsMain, {{"OutStoreNo", "W1"}, {"InStoreNo", "w1"}});
    setLine(*m->dtsDetail, 0, "G1", 1, "Price", 1);
    m->bSaveExecute();
    EXPECT_EQ(message(), "Out-allocation warehouse cannot be the same with the in-allocation warehouse! ");
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKMove"), QStringList{"0"});
}

TEST_F(StockBills, AuditingAnAuditedBillShowsTheBillsOwnText)
{
    sqlExec(db(), "insert into CKInitStore (OrderNo, OrderDate, StoreNo, CKAmount, CheckFlag) values"
                  " ('QC1', '2026-12-01', 'W1', 3, 0)");
    sqlExec(db(), "insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount)"
                  " values ('QC1', 1, 'G1', 1, 3, 3)");
    // The window has to be opened before the update that follows, so that it still holds CheckFlag
    // 0 and lets the audit start. The refusal then rests on the state stored in the database.
    auto w = open<TfrmInitStoreGoods>("QC1");
    // Another workstation audits it meanwhile.
    sqlExec(db(), "update CKInitStore set CheckFlag = 1 where OrderNo = 'QC1'");
    w->bCheckExecute();
    EXPECT_EQ(message(), "The bill has been audited,it can not be audited again! ");
    EXPECT_EQ(stock(), QStringList{"W1|G1|10|2|20"});
}

// Adds the unaudited transfer M1: 4 of G1 from W1 to W2, with an amount of 4 × 3 = 12 and a cost
// of 4 × 2 = 8. The cost equals the average in stock, so moving the goods does not change it.
class StockMoves : public StockBills
{
protected:
    void SetUp() override
    {
        StockBills::SetUp();
        sqlExec(db(), "insert into CKMove (OrderNo, OrderDate, OutStoreNo, InStoreNo, Amount, CKAmount, CheckFlag)"
                      " values ('M1', '2026-12-01', 'W1', 'W2', 12, 8, 0)");
        sqlExec(db(), "insert into CKMoveDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, CKPrice,"
                      " CKAmount) values ('M1', 1, 'G1', 4, 3, 12, 2, 8)");
    }
};

TEST_F(StockMoves, TransferAuditsAntiAuditsAndReverses)
{
    auto w = open<TfrmCKMove>("M1");
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKMove", "M1"), "1|Administrator|true|0|0");
    // The 4 units leave W1 at cost 2 and arrive in W2 at the same cost: 20 splits into 12 and 8,
    // and the total value stays.
    EXPECT_EQ(stock(), (QStringList{"W1|G1|6|2|12", "W2|G1|4|2|8"}));
    w->bUnCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKMove", "M1"), "0||false|0|0");
    EXPECT_EQ(stock(), QStringList{"W1|G1|10|2|20"});
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(reverse(*w), "");
    const QString red = w->ShownOrderNo();
    ASSERT_NE(red, "M1");
    // A transfer's copy has an English memo, unlike the beginning stock bill's, and both its
    // totals are negated.
    EXPECT_EQ(copy("CKMove", red, "Amount, CKAmount"),
              (QStringList{"Invalided bill [M1]|1|Administrator|1|-12|-8", "G1|-4|-8"}));
    EXPECT_EQ(stamp("CKMove", "M1"), "1|Administrator|true|1|0");
    EXPECT_EQ(stock(), QStringList{"W1|G1|10|2|20"});
    EXPECT_EQ(costs(), (QStringList{"G1|2", "G2|5"}));
}

TEST_F(StockMoves, NegativeStockIsRefusedWithTheTextOfEachPosting)
{
    // Audit: the stock function's text; nothing changes.
    sqlExec(db(), "update CKMoveDetail set Quantity = 11 where OrderNo = 'M1'");
    auto w = open<TfrmCKMove>("M1");
    // 11 are asked for and W1 holds 10, so the posting out of W1 is what fails.
    w->bCheckExecute();
    EXPECT_EQ(message(), kSaveFailed + kNegativeCn);
    EXPECT_EQ(stamp("CKMove", "M1"), "0|<null>|false|0|0");
    EXPECT_EQ(stock(), QStringList{"W1|G1|10|2|20"});

    // Reversal: the transfer's line text, without the closing "。".
    sqlExec(db(), "update CKMoveDetail set Quantity = 4 where OrderNo = 'M1'");
    w->bCheckExecute();
    expectNoMessage();
    // As if 3 of the 4 units received had left W2 since. The reversal has to take 4 back from
    // there and finds 1.
    sqlExec(db(), "update CKCurrStore set Quantity = 1, Amount = 2 where StoreNo = 'W2'");
    const QStringList before = stock();
    EXPECT_EQ(reverse(*w), kSaveFailed + BillPosting::lineRefusalText("Green tea", 1).chopped(1));
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(stamp("CKMove", "M1"), "1|Administrator|true|0|0");
    // The copy must go back together with the refused posting, so M1 is still the one transfer
    // stored.
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKMove"), QStringList{"1"});
}

TEST_F(StockMoves, ATransferWhoseSecondPostingFailsRollsBothBack)
{
    // The trigger lets the posting out of W1 through and raises an error on the row for W2. It has
    // to cover inserts as well as updates, because W2 has no row for G1 before the transfer.
    sqlExec(db(), "create function tst_refuse_w2() returns trigger language plpgsql as $$"
                  " begin if new.StoreNo = 'W2' then raise exception 'receiving store is closed'; end if;"
                  " return new; end $$");
    sqlExec(db(), "create trigger tst_refuse_w2 before insert or update on CKCurrStore"
                  " for each row execute function tst_refuse_w2()");
    auto w = open<TfrmCKMove>("M1");
    w->bCheckExecute();
    EXPECT_TRUE(message().contains("receiving store is closed"));
    // W1 is at 10 again although its own posting raised no error, which shows that both postings
    // share one transaction.
    EXPECT_EQ(stock(), QStringList{"W1|G1|10|2|20"});
    EXPECT_EQ(stamp("CKMove", "M1"), "0|<null>|false|0|0");
}

// Another workstation audits the transfer while this one is about to: this
// audit waits for the other's lock and is then refused, so the stock moves once.
TEST_F(StockMoves, TwoWorkstationsAuditingOneTransferPostItOnce)
{
    // Opened while M1 is still unaudited, so this window knows nothing of the other audit and goes
    // as far as asking for the lock.
    auto w = open<TfrmCKMove>("M1");
    const bool waited = whileAnotherHoldsLocks(
        [&](const QSqlDatabase &conn) {
            // The row lock on the header is what the window's audit has to wait for. It is taken
            // before the stock is posted and held until the other side's transaction ends.
            sqlExec(conn, "select OrderNo from CKMove where OrderNo = 'M1' for update");
            const BillPosting p(conn, "Other", false);
            const TStockPlan plan = StockPostingPlan("TfrmCKMove", TStockAction::Audit, {});
            ExecuteStockPlan(p, plan, "CKMove", "M1", {});
            sqlExec(conn, "update CKMove set CheckFlag = 1, CheckMan = 'Other', CheckDate = localtimestamp(0)"
                          " where OrderNo = 'M1'");
        },
        [&] {
            w->bCheckExecute();
        });
    EXPECT_TRUE(waited);
    // The double spaces belong to the expected text.
    EXPECT_EQ(message(), "The bill  has  audited,it can not be audited again!");
    EXPECT_EQ(stamp("CKMove", "M1"), "1|Other|true|0|0");
    // Moved once, 4 units leave 6 and 4. A second posting would have given 2 and 8.
    EXPECT_EQ(stock(), (QStringList{"W1|G1|6|2|12", "W2|G1|4|2|8"}));
}

TEST_F(StockMoves, UnitQuantityAndQuantityFollowEachOther)
{
    auto w = open<TfrmCKMove>();
    w->bAddExecute();
    DataSet &lines = *w->dtsDetail;
    lines.moveTo(0);
    {
        // These handlers stay off while the line gets its starting values and come back at the end
        // of the block, before the steps below rely on them.
        DetachedHandlers detached(lines, {"GoodsNo", "Unit", "UnitRate", "Price", "CKPrice"});
        lines.edit();
        lines.setValue("GoodsNo", "G1");
        lines.setValue("Unit", "box");
        lines.setValue("UnitRate", 0); // a unit without a size counts as 1
        lines.setValue("Price", 3);
        lines.setValue("CKPrice", 2);
    }
    // The steps build on each other. Unit quantity 5 at rate 0, counted as 1, gives quantity 5. A
    // new rate of 2 recalculates nothing by itself. Quantity 4 then gives 4 × 2 = 8 units, and
    // unit quantity 3 gives 3 / 2 = 1.5. The amounts follow the quantity at 3 and 2.
    struct Step {
        const char *field;
        double value;
        QString expected; // Quantity|UnitQuantity|MixUnit|Amount|CKAmount
    } steps[] = {
        {"UnitQuantity", 5, "5|5|5box|15|10"},
        {"UnitRate", 2, "5|5|5box|15|10"},
        {"Quantity", 4, "4|8|8box|12|8"},
        {"UnitQuantity", 3, "1.5|3|3box|4.5|3"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.field);
        lines.setValue(s.field, s.value);
        QStringList got;
        // MixUnit is text such as 5box. The others go through double, so trailing zeros of a
        // decimal column do not matter.
        for (const char *f : {"Quantity", "UnitQuantity", "MixUnit", "Amount", "CKAmount"})
            got << (QString(f) == "MixUnit" ? lines.value(f).toString() : QString::number(lines.value(f).toDouble()));
        EXPECT_EQ(got.join('|'), s.expected);
    }
}

// Adds two unaudited bills on W1, one for each direction: O1 gives away 3 of G1 at 2, O2 finds 2
// of G2 at 5.
class OtherInOut : public StockBills
{
protected:
    void SetUp() override
    {
        StockBills::SetUp();
        sqlExec(db(), "insert into CKOtherInOut (OrderNo, OrderDate, StoreNo, InOutFlag, InOutTypeNo, CKAmount,"
                      " CheckFlag) values ('O1', '2026-12-01', 'W1', 1, 2, 6, 0), ('O2', '2026-12-01', 'W1', 0, 1, 10, 0)");
        sqlExec(db(), "insert into CKOtherInOutDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount)"
                      " values ('O1', 1, 'G1', 3, 2, 6), ('O2', 1, 'G2', 2, 5, 10)");
    }
};

TEST_F(OtherInOut, EachDirectionAuditsAntiAuditsAndReverses)
{
    struct Case {
        const char *bill;
        QStringList audited;
        const char *line;
    } cases[] = {
        {"O1", {"W1|G1|7|2|14"}, "G1|-3|-6"},
        {"O2", {"W1|G1|10|2|20", "W1|G2|2|5|10"}, "G2|-2|-10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bill);
        // Both cases run on the same database. The reversal at the end of the first brings the
        // stock back, so the second starts from the same figures.
        const QStringList before = stock();
        auto w = open<TfrmCKOtherInOut>(c.bill);
        // The index in the direction box equals the stored InOutFlag: 0 for in, 1 for out.
        EXPECT_EQ(w->cmbInOutFlag->currentIndex(), QString(c.bill) == "O1" ? 1 : 0);
        w->bCheckExecute();
        expectNoMessage();
        EXPECT_EQ(stock(), c.audited);
        w->bUnCheckExecute();
        expectNoMessage();
        EXPECT_EQ(stock(), before);
        EXPECT_EQ(stamp("CKOtherInOut", c.bill), "0||false|0|0");
        w->bCheckExecute();
        expectNoMessage();
        EXPECT_EQ(stamp("CKOtherInOut", c.bill), "1|Administrator|true|0|0");
        EXPECT_EQ(reverse(*w), "");
        const QString red = w->ShownOrderNo();
        ASSERT_NE(red, c.bill);
        EXPECT_EQ(copy("CKOtherInOut", red, "InOutFlag").value(1), c.line);
        EXPECT_TRUE(copy("CKOtherInOut", red, "InOutFlag").value(0).startsWith(
            QStringLiteral("Invalided bill [%1]|1|Administrator|1|").arg(c.bill)));
        EXPECT_EQ(stock(), before);
    }
}

TEST_F(OtherInOut, AnAuditWithoutADirectionIsRefused)
{
    // Without a direction it is not known whether the stock should go up or down, so the audit
    // must refuse before it touches stock or stamp.
    sqlExec(db(), "update CKOtherInOut set InOutFlag = null where OrderNo = 'O1'");
    auto w = open<TfrmCKOtherInOut>("O1");
    w->bCheckExecute();
    EXPECT_EQ(message(), kSaveFailed + StockDirectionRefusal());
    EXPECT_EQ(stamp("CKOtherInOut", "O1"), "0|<null>|false|0|0");
    EXPECT_EQ(stock(), QStringList{"W1|G1|10|2|20"});

    // Not audited: the bill's own anti-audit text.
    w->bUnCheckExecute();
    EXPECT_EQ(message(), "The Bill has not audited,unable to anti-audit!");
}

TEST_F(OtherInOut, TheDirectionNarrowsTheTypesAndClearsTheChosenOne)
{
    auto w = open<TfrmCKOtherInOut>("O1");
    EXPECT_FALSE(w->cmbInOutFlag->isEnabled());
    EXPECT_EQ(w->cmbInOutType->currentText(), "Given away");
    w->bEditExecute();
    EXPECT_TRUE(w->cmbInOutFlag->isEnabled());
    // The type box stays locked after Edit until the direction is changed.
    EXPECT_FALSE(w->cmbInOutType->isEnabled());
    EXPECT_EQ(w->dtsMain->value("InOutTypeNo").toInt(), 2); // kept while the direction stays

    w->cmbInOutFlag->setCurrentIndex(0);
    // The handler is called directly, so the test does not depend on which signal of the box is
    // connected to it.
    w->InOutFlagChanged(0);
    EXPECT_TRUE(w->cmbInOutType->isEnabled());
    EXPECT_EQ(w->cmbInOutType->count(), 1);
    EXPECT_EQ(w->cmbInOutType->itemText(0), "Found");
    // Type 2 belongs to the outgoing direction and is no longer in the list, so keeping it would
    // store a type that contradicts the flag.
    EXPECT_TRUE(w->dtsMain->value("InOutTypeNo").isNull());

    w->bSaveExecute();
    EXPECT_EQ(message(), "The Business type date can not be empty! ");
    // Index 0 is Found, the one entry left. Its number 1 must reach the stored bill through the
    // box alone.
    w->cmbInOutType->setCurrentIndex(0);
    w->bSaveExecute();
    expectNoMessage();
    EXPECT_EQ(rowsOf(db(), "select InOutFlag, InOutTypeNo from CKOtherInOut where OrderNo = 'O1'"),
              QStringList{"0|1"});

    w->bAddExecute();
    // A new bill starts with no direction chosen, even though the bill shown before had one; -1 is
    // Qt's index for no selection.
    EXPECT_EQ(w->cmbInOutFlag->currentIndex(), -1);
}
