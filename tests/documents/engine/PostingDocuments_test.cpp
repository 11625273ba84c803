// Goods documents that post, end to end on the real bill tables: a purchase
// receiving, a purchase return and a sales delivery audited, anti-audited
// and reversed through the document window, with the posting routines the
// stock bills use; a refused audit, two workstations auditing one bill, two
// receipts of one goods at once, and an audit whose connection dies midway.
#include "MessageRecorder.h"
#include "DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/RedCopy.h"
#include "documents/engine/RootOrderBill.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// How one kind of stock bill posts: its table, the partner it owes or is
// owed by, and the flags of its audit.
struct Kind {
    const char *what;
    const char *form;  // the window's form name
    const char *table; // header table; lines in table + "Detail"
    int inOutTypeNo;   // 1 receiving / delivery, 2 return
    int auditDirection; // the lines' stock direction on audit (0 in, 1 out)
    int changCPrice;
    int jxFlag;
    bool purchase;
};

const Kind kReceiving{"purchase receiving", "frmCKJHOrder", "CKJHCheck", 1, 0, 1, 0, true};
const Kind kPurchaseReturn{"purchase return", "frmCKJHOrder", "CKJHCheck", 2, 1, 1, 1, true};
const Kind kDelivery{"sales delivery", "frmCKXSOrder", "CKXSCheck", 1, 1, 0, 2, false};

// A stock bill window as the purchase and sales stock bills post: stock and
// the partner's due amount on audit (the posting functions stamp the bill),
// both taken back on anti-audit, and a reversal that stores the negated copy
// and posts it line by line with the same routines.
class StockBill : public TfrmRootOrderBill
{
public:
    explicit StockBill(const Kind &kind) : TfrmRootOrderBill(QString::fromLatin1(kind.form)), k(kind)
    {
        const QString table = QString::fromLatin1(kind.table);
        strMDataSQL = QStringLiteral("SQLTst") + table;
        strDDataSQL = QStringLiteral("SQLTst") + table + QStringLiteral("Detail");
        strMTableName = table;
        strDTableName = table + QStringLiteral("Detail");
        strJBBillName = table;
    }
    QString CheckBill(DataSet &, DataSet &) override { return post(true); }
    QString UnCheckBill(DataSet &, DataSet &) override { return post(false); }
    QString RedBill(DataSet &header, DataSet &) override
    {
        const BillPosting p = BillPosting::forLogin();
        TRedCopyColumns columns;
        columns.NegatedHeader = {"Amount", "CKAmount", "PayAmount", "AdjustAmount"};
        columns.NegatedLines = {"Quantity", "Amount", "TaxAmount", k.purchase ? "BuyAmount" : "SaleAmount",
                                "CKAmount"};
        const QString red = BuildRedCopy(columns);
        const double redAmount =
            sqlScalar(p.db(), QStringLiteral("select Amount from %1 where OrderNo = :no").arg(strMTableName),
                      {{"no", red}})
                .toDouble();
        p.PostLinesStock(strMTableName, red, k.auditDirection, k.changCPrice == 1);
        const bool receipt = k.inOutTypeNo == 1;
        if (k.purchase)
            p.UpdateSupplierBalance(header.value("SupplierNo").toString(), 0, redAmount, receipt);
        else
            p.UpdateClientBalance(header.value("ClientNo").toString(), 0, redAmount, receipt);
        p.UpdateOrderFinished(strDTableName, red, true, k.jxFlag, 1);
        if (k.purchase && receipt)
            p.UpdateLastBuyPrice(strDTableName, red, GetServerTime(p.db()).date());
        return {};
    }

private:
    QString post(bool audit)
    {
        const BillPosting p = BillPosting::forLogin();
        const QString no = ShownOrderNo();
        const int direction = audit ? k.auditDirection : 1 - k.auditDirection;
        p.UpdateCKStock(no, strMTableName, direction, k.changCPrice, k.jxFlag, 4, QString());
        // The due amount grows with a receipt or delivery and shrinks with a
        // return; the anti-audit takes it back.
        const int add = (k.inOutTypeNo == 1) == audit ? 1 : 0;
        if (k.purchase)
            p.UpdateJHPay(no, 0, 0, audit ? 0 : 1, add, 0, p.operatorName());
        else
            p.UpdateXSPay(no, 0, 0, audit ? 0 : 1, add, 0, p.operatorName());
        return {};
    }
    Kind k;
};

