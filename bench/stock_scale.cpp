// Stocktaking and cost adjustment at scale, each case against hand-written
// set-based SQL making the same changes (the stock value ledger's rows
// among them), alternately in one run; every write
// is rolled back so both ways start from the same state. Goal: the engine
// takes at most 2 times the hand-written SQL in each case, 1.5 times in the
// whole-warehouse audit, which is also timed on a set a tenth the size for
// the growth line (engine and hand SQL, 10 times the data).
//   - the "Begin Check" read of a whole warehouse;
//   - the audit of a complete count of 1,000 goods (the rest get zero lines);
//   - the audit of a whole-warehouse check bill totalled from four count sheets;
//   - the audit of a cost adjustment of 100 goods over the sales history.
// Size: STOCK_SCALE_GOODS goods in one warehouse (default 10,000; the target
// is 100,000) and STOCK_SCALE_HISTORY lines in each of CKXSCheckDetail,
// QTSaleOrderDetail and CKJHCheckDetail (default 100,000; the target is 10
// million). Needs the development server (PGHOST, PGPORT, PGUSER,
// PGPASSWORD); the set is a throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "documents/engine/BillPosting.h"
#include "documents/stock/CostAdjust.h"
#include "documents/stock/StockBillFlow.h"
#include "documents/stock/StockTaking.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace
{

// Bill C1 counts goods 1 to 1,000, so even the small set, a tenth of STOCK_SCALE_GOODS, must hold
// that many; main refuses anything less. countByHand repeats this number as a literal when it
// numbers its added lines, so change both together.
constexpr int Counted = 1000;
constexpr int Adjusted = 100;
const char *const Conn = "bench_stock_scale";
const char *const SmallConn = "bench_stock_scale_small"; // a tenth of the goods and history

// The defaults, used when the environment gives no usable size. The small set gets a tenth of each
// by integer division.
int g_goods = 10000;
int g_history = 100000;
// Mean seconds per run for each way, not milliseconds; the summary multiplies by 1,000.
struct Times {
    double engine = 0, hand = 0;
};
// Filled by compare and read by main after the benchmarks have run. The key is the case name,
// which main also uses to choose the goal and to find the two audits for the growth line. Being a
// map, it prints in name order, not in run order.
std::map<std::string, Times> g_times;
// The connection every timed run uses. BM_WholeWarehouseAuditSmall switches it for its own run and
// then puts it back.
const char *g_conn = Conn;

// Looks the connection up by name at each call, so a change of g_conn takes effect at once. The
// false tells Qt not to open a closed connection here; main has connected both before anything is
// timed.
QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(g_conn), false);
}

