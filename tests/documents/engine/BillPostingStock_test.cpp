/*
 * Exercises stock, cost price and order progress posting against a PostgreSQL database, comparing
 * stored rows after the calls. The first fixture seeds warehouses and goods and checks single
 * movements, cost averaging and locking; the second derives from it, adds orders and stored bills,
 * and runs whole bills through the same engine. A posting needs an open transaction, so the
 * helpers open and commit one around the call, and a test that checks rollback lets the
 * transaction go out of scope instead. Where a line moves cost as well as stock, the cost is
 * computed first, because the average is taken over the stock before the movement.
 */
#include "PgTest.h"
#include "TestUtil.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QDate>

#include <atomic>
#include <functional>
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
        // StoreFlag 0 marks G1 as a goods whose stock is checked, while 1 on G2 exempts it from
        // refusal. The two cost prices differ, so a row written at the wrong goods' cost shows up
        // in CostPrice and Amount.
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values"
                      " ('S1', 'S1', 'Main store'), ('S2', 'S2', 'Shop store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice, StoreFlag) values"
                      " ('G1', 'G1', 'Green tea', 2.5, 0), ('G2', 'G2', 'Delivery service', 1, 1)");
    }
    // Sets the stock of a goods: one row per warehouse at the goods' cost.
    void setStock(const QString &goods, std::initializer_list<std::pair<const char *, double>> rows)
    {
        // Clearing first lets an empty list stand for a goods without any stock row, which is a
        // different starting state from a row holding 0.
        sqlExec(db(), "delete from CKCurrStore where GoodsNo = :g", {{"g", goods}});
        // Cost and Amount are taken from JBGoods at this moment, so a test that wants another cost
        // must update JBGoods before it calls this. With G1 at 2.5, a quantity of 10 gives an
        // Amount of 25.
        for (const auto &[store, qty] : rows)
            sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                          " select :s, g.GoodsNo, q.v, g.CostPrice, g.CostPrice * q.v"
                          " from JBGoods g, (select cast(:q as numeric) as v) q where g.GoodsNo = :g",
                    {{"s", QString::fromLatin1(store)}, {"g", goods}, {"q", qty}});
    }
    QStringList stock(const QString &goods) const
    {
        // Numbers are read as text so that a comparison also covers the four stored decimals, as
        // in "S1|5.0000|2.5000|12.5000". The goods number is joined into the SQL unescaped, so
        // pass only plain literals.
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
        // A neg of 1 forbids negative stock and 0 allows it, while the constructor takes the
        // opposite sense as a bool; neg == 0 keeps the two in agreement.
        const StockMove m = BillPosting(db(), "tester", neg == 0).InOutCurrStock(goods, "S1", qty, neg, dir);
        // The commit also follows a refused movement, since a refusal comes back in the result and
        // is not thrown. A refusal that had written something would therefore be visible
        // afterwards.
        t.commit();
        return m;
    }
};

TEST_F(BillPostingStockTest, MovementsCreateRowsAndRefuseOnlyWhatLowersStockBelowZero)
{
    // Each case is one movement in S1. A dir of 0 adds qty and 1 subtracts it, so a negative qty
    // turns the direction round. The expected returned value is the new stock if the movement
    // stands (msg 0) and the unchanged old stock if it is refused (msg 1), where a missing row
    // counts as 0.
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
    // The cases share one database, so each sets its goods' stock anew and none depends on the one
    // before it. The refusal hangs on the direction of change as well as the result: -10 plus 4
    // stands at -6 although negative stock is forbidden, while 1.25 less 1.2501 is refused for a
    // shortfall of 0.0001.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start)
            setStock(c.goods, {{"S1", *c.start}});
        else
            setStock(c.goods, {});
        const StockMove m = post(c.goods, c.qty, c.neg, c.dir);
        EXPECT_EQ(m.returnMsg, c.msg);
        EXPECT_DOUBLE_EQ(m.returnQty, c.returned);
        // The name is filled in for refused movements too, because the refusal text is built from
        // it.
        EXPECT_EQ(m.goodsName, qstrcmp(c.goods, "G1") == 0 ? "Green tea" : "Delivery service");
        EXPECT_EQ(stock(c.goods), c.after);
    }
}

TEST_F(BillPostingStockTest, RefusalTextsAreRaisedOnlyWhenNegativeStockIsForbidden)
{
    // An issue of 4 from 2.5 would leave -1.5, so the same movement is refused by one object and
    // stands with the other.
    setStock("G1", {{"S1", 2.5}});
    Transaction t(db());
    const BillPosting forbidden(db(), "tester", false), allowed(db(), "tester", true);
    // The flag is the inverse of the constructor's argument: 1 means that negative stock is
    // forbidden. It is the value to hand on to InOutCurrStock.
    EXPECT_EQ(forbidden.negInFlag(), 1);
    EXPECT_EQ(allowed.negInFlag(), 0);

    // The refusal arrives as a result, and refusal() turns it into text. The transaction stays
    // usable, which the second movement below relies on.
    const StockMove refused = forbidden.InOutCurrStock("G1", "S1", 4, forbidden.negInFlag(), 1);
    EXPECT_EQ(forbidden.refusal(refused),
              QString::fromUtf8("Goods:\"Green tea\" out-warehouse quantity may make the quantity of stock minus! "
                                "the goods of the quantity of stock is:2.5\n\n If minus stock is allowed, please set "
                                "up in the account book parameter.。"));
    // A report of a negative result is ignored where negative stock is allowed.
    EXPECT_EQ(allowed.refusal(refused), QString());
    const StockMove stands = allowed.InOutCurrStock("G1", "S1", 4, allowed.negInFlag(), 1);
    EXPECT_EQ(stands.returnMsg, 0);
    // A movement that stands gives an empty text even from the object that forbids negative stock,
    // so callers can test for an empty string alone.
    EXPECT_EQ(forbidden.refusal(stands), QString());
    t.commit();
    // Only the second movement has reached the stock: 2.5 less 4 is -1.5, and at cost 2.5 that is
    // an Amount of -3.75.
    EXPECT_EQ(stock("G1"), QStringList{"S1|-1.5000|2.5000|-3.7500"});

    EXPECT_EQ(BillPosting::billRefusalText("Green tea"),
              QString::fromUtf8("商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n如果允许负库存，请在帐套参数中设置。"));
}

