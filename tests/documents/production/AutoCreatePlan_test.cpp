// Master production plans from sales orders: the lines the procedure offers,
// the conversion of ticked lines each in its own transaction, and a line
// planned meanwhile elsewhere refused.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/AutoCreatePlan.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QLineEdit>

// Sales order S (audited, delivered in 10 days): line 1 of 10 P, line 2 of a
// goods without a bill of materials, line 3 of 30 P with 5 delivered, line 4
// planned already. T is not audited; U is delivered in 400 days; V is stopped.
class AutoCreatePlan : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // P and N differ in CombineFlag, which is what keeps S-2 out of the offer: its quantity,
        // delivery and plan flag are the same as those of S-1.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CombineFlag) values"
                      " ('P', 'P01', 'Tea box', 'box', 1), ('N', 'N01', 'Napkin', 'piece', 0)");
        // Dates count from current_date, so on whatever day the test runs a period of 360 days
        // takes in S and misses U.
        sqlExec(db(), "insert into XSOrder (OrderNo, OrderDate, DeliveryDate, CheckFlag, StopFlag) values"
                      " ('S', current_date, current_date + 10, 1, 0), ('T', current_date, current_date + 10, 0, 0),"
                      " ('U', current_date, current_date + 400, 1, 0), ('V', current_date, current_date + 10, 1, 1)");
        // S-3 has a null PlanFlag, which must count as not planned, and its offer is what is still
        // to deliver: 30 - 5 = 25.
        sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OutStoreQty, PlanFlag) values"
                      " ('S', 1, 'P', 10, 0, 0), ('S', 2, 'N', 10, 0, 0), ('S', 3, 'P', 30, 5, null),"
                      " ('S', 4, 'P', 10, 0, 1), ('T', 1, 'P', 10, 0, 0), ('U', 1, 'P', 10, 0, 0),"
                      " ('V', 1, 'P', 10, 0, 0)");
    }
    // Empties the recorder as it reads, so each check sees just the messages since the one before;
    // an unexpected second message shows up after a '|' and fails the comparison.
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
    static QStringList lines(const DataSet &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, "OrderNo").toString() + "-" + ds.valueAt(r, "SerialNo").toString();
        return out;
    }
    // Sets the quantity to plan, which may differ from the one offered, and leaves `row` as the
    // current row.
    static void tick(DataSet &ds, int row, const QVariant &quantity)
    {
        ds.moveTo(row);
        ds.edit();
        ds.setValue("btSelect", true);
        ds.setValue("PQuantity", quantity);
        ds.post();
    }
};

TEST_F(AutoCreatePlan, OffersOpenUnplannedLinesOfAuditedOrdersByPeriodOrderAndGoods)
{
    // The dates are SQL expressions put in as they stand, while order and goods go between quotes,
    // empty meaning no filter. The fourth case starts and ends on the delivery day of S, so both
    // bounds are inclusive, and its "s" and "p0" match S and P01 regardless of case, the goods
    // code by a part of it.
    struct Case {
        const char *begin, *end, *order, *goods;
        QStringList expected;
    } cases[] = {
        {"current_date", "current_date + 360", "", "", {"S-1|false|10", "S-3|false|25"}},
        {"current_date", "current_date + 500", "", "", {"S-1|false|10", "S-3|false|25", "U-1|false|10"}},
        {"current_date + 11", "current_date + 360", "", "", {}},
        {"current_date + 10", "current_date + 10", "s", "p0", {"S-1|false|10", "S-3|false|25"}},
        {"current_date", "current_date + 500", "u", "", {"U-1|false|10"}},
        {"current_date", "current_date + 360", "", "N01", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.begin, c.end, c.order, c.goods).toStdString());
        // The where clause drops a row whose finish date does not start as the delivery date, so
        // that default is checked too. There is no order by: the expected lists also hold the
        // procedure's own order.
        EXPECT_EQ(rowsOf(db(), QString("select OrderNo || '-' || SerialNo, btSelect, PQuantity::float8"
                                       " from P_AutoCreatePlan(%1, %2, '%3', '%4')"
                                       " where FinishDate = DeliveryDate")
                                   .arg(c.begin, c.end, c.order, c.goods)),
                  c.expected);
    }
}

