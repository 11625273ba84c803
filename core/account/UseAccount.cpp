/*
 * Runs the three-page login wizard: server, account book, operator. Each page's Next button does
 * its work first and turns the page only on success; SelectPage switches the page and IniForm or
 * IniOperator then loads its contents. The outcome is left in Loginflag, SelectAccountFlag and the
 * strUse fields, which the caller reads after the dialog closes. Hidden key combinations on the
 * account list run maintenance actions, and those pass through withAdministrator, which asks for
 * an administrator's confirmation on a suitable database before it runs the action.
 */
#include "core/account/UseAccount.h"

#include "common/Messages.h"
#include "common/ServerConnection.h"
#include "core/account/AccountRegister.h"
#include "core/account/CreateAccount.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/LoginContext.h"
#include "core/account/OpertorLogin.h"
#include "core/account/StartupFlow.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace
{
const QString kConnectOk = QStringLiteral("Connect success, You can carry out next step!");
const QString kConnectFailed =
    QStringLiteral("Cannot connect with the appointed server ! Please ensure that the info is right.");
const QString kConnectAgain = QStringLiteral("Cannot connect with the appointed server ! Please try again");
const QString kSettingsFailed = QStringLiteral("The server settings could not be saved in %1 !");
const QString kNoAdministrator = QStringLiteral("There is no account book whose system administrator could "
                                                "confirm this. Please create an account book first.");

// The launcher sits in a function-local static, so it is built on first use and shared by all
// wizards in the process. It starts empty, and RemoteAssistanceClick then does nothing.
std::function<void(QWidget *)> &remoteAssistance()
{
    static std::function<void(QWidget *)> launcher;
    return launcher;
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // QDialog makes its push buttons auto-default, so Enter in a field would press one of them.
    // Switching that off leaves Enter to FormKeyDown, which decides by the focused control.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}


// Writes the line in the operation log of the set confirmed on and in the
// program's log.
void logHiddenKey(const QSqlDatabase &db, const QString &admin, const QString &line)
{
    qInfo("%s (confirmed by %s)", qPrintable(line), qPrintable(admin));
    WriteAccountLog(line, admin, db);
}
} // namespace

TfrmUseAccount::TfrmUseAccount(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmUseAccount"), parent)
{
    setWindowTitle(QStringLiteral("SyseTem Set"));
    // Both paths are fixed when the wizard is built; a later change of LoginContext.ConfigFileName
    // does not reach a wizard that already exists.
    ConfigFile = StartupConfigFile();
    ProgramFolder = StartupProgramFolder();

    auto *layout = new QVBoxLayout(this);
    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    // With the tab bar hidden the user can't jump to a page; the pages change only through
    // SelectPage, after the checks in the button handlers.
    pageControl->tabBar()->hide();
    layout->addWidget(pageControl);

    // The build order sets the tab indexes, which must match the page constants: server 0, account
    // sets 1, operator 2. Reordering these calls would make SelectPage and IniForm act on the
    // wrong page.
    buildServerPage();
    buildAccountPage();
    buildLoginPage();
    pageControl->setCurrentIndex(ServerPage);
    resize(600, 400);
}

TfrmUseAccount::~TfrmUseAccount() = default;

void TfrmUseAccount::buildServerPage()
{
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    tbsConnect = new QWidget;
    tbsConnect->setObjectName(QStringLiteral("tbsConnect"));
    pageControl->addTab(tbsConnect, QStringLiteral("Server"));

    auto *title = label(QStringLiteral("Connect to the database server"), "lblConnectTitle", tbsConnect);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    auto *explain =
        label(QStringLiteral("Server name: the name of the computer that runs the database server "
                             "(\".\" for this computer; \"name,port\" for another port).\n"
                             "Administrator: the login of the server administrator (sa) that the "
                             "programs use, and its password."),
              "lblExplain", tbsConnect);
    explain->setWordWrap(true);

    suiSerName = edit("suiSerName", tbsConnect);
    // "." and "sa" are the starting values; IniForm replaces each one only when the settings file
    // holds a value for it.
    suiSerName->setText(QStringLiteral("."));
    suiSaName = edit("suiSaName", tbsConnect);
    suiSaName->setText(QStringLiteral("sa"));
    suiSAPasssword = edit("suiSAPasssword", tbsConnect);
    suiSAPasssword->setEchoMode(QLineEdit::Password);

    auto *form = new QGridLayout;
    form->addWidget(label(QStringLiteral("Server Name"), "lblSerName", tbsConnect), 0, 0);
    form->addWidget(suiSerName, 0, 1);
    form->addWidget(label(QStringLiteral("Administrator"), "lblSaName", tbsConnect), 1, 0);
    form->addWidget(suiSaName, 1, 1);
    form->addWidget(label(QStringLiteral("Password"), "lblSAPassword", tbsConnect), 2, 0);
    form->addWidget(suiSAPasssword, 2, 1);
    form->setColumnStretch(1, 1);

    lblRemote = label(QStringLiteral("<a href=\"remote\">Remote assistance</a>"), "lblRemote", tbsConnect);
    lblRemote->setTextFormat(Qt::RichText);
    // The href is only a marker. QLabel emits linkActivated instead of opening the link, since
    // openExternalLinks is off by default.
    connect(lblRemote, &QLabel::linkActivated, this, [this] { RemoteAssistanceClick(); });

    suibtTestConnect = button(QStringLiteral("Try Connect"), "suibtTestConnect", tbsConnect);
    suibtConnectNext = button(QStringLiteral("Next"), "suibtConnectNext", tbsConnect);
    suibtConnectCancel = button(QStringLiteral("Cancel"), "suibtConnectCancel", tbsConnect);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblRemote);
    buttons->addStretch();
    buttons->addWidget(suibtTestConnect);
    buttons->addWidget(suibtConnectNext);
    buttons->addWidget(suibtConnectCancel);

    auto *page = new QVBoxLayout(tbsConnect);
    page->addWidget(title);
    page->addWidget(explain);
    page->addSpacing(8);
    page->addLayout(form);
    page->addStretch();
    page->addLayout(buttons);

    connect(suibtTestConnect, &QPushButton::clicked, this, &TfrmUseAccount::TryConnectClick);
    connect(suibtConnectNext, &QPushButton::clicked, this, &TfrmUseAccount::ConnectNextClick);
    connect(suibtConnectCancel, &QPushButton::clicked, this, &TfrmUseAccount::CancelClick);
}

void TfrmUseAccount::buildAccountPage()
{
    tbsSelectAccount = new QWidget;
    tbsSelectAccount->setObjectName(QStringLiteral("tbsSelectAccount"));
    pageControl->addTab(tbsSelectAccount, QStringLiteral("Account"));

    auto *title = label(QStringLiteral("Choose the account book"), "lblAccountTitle", tbsSelectAccount);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);

    // The data set belongs to the dialog, not to the grid, and stays closed until openAccountList
    // fills it. The handlers therefore test isActive() before they read a row.
    dtsAccount = new DataSet(this);
    dtsAccount->setObjectName(QStringLiteral("dtsAccount"));
    dbgAccount = new DataGrid(tbsSelectAccount, QStringLiteral("dbgAccount"));
    dbgAccount->setDataSet(dtsAccount);
    dbgAccount->setChoiceList();
    dbgAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAccount->setWordWrap(false);
    dbgAccount->horizontalHeader()->setStretchLastSection(true);
    GridColumns columns;
    // One entry per grid column, in display order. AccountName is the second, which is column 1,
    // the column openAccountList and CreateAccountClick make current.
    const struct {
        const char *field, *caption;
        int width;
    } shown[] = {{"AccountNo", "No.", 50},
                 {"AccountName", "Name of Account", 200},
                 {"DBName", "Name of Database", 170},
                 {"PosFlag", "POS Account", 90}};
    for (const auto &s : shown) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(s.field);
        c.caption = QString::fromLatin1(s.caption);
        c.width = s.width;
        c.readOnly = true;
        columns << c;
    }
    dbgAccount->setColumns(columns);
    // A double click on a row does the same as the Next button; a lambda is used because the
    // signal's index argument is not needed.
    connect(dbgAccount, &QAbstractItemView::doubleClicked, this, [this] { AccountNextClick(); });

    suibtCreate = button(QStringLiteral("Create Account"), "suibtCreate", tbsSelectAccount);
    suibtDelete = button(QStringLiteral("Delete Account"), "suibtDelete", tbsSelectAccount);
    suibtAccountPrevious = button(QStringLiteral("Previous"), "suibtAccountPrevious", tbsSelectAccount);
    suibtAccountNext = button(QStringLiteral("Next"), "suibtAccountNext", tbsSelectAccount);
    suibtAccountCancel = button(QStringLiteral("Cancel"), "suibtAccountCancel", tbsSelectAccount);
    suibtNew = button(QStringLiteral("数据处理"), "suibtNew", tbsSelectAccount);
    // The button stays hidden on this page; its handler suibtNewClick is reached through
    // DataProcessingKey instead.
    suibtNew->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(suibtCreate);
    buttons->addWidget(suibtDelete);
    buttons->addWidget(suibtNew);
    buttons->addStretch();
    buttons->addWidget(suibtAccountPrevious);
    buttons->addWidget(suibtAccountNext);
    buttons->addWidget(suibtAccountCancel);

    auto *page = new QVBoxLayout(tbsSelectAccount);
    page->addWidget(title);
    page->addWidget(dbgAccount, 1);
    page->addLayout(buttons);

    connect(suibtCreate, &QPushButton::clicked, this, &TfrmUseAccount::CreateAccountClick);
    connect(suibtDelete, &QPushButton::clicked, this, &TfrmUseAccount::DeleteAccountClick);
    connect(suibtAccountPrevious, &QPushButton::clicked, this, &TfrmUseAccount::AccountPreviousClick);
    connect(suibtAccountNext, &QPushButton::clicked, this, &TfrmUseAccount::AccountNextClick);
    connect(suibtAccountCancel, &QPushButton::clicked, this, &TfrmUseAccount::CancelClick);
    connect(suibtNew, &QPushButton::clicked, this, &TfrmUseAccount::suibtNewClick);
}

