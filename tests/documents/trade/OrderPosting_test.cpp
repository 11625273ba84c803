/*
 * Drives the order posting of the purchase and the sales side against a seeded PostgreSQL database
 * and judges it by what the tables hold afterwards. Each test stores an unaudited order, sends
 * audit, anti-audit or reversal through one helper, and compares stock, cost price and partner
 * balances with a snapshot taken earlier. A table of expected names and texts lets the same test
 * body serve both sides, with signs telling which way goods and money go. The settlement kind of
 * the order decides whether a stock bill, a payment, both or neither should appear. The last test
 * expects a database error instead of a refusal text and checks that nothing was kept.
 */
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/RedCopy.h"
#include "documents/trade/OrderPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <cmath>

namespace
{
// What a side's order posting shows in the tables; the names are written
// out here, not read from the side's row, so the row itself is under test.
struct Side {
    const char *name;
    const TradeSide &(*row)();
    const char *partnerTable, *partnerKey, *partnerNo, *dueColumn;
    const char *orderTable, *linesTable, *amountColumn, *movedColumn;
    const char *stockTable, *stockLines, *payTable, *payLines, *stockLink, *payLink;
    int stockSign;        // the stock bill receives (+1) or delivers (−1)
    int moneySign;        // money enters (+1) or leaves (−1) the account
    // Purchase bills take the order's before-tax line amounts, 20 + 12 = 32. Sales bills take the
    // goods' current cost, 4 × 2.5 + 2 × 4 = 18. The stored line costs 9 and 7 would give 50, so a
    // wrong source shows up here.
    const char *ckAmount; // CKAmount of the generated stock bill
    // Each string is SerialNo, GoodsNo, Quantity, CKPrice, CKAmount, RelatedOrderNo and
    // OrderSerialNo joined by bars. For a purchase, G1 enters at 5 = 20 / 4, the price without
    // tax, not at 21 / 4.
    QStringList stockLines2; // its lines; %1 is the order's number
    // Memos: stock (1), advance (2), stock and pay (3), their reversals, the copy.
    const char *stockMemo, *advanceMemo, *bothMemo, *redStockMemo, *redAdvanceMemo, *redBothMemo, *copyMemo;
    // Refusals: empty audit, audited, moved lines, not audited, reversed, reversal of an unaudited order.
    const char *emptyAudit, *audited, *moved, *notAudited, *reversed, *notAuditedReversal;
};

// The texts are compared character by character, so doubled blanks and missing full stops are part
// of the expectation. The bill memos end in an open quote because the tests append the order
// number and the closing quote; the copy's memo ends in a bracket and is closed the same way. The
// sales side must stay second: the last test picks it by index.
const Side Sides[] = {
    {"purchase", &PurchaseSide, "JBSupplier", "SupplierNo", "S1", "NeedPay", "JHOrder", "JHOrderDetail",
     "BuyAmount", "InStoreQty", "CKJHCheck", "CKJHCheckDetail", "JHPay", "JHPayDetail", "CKJHCheckOrderNo",
     "JHPayOrderNo", +1, -1, "32", QStringList{"1|G1|4|5|20|%1|1", "2|G2|2|6|12|%1|2"},
     "The bill is generated from the Stock-in  of Purchase Order '",
     "The bill is generated from the Advance Payment  of Purchase Order '",
     "The bill is generated from the Stock-in  and Paid of Purchase Order '",
     "The bill is generated from the Stock-in  of invalided Purchase Order '",
     "The bill is generated from the Advance payment  of invalided Purchase Order'",
     "The bill is generated from the Stock-in  and Paid  of invalided Purchase Order'", "Invalided Bill [",
     "The empty bill can not be audited!", "The bill  has  audited,it can not be audited again!",
     "The order has occurred the stock taking, unable to anti-audit!",
     "The order has not audit,unable to anti-audit!", "The bill has invalied,it can not be invalied again!",
     "The bill has not been audited,it can not be invalied!"},
    {"sales", &SalesSide, "JBClient", "ClientNo", "C1", "NeedRecive", "XSOrder", "XSOrderDetail", "SaleAmount",
     "OutStoreQty", "CKXSCheck", "CKXSCheckDetail", "XSReceive", "XSReceiveDetail", "CKXSCheckOrderNo",
     "XSReceiveOrderNo", -1, +1, "18", QStringList{"1|G1|4|2.5|10|%1|1", "2|G2|2|4|8|%1|2"},
     "The bill is generated from the Stock-out of Sales  Order '",
     "The bill is generated from the Advance gathering  of Sales Order '",
     "The bill is generated from the Stock-out  and Gathering of Sales Order '",
     "The bill is generated from the Stock-in  of invalided Sales Order '",
     "The bill is generated from the Advance gathering  of invalided Sales Order'",
     "The bill is generated from the Stock-out and Gathering  of invalided Sales Order'", "Invalided bill [",
     "The empty bill can not be audited!", "The bill  has  audited,it can not be audited again!",
     "The order has occurred the stock taking, unable to anti-audit",
     "The order has not audited, unable to anti-audit", "The bill has invalied,it can not be invalied again!",
     "The bill has not been audited,it can not be invalied!"},
};

// Settlement kinds used throughout: 0 generates nothing, 1 a stock bill, 2 an advance payment, 3 a
// stock bill together with the payment that settles it.
bool withStock(int kind)
{
    return kind == 1 || kind == 3;
}
bool withPay(int kind)
{
    return kind == 2 || kind == 3;
}

// The figures an order posting moves, for one side.
struct Figures {
    QStringList stock;  // GoodsNo|Quantity in W1
    // Kept as numbers because a cost that moved and came back may differ by rounding; expectSame
    // allows 0.0001 here, while stock and balances must match as text.
    QList<double> cost; // CostPrice of G1, G2
    QString balances;   // due|advance|account
};

using Op = PostingOp;
} // namespace

