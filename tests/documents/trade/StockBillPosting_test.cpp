/*
 * Posts purchase and sales stock bills through audit, anti-audit and reversal on a seeded
 * PostgreSQL database and compares what the tables then hold with figures worked out by hand. The
 * tests loop over a table of the two trade sides, so one test body covers both with signs instead
 * of branches. A test inserts an unaudited bill, takes a snapshot of stock, cost, due, account and
 * source progress, runs an operation and takes the snapshot again. An undone or refused operation
 * must give back the earlier snapshot exactly. The order matters within a test, because later
 * steps build on the rows left by earlier ones.
 */
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/StockBillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

namespace
{
// What a side's stock bill posting shows in the tables; the names are
// written out here, not read from the side's row, so the row is under test.
struct Side {
    const char *name;
    // The posting gets its side description through this function; the remaining fields are the
    // test's own expectation of what that description must lead to.
    const TradeSide &(*row)();
    // partnerNo is a key value such as S1, while the other three are table and column names pasted
    // into the SQL.
    const char *partnerTable, *partnerKey, *partnerNo, *dueColumn;
    // movedColumn exists on both the order lines and the return lines, so one name serves both
    // kinds of source.
    const char *orderTable, *orderLines, *returnTable, *returnLines, *movedColumn;
    // payLink is the stock bill's column that holds the number of the payment made at audit; it
    // reads as empty when there is none.
    const char *stockTable, *stockLines, *amountColumn, *payTable, *payLines, *payLink;
    int stockSign; // kind 1 receives (+1) or delivers (−1)
    int moneySign; // money enters (+1) or leaves (−1) the account when paid
    // Memos of the settling payment at audit and of its reversal, per kind.
    const char *payMemo[2], *redPayMemo[2];
    // Refusals: empty audit, unknown kind, source finished, source stopped,
    // audited, paid, not audited, generated, reversed, unaudited reversal.
    const char *emptyAudit, *kindRefusal, *finished, *stopped, *audited, *paid, *notAudited, *generated,
        *reversed, *notAuditedReversal;
    const char *stockLink; // the order's link to the stock bill it generated
    const char *redMemo;   // the reversal copy's memo before the number
    // The kind that takes goods out of stock.
    int outKind() const { return stockSign > 0 ? 2 : 1; }
};

// The texts are compared character by character, so the doubled spaces, odd commas and trailing
// quotes below are part of the expectation and must not be tidied.
const Side Sides[] = {
    {"purchase", &PurchaseSide, "JBSupplier", "SupplierNo", "S1", "NeedPay", "JHOrder", "JHOrderDetail", "JHReOrder",
     "JHReOrderDetail", "InStoreQty", "CKJHCheck", "CKJHCheckDetail", "BuyAmount", "JHPay", "JHPayDetail",
     "JHPayOrderNo", +1, -1,
     {"The bill is generated from the Paid  of Purchase Bill(Purchase receiving) '",
      "The bill is generated from the Paid  of Purchase Bill(Purchase return) '"},
     {"The bill is generated from the Paid  of invalided Purchase Bill(Purchase receiving) '",
      "The bill is generated from the Paid  of invalided Purchase Bill(Purchase return) '"},
     "The empty bill can not be audited!", "Please choose the Purchase Type!",
     "The purchase order quoted in this bill is completed, and can't re-enter stocks",
     "The purchase order quoted in this bill is stopped, and can't re-enter stocks",
     "The bill  has  audited,it can not be audited again!", "The Bill has paid, unable to anti-audit!",
     "The bill  has not  audited,, unable to anti-audit!",
     "The bill is generated from the Purchase Order,unable to anti-audit!",
     "The bill has invalied,it can not be invalied again!", "The bill has not been audited,it can not be invalied!",
     "CKJHCheckOrderNo", "Invalided bill ["},
    {"sales", &SalesSide, "JBClient", "ClientNo", "C1", "NeedRecive", "XSOrder", "XSOrderDetail", "XSReOrder",
     "XSReOrderDetail", "OutStoreQty", "CKXSCheck", "CKXSCheckDetail", "SaleAmount", "XSReceive", "XSReceiveDetail",
     "XSReceiveOrderNo", -1, +1,
     {"The bill is generated from the Gathering  of Sales Bill(Sales deliver) '",
      "The bill is generated from the Gathering  of Sales Bill(Sales return) '"},
     {"The bill is generated from the Gathering  of invalided Sales Bill(Sales deliver) '",
      "The bill is generated from the Gathering  of invalided Sales Bill(Sales return) '"},
     "The empty bill can not be audited!", "Please choose the Sales Type!",
     "The sales order quoted in this bill is completed, and can't out stocks",
     "The sales order quoted in this bill is stopped, and can't out stocks",
     "The bill  has  audited,it can not be audited again!", "The Bill has received payment , unable to anti-audit!",
     "The Bill has not audited,unable to anti-audit!",
     "The bill is generated from the Sales Order,unable to anti-audit!",
     "The bill has invalied,it can not be invalied again!", "The bill has not been audited,it can not be invalied!",
     "CKXSCheckOrderNo", "冲红单据["},
};

using Op = PostingOp;

// The figures a stock bill posting moves.
struct Figures {
    QString stock;   // G1|G2 quantities in W1
    QString cost;    // CostPrice of G1|G2, 4 decimals
    QString due;     // the partner's due amount
    QString account; // A1
    QString moved;   // the source lines' progress and the source's FinishFlag
    // Compares the texts as read from the database. Cost therefore matches to 4 decimals, and the
    // other figures must come back to exactly the same value.
    bool operator==(const Figures &o) const
    {
        return stock == o.stock && cost == o.cost && due == o.due && account == o.account && moved == o.moved;
    }
};

// GoogleTest finds this by argument lookup and prints both snapshots when a comparison fails; it
// has to stay in the same namespace as Figures.
std::ostream &operator<<(std::ostream &os, const Figures &f)
{
    return os << (f.stock + " / " + f.cost + " / " + f.due + " / " + f.account + " / " + f.moved).toStdString();
}
} // namespace