TEST_F(BillPostingStockTest, PostingsRunOnlyInsideTheCallersTransactionAndNeverCommit)
{
    setStock("G1", {{"S1", 10}});
    const BillPosting p(db(), "tester", false);
    // No transaction is open here, so both routines must raise before they write; the stock check
    // after them confirms it.
    EXPECT_THROW(p.InOutCurrStock("G1", "S1", 1, 1, 0), DbError);
    EXPECT_THROW(p.UpdateCostPrice("G1", 0, 1, 9), DbError);
    EXPECT_EQ(stock("G1"), QStringList{"S1|10.0000|2.5000|25.0000"});
    {
        Transaction t(db());
        // 10 at 2.5 and 10 at 4.5 make 70 over 20 pieces, so the new cost is 3.5. Leaving the
        // block without a commit must undo this as well as the new row in S2.
        EXPECT_DOUBLE_EQ(p.UpdateCostPrice("G1", 0, 10, 4.5), 3.5);
        EXPECT_EQ(p.InOutCurrStock("G1", "S2", 10, 1, 0).returnMsg, 0);
        // rolled back when the document's operation fails
    }
    EXPECT_EQ(stock("G1"), QStringList{"S1|10.0000|2.5000|25.0000"});
    EXPECT_EQ(goodsCost("G1"), "2.5000");
    // A goods number that is not in JBGoods raises an error, unlike a shortage, which is reported
    // in the result.
    EXPECT_THROW(
        {
            Transaction t(db());
            p.InOutCurrStock("G9", "S1", 1, 1, 0);
        },
        DbError);
    // The last argument is the direction, for which 0 and 1 are the values in use; 2 is refused
    // with an error and not read as one of them.
    EXPECT_THROW(
        {
            Transaction t(db());
            p.InOutCurrStock("G1", "S1", 1, 1, 2);
        },
        DbError);
}

TEST_F(BillPostingStockTest, MovingAverageFollowsTheStockOfAllWarehouses)
{
    // The average counts the stock of both warehouses together. A receipt at positive stock gives
    // (stock * cost + qty * price) / (stock + qty), and an issue subtracts in both places: 10 at 3
    // less 5 at 4 leaves 10 over 5, so 2. With stock at or below zero a receipt simply takes its
    // own price, and an issue that leaves nothing or less keeps the old cost. In the rounding
    // case, 3 at 1 and 4 at 2 give 11 / 7, stored as 1.5714.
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
        // The cost must be in place before setStock runs, as the stock rows copy it from JBGoods.
        sqlExec(db(), "update JBGoods set CostPrice = :c where GoodsNo = 'G1'", {{"c", c.cost}});
        setStock("G1", {{"S1", c.s1}, {"S2", c.s2}});
        Transaction t(db());
        const double got = BillPosting(db(), "tester", false).UpdateCostPrice("G1", c.dir, c.qty, c.price);
        t.commit();
        // The returned value and the stored one are both compared, since a caller may go on with
        // the returned price without reading the goods again.
        EXPECT_EQ(QString::number(got, 'f', 4), c.expected);
        EXPECT_EQ(goodsCost("G1"), c.expected);
        // Every warehouse row carries the price; the stock itself is the
        // business of the movement that follows.
        const QString cost = c.expected;
        // The Amount is expected at the old quantity times the new cost. In the first case S1
        // still holds 6, now at 3, so its Amount becomes 18 although the receipt of 10 has not
        // been posted.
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
    // With no stock rows the stock counts as 0, so the receipt's price becomes the cost. No row
    // may appear either, as creating one is the job of InOutCurrStock.
    EXPECT_DOUBLE_EQ(BillPosting(db(), "tester", false).UpdateCostPrice("G1", 0, 3, 7.25), 7.25);
    t.commit();
    EXPECT_EQ(goodsCost("G1"), "7.2500");
    EXPECT_EQ(stock("G1"), QStringList());
}

TEST_F(BillPostingStockTest, ReceiptThenItsReversalRestoresStockAndCost)
{
    // These figures do not divide into round prices by design of the formula alone: 7 at 2.11 and
    // 3 at 1.37 make 18.88 over 10, so 1.888. Taking 4.11 off again leaves 14.77 over 7, which is
    // 2.11.
    sqlExec(db(), "update JBGoods set CostPrice = 2.11 where GoodsNo = 'G1'");
    setStock("G1", {{"S1", 7}});
    const BillPosting p(db(), "tester", false);
    for (const double qty : {3.0, -3.0}) { // the receipt, then its negated copy
        Transaction t(db());
        // The cost is updated before the movement in both passes. After the movement the stock
        // would already include this quantity, and the average would count it twice.
        p.UpdateCostPrice("G1", 0, qty, 1.37);
        EXPECT_EQ(p.refusal(p.InOutCurrStock("G1", "S1", qty, p.negInFlag(), 0)), QString());
        t.commit();
    }
    // The cost is rounded to four places on each pass, so it may miss by one unit in the last
    // place. The quantity is not averaged and must match exactly.
    EXPECT_NEAR(sqlScalar(db(), "select CostPrice from JBGoods where GoodsNo = 'G1'").toDouble(), 2.11, 0.0001);
    EXPECT_EQ(sqlScalar(db(), "select Quantity::text from CKCurrStore where GoodsNo = 'G1'").toString(), "7.0000");
}

// Two workstations receive the same goods at once: the second waits for the
// first one's goods lock and then computes from its committed stock and cost.
TEST_F(BillPostingStockTest, ConcurrentReceiptsOfOneGoodsPostInSequence)
{
    sqlExec(db(), "update JBGoods set CostPrice = 2 where GoodsNo = 'G1'");
    setStock("G1", {{"S1", 10}});
    // The first function runs on a connection of its own and opens no transaction, though both its
    // postings need one, so the helper provides it. The result tells whether the second function
    // really had to wait; without that check the test could pass on two receipts that merely ran
    // one after the other.
    const bool waited = whileAnotherHoldsLocks(
        [&](const QSqlDatabase &conn) {
            const BillPosting p(conn, "tester", false);
            p.UpdateCostPrice("G1", 0, 10, 5);        // 10 at 2 and 10 at 5: 3.5
            p.InOutCurrStock("G1", "S2", 10, 1, 0);
        },
        [&] {
            {
                Transaction t(db());
                const BillPosting p(db(), "tester", false);
                p.UpdateCostPrice("G1", 0, 20, 1); // 20 at 3.5 and 20 at 1: 2.25
                // 30 is S1's own stock, 10 plus 20. The 10 received in S2 count for the average
                // but not for the quantity returned here.
                EXPECT_EQ(p.InOutCurrStock("G1", "S1", 20, 1, 0).returnQty, 30);
                t.commit();
            }
        });
    EXPECT_TRUE(waited);
    EXPECT_EQ(goodsCost("G1"), "2.2500");
    // S2's row was written while the cost was 3.5 and still ends at 2.25, because the second
    // receipt's cost update rewrites the rows of both warehouses.
    EXPECT_EQ(stock("G1"), (QStringList{"S1|30.0000|2.2500|67.5000", "S2|10.0000|2.2500|22.5000"}));
}

