/*
 * Google Test cases that drive the main window and its start-up with scripted answers in place of
 * people. Each test first gets a temporary program folder and a saved login context, then builds a
 * window, triggers menu entries or calls start-up, and compares menus, child windows, messages,
 * database rows and pictures with what is expected. Small guards undo changes to the process-wide
 * state, which includes the login context, the window registry and the program starter. They rely
 * on C++ destroying locals in reverse order, so the order of declarations inside a test matters.
 * The fixtures based on PgTest add a PostgreSQL database and the named connections that the
 * program shares.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/Scrambler.h"
#include "common/ServerConnection.h"
#include "core/shell/About.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/MainMenuTable.h"
#include "core/shell/Splash.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <memory>

namespace
{
// Describes a window class whose factory makes an empty QWidget, so that a test can look at how a
// window is opened without its real content. The factory keeps the pointer itself, so the counter
// behind it must outlive the registration; nullptr means that nobody counts.
WindowClass plainClass(const QString &className, WindowOpenMode mode, WindowKind kind, int *made)
{
    WindowClass c;
    c.className = className;
    c.caption = className;
    c.mode = mode;
    c.kind = kind;
    c.factory = [made](QWidget *owner) {
        if (made)
            ++*made;
        return new QWidget(owner);
    };
    return c;
}

// The program folder of a test: a temporary folder with its own settings file.
class ProgramFolderGuard
{
public:
    // The context is copied before it is touched, so everything a test later writes into the
    // global LoginContext is undone by the destructor. Emptying ConfigFileName keeps a settings
    // path of an earlier test from pointing past the new folder.
    ProgramFolderGuard()
    {
        SetProgramFolder(m_dir.path());
        m_saved = LoginContext;
        LoginContext.ConfigFileName.clear();
    }
    ~ProgramFolderGuard()
    {
        // The folder still exists while this body runs: m_dir is a member, and QTemporaryDir
        // deletes its files only when it is destroyed afterwards.
        LoginContext = m_saved;
        SetProgramFolder(QString());
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString ini() const { return path("ConfigServer.ini"); }
    // Loads, changes and saves the settings in one call, so the value is on disk before a window
    // reads it. The assertion leaves only this helper when saving fails; the calling test records
    // the failure and goes on.
    void set(const QString &section, const QString &key, const QString &value)
    {
        IniFile file(ini());
        file.setValue(section, key, value);
        ASSERT_TRUE(file.save());
    }

private:
    QTemporaryDir m_dir;
    TLoginContext m_saved;
};

// A main window that is deleted (without the exit question) at the end.
struct MainWindow {
    // Held by pointer to the base class so that a test can put a derived window with scripted
    // hooks in its place.
    std::unique_ptr<TfrmMain> main = std::make_unique<TfrmMain>();
    ~MainWindow()
    {
        // The order counts: closing a main window brings up the exit question, so it is deleted
        // before the remaining top-level windows are closed.
        main.reset();
        closeTopLevelWindows();
    }
    TfrmMain *operator->() const { return main.get(); }
};
} // namespace

// ---------------------------------------------------------------------------
// Menu

TEST(MainWindowMenu, HoldsEveryEntryWithItsCaptionAndComponentName)
{
    ProgramFolderGuard folder;
    MainWindow main;
    EXPECT_EQ(main->objectName(), "frmMain");
    EXPECT_EQ(main->windowTitle(), "Pelko POS System");
    EXPECT_EQ(LoginContext.SoftwareName, "Pelko POS System");
    EXPECT_EQ(main->menuBar()->objectName(), "suiMainMenu1");

    // The menu table is the reference: each of its entries must have an action in the built
    // window. SCOPED_TRACE adds the entry's name to a failure, which would otherwise not tell
    // which round of the loop broke.
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        SCOPED_TRACE(e.Name.toStdString());
        QAction *item = main->MenuItem(e.Name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), e.Name);
        EXPECT_EQ(item->text(), e.Caption);
        // The item sits in the menu the table names.
        QWidget *holder = e.Parent.isEmpty() ? static_cast<QWidget *>(main->menuBar()) : main->Menu(e.Parent);
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(holder->actions().contains(item));
        if (e.Kind == TMainMenuKind::TopMenu || e.Kind == TMainMenuKind::SubMenu) {
            ASSERT_NE(main->Menu(e.Name), nullptr);
            EXPECT_EQ(main->Menu(e.Name)->objectName(), e.Name);
            // A menu and its entry must share one action, because in Qt hiding a menu's menuAction
            // is what hides the whole menu.
            EXPECT_EQ(main->Menu(e.Name)->menuAction(), item);
        }
        if (!e.Shortcut.isEmpty()) {
            EXPECT_EQ(item->shortcut(), QKeySequence(e.Shortcut));
        }
    }
    // The menu bar holds the top menus in the table's order.
    QStringList tops;
    // An empty parent name asks for the top level. Comparing complete lists catches a wrong order
    // as well as an action in the bar that the table does not know.
    for (const TMainMenuEntry *e : MainMenuChildren(QString()))
        tops << e->Name;
    QStringList bar;
    for (QAction *a : main->menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, tops);
}

TEST(MainWindowMenu, OnlyEntriesWithARegisteredWindowAreVisible)
{
    ProgramFolderGuard folder;
    MainWindow main;
    const WindowRegistry &registry = WindowRegistry::instance();
    // Entries whose class happens to be registered are passed over, so the check holds whatever
    // else was registered in this process.
    for (const TMainMenuEntry &e : MainMenuEntries())
        if (e.Kind == TMainMenuKind::Window && !registry.contains(e.WindowClass)) {
            EXPECT_FALSE(main->MenuEntryVisible(e.Name)) << e.Name.toStdString();
        }

    // Menus without a visible entry are hidden with them; actions that need
    // nothing but the main window are shown.
    EXPECT_FALSE(main->MenuEntryVisible("NQT"));
    EXPECT_FALSE(main->MenuEntryVisible("NJHReport"));
    EXPECT_TRUE(main->MenuEntryVisible("NWindow"));
    EXPECT_TRUE(main->MenuEntryVisible("C1"));
    EXPECT_TRUE(main->MenuEntryVisible("N45"));
    EXPECT_TRUE(main->MenuEntryVisible("NHelpDocunment"));
    EXPECT_TRUE(main->MenuEntryVisible("N55"));
    // Changing operator or account set needs the login wizard.
    EXPECT_FALSE(main->MenuEntryVisible("NXTChangeUeser"));
    EXPECT_FALSE(main->MenuEntryVisible("NXTChangeAccount"));

    // Counts the widgets made by all three classes registered in the block below.
    int made = 0;
    {
        // These registrations last until the closing brace. The main window already exists, so its
        // menu learns of them through RefreshMenu(). One registered class is enough to bring up
        // the entry and the menu above it: the shop class shows NQTShop and with it NQT.
        ScopedWindowClass supplier(plainClass("TfrmSupplierInfo", WindowOpenMode::Once, WindowKind::MdiChild, &made));
        // Hidden by the table: stays hidden when its window exists.
        ScopedWindowClass level(plainClass("TfrmClientLevelInfo", WindowOpenMode::Once, WindowKind::MdiChild, &made));
        ScopedWindowClass shop(plainClass("TfrmShopInfo", WindowOpenMode::Once, WindowKind::MdiChild, &made));
        ASSERT_TRUE(supplier.added() && level.added() && shop.added());
        main->RefreshMenu();
        EXPECT_TRUE(main->MenuEntryVisible("NJBSupplier"));
        EXPECT_TRUE(main->MenuEntryVisible("NJB"));
        EXPECT_TRUE(main->MenuEntryVisible("NQTShop"));
        EXPECT_TRUE(main->MenuEntryVisible("NQT"));
        EXPECT_FALSE(main->MenuEntryVisible("NJBClientLevel"));
        EXPECT_FALSE(main->MenuEntryVisible("ypeInfo1")); // nothing else of it is built
    }
    // A top menu refreshes itself before it opens.
    emit main->Menu("NQT")->aboutToShow();
    // The classes were unregistered at the end of the block and nobody called RefreshMenu() since,
    // so the signal alone has to hide the entry and the menu that it leaves empty.
    EXPECT_FALSE(main->MenuEntryVisible("NQTShop"));
    EXPECT_FALSE(main->MenuEntryVisible("NQT"));
    // Working out what is visible must not build a window: after all the refreshes no factory has
    // run.
    EXPECT_EQ(made, 0);
}

// Clicks each entry a given number of times and checks whether that reused a child window, made
// another one or ran a dialog.
TEST(MainWindowMenu, EntriesOpenTheirWindowTheWayTheEntrySays)
{
    ProgramFolderGuard folder;
    MainWindow main;
    main->SetTabbedMdi(false);
    QMdiArea *area = main->MdiArea();
    ASSERT_EQ(WindowRegistry::instance().mdiArea(), area);

    QStringList modalRuns;
    // Takes the place of running a dialog, which would block the test. It notes the object name,
    // whether the main window is the parent and, if set, the DialogPage property, for example
    // "frmCreateAccount owned page 1".
    ScopedModalRunner runner([&](QWidget *w) {
        modalRuns << w->objectName() + (w->parentWidget() == main.main.get() ? " owned" : " alone")
                         + (w->property("DialogPage").isValid() ? " page " + w->property("DialogPage").toString() : "");
    });

    // The class mode and kind are what the class registers for itself; the entry in the menu table
    // may ask for something else. The last two columns are the outcome after all clicks of the
    // case.
    struct Case {
        const char *entry;
        const char *className;
        WindowOpenMode classMode;
        WindowKind kind;
        int clicks;
        int children;      // child windows in the MDI area afterwards
        QStringList modal; // modal runs
    };
    const QList<Case> cases{
        {"NJBSupplier", "TfrmSupplierInfo", WindowOpenMode::Once, WindowKind::MdiChild, 2, 1, {}},
        {"NXTUser", "TfrmUserInfo", WindowOpenMode::EachTime, WindowKind::MdiChild, 2, 2, {}},
        {"NXTChangePSW", "TfrmChangePasswoed", WindowOpenMode::Dialog, WindowKind::Dialog, 2, 0,
         {"frmChangePasswoed owned", "frmChangePasswoed owned"}},
        {"NXTAccountOptions", "TfrmCreateAccount", WindowOpenMode::Dialog, WindowKind::Dialog, 1, 0,
         {"frmCreateAccount owned page 1"}},
        // The entry's way wins over the class's usual one.
        {"NJBBrand", "TfrmBrandInfo", WindowOpenMode::Dialog, WindowKind::Dialog, 2, 1, {}},
        {"NJBGoodsType", "TfrmGoodsType", WindowOpenMode::Once, WindowKind::MdiChild, 1, 0, {"frmGoodsType owned"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        int made = 0;
        ScopedWindowClass cls(plainClass(c.className, c.classMode, c.kind, &made));
        ASSERT_TRUE(cls.added());
        // The class was registered after the window was built, so without this the entry would
        // still be hidden and the assertion on its visibility would end the test.
        main->RefreshMenu();
        QAction *item = main->MenuItem(c.entry);
        ASSERT_TRUE(item && item->isVisible());
        modalRuns.clear();
        for (int i = 0; i < c.clicks; ++i)
            item->trigger();
        pump();
        EXPECT_EQ(int(area->subWindowList().size()), c.children);
        EXPECT_EQ(modalRuns, c.modal);
        if (c.children > 0) {
            EXPECT_TRUE(FormExists(WindowName(c.className)));
        }
        // Each widget made must be accounted for as a child or as a modal run. Two clicks on
        // NJBSupplier give 1 + 0 = 1, so the second click reused the window; two clicks on
        // NXTChangePSW give 0 + 2 = 2, a new dialog each time.
        EXPECT_EQ(made, c.children + int(c.modal.size()));
        // Closing a child does not have to delete it, so whatever is left is deleted by hand and
        // the next case starts with an empty area. The loop runs over the list returned by value,
        // which the deletions do not disturb.
        area->closeAllSubWindows();
        for (QMdiSubWindow *sub : area->subWindowList())
            delete sub;
        pump();
    }
}

// The coverage line itself is checked with every window of the program
// registered (tests/apps/backoffice); here the core's own entries show.
TEST(MainWindowMenu, RegisteredCoreWindowsShowTheirEntries)
{
    // Keeps the names that this call added, so that exactly those are taken out again and later
    // tests find the registry as it was.
    const QStringList added = RegisterCoreWindows();
    // Declared before the folder and the window and therefore destroyed after them: the classes
    // stay registered as long as the main window lives. It also works when an assertion leaves the
    // test early.
    struct Unregister {
        QStringList names;
        ~Unregister()
        {
            for (const QString &n : names)
                WindowRegistry::instance().remove(n);
        }
    } unregister{added};

    ProgramFolderGuard folder;
    MainWindow main;
    for (const char *name : {"NJBCompany", "Defaultselection1", "NHelpAbount"})
        EXPECT_TRUE(main->MenuEntryVisible(name)) << name;
}

// ---------------------------------------------------------------------------
// Action entries

TEST(MainWindowActions, OutsideProgramsComeFromTheSettings)
{
    ProgramFolderGuard folder;
    MainWindow main;
    // An installed program: a script that does nothing.
    const QString tool = folder.path("tool.sh");
    writeFile(tool, "#!/bin/sh\nexit 0\n");
    // The script needs the execute bit to count as a program; without it a search for an
    // executable would pass it over.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(folder.path("manual.chm"), "help");

    QStringList started;
    bool startWorks = true;
    // The starter is static and so outlives the window, while the lambda refers to locals of this
    // test. The previous one is put back before those locals go, because this guard is declared
    // after them.
    struct Restore {
        TProgramStarter previous;
        ~Restore() { TfrmMain::SetProgramStarter(std::move(previous)); }
    } restore{TfrmMain::SetProgramStarter([&](const QString &program, const QStringList &args) {
        // Reduces a start to the file name and its arguments, so an absolute and a relative
        // setting give the same record. Without arguments the joined text ends in a blank, which
        // trimmed() removes.
        started << QStringList{QFileInfo(program).fileName(), args.join(' ')}.join(' ').trimmed();
        return startWorks;
    })};

    // A start that fails is still recorded, because the starter was asked: the case "calculator
    // that fails to start" expects both "tool.sh" and a message. When the program is missing the
    // starter is not reached and the list stays empty.
    struct Case {
        const char *what;
        QList<QPair<QString, QString>> programs; // [Programs] keys
        const char *entry;
        QList<MsgAnswer> answers;
        bool starts;
        QStringList started;
        QString message; // part of the one message shown (besides the question)
    };
    const QString manual = folder.path("manual.chm");
    const QList<Case> cases{
        {"calculator", {{"Calculator", tool}}, "N55", {}, true, {"tool.sh"}, ""},
        {"calculator named relative to the program folder", {{"Calculator", "./tool.sh"}}, "N55", {}, true, {"tool.sh"}, ""},
        {"calculator missing", {{"Calculator", "no-such-calculator-here"}}, "N55", {}, true, {},
         "\"no-such-calculator-here\" was not found"},
        {"calculator that fails to start", {{"Calculator", tool}}, "N55", {}, false, {"tool.sh"}, "could not be started"},
        {"help", {{"HelpFile", manual}, {"HelpViewer", tool}}, "NHelpDocunment", {}, true, {"tool.sh " + manual}, ""},
        {"help file missing", {{"HelpViewer", tool}}, "NHelpDocunment", {}, true, {},
         "Velto Software's Instruction.Chm\" was not found"},
        {"remote assistance declined", {{"RemoteAssistance", tool}}, "e1", {MsgAnswer::No}, true, {}, ""},
        {"remote assistance", {{"RemoteAssistance", tool}}, "e1", {MsgAnswer::Yes}, true, {"tool.sh"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without settings; otherwise the calculator of one case would still be
        // configured in the next.
        QFile::remove(folder.ini());
        for (const auto &p : c.programs)
            folder.set("Programs", p.first, p.second);
        started.clear();
        startWorks = c.starts;
        MessageRecorder messages;
        // Answers are queued before the trigger because the question is asked while trigger() is
        // still running.
        for (MsgAnswer a : c.answers)
            messages.answer(a);
        main->MenuItem(c.entry)->trigger();
        EXPECT_EQ(started, c.started);
        QStringList shown;
        // Only messages with a lone Ok button are counted here. The question before remote
        // assistance has Yes and No and is checked separately below.
        for (const auto &m : messages.messages())
            if (m.buttons == MsgButtons::Ok)
                shown << m.text;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().contains(c.message)) << shown.first().toStdString();
        }
        if (!c.answers.isEmpty()) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.messages().first().caption, "Hint");
            EXPECT_EQ(messages.messages().first().buttons, MsgButtons::YesNo);
            EXPECT_EQ(messages.messages().first().icon, MsgIcon::Question);
        }
    }
}

namespace {
// The wizard's outcome scripted: records the page it was asked for.
class WizardMain : public TfrmMain
{
public:
    // Stays -1 until the wizard is asked for, a value that none of the expected pages has.
    int page = -1;
    int loginflag = 0, selectFlag = 0;
    // Fills the login context even when both flags are 0. This lets the test prove that the window
    // goes by the flags: after a cancelled run "Mary" is in the context, yet the panel must still
    // read "Operator:old".
    TLoginWizardResult ShowLoginWizard(int p) override
    {
        page = p;
        LoginContext.ServerName = "db1";
        LoginContext.AccountName = "Shop";
        LoginContext.UserName = "Mary";
        TLoginWizardResult r;
        r.Shown = true;
        r.Loginflag = loginflag;
        r.SelectAccountFlag = selectFlag;
        return r;
    }
};
} // namespace

TEST(MainWindowActions, WizardActionsUpdateTheStatusBar)
{
    ProgramFolderGuard folder;
    MainWindow holder;
    // Replaces the plain window made by the holder. The new window is built first and the old one
    // is deleted during the assignment; the holder's destructor then deletes the new one like any
    // other.
    holder.main = std::make_unique<WizardMain>();
    auto *main = static_cast<WizardMain *>(holder.main.get());
    int made = 0;
    // Both entries depend on this class being registered. The factory itself is not needed, since
    // the overridden hook answers in place of the dialog.
    ScopedWindowClass wizard(plainClass("TfrmUseAccount", WindowOpenMode::Dialog, WindowKind::Dialog, &made));
    main->RefreshMenu();
    ASSERT_TRUE(main->MenuEntryVisible("NXTChangeUeser"));
    ASSERT_TRUE(main->MenuEntryVisible("NXTChangeAccount"));
    main->SetStatusPanelText(0, "Server Name:old");
    main->SetStatusPanelText(1, "Account-book Name:old");
    main->SetStatusPanelText(2, "Operator:old");

    // Counts the signals over the cancelled and the accepted runs together, so a signal sent on a
    // cancelled run would show up in the totals.
    int operatorSignals = 0, accountSignals = 0;
    QObject::connect(main, &TfrmMain::operatorChanged, [&] { ++operatorSignals; });
    QObject::connect(main, &TfrmMain::accountBookChanged, [&] { ++accountSignals; });

    // Cancelled: nothing changes.
    main->MenuItem("NXTChangeUeser")->trigger();
    EXPECT_EQ(main->page, 2);
    EXPECT_EQ(main->StatusPanelText(2), "Operator:old");
    main->MenuItem("NXTChangeAccount")->trigger();
    EXPECT_EQ(main->page, 1);
    EXPECT_EQ(main->StatusPanelText(1), "Account-book Name:old");

    main->loginflag = 1;
    main->MenuItem("NXTChangeUeser")->trigger();
    EXPECT_EQ(main->StatusPanelText(2), "Operator:Mary");
    main->selectFlag = 1;
    main->MenuItem("NXTChangeAccount")->trigger();
    // An account change rewrites all three panels and puts a blank after the colon, whereas the
    // operator change above wrote "Operator:Mary" without one. The expected texts keep that
    // difference.
    EXPECT_EQ(main->StatusPanelText(0), "Server Name: db1");
    EXPECT_EQ(main->StatusPanelText(1), "Account-book Name: Shop");
    EXPECT_EQ(main->StatusPanelText(2), "Operator: Mary");
    // Four triggers give one signal of each sort: the two cancelled runs send none, and changing
    // the account set does not also report a changed operator.
    EXPECT_EQ(operatorSignals, 1);
    EXPECT_EQ(accountSignals, 1);
}

// Being switched on and being visible are two things here: the menu appears only if it was toggled
// on and one of its tools is registered.
TEST(MainWindowActions, TheDeveloperMenuShowsOnlyWithItsTools)
{
    ProgramFolderGuard folder;
    MainWindow main;
    main->ToggleDesignMenu();
    EXPECT_TRUE(main->DesignMenuShown());
    EXPECT_FALSE(main->MenuEntryVisible("NDesign")); // no tool built
    int made = 0;
    ScopedWindowClass tool(plainClass("TfrmSQLMade", WindowOpenMode::Dialog, WindowKind::Dialog, &made));
    main->RefreshMenu();
    EXPECT_TRUE(main->MenuEntryVisible("NDesign"));
    EXPECT_TRUE(main->MenuEntryVisible("SQL1"));
    main->ToggleDesignMenu();
    EXPECT_FALSE(main->MenuEntryVisible("NDesign"));

    // Nobody logged in: the tool does not open.
    ScopedModalRunner runner([](QWidget *) {});
    EXPECT_EQ(main->OpenMenuEntry("SQL1"), nullptr);
    // The counter shows that the refusal comes before the factory runs, not after a dialog was
    // built and thrown away.
    EXPECT_EQ(made, 0);
}

// ---------------------------------------------------------------------------
// With an account set

class MainWindowDb : public PgTest
{
protected:
    // A fatal failure in the base SetUp() returns from that function only, so it has to be asked
    // for here; otherwise the rest would run without a database. The context is filled after the
    // guard has copied it, so the guard undoes these values too.
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder = std::make_unique<ProgramFolderGuard>();
        // Opens the connection under the name the program itself uses, so the windows find it
        // without going through start-up.
        ASSERT_TRUE(ConnectServer(QString::fromLatin1(TDMFM::ConnectionName), server().serverName(),
                                  server().appUser(), dbName(), server().appPassword()));
        LoginContext.DBName = dbName();
        LoginContext.AccountName = "Demo";
        LoginContext.UserName = "Admin";
        m_folder->set("SysSet", "servername", "dbhost,5432");
    }
    void TearDown() override
    {
        pgClose(QString::fromLatin1(TDMFM::ConnectionName));
        m_folder.reset();
        PgTest::TearDown();
    }
    std::unique_ptr<ProgramFolderGuard> m_folder;
};

TEST_F(MainWindowDb, StatusBarShowsServerAccountOperatorAndEdition)
{
    MessageRecorder messages;
    MainWindow main;
    // Runs three times on the same window: each call has to read the edition afresh from
    // XTUpgrade. The fresh database gives "V1", the added row "V3.05" and the emptied table a bare
    // "V" without an error message.
    main->IniForm();
    EXPECT_EQ(LoginContext.ServerName, "dbhost,5432");
    EXPECT_EQ(main->statusBar()->objectName(), "suiStatusBar1");
    EXPECT_EQ(main->StatusPanelText(0), "Server Name:dbhost,5432");
    EXPECT_EQ(main->StatusPanelText(1), "Account-book Name:Demo");
    EXPECT_EQ(main->StatusPanelText(2), "Operator:Admin");
    EXPECT_EQ(main->StatusPanelText(3), "Edition:  Pos(Back) V1");

    sqlExec(db(), "insert into XTUpgrade (UpgradeID, CurrVersion) values (2, 3.05)");
    main->IniForm();
    EXPECT_EQ(main->StatusPanelText(3), "Edition:  Pos(Back) V3.05");
    sqlExec(db(), "delete from XTUpgrade");
    main->IniForm();
    EXPECT_EQ(main->StatusPanelText(3), "Edition:  Pos(Back) V");

    // The panels keep their widths.
    const int widths[] = {180, 200, 150, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = main->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->minimumWidth(), widths[i]);
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// The comparison is exact: an absent or empty value and "True" give tabs, while any other spelling
// in the list, even "true" or "TRUE", gives classic windows.
TEST_F(MainWindowDb, MainShowFlagChoosesTabsOrClassicWindows)
{
    struct Case {
        const char *value; // nullptr: key absent
        bool tabbed;
    };
    const QList<Case> cases{{nullptr, true}, {"", true}, {"True", true}, {"true", false},
                            {"False", false}, {"TRUE", false}, {"1", false}};
    MainWindow main;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        QFile::remove(m_folder->ini());
        if (c.value)
            m_folder->set("MainForm", "MainShowFlag", c.value);
        EXPECT_EQ(TfrmMain::TabbedFromMainShowFlag(ReadIniString(m_folder->ini(), "MainForm", "MainShowFlag")),
                  c.tabbed);
        // Puts the window into the opposite mode first, so that IniForm() has to switch it. For
        // "True" it starts with classic windows and must end with tabs; without this a call that
        // did nothing could pass.
        main->SetTabbedMdi(!c.tabbed);
        main->IniForm();
        EXPECT_EQ(main->TabbedMdi(), c.tabbed);
        EXPECT_EQ(main->MdiArea()->viewMode(), c.tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    }
}

TEST_F(MainWindowDb, WindowMenuArrangesTheChildWindows)
{
    // Written before the window is made and shown. The test does not call IniForm() itself; the
    // assertion on TabbedMdi() below confirms that the setting has been taken up by then.
    m_folder->set("MainForm", "MainShowFlag", "False");
    MainWindow main;
    main->resize(900, 600);
    main->show();
    // The sizes compared below are meaningful only once the window is shown and its layout has
    // been applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.main.get()));
    ASSERT_FALSE(main->TabbedMdi());

    // The mode that opens a new window each time gives three children from a single class; nobody
    // counts them, hence the nullptr.
    ScopedWindowClass cls(plainClass("TfrmNote", WindowOpenMode::EachTime, WindowKind::MdiChild, nullptr));
    for (int i = 0; i < 3; ++i) {
        QWidget *w = WindowRegistry::instance().open("TfrmNote", main.main.get());
        ASSERT_NE(w, nullptr);
        w->resize(200, 150);
    }
    QMdiArea *area = main->MdiArea();
    // A fixed list of the three children for the arrangement checks. It does not follow later
    // changes: once a child has been closed further down, the count is read from the area again
    // and this list is left alone.
    const QList<QMdiSubWindow *> subs = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 3);
    const QRect client = area->viewport()->rect();

    // Reads the positions anew on every call, as each menu action moves the same three windows.
    auto geometries = [&] {
        QList<QRect> list;
        for (QMdiSubWindow *s : subs)
            list << s->geometry();
        return list;
    };
    main->MenuItem("T1")->trigger(); // side by side
    {
        QSet<int> xs;
        for (const QRect &r : geometries()) {
            EXPECT_EQ(r.top(), client.top());
            EXPECT_EQ(r.height(), client.height());
            // One pixel of tolerance covers a width that three does not divide: 899 / 3 is 299
            // with 2 left over, so some windows may be 300 wide.
            EXPECT_NEAR(r.width(), client.width() / 3, 1);
            xs << r.left();
        }
        // Three different left edges prove that the windows lie next to each other without fixing
        // which one comes first.
        EXPECT_EQ(xs.size(), 3);
    }
    main->MenuItem("H2")->trigger(); // one above the other
    {
        QSet<int> ys;
        for (const QRect &r : geometries()) {
            EXPECT_EQ(r.left(), client.left());
            EXPECT_EQ(r.width(), client.width());
            EXPECT_NEAR(r.height(), client.height() / 3, 1);
            ys << r.top();
        }
        EXPECT_EQ(ys.size(), 3);
    }
    main->MenuItem("C1")->trigger(); // cascaded: each one further down and right
    {
        QSet<int> tops;
        for (const QRect &r : geometries())
            tops << r.top();
        EXPECT_EQ(tops.size(), 3);
    }
    main->MenuItem("C2")->trigger();
    for (QMdiSubWindow *s : subs)
        EXPECT_TRUE(s->isMinimized());
    main->MenuItem("Arrange1")->trigger(); // in a row along the bottom
    {
        QSet<int> xs;
        for (const QRect &r : geometries()) {
            EXPECT_EQ(r.bottom(), client.bottom());
            xs << r.left();
        }
        EXPECT_EQ(xs.size(), 3);
    }
    // All three are minimized at this point. One is restored and made active so that the close
    // entry has a definite window to work on; exactly one child may go, which leaves 2.
    subs[1]->showNormal();
    area->setActiveSubWindow(subs[1]);
    main->MenuItem("l1")->trigger();
    pump();
    EXPECT_EQ(area->subWindowList().size(), 2);

    // Tabs on (at the bottom); a middle click closes a tab.
    main->MenuItem("CombinationForms1")->trigger();
    EXPECT_TRUE(main->TabbedMdi());
    EXPECT_EQ(area->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(area->tabsClosable());
    // The tab bar is made by QMdiArea itself in tabbed view and can only be reached as a child
    // object. It has one tab for each of the two remaining windows.
    auto *tabs = area->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    QTest::mouseClick(tabs, Qt::MiddleButton, {}, tabs->tabRect(0).center());
    pump();
    EXPECT_EQ(area->subWindowList().size(), 1);

    // Classic windows again through the header button.
    auto *split = main->findChild<QToolButton *>("splitForm");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->toolTip(), "split Form");
    // The button belongs to the tabbed mode only: it is visible now and must be gone after its own
    // click has switched back. isVisible() can be true only because the main window is shown.
    EXPECT_TRUE(split->isVisible());
    split->click();
    EXPECT_FALSE(main->TabbedMdi());
    EXPECT_FALSE(split->isVisible());
}

TEST_F(MainWindowDb, ClosingAsksFirstAndLogsTheExit)
{
    // Counts in the database on every call. The user in the condition is the operator that the
    // fixture's SetUp() put into the login context.
    auto exits = [&] {
        return sqlScalar(db(), "select count(*) from XTUserLog where ActionContent = 'exit system' and UserNo = 'Admin'")
            .toInt();
    };
    MessageRecorder messages;
    MainWindow main;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.main.get()));

    // With No the window must stay open and nothing may be logged. The menu entry is used here and
    // close() further down, so both ways out are shown to ask the same question.
    messages.answer(MsgAnswer::No);
    main->MenuItem("N45")->trigger(); // "Exit System"
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Hint");
    EXPECT_EQ(messages.last().text, "Are you sure to exit the system?");
    EXPECT_EQ(messages.last().icon, MsgIcon::Question);
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(exits(), 0);

    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(exits(), 1);
    // One message for each attempt: the accepted exit neither asks twice nor reports anything
    // after the log entry was written.
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST_F(MainWindowDb, AboutBoxShowsTitleEditionAndVersion)
{
    // Needs the database of the fixture: the version is the same "V1" that the status bar shows
    // for a fresh account set. The title is compared with the context as it stands, because no
    // main window is built here.
    TfrmAbout about;
    about.show();
    EXPECT_EQ(about.objectName(), "frmAbout");
    EXPECT_EQ(about.lblSoftwareName->text(), LoginContext.SoftwareName);
    EXPECT_EQ(about.lblVesion->text(), "Pos(Back)");
    EXPECT_EQ(about.lblVersionNo->text(), "V1");
    about.close();
}

// ---------------------------------------------------------------------------
// Start-up

namespace
{
// Start-up with the hooks of the later steps scripted.
class ScriptedMain : public TfrmMain
{
public:
    QString registerName;
    int demoAccounts = 0;
    QList<int> wizardPages;
    // When set, the call is still recorded but the base class gives the result. The outcome then
    // depends on whether an operator is already in the login context.
    bool useRealWizardHook = false;
    int loginflag = 1;
    // The cases below use 0 for a failed upgrade, 1 for nothing to upgrade and 2 for an upgrade
    // that was carried out. Only 1 lets start-up succeed.
    int upgrade = 1;

    QString RegisterDatabaseName() const override { return registerName; }
    void CreateDemoAccount() override { ++demoAccounts; }
    TLoginWizardResult ShowLoginWizard(int page) override
    {
        wizardPages << page;
        if (useRealWizardHook)
            return TfrmMain::ShowLoginWizard(page);
        TLoginWizardResult r;
        r.Shown = true;
        r.Loginflag = loginflag;
        return r;
    }
    int UpdateOldAccount() override { return upgrade; }
};
} // namespace

class StartUp : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder = std::make_unique<ProgramFolderGuard>();
        // Makes an empty database and fills it from the register script, separate from the account
        // database of the base class.
        m_registerName = server().createDatabase(QString(), "register");
        {
            // The braces end the life of this handle before pgClose(): Qt complains and leaves
            // queries unusable if a connection is removed while a QSqlDatabase still refers to it.
            const QSqlDatabase reg = server().connect("startup_register_setup", m_registerName);
            execSqlScriptFile(reg, QStringLiteral(VELTO_REGISTER_SCRIPT));
        }
        pgClose("startup_register_setup");
    }
    void TearDown() override
    {
        // Both connections are closed before the register is dropped, because PostgreSQL refuses
        // to drop a database that still has sessions. The name is empty if SetUp() stopped early,
        // and then there is nothing to drop.
        pgClose(QString::fromLatin1(TDMFM::ConnectionName));
        pgClose(QString::fromLatin1(TDMFM::RegisterConnectionName));
        if (!m_registerName.isEmpty())
            server().dropDatabase(m_registerName);
        m_folder.reset();
        PgTest::TearDown();
    }
    // Writes the login the way start-up expects to read it. The password goes in encoded, so a
    // successful connection also shows that decoding worked.
    void writeServer(const QString &serverName)
    {
        m_folder->set("SysSet", "servername", serverName);
        m_folder->set("SysSet", "adm", server().appUser());
        m_folder->set("SysSet", "admpsw", EncodeText(server().appPassword()));
    }
    std::unique_ptr<ProgramFolderGuard> m_folder;
    QString m_registerName;
};

TEST_F(StartUp, IniMainOutcomes)
{
    // The first fields set the scene, and from result on they say what start-up must report. The
    // pages show how far it got: an unreachable server asks for page 0, a working connection for
    // page 1.
    struct Case {
        const char *what;
        bool reachable;
        bool registerThere;
        bool realWizardHook;
        QString loggedInBefore;
        int loginflag;
        int upgrade;
        bool result;
        TStartStop stop;
        QList<int> pages;
        int demoAccounts;
        QStringList messages;
    };
    const QString cannotConnect = "Cannot connect with the appointed server ! Please ensure that the info is right.";
    const QList<Case> cases{
        {"server unreachable, wizard cancelled", false, true, false, "", 0, 1, false, TStartStop::NotConnected, {0}, 0,
         {cannotConnect}},
        {"server unreachable, wizard connects and logs in", false, true, false, "", 1, 1, true, TStartStop::None, {0},
         0, {cannotConnect}},
        {"connected, login cancelled", true, true, false, "", 0, 1, false, TStartStop::NoOperator, {1}, 1, {}},
        {"connected, logged in, nothing to upgrade", true, true, false, "", 1, 1, true, TStartStop::None, {1}, 1, {}},
        {"connected, upgrade failed", true, true, false, "", 1, 0, false, TStartStop::UpgradeFailed, {1}, 1,
         {"Upgrading the account book failed! "}},
        {"connected, upgraded", true, true, false, "", 1, 2, false, TStartStop::Upgraded, {1}, 1,
         {"Exit the system after upgrade, and then enter again!"}},
        {"first run: no register yet", true, false, false, "", 0, 1, false, TStartStop::NoOperator, {1}, 1, {}},
        {"no wizard in this build, nobody logged in", true, true, true, "", 0, 1, false, TStartStop::NoOperator, {1}, 1,
         {}},
        {"no wizard in this build, an operator is logged in", true, true, true, "Admin", 0, 1, true, TStartStop::None,
         {1}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Connections are shared by name across the process. One left open by the previous case
        // could make an unreachable server look connected.
        pgClose(QString::fromLatin1(TDMFM::ConnectionName));
        pgClose(QString::fromLatin1(TDMFM::RegisterConnectionName));
        QFile::remove(m_folder->ini());
        // The name has the form host,port; port 1 on this machine is used as an address where no
        // database server answers.
        writeServer(c.reachable ? server().serverName() : QStringLiteral("localhost,1"));
        LoginContext.UserName = c.loggedInBefore;

        MessageRecorder messages;
        ScriptedMain main;
        // Leaves out the waiting time of the splash window, which would otherwise be added to
        // every case.
        main.SplashDelayMs = 0;
        main.registerName = c.registerThere ? m_registerName : m_registerName + "_absent";
        main.useRealWizardHook = c.realWizardHook;
        main.loginflag = c.loginflag;
        main.upgrade = c.upgrade;

        // Traced for "connected, upgraded": the server answers, one demo account is requested, the
        // wizard is asked for page 1 and returns 1, the upgrade returns 2. So the result is false
        // with Upgraded as the reason, although nothing failed: the program has to be entered
        // again.
        EXPECT_EQ(main.IniMain(), c.result);
        EXPECT_EQ(main.StartStop(), c.stop);
        EXPECT_EQ(main.wizardPages, c.pages);
        EXPECT_EQ(main.demoAccounts, c.demoAccounts);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(LoginContext.ConfigFileName, m_folder->ini());
        EXPECT_EQ(LoginContext.DialogBorderFlag, 0);
        // The scripted wizard opens no connection, so this stays false for an unreachable server
        // even in the case where the wizard reports a login and start-up succeeds.
        EXPECT_EQ(main.Connected(), c.reachable);
        EXPECT_FALSE(FormExists("frmSplash")); // gone once start-up is through
        if (c.reachable) {
            // The password was unscrambled: the connection is open, on the
            // register, or on the server's maintenance database before the
            // register exists.
            const QSqlDatabase shared = DMFM.PADOConnetion1();
            ASSERT_TRUE(shared.isOpen());
            EXPECT_EQ(main.RegisterExists(), c.registerThere);
            EXPECT_EQ(sqlScalar(shared, "select current_database()").toString(),
                      c.registerThere ? m_registerName : QStringLiteral("postgres"));
            // Before the register exists the shared connection is open all the same, but the
            // separate register connection must not be.
            EXPECT_EQ(DMFM.Register().isOpen(), c.registerThere);
        }
        if (!c.messages.isEmpty()) {
            // The first message of an unreachable server is an error, while both upgrade messages
            // are hints.
            EXPECT_EQ(messages.messages().first().caption, c.reachable ? "Hint!" : "Error!");
        }
    }
}

TEST(Splash, ShowsTheMessageThePictureAndTheClock)
{
    ProgramFolderGuard folder;
    // Set before the splash window is made, since the title decides which picture it gets.
    LoginContext.SoftwareName = "Pelko POS System";
    TfrmSplash splash;
    splash.StartAnimation();
    splash.show();
    EXPECT_EQ(splash.objectName(), "frmSplash");
    EXPECT_EQ(splash.lblMsg->text(), "Conecting to the server,please wait for a moment.............");
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    EXPECT_TRUE(splash.Animating());
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    // Calls the timer's handler directly instead of waiting a second for it. The timer must still
    // be running afterwards, so that the clock goes on.
    splash.Timer1Timer();
    EXPECT_TRUE(splash.lblTime->text().startsWith("Current Date: "));
    EXPECT_TRUE(splash.Timer1->isActive());
    splash.StopAnimation();
    EXPECT_FALSE(splash.Animating());

    // Another product title keeps the picture it has.
    LoginContext.SoftwareName = "Other";
    TfrmSplash other;
    other.show();
    EXPECT_TRUE(other.Image1->pixmap().isNull());
}

TEST(LogoStore, GivesThePictureOfTheProductTitle)
{
    ProgramFolderGuard folder;
    // One store serves the whole process, so a picture changed here would still be changed in
    // later tests; the last steps of this test therefore bring the drawn one back.
    TfrmLogoImage *logo = TfrmLogoImage::instance();
    for (const QString &name : TfrmLogoImage::PictureNames())
        EXPECT_FALSE(logo->picture(name).isNull()) << name.toStdString();
    QLabel image;
    logo->LoadImage("Pelko POS System", &image);
    // Compared as images, because that compares the pixels and not merely whether both labels hold
    // the same pixmap object.
    EXPECT_EQ(image.pixmap().toImage(), logo->picture("imgPelko_POS").toImage());
    QLabel untouched;
    untouched.setText("as it was");
    logo->LoadImage("Another Title", &untouched);
    EXPECT_TRUE(untouched.pixmap().isNull());
    EXPECT_EQ(untouched.text(), "as it was");

    // A picture installed below the program folder takes the drawn one's place.
    QDir().mkpath(folder.path("Image/Logo"));
    // The unusual size of 12 by 8 is the mark by which the installed picture is told from the
    // drawn one.
    QImage installed(12, 8, QImage::Format_RGB32);
    installed.fill(Qt::red);
    ASSERT_TRUE(installed.save(folder.path("Image/Logo/imgPelko_POS.png")));
    logo->Reload();
    EXPECT_EQ(logo->picture("imgPelko_POS").size(), QSize(12, 8));
    // Only the picture with the same name is replaced; one without an installed file keeps its
    // drawn version.
    EXPECT_NE(logo->picture("imgPelko_Welcome").size(), QSize(12, 8));
    // Removing the file is not enough, as the store has already loaded it. The second Reload()
    // must fall back to the drawn picture.
    QFile::remove(folder.path("Image/Logo/imgPelko_POS.png"));
    logo->Reload();
    EXPECT_NE(logo->picture("imgPelko_POS").size(), QSize(12, 8));
}

// ---------------------------------------------------------------------------
// Screenshot: the main window as a person sees it, rendered offscreen. It is
// written to the build folder; with VELTO_UPDATE_SCREENSHOTS=1 it also
// replaces docs/images/main-window.png in the source tree.

TEST_F(MainWindowDb, Screenshot)
{
    // Registered before the window is made, so that the menu in the picture shows the entries of
    // these windows.
    const QStringList added = RegisterCoreWindows();
    struct Unregister {
        QStringList names;
        ~Unregister()
        {
            for (const QString &n : names)
                WindowRegistry::instance().remove(n);
        }
    } unregister{added};

    MessageRecorder messages;
    LoginContext.AccountName = "Demo Company";
    LoginContext.UserName = "system";
    m_folder->set("SysSet", "servername", "localhost,5432");
    MainWindow main;
    main->resize(1024, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.main.get()));
    pump();
    const QImage image = main->grab().toImage();
    // grab() delivers device pixels, so this also requires a scale factor of 1; at a factor of 2
    // the image would be 2048 by 1400.
    ASSERT_EQ(image.size(), QSize(1024, 700));
    QSet<QRgb> colours;
    // Looks at every seventh pixel in both directions, 147 columns by 100 rows or 14700 samples,
    // which is plenty for counting colours and much quicker than reading the full image.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours << image.pixel(x, y);
    EXPECT_GT(colours.size(), 20); // not a blank window
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    const QString buildCopy = QStringLiteral(VELTO_BUILD_DIR "/screenshots/main-window.png");
    // QImage::save() does not create folders, so the target folder has to exist first.
    QDir().mkpath(QFileInfo(buildCopy).path());
    EXPECT_TRUE(image.save(buildCopy));
    if (qEnvironmentVariable("VELTO_UPDATE_SCREENSHOTS") == QLatin1String("1")) {
        EXPECT_TRUE(image.save(QStringLiteral(VELTO_SOURCE_DIR "/docs/images/main-window.png")));
    }
}
