// The warehouse in-and-out summary and list over many stock movements,
// against the fastest hand-written SQL of the same figures, alternately in
// one run. Goal: each ratio at most 2.
//   - the summary for one month through the window's Search against the
//     same figures per goods in one hand-written aggregate of the recorded
//     movements (CKStockMoves);
//   - the list's first page for that month against an index-ordered LIMIT
//     over the recorded movements themselves (no goods or names looked up);
//   - the list's footer count (after the page) against a bare count of the
//     month's movements.
// The movements (VELTO_BENCH_MOVEMENTS, default 10,000,000 bill lines) are
// generated set-based across the stock bill tables, 100 lines a bill, over
// one year, with the movements their postings record. The list's first page
// is timed on a set a tenth the size as well, for the growth line (10 times
// the movements). Needs the development server (PGHOST, PGPORT, PGUSER,
// PGPASSWORD); the set is a throwaway database cloned from the account
// template.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "GuiBenchmarkMain.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace
{
constexpr int LinesPerBill = 100;
constexpr int Goods = 5000;
qint64 g_movements = 10000000;

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(TDMFM::ConnectionName), false);
}

// Bills of `table` (share of all lines in percent), dated over 2025, audited,
// each with LinesPerBill lines of pseudo-random goods.
void bills(const QSqlDatabase &db, const char *table, int percent, const char *headerColumns, const char *headerValues,
           qint64 &serial)
{
    const qint64 count = g_movements * percent / 100 / LinesPerBill;
    const QString t = QString::fromLatin1(table);
    sqlExec(db, QStringLiteral("insert into %1 (OrderNo, OrderDate, CheckFlag, %2)"
                               " select '%1' || (b + %3), timestamp '2025-01-01' + (b %% 365) * interval '1 day'"
                               " + (b %% 24) * interval '1 hour', 1, %4 from generate_series(1, %5) b")
                    .arg(t, QLatin1String(headerColumns))
                    .arg(serial)
                    .arg(QLatin1String(headerValues))
                    .arg(count)
                    .replace(QLatin1String("%%"), QLatin1String("%")));
    sqlExec(db, QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount)"
                               " select '%1' || (b + %2), l, 'G' || (1 + (b * 31 + l * 7) %% %3), l %% 7 + 1, 2,"
                               " 2 * (l %% 7 + 1) from generate_series(1, %4) b, generate_series(1, %5) l")
                    .arg(t)
                    .arg(serial)
                    .arg(Goods)
                    .arg(count)
                    .arg(LinesPerBill)
                    .replace(QLatin1String("%%"), QLatin1String("%")));
    serial += count;
}

