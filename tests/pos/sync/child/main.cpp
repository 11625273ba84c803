// Downloads the counted goods of a test database into a local store, slowly
// (a pause after each batch), until it is killed or done:
//   till_download_child <database> <store file> <batch size>
#include <QStringList> // PgTest.h needs it

#include "PgTest.h"
#include "pos/core/PosStore.h"
#include "pos/sync/Download.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    PgTestServer::instance().connect(QStringLiteral("child_server"), args[1]);
    till::ServerStore server(QStringLiteral("child_server"));
    till::LocalStore local(QStringLiteral("child_local"));
    local.open(args[2]);
    till::Downloader down(server, local);
    down.BatchSize = args[3].toInt();
    down.BatchCommitted = [](const QString &, qint64 rows) {
        std::printf("%lld\n", static_cast<long long>(rows));
        std::fflush(stdout);
        QThread::msleep(20);
    };
    return down.DownloadTable(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 1) ? 0 : 1;
}