TEST_F(AutoCreatePlan, TickedLinesBecomeUnauditedPlansAndLeaveTheList)
{
    TfrmAutoCreatePlan d;
    d.IniForm();
    EXPECT_EQ(d.bgtBeginDate->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(d.dbtEndDate->text(), QDate::currentDate().addDays(360).toString("yyyy-MM-dd"));
    // The ticks below go by row position, so a different list must stop the test here.
    ASSERT_EQ(lines(*d.dtsAutoPlan), (QStringList{"S-1", "S-3"}));
    tick(*d.dtsAutoPlan, 0, 10);
    // Fewer than the 25 offered, to tell the planned quantity from the open one.
    tick(*d.dtsAutoPlan, 1, 20);
    d.suiButton2Click();
    EXPECT_EQ(take(), "转主计划单完毕！");
    // For S-3 the plan keeps the chosen 20 beside the order line's full 30, not the open 25.
    EXPECT_EQ(rowsOf(db(), "select SaleORder, Quantity::float8, SOQuantity::float8, coalesce(CheckFlag, 0), Memo,"
                           " Operator from SCMPlan order by Quantity"),
              (QStringList{"S|10|10|0|由销售订单转主生产计划单生成|Administrator",
                           "S|20|30|0|由销售订单转主生产计划单生成|Administrator"}));
    EXPECT_EQ(rowsOf(db(), "select count(distinct OrderNo) from SCMPlan"), QStringList{"2"});
    // S-4 was flagged by SetUp. S-3 is flagged as a whole though 20 of its 25 were planned, so the
    // other 5 are not offered again.
    EXPECT_EQ(rowsOf(db(), "select OrderNo || '-' || SerialNo from XSOrderDetail where PlanFlag = 1 order by 1"),
              (QStringList{"S-1", "S-3", "S-4"}));
    EXPECT_TRUE(d.dtsAutoPlan->isEmpty());

    // A date that does not read refuses the query.
    d.dbtEndDate->setText("someday");
    d.suiButton1Click();
    EXPECT_EQ(take(), "请选择送货日期！");
}

TEST_F(AutoCreatePlan, ALinePlannedElsewhereOrIncompleteIsNotConvertedAndNamed)
{
    // Both windows must load before either converts; otherwise the second would not list S-1 any
    // more.
    TfrmAutoCreatePlan first, second;
    first.IniForm();
    second.IniForm();
    tick(*first.dtsAutoPlan, 0, 10);
    first.suiButton2Click();
    EXPECT_EQ(take(), "转主计划单完毕！");
    // The second workstation still lists line 1; line 3 lacks a finish date.
    tick(*second.dtsAutoPlan, 0, 10);
    tick(*second.dtsAutoPlan, 1, 20);
    // The last tick left S-3 current, so this clears its finish date.
    second.dtsAutoPlan->edit();
    second.dtsAutoPlan->setValue("FinishDate", QVariant());
    second.dtsAutoPlan->post();
    second.suiButton2Click();
    EXPECT_EQ(take(), "转主计划单完毕！\n以下销售订单行未转成主生产计划单：S-1，S-3");
    EXPECT_EQ(rowsOf(db(), "select SaleORder, Quantity::float8 from SCMPlan"), QStringList{"S|10"});
    // The refused S-3 keeps its null flag, read here as 0, and so stays open for planning; the 1
    // of S-1 comes from the first window.
    EXPECT_EQ(rowsOf(db(), "select coalesce(PlanFlag, 0) from XSOrderDetail where OrderNo = 'S' order by SerialNo"),
              (QStringList{"1", "0", "0", "1"}));
}
