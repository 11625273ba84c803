// The text receipt: its lines on 75 and 57 mm paper (golden files, decoded
// from the printer's code page), and its way to the printer port.
#include "DeviceFixture.h"
#include "MessageRecorder.h"

#include "platform/sheet/LegacyCodec.h"
#include "pos/devices/Printer.h"
#include "pos/devices/Receipt.h"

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
    return {
        {"000101", "Mineral water 550ml", "6901234567890", 2, 1.5, 100, 3},
        {"000102", "特级龙井绿茶礼盒装", "6909876543210", 1, 38, 90, 34.2},
        {"000103", "A短", "2000000000017", 0.5, 8.2, 100, 4.1},
    };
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

QString golden(const QString &name)
{
    QFile file(QStringLiteral(VELTO_SOURCE_DIR) + "/tests/pos/devices/golden/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing golden file %1)").arg(name);
    return QString::fromUtf8(file.readAll());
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
        // The goods lines (between the titles and the second rule) fill the
        // paper's width exactly.
        const QStringList all = text.split("\r\n");
        const qsizetype rule = all.indexOf(QString(c.width, '-'));
        ASSERT_GT(rule, 0);
        for (qsizetype i = rule + 2; i < rule + 2 + sampleLines().size(); ++i)
            EXPECT_EQ(ReceiptCells(all[i]), c.width) << all[i].toStdString();
        EXPECT_EQ(all[rule + 2 + sampleLines().size()], QString(c.width, '-'));
        text.replace("\r\n", "\n");
        if (qEnvironmentVariableIsSet("VELTO_WRITE_GOLDEN")) {
            QFile out(QStringLiteral(VELTO_SOURCE_DIR) + "/tests/pos/devices/golden/" + c.golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        EXPECT_EQ(text, golden(c.golden));
    }
}

TEST(ReceiptLines, DoubleByteCharactersAreNeverCutInHalf)
{
    EXPECT_EQ(ReceiptCells("特级A"), 5);
    ReceiptOptions o = sampleOptions("Name+Qty+Price+Amount", "1");
    // 57 mm with the discount column: goods column of 9 cells; "特级龙井绿"
    // would take 10, so the name stops after four characters and a blank.
    const QByteArray bytes = WriteReceiptLines(30, sampleHeader(false), {sampleLines()[1]}, o, samplePeople(false));
    const QString text = LegacyCodec("GBK").decode(bytes);
    EXPECT_TRUE(text.contains("\r\n特级龙井 1       38  90   34.2\r\n")) << text.toStdString();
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
