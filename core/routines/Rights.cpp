/*
 * Answers what an operator may do in a module and which clients the operator may see. The module
 * checks share two SQL fragments, one for the cases where every right is held and one for the
 * granted rights, so the rules stay the same across HasRight, HasModuleRight and GetModuleRights.
 * Client visibility rests on marks stored in the client's row: one part edits them, another builds
 * the condition that searches for them. That condition is kept in one static object for the
 * logged-in operator and has to be set before lists use it.
 */
#include "core/routines/Rights.h"

#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace
{
// True when the operator is a system administrator or the module is not
// guarded: either way every right on the module is held.
const char *const HoldsEveryRight =
    "exists (select 1 from JBUser where UserNo = :UserNo and SystemFlag = 1)"
    " or not exists (select 1 from XTModule where ModuleNo = :ModuleNo and IsMain = 1)";

// Starts with a space and "from" so that a caller can put its own select list in front and add
// further "and" tests behind. Both fragments need :UserNo and :ModuleNo bound.
const char *const GrantsOfModule = " from XTOPRight r"
                                   " join XTModule m on m.ModuleId = r.ModuleID"
                                   " join XTSysRight s on s.RightTypeNo = r.RightTypeNo"
                                   " where r.UserNo = :UserNo and m.ModuleNo = :ModuleNo";
} // namespace

QStringList GuardedActions()
{
    return {QStringLiteral("bAdd"),   QStringLiteral("bEdit"),   QStringLiteral("bDeleteOrder"),
            QStringLiteral("bPrint"), QStringLiteral("bExcel"),  QStringLiteral("bCheck"),
            QStringLiteral("bRed"),   QStringLiteral("bUnCheck")};
}

