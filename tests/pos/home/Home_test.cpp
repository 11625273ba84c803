// The till's home screen: its keys and rights, the exit question, the sale
// command, the work-mode commands off-net, bulletins, the current stock, the
// till lock and the clearing of local data.
#include "../startup/TillFixture.h"

#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "pos/core/Cashier.h"
#include "pos/core/ShiftRecords.h"
#include "pos/core/TillSeams.h"
#include "pos/core/TillWindows.h"
#include "pos/home/Bulletins.h"
#include "pos/home/ClearLocalData.h"
#include "pos/home/CurrentStock.h"
#include "pos/home/FunKeySet.h"
#include "pos/home/HomeWindows.h"
#include "pos/home/LockDialogs.h"
#include "pos/home/MainWindow.h"
#include "pos/startup/Startup.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace till;

namespace {

// Drives the home window and the dialogs behind it by calling their methods and typing keys,
// against a local store file and a server database. The fixture starts off-net with no shift open,
// and a test calls goOnline() before anything that needs the server. The code under test reads the
// cashier, shift flag and work mode from the global PosContext, so tests steer it by changing
// those fields. Results are read back from the recorded messages, the classes of the windows run,
// the scripted shift calls, and the stored rows and settings.
const QString NotAuthorized = QString::fromLatin1(NotAuthorizedText);
const QString OnlineOnly = QStringLiteral("This function will take affect only under the [linked-net sale] mode!");

// The shift windows with scripted answers.
struct ScriptedShift : ShiftDialogs {
    // Names of the calls in the order they came. The list is not emptied between key presses, so a
    // test that presses several keys compares with a snapshot or with the whole history.
    QStringList opened;
    bool GetBoxMoney(const QString &, QString *typed) override
    {
        opened << QStringLiteral("GetBoxMoney");
        *typed = QStringLiteral("100");
        return true;
    }
    // Unlike the other two answers, this one does real work: it closes the shift record before the
    // next cashier is asked to log in.
    void ShowOverMsg() override
    {
        opened << QStringLiteral("ShowOverMsg");
        CloseShiftRecord(nullptr);
    }
    bool NextCashierLogin() override
    {
        opened << QStringLiteral("NextCashierLogin");
        return nextLogin;
    }
    // Read at the moment of the call, so a test can set it to false after the shift is open to
    // play a hand-over where nobody logs in.
    bool nextLogin = true;
};

// A window class standing in for one another library builds.
class Probe : public QDialog {
public:
    // The class has no Q_OBJECT, so its meta-object is the one of its base and className() gives
    // "QDialog". That is the name tests expect in `runs` for a window registered through Probe.
    explicit Probe(QWidget *owner) : QDialog(owner) {}
};

// QKeyCombination takes the modifiers before the key; this helper turns the order round so that
// plain keys need one argument.
QKeyCombination Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return QKeyCombination(mods, key); }

// Holds a ready home window together with its scripted surroundings. Members are rebuilt for each
// test, but PosContext and the window registry are global, so SetUp fills them and TearDown takes
// the registered windows out again.
class Home : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would go on with databases that were not made.
        if (HasFatalFailure())
            return;
        // Both databases get the same shop and cashiers, so a test can go online without losing
        // them. C1 holds rights 1, 2, 6 and 18; C5 holds none and serves for the refusals.
        for (const QSqlDatabase &d : {localDb(), db()}) {
            addShop(d, "0001", "Main shop", 1);
            addCashier(d, "C1", "001", "Ann", "0001", QString(), {1, 2, 6, 18});
            addCashier(d, "C5", "005", "Nobody", "0001", QString());
        }
        // The fixture's own connection is given up before the till's local store opens its file.
        closeLocalDb();
        Stores::instance().local().open(storeFile());
        PosContext.ShopNo = "0001";
        PosContext.ShopCode = "01";
        PosContext.StoreNo = "S0001";
        PosContext.StoreName = "Main shop store";
        // 1 means no shift is open; the take-over with F2 turns it to 0.
        PosContext.OverFlag = 1;
        PosContext.CashierNo = "C1";
        PosContext.CashierName = "Ann";
        m_registered = RegisterHomeWindows();
        // Built last, when the context is filled and the home windows are registered.
        home = std::make_unique<TfrmMain>();
        home->SetShiftDialogs(&shift);
        // Counts the request to end instead of carrying it out, so the test process lives on and
        // `ended` can be checked.
        home->EndProgram = [this] { ++ended; };
    }
    void TearDown() override
    {
        // The window goes first, while the registered windows, the stores and the scripted shift
        // object it was given still exist.
        home.reset();
        for (const QString &name : m_registered)
            TillWindowRegistry::instance().remove(name);
        TillTest::TearDown();
    }
    // Sets both halves of being online: the open server connection and the flag. It does not touch
    // the home window, so a test that checks the mode label calls it before show().
    void goOnline()
    {
        Stores::instance().server().open(server().serverName(), dbName(), server().appUser(), server().appPassword());
        PosContext.Online = true;
    }
    // Runs the windows the registry opens through `run`, recording their classes.
    std::unique_ptr<ScopedTillModalRunner> recordRuns(std::function<void(QWidget *)> run = {})
    {
        // The caller must keep the returned runner in a variable, since its effect ends with its
        // scope. `run` is captured by value because the runner outlives this call; the class is
        // recorded before `run` acts on the window.
        return std::make_unique<ScopedTillModalRunner>([this, run](QWidget *w) {
            runs << QString::fromLatin1(w->metaObject()->className());
            if (run)
                run(w);
        });
    }

    std::unique_ptr<TfrmMain> home;
    ScriptedShift shift;
    QStringList runs;
    // Times the home window asked to end the program.
    int ended = 0;