void TfrmUseAccount::buildLoginPage()
{
    tbsLogin = new QWidget;
    tbsLogin->setObjectName(QStringLiteral("tbsLogin"));
    pageControl->addTab(tbsLogin, QStringLiteral("Login"));

    // The logo: the product's picture once the program has put it here
    // (its logo store), the product's name until then.
    imgLogo = label(LoginContext.SoftwareName.isEmpty() ? QStringLiteral("Velto") : LoginContext.SoftwareName,
                    "imgLogo", tbsLogin);
    imgLogo->setWordWrap(true);
    imgLogo->setMinimumSize(160, 160);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    QFont logoFont = imgLogo->font();
    logoFont.setBold(true);
    logoFont.setPointSizeF(logoFont.pointSizeF() * 2);
    imgLogo->setFont(logoFont);

    auto *title = label(QStringLiteral("Operator login"), "lblLoginTitle", tbsLogin);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);

    suicmbName = new QComboBox(tbsLogin);
    suicmbName->setObjectName(QStringLiteral("suicmbName"));
    // Not editable, so the name passed to LoginOperator comes from the list that IniOperator
    // loaded, or is empty when the list is.
    suicmbName->setEditable(false);
    suidbPassWord = edit("suidbPassWord", tbsLogin);
    suidbPassWord->setEchoMode(QLineEdit::Password);

    auto *form = new QGridLayout;
    form->addWidget(title, 0, 0, 1, 2);
    form->addWidget(label(QStringLiteral("User Name"), "lblUserName", tbsLogin), 1, 0);
    form->addWidget(suicmbName, 1, 1);
    form->addWidget(label(QStringLiteral("Password"), "lblPassWord", tbsLogin), 2, 0);
    form->addWidget(suidbPassWord, 2, 1);
    form->setColumnStretch(1, 1);
    // Row 3 holds no widget and takes the spare height, which keeps the title and the two fields
    // together at the top.
    form->setRowStretch(3, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(imgLogo);
    middle->addSpacing(12);
    middle->addLayout(form, 1);

    suibtLoginPrevious = button(QStringLiteral("Previous"), "suibtLoginPrevious", tbsLogin);
    suibtEnter = button(QStringLiteral("Enter"), "suibtEnter", tbsLogin);
    suibtLoginCancel = button(QStringLiteral("Cancel"), "suibtLoginCancel", tbsLogin);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suibtLoginPrevious);
    buttons->addWidget(suibtEnter);
    buttons->addWidget(suibtLoginCancel);

    auto *page = new QVBoxLayout(tbsLogin);
    page->addLayout(middle, 1);
    page->addLayout(buttons);

    connect(suibtLoginPrevious, &QPushButton::clicked, this, &TfrmUseAccount::LoginPreviousClick);
    connect(suibtEnter, &QPushButton::clicked, this, &TfrmUseAccount::EnterClick);
    connect(suibtLoginCancel, &QPushButton::clicked, this, &TfrmUseAccount::CancelClick);
}

