#pragma once
#include "pos/home/TillForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace till {

// "Lock machine": the cashier sets a password twice; OK sets
// PosContext.LockPassword (kept in memory only). Esc leaves it empty.
class TfrmLockScreen : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmLockScreen(QWidget *parent = nullptr);

    QLineEdit *edtPassword;        // "Password:", masked
    QLineEdit *edtConfirmPassword; // "Confirm Password:", masked
    QPushButton *btnOK;

    // What showing does: the lock password is emptied.
    void FormShow() override;
    // Enter in "Password:": an empty text is refused ("The password can not
    // be empty!"), else the focus goes to the confirmation.
    bool PasswordEntered();
    // "OK" (or Enter in the confirmation): two different texts are refused;
    // otherwise the password becomes the lock password and the dialog
    // closes. Two empty texts close without locking.
    bool Confirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// "Unlock machine" (no title bar; Esc does nothing): the right lock password
// clears PosContext.LockPassword and closes the dialog.
class TfrmOpenLock : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOpenLock(QWidget *parent = nullptr);

    QLineEdit *edtPassword; // masked
    QPushButton *btnOK;

    // "OK" or Enter: a wrong text gives "The password you input is wrong!"
    // and is selected; the right one unlocks and closes.
    bool Unlock();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override; // Esc and the window's close do nothing while locked
};

// The till lock as the sale screen's lock command runs it: "Lock machine",
// then, while a lock password is set, "Unlock machine" until the right
// password is given (both through the till window registry).
void LockTill(QWidget *owner);

} // namespace till
