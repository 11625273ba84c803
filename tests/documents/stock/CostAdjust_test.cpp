// Cost price adjustment: the plan, the line calculation, and audit and
// anti-audit on the real tables with the sales history they recost.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/stock/CostAdjust.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

// Checks the posting plan alone, without a database or window: audit and anti-audit are the same
// step, run with the new or the old prices.
TEST(CostAdjustPlan, AuditAndAntiAuditApplyPricesAndNothingReverses)
{
    EXPECT_EQ(StockPostingPlan("TfrmCKAdjPrice", TStockAction::Audit, {}).describe(),
              QStringList{"ApplyCostPrices(new)"});
    EXPECT_EQ(StockPostingPlan("TfrmCKAdjPrice", TStockAction::AntiAudit, {}).describe(),
              QStringList{"ApplyCostPrices(old)"});
    EXPECT_TRUE(StockBillDescriptor("TfrmCKAdjPrice")->noReversal);
    // A reversal is not silently empty: its plan carries a refusal text.
    EXPECT_FALSE(StockPostingPlan("TfrmCKAdjPrice", TStockAction::Reversal, {}).refusal.isEmpty());
}

// Goods G costs 5 with 10 in warehouse A and 30 in B; goods H costs 1 with 4
// in A. History: a front-desk sale of 3 G, a sales stock bill X1 of 2 G and
// 1 H, a bill X2 of 5 H only.
class CostAdjust : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('A', 'A', 'A'), ('B', 'B', 'B')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G', 'G', 'Green tea', 5), ('H', 'H', 'Honey', 1)");
        // Each amount is quantity times cost price, so the recosted amounts can be worked out by
        // hand. G has 40 in all over both warehouses.
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('A', 'G', 10, 5, 50), ('B', 'G', 30, 5, 150), ('A', 'H', 4, 1, 4)");
        // Sale and bill X1 mix G with H, so recosting by whole document instead of by goods would
        // wrongly change the H lines.
        sqlExec(db(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) values"
                      " ('Q1', 1, 'G', 3, 5, 15), ('Q1', 2, 'H', 2, 1, 2)");
        // A bill's CKAmount is the sum of its lines, for X1 10 + 1 = 11, and has to follow when a
        // line is recosted.
        sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, StoreNo, InOutTypeNo, CKAmount) values"
                      " ('X1', '2023-01-05', 'A', 1, 11), ('X2', '2023-02-05', 'A', 1, 5)");
        sqlExec(db(), "insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) values"
                      " ('X1', 1, 'G', 2, 5, 10), ('X1', 2, 'H', 1, 1, 1), ('X2', 1, 'H', 5, 1, 5)");
    }
    // Clears the shared order number first, so that a value left there cannot carry over into this
    // window. The caller owns the window.
    std::unique_ptr<TfrmCKAdjPrice> open()
    {
        LoginContext.OpenOrderNo.clear();
        auto w = std::make_unique<TfrmCKAdjPrice>();
        w->show();
        pump();
        return w;
    }
    // Chooses goods `goods` on line `row` as the engine does.
    static void choose(TfrmCKAdjPrice &w, int row, const char *goods)
    {
        DataSet &lines = *w.dtsDetail;
        lines.moveTo(row);
        // Switches off the change handlers of the three goods fields until this method returns, so
        // that writing them does not set off a goods lookup. The price fields keep theirs.
        DetachedHandlers detached(lines, {"GoodsNo", "GoodsCode", "GoodsName"});
        lines.edit();
        lines.setValue("GoodsNo", goods);
        lines.setValue("GoodsCode", goods);
        lines.setValue("GoodsName", goods);
        // Fills in the quantity and prices for the goods just written, so it must come after the
        // three values.
        w.AfterGoodsChosen();
    }
    static QStringList line(const DataSet &lines)
    {
        QStringList out;
        for (const char *f : {"Quantity", "CKOPrice", "CkNPrice", "Price", "Amount"})
            out << QString::number(lines.value(f).toDouble());
        return out;
    }
    // OpenBill opens the bill whose number stands in strMTableIDValue, so the number is set first.
    static void show(TfrmCKAdjPrice &w, const QString &no)
    {
        w.strMTableIDValue = no;
        w.OpenBill();
    }
    // A saved bill setting G (and H when given) to new prices; its number.
    QString saveBill(TfrmCKAdjPrice &w, double g, double h = -1)
    {
        w.bAddExecute();
        choose(w, 0, "G");
        // Typed after the goods are chosen, because choosing presets the new price with the
        // current one and would overwrite it.
        w.dtsDetail->setValue("CkNPrice", g);
        w.dtsDetail->post();
        // A negative h means that there is no line for H; 0 would be a real price.
        if (h >= 0) {
            choose(w, 1, "H");
            w.dtsDetail->setValue("CkNPrice", h);
            w.dtsDetail->post();
        }
        w.bSaveExecute();
        return w.ShownOrderNo();
    }
    // Takes one picture of all the places that hold a cost, to compare before and after. The first
    // letter tells stock, goods, front-desk sale, bill line and bill header apart, and sorting by
    // it fixes the order. Nulls fill the columns a table lacks.
    QStringList costs() const
    {
        return rowsOf(db(), "select 'S' || StoreNo || GoodsNo, CostPrice, Amount from CKCurrStore"
                            " union all select 'J' || GoodsNo, CostPrice, null from JBGoods"
                            " union all select 'Q' || GoodsNo, CKPrice, CKAmount from QTSaleOrderDetail"
                            " union all select 'D' || OrderNo || GoodsNo, CKPrice, CKAmount from CKXSCheckDetail"
                            " union all select 'X' || OrderNo, null, CKAmount from CKXSCheck order by 1");
    }
    // Gives the rows of costs() in the same sorted order. Just the values that depend on the price
    // of G are passed in; those of H and bill X2 are fixed, so a change to them fails the
    // comparison.
    static QStringList expected(const char *g, const char *gA, const char *gB, const char *q, const char *d,
                                const char *x1)
    {
        return {QStringLiteral("DX1G|%1|%2").arg(g, d), "DX1H|1|1", "DX2H|1|5", QStringLiteral("JG|%1|<null>").arg(g),
                "JH|1|<null>", QStringLiteral("QG|%1|%2").arg(g, q), "QH|1|2", QStringLiteral("SAG|%1|%2").arg(g, gA),
                "SAH|1|4", QStringLiteral("SBG|%1|%2").arg(g, gB), QStringLiteral("XX1|<null>|%1").arg(x1), "XX2|<null>|5"};
    }
};

