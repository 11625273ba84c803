// Sends the bills and closed shifts waiting in a local store to a test
// database, one short pause after each bill, again and again until a run
// sends nothing or it is killed. A terminated server session is opened again
// and the up-sending goes on. Prints "ready" once connected, "sent <OrderNo>" after
// each bill, "lost" after a run the lost connection ended, "done" at the end;
// messages go to stderr. Points are earned as the kill test's till does: one
// per 10, on every line.
//   till_upload_child <database> <store file>
#include <QStringList> // PgTest.h needs it

#include "PgTest.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/sync/Upload.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

// The name the test terminates the child's server sessions by.
constexpr const char *ChildName = "till_upload_child";

class PrintedMessages : public MessageService {
public:
    MsgAnswer show(const QString &, const QString &text, MsgIcon, MsgButtons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return MsgAnswer::No;
    }
};

bool connectServer(const QString &connection, const QString &database)
{
    QSqlDatabase::database(connection, false).close();
    try {
        QSqlDatabase db = PgTestServer::instance().connect(connection, database);
        QSqlQuery q(db);
        return db.isOpen() && q.exec(QStringLiteral("set application_name = '%1'").arg(QLatin1String(ChildName)));
    } catch (const std::exception &) {
        return false;
    }
}

void say(const char *text, const QString &value = {})
{
    std::printf(value.isEmpty() ? "%s\n" : "%s %s\n", text, qPrintable(value));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    till::PosContext.PerJFAmount = 10;
    till::PosContext.SPLinesEarnPoints = true;
    till::PosContext.VIPLinesEarnPoints = true;
    PrintedMessages messages;
    const ScopedMessageService installed(&messages);
    const QString connection = QStringLiteral("child_server");
    while (!connectServer(connection, args[1]))
        QThread::msleep(20);
    till::ServerStore server(connection);
    till::LocalStore local(QStringLiteral("child_local"));
    local.open(args[2]);
    say("ready");
    for (;;) {
        till::Uploader up(server, local);
        up.BillSent = [](const QString &orderNo) {
            say("sent", orderNo);
            QThread::msleep(3);
        };
        const till::UploadCounts counts = up.UploadLocalData();
        if (counts.Stopped) {
            say("lost");
            while (!connectServer(connection, args[1]))
                QThread::msleep(20);
            continue;
        }
        // Nothing more to send: nothing waits, or only bills the server refuses.
        if (counts.BillsSent == 0 && counts.ShiftsSent == 0) {
            say("done");
            return 0;
        }
    }
}
