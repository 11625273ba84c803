#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The daily balance: the waiting till bills (QTSaleOrder with TotalFlag 0 or
// NULL) become audited back-office documents of the retail client "0". Per
// calendar day, warehouse and shopping guide (bills without a guide, NULL or
// '', form one group) one sales order for the goods sold and one sales
// return order for the goods taken back; per order a sales stock bill that
// moves the stock and a receipt that books the takings on the retail
// account "003". Then the bills are marked balanced (TotalFlag 1).
//
// Everything happens in one transaction on the given connection, set-based:
//   * an advisory lock first, so a second run waits and then finds only the
//     bills still waiting;
//   * the bills are marked (Memo '1') inside the transaction, and only those
//     are repaired, grouped and balanced; a bill saved meanwhile waits for
//     the next run;
//   * numbers come in blocks (NextBillNumbers), one statement per bill type;
//   * one insert … select per table; the stock moves per generated stock bill
//     (sales first, then returns) through the same posting as any stock bill,
//     without cost changes;
//   * TotalFlag is set only on the marked bills, and the count is checked.
// Any failure (a refused stock movement, a missing bill type, a lost
// connection) rolls everything back, numbers included.
//
// Takings. A group's deduction A (the sum of its bills' AdjustAmount) is
// booked once: on the sales order, or on the return order when the group
// sold nothing. The retail account moves by the sum of Amount − AdjustAmount
// of the bills. Stock bills keep PayAmount + AdjustAmount = Amount; receipts
// are of pay type 1 with Amount = NowCollated + Adjust and carry the signed
// values (negative for returns).
//
// The four generated headers carry PosBalanceFlag 1: the sales windows
// refuse to anti-audit or reverse them.
struct TDayBalanceResult {
    int Bills = 0; // till bills balanced; 0 when nothing waited
    QStringList SalesOrders, ReturnOrders, StockBills, Receipts;
};

class TDayBalance
{
public:
    // `checkMan`: the operator stamped as auditor; `minusStorage`: stock may
    // go below zero (LoginContext.MinusStorage).
    TDayBalance(const QSqlDatabase &db, const QString &checkMan, bool minusStorage);

    // Progress values 10 … 100 while it runs (nothing when there is nothing
    // to balance).
    std::function<void(int)> Progress;

    // Runs the balance. Throws DbError on any failure, with everything rolled
    // back; a refused stock movement gives RefusalText's text.
    TDayBalanceResult Run();

    // The refusal of a goods whose stock would go below zero.
    static QString RefusalText(const QString &goodsName, double stockQty);

private:
    void progress(int value) const;
    QSqlDatabase m_db;
    QString m_checkMan;
    bool m_minusStorage;
};

// The "Daily-balance" command with its messages. Interactive: "No pos bill
// for doing Daily-balance!" or "Daily balance succeeds!". Both modes show a
// failure as "Daily balance failed! Reason:" + the error text; an automatic
// run also logs it, and a lost connection is passed on (the application's
// error handler reconnects). The mode is LoginContext.AutoDayBalance (1:
// automatic). Returns the number of bills balanced (0 also after failure).
int RunDayBalance(const QSqlDatabase &db, const std::function<void(int)> &progress = {});
