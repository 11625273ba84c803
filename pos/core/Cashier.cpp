/*
 * Answers whether a code and password belong to a cashier of this shop, and whether a cashier
 * holds a right. The forms without a store pass byMode() to those with one. Database errors go
 * through to the caller, except in CashierMayShowingErrors.
 */
#include "pos/core/Cashier.h"

#include "common/Messages.h"
#include "common/Password.h"
#include "platform/db/DbError.h"
#include "pos/core/PosContext.h"

#include <QSqlQuery>

namespace till {

bool CheckCashierLogin(const QString &Code, const QString &Password, CashierRow *matched)
{
    return CheckCashierLogin(byMode(), Code, Password, matched);
}

bool CheckCashierLogin(const PosStore &store, const QString &Code, const QString &Password, CashierRow *matched)
{
    QSqlQuery q = store.exec(QStringLiteral("select CashierNo, CashierCode, CashierName, Password from QTCashier"
                                            " where ShopNo = :shop and CashierCode = :code order by CashierNo"),
                             {{"shop", PosContext.ShopNo}, {"code", Code}});
    // Several rows may share a code. A password that does not match moves on to the next row, so
    // the second of two such cashiers can still log in.
    while (q.next()) {
        const QString stored = q.value(3).isNull() ? QString() : q.value(3).toString();
        if (!VerifyPassword(stored, Password))
            continue;
        // Filled only on a match; after a false the caller's row is unchanged.
        if (matched)
            *matched = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        return true;
    }
    return false;
}

bool HasCashierRight(const QString &CashierNo, int RightID)
{
    return HasCashierRight(byMode(), CashierNo, RightID);
}

bool HasCashierRight(const PosStore &store, const QString &CashierNo, int RightID)
{
    return store.exec(QStringLiteral("select 1 from QTCashierRight where CashierNo = :no and RightID = :id limit 1"),
                      {{"no", CashierNo}, {"id", RightID}})
        .next();
}

bool CashierMay(int RightID)
{
    // An error in this query skips the hint, so a failed read is not reported as a missing right.
    if (HasCashierRight(PosContext.CashierNo, RightID))
        return true;
    ShowHint(QString::fromLatin1(NotAuthorizedText));
    return false;
}

bool CashierMayShowingErrors(int RightID)
{
    try {
        return CashierMay(RightID);
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
}

} // namespace till
