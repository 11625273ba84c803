#include "core/framework/RootSui.h"

#include <QEvent>
#include <QLayout>

namespace
{
QString &skin()
{
    static QString styleSheet;
    return styleSheet;
}
const QSize SmallestSize(130, 23);
} // namespace

TfrmRootSui::TfrmRootSui(const QString &name, QWidget *parent) : TfrmRoot(name, parent)
{
    setMinimumSize(SmallestSize);
    if (!skin().isEmpty())
        setStyleSheet(skin());
}

bool TfrmRootSui::event(QEvent *event)
{
    const bool handled = TfrmRoot::event(event);
    // An explicit minimum size overrides the one a layout would give the
    // window, so the floor is combined with the layout's minimum whenever the
    // layout changes.
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) && layout())
        setMinimumSize(layout()->totalMinimumSize().expandedTo(SmallestSize));
    return handled;
}

void TfrmRootSui::SetSkinStyleSheet(const QString &styleSheet)
{
    skin() = styleSheet;
}

QString TfrmRootSui::SkinStyleSheet()
{
    return skin();
}

void TfrmRootSui::FormKeyPress(QKeyEvent *) {}