// Supplier S1 (due 100), warehouse W1 holding 10 of G1 (cost 2.5) and 20 of
// G2 (cost 4), account A1 with 1000. The audited purchase order O1 and
// return order R1 each have two lines: 10 × G1 and 2 × G2. Stock bill B1
// takes 4 × G1 at 5 (20 before tax, 21 with it) and 2 × G2 at 6 (12) from
// line 1 and 2 of its source: Amount 33.
class StockBillPostingTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        SeedTradeWorld(db(), {.advance = 0});
        // Both sides get their sources under the same numbers, O1 and R1, which works because they
        // lie in different tables.
        for (const Side &c : Sides)
            for (const auto &[table, lines, no] :
                 {std::tuple{c.orderTable, c.orderLines, "O1"}, std::tuple{c.returnTable, c.returnLines, "R1"}}) {
                sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, CheckFlag)"
                                             " values (:no, '2024-03-01', 'Ann', :partner, 'W1', 1)")
                                  .arg(q(table), q(c.partnerKey)),
                        {{"no", q(no)}, {"partner", q(c.partnerNo)}});
                sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Price) values"
                                             " (:no, 1, 'G1', 10, 5), (:no, 2, 'G2', 2, 6)")
                                  .arg(q(lines)),
                        {{"no", q(no)}});
            }
        // LoginContext is global, so it is reset before the test sets its own values and again in
        // TearDown; otherwise settings would leak from one test into the next.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }

    // Stock bill `no` of kind 1 or 2, from source O1 or R1 (none: by hand);
    // paid at audit with `patch` when `patch` is not negative.
    void insertBill(const Side &c, const QString &no, int kind, double patch = -1, const QString &source = QString())
    {
        // Null and empty differ here. Leaving out the argument gives a null string and picks O1 or
        // R1 by kind, while passing "" is empty but not null and makes a bill without a source.
        const QString src = source.isNull() ? (kind == 1 ? "O1" : "R1") : source;
        // Amount 33 is 21 + 12 with tax, CKAmount 32 is 20 + 12 without it. A patch of 0 still
        // sets CollateType 1 and a PatchAmount of 0; a negative one gives CollateType 0 and null.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, InOutTypeNo, BillOrderNo,"
                               " CollateType, PatchAmount, RePayType, Amount, CKAmount, CheckFlag)"
                               " values (:no, '2024-03-05', 'Ann', :partner, 'W1', :kind, :src, :collate, :patch,"
                               " 'A1', 33, 32, 0)")
                    .arg(q(c.stockTable), q(c.partnerKey)),
                {{"no", no},
                 {"partner", q(c.partnerNo)},
                 {"kind", kind},
                 {"src", src},
                 {"collate", patch >= 0 ? 1 : 0},
                 {"patch", patch >= 0 ? QVariant(patch) : QVariant()}});
        // OrderSerialNo ties each line to the line of the same number in the source. For a bill
        // entered by hand RelatedOrderNo is null, though OrderSerialNo is still filled.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Price, TaxRate, TaxAmount, %2,"
                               " Amount, CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo)"
                               " values (:no, 1, 'G1', 4, 5, 5, 1, 20, 21, 5, 20, :src, 1),"
                               " (:no, 2, 'G2', 2, 6, 0, 0, 12, 12, 6, 12, :src, 2)")
                    .arg(q(c.stockLines), q(c.amountColumn)),
                {{"no", no}, {"src", src.isEmpty() ? QVariant() : QVariant(src)}});
    }

    // One operation committed, with HasRed on a reversed bill as the
    // document base writes it; a refusal rolls back.
    QString run(const Side &c, Op op, const QString &no, QString *red = nullptr, bool minusStorage = false)
    {
        // Gives back an empty text when the operation was posted and the refusal text otherwise. A
        // stock shortage arrives as a DbError instead, which passes through to the caller.
        return RunPosting<StockBillPosting>(db(), c.row(), q(c.stockTable), op, no, red, minusStorage,
                                            StatusColumns::RedOnly);
    }

    Figures figures(const Side &c, const char *source) const
    {
        // Compares the contents, not the pointers. Any source other than O1 is looked up in the
        // return tables.
        const bool order = QByteArray(source) == "O1";
        Figures f;
        // Aggregating in goods order gives one fixed text such as 10|20, so a single comparison
        // covers both goods.
        f.stock = rowsOf(db(), "select string_agg(Quantity::float8::text, '|' order by GoodsNo) from CKCurrStore"
                               " where StoreNo = 'W1'")
                      .value(0);
        f.cost = rowsOf(db(), "select string_agg(round(CostPrice, 4)::text, '|' order by GoodsNo) from JBGoods").value(0);
        // There is no where clause and the first row is taken, so this relies on the partner table
        // holding a single partner.
        f.due = rowsOf(db(), QStringLiteral("select %1::float8 from %2").arg(q(c.dueColumn), q(c.partnerTable))).value(0);
        f.account = rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'").value(0);
        f.moved = rowsOf(db(), QStringLiteral("select string_agg(coalesce(l.%1, 0)::float8::text, '|' order by SerialNo)"
                                              " || '|' || max(coalesce(h.FinishFlag, 0)) from %2 l join %3 h"
                                              " on h.OrderNo = l.OrderNo where l.OrderNo = '%4'")
                                  .arg(q(c.movedColumn), q(order ? c.orderLines : c.returnLines),
                                       q(order ? c.orderTable : c.returnTable), q(source)))
                      .value(0);
        return f;
    }

    QString field(const char *table, const QString &column, const QString &no) const
    {
        return BillField(db(), q(table), column, no);
    }
    // The SQL must name the bill as :no. A row comes back as its columns joined by |, with <null>
    // for a null, which is the form the expected texts use.
    QStringList rows(const QString &sql, const QString &no) const
    {
        return BillRows(db(), sql, no);
    }
};

