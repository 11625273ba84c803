// Rendering a long list report: a 1,000-page list (the default list template,
// five columns, a page header with the query condition and operator, a page
// footer with "page N of M", sums in the summary) laid out and written to a
// PDF file. Reports pages per second. A second benchmark measures how long the
// first page takes to lay out and paint, which is what the preview waits for
// before it shows anything. A third compares the engine's PDF (layout and
// painting) with raw QPdfWriter painting of the same texts at the same
// rectangles on pages of the same size, alternating which goes first.
// Goal: the engine at most 2 times the raw painting.
#include "GuiBenchmarkMain.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefaults.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QPdfWriter>

#include <chrono>
#include <cstdio>
#include <memory>

namespace
{

constexpr int Pages = 1000;

ReportTemplate listTemplate()
{
    const QList<ReportColumn> columns = {
        {QStringLiteral("GoodsCode"), QStringLiteral("编码"), 90, true, false, {}},
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 220, true, false, {}},
        {QStringLiteral("OrderDate"), QStringLiteral("日期"), 100, true, false, {}},
        {QStringLiteral("Quantity"), QStringLiteral("数量"), 70, true, true, QStringLiteral("#,##0.##")},
        {QStringLiteral("Amount"), QStringLiteral("金额"), 100, true, true, QStringLiteral("#,##0.00")},
    };
    return makeListReportTemplate(QStringLiteral("销售明细查询"), columns);
}

std::shared_ptr<TableReportSource> rows(int count)
{
    auto src = std::make_shared<TableReportSource>();
    src->setFields({QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("OrderDate"),
                    QStringLiteral("Quantity"), QStringLiteral("Amount")});
    for (int i = 0; i < count; ++i)
        src->addRow({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
                     QStringLiteral("商品 %1 绿茶 Green tea").arg(i), QDate(2024, 1, 1).addDays(i % 365), i % 17 + 1,
                     (i % 1000) * 1.25});
    return src;
}

// The number of rows that fills exactly `Pages` pages of the template.
int rowsForPages(const ReportTemplate &t)
{
    ReportData data;
    data.add(QStringLiteral("dtsReport"), rows(200));
    ReportDocument probe(t, data);
    probe.ensurePage(1);
    int perPage = 0;
    for (const auto &text : probe.pageTexts(0))
        if (text.objectName == QStringLiteral("Field1"))
            ++perPage;
    return perPage * Pages;
}

std::unique_ptr<ReportDocument> makeDocument(const ReportTemplate &t, const std::shared_ptr<TableReportSource> &src)
{
    ReportData data;
    data.add(QStringLiteral("dtsReport"), src);
    auto doc = std::make_unique<ReportDocument>(t, data);
    doc->setVariable(QStringLiteral("查询条件"), QStringLiteral("日期 From 2024-01-01 To 2024-12-31"));
    doc->setVariable(QStringLiteral("操作员"), QStringLiteral("管理员"));
    return doc;
}

void BM_ListReportToPdf(benchmark::State &state)
{
    const ReportTemplate t = listTemplate();
    const auto src = rows(rowsForPages(t));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    for (auto _ : state) {
        auto doc = makeDocument(t, src);
        QString error;
        if (!exportReportPdf(*doc, file, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        pages = doc->pagesLaidOut();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] =
        benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ListReportFirstPage(benchmark::State &state)
{
    const ReportTemplate t = listTemplate();
    const auto src = rows(rowsForPages(t));
    QImage image(827, 1169, QImage::Format_RGB32); // A4 at 100 dpi, as a preview shows it
    for (auto _ : state) {
        auto doc = makeDocument(t, src);
        if (!doc->ensurePage(0)) {
            state.SkipWithError(doc->errorText().toUtf8().constData());
            return;
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(100 / ReportUnitsPerInch, 100 / ReportUnitsPerInch);
        doc->paintPage(0, painter);
        painter.end();
        benchmark::DoNotOptimize(doc->pagesLaidOut());
    }
}

// The texts of every page of a laid-out document, as the raw painting draws them.
struct RawPages {
    QList<QList<ReportDocument::PlacedText>> texts;
    QList<QSize> sizes;
};

RawPages rawPages(ReportDocument &doc)
{
    RawPages raw;
    doc.layoutAll();
    for (int i = 0; i < doc.pagesLaidOut(); ++i) {
        raw.texts << doc.pageTexts(i);
        raw.sizes << doc.pageSize(i);
    }
    return raw;
}

QPageLayout layoutOf(const QSize &units)
{
    return QPageLayout(QPageSize(QSizeF(units) / 10.0, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The same texts at the same rectangles written to a PDF by QPdfWriter alone.
void paintRaw(const RawPages &raw, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setResolution(600);
    pdf.setPageLayout(layoutOf(raw.sizes.value(0)));
    QPainter painter(&pdf);
    const double scale = pdf.logicalDpiX() / ReportUnitsPerInch;
    for (int i = 0; i < raw.texts.size(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(layoutOf(raw.sizes[i]));
            pdf.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        for (const ReportDocument::PlacedText &t : raw.texts[i])
            painter.drawText(t.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, t.text);
        painter.restore();
    }
}

double g_engine = 0, g_raw = 0;

void BM_EngineAgainstRawPainting(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const ReportTemplate t = listTemplate();
    const auto src = rows(rowsForPages(t));
    QTemporaryDir dir;
    const QString engineFile = dir.filePath(QStringLiteral("engine.pdf")), rawFile = dir.filePath(QStringLiteral("raw.pdf"));
    const RawPages raw = rawPages(*makeDocument(t, src));
    double engine = 0, painted = 0;
    bool rawFirst = false;
    const auto timeRaw = [&] {
        const auto t0 = Clock::now();
        paintRaw(raw, rawFile);
        painted += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        if (rawFirst)
            timeRaw();
        const auto t0 = Clock::now();
        auto doc = makeDocument(t, src);
        QString error;
        if (!exportReportPdf(*doc, engineFile, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        engine += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!rawFirst)
            timeRaw();
        rawFirst = !rawFirst;
    }
    g_engine = engine / double(state.iterations());
    g_raw = painted / double(state.iterations());
    state.counters["engine_ms"] = 1000 * g_engine;
    state.counters["raw_ms"] = 1000 * g_raw;
    state.counters["ratio"] = g_raw > 0 ? g_engine / g_raw : 0;
}

} // namespace

BENCHMARK(BM_ListReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListReportFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAgainstRawPainting)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char **argv)
{
    const int status = runGuiBenchmarks(argc, argv);
    if (g_raw > 0)
        std::printf("%d-page list to PDF: engine %.0f ms, raw painting of the same texts %.0f ms, ratio %.2f"
                    " (goal: at most 2.00)\n",
                    Pages, 1000 * g_engine, 1000 * g_raw, g_engine / g_raw);
    return status;
}
