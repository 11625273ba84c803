#pragma once
#include <QString>

#include <functional>

namespace till {

class PosStore;

// The wait text of an up-sending: the counts of waiting bills and closed shifts.
QString UploadWaitText(int bills, int shifts);

// What an up-sending did.
struct UploadCounts {
    int Bills = 0;      // bills waiting at the start
    int BillsSent = 0;  // now on the server and gone from the local store
    bool Stopped = false; // the connection to the server was lost
    int Shifts = 0;     // closed shifts waiting at the start
    int ShiftsSent = 0; // now on the server and gone from the local store
};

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
    // deletes it. A refused bill is reported with its reason and kept; a
    // lost connection ends the run with one message.
    UploadCounts UploadBills();
    UploadCounts UploadShifts();
    // True while an up-sending runs (a second one does nothing).
    static bool Running();

private:
    const PosStore &m_server;
    const PosStore &m_local;
};

} // namespace till
