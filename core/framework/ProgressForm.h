#pragma once
#include "core/framework/RootDialog.h"

#include <QEvent>

class QFrame;
class QProgressBar;
class QTimer;

// The progress-step message: long-running code posts it to a progress window
// to advance its bar by `step`.
inline constexpr int WM_PROGRESS_STEP = 1026;

class TProgressStepEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(WM_PROGRESS_STEP);
    explicit TProgressStepEvent(int step) : QEvent(EventType), Step(step) {}
    int Step;
};

// A borderless progress window centred on its owner. When shown it starts a
// timer that steps the bar by 1 until it is full; progressStep (or a posted
// TProgressStepEvent) advances it by other amounts. A step beyond the range
// fills the bar.
class TfrmProgressForm : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmProgressForm(QWidget *parent = nullptr, const QString &name = QStringLiteral("frmProgressForm"));

    int intProgressMax = 0;   // the bar's maximum; 100 when 0
    int intTimerIntervel = 0; // milliseconds between steps; 100 when 0

    QFrame *Panel1;
    QProgressBar *suiProgressBar1;
    QTimer *Timer1;

public slots:
    // WM_PROGRESS_STEP: advances the bar by `step`, within its range.
    void progressStep(int step);
    // One timer tick: a step of 1 while the bar is below intProgressMax.
    void Timer1Timer();

protected:
    // Sets the bar's range and the timer from the two fields and starts it.
    void StartProgress();
    void FormShow() override;
    void FormClose() override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
};