private:
    // Names returned by RegisterHomeWindows(), kept so that TearDown removes just those from the
    // registry.
    QStringList m_registered;
};

} // namespace

TEST_F(Home, TheExitQuestionNamesAnOpenShiftAndNoKeepsTheWindow)
{
    // Texts are compared character by character, so the odd spacing here and in the short question
    // must match the program's.
    const QString open = QStringLiteral("You did not do[Hand over the shift],exiting the system may cause financial "
                                        "result problems \n  Are you sure to exit system?");
    struct Case {
        int overFlag;
        MsgAnswer answer;
        QString question;
        bool closes;
    } cases[] = {
        {1, MsgAnswer::No, QStringLiteral("Are you sure to  exit system?"), false},
        {0, MsgAnswer::No, open, false},
        {0, MsgAnswer::Yes, open, true},
    };
    for (const Case &c : cases) {
        // A fresh window for each case, because answering Yes closes it.
        TfrmMain window;
        window.show();
        window.activateWindow();
        // Key focus exists only in an active window, and activation arrives through the event
        // loop, so the test waits for it before it asks for the focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        PosContext.OverFlag = c.overFlag;
        messages.clear();
        // The answer must be set beforehand, since the question is asked and answered inside the
        // key click.
        messages.answer(c.answer);
        // Esc as the cashier presses it, on whatever has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
        // Fatal on purpose: last() below needs a recorded message.
        ASSERT_EQ(messages.texts(), QStringList{c.question});
        EXPECT_EQ(messages.last().caption, QString());
        EXPECT_EQ(messages.last().icon, MsgIcon::Question);
        EXPECT_EQ(window.isVisible(), !c.closes) << c.question.toStdString();
    }
}

