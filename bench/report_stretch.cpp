// Stretching a band of many objects: one band of a table of N stretching
// texts (100 columns, 50 units a row) whose first cell holds a memo that
// wraps and grows, printed for 4 data rows on roll paper. Every object moves
// or grows with the memo. Reports objects laid out per second and the fit of
// the time to N (the layout sorts the band once per print and sweeps it once
// per row: O(N log N)).
#include "GuiBenchmarkMain.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDocument.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int Columns = 100;
constexpr int Rows = 4;

ReportTemplate tableTemplate(int objects)
{
    ReportTemplate t;
    t.page = *ReportPageSetup::paper(QStringLiteral("Roll80"));
    ReportBand band;
    band.type = ReportBand::Type::MasterData;
    band.name = QStringLiteral("Table");
    band.dataSource = QStringLiteral("Data");
    band.height = (objects + Columns - 1) / Columns * 50;
    for (int i = 0; i < objects; ++i) {
        ReportObject o = ReportObject::makeText(QStringLiteral("T%1").arg(i),
                                                QRect(i % Columns * 7, i / Columns * 50, 7, 50),
                                                i == 0 ? QStringLiteral("[Memo]") : QStringLiteral("x"));
        o.autoStretch = true;
        o.wordWrap = i == 0;
        band.objects << o;
    }
    t.bands << band;
    return t;
}

ReportData memoData()
{
    ReportData data;
    QList<QVariantList> rows;
    for (int r = 0; r < Rows; ++r)
        rows << QVariantList{QStringLiteral("一段很长的说明文字，需要换行").repeated(r + 1)};
    data.addTable(QStringLiteral("Data"), {QStringLiteral("Memo")}, rows);
    return data;
}

void BM_StretchBandOfManyObjects(benchmark::State &state)
{
    const int objects = int(state.range(0));
    const ReportTemplate t = tableTemplate(objects);
    const ReportData data = memoData();
    for (auto _ : state) {
        ReportDocument doc(t, data);
        if (!doc.layoutAll()) {
            state.SkipWithError(doc.errorText().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(doc.pagesLaidOut());
    }
    state.SetComplexityN(objects);
    state.counters["objects_per_second"] =
        benchmark::Counter(double(objects) * Rows * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_StretchBandOfManyObjects)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