// Unset, non-numeric, zero and negative values all give the fallback: with STOCK_SCALE_GOODS=abc
// or 0 the set keeps 10,000 goods.
int sizeFromEnv(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// Drops the result, which suits the "select 1 ... for update" statements too: they are run for
// their row locks, not for their rows.
void exec(const QSqlDatabase &db, const QString &sql)
{
    sqlExec(db, sql);
}

// The goods in warehouse W1 with stock 10 at cost 2; the count bill C1
// counting the first 1,000 of them; the check bill A1 listing them all with
// four audited count sheets, a quarter each; the adjustment P1 of 100 goods
// from 2 to 3; the sales and purchase history spread over all goods.
void fill(const QSqlDatabase &db, int goods, int history)
{
    const QString n = QString::number(goods), h = QString::number(history);
    // A template for the goods number: %1 takes any SQL integer expression, and 38 becomes
    // G0000038. The zero padding makes text order equal number order, which the row_number() over
    // GoodsNo below relies on. A compound expression needs its own brackets, because ::text binds
    // tighter than % and +.
    const QString goodsNo = QStringLiteral("'G' || lpad(%1::text, 7, '0')");
    exec(db, "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main')");
    exec(db, "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values ('S1', 'S1', 'Farm')");
    exec(db, QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice)"
                            " select %1, 'C' || g, 'Goods ' || g, 'pc', 2 from generate_series(1, %2) g")
                 .arg(goodsNo.arg("g"), n));
    // Amount must equal Quantity times CostPrice (10 * 2 = 20), and CostPrice must match JBGoods:
    // the hand-written SQL works out the old stock value from quantity and cost instead of reading
    // it.
    exec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
             " select 'W1', GoodsNo, 10, 2, 20 from JBGoods");

    exec(db, "insert into CKCheck (OrderNo, OrderDate, StoreNo, CheckFlag) values ('C1', current_date, 'W1', 0)");
    // The difference g % 3 - 1 cycles through 0, +1 and -1: goods 1 is counted as 10, goods 2 as
    // 11 and goods 3 as 9. The lines therefore include gains, losses and unchanged stock, and each
    // goods appears once.
    exec(db, QStringLiteral("insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, AccountQuantity, RealQuantity,"
                            " Quantity, CKPrice, CKAmount)"
                            " select 'C1', g, %1, 10, 10 + g % 3 - 1, g % 3 - 1, 2, 2 * (g % 3 - 1)"
                            " from generate_series(1, %2) g")
                 .arg(goodsNo.arg("g"), QString::number(Counted)));

    exec(db, "insert into CKWholeCheck (OrderNo, OrderDate, StoreNo, CheckFlag) values ('A1', current_date, 'W1', 0)");
    // Quantity starts at 0 and RealQuantity is not set, since the audit has to total them from the
    // sheets. Each goods gets one line.
    exec(db, "insert into CKWholeCheckDetail (OrderNo, SerialNo, GoodsNo, AccountQuantity, Quantity, CKPrice, CKAmount)"
             " select 'A1', row_number() over (order by GoodsNo), GoodsNo, 10, 0, 2, 0 from JBGoods");
    exec(db, "insert into CKSaveCheck (OrderNo, OrderDate, WholeOrderNo, StoreNo, CheckFlag)"
             " select 'S' || s, current_date, 'A1', 'W1', 1 from generate_series(1, 4) s");
    // Goods g goes on sheet 1 + g % 4 only, so goods 1 is on S2 and goods 4 on S1. The counts 9 +
    // g % 3 give the same 0, +1, -1 differences from the stock of 10 as bill C1.
    exec(db, QStringLiteral("insert into CKSaveCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity)"
                            " select 'S' || (1 + g % 4), g, %1, 9 + g % 3 from generate_series(1, %2) g")
                 .arg(goodsNo.arg("g"), n));

    exec(db, "insert into CKAdjustPc (OrderNo, OrderDate, CheckFlag) values ('P1', current_date, 0)");
    // Multiplying by 37 spreads the 100 goods out: 38, 75, 112 and so on up to 3,701. With at
    // least 10,000 goods the remainder never wraps, so no goods is listed twice. Amount is the
    // gain on the stock, 10 * (3 - 2) = 10.
    exec(db, QStringLiteral("insert into CKAdjustPcDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKOPrice, CkNPrice, Price, Amount)"
                            " select 'P1', g, %1, 10, 2, 3, 1, 10 from generate_series(1, %2) g")
                 .arg(goodsNo.arg(QStringLiteral("(g * 37 % %1 + 1)").arg(n)), QString::number(Adjusted)));

    // History: bills of 100 lines each.
    exec(db, QStringLiteral("insert into CKXSCheck (OrderNo, OrderDate, StoreNo, InOutTypeNo, CKAmount)"
                            " select 'X' || b, current_date - (b % 365), 'W1', 1, 200 from generate_series(0, (%1 - 1) / 100) b")
                 .arg(h));
    exec(db, QStringLiteral("insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, CKPrice, CKAmount)"
                            " select 'X' || (i / 100), i % 100 + 1, %1, 1, 5, 5, 2, 2 from generate_series(0, %2 - 1) i")
                 .arg(goodsNo.arg(QStringLiteral("(i % %1 + 1)").arg(n)), h));
    exec(db, QStringLiteral("insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount)"
                            " select 'Q' || (i / 100), i % 100 + 1, %1, 1, 2, 2 from generate_series(0, %2 - 1) i")
                 .arg(goodsNo.arg(QStringLiteral("(i % %1 + 1)").arg(n)), h));
    exec(db, QStringLiteral("insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, CheckFlag)"
                            " select 'J' || b, current_date - (b % 365), 'S1', 'W1', 1, 1 from generate_series(0, (%1 - 1) / 100) b")
                 .arg(h));
    exec(db, QStringLiteral("insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                            " select 'J' || (i / 100), i % 100 + 1, %1, 1, 2, 2 from generate_series(0, %2 - 1) i")
                 .arg(goodsNo.arg(QStringLiteral("(i % %1 + 1)").arg(n)), h));
    // Gives the planner statistics for the freshly loaded tables, so that neither way is timed on
    // plans made from guesses about their size.
    exec(db, "analyze");
}