// ---------------------------------------------------------------------------
// Pages

void TfrmUseAccount::SelectPage(int page)
{
    // A number outside 0 to 2 is ignored and the present page stays. Nothing is loaded here:
    // callers that need fresh contents call IniForm or IniOperator afterwards, in that order,
    // because IniForm looks at the page that is showing.
    if (page >= ServerPage && page <= LoginPage)
        pageControl->setCurrentIndex(page);
}

int TfrmUseAccount::ActivePage() const
{
    return pageControl->currentIndex();
}

void TfrmUseAccount::FormShow()
{
    TfrmRootDialog::FormShow();
    // Each showing starts with nobody logged in and no set chosen, so results of an earlier run of
    // the same window can't be mistaken for new ones.
    Loginflag = 0;
    SelectAccountFlag = 0;
    suicmbName->setEnabled(true);
    const int pos = dbgAccount->columnOfField(QStringLiteral("PosFlag"));
    // A negative position means the grid has no such column, and the call is then skipped.
    if (pos >= 0)
        dbgAccount->setColumnHidden(pos, false);
}

void TfrmUseAccount::IniForm()
{
    // Loads only the page now showing. The account and operator pages read from the database, so
    // they need working connections; the server page needs only the settings file.
    switch (ActivePage()) {
    case ServerPage: {
        // The server and login stored by the last successful connection.
        const TServerLogin stored = ReadServerLogin(ConfigFile);
        // Each value is tested on its own: a file with a server name but no user fills in the name
        // and leaves "sa" standing.
        if (!stored.ServerName.isEmpty())
            suiSerName->setText(stored.ServerName);
        if (!stored.User.isEmpty())
            suiSaName->setText(stored.User);
        // The stored password is not put into the field, so the user starts by typing it.
        suiSAPasssword->setFocus();
        break;
    }
    case AccountPage:
        openAccountList();
        break;
    case LoginPage:
        IniOperator();
        break;
    }
}

