#pragma once
#include <QStringList>

// Registers the administration windows (dictionary editor, column settings,
// later operators, backup and the operation log); returns the names added.
QStringList RegisterAdminWindows();

// The gate of the administration windows, checked by the windows themselves
// so that every way of opening them (keys, menus, grid menus) is covered:
// true for a logged-in system administrator; anyone else is told "Only
// system administrator can use this function!". A database error refuses as
// well (it is shown; a lost connection is passed on to the program's
// reconnect handler).
bool AdministratorMayUse();
