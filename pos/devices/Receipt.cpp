#include "pos/devices/Receipt.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/sheet/LegacyCodec.h"
#include "pos/core/PosContext.h"
#include "pos/devices/PoleDisplay.h"
#include "pos/devices/Printer.h"

#include <QLocale>

#include <cmath>

namespace till {

namespace {

// Cuts and pads texts by printer cells.
class Cells {
public:
    explicit Cells(const QString &codePage) : m_codec(codePage) {}

    int width(const QString &text) const
    {
        int cells = 0;
        for (const char32_t cp : text.toUcs4())
            cells += charWidth(cp);
        return cells;
    }
    // The longest start of `text` that fits into `cells`.
    QString cut(const QString &text, int cells) const
    {
        QString out;
        int used = 0;
        for (const char32_t cp : text.toUcs4()) {
            const int w = charWidth(cp);
            if (used + w > cells)
                break;
            used += w;
            out += QString::fromUcs4(&cp, 1);
        }
        return out;
    }
    QString left(const QString &text, int cells) const
    {
        return text + QString(qMax(0, cells - width(text)), QLatin1Char(' '));
    }
    QString right(const QString &text, int cells) const
    {
        return QString(qMax(0, cells - width(text)), QLatin1Char(' ')) + text;
    }
    QByteArray encode(const QString &text) const { return m_codec.encode(text); }

private:
    int charWidth(char32_t cp) const
    {
        if (cp < 0x80)
            return 1;
        return m_codec.encode(QString::fromUcs4(&cp, 1)).size() > 1 ? 2 : 1;
    }
    LegacyCodec m_codec;
};

QString option(const QString &iniFile, const QString &key)
{
    return ReadIniString(iniFile, IniSection::Options, key);
}

} // namespace

ReceiptOptions ReceiptOptions::read(const QString &iniFile)
{
    ReceiptOptions o;
    o.Header = option(iniFile, QStringLiteral("Header"));
    o.HeaderExplain = option(iniFile, QStringLiteral("HeaderExplain"));
    o.Footer = option(iniFile, QStringLiteral("Footer"));
    o.FooterExplain = option(iniFile, QStringLiteral("FooterExplain"));
    o.PrintContent = option(iniFile, QStringLiteral("PrintContent")).trimmed();
    o.PrintDiscount = option(iniFile, QStringLiteral("PrintDiscount")).trimmed();
    o.PrintCardNo = option(iniFile, QStringLiteral("PrintCardNo")).trimmed();
    o.PrintOrderNo = option(iniFile, QStringLiteral("PrintOrderNo")).trimmed();
    o.PrintDisAmount = option(iniFile, QStringLiteral("PrintDisAmount")).trimmed();
    o.PrintPOSEmployee = option(iniFile, QStringLiteral("PrintPOSEmployee")).trimmed();
    return o;
}

QString ReceiptNumber(double value)
{
    const double rounded = std::round(value * 10000.0) / 10000.0;
    return QLocale::c().toString(rounded == 0 ? 0.0 : rounded, 'f', QLocale::FloatingPointShortest);
}

int ReceiptCells(const QString &text, const QString &codePage)
{
    return Cells(codePage).width(text);
}

int ReceiptWidth(const QString &paperType)
{
    return paperType.trimmed() == QLatin1String("0") ? 40 : 30;
}

QByteArray WriteReceiptLines(int width, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                             const ReceiptOptions &options, const ReceiptPeople &people, const QString &codePage)
{
    const Cells cells(codePage);
    QStringList out;
    const int discountWidth = options.PrintDiscount == QLatin1String("1") ? 4 : 0;
    const int goodsWidth = qMax(0, width - 4 - 6 - discountWidth - 7);
    const auto centred = [&](const QString &text) {
        return QString(qMax(0, (width - cells.width(text)) / 2), QLatin1Char(' ')) + text;
    };

    out << centred(options.Header);
    if (!options.HeaderExplain.trimmed().isEmpty())
        out << centred(options.HeaderExplain);
    QString cashier = QStringLiteral("Cashier:") + people.CashierName;
    if (options.PrintOrderNo == QLatin1String("1"))
        cashier += QStringLiteral("Bill No.:") + header.OrderNo;
    out << cashier;
    out << QStringLiteral("Date:") + header.OrderDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" Time:")
               + header.OrderDate.toString(QStringLiteral("HH:mm:ss"));
    if (options.PrintPOSEmployee == QLatin1String("1"))
        out << QStringLiteral("Guide:") + people.GuideName;
    if (options.PrintCardNo == QLatin1String("1") && !people.CardCode.isEmpty())
        out << QStringLiteral("Cardholder:") + people.HolderName + QStringLiteral(" Card Id:") + people.CardCode;
    const QString rule(width, QLatin1Char('-'));
    out << rule;

