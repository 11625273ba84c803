// What a linked-net till sends its server, counted through a relay: a scan is
// one statement, found or not, bar code or price label; saving a bill does
// not send a statement per line. A later change that adds round trips to
// the till's network path fails here.
#include "MessageRecorder.h"
#include "PgRelay.h"
#include "SaleFixture.h"

#include "platform/db/DataSet.h"
#include "pos/sale/GoodsEntry.h"
#include "pos/sale/SaveBill.h"

#include <QUuid>

using namespace till;

namespace
{

class RoundTrips : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addGoods("G1", "0001", "Green tea", "6900000000011", 5);
        addGoods("W1", "90001", "Cheese", "", 12.5);
        addBarCode("G1", "6900000000103", 2);
        onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Amount, TotalSaleAmount, PointTotal)"
               " values ('1', 'C1', 'Common card', 'Consume at member price', 0, 0, 0)");
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        PosContext.PerJFAmount = 1;
        PgTestServer &pg = PgTestServer::instance();
        const PgAddress address = PgAddress::parse(pg.serverName());
        m_relay = std::make_unique<PgRelay>(address.host, address.port);
        ASSERT_TRUE(m_relay->listening()) << qPrintable(m_relay->error());
        pgOpen(QStringLiteral("conServer_relayed"), m_relay->serverName(), dbName(), pg.appUser(),
               pg.appPassword());
        m_relayed = std::make_unique<ServerStore>(QStringLiteral("conServer_relayed"));
        openBill();
    }
    void TearDown() override
    {
        m_relayed.reset();
        pgClose(QStringLiteral("conServer_relayed"));
        m_relay.reset();
        BothStores::TearDown();
    }
    void openBill()
    {
        m_header.open(local().db(), "select * from QTSaleOrder where 1 = 2");
        m_lines.open(local().db(),
                     "select a.*, GoodsCode, BarCode, ProduceArea, GoodsName as GoodsNAme, Model,"
                     " BaseUnit from QTSaleOrderDetail a left join JBGoods b on a.GoodsNo = b.GoodsNo"
                     " where 1 = 2");
        m_header.append();
        const std::pair<const char *, QVariant> values[] = {
            {"OrderNo", QStringLiteral("QT0720240310%1").arg(++m_bills, 5, 10, QLatin1Char('0'))},
            {"OrderDate", m_clock.now()},
            {"ShopNo", "S07"},
            {"CashierNo", "K1"},
            {"OnOverOrderNo", "BC01"},
            {"Discount", 100},
            {"CardCode", "C1"},
            {"TotalFlag", 0},
            {"TillBillId", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        for (const auto &[field, value] : values)
            m_header.setValue(QString::fromLatin1(field), value);
        m_header.post();
        m_serial = 1;
    }
    // Round trips of one entry on the relayed server; `added` whether a line
    // was added or grown.
    qint64 enter(const QString &text, bool &added)
    {
        EntryContext c;
        c.store = m_relayed.get();
        c.amountPoint = 2;
        c.pick = [](const std::vector<GoodsCandidate> &) { return 0; };
        const RoundTripCount trips(*m_relay);
        added = EnterGoods(c, text, m_serial, m_header, m_lines, 1, 0, 100);
        return trips.count();
    }
    // Round trips of saving the open bill of `lines` scans on the relayed server.
    qint64 saveBillOf(int lines)
    {
        bool added = false;
        // Alternately a piece and a box: each scan is a line of its own.
        for (int i = 0; i < lines; ++i)
            enter(i % 2 ? QStringLiteral("6900000000011") : QStringLiteral("6900000000103"), added);
        EXPECT_EQ(m_lines.recordCount(), lines);
        TotalBillOf(m_header, m_lines, true, true);
        m_header.edit();
        m_header.setValue("CashAmount", m_header.value("RealAmount"));
        m_header.post();
        const RoundTripCount trips(*m_relay);
        const SaveOutcome out = SaveBillOn(*m_relayed, local(), m_header, m_lines, true);
        EXPECT_TRUE(out.saved) << qPrintable(out.refusal);
        const qint64 n = trips.count();
        openBill();
        return n;
    }

    std::unique_ptr<PgRelay> m_relay;
    std::unique_ptr<ServerStore> m_relayed;
    DataSet m_header, m_lines;
    int m_serial = 1;
    int m_bills = 0;
    MessageRecorder m_messages;
};

} // namespace

TEST_F(RoundTrips, AScanIsOneStatementFoundOrNot)
{
    struct Case {
        const char *text;
        bool adds;
    } cases[] = {
        {"6900000000011", true},   // main bar code
        {"6900000000103", true},   // affiliated bar code
        {"3990001012500", true},   // price label of goods code 90001: 12.50
        {"0001", true},            // goods code
        {"6900000009999", false},  // nothing
        {"3990009012500", false},  // a label of no goods
    };
    bool added = false;
    enter("6900000000011", added); // the session prepares its statement once
    for (const Case &c : cases) {
        EXPECT_EQ(enter(QString::fromLatin1(c.text), added), 1) << c.text;
        EXPECT_EQ(added, c.adds) << c.text;
    }
}

TEST_F(RoundTrips, SavingABillSendsNoStatementPerLine)
{
    // Statements are prepared once per session (a bill of another number
    // of lines is another insert).
    saveBillOf(2);
    saveBillOf(20);
    const qint64 two = saveBillOf(2);
    const qint64 twenty = saveBillOf(20);
    EXPECT_EQ(twenty, two);
    // The bill looked for by its identity; in the transaction the number,
    // the header, the lines, the card's totals, its DownLogNo (lock and
    // raise), the commit.
    EXPECT_LE(twenty, 9);
}
