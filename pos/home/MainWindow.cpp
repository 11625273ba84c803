/*
 * Lays out the till's home screen from the HomeCommands table and turns clicks and keys into
 * actions. A button calls Run directly, while a key passes through HandleKey, which checks
 * availability first; Run then picks the command method. Commands that open a window go through
 * OpenWindow, which rewrites the status labels afterwards. PosContext supplies the state shared
 * with the rest of the till: Online gates the bulletins and some commands, OverFlag gates selling
 * and words the exit question. The program ends either through closeEvent, which asks, or through
 * End, which does not.
 */
#include "pos/home/MainWindow.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/core/TillSeams.h"
#include "pos/core/TillWindows.h"
#include "pos/home/Bulletins.h"
#include "pos/home/ClearLocalData.h"
#include "pos/home/TillForm.h"
#include "pos/shift/ShiftWindows.h"
#include "pos/startup/LoginOptions.h"
#include "pos/startup/Startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace till {

namespace {

const QString OnlineOnlyText =
    QStringLiteral("This function will take affect only under the [linked-net sale] mode!");

// Any answer other than Yes counts as a refusal.
bool Ask(const QString &text)
{
    return MessageService::current().show(QString(), text, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

} // namespace

// The shift windows, with the home screen hidden while the next cashier logs
// in after a hand-over.
class TfrmMain::HomeShiftDialogs : public ShiftDialogs {
public:
    // Keeps a plain pointer back to the window that owns this object. Each call looks up the
    // window's m_dialogs afresh, so a later SetShiftDialogs takes effect without rebuilding this
    // wrapper.
    explicit HomeShiftDialogs(TfrmMain *home) : m_home(home) {}
    bool GetBoxMoney(const QString &proposal, QString *amount) override
    {
        return m_home->m_dialogs->GetBoxMoney(proposal, amount);
    }
    void ShowOverMsg() override { m_home->m_dialogs->ShowOverMsg(); }
    bool NextCashierLogin() override
    {
        // Read before hide(), so that a window that was not showing is not brought up by a login.
        // After a failed login the window stays hidden.
        const bool shown = m_home->isVisible();
        m_home->hide();
        const bool loggedIn = m_home->m_dialogs->NextCashierLogin();
        // This show() is not spontaneous, so showEvent runs FormShow again and the next cashier
        // starts on the main page with fresh texts and bulletins.
        if (loggedIn && shown)
            m_home->show();
        return loggedIn;
    }

private:
    TfrmMain *m_home;
};

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent), m_realDialogs(std::make_unique<QtShiftDialogs>()),
      m_homeDialogs(std::make_unique<HomeShiftDialogs>(this))
{
    // Must point at the real dialogs and not at m_homeDialogs: the wrapper forwards to m_dialogs
    // and would call itself without end.
    m_dialogs = m_realDialogs.get();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velto  Business Pos System"));
    // Set before MakeFullScreen, which adds the frameless flag to the flags it finds.
    setWindowFlags(Qt::Window);
    setFocusPolicy(Qt::StrongFocus); // the keys belong to the window, whose controls take no focus
    MakeFullScreen(this);

    // The heading: brand, cashier, shop and work mode.
    auto *brand = new QLabel(this);
    brand->setObjectName(QStringLiteral("imgBrand"));
    LoadSysFilePicture(brand, QStringLiteral("Brand"));
    auto *title = new QLabel(QStringLiteral("Velto  Business Pos System"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    title->setFont(titleFont);
    lblCashier = new QLabel(this);
    lblCashier->setObjectName(QStringLiteral("lblCashier"));
    lblShop = new QLabel(this);
    lblShop->setObjectName(QStringLiteral("lblShop"));
    lblMode = new QLabel(this);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    auto *status = new QVBoxLayout;
    status->addWidget(lblCashier);
    status->addWidget(lblShop);
    status->addWidget(lblMode);
    auto *heading = new QHBoxLayout;
    heading->addWidget(brand);
    heading->addWidget(title);
    heading->addStretch();
    heading->addLayout(status);

    // The two pages of buttons.
    pgcMain = new QStackedWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    // Pages, grids and counters are all indexed by a command's Page, so the table may use only 0
    // and 1 there.
    QWidget *pages[2] = {new QWidget(pgcMain), new QWidget(pgcMain)};
    pages[0]->setObjectName(QStringLiteral("tsMain"));
    pages[1]->setObjectName(QStringLiteral("tsOther"));
    QGridLayout *grids[2] = {new QGridLayout, new QGridLayout};
    int placed[2] = {0, 0};
    QFont buttonFont = font();
    buttonFont.setPointSizeF(buttonFont.pointSizeF() * 1.4);
    for (const HomeCommand &c : HomeCommands()) {
        auto *b = new QPushButton(c.Caption, pages[c.Page]);
        b->setObjectName(c.Name);
        b->setFont(buttonFont);
        b->setMinimumHeight(68);
        // The caption's width in the enlarged font plus 40 pixels: a caption 150 pixels wide gives
        // a button at least 190 wide.
        b->setMinimumWidth(QFontMetrics(buttonFont).horizontalAdvance(c.Caption) + 40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFocusPolicy(Qt::NoFocus); // the keys belong to the window
        b->setProperty(SkinProperty, QStringLiteral("Blue"));
        // Copied so that the click handler holds the value itself and not a reference into the
        // table.
        const HomeAction action = c.Action;
        connect(b, &QPushButton::clicked, this, [this, action] { Run(action); });
        // Fills two columns from left to right in table order: the fifth button of a page has
        // placed = 4 and lands in row 2, column 0.
        grids[c.Page]->addWidget(b, placed[c.Page] / 2, placed[c.Page] % 2);
        ++placed[c.Page];
        // Button() and UpdateButtons() find the buttons again by this name, so names must be
        // unique across both pages; a repeated one would replace the earlier entry.
        m_buttons.insert(c.Name, b);
    }
    for (QGridLayout *g : grids) {
        g->setSpacing(16);
        // The row after the last button takes the spare height, which keeps the buttons together
        // at the top. Five buttons fill rows 0 to 2, so row 3 stretches.
        g->setRowStretch(g->rowCount(), 1);
    }

    auto *information = new QLabel(QStringLiteral("Information"), pages[0]);
    information->setObjectName(QStringLiteral("lblInformation"));
    lstInformation = new QListWidget(pages[0]);
    lstInformation->setObjectName(QStringLiteral("lstInformation"));
    lstInformation->setFocusPolicy(Qt::NoFocus);
    lstInformation->setMinimumWidth(240);
    QFont listFont = buttonFont;
    // Works out at 1.12 times the window's font: 10 points become 14 on the buttons and 11.2 here.
    listFont.setPointSizeF(buttonFont.pointSizeF() * 0.8);
    lstInformation->setFont(listFont);
    lstInformation->setSpacing(3);
    lstInformation->setWordWrap(true);
    lstInformation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    information->setFont([&] {
        QFont f = listFont;
        f.setBold(true);
        return f;
    }());
    connect(lstInformation, &QListWidget::itemClicked, this, &TfrmMain::ShowBulletin);
    auto *infoColumn = new QVBoxLayout;
    infoColumn->addWidget(information);
    infoColumn->addWidget(lstInformation, 1);
    auto *mainPage = new QHBoxLayout(pages[0]);
    mainPage->addLayout(grids[0], 2);
    mainPage->addSpacing(24);
    mainPage->addLayout(infoColumn, 1);
    auto *otherPage = new QHBoxLayout(pages[1]);
    otherPage->addStretch();
    otherPage->addLayout(grids[1]);
    otherPage->addStretch();
    // The order of these two calls fixes the indexes ShowPage uses: 0 for the main page, 1 for the
    // other.
    pgcMain->addWidget(pages[0]);
    pgcMain->addWidget(pages[1]);

    // The picture panel centres the pages.
    auto *picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("pnlPicture"));
    auto *centre = new QGridLayout(picture);
    centre->addWidget(pgcMain, 1, 1);
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    // The pages get 30 of 32 parts of the width until they reach the maximum of 1200 set below;
    // past that the side columns take the rest.
    centre->setColumnStretch(1, 30);
    centre->setColumnStretch(2, 1);
    pgcMain->setMaximumWidth(1200);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addLayout(heading);
    layout->addWidget(picture, 1);

    // m_closing is set before close(), otherwise closeEvent would ask the exit question.
    EndProgram = [this] {
        m_closing = true;
        close();
        QCoreApplication::quit();
    };
    UpdateButtons();
}

TfrmMain::~TfrmMain() = default;

// Returns the first match in table order. A negative page matches either page, and a page number
// picks one where both carry the action. Gives nullptr when no command fits.
QPushButton *TfrmMain::Button(HomeAction action, int page) const
{
    for (const HomeCommand &c : HomeCommands())
        if (c.Action == action && (page < 0 || c.Page == page))
            return m_buttons.value(c.Name);
    return nullptr;
}

void TfrmMain::SetShiftDialogs(ShiftDialogs *dialogs)
{
    m_dialogs = dialogs ? dialogs : m_realDialogs.get();
}

// Looks the buttons up without a null check, so it may run only after the constructor has made one
// for every command of the table.
void TfrmMain::UpdateButtons()
{
    for (const HomeCommand &c : HomeCommands())
        m_buttons.value(c.Name)->setVisible(HomeCommandAvailable(c));
}

bool TfrmMain::HandleKey(QKeyCombination key)
{
    // Dropping the keypad flag lets a key on the number pad match the same command as its twin on
    // the main keyboard.
    const Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    // Tested ahead of the table and by exact comparison, so a further modifier held down does not
    // match. The key counts as used even when ClearData goes no further.
    if (key.key() == Qt::Key_C && mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        ClearData();
        return true;
    }
    const HomeCommand *command = HomeCommandForKey(QKeyCombination(mods, key.key()));
    // False hands the key back to keyPressEvent, which passes it to QWidget.
    if (!command || !HomeCommandAvailable(*command))
        return false;
    Run(command->Action);
    return true;
}

// Does not test availability itself: hidden buttons cannot be clicked and HandleKey checks
// beforehand, but a direct caller gets the command regardless.
void TfrmMain::Run(HomeAction action)
{
    switch (action) {
    case HomeAction::TakeOver: TakeOver(); break;
    case HomeAction::HandOver: HandOver(); break;
    case HomeAction::ChangePassword: ChangePassword(); break;
    case HomeAction::OtherPage: ShowPage(1); break;
    case HomeAction::MainPage: ShowPage(0); break;
    case HomeAction::Sales: Sales(); break;
    case HomeAction::Parameters: OpenWindow(TillWindow::SystemSet); break;
    case HomeAction::SwitchMode: SwitchWorkMode(); break;
    // Goes through closeEvent and so through the exit question, unlike End().
    case HomeAction::Exit: close(); break;
    case HomeAction::SaleList: OpenWindow(TillWindow::SaleList); break;
    case HomeAction::Goods: OpenWindow(TillWindow::Goods); break;
    case HomeAction::Cards: OpenWindow(TillWindow::Cards); break;
    case HomeAction::PromotionGoods: OpenWindow(TillWindow::PromotionGoods); break;
    case HomeAction::CurrentStock: CurrentStock(); break;
    }
}

void TfrmMain::TakeOver()
{
    TakeOverShift(*m_homeDialogs);
}

void TfrmMain::HandOver()
{
    switch (HandOverShift(*m_homeDialogs)) {
    case HandOver::NotDone: break;
    // Needed besides the refresh in FormShow, which runs only if the wrapper showed the window
    // again.
    case HandOver::NextCashier: RefreshStatus(); break;
    case HandOver::NobodyLoggedIn: End(); break;
    }
}

void TfrmMain::ChangePassword()
{
    if (!PosContext.Online) {
        ShowHint(OnlineOnlyText);
        return;
    }
    OpenWindow(TillWindow::ChangePassword);
}

void TfrmMain::Sales()
{
    // Only the value 1 blocks selling. CanClose tests the same flag for 0 to warn about a shift
    // not handed over.
    if (PosContext.OverFlag == 1) {
        ShowHint(QStringLiteral("You didn't take over the shift ,unable to sell"));
        return;
    }
    OpenWindow(TillWindow::Sale);
}

void TfrmMain::CurrentStock()
{
    if (!PosContext.Online) {
        ShowHint(OnlineOnlyText);
        return;
    }
    OpenWindow(TillWindow::CurrentStock);
}

void TfrmMain::OpenWindow(const QString &windowClass)
{
    TillWindowRegistry::instance().runModal(windowClass, this);
    // The window may have switched the work mode (the sale screen does).
    RefreshStatus();
}

void TfrmMain::SwitchWorkMode()
{
    const QString question = PosContext.Online ? QStringLiteral("Do you want switch to the [off-net sale] mode?")
                                               : QStringLiteral("Do you want switch to the [linked-net sale] mode?");
    if (!Ask(question))
        return;
    // Comes before the two calls below because both read PosContext.Online, and they must see what
    // the connection attempt left there.
    ConnectFromSettings();
    RefreshStatus();
    InitFZAffiMsg();
}

void TfrmMain::ShowPage(int page)
{
    pgcMain->setCurrentIndex(page);
}

void TfrmMain::ClearData()
{
    if (!CashierMayShowingErrors(6))
        return;
    if (!Ask(QStringLiteral("Are yoy sure to clear the data?")))
        return;
    // Refused is the one result after which the program carries on.
    if (ClearLocalData() != ClearResult::Refused)
        End();
}

// Runs at every show that the program itself causes, not just the first. Availability is worked
// out again because window classes may have been registered since the constructor ran. The focus
// is taken last so that the keys reach this window and not a child.
void TfrmMain::FormShow()
{
    ApplyTillSkins(this);
    TillSeams::current().InitCustomerDisplay();
    UpdateButtons();
    RefreshStatus();
    InitFZAffiMsg();
    ShowPage(0);
    setFocus();
}

void TfrmMain::RefreshStatus()
{
    lblCashier->setText(QStringLiteral("Cashier: ") + PosContext.CashierName);
    lblShop->setText(QStringLiteral("Shop: ") + PosContext.ShopName);
    lblMode->setText(QStringLiteral("Work mode: ")
                     + (PosContext.Online ? QStringLiteral("Linked-Net Sale") : QStringLiteral("Off-net sale")));
}

void TfrmMain::InitFZAffiMsg()
{
    // Cleared before the mode check, so that going off-net empties the list instead of leaving old
    // bulletins in it.
    lstInformation->clear();
    if (!PosContext.Online)
        return;
    try {
        for (const BulletinItem &b : ReadBulletins(Stores::instance().server())) {
            // Giving the list as parent appends the item and makes the list its owner. The
            // bulletin number travels in UserRole for ShowBulletin.
            auto *item = new QListWidgetItem(b.Subject, lstInformation);
            item->setData(Qt::UserRole, b.AfficheNo);
        }
    } catch (const DbError &e) {
        // A failed read is reported and the screen stays usable without bulletins.
        ShowError(e.message());
    }
}

void TfrmMain::ShowBulletin(QListWidgetItem *item)
{
    // The mode is checked again because OpenWindow refreshes only the labels: after a window
    // switched to off-net, the list can still hold items.
    if (!item || !PosContext.Online)
        return;
    const QString number = item->data(Qt::UserRole).toString();
    if (number.isEmpty())
        return;
    // The lambda refers to the local number, so it has to run before this method returns. A window
    // of another class than TfrmGG opens without a number.
    TillWindowRegistry::instance().runModal(TillWindow::Bulletin, this, [&](QWidget *w) {
        if (auto *gg = qobject_cast<TfrmGG *>(w))
            gg->AfficheNo = number;
    });
}

bool TfrmMain::CanClose()
{
    const QString question =
        PosContext.OverFlag == 0
            ? QStringLiteral("You did not do[Hand over the shift],exiting the system may cause financial result "
                             "problems \n  Are you sure to exit system?")
            : QStringLiteral("Are you sure to  exit system?");
    return Ask(question);
}

void TfrmMain::End()
{
    // Set before the callback, so closeEvent lets the window go without a question even if
    // EndProgram was replaced by something that merely closes it. With an empty EndProgram only
    // Ended() shows that the end was asked for.
    m_ended = true;
    if (EndProgram)
        EndProgram();
}

bool TfrmMain::event(QEvent *event)
{
    // A full-screen window without a frame is not given the keyboard back
    // by every window manager when a dialog over it closes: it takes it.
    if (event->type() == QEvent::WindowUnblocked && isVisible())
        activateWindow();
    return QWidget::event(event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for instance on restoring a minimised window;
    // skipping them keeps the current page and list as they are.
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // TillFormKeys is not consulted here, so Enter, Esc and the arrows run a command only where
    // the table maps them.
    if (HandleKey(event->keyCombination()))
        return;
    QWidget::keyPressEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The flags come first so that the question is skipped once the end is decided. Setting
    // m_closing afterwards keeps a further close event, such as one during quitting, from asking
    // again.
    if (m_closing || m_ended || CanClose()) {
        m_closing = true;
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace till
