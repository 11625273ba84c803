/*
 * Message boxes and their answers pass through one replaceable service. Callers reach it through
 * current(), which gives the installed service or falls back to the Qt boxes. show() and ask() of
 * the Qt service both end in run(), which differs only in whether a default answer is passed, and
 * which counts open boxes so that showing() can tell other windows to wait. The logging service
 * opens nothing and answers at once.
 */
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace {
MessageService *g_installed = nullptr;
// A count and not a flag: a second box can open while the first still runs its event loop, and
// closing one must not report that none is open.
int g_boxesOpen = 0;

QMessageBox::StandardButtons toButtons(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// NoButton, for a value outside the enum, matches no button of a box, so run() then keeps its own
// default.
QMessageBox::StandardButton toButton(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}
} // namespace

MessageService &MessageService::current()
{
    static QtMessageService qtBoxes;
    return g_installed ? *g_installed : qtBoxes;
}

// The caller keeps ownership, so `service` must outlive its time here. Nested installs have to be
// undone in reverse order, each putting back the pointer it got.
MessageService *MessageService::install(MessageService *service)
{
    MessageService *prev = g_installed;
    g_installed = service;
    return prev;
}

MsgAnswer QtMessageService::show(const QString &caption, const QString &text, MsgIcon icon,
                                 MsgButtons buttons)
{
    return run(caption, text, icon, buttons, nullptr);
}

MsgAnswer QtMessageService::ask(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
                                MsgAnswer defaultAnswer)
{
    return run(caption, text, icon, buttons, &defaultAnswer);
}

MsgAnswer QtMessageService::run(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
                                const MsgAnswer *defaultAnswer)
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(toIcon(icon), caption, text, toButtons(buttons), owner);
    box.setWindowModality(Qt::ApplicationModal);
    const QMessageBox::StandardButton first =
        buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? QMessageBox::Ok : QMessageBox::Yes;
    // Esc and closing the box give this button. For YesNoCancel `first` is Yes and `last` is
    // Cancel; for Ok alone both are OK.
    const QMessageBox::StandardButton last = buttons == MsgButtons::Ok      ? QMessageBox::Ok
                                             : buttons == MsgButtons::YesNo ? QMessageBox::No
                                                                            : QMessageBox::Cancel;
    box.setDefaultButton(first);
    // A default the box has no button for is ignored: Cancel asked for with YesNo leaves Yes as
    // the default.
    if (defaultAnswer && box.button(toButton(*defaultAnswer)))
        box.setDefaultButton(toButton(*defaultAnswer));
    box.setEscapeButton(last);
    ++g_boxesOpen;
    // The destructor lowers the count on each way out of the switch, also when exec() leaves by an
    // exception.
    struct Closed {
        ~Closed() { --g_boxesOpen; }
    } closed;
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}

bool QtMessageService::showing()
{
    return g_boxesOpen > 0;
}

// Unattended work never gets a consent: a question yields its refusing answer. The inherited ask()
// comes here without its default, so YesNo asked with default Yes still answers No.
MsgAnswer LoggingMessageService::show(const QString &caption, const QString &text, MsgIcon,
                                      MsgButtons buttons)
{
    qInfo().noquote() << caption << text;
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}
