// The customer pole display: the bytes of every model, and what reaches the
// serial port (a pseudo-terminal mapped as Com1).
#include "DeviceFixture.h"

#include <termios.h>

#include "pos/devices/CashDrawer.h"
#include "pos/devices/DeviceSeams.h"
#include "MessageRecorder.h"
#include "pos/devices/PoleDisplay.h"

using namespace till;

namespace {

// One expected output: the bytes are written in hexadecimal with blanks for the eye, and an empty
// string means that nothing is sent for that model and mode.
struct DisplayCase {
    const char *model;
    int mode;
    double amount;
    const char *bytes; // hexadecimal
};

// A = "%8.2f" of the amount ("   12.50"), A' the same trimmed ("12.50").
const DisplayCase displayCases[] = {
    {"LED11", 1, 12.5, "2020202020202020202020 1B5141 2020203132 2E3530 0D"},
    {"LED11", 3, 12.5, "2020202020202020202020 1B5141 2020203132 2E3530 0D"},
    {"LED12", 1, 12.5, ""},
    {"MBI-1828", 2, 12.5, "7E427E 7E53 BACF BCC6 20 2020203132 2E3530 7E"},
    {"DIY-PDLED8", 1, 12.5, "1B7332 1B5141 31322E3530 0D"},
    {"DIY-PDLED8", 2, 12.5, "1B7333 1B5141 31322E3530 0D"},
    {"DIY-PDLED8", 3, 12.5, "1B7334 1B5141 31322E3530 0D"},
    {"DIY-PDLED8", 7, 12.5, "1B7330 1B5141 31322E3530 0D"},
    {"DIY-PDVFD8CV", 1, 12.5, "1B7332 1F5F3232 1F7332 1F5031 1B5141 31322E3530 0D"},
    {"DIY-PDVFD8CV", 3, 12.5, "1B7334 1F5F3232 1F7332 1F5031 1B5141 31322E3530 0D"},
    {"LCD-DSP440", 1, 12.5, "1B5141 31322E3530 0D"},
    {"LCD-DSP440", 2, 12.5, "1B5141 31322E3530 0D"},
    {"IC-851A", 1, 12.5, "0C 18 1B0C 1B730201 1B5141 31322E3530 0D"},
    {"IC-851A", 2, 12.5, "0C 18 1B0C 1B730401 1B5141 31322E3530 0D"},
    {"IC-851A", 3, 12.5, "0C 18 1B0C 1B730501 1B5141 31322E3530 0D"},
    {"IC-851A", 0, 12.5, "0C 18 1B0C 1B730201 1B5141 31322E3530 0D"},
    {"IC-851B", 1, 8888.88, "0C 18 544F54414C3A20 383838382E3838"},            // "TOTAL: 8888.88"
    {"IC-851B", 2, 3, "0C 18 476174686572696E67 3A20 332E3030"},// "Gathering: 3.00"
    {"IC-851B", 3, 0.5, "0C 18 4348414E47453A20 302E3530"},                    // "CHANGE: 0.50"
    {"IC-851B", 4, 1, "0C 18 312E3030"},
    {"LCD-DSP430", 1, 12.5, ""},
    {"Unknown", 1, 12.5, ""},
    {"LCD-DSP440", 1, -7, "1B5141 2D372E3030 0D"},
    {"LCD-DSP440", 1, 123456.789, "1B5141 3132333435362E3739 0D"},
};

} // namespace

TEST(PoleDisplayBytes, EveryModelAndMode)
{
    for (const DisplayCase &c : displayCases) {
        SCOPED_TRACE(QStringLiteral("%1 mode %2 amount %3").arg(c.model).arg(c.mode).arg(c.amount).toStdString());
        // For LCD-DSP440 the amount 12.5 gives 1B 51 41, then the characters 12.50 as 31 32 2E 35
        // 30, then 0D. An amount wider than eight characters is not cut: 123456.789 is rounded and
        // sent as 123456.79. A mode without a code of its own still sends the amount: IC-851A
        // treats mode 0 like mode 1, and IC-851B leaves out the word in mode 4.
        EXPECT_EQ(DisplayBytes(QString::fromLatin1(c.model), c.mode, c.amount).toHex(' '),
                  QByteArray::fromHex(QByteArray(c.bytes).replace(' ', "")).toHex(' '));
    }
}

