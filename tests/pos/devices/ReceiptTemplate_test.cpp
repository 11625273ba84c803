// The template receipt: the shipped template prints the 14 variables and the
// lines (PDF read back with pdftotext), and PrintReceipt picks the way.
#include "DeviceFixture.h"
#include "FakePrintQueues.h"
#include "MessageRecorder.h"

#include "platform/report/ReportDataSource.h"
#include "pos/core/Stores.h"
#include "pos/devices/DeviceSeams.h"
#include "pos/devices/Printer.h"
#include "pos/devices/ReceiptTemplate.h"

#include <QProcess>

using namespace till;

namespace {

// Each test starts from the same shop, options and sale, with template files copied into the
// test's own folder so that a test may delete or add some without touching the source tree.
class ReceiptTemplate : public DeviceFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first: m_dir and its SysFile folder have to be there, since
        // QFile::copy creates no folders.
        DeviceFixture::SetUp();
        for (const char *frf : {"QTPrint.frf", "QTSalePrint.frf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/pos/devices/templates/") + frf,
                                    m_dir.filePath(QStringLiteral("SysFile/") + frf)));
        PosContext.ShopCode = "S01";
        PosContext.ShopName = "Market Street";
        PosContext.StoreName = "Main store";
        PosContext.CashierCode = "C07";
        PosContext.CashierName = "Anna";
        set("Options", "Header", "Velto Demo Shop");
        set("Options", "HeaderExplain", "欢迎光临");
        set("Options", "Footer", "Thank you!");
        set("Options", "FooterExplain", "See you soon");
        // The order number is also the title that the print queue test expects on its job.
        m_header.OrderNo = "QT01202612170001";
        m_header.OrderDate = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7));
        // The sum of the two lines below: 2 x 1.5 at 100 % is 3, 1 x 38 at 90 % is 34.2, together
        // 37.2.
        m_header.RealAmount = 37.2;
        m_lines = {{"000101", "Mineral water", "6901234567890", 2, 1.5, 100, 3},
                   {"000102", "龙井绿茶", "6909876543210", 1, 38, 90, 34.2}};
        m_people.GuideCode = "G2";
        m_people.GuideName = "Lin";
        m_people.CardCode = "V0001";
        m_people.HolderName = "王芳";
        m_people.CardPoints = 120.5;
        m_people.CardBalance = 88;
    }
    ReceiptHeader m_header;
    QList<ReceiptLine> m_lines;
    ReceiptPeople m_people;
    MessageRecorder m_messages;
};

} // namespace

TEST_F(ReceiptTemplate, VariablesAreTypedValues)
{
    const auto variables = ReceiptVariables(ReceiptOptions::read(PosContext.IniFileName), m_people);
    // An assertion that stops the test, because the checks below index up to element 13.
    ASSERT_EQ(variables.size(), 14);
    EXPECT_EQ(variables[0], std::make_pair(QString("Tab title 1"), QVariant("Velto Demo Shop")));
    // The plain store name comes from PosContext, not from the options or the people.
    EXPECT_EQ(variables[6].second, "Main store");
    EXPECT_EQ(variables[12].first, "Consumption marks");
    // The points must stay a number (120.5 here); a formatted string in the variant would fail
    // this check.
    EXPECT_EQ(variables[12].second.typeId(), QMetaType::Double);
    EXPECT_EQ(variables[13].second.toDouble(), 88.0);
}

TEST_F(ReceiptTemplate, ShippedTemplatePrintsVariablesAndLines)
{
    const QString pdf = m_dir.filePath("receipt.pdf");
    QString error;
    // The last argument sends the page to a PDF file instead of a printer, which is what lets the
    // text be read back.
    ASSERT_TRUE(PrintReceiptTemplate(ReceiptTemplateFile(), m_header, m_lines, m_people, &error, pdf))
        << error.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    // False as well when pdftotext cannot be started, so a machine without the tool fails here and
    // not at the golden comparison.
    ASSERT_TRUE(text.waitForFinished(30000));
    QStringList got;
    // Blank lines are dropped and runs of blanks folded to one, so the golden file fixes the words
    // and their order, not the exact spacing.
    for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty())
            got << line.simplified();
    const QString joined = got.join('\n');
    // In this mode the file is written first and then compared with itself; the inner block closes
    // it, and so flushes it, before it is opened for reading.
    if (qEnvironmentVariableIsSet("VELTO_WRITE_GOLDEN")) {
        QFile out(VELTO_SOURCE_DIR "/tests/pos/devices/golden/receipt_template.txt");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((joined + '\n').toUtf8());
    }
    QFile golden(VELTO_SOURCE_DIR "/tests/pos/devices/golden/receipt_template.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(joined + '\n', QString::fromUtf8(golden.readAll()));
    EXPECT_TRUE(QFile::exists(SaleReprintTemplateFile()));
}

