// The production and material queries over bills posted through the real
// production postings: the stock movements the in-and-out view reads (the
// stock-in's product, the take and return lines) match the stock they
// moved; stock-in by goods -> manufacturing orders of that goods -> the
// lines of one order; the material-use summaries' dates and figures; the
// take and return windows without a footer.
#include "../../documents/engine/DocumentLogin.h"
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "documents/production/InStoreOrder.h"
#include "documents/production/MaterialBills.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "TestUtil.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace
{
// The values of one field, sorted.
QStringList sortedColumnOf(const DataSet &ds, const char *field)
{
    QStringList values = columnOf(ds, field);
    values.sort();
    return values;
}
} // namespace

// Warehouse W1 with 100 of material A (cost 2); workshop D1; audited order O
// of 10 tea boxes P needing 20 of A. Taken 12, returned 2, then the order
// finished and its 10 boxes taken into stock at a cost of 20.
class ProductionQueries : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginForDocuments();
        LoginContext.MinusStorage = false;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 'box', 0, 1), ('A', 'A', 'Green tea', 'bag', 2, 0)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'A', 100, 2, 200)");
        sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values"
                      " ('D1', 'D1', 'Workshop')");
        sqlExec(db(), "insert into SCManuOrder (OrderNo, OrderDate, DepartmentNo, GoodsNo, Quantity, CheckFlag, InAllFlag)"
                      " values ('O', localtimestamp, 'D1', 'P', 10, 1, 0)");
        sqlExec(db(), "insert into SCManuOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice) values"
                      " ('O', 1, 'A', 20, 2)");
        material("TfrmSCTakeMaterial", "SCTakeMaterial", "LL1", 12);
        material("TfrmReturnMaterial", "SCReturnMaterial", "TL1", 2);
        sqlExec(db(), "update SCManuOrder set InAllFlag = 1 where OrderNo = 'O'");
        sqlExec(db(), "insert into SCInStoreOrder (OrderNo, OrderDate, DepartmentNo, StoreNo, ManuOrderNo, GoodsNo,"
                      " Quantity, ManuQuantity, CKAmount, CKPrice) values"
                      " ('RK1', localtimestamp, 'D1', 'W1', 'O', 'P', 10, 10, 20, 2)");
        sqlExec(db(), "insert into SCInStoreOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount,"
                      " RelateOrderNo, OrderSerialNo) values ('RK1', 1, 'A', 10, 2, 20, 'O', 1)");
        {
            const BillPosting posting = BillPosting::forLogin();
            Transaction t(posting.db());
            PostInStoreBill(posting, TInStoreAction::Audit, QStringLiteral("RK1"));
            sqlExec(posting.db(), "update SCInStoreOrder set CheckFlag = 1 where OrderNo = 'RK1'");
            t.commit();
        }
    }
    // A one-line take or return bill of order O's line, audited.
    void material(const char *windowClass, const char *table, const char *orderNo, double quantity)
    {
        const QString t = QString::fromLatin1(table);
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, DepartmentNo, StoreNo, CKAmount) values"
                               " (:o, localtimestamp, 'D1', 'W1', :a)")
                    .arg(t),
                {{"o", QString::fromLatin1(orderNo)}, {"a", quantity * 2}});
        sqlExec(db(),
                QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount,"
                               " RelatedOrderNo, OrderSerialNo) values (:o, 1, 'A', :q, 2, :a, 'O', 1)")
                    .arg(t),
                {{"o", QString::fromLatin1(orderNo)}, {"q", quantity}, {"a", quantity * 2}});
        const BillPosting posting = BillPosting::forLogin();
        Transaction tr(posting.db());
        PostMaterialBill(posting, *MaterialBillKind(QString::fromLatin1(windowClass)),
                         TMaterialAction::Audit, QString::fromLatin1(orderNo));
        sqlExec(posting.db(), QStringLiteral("update %1 set CheckFlag = 1 where OrderNo = :o").arg(t),
                {{"o", QString::fromLatin1(orderNo)}});
        tr.commit();
    }
};

// The product enters at the stock-in's cost; the stock-in's lines (materials
// the order consumed) move nothing; take and return move the material. The
// movements add up to the stock the postings left, per goods.
TEST_F(ProductionQueries, MovementsMatchTheProductionPostings)
{
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, Type, Qty::float8, Amt::float8 from V_CKMoves order by GoodsNo, Type"),
              QStringList({"A|Returned-material|2|4", "A|Taken-material|-12|-24", "P|生产加工验收入库|10|20"}));
    EXPECT_EQ(rowsOf(db(), "select c.GoodsNo, (c.Quantity - case c.GoodsNo when 'A' then 100 else 0 end)::float8,"
                           " (select sum(v.Qty)::float8 from V_CKMoves v where v.GoodsNo = c.GoodsNo and"
                           " v.StoreNo = c.StoreNo) from CKCurrStore c order by c.GoodsNo"),
              QStringList({"A|-10|-10", "P|10|10"}));
}