// Supplier S1 and client C1 (due 100, advance 10), warehouse W1 holding 10 of
// G1 (cost 2.5) and 20 of G2 (cost 4), account A1 with 1000. Every order
// has two lines: 4 × G1 at 5 (21 with tax) and 2 × G2 at 6 (12): Amount
// 33, before tax 32, advance 30 for settlement 2. The lines' stored cost
// (9, 7) is out of date: a delivery leaves at the goods' current cost.
class OrderPostingTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        SeedTradeWorld(db());
        // LoginContext is shared by the whole test process, so it is put back to its defaults
        // before the two settings are made; values left by an earlier test would otherwise steer
        // the posting.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
    }
    void TearDown() override
    {
        // Resets the shared context again, so the settings from SetUp do not reach tests of other
        // fixtures in the same run.
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }

    void insertOrder(const Side &c, const QString &no, int kind, double g1Quantity = 4)
    {
        // The sales header also gets a CKAmount. Column and value are added through two
        // placeholders under the same condition, so the column list and the value list keep the
        // same length.
        const bool sales = QByteArray(c.orderTable) == "XSOrder";
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, SettleTypeFlag,"
                               " PreAmount, RePayType, Amount, TaxAmount, %3, RecordCount, CheckFlag%4)"
                               " values (:no, '2024-03-01', 'Ann', :partner, 'W1', :kind, :pre, :account,"
                               " 33, 1, 32, 2, 0%5)")
                    .arg(q(c.orderTable), q(c.partnerKey), q(c.amountColumn), sales ? q(", CKAmount") : QString(),
                         sales ? q(", 18") : QString()),
                {{"no", no},
                 {"partner", q(c.partnerNo)},
                 {"kind", kind},
                 {"pre", kind == 2 ? QVariant(30) : QVariant()},
                 {"account", withPay(kind) ? QVariant("A1") : QVariant()}});
        // Line totals agree with the header: 21 + 12 = 33 with tax, 20 + 12 = 32 without, 1 tax.
        // The column for the moved quantity is left out on purpose of the reads below, which treat
        // null as 0.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Unit, UnitRate, OrigPrice,"
                               " Price, DisCount, TaxRate, TaxAmount, Amount, %2, CKPrice, CKAmount)"
                               " values (:no, 1, 'G1', :q1, 'bag', 1, 5, 5, 1, 0.05, 1, 21, 20, 9, 36),"
                               " (:no, 2, 'G2', 2, 'box', 1, 6, 6, 1, 0, 0, 12, 12, 7, 14)")
                    .arg(q(c.linesTable), q(c.amountColumn)),
                {{"no", no}, {"q1", g1Quantity}});
    }

    // Returns the refusal text, or an empty string when the operation was accepted. For a
    // reversal, red receives the number of the negated copy. A DbError is not caught here and
    // reaches the test.
    QString run(const Side &c, Op op, const QString &no, QString *red = nullptr)
    {
        return RunPosting<OrderPosting>(db(), c.row(), q(c.orderTable), op, no, red);
    }

    // Snapshot for before and after comparisons. The cast to float8 drops trailing decimals, so a
    // quantity reads "G1|10" whatever scale the column has, and the sort orders give fixed
    // positions: cost[0] is G1, cost[1] is G2.
    Figures figures(const Side &c) const
    {
        Figures f;
        f.stock = rowsOf(db(), "select GoodsNo, Quantity::float8 from CKCurrStore where StoreNo = 'W1' order by 1");
        for (const QString &row : rowsOf(db(), "select CostPrice from JBGoods order by GoodsNo"))
            f.cost << row.toDouble();
        f.balances = PartnerBalances(db(), c.partnerTable, c.partnerKey, c.partnerNo, c.dueColumn);
        return f;
    }

    static void expectSame(const Figures &actual, const Figures &expected)
    {
        EXPECT_EQ(actual.stock, expected.stock);
        EXPECT_EQ(actual.balances, expected.balances);
        // The size must be asserted before the loop indexes both lists. A failed ASSERT leaves
        // just this helper; the calling test carries on.
        ASSERT_EQ(actual.cost.size(), expected.cost.size());
        for (int i = 0; i < actual.cost.size(); ++i)
            EXPECT_NEAR(actual.cost[i], expected.cost[i], 0.0001) << "goods " << i + 1;
    }

    // The column may be any SQL expression, as in "PayAmount::float8", which makes the text
    // independent of the column's scale.
    QString field(const char *table, const QString &column, const QString &no) const
    {
        return BillField(db(), q(table), column, no);
    }

    QStringList rows(const QString &sql, const QString &no) const
    {
        return BillRows(db(), sql, no);
    }

    // What the stock bill's own reversal does (its window is not this
    // test's): the negated copy, its stock and due amount taken back, the
    // order's progress back, the bill marked reversed.
    void reverseStockBillAlone(const Side &c, const QString &stockNo)
    {
        Transaction t(db());
        const BillPosting p(db(), "Ann", false);
        TRedCopyColumns columns;
        // These header and line columns change sign in the copy; posting the copy afterwards
        // therefore undoes the original with the ordinary posting calls.
        columns.NegatedHeader = {"Amount", "CKAmount", "PayAmount", "AdjustAmount"};
        columns.NegatedLines = {"Quantity", "Amount", "TaxAmount", q(c.amountColumn), "CKAmount"};
        columns.MemoPrefix = "Invalided bill [";
        const QString red = BuildRedCopy(db(), q(c.stockTable), stockNo, "Ann", columns);
        const bool purchase = c.stockSign > 0;
        p.PostLinesStock(q(c.stockTable), red, purchase ? 0 : 1, purchase);
        // Takes back the full order amount with a literal 33, so this helper fits a stock bill
        // generated by settlement 1 from insertOrder's amounts: due 133 returns to 100. With
        // settlement 3 the due amount was not raised and this would push it down to 67.
        sqlExec(db(), QStringLiteral("update %1 set %2 = %2 - 33 where %3 = '%4'")
                          .arg(q(c.partnerTable), q(c.dueColumn), q(c.partnerKey), q(c.partnerNo)));
        // Works from the copy's lines, whose quantities are negative, so the order's moved
        // quantities fall from 4 and 2 back to 0.
        p.UpdateOrderFinished(q(c.stockLines), red, true, purchase ? 0 : 2, 1);
        // The mark goes on the original bill, not on the copy; the order posting has to notice it
        // when the order is anti-audited or reversed later.
        p.SetBillField(q(c.stockTable), stockNo, "HasRed", "1");
        t.commit();
    }
};

