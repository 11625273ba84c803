/*
 * Keeps every message shown during a test and answers questions from a scripted queue, first in,
 * first out.
 */
#include "MessageRecorder.h"

#include <gtest/gtest.h>

MsgAnswer MessageRecorder::show(const QString &caption, const QString &text, MsgIcon icon,
                                MsgButtons buttons)
{
    m_messages << Message{caption, text, icon, buttons};
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    // The test fails here but still gets a declining answer, so the asking code can run on.
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "Unscripted question: " << text.toStdString();
        return buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    return m_answers.takeFirst();
}

QStringList MessageRecorder::texts() const
{
    QStringList t;
    for (const auto &m : m_messages)
        t << m.text;
    return t;
}
