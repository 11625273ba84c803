#pragma once
#include <QStringList>

// Registers every master-data window class and installs the pickers the
// framework's filter dialog uses; returns the class names added.
QStringList RegisterMasterDataWindows();
