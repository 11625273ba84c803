#pragma once
#include "core/framework/RootSui.h"

class QLabel;
class QProgressBar;

// "The system is working" window: stays on top, no title bar, in the middle
// of the screen, with its label and a busy indicator that runs once shown.
class TfrmMsg : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmMsg(QWidget *parent = nullptr, const QString &name = QStringLiteral("frmMsg"));

    QLabel *lblMSG;
    QProgressBar *Animate1; // busy indicator

    bool AnimationActive() const;

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;
};
