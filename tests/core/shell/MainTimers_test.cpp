/*
 * Checks the jobs that the main window runs from its timers: the automatic daily balance, the poll
 * for internal messages and the automatic backup, along with the guard that holds them back and
 * the window a message pops up in. The tests call the timer handlers directly and move a fixed
 * clock by hand, so nothing waits for real time. Small guard objects replace the global clock,
 * program folder, login state and balance routine and put them back at the end. The database tests
 * also open the shared connection, which the jobs work on.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "core/framework/TimerGuard.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/shell/MainTimers.h"
#include "core/shell/OARec.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/sys/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace
{
// Reads local time in ISO form; a fraction such as .400 is kept as milliseconds.
QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

// A fixed clock installed for the test's lifetime.
class ClockGuard
{
public:
    // Only a pointer is installed, so the clock is a member and lives exactly as long as the
    // guard. The previous clock is kept for the destructor.
    explicit ClockGuard(const QDateTime &t) : m_clock(t) { m_previous = Clock::install(&m_clock); }
    ~ClockGuard() { Clock::install(m_previous); }
    void set(const QDateTime &t) { m_clock.set(t); }

private:
    FixedClock m_clock;
    const Clock *m_previous = nullptr;
};

// A program folder of its own, the login state put back at the end.
class FolderGuard
{
public:
    FolderGuard()
    {
        // Saved first, since the tests using this guard change LoginContext freely.
        m_saved = LoginContext;
        SetProgramFolder(m_dir.path());
    }
    ~FolderGuard()
    {
        SetProgramFolder(QString());
        LoginContext = m_saved;
    }
    void autoTime(const QString &key, const QString &value)
    {
        // Each call reads the file again and saves it, so keys written by earlier calls are kept.
        IniFile file(m_dir.filePath("Auto.ini"));
        file.setValue("SysSet", key, value);
        ASSERT_TRUE(file.save());
    }

private:
    QTemporaryDir m_dir;
    TLoginContext m_saved;
};

// Counts the automatic balances and what AutoDayBalance said during each.
struct BalanceSpy {
    int runs = 0;
    QList<int> modes;
    std::function<void()> then;
    TDayBalanceRun previous;
    BalanceSpy()
    {
        // The installed function holds a pointer to this spy, so the spy must stay where it is
        // until its destructor puts the previous function back.
        previous = SetDayBalanceRun([this](const QSqlDatabase &) {
            ++runs;
            // Noted during the run, because the flag is back at 0 by the time the handler returns.
            modes << LoginContext.AutoDayBalance;
            // Called last, so a run that throws here has already been counted.
            if (then)
                then();
        });
    }
    ~BalanceSpy() { SetDayBalanceRun(previous); }
};

void closeAll()
{
    closeTopLevelWindows();
}
} // namespace

// ---------------------------------------------------------------------------
// When the automatic balance is due

TEST(AutoBalance, TimeFormAndDueTable)
{
    // The values stand in the order of AutoBalanceKeys(), which puts AutoTime1 last. An entry is
    // due when its time falls after the last tick and not after the present one: with ticks at
    // 05:58:00 and 06:03:10, 6:0:0 lies between them and is due, but with ticks at 06:00:00 and
    // 06:00:01 it is already past. Without a last tick, only the very second counts.
    struct Case {
        const char *what;
        QStringList values;
        const char *last; // "" = no previous tick
        const char *now;
        bool due;
    };
    const QStringList none = {"", "", "", ""};
    const Case cases[] = {
        {"the written form at its second", {"6:0:0", "", "", ""}, "2026-12-17T05:59:59", "2026-12-17T06:00:00", true},
        {"a second later the time is past", {"6:0:0", "", "", ""}, "2026-12-17T06:00:00", "2026-12-17T06:00:01", false},
        {"leading zeros never match", {"06:00:00", "", "", ""}, "2026-12-17T05:59:59", "2026-12-17T06:00:00", false},
        {"hour and minute only never match", {"6:00", "6:0", "", ""}, "2026-12-17T05:59:59", "2026-12-17T06:00:00", false},
        {"blanks around the value never match", {" 6:0:0", "6:0:0 ", "", ""}, "2026-12-17T05:59:59", "2026-12-17T06:00:00", false},
        {"empty keys", none, "2026-12-17T05:59:59", "2026-12-17T06:00:00", false},
        {"the last key (AutoTime1) counts", {"", "", "", "13:5:30"}, "2026-12-17T13:05:29", "2026-12-17T13:05:30", true},
        {"equal keys: one run", {"6:0:0", "6:0:0", "", ""}, "2026-12-17T05:59:59", "2026-12-17T06:00:00", true},
        {"passed while the timer was held: due once afterwards", {"6:0:0", "", "", ""}, "2026-12-17T05:58:00", "2026-12-17T06:03:10", true},
        {"across midnight", {"0:0:0", "", "", ""}, "2026-12-17T23:59:58", "2026-12-18T00:00:01", true},
        {"late evening time after midnight", {"23:59:59", "", "", ""}, "2026-12-17T23:59:58", "2026-12-18T00:00:01", true},
        {"first tick: only the very second", {"6:0:0", "", "", ""}, "", "2026-12-17T06:00:00", true},
        {"first tick later: not due", {"6:0:0", "", "", ""}, "", "2026-12-17T06:00:05", false},
        {"clock went back: only the very second", {"6:0:0", "", "", ""}, "2026-12-17T07:00:00", "2026-12-17T06:00:01", false},
        {"same second twice: once", {"6:0:0", "", "", ""}, "2026-12-17T06:00:00.400", "2026-12-17T06:00:00.900", false},
        {"hours out of range", {"24:0:0", "", "", ""}, "2026-12-17T23:59:58", "2026-12-18T00:00:01", false},
    };
    for (const Case &c : cases) {
        // A null time stands for "no previous tick".
        const QDateTime last = *c.last ? at(c.last) : QDateTime();
        EXPECT_EQ(AutoBalanceDue(c.values, last, at(c.now)), c.due) << c.what;
    }
    EXPECT_EQ(AutoBalanceKeys(), QStringList({"AutoTime", "AutoTime2", "AutoTime3", "AutoTime1"}));
    EXPECT_EQ(AutoBalanceTime("13:5:30"), QTime(13, 5, 30));
    // Only numbers without leading zeros are accepted, so 13:5:30 is a time and 13:05:30 is not.
    EXPECT_FALSE(AutoBalanceTime("13:05:30").isValid());
}

// ---------------------------------------------------------------------------
// The guard

TEST(TimerGuard, DialogBusyScopeAndTransactionHoldJobs)
{
    int ran = 0;
    // Run returns whether the job was run, so a caller can tell a held job from a finished one.
    EXPECT_TRUE(TimerGuard::Run([&] {
        ++ran;
        // Jobs never nest.
        EXPECT_FALSE(TimerGuard::CanRun());
        // If this inner job ran, the count below would be 11 and not 1.
        EXPECT_FALSE(TimerGuard::Run([&] { ran += 10; }));
    }));
    EXPECT_EQ(ran, 1);

    {
        BusyScope busy;
        EXPECT_FALSE(TimerGuard::Run([&] { ++ran; }));
    }
    {
        QDialog dialog;
        // Set before show(), because changing the modality of a visible window has no effect until
        // it is hidden and shown again.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        EXPECT_FALSE(TimerGuard::CanRun());
        dialog.hide();
    }
    EXPECT_TRUE(TimerGuard::CanRun());
    EXPECT_EQ(ran, 1);

    // An exception leaves the guard free again.
    EXPECT_THROW(TimerGuard::Run([] { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_TRUE(TimerGuard::CanRun());
}

class TimerGuardDb : public PgTest
{
};

TEST_F(TimerGuardDb, TransactionOnTheSharedConnectionHoldsJobs)
{
    // The guard is given no connection, so the transaction has to be on the one with this name.
    QSqlDatabase shared = connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    EXPECT_TRUE(TimerGuard::CanRun());
    {
        // The inner block ends the transaction, after which jobs may run again.
        Transaction t(shared);
        EXPECT_FALSE(TimerGuard::CanRun());
    }
    EXPECT_TRUE(TimerGuard::CanRun());
}

// ---------------------------------------------------------------------------
// Timer2: the automatic balance

TEST(AutoBalanceTimer, RunsOnceAtEachDueTimeMarkedAsAutomatic)
{
    FolderGuard folder;
    // Two keys share one time, which must still give a single run. The third is written with
    // leading zeros and never matches, and the fourth comes due while a dialog is open.
    folder.autoTime("AutoTime", "6:0:0");
    folder.autoTime("AutoTime2", "6:0:0");
    folder.autoTime("AutoTime3", "06:30:00");
    folder.autoTime("AutoTime1", "7:0:0");
    ClockGuard clock(at("2026-12-17T05:59:58"));
    BalanceSpy spy;
    MessageRecorder messages;
    // Created after the guards, so that the window starts under the test's clock, folder and
    // balance routine.
    auto main = std::make_unique<TfrmMain>();

    // This first tick has no earlier one to compare with; it gives the next ticks their starting
    // point.
    main->Timer2Timer();
    clock.set(at("2026-12-17T05:59:59"));
    main->Timer2Timer();
    EXPECT_EQ(spy.runs, 0);
    clock.set(at("2026-12-17T06:00:00"));
    main->Timer2Timer();
    main->Timer2Timer(); // the same second again
    EXPECT_EQ(spy.runs, 1);
    EXPECT_EQ(spy.modes, QList<int>({1}));
    EXPECT_EQ(LoginContext.AutoDayBalance, 0);

    // 06:30:00 is not in the form; 7:0:0 passes while a dialog is open and
    // runs once when it closes.
    clock.set(at("2026-12-17T06:30:00"));
    main->Timer2Timer();
    EXPECT_EQ(spy.runs, 1);
    {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // Ticks held back by the dialog must not move the last tick forward. It stays at 06:30:00,
        // so at 07:00:02 the time 7:0:0 still lies between the two and is run late, once.
        for (const char *t : {"2026-12-17T06:59:59", "2026-12-17T07:00:00", "2026-12-17T07:00:01"}) {
            clock.set(at(t));
            main->Timer2Timer();
        }
        EXPECT_EQ(spy.runs, 1);
        dialog.hide();
    }
    clock.set(at("2026-12-17T07:00:02"));
    main->Timer2Timer();
    main->Timer2Timer();
    // 7:0:0 now lies before the last tick, so the count stays at 2.
    clock.set(at("2026-12-17T07:00:03"));
    main->Timer2Timer();
    EXPECT_EQ(spy.runs, 2);
    EXPECT_TRUE(messages.empty());

    // A failure is shown (and logged); the flag goes back to 0 and the timer
    // goes on.
    spy.then = [] { throw DbError("relation \"x\" does not exist"); };
    // From 07:00:03 to 06:00:00 on the next day only 6:0:0 is passed, which makes exactly one more
    // run.
    clock.set(at("2026-12-18T06:00:00"));
    main->Timer2Timer();
    EXPECT_EQ(spy.runs, 3);
    ASSERT_EQ(messages.texts(), QStringList({"Daily balance failed! Reason:relation \"x\" does not exist"}));
    EXPECT_EQ(LoginContext.AutoDayBalance, 0);

    // A lost connection goes on to the application's error handler.
    spy.then = [] { throw DbError("server closed the connection", QString(), true); };
    clock.set(at("2026-12-18T07:00:00"));
    // The third argument above marks the connection as lost although there is no code. Unlike the
    // failure before it, this error leaves the handler without a message of its own.
    EXPECT_THROW(main->Timer2Timer(), DbError);
    // The flag is put back even when the exception passes through; otherwise a later balance would
    // count as automatic.
    EXPECT_EQ(LoginContext.AutoDayBalance, 0);
    main.reset();
    closeAll();
}

// ---------------------------------------------------------------------------
// The pop-up

TEST(MessagePopup, RisesToItsTopAndShowsPlainText)
{
    TfrmOARec popup;
    // The texts look like markup on purpose: sender, subject and message come from other users and
    // must appear exactly as typed.
    popup.Fill("Ann <i>", at("2026-12-17T09:05:03"), "<b>Stock</b>", "<a href='x'>click</a>\nline 2");
    EXPECT_EQ(popup.windowTitle(), "OA Msg");
    EXPECT_EQ(popup.lblSubject->text(), "<b>Stock</b>");
    // By default a QLabel guesses whether its text is rich text, so the format has to be fixed.
    EXPECT_EQ(popup.lblSubject->textFormat(), Qt::PlainText);
    EXPECT_EQ(popup.SendOperator->textFormat(), Qt::PlainText);
    EXPECT_EQ(popup.ReceiveMsg->toPlainText(), "<a href='x'>click</a>\nline 2");
    EXPECT_EQ(popup.lblSendTime->text(), "2026-12-17 09:05:03");

    struct Case {
        QRect desktop;
        QList<int> tops; // after each tick, until it stops
    };
    // Each tick moves the window up by 60 until its top is 525 or less below the top of the
    // desktop. With a height of 768 it goes on at 528 and stops at 468. In the last case the
    // desktop starts at 100, so the limit is 625: it goes on at 640 and stops at 580.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), {1020, 960, 900, 840, 780, 720, 660, 600, 540, 480}},
        {QRect(0, 0, 1366, 768), {708, 648, 588, 528, 468}},
        {QRect(0, 0, 800, 600), {540, 480}},
        {QRect(0, 0, 800, 500), {}}, // already at or above 525
        {QRect(0, 100, 800, 600), {640, 580}},
    };
    for (const Case &c : cases) {
        // Puts the window just under the lower edge of the desktop, out of sight, with its left
        // side 310 from the right edge.
        popup.PlaceBelow(c.desktop);
        EXPECT_EQ(popup.x(), c.desktop.width() - 310);
        EXPECT_EQ(popup.y(), c.desktop.top() + c.desktop.height());
        // The case before stopped the timer, so it is started again for each one.
        popup.Timer1->start();
        QList<int> tops;
        // The loop calls the handler itself, and the limit of 40 ends the test if the window never
        // stops.
        for (int i = 0; i < 40 && popup.Timer1->isActive(); ++i) {
            popup.Timer1Timer();
            // Ticks that do not move the window are left out. The first position is noted in any
            // case, so a window that never rises gives a list with only its starting place, 500.
            if (tops.isEmpty() || tops.last() != popup.y())
                tops << popup.y();
        }
        if (c.tops.isEmpty())
            EXPECT_EQ(tops, QList<int>({c.desktop.top() + c.desktop.height()}));
        else
            EXPECT_EQ(tops, c.tops);
        EXPECT_FALSE(popup.Timer1->isActive());
    }
}

// ---------------------------------------------------------------------------
// Timer1: the message poll

class MessagePoll : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        // Made before LoginContext is changed below, because it saves the state that TearDown puts
        // back.
        m_folder = std::make_unique<FolderGuard>();
        connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName) values ('U7', '7', 'Ann'), ('U8', '8', 'Bob')");
        LoginContext.UseOA = true;
        LoginContext.UserNo = "U8";
    }
    void TearDown() override
    {
        // Pop-ups are windows of their own, so they are closed while the login state and database
        // of the test are still in place.
        closeAll();
        m_folder.reset();
        PgTest::TearDown();
    }
    void send(const QString &to, const QString &subject, const QString &msg)
    {
        // Every message comes from U7 and starts with Flag 0, which means unread.
        sqlExec(db(),
                "insert into FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag)"
                " values ('U7', :to, '2026-12-17 09:00:00', :subject, :msg, 0)",
                {{":to", to}, {":subject", subject}, {":msg", msg}});
    }
    // Counts the messages of all receivers, and takes a NULL flag as unread, too.
    int unread() { return sqlScalar(db(), "select count(*) from FZOAInfo where coalesce(Flag, 0) = 0").toInt(); }
    std::unique_ptr<FolderGuard> m_folder;
};

TEST_F(MessagePoll, EachMessagePopsUpOnceAcrossSessions)
{
    ClockGuard clock(at("2026-12-17T09:00:01"));
    send("U8", "<b>hi</b>", "first");
    send("U8", "", "second");
    send("U7", "", "not mine");
    // Rows without a flag must be delivered as well, not only those with 0.
    sqlExec(db(), "update FZOAInfo set Flag = null where SendMsg = 'second'");

    auto one = std::make_unique<TfrmMain>();
    auto two = std::make_unique<TfrmMain>(); // the operator logged in a second time
    // The first poll takes both messages for U8 and marks them, so the second window finds none,
    // and neither does the first when it polls again.
    one->Timer1Timer();
    two->Timer1Timer();
    one->Timer1Timer();
    ASSERT_EQ(one->MessagePopups().size(), 2);
    EXPECT_TRUE(two->MessagePopups().isEmpty());
    TfrmOARec *first = one->MessagePopups().at(0);
    EXPECT_EQ(first->lblSubject->text(), "<b>hi</b>");
    EXPECT_EQ(first->ReceiveMsg->toPlainText(), "first");
    // The row holds only the number U7; the pop-up shows the name that belongs to it in JBUser.
    EXPECT_EQ(first->SendOperator->text(), "Ann");
    EXPECT_EQ(first->lblSendTime->text(), "2026-12-17 09:00:00");
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(one->MessagePopups().at(1)->ReceiveMsg->toPlainText(), "second");

    EXPECT_EQ(sqlScalar(db(), "select count(*) from FZOAInfo where ReceiveOperaterID = 'U8'"
                              " and Flag = 1 and ReceiveTime is not null").toInt(), 2);
    EXPECT_EQ(unread(), 1); // U7's message waits for U7

    // Internal messages off: no poll.
    LoginContext.UseOA = false;
    send("U8", "", "later");
    one->Timer1Timer();
    EXPECT_EQ(one->MessagePopups().size(), 2);
    // One message for U7 and the new one for U8, which stays unread while UseOA is off.
    EXPECT_EQ(unread(), 2);
}

TEST_F(MessagePoll, ErrorsAreRetriedAMinuteLater)
{
    ClockGuard clock(at("2026-12-17T09:00:00"));
    send("U8", "", "waiting");
    // Renaming the table makes the poll fail while the connection itself keeps working.
    sqlExec(db(), "alter table FZOAInfo rename to FZOAInfoAway");
    auto main = std::make_unique<TfrmMain>();
    MessageRecorder messages;
    main->Timer1Timer(); // fails: logged, nothing shown
    sqlExec(db(), "alter table FZOAInfoAway rename to FZOAInfo");
    // 59 seconds after the failure the poll is still skipped, although the table is back; at 60
    // seconds it runs.
    clock.set(at("2026-12-17T09:00:59"));
    main->Timer1Timer();
    EXPECT_TRUE(main->MessagePopups().isEmpty());
    EXPECT_EQ(unread(), 1);
    clock.set(at("2026-12-17T09:01:00"));
    main->Timer1Timer();
    EXPECT_EQ(main->MessagePopups().size(), 1);
    EXPECT_TRUE(messages.empty());

    // A poll inside a transaction or a dialog waits.
    send("U8", "", "next");
    {
        // Opened on the shared connection, since that is where the guard looks for a transaction.
        Transaction t(DMFM.PADOConnetion1());
        main->Timer1Timer();
    }
    EXPECT_EQ(unread(), 1);
    // The clock has not moved since the held poll, so being held does not start the one-minute
    // wait that a failure does.
    main->Timer1Timer();
    EXPECT_EQ(unread(), 0);
    EXPECT_EQ(main->MessagePopups().size(), 2);
}

// ---------------------------------------------------------------------------
// Timer2: the automatic backup

class AutoBackUpTimer : public PgTest
{
};

TEST_F(AutoBackUpTimer, MakesTheDueBackupOnceAndNeverUnderADialog)
{
    FolderGuard folder;
    QTemporaryDir dir;
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    sqlExec(db(), "select P_BackUp(current_database(), :p, '080000', 4, 1, 1)", {{"p", dir.path() + "/"}});
    // With yesterday's run recorded, today's at 08:00 is the next one due.
    sqlExec(db(), "update XTBackUp set LastBackUp = '2026-12-16 08:00'"); // yesterday's run was made
    const QString file = QDir(dir.path()).filePath(dbName() + "_auto.dat");
    ClockGuard clock(at("2026-12-17T07:59:30"));
    MessageRecorder messages;
    auto main = std::make_unique<TfrmMain>();
    main->Timer2Timer();
    EXPECT_FALSE(QFile::exists(file));

    // Due at 08:00 while a dialog is open: nothing until it closes.
    {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // The due time has passed, but the dialog holds the job. The run must not be marked as
        // done here, or the backup would be lost for the day.
        clock.set(at("2026-12-17T08:00:40"));
        main->Timer2Timer();
        EXPECT_FALSE(QFile::exists(file));
        dialog.hide();
    }
    clock.set(at("2026-12-17T08:00:41"));
    main->Timer2Timer();
    ASSERT_TRUE(QFile::exists(file));
    // This time comes from the file system and not from the fixed clock, so a second backup would
    // show as a change.
    const QDateTime made = QFileInfo(file).lastModified();

    // The run is claimed: later checks the same day make no second file.
    clock.set(at("2026-12-17T08:05:00"));
    main->Timer2Timer();
    EXPECT_EQ(QFileInfo(file).lastModified(), made);
    // The due time 08:00:00 is recorded, not 08:00:41 when the backup really ran, so a late run
    // does not shift the plan.
    EXPECT_EQ(rowsOf(db(), "select LastBackUp from XTBackUp"), QStringList{"2026-12-17T08:00:00.000"});
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // The main window goes before the remaining windows are closed, and both go before the guards
    // put the global state back.
    main.reset();
    closeAll();
}