// The movements the postings of those bills record, written set-based as
// the stock triggers would (each line at its cost amount).
void recordMoves(const QSqlDatabase &db)
{
    struct Source {
        int src;
        const char *from, *store, *goods, *serial, *qty, *type, *cat;
    };
    static const Source sources[] = {
        {1, "CKJHCheck h join CKJHCheckDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo",
         "d.SerialNo", "case when h.InOutTypeNo = 2 then -1 else 1 end",
         "case when h.InOutTypeNo = 2 then 'Purchase return' else 'Purchase receiving' end", "1"},
        {2, "CKXSCheck h join CKXSCheckDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo",
         "d.SerialNo", "case when h.InOutTypeNo = 2 then 1 else -1 end",
         "case when h.InOutTypeNo = 2 then 'Sales return' else 'Sales deliver' end", "3"},
        {3, "CKInitStore h join CKInitStoreDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo",
         "d.SerialNo", "1", "'Input Beginning Stock'", "2"},
        {4, "CKMove h join CKMoveDetail d on d.OrderNo = h.OrderNo", "h.OutStoreNo", "d.GoodsNo",
         "d.SerialNo", "-1", "'Allocation out-warehouse'", "4"},
        {4, "CKMove h join CKMoveDetail d on d.OrderNo = h.OrderNo", "h.InStoreNo", "d.GoodsNo", "d.SerialNo",
         "1", "'Allocation in-warehouse'", "2"},
        {5, "CKOtherInOut h join CKOtherInOutDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo",
         "d.SerialNo", "case when h.InOutFlag = 1 then -1 else 1 end",
         "case when h.InOutFlag = 1 then 'Ohter out-warehouse' else 'Other in-warehouse' end",
         "case when h.InOutFlag = 1 then 4 else 2 end"},
        {6, "CKCombine h", "h.StoreNo", "h.GoodsNo", "0", "1", "'Assembling in-warehouse'", "2"},
        {6, "CKCombine h join CKCombineDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo",
         "d.SerialNo", "-1", "'Assembling out-warehouse'", "4"},
        {7, "CKDepart h", "h.StoreNo", "h.GoodsNo", "0", "-1", "'Teardown out-warehouse'", "4"},
        {7, "CKDepart h join CKDepartDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo",
         "d.SerialNo", "1", "'Teardown in-warehouse'", "2"},
        {8, "CKLose h join CKLoseDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo", "d.SerialNo",
         "-1", "'Abandon out-warehouse'", "4"},
        {9, "CKCheck h join CKCheckDetail d on d.OrderNo = h.OrderNo", "h.StoreNo", "d.GoodsNo", "d.SerialNo",
         "1", "case when d.Quantity < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end",
         "case when d.Quantity < 0 then 4 else 2 end"},
    };
    for (const Source &x : sources) {
        const char *line = QByteArray(x.goods).startsWith("h.") ? "h" : "d";
        sqlExec(db, QStringLiteral(
                        "insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type,"
                        " Cat, DepartmentNo, EmployeeNo, Qty, Amt)"
                        " select %1, h.OrderNo, %2, %3, %4, h.OrderDate, %5, %6, h.DepartmentNo,"
                        " h.EmployeeNo, (%7) * %8.Quantity, (%7) * %8.CKAmount from %9"
                        " where h.CheckFlag = 1 and %4 is not null")
                        .arg(x.src)
                        .arg(QLatin1String(x.serial), QLatin1String(x.store), QLatin1String(x.goods),
                             QLatin1String(x.type), QLatin1String(x.cat), QLatin1String(x.qty),
                             QLatin1String(line), QLatin1String(x.from)));
    }
}

void prepare(const QSqlDatabase &db, qint64 movements)
{
    g_movements = movements;
    sqlExec(db, "insert into JBStore (StoreNo, StoreCode, StoreName)"
                " select 'W' || i, 'W' || i, 'Warehouse ' || i from generate_series(1, 5) i");
    sqlExec(db, QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName)"
                               " select 'G' || i, 'C' || lpad(i::text, 5, '0'), 'Goods ' || i"
                               " from generate_series(1, %1) i")
                    .arg(Goods));
    qint64 serial = 0;
    bills(db, "CKJHCheck", 30, "StoreNo, InOutTypeNo", "'W' || (1 + b % 5), 1 + (b % 10 = 0)::int", serial);
    bills(db, "CKXSCheck", 30, "StoreNo, InOutTypeNo", "'W' || (1 + b % 5), 1 + (b % 10 = 0)::int", serial);
    bills(db, "CKMove", 10, "OutStoreNo, InStoreNo", "'W' || (1 + b % 5), 'W' || (1 + (b + 1) % 5)", serial);
    bills(db, "CKOtherInOut", 8, "StoreNo, InOutFlag", "'W' || (1 + b % 5), b % 2", serial);
    bills(db, "CKLose", 5, "StoreNo", "'W' || (1 + b % 5)", serial);
    bills(db, "CKCheck", 5, "StoreNo", "'W' || (1 + b % 5)", serial);
    bills(db, "CKInitStore", 4, "StoreNo", "'W' || (1 + b % 5)", serial);
    bills(db, "CKCombine", 4, "StoreNo, GoodsNo, Quantity, CKAmount", "'W' || (1 + b % 5), 'G' || (1 + b % 5000), 10, 20",
          serial);
    bills(db, "CKDepart", 4, "StoreNo, GoodsNo, Quantity, CKAmount", "'W' || (1 + b % 5), 'G' || (1 + b % 5000), 10, 20",
          serial);
    recordMoves(db);
    sqlExec(db, "analyze");
}

