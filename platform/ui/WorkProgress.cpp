/*
 * Long work on the window's thread calls report() again and again, and that call does everything:
 * it moves the bar, shows the window when due and lets events run. Cancelling only sets a flag,
 * which the work learns from the answer of report() and must act on itself. Two clocks started in
 * the constructor decide when to show and how often to handle events.
 */
#include "platform/ui/WorkProgress.h"

#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
int g_showAfterMs = 500;
int g_eventsEveryMs = 30;
} // namespace

void WorkProgress::setTiming(int showAfterMs, int eventsEveryMs)
{
    g_showAfterMs = showAfterMs;
    g_eventsEveryMs = eventsEveryMs;
}

// The wait is fixed here, so a later setTiming() changes it only for new windows; the event
// interval is read at each report.
WorkProgress::WorkProgress(QWidget *owner, const QString &text, int showAfterMs)
    : QDialog(owner), m_showAfterMs(showAfterMs < 0 ? g_showAfterMs : showAfterMs)
{
    setObjectName(QStringLiteral("workProgress"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QCoreApplication::applicationName());
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("workText"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("workBar"));
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("workCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(360);
    connect(m_cancel, &QPushButton::clicked, this, &WorkProgress::reject);
    m_started.start();
    m_events.start();
}

void WorkProgress::setText(const QString &text)
{
    m_label->setText(text);
    m_bar->setRange(0, 0);
}

bool WorkProgress::report(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    if (total > 0) {
        m_bar->setRange(0, 1000);
        // Scaled to thousandths because a qint64 total may not fit the bar's int: 3 of 8 gives
        // 375, and 9 of 8 is held at 1000.
        m_bar->setValue(int(qBound<qint64>(0, done, total) * 1000 / total));
    } else if (m_bar->maximum() != 0) {
        m_bar->setRange(0, 0);
    }
    // Shown from a report only: never while a message box is open, and never
    // before the work has taken long enough to be worth a window.
    if (!isVisible() && m_started.elapsed() >= m_showAfterMs && !QtMessageService::showing()) {
        show();
        raise();
        activateWindow();
        QCoreApplication::processEvents();
        m_events.restart();
    } else if (isVisible() && m_events.elapsed() >= g_eventsEveryMs) {
        QCoreApplication::processEvents();
        m_events.restart();
    }
    // Read again, since processEvents() above may have run reject().
    return !m_cancelled;
}

// The flag stays set, so later reports return early and cannot show the window again.
void WorkProgress::reject()
{
    m_cancelled = true;
    QDialog::reject();
}
