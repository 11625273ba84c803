#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QMenu;

// The "Analysis" pop-ups of the master-data lists. Each list offers copies of
// entries of the main menu (MainMenuTable), named by their component names, in
// its own order with its own separators. A list finds its row by its module
// name (the window's Name, "frmGoodsInfo"), so a concrete list needs no code:
// the list base fills the pop-up when the window is shown.
//
// A copy carries the main-menu entry's caption (exact text: a doubled "&"
// shows as one "&") and its component name, and is shown only while the
// entry's window class is registered in the window registry; a separator is
// shown only between shown copies. Choosing a copy runs the main window's own
// item of that name, as choosing it in the main menu would; without a main
// window menu it opens the entry's window class through the registry.

// Marks a separator in an item list.
inline constexpr char AnalysisSeparator[] = "-";

struct TAnalysisMenu {
    QString Module;    // the list window's Name ("frmGoodsInfo")
    QStringList Items; // component names of main-menu entries; AnalysisSeparator between groups
};

// Every list's pop-up, as data. The list lives as long as the program.
const QList<TAnalysisMenu> &AnalysisMenus();

// The items of the list `module` (letter case ignored, as form names are);
// empty for a list without analysis items.
QStringList AnalysisMenuItems(const QString &module);

// Empties `menu` and fills it with the copies of the items of `module` that
// show now (see above). True when at least one copy was added.
bool FillAnalysisMenu(QMenu *menu, const QString &module);

// Runs the main-menu entry `name`: the main window's item of that component
// name when the main window ("frmMain") has one, otherwise the entry's window
// class opened through the window registry, owned by the main window when
// there is one. False when nothing could be opened.
bool OpenMainMenuItem(const QString &name);
