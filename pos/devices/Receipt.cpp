/*
 * Lays out receipts and other line-based slips for a receipt printer and sends them to the
 * configured port. Cells measures text in printer cells and ReceiptText collects finished lines on
 * top of it. WriteReceiptLines fills a ReceiptText from top to bottom and encodes the lines only
 * at the end, while FitTextLines uses the same two classes to fit ready-made lines to the paper.
 * The two printing functions take port, paper width and code page from the settings file named in
 * PosContext and turn exceptions into an error text. Measuring and encoding must use the same code
 * page, because cell counts are derived from encoded byte lengths.
 */
#include "pos/devices/Receipt.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/sheet/LegacyCodec.h"
#include "pos/core/PosContext.h"
#include "pos/core/ShiftRecords.h"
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

    // Walks code points instead of QChars, so a character stored as a surrogate pair is measured
    // once and as a whole.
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
        // Stops at the first character that would pass the limit, without trying later, narrower
        // ones. With 5 cells and three double-width characters, two are kept and the fifth cell
        // stays unused.
        for (const char32_t cp : text.toUcs4()) {
            const int w = charWidth(cp);
            if (used + w > cells)
                break;
            used += w;
            out += QString::fromUcs4(&cp, 1);
        }
        return out;
    }
    // Pads only. A text already as wide as `cells`, or wider, comes back unchanged, so the caller
    // has to cut it or widen the column first.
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
        // ASCII is answered without running the codec. For the rest, an encoding longer than one
        // byte counts as two cells, even if the code page needs four bytes.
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
    // The switches and PrintContent are trimmed because they are later compared with exact strings
    // such as "1". The four header and footer texts are kept as read.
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
    // Rounding to four decimals removes binary noise before the shortest form is chosen: 0.1 + 0.2
    // gives "0.3", not "0.30000000000000004". A tiny negative value rounds to minus zero, which
    // the comparison with 0 turns into a plain "0".
    const double rounded = std::round(value * 10000.0) / 10000.0;
    return QLocale::c().toString(rounded == 0 ? 0.0 : rounded, 'f', QLocale::FloatingPointShortest);
}

int ReceiptCells(const QString &text, const QString &codePage)
{
    return Cells(codePage).width(text);
}

int ReceiptWidth(const QString &paperType)
{
    // Any other value, including a missing setting, selects the narrow paper.
    return paperType.trimmed() == QLatin1String("0") ? 40 : 30;
}

QString TakeLineMark(QString &name, const QString &memo)
{
    // At least three characters are required, so an empty pair "[]" does not count as a mark.
    const QString mark = memo.trimmed();
    if (mark.size() < 3 || !mark.startsWith(QLatin1Char('[')) || !mark.endsWith(QLatin1Char(']')))
        return {};
    // The name changes only if it really ends with the mark: "Tea[Present]" with memo "[Present]"
    // becomes "Tea". Otherwise it stays untouched and the mark is still returned.
    if (name.trimmed().endsWith(mark))
        name = name.trimmed().chopped(mark.size());
    return mark;
}

namespace {

// The lines of one receipt, `width` cells each at most.
class ReceiptText {
public:
    ReceiptText(const Cells &cells, int width) : m_cells(cells), m_width(width) {}

