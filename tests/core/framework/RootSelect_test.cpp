/*
 * Drives the TfrmSelect picker through GoodsPicker, a small concrete subclass, against real tables
 * filled with four goods of two types. The PickDialog fixture builds those tables, registers the
 * picker's SQL and field list under one data number, and resets the global LoginContext around
 * each test. A test presets filter values, shows the picker, then searches, clicks tree nodes or
 * picks a row and compares the listed codes. Adding and modifying go through ExecEditDialog, where
 * a callback plays the user.
 */
#include "MessageRecorder.h"
#include "GoodsFixture.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/framework/RootSelect.h"
#include "core/framework/RootSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{
// A goods picker as the concrete ones are made.
class GoodsPicker : public TfrmSelect
{
public:
    GoodsPicker() : TfrmSelect(QStringLiteral("frmTstSelectGoods"))
    {
        setWindowTitle(QStringLiteral("Goods"));
        // Must equal the DataNo that the fixture writes to XTSqlData and XTSqlField; likewise the
        // type names below must match the columns of TstGoodsType.
        strMDataSQL = QStringLiteral("TstPickGoods");
        RightModuleNo = QStringLiteral("frmTstGoodsInfo");
        CodeFieldName = QStringLiteral("GoodsCode");
        NameFieldName = QStringLiteral("GoodsName");
        strTypeTableName = QStringLiteral("TstGoodsType");
        strBTypeNo = QStringLiteral("TypeNo");
        strBTypeCode = QStringLiteral("TypeCode");
        strBTypeName = QStringLiteral("TypeName");
    }
    // Runs while the edit dialog is shown. Left unset, the dialog is just shown and closed again.
    std::function<void(GoodsSet &)> inDialog;

protected:
    TfrmRootSet *CreateRootSetForm() override { return new GoodsSet(this); }
    // Replaces a modal run: show() returns at once, so the callback can fill in and save the
    // dialog before it closes. The cast holds only as long as CreateRootSetForm() makes a
    // GoodsSet.
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        if (inDialog)
            inDialog(static_cast<GoodsSet &>(*dialog));
        dialog->close();
    }
};

} // namespace