TEST_F(OrderPostingTest, AuditAntiAuditAuditAndReversalOfEveryKindNetToZero)
{
    for (const Side &c : Sides) {
        // All rounds share one database. Each takes its own starting snapshot and uses its own
        // number, O0 to O3, and must net to zero, so the next round begins from the same figures.
        for (int kind = 0; kind <= 3; ++kind) {
            SCOPED_TRACE(std::string(c.name) + " settlement " + std::to_string(kind));
            const QString no = QStringLiteral("O%1").arg(kind);
            insertOrder(c, no, kind);
            const Figures start = figures(c);
            // For kinds without the bill in question the text chosen here or below is never
            // compared, so the fallback to the combined memo does no harm.
            const QString stockMemo = q(kind == 1 ? c.stockMemo : c.bothMemo) + no + "'";
            const QString payMemo = q(kind == 2 ? c.advanceMemo : c.bothMemo) + no + "'";
            // Counts the bills that name the given order as their source. It is called with the
            // order's number and, after the reversal, with the copy's number, as the reversing
            // bills hang on the copy.
            const auto generated = [&](const char *table, const QString &source) {
                return sqlScalar(db(), QStringLiteral("select count(*) from %1 where BillOrderNo = :no").arg(q(table)),
                                 {{"no", source}})
                    .toInt();
            };
            const QString movedSql = QStringLiteral("select SerialNo, coalesce(%1, 0)::float8 from %2"
                                                    " where OrderNo = :no order by 1")
                                         .arg(q(c.movedColumn), q(c.linesTable));

            // Audit.
            ASSERT_EQ(run(c, Op::Audit, no), "");
            // The order keeps the numbers of its generated bills in two link columns; an empty
            // link means that no such bill was made for this settlement kind.
            const QString stockNo = field(c.orderTable, c.stockLink, no);
            const QString payNo = field(c.orderTable, c.payLink, no);
            EXPECT_EQ(stockNo.isEmpty(), !withStock(kind));
            EXPECT_EQ(payNo.isEmpty(), !withPay(kind));
            // Begins as the starting figures and receives just the changes this kind should cause;
            // whatever is not overwritten is thereby expected to be unchanged.
            Figures audited = start;
            if (withStock(kind)) {
                // A purchase ends at G1|14 and G2|22, a sale at G1|6 and G2|18.
                audited.stock = QStringList{QStringLiteral("G1|%1").arg(10 + 4 * c.stockSign),
                                            QStringLiteral("G2|%1").arg(20 + 2 * c.stockSign)};
                // Settlement 3 shows the bill as settled from the start: PayAmount equals Amount,
                // 33, and the bill carries the payment's number. Under settlement 1 it stays open
                // with PayAmount 0 and no link.
                EXPECT_EQ(rows(QStringLiteral("select InOutTypeNo, BillOrderNo, CheckFlag, CheckMan,"
                                              " CheckDate::date = current_date, CollateType, PayAmount::float8,"
                                              " PatchAmount::float8, Amount::float8, CKAmount::float8, %1, StoreNo,"
                                              " RedFlag, Memo, coalesce(%2, '') from %3 where OrderNo = :no")
                                   .arg(q(c.partnerKey), q(c.payLink), q(c.stockTable)),
                               stockNo),
                          QStringList{QStringLiteral("1|%1|1|Ann|true|%2|%3|0|33|%4|%5|W1|0|%6|%7")
                                          .arg(no, kind == 3 ? "1" : "0", kind == 3 ? "33" : "0", q(c.ckAmount),
                                               q(c.partnerNo), stockMemo, kind == 3 ? payNo : QString())});
                EXPECT_EQ(rows(QStringLiteral("select SerialNo, GoodsNo, Quantity::float8, CKPrice::float8,"
                                              " CKAmount::float8, RelatedOrderNo, OrderSerialNo from %1"
                                              " where OrderNo = :no order by 1")
                                   .arg(q(c.stockLines)),
                               stockNo),
                          (QStringList{c.stockLines2[0].arg(no), c.stockLines2[1].arg(no)}));
                EXPECT_EQ(rows(movedSql, no), (QStringList{"1|4", "2|2"}));
                EXPECT_EQ(field(c.orderTable, "FinishFlag", no), "1");
            } else {
                EXPECT_EQ(rows(movedSql, no), (QStringList{"1|0", "2|0"}));
            }
            const QStringList b = start.balances.split('|');
            // Just settlement 1 leaves a debt: 100 becomes 133. In settlement 3 the 33 is charged
            // and paid in one step, so due stays at 100.
            const double due = b[0].toDouble() + (kind == 1 ? 33 : 0);
            // An advance adds the order's PreAmount, not its Amount: 10 becomes 40.
            const double advance = b[1].toDouble() + (kind == 2 ? 30 : 0);
            // From 1000, a purchase leaves 970 after the advance of 30 and 967 after the payment
            // of 33; a sale leaves 1030 and 1033.
            const double account =
                b[2].toDouble() + c.moneySign * (kind == 2 ? 30 : kind == 3 ? 33 : 0);
            audited.balances = QStringLiteral("%1|%2|%3").arg(due).arg(advance).arg(account);
            if (withPay(kind)) {
                EXPECT_EQ(rows(QStringLiteral("select PayType, BillOrderNo, CheckFlag, CheckMan, Amount::float8, %1,"
                                              " RePayType, Memo, RedFlag from %2 where OrderNo = :no")
                                   .arg(q(c.partnerKey), q(c.payTable)),
                               payNo),
                          QStringList{QStringLiteral("%1|%2|1|Ann|%3|%4|A1|%5|0")
                                          .arg(kind == 2 ? "2" : "1", no, kind == 2 ? "30" : "33", q(c.partnerNo),
                                               payMemo)});
                // The payment of settlement 3 has one line that settles the new stock bill in
                // full. An advance has no bill to settle, so it must have no lines at all.
                EXPECT_EQ(rows(QStringLiteral("select SerialNo, PayOrderNo, NowCollated::float8, Amount::float8,"
                                              " Adjust::float8, TableType from %1 where OrderNo = :no")
                                   .arg(q(c.payLines)),
                               payNo),
                          kind == 3 ? QStringList{QStringLiteral("1|%1|33|33|0|1").arg(stockNo)} : QStringList{});
            }
            {
                SCOPED_TRACE("audited");
                const Figures now = figures(c);
                // A delivery leaves at current cost and so keeps the cost price. A receipt of G1
                // at 5 onto stock at 2.5 shifts it; for that case the measured value is adopted
                // and this comparison covers stock and balances alone.
                if (c.stockSign < 0 || !withStock(kind))
                    audited.cost = start.cost;
                else
                    audited.cost = now.cost; // moving cost, checked when it comes back
                expectSame(now, audited);
            }

            // Anti-audit: everything as at the start, the generated bills gone.
            ASSERT_EQ(run(c, Op::AntiAudit, no), "");
            {
                SCOPED_TRACE("anti-audited");
                expectSame(figures(c), start);
            }
            // Equal figures would not reveal a generated bill left behind with its effects undone,
            // so the bills themselves are counted, and the links and progress are read as well.
            EXPECT_EQ(generated(c.stockTable, no), 0);
            EXPECT_EQ(generated(c.payTable, no), 0);
            EXPECT_EQ(field(c.orderTable, c.stockLink, no), "");
            EXPECT_EQ(field(c.orderTable, c.payLink, no), "");
            EXPECT_EQ(rows(movedSql, no), (QStringList{"1|0", "2|0"}));
            EXPECT_EQ(field(c.orderTable, "FinishFlag", no), "0");
            // Looks the lines up by the number saved before the anti-audit: once the payment
            // header is gone, lines left behind could not be found through the order any more.
            if (withPay(kind))
                EXPECT_EQ(rows(QStringLiteral("select count(*) from %1 where OrderNo = :no").arg(q(c.payLines)),
                               payNo),
                          QStringList{"0"});

            // Audit again, then reverse: every figure back at its start.
            ASSERT_EQ(run(c, Op::Audit, no), "");
            // The second audit generates new bills, so their numbers are read again; stockNo and
            // payNo belong to bills that were deleted.
            const QString stock2 = field(c.orderTable, c.stockLink, no);
            const QString pay2 = field(c.orderTable, c.payLink, no);
            QString red;
            ASSERT_EQ(run(c, Op::Reverse, no, &red), "");
            ASSERT_FALSE(red.isEmpty());
            {
                SCOPED_TRACE("reversed");
                expectSame(figures(c), start);
            }
            // The copy is an audited order with negated amounts, while its settlement kind keeps
            // its sign. PreAmount is filled for kind 2 alone, hence the coalesce. The first arg
            // call fills %1 to %3 with texts, the second puts the kind into the remaining %4.
            EXPECT_EQ(rows(QStringLiteral("select RedFlag, RedMan, Memo, Amount::float8,"
                                          " coalesce(PreAmount, 0)::float8, TaxAmount::float8, %1::float8,"
                                          " FinishFlag, CheckFlag, SettleTypeFlag, HasRed from %2 where OrderNo = :no")
                               .arg(q(c.amountColumn), q(c.orderTable)),
                           red),
                      QStringList{QStringLiteral("1|Ann|%1%2]|-33|%3|-1|-32|0|1|%4|0")
                                      .arg(q(c.copyMemo), no, kind == 2 ? "-30" : "0")
                                      .arg(kind)});
            // Order progress: the copy's lines carry the negated quantities.
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select SerialNo, sum(coalesce(%1, 0))::float8 from %2"
                                                  " where OrderNo in ('%3', '%4') group by 1 order by 1")
                                       .arg(q(c.movedColumn), q(c.linesTable), no, red)),
                      (QStringList{"1|0", "2|0"}));
            EXPECT_EQ(field(c.orderTable, "HasRed", no), "1");
            if (withStock(kind)) {
                EXPECT_EQ(field(c.stockTable, "HasRed", stock2), "1");
                // The original bill keeps its PayAmount of 33 under settlement 3; the reversal is
                // carried by the separate copy with −33 rather than by clearing the original.
                EXPECT_EQ(field(c.stockTable, "PayAmount::float8", stock2), kind == 3 ? "33" : "0");
                // Two different numbers are at work: the reversing bill points to the copy through
                // BillOrderNo, but its memo names the original order.
                EXPECT_EQ(rows(QStringLiteral("select Amount::float8, PayAmount::float8, Memo, RedFlag from %1"
                                              " where BillOrderNo = :no")
                                   .arg(q(c.stockTable)),
                               red),
                          QStringList{QStringLiteral("-33|%1|%2|1")
                                          .arg(kind == 3 ? "-33" : "0",
                                               q(kind == 1 ? c.redStockMemo : c.redBothMemo) + no + "'")});
            }
            EXPECT_EQ(generated(c.stockTable, red), withStock(kind) ? 1 : 0);
            if (withPay(kind)) {
                EXPECT_EQ(field(c.payTable, "HasRed", pay2), "1");
                const QString redPayMemo = q(kind == 2 ? c.redAdvanceMemo : c.redBothMemo) + no + "'";
                // Mirrors the amounts of the first payment, −30 for the advance and −33 for the
                // full payment, with the PayType unchanged.
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select RedFlag, PayType, Amount::float8, Memo from %1"
                                                      " where BillOrderNo = '%2'")
                                           .arg(q(c.payTable), red)),
                          QStringList{QStringLiteral("1|%1|%2|%3")
                                          .arg(kind == 2 ? "2" : "1", kind == 2 ? "-30" : "-33", redPayMemo)});
            }
            EXPECT_EQ(generated(c.payTable, red), withPay(kind) ? 1 : 0);

            // Neither the reversed order nor its copy can be reversed.
            EXPECT_EQ(run(c, Op::Reverse, no), q(c.reversed));
            EXPECT_EQ(run(c, Op::Reverse, red), q(c.reversed));
        }
    }
}