TEST_F(Home, SalesOpenOnlyWithAnOpenShift)
{
    // Registered only for this scope. With a sale window present, a refusal of F6 can come only
    // from the shift, not from a missing window.
    ScopedTillWindowClass sale(MakeTillWindowClass<Probe>(TillWindow::Sale, QStringLiteral("前台销售")));
    auto runner = recordRuns();

    // HandleKey returns true for a refused command as well: the key belongs to the home screen
    // even when the command does not go on.
    EXPECT_TRUE(home->HandleKey(Key(Qt::Key_F6)));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("You didn't take over the shift ,unable to sell")});
    EXPECT_TRUE(runs.isEmpty());

    ASSERT_TRUE(home->HandleKey(Key(Qt::Key_F2))); // the take-over opens the shift
    EXPECT_EQ(PosContext.OverFlag, 0);
    messages.clear();
    EXPECT_TRUE(home->HandleKey(Key(Qt::Key_F6)));
    EXPECT_EQ(runs, QStringList{QStringLiteral("QDialog")});
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(Home, KeysAskForTheirRights)
{
    // Needed for Ctrl+K, which off-net is refused with the online-only message before anything
    // else shows.
    goOnline();
    auto runner = recordRuns();
    struct Case {
        QKeyCombination key;
        // The right the key's command asks for: 1 for the take-over, 2 for the hand-over, 18 for
        // the current stock.
        int right;
    } cases[] = {{Key(Qt::Key_F2), 1}, {Key(Qt::Key_F3), 2}, {Key(Qt::Key_K, Qt::ControlModifier), 18}};
    // The order of the cases matters. F2 must succeed first, since the open shift it leaves is
    // what lets F3 reach its question. C5 gathers rights on the way, but each case still starts
    // without its own.
    for (const Case &c : cases) {
        PosContext.CashierNo = "C5";
        messages.clear();
        runs.clear();
        // A snapshot, because the first case leaves "GetBoxMoney" in the list; the refused key
        // must add nothing to it.
        const QStringList openedBefore = shift.opened;
        EXPECT_TRUE(home->HandleKey(c.key));
        EXPECT_EQ(messages.texts(), QStringList{NotAuthorized}) << c.right;
        EXPECT_TRUE(runs.isEmpty()) << c.right;
        EXPECT_EQ(shift.opened, openedBefore) << c.right;

        // With the right the command goes on.
        sqlExec(db(), "insert into QTCashierRight (CashierNo, RightID) values ('C5', :id)", {{"id", c.right}});
        messages.clear();
        // Answering No stops the hand-over before ShowOverMsg, which is why GetBoxMoney stays the
        // only shift call at the end.
        if (c.right == 2)
            messages.answer(MsgAnswer::No); // the hand-over question
        EXPECT_TRUE(home->HandleKey(c.key));
        // Only the refusal is ruled out here; other messages, such as the hand-over question, may
        // well appear.
        EXPECT_FALSE(messages.texts().contains(NotAuthorized)) << c.right;
    }
    EXPECT_EQ(shift.opened, QStringList{QStringLiteral("GetBoxMoney")});
    EXPECT_EQ(runs, QStringList{QStringLiteral("till::TfrmQryCKCurrStore")});
}

// The sale screen may leave the till in the other work mode (a lost server,
// its own switch): the home screen says the mode the till is in.
// After any window over the home screen closes, the home screen has the
// keyboard again: Esc asks the exit question.
TEST_F(Home, TheKeysWorkAgainAfterADialogClosed)
{
    home->show();
    home->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(home.get()));
    QDialog dialog(home.get());
    // exec() blocks, so the Esc that closes the dialog is scheduled beforehand and fires inside
    // the dialog's own event loop.
    QTimer::singleShot(50, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialog.exec();
    // Activation returns to the home window only after events are processed, so focus is read
    // after this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(home.get())) << "the home screen has the keyboard";
    QWidget *focus = QApplication::focusWidget();
    // The click below goes to this widget, so a null pointer must end the test here.
    ASSERT_NE(focus, nullptr) << "keys would go nowhere";
    PosContext.OverFlag = 1;
    messages.clear();
    messages.answer(MsgAnswer::No);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Are you sure to  exit system?")});
    EXPECT_TRUE(home->isVisible());
}

TEST_F(Home, TheWorkModeShownFollowsTheSaleScreen)
{
    ScopedTillWindowClass sale(MakeTillWindowClass<Probe>(TillWindow::Sale, QStringLiteral("前台销售")));
    // Plays a sale window during which the server is lost: the mode flips while the window runs,
    // and the home screen has to notice when it returns.
    auto runner = recordRuns([](QWidget *) { PosContext.Online = false; });
    // Without an open shift F6 would be refused and the sale window would not run.
    PosContext.OverFlag = 0;
    // Must come before show(), so that the first label already reads the linked mode and the later
    // change is visible.
    goOnline();
    home->show();
    home->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(home.get()));
    EXPECT_EQ(home->lblMode->text(), "Work mode: Linked-Net Sale");
    QTest::keyClick(home.get(), Qt::Key_F6);
    EXPECT_EQ(runs, QStringList{QStringLiteral("QDialog")});
    EXPECT_EQ(home->lblMode->text(), "Work mode: Off-net sale");
}

