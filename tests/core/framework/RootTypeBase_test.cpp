/*
 * Checks the category tree window of TfrmTypeBase and its node dialog TfrmTypeEdit against a real
 * PostgreSQL table. TypeWindow stands in for a concrete window: its constructor names the table
 * and columns and loads the tree, and its ExecTypeEdit runs a scripted function where an operator
 * would type. Each test fills TstType by SQL, builds a window, selects a node, calls a click
 * handler and then compares the tree, the rows and the recorded messages. The global LoginContext
 * carries the key prefix in and the picked type out, so the fixture resets it around each test.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/framework/RootTypeBase.h"
#include "core/framework/RootTypeEdit.h"
#include "platform/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace
{
// A node dialog as the concrete ones are made.
class TypeEdit : public TfrmTypeEdit
{
public:
    explicit TypeEdit(QWidget *parent) : TfrmTypeEdit(QStringLiteral("frmTstTypeEdit"), parent)
    {
        // Both names are columns of the TstType table that the fixture creates; the first belongs
        // to the code edit, the second to the name edit.
        BindEdits(QStringLiteral("TypeCode"), QStringLiteral("TypeName"));
    }
};

// A tree window whose node dialog runs a scripted "operator" instead of a
// modal loop.
class TypeWindow : public TfrmTypeBase
{
public:
    // The name can be chosen because one test needs a window called frmExpenseType, which is
    // loaded in another way.
    explicit TypeWindow(QWidget *owner, const QString &name = QStringLiteral("frmTstType"))
        : TfrmTypeBase(name, owner)
    {
        // Table, key column and caption column must be set before IniTypeBase, because the tree is
        // already filled when this constructor returns.
        TreeTableName = QStringLiteral("TstType");
        SelfID = QStringLiteral("TypeNo");
        SelfName = QStringLiteral("TypeName");
        // Inside this class the plain name TypeEdit means the inherited member, so the leading
        // colons are needed to reach the dialog class above.
        TypeEdit = new ::TypeEdit(this);
        RootNode()->setText(0, QStringLiteral("Test Type"));
        IniTypeBase();
    }
    std::function<void(TfrmTypeEdit &)> operatorAction;
    QString exportFile;

protected:
    // Runs without an event loop: the dialog is shown, the script acts on it and it is closed
    // again, so AddClick and ModifyClick return at once with the result in place.
    void ExecTypeEdit() override
    {
        TypeEdit->show();
        // Calling an empty std::function throws, so a window without a script just opens and
        // closes its dialog.
        if (operatorAction)
            operatorAction(*TypeEdit);
        TypeEdit->close();
    }
    QString ChooseExportFile() override { return exportFile; }
};

// Types in and saves.
std::function<void(TfrmTypeEdit &)> typeIn(const QString &code, const QString &name)
{
    // Code and name are captured by value because the function is stored in operatorAction and
    // runs after the arguments of typeIn may be gone.
    return [code, name](TfrmTypeEdit &d) {
        d.suidbCode->setText(code);
        d.suidnName->setText(name);
        d.SaveClick();
    };
}

// Searches all levels for the exact caption and gives the first hit, or nullptr when there is
// none. Captions therefore have to be unique within a test.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    const auto items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}
} // namespace

class TypeTreeWindow : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A second connection under the name TDMFM defines, next to the db() connection that the
        // tests use for their own SQL.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The citext columns compare without regard to letter case, and the unique TypeCode makes
        // the database itself refuse a code used twice.
        sqlExec(db(), "create table TstType (TypeNo varchar(20) primary key, TypeCode citext not null unique,"
                      " TypeName citext, ParentNo varchar(20), AutoCode varchar(200))");
        // This foreign key gives a type a business relation: a row here that points to a type
        // stops PostgreSQL from deleting that type.
        sqlExec(db(), "create table TstThing (ThingNo varchar(20) primary key,"
                      " TypeNo varchar(20) references TstType(TypeNo))");
        LoginContext = TLoginContext();
        // New keys begin with this number: with 11110003 as the last key, the next node gets
        // 11110004.
        LoginContext.OrgDptNo = QStringLiteral("1111");
        // The name tells the main window from any other owner. A tree window owned by it is for
        // maintenance and picks nothing, while one owned by opener hands the pick over.
        main.setObjectName(QStringLiteral("frmMain"));
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        // The handle is dropped before the base class tears down, since Qt expects no live
        // QSqlDatabase copy when a connection is removed.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    QStringList rows() const
    {
        // AutoCode is the parent's path followed by the node's own key, so sorting by it lists a
        // parent directly before its descendants.
        return rowsOf(db(), "select TypeNo, TypeCode, TypeName, ParentNo, AutoCode from TstType order by AutoCode");
    }

    QSqlDatabase shared;
    MessageRecorder messages;
    QWidget main;   // the main window
    QWidget opener; // another window that picks a type
};

TEST_F(TypeTreeWindow, LoadsTheTableBelowTheRootInAutoCodeOrder)
{
    // Inserted out of order on purpose: Tea comes before Food, yet the tree must show Food first
    // because 11110001 sorts before 11110002.
    sqlExec(db(), "insert into TstType values"
                  " ('11110002', '002', 'Drinks', '0', '11110002'),"
                  " ('11110003', '003', 'Tea', '11110002', '1111000211110003'),"
                  " ('11110001', '001', 'Food', '0', '11110001'),"
                  " ('11110004', '004', 'Bread', '11110001', '1111000111110004')");
    TypeWindow w(&main);
    QTreeWidgetItem *root = w.RootNode();
    ASSERT_EQ(w.suitreeBase->topLevelItemCount(), 1);
    EXPECT_EQ(root->text(0), "Test Type");
    EXPECT_FALSE(HasNodeData(root));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "Food");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Bread");
    EXPECT_EQ(root->child(1)->text(0), "Drinks");
    // The node data reads parent key, own key, caption and full path; Tea's path is 11110002
    // followed by 11110003.
    EXPECT_EQ(NodeData(root->child(1)->child(0)),
              (TNodeData{11110002, 11110003, "Tea", "1111000211110003"}));
    EXPECT_TRUE(root->child(1)->isExpanded());

    // The expense tree is read by parent key; same shape.
    TypeWindow expense(&main, QStringLiteral("frmExpenseType"));
    ASSERT_EQ(expense.RootNode()->childCount(), 2);
    EXPECT_EQ(findNode(expense.suitreeBase, "Tea")->parent()->text(0), "Drinks");
}

TEST_F(TypeTreeWindow, AddsNodesWithKeysPathsAndNextCodes)
{
    // The old codes differ in length and value. The code proposed next is 005, which follows 004
    // and not the larger 07 or 0009.
    sqlExec(db(), "insert into TstType values ('11110001', '07', 'Old', '0', '11110001'),"
                  " ('11110002', '0009', 'Older', '0', '11110002'), ('11110003', '004', 'Oldest', '0', '11110003')");
    TypeWindow w(&opener);
    w.suitreeBase->setCurrentItem(w.RootNode());
    // The code is left empty, so the one stored for Food has to come from the program.
    w.operatorAction = typeIn("", "Food");
    w.AddClick();
    QTreeWidgetItem *food = findNode(w.suitreeBase, "Food");
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->parent(), w.RootNode());
    // A node directly below the root has parent key 0 and a path that is just its own key.
    EXPECT_EQ(NodeData(food), (TNodeData{0, 11110004, "Food", "11110004"}));

    w.suitreeBase->setCurrentItem(food);
    w.operatorAction = typeIn("100", " Bread ");
    w.AddClick();
    QTreeWidgetItem *bread = findNode(w.suitreeBase, "Bread");
    ASSERT_NE(bread, nullptr);
    EXPECT_EQ(bread->parent(), food);
    // The blanks typed around Bread are stored in the row, while the tree caption and the returned
    // name are trimmed.
    EXPECT_EQ(rows(), (QStringList{"11110001|07|Old|0|11110001", "11110002|0009|Older|0|11110002",
                                   "11110003|004|Oldest|0|11110003", "11110004|005|Food|0|11110004",
                                   "11110005|100| Bread |11110004|1111000411110005"}));

    // A picker gets the node added here with its full path.
    w.PickNode(bread);
    EXPECT_EQ(w.ReturnTypeNo, "11110005");
    EXPECT_EQ(w.ReturnAutoCode, "1111000411110005");
    EXPECT_EQ(w.ReturnTypeName, "Bread");
    EXPECT_EQ(LoginContext.ReturnTypeNo, "11110005");
    EXPECT_EQ(LoginContext.ReturnTypeName, "Bread");
    EXPECT_EQ(w.ModalResult, TfrmRootDialog::mrOk);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(TypeTreeWindow, RefusedAddsWriteNothing)
{
    sqlExec(db(), "insert into TstType values ('11110001', '001', 'Food', '0', '11110001')");
    TypeWindow w(&opener);
    w.suitreeBase->setCurrentItem(w.RootNode());
    struct Case {
        QString code, name, message;
    } cases[] = {
        {" 001", "Again", "Saving the data has failed , The same code  exists ."},
        {"002", "  ", "The name can not be empty!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        messages.clear();
        w.operatorAction = typeIn(c.code, c.name);
        w.AddClick();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(w.RootNode()->childCount(), 1);
        EXPECT_EQ(rows(), QStringList{"11110001|001|Food|0|11110001"});
    }

    messages.clear();
    // Without the organisation number a new key has no prefix, so the add is refused before the
    // dialog is shown.
    LoginContext.OrgDptNo.clear();
    w.operatorAction = [](TfrmTypeEdit &) { ADD_FAILURE() << "the dialog must not open"; };
    w.AddClick();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Hint!");
    EXPECT_EQ(messages.last().text, "请在本单位信息中设置机构标志");
}

TEST_F(TypeTreeWindow, ModifyRenamesAndLeavesKeyParentAndPath)
{
    sqlExec(db(), "insert into TstType values ('11110001', '001', 'Food', '0', '11110001'),"
                  " ('11110002', '002', 'Bread', '11110001', '1111000111110002')");
    TypeWindow w(&main);
    QTreeWidgetItem *bread = findNode(w.suitreeBase, "Bread");
    w.suitreeBase->setCurrentItem(bread);
    // The dialog must arrive filled with the node's present values; only the name is changed, so
    // code, key, parent and path have to survive the save.
    w.operatorAction = [](TfrmTypeEdit &d) {
        EXPECT_EQ(d.suidbCode->text(), "002");
        EXPECT_EQ(d.suidnName->text(), "Bread");
        d.suidnName->setText("Rolls");
        d.SaveClick();
    };
    w.ModifyClick();
    EXPECT_EQ(bread->text(0), "Rolls");
    EXPECT_EQ(NodeData(bread).Soncaption, "Rolls");
    EXPECT_EQ(rows(), (QStringList{"11110001|001|Food|0|11110001", "11110002|002|Rolls|11110001|1111000111110002"}));

    // Nothing happens on the root; a double-click in the maintenance window picks nothing.
    w.suitreeBase->setCurrentItem(w.RootNode());
    w.operatorAction = [](TfrmTypeEdit &) { ADD_FAILURE() << "no dialog on the root"; };
    w.ModifyClick();
    w.DeleteClick();
    w.PickNode(bread);
    EXPECT_TRUE(w.ReturnTypeNo.isEmpty());
    EXPECT_TRUE(LoginContext.ReturnTypeNo.isEmpty());
    EXPECT_EQ(w.ModalResult, TfrmRootDialog::mrNone);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(TypeTreeWindow, DeleteRefusesParentsAndReferencedCategories)
{
    sqlExec(db(), "insert into TstType values ('11110001', '001', 'Food', '0', '11110001'),"
                  " ('11110002', '002', 'Bread', '11110001', '1111000111110002'),"
                  " ('11110003', '003', 'Drinks', '0', '11110003'), ('11110004', '004', 'Tools', '0', '11110004')");
    sqlExec(db(), "insert into TstThing values ('1', '11110004')");
    TypeWindow w(&main);
    // A child added by another workstation after loading counts as well.
    sqlExec(db(), "insert into TstType values ('11110005', '005', 'Tea', '11110003', '1111000311110005')");

    // Food has its child in the tree, but the child of Drinks exists only in the table, so looking
    // at the tree alone would let Drinks be deleted.
    for (const char *parent : {"Food", "Drinks"}) {
        messages.clear();
        w.suitreeBase->setCurrentItem(findNode(w.suitreeBase, parent));
        w.DeleteClick();
        ASSERT_EQ(messages.messages().size(), 1) << parent;
        EXPECT_EQ(messages.last().caption, "Hint");
        EXPECT_EQ(messages.last().text, "The crunode comprises subordinate crunode ,it can not be deleted!");
    }

    messages.clear();
    w.suitreeBase->setCurrentItem(findNode(w.suitreeBase, "Tools"));
    // The answer is given before the click because the question appears inside DeleteClick. Two
    // messages follow: the question, then the refusal caused by the TstThing row.
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().at(0).text, "Are you sure to delete this category?");
    EXPECT_EQ(messages.last().text, "The data has set up the business relation, it can not be deleted. ");
    EXPECT_NE(findNode(w.suitreeBase, "Tools"), nullptr);

    messages.clear();
    w.suitreeBase->setCurrentItem(findNode(w.suitreeBase, "Bread"));
    // The same node is tried twice: No must leave it alone, and Yes then removes both the node and
    // its row.
    messages.answer(MsgAnswer::No);
    w.DeleteClick();
    EXPECT_NE(findNode(w.suitreeBase, "Bread"), nullptr);
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_EQ(findNode(w.suitreeBase, "Bread"), nullptr);
    // Five types were inserted in all, counting Tea, and just Bread is gone.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from TstType").toInt(), 4);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from TstType where TypeNo = '11110002'").toInt(), 0);
}

TEST_F(TypeTreeWindow, ExportWritesTheTableUnlessCancelled)
{
    sqlExec(db(), "insert into TstType values ('11110001', '001', 'Food', '0', '11110001')");
    QTemporaryDir dir;
    TypeWindow w(&main);
    // An empty file name is what a cancelled file choice returns, and it must leave no file
    // behind.
    w.exportFile.clear();
    w.ExportClick();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    w.exportFile = dir.filePath("types.xls");
    w.ExportClick();
    EXPECT_TRUE(QFile::exists(w.exportFile));
    EXPECT_GT(QFile(w.exportFile).size(), 0);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(TypeTreeWindow, CreatingAWindowClearsTheHandOverValues)
{
    // Values left from an earlier pick would look like a new choice to the caller, so building a
    // window has to empty them.
    LoginContext.ReturnTypeNo = "stale";
    LoginContext.ReturnTypeName = "stale";
    TypeWindow w(&opener);
    EXPECT_TRUE(LoginContext.ReturnTypeNo.isEmpty());
    EXPECT_TRUE(LoginContext.ReturnTypeName.isEmpty());
    w.PickNode(w.RootNode()); // the root is no pick
    EXPECT_TRUE(w.ReturnTypeNo.isEmpty());
}