    enum class Content { Code, BarCode, Name };
    const Content content = options.PrintContent == QLatin1String("Code+Qty+Price+Amount")       ? Content::Code
                            : options.PrintContent == QLatin1String("Bar Code+Qty+Price+Amount") ? Content::BarCode
                                                                                                 : Content::Name;
    const QString title = content == Content::Code      ? QStringLiteral("  Code  ")
                          : content == Content::BarCode ? QStringLiteral("Bar Code")
                                                        : QStringLiteral("  Name  ");
    out << title + QString(qMax(0, goodsWidth - 8), QLatin1Char(' ')) + QStringLiteral(" Qty") + QStringLiteral("  ")
               + QStringLiteral("Price") + (discountWidth == 4 ? QStringLiteral("Disc  ") : QString())
               + QStringLiteral(" Amount");

    double discountTotal = 0;
    for (const ReceiptLine &line : lines) {
        const QString goods = content == Content::Code      ? line.GoodsCode
                              : content == Content::BarCode ? line.BarCode
                                                            : line.GoodsName;
        QString text = cells.left(cells.cut(goods.trimmed(), goodsWidth), goodsWidth);
        text += cells.left(ReceiptNumber(line.Quantity), 4);
        text += cells.right(ReceiptNumber(line.Price), 6);
        if (discountWidth == 4)
            text += cells.right(line.Discount != 100 ? ReceiptNumber(line.Discount) : QString(), 4);
        text += cells.right(ReceiptNumber(line.Amount), 7);
        out << text;
        discountTotal += line.Price * line.Quantity - line.Amount;
    }
    out << rule;

    QString receivable = QStringLiteral("Account Receivable: ") + ReceiptNumber(header.RealAmount);
    if (options.PrintDisAmount == QLatin1String("1"))
        receivable += QStringLiteral("Discount amount: ") + ReceiptNumber(discountTotal);
    out << receivable;
    out << QStringLiteral("Client Payment: ") + ReceiptNumber(header.RealAmount + header.BackAmount)
               + QStringLiteral("  Change: ") + ReceiptNumber(header.BackAmount);
    if (!header.CardCode.isEmpty())
        out << QStringLiteral("Cash Pay: ") + ReceiptNumber(header.CashAmount) + QStringLiteral("Card Pay: ")
                   + ReceiptNumber(header.CardAmount);
    out << options.Footer << options.FooterExplain;
    for (int i = 0; i < 7; ++i)
        out << QString();

    QByteArray bytes;
    for (const QString &text : out)
        bytes += cells.encode(text) + "\r\n";
    return bytes;
}

bool PrintReceiptToPort(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const ReceiptPeople &people,
                        QString *error)
{
    const QString &ini = PosContext.IniFileName;
    const QString port = ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PrintPort")).trimmed();
    if (port.isEmpty()) {
        ShowHint(QStringLiteral("You have not set up the printer Port! "));
        return false;
    }
    const int width = ReceiptWidth(ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PaperType")));
    try {
        const QByteArray bytes = WriteReceiptLines(width, header, lines, ReceiptOptions::read(ini), people,
                                                   ReceiptCodePage(ini));
        return WriteToPrinterPort(ini, port, bytes, QStringLiteral("Receipt"), error);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

bool PrintTextToPort(const QStringList &lines, QString *error)
{
    const QString &ini = PosContext.IniFileName;
    const QString port = ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PrintPort")).trimmed();
    if (port.isEmpty()) {
        ShowHint(QStringLiteral("You have not set up the printer Port! "));
        return false;
    }
    try {
        const LegacyCodec codec(ReceiptCodePage(ini));
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += codec.encode(line) + "\r\n";
        return WriteToPrinterPort(ini, port, bytes, QStringLiteral("Receipt"), error);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace till
