#pragma once
#include <QStringList>

namespace till {

// Registers every till window class built so far in the till window
// registry (pos/core/TillWindows.h); returns the class names it added
// (classes already registered are left alone). QTVelto calls it once before
// the home screen is built.
QStringList RegisterTillWindows();

} // namespace till

namespace till {

// Installs the program's till seams: the devices (drawer, receipt text) and
// the master-data download on the program's stores. QTVelto calls it once.
void InstallTillSeams();

} // namespace till
