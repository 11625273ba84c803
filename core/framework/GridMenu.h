#pragma once
// The pop-up menu of a window's grid: "Save interface" stores the grid's
// column order and widths as the rows of its data source; "Set columns"
// opens the column settings dialog for that data source. Both are for
// system administrators only (others are told so, by the window).
#include <QString>

class DataGrid;
class QAction;
class QMenu;
class TfrmRoot;

struct TGridMenu {
    QMenu *menu = nullptr;
    QAction *saveInterface = nullptr;
    QAction *setColumns = nullptr;
};

// Adds the two entries to `menu` (a new menu of `window` when null), shows
// the menu on a right click in `grid` and runs the entries for the data
// source `*dataNo`, read when chosen (the key is often set after the grid is
// built). `setColumnsText` is the caption of the second entry; the actions
// are named "mi" + `prefix` + "SaveInterface" / "SetColumns", a new menu
// "pm" + `prefix` ("pmGrid" without a prefix).
TGridMenu AddGridMenu(TfrmRoot *window, DataGrid *grid, const QString *dataNo,
                      const QString &setColumnsText = QStringLiteral("Set Columns"), const QString &prefix = {},
                      QMenu *menu = nullptr);
