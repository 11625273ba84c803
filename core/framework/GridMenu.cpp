/*
 * Appends two entries to a grid's context menu and connects them to the window, which does the
 * saving and opens the settings itself.
 */
#include "GridMenu.h"

#include "Root.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QMenu>

TGridMenu AddGridMenu(TfrmRoot *window, DataGrid *grid, const QString *dataNo, const QString &setColumnsText,
                      const QString &prefix, QMenu *menu)
{
    TGridMenu out;
    if (!menu) {
        menu = new QMenu(window);
        menu->setObjectName(QStringLiteral("pm") + (prefix.isEmpty() ? QStringLiteral("Grid") : prefix));
    }
    out.menu = menu;
    out.saveInterface = menu->addAction(QStringLiteral("Save interface"));
    out.saveInterface->setObjectName(QStringLiteral("mi%1SaveInterface").arg(prefix));
    out.setColumns = menu->addAction(setColumnsText);
    out.setColumns->setObjectName(QStringLiteral("mi%1SetColumns").arg(prefix));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, below the header, so the viewport and not the
    // grid maps it to the screen.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    // Both handlers keep the pointer and not the text, so the string must live as long as the
    // window can receive these signals.
    QObject::connect(out.saveInterface, &QAction::triggered, window,
                     [window, grid, dataNo] { window->SaveGridColumns(grid, *dataNo); });
    QObject::connect(out.setColumns, &QAction::triggered, window,
                     [window, dataNo] { window->OpenColumnSettings(*dataNo); });
    return out;
}