    // `text` over as many lines as it needs, broken at blanks where it can.
    QStringList wrapped(const QString &text) const
    {
        QStringList out;
        QString rest = text;
        // Each round takes off one full line. At 30 cells "Account Receivable: 12345678.00" is 31
        // cells wide, so it is cut, then broken at its last blank into "Account Receivable:" and
        // "12345678.00".
        while (m_cells.width(rest) > m_width) {
            QString head = m_cells.cut(rest, m_width);
            const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
            // A blank at position 0 is ignored, since breaking there would leave an empty head.
            // Without a usable blank the word itself is split at the cell limit.
            if (blank > 0)
                head = head.left(blank);
            // Happens when not even one character fits the width. Leaving the loop keeps it from
            // running forever, and the remainder is written unbroken.
            if (head.isEmpty())
                break;
            out << head;
            rest = rest.mid(head.size()).trimmed();
        }
        // Runs for empty text too, so the result has at least one entry. Callers such as
        // FitTextLines rely on this when they use last().
        out << rest;
        return out;
    }
    void add(const QString &text) { m_lines << wrapped(text); }
    void centred(const QString &text)
    {
        // Each wrapped line is centred on its own, an odd spare cell falling to the right: 11
        // cells on 40 get 14 blanks before them.
        for (const QString &line : wrapped(text))
            m_lines << QString(qMax(0, (m_width - m_cells.width(line)) / 2), QLatin1Char(' ')) + line;
    }
    // Fields after one another, `separator` between them, on one line while
    // they fit; a field that does not fit starts the next line.
    void fields(const QStringList &parts, const QString &separator)
    {
        QString line;
        for (const QString &part : parts) {
            // The separator is counted in the test, so two fields share a line only if both and
            // the gap between them fit.
            if (!line.isEmpty() && m_cells.width(line + separator + part) <= m_width) {
                line += separator + part;
                continue;
            }
            // Flushing through add() lets a single field wider than the paper wrap instead of
            // running over the edge.
            if (!line.isEmpty())
                add(line);
            line = part;
        }
        if (!line.isEmpty())
            add(line);
    }

    struct Column {
        QString text;
        int width;
        bool right;
    };
    // A row of the goods table: the goods text, then the number columns.
    // Each right-aligned number keeps a blank before it; one wider than its
    // column pushes the columns on its left. The goods get what is left,
    // less a blank: a name is cut to it, a code (`whole`) never is. Goods
    // that do not fit so take a line of their own, the numbers the next.
    void row(const QString &goods, const QList<Column> &numbers, bool whole)
    {
        QString tail;
        // Built from the right, so a wide number shifts only what stands to its left, and the last
        // column keeps ending at the paper's edge.
        for (qsizetype i = numbers.size() - 1; i >= 0; --i) {
            const Column &c = numbers[i];
            const int textCells = m_cells.width(c.text);
            // The extra cell is the blank before a right-aligned number. An amount of "12345.00"
            // needs 8 + 1 = 9 cells in its column of 7, so the tail grows by 2 and the goods lose
            // 2.
            const int cells = qMax(c.width, textCells + (c.right ? 1 : 0));
            tail = (c.right ? m_cells.right(c.text, cells) : m_cells.left(c.text, cells)) + tail;
        }
        // Can be negative when the numbers alone are wider than the paper.
        const int room = m_width - m_cells.width(tail);
        // Two cells are the least that hold one goods character and its blank. With 30 cells and
        // no discount column the room is 30 - 17 = 13: a 12-digit bar code fits, while one of 13
        // digits would touch the quantity and goes to a line of its own.
        if (room >= 2 && (!whole || m_cells.width(goods) < room)) {
            m_lines << m_cells.left(m_cells.cut(goods, room - 1), room) + tail;
            return;
        }
        add(goods);
        // The numbers still fit together, so they are pushed right and stay under their column
        // titles.
        if (room >= 0) {
            m_lines << QString(room, QLatin1Char(' ')) + tail;
            return;
        }
        // The numbers are too wide for one line, so the column layout is given up and they flow as
        // fields. Empty ones, such as an unused discount, are dropped so that they leave no double
        // gaps.
        QStringList texts;
        for (const Column &c : numbers)
            if (!c.text.isEmpty())
                texts << c.text;
        fields(texts, QStringLiteral(" "));
    }

    // Open to the layout functions, which append rules, blank lines and already fitted lines
    // directly. Such lines bypass wrapping and must not exceed the width.
    QStringList m_lines;

private:
    // Held by reference: the Cells object must outlive this one, so both users declare it first.
    const Cells &m_cells;
    int m_width;
};

} // namespace

