/*
 * Drives a list window derived from TfrmRootBaseInfo against small tables in a test database and
 * checks the rows shown, the messages raised, the dialogs opened and what is stored afterwards.
 * GoodsList names the query and tables and replaces the dialogs with scripted hooks, so a click
 * handler runs to its end without an operator. The ListWindow fixture creates the tables and the
 * dictionary entries the window reads its query and columns from. The login context and the client
 * right condition are global, so the fixture resets both around each test.
 */
#include "MessageRecorder.h"
#include "GoodsFixture.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/Rights.h"
#include "core/account/AccountRegister.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/framework/TypeTree.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{
// A goods list as the concrete ones are made; the operator's part in the
// edit dialog, the filter dialog and the save dialog is scripted.
class GoodsList : public TfrmRootBaseInfo
{
public:
    // The name can be chosen because it changes behaviour: under "frmClientInfo" the window also
    // applies the client right condition.
    explicit GoodsList(const QString &name = QStringLiteral("frmTstGoodsInfo"))
        : TfrmRootBaseInfo(name)
    {
        setWindowTitle(QStringLiteral("Goods"));
        // This is the DataNo of the entry SetUp puts into XTSqlData, not SQL. The window's query
        // and its columns are looked up by it.
        strMDataSQL = QStringLiteral("TstGoodsList");
        strMTableName = QStringLiteral("TstGoods");
        // A condition that is true for each row, so the text put in place of %s is valid SQL even
        // before a branch or search is chosen.
        BWhere = QStringLiteral("1=1");
        TypeTableName = QStringLiteral("TstGoodsType");
        BTypeNo = QStringLiteral("TypeNo");
        BTypeCode = QStringLiteral("TypeCode");
        BTypeName = QStringLiteral("TypeName");
    }
    // Runs while the edit dialog is open and plays the operator. It stays set until replaced, so a
    // later click would run the same script again.
    std::function<void(GoodsSet &)> inDialog;
    // Counts the dialogs opened, which lets a test show that a refused click opened none.
    int dialogs = 0;
    // What the filter dialog will hand back; left empty, it means nothing was chosen.
    SqlCondition filter;
    QString exportFile;

protected:
    TfrmRootSet *CreateRootSetForm() override { return new GoodsSet(this); }
    // Show, script and close all happen inside the call, so the handler that opened the dialog has
    // finished by the time the click returns. The cast holds because CreateRootSetForm above makes
    // a GoodsSet.
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        ++dialogs;
        dialog->show();
        if (inDialog)
            inDialog(static_cast<GoodsSet &>(*dialog));
        dialog->close();
    }
    SqlCondition ChooseFilterCondition() override { return filter; }
    QString ChooseExportFile() override { return exportFile; }
};

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    // The search has to be recursive, since "Bread" sits below "Food" and a search of the top
    // level would miss it.
    const auto items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}
} // namespace

