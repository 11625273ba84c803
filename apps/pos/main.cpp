// QTVelto, the till.
//
// Lays out its local store when it is missing ("SysFile/Velto.mdb" from the
// template "Data/Velto.mdb"), runs the start-up (work mode, server, store,
// shop and cashier) and shows the home screen full-screen.
#include "apps/pos/windows/PosWindows.h"
#include "common/HostedServer.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/home/MainWindow.h"
#include "pos/startup/Startup.h"
#include "pos/startup/StartupWindows.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTVelto"));
    const QDir folder(QCoreApplication::applicationDirPath());

    const QString store = folder.filePath(QStringLiteral("SysFile/Velto.mdb"));
    QString error;
    if (!till::LayOutLocalStore(folder.filePath(QStringLiteral("Data/Velto.mdb")), store, &error)) {
        std::fprintf(stderr, "QTVelto: %s\n", qPrintable(error));
        return 1;
    }
    HostedServerSettings::setCurrent(HostedServerSettings::load(till::PosSettingsFile(folder.path())));
    till::InstallConnectingWindow();
    till::RegisterTillWindows();
    till::InstallTillSeams();

    till::QtStartupDialogs dialogs;
    if (!till::IniMain(dialogs, folder.path()))
        return 0;

    till::TfrmMain home;
    home.show();
    return app.exec();
}
