#include "core/framework/RootMDI.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{
bool g_tabbed = false;
}

TfrmRootMDI::TfrmRootMDI(const QString &name, QWidget *parent) : TfrmRoot(name, parent)
{
    // Every child window is destroyed when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // A child window opens large enough for a list with its tree beside it;
    // tabbed, it fills the main window anyway.
    resize(900, 560);
}

void TfrmRootMDI::SetTabbedMdi(bool tabbed)
{
    g_tabbed = tabbed;
}

bool TfrmRootMDI::TabbedMdi()
{
    return g_tabbed;
}

QMdiSubWindow *TfrmRootMDI::SubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

bool TfrmRootMDI::TitleBarVisible() const
{
    if (QMdiSubWindow *sub = SubWindow())
        if (QMdiArea *area = sub->mdiArea())
            return area->viewMode() != QMdiArea::TabbedView;
    return !g_tabbed;
}

void TfrmRootMDI::IniForm()
{
    TfrmRoot::IniForm();
    applyTitleBar();
}

void TfrmRootMDI::applyTitleBar()
{
    QMdiSubWindow *sub = SubWindow();
    if (!sub)
        return;
    const bool frameless = !TitleBarVisible();
    if (sub->testAttribute(Qt::WA_WState_Created) &&
        bool(sub->windowFlags() & Qt::FramelessWindowHint) == frameless)
        return;
    const bool shown = sub->isVisible();
    sub->setWindowFlag(Qt::FramelessWindowHint, frameless);
    if (shown)
        sub->show(); // changing the flags hides the frame
}
