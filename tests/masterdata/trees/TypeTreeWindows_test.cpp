/*
 * Drives the category tree windows through selection, add, delete and double-click, then compares
 * the tree, the database rows and the messages shown. To add a node, a test selects the parent in
 * suitreeBase, sets operatorAction and calls AddClick, which reaches the scripted ExecTypeEdit;
 * the selection must come first because it decides where the node hangs. LoginContext is shared by
 * windows and tests: it carries the user and the picked node, so tests that depend on it set it
 * beforehand.
 */
#include "../MasterDataFixture.h"
#include "core/windows/DesignMenu.h"
#include "core/framework/TypeTree.h"
#include "masterdata/trees/TypeTreeWindows.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace
{
// A tree window whose node dialog runs a scripted operator instead of a
// modal loop.
class ScriptedTree : public TfrmTypeTree
{
public:
    // The className must be one FindTypeTree knows, since its result is dereferenced at once.
    ScriptedTree(const QString &className, QWidget *owner) : TfrmTypeTree(*FindTypeTree(className), owner) {}
    std::function<void(TfrmTypeEdit &)> operatorAction;

protected:
    // The action runs between show and close, so it works on a visible dialog and AddClick gets
    // control back without anyone at the keyboard. With no action set, the dialog just opens and
    // closes.
    void ExecTypeEdit() override
    {
        TypeEdit->show();
        if (operatorAction)
            operatorAction(*TypeEdit);
        TypeEdit->close();
    }
};

// The strings are captured by value because the action runs later, inside AddClick. An empty code
// asks for the next free one: "Dairy" typed with "" is stored with code 004.
std::function<void(TfrmTypeEdit &)> typeIn(const QString &code, const QString &name)
{
    return [code, name](TfrmTypeEdit &d) {
        d.suidbCode->setText(code);
        d.suidnName->setText(name);
        d.SaveClick();
    };
}

// Searches all levels for the whole caption, trailing spaces included, so "Income" would not find
// "Income ". With duplicate captions the first match is returned, with no match nullptr.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    const auto items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}
} // namespace

using TypeTreeWindows = MasterDataPg;

TEST_F(TypeTreeWindows, EveryTreeOpensFromTheRegistryWithItsCaptionsAndColumns)
{
    // The captions are compared exactly: the supplier window's title ends in a space while its
    // root node's text does not.
    struct Case {
        QString className, caption, rootCaption, editCaption, codeField, firstNode;
    } cases[] = {
        {"TfrmGoodsType", "Goods Type", "Goods Type", "Goods Type Edit", "GoodsTypeCode", "Beverages"},
        {"TfrmClientTpye", "Client Type", "Client Type", "Client Type Edit", "TypeCode", "Wholesale"},
        {"TfrmSupplierType", "Supplier Type ", "Supplier Type", "Supplier Type Edit", "SupplierTypeCode", "Manufacturers"},
        {"TfrmDepartMent", "Department", "Department", "Department Edit", "DepartmentCode", "Head Office"},
        {"TfrmExpenseType", "Expense/Income Type", "Expense/Income Type", "Expense/Income Type Edit", "TypeCode",
         "Income "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className.toStdString());
        const WindowClass *cls = WindowRegistry::instance().find(c.className);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->mode, WindowOpenMode::Dialog);
        // The unique_ptr deletes each window at the end of its round, although main is its parent;
        // Qt then takes it off main's children, so it is not deleted twice.
        std::unique_ptr<QWidget> widget(cls->factory(&main));
        auto *w = qobject_cast<TfrmTypeTree *>(widget.get());
        ASSERT_NE(w, nullptr);
        // The object name is the class name without its leading T: "TfrmGoodsType" gives
        // "frmGoodsType".
        EXPECT_EQ(w->objectName(), c.className.mid(1));
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->RootNode()->text(0), c.rootCaption);
        EXPECT_EQ(w->ParentId, "ParentNo");
        EXPECT_EQ(w->TypeEdit->windowTitle(), c.editCaption);
        EXPECT_EQ(w->TypeEdit->CodeFieldName, c.codeField);
        // Stops here on an empty tree, because child(0) would be null in the next check.
        ASSERT_GT(w->RootNode()->childCount(), 0);
        EXPECT_EQ(w->RootNode()->child(0)->text(0), c.firstNode);
    }
}

