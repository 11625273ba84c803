#pragma once
#include <QStringList>

namespace till {

// Registers "TfrmDownloadOptions" in the till window registry; returns the
// names added.
QStringList RegisterSyncWindows();

// Runs the master-data download on the program's two stores (the seam's
// DownloadBaseData): the server's and the local one.
bool DownloadWithProgramStores(int mode);
// The up-sending on the program's two stores (the seam's UploadLocalData);
// false when the connection was lost.
bool UploadWithProgramStores();

} // namespace till
