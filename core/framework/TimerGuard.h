#pragma once
#include <QSqlDatabase>

#include <functional>

// Long work in progress (a daily balance, a restore or backup, a local event
// loop). While one lives, timer jobs wait: a job started from a timer inside
// such work would run in the middle of it.
class BusyScope
{
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // True while a BusyScope lives.
    static bool active();
};

// The rule every timer job of the program follows: a job runs only when no
// modal dialog is open, the shared connection has no transaction and no
// BusyScope lives. Qt timers also fire inside a modal dialog's exec() or a
// local event loop; the guard keeps jobs out of those moments.
class TimerGuard
{
public:
    // Whether a job may start now.
    static bool CanRun();
    // Runs `job` under a BusyScope when CanRun() allows it (so jobs never
    // nest) and says whether it ran. Exceptions of the job pass through.
    static bool Run(const std::function<void()> &job);
};

// Marks a daily balance that runs without its window (LoginContext.
// AutoDayBalance = 1: no dialog, no progress) for as long as it lives, and
// puts the previous value back when it ends, on every path.
class AutoDayBalanceScope
{
public:
    AutoDayBalanceScope();
    ~AutoDayBalanceScope();
    AutoDayBalanceScope(const AutoDayBalanceScope &) = delete;
    AutoDayBalanceScope &operator=(const AutoDayBalanceScope &) = delete;

private:
    int m_previous;
};

// The daily balance of the till bills, for the callers that run it without
// its window (the main window's timer, data processing): it balances on the
// given connection and throws on failure, with everything rolled back. The
// program installs it (the balance lives above the core); without one these
// callers balance nothing.
using TDayBalanceRun = std::function<void(const QSqlDatabase &db)>;
// Installs `run` and returns the previous one.
TDayBalanceRun SetDayBalanceRun(TDayBalanceRun run);
const TDayBalanceRun &DayBalanceRun();
