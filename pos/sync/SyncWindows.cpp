/*
 * Connects the download and the up-sending to the wait window, the hints and the program's stores.
 * The functions taking two stores do the work, and the ProgramStores versions only supply the
 * stores of this till. RegisterSyncWindows has to run before the bill list can send a bill again.
 */
#include "pos/sync/SyncWindows.h"

#include "common/Messages.h"

#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/TillLists.h"
#include "pos/sync/Download.h"
#include "pos/sync/DownloadOptions.h"
#include "pos/sync/Upload.h"
#include "pos/sync/WaitWindow.h"

namespace till {

QStringList RegisterSyncWindows()
{
    // The bill list's "Send again" for a bill the server refused before.
    SendBillAgain = [](const QString &orderNo) {
        const UploadCounts counts =
            Uploader(Stores::instance().server(), Stores::instance().local()).RetrySetAsideBill(orderNo);
        ShowHint(UploadSummary(counts));
        // True only when the bill was sent and its local copy deleted.
        return counts.BillsSent == 1;
    };
    return AddTillWindowClasses({
        MakeTillWindowClass<TfrmDownloadOptions>(TillWindow::DownloadOptions, QStringLiteral("Dowload Options")),
    });
}

bool DownloadWithStores(const PosStore &server, const PosStore &local, int mode)
{
    TfrmWaitMsg wait;
    Downloader down(server, local);
    // The lambda holds `wait` by reference, so the window is declared before the downloader and
    // outlives it.
    down.WaitText = [&wait](const QString &text) { wait.ShowText(text); };
    return down.DownloadBaseData(mode);
}

UploadCounts UploadWithStores(const PosStore &server, const PosStore &local)
{
    // Tested before the window is built, so a call during a running up-sending shows neither
    // window nor hint.
    if (Uploader::Running())
        return {};
    UploadCounts counts;
    {
        // The inner block closes this window before the hint appears.
        TfrmWaitMsg wait;
        Uploader up(server, local);
        up.WaitText = [&wait](const QString &text) { wait.ShowText(text); };
        counts = up.UploadLocalData();
    }
    // The wait window only flashes: the cashier reads the outcome here.
    ShowHint(UploadSummary(counts));
    return counts;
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
