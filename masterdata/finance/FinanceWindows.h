#pragma once
#include <QStringList>

// Registers this folder's window classes in the window registry; returns the
// class names it added.
QStringList RegisterFinanceWindows();
