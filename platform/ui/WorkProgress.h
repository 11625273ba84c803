#pragma once
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of long work done on the window's own thread (reading
// and importing a workbook or a table): a text, a bar and "Cancel",
// window-modal over its owner's window.
//
// It shows itself at the first report after `showAfterMs` of work and never
// by a timer of its own, so it cannot come up over a question or a message
// asked in the middle of the work: such a box is shown over it (the message
// service puts it on the top modal window) and has the keyboard, and the
// progress window waits under it. Once shown, reports let it paint and take
// the Cancel click (at most every 30 ms). Cancel, Esc and closing the window
// cancel the work: the next report answers false.
class WorkProgress : public QDialog
{
    Q_OBJECT
public:
    // `showAfterMs` < 0: the default (500 ms, see setTiming).
    explicit WorkProgress(QWidget *owner, const QString &text, int showAfterMs = -1);

    // The default wait before a progress window shows and the least time
    // between two turns of its events (500 and 30 ms). Tests that press
    // Cancel in a given phase set both to 0: the window shows at the first
    // report and takes events at every one.
    static void setTiming(int showAfterMs, int eventsEveryMs);

    // The text of the phase the work is in; the bar starts again.
    void setText(const QString &text);
    // `done` of `total` (0: not known, the bar shows that work goes on).
    // False once the operator cancelled.
    bool report(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }
    // report() as a function for the reading routines.
    std::function<bool(qint64, qint64)> reporter()
    {
        return [this](qint64 done, qint64 total) { return report(done, total); };
    }

    QLabel *label() const { return m_label; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    // Cancel, Esc and the window's close button.
    void reject() override;

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QElapsedTimer m_started;
    QElapsedTimer m_events;
    int m_showAfterMs;
    bool m_cancelled = false;
};