TEST(PoleDisplayBytes, Speeds)
{
    // A speed of 0 marks a model that is not driven. Names must match as a whole: MBI-1828 runs at
    // 9600, but the same name with a suffix gives 0. LED12 has a speed although its row in the
    // byte table is empty.
    const std::pair<const char *, int> speeds[] = {
        {"LED11", 9600},      {"MBI-1828", 9600}, {"LCD-DSP440", 9600},   {"IC-851A", 9600},
        {"IC-851B", 9600},    {"LED12", 2400},    {"DIY-PDLED8", 2400},   {"DIY-PDVFD8CV", 2400},
        {"LCD-DSP430", 0},    {"", 0},            {"MBI-1828单行", 0},
    };
    for (const auto &[model, speed] : speeds)
        EXPECT_EQ(DisplaySpeed(QString::fromUtf8(model)), speed) << model;
}

TEST(DevicePaths, PortNamesMapToSettingsOrDefaults)
{
    // The case of the name does not matter. Com1 to Com4 are the known ports, and other names, the
    // empty one included, fall back to 1.
    EXPECT_EQ(ComPortNumber("Com3"), 3);
    EXPECT_EQ(ComPortNumber("COM2"), 2);
    EXPECT_EQ(ComPortNumber("Com5"), 1);
    EXPECT_EQ(ComPortNumber(""), 1);
    // Device files count from zero, so Com1 is ttyS0 and LPT3 is lp2. Names without a default
    // path, such as LPT4 or a USB queue, give an empty string.
    EXPECT_EQ(DefaultDevicePath("Com1"), "/dev/ttyS0");
    EXPECT_EQ(DefaultDevicePath("Com4"), "/dev/ttyS3");
    EXPECT_EQ(DefaultDevicePath("LPT1"), "/dev/lp0");
    EXPECT_EQ(DefaultDevicePath("LPT3"), "/dev/lp2");
    EXPECT_EQ(DefaultDevicePath("LPT4"), "");
    EXPECT_EQ(DefaultDevicePath("USB|Receipt"), "");
}

class PoleDisplay : public DeviceFixture {};

TEST_F(PoleDisplay, TheBytesArriveAtTheMappedPort)
{
    int master = -1;
    const QString tty = openPty(&master);
    set("DevicePaths", "Com1", tty);
    // A path in the settings wins; Com2 has none here and gets its default.
    EXPECT_EQ(ComDevicePath(PosContext.IniFileName, 1), tty);
    EXPECT_EQ(ComDevicePath(PosContext.IniFileName, 2), "/dev/ttyS1");
    hardware("HaveScreen", "Y");
    hardware("ScreenType", "LCD-DSP440");
    // A port name that is none of Com1…Com4 drives Com1.
    hardware("ScreenPort", "Com7");

    QString error;
    ASSERT_TRUE(InitCustomerDisplay(&error)) << error.toStdString();
    ASSERT_TRUE(ShowOnCustomerDisplay(DisplayTotal, 12.5, &error)) << error.toStdString();
    // Nine bytes must be all that arrived. As readAvailable also collects what follows, this shows
    // that InitCustomerDisplay opened the port without writing to it.
    EXPECT_EQ(readAvailable(master, 9).toHex(' '), hex("1B 51 41 31 32 2E 35 30 0D").toHex(' '));

    ASSERT_TRUE(DisplayClear(&error));
    ASSERT_TRUE(DisplayCancel(&error));
    // The two calls together send just 0C 18, in the order of the calls and without a closing 0D.
    EXPECT_EQ(readAvailable(master, 2).toHex(' '), hex("0C 18").toHex(' '));

    // The drawer's display way shares the display's open port.
    hardware("HaveCashBox", "Y");
    hardware("CashBoxPort", "2");
    hardware("CashBoxCommand", "2+77");
    ASSERT_TRUE(OpenCashDrawer(&error)) << error.toStdString();
    EXPECT_EQ(readAvailable(master, 2).toHex(' '), hex("02 4D").toHex(' '));
    // The display must still be able to write after the drawer has used the port.
    ASSERT_TRUE(ShowOnCustomerDisplay(DisplayChange, 0.5, &error)) << error.toStdString();
    EXPECT_EQ(readAvailable(master, 8).toHex(' '), hex("1B 51 41 30 2E 35 30 0D").toHex(' '));
}

