#include "apps/pos/windows/PosWindows.h"

#include "pos/devices/DeviceWindows.h"
#include "pos/home/HomeWindows.h"
#include "pos/sale/SaleScreen.h"

namespace till {

QStringList RegisterTillWindows()
{
    QStringList added;
    added += RegisterHomeWindows();
    added += RegisterSaleWindows();
    added += RegisterDeviceWindows();
    return added;
}

} // namespace till
