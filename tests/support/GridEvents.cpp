#include "GridEvents.h"

#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace GridEvents
{
namespace
{
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QPoint centreOf(QAbstractItemView *view, const QModelIndex &index)
{
    return view->visualRect(index).center();
}

// A click on a window makes it the active one (the window system does
// that; offscreen nobody does, e.g. after a dialog closed).
void activate(QWidget *w)
{
    QWidget *top = w->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
        settle();
    }
}
} // namespace

QModelIndex cell(DataGrid *grid, int row, const QString &field)
{
    const int column = grid->columnOfField(field);
    if (column < 0)
        return {};
    return grid->model()->index(row, column);
}

QAbstractItemView *viewOf(DataGrid *grid, const QModelIndex &index)
{
    if (index.isValid() && grid->isFrozenColumn(index.column()))
        if (auto *frozen = grid->findChild<QTableView *>(QStringLiteral("frozenColumns")); frozen && frozen->isVisible())
            return frozen;
    return grid;
}

QWidget *keyTarget(DataGrid *grid)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == grid || grid->isAncestorOf(focus)))
        return focus;
    return grid;
}

namespace
{
// Brings the cell into sight in an active window; the view that draws it,
// or nullptr when the grid shows no such cell.
QAbstractItemView *aimAt(DataGrid *grid, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    activate(grid);
    grid->scrollTo(index);
    return viewOf(grid, index);
}
} // namespace

void click(DataGrid *grid, int row, const QString &field)
{
    const QModelIndex index = cell(grid, row, field);
    if (QAbstractItemView *view = aimAt(grid, index)) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(view, index));
        settle();
    }
}

void doubleClick(DataGrid *grid, int row, const QString &field)
{
    const QModelIndex index = cell(grid, row, field);
    if (QAbstractItemView *view = aimAt(grid, index)) {
        // A person's double click: press and release, then the second press
        // as a double click and its release.
        const QPoint at = centreOf(view, index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
    }
}

void pressF2(DataGrid *grid, int row, const QString &field)
{
    click(grid, row, field);
    QTest::keyClick(keyTarget(grid), Qt::Key_F2);
    settle();
}

void keys(DataGrid *grid, const QString &text)
{
    // Each key to the widget focused now: the first one may open the editor.
    for (const QChar ch : text) {
        QTest::keyClick(keyTarget(grid), ch.toLatin1());
        settle();
    }
}

void type(DataGrid *grid, int row, const QString &field, const QString &text, bool enter)
{
    click(grid, row, field);
    keys(grid, text);
    if (enter)
        pressEnter(grid);
}

bool clickEllipsis(DataGrid *grid, int row, const QString &field)
{
    click(grid, row, field);
    const QModelIndex index = cell(grid, row, field);
    const QRect button = grid->ellipsisButtonRect(index);
    if (button.isEmpty())
        return false;
    QAbstractItemView *view = viewOf(grid, index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    settle();
    return true;
}

void pressEnter(DataGrid *grid)
{
    QTest::keyClick(keyTarget(grid), Qt::Key_Return);
    settle();
}
} // namespace GridEvents
