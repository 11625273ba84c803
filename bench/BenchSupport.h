#pragma once
// Pieces the window-against-bare-SQL benchmarks share.
#include "platform/ui/MessageService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <type_traits>

// Reads every cell of the query's rows, as a grid showing them would;
// returns how many.
inline qint64 readAllCells(QSqlQuery &q)
{
    const int n = q.record().count();
    qint64 cells = 0;
    while (q.next())
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            benchmark::DoNotOptimize(v);
            ++cells;
        }
    return cells;
}

// Messages go to stderr instead of waiting for a click.
class PrintedMessages : public MessageService
{
public:
    MsgAnswer show(const QString &caption, const QString &text, MsgIcon, MsgButtons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return MsgAnswer::Ok;
    }
};

// Seconds `work` takes; work that times itself (only a part of what it does)
// returns its own seconds instead.
template <class Work> double secondsOf(Work &&work)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Work>, double>) {
        return work();
    } else {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

// Two ways of the same work timed side by side, a round at a time: the way
// that went second in a round goes first in the next, so neither always
// meets the server (its caches, its writes still to flush) as the other
// left it, and machine load falls on both alike.
class SideBySide
{
public:
    template <class A, class B> void round(A &&a, B &&b)
    {
        if (m_bFirst) {
            m_b += secondsOf(b);
            m_a += secondsOf(a);
        } else {
            m_a += secondsOf(a);
            m_b += secondsOf(b);
        }
        m_bFirst = !m_bFirst;
    }
    // Seconds summed over the rounds.
    double a() const { return m_a; }
    double b() const { return m_b; }
    double ratio() const { return m_b > 0 ? m_a / m_b : 0; }

private:
    double m_a = 0, m_b = 0;
    bool m_bFirst = false;
};
