// The bill-of-materials explosion (BomExplode, with its loop check) and the
// plans' material requirements (P_MrpPlanORder) against hand-written
// recursive CTEs giving the same rows, in one run, taking turns at going
// first. The set: a
// 6-level bill of materials over 10,000 goods, every parent made of three
// components of the next level, shared among parents; 100 open audited plans
// of the top products. Goal: at most 2 times the hand-written SQL. Needs the
// development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); the set is a
// throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

const char *const Conn = "bench_bom_explode";
constexpr int Tops = 20; // products exploded per iteration

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(Conn), false);
}

// Levels of goods keys: [first, last] per level.
const int Levels[6][2] = {{1, 100}, {101, 1100}, {1101, 3100}, {3101, 5600}, {5601, 8100}, {8101, 10000}};

void fill(const QSqlDatabase &db)
{
    sqlExec(db, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CombineFlag, CostPrice)"
                " select 'G' || lpad(g::text, 5, '0'), 'G' || g, 'Goods ' || g, 1, 1 from generate_series(1, 10000) g");
    sqlExec(db, "alter table JBGoodsCombine disable trigger JBGoodsCombine_noloop");
    for (int k = 0; k < 5; ++k) {
        const int first = Levels[k][0], last = Levels[k][1];
        const int nFirst = Levels[k + 1][0], nSize = Levels[k + 1][1] - Levels[k + 1][0] + 1;
        sqlExec(db, QStringLiteral("insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate)"
                                   " select distinct on (p, c) 'G' || lpad(p::text, 5, '0'), 'G' || lpad(c::text, 5, '0'),"
                                   " 1 + j, 5 from (select g as p, j, %3 + ((g * 7 + j * 13) % %4) as c"
                                   " from generate_series(%1, %2) g, generate_series(0, 2) j) s")
                        .arg(first)
                        .arg(last)
                        .arg(nFirst)
                        .arg(nSize));
    }
    sqlExec(db, "alter table JBGoodsCombine enable trigger JBGoodsCombine_noloop");
    sqlExec(db, "insert into SCMPlan (OrderNo, GoodsNo, Quantity, ManuQuantity, FinishDate, CheckFlag, StopFlag)"
                " select 'PL' || g, 'G' || lpad(g::text, 5, '0'), 10 + g, g % 3, current_date + g, 1, 0"
                " from generate_series(1, 100) g");
    sqlExec(db, "analyze");
}

const QString HandExplode = QStringLiteral(
    "with recursive t(lvl, par, comp, q, cum) as ("
    " select 1, c.GoodsNo, c.CGoodsNo, c.Quantity, c.Quantity::numeric from JBGoodsCombine c where c.GoodsNo = :g"
    " union all"
    " select t.lvl + 1, c.GoodsNo, c.CGoodsNo, c.Quantity, t.cum * c.Quantity"
    " from t join JBGoodsCombine c on c.GoodsNo = t.comp)"
    " select lvl, par, comp, q, cum from t");
const QString EngineExplode =
    QStringLiteral("select Level, ParentNo, ComponentNo, Quantity, CumQuantity from BomExplode(:g)");

const QString HandPlans = QStringLiteral(
    "with recursive t(plan, fin, comp, cum) as ("
    " select p.OrderNo, p.FinishDate, c.CGoodsNo, ((p.Quantity - coalesce(p.ManuQuantity, 0)) * c.Quantity)::numeric"
    " from SCMPlan p join JBGoodsCombine c on c.GoodsNo = p.GoodsNo"
    " where p.CheckFlag = 1 and coalesce(p.StopFlag, 0) = 0 and p.Quantity > coalesce(p.ManuQuantity, 0)"
    " union all"
    " select t.plan, t.fin, c.CGoodsNo, t.cum * c.Quantity from t join JBGoodsCombine c on c.GoodsNo = t.comp)"
    " select plan, comp, fin, sum(cum) from t group by plan, comp, fin");
const QString EnginePlans = QStringLiteral("select PlanOrderNo, GoodsNo, FinishDate, Quantity from P_MrpPlanORder()");

int drain(const QSqlDatabase &db, const QString &sql, const SqlParams &params = {})
{
    QSqlQuery q = sqlExec(db, sql, params);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

void explodeBy(const QString &sql)
{
    for (int g = 1; g <= Tops; ++g)
        drain(conn(), sql, {{QStringLiteral("g"), QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0'))}});
}

// Both texts must give the same rows: checked once before timing.
void sameRows(const QString &a, const QString &b, const SqlParams &params)
{
    const QString sql = QStringLiteral("select (select count(*) from ((%1) except all (%2)) x)"
                                       " + (select count(*) from ((%2) except all (%1)) y)")
                            .arg(a, b);
    const int differ = sqlScalar(conn(), sql, params).toInt();
    if (differ != 0)
        throw DbError(QStringLiteral("the engine and the hand-written SQL differ in %1 rows").arg(differ));
}

double g_explodeRatio = 0, g_plansRatio = 0;

// The counters and the ratio of `ways` (engine, hand) per iteration.
void report(benchmark::State &state, const SideBySide &ways, double &ratio)
{
    ratio = ways.ratio();
    state.counters["engine_ms"] = 1e3 * ways.a() / double(state.iterations());
    state.counters["hand_ms"] = 1e3 * ways.b() / double(state.iterations());
    state.counters["ratio"] = ratio;
}

// Both ways in each iteration, which goes first alternating.
void BM_ExplodeEngineOverHand(benchmark::State &state)
{
    SideBySide ways;
    for (auto _ : state)
        ways.round([] { explodeBy(EngineExplode); }, [] { explodeBy(HandExplode); });
    report(state, ways, g_explodeRatio);
}

void BM_PlanRequirementsEngineOverHand(benchmark::State &state)
{
    SideBySide ways;
    for (auto _ : state)
        ways.round([] { drain(conn(), EnginePlans); }, [] { drain(conn(), HandPlans); });
    report(state, ways, g_plansRatio);
}

} // namespace

BENCHMARK(BM_ExplodeEngineOverHand)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PlanRequirementsEngineOverHand)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnAccountClone(
        argc, argv, Conn, QStringLiteral("bench_bom_explode"),
        [](const QSqlDatabase &db) {
            fill(db);
            sameRows(EngineExplode, HandExplode, {{QStringLiteral("g"), QStringLiteral("G00001")}});
            sameRows(EnginePlans, HandPlans, {});
        },
        [] {
            std::printf(
                "Explosion of %d top products over a 6-level bill of materials, engine / hand-written SQL:"
                " %.2f (goal: at most 2.00)\n",
                Tops, g_explodeRatio);
            std::printf("Material requirements of 100 open plans, engine / hand-written SQL: %.2f"
                        " (goal: at most 2.00)\n",
                        g_plansRatio);
        });
}
