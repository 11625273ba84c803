// What auditing a purchase order settled "Stock-in and Paid" sends the
// server, counted through a relay: a bounded number of statements, the same
// for 2 lines as for 50. A later change that adds round trips fails here.
#include "PgRelay.h"
#include "PgTest.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/OrderPosting.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/Sql.h"

namespace
{

// Two connections reach the same database. db() goes straight to the server and does the seeding
// and checking, while m_relayed passes through the relay and carries only the audits, so nothing
// else enters the count.
class AuditRoundTrips : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // LoginContext is global, so it is set to its defaults before the test's own values, and
        // again in TearDown so that they do not leak into other tests.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main')");
        sqlExec(db(),
                "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                " values ('S1', 'S1', 'Farm', 100, 0)");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 100000)");
        // Sixty goods, each with stock in W1, let the 50-line order use a different goods on every
        // line. Repeated goods could hide a statement sent per goods.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice)"
                      " select 'G' || g, 'G' || g, 'Goods ' || g, 2 from generate_series(1, 60) g");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                      " select 'W1', GoodsNo, 10, 2, 20 from JBGoods");
        PgTestServer &pg = PgTestServer::instance();
        const PgAddress address = PgAddress::parse(pg.serverName());
        m_relay = std::make_unique<PgRelay>(address.host, address.port);
        ASSERT_TRUE(m_relay->listening()) << qPrintable(m_relay->error());
        m_relayed = pgOpen(QStringLiteral("audit_relayed"), m_relay->serverName(), dbName(), pg.appUser(),
                           pg.appPassword());
    }
    void TearDown() override
    {
        // The order matters: the member's handle is dropped first, since Qt expects no copy in use
        // when a connection is removed. Then the connection is closed, and only then does the
        // relay beneath it go.
        m_relayed = QSqlDatabase();
        pgClose(QStringLiteral("audit_relayed"));
        m_relay.reset();
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }
    // A kind-3 order of `lines` lines into W1, paid from A1.
    void insertOrder(const QString &no, int lines)
    {
        sqlExec(
            db(),
            "insert into JHOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, SettleTypeFlag, "
            "PreAmount,"
            " RePayType, Amount, TaxAmount, BuyAmount, RecordCount, FinishFlag, StopFlag, CheckFlag, RedFlag,"
            " HasRed) values (:no, '2024-03-01', 'Ann', 'S1', 'W1', 3, 0, 'A1', :n, 0, :n, :n, 0, 0, 0, 0, "
            "0)",
            {{"no", no}, {"n", lines}});
        // Line g takes goods G<g>, so `lines` must not exceed the 60 goods seeded. Each line is 1
        // × 1, which is why the header's amounts equal the number of lines.
        sqlExec(
            db(),
            "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate,"
            " OrigPrice, Price, DisCount, TaxRate, TaxAmount, BuyAmount, Amount, InStoreQty, ReturnQty)"
            " select :no, g, 'G' || g, 1, 1, 'bag', 1, 1, 1, 100, 0, 0, 1, 1, 0, 0"
            " from generate_series(1, :n) g",
            {{"no", no}, {"n", lines}});
    }
    // Round trips of the order's audit in a transaction of its own.
    qint64 audit(const QString &no)
    {
        // The count starts before the transaction opens and is read after the commit, so the cost
        // of both belongs to the figure. An empty string from audit() means that the order was not
        // refused.
        const RoundTripCount trips(*m_relay);
        Transaction t(m_relayed);
        const BillPosting p(m_relayed, QStringLiteral("Bench"), false);
        EXPECT_EQ(OrderPosting(PurchaseSide(), p).audit(no), QString());
        t.commit();
        return trips.count();
    }

    std::unique_ptr<PgRelay> m_relay;
    QSqlDatabase m_relayed;
};

} // namespace

TEST_F(AuditRoundTrips, AnOrderAuditSendsBoundedStatementsWhateverItsLines)
{
    insertOrder("O0", 2);
    insertOrder("O1", 2);
    insertOrder("O2", 50);
    audit("O0"); // the session prepares its statements once
    const qint64 two = audit("O1");
    const qint64 fifty = audit("O2");
    // Equality catches a statement sent per line, which would make 50 lines cost more than 2. The
    // fixed ceiling catches extra statements that are the same for every order, which equality
    // alone would miss.
    EXPECT_EQ(fifty, two);
    EXPECT_LE(fifty, 19);
    // 2 + 2 + 50 = 54 stock-in lines show that all three audits really posted, so a low count
    // cannot come from work left undone.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from CKJHCheckDetail").toInt(), 54);
}
