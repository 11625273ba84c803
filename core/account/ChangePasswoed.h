#pragma once
#include "core/framework/RootDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The logged-in operator changes the own password ("Change Password").
// "OK" checks the old password, then that the new one and its confirmation
// agree, and stores the new one hashed; an empty new password means the
// operator logs in without one.
class TfrmChangePasswoed : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmChangePasswoed(QWidget *parent = nullptr);

    QLabel *lblUseName;
    QLineEdit *suiOldPasword;
    QLineEdit *suiNewPassword;
    QLineEdit *suiConfirPasswod;
    QPushButton *suibtSAve;
    QPushButton *suibtCancel;

    // The check and the write of "OK"; true when the password was changed.
    bool ChangePassword(const QString &oldPassword, const QString &newPassword, const QString &confirm);

    static struct WindowClass windowClass();

public slots:
    void suibtSAveClick();

protected:
    void IniForm() override;
};

// True when `password` is the password of the operator with code `UserCode`.
bool CheckUserPassword(const QString &UserCode, const QString &password);
