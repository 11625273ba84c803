/*
 * Runs return order posting for purchase and sales against a real database and compares stock,
 * cost, balances and returned quantities before and after. A table with one row per side supplies
 * table names, signs and texts, so each test is a loop over both sides. The fixture seeds the
 * master data, inserts a source order and return orders by SQL, calls the posting through one
 * helper and reads the results back as text. Both sides share one database within a test, so what
 * the first side leaves behind is the starting point of the second.
 */
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/ReturnOrderPosting.h"
#include "documents/trade/StockBillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

namespace
{
// What a side's return order posting shows in the tables; the names are
// written out here, not read from the side's row, so the row is under test.
struct Side {
    const char *name;
    // A function and not a value: the side's row is fetched when a posting is run.
    const TradeSide &(*row)();
    // dueColumn is the partner's open balance: what is owed to the supplier or by the client.
    const char *partnerTable, *partnerKey, *partnerNo, *dueColumn;
    // movedColumn exists in the lines of both the order and the return order; it holds the
    // quantity that has passed through stock.
    const char *orderTable, *orderLines, *returnTable, *returnLines, *amountColumn, *movedColumn;
    // stockLink and payLink are columns of the return order that hold the numbers of the generated
    // bills. payLink is also a column of the stock bill, filled when stock and payment are posted
    // together.
    const char *stockTable, *payTable, *payLines, *stockLink, *payLink;
    // Multiplied by the line quantity: 4 of G1 turn 10 into 6 for a purchase return and into 14
    // for a sales return.
    int stockSign; // the return's goods enter (+1) or leave (−1) the stock
    int moneySign; // the refund enters (+1) or leaves (−1) the account
    // Memos: stock (1), advance (2), stock and pay (3), their reversals, the copy.
    const char *stockMemo, *advanceMemo, *bothMemo, *redStockMemo, *redAdvanceMemo, *redBothMemo, *copyMemo;
    // Refusals: empty audit, audited, moved lines, reversed, reversal of an unaudited bill.
    const char *emptyAudit, *audited, *moved, *reversed, *notAuditedReversal;
};

// The texts are compared character by character, so their double blanks and spellings matter. A
// memo stops at its opening quote, and the tests append the bill number and the closing quote;
// copyMemo ends in a bracket and is closed with "]".
const Side Sides[] = {
    {"purchase", &PurchaseSide, "JBSupplier", "SupplierNo", "S1", "NeedPay", "JHOrder", "JHOrderDetail", "JHReOrder",
     "JHReOrderDetail", "BuyAmount", "InStoreQty", "CKJHCheck", "JHPay", "JHPayDetail", "CKJHCheckOrderNo",
     "JHPayOrderNo", -1, +1, "The bill is generated from the Stock-in  of Purchase Return Order '",
     "The bill is generated from the Advance Payment  of Purchase Return Order '",
     "The bill is generated from the Stock-in  and Paid of Purchase Return Order '",
     "The bill is generated from the Stock-in  of invalided Purchase Return Order '",
     "The bill is generated from the Advance payment  of invalided Purchase Return Order'",
     "The bill is generated from the Stock-in  and Paid  of invalided Purchase Return Order'", "Invalided Bill [",
     "The empty bill can not be audited!", "The bill  has  audited,it can not be audited again!",
     "The order has occurred the stock taking, unable to anti-audit!",
     "The bill has invalied,it can not be invalied again", "The bill has not been audited,it can not be invalied!"},
    {"sales", &SalesSide, "JBClient", "ClientNo", "C1", "NeedRecive", "XSOrder", "XSOrderDetail", "XSReOrder",
     "XSReOrderDetail", "SaleAmount", "OutStoreQty", "CKXSCheck", "XSReceive", "XSReceiveDetail", "CKXSCheckOrderNo",
     "XSReceiveOrderNo", +1, -1, "The bill is generated from the Stock-out  of Sales Return Order '",
     "The bill is generated from the Advance gathering  of Sales Return Order '",
     "The bill is generated from the Stock-out  and Gathering of Sales Return Order '",
     "The bill is generated from the Stock-out  of invalided Sales Return Order '",
     "The bill is generated from the Advance gathering  of invalided Sales Return Order '",
     "The bill is generated from the Stock-out  and Gathering of invalided Sales Return Order '", "Invalied bill [",
     "The empty bill can not be audited!", "The bill  has  audited,it can not be audited again!",
     "The order has occurred the stock taking, unable to anti-audit",
     "The bill has invalied,it can not be invalied again", "The bill has not been audited,it can not be invalied!"},
};

// Settlement kinds 1 and 3 generate a stock bill, 2 and 3 a payment, and 0 generates neither.
bool withStock(int kind)
{
    return kind == 1 || kind == 3;
}

using Op = PostingOp;

// The figures a return order posting moves.
struct Figures {
    QStringList stock;    // GoodsNo|Quantity in W1
    QStringList cost;     // GoodsNo|CostPrice, 4 decimals
    QString balances;     // due|advance|account
    QStringList returned; // ReturnQty of the source order's lines
};
} // namespace