// ---- The engine's way ----------------------------------------------------

void runPlan(const QSqlDatabase &db, const QString &window, const QString &table, const QString &no,
             const QVariantMap &header)
{
    // Covers the whole audit, so the rollback below undoes the bill, stock and ledger changes
    // together. The timing thus includes the rollback but no commit, as in the hand-written ways.
    Transaction t(db);
    const BillPosting p(db, QStringLiteral("Bench"), true);
    const TStockPlan plan = StockPostingPlan(window, TStockAction::Audit, header);
    const QString refused = ExecuteStockPlan(p, plan, table, no, {});
    // ExecuteStockPlan reports a refusal as text, empty when the audit went through. Without the
    // throw, a refused audit would be timed as a very fast run.
    if (!refused.isEmpty())
        throw DbError(refused);
    t.rollback();
}

void beginCheckByEngine(const QSqlDatabase &db)
{
    QSqlQuery q = ReadBeginCheckStock(db, QStringLiteral("W1"));
    double sum = 0;
    // Reads every column of every row, as beginCheckByHand does, so both ways pay for fetching and
    // converting the data. DoNotOptimize keeps the compiler from dropping values nobody uses.
    while (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            benchmark::DoNotOptimize(r.value(i));
        sum += r.value(QStringLiteral("AccountQuantity")).toDouble();
    }
    benchmark::DoNotOptimize(sum);
}

void countByEngine(const QSqlDatabase &db)
{
    runPlan(db, QStringLiteral("TfrmCKCheck"), QStringLiteral("CKCheck"), QStringLiteral("C1"),
            {{QStringLiteral("CountMethod"), 1}});
}

void wholeCheckByEngine(const QSqlDatabase &db)
{
    runPlan(db, QStringLiteral("TfrmCKAllCheck"), QStringLiteral("CKWholeCheck"), QStringLiteral("A1"), {});
}

void costAdjustByEngine(const QSqlDatabase &db)
{
    // Calls ApplyCostPrices directly instead of going through runPlan, so it needs its own
    // transaction and rollback.
    Transaction t(db);
    ApplyCostPrices(db, QStringLiteral("P1"), true);
    t.rollback();
}

// ---- The same changes by hand ------------------------------------------------

void beginCheckByHand(const QSqlDatabase &db)
{
    QSqlQuery q = sqlExec(db, "select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit,"
                              " g.SmallUnit, g.BigUnit, g.BigUnitQty, g.ProduceArea, g.ProduceName,"
                              " c.Quantity, g.CostPrice from CKCurrStore c, JBGoods g"
                              " where g.GoodsNo = c.GoodsNo and c.StoreNo = 'W1' order by g.GoodsCode");
    double sum = 0;
    while (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            benchmark::DoNotOptimize(r.value(i));
        // Column 11, counted from 0, is c.Quantity in the select list above; adding or moving a
        // column before it changes the index.
        sum += r.value(11).toDouble();
    }
    benchmark::DoNotOptimize(sum);
}

