#include "pos/sync/SyncWindows.h"

#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sync/Download.h"
#include "pos/sync/DownloadOptions.h"
#include "pos/sync/Upload.h"
#include "pos/sync/WaitWindow.h"

namespace till {

QStringList RegisterSyncWindows()
{
    return AddTillWindowClasses({
        MakeTillWindowClass<TfrmDownloadOptions>(TillWindow::DownloadOptions, QStringLiteral("Dowload Options")),
    });
}

bool DownloadWithStores(const PosStore &server, const PosStore &local, int mode)
{
    TfrmWaitMsg wait;
    Downloader down(server, local);
    down.WaitText = [&wait](const QString &text) { wait.ShowText(text); };
    return down.DownloadBaseData(mode);
}

UploadCounts UploadWithStores(const PosStore &server, const PosStore &local)
{
    TfrmWaitMsg wait;
    Uploader up(server, local);
    up.WaitText = [&wait](const QString &text) { wait.ShowText(text); };
    return up.UploadLocalData();
}

bool DownloadWithProgramStores(int mode)
{
    return DownloadWithStores(Stores::instance().server(), Stores::instance().local(), mode);
}

bool UploadWithProgramStores()
{
    return !UploadWithStores(Stores::instance().server(), Stores::instance().local()).Stopped;
}

} // namespace till
