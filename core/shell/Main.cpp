#include "core/shell/Main.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/Scrambler.h"
#include "common/ServerConnection.h"
#include "common/SystemInfo.h"
#include "core/shell/About.h"
#include "core/account/AccountRegister.h"
#include "core/admin/AdminWindows.h"
#include "core/admin/SysTemReset.h"
#include "core/admin/Upgrade.h"
#include "core/admin/DataProcessing.h"
#include "core/account/UseAccount.h"
#include "core/account/CreateAccount.h"
#include "core/account/OpertorLogin.h"
#include "core/shell/Application.h"
#include "core/account/ChangePasswoed.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Organ.h"
#include "core/routines/Rights.h"
#include "core/windows/DesignMenu.h"
#include "core/framework/Root.h"
#include "core/framework/RootMDI.h"
#include "core/shell/Splash.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace
{
const char *const ProductTitle = "Pelko POS System";
const char *const CannotConnect = "Cannot connect with the appointed server ! Please ensure that the info is right.";
const char *const ExitQuestion = "Are you sure to exit the system?";
const char *const UpgradeFailed = "Upgrading the account book failed! ";
const char *const UpgradeDone = "Exit the system after upgrade, and then enter again!";
const char *const ProgramsSection = "Programs";
const char *const LoginWizardClass = "TfrmUseAccount";

QString g_programFolder;
TProgramStarter g_starter;
QPointer<TfrmLogoImage> g_logo;

QString key(const QString &name)
{
    return name.toLower();
}

// ---- Pictures drawn when no picture file is installed.

QPixmap gradientPicture(QSize size, QColor top, QColor bottom)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

QPixmap drawnPicture(const QString &name)
{
    const QString title = QString::fromLatin1(ProductTitle);
    if (name == QLatin1String("imgPelko_Background")) {
        QPixmap pixmap = gradientPicture(QSize(1280, 800), QColor(0xe8, 0xf0, 0xf8), QColor(0xb8, 0xcc, 0xe4));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(255, 255, 255, 150));
        QFont f = p.font();
        f.setPixelSize(72);
        f.setBold(true);
        p.setFont(f);
        p.drawText(pixmap.rect().adjusted(0, 0, -60, -60), Qt::AlignRight | Qt::AlignBottom, title);
        return pixmap;
    }
    if (name == QLatin1String("imgPelko_Welcome")) {
        QPixmap pixmap = gradientPicture(QSize(480, 300), QColor(0x1f, 0x4e, 0x8c), QColor(0x0b, 0x23, 0x45));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(34);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 60, 480, 60), Qt::AlignCenter, title);
        f.setPixelSize(15);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 120, 480, 30), Qt::AlignCenter, QStringLiteral("Velto Management System"));
        return pixmap;
    }
    if (name == QLatin1String("imgPelko_POS")) {
        QPixmap pixmap = gradientPicture(QSize(240, 80), QColor(0x1f, 0x4e, 0x8c), QColor(0x14, 0x36, 0x64));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(pixmap.rect(), Qt::AlignCenter, title);
        return pixmap;
    }
    return {};
}

// An MDI area whose background picture is stretched over the whole area.
class TMdiClient : public QMdiArea
{
public:
    explicit TMdiClient(QWidget *parent) : QMdiArea(parent) {}
    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        applyPicture();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QMdiArea::resizeEvent(event);
        applyPicture();
    }

