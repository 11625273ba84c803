#pragma once
#include <QStringList>

// Registers the goods list, the brand list and dialog and the goods picker in
// the window registry; returns the class names it added.
QStringList RegisterGoodsListWindows();