// Each case ends with a reversal that restores the figures, so all 14 cases run one after another
// on the same database. The running number keeps the bills apart, from B1 to B14.
TEST_F(StockBillPostingTest, ReceivingAndReturnPaidOrNotNetToZero)
{
    struct Case {
        const char *what;
        int kind;
        double patch; // paid at audit; negative: not paid
    } cases[] = {
        {"receiving, unpaid", 1, -1}, {"receiving, paid", 1, 33},    {"receiving, partly paid", 1, 20},
        {"return, unpaid", 2, -1},    {"return, paid", 2, 33},       {"return, partly paid", 2, 20},
        {"receiving, paid nothing", 1, 0},
    };
    int n = 0;
    for (const Side &c : Sides)
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(c.name) + ": " + k.what);
            const QString no = QStringLiteral("B%1").arg(++n);
            const char *source = k.kind == 1 ? "O1" : "R1";
            insertBill(c, no, k.kind, k.patch);
            const Figures start = figures(c, source);
            // Paying 0 is the case between: a payment bill is created, yet the bill does not count
            // as paid and can still be anti-audited.
            const bool paid = k.patch > 0;
            const int kindSign = k.kind == 1 ? 1 : -1;             // due and stock direction of the kind
            // A return turns the payment round: a return with patch 20 expects a settling bill of
            // −20.
            const double payment = k.patch >= 0 ? kindSign * k.patch : 0; // the settling bill's signed amount

            // An assertion that stops the test, since the checks after it make no sense on a bill
            // that did not post.
            ASSERT_EQ(run(c, Op::Audit, no), "");
            const Figures audited = figures(c, source);
            // A purchase receipt gives +1 and stock 14|22; a sales delivery gives −1 and 6|18; a
            // sales return gives −1 × −1 = +1 and again 14|22.
            const int stockSign = c.stockSign * kindSign;
            EXPECT_EQ(audited.stock, QStringLiteral("%1|%2").arg(10 + 4 * stockSign).arg(20 + 2 * stockSign));
            // A receipt with 20 paid raises the due by 33 − 20 = 13; a return with 20 paid changes
            // it by −33 + 20 = −13.
            EXPECT_DOUBLE_EQ(audited.due.toDouble() - start.due.toDouble(), kindSign * 33 - payment);
            // Paying 20 on a purchase receipt moves the account by −1 × 20 = −20; for the purchase
            // return it is −1 × −20 = +20.
            EXPECT_DOUBLE_EQ(audited.account.toDouble() - start.account.toDouble(), c.moneySign * payment);
            EXPECT_EQ(audited.moved, "4|2|0"); // line 2 done, line 1 open: not finished
            // PayAmount tells "not paid at audit" from "paid 0": the first stays null, the second
            // is 0.
            EXPECT_EQ(rows(QStringLiteral("select CheckFlag, CheckMan, PayAmount::float8 from %1 where OrderNo = :no")
                               .arg(q(c.stockTable)),
                           no),
                      QStringList{QStringLiteral("1|Ann|%1").arg(k.patch >= 0 ? QString::number(payment) : "<null>")});
            const QString payNo = field(c.stockTable, c.payLink, no);
            EXPECT_EQ(payNo.isEmpty(), k.patch < 0);
            if (!payNo.isEmpty()) {
                // The payment is already audited and carries the signed amount. The expected memo
                // ends in the stock bill's number in quotes: chopped(1) drops the memo's opening
                // quote because the pattern adds it again, and %1 fills both places where the
                // number appears.
                EXPECT_EQ(rows(QStringLiteral("select PayType, BillOrderNo, Amount::float8, CheckFlag, Memo from %1"
                                              " where OrderNo = :no")
                                   .arg(q(c.payTable)),
                               payNo),
                          QStringList{QStringLiteral("1|%1|%2|1|%3'%1'").arg(no).arg(payment).arg(
                              q(c.payMemo[k.kind - 1]).chopped(1))});
                // The payment's one line points back to the stock bill and settles exactly the
                // payment's amount.
                EXPECT_EQ(rows(QStringLiteral("select PayOrderNo, TableType, NowCollated::float8 from %1"
                                              " where OrderNo = :no")
                                   .arg(q(c.payLines)),
                               payNo),
                          QStringList{QStringLiteral("%1|1|%2").arg(no).arg(payment)});
            }

            // Anti-audit: refused once paid; otherwise all back.
            if (paid) {
                // A bill with money paid on it can be undone by reversal but not by anti-audit,
                // and the refusal must leave the figures as audited.
                EXPECT_EQ(run(c, Op::AntiAudit, no), q(c.paid));
                EXPECT_EQ(figures(c, source), audited);
            } else {
                ASSERT_EQ(run(c, Op::AntiAudit, no), "");
                EXPECT_EQ(figures(c, source), start);
                EXPECT_EQ(field(c.stockTable, "CheckFlag", no), "0");
                EXPECT_EQ(field(c.stockTable, c.payLink, no), "");
                // For the bill paid with 0 the payment bill must be deleted, not merely unlinked.
                EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1 where BillOrderNo = :no")
                                              .arg(q(c.payTable)),
                                    {{"no", no}})
                              .toInt(),
                          0);
                // Auditing again must give the same figures as the first time, and it also leaves
                // the bill audited, which the reversal below requires.
                ASSERT_EQ(run(c, Op::Audit, no), "");
                EXPECT_EQ(figures(c, source), audited);
            }

            // Reversal: every figure at its start.
            const QString payNow = field(c.stockTable, c.payLink, no);
            QString red;
            ASSERT_EQ(run(c, Op::Reverse, no, &red), "");
            // Holds for paid bills too, so the reversal has to undo the payment's effect on due
            // and account along with the goods and the source's progress.
            EXPECT_EQ(figures(c, source), start);
            // The reversal copy negates the amounts and its memo names the original, as in
            // "Invalided bill [B1]" for a purchase. Writing 0 - payment keeps a zero payment from
            // turning into negative zero.
            EXPECT_EQ(rows(QStringLiteral("select RedFlag, Amount::float8, PayAmount::float8, Memo from %1"
                                          " where OrderNo = :no")
                               .arg(q(c.stockTable)),
                           red),
                      QStringList{QStringLiteral("1|-33|%1|%3%2]")
                                      .arg(k.patch >= 0 ? QString::number(0 - payment) : "<null>", no,
                                           q(c.redMemo))});
            // The link was read again after the second audit, because anti-audit had removed the
            // earlier payment.
            if (!payNow.isEmpty()) {
                EXPECT_EQ(field(c.payTable, "HasRed", payNow), "1");
                // The counter-payment belongs to the reversal copy through BillOrderNo and
                // PayOrderNo, while its memo names the original stock bill.
                EXPECT_EQ(rows(QStringLiteral("select p.PayType, p.Amount::float8, p.Memo, l.PayOrderNo,"
                                              " l.NowCollated::float8 from %1 p join %2 l on l.OrderNo = p.OrderNo"
                                              " where p.BillOrderNo = :no")
                                   .arg(q(c.payTable), q(c.payLines)),
                               red),
                          QStringList{QStringLiteral("1|%1|%2%3'|%4|%1")
                                          .arg(0 - payment)
                                          .arg(q(c.redPayMemo[k.kind - 1]), no, red)});
            }
        }
}