TEST_F(ReceiptTemplate, PrintReceiptPicksTheWay)
{
    QList<QByteArray> jobs;
    // Stands in for the raw queue: it collects the bytes and reports success, so the number of
    // jobs tells whether the text way was taken.
    const RawPrintJob previous = SetRawPrintJob([&](const QString &, const QString &, const QByteArray &bytes,
                                                    QString *) {
        jobs << bytes;
        return true;
    });
    hardware("PrintPort", "USB|Receipt58");
    hardware("PrintModel", "0");
    // Without a printer nothing may go out, although port and model are both set.
    hardware("HavePrinter", "N");
    PrintReceipt(m_header, m_lines, m_people);
    EXPECT_TRUE(jobs.isEmpty());
    // Same settings with a printer: model 0 sends the receipt as one raw job.
    hardware("HavePrinter", "Y");
    PrintReceipt(m_header, m_lines, m_people);
    EXPECT_EQ(jobs.size(), 1);
    // A model outside the known ones ends in a message; the job count checked at the end shows
    // that it printed nothing either.
    hardware("PrintModel", "3");
    PrintReceipt(m_header, m_lines, m_people);
    EXPECT_EQ(m_messages.texts(), QStringList{"Unkonw print type,unable to print!"});
    m_messages.clear();
    // A template that is missing is reported, nothing printed.
    hardware("PrintModel", "1");
    // Only the copy in the test folder goes; model 1 then has no template to load.
    QFile::remove(ReceiptTemplateFile());
    PrintReceipt(m_header, m_lines, m_people);
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.last().caption, "Error!");
    // Still the one job from model 0: a failed template print does not fall back to the text
    // receipt.
    EXPECT_EQ(jobs.size(), 1);
    // The lambda refers to the local job list, so the earlier handler has to be back before that
    // list is destroyed.
    SetRawPrintJob(previous);
}

TEST_F(ReceiptTemplate, HandOverTemplatePrintsTheShiftRow)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/pos/devices/templates/QTOver.frf"),
                            m_dir.filePath("SysFile/QTOver.frf")));
    const QString store = m_dir.filePath("SysFile/Velto.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTO_STORE_TEMPLATE), store));
    // QFile::copy carries the permissions over, and a read-only template store would refuse the
    // insert below.
    QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
    LocalStore &local = Stores::instance().local();
    local.open(store);
    // The figures fit together: 100 in the box plus 245.5 sales less 20 taken out leaves 325.5 at
    // hand-over.
    local.command("insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, SaleAmount,"
                  " GetAmount, OverFlag, OverAmount, OverTime, CashAmount)"
                  " values ('BC01202612170001', 'S01', 'C07', '2026-12-17 08:00:00', 100, 245.5, 20, 1, 325.5,"
                  " '2026-12-17 16:00:00', 245.5)");
    const QString pdf = m_dir.filePath("over.pdf");
    QString error;
    // The result is kept and checked only after the close, so a failed print does not leave the
    // shared store open for later tests.
    const bool printed = PrintTemplateFile(OverTemplateFile(), ShiftReportData("BC01202612170001"), {},
                                           "BC01202612170001", &error, pdf);
    local.close();
    ASSERT_TRUE(printed) << error.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // The whole page becomes one line with single blanks, so an expected text matches however the
    // columns were spaced.
    const QString got = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char *expected : {"Velto Demo Shop", "Cashier: C07 Anna", "BC01202612170001", "325.5", "245.5"})
        EXPECT_TRUE(got.contains(expected)) << expected << " in " << got.toStdString();
}

// Every template print of the till (receipt, reprint, hand-over) goes to a
// printer that takes rendered pages: the receipt printer's queue when it has
// a driver, the default printer when the queue is raw (it would print the
// page's PDF as garbage) or unknown; a refusal of the print service is told.
TEST_F(ReceiptTemplate, ATemplateNeverGoesToARawQueue)
{
    // The flags after the name are, in order: default printer, raw queue, accepting jobs. "office"
    // is thus the default, "Receipt58" raw and "Stopped" refuses jobs.
    FakePrintQueues queues({PrintQueue("office", true), PrintQueue("Receipt58", false, true),
                            PrintQueue("Thermal80"), PrintQueue("Stopped", false, false, false)});
    struct Case {
        const char *port;
        const char *queue; // where the page goes; empty: nowhere
        // Empty means that the print must succeed.
        const char *error;
    };
    const Case cases[] = {
        {"USB|Receipt58", "office", ""},
        {"USB|Thermal80", "Thermal80", ""},
        {"USB|Gone", "office", ""},
        {"LPT1", "office", ""},
        {"USB|Stopped", "",
         "The printer \"Stopped\" did not take the job: it is not accepting jobs. Nothing was printed."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        // Jobs of the case before would spoil the count of one.
        queues.jobs.clear();
        hardware("PrintPort", c.port);
        QString error;
        // No PDF path this time, so the page goes to a print queue.
        EXPECT_EQ(PrintReceiptTemplate(ReceiptTemplateFile(), m_header, m_lines, m_people, &error),
                  !*c.error);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        if (!*c.queue) {
            EXPECT_TRUE(queues.jobs.isEmpty());
            continue;
        }
        ASSERT_EQ(queues.jobs.size(), 1);
        EXPECT_EQ(queues.jobs[0].queue, c.queue);
        EXPECT_EQ(queues.jobs[0].title, m_header.OrderNo);
    }

    // A raw receipt queue and no default printer: said, nothing printed.
    FakePrintQueues rawOnly({PrintQueue("Receipt58", false, true)});
    // The second set of queues now answers in place of the first, with the same raw printer but no
    // default to turn to.
    hardware("PrintPort", "USB|Receipt58");
    QString error;
    EXPECT_FALSE(PrintReceiptTemplate(ReceiptTemplateFile(), m_header, m_lines, m_people, &error));
    EXPECT_EQ(error,
              "The receipt printer \"Receipt58\" takes only raw text (a raw queue), and no default printer is"
              " set up: the template was not printed.");
    EXPECT_TRUE(rawOnly.jobs.isEmpty());
}
