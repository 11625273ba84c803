/*
 * Builds a frameless wait window that centres itself each time the program shows it. The progress
 * bar's range is the only record of the state: 0 to 0 means busy, 0 to 1 means idle. It is created
 * idle, so the indicator moves only after StartAnimation.
 */
#include "core/routines/ShowMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmShowMessage::TfrmShowMessage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmShowMessage"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    QFont bold = lblMsg->font();
    bold.setBold(true);
    lblMsg->setFont(bold);
    lblMsg->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblMsg);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setRange(0, 1);
    Animate1->setValue(0);
    layout->addWidget(Animate1);
    resize(360, 80);
}

void TfrmShowMessage::StartAnimation()
{
    Animate1->setRange(0, 0);
}

void TfrmShowMessage::StopAnimation()
{
    Animate1->setRange(0, 1);
    Animate1->setValue(0);
}

bool TfrmShowMessage::AnimationActive() const
{
    return Animate1->minimum() == 0 && Animate1->maximum() == 0;
}

void TfrmShowMessage::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // window then keeps its place.
    if (!event->spontaneous() && isWindow()) {
        if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

bool TfrmShowMessage::event(QEvent *event)
{
    // repaint() draws at once instead of queueing an update, so the message appears even if the
    // caller's work then keeps the event loop busy.
    if (event->type() == QEvent::WindowActivate)
        repaint();
    return QWidget::event(event);
}
