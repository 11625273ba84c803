// "Parameters setting": every key round-trips through the dialog, the
// device lists follow their check boxes, the tests reach the devices, and
// the dialog reads whole at the default and a larger font.
#include "DeviceFixture.h"
#include "MessageRecorder.h"
#include "ReadabilityCheck.h"

#include "pos/devices/SystemSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace till;

namespace {

// Gives the dialog a fixed list of printer queues, so the tests do not depend on the printers
// installed on the machine, and reads saved keys straight from the ini file.
class SystemSet : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The dialog class keeps this setting statically, so it must be made before a dialog is
        // built.
        TfrmQTSystemSet::SetPrinterQueues(&m_queues);
    }
    void TearDown() override
    {
        // The pointer leads into this fixture; left set, it would dangle once the test object is
        // gone.
        TfrmQTSystemSet::SetPrinterQueues(nullptr);
        DeviceFixture::TearDown();
    }
    QString value(const char *section, const char *key)
    {
        return ReadIniString(PosContext.IniFileName, section, key);
    }
    // The dialog offers these with the port prefix, as "USB|Receipt58" and "USB|Office".
    QStringList m_queues{"Receipt58", "Office"};
    MessageRecorder m_messages;
};

} // namespace

TEST_F(SystemSet, EveryKeyRoundTrips)
{
    // The blanks around "see you" are deliberate: they must survive both the ini file and the edit
    // field.
    const std::pair<const char *, const char *> options[] = {
        {"Header", "Velto Shop"},   {"HeaderExplain", "欢迎光临"}, {"Footer", "Thank you"},
        {"FooterExplain", " see you "}, {"PrintContent", "Bar Code+Qty+Price+Amount"},
        {"PrintDiscount", "1"},     {"PrintCardNo", "0"},         {"PrintOrderNo", "1"},
        {"PrintDisAmount", "0"},    {"PrintPOSEmployee", "1"},
    };
    // The cash box port is stored as a list position: "2" shows as "Connect Client Display".
    const std::pair<const char *, const char *> hardwareKeys[] = {
        {"HavePrinter", "Y"}, {"PrintPort", "USB|Office"}, {"PrintModel", "1"},  {"PaperType", "1"},
        {"HaveScreen", "Y"},  {"ScreenType", "IC-851B"},   {"ScreenPort", "Com3"}, {"HaveCashBox", "Y"},
        {"CashBoxPort", "2"}, {"CashBoxCommand", "2+77"},
    };
    for (const auto &[key, v] : options)
        set("Options", key, v);
    for (const auto &[key, v] : hardwareKeys)
        hardware(key, v);

    TfrmQTSystemSet dialog;
    dialog.LoadHardwareSettings();
    EXPECT_EQ(dialog.edtHeaderExplain->text(), "欢迎光临");
    EXPECT_EQ(dialog.cbbPrintContent->currentIndex(), 2);
    EXPECT_EQ(dialog.cbbPrintPort->currentText(), "USB|Office");
    EXPECT_EQ(dialog.cbbScreenType->currentText(), "IC-851B");
    EXPECT_EQ(dialog.cbbCashBoxPort->currentText(), "Connect Client Display");
    EXPECT_EQ(dialog.cbbCashBoxCommand->currentText(), "2+77");

    // Saving what was read writes the same keys back.
    QFile::remove(PosContext.IniFileName);
    // The file was removed, so each value found afterwards was written by this save and is not
    // left over from the set-up.
    ASSERT_TRUE(dialog.SaveHardwareSettings());
    for (const auto &[key, v] : options)
        EXPECT_EQ(value("Options", key), v) << key;
    for (const auto &[key, v] : hardwareKeys)
        EXPECT_EQ(value("HardWareSet", key), v) << key;
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SystemSet, ListsShowTheStoredChoices)
{
    // The single-line MBI-1828 item stands for "MBI-1828".
    hardware("ScreenType", "MBI-1828");
    // A queue that is no longer installed stays as stored.
    hardware("PrintPort", "USB|Gone");
    // Without a printer the lists are disabled but still saved.
    hardware("HavePrinter", "N");
    // An empty paper type, like the unknown port and print content below, falls back to the first
    // choice and is saved as that choice.
    hardware("PaperType", "");
    hardware("CashBoxPort", "7");
    hardware("CashBoxCommand", "27+112+07");
    set("Options", "PrintContent", "something else");

    TfrmQTSystemSet dialog;
    dialog.LoadHardwareSettings();
    EXPECT_EQ(dialog.cbbScreenType->currentText(), "MBI-1828单行");
    EXPECT_EQ(dialog.cbbPrintPort->currentText(), "USB|Gone");
    // findText gives -1 for a missing item, so this checks both that the queue is listed and that
    // it comes after the fixed ports.
    EXPECT_GE(dialog.cbbPrintPort->findText("USB|Receipt58"), 7);
    EXPECT_EQ(dialog.cbbPrintPort->itemText(0), "LPT1");
    EXPECT_FALSE(dialog.cbbPrintPort->isEnabled());
    EXPECT_FALSE(dialog.cbbPaperType->isEnabled());
    EXPECT_EQ(dialog.cbbPaperType->currentText(), "75mm");
    EXPECT_EQ(dialog.cbbPrintContent->currentIndex(), 0);
    EXPECT_EQ(dialog.cbbCashBoxPort->currentText(), "Connect Printer");
    EXPECT_EQ(dialog.cbbCashBoxCommand->currentText(), "27+112+07");
    ASSERT_TRUE(dialog.SaveHardwareSettings());
    // The item's stored key is written, not the longer text that the list shows.
    EXPECT_EQ(value("HardWareSet", "ScreenType"), "MBI-1828");
    EXPECT_EQ(value("HardWareSet", "PrintPort"), "USB|Gone");
    EXPECT_EQ(value("HardWareSet", "PaperType"), "0");
    // The stored 7 matched no way of opening the box, so the first one, "Connect Printer",
    // replaces it.
    EXPECT_EQ(value("HardWareSet", "CashBoxPort"), "0");
    EXPECT_EQ(value("Options", "PrintContent"), "Name+Qty+Price+Amount");

    // The check box enables its lists; another way brings its proposals.
    dialog.chkHavePrinter->setChecked(true);
    EXPECT_TRUE(dialog.cbbPrintPort->isEnabled());
    dialog.cbbCashBoxPort->setCurrentIndex(1);
    // Called directly after the index is set; it refills the proposals to suit the new way and
    // selects the first.
    dialog.CashBoxWayChanged();
    EXPECT_EQ(dialog.cbbCashBoxCommand->count(), 4);
    EXPECT_EQ(dialog.cbbCashBoxCommand->currentText(), "Open1.com");
}

