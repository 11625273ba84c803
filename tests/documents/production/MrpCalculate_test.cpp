// The material requirement run: the open plans' requirements listed through
// every level, a run of the ticked rows recorded whole or not at all.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/MrpCalculate.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QLineEdit>

// Plan PL1 of 10 open P; P is made of A (2) and B (1), A of C (3, 10 % loss).
class MrpCalculate : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 1), ('A', 'A', 'Tea pack', 1), ('B', 'B', 'Box', 1),"
                      " ('C', 'C', 'Tea leaves', 1)");
        sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate) values"
                      " ('P', 'A', 2, 0), ('P', 'B', 1, 0), ('A', 'C', 3, 10)");
        // Of 30 planned 20 are made already, so the requirements are worked out for the open 10.
        // The plan is audited and not stopped.
        sqlExec(db(), "insert into SCMPlan (OrderNo, OrderDate, GoodsNo, Quantity, ManuQuantity, FinishDate,"
                      " CheckFlag, StopFlag) values ('PL1', '2026-02-01', 'P', 30, 20, '2026-03-01', 1, 0)");
    }
    // Reads through valueAt, so listing the rows does not move the data set's cursor.
    static QStringList listed(const DataSet &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, "GoodsCode").toString() + " " + ds.valueAt(r, "Quantity").toString();
        return out;
    }
    // Leaves the cursor on the ticked row; the tick counts as a posted edit of the list.
    static void tick(DataSet &ds, int row)
    {
        ds.moveTo(row);
        ds.edit();
        ds.setValue("btSelect", true);
        ds.post();
    }
};

TEST_F(MrpCalculate, TickedRequirementsBecomeOneRunNamingTheirPlan)
{
    TfrmMRPCalculate d;
    d.IniForm();
    EXPECT_EQ(d.edtMrpOrder->text(), "1111MR0001");
    // 10 P need 10 × 2 = 20 A and 10 × 1 = 10 B. The 20 A in turn need 20 × 3 = 60 C, so the
    // second level starts from the first level's result.
    EXPECT_EQ(listed(*d.dtsMrpCalculate), (QStringList{"A 20", "B 10", "C 60"}));
    d.chkLoseRate->setChecked(true);
    // Ticking the box recomputes the list at once. C grows by its 10 % loss from 60 to 66, while A
    // and B have a rate of 0 and stay.
    EXPECT_EQ(listed(*d.dtsMrpCalculate), (QStringList{"A 20", "B 10", "C 66"}));
    // Rows 0 and 2 are A and C; B is left unticked and must not reach the recorded run.
    tick(*d.dtsMrpCalculate, 0);
    tick(*d.dtsMrpCalculate, 2);
    EXPECT_EQ(d.CalculateClick(), "1111MR0001");
    // The number shown before the run is the one it was recorded under, and the window does not
    // yet move on to the next.
    EXPECT_EQ(d.edtMrpOrder->text(), "1111MR0001");
    EXPECT_EQ(rowsOf(db(), "select OrderNo, Operator from SCMrp"), QStringList{"1111MR0001|Administrator"});
    // Each row names the plan it came from and takes the plan's finish date as its day. C does so
    // too, although it is needed only through A.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, Quantity::float8, OrderName, BillOrderNo, WorkDate::date::text, InOutFlag"
                           " from SCMrpDetail order by GoodsNo"),
              (QStringList{"A|20|计划生产需求|PL1|2026-03-01|0", "C|66|计划生产需求|PL1|2026-03-01|0"}));
    // A second run records a further number; nothing ticked still records a header.
    d.SelectAll(false);
    EXPECT_EQ(d.CalculateClick(), "1111MR0002");
    // Both rows belong to the first run, so the second added a header without details.
    EXPECT_EQ(rowsOf(db(), "select count(*) from SCMrpDetail"), QStringList{"2"});
    EXPECT_EQ(messages.texts(), QStringList{});
}

TEST_F(MrpCalculate, AFailedRunLeavesNothingAndAnEmptyListTakesNoNumber)
{
    TfrmMRPCalculate d;
    d.IniForm();
    d.SelectAll(true);
    // Makes the insert of B fail, one of the three ticked rows, so the run breaks off while it is
    // being recorded.
    sqlExec(db(), "alter table SCMrpDetail add constraint no_box check (GoodsNo <> 'B')");
    EXPECT_EQ(d.CalculateClick(), "");
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(rowsOf(db(), "select count(*) from SCMrp"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from SCMrpDetail"), QStringList{"0"});
    // The counter is back at 0 too: the number is given up together with the header and details,
    // so a failed run leaves no gap in the numbering.
    EXPECT_EQ(rowsOf(db(), "select OrderNo from JBBill where BillName = 'MrpCal'"), QStringList{"0"});

    // Stopping the only plan empties the list once OpenList reads it again. An empty list ends the
    // run before a number is taken, unlike a list with rows but no ticks, which still records a
    // header.
    sqlExec(db(), "update SCMPlan set StopFlag = 1");
    d.OpenList();
    EXPECT_EQ(d.CalculateClick(), "");
    EXPECT_EQ(rowsOf(db(), "select OrderNo from JBBill where BillName = 'MrpCal'"), QStringList{"0"});
}
