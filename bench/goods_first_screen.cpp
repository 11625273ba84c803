// The goods list and the goods picker over 200,000 goods: time to the first
// screen of rows against a bare LIMIT query of that screen (the same columns,
// condition, order and number of rows, read into values), unfiltered and
// with a typed name. Each iteration runs both alternately so that they see
// the same server and cache. Goal: the window at most 2 times the bare query.
// Needs the development server (PGHOST, PGPORT, PGUSER, PGPASSWORD).
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "GuiBenchmarkMain.h"
#include "core/framework/RootSelect.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlDictionary.h"
#include "masterdata/MasterData.h"
#include "masterdata/goods/GoodsInfo.h"
#include "masterdata/goods/SelectGoods.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace
{
constexpr int Goods = 200000;
const QString TypedName = QStringLiteral("Item 1234");

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(TDMFM::ConnectionName), false);
}

void prepare(const QSqlDatabase &db)
{
    sqlExec(db, QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, Model,"
                               " BaseUnit, SRefPrice, CostPrice)"
                               " select (1111100000 + i)::text, 'G' || lpad(i::text, 6, '0'),"
                               " 'Item ' || i || ' ' || md5(i::text), '29' || lpad(i::text, 11, '0'),"
                               " (array['11110001', '11110002', '11110003'])[1 + i % 3], 'M' || (i % 50), 'pcs',"
                               " (i % 1000) / 10.0, (i % 700) / 10.0 from generate_series(1, %1) i")
                    .arg(Goods));
    sqlExec(db, QStringLiteral("analyze JBGoods, JBGoodsType"));
}

// The bare query of the first screen: the window's own text, condition and
// order, bounded to one screen, read into values.
qint64 bareScreen(const QString &sql, const SqlParams &params, const QString &order, int rows)
{
    QSqlQuery q = sqlExec(conn(), sql + QStringLiteral(" order by ") + order + QStringLiteral(" limit ")
                                      + QString::number(rows),
                          params, true);
    return readAllCells(q);
}

struct Ratio {
    double window = 0, bare = 0;
};
std::map<std::string, Ratio> g_ratios;

template <class Window, class Bare>
void alternate(benchmark::State &state, const std::string &name, Window window, Bare bare)
{
    using Clock = std::chrono::steady_clock;
    double w = 0, b = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        window();
        const auto t1 = Clock::now();
        bare();
        const auto t2 = Clock::now();
        w += std::chrono::duration<double>(t1 - t0).count();
        b += std::chrono::duration<double>(t2 - t1).count();
    }
    g_ratios[name] = {w, b};
    state.counters["window_ms"] = 1000.0 * w / double(state.iterations());
    state.counters["bare_ms"] = 1000.0 * b / double(state.iterations());
    state.counters["ratio"] = b > 0 ? w / b : 0;
}

// The goods list: the first screen after the quick search (both edits
// empty: every goods; a typed name: the goods containing it).
void BM_GoodsList(benchmark::State &state, bool typed)
{
    TfrmGoodsInfo list;
    list.show();
    list.edtName->setText(typed ? TypedName : QString());
    SqlCondition condition = list.BaseCondition();
    if (typed)
        condition = condition.andWith(TfrmSelect::ContainsCondition(QStringLiteral("GoodsName"), TypedName,
                                                                    QStringLiteral("quickName")));
    const TModuleSql sql = FormatModuleSql(list.BSQL, condition);
    alternate(
        state, typed ? "list, typed name" : "list, unfiltered",
        [&] {
            list.QuickSearchClick();
            benchmark::DoNotOptimize(list.dtsBaseData->recordCount());
        },
        [&] { bareScreen(sql.Sql, sql.Params, QStringLiteral("\"goodsno\""), TfrmRootBaseInfo::PageRows); });
}

// The goods picker: the first screen after its search (the name filter).
void BM_GoodsPicker(benchmark::State &state, bool typed)
{
    TfrmSelectGoods picker;
    picker.show();
    picker.suicmbSelectType->setCurrentIndex(1); // "Name Filter"
    picker.suiCodeWhere->setText(typed ? TypedName : QString());
    const QString sql = picker.SelectSQl + QStringLiteral(" and (")
                        + TfrmSelect::ContainsCondition(QStringLiteral("GoodsName"), typed ? TypedName : QString(),
                                                        QStringLiteral("pickName"))
                              .text()
                        + QLatin1Char(')');
    SqlParams params = picker.SelectParams();
    params += TfrmSelect::ContainsCondition(QStringLiteral("GoodsName"), typed ? TypedName : QString(),
                                            QStringLiteral("pickName"))
                  .params();
    alternate(
        state, typed ? "picker, typed name" : "picker, unfiltered",
        [&] {
            picker.SearchClick();
            benchmark::DoNotOptimize(picker.dtsSelect->recordCount());
        },
        [&] { bareScreen(sql, params, QStringLiteral("\"goodsno\""), TfrmSelect::PageRows); });
}
} // namespace

BENCHMARK_CAPTURE(BM_GoodsList, unfiltered, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_GoodsList, typed_name, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_GoodsPicker, unfiltered, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_GoodsPicker, typed_name, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    LoginContext.OrgDptNo = QStringLiteral("1111");
    RegisterMasterDataWindows();
    return runOnDemoClone(
        argc, argv, TDMFM::ConnectionName, QStringLiteral("bench_goods_first_screen"), prepare, [] {
            for (const auto &[name, r] : g_ratios)
                if (r.bare > 0)
                    std::printf(
                        "First screen of %d goods, %s: window / bare LIMIT query %.2f (goal: at most 2.00)\n",
                        Goods, name.c_str(), r.window / r.bare);
        });
}