// For the purchase side the due runs 100, then 113 after audit (33 − 20), then 133 once the
// payment is taken back. The reversal must now subtract the full 33 to reach 100, not the 13 it
// would take with the payment still standing.
TEST_F(StockBillPostingTest, ReversalAfterThePaymentWasReversedAloneTakesTheWholeAmountOffTheDue)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        insertBill(c, "B1", 1, 20);
        const Figures start = figures(c, "O1");
        ASSERT_EQ(run(c, Op::Audit, "B1"), "");
        const QString payNo = field(c.stockTable, c.payLink, "B1");
        // What the payment's own reversal leaves: its amount owed again and
        // back in the account, the bill no longer paid, the payment reversed.
        sqlExec(db(), QStringLiteral("update %1 set HasRed = 1 where OrderNo = :no").arg(q(c.payTable)),
                {{"no", payNo}});
        sqlExec(db(), QStringLiteral("update %1 set %2 = %2 + 20").arg(q(c.partnerTable), q(c.dueColumn)));
        // For purchases this puts 20 back, as moneySign is −1. The space before %1 matters:
        // without it the SQL would read "--1", and PostgreSQL takes "--" as the start of a
        // comment.
        sqlExec(db(), QStringLiteral("update JBAccountDetail set Amount = Amount - %1 * 20").arg(c.moneySign));
        // The bill keeps its link to the payment, so the reversal cannot go by the link alone to
        // decide that there is money to return.
        sqlExec(db(), QStringLiteral("update %1 set PayAmount = 0 where OrderNo = 'B1'").arg(q(c.stockTable)));
        const int pays = sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(c.payTable))).toInt();

        ASSERT_EQ(run(c, Op::Reverse, "B1"), "");
        EXPECT_EQ(figures(c, "O1"), start);
        // The payment count must not grow: a payment that is already reversed gets no second
        // counter-payment.
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(c.payTable))).toInt(), pays);
    }
}

