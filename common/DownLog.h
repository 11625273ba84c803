#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The change counter DownLogNo of the tables that the tills copy row by row
// (JBStore, JBEmployee, JBGoods, QTVoucher, QTShop, QTShopTem, QTCards,
// QTCashier). A till copies the rows whose DownLogNo is at least the last
// counter it stored, so every change must carry a number larger than any the
// tills may already have seen, and numbers must be handed out in the order in
// which the changes become visible.

// Sets DownLogNo of the row of `table` whose `keyField` equals `keyValue` to
// the table's largest DownLogNo plus one and returns the new number; 0 when
// no row has that key (nothing changes then).
//
// Inside a transaction the table's maximum lock (LockTableMaximum) is held
// until that transaction ends, so a raise on another connection waits and
// then takes the next number: two connections never get the same number and
// the numbers grow in commit order. Call it inside the transaction that saves
// the row. Outside a transaction it runs in one of its own.
//
// `table` and `keyField` are names written in the program (DbError
// otherwise); the key value is bound. Database errors reach the caller.
qint64 RaiseDownLogNo(const QSqlDatabase &db, const QString &table, const QString &keyField,
                      const QVariant &keyValue);
