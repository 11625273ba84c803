/*
 * Adds the settings window, made by its own factory function, and the customer screen, made by
 * plain construction, to the registry; taken names are skipped.
 */
#include "pos/devices/DeviceWindows.h"

#include "pos/core/TillWindows.h"
#include "pos/devices/DoubleScreen.h"
#include "pos/devices/SystemSet.h"

namespace till {

QStringList RegisterDeviceWindows()
{
    return AddTillWindowClasses({
        {TillWindow::SystemSet, QStringLiteral("Parameters setting"), &MakeSystemSetWindow},
        MakeTillWindowClass<TfrmDoubelScreen>(TillWindow::DoubleScreen, QStringLiteral("双屏显示")),
    });
}

} // namespace till