// Posts the counted differences of bill `no` (lines in `lines`) into W1 and
// records what each stock row moved in the stock value ledger, as bill
// kind `src`.
void postCountByHand(const QSqlDatabase &db, const char *lines, const char *no, int src)
{
    // RETURNING sees the updated row, so the old quantity is c.Quantity - d.Quantity. Counting 9
    // where 10 stood at cost 2 gives an amount of 18, da = 18 - 20 = -2, and a loss row with Qty
    // -1 and Amt -2. Unchanged goods write no ledger row. A goods must appear only once in the
    // bill, because an UPDATE with FROM changes a row once even if several lines match.
    exec(db, QStringLiteral(
                 "with u as (update CKCurrStore c set Quantity = c.Quantity + d.Quantity,"
                 " Amount = round((c.Quantity + d.Quantity) * c.CostPrice, 4)"
                 " from %1 d where d.OrderNo = '%2' and c.StoreNo = 'W1' and c.GoodsNo = d.GoodsNo"
                 " returning d.SerialNo, c.StoreNo, c.GoodsNo, d.Quantity as dq,"
                 " c.Amount - round((c.Quantity - d.Quantity) * c.CostPrice, 4) as da)"
                 " insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type,"
                 " Cat, Qty, Amt)"
                 " select %3, '%2', SerialNo, StoreNo, GoodsNo, localtimestamp,"
                 " case when dq < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end,"
                 " case when dq < 0 then 4 else 2 end, dq, da from u where dq <> 0 or da <> 0")
                 .arg(QLatin1String(lines), QLatin1String(no))
                 .arg(src));
}

void countByHand(const QSqlDatabase &db)
{
    Transaction t(db);
    // Locks the bill first, then its goods in GoodsNo order, so that transactions locking the same
    // goods in this order cannot deadlock on them. The "no key" lock still lets other sessions
    // insert rows that refer to these goods.
    exec(db, "select 1 from CKCheck where OrderNo = 'C1' for update");
    exec(db, "select 1 from JBGoods where GoodsNo in (select GoodsNo from CKCurrStore where StoreNo = 'W1')"
             " order by GoodsNo for no key update");
    // Adds a line with a real quantity of 0 for each stocked goods not yet on the bill, so posting
    // brings it to zero. Serials continue after the 1,000 counted lines, from 1,001. A goods with
    // 10 in stock at cost 2 gets Quantity -10 and CKAmount -20.
    exec(db, "insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Unit, UnitRate, UnitQuantity, MixUnit,"
             " AccountQuantity, RealQuantity, Quantity, CKPrice, CKAmount)"
             " select 'C1', 1000 + row_number() over (order by c.GoodsNo), c.GoodsNo, g.BaseUnit, 1, 0, '0' || g.BaseUnit,"
             " c.Quantity, 0, -c.Quantity, g.CostPrice, -c.Quantity * g.CostPrice"
             " from CKCurrStore c join JBGoods g on g.GoodsNo = c.GoodsNo"
             " where c.StoreNo = 'W1' and c.Quantity <> 0"
             " and not exists (select 1 from CKCheckDetail d where d.OrderNo = 'C1' and d.GoodsNo = c.GoodsNo)");
    // Must follow the insert so the total includes the zero lines. With 10,000 goods the counted
    // gains and losses cancel out (333 of each), leaving 9,000 * -20 = -180,000.
    exec(db, "update CKCheck set Amount = (select sum(CKAmount) from CKCheckDetail where OrderNo = 'C1')"
             " where OrderNo = 'C1'");
    postCountByHand(db, "CKCheckDetail", "C1", 9);
    t.rollback();
}

