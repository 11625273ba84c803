#include "masterdata/labels/ScaleFiles.h"

#include "common/IniFile.h"
#include "core/routines/LoginContext.h"
#include "platform/sheet/LegacyCodec.h"

#include <cmath>

namespace {

constexpr double MaxScalePrice = 99999.99;

// True when the price converts to whole cents without overflow: a finite
// price well inside what the conversion holds (the writable range is checked
// in cents after it).
bool convertible(double price)
{
    return std::isfinite(price) && std::fabs(price) < 1e9;
}

// The price in whole cents, rounded half away from zero on the stored value
// (money has four decimals, so 0.015 is taken as written, not as the binary
// number just below it). The price must be convertible.
qint64 cents(double price)
{
    const qint64 tenThousandths = std::llround(price * 10000.0);
    return tenThousandths >= 0 ? (tenThousandths + 50) / 100 : -((-tenThousandths + 50) / 100);
}

// The price as "00000.00" (at least five integer digits, two decimals).
QString fixedPrice(double price)
{
    const qint64 c = cents(price);
    return QStringLiteral("%1.%2").arg(c / 100, 5, 10, QLatin1Char('0')).arg(c % 100, 2, 10, QLatin1Char('0'));
}

bool fiveDigits(const QString &code)
{
    if (code.size() != 5)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The character that separates the fields around the name in a make's
// record.
char separatorOf(ScaleMake make)
{
    return make == ScaleMake::DigiSm80 ? '@' : ',';
}

QString record(ScaleMake make, const ScaleRow &row, int position)
{
    const QString &code = row.code;
    const QString &name = row.name;
    switch (make) {
    case ScaleMake::DigiSm80:
        return QLatin1String("0") + code + ScalePrice7(row.price) + QLatin1String("01") + QLatin1String("39") + code +
               ScaleInt5(row.price) + QLatin1String("0") + QLatin1String("000") + name + QLatin1String("@") +
               QLatin1String(" @");
    case ScaleMake::Dingjian:
        return QString::number(position) + QLatin1String(",") + name + QLatin1String(",0,") + code +
               QLatin1String(",0,") + ScalePrice7(row.price) + QLatin1String(",4,0,0.000,0,0,0.000,0,0,0,0,0,0,0");
    case ScaleMake::Shitian:
        return code + QLatin1String(",") + QLatin1String("0,") + QLatin1String("39,") + ScaleCents(row.price) +
               QLatin1String(",") + QLatin1String("0,") + code + QLatin1String(",") + QLatin1String("2,") + name;
    case ScaleMake::Taihang:
        return code + QLatin1String(",") + QLatin1String("39") + code + QLatin1String(",") + name +
               QLatin1String(",") + ScalePriceText(row.price) +
               QLatin1String(",0,0,0,0,0,22,0,0,0,0,0,????????");
    case ScaleMake::Tuoliduo:
        return code + QLatin1String(",") + code + QLatin1String(",0,") + ScalePriceText(row.price) +
               QLatin1String(",0,0,0,0,0,0,0,0,0,") + name + QLatin1String(",");
    case ScaleMake::Dahua:
        break;
    }
    return QString();
}

} // namespace

QStringList ScaleMakeNames()
{
    return {QStringLiteral("托利多"), QStringLiteral("顶尖"), QStringLiteral("DIGI SM-80"),
            QStringLiteral("太航"),   QStringLiteral("石田"), QStringLiteral("大华")};
}

ScaleMake ScaleMakeOf(const QString &caption)
{
    const int i = ScaleMakeNames().indexOf(caption);
    return i < 0 ? ScaleMake::Tuoliduo : ScaleMake(i);
}

QString ScaleMakeName(ScaleMake make)
{
    return ScaleMakeNames().value(int(make));
}

ScaleFileKind ScaleFileKindOf(ScaleMake make)
{
    switch (make) {
    case ScaleMake::Dingjian:
        return {QStringLiteral("Files (*.csv)"), QStringLiteral("csv")};
    case ScaleMake::DigiSm80:
        return {QStringLiteral("Files (*.scl)"), QStringLiteral("scl")};
    default:
        return {QStringLiteral("Text files (*.txt)"), QStringLiteral("txt")};
    }
}

QString CheckScaleCodes(const QList<ScaleRow> &rows)
{
    for (const ScaleRow &row : rows)
        if (row.code.size() != 5)
            return row.code + QStringLiteral(" 长度不为5位，不能导出！");
    for (const ScaleRow &row : rows)
        if (!fiveDigits(row.code))
            return QStringLiteral("电子称导出必须为数字！");
    return QString();
}

QString CheckScaleRows(ScaleMake make, const QList<ScaleRow> &rows, const LegacyCodec &codec)
{
    if (make == ScaleMake::Dahua)
        return QStringLiteral("The scale make \"%1\" has no file layout: no file was written.").arg(ScaleMakeName(make));
    const QString codes = CheckScaleCodes(rows);
    if (!codes.isEmpty())
        return codes;
    const char separator = separatorOf(make);
    for (const ScaleRow &row : rows) {
        const QString goods = row.code + QLatin1Char(' ') + row.name;
        if (!convertible(row.price) || row.price < 0 || cents(row.price) > cents(MaxScalePrice))
            return QStringLiteral("The sale price of %1 lies outside 0 to 99999.99: the scale file cannot hold it.")
                .arg(goods);
        // Checked on the bytes written: in a double-byte code page the
        // second byte of a character may be the separator (GBK 0x8140 ends
        // in "@"), and a device reading bytes would split the field there.
        const QByteArray name = codec.encode(row.name);
        if (name.contains(separator) || name.contains('\r') || name.contains('\n'))
            return QStringLiteral("The name of %1 holds \"%2\" or a line break: the scale file cannot hold it.")
                .arg(goods, QString(QLatin1Char(separator)));
    }
    return QString();
}

QByteArray ScaleFileBytes(ScaleMake make, const QList<ScaleRow> &rows, const LegacyCodec &codec)
{
    QByteArray out;
    int position = 0;
    for (const ScaleRow &row : rows) {
        out += codec.encode(record(make, row, ++position));
        out += "\r\r\n";
    }
    return out;
}

QString ScalePrice7(double price)
{
    return fixedPrice(price).remove(QLatin1Char('.'));
}

QString ScaleInt5(double price)
{
    return fixedPrice(price).left(5);
}

QString ScalePriceText(double price)
{
    // Plain digits at the four decimals money is stored with, never an
    // exponent (1e-05) nor "-0"; QString::number formats in the C locale.
    QString text = QString::number(std::round(price * 10000) / 10000 + 0.0, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString ScaleCents(double price)
{
    return QString::number(cents(price));
}

QString DeviceFileCodePage()
{
    const QString page =
        ReadIniString(LoginContext.ConfigFileName, QStringLiteral("SysSet"), QStringLiteral("DeviceCodePage")).trimmed();
    return page.isEmpty() ? QStringLiteral("GBK") : page;
}
