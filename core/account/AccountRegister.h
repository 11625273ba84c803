#pragma once
#include "common/ServerConnection.h"
#include "core/routines/DmQel.h"
#include "core/routines/Rights.h"
#include "core/routines/LoginContext.h"
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DataSet;

// The account register and the logic of the login wizard, apart from its
// window.
//
// Every account set is one database of the server, registered by a row of
// AccountInfo in the register database (default "msdb", see
// RegisterDatabaseName). The register is read and written on its own
// connection (by default DMFM.Register()); the shared connection
// (DMFM.PADOConnetion1()) carries the open account set. No transaction spans
// the two: the account database is written first, the register second, and
// register writes can be repeated.
//
// Messages go through the message service (ShowError/ShowHint and the
// questions); every value reaches SQL as a bound parameter, database names
// are checked (IsValidDatabaseName) and quoted.

// ---- Settings ------------------------------------------------------------

// The name of the register database (RegisterDatabaseName, shared with the
// till) lives in common/ServerConnection.h.

// The server login kept in ConfigServer.ini, section SysSet: servername, adm
// and admpsw (stored scrambled).
struct TServerLogin {
    QString ServerName;
    QString User;
    QString Password; // plain
};
// Reads the three keys (absent keys read as empty texts) and unscrambles the
// password.
TServerLogin ReadServerLogin(const QString &configFile);
// Writes the three keys, the password scrambled; the file is written
// owner-only. False when the file could not be written.
bool WriteServerLogin(const QString &configFile, const TServerLogin &login);

// ---- The register --------------------------------------------------------

// Opens `registerDb` on the register database of the server, creating that
// database when the server has none (the program's role may create
// databases). A hosted server name is resolved as ConnectServer does;
// `*resolvedDBName` receives the account database it names (empty
// otherwise), while the register connection itself stays on the register.
// False, with the connection closed, when the server cannot be reached or the
// database cannot be made; the reason goes to the program's log. Shows no
// message (the start-up shows its own).
bool ConnectRegister(const TServerLogin &login, const QSqlDatabase &registerDb = DMFM.Register(),
                     const QString &registerName = RegisterDatabaseName(),
                     QString *resolvedDBName = nullptr);

// Makes sure the register holds AccountInfo: when it has no such object the
// script programFolder + "/account.qel" is run (RunSqlScript, which shows its
// own message on an error). False when the table could not be made.
bool EnsureAccountRegister(const QString &programFolder,
                           const QSqlDatabase &registerDb = DMFM.Register());

// One register row. Empty columns read as 0/false/empty.
struct TAccountInfo {
    int AccountNo = 0;
    QString AccountName;
    QString DBName;
    QString SqlPath;
    int VersionFlag = 0;
    int PosFlag = 0;
    bool UseOA = false;
    QString OrgDptNo;
    int HideFlag = 0;
    int Statues = 0;
    int StorageCountType = 0;
    int GetBillType = 0;
    int OrderNoLength = 0;
    bool MinusStorage = false;
    bool UnderCostSale = false;
    bool PrintPrivew = false;
    bool DayAlarm = false;
    bool BirthAlarm = false;
    int AlarmBeforeDay = 0;
    int SGetPriceType = 0;
    int BuyPriceType = 0;
    double CPriceX = 0;
    double CPriceY = 0;
};

// The sets the wizard lists, by AccountNo: VersionFlag 10 and HideFlag 0 or
// empty; when `resolvedDBName` is not empty (a hosted server) only the set of
// that database. Database errors reach the caller (DbError).
QList<TAccountInfo> ListAccountSets(const QString &resolvedDBName = LoginContext.ResolvedDBName,
                                   const QSqlDatabase &registerDb = DMFM.Register());
// The row of a set; nullopt when there is none. Errors reach the caller.
std::optional<TAccountInfo> ReadAccountInfo(int accountNo,
                                            const QSqlDatabase &registerDb = DMFM.Register());
