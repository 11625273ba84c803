// QTVelto, the till.
//
// Lays out its local store when it is missing ("SysFile/Velto.mdb" from the
// template "Data/Velto.mdb") and runs the start-up: work mode, server, store,
// shop and cashier. Until the home screen is built, a small window then says
// who works at which shop.
#include "common/HostedServer.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/startup/Startup.h"
#include "pos/startup/StartupWindows.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTVelto"));
    const QString title = QStringLiteral("Velto  Business Pos System");
    const QDir folder(QCoreApplication::applicationDirPath());

    const QString store = folder.filePath(QStringLiteral("SysFile/Velto.mdb"));
    QString error;
    if (!till::LayOutLocalStore(folder.filePath(QStringLiteral("Data/Velto.mdb")), store, &error)) {
        std::fprintf(stderr, "QTVelto: %s\n", qPrintable(error));
        return 1;
    }
    HostedServerSettings::setCurrent(HostedServerSettings::load(till::PosSettingsFile(folder.path())));
    till::InstallConnectingWindow();

    till::QtStartupDialogs dialogs;
    if (!till::IniMain(dialogs, folder.path()))
        return 0;

    QWidget window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(title);
    auto *text = new QLabel(QStringLiteral("Cashier: %1\nShop: %2\nWork mode: %3")
                                .arg(till::PosContext.CashierName, till::PosContext.ShopName,
                                     till::PosContext.Online ? QStringLiteral("Linked-Net Sale")
                                                             : QStringLiteral("Off-net sale")),
                            &window);
    text->setObjectName(QStringLiteral("lblLoggedIn"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addWidget(text);
    window.show();
    return app.exec();
}
