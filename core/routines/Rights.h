#pragma once
#include "platform/db/SqlCondition.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// Operators' rights and the client visibility marks.
//
// Operators (JBUser) hold rights per module: a module is a window, named by
// its form name, or a pseudo-module that names a finer ability. XTModule lists
// the guarded modules, XTSysRight the right kinds (AsRightName: the action a
// right enables), XTOPRight the rights granted to each operator. Two rules hold
// everywhere:
//   * a system administrator (JBUser.SystemFlag 1) holds every right, even on
//     modules and right names that do not exist;
//   * a module without a guarding XTModule row (IsMain 1) is not guarded: every
//     operator holds every right on it.
// All routines run on the shared connection (DMFM.PADOConnetion1()) with
// every value bound; database errors reach the caller as DbError.

// Pseudo-modules: XTModule rows that are no window. Holding any right of one
// grants its ability (HasModuleRight).
inline constexpr const char *CostPriceViewModule = "CostPriceView"; // see cost prices
inline constexpr const char *SeeShopMoneyModule = "SeeShopMoney";   // shops' money on the desktop
inline constexpr const char *SeeMonthMoneyModule = "SeeMonthMoney"; // month's money on the desktop

// The eight window actions that rights guard, in toolbar order.
QStringList GuardedActions();
// The guarded action a right kind enables: bAdd, bEdit, bPrint, bExcel,
// bCheck, bRed and bUnCheck enable the action of the same name, bDelete
// enables bDeleteOrder; any other name (finer rights) enables none (empty).
QString ActionOfRight(const QString &AsRightName);

// A JBUser row with that code (letter case ignored) and SystemFlag 1.
bool IsSystemUser(const QString &UserCode);
// A JBUser row with that key and SystemFlag 1. The operator re-login dialog
// decides by the key of the operator chosen (kept as the list entry's data),
// so that the test cannot land on another operator of the same name.
bool IsSystemUserNo(const QString &UserNo);

// ModuleName of the module's guarding XTModule row (IsMain 1); empty when
// there is none (or when that row has no name: see IsModuleGuarded).
QString GetModuleName(const QString &ModuleNo);
// True when the module has a guarding XTModule row (IsMain 1).
bool IsModuleGuarded(const QString &ModuleNo);

// True when operator UserNo holds the right RightName (an XTSysRight
// AsRightName) on the module: when the operator is a system administrator,
// when the module is not guarded, or when XTOPRight has the grant. Callers
// pass LoginContext.UserNo.
bool HasRight(const QString &UserNo, const QString &ModuleNo, const QString &RightName);
// True when the logged-in operator (LoginContext.UserNo) holds any right on
// the module or pseudo-module (system administrators and unguarded modules
// as above). False while nobody is logged in.
bool HasModuleRight(const QString &ModuleNo);

// What an operator may do in a window, as the rights load of every window
// applies it.
struct TModuleRights {
    bool ViewRight = false; // false: the window tells the operator so and closes
    QStringList Actions;    // guarded actions to enable (GuardedActions order)
};
// A system administrator or an unguarded module: view right and all eight
// actions. Otherwise the view right is a grant whose right kind has SysFlag 1;
// without it nothing is enabled; with it every other granted right kind
// enables its action (ActionOfRight).
TModuleRights GetModuleRights(const QString &UserNo, const QString &ModuleNo);

// Client visibility. JBClient.OperatorRight holds the marks "P" + UserNo + "P"
// of the operators who may see the client; NULL means every operator may.
// The mark of an operator.
QString ClientOperatorMark(const QString &UserNo);
// Adds (Remove false) the operator's mark to the client when it is absent, or
// removes (Remove true) every occurrence of it when present, in one
// conditional update, so that two operators changing marks of one client at
// once lose none. True when the client's row changed. Runs on `db`, by default
// the shared connection, inside the caller's transaction when one is open.
bool SetClientOperatorRight(const QString &ClientNo, const QString &UserNo, bool Remove);
bool SetClientOperatorRight(const QSqlDatabase &db, const QString &ClientNo, const QString &UserNo,
                            bool Remove);
// The condition that limits client lists to the clients the operator may see:
// "1=1" for a system administrator (by UserCode); otherwise the clients that
// carry the operator's mark or no mark at all (NULL), the mark bound as the
// value ":OperatorMark". A client whose marks are an empty text is visible
// only to system administrators.
SqlCondition ClientRightWhere(const QString &UserNo, const QString &UserCode);

// The client visibility condition of the logged-in operator, with its bound
// value (LoginContext.ClientRightFilter holds only its text).
const SqlCondition &ClientRightCondition();
void SetClientRightCondition(const SqlCondition &condition);
