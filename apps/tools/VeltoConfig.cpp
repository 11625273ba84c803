// Writes the server settings of the back office's ConfigServer.ini:
//   VeltoConfig --ini <file> --server <name> --user <role>   (password on stdin)
// The password is stored scrambled and the file is owner-only, like the
// login wizard writes it.
#include "common/IniFile.h"
#include "common/Scrambler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Writes the server settings of ConfigServer.ini; the password is read from standard input."));
    p.addHelpOption();
    p.addOption({QStringLiteral("ini"), QStringLiteral("ConfigServer.ini to write."), QStringLiteral("file")});
    p.addOption({QStringLiteral("server"), QStringLiteral("Server name (host,port)."), QStringLiteral("name")});
    p.addOption({QStringLiteral("user"), QStringLiteral("Login role of the programs."), QStringLiteral("role")});
    p.process(app);
    if (!p.isSet(QStringLiteral("ini")) || !p.isSet(QStringLiteral("server")) || !p.isSet(QStringLiteral("user"))) {
        std::fputs("VeltoConfig: --ini, --server and --user are required\n", stderr);
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();

    IniFile ini(p.value(QStringLiteral("ini")));
    ini.setValue(QStringLiteral("SysSet"), QStringLiteral("servername"), p.value(QStringLiteral("server")));
    ini.setValue(QStringLiteral("SysSet"), QStringLiteral("adm"), p.value(QStringLiteral("user")));
    ini.setValue(QStringLiteral("SysSet"), QStringLiteral("admpsw"), EncodeText(password));
    if (!ini.save(IniFileMode::OwnerOnly)) {
        std::fprintf(stderr, "VeltoConfig: cannot write %s: %s\n", qPrintable(ini.fileName()), qPrintable(ini.errorString()));
        return 1;
    }
    return 0;
}
