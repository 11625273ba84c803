/*
 * Builds a frameless dialog with a centred text above an endless progress bar, and lets work that
 * blocks the GUI thread change that text and have it painted straight away.
 */
#include "pos/sync/WaitWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace till {

TfrmWaitMsg::TfrmWaitMsg(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWaitMsg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground); // the frame of the style sheet
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignCenter);
    pbRunning = new QProgressBar(this);
    pbRunning->setObjectName(QStringLiteral("pbRunning"));
    pbRunning->setRange(0, 0); // running, no end known
    pbRunning->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(lblMsg);
    layout->addWidget(pbRunning);
    setMinimumWidth(560);
    setStyleSheet(QStringLiteral("#frmWaitMsg { border: 1px solid palette(dark); }"));
}

void TfrmWaitMsg::ShowText(const QString &text)
{
    lblMsg->setText(text);
    // Size and place are set only while the window is hidden, so a later text does not make it
    // jump. The size must be settled first, because the centring uses rect().
    if (!isVisible()) {
        adjustSize();
        QScreen *screen = QGuiApplication::primaryScreen();
        if (QWidget *active = QApplication::activeWindow())
            screen = active->screen();
        if (screen)
            move(screen->geometry().center() - rect().center());
        show();
    }
    repaint();
    // Lets other events through while clicks and keys stay queued, so the user cannot start
    // anything in the middle of the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace till
