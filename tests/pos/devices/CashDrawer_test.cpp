// The cash drawer: the command's bytes, the printer, program and display
// ways, and their refusals.
#include "DeviceFixture.h"
#include "MessageRecorder.h"

#include "pos/devices/CashDrawer.h"
#include "pos/devices/Printer.h"

#include <QThread>

using namespace till;

TEST(DrawerCommand, ItemsBecomeBytes)
{
    // The command is split at each plus sign. An item that is a number gives one byte, other text
    // gives the bytes of its characters: in 27+AB+3, 27 becomes 1B, AB becomes 41 42 and 3 becomes
    // 03. Blanks around a number are dropped, and 07 is read as decimal 7.
    const std::pair<const char *, const char *> cases[] = {
        {"27+112+0+50+250", "1B 70 00 32 FA"},
        {"27+112+0+60+255", "1B 70 00 3C FF"},
        {"27+112+07", "1B 70 07"},
        {"2+77", "02 4D"},
        {"A", "41"},
        {"27+p+ 0 ", "1B 70 00"},
        {"27+AB+3", "1B 41 42 03"},
    };
    for (const auto &[command, bytes] : cases) {
        QString error;
        const auto got = DrawerCommandBytes(QString::fromLatin1(command), &error);
        ASSERT_TRUE(got.has_value()) << command;
        // Both sides are turned into spaced hexadecimal, so the spacing in the table does not
        // matter and a failure prints readable bytes.
        EXPECT_EQ(got->toHex(' '), QByteArray::fromHex(QByteArray(bytes).replace(' ', "")).toHex(' ')) << command;
    }
    // The last command holds a number too large for a 32-bit integer. It must be refused like 256
    // and not fall through to being sent as text.
    for (const char *refused : {"256", "27+112+999", "27+99999999999"}) {
        QString error;
        EXPECT_FALSE(DrawerCommandBytes(QString::fromLatin1(refused), &error).has_value()) << refused;
        EXPECT_TRUE(error.contains("0 to 255")) << error.toStdString();
    }
}

TEST(DrawerCommand, ProgramMustBeAFileOfTheProgramFolder)
{
    // An empty answer means the name is accepted; otherwise the answer is the reason for the
    // refusal.
    EXPECT_EQ(DrawerProgramRefusal("Open1.com"), "");
    // An empty name, the parent folder and names with either kind of slash are refused, so a
    // setting cannot lead out of the program folder.
    for (const char *name : {"", "../Open1.com", "/bin/sh", "sub/Open1.com", "..", "a\\b"})
        EXPECT_FALSE(DrawerProgramRefusal(QString::fromLatin1(name)).isEmpty()) << name;
}

namespace {

struct RecordedJob {
    QString queue, title;
    QByteArray bytes;
};

// Puts a recording function in the place of the raw print job, so the tests see the queue, title
// and bytes without a printer. Tests fit a drawer by default and choose the way it is opened
// through the settings.
class CashDrawer : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        m_previous = SetRawPrintJob([this](const QString &queue, const QString &title, const QByteArray &bytes,
                                           QString *error) {
            // A test makes printing fail by filling m_jobError; the failed job is then not
            // recorded.
            if (!m_jobError.isEmpty()) {
                *error = m_jobError;
                return false;
            }
            m_jobs.append({queue, title, bytes});
            return true;
        });
        hardware("HaveCashBox", "Y");
    }
    void TearDown() override
    {
        // The recording function holds a pointer to this fixture, so the previous one must be put
        // back before the fixture is destroyed.
        SetRawPrintJob(m_previous);
        DeviceFixture::TearDown();
    }
    RawPrintJob m_previous;
    QList<RecordedJob> m_jobs;
    QString m_jobError;
    MessageRecorder m_messages;
};

} // namespace

TEST_F(CashDrawer, PrinterQueueGetsOneRawJob)
{
    hardware("CashBoxPort", "0");
    hardware("HavePrinter", "Y");
    // The queue name is the part after the bar, here Receipt58.
    hardware("PrintPort", "USB|Receipt58");
    hardware("CashBoxCommand", "27+112+0+50+250");
    QString error;
    ASSERT_TRUE(OpenCashDrawer(&error)) << error.toStdString();
    ASSERT_EQ(m_jobs.size(), 1);
    EXPECT_EQ(m_jobs[0].queue, "Receipt58");
    EXPECT_EQ(m_jobs[0].title, "开钱箱");
    // The queue gets exactly the five command bytes; the LPT way adds a line end to the same
    // command.
    EXPECT_EQ(m_jobs[0].bytes.toHex(' '), "1b 70 00 32 fa");
    EXPECT_TRUE(m_messages.empty());

    // The message is the fixed text followed by the job's own error. It is shown even though the
    // caller also passed an error string.
    m_jobError = "printer offline";
    EXPECT_FALSE(OpenCashDrawer(&error));
    ASSERT_EQ(m_messages.texts(), QStringList{"打开钱箱错误 printer offline"});
}

