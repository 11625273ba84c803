/*
 * Keeps a list of window classes and turns a name into a shown window. Opening looks the class up,
 * reuses an open window where the mode asks for it, and otherwise runs the factory, names the
 * window and lets the caller prepare it. Control then splits: a dialog blocks in the modal runner,
 * an MDI child gets a frame fitted to the area, and anything else becomes a top-level window. The
 * area, runner and show check are shared state of the single instance, so they affect windows
 * opened after they are set.
 */
#include "core/windows/WindowRegistry.h"

#include "common/Messages.h"
#include "platform/ui/ModalRun.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace
{
// Open from its creation until it is closed or hidden (as FormExists counts).
bool isOpen(const QWidget *w)
{
    // A widget that was never shown is hidden too, but Qt has not yet marked it as explicitly
    // shown or hidden, so it counts as open.
    return !w->isHidden() || !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}
} // namespace

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

QString WindowRegistry::formNameOf(const WindowClass &windowClass)
{
    if (!windowClass.formName.isEmpty())
        return windowClass.formName;
    const QString &c = windowClass.className;
    return c.startsWith(QLatin1Char('T')) ? c.mid(1) : c;
}

bool WindowRegistry::add(WindowClass windowClass)
{
    if (windowClass.className.isEmpty() || !windowClass.factory)
        return false;
    // Filled in before the duplicate test, so the derived name is checked as well and stored for
    // later look-ups: "TfrmBuyOrder" with no form name is stored with "frmBuyOrder".
    windowClass.formName = formNameOf(windowClass);
    if (find(windowClass.className) || find(windowClass.formName))
        return false;
    m_classes.append(std::move(windowClass));
    return true;
}

bool WindowRegistry::remove(const QString &name)
{
    for (qsizetype i = 0; i < m_classes.size(); ++i) {
        if (m_classes[i].className == name || m_classes[i].formName == name) {
            m_classes.removeAt(i);
            return true;
        }
    }
    return false;
}

const WindowClass *WindowRegistry::find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const WindowClass &c : m_classes)
        if (c.className == name || c.formName == name)
            return &c;
    return nullptr;
}

void WindowRegistry::setMdiArea(QMdiArea *area)
{
    m_mdiArea = area;
}

QMdiArea *WindowRegistry::mdiArea() const
{
    return m_mdiArea;
}

WindowRegistry::ShowCheck WindowRegistry::setShowCheck(ShowCheck check)
{
    ShowCheck prev = std::move(m_showCheck);
    m_showCheck = std::move(check);
    return prev;
}

WindowRegistry::ModalRunner WindowRegistry::setModalRunner(ModalRunner runner)
{
    ModalRunner prev = std::move(m_runner);
    m_runner = std::move(runner);
    return prev;
}

QWidget *WindowRegistry::openWindow(const QString &formName)
{
    if (formName.isEmpty() || !qApp)
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (isOpen(w) && w->objectName() == formName)
            return w;
    // Windows inside an MDI area are not top-level, so the first loop cannot see them. The inner
    // widget is preferred over its frame, because activate() reaches the frame through the
    // widget's parent.
    for (QWidget *w : windows) {
        const QList<QMdiArea *> areas = w->findChildren<QMdiArea *>();
        for (QMdiArea *area : areas) {
            const QList<QMdiSubWindow *> subs = area->subWindowList();
            for (QMdiSubWindow *sub : subs) {
                if (!isOpen(sub))
                    continue;
                QWidget *inner = sub->widget();
                if (inner && isOpen(inner) && inner->objectName() == formName)
                    return inner;
                if (sub->objectName() == formName)
                    return sub;
            }
        }
    }
    return nullptr;
}

bool WindowRegistry::activate(QWidget *window)
{
    if (!window)
        return false;
    // The check is tested before the call because calling an empty std::function throws. It runs
    // before anything is shown, so a refusal leaves the window as it was.
    if (const ShowCheck &check = instance().m_showCheck; check && !check(window))
        return false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        window->setFocus();
        return true;
    }
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