// ---------------------------------------------------------------- whole bills

// Warehouses S1 and S2; goods G1 "Green tea" (cost 2.5, 20 in S1), G3
// "Black tea" (cost 4, 10 in S1); a purchase order PO1 (G1 10, G3 4), a
// purchase return order PR1 (G1 3), a sales order SO1 (G1 6) and a sales
// return order SR1 (G1 2), all without progress.
class BillPostingBillTest : public BillPostingStockTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first: it creates the warehouses and G1, which the stock and
        // order lines below refer to.
        BillPostingStockTest::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice, StoreFlag)"
                      " values ('G3', 'G3', 'Black tea', 4, 0)");
        // Stock is set after G3 has been inserted, as setStock selects from JBGoods and would
        // write no row for an unknown goods.
        setStock("G1", {{"S1", 20}});
        setStock("G3", {{"S1", 10}});
        for (const char *order : {"JHOrder", "JHReOrder", "XSOrder", "XSReOrder"})
            sqlExec(db(), QString("insert into %1 (OrderNo) values (:no)").arg(order),
                    {{"no", QString(order).left(2) == "JH" ? (QString(order) == "JHOrder" ? "PO1" : "PR1")
                                                            : (QString(order) == "XSOrder" ? "SO1" : "SR1")}});
        // The progress columns are left out and so stay null. The tests use this to tell a line
        // that was not touched from one that was taken back to 0.
        sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                      " ('PO1', 1, 'G1', 10), ('PO1', 2, 'G3', 4)");
        sqlExec(db(), "insert into JHReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity) values ('PR1', 1, 'G1', 3)");
        sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity) values ('SO1', 1, 'G1', 6)");
        sqlExec(db(), "insert into XSReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity) values ('SR1', 1, 'G1', 2)");
    }
    // A stored bill: header with its warehouse column(s) and extra values,
    // lines "GoodsNo:Quantity[:Price[:RelatedOrderNo:OrderSerialNo]]".
    void bill(const QString &table, const QString &no, const QString &headerColumns, const QString &headerValues,
              const QStringList &lines, const QString &priceColumn = "Price")
    {
        // Table, columns and header values go into the SQL as they are, so the caller writes the
        // quotes itself, as in "'S1', 1". The price column is a parameter as well and falls back
        // to Price.
        sqlExec(db(), QString("insert into %1 (OrderNo, %2) values (:no, %3)").arg(table, headerColumns, headerValues),
                {{"no", no}});
        // Serial numbers count from 1 in list order, so the position of a line in the list is the
        // number that the order and stock checks see.
        int serial = 0;
        for (const QString &line : lines) {
            const QStringList f = line.split(':');
            const bool related = f.size() > 3;
            sqlExec(db(),
                    QString("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, %2%3)"
                            " values (:no, :sn, :g, cast(:q as numeric), cast(:p as numeric)%4)")
                        .arg(table, priceColumn, related ? ", RelatedOrderNo, OrderSerialNo" : "",
                             related ? ", :ro, cast(:rs as integer)" : ""),
                    {{"no", no},
                     {"sn", ++serial},
                     {"g", f[0]},
                     {"q", f[1]},
                     {"p", f.size() > 2 ? f[2] : "0"},
                     {"ro", related ? f[3] : QString()},
                     {"rs", related ? f[4] : QString()}});
        }
    }
    QString stamp(const QString &table, const QString &no) const
    {
        // The result reads flag, auditor and whether a date is set, such as "1|Ann|true". A null
        // auditor is spelled out, so a bill that was not stamped ("0|<null>|false") differs from
        // one whose stamp was cleared ("0||false"). A missing bill gives an empty string.
        return rowsOf(db(), QString("select CheckFlag, coalesce(CheckMan, '<null>'), CheckDate is not null from %1"
                                    " where OrderNo = '%2'")
                                .arg(table, no))
            .value(0);
    }
    // Progress column of every line of an order, then its FinishFlag.
    QStringList progress(const QString &orderTable, const QString &no) const
    {
        // Purchase orders and their returns count in InStoreQty, sales orders and their returns in
        // OutStoreQty; the table's prefix decides.
        const QString column = orderTable.startsWith("JH") ? "InStoreQty" : "OutStoreQty";
        QStringList out = rowsOf(db(), QString("select coalesce(%1::text, '<null>') from %2Detail where OrderNo = '%3'"
                                               " order by SerialNo")
                                           .arg(column, orderTable, no));
        out << sqlScalar(db(), QString("select FinishFlag from %1 where OrderNo = :no").arg(orderTable), {{"no", no}})
                   .toString();
        return out;
    }
    QString qty(const QString &goods, const QString &store) const
    {
        // A goods without a row in this warehouse gives an empty string, not "0.0000", and the
        // transfer test depends on that difference.
        return sqlScalar(db(), "select Quantity::text from CKCurrStore where GoodsNo = :g and StoreNo = :s",
                         {{"g", goods}, {"s", store}})
            .toString();
    }
    // One posting routine in a committed transaction of its own; the error
    // text when it raised (the transaction then rolled back).
    template <class F> QString inTransaction(F f)
    {
        // The transaction lives inside the try block, so a DbError unwinds and ends it before the
        // message is returned. An empty result therefore means committed. Other exceptions pass
        // through to the test framework.
        try {
            Transaction t(db());
            f();
            t.commit();
            return {};
        } catch (const DbError &e) {
            return e.message();
        }
    }
};

