// Stocktaking: the plans, the merge of a goods counted twice, the list
// lines, and the count bill, check bill and count sheets on the real tables,
// also while sales post stock from other connections.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/stock/StockTaking.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

// describe() renders a plan as text, one entry per step, so each comparison fixes the order of the
// steps as well as their content. With CountMethod 1, CreateNoCheckGoods has to stand before the
// stock update, because the lines it adds must exist when the lines are posted.
TEST(StocktakingPlan, EachBillAndActionGivesItsSteps)
{
    struct Case {
        const char *bill;
        // The anti-audit rows pass an empty header: taking a bill back posts the lines already
        // stored, whichever count method was used to make them.
        TStockAction action;
        QVariantMap header;
        QStringList steps;
    } cases[] = {
        {"TfrmCKCheck", TStockAction::Audit, {{"CountMethod", 0}}, {"UpdateCKStock(in, JXFlag 4, audit)"}},
        {"TfrmCKCheck", TStockAction::Audit, {{"CountMethod", 1}},
         {"CreateNoCheckGoods", "UpdateCKStock(in, JXFlag 4, audit)"}},
        {"TfrmCKCheck", TStockAction::AntiAudit, {}, {"UpdateCKStock(out, JXFlag 4, anti-audit)"}},
        {"TfrmCKAllCheck", TStockAction::Audit, {},
         {"TotalCountSheets", "PostLinesStock(in, no cost, StoreNo)", "SetWholeCheckEndTime(now)"}},
        {"TfrmCKAllCheck", TStockAction::AntiAudit, {},
         {"PostLinesStock(out, no cost, StoreNo)", "SetWholeCheckEndTime(Null)"}},
        {"TfrmCKInputCheck", TStockAction::Audit, {}, {}},
        {"TfrmCKInputCheck", TStockAction::AntiAudit, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockPostingPlan(c.bill, c.action, c.header).describe(), c.steps) << c.bill;
    // No reversal for any of them: "Invalid" is hidden and the plan refuses.
    for (const char *bill : {"TfrmCKCheck", "TfrmCKAllCheck", "TfrmCKInputCheck"}) {
        EXPECT_TRUE(StockBillDescriptor(bill)->noReversal) << bill;
        EXPECT_FALSE(StockPostingPlan(bill, TStockAction::Reversal, {}).refusal.isEmpty()) << bill;
    }
}

TEST(StocktakingMerge, AGoodsCountedTwiceIsMergedByRowIndex)
{
    // The search starts from a row and gives the index of another row with the same goods: row 2
    // holds G1 and so does row 0, hence 0. Row 1 holds G2, which occurs once, hence -1. An empty
    // goods number gives -1 too.
    const QStringList goods{"G1", "G2", "G1"};
    EXPECT_EQ(FindCountedTwice(goods, 2), 0);
    EXPECT_EQ(FindCountedTwice(goods, 1), -1);
    EXPECT_EQ(FindCountedTwice({"G1", ""}, 1), -1);
    // Row 0 was counted as 10 and row 2 as 5. Choice 0 accumulates: row 0 goes and the count
    // becomes 10 + 5 = 15. Choice 1 overwrites: row 0 goes and the 5 stays as entered, so nothing
    // is set. Choice -1 cancels: the later row 2 goes and row 0 keeps its 10.
    struct Case {
        int choice;
        int removeRow;
        bool set;
        double real;
    } cases[] = {{0, 0, true, 15}, {1, 0, false, 0}, {-1, 2, false, 0}};
    for (const Case &c : cases) {
        const TCountMerge m = MergeCountedTwice(0, 10, 2, 5, c.choice);
        EXPECT_EQ(m.removeRow, c.removeRow) << c.choice;
        EXPECT_EQ(m.setRealQuantity, c.set) << c.choice;
        EXPECT_DOUBLE_EQ(m.realQuantity, c.real) << c.choice;
    }
}

TEST(StocktakingLists, OneLinePerGoods)
{
    // Five spaces come first, then the number padded on the right to six characters, then the
    // name. A number of six digits fills its column, so the name follows with no gap.
    EXPECT_EQ(CountListLine(1, "Green tea"), "     1     Green tea\r\n");
    EXPECT_EQ(CountListLine(123456, "X"), "     123456X\r\n");
}

TEST(StocktakingUnits, AUnitChangeWorksOnTheCountedQuantity)
{
    LineGoods goods;
    goods.BaseUnit = "pc";
    goods.SmallUnit = "half";
    goods.SmallUnitQty = 2;
    goods.BigUnit = "box";
    goods.BigUnitQty = 12;
    // UnitRate is how many of the chosen unit make up one base unit, and UnitQuantity is the count
    // of 24 times that rate: 24 × 2 = 48 halves, 24 / 12 = 2 boxes. UnitPrice is expected only for
    // the base unit, and there only when hasUnitPrice is true. An empty map means that the unit
    // does not apply and no field changes.
    struct Case {
        const char *unit;
        bool hasUnitPrice;
        double lineBigUnitQty;
        QVariantMap expected;
    } cases[] = {
        {"pc", true, 12, {{"UnitRate", 1.0}, {"UnitPrice", 3.0}, {"UnitQuantity", 24.0}, {"MixUnit", "24pc"}}},
        {"pc", false, 12, {{"UnitRate", 1.0}, {"UnitQuantity", 24.0}, {"MixUnit", "24pc"}}},
        {"half", true, 12, {{"UnitRate", 2.0}, {"UnitQuantity", 48.0}, {"MixUnit", "48half"}}},
        {"box", true, 12, {{"UnitRate", 1.0 / 12}, {"UnitQuantity", 2.0}, {"MixUnit", "2box"}}},
        {"box", true, 0, {}}, // the line's packing size 0: the unit does not apply
        {"kg", true, 12, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountUnitChange(goods, c.unit, 24, 3, c.hasUnitPrice, c.lineBigUnitQty), c.expected) << c.unit;
    // A size of 0 makes the small unit unusable even though its name matches, just as the packing
    // size 0 does for the box.
    goods.SmallUnitQty = 0;
    EXPECT_EQ(CountUnitChange(goods, "half", 24, 3, true, 12), QVariantMap()) << "small unit of size 0";
}

// Warehouse W1 holds 12 of G1 (cost 2), 7 of G2 and 3 of G3 (cost 1).
class Stocktaking : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        LoginContext.MinusStorage = true;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 2), ('G2', 'G2', 'Black tea', 1), ('G3', 'G3', 'White tea', 1),"
                      " ('G4', 'G4', 'Oolong', 1)");
        // Amount is Quantity × CostPrice in each row. G4 gets no stock row on purpose: the
        // whole-warehouse check needs a goods that turns up in a count without being in the books.
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'G1', 12, 2, 24), ('W1', 'G2', 7, 1, 7), ('W1', 'G3', 3, 1, 3)");
    }
    // Each row comes back as one string with its columns joined by a bar, such as "G1|12", sorted
    // by goods number so that whole lists can be compared.
    QStringList stock() const
    {
        return rowsOf(db(), "select GoodsNo, Quantity from CKCurrStore where StoreNo = 'W1' order by 1");
    }
    // Chooses goods `goods` on line `row` as the engine does, then counts `real`.
    void count(TfrmCKCheck &w, int row, const char *goods, double real)
    {
        DataSet &lines = *w.dtsDetail;
        lines.moveTo(row);
        {
            // The handlers of these four fields stay off while the line is filled, so no
            // half-filled line is processed. AfterGoodsChosen then runs once, by hand, with all
            // the goods fields in place.
            DetachedHandlers detached(lines, {"GoodsNo", "GoodsCode", "GoodsName", "CKPrice"});
            lines.edit();
            lines.setValue("GoodsNo", goods);
            lines.setValue("GoodsCode", goods);
            lines.setValue("GoodsName", goods);
            lines.setValue("CKPrice", 2);
            w.AfterGoodsChosen();
        }
        // This comes after the detached block and RealQuantity was not in its list, so the window
        // reacts to the count as it would to typing. The tests read the difference and the amount
        // from the line without ever writing them.
        lines.setValue("RealQuantity", real);
        lines.post();
    }
};