QMdiSubWindow *WindowRegistry::AddToMdiArea(QMdiArea *area, QWidget *window)
{
    // Read before the new window is added, since showing and activating that window changes which
    // one is active.
    const QMdiSubWindow *previous = area->activeSubWindow();
    const bool followMaximized = previous && previous->isMaximized();
    // The size the window asked for (the area would give it its size hint).
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // Opaque: a part of the window that paints nothing of its own (an empty
    // panel) must not show the windows behind it.
    window->setAutoFillBackground(true);
    QMdiSubWindow *sub = area->addSubWindow(window);
    window->show();
    sub->show();
    // The wanted size is for the content, so the frame's extra is added: 640x480 inside a frame 8
    // wider and 30 taller gives 648x510. This needs both widgets shown first, so that their sizes
    // are settled.
    if (area->viewMode() == QMdiArea::SubWindowView && !followMaximized && !sub->isMaximized() && wanted.isValid())
        sub->resize(wanted.expandedTo(window->minimumSizeHint()) + (sub->size() - window->size()));
    PlaceInMdiArea(sub, followMaximized);
    area->setActiveSubWindow(sub);
    return sub;
}

void WindowRegistry::PlaceInMdiArea(QMdiSubWindow *sub, bool followMaximized)
{
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMinimized())
        return;
    if (area->viewMode() == QMdiArea::TabbedView || followMaximized) {
        if (!sub->isMaximized())
            sub->showMaximized();
        return;
    }
    if (sub->isMaximized())
        return;
    const QRect room = area->viewport()->rect();
    if (room.isEmpty())
        return;
    QRect frame = sub->geometry();
    // Shrinks the frame to the room, then raises it to its minimum size, itself capped by the
    // room. With a room of 800x600, a 1000x500 frame becomes 800x500.
    frame.setSize(frame.size().boundedTo(room.size()).expandedTo(sub->minimumSize().boundedTo(room.size())));
    if (frame.right() > room.right())
        frame.moveRight(room.right());
    if (frame.bottom() > room.bottom())
        frame.moveBottom(room.bottom());
    // Done after the right and bottom shifts. As the frame is no larger than the room, pulling it
    // back to the left or top edge cannot push it out on the other side.
    frame.moveTopLeft(QPoint(qMax(frame.left(), room.left()), qMax(frame.top(), room.top())));
    if (frame != sub->geometry())
        sub->setGeometry(frame);
}

void WindowRegistry::runModal(QWidget *window)
{
    RunModally(window);
}

QWidget *WindowRegistry::open(const QString &name, QWidget *owner, const std::function<void(QWidget *)> &prepare)
{
    const WindowClass *found = find(name);
    if (!found)
        return nullptr;
    const WindowClass cls = *found; // the factory may change the registry

    // On this path neither the factory nor prepare runs, and a refused activation returns nullptr
    // instead of creating a second window.
    if (cls.mode == WindowOpenMode::Once && FormExists(cls.formName)) {
        QWidget *existing = openWindow(cls.formName);
        return activate(existing) ? existing : nullptr;
    }

    QWidget *w = cls.factory(owner);
    if (!w)
        return nullptr;
    // A name set by the factory is kept. Reuse searches by form name, so a factory that sets a
    // different name makes its window unfindable for a Once class.
    if (w->objectName().isEmpty())
        w->setObjectName(cls.formName);
    // Must come before the modal run, which does not return until the dialog has closed.
    if (prepare)
        prepare(w);

    if (cls.mode == WindowOpenMode::Dialog) {
        if (!w->isWindow())
            w->setWindowFlags(w->windowFlags() | Qt::Dialog);
        // The window may be destroyed during its own run; the guard then becomes null, so nothing
        // is released twice and the caller gets nullptr.
        QPointer<QWidget> guard(w);
        if (m_runner)
            m_runner(w);
        else
            runModal(w);
        if (guard)
            guard->deleteLater();
        return guard;
    }

    if (cls.kind == WindowKind::MdiChild && m_mdiArea) {
        AddToMdiArea(m_mdiArea, w);
        return w;
    }
    // A widget created with an owner would otherwise be embedded in that owner instead of standing
    // as a separate window.
    if (!w->isWindow())
        w->setWindowFlags(w->windowFlags() | (cls.kind == WindowKind::Dialog ? Qt::Dialog : Qt::Window));
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

ScopedWindowClass::ScopedWindowClass(const WindowClass &windowClass)
    : m_name(windowClass.className), m_added(WindowRegistry::instance().add(windowClass))
{
}

ScopedWindowClass::~ScopedWindowClass()
{
    // If the add was refused, the name belongs to an earlier registration, which must survive this
    // guard.
    if (m_added)
        WindowRegistry::instance().remove(m_name);
}
