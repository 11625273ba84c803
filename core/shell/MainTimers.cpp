/*
 * Drives the main window's background work from two one-second timers. Timer1 claims the signed-in
 * user's unread messages in the database and opens a pop-up for each; Timer2 compares the clock
 * with the times in "Auto.ini", runs the daily balance when one has passed, and looks at the
 * backup schedule about once a minute. Both hand their work to TimerGuard::Run. The window keeps
 * the state between ticks: the last balance tick, the last backup check, the earliest next poll
 * and the open pop-ups. createTimers must run before startTimers.
 */
#include "core/shell/MainTimers.h"
#include "core/shell/Main.h"
#include "core/shell/OARec.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "core/admin/BackUp.h"
#include "core/framework/TimerGuard.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/sys/Clock.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlRecord>
#include <QTimer>

namespace {

// Drops the milliseconds, so 13:05:30.400 becomes 13:05:30.000 and can equal a time read from the
// file. The copy keeps its date and time zone.
QDateTime toSecond(const QDateTime &t)
{
    QDateTime r = t;
    r.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return r;
}

// The unread messages of one receiver, claimed in the same statement: a row
// another session claimed first is not returned here, so each message pops
// up once. ReceiveTime is the server's time.
const char *ClaimUnreadSql =
    "with claimed as ("
    " update FZOAInfo set Flag = 1, ReceiveTime = localtimestamp"
    " where ReceiveOperaterID = :UserNo and coalesce(Flag, 0) = 0"
    " returning ID, SendOperaterID, SendTime, SendSubject, SendMsg)"
    " select c.ID, c.SendTime, c.SendSubject, c.SendMsg, b.UserName as SenDName"
    " from claimed c left join JBUser b on b.UserNo = c.SendOperaterID"
    " order by c.ID";

// Pause after a failed poll. Without it the one-second timer would repeat the failing statement,
// and its log line, at each tick.
constexpr int PollRetrySeconds = 60;

} // namespace

QStringList AutoBalanceKeys()
{
    return {QStringLiteral("AutoTime"), QStringLiteral("AutoTime2"), QStringLiteral("AutoTime3"),
            QStringLiteral("AutoTime1")};
}

QTime AutoBalanceTime(const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^(0|[1-9][0-9]?):(0|[1-9][0-9]?):(0|[1-9][0-9]?)$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return {};
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), s = m.captured(3).toInt();
    // Two digits reach 99, so the pattern lets "24:0:0" or "6:75:0" through and the ranges are
    // checked here.
    if (h > 23 || min > 59 || s > 59)
        return {};
    return QTime(h, min, s);
}

bool AutoBalanceDue(const QStringList &values, const QDateTime &lastAllowedTick, const QDateTime &now)
{
    QList<QTime> times;
    for (const QString &value : values) {
        const QTime t = AutoBalanceTime(value);
        if (t.isValid())
            times << t;
    }
    if (times.isEmpty() || !now.isValid())
        return false;

    const QDateTime end = toSecond(now);
    // Without a usable previous tick there is no interval to search, so only an exact hit on this
    // second counts. Two ticks within one second are not a step back: they give an empty interval
    // below, and nothing is due twice.
    if (!lastAllowedTick.isValid() || toSecond(lastAllowedTick) > end)
        return times.contains(end.time());

    QDateTime after = toSecond(lastAllowedTick);
    // Last tick Monday 10:00, now Thursday 9:00: the search starts at Wednesday 9:00. One day
    // holds each time of day once, so a longer search could not change the answer.
    if (after.daysTo(end) > 1)
        after = end.addDays(-1);
    // Tries each time on each date the interval touches. With a last tick at 23:59:58 and now
    // 0:00:01 the next day, "0:0:0" fails on the first date, where it lies before the tick, and
    // matches on the second.
    for (QDate day = after.date(); day <= end.date(); day = day.addDays(1)) {
        for (const QTime &t : times) {
            QDateTime at = end;
            at.setDate(day);
            at.setTime(t);
            if (at > after && at <= end)
                return true;
        }
    }
    return false;
}

void RunAutoDayBalance()
{
    const TDayBalanceRun run = DayBalanceRun();
    if (!run)
        return;
    AutoDayBalanceScope automatic;
    try {
        run(DMFM.PADOConnetion1());
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        qWarning("The automatic daily balance failed: %s", qPrintable(e.message()));
        ShowHint(QStringLiteral("Daily balance failed! Reason:") + e.message());
    } catch (const std::exception &e) {
        qWarning("The automatic daily balance failed: %s", e.what());
        ShowHint(QStringLiteral("Daily balance failed! Reason:") + QString::fromUtf8(e.what()));
    }
}

