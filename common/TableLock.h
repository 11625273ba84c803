#pragma once
#include <QSqlDatabase>
#include <QString>

// Waits for and takes the transaction-level lock that guards the largest
// values of `TableName` (one lock per table name, whatever its letter case,
// on the connection's database). Held until the transaction ends; outside a
// transaction it is released at once and guards nothing. The back office and
// the till take the same lock, so a key one of them computes as "largest + 1"
// is never computed again by the other before the first commits.
void LockTableMaximum(const QSqlDatabase &db, const QString &TableName);