// The stock bills' audit and anti-audit (IsUnCheck 4): stock and cost move,
// the source order lines' progress follows in both directions and the
// order's FinishFlag with it, and no stamp is written.
TEST_F(BillPostingBillTest, StockBillsMoveStockAndOrderProgressBothWays)
{
    // The audit and the anti-audit carry separate JXFlags, as they may differ for one bill. The
    // flag selects the order whose progress moves: 0 and 1 the purchase order and its return, 2
    // and 3 the sales order and its return, with 3 also taking a delivery back from the sales
    // order. Only the purchase cases change cost.
    struct Case {
        const char *what;
        const char *table;
        int inOutType;
        int auditJx, antiJx, auditDir, changeCost;
        QStringList lines;
        const char *order, *orderNo;
        QStringList audited; // progress of the order lines, then FinishFlag
        const char *g1AfterAudit;
        QStringList taken; // the same after the anti-audit
    } cases[] = {
        {"purchase receiving of the whole order", "CKJHCheck", 1, 0, 0, 0, 1,
         {"G1:10:4:PO1:1", "G3:4:5:PO1:2"}, "JHOrder", "PO1", {"10.0000", "4.0000", "1"}, "30.0000",
         {"0.0000", "0.0000", "0"}},
        {"purchase receiving of a part", "CKJHCheck", 1, 0, 0, 0, 1,
         {"G1:6:4:PO1:1", "G3:4:5"}, "JHOrder", "PO1", {"6.0000", "<null>", "0"}, "26.0000",
         {"0.0000", "<null>", "0"}},
        {"purchase return", "CKJHCheck", 2, 1, 1, 1, 1, {"G1:3:2.5:PR1:1"}, "JHReOrder", "PR1", {"3.0000", "1"},
         "17.0000", {"0.0000", "0"}},
        {"sales delivery", "CKXSCheck", 1, 2, 2, 1, 0, {"G1:6:9:SO1:1"}, "XSOrder", "SO1", {"6.0000", "1"},
         "14.0000", {"0.0000", "0"}},
        // the sales order takes its generated bill back with JXFlag 3
        {"sales delivery taken back by the sales order", "CKXSCheck", 1, 2, 3, 1, 0, {"G1:6:9:SO1:1"}, "XSOrder",
         "SO1", {"6.0000", "1"}, "14.0000", {"0.0000", "0"}},
        {"sales return", "CKXSCheck", 2, 3, 3, 0, 0, {"G1:2:9:SR1:1"}, "XSReOrder", "SR1", {"2.0000", "1"},
         "22.0000", {"0.0000", "0"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new number per case keeps the bills apart, as they stay stored for the rest of the
        // test and several share one table.
        const QString no = QString("B%1").arg(++n);
        bill(c.table, no, "StoreNo, InOutTypeNo", QString("'S1', %1").arg(c.inOutType), c.lines);
        const BillPosting p(db(), "tester", false);

        // This is the audit. With IsUnCheck 4 no auditor is needed, so the last argument is empty,
        // and the check below expects the bill's stamp to be untouched.
        EXPECT_EQ(inTransaction([&] { p.UpdateCKStock(no, c.table, c.auditDir, c.changeCost, c.auditJx, 4, ""); }),
                  QString());
        EXPECT_EQ(progress(c.order, c.orderNo), c.audited);
        EXPECT_EQ(qty("G1", "S1"), c.g1AfterAudit);
        EXPECT_EQ(stamp(c.table, no), "0|<null>|false");

        // The anti-audit posts the same stored lines with the direction turned round: 1 - 0 makes
        // an issue of a receipt, and 1 - 1 a receipt of an issue.
        EXPECT_EQ(inTransaction([&] {
                      p.UpdateCKStock(no, c.table, 1 - c.auditDir, c.changeCost, c.antiJx, 4, "");
                  }),
                  QString());
        EXPECT_EQ(progress(c.order, c.orderNo), c.taken);
        EXPECT_EQ(qty("G1", "S1"), "20.0000");
        // cost back within the last place of its rounding
        EXPECT_NEAR(sqlScalar(db(), "select CostPrice from JBGoods where GoodsNo = 'G1'").toDouble(), 2.5, 1.0001e-4);
        // The limit lies slightly above 0.0001 so that a miss of exactly one unit passes despite
        // binary fractions. Receiving 6 at 4 onto 20 at 2.5 gives 74 / 26, stored as 2.8462;
        // taking it back leaves 50.0012 / 20, stored as 2.5001.
        EXPECT_NEAR(sqlScalar(db(), "select CostPrice from JBGoods where GoodsNo = 'G3'").toDouble(), 4, 1.0001e-4);
        // Two cases use PO1. The first leaves its second line at 0.0000, but the next expects null
        // there, since its G3 line names no source order.
        sqlExec(db(), "update JHOrderDetail set InStoreQty = null");
        // This clears the rounding remainder, so the next case starts at exactly 2.5. Goods and
        // stock rows carry the cost separately and have to be reset together.
        sqlExec(db(), "update JBGoods set CostPrice = 2.5 where GoodsNo = 'G1'");
        sqlExec(db(), "update CKCurrStore set CostPrice = 2.5, Amount = Quantity * 2.5 where GoodsNo = 'G1'");
    }
}

// Cost moves at the line's Price only with ChangCPrice 1.
TEST_F(BillPostingBillTest, CostMovesOnlyWhenTheBillChangesCostPrices)
{
    bill("CKJHCheck", "B1", "StoreNo, InOutTypeNo", "'S1', 1", {"G1:10:4"});
    const BillPosting p(db(), "tester", false);
    // The arguments after the table are direction, cost switch, JXFlag, IsUnCheck and auditor.
    // Only the cost switch differs between the two postings: the first brings G1 from 20 to 30 and
    // leaves the cost at 2.5 although the line's price is 4.
    EXPECT_EQ(inTransaction([&] { p.UpdateCKStock("B1", "CKJHCheck", 0, 0, 0, 4, ""); }), QString());
    EXPECT_EQ(goodsCost("G1"), "2.5000");
    EXPECT_EQ(inTransaction([&] { p.UpdateCKStock("B1", "CKJHCheck", 0, 1, 0, 4, ""); }), QString());
    EXPECT_EQ(goodsCost("G1"), "2.8750"); // 30 at 2.5 and 10 at 4
    EXPECT_EQ(stock("G1"), QStringList{"S1|40.0000|2.8750|115.0000"});
}

// IsUnCheck 0 stamps the bill with the auditor and the server time, 1 clears
// the stamp (an empty CheckMan, no date), 4 leaves it alone.
TEST_F(BillPostingBillTest, AuditStampsFollowIsUnCheck)
{
    bill("CKOtherInOut", "O1", "StoreNo, InOutFlag", "'S1', 0", {"G1:5"});
    const BillPosting p(db(), "tester", false);
    // The steps build on each other: audit, anti-audit, then an audit by someone else. The middle
    // step passes a name too, yet the stored auditor must end up empty.
    struct Step {
        int dir, isUnCheck;
        const char *man;
        const char *stamp, *g1;
    } steps[] = {
        {0, 0, "Ann", "1|Ann|true", "25.0000"},
        {1, 1, "Ann", "0||false", "20.0000"},
        {0, 0, "Bob", "1|Bob|true", "25.0000"},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(inTransaction([&] { p.UpdateCKStock("O1", "CKOtherInOut", s.dir, 0, 4, s.isUnCheck, s.man); }),
                  QString());
        EXPECT_EQ(stamp("CKOtherInOut", "O1"), s.stamp);
        EXPECT_EQ(qty("G1", "S1"), s.g1);
    }
    // The stamp is the server's time of the transaction.
    EXPECT_EQ(sqlScalar(db(), "select CheckDate <= localtimestamp and CheckDate > localtimestamp - interval '1 hour'"
                              " from CKOtherInOut where OrderNo = 'O1'")
                  .toBool(),
              true);
    // An audit without an auditor, and IsUnCheck 4 on a bill that stamps
    // through this function, are refused and change nothing.
    EXPECT_FALSE(inTransaction([&] { p.UpdateCKStock("O1", "CKOtherInOut", 0, 0, 4, 0, ""); }).isEmpty());
    // IsUnCheck 4 is accepted for the purchase and sales stock bills but not for this table. The
    // next call shows that 2 is not a known value, even with an auditor given.
    EXPECT_FALSE(inTransaction([&] { p.UpdateCKStock("O1", "CKOtherInOut", 0, 0, 4, 4, ""); }).isEmpty());
    EXPECT_FALSE(inTransaction([&] { p.UpdateCKStock("O1", "CKOtherInOut", 0, 0, 4, 2, "Ann"); }).isEmpty());
    // The state left by the last step must survive the three refused calls, each of which would
    // have added 5 to the stock if it had posted.
    EXPECT_EQ(stamp("CKOtherInOut", "O1"), "1|Bob|true");
    EXPECT_EQ(qty("G1", "S1"), "25.0000");
}

// A transfer posts its sending warehouse (JXFlag 12) before its receiving one
// (13); the anti-audit reverses both directions.
TEST_F(BillPostingBillTest, TransferPostsSendingThenReceivingWarehouse)
{
    bill("CKMove", "M1", "OutStoreNo, InStoreNo", "'S1', 'S2'", {"G1:20", "G3:4"});
    const BillPosting p(db(), "tester", false);
    // Both sides run in one transaction, so a transfer cannot be stored half done. The checks
    // between them use the same connection and so see the sending side before it is committed.
    EXPECT_EQ(inTransaction([&] {
                  p.UpdateCKStock("M1", "CKMove", 1, 0, 12, 0, "Ann");
                  EXPECT_EQ(qty("G1", "S1"), "0.0000");
                  EXPECT_EQ(qty("G1", "S2"), QString());
                  p.UpdateCKStock("M1", "CKMove", 0, 0, 13, 0, "Ann");
              }),
              QString());
    EXPECT_EQ(rowsOf(db(), "select StoreNo, GoodsNo, Quantity::text from CKCurrStore order by 1, 2"),
              (QStringList{"S1|G1|0.0000", "S1|G3|6.0000", "S2|G1|20.0000", "S2|G3|4.0000"}));
    EXPECT_EQ(stamp("CKMove", "M1"), "1|Ann|true");

    EXPECT_EQ(inTransaction([&] {
                  // The flags keep their sides, 12 for S1 and 13 for S2, and only the directions
                  // swap: S1 receives again and S2 issues. S2's rows remain with quantity 0.
                  p.UpdateCKStock("M1", "CKMove", 0, 0, 12, 1, "Ann");
                  p.UpdateCKStock("M1", "CKMove", 1, 0, 13, 1, "Ann");
              }),
              QString());
    EXPECT_EQ(rowsOf(db(), "select StoreNo, GoodsNo, Quantity::text from CKCurrStore order by 1, 2"),
              (QStringList{"S1|G1|20.0000", "S1|G3|10.0000", "S2|G1|0.0000", "S2|G3|0.0000"}));
    EXPECT_EQ(stamp("CKMove", "M1"), "0||false");

    // More than the sending warehouse holds: refused on the way out.
    bill("CKMove", "M2", "OutStoreNo, InStoreNo", "'S1', 'S2'", {"G1:21"});
    // S1 holds 20 and the line asks for 21. A whole bill is refused with the text that names only
    // the goods, not with the one that also gives the stock.
    EXPECT_EQ(inTransaction([&] { p.UpdateCKStock("M2", "CKMove", 1, 0, 12, 0, "Ann"); }),
              BillPosting::billRefusalText("Green tea"));
    // A transfer posts only through its two sides.
    EXPECT_FALSE(inTransaction([&] { p.UpdateCKStock("M2", "CKMove", 1, 0, 4, 0, "Ann"); }).isEmpty());
    EXPECT_EQ(qty("G1", "S1"), "20.0000");
    EXPECT_EQ(stamp("CKMove", "M2"), "0|<null>|false");
}

// Negative stock forbidden: the first line that would take its goods below
// zero (counting the bill's earlier lines of that goods) refuses the whole
// bill with the Chinese text, and nothing of the call stays, even inside the
// caller's transaction. Allowed: the bill posts and the stock goes negative.
TEST_F(BillPostingBillTest, RefusedStockBillChangesNothing)
{
    // The first G1 line fits into the stock of 20, and the last would fit by itself; only together
    // do 15 and 6 exceed it. The bill must thus be refused after two lines that could have been
    // posted.
    bill("CKXSCheck", "X1", "StoreNo, InOutTypeNo", "'S1', 1", {"G3:2:9:SO1:1", "G1:15:9:SO1:1", "G1:6:9"});
    {
        Transaction t(db());
        const BillPosting forbidden(db(), "tester", false);
        // The exception is caught while the transaction is still open. The reads after it would
        // fail if the refusal had left the transaction aborted, and they show the state before any
        // rollback by the caller.
        try {
            forbidden.UpdateCKStock("X1", "CKXSCheck", 1, 0, 2, 4, "");
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n"
                                                     "如果允许负库存，请在帐套参数中设置。"));
        }
        EXPECT_EQ(qty("G3", "S1"), "10.0000");
        EXPECT_EQ(qty("G1", "S1"), "20.0000");
        EXPECT_EQ(progress("XSOrder", "SO1"), (QStringList{"<null>", "0"}));
    }
    const BillPosting allowed(db(), "tester", true);
    EXPECT_EQ(inTransaction([&] { allowed.UpdateCKStock("X1", "CKXSCheck", 1, 0, 2, 4, ""); }), QString());
    EXPECT_EQ(qty("G1", "S1"), "-1.0000");
    EXPECT_EQ(qty("G3", "S1"), "8.0000");
    EXPECT_EQ(progress("XSOrder", "SO1"), (QStringList{"17.0000", "1"}));
}

