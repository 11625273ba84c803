#pragma once
// Presses Cancel on the progress window of long work in a given phase, as a
// person does: while the work runs, the first shown window whose label reads
// `text` gets a mouse click on its "Cancel" button. The progress windows are
// set to show at once and to take events at every report while it lives, so
// that the phase is met however quickly the work runs.
#include "platform/ui/WorkProgress.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class CancelInPhase
{
public:
    explicit CancelInPhase(const QString &text) : m_text(text)
    {
        WorkProgress::setTiming(0, 0);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    ~CancelInPhase() { WorkProgress::setTiming(500, 30); }
    CancelInPhase(const CancelInPhase &) = delete;
    CancelInPhase &operator=(const CancelInPhase &) = delete;

    bool pressed() const { return m_pressed; }

private:
    void look()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QDialog *>(w) || !w->isVisible())
                continue;
            bool phase = false;
            for (QLabel *label : w->findChildren<QLabel *>())
                phase = phase || label->text() == m_text;
            if (!phase)
                continue;
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Cancel") && b->isVisible()) {
                    m_timer.stop();
                    m_pressed = true;
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        }
    }

    QString m_text;
    QTimer m_timer;
    bool m_pressed = false;
};
