#pragma once
#include "core/account/AccountRegister.h"
#include "core/account/AccountSet.h"

#include <QString>

class QWidget;

// The start-up dialogue's steps around the login wizard, for the main
// window's IniMain and its "Change Operator" / "Change Account-book"
// commands.
//
// A start-up goes:
//   LoginContext.ConfigFileName := <program folder>/ConfigServer.ini;
//   RegisterAccountWindows();
//   if (ConnectStartupServer(ReadServerLogin(LoginContext.ConfigFileName))) {
//       CreateDefaultAccountSet(mainWindow);
//       result = RunLoginWizard(TfrmUseAccount::AccountPage, mainWindow);
//   } else {
//       ShowError("Cannot connect with the appointed server ! Please ensure that the info is right.");
//       result = RunLoginWizard(TfrmUseAccount::ServerPage, mainWindow);
//   }
//   result.Loginflag != 1: the program ends.

// The settings file: LoginContext.ConfigFileName, or "ConfigServer.ini" in the
// program's folder when that is not set.
QString StartupConfigFile();
// The program folder: the folder of StartupConfigFile() (account.qel and the
// templates under Data/ lie there).
QString StartupProgramFolder();

// Adds the wizard (TfrmUseAccount), the administrator confirmation
// (TfrmOpertorLogin) and the account-set dialog (TfrmCreateAccount) to the
// window registry, all as modal dialogs. Can be called again.
// The account-set dialog takes its page from the property "DialogPage"
// (0 creation, 1 options), which the opener sets in WindowRegistry::open's
// `prepare`; "Account-book Parameters" opens it on page 1.
void RegisterAccountWindows();

// Connects the register connection (DMFM.Register(), ConnectRegister; the
// register database is made when missing) and the shared connection
// (DMFM.PADOConnetion1(), on the register database, so that restores run
// with the server login) with the given server login, and sets
// LoginContext.ResolvedDBName. False, with no message, when either cannot be
// opened (the reason goes to the program's log).
bool ConnectStartupServer(const TServerLogin &login);

// The first-run step: CreateDemoAccount on the register connection from the
// program folder's "Data/Vlto.dat", with the message window "Creating the
// Default Account,please wait for a moment......" (owned by `owner`) shown
// while the set is restored. Does nothing when the register already lists a
// set (see CreateDemoAccount). True when the default set was created.
bool CreateDefaultAccountSet(QWidget *owner = nullptr, const QString &accountName = DefaultAccountName,
                             const QString &dbName = DefaultAccountDBName);

// What the wizard left behind.
struct TLoginWizardResult {
    bool Shown = false;        // a wizard window was shown
    int Loginflag = 0;         // 1: an operator logged in
    int SelectAccountFlag = 0; // 1: the program now works in a newly chosen set (then Loginflag is 1 too)
};

// Creates the login wizard owned by `owner` on `page` (0 server, 1 account
// sets, 2 operator), runs it modally through the window registry (so tests
// drive it with a ScopedModalRunner), releases it and returns its flags.
//
// When no operator logged in (the wizard was cancelled on any page), the
// login state, the shared and register connections and the last chosen set
// of the settings file are put back as they were before: a "Change
// Account-book" that chose a set and then cancelled the login leaves the
// program on the previous set with the previous operator, and returns
// SelectAccountFlag 0.
TLoginWizardResult RunLoginWizard(int page, QWidget *owner = nullptr);
