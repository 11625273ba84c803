// A template from outside opened for printing: read, compiled, the first
// pages laid out and painted onto a small picture (offscreen), with a few
// rows of data behind the names document templates use. Nothing of it may
// crash; a template that cannot print reports why.
#include "FuzzSupport.h"

#include "ReportFunctionsSupport.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace
{

QByteArray pngBytes()
{
    // A real encoded picture, so that a picture field has bytes an image reader can decode.
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to take it from.
    img.save(&buf, "PNG");
    return bytes;
}

// The print's data: a header row and a few lines, with the field names the
// shipped templates and the test templates use.
ReportData sampleData()
{
    // Encoded once, at the first call, and shared by later ones, as this function runs for every
    // template that was read.
    static const QByteArray photo = pngBytes();
    ReportData data;
    data.addTable(QStringLiteral("Header"),
                  {QStringLiteral("OrderNo"), QStringLiteral("OrderDate"), QStringLiteral("ClientName"),
                   QStringLiteral("Amount"), QStringLiteral("Memo")},
                  {{QStringLiteral("PO-0001"), QDate(2024, 3, 9), QStringLiteral("O'Brien & Co"), 1234.5,
                    QStringLiteral("first line\nsecond line")}});
    // The values of each row below stand in this order, eleven to a row; a field added here needs
    // its value at the same place there.
    const QStringList lineFields = {QStringLiteral("OrderNo"), QStringLiteral("SerialNo"), QStringLiteral("GoodsCode"),
                                    QStringLiteral("GoodsName"), QStringLiteral("TypeName"), QStringLiteral("Qty"),
                                    QStringLiteral("Price"), QStringLiteral("Amount"), QStringLiteral("BarCode"),
                                    QStringLiteral("Photo"), QStringLiteral("Memo")};
    QList<QVariantList> lines;
    // The rows differ on purpose: TypeName changes at every row, only row 2 has a photo and row 3
    // has no memo. Amount is Qty times Price, so row 3 gives 4.5 * 2.25 = 10.125.
    for (int i = 1; i <= 6; ++i)
        lines << QVariantList{QStringLiteral("PO-0001"),
                              i,
                              QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')),
                              QStringLiteral("绿茶 Green tea %1").arg(i),
                              i % 2 ? QStringLiteral("Tea") : QStringLiteral("Cups"),
                              i * 1.5,
                              2.25,
                              i * 3.375,
                              QStringLiteral("690123456789%1").arg(i % 10),
                              i == 2 ? QVariant(photo) : QVariant(),
                              i == 3 ? QVariant() : QVariant(QStringLiteral("a longer memo that wraps around"))};
    data.addTable(QStringLiteral("Lines"), lineFields, lines);
    return data;
}

} // namespace

// Runs once, before the first input, so Qt is started and the function registered for all
// templates that follow.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt(fuzz::AppKind::Gui);
    fuzz::registerChangeToCh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ReportTemplate> t = ReportTemplate::fromXml(xml, nullptr);
    if (!t)
        return 0;

    // Document and data are made anew for each input, so nothing one template did reaches the
    // next.
    ReportDocument doc(*t, sampleData());
    doc.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Brien"));
    // The value holds quotes, square brackets and a call left open, which mean something in an
    // expression but are plain text here.
    doc.setVariable(QStringLiteral("查询条件"), QStringLiteral("Date >= 2024-01-01 ['x'] + SUM("));
    // Failing to prepare is an accepted outcome as long as the document says why; nothing is laid
    // out then.
    if (!doc.prepare()) {
        FUZZ_CHECK(doc.hasError() && !doc.errorText().isEmpty(), QStringLiteral("prepare() failed without a message"));
        return 0;
    }
    // Two pages bound the work for one input, however many the template would fill.
    doc.layoutPages(2);
    // An error here does not end the run: the pages laid out so far are still painted below.
    if (doc.hasError())
        FUZZ_CHECK(!doc.errorText().isEmpty(), QStringLiteral("layout failed without a message"));

    QImage image(150, 210, QImage::Format_ARGB32_Premultiplied);
    // Fewer than two pages may exist, even none, and then nothing is painted.
    for (int page = 0; page < qMin(2, doc.pagesLaidOut()); ++page) {
        const QSize pageSize = doc.pageSize(page);
        // The same picture serves every page, so the previous page is wiped first.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Fits the whole page onto the picture, each direction by its own factor: a width of 2100
        // gives 150 / 2100, about 0.071. Without double() the whole-number division would give 0,
        // and qMax keeps an empty page size from dividing by 0.
        painter.scale(image.width() / double(qMax(1, pageSize.width())),
                      image.height() / double(qMax(1, pageSize.height())));
        doc.paintPage(page, painter);
        painter.end();
        // The result is dropped; the call is made only to run the text extraction on the page as
        // well.
        doc.pageTexts(page);
    }
    return 0;
}
