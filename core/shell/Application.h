#pragma once
#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

// The application-wide error handler of the back office.
//
// Every exception that no window handled ends up here (TorvexApplication
// catches what escapes an event handler). A database error whose connection
// is gone (DbError::connectionLost) makes the handler reconnect the shared
// connection exactly once; when that fails the program ends with
// "Can not connected the server,system exit。". Every other error is shown in
// the application's standard error box, and the handler keeps handling the
// errors that come later.

// What the handler did with one error.
enum class TErrorOutcome {
    Shown,       // shown in the standard error box; the program goes on
    Reconnected, // the connection was lost and is open again; nothing shown
    Terminate,   // the connection was lost and could not be reopened: the program must end
};

// Reopens a lost connection; true when it is usable again. Must not throw.
using TReconnect = std::function<bool()>;

// The decision, with its messages (through MessageService::current()):
//   * a DbError with connectionLost(): `reconnect` is called once. True gives
//     Reconnected. False (or an exception out of it) shows
//     "Can not connected the server,system exit。" (caption "hit", error
//     icon) and gives Terminate.
//   * anything else: the error's text (DbError::message(), else what()) in
//     the standard error box (caption: the application's title, error icon,
//     OK) and Shown.
TErrorOutcome ApplicationErrorOutcome(const std::exception &error, const TReconnect &reconnect);

// The standard error box: the text with the application's title as caption
// (QGuiApplication::applicationDisplayName()), an error icon and OK.
void ShowApplicationError(const QString &text);

// Reconnects the shared connection (DMFM.PADOConnetion1) after it was lost:
// closes it, sets its connect time-out to 15 seconds, opens it again with the
// same server, user and options and switches it to LoginContext.DBName (when
// one is set; before a set is chosen it stays on the database it had). True
// when the connection is open on that database. Never throws.
bool ReconnectSharedConnection();

// The handler as one object: attached from its creation. While it handles an
// error it is detached, so that an error raised by its own reconnect (or by
// anything that runs meanwhile) cannot re-enter it: such an error is only
// shown in the standard error box. It is attached again when it returns, on
// every path.
class TApplicationErrorHandler
{
public:
    explicit TApplicationErrorHandler(TReconnect reconnect = ReconnectSharedConnection);

    TErrorOutcome handle(const std::exception &error);
    // True while it is not handling an error.
    bool attached() const { return !m_handling; }
    // How many reconnects it has started.
    int reconnects() const { return m_reconnects; }
    // True once an outcome was Terminate.
    bool terminated() const { return m_terminated; }

    void setReconnect(TReconnect reconnect) { m_reconnect = std::move(reconnect); }

private:
    TReconnect m_reconnect;
    bool m_handling = false;
    bool m_terminated = false;
    int m_reconnects = 0;
};

// The back office's application object. Titled "Velto Management System" when
// it is created (the main window gives it the product title afterwards).
// Exceptions that escape an event handler are caught in notify() and given to
// the error handler; when its outcome is Terminate every event loop is told to
// end with exit code 1 and terminating() turns true, so that start-up code
// that runs outside the event loop can stop as well.
class TorvexApplication : public QApplication
{
    Q_OBJECT
public:
    TorvexApplication(int &argc, char **argv);
    ~TorvexApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    TApplicationErrorHandler &errorHandler() { return m_handler; }
    bool terminating() const { return m_handler.terminated(); }

    // Gives an error to the handler as notify() does (for code that catches
    // an error outside an event handler and wants the same treatment).
    TErrorOutcome handleError(const std::exception &error);

    static TorvexApplication *instance();

private:
    TApplicationErrorHandler m_handler;
};