TEST_F(Stocktaking, CountBillDifferenceMergeAndCompleteCount)
{
    auto w = open<TfrmCKCheck>();
    w->bAddExecute();
    {
        DetachedHandlers detached(*w->dtsMain, {"StoreNo", "StoreName"});
        w->dtsMain->edit();
        w->dtsMain->setValue("StoreNo", "W1");
        w->dtsMain->setValue("StoreName", "Main store");
        w->dtsMain->post();
    }
    // Book 12, counted 10: a difference of -2 at cost 2.
    count(*w, 0, "G1", 10);
    w->dtsDetail->moveTo(0);
    EXPECT_EQ(w->dtsDetail->value("AccountQuantity").toDouble(), 12);
    EXPECT_EQ(w->dtsDetail->value("Quantity").toDouble(), -2);
    EXPECT_EQ(w->dtsDetail->value("CKAmount").toDouble(), -4);

    // A second count of 5: accumulated, overwritten or cancelled.
    struct Case {
        // The cases build on each other, as the bill is not reset between them: 10 + 5 gives 15,
        // then 5 replaces the 15, then the cancelled entry leaves one line with 5.
        int choice;
        double real;
    } cases[] = {{0, 15}, {1, 5}, {-1, 5}};
    for (const Case &c : cases) {
        w->AskCountedTwice = [&c] { return c.choice; };
        count(*w, 1, "G1", 5);
        int g1 = 0;
        double real = 0;
        // All rows are searched, because the merge may remove either the earlier or the later line
        // and the survivor's position is not fixed.
        for (int i = 0; i < w->dtsDetail->recordCount(); ++i)
            if (w->dtsDetail->valueAt(i, "GoodsNo").toString() == "G1") {
                ++g1;
                real = w->dtsDetail->valueAt(i, "RealQuantity").toDouble();
            }
        EXPECT_EQ(g1, 1) << c.choice;
        EXPECT_EQ(real, c.real) << c.choice;
    }
    w->bSaveExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    messages.clear();
    const QString no = w->ShownOrderNo();

    // Cancelling the method dialog audits nothing.
    w->AskCheckMethod = [] { return -1; };
    w->bCheckExecute();
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from CKCheck"), QStringList{"0"});

    // A sale of 2 G1 after the count stays: 10 + (5 - 12).
    sqlExec(db(), "update CKCurrStore set Quantity = Quantity - 2 where GoodsNo = 'G1'");
    // The answer 1 selects the complete count, CountMethod 1 in the plan, which also writes off
    // goods that nobody counted. The dialog's -1 above stopped the audit before anything was
    // stored.
    w->AskCheckMethod = [] { return 1; };
    w->bCheckExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    // Complete count: G2 and G3 got zero lines after the largest SerialNo and went to 0.
    EXPECT_EQ(stock(), (QStringList{"G1|3", "G2|0", "G3|0"}));
    // SerialNo 1 is the counted G1, so the filter leaves just the generated lines. Their real
    // quantity is 0, which makes the difference the negative book quantity: 0 - 7 = -7, at cost 1
    // an amount of -7.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, AccountQuantity, RealQuantity, Quantity, CKAmount from CKCheckDetail"
                           " where SerialNo > 1 order by SerialNo"),
              (QStringList{"G2|7|0|-7|-7", "G3|3|0|-3|-3"}));
    // The bill's amount includes the generated lines: G1 with (5 - 12) × 2 = -14, G2 with -7 and
    // G3 with -3 make -24.
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, Amount from CKCheck"), QStringList{"1|-24"});

    w->bUnCheckExecute();
    // The anti-audit adds the differences back rather than restoring the book quantities: G1 goes
    // from 3 to 3 + 7 = 10, not 12, so the sale of 2 is kept.
    EXPECT_EQ(stock(), (QStringList{"G1|10", "G2|7", "G3|3"}));
    Q_UNUSED(no);
}