void TfrmUseAccount::openAccountList()
{
    // ResolvedDBName is filled by ConnectStartupServer. While it is set, account books can be
    // neither created nor deleted from this page, and the name is also passed on to
    // OpenAccountList.
    const bool hosted = !LoginContext.ResolvedDBName.isEmpty();
    suibtCreate->setVisible(!hosted);
    suibtDelete->setVisible(!hosted);
    try {
        if (!EnsureAccountRegister(ProgramFolder))
            return; // the script's own message was shown
        OpenAccountList(*dtsAccount, ConfigFile, LoginContext.ResolvedDBName);
    } catch (const DbError &e) {
        // Closing the data set makes the isActive() tests in the other handlers fail, so none of
        // them acts on rows left from an earlier load.
        dtsAccount->close();
        ShowError(e.message());
        return;
    }
    // Enables the hidden keys in FormKeyDown. It is set after a successful load even when the list
    // is empty, and a later failed load does not clear it.
    m_listOpened = true;
    if (!dtsAccount->isEmpty()) {
        // recNo() is used directly as the model row, so the grid's selection starts on the record
        // where OpenAccountList left the data set.
        const int row = dtsAccount->recNo();
        dbgAccount->setCurrentIndex(dbgAccount->model()->index(row, 1));
        dbgAccount->setFocus();
    }
}