private:
    void applyPicture()
    {
        if (m_picture.isNull() || viewport()->size().isEmpty())
            return;
        setBackground(QBrush(m_picture.scaled(viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    QPixmap m_picture;
};

WindowOpenMode toOpenMode(TMenuOpenMode mode)
{
    switch (mode) {
    case TMenuOpenMode::Dialog:
        return WindowOpenMode::Dialog;
    case TMenuOpenMode::NewEachTime:
        return WindowOpenMode::EachTime;
    default:
        return WindowOpenMode::Once;
    }
}

// The modal runner the registry uses now (tests install their own).
WindowRegistry::ModalRunner currentModalRunner()
{
    WindowRegistry &registry = WindowRegistry::instance();
    WindowRegistry::ModalRunner runner = registry.setModalRunner({});
    registry.setModalRunner(runner);
    return runner;
}

// Where an outside program is: a path (relative paths below the program
// folder) that is an executable file, or a name found on PATH. Empty when
// there is none.
QString locateProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QString path = QDir::isAbsolutePath(program) ? program : ProgramFolder() + program;
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// Starts the program named by [Programs] `key` of the settings file, or the
// first of `defaults` that is installed when the key is empty. A missing or
// failing program is reported; false then.
bool startProgram(const QString &key, const QStringList &defaults, const QStringList &arguments)
{
    const QString configured = ReadIniString(ConfigServerFile(), QString::fromLatin1(ProgramsSection), key).trimmed();
    QString found;
    QString wanted = configured;
    if (!configured.isEmpty()) {
        found = locateProgram(configured);
    } else {
        for (const QString &candidate : defaults) {
            found = locateProgram(candidate);
            if (!found.isEmpty())
                break;
        }
        wanted = defaults.join(QStringLiteral("\", \""));
    }
    if (found.isEmpty()) {
        ShowHint(QStringLiteral("The program \"%1\" was not found on this computer. Name the program to use as "
                                "%2= in the section [%3] of \"%4\".")
                     .arg(wanted, key, QString::fromLatin1(ProgramsSection), ConfigServerFile()));
        return false;
    }
    const bool started = g_starter ? g_starter(found, arguments) : QProcess::startDetached(found, arguments);
    if (!started)
        ShowError(QStringLiteral("The program \"%1\" could not be started.").arg(found));
    return started;
}

void waitMs(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void reportError(const std::exception &error)
{
    if (TorvexApplication *app = TorvexApplication::instance())
        app->handleError(error);
    else if (const auto *db = dynamic_cast<const DbError *>(&error))
        ShowApplicationError(db->message());
    else
        ShowApplicationError(QString::fromUtf8(error.what()));
}

bool terminating()
{
    const TorvexApplication *app = TorvexApplication::instance();
    return app && app->terminating();
}

// Opens `target` like `source`: same server, user, password and options.
bool openLike(QSqlDatabase target, const QSqlDatabase &source, const QString &database)
{
    if (target.isOpen())
        target.close();
    target.setHostName(source.hostName());
    target.setPort(source.port());
    target.setUserName(source.userName());
    target.setPassword(source.password());
    target.setConnectOptions(source.connectOptions());
    target.setDatabaseName(database);
    return target.open();
}
} // namespace

// ---------------------------------------------------------------------------
// Program folder

QString ProgramFolder()
{
    QString folder = g_programFolder;
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString ConfigServerFile()
{
    return LoginContext.ConfigFileName.isEmpty() ? ProgramFolder() + QStringLiteral("ConfigServer.ini")
                                                 : LoginContext.ConfigFileName;
}

// ---------------------------------------------------------------------------
// Logo store

TfrmLogoImage::TfrmLogoImage(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmLogoImage"));
    Reload();
}

void TfrmLogoImage::Reload()
{
    m_pictures.clear();
    for (const QString &name : PictureNames()) {
        QPixmap picture(ProgramFolder() + QStringLiteral("Image/Logo/") + name + QStringLiteral(".png"));
        m_pictures.insert(name, picture.isNull() ? drawnPicture(name) : picture);
    }
}

QStringList TfrmLogoImage::PictureNames()
{
    return {QStringLiteral("imgPelko_Background"), QStringLiteral("imgPelko_Welcome"), QStringLiteral("imgPelko_POS")};
}

TfrmLogoImage *TfrmLogoImage::instance()
{
    if (!g_logo)
        g_logo = new TfrmLogoImage(QCoreApplication::instance());
    return g_logo;
}

QPixmap TfrmLogoImage::picture(const QString &name) const
{
    return m_pictures.value(name);
}

void TfrmLogoImage::LoadImage(const QString &title, QLabel *image) const
{
    if (!image)
        return;
    if (title == QLatin1String(ProductTitle))
        image->setPixmap(picture(QStringLiteral("imgPelko_POS")));
}

// ---------------------------------------------------------------------------
// Coverage and registration

TMenuCoverage MainMenuCoverage()
{
    TMenuCoverage coverage;
    const WindowRegistry &registry = WindowRegistry::instance();
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        if (e.Kind != TMainMenuKind::Window)
            continue;
        ++coverage.WindowEntries;
        if (registry.contains(e.WindowClass))
            ++coverage.Opening;
    }
    return coverage;
}

QString MenuCoverageLine()
{
    const TMenuCoverage c = MainMenuCoverage();
    return QStringLiteral("menu entries: %1 of %2 open a window").arg(c.Opening).arg(c.WindowEntries);
}

QStringList RegisterCoreWindows()
{
    QStringList added;
    const auto add = [&added](WindowClass cls) {
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    };
    add(TfrmOrgan::windowClass());
    add(TfrmSelectSET::windowClass());
    add(TfrmAbout::windowClass());
    add(TfrmChangePasswoed::windowClass());
    for (const QString &name : {QStringLiteral("TfrmUseAccount"), QStringLiteral("TfrmOpertorLogin"),
                                QStringLiteral("TfrmCreateAccount")})
        if (!WindowRegistry::instance().contains(name))
            added << name;
    RegisterAccountWindows();
    added << RegisterAdminWindows();
    // Data processing from the login wizard's hidden key.
    TfrmUseAccount::SetDataProcessing([](QWidget *owner, const QString &source, int posFlag, const QString &admin) {
        DataProcessingSteps steps;
        steps.chooseRange = [owner](QDateTime &begin, QDateTime &end, double &discount) {
            TfrmSelectDateNDisc dialog(owner);
            dialog.ShowModal();
            begin = dialog.dtBeginDAte;
            end = dialog.dtEndDate;
            discount = dialog.fltDisc;
            return dialog.blnOK;
        };
        steps.createSet = [owner] {
            TfrmCreateAccount dialog(owner);
            dialog.ProgramFolder = ProgramFolder();
            dialog.SelectPage(TfrmCreateAccount::CreationPage);
            dialog.ShowModal();
            return dialog.DBName;
        };
        RunDataProcessing(source, posFlag, admin, ProgramFolder(), steps);
    });
    // The account-book clearing is confirmed by a system administrator.
    TfrmSysTemReset::ConfirmAdministrator() = [](QWidget *owner) {
        const TAdminConfirmation admin = TfrmOpertorLogin::Confirm(DMFM.PADOConnetion1(), owner);
        return admin.Confirmed ? admin.UserName : QString();
    };
    return added;
}

// ---------------------------------------------------------------------------
// Main window: creation

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));

    LoginContext.SoftwareName = QString::fromLatin1(ProductTitle);
    TfrmLogoImage *logo = TfrmLogoImage::instance();

    auto *mdi = new TMdiClient(this);
    mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi = mdi;
    setCentralWidget(m_mdi);
    if (LoginContext.SoftwareName.contains(QLatin1String("Pelko"))) {
        m_background = logo->picture(QStringLiteral("imgPelko_Background"));
        mdi->setPicture(m_background);
    }
    if (qApp)
        QGuiApplication::setApplicationDisplayName(LoginContext.SoftwareName);
    setWindowTitle(LoginContext.SoftwareName);

    buildMenu();
    buildStatusBar();
    createTimers();
    // Closing a window brings back the one that was active before it (the
    // list a bill was opened from), not the oldest one.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        watchTabBar();
        if (sub && TabbedMdi())
            WindowRegistry::PlaceInMdiArea(sub, false); // tabbed, the active window fills the area
    });
    SetTabbedMdi(true);
    WindowRegistry::instance().setMdiArea(m_mdi);
    // A window brought forward is checked against the operator's rights as
    // a newly opened one is.
    m_previousShowCheck = WindowRegistry::instance().setShowCheck([](QWidget *w) {
        auto *root = qobject_cast<TfrmRoot *>(w);
        return !root || root->CheckViewRight();
    });
    SetDesignMenuToggle(this, [this] { ToggleDesignMenu(); });
    resize(1024, 700);
}