TEST_F(Stocktaking, CountBillUnitsAndNoBarcodeEntry)
{
    sqlExec(db(), "update JBGoods set BaseUnit = 'pc', BigUnit = 'box', BigUnitQty = 6, BarCode = '690001'"
                  " where GoodsNo = 'G1'");
    auto w = open<TfrmCKCheck>();
    w->bAddExecute();
    {
        DetachedHandlers detached(*w->dtsMain, {"StoreNo", "StoreName"});
        w->dtsMain->edit();
        w->dtsMain->setValue("StoreNo", "W1");
        w->dtsMain->setValue("StoreName", "Main store");
        w->dtsMain->post();
    }
    count(*w, 0, "G1", 12);
    DataSet &lines = *w->dtsDetail;
    lines.moveTo(0);
    // Choosing the box: 12 counted are 2 boxes; the difference stays.
    QStringList offered;
    // This replaces the unit dialog and notes which units the goods offers. Its answer wins over
    // the typed text: "pc" is written to Unit below, yet the line ends up with "box".
    w->ChooseCountUnit = [&](const LineGoods &g) {
        offered = {g.BaseUnit, g.BigUnit};
        return std::optional<QString>("box");
    };
    lines.edit();
    {
        // BigUnitQty is written with its handler off, so that the unit change below is the only
        // thing under test. It must be filled first, as a packing size of 0 would rule the box
        // out.
        DetachedHandlers detached(lines, {"BigUnitQty"});
        lines.setValue("BigUnitQty", 6); // as the goods filled the line
    }
    lines.setValue("Unit", "pc");
    EXPECT_EQ(offered, (QStringList{"pc", "box"}));
    EXPECT_EQ(lines.text("Unit"), "box");
    EXPECT_DOUBLE_EQ(lines.value("UnitRate").toDouble(), 1.0 / 6);
    EXPECT_EQ(lines.value("UnitQuantity").toDouble(), 2);
    EXPECT_EQ(lines.text("MixUnit"), "2box");
    EXPECT_EQ(lines.value("RealQuantity").toDouble(), 12);
    EXPECT_EQ(lines.value("Quantity").toDouble(), 0);
    lines.post();
    EXPECT_EQ(messages.texts(), QStringList());

    // Scanning is off: Enter in the bar-code box places nothing and says nothing.
    EXPECT_FALSE(w->BarCode1->isVisible());
    // The bar code belongs to G1, so a working scan would have goods to find. The checks after
    // pump() cover both places where it could show: a changed count on the first line or a new
    // second line.
    w->suiEdtBarcodeQty->setText("1");
    w->suiEdtBarcode->setText("690001");
    emit w->suiEdtBarcode->returnPressed();
    pump();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(lines.valueAt(0, "RealQuantity").toDouble(), 12);
    EXPECT_TRUE(lines.valueAt(1, "GoodsNo").isNull());
}