// ---------------------------------------------------------------------------
// Server page

void TfrmUseAccount::TryConnectClick()
{
    bool ok = false;
    try {
        // Server and user name are trimmed, but the password is passed exactly as typed because
        // spaces can be part of it. The result is only reported: neither the page nor the settings
        // file changes.
        ok = TestServerConnection(suiSerName->text().trimmed(), suiSaName->text().trimmed(),
                                  suiSAPasssword->text(), QString());
    } catch (const DbError &) {
        ok = false; // the hosted-server lookup failed
    }
    if (ok)
        ShowHint(kConnectOk);
    else
        ShowError(kConnectFailed);
}

void TfrmUseAccount::ConnectNextClick()
{
    TServerLogin login;
    login.ServerName = suiSerName->text().trimmed();
    login.User = suiSaName->text().trimmed();
    login.Password = suiSAPasssword->text();
    bool reachable = false;
    try {
        // The typed login is tried before ConnectStartupServer touches the program's own
        // connections, so a mistyped name or password ends here with those connections as they
        // were.
        reachable = TestServerConnection(login.ServerName, login.User, login.Password, QString());
    } catch (const DbError &) {
        reachable = false;
    }
    if (!reachable) {
        ShowError(kConnectFailed);
        return;
    }
    // The program's connections first; the settings only once they work.
    if (!ConnectStartupServer(login)) {
        ShowError(kConnectAgain);
        return;
    }
    // If saving fails the page does not turn, although the connections are already open on the new
    // server; pressing Next again repeats all the steps.
    if (!WriteServerLogin(ConfigFile, login)) {
        ShowError(kSettingsFailed.arg(ConfigFile));
        return;
    }
    // The result is not checked because false is also the normal answer when the register already
    // lists a set. The account page opens either way and shows what is there.
    CreateDefaultAccountSet(this);
    SelectPage(AccountPage);
    IniForm();
}

void TfrmUseAccount::RemoteAssistanceClick()
{
    if (remoteAssistance())
        remoteAssistance()(this);
}

void TfrmUseAccount::SetRemoteAssistance(std::function<void(QWidget *)> launcher)
{
    // The new launcher replaces the previous one; an empty function turns the link off again.
    remoteAssistance() = std::move(launcher);
}

namespace
{
TfrmUseAccount::DataProcessingRun &dataProcessing()
{
    // Same pattern as remoteAssistance(): one shared function, empty until SetDataProcessing is
    // called. suibtNewClick falls back to the window registry while it is empty.
    static TfrmUseAccount::DataProcessingRun run;
    return run;
}
} // namespace

void TfrmUseAccount::SetDataProcessing(DataProcessingRun run)
{
    dataProcessing() = std::move(run);
}

// ---------------------------------------------------------------------------
// Account-set page

bool TfrmUseAccount::GetAccountSet()
{
    // Returns false without a message when there is no row to choose. Otherwise the current row
    // goes to the free function of the same name; the leading :: is needed because the member
    // would hide it and the call would not find the global one.
    if (!dtsAccount->isActive() || dtsAccount->isEmpty())
        return false;
    const TAccountInfo row = AccountInfoFromDataSet(*dtsAccount);
    return ::GetAccountSet(row, ProgramFolder, ConfigFile);
}

