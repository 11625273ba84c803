#pragma once
#include <QStringList>

// Registers the CRM window classes in the window registry; returns the class
// names it added.
QStringList RegisterCrmWindows();
