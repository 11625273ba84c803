#pragma once
#include "core/framework/Root.h"

class QMdiSubWindow;

// A child window of the main window. It lives in the main window's QMdiArea
// (the window registry puts it there), is destroyed when it closes, and shows
// no title bar of its own while the main window shows its children as tabs.
class TfrmRootMDI : public TfrmRoot
{
    Q_OBJECT
public:
    explicit TfrmRootMDI(const QString &name = QString(), QWidget *parent = nullptr);

    // Whether the main window shows its children as tabs, for windows that
    // are not (yet) in an MDI area; inside one, the area's view mode decides.
    static void SetTabbedMdi(bool tabbed);
    static bool TabbedMdi();

    // The MDI frame around the window; nullptr outside an MDI area.
    QMdiSubWindow *SubWindow() const;
    // True when the window shows its own title bar (not tabbed).
    bool TitleBarVisible() const;

    void IniForm() override;

private:
    void applyTitleBar();
};
