/*
 * Checks the employee and warehouse windows: the refusals on save, the values given to new rows,
 * the department tree, the lookups, deletion and the report menu. The lists run a scripted
 * operator in place of the modal edit dialog, while the department tree and the employee lookup
 * are answered by a modal runner and a fake picker. Most tests follow one path: select a node or
 * row, set the callback, click add or change, then read the table. The expected codes, keys and
 * counters build on the demo's five employees and two warehouses, so changed demo data moves them.
 */
#include "../MasterDataFixture.h"
#include "RecordListTest.h"
#include "core/framework/DataBinding.h"
#include "core/windows/MasterDataPickers.h"
#include "core/framework/TypeTree.h"
#include "masterdata/records/RecordWindows.h"
#include "masterdata/trees/TypeTreeWindows.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace
{
using EmployeeList = ScriptedList<TfrmEmployeeInfo, TfrmEmployeeEdit>;
using StoreList = ScriptedList<TfrmStoreInfo, TfrmStoreEdit>;

// Chooses the item of a drop-down by its caption, as the operator does.
void choose(QComboBox *combo, const QString &caption)
{
    // An unknown caption gives -1, and setting that index would silently clear the selection; the
    // assertion stops before that. It leaves this function only, so the calling script goes on.
    const int i = combo->findText(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    combo->setCurrentIndex(i);
}


QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    // Searches all levels for the exact caption. Of several equal captions the first is returned,
    // and null if there is none.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}


// The employee lookup: hands back the employee of a code.
class FakePickers : public MasterDataPickers
{
public:
    // Set by the test before the button is clicked; it decides which employee the lookup returns.
    QString code;
    QList<LookupKind> asked;
    bool lookup(LookupKind kind, const QString &, const QString &, const QString &, DataSet &dataSet) override
    {
        asked << kind;
        // Fills the caller's data set from the real table, so the dialog reads genuine rows and
        // the key it stores exists. The kind is recorded first, even when no employee is found.
        dataSet.open(DMFM.PADOConnetion1(),
                     "select EmployeeNo, EmployeeName from JBEmployee where EmployeeCode = :c", {{"c", code}});
        return !dataSet.isEmpty();
    }
    // Answers like a tree closed without a choice.
    std::optional<PickedTypeNode> pickTypeNode(const QString &, QWidget *) override { return std::nullopt; }
};
} // namespace

class RecordWindows : public MasterDataPg
{
protected:
    QStringList employees(const QString &where = "true") const
    {
        // Fields in order: code, name, department, salesperson flag, stop flag, shopping guide
        // flag, shop, shelf. The expected strings rely on this order, and '-' stands for null.
        return rowsOf(db(), "select EmployeeCode, EmployeeName, coalesce(DepartmentNo, '-'), CountermanFlag, StopFlag,"
                            " QTEmployeeFlag, coalesce(ShopNo, '-'), coalesce(ShopTemNo, '-') from JBEmployee where "
                                + where + " order by EmployeeCode");
    }
    qint64 maxDownLog(const QString &table) const
    {
        return sqlScalar(db(), "select max(DownLogNo) from " + table).toLongLong();
    }
    QStringList log(const QString &like) const
    {
        return rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like '" + like + "' order by LogID");
    }
};

TEST_F(RecordWindows, EmployeeSaveChecksRefuseWithTheirTextsAndFocus)
{
    EmployeeList w;
    w.show();
    // Widgets to fill and to compare exist only once the dialog is open, so a case holds functions
    // that receive the dialog instead of values or pointers.
    struct Case {
        const char *what;
        std::function<void(TfrmEmployeeEdit &)> type;
        QString text;
        std::function<QWidget *(TfrmEmployeeEdit &)> focus;
    } cases[] = {
        {"no name", [](TfrmEmployeeEdit &) {}, "The name of employee can not be empty!",
         [](TfrmEmployeeEdit &d) { return d.suidbName; }},
        {"guide without shop",
         [](TfrmEmployeeEdit &d) {
             d.suidbName->setText("Sun Li");
             d.chkGuide->setChecked(true);
         },
         "The shop of Shopping guide can not be empty", [](TfrmEmployeeEdit &d) { return d.cmbShop; }},
        {"guide without shelf",
         [](TfrmEmployeeEdit &d) {
             d.suidbName->setText("Sun Li");
             d.chkGuide->setChecked(true);
             // With the shop chosen, the check before this one passes and the one for the shelf is
             // reached.
             choose(d.cmbShop, "Market Street Shop");
         },
         "The shelf  can not be empty", [](TfrmEmployeeEdit &d) { return d.cmbShopTem; }},
        {"taken code",
         [](TfrmEmployeeEdit &d) {
             d.suidbCode->setText("002");
             d.suidbName->setText("Sun Li");
         },
         "saving data has failed. The same code exists", [](TfrmEmployeeEdit &d) { return d.suidbCode; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Guards against an add click that opens no dialog: the checks inside the callback would
        // then not run at all, and the case would pass without testing anything.
        bool checked = false;
        w.inDialog = [&](TfrmEmployeeEdit &d) {
            c.type(d);
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
            // The dialog's own focus child, which must be the field the operator has to correct.
            EXPECT_EQ(d.focusWidget(), c.focus(d));
            EXPECT_TRUE(d.isVisible());
            checked = true;
            messages.answer(MsgAnswer::Yes); // leave without saving
        };
        w.AddClick();
        EXPECT_TRUE(checked);
        // Five demo employees, so neither the refused save nor closing the dialog stored a row.
        EXPECT_EQ(employees().size(), 5);
    }
}

TEST_F(RecordWindows, WarehouseSaveChecksRefuseWithTheirTexts)
{
    StoreList w;
    w.show();
    struct Case {
        QString code, name, text;
    } cases[] = {
        {"", "", "The name can not be  is empty!"},
        {"002", "North", "saving data has failed. The same code exists!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.clear();
        // The first case leaves the code empty too but expects just the text about the name, since
        // an empty code is not an error here.
        w.inDialog = [&](TfrmStoreEdit &d) {
            d.suidbCode->setText(c.code);
            d.suidbName->setText(c.name);
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
            messages.answer(MsgAnswer::Yes);
        };
        w.AddClick();
        EXPECT_EQ(sqlScalar(db(), "select count(*) from JBStore").toInt(), 2);
    }
}

TEST_F(RecordWindows, ANewRowTakesTheNextCodeAndADownloadCounterAboveEveryRow)
{
    EmployeeList employeesWindow;
    employeesWindow.show();
    // Adding in a department: the new employee works there and sells.
    employeesWindow.TypeNodeClick(findNode(employeesWindow.suiTreeType, "Warehousing"));
    employeesWindow.inDialog = [](TfrmEmployeeEdit &d) {
        EXPECT_EQ(d.edtDepartment->text(), "Warehousing");
        EXPECT_TRUE(d.chkCounterman->isChecked());
        d.suidbName->setText("Sun Li");
        EXPECT_TRUE(d.Save());
    };
    employeesWindow.AddClick();
    // 006 follows the demo's last code, 005, and 11110004 is the key of Warehousing. Shop and
    // shelf stay null for someone who is no shopping guide.
    EXPECT_EQ(employees("EmployeeName = 'Sun Li'"), QStringList{"006|Sun Li|11110004|1|0|0|-|-"});
    EXPECT_EQ(sqlScalar(db(), "select DownLogNo from JBEmployee where EmployeeName = 'Sun Li'").toInt(), 6);

    // A change raises the row above every other row again.
    employeesWindow.TypeNodeClick(employeesWindow.suiTreeType->topLevelItem(0));
    ASSERT_TRUE(employeesWindow.dtsBaseData->locate("EmployeeCode", "001"));
    // Saves without changing a field; even so the row must get a new counter, going from 6 as the
    // highest to 7.
    employeesWindow.inDialog = [](TfrmEmployeeEdit &d) { EXPECT_TRUE(d.Save()); };
    employeesWindow.ModifyClick();
    EXPECT_EQ(sqlScalar(db(), "select DownLogNo from JBEmployee where EmployeeCode = '001'").toInt(), 7);
    EXPECT_EQ(maxDownLog("JBEmployee"), 7);

    StoreList stores;
    stores.show();
    stores.inDialog = [](TfrmStoreEdit &d) {
        EXPECT_TRUE(d.chkMrp->isHidden());
        d.suidbName->setText("North");
        EXPECT_TRUE(d.Save());
    };
    stores.AddClick();
    // The counter runs per table: the third warehouse gets 3 although the employees have already
    // reached 7.
    EXPECT_EQ(rowsOf(db(), "select StoreCode, StoreName, StopFlag, DownLogNo from JBStore where StoreName = 'North'"),
              QStringList{"003|North|0|3"});
    // One message for each successful save: the new employee, the changed one and the new
    // warehouse.
    EXPECT_TRUE(messages.texts().count("Saving the data has succeeded!") == 3) << messages.texts().join('|').toStdString();
}

TEST_F(RecordWindows, AShoppingGuideNeedsShopAndShelfAndTheShelvesFollowTheShop)
{
    // A second shop with a single shelf, stored before the window opens, so that changing the shop
    // visibly changes the shelf list.
    sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('1111000002', 'S02', 'Harbour Shop', '1111000001')");
    sqlExec(db(), "insert into QTShopTem (ShopTemNo, ShopTemCode, ShopTemName, ShopNo) values"
                  " ('1111000003', '03', 'Fish shelf', '1111000002')");
    EmployeeList w;
    w.show();
    w.inDialog = [&](TfrmEmployeeEdit &d) {
        EXPECT_TRUE(d.cmbShop->isHidden());
        d.suidbName->setText("Sun Li");
        d.chkGuide->setChecked(true);
        EXPECT_FALSE(d.cmbShop->isHidden());
        // As long as no shop is chosen, the shelves of both shops are offered.
        EXPECT_EQ(items(d.cmbShopTem), (QStringList{"Drinks shelf", "Snacks shelf", "Fish shelf"}));
        choose(d.cmbShop, "Market Street Shop");
        EXPECT_EQ(items(d.cmbShopTem), (QStringList{"Drinks shelf", "Snacks shelf"}));
        choose(d.cmbShopTem, "Snacks shelf");
        // Another shop: its shelves only, and the other shop's shelf is let go.
        choose(d.cmbShop, "Harbour Shop");
        EXPECT_EQ(items(d.cmbShopTem), QStringList{"Fish shelf"});
        // Looks at the row, not at the drop-down: a shelf kept here would be saved together with a
        // shop it does not belong to.
        EXPECT_TRUE(d.dtsBaseInfo->value("ShopTemNo").isNull());
        choose(d.cmbShopTem, "Fish shelf");
        // Unticking clears both.
        d.chkGuide->setChecked(false);
        EXPECT_TRUE(d.cmbShop->isHidden());
        // Unticking must empty the row's fields as well as hide the drop-downs; otherwise a hidden
        // shop would still be stored.
        EXPECT_TRUE(d.dtsBaseInfo->value("ShopNo").isNull());
        EXPECT_TRUE(d.dtsBaseInfo->value("ShopTemNo").isNull());
        d.chkGuide->setChecked(true);
        // Both have to be chosen again, since the unticking above cleared them and a guide is
        // refused without them.
        choose(d.cmbShop, "Harbour Shop");
        choose(d.cmbShopTem, "Fish shelf");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    // No department node was selected before adding, hence the '-' in the third field.
    EXPECT_EQ(employees("EmployeeName = 'Sun Li'"), QStringList{"006|Sun Li|-|1|0|1|1111000002|1111000003"});

    // Changing the guide shows his shop's shelves.
    ASSERT_TRUE(w.dtsBaseData->locate("EmployeeCode", "004"));
    w.inDialog = [&](TfrmEmployeeEdit &d) {
        EXPECT_FALSE(d.cmbShop->isHidden());
        EXPECT_EQ(d.cmbShop->currentText(), "Market Street Shop");
        // The stored shelf must be selected after the list has been narrowed to the shop;
        // narrowing must not drop it as if the shop had just changed.
        EXPECT_EQ(d.cmbShopTem->currentText(), "Drinks shelf");
        EXPECT_EQ(items(d.cmbShopTem), (QStringList{"Drinks shelf", "Snacks shelf"}));
        d.chkGuide->setChecked(false);
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    // The guide flag is 0 and shop and shelf are null again, while the department and the
    // salesperson flag keep their values.
    EXPECT_EQ(employees("EmployeeCode = '004'"), QStringList{"004|Chen Jie|11110003|1|0|0|-|-"});
}

TEST_F(RecordWindows, ADepartmentListsItsEmployeesAndThoseOfItsSubDepartments)
{
    EmployeeList w;
    w.show();
    ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    ASSERT_FALSE(w.pnlLeft->isHidden());
    // The top item stands above all departments and is not one itself; Head Office is its single
    // child.
    QTreeWidgetItem *root = w.suiTreeType->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Head Office");
    // Employee 004 works in Retail Counter and also appears under Sales, the department above it.
    // Head Office covers all five.
    struct Case {
        QString node;
        QStringList codes;
    } cases[] = {
        {"Sales", {"001", "002", "004"}},
        {"Retail Counter", {"004"}},
        {"Warehousing", {"003", "005"}},
        {"Head Office", {"001", "002", "003", "004", "005"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        QTreeWidgetItem *node = findNode(w.suiTreeType, c.node);
        ASSERT_NE(node, nullptr);
        w.TypeNodeClick(node);
        EXPECT_EQ(shown(*w.dtsBaseData, "EmployeeCode"), c.codes);
        EXPECT_EQ(w.BTypeNameValue, c.node);
    }
    // Without a department this employee belongs under no node, so only the unfiltered root shows
    // 5 + 1 = 6 rows.
    sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('1111000009', '009', 'Nobody')");
    w.TypeNodeClick(root);
    EXPECT_EQ(w.dtsBaseData->recordCount(), 6);
    // An empty type number means that the list has no department filter; a number left from the
    // last node would also affect the next add.
    EXPECT_TRUE(w.BTypeNoValue.isEmpty());
}

TEST_F(RecordWindows, TheDepartmentButtonPicksFromTheDepartmentTree)
{
    EmployeeList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->locate("EmployeeCode", "003"));
    // Takes the place of the modal loop for the tree, which the department button opens inside its
    // click handler. It must exist before that click and stays in force until the test ends.
    ScopedModalRunner runner([](QWidget *shown) {
        auto *tree = qobject_cast<TfrmTypeTree *>(shown);
        ASSERT_NE(tree, nullptr);
        // The tree must open for picking, not for maintenance; the double click then counts as the
        // choice.
        EXPECT_FALSE(tree->IsMaintenanceWindow());
        tree->show();
        emit tree->suitreeBase->itemDoubleClicked(findNode(tree->suitreeBase, "Retail Counter"), 0);
    });
    w.inDialog = [](TfrmEmployeeEdit &d) {
        EXPECT_EQ(d.edtDepartment->text(), "Warehousing");
        d.btnDepartment->click();
        EXPECT_EQ(d.edtDepartment->text(), "Retail Counter");
        // The login context is shared, so a pick left in these fields would outlast this dialog.
        // They must be empty again once the department has been taken over.
        EXPECT_TRUE(LoginContext.ReturnTypeNo.isEmpty());
        EXPECT_TRUE(LoginContext.ReturnTypeName.isEmpty());
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    EXPECT_EQ(employees("EmployeeCode = '003'"), QStringList{"003|Wang Fang|11110003|0|0|0|-|-"});
}

TEST_F(RecordWindows, GoOnAddingStartsTheNextEmployeeFromTheSavedOneWithoutDepartment)
{
    EmployeeList w;
    w.show();
    w.TypeNodeClick(findNode(w.suiTreeType, "Sales"));
    w.inDialog = [](TfrmEmployeeEdit &d) {
        // Ticked for the first save and unticked before the second, so one dialog produces two
        // employees.
        d.suichkContinue->setChecked(true);
        d.suidbName->setText("Sun Li");
        d.suidbDuty->setText("Salesman");
        ASSERT_TRUE(d.Save());
        EXPECT_TRUE(d.isVisible());
        // The duty is taken over from the saved employee, whereas the department is not.
        EXPECT_EQ(d.suidbDuty->text(), "Salesman");
        EXPECT_TRUE(d.edtDepartment->text().isEmpty());
        EXPECT_EQ(d.focusWidget(), d.suidbCode);
        // An emptied code lets the save choose the next one, 007 after the 006 just stored.
        d.suidbCode->setText("");
        d.suidbName->setText("Zhao Yu");
        d.suichkContinue->setChecked(false);
        ASSERT_TRUE(d.Save());
    };
    w.AddClick();
    // Zhao Yu has no department although Sales is still the selected node: the node counts for the
    // first row, not for those that follow it. The salesperson flag is carried over.
    EXPECT_EQ(employees("EmployeeCode > '005'"),
              (QStringList{"006|Sun Li|11110002|1|0|0|-|-", "007|Zhao Yu|-|1|0|0|-|-"}));
}

TEST_F(RecordWindows, ARefusalOtherThanATakenCodeShowsThePlainText)
{
    EmployeeList w;
    w.show();
    w.inDialog = [&](TfrmEmployeeEdit &d) {
        // The code stays empty, so the save picks a free one and the rate is the single reason for
        // the refusal.
        d.suidbName->setText("Sun Li");
        d.suidbTSRate->setText("123456789"); // beyond the column's range
        EXPECT_FALSE(d.Save());
        // The text must not mention an existing code, which would send the operator to the wrong
        // field.
        EXPECT_EQ(messages.texts(), QStringList{"saving data has failed."});
        // What was typed survives the refusal, so it can be corrected and saved again.
        EXPECT_EQ(d.suidbName->text(), "Sun Li");
        messages.answer(MsgAnswer::Yes);
    };
    w.AddClick();
    EXPECT_EQ(employees().size(), 5);
}

TEST_F(RecordWindows, TheKeeperComesFromTheEmployeeLookup)
{
    FakePickers pickers;
    pickers.code = "005";
    // Replaces the pickers for the whole program and returns the previous ones, which are put back
    // below because `pickers` lives on this test's stack.
    MasterDataPickers *before = setMasterDataPickers(&pickers);
    StoreList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->locate("StoreCode", "002"));
    w.inDialog = [](TfrmStoreEdit &d) {
        EXPECT_EQ(d.edtKeeper->text(), "Wang Fang");
        d.btnKeeper->click();
        EXPECT_EQ(d.edtKeeper->text(), "Zhou Lan");
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    setMasterDataPickers(before);
    // Exactly one lookup, and of the employee kind.
    EXPECT_EQ(pickers.asked, QList<LookupKind>{LookupKind::Employee});
    // The warehouse stores the key of the employee, not the code 005 used for the lookup.
    EXPECT_EQ(rowsOf(db(), "select EmployeeNo from JBStore where StoreCode = '002'"), QStringList{"1111000005"});
}

TEST_F(RecordWindows, DeleteIsLoggedOnlyWhenTheRowWentAndARowInUseStays)
{
    EmployeeList w;
    // The name becomes part of the log entry: "Delete", this name and the row's key give
    // DeleteEmployee1111000005.
    w.setModuleCName("Employee");
    w.show();
    // Wang Fang keeps both warehouses.
    ASSERT_TRUE(w.dtsBaseData->locate("EmployeeCode", "003"));
    // Queued ahead, because the question is asked and answered inside DeleteClick.
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    // Two texts: the question and the report that the row could not be deleted.
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(employees("EmployeeCode = '003'").size(), 1);
    // A log entry written before the outcome is known would show up here.
    EXPECT_TRUE(log("Delete%").isEmpty());

    ASSERT_TRUE(w.dtsBaseData->locate("EmployeeCode", "005"));
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_TRUE(employees("EmployeeCode = '005'").isEmpty());
    EXPECT_EQ(log("Delete%"), QStringList{"DeleteEmployee1111000005"});
}

TEST_F(RecordWindows, ReportItemsAppearOnlyForRegisteredQueryWindows)
{
    // Separators appear as "-", so the comparison also covers where they stand.
    const auto shownItems = [](TfrmRootBaseInfo &w) {
        QStringList captions;
        for (QAction *a : w.suipopReport->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return captions;
    };
    const auto buttonShown = [](TfrmRootBaseInfo &w) {
        // Looks at the action and not the button, since a tool bar shows or hides an embedded
        // widget through its action.
        for (QAction *a : w.ToolBar->actions())
            if (w.ToolBar->widgetForAction(a) == w.btnAnalysis)
                return a->isVisible();
        // Reached when the button is not on the tool bar at all, which counts as not shown.
        return false;
    };
    {
        // With none of the query windows registered, both the menu and its button must be missing.
        // The block closes this list before the registrations below.
        StoreList w;
        w.show();
        EXPECT_TRUE(shownItems(w).isEmpty());
        EXPECT_FALSE(buttonShown(w));
    }
    const auto query = [](const QString &name) {
        WindowClass cls;
        cls.className = name;
        // A bare widget is enough, because the menu depends on the class being registered and the
        // test opens none of the windows.
        cls.factory = [](QWidget *owner) { return new QWidget(owner); };
        return cls;
    };
    // The registrations last until the end of the test, so both lists below are created while they
    // are in place.
    ScopedWindowClass a(query("TfrmQryCKXSStoreTotal")), b(query("TfrmQryCKTotal")), c(query("TfrmQryCKOverTotal")),
        e(query("TfrmQryCKXSEmployeeDetail"));
    StoreList stores;
    stores.show();
    // Separators stand between the entries and not at the ends. The blank at the end of the first
    // caption belongs to the text.
    EXPECT_EQ(shownItems(stores),
              (QStringList{"Warehouse sales summary ", "-", "Warehouse in-and-out summary", "-", "Over stock alarm"}));
    EXPECT_TRUE(buttonShown(stores));
    EmployeeList employeesWindow;
    employeesWindow.show();
    // Of the four registered windows only one concerns employees, so a single entry without a
    // separator remains.
    EXPECT_EQ(shownItems(employeesWindow), QStringList{"Seller sales list"});
}
