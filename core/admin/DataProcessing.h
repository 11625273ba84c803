#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QDateTime>

#include <functional>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// "选择处理日期和折扣": the range and the discount factor of a data
// processing run. The range starts on 1 January and ends now, by the
// server's clock; the factor is a decimal fraction (0.8 at first).
class TfrmSelectDateNDisc : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectDateNDisc(QWidget *parent = nullptr);
    static WindowClass windowClass();

    bool blnOK = false;
    QDateTime dtBeginDAte, dtEndDate;
    double fltDisc = 0;

    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit *Edit1;
    QPushButton *btnOK, *btnQuit;

    // "确定"; true when accepted.
    bool OkClick();
};

// The steps of a data processing run that talk to the operator.
struct DataProcessingSteps {
    // The range and factor (false: cancelled).
    std::function<bool(QDateTime &begin, QDateTime &end, double &discount)> chooseRange;
    // Makes the new set from the backup "New.dat" (LoginContext.AutoDayBalance
    // is 2 meanwhile); its database name, empty when none was made.
    std::function<QString()> createSet;
};

// Switches the main window's internal-message poll (the timer "Timer1" of
// the window "frmMain") off, when the main window is up.
void StopMessagePoll();

// Data processing into a new account set: backs `sourceDb` up into
// `programFolder` + "New.dat", asks the range and factor, lets the operator
// create the new set from that backup. Once a set is made the main window's
// message poll is switched off for good (StopMessagePoll), the new set is
// restored from the backup once more (failure: "恢复数据失败！，可能有人正在使用该帐套",
// the run ends there), the shared connection moves to the new set and stays
// there, and the run (source, range, factor, operator) is recorded in the new
// set's log through CreateNewAccount, which changes no amounts. A copy of the
// point-of-sale set (`sourcePosFlag` 1) then gets its waiting till bills
// balanced (DayBalanceRun, automatic, negative stock allowed); a failure is
// shown and ends the run there. The new set is marked in the register
// (Statues 1) and every other set hidden. Cancelling a dialog stops it with
// nothing restored; an error of the recording is shown and the register is
// left alone. LoginContext.AutoDayBalance and MinusStorage are as before
// afterwards. True when the run was completed.
bool RunDataProcessing(const QString &sourceDb, int sourcePosFlag, const QString &operatorName,
                       const QString &programFolder, const DataProcessingSteps &steps);