TfrmMain::~TfrmMain()
{
    // The MDI area outlives this body: sub-windows it activates while Qt
    // destroys them must not reach this window's handlers.
    if (m_mdi)
        m_mdi->disconnect(this);
    ClearDesignMenuToggle(this);
    if (WindowRegistry::instance().mdiArea() == m_mdi) {
        WindowRegistry::instance().setMdiArea(nullptr);
        WindowRegistry::instance().setShowCheck(std::move(m_previousShowCheck));
    }
}

void TfrmMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("suiMainMenu1"));
    bar->setNativeMenuBar(false);
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        QMenu *parentMenu = e.Parent.isEmpty() ? nullptr : m_menus.value(key(e.Parent));
        if (!e.Parent.isEmpty() && !parentMenu) {
            qWarning("Main menu: the entry %s names the unknown menu %s", qPrintable(e.Name), qPrintable(e.Parent));
            continue;
        }
        if (e.Kind == TMainMenuKind::TopMenu || e.Kind == TMainMenuKind::SubMenu) {
            QMenu *menu = parentMenu ? parentMenu->addMenu(e.Caption) : bar->addMenu(e.Caption);
            menu->setObjectName(e.Name);
            menu->menuAction()->setObjectName(e.Name);
            m_menus.insert(key(e.Name), menu);
            m_items.insert(key(e.Name), menu->menuAction());
            if (!parentMenu)
                connect(menu, &QMenu::aboutToShow, this, &TfrmMain::RefreshMenu);
            continue;
        }
        if (!parentMenu)
            continue; // entries always sit in a menu
        QAction *item = parentMenu->addAction(e.Caption);
        item->setObjectName(e.Name);
        if (!e.Shortcut.isEmpty()) {
            item->setShortcut(QKeySequence(e.Shortcut));
            item->setShortcutContext(Qt::ApplicationShortcut);
            addAction(item); // the shortcut works while the menu is closed
        }
        const QString name = e.Name;
        connect(item, &QAction::triggered, this, [this, name] { menuItemTriggered(name); });
        m_items.insert(key(e.Name), item);
    }

    m_splitButton = new QToolButton(bar);
    m_splitButton->setObjectName(QStringLiteral("splitForm"));
    m_splitButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    m_splitButton->setToolTip(QStringLiteral("split Form"));
    m_splitButton->setAutoRaise(true);
    connect(m_splitButton, &QToolButton::clicked, this, &TfrmMain::SplitForms);
    bar->setCornerWidget(m_splitButton, Qt::TopRightCorner);

    RefreshMenu();
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("suiStatusBar1"));
    bar->setSizeGripEnabled(false);
    const int widths[] = {180, 200, 150, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(panel, i == 3 ? 1 : 0);
        m_panels << panel;
    }
}

