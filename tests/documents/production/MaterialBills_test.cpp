// The material take and return bills: their posting plans, and the windows on
// the real tables (the order picker, audit, anti-audit, reversal), with the
// order lines' taken quantity and the warehouse's stock moving together.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/MaterialBills.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

// The two bills mirror each other: auditing a return posts what the anti-audit of a take posts,
// and the other way round. A reversal repeats the audit's steps on a red copy, so its direction is
// that of the audit.
TEST(MaterialPostingPlan, TwinsTimesActions)
{
    struct Case {
        const char *kind;
        TMaterialAction action;
        QStringList steps;
    } cases[] = {
        {"TfrmSCTakeMaterial", TMaterialAction::Audit, {"UpdateManuFinished(take)", "PostLinesStock(out)"}},
        {"TfrmSCTakeMaterial", TMaterialAction::AntiAudit, {"UpdateManuFinished(give back)", "PostLinesStock(in)"}},
        {"TfrmSCTakeMaterial", TMaterialAction::Reversal,
         {"BuildRedCopy", "UpdateManuFinished(take)", "PostLinesStock(out)"}},
        {"TfrmReturnMaterial", TMaterialAction::Audit, {"UpdateManuFinished(give back)", "PostLinesStock(in)"}},
        {"TfrmReturnMaterial", TMaterialAction::AntiAudit, {"UpdateManuFinished(take)", "PostLinesStock(out)"}},
        {"TfrmReturnMaterial", TMaterialAction::Reversal,
         {"BuildRedCopy", "UpdateManuFinished(give back)", "PostLinesStock(in)"}},
    };
    for (const Case &c : cases) {
        QStringList steps;
        // The kind is looked up by the window's class name and dereferenced unchecked, so a new
        // case needs a name that MaterialBillKind knows.
        for (const TMaterialStep &s : MaterialPostingPlan(*MaterialBillKind(c.kind), c.action))
            steps << s.describe();
        EXPECT_EQ(steps, c.steps) << c.kind << " " << int(c.action);
    }
}

// Warehouse W1 with 100 of material A (cost 2); workshop D1; audited order O
// of product P in D1 whose line 1 needs 20 of A; an unfinished order of
// another workshop.
class MaterialBills : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // Set for each test because LoginContext is shared. The refusal of a take beyond the stock
        // depends on it.
        LoginContext.MinusStorage = false;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 'box', 7.5, 1), ('A', 'A', 'Green tea', 'bag', 2, 0)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'A', 100, 2, 200)");
        sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values"
                      " ('D1', 'D1', 'Workshop'), ('D2', 'D2', 'Packing')");
        // O2 is audited and unfinished just like O and differs in its workshop, so only the
        // workshop condition can keep it out of the picker.
        sqlExec(db(), "insert into SCManuOrder (OrderNo, DepartmentNo, GoodsNo, Quantity, CheckFlag, InAllFlag) values"
                      " ('O', 'D1', 'P', 10, 1, 0), ('O2', 'D2', 'P', 5, 1, 0)");
        sqlExec(db(), "insert into SCManuOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice) values"
                      " ('O', 1, 'A', 20, 2), ('O2', 1, 'A', 10, 2)");
    }
    // Returns the messages since the last call and clears them; an empty string means the step ran
    // without any.
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
    // Taken quantity of order O and stock of A in one row, as in "10|90". In these tests the two
    // add up to 100 whenever a posting is complete, so a half-done one shows at once. The first
    // subquery relies on O having a single line.
    QStringList state()
    {
        return rowsOf(db(), "select (select coalesce(TakeQuantity, 0)::float8 from SCManuOrderDetail where OrderNo = 'O'),"
                            " (select Quantity::float8 from CKCurrStore where StoreNo = 'W1' and GoodsNo = 'A')");
    }
    // A new bill of `w` in W1 and D1 with the lines of order O, their quantity set to `quantity`, saved.
    void billFromOrder(TfrmMaterialBill &w, double quantity)
    {
        w.chooseOrder = [](const SqlCondition &) { return QStringLiteral("O"); };
        w.bAddExecute();
        // The workshop must be there before btBBClick, or the import is refused.
        setFields(*w.dtsMain, {{"StoreNo", "W1"}, {"StoreName", "Main store"}, {"DepartmentNo", "D1"}});
        w.btBBClick();
        DataSet &l = *w.dtsDetail;
        l.first();
        // Keeps the handlers of both fields out while they are typed over, so the amount stays as
        // set here: quantity × 2, the cost of A. The guard lives to the end of the method and so
        // covers the save too.
        DetachedHandlers detached(l, {"Quantity", "CKAmount"});
        l.edit();
        // Nothing here limits the quantity to what the order offers. The refusal tests use this to
        // save bills that the audit must then reject.
        l.setValue("Quantity", quantity);
        l.setValue("CKAmount", quantity * 2);
        l.post();
        w.bSaveExecute();
    }
    // Reverses the bill with the given number: it is loaded afresh first, and the Yes is queued
    // before bRedExecute asks for it.
    void reverse(TfrmMaterialBill &w, const QString &no)
    {
        w.strMTableIDValue = no;
        w.ReloadBill();
        messages.answer(MsgAnswer::Yes);
        w.bRedExecute();
    }
};

