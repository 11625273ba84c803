#pragma once
#include "pos/shift/ShiftCommands.h"

namespace till {

// The shift commands' windows, each shown modally: TfrmGetBoxMoney,
// TfrmShowOverMsg and the login page.
class QtShiftDialogs : public ShiftDialogs {
public:
    bool GetBoxMoney(const QString &proposal, QString *amount) override;
    void ShowOverMsg() override;
    bool NextCashierLogin() override;
};

} // namespace till
