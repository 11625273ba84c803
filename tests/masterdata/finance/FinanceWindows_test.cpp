/*
 * Runs the windows for accounts, payment methods, account subjects, expense items and in-and-out
 * kinds against the account set in the database. A test usually opens a list, puts what the user
 * would do into inDialog, and calls the list's add or modify handler, which runs that script on
 * the edit dialog; the result is then read back by SQL and from the list. Messages are collected
 * in messages, and an answer has to be queued before the step that asks for it. Some tests also
 * change the tables behind an open dialog or from a second connection, to check that neither
 * side's change is lost.
 */
#include "../MasterDataFixture.h"
#include "../records/RecordListTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/windows/MainMenuTable.h"
#include "core/framework/TypeTree.h"
#include "core/routines/Numbering.h"
#include "masterdata/finance/FinanceWindows.h"
#include "masterdata/lookup/SelectPickers.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using AccountList = ScriptedList<TfrmRePayTypeInfo, TfrmRePayEdit>;
using ExpenseList = ScriptedList<TfrmExpenseInfo, TfrmExepenseEdit>;
using InOutList = ScriptedList<TfrmInOutTypeInFo, TfrmInOutTypeEdit>;

// The subject tree whose node dialog is only counted.
class CountingSubjects : public TfrmAccountObj
{
public:
    using TfrmAccountObj::TfrmAccountObj;
    int dialogs = 0;

protected:
    // Counts instead of opening the node dialog, which would wait for a user. A count of 0 shows
    // that a guard stopped the action before it got this far.
    void ExecTypeEdit() override { ++dialogs; }
};

// Searches all levels for the exact caption, trailing blanks included, as in "Payout ". Gives the
// first match, or null when there is none.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

class FinanceWindows : public MasterDataPg
{
protected:
    // The account as name|bank number|type|opening balance|balance, with '-' for a null bank
    // number and amounts to two decimals. Empty when no account has the code.
    QString account(const QString &code) const
    {
        const QStringList rows = rowsOf(db(), "select AccSubjectName, coalesce(BankNo, '-'), TypeNo, BeginAmount::numeric(18,2)::text,"
                                              " Amount::numeric(18,2)::text from JBAccountDetail where AccSubjectCode = '"
                                                  + code + "'");
        return rows.isEmpty() ? QString() : rows.first();
    }
};

TEST_F(FinanceWindows, MenuEntriesOpenRegisteredWindows)
{
    const QStringList captions{"会计科目", "Payment Method", "Payment Account", "Expense/Income",
                               "Other in-and-out warehouse types"};
    for (const QString &caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        QString className;
        for (const TMainMenuEntry &e : MainMenuEntries())
            if (e.Caption == caption)
                className = e.WindowClass;
        // A caption missing from the menu leaves the name empty, and is reported here instead of
        // as an unregistered class.
        ASSERT_FALSE(className.isEmpty());
        EXPECT_TRUE(WindowRegistry::instance().contains(className));
    }
    // The pickers make these dialogs by class name.
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmRePayEdit"));
    EXPECT_TRUE(WindowRegistry::instance().contains("TfrmExepenseEdit"));
}

