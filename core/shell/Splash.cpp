/*
 * Shows the welcome picture, a message and a busy indicator in a fixed, frameless window. The
 * constructor builds the child widgets and starts a one-second timer; a tick writes the current
 * date and time into a hidden label. FormShow fills in the text and picture later, once the window
 * is shown. Whether the indicator runs is kept only in the progress bar's own range, which
 * StartAnimation and StopAnimation set and Animating reads.
 */
#include "core/shell/Splash.h"

#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "platform/sys/Clock.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSplash"), parent)
{
    // No title bar: the picture is the whole window.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(480, 300);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // rect() is already 480 by 300 here because setFixedSize ran first; Image1 stays outside the
    // layout, so the layout does not move it.
    Image1->setGeometry(rect());
    Image1->lower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->addStretch(1);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    layout->addWidget(lblMsg);

    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setFixedHeight(10);
    layout->addWidget(Animate1);
    StopAnimation();

    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setVisible(false);
    layout->addWidget(lblTime);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
    Timer1->start();
}

void TfrmSplash::StartAnimation()
{
    Animate1->setRange(0, 0); // a busy indicator runs while its range is empty
}

void TfrmSplash::StopAnimation()
{
    // A maximum of 1 ends the busy state, and Animating, which looks for a maximum of 0, returns
    // false.
    Animate1->setRange(0, 1);
    Animate1->setValue(0);
}

bool TfrmSplash::Animating() const
{
    return Animate1->maximum() == 0;
}

void TfrmSplash::Timer1Timer()
{
    Timer1->stop();
    lblTime->setText(QStringLiteral("Current Date: ")
                     + QLocale::system().toString(Clock::current().now(), QLocale::ShortFormat));
    Timer1->start();
}

void TfrmSplash::FormShow()
{
    TfrmRootDialog::FormShow();
    lblMsg->setText(QStringLiteral("Conecting to the server,please wait for a moment............."));
    if (LoginContext.SoftwareName.contains(QLatin1String("Pelko")))
        Image1->setPixmap(TfrmLogoImage::instance()->picture(QStringLiteral("imgPelko_Welcome")));
}