// ---------------------------------------------------------------------------
// Start-up

QString TfrmMain::RegisterDatabaseName() const
{
    return ::RegisterDatabaseName();
}

void TfrmMain::CreateDemoAccount()
{
    if (!m_connected)
        return;
    if (!m_registerExists) {
        // First run on this server: make the register, then work on it.
        if (!ConnectStartupServer(TServerLogin{m_serverName, m_user, m_password})) {
            if (const auto e = LastConnectionError())
                qWarning().noquote() << "Creating the account register failed:" << e->message();
            return;
        }
        m_registerExists = true;
    }
    CreateDefaultAccountSet(this);
}

bool TfrmMain::LoginWizardAvailable() const
{
    return WindowRegistry::instance().contains(QString::fromLatin1(LoginWizardClass));
}

TLoginWizardResult TfrmMain::ShowLoginWizard(int page)
{
    TLoginWizardResult result;
    if (!LoginWizardAvailable()) {
        // No wizard in this build: only an operator who is already logged in counts.
        result.Loginflag = LoginContext.UserName.isEmpty() ? 0 : 1;
        return result;
    }
    // The wizard shows the page named by its property "PageIndex" and hands
    // its results back in the properties "Loginflag" and "SelectAccountFlag",
    // read right after its modal run.
    result = RunLoginWizard(page, this);
    result.Shown = true;
    return result;
}

int TfrmMain::UpdateOldAccount()
{
    // A major upgrade lets the operator create the new set on the account
    // dialog's creation page.
    const auto create = [](QWidget *owner) {
        TfrmCreateAccount dialog(owner);
        dialog.ProgramFolder = ProgramFolder();
        dialog.SelectPage(TfrmCreateAccount::CreationPage);
        dialog.ShowModal();
        return NewAccountSet{dialog.AccountName, dialog.DBName};
    };
    return UpdateAccountSet(ProgramFolder() + QStringLiteral("Upgrade.dat"), this, create);
}

void TfrmMain::ReadServerSettings()
{
    LoginContext.ConfigFileName = ProgramFolder() + QStringLiteral("ConfigServer.ini");
    const TServerLogin login = ReadServerLogin(LoginContext.ConfigFileName);
    m_serverName = login.ServerName;
    m_user = login.User;
    m_password = login.Password;
}

bool TfrmMain::ConnectToServer()
{
    m_connected = false;
    m_registerExists = false;
    const QString registerDb = RegisterDatabaseName();
    QSqlDatabase shared = DMFM.PADOConnetion1();
    try {
        if (ConnectServer(shared, m_serverName, m_user, registerDb, m_password, &LoginContext.ResolvedDBName)) {
            m_registerExists = true;
        } else {
            const std::optional<DbError> first = LastConnectionError();
            // The server may be there without its register yet (first run):
            // then the maintenance database carries the connection until the
            // register is created.
            if (!ConnectServer(shared, m_serverName, m_user, QString(), m_password, &LoginContext.ResolvedDBName)) {
                if (first)
                    qWarning().noquote() << "Connecting to the database server failed:" << first->message();
                return false;
            }
            const bool exists = pgDatabaseExists(shared, registerDb);
            if (exists) {
                // The register is there but cannot be opened: no use going on.
                if (first)
                    qWarning().noquote() << "Opening the account register failed:" << first->message();
                shared.close();
                return false;
            }
        }
        if (m_registerExists && !openLike(DMFM.Register(), shared, registerDb)) {
            qWarning().noquote() << "Opening the account register failed.";
            shared.close();
            return false;
        }
    } catch (const DbError &e) {
        qWarning().noquote() << "Connecting to the database server failed:" << e.message();
        if (shared.isOpen())
            shared.close();
        return false;
    }
    m_connected = true;
    return true;
}