QByteArray WriteReceiptLines(int width, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                             const ReceiptOptions &options, const ReceiptPeople &people, const QString &codePage)
{
    const Cells cells(codePage);
    ReceiptText out(cells, width);
    const bool withDiscount = options.PrintDiscount == QLatin1String("1");
    // Quantity 4, price 6, discount 5, amount 7; the goods take the rest.
    const int goodsWidth = qMax(2, width - 4 - 6 - (withDiscount ? 5 : 0) - 7);

    out.centred(options.Header);
    if (!options.HeaderExplain.trimmed().isEmpty())
        out.centred(options.HeaderExplain);
    // Starts with the cashier alone; the bill number joins it on the same line only if there is
    // room.
    QStringList cashier{QStringLiteral("Cashier:") + people.CashierName};
    if (options.PrintOrderNo == QLatin1String("1"))
        cashier << QStringLiteral("Bill No.:") + header.OrderNo;
    out.fields(cashier, QStringLiteral("  "));
    out.fields({QStringLiteral("Date:") + header.OrderDate.toString(QStringLiteral("yyyy-MM-dd")),
                QStringLiteral("Time:") + header.OrderDate.toString(QStringLiteral("HH:mm:ss"))},
               QStringLiteral(" "));
    if (options.PrintPOSEmployee == QLatin1String("1"))
        out.add(QStringLiteral("Guide:") + people.GuideName);
    // Needs both the switch and a card code in `people`, so a sale without a member card prints no
    // empty card fields.
    if (options.PrintCardNo == QLatin1String("1") && !people.CardCode.isEmpty())
        out.fields({QStringLiteral("Cardholder:") + people.HolderName, QStringLiteral("Card Id:") + people.CardCode},
                   QStringLiteral(" "));
    const QString rule(width, QLatin1Char('-'));
    out.m_lines << rule;

    enum class Content { Code, BarCode, Name };
    // The comparison is exact and case-sensitive; an empty or unknown setting falls back to names.
    const Content content = options.PrintContent == QLatin1String("Code+Qty+Price+Amount")       ? Content::Code
                            : options.PrintContent == QLatin1String("Bar Code+Qty+Price+Amount") ? Content::BarCode
                                                                                                 : Content::Name;
    QString title = content == Content::Code      ? QStringLiteral("  Code  ")
                    : content == Content::BarCode ? QStringLiteral("Bar Code")
                                                  : QStringLiteral("  Name  ");
    // On 30 cells with the discount column goodsWidth is 8, and row() leaves 7 of them for text.
    // Trimming "  Name  " puts the word at the left edge instead of spending cells on its padding.
    // The value serves just this test, as row() works out its own room.
    if (cells.width(title) >= goodsWidth)
        title = title.trimmed();
    // Used for the title row and every goods row, so both have the same columns in the same order.
    const auto numbers = [&](const QString &qty, const QString &price, const QString &discount,
                             const QString &amount) {
        QList<ReceiptText::Column> columns{{qty, 4, false}, {price, 6, true}};
        if (withDiscount)
            columns.append({discount, 5, true});
        columns.append({amount, 7, true});
        return columns;
    };
    out.row(title, numbers(QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Disc"),
                           QStringLiteral("Amount")),
            false);

    double discountTotal = 0;
    for (const ReceiptLine &line : lines) {
        const QString goods = content == Content::Code      ? line.GoodsCode
                              : content == Content::BarCode ? line.BarCode
                                                            : line.GoodsName;
        // A discount of 100 means full price and leaves its column blank. The last argument
        // protects codes and bar codes from being cut, while names may be shortened.
        out.row(goods.trimmed(), numbers(ReceiptNumber(line.Quantity), AmountText(line.Price),
                                         line.Discount != 100 ? ReceiptNumber(line.Discount) : QString(),
                                         AmountText(line.Amount)),
                content != Content::Name);
        if (!line.Mark.isEmpty())
            out.add(QStringLiteral("  ") + line.Mark);
        // The saving comes from the amounts and not from the discount rate: 2 at 10.00 sold for
        // 18.00 adds 2.00. It is summed even when the setting keeps it off the receipt.
        discountTotal += line.Price * line.Quantity - line.Amount;
    }
    out.m_lines << rule;

    QStringList receivable{QStringLiteral("Account Receivable: ") + AmountText(header.RealAmount)};
    if (options.PrintDisAmount == QLatin1String("1"))
        receivable << QStringLiteral("Discount amount: ") + AmountText(discountTotal);
    out.fields(receivable, QStringLiteral("  "));
    // The payment is reconstructed from the amount due plus the change: 18.00 due and 2.00 back
    // print as 20.00 paid.
    out.fields({QStringLiteral("Client Payment: ") + AmountText(header.RealAmount + header.BackAmount),
                QStringLiteral("Change: ") + AmountText(header.BackAmount)},
               QStringLiteral("  "));
    // Depends on the card code of the bill itself, not on the one in `people` or on PrintCardNo,
    // so the split can appear without the cardholder line.
    if (!header.CardCode.isEmpty())
        out.fields({QStringLiteral("Cash Pay: ") + AmountText(header.CashAmount),
                    QStringLiteral("Card Pay: ") + AmountText(header.CardAmount)},
                   QStringLiteral("  "));
    // Both footer texts are added unconditionally; an empty one takes up a blank line.
    out.add(options.Footer);
    out.add(options.FooterExplain);
    for (int i = 0; i < 7; ++i)
        out.m_lines << QString();

    QByteArray bytes;
    for (const QString &text : out.m_lines)
        bytes += cells.encode(text) + "\r\n";
    return bytes;
}