void TfrmUseAccount::AccountNextClick()
{
    // Order matters: the set is chosen first, then the flag is raised, then the operator names are
    // loaded. If choosing fails, the wizard stays on this page with SelectAccountFlag unchanged.
    if (!GetAccountSet())
        return;
    SelectAccountFlag = 1;
    SelectPage(LoginPage);
    IniOperator();
}

void TfrmUseAccount::CreateAccountClick()
{
    TfrmCreateAccount::Register();
    // QPointer turns null if the dialog is destroyed, and qobject_cast of null gives null, so
    // `created` then simply stays empty.
    QPointer<QWidget> w =
        WindowRegistry::instance().open(QStringLiteral("TfrmCreateAccount"), this, [](QWidget *created) {
            if (auto *dialog = qobject_cast<TfrmCreateAccount *>(created))
                dialog->SelectPage(TfrmCreateAccount::CreationPage);
        });
    QString created;
    if (auto *dialog = qobject_cast<TfrmCreateAccount *>(w.data()))
        created = dialog->DBName;
    // The list is reloaded before the search because the data set still holds the rows read before
    // the dialog opened. With an empty name the row chosen by the reload stays current.
    openAccountList();
    // The set just made becomes the current one.
    if (!created.isEmpty() && dtsAccount->isActive() &&
        dtsAccount->locate(QStringLiteral("DBName"), created, DataSet::LocateCaseInsensitive))
        dbgAccount->setCurrentIndex(dbgAccount->model()->index(dtsAccount->recNo(), 1));
}

void TfrmUseAccount::DeleteAccountClick()
{
    if (!dtsAccount->isActive() || dtsAccount->isEmpty())
        return;
    const TAccountInfo row = AccountInfoFromDataSet(*dtsAccount);
    // The confirmation is passed as a callback, so DeleteAccountSet decides when to ask and on
    // which connection. The row was copied beforehand, and the list is reloaded whatever the
    // outcome, so it shows what the register now holds.
    DeleteAccountSet(
        row, [this](const QSqlDatabase &accountDb) { return TfrmOpertorLogin::Confirm(accountDb, this); });
    openAccountList();
}

void TfrmUseAccount::AccountPreviousClick()
{
    // IniForm is left out on purpose of the page's contents: what the user typed on the server
    // page stays, where a reload would put the stored server and user back.
    SelectPage(ServerPage);
}

// ---------------------------------------------------------------------------
// Operator page

void TfrmUseAccount::IniOperator()
{
    // Names and password of a previously chosen set are cleared before the query, so a failed read
    // leaves an empty list and not operators of another set.
    suicmbName->clear();
    suidbPassWord->clear();
    try {
        suicmbName->addItems(::IniOperator());
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    if (suicmbName->count() > 0)
        suicmbName->setCurrentIndex(0);
    suidbPassWord->setFocus();
}

bool TfrmUseAccount::CheckOPerator(const QString &name, const QString &password)
{
    // The identity fields are emptied first, so after a failed check they never hold the operator
    // of an earlier one. Unlike EnterClick this neither raises Loginflag nor closes the wizard; it
    // only answers whether name and password match.
    strUseNo.clear();
    strUseCode.clear();
    strUseName.clear();
    std::optional<TOperator> op;
    try {
        op = ::CheckOPerator(name, password);
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    if (!op)
        return false;
    strUseNo = op->UserNo;
    strUseCode = op->UserCode;
    strUseName = op->UserName;
    return true;
}

void TfrmUseAccount::EnterClick()
{
    strUseNo.clear();
    strUseCode.clear();
    strUseName.clear();
    std::optional<TOperator> op;
    try {
        op = LoginOperator(suicmbName->currentText(), suidbPassWord->text());
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    if (!op)
        return; // the typed values stay
    strUseNo = op->UserNo;
    strUseCode = op->UserCode;
    strUseName = op->UserName;
    // The only place that sets Loginflag to 1. It must happen before accept() ends the modal run,
    // because RunLoginWizard reads the flag afterwards and undoes the choice of set when it isn't
    // 1.
    Loginflag = 1;
    accept();
}

void TfrmUseAccount::LoginPreviousClick()
{
    // Goes through IniForm, so the account list is read again. SelectAccountFlag keeps its value;
    // RunLoginWizard sets it to 0 if no login follows.
    SelectPage(AccountPage);
    IniForm();
}

void TfrmUseAccount::CancelClick()
{
    // Loginflag is still 0 here, which is what makes RunLoginWizard restore the earlier
    // connections and settings.
    reject();
}

// ---------------------------------------------------------------------------
// Hidden keys

bool TfrmUseAccount::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter on the numeric keypad carries KeypadModifier. Masking it out makes that key count as
    // unmodified: Key_Enter with only KeypadModifier gives NoModifier and is handled like Return
    // below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // The comparison is exact, so all three modifiers must be held and no other. The page is not
    // tested: once the list has been opened, the keys work on each page of the wizard.
    if (mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) && m_listOpened) {
        switch (event->key()) {
        case Qt::Key_Y:
            HideAccountKey();
            return true;
        case Qt::Key_X:
            ShowAllAccountsKey();
            return true;
        case Qt::Key_Z:
            DataProcessingKey();
            return true;
        default:
            break;
        }
    }
    // Returning true marks the key as handled. Enter confirms only in the account grid and the
    // password field; from other controls it goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (control == dbgAccount) {
            AccountNextClick();
            return true;
        }
        if (control == suidbPassWord) {
            EnterClick();
            return true;
        }
    }
    return TfrmRootDialog::FormKeyDown(control, event);
}

