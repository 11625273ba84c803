/*
 * Lets a QLineEdit be filled from a modal keyboard dialog, opened directly or by a double click
 * caught in an event filter.
 */
#include "pos/keypads/ScreenKeyboard.h"

#include "pos/keypads/ScreenEdit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace till {

namespace {

class DoubleClickKeyboard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
                EditWithScreenKeyboard(edit);
                // Consumed, so the edit does not also select a word.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void EditWithScreenKeyboard(QLineEdit *edit)
{
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return;
    // exec runs a nested event loop in which the edit may be deleted; QPointer then turns null and
    // the result is dropped.
    QPointer<QLineEdit> target(edit);
    TfrmScreenEdit keyboard(edit->window());
    keyboard.edtInput->setEchoMode(edit->echoMode());
    keyboard.exec();
    if (target)
        target->setText(keyboard.strEditVal);
}

void OpenScreenKeyboardOnDoubleClick(QLineEdit *edit)
{
    // The edit is the filter's parent and deletes it.
    edit->installEventFilter(new DoubleClickKeyboard(edit));
}

} // namespace till
