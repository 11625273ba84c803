// The operators list, its edit dialog, the rights editor and the operation
// log viewer, on a fresh account set.
#include "AdminSetFixture.h"
#include "common/Password.h"
#include "core/admin/AdminWindows.h"
#include "core/admin/SystemLog.h"
#include "core/admin/UserWindows.h"
#include "core/windows/MainMenuTable.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTreeWidget>

#include <functional>

namespace
{
// The operator list whose edit dialog runs a scripted operator.
class UserList : public TfrmUserInfo
{
public:
    // The script a test wants run inside the dialog. It stays set after a click, so a test assigns
    // a new one before each click that needs other input. The scripts capture locals of the test
    // by reference and are run while those still exist.
    std::function<void(TfrmUserEdit &)> inDialog;

protected:
    // Shows the dialog without waiting for a user, runs the script and closes it, so AddClick and
    // ModifyClick return by themselves. A script that leaves its input unsaved has to queue an
    // answer first, because closing then asks a question.
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        // Calling an empty std::function would throw, so a click without a script just opens and
        // closes the dialog. The cast is unchecked: it holds because this list opens its edit
        // dialog as a TfrmUserEdit.
        if (inDialog)
            inDialog(static_cast<TfrmUserEdit &>(*dialog));
        dialog->close();
    }
};

// Gives the first item with exactly this caption at whatever depth, or null, so callers assert on
// the result before they use it.
QTreeWidgetItem *node(QTreeWidget *tree, const char *caption)
{
    // Without MatchRecursive, findItems would look at the top-level items alone and miss the
    // captions below them.
    const auto items = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

// The rights of one operator as "ModuleID:RightTypeNo" lines.
QStringList rightsOf(const QSqlDatabase &db, const char *userNo)
{
    // The operator number is pasted into the SQL text, so it must be a plain literal without
    // quotes. The ordering makes the result comparable with a fixed list: rights 1 and 3 on module
    // 2002 give "2002:1", "2002:3".
    return rowsOf(db, QStringLiteral("select ModuleID || ':' || RightTypeNo from XTOPRight where UserNo = '%1'"
                                     " order by ModuleID, RightTypeNo")
                          .arg(QString::fromLatin1(userNo)));
}
} // namespace

using Operators = AdminSetPg;

// Runs without the database fixture, since ClickRightKind works on a plain list of ticks. Each
// case is checked twice: for the returned "changed" flag and for the ticks left behind.
TEST(RightKindTicks, GrantingPullsTheViewRightAndTakingTheViewRightTakesAll)
{
    // Kinds: 0 view, 1 add, 2 modify. "V" granted view, "a"/"m" the others.
    const auto make = [](const char *granted) {
        // Nothing is granted at the start. The second value marks which entry is the view right,
        // here index 0, and the click rule depends on that mark.
        QList<RightKindTick> kinds{{false, true}, {false, false}, {false, false}};
        // Letters other than V and a fall through to index 2, so "Vm" ticks entries 0 and 2 and
        // leaves 1 off.
        for (const char *c = granted; *c; ++c)
            kinds[*c == 'V' ? 0 : *c == 'a' ? 1 : 2].granted = true;
        return kinds;
    };
    // Writes the ticks back in the notation that make reads, in the fixed order V, a, m, so the
    // expected strings must keep that order too.
    const auto text = [](const QList<RightKindTick> &kinds) {
        QString s;
        s += kinds[0].granted ? "V" : "";
        s += kinds[1].granted ? "a" : "";
        s += kinds[2].granted ? "m" : "";
        return s;
    };
    // One click on a starting state. For example "Vam" with a click on 0 takes the view right away
    // and the other two with it, giving an empty string, while a click on 1 gives "Vm".
    struct Case {
        const char *before;
        int click;
        bool moduleTicked;
        const char *after;
        bool changed;
    } cases[] = {
        {"", 1, true, "Va", true},     // a right brings the view right
        {"", 0, true, "V", true},      // the view right alone
        {"Vam", 0, true, "", true},    // no view right, no right at all
        {"Vam", 1, true, "Vm", true},  // another right leaves the view right
        {"Va", 2, true, "Vam", true},
        {"Va", 2, false, "Va", false}, // no module ticked: nothing changes
        {"Va", 5, true, "Va", false},  // out of range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " click " + std::to_string(c.click));
        // ClickRightKind changes the list in place, so each case needs a freshly built one.
        QList<RightKindTick> kinds = make(c.before);
        EXPECT_EQ(ClickRightKind(kinds, c.click, c.moduleTicked), c.changed);
        EXPECT_EQ(text(kinds), QString::fromLatin1(c.after));
    }
}

