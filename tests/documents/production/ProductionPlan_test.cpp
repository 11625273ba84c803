// The master production plan window on the real table and keys: the product
// picker, the checks, a header-only save, the audit and the anti-audit that a
// manufactured plan refuses.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/ManuOrder.h"
#include "documents/production/ProductionPlan.h"
#include "masterdata/lookup/LookupWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace
{
// Writes a header column as the operator would: its change handler runs.
void typeHeader(DataSet &header, const QString &field, const QVariant &value)
{
    // A header that is already being inserted or edited is written to as it stands; edit() is
    // called just to leave browsing.
    if (header.state() == DataSet::State::Browse)
        header.edit();
    header.setValue(field, value);
    header.post();
}
} // namespace

// Product P (a bill of materials, cost 7.5) and component A (none).
class ProductionPlan : public DocumentWindowTest
{
protected:
    // The lookup windows are registered before a document window is used, because PickProduct can
    // open a pick dialog.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        RegisterLookupWindows();
        // CombineFlag is what separates the two: P with 1 can be planned, A with 0 cannot.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 'box', 7.5, 1), ('A', 'A', 'Green tea', 'bag', 2, 0)");
    }
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
};

TEST_F(ProductionPlan, PicksAProductSavesHeaderOnlyAndRefusesAnAntiAuditOnceManufactured)
{
    TfrmSCMPlan w;
    w.show();
    pump();
    // Browsing: the picker does nothing.
    w.PickProduct("Tea box");
    EXPECT_EQ(take(), "");

    w.bAddExecute();
    w.bSaveExecute();
    // Finish date and product are both missing here, but one message is shown: the checks stop at
    // the first failure and the product comes first.
    EXPECT_EQ(take(), "拆卸商品不能为空！ ");
    w.PickProduct("Tea box");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(w.dtsMain->value("GoodsNo").toString(), "P");
    // Choosing a product presets a quantity of 1 and takes the cost price from the goods record.
    EXPECT_EQ(w.dtsMain->value("Quantity").toDouble(), 1);
    EXPECT_EQ(w.dtsMain->value("CKPrice").toDouble(), 7.5);
    EXPECT_EQ(w.suidbGoodsName->text(), "Tea box");
    w.bSaveExecute();
    // With the product filled in, the save gets as far as the next check.
    EXPECT_EQ(take(), "计划完工日期不能为空！ ");
    setFields(*w.dtsMain, {{"FinishDate", QDate(2026, 3, 1)}, {"Quantity", 100}});
    w.bSaveExecute();
    EXPECT_EQ(take(), "");
    const QString no = w.ShownOrderNo();
    // Only the prefix is compared; the full number is printed if the check fails.
    EXPECT_TRUE(no.startsWith("1111JH")) << no.toStdString();
    // One header row is stored although no detail line was entered. The coalesce reads a flag not
    // yet set as 0.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, Quantity::float8, FinishDate::text, coalesce(CheckFlag, 0) from SCMPlan"),
              QStringList{"P|100|2026-03-01|0"});

    w.bCheckExecute();
    EXPECT_EQ(take(), "");
    w.bCheckExecute();
    EXPECT_EQ(take(), "该单已审核，不能再次审核。");
    // A manufacturing order took 30 of it.
    sqlExec(db(), "update SCMPlan set ManuQuantity = 30");
    // The quantity was changed in the table behind the window's back, so the refusal shows that
    // the check reads the stored plan and not the copy loaded in the window.
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "该单已加工，不能反审核！");
    // A refused anti-audit leaves the plan audited.
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from SCMPlan"), QStringList{"1"});
    sqlExec(db(), "update SCMPlan set ManuQuantity = 0");
    // With nothing manufactured any more the same call goes through, so the earlier refusal left
    // no lasting mark.
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(rowsOf(db(), "select coalesce(CheckFlag, 0) from SCMPlan"), QStringList{"0"});
    // The plan has no reversal.
    EXPECT_FALSE(w.bRed->isVisible());
}

TEST_F(ProductionPlan, OnlyGoodsWithABillOfMaterialsAreOffered)
{
    TfrmSCMPlan w;
    w.show();
    pump();
    w.bAddExecute();
    w.PickProduct("Tea box");
    // A product has to be set first; otherwise the clearing checked below would prove nothing.
    ASSERT_EQ(w.dtsMain->value("GoodsNo").toString(), "P");
    // The component is no product: the pick dialog opens, the operator picks
    // nothing and the product is cleared.
    int pickers = 0;
    // Stands in for the operator while the modal dialog is open: it counts the dialog and chooses
    // nothing. It must exist before PickProduct, which returns only after the dialog has closed.
    ScopedModalRunner runner([&pickers](QWidget *) { ++pickers; });
    w.PickProduct("Green tea");
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(w.dtsMain->value("GoodsNo").isNull());
    EXPECT_EQ(w.dtsMain->value("GoodsName").toString(), "");
    // Number and name are cleared, but the quantity keeps its value.
    EXPECT_EQ(w.dtsMain->value("Quantity").toDouble(), 1);
}

