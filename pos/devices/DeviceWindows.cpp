#include "pos/devices/DeviceWindows.h"

#include "pos/core/TillWindows.h"
#include "pos/devices/DoubleScreen.h"
#include "pos/devices/SystemSet.h"

namespace till {

QStringList RegisterDeviceWindows()
{
    const TillWindowClass classes[] = {
        {TillWindow::SystemSet, QStringLiteral("Parameters setting"), &MakeSystemSetWindow},
        MakeTillWindowClass<TfrmDoubelScreen>(TillWindow::DoubleScreen, QStringLiteral("双屏显示")),
    };
    QStringList added;
    for (const TillWindowClass &c : classes)
        if (TillWindowRegistry::instance().add(c))
            added << c.className;
    return added;
}

} // namespace till