// Supplier S1 (due 100, advance 10), warehouse W1 holding 10 of G1 (cost
// 2.5) and 20 of G2 (cost 4), account A1 with 1000, and the audited order
// O1 of which 6 of 8 G1 and 5 of 5 G2 were received. The return order R1
// sends back 4 × G1 at 5 (21 with tax) and 2 × G2 at 6 (12): Amount 33,
// advance 30 for settlement 2.
class ReturnOrderPostingTest : public PgTest
{
protected:
    // LoginContext is global, so it is reset before the two numbering settings are made; resetting
    // afterwards would wipe them. TearDown resets it again for the tests that follow.
    void SetUp() override
    {
        PgTest::SetUp();
        SeedTradeWorld(db());
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }

    // Adds the audited order O1 with nothing returned yet. Its received quantities, 6 and 5, cover
    // one return of 4 and 2. It is inserted once per side and shared by all return orders of that
    // side.
    void insertSource(const Side &c)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // partner number is bound.
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, OrderDate, %2, StoreNo, SettleTypeFlag, Amount,"
                                     " CheckFlag) values ('O1', '2024-02-01', :partner, 'W1', 0, 100, 1)")
                          .arg(q(c.orderTable), q(c.partnerKey)),
                {{"partner", q(c.partnerNo)}});
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Price, %2, ReturnQty)"
                                     " values ('O1', 1, 'G1', 8, 5, 6, 0), ('O1', 2, 'G2', 5, 6, 5, 0)")
                          .arg(q(c.orderLines), q(c.movedColumn)));
    }

    // Adds an unaudited return order with two lines. kind becomes SettleTypeFlag and decides which
    // bills an audit generates; with fromOrder false the link to O1 stays null in the header and
    // in both lines.
    void insertReturn(const Side &c, const QString &no, int kind, bool fromOrder = true)
    {
        // The header sums agree with the lines: 21 + 12 = 33 with tax, 20 + 12 = 32 without, tax
        // 1. Only kind 2 has an advance, and only kinds 2 and 3 name an account, since the others
        // move no money.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, SettleTypeFlag,"
                               " PreAmount, RePayType, Amount, TaxAmount, %3, RecordCount, ReturnOrderNo,"
                               " CheckFlag) values (:no, '2024-03-01', 'Ann', :partner, 'W1', :kind, :pre,"
                               " :account, 33, 1, 32, 2, :source, 0)")
                    .arg(q(c.returnTable), q(c.partnerKey), q(c.amountColumn)),
                {{"no", no},
                 {"partner", q(c.partnerNo)},
                 {"kind", kind},
                 {"pre", kind == 2 ? QVariant(30) : QVariant()},
                 {"account", kind >= 2 ? QVariant("A1") : QVariant()},
                 {"source", fromOrder ? QVariant("O1") : QVariant()}});
        // OrderSerialNo ties each line to the line of O1 with the same goods; that is where its
        // returned quantity is booked.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, OrigPrice,"
                               " Price, DisCount, TaxRate, TaxAmount, Amount, %2, RelateOrderNo, OrderSerialNo)"
                               " values (:no, 1, 'G1', 4, 'bag', 1, 5, 5, 1, 5, 1, 21, 20, :source, 1),"
                               " (:no, 2, 'G2', 2, 'box', 1, 6, 6, 1, 0, 0, 12, 12, :source, 2)")
                    .arg(q(c.returnLines), q(c.amountColumn)),
                {{"no", no}, {"source", fromOrder ? QVariant("O1") : QVariant()}});
    }

    // Returns an empty string on success and the refusal text otherwise. A reversal puts the
    // number of the new copy into red if one is given. Negative stock is allowed by default, so
    // only the test about it passes false.
    QString run(const Side &c, Op op, const QString &no, QString *red = nullptr, bool minusStorage = true)
    {
        return RunPosting<ReturnOrderPosting>(db(), c.row(), q(c.returnTable), op, no, red, minusStorage);
    }

    // Takes the snapshot that the tests compare. The casts to float8 drop trailing zeros, so a
    // quantity reads "G1|10" whatever scale the column has, and the ordering makes the lists
    // comparable by position.
    Figures figures(const Side &c) const
    {
        Figures f;
        f.stock = rowsOf(db(), "select GoodsNo, Quantity::float8 from CKCurrStore where StoreNo = 'W1' order by 1");
        f.cost = rowsOf(db(), "select GoodsNo, round(CostPrice, 4) from JBGoods order by 1");
        f.balances = PartnerBalances(db(), c.partnerTable, c.partnerKey, c.partnerNo, c.dueColumn);
        // Read from O1 whichever return order is being posted; a null ReturnQty counts as 0.
        f.returned = rowsOf(db(), QStringLiteral("select SerialNo, coalesce(ReturnQty, 0)::float8 from %1"
                                                 " where OrderNo = 'O1' order by 1")
                                      .arg(q(c.orderLines)));
        return f;
    }

    // Compares the figures one by one, so a failure shows which of them moved.
    static void expectSame(const Figures &actual, const Figures &expected)
    {
        EXPECT_EQ(actual.stock, expected.stock);
        EXPECT_EQ(actual.cost, expected.cost);
        EXPECT_EQ(actual.balances, expected.balances);
        EXPECT_EQ(actual.returned, expected.returned);
    }

    QString field(const char *table, const QString &column, const QString &no) const
    {
        return BillField(db(), q(table), column, no);
    }

    QStringList rows(const QString &sql, const QString &no) const
    {
        return BillRows(db(), sql, no);
    }

    // Takes changes and adds them to the seeded 100, 10 and 1000. A purchase return settled as an
    // advance passes 0, -30 and 30 and gives "100|-20|1030".
    static QString balances(double due, double advance, double account)
    {
        return QStringLiteral("%1|%2|%3").arg(100 + due).arg(10 + advance).arg(1000 + account);
    }

    // The expected stock starts from the seeded 10 and 20, not from a snapshot. For kind 1 a
    // purchase return gives G1 6 and G2 18, a sales return 14 and 22; without a stock bill both
    // stay as seeded.
    QStringList stock(const Side &c, int kind) const
    {
        const int d = withStock(kind) ? c.stockSign : 0;
        return {QStringLiteral("G1|%1").arg(10 + 4 * d), QStringLiteral("G2|%1").arg(20 + 2 * d)};
    }
};

