#pragma once
#include <QStringList>

// Registers the administration windows (dictionary editor, column settings,
// later operators, backup and the operation log); returns the names added.
QStringList RegisterAdminWindows();
