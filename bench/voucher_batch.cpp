// A batch of 5,000 vouchers through the batch routine (InsertVoucherBatch:
// keys and change counters taken once, the codes bound as one array) against
// one set-based insert of the same rows written by hand, side by side in one
// run, each in a transaction that is rolled back. Goal: the routine takes at
// most 3 times the set-based insert. Needs the development server (PGHOST,
// PGPORT, PGUSER, PGPASSWORD); the set is a throwaway database cloned from
// the account template.
#include "BenchDatabase.h"
#include "core/routines/LoginContext.h"
#include "masterdata/pos/VoucherWindows.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace
{

constexpr int Quantity = 5000;
const char *const Conn = "bench_voucher_batch";

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(Conn), false);
}

// Some vouchers already there, so keys and counters are read from a table
// that holds rows.
void fill(const QSqlDatabase &db)
{
    sqlExec(db, QStringLiteral("insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack, DownLogNo)"
                               " select '1111' || lpad(g::text, 6, '0'), 'OLD' || g, 10, date '2025-01-01',"
                               " date '2025-12-31', 0, g from generate_series(1, 20000) g"));
    sqlExec(db, QStringLiteral("analyze QTVoucher"));
}

void routine(const QSqlDatabase &db, const QStringList &codes)
{
    Transaction tx(db);
    if (!InsertVoucherBatch(db, codes, 50, QDate(2025, 1, 1), QDate(2025, 12, 31)))
        throw DbError(QStringLiteral("no key left"));
    // rolled back when tx goes
}

void setBased(const QSqlDatabase &db)
{
    Transaction tx(db);
    sqlExec(db, QStringLiteral("insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack, DownLogNo)"
                               " select '1111' || lpad((20000 + g)::text, 6, '0'), 'NB' || lpad(g::text, 6, '0'), 50,"
                               " date '2025-01-01', date '2025-12-31', 0, 20000 + g"
                               " from generate_series(1, %1) g")
                    .arg(Quantity));
}

double g_ratio = 0;

// Both in each iteration, so that both see the same server conditions,
// which goes first alternating; the ratio routine / set-based is the
// "ratio" counter.
void BM_BatchOverSetBased(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const VoucherCodeBatch batch = VoucherBatchCodes(QStringLiteral("NB000001"), Quantity);
    double viaRoutine = 0, plain = 0;
    bool plainFirst = false;
    const auto timed = [](auto &&way, double &sum) {
        const auto t0 = Clock::now();
        way();
        sum += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        if (plainFirst)
            timed([] { setBased(conn()); }, plain);
        timed([&] { routine(conn(), batch.codes); }, viaRoutine);
        if (!plainFirst)
            timed([] { setBased(conn()); }, plain);
        plainFirst = !plainFirst;
    }
    g_ratio = plain > 0 ? viaRoutine / plain : 0;
    state.counters["routine_ms"] = 1e3 * viaRoutine / double(state.iterations());
    state.counters["set_based_ms"] = 1e3 * plain / double(state.iterations());
    state.counters["ratio"] = g_ratio;
}

} // namespace

BENCHMARK(BM_BatchOverSetBased)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LoginContext.OrgDptNo = QStringLiteral("1111");
    return runOnAccountClone(argc, argv, Conn, QStringLiteral("bench_voucher_batch"), fill, [] {
        std::printf("Voucher batch of %d, routine / set-based insert: %.2f (goal: at most 3.00)\n", Quantity,
                    g_ratio);
    });
}