// The list's current row: the set whose DBName (letter case ignored) is
// SysSet/DBName of the settings file, else the first; -1 for an empty list.
int CurrentAccountIndex(const QList<TAccountInfo> &sets, const QString &configFile);

// Opens the wizard's list `dtsAccount` (the same rows as ListAccountSets,
// every register column), with the captions of its four shown columns
// (AccountNo "No.", AccountName "Name of Account", DBName "Name of Database",
// PosFlag "POS Account"), the other columns hidden, and makes the row of
// SysSet/DBName current. Errors reach the caller.
void OpenAccountList(DataSet &dtsAccount, const QString &configFile,
                     const QString &resolvedDBName = LoginContext.ResolvedDBName,
                     const QSqlDatabase &registerDb = DMFM.Register());
// The current row of an open list as a register row.
TAccountInfo AccountInfoFromDataSet(const DataSet &dataSet);

// Hides a set from the wizard's list (HideFlag 1) or shows every set again
// (HideFlag 0 on every row). The hidden keys that call them ask their
// question, require the administrator confirmation and log the action.
// Errors reach the caller.
void HideAccountSet(int accountNo, const QSqlDatabase &registerDb = DMFM.Register());
void ShowAllAccountSets(const QSqlDatabase &registerDb = DMFM.Register());

// ---- Choosing a set ------------------------------------------------------

// Copies a register row and the workstation defaults into LoginContext, as
// the wizard does when a set is chosen: AccountNo, AccountName, DBName,
// GetBillType, OrderNoLength, MinusStorage, PrintPrivew, UseOA,
// AlarmBeforeDay, SGetPriceType, BuyPriceType and OrgDptNo from the row;
// SqlPath := programFolder + "/Data/"; DefaultStoreNo, DefaultClientNo and
// DefaultSupplierNo from section Select (StoreNo, ClientNo, SupplierNo) of
// the settings file. Nothing else changes.
void FillLoginContext(const TAccountInfo &row, const QString &programFolder,
                      const QString &configFile);

// The wizard's choice of a set ("Next" on the account-set page): opens the
// shared connection on the set's database with the server login of the
// settings file, and only when that worked fills LoginContext
// (FillLoginContext), stores the set's DBName as SysSet/DBName, and makes
// sure the set has an organisation code (EnsureOrganCode). A set that cannot
// be opened: ShowError "Cannot open the account book <name>! Reason: " + the
// server's text, false, and LoginContext, the settings file and the shared
// connection stay as they were (the connection reopened on its previous
// database). Refused likewise while a transaction is open on the shared
// connection.
bool GetAccountSet(const TAccountInfo &row, const QString &programFolder, const QString &configFile,
                   const QSqlDatabase &shared = DMFM.PADOConnetion1(),
                   const QSqlDatabase &registerDb = DMFM.Register());

// The login state and the shared connection's place, kept before the wizard
// changes them, so that a "Change Account-book" or "Change Operator" that is
// cancelled goes back to the set and the operator it started from.
class TLoginSnapshot {
public:
    static TLoginSnapshot take(const QSqlDatabase &shared = DMFM.PADOConnetion1());
    // Puts LoginContext and the client visibility condition back and reopens
    // the shared connection on the database it was on (closed when it was
    // closed). False when the connection could not be reopened; LoginContext
    // is restored all the same.
    bool restore() const;

private:
    TLoginContext m_context;
    SqlCondition m_clientRight;
    QString m_connectionName, m_host, m_database, m_user, m_password, m_options;
    int m_port = -1;
    bool m_open = false;
};

// ---- Operators -------------------------------------------------------------

// The operator found by a login check.
struct TOperator {
    QString UserNo;
    QString UserCode;
    QString UserName;
};

// The wizard's operator list: UserName of every JBUser row, by UserNo.
QStringList IniOperator(const QSqlDatabase &db = DMFM.PADOConnetion1());
// The administrator confirmation's list: the system administrators, by UserNo.
QStringList AdminOperatorNames(const QSqlDatabase &db = DMFM.PADOConnetion1());

