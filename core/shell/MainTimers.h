#pragma once
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <functional>

// The main window's timers: Timer1 shows unread internal messages, Timer2
// starts the automatic daily balance at the times of "Auto.ini".

// The keys of "Auto.ini" section [SysSet] holding the automatic balance's
// times, in the order they are compared: AutoTime, AutoTime2, AutoTime3,
// AutoTime1.
QStringList AutoBalanceKeys();

// A time written the way "Auto.ini" holds it: hour:minute:second, each number
// without leading zeros ("6:0:0", "13:5:30"). Anything else ("06:00:00",
// "6:00", "6:0:0 ") gives an invalid QTime.
QTime AutoBalanceTime(const QString &value);

// Whether the automatic balance is due at `now`. `lastAllowedTick` is the
// last tick at which the timer was allowed to compare (invalid before the
// first). A time of `values` is due when it lies after that tick and at or
// before `now` (to the second), so a time that passed while a dialog or
// other work held the timer runs once afterwards, across midnight too; more
// than a day of waiting counts as one day. Several due times (equal keys
// among them) give one run. Without a previous tick, or when the clock went
// back, only a time equal to `now` is due.
bool AutoBalanceDue(const QStringList &values, const QDateTime &lastAllowedTick, const QDateTime &now);

// Runs the installed daily balance (DayBalanceRun, core/framework) on the
// shared connection, marked as an automatic run (LoginContext.AutoDayBalance
// 1 while it runs). A failure is shown as "Daily balance failed! Reason:" +
// its text and logged; a lost connection passes on to the application's
// error handler. Without an installed balance nothing happens.
void RunAutoDayBalance();