class ListWindow : public PgTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the statements below need its connection.
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "create table TstGoodsType (TypeNo varchar(20) primary key, TypeCode citext, TypeName citext,"
                      " ParentNo varchar(20), AutoCode varchar(200))");
        // GoodsCode and GoodsName are citext, so PostgreSQL compares them without regard to case.
        sqlExec(db(), "create table TstGoods (GoodsNo varchar(20) primary key, GoodsCode citext unique,"
                      " GoodsName citext, TypeNo varchar(20), SysFlag integer, OperatorRight citext)");
        // The foreign key makes the database itself refuse to delete a good that appears on a
        // bill; the delete test relies on that.
        sqlExec(db(), "create table TstBill (BillNo integer primary key,"
                      " GoodsNo varchar(20) references TstGoods(GoodsNo))");
        // AutoCode is the path from the top: Bread's 1111000111110002 is Food's 11110001 followed
        // by its own number. A prefix match on Food therefore finds the goods under Bread as well,
        // while Drinks starts differently.
        sqlExec(db(), "insert into TstGoodsType values ('11110001', '001', 'Food', '0', '11110001'),"
                      " ('11110002', '002', 'Bread', '11110001', '1111000111110002'),"
                      " ('11110003', '003', 'Drinks', '0', '11110003')");
        // The rows differ on purpose: Cola carries the system flag, Baguette has an operator mark,
        // the tea has a quote in its name and no flag at all. Apple is the one the bill below
        // refers to.
        sqlExec(db(), "insert into TstGoods values ('1111000001', 'A1', 'Apple', '11110001', 0, null),"
                      " ('1111000002', 'B1', 'Baguette', '11110002', 0, 'P7P'),"
                      " ('1111000003', 'C1', 'Cola', '11110003', 1, null),"
                      " ('1111000004', 'D1', 'O''Brien tea', '11110003', null, null)");
        sqlExec(db(), "insert into TstBill values (1, '1111000001')");
        // The window fills %s with its current condition. The left join keeps goods without a
        // matching type in the list.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values ('TstGoodsList', 'Goods',"
                      " 'Basic Data', 'select g.GoodsNo, g.GoodsCode, g.GoodsName, g.TypeNo, g.SysFlag, t.AutoCode"
                      " from TstGoods g left join TstGoodsType t on t.TypeNo = g.TypeNo where %s')");
        // GoodsNo is marked as the key but not as visible, so the window can identify a row by a
        // column the operator doesn't see.
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                      " CClientName, ClientWidth) values ('TstGoodsList', 1, 'GoodsNo', true, false, 'Key', 80),"
                      " ('TstGoodsList', 2, 'GoodsCode', false, true, 'Code', 60),"
                      " ('TstGoodsList', 3, 'GoodsName', false, true, 'Name', 120)");
        LoginContext = TLoginContext();
        // Adding needs an organisation code; with an empty one the window refuses before any
        // dialog opens.
        LoginContext.OrgDptNo = QStringLiteral("1111");
        SetClientRightCondition(SqlCondition());
    }
    void TearDown() override
    {
        SetClientRightCondition(SqlCondition());
        LoginContext = TLoginContext();
        // Lets go of this handle before the base class cleans up, since Qt complains when a
        // connection is removed while a handle to it is still held.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Reads the table directly, so it shows what was really stored and not what the list happens
    // to display.
    QStringList goods() const { return rowsOf(db(), "select GoodsCode, GoodsName, TypeNo from TstGoods order by GoodsCode"); }
    QStringList log() const
    {
        return rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like 'Delete%' order by LogID");
    }

    QSqlDatabase shared;
    // Records the messages in place of an operator reading them. Answers to questions have to be
    // queued before the click that asks.
    MessageRecorder messages;
};

TEST_F(ListWindow, OpensWithDictionaryColumnsAndTheTreeFiltersByBranch)
{
    GoodsList w;
    w.show();
    ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // The constructor sets no key, so this value has to come from the column marked as key in the
    // dictionary.
    EXPECT_EQ(w.BTableKey, "GoodsNo");
    // The placeholder must survive opening, because later clicks fill the same text with other
    // conditions.
    EXPECT_TRUE(w.BSQL.contains("%s"));
    const GridColumns columns = w.dbgBaseInfo->columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[1].caption, "Code");
    EXPECT_FALSE(columns[0].visible);
    EXPECT_EQ(w.dbgBaseInfo->rowNumberTitle(), "No.");
    EXPECT_EQ(shownCodes(*w.dtsBaseData).size(), 4);

    ASSERT_FALSE(w.pnlLeft->isHidden());
    QTreeWidgetItem *food = findNode(w.suiTreeType, "Food");
    ASSERT_NE(food, nullptr);
    struct Case {
        const char *node;
        QStringList codes;
        QString typeNo;
    } cases[] = {
        {"Bread", {"B1"}, "11110002"},
        {"Food", {"A1", "B1"}, "11110001"},
        {"Drinks", {"C1", "D1"}, "11110003"},
    };
    // Bread comes before Food on purpose: if a click added to the earlier branch instead of
    // replacing it, Food would still show B1 alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        w.TypeNodeClick(findNode(w.suiTreeType, c.node));
        QStringList codes = shownCodes(*w.dtsBaseData);
        // The query has no "order by", so the rows are sorted here before comparing.
        codes.sort();
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(w.BTypeNoValue, c.typeNo);
        EXPECT_EQ(w.BTypeNameValue, c.node);
        // The branch travels as a bound value, not as SQL text.
        EXPECT_FALSE(w.CurrentCondition().text().contains(c.typeNo));
    }
    // The first top-level node stands for no branch at all: it brings back the four goods and
    // clears the chosen type.
    w.TypeNodeClick(w.suiTreeType->topLevelItem(0));
    EXPECT_EQ(shownCodes(*w.dtsBaseData).size(), 4);
    EXPECT_TRUE(w.BTypeNoValue.isEmpty());
}

