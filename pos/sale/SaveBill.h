#pragma once
#include <QList>
#include <QString>

class DataSet;

namespace till
{

class PosStore;

// What a save did.
struct SaveOutcome {
    bool saved = false;         // the bill is stored (now or by an earlier try)
    bool alreadyStored = false; // the store held the bill's TillBillId: nothing written
    QString orderNo;            // the number stored (a taken number is replaced)
    int cardKind = 0;           // 0 no card, 1 common, 2 saving card
    double points = 0;          // points the bill added to its card
    double cardBalance = 0;     // the saving card's balance after the save
    QString refusal;            // the refusal or error text when not saved
    bool refused = false;       // the store's data refused the bill (card, voucher, number), no error
};

// Writes one finished bill (Header: one row with the columns of
// QTSaleOrder, TillBillId among them; Lines: the lines) on `target` in one
// transaction: header and lines, the card's totals and points and the
// saving card's payment, the voucher mark and, on the server, the counters
// the other tills copy by. `local` is the till's own store: off-net it is
// `target` and the shift amounts of a live sale are added in the same
// transaction, which also drops a pending row of the same TillBillId (left
// by a linked-net try whose connection broke as the server committed), so
// the shift counts the bill once; linked-net they wait in a pending row
// keyed by TillBillId and are added once the server has committed.
//
// The card kind comes from the card's CardType and the points base leaves
// out the lines the settings exclude, so a bill sent up later is counted as
// it was sold. A saving card's balance falls only while it covers the
// payment and a voucher is taken only while unused; either refusal rolls
// everything back. A TillBillId the target already holds is reported saved
// without writing again. On the server, a number another bill holds is
// replaced by the next free one (Header and Lines take it).
//
// Database errors and refusals are returned in `refusal`, never thrown.
SaveOutcome SaveBillOn(const PosStore &target, const PosStore &local, DataSet &Header, DataSet &Lines,
                       bool Live);

// SavePosBill: SaveBillOn on the store of the work mode and the local
// store; a failure is shown (" Saving pos bill has failed! Reason: " linked-
// net, "Saving pos bill has failed! Reason:" off-net, followed by the
// reason, error icon, empty caption; a refusal by its own text).
bool SavePosBill(DataSet &Header, DataSet &Lines, bool Live, SaveOutcome *outcome = nullptr);

// A pending row left by a save interrupted after the server's commit or
// before it: applied to the shift when `server` holds the bill, else
// dropped. Run at the online start. Returns how many rows were applied.
int SettlePendingShiftAmounts(const PosStore &server, const PosStore &local);

// A bill kept on the till, and why.
struct BillReason {
    QString OrderNo;
    QString Reason;
};
// The local bills the server's data refused at up-sending (QTSetAsideBill),
// with its reason, by number. They stay in QTSaleOrder until sent.
QList<BillReason> SetAsideBills(const PosStore &local);
// The cashier right that sends a set-aside bill again.
inline constexpr int RetrySetAsideRight = 6;

// The refusal texts.
inline const QString CardBalanceRefusal = QStringLiteral("The balance in the card is not enough!");
inline const QString VoucherRefusal = QStringLiteral("The voucher can not  be found !");
inline const QString OneHeaderRefusal = QStringLiteral("There can be only one main-table note!");
// A bill sent up later whose number the server holds for another bill.
inline const QString NumberTakenRefusal =
    QStringLiteral("The server already holds another bill numbered [%1]: this bill stays on the till.");

} // namespace till
