#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// A small wait window shown without waiting while work runs ("Creating the
// Default Account,please wait for a moment......"): borderless, on top, in the
// middle of the screen, with a bold label and a busy indicator. Not a root
// form: it writes no log lines and checks no rights.
class TfrmShowMessage : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmShowMessage(QWidget *parent = nullptr);

    QLabel *lblMsg;
    QProgressBar *Animate1; // busy indicator

    void StartAnimation();
    void StopAnimation();
    bool AnimationActive() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
};
