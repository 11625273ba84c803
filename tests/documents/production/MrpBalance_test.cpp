// The sales-order material balance wizard: the worked example through
// "下一步", the confirmation turning suggestions into plans and swapping the
// balance generations, and a confirmation refused after another run.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/MrpBalance.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QTest>

// Goods P (safety stock 4): 10 in a planning warehouse, 100 in another.
// Orders S: 5 on day 3, S5: 4 on day 5, T: 7 on day 4.
class MrpBalanceWizard : public DocumentWindowTest
{
protected:
    // Order dates hang on current_date, so "day 4" in the expectations holds whenever the test
    // runs. DocumentWindowTest::SetUp comes first because db() is used right after it.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CombineFlag, MinStorage) values"
                      " ('P', 'P01', 'Tea box', 1, 4)");
        // Only S1 carries MrpFlag, so the opening stock must come out as 10. If the flag were
        // ignored it would be 110 and no shortfall would arise.
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName, MrpFlag) values"
                      " ('S1', 'S1', 'Plan', 1), ('S2', 'S2', 'Other', 0)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity) values ('S1', 'P', 10), ('S2', 'P', 100)");
        sqlExec(db(), "insert into XSOrder (OrderNo, OrderDate, DeliveryDate, CheckFlag) values"
                      " ('S', current_date, current_date + 3, 1), ('S5', current_date, current_date + 5, 1),"
                      " ('T', current_date, current_date + 4, 1)");
        sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                      " ('S', 1, 'P', 5), ('S5', 1, 'P', 4), ('T', 1, 'P', 7)");
    }
    // Returns the messages recorded since the last call and forgets them, so an empty result means
    // that the step just made showed nothing.
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
    // Writes the tick on each row, so an order missing from the list is unticked as well. The
    // cursor ends on the last row.
    static void tickOrders(DataSet &ds, const QStringList &orders)
    {
        for (int r = 0; r < ds.recordCount(); ++r) {
            ds.moveTo(r);
            ds.edit();
            ds.setValue("btSelect", orders.contains(ds.value("OrderNo").toString()));
            ds.post();
        }
    }
};

TEST_F(MrpBalanceWizard, SuggestsTheShortfallTheDayBeforeAndConfirmsIntoPlans)
{
    // An older committed balance of P is replaced by the confirmation.
    sqlExec(db(), "insert into SCMrpPlanBala (GoodsNo, WorkDate, OrderName, IsZhenghe, Quantity)"
                  " values ('P', '2020-01-01', '期初库存', 1, 1)");
    TfrmSCSOmrpBala w;
    w.IniForm();
    ASSERT_EQ(w.dtsAutoPlan->recordCount(), 3);
    w.chkSafe->setChecked(true);
    tickOrders(*w.dtsAutoPlan, {"S", "S5"});
    ASSERT_TRUE(w.BuildBalanceClick());
    EXPECT_EQ(w.PageCntrol1->currentIndex(), 1);
    EXPECT_EQ(take(), "");
    ASSERT_EQ(w.dtsSCSuggest->recordCount(), 1);
    // From 10, S leaves 5 on day 3, still above the safety stock of 4. S5 would leave 1 on day 5,
    // which is 3 short, so 3 are suggested for day 4.
    EXPECT_EQ(w.dtsSCSuggest->value("Quantity").toDouble(), 3);
    EXPECT_EQ(w.dtsSCSuggest->value("WorkDate").toDate(), QDate::currentDate().addDays(4));
    // IsZhenghe 0 marks the provisional balance that the run writes. T is absent because it was
    // not ticked, and the old committed row is still stored under 1.
    EXPECT_EQ(rowsOf(db(), "select OrderName, OrderNo, InOutFlag, Quantity::float8, IsSafe from SCMrpPlanBala"
                           " where IsZhenghe = 0 order by WorkDate, OrderName"),
              (QStringList{"期初库存||0|10|1", "销售订单|S|1|5|1", "建议生产||0|3|1", "销售订单|S5|1|4|1"}));

    ASSERT_TRUE(w.ConfirmClick());
    EXPECT_EQ(take(), "整合成功！");
    // The plan takes over the suggestion's quantity and day, and it starts unaudited.
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8, FinishDate - current_date, Memo, coalesce(CheckFlag, 0)"
                           " from SCMPlan"),
              QStringList{"3|4|由销售订单需求整合生成|0"});
    // PlanFlag is set just for the lines of the ticked orders, so T stays open for a later run.
    EXPECT_EQ(rowsOf(db(), "select OrderNo, coalesce(PlanFlag, 0) from XSOrderDetail order by OrderNo"),
              (QStringList{"S|1", "S5|1", "T|0"}));
    // The four provisional rows now carry 1 and the row from 2020 is gone. Had it been kept, the
    // count would be 5; had the rows been copied, a group 0 would remain.
    EXPECT_EQ(rowsOf(db(), "select IsZhenghe, count(*) from SCMrpPlanBala group by IsZhenghe"), QStringList{"1|4"});
}

TEST_F(MrpBalanceWizard, AConfirmationAfterAnotherRunOfItsGoodsChangesNothing)
{
    TfrmSCSOmrpBala first, second;
    first.IniForm();
    second.IniForm();
    tickOrders(*first.dtsAutoPlan, {"S", "S5"});
    tickOrders(*second.dtsAutoPlan, {"T"});
    ASSERT_TRUE(first.BuildBalanceClick());
    // Lets the clock move on between the runs, so that times taken by the two differ.
    QTest::qWait(5);
    // This run plans another order but the same goods P, so the balance that the first window
    // built is no longer the latest one for P.
    ASSERT_TRUE(second.BuildBalanceClick());
    EXPECT_FALSE(first.ConfirmClick());
    EXPECT_TRUE(take().startsWith("整合失败！原因："));
    // The refusal has to leave all three targets alone: no plan, no flagged order line and no
    // committed balance row.
    EXPECT_EQ(rowsOf(db(), "select count(*) from SCMPlan"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from XSOrderDetail where PlanFlag = 1"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from SCMrpPlanBala where IsZhenghe = 1"), QStringList{"0"});
}
