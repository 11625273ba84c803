/*
 * Checks how BillPosting generates stock bills and payments from orders, links them, answers
 * questions about those links and removes the bills again; the last tests check that a document
 * window cannot change an audited bill. Source orders are written straight into the database, the
 * routines run in a transaction, and the stored rows are compared as text. The order totals differ
 * from the sums of their lines on purpose, so a result shows which of the two it came from. The
 * login context is global, so the fixtures reset it before and after a test.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

#include <functional>

namespace
{
// The texts are read as UTF-8, the same encoding that errorOf uses, so expected and actual
// messages compare equal.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The error text of `work`, empty when it throws nothing.
QString errorOf(const std::function<void()> &work)
{
    try {
        // An exception with an empty text would look like success here, so the callers that expect
        // an error also depend on it having a message.
        work();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
} // namespace

// Supplier S1, client C1, warehouse W1, account A1, goods G1 (cost 2.5).
// Orders on both sides, each with two lines (4 × 5 and 2 × 6, amounts 21
// and 12 with tax) whose header totals deliberately differ from the lines:
// purchase order PO1 and sales order SO1 (settlement 3, advance 30), purchase
// return order PR1 and sales return order SR1 (settlement 1).
class BillPostingLinksTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values ('S1', 'S1', 'Tea farm')");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName) values ('C1', 'C1', 'Corner shop')");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values ('G1', 'G1', 'Green tea', 2.5)");
        // Both return orders use settlement 1 and the plain orders settlement 3. The cost column
        // differs by side, so it is kept next to the table name.
        struct Order {
            const char *table, *partnerColumn, *partner, *costColumn, *no;
            int settle;
        } orders[] = {
            {"JHOrder", "SupplierNo", "S1", "BuyAmount", "PO1", 3},
            {"JHReOrder", "SupplierNo", "S1", "BuyAmount", "PR1", 1},
            {"XSOrder", "ClientNo", "C1", "CKAmount", "SO1", 3},
            {"XSReOrder", "ClientNo", "C1", "CKAmount", "SR1", 1},
        };
        for (const Order &o : orders) {
            // The header claims 999 and 888, while the lines add up to 21 + 12 = 33. A generated
            // bill that shows 999 therefore copied the header, and one that shows 33 summed the
            // lines.
            sqlExec(db(),
                    QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, SettleTypeFlag,"
                                   " PreAmount, RePayType, Amount, %3, RecordCount, CheckFlag)"
                                   " values (:no, '2024-03-01', 'Ann', :p, 'W1', :s, 30, 'A1', 999, 888, 2, 1)")
                        .arg(q(o.table), q(o.partnerColumn), q(o.costColumn)),
                    {{"no", q(o.no)}, {"p", q(o.partner)}, {"s", o.settle}});
            // The purchase tables start with J; their lines keep the amount before tax in
            // BuyAmount, the sales lines in SaleAmount.
            const bool purchase = o.table[0] == 'J';
            sqlExec(db(),
                    QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate,"
                                   " OrigPrice, Price, DisCount, TaxRate, TaxAmount, Amount, %2, CKPrice, Memo)"
                                   " values (:no, 1, 'G1', 4, 'bag', 1, 5, 5, 1, 0.05, 1, 21, 20, 9, 'first'),"
                                   " (:no, 2, 'G1', 2, 'bag', 1, 6, 6, 1, 0, 0, 12, 12, 9, null)")
                        .arg(q(o.table), purchase ? q("BuyAmount") : q("SaleAmount")),
                    {{"no", q(o.no)}});
        }
        // The context starts from its default values, so settings left by another test cannot
        // reach this one.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
    }
    void TearDown() override
    {
        // Puts the global context back, so the numbering settings above do not leak into tests
        // that follow.
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }
    BillPosting posting() const { return BillPosting(db(), "Ann", false); }
    // Runs `work` in a transaction and commits it; a throw rolls back.
    void committed(const std::function<void(const BillPosting &)> &work)
    {
        Transaction t(db());
        work(posting());
        t.commit();
    }
    // The day comes from the database and not from the test machine, as the two may differ in
    // clock or time zone.
    QString today() const { return sqlScalar(db(), "select current_date::text").toString(); }
};

TEST_F(BillPostingLinksTest, RelatedBillRoutinesReadAndWriteStatusAndLinks)
{
    // K2 is stored before K1, so the storage order and the order by number differ. K1 claims PO1
    // as its source too, but PO1 will name K2 alone.
    sqlExec(db(), "insert into CKJHCheck (OrderNo, InOutTypeNo, BillOrderNo, CheckFlag, HasRed, CollateType,"
                  " JHPayOrderNo) values ('K2', 1, 'PO1', 1, 0, 1, 'P1'), ('K1', 1, 'PO1', 0, 1, 0, null),"
                  " ('K9', 1, null, 1, 0, 0, null)");
    // P9 has an empty source number where K9 has NULL; both must count as entered by hand.
    sqlExec(db(), "insert into JHPay (OrderNo, PayType, BillOrderNo, CheckFlag) values ('P1', 1, 'PO1', 1),"
                  " ('P2', 2, 'PO1', 1), ('P9', 1, '', 1)");
    // PO1 names K2 and P2, and is finished and stopped, which the state check at the end reads
    // through K2.
    sqlExec(db(), "update JHOrder set CKJHCheckOrderNo = 'K2', JHPayOrderNo = 'P2', FinishFlag = 1, StopFlag = 1"
                  " where OrderNo = 'PO1'");
    const BillPosting p = posting();

    committed([](const BillPosting &p) {
        p.SetBillField("JHReOrder", "PR1", "CKJHCheckOrderNo", "");       // empty text, not NULL
        p.SetBillField("JHReOrder", "PR1", "FinishFlag", "1");            // text into a number column
        p.SetBillField("JHReOrder", "NOPE", "CKJHCheckOrderNo", "K1");    // no such bill: nothing
    });
    // The three columns show that the link is not NULL, that it is empty, and that the text "1"
    // arrived as a number.
    EXPECT_EQ(rowsOf(db(), "select CKJHCheckOrderNo is null, CKJHCheckOrderNo, FinishFlag from JHReOrder"
                           " where OrderNo = 'PR1'"),
              QStringList{"false||1"});

    // A missing bill gives empty text and no error, so a caller cannot tell it from an empty
    // field.
    EXPECT_EQ(p.GetBillField("JHOrder", "CKJHCheckOrderNo", "PO1"), "K2");
    EXPECT_EQ(p.GetBillField("JHOrder", "CKJHCheckOrderNo", "NOPE"), "");
    EXPECT_EQ(p.GetBillField("JHOrder", "CKJHCheckOrderNo", "PR1"), ""); // NULL

    struct Flag {
        const char *table, *column, *no;
        bool set;
    } flags[] = {
        {"CKJHCheck", "CheckFlag", "K2", true},
        {"CKJHCheck", "CheckFlag", "K1", false},
        {"CKJHCheck", "CheckFlag", "NOPE", false}, // unknown number
        {"JHOrder", "HasRed", "PO1", false},
    };
    for (const Flag &f : flags)
        EXPECT_EQ(p.IsBillFlagSet(q(f.table), q(f.column), q(f.no)), f.set) << f.table << " " << f.no;
    // The first bill generated from PO1 by number is K1, although K2 was stored first.
    EXPECT_TRUE(p.IsBillFlagSetByBillOrderNo("CKJHCheck", "HasRed", "PO1"));
    // K1 is not audited, so the answer is false although K2, also made from PO1, is audited.
    EXPECT_FALSE(p.IsBillFlagSetByBillOrderNo("CKJHCheck", "CheckFlag", "PO1"));
    EXPECT_FALSE(p.IsBillFlagSetByBillOrderNo("CKJHCheck", "CheckFlag", "NOPE"));

    // A link counts when it holds from both ends: the bill names its source, and the source names
    // the bill in the link column. K1 fails the second half, since PO1 names K2.
    struct Link {
        const char *what;
        const char *table, *other, *no, *link;
        bool checked, collated;
    } links[] = {
        {"stock bill of an audited order, settlement 3", "CKJHCheck", "JHOrder", "K2", "CKJHCheckOrderNo", true,
         false},
        {"bill no order names", "CKJHCheck", "JHOrder", "K1", "CKJHCheckOrderNo", false, false},
        // Entered by hand: answered before the other table is read (it does not exist).
        {"hand-entered bill", "CKJHCheck", "NoSuchTable", "K9", "CKJHCheckOrderNo", false, false},
        {"unknown bill", "CKJHCheck", "NoSuchTable", "NOPE", "CKJHCheckOrderNo", false, false},
        {"payment collated with its stock bill", "JHPay", "CKJHCheck", "P1", "JHPayOrderNo", false, true},
        {"hand-entered payment", "JHPay", "NoSuchTable", "P9", "JHPayOrderNo", false, false},
    };
    for (const Link &l : links) {
        SCOPED_TRACE(l.what);
        const auto checked = [&] { return p.HasCheckedLinkedBill(q(l.table), q(l.other), q(l.no), q(l.link)); };
        const auto collated = [&] { return p.HasCollatedLinkedBill(q(l.table), q(l.other), q(l.no), q(l.link)); };
        // A row runs the check that fits its other table; the rows with the missing table run
        // both. Reading that table would raise an error and fail the test, so they prove that a
        // hand-entered or unknown bill is answered early.
        if (q(l.other) == "CKJHCheck") {
            EXPECT_EQ(collated(), l.collated);
        } else {
            EXPECT_EQ(checked(), l.checked);
            if (q(l.other) == "NoSuchTable")
                EXPECT_EQ(collated(), l.collated);
        }
    }
    // The order's audit decides: settlement 2 and unaudited orders generate nothing that counts.
    sqlExec(db(), "update JHOrder set SettleTypeFlag = 2 where OrderNo = 'PO1'");
    EXPECT_FALSE(p.HasCheckedLinkedBill("CKJHCheck", "JHOrder", "K2", "CKJHCheckOrderNo"));
    // Now the audit flag is taken away as well, with another settlement.
    sqlExec(db(), "update JHOrder set SettleTypeFlag = 1, CheckFlag = 0 where OrderNo = 'PO1'");
    EXPECT_FALSE(p.HasCheckedLinkedBill("CKJHCheck", "JHOrder", "K2", "CKJHCheckOrderNo"));
    // K2 still collates P1 by its link and its CollateType; losing its audit is enough to make the
    // answer false.
    sqlExec(db(), "update CKJHCheck set CheckFlag = 0 where OrderNo = 'K2'");
    EXPECT_FALSE(p.HasCollatedLinkedBill("JHPay", "CKJHCheck", "P1", "JHPayOrderNo"));

    // The check flag of K2 is 0 because the updates above cleared it in K2 and in PO1. The finish
    // and stop flags come from the order, so they stay 1.
    struct State {
        const char *no;
        int check, finish, stop;
    } states[] = {
        {"K2", 0, 1, 1},   // its order PO1 is finished and stopped
        {"K9", 1, 0, 0},   // no source order: its own flag, 0 for the order's
        {"NOPE", 0, 0, 0}, // unknown bill
    };
    for (const State &s : states) {
        const BillPosting::SourceOrderState got = p.GetSourceOrderState("CKJHCheck", "JHOrder", q(s.no));
        // The three flags are compared as one vector, so a failure prints them together.
        EXPECT_EQ((std::vector<int>{got.CheckFlag, got.FinishFlag, got.StopFlag}),
                  (std::vector<int>{s.check, s.finish, s.stop}))
            << s.no;
    }
}

// The question is answered by looking for an audited bill whose link column holds the payment's
// number, in the orders as well as in the stock bills. An unknown payment and one that no bill
// names give false.
TEST_F(BillPostingLinksTest, AGeneratedAdvanceIsKnownByEveryLinkColumnOfAnAuditedBill)
{
    sqlExec(db(), "insert into JHPay (OrderNo, PayType, BillOrderNo, CheckFlag) values ('P2', 2, 'PO1', 1),"
                  " ('P3', 1, 'K3', 1), ('P9', 2, null, 1)");
    sqlExec(db(), "insert into CKJHCheck (OrderNo, InOutTypeNo, CheckFlag, JHPayOrderNo) values ('K3', 1, 1, 'P3')");
    sqlExec(db(), "update JHOrder set JHPayOrderNo = 'P2' where OrderNo = 'PO1'");
    const BillPosting p = posting();
    EXPECT_TRUE(p.IsGeneratedByAuditedBill("JHPay", "P2"));  // named by the order
    EXPECT_TRUE(p.IsGeneratedByAuditedBill("JHPay", "P3"));  // named by a stock bill
    EXPECT_FALSE(p.IsGeneratedByAuditedBill("JHPay", "P9")); // entered by hand
    EXPECT_FALSE(p.IsGeneratedByAuditedBill("JHPay", "NOPE"));
    // P2 itself stays audited, so the changed answer comes from the order's flag.
    sqlExec(db(), "update JHOrder set CheckFlag = 0 where OrderNo = 'PO1'");
    EXPECT_FALSE(p.IsGeneratedByAuditedBill("JHPay", "P2")); // its order was anti-audited
}

// The header takes its date, partner, store and account from the source, while its totals are
// summed from the lines: 21 + 12 = 33, not the 999 of the order. The bill is stored as audited,
// stamped with today's date at midnight.
TEST_F(BillPostingLinksTest, GeneratedStockBillsFollowTheirSourceAndSumTheirLines)
{
    using Insert = void (BillPosting::*)(const QString &, const QString &, const QString &, const QString &) const;
    using InsertLines = void (BillPosting::*)(const QString &, const QString &, const QString &) const;
    struct Case {
        // The window name selects the tables to read the source from. It works with the leading T
        // and without it, as the return order row shows.
        const char *what, *window, *source, *table, *partnerColumn, *partner, *amountColumn;
        Insert header;
        InsertLines lines;
        int kind, collate;
        // A purchase order brings goods in at its own price before tax, 4 × 5 = 20 and 2 × 6 = 12,
        // so the cost total is 32. The other three kinds use the cost of the goods, 2.5, which
        // gives 10 + 5 = 15.
        const char *line1, *line2; // CKPrice|CKAmount
        const char *ckTotal;
    } cases[] = {
        {"purchase order", "TfrmBuyOrder", "PO1", "CKJHCheck", "SupplierNo", "S1", "BuyAmount",
         &BillPosting::InsertCKJHCheck, &BillPosting::InsertCKJHCheckDetail, 1, 1, "5|20", "6|12", "32"},
        {"purchase return order", "frmBuyReturnOrder", "PR1", "CKJHCheck", "SupplierNo", "S1", "BuyAmount",
         &BillPosting::InsertCKJHCheck, &BillPosting::InsertCKJHCheckDetail, 2, 0, "2.5|10", "2.5|5", "15"},
        {"sales order", "TfrmSaleOrder", "SO1", "CKXSCheck", "ClientNo", "C1", "SaleAmount",
         &BillPosting::InsertCKXSCheck, &BillPosting::InsertCKXSCheckDetail, 1, 1, "2.5|10", "2.5|5", "15"},
        {"sales return order", "TfrmSaleReturnOrder", "SR1", "CKXSCheck", "ClientNo", "C1", "SaleAmount",
         &BillPosting::InsertCKXSCheck, &BillPosting::InsertCKXSCheckDetail, 2, 0, "2.5|10", "2.5|5", "15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The header and the lines are written by separate calls under the same number, in one
        // transaction, so they are stored together or not at all.
        committed([&](const BillPosting &p) {
            (p.*c.header)(q(c.window), q(c.source), "NEW", "generated");
            (p.*c.lines)(q(c.window), q(c.source), "NEW");
        });
        // The paid and patch amounts must start at 0, as nothing has been settled yet. Orders with
        // settlement 3 expect CollateType 1, the return orders with settlement 1 expect 0.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select OrderDate::date, %1, StoreNo, InOutTypeNo, BillOrderNo,"
                                              " Operator, PayAmount::float8, PatchAmount::float8, Amount::float8,"
                                              " CKAmount::float8, CheckFlag, CheckMan, CheckDate::text, RePayType,"
                                              " RecordCount, Memo, RedFlag, CollateType from %2")
                                   .arg(q(c.partnerColumn), q(c.table))),
                  QStringList{QStringLiteral("2024-03-01|%1|W1|%2|%3|Ann|0|0|33|%4|1|Ann|%5 00:00:00|A1|2|"
                                             "generated|0|%6")
                                  .arg(q(c.partner))
                                  .arg(c.kind)
                                  .arg(q(c.source), q(c.ckTotal), today())
                                  .arg(c.collate)});
        // Each generated line points back to its source by order number and line number;
        // UpdateReturnQtyByReOrder follows such links. A memo of NULL stays NULL.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select SerialNo, GoodsNo, Quantity::float8, Unit, UnitRate::float8,"
                                              " OrigPrice::float8, Price::float8, DisCount::float8, %1::float8,"
                                              " TaxRate::float8, TaxAmount::float8, Amount::float8,"
                                              " CKPrice::float8 || '|' || CKAmount::float8, PatchPrice::float8,"
                                              " PatchAmount::float8, RelatedOrderNo, OrderSerialNo, Memo"
                                              " from %2Detail order by SerialNo")
                                   .arg(q(c.amountColumn), q(c.table))),
                  (QStringList{QStringLiteral("1|G1|4|bag|1|5|5|1|20|0.05|1|21|%1|0|0|%2|1|first")
                                   .arg(q(c.line1), q(c.source)),
                               QStringLiteral("2|G1|2|bag|1|6|6|1|12|0|0|12|%1|0|0|%2|2|<null>")
                                   .arg(q(c.line2), q(c.source))}));
        // The number NEW is used again by the next row, and two of the rows write to the same
        // table, so the bill must go first. The lines are deleted before their header.
        sqlExec(db(), QStringLiteral("delete from %1Detail; delete from %1").arg(q(c.table)));
    }
}

// Pay type 2 carries the advance of the order, 30; pay type 1 carries its header amount, 999. With
// `positive` false the amount is negated to -999. Unlike the stock bill, the payment does not sum
// the lines.
TEST_F(BillPostingLinksTest, GeneratedPaymentsCarryTheAdvanceOrTheAmountWithTheirSign)
{
    using Insert = void (BillPosting::*)(const QString &, const QString &, const QString &, const QString &, int,
                                         bool) const;
    using InsertLine = void (BillPosting::*)(const QString &, const QString &, const QString &, const QString &,
                                             const QString &, bool) const;
    struct Side {
        const char *what, *window, *source, *table, *partnerColumn, *partner;
        Insert header;
        InsertLine line;
    } sides[] = {
        {"purchase", "TfrmBuyOrder", "PO1", "JHPay", "SupplierNo", "S1", &BillPosting::InsertJHPay,
         &BillPosting::InsertJHPayDetail},
        {"sales", "TfrmSaleOrder", "SO1", "XSReceive", "ClientNo", "C1", &BillPosting::InsertXSReceive,
         &BillPosting::InsertXSReceiveDetail},
    };
    struct Case {
        int payType;
        bool positive;
        const char *amount;
    } cases[] = {{2, true, "30"}, {1, true, "999"}, {1, false, "-999"}};
    for (const Side &s : sides)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.what) + " pay type " + std::to_string(c.payType));
            committed([&](const BillPosting &p) {
                (p.*s.header)(q(s.window), q(s.source), "PAY", "money", c.payType, c.positive);
                // A payment line ties money to a stock bill. An advance has no such bill yet, so
                // pay type 2 gets no line and the list read below must be empty.
                if (c.payType == 1)
                    (p.*s.line)(q(s.window), q(s.source), "PAY", "K1", "line memo", c.positive);
            });
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select OrderDate::date, %1, Operator, PayType, RePayType,"
                                                  " Amount::float8, LastAmount::float8, RecordCount, Memo,"
                                                  " BillOrderNo, CheckFlag, CheckMan, CheckDate::text, RedFlag"
                                                  " from %2")
                                       .arg(q(s.partnerColumn), q(s.table))),
                      QStringList{QStringLiteral("2024-03-01|%1|Ann|%2|A1|%3|0|1|money|%4|1|Ann|%5 00:00:00|0")
                                      .arg(q(s.partner))
                                      .arg(c.payType)
                                      .arg(q(c.amount), q(s.source), today())});
            // The line repeats the amount of the header, sign included, as both calls get the same
            // `positive`. K1 is stored as given; no stock bill of that number exists in this test.
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select SerialNo, PayOrderNo, TableType, NowCollated::float8,"
                                                  " Adjust::float8, Amount::float8, Memo from %1Detail")
                                       .arg(q(s.table))),
                      c.payType == 1 ? QStringList{QStringLiteral("1|K1|1|%1|0|%1|line memo").arg(q(c.amount))}
                                     : QStringList{});
            // PAY is used again by the next row, so the payment and its line are removed here.
            sqlExec(db(), QStringLiteral("delete from %1Detail; delete from %1").arg(q(s.table)));
        }
}

// The generated bills need no special call for a reversal. They take the sign from the red source
// and copy its red flag, the person and the date.
TEST_F(BillPostingLinksTest, AReversalsGeneratedBillsAreRedAndNegated)
{
    // The red copy of PO1 as the reversal stores it.
    sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, SettleTypeFlag, PreAmount,"
                  " RePayType, Amount, BuyAmount, RecordCount, CheckFlag, RedFlag, RedMan, RedDate)"
                  " select 'PO1R', OrderDate, Operator, SupplierNo, StoreNo, SettleTypeFlag, -PreAmount, RePayType,"
                  " -Amount, -BuyAmount, RecordCount, 1, 1, 'Bob', '2024-03-05' from JHOrder where OrderNo = 'PO1'");
    // The quantity and the amounts are negated but the price stays positive, so quantity times
    // price gives the negative cost.
    sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount, BuyAmount)"
                  " select 'PO1R', SerialNo, GoodsNo, -Quantity, Price, -Amount, -BuyAmount from JHOrderDetail"
                  " where OrderNo = 'PO1'");
    committed([](const BillPosting &p) {
        p.InsertCKJHCheck("TfrmBuyOrder", "PO1R", "KR", "red");
        p.InsertCKJHCheckDetail("TfrmBuyOrder", "PO1R", "KR");
        // `positive` is true although the result is negative: it keeps the sign of the source,
        // where -999 is already stored, and does not force a plus.
        p.InsertJHPay("TfrmBuyOrder", "PO1R", "PR", "red", 1, true);
        p.InsertJHPayDetail("TfrmBuyOrder", "PO1R", "PR", "KR", "", true);
    });
    // The sums are -21 - 12 = -33 with tax and -4 × 5 - 2 × 6 = -32 for the cost.
    EXPECT_EQ(rowsOf(db(), "select Amount::float8, CKAmount::float8, RedFlag, RedMan, RedDate::date from CKJHCheck"),
              QStringList{"-33|-32|1|Bob|2024-03-05"});
    EXPECT_EQ(rowsOf(db(), "select Quantity::float8, CKAmount::float8 from CKJHCheckDetail order by SerialNo"),
              (QStringList{"-4|-20", "-2|-12"}));
    EXPECT_EQ(rowsOf(db(), "select Amount::float8, RedFlag, RedMan, RedDate::date from JHPay"),
              QStringList{"-999|1|Bob|2024-03-05"});
    EXPECT_EQ(rowsOf(db(), "select NowCollated::float8 from JHPayDetail"), QStringList{"-999"});
}

// Numbers are counted in rows of JBBill, so they follow the transaction: a rollback undoes the
// bills and the counters together, where a PostgreSQL sequence would keep its gap.
TEST_F(BillPostingLinksTest, FailuresPropagateAndARollbackLeavesNoBillAndTheCountersAsTheyWere)
{
    const QStringList counters = rowsOf(db(), "select * from JBBill order by BillName");
    {
        Transaction t(db());
        const BillPosting p = posting();
        // Both numbers are taken before the inserts, because the payment line has to name the
        // stock bill.
        const QString stock = p.NextGeneratedNumber("CKJHCheck");
        const QString pay = p.NextGeneratedNumber("JHPay");
        EXPECT_FALSE(stock.isEmpty());
        p.InsertCKJHCheck("TfrmBuyOrder", "PO1", stock, "m");
        p.InsertCKJHCheckDetail("TfrmBuyOrder", "PO1", stock);
        p.InsertJHPay("TfrmBuyOrder", "PO1", pay, "m", 1, true);
        p.InsertJHPayDetail("TfrmBuyOrder", "PO1", pay, stock, "", true);
        // A duplicate number fails the whole operation.
        EXPECT_NE(errorOf([&] { p.InsertJHPay("TfrmBuyOrder", "PO1", pay, "m", 1, true); }), "");
        // After the duplicate key PostgreSQL refuses further statements in this transaction, so
        // rolling back is the one way on.
        t.rollback();
    }
    EXPECT_EQ(rowsOf(db(), "select * from JBBill order by BillName"), counters);
    for (const char *table : {"CKJHCheck", "CKJHCheckDetail", "JHPay", "JHPayDetail"})
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from %1").arg(q(table))), QStringList{"0"}) << table;

    Transaction t(db());
    const BillPosting p = posting();
    struct Refusal {
        const char *what;
        std::function<void()> work;
    } refusals[] = {
        {"unknown source bill", [&] { p.InsertCKJHCheck("TfrmBuyOrder", "NOPE", "N1", "m"); }},
        {"unknown source payment", [&] { p.InsertJHPay("TfrmBuyOrder", "NOPE", "N1", "m", 1, true); }},
        {"not a bill window", [&] { p.InsertCKJHCheck("TfrmNothing", "PO1", "N1", "m"); }},
        {"a sales bill cannot generate a payment", [&] { p.InsertJHPay("TfrmSaleOrder", "SO1", "N1", "m", 1, true); }},
    };
    for (const Refusal &r : refusals) {
        // A database error would block the rest of the transaction. The savepoint lets the next
        // refusal run in a working transaction and takes back anything the failed one had written.
        sqlExec(db(), "savepoint s");
        EXPECT_NE(errorOf(r.work), "") << r.what;
        sqlExec(db(), "rollback to savepoint s");
    }
    // A source without the partner column gives NULL there.
    p.InsertCKJHCheck("TfrmSaleOrder", "SO1", "N2", "m");
    // The row is not committed yet, but the same connection can read it inside its own
    // transaction.
    EXPECT_EQ(rowsOf(db(), "select SupplierNo, StoreNo from CKJHCheck where OrderNo = 'N2'"),
              QStringList{"<null>|W1"});
    // This ends the transaction, so the next call really runs outside of one.
    t.rollback();
    // Outside a transaction nothing is written.
    EXPECT_NE(errorOf([&] { posting().InsertCKJHCheck("TfrmBuyOrder", "PO1", "N3", "m"); }), "");
}

// PO1 audited with settlement 3 as the purchase order does it: stock bill K1,
// payment P1 collating it, K1 paid with the order's amount.
TEST_F(BillPostingLinksTest, RemovingGeneratedBillsRefusesCollatedOrReversedOnes)
{
    // Each case starts from the same freshly generated bills, since the earlier one has committed
    // its removal or its change. Lines are deleted before their headers, and the payment P9 of the
    // last case would go with them.
    const auto generate = [&] {
        sqlExec(db(), "delete from JHPayDetail; delete from JHPay; delete from CKJHCheckDetail; delete from CKJHCheck");
        committed([](const BillPosting &p) {
            p.InsertCKJHCheck("TfrmBuyOrder", "PO1", "K1", "m");
            p.InsertCKJHCheckDetail("TfrmBuyOrder", "PO1", "K1");
            p.InsertJHPay("TfrmBuyOrder", "PO1", "P1", "m", 1, true);
            p.InsertJHPayDetail("TfrmBuyOrder", "PO1", "P1", "K1", "", true);
            // The 999 equals the line of P1, so the paid amount of K1 is fully explained by the
            // payment that came from the same order.
            p.UpdateCKJHCheckPaid("K1", 999, 0);
        });
    };
    // A bill can go as long as its own order asks, it has not been reversed, and nothing but the
    // order's own payment touches it. The last case shows how strict this is: a line of an
    // unaudited payment with amounts of 0 already counts as collated.
    struct Case {
        const char *what;
        const char *change; // SQL run after generating
        const char *table, *bill, *source;
        const char *refusal; // empty: removed
    } cases[] = {
        {"settled by its own payment only", "", "CKJHCheck", "K1", "PO1", ""},
        {"the payment", "", "JHPay", "P1", "PO1", ""},
        {"another order's bill", "", "CKJHCheck", "K1", "PO2",
         "The bill 'K1' was not generated by the bill 'PO2',it can not be deleted!"},
        {"reversed", "update CKJHCheck set HasRed = 1", "CKJHCheck", "K1", "PO1",
         "The bill 'K1' has been invalided,it can not be deleted!"},
        {"reversed payment", "update JHPay set HasRed = 1", "JHPay", "P1", "PO1",
         "The bill 'P1' has been invalided,it can not be deleted!"},
        {"adjusted since", "update CKJHCheck set AdjustAmount = 5", "CKJHCheck", "K1", "PO1",
         "The bill 'K1' has been collated,it can not be deleted!"},
        {"paid since",
         "insert into JHPay (OrderNo, PayType, CheckFlag) values ('P9', 1, 0);"
         " insert into JHPayDetail (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust)"
         " values ('P9', 1, 'K1', 1, 0, 0)",
         "CKJHCheck", "K1", "PO1", "The bill 'K1' has been collated,it can not be deleted!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        generate();
        // An empty text means that the generated bills are tested as they are.
        if (*c.change)
            sqlExec(db(), q(c.change));
        const QString count =
            QStringLiteral("select count(*) from %1 where OrderNo = '%2'").arg(q(c.table), q(c.bill));
        const QString lines =
            QStringLiteral("select count(*) from %1Detail where OrderNo = '%2'").arg(q(c.table), q(c.bill));
        // The error leaves committed() before the commit, so a refused removal is rolled back
        // before the counts are taken.
        const QString error = errorOf([&] {
            committed([&](const BillPosting &p) { p.RemoveGeneratedBill(q(c.table), q(c.bill), q(c.source)); });
        });
        EXPECT_EQ(error, q(c.refusal));
        EXPECT_EQ(rowsOf(db(), count), QStringList{*c.refusal ? "1" : "0"});
        // K1 has the two lines of the order and P1 has one. After a refusal they must all still be
        // there, so lines are not lost while the header stays.
        const char *kept = q(c.table) == "CKJHCheck" ? "2" : "1";
        EXPECT_EQ(rowsOf(db(), lines), QStringList{*c.refusal ? kept : "0"});
    }
    // A bill that is gone already is nothing to remove.
    EXPECT_EQ(errorOf([&] {
                  committed([](const BillPosting &p) { p.RemoveGeneratedBill("CKJHCheck", "GONE", "PO1"); });
              }),
              "");
}

// An audited bill stays as stored: neither a window that opened it before the
// audit nor the order windows can save over it or delete it.
class AuditedBillWindow : public PgTest
{
protected:
    // The window code works on its own connection, opened here under the name
    // TDMFM::ConnectionName, next to the db() that the tests use to prepare and check the data.
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "create table TstBill (OrderNo varchar(30) primary key, OrderDate timestamp, Operator citext,"
                      " Memo citext, CheckFlag integer default 0, CheckMan citext, CheckDate timestamp,"
                      " RedFlag integer default 0, RedMan citext, RedDate timestamp, HasRed integer default 0)");
        // The foreign key ties the lines to their bill: the bill must be inserted first, and
        // cannot be deleted while lines remain.
        sqlExec(db(), "create table TstBillDetail (OrderNo varchar(30) not null references TstBill (OrderNo),"
                      " SerialNo integer not null, GoodsNo citext, primary key (OrderNo, SerialNo))");
        // The windows read their SELECT texts from XTSqlData under a DataNo; the %s marks the
        // place of the condition. The DataNo values must match the ones TestBill sets.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                      " ('SQLTstBill', 'Test bill', 'Bill', 'select a.* from TstBill a where %s'),"
                      " ('SQLTstBillDetail', 'Test bill lines', 'Bill', 'select * from TstBillDetail where %s')");
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                      " CClientName, ClientWidth) values ('SQLTstBill', 1, 'OrderNo', true, true, 'Bill No.', 90),"
                      " ('SQLTstBillDetail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                      " ('SQLTstBillDetail', 2, 'GoodsNo', false, true, 'Goods', 80)");
        sqlExec(db(), "insert into TstBill (OrderNo, Memo) values ('B1', 'stored')");
        sqlExec(db(), "insert into TstBillDetail (OrderNo, SerialNo, GoodsNo) values ('B1', 1, 'G1')");
        // The windows read the user from the global context, so one is set up before a window is
        // made.
        LoginContext = TLoginContext();
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        // Lets go of the handle before the base class cleans up, as Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    QSqlDatabase shared;
    // Records the messages that the windows raise and supplies answers to their questions, so no
    // test waits for a person to click.
    MessageRecorder messages;
};

// A document window on the test bill under a given form name.
class TestBill : public TfrmRootOrder
{
public:
    // The form name is a parameter because the delete test runs the same bill under the names of
    // real order windows. The members are set before show(), and B1 is the bill the window then
    // opens.
    explicit TestBill(const QString &name) : TfrmRootOrder(name)
    {
        strMDataSQL = QStringLiteral("SQLTstBill");
        strDDataSQL = QStringLiteral("SQLTstBillDetail");
        strMTableName = QStringLiteral("TstBill");
        strDTableName = QStringLiteral("TstBillDetail");
        strMTableIDValue = QStringLiteral("B1");
    }
};

TEST_F(AuditedBillWindow, AStaleWindowCannotSaveOverAnAuditedBill)
{
    TestBill w(QStringLiteral("frmTstBill"));
    w.show();
    // Runs the pending events so that the window has finished opening before it is asked for its
    // bill.
    QCoreApplication::processEvents();
    ASSERT_EQ(w.ShownOrderNo(), "B1");
    w.bEditExecute();
    // 2 is the value of intEdit while a stored bill is being edited. ASSERT stops here, as a save
    // outside that mode would prove nothing.
    ASSERT_EQ(w.intEdit, 2);
    w.dtsMain->edit();
    // The change lives in the data set of the window; the stored memo is still the old one.
    w.dtsMain->setValue("Memo", "changed");
    // Another workstation audits the bill meanwhile.
    sqlExec(db(), "update TstBill set CheckFlag = 1, CheckMan = 'Bob' where OrderNo = 'B1'");

    // The window loaded the bill while it was unaudited, so its own copy still says it may be
    // saved. The refusal therefore depends on the flag that is stored now.
    w.bSaveExecute();
    EXPECT_EQ(messages.texts(),
              QStringList{"Saving bill has failed!Reason: The bill  has  audited,it can not be operated!"});
    // The memo is the old one and the auditor is Bob, so the refused save undid neither the stored
    // text nor the other user's audit.
    EXPECT_EQ(rowsOf(db(), "select Memo, CheckFlag, CheckMan from TstBill"), QStringList{"stored|1|Bob"});
    // The lines are checked as well, since a save could have replaced them before the header was
    // refused.
    EXPECT_EQ(rowsOf(db(), "select SerialNo, GoodsNo from TstBillDetail"), QStringList{"1|G1"});
}

TEST_F(AuditedBillWindow, TheOrderWindowsDeleteNoAuditedBillEither)
{
    // Here the audit comes before the window is opened, so it is the delete itself that must
    // refuse and not a comparison with older data.
    sqlExec(db(), "update TstBill set CheckFlag = 1");
    for (const char *form : {"frmBuyOrder", "frmSaleOrder", "frmTstBill"}) {
        SCOPED_TRACE(form);
        TestBill w(q(form));
        w.show();
        QCoreApplication::processEvents();
        // Drops messages from opening the window or from the form before, so the positions counted
        // below start with the delete.
        messages.clear();
        // The answer must be set before the call, because the question is asked while the delete
        // runs. With Yes the delete goes on and has to be stopped by the audit.
        messages.answer(MsgAnswer::Yes);
        w.bDeleteOrderExecute();
        // Index 0 is the question and index 1 the refusal. value() gives an empty text if there is
        // no second message, so a missing refusal fails the comparison and does not crash.
        EXPECT_EQ(messages.texts().value(1),
                  "Deleting bill has failed!The reason:The bill  has  audited,it can not be operated!");
        EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"1"});
        // The lines are counted too, as the foreign key makes a delete start with them; a refusal
        // that came too late would leave the bill without its line.
        EXPECT_EQ(rowsOf(db(), "select count(*) from TstBillDetail"), QStringList{"1"});
    }
}