TEST_F(Stocktaking, WholeWarehouseCheckTotalsCountSheets)
{
    auto w = open<TfrmCKAllCheck>();
    w->bAddExecute();
    {
        DetachedHandlers detached(*w->dtsMain, {"StoreNo", "StoreName"});
        w->dtsMain->edit();
        w->dtsMain->setValue("StoreNo", "W1");
        w->dtsMain->setValue("StoreName", "Main store");
        w->dtsMain->post();
    }
    // Starting the check copies the book quantities into the lines. RealQuantity stays null rather
    // than 0, which keeps "not counted yet" apart from "counted as none".
    w->BeginCheckClick();
    // Three stock rows, three lines with their book quantities.
    EXPECT_EQ(w->dtsDetail->recordCount(), 3);
    EXPECT_EQ(w->dtsDetail->valueAt(0, "AccountQuantity").toDouble(), 12);
    EXPECT_EQ(w->dtsDetail->valueAt(0, "Quantity").toDouble(), 0);
    EXPECT_TRUE(w->dtsDetail->valueAt(0, "RealQuantity").isNull());
    w->bSaveExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    messages.clear();
    const QString no = w->ShownOrderNo();

    // Two audited sheets count 4 and 6 of G1, one counts G4 (extra); G2 and G3 uncounted.
    sqlExec(db(), "insert into CKSaveCheck (OrderNo, OrderDate, WholeOrderNo, StoreNo, CheckFlag) values"
                  " ('S1', '2024-03-01', :no, 'W1', 1), ('S2', '2024-03-01', :no, 'W1', 0)", {{"no", no}});
    sqlExec(db(), "insert into CKSaveCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                  " ('S1', 1, 'G1', 4), ('S2', 1, 'G1', 6), ('S2', 2, 'G4', 1)");
    // An unaudited sheet blocks the audit.
    w->ShowCountLists = [](const QString &, const QString &, const QString &, bool) { return 1; };
    w->bCheckExecute();
    EXPECT_EQ(messages.texts().value(0),
              "Some bill in this Input Quantity Bill( second method)  haven't  been audited,please get audited firstly.");
    messages.clear();
    {
        // The count sheet's audit is stamped with the date only.
        auto sheet = open<TfrmCKInputCheck>("S2");
        sheet->bCheckExecute();
        EXPECT_EQ(messages.texts(), QStringList());
        messages.clear();
        EXPECT_EQ(rowsOf(db(), "select CheckFlag, CheckDate = current_date::timestamp from CKSaveCheck"
                               " where OrderNo = 'S2'"),
                  QStringList{"1|true"});
    }

    QString uncounted, extra;
    // Returning 1 lets the audit go on; the two texts are kept for the checks below. The numbers
    // in them do not restart at 1 in each list: they match the positions of the goods in the
    // bill's lines, 2 and 3 for the uncounted and 4 for the extra one.
    w->ShowCountLists = [&](const QString &, const QString &u, const QString &e, bool) {
        uncounted = u;
        extra = e;
        return 1;
    };
    // A sale of 1 G1 during the count stays.
    sqlExec(db(), "update CKCurrStore set Quantity = Quantity - 1 where GoodsNo = 'G1'");
    w->bCheckExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(uncounted, "     2     Black tea\r\n     3     White tea\r\n");
    EXPECT_EQ(extra, "     4     Oolong\r\n");
    // The sheets are summed per goods: 4 + 6 = 10 for G1 against the book quantity of 12 taken at
    // the start, so the sale during the count does not alter the difference. G4 gets a new line
    // with book quantity 0.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, AccountQuantity, RealQuantity, Quantity from CKWholeCheckDetail"
                           " order by SerialNo"),
              (QStringList{"G1|12|10|-2", "G2|7|0|-7", "G3|3|0|-3", "G4|0|1|1"}));
    // Differences are posted, not counted quantities: G1 had 11 left after the sale, and 11 - 2 =
    // 9.
    EXPECT_EQ(stock(), (QStringList{"G1|9", "G2|0", "G3|0", "G4|1"}));
    // Comparing each stamp with itself cut to the second shows that both are stored without
    // fractions.
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, EndTime is not null, EndTime = date_trunc('second', EndTime),"
                           " CheckDate is not null, CheckDate = date_trunc('second', CheckDate) from CKWholeCheck"),
              QStringList{"1|true|true|true|true"});

    // The sheets of an audited check bill can no longer change.
    EXPECT_THROW(sqlExec(db(), "update CKSaveCheck set CheckFlag = 0 where OrderNo = 'S1'"), std::exception);

    w->bUnCheckExecute();
    // G1 returns to 9 + 2 = 11. The stock row that the audit created for G4 remains, with quantity
    // 0.
    EXPECT_EQ(stock(), (QStringList{"G1|11", "G2|7", "G3|3", "G4|0"}));
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, EndTime is null from CKWholeCheck"), QStringList{"0|true"});
}
