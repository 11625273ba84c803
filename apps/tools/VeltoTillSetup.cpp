// Prepares the till for the set-up script:
//   VeltoTillSetup --backoffice <folder> --till <folder> [--write-login]
// 1. connects with the login of <backoffice>/ConfigServer.ini and runs the
//    back office's first-run routine, which creates and registers the default
//    account set (the POS set when no set is one yet) once per server;
// 2. says whether the register names a POS account set;
// 3. writes ConnectSet of <till>/SysFile/QTSet.ini from the same login
//    (password scrambled, owner-only) when it lacks a server or password, or
//    always with --write-login (a new role password);
// 4. lays out the till's local store when it is missing.
// Messages go to standard error; nothing waits for an answer.
#include "common/IniFile.h"
#include "common/Scrambler.h"
#include "core/account/AccountRegister.h"
#include "core/account/AccountSet.h"
#include "core/account/StartupFlow.h"
#include "core/routines/DmQel.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

class StderrMessageService : public MessageService {
public:
    MsgAnswer show(const QString &caption, const QString &text, MsgIcon, MsgButtons buttons) override
    {
        const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        std::fprintf(stderr, "VeltoTillSetup: %s\n", line.toLocal8Bit().constData());
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : buttons == MsgButtons::YesNo ? MsgAnswer::No
                                                                                      : MsgAnswer::Cancel;
    }
};

void say(const QString &text)
{
    std::fprintf(stderr, "VeltoTillSetup: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    StderrMessageService messages;
    ScopedMessageService useMessages(&messages);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Prepares the till: POS account set, ConnectSet, local store."));
    p.addHelpOption();
    p.addOption({QStringLiteral("backoffice"), QStringLiteral("The back office's program folder."), QStringLiteral("folder")});
    p.addOption({QStringLiteral("till"), QStringLiteral("The till's program folder."), QStringLiteral("folder")});
    p.addOption({QStringLiteral("write-login"), QStringLiteral("Write ConnectSet even when it is complete.")});
    p.process(app);
    if (!p.isSet(QStringLiteral("backoffice")) || !p.isSet(QStringLiteral("till"))) {
        say(QStringLiteral("--backoffice and --till are required"));
        return 2;
    }
    const QDir backoffice(p.value(QStringLiteral("backoffice")));
    const QDir till(p.value(QStringLiteral("till")));

    const TServerLogin login = ReadServerLogin(backoffice.filePath(QStringLiteral("ConfigServer.ini")));
    if (login.ServerName.isEmpty() || login.User.isEmpty()) {
        say(QStringLiteral("ConfigServer.ini names no server login"));
        return 1;
    }
    if (!ConnectStartupServer(login)) {
        say(QStringLiteral("cannot connect with the database server %1").arg(login.ServerName));
        return 1;
    }
    try {
        if (CreateDemoAccount(backoffice.path()))
            say(QStringLiteral("the default account set %1 was created").arg(DefaultAccountName));
        const QVariant pos = sqlScalar(DMFM.Register(),
                                       QStringLiteral("select AccountName from AccountInfo where PosFlag = 1 limit 1"));
        if (pos.isNull())
            say(QStringLiteral("no account set is the POS account set yet: mark one in the back office's "
                               "account-set window (\"This account book is POS account-book\")"));
        else
            say(QStringLiteral("POS account set: %1").arg(pos.toString()));
    } catch (const DbError &e) {
        say(e.message());
        return 1;
    }

    const QString ini = till::PosSettingsFile(till.path());
    IniFile settings(ini);
    const QString section = till::IniSection::ConnectSet;
    if (p.isSet(QStringLiteral("write-login")) || settings.value(section, QStringLiteral("ServerName")).isEmpty()
        || settings.value(section, QStringLiteral("DBAPSW")).isEmpty()) {
        settings.setValue(section, QStringLiteral("ServerName"), login.ServerName);
        settings.setValue(section, QStringLiteral("DBAName"), login.User);
        settings.setValue(section, QStringLiteral("DBAPSW"), EncodeText(login.Password));
        if (!settings.save(IniFileMode::OwnerOnly)) {
            say(QStringLiteral("cannot write %1: %2").arg(ini, settings.errorString()));
            return 1;
        }
        say(QStringLiteral("%1 written (owner-only)").arg(ini));
    }

    QString error;
    if (!till::LayOutLocalStore(till.filePath(QStringLiteral("Data/Velto.mdb")),
                                till.filePath(QStringLiteral("SysFile/Velto.mdb")), &error)) {
        say(error);
        return 1;
    }
    return 0;
}
