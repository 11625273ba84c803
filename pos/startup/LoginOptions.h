#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace till {

// "Work mode options": the first window of the till. "Linked-Net Sale[F4]"
// gives intOptions 1, "Off-net sale[F5]" 2; Esc or closing leaves 0. The
// picture SysFile/LoginPhoto.jpg, when there is one, stands beside the texts.
class TfrmLoginOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLoginOptions(QWidget *parent = nullptr);

    int intOptions = 0; // out: 0 no choice, 1 linked-net, 2 off-net

    QPushButton *btnOnline;  // "Linked-Net Sale[F4]"
    QPushButton *btnOffline; // "Off-net sale[F5]"
    QLabel *lblHint;

    // A choice: sets intOptions and closes.
    void Choose(int option);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Loads SysFile/<name>.jpg of the program folder into `label`; a missing or
// unreadable picture leaves the label empty and hidden.
void LoadSysFilePicture(QLabel *label, const QString &name);

} // namespace till
