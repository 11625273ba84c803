#pragma once
#include <QStringList>

namespace till {

class PosStore;
struct UploadCounts;

// Registers "TfrmDownloadOptions" in the till window registry and installs
// the bill list's SendBillAgain; returns the names added.
QStringList RegisterSyncWindows();

// The download and the up-sending between `server` and `local` with the wait
// window (TfrmWaitMsg) showing their texts while they run; the up-sending
// then tells its outcome (UploadSummary) in a hint.
bool DownloadWithStores(const PosStore &server, const PosStore &local, int mode);
UploadCounts UploadWithStores(const PosStore &server, const PosStore &local);

// Runs the master-data download on the program's two stores (the seam's
// DownloadBaseData): the server's and the local one.
bool DownloadWithProgramStores(int mode);
// The up-sending on the program's two stores (the seam's UploadLocalData);
// false when the connection was lost.
bool UploadWithProgramStores();

} // namespace till