// The database whose administrator confirms a hidden key: the current set's,
// else (an empty list) the first registered set's that exists.
QString TfrmUseAccount::confirmationDatabase()
{
    // The current row's name is returned without checking that the database exists;
    // withAdministrator makes that check.
    if (dtsAccount->isActive() && !dtsAccount->isEmpty())
        return dtsAccount->text(QStringLiteral("DBName"));
    // Reads the register table itself, not the list on screen, so ShowAllAccountsKey can find a
    // database to confirm on even when the list is empty. With sets 1, 2 and 3 of which the
    // database of 1 is gone, the result is the name of set 2.
    QSqlQuery q =
        sqlExec(DMFM.Register(), QStringLiteral("select DBName from AccountInfo order by AccountNo"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (pgDatabaseExists(DMFM.Register(), name))
            return name;
    }
    return QString();
}

bool TfrmUseAccount::withAdministrator(
    const QString &dbName, const std::function<void(const QSqlDatabase &, const QString &)> &action)
{
    // Runs the action only after a confirmation and hands it the same connection on which the
    // administrator was confirmed, so the log entry goes to that database. A DbError from the
    // action passes through to the calling key handler, which shows it.
    const auto run = [&](const QSqlDatabase &db) {
        const TAdminConfirmation admin = TfrmOpertorLogin::Confirm(db, this);
        if (!admin.Confirmed)
            return false;
        action(db, admin.UserName);
        return true;
    };
    if (pgDatabaseExists(DMFM.Register(), dbName)) {
        // The temporary connection lives until run() returns, so it stays open during the
        // confirmation dialog and the whole action.
        const ScopedConnection own(DMFM.Register(), dbName);
        return run(own.db());
    }
    // Without a database of that name, the shared connection serves if it is open and has a JBUser
    // object. If not, nobody can confirm, and the action does not run.
    const QSqlDatabase shared = DMFM.PADOConnetion1();
    if (shared.isOpen() && ObjectExists(shared, QString(), QStringLiteral("JBUser")))
        return run(shared);
    ShowError(kNoAdministrator);
    return false;
}

void TfrmUseAccount::HideAccountKey()
{
    if (!dtsAccount->isActive() || dtsAccount->isEmpty())
        return;
    // The row is copied before any dialog opens, so the set named in the question is the one
    // hidden and logged, whatever happens to the grid's current row.
    const TAccountInfo set = AccountInfoFromDataSet(*dtsAccount);
    if (MessageService::current().show(QStringLiteral("Hint"),
                                       QStringLiteral("Are you sure to set the〖") + set.AccountName +
                                           QStringLiteral("〗s hiding state ?"),
                                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    try {
        withAdministrator(set.DBName, [&](const QSqlDatabase &db, const QString &admin) {
            // Hidden first, logged second: if hiding throws, no entry claims that it was done.
            HideAccountSet(set.AccountNo);
            logHiddenKey(db, admin,
                         QStringLiteral("Hide the account book %1 (%2)").arg(set.AccountName, set.DBName));
        });
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // Reached after a refusal or an error too; a set that was hidden should drop out of the list,
    // and otherwise the reload changes nothing.
    openAccountList();
}

void TfrmUseAccount::ShowAllAccountsKey()
{
    if (MessageService::current().show(
            QStringLiteral("Hint"), QStringLiteral("Are you sure to set the account book as seeable state?"),
            MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    try {
        // confirmationDatabase() is called inside the try because it queries the register, so a
        // DbError raised there is shown like one from the action.
        withAdministrator(confirmationDatabase(), [&](const QSqlDatabase &db, const QString &admin) {
            ShowAllAccountSets();
            logHiddenKey(db, admin, QStringLiteral("Show every hidden account book"));
        });
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    openAccountList();
}

void TfrmUseAccount::DataProcessingKey()
{
    const WindowRegistry &registry = WindowRegistry::instance();
    // The registry tells which tools this program contains. Testing before withAdministrator
    // spares the user a confirmation that would lead to nothing.
    const bool maker = registry.contains(QStringLiteral("TfrmCreateUpgrade"));
    const bool processing = registry.contains(QStringLiteral("TfrmSelectDateNDisc"));
    if (!maker && !processing)
        return; // neither tool is part of this program yet
    try {
        withAdministrator(confirmationDatabase(), [&](const QSqlDatabase &db, const QString &admin) {
            // One confirmation covers both tools; when both are registered the package maker opens
            // first and data processing follows. Each is logged before its window opens, so the
            // entry records the opening and not the result.
            if (maker) {
                logHiddenKey(db, admin, QStringLiteral("Open Upgrade Package Maker"));
                WindowRegistry::instance().open(QStringLiteral("TfrmCreateUpgrade"), this);
            }
            if (processing) {
                logHiddenKey(db, admin, QStringLiteral("Data processing"));
                // Must be set before suibtNewClick(), which passes it to the data processing
                // function as the confirming administrator.
                ProcessingAdmin = admin;
                suibtNewClick();
            }
        });
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void TfrmUseAccount::suibtNewClick()
{
    if (dataProcessing() && dtsAccount->isActive() && !dtsAccount->isEmpty()) {
        // Copied before the run, which gets the set's DBName and PosFlag as values. The list is
        // reopened afterwards because the run may have changed the account books.
        const TAccountInfo source = AccountInfoFromDataSet(*dtsAccount);
        dataProcessing()(this, source.DBName, source.PosFlag, ProcessingAdmin);
        openAccountList();
        return;
    }
    // Data processing starts with its date and discount dialog; the window
    // registry opens nothing while that is not part of the program.
    WindowRegistry::instance().open(QStringLiteral("TfrmSelectDateNDisc"), this);
}

void TfrmUseAccount::Register()
{
    WindowRegistry &registry = WindowRegistry::instance();
    // Makes repeated calls harmless: RunLoginWizard registers the windows on every run, and only
    // the first call adds the class.
    if (registry.contains(QStringLiteral("TfrmUseAccount")))
        return;
    WindowClass c;
    c.className = QStringLiteral("TfrmUseAccount");
    c.caption = QStringLiteral("SyseTem Set");
    c.kind = WindowKind::Dialog;
    c.mode = WindowOpenMode::Dialog;
    // The factory builds a new wizard for each opening, so fields such as m_listOpened start
    // afresh. RunLoginWizard deletes the window once it has read the flags.
    c.factory = [](QWidget *owner) { return new TfrmUseAccount(owner); };
    registry.add(c);
}
