#include "PgTest.h"
#include "TestUtil.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

// Warehouses S1, S2; goods G1 (cost price 2.5) and G2, a non-stock goods
// (cost price 1).
class BillPostingStockTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values"
                      " ('S1', 'S1', 'Main store'), ('S2', 'S2', 'Shop store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice, StoreFlag) values"
                      " ('G1', 'G1', 'Green tea', 2.5, 0), ('G2', 'G2', 'Delivery service', 1, 1)");
    }
    // Sets the stock of a goods: one row per warehouse at the goods' cost.
    void setStock(const QString &goods, std::initializer_list<std::pair<const char *, double>> rows)
    {
        sqlExec(db(), "delete from CKCurrStore where GoodsNo = :g", {{"g", goods}});
        for (const auto &[store, qty] : rows)
            sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                          " select :s, g.GoodsNo, q.v, g.CostPrice, g.CostPrice * q.v"
                          " from JBGoods g, (select cast(:q as numeric) as v) q where g.GoodsNo = :g",
                    {{"s", QString::fromLatin1(store)}, {"g", goods}, {"q", qty}});
    }
    QStringList stock(const QString &goods) const
    {
        return rowsOf(db(), "select StoreNo, Quantity::text, CostPrice::text, Amount::text from CKCurrStore"
                                " where GoodsNo = '" + goods
                                + "' order by StoreNo");
    }
    QString goodsCost(const QString &goods) const
    {
        return sqlScalar(db(), "select CostPrice::text from JBGoods where GoodsNo = :g", {{"g", goods}}).toString();
    }
    // One movement in a committed transaction of its own.
    StockMove post(const QString &goods, double qty, int neg, int dir)
    {
        Transaction t(db());
        const StockMove m = BillPosting(db(), "tester", neg == 0).InOutCurrStock(goods, "S1", qty, neg, dir);
        t.commit();
        return m;
    }
};

