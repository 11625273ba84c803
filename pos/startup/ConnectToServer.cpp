/*
 * Builds the two-page login dialog, one page for the server connection and one for the cashier,
 * and carries out what its buttons ask. The opener picks the page before showing, since a show
 * clears both result flags and prepares only the page then current. The server page tests the
 * typed connection, writes it to the settings file and closes when both steps worked. The login
 * page checks the code and password, copies the matched cashier into PosContext and closes. A
 * failed step leaves the dialog open for another try, so accept() is reached only after the
 * matching flag is true.
 */
#include "pos/startup/ConnectToServer.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/Scrambler.h"
#include "common/ServerConnection.h"
#include "platform/db/DbError.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/keypads/ScreenKeyboard.h"
#include "pos/startup/LoginOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace till {

namespace {

// Auto-default is off because a dialog otherwise gives its push buttons that role, and Enter in an
// edit would press one of them. With it off, Enter does just what the returnPressed connections in
// the constructor say.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(200);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    OpenScreenKeyboardOnDoubleClick(e);
    return e;
}

QLabel *label(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

const QString kCannotConnect =
    QStringLiteral("Cannot connect with the appointed server ! Please ensure that the info is right.");

} // namespace

// The pages are added in the order of the Page enum, because SetPage and CurrentPage use the enum
// value as the stack index; a page added between them would shift these indexes. No page is chosen
// here, so the stack shows the server page until SetPage is called.
TfrmConnectToServer::TfrmConnectToServer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConnectToServer"));
    setWindowTitle(QStringLiteral("Login"));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));

    // Server page.
    auto *server = new QWidget(m_pages);
    server->setObjectName(QStringLiteral("tsServer"));
    auto *conPhoto = new QLabel(server);
    conPhoto->setObjectName(QStringLiteral("imgConPhoto"));
    LoadSysFilePicture(conPhoto, QStringLiteral("ConPhoto"));
    auto *info = label(QStringLiteral("Online Information: the server that keeps the POS account book, and the login "
                                      "the till connects with."),
                       QStringLiteral("lblOnlineInfo"), server);
    info->setWordWrap(true);
    edtServer = edit(QStringLiteral("edtServer"), server);
    edtUser = edit(QStringLiteral("edtUser"), server);
    edtPassword = edit(QStringLiteral("edtPassword"), server, true);
    auto *serverForm = new QFormLayout;
    serverForm->addRow(label(QStringLiteral("Server Name"), QStringLiteral("lblServer"), server), edtServer);
    serverForm->addRow(label(QStringLiteral("Administrator Name"), QStringLiteral("lblUser"), server), edtUser);
    serverForm->addRow(label(QStringLiteral("Administrator Password"), QStringLiteral("lblPassword"), server),
                       edtPassword);
    btnTryConnect = button(QStringLiteral("Try Connect"), QStringLiteral("btnTryConnect"), server);
    btnServerOK = button(QStringLiteral("OK"), QStringLiteral("btnServerOK"), server);
    btnServerCancel = button(QStringLiteral("Cancel"), QStringLiteral("btnServerCancel"), server);
    auto *serverButtons = new QHBoxLayout;
    serverButtons->addWidget(btnTryConnect);
    serverButtons->addStretch();
    serverButtons->addWidget(btnServerOK);
    serverButtons->addWidget(btnServerCancel);
    auto *serverTexts = new QVBoxLayout;
    serverTexts->addWidget(info);
    serverTexts->addLayout(serverForm);
    serverTexts->addStretch();
    serverTexts->addLayout(serverButtons);
    auto *serverLayout = new QHBoxLayout(server);
    serverLayout->addWidget(conPhoto);
    serverLayout->addLayout(serverTexts);
    m_pages->addWidget(server);
    // Set once, when the dialog is built: showEvent leaves the server texts alone, so what was
    // typed is still there when the same dialog is shown again.
    edtServer->setText(QStringLiteral("."));
    edtUser->setText(QStringLiteral("sa"));

    // Login page.
    auto *login = new QWidget(m_pages);
    login->setObjectName(QStringLiteral("tsLogin"));
    auto *brand = new QLabel(login);
    brand->setObjectName(QStringLiteral("imgBrand"));
    LoadSysFilePicture(brand, QStringLiteral("Brand"));
    lblShopName = label(QString(), QStringLiteral("lblShopName"), login);
    edtCode = edit(QStringLiteral("edtCode"), login);
    edtCashierPassword = edit(QStringLiteral("edtCashierPassword"), login, true);
    auto *loginForm = new QFormLayout;
    loginForm->addRow(label(QStringLiteral("Shop Name"), QStringLiteral("lblShop"), login), lblShopName);
    loginForm->addRow(label(QStringLiteral("code"), QStringLiteral("lblCode"), login), edtCode);
    loginForm->addRow(label(QStringLiteral("password"), QStringLiteral("lblCashierPassword"), login),
                      edtCashierPassword);
    btnLoginOK = button(QStringLiteral("OK"), QStringLiteral("btnLoginOK"), login);
    btnLoginCancel = button(QStringLiteral("Cancel"), QStringLiteral("btnLoginCancel"), login);
    btnKeyboard = button(QStringLiteral("Keyboard"), QStringLiteral("btnKeyboard"), login);
    btnKeyboard->setFocusPolicy(Qt::NoFocus); // the edit being typed in keeps the focus
    auto *loginButtons = new QHBoxLayout;
    loginButtons->addWidget(btnKeyboard);
    loginButtons->addStretch();
    loginButtons->addWidget(btnLoginOK);
    loginButtons->addWidget(btnLoginCancel);
    auto *loginLayout = new QVBoxLayout(login);
    loginLayout->addWidget(brand);
    loginLayout->addLayout(loginForm);
    loginLayout->addStretch();
    loginLayout->addLayout(loginButtons);
    m_pages->addWidget(login);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    connect(btnTryConnect, &QPushButton::clicked, this, [this] { TryConnect(); });
    connect(btnServerOK, &QPushButton::clicked, this, [this] { SaveServer(); });
    connect(btnServerCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLoginOK, &QPushButton::clicked, this, [this] { Login(); });
    connect(edtCashierPassword, &QLineEdit::returnPressed, this, [this] { Login(); });
    connect(edtCode, &QLineEdit::returnPressed, this, [this] { edtCashierPassword->setFocus(); });
    connect(btnLoginCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnKeyboard, &QPushButton::clicked, this, [this] { Keyboard(); });
}

