/*
 * Builds the password dialog and carries out its save. suibtSAveClick passes the three texts to
 * ChangePassword, which verifies the old password through CheckUserPassword, compares the two new
 * ones and updates JBUser. The operator is taken from LoginContext, so the login must have filled
 * it before the dialog is used.
 */
#include "core/account/ChangePasswoed.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "common/Password.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A null password is read as an empty string and left to VerifyPassword to judge. Database errors
// reach the caller.
bool CheckUserPassword(const QString &UserCode, const QString &password)
{
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select coalesce(Password, '') from JBUser where UserCode = :code"),
                          {{QStringLiteral("code"), UserCode}});
    // next() has to come first: it moves onto the row that value() reads. For an unknown code it
    // returns false, and so does the function.
    return q.next() && VerifyPassword(q.value(0).toString(), password);
}

TfrmChangePasswoed::TfrmChangePasswoed(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmChangePasswoed"), parent)
{
    setWindowTitle(QStringLiteral("Change Password"));
    auto *grid = new QGridLayout(this);
    lblUseName = new QLabel(this);
    lblUseName->setObjectName(QStringLiteral("lblUseName"));
    const auto masked = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    suiOldPasword = masked("suiOldPasword");
    suiNewPassword = masked("suiNewPassword");
    suiConfirPasswod = masked("suiConfirPasswod");
    grid->addWidget(new QLabel(QStringLiteral("User Name："), this), 0, 0);
    grid->addWidget(lblUseName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Old Password"), this), 1, 0);
    grid->addWidget(suiOldPasword, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("New Password"), this), 2, 0);
    grid->addWidget(suiNewPassword, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Confirm Password "), this), 3, 0);
    grid->addWidget(suiConfirPasswod, 3, 1);
    // ButtonRow supplies both button pointers, so the connect calls must stay after it.
    grid->addLayout(ButtonRow(suibtSAve, suibtCancel, QStringLiteral("suibtSAve"), QStringLiteral("suibtCancel")), 4, 0,
                    1, 2);
    setMinimumWidth(320);
    connect(suibtSAve, &QPushButton::clicked, this, &TfrmChangePasswoed::suibtSAveClick);
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmChangePasswoed::IniForm()
{
    lblUseName->setText(LoginContext.UserName);
}

// Nothing is written until both checks have passed. Each failure, a database error included, shows
// its message here, so the caller needs only the result.
bool TfrmChangePasswoed::ChangePassword(const QString &oldPassword, const QString &newPassword,
                                        const QString &confirm)
{
    try {
        if (!CheckUserPassword(LoginContext.UserCode, oldPassword)) {
            ShowError(QStringLiteral("The old password you input is wrong!"));
            return false;
        }
        if (newPassword != confirm) {
            ShowError(QStringLiteral("The new password and the confirm password are different!"));
            return false;
        }
        // Stores the result of HashPassword, not the typed text; CheckUserPassword later hands
        // that stored value to VerifyPassword, so the two functions must keep matching formats.
        sqlExec(DMFM.PADOConnetion1(), QStringLiteral("update JBUser set Password = :pw where UserCode = :code"),
                {{QStringLiteral("pw"), HashPassword(newPassword)}, {QStringLiteral("code"), LoginContext.UserCode}});
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    ShowHint(QStringLiteral("Change passowrd succeed!"));
    return true;
}

void TfrmChangePasswoed::suibtSAveClick()
{
    // Closes the dialog only on success; after a refusal it stays open with the input intact for
    // another try.
    if (ChangePassword(suiOldPasword->text(), suiNewPassword->text(), suiConfirPasswod->text()))
        accept();
}

WindowClass TfrmChangePasswoed::windowClass()
{
    return MakeWindowClass<TfrmChangePasswoed>(QStringLiteral("TfrmChangePasswoed"), QStringLiteral("Change Password"), WindowKind::Dialog, WindowOpenMode::Dialog);
}