TEST_F(MaterialBills, TakeThenReturnMoveTakenQuantityAndStockBothWays)
{
    TfrmSCTakeMaterial t;
    t.show();
    pump();
    t.btBBClick();
    EXPECT_EQ(take(), "The bill is not in editor state! You can't import bill!");
    t.bAddExecute();
    t.btBBClick();
    EXPECT_EQ(take(), "Please choose the Workshop!");
    // The picker is offered the audited, unfinished orders of the workshop only.
    SqlCondition offered;
    // Keeps the condition the window passes and returns an empty order number, so no order is
    // chosen.
    t.chooseOrder = [&offered](const SqlCondition &filter) {
        offered = filter;
        return QString();
    };
    setFields(*t.dtsMain, {{"DepartmentNo", "D1"}});
    t.btBBClick();
    // Runs the offered condition on the real table, so the test checks which orders it finds and
    // not how it is worded. The alias a is there for the condition to refer to.
    QSqlQuery q = sqlExec(db(), "select OrderNo from SCManuOrder a where " + offered.text(), offered.params());
    QStringList orders;
    while (q.next())
        orders << q.value(0).toString();
    EXPECT_EQ(orders, QStringList{"O"});
    t.bCancelExecute();

    // Takes 10 of the 20 that the line needs, so the taken and the needed quantity can be told
    // apart when the return makes its offer.
    billFromOrder(t, 10);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(rowsOf(db(), "select RelatedOrderNo, OrderSerialNo, Quantity::float8 from SCTakeMaterialDetail"),
              QStringList{"O|1|10"});
    EXPECT_EQ(rowsOf(db(), "select CKAmount::float8 from SCTakeMaterial"), QStringList{"20"});
    t.bCheckExecute();
    EXPECT_EQ(take(), "");
    // 10 taken on the order line, 100 - 10 = 90 left in the warehouse.
    EXPECT_EQ(state(), QStringList{"10|90"});

    TfrmReturnMaterial r;
    r.show();
    pump();
    // The return offers what was taken: 10.
    r.chooseOrder = [](const SqlCondition &) { return QStringLiteral("O"); };
    r.bAddExecute();
    setFields(*r.dtsMain, {{"StoreNo", "W1"}, {"DepartmentNo", "D1"}});
    r.btBBClick();
    EXPECT_EQ(r.dtsDetail->value("Quantity").toDouble(), 10);
    // The same order can't be imported twice into one bill.
    r.btBBClick();
    EXPECT_EQ(take(), "The bill《O》has impoted!");
    r.bCancelExecute();

    // Returns 4 of the 10 taken, which gives 10 - 4 = 6 taken and 90 + 4 = 94 in stock.
    billFromOrder(r, 4);
    EXPECT_EQ(take(), "");
    const QString no = r.ShownOrderNo();
    r.bCheckExecute();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(state(), QStringList{"6|94"});
    // Audit, anti-audit and audit again must land on the same figures each time, with nothing left
    // over from the round before.
    r.bUnCheckExecute();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(state(), QStringList{"10|90"});
    r.bCheckExecute();
    EXPECT_EQ(state(), QStringList{"6|94"});
    // The red copy has -4, so giving it back raises the taken quantity from 6 to 10 and lowers the
    // stock from 94 to 90.
    reverse(r, no);
    EXPECT_FALSE(take().contains("failed", Qt::CaseInsensitive));
    EXPECT_EQ(state(), QStringList{"10|90"});
    EXPECT_EQ(rowsOf(db(), "select d.Quantity::float8 from SCReturnMaterialDetail d"
                           " join SCReturnMaterial h on h.OrderNo = d.OrderNo where h.RedFlag = 1"),
              QStringList{"-4"});
    EXPECT_EQ(rowsOf(db(), "select Memo from SCReturnMaterial where RedFlag = 1"),
              QStringList{"Invalied bill [" + no + "]"});
    // The second attempt is refused by a message and must not move the quantities again.
    reverse(r, no);
    EXPECT_TRUE(take().contains("The bill has invalied,it can not be invalied again!"));
    EXPECT_EQ(state(), QStringList{"10|90"});
}

TEST_F(MaterialBills, AReturnBeyondTheTakenOrAMissingOrderLineIsRefusedWhole)
{
    TfrmReturnMaterial r;
    r.show();
    pump();
    billFromOrder(r, 4); // nothing was taken: 0 offered, 4 typed
    ASSERT_EQ(take(), "");
    r.bCheckExecute();
    // Nothing is taken or used on the line, so giving back 4 would leave -4, below the used 0. The
    // bill could be saved; it is the audit that refuses it and leaves it unaudited.
    EXPECT_TRUE(take().contains("would fall below the used quantity"));
    EXPECT_EQ(state(), QStringList{"0|100"});
    EXPECT_EQ(rowsOf(db(), "select coalesce(CheckFlag, 0) from SCReturnMaterial"), QStringList{"0"});

    // The same bill, still unaudited, now points to a line that order O doesn't have. The audit
    // must report that and not pass over the line.
    sqlExec(db(), "update SCReturnMaterialDetail set OrderSerialNo = 7");
    r.bCheckExecute();
    EXPECT_TRUE(take().contains("has no line 7"));
    EXPECT_EQ(state(), QStringList{"0|100"});
}

TEST_F(MaterialBills, ATakeBeyondTheStockIsRefusedWhenNegativeStockIsForbidden)
{
    TfrmSCTakeMaterial t;
    t.show();
    pump();
    // 150 is more than the 20 the order needs and more than the 100 in stock. The refusal names
    // the goods, and it comes at the audit, not when saving.
    billFromOrder(t, 150);
    ASSERT_EQ(take(), "");
    t.bCheckExecute();
    EXPECT_TRUE(take().contains("Green tea"));
    // An audit updates the taken quantity before the stock, so the 0 here shows that the first
    // step was undone when the second was refused.
    EXPECT_EQ(state(), QStringList{"0|100"});
}
