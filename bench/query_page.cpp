// The query windows on a large result against bare SQL over the same text,
// alternately in one run. Goal: each ratio at most 2.
//   - the first page of the purchase order list (1,000,000 lines) after
//     Search against the window's own statement for it (the list's SQL in
//     the window's page order, LIMIT a page and one row), each timed with
//     the previous search's totals finished, alternating which goes first
//     (whichever statement runs first after a large aggregate pays for it);
//   - a page sorted by a title click (rows still missing) against a bare
//     ORDER BY ... LIMIT;
//   - a search with its footer (the page, then count and sums from the
//     window's aggregate on its own connection) against a bare LIMIT and a
//     bare sum over the SQL;
//   - the client-source chart over 1,000,000 clients against a bare GROUP BY.
// Needs the development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); the set
// is a throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "GuiBenchmarkMain.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlDictionary.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"
#include "queries/base/QueryWindow.h"
#include "queries/base/RootQryChart.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

namespace
{
constexpr int Orders = 10000;
constexpr int LinesPerOrder = 100; // 1,000,000 lines
constexpr int Clients = 1000000;

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(TDMFM::ConnectionName), false);
}

void prepare(const QSqlDatabase &db)
{
    sqlExec(db, "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName)"
                " select 'S' || i, 'S' || i, 'Supplier ' || i from generate_series(1, 50) i");
    sqlExec(db, "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main')");
    sqlExec(db, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName)"
                " select 'G' || i, 'C' || i, 'Goods ' || i from generate_series(1, 5000) i");
    sqlExec(db,
            QStringLiteral(
                "insert into JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, Amount, BuyAmount, TaxAmount)"
                " select 'CG' || lpad(o::text, 6, '0'), localtimestamp - (o % 20) * interval '1 hour',"
                " 'S' || (1 + o % 50), 'W1', 100, 100, 0 from generate_series(1, %1) o")
                .arg(Orders));
    sqlExec(db,
            QStringLiteral(
                "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, BuyAmount,"
                " TaxAmount, InStoreQty)"
                " select 'CG' || lpad(o::text, 6, '0'), l, 'G' || (1 + (o * 7 + l) % 5000), l % 9 + 1, p,"
                " (l % 9 + 1) * p, (l % 9 + 1) * p, 0, 0 from generate_series(1, %1) o, generate_series(1, %2) l,"
                " lateral (select ((o * 7919 + l * 104729) % 100000) / 100.0 as p) price")
                .arg(Orders)
                .arg(LinesPerOrder));
    sqlExec(db, "insert into KHBSourece (KHSoureceNo, KHSoureceCode, KHSoureceName)"
                " select 'K' || i, 'K' || i, 'Source ' || i from generate_series(1, 12) i");
    sqlExec(db, QStringLiteral("insert into JBClient (ClientNo, ClientCode, ClientName, KHSoureceNo)"
                               " select 'C' || i, 'C' || i, 'Client ' || i, 'K' || (1 + i % 12)"
                               " from generate_series(1, %1) i")
                    .arg(Clients));
    sqlExec(db, "analyze");
}

qint64 bare(const QString &sql, const SqlParams &params)
{
    QSqlQuery q = sqlExec(conn(), sql, params, true);
    return readAllCells(q);
}

struct Ratio {
    double window = 0, bare = 0;
};
std::map<std::string, Ratio> g_ratios;

// `setup` runs untimed before each window run (a fresh search whose page
// the timed part then sorts); `settle` untimed after each of the two (the
// window's totals finished). With `swap` every second iteration runs the
// bare SQL first.
template <class Window, class Bare>
void alternate(benchmark::State &state, const std::string &name, Window window, Bare bareWay,
               const std::function<void()> &setup = {}, const std::function<void()> &settle = {},
               bool swap = false)
{
    using Clock = std::chrono::steady_clock;
    double w = 0, b = 0;
    bool bareFirst = false;
    const auto timed = [&](auto &&way, double &sum) {
        const auto t0 = Clock::now();
        way();
        sum += std::chrono::duration<double>(Clock::now() - t0).count();
        if (settle)
            settle();
    };
    for (auto _ : state) {
        if (setup)
            setup();
        if (bareFirst)
            timed(bareWay, b);
        timed(window, w);
        if (!bareFirst)
            timed(bareWay, b);
        bareFirst = swap && !bareFirst;
    }
    g_ratios[name] = {w, b};
    state.counters["window_ms"] = 1000.0 * w / double(state.iterations());
    state.counters["bare_ms"] = 1000.0 * b / double(state.iterations());
    state.counters["ratio"] = b > 0 ? w / b : 0;
}

