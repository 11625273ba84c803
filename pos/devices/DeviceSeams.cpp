#include "pos/devices/DeviceSeams.h"

#include "common/Messages.h"
#include "pos/devices/CashDrawer.h"
#include "pos/devices/Receipt.h"

namespace till {

void DeviceTillSeams::OpenCashDrawer()
{
    QString error;
    if (!till::OpenCashDrawer(&error) && !error.isEmpty())
        ShowError(error);
}

void DeviceTillSeams::PrintText(const QStringList &lines)
{
    QString error;
    if (!PrintTextToPort(lines, &error) && !error.isEmpty())
        ShowError(error);
}

} // namespace till
