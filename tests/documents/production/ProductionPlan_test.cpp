// The master production plan window on the real table and keys: the product
// picker, the checks, a header-only save, the audit and the anti-audit that a
// manufactured plan refuses.
#include "MessageRecorder.h"
#include "../engine/DocumentLogin.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/ProductionPlan.h"
#include "masterdata/lookup/LookupWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace
{
void pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void setHeader(DataSet &header, const QVariantMap &values)
{
    DetachedHandlers detached(header, values.keys());
    if (header.state() == DataSet::State::Browse)
        header.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        header.setValue(it.key(), it.value());
    header.post();
}
} // namespace

// Product P (a bill of materials, cost 7.5) and component A (none).
class ProductionPlan : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
        RegisterLookupWindows();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 'box', 7.5, 1), ('A', 'A', 'Green tea', 'bag', 2, 0)");
    }
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }

    QSqlDatabase shared;
    MessageRecorder messages;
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
    EXPECT_EQ(take(), "拆卸商品不能为空！ ");
    w.PickProduct("Tea box");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(w.dtsMain->value("GoodsNo").toString(), "P");
    EXPECT_EQ(w.dtsMain->value("Quantity").toDouble(), 1);
    EXPECT_EQ(w.dtsMain->value("CKPrice").toDouble(), 7.5);
    EXPECT_EQ(w.suidbGoodsName->text(), "Tea box");
    w.bSaveExecute();
    EXPECT_EQ(take(), "计划完工日期不能为空！ ");
    setHeader(*w.dtsMain, {{"FinishDate", QDate(2026, 3, 1)}, {"Quantity", 100}});
    w.bSaveExecute();
    EXPECT_EQ(take(), "");
    const QString no = w.ShownOrderNo();
    EXPECT_TRUE(no.startsWith("1111JH")) << no.toStdString();
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, Quantity::float8, FinishDate::text, coalesce(CheckFlag, 0) from SCMPlan"),
              QStringList{"P|100|2026-03-01|0"});

    w.bCheckExecute();
    EXPECT_EQ(take(), "");
    w.bCheckExecute();
    EXPECT_EQ(take(), "该单已审核，不能再次审核。");
    // A manufacturing order took 30 of it.
    sqlExec(db(), "update SCMPlan set ManuQuantity = 30");
    w.bUnCheckExecute();
    EXPECT_EQ(take(), "该单已加工，不能反审核！");
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from SCMPlan"), QStringList{"1"});
    sqlExec(db(), "update SCMPlan set ManuQuantity = 0");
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
    ASSERT_EQ(w.dtsMain->value("GoodsNo").toString(), "P");
    // The component is no product: the pick dialog opens, the operator picks
    // nothing and the product is cleared.
    int pickers = 0;
    ScopedModalRunner runner([&pickers](QWidget *) { ++pickers; });
    w.PickProduct("Green tea");
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(w.dtsMain->value("GoodsNo").isNull());
    EXPECT_EQ(w.dtsMain->value("GoodsName").toString(), "");
    EXPECT_EQ(w.dtsMain->value("Quantity").toDouble(), 1);
}
