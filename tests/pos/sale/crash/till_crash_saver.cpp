// A till that saves bills one after the other until it is killed: cash
// bills, bills on a common or a saving card and bills paid partly by a
// voucher, each of 1 to 5 lines of 10.00. Off-net ("local") it saves on the
// local store, linked-net ("server") on the account set with the shift
// amounts pending on the local store. A lost server connection is opened
// again and the saving goes on. Prints a line after each save: the number of
// saved bills, "saved" or "refused" and the bill's TillBillId.
//
//   till_crash_saver local|server <store file> <seed>
// The server comes from VELTO_CRASH_HOST, _PORT, _DB, _USER, _PASSWORD.
#include "platform/db/DataSet.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/sale/SaveBill.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QUuid>

#include <cstdio>
#include <exception>

using namespace till;

namespace
{

QString env(const char *name) { return qEnvironmentVariable(name); }

bool openServer(const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    db.close();
    db.setHostName(env("VELTO_CRASH_HOST"));
    db.setPort(env("VELTO_CRASH_PORT").toInt());
    db.setDatabaseName(env("VELTO_CRASH_DB"));
    db.setUserName(env("VELTO_CRASH_USER"));
    db.setPassword(env("VELTO_CRASH_PASSWORD"));
    db.setConnectOptions(QStringLiteral("application_name=till_crash_saver"));
    return db.open();
}

// One bill on the two data sets the sale screen uses.
void fillBill(const PosStore &local, QRandomGenerator &rng, DataSet &header, DataSet &lines)
{
    header.open(local.db(), QStringLiteral("select * from QTSaleOrder where 1 = 2"));
    lines.open(local.db(), QStringLiteral("select * from QTSaleOrderDetail where 1 = 2"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString orderNo = QStringLiteral("QT") + QString(id).remove(QLatin1Char('-')).left(16);
    const int count = 1 + int(rng.bounded(5));
    const double amount = 10.0 * count;
    const int card = int(rng.bounded(3)); // none, common card, saving card
    const bool voucher = rng.bounded(2) == 1;
    const double cardPart = card == 2 ? 10 : 0;
    const double voucherPart = voucher ? 10 : 0;
    double cash = amount - cardPart - voucherPart;
    if (cash < 0)
        cash = 0;
    header.append();
    header.setValue("OrderNo", orderNo);
    header.setValue("OrderDate", QDateTime::currentDateTime());
    header.setValue("ShopNo", "S07");
    header.setValue("CashierNo", "K1");
    header.setValue("OnOverOrderNo", PosContext.OnOverOrderNo);
    header.setValue("Discount", 100);
    header.setValue("Amount", amount);
    header.setValue("RealAmount", amount);
    header.setValue("CardCode", card == 0 ? QString() : card == 1 ? QStringLiteral("C1") : QStringLiteral("S1"));
    header.setValue("CashAmount", cash);
    header.setValue("CardAmount", cardPart);
    header.setValue("BankCardAmount", 0);
    header.setValue("Card1Amount", voucherPart);
    header.setValue("CardNo1",
                    voucher ? QStringLiteral("V%1").arg(rng.bounded(200), 3, 10, QLatin1Char('0')) : QString());
    header.setValue("AdjustAmount", 0);
    header.setValue("BackAmount", 0);
    header.setValue("TotalFlag", 0);
    header.setValue("TillBillId", id);
    header.post();
    for (int serial = 1; serial <= count; ++serial) {
        lines.append();
        lines.setValue("OrderNo", orderNo);
        lines.setValue("SerialNo", serial);
        lines.setValue("GoodsNo", "G1");
        lines.setValue("Quantity", 1);
        lines.setValue("Price", 10);
        lines.setValue("Discount", 100);
        lines.setValue("Amount", 10);
        lines.setValue("PriceFlag", 0);
        lines.post();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: till_crash_saver local|server <store file> <seed>\n");
        return 2;
    }
    const bool onServer = QString::fromLocal8Bit(argv[1]) == QLatin1String("server");
    QRandomGenerator rng(QString::fromLocal8Bit(argv[3]).toUInt());
    PosContext.OnOverOrderNo = QStringLiteral("BC01");
    PosContext.PerJFAmount = 10;
    PosContext.SPLinesEarnPoints = true;
    PosContext.VIPLinesEarnPoints = true;
    try {
        LocalStore local(QStringLiteral("conClient"));
        local.open(QString::fromLocal8Bit(argv[2]));
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("conServer"));
        ServerStore server(QStringLiteral("conServer"));
        if (onServer && !openServer(QStringLiteral("conServer"))) {
            std::fprintf(stderr, "no server connection\n");
            return 3;
        }
        const PosStore &target = onServer ? static_cast<const PosStore &>(server) : local;
        for (long saved = 0;;) {
            DataSet header, lines;
            fillBill(local, rng, header, lines);
            const SaveOutcome out = SaveBillOn(target, local, header, lines, true);
            if (out.saved)
                ++saved;
            else if (onServer) {
                // A terminated backend: connect again (and retry until it works).
                try {
                    server.scalar(QStringLiteral("select 1"));
                } catch (const std::exception &) {
                    while (!openServer(QStringLiteral("conServer")))
                        ;
                }
            }
            std::printf("%ld %s %s\n", saved, out.saved ? "saved" : "refused",
                        qPrintable(header.valueAt(0, QStringLiteral("TillBillId")).toString()));
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