// Prepares a set of `movements` in a new database and points the windows'
// connection at it; returns the database's name.
QString openSet(qint64 movements)
{
    PgTestServer &server = PgTestServer::instance();
    const QString name = server.createDatabase(server.accountTemplate(), QStringLiteral("bench_stock_inout"));
    pgClose(QString::fromLatin1(TDMFM::ConnectionName));
    prepare(server.connect(QString::fromLatin1(TDMFM::ConnectionName), name), movements);
    return name;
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

// The rounds' averages as the benchmark's counters and the printed ratio.
void report(benchmark::State &state, const std::string &name, const Ratio &sum, const char *windowCounter)
{
    const double n = double(state.iterations());
    g_ratios[name] = {sum.window / n, sum.bare / n};
    state.counters[windowCounter] = 1000.0 * sum.window / n;
    state.counters["bare_ms"] = 1000.0 * sum.bare / n;
    state.counters["ratio"] = sum.bare > 0 ? sum.window / sum.bare : 0;
}

// A window's statement and its hand-written floor side by side: whichever
// runs first after a large aggregate pays for it, so they take turns.
template <class Window, class Bare>
void alternate(benchmark::State &state, const std::string &name, Window window, Bare bareWay)
{
    SideBySide ways;
    for (auto _ : state)
        ways.round(window, bareWay);
    report(state, name, {ways.a(), ways.b()}, "window_ms");
}

TfrmQueryWindow *openMonth(const char *module)
{
    auto *w = qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(QString::fromLatin1(module)));
    w->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("DBBeginDateTime"))->setText(QStringLiteral("2025-06-01"));
    w->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("dtEndDate"))->setText(QStringLiteral("2025-06-30"));
    return w;
}

// The window's rows (every goods with its unit and the month's figures, 0
// where it did not move) written by hand: the recorded movements summed per
// goods in one pass, then joined to the goods by key. Summing the joined rows
// grouped by the goods' code and name instead hashes three case-insensitive
// texts a row and was slower than the window from 100,000 movements up.
const char *const HandSummary = R"(
select g.GoodsCode, g.GoodsName, g.BaseUnit,
       coalesce(s.BeginQty, 0), coalesce(s.BeginAmt, 0), coalesce(s.BuyQty, 0), coalesce(s.BuyAmt, 0),
       coalesce(s.OtherInQty, 0), coalesce(s.OtherInAmt, 0), coalesce(s.SaleQty, 0), coalesce(s.SaleAmt, 0),
       coalesce(s.OtherOutQty, 0), coalesce(s.OtherOutAmt, 0), coalesce(s.EndQty, 0), coalesce(s.EndAmt, 0)
  from JBGoods g
  left join (select m.GoodsNo,
                    sum(m.Qty) filter (where m.OrderDate < '2025-06-01') as BeginQty,
                    sum(m.Amt) filter (where m.OrderDate < '2025-06-01') as BeginAmt,
                    sum(m.Qty) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 1) as BuyQty,
                    sum(m.Amt) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 1) as BuyAmt,
                    sum(m.Qty) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 2) as OtherInQty,
                    sum(m.Amt) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 2) as OtherInAmt,
                    -sum(m.Qty) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 3) as SaleQty,
                    -sum(m.Amt) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 3) as SaleAmt,
                    -sum(m.Qty) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 4) as OtherOutQty,
                    -sum(m.Amt) filter (where m.OrderDate >= '2025-06-01' and m.Cat = 4) as OtherOutAmt,
                    sum(m.Qty) as EndQty, sum(m.Amt) as EndAmt
               from CKStockMoves m where m.OrderDate < '2025-07-01' group by m.GoodsNo) s on s.GoodsNo = g.GoodsNo
 order by g.GoodsCode)";

SqlParams monthParams()
{
    SqlParams p{{"BeginDate", QDateTime(QDate(2025, 6, 1), QTime(0, 0))},
                {"EndDate", QDateTime(QDate(2025, 6, 30), QTime(0, 0))}};
    for (const char *name : {"GoodsTypeCode", "GoodsTypeName", "GoodsCode", "GoodsName", "DepartmentName",
                             "EmployeeName", "BrandNAme", "StoreName"})
        p.append({QString::fromLatin1(name), QString()});
    return p;
}

void BM_Summary(benchmark::State &state)
{
    TfrmQueryWindow *w = openMonth("frmQryCKTotal");
    alternate(
        state, "summary Search vs hand-written aggregate",
        [&] {
            w->QueryClick();
            w->WaitForTotals(600000);
            benchmark::DoNotOptimize(w->dtsReport->recordCount());
        },
        [&] { bare(QString::fromLatin1(HandSummary), {}); });
    w->close();
}

// The physical floor of the list's first page: the month's recorded
// movements in the window's order from their date index, a page and one row.
const char *const FirstPageFloor =
    "select * from CKStockMoves m where m.OrderDate >= '2025-06-01' and m.OrderDate < '2025-07-01'"
    " order by m.OrderDate, m.OrderNo, m.SerialNo, m.Type limit 201";