TEST_F(BillPostingBillTest, WholeBillPostingAcceptsOnlyStockBillsInsideATransaction)
{
    bill("CKInitStore", "I1", "StoreNo", "'S1'", {"G1:5"});
    bill("CKLose", "L1", "StoreNo", "'S1'", {"G1:5"});
    const BillPosting p(db(), "tester", false);
    EXPECT_THROW(p.UpdateCKStock("L1", "CKLose", 1, 0, 4, 0, "Ann"), DbError); // no transaction
    // The bill number exists in CKInitStore, so the refusal there is due to the table and not to a
    // missing bill. A name with further SQL in it and an empty one are refused in the same way,
    // and the stock check after the loop shows that nothing was posted.
    for (const char *table : {"CKInitStore", "JBGoods", "CKLose\"; drop table CKCurrStore; --", ""})
        EXPECT_FALSE(inTransaction([&] { p.UpdateCKStock("I1", table, 0, 0, 4, 0, "Ann"); }).isEmpty()) << table;
    // A bill number without a header raises here. PostLinesStock differs: it accepts a number for
    // which it finds no lines.
    EXPECT_FALSE(inTransaction([&] { p.UpdateCKStock("L9", "CKLose", 1, 0, 4, 0, "Ann"); }).isEmpty());
    EXPECT_EQ(qty("G1", "S1"), "20.0000");
    // The table name is compared without regard to case.
    EXPECT_EQ(inTransaction([&] { p.UpdateCKStock("L1", "cklose", 1, 0, 4, 0, "Ann"); }), QString());
    EXPECT_EQ(qty("G1", "S1"), "15.0000");
    // A bill without lines posts nothing but is stamped.
    bill("CKLose", "L2", "StoreNo", "'S1'", {});
    EXPECT_EQ(inTransaction([&] { p.UpdateCKStock("L2", "CKLose", 1, 0, 4, 0, "Ann"); }), QString());
    EXPECT_EQ(stamp("CKLose", "L2"), "1|Ann|true");
}