// Uses settlement 1, where the stock bill is the sole generated bill, and reverses that bill
// before touching the order. The order's own reversal must then recognise that the goods and the
// debt are already back.
TEST_F(OrderPostingTest, AReversalAfterTheStockBillWasReversedAloneMakesNoSecondRedStockBill)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        const QString no = "O1";
        insertOrder(c, no, 1);
        const Figures start = figures(c);
        ASSERT_EQ(run(c, Op::Audit, no), "");
        const QString stockNo = field(c.orderTable, c.stockLink, no);
        reverseStockBillAlone(c, stockNo);
        // Taken after the stock bill's reversal, so the refused anti-audit is compared with the
        // state it met, not with the state before the audit.
        const Figures before = figures(c);

        // Its removal would lose the reversal: refused before anything moves.
        EXPECT_EQ(run(c, Op::AntiAudit, no),
                  QStringLiteral("The bill '%1' has been invalided,it can not be deleted!").arg(stockNo));
        expectSame(figures(c), before);
        EXPECT_EQ(field(c.orderTable, "CheckFlag", no), "1");

        QString red;
        ASSERT_EQ(run(c, Op::Reverse, no, &red), "");
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1 where BillOrderNo = :no").arg(q(c.stockTable)),
                            {{"no", red}})
                      .toInt(),
                  0);
        // The copy's progress and the reversed mark are written all the same.
        EXPECT_EQ(rows(QStringLiteral("select SerialNo, %1::float8 from %2 where OrderNo = :no order by 1")
                           .arg(q(c.movedColumn), q(c.linesTable)),
                       red),
                  (QStringList{"1|-4", "2|-2"}));
        EXPECT_EQ(field(c.orderTable, "HasRed", no), "1");
        // A second reversing bill would show here: for a purchase, G1 would fall to 6 instead of
        // 10 and the due amount to 67 instead of 100.
        expectSame(figures(c), start);
    }
}