bool TfrmMain::IniMain()
{
    m_startStop = TStartStop::None;
    ReadServerSettings();
    LoginContext.DialogBorderFlag = GetWindowsVersionName() == QLatin1String("Windows Xp") ? 1 : 0;

    auto splash = std::make_unique<TfrmSplash>();
    splash->StartAnimation();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TLoginWizardResult wizard;
    if (ConnectToServer()) {
        waitMs(SplashDelayMs);
        splash->StopAnimation();
        splash.reset();
        CreateDemoAccount();
        wizard = ShowLoginWizard(1);
    } else {
        // The splash goes first, so that it cannot cover the message.
        splash->StopAnimation();
        splash.reset();
        ShowError(QString::fromLatin1(CannotConnect));
        wizard = ShowLoginWizard(0);
    }

    if (terminating()) {
        m_startStop = TStartStop::Terminated;
        return false;
    }
    if (wizard.Loginflag != 1) {
        m_startStop = m_connected ? TStartStop::NoOperator : TStartStop::NotConnected;
        return false;
    }
    switch (UpdateOldAccount()) {
    case 0:
        ShowHint(QString::fromLatin1(UpgradeFailed));
        m_startStop = TStartStop::UpgradeFailed;
        return false;
    case 2:
        ShowHint(QString::fromLatin1(UpgradeDone));
        m_startStop = TStartStop::Upgraded;
        return false;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// First show

void TfrmMain::IniForm()
{
    LoginContext.ServerName = ReadIniString(ConfigServerFile(), QStringLiteral("SysSet"), QStringLiteral("servername"));
    SetStatusPanelText(0, QStringLiteral("Server Name:") + LoginContext.ServerName);
    SetStatusPanelText(1, QStringLiteral("Account-book Name:") + LoginContext.AccountName);
    SetStatusPanelText(2, QStringLiteral("Operator:") + LoginContext.UserName);
    SetStatusPanelText(3, EditionText(GetDatabaseVersion(DMFM.PADOConnetion1())));

    const QString flag = ReadIniString(ConfigServerFile(), QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"));
    SetTabbedMdi(TabbedFromMainShowFlag(flag));
}

void TfrmMain::FormShow()
{
    IniForm();
    startTimers();
    OpenHomeWindows();
}

void TfrmMain::OpenHomeWindows()
{
    WindowRegistry &registry = WindowRegistry::instance();
    if (registry.contains(QStringLiteral("TfrmGuidForm")))
        registry.open(QStringLiteral("TfrmGuidForm"), this);
    if (registry.contains(QStringLiteral("TfrmMainDock")))
        registry.open(QStringLiteral("TfrmMainDock"), this);
}

bool TfrmMain::CloseChildWindows()
{
    // The newest first; each through its own close, so that a window with
    // unsaved edits asks and may refuse.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        QPointer<QMdiSubWindow> sub = *it;
        if (!sub || sub->isHidden())
            continue;
        if (!sub->close()) {
            if (sub) {
                WindowRegistry::PlaceInMdiArea(sub, false);
                m_mdi->setActiveSubWindow(sub);
            }
            return false;
        }
    }
    // Closed windows are destroyed before the next set or operator is used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // No is the default: Enter keeps the program running.
    const MsgAnswer answer =
        MessageService::current().ask(QStringLiteral("Hint"), QString::fromLatin1(ExitQuestion),
                                      MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No);
    if (answer != MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    if (DMFM.PADOConnetion1().isOpen())
        TfrmRoot::WriteUserLog(LoginContext.UserName, QStringLiteral("exit system"));
    event->accept();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Status bar

QString TfrmMain::StatusPanelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

void TfrmMain::SetStatusPanelText(int index, const QString &text)
{
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setText(text);
}

QString TfrmMain::EditionText(const QString &version)
{
    return QStringLiteral("Edition:  ") + QStringLiteral("Pos(Back)") + QStringLiteral(" V") + version;
}

// ---------------------------------------------------------------------------
// Child windows

bool TfrmMain::TabbedFromMainShowFlag(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("True");
}

bool TfrmMain::TabbedMdi() const
{
    return m_mdi->viewMode() == QMdiArea::TabbedView;
}

void TfrmMain::SetTabbedMdi(bool tabbed)
{
    TfrmRootMDI::SetTabbedMdi(tabbed);
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    if (tabbed) {
        m_mdi->setViewMode(QMdiArea::TabbedView);
        m_mdi->setTabPosition(QTabWidget::South);
        m_mdi->setTabsClosable(true);
        m_mdi->setTabsMovable(false);
        watchTabBar();
    } else {
        m_mdi->setViewMode(QMdiArea::SubWindowView);
    }
    // Child windows show their own title bar only as classic windows: tabbed,
    // each fills the area; classic, each gets its frame back, whole inside
    // the area.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        if (!qobject_cast<TfrmRootMDI *>(sub->widget()))
            continue;
        const bool shown = sub->isVisible();
        if (bool(sub->windowFlags() & Qt::FramelessWindowHint) != tabbed) {
            sub->setWindowFlag(Qt::FramelessWindowHint, tabbed);
            if (shown)
                sub->show();
        }
        if (!shown)
            continue;
        if (!tabbed && sub->isMaximized())
            sub->showNormal();
        WindowRegistry::PlaceInMdiArea(sub, false);
    }
    if (active && subs.contains(active))
        m_mdi->setActiveSubWindow(active);
    if (m_splitButton)
        m_splitButton->setVisible(tabbed);
}

void TfrmMain::ChooseTabbedMdi(bool tabbed)
{
    SetTabbedMdi(tabbed);
    // Remembered for this workstation: the next start opens the same way.
    WriteIniString(ConfigServerFile(), QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"),
                   tabbed ? QStringLiteral("True") : QStringLiteral("False"));
}

void TfrmMain::watchTabBar()
{
    // The tab bar exists once the area is tabbed (a middle click on a tab
    // closes it: the area's tab bar does that itself).
    QTabBar *bar = m_mdi->findChild<QTabBar *>();
    if (!bar || bar == m_watchedTabBar)
        return;
    m_watchedTabBar = bar;
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; }"));
    // Closing a tab goes back to the tab that was in front before it.
    bar->setSelectionBehaviorOnRemove(QTabBar::SelectPreviousTab);
}

void TfrmMain::CloseActiveWindow()
{
    m_mdi->closeActiveSubWindow();
}

void TfrmMain::classicForArranging()
{
    // Arranging needs windows with frames: the tabbed layout gives way to
    // classic windows for this session.
    if (TabbedMdi())
        SetTabbedMdi(false);
}

void TfrmMain::CascadeWindows()
{
    classicForArranging();
    m_mdi->cascadeSubWindows();
}

void TfrmMain::TileHorizontal()
{
    tile(true);
}

void TfrmMain::TileVertical()
{
    tile(false);
}

void TfrmMain::tile(bool horizontal)
{
    classicForArranging();
    QList<QMdiSubWindow *> windows;
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow *sub : subs)
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        QRect r;
        if (horizontal) {
            const int h = area.height() / n;
            r = QRect(area.left(), area.top() + i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            r = QRect(area.left() + i * w, area.top(), i == n - 1 ? area.width() - i * w : w, area.height());
        }
        sub->setGeometry(r);
    }
}

void TfrmMain::MinimizeAll()
{
    classicForArranging();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        sub->showMinimized();
}

void TfrmMain::ArrangeIcons()
{
    classicForArranging();
    const QRect area = m_mdi->viewport()->rect();
    int x = area.left();
    int y = -1;
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (y < 0)
            y = area.bottom() + 1 - size.height();
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            y -= size.height();
        }
        sub->move(x, y);
        x += size.width();
    }
}

