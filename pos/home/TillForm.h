#pragma once
#include <QDialog>
#include <QString>

class QKeyEvent;
class QWidget;

namespace till {

// What every till window shares: its skins and its keyboard.

// The skin names a control may carry in its "skin" property; each is the
// style sheet "SysFile/Themes/<name>.qss" of the program folder.
inline const char *const SkinProperty = "skin";
inline const char *const SkinNames[] = {"MSN", "Red", "LRed", "Yerrow", "green", "Blue"};

// The themes folder: "SysFile/Themes" beside the settings file
// (PosContext.IniFileName).
QString ThemesFolder();

// Gives every control of `window` that names a skin (property "skin") the
// style sheet of that skin, and the window itself the sheet named after its
// object name when there is one. A missing or unreadable file leaves the
// control's look as it is. Returns how many controls got a sheet.
int ApplyTillSkins(QWidget *window);

// The keyboard of a till window, called first by a window's key handler:
// Enter moves the focus to the next control (not out of a grid, a memo or a
// tree); Up and Down move it back and forth unless the focused control uses
// the key (memos, trees, open combo boxes, grids, lists not at their
// first/last row); Esc closes the window. True when the key was used.
bool TillFormKeys(QWidget *window, QKeyEvent *event);

// The till's full-screen windows (the home screen, the sale screen): no
// title bar, the whole screen the window is on, shown full-screen by
// QWidget::show() and QDialog::exec() alike.
void MakeFullScreen(QWidget *window);

// The base of the till's dialogs: every show (not one the window system
// repeats) applies the skins and runs FormShow; keys go through
// TillFormKeys first.
class TillDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TillDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    // What showing does besides the skins; nothing here.
    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace till
