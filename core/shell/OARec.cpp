/*
 * Builds the pop-up window for one message and slides it up from the bottom of the desktop. The
 * owner calls Fill and PlaceBelow, then shows the window; showing starts the timer, whose ticks
 * raise the window until it is high enough. Closing deletes the object, so an owner should hold it
 * only through a guarded pointer.
 */
#include "core/shell/OARec.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
QLabel *plainLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default and would render a subject that looks like HTML.
    label->setTextFormat(Qt::PlainText);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

TfrmOARec::TfrmOARec(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmOARec"));
    setWindowTitle(QStringLiteral("OA Msg"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout(this);
    grid->addWidget(plainLabel(QStringLiteral("Msg them："), this), 0, 0);
    lblSubject = plainLabel(QString(), this, "lblSubject");
    lblSubject->setWordWrap(true);
    grid->addWidget(lblSubject, 0, 1);

    ReceiveMsg = new QPlainTextEdit(this);
    ReceiveMsg->setObjectName(QStringLiteral("ReceiveMsg"));
    ReceiveMsg->setReadOnly(true);
    grid->addWidget(ReceiveMsg, 1, 0, 1, 2);

    grid->addWidget(plainLabel(QStringLiteral("From："), this), 2, 0);
    SendOperator = plainLabel(QString(), this, "SendOperator");
    grid->addWidget(SendOperator, 2, 1);
    grid->addWidget(plainLabel(QStringLiteral("Send Time："), this), 3, 0);
    lblSendTime = plainLabel(QString(), this, "lblSendTime");
    grid->addWidget(lblSendTime, 3, 1);
    grid->setColumnStretch(1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &TfrmOARec::Timer1Timer);

    resize(300, 220);
}

void TfrmOARec::Fill(const QString &sender, const QDateTime &sendTime, const QString &subject,
                     const QString &message)
{
    SendOperator->setText(sender);
    lblSendTime->setText(sendTime.isValid() ? sendTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString());
    lblSubject->setText(subject);
    ReceiveMsg->setPlainText(message);
}

void TfrmOARec::PlaceBelow(const QRect &desktop)
{
    m_desktop = desktop;
    move(desktop.left() + desktop.width() - RightMargin, desktop.top() + desktop.height());
}

// On a desktop from 0 to 768 the top goes 768, 708, 648, 588, 528, 468. At 528 it is still more
// than 525 below the desktop's top, so one more step follows, and the second test stops the timer
// in that same tick.
void TfrmOARec::Timer1Timer()
{
    if (y() - m_desktop.top() > RiseTop)
        move(x(), y() - RiseStep);
    if (y() - m_desktop.top() <= RiseTop)
        Timer1->stop();
}

void TfrmOARec::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Timer1->start();
}
