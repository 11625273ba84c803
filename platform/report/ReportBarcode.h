#pragma once
#include "platform/report/ReportTemplate.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// A linear bar code encoded by libzint: one row of modules (bars and
// spaces of the narrowest width) and the human-readable text.
struct ReportBarcodeSymbol {
    ReportObject::BarcodeType type = ReportObject::BarcodeType::Code128;
    QString data;     // the text that was encoded
    QString readable; // the text printed under the bars (EAN with its check digit, Code 39 with *)
    QString modules;  // '1' a bar module, '0' a space module, left to right

    // Encodes `data`. EAN-13 takes 12 digits (the check digit is added) or 13
    // (the check digit is verified); EAN-8 takes 7 or 8 digits likewise;
    // Code 128 takes Latin-1 text; Code 39 takes 0-9, A-Z, space and - . $ / + %.
    // Refused with a message for data the symbology cannot hold.
    static std::optional<ReportBarcodeSymbol> encode(ReportObject::BarcodeType type, const QString &data,
                                                     QString *error);

    // The blank modules the symbology needs before and after the bars for a
    // scanner to find them: 10 each for Code 128 and Code 39, 11 and 7 for
    // EAN-13, 7 each for EAN-8.
    int quietLeft() const;
    int quietRight() const;

    // Draws the bars into `rect` (the text, when shown, in the lower part
    // with `font`, which must be sized for the painter's device as the report
    // engine sizes its fonts). The width holds the quiet zones and the bars
    // between them, so a bar code object never touches what stands beside it.
    void paint(QPainter &painter, const QRectF &rect, bool showText, const QFont &font) const;
};
