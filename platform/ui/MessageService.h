#pragma once
#include <QString>

// Every message box and question of the programs goes through one service:
// Qt message boxes in the programs, a recorder with scripted answers in the
// tests, a silent logger for work that runs without a window.
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const QString &caption, const QString &text, MsgIcon icon,
                           MsgButtons buttons) = 0;
    // A question whose default button, the one Enter presses, is
    // `defaultAnswer`. Services without a keyboard take it as show().
    virtual MsgAnswer ask(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
                          MsgAnswer defaultAnswer)
    {
        (void)defaultAnswer;
        return show(caption, text, icon, buttons);
    }

    // The service in use; the Qt boxes unless another one was installed.
    static MessageService &current();
    // Installs `service` (not owned) and returns the previous one; nullptr
    // restores the Qt boxes.
    static MessageService *install(MessageService *service);
};

// Shows message boxes with QMessageBox. A box is owned by the top modal
// window (a progress window of long work, a dialog), else by the active
// window, so that it is on top and has the keyboard even when it is asked in
// the middle of work under a progress window. Enter gives its first answer
// (OK, Yes) or the default a caller asks for, Esc its last (OK alone, No,
// Cancel).
class QtMessageService : public MessageService
{
public:
    MsgAnswer show(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons) override;
    MsgAnswer ask(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
                  MsgAnswer defaultAnswer) override;
    // True while a box is open (a progress window does not show itself then).
    static bool showing();

private:
    MsgAnswer run(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
                  const MsgAnswer *defaultAnswer);
};

// For jobs that run without a window (timed work): writes the text to the log
// and answers questions with No/Cancel.
class LoggingMessageService : public MessageService {
public:
    MsgAnswer show(const QString &caption, const QString &text, MsgIcon icon,
                   MsgButtons buttons) override;
};

// Installs a service for the lifetime of the guard.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService *service) : m_prev(MessageService::install(service)) {}
    ~ScopedMessageService() { MessageService::install(m_prev); }
    ScopedMessageService(const ScopedMessageService &) = delete;
    ScopedMessageService &operator=(const ScopedMessageService &) = delete;

private:
    MessageService *m_prev;
};