TEST_F(SystemSet, RefusedInstructionsAreNotSaved)
{
    TfrmQTSystemSet dialog;
    dialog.LoadHardwareSettings();
    dialog.chkHaveCashBox->setChecked(true);
    // 256 is the first number that no longer fits in a byte; 27 and 112 are fine, and the message
    // names only the bad one.
    dialog.cbbCashBoxCommand->setEditText("27+112+256");
    EXPECT_FALSE(dialog.SaveHardwareSettings());
    EXPECT_EQ(m_messages.texts(),
              QStringList{"The instruction of opening cashbox can hold numbers from 0 to 255 only: 256"});
    // This way takes a program name such as Open1.com instead of numbers, and a name with a path
    // in it is refused.
    dialog.cbbCashBoxPort->setCurrentIndex(1);
    dialog.cbbCashBoxCommand->setEditText("../bin/kick");
    EXPECT_FALSE(dialog.SaveHardwareSettings());
    // One bad instruction stops the whole save: not even the valid settings reach the file.
    EXPECT_FALSE(QFile::exists(PosContext.IniFileName));
}

TEST_F(SystemSet, TheTestsReachTheDevices)
{
    // The dialog opens the terminal end of a pseudo-terminal as Com2, and the test reads what it
    // sent from the master end.
    int master = -1;
    set("DevicePaths", "Com2", openPty(&master));
    TfrmQTSystemSet dialog;
    dialog.LoadHardwareSettings();
    dialog.chkHaveScreen->setChecked(true);
    // Looked up by stored key, because the shown text can differ from it, as with MBI-1828.
    dialog.cbbScreenType->setCurrentIndex(dialog.cbbScreenType->findData("IC-851B"));
    // Positions count from 0, so 1 is Com2 and the 3 used further down is Com4.
    dialog.cbbScreenPort->setCurrentIndex(1);
    dialog.TestScreen();
    // 16 bytes in all: two control bytes and the 14 characters of the text.
    EXPECT_EQ(readAvailable(master, 16), QByteArray("\x0C\x18TOTAL: 8888.88"));
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();

    dialog.chkHaveCashBox->setChecked(true);
    // The box hangs on the client display here, so its pulse leaves through the display's port,
    // Com2.
    dialog.cbbCashBoxPort->setCurrentIndex(2);
    dialog.CashBoxWayChanged();
    dialog.TestCashBox();
    // The instruction 2+77 as raw bytes: 77 is 0x4D.
    EXPECT_EQ(readAvailable(master, 2), QByteArray("\x02\x4D"));
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();

    // A display on a port without a device.
    set("DevicePaths", "Com4", m_dir.filePath("none"));
    dialog.cbbScreenPort->setCurrentIndex(3);
    dialog.TestScreen();
    EXPECT_EQ(m_messages.texts(), QStringList{"Testing has failed!"});
    m_messages.clear();
    // The box still goes through the display, whose port has no device now, so this test fails the
    // same way.
    dialog.TestCashBox();
    EXPECT_EQ(m_messages.texts(), QStringList{"Testing has failed!"});
}

TEST_F(SystemSet, ReadsWhole)
{
    // Pictures are saved only when the variable names a folder; the checks run either way.
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    for (const double scale : {1.0, 1.25}) {
        // Made before the dialog so that it is laid out in the scaled font, and, as locals go in
        // reverse order, destroyed after it.
        FontScale font(scale);
        TfrmQTSystemSet dialog;
        dialog.show();
        settle();
        // Collected as a list so that a failure names each fault at that font size.
        const QStringList faults = faultsOf(&dialog);
        EXPECT_TRUE(faults.isEmpty()) << scale << "x font:\n" << faults.join('\n').toStdString();
        if (!shots.isEmpty())
            dialog.grab().save(QStringLiteral("%1/SystemSet_%2.png").arg(shots).arg(int(scale * 100)));
    }
}