// Every settlement box: audit, anti-audit (all back, generated bills and
// links gone), audit again (the same as the first), reversal (all nets to
// zero, the generated bills reversed and marked).
TEST_F(ReturnOrderPostingTest, BoxesPostUndoAndNetToZero)
{
    // The expected values are absolute, so every kind has to end at the seeded figures; one that
    // did not net to zero would also fail the kinds and the side after it.
    for (const Side &c : Sides) {
        insertSource(c);
        for (int kind = 0; kind <= 3; ++kind) {
            SCOPED_TRACE(QStringLiteral("%1 box %2").arg(q(c.name)).arg(kind).toStdString());
            const QString no = QStringLiteral("R%1").arg(kind);
            insertReturn(c, no, kind);
            // Taken after the insert but before the first audit: entering a return order is not
            // part of what is measured.
            const Figures start = figures(c);
            const bool stockBox = withStock(kind);
            const QString returned = stockBox ? "1|4,2|2" : "1|0,2|0";

            // Used after the first and after the second audit. It reads the links anew each time,
            // because the second audit generates bills of its own.
            auto expectAudited = [&] {
                const Figures f = figures(c);
                EXPECT_EQ(f.stock, stock(c, kind));
                // With kind 1 the 33 stay on the partner's open balance. With kind 3 they are
                // refunded at once, so the due amount is unchanged and the account moves by 33.
                // Kind 2 moves only the advance of 30, between partner and account.
                const double due = kind == 1 ? -33 : 0;
                const double advance = kind == 2 ? -30 : 0;
                const double account = kind == 2 ? 30 * c.moneySign : kind == 3 ? 33 * c.moneySign : 0;
                EXPECT_EQ(f.balances, balances(due, advance, account));
                EXPECT_EQ(f.returned.join(','), returned);
                const QString stockNo = field(c.returnTable, q(c.stockLink), no);
                const QString payNo = field(c.returnTable, q(c.payLink), no);
                EXPECT_EQ(stockNo.isEmpty(), !stockBox);
                EXPECT_EQ(payNo.isEmpty(), kind < 2);
                EXPECT_EQ(rows(QStringLiteral("select SerialNo, coalesce(%1, 0)::float8 from %2 where OrderNo = :no"
                                              " order by 1")
                                   .arg(q(c.movedColumn), q(c.returnLines)),
                               no)
                              .join(','),
                          stockBox ? "1|4,2|2" : "1|0,2|0");
                if (stockBox) {
                    // With kind 3 the stock bill and the payment carry the same memo, which names
                    // both.
                    const QString memo = q(kind == 1 ? c.stockMemo : c.bothMemo) + no + "'";
                    // The placeholders are not in reading order: the two numbers fill %1 and %2,
                    // then memo, payment number and return order number fill %3 to %5. For
                    // purchase kind 1 this gives "2|0|1|R1|33|0|", the memo, and an empty payment
                    // number. Kind 3 has 1 and 33 in place of the zeros and the payment's number
                    // at the end.
                    EXPECT_EQ(rows(QStringLiteral("select InOutTypeNo, CollateType, CheckFlag, BillOrderNo,"
                                                  " Amount::float8, coalesce(PayAmount, 0)::float8, Memo,"
                                                  " coalesce(%1, '') from %2 where OrderNo = :no")
                                       .arg(q(c.payLink), q(c.stockTable)),
                                   stockNo),
                              QStringList{QStringLiteral("2|%1|1|%5|33|%2|%3|%4")
                                              .arg(kind == 3 ? 1 : 0)
                                              .arg(kind == 3 ? 33 : 0)
                                              .arg(memo, payNo, no)});
                }
                if (kind >= 2) {
                    const QString memo = q(kind == 2 ? c.advanceMemo : c.bothMemo) + no + "'";
                    // The payment is negative on both sides; the direction of the money shows in
                    // the account balance. Kind 2 gives "2|-30|R2|" and the memo, kind 3
                    // "1|-33|R3|" and the memo.
                    EXPECT_EQ(rows(QStringLiteral("select PayType, Amount::float8, BillOrderNo, Memo from %1"
                                                  " where OrderNo = :no")
                                       .arg(q(c.payTable)),
                                   payNo),
                              QStringList{QStringLiteral("%1|%2|%4|%3").arg(kind == 2 ? 2 : 1)
                                              .arg(kind == 2 ? -30 : -33)
                                              .arg(memo, no)});
                    // Only kind 3 has a payment line, which settles the stock bill generated with
                    // it in full. An advance settles nothing, so its list is empty.
                    EXPECT_EQ(rows(QStringLiteral("select coalesce(PayOrderNo, ''), NowCollated::float8 from %1"
                                                  " where OrderNo = :no")
                                       .arg(q(c.payLines)),
                                   payNo),
                              kind == 3 ? QStringList{stockNo + "|-33"} : QStringList{});
                }
            };
            // Empty until the reversal fills it. The lambda below captures it by reference, so it
            // counts the bills of the return order alone at first and those of the copy as well
            // later.
            QString red;
            // The bills generated from this return order and its copy.
            auto generated = [&](const char *table) {
                return sqlScalar(db(), QStringLiteral("select count(*) from %1 where BillOrderNo in (:no, :red)")
                                           .arg(q(table)),
                                 {{"no", no}, {"red", red}})
                    .toInt();
            };

            ASSERT_EQ(run(c, Op::Audit, no), "");
            expectAudited();
            ASSERT_EQ(run(c, Op::AntiAudit, no), "");
            expectSame(figures(c), start);
            EXPECT_EQ(generated(c.stockTable), 0);
            EXPECT_EQ(generated(c.payTable), 0);
            // The two links are joined, so the result is empty only if both are.
            EXPECT_EQ(field(c.returnTable, q(c.stockLink), no) + field(c.returnTable, q(c.payLink), no), "");
            // A second audit shows that the undo left nothing behind that blocks or distorts a new
            // posting.
            ASSERT_EQ(run(c, Op::Audit, no), "");
            expectAudited();

            ASSERT_EQ(run(c, Op::Reverse, no, &red), "");
            expectSame(figures(c), start);
            // The copy holds the amounts negated, -33 and for kind 2 an advance of -30, and its
            // memo names the original, such as "Invalided Bill [R1]".
            EXPECT_EQ(rows(QStringLiteral("select RedFlag, Amount::float8, coalesce(PreAmount, 0)::float8,"
                                          " FinishFlag, Memo from %1 where OrderNo = :no")
                               .arg(q(c.returnTable)),
                           red),
                      QStringList{QStringLiteral("1|-33|%1|0|%2%3]").arg(kind == 2 ? -30 : 0).arg(q(c.copyMemo), no)});
            // Generated bills: the original, marked reversed, and its red
            // counterpart; together they are nothing.
            EXPECT_EQ(generated(c.stockTable), stockBox ? 2 : 0);
            EXPECT_EQ(generated(c.payTable), kind >= 2 ? 2 : 0);
            // A sum of 0 alone would also fit no bills at all; together with the counts above it
            // means that the pair cancels, 33 and -33.
            EXPECT_EQ(sqlScalar(db(), QStringLiteral("select coalesce(sum(Amount), 0)::float8 from %1"
                                                         " where BillOrderNo in (:no, :red)")
                                          .arg(q(c.stockTable)),
                                {{"no", no}, {"red", red}})
                          .toDouble(),
                      0);
            EXPECT_EQ(sqlScalar(db(), QStringLiteral("select coalesce(sum(Amount), 0)::float8 from %1"
                                                         " where BillOrderNo in (:no, :red)")
                                          .arg(q(c.payTable)),
                                {{"no", no}, {"red", red}})
                          .toDouble(),
                      0);
            // The link still leads to the original stock bill, which must now be marked. Its
            // counterpart is found through the number of the copy.
            if (stockBox) {
                EXPECT_EQ(field(c.stockTable, "HasRed", field(c.returnTable, q(c.stockLink), no)), "1");
                // The red bill belongs to the copy, but its memo names the original return order.
                const QString redMemo = q(kind == 1 ? c.redStockMemo : c.redBothMemo) + no + "'";
                EXPECT_EQ(rows(QStringLiteral("select Amount::float8, coalesce(PayAmount, 0)::float8 from %1"
                                              " where BillOrderNo = :no")
                                   .arg(q(c.stockTable)),
                               red),
                          QStringList{QStringLiteral("-33|%1").arg(kind == 3 ? -33 : 0)});
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo from %1 where BillOrderNo = '%2'")
                                           .arg(q(c.stockTable), red)),
                          QStringList{redMemo});
            }
            if (kind >= 2) {
                EXPECT_EQ(field(c.payTable, "HasRed", field(c.returnTable, q(c.payLink), no)), "1");
                const QString redMemo = q(kind == 2 ? c.redAdvanceMemo : c.redBothMemo) + no + "'";
                // The signs turn round: the refund was -30 or -33, so the red payment is 30 or 33.
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select Amount::float8, Memo from %1 where BillOrderNo = '%2'")
                                           .arg(q(c.payTable), red)),
                          QStringList{QStringLiteral("%1|%2").arg(kind == 2 ? 30 : 33).arg(redMemo)});
            }
            // The first reversal marked the bill, so a second one is refused and no further copy
            // arises.
            EXPECT_EQ(run(c, Op::Reverse, no), q(c.reversed));
        }
    }
}

