/*
 * Gives till windows their style sheets and their keyboard handling. When a TillDialog is shown it
 * applies the skins and then runs FormShow; its keys go to TillFormKeys, which asks UsesArrow
 * whether the focused control needs an arrow and otherwise moves the focus with MoveFocus. Other
 * windows can call the same free functions without deriving from TillDialog.
 */
#include "pos/home/TillForm.h"

#include "pos/core/PosContext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

namespace till {

namespace {

// An unreadable file and an empty one both give an empty string, which ApplyTillSkins takes as "no
// sheet".
QString ReadSheet(const QString &name)
{
    QFile file(QDir(ThemesFolder()).filePath(name + QStringLiteral(".qss")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool IsMemoOrTree(const QWidget *w)
{
    return qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTreeView *>(w);
}

// The focused control uses Up (or Down) itself.
bool UsesArrow(const QWidget *w, bool up)
{
    if (!w)
        return false;
    if (IsMemoOrTree(w))
        return true;
    // A closed combo box gives the arrows up, so they move the focus and do not change its value.
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->view() && combo->view()->isVisible();
    if (auto *table = qobject_cast<const QTableView *>(w)) {
        if (!table->model() || table->model()->rowCount() == 0)
            return false;
        // Up leaves the grid from row 0 or when no row is current. Down stays with any grid that
        // has rows, even on the last one.
        return !up || table->currentIndex().row() > 0;
    }
    if (auto *list = qobject_cast<const QListWidget *>(w)) {
        const int row = list->currentRow();
        // With five items, Down on row 4 fails 4 < 4 and leaves the list. Without a current row
        // (-1) both arrows leave it.
        return up ? row > 0 : (row >= 0 && row < list->count() - 1);
    }
    return false;
}

// Moves the focus to the next (or previous) control of `window` that takes
// focus with the Tab key.
void MoveFocus(QWidget *window, bool forward)
{
    QWidget *start = window->focusWidget() ? window->focusWidget() : window;
    QWidget *w = start;
    // Ends on coming back to the start, with the focus unchanged if nothing qualifies; the limit
    // bounds the walk should the start never come round.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        // The window comparison skips controls of child windows that share the focus chain.
        if (w->window() == window && w != window && w->isVisibleTo(window) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

QString ThemesFolder()
{
    // A settings file /till/SysFile/a.ini gives /till/SysFile/Themes.
    return QFileInfo(PosContext.IniFileName).dir().filePath(QStringLiteral("Themes"));
}

int ApplyTillSkins(QWidget *window)
{
    if (!window)
        return 0;
    // Counts the window's own sheet too: that one and three skinned controls give 4.
    int applied = 0;
    const QString own = ReadSheet(window->objectName());
    if (!own.isEmpty()) {
        window->setStyleSheet(own);
        ++applied;
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString skin = w->property(SkinProperty).toString();
        if (skin.isEmpty())
            continue;
        const QString sheet = ReadSheet(skin);
        if (sheet.isEmpty())
            continue;
        w->setStyleSheet(sheet);
        ++applied;
    }
    return applied;
}

bool TillFormKeys(QWidget *window, QKeyEvent *event)
{
    QWidget *focused = window->focusWidget();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with Shift, Ctrl or Alt is left to the caller; the number pad's Enter counts as
        // plain.
        if (event->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (qobject_cast<QAbstractItemView *>(focused) || IsMemoOrTree(focused))
            return false;
        MoveFocus(window, true);
        return true;
    case Qt::Key_Escape:
        window->close();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        if (event->modifiers() & Qt::AltModifier || UsesArrow(focused, up))
            return false;
        MoveFocus(window, !up);
        return true;
    }
    default:
        return false;
    }
}

void MakeFullScreen(QWidget *window)
{
    // Changing the flags hides a window that is already showing, so this belongs before show().
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    if (const QScreen *screen = window->screen())
        window->setGeometry(screen->geometry());
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

TillDialog::TillDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TillDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Comes before FormShow, so an override finds the controls already styled.
    ApplyTillSkins(this);
    FormShow();
}

void TillDialog::keyPressEvent(QKeyEvent *event)
{
    if (!TillFormKeys(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace till
