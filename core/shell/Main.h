#pragma once
#include "core/account/StartupFlow.h"
#include "core/windows/MainMenuTable.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QTimer;
class TfrmOARec;
class QMdiArea;
class QMenu;
class QToolButton;
class WindowRegistry;

// ---------------------------------------------------------------------------
// The program folder and its settings file.

// The folder of the program, ending in "/": the executable's folder unless
// SetProgramFolder chose another (tests do).
QString ProgramFolder();
// An empty folder returns to the executable's folder.
void SetProgramFolder(const QString &folder);
// The settings file: LoginContext.ConfigFileName once start-up has set it,
// else ProgramFolder() + "ConfigServer.ini".
QString ConfigServerFile();

// ---------------------------------------------------------------------------
// The logo store: the pictures of the back office, kept once for the whole
// process (created by the main window, owned by the application object).
// Each picture is read from ProgramFolder() + "Image/Logo/<name>.png" when
// that file exists; otherwise a picture drawn by the program stands in, so a
// missing file never leaves a window without its picture.
//   imgPelko_Background  the main window's background
//   imgPelko_Welcome     the splash window
//   imgPelko_POS         the logo of the login wizard
class TfrmLogoImage : public QObject
{
    Q_OBJECT
public:
    static QStringList PictureNames();
    // The store, created on first use (owned by the application object).
    static TfrmLogoImage *instance();

    // Reads the pictures again (after pictures were installed).
    void Reload();
    // The picture of that name; a null pixmap for another name.
    QPixmap picture(const QString &name) const;
    // Puts the picture kept for a product title into `image`: for the
    // program's own title "Pelko POS System" that is imgPelko_POS. For a
    // title without a picture (or a null `image`) nothing changes.
    void LoadImage(const QString &title, QLabel *image) const;

private:
    explicit TfrmLogoImage(QObject *parent);
    QHash<QString, QPixmap> m_pictures;
};

// ---------------------------------------------------------------------------
// The main menu's coverage: how many window entries open a registered window.

struct TMenuCoverage {
    int WindowEntries = 0; // every window entry of the main menu
    int Opening = 0;       // those whose window class is registered
};
TMenuCoverage MainMenuCoverage();
// "menu entries: N of M open a window".
QString MenuCoverageLine();

// Registers the window classes built so far (company record, workstation
// defaults, about box) in the window registry; returns the class names it
// added (those already registered are left alone). The program calls it once
// before the main window is built.
QStringList RegisterCoreWindows();

// ---------------------------------------------------------------------------


// Why IniMain told the program to end.
enum class TStartStop {
    None,          // it did not (or has not run)
    NotConnected,  // the server could not be reached and no operator logged in afterwards
    NoOperator,    // no operator logged in (wizard cancelled, or no wizard in this build)
    UpgradeFailed, // "Upgrading the account book failed! "
    Upgraded,      // "Exit the system after upgrade, and then enter again!"
    Terminated,    // the error handler ended the program meanwhile
};

// Starts an outside program without waiting for it; true when it started.
using TProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

