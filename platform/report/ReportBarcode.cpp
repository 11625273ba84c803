/*
 * Encodes a string as a linear bar code with libzint and paints it as filled rectangles. encode()
 * validates the data, runs the library and unpacks its bits into a string with '1' for a bar
 * module and '0' for a space. paint() needs only that string, the readable text and the quiet
 * zones, which depend on the type, to scale the symbol to the width it is given.
 */
#include "platform/report/ReportBarcode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <memory>

namespace
{

// Lets the unique_ptr free the libzint symbol on each return path of encode().
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

bool allDigits(const QString &s)
{
    // Compares with ASCII '0' to '9', so digits of other scripts are refused, and so is an empty
    // string.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// The EAN check digit of the digits before it.
int eanCheckDigit(const QString &digits)
{
    int sum = 0;
    const int n = int(digits.size());
    // Weights run 3, 1, 3, 1 from the rightmost digit, which makes the same loop fit both lengths.
    // For 9638507 the sum is 21+0+15+8+9+6+27 = 86, giving 4.
    for (int i = 0; i < n; ++i) {
        const int d = digits[n - 1 - i].digitValue();
        sum += (i % 2 == 0) ? d * 3 : d;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

} // namespace

std::optional<ReportBarcodeSymbol> ReportBarcodeSymbol::encode(ReportObject::BarcodeType type, const QString &data,
                                                               QString *error)
{
    auto refuse = [&](const QString &why) -> std::optional<ReportBarcodeSymbol> {
        if (error)
            *error = QStringLiteral("The bar code \"%1\" cannot be made: %2").arg(data, why);
        return std::nullopt;
    };
    if (data.isEmpty())
        return refuse(QStringLiteral("it is empty."));

    QString input = data;
    int symbology = BARCODE_CODE128;
    switch (type) {
    case ReportObject::BarcodeType::Code128:
        symbology = BARCODE_CODE128;
        break;
    case ReportObject::BarcodeType::Code39:
        symbology = BARCODE_CODE39;
        break;
    case ReportObject::BarcodeType::Ean13:
        // Both EAN types use the same symbology and the library tells them apart by digit count,
        // so the length has to be checked here.
        symbology = BARCODE_EANX;
        if (!allDigits(input) || (input.size() != 12 && input.size() != 13))
            return refuse(QStringLiteral("EAN-13 takes 12 or 13 digits."));
        break;
    case ReportObject::BarcodeType::Ean8:
        symbology = BARCODE_EANX;
        if (!allDigits(input) || (input.size() != 7 && input.size() != 8))
            return refuse(QStringLiteral("EAN-8 takes 7 or 8 digits."));
        if (input.size() == 8) {
            // libzint would read 8 digits as a short EAN-13; check and drop the check digit.
            if (eanCheckDigit(input.left(7)) != input[7].digitValue())
                return refuse(QStringLiteral("the check digit should be %1.").arg(eanCheckDigit(input.left(7))));
            input.truncate(7);
        }
        break;
    }

    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s)
        return refuse(QStringLiteral("out of memory."));
    s->symbology = symbology;
    s->input_mode = UNICODE_MODE;
    const QByteArray utf8 = input.toUtf8();
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    // Codes below ZINT_ERROR are warnings and still yield a symbol. For a refusal, the text after
    // the first colon of the library's message is kept as the reason.
    if (rc >= ZINT_ERROR || s->rows < 1 || s->width < 1)
        return refuse(QString::fromUtf8(s->errtxt).section(QLatin1Char(':'), 1).trimmed() + QLatin1Char('.'));

    ReportBarcodeSymbol sym;
    sym.type = type;
    // Keeps the caller's string, including an EAN-8 check digit that was dropped from the
    // encoder's input.
    sym.data = data;
    sym.readable = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
    sym.modules.reserve(s->width);
    // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1. Row 0 is
    // the only one read.
    for (int x = 0; x < s->width; ++x)
        sym.modules += ((s->encoded_data[0][x >> 3] >> (x & 7)) & 1) ? QLatin1Char('1') : QLatin1Char('0');
    return sym;
}

// Blank margin before the first bar, counted in modules rather than painter units, so it scales
// with the symbol.
int ReportBarcodeSymbol::quietLeft() const
{
    switch (type) {
    case ReportObject::BarcodeType::Ean13:
        return 11;
    case ReportObject::BarcodeType::Ean8:
        return 7;
    default:
        return 10;
    }
}

int ReportBarcodeSymbol::quietRight() const
{
    return type == ReportObject::BarcodeType::Code128 || type == ReportObject::BarcodeType::Code39 ? 10 : 7;
}

void ReportBarcodeSymbol::paint(QPainter &painter, const QRectF &rect, bool showText, const QFont &font) const
{
    if (modules.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    double barHeight = rect.height();
    double textHeight = 0;
    if (showText && !readable.isEmpty()) {
        painter.setFont(font);
        // The font is sized for the device, so its metrics are in the painter's units.
        textHeight = QFontMetricsF(font, painter.device()).height();
        // Bars keep at least 40% of the height. With a height of 20 and text of 15 they get 8, not
        // 5, and the text may run past the rectangle.
        barHeight = qMax(rect.height() * 0.4, rect.height() - textHeight);
    }
    const int n = int(modules.size());
    // The quiet zones are part of the width. A 95-module EAN-13 takes 11+95+7 = 113 modules, so a
    // width of 226 gives modules of 2 and a first bar 22 from the left.
    const double moduleWidth = rect.width() / (quietLeft() + n + quietRight());
    const double left = rect.left() + quietLeft() * moduleWidth;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Neighbouring bar modules are drawn as one rectangle, which avoids hairline seams between
    // them: "1101" gives one of width 2 and one of width 1.
    for (int i = 0; i < n;) {
        if (modules[i] != QLatin1Char('1')) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && modules[j] == QLatin1Char('1'))
            ++j;
        painter.drawRect(QRectF(left + i * moduleWidth, rect.top(), (j - i) * moduleWidth, barHeight));
        i = j;
    }
    painter.restore();
    if (textHeight > 0) {
        painter.save();
        painter.setPen(Qt::black);
        painter.setFont(font);
        // Centred under the bars alone, since the two quiet zones can differ in width.
        painter.drawText(QRectF(left, rect.top() + barHeight, n * moduleWidth, rect.bottom() - rect.top() - barHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, readable);
        painter.restore();
    }
}