TEST_F(ListWindow, TitlesSortTheListByOneColumnOrWithCtrlBySeveral)
{
    // Gives A1 and C1 the same name, so that the second sort column has a tie to decide.
    sqlExec(db(), "update TstGoods set GoodsName = 'Cola' where GoodsCode = 'A1'");
    GoodsList w;
    w.show();
    QHeaderView *header = w.dbgBaseInfo->horizontalHeader();
    const auto click = [&](const char *field, Qt::KeyboardModifiers mods) {
        const int column = w.dbgBaseInfo->columnOfField(QString::fromLatin1(field));
        // The click goes to the viewport, which is where a header receives its mouse events, and
        // the section's position is in viewport coordinates too.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, mods,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The first click sorts ascending and the second turns it round. The Ctrl click then adds the
    // code instead of replacing the name: O'Brien tea, the two Colas as A1 and C1, then Baguette.
    click("GoodsName", {});
    click("GoodsName", {});
    click("GoodsCode", Qt::ControlModifier);
    EXPECT_EQ(w.dbgBaseInfo->sortText(), "GoodsName DESC, GoodsCode ASC");
    EXPECT_EQ(shownCodes(*w.dtsBaseData), (QStringList{"D1", "A1", "C1", "B1"}));
    // The title shows the direction as an arrow and then the column's place in the sort order,
    // here the second.
    EXPECT_EQ(w.dbgBaseInfo->model()->headerData(w.dbgBaseInfo->columnOfField("GoodsCode"), Qt::Horizontal),
              QStringLiteral("Code \u25B22"));
    // The order holds when the list is queried again.
    ASSERT_TRUE(w.Requery());
    EXPECT_EQ(shownCodes(*w.dtsBaseData), (QStringList{"D1", "A1", "C1", "B1"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(ListWindow, AFailingQueryIsReportedAndLeavesTheListEmpty)
{
    // Changed before the window is made, so the very first query fails.
    sqlExec(db(), "update XTSqlData set DataSql = 'select * from NoSuchTable where %s' where DataNo = 'TstGoodsList'");
    GoodsList w;
    w.show();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith("Getting th  data Reason has failed!,reason: "))
        << messages.last().text.toStdString();
    EXPECT_FALSE(w.dtsBaseData->isActive());
    // With no open data there is no current row, so neither click may open a dialog or fail.
    w.ModifyClick();
    w.DeleteClick();
    EXPECT_EQ(w.dialogs, 0);
}

TEST_F(ListWindow, AddAndModifyThroughTheEditDialogRefreshTheList)
{
    GoodsList w;
    w.show();
    // The branch chosen here decides the type of the new good: the dialog shows "Bread" and the
    // stored row gets 11110002.
    w.TypeNodeClick(findNode(w.suiTreeType, "Bread"));
    w.inDialog = [](GoodsSet &d) {
        EXPECT_EQ(d.EditFlag(), TfrmRootSet::efAdd);
        EXPECT_EQ(d.TableName, "TstGoods");
        EXPECT_EQ(d.TypeNameValue, "Bread");
        d.code->setText("B2");
        d.name->setText("Bun");
        ASSERT_TRUE(d.Save());
    };
    w.AddClick();
    EXPECT_EQ(shownCodes(*w.dtsBaseData), (QStringList{"B1", "B2"})); // refreshed by the dialog's message
    // Ordered by code, the new B2 follows A1 and B1 and so has index 2.
    EXPECT_EQ(goods().at(2), "B2|Bun|11110002");

    // Modify works on the current row, so the list is moved to B1 first.
    w.dtsBaseData->locate("GoodsCode", "B1");
    w.inDialog = [](GoodsSet &d) {
        EXPECT_EQ(d.EditFlag(), TfrmRootSet::efChange);
        EXPECT_EQ(d.KeyValue, "1111000002");
        d.name->setText("Long baguette");
        ASSERT_TRUE(d.Save());
    };
    w.ModifyClick();
    // Read without locating again: after the refresh the list must still stand on the row that was
    // edited.
    EXPECT_EQ(w.dtsBaseData->text("GoodsName"), "Long baguette");
    EXPECT_EQ(w.dtsBaseData->text("GoodsCode"), "B1");

    // Viewing opens the dialog read-only.
    w.inDialog = [](GoodsSet &d) {
        EXPECT_EQ(d.EditFlag(), TfrmRootSet::efShow);
        EXPECT_FALSE(d.suibtSave->isEnabled());
    };
    w.ViewClick();
    EXPECT_EQ(w.dialogs, 3);

    // Without an organisation code nothing is added.
    messages.clear();
    LoginContext.OrgDptNo.clear();
    w.AddClick();
    // Still three, from the add, the change and the view; the refusal comes before a dialog is
    // opened.
    EXPECT_EQ(w.dialogs, 3);
    EXPECT_EQ(messages.texts(), QStringList{"请在本单位信息中设置机构标志"});
}

TEST_F(ListWindow, DeleteRefusesSystemRowsAndRowsInUseAndAsksFirst)
{
    GoodsList w;
    // The module's name goes into the log line, which is "Delete", then this name, then the key:
    // DeleteGoods1111000004.
    w.setModuleCName("Goods");
    w.show();
    // The order matters for D1: it is refused with No first and must still be there for the Yes.
    // C1 has no answer queued because a system row is turned down without a question. A1 is asked
    // about and then held back by the bill that refers to it.
    struct Case {
        const char *code;
        QList<MsgAnswer> answers;
        QStringList messages;
        bool deleted;
    } cases[] = {
        {"C1", {}, {"System administrator's data can not be deleted!"}, false},
        {"A1", {MsgAnswer::Yes}, {"Are you sure to delete the data? ", "The data has set up the business relation, it can not be deleted."}, false},
        {"D1", {MsgAnswer::No}, {"Are you sure to delete the data? "}, false},
        {"D1", {MsgAnswer::Yes}, {"Are you sure to delete the data? "}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        messages.clear();
        for (MsgAnswer a : c.answers)
            messages.answer(a);
        ASSERT_TRUE(w.dtsBaseData->locate("GoodsCode", c.code));
        w.DeleteClick();
        EXPECT_EQ(messages.texts(), c.messages);
        // Checks the list and then the table, so a row that vanished from just one of them is
        // noticed.
        EXPECT_EQ(shownCodes(*w.dtsBaseData).contains(c.code), !c.deleted);
        EXPECT_EQ(sqlScalar(db(), "select count(*) from TstGoods where GoodsCode = :c", {{"c", c.code}}).toInt(),
                  c.deleted ? 0 : 1);
    }
    // The log line is written once the delete has gone through; a refused one leaves none.
    EXPECT_EQ(log(), QStringList{"DeleteGoods1111000004"});
    // After a delete the list stands on its last row.
    EXPECT_EQ(w.dtsBaseData->recNo(), w.dtsBaseData->recordCount() - 1);

    // An empty list deletes nothing and asks nothing.
    messages.clear();
    w.ApplySearch(SqlCondition("g.GoodsCode = :none", {{"none", "zz"}}));
    ASSERT_TRUE(w.dtsBaseData->isEmpty());
    w.DeleteClick();
    w.ModifyClick();
    w.ViewClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w.dialogs, 0);
}

TEST_F(ListWindow, SearchStartsFromTheBaseConditionWithValuesBound)
{
    GoodsList w;
    w.show();
    // The quote in the name would end a literal in SQL text; as a bound value it needs no
    // escaping.
    w.filter = SqlCondition("g.GoodsName = :name", {{"name", "O'Brien tea"}});
    w.QueryClick();
    EXPECT_EQ(shownCodes(*w.dtsBaseData), QStringList{"D1"});
    w.ApplySearch(SqlCondition()); // nothing chosen: the list stays
    EXPECT_EQ(shownCodes(*w.dtsBaseData), QStringList{"D1"});
    // The four codes all end in 1, so four rows prove that this search replaced the one for the
    // tea. Had it been added to it, D1 alone would remain.
    w.ApplySearch(SqlCondition("g.GoodsCode like :c", {{"c", "%1"}}));
    EXPECT_EQ(shownCodes(*w.dtsBaseData).size(), 4);
    // Searching must leave the base condition as it was, since the next search starts from it
    // again.
    EXPECT_EQ(w.BaseCondition().text(), "1=1");
}

TEST_F(ListWindow, ClientWindowsShowOnlyTheClientsTheOperatorMaySee)
{
    // The type table is not joined here, so a null column keeps AutoCode in the result.
    sqlExec(db(), "update XTSqlData set DataSql = 'select g.*, null::text as AutoCode from TstGoods g where %s'");
    // Baguette's mark P7P does not match %P9P%, so it is hidden; the other goods have no mark and
    // pass the null test.
    SetClientRightCondition(
        SqlCondition("(OperatorRight is null or OperatorRight like :OperatorMark)", {{"OperatorMark", "%P9P%"}}));
    GoodsList client(QStringLiteral("frmClientInfo"));
    // Without a type table there is no tree to fill, and the left panel stays hidden.
    client.TypeTableName.clear();
    client.show();
    QStringList codes = shownCodes(*client.dtsBaseData);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"A1", "C1", "D1"}));
    // B1 would match this search, so the empty list shows that the right condition is added to a
    // search and not replaced by it.
    client.ApplySearch(SqlCondition("GoodsCode like :c", {{"c", "B%"}}));
    EXPECT_TRUE(client.dtsBaseData->isEmpty());
    EXPECT_TRUE(client.pnlLeft->isHidden());

    // The same global condition is still set, yet a window of another name shows the four goods.
    GoodsList other;
    other.TypeTableName.clear();
    other.show();
    EXPECT_EQ(shownCodes(*other.dtsBaseData).size(), 4);
}

TEST_F(ListWindow, ExportWritesXlsxAndPrintNeedsRows)
{
    QTemporaryDir dir;
    GoodsList w;
    w.show();
    // The name chosen ends in .xls, but the file is written as goods.xlsx, which is the one opened
    // below.
    w.exportFile = dir.filePath("goods.xls");
    w.ExportClick();
    QFile file(dir.filePath("goods.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(file.read(2) == "PK"); // a workbook
    EXPECT_TRUE(w.CanPrint());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    w.ApplySearch(SqlCondition("1=2"));
    // CanPrint reports the reason itself, so a caller that gets false needs no message of its own.
    EXPECT_FALSE(w.CanPrint());
    EXPECT_EQ(messages.texts(), QStringList{"No data can be print!"});
    messages.clear();
    // An empty list gives false and leaves no file behind, not even one with just the titles.
    EXPECT_FALSE(w.ExportTo(dir.filePath("empty")));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.xlsx")));
}
