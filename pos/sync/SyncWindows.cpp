#include "pos/sync/SyncWindows.h"

#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sync/Download.h"
#include "pos/sync/DownloadOptions.h"
#include "pos/sync/Upload.h"

namespace till {

QStringList RegisterSyncWindows()
{
    return AddTillWindowClasses({
        MakeTillWindowClass<TfrmDownloadOptions>(TillWindow::DownloadOptions, QStringLiteral("Dowload Options")),
    });
}

bool DownloadWithProgramStores(int mode)
{
    Downloader down(Stores::instance().server(), Stores::instance().local());
    return down.DownloadBaseData(mode);
}

bool UploadWithProgramStores()
{
    return !Uploader(Stores::instance().server(), Stores::instance().local()).UploadLocalData().Stopped;
}

} // namespace till