// Covers the two kinds that generate a stock bill. With settlement 3 the bill is already settled
// by the order's own payment, which does not block the anti-audit, as the full cycle test shows;
// the refusal must come from a payment line made elsewhere.
TEST_F(OrderPostingTest, AntiAuditIsRefusedOnceAnotherPaymentCollatedTheGeneratedStockBill)
{
    for (const Side &c : Sides) {
        for (int kind : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + " settlement " + std::to_string(kind));
            const QString no = QStringLiteral("O%1").arg(kind);
            insertOrder(c, no, kind);
            ASSERT_EQ(run(c, Op::Audit, no), "");
            const QString stockNo = field(c.orderTable, c.stockLink, no);
            const QString pay = QStringLiteral("P%1").arg(kind);
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, PayType, CheckFlag, %2) values (:pay, 1, 1, :p)")
                              .arg(q(c.payTable), q(c.partnerKey)),
                    {{"pay", pay}, {"p", q(c.partnerNo)}});
            // The line settles 0, so no balance moves. That it refers to the stock bill is enough
            // for the refusal; the amount plays no part.
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount,"
                                         " TableType) values (:pay, 1, :stock, 0, 0, 0, 1)")
                              .arg(q(c.payLines)),
                    {{"pay", pay}, {"stock", stockNo}});
            const Figures before = figures(c);

            EXPECT_EQ(run(c, Op::AntiAudit, no),
                      QStringLiteral("The bill '%1' has been collated,it can not be deleted!").arg(stockNo));
            expectSame(figures(c), before);
            // The refusal must come before any deletion: the order still links to its stock bill,
            // and that bill is still audited.
            EXPECT_EQ(field(c.orderTable, c.stockLink, no), stockNo);
            EXPECT_EQ(field(c.stockTable, "CheckFlag", stockNo), "1");
        }
    }
}