TEST_F(CashDrawer, LptPathGetsTheBytesAndCrLf)
{
    // openFifo opens the reading end first, so the drawer code finds a reader when it opens the
    // path for writing.
    int reader = -1;
    set("DevicePaths", "LPT1", openFifo("lp0", &reader));
    hardware("CashBoxPort", "0");
    hardware("HavePrinter", "Y");
    hardware("PrintPort", "LPT1");
    hardware("CashBoxCommand", "27+112+0+50+250");
    QString error;
    ASSERT_TRUE(OpenCashDrawer(&error)) << error.toStdString();
    // Five command bytes plus 0D 0A make seven. readAvailable also returns what follows at once,
    // so a surplus byte would fail the comparison too.
    EXPECT_EQ(readAvailable(reader, 7).toHex(' '), "1b 70 00 32 fa 0d 0a");
    EXPECT_TRUE(m_jobs.isEmpty());
}

TEST_F(CashDrawer, Refusals)
{
    // Each row spoils one setting and leaves the others usable, so the expected message can come
    // from that setting alone.
    struct Case {
        const char *port, *command, *havePrinter, *printPort, *haveScreen, *screenPort;
        const char *caption, *text;
    };
    const Case cases[] = {
        {"0", "", "Y", "LPT1", "Y", "Com1", "Error!", "You have not set up the instruction of opening cashbox!"},
        {"0", "27+112+07", "N", "LPT1", "Y", "Com1", "Hint", "You have not set up the connection port of printer!"},
        {"0", "27+112+07", "Y", "", "Y", "Com1", "Hint", "You have not set up the connection port of printer!"},
        {"2", "2+77", "Y", "LPT1", "N", "Com1", "Hint",
         "You have not set up the connection port of the client's display screen!"},
        {"2", "2+77", "Y", "LPT1", "Y", "", "Hint",
         "You have not set up the connection port of the client's display screen!"},
        {"0", "27+256", "Y", "USB|Q", "Y", "Com1", "Error!",
         "The instruction of opening cashbox can hold numbers from 0 to 255 only: 256"},
        {"1", "../Open1.com", "Y", "LPT1", "Y", "Com1", "Error!",
         "The cashbox program must be the name of a file in the program folder: ../Open1.com"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        hardware("CashBoxPort", c.port);
        hardware("CashBoxCommand", c.command);
        hardware("HavePrinter", c.havePrinter);
        hardware("PrintPort", c.printPort);
        hardware("HaveScreen", c.haveScreen);
        hardware("ScreenPort", c.screenPort);
        // The recorder is shared by all rows; clearing it lets the count of one below speak for
        // this row's call.
        m_messages.clear();
        EXPECT_FALSE(OpenCashDrawer());
        ASSERT_EQ(m_messages.messages().size(), 1);
        EXPECT_EQ(m_messages.last().caption, c.caption);
        EXPECT_EQ(m_messages.last().text, c.text);
        if (QString(c.caption) == "Hint")
            EXPECT_EQ(m_messages.last().icon, MsgIcon::Information);
    }
    // This covers the row with the USB queue as well: the number 256 is found before a job is
    // handed over.
    EXPECT_TRUE(m_jobs.isEmpty());

    // No drawer fitted, or another way: nothing at all.
    hardware("CashBoxCommand", "");
    // The command is still empty here, which was a refusal in the first row. With no drawer fitted
    // the call succeeds before that matters.
    hardware("HaveCashBox", "N");
    m_messages.clear();
    EXPECT_TRUE(OpenCashDrawer());
    hardware("HaveCashBox", "Y");
    hardware("CashBoxCommand", "27+112+07");
    // The ways in use are 0 for the printer, 1 for a program and 2 for the display; 5 is none of
    // them and is passed over in silence.
    hardware("CashBoxPort", "5");
    EXPECT_TRUE(OpenCashDrawer());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CashDrawer, ProgramWayStartsTheProgramOfTheFolder)
{
    const QString marker = m_dir.filePath("kicked");
    const QString program = m_dir.filePath("Open1.com");
    {
        // The inner block closes the file, so its text is written out and it is no longer open for
        // writing when the program is started.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntouch \"" + QFile::encodeName(marker) + "\"\n");
    }
    // Without the execute permission the system would refuse to start the script.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    hardware("CashBoxPort", "1");
    // A missing program does nothing.
    hardware("CashBoxCommand", "Open2.com");
    EXPECT_TRUE(OpenCashDrawer());
    hardware("CashBoxCommand", "Open1.com");
    QString error;
    ASSERT_TRUE(OpenCashDrawer(&error)) << error.toStdString();
    // The program may still be running when OpenCashDrawer returns, so its marker file is awaited
    // for up to 100 times 20 ms, about two seconds.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(m_messages.empty());
}