TEST_F(TypeTreeWindows, AddGivesKeyPathAndNextCodeUnderTheRootAndUnderANode)
{
    ScriptedTree w("TfrmGoodsType", &main);
    w.suitreeBase->setCurrentItem(w.RootNode());
    w.operatorAction = typeIn("", "Dairy");
    w.AddClick();
    QTreeWidgetItem *dairy = findNode(w.suitreeBase, "Dairy");
    ASSERT_NE(dairy, nullptr);
    EXPECT_EQ(dairy->parent(), w.RootNode());

    QTreeWidgetItem *tea = findNode(w.suitreeBase, "Tea");
    ASSERT_NE(tea, nullptr);
    w.suitreeBase->setCurrentItem(tea);
    w.operatorAction = typeIn("", "Green tea");
    w.AddClick();
    QTreeWidgetItem *green = findNode(w.suitreeBase, "Green tea");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->parent(), tea);
    // The path is the parent's path plus the node's own 8-character key: 11110001, then Tea's
    // 11110002, then 11110005.
    EXPECT_EQ(NodeData(green).AutoValue, "111100011111000211110005");
    // The condition leaves just the two added rows. Keys and codes run on across the whole table,
    // not per parent: Green tea gets 005 although it is the one added under Tea. Dairy hangs under
    // the root, so its parent is 0 and its path is its own key.
    EXPECT_EQ(rowsOf(db(), "select GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode from JBGoodsType"
                           " where GoodsTypeNo > '11110003' order by GoodsTypeNo"),
              (QStringList{"11110004|004|Dairy|0|11110004",
                           "11110005|005|Green tea|11110002|111100011111000211110005"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(TypeTreeWindows, AReferencedNodeIsNotDeleted)
{
    ScriptedTree w("TfrmDepartMent", &main);
    // The texts are the full list in order. A node in use is refused only after the question is
    // answered with Yes; a node with children is refused before any question.
    struct Case {
        QString node;
        QStringList texts;
        bool deleted;
    } cases[] = {
        // Employees work in "Retail Counter".
        {"Retail Counter", {"Are you sure to delete this category?",
                            "The data has set up the business relation, it can not be deleted. "}, false},
        {"Sales", {"The crunode comprises subordinate crunode ,it can not be deleted!"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        // Each round compares the whole message list, so texts from the round before must go.
        messages.clear();
        messages.answer(MsgAnswer::Yes);
        w.suitreeBase->setCurrentItem(findNode(w.suitreeBase, c.node));
        w.DeleteClick();
        EXPECT_EQ(messages.texts(), c.texts);
        // Tree and table are both checked, since a refusal must leave the node in each of them.
        EXPECT_NE(findNode(w.suitreeBase, c.node), nullptr);
        EXPECT_EQ(sqlScalar(db(), "select count(*) from JBDepartMent where DepartmentName = :n", {{"n", c.node}}).toInt(), 1);
    }

    // A department nobody works in goes.
    w.suitreeBase->setCurrentItem(w.RootNode());
    w.operatorAction = typeIn("", "Temporary");
    w.AddClick();
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    w.suitreeBase->setCurrentItem(findNode(w.suitreeBase, "Temporary"));
    w.DeleteClick();
    EXPECT_EQ(findNode(w.suitreeBase, "Temporary"), nullptr);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBDepartMent where DepartmentName = 'Temporary'").toInt(), 0);
}

TEST_F(TypeTreeWindows, OpenedByAnotherWindowADoubleClickHandsTheNodeBackAndCloses)
{
    LoginContext.ReturnTypeNo = "stale";
    // Starts as true so that the check after open() also fails if the runner never gets as far as
    // the root double-click.
    bool rootPickClosed = true;
    // Stands in for the modal loop: open() hands the window to this lambda, and the picks happen
    // before open() returns.
    ScopedModalRunner runner([&](QWidget *shown) {
        auto *w = qobject_cast<TfrmTypeTree *>(shown);
        ASSERT_NE(w, nullptr);
        // The tree clears what an earlier pick left.
        EXPECT_TRUE(LoginContext.ReturnTypeNo.isEmpty());
        w->show();
        // The root is no category, so double-clicking it must neither close the window nor return
        // anything.
        emit w->suitreeBase->itemDoubleClicked(w->RootNode(), 0);
        rootPickClosed = w->isHidden();
        EXPECT_TRUE(LoginContext.ReturnTypeNo.isEmpty());
        emit w->suitreeBase->itemDoubleClicked(findNode(w->suitreeBase, "Sales"), 0);
    });
    // The owner makes the difference: opened for opener the window returns a pick, while the one
    // built below on main does not.
    QWidget *opened = WindowRegistry::instance().open("TfrmDepartMent", &opener);
    ASSERT_NE(opened, nullptr);
    auto *w = qobject_cast<TfrmTypeTree *>(opened);
    EXPECT_FALSE(rootPickClosed);
    EXPECT_EQ(w->ModalResult, TfrmRootDialog::mrOk);
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(w->ReturnTypeNo, "11110002");
    // Sales lies one level down, so its path is the parent's key 11110001 followed by its own
    // 11110002.
    EXPECT_EQ(w->ReturnAutoCode, "1111000111110002");
    EXPECT_EQ(LoginContext.ReturnTypeNo, "11110002");
    EXPECT_EQ(LoginContext.ReturnTypeName, "Sales");

    // From the main menu a double-click keeps the window open and hands nothing back.
    LoginContext.ReturnTypeNo.clear();
    ScriptedTree menu("TfrmDepartMent", &main);
    menu.show();
    emit menu.suitreeBase->itemDoubleClicked(findNode(menu.suitreeBase, "Sales"), 0);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(LoginContext.ReturnTypeNo.isEmpty());
}

TEST_F(TypeTreeWindows, TheExpenseTreeHangsByParentKeyAndItsBranchesTakeWholeLevels)
{
    // A top-level type whose key begins with the income type's short key.
    sqlExec(db(), "insert into JBExpenseType values ('10001234', '009', 'Deposits', '0', '10001234')");
    // Built after the insert, so that Deposits is among the rows the tree shows.
    ScriptedTree w("TfrmExpenseType", &main);
    QTreeWidgetItem *root = w.RootNode();
    // Deposits must be the third top-level node. Hung by key prefix, 10001234 would land under
    // Income, whose key is 10001; its parent key 0 puts it under the root.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Income ");
    EXPECT_EQ(root->child(1)->text(0), "Payout ");
    EXPECT_EQ(root->child(2)->text(0), "Deposits");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Other income");
    EXPECT_EQ(root->child(1)->childCount(), 2);

    // A new income type continues the 5-character path by a whole level.
    w.suitreeBase->setCurrentItem(root->child(0));
    w.operatorAction = typeIn("", "Rent received");
    w.AddClick();
    // The two literals join into one 13-character path: Income's 5 characters plus the new
    // 8-character key.
    EXPECT_EQ(NodeData(findNode(w.suitreeBase, "Rent received")).AutoValue, "10001" "11110004");

    // The condition's text and its parameters belong together and both go to the query. Deposits
    // must stay out of the result: after 10001 it adds only 234, three characters, where Rent
    // received adds eight.
    const SqlCondition income = AutoCodeBranchCondition("AutoCode", "10001");
    QSqlQuery q = sqlExec(db(), "select TypeName from JBExpenseType where " + income.text() + " order by AutoCode",
                          income.params());
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, (QStringList{"Income ", "Other income", "Rent received"}));
    // The in-memory check must agree with the SQL condition on the same key.
    EXPECT_FALSE(InAutoCodeBranch("10001234", "10001"));
}

TEST_F(TypeTreeWindows, F2InTheDepartmentWindowTogglesTheDeveloperMenuForAnAdministratorOnly)
{
    int toggles = 0;
    // Only the address counts, as the token that ties the clear at the end to this registration.
    const int owner = 0;
    SetDesignMenuToggle(&owner, [&toggles] { ++toggles; });
    struct Case {
        QString className, userCode;
        int toggles;
    } cases[] = {
        {"TfrmDepartMent", "system", 2}, // twice: the menu is as it was
        {"TfrmDepartMent", "clerk", 0},
        {"TfrmGoodsType", "system", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.className + " " + c.userCode).toStdString());
        toggles = 0;
        // Name and code get the same value, so the case holds whichever of them the window looks
        // at.
        LoginContext.UserName = c.userCode;
        LoginContext.UserCode = c.userCode;
        ScriptedTree w(c.className, &main);
        w.show();
        // The key goes to the tree widget, not the window, as when a person has the tree in focus.
        QTest::keyClick(w.suitreeBase, Qt::Key_F2);
        QTest::keyClick(w.suitreeBase, Qt::Key_F2);
        EXPECT_EQ(toggles, c.toggles);
        w.close();
    }
    // The registered callback holds a reference to the local counter, so it must be removed before
    // the test returns.
    ClearDesignMenuToggle(&owner);
}
