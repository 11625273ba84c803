#pragma once
#include <QString>

#include <functional>

namespace till {

class PosStore;

// What an up-sending did.
struct UploadCounts {
    int Shifts = 0;     // closed shifts waiting at the start
    int ShiftsSent = 0; // now on the server and gone from the local store
};

// The up-sending of what the till stored off-net. Closed shifts (`OverFlag`
// 1) go to the server's QTOnOverOrder when it has no row of that number,
// and leave the local store only after the server's commit; a server row of
// that number with another shop, cashier or take-over time is a conflict:
// reported, kept locally. One up-sending runs at a time in the process.
class Uploader {
public:
    Uploader(const PosStore &server, const PosStore &local);

    std::function<void(const QString &)> WaitText;

    UploadCounts UploadShifts();
    // True while an up-sending runs (a second one does nothing).
    static bool Running();

private:
    const PosStore &m_server;
    const PosStore &m_local;
};

} // namespace till