// Everything the postings touch, as text, to compare states.
QStringList postedState(const QSqlDatabase &db)
{
    QStringList state = rowsOf(db, "select 'stock', StoreNo, GoodsNo, Quantity from CKCurrStore order by 2, 3");
    state << rowsOf(db, "select 'supplier', SupplierNo, NeedPay, AdvanceAmount from JBSupplier order by 2");
    state << rowsOf(db, "select 'client', ClientNo, NeedRecive, AdvanceAmount from JBClient order by 2");
    state << rowsOf(db, "select 'in', OrderNo, SerialNo, InStoreQty from JHOrderDetail order by 2, 3");
    state << rowsOf(db, "select 'out', OrderNo, SerialNo, OutStoreQty from XSOrderDetail order by 2, 3");
    state << rowsOf(db, "select 'finished', OrderNo, FinishFlag from JHOrder union all"
                        " select 'finished', OrderNo, FinishFlag from XSOrder order by 2");
    return state;
}
} // namespace

// Warehouse W1 holding goods G1 (10 at 2) and G2 (4 at 5); supplier S1 and
// client C1 owing nothing; an audited purchase order PO1 (G1 20, G2 4) and
// sales order SO1 (G1 5). Unaudited stock bills: JH1 receives PO1 whole at
// 3 and 6 (84), JH2 returns 3 of G1 at 3 (9), XS1 delivers SO1 at 4 (20).
class PostingDocuments : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        LoginContext.MinusStorage = false;

        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                      " values ('S1', 'S1', 'Tea farm', 0, 0)");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount)"
                      " values ('C1', 'C1', 'Corner shop', 0, 0)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 2), ('G2', 'G2', 'Black tea', 5)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'G1', 10, 2, 20), ('W1', 'G2', 4, 5, 20)");
        sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, Amount, CheckFlag, FinishFlag)"
                      " values ('PO1', '2026-12-01', 'S1', 'W1', 84, 1, 0)");
        sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, InStoreQty)"
                      " values ('PO1', 1, 'G1', 20, 3, 60, 0), ('PO1', 2, 'G2', 4, 6, 24, 0)");
        sqlExec(db(), "insert into XSOrder (OrderNo, OrderDate, ClientNo, StoreNo, Amount, CheckFlag, FinishFlag)"
                      " values ('SO1', '2026-12-01', 'C1', 'W1', 20, 1, 0)");
        sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, OutStoreQty)"
                      " values ('SO1', 1, 'G1', 5, 4, 20, 0)");
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, BillOrderNo,"
                      " CollateType, Amount, CKAmount, CheckFlag) values"
                      " ('JH1', '2026-12-02', 'S1', 'W1', 1, 'PO1', 0, 84, 84, 0),"
                      " ('JH2', '2026-12-03', 'S1', 'W1', 2, null, 0, 9, 9, 0)");
        sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount,"
                      " CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo) values"
                      " ('JH1', 1, 'G1', 20, 3, 60, 60, 3, 60, 'PO1', 1),"
                      " ('JH1', 2, 'G2', 4, 6, 24, 24, 6, 24, 'PO1', 2),"
                      " ('JH2', 1, 'G1', 3, 3, 9, 9, 3, 9, null, null)");
        sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, StoreNo, InOutTypeNo, BillOrderNo,"
                      " CollateType, Amount, CKAmount, CheckFlag) values"
                      " ('XS1', '2026-12-02', 'C1', 'W1', 1, 'SO1', 0, 20, 10, 0)");
        sqlExec(db(), "insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, SaleAmount, Amount,"
                      " CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo) values"
                      " ('XS1', 1, 'G1', 5, 4, 20, 20, 2, 10, 'SO1', 1)");

        // The test documents' dictionary keys.
        for (const char *table : {"CKJHCheck", "CKXSCheck"}) {
            const QString t = QString::fromLatin1(table);
            sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                          " (:h, :t, 'Bill', 'select a.* from ' || :t || ' a where %s'),"
                          " (:d, :t, 'Bill', 'select b.* from ' || :t || 'Detail b where %s')",
                    {{"h", "SQLTst" + t}, {"d", "SQLTst" + t + "Detail"}, {"t", t}});
            sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                          " CClientName, ClientWidth) values"
                          " (:h, 1, 'OrderNo', true, true, 'Bill No.', 90),"
                          " (:d, 1, 'OrderNo', true, false, 'Bill No.', 90),"
                          " (:d, 2, 'GoodsNo', false, true, 'Goods', 80),"
                          " (:d, 3, 'Quantity', false, true, 'Qty', 60)",
                    {{"h", "SQLTst" + t}, {"d", "SQLTst" + t + "Detail"}});
        }
    }

    // The window showing stored bill `no`.
    std::unique_ptr<StockBill> open(const Kind &kind, const QString &no)
    {
        LoginContext.OpenOrderNo = no;
        auto w = std::make_unique<StockBill>(kind);
        w->show();
        pump();
        return w;
    }
    QString cost(const char *goods) const
    {
        return sqlScalar(db(), "select CostPrice from JBGoods where GoodsNo = :g", {{"g", goods}}).toString();
    }
    QString stamp(const char *table, const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select CheckFlag, CheckMan, HasRed from %1 where OrderNo = '%2'")
                                .arg(QLatin1String(table), no))
            .value(0);
    }
};

