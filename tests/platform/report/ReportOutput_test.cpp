/*
 * Renders small reports to PDF, PNG and images and checks the result from the outside. PDF files
 * are read back with the command-line tools pdftotext and pdfinfo, which must be installed, and
 * bar codes are measured on the rendered pixels. Each test builds a ReportTemplate and, where it
 * has rows, a ReportData, combines them in a ReportDocument, and hands that to an export, print or
 * render function. Positions are in units of 0.1 mm, and expected places are added up from margin,
 * band heights and object offsets, so changing a height in a template shifts the numbers in its
 * test.
 */
#include "ReportTestUtil.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{

// Returns the program's standard output, or a null string if it cannot start, runs longer than 30
// seconds or exits with a non-zero code. Callers see a failure only as missing text, so they check
// for content before relying on it.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    QString text;
    double x; // left, points
    double y; // top, points
};

// The words of one PDF page with their boxes (pdftotext -bbox).
QList<Word> pdfWords(const QString &pdf, int page)
{
    // Giving the same page as first and last limits the output to that page, and the final "-"
    // sends it to standard output instead of a file.
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                              QString::number(page), pdf, QStringLiteral("-")});
    // Captures the left edge, the top edge and the text. The right and bottom edges are matched
    // but not kept, because the tests compare only the starting corner.
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(3);
        // "&amp;" is replaced last. Done first, it would turn an escaped "&amp;apos;" into
        // "&apos;", and the second step would wrongly decode that again.
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append(Word{text, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

int pdfPageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(info);
    // -1 can never equal an expected page count, so a failed pdfinfo call makes the comparison
    // fail.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

double points(int units)
{
    // An inch is 254 units of 0.1 mm or 72 points, so the 100-unit margin is about 28.3 points.
    return units * 72.0 / 254.0;
}

// The fixed report of the golden test: a title with a variable, a column
// header, three rows and a summary, on A4 with 10 mm margins.
ReportTemplate goldenTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("Golden");
    t.page = testPage();
    // Declared with an empty value here. The golden test supplies "O'Brien" through the document,
    // which shows that a value set there reaches the title.
    t.setVariable(QStringLiteral("操作员"), QString());
    ReportBand title = makeBand(ReportBand::Type::ReportTitle, QStringLiteral("Title"), 100);
    title.objects << makeText(QStringLiteral("Who"), 0, 1500, QStringLiteral("Operator [操作员]"));
    ReportBand header = makeBand(ReportBand::Type::ColumnHeader, QStringLiteral("Header"), 80);
    header.objects << makeText(QStringLiteral("CapCode"), 0, 400, QStringLiteral("Code"))
                   << makeText(QStringLiteral("CapName"), 400, 800, QStringLiteral("商品名称"));
    ReportObject capAmount = makeText(QStringLiteral("CapAmount"), 1200, 400, QStringLiteral("Amount"));
    capAmount.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
    header.objects << capAmount;
    ReportBand rows = makeBand(ReportBand::Type::MasterData, QStringLiteral("Rows"), 70, QStringLiteral("Lines"));
    rows.objects << makeText(QStringLiteral("Code"), 0, 400, QStringLiteral("[GoodsCode]"))
                 << makeText(QStringLiteral("Name"), 400, 800, QStringLiteral("[GoodsName]"));
    ReportObject amount = makeText(QStringLiteral("Amount"), 1200, 400, QStringLiteral("[Amount]"));
    amount.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
    // The format belongs to the object, so the expression can stay a plain [Amount]: 1234.5 prints
    // as "1,234.50". The summary text mixes words with a number and therefore formats inside the
    // expression.
    amount.format = {ReportValueFormat::Kind::Number, QStringLiteral("#,##0.00")};
    rows.objects << amount;
    ReportBand summary = makeBand(ReportBand::Type::Summary, QStringLiteral("Sum"), 80);
    // The sum runs over the three rows: 1234.5 + 2.25 + 10 = 1246.75, printed as "1,246.75".
    summary.objects << makeText(QStringLiteral("Total"), 0, 1500, QStringLiteral("合计 [FORMATFLOAT('#,##0.00', SUM(Amount))]"));
    t.bands << title << header << rows << summary;
    return t;
}

ReportData goldenData()
{
    ReportData data;
    data.addTable(QStringLiteral("Lines"),
                  {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Amount")},
                  {{"A001", QStringLiteral("绿茶"), 1234.5}, {"B002", "Rice", 2.25}, {"C003", "Oil", 10}});
    return data;
}

// Where the golden report must put its words: (text, left, top) in units of the page.
struct Expected {
    const char *text;
    // A value of -1 means the left edge is not checked, for words whose start depends on the width
    // of the text before them.
    int x;
    int y; // top of the object; the word lies within its 70-100 unit height
};

TEST(ReportOutput, GoldenReportRendersExpectedTextAtExpectedPlaces)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("golden.pdf"));
    ReportDocument doc(goldenTemplate(), goldenData());
    doc.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Brien"));
    QString error;
    ASSERT_TRUE(exportReportPdf(doc, pdf, &error)) << error.toStdString();
    // The later checks read page 1 only, so the report must fit on a single page.
    ASSERT_EQ(pdfPageCount(pdf), 1);

    const QList<Word> words = pdfWords(pdf, 1);
    ASSERT_FALSE(words.isEmpty()) << "pdftotext found no text";
    // Left-aligned texts start at margin + object x + 0.5 mm inset.
    const Expected expected[] = {
        {"Operator", 100, 100}, {"O'Brien", -1, 100}, {"Code", 100, 200},   {"商品名称", 500, 200},
        {"A001", 100, 280},     {"绿茶", 500, 280},   {"B002", 100, 350},   {"Rice", 500, 350},
        {"C003", 100, 420},     {"Oil", 500, 420},    {"合计", 100, 490},   {"1,246.75", -1, 490},
    };
    // The tops follow from the band heights: the title starts at the 100 margin, the header at 200
    // after a 100-high title, the rows at 280, 350 and 420 after an 80-high header, and the
    // summary at 490.
    for (const Expected &e : expected) {
        const QString text = QString::fromUtf8(e.text);
        // Words are matched whole, so an amount must be formatted exactly as listed. If a text
        // occurs twice, the first one found is used.
        auto it = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == text; });
        ASSERT_NE(it, words.end()) << e.text;
        if (e.x >= 0) {
            // The extra 5 units are the 0.5 mm inset inside the text object. The tolerance of 1.5
            // points is roughly 0.5 mm.
            EXPECT_NEAR(it->x, points(e.x + 5), 1.5) << e.text;
        }
        // The word's box may begin a point above the object or up to 40 units below its top. That
        // leaves room for vertical centring and font differences, but is less than the 70 units of
        // the lowest band, so a word cannot pass in the wrong row.
        EXPECT_GE(it->y, points(e.y) - 1) << e.text;
        EXPECT_LE(it->y, points(e.y + 40)) << e.text;
    }
    // Right-aligned amounts end at the right edge of their column (margin + 1600 - inset).
    const QString layout = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(layout.contains(QStringLiteral("1,234.50"))) << layout.toStdString();
    EXPECT_TRUE(layout.contains(QStringLiteral("10.00")));
    // Collects the amounts in the order pdftotext lists them, which must be the order of the data
    // rows.
    QStringList order;
    for (const Word &w : words)
        if (w.text == QStringLiteral("1,234.50") || w.text == QStringLiteral("2.25") || w.text == QStringLiteral("10.00"))
            order << w.text;
    EXPECT_EQ(order, (QStringList{"1,234.50", "2.25", "10.00"}));
}