void TfrmConnectToServer::SetPage(Page page)
{
    m_pages->setCurrentIndex(page);
    // A stacked widget takes its size hint from all its pages, so the hidden page is set to
    // Ignored and no longer counts. With LoginPage (1), page 0 gets Ignored and page 1 Preferred,
    // and adjustSize then fits the dialog to the login page. Without the loop it would keep room
    // for the larger page.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                          i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    adjustSize();
}

TfrmConnectToServer::Page TfrmConnectToServer::CurrentPage() const
{
    return Page(m_pages->currentIndex());
}

// The flags go back to false before the dialog is seen, so a Cancel cannot leave the result of an
// earlier show. The login edits are emptied so that a new login starts without the last cashier's
// code.
void TfrmConnectToServer::showEvent(QShowEvent *event)
{
    blnIsConnected = false;
    blnIsLogin = false;
    if (CurrentPage() == LoginPage) {
        lblShopName->setText(PosContext.ShopName);
        edtCode->clear();
        edtCashierPassword->clear();
        edtCode->setFocus();
        // Gives Keyboard() an edit to fall back on when neither edit has the focus at the click.
        m_keyboardTarget = edtCode;
    } else {
        edtServer->setFocus();
    }
    QDialog::showEvent(event);
}

bool TfrmConnectToServer::TryConnect()
{
    if (TestServerConnection(edtServer->text().trimmed(), edtUser->text().trimmed(), edtPassword->text().trimmed(),
                             QString())) {
        ShowHint(QStringLiteral("Connect success, You can carry out next step!"));
        return true;
    }
    ShowError(kCannotConnect);
    return false;
}