// Stock-in by goods opens the goods' manufacturing orders with its code and
// name in their edits; an order opens its lines, keeping the lines' own dates.
TEST_F(ProductionQueries, StockInByGoodsDrillsToOrdersThenLines)
{
    TfrmQueryWindow *goods = open("frmQrySCInStoreGoodsTotal");
    ASSERT_TRUE(goods);
    ASSERT_TRUE(goods->dtsReport->locate(QStringLiteral("GoodsCode"), QStringLiteral("P")));
    EXPECT_DOUBLE_EQ(goods->dtsReport->value(QStringLiteral("JGQuantity")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(goods->dtsReport->value(QStringLiteral("InStoreQty")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(goods->dtsReport->value(QStringLiteral("UnFinishQty")).toDouble(), 0);
    goods->ShowDrillDown(1);
    auto *orders = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQrySCManuDetail")));
    ASSERT_TRUE(orders);
    EXPECT_EQ(edit(orders, "suiEdtGoodsCode")->text(), "P");
    EXPECT_EQ(edit(orders, "suiGoodsName")->text(), "Tea box");
    EXPECT_EQ(sortedColumnOf(*orders->dtsReport, "OrderNo"), QStringList({"O"}));
    edit(orders, "dtBeginDate")->setText(QStringLiteral("2000-01-01"));
    edit(orders, "suiEdit1")->setText(QStringLiteral("O"));
    ASSERT_TRUE(orders->QueryClick());
    orders->ShowDrillDown(1);
    auto *lines = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQrySCManuDetail_TT")));
    ASSERT_TRUE(lines);
    EXPECT_EQ(edit(lines, "suiEdit1")->text(), "O");
    EXPECT_NE(edit(lines, "dtBeginDate")->text(), "2000-01-01");
    EXPECT_EQ(sortedColumnOf(*lines->dtsReport, "MaterialCode"), QStringList({"A"}));
    EXPECT_DOUBLE_EQ(lines->dtsReport->value(QStringLiteral("TakeQuantity")).toDouble(), 10);
}

// The material-use summaries hint until both dates read, then sum the
// period's audited takes and returns.
TEST_F(ProductionQueries, MaterialUseNeedsBothDates)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const char *module : {"frmQrySCTakeGoodsTotal", "frmQrySCTakeDepGoodsTotal"}) {
        SCOPED_TRACE(module);
        TfrmQueryWindow *w = open(module);
        ASSERT_TRUE(w);
        EXPECT_TRUE(edit(w, "dtBeginDate")->text().isEmpty());
        messages.clear();
        edit(w, "dtEndDate")->setText(today);
        EXPECT_FALSE(w->QueryClick());
        EXPECT_EQ(messages.texts(), QStringList({"Please choose the beginning date and ending date!"}));
        edit(w, "dtBeginDate")->setText(today);
        ASSERT_TRUE(w->QueryClick());
        ASSERT_EQ(w->dtsReport->recordCount(), 1);
        EXPECT_EQ(w->dtsReport->text(QStringLiteral("GoodsCode")), "A");
        EXPECT_DOUBLE_EQ(w->dtsReport->value(QStringLiteral("TakeQty")).toDouble(), 12);
        EXPECT_DOUBLE_EQ(w->dtsReport->value(QStringLiteral("ReturnQty")).toDouble(), 2);
        EXPECT_DOUBLE_EQ(w->dtsReport->value(QStringLiteral("UsedQty")).toDouble(), 10);
    }
}

// Take and return bills: summaries open their bill's lines, none has a footer.
TEST_F(ProductionQueries, TakeAndReturnWindowsHaveNoFooter)
{
    const struct {
        const char *summary, *list, *orderNo;
    } cases[] = {{"frmQryTakeMateriTotal", "frmQryTakeMaterialDetail", "LL1"},
                 {"frmQryTakeReMaterialTotal", "frmQryTakeReMaterialDetail", "TL1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        TfrmQueryWindow *summary = open(c.summary);
        ASSERT_TRUE(summary);
        EXPECT_FALSE(summary->dbgReport->isFooterVisible());
        ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("OrderNo"), QString::fromLatin1(c.orderNo)));
        summary->ShowDrillDown(1);
        auto *list = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QString::fromLatin1(c.list)));
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->dbgReport->isFooterVisible());
        EXPECT_EQ(sortedColumnOf(*list->dtsReport, "OrderNo"), QStringList({QString::fromLatin1(c.orderNo)}));
    }
}