void wholeCheckByHand(const QSqlDatabase &db)
{
    Transaction t(db);
    exec(db, "select 1 from CKWholeCheck where OrderNo = 'A1' for update");
    exec(db, "select 1 from JBGoods where GoodsNo in (select GoodsNo from CKWholeCheckDetail where OrderNo = 'A1')"
             " order by GoodsNo for no key update");
    // Has to run before the posting, which reads d.Quantity: that is still 0 in the loaded lines
    // and would move nothing. Goods 2 has 11 on its sheet, so Quantity becomes 11 - 10 = 1 and
    // CKAmount 2. Summing per goods first gives one source row per line, even if several sheets
    // count the same goods.
    exec(db, "update CKWholeCheckDetail d set RealQuantity = s.q, Quantity = s.q - d.AccountQuantity,"
             " CKAmount = round((s.q - d.AccountQuantity) * d.CKPrice, 4)"
             " from (select l.GoodsNo, sum(l.Quantity) as q from CKSaveCheckDetail l join CKSaveCheck h on h.OrderNo = l.OrderNo"
             "       where h.WholeOrderNo = 'A1' group by l.GoodsNo) s"
             " where d.OrderNo = 'A1' and d.GoodsNo = s.GoodsNo");
    postCountByHand(db, "CKWholeCheckDetail", "A1", 10);
    exec(db, "update CKWholeCheck set EndTime = localtimestamp(0) where OrderNo = 'A1'");
    t.rollback();
}

void costAdjustByHand(const QSqlDatabase &db)
{
    Transaction t(db);
    const char *goods = "(select GoodsNo from CKAdjustPcDetail where OrderNo = 'P1')";
    // The affected sale bills are locked before the goods, each group in key order. By default the
    // 100 goods touch 38 of every 100 bills, since they all lie within goods 38 to 3,701.
    exec(db, QStringLiteral("select 1 from CKXSCheck where OrderNo in (select OrderNo from CKXSCheckDetail where GoodsNo in %1)"
                            " order by OrderNo for no key update").arg(goods));
    exec(db, QStringLiteral("select 1 from JBGoods where GoodsNo in %1 order by GoodsNo for no key update").arg(goods));
    // A derived table with the alias p at its end, ready to follow "from" in the updates below.
    const QString prices = QStringLiteral("(select GoodsNo, CkNPrice as P from CKAdjustPcDetail where OrderNo = 'P1') p");
    // The stock revalued, and what that moved recorded (CKStockMoves).
    exec(
        db,
        "with u as (update CKCurrStore c set CostPrice = p.P, Amount = round(c.Quantity * p.P, 4)"
        " from (select d.SerialNo, d.GoodsNo, d.CkNPrice as P, g.CostPrice as Old from CKAdjustPcDetail d"
        "       join JBGoods g on g.GoodsNo = d.GoodsNo where d.OrderNo = 'P1') p"
        " where c.GoodsNo = p.GoodsNo"
        " returning p.SerialNo, c.StoreNo, c.GoodsNo, c.Amount - round(c.Quantity * p.Old, 4) as da)"
        " insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat, Qty, Amt)"
        " select 14, 'P1', SerialNo, StoreNo, GoodsNo, localtimestamp, 'Cost adjusting',"
        " case when da < 0 then 4 else 2 end, 0, da from u where da <> 0");
    // Must come after the stock update, which reads the old cost from JBGoods. There each goods
    // gains 10 * 3 - 10 * 2 = 10 in value; with the new cost already in JBGoods, the difference
    // would be 0 and no ledger row would be written.
    exec(db, "update JBGoods g set CostPrice = p.P from " + prices + " where g.GoodsNo = p.GoodsNo");
    exec(db, "update QTSaleOrderDetail d set CKPrice = p.P, CKAmount = round(p.P * d.Quantity, 4) from " + prices +
                 " where d.GoodsNo = p.GoodsNo");
    exec(db, "update CKXSCheckDetail d set CKPrice = p.P, CKAmount = round(p.P * d.Quantity, 4) from " + prices +
                 " where d.GoodsNo = p.GoodsNo");
    // Needs the new line costs, so it comes after the line update. It sums the whole bill, not
    // just the adjusted lines: by default X0 holds goods 38 and 75, so its total goes from 200 to
    // 98 * 2 + 2 * 3 = 202.
    exec(db, QStringLiteral("update CKXSCheck h set CKAmount = (select sum(CKAmount) from CKXSCheckDetail d where d.OrderNo = h.OrderNo)"
                            " where h.OrderNo in (select OrderNo from CKXSCheckDetail where GoodsNo in %1)").arg(goods));
    t.rollback();
}