// The back office's main window: the menu bar built from the main menu table,
// the MDI area holding the child windows (as tabs or as classic windows), and
// the status bar. Object name "frmMain".
//
// Menu. Every entry of MainMenuEntries() is a QAction whose text is the
// entry's caption and whose objectName is its component name; a top menu or
// submenu is a QMenu of that objectName whose menuAction() bears the name
// too. An entry is visible when it is not hidden by the table and
//   * a window entry: its window class is registered in the WindowRegistry
//     (no placeholder windows: the others stay hidden until their window is
//     built and registered);
//   * an action entry: the action can run here (the two login-wizard actions
//     need the wizard, see LoginWizardAvailable());
//   * a submenu: at least one of its entries is visible.
// The developer menu "NDesign" is hidden unless ToggleDesignMenu() showed it.
// Visibility is worked out when the window is built, whenever a top menu is
// about to show, and by RefreshMenu().
//
// Start-up hooks. IniMain does the start-up steps this build has (settings,
// splash, connection, failure message, the final decision) and calls virtual
// hooks for the steps that belong to the account register, the login wizard
// and the schema upgrade:
//   * CreateDemoAccount(): the register and the default account set, on the
//     first successful connection; does nothing here.
//   * ShowLoginWizard(page): the login wizard on page 0 (server), 1 (account
//     set) or 2 (operator). Here it opens the window class "TfrmUseAccount"
//     when one is registered (see ShowLoginWizard); without one nobody can log
//     in, and Loginflag is 1 only when LoginContext.UserName is already set.
//   * UpdateOldAccount(): the schema upgrade with "Upgrade.dat" beside the
//     program (UpdateAccountSet); 1 (nothing to do) when there is none.
// A later build overrides them in a descendant or fills them in here.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // ---- Start-up.
    // The start-up dialogue; false means the program must end before its
    // message loop (StartStop() says why).
    bool IniMain();
    TStartStop StartStop() const { return m_startStop; }
    // After IniMain: whether the server was reached, and whether the register
    // database existed then (when it did not, the shared connection is open
    // on the server's maintenance database so that it can be created).
    bool Connected() const { return m_connected; }
    bool RegisterExists() const { return m_registerExists; }
    // How long the splash stays after a successful connection (ms).
    int SplashDelayMs = 2000;

    // The register database's name (the account register of the server).
    virtual QString RegisterDatabaseName() const;
    virtual void CreateDemoAccount();
    virtual TLoginWizardResult ShowLoginWizard(int page);
    virtual bool LoginWizardAvailable() const;
    virtual int UpdateOldAccount();

    // ---- First show.
    // Status bar, server name and child-window style; runs once when the
    // window is first shown (callable directly).
    virtual void IniForm();

    // ---- Status bar: panels 0 server, 1 account set, 2 operator, 3 edition.
    QString StatusPanelText(int index) const;
    void SetStatusPanelText(int index, const QString &text);
    // "Edition:  " + "Pos(Back)" + " V" + version.
    static QString EditionText(const QString &version);

    // ---- Child windows.
    QMdiArea *MdiArea() const { return m_mdi; }
    // An empty value counts as "True"; exactly "True" gives tabs, anything
    // else classic windows.
    static bool TabbedFromMainShowFlag(const QString &value);
    // Tabs (each window fills the area) or classic windows (each with its
    // frame, whole inside the area), for this session.
    void SetTabbedMdi(bool tabbed);
    // The operator's choice: SetTabbedMdi, remembered as MainForm/MainShowFlag
    // of the settings file for the next start ("Combination Forms" and the
    // "split Form" button).
    void ChooseTabbedMdi(bool tabbed);
    bool TabbedMdi() const;
    QPixmap BackgroundPicture() const { return m_background; }

    // ---- Menu.
    QAction *MenuItem(const QString &name) const; // letter case ignored; nullptr when unknown
    QMenu *Menu(const QString &name) const;       // a top menu or submenu
    void RefreshMenu();
    bool MenuEntryVisible(const QString &name) const;
    // Runs the entry as a click on it would (also while it is hidden: the
    // workbench and navigation pages run entries by name). Returns the window
    // it opened or brought forward; nullptr for an action entry, and for a
    // window entry whose class is not registered (then nothing happens).
    QWidget *OpenMenuEntry(const QString &name);
    void ToggleDesignMenu();
    bool DesignMenuShown() const { return m_designShown; }

    // ---- Commands of action entries.
    void RunMenuAction(TMenuAction action);
    void CloseActiveWindow();
    // The arranging commands switch a tabbed layout to classic windows first.
    void CascadeWindows();
    void TileHorizontal(); // one window above the other, each as wide as the area
    void TileVertical();   // side by side, each as high as the area
    void MinimizeAll();
    void ArrangeIcons();   // the minimized windows in a row along the bottom
    void CombinationForms(); // tabs on; workbench and desktop closed
    void SplitForms();       // classic windows; workbench and desktop closed
    // "Counter": the calculator program (setting [Programs] Calculator).
    void StartCalculator();
    // "Help ": the help file (setting [Programs] HelpFile, default program
    // folder + "Velto Software's Instruction.Chm") opened with the help
    // viewer (setting [Programs] HelpViewer, default xdg-open).
    void OpenHelp();
    // "Remote assistance": asks, then starts the remote-assistance program
    // (setting [Programs] RemoteAssistance). Also used by the login wizard.
    static void RemoteAssistance();
    // "Change Operator": every child window is closed first (CloseChildWindows;
    // a refusal cancels the change), then the wizard on its operator page;
    // when an operator logged in, panel 2 := "Operator:" +
    // LoginContext.UserName and operatorChanged() is emitted. The workbench
    // and the desktop open again afterwards.
    virtual void ChangeOperator();
    // "Change Account-book": the same around the wizard's account-set page;
    // when a set was chosen, panels 0-2 := "Server Name: ", "Account-book
    // Name: ", "Operator: " + the values, and accountBookChanged() is emitted.
    virtual void ChangeAccountBook();
    // Closes every child window, the newest first, each through its own close
    // (a window with unsaved edits asks); false, with that window in front,
    // when one refused.
    bool CloseChildWindows();
    // The workbench and the desktop, as the first show opens them.
    void OpenHomeWindows();

    // The outside-program seam; returns the previous starter. An empty
    // starter restores the default (QProcess::startDetached).
    static TProgramStarter SetProgramStarter(TProgramStarter starter);

    // ---- Timers (MainTimers.cpp), both one second, started by the first
    // show. Each tick reads Clock::current() and works only when TimerGuard
    // allows it (no modal dialog, no transaction, no BusyScope).
    // Timer1: while the account set uses internal messages, claims the
    // operator's unread FZOAInfo rows and shows one pop-up per row; an error
    // is logged and the poll tries again a minute later.
    // Timer2: runs the automatic daily balance (RunAutoDayBalance) when a
    // time of "Auto.ini" is due (AutoBalanceDue), and once a minute the
    // automatic backup when its schedule is due (RunAutoBackUp).
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    void Timer1Timer();
    void Timer2Timer();
    // The message pop-ups still open.
    QList<TfrmOARec *> MessagePopups() const;