// The login check, with name and password as given (the caller trims them):
//   no JBUser row of that name: ShowError "The User Name imported is wrong!";
//   the password does not match the row's (hashed) password: ShowError
//     "The password imported is wrong!";
//   the operator is stopped (StopFlag 1): ShowError
//     "该用户帐号已停止！请与系统管理员联系";
// each nullopt; otherwise the operator. Names compare without regard to
// letter case. Database errors reach the caller.
std::optional<TOperator> CheckOPerator(const QString &name, const QString &password,
                                       const QSqlDatabase &db = DMFM.PADOConnetion1());

// The administrator confirmation's check, against the JBUser of `db`:
//   the name is no system administrator's: ShowHint "Olny administrator can do it!";
//   the password does not match: ShowError "The password imported is wrong!";
//   the administrator is stopped: ShowError "该用户帐号已停止！请与系统管理员联系";
// each false; true when confirmed.
bool CheckAdminOPerator(const QString &name, const QString &password,
                        const QSqlDatabase &db = DMFM.PADOConnetion1());

// The wizard's "Enter": trims name and password, runs CheckOPerator and, when
// it passes, fills LoginContext.UserNo, UserCode and UserName and the client
// visibility (ClientRightCondition; its text in LoginContext.ClientRightFilter),
// and, when LoginContext.OrgDptNo is set, writes the log line "Log on system".
// The rights routines read the shared connection (DMFM.PADOConnetion1()).
std::optional<TOperator> LoginOperator(const QString &name, const QString &password,
                                       const QSqlDatabase &db = DMFM.PADOConnetion1());

// Gives operator UserNo a new password, stored hashed. An empty password
// means "unchanged": nothing is written. False when there is no such
// operator. Database errors reach the caller.
bool SetOperatorPassword(const QString &UserNo, const QString &password,
                         const QSqlDatabase &db = DMFM.PADOConnetion1());

// ---- Logging ---------------------------------------------------------------

// Writes an operation-log line (XTUserLog, stamped by the server) for
// `userName` on `db` when that connection is open on an account set; false
// (with a warning in the program's log) when it could not be written.
bool WriteAccountLog(const QString &content, const QString &userName = LoginContext.UserName,
                     const QSqlDatabase &db = DMFM.PADOConnetion1());

// ---- Deleting a set ----------------------------------------------------------

// The administrator confirmation (TfrmOpertorLogin) as the deleting window
// supplies it: given a connection on the account database whose operators
// may confirm, it shows the dialog and tells whether a system administrator
// confirmed, and who.
struct TAdminConfirmation {
    bool Confirmed = false;
    QString UserName;
};
using AdminConfirm = std::function<TAdminConfirmation(const QSqlDatabase &accountDb)>;

// Deletes the register row of the set (only that row). Returns the rows
// deleted. Errors reach the caller.
int DeleteMSDBRecord(int accountNo, const QSqlDatabase &registerDb = DMFM.Register());

// The wizard's "Delete Account":
//  1. the set open on the shared connection is not deleted (ShowHint);
//  2. asks "Alarm: Are you sure to delete the Account-book?" (Yes/No);
//  3. the administrator confirmation, against the operators of the set's own
//     database (a connection of its own; the shared connection does not
//     move); a set whose database no longer exists is confirmed against the
//     set open on the shared connection, and refused when none is open;
//  4. ends the other sessions of the database (KillDatabaseSessions asks);
//  5. drops the database on the register connection, then deletes the
//     register row;
//  6. logs the deletion on the shared connection (when open on a set).
// Nothing is changed unless every question is answered Yes and the
// administrator confirms. A failing drop: ShowError "Deleting the account
// book has failed. The reason: Maybe there is someone using the account
// book." and the row stays; a row left after a dropped database is removed
// by deleting the set again.
bool DeleteAccountSet(const TAccountInfo &set, const AdminConfirm &confirm,
                      const QSqlDatabase &registerDb = DMFM.Register(),
                      const QSqlDatabase &shared = DMFM.PADOConnetion1());
