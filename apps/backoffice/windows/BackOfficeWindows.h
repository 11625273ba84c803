#pragma once
#include <QStringList>

// Registers every window class of the back office: the core's, master
// data's, then the document engine's (later the documents', queries' and
// till settings'). Returns the class names added.
QStringList RegisterBackOfficeWindows();
