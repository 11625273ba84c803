#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Window messages that one window sends to another, as custom event types.
// The numbers are those the windows have always used (the user-message base
// plus an offset), so that they stay recognisable in logs and traces.

// An edit dialog has saved a row: the owner (a list window) re-queries.
inline constexpr QEvent::Type WM_REFRESHDATA = QEvent::Type(2258);

// Sends WM_REFRESHDATA to `receiver` and returns when it has been handled
// (synchronously, like a sent window message). Nothing for a null receiver.
inline void SendRefreshData(QObject *receiver)
{
    if (!receiver)
        return;
    QEvent event(WM_REFRESHDATA);
    QCoreApplication::sendEvent(receiver, &event);
}