TEST_F(CostAdjust, ChoosingGoodsAndTypingPrices)
{
    auto w = open();
    w->bAddExecute();
    choose(*w, 0, "G");
    DataSet &lines = *w->dtsDetail;
    // Choosing G gives the stock of both warehouses, 10 + 30, and sets the new price to the old,
    // so the difference and amount start at 0.
    EXPECT_EQ(line(lines), (QStringList{"40", "5", "5", "0", "0"}));
    lines.setValue("CkNPrice", 6);
    // The difference is 6 - 5 = 1 and the amount 40 × 1 = 40.
    EXPECT_EQ(line(lines), (QStringList{"40", "5", "6", "1", "40"}));
    lines.setValue("Price", 2);
    // It works the other way round too: typing a difference of 2 gives a new price of 5 + 2 = 7
    // and an amount of 40 × 2 = 80.
    EXPECT_EQ(line(lines), (QStringList{"40", "5", "7", "2", "80"}));
    // A typed quantity or amount recalculates nothing.
    lines.setValue("Quantity", 1);
    lines.setValue("Amount", 3);
    EXPECT_EQ(line(lines), (QStringList{"1", "5", "7", "2", "3"}));
}

TEST_F(CostAdjust, AuditRecostsTheGoodsHistoryAndAntiAuditRestoresIt)
{
    auto w = open();
    saveBill(*w, 6);
    EXPECT_EQ(messages.texts(), QStringList());
    // The header holds the total of the lines, here the single one for G: 40 × (6 - 5).
    EXPECT_EQ(rowsOf(db(), "select Amount from CKAdjustPc"), QStringList{"40"});
    const QStringList before = costs();
    // Saving alone changes no cost; the prices are applied by the audit.
    EXPECT_EQ(before, expected("5", "50", "150", "15", "10", "11"));

    w->bCheckExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    // G at 6 everywhere, its history too; H and bill X2 untouched.
    EXPECT_EQ(costs(), expected("6", "60", "180", "18", "12", "13"));
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from CKAdjustPc"), QStringList{"1"});

    w->bCheckExecute();
    // value(0) gives an empty text if no message came, so the check fails instead of reading past
    // the list.
    EXPECT_EQ(messages.texts().value(0), "The bill  has  audited,it can not be audited again!");
    messages.clear();

    w->bUnCheckExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    // The whole picture is compared, so stock, sales, bill lines and headers must all be back.
    EXPECT_EQ(costs(), before);
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from CKAdjustPc"), QStringList{"0"});
}

