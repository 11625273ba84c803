// The goods bar-code lookup (FindGoodsByBarCode) by main code and by extra
// code, in a set of 2,000 goods against one of 200,000 goods (each goods with
// one extra code), side by side in one run. Goal: a lookup among 200,000
// goods takes at most 1.5 times one among 2,000. Needs the development server
// (PGHOST, PGPORT, PGUSER, PGPASSWORD); each set is a throwaway database
// cloned from the account template.
#include "BenchDatabase.h"
#include "masterdata/goods/GoodsBarCode.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace
{

constexpr int Small = 2000;
constexpr int Large = 200000;
constexpr int LookupsPerRound = 500;
const char *const SmallConn = "bench_barcode_small";
const char *const LargeConn = "bench_barcode_large";

QSqlDatabase conn(const char *name)
{
    return QSqlDatabase::database(QString::fromLatin1(name), false);
}

// `n` goods with main codes "21…" and extra codes "22…" in the three units.
void fill(const QSqlDatabase &db, int n)
{
    sqlExec(db, QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode)"
                               " select '1111' || lpad(g::text, 6, '0'), lpad(g::text, 6, '0'), 'Goods ' || g,"
                               " '21' || lpad(g::text, 11, '0') from generate_series(1, %1) g")
                    .arg(n));
    sqlExec(db, QStringLiteral("insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType)"
                               " select '1111' || lpad(g::text, 6, '0'), '22' || lpad(g::text, 11, '0'), g % 3"
                               " from generate_series(1, %1) g")
                    .arg(n));
    sqlExec(db, QStringLiteral("analyze JBGoods"));
    sqlExec(db, QStringLiteral("analyze JBGoodsBarCode"));
}

// Looks up `LookupsPerRound` codes spread over the set.
void lookups(const QSqlDatabase &db, int n, const char *prefix, std::mt19937 &random)
{
    std::uniform_int_distribution<int> pick(1, n);
    for (int i = 0; i < LookupsPerRound; ++i) {
        const QString code = QString::fromLatin1(prefix) + QStringLiteral("%1").arg(pick(random), 11, 10, QLatin1Char('0'));
        const std::optional<GoodsBarCodeHit> hit = FindGoodsByBarCode(db, code);
        if (!hit)
            throw DbError(QStringLiteral("code %1 not found").arg(code));
        benchmark::DoNotOptimize(hit->goodsNo);
    }
}

double g_ratio[2] = {0, 0};

// Both sets alternately in each iteration, so that both see the same server
// conditions; the ratio large / small is the "ratio" counter.
void BM_LookupLargeOverSmall(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const bool extra = state.range(0) == 1;
    const char *prefix = extra ? "22" : "21";
    std::mt19937 random(2136);
    double small = 0, large = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lookups(conn(SmallConn), Small, prefix, random);
        const auto t1 = Clock::now();
        lookups(conn(LargeConn), Large, prefix, random);
        const auto t2 = Clock::now();
        small += std::chrono::duration<double>(t1 - t0).count();
        large += std::chrono::duration<double>(t2 - t1).count();
    }
    g_ratio[extra ? 1 : 0] = small > 0 ? large / small : 0;
    state.SetLabel(extra ? "extra code" : "main code");
    state.counters["small_us"] = 1e6 * small / double(state.iterations() * LookupsPerRound);
    state.counters["large_us"] = 1e6 * large / double(state.iterations() * LookupsPerRound);
    state.counters["ratio"] = g_ratio[extra ? 1 : 0];
}

} // namespace

BENCHMARK(BM_LookupLargeOverSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    QString smallDb, largeDb;
    try {
        smallDb = server.createDatabase(server.accountTemplate(), QStringLiteral("bench_barcode_small"));
        largeDb = server.createDatabase(server.accountTemplate(), QStringLiteral("bench_barcode_large"));
        fill(server.connect(QString::fromLatin1(SmallConn), smallDb), Small);
        fill(server.connect(QString::fromLatin1(LargeConn), largeDb), Large);
    } catch (const DbError &e) {
        return preparationFailed(server, "Cannot prepare the benchmark databases", e.message(),
                                 {smallDb, largeDb});
    }

    runBenchmarks(argc, argv);
    std::printf("Bar-code lookup, %d goods / %d goods: main code %.2f, extra code %.2f (goal: at most 1.50)\n",
                Large, Small, g_ratio[0], g_ratio[1]);

    pgClose(QString::fromLatin1(SmallConn));
    pgClose(QString::fromLatin1(LargeConn));
    server.dropDatabase(smallDb);
    server.dropDatabase(largeDb);
    return 0;
}