TEST_F(BillPostingStockTest, MovementsCreateRowsAndRefuseOnlyWhatLowersStockBelowZero)
{
    struct Case {
        const char *what;
        const char *goods;
        std::optional<double> start; // S1's stock before, none: no row
        double qty;
        int neg, dir;
        int msg;
        double returned;
        QStringList after;
    } cases[] = {
        {"receipt creates the row at the goods' cost", "G1", {}, 5, 1, 0, 0, 5, {"S1|5.0000|2.5000|12.5000"}},
        {"issue without a row, forbidden", "G1", {}, 3, 1, 1, 1, 0, {}},
        {"issue without a row, allowed", "G1", {}, 3, 0, 1, 0, -3, {"S1|-3.0000|2.5000|-7.5000"}},
        {"issue within stock", "G1", 10, 4, 1, 1, 0, 6, {"S1|6.0000|2.5000|15.0000"}},
        {"issue down to zero", "G1", 10, 10, 1, 1, 0, 0, {"S1|0.0000|2.5000|0.0000"}},
        {"issue beyond stock, forbidden", "G1", 10, 12, 1, 1, 1, 10, {"S1|10.0000|2.5000|25.0000"}},
        {"issue beyond stock, allowed", "G1", 10, 12, 0, 1, 0, -2, {"S1|-2.0000|2.5000|-5.0000"}},
        {"negative receipt beyond stock, forbidden", "G1", 10, -12, 1, 0, 1, 10, {"S1|10.0000|2.5000|25.0000"}},
        {"negative receipt beyond stock, allowed", "G1", 10, -12, 0, 0, 0, -2, {"S1|-2.0000|2.5000|-5.0000"}},
        {"negative issue raises the stock", "G1", 10, -5, 1, 1, 0, 15, {"S1|15.0000|2.5000|37.5000"}},
        {"receipt into negative stock stands", "G1", -10, 4, 1, 0, 0, -6, {"S1|-6.0000|2.5000|-15.0000"}},
        {"fractional issue beyond stock", "G1", 1.25, 1.2501, 1, 1, 1, 1.25, {"S1|1.2500|2.5000|3.1250"}},
        {"non-stock goods are never refused", "G2", {}, 3, 1, 1, 0, -3, {"S1|-3.0000|1.0000|-3.0000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start)
            setStock(c.goods, {{"S1", *c.start}});
        else
            setStock(c.goods, {});
        const StockMove m = post(c.goods, c.qty, c.neg, c.dir);
        EXPECT_EQ(m.returnMsg, c.msg);
        EXPECT_DOUBLE_EQ(m.returnQty, c.returned);
        EXPECT_EQ(m.goodsName, qstrcmp(c.goods, "G1") == 0 ? "Green tea" : "Delivery service");
        EXPECT_EQ(stock(c.goods), c.after);
    }
}

TEST_F(BillPostingStockTest, RefusalTextsAreRaisedOnlyWhenNegativeStockIsForbidden)
{
    setStock("G1", {{"S1", 2.5}});
    Transaction t(db());
    const BillPosting forbidden(db(), "tester", false), allowed(db(), "tester", true);
    EXPECT_EQ(forbidden.negInFlag(), 1);
    EXPECT_EQ(allowed.negInFlag(), 0);

    const StockMove refused = forbidden.InOutCurrStock("G1", "S1", 4, forbidden.negInFlag(), 1);
    EXPECT_EQ(forbidden.refusal(refused),
              QString::fromUtf8("Goods:\"Green tea\" out-warehouse quantity may make the quantity of stock minus! "
                                "the goods of the quantity of stock is:2.5\n\n If minus stock is allowed, please set "
                                "up in the account book parameter.。"));
    // A report of a negative result is ignored where negative stock is allowed.
    EXPECT_EQ(allowed.refusal(refused), QString());
    const StockMove stands = allowed.InOutCurrStock("G1", "S1", 4, allowed.negInFlag(), 1);
    EXPECT_EQ(stands.returnMsg, 0);
    EXPECT_EQ(forbidden.refusal(stands), QString());
    t.commit();
    EXPECT_EQ(stock("G1"), QStringList{"S1|-1.5000|2.5000|-3.7500"});

    EXPECT_EQ(BillPosting::billRefusalText("Green tea"),
              QString::fromUtf8("商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n如果允许负库存，请在帐套参数中设置。"));
}

TEST_F(BillPostingStockTest, PostingsRunOnlyInsideTheCallersTransactionAndNeverCommit)
{
    setStock("G1", {{"S1", 10}});
    const BillPosting p(db(), "tester", false);
    EXPECT_THROW(p.InOutCurrStock("G1", "S1", 1, 1, 0), DbError);
    EXPECT_THROW(p.UpdateCostPrice("G1", 0, 1, 9), DbError);
    EXPECT_EQ(stock("G1"), QStringList{"S1|10.0000|2.5000|25.0000"});
    {
        Transaction t(db());
        EXPECT_DOUBLE_EQ(p.UpdateCostPrice("G1", 0, 10, 4.5), 3.5);
        EXPECT_EQ(p.InOutCurrStock("G1", "S2", 10, 1, 0).returnMsg, 0);
        // rolled back when the document's operation fails
    }
    EXPECT_EQ(stock("G1"), QStringList{"S1|10.0000|2.5000|25.0000"});
    EXPECT_EQ(goodsCost("G1"), "2.5000");
    EXPECT_THROW(
        {
            Transaction t(db());
            p.InOutCurrStock("G9", "S1", 1, 1, 0);
        },
        DbError);
    EXPECT_THROW(
        {
            Transaction t(db());
            p.InOutCurrStock("G1", "S1", 1, 1, 2);
        },
        DbError);
}

TEST_F(BillPostingStockTest, MovingAverageFollowsTheStockOfAllWarehouses)
{
    struct Case {
        const char *what;
        double s1, s2, cost; // stock in S1 and S2 before, the goods' cost price
        double qty, price;
        int dir;
        const char *expected;
    } cases[] = {
        {"receipt at positive stock", 6, 4, 2, 10, 4, 0, "3.0000"},
        {"issue at positive stock takes a receipt back", 6, 4, 3, 5, 4, 1, "2.0000"},
        {"negative receipt takes a receipt back", 6, 4, 3, -5, 4, 0, "2.0000"},
        {"receipt at zero stock", 0, 0, 2, 5, 4, 0, "4.0000"},
        {"receipt at negative stock", -5, 0, 2, 10, 4, 0, "4.0000"},
        {"receipt leaving stock negative", -5, 0, 2, 3, 4, 0, "4.0000"},
        {"issue down to zero keeps the cost", 6, 4, 3, 10, 4, 1, "3.0000"},
        {"issue below zero keeps the cost", 6, 4, 3, 12, 4, 1, "3.0000"},
        {"issue at zero stock keeps the cost", 0, 0, 2, 5, 4, 1, "2.0000"},
        {"negative receipt at negative stock keeps the cost", -5, 0, 2, -3, 4, 0, "2.0000"},
        {"zero quantity keeps the cost", 6, 4, 3, 0, 9, 0, "3.0000"},
        {"rounded to four places", 3, 0, 1, 4, 2, 0, "1.5714"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sqlExec(db(), "update JBGoods set CostPrice = :c where GoodsNo = 'G1'", {{"c", c.cost}});
        setStock("G1", {{"S1", c.s1}, {"S2", c.s2}});
        Transaction t(db());
        const double got = BillPosting(db(), "tester", false).UpdateCostPrice("G1", c.dir, c.qty, c.price);
        t.commit();
        EXPECT_EQ(QString::number(got, 'f', 4), c.expected);
        EXPECT_EQ(goodsCost("G1"), c.expected);
        // Every warehouse row carries the price; the stock itself is the
        // business of the movement that follows.
        const QString cost = c.expected;
        const auto amount = [&](double q) {
            return QString::number(q * QString(cost).toDouble(), 'f', 4);
        };
        EXPECT_EQ(stock("G1"), (QStringList{"S1|" + QString::number(c.s1, 'f', 4) + "|" + cost + "|" + amount(c.s1),
                                            "S2|" + QString::number(c.s2, 'f', 4) + "|" + cost + "|" + amount(c.s2)}));
    }
}

TEST_F(BillPostingStockTest, ReceiptWithoutStockRowsSetsOnlyTheGoodsCost)
{
    setStock("G1", {});
    Transaction t(db());
    EXPECT_DOUBLE_EQ(BillPosting(db(), "tester", false).UpdateCostPrice("G1", 0, 3, 7.25), 7.25);
    t.commit();
    EXPECT_EQ(goodsCost("G1"), "7.2500");
    EXPECT_EQ(stock("G1"), QStringList());
}

TEST_F(BillPostingStockTest, ReceiptThenItsReversalRestoresStockAndCost)
{
    sqlExec(db(), "update JBGoods set CostPrice = 2.11 where GoodsNo = 'G1'");
    setStock("G1", {{"S1", 7}});
    const BillPosting p(db(), "tester", false);
    for (const double qty : {3.0, -3.0}) { // the receipt, then its negated copy
        Transaction t(db());
        p.UpdateCostPrice("G1", 0, qty, 1.37);
        EXPECT_EQ(p.refusal(p.InOutCurrStock("G1", "S1", qty, p.negInFlag(), 0)), QString());
        t.commit();
    }
    EXPECT_NEAR(sqlScalar(db(), "select CostPrice from JBGoods where GoodsNo = 'G1'").toDouble(), 2.11, 0.0001);
    EXPECT_EQ(sqlScalar(db(), "select Quantity::text from CKCurrStore where GoodsNo = 'G1'").toString(), "7.0000");
}

// Two workstations receive the same goods at once: the second waits for the
// first one's goods lock and then computes from its committed stock and cost.
TEST_F(BillPostingStockTest, ConcurrentReceiptsOfOneGoodsPostInSequence)
{
    sqlExec(db(), "update JBGoods set CostPrice = 2 where GoodsNo = 'G1'");
    setStock("G1", {{"S1", 10}});
    std::atomic<bool> posted{false};
    std::atomic<bool> waited{false};
    std::thread other([&] {
        {
            const QSqlDatabase conn = server().connect("other_workstation", dbName());
            const QSqlDatabase watcher = server().connect("other_watcher", dbName());
            Transaction t(conn);
            const BillPosting p(conn, "tester", false);
            p.UpdateCostPrice("G1", 0, 10, 5);        // 10 at 2 and 10 at 5: 3.5
            p.InOutCurrStock("G1", "S2", 10, 1, 0);
            posted = true;
            waited = someoneWaitsForALock(watcher);
            t.commit();
        }
        pgClose("other_workstation");
        pgClose("other_watcher");
    });
    while (!posted)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        Transaction t(db());
        const BillPosting p(db(), "tester", false);
        p.UpdateCostPrice("G1", 0, 20, 1); // 20 at 3.5 and 20 at 1: 2.25
        EXPECT_EQ(p.InOutCurrStock("G1", "S1", 20, 1, 0).returnQty, 30);
        t.commit();
    }
    other.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(goodsCost("G1"), "2.2500");
    EXPECT_EQ(stock("G1"), (QStringList{"S1|30.0000|2.2500|67.5000", "S2|10.0000|2.2500|22.5000"}));
}
