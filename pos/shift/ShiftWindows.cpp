/*
 * Shows each shift window modally and hands its result back to the shift commands.
 */
#include "pos/shift/ShiftWindows.h"

#include "pos/core/TillSeams.h"
#include "pos/keypads/RootInput.h"
#include "pos/shift/ShowOverMsg.h"
#include "pos/startup/StartupWindows.h"

namespace till {

bool QtShiftDialogs::GetBoxMoney(const QString &proposal, QString *amount)
{
    TfrmGetBoxMoney dialog;
    // Without a remembered amount the dialog proposes "0".
    dialog.strBoxAmount = proposal.isEmpty() ? QStringLiteral("0") : proposal;
    dialog.OpenCashDrawer = [] { OpenCashDrawerWhenFitted(); };
    dialog.exec();
    // The dialog's own flag decides, not the result of exec(); on cancel `*amount` stays
    // untouched.
    if (!dialog.blnSave)
        return false;
    *amount = dialog.strResult;
    return true;
}

void QtShiftDialogs::ShowOverMsg()
{
    TfrmShowOverMsg dialog;
    dialog.exec();
}

bool QtShiftDialogs::NextCashierLogin()
{
    return ShowCashierLogin();
}

} // namespace till
