/*
 * Keeps timer jobs out of other work by counting live BusyScope objects and by looking for a modal
 * dialog or an open transaction, and holds the replaceable daily balance function.
 */
#include "core/framework/TimerGuard.h"

#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/Sql.h"

#include <QApplication>

namespace {
// A count rather than a flag: two nested scopes take it to 2, and ending the inner one leaves 1,
// so jobs still wait.
int g_busy = 0;
}

BusyScope::BusyScope() { ++g_busy; }

BusyScope::~BusyScope() { --g_busy; }

bool BusyScope::active() { return g_busy > 0; }

bool TimerGuard::CanRun()
{
    if (BusyScope::active())
        return false;
    if (QApplication::activeModalWidget())
        return false;
    return !Transaction::isActive(DMFM.PADOConnetion1());
}

bool TimerGuard::Run(const std::function<void()> &job)
{
    if (!CanRun())
        return false;
    BusyScope busy;
    job();
    return true;
}

AutoDayBalanceScope::AutoDayBalanceScope()
    : m_previous(LoginContext.AutoDayBalance)
{
    LoginContext.AutoDayBalance = 1;
}

AutoDayBalanceScope::~AutoDayBalanceScope() { LoginContext.AutoDayBalance = m_previous; }

namespace {
TDayBalanceRun &dayBalanceRun()
{
    static TDayBalanceRun run;
    return run;
}
} // namespace

TDayBalanceRun SetDayBalanceRun(TDayBalanceRun run)
{
    // The moved-from function has no defined content until the next line assigns it.
    TDayBalanceRun previous = std::move(dayBalanceRun());
    dayBalanceRun() = std::move(run);
    return previous;
}

const TDayBalanceRun &DayBalanceRun() { return dayBalanceRun(); }
