#pragma once
#include "pos/startup/Startup.h"

namespace till {

// Start-up with the real dialogs, each shown modally.
class QtStartupDialogs : public StartupDialogs {
public:
    int LoginOptions() override;
    bool ConnectToServer() override;
    bool SelectShop() override;
    bool CashierLogin() override;
};

// Installs the wait window "Connecting with the server ,please wait..........."
// (TfrmSplash) that ConnectServer shows while a connection opens.
void InstallConnectingWindow();

// The login page of TfrmConnectToServer shown modally: true when a cashier
// logged in (start-up, and the shift hand-over for the next cashier).
bool ShowCashierLogin();

} // namespace till