// The stages build on each other: the operator added here is renamed, then given another password,
// and the hash read after the first save is the reference for the second stage. The expectations
// inside the scripts run during AddClick or ModifyClick.
TEST_F(Operators, SavingChecksTheBoxesAndStoresOnlyAHash)
{
    UserList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->isActive());
    // Refusals leave nothing written.
    struct Refusal {
        const char *code, *name, *password, *confirm, *text;
    } refusals[] = {
        {"", "Anna", "", "", "The code can not be empty!"},
        {"anna", "", "", "", "The name can not be empty"},
        {"anna", "Anna", "secret", "secrte", "The password is not consistent with the affirmed password!"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.text);
        // Earlier messages have to go first, because the script compares the whole list of texts
        // with this one refusal.
        messages.clear();
        w.inDialog = [&](TfrmUserEdit &d) {
            d.suidbCode->setText(r.code);
            d.suidbName->setText(r.name);
            d.suidbPassword->setText(r.password);
            d.suidbPswConfir->setText(r.confirm);
            EXPECT_FALSE(d.Save());
            // Compared while the dialog is still open. Closing it with unsaved input adds a
            // question of its own to the messages.
            EXPECT_EQ(messages.texts(), QStringList{r.text});
            messages.answer(MsgAnswer::Yes); // leaving unsaved
        };
        w.AddClick();
    }
    // Three is the number of accounts the test starts with, so none of the refused entries reached
    // the table.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBUser").toInt(), 3);

    // A new operator with a password: only its Argon2id hash is stored.
    messages.clear();
    w.inDialog = [&](TfrmUserEdit &d) {
        d.suidbCode->setText("anna");
        d.suidbName->setText("Anna");
        d.suidbPassword->setText("secret");
        d.suidbPswConfir->setText("secret");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    EXPECT_EQ(messages.texts(), QStringList{"Saving the data has succeeded!"});
    // Kept as text, because a later step compares the stored value with it character by character.
    const QString hash = passwordOf("anna");
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    // An Argon2id hash carries its own random salt, so hashing "secret" again would give a
    // different text. The check has to go through VerifyPassword instead of comparing two hashes.
    EXPECT_TRUE(VerifyPassword(hash, "secret"));
    EXPECT_EQ(rowsOf(db(), "select StopFlag, SystemFlag from JBUser where UserCode = 'anna'"), QStringList{"0|0"});
    // The list never holds the hash.
    EXPECT_FALSE(w.dtsBaseData->hasField("Password"));

    // Changing the name with empty password boxes keeps the password; a
    // typed one replaces it.
    ASSERT_TRUE(w.dtsBaseData->locate("UserCode", "anna"));
    w.inDialog = [&](TfrmUserEdit &d) {
        EXPECT_TRUE(d.suidbPassword->text().isEmpty());
        d.suidbName->setText("Anna Berg");
        d.suidbchkStop->setChecked(true);
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    // An equal text shows that the hash was left alone. Hashing the same password anew would have
    // changed the salt and with it the text.
    EXPECT_EQ(passwordOf("anna"), hash);
    EXPECT_EQ(rowsOf(db(), "select UserName, StopFlag from JBUser where UserCode = 'anna'"),
              QStringList{"Anna Berg|1"});
    // Located again, so that the test does not depend on which row is current after the previous
    // save.
    ASSERT_TRUE(w.dtsBaseData->locate("UserCode", "anna"));
    w.inDialog = [&](TfrmUserEdit &d) {
        d.suidbPassword->setText("other");
        d.suidbPswConfir->setText("other");
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    EXPECT_TRUE(VerifyPassword(passwordOf("anna"), "other"));
    // A taken code.
    messages.clear();
    // The code differs from the clerk's, as the other tests locate it, by letter case alone and
    // still counts as taken. The password boxes stay empty, which is no obstacle to saving, so the
    // code is the one reason for the refusal.
    w.inDialog = [&](TfrmUserEdit &d) {
        d.suidbCode->setText("CLERK");
        d.suidbName->setText("Someone");
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(messages.texts(), QStringList{"saving data has failed. The same code exists!"});
        messages.answer(MsgAnswer::Yes);
    };
    w.AddClick();
}

// Runs as the clerk throughout. The three steps go from a refused change through a refused delete
// to a delete that is allowed, each starting from a newly located row.
TEST_F(Operators, AdministratorsRowsAreKeptFromOthersAndDeletesTakeTheRights)
{
    // Gives operator 102 rights to lose. Without these rows the later check for an empty rights
    // list could pass even if the delete left rights behind.
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('102', 2001, 1), ('102', 2002, 1)");
    loginClerk();
    UserList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->isActive());

    // A clerk may not change the administrator's row (its password neither).
    const QString before = passwordOf("system");
    ASSERT_TRUE(w.dtsBaseData->locate("UserCode", "system"));
    w.inDialog = [&](TfrmUserEdit &d) {
        // Both boxes agree, so the refusal can not come from the comparison of the two passwords.
        d.suidbPassword->setText("taken");
        d.suidbPswConfir->setText("taken");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes);
    };
    messages.clear();
    w.ModifyClick();
    // Just the first text is compared, since closing the unsaved dialog may add a question after
    // it. value(0) gives an empty string when there is no message, so the test fails here without
    // an index error.
    EXPECT_EQ(messages.texts().value(0), "Only system administrator can change a system administrator's data!");
    EXPECT_EQ(passwordOf("system"), before);

    // Nor delete it.
    messages.clear();
    ASSERT_TRUE(w.dtsBaseData->locate("UserCode", "system"));
    w.DeleteClick();
    // The full list is compared: the refusal comes without a confirmation question before it, and
    // so no answer is queued.
    EXPECT_EQ(messages.texts(), QStringList{"System administrator's data can not be deleted!"});
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBUser where UserNo = '001'").toInt(), 1);

    // Deleting another operator takes its rights with it, and logs.
    messages.clear();
    ASSERT_TRUE(w.dtsBaseData->locate("UserCode", "temp"));
    // The answer must be queued before the click, because DeleteClick asks its question and goes
    // on within the same call.
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBUser where UserNo = '102'").toInt(), 0);
    EXPECT_TRUE(rightsOf(db(), "102").isEmpty());
    // The UserNo column of the log holds the operator's name, here Clerk, while the text ends with
    // the number of the deleted operator, joined without a space.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog where UserNo = 'Clerk'"
                              " and ActionContent = 'Delete Operator and Authorization102'")
                  .toInt(),
              1);
    // The table was checked above; this checks that the open list has dropped the row as well.
    EXPECT_FALSE(w.dtsBaseData->locate("UserCode", "temp"));
}

