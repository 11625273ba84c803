// QTVelto, the till.
//
// For now the program lays out its local store when it is missing
// ("SysFile/Velto.mdb" from the template "Data/Velto.mdb"), checks that the
// store opens, says on standard error that its windows are not built yet and
// ends. Start-up, login, shifts and the home screen come next.
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QTVelto"));
    const QDir folder(QCoreApplication::applicationDirPath());
    till::PosContext.IniFileName = till::PosSettingsFile(folder.path());

    const QString store = folder.filePath(QStringLiteral("SysFile/Velto.mdb"));
    QString error;
    if (!till::LayOutLocalStore(folder.filePath(QStringLiteral("Data/Velto.mdb")), store, &error)) {
        std::fprintf(stderr, "QTVelto: %s\n", qPrintable(error));
        return 1;
    }
    try {
        till::local().open(store);
    } catch (const till::LocalStoreError &e) {
        std::fprintf(stderr, "QTVelto: the local store %s cannot be opened: %s\n", qPrintable(store),
                     qPrintable(e.detail()));
        return 1;
    }
    till::local().close();
    std::fprintf(stderr, "QTVelto: the local store is ready; the till's windows are not built yet.\n");
    return 0;
}
