// Stocktaking while sales post stock from other connections: a whole-warehouse
// check and a complete count are audited while two connections audit sales
// stock bills of the counted goods in a loop. Every goods must end at what was
// counted plus the movements after its book quantity was taken, with no sale
// lost or counted twice and no deadlock.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/stock/StockTaking.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>

namespace
{

// Kept in sorted order, because expected stock comes out of a QMap by key and is compared as a
// list with rows sorted by goods number.
const QStringList kGoods{"G1", "G2", "G3", "G4"};
const QStringList kStores{"W1", "W2"};

// Audits sales stock bills of one unit, goods and warehouses in turn, on a
// connection of its own until told to stop (and at least `minimum` times).
class SalesWorker : public QThread
{
public:
    // Takes the name of the connection and not a QSqlDatabase, because Qt allows a connection to
    // be used just in the thread that created it. The stop flag is held by reference and has to
    // outlive the thread.
    SalesWorker(QString source, QString prefix, std::atomic<bool> &stop)
        : m_source(std::move(source)), m_prefix(std::move(prefix)), m_stop(stop)
    {
    }
    // Filled by the worker thread without a lock, like errors. Read them after wait() has
    // returned.
    QMap<QString, int> sold; // "W1|G2" -> units posted
    QStringList errors;

protected:
    void run() override
    {
        // The connection name comes from the prefix, so workers running at the same time need
        // different prefixes.
        const QString name = m_prefix + QStringLiteral("_worker");
        {
            // The inner block ends the life of the handle before removeDatabase is called, since
            // Qt warns about a connection that is still in use when it is removed.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, name);
            if (!db.open()) {
                errors << QStringLiteral("cannot connect");
                return;
            }
            // Goes on until the flag is set and 30 bills have been tried, so a round in which the
            // counts finish quickly still has sales in it.
            for (int i = 0; !m_stop.load() || i < 30; ++i) {
                const QString no = m_prefix + QString::number(i);
                const QString goods = kGoods[i % kGoods.size()];
                // The goods changes with each bill and the warehouse after four: bills 0 to 3 sell
                // G1 to G4 from W1, 4 to 7 the same from W2, and 8 starts again. Bill 6 gives 6 %
                // 4 = 2, so G3, and 6 / 4 = 1, so W2.
                const QString store = kStores[(i / kGoods.size()) % kStores.size()];
                try {
                    // One transaction holds the bill, its line and the stock posting, so a count
                    // running beside it meets either the whole sale or none of it.
                    Transaction tr(db);
                    sqlExec(db, "insert into CKXSCheck (OrderNo, OrderDate, StoreNo, InOutTypeNo)"
                                " values (:no, localtimestamp, :store, 1)",
                            {{"no", no}, {"store", store}});
                    sqlExec(db, "insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                                " values (:no, 1, :goods, 1, 1, 1)",
                            {{"no", no}, {"goods", goods}});
                    const int result = sqlScalar(db, "select ReturnMsg from p_updateckstock(:no, 1::smallint,"
                                                     " 0::smallint, 0::smallint, 2::smallint, 'CKXSCheck',"
                                                     " 0::smallint, 'worker')",
                                                 {{"no", no}})
                                           .toInt();
                    // A refusal leaves the loop body before the commit, so the bill is not counted
                    // as sold. It is noted as an error, which fails the test later.
                    if (result != 0) {
                        errors << no + QStringLiteral(": refused");
                        continue;
                    }
                    tr.commit();
                    // Counted after the commit, so the map matches what is really stored. A commit
                    // that throws skips this line.
                    ++sold[store + QLatin1Char('|') + goods];
                } catch (const DbError &e) {
                    // The SQL state is kept in the text because PostgreSQL reports a deadlock to
                    // the session it cancels as an error, 40P01, and the test expects none.
                    errors << no + QStringLiteral(": ") + e.sqlState() + QLatin1Char(' ') + e.message();
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_source, m_prefix;
    std::atomic<bool> &m_stop;
};

// Anti-audits count sheet `sheet` from a connection of its own after `delayMs`.
class SheetAntiAudit : public QThread
{
public:
    SheetAntiAudit(QString source, QString sheet, int delayMs)
        : m_source(std::move(source)), m_sheet(std::move(sheet)), m_delay(delayMs)
    {
    }
    // Set when the database rejects the update. A failed connection fills error but leaves this
    // false, so the two can be told apart.
    bool refused = false;
    QString error;

protected:
    void run() override
    {
        const QString name = QStringLiteral("sheet_anti_audit");
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_source, name);
            if (!db.open()) {
                error = QStringLiteral("cannot connect");
                return;
            }
            // The delay starts after the connection is open, so the time needed to connect adds to
            // it and does not eat into it.
            msleep(m_delay);
            try {
                // A plain update without any window code. If it is refused, the refusal comes from
                // the database itself.
                sqlExec(db, "update CKSaveCheck set CheckFlag = 0, CheckMan = '', CheckDate = null where OrderNo = :no",
                        {{"no", m_sheet}});
            } catch (const DbError &e) {
                refused = true;
                error = e.message();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_source, m_sheet;
    int m_delay;
};

} // namespace

// Warehouses W1 and W2 hold 100 of each of G1..G4 at cost 1.
class StockConcurrency : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // Stock may go below 0 in these tests: a goods counted as 0 while sales go on ends at
        // minus the units sold after its book quantity was taken.
        LoginContext.MinusStorage = true;
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main'), ('W2', 'W2', 'Shop')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 1), ('G2', 'G2', 'Black tea', 1), ('G3', 'G3', 'White tea', 1),"
                      " ('G4', 'G4', 'Oolong', 1)");
        // Pairs both warehouses with the four goods, which makes eight rows of 100.
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                      " select s, g, 100, 1, 100 from unnest(array['W1', 'W2']) s, unnest(array['G1', 'G2', 'G3', 'G4']) g");
    }
    static void setStore(TfrmStockBill &w, const char *store)
    {
        // The store fields are written with their handlers off, so that setting the warehouse does
        // nothing beyond storing the two values.
        DetachedHandlers detached(*w.dtsMain, {"StoreNo", "StoreName"});
        w.dtsMain->edit();
        w.dtsMain->setValue("StoreNo", store);
        w.dtsMain->setValue("StoreName", store);
        w.dtsMain->post();
    }
    // What every goods of `store` must hold: for a counted line, counted plus
    // 100 less the book quantity (the sales before the count) less every sale.
    QStringList expectedStock(const char *linesTable, const QString &orderNo, const char *store,
                              const QMap<QString, int> &sold) const
    {
        // Example: 7 units are sold before the count, so the book quantity is 93; 50 are counted
        // and 5 more are sold. That gives 100 - 12 + 50 - 93 = 45, which is the 50 counted less
        // the 5 sold afterwards.
        QMap<QString, double> expected;
        for (const QString &g : kGoods)
            expected[g] = 100 - sold.value(QString::fromLatin1(store) + QLatin1Char('|') + g);
        // A line without a counted quantity is taken as 0. An order number that matches no line
        // leaves 100 less the sales, which is what the test needs for a check that was refused.
        QSqlQuery q = sqlExec(db(),
                              QStringLiteral("select GoodsNo, AccountQuantity, coalesce(RealQuantity, 0) from %1"
                                             " where OrderNo = :no")
                                  .arg(QString::fromLatin1(linesTable)),
                              {{"no", orderNo}});
        while (q.next())
            expected[q.value(0).toString()] += q.value(2).toDouble() - q.value(1).toDouble();
        QStringList out;
        // QMap runs through its keys in ascending order, the same order that stock() asks the
        // database for.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            out << it.key() + QLatin1Char('|') + QString::number(it.value());
        return out;
    }
    QStringList rows(const char *sql, const SqlParams &params) const
    {
        QStringList out;
        QSqlQuery q = sqlExec(db(), QString::fromLatin1(sql), params);
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    // Rows at quantity 0 stay in, because a goods counted down to nothing must still show up in
    // the comparison.
    QStringList stock(const char *store) const
    {
        return rowsOf(db(), QStringLiteral("select GoodsNo, Quantity from CKCurrStore where StoreNo = '%1' order by 1")
                                .arg(QString::fromLatin1(store)));
    }
};

TEST_F(StockConcurrency, CountsAuditedWhileSalesPostKeepEverySale)
{
    // Several rounds, the count sheet's anti-audit landing at different moments.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Puts both warehouses back to 100, the starting figure that expectedStock is built on.
        // Without it the movements of the round before would leak in.
        sqlExec(db(), "update CKCurrStore set Quantity = 100, Amount = 100");
        // Declared before the two workers that refer to it, so it is destroyed after them.
        std::atomic<bool> stop{false};
        const QString source = db().connectionName();
        // The round is part of the prefix, so numbers such as A0-5 and A1-5 do not clash with
        // bills left from an earlier round.
        SalesWorker a(source, QStringLiteral("A%1-").arg(round), stop);
        SalesWorker b(source, QStringLiteral("B%1-").arg(round), stop);
        a.start();
        b.start();

        // A complete count of W2: G1 counted 50 when chosen, the rest go to 0.
        auto count = std::make_unique<TfrmCKCheck>();
        LoginContext.OpenOrderNo.clear();
        count->show();
        pump();
        count->bAddExecute();
        setStore(*count, "W2");
        {
            DataSet &lines = *count->dtsDetail;
            lines.moveTo(0);
            // The goods fields are written silently and AfterGoodsChosen is then called by hand,
            // once, when the line is complete.
            DetachedHandlers detached(lines, {"GoodsNo", "GoodsCode", "GoodsName", "CKPrice"});
            lines.edit();
            lines.setValue("GoodsNo", "G1");
            lines.setValue("GoodsCode", "G1");
            lines.setValue("GoodsName", "G1");
            lines.setValue("CKPrice", 1);
            count->AfterGoodsChosen();
        }
        count->dtsDetail->setValue("RealQuantity", 50);
        count->dtsDetail->post();
        count->bSaveExecute();
        const QString countNo = count->ShownOrderNo();
        // Leaves time for sales to post between saving the count and auditing it. Those are the
        // movements that must survive the audit.
        QThread::msleep(20);
        // Answers the question about the method in place of a dialog, which would block the test.
        count->AskCheckMethod = [] { return 1; };
        count->bCheckExecute();
        EXPECT_EQ(messages.texts(), QStringList());
        messages.clear();

        // A whole-warehouse check of W1 from two audited count sheets.
        auto check = std::make_unique<TfrmCKAllCheck>();
        check->show();
        pump();
        check->bAddExecute();
        setStore(*check, "W1");
        check->BeginCheckClick();
        check->bSaveExecute();
        const QString checkNo = check->ShownOrderNo();
        const QString s1 = QStringLiteral("S%1a").arg(round), s2 = QStringLiteral("S%1b").arg(round);
        // The sheets refer to the check by its number, so they can be written just after it has
        // been saved. They go in as already audited.
        sqlExec(db(), "insert into CKSaveCheck (OrderNo, OrderDate, WholeOrderNo, StoreNo, CheckFlag) values"
                      " (:s1, '2024-03-01', :no, 'W1', 1), (:s2, '2024-03-01', :no, 'W1', 1)",
                {{"s1", s1}, {"s2", s2}, {"no", checkNo}});
        // G1 stands on both sheets, so its counts have to be added: 40 + 5 = 45. G4 stands on
        // neither and must end as counted 0.
        sqlExec(db(), "insert into CKSaveCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                      " (:s1, 1, 'G1', 40), (:s1, 2, 'G2', 30), (:s2, 1, 'G3', 20), (:s2, 2, 'G1', 5)",
                {{"s1", s1}, {"s2", s2}});
        check->ShowCountLists = [](const QString &, const QString &, const QString &, bool) { return 1; };
        QThread::msleep(20);
        // Waits 0, 15 and 30 ms in the three rounds, so the anti-audit may land before, during or
        // after the check's audit. It aims at the second sheet, which holds G3 and part of G1.
        SheetAntiAudit antiAudit(source, s2, round * 15);
        antiAudit.start();
        check->bCheckExecute();
        antiAudit.wait();
        // Lets more sales through after the audit, so that movements on both sides of it are in
        // the result.
        QThread::msleep(20);
        stop = true;
        // Both threads must have ended before their maps and error lists are read.
        a.wait();
        b.wait();
        EXPECT_EQ(a.errors + b.errors, QStringList());

        QMap<QString, int> sold = a.sold;
        for (auto it = b.sold.cbegin(); it != b.sold.cend(); ++it)
            sold[it.key()] += it.value();
        // Every sale is one audited bill and one unit out.
        int units = 0;
        for (int n : std::as_const(sold))
            units += n;
        // In the pattern _0-% the underscore stands for one character, so it finds the bills of
        // both workers in round 0 and no other round. Since a bill sells one unit, bills and units
        // must agree.
        EXPECT_EQ(sqlScalar(db(), "select count(*) from CKXSCheck where CheckFlag = 1 and OrderNo like :p",
                            {{"p", QStringLiteral("_%1-%").arg(round)}})
                      .toInt(),
                  units);

        EXPECT_EQ(rows("select CheckFlag from CKCheck where OrderNo = :no", {{"no", countNo}}),
                  QStringList{"1"});
        EXPECT_EQ(stock("W2"), expectedStock("CKCheckDetail", countNo, "W2", sold));

        // The sheet's anti-audit either came first (the check is refused and
        // posts nothing) or was refused (the sheet is in the posted totals).
        const bool audited =
            sqlScalar(db(), "select CheckFlag from CKWholeCheck where OrderNo = :no", {{"no", checkNo}}).toInt() == 1;
        const int sheetFlag =
            sqlScalar(db(), "select CheckFlag from CKSaveCheck where OrderNo = :no", {{"no", s2}}).toInt();
        // Which side wins depends on timing, so both outcomes are accepted, but flag, refusal and
        // stock have to fit together.
        if (audited) {
            EXPECT_TRUE(antiAudit.refused);
            EXPECT_EQ(sheetFlag, 1);
            // G1 at 45 shows that the second sheet was added in, and G4 at 0 that a goods on no
            // sheet still got its counted quantity.
            EXPECT_EQ(rows("select GoodsNo, RealQuantity from CKWholeCheckDetail where OrderNo = :no"
                                   " order by SerialNo",
                             {{"no", checkNo}}),
                      (QStringList{"G1|45", "G2|30", "G3|20", "G4|0"}));
            EXPECT_EQ(stock("W1"), expectedStock("CKWholeCheckDetail", checkNo, "W1", sold));
        } else {
            EXPECT_FALSE(antiAudit.refused) << antiAudit.error.toStdString();
            EXPECT_EQ(sheetFlag, 0);
            // The empty order number finds no lines, so the expected stock is 100 less the sales:
            // a refused check must not move anything.
            EXPECT_EQ(stock("W1"), expectedStock("CKWholeCheckDetail", QString(), "W1", sold));
        }
        // A refused check leaves its message behind. It has to go before the next round, which
        // expects an empty list after the count's audit.
        messages.clear();
        check.reset();
        count.reset();
        pump();
    }
}

// A goods counted on a sheet but missing from the check bill gets a line
// whose book quantity is read after its goods are locked: a sale holding the
// goods while the audit starts is in that book quantity, so the goods ends at
// what was counted.
TEST_F(StockConcurrency, ACountedGoodsOffTheBillTakesTheStockOfASaleThatHeldIt)
{
    sqlExec(db(), "insert into CKWholeCheck (OrderNo, OrderDate, StoreNo, CheckFlag) values ('WC1', '2024-03-01', 'W1', 0)");
    // G2 is left off the bill but stands on the sheet below, so its line has to be created during
    // the audit.
    sqlExec(db(), "insert into CKWholeCheckDetail (OrderNo, SerialNo, GoodsNo, AccountQuantity, CKPrice)"
                  " values ('WC1', 1, 'G1', 100, 1)");
    sqlExec(db(), "insert into CKSaveCheck (OrderNo, OrderDate, WholeOrderNo, StoreNo, CheckFlag)"
                  " values ('SC1', '2024-03-01', 'WC1', 'W1', 1)");
    sqlExec(db(), "insert into CKSaveCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity)"
                  " values ('SC1', 1, 'G1', 90), ('SC1', 2, 'G2', 70)");

    // A sale of one G2 holds the goods, not yet committed.
    QSqlDatabase sale = openSecond(QStringLiteral("sale"));
    Transaction saleTr(sale);
    // Takes one G2 out of W1 and leaves the transaction open, so the lock on the goods stays until
    // saleTr commits.
    ASSERT_EQ(sqlScalar(sale, "select ReturnMsg from p_inoutcurrstock('G2', 'W1', 1, 0::smallint, 1::smallint)").toInt(), 0);

    // Runs the audit's database steps on a connection of its own, because it is meant to block
    // while the main thread goes on to commit the sale.
    struct Audit : QThread {
        QString source, error;
        void run() override
        {
            {
                QSqlDatabase a = QSqlDatabase::cloneDatabase(source, QStringLiteral("whole_check_audit"));
                try {
                    if (!a.open())
                        throw DbError(QStringLiteral("cannot connect"));
                    Transaction tr(a);
                    // Locks the bill first, then applies the sheets and posts the stock in the
                    // same transaction.
                    sqlExec(a, "select 1 from CKWholeCheck where OrderNo = 'WC1' for update");
                    // Both functions return 0 on success. The stock is posted just when the sheets
                    // went in, because || stops at the first failure; either failure leaves before
                    // the commit.
                    if (sqlScalar(a, "select p_applycountsheets('WC1')").toInt() != 0
                        || sqlScalar(a, "select ReturnMsg from p_postlinesstock('CKWholeCheck', 'WC1', 0::smallint,"
                                        " 0::smallint, false, 'Price', 'StoreNo')")
                                   .toInt()
                               != 0)
                        throw DbError(QStringLiteral("refused"));
                    tr.commit();
                } catch (const DbError &e) {
                    error = e.message();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("whole_check_audit"));
        }
    } audit;
    audit.source = db().connectionName();
    audit.start();
    // The audit waits for the sale's lock on G2 before the sale commits.
    bool waiting = false;
    // Looks up to 200 times at 25 ms, about five seconds, for a session waiting on a lock in this
    // database. If none shows up the check below fails, but the sale is still committed and the
    // audit can end.
    for (int i = 0; i < 200 && !waiting; ++i) {
        QThread::msleep(25);
        waiting = sqlScalar(db(), "select count(*) from pg_stat_activity where datname = current_database()"
                                  " and wait_event_type = 'Lock'")
                      .toInt()
                  > 0;
    }
    EXPECT_TRUE(waiting);
    saleTr.commit();
    audit.wait();
    EXPECT_EQ(audit.error, QString());

    // Quantity is counted less book: 90 - 100 = -10 for G1 and 70 - 99 = -29 for G2. The 99 shows
    // that the sale was already in the book quantity when it was read.
    EXPECT_EQ(rows("select GoodsNo, AccountQuantity::float8, RealQuantity::float8, Quantity::float8"
                   " from CKWholeCheckDetail where OrderNo = 'WC1' order by SerialNo",
                   {}),
              (QStringList{"G1|100|90|-10", "G2|99|70|-29"}));
    // G2 ends at 99 - 29 = 70. With a book quantity of 100, read before the lock, the difference
    // would be -30 and the stock 69, taking the sale off twice.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select GoodsNo, Quantity::float8 from CKCurrStore"
                                          " where StoreNo = 'W1' and GoodsNo in ('G1', 'G2') order by 1")),
              (QStringList{"G1|90", "G2|70"}));
}
