/*
 * Turns colours into texts for storage and back again. Both directions try the same table of names
 * first, and a colour without a name passes as a number with blue in the high byte and red in the
 * low one. The table and QColor put red first, so ColorToText swaps the bytes on the way out and
 * fromBgr swaps them back.
 */
#include "core/home/ColorText.h"

#include <array>

namespace
{
struct NamedColor {
    const char *name;
    QRgb rgb;
};

// The named colours, as red/green/blue.
constexpr std::array<NamedColor, 20> Names{{
    {"clBlack", 0x000000},   {"clMaroon", 0x800000}, {"clGreen", 0x008000},     {"clOlive", 0x808000},
    {"clNavy", 0x000080},    {"clPurple", 0x800080}, {"clTeal", 0x008080},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0xFF0000},    {"clLime", 0x00FF00},      {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},     {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
}};

QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
} // namespace

QString ColorToText(const QColor &color)
{
    // Alpha is masked off because the table holds none: a half-transparent red is stored as clRed.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (const NamedColor &n : Names)
        if (n.rgb == rgb)
            return QString::fromLatin1(n.name);
    // Eight digits leave the top pair 00: QColor(0, 96, 160) gives $00A06000.
    const quint32 bgr = quint32(color.blue()) << 16 | quint32(color.green()) << 8 | quint32(color.red());
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

QColor ColorFromText(const QString &text, const QColor &fallback, bool *ok)
{
    // Cleared first, so the returns of the fallback need not touch it.
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    for (const NamedColor &n : Names)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            // Table values are red first, so fromBgr must not be applied here.
            return QColor::fromRgb(n.rgb);
        }
    bool read = false;
    qulonglong value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toULongLong(&read, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&read, 16);
    else
        value = t.toULongLong(&read, 10);
    // The high byte marks system colours and palette entries, which have no
    // fixed value here.
    if (!read || value > 0xFFFFFF)
        return fallback;
    if (ok)
        *ok = true;
    return fromBgr(quint32(value));
}