TEST_F(CostAdjust, ALaterAdjustmentBlocksTheEarlierAntiAudit)
{
    auto w = open();
    const QString first = saveBill(*w, 6);
    w->bCheckExecute();
    // Chosen after the first audit, G has 6 as its old price on this bill, not 5. This is why the
    // two bills can be undone only from the last to the first.
    const QString second = saveBill(*w, 8, 2);
    w->bCheckExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, CostPrice from JBGoods order by 1"), (QStringList{"G|8", "H|2"}));

    show(*w, first);
    // Undoing this bill now would put G back to 5 beneath the second bill, which counts on 6 as
    // its old price.
    w->bUnCheckExecute();
    ASSERT_EQ(messages.texts().size(), 1);
    // The refusal names the later bill, so the operator can see which one has to be undone first.
    EXPECT_TRUE(messages.texts()[0].contains(LaterCostAdjustRefusal(second))) << messages.texts()[0].toStdString();
    messages.clear();
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, CostPrice from JBGoods order by 1"), (QStringList{"G|8", "H|2"}));
    EXPECT_EQ(rowsOf(db(), "select OrderNo, CheckFlag from CKAdjustPc order by 1"),
              (QStringList{first + "|1", second + "|1"}));

    // Anti-audited in the opposite order, each bill restores its own old prices.
    show(*w, second);
    w->bUnCheckExecute();
    // G returns to 6, the price the second bill started from, and H to 1.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, CostPrice from JBGoods order by 1"), (QStringList{"G|6", "H|1"}));
    show(*w, first);
    w->bUnCheckExecute();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, CostPrice from JBGoods order by 1"), (QStringList{"G|5", "H|1"}));
}

TEST_F(CostAdjust, ProgressStepsAndAFailingStatementRollsTheAuditBack)
{
    auto w = open();
    const QString no = saveBill(*w, 6);
    // The bar's steps, in the order of the statements.
    {
        QList<int> steps;
        // The prices are applied directly, without the audit stamp, and rolled back, so the saved
        // bill can still be audited below.
        Transaction tr(db());
        ApplyCostPrices(db(), no, true, [&steps](int s) { steps << s; });
        // Each call reports an increase and not a position; the eight steps add up to 100.
        EXPECT_EQ(steps, (QList<int>{10, 10, 10, 10, 10, 10, 20, 20}));
        tr.rollback();
    }
    const QStringList before = costs();
    // The last statement fails: prices, recosting and the stamp all stay.
    sqlExec(db(), "create function pg_temp_fail() returns trigger language plpgsql as"
                  " $$ begin raise exception 'recosting refused'; end $$");
    // CKXSCheck is written last, so the stock, goods and line updates have already been made in
    // the transaction when the trigger raises its error.
    sqlExec(db(), "create trigger fail before update on CKXSCheck for each row execute function pg_temp_fail()");
    w->bCheckExecute();
    ASSERT_EQ(messages.texts().size(), 1);
    // The database's own message reaches the operator.
    EXPECT_TRUE(messages.texts()[0].contains("recosting refused")) << messages.texts()[0].toStdString();
    // The earlier updates are gone as well, so the costs and the audit flag change together or not
    // at all.
    EXPECT_EQ(costs(), before);
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from CKAdjustPc"), QStringList{"0"});
}