// ---- Timing ------------------------------------------------------------------

using Way = void (*)(const QSqlDatabase &);

// Both ways in each iteration, so both see the same server; which goes
// first alternates.
void compare(benchmark::State &state, const char *name, Way engineWay, Way handWay)
{
    using Clock = std::chrono::steady_clock;
    // Seconds summed over all iterations. The library's own time column also covers both ways and
    // the vacuum, so the counters set below are the figures to compare.
    double engine = 0, hand = 0;
    bool handFirst = false;
    // Each run is rolled back; its dead rows are vacuumed away untimed, so
    // no run pays for the previous one's.
    const auto timed = [](Way way, double &sum) {
        const auto t0 = Clock::now();
        way(conn());
        sum += std::chrono::duration<double>(Clock::now() - t0).count();
        // Runs only after the way has rolled back, since PostgreSQL refuses VACUUM inside a
        // transaction block. It comes after the sum is taken and so stays out of the measured
        // time.
        exec(conn(), QStringLiteral("vacuum CKCurrStore, JBGoods, CKWholeCheckDetail, CKWholeCheck, CKCheckDetail,"
                                    " CKCheck"));
    };
    for (auto _ : state) {
        if (handFirst)
            timed(handWay, hand);
        timed(engineWay, engine);
        if (!handFirst)
            timed(handWay, hand);
        // The engine goes first in the first iteration, the hand-written SQL in the second, and so
        // on. An even number of iterations gives each way the same number of first places.
        handFirst = !handFirst;
    }
    const double ratio = hand > 0 ? engine / hand : 0;
    // The library may call a benchmark several times while it looks for an iteration count; each
    // call overwrites the entry, so the summary shows the last one.
    g_times[name] = {engine / double(state.iterations()), hand / double(state.iterations())};
    state.counters["engine_ms"] = 1e3 * engine / double(state.iterations());
    state.counters["hand_ms"] = 1e3 * hand / double(state.iterations());
    state.counters["ratio"] = ratio;
}

void BM_BeginCheckRead(benchmark::State &s) { compare(s, "\"Begin Check\" read", beginCheckByEngine, beginCheckByHand); }
void BM_CompleteCount(benchmark::State &s) { compare(s, "complete count of 1,000 goods", countByEngine, countByHand); }
void BM_WholeWarehouseAudit(benchmark::State &s) { compare(s, "whole-warehouse audit, four sheets", wholeCheckByEngine, wholeCheckByHand); }
// The same audit on the set a tenth the size.
void BM_WholeWarehouseAuditSmall(benchmark::State &s)
{
    // compare takes its connection from conn(), so switching g_conn is enough to send both ways to
    // the small set. It must be switched back, or the cost adjustment that follows would run there
    // too.
    g_conn = SmallConn;
    compare(s, "whole-warehouse audit, a tenth the size", wholeCheckByEngine, wholeCheckByHand);
    g_conn = Conn;
}
void BM_CostAdjustment(benchmark::State &s) { compare(s, "cost adjustment of 100 goods", costAdjustByEngine, costAdjustByHand); }

} // namespace

