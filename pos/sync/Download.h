#pragma once
#include <QList>
#include <QString>

#include <functional>

namespace till {

class PosStore;

// One step of the master-data download: the wait text shown before it, the
// table, its key and whether it is copied by counter (`DownLogNo`) or whole.
struct DownloadStep {
    QString WaitText;
    QString Table;
    QString KeyField;
    bool Counted;
};
// The thirteen steps, in order.
const QList<DownloadStep> &DownloadSteps();
// The wait text shown when a download starts.
QString DownloadStartText();

// True when `server` still answers (after a failure: was the connection lost?).
bool ServerReachable(const PosStore &server);

// The counter of `Table` in the local `DownLog` (0 when it has no row).
qint64 ReadDownLogNo(const PosStore &local, const QString &Table);
// Stores the counter; a table without a row stores nothing.
void WriteDownLogNo(const PosStore &local, const QString &Table, qint64 Counter);

// Copies master data from the server's account set into the local store.
// Counted tables stream the server rows at or above the stored counter in
// order of `DownLogNo`; every batch is one local transaction that deletes
// the fetched keys, inserts the rows and stores the batch's last counter,
// so a failure or a killed till keeps what was committed and the next
// download goes on from there. A whole table (and every table of an entire
// download) is replaced in one local transaction. A failing table is
// reported ("Downloading table … has failed! Reason: …") and the next one
// follows, unless the server cannot be reached any more: then that one
// message ends the download.
class Downloader {
public:
    Downloader(const PosStore &server, const PosStore &local);

    // Rows a batch holds (tests and benchmarks set it).
    int BatchSize = 5000;
    // Called with each wait text (the wait window).
    std::function<void(const QString &)> WaitText;
    // Called after each committed batch of a counted table with the rows
    // copied so far (tests stop a download there).
    std::function<void(const QString &table, qint64 rows)> BatchCommitted;

    // Mode 1 incremental, any other entire. True when every table came down.
    bool DownloadBaseData(int Mode);
    // One counted table; false after the failure message.
    bool DownloadTable(const QString &Table, const QString &KeyField, int Mode);
    // One table copied whole in one local transaction (with `counter`, when
    // given, stored in the same transaction). Throws on failure.
    void CopyWholeTable(const QString &Table, const QString &KeyField, bool storeCounter = false);

private:
    void reportFailure(const QString &Table, const QString &reason) const;

    const PosStore &m_server;
    const PosStore &m_local;
};

} // namespace till