// Plan PL of 100 of P with 30 taken already; P is made of A (2 each) and B (1 each).
class ManuOrder : public ProductionPlan
{
protected:
    // The base set-up has to run first: the bill of materials below refers to its goods P and A.
    void SetUp() override
    {
        ProductionPlan::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('B', 'B', 'Box', 'piece', 1, 0)");
        sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity) values ('P', 'A', 2), ('P', 'B', 1)");
        sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values"
                      " ('D1', 'D1', 'Workshop')");
        // The plan is audited and has 100 - 30 = 70 open, the quantity an order made from it
        // should take.
        sqlExec(db(), "insert into SCMPlan (OrderNo, OrderDate, GoodsNo, Quantity, FinishDate, ManuQuantity, CheckFlag)"
                      " values ('PL', '2026-01-02', 'P', 100, '2026-02-01', 30, 1)");
    }
    // Rows without a goods number are skipped, so blank entry lines do not disturb the comparison.
    QStringList lines(TfrmSCManuOrder &w)
    {
        QStringList out;
        for (int r = 0; r < w.dtsDetail->recordCount(); ++r)
            if (!w.dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                out << w.dtsDetail->valueAt(r, "GoodsNo").toString() + "="
                           + QString::number(w.dtsDetail->valueAt(r, "Quantity").toDouble());
        return out;
    }
    // A new order from plan PL, saved.
    void orderFromPlan(TfrmSCManuOrder &w)
    {
        // Replaces the choice of a plan with a fixed answer. The order of the next calls matters:
        // btBBClick refuses unless the bill is being edited, so bAddExecute comes first. The end
        // date is not set here because it comes with the plan.
        w.choosePlan = [](const SqlCondition &) { return QStringLiteral("PL"); };
        w.bAddExecute();
        w.btBBClick();
        setFields(*w.dtsMain, {{"DepartmentNo", "D1"}, {"BeginDate", QDate(2026, 1, 5)}});
        w.bSaveExecute();
    }
    // Lists the plans an order may still be made from: audited, not stopped and with some quantity
    // left. A null ManuQuantity or StopFlag counts as 0.
    QStringList openPlans()
    {
        return rowsOf(db(), "select OrderNo from SCMPlan where Quantity > coalesce(ManuQuantity, 0) and CheckFlag = 1"
                            " and coalesce(StopFlag, 0) = 0");
    }
};

TEST_F(ManuOrder, TakesThePlansOpenQuantityAndMovesItOnAuditAndAntiAudit)
{
    TfrmSCManuOrder w;
    w.show();
    pump();
    w.btBBClick();
    EXPECT_EQ(take(), "单据不在编辑状态，不能选主生产计划单!");
    SqlCondition offered;
    // This chooser also keeps the filter it is handed, so that the filter can be run against the
    // table further down.
    w.choosePlan = [&offered](const SqlCondition &filter) {
        offered = filter;
        return QStringLiteral("PL");
    };
    w.bAddExecute();
    w.btBBClick();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(w.dtsMain->value("GoodsNo").toString(), "P");
    // The open quantity is taken, 100 - 30 = 70, not the plan's full 100.
    EXPECT_EQ(w.dtsMain->value("Quantity").toDouble(), 70);
    EXPECT_EQ(w.dtsMain->value("MPlanOrderNo").toString(), "PL");
    // This is the product's own cost price, but the saved amount is not built from it: that would
    // give 70 × 7.5 = 525 instead of 350.
    EXPECT_EQ(w.dtsMain->value("CKPrice").toDouble(), 7.5);
    // The plan's finish date becomes the order's end date, which the begin date is checked against
    // below.
    EXPECT_EQ(w.dtsMain->value("EndDate").toDate(), QDate(2026, 2, 1));
    // The materials follow the quantity taken: 70 × 2 and 70 × 1.
    EXPECT_EQ(lines(w), (QStringList{"A=140", "B=70"}));
    // The filter offered only audited, open, unstopped plans.
    EXPECT_EQ(rowsOf(db(), "select OrderNo from (select * from SCMPlan) a where " + offered.text()), QStringList{"PL"});

    // 5 February lies after the end date of 1 February, so the save is refused.
    setFields(*w.dtsMain, {{"DepartmentNo", "D1"}, {"BeginDate", QDate(2026, 2, 5)}});
    w.bSaveExecute();
    EXPECT_EQ(take(), "开工日期不能大于完工日期！");
    setFields(*w.dtsMain, {{"BeginDate", QDate(2026, 1, 5)}});
    w.bSaveExecute();
    EXPECT_EQ(take(), "");
    // The header's cost amount is the materials' cost: 140 × 2 + 70 × 1.
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8, CKAmount::float8, MPlanOrderNo from SCManuOrder"),
              QStringList{"70|350|PL"});

    w.bCheckExecute();
    EXPECT_EQ(take(), "");
    // The audit adds the order's 70 to the 30 taken before. The plan reaches its 100 and drops out
    // of the open ones; saving alone had not moved it.
    EXPECT_EQ(rowsOf(db(), "select ManuQuantity::float8 from SCMPlan"), QStringList{"100"});
    EXPECT_EQ(openPlans(), QStringList{});
    {
        // The plan's own window sees the order's work and refuses its anti-audit. The number is
        // set before show(), so that the window opens this plan.
        TfrmSCMPlan plan;
        plan.strMTableIDValue = "PL";
        plan.show();
        pump();
        plan.bUnCheckExecute();
        EXPECT_EQ(take(), "该单已加工，不能反审核！");
    }

    // Material taken: the order's anti-audit is refused.
    sqlExec(db(), "update SCManuOrderDetail set TakeQuantity = 6 where GoodsNo = 'A'");
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "该单已领料，不能反审核！");
    // Taken material is reset before the receipt is set, so the next refusal can have just one
    // cause.
    sqlExec(db(), "update SCManuOrderDetail set TakeQuantity = 0");
    sqlExec(db(), "update SCManuOrder set InStoreQty = 5");
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "该单入库，不能反审核！");
    // The finish mark alone does not block the anti-audit, and as the last check shows, the
    // anti-audit clears it.
    sqlExec(db(), "update SCManuOrder set InStoreQty = 0, InAllFlag = 1");
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "");
    // The order's 70 are given back: 100 - 70 = 30, what other orders had taken.
    EXPECT_EQ(rowsOf(db(), "select ManuQuantity::float8 from SCMPlan"), QStringList{"30"});
    EXPECT_EQ(rowsOf(db(), "select coalesce(CheckFlag, 0), InAllFlag from SCManuOrder"), QStringList{"0|0"});
}

