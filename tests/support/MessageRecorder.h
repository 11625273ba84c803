#pragma once
#include "platform/ui/MessageService.h"

#include <QList>
#include <QString>

// Records every message box and question; questions take their answers from
// a script, in order. A question nobody scripted fails the test.
class MessageRecorder : public MessageService {
public:
    struct Message {
        QString caption;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
    };

    MessageRecorder() : m_guard(this) {}

    MsgAnswer show(const QString &caption, const QString &text, MsgIcon icon,
                   MsgButtons buttons) override;

    void answer(MsgAnswer a) { m_answers << a; }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    bool empty() const { return m_messages.isEmpty(); }
    const Message &last() const { return m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QList<MsgAnswer> m_answers;
    ScopedMessageService m_guard;
};
