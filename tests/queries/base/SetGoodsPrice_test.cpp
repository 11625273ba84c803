// The goods price grid: what "Save" writes, who may save, and its failure texts.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/SetGoodsPrice.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

// Three goods with reference prices 1, 2 and 3 and DownLogNo 3, 4 and 5, so new log numbers start
// at 6. Edits stay in the window's data set until Save; goods() reads the table itself and so
// shows only what was written.
class SetGoodsPrice : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginContext.UserNo = QStringLiteral("001");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice, MemberPrice, DownLogNo) values"
                      " ('G1', 'G01', 'Nails', 1, 0.9, 3), ('G2', 'G02', 'Screws', 2, 1.8, 4),"
                      " ('G3', 'G03', 'Bolts', 3, 2.7, 5)");
    }
    // Loads every row before returning, so counts and searches by GoodsNo don't depend on how much
    // the window has read so far.
    TfrmSetGoodsPrice *open()
    {
        auto *w = qobject_cast<TfrmSetGoodsPrice *>(WindowRegistry::instance().open("TfrmSetGoodsPrice"));
        if (w)
            w->dtsReport->fetchAll();
        return w;
    }
    // Types `value` into `field` of the row of goods `goods`.
    static void type(TfrmSetGoodsPrice &w, const char *goods, const char *field, const QVariant &value)
    {
        // The row has to be found and put into edit state before the value is set and posted. A
        // row not found ends only this helper, not the calling test, because a fatal assertion
        // just returns from its own function.
        DataSet &ds = *w.dtsReport;
        ASSERT_TRUE(ds.locate("GoodsNo", goods));
        ds.edit();
        ds.setValue(field, value);
        ds.post();
    }
    QStringList goods() const
    {
        return rowsOf(db(), "select GoodsNo, GoodsName, SRefPrice, MemberPrice, DownLogNo from JBGoods order by 1");
    }
};

TEST_F(SetGoodsPrice, SaveWritesTheEditableColumnsOfChangedRows)
{
    TfrmSetGoodsPrice *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Set Goods Price");
    EXPECT_TRUE(w->tbC->isVisible());
    EXPECT_EQ(w->tbC->text(), "Save");
    EXPECT_FALSE(w->bExcel->isVisible());
    EXPECT_FALSE(w->bOtherB->isVisible());
    EXPECT_FALSE(w->pnlQueryExplain->isVisible());
    EXPECT_FALSE(w->dbgReport->isGridReadOnly());
    EXPECT_TRUE(w->EditableColumns().contains("SRefPrice"));
    EXPECT_FALSE(w->EditableColumns().contains("GoodsName"));
    EXPECT_EQ(w->dtsReport->recordCount(), 3);

    // G1 and G3 change and take the log numbers 6 and 7 in that order, while G2 keeps 4.
    type(*w, "G1", "SRefPrice", 1.5);
    type(*w, "G3", "MemberPrice", 2.5);
    // A read-only column changed in the data set is never written.
    type(*w, "G3", "GoodsName", "Renamed");
    EXPECT_TRUE(w->tbCClick());
    EXPECT_EQ(messages.texts(), QStringList{"Saving the data has succeeded!"});
    // The saved goods get new DownLogNo values above the table's largest.
    EXPECT_EQ(goods(), (QStringList{"G1|Nails|1.5|0.9|6", "G2|Screws|2|1.8|4", "G3|Bolts|3|2.5|7"}));

    // Saved rows are unchanged now: a second save writes nothing.
    messages.clear();
    // A save without changes still returns true. The unchanged DownLogNo values show that nothing
    // was written, since another write would take numbers above 7.
    EXPECT_TRUE(w->tbCClick());
    EXPECT_EQ(goods(), (QStringList{"G1|Nails|1.5|0.9|6", "G2|Screws|2|1.8|4", "G3|Bolts|3|2.5|7"}));
}

TEST_F(SetGoodsPrice, FailuresWriteNothingAndOnlyADuplicateKeyGetsTheSameCodeText)
{
    TfrmSetGoodsPrice *w = open();
    ASSERT_TRUE(w);
    const QStringList before = goods();
    // Makes G3's new price 2 collide with that of G2, while the check below refuses -1 for a
    // reason other than a duplicate.
    sqlExec(db(), "create unique index JBGoods_test_unique_price on JBGoods (SRefPrice)");
    sqlExec(db(), "alter table JBGoods add constraint JBGoods_test_member check (MemberPrice >= 0)");
    struct Case {
        const char *field;
        double value;
        bool duplicate;
    } cases[] = {{"SRefPrice", 2, true}, {"MemberPrice", -1, false}};
    for (const Case &c : cases) {
        messages.clear();
        type(*w, "G1", "MemberPrice", 0.5); // a change that would succeed alone
        type(*w, "G3", c.field, c.value);
        EXPECT_FALSE(w->tbCClick()) << c.field;
        ASSERT_EQ(messages.texts().size(), 1) << c.field;
        EXPECT_EQ(messages.texts()[0] == "saving data has failed. The same code exists!", c.duplicate)
            << messages.texts()[0].toStdString();
        // G1's valid change must be missing too: the rows are saved together or not at all.
        EXPECT_EQ(goods(), before) << c.field;
        // Puts G3 back to 3 or 2.7; left in place, the rejected price 2 would make the second case
        // fail as a duplicate too.
        type(*w, "G3", c.field, c.field == QLatin1String("SRefPrice") ? 3 : 2.7);
    }
}

TEST_F(SetGoodsPrice, SavingNeedsTheEditRight)
{
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('101', 'clerk', 'Clerk', 0)");
    // This row is enough to open the window but not to save in it.
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('101', 5129, 1)");
    LoginContext.UserNo = QStringLiteral("101");
    TfrmSetGoodsPrice *w = open();
    ASSERT_TRUE(w);
    const QStringList before = goods();
    type(*w, "G1", "SRefPrice", 9);
    EXPECT_FALSE(w->tbCClick());
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this function!"});
    EXPECT_EQ(goods(), before);

    // The right is granted while the window stays open and the next Save succeeds, so no new login
    // or window is needed. The refused edit is still in the data set and is written without
    // retyping.
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('101', 5129, 3)");
    messages.clear();
    EXPECT_TRUE(w->tbCClick());
    EXPECT_EQ(rowsOf(db(), "select SRefPrice from JBGoods where GoodsNo = 'G1'"), QStringList{"9"});
}