// The steps form one sequence on a single order, O0, and each relies on the state the previous
// ones left: the first refusals need it unaudited, the later ones need the accepted audit in
// between.
TEST_F(OrderPostingTest, RefusalsComeInTheWindowsOrderAndChangeNothing)
{
    for (const Side &c : Sides) {
        SCOPED_TRACE(c.name);
        insertOrder(c, "O0", 0);
        const QString moved = QStringLiteral("update %1 set %2 = 1 where OrderNo = 'O0' and SerialNo = 1")
                                  .arg(q(c.linesTable), q(c.movedColumn));
        struct Step {
            const char *what;
            Op op;
            const char *no;
            // A pointer to a member of Side, so one step list serves both sides; c.*s.refusal
            // picks the text of the side being tested.
            const char *Side::*refusal; // nullptr: accepted
            bool moveFirst = false;
        } steps[] = {
            {"audit of an unknown number", Op::Audit, "NOPE", &Side::emptyAudit},
            {"anti-audit before the audit", Op::AntiAudit, "O0", &Side::notAudited},
            {"reversal before the audit", Op::Reverse, "O0", &Side::notAuditedReversal},
            {"audit", Op::Audit, "O0", nullptr},
            {"audit again", Op::Audit, "O0", &Side::audited},
            {"anti-audit of settlement 0 with a received line", Op::AntiAudit, "O0", &Side::moved, true},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            // The progress must be set after the accepted audit and just before the anti-audit.
            // Settlement 0 has no generated bill to object to, so the moved quantity alone has to
            // cause the refusal.
            if (s.moveFirst)
                sqlExec(db(), moved);
            EXPECT_EQ(run(c, s.op, q(s.no)), s.refusal ? q(c.*s.refusal) : QString());
        }
        // Settlement 0 audits with the stamp only.
        EXPECT_EQ(field(c.orderTable, "CheckFlag", "O0"), "1");
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from %1").arg(q(c.stockTable))), QStringList{"0"});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from %1").arg(q(c.payTable))), QStringList{"0"});
    }
}

