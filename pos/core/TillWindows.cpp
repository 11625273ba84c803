/*
 * Keeps the till's window classes in one list and opens them by name. runModal() finds the class,
 * creates the window, and passes it through prepare, the modal runner and done before deleting it.
 * The runner can be swapped, and the two scoped guards undo what they installed, so both go
 * through the same instance().
 */
#include "pos/core/TillWindows.h"

#include "platform/ui/ModalRun.h"

#include <QPointer>
#include <QWidget>

namespace till {

TillWindowRegistry &TillWindowRegistry::instance()
{
    static TillWindowRegistry registry;
    return registry;
}

bool TillWindowRegistry::add(TillWindowClass windowClass)
{
    if (windowClass.className.isEmpty() || !windowClass.factory || contains(windowClass.className))
        return false;
    m_classes.append(std::move(windowClass));
    return true;
}

bool TillWindowRegistry::remove(const QString &className)
{
    for (qsizetype i = 0; i < m_classes.size(); ++i) {
        if (m_classes[i].className.compare(className, Qt::CaseInsensitive) == 0) {
            m_classes.removeAt(i);
            return true;
        }
    }
    return false;
}

// The pointer goes into m_classes, so it holds only until the next add or remove.
const TillWindowClass *TillWindowRegistry::find(const QString &className) const
{
    for (const TillWindowClass &c : m_classes)
        if (c.className.compare(className, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

TillWindowRegistry::ModalRunner TillWindowRegistry::setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(m_runner);
    m_runner = std::move(runner);
    return previous;
}

void TillWindowRegistry::defaultRun(QWidget *window)
{
    RunModally(window);
}

bool TillWindowRegistry::runModal(const QString &className, QWidget *owner,
                                  const std::function<void(QWidget *)> &prepare,
                                  const std::function<void(QWidget *)> &done)
{
    const TillWindowClass *found = find(className);
    if (!found)
        return false;
    const auto factory = found->factory; // the window may change the registry
    // Any step may delete the window, for instance along with its owner; the pointer then turns
    // null and the remaining steps are skipped.
    QPointer<QWidget> window = factory(owner);
    if (!window)
        return true;
    // A plain child widget would appear inside its owner; the flag makes it a window of its own.
    if (!window->isWindow())
        window->setWindowFlags(window->windowFlags() | Qt::Dialog);
    if (prepare)
        prepare(window);
    if (window) {
        if (m_runner)
            m_runner(window);
        else
            defaultRun(window);
    }
    if (window && done)
        done(window);
    delete window.data();
    return true;
}

QStringList AddTillWindowClasses(const QList<TillWindowClass> &classes)
{
    QStringList added;
    for (const TillWindowClass &c : classes)
        if (TillWindowRegistry::instance().add(c))
            added << c.className;
    return added;
}

ScopedTillWindowClass::ScopedTillWindowClass(const TillWindowClass &windowClass)
    : m_name(windowClass.className), m_added(TillWindowRegistry::instance().add(windowClass))
{
}

ScopedTillWindowClass::~ScopedTillWindowClass()
{
    // A refused name belongs to an earlier registration, which must stay.
    if (m_added)
        TillWindowRegistry::instance().remove(m_name);
}

} // namespace till
