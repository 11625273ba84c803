#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace till {

// One window class of the till that the home screen (and other till
// windows) open by name. Every till window is created for the occasion,
// shown modally and released.
struct TillWindowClass {
    QString className; // "TfrmQTSale"
    QString caption;
    // Creates the window owned by `owner` (may be nullptr). May return
    // nullptr when there is nothing to show (the window refused to open).
    std::function<QWidget *(QWidget *owner)> factory;
};

// The class of window type W, made by `new W(owner)`.
template <typename W>
TillWindowClass MakeTillWindowClass(const QString &className, const QString &caption)
{
    return TillWindowClass{className, caption, [](QWidget *owner) -> QWidget * { return new W(owner); }};
}

// The class names the till's commands open. A library that builds one of
// these windows registers it under this name; a command whose class is not
// registered stays hidden on the home screen.
namespace TillWindow {
inline const QString Sale = QStringLiteral("TfrmQTSale");                  // "Sales(F6)"
inline const QString ChangePassword = QStringLiteral("TfrmChangePasswor"); // "Change password(F4)"
inline const QString SystemSet = QStringLiteral("TfrmQTSystemSet");        // "Parameters setting(F7)"
inline const QString SaleList = QStringLiteral("TfrmQrySaleDetail");       // "Look Sales list(F9)"
inline const QString Goods = QStringLiteral("TfrmQryGoods");               // "Look Goods(F10)"
inline const QString Cards = QStringLiteral("TfrmQryCards");               // "Look member data(F11)"
inline const QString PromotionGoods = QStringLiteral("TfrmQrySPGoods");    // "Sales promotion goods(F12)"
inline const QString CurrentStock = QStringLiteral("TfrmQryCKCurrStore");  // "Current stock(Ctrl+K)"
inline const QString Bulletin = QStringLiteral("TfrmGG");                  // a bulletin of the list
inline const QString LockScreen = QStringLiteral("TfrmLockScreen");        // the till lock
inline const QString OpenLock = QStringLiteral("TfrmOpenLock");            // the unlock dialog
inline const QString FunKeySet = QStringLiteral("TfrmFunKeySet");          // the function-key dialog
inline const QString DoubleScreen = QStringLiteral("TfrmDoubelScreen");    // the customer screen (Ctrl+D, not modal)
inline const QString DownloadOptions = QStringLiteral("TfrmDownloadOptions"); // the download choice (Ctrl+X)
} // namespace TillWindow

// The one registry of the till's window classes (main thread only).
class TillWindowRegistry {
public:
    static TillWindowRegistry &instance();

    // Adds a class; false when it has no class name or factory, or the name
    // is taken (letter case ignored).
    bool add(TillWindowClass windowClass);
    // Removes the class of that name; false when there is none.
    bool remove(const QString &className);
    // The class of that name (letter case ignored); nullptr when none.
    const TillWindowClass *find(const QString &className) const;
    bool contains(const QString &className) const { return find(className) != nullptr; }
    QList<TillWindowClass> classes() const { return m_classes; }

    // Runs a window modally and returns when it has closed. The default runs
    // QDialog::exec(), or shows any other widget application-modal and waits
    // until it hides; tests install their own.
    using ModalRunner = std::function<void(QWidget *)>;
    // Returns the previous runner; an empty runner restores the default.
    ModalRunner setModalRunner(ModalRunner runner);
    static void defaultRun(QWidget *window);

    // Creates a window of the class `className`, calls `prepare` with it,
    // runs it modally, calls `done` with it (to read its results) and
    // deletes it. False when the class is unknown; true otherwise (also when
    // the factory returned nullptr).
    bool runModal(const QString &className, QWidget *owner = nullptr,
                  const std::function<void(QWidget *)> &prepare = {},
                  const std::function<void(QWidget *)> &done = {});

private:
    TillWindowRegistry() = default;
    QList<TillWindowClass> m_classes;
    ModalRunner m_runner;
};

// Adds each class to the registry; returns the names added (a library's
// Register…Windows()).
QStringList AddTillWindowClasses(const QList<TillWindowClass> &classes);

// Registers a class for the lifetime of the guard (tests).
class ScopedTillWindowClass {
public:
    explicit ScopedTillWindowClass(const TillWindowClass &windowClass);
    ~ScopedTillWindowClass();
    bool added() const { return m_added; }
    ScopedTillWindowClass(const ScopedTillWindowClass &) = delete;
    ScopedTillWindowClass &operator=(const ScopedTillWindowClass &) = delete;

private:
    QString m_name;
    bool m_added;
};

// Installs a modal runner for the lifetime of the guard (tests).
class ScopedTillModalRunner {
public:
    explicit ScopedTillModalRunner(TillWindowRegistry::ModalRunner runner)
        : m_prev(TillWindowRegistry::instance().setModalRunner(std::move(runner)))
    {
    }
    ~ScopedTillModalRunner() { TillWindowRegistry::instance().setModalRunner(std::move(m_prev)); }
    ScopedTillModalRunner(const ScopedTillModalRunner &) = delete;
    ScopedTillModalRunner &operator=(const ScopedTillModalRunner &) = delete;

private:
    TillWindowRegistry::ModalRunner m_prev;
};

} // namespace till
