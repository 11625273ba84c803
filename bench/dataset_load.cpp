// Loading a large result into a DataSet against reading it with a bare
// forward-only QSqlQuery: 100,000 rows x 20 columns (int, numeric(18,4),
// citext, text, timestamp, bool), in one run, taking turns at going first.
// Goal: DataSet::open at most 1.5 times the bare loop. Needs the development
// server (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

constexpr int Rows = 100000;
const char *const Conn = "bench_dataset_load";
const QString Query = QStringLiteral("select * from LoadBench");

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(Conn), false);
}

void createTable(const QSqlDatabase &db)
{
    sqlExec(db,
            QStringLiteral(
                "create table LoadBench(Id int primary key, GoodsNo int, Qty int, Serial int, "
                "Price numeric(18,4), Amount numeric(18,4), TaxRate numeric(18,4), Discount numeric(18,4), "
                "CKPrice numeric(18,4), GoodsName citext, GoodsCode citext, Unit citext, Memo text, "
                "Remark text, OrderDate timestamp, CheckDate timestamp, Stamp timestamp, "
                "CheckFlag bool, StopFlag bool, RedFlag bool)"));
    sqlExec(db, QStringLiteral("insert into LoadBench select g, g % 1000, g * 7 % 5000, g % 13, "
                               "(g % 10000) / 7.0, g * 1.25, (g % 97) * 0.1333, 100 - g % 20, g / 3.0, "
                               "'Goods item ' || g, 'G' || lpad((g % 99999)::text, 5, '0'), "
                               "case when g % 10 = 0 then null else 'Box' end, "
                               "'line memo ' || g, md5(g::text), "
                               "timestamp '2024-01-01' + g * interval '1 minute', "
                               "timestamp '2023-06-01 12:00' + (g % 365) * interval '1 day', "
                               "case when g % 5 = 0 then null else timestamp '2024-05-01 08:30:15' end, "
                               "g % 2 = 0, g % 3 = 0, case when g % 7 = 0 then null else false end "
                               "from generate_series(1, %1) g")
                    .arg(Rows));
    sqlExec(db, QStringLiteral("analyze LoadBench"));
}

// Reads every value of every row and drops it, as code that walks a query does.
qint64 bareLoad(const QSqlDatabase &db)
{
    QSqlQuery q = sqlExec(db, Query, {}, true);
    const int n = q.record().count();
    qint64 cells = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            benchmark::DoNotOptimize(v);
            ++cells;
        }
    }
    return cells;
}

// Loads the same rows into a data set (destroyed at the end, like the bare loop's values).
qint64 dataSetLoad(const QSqlDatabase &db)
{
    DataSet ds;
    ds.open(db, Query);
    benchmark::DoNotOptimize(ds.recordCount());
    return qint64(ds.recordCount()) * ds.fieldCount();
}

void BM_BareQuery(benchmark::State &state)
{
    const QSqlDatabase db = conn();
    qint64 cells = 0;
    for (auto _ : state)
        cells += bareLoad(db);
    state.SetItemsProcessed(cells);
    state.counters["rows"] = double(cells / 20) / double(state.iterations());
}

void BM_DataSetOpen(benchmark::State &state)
{
    const QSqlDatabase db = conn();
    qint64 cells = 0;
    for (auto _ : state)
        cells += dataSetLoad(db);
    state.SetItemsProcessed(cells);
    state.counters["rows"] = double(cells / 20) / double(state.iterations());
}

double g_bareSeconds = 0;
double g_dataSetSeconds = 0;

// Both loads in each iteration, which goes first alternating, so that both
// see the same server and cache conditions; the ratio DataSet / bare is the
// "ratio" counter.
void BM_DataSetOverBare(benchmark::State &state)
{
    const QSqlDatabase db = conn();
    SideBySide ways;
    for (auto _ : state)
        ways.round([&] { dataSetLoad(db); }, [&] { bareLoad(db); });
    g_bareSeconds = ways.b();
    g_dataSetSeconds = ways.a();
    state.counters["bare_ms"] = 1000.0 * ways.b() / double(state.iterations());
    state.counters["dataset_ms"] = 1000.0 * ways.a() / double(state.iterations());
    state.counters["ratio"] = ways.ratio();
}

} // namespace

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DataSetOpen)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DataSetOverBare)->Unit(benchmark::kMillisecond)->MinTime(6.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnAccountClone(argc, argv, Conn, QStringLiteral("bench_dataset_load"), createTable, [] {
        if (g_bareSeconds > 0)
            std::printf(
                "DataSet::open / bare QSqlQuery loop over %d rows x 20 columns: %.2f (goal: at most 1.50)\n",
                Rows, g_dataSetSeconds / g_bareSeconds);
    });
}
