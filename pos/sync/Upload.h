#pragma once
#include <QList>
#include <QString>

#include "pos/sale/SaveBill.h"

#include <functional>

namespace till {

class PosStore;

// The wait text of an up-sending: the counts of waiting bills and closed shifts.
QString UploadWaitText(int bills, int shifts);

// A bill or shift that was not sent, and why.
struct UploadFailure {
    QString OrderNo;
    QString Reason;
    bool Shift = false; // a closed shift, else a bill
};


// What an up-sending did.
struct UploadCounts {
    int Bills = 0;      // bills tried (waiting at the start, not set aside)
    int BillsSent = 0;  // now on the server and gone from the local store
    bool Stopped = false; // the connection to the server was lost
    int Shifts = 0;     // closed shifts waiting at the start
    int ShiftsSent = 0; // now on the server and gone from the local store
    QList<UploadFailure> Failed;   // bills and shifts of this run that stay, with the reason
    QList<BillReason> SetAside;    // bills the server refused (now or before), kept aside
};

// The cashier's report of an up-sending: what was sent, or that there was
// nothing to send; which bills and shifts failed and why; the bills set
// aside and how to send them again.
QString UploadSummary(const UploadCounts &counts);


// The up-sending of what the till stored off-net. Bills go first (see
// UploadBills). Closed shifts (`OverFlag`
// 1) go to the server's QTOnOverOrder when it has no row of that number,
// and leave the local store only after the server's commit; a server row of
// that number with another shop, cashier or take-over time is a conflict:
// reported, kept locally. One up-sending runs at a time in the process.
class Uploader {
public:
    Uploader(const PosStore &server, const PosStore &local);

    // Called once with UploadWaitText before the first bill (the wait window).
    std::function<void(const QString &)> WaitText;
    // Called after each bill has left the local store (tests follow a run).
    std::function<void(const QString &orderNo)> BillSent;

    // UploadLocalData: the bills, then (unless the connection was lost) the
    // closed shifts. A local store that cannot be read ends the run with its
    // error (Stopped).
    UploadCounts UploadLocalData();
    // Every waiting bill through SaveBillOn on the server with Live false
    // (the server records its TillBillId and writes nothing more when it
    // already holds it); after the server's commit one local transaction
    // deletes it. A bill the server's data refuses (a saving card spent or
    // a voucher used at another till meanwhile, a number held by another
    // bill) is reported with its reason, kept, and set aside with that
    // reason (QTSetAsideBill): later runs pass it by, so it never holds up
    // the others. Another failure keeps the bill for the next run; a lost
    // connection ends the run with one message.
    UploadCounts UploadBills();
    // Sends one set-aside bill again (after its cause was settled, say a
    // top-up): sent, it leaves the local store and the set-aside list; a
    // new refusal keeps it aside with the new reason.
    UploadCounts RetrySetAsideBill(const QString &orderNo);
    UploadCounts UploadShifts();
    // True while an up-sending runs (a second one does nothing).
    static bool Running();

private:
    UploadCounts sendBills(const QStringList &orders);
    const PosStore &m_server;
    const PosStore &m_local;
};

} // namespace till
