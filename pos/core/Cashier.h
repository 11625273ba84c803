#pragma once
#include "pos/core/Stores.h"

#include <QString>

namespace till {

// A cashier row of QTCashier, without its password.
struct CashierRow {
    QString CashierNo, CashierCode, CashierName;
};

// The cashier of the till's shop (PosContext.ShopNo) with the code `Code`
// whose stored password hash matches `Password` (VerifyPassword; an empty
// stored value matches only an empty entry), read on `store`: the server
// online, the local copy off-net. Shop and code are bound values; the typed
// password never reaches SQL or a log, it is only checked against the hashes
// read. The first matching row (by CashierNo) goes to `*matched`.
bool CheckCashierLogin(const QString &Code, const QString &Password, CashierRow *matched = nullptr);
bool CheckCashierLogin(const PosStore &store, const QString &Code, const QString &Password,
                       CashierRow *matched = nullptr);

// True when QTCashierRight of `store` holds the row (CashierNo, RightID).
bool HasCashierRight(const QString &CashierNo, int RightID);
bool HasCashierRight(const PosStore &store, const QString &CashierNo, int RightID);

// The refusal most guarded actions show without their right.
inline const char *const NotAuthorizedText = "You are not authorized to use this operation!";

// The logged-in cashier's right `RightID` on the store of the work mode;
// without it ShowHint "You are not authorized to use this operation!" and
// false.
bool CashierMay(int RightID);
// CashierMay, with a database error shown (ShowError) and taken as a refusal.
bool CashierMayShowingErrors(int RightID);

} // namespace till