void TfrmMain::closeWorkbenchAndDesktop()
{
    for (const char *name : {"frmGuidForm", "frmMainDock"}) {
        const QString form = QString::fromLatin1(name);
        if (!FormExists(form))
            continue;
        if (QWidget *w = WindowRegistry::openWindow(form)) {
            if (auto *root = qobject_cast<TfrmRoot *>(w))
                root->closeForm();
            else
                w->close();
        }
    }
}

void TfrmMain::CombinationForms()
{
    ChooseTabbedMdi(true);
    closeWorkbenchAndDesktop();
}

void TfrmMain::SplitForms()
{
    ChooseTabbedMdi(false);
    closeWorkbenchAndDesktop();
}

// ---------------------------------------------------------------------------
// Menu

QAction *TfrmMain::MenuItem(const QString &name) const
{
    return m_items.value(key(name));
}

QMenu *TfrmMain::Menu(const QString &name) const
{
    return m_menus.value(key(name));
}

bool TfrmMain::MenuEntryVisible(const QString &name) const
{
    const QAction *item = MenuItem(name);
    return item && item->isVisible();
}

bool TfrmMain::actionAvailable(TMenuAction action) const
{
    switch (action) {
    case TMenuAction::ChangeOperator:
    case TMenuAction::ChangeAccountBook:
        return LoginWizardAvailable();
    case TMenuAction::None:
        return false;
    default:
        return true;
    }
}

