// The text receipt: its lines on 75 and 57 mm paper (golden files, decoded
// from the printer's code page), and its way to the printer port.
#include "DeviceFixture.h"
#include "MessageRecorder.h"

#include "platform/sheet/LegacyCodec.h"
#include "pos/core/ShiftRecords.h"
#include "pos/devices/DeviceSeams.h"
#include "pos/devices/Printer.h"
#include "pos/devices/Receipt.h"

#include <QRegularExpression>

using namespace till;

namespace {

ReceiptHeader sampleHeader(bool withCard)
{
    ReceiptHeader h;
    h.OrderNo = "QT01202612170001";
    h.OrderDate = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7));
    h.RealAmount = 41.3;
    h.BackAmount = 8.7;
    if (withCard) {
        h.CardCode = "V0001";
        h.CashAmount = 20;
        h.CardAmount = 21.3;
    }
    return h;
}

QList<ReceiptLine> sampleLines()
{
    QList<ReceiptLine> lines{
        {"000101", "Mineral water 550ml", "6901234567890", 2, 1.5, 100, 3},
        {"000102", "特级龙井绿茶礼盒装", "6909876543210", 1, 38, 90, 34.2},
        {"000103", "A短", "2000000000017", 0.5, 8.2, 100, 4.1},
        // A promotion line as the sale screen holds it (the mark appended
        // to the name) and one whose numbers are wider than their columns.
        {"00001", "Green tea 500 ml[Sales promotion]", "6901234567892", 1, 2.5, 100, 2.5},
        {"00005", "Tea gift box", "6901234567939", 12.5, 123.45, 85.5, 1319.76},
    };
    lines[3].Mark = TakeLineMark(lines[3].GoodsName, "[Sales promotion]");
    return lines;
}

ReceiptOptions sampleOptions(const char *content, const char *discount)
{
    ReceiptOptions o;
    o.Header = "Velto Demo Shop";
    o.HeaderExplain = "欢迎光临";
    o.Footer = "Thank you!";
    o.FooterExplain = "";
    o.PrintContent = content;
    o.PrintDiscount = discount;
    o.PrintCardNo = "1";
    o.PrintOrderNo = "1";
    o.PrintDisAmount = "1";
    o.PrintPOSEmployee = "1";
    return o;
}

ReceiptPeople samplePeople(bool withCard)
{
    ReceiptPeople p;
    p.CashierName = "Anna";
    p.GuideName = "Lin";
    if (withCard) {
        p.CardCode = "V0001";
        p.HolderName = "王芳";
    }
    return p;
}