TEST_F(StockBillPostingTest, RefusalsChangeNothing)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        insertBill(c, "B1", 1);
        // B2 is never successfully audited in this test, so it serves further down as the bill
        // that is not audited.
        insertBill(c, "B2", 2);
        // The assignment is pasted into the SQL as it stands, so one call can set several columns.
        // It works for orders, returns and stock bills, which share the key column OrderNo.
        const auto set = [&](const char *table, const char *assignment, const char *no) {
            sqlExec(db(), QStringLiteral("update %1 set %2 where OrderNo = '%3'").arg(q(table), q(assignment), q(no)));
        };
        const Figures start = figures(c, "O1");
        const Figures returnStart = figures(c, "R1");

        // Audit: no bill, unknown kind, completed or stopped source, audited.
        EXPECT_EQ(run(c, Op::Audit, "B9"), q(c.emptyAudit));
        set(c.stockTable, "InOutTypeNo = null", "B1");
        EXPECT_EQ(run(c, Op::Audit, "B1"), q(c.kindRefusal));
        set(c.stockTable, "InOutTypeNo = 1", "B1");
        // The second character of the bill number picks the source to flag: B1 goes with O1, B2
        // with R1.
        for (const auto &[table, no, refusal] :
             {std::tuple{c.orderTable, "B1", c.finished}, std::tuple{c.returnTable, "B2", c.finished}}) {
            set(table, "FinishFlag = 1", no[1] == '1' ? "O1" : "R1");
            EXPECT_EQ(run(c, Op::Audit, q(no)), q(refusal)) << table;
            set(table, "FinishFlag = 0, StopFlag = 1", no[1] == '1' ? "O1" : "R1");
            // FinishFlag was cleared in the same update, so the stop flag alone must cause this
            // refusal.
            EXPECT_EQ(run(c, Op::Audit, q(no)), q(c.stopped)) << table;
            set(table, "StopFlag = 0", no[1] == '1' ? "O1" : "R1");
        }
        // Comparable with the start because the loop has cleared FinishFlag again, and that flag
        // is part of the snapshot.
        EXPECT_EQ(figures(c, "O1"), start);
        EXPECT_EQ(figures(c, "R1"), returnStart);
        ASSERT_EQ(run(c, Op::Audit, "B1"), "");
        EXPECT_EQ(run(c, Op::Audit, "B1"), q(c.audited));
        // A bill entered by hand skips the source checks.
        set(c.orderTable, "FinishFlag = 1", "O1");
        // The empty source is given on purpose, as leaving it out would select O1. The bill posts
        // although O1 is marked finished at this moment.
        insertBill(c, "B3", 1, -1, "");
        EXPECT_EQ(run(c, Op::Audit, "B3"), "");
        // Takes B3's goods and due out again, so that the snapshot below holds B1 alone.
        ASSERT_EQ(run(c, Op::AntiAudit, "B3"), "");
        set(c.orderTable, "FinishFlag = 0", "O1");
        const Figures audited = figures(c, "O1");

        // Anti-audit: paid or adjusted, not audited, generated by an order, reversed.
        set(c.stockTable, "AdjustAmount = 1", "B1");
        // An adjustment blocks anti-audit with the same text as a payment, even though B1 was
        // never paid.
        EXPECT_EQ(run(c, Op::AntiAudit, "B1"), q(c.paid));
        set(c.stockTable, "AdjustAmount = 0", "B1");
        EXPECT_EQ(run(c, Op::AntiAudit, "B2"), q(c.notAudited));
        set(c.orderTable, qPrintable(QStringLiteral("SettleTypeFlag = 1, %1 = 'B1'").arg(q(c.stockLink))), "O1");
        // The order here both carries SettleTypeFlag 1 and names B1 as its stock bill; both are
        // put back before the figures are compared.
        EXPECT_EQ(run(c, Op::AntiAudit, "B1"), q(c.generated));
        set(c.orderTable, qPrintable(QStringLiteral("SettleTypeFlag = 0, %1 = null").arg(q(c.stockLink))), "O1");
        EXPECT_EQ(figures(c, "O1"), audited);

        // Reversal: not audited; reversed once, then refused.
        EXPECT_EQ(run(c, Op::Reverse, "B2"), q(c.notAuditedReversal));
        QString red;
        ASSERT_EQ(run(c, Op::Reverse, "B1", &red), "");
        EXPECT_EQ(run(c, Op::Reverse, "B1"), q(c.reversed));
        // The reversal copy counts as reversed itself: it can be neither reversed again nor, as
        // the next check shows, anti-audited.
        EXPECT_EQ(run(c, Op::Reverse, red), q(c.reversed));
        EXPECT_EQ(run(c, Op::AntiAudit, red), q(c.reversed));
        EXPECT_EQ(figures(c, "O1"), start);
    }
}

