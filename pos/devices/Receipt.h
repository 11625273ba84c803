#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace till {

// The receipt options of the settings file's `Options` section.
struct ReceiptOptions {
    QString Header, HeaderExplain, Footer, FooterExplain;
    QString PrintContent; // "Code+Qty+Price+Amount", "Bar Code+Qty+Price+Amount", else names
    QString PrintDiscount, PrintCardNo, PrintOrderNo, PrintDisAmount, PrintPOSEmployee; // "1" = on
    static ReceiptOptions read(const QString &iniFile);
};

// The bill just saved.
struct ReceiptHeader {
    QString OrderNo;
    QDateTime OrderDate;
    double RealAmount = 0, BackAmount = 0;
    QString CardCode;
    double CashAmount = 0, CardAmount = 0;
};

struct ReceiptLine {
    QString GoodsCode, GoodsName, BarCode;
    double Quantity = 0, Price = 0, Discount = 100, Amount = 0;
    // The line's price mark ("[Sales promotion]", "[Present]" …): printed on
    // a line of its own under the goods, so it never cuts the name.
    QString Mark;
};

// A line mark is a line memo in square brackets. The sale screen appends it
// to the goods name; `name` loses it and the mark is returned (empty when
// `memo` is no mark).
QString TakeLineMark(QString &name, const QString &memo);

// The people of the sale: the cashier, the shopping guide and the member card.
struct ReceiptPeople {
    QString CashierName;
    QString GuideCode, GuideName;
    QString CardCode, HolderName;
    double CardPoints = 0, CardBalance = 0;
};

// The cells a text takes on a receipt printer: a character the code page
// writes with more than one byte takes two.
int ReceiptCells(const QString &text, const QString &codePage = QStringLiteral("GBK"));
// The receipt text as printer bytes in `codePage`: `width` cells a line (40
// on 75 mm paper, 30 on 57 mm), every line ending CR LF, seven blank lines
// at the end. No line is wider than the paper and fields are always parted
// by a blank: the goods column (width − 17, less 5 with the discount
// column) holds the goods name cut one cell short, then quantity (4, left),
// price (6), discount (5) and amount (7), right-aligned; a number too wide
// for its column pushes the columns left of it. A code or bar code is never
// cut: one too long for the column, like goods with no room left, takes a
// line of its own. Texts that do not fit are wrapped,
// pairs of fields share a line only when both fit. Money is written with
// two decimals. A double-byte character is never cut in half.
QByteArray WriteReceiptLines(int width, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                             const ReceiptOptions &options, const ReceiptPeople &people,
                             const QString &codePage = QStringLiteral("GBK"));
// The receipt width of HardWareSet PaperType: 40 for "0", else 30.
int ReceiptWidth(const QString &paperType);
// A number as its shortest decimal text (money rounded to 4 decimals).
QString ReceiptNumber(double value);

// PrintReceiptToPort: the text receipt to HardWareSet PrintPort of
// PosContext.IniFileName; an empty port gives its hint. False with `error`
// set when the port failed.
bool PrintReceiptToPort(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const ReceiptPeople &people,
                        QString *error = nullptr);
// Text lines (the hand-over summary) to the receipt port, CR LF each,
// fitted to the paper of HardWareSet PaperType (FitTextLines).
bool PrintTextToPort(const QStringList &lines, QString *error = nullptr);
// Summary lines ("label: value", the label right-aligned by leading blanks)
// fitted to `width` cells: a line that fits stays as it is; a wider one
// first loses leading blanks, so that it ends at the paper's edge; one
// still too wide parts after its label (up to the first colon), the label
// wrapped at blanks, the value right-aligned on the label's last line or,
// without room there, on lines of its own. A line without a label wraps.
QStringList FitTextLines(const QStringList &lines, int width,
                         const QString &codePage = QStringLiteral("GBK"));

} // namespace till
