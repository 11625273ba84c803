/*
 * Locks the till with a password typed twice and keeps it locked until the same text is entered
 * again. The dialogs share one piece of state, PosContext.LockPassword, where a non-empty text
 * means locked. The lock dialog empties it on showing and sets it on confirmation; the unlock
 * dialog empties it on a match. LockTill runs them in that order and reads the same field to
 * decide whether the unlock dialog is still needed.
 */
#include "pos/home/LockDialogs.h"

#include "common/Messages.h"
#include "pos/core/PosContext.h"
#include "pos/core/TillWindows.h"
#include "pos/home/TillForm.h"
#include "pos/keypads/ScreenKeyboard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

namespace {
// Double-clicking the edit opens the screen keyboard, so a password can be entered without a
// physical one.
QLineEdit *PasswordEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    OpenScreenKeyboardOnDoubleClick(e);
    return e;
}

bool IsEnter(const QKeyEvent *event)
{
    // Qt has separate keys for the main Return and the numeric pad's Enter; both must count.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
} // namespace

// ---------------------------------------------------------------------------

TfrmLockScreen::TfrmLockScreen(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmLockScreen"));
    setWindowTitle(QStringLiteral("Lock machine"));
    auto *text = new QLabel(QStringLiteral("The computer is in the state of locked. Only the operator who locked it "
                                           "can unlock it with password."),
                            this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    edtPassword = PasswordEdit(QStringLiteral("edtPassword"), this);
    edtConfirmPassword = PasswordEdit(QStringLiteral("edtConfirmPassword"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Without auto-default, Enter is left to keyPressEvent, which chooses the step by the focused
    // field.
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Password:"), edtPassword);
    form->addRow(QStringLiteral("Confirm Password:"), edtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(440);
}

void TfrmLockScreen::FormShow()
{
    // A password left from an earlier lock must not survive, or LockTill would ask for it even if
    // this dialog were cancelled.
    PosContext.LockPassword.clear();
    edtPassword->clear();
    edtConfirmPassword->clear();
    edtPassword->setFocus();
}

bool TfrmLockScreen::PasswordEntered()
{
    if (edtPassword->text().isEmpty()) {
        ShowHint(QStringLiteral("The password can not be empty!"));
        edtPassword->setFocus();
        return false;
    }
    edtConfirmPassword->setFocus();
    return true;
}

bool TfrmLockScreen::Confirm()
{
    // The texts must match exactly, including case. On a mismatch LockPassword is not touched, so
    // it remains empty from FormShow.
    if (edtPassword->text() != edtConfirmPassword->text()) {
        ShowHint(QStringLiteral("The password is not consistent with the affirmed password!"));
        edtConfirmPassword->setFocus();
        edtConfirmPassword->selectAll();
        return false;
    }
    // Set before the dialog closes, because LockTill reads it as soon as the modal run returns.
    PosContext.LockPassword = edtPassword->text();
    accept();
    return true;
}

void TfrmLockScreen::keyPressEvent(QKeyEvent *event)
{
    if (IsEnter(event)) {
        // Enter confirms only from the second field; from elsewhere it checks the first field and
        // moves the focus on.
        if (focusWidget() == edtConfirmPassword)
            Confirm();
        else
            PasswordEntered();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Emptied so that LockTill skips its loop and the till stays unlocked after a cancel.
        PosContext.LockPassword.clear();
        reject();
        return;
    }
    TillDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------

TfrmOpenLock::TfrmOpenLock(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmOpenLock"));
    setWindowTitle(QStringLiteral("Unlock machine"));
    auto *text = new QLabel(QStringLiteral("Unlock machine"), this);
    text->setObjectName(QStringLiteral("lblCaption"));
    edtPassword = PasswordEdit(QStringLiteral("edtPassword"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { Unlock(); });
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Password:"), edtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

bool TfrmOpenLock::Unlock()
{
    // After locking with "12a", typing "12A" is refused. The rejected text is then selected, so
    // the next typing replaces it.
    if (edtPassword->text() != PosContext.LockPassword) {
        ShowHint(QStringLiteral("The password you input is wrong!"));
        edtPassword->setFocus();
        edtPassword->selectAll();
        return false;
    }
    // An empty password is what ends the loop in LockTill; closing the dialog alone would only
    // have it opened again.
    PosContext.LockPassword.clear();
    accept();
    return true;
}

void TfrmOpenLock::keyPressEvent(QKeyEvent *event)
{
    if (IsEnter(event)) {
        Unlock();
        return;
    }
    // Swallowed here, so QDialog does not turn Esc into a reject().
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmOpenLock::reject()
{
    // QDialog also calls reject() when the window is closed, so the check belongs here and not
    // just in the key handler. Unlock closes through accept(), which this does not hold back.
    if (PosContext.LockPassword.isEmpty())
        QDialog::reject();
}

// ---------------------------------------------------------------------------

void LockTill(QWidget *owner)
{
    TillWindowRegistry &registry = TillWindowRegistry::instance();
    registry.runModal(TillWindow::LockScreen, owner);
    // The condition is read again after each run of the unlock dialog. If the lock dialog was
    // cancelled or confirmed with two empty texts, the loop is never entered.
    while (!PosContext.LockPassword.isEmpty()) {
        if (!registry.runModal(TillWindow::OpenLock, owner))
            break;
    }
}

} // namespace till