// ---------------------------------------------------------------- line by line

// The beginning stock moves cost at each line's CKPrice, every other bill at
// its Price.
TEST_F(BillPostingBillTest, PostLinesStockPricesFromTheNamedColumn)
{
    setStock("G1", {});
    sqlExec(db(), "insert into CKInitStore (OrderNo, StoreNo) values ('I1', 'S2')");
    // Price and CKPrice differ on each line, so the resulting cost shows which column was read.
    sqlExec(db(), "insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, CKPrice)"
                  " values ('I1', 1, 'G1', 10, 9, 3), ('I1', 2, 'G1', 10, 9, 5)");
    struct Case {
        const char *column;
        bool withCost;
        const char *cost;
    } cases[] = {{"CKPrice", true, "4.0000"}, {"Price", true, "9.0000"}, {"CKPrice", false, "2.5000"}};
    // By CKPrice, the first line sets the cost to 3 on empty stock, and the second makes it (30 +
    // 50) / 20, so 4. This holds only if each line's stock is posted before the next line's cost
    // is computed. By Price both lines are at 9, and without the cost switch the goods keep 2.5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Each case posts the same lines again, so stock and cost must return to the start;
        // otherwise the average would include the previous case.
        setStock("G1", {});
        sqlExec(db(), "update JBGoods set CostPrice = 2.5 where GoodsNo = 'G1'");
        const BillPosting p(db(), "tester", false);
        EXPECT_EQ(inTransaction([&] { p.PostLinesStock("CKInitStore", "I1", 0, c.withCost, c.column); }), QString());
        EXPECT_EQ(goodsCost("G1"), c.cost);
        EXPECT_EQ(qty("G1", "S2"), "20.0000");
    }
}

// A refused line leaves every line unposted and raises the English text with
// the stock before that line; allowed, every line stands.
TEST_F(BillPostingBillTest, RefusedPostLinesStockChangesNothing)
{
    // G1 goes from 20 to 8 with its first line, and the next asks for 9. The text therefore
    // reports 8, the stock as the bill's own earlier lines leave it, not the 20 stored before the
    // call.
    bill("CKOtherInOut", "O1", "StoreNo, InOutFlag", "'S1', 1", {"G3:2:7", "G1:12:7", "G1:9:7"});
    EXPECT_EQ(inTransaction([&] { BillPosting(db(), "tester", false).PostLinesStock("CKOtherInOut", "O1", 1, true); }),
              QString::fromUtf8("Goods:\"Green tea\" out-warehouse quantity may make the quantity of stock minus! "
                                "the goods of the quantity of stock is:8\n\n If minus stock is allowed, please set "
                                "up in the account book parameter.。"));
    {
        // The same refusal once more, this time looking at the tables before the transaction ends.
        // Had the first line stood, G3 would have a cost of (40 - 14) / 8, which is 3.25, in place
        // of 4.
        Transaction t(db());
        EXPECT_THROW(BillPosting(db(), "tester", false).PostLinesStock("CKOtherInOut", "O1", 1, true), DbError);
        EXPECT_EQ(qty("G3", "S1"), "10.0000");
        EXPECT_EQ(qty("G1", "S1"), "20.0000");
        EXPECT_EQ(goodsCost("G3"), "4.0000");
    }
    EXPECT_EQ(inTransaction([&] { BillPosting(db(), "tester", true).PostLinesStock("CKOtherInOut", "O1", 1, false); }),
              QString());
    EXPECT_EQ(qty("G1", "S1"), "-1.0000");
    EXPECT_EQ(qty("G3", "S1"), "8.0000");
}

