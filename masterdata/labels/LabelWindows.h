#pragma once
#include <QStringList>

// Registers the label and handheld-print window classes in the window
// registry; returns the class names it added.
QStringList RegisterLabelWindows();
