#pragma once
#include "platform/ui/GridColumn.h"

#include <QStringList>

class DbError;
class QPushButton;
class QWidget;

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

// A grid column of an administration window (caption in UTF-8).
GridColumn AdminGridColumn(const char *field, const char *caption, int width, bool readOnly = false);
// A push button of an administration window (caption in UTF-8) that never
// acts as the default button.
QPushButton *AdminButton(QWidget *parent, const char *name, const char *caption);

// Reports a database error of an administration window: `text` (the
// server's message when empty) in the error box. A lost connection is passed
// on (rethrown) to the program's reconnect handler instead.
void ShowAdminDbError(const DbError &error, const QString &text = QString());