// The automatic backup on the shared connection: the schedule is read, and a
// due run is claimed and made (one workstation of several makes it). A failed
// backup is logged by the run and shown here, where no dialog is open.
void RunAutoBackUpJob(const QDateTime &now)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    if (!db.isOpen())
        return;
    AutoBackUpResult result;
    try {
        result = RunAutoBackUp(db, db.databaseName(), now);
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        // Logged without a hint: the check comes back in about a minute, and a lasting fault would
        // raise a message each time.
        qWarning("The automatic backup could not run: %s", qPrintable(e.message()));
        return;
    }
    if (result.kind == AutoBackUpResult::Failed)
        ShowHint(result.message);
}

// ---------------------------------------------------------------------------
// The main window's part

void TfrmMain::createTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
}

void TfrmMain::startTimers()
{
    Timer1->start();
    Timer2->start();
}

void TfrmMain::Timer1Timer()
{
    if (!LoginContext.UseOA || LoginContext.UserNo.isEmpty())
        return;
    const QDateTime now = Clock::current().now();
    if (m_pollRetryAt.isValid() && now < m_pollRetryAt)
        return;
    TimerGuard::Run([&] {
        // Catches every exception derived from std::exception, a lost connection included, unlike
        // the balance and the backup, so a failed poll only delays the next one.
        try {
            PollMessages();
            m_pollRetryAt = QDateTime();
        } catch (const std::exception &e) {
            const QString text = dynamic_cast<const DbError *>(&e)
                                     ? static_cast<const DbError &>(e).message()
                                     : QString::fromUtf8(e.what());
            qWarning("The message poll failed (tried again in a minute): %s", qPrintable(text));
            // A poll that fails at 10:00:00 holds off further ones until 10:01:00.
            m_pollRetryAt = now.addSecs(PollRetrySeconds);
        }
    });
}

void TfrmMain::PollMessages()
{
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), QString::fromLatin1(ClaimUnreadSql),
                          {{QStringLiteral(":UserNo"), LoginContext.UserNo}});
    QRect desktop(0, 0, 1024, 768);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->availableGeometry();
    // Pop-ups delete themselves on close, which turns their entries here to null; dropping those
    // keeps the list from growing.
    m_popups.removeAll(QPointer<TfrmOARec>());
    while (q.next()) {
        auto *popup = new TfrmOARec(this);
        popup->Fill(q.value(QStringLiteral("SenDName")).toString(), q.value(QStringLiteral("SendTime")).toDateTime(),
                    q.value(QStringLiteral("SendSubject")).toString(), q.value(QStringLiteral("SendMsg")).toString());
        popup->PlaceBelow(desktop);
        popup->show();
        m_popups << popup;
    }
}

void TfrmMain::closeMessagePopups()
{
    for (const QPointer<TfrmOARec> &p : std::as_const(m_popups))
        if (p)
            p->close();
    m_popups.clear();
}

QList<TfrmOARec *> TfrmMain::MessagePopups() const
{
    QList<TfrmOARec *> open;
    for (const QPointer<TfrmOARec> &p : m_popups) {
        if (p)
            open << p.data();
    }
    return open;
}

void TfrmMain::Timer2Timer()
{
    // Leaves before m_lastBalanceTick is touched. The blocked ticks thus widen the next interval,
    // and a time that passed meanwhile is still found.
    if (!TimerGuard::CanRun())
        return;
    const QDateTime now = Clock::current().now();
    QStringList values;
    const QString file = ProgramFolder() + QStringLiteral("Auto.ini");
    for (const QString &key : AutoBalanceKeys())
        values << ReadIniString(file, QStringLiteral("SysSet"), key);
    const bool due = AutoBalanceDue(values, m_lastBalanceTick, now);
    // Moved on before the run starts, so a run that fails, or lets further ticks in while it
    // works, is not started again for the same time.
    m_lastBalanceTick = now;
    if (due)
        TimerGuard::Run([] { RunAutoDayBalance(); });
    // The backup schedule is read once a minute (and again when the clock
    // went back).
    if (!m_lastBackUpCheck.isValid() || now < m_lastBackUpCheck || m_lastBackUpCheck.secsTo(now) >= 60) {
        m_lastBackUpCheck = now;
        TimerGuard::Run([&now] { RunAutoBackUpJob(now); });
    }
}