// Seconds of the list's first page (window) and of its floor, alternating
// which goes first, the window's footer finished before each.
Ratio firstPages(int iterations)
{
    TfrmQueryWindow *w = openMonth("frmQryCKDetail");
    SideBySide ways;
    for (int i = 0; i < iterations; ++i)
        ways.round(
            [&] {
                const double page = secondsOf([&] {
                    w->QueryClick();
                    benchmark::DoNotOptimize(w->dtsReport->recordCount());
                });
                w->WaitForTotals(600000);
                return page;
            },
            [] { bare(QString::fromLatin1(FirstPageFloor), {}); });
    w->close();
    return {ways.a() / iterations, ways.b() / iterations};
}
Ratio g_smallFirstPage;

void BM_ListFirstPage(benchmark::State &state)
{
    Ratio sum;
    for (auto _ : state) {
        const Ratio r = firstPages(2);
        sum.window += r.window;
        sum.bare += r.bare;
    }
    report(state, "list first page vs index-ordered LIMIT", sum, "window_ms");
}

// The list's footer: from the end of Search (first page shown) until its
// count arrives, against a hand-written count of the month's movements.
void BM_ListFooter(benchmark::State &state)
{
    TfrmQueryWindow *w = openMonth("frmQryCKDetail");
    SideBySide ways;
    for (auto _ : state)
        ways.round(
            [&] {
                w->QueryClick();
                const double footer = secondsOf([&] { w->WaitForTotals(600000); });
                benchmark::DoNotOptimize(w->TotalRows());
                return footer;
            },
            [] {
                bare(QStringLiteral("select count(*) from V_CKMoves m where m.OrderDate >= '2025-06-01'"
                                    " and m.OrderDate < '2025-07-01'"),
                     {});
            });
    report(state, "list footer after the page vs bare count", {ways.a(), ways.b()}, "footer_ms");
    w->close();
}
} // namespace

BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListFooter)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char **argv)
{
    offscreenUnlessSet();
    bool ok = false;
    const qint64 asked = qEnvironmentVariable("VELTO_BENCH_MOVEMENTS").toLongLong(&ok);
    if (ok && asked >= 100000)
        g_movements = asked;
    QApplication app(argc, argv);
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    const qint64 movements = g_movements;
    PrintedMessages printed;
    ScopedMessageService messages(&printed);
    LoginContext.UserNo = QStringLiteral("001");
    RegisterQueryWindows();
    QString dbName;
    try {
        // The small set first: its first page for the growth line.
        dbName = openSet(movements / 10);
        firstPages(1);
        g_smallFirstPage = firstPages(4);
        pgClose(QString::fromLatin1(TDMFM::ConnectionName));
        server.dropDatabase(dbName);
        dbName = openSet(movements);
    } catch (const DbError &e) {
        return preparationFailed(server, "Cannot prepare the benchmark database", e.message(), {dbName});
    }

    runBenchmarks(argc, argv);
    std::printf("%lld stock movement lines, %d goods; window / hand-written SQL:\n",
                static_cast<long long>(g_movements), Goods);
    for (const auto &[name, r] : g_ratios)
        if (r.bare > 0)
            std::printf("  %-45s %.2f (goal: at most 2.00; window %.0f ms, SQL %.0f ms)\n", name.c_str(),
                        r.window / r.bare, 1000 * r.window, 1000 * r.bare);
    const auto large = g_ratios.find("list first page vs index-ordered LIMIT");
    if (large != g_ratios.end() && g_smallFirstPage.window > 0 && g_smallFirstPage.bare > 0)
        std::printf("Growth of the list's first page from %lld to %lld movements: window %.2f times (%.1f to %.1f ms),"
                    " floor %.2f times (%.1f to %.1f ms); flat is 1\n",
                    static_cast<long long>(movements / 10), static_cast<long long>(movements),
                    large->second.window / g_smallFirstPage.window, 1000 * g_smallFirstPage.window,
                    1000 * large->second.window, large->second.bare / g_smallFirstPage.bare,
                    1000 * g_smallFirstPage.bare, 1000 * large->second.bare);

    pgClose(QString::fromLatin1(TDMFM::ConnectionName));
    server.dropDatabase(dbName);
    return 0;
}
