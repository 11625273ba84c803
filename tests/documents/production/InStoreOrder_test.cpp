// The production stock-in bill on the real tables: the order picker, the
// quantity scaling, the unit cost, and the postings of audit, anti-audit and
// reversal on stock, moving cost and the order's progress.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/InStoreOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

namespace
{
// Sets header fields and posts them. With quiet, a DetachedHandlers guard for exactly these fields
// lives until after the post, so the bill doesn't react to the change. Pass false where the
// reaction is what the test is about, as with a new Quantity.
void setHeader(DataSet &header, const QVariantMap &values, bool quiet = true)
{
    std::unique_ptr<DetachedHandlers> detached;
    if (quiet)
        detached = std::make_unique<DetachedHandlers>(header, values.keys());
    // A bill just added is already being edited, and edit() is called only from Browse.
    if (header.state() == DataSet::State::Browse)
        header.edit();
    // A QVariantMap runs in the order of its keys, not in the order written at the call:
    // DepartmentNo is set before StoreNo whichever comes first.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        header.setValue(it.key(), it.value());
    header.post();
}
} // namespace

TEST(InStorePostingPlan, Actions)
{
    const auto plan = [](TInStoreAction a) {
        QStringList out;
        for (const TInStoreStep &s : InStorePostingPlan(a))
            out << s.describe();
        return out;
    };
    EXPECT_EQ(plan(TInStoreAction::Audit),
              (QStringList{"UpdateCostPrice(in)", "ProductStock(in)", "UpdateManuOrderQty(add)"}));
    // The same steps in the same order as the audit, each in the other direction.
    EXPECT_EQ(plan(TInStoreAction::AntiAudit),
              (QStringList{"UpdateCostPrice(out)", "ProductStock(out)", "UpdateManuOrderQty(take back)"}));
    // The reversal posts like an audit, not like an anti-audit: the red copy carries negative
    // quantities, so adding it takes the original back. It must be built first because the later
    // steps post it.
    EXPECT_EQ(plan(TInStoreAction::Reversal),
              (QStringList{"BuildRedCopy", "UpdateCostPrice(in)", "ProductStock(in)", "UpdateManuOrderQty(add)"}));
}

// Warehouse W1 (no stock of P); workshop D1; finished, audited order O of 70
// P whose material line 1 (A, cost 2) has 140 taken and nothing used.
class InStoreOrder : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // LoginContext is shared by the whole program, so the setting is fixed here and not left
        // to whatever ran before. The refusal of the anti-audit below depends on it.
        LoginContext.MinusStorage = false;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        // P starts with cost 0, so a cost seen on it later can only come from a posting.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 'box', 0, 1), ('A', 'A', 'Green tea', 'bag', 2, 0)");
        sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values"
                      " ('D1', 'D1', 'Workshop')");
        sqlExec(db(), "insert into SCManuOrder (OrderNo, DepartmentNo, GoodsNo, Quantity, CheckFlag, InAllFlag) values"
                      " ('O', 'D1', 'P', 70, 1, 1)");
        // 140 of A for 70 of P is 2 per product, and at a cost of 2 each this makes a unit cost of
        // 4.
        sqlExec(db(), "insert into SCManuOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, TakeQuantity,"
                      " UsedQty) values ('O', 1, 'A', 140, 2, 140, 0)");
    }
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
    // Stock of P in W1, P's cost price, O's InStoreQty and InAllFlag, line 1's UsedQty.
    QStringList state()
    {
        // One row of four values, as in "40|4|40/1|80". The last two subqueries have no condition
        // and work only while the database holds one order with one line. The stock counts as 0
        // when P has no stock row yet.
        return rowsOf(db(), "select coalesce((select Quantity::float8 from CKCurrStore where GoodsNo = 'P'), 0),"
                            " (select CostPrice::float8 from JBGoods where GoodsNo = 'P'),"
                            " (select coalesce(InStoreQty, 0)::float8 || '/' || InAllFlag from SCManuOrder),"
                            " (select UsedQty::float8 from SCManuOrderDetail)");
    }
    // Picks order O on a new bill without opening the picker. The workshop has to be set before
    // btBBClick, which otherwise refuses with a message.
    void pickO(TfrmSCInStoreOrder &w)
    {
        w.chooseOrder = [](const SqlCondition &) { return QStringLiteral("O"); };
        w.bAddExecute();
        setHeader(*w.dtsMain, {{"DepartmentNo", "D1"}, {"StoreNo", "W1"}});
        w.btBBClick();
    }
};

