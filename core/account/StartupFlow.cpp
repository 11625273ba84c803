/*
 * Finds the settings file, opens the program's two database connections, creates the default
 * account book on a first run and runs the login wizard. ConnectStartupServer has to succeed
 * before CreateDefaultAccountSet, which works on the register connection. The steps share DMFM's
 * register and shared connections and LoginContext. RunLoginWizard treats the wizard as a
 * transaction: it records the state beforehand, keeps the changes when an operator logs in and
 * otherwise puts the old state back.
 */
#include "core/account/StartupFlow.h"

#include "common/IniFile.h"
#include "common/ServerConnection.h"
#include "core/account/CreateAccount.h"
#include "core/routines/LoginContext.h"
#include "core/account/OpertorLogin.h"
#include "core/routines/ShowMessage.h"
#include "core/account/UseAccount.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

#include <memory>

QString StartupConfigFile()
{
    if (!LoginContext.ConfigFileName.isEmpty())
        return LoginContext.ConfigFileName;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ConfigServer.ini");
}

QString StartupProgramFolder()
{
    // Works on the path text only, so the file need not exist yet: "/opt/app/ConfigServer.ini"
    // gives "/opt/app".
    return QFileInfo(StartupConfigFile()).absolutePath();
}

void RegisterAccountWindows()
{
    TfrmUseAccount::Register();
    TfrmOpertorLogin::Register();
    TfrmCreateAccount::Register();
}

bool ConnectStartupServer(const TServerLogin &login)
{
    QString resolved;
    if (!ConnectRegister(login, DMFM.Register(), RegisterDatabaseName(), &resolved))
        return false;
    bool shared = false;
    try {
        // A failure arrives either as a DbError or as false with LastConnectionError set; `shared`
        // stays false in both cases, so one cleanup below serves both.
        shared = ConnectServer(DMFM.PADOConnetion1(), login.ServerName, login.User, RegisterDatabaseName(),
                               login.Password);
    } catch (const DbError &e) { // the hosted-server lookup
        qWarning("The shared connection could not be opened: %s", qPrintable(e.message()));
    }
    if (!shared) {
        if (const auto e = LastConnectionError())
            qWarning("The shared connection could not be opened: %s", qPrintable(e->message()));
        // QSqlDatabase is a handle to a shared connection, so closing this temporary copy closes
        // the register connection itself. Without it a failure would leave one of the two
        // connections open.
        QSqlDatabase(DMFM.Register()).close();
        return false;
    }
    // Set only once both connections are open, so a failed attempt keeps the earlier name.
    LoginContext.ResolvedDBName = resolved;
    return true;
}

bool CreateDefaultAccountSet(QWidget *owner, const QString &accountName, const QString &dbName)
{
    std::unique_ptr<TfrmShowMessage> window;
    // The window exists only between busy(true) and busy(false). repaint() draws it at once
    // instead of waiting for the event loop.
    const auto busy = [&](bool on) {
        if (on) {
            window = std::make_unique<TfrmShowMessage>(owner);
            window->lblMsg->setText(CreatingDefaultAccountText);
            window->StartAnimation();
            window->show();
            window->repaint();
        } else if (window) {
            window->StopAnimation();
            window->close();
            window.reset();
        }
    };
    return CreateDemoAccount(StartupProgramFolder(), busy, DMFM.Register(), accountName, dbName);
}

TLoginWizardResult RunLoginWizard(int page, QWidget *owner)
{
    RegisterAccountWindows();
    const QString config = StartupConfigFile();
    // Both snapshots and the stored DBName are taken before the wizard opens, because its pages
    // can reconnect and choose another set.
    const TLoginSnapshot before = TLoginSnapshot::take(DMFM.PADOConnetion1());
    const TLoginSnapshot registerBefore = TLoginSnapshot::take(DMFM.Register());
    const QString lastSet = ReadIniString(config, QStringLiteral("SysSet"), QStringLiteral("DBName"));

    TLoginWizardResult result;
    QPointer<QWidget> w =
        WindowRegistry::instance().open(QStringLiteral("TfrmUseAccount"), owner, [page](QWidget *created) {
            if (auto *wizard = qobject_cast<TfrmUseAccount *>(created))
                wizard->SelectPage(page);
        });
    // The flags are copied out here because the wizard is deleted just below.
    if (auto *wizard = qobject_cast<TfrmUseAccount *>(w.data())) {
        result.Loginflag = wizard->Loginflag;
        result.SelectAccountFlag = wizard->SelectAccountFlag;
    }
    if (w)
        delete w.data(); // released now, not when the event loop next runs
    if (result.Loginflag == 1)
        return result;

    // Nobody logged in: back to the set, the operator and the register the
    // program stood on.
    if (!registerBefore.restore())
        qWarning("The register connection could not be reopened.");
    if (!before.restore())
        qWarning("The shared connection could not be reopened on the previous account book.");
    if (!WriteIniString(config, QStringLiteral("SysSet"), QStringLiteral("DBName"), lastSet))
        qWarning("The last account book could not be stored in %s", qPrintable(config));
    // The wizard raises this flag as soon as a set is chosen, before the login, so a cancelled
    // login can still arrive here with 1.
    result.SelectAccountFlag = 0;
    return result;
}