// Follows one editor through browsing, authorizing and saving. The order matters: GroupClick fills
// the module list, ViewClick switches to authorizing, and a right kind is accepted once the
// current module is ticked.
TEST_F(Operators, TheRightsEditorWritesOnePatternIntoTheTickedModules)
{
    // The clerk holds a right on a module that will stay unticked.
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('101', 2030, 1), ('101', 2030, 2)");
    UserList list;
    list.show();
    ASSERT_TRUE(list.dtsBaseData->locate("UserCode", "clerk"));
    // The editor works on the operator in the list's current row, so the locate above decides
    // whose rights are edited. The caller owns the editor; being declared after the list, it is
    // destroyed before it.
    std::unique_ptr<TfrmUserRightEdit> editor(list.CreateRightEditor());
    ASSERT_TRUE(editor);
    editor->show();
    EXPECT_EQ(editor->lblUserName->text(), "Clerk");
    EXPECT_EQ(editor->lblStatus->text(), "Cuurent status :Browse");
    // isVisibleTo asks whether the button would show if its window did, so the result does not
    // depend on the window really being on screen.
    EXPECT_FALSE(editor->spbtSave->isVisibleTo(editor.get()));

    // The tree holds the menu areas; a branch lists its modules unticked,
    // with the area's right kinds, the operator's rights shown.
    QTreeWidgetItem *basic = node(editor->suiTreeGroup, "Basic Data");
    ASSERT_TRUE(basic);
    EXPECT_TRUE(node(editor->suiTreeGroup, "Type Info"));
    editor->GroupClick(basic);
    // Guards the loop below, which would pass without checking anything on an empty module list.
    ASSERT_GT(editor->dtsModule->recordCount(), 3);
    for (int r = 0; r < editor->dtsModule->recordCount(); ++r)
        EXPECT_FALSE(editor->dtsModule->valueAt(r, "SelectFlag").toBool());
    EXPECT_EQ(editor->dtsGroupRight->recordCount(), 6);
    // Moving to another module refreshes the SelectStr column of the right kinds. Row 0 stands for
    // RightTypeNo 1, so the inserted rights 1 and 2 show as "Y" in rows 0 and 1, and row 2 shows
    // "N".
    ASSERT_TRUE(editor->dtsModule->locate("ModuleId", 2030));
    EXPECT_EQ(editor->dtsGroupRight->valueAt(0, "SelectStr").toString(), "Y");
    EXPECT_EQ(editor->dtsGroupRight->valueAt(1, "SelectStr").toString(), "Y");
    EXPECT_EQ(editor->dtsGroupRight->valueAt(2, "SelectStr").toString(), "N");

    // The search stops at the first module containing the text.
    editor->suiEdtModlueName->setText("Client");
    editor->SearchClick();
    EXPECT_EQ(editor->dtsModule->text("ModuleName"), "Client");

    // Authorize: tick two modules, grant "Modify" (brings "View").
    editor->ViewClick();
    EXPECT_EQ(editor->lblStatus->text(), "Cuurent status :Authorize");
    ASSERT_TRUE(editor->dtsModule->locate("ModuleId", 2010));
    // ModuleChooseClick takes a row position and not a module number, so both positions are noted
    // while their rows are current.
    const int goods = editor->dtsModule->recNo();
    ASSERT_TRUE(editor->dtsModule->locate("ModuleId", 2002));
    const int store = editor->dtsModule->recNo();
    // Without a ticked current module, a right kind is refused.
    messages.clear();
    // Module 2002 is current but not ticked, and that is what is refused. The argument is the row
    // of the right kind, so 2 means RightTypeNo 3.
    editor->RightChooseClick(2);
    EXPECT_EQ(messages.texts(), QStringList{"Please choose the Module Name!"});
    editor->ModuleChooseClick(goods);
    editor->ModuleChooseClick(store);
    // With nothing granted yet, this click also brings row 0. The pattern is therefore RightTypeNo
    // 1 and 3, and saving writes it to both ticked modules.
    editor->RightChooseClick(2);
    EXPECT_TRUE(editor->blnChange);
    EXPECT_TRUE(editor->SaveClick());
    EXPECT_FALSE(editor->blnChange);
    // 2002 and 2010 each gain rights 1 and 3. The rights on 1001 and 2030 are as before, because
    // saving touches the ticked modules alone.
    EXPECT_EQ(rightsOf(db(), "101"),
              (QStringList{"1001:1", "1001:2", "1001:3", "1001:4", "2002:1", "2002:3", "2010:1", "2010:3", "2030:1",
                           "2030:2"}));

    // A pending change is offered for saving when another module is chosen.
    editor->RightChooseClick(0); // the view right off: nothing granted
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    // Leaving the current row raises the question, and the queued Yes saves within this call. The
    // pattern is now empty, so 2002 and 2010 lose their rights, and afterwards the ticks are
    // cleared.
    editor->dtsModule->moveTo(goods);
    EXPECT_EQ(messages.texts(), QStringList{"The authority setting has changed! Do you want to save the setting?"});
    EXPECT_EQ(rightsOf(db(), "101"), (QStringList{"1001:1", "1001:2", "1001:3", "1001:4", "2030:1", "2030:2"}));
    for (int r = 0; r < editor->dtsModule->recordCount(); ++r)
        EXPECT_FALSE(editor->dtsModule->valueAt(r, "SelectFlag").toBool());

    // The administrator needs no rights.
    ASSERT_TRUE(list.dtsBaseData->locate("UserCode", "system"));
    std::unique_ptr<TfrmUserRightEdit> admin(list.CreateRightEditor());
    admin->show();
    messages.clear();
    admin->ViewClick();
    EXPECT_EQ(messages.texts(),
              QStringList{"The system's  administrator has all the authority. he need not to be authorized!"});
    EXPECT_EQ(admin->intViewFlag, 1);
}