Q_SIGNALS:
    void operatorChanged();
    void accountBookChanged();

protected:
    // First show: IniForm, then the workbench and the desktop when their
    // window classes are registered.
    virtual void FormShow();
    void showEvent(QShowEvent *event) override;
    // The exit question "Are you sure to exit the system?"; Yes writes the
    // log line "exit system" and lets the window close.
    void closeEvent(QCloseEvent *event) override;

private:
    void createTimers();
    void startTimers();
    void PollMessages();
    // The pop-ups of the messages shown so far: the operator who read them
    // has gone.
    void closeMessagePopups();
    void buildMenu();
    void buildStatusBar();
    bool refreshEntry(const TMainMenuEntry &entry);
    bool actionAvailable(TMenuAction action) const;
    void menuItemTriggered(const QString &name);
    QWidget *openWindowEntry(const TMainMenuEntry &entry);
    void tile(bool horizontal);
    void classicForArranging();
    void closeWorkbenchAndDesktop();
    void watchTabBar();
    bool ConnectToServer();
    void ReadServerSettings();

    QMdiArea *m_mdi = nullptr;
    QToolButton *m_splitButton = nullptr;
    QList<QLabel *> m_panels;
    QHash<QString, QAction *> m_items; // lower-case name -> item
    QHash<QString, QMenu *> m_menus;   // lower-case name -> menu
    QPixmap m_background;
    QPointer<QWidget> m_watchedTabBar; // the MDI area's tab bar, once styled
    std::function<bool(QWidget *)> m_previousShowCheck; // the registry's, while this window installs its own
    bool m_designShown = false;
    bool m_shown = false;
    TStartStop m_startStop = TStartStop::None;
    bool m_connected = false;
    bool m_registerExists = false;
    QDateTime m_lastBalanceTick; // the last tick Timer2 compared the times at
    QDateTime m_lastBackUpCheck; // the last tick Timer2 read the backup schedule at
    QDateTime m_pollRetryAt;     // after a poll error: no poll before this
    QList<QPointer<TfrmOARec>> m_popups;
    QString m_serverName, m_user, m_password; // SysSet of the settings file (password in clear, memory only)
};
