#pragma once
// Follows the wait window while a download or an up-sending runs: a timer
// (which fires whenever the work lets events through) notes the text of the
// visible wait window each time it changes.
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class WaitWatch {
public:
    WaitWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *w = visibleWaitWindow()) {
                const QString text = w->findChild<QLabel *>(QStringLiteral("lblMsg"))->text();
                if (m_texts.isEmpty() || m_texts.last() != text)
                    m_texts << text;
            }
        });
        m_timer.start();
    }
    static QWidget *visibleWaitWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmWaitMsg") && w->isVisible())
                return w;
        return nullptr;
    }
    const QStringList &texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};