// The sides run on one database and do not start alike. The purchase side leaves G1 at 1 and its
// B2 audited, so the sales side begins with 1|22 instead of 10|20; stock is therefore checked
// against the snapshot, not against fixed numbers.
TEST_F(StockBillPostingTest, NegativeStockIsRefusedWithTheGoodsNameAndLeavesNothing)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        // Taking more than is in stock (a purchase return, a sales
        // delivery): the whole-bill posting's text.
        const int outKind = c.outKind();
        const char *outSource = outKind == 1 ? "O1" : "R1";
        // The source for the opposite kind, which 3 - outKind yields below: 2 becomes 1 and 1
        // becomes 2.
        const char *inSource = outKind == 1 ? "R1" : "O1";
        insertBill(c, "B1", outKind);
        // 12 is more than the 10 of G1 in stock at the start, while G2's 2 stay covered, so G1 is
        // the goods the message must name.
        sqlExec(db(), QStringLiteral("update %1 set Quantity = 12 where OrderNo = 'B1' and SerialNo = 1")
                          .arg(q(c.stockLines)));
        const Figures start = figures(c, outSource);
        try {
            run(c, Op::Audit, "B1");
            // Reached whenever no exception comes, so a refusal returned as text would fail the
            // test as well.
            ADD_FAILURE() << "audit posted below zero";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n"
                                                     "如果允许负库存，请在帐套参数中设置。"));
        }
        EXPECT_EQ(figures(c, outSource), start);
        EXPECT_EQ(field(c.stockTable, "CheckFlag", "B1"), "0");
        // With negative stock allowed the same bill posts and the stock goes below zero.
        ASSERT_EQ(run(c, Op::Audit, "B1", nullptr, true), "");
        // Section 0 is G1: on the purchase side 10 − 12 = −2, on the sales side 1 − 12 = −11.
        EXPECT_EQ(figures(c, outSource).stock.section('|', 0, 0).toDouble(), start.stock.section('|', 0, 0).toDouble() - 12);
        EXPECT_LT(figures(c, outSource).stock.section('|', 0, 0).toDouble(), 0);
        ASSERT_EQ(run(c, Op::AntiAudit, "B1", nullptr, true), "");
        Figures back = figures(c, outSource);
        back.cost = start.cost; // a moving cost through negative stock is not this test's
        EXPECT_EQ(back, start);
        // Puts the seeded cost back, since the check above left it out and the steps that follow
        // should not inherit a shifted one.
        sqlExec(db(), "update JBGoods set CostPrice = 2.5 where GoodsNo = 'G1'");

        // Reversing goods taken in (a receipt, a sales return) that have
        // left since: the line posting's text.
        insertBill(c, "B2", 3 - outKind);
        ASSERT_EQ(run(c, Op::Audit, "B2"), "");
        // B2 brought in 4 of G1. With 1 left, reversing it would need 1 − 4 = −3, and the message
        // must quote the 1 that is in stock.
        sqlExec(db(), "update CKCurrStore set Quantity = 1 where GoodsNo = 'G1'");
        const Figures before = figures(c, inSource);
        try {
            run(c, Op::Reverse, "B2");
            ADD_FAILURE() << "reversal posted below zero";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(),
                      QString::fromUtf8("Goods:\"Green tea\" out-warehouse quantity may make the quantity of stock"
                                        " minus! the goods of the quantity of stock is:1\n\n If minus stock is"
                                        " allowed, please set up in the account book parameter.。"));
        }
        EXPECT_EQ(figures(c, inSource), before);
        EXPECT_EQ(field(c.stockTable, "HasRed", "B2"), "0");
        // Just B1 and B2 remain, so the refused reversal has left no copy behind.
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(c.stockTable))).toInt(), 2);
    }
}

// Covers the purchase side alone, as it checks the last purchase date and price kept with the
// goods.
TEST_F(StockBillPostingTest, ReversalKeepsALaterLastPurchase)
{
    const Side &c = Sides[0];
    insertBill(c, "B1", 1);
    ASSERT_EQ(run(c, Op::Audit, "B1"), "");
    // G1 was bought again after the bill's date of 2024-03-05, so the reversal must leave this
    // date and price untouched.
    sqlExec(db(), "update JBGoods set LastBuyDate = '2024-04-01', LastBuyPrice = 9 where GoodsNo = 'G1'");
    // Same day as the bill but with a time of day. That must not count as later, so the reversal
    // is expected to put the bill's own price of 6 in place of the 9.
    sqlExec(db(), "update JBGoods set LastBuyDate = '2024-03-05 10:00', LastBuyPrice = 9 where GoodsNo = 'G2'");
    ASSERT_EQ(run(c, Op::Reverse, "B1"), "");
    // The cast to date drops the time, so for G2 the check covers the day and the price but not
    // the 10:00.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, LastBuyDate::date, LastBuyPrice::float8 from JBGoods order by 1"),
              (QStringList{"G1|2024-04-01|9", "G2|2024-03-05|6"}));
}
