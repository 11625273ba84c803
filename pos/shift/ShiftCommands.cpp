/*
 * Runs the two shift commands: each tests the cashier's right and the shift state before opening a
 * window, and reaches its windows only through ShiftDialogs. PosContext.OverFlag is the state both
 * depend on: 0 means a shift is open. Taking over ends in OpenShiftRecord, while handing over
 * leaves the closing to the summary window and reads the flag again afterwards.
 */
#include "pos/shift/ShiftCommands.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Cashier.h"
#include "pos/core/HaltBills.h"
#include "pos/core/PosContext.h"
#include "pos/core/ShiftRecords.h"
#include "pos/core/Stores.h"
#include "pos/core/TillSeams.h"

namespace till {

namespace {

// Any answer other than Yes counts as no.
bool ask(const QString &text)
{
    return MessageService::current().show(QStringLiteral("Hint"), text, MsgIcon::Question, MsgButtons::YesNo)
           == MsgAnswer::Yes;
}

} // namespace

bool TakeOverShift(ShiftDialogs &dialogs)
{
    try {
        if (!CashierMay(1))
            return false;
        if (PosContext.OverFlag == 0) {
            const QString onDuty = local().LookupValue(QStringLiteral("QTCashier"), QStringLiteral("CashierNo"),
                                                       PosContext.OnOperatorNo, QStringLiteral("CashierName"));
            ShowHint(QStringLiteral("Someone haven't handed over the shift,you can not take over the shift!\n"
                                    " The cashier who is on duty,is: ")
                     + onDuty + QStringLiteral(" !"));
            return false;
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    QString typed;
    if (!dialogs.GetBoxMoney(ReadIniString(PosContext.IniFileName, IniSection::SysSet, QStringLiteral("OnverBoxAmount")),
                             &typed))
        return false;
    bool ok = true;
    // An empty input skips the conversion, so `ok` stays true and the amount is 0; " 50 " gives
    // 50, and "12a" is refused below.
    const double amount = typed.trimmed().isEmpty() ? 0.0 : typed.trimmed().toDouble(&ok);
    if (!ok) {
        ShowHint(QStringLiteral("You did not import figure!"));
        return false;
    }
    if (!OpenShiftRecord(amount))
        return false;
    ShowHint(QStringLiteral("Taking over the shift has finished,you can begin to sell"));
    return true;
}

HandOver HandOverShift(ShiftDialogs &dialogs)
{
    try {
        if (!CashierMay(2))
            return HandOver::NotDone;
        if (PosContext.OverFlag != 0) {
            ShowHint(QStringLiteral("You didn't take over the shift,unable to  hand over the shift!"));
            return HandOver::NotDone;
        }
        if (!ask(QStringLiteral(" Do you want to hand over the shift?")))
            return HandOver::NotDone;
        // The second question appears only when held bills exist. Answering no keeps them and the
        // hand-over goes on.
        if (HasHaltBills() && ask(QStringLiteral("Halt bill exists, do you want to cancel it?")))
            ClearHaltBills();
    } catch (const DbError &e) {
        ShowError(e.message());
        return HandOver::NotDone;
    }
    dialogs.ShowOverMsg();
    // ShowOverMsg returns nothing, so the flag tells the outcome. Stopping here keeps the cashier
    // logged in with the shift still open.
    if (PosContext.OverFlag == 0)
        return HandOver::NotDone; // the summary could not close the shift (it said why)
    if (PosContext.Online)
        TillSeams::current().UploadLocalData();
    return dialogs.NextCashierLogin() ? HandOver::NextCashier : HandOver::NobodyLoggedIn;
}

} // namespace till