TEST_F(PostingDocuments, AuditThenAntiAuditOrReversalNetsToZero)
{
    struct Case {
        const Kind &kind;
        const char *bill;
        QStringList audited; // what the audit changed, beside the stamp
    } cases[] = {
        {kReceiving, "JH1",
         {"stock|W1|G1|30", "stock|W1|G2|8", "supplier|S1|84|0", "in|PO1|1|20",
          "in|PO1|2|4", "finished|PO1|1"}},
        {kPurchaseReturn, "JH2", {"stock|W1|G1|7", "supplier|S1|-9|0"}},
        {kDelivery, "XS1", {"stock|W1|G1|5", "client|C1|20|0", "out|SO1|1|5", "finished|SO1|1"}},
    };
    for (const Case &c : cases) {
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(c.kind.what) + (reverse ? ", reversed" : ", anti-audited"));
            const QStringList before = postedState(db());
            const QString costBefore = cost("G1");
            auto w = open(c.kind, c.bill);
            w->bCheckExecute();
            ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(stamp(c.kind.table, c.bill), "1|Administrator|0");
            const QStringList audited = postedState(db());
            for (const QString &row : c.audited)
                EXPECT_TRUE(audited.contains(row)) << row.toStdString() << " in " << audited.join(' ').toStdString();

            if (reverse) {
                messages.answer(MsgAnswer::Yes);
                w->bRedExecute();
                ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join('|').toStdString();
                messages.clear();
                EXPECT_NE(w->ShownOrderNo(), c.bill); // the copy is shown
                EXPECT_EQ(stamp(c.kind.table, c.bill), "1|Administrator|1");
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select RedFlag, Amount < 0 from %1 where OrderNo = '%2'")
                                           .arg(QLatin1String(c.kind.table), w->ShownOrderNo())),
                          QStringList{"1|true"});
            } else {
                w->bUnCheckExecute();
                ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
                EXPECT_EQ(stamp(c.kind.table, c.bill), "0||0");
            }
            EXPECT_EQ(postedState(db()), before);
            EXPECT_NEAR(cost("G1").toDouble(), costBefore.toDouble(), 0.0001 + 1e-9);
            w.reset();
            pump();
            // Start the next case from the unaudited bill again.
            sqlExec(db(), QStringLiteral("delete from %1Detail where OrderNo <> :no and OrderNo in"
                                         " (select OrderNo from %1 where RedFlag = 1)")
                              .arg(QLatin1String(c.kind.table)),
                    {{"no", c.bill}});
            sqlExec(db(), QStringLiteral("delete from %1 where RedFlag = 1").arg(QLatin1String(c.kind.table)));
            sqlExec(db(), QStringLiteral("update %1 set CheckFlag = 0, CheckMan = '', HasRed = 0 where OrderNo = :no")
                              .arg(QLatin1String(c.kind.table)),
                    {{"no", c.bill}});
        }
    }
}

TEST_F(PostingDocuments, ARefusedAuditChangesNothing)
{
    sqlExec(db(), "update CKJHCheckDetail set Quantity = 11, BuyAmount = 33, Amount = 33 where OrderNo = 'JH2'");
    const QStringList before = postedState(db());
    auto w = open(kPurchaseReturn, "JH2");
    w->bCheckExecute();
    EXPECT_EQ(messages.texts(),
              QStringList{"商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n如果允许负库存，请在帐套参数中设置。"});
    EXPECT_EQ(postedState(db()), before);
    EXPECT_EQ(stamp("CKJHCheck", "JH2"), "0|<null>|0");
    EXPECT_EQ(cost("G1"), "2");

    // Allowed negative stock lets the same audit through.
    messages.clear();
    LoginContext.MinusStorage = true;
    w->bCheckExecute();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(rowsOf(db(), "select Quantity from CKCurrStore where GoodsNo = 'G1'"), QStringList{"-1"});
}

