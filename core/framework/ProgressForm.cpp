/*
 * Shows a progress bar that fills by itself on a timer and can also be pushed on by calls or
 * posted events. FormShow starts the timer through StartProgress and FormClose stops it. Both ways
 * of advancing read the bar's current value and add to it, so they can be mixed freely.
 */
#include "core/framework/ProgressForm.h"

#include <QFrame>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TfrmProgressForm::TfrmProgressForm(QWidget *parent, const QString &name) : TfrmRootDialog(name, parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    layout->addWidget(Panel1);
    auto *inner = new QVBoxLayout(Panel1);
    suiProgressBar1 = new QProgressBar(Panel1);
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setRange(0, 100);
    suiProgressBar1->setValue(0);
    inner->addWidget(suiProgressBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TfrmProgressForm::Timer1Timer);
    resize(320, 40);
}

void TfrmProgressForm::showEvent(QShowEvent *event)
{
    TfrmRootDialog::showEvent(event);
    // Over the middle of its owner, when it has one.
    if (!event->spontaneous() && parentWidget()) {
        QRect frame = frameGeometry();
        // Centres on the top-level window that holds the parent, since the parent itself may be a
        // small control.
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmProgressForm::FormShow()
{
    TfrmRootDialog::FormShow();
    StartProgress();
}

void TfrmProgressForm::StartProgress()
{
    // Zero (or a value that makes no sense) means the usual 100.
    if (intProgressMax <= 0)
        intProgressMax = 100;
    if (intTimerIntervel <= 0)
        intTimerIntervel = 100;
    // Only the maximum is set here; the bar's value is kept.
    suiProgressBar1->setMaximum(intProgressMax);
    Timer1->setInterval(intTimerIntervel);
    Timer1->start();
}

void TfrmProgressForm::FormClose()
{
    TfrmRootDialog::FormClose();
    Timer1->stop();
}

void TfrmProgressForm::Timer1Timer()
{
    if (suiProgressBar1->value() < intProgressMax)
        suiProgressBar1->setValue(suiProgressBar1->value() + 1);
}

void TfrmProgressForm::progressStep(int step)
{
    // The sum is taken in 64 bits so that a huge step cannot overflow before it is clamped. At
    // value 90 of 100, a step of 50 gives 140 and is set as 100; a step of -200 gives -110 and is
    // set as 0.
    const qint64 target = qint64(suiProgressBar1->value()) + step;
    const qint64 low = suiProgressBar1->minimum();
    const qint64 high = suiProgressBar1->maximum();
    suiProgressBar1->setValue(int(std::clamp(target, low, high)));
}

bool TfrmProgressForm::event(QEvent *event)
{
    if (event->type() == TProgressStepEvent::EventType) {
        progressStep(static_cast<TProgressStepEvent *>(event)->Step);
        return true;
    }
    return TfrmRootDialog::event(event);
}