// The refusals, each before anything changes.
TEST_F(ReturnOrderPostingTest, Refusals)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        insertSource(c);
        insertReturn(c, "R1", 0);
        const Figures start = figures(c);
        // R9 does not exist; a missing bill gets the same answer as one without lines.
        EXPECT_EQ(run(c, Op::Audit, "R9"), q(c.emptyAudit));
        // Tried before the audit, since the refusal depends on the bill still being unaudited.
        EXPECT_EQ(run(c, Op::Reverse, "R1"), q(c.notAuditedReversal));
        ASSERT_EQ(run(c, Op::Audit, "R1"), "");
        expectSame(figures(c), start); // box 0: only the stamp
        EXPECT_EQ(run(c, Op::Audit, "R1"), q(c.audited));
        // Goods of a box-0 return left through a later stock bill.
        sqlExec(db(), QStringLiteral("update %1 set %2 = 1 where OrderNo = 'R1' and SerialNo = 2")
                          .arg(q(c.returnLines), q(c.movedColumn)));
        EXPECT_EQ(run(c, Op::AntiAudit, "R1"), q(c.moved));
        // The refusal must leave the bill audited.
        EXPECT_EQ(field(c.returnTable, "CheckFlag", "R1"), "1");

        // Reversed, neither the bill nor its copy can be anti-audited.
        sqlExec(db(), QStringLiteral("update %1 set %2 = 0").arg(q(c.returnLines), q(c.movedColumn)));
        QString red;
        ASSERT_EQ(run(c, Op::Reverse, "R1", &red), "");
        expectSame(figures(c), start);
        EXPECT_EQ(run(c, Op::AntiAudit, "R1"), q(c.reversed));
        // The copy is refused with the text for a reversed bill, just like the original.
        EXPECT_EQ(run(c, Op::AntiAudit, red), q(c.reversed));
        EXPECT_EQ(run(c, Op::Reverse, red), q(c.reversed));
        // The two flags joined: "11" means that the bill and its copy are both still audited after
        // all the refusals.
        EXPECT_EQ(field(c.returnTable, "CheckFlag", "R1") + field(c.returnTable, "CheckFlag", red), "11");
    }
}