bool PrintReceiptToPort(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const ReceiptPeople &people,
                        QString *error)
{
    const QString &ini = PosContext.IniFileName;
    const QString port = ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PrintPort")).trimmed();
    // Returns with `error` left empty, as the hint has already told the cashier. PrintReceipt
    // relies on that to avoid a second message.
    if (port.isEmpty()) {
        ShowHint(QStringLiteral("You have not set up the printer Port! "));
        return false;
    }
    const int width = ReceiptWidth(ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PaperType")));
    // Covers the layout and encoding as well as the sending, so an exception from any of them ends
    // up in `error` instead of leaving the function.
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

QStringList FitTextLines(const QStringList &lines, int width, const QString &codePage)
{
    const Cells cells(codePage);
    ReceiptText out(cells, width);
    for (const QString &line : lines) {
        // Each leading blank is one cell and one QChar, so the cells too many can be compared with
        // the count of blanks and removed by position. A line of 34 cells with 6 blanks loses 4 on
        // paper of 30 and then ends at the edge.
        const int over = cells.width(line) - width;
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
            ++blanks;
        if (over <= 0 || blanks >= over) {
            out.m_lines << line.mid(qMax(0, over));
            continue;
        }
        const QString text = line.trimmed();
        qsizetype colon = -1;
        // Accepts the ASCII and the full-width colon and keeps whichever comes first. One at
        // position 0 has no label before it and is ignored.
        for (const QChar mark : {QChar(u':'), QChar(u'\uFF1A')}) {
            const qsizetype at = text.indexOf(mark);
            if (at > 0 && (colon < 0 || at < colon))
                colon = at;
        }
        const QString value = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
        // Covers both a line without a colon and a label with nothing after it.
        if (value.isEmpty()) {
            out.add(text);
            continue;
        }
        QStringList label = out.wrapped(text.left(colon + 1));
        const QStringList values = out.wrapped(value);
        // The 1 reserves a blank between label and value. At 30 cells a label ending in the line
        // "payments:" (9 cells) and the value "120.00" are joined: the value is padded to 30 - 9 =
        // 21 cells and ends at the edge.
        if (values.size() == 1 && cells.width(label.last()) + 1 + cells.width(value) <= width) {
            label.last() += cells.right(value, width - cells.width(label.last()));
            out.m_lines << label;
            continue;
        }
        out.m_lines << label;
        for (const QString &part : values)
            out.m_lines << cells.right(part, width);
    }
    return out.m_lines;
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
        // One code page serves both the fitting and the encoding, so the widths measured there
        // hold for the bytes written here.
        const QString codePage = ReceiptCodePage(ini);
        const LegacyCodec codec(codePage);
        const int width = ReceiptWidth(ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PaperType")));
        QByteArray bytes;
        for (const QString &line : FitTextLines(lines, width, codePage))
            bytes += codec.encode(line) + "\r\n";
        return WriteToPrinterPort(ini, port, bytes, QStringLiteral("Receipt"), error);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace till
