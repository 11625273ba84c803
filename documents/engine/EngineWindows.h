#pragma once
#include <QStringList>

// Registers the window classes of the document engine (the unit chooser and
// the bill list dialogs).
// Returns the class names added.
QStringList RegisterDocumentEngineWindows();
