#include "apps/pos/windows/PosWindows.h"

#include "pos/cards/QryCards.h"
#include "pos/devices/DeviceWindows.h"
#include "pos/devices/DeviceSeams.h"
#include "pos/devices/DoubleScreen.h"
#include "pos/home/HomeWindows.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SaleSession.h"
#include "pos/sync/SyncWindows.h"

namespace till {

QStringList RegisterTillWindows()
{
    QStringList added;
    added += RegisterHomeWindows();
    added += RegisterSaleWindows();
    added += RegisterCardWindows();
    added += RegisterDeviceWindows();
    added += RegisterSyncWindows();
    return added;
}

namespace {
// The program's seams: the devices, and the download and up-sending on the
// program's stores.
class ProgramTillSeams : public DeviceTillSeams {
public:
    bool DownloadBaseData(int mode) override { return DownloadWithProgramStores(mode); }
    bool UploadLocalData() override { return UploadWithProgramStores(); }
};
} // namespace

void InstallTillSeams()
{
    static ProgramTillSeams seams;
    TillSeams::install(&seams);
    // The customer window shows the figures of the bill under way.
    SetCustomerFiguresSource([] {
        return CustomerFigures{SaleSession.TotalQty, SaleSession.TotalAmount, SaleSession.ReceivedAmount,
                               SaleSession.ChangeAmount};
    });
}

} // namespace till