// Delivering beyond the stock while negative stock is not allowed: the
// posting function's text, and nothing of the audit remains.
TEST_F(OrderPostingTest, ADeliveryBeyondTheStockLeavesNoGeneratedBill)
{
    const Side &c = Sides[1];
    // Asks for 11 of G1 while W1 holds 10. Settlement 3 is used so that the audit would create a
    // payment as well as a stock bill, and both must be absent afterwards.
    insertOrder(c, "O1", 3, 11);
    // The bill number counters are part of the comparison: a failed audit must not use up numbers
    // either.
    const QStringList counters = rowsOf(db(), "select BillName, OrderNo from JBBill order by 1");
    const Figures start = figures(c);
    // Stays empty if no DbError is thrown, in which case the text check below fails; a plain
    // refusal returned by run would not satisfy this test.
    QString error;
    try {
        run(c, Op::Audit, "O1");
    } catch (const DbError &e) {
        error = e.message();
    }
    // Searches for the text within the message instead of comparing the whole, since a database
    // error message can carry further text around it.
    EXPECT_TRUE(error.contains(q("\"Green tea\" 的出库数量可能使库存变为负数！"))) << error.toStdString();
    expectSame(figures(c), start);
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKXSCheck"), QStringList{"0"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from XSReceive"), QStringList{"0"});
    // The table holds this one order, so a single row is expected: no link to a stock bill and the
    // audit flag still 0.
    EXPECT_EQ(rowsOf(db(), "select coalesce(CKXSCheckOrderNo, ''), CheckFlag from XSOrder"), QStringList{"|0"});
    EXPECT_EQ(rowsOf(db(), "select BillName, OrderNo from JBBill order by 1"), counters);
}
