/*
 * Exercises TfrmRoot, the base of the application's windows, through small test windows: operator
 * rights on actions, the user log, keyboard movement, grid layouts and the print menu. The
 * fixtures build on each other: RootForm sets up users, rights and login, RootGrid adds a window
 * with a grid and dictionary rows, and RootPrint adds report templates. LoginContext is the shared
 * state that decides what a window permits, so a test sets it before the step that reads it.
 * Results are read from the action flags, the database rows and the recorded messages.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/SystemInfo.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/ReportPrintService.h"
#include "core/framework/Root.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// A window that counts its initialisations and may print.
class TestForm : public TfrmRoot
{
public:
    explicit TestForm(const QString &name, const QString &caption = QStringLiteral("Purchase Order"))
        : TfrmRoot(name)
    {
        setWindowTitle(caption);
    }
    // Counts the calls, which lets a test show that the data was loaded exactly once or, for a
    // refused operator, not at all.
    void IniForm() override { ++iniForms; }
    bool CanPrint() override { return canPrint; }

    int iniForms = 0;
    bool canPrint = false;
};

// Records what a window hands to the report engine.
class RecordingPrinter : public ReportPrintService
{
public:
    // Stores the job and reports success, so a test can compare what the window passed on without
    // printing anything.
    bool print(const QByteArray &templateBytes, const QString &title, const TReportVariables &variables,
               const QList<TReportDataSource> &dataSources, bool preview) override
    {
        jobs.append({templateBytes, title, variables, dataSources, preview});
        return true;
    }
    struct Job {
        QByteArray templateBytes;
        QString title;
        TReportVariables variables;
        QList<TReportDataSource> dataSources;
        bool preview;
    };
    QList<Job> jobs;
};

// Lists the guarded actions that are enabled, in the order of qelAction; expected lists must keep
// that order.
QStringList enabledGuarded(const TfrmRoot &form)
{
    QStringList names;
    for (QAction *a : form.qelAction)
        if (TfrmRoot::IsGuardedAction(a) && a->isEnabled())
            names << a->objectName();
    return names;
}

// Lists the guarded actions whose tag is 1, the mark of a granted right. The tag is kept apart
// from the enabled flag, so the two can differ, as they do before a login.
QStringList taggedGuarded(const TfrmRoot &form)
{
    QStringList names;
    for (QAction *a : form.qelAction)
        if (TfrmRoot::IsGuardedAction(a) && TfrmRoot::ActionTag(a) == 1)
            names << a->objectName();
    return names;
}

// Makes three rows with G1 to G3, quantities 1 to 3 and cost prices 1.25, 2.5 and 3.75. GoodsName
// and Hidden are never set, and the cursor ends on the first row.
void fillGoods(DataSet &ds)
{
    ds.addField("GoodsCode", QMetaType(QMetaType::QString), 20);
    ds.addField("GoodsName", QMetaType(QMetaType::QString), 40);
    ds.addField("Qty", QMetaType(QMetaType::Double));
    ds.addField("CostPrice", QMetaType(QMetaType::Double));
    ds.addField("Hidden", QMetaType(QMetaType::QString));
    ds.createDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        ds.setValue("GoodsCode", QStringLiteral("G%1").arg(i));
        ds.setValue("Qty", i);
        ds.setValue("CostPrice", 1.25 * i);
        ds.post();
    }
    ds.first();
}
} // namespace

// Operators: 001 the template's administrator (code "system"); 101 a clerk
// who may open the purchase order, add, delete and print there and see cost
// prices; 102 a buyer given "Modify" without the view right; 103 a viewer
// who may only open the purchase order; 104 O'Neil, a viewer with a quote in
// the name.
class RootForm : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values"
                      " ('101', 'clerk', 'Clerk', 0), ('102', 'buyer', 'Buyer', 0),"
                      " ('103', 'viewer', 'Viewer', 0), ('104', 'oneil', 'O''Neil', 0)");
        // The template's own purchase order module and its shipped print
        // template give way to the fixture's.
        sqlExec(db(), "delete from XTModule where ModuleNo = 'frmBuyOrder'");
        sqlExec(db(), "delete from XTReport where ModuleNo = 'frmBuyOrder'");
        sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                      " (1, 'frmBuyOrder', 'Purchase Order', 1)");
        // Right 1 is the view right and 3 is Modify, so operator 102 holds a right on the module
        // without being allowed to open it. The administrator gets no rows here and still has to
        // be allowed everything.
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values"
                      " ('101', 1, 1), ('101', 1, 2), ('101', 1, 4), ('101', 1, 5), ('101', 1, 10),"
                      " ('101', 9001, 1), ('102', 1, 3), ('103', 1, 1), ('104', 1, 1)");
        // Starts each test with nobody logged in; a test that needs an operator calls login
        // itself.
        LoginContext = TLoginContext();
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Only fills the global context and checks nothing, so the number has to match the rows
    // inserted above for the rights to be found.
    void login(const char *no, const char *code, const char *name)
    {
        LoginContext.UserNo = QString::fromLatin1(no);
        LoginContext.UserCode = QString::fromLatin1(code);
        LoginContext.UserName = QString::fromLatin1(name);
    }
    void loginAdmin() { login("001", "system", "Administrator"); }
    QStringList log() const
    {
        // LogID order is the order of writing, which lets the tests compare whole sequences of
        // entries.
        return rowsOf(db(), "select UserNo, ActionContent from XTUserLog order by LogID");
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(RootForm, IdentityAndStandardActions)
{
    TestForm form("frmBuyOrder");
    EXPECT_EQ(form.objectName(), "frmBuyOrder");
    EXPECT_EQ(form.ModuleNo(), "frmBuyOrder");
    EXPECT_EQ(form.MDataSQL(), "frmBuyOrder");
    EXPECT_EQ(form.property("ModuleNo").toString(), "frmBuyOrder");
    // Before the window is shown no rights have been applied, so each of the standard actions
    // still has tag 0.
    ASSERT_EQ(form.qelAction.size(), 23);
    QStringList names;
    for (QAction *a : form.qelAction) {
        names << a->objectName();
        EXPECT_EQ(a->property("Tag").toInt(), 0) << a->objectName().toStdString();
    }
    EXPECT_EQ(names, TfrmRoot::StandardActionNames());
    EXPECT_EQ(form.bFirOrder->text(), "第一单");
    EXPECT_EQ(form.bUnCheck->text(), "反审核");
    EXPECT_EQ(form.action("bDeleteOrder"), form.bDeleteOrder);
    EXPECT_TRUE(TfrmRoot::IsGuardedAction(form.bDeleteOrder));
    // Deleting a line is not tied to a right, while deleting the whole order is.
    EXPECT_FALSE(TfrmRoot::IsGuardedAction(form.bDeleteLine));
}

TEST_F(RootForm, GuardedActionsFollowTheOperatorsRights)
{
    // These are all the guarded actions, listed in the order in which enabledGuarded meets them.
    const QStringList all{"bAdd", "bEdit", "bDeleteOrder", "bPrint", "bExcel", "bRed", "bCheck", "bUnCheck"};
    struct Case {
        const char *no, *code, *name, *module;
        QStringList enabled;
    } cases[] = {
        {"101", "clerk", "Clerk", "frmBuyOrder", {"bAdd", "bDeleteOrder", "bPrint"}},
        {"103", "viewer", "Viewer", "frmBuyOrder", {}},
        {"001", "system", "Administrator", "frmBuyOrder", all},
        {"103", "viewer", "Viewer", "frmNoModuleRow", all}, // not guarded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.module);
        login(c.no, c.code, c.name);
        TestForm form(QString::fromLatin1(c.module));
        form.show();
        // A window that refuses its operator closes later, through the event loop, so the events
        // must run before its visibility proves anything.
        pump();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.OpNoViewRight, 0);
        EXPECT_EQ(form.iniForms, 1);
        // After the rights are applied, enabled state and tag have to agree for each guarded
        // action.
        EXPECT_EQ(enabledGuarded(form), c.enabled);
        EXPECT_EQ(taggedGuarded(form), c.enabled);
        EXPECT_TRUE(form.bSave->isEnabled()); // not guarded
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(RootForm, NothingEnablesAGuardedActionWhoseTagIsZero)
{
    login("101", "clerk", "Clerk");
    TestForm form("frmBuyOrder");
    form.show();
    ASSERT_TRUE(form.RightsApplied());
    // The return value tells whether the request was carried out; for a right the operator lacks
    // it is false and the action stays disabled.
    EXPECT_FALSE(form.setActionEnabled(form.bEdit, true));
    EXPECT_FALSE(form.bEdit->isEnabled());
    form.bEdit->setEnabled(true); // directly, as a toolbar update might
    EXPECT_FALSE(form.bEdit->isEnabled());
    // Hiding the action first must not open a way round the rule.
    form.bCheck->setVisible(false);
    form.bCheck->setEnabled(true);
    EXPECT_FALSE(form.bCheck->isEnabled());

    // Switching off is a request that can be carried out, so the answer is true although the
    // action ends up disabled.
    EXPECT_TRUE(form.setActionEnabled(form.bAdd, false)); // a held right
    EXPECT_FALSE(form.bAdd->isEnabled());
    EXPECT_TRUE(form.setActionEnabled(form.bAdd, true));
    EXPECT_TRUE(form.bAdd->isEnabled());
    EXPECT_TRUE(form.setActionEnabled(form.bSave, true)); // not guarded
}

TEST_F(RootForm, ActionsStayAsDesignedWhileNobodyIsLoggedIn)
{
    TestForm form("frmBuyOrder");
    form.show();
    pump();
    EXPECT_FALSE(form.RightsApplied());
    // All eight stay enabled although their tags are 0: a tag of zero blocks an action only once
    // rights have been applied.
    EXPECT_EQ(enabledGuarded(form).size(), 8);
    EXPECT_TRUE(taggedGuarded(form).isEmpty());
    // The window code can still switch an action off and on, because no right has been looked up
    // that could forbid it.
    form.bEdit->setDisabled(true);
    EXPECT_TRUE(form.setActionEnabled(form.bEdit, true));
}

TEST_F(RootForm, WithoutTheViewRightTheWindowClosesUnread)
{
    login("102", "buyer", "Buyer");
    // Made with new because WA_DeleteOnClose deletes the window when it closes, which must not
    // happen to an object on the stack. The QPointer turns null at that moment.
    auto *form = new TestForm("frmBuyOrder");
    QPointer<TestForm> guard(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    // The refusal is decided during show, but the window goes only when pump runs the events, so
    // the form may still be read up to that call.
    EXPECT_EQ(form->OpNoViewRight, 1);
    EXPECT_EQ(form->iniForms, 0); // no data loaded for an operator who may not see it
    EXPECT_TRUE(enabledGuarded(*form).isEmpty());
    pump();
    EXPECT_TRUE(guard.isNull()); // closed (and released)
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Hint!");
    EXPECT_EQ(messages.last().text, "You are not authorized to use this function!");
    EXPECT_EQ(log(), (QStringList{"Buyer|Enter Purchase Order Module"})); // opening logged, closing not
}

TEST_F(RootForm, OpeningAndClosingAreLogged)
{
    login("101", "clerk", "Clerk");
    {
        TestForm form("frmBuyOrder");
        form.show();
        form.close();
    }
    {
        TestForm form("frmBuyOrder", QStringLiteral("Orders"));
        // The entry line uses the window title and the exit line uses this name, so the second
        // window logs Orders on entering and Purchase Orders on leaving.
        form.setModuleCName(QStringLiteral("Purchase Orders"));
        form.show();
        form.close();
        form.close(); // a second close writes nothing more
    }
    EXPECT_EQ(log(), (QStringList{"Clerk|Enter Purchase Order Module", "Clerk| ExitPurchase Order Module",
                                  "Clerk|Enter Orders Module", "Clerk| ExitPurchase Orders Module"}));
    // Each of the four entries must carry the name of this workstation.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog where Computer = :c", {{"c", GetWorkstationName()}})
                  .toInt(),
              4);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog where ActionDate > localtimestamp - interval "
                              "'1 hour'")
                  .toInt(),
              4);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(RootForm, ExemptWindowsWriteNoLogAndKeepTheirActions)
{
    // The viewer holds no right beyond opening the purchase order, so eight enabled actions can
    // only mean that rights were not applied to these windows.
    login("103", "viewer", "Viewer");
    for (const char *name : {"frmMain", "frmGuidForm", "frmSplash", "frmUseAccount", "frmCreateAccount"}) {
        SCOPED_TRACE(name);
        TestForm form(QString::fromLatin1(name));
        form.show();
        pump();
        EXPECT_FALSE(form.RightsApplied());
        EXPECT_EQ(enabledGuarded(form).size(), 8);
        form.close();
    }
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(RootForm, AFailedLogLineIsReportedAndIgnored)
{
    // With the table gone the insert has to fail. WriteUserLog then returns false and shows one
    // message, and the caller goes on.
    sqlExec(db(), "drop table XTUserLog cascade");
    EXPECT_FALSE(TfrmRoot::WriteUserLog("Clerk", "anything"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Error!");
    EXPECT_EQ(messages.last().text,
              "Writing log has failed,cannot connect with the appointed server Or the log is full!");
}

// ---------------------------------------------------------------------------
// Keys

namespace
{
// A window with one control of each kind, in tab order.
class KeyForm : public TestForm
{
public:
    KeyForm() : TestForm(QStringLiteral("frmKeys"))
    {
        // The controls join the window in the order they are added, and that order is the tab
        // order on which the expected focus moves rest.
        auto *layout = new QVBoxLayout(this);
        // Names the control, puts it into the layout and returns it as a plain QWidget. The
        // static_casts below are valid because each one names the type just created.
        auto add = [&](QWidget *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        add(new QLineEdit, "edtFirst");
        add(new QLineEdit, "edtSecond");
        memo = static_cast<QPlainTextEdit *>(add(new QPlainTextEdit, "memo"));
        // Inside a panel: a key the tree leaves unused travels on to the
        // panel, which must not act on it again.
        auto *panel = static_cast<QFrame *>(add(new QFrame, "Panel1"));
        tree = new QTreeWidget(panel);
        tree->setObjectName("tree");
        (new QVBoxLayout(panel))->addWidget(tree);
        // With two items the tree has somewhere to go when Down is pressed.
        new QTreeWidgetItem(tree, QStringList{"a"});
        new QTreeWidgetItem(tree, QStringList{"b"});
        combo = static_cast<QComboBox *>(add(new QComboBox, "combo"));
        combo->addItems({"x", "y", "z"});
        list = static_cast<QListWidget *>(add(new QListWidget, "list"));
        list->addItems({"1", "2", "3"});
        fillGoods(ds);
        grid = static_cast<DataGrid *>(add(new DataGrid(nullptr, QStringLiteral("dbgBaseInfo")), "dbgBaseInfo"));
        grid->setDataSet(&ds);
        add(new QLineEdit, "edtLast");
        resize(400, 900);
    }
    QPlainTextEdit *memo;
    QTreeWidget *tree;
    QComboBox *combo;
    QListWidget *list;
    DataSet ds;
    DataGrid *grid;
};
} // namespace

TEST_F(RootForm, KeysMoveBetweenControlsUnlessTheControlUsesThem)
{
    // Plain edits give up Return, Up and Down, a memo keeps them, and Esc closes the window from
    // either. A list gives up an arrow only at its end: with three rows, Down on row 2 leads to
    // the grid, but Down on row 0 stays. The grid gives up Up on its first row and keeps Down even
    // on its last.
    struct Case {
        const char *control;
        int key;
        Qt::KeyboardModifiers mods;
        int row;             // list row / data-set row before the key (-1: as is)
        const char *outcome; // name of the focused control after the key, or "closed"
    } cases[] = {
        {"edtFirst", Qt::Key_Return, {}, -1, "edtSecond"},
        {"edtFirst", Qt::Key_Enter, Qt::KeypadModifier, -1, "edtSecond"},
        {"edtFirst", Qt::Key_Down, {}, -1, "edtSecond"},
        {"edtSecond", Qt::Key_Up, {}, -1, "edtFirst"},
        {"edtFirst", Qt::Key_Escape, {}, -1, "closed"},
        {"memo", Qt::Key_Return, {}, -1, "memo"},
        {"memo", Qt::Key_Up, {}, -1, "memo"},
        {"memo", Qt::Key_Down, {}, -1, "memo"},
        {"memo", Qt::Key_Escape, {}, -1, "closed"},
        {"tree", Qt::Key_Return, {}, -1, "tree"},
        {"tree", Qt::Key_Down, {}, -1, "tree"},
        {"combo", Qt::Key_Return, {}, -1, "list"},
        {"combo", Qt::Key_Down, {}, -1, "list"},
        {"combo", Qt::Key_Up, {}, -1, "tree"},
        {"list", Qt::Key_Up, {}, 0, "combo"},
        {"list", Qt::Key_Down, {}, 0, "list"},
        {"list", Qt::Key_Up, {}, 2, "list"},
        {"list", Qt::Key_Down, {}, 2, "dbgBaseInfo"},
        {"list", Qt::Key_Return, {}, 1, "dbgBaseInfo"},
        {"dbgBaseInfo", Qt::Key_Up, {}, 0, "list"},
        {"dbgBaseInfo", Qt::Key_Up, {}, 1, "dbgBaseInfo"},
        {"dbgBaseInfo", Qt::Key_Down, {}, 0, "dbgBaseInfo"},
        {"dbgBaseInfo", Qt::Key_Down, {}, 2, "dbgBaseInfo"},
        {"dbgBaseInfo", Qt::Key_Return, {}, 0, "dbgBaseInfo"},
        {"edtLast", Qt::Key_Down, {}, -1, "edtFirst"}, // round the window
        {"edtFirst", Qt::Key_Up, {}, -1, "edtLast"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " key " + std::to_string(c.key));
        // Each case gets a fresh window, since Esc closes it and the other keys change focus and
        // current row.
        KeyForm form;
        form.show();
        form.activateWindow();
        // Qt gives keyboard focus only within the active window, so the focus checks would fail
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto *control = form.findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // The row is set in both the list and the data set; only the one belonging to the focused
        // control affects the outcome.
        if (c.row >= 0) {
            form.list->setCurrentRow(c.row);
            form.ds.moveTo(c.row);
        }
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key(c.key), c.mods);
        // Wrapped in QByteArray so that the text is compared; comparing the bare pointer with a
        // literal would compare addresses.
        if (QByteArray(c.outcome) == "closed") {
            EXPECT_FALSE(form.isVisible());
        } else {
            EXPECT_TRUE(form.isVisible());
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), c.outcome);
        }
    }
    // The keys a grid, list or memo kept did their own work.
    KeyForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.grid->setFocus();
    QTest::keyClick(form.grid, Qt::Key_Down);
    // Record numbers count from 0: the data set stood on the first record, and one Down makes it
    // 1.
    EXPECT_EQ(form.ds.recNo(), 1);
    form.list->setCurrentRow(0);
    form.list->setFocus();
    QTest::keyClick(form.list, Qt::Key_Down);
    EXPECT_EQ(form.list->currentRow(), 1);
}

TEST_F(RootForm, KeysOfADroppedDownOrAltComboAndOfACellEditorStayThere)
{
    // The tool shortcuts are recognised without a focused control. They need Ctrl, Alt and Shift
    // together, so the third call, lacking Shift, gives no action.
    EXPECT_EQ(TfrmRoot::KeyActionFor(nullptr, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
              TfrmRoot::KeyAction::OpenSqlEditor);
    EXPECT_EQ(TfrmRoot::KeyActionFor(nullptr, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
              TfrmRoot::KeyAction::OpenUpgradeMaker);
    EXPECT_EQ(TfrmRoot::KeyActionFor(nullptr, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier),
              TfrmRoot::KeyAction::None);

    KeyForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Alt+Down is the key that opens a combo box, so the window has to leave it alone.
    EXPECT_EQ(TfrmRoot::KeyActionFor(form.combo, Qt::Key_Down, Qt::AltModifier),
              TfrmRoot::KeyAction::LeaveToControl);
    // With its list open the combo needs Down to move through the entries; once the list is
    // closed, the same key moves the focus on.
    form.combo->showPopup();
    EXPECT_EQ(TfrmRoot::KeyActionFor(form.combo, Qt::Key_Down, {}), TfrmRoot::KeyAction::LeaveToControl);
    form.combo->hidePopup();
    EXPECT_EQ(TfrmRoot::KeyActionFor(form.combo, Qt::Key_Down, {}), TfrmRoot::KeyAction::FocusNext);

    // Esc in an open cell editor cancels the edit; the window stays.
    form.grid->setFocus();
    const QModelIndex cell = form.grid->model()->index(0, 0);
    form.grid->setCurrentIndex(cell);
    form.grid->edit(cell);
    // An open cell editor takes the focus, so it can be fetched as the focus widget; the assertion
    // stops the test if no editor came up.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("changed");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    // The typed text was dropped with the edit, so the record still holds its first value.
    EXPECT_EQ(form.ds.valueAt(0, "GoodsCode").toString(), "G1");
}

TEST_F(RootForm, DeveloperToolsOpenOnlyForAnAdministrator)
{
    QStringList opened;
    // Takes the place of the modal loop: a dialog that would wait for an operator only has its
    // name noted here. The list is captured by reference and so is declared first.
    ScopedModalRunner runner([&](QWidget *w) { opened << w->objectName(); });
    // Builds a registration whose factory returns a bare widget without a name. The name noted
    // later, such as frmSQLMade for class TfrmSQLMade, is therefore given to it by the code that
    // opens it.
    auto tool = [](const char *cls) {
        WindowClass c;
        c.className = QString::fromLatin1(cls);
        c.kind = WindowKind::Dialog;
        c.mode = WindowOpenMode::Dialog;
        c.factory = [](QWidget *owner) { return new QWidget(owner); };
        return c;
    };
    const int ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const auto press = [&](TestForm &form, Qt::Key key) {
        QTest::keyClick(&form, key, Qt::KeyboardModifiers(ctrlAltShift));
        pump();
    };

    {
        // Not registered yet: nothing opens for anybody, nothing is logged.
        loginAdmin();
        // This module has no row in XTModule, so its window opens for anybody, and only the check
        // in the shortcut itself keeps the tools shut.
        TestForm form("frmAnything");
        form.show();
        press(form, Qt::Key_A);
        EXPECT_TRUE(opened.isEmpty());
    }
    // The registrations last until the end of the test, so in the blocks below a tool that stays
    // shut was refused and not merely unknown.
    ScopedWindowClass sqlMade(tool("TfrmSQLMade"));
    ScopedWindowClass upgrade(tool("TfrmCreateUpgrade"));
    sqlExec(db(), "delete from XTUserLog");
    {
        login("101", "clerk", "Clerk");
        TestForm form("frmAnything");
        form.show();
        press(form, Qt::Key_A);
        press(form, Qt::Key_Z);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(form.isVisible());
    }
    {
        LoginContext = TLoginContext(); // nobody logged in
        TestForm form("frmAnything");
        form.show();
        press(form, Qt::Key_A);
        EXPECT_TRUE(opened.isEmpty());
    }
    // Removes the clerk's entries, which leaves the final comparison with the administrator's
    // visit alone.
    sqlExec(db(), "delete from XTUserLog");
    {
        loginAdmin();
        TestForm form("frmAnything", QStringLiteral("Anything"));
        form.show();
        press(form, Qt::Key_A);
        press(form, Qt::Key_Z);
        EXPECT_EQ(opened, (QStringList{"frmSQLMade", "frmCreateUpgrade"}));
        EXPECT_TRUE(form.isVisible());
        form.close();
    }
    // Each opened tool leaves its own entry between entering and leaving the window.
    EXPECT_EQ(log(), (QStringList{"Administrator|Enter Anything Module",
                                  "Administrator|Open SQL Dictionary Editor",
                                  "Administrator|Open Upgrade Package Maker", "Administrator| ExitAnything Module"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// ---------------------------------------------------------------------------
// Grids

class RootGrid : public RootForm
{
protected:
    void SetUp() override
    {
        RootForm::SetUp();
        // The rows cover the special cases: GoodsName has no client width, Qty is read-only and
        // Hidden is not visible. CostPrice has no row at all, although the data set has that
        // field.
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag,"
                      " VisibleFlag, FixFlag, KeyFlag, ClientWidth, ClientVisibleFlag, CClientName) values"
                      " ('SQLBuyOrder', 1, 'GoodsCode', 'Code', 10, false, true, true, true, 80, true, 'Goods Code'),"
                      " ('SQLBuyOrder', 2, 'GoodsName', 'Name', 20, false, true, false, false, 0, true, 'Goods Name'),"
                      " ('SQLBuyOrder', 3, 'Qty', 'Qty', 8, true, true, false, false, 60, true, 'Quantity'),"
                      " ('SQLBuyOrder', 4, 'Hidden', 'Hidden', 8, false, false, false, false, 40, false, 'Hidden')");
        fillGoods(ds);
        // The grid is a child of the form and is deleted with it, so the fixture keeps only a
        // plain pointer.
        grid = new DataGrid(&form, QStringLiteral("dbgBaseInfo"));
        grid->setDataSet(&ds);
        grid->resize(700, 300);
        grid->show();
    }
    QStringList stored() const
    {
        return rowsOf(db(), "select SerialNo, SqFieldName, ClientWidth, CClientName, KeyFlag, ReadFlag,"
                            " ClientVisibleFlag from XTSqlField where DataNo = 'SQLBuyOrder' order by SerialNo");
    }
    // Lists the columns as they stand on the screen, each with its tag. The tag is the SerialNo of
    // the dictionary row behind the column, or 0 when there is no such row.
    QStringList fields() const
    {
        QStringList out;
        for (const GridColumn &c : grid->currentColumns())
            out << QStringLiteral("%1:%2").arg(c.fieldName).arg(c.tag);
        return out;
    }

    // The tests of this fixture do not show the form, so no rights are applied and no log lines
    // are written unless a test calls for it.
    TestForm form{QStringLiteral("frmBuyOrder")};
    DataSet ds;
    DataGrid *grid = nullptr;
};

TEST_F(RootGrid, ColumnsComeFromTheDictionary)
{
    // The rows are stored under SQLBuyOrder; the lower-case key must find them as well.
    form.initDbGrid(grid, "sqlbuyorder"); // keys ignore letter case
    ASSERT_EQ(grid->gridColumnCount(), 4);
    const GridColumns cols = grid->columns();
    EXPECT_EQ(cols[0].caption, "Goods Code");
    EXPECT_EQ(cols[0].width, 80);
    EXPECT_EQ(cols[1].width, 90); // ClientWidth 0
    EXPECT_TRUE(cols[2].readOnly);
    EXPECT_FALSE(cols[3].visible);
    EXPECT_EQ(fields(), (QStringList{"GoodsCode:1", "GoodsName:2", "Qty:3", "Hidden:4"}));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Quantity");
    // The read-only flag has to reach the model too, or the cell could still be edited.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);

    form.initDbGrid(grid, "SQLNoSuchKey"); // without rows the grid keeps its columns
    EXPECT_EQ(grid->gridColumnCount(), 4);
    EXPECT_EQ(messages.texts(), (QStringList{"Cannot find the SQl sentense of this module!"}));
}

TEST_F(RootGrid, OnlyAnAdministratorSavesTheLayout)
{
    form.initDbGrid(grid, "SQLBuyOrder");
    const QStringList before = stored();
    login("101", "clerk", "Clerk");
    // Gives the clerk a real change to save, so an unchanged table shows that the refusal came
    // before any writing.
    grid->horizontalHeader()->resizeSection(0, 150);
    EXPECT_FALSE(form.SaveGridColumns(grid, "SQLBuyOrder"));
    EXPECT_EQ(messages.texts(), (QStringList{"Only system administrator can use this function!"}));
    EXPECT_EQ(messages.last().caption, "Hint!");
    EXPECT_EQ(stored(), before);
}

TEST_F(RootGrid, SavedLayoutKeepsTheUsersOrderAndWidthsAndSkipsTheWindowsOwnColumns)
{
    loginAdmin();
    form.initDbGrid(grid, "SQLBuyOrder");
    GridColumns cols = grid->columns();
    GridColumn own;
    own.fieldName = "CostPrice"; // added by the window: Tag 0
    // The logical order is now GoodsCode 0, CostPrice 1, GoodsName 2, Qty 3, Hidden 4, and the
    // header calls below count by it.
    cols.insert(1, own);
    grid->setColumns(cols);
    QHeaderView *header = grid->horizontalHeader();
    // moveSection expects positions on the screen and resizeSection expects logical indexes, which
    // is why only the first call converts its index.
    header->moveSection(header->visualIndex(3), 0); // Qty first
    header->resizeSection(0, 111);                  // Goods Code
    EXPECT_EQ(fields(), (QStringList{"Qty:3", "GoodsCode:1", "CostPrice:0", "GoodsName:2", "Hidden:4"}));

    ASSERT_TRUE(form.SaveGridColumns(grid, "SQLBuyOrder"));
    // The new SerialNo is the place on the screen, counted from 1 with the window's own column
    // included. CostPrice stands third and is not stored, so the numbers run 1, 2, 4, 5. GoodsName
    // had no width and is now stored with the 90 it was shown at.
    EXPECT_EQ(stored(), (QStringList{"1|Qty|60|Quantity|false|true|true", "2|GoodsCode|111|Goods Code|true|false|true",
                                     "4|GoodsName|90|Goods Name|false|false|true",
                                     "5|Hidden|40|Hidden|false|false|false"}));
    // The tags follow the new serial numbers, as the next save finds its rows by them; CostPrice
    // keeps 0.
    EXPECT_EQ(fields(), (QStringList{"Qty:1", "GoodsCode:2", "CostPrice:0", "GoodsName:4", "Hidden:5"}));

    // A second save in the same window matches the rows it wrote.
    header->moveSection(header->visualIndex(grid->columnOfField("GoodsName")), 0);
    ASSERT_TRUE(form.SaveGridColumns(grid, "SQLBuyOrder"));
    EXPECT_EQ(stored(), (QStringList{"1|GoodsName|90|Goods Name|false|false|true", "2|Qty|60|Quantity|false|true|true",
                                     "3|GoodsCode|111|Goods Code|true|false|true",
                                     "5|Hidden|40|Hidden|false|false|false"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(RootGrid, ALayoutThatCannotBeStoredLeavesTheOldOneWhole)
{
    loginAdmin();
    form.initDbGrid(grid, "SQLBuyOrder");
    const QStringList before = stored();
    // A width of 500 or more is now refused by the database, which makes one row of the save fail
    // while the others would pass.
    sqlExec(db(), "alter table XTSqlField add constraint narrow_columns check (ClientWidth < 500)");
    // Nothing has been moved yet, so position 2 is still Qty. It then stands before Goods Name, so
    // a save that goes by position has rows to undo when the failing one is reached.
    grid->horizontalHeader()->moveSection(2, 0);
    grid->horizontalHeader()->resizeSection(1, 600); // Goods Name: its row fails
    EXPECT_FALSE(form.SaveGridColumns(grid, "SQLBuyOrder"));
    EXPECT_EQ(messages.texts(), (QStringList{"Failed while saving-getting the database!"}));
    EXPECT_EQ(stored(), before);
    // The tags keep the old numbers as well; otherwise they would no longer match the rows still
    // in the table.
    EXPECT_EQ(fields(), (QStringList{"Qty:3", "GoodsCode:1", "GoodsName:2", "Hidden:4"}));
}

TEST_F(RootGrid, NoTitleAndClearingTheControls)
{
    form.initDbGrid(grid, "SQLBuyOrder");
    GridColumns cols = grid->columns();
    // A column bound to no field of the data set stands first, so setting the title must not
    // depend on the first column having data.
    GridColumn unbound;
    unbound.fieldName = "NoSuchField";
    cols.prepend(unbound);
    grid->setColumns(cols);
    TfrmRoot::DrawGridNoTitle(grid, 0);
    EXPECT_EQ(grid->rowNumberTitle(), "");
    TfrmRoot::DrawGridNoTitle(grid, 1);
    EXPECT_EQ(grid->rowNumberTitle(), "No.");

    auto *edit = new QLineEdit("text", &form);
    auto *memo = new QPlainTextEdit("memo", &form);
    auto *combo = new QComboBox(&form);
    combo->addItems({"a", "b"});
    auto *list = new QListWidget(&form);
    list->addItems({"a", "b"});
    auto *spin = new QSpinBox(&form);
    spin->setValue(5);
    // Combo box and list lose their entries as well, not just the selection.
    form.ClearEditControls();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(list->count(), 0);
    // A spin box always has a number as its value, so being cleared can only be seen in its text.
    EXPECT_TRUE(spin->text().isEmpty());
    EXPECT_EQ(ds.recordCount(), 3); // the grid's data is not an edit control
}

TEST_F(RootGrid, CostColumnsAreMaskedWithoutTheCostRight)
{
    // Without columns of its own the grid offers the data set's fields, so CostPrice can be found
    // although the dictionary has no row for it.
    grid->setColumns({});
    struct Case {
        const char *no, *code, *name;
        bool masked;
    } cases[] = {
        {"103", "viewer", "Viewer", true},
        {"101", "clerk", "Clerk", false}, // holds CostPriceView
        {"001", "system", "Administrator", false},
    };
    const int cost = grid->columnOfField("CostPrice");
    // All three operators use the same grid and the viewer comes first, so the clerk's pass also
    // shows that an existing mask is taken off again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        login(c.no, c.code, c.name);
        // The empty name among the fields must do no harm, and Qty is masked together with the
        // price.
        TfrmRoot::ApplyCostPriceMask(grid, "CostPrice", "", "Qty");
        EXPECT_EQ(grid->isMasked("CostPrice"), c.masked);
        EXPECT_EQ(grid->isMasked("Qty"), c.masked);
        // Row 1 is the second record, 1.25 times 2, which gives 2.5; the model is asked for row 0
        // and gives 1.25. Both ways of reading a cell have to respect the mask.
        EXPECT_EQ(grid->cellText(1, cost), c.masked ? "******" : "2.5");
        EXPECT_EQ(grid->model()->data(grid->model()->index(0, cost)).toString(), c.masked ? "******" : "1.25");
        // The set of masked fields holds the names in lower case.
        EXPECT_EQ(grid->maskedFields().contains("costprice"), c.masked);
    }
}

// ---------------------------------------------------------------------------
// Print menu

class RootPrint : public RootGrid
{
protected:
    void SetUp() override
    {
        RootGrid::SetUp();
        // The Not ours template belongs to another module and must not appear in this window's
        // menu.
        sqlExec(db(), "insert into XTReport (ModuleNo, ReportName, Report, IsDefault) values"
                      " ('frmBuyOrder', 'Delivery note', 'old', 1), ('frmBuyOrder', 'Invoice', '<invoice/>', 0),"
                      " ('frmSaleOrder', 'Not ours', 'x', 0), ('frmBuyOrder', 'Label', '<label/>', 0)");
        // A changed row moves to the end of the table's storage.
        sqlExec(db(), "update XTReport set Report = '<delivery/>' where ReportName = 'Delivery note'");
        // The numbers are assigned by the database, so they are read back. In this order 0 is
        // Delivery note, 1 is Invoice and 2 is Label.
        numbers = rowsOf(db(), "select ReportNo from XTReport where ModuleNo = 'frmBuyOrder' order by ReportNo");
        form.addReportDataSource(grid);
    }
    // Writes the menu as text, with object name and caption for an item and a dash for a
    // separator, so one comparison covers content and order.
    QStringList items() const
    {
        QStringList out;
        for (QAction *a : form.suiPrintMenu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + a->text());
        return out;
    }
    // Finds a menu item by its object name and gives nullptr when it is absent. The tests look an
    // item up again after the menu is refilled and keep no old pointer.
    QAction *item(const QString &name) const
    {
        for (QAction *a : form.suiPrintMenu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    QStringList numbers;
    RecordingPrinter printer;
};

TEST_F(RootPrint, MenuListsTheModulesTemplatesByNumberThenTheDesigner)
{
    form.InitPrintMenu();
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(items(), (QStringList{"Pm" + numbers[0] + "=Delivery note", "Pm" + numbers[1] + "=Invoice",
                                    "Pm" + numbers[2] + "=Label", "-", "Designer=Design Report..."}));
    form.InitPrintMenu(); // filled again, not appended
    EXPECT_EQ(items().size(), 5);
}

TEST_F(RootPrint, AnItemHandsItsTemplateToTheEngine)
{
    // Makes the recorder the current print service until the end of the test.
    ScopedReportPrintService engine(&printer);
    // The quote in the name must reach the report variable unchanged.
    login("104", "oneil", "O'Neil");
    grid->setFieldMasked("CostPrice", true);
    form.InitPrintMenu();
    QAction *invoice = item("Pm" + numbers[1]);
    ASSERT_NE(invoice, nullptr);

    invoice->trigger(); // the window cannot print: nothing happens
    EXPECT_TRUE(printer.jobs.isEmpty());

    form.canPrint = true;
    // The setting is changed between the two clicks, so it has to be read when an item is
    // triggered and not when the menu is filled.
    LoginContext.PrintPrivew = false;
    invoice->trigger();
    LoginContext.PrintPrivew = true;
    item("Pm" + numbers[0])->trigger();
    ASSERT_EQ(printer.jobs.size(), 2);

    // The reference stays valid because no further job is added to the list after this point.
    const RecordingPrinter::Job &direct = printer.jobs[0];
    EXPECT_EQ(direct.templateBytes, QByteArray("<invoice/>"));
    EXPECT_EQ(direct.title, "Invoice");
    EXPECT_FALSE(direct.preview); // printed at once
    EXPECT_EQ(direct.variables.names(), QStringList{"操作员"});
    EXPECT_EQ(direct.variables.value("操作员"), QVariant(QStringLiteral("O'Neil")));
    ASSERT_EQ(direct.dataSources.size(), 1);
    EXPECT_EQ(direct.dataSources[0].name, "frDBDataSet1");
    EXPECT_EQ(direct.dataSources[0].dataSet.data(), &ds);
    // The engine reads the data set directly, past the grid, so the masked fields have to be
    // handed over with it.
    EXPECT_EQ(direct.dataSources[0].maskedFields, QSet<QString>{"costprice"});

    EXPECT_EQ(printer.jobs[1].templateBytes, QByteArray("<delivery/>"));
    EXPECT_EQ(printer.jobs[1].title, "Delivery note");
    EXPECT_TRUE(printer.jobs[1].preview);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(RootPrint, MissingEngineOrTemplateIsReported)
{
    form.canPrint = true;
    form.InitPrintMenu();
    // No print service has been installed yet, so the click ends in a message.
    item("Pm" + numbers[1])->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"The report engine is not available!"}));
    messages.clear();

    ScopedReportPrintService engine(&printer);
    // The row goes after the menu was filled, which leaves an item whose template can no longer be
    // read.
    sqlExec(db(), "delete from XTReport where ReportName = 'Invoice'");
    item("Pm" + numbers[1])->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"The report template no longer exists!"}));
    EXPECT_TRUE(printer.jobs.isEmpty());
    // Two templates, the separator and the designer item are left.
    EXPECT_EQ(items().size(), 4); // the menu was filled again
}

TEST_F(RootPrint, DesignerOpensThroughTheRegistryAndTheMenuIsFilledAgain)
{
    form.canPrint = true;
    form.InitPrintMenu();
    item("Designer")->trigger(); // no designer registered: nothing opens
    EXPECT_EQ(items().size(), 5);

    QString module;
    // Acts as the operator inside the designer: it checks that module and data set were set as
    // properties before the dialog runs, then adds a template.
    ScopedModalRunner runner([&](QWidget *w) {
        module = w->property("PrintModule").toString();
        EXPECT_EQ(w->property("PrintDataSet").value<QObject *>(), &ds);
        sqlExec(db(), "insert into XTReport (ModuleNo, ReportName) values ('frmBuyOrder', 'New layout')");
    });
    WindowClass designer;
    designer.className = "TfrmReportDesign";
    designer.kind = WindowKind::Dialog;
    designer.mode = WindowOpenMode::Dialog;
    designer.factory = [](QWidget *owner) { return new QWidget(owner); };
    ScopedWindowClass registered(designer);
    item("Designer")->trigger();
    EXPECT_EQ(module, "frmBuyOrder");
    // Four templates, the separator and the designer item. The new template has the highest
    // number, so it comes fourth, at index 3.
    EXPECT_EQ(items().size(), 6);
    EXPECT_TRUE(items().at(3).endsWith("=New layout"));
}
