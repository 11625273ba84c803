#pragma once
#include <QStringList>

namespace till {

// Registers the device windows in the till window registry
// ("TfrmQTSystemSet", "TfrmDoubelScreen"); returns the names added.
QStringList RegisterDeviceWindows();

} // namespace till