QString ActionOfRight(const QString &AsRightName)
{
    const QString name = AsRightName.trimmed();
    // The right kind and the window action have different names here, so this pair is mapped by
    // hand.
    if (name.compare(QLatin1String("bDelete"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("bDeleteOrder");
    // Without this test the loop below would accept the name, because bDeleteOrder is itself in
    // GuardedActions.
    if (name.compare(QLatin1String("bDeleteOrder"), Qt::CaseInsensitive) == 0)
        return {};
    // Returns the list's own spelling, so " BADD" gives "bAdd" and later case-sensitive
    // comparisons match.
    for (const QString &action : GuardedActions())
        if (name.compare(action, Qt::CaseInsensitive) == 0)
            return action;
    return {};
}

bool IsSystemUser(const QString &UserCode)
{
    return sqlScalar(
               DMFM.PADOConnetion1(),
               QStringLiteral(
                   "select exists (select 1 from JBUser where UserCode = :UserCode and SystemFlag = 1)"),
               {{"UserCode", UserCode}})
        .toBool();
}

bool IsSystemUserNo(const QString &UserNo)
{
    return sqlScalar(DMFM.PADOConnetion1(),
                     QStringLiteral(
                         "select exists (select 1 from JBUser where UserNo = :UserNo and SystemFlag = 1)"),
                     {{"UserNo", UserNo}})
        .toBool();
}

QString GetModuleName(const QString &ModuleNo)
{
    return sqlScalar(
               DMFM.PADOConnetion1(),
               QStringLiteral("select ModuleName from XTModule where ModuleNo = :ModuleNo and IsMain = 1"),
               {{"ModuleNo", ModuleNo}})
        .toString();
}

bool IsModuleGuarded(const QString &ModuleNo)
{
    return sqlScalar(DMFM.PADOConnetion1(),
                     QStringLiteral(
                         "select exists (select 1 from XTModule where ModuleNo = :ModuleNo and IsMain = 1)"),
                     {{"ModuleNo", ModuleNo}})
        .toBool();
}

// RightName is compared with the stored AsRightName and does not pass through ActionOfRight: a
// right stored as bDelete is found as "bDelete", not as "bDeleteOrder".
bool HasRight(const QString &UserNo, const QString &ModuleNo, const QString &RightName)
{
    return sqlScalar(DMFM.PADOConnetion1(),
                     QStringLiteral("select %1 or exists (select 1%2 and s.AsRightName = :RightName)")
                         .arg(QLatin1String(HoldsEveryRight), QLatin1String(GrantsOfModule)),
                     {{"UserNo", UserNo}, {"ModuleNo", ModuleNo}, {"RightName", RightName}})
        .toBool();
}

bool HasModuleRight(const QString &ModuleNo)
{
    // Must come before the query: on an unguarded module the "not exists" part would be true even
    // for an empty UserNo.
    if (LoginContext.UserNo.isEmpty())
        return false;
    return sqlScalar(DMFM.PADOConnetion1(),
                     QStringLiteral("select %1 or exists (select 1%2)")
                         .arg(QLatin1String(HoldsEveryRight), QLatin1String(GrantsOfModule)),
                     {{"UserNo", LoginContext.UserNo}, {"ModuleNo", ModuleNo}})
        .toBool();
}

TModuleRights GetModuleRights(const QString &UserNo, const QString &ModuleNo)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    const SqlParams params{{"UserNo", UserNo}, {"ModuleNo", ModuleNo}};
    TModuleRights rights;
    if (sqlScalar(db, QStringLiteral("select %1").arg(QLatin1String(HoldsEveryRight)), params).toBool()) {
        rights.ViewRight = true;
        rights.Actions = GuardedActions();
        return rights;
    }
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select distinct s.AsRightName, coalesce(s.SysFlag, 0) as SysFlag%1")
                              .arg(QLatin1String(GrantsOfModule)),
                          params);
    // May also collect empty texts from finer rights and repeated names; neither reaches the
    // result, since only names in GuardedActions are looked up.
    QStringList enabled;
    while (q.next()) {
        if (q.value(1).toInt() == 1)
            rights.ViewRight = true;
        else
            enabled << ActionOfRight(q.value(0).toString());
    }
    // Decided after the loop because the rows come in no fixed order, so the view right may follow
    // the actions.
    if (!rights.ViewRight)
        return rights;
    // Walking the fixed list gives toolbar order without duplicates: grants bPrint and bDelete
    // come out as bDeleteOrder, bPrint.
    for (const QString &action : GuardedActions())
        if (enabled.contains(action))
            rights.Actions << action;
    return rights;
}

// The P on both sides keeps keys apart in a plain text search: "P1P" is not found in "P12P". Two
// marks in a row read "P1PP2P".
QString ClientOperatorMark(const QString &UserNo)
{
    return QLatin1Char('P') + UserNo + QLatin1Char('P');
}

bool SetClientOperatorRight(const QString &ClientNo, const QString &UserNo, bool Remove)
{
    return SetClientOperatorRight(DMFM.PADOConnetion1(), ClientNo, UserNo, Remove);
}

// Adding to a client whose marks are NULL limits it from all operators to this one; removing from
// NULL matches no row and returns false. Removing the last mark leaves an empty text, not NULL.
bool SetClientOperatorRight(const QSqlDatabase &db, const QString &ClientNo, const QString &UserNo,
                            bool Remove)
{
    // An empty key would make the mark "PP", which also occurs where two marks meet: removing it
    // from "P1PP2P" would leave "P12P" and destroy both.
    if (UserNo.isEmpty())
        return false;
    // Each statement reads and writes the marks under the row lock it takes,
    // so a concurrent change of the same client is waited for and kept.
    const QString sql =
        Remove ? QStringLiteral("update JBClient set OperatorRight = replace(OperatorRight, :Mark, '')"
                                " where ClientNo = :ClientNo and strpos(OperatorRight, :Mark) > 0")
               : QStringLiteral(
                     "update JBClient set OperatorRight = coalesce(OperatorRight, '') || :Mark"
                     " where ClientNo = :ClientNo and strpos(coalesce(OperatorRight, ''), :Mark) = 0");
    return sqlCommand(db, sql, {{"Mark", ClientOperatorMark(UserNo)}, {"ClientNo", ClientNo}}) > 0;
}

// Both arguments must belong to the same operator: the code decides on administrator status, the
// key forms the mark. The parentheses hold the "or" together when the condition is joined to
// others with "and".
SqlCondition ClientRightWhere(const QString &UserNo, const QString &UserCode)
{
    if (IsSystemUser(UserCode))
        return SqlCondition::always();
    return SqlCondition(QStringLiteral("(OperatorRight is null or strpos(OperatorRight, :OperatorMark) > 0)"),
                        {{"OperatorMark", ClientOperatorMark(UserNo)}});
}

namespace {
// Built on first use, so it does not depend on the initialisation order of other globals; until it
// is set it holds a default-constructed condition.
SqlCondition &clientRight()
{
    static SqlCondition condition;
    return condition;
}
} // namespace

// Gives a reference to the shared object, so a later SetClientRightCondition also changes what a
// holder of it sees.
const SqlCondition &ClientRightCondition()
{
    return clientRight();
}

// Both copies change together here. For an ordinary operator the text contains the :OperatorMark
// placeholder, so a query built from the text alone still needs that value bound.
void SetClientRightCondition(const SqlCondition &condition)
{
    clientRight() = condition;
    LoginContext.ClientRightFilter = condition.text();
}