// The check happens when the editor is shown, not when it is created: CreateRightEditor still
// returns a window to the clerk, and the refusal appears during show().
TEST_F(Operators, OnlyAnAdministratorUsesTheRightsEditor)
{
    loginClerk();
    UserList list;
    list.show();
    ASSERT_TRUE(list.dtsBaseData->locate("UserCode", "temp"));
    // The test owns this window and deletes it at the end. It is still used after it has closed,
    // so closing must not destroy it.
    auto *editor = list.CreateRightEditor();
    messages.clear();
    editor->show();
    EXPECT_EQ(messages.texts(), QStringList{"Only system administrator can use this function!"});
    // The top item is there but has no children, so the menu areas were not loaded for the clerk.
    EXPECT_EQ(editor->suiTreeGroup->topLevelItem(0)->childCount(), 0);
    // Lets pending events run before the window is expected to be gone.
    pump();
    EXPECT_FALSE(editor->isVisible());
    delete editor;
}

// Every guarding module is offered in the editor under some group.
TEST_F(Operators, EveryModuleIsOfferedUnderAGroup)
{
    const QStringList all = rowsOf(db(), "select ModuleId from XTModule where IsMain = 1 order by ModuleId");
    QStringList offered;
    QSqlQuery q = sqlExec(db(), "select GroupNo, AutoCode from XTModuleGroup where ParentNo = 0");
    // The group codes are collected first, so the outer query is read to its end before a further
    // query runs for each code.
    QStringList codes;
    while (q.next())
        codes << q.value(1).toString();
    for (const QString &code : codes)
        offered += rowsOf(db(), QString("select ModuleId from P_IniModuleName('%1', '101')").arg(code));
    // The modules arrive group by group, while the expected list is in database order. Sorting
    // both as strings makes them comparable, and since duplicates are kept, a module offered under
    // two groups would fail the comparison too.
    offered.sort();
    QStringList expected = all;
    expected.sort();
    EXPECT_EQ(offered, expected);
    // Every top-level group offers the view right.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTModuleGroup g where ParentNo = 0 and not exists"
                              " (select 1 from P_GroupRight(g.AutoCode) where SysFlag = 1)")
                  .toInt(),
              0);
}

