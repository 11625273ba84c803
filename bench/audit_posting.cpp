// Auditing a 50-line purchase stock bill through the posting routines (stock,
// moving cost, the stock value ledger, the supplier's payable and the stamp)
// against the same changes written by hand as set-based SQL, in one run,
// taking turns at going first; each audit is rolled back so both always start from the same
// state. Goal: the engine takes at most 2 times the hand-written SQL. Needs
// the development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); the set is a
// throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

constexpr int Lines = 50;
const char *const Conn = "bench_audit_posting";

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(Conn), false);
}

// 2,000 goods with stock in two warehouses, a supplier and the bill B1
// receiving 50 of them into W1.
void fill(const QSqlDatabase &db)
{
    sqlExec(db, "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main'), ('W2', 'W2', 'Shop')");
    sqlExec(db, "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay) values ('S1', 'S1', 'Farm', 0)");
    sqlExec(db, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice)"
                " select 'G' || lpad(g::text, 6, '0'), 'G' || g, 'Goods ' || g, 2 from generate_series(1, 2000) g");
    sqlExec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                " select w, GoodsNo, 10, 2, 20 from JBGoods, unnest(array['W1', 'W2']) w");
    sqlExec(db, "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, Amount, CheckFlag)"
                " values ('B1', current_date, 'S1', 'W1', 1, 0, 0)");
    sqlExec(db, QStringLiteral("insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                               " select 'B1', g, 'G' || lpad((g * 37)::text, 6, '0'), g, 3 + g % 5, g * (3 + g % 5)"
                               " from generate_series(1, %1) g")
                    .arg(Lines));
    sqlExec(db, "update CKJHCheck set Amount = (select sum(Amount) from CKJHCheckDetail) where OrderNo = 'B1'");
    sqlExec(db, "analyze");
    // The hand-written audit's snapshot of the stock rows it changes, for
    // the stock value ledger's rows.
    sqlExec(db, "create temporary table bench_before (StoreNo citext, GoodsNo citext, Quantity numeric,"
                " Amount numeric) on commit delete rows");
}

void auditByEngine(const QSqlDatabase &db)
{
    Transaction t(db);
    const BillPosting p(db, QStringLiteral("Bench"), false);
    p.UpdateCKStock(QStringLiteral("B1"), QStringLiteral("CKJHCheck"), 0, 1, 0, 4, QString());
    p.UpdateJHPay(QStringLiteral("B1"), 0, 0, 0, 1, 0, QStringLiteral("Bench"));
    t.rollback();
}

// The same effects as few set-based statements as they can be.
void auditByHand(const QSqlDatabase &db)
{
    Transaction t(db);
    sqlExec(db, "select 1 from CKJHCheck where OrderNo = 'B1' for update");
    sqlExec(db, "select 1 from JBGoods where GoodsNo in (select GoodsNo from CKJHCheckDetail where OrderNo = 'B1')"
                " order by GoodsNo for no key update");
    sqlExec(db, "insert into bench_before select StoreNo, GoodsNo, Quantity, Amount from CKCurrStore"
                " where GoodsNo in (select GoodsNo from CKJHCheckDetail where OrderNo = 'B1')");
    sqlExec(db, "update JBGoods g set CostPrice = round((s.q * g.CostPrice + l.q * l.p) / (s.q + l.q), 4)"
                " from (select GoodsNo, Quantity as q, Price as p from CKJHCheckDetail where OrderNo = 'B1') l,"
                " (select GoodsNo, sum(Quantity) as q from CKCurrStore where GoodsNo in"
                "  (select GoodsNo from CKJHCheckDetail where OrderNo = 'B1') group by GoodsNo) s"
                " where g.GoodsNo = l.GoodsNo and s.GoodsNo = l.GoodsNo");
    sqlExec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                " select 'W1', GoodsNo, Quantity, 0, 0 from CKJHCheckDetail where OrderNo = 'B1'"
                " on conflict (StoreNo, GoodsNo) do update set Quantity = CKCurrStore.Quantity + excluded.Quantity");
    sqlExec(db, "update CKCurrStore c set CostPrice = g.CostPrice, Amount = round(c.Quantity * g.CostPrice, 4)"
                " from JBGoods g where g.GoodsNo = c.GoodsNo"
                " and g.GoodsNo in (select GoodsNo from CKJHCheckDetail where OrderNo = 'B1')");
    // What the stock rows moved, per line and warehouse (CKStockMoves).
    sqlExec(
        db,
        "insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat, Qty, Amt)"
        " select 1, 'B1', l.SerialNo, c.StoreNo, c.GoodsNo, h.OrderDate, 'Purchase receiving', 1,"
        " c.Quantity - coalesce(b.Quantity, 0), c.Amount - coalesce(b.Amount, 0)"
        " from CKCurrStore c join CKJHCheckDetail l on l.OrderNo = 'B1' and l.GoodsNo = c.GoodsNo"
        " left join bench_before b on b.StoreNo = c.StoreNo and b.GoodsNo = c.GoodsNo"
        " cross join CKJHCheck h where h.OrderNo = 'B1'"
        " and (c.Quantity <> coalesce(b.Quantity, 0) or c.Amount <> coalesce(b.Amount, 0))");
    sqlExec(db, "update JBSupplier set NeedPay = coalesce(NeedPay, 0) + (select Amount from CKJHCheck where OrderNo = 'B1')"
                " where SupplierNo = 'S1'");
    sqlExec(db, "update CKJHCheck set CheckFlag = 1, CheckMan = 'Bench', CheckDate = localtimestamp"
                " where OrderNo = 'B1'");
    t.rollback();
}

double g_ratio = 0;

// Both ways in each iteration, so both see the same server, which goes
// first alternating.
void BM_AuditEngineOverHand(benchmark::State &state)
{
    SideBySide ways;
    for (auto _ : state)
        ways.round([] { auditByEngine(conn()); }, [] { auditByHand(conn()); });
    g_ratio = ways.ratio();
    state.counters["engine_ms"] = 1e3 * ways.a() / double(state.iterations());
    state.counters["hand_ms"] = 1e3 * ways.b() / double(state.iterations());
    state.counters["ratio"] = g_ratio;
}

} // namespace

BENCHMARK(BM_AuditEngineOverHand)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnAccountClone(
        argc, argv, Conn, QStringLiteral("bench_audit_posting"),
        [](const QSqlDatabase &db) {
            fill(db);
            auditByEngine(db); // both ways must run before they are timed
            auditByHand(db);
        },
        [] {
            std::printf("Audit of a %d-line purchase stock bill, engine / hand-written SQL: %.2f"
                        " (goal: at most 2.00)\n",
                        Lines, g_ratio);
        });
}
