#pragma once
#include "core/account/AccountRegister.h"
#include "core/framework/RootDialog.h"

#include <QSqlDatabase>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The system administrator's confirmation ("用户登陆"): asked before an
// account set is deleted and before the login wizard's hidden keys act.
//
// The administrators are those of one account database, given by
// SetConnection (the shared connection when none is given). "OK" checks the
// name and the password (CheckAdminOPerator) and, when they pass, sets
// Loginflag to 1 and closes; "Cancel" closes with Loginflag 0.
//
// The dialog writes no module lines of its own: it runs before anyone is
// logged in and often against another set than the one open. The action it
// confirms is logged by whoever asked for it.
class TfrmOpertorLogin : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOpertorLogin(QWidget *parent = nullptr);
    ~TfrmOpertorLogin() override;

    // The account database whose system administrators may confirm.
    void SetConnection(const QSqlDatabase &accountDb);
    QSqlDatabase Connection() const;

    int Loginflag = 0; // 1 once an administrator confirmed
    QString UserName;  // the administrator who confirmed

    QComboBox *suicmbName;     // "User Name": the administrators; a name may be typed
    QLineEdit *suicmbPassword; // "Password", masked
    QPushButton *suibtOK;
    QPushButton *suibtCancel;

    // The check of "OK" with the names as given (the button trims them);
    // shows the message of a refusal. Database errors are shown, false.
    bool CheckOPerator(const QString &name, const QString &password);
    // Fills the administrators' names, selecting the first.
    void IniForm() override;

    // Adds the class to the window registry (a modal dialog); harmless when
    // it is there already.
    static void Register();
    // Runs the confirmation modally through the window registry against the
    // administrators of `accountDb`, owned by `owner`.
    static TAdminConfirmation Confirm(const QSqlDatabase &accountDb, QWidget *owner = nullptr);

    // Enter in the password box confirms ("OK").
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

public slots:
    void suibtOKClick();
    void suibtCancelClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    QString m_connectionName;
};