// Adds a log with known lines to the operators' fixture, for the tests of search and clearing.
class SystemLog : public Operators
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, as it provides the database. The log is emptied
        // afterwards, so lines written during that setup do not mix with the four below.
        Operators::SetUp();
        sqlExec(db(), "delete from XTUserLog");
        // The lines sit on the edges the searches need: two at the very start and end of the same
        // day, "lerk" inside two different names, and one computer name with an underscore.
        sqlExec(db(), "insert into XTUserLog (UserNo, ActionDate, Computer, ActionContent) values"
                      " ('Administrator', '2026-03-01 00:00:01', 'desk-1', 'Enter Goods Module'),"
                      " ('Administrator', '2026-03-01 23:59:59', 'desk-2', 'Add Goods'),"
                      " ('Clerk',         '2026-03-02 10:00:00', 'desk-1', 'Enter Client Module'),"
                      " ('Mary Clerkson', '2026-03-03 10:00:00', 'till_1', 'Delete Client0001')");
    }
    // Reads what the window lists, not the table. The result is sorted, so the order of the list
    // does not matter and expected values must be given alphabetically.
    QStringList listed(const TfrmSystemLog &w) const
    {
        QStringList out;
        for (int r = 0; r < w.dtsSystemLog->recordCount(); ++r)
            out << w.dtsSystemLog->valueAt(r, "ActionContent").toString();
        out.sort();
        return out;
    }
};