TEST_F(InStoreOrder, AcceptsPartOfAnOrderAtTheMaterialsCostAndNetsOutOnReversal)
{
    TfrmSCInStoreOrder w;
    w.show();
    pump();
    w.btBBClick();
    EXPECT_EQ(take(), "单据不在编辑状态，不能选生产单！");
    w.bAddExecute();
    w.btBBClick();
    EXPECT_EQ(take(), "请选择部门车间！");
    w.bCancelExecute();

    pickO(w);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(w.dtsMain->value("Quantity").toDouble(), 70);
    EXPECT_EQ(w.dtsMain->value("ManuQuantity").toDouble(), 70);
    EXPECT_EQ(w.dtsDetail->valueAt(0, "Quantity").toDouble(), 140);
    w.btBBClick();
    EXPECT_EQ(take(), "该单已选过！");
    // Not quiet, so the material follows the products: 140 × 40 / 70 = 80.
    setHeader(*w.dtsMain, {{"Quantity", 40}}, false);
    EXPECT_EQ(w.dtsDetail->valueAt(0, "Quantity").toDouble(), 80);
    // Zero is reported twice, once when it is entered and again, in other words, when the bill is
    // saved.
    setHeader(*w.dtsMain, {{"Quantity", 0}}, false);
    EXPECT_EQ(take(), "成品数量不能为0！");
    w.bSaveExecute();
    EXPECT_EQ(take(), "入库数量必须大于0！");
    // Going from 0 back to 40 must bring the material back as well: the amount of 160 below is 80
    // × 2, and 160 / 40 gives the price 4.
    setHeader(*w.dtsMain, {{"Quantity", 40}}, false);
    w.bSaveExecute();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8, CKAmount::float8, CKPrice::float8 from SCInStoreOrder"),
              QStringList{"40|160|4"});
    const QString no = w.ShownOrderNo();

    w.bCheckExecute();
    EXPECT_EQ(take(), "");
    // 40 in stock at cost 4, 40 received on the order and 80 of its material used.
    EXPECT_EQ(state(), QStringList{"40|4|40/1|80"});
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "");
    // Stock, received and used quantities return to 0, but P keeps the cost 4 and doesn't fall
    // back to the 0 it had before the audit.
    EXPECT_EQ(state(), QStringList{"0|4|0/1|0"});
    w.bCheckExecute();
    EXPECT_EQ(state(), QStringList{"40|4|40/1|80"});

    // A second bill offers what is left: 30 products, 60 of the material.
    {
        TfrmSCInStoreOrder second;
        second.show();
        pump();
        pickO(second);
        EXPECT_EQ(second.dtsMain->value("Quantity").toDouble(), 30);
        EXPECT_EQ(second.dtsDetail->valueAt(0, "Quantity").toDouble(), 60);
        second.bCancelExecute();
        // Drops whatever the second window reported, so that it can't mix with the checks below.
        take();
    }

    w.strMTableIDValue = no;
    w.ReloadBill();
    // The answer is queued before the call because the reversal asks for confirmation while it
    // runs.
    messages.answer(MsgAnswer::Yes);
    w.bRedExecute();
    EXPECT_FALSE(take().contains("失败"));
    EXPECT_EQ(state(), QStringList{"0|4|0/1|0"});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8, Memo from SCInStoreOrder where RedFlag = 1"),
              QStringList{"-40|冲红单据[" + no + "]"});
    // Loads the original bill again, since it is the original, not its red copy, that must refuse
    // a second reversal.
    w.strMTableIDValue = no;
    w.ReloadBill();
    messages.answer(MsgAnswer::Yes);
    w.bRedExecute();
    EXPECT_TRUE(take().contains("该单已冲红，不能再次冲红。"));
}

TEST_F(InStoreOrder, AuditRefusesAnOrderNoLongerFinishedAndAntiAuditRespectsNegativeStock)
{
    TfrmSCInStoreOrder w;
    w.show();
    pump();
    pickO(w);
    setHeader(*w.dtsMain, {{"Quantity", 40}}, false);
    w.bSaveExecute();
    ASSERT_EQ(take(), "");
    // The order changes after the bill was saved, so the audit has to check it afresh and can't
    // rely on what held when it was picked. P's cost of 0 in the state below shows that no step
    // was posted.
    sqlExec(db(), "update SCManuOrder set InAllFlag = 0");
    w.bCheckExecute();
    EXPECT_TRUE(take().contains("生产单[O]不存在、未审核或未完工，不能入库！"));
    EXPECT_EQ(state(), QStringList{"0|0|0/0|0"});

    sqlExec(db(), "update SCManuOrder set InAllFlag = 1");
    w.bCheckExecute();
    ASSERT_EQ(take(), "");
    // The products were sold meanwhile: taking them out again is refused.
    sqlExec(db(), "update CKCurrStore set Quantity = 10 where GoodsNo = 'P'");
    // Taking 40 out of the 10 left would make -30. The refusal names the goods, and the bill must
    // stay audited.
    w.bUnCheckExecute();
    EXPECT_TRUE(take().contains("Tea box"));
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from SCInStoreOrder"), QStringList{"1"});
}