// The save adds the change of the opening balance to the balance stored at that moment. From 1000
// to 1200 is 200 more, so 5300 becomes 5500, and 5530 if 30 was posted while the dialog was open.
// Writing back the balance the dialog had read would lose those 30, and writing back each field
// would lose the new bank number.
TEST_F(FinanceWindows, OpeningBalanceMovesTheBalanceByItsChangeAndKeepsOtherPostings)
{
    struct Case {
        const char *what;
        const char *meanwhile; // another workstation, after the dialog read the row
        QString expected;
    } cases[] = {
        {"alone", "", "Till box|-|21120015|1200.00|5500.00"},
        {"posting meanwhile", "update JBAccountDetail set Amount = Amount + 30 where AccSubjectCode = 'T1'",
         "Till box|-|21120015|1200.00|5530.00"},
        {"bank number changed meanwhile", "update JBAccountDetail set BankNo = '6222' where AccSubjectCode = 'T1'",
         "Till box|6222|21120015|1200.00|5500.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The account is made anew so that each case starts from 1000 and 5300.
        sqlExec(db(), "delete from JBAccountDetail where AccSubjectCode = 'T1'");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, BeginAmount,"
                      " Amount) values ('1111000009', 'T1', 'Till box', '21120015', 1000, 5300)");
        AccountList w;
        w.show();
        ASSERT_TRUE(w.dtsBaseData->locate("AccSubjectCode", "T1"));
        bool saved = false;
        // Runs while ModifyClick has the dialog open, so the statement in meanwhile falls between
        // the dialog's reading the row and its save.
        w.inDialog = [&](TfrmRePayEdit &d) {
            d.suidbBeginAmount->setText("1200");
            if (*c.meanwhile)
                sqlExec(db(), c.meanwhile);
            saved = d.Save();
        };
        w.ModifyClick();
        EXPECT_TRUE(saved);
        EXPECT_EQ(account("T1"), c.expected);
        // The list shows the balance written.
        ASSERT_TRUE(w.dtsBaseData->locate("AccSubjectCode", "T1"));
        // Field 4, counted from 0, is the balance. The list must show what was written, including
        // the 30 the dialog had not read.
        EXPECT_EQ(w.dtsBaseData->value("Amount").toDouble(), c.expected.section('|', 4).toDouble());
    }

    // A change that leaves the opening balance alone leaves the balance alone.
    sqlExec(db(), "update JBAccountDetail set Amount = 7000 where AccSubjectCode = 'T1'");
    AccountList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->locate("AccSubjectCode", "T1"));
    // The list has read 7000 by now, so a save that wrote its own copy would undo this change.
    sqlExec(db(), "update JBAccountDetail set Amount = 7100 where AccSubjectCode = 'T1'");
    w.inDialog = [](TfrmRePayEdit &d) {
        d.suidbName->setText("Till drawer");
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    // The bank number 6222 was left by the last case above.
    EXPECT_EQ(account("T1"), "Till drawer|6222|21120015|1200.00|7100.00");

    // The smallest step of a large balance moves it too.
    sqlExec(db(), "update JBAccountDetail set BeginAmount = 1000000000, Amount = 2000000000 where AccSubjectCode = 'T1'");
    // The list still holds the old amounts and has to read the row again before the dialog takes
    // it over.
    w.Requery();
    ASSERT_TRUE(w.dtsBaseData->locate("AccSubjectCode", "T1"));
    w.inDialog = [](TfrmRePayEdit &d) {
        // A change of 0.0001 on a ten-digit amount: comparing or subtracting with too coarse a
        // rounding would take it for no change.
        d.suidbBeginAmount->setText("1000000000.0001");
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    EXPECT_EQ(rowsOf(db(), "select BeginAmount::text, Amount::text from JBAccountDetail where AccSubjectCode = 'T1'"),
              QStringList{"1000000000.0001|2000000000.0001"});
}

TEST_F(FinanceWindows, PaymentAccountTypesAreTheSubjectsDirectlyBelowMoneyFunds)
{
    // Neither subject may be offered as an account type. 'Petty' lies two levels below the money
    // funds, by way of 21120015, and 'Customer A' belongs to another subject.
    sqlExec(db(), "insert into JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) values"
                  " ('11110001', 'X1', 'Petty', '21120015', '211200012112001511110001'),"
                  " ('11110002', 'X2', 'Customer A', '21120002', '2112000211110002')");
    AccountList w;
    w.show();
    w.inDialog = [&](TfrmRePayEdit &d) {
        EXPECT_EQ(items(d.cmbType), (QStringList{"现金", "银行存款"}));
        EXPECT_EQ(d.cmbType->currentIndex(), -1);
        messages.clear();
        // Each row has one thing wrong: no code, no name, no type, or a code already in use. The
        // failed save gives one message and puts the focus on the control concerned.
        struct Check {
            QString code, name;
            int type;
            QString text;
            QWidget *focus;
        } checks[] = {
            {"", "Safe", 0, "The code of account can not be empty!", d.suidbCode},
            {"S1", "", 0, "The name of account can not be empty!", d.suidbName},
            {"S1", "Safe", -1, "The Type of account can not be empty!", d.cmbType},
            {"001", "Safe", 0, "saving data has failed. The same code exists!", d.suidbCode},
        };
        for (const Check &c : checks) {
            SCOPED_TRACE(c.text.toStdString());
            messages.clear();
            d.suidbCode->setText(c.code);
            d.suidbName->setText(c.name);
            d.cmbType->setCurrentIndex(c.type);
            // The type chosen by the earlier rows is taken out of the data set as well, so that
            // neither the box nor the data holds one.
            if (c.type < 0)
                d.dtsBaseInfo->setValue("TypeNo", QVariant());
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
            EXPECT_EQ(d.focusWidget(), c.focus);
        }
        // A new account starts with its opening balance as its balance.
        d.suidbCode->setText("S1");
        // The second entry is 银行存款, stored as 21120016. The name Safe is still there from the last
        // check.
        d.cmbType->setCurrentIndex(1);
        d.suidbBeginAmount->setText("250");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    EXPECT_EQ(account("S1"), "Safe|-|21120016|250.00|250.00");
    EXPECT_EQ(sqlScalar(db(), "select AccSubjectNo from JBAccountDetail where AccSubjectCode = 'S1'").toString(),
              "1111000002");
}

// The pickers' "Add" opens the finance dialogs on the lists' own texts, so
// everything the dialog shows and checks is there.
class ScriptedPicker : public TfrmMasterDataSelect
{
public:
    using TfrmMasterDataSelect::TfrmMasterDataSelect;
    // Has to be set before AddClick; calling an empty std::function throws.
    std::function<void(TfrmRootSet &)> inDialog;

protected:
    // Shows the dialog without a modal loop, runs the script on it and closes it, so the picker
    // carries on as after a real user's input.
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        inDialog(*dialog);
        dialog->close();
    }
};

TEST_F(FinanceWindows, PickersAddAccountsAndItemsThroughTheFinanceDialogs)
{
    LoginContext.UserNo = "001"; // the administrator: "Add" is a guarded right
    ScriptedPicker accounts(*FindPickerSettings("TfrmSelectRePay"));
    accounts.show();
    ASSERT_TRUE(accounts.CanEdit());
    accounts.inDialog = [](TfrmRootSet &dialog) {
        // The cast to a reference throws if the picker has made a dialog of another class, which
        // fails the test.
        auto &d = dynamic_cast<TfrmRePayEdit &>(dialog);
        d.suidbCode->setText("P1");
        d.suidbName->setText("Post office");
        d.cmbType->setCurrentIndex(1);
        d.suidbBeginAmount->setText("80");
        EXPECT_TRUE(d.Save());
    };
    accounts.AddClick();
    EXPECT_EQ(account("P1"), "Post office|-|21120016|80.00|80.00");

    ScriptedPicker expenses(*FindPickerSettings("TfrmSelectExpense"));
    expenses.show();
    ASSERT_TRUE(expenses.CanEdit());
    expenses.inDialog = [](TfrmRootSet &dialog) {
        auto &d = dynamic_cast<TfrmExepenseEdit &>(dialog);
        d.suidbCode->setText("011");
        d.suidbName->setText("Parking");
        // The type goes straight into the data set, number and name, as the tree that can supply
        // it is not opened here.
        d.dtsBaseInfo->setValue("TypeNo", "11110003");
        d.dtsBaseInfo->setValue("TypeName", "Transport");
        EXPECT_TRUE(d.Save());
    };
    expenses.AddClick();
    EXPECT_EQ(rowsOf(db(), "select ExpenseName, TypeNo from JBExpense where ExpenseCode = '011'"),
              QStringList{"Parking|11110003"});
}

TEST_F(FinanceWindows, SystemAccountsAreNotDeletedAndPaymentMethodsOfferNoAddOrModify)
{
    AccountList accounts;
    accounts.show();
    EXPECT_EQ(shown(*accounts.dtsBaseData, "AccSubjectCode"), (QStringList{"001", "002", "003", "004"}));
    ASSERT_TRUE(accounts.dtsBaseData->locate("AccSubjectCode", "002"));
    accounts.DeleteClick();
    EXPECT_EQ(messages.texts(), QStringList{"System administrator's data can not be deleted!"});
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBAccountDetail").toInt(), 4);

    TfrmBalanceType methods;
    methods.show();
    // False for the whole expression means the button is both hidden and disabled.
    EXPECT_FALSE(methods.bAdd->isVisible() || methods.bAdd->isEnabled());
    EXPECT_FALSE(methods.bEdit->isVisible() || methods.bEdit->isEnabled());
    EXPECT_EQ(methods.windowTitle(), "Payment method");
    EXPECT_EQ(shown(*methods.dtsBaseData, "AccSubjectName"),
              (QStringList{"Bank Of China ", "Cash ", "Petty Cash", "Retail Account"}));
    // The handlers are called directly, past the hidden buttons, and still must not add an
    // account.
    methods.AddClick();
    methods.ModifyClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBAccountDetail").toInt(), 4);
    messages.clear();
    ASSERT_TRUE(methods.dtsBaseData->locate("AccSubjectCode", "001"));
    methods.DeleteClick();
    EXPECT_EQ(messages.texts(), QStringList{"System administrator's data can not be deleted!"});
    // An account of the operator's own goes.
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(methods.dtsBaseData->locate("AccSubjectCode", "004"));
    methods.DeleteClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBAccountDetail").toInt(), 3);
}

TEST_F(FinanceWindows, SystemSubjectsAreGuardedAndOwnSubjectsAreKept)
{
    CountingSubjects tree(&main);
    tree.show();
    EXPECT_EQ(tree.RootNode()->text(0), "会计科目");
    QTreeWidgetItem *funds = findNode(tree.suitreeBase, "货币资金");
    ASSERT_NE(funds, nullptr);
    ASSERT_NE(findNode(tree.suitreeBase, "现金"), nullptr);
    EXPECT_EQ(findNode(tree.suitreeBase, "现金")->parent(), funds);

    // One guard per row: nothing is added directly below the root, and a system subject is neither
    // changed nor deleted.
    struct Case {
        QTreeWidgetItem *node;
        QAction *action;
        QString text;
    } cases[] = {
        {tree.RootNode(), tree.bAdd, "系统默认，不能在此增加科目"},
        {funds, tree.bEdit, "该科目系统默认,不能修改!"},
        {funds, tree.bDeleteOrder, "该科目系统默认,不能删除!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.clear();
        tree.suitreeBase->setCurrentItem(c.node);
        c.action->trigger();
        EXPECT_EQ(messages.texts(), QStringList{c.text});
    }
    EXPECT_EQ(tree.dialogs, 0);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBAccountObj").toInt(), 5);

    // Below a system subject an own subject is added, changed and deleted.
    messages.clear();
    tree.suitreeBase->setCurrentItem(funds);
    tree.bAdd->trigger();
    EXPECT_EQ(tree.dialogs, 1);
    EXPECT_TRUE(messages.empty());

    // bAdd has made the edit dialog, but ExecTypeEdit was only counted, so the test opens, fills
    // and saves it by hand.
    auto *edit = qobject_cast<TfrmAccountObjEdit *>(tree.TypeEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "会计科目编辑");
    edit->OpenData();
    edit->suidbCode->setText("10103");
    edit->suidnName->setText("备用金");
    edit->suidbMemo->setText("Petty cash");
    ASSERT_TRUE(edit->SaveClick());
    // AutoCode is the path of keys from the top: 21120001 for the funds, then 11110001 for the new
    // subject. SysFlag 0 marks it as an own subject, not a system one.
    EXPECT_EQ(rowsOf(db(), "select TypeCode, TypeName, ParentNo, AutoCode, Memo, SysFlag from JBAccountObj"
                           " where TypeCode = '10103'"),
              QStringList{"10103|备用金|21120001|2112000111110001|Petty cash|0"});
}

TEST_F(FinanceWindows, ExpenseListFollowsTheTypeTreeAndItsDialogNeedsAType)
{
    ExpenseList w;
    w.show();
    QTreeWidgetItem *root = w.suiTreeType->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Expense/Income type");
    EXPECT_EQ(shown(*w.dtsBaseData, "ExpenseCode"), (QStringList{"001", "002", "003"}));
    // "Payout " holds its sub-type's items.
    QTreeWidgetItem *payout = findNode(w.suiTreeType, "Payout ");
    ASSERT_NE(payout, nullptr);
    w.TypeNodeClick(payout);
    EXPECT_EQ(shown(*w.dtsBaseData, "ExpenseCode"), (QStringList{"002", "003"}));
    EXPECT_EQ(w.BTypeNoValue, "10002");
    // Back at the root no type is chosen, so the dialog opened next starts without one.
    w.TypeNodeClick(root);

    w.inDialog = [&](TfrmExepenseEdit &d) {
        EXPECT_EQ(d.windowTitle(), "Expense/Income edit");
        struct Check {
            QString code, name, text;
        } checks[] = {
            {"", "Water", "The code can not be empty!"},
            {"009", "", "The name can not be empty!"},
            {"009", "Water", "The type can not be empty!"},
        };
        for (const Check &c : checks) {
            messages.clear();
            d.suidbCode->setText(c.code);
            d.suidbName->setText(c.name);
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
        }
        messages.answer(MsgAnswer::Yes); // leave without saving
    };
    w.AddClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBExpense").toInt(), 3);

    // Added in a type node, the item takes that type; "Go on adding" asks
    // for the type again.
    w.TypeNodeClick(payout);
    w.inDialog = [&](TfrmExepenseEdit &d) {
        // The new item takes the type of the node selected, shown without the caption's trailing
        // blank.
        EXPECT_EQ(d.edtType->text(), "Payout");
        d.suidbCode->setText("009");
        d.suidbName->setText("Water");
        // Keeps the dialog open after the save for a second item. That item is refused for its
        // missing type, so 009 is the one row stored.
        d.suichkContinue->setChecked(true);
        messages.clear();
        EXPECT_TRUE(d.Save()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(d.edtType->text().isEmpty());
        d.suidbCode->setText("010");
        d.suidbName->setText("Power");
        messages.clear();
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(messages.texts(), QStringList{"The type can not be empty!"});
        // 010 is still unsaved when the dialog closes, and the question about leaving gets this
        // answer.
        messages.answer(MsgAnswer::Yes);
    };
    w.AddClick();
    EXPECT_EQ(rowsOf(db(), "select ExpenseCode, ExpenseName, TypeNo from JBExpense where ExpenseCode in ('009', '010')"),
              QStringList{"009|Water|10002"});

    // "......." opens the expense-type tree as a picker; the node picked
    // becomes the item's type.
    QString pickerOwner;
    // The runner has to exist before btnType is clicked: the click opens a modal window and does
    // not return until the callback has picked a node.
    ScopedModalRunner runner([&](QWidget *window) {
        auto *tree = qobject_cast<TfrmTypeBase *>(window);
        ASSERT_NE(tree, nullptr);
        pickerOwner = tree->parent() ? tree->parent()->objectName() : QString();
        tree->PickNode(findNode(tree->suitreeBase, "Transport"));
    });
    w.TypeNodeClick(root);
    ASSERT_TRUE(w.dtsBaseData->locate("ExpenseCode", "002"));
    w.inDialog = [&](TfrmExepenseEdit &d) {
        EXPECT_EQ(d.edtType->text(), "Office expenses");
        d.suichkContinue->setChecked(false);
        d.btnType->click();
        EXPECT_EQ(d.edtType->text(), "Transport");
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    // The tree belongs to the edit dialog that opened it, not to the list behind it.
    EXPECT_EQ(pickerOwner, "frmExepenseEdit");
    EXPECT_EQ(sqlScalar(db(), "select TypeNo from JBExpense where ExpenseCode = '002'").toString(), "11110003");
}

TEST_F(FinanceWindows, InOutKindsTakeKeysOneAndTwoAndTheDialogStaysOpen)
{
    // Emptied so that the keys start from 1 again.
    sqlExec(db(), "delete from JBSTInOutType");
    InOutList w;
    w.show();
    w.inDialog = [&](TfrmInOutTypeEdit &d) {
        EXPECT_EQ(d.windowTitle(), "Other in-and-out warehouse types edit");
        messages.clear();
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(messages.texts(), QStringList{"The name can not be empty!"});
        d.suidbName->setText("Found on count");
        messages.clear();
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(messages.texts(), QStringList{"Please choose In-and-Out Warehouse Type !"});
        EXPECT_EQ(d.focusWidget(), d.rgInOutFlag);
        d.rbIn->click();
        EXPECT_TRUE(d.Save());
        EXPECT_TRUE(d.isVisible());
        // Saved again: the same row changes.
        d.rbOut->click();
        d.suidbName->setText("Given away");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    w.inDialog = [&](TfrmInOutTypeEdit &d) {
        EXPECT_FALSE(d.rbIn->isChecked() || d.rbOut->isChecked());
        d.suidbName->setText("Returned");
        d.rbIn->click();
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    // Two saves in the first dialog gave one row, key 1; the second dialog got key 2. The flag is
    // 0 for in and 1 for out.
    EXPECT_EQ(rowsOf(db(), "select STInOutTypeNo, Name, InOutFlag, SysFlag from JBSTInOutType order by 1"),
              (QStringList{"1|Given away|1|0", "2|Returned|0|0"}));
    EXPECT_EQ(shown(*w.dtsBaseData, "InOutName"), (QStringList{"In-Warehouse Type", "Out-Warehouse Type"}));
}

TEST_F(FinanceWindows, InOutKeysStayDistinctUnderTwoConnections)
{
    sqlExec(db(), "delete from JBSTInOutType");
    // Another workstation adds a kind and holds its transaction open until
    // this one's save waits for the table's lock.
    const bool waited = whileAnotherHoldsLocks(
        [&](const QSqlDatabase &conn) {
            // In the empty table this takes key 1, invisible to the other connection until it is
            // committed.
            const qint64 key = MaxFieldValue("JBSTInOutType", "STInOutTypeNo", conn) + 1;
            sqlExec(conn, "insert into JBSTInOutType (STInOutTypeNo, Name, InOutFlag, SysFlag) values (:k, 'Theirs', 0, 0)",
                    {{"k", key}});
        },
        [&] {
            InOutList w;
            w.show();
            w.inDialog = [&](TfrmInOutTypeEdit &d) {
                d.suidbName->setText("Mine");
                d.rbOut->click();
                EXPECT_TRUE(d.Save());
            };
            w.AddClick();
        });
    // The save really had to wait. Had it read the highest key before getting the lock, it would
    // have found none and taken 1 as well.
    EXPECT_TRUE(waited);
    EXPECT_EQ(rowsOf(db(), "select STInOutTypeNo, Name from JBSTInOutType order by 1"),
              (QStringList{"1|Theirs", "2|Mine"}));
}