// Another workstation audits the bill while this one's audit waits for the
// bill's row: one posting, and this one is told the bill is audited.
TEST_F(PostingDocuments, TwoWorkstationsAuditingOneBillPostItOnce)
{
    auto w = open(kReceiving, "JH1");
    const bool waited = whileAnotherHoldsLocks(
        [&](const QSqlDatabase &conn) {
            sqlExec(conn, "select OrderNo from CKJHCheck where OrderNo = 'JH1' for update");
            const BillPosting p(conn, "Other", false);
            p.UpdateCKStock("JH1", "CKJHCheck", 0, 1, 0, 4, QString());
            p.UpdateJHPay("JH1", 0, 0, 0, 1, 0, "Other");
        },
        [&] {
            w->bCheckExecute();
        });
    EXPECT_TRUE(waited);
    EXPECT_EQ(messages.texts(), QStringList{"The bill  has  audited,it can not be audited again!"});
    EXPECT_EQ(stamp("CKJHCheck", "JH1"), "1|Other|0");
    EXPECT_EQ(rowsOf(db(), "select Quantity from CKCurrStore where GoodsNo = 'G1'"), QStringList{"30"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay from JBSupplier"), QStringList{"84"});
}

// Two receipts of G1 audited at once by two workstations end as the same
// audits one after the other.
TEST_F(PostingDocuments, ConcurrentReceiptsOfOneGoodsPostAsInSequence)
{
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, Amount, CheckFlag)"
                  " values ('JH3', '2026-12-02', 'S1', 'W1', 1, 50, 0)");
    sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) values"
                  " ('JH3', 1, 'G1', 10, 5, 50)");
    auto w = open(kReceiving, "JH1");
    const bool waited = whileAnotherHoldsLocks(
        [&](const QSqlDatabase &conn) {
            const BillPosting p(conn, "Other", false);
            p.UpdateCKStock("JH3", "CKJHCheck", 0, 1, 0, 4, QString());
            p.UpdateJHPay("JH3", 0, 0, 0, 1, 0, "Other");
        },
        [&] {
            w->bCheckExecute();
        });
    EXPECT_TRUE(waited);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // 10 at 2, then 10 at 5 (3.5), then 20 at 3: (20·3.5 + 20·3)/40.
    EXPECT_EQ(cost("G1"), "3.25");
    EXPECT_EQ(rowsOf(db(), "select Quantity, Amount from CKCurrStore where GoodsNo = 'G1'"),
              QStringList{"40|130"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay from JBSupplier"), QStringList{"134"});
}

// The audit's connection dies while it waits for the supplier's row, after
// its stock step: nothing of it survives, and auditing again posts once.
TEST_F(PostingDocuments, AnAuditWhoseConnectionDiesLeavesNothingAndTheRetryPostsOnce)
{
    const QStringList before = postedState(db());
    const QString counters = rowsOf(db(), "select string_agg(BillName || OrderNo, ',' order by BillName) from JBBill")
                                 .value(0);
    QSqlDatabase holder = openSecond("supplier_holder");
    sqlExec(holder, "begin");
    sqlExec(holder, "select SupplierNo from JBSupplier where SupplierNo = 'S1' for no key update");

    std::atomic<int> pid{0};
    std::atomic<bool> stockDone{false};
    QString error;
    std::thread auditing([&] {
        {
            const QSqlDatabase conn = server().connect("dying_workstation", dbName());
            pid = sqlScalar(conn, "select pg_backend_pid()").toInt();
            try {
                Transaction t(conn);
                const BillPosting p(conn, "Dying", false);
                p.UpdateCKStock("JH1", "CKJHCheck", 0, 1, 0, 4, QString());
                stockDone = true;
                p.UpdateJHPay("JH1", 0, 0, 0, 1, 0, "Dying"); // waits for the supplier
                t.commit();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        }
        QSqlDatabase::removeDatabase("dying_workstation");
    });
    ASSERT_TRUE(someoneWaitsForALock(db()));
    EXPECT_TRUE(stockDone);
    EXPECT_EQ(sqlScalar(db(), "select wait_event_type from pg_stat_activity where pid = :p", {{"p", pid.load()}})
                  .toString(),
              "Lock");
    EXPECT_TRUE(sqlScalar(db(), "select pg_terminate_backend(:p)", {{"p", pid.load()}}).toBool());
    auditing.join();
    EXPECT_FALSE(error.isEmpty());
    sqlExec(holder, "rollback");

    EXPECT_EQ(postedState(db()), before);
    EXPECT_EQ(stamp("CKJHCheck", "JH1"), "0|<null>|0");
    EXPECT_EQ(rowsOf(db(), "select string_agg(BillName || OrderNo, ',' order by BillName) from JBBill").value(0),
              counters);

    auto w = open(kReceiving, "JH1");
    w->bCheckExecute();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    w->bCheckExecute(); // a second audit is refused
    EXPECT_EQ(messages.texts(), QStringList{"The bill  has  audited,it can not be audited again!"});
    EXPECT_EQ(rowsOf(db(), "select Quantity from CKCurrStore where GoodsNo = 'G1'"), QStringList{"30"});
    EXPECT_EQ(rowsOf(db(), "select NeedPay from JBSupplier"), QStringList{"84"});
}
