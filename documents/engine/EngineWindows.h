#pragma once
#include <QStringList>

// Registers the window classes of the document engine (the unit chooser).
// Returns the class names added.
QStringList RegisterDocumentEngineWindows();
