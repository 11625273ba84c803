#include "core/framework/RootSui.h"

namespace
{
QString &skin()
{
    static QString styleSheet;
    return styleSheet;
}
} // namespace

TfrmRootSui::TfrmRootSui(const QString &name, QWidget *parent) : TfrmRoot(name, parent)
{
    setMinimumSize(130, 23);
    if (!skin().isEmpty())
        setStyleSheet(skin());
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
