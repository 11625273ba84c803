// Rendering a long list report: a 1,000-page list (the default list template,
// five columns, a page header with the query condition and operator, a page
// footer with "page N of M", sums in the summary) laid out and written to a
// PDF file. Reports pages per second. A second benchmark measures how long the
// first page takes to lay out and paint, which is what the preview waits for
// before it shows anything. A third compares the engine's PDF (layout and
// painting) with raw QPdfWriter painting of the same page: the same texts at
// the same places, in the same fonts, colours and alignment, with the same
// backgrounds and frame lines, set by hand from the template, taking turns at
// going first. Goal: the engine at most 1.2 times the raw painting.
#include "BenchSupport.h"
#include "GuiBenchmarkMain.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefaults.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QPdfWriter>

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

// How the raw painting draws the texts of one object of the template.
struct RawStyle {
    QFont font; // sized for the PDF's resolution with the painter in units
    double lineSpacing = 0;
    QColor color, background;
    int horizontal = Qt::AlignLeft, vertical = Qt::AlignVCenter;
    int sides = ReportFrame::None;
    QPen framePen;
};

struct RawText {
    int style = 0;
    QRect rect;
    QStringList lines;
};

// Every page of a laid-out document as the raw painting draws it.
struct RawPages {
    std::vector<RawStyle> styles;
    std::vector<std::vector<RawText>> texts;
    QList<QSize> sizes;
};

constexpr int PdfDpi = 600;
constexpr double TextInsetX = 5, TextInsetY = 2; // units between a text and its frame

RawStyle rawStyle(const ReportObject &o)
{
    RawStyle s;
    s.font = QFont(o.font.family);
    s.font.setBold(o.font.bold);
    s.font.setItalic(o.font.italic);
    s.font.setUnderline(o.font.underline);
    s.font.setHintingPreference(QFont::PreferNoHinting);
    // Line spacing measured in units, as a page is laid out.
    QImage units(1, 1, QImage::Format_ARGB32);
    units.setDotsPerMeterX(10000);
    units.setDotsPerMeterY(10000);
    s.font.setPointSizeF(o.font.pointSize);
    s.lineSpacing = QFontMetricsF(s.font, &units).lineSpacing();
    s.font.setPointSizeF(o.font.pointSize * ReportUnitsPerInch / PdfDpi);
    s.color = o.font.color;
    s.background = o.background;
    s.horizontal = o.alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    s.vertical = o.alignment & (Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter);
    s.sides = o.frame.sides;
    s.framePen = QPen(o.frame.color);
    s.framePen.setWidthF(o.frame.width);
    s.framePen.setCapStyle(Qt::FlatCap);
    return s;
}

RawPages rawPages(const ReportTemplate &t, ReportDocument &doc)
{
    RawPages raw;
    QHash<QString, int> styleOf;
    for (const ReportBand &band : t.bands)
        for (const ReportObject &o : band.objects) {
            styleOf.insert(o.name, int(raw.styles.size()));
            raw.styles.push_back(rawStyle(o));
        }
    doc.layoutAll();
    for (int i = 0; i < doc.pagesLaidOut(); ++i) {
        std::vector<RawText> page;
        for (const ReportDocument::PlacedText &text : doc.pageTexts(i))
            page.push_back({styleOf.value(text.objectName), text.rect, text.text.split(QLatin1Char('\n'))});
        raw.texts.push_back(std::move(page));
        raw.sizes << doc.pageSize(i);
    }
    return raw;
}

// One text as a painter written by hand draws it: its background, its lines
// at the line spacing (the block aligned in the rectangle less the insets)
// and its frame lines; the font is set only when it changes.
void paintRawText(QPainter &painter, const RawPages &raw, const RawText &t, int &fontStyle)
{
    const RawStyle &s = raw.styles[size_t(t.style)];
    if (s.background.isValid())
        painter.fillRect(t.rect, s.background);
    if (fontStyle < 0 || raw.styles[size_t(fontStyle)].font != s.font)
        painter.setFont(s.font);
    fontStyle = t.style;
    painter.setPen(s.color);
    const QRectF inner = QRectF(t.rect).adjusted(TextInsetX, TextInsetY, -TextInsetX, -TextInsetY);
    const double block = t.lines.size() * s.lineSpacing;
    double top = inner.top();
    if (s.vertical & Qt::AlignVCenter)
        top += (inner.height() - block) / 2;
    else if (s.vertical & Qt::AlignBottom)
        top = inner.bottom() - block;
    for (qsizetype i = 0; i < t.lines.size(); ++i)
        painter.drawText(QRectF(inner.left(), top + i * s.lineSpacing, inner.width(), s.lineSpacing),
                         s.horizontal | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, t.lines[i]);
    if (s.sides == ReportFrame::None)
        return;
    painter.setPen(s.framePen);
    const QRectF r(t.rect);
    if (s.sides & ReportFrame::Left)
        painter.drawLine(r.topLeft(), QPointF(r.left(), r.top() + r.height()));
    if (s.sides & ReportFrame::Top)
        painter.drawLine(r.topLeft(), QPointF(r.left() + r.width(), r.top()));
    if (s.sides & ReportFrame::Right)
        painter.drawLine(QPointF(r.left() + r.width(), r.top()),
                         QPointF(r.left() + r.width(), r.top() + r.height()));
    if (s.sides & ReportFrame::Bottom)
        painter.drawLine(QPointF(r.left(), r.top() + r.height()),
                         QPointF(r.left() + r.width(), r.top() + r.height()));
}

QPageLayout layoutOf(const QSize &units)
{
    return QPageLayout(QPageSize(QSizeF(units) / 10.0, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The same page written to a PDF by QPdfWriter alone.
void paintRaw(const RawPages &raw, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setResolution(PdfDpi);
    pdf.setPageLayout(layoutOf(raw.sizes.value(0)));
    QPainter painter(&pdf);
    const double scale = pdf.logicalDpiX() / ReportUnitsPerInch;
    for (size_t i = 0; i < raw.texts.size(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(layoutOf(raw.sizes[qsizetype(i)]));
            pdf.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        int fontStyle = -1;
        for (const RawText &t : raw.texts[i])
            paintRawText(painter, raw, t, fontStyle);
        painter.restore();
    }
}

double g_engine = 0, g_raw = 0;

void BM_EngineAgainstRawPainting(benchmark::State &state)
{
    const ReportTemplate t = listTemplate();
    const auto src = rows(rowsForPages(t));
    QTemporaryDir dir;
    const QString engineFile = dir.filePath(QStringLiteral("engine.pdf")),
                  rawFile = dir.filePath(QStringLiteral("raw.pdf"));
    const RawPages raw = rawPages(t, *makeDocument(t, src));
    SideBySide ways;
    QString error;
    for (auto _ : state) {
        ways.round(
            [&] {
                auto doc = makeDocument(t, src);
                if (!exportReportPdf(*doc, engineFile, &error))
                    state.SkipWithError(error.toUtf8().constData());
            },
            [&] { paintRaw(raw, rawFile); });
        if (!error.isEmpty())
            return;
    }
    g_engine = ways.a() / double(state.iterations());
    g_raw = ways.b() / double(state.iterations());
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
        std::printf("%d-page list to PDF: engine %.0f ms, raw painting of the same page %.0f ms, ratio %.2f"
                    " (goal: at most 1.20)\n",
                    Pages, 1000 * g_engine, 1000 * g_raw, g_engine / g_raw);
    return status;
}
