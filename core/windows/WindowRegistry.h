#pragma once
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// What a window class is, for placing its windows.
enum class WindowKind {
    MdiChild, // a child window of the main window's MDI area
    Dialog,   // a dialog of its owner
    Window,   // a window of its own
};

// How a window class opens.
enum class WindowOpenMode {
    Once,     // at most one open window of the class: opening again activates it
    Dialog,   // modally; released after it closes
    EachTime, // a new window every time
};

// One window class that menus, tiles, drill-downs and bill-type names open.
struct WindowClass {
    QString className;  // "TfrmBuyOrder"
    QString formName;   // object name of its windows; className without its leading "T" when empty
    QString caption;
    WindowKind kind = WindowKind::MdiChild;
    WindowOpenMode mode = WindowOpenMode::Once;
    // Creates a window owned by `owner` (may be nullptr).
    std::function<QWidget *(QWidget *owner)> factory;
};

// The class of window type W, made by `new W(owner)`.
template <typename W>
WindowClass MakeWindowClass(const QString &className, const QString &caption, WindowKind kind, WindowOpenMode mode)
{
    WindowClass cls;
    cls.className = className;
    cls.caption = caption;
    cls.kind = kind;
    cls.mode = mode;
    cls.factory = [](QWidget *owner) -> QWidget * { return new W(owner); };
    return cls;
}

// The one registry of window classes. Windows are opened by name, the class
// name or the form name, letter case counting as in FormExists:
//   * Once: when a window bearing the form name is open (FormExists), that
//     window is shown and activated and returned; otherwise a new one is
//     created, placed and shown.
//   * EachTime: a new window is created, placed and shown.
//   * Dialog: a new window is created and run modally (by the modal runner);
//     it is released with deleteLater() when the run ends, so the returned
//     pointer lets the caller read its results until control returns to the
//     event loop.
// MdiChild windows go into the MDI area when one is set (AddToMdiArea);
// other windows (and MDI children without an area) become windows of their
// own. An open window is brought forward only when the show check allows it
// (see setShowCheck). An unknown name opens nothing and returns nullptr.
//
// Main thread only.
class WindowRegistry
{
public:
    static WindowRegistry &instance();

    // Adds a class; false when it has no factory or no class name, or when its
    // class or form name is taken.
    bool add(WindowClass windowClass);
    // Removes the class of that class or form name; false when there is none.
    bool remove(const QString &name);
    // The class of that class or form name; nullptr when there is none.
    const WindowClass *find(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }
    QList<WindowClass> classes() const { return m_classes; }

    // The main window's MDI area (not owned).
    void setMdiArea(QMdiArea *area);
    QMdiArea *mdiArea() const;

    // Runs a dialog window modally and returns when it has closed. The default
    // runs QDialog::exec() or a local event loop; tests install their own.
    using ModalRunner = std::function<void(QWidget *)>;
    // Returns the previous runner; an empty runner restores the default.
    ModalRunner setModalRunner(ModalRunner runner);

    // Decides whether an open window may be brought forward for the current
    // operator; it tells the operator why not itself. None: always.
    using ShowCheck = std::function<bool(QWidget *)>;
    // Returns the previous check; an empty check allows every window.
    ShowCheck setShowCheck(ShowCheck check);

    // Opens a window of the class named `name` (see above). `prepare` is
    // called with a newly created window before it is shown.
    QWidget *open(const QString &name, QWidget *owner = nullptr,
                  const std::function<void(QWidget *)> &prepare = {});

    // The open window bearing `formName` (the rule of FormExists); nullptr
    // when there is none.
    static QWidget *openWindow(const QString &formName);
    // Brings an open window to the front (its MDI frame, when it has one)
    // when the show check allows it; false when it does not.
    static bool activate(QWidget *window);
    // Puts a new child window into `area`, shows and activates it:
    //   * tabbed, the window fills the area (it is maximized);
    //   * classic, it follows the window that was active: maximized when that
    //     one is; otherwise its frame lies whole inside the area, made smaller
    //     than it asked for when the area is smaller.
    // Returns its MDI frame.
    static QMdiSubWindow *AddToMdiArea(QMdiArea *area, QWidget *window);
    // Gives an MDI frame its place by the rules above (once shown).
    static void PlaceInMdiArea(QMdiSubWindow *sub, bool followMaximized);
    // The default modal run.
    static void runModal(QWidget *window);

private:
    WindowRegistry() = default;
    static QString formNameOf(const WindowClass &windowClass);

    QList<WindowClass> m_classes;
    QPointer<QMdiArea> m_mdiArea;
    ModalRunner m_runner;
    ShowCheck m_showCheck;
};

// Registers a class for the lifetime of the guard.
class ScopedWindowClass
{
public:
    explicit ScopedWindowClass(const WindowClass &windowClass);
    ~ScopedWindowClass();
    bool added() const { return m_added; }
    ScopedWindowClass(const ScopedWindowClass &) = delete;
    ScopedWindowClass &operator=(const ScopedWindowClass &) = delete;

private:
    QString m_name;
    bool m_added;
};

// Installs a modal runner for the lifetime of the guard.
class ScopedModalRunner
{
public:
    explicit ScopedModalRunner(WindowRegistry::ModalRunner runner)
        : m_prev(WindowRegistry::instance().setModalRunner(std::move(runner)))
    {
    }
    ~ScopedModalRunner() { WindowRegistry::instance().setModalRunner(std::move(m_prev)); }
    ScopedModalRunner(const ScopedModalRunner &) = delete;
    ScopedModalRunner &operator=(const ScopedModalRunner &) = delete;

private:
    WindowRegistry::ModalRunner m_prev;
};