bool TfrmMain::refreshEntry(const TMainMenuEntry &entry)
{
    QAction *item = MenuItem(entry.Name);
    bool visible = false;
    switch (entry.Kind) {
    case TMainMenuKind::Window:
        visible = !entry.Hidden && WindowRegistry::instance().contains(entry.WindowClass);
        break;
    case TMainMenuKind::Action:
        visible = !entry.Hidden && actionAvailable(entry.Action);
        break;
    case TMainMenuKind::TopMenu:
    case TMainMenuKind::SubMenu: {
        bool anyChild = false;
        for (const TMainMenuEntry *child : MainMenuChildren(entry.Name))
            anyChild = refreshEntry(*child) || anyChild; // every child gets refreshed
        const bool shownByTable =
            !entry.Hidden || (m_designShown && entry.Name.compare(QLatin1String("NDesign"), Qt::CaseInsensitive) == 0);
        visible = shownByTable && anyChild;
        break;
    }
    }
    if (item)
        item->setVisible(visible);
    return visible;
}

void TfrmMain::RefreshMenu()
{
    for (const TMainMenuEntry *top : MainMenuChildren(QString()))
        refreshEntry(*top);
}

void TfrmMain::ToggleDesignMenu()
{
    m_designShown = !m_designShown;
    RefreshMenu();
}

