/*
 * Blocks the caller until a window closes while events go on being handled. A dialog uses its own
 * exec(); for another widget a local loop runs, and a watcher on the stack ends it.
 */
#include "platform/ui/ModalRun.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace
{
// Ends a local event loop when the watched window hides or goes away.
class ModalWatcher : public QObject
{
public:
    ModalWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window minimised by the system also gets a Hide event but is not isHidden(), so the
        // wait goes on.
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isHidden())
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};
} // namespace

void RunModally(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    ModalWatcher watcher(window, &loop);
    window->show();
    // show() can run code that closes or deletes the window. A quit() before exec() has no effect,
    // so entering the loop then would wait for ever.
    if (guard && !guard->isHidden())
        loop.exec(QEventLoop::DialogExec);
}
