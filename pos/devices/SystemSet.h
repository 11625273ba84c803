#pragma once
#include "pos/home/TillForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace till {

// "Parameters setting": the till's devices (printer, customer display, cash
// drawer) and the layout of the text receipt, keys of `HardWareSet` and
// `Options` of the settings file. Opened by "Parameters setting(F7)" for a
// cashier with right 6 (MakeSystemSetWindow).
class TfrmQTSystemSet : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmQTSystemSet(QWidget *parent = nullptr);

    QLineEdit *edtHeader, *edtHeaderExplain, *edtFooter, *edtFooterExplain;
    QComboBox *cbbPrintContent;
    QCheckBox *chkPrintDiscount, *chkPrintCardNo, *chkPrintOrderNo, *chkPrintDisAmount, *chkPrintPOSEmployee;
    QCheckBox *chkHavePrinter;
    QComboBox *cbbPrintPort, *cbbPrintModel, *cbbPaperType;
    QCheckBox *chkHaveScreen;
    QComboBox *cbbScreenType, *cbbScreenPort;
    QCheckBox *chkHaveCashBox;
    QComboBox *cbbCashBoxPort, *cbbCashBoxCommand;
    QPushButton *btnOK, *btnCancel, *btnTestScreen, *btnTestCashBox;

    // Fills the controls from the settings file (PosContext.IniFileName).
    void LoadHardwareSettings();
    // Writes every key from the controls. False (with a message) when the
    // drawer's instruction is refused or the file could not be written;
    // nothing is written then.
    bool SaveHardwareSettings();
    // "OK": save, open the display, close.
    void OK();
    // The two "Test" buttons.
    void TestScreen();
    void TestCashBox();
    // The connecting way changed: its proposals, the first selected.
    void CashBoxWayChanged();
    // The three device check boxes enable their lists.
    void UpdateEnabled();

    void FormShow() override { LoadHardwareSettings(); }

    // The printer queues offered as "USB|" + name (the installed printers
    // unless tests install their own list).
    static QStringList PrinterQueues();
    static void SetPrinterQueues(const QStringList *queues);
};

// The dialog, or nullptr after the refusal when the cashier lacks right 6.
QWidget *MakeSystemSetWindow(QWidget *owner);

} // namespace till