class PickDialog : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "create table TstGoodsType (TypeNo varchar(20) primary key, TypeCode citext, TypeName citext,"
                      " ParentNo varchar(20), AutoCode varchar(200))");
        sqlExec(db(), "create table TstGoods (GoodsNo varchar(20) primary key, GoodsCode citext unique,"
                      " GoodsName citext, TypeNo varchar(20), SysFlag integer)");
        sqlExec(db(), "insert into TstGoodsType values ('11110001', '001', 'Food', '0', '11110001'),"
                      " ('11110002', '002', 'Drinks', '0', '11110002')");
        // The rows are chosen to tell filters apart: "br" is in one code but in two names, T_4 and
        // "100%" contain LIKE wildcards, and C03 alone has SysFlag 1.
        sqlExec(db(), "insert into TstGoods values ('1111000001', 'BR01', 'Bread', '11110001', 0),"
                      " ('1111000002', 'X02', 'Brown rice', '11110001', 0),"
                      " ('1111000003', 'C03', 'Cola', '11110002', 1),"
                      " ('1111000004', 'T_4', 'Tea 100%', '11110002', 0)");
        // %s marks where the picker's condition goes. The left join keeps goods in the list whose
        // type has no row in TstGoodsType.
        setSource("select g.GoodsNo, g.GoodsCode, g.GoodsName, g.SysFlag, t.AutoCode from TstGoods g"
                  " left join TstGoodsType t on t.TypeNo = g.TypeNo where %s");
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, CClientName) values"
                      " ('TstPickGoods', 1, 'GoodsNo', true, 'Key'), ('TstPickGoods', 2, 'GoodsCode', false, 'Code'),"
                      " ('TstPickGoods', 3, 'GoodsName', false, 'Name')");
        LoginContext = TLoginContext();
        LoginContext.OrgDptNo = QStringLiteral("1111");
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        // Qt wants no QSqlDatabase copy left when a connection is removed, so this handle goes
        // before the base class tears down.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Deletes the old source first, so a test can replace the one from SetUp() before it shows a
    // picker. The SQL is bound as a parameter, so quotes in it need no escaping.
    void setSource(const QString &sql)
    {
        sqlExec(db(), "delete from XTSqlData where DataNo = 'TstPickGoods'");
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values ('TstPickGoods', 'Goods',"
                      " 'Basic Data', :sql)", {{"sql", sql}});
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(PickDialog, TheTypedValueFiltersTheFirstList)
{
    struct Case {
        QString code, name;
        QStringList rows;
        // The text expected in the search box and the index of the field selector, 0 for code and
        // 1 for name. A preset code wins over a preset name: "br"/"br" gives index 0, while
        // ""/"br" gives 1.
        QString edit;
        int filter;
    } cases[] = {
        {"br", "br", {"BR01", "X02"}, "br", 0}, // code or name contains it
        {"br", "", {"BR01"}, "br", 0},
        {"", "br", {"BR01", "X02"}, "br", 1},
        {"", "", {"BR01", "C03", "T_4", "X02"}, "", 0},
        {"_", "", {"T_4"}, "_", 0},            // matched as typed, not as a wildcard
        {"", "100%", {"T_4"}, "100%", 1},
        {"'; drop table TstGoods; --", "", {}, "'; drop table TstGoods; --", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.code + "/" + c.name).toStdString());
        GoodsPicker p;
        p.CodeFieldValue = c.code;
        p.NameFieldValue = c.name;
        p.show();
        EXPECT_EQ(shownCodes(*p.dtsSelect, true), c.rows);
        EXPECT_EQ(p.suiCodeWhere->text(), c.edit);
        EXPECT_EQ(p.suicmbSelectType->currentIndex(), c.filter);
        // Showing a list, even one with a single row, does not count as a pick.
        EXPECT_FALSE(p.SelectFlag);
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // Opening writes no log lines.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog").toInt(), 0);
}

TEST_F(PickDialog, AWhereClauseIsAddedOnlyWhenTheSourceHasNone)
{
    struct Case {
        const char *source;
        // True where the picker has to append its own where clause. The first two sources show
        // that the search for an existing one ignores case; the third ends in an ON clause and has
        // none.
        bool added;
    } cases[] = {
        {"select * from TstGoods WHERE %s", false},
        {"select * from TstGoods Where %s", false},
        {"select g.* from TstGoods g join TstGoodsType t on t.TypeNo = g.TypeNo and %s", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        setSource(c.source);
        GoodsPicker p;
        p.strTypeTableName.clear();
        p.CodeFieldValue = "0";
        p.show();
        EXPECT_EQ(p.SelectSQl.endsWith(" where 1=1 "), c.added) << p.SelectSQl.toStdString();
        // BR01, C03 and X02 contain a "0" and T_4 does not, so the filter works whether or not a
        // clause was added.
        EXPECT_EQ(shownCodes(*p.dtsSelect, true), (QStringList{"BR01", "C03", "X02"}));
    }
}

TEST_F(PickDialog, PickingReturnsTheRowAndExitReturnsNothing)
{
    GoodsPicker p;
    p.CodeFieldValue = "X0";
    p.show();
    ASSERT_EQ(p.dtsSelect->recordCount(), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the result can be checked right away.
    QCoreApplication::sendEvent(p.dbgSelect, &enter);
    EXPECT_TRUE(p.SelectFlag);
    EXPECT_EQ(p.RKeyValue, "1111000002");
    EXPECT_EQ(p.CodeValue, "X02");
    EXPECT_EQ(p.NameValue, "Brown rice");
    EXPECT_EQ(p.ModalResult, TfrmRootDialog::mrOk);

    GoodsPicker empty;
    empty.CodeFieldValue = "none";
    empty.show();
    ASSERT_TRUE(empty.dtsSelect->isEmpty());
    // With no current row there is nothing to return, so the picker stays open and SelectFlag
    // stays false.
    empty.SelectClick();
    EXPECT_FALSE(empty.SelectFlag);
    EXPECT_TRUE(empty.isVisible());
    empty.btnExit->click();
    EXPECT_FALSE(empty.SelectFlag);
    EXPECT_TRUE(empty.RKeyValue.isEmpty());
}

TEST_F(PickDialog, TreeAndSearchReplaceEachOther)
{
    GoodsPicker p;
    p.show();
    p.suicmbSelectType->setCurrentIndex(1);
    // The blanks have to be trimmed: no name contains " r " with both of them, yet Bread and Brown
    // rice are found.
    p.suiCodeWhere->setText(" r ");
    p.SearchClick();
    EXPECT_EQ(shownCodes(*p.dtsSelect, true), (QStringList{"BR01", "X02"}));
    const auto drinks = p.suiTreeSelect->findItems("Drinks", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(drinks.size(), 1);
    p.TypeNodeClick(drinks.first());
    // Neither drink has an "r" in its name, so a search still in force would leave this list
    // empty.
    EXPECT_EQ(shownCodes(*p.dtsSelect, true), (QStringList{"C03", "T_4"}));
    p.suicmbSelectType->setCurrentIndex(0);
    p.suiCodeWhere->setText("0");
    p.SearchClick();
    // The reverse case: were the Drinks node still in force, only C03 would remain.
    EXPECT_EQ(shownCodes(*p.dtsSelect, true), (QStringList{"BR01", "C03", "X02"}));
    // The top node stands for all types and brings back all four goods.
    p.TypeNodeClick(p.suiTreeSelect->topLevelItem(0));
    EXPECT_EQ(p.dtsSelect->recordCount(), 4);
}

TEST_F(PickDialog, AddAndModifyShowTheRowWithoutClosing)
{
    GoodsPicker p;
    p.show();
    p.inDialog = [](GoodsSet &d) {
        // PostgreSQL folds unquoted names to lower case, so this is the same table as TstGoods.
        EXPECT_EQ(d.TableName, "tstgoods");
        d.code->setText("N05");
        d.name->setText("Noodles");
        // A failing ASSERT inside the lambda leaves only the lambda; the checks after AddClick()
        // still run.
        ASSERT_TRUE(d.Save());
    };
    p.AddClick();
    EXPECT_EQ(p.dtsSelect->recordCount(), 5);
    // The list is reloaded and placed on the new row, not on its first one.
    EXPECT_EQ(p.dtsSelect->text("GoodsCode"), "N05");
    EXPECT_TRUE(p.isVisible());

    // ModifyClick() works on the current row, so each change is preceded by a locate().
    ASSERT_TRUE(p.dtsSelect->locate("GoodsCode", "BR01"));
    p.inDialog = [](GoodsSet &d) {
        EXPECT_EQ(d.KeyValue, "1111000001");
        d.name->setText("Rye bread");
        ASSERT_TRUE(d.Save());
    };
    p.ModifyClick();
    EXPECT_EQ(p.dtsSelect->text("GoodsName"), "Rye bread");

    // A system row cannot be changed; without an organisation code nothing is added.
    messages.clear();
    ASSERT_TRUE(p.dtsSelect->locate("GoodsCode", "C03"));
    // Both refusals must come before a dialog is opened, so the callback itself is a failure.
    p.inDialog = [](GoodsSet &) { ADD_FAILURE() << "the dialog must not open"; };
    p.ModifyClick();
    LoginContext.OrgDptNo.clear();
    p.AddClick();
    EXPECT_EQ(messages.texts(), (QStringList{"System administrator's data can not be modified!",
                                             "请在本单位信息中设置机构标志号！"}));
}
