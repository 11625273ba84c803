#pragma once
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

// Small builders for report templates in tests.

inline ReportBand makeBand(ReportBand::Type type, const QString &name, int height = 50,
                           const QString &source = QString())
{
    ReportBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.dataSource = source;
    return b;
}

inline ReportObject makeText(const QString &name, int x, int width, const QString &text, int height = 50)
{
    return ReportObject::makeText(name, QRect(x, 0, width, height), text);
}

// A page of `height` units with 10 mm margins.
inline ReportPageSetup testPage(int height = 2970)
{
    ReportPageSetup p;
    p.width = 2100;
    p.height = height;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 100;
    return p;
}

// The texts of one object on every page, page by page ("" when absent).
inline QStringList textsOf(ReportDocument &doc, const QString &objectName, int page)
{
    QStringList out;
    for (const ReportDocument::PlacedText &t : doc.pageTexts(page))
        if (t.objectName == objectName)
            out << t.text;
    return out;
}

// The texts of every object of a band on a page, in placing order.
inline QStringList bandTexts(ReportDocument &doc, const QString &bandName, int page)
{
    QStringList out;
    for (const ReportDocument::PlacedText &t : doc.pageTexts(page))
        if (t.bandName == bandName)
            out << t.text;
    return out;
}

// The bytes of a picture of `size` pixels in one colour, as PNG or JPEG.
// One bit a pixel, so that even pictures of millions of pixels are made at
// once and take a few kilobytes.
inline QByteArray pictureBytes(QSize size, QColor color = QColor(Qt::red), const char *format = "PNG")
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({color.rgb(), qRgb(255, 255, 255)});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