// The early returns leave blnIsConnected false and the dialog open. The test comes before the
// first setValue, so a connection that does not work never replaces the stored one.
bool TfrmConnectToServer::SaveServer()
{
    blnIsConnected = false;
    if (!TestServerConnection(edtServer->text(), edtUser->text(), edtPassword->text(), QString())) {
        ShowError(kCannotConnect);
        edtServer->setFocus();
        return false;
    }
    IniFile ini(PosContext.IniFileName);
    ini.setValue(IniSection::ConnectSet, QStringLiteral("ServerName"), edtServer->text());
    ini.setValue(IniSection::ConnectSet, QStringLiteral("DBAName"), edtUser->text());
    // Stored encoded; readConnectSet in the start-up code decodes the same key, so the two calls
    // must stay a pair.
    ini.setValue(IniSection::ConnectSet, QStringLiteral("DBAPSW"), EncodeText(edtPassword->text()));
    // The flag and accept() wait for the save, since start-up reads the connection back from this
    // file once the dialog has closed.
    if (!ini.save(IniFileMode::OwnerOnly)) {
        ShowError(QStringLiteral("The settings file %1 cannot be written: %2").arg(ini.fileName(), ini.errorString()));
        return false;
    }
    blnIsConnected = true;
    accept();
    return true;
}

// PosContext gets the cashier only after a match, so a failed query or a wrong code leaves its
// cashier fields as they were. The two failures have separate messages, because a query error says
// nothing about what was typed.
bool TfrmConnectToServer::Login()
{
    CashierRow cashier;
    bool found = false;
    try {
        found = CheckCashierLogin(edtCode->text(), edtCashierPassword->text(), &cashier);
    } catch (const DbError &e) {
        ShowError(QStringLiteral("The cashier cannot be checked: ") + e.message());
        return false;
    }
    if (!found) {
        ShowHint(QStringLiteral("The Carshier code or Cashier password imported  is wrong,or the cashier is not in "
                                "this shop!"));
        edtCode->setFocus();
        edtCode->selectAll();
        return false;
    }
    PosContext.CashierNo = cashier.CashierNo;
    PosContext.CashierCode = cashier.CashierCode;
    PosContext.CashierName = cashier.CashierName;
    edtCashierPassword->clear();
    blnIsLogin = true;
    accept();
    return true;
}

// The password edit is the target when it has the focus, the code edit when it has the focus or no
// target is set yet. Otherwise the last target is kept, so the keyboard goes back to the edit used
// before.
void TfrmConnectToServer::Keyboard()
{
    if (edtCashierPassword->hasFocus())
        m_keyboardTarget = edtCashierPassword;
    else if (edtCode->hasFocus() || !m_keyboardTarget)
        m_keyboardTarget = edtCode;
    const QString program = ReadIniString(PosContext.IniFileName, QStringLiteral("Programs"), QStringLiteral("Keyboard")).trimmed();
    if (program.isEmpty()) {
        EditWithScreenKeyboard(m_keyboardTarget);
        return;
    }
    // A relative path with a slash is taken from the program folder, so "tools/keys" is looked for
    // there. A bare name such as "keys" goes unchanged to the system's own program search, and an
    // absolute path is used as it is.
    const QString path = QDir::isRelativePath(program) && program.contains(QLatin1Char('/'))
                             ? QDir(QCoreApplication::applicationDirPath()).filePath(program)
                             : program;
    if (!QProcess::startDetached(path, {}))
        ShowError(QStringLiteral("The keyboard program \"%1\" could not be started.").arg(program));
}

} // namespace till