// Negative stock refused by the account option: the whole audit rolls back.
TEST_F(ReturnOrderPostingTest, NegativeStockRollsBack)
{
    for (const Side &c : Sides) {
        if (c.stockSign > 0)
            continue; // goods coming back never go below zero
        SCOPED_TRACE(c.name);
        insertSource(c);
        insertReturn(c, "R1", 1);
        // The return takes 4 of G1 and only 3 are left, so its first line would bring the stock to
        // -1.
        sqlExec(db(), "update CKCurrStore set Quantity = 3 where GoodsNo = 'G1'");
        const Figures start = figures(c);
        // The last argument forbids negative stock. Unlike the refusals, this one comes as an
        // exception and not as a returned text.
        EXPECT_THROW(run(c, Op::Audit, "R1", nullptr, false), DbError);
        expectSame(figures(c), start);
        // Neither a stock bill nor a link to one may survive the failed audit.
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(c.stockTable))).toInt(), 0);
        EXPECT_EQ(field(c.returnTable, q(c.stockLink), "R1"), "");
        // Run again to read the message. The first attempt changed nothing, so this one meets the
        // same shortage; that it throws is already checked above. The text names the goods and the
        // 3 on hand.
        try {
            run(c, Op::Audit, "R1", nullptr, false);
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), BillPosting::lineRefusalText("Green tea", 3));
        }
    }
}

