// Printing to a printer of the system's print service: the pages go as one
// PDF job to the queue asked for (or the default one), and a job the service
// does not take is reported with its reason, never dropped without a word.
#include "FakePrintQueues.h"
#include "ReportTestUtil.h"

#include "platform/report/ReportOutput.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace
{

// Template and document are built on the first call and kept until the program ends, so the tests
// print the same document and must not delete the pointer.
ReportDocument *letter()
{
    static ReportTemplate t = [] {
        ReportTemplate r;
        r.title = QStringLiteral("Letter");
        r.page = testPage(1000);
        ReportBand title = makeBand(ReportBand::Type::ReportTitle, QStringLiteral("Title"), 100);
        title.objects << makeText(QStringLiteral("Hello"), 0, 1000, QStringLiteral("Hello from the till"));
        r.bands << title;
        return r;
    }();
    static ReportDocument doc(t);
    return &doc;
}

QString pdfText(const QByteArray &pdf)
{
    // The folder is deleted with its content when this function returns, so pdftotext has to
    // finish first. The file is closed before the start so that its bytes are on disk. If the tool
    // cannot run, the text is empty and the caller's check fails.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("job.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {f.fileName(), QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PrintQueues, TheServiceTakesTheJobOrItsRefusalIsTold)
{
    // The queue marked true is the default: an empty printer name sends the job to office.
    FakePrintQueues service({PrintQueue(QStringLiteral("office"), true), PrintQueue(QStringLiteral("label")),
                             PrintQueue(QStringLiteral("paused"), false, false, false),
                             PrintQueue(QStringLiteral("full"))});
    service.refuse(QStringLiteral("full"), QStringLiteral("Quota exceeded"));
    struct Case {
        const char *printer;
        const char *error; // empty: printed
        const char *queue; // where the job went
    };
    const Case cases[] = {
        {"", "", "office"},
        {"label", "", "label"},
        {"paused",
         "The printer \"paused\" did not take the job: it is not accepting jobs. Nothing was printed.", ""},
        {"full", "The printer \"full\" did not take the job: Quota exceeded. Nothing was printed.", ""},
        {"nowhere", "The printer \"nowhere\" is not installed.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printer);
        // Jobs of earlier cases would otherwise add up and break the count of one below.
        service.jobs.clear();
        ReportPrintOptions options;
        options.printerName = QString::fromLatin1(c.printer);
        QString error;
        const bool printed = printReport(*letter(), options, &error);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        // Success and an error text exclude each other: true goes with an empty error, false with
        // a message.
        EXPECT_EQ(printed, !*c.error);
        // A refused job must leave no trace in the service, and there is nothing more to look at.
        if (!*c.queue) {
            EXPECT_TRUE(service.jobs.isEmpty());
            continue;
        }
        ASSERT_EQ(service.jobs.size(), 1);
        const FakePrintQueues::Job &job = service.jobs.first();
        EXPECT_EQ(job.queue, QString::fromLatin1(c.queue));
        EXPECT_EQ(job.title, "Letter");
        EXPECT_TRUE(job.pdf.startsWith("%PDF"));
        EXPECT_TRUE(pdfText(job.pdf).contains("Hello from the till"));
        // Guards the call of first() in the next check, which is not allowed on an empty list.
        ASSERT_FALSE(job.options.isEmpty());
        EXPECT_EQ(job.options.first().first, "media");
    }
}

TEST(PrintQueues, WithoutADefaultPrinterNothingIsPrinted)
{
    // The one installed queue is not marked as default. It must not be used as a substitute, even
    // though there is no other choice.
    FakePrintQueues service({PrintQueue(QStringLiteral("label"))});
    QString error;
    EXPECT_FALSE(printReport(*letter(), ReportPrintOptions{}, &error));
    EXPECT_EQ(error, "No default printer is set up.");
    EXPECT_TRUE(service.jobs.isEmpty());
}
