#include "pos/sync/SyncWindows.h"

#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sync/Download.h"
#include "pos/sync/DownloadOptions.h"

namespace till {

QStringList RegisterSyncWindows()
{
    const TillWindowClass classes[] = {
        MakeTillWindowClass<TfrmDownloadOptions>(TillWindow::DownloadOptions, QStringLiteral("Dowload Options")),
    };
    QStringList added;
    for (const TillWindowClass &c : classes)
        if (TillWindowRegistry::instance().add(c))
            added << c.className;
    return added;
}

bool DownloadWithProgramStores(int mode)
{
    Downloader down(Stores::instance().server(), Stores::instance().local());
    return down.DownloadBaseData(mode);
}

} // namespace till
