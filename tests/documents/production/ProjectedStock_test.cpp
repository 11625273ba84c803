// The projected stock query over a stored balance: the periods' figures and
// running stock, the detail rows, and the hints.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/ProjectedStock.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The committed balance of P planned on 2024-01-15 from 10 in stock: 5 sold
// overdue, 3 suggested that day, 4 bought on 20 January, 8 sold on 10 February.
class ProjectedStock : public DocumentWindowTest
{
protected:
    // MinStorage is the safety stock the window shows. The opening row has a time of day, while
    // the other rows are dated at midnight.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CombineFlag, MinStorage)"
                      " values ('P', 'P01', 'Tea box', 'big', 'box', 1, 4)");
        sqlExec(db(), "insert into SCMrpPlanBala (GoodsNo, WorkDate, OrderName, OrderNo, IsZhenghe, InOutFlag,"
                      " Quantity, IsSafe) values ('P', '2024-01-15 10:00', '期初库存', '', 1, 0, 10, 1),"
                      " ('P', '2024-01-10', '销售订单', 'S1', 1, 1, 5, 1), ('P', '2024-01-15', '建议生产', '', 1, 0, 3, 1),"
                      " ('P', '2024-01-20', '采购订单', 'J1', 1, 0, 4, 1), ('P', '2024-02-10', '销售订单', 'S2', 1, 1, 8, 1)");
    }
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
    static QStringList rows(const DataSet &ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (const char *f : {"WorkDate", "OrderNeedQty", "PlanReciveQty", "SCQty", "TuiSuanQty"})
                cells << QString::number(ds.valueAt(r, f).toDouble());
            cells[0] = ds.valueAt(r, "WorkDate").toString();
            out << cells.join(' ');
        }
        return out;
    }
};

TEST_F(ProjectedStock, MonthsFromThePlanDateWithTheRunningStock)
{
    // Goods code and period are set before IniForm, which already runs the query; no QueryClick is
    // needed here.
    TfrmQrySCRequery w;
    w.blnClick = 1;
    w.setProperty("GoodsCode", "P01");
    w.suiComboBox1->setCurrentIndex(2); // 月
    w.IniForm();
    EXPECT_EQ(take(), "");
    // The stock runs 10 - 5 = 5, 5 + 3 = 8, 8 + 4 = 12, 12 - 8 = 4 and then stays. The purchase of
    // 20 January falls in the period that ends on 1 February, the sale of 10 February in the one
    // after it.
    EXPECT_EQ(rows(*w.dtsTSSTQty), (QStringList{"已经超期 5 0 0 5", "2024-01-15 0 0 3 8", "2024-02-01 0 4 0 12",
                                                "2024-03-01 8 0 0 4", "2024-04-01 0 0 0 4"}));
    EXPECT_EQ(w.lblPlanDate->text(), "2024-01-15");
    EXPECT_EQ(w.lblOpening->text(), "10");
    EXPECT_EQ(w.lblSafe->text(), "4");
    EXPECT_TRUE(w.chkSafe->isChecked());
    // Five rows are stored, but the opening stock is shown in its own label and is not among the
    // details.
    EXPECT_EQ(w.dtsDetailData->recordCount(), 4);

    // Another period recomputes from the opening stock.
    w.suiComboBox1->setCurrentIndex(0); // 日
    EXPECT_EQ(w.dtsTSSTQty->recordCount(), 2 + 76);
    // The cut into days must not change the final stock. Had the run started from the 4 left by
    // the months, it would end at 4 - 5 + 3 + 4 - 8 = -2.
    EXPECT_EQ(rows(*w.dtsTSSTQty).last(), "2024-03-31 0 0 0 4");
}

TEST_F(ProjectedStock, HintsForNoGoodsAnUnknownOneAndOneWithoutBalance)
{
    TfrmQrySCRequery w;
    w.IniForm();
    // Nothing has been entered yet, so the query stops at its first check.
    w.QueryClick();
    EXPECT_EQ(take(), "请选择您要查询的商品！");
    w.suiEdtGoodsCode->setText("nothing");
    w.QueryClick();
    EXPECT_EQ(take(), "没有找到该商品！");
    // The provisional generation has no row of P.
    w.intIsZhenghe = 0;
    // With the code emptied, the goods are found by name, and the query gets as far as looking for
    // the balance.
    w.suiEdtGoodsCode->clear();
    w.suiGoodsName->setText("Tea box");
    w.QueryClick();
    EXPECT_EQ(take(), "该商品没有需求整合数据，不能推算库存！");
    EXPECT_TRUE(w.dtsTSSTQty->isEmpty());
}