// `text` equals the golden file `name` (rewritten with VELTO_WRITE_GOLDEN).
void expectGolden(const QString &name, const QString &text)
{
    QFile file(QStringLiteral(VELTO_SOURCE_DIR) + "/tests/pos/devices/golden/" + name);
    if (qEnvironmentVariableIsSet("VELTO_WRITE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << name.toStdString();
    EXPECT_EQ(text, QString::fromUtf8(file.readAll()));
}

} // namespace

TEST(ReceiptLines, GoldenReceipts)
{
    struct Case {
        const char *golden;
        int width;
        const char *content, *discount;
        bool card;
    };
    const Case cases[] = {
        {"receipt_75_names_card.txt", 40, "Name+Qty+Price+Amount", "0", true},
        {"receipt_57_names_discount.txt", 30, "Name+Qty+Price+Amount", "1", false},
        {"receipt_75_codes_discount.txt", 40, "Code+Qty+Price+Amount", "1", true},
        {"receipt_57_barcodes.txt", 30, "Bar Code+Qty+Price+Amount", "0", false},
    };
    const LegacyCodec gbk("GBK");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        const QByteArray bytes = WriteReceiptLines(c.width, sampleHeader(c.card), sampleLines(),
                                                   sampleOptions(c.content, c.discount), samplePeople(c.card));
        ASSERT_TRUE(bytes.endsWith(QByteArray("\r\n").repeated(8)));
        QString text = gbk.decode(bytes);
        // No line is wider than the paper; the titles and the goods lines
        // fill it, with a blank before every number column.
        const QStringList all = text.split("\r\n");
        for (const QString &line : all)
            EXPECT_LE(ReceiptCells(line), c.width) << line.toStdString();
        const qsizetype rule = all.indexOf(QString(c.width, '-'));
        ASSERT_GT(rule, 0);
        const QString titles = all[rule + 1];
        EXPECT_EQ(ReceiptCells(titles), c.width) << titles.toStdString();
        EXPECT_TRUE(titles.contains(" Price") && titles.contains(" Amount")) << titles.toStdString();
        if (QLatin1String(c.discount) == "1")
            EXPECT_TRUE(titles.contains(" Disc ")) << titles.toStdString();
        EXPECT_TRUE(text.contains("\r\n  [Sales promotion]\r\n")) << "the mark has a line of its own";
        EXPECT_FALSE(text.contains("[Sa1")) << "no mark cut into the name";
        // Money with two decimals, each field on its own.
        EXPECT_TRUE(text.contains("Account Receivable: 41.30\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("\r\nDiscount amount: ")) << text.toStdString();
        EXPECT_TRUE(text.contains(" 1319.76\r\n")) << text.toStdString();
        if (c.card)
            EXPECT_TRUE(text.contains("Cash Pay: 20.00")) << text.toStdString();
        expectGolden(c.golden, text.replace("\r\n", "\n"));
    }
}

TEST(ReceiptLines, DoubleByteCharactersAreNeverCutInHalf)
{
    EXPECT_EQ(ReceiptCells("特级A"), 5);
    ReceiptOptions o = sampleOptions("Name+Qty+Price+Amount", "1");
    // 57 mm with the discount column: goods column of 8 cells, of which the
    // name takes at most 7; "特级龙井" would take 8, so it stops after three
    // characters.
    const QByteArray bytes = WriteReceiptLines(30, sampleHeader(false), {sampleLines()[1]}, o, samplePeople(false));
    const QString text = LegacyCodec("GBK").decode(bytes);
    EXPECT_TRUE(text.contains("\r\n特级龙  1    38.00   90  34.20\r\n")) << text.toStdString();
}

TEST(ReceiptLines, NumbersAreShortestDecimals)
{
    EXPECT_EQ(ReceiptNumber(3), "3");
    EXPECT_EQ(ReceiptNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(ReceiptNumber(41.3), "41.3");
    EXPECT_EQ(ReceiptNumber(-0.00001), "0");
    EXPECT_EQ(ReceiptNumber(1000000), "1000000");
    EXPECT_EQ(ReceiptWidth("0"), 40);
    EXPECT_EQ(ReceiptWidth("1"), 30);
}

// A goods column with no room left (numbers wider than the whole paper
// allows) puts the goods on a line of their own; nothing is cut from the
// numbers, and a mark leaves the name.
TEST(ReceiptLines, TooWideNumbersMoveTheGoodsToTheirOwnLine)
{
    ReceiptLine huge{"1", "Gold bar", "1", 123456, 9876543.21, 100, 1219326311370.50};
    const QString text = LegacyCodec("GBK").decode(WriteReceiptLines(
        30, sampleHeader(false), {huge}, sampleOptions("Name+Qty+Price+Amount", "0"), samplePeople(false)));
    EXPECT_TRUE(text.contains("\r\nGold bar\r\n")) << text.toStdString();
    // A bar code is never cut: on 57 mm paper it takes its own line.
    const QString codes = LegacyCodec("GBK").decode(WriteReceiptLines(
        30, sampleHeader(false), {sampleLines()[0]}, sampleOptions("Bar Code+Qty+Price+Amount", "0"),
        samplePeople(false)));
    EXPECT_TRUE(codes.contains("\r\n6901234567890\r\n             2     1.50   3.00\r\n")) << codes.toStdString();
    EXPECT_TRUE(text.contains("\r\n123456 9876543.21\r\n1219326311370.50\r\n")) << text.toStdString();
    QString name = "Green tea[Present]";
    EXPECT_EQ(TakeLineMark(name, "[Present]"), "[Present]");
    EXPECT_EQ(name, "Green tea");
    name = "Green tea";
    EXPECT_EQ(TakeLineMark(name, "no sugar"), "") << "a cashier's memo is no mark";
    EXPECT_EQ(name, "Green tea");
}

// Summary lines too wide for the paper: alignment blanks go first, then the
// value leaves its label (at the first colon, also a full-width one) and
// stands right-aligned; a value or a text wider than the paper wraps.
TEST(ReceiptLines, SummaryLinesFitThePaper)
{
    const struct {
        const char *line;
        int width;
        QStringList fitted;
    } cases[] = {
        {"   Cash:12.00", 13, {"   Cash:12.00"}},
        {"   Cash:12.00", 12, {"  Cash:12.00"}},
        {"Total sales time: 26Hour 1Minute", 20, {"Total sales time:", "      26Hour 1Minute"}},
        {"Bank Card\uFF1A12.50", 12, {"Bank Card\uFF1A", "       12.50"}},
        {"Cash pay over: 9.50", 12, {"Cash pay", "over:   9.50"}},
        {"Cashier: Anna-Maria Lopez", 10, {"Cashier:", "Anna-Maria", "     Lopez"}},
        {"no label here but long", 10, {"no label", "here but", "long"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitTextLines({QString::fromUtf8(c.line)}, c.width), c.fitted) << c.line << " in " << c.width;
}

class ReceiptPort : public DeviceFixture {
protected:
    MessageRecorder m_messages;
};

TEST_F(ReceiptPort, ReachesTheLptPathOrTheQueue)
{
    int reader = -1;
    set("DevicePaths", "LPT2", openFifo("lp1", &reader));
    hardware("PrintPort", "LPT2");
    hardware("PaperType", "1");
    set("Options", "Header", "Shop");
    QString error;
    ASSERT_TRUE(PrintReceiptToPort(sampleHeader(false), sampleLines(), samplePeople(false), &error))
        << error.toStdString();
    const QByteArray expected = WriteReceiptLines(30, sampleHeader(false), sampleLines(),
                                                  ReceiptOptions::read(PosContext.IniFileName), samplePeople(false));
    EXPECT_EQ(readAvailable(reader, expected.size()), expected);

    QList<QByteArray> jobs;
    const RawPrintJob previous = SetRawPrintJob([&](const QString &queue, const QString &, const QByteArray &bytes,
                                                    QString *) {
        EXPECT_EQ(queue, "Kitchen");
        jobs << bytes;
        return true;
    });
    hardware("PrintPort", "USB|Kitchen");
    EXPECT_TRUE(PrintTextToPort({"Hand-over", "合计 3"}, &error));
    SetRawPrintJob(previous);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0], QByteArray("Hand-over\r\n") + LegacyCodec("GBK").encode("合计 3") + "\r\n");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ReceiptPort, RefusalsAndFailures)
{
    QString error;
    EXPECT_FALSE(PrintReceiptToPort(sampleHeader(false), sampleLines(), samplePeople(false), &error));
    EXPECT_EQ(m_messages.texts(), QStringList{"You have not set up the printer Port! "});
    m_messages.clear();

    hardware("PrintPort", "LPT9");
    EXPECT_FALSE(PrintReceiptToPort(sampleHeader(false), sampleLines(), samplePeople(false), &error));
    EXPECT_EQ(error, "Unknown printer port: LPT9");

    // A FIFO nobody reads: a failure, not a hang.
    hardware("PrintPort", "LPT1");
    const QString fifo = m_dir.filePath("lp0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    set("DevicePaths", "LPT1", fifo);
    EXPECT_FALSE(PrintReceiptToPort(sampleHeader(false), sampleLines(), samplePeople(false), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(m_messages.empty());
}

// The hand-over summary as the till prints it, on both papers and with
// figures up to 9,999,999.99 and a long cashier name: every line fits the
// paper, nothing of the text is lost or reordered, every figure stands whole
// at the end of a line; the layout of the widest figures is kept as golden
// text.
TEST_F(ReceiptPort, TheHandOverSummaryFitsItsPaper)
{
    QList<QByteArray> jobs;
    const RawPrintJob previous = SetRawPrintJob([&](const QString &, const QString &, const QByteArray &bytes,
                                                    QString *) {
        jobs << bytes;
        return true;
    });
    hardware("PrintPort", "USB|Counter");
    const LegacyCodec gbk("GBK");
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression("\\s")); };
    for (const char *paper : {"0", "1"}) {
        const int width = ReceiptWidth(paper);
        hardware("PaperType", paper);
        for (const double amount : {0.0, 100.0, 999.99, 1000.0, 123456.78, 9999999.99}) {
            const QString money = AmountText(amount);
            SCOPED_TRACE(QStringLiteral("%1 cells, %2").arg(width).arg(money).toStdString());
            ShiftSummary summary;
            summary.Lines = QStringList{money, money, money, money, "26Hour 59Minute", money, money, money, money};
            const QStringList raw = PrintOverTextLines("Anna-Maria Lopez de la Vega", summary,
                                                       QDateTime(QDate(2024, 3, 1), QTime(9, 59, 54)));
            jobs.clear();
            DeviceTillSeams().PrintText(raw);
            ASSERT_EQ(jobs.size(), 1);
            QStringList printed = gbk.decode(jobs[0]).split("\r\n");
            ASSERT_EQ(printed.takeLast(), "");
            for (const QString &line : printed)
                EXPECT_LE(ReceiptCells(line), width) << line.toStdString();
            EXPECT_EQ(squeezed(printed.join(' ')), squeezed(raw.join(' ')));
            int figures = 0;
            for (const QString &line : printed)
                if (line.endsWith(money) && (line.size() == money.size() || !line.at(line.size() - money.size() - 1).isDigit()))
                    ++figures;
            EXPECT_EQ(figures, 8) << printed.join('\n').toStdString();
            EXPECT_EQ(printed.filter("26Hour 59Minute").size(), 1);
            if (amount == 9999999.99)
                expectGolden(QStringLiteral("handover_%1_large.txt").arg(width == 40 ? 75 : 57),
                             printed.join('\n') + '\n');
        }
    }
    SetRawPrintJob(previous);
}
