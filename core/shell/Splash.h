#pragma once
#include "core/framework/RootDialog.h"

class QLabel;
class QProgressBar;
class QTimer;

// The splash window shown while the program connects to the database server:
// the welcome picture, a message, a running busy indicator and a clock that
// ticks every second. A dialog without a title bar, in the middle of the
// screen; it writes no log lines and loads no rights. Object name "frmSplash".
class TfrmSplash : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    QLabel *Image1;         // the picture, stretched over the window
    QLabel *lblMsg;         // "Conecting to the server,please wait for a moment............."
    QProgressBar *Animate1; // the busy indicator
    QLabel *lblTime;        // "Current Date: " + date and time (hidden)
    QTimer *Timer1;         // 1000 ms, running

    void StartAnimation();
    void StopAnimation();
    bool Animating() const;
    // One tick: stops the timer, sets lblTime from the workstation clock in
    // the short date-and-time format of the locale, starts the timer again.
    void Timer1Timer();

protected:
    // The dialog's show handler, then the message and, for a product title
    // containing "Pelko", the welcome picture.
    void FormShow() override;
};
