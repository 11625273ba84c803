#pragma once
// Pieces the window-against-bare-SQL benchmarks share.
#include "platform/ui/MessageService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>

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
