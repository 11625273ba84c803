#pragma once
#include <QStringList>

namespace till {

// Registers the windows of the home screen's library in the till window
// registry: the current stock, the bulletin, the lock and unlock dialogs and
// the function-key dialog.
// Returns the class names it added (those already registered are left alone).
QStringList RegisterHomeWindows();

} // namespace till
