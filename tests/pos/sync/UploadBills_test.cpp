// Up-sending of off-net bills through the saving routine: sent bills leave
// the local store, a refused one stays with its message, a bill the server
// already holds (same TillBillId) is only deleted locally, one whose number
// the server holds for another bill stays.
#include "../sale/SaleFixture.h"
#include "MessageRecorder.h"

#include "platform/db/DataSet.h"
#include "pos/sale/SaveBill.h"
#include "pos/sync/SyncWindows.h"
#include "pos/sync/Upload.h"
#include "WaitWatch.h"

#include <QSqlQuery>
#include <QUuid>

using namespace till;

namespace {

class UploadBills : public BothStores {
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addGoods("G1", "0001", "Green tea", "6900000000011", 10);
        onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Amount, TotalSaleAmount, PointTotal)"
               " values ('2', 'S1', 'Saving card', 'User-define discount', 100, 0, 0)");
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        PosContext.PerJFAmount = 10;
    }
    // A bill sold off-net: saved on the local store as the till does.
    QString sellOffNet(const QString &orderNo, double amount, double cardPart = 0, const QString &tillBillId = {})
    {
        DataSet header, lines;
        header.open(local().db(), "select * from QTSaleOrder where 1 = 2");
        lines.open(local().db(), "select * from QTSaleOrderDetail where 1 = 2");
        const QString id = tillBillId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : tillBillId;
        header.append();
        const std::pair<const char *, QVariant> values[] = {
            {"OrderNo", orderNo},       {"OrderDate", m_clock.now()}, {"ShopNo", "S07"},
            {"CashierNo", "K1"},        {"OnOverOrderNo", "BC01"},    {"Discount", 100},
            {"Amount", amount},         {"RealAmount", amount},       {"CardCode", cardPart > 0 ? "S1" : ""},
            {"CashAmount", amount - cardPart}, {"CardAmount", cardPart}, {"BankCardAmount", 0},
            {"Card1Amount", 0},         {"AdjustAmount", 0},          {"BackAmount", 0},
            {"TotalFlag", 0},           {"TillBillId", id}};
        for (const auto &[field, value] : values)
            header.setValue(QString::fromLatin1(field), value);
        header.post();
        lines.append();
        lines.setValue("OrderNo", orderNo);
        lines.setValue("SerialNo", 1);
        lines.setValue("GoodsNo", "G1");
        lines.setValue("Quantity", amount / 10);
        lines.setValue("Price", 10);
        lines.setValue("Discount", 100);
        lines.setValue("Amount", amount);
        lines.setValue("PriceFlag", 0);
        lines.post();
        const SaveOutcome out = SaveBillOn(local(), local(), header, lines, true);
        EXPECT_TRUE(out.saved) << out.refusal.toStdString();
        return id;
    }
    QStringList orders(PosStore &store)
    {
        QStringList out;
        QSqlQuery q = store.exec("select OrderNo from QTSaleOrder order by OrderNo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int count(PosStore &store, const char *sql) { return store.scalar(QString::fromLatin1(sql)).toInt(); }
    MessageRecorder m_messages;
};

} // namespace

TEST_F(UploadBills, NothingWaitingSendsNothing)
{
    const UploadCounts counts = Uploader(server(), local()).UploadLocalData();
    EXPECT_EQ(counts.Bills, 0);
    EXPECT_EQ(counts.Shifts, 0);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UploadBills, ARefusedBillStaysAndTheOthersGo)
{
    sellOffNet("QT1", 20);
    sellOffNet("QT2", 90, 90); // the saving card pays 90 ...
    sellOffNet("QT3", 30);
    // ... but on the server it was spent meanwhile.
    server().command("update QTCards set Amount = 10 where CardsCode = 'S1'");
    const UploadCounts counts = Uploader(server(), local()).UploadBills();
    EXPECT_EQ(counts.Bills, 3);
    EXPECT_EQ(counts.BillsSent, 2);
    EXPECT_EQ(orders(local()), QStringList{"QT2"});
    EXPECT_EQ(orders(server()), (QStringList{"QT1", "QT3"}));
    EXPECT_EQ(count(local(), "select count(*) from QTSaleOrderDetail"), 1);
    EXPECT_EQ(m_messages.texts(), (QStringList{CardBalanceRefusal, "Uploading pos bill[QT2] has failed!"}));
}

