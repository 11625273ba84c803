#pragma once
#include "core/account/AccountRegister.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Making account sets and keeping their options: the logic of the account-set
// dialog and of the first-run routine, apart from their windows.
//
// A set is made in ordered steps, since a database cannot be created inside a
// transaction: the database is restored first, the register row written
// second; when the row cannot be written the new database is dropped again,
// so nothing half-made survives. Restores run on the server of the shared
// connection (RestoreDatabase); the register is written on its own
// connection.

// The default set that the first run creates.
inline const QString DefaultAccountName = QStringLiteral("Pos(Back)(Default)");
inline const QString DefaultAccountDBName = QStringLiteral("Zuvo10");

// Texts the account-set windows show around these routines.
inline const QString CreatedAccountQuestion = QStringLiteral(
    "Congratulations! Saving the account book has succeeded.\n\rDo you set the Account-book parameters?");
inline const QString CreatingDefaultAccountText =
    QStringLiteral("Creating the Default Account,please wait for a moment......");

// The field a failed check puts the focus on.
enum class TAccountField { None, AccountName, DBName };

// The checks of a new set's names (trimmed by the caller); the first failing
// rule wins, shows its message and names the field to focus:
//  1. empty account name: ShowHint "The account-book name can not be empty !";
//  2. empty database name: ShowHint "The database name can not be empty !";
//  3. a database name beginning with "Demo" (letter case counts): ShowHint
//     "the name of  database name can not include Demo";
//  4. an account or database name beginning with a digit: message box
//     "The first letter of the accout name and database name should be
//     letter!  " (caption "hint", information icon), database name;
//  5. a database name the server cannot hold (a letter or "_", then up to 62
//     letters, digits or "_"): ShowHint "The database name can only include
//     letters, digits and _ , and not more than 63 characters !";
//  6. a registered set of that account name (letter case ignored): ShowHint
//     "The same name of account book or database name  exist!";
//  7. a registered set of that database name, or a database of that name on
//     the server (letter case ignored): ShowHint "The same name of account
//     book or Database Name Name exist!".
// TAccountField::None when the names pass. Database errors reach the caller.
TAccountField CheckAccount(const QString &accountName, const QString &dbName,
                           const QSqlDatabase &registerDb = DMFM.Register());

// Registers a new set: one AccountInfo row with AccountNo = the largest
// number + 1, the names, SqlPath = the data folder, VersionFlag 10, PosFlag 1
// when no row has it yet (else 0), UseOA off and the other options at their
// defaults. The number is taken under the register's maximum lock inside a
// transaction (the caller's, when one is open on the register connection), so
// two workstations never take the same one. False, inserting nothing, when a
// name is empty. Database errors (for instance a name registered meanwhile)
// reach the caller.
bool insetToAccount(const QString &accountName, const QString &dbName, const QString &dataFolder,
                    const QSqlDatabase &registerDb = DMFM.Register());
// The same, as the first-run routine calls it.
bool UpdateAccountInp(const QString &accountName, const QString &dbName, const QString &dataFolder,
                      const QSqlDatabase &registerDb = DMFM.Register());

// The backup a new set is restored from: programFolder + "/Data/Vlto.dat"
// (empty set), "/Data/yszt.dat" (demo data) or, for data processing,
// "/New.dat".
QString AccountTemplateFile(const QString &programFolder, bool demoData, bool dataProcessing = false);

// What the account-set dialog's first page asks for.
struct TNewAccountSet {
    QString AccountName;
    QString DBName;
    QString TemplateFile; // the backup to restore (AccountTemplateFile)
    QString AttachFile;   // not empty: "attach" mode, the set is made from this backup file
};

// Progress of a creation: called with 20 after the checks, 20 after the
// database was made and 50 after it was registered.
using AccountProgress = std::function<void(int step)>;

// The account-set dialog's "Next" on its first page:
//  1. CheckAccount (trimmed names);
//  2. in attach mode the picked file must exist (ShowError
//     "数据库MDF或LDF文件不存在") and its name without extension must differ
//     from the database name (ShowError "数据库名不能为" + the file's path);
//  3. the template backup must exist in both modes (ShowError
//     "VLTO.dat file not Exist");
//  4. AttachDatabase (attach mode) or RestoreDatabase of the template, which
//     show their own messages on failure;
//  5. insetToAccount; when the set cannot be registered, the new database is
//     dropped again and the message "Setting up the account book has
//     failed!The reason:" + the error text (no caption, error icon) is shown.
// Steps 1 to 5 run under the register's account creation lock, so no other
// workstation makes a set of the same name in between. True when the set is
// made and registered; the creation is logged on the shared connection when
// that is open on a set.
bool CreateAccountSet(const TNewAccountSet &set, const AccountProgress &progress = {},
                      const QSqlDatabase &registerDb = DMFM.Register());

// The first-run routine: makes sure the register holds AccountInfo
// (EnsureAccountRegister) and, once per server, creates the default set from
// programFolder + "/Data/Vlto.dat" and registers it. Does nothing when a set
// with VersionFlag 10 is registered, when a set of the default database or
// account name is registered, when the default database already exists on the
// server (it is never replaced), or when the template is missing. Runs under
// a server-wide lock, so two workstations starting at once create it once.
// `busy` is called with true before the restore and false after it (the
// message window). A failure: message box "Created the Default Account has
// failed! Reason:" + the error text (no caption, error icon), and the new
// database is dropped again. True when the default set was created.
bool CreateDemoAccount(const QString &programFolder, const std::function<void(bool)> &busy = {},
                       const QSqlDatabase &registerDb = DMFM.Register(),
                       const QString &accountName = DefaultAccountName,
                       const QString &dbName = DefaultAccountDBName);

// ---- Options ---------------------------------------------------------------

// The options page: the register row of a set (ReadAccountInfo).
// Checking "This account book is POS account-book": false, after ShowHint
// "Found a account book has been set to POS account book! …", when another
// set than `accountNo` has PosFlag 1 (the box is then unchecked); true
// otherwise. Unchecking it: ShowHint "If there is a POS being used, don't
// cancel the POS warehouse!" and true.
bool CheckPosFlag(int accountNo, bool checked, const QSqlDatabase &registerDb = DMFM.Register());

// "OK" on the options page: writes the options of the set's row (MinusStorage,
// UnderCostSale, PrintPrivew, UseOA, PosFlag, SGetPriceType, CPriceY,
// BuyPriceType, CPriceX, GetBillType, OrderNoLength, StorageCountType,
// BirthAlarm, AlarmBeforeDay); names, folder and flags of the register stay.
// A PosFlag 1 while another set has it is refused with the POS message of
// CheckPosFlag (the register's index enforces it as well); any other refusal:
// ShowError "Saving the account book parameters has failed! Reason: " + the
// server's text. False when nothing was written.
bool WriteAccountOptions(const TAccountInfo &options, const QSqlDatabase &registerDb = DMFM.Register());

// After "OK": copies the row into LoginContext (AccountNo, AccountName,
// DBName, SqlPath, GetBillType, OrderNoLength, MinusStorage, AlarmBeforeDay,
// SGetPriceType, BuyPriceType, OrgDptNo, PrintPrivew, UseOA) when it is the
// set open on the shared connection (LoginContext.AccountNo); the options of
// another set take effect when that set is chosen. The workstation defaults
// are not copied.
void ApplyAccountOptions(const TAccountInfo &row);