TEST_F(BillPostingBillTest, PostLinesStockTakesTheWarehouseColumnAndOnlyKnownNames)
{
    bill("CKMove", "M1", "OutStoreNo, InStoreNo", "'S1', 'S2'", {"G1:-5"}); // a reversal copy
    const BillPosting p(db(), "tester", false);
    // Issuing -5 raises S1 to 25, which is allowed, but receiving -5 into S2, which has no row,
    // would leave -5 there. The second call raises, and the transaction takes the first one back
    // with it.
    EXPECT_EQ(inTransaction([&] {
                  p.PostLinesStock("CKMove", "M1", 1, false, "Price", "OutStoreNo");
                  p.PostLinesStock("CKMove", "M1", 0, false, "Price", "InStoreNo");
              }),
              "Goods:\"Green tea\" out-warehouse quantity may make the quantity of stock minus! the goods of the "
              "quantity of stock is:0\n\n If minus stock is allowed, please set up in the account book parameter.。");
    sqlExec(db(), "update CKMoveDetail set Quantity = 5");
    EXPECT_EQ(inTransaction([&] {
                  p.PostLinesStock("CKMove", "M1", 1, false, "Price", "OutStoreNo");
                  p.PostLinesStock("CKMove", "M1", 0, false, "Price", "InStoreNo");
              }),
              QString());
    // 15 is 20 less 5. It would be 20 if the 5 added to S1 by the failed attempt had stayed.
    EXPECT_EQ(qty("G1", "S1"), "15.0000");
    EXPECT_EQ(qty("G1", "S2"), "5.0000");

    EXPECT_THROW(p.PostLinesStock("CKMove", "M1", 1, false, "Price", "OutStoreNo"), DbError); // no transaction
    // The table, the price column and the warehouse column are each checked against known names.
    // The rows put an unfit name in one position at a time, as far as the table itself is a bill.
    struct Bad {
        const char *table, *price, *store;
    } bad[] = {{"JBGoods", "Price", "StoreNo"},   {"CKMove", "Amount", "OutStoreNo"},
               {"CKMove", "Price", "Operator"},   {"XTTables", "Price", "StoreNo"},
               {"CKMove; delete", "Price", "StoreNo"}};
    for (const Bad &b : bad)
        EXPECT_FALSE(inTransaction([&] { p.PostLinesStock(b.table, "M1", 1, true, b.price, b.store); }).isEmpty())
            << b.table << " " << b.price << " " << b.store;
    // A bill without lines posts nothing and raises nothing.
    EXPECT_EQ(inTransaction([&] { p.PostLinesStock("CKLose", "L9", 1, true); }), QString());
    EXPECT_EQ(qty("G1", "S1"), "15.0000");
}

TEST_F(BillPostingBillTest, LastBuyPriceIsTheLastLinesPriceOfEachGoods)
{
    // G1 stands on two lines with different prices, and the later one, 4.5, has to win. G2 is not
    // on the bill, so its price and date must remain null.
    bill("CKJHCheck", "B1", "StoreNo, InOutTypeNo", "'S1', 1", {"G1:1:4", "G3:1:5", "G1:1:4.5"});
    const BillPosting p(db(), "tester", false);
    // The call outside a transaction has to raise; the same call with one then succeeds.
    EXPECT_THROW(p.UpdateLastBuyPrice("CKJHCheckDetail", "B1", QDate(2024, 3, 5)), DbError);
    EXPECT_EQ(inTransaction([&] { p.UpdateLastBuyPrice("CKJHCheckDetail", "B1", QDate(2024, 3, 5)); }), QString());
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, LastBuyPrice::text, LastBuyDate::date from JBGoods order by GoodsNo"),
              (QStringList{"G1|4.5000|2024-03-05", "G2|<null>|<null>", "G3|5.0000|2024-03-05"}));
}

// ---------------------------------------------------------------- progress

// p_updatejxorderfinishi step by step: a line is finished when its progress
// reaches its Quantity, the order when every line with a quantity is.
TEST_F(BillPostingBillTest, OrderFinishFlagFollowsItsLines)
{
    struct Step {
        int serial;
        double qty;
        int addFlag;
        QStringList after;
    } steps[] = {
        {1, 6, 0, {"6.0000", "<null>", "0"}},   {1, 4, 0, {"10.0000", "<null>", "0"}},
        {2, 4, 0, {"10.0000", "4.0000", "1"}},  {2, 1, 1, {"10.0000", "3.0000", "0"}},
        {2, 2, 0, {"10.0000", "5.0000", "1"}},  {1, 10, 1, {"0.0000", "5.0000", "0"}},
    };
    for (const Step &s : steps) {
        // The casts are needed because the function takes its two flags as smallint, and
        // PostgreSQL does not convert a wider integer to it implicitly when it looks up a
        // function.
        sqlExec(db(), "select p_updatejxorderfinishi('PO1', :sn, :q, cast(:a as smallint), 0::smallint)",
                {{"sn", s.serial}, {"q", s.qty}, {"a", s.addFlag}});
        EXPECT_EQ(progress("JHOrder", "PO1"), s.after) << s.serial << " " << s.qty << " " << s.addFlag;
    }
    // Unknown order lines change nothing; unknown kinds and flags raise.
    EXPECT_NO_THROW(sqlExec(db(), "select p_updatejxorderfinishi('PO9', 1, 1, 0::smallint, 0::smallint)"));
    // Here the kind is 4, outside the 0 to 3 used for the four orders; in the next call it is the
    // addFlag that is out of range.
    EXPECT_THROW(sqlExec(db(), "select p_updatejxorderfinishi('PO1', 1, 1, 0::smallint, 4::smallint)"), DbError);
    EXPECT_THROW(sqlExec(db(), "select p_updatejxorderfinishi('PO1', 1, 1, 2::smallint, 0::smallint)"), DbError);
    EXPECT_EQ(progress("JHOrder", "PO1"), (QStringList{"0.0000", "5.0000", "0"}));
}

