#pragma once
// Real mouse and key events on a DataGrid's cells, as a person gives them:
// clicks and double-clicks on the viewport of the view that shows the cell
// (the frozen columns are a view of their own), keys to the widget that has
// the focus (the grid, or the cell's editor once one is open), so the grid's
// own edit triggers decide what happens.
#include <QModelIndex>
#include <QString>

class DataGrid;
class QAbstractItemView;
class QWidget;

namespace GridEvents
{
// The grid's cell of `row` in the column showing `field`; invalid when the
// grid shows no such column.
QModelIndex cell(DataGrid *grid, int row, const QString &field);
// The view that draws the cell (the grid or its frozen columns).
QAbstractItemView *viewOf(DataGrid *grid, const QModelIndex &index);
// The widget keys go to now: the focused editor, else the grid.
QWidget *keyTarget(DataGrid *grid);

// A left click on the cell's centre.
void click(DataGrid *grid, int row, const QString &field);
// A double click on the cell's centre.
void doubleClick(DataGrid *grid, int row, const QString &field);
// F2 on the cell (clicked first to make it current).
void pressF2(DataGrid *grid, int row, const QString &field);
// Types `text` key by key into whatever has the focus in the grid.
void keys(DataGrid *grid, const QString &text);
// Clicks the cell, types `text` key by key and, with `enter`, presses Return.
void type(DataGrid *grid, int row, const QString &field, const QString &text, bool enter = true);
// Clicks the cell, then its "…" button; false when the cell shows none.
bool clickEllipsis(DataGrid *grid, int row, const QString &field);
// Return to whatever has the focus in the grid.
void pressEnter(DataGrid *grid);
} // namespace GridEvents