// A generated bill that was since reversed on its own or settled by another
// payment keeps the return order audited; the reversal then makes no second
// red stock bill but still takes back ReturnQty.
TEST_F(ReturnOrderPostingTest, GeneratedBillChangedSince)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        insertSource(c);
        insertReturn(c, "R1", 1);
        // Two return orders against the same order, so that each can have its stock bill changed
        // in a different way.
        insertReturn(c, "R2", 1);
        // Taken before both audits, so the differences at the end show what R2 alone has moved.
        const Figures start = figures(c);
        ASSERT_EQ(run(c, Op::Audit, "R1"), "");
        ASSERT_EQ(run(c, Op::Audit, "R2"), "");
        const QString stock1 = field(c.returnTable, q(c.stockLink), "R1");
        const QString stock2 = field(c.returnTable, q(c.stockLink), "R2");

        // R2's stock bill settled by a payment of its own.
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, OrderDate, %2, PayType, Amount, CheckFlag)"
                                     " values ('P9', '2024-03-02', :partner, 1, -10, 1)")
                          .arg(q(c.payTable), q(c.partnerKey)),
                {{"partner", q(c.partnerNo)}});
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount,"
                                     " TableType) values ('P9', 1, :stock, -10, 0, -10, 1)")
                          .arg(q(c.payLines)),
                {{"stock", stock2}});
        sqlExec(db(), QStringLiteral("update %1 set PayAmount = 10 where OrderNo = :no").arg(q(c.stockTable)),
                {{"no", stock2}});
        EXPECT_EQ(run(c, Op::AntiAudit, "R2"),
                  QStringLiteral("The bill '%1' has been collated,it can not be deleted!").arg(stock2));
        // The link is still there, so the refused undo has not detached the stock bill.
        EXPECT_EQ(field(c.returnTable, q(c.stockLink), "R2"), stock2);

        // R1's stock bill reversed alone through the stock bill's posting.
        {
            // The posting works inside a transaction opened here, and the block ends it before the
            // next posting is run. The reversal and the HasRed mark are committed together; if the
            // check fails, leaving the test skips the commit.
            Transaction t(db());
            const BillPosting p(db(), "Ann", true);
            ASSERT_EQ(StockBillPosting(c.row(), p).reverse(stock1), "");
            p.SetBillField(q(c.stockTable), stock1, "HasRed", "1");
            t.commit();
        }
        EXPECT_EQ(run(c, Op::AntiAudit, "R1"),
                  QStringLiteral("The bill '%1' has been invalided,it can not be deleted!").arg(stock1));
        // Counted after the separate reversal, so that its red bill is included and the comparison
        // below sees only what reversing R1 adds.
        const int stockBills = sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(c.stockTable))).toInt();
        QString red;
        ASSERT_EQ(run(c, Op::Reverse, "R1", &red), "");
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(c.stockTable))).toInt(), stockBills);
        EXPECT_EQ(field(c.returnTable, "HasRed", "R1"), "1");
        // R1's part is back everywhere; R2's 4 and 2 stay returned.
        const Figures f = figures(c);
        EXPECT_EQ(f.returned.join(','), "1|4,2|2");
        // The copy's lines carry the moved quantities negated, although no stock bill was made for
        // it: they cancel the 4 and 2 of R1.
        EXPECT_EQ(rows(QStringLiteral("select SerialNo, coalesce(%1, 0)::float8 from %2 where OrderNo = :no"
                                      " order by 1")
                           .arg(q(c.movedColumn), q(c.returnLines)),
                       red)
                      .join(','),
                  "1|-4,2|-2");
        // R2's goods alone stay moved (the sides share the warehouse).
        const auto quantity = [](const QStringList &rows, int i) { return rows.value(i).section('|', 1).toDouble(); };
        // Compared as differences because the second side does not start from the seed: the
        // purchase side ends with G1 at 6, so the sales side goes from 6 to 10.
        EXPECT_EQ(quantity(f.stock, 0) - quantity(start.stock, 0), 4 * c.stockSign);
        EXPECT_EQ(quantity(f.stock, 1) - quantity(start.stock, 1), 2 * c.stockSign);
    }
}
