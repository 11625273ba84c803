/*
 * Asks for an administrator's name and password and reports whether they were accepted. Confirm is
 * the way in for callers: it registers the class, opens the dialog through the window registry and
 * passes the account database in before reading the outcome. Both the name list and the check go
 * through Connection, so they use the same database. The outcome travels in Loginflag and
 * UserName, which FormShow resets and the OK handler sets.
 */
#include "core/account/OpertorLogin.h"

#include "common/Messages.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

TfrmOpertorLogin::TfrmOpertorLogin(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmOpertorLogin"), parent)
{
    setWindowTitle(QStringLiteral("用户登陆"));
    auto *grid = new QGridLayout(this);
    auto *lblName = new QLabel(QStringLiteral("User Name"), this);
    lblName->setObjectName(QStringLiteral("Label1"));
    suicmbName = new QComboBox(this);
    suicmbName->setObjectName(QStringLiteral("suicmbName"));
    suicmbName->setEditable(true);
    // A typed name is used for the check but is not added to the list of administrators.
    suicmbName->setInsertPolicy(QComboBox::NoInsert);
    auto *lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setObjectName(QStringLiteral("Label2"));
    suicmbPassword = new QLineEdit(this);
    suicmbPassword->setObjectName(QStringLiteral("suicmbPassword"));
    suicmbPassword->setEchoMode(QLineEdit::Password);
    lblName->setBuddy(suicmbName);
    lblPassword->setBuddy(suicmbPassword);

    QHBoxLayout *buttons = ButtonRow(suibtOK, suibtCancel, QStringLiteral("suibtOK"), QStringLiteral("suibtCancel"));

    grid->addWidget(lblName, 0, 0);
    grid->addWidget(suicmbName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(suicmbPassword, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(300);

    connect(suibtOK, &QPushButton::clicked, this, &TfrmOpertorLogin::suibtOKClick);
    connect(suibtCancel, &QPushButton::clicked, this, &TfrmOpertorLogin::suibtCancelClick);
}

TfrmOpertorLogin::~TfrmOpertorLogin() = default;

void TfrmOpertorLogin::SetConnection(const QSqlDatabase &accountDb)
{
    // Keeps the name and not the handle, so the dialog does not hold the connection open and can
    // notice that it has been removed.
    m_connectionName = accountDb.connectionName();
}

QSqlDatabase TfrmOpertorLogin::Connection() const
{
    // Falls back to the shared connection both when none was given and when the given one has
    // since been removed.
    if (m_connectionName.isEmpty() || !QSqlDatabase::contains(m_connectionName))
        return DMFM.PADOConnetion1();
    // The false means that a closed connection is returned as it is and not opened here.
    return QSqlDatabase::database(m_connectionName, false);
}

void TfrmOpertorLogin::FormShow()
{
    // The dialog base's show handler without the module log (see the class).
    BorderWidth = LoginContext.DialogBorderFlag == 1 ? 0 : 2;
    // Resets the outcome first, so a dialog shown again and cancelled can't return an earlier
    // confirmation.
    Loginflag = 0;
    UserName.clear();
    IniForm();
}

// Empty on purpose: the override keeps the base close handler from running.
void TfrmOpertorLogin::FormClose() {}

void TfrmOpertorLogin::IniForm()
{
    suicmbName->clear();
    try {
        suicmbName->addItems(AdminOperatorNames(Connection()));
    } catch (const DbError &e) {
        // The list stays empty after an error, but the box is editable, so a name can still be
        // typed.
        ShowError(e.message());
    }
    if (suicmbName->count() > 0)
        suicmbName->setCurrentIndex(0);
    suicmbPassword->setFocus();
}

bool TfrmOpertorLogin::CheckOPerator(const QString &name, const QString &password)
{
    try {
        return CheckAdminOPerator(name, password, Connection());
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
}

void TfrmOpertorLogin::suibtOKClick()
{
    const QString name = suicmbName->currentText().trimmed();
    // A refusal leaves the dialog open with Loginflag still 0.
    if (!CheckOPerator(name, suicmbPassword->text().trimmed()))
        return;
    Loginflag = 1;
    UserName = name;
    accept();
}

bool TfrmOpertorLogin::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out. With Ctrl,
    // Shift or Alt held the key goes to the base class.
    if (enter && control == suicmbPassword && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        suibtOKClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(control, event);
}

void TfrmOpertorLogin::suibtCancelClick()
{
    reject();
}

void TfrmOpertorLogin::Register()
{
    WindowRegistry &registry = WindowRegistry::instance();
    if (registry.contains(QStringLiteral("TfrmOpertorLogin")))
        return;
    WindowClass c;
    c.className = QStringLiteral("TfrmOpertorLogin");
    c.caption = QStringLiteral("用户登陆");
    c.kind = WindowKind::Dialog;
    c.mode = WindowOpenMode::Dialog;
    c.factory = [](QWidget *owner) { return new TfrmOpertorLogin(owner); };
    registry.add(c);
}

TAdminConfirmation TfrmOpertorLogin::Confirm(const QSqlDatabase &accountDb, QWidget *owner)
{
    Register();
    // The callback sets the connection on the new dialog, which has to happen before FormShow
    // fills the names from it. QPointer turns null if the window is deleted, and the default
    // result is then returned.
    QPointer<QWidget> w = WindowRegistry::instance().open(
        QStringLiteral("TfrmOpertorLogin"), owner, [&accountDb](QWidget *created) {
            if (auto *dialog = qobject_cast<TfrmOpertorLogin *>(created))
                dialog->SetConnection(accountDb);
        });
    TAdminConfirmation result;
    if (auto *dialog = qobject_cast<TfrmOpertorLogin *>(w.data())) {
        result.Confirmed = dialog->Loginflag == 1;
        result.UserName = dialog->UserName;
    }
    return result;
}