TfrmQueryWindow *openList()
{
    return qobject_cast<TfrmQueryWindow *>(
        WindowRegistry::instance().open(QStringLiteral("frmQryJHOrderDetail")));
}

// The list's SQL under its default condition (this month).
TModuleSql listSql(TfrmQueryWindow *w)
{
    return FormatModuleSql(w->ReportSQL, w->FixQueryStr.andWith(w->Querystr));
}

// The statement the window runs for its first page: the list's SQL in the
// window's page order, a page and one row.
QString firstPageSql(const TfrmQueryWindow *w, const TModuleSql &sql)
{
    QStringList order;
    for (const QString &c : w->PageOrder)
        order << sqlName(c);
    if (order.isEmpty())
        order << QStringLiteral("q");
    return QStringLiteral("select * from (") + sql.Sql + QStringLiteral(") q order by ") +
           order.join(QStringLiteral(", ")) + QStringLiteral(" limit ") +
           QString::number(TfrmRootReport::PageRows + 1);
}

void BM_FirstPage(benchmark::State &state)
{
    TfrmQueryWindow *w = openList();
    const TModuleSql sql = listSql(w);
    const QString page = firstPageSql(w, sql);
    alternate(
        state, "first page vs its own ordered statement",
        [&] {
            w->QueryClick();
            benchmark::DoNotOptimize(w->dtsReport->recordCount());
        },
        [&] { bare(page, sql.Params); }, {}, [&] { w->WaitForTotals(600000); }, true);
    w->close();
}

void BM_SortedPage(benchmark::State &state)
{
    TfrmQueryWindow *w = openList();
    const TModuleSql sql = listSql(w);
    alternate(
        state, "title-sorted page vs bare ORDER BY LIMIT",
        [&] {
            w->dtsReport->sortBy(QStringLiteral("Amount DESC"));
            benchmark::DoNotOptimize(w->dtsReport->recordCount());
        },
        [&] {
            bare(sql.Sql + QStringLiteral(" order by Amount desc limit ") +
                     QString::number(TfrmRootReport::PageRows),
                 sql.Params);
        },
        [&] {
            // A fresh search with its footer done: the title click is timed alone.
            w->QueryClick();
            w->WaitForTotals(600000);
        });
    w->close();
}

void BM_Footer(benchmark::State &state)
{
    TfrmQueryWindow *w = openList();
    const TModuleSql sql = listSql(w);
    alternate(
        state, "search with footer vs bare LIMIT and sum",
        [&] {
            w->QueryClick();
            w->WaitForTotals(600000);
        },
        [&] {
            bare(sql.Sql + QStringLiteral(" limit ") + QString::number(TfrmRootReport::PageRows), sql.Params);
            bare(QStringLiteral(
                     "select count(*), sum(Quantity), sum(InStoreQty), sum(BuyAmount), sum(TaxAmount),"
                     " sum(Amount) from (") +
                     sql.Sql + QStringLiteral(") b"),
                 sql.Params);
        });
    w->close();
}

void BM_ClientChart(benchmark::State &state)
{
    auto *w = qobject_cast<TfrmRootQryChart *>(
        WindowRegistry::instance().open(QStringLiteral("frmQryClientSource")));
    alternate(
        state, "client chart vs bare GROUP BY",
        [&] {
            w->RefreshClick();
            benchmark::DoNotOptimize(w->ChartPoints().size());
        },
        [&] {
            bare(QStringLiteral(
                     "select t.KHSoureceName, count(c.ClientNo) from KHBSourece t left join JBClient c"
                     " on c.KHSoureceNo = t.KHSoureceNo group by t.KHSoureceNo, t.KHSoureceName"),
                 {});
        });
    w->close();
}
} // namespace

BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SortedPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Footer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientChart)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    LoginContext.OrgDptNo = QStringLiteral("1111");
    RegisterQueryWindows();
    return runOnAccountClone(
        argc, argv, TDMFM::ConnectionName, QStringLiteral("bench_query_page"), prepare, [] {
            std::printf("%d purchase order lines, %d clients; window / bare SQL:\n", Orders * LinesPerOrder,
                        Clients);
            for (const auto &[name, r] : g_ratios)
                if (r.bare > 0)
                    std::printf("  %-45s %.2f (goal: at most 2.00)\n", name.c_str(), r.window / r.bare);
        });
}