TEST_F(PoleDisplay, NoDisplayOpensNothing)
{
    set("DevicePaths", "Com1", m_dir.filePath("missing-tty"));
    hardware("ScreenType", "LCD-DSP440");
    QString error;
    // With no display fitted both calls succeed before the port is touched; the mapped path does
    // not exist, so an attempt to open it would show up as an error.
    hardware("HaveScreen", "N");
    EXPECT_TRUE(InitCustomerDisplay(&error));
    EXPECT_TRUE(ShowOnCustomerDisplay(DisplayTotal, 1, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("missing-tty")));

    // With the display fitted the missing device is reported, and still
    // not created.
    hardware("HaveScreen", "Y");
    EXPECT_FALSE(ShowOnCustomerDisplay(DisplayTotal, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("missing-tty")));
}

TEST_F(PoleDisplay, OrdinaryFilesAreNeverWritten)
{
    const QString file = m_dir.filePath("not-a-device");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QString error;
    // Neither way of writing may touch an ordinary file, so a wrong path in the settings cannot
    // overwrite data. A missing path must not be created either.
    EXPECT_FALSE(IsDevicePath(file));
    EXPECT_FALSE(WriteToDevice(file, "x", &error));
    EXPECT_FALSE(WriteSerial(file, 9600, "x", &error));
    EXPECT_FALSE(WriteToDevice(m_dir.filePath("absent"), "x", &error));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("absent")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");
}

TEST_F(PoleDisplay, TheHomeScreensSeamOpensThePortAtTheModelsSpeed)
{
    int master = -1;
    const QString tty = openPty(&master);
    set("DevicePaths", "Com2", tty);
    hardware("HaveScreen", "Y");
    hardware("ScreenPort", "Com2");
    // The terminal's own settings show the speed the port was opened at.
    const auto speed = [&] {
        // The speed belongs to the terminal, not to one descriptor, so opening it a second time
        // shows what the till has set. O_NOCTTY keeps it from becoming the test's controlling
        // terminal, and O_NONBLOCK keeps the open from waiting for a carrier.
        const int fd = ::open(QFile::encodeName(tty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        const bool read = fd >= 0 && ::tcgetattr(fd, &t) == 0;
        if (fd >= 0)
            ::close(fd);
        // A failed read gives 0, which matches neither expected speed and so cannot pass by
        // chance.
        return read ? ::cfgetospeed(&t) : speed_t(0);
    };
    struct Case {
        const char *model;
        speed_t speed;
    } cases[] = {{"DIY-PDLED8", B2400}, {"IC-851B", B9600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        // The port is shared and stays open between calls. It is closed here so that the second
        // model opens it anew at 9600 and does not find it still at 2400.
        CloseSharedSerialPorts();
        hardware("ScreenType", c.model);
        MessageRecorder messages;
        DeviceTillSeams().InitCustomerDisplay();
        EXPECT_EQ(speed(), c.speed);
        EXPECT_TRUE(messages.empty());
    }
    // A display that cannot be opened shows nothing and says nothing.
    CloseSharedSerialPorts();
    set("DevicePaths", "Com2", m_dir.filePath("missing-tty"));
    MessageRecorder messages;
    // The failed open can be seen only by its lack of effects here: no message and no new file.
    // ShowOnCustomerDisplay, by contrast, reports a missing device through its result and error
    // string.
    DeviceTillSeams().InitCustomerDisplay();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("missing-tty")));
}
