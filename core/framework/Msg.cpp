/*
 * Builds a small frameless wait window whose bar stands still until the form is shown. The bar's
 * range carries the state: 0 to 1 is still, 0 to 0 is Qt's busy indicator, and AnimationActive
 * reads it back from there.
 */
#include "core/framework/Msg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmMsg::TfrmMsg(QWidget *parent, const QString &name) : TfrmRootSui(name, parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    lblMSG = new QLabel(QStringLiteral("系统正在处理中。。。。"), this);
    lblMSG->setObjectName(QStringLiteral("lblMSG"));
    lblMSG->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblMSG);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setRange(0, 1); // still until shown
    Animate1->setValue(0);
    layout->addWidget(Animate1);
    resize(300, 80);
}

bool TfrmMsg::AnimationActive() const
{
    return Animate1->minimum() == 0 && Animate1->maximum() == 0;
}

void TfrmMsg::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not move it back to the centre. An embedded widget is not moved either.
    if (!event->spontaneous() && isWindow()) {
        if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    TfrmRootSui::showEvent(event);
}

void TfrmMsg::FormShow()
{
    TfrmRootSui::FormShow();
    Animate1->setRange(0, 0); // the bar runs as a busy indicator
}