void TfrmMain::menuItemTriggered(const QString &name)
{
    try {
        OpenMenuEntry(name);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

QWidget *TfrmMain::OpenMenuEntry(const QString &name)
{
    const TMainMenuEntry *entry = MainMenuEntry(name);
    if (!entry)
        return nullptr;
    if (entry->Kind == TMainMenuKind::Action) {
        RunMenuAction(entry->Action);
        return nullptr;
    }
    if (entry->Kind == TMainMenuKind::Window)
        return openWindowEntry(*entry);
    return nullptr;
}

QWidget *TfrmMain::openWindowEntry(const TMainMenuEntry &entry)
{
    WindowRegistry &registry = WindowRegistry::instance();
    const WindowClass *found = registry.find(entry.WindowClass);
    if (!found)
        return nullptr;
    const WindowClass cls = *found;
    if (entry.Parent.compare(QLatin1String("NDesign"), Qt::CaseInsensitive) == 0) {
        // The developer tools open for a logged-in system administrator only, and leave a log line.
        bool admin = false;
        try {
            admin = !LoginContext.UserName.isEmpty() && IsSystemUser(LoginContext.UserCode);
        } catch (const DbError &) {
            admin = false;
        }
        if (!admin)
            return nullptr;
        const QString logText = cls.className == QLatin1String("TfrmSQLMade")
                                    ? QStringLiteral("Open SQL Dictionary Editor")
                                : cls.className == QLatin1String("TfrmCreateUpgrade")
                                    ? QStringLiteral("Open Upgrade Package Maker")
                                    : QStringLiteral("Open ") + entry.Caption;
        TfrmRoot::WriteUserLog(LoginContext.UserName, logText);
    }
    const int page = entry.DialogPage;
    // A dialog that opens on a given page reads it from its "DialogPage" property.
    const auto prepare = [page](QWidget *w) {
        if (page >= 0)
            w->setProperty("DialogPage", page);
    };
    const WindowOpenMode mode = toOpenMode(entry.OpenMode);
    if (mode == cls.mode)
        return registry.open(cls.className, this, prepare);

    // The entry's way of opening wins over the class's usual one.
    const QString formName = cls.formName;
    if (mode == WindowOpenMode::Once && FormExists(formName)) {
        QWidget *open = WindowRegistry::openWindow(formName);
        return WindowRegistry::activate(open) ? open : nullptr;
    }
    QWidget *w = cls.factory(this);
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(formName);
    prepare(w);
    if (mode == WindowOpenMode::Dialog) {
        if (!w->isWindow())
            w->setWindowFlags(w->windowFlags() | Qt::Dialog);
        QPointer<QWidget> guard(w);
        if (const WindowRegistry::ModalRunner runner = currentModalRunner())
            runner(w);
        else
            WindowRegistry::runModal(w);
        if (guard)
            guard->deleteLater();
        return guard;
    }
    WindowRegistry::AddToMdiArea(m_mdi, w);
    return w;
}

void TfrmMain::RunMenuAction(TMenuAction action)
{
    switch (action) {
    case TMenuAction::None:
        break;
    case TMenuAction::ChangeOperator:
        ChangeOperator();
        break;
    case TMenuAction::ChangeAccountBook:
        ChangeAccountBook();
        break;
    case TMenuAction::Exit:
        close();
        break;
    case TMenuAction::Calculator:
        StartCalculator();
        break;
    case TMenuAction::Help:
        OpenHelp();
        break;
    case TMenuAction::RemoteAssistance:
        RemoteAssistance();
        break;
    case TMenuAction::CloseActiveWindow:
        CloseActiveWindow();
        break;
    case TMenuAction::CascadeWindows:
        CascadeWindows();
        break;
    case TMenuAction::TileHorizontal:
        TileHorizontal();
        break;
    case TMenuAction::TileVertical:
        TileVertical();
        break;
    case TMenuAction::MinimizeAll:
        MinimizeAll();
        break;
    case TMenuAction::ArrangeIcons:
        ArrangeIcons();
        break;
    case TMenuAction::CombinationForms:
        CombinationForms();
        break;
    }
}

void TfrmMain::ChangeOperator()
{
    // The open windows carry the rights (and data) of the operator who opened
    // them: they are closed first, and a refusal keeps everything as it is.
    if (!CloseChildWindows())
        return;
    const TLoginWizardResult result = ShowLoginWizard(2);
    if (result.Loginflag == 1) {
        closeMessagePopups();
        SetStatusPanelText(2, QStringLiteral("Operator:") + LoginContext.UserName);
        emit operatorChanged();
    }
    OpenHomeWindows();
}

void TfrmMain::ChangeAccountBook()
{
    if (!CloseChildWindows())
        return;
    const TLoginWizardResult result = ShowLoginWizard(1);
    if (result.SelectAccountFlag == 1) {
        closeMessagePopups();
        SetStatusPanelText(0, QStringLiteral("Server Name: ") + LoginContext.ServerName);
        SetStatusPanelText(1, QStringLiteral("Account-book Name: ") + LoginContext.AccountName);
        SetStatusPanelText(2, QStringLiteral("Operator: ") + LoginContext.UserName);
        emit accountBookChanged();
    }
    // The workbench and the desktop are built again, on the set now in use.
    OpenHomeWindows();
}

// ---------------------------------------------------------------------------
// Outside programs

TProgramStarter TfrmMain::SetProgramStarter(TProgramStarter starter)
{
    TProgramStarter previous = std::move(g_starter);
    g_starter = std::move(starter);
    return previous;
}

void TfrmMain::StartCalculator()
{
    startProgram(QStringLiteral("Calculator"),
                 {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                  QStringLiteral("mate-calc"), QStringLiteral("xcalc")},
                 {});
}

void TfrmMain::OpenHelp()
{
    QString file = ReadIniString(ConfigServerFile(), QString::fromLatin1(ProgramsSection), QStringLiteral("HelpFile")).trimmed();
    if (file.isEmpty())
        file = QStringLiteral("Velto Software's Instruction.Chm");
    if (QDir::isRelativePath(file))
        file = ProgramFolder() + file;
    if (!QFileInfo(file).isFile()) {
        ShowHint(QStringLiteral("The help file \"%1\" was not found.").arg(file));
        return;
    }
    startProgram(QStringLiteral("HelpViewer"), {QStringLiteral("xdg-open")}, {file});
}

void TfrmMain::RemoteAssistance()
{
    const QString question = QStringLiteral(
        "Remote assistance lets the technical staff of the software's maker help you on this computer over the "
        "Internet. It is safe: they can only see and work on this computer while the tool runs, after you have "
        "told the person helping you the ID and the password that the tool shows.\n\n"
        "Start the remote-assistance tool now? Choose No if you do not want remote help.");
    if (MessageService::current().show(QStringLiteral("Hint"), question, MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    startProgram(QStringLiteral("RemoteAssistance"), {QStringLiteral("teamviewer")}, {});
}
