/*
 * Tests TDayBalance, which turns the waiting till bills in QTSaleOrder into sales orders, return
 * orders, stock bills and receipts, moves stock and the retail account, and marks the bills as
 * done. The fixture seeds a small warehouse, bill() adds till bills, and column() and outcome()
 * read the results back as text for comparison. The later tests also cover the dialog that starts
 * the balance, its check before the run and the list of goods short of stock. Two tests run
 * balances in threads of their own while a row lock held by the test decides when they may go on.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/LoginContext.h"
#include "core/routines/DmQel.h"
#include "documents/balance/DayBalance.h"
#include "documents/balance/DayBalanceWindow.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "documents/trade/SaleOrder.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/TradeWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <thread>

namespace
{
// The amount is given and not computed, because a discount can lie between price and amount: 2 at
// 8 with discount 80 is 12.80, not 16. The discount is a QVariant so that it can be NULL.
struct Line {
    const char *goods;
    double qty, price;
    QVariant discount;
    double amount;
};

class DayBalanceDb : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_saved = LoginContext;
        // Together with the empty OrgDptNo and the length of 4, this gives numbers such as XD0001,
        // which the expected values spell out.
        LoginContext.GetBillType = 1;
        LoginContext.OrgDptNo = "";
        LoginContext.OrderNoLength = 4;
        LoginContext.UserName = "Admin";
        LoginContext.UserNo = "001";
        LoginContext.UserCode = "system";
        // The default for these tests is to refuse a balance that would take stock below zero;
        // tests that need negative stock switch this on themselves.
        LoginContext.MinusStorage = false;
        // With 0, RunDayBalance() shows a message when no bill is waiting; with 1 it stays silent
        // in that case.
        LoginContext.AutoDayBalance = 0;
        seed();
    }
    // The warehouse, guide and goods of the example, on on().
    void seed()
    {
        // The stock values agree with quantity times cost, 10 x 5 = 50 and 5 x 2 = 10, so a test
        // can upset one of them on purpose.
        sqlExec(on(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(on(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('E1', 'E1', 'Eve')");
        sqlExec(on(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('A', 'A', 'Apple', 5), ('B', 'B', 'Bean', 2)");
        sqlExec(on(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'A', 10, 5, 50), ('W1', 'B', 5, 2, 10)");
    }
    // The database the helpers work on: db() unless a test points them elsewhere.
    QSqlDatabase on() const { return m_on.isValid() ? m_on : db(); }
    // Invalid by default, which makes on() fall back to db(). It redirects seed(), bill(),
    // column() and outcome() only; num(), stock() and retail() keep reading db().
    QSqlDatabase m_on;
    void TearDown() override
    {
        LoginContext = m_saved;
        PgTest::TearDown();
    }

    // The header's Amount is the plain sum of the lines. The deduction is stored beside it and not
    // taken off, so the bill is worth Amount minus AdjustAmount. TotalFlag 0 leaves the bill
    // waiting for the balance. The default date puts bills on the same day, which lets them fall
    // into one group.
    void bill(const QString &no, const QVariant &guide, double adjust, const QList<Line> &lines,
              const QString &date = "2026-12-16 10:00:00")
    {
        double total = 0;
        for (const Line &l : lines)
            total += l.amount;
        sqlExec(on(), "insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, EmployeeNo, Amount, AdjustAmount, TotalFlag)"
                      " values (:no, :date, 'W1', :guide, :amount, :adj, 0)",
                {{":no", no}, {":date", date}, {":guide", guide}, {":amount", total}, {":adj", adjust}});
        int serial = 0;
        for (const Line &l : lines) {
            sqlExec(on(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Discount, Amount)"
                          " values (:no, :s, :g, :q, :p, :d, :a)",
                    {{":no", no}, {":s", ++serial}, {":g", l.goods}, {":q", l.qty}, {":p", l.price},
                     {":d", l.discount}, {":a", l.amount}});
        }
    }
    // The worked example: T1 and T2 with guide E1, T3 without guide (NULL), T4 with guide ''.
    void example()
    {
        // With E1 the sales are 12.80 + 10 + 3 = 25.80 and the return is 10. T3 and T4 together
        // give 20 without a guide, because NULL and '' count as the same absence of one. The
        // deductions are 0.80 with E1 and 0.10 without a guide.
        bill("T1", "E1", 0.80, {{"A", 2, 8, 80, 12.80}, {"A", 1, 10, 100, 10}});
        bill("T2", "E1", 0, {{"A", -1, 10, 100, -10}, {"B", 1, 3, QVariant(), 3}});
        bill("T3", QVariant(), 0, {{"A", 1, 10, 0, 10}});
        bill("T4", "", 0.10, {{"A", 1, 10, 100, 10}});
    }
    // A NULL comes out as 0, so an expected 0 does not by itself tell a zero from a missing value.
    double num(const QString &sql, const SqlParams &p = {}) { return sqlScalar(db(), sql, p).toDouble(); }
    // Rows as "a|b|c", numbers without trailing zeros.
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = sqlExec(on(), sql);
        while (q.next()) {
            QStringList row;
            // NULL becomes an empty cell, just like an empty string. Queries that must tell them
            // apart, or make a NULL visible, use coalesce with a marker such as '-'.
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join('|');
        }
        return plain(out);
    }
    // Makes the comparison independent of the scale of a numeric column. The first pattern cuts
    // the zeros that end a fraction, the second a dot left bare: "12.8000" becomes "12.8" and
    // "20.0000" first "20." and then "20". A whole number such as "100" has no dot and is kept.
    // Expected rows must go through it too when they are written with trailing zeros.
    static QStringList plain(QStringList rows)
    {
        static const QRegularExpression zeros("(\\.\\d*?)0+(?=\\||$)");
        static const QRegularExpression dot("\\.(?=\\||$)");
        for (QString &r : rows)
            r.replace(zeros, "\\1").replace(dot, "");
        return rows;
    }
    double stock(const char *goods)
    {
        return num("select Quantity from CKCurrStore where StoreNo = 'W1' and GoodsNo = :g", {{":g", goods}});
    }
    // Tests compare the difference before and after a run, so the opening balance of the account
    // does not matter.
    double retail() { return num("select coalesce(Amount, 0) from JBAccountDetail where AccSubjectNo = '003'"); }

    // Runs a balance on a connection of its own in another thread; the
    // outcome: the bills balanced, or -1 after an error (its text in `error`).
    std::thread runElsewhere(const QString &name, std::atomic<int> &outcome, QString &error)
    {
        // Copied before the thread starts, so that the thread does not call into the fixture.
        // `outcome` and `error` are captured by reference instead: they must outlive the join, and
        // `error` is a plain QString that may be read only after it.
        const QString database = dbName();
        return std::thread([name, database, &outcome, &error] {
            {
                // A Qt SQL connection may be used only in the thread that opened it, so it is made
                // here and not passed in. The block around it ends the handle before pgClose()
                // closes the connection by name.
                QSqlDatabase own = PgTestServer::instance().connect(name, database);
                // An exception that left the thread function would end the whole test program, so
                // a database error is turned into -1 and its text.
                try {
                    outcome = TDayBalance(own, "Admin", false).Run().Bills;
                } catch (const DbError &e) {
                    error = e.message();
                    outcome = -1;
                }
            }
            pgClose(name);
        });
    }
    // Waits until a session of this database waits for a lock; its pid.
    qint64 waitingSession()
    {
        // Polls up to 500 times with 10 ms between, so about five seconds, and then returns 0,
        // which no waiting session has as its pid. Any session of the database that waits for a
        // lock is found, so the answer is clear only while a single one is blocked.
        for (int i = 0; i < 500; ++i) {
            const QVariant pid = sqlScalar(db(), "select pid from pg_stat_activity where datname = current_database()"
                                                 " and wait_event_type = 'Lock' limit 1");
            if (pid.isValid())
                return pid.toLongLong();
            QThread::msleep(10);
        }
        return 0;
    }
    // What a run leaves, for comparing databases.
    QStringList outcome()
    {
        // Every query has a fixed order or reads one account, so two databases in the same state
        // give equal lists. The number counters in JBBill are included, which shows a number used
        // up by a failed run.
        QStringList all;
        all << column("select OrderNo, Amount, tmpAdjAmount from XSOrder order by OrderNo")
            << column("select OrderNo, Amount from XSReOrder order by OrderNo")
            << column("select OrderNo, Amount, PayAmount, CKAmount from CKXSCheck order by OrderNo")
            << column("select OrderNo, Amount, TAdjustAmount from XSReceive order by OrderNo")
            << column("select GoodsNo, Quantity from CKCurrStore order by GoodsNo")
            << column("select BillName, OrderNo from JBBill order by BillName")
            << column("select Amount from JBAccountDetail where AccSubjectNo = '003'")
            << column("select OrderNo, TotalFlag from QTSaleOrder order by OrderNo");
        return all;
    }

    TLoginContext m_saved;
};
} // namespace

TEST_F(DayBalanceDb, WorkedExample)
{
    example();
    // Taken before the run, as the account is checked by its change.
    const double before = retail();
    TDayBalance balance(db(), "Admin", false);
    QList<int> steps;
    // Must be set before Run(), which reports its progress through it; the last value has to be
    // 100.
    balance.Progress = [&](int v) { steps << v; };
    const TDayBalanceResult r = balance.Run();
    EXPECT_EQ(r.Bills, 4);
    // Four bills make only two sales orders, since lines are grouped by day, warehouse and guide.
    // The return line of T2 goes into a return order of its own. Each of these three orders gets
    // one stock bill and one receipt.
    EXPECT_EQ(r.SalesOrders, QStringList({"XD0001", "XD0002"}));
    EXPECT_EQ(r.ReturnOrders, QStringList({"XT0001"}));
    EXPECT_EQ(r.StockBills.size(), 3);
    EXPECT_EQ(r.Receipts.size(), 3);
    EXPECT_EQ(steps.last(), 100);

    // Groups in order day, warehouse, guide with no guide first.
    EXPECT_EQ(column("select OrderNo, cast(OrderDate as date), ClientNo, StoreNo, coalesce(EmployeeNo, '-'), RePayType,"
                     " Operator, CheckFlag, FinishFlag, CheckMan, SettleTypeFlag, SaleAmount, Amount, TaxAmount,"
                     " CKAmount, tmpAdjAmount, Memo, PosBalanceFlag, cast(CheckDate as date) = current_date"
                     " from XSOrder order by OrderNo"),
              plain({"XD0001|2026-12-16|0|W1|-|003|Retail Cashier|1|1|Admin|3|20.0000|20.0000|0.0000|0.0000|0.1000|"
                           "Pos sales daily-balance|1|true",
                           "XD0002|2026-12-16|0|W1|E1|003|Retail Cashier|1|1|Admin|3|25.8000|25.8000|0.0000|0.0000|0.8000|"
                           "Pos sales daily-balance|1|true"}));
    // The original price is worked back from the discount: 8 at 80 gives 8 x 100 / 80 = 10. A
    // discount of 0, as in T3, cannot be divided by and leaves the price as it is, and the NULL of
    // T2's line B becomes 100.
    EXPECT_EQ(column("select OrderNo, SerialNo, GoodsNo, OrigPrice, Price, DisCount, Quantity, OutStoreQty, SaleAmount,"
                     " Amount, TaxAmount, UnitRate from XSOrderDetail order by OrderNo, SerialNo"),
              plain({"XD0001|1|A|10.0000|10.0000|0.0000|1.0000|1.0000|10.0000|10.0000|0.0000|1.00000000",
                           "XD0001|2|A|10.0000|10.0000|100.0000|1.0000|1.0000|10.0000|10.0000|0.0000|1.00000000",
                           "XD0002|1|A|10.0000|8.0000|80.0000|2.0000|2.0000|12.8000|12.8000|0.0000|1.00000000",
                           "XD0002|2|A|10.0000|10.0000|100.0000|1.0000|1.0000|10.0000|10.0000|0.0000|1.00000000",
                           "XD0002|3|B|3.0000|3.0000|100.0000|1.0000|1.0000|3.0000|3.0000|0.0000|1.00000000"}));
    // Returns are stored with the sign turned: T2's -1 for -10 becomes 1 for 10. The group's
    // deduction of 0.80 sits on its sales order, so the return order carries 0.
    EXPECT_EQ(column("select OrderNo, EmployeeNo, Amount, tmpAdjAmount from XSReOrder"),
              plain({"XT0001|E1|10.0000|0.0000"}));
    EXPECT_EQ(column("select GoodsNo, Quantity, Amount from XSReOrderDetail"), plain({"A|1.0000|10.0000"}));

    // Stock bills: sales first, then the return.
    EXPECT_EQ(column("select c.InOutTypeNo, coalesce(c.EmployeeNo, '-'), c.Amount, c.PayAmount, c.AdjustAmount,"
                     " c.CKAmount, c.CollateType, c.BillOrderNo, c.CheckFlag, c.PosBalanceFlag,"
                     " c.Memo = 'The bill is generated from Sales Order(POS)''' || o.OrderNo || ''''"
                     "   or c.Memo = 'The bill is generated from Sales Return Order(POS)''' || o.OrderNo || ''''"
                     " from CKXSCheck c join XSReceiveDetail rd on rd.PayOrderNo = c.OrderNo"
                     " join XSReceive r on r.OrderNo = rd.OrderNo"
                     " join (select OrderNo, EmployeeNo, Amount from XSOrder union all"
                     "       select OrderNo, EmployeeNo, Amount from XSReOrder) o on c.Memo like '%''' || o.OrderNo || ''''"
                     " order by c.OrderNo"),
              plain({"1|-|20.0000|19.9000|0.1000|10.0000|1||1|1|true",
                           "1|E1|25.8000|25.0000|0.8000|17.0000|1||1|1|true",
                           "2|E1|10.0000|10.0000|0.0000|5.0000|1||1|1|true"}));
    // Cost amounts are quantity times the cost price of the stock row: 2 x 5 + 1 x 5 + 1 x 2 = 17,
    // the CKAmount of the bill's header. OrderSerialNo repeats the serial number of the sales
    // order line, while RelatedOrderNo stays empty.
    EXPECT_EQ(column("select d.GoodsNo, d.Quantity, d.CKPrice, d.CKAmount, d.OrderSerialNo, d.RelatedOrderNo"
                     " from CKXSCheckDetail d where d.OrderNo = (select OrderNo from CKXSCheck where"
                     " EmployeeNo = 'E1' and InOutTypeNo = 1) order by d.SerialNo"),
              plain({"A|2.0000|5.0000|10.0000|1|", "A|1.0000|5.0000|5.0000|2|", "B|1.0000|2.0000|2.0000|3|"}));
    // Receipts: signed, Amount = NowCollated + Adjust.
    EXPECT_EQ(column("select r.Amount, r.TAdjustAmount, r.PayType, r.RecordCount, d.NowCollated, d.Adjust, d.Amount,"
                     " d.TableType, r.PosBalanceFlag from XSReceive r join XSReceiveDetail d on d.OrderNo = r.OrderNo"
                     " order by r.Amount"),
              plain({"-10.0000|0.0000|1|1|-10.0000|0.0000|-10.0000|1|1",
                           "20.0000|0.1000|1|1|19.9000|0.1000|20.0000|1|1",
                           "25.8000|0.8000|1|1|25.0000|0.8000|25.8000|1|1"}));

    // A: 10 in stock, 5 sold and 1 taken back leaves 6. B: 5 less 1 leaves 4.
    EXPECT_DOUBLE_EQ(stock("A"), 6);
    EXPECT_DOUBLE_EQ(stock("B"), 4);
    EXPECT_DOUBLE_EQ(num("select CostPrice from JBGoods where GoodsNo = 'A'"), 5);
    // The account grows by Amount minus deduction of each bill: 22.80 - 0.80 for T1, -7 for T2, 10
    // for T3 and 10 - 0.10 for T4, together 34.90.
    EXPECT_NEAR(retail() - before, 34.90, 1e-9);
    EXPECT_EQ(num("select count(*) from QTSaleOrder where TotalFlag = 1 and Memo = '1'"), 4);
    // The generated orders are booked on client '0', which has to exist exactly once after the
    // run.
    EXPECT_EQ(num("select count(*) from JBClient where ClientNo = '0'"), 1);

    // A second run finds nothing.
    EXPECT_EQ(TDayBalance(db(), "Admin", false).Run().Bills, 0);
    MessageRecorder messages;
    // RunDayBalance() wraps the balance for the user: it returns the number of bills and tells the
    // result by message.
    EXPECT_EQ(RunDayBalance(db()), 0);
    EXPECT_EQ(messages.texts(), QStringList({"No pos bill for doing Daily-balance!"}));
    LoginContext.AutoDayBalance = 1;
    messages.clear();
    EXPECT_EQ(RunDayBalance(db()), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DayBalanceDb, NegativeStockRefusedOrAllowed)
{
    example();
    // Makes 12 of A sold against 10 in stock. The one taken back cannot help, as returns are
    // posted after the sales.
    bill("T5", "E1", 0, {{"A", 7, 10, 100, 70}});
    // Read before the run so that the test can show that the failed run used up no document
    // numbers.
    const QStringList countersBefore = column("select BillName, OrderNo from JBBill order by BillName");
    const double before = retail();
    MessageRecorder messages;
    // Unlike Run(), which throws, the wrapper catches the refusal, shows it and returns 0.
    EXPECT_EQ(RunDayBalance(db()), 0);
    ASSERT_EQ(messages.texts().size(), 1);
    // Guide-less sales take 2 first (A 8), then E1's lines: 2 more (6), then 1 (stock 6 before the 7).
    EXPECT_EQ(messages.texts().first(),
              "Daily balance failed! Reason:Goods:\"Apple\" out-warehouse quantity may make the quantity of stock minus!"
              " the goods of the quantity of stock is:6\r\n\r\n If minus stock is allowed, please set up in the account"
              " book parameter.");
    // Nothing remains: documents, stock, account, marks, counters.
    EXPECT_EQ(num("select count(*) from XSOrder") + num("select count(*) from CKXSCheck")
                  + num("select count(*) from XSReceive") + num("select count(*) from XSReOrder"),
              0);
    EXPECT_DOUBLE_EQ(stock("A"), 10);
    EXPECT_DOUBLE_EQ(retail(), before);
    // Both the mark and the Memo must be untouched, as a finished run sets the two together.
    EXPECT_EQ(num("select count(*) from QTSaleOrder where coalesce(TotalFlag, 0) = 0 and Memo is null"), 5);
    EXPECT_EQ(column("select BillName, OrderNo from JBBill order by BillName"), countersBefore);

    // The same five bills are balanced again without being stored anew, which works only because
    // the refused run left them waiting.
    LoginContext.MinusStorage = true;
    messages.clear();
    EXPECT_EQ(RunDayBalance(db()), 5);
    EXPECT_EQ(messages.texts(), QStringList({"Daily balance succeeds!"}));
    // 10 in stock less 12 sold plus 1 taken back.
    EXPECT_DOUBLE_EQ(stock("A"), -1);
}

TEST_F(DayBalanceDb, MissingBillTypeFailsTheWholeRun)
{
    example();
    // Takes away the number counter of the receipts, so that part of the run must fail although
    // the other counters are there.
    sqlExec(db(), "delete from JBBill where BillName = 'XSReceive'");
    EXPECT_THROW(TDayBalance(db(), "Admin", false).Run(), DbError);
    EXPECT_EQ(num("select count(*) from XSOrder"), 0);
    EXPECT_EQ(num("select count(*) from QTSaleOrder where coalesce(TotalFlag, 0) = 0"), 4);
    // The counter of the sales orders is still 0 after the failure, so the next run starts at the
    // first number.
    EXPECT_EQ(num("select OrderNo from JBBill where BillName = 'XSOrder'"), 0);
}

TEST_F(DayBalanceDb, ReturnOnlyGroupCarriesItsDeductionAndTwoDays)
{
    // A group without sales has no sales order to carry its deduction, so the 0.50 must go to the
    // return order. The earlier date also keeps this bill apart from S1, although guide and
    // warehouse are the same.
    bill("R1", "E1", 0.50, {{"A", -2, 10, 100, -20}}, "2026-12-15 18:00:00");
    bill("S1", "E1", 0, {{"A", 1, 10, 100, 10}}, "2026-12-16 09:00:00");
    const double before = retail();
    const TDayBalanceResult r = TDayBalance(db(), "Admin", false).Run();
    EXPECT_EQ(r.Bills, 2);
    EXPECT_EQ(column("select cast(OrderDate as date), Amount, tmpAdjAmount from XSReOrder"),
              plain({"2026-12-15|20.0000|0.5000"}));
    EXPECT_EQ(column("select InOutTypeNo, Amount, PayAmount, AdjustAmount from CKXSCheck order by InOutTypeNo"),
              plain({"1|10.0000|10.0000|0.0000", "2|20.0000|20.5000|-0.5000"}));
    // The return's receipt is negative and still keeps its rule: -20.50 collated plus 0.50
    // adjusted is -20. Its stock bill shows the same money with the sign turned, 20 - (-0.50) =
    // 20.50.
    EXPECT_EQ(column("select r.Amount, r.TAdjustAmount, d.NowCollated, d.Adjust, d.Amount from XSReceive r"
                     " join XSReceiveDetail d on d.OrderNo = r.OrderNo order by r.Amount"),
              plain({"-20.0000|0.5000|-20.5000|0.5000|-20.0000", "10.0000|0.0000|10.0000|0.0000|10.0000"}));
    // The bills' Amount − AdjustAmount: (−20 − 0.5) + 10.
    EXPECT_NEAR(retail() - before, -10.5, 1e-9);
    // 10 in stock, 2 taken back and 1 sold.
    EXPECT_DOUBLE_EQ(stock("A"), 11);
}

// The balance posts the stock of all its stock bills at once; stock rows and
// stock value ledger rows are those of posting the bills one after the
// other: each line at the running stock of its row, a row's cost kept (the
// goods' when it has none or is created), an Amount off its quantity set
// right by the row's first line, and the ledger per bill line.
TEST_F(DayBalanceDb, StockAndLedgerAsPostingTheBillsOneByOne)
{
    // Needed because goods C start without a stock row and B is sold beyond its 5.
    LoginContext.MinusStorage = true;
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W2', 'W2', 'Back store')");
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values ('C', 'C', 'Cherry', 3)");
    // Puts the stock value off its quantity, 51 instead of 10 x 5 = 50, so that the correction by
    // the first line has something to correct.
    sqlExec(db(), "update CKCurrStore set Amount = 51 where GoodsNo = 'A'");
    // With no cost on the row, the cost price of the goods, 2, has to be used.
    sqlExec(db(), "update CKCurrStore set CostPrice = null where GoodsNo = 'B'");
    example();
    // Goods C have no stock row in W1 yet, so the posting has to create one. The bill also sells
    // and takes back C, which sends its lines to different stock bills.
    bill("T5", "E1", 0, {{"C", 2, 4, 100, 8}, {"A", 3, 10, 100, 30}, {"C", -1, 4, 100, -4}});
    bill("T6", QVariant(), 0, {{"A", -2, 10, 100, -20}, {"B", 7, 3, 100, 21}}, "2026-12-17 10:00:00");
    bill("T7", "E1", 0, {{"A", 4, 10, 100, 40}, {"C", 1, 4, 100, 4}});
    // bill() stores every bill in W1, so T7 is moved afterwards. W2 has no stock rows at all, so
    // both of its goods need new ones.
    sqlExec(db(), "update QTSaleOrder set StoreNo = 'W2' where OrderNo = 'T7'");
    // Keeps the stock as it was before the run. It serves twice: to work out what moved, and to go
    // back to the same start for the second posting.
    sqlExec(db(), "create table before_stock as select * from CKCurrStore");

    ASSERT_EQ(TDayBalance(db(), "Admin", true).Run().Bills, 7);
    // A missing cost price shows as -1, so that it is not taken for a cost of 0.
    const QString stockSql = "select StoreNo, GoodsNo, Quantity, coalesce(CostPrice, -1), Amount from CKCurrStore"
                             " order by StoreNo, GoodsNo";
    const QString ledgerSql = "select Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat,"
                              " coalesce(DepartmentNo, '-'), coalesce(EmployeeNo, '-'), Qty, Amt from CKStockMoves"
                              " order by OrderNo, SerialNo, StoreNo, GoodsNo";
    // Both lists must be read now, because the tables behind them are emptied below.
    const QStringList stock = column(stockSql), ledger = column(ledgerSql);
    EXPECT_EQ(num("select count(*) from CKStockMoves"), 12);
    // The ledger adds up to what the stock rows moved.
    EXPECT_EQ(column("select c.StoreNo, c.GoodsNo from CKCurrStore c left join before_stock b"
                     " on b.StoreNo = c.StoreNo and b.GoodsNo = c.GoodsNo"
                     " left join (select StoreNo, GoodsNo, sum(Qty) as q, sum(Amt) as a from CKStockMoves"
                     "            group by StoreNo, GoodsNo) m on m.StoreNo = c.StoreNo and m.GoodsNo = c.GoodsNo"
                     " where c.Quantity - coalesce(b.Quantity, 0) <> coalesce(m.q, 0)"
                     "    or c.Amount - coalesce(b.Amount, 0) <> coalesce(m.a, 0)"),
              QStringList());

    // The same stock bills posted one by one from the same stock.
    sqlExec(db(), "delete from CKStockMoves");
    // Only stock and ledger go back to the start. The stock bills made by the balance stay, as
    // they are what the loop below posts again.
    sqlExec(db(), "delete from CKCurrStore");
    sqlExec(db(), "insert into CKCurrStore select * from before_stock");
    // Type 1, the sales, comes before type 2, the returns, as in the balance. The order matters:
    // each line is posted at the stock left by the lines before it. The first flag handed to the
    // procedure is 1 for sales and 0 for returns.
    sqlExec(db(), "do $$ declare r record; begin"
                  " for r in select OrderNo, InOutTypeNo from CKXSCheck order by InOutTypeNo, OrderNo loop"
                  "   perform p_postlinesstock('CKXSCheck', r.OrderNo, cast(case r.InOutTypeNo when 1 then 1 else 0"
                  "           end as smallint), cast(0 as smallint), false, 'Price', 'StoreNo');"
                  " end loop; end $$");
    EXPECT_EQ(column(stockSql), stock);
    EXPECT_EQ(column(ledgerSql), ledger);
}

TEST_F(DayBalanceDb, DialogRunsTheBalanceWithItsBar)
{
    // The dialog is constructed without a connection, so the one under the shared name has to be
    // open first.
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    TfrmQTDaySale_Total dialog;
    EXPECT_EQ(dialog.objectName(), "frmQTDaySale_Total");
    EXPECT_EQ(dialog.windowTitle(), "POS sales daily-balance");
    EXPECT_EQ(dialog.suiButton1->text(), "Daily-balance");
    EXPECT_EQ(dialog.suiButton2->text(), "Check Pos Bill");
    EXPECT_EQ(dialog.findChild<QLabel *>("lblHint4")->text(),
              "4. The POS daily-balance can be done every day or several day once .");
    // The dialog itself is never shown, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the bar would appear along with its dialog.
    EXPECT_FALSE(dialog.pgbBackup->isVisibleTo(&dialog));

    MessageRecorder messages;
    example();
    // The click returns the number of bills balanced. Afterwards the bar is hidden again but keeps
    // its last value, 100.
    EXPECT_EQ(dialog.suiButton1Click(), 4);
    EXPECT_EQ(messages.texts(), QStringList({"Daily balance succeeds!"}));
    EXPECT_EQ(dialog.pgbBackup->value(), 100);
    EXPECT_FALSE(dialog.pgbBackup->isVisibleTo(&dialog));
    EXPECT_EQ(num("select count(*) from QTSaleOrder where TotalFlag = 1"), 4);
}

// The generated documents carry no links to each other: none of them can be
// anti-audited or reversed alone.
TEST_F(DayBalanceDb, SalesWindowsRefuseTheGeneratedBills)
{
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    example();
    const TDayBalanceResult r = TDayBalance(db(), "Admin", false).Run();
    // Stops the test before first() is called below on the lists that a run without bills would
    // leave empty.
    ASSERT_EQ(r.Bills, 4);
    struct Case {
        const char *table;
        QString no;
        // Builds the window only when its case is reached, because the number to open must be in
        // LoginContext before that.
        std::function<TfrmRootOrder *()> make;
    };
    const Case cases[] = {
        {"XSOrder", r.SalesOrders.first(), [] { return new TfrmSaleOrder; }},
        {"XSReOrder", r.ReturnOrders.first(), [] { return new TfrmSaleReturnOrder; }},
        {"CKXSCheck", r.StockBills.first(), [] { return new TfrmCKXSOrder; }},
        {"XSReceive", r.Receipts.first(), [] { return new TfrmXSPay; }},
    };
    const QString refusal = "The bill is generated by the POS daily-balance,it can not be operated!";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        MessageRecorder messages;
        LoginContext.OpenOrderNo = c.no;
        std::unique_ptr<TfrmRootOrder> w(c.make());
        w->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(w->ShownOrderNo(), c.no);
        // No answer is prepared for this call, as the refusal is expected without a question. A
        // Yes is set before the next one, so that a question there would not be what stops it.
        w->bUnCheckExecute();
        messages.answer(MsgAnswer::Yes);
        w->bRedExecute();
        const QStringList texts = messages.texts();
        // Counts only the refusal, once for each of the two actions, and prints all the messages
        // if the count is off.
        EXPECT_EQ(texts.count(refusal), 2) << texts.join('|').toStdString();
        // The refusals must also leave the row alone: still checked, and neither RedFlag nor
        // HasRed set.
        EXPECT_EQ(num(QString("select count(*) from %1 where OrderNo = :no and CheckFlag = 1"
                              " and coalesce(RedFlag, 0) = 0 and coalesce(HasRed, 0) = 0").arg(c.table),
                      {{":no", c.no}}),
                  1);
        w.reset();
        // processEvents() does not deliver deferred deletes posted outside an event loop, so they
        // are sent by hand. The next case then starts without objects left over from this window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LoginContext.OpenOrderNo.clear();
}

// Two runs at once: the second waits for the first and finds nothing left.
TEST_F(DayBalanceDb, TwoRunsAtOnceBalanceEachBillOnce)
{
    example();
    QSqlDatabase holder = openSecond("holder");
    Transaction hold(holder);
    // Locks one of the waiting bills from a second connection, so that the first run stops in the
    // middle of its work until hold is rolled back.
    sqlExec(holder, "select 1 from QTSaleOrder where OrderNo = 'T1' for update");

    // -2 means that the thread has not reported yet, which keeps it apart from 0 bills and from -1
    // for an error.
    std::atomic<int> first{-2}, second{-2};
    QString error1, error2;
    std::thread one = runElsewhere("run1", first, error1);
    // The second run starts only once the first is really blocked, so the two are sure to overlap.
    ASSERT_NE(waitingSession(), 0);
    std::thread two = runElsewhere("run2", second, error2);
    // waitingSession() cannot be used for the second run, as it would find the first one still
    // waiting. The pause gives the second run time to get to its own wait.
    QThread::msleep(200);
    // Has to come before the joins, since the first run waits for this lock and would never end.
    hold.rollback();
    one.join();
    two.join();
    EXPECT_EQ(first + second, 4) << error1.toStdString() << error2.toStdString();
    // Together with the sum of 4, this means that one run took all the bills and the other none,
    // with no error in either.
    EXPECT_TRUE(first == 0 || second == 0);
    EXPECT_EQ(num("select count(*) from XSOrder"), 2);
    // Per goods, the generated quantities and amounts equal the till lines.
    EXPECT_EQ(column("select GoodsNo, sum(Quantity), sum(Amount) from (select GoodsNo, Quantity, Amount from"
                     " XSOrderDetail union all select GoodsNo, -Quantity, -Amount from XSReOrderDetail) x"
                     " group by GoodsNo order by GoodsNo"),
              column("select GoodsNo, sum(Quantity), sum(Amount) from QTSaleOrderDetail group by GoodsNo"
                     " order by GoodsNo"));
}

// A run whose session is ended while it waits leaves nothing behind; the
// next run gives what an undisturbed run gives on a twin database.
TEST_F(DayBalanceDb, EndedSessionLeavesNothingAndTheRetryMatchesATwin)
{
    const QString twinName = newDatabase("twin");
    QSqlDatabase twin = connectTo("twin", twinName);
    // Sends seed() and example() to the twin. SetUp() has already seeded db(), so there only the
    // bills are added, after m_on is made invalid again.
    m_on = twin;
    seed();
    example();
    m_on = QSqlDatabase();
    example();

    const QStringList before = outcome();
    QSqlDatabase holder = openSecond("holder");
    Transaction hold(holder);
    // T3 stands for any waiting bill: the lock holds the run inside its open transaction until its
    // session is ended.
    sqlExec(holder, "select 1 from QTSaleOrder where OrderNo = 'T3' for update");
    std::atomic<int> result{-2};
    QString error;
    std::thread run = runElsewhere("victim", result, error);
    const qint64 pid = waitingSession();
    ASSERT_NE(pid, 0);
    // Ends the session on the server, which rolls back its open transaction. The thread gets a
    // database error, so the join returns although the lock on T3 is still held.
    sqlExec(db(), "select pg_terminate_backend(:pid)", {{":pid", pid}});
    run.join();
    EXPECT_EQ(result, -1);
    hold.rollback();
    // Compares documents, stock, counters, the account and the marks with the state before the
    // run, all at once.
    EXPECT_EQ(outcome(), before);

    EXPECT_EQ(TDayBalance(db(), "Admin", false).Run().Bills, 4);
    EXPECT_EQ(TDayBalance(twin, "Admin", false).Run().Bills, 4);
    // Read while m_on is invalid, so from db(); the same call after the switch below reads the
    // twin.
    const QStringList mine = outcome();
    m_on = twin;
    EXPECT_EQ(outcome(), mine);
    m_on = QSqlDatabase();
    // Guards the comparison above: two databases on which nothing happened would be equal as well.
    EXPECT_NE(mine, before);
}

namespace
{
// Counts the calls that would show the list of goods short of stock, so the test can run without
// that window.
class CheckingDialog : public TfrmQTDaySale_Total
{
public:
    int listsShown = 0;
    void ShowSaleCheck() override { ++listsShown; }
};
// Gives the file name without asking the user; an empty answer stands for a cancelled choice.
class ExportingList : public TfrmQTSaleCheck
{
public:
    QString answer;
    QString ChooseExportFile() override { return answer; }
};
} // namespace

TEST_F(DayBalanceDb, CheckPosBillHintsAndTheMinusList)
{
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    MessageRecorder messages;
    CheckingDialog dialog;
    dialog.suiButton2Click();
    EXPECT_EQ(messages.texts(), QStringList({"No pos bill for doing Daily-balance!"}));
    EXPECT_FALSE(dialog.pgbBackup->isVisibleTo(&dialog));

    // Sound bills, one without guide: no error.
    example();
    // The recorder keeps adding messages, so it is emptied before each click whose texts are
    // compared as a whole.
    messages.clear();
    dialog.suiButton2Click();
    EXPECT_EQ(messages.texts(), QStringList({"Checking data has finishied!"}));

    // Every kind of orphan, and more goods sold than in stock.
    sqlExec(db(), "insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, EmployeeNo, TotalFlag)"
                  " values ('T9', '2026-12-16 11:00', 'WX', 'SX', 'EX', 0)");
    // T9 names a warehouse, a shop, a guide and goods that do not exist, one for each of the four
    // orphan messages.
    sqlExec(db(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) values"
                  " ('T9', 1, 'GX', 1, 1, 1)");
    // With the one B of T2 this makes 10 sold against 5 in stock.
    bill("T10", "E1", 0, {{"B", 9, 3, 100, 27}});
    messages.clear();
    dialog.suiButton2Click();
    // The check does not stop at the first finding: it reports each kind in turn and ends with the
    // closing message even so. The "#13" is part of the expected text as it stands.
    EXPECT_EQ(messages.texts(),
              QStringList({"Found errors when chechking warehouse data,Some warehouse data may be deleted!",
                           "Found errors when chechking shop data,Some shop data may be deleted!",
                           "Found errors when chechking shopping guide data,Some shopping guide may be deleted!",
                           "Found errors when chechking goods data,Some goods data may be deleted!",
                           "Found errors when chechking stock,may make the quantity of stock minus!#13If minus stock "
                           "is allowed, please set up in the account book parameter",
                           "Checking data has finishied!"}));
    EXPECT_EQ(dialog.listsShown, 1);

    // Negative stock allowed: no stock check.
    LoginContext.MinusStorage = true;
    messages.clear();
    dialog.suiButton2Click();
    // One less than the six above, as the stock message is gone; the list is not opened again
    // either.
    EXPECT_EQ(messages.texts().size(), 5);
    EXPECT_EQ(dialog.listsShown, 1);

    // The list: B in W1, 10 sold at the till against 5 in stock; then the
    // orphan goods of the orphan warehouse, without codes.
    ExportingList list;
    EXPECT_EQ(list.windowTitle(), "Minus goods lsit");
    list.OpenList();
    // A is not listed, since 5 are sold of 10 in stock. The values that follow are read from the
    // first row, B, where Quantity is stock less sales: 5 - 10 = -5.
    ASSERT_EQ(list.dtsQTSaleCheck->recordCount(), 2);
    EXPECT_EQ(list.dtsQTSaleCheck->value("GoodsCode").toString(), "B");
    EXPECT_DOUBLE_EQ(list.dtsQTSaleCheck->value("QTQuantity").toDouble(), 10);
    EXPECT_DOUBLE_EQ(list.dtsQTSaleCheck->value("STQuantity").toDouble(), 5);
    EXPECT_DOUBLE_EQ(list.dtsQTSaleCheck->value("Quantity").toDouble(), -5);
    QTemporaryDir dir;
    // A name without an extension gets ".xls" added, while an existing one is kept whatever its
    // case, so "minus3.XLS" does not get a second.
    for (const char *name : {"minus", "minus2.xls", "minus3.XLS"}) {
        list.answer = dir.filePath(name);
        EXPECT_TRUE(list.btnExportClick());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"minus.xls", "minus2.xls", "minus3.XLS"}));
    // An empty file name makes the export return false, as when the user cancels.
    list.answer.clear();
    EXPECT_FALSE(list.btnExportClick());
}

// "Check Pos Bill" checks stock as the balance posts it: per warehouse and
// goods, every sale first and the returns only afterwards, so a return does
// not cover a sale; it lists every goods the balance would refuse, and
// nothing once the stock suffices.
TEST_F(DayBalanceDb, CheckPosBillPredictsTheBalance)
{
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    MessageRecorder messages;
    CheckingDialog dialog;
    ExportingList list;
    // A: 12 sold, 3 taken back, 10 in stock; B: 6 sold, 5 in stock.
    bill("T1", "E1", 0, {{"A", 12, 10, 100, 120}});
    // Net of the return only 9 of A leave the warehouse, which 10 would cover. The sale of 12 is
    // posted first, though, so A has to be on the list.
    bill("T2", "E1", 0, {{"A", -3, 10, 100, -30}, {"B", 6, 3, 100, 18}});
    dialog.suiButton2Click();
    EXPECT_EQ(dialog.listsShown, 1);
    list.OpenList();
    QStringList rows;
    for (int r = 0; r < list.dtsQTSaleCheck->recordCount(); ++r) {
        // value() reads the current row, so the cursor is moved before each row is put into text.
        list.dtsQTSaleCheck->moveTo(r);
        rows << QStringLiteral("%1 %2: %3 sold, %4 in stock, %5")
                    .arg(list.dtsQTSaleCheck->value("StoreCode").toString(),
                         list.dtsQTSaleCheck->value("GoodsCode").toString())
                    .arg(list.dtsQTSaleCheck->value("QTQuantity").toDouble())
                    .arg(list.dtsQTSaleCheck->value("STQuantity").toDouble())
                    .arg(list.dtsQTSaleCheck->value("Quantity").toDouble());
    }
    EXPECT_EQ(rows, (QStringList{"W1 A: 12 sold, 10 in stock, -2", "W1 B: 6 sold, 5 in stock, -1"}));
    try {
        TDayBalance(db(), "Admin", false).Run();
        // Reached only if Run() does not throw; without it a balance that went through would let
        // the test pass.
        ADD_FAILURE() << "the balance posted more than the stock";
    } catch (const DbError &e) {
        // The refusal names Apple with the full stock of 10, as its sale of 12 is refused before
        // any of it is taken.
        EXPECT_EQ(e.message(), TDayBalance::RefusalText("Apple", 10));
    }

    // Exactly enough: no list, and the balance goes through.
    sqlExec(db(), "update CKCurrStore set Quantity = case GoodsNo when 'A' then 12 else 6 end");
    messages.clear();
    dialog.suiButton2Click();
    EXPECT_EQ(messages.texts(), QStringList({"Checking data has finishied!"}));
    EXPECT_EQ(dialog.listsShown, 1);
    // Sales that take the stock to exactly 0 are allowed: 12 of 12 and 6 of 6. The 3 of A taken
    // back are added afterwards.
    EXPECT_EQ(TDayBalance(db(), "Admin", false).Run().Bills, 2);
}

// The demo set's waiting till bills balance as they are.
class DayBalanceDemo : public PgTest
{
protected:
    // Bases the test database on the demo data and not on the default template. This fixture has
    // no seed() and no saved LoginContext, so each test sets and restores the settings itself.
    QString templateName() override { return server().demoTemplate(); }
};

TEST_F(DayBalanceDemo, DemoBillsBalance)
{
    const TLoginContext saved = LoginContext;
    LoginContext.GetBillType = 1;
    LoginContext.OrgDptNo = "1111";
    LoginContext.OrderNoLength = 4;
    const TDayBalanceResult r = TDayBalance(db(), "Administrator", false).Run();
    // Put back before the checks, which do not need the settings; the copy is local, as this
    // fixture has no TearDown() to do it.
    LoginContext = saved;
    EXPECT_EQ(r.Bills, 3);
    // Two days: a sales order with and one without guide on the first, a
    // sale and a return with guide on the second.
    EXPECT_EQ(r.SalesOrders.size(), 3);
    EXPECT_EQ(r.ReturnOrders.size(), 1);
    // The coalesce counts a NULL mark as waiting too, so no demo bill may be left over in either
    // form.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from QTSaleOrder where coalesce(TotalFlag, 0) = 0").toInt(), 0);
}

// The README's till walk-through on the demo set: the shop sells a case and
// a bottle of green tea, orange juice and a label of apples; "Check Pos
// Bill" finds no stock problem and the daily balance succeeds with negative
// stock forbidden, taking the goods out of the shop's warehouse.
TEST_F(DayBalanceDemo, TheTillWalkThroughBalancesWithNegativeStockForbidden)
{
    // Stored without an EmployeeNo, so it is balanced as a sale without guide. The amount is the
    // sum of the lines below: 62.50 + 15.00 + 12.34 = 89.84.
    sqlExec(db(), "insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, Discount, Amount,"
                  " RealAmount, CashAmount, AdjustAmount, BackAmount, TotalFlag) values ('S0120261217-0001',"
                  " '2026-12-17 09:30:00', '1111000002', '1111000001', '1111000001', 100, 89.84, 89.84, 89.84, 0, 0,"
                  " 0)");
    // Each amount is quantity times price, such as 25 x 2.5 = 62.50 and 6.17 x 2.0 = 12.34. The
    // fractional quantity shows that stock is not limited to whole pieces.
    sqlExec(db(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, Discount,"
                  " Amount, PriceFlag, CKPrice, CKAmount) values"
                  " ('S0120261217-0001', 1, '1111000001', 25, 3.0, 2.5, 100, 62.50, 1, 1.8, 45.0),"
                  " ('S0120261217-0001', 2, '1111000002', 2, 7.5, 7.5, 100, 15.00, 0, 4.5, 9.0),"
                  " ('S0120261217-0001', 3, '1111000006', 6.17, 2.0, 2.0, 100, 12.34, 0, 1.2, 7.404)");
    const TLoginContext saved = LoginContext;
    LoginContext.GetBillType = 1;
    LoginContext.OrgDptNo = "1111";
    LoginContext.OrderNoLength = 4;
    LoginContext.MinusStorage = false;
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    MessageRecorder messages;
    CheckingDialog dialog;
    dialog.suiButton2Click();
    EXPECT_EQ(messages.texts(), QStringList({"Checking data has finishied!"}));
    EXPECT_EQ(dialog.listsShown, 0);
    const TDayBalanceResult r = TDayBalance(db(), "Administrator", false).Run();
    LoginContext = saved;
    // The three waiting bills of the demo set and the one added here.
    EXPECT_EQ(r.Bills, 4);
    // The cast to float8 drops the trailing zeros of the numeric column, so the text reads "43.83"
    // whatever the column's scale.
    EXPECT_EQ(rowsOf(db(), "select g.GoodsCode || ' ' || c.Quantity::float8 from CKCurrStore c join JBGoods g"
                           " on g.GoodsNo = c.GoodsNo where c.StoreNo = '1111000002' order by 1"),
              (QStringList{"00001 95", "00002 46", "00003 24", "00004 24", "00006 43.83"}));
}
