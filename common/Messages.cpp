#include "common/Messages.h"

#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
void showInformation(const QString &caption, const QString &text)
{
    MessageService::current().show(caption, text, MsgIcon::Information, MsgButtons::Ok);
}

// A window is open from its creation until it is closed or hidden: close()
// hides a window explicitly (and schedules its deletion when it is deleted on
// close), which a window that was merely not shown yet has not been.
bool isOpen(const QWidget *w)
{
    return !w->isHidden() || !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}
} // namespace

void ShowError(const QString &text)
{
    showInformation(QStringLiteral("Error!"), text);
}

void ShowHint(const QString &text)
{
    showInformation(QStringLiteral("Hint!"), text);
}

void ShowNotice(const QString &text)
{
    showInformation(QStringLiteral("Notice!"), text);
}

bool FormExists(const QString &name)
{
    if (name.isEmpty() || !qApp)
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (isOpen(w) && w->objectName() == name)
            return true;
    }
    // MDI children: an area lists a child window until it is closed.
    for (const QWidget *w : windows) {
        const QList<QMdiArea *> areas = w->findChildren<QMdiArea *>();
        for (const QMdiArea *area : areas) {
            const QList<QMdiSubWindow *> subs = area->subWindowList();
            for (const QMdiSubWindow *sub : subs) {
                if (!isOpen(sub))
                    continue;
                if (sub->objectName() == name)
                    return true;
                const QWidget *inner = sub->widget();
                if (inner && isOpen(inner) && inner->objectName() == name)
                    return true;
            }
        }
    }
    return false;
}