TEST_F(ManuOrder, AuditRefusesAPlanStoppedOrUnauditedMeanwhile)
{
    TfrmSCManuOrder w;
    w.show();
    pump();
    orderFromPlan(w);
    ASSERT_EQ(take(), "");
    // All three changes happen after the order was saved, so the audit must look at the plan again
    // and cannot rely on what was true when it was chosen.
    for (const char *change : {"update SCMPlan set StopFlag = 1", "update SCMPlan set CheckFlag = 0",
                               "delete from SCMPlan"}) {
        SCOPED_TRACE(change);
        // Each round starts from a fresh audited plan, so the changes do not add up. The delete
        // comes first because the round before may have left its row.
        sqlExec(db(), "delete from SCMPlan");
        sqlExec(db(), "insert into SCMPlan (OrderNo, GoodsNo, Quantity, ManuQuantity, CheckFlag) values"
                      " ('PL', 'P', 100, 30, 1)");
        sqlExec(db(), change);
        w.bCheckExecute();
        EXPECT_EQ(take(), "主生产计划单[PL]不存在、未审核或已终止，不能审核！");
        // Since the order stays unaudited, the next round can audit it again in the same window.
        EXPECT_EQ(rowsOf(db(), "select coalesce(CheckFlag, 0) from SCManuOrder"), QStringList{"0"});
    }
}

TEST_F(ManuOrder, QuantityScalesTheLinesAndFinishNeedsAnAuditedOpenOrder)
{
    TfrmSCManuOrder w;
    w.show();
    pump();
    w.bAddExecute();
    w.PickProduct("Tea box");
    // Without a plan the quantity starts at 1, so the lines show the amounts for a single piece.
    EXPECT_EQ(lines(w), (QStringList{"A=2", "B=1"}));
    typeHeader(*w.dtsMain, "Quantity", 50);
    // The lines are scaled by new over old quantity, here 50 / 1.
    EXPECT_EQ(lines(w), (QStringList{"A=100", "B=50"}));
    typeHeader(*w.dtsMain, "Quantity", 0);
    EXPECT_EQ(take(), "成品数量不能为0！");
    // The lines and the remembered quantity stay, so the next quantity scales.
    typeHeader(*w.dtsMain, "Quantity", 10);
    // Scaled from the remembered 50: 100 × 10 / 50 = 20 and 50 × 10 / 50 = 10. With 0 remembered
    // there would be nothing to divide by.
    EXPECT_EQ(lines(w), (QStringList{"A=20", "B=10"}));

    // No plan supplies an end date this time, so it is typed like the others.
    setFields(*w.dtsMain, {{"DepartmentNo", "D1"}, {"BeginDate", QDate(2026, 1, 5)}, {"EndDate", QDate(2026, 1, 9)}});
    w.bSaveExecute();
    ASSERT_EQ(take(), "");
    w.btAAClick();
    EXPECT_EQ(take(), "该单未审核，不能完工！");
    w.bCheckExecute();
    ASSERT_EQ(take(), "");
    // The answer is set beforehand because the question is asked inside btAAClick, which waits for
    // it.
    messages.answer(MsgAnswer::Yes);
    w.btAAClick();
    EXPECT_EQ(take(), "确实要做完工处理吗？");
    // The finish mark has to reach both the stored order and the check box in the open window.
    EXPECT_EQ(rowsOf(db(), "select InAllFlag from SCManuOrder"), QStringList{"1"});
    EXPECT_TRUE(w.chkInAllFlag->isChecked());
    w.btAAClick();
    // The refusal is the only message, so it comes before the question is asked again.
    EXPECT_EQ(take(), "该单已完工，不需再完工！");
}