// Decodes an EAN-13 symbol from one scan line of an image: measures the bars,
// reads 95 modules and translates them with the code tables.
QString decodeEan13(const QImage &img, int y, int x0, int x1)
{
    // Finds the outermost dark pixels between x0 and x1. The range must hold a single symbol and
    // no other ink, because the module width is worked out from this span. With no dark pixel the
    // result is an empty string.
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x) {
        if (qGray(img.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return QString();
    // An EAN-13 symbol is 95 modules wide from its first to its last bar, and both outer modules
    // are dark, so the dark span gives the module width, usually a fraction of a pixel more or
    // less than a whole number.
    const double module = (last - first + 1) / 95.0;
    // Each module is sampled at its centre, away from blurred edges. With modules 2 pixels wide,
    // module 3 is read at first + 7.
    QString bits;
    for (int m = 0; m < 95; ++m)
        bits += qGray(img.pixel(first + int((m + 0.5) * module), y)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    // Only the L patterns are stored, indexed by digit. R is L with its bits inverted and G is R
    // reversed: for 0, L is 0001101, R is 1110010 and G is 0100111.
    static const char *const L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
    // The leading digit has no bars of its own. It is given by which of the left six digits use L
    // and which use G, and the index in this table is that digit.
    static const char *const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    // Returns the digit for a 7-module pattern and stores which set matched, or returns -1 and
    // leaves set untouched if none does.
    auto digitOf = [&](const QString &code, char *set) {
        for (int d = 0; d < 10; ++d) {
            const QString l = QString::fromLatin1(L[d]);
            QString r = l;
            for (QChar &c : r)
                c = c == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
            QString g = r;
            std::reverse(g.begin(), g.end());
            if (code == l) {
                *set = 'L';
                return d;
            }
            if (code == g) {
                *set = 'G';
                return d;
            }
            if (code == r) {
                *set = 'R';
                return d;
            }
        }
        return -1;
    };
    // The guards sit at modules 0-2, 45-49 and 92-94. Checking them first catches a wrong module
    // width, which would otherwise show up as odd digits.
    if (bits.left(3) != QLatin1String("101") || bits.mid(45, 5) != QLatin1String("01010") ||
        bits.right(3) != QLatin1String("101"))
        return QStringLiteral("guards?");
    QString digits, sets;
    for (int i = 0; i < 12; ++i) {
        // The left half starts after the 3-module guard, at 3, 10 and so on up to 38. The right
        // half starts at 50, after the centre guard that ends at 49.
        const int start = i < 6 ? 3 + i * 7 : 50 + (i - 6) * 7;
        char set = '?';
        const int d = digitOf(bits.mid(start, 7), &set);
        if (d < 0)
            return QStringLiteral("digit?");
        digits += QString::number(d);
        if (i < 6)
            sets += QLatin1Char(set);
    }
    // Looks up the leading digit from the sets of the left half. For a code that begins with 6
    // they must read LGGGLL.
    for (int d = 0; d < 10; ++d)
        if (sets == QLatin1String(parity[d]))
            return QString::number(d) + digits;
    return QStringLiteral("parity?");
}

TEST(ReportOutput, BarcodeImageDecodesToItsValue)
{
    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 300, QStringLiteral("Goods"));
    md.objects << ReportObject::makeBarcode(QStringLiteral("Bar"), QRect(200, 20, 800, 250),
                                            ReportObject::BarcodeType::Ean13, QStringLiteral("[BarCode]"));
    t.bands << md;
    ReportData data;
    // The first value has 12 digits, so the encoder must add the check digit: the weighted sum is
    // 26 + 3 * 34 = 128, and 2 brings it to 130, hence the expected 6901234567892. The second
    // value already carries its check digit.
    data.addTable(QStringLiteral("Goods"), {QStringLiteral("BarCode")}, {{"690123456789"}, {"4006381333931"}});
    ReportDocument doc(t, data);
    const QImage img = renderReportPage(doc, 0, 300);
    ASSERT_FALSE(img.isNull()) << doc.errorText().toStdString();
    auto px = [](int units) { return int(units * 300 / 254.0); };
    // Scan through the upper part of each symbol (the text is below).
    EXPECT_EQ(decodeEan13(img, px(100 + 20 + 80), px(250), px(1350)), QStringLiteral("6901234567892"));
    // The second row's band starts at 400, after the 100 margin and the first 300-high band. The
    // scan range from 250 to 1350 covers the whole box, which lies between 300 and 1100.
    EXPECT_EQ(decodeEan13(img, px(400 + 20 + 80), px(250), px(1350)), QStringLiteral("4006381333931"));
}

// A Code 128 and an EAN-13 side by side with a 2 mm gap, as on a label:
// each keeps its quiet zones inside its own box, so the blank margins
// measured on the picture are at least 10 modules (Code 128) and 11 left,
// 7 right (EAN-13), and the bars fill the rest.
TEST(ReportOutput, BarcodesKeepTheirQuietZones)
{
    struct Case {
        const char *name;
        ReportObject::BarcodeType type;
        const char *data;
        int x; // left edge in 0.1 mm within the band
        // Blank space required on each side, counted in modules, not in units of length.
        int quietLeft, quietRight;
    };
    const Case cases[] = {
        {"Code128", ReportObject::BarcodeType::Code128, "ABC-123", 0, 10, 10},
        {"Ean13", ReportObject::BarcodeType::Ean13, "6901234567892", 420, 11, 7},
    };
    // Boxes 400 wide at 0 and 420 leave the 20-unit gap of 2 mm between the symbols.
    constexpr int Width = 400, Height = 150;
    ReportTemplate t;
    t.page = testPage();
    ReportBand band = makeBand(ReportBand::Type::ReportTitle, QStringLiteral("Title"), 200);
    for (const Case &c : cases)
        band.objects << ReportObject::makeBarcode(QString::fromLatin1(c.name), QRect(c.x, 0, Width, Height), c.type,
                                                  QString::fromLatin1(c.data));
    t.bands << band;
    ReportDocument doc(t);
    // At 203 dpi a box is only about 320 pixels wide, against about 472 at 300 dpi, so rounding to
    // whole pixels weighs more there.
    for (const int dpi : {203, 300}) {
        const QImage img = renderReportPage(doc, 0, dpi);
        ASSERT_FALSE(img.isNull()) << doc.errorText().toStdString();
        const auto px = [&](double units) { return units * dpi / 254.0; };
        const int y = int(px(100 + Height / 3)); // through the bars, above any text
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
            // The symbol is encoded again separately from the rendering, to learn how many modules
            // the drawn bars must share the box with.
            const auto sym = ReportBarcodeSymbol::encode(c.type, QString::fromLatin1(c.data), nullptr);
            ASSERT_TRUE(sym);
            EXPECT_EQ(sym->quietLeft(), c.quietLeft);
            EXPECT_EQ(sym->quietRight(), c.quietRight);
            const double left = px(100 + c.x), right = px(100 + c.x + Width);
            int first = -1, last = -1;
            // The scan stays inside this symbol's own box, so bars of its neighbour are not
            // counted.
            for (int x = int(left); x < int(right); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            ASSERT_GE(first, 0);
            // Quiet zones and bars together must fill the box. For the EAN-13 that is 11 + 95 + 7
            // = 113 modules, or about 4.2 pixels each at 300 dpi.
            const double module = (right - left) / (c.quietLeft + sym->modules.size() + c.quietRight);
            EXPECT_NEAR((first - left) / module, c.quietLeft, 0.6);
            // last is the index of a dark pixel, so the ink ends at last + 1, which explains the
            // extra 1. The tolerance of 0.6 module allows for bars placed on whole pixels.
            EXPECT_NEAR((right - last - 1) / module, c.quietRight, 0.6);
        }
    }
}

struct SymbolCase {
    ReportObject::BarcodeType type;
    const char *data;
    const char *readable; // nullptr: refused
    int modules;
};

TEST(ReportOutput, BarcodeSymbolsHoldTheirData)
{
    // The counts exclude quiet zones. Code 128 needs 11 modules each for start, seven characters
    // and check, plus 13 for stop: 9 * 11 + 13 = 112. Code 39 adds an asterisk at each end, giving
    // nine characters of 12 modules and eight gaps, 116. EAN-8 is 3 + 28 + 5 + 28 + 3 = 67.
    const SymbolCase cases[] = {
        {ReportObject::BarcodeType::Code128, "ABC-123", "ABC-123", 112},
        {ReportObject::BarcodeType::Code128, "中文", nullptr, 0},
        {ReportObject::BarcodeType::Code39, "ABC-123", "*ABC-123*", 116},
        {ReportObject::BarcodeType::Ean13, "6901234567892", "6901234567892", 95},
        {ReportObject::BarcodeType::Ean13, "6901234567890", nullptr, 0}, // wrong check digit
        {ReportObject::BarcodeType::Ean13, "12345", nullptr, 0},
        {ReportObject::BarcodeType::Ean8, "1234567", "12345670", 67},
        {ReportObject::BarcodeType::Ean8, "12345670", "12345670", 67},
        {ReportObject::BarcodeType::Ean8, "12345671", nullptr, 0},
    };
    for (const SymbolCase &c : cases) {
        QString error;
        auto sym = ReportBarcodeSymbol::encode(c.type, QString::fromUtf8(c.data), &error);
        // A refused value must give no symbol and a message that starts in the usual way. The loop
        // then moves on, since there are no modules to inspect.
        if (!c.readable) {
            EXPECT_FALSE(sym) << c.data;
            EXPECT_TRUE(error.startsWith(QStringLiteral("The bar code"))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(sym) << c.data << ": " << error.toStdString();
        EXPECT_EQ(sym->readable, QString::fromUtf8(c.readable));
        EXPECT_EQ(sym->modules.size(), c.modules) << c.data;
        EXPECT_TRUE(sym->modules.startsWith(QLatin1Char('1')));
    }
    // Code 128 start B, "A" ... stop: the first module groups are fixed by the standard.
    auto sym = ReportBarcodeSymbol::encode(ReportObject::BarcodeType::Code128, QStringLiteral("A"), nullptr);
    ASSERT_TRUE(sym);
    EXPECT_TRUE(sym->modules.startsWith(QStringLiteral("11010010000" "10100011000"))) << sym->modules.toStdString();
    // The stop pattern is 13 modules long, two more than other Code 128 characters, because it
    // ends with an extra bar.
    EXPECT_TRUE(sym->modules.endsWith(QStringLiteral("1100011101011")));
}

TEST(ReportOutput, PngPerPageAndPrintingToAFile)
{
    QTemporaryDir dir;
    ReportTemplate t;
    t.page = testPage(500); // 50 mm pages: 3 rows of 100 units between the margins
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100, QStringLiteral("Data"));
    md.objects << makeText(QStringLiteral("Row"), 0, 500, QStringLiteral("Row [Name]"));
    t.bands << md;
    ReportData data;
    QList<QVariantList> rows;
    // Nine rows at three to a page make three pages that begin with rows 1, 4 and 7. The print
    // checks below recognise the pages by these first rows.
    for (int i = 1; i <= 9; ++i)
        rows << QVariantList{i};
    data.addTable(QStringLiteral("Data"), {QStringLiteral("Name")}, rows);

    ReportDocument doc(t, data);
    QStringList written;
    QString error;
    ASSERT_TRUE(exportReportPng(doc, dir.filePath(QStringLiteral("page.png")), 100, &written, &error))
        << error.toStdString();
    ASSERT_EQ(written.size(), 3);
    // The page number is inserted before the extension of the requested name, so "page.png"
    // becomes "page_3.png" for the third page.
    EXPECT_TRUE(written[2].endsWith(QStringLiteral("page_3.png")));
    const QImage first(written[0]);
    // 2100 * 100 / 254 is 826.8 and 500 * 100 / 254 is 196.9, so the picture size is rounded to
    // the nearest pixel, not cut off.
    EXPECT_EQ(first.size(), QSize(827, 197)); // 210 x 50 mm at 100 dpi

    // Pages 2 to 3, two copies, into a PDF: collated sets.
    ReportPrintOptions options;
    // With an output file set, the print path writes a PDF, so the test needs no installed
    // printer.
    options.outputFile = dir.filePath(QStringLiteral("printed.pdf"));
    options.copies = 2;
    options.fromPage = 2;
    options.toPage = 3;
    ASSERT_TRUE(printReport(doc, options, &error)) << error.toStdString();
    // Two pages in two copies give four pages, so the copies are real pages in the file and not
    // just a printer setting.
    ASSERT_EQ(pdfPageCount(options.outputFile), 4);
    const QString text = run(QStringLiteral("pdftotext"), {options.outputFile, QStringLiteral("-")});
    // pdftotext puts a form feed between pages, which would otherwise stick to the first row of
    // the next one. The loop works on a copy of each line, and remove changes it before either
    // comparison is made.
    QStringList seen;
    for (QString l : text.split(QLatin1Char('\n')))
        if (l.remove(QLatin1Char('\f')).startsWith(QStringLiteral("Row 4")) || l.startsWith(QStringLiteral("Row 7")))
            seen << l;
    // Pages 2 and 3 begin with rows 4 and 7. Copies that were not collated would give 4, 4, 7, 7.
    EXPECT_EQ(seen, (QStringList{"Row 4", "Row 7", "Row 4", "Row 7"}));

    options.fromPage = 5;
    // 0 as the last page stands for the end of the report, which is why the message reads "5 to 3"
    // for a report of three pages.
    options.toPage = 0;
    EXPECT_FALSE(printReport(doc, options, &error));
    EXPECT_EQ(error, QStringLiteral("The pages 5 to 3 are not in this report of 3 page(s)."));
}

TEST(ReportOutput, PicturesOfHugePagesAreRefused)
{
    ReportTemplate t;
    // At 300 dpi each side would need about 59,055 pixels. At 10 dpi it is about 1,969, which the
    // last check accepts, so the limit depends on the picture and not on the page alone.
    t.page.width = t.page.height = 50000; // 5 m square, the largest page a template may have
    ReportDocument doc(t);
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(exportReportPng(doc, dir.filePath(QStringLiteral("huge.png")), 300, nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("Page 1 is too large for a picture at 300 dpi."));
    // The refusal has to come before anything is written, so no empty or partial file may be left.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(renderReportPage(doc, 0, 300).isNull());
    EXPECT_FALSE(renderReportPage(doc, 0, 10).isNull());
}

TEST(ReportOutput, PrintingRefusesAMissingPrinterAndABrokenReport)
{
    ReportDocument doc(goldenTemplate(), goldenData());
    ReportPrintOptions options;
    options.printerName = QStringLiteral("No Such Printer 4711");
    QString error;
    EXPECT_FALSE(printReport(doc, options, &error));
    EXPECT_EQ(error, QStringLiteral("The printer \"No Such Printer 4711\" is not installed."));

    ReportTemplate broken = goldenTemplate();
    // The template is a copy that differs from the working one only in this text. The name exists
    // neither as a column nor as a variable, so the fault appears when the report is built from
    // its data.
    broken.object(QStringLiteral("Name"))->text = QStringLiteral("[Missing]");
    ReportDocument bad(broken, goldenData());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bad.pdf"));
    EXPECT_FALSE(exportReportPdf(bad, pdf, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("unknown name \"Missing\""))) << error.toStdString();
    // A failed export must not leave a file that could be mistaken for a finished report.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportOutput, ReceiptRollGetsItsOwnPaperSize)
{
    ReportTemplate t;
    t.page = *ReportPageSetup::paper(QStringLiteral("Roll80"));
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50, QStringLiteral("Data"));
    md.objects << makeText(QStringLiteral("Row"), 0, 700, QStringLiteral("[Name]"));
    t.bands << md;
    ReportData data;
    data.addTable(QStringLiteral("Data"), {QStringLiteral("Name")}, {{"收银员 Anna"}, {"b"}});
    ReportDocument doc(t, data);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    QString error;
    ASSERT_TRUE(exportReportPdf(doc, pdf, &error)) << error.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const auto m = re.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), points(800), 0.5);
    // The roll has no fixed page length: the page is cut to its content, two 50-high rows plus 30
    // above and below, 160 units or about 45.4 points. The width stays at 80 mm, about 226.8
    // points.
    EXPECT_NEAR(m.captured(2).toDouble(), points(30 + 100 + 30), 0.5);
    // Finding the text again shows that the Chinese characters are stored as searchable text and
    // not only drawn as shapes.
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("收银员 Anna")));
}

} // namespace