TEST_F(SystemLog, SearchFiltersByDayRangeAndParts)
{
    TfrmSystemLog w;
    w.show();
    // At least four and not exactly four, which leaves room for lines logged since the setup.
    EXPECT_GE(w.dtsSystemLog->recordCount(), 4);
    // An empty text means no filter on that part. The filled ones apply together: "desk-1" with
    // "Module" leaves out "Add Goods", which fits neither.
    struct Case {
        const char *what;
        QDate begin, end;
        const char *computer, *content, *user;
        QStringList expected;
    } cases[] = {
        {"one day, whatever the time", {2026, 3, 1}, {2026, 3, 1}, "", "", "", {"Add Goods", "Enter Goods Module"}},
        {"begin after end", {2026, 3, 2}, {2026, 3, 1}, "", "", "", {}},
        {"part of a name", {2026, 3, 1}, {2026, 3, 3}, "", "", "lerk", {"Delete Client0001", "Enter Client Module"}},
        {"computer and text", {2026, 3, 1}, {2026, 3, 3}, "desk-1", "Module", "",
         {"Enter Client Module", "Enter Goods Module"}},
        {"underscore taken literally", {2026, 3, 1}, {2026, 3, 3}, "l_", "", "", {"Delete Client0001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.dtBeginDate->setDate(c.begin);
        w.dtEndDate->setDate(c.end);
        w.suiEdtComputer->setText(c.computer);
        w.suiEdtDesciton->setText(c.content);
        w.suiEdtUserNAme->setText(c.user);
        // True means that the search ran, not that it found something: with the begin after the
        // end it still succeeds and lists nothing.
        EXPECT_TRUE(w.SearchClick());
        EXPECT_EQ(listed(w), c.expected);
    }
    // An empty date box: the hint, the list unchanged.
    messages.clear();
    // The minimum date of the box stands for "no date". The other boxes keep the values of the
    // last case, so the list should still show that case's single line.
    w.dtBeginDate->setDate(w.dtBeginDate->minimumDate());
    EXPECT_FALSE(w.SearchClick());
    EXPECT_EQ(messages.texts(), QStringList{"Plear choose the beginning date!"});
    EXPECT_EQ(listed(w), QStringList{"Delete Client0001"});
}

// The first half clears one day as administrator, the second half checks two ways in which nothing
// is removed. The count taken between them is the reference for the second half.
TEST_F(SystemLog, ClearingRemovesTheListedLinesOnlyAndIsLogged)
{
    TfrmSystemLog w;
    w.show();
    w.dtBeginDate->setDate({2026, 3, 1});
    w.dtEndDate->setDate({2026, 3, 1});
    // ClearClick works on the result of this search, so it must come before the late line is
    // inserted. It lists the two lines of 1 March.
    ASSERT_TRUE(w.SearchClick());
    // A line that fits the search but came after it stays.
    sqlExec(db(), "insert into XTUserLog (UserNo, ActionDate, Computer, ActionContent) values"
                  " ('Clerk', '2026-03-01 12:00:00', 'desk-3', 'Late line')");
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    // The return value is the number of removed lines, or -1 when nothing was cleared. The late
    // line would have made it 3.
    EXPECT_EQ(w.ClearClick(), 2);
    // Lines about entering a module are left out, which also hides the remaining "Enter Client
    // Module". The entry about the clearing itself is checked separately below.
    EXPECT_EQ(rowsOf(db(), "select ActionContent from XTUserLog where ActionContent not like 'Enter%Module'"
                           " and ActionContent not like 'Clear log%' order by ActionContent"),
              (QStringList{"Delete Client0001", "Late line"}));
    EXPECT_EQ(rowsOf(db(), "select UserNo, ActionContent from XTUserLog where ActionContent like 'Clear log%'"),
              QStringList{"Administrator|Clear log (2026-03-01 to 2026-03-01): 2 lines"});

    // Declined, or not an administrator: nothing goes.
    const int before = sqlScalar(db(), "select count(*) from XTUserLog").toInt();
    w.dtEndDate->setDate({2026, 3, 3});
    // Now three of the remaining lines fall into the range, so a clearing that wrongly went ahead
    // would change the count.
    ASSERT_TRUE(w.SearchClick());
    messages.answer(MsgAnswer::No);
    EXPECT_EQ(w.ClearClick(), -1);
    // The login changes while the window is open, so the right to clear has to be checked at the
    // click and not just on opening. The refusal comes alone, without the question.
    loginClerk();
    messages.clear();
    EXPECT_EQ(w.ClearClick(), -1);
    EXPECT_EQ(messages.texts(), QStringList{"Only system administrator can use this function!"});
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog").toInt(), before);
}

// Every menu window has a guarding module, in the group of a menu area that
// holds the window; only windows open to every operator, or checking for a
// system administrator themselves, have none.
TEST_F(Operators, MenuWindowsAreGuardedInTheirMenuArea)
{
    // Works in both directions: a window outside this list without a module is reported as
    // missing, and one in the list with a module is reported as well.
    const QStringList unguarded = {"TfrmGuidForm",  "TfrmMainDock", "TfrmAbout",     "TfrmChangePasswoed",
                                   "TfrmSQLMade",   "TfrmCreateUpgrade", "TfrmSetColumns"};
    QHash<QString, TMainMenuEntry> byName;
    for (const TMainMenuEntry &e : MainMenuEntries())
        byName.insert(e.Name, e);
    // Climbs from an entry to its top menu by way of the parent names. The entry is taken by value
    // because the loop overwrites it; an unknown parent gives an empty entry, which ends the loop
    // with an empty caption.
    const auto area = [&](TMainMenuEntry e) {
        while (!e.Parent.isEmpty())
            e = byName.value(e.Parent);
        QString caption = e.Caption;
        // Takes out the shortcut letter, which the group names do not have: "Basic Data (&B)"
        // becomes "Basic Data" once the space left over is trimmed.
        caption.remove(QRegularExpression("\\(&?[A-Z]\\)"));
        return caption.trimmed();
    };
    // A window may stand in several areas; its group is one of them.
    QMap<QString, QStringList> areas;
    for (const TMainMenuEntry &e : MainMenuEntries())
        if (e.Kind == TMainMenuKind::Window && e.WindowClass.startsWith("T"))
            areas[e.WindowClass] << area(e);
    int checked = 0;
    QStringList ungrouped, missing, guarded;
    for (auto it = areas.cbegin(); it != areas.cend(); ++it) {
        // The left joins keep a module that has no group, so it can be told apart from a window
        // without a module. The first four characters of AutoCode lead to the top group, whose
        // name is preferred over the group's own. ModuleNo is the class name without its leading
        // T, so TfrmAbout is looked up as frmAbout.
        QSqlQuery q = sqlExec(db(),
                              "select m.GroupNo, coalesce(top.GropName, g.GropName) from XTModule m"
                              " left join XTModuleGroup g on g.GroupNo = m.GroupNo"
                              " left join XTModuleGroup top on top.AutoCode = left(g.AutoCode, 4)"
                              " where m.IsMain = 1 and m.ModuleNo = :no",
                              {{"no", it.key().mid(1)}});
        if (!q.next()) {
            if (!unguarded.contains(it.key()))
                missing << it.key();
            continue;
        }
        if (unguarded.contains(it.key()))
            guarded << it.key();
        // Without a group there is no name to compare with the menu. Such a window is reported by
        // itself and does not count as checked.
        if (q.value(0).isNull()) {
            ungrouped << it.key();
            continue;
        }
        ++checked;
        EXPECT_TRUE(it.value().contains(q.value(1).toString()))
            << it.key().toStdString() << " in " << q.value(1).toString().toStdString() << ", menu: "
            << it.value().join(", ").toStdString();
    }
    // Keeps the test from passing when the loop compared few or no windows, for instance because
    // the class names no longer match the module numbers.
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(missing.isEmpty()) << "menu windows without a guarding module: " << missing.join(", ").toStdString();
    EXPECT_TRUE(guarded.isEmpty()) << "windows for everyone with a guarding module: "
                                   << guarded.join(", ").toStdString();
    // A module without a group would be offered under "Other modules":
    // db/account/system/199_module_groups.sql places the later ones.
    EXPECT_TRUE(ungrouped.isEmpty()) << "menu windows without a module group: "
                                     << ungrouped.join(", ").toStdString();
}