// UpdateOrderFinished: mode 2 on the order's own lines (the return orders'
// audit and anti-audit), mode 1 through the stock bill lines' source (a
// reversal copy with negated quantities, add true, takes receipts back).
TEST_F(BillPostingBillTest, UpdateOrderFinishedByOwnLinesOrBySource)
{
    const BillPosting p(db(), "tester", false);
    // The order of the cases matters, as each starts from the progress the previous ones left: the
    // anti-audit undoes the audit, and the reversal copy undoes the stock bill. The calls are
    // stored as functions, so they run only in the loop, after the bills they name have been
    // inserted.
    struct Case {
        const char *what;
        std::function<void()> run;
        const char *order, *orderNo;
        QStringList after;
    } cases[] = {
        {"purchase return order audit", [&] { p.UpdateOrderFinished("JHReOrderDetail", "PR1", true, 1, 2); },
         "JHReOrder", "PR1", {"3.0000", "1"}},
        {"purchase return order anti-audit", [&] { p.UpdateOrderFinished("JHReOrderDetail", "PR1", false, 1, 2); },
         "JHReOrder", "PR1", {"0.0000", "0"}},
        {"sales return order audit", [&] { p.UpdateOrderFinished("XSReOrderDetail", "SR1", true, 3, 2); },
         "XSReOrder", "SR1", {"2.0000", "1"}},
        {"purchase stock bill", [&] { p.UpdateOrderFinished("CKJHCheckDetail", "B1", true, 0, 1); }, "JHOrder",
         "PO1", {"10.0000", "4.0000", "1"}},
        {"its reversal copy", [&] { p.UpdateOrderFinished("CKJHCheckDetail", "R1", true, 0, 1); }, "JHOrder", "PO1",
         {"0.0000", "0.0000", "0"}},
        {"sales stock bill", [&] { p.UpdateOrderFinished("CKXSCheckDetail", "X1", true, 2, 1); }, "XSOrder", "SO1",
         {"4.0000", "0"}},
    };
    bill("CKJHCheck", "B1", "StoreNo, InOutTypeNo", "'S1', 1", {"G1:10:4:PO1:1", "G3:4:5:PO1:2", "G1:1:4"});
    // The copy is posted with add true as well, and its negative quantities do the taking back: 10
    // plus -10 is 0.
    bill("CKJHCheck", "R1", "StoreNo, InOutTypeNo", "'S1', 1", {"G1:-10:4:PO1:1", "G3:-4:5:PO1:2", "G1:-1:4"});
    // 4 of the 6 ordered leaves SO1 open, so its FinishFlag stays 0.
    bill("CKXSCheck", "X1", "StoreNo, InOutTypeNo", "'S1', 1", {"G1:4:9:SO1:1"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inTransaction(c.run), QString());
        EXPECT_EQ(progress(c.order, c.orderNo), c.after);
    }
    EXPECT_THROW(p.UpdateOrderFinished("CKXSCheckDetail", "X1", true, 2, 1), DbError); // no transaction
    // Modes 1 and 2 are the ones in use; 3 must raise and leave the progress as it was.
    EXPECT_FALSE(inTransaction([&] { p.UpdateOrderFinished("CKXSCheckDetail", "X1", true, 2, 3); }).isEmpty());
    EXPECT_EQ(progress("XSOrder", "SO1"), (QStringList{"4.0000", "0"}));
}

// Material take (take 1) adds to the manufacturing order lines' TakeQuantity,
// anything else takes back; lines without a source order are skipped; a
// missing order line or a result below the used quantity is refused.
TEST_F(BillPostingBillTest, ManufacturingProgressSkipsLinesWithoutSource)
{
    sqlExec(db(), "insert into SCManuOrder (OrderNo) values ('MO1')");
    sqlExec(db(), "insert into SCManuOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                  " ('MO1', 1, 'G1', 10), ('MO1', 2, 'G3', 5)");
    sqlExec(db(), "insert into SCTakeMaterial (OrderNo, StoreNo) values ('T1', 'S1')");
    // The last two lines have a null and an empty source order but still name serial number 2. If
    // either were not skipped, the manufacturing order's second line would not stay null.
    sqlExec(db(), "insert into SCTakeMaterialDetail (OrderNo, SerialNo, GoodsNo, Quantity, RelatedOrderNo,"
                  " OrderSerialNo) values ('T1', 1, 'G1', 4, 'MO1', 1), ('T1', 2, 'G3', 1, null, 2),"
                  " ('T1', 3, 'G3', 2, '', 2)");
    const BillPosting p(db(), "tester", false);
    const auto taken = [&] {
        return rowsOf(db(), "select SerialNo, coalesce(TakeQuantity::text, '<null>') from SCManuOrderDetail"
                            " order by SerialNo");
    };
    EXPECT_THROW(p.UpdateManuFinished("SCTakeMaterialDetail", "T1", 1), DbError); // no transaction
    // The take adds the 4 of the first line to a TakeQuantity that is still null, which counts as
    // 0.
    EXPECT_EQ(inTransaction([&] { p.UpdateManuFinished("SCTakeMaterialDetail", "T1", 1); }), QString());
    EXPECT_EQ(taken(), (QStringList{"1|4.0000", "2|<null>"}));
    EXPECT_EQ(inTransaction([&] { p.UpdateManuFinished("SCTakeMaterialDetail", "T1", 0); }), QString());
    EXPECT_EQ(taken(), (QStringList{"1|0.0000", "2|<null>"}));
    // Taking back more than was taken (below the used quantity, 0) is refused.
    EXPECT_NE(inTransaction([&] { p.UpdateManuFinished("SCTakeMaterialDetail", "T1", 2); }), QString());
    EXPECT_EQ(taken(), (QStringList{"1|0.0000", "2|<null>"}));
    // So is a line naming an order line that does not exist.
    sqlExec(db(), "update SCTakeMaterialDetail set OrderSerialNo = 9 where SerialNo = 1");
    EXPECT_NE(inTransaction([&] { p.UpdateManuFinished("SCTakeMaterialDetail", "T1", 1); }), QString());
    EXPECT_EQ(taken(), (QStringList{"1|0.0000", "2|<null>"}));
}