TEST_F(Home, OffNetTheOnlineCommandsRefuseAndTheSwitchNeedsTheServer)
{
    // Gives F4 a window to open, so the refusal comes from the work mode. The empty `runs` below
    // shows that the window was not run.
    ScopedTillWindowClass password(MakeTillWindowClass<Probe>(TillWindow::ChangePassword, QStringLiteral("Change password")));
    auto runner = recordRuns();
    for (const QKeyCombination key : {Key(Qt::Key_F4), Key(Qt::Key_K, Qt::ControlModifier)}) {
        messages.clear();
        EXPECT_TRUE(home->HandleKey(key));
        EXPECT_EQ(messages.texts(), QStringList{OnlineOnly});
    }
    EXPECT_TRUE(runs.isEmpty());

    // The switch reads the connection from the settings, so pointing them at a dead port makes the
    // connection attempt fail.
    writeConnectSet(QStringLiteral("127.0.0.1,1")); // nobody listens there
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(home->HandleKey(Key(Qt::Key_F8)));
    // Two messages in order: the question, answered Yes, then the reason for the failure. The till
    // must stay off-net in both the flag and the label.
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Do you want switch to the [linked-net sale] mode?"),
                           QStringLiteral(" switching to [linked-net sale] has failed,Reason: can not connect with "
                                          "the server!.")}));
    EXPECT_FALSE(PosContext.Online);
    EXPECT_TRUE(home->lblMode->text().endsWith(QStringLiteral("Off-net sale")));
}