BENCHMARK(BM_BeginCheckRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CompleteCount)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A fixed, even count: each way goes first twice here, and five times in the small audit below.
BENCHMARK(BM_WholeWarehouseAudit)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_WholeWarehouseAuditSmall)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CostAdjustment)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    // Qt's SQL drivers are plugins and need an application object before the first connection is
    // made.
    QCoreApplication app(argc, argv);
    g_goods = sizeFromEnv("STOCK_SCALE_GOODS", g_goods);
    g_history = sizeFromEnv("STOCK_SCALE_HISTORY", g_history);
    // With 9,990 goods the small set would have only 999, and its bill C1 would list a goods that
    // does not exist there.
    if (g_goods < 10 * Counted) {
        std::fprintf(stderr, "STOCK_SCALE_GOODS must be at least %d\n", 10 * Counted);
        return 1;
    }
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    // Declared outside the try so that the handler can pass on both names; either may still be
    // empty if the failure came before its database was created.
    QString name, smallName;
    try {
        name = server.createDatabase(server.accountTemplate(), QStringLiteral("bench_stock_scale"));
        fill(server.connect(QString::fromLatin1(Conn), name), g_goods, g_history);
        smallName = server.createDatabase(server.accountTemplate(), QStringLiteral("bench_stock_scale_small"));
        fill(server.connect(QString::fromLatin1(SmallConn), smallName), g_goods / 10, g_history / 10);
        // g_conn still names the large set here. An error in any way ends the program through the
        // handler below, before a benchmark starts. The small set needs only the whole-warehouse
        // pair, the one case timed on it.
        for (Way way : {beginCheckByEngine, beginCheckByHand, countByEngine, countByHand, wholeCheckByEngine,
                        wholeCheckByHand, costAdjustByEngine, costAdjustByHand})
            way(conn()); // every way must run before it is timed
        wholeCheckByEngine(QSqlDatabase::database(QString::fromLatin1(SmallConn), false));
        wholeCheckByHand(QSqlDatabase::database(QString::fromLatin1(SmallConn), false));
    } catch (const DbError &e) {
        return preparationFailed(server, "Cannot prepare the benchmark database", e.message(),
                                 {name, smallName});
    }

    runBenchmarks(argc, argv);
    std::printf("%d goods, %d history lines per table (a tenth for the small set); engine / hand-written SQL:\n",
                g_goods, g_history);
    // Only cases that ran have an entry, so a benchmark filter shortens this list. The goals are
    // printed for the reader; missing one does not change the exit code.
    for (const auto &[caseName, t] : g_times) {
        // True when the name starts with "whole-warehouse", which covers both sizes of the audit.
        // Renaming those cases would change their goal and break the lookups below.
        const bool whole = caseName.rfind("whole-warehouse", 0) == 0;
        std::printf("  %-42s %.2f (goal: at most %s; engine %.0f ms, SQL %.0f ms)\n", caseName.c_str(),
                    t.hand > 0 ? t.engine / t.hand : 0, whole ? "1.50" : "2.00", 1000 * t.engine, 1000 * t.hand);
    }
    const auto large = g_times.find("whole-warehouse audit, four sheets"),
               small = g_times.find("whole-warehouse audit, a tenth the size");
    // Both audits must have run, and the small times must not be zero because they are the
    // divisors. If the large audit takes 900 ms and the small one 100 ms, the growth is 9.0,
    // slightly better than linear.
    if (large != g_times.end() && small != g_times.end() && small->second.engine > 0 && small->second.hand > 0)
        std::printf("Growth of the whole-warehouse audit for 10 times the data: engine %.1f times, hand-written SQL"
                    " %.1f times (linear: 10)\n",
                    large->second.engine / small->second.engine, large->second.hand / small->second.hand);

    // Close the connections before dropping: PostgreSQL does not normally drop a database that
    // still has sessions.
    pgClose(QString::fromLatin1(Conn));
    pgClose(QString::fromLatin1(SmallConn));
    server.dropDatabase(name);
    server.dropDatabase(smallName);
    return 0;
}