TEST_F(UploadBills, ABillTheServerHoldsIsOnlyDeletedLocally)
{
    const QString id = sellOffNet("QT1", 50, 50);
    ASSERT_EQ(Uploader(server(), local()).UploadBills().BillsSent, 1);
    const double balance = server().scalar("select Amount from QTCards where CardsCode = 'S1'").toDouble();
    EXPECT_DOUBLE_EQ(balance, 50);
    // The same bill again (its local delete had failed): nothing more on the server.
    sellOffNet("QT1", 50, 50, id);
    ASSERT_EQ(Uploader(server(), local()).UploadBills().BillsSent, 1);
    EXPECT_EQ(count(server(), "select count(*) from QTSaleOrder"), 1);
    EXPECT_DOUBLE_EQ(server().scalar("select Amount from QTCards where CardsCode = 'S1'").toDouble(), balance);
    EXPECT_TRUE(orders(local()).isEmpty());
    EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
}

TEST_F(UploadBills, TheWaitWindowShowsTheCountsWhileItRuns)
{
    {
        SCOPED_TRACE("nothing waiting");
        const WaitWatch watch;
        const UploadCounts counts = UploadWithStores(server(), local());
        EXPECT_EQ(counts.Bills, 0);
        EXPECT_EQ(watch.texts(),
                  QStringList{"Up-sending local data to server, Please wait... \n Total: (0)Pos Bill,(0)Shift msg"});
        EXPECT_EQ(WaitWatch::visibleWaitWindow(), nullptr) << "the wait window closes with the run";
        EXPECT_TRUE(m_messages.empty());
    }
    {
        SCOPED_TRACE("two bills and a closed shift");
        sellOffNet("QT1", 20);
        sellOffNet("QT2", 30);
        local().command("insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, OverFlag)"
                        " values ('BC00', 'S07', 'K1', '2024-03-09 08:00:00', 50, 1)");
        const WaitWatch watch;
        const UploadCounts counts = UploadWithStores(server(), local());
        EXPECT_EQ(counts.BillsSent, 2);
        EXPECT_EQ(counts.ShiftsSent, 1);
        EXPECT_EQ(watch.texts(),
                  QStringList{"Up-sending local data to server, Please wait... \n Total: (2)Pos Bill,(1)Shift msg"});
        EXPECT_EQ(WaitWatch::visibleWaitWindow(), nullptr);
        EXPECT_TRUE(m_messages.empty()) << m_messages.texts().join('\n').toStdString();
    }
}

// Another till's bill holds the number on the server: this bill was printed
// with that number, so it is not renumbered but kept and reported; the
// next bill goes.
TEST_F(UploadBills, ANumberTheServerHoldsForAnotherBillIsKeptAndReported)
{
    server().command("insert into QTSaleOrder (OrderNo, OrderDate, ShopNo, CashierNo, Amount, TillBillId)"
                     " values ('QT1', localtimestamp(0), 'S09', 'K9', 5, '00000000-0000-0000-0000-000000000009')");
    sellOffNet("QT1", 20);
    sellOffNet("QT2", 30);
    const UploadCounts counts = Uploader(server(), local()).UploadBills();
    EXPECT_EQ(counts.BillsSent, 1);
    EXPECT_EQ(orders(local()), QStringList{"QT1"});
    EXPECT_EQ(count(local(), "select count(*) from QTSaleOrderDetail"), 1);
    EXPECT_EQ(orders(server()), (QStringList{"QT1", "QT2"}));
    EXPECT_EQ(server().scalar("select Amount from QTSaleOrder where OrderNo = 'QT1'").toDouble(), 5);
    EXPECT_EQ(m_messages.texts(), (QStringList{NumberTakenRefusal.arg("QT1"), "Uploading pos bill[QT1] has failed!"}));
}