TEST_F(Home, PagesAndHiddenCommands)
{
    // Without their windows registered, the window commands stay hidden and
    // their keys do nothing.
    home->show();
    // Current stock is among the windows SetUp registers; the sale window is not, so its button
    // stays hidden.
    EXPECT_FALSE(home->Button(HomeAction::CurrentStock)->isHidden());
    EXPECT_TRUE(home->Button(HomeAction::Sales)->isHidden());
    // False means the key was not taken at all, unlike a refused command, which returns true.
    EXPECT_FALSE(home->HandleKey(Key(Qt::Key_F9)));
    EXPECT_EQ(home->pgcMain->currentIndex(), 0);
    EXPECT_TRUE(home->HandleKey(Key(Qt::Key_F5)));
    EXPECT_EQ(home->pgcMain->currentIndex(), 1);
    EXPECT_TRUE(home->HandleKey(Key(Qt::Key_F3))); // keys work on either page
    // SetUp left no shift open, so F3 on the second page gets as far as its refusal.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("You didn't take over the shift,unable to  hand over the shift!")});
    EXPECT_TRUE(home->HandleKey(Key(Qt::Key_F1, Qt::ControlModifier)));
    EXPECT_EQ(home->pgcMain->currentIndex(), 0);

    // Typed keys reach the window, whose controls take no focus.
    QTest::keyClick(home.get(), Qt::Key_F5);
    EXPECT_EQ(home->pgcMain->currentIndex(), 1);
    QTest::keyClick(home.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(home->pgcMain->currentIndex(), 0);
}

TEST_F(Home, HandOverWithNobodyLoggingInEndsTheProgram)
{
    // The hand-over needs an open shift; this one is opened with the scripted amount of 100.
    ASSERT_TRUE(home->HandleKey(Key(Qt::Key_F2)));
    shift.nextLogin = false;
    // Answers the hand-over question, so the run goes on through closing the shift to the failed
    // login.
    messages.answer(MsgAnswer::Yes);
    home->HandleKey(Key(Qt::Key_F3));
    // The order is the point: the shift is closed before the next cashier is asked for, so the
    // failed login ends the program with the shift already handed over.
    EXPECT_EQ(shift.opened, (QStringList{"GetBoxMoney", "ShowOverMsg", "NextCashierLogin"}));
    EXPECT_EQ(ended, 1);
}

TEST_F(Home, BulletinsOfTheLastFifteenDaysAreListed)
{
    // The rows sit on both sides of the limit. Midnight 15 days ago is still listed, while 23:59
    // the day before, one minute earlier, is not. The quotes in A'3 and its text would break a
    // statement put together from plain strings.
    sqlExec(db(),
            "insert into FZAffiche (AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) values"
            " ('A1', current_date - 15, 'Eve', '  Fifteen  ', 'text of 15'),"
            " ('A2', current_date - 16 + time '23:59', 'Eve', 'Sixteen', 'text of 16'),"
            " ('A''3', localtimestamp, 'Max', 'Today', 'a quote''s text')");
    home->InitFZAffiMsg();
    EXPECT_EQ(home->lstInformation->count(), 0); // off-net: none

    goOnline();
    home->InitFZAffiMsg();
    QStringList listed;
    for (int i = 0; i < home->lstInformation->count(); ++i)
        listed << home->lstInformation->item(i)->text();
    // Newest first, with the blanks around the subject cut: "  Fifteen  " is listed as "Fifteen".
    EXPECT_EQ(listed, (QStringList{"Today", "Fifteen"}));

    // The cast is unchecked, which holds because ShowBulletin is the only call here that runs a
    // window. Nothing shows the window, so the callback loads the bulletin itself.
    auto runner = recordRuns([](QWidget *w) {
        auto *gg = static_cast<TfrmGG *>(w);
        gg->LoadBulletin();
        EXPECT_EQ(gg->edtSubject->text(), QStringLiteral("Today"));
        EXPECT_EQ(gg->edtMan->text(), QStringLiteral("Max"));
        EXPECT_EQ(gg->memContent->toPlainText(), QStringLiteral("a quote's text"));
        EXPECT_TRUE(gg->edtSubject->isReadOnly());
    });
    // Item 0 is "Today", the bulletin with a quote in its number, so opening it also tests the
    // lookup by that number.
    home->ShowBulletin(home->lstInformation->item(0));
    EXPECT_EQ(runs, QStringList{QStringLiteral("till::TfrmGG")});
}

TEST_F(Home, CurrentStockFiltersWithBoundTextsAndSortsByMarkedColumns)
{
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('S0002', 'S0002', 'Other')");
    sqlExec(db(),
            "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, Model) values"
            " ('G1', 'A%1', 'Tea', 'box', 'M1'), ('G2', 'AB1', 'Green tea', 'box', 'M1'),"
            " ('G3', 'C_1', 'Coffee', 'bag', 'M2'), ('G4', 'D1', 'Sugar', 'kg', 'M3')");
    // Two rows must not turn up: G4 with quantity 0, and the 50 pieces of G1 in the other store.
    // That leaves 5, 7 and 2 in S0001.
    sqlExec(db(),
            "insert into CKCurrStore (StoreNo, GoodsNo, Quantity) values"
            " ('S0001', 'G1', 5), ('S0001', 'G2', 7), ('S0001', 'G3', 2), ('S0001', 'G4', 0), ('S0002', 'G1', 50)");
    goOnline();

    PosContext.CashierNo = "C5";
    // The maker asks for the right itself and returns null after the message, so its callers have
    // to expect a null window.
    EXPECT_EQ(MakeCurrentStockWindow(nullptr), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{NotAuthorized});
    PosContext.CashierNo = "C1";

    TfrmQryCKCurrStore window;
    // Reads the rows afresh at each call in their present order, so it serves for the filter and
    // the sort checks alike.
    const auto codes = [&] {
        QStringList c;
        for (int r = 0; r < window.Stock().recordCount(); ++r)
            c << window.Stock().valueAt(r, QStringLiteral("GoodsCode")).toString();
        return c;
    };
    // The texts match anywhere in the field and ignore case: "tea" finds both "Tea" and "Green
    // tea". "%" and "_" count as plain characters, so "%" finds only A%1 instead of every row. A
    // lone quote finds nothing, and the search still succeeds.
    struct Case {
        const char *code, *name;
        QStringList rows;
    } cases[] = {
        {"", "", {"A%1", "AB1", "C_1"}},
        {"%", "", {"A%1"}},
        {"_", "", {"C_1"}},
        {"a", "tea", {"A%1", "AB1"}},
        {"", "green", {"AB1"}},
        {"'", "", {}},
    };
    for (const Case &c : cases) {
        window.edtGoodsCode->setText(QString::fromUtf8(c.code));
        window.edtGoodsName->setText(QString::fromUtf8(c.name));
        ASSERT_TRUE(window.Search());
        EXPECT_EQ(codes(), c.rows) << c.code << "/" << c.name;
    }
    EXPECT_EQ(window.lblStore->text(), QStringLiteral("Local Warehouse: Main shop store"));

    // Back to the unfiltered list, because the last case left no rows to total or sort.
    window.edtGoodsCode->clear();
    window.edtGoodsName->clear();
    ASSERT_TRUE(window.Search());
    EXPECT_EQ(window.grdStock->footerText(0), QStringLiteral("Total"));
    // Column 4 totals the quantities: 5 + 7 + 2 = 14.
    EXPECT_EQ(window.grdStock->footerText(4).toDouble(), 14.0);
    DataGridModel *model = window.grdStock->gridModel();
    // The second argument tells whether the column is added to the present sort: false starts a
    // new one, true keeps BaseUnit in front.
    model->sortByTitle(model->columnOfField(QStringLiteral("BaseUnit")), false);
    model->sortByTitle(model->columnOfField(QStringLiteral("Quantity")), true);
    model->sortByTitle(model->columnOfField(QStringLiteral("Quantity")), true); // turned: descending
    EXPECT_EQ(model->sortText(), QStringLiteral("BaseUnit ASC, Quantity DESC"));
    // "bag" comes before "box", so C_1 leads; within "box" the quantities fall from 7 (AB1) to 5
    // (A%1).
    EXPECT_EQ(codes(), (QStringList{"C_1", "AB1", "A%1"}));
}

TEST_F(Home, TheLockNeedsAPasswordAndOnlyThatPasswordUnlocks)
{
    // Two empty fields close the dialog without setting a lock password. Differing texts keep it
    // open with a hint and store nothing. Equal texts are stored in PosContext.
    struct Case {
        const char *password, *confirm;
        bool closes;
        const char *locked;
        const char *hint;
    } cases[] = {
        {"", "", true, "", nullptr},
        {"ab", "ba", false, "", "The password is not consistent with the affirmed password!"},
        {"ab", "ab", true, "ab", nullptr},
    };
    for (const Case &c : cases) {
        TfrmLockScreen lock;
        // The dialog is not shown here, so the work done on showing is called by hand.
        lock.FormShow();
        messages.clear();
        lock.edtPassword->setText(QString::fromUtf8(c.password));
        lock.edtConfirmPassword->setText(QString::fromUtf8(c.confirm));
        EXPECT_EQ(lock.Confirm(), c.closes);
        EXPECT_EQ(PosContext.LockPassword, QString::fromUtf8(c.locked));
        EXPECT_EQ(messages.texts(), c.hint ? QStringList{QString::fromUtf8(c.hint)} : QStringList{});
    }
    TfrmLockScreen lock;
    // The last case left "ab" behind, so an empty value here proves that FormShow cleared it.
    lock.FormShow(); // showing empties a lock password
    EXPECT_TRUE(PosContext.LockPassword.isEmpty());
    messages.clear();
    // Confirm() accepts an empty password, but this check refuses one and says so.
    EXPECT_FALSE(lock.PasswordEntered());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The password can not be empty!")});

    // The whole lock: set "pw", one wrong try, then the right one.
    QStringList tries{QStringLiteral("wrong"), QStringLiteral("pw")};
    // One callback serves both dialogs and tells them apart by class: the first sets the password,
    // the others each try one.
    auto runner = recordRuns([&](QWidget *w) {
        if (auto *l = qobject_cast<TfrmLockScreen *>(w)) {
            l->FormShow();
            l->edtPassword->setText(QStringLiteral("pw"));
            l->edtConfirmPassword->setText(QStringLiteral("pw"));
            l->Confirm();
        } else if (auto *u = qobject_cast<TfrmOpenLock *>(w)) {
            u->edtPassword->setText(tries.takeFirst());
            u->Unlock();
        }
    });
    messages.clear();
    // After the wrong try LockTill opens a new unlock window, and it returns once the right
    // password is given. The lock password is then empty again.
    LockTill(nullptr);
    EXPECT_EQ(runs, (QStringList{"till::TfrmLockScreen", "till::TfrmOpenLock", "till::TfrmOpenLock"}));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The password you input is wrong!")});
    EXPECT_TRUE(PosContext.LockPassword.isEmpty());
}

TEST_F(Home, ClearingNeedsRightSixAndNoUnsentData)
{
    // The settings are filled before clearing, so that the values checked at the end show what was
    // reset and what was kept.
    writeConnectSet();
    setShop("0001", "S0001");
    setIni(IniSection::HardWareSet, "HaveCashBox", "Y");
    setIni(IniSection::Options, "Header", "Welcome");
    // QTBill is meant to survive the clearing. The count is taken now and must be above 0,
    // otherwise the later comparison would prove nothing.
    const int bills = local().scalar("select count(*) from QTBill").toInt();
    ASSERT_GT(bills, 0);

    const QKeyCombination clear = Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    PosContext.CashierNo = "C5";
    EXPECT_TRUE(home->HandleKey(clear));
    EXPECT_EQ(messages.texts(), QStringList{NotAuthorized});
    PosContext.CashierNo = "C1";

    // An unsent bill and an open shift: refused, nothing lost.
    ASSERT_TRUE(home->HandleKey(Key(Qt::Key_F2)));
    local().command("insert into QTSaleOrder (OrderNo, ShopNo) values ('QT01', '0001')");
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    home->HandleKey(clear);
    // Fatal, because both messages are indexed below.
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Are yoy sure to clear the data?"));
    EXPECT_EQ(messages.texts()[1], UnsentDataText({1, 0, true}));
    EXPECT_TRUE(messages.texts()[1].contains(QStringLiteral("1 bill(s) and 0 shift(s)")));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(local().scalar("select count(*) from QTSaleOrder").toInt(), 1);

    // Sent and handed over: clearing empties the tables and resets the keys.
    local().command("delete from QTSaleOrder");
    // Stands for a shift that was handed over and sent: its row is gone and, next, the flag says
    // that none is open.
    local().command("delete from QTOnOverOrder");
    PosContext.OverFlag = 1;
    // A value other than 0, so the reset is visible. The check below accepts an emptied table too,
    // since max() over no rows is null and toInt() makes it 0.
    local().command("update DownLog set DownLogNo = 7");
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    home->HandleKey(clear);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Are yoy sure to clear the data?")});
    // A successful clearing asks to end the program; the refused one above left the count at 0.
    EXPECT_EQ(ended, 1);
    // The list comes from the program itself, so a table added to it is checked here without a
    // change to the test.
    for (const QString &table : ClearedLocalTables())
        EXPECT_EQ(local().scalar("select count(*) from " + table).toInt(), 0) << table.toStdString();
    EXPECT_EQ(local().scalar("select count(*) from QTBill").toInt(), bills);
    // The key table is not left empty: its rows are there again after the clearing.
    EXPECT_GT(local().scalar("select count(*) from FuncKeySet").toInt(), 0);
    EXPECT_EQ(local().scalar("select max(DownLogNo) from DownLog").toInt(), 0);
    // Server name, password and shop are emptied and the cash box goes from "Y" to "N", while the
    // receipt's "Header" option keeps its text.
    EXPECT_EQ(ini(IniSection::ConnectSet, "ServerName"), QString());
    EXPECT_EQ(ini(IniSection::ConnectSet, "DBAPSW"), QString());
    EXPECT_EQ(ini(IniSection::ConnectSet, "DBAName"), server().appUser());
    EXPECT_EQ(ini(IniSection::SysSet, "ShopNo"), QString());
    EXPECT_EQ(ini(IniSection::SysSet, "OverFlag"), QStringLiteral("1"));
    EXPECT_EQ(ini(IniSection::SysSet, "OnverBoxAmount"), QStringLiteral("0"));
    EXPECT_EQ(ini(IniSection::HardWareSet, "HaveCashBox"), QStringLiteral("N"));
    EXPECT_EQ(ini(IniSection::Options, "Header"), QStringLiteral("Welcome"));
}

TEST_F(Home, ChosenKeysAreNamedAndSavedOnlyByOK)
{
    // Ordered by rowid, so that entry n here is compared with row n of the dialog's grid.
    const auto stored = [] {
        QStringList keys;
        QSqlQuery q = local().exec("select NewKeyString from FuncKeySet order by rowid");
        while (q.next())
            keys << q.value(0).toString();
        return keys;
    };
    TfrmFunKeySet dialog;
    ASSERT_TRUE(dialog.Load());
    ASSERT_EQ(dialog.grdKeys->rowCount(), stored().size());
    // Column 0 holds the command and column 1 its default key. The default stays "F2" while the
    // stored key of that row is empty.
    EXPECT_EQ(dialog.grdKeys->item(0, 0)->text(), QStringLiteral("Choose the shopping guide"));
    EXPECT_EQ(dialog.grdKeys->item(0, 1)->text(), QStringLiteral("F2"));

    // KeyPressed gives the key to the current row, so the row has to be chosen first.
    dialog.grdKeys->setCurrentCell(0, 0);
    dialog.KeyPressed(Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
    dialog.grdKeys->setCurrentCell(1, 0);
    dialog.KeyPressed(Key(Qt::Key_5), true);
    EXPECT_EQ(dialog.ChosenKey(0), QStringLiteral("Ctrl+Shift+A"));
    EXPECT_EQ(dialog.ChosenKey(1), QStringLiteral("5"));
    EXPECT_EQ(stored().mid(0, 2), (QStringList{"", ""})); // nothing saved yet
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(stored().mid(0, 3), (QStringList{"Ctrl+Shift+A", "5", ""}));

    // Changes the dialog only: the chosen key is empty at once, but the store keeps "Ctrl+Shift+A"
    // until Save().
    dialog.RestoreDefaults();
    EXPECT_EQ(dialog.ChosenKey(0), QString());
    EXPECT_EQ(stored()[0], QStringLiteral("Ctrl+Shift+A"));
    EXPECT_TRUE(dialog.Save());
    // The joined text is empty only if every stored key is empty.
    EXPECT_EQ(stored().join(QString()), QString());
}

// Off-net start-up with the server unreachable: the home screen works on the
// local store alone.
TEST_F(Home, AnOffNetStartWithoutServerReachesAWorkingHomeScreen)
{
    struct OffNetStartup : StartupDialogs {
        QStringList opened;
        // The comma records the call and then returns 2, the option that takes the off-net way:
        // IniMain goes on to the cashier login without asking for a server or a shop.
        int LoginOptions() override { return opened << "LoginOptions", 2; }
        bool ConnectToServer() override { return opened << "ConnectToServer", false; }
        bool SelectShop() override { return opened << "SelectShop", false; }
        bool CashierLogin() override
        {
            opened << "CashierLogin";
            CashierRow cashier;
            // The real login check runs here with the server unreachable, so Ann must be found in
            // the local store.
            if (!CheckCashierLogin("001", QString(), &cashier))
                return false;
            PosContext.CashierNo = cashier.CashierNo;
            PosContext.CashierName = cashier.CashierName;
            return true;
        }
    } startup;
    // Undoes what SetUp prepared, so that IniMain has to open the store and fill the context by
    // itself.
    Stores::instance().local().close();
    ResetPosContext();
    writeConnectSet(QStringLiteral("127.0.0.1,1")); // nobody listens there
    setShop("0001", "S0001");
    ASSERT_TRUE(IniMain(startup, folder())) << messages.texts().join('|').toStdString();
    EXPECT_EQ(startup.opened, (QStringList{"LoginOptions", "CashierLogin"}));
    EXPECT_FALSE(PosContext.Online);
    EXPECT_FALSE(Stores::instance().server().isOpen());

    // A new window, because the fixture's `home` was built before this start-up ran.
    TfrmMain window;
    window.SetShiftDialogs(&shift);
    window.show();
    EXPECT_EQ(window.lblCashier->text(), QStringLiteral("Cashier: Ann"));
    messages.clear();
    EXPECT_TRUE(window.HandleKey(Key(Qt::Key_F2)));
    EXPECT_EQ(PosContext.OverFlag, 0);
    // The 100 is the amount ScriptedShift typed, now stored in the local shift record.
    EXPECT_EQ(local().scalar("select OnBoxAmount from QTOnOverOrder").toDouble(), 100.0);
    messages.clear();
    EXPECT_TRUE(window.HandleKey(Key(Qt::Key_K, Qt::ControlModifier)));
    EXPECT_EQ(messages.texts(), QStringList{OnlineOnly});
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(window.HandleKey(Key(Qt::Key_F8)));
    // value(1) gives an empty string when there are fewer messages, so a missing one fails the
    // comparison instead of breaking the index.
    EXPECT_EQ(messages.texts().value(1),
              QStringLiteral(" switching to [linked-net sale] has failed,Reason: can not connect with the server!."));
    EXPECT_FALSE(PosContext.Online);
    // Nothing is counted here; the empty function only keeps the closing window from ending the
    // test process.
    window.EndProgram = [] {};
    PosContext.OverFlag = 1; // leave without the question
    messages.answer(MsgAnswer::Yes);
    window.close();
}

// Shows the home screen twice with a hide between and counts how often the pole display is opened.
// The counter replaces the till's seams for the whole process while the test runs.
TEST_F(Home, EveryShowOpensThePoleDisplay)
{
    struct Seams : TillSeams {
        int displayOpened = 0;
        void InitCustomerDisplay() override { ++displayOpened; }
    } seams;
    // `seams` lives on the stack, so the previous object must be put back before the test returns.
    // The checks between are non-fatal, which makes sure that line is reached.
    TillSeams *previous = TillSeams::install(&seams);
    home->show();
    EXPECT_EQ(seams.displayOpened, 1);
    // Hidden while the next cashier logs in, shown again after.
    home->hide();
    home->show();
    EXPECT_EQ(seams.displayOpened, 2);
    TillSeams::install(previous);
}

