#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace till {

// Shifts are kept in the local store, one QTOnOverOrder row each, numbered
// from the QTBill row "OnOverOrder"; the SysSet keys OnOverOrderNo, OverFlag,
// OnDate and OnOperatorNo of the settings file and the shift fields of
// PosContext mirror the open one.

// The columns AddShiftAmounts may add to: the four payment kinds and the
// cash taken out.
enum class ShiftColumn { CashAmount, CardAmount, BankCardAmount, Card1Amount, GetAmount };
QString ShiftColumnName(ShiftColumn column);

// Opens a shift for the logged-in cashier with `BoxAmount` in the drawer:
// the next "OnOverOrder" number, the row (nothing sold, nothing taken,
// OverAmount = BoxAmount, payments NULL) and the SysSet keys, then the
// PosContext fields. The row and the keys are written together: when either
// fails, neither stays (the error is shown). A missing numbering row gives
// ShowHint "Getting bill number has failed!". True when the shift is open.
bool OpenShiftRecord(double BoxAmount);

// Adds `Amount` (negative for a return) to `Column` of the shift `ShiftNo`,
// and to SaleAmount too when `AddToSales`, then sets OverAmount to OnBoxAmount
// + CashAmount - GetAmount (NULL counting as 0). One local transaction (the
// caller's, when one is open on the local store). DbError when the shift
// does not exist: nothing is changed then.
void AddShiftAmounts(const QString &ShiftNo, ShiftColumn Column, bool AddToSales, double Amount);
// The same on the local store `store` (a routine that holds both stores).
class PosStore;
void AddShiftAmountsOn(const PosStore &store, const QString &ShiftNo, ShiftColumn Column, bool AddToSales,
                       double Amount);

// A handed-over shift as the hand-over summary shows it.
struct ShiftSummary {
    QString OrderNo;
    QDateTime OnTime, OverTime;
    // The nine texts in order: OnBoxAmount, SaleAmount, GetAmount,
    // OverAmount, the sales time, CashAmount, CardAmount, BankCardAmount,
    // Card1Amount (amounts by AmountText, NULL as "0.00").
    QStringList Lines;
};

// The sales time between take-over and hand-over: whole hours + "Hour " +
// whole minutes of the rest + "Minute" (both truncated), "1Hour 59Minute".
QString SalesTimeText(const QDateTime &OnTime, const QDateTime &OverTime);
// Money as the hand-over summary and the receipts show it: two decimals,
// rounded half away from zero ("121.90", "0.00").
QString AmountText(double value);

// Closes the open shift (PosContext.OnOverOrderNo) at the workstation time:
// the row gets OverFlag 1 and OverTime, SysSet gets OverFlag "1" and
// OnverBoxAmount (the OverAmount text the next take-over proposes), then
// PosContext.OverFlag becomes 1; the row is read again into `*summary`.
// When the shift's row is missing, the message "The shift <no> is not in
// the local store; there is nothing to hand over." is shown, the settings
// record that no shift is open, and the result is false; a database or
// settings-file error leaves row and keys unchanged (shown, false).
bool CloseShiftRecord(ShiftSummary *summary);

// The text summary of a hand-over for the receipt printer: the cashier, the
// figures and the sales time, each label right-aligned in its field (a
// full-width character takes two columns, as on the printer), then the
// print time and five empty lines.
QStringList PrintOverTextLines(const QString &CashierName, const ShiftSummary &summary, const QDateTime &printTime);

} // namespace till
