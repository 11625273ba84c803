/*
 * Builds the till's parameter dialog and moves its values between the controls and the settings
 * file. LoadHardwareSettings, run by FormShow, must come before a save, because the printer ports
 * and drawer instructions are filled there and not in the constructor. OK and both Test buttons
 * first call SaveHardwareSettings and stop when it returns false, so the device calls after it run
 * with the file written and the shared serial ports closed. Since a test writes the file too,
 * Cancel after a test does not bring the old values back.
 */
#include "pos/devices/SystemSet.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/devices/CashDrawer.h"
#include "pos/devices/DevicePorts.h"
#include "pos/devices/PoleDisplay.h"
#include "pos/devices/Printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

namespace {

// These texts are both shown and stored as PrintPort. Loading looks for the stored text with a
// case-sensitive match, so a changed spelling here turns an already stored port into an extra
// entry at the end of the list.
const QStringList fixedPorts = {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("Com1"),
                                QStringLiteral("Com2"), QStringLiteral("Com3"), QStringLiteral("Com4"),
                                QStringLiteral("LPT3")};
// Item data of cbbScreenType and the value stored as ScreenType. If an entry is renamed, a stored
// old name no longer matches and findData selects nothing.
const QStringList screenModels = {QStringLiteral("LED11"),        QStringLiteral("LED12"),
                                  QStringLiteral("MBI-1828"),     QStringLiteral("DIY-PDLED8"),
                                  QStringLiteral("DIY-PDVFD8CV"), QStringLiteral("LCD-DSP430"),
                                  QStringLiteral("LCD-DSP440"),   QStringLiteral("IC-851A"),
                                  QStringLiteral("IC-851B")};
// The texts themselves are the stored PrintContent values, so rewording one makes loading fall
// back to the first entry.
const QStringList contents = {QStringLiteral("Name+Qty+Price+Amount"), QStringLiteral("Code+Qty+Price+Amount"),
                              QStringLiteral("Bar Code+Qty+Price+Amount")};

// Proposes instructions for a connecting way, given as the index in cbbCashBoxPort. Way 1 gets
// program names, because SaveHardwareSettings checks its text with DrawerProgramRefusal; the other
// ways get numbers joined by plus signs, checked with DrawerCommandBytes. Index 0, and -1 for no
// selection, take the default branch.
QStringList proposals(int way)
{
    switch (way) {
    case 1:
        return {QStringLiteral("Open1.com"), QStringLiteral("Open2.com"), QStringLiteral("Open3.com"),
                QStringLiteral("Open4.com")};
    case 2:
        return {QStringLiteral("2+77")};
    default:
        return {QStringLiteral("27+112+0+50+250"), QStringLiteral("27+112+0+60+255"), QStringLiteral("27+112+07")};
    }
}

// Not owned, so the list must stay alive while it is set. A pointer to an empty list still counts
// as set and offers no queues; null means the installed printers.
const QStringList *g_queues = nullptr;

// Returns the widget with its own type, so a control can be created, named and assigned to its
// member in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The width follows a fixed 14 characters instead of the longest entry, so a long printer queue
// name does not stretch the dialog.
QComboBox *list(const char *name, QWidget *parent)
{
    auto *box = named(new QComboBox(parent), name);
    box->setMinimumContentsLength(14);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = named(new QPushButton(text, parent), name);
    // Push buttons in a QDialog are auto-default, and Enter in a text field could press one. With
    // this off, Enter there does not save or start a test.
    b->setAutoDefault(false);
    return b;
}

// Form of the HavePrinter, HaveScreen and HaveCashBox keys. Loading compares with a capital Y, so
// any other text reads as off.
QString yn(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Form of the receipt check boxes kept in Options, which loading compares with "1".
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList TfrmQTSystemSet::PrinterQueues()
{
    return g_queues ? *g_queues : QPrinterInfo::availablePrinterNames();
}

// Null goes back to the installed printers. An open dialog keeps its current entries until
// LoadHardwareSettings runs again.
void TfrmQTSystemSet::SetPrinterQueues(const QStringList *queues)
{
    g_queues = queues;
}

TfrmQTSystemSet::TfrmQTSystemSet(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmQTSystemSet"));
    setWindowTitle(QStringLiteral("Parameters setting"));
    // Disabled lists are shown silver.
    setStyleSheet(QStringLiteral("QComboBox:disabled { background-color: silver; color: #303030; }"));

    auto *print = named(new QGroupBox(QStringLiteral("Print options"), this), "gbPrintOptions");
    edtHeader = named(new QLineEdit(print), "edtHeader");
    edtHeaderExplain = named(new QLineEdit(print), "edtHeaderExplain");
    edtFooter = named(new QLineEdit(print), "edtFooter");
    edtFooterExplain = named(new QLineEdit(print), "edtFooterExplain");
    cbbPrintContent = list("cbbPrintContent", print);
    cbbPrintContent->addItems(contents);
    chkPrintDiscount = named(new QCheckBox(QStringLiteral("Discount column"), print), "chkPrintDiscount");
    chkPrintCardNo = named(new QCheckBox(QStringLiteral("Member Card Id"), print), "chkPrintCardNo");
    chkPrintOrderNo = named(new QCheckBox(QStringLiteral("Bill No."), print), "chkPrintOrderNo");
    chkPrintDisAmount = named(new QCheckBox(QStringLiteral("Discount amount"), print), "chkPrintDisAmount");
    chkPrintPOSEmployee = named(new QCheckBox(QStringLiteral("Shopping Guide"), print), "chkPrintPOSEmployee");
    auto *printForm = new QFormLayout;
    printForm->addRow(QStringLiteral("Tab title 1"), edtHeader);
    printForm->addRow(QStringLiteral("Tab title 2"), edtHeaderExplain);
    printForm->addRow(QStringLiteral("Tab footnote 1"), edtFooter);
    printForm->addRow(QStringLiteral("Tab footnote 2"), edtFooterExplain);
    printForm->addRow(QStringLiteral("Contents"), cbbPrintContent);
    auto *checks = new QGridLayout;
    checks->addWidget(chkPrintDiscount, 0, 0);
    checks->addWidget(chkPrintCardNo, 0, 1);
    checks->addWidget(chkPrintOrderNo, 0, 2);
    checks->addWidget(chkPrintDisAmount, 1, 0);
    checks->addWidget(chkPrintPOSEmployee, 1, 1);
    auto *printLayout = new QVBoxLayout(print);
    printLayout->addLayout(printForm);
    printLayout->addLayout(checks);
    printLayout->addStretch();

    auto *devices = named(new QGroupBox(QStringLiteral("Output Device Option"), this), "gbDevices");
    chkHavePrinter = named(new QCheckBox(QStringLiteral("Have a printer or not"), devices), "chkHavePrinter");
    cbbPrintPort = list("cbbPrintPort", devices);
    cbbPrintModel = list("cbbPrintModel", devices);
    // Print method and paper size are stored as the index, so the order of the entries here and in
    // cbbPaperType is part of the file format: 75mm is written as 0 and 57mm as 1.
    cbbPrintModel->addItems({QStringLiteral("Full Quick Pirnt"), QStringLiteral("User-Defined Tab Print")});
    cbbPaperType = list("cbbPaperType", devices);
    cbbPaperType->addItems({QStringLiteral("75mm"), QStringLiteral("57mm")});
    chkHaveScreen = named(new QCheckBox(QStringLiteral("Have a client's display or not"), devices), "chkHaveScreen");
    cbbScreenType = list("cbbScreenType", devices);
    // The caption may differ from the stored model: MBI-1828 is shown with a suffix while its item
    // data stays MBI-1828. Loading and saving go by the data.
    for (const QString &model : screenModels)
        cbbScreenType->addItem(model == QLatin1String("MBI-1828") ? QStringLiteral("MBI-1828单行") : model, model);
    cbbScreenPort = list("cbbScreenPort", devices);
    cbbScreenPort->addItems({QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"),
                             QStringLiteral("Com4")});
    btnTestScreen = button(QStringLiteral("Test"), "btnTestScreen", devices);
    chkHaveCashBox = named(new QCheckBox(QStringLiteral("Have a cash drawer or not"), devices), "chkHaveCashBox");
    cbbCashBoxPort = list("cbbCashBoxPort", devices);
    // The index is stored as CashBoxPort and also picks the branch in proposals and the check in
    // SaveHardwareSettings, so reordering these entries changes the meaning of stored settings.
    cbbCashBoxPort->addItems({QStringLiteral("Connect Printer"), QStringLiteral("Connect Cashbox Card"),
                              QStringLiteral("Connect Client Display")});
    cbbCashBoxCommand = list("cbbCashBoxCommand", devices);
    // An instruction outside the proposals can be typed, which is why the text is checked on
    // saving.
    cbbCashBoxCommand->setEditable(true);
    btnTestCashBox = button(QStringLiteral("Test"), "btnTestCashBox", devices);

    auto *grid = new QGridLayout(devices);
    int row = 0;
    // Captures row by reference and advances it, so the order of the statements below is the order
    // on screen: the printer box takes row 0, its lists rows 1 to 3, the display box row 4. The
    // check boxes span three columns and advance row themselves.
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(caption, devices), row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    grid->addWidget(chkHavePrinter, row++, 0, 1, 3);
    addRow(QStringLiteral("Printer Port"), cbbPrintPort);
    addRow(QStringLiteral("Print Method"), cbbPrintModel);
    addRow(QStringLiteral("Paper Size"), cbbPaperType);
    grid->addWidget(chkHaveScreen, row++, 0, 1, 3);
    addRow(QStringLiteral("Choose type"), cbbScreenType);
    addRow(QStringLiteral("Connecting port"), cbbScreenPort, btnTestScreen);
    grid->addWidget(chkHaveCashBox, row++, 0, 1, 3);
    addRow(QStringLiteral("Connecting way"), cbbCashBoxPort);
    addRow(QStringLiteral("Open instruction"), cbbCashBoxCommand, btnTestCashBox);
    grid->setColumnStretch(1, 1);

    btnOK = button(QStringLiteral("OK"), "btnOK", this);
    btnCancel = button(QStringLiteral("Cancel"), "btnCancel", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *columns = new QHBoxLayout;
    columns->addWidget(print, 1);
    columns->addWidget(devices, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmQTSystemSet::OK);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTestScreen, &QPushButton::clicked, this, &TfrmQTSystemSet::TestScreen);
    connect(btnTestCashBox, &QPushButton::clicked, this, &TfrmQTSystemSet::TestCashBox);
    // The activated signal fires when the user picks an entry, not on setCurrentIndex, so
    // LoadHardwareSettings has to call CashBoxWayChanged itself.
    connect(cbbCashBoxPort, &QComboBox::activated, this, &TfrmQTSystemSet::CashBoxWayChanged);
    for (QCheckBox *box : {chkHavePrinter, chkHaveScreen, chkHaveCashBox})
        connect(box, &QCheckBox::toggled, this, &TfrmQTSystemSet::UpdateEnabled);
    // The toggled signal comes only with a change, and the boxes start unchecked, so the first
    // disabling of the lists has to be done by hand.
    UpdateEnabled();
}

void TfrmQTSystemSet::LoadHardwareSettings()
{
    const IniFile ini(PosContext.IniFileName);
    // Trims before the values are compared with fixed texts. The option helper returns the text as
    // read, so titles and footnotes are not shortened here.
    const auto hardware = [&](const char *key) {
        return ini.value(IniSection::HardWareSet, QLatin1String(key)).trimmed();
    };
    const auto option = [&](const char *key) { return ini.value(IniSection::Options, QLatin1String(key)); };

    edtHeader->setText(option("Header"));
    edtHeaderExplain->setText(option("HeaderExplain"));
    edtFooter->setText(option("Footer"));
    edtFooterExplain->setText(option("FooterExplain"));
    // An unknown or empty value gives -1 from indexOf, which qMax turns into entry 0.
    cbbPrintContent->setCurrentIndex(qMax(0, contents.indexOf(option("PrintContent").trimmed())));

    chkHavePrinter->setChecked(hardware("HavePrinter") == QLatin1String("Y"));
    // The settings are loaded again on each FormShow; without clearing, ports and queues would
    // pile up in the list.
    cbbPrintPort->clear();
    cbbPrintPort->addItems(fixedPorts);
    for (const QString &queue : PrinterQueues())
        cbbPrintPort->addItem(PrinterQueuePrefix + queue);
    // Read without trimming because it is compared exactly with the entries. An empty value
    // selects nothing and is saved back as empty text.
    const QString port = ini.value(IniSection::HardWareSet, QStringLiteral("PrintPort"));
    int at = cbbPrintPort->findText(port);
    if (at < 0 && !port.isEmpty()) {
        // A port that is no longer offered (a removed queue) stays as stored.
        cbbPrintPort->addItem(port);
        at = cbbPrintPort->count() - 1;
    }
    cbbPrintPort->setCurrentIndex(at);
    cbbPrintModel->setCurrentIndex(hardware("PrintModel") == QLatin1String("1") ? 1 : 0);
    cbbPaperType->setCurrentIndex(hardware("PaperType") == QLatin1String("1") ? 1 : 0);

    chkHaveScreen->setChecked(hardware("HaveScreen") == QLatin1String("Y"));
    cbbScreenType->setCurrentIndex(cbbScreenType->findData(hardware("ScreenType")));
    // MatchFixedString ignores case, so a stored COM2 selects Com2, and the next save writes it in
    // that spelling.
    cbbScreenPort->setCurrentIndex(cbbScreenPort->findText(hardware("ScreenPort"), Qt::MatchFixedString));

    chkHaveCashBox->setChecked(hardware("HaveCashBox") == QLatin1String("Y"));
    const QString way = hardware("CashBoxPort");
    cbbCashBoxPort->setCurrentIndex(way == QLatin1String("1") ? 1 : way == QLatin1String("2") ? 2 : 0);
    // Has to run before the stored instruction is set: it refills the list and selects the first
    // proposal, which would otherwise replace the text from the file.
    CashBoxWayChanged();
    cbbCashBoxCommand->setEditText(ini.value(IniSection::HardWareSet, QStringLiteral("CashBoxCommand")));

    chkPrintDiscount->setChecked(option("PrintDiscount").trimmed() == QLatin1String("1"));
    chkPrintCardNo->setChecked(option("PrintCardNo").trimmed() == QLatin1String("1"));
    chkPrintOrderNo->setChecked(option("PrintOrderNo").trimmed() == QLatin1String("1"));
    chkPrintDisAmount->setChecked(option("PrintDisAmount").trimmed() == QLatin1String("1"));
    chkPrintPOSEmployee->setChecked(option("PrintPOSEmployee").trimmed() == QLatin1String("1"));
    UpdateEnabled();
}

// Checks the drawer instruction before touching any setting, then collects the values in ini and
// writes them with one save. Values of disabled lists are written as well, so switching a device
// off keeps its port and type for later.
bool TfrmQTSystemSet::SaveHardwareSettings()
{
    const QString command = cbbCashBoxCommand->currentText();
    // A blank instruction, or any text while the drawer is switched off, is stored unchecked.
    // Otherwise way 1 is checked as a program and ways 0 and 2 as a command; the bytes returned
    // for a command are not used here, just the refusal text.
    if (chkHaveCashBox->isChecked() && !command.trimmed().isEmpty()) {
        QString refusal;
        if (cbbCashBoxPort->currentIndex() == 1)
            refusal = DrawerProgramRefusal(command);
        else
            DrawerCommandBytes(command, &refusal);
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            cbbCashBoxCommand->setFocus();
            return false;
        }
    }
    IniFile ini(PosContext.IniFileName);
    const auto hardware = [&](const char *key, const QString &value) {
        ini.setValue(IniSection::HardWareSet, QLatin1String(key), value);
    };
    const auto option = [&](const char *key, const QString &value) {
        ini.setValue(IniSection::Options, QLatin1String(key), value);
    };
    option("Header", edtHeader->text());
    option("HeaderExplain", edtHeaderExplain->text());
    option("Footer", edtFooter->text());
    option("FooterExplain", edtFooterExplain->text());
    option("PrintContent", cbbPrintContent->currentText());
    hardware("HavePrinter", yn(chkHavePrinter->isChecked()));
    hardware("PrintPort", cbbPrintPort->currentText());
    // No selection (-1) is stored as 0, the same entry that loading falls back to.
    hardware("PrintModel", QString::number(qMax(0, cbbPrintModel->currentIndex())));
    hardware("PaperType", QString::number(qMax(0, cbbPaperType->currentIndex())));
    hardware("HaveScreen", yn(chkHaveScreen->isChecked()));
    hardware("ScreenType", cbbScreenType->currentData().toString());
    hardware("ScreenPort", cbbScreenPort->currentText());
    hardware("HaveCashBox", yn(chkHaveCashBox->isChecked()));
    hardware("CashBoxPort", QString::number(qMax(0, cbbCashBoxPort->currentIndex())));
    hardware("CashBoxCommand", command);
    option("PrintDiscount", flag(chkPrintDiscount->isChecked()));
    option("PrintCardNo", flag(chkPrintCardNo->isChecked()));
    option("PrintOrderNo", flag(chkPrintOrderNo->isChecked()));
    option("PrintDisAmount", flag(chkPrintDisAmount->isChecked()));
    option("PrintPOSEmployee", flag(chkPrintPOSEmployee->isChecked()));
    if (!ini.save()) {
        ShowError(ini.errorString());
        return false;
    }
    // The display may now sit on another port or speed.
    CloseSharedSerialPorts();
    return true;
}

// The result of starting the display is ignored, so a display that does not respond cannot keep
// the dialog open once the settings are saved.
void TfrmQTSystemSet::OK()
{
    if (!SaveHardwareSettings())
        return;
    InitCustomerDisplay();
    accept();
}

// Saves first because the display functions are given none of the values in the controls. The
// sample total is sent only after the display has started, and a failure of either step gives the
// same message.
void TfrmQTSystemSet::TestScreen()
{
    if (!SaveHardwareSettings())
        return;
    QString error;
    if (!InitCustomerDisplay(&error) || !ShowOnCustomerDisplay(DisplayTotal, 8888.88, &error))
        ShowError(QStringLiteral("Testing has failed!"));
}

void TfrmQTSystemSet::TestCashBox()
{
    if (!SaveHardwareSettings())
        return;
    QString error;
    // A false result with an empty error shows nothing here; the message needs both a failure and
    // an error text.
    if (!OpenCashDrawer(&error) && !error.isEmpty())
        ShowError(QStringLiteral("Testing has failed!"));
}

// Clearing an editable list also empties its edit text, so an instruction typed earlier is
// dropped. Changing from way 0 to way 2, for example, leaves 2+77 in the field.
void TfrmQTSystemSet::CashBoxWayChanged()
{
    cbbCashBoxCommand->clear();
    cbbCashBoxCommand->addItems(proposals(cbbCashBoxPort->currentIndex()));
    cbbCashBoxCommand->setCurrentIndex(0);
}

// Derives each state from the check boxes alone, so it can be called at any time and repeatedly.
// It leaves the selected values untouched.
void TfrmQTSystemSet::UpdateEnabled()
{
    for (QWidget *w : {static_cast<QWidget *>(cbbPrintPort), static_cast<QWidget *>(cbbPrintModel),
                       static_cast<QWidget *>(cbbPaperType)})
        w->setEnabled(chkHavePrinter->isChecked());
    cbbScreenType->setEnabled(chkHaveScreen->isChecked());
    cbbScreenPort->setEnabled(chkHaveScreen->isChecked());
    cbbCashBoxPort->setEnabled(chkHaveCashBox->isChecked());
    cbbCashBoxCommand->setEnabled(chkHaveCashBox->isChecked());
}

// The right is checked before the dialog is built. The owner becomes its Qt parent and deletes it
// along with itself.
QWidget *MakeSystemSetWindow(QWidget *owner)
{
    return CashierMayShowingErrors(6) ? new TfrmQTSystemSet(owner) : nullptr;
}

} // namespace till
