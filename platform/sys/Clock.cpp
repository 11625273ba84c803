/*
 * Gives the program its current time source: the installed clock, or else one shared system clock
 * built on first use.
 */
#include "platform/sys/Clock.h"

namespace {
class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
const Clock *g_clock = nullptr;
} // namespace

const Clock &Clock::current()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

const Clock *Clock::install(const Clock *clock)
{
    const Clock *prev = g_clock;
    g_clock = clock;
    return prev;
}
