/*
 * Runs expense bills and payment (receipt) bills of the purchase and the sales side through their
 * postings against a database and compares the money that moves: the partner's due amount, its
 * advance, the account and what a bill counts as settled. The expectations come from two tables
 * with a row per side. Tests insert unaudited bills by SQL, then audit, anti-audit or reverse them
 * through the fixture's helpers, which give an empty text on success and the refusal otherwise.
 * Bills follow one another on the same partner and account, so balances not restored by one step
 * upset the next. The last test needs no database and checks the allotment and pay type rules
 * directly.
 */
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/ExpensePosting.h"
#include "documents/trade/PayPosting.h"
#include "platform/db/Sql.h"

namespace
{
// One side of the expense bills, written out here so the side's row is under test.
struct ExpenseSide {
    const char *name;
    // Held as a function, so building the static table does not call it; the row is fetched when a
    // test needs it.
    const TradeSide &(*row)();
    // These names go straight into the helpers' SQL. link is the expense bill's column with the
    // number of the payment generated from it, empty while there is none.
    const char *table, *linesTable, *partnerKey, *partnerNo, *partnerTable, *dueColumn, *link, *payTable, *payLines;
    // The three values of ExpenseType. The first test turns them into a sign: partner pays +1, we
    // pay -1, own fee 0, so the own fee moves neither the due amount nor the account.
    const char *partnerPays, *wePay, *selfFee;
    int partnerPaysDue;  // the due amount's move of a partner-pays bill not settled at once (+1 / -1)
    int partnerPaysBill; // the sign of its generated bill when settled at once
    // Compared whole with what the posting writes or returns, so the double blanks and the
    // capitals that differ between the sides count. The tests append the bill number and a closing
    // quote or bracket to the three memos.
    const char *memo, *redMemo, *copyMemo, *paidRefusal;
};

// The signs are opposite because an expense laid out by the supplier raises what we owe it, while
// one laid out by the client lowers what it owes us. Settled at once, 50 becomes a payment of +50
// on the purchase side and a receipt of -50 on the sales side; both take 50 out of the account.
const ExpenseSide Sides[] = {
    {"purchase", &PurchaseSide, "JHExpense", "JHExpenseDetail", "SupplierNo", "S1", "JBSupplier", "NeedPay",
     "JHPayOrderNo", "JHPay", "JHPayDetail", "supplier pay on behalf of us", "we pay on behalf of supplier",
     "self-operation fee", +1, +1, "The bill is generated from Paid  of Purchase Expense Bill  '",
     "The bill is generated from Paid  of Invalided Purchase Expense Bill  '", "Invalided Bill [",
     "The bill has paid, unable to anti-audit!"},
    {"sales", &SalesSide, "XSExpense", "XSExpenseDetail", "ClientNo", "C1", "JBClient", "NeedRecive",
     "XSReceiveOrderNo", "XSReceive", "XSReceiveDetail", "client pay on behalf of us", "we pay on behalf of client",
     "self-operation fee", -1, -1, "The bill is generated from Gathering  of Sales Expense Bill  '",
     "The bill is generated from Gathering  of invalided Sales Expense Bill  '", "Invalided bill [",
     "The bill has received  payment, unable to anti-audit!"},
};

// One side of the payment (receipt) bills, in the order of Sides.
struct PaySide {
    const char *name;
    const TradeSide &(*row)();
    // payLink is the stock bill's column with the number of the payment that settled it at once;
    // only the test of generated payments fills it.
    const char *payTable, *payLines, *partnerKey, *partnerNo, *partnerTable, *dueColumn, *stockTable, *payLink;
    int moneySign; // the account rises (+1) or falls (−1) with the money paid
    // %1 in overSettled takes the number of the bill that the refused line names. The other two
    // texts depend on which kind of bill generated the payment.
    const char *overSettled, *fromStockBill, *fromLinkedBill;
};

const PaySide PaySides[] = {
    {"purchase", &PurchaseSide, "JHPay", "JHPayDetail", "SupplierNo", "S1", "JBSupplier", "NeedPay", "CKJHCheck",
     "JHPayOrderNo", -1, "The bill《%1》has not so much to pay,unable to audit!",
     "The bill is generated from the Purchase Bill,unable to anti-audit!",
     "The bill is generated from the Purchase Order or Expense Bill,unable to anti-audit!"},
    {"sales", &SalesSide, "XSReceive", "XSReceiveDetail", "ClientNo", "C1", "JBClient", "NeedRecive", "CKXSCheck",
     "XSReceiveOrderNo", +1, "The bill《%1》has not so much to receive,unable to audit!",
     "The bill is generated from the Sales Bill,unable to anti-audit!",
     "The bill is generated from the Sales Order or Expense Bill,unable to anti-audit!"},
};

using Op = PostingOp;
} // namespace

// Supplier S1 and client C1 (due 100, advance 10), account A1 with 1000, the
// expense item E1; an audited purchase stock bill CK1 of 100 from S1.
class ExpensePayTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        SeedTradeWorld(db(), {.store = false, .goods = false});
        sqlExec(db(), "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName) values ('E1', 'E1', 'Freight')");
        // Inserted as already audited, without running a posting, so the bill itself moves no
        // balance: the due amount of 100 comes from the seeded partner and merely equals this
        // bill's amount.
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, InOutTypeNo, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('CK1', '2024-03-01', 'S1', 1, 0, 100, 1, 'Ann')");
        // The sales counterpart has the same number in its own table, so a test can name CK1 on
        // either side.
        sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, InOutTypeNo, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('CK1', '2024-03-01', 'C1', 1, 0, 100, 1, 'Ann')");
        // The login context outlives a test. It is reset before the two settings are made and
        // again in TearDown, so that nothing carries over in either direction.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }

    // Inserts an unaudited bill with one line over the whole amount. paid goes into CollateType: 1
    // settles the bill at its audit and needs the account A1, 0 leaves it open and the account
    // null.
    void insertExpense(const ExpenseSide &c, const QString &no, const QString &type, int paid, double amount = 50)
    {
        // Table and column names cannot be bound as SQL parameters, so they are put in with arg(),
        // while the values are bound.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, ExpenseType, CollateType, RePayType,"
                               " Amount, PayAmount, AdjustAmount, CheckFlag) values (:no, '2024-03-02', 'Ann',"
                               " :partner, :type, :paid, :account, :amount, 0, 0, 0)")
                    .arg(q(c.table), q(c.partnerKey)),
                {{"no", no},
                 {"partner", q(c.partnerNo)},
                 {"type", QStringLiteral("  ") + type + QStringLiteral(" ")}, // blanks are trimmed
                 {"paid", paid},
                 {"account", paid ? QVariant("A1") : QVariant()},
                 {"amount", amount}});
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, SerialNo, ExpenseNo, Amount) values (:no, 1, 'E1', :amount)")
                    .arg(q(c.linesTable)),
                {{"no", no}, {"amount", amount}});
    }

    // Inserts an unaudited payment. amount includes adjust: 100 with an adjustment of 5 means 95
    // of money. Each line is the bill settled, its table type (1 stock bill, 2 expense bill), the
    // money for it and its adjustment. Pay types 3 and 4 move no money through the account and get
    // none.
    void insertPay(const PaySide &c, const QString &no, int payType, double amount, double adjust,
                   const QList<std::tuple<QString, int, double, double>> &lines)
    {
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, PayType, RePayType, Amount,"
                               " TAdjustAmount, CheckFlag) values (:no, '2024-03-03', 'Ann', :partner, :type, :account,"
                               " :amount, :adj, 0)")
                    .arg(q(c.payTable), q(c.partnerKey)),
                {{"no", no},
                 {"partner", q(c.partnerNo)},
                 {"type", payType},
                 {"account", payType == 3 || payType == 4 ? QVariant() : QVariant("A1")},
                 {"amount", amount},
                 {"adj", adjust}});
        int serial = 0;
        // A line's Amount is money plus adjustment, so 95 and 5 store 100. Serial numbers start at
        // 1 because the counter is raised before use.
        for (const auto &[bill, tableType, now, adj] : lines)
            sqlExec(db(),
                    QStringLiteral("insert into %1 (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust,"
                                   " Amount) values (:no, :s, :bill, :tt, :now, :adj, :amount)")
                        .arg(q(c.payLines)),
                    {{"no", no}, {"s", ++serial}, {"bill", bill}, {"tt", tableType}, {"now", now}, {"adj", adj},
                     {"amount", now + adj}});
    }

    // red receives the number of the reversing bill; callers that do not look at that bill leave
    // it null.
    QString expense(const ExpenseSide &c, Op op, const QString &no, QString *red = nullptr)
    {
        return RunPosting<ExpensePosting>(db(), c.row(), q(c.table), op, no, red);
    }
    QString pay(const PaySide &c, Op op, const QString &no, QString *red = nullptr)
    {
        return RunPosting<PayPosting>(db(), c.row(), q(c.payTable), op, no, red);
    }

    // due|advance|account of a side's partner.
    QString balances(const char *partnerTable = "JBSupplier", const char *key = "SupplierNo",
                     const char *no = "S1", const char *due = "NeedPay") const
    {
        return PartnerBalances(db(), partnerTable, key, no, due);
    }
    QString balances(const ExpenseSide &c) const { return balances(c.partnerTable, c.partnerKey, c.partnerNo, c.dueColumn); }
    QString balances(const PaySide &c) const { return balances(c.partnerTable, c.partnerKey, c.partnerNo, c.dueColumn); }
    // Gives PayAmount|AdjustAmount, with null read as 0. The cast to float8 drops trailing zeros,
    // so 50.0000 reads "50". An unknown bill gives an empty text, which matches no expected pair.
    QString paid(const char *table, const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select coalesce(PayAmount, 0)::float8, coalesce(AdjustAmount, 0)::float8"
                                           " from %1 where OrderNo = '%2'")
                                .arg(q(table), no))
            .value(0);
    }
    // The column comes back as the database writes it, without the cast used in paid(): a reversed
    // amount reads "-50.0000".
    QString field(const char *table, const char *column, const QString &no) const
    {
        return BillField(db(), q(table), q(column), no);
    }
    // Writes expected numbers in the form balances() returns, so the two compare as text: 150, 10
    // and 1000 give "150|10|1000".
    static QString figures(double due, double advance, double account)
    {
        return QStringLiteral("%1|%2|%3").arg(due).arg(advance).arg(account);
    }
};

// Every side, type and settlement with a bill of 50: the audit's effect, the
// anti-audit back to the start, a second audit, the reversal back to the
// start and its generated bills, a second reversal refused.
TEST_F(ExpensePayTest, ExpenseBillsBySideTypeAndSettlement)
{
    for (const ExpenseSide &c : Sides) {
        int kind = 0;
        for (const char *type : {c.partnerPays, c.wePay, c.selfFee}) {
            ++kind;
            for (int settled : {0, 1}) {
                // The number tells the case: EXp11 is purchase, first type, settled at once. It
                // must be unique, since all twelve cases stay in the same database.
                const QString no = QStringLiteral("EX%1%2%3").arg(c.name[0]).arg(kind).arg(settled);
                SCOPED_TRACE((no + " " + type).toStdString());
                insertExpense(c, no, q(type), settled);
                // Must be 100|10|1000 in every round, because the audited figures below are
                // computed from those seeded values and not from start.
                const QString start = balances(c);
                // Compared as QByteArray so that the characters are compared and not the pointers.
                const int sign = QByteArray(type) == c.partnerPays ? 1 : QByteArray(type) == c.wePay ? -1 : 0;
                // Not settled: the due amount moves; settled: the account, by the bill.
                const double due = settled ? 0 : sign * c.partnerPaysDue * 50;
                // Purchase, partner pays, settled: the due amount stays 100 and the account falls
                // to 950. Sales, we pay, not settled: -1 * -1 * 50 raises the due amount to 150
                // and the account stays at 1000.
                const double account = settled ? -sign * 50 : 0;
                const QString audited = figures(100 + due, 10, 1000 + account);

                ASSERT_EQ(expense(c, Op::Audit, no), "");
                EXPECT_EQ(balances(c), audited);
                // Only a settled bill that involves the partner generates a payment. An own fee
                // marked as settled still has sign 0 and must leave the link empty.
                const QString payNo = field(c.table, c.link, no);
                if (settled && sign != 0) {
                    ASSERT_FALSE(payNo.isEmpty());
                    EXPECT_EQ(paid(c.table, no), "50|0");
                    // Follows the payment's direction, not the expense's: when we pay for the
                    // supplier, the purchase payment is -50 and brings money in. The expense
                    // bill's own PayAmount is +50 in either case.
                    const QString billAmount = QString::number(sign * c.partnerPaysBill * 50);
                    EXPECT_EQ(rowsOf(db(), QStringLiteral("select PayType, Amount::float8, CheckFlag, CheckMan, BillOrderNo, Memo"
                                                          " from %1 where OrderNo = '%2'").arg(q(c.payTable), payNo)),
                              QStringList{"1|" + billAmount + "|1|Ann|" + no + "|" + q(c.memo) + no + "'"});
                    // The generated payment has a single line that settles the expense bill
                    // (TableType 2) in full and without an adjustment.
                    EXPECT_EQ(rowsOf(db(), QStringLiteral("select PayOrderNo, TableType, NowCollated::float8, Adjust::float8,"
                                                          " Amount::float8 from %1 where OrderNo = '%2'").arg(q(c.payLines), payNo)),
                              QStringList{no + "|2|" + billAmount + "|0|" + billAmount});
                } else {
                    EXPECT_EQ(payNo, "");
                    EXPECT_EQ(paid(c.table, no), "0|0");
                }

                // The anti-audit deletes the generated payment instead of reversing it: the link
                // is cleared and no payment names the bill any more.
                ASSERT_EQ(expense(c, Op::AntiAudit, no), "");
                EXPECT_EQ(balances(c), start);
                EXPECT_EQ(paid(c.table, no), "0|0");
                EXPECT_EQ(field(c.table, c.link, no), "");
                EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1 where BillOrderNo = '%2'").arg(q(c.payTable), no)).toInt(), 0);

                // Audited again, which shows that the anti-audit left nothing behind to block or
                // double it, and gives the reversal an audited bill to work on.
                ASSERT_EQ(expense(c, Op::Audit, no), "");
                EXPECT_EQ(balances(c), audited);
                QString red;
                ASSERT_EQ(expense(c, Op::Reverse, no, &red), "");
                EXPECT_EQ(balances(c), start);
                EXPECT_EQ(field(c.table, "Memo", red), q(c.copyMemo) + no + "]");
                EXPECT_EQ(field(c.table, "Amount", red), "-50.0000");
                if (settled && sign != 0) {
                    // Unlike the anti-audit, the reversal keeps the payment and the link to it.
                    // The payment is marked as reversed, and a second one with the opposite amount
                    // names the reversing bill as its source.
                    EXPECT_EQ(field(c.payTable, "HasRed", field(c.table, c.link, no)), "1");
                    EXPECT_EQ(rowsOf(db(), QStringLiteral("select Amount::float8, Memo from %1 where BillOrderNo = '%2'")
                                               .arg(q(c.payTable), red)),
                              QStringList{QString::number(-sign * c.partnerPaysBill * 50) + "|" + q(c.redMemo) + no + "'"});
                }
                EXPECT_EQ(expense(c, Op::Reverse, no), "The bill has invalied,it can not be invalied again!");
            }
        }
    }
}

// A bill not settled at once is listed open by the payment's picker view; once
// a payment settled part of it, its anti-audit is refused.
TEST_F(ExpensePayTest, PartlySettledExpenseCannotBeAntiAudited)
{
    for (int side = 0; side < 2; ++side) {
        const ExpenseSide &c = Sides[side];
        const PaySide &p = PaySides[side];
        SCOPED_TRACE(c.name);
        // The type the partner owes on: what it laid out for us (purchase),
        // what we laid out for it (sales).
        insertExpense(c, "EX1", q(c.partnerPaysDue > 0 ? c.partnerPays : c.wePay), 0);
        ASSERT_EQ(expense(c, Op::Audit, "EX1"), "");
        // The audit must make the whole 50 open with nothing paid. The view's TableType 2 is the
        // value the payment line below has to carry to reach an expense bill.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select TableType, NeedPayAmount::float8, RealPayAmount::float8 from %1"
                                              " where PDOrderNo = 'EX1'")
                                   .arg(c.row().PayOpenBillsView)),
                  QStringList{"2|50|0"});
        insertPay(p, "FK1", 1, 20, 0, {{"EX1", 2, 20, 0}});
        ASSERT_EQ(pay(p, Op::Audit, "FK1"), "");
        EXPECT_EQ(paid(c.table, "EX1"), "20|0");
        // With 20 of the 50 settled by FK1 the refusal must also leave the bill audited; otherwise
        // the payment would settle a bill that is no longer posted.
        EXPECT_EQ(expense(c, Op::AntiAudit, "EX1"), q(c.paidRefusal));
        EXPECT_EQ(field(c.table, "CheckFlag", "EX1"), "1");
    }
}

// The payment generated at once is reversed on its own first: the bill's
// reversal then corrects only the due amount, and all nets to zero.
TEST_F(ExpensePayTest, ExpenseReversalAfterItsPaymentWasReversedAlone)
{
    for (int side = 0; side < 2; ++side) {
        const ExpenseSide &c = Sides[side];
        SCOPED_TRACE(c.name);
        insertExpense(c, "EX1", q(c.partnerPays), 1);
        const QString start = balances(c);
        ASSERT_EQ(expense(c, Op::Audit, "EX1"), "");
        const QString payNo = field(c.table, c.link, "EX1");
        // For purchase the audit leaves 100|10|950. Reversing the payment returns the account to
        // 1000 and raises the due amount to 150; the bill's own reversal then takes off the
        // remaining 50.
        ASSERT_EQ(pay(PaySides[side], Op::Reverse, payNo), "");
        QString red;
        ASSERT_EQ(expense(c, Op::Reverse, "EX1", &red), "");
        EXPECT_EQ(balances(c), start);
        // No payment may be generated for the reversing bill here, or the account would get the
        // same 50 back twice.
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1 where BillOrderNo = :no").arg(q(c.payTable)),
                            {{"no", red}})
                      .toInt(),
                  0);
    }
}

// start, a second audit equal to the first, the reversal back to the start.
TEST_F(ExpensePayTest, PaymentPayTypes)
{
    struct Case {
        int payType;
        // Type 3 settles from the advance, and its adjustment does not lessen that: the advance
        // falls by the full 100, although only 95 counts as paid on CK1. Type 5 lowers the due
        // amount without naming a bill, so CK1 stays untouched.
        double due, advance, paid; // the moves of the audit; paid: the money through the account
        QString ckPaid;            // PayAmount|AdjustAmount of CK1
    } const cases[] = {
        // 95 paid and 5 adjusted: the due amount falls by 100, the account moves by 95.
        {1, -100, 0, 95, "95|5"}, {2, 0, 100, 100, "0|0"}, {3, -100, -100, 0, "95|5"},
        {4, 100, 100, 0, "0|0"},  {5, -100, 0, 100, "0|0"},
    };
    for (const PaySide &c : PaySides)
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(k.payType));
            const QString no = QStringLiteral("FK%1").arg(k.payType);
            // Only types 1 and 3 settle named bills; the others are posted without lines.
            const bool lines = k.payType == 1 || k.payType == 3;
            insertPay(c, no, k.payType, 100, lines ? 5 : 0,
                      lines ? QList<std::tuple<QString, int, double, double>>{{"CK1", 1, 95, 5}}
                            : QList<std::tuple<QString, int, double, double>>{});
            const QString start = balances(c);
            // Type 1 gives 0|10|905 for purchase and 0|10|1095 for sales. Type 3 gives 0|-90|1000:
            // the audit accepts an advance below zero.
            const QString audited = figures(100 + k.due, 10 + k.advance, 1000 + c.moneySign * k.paid);
            ASSERT_EQ(pay(c, Op::Audit, no), "");
            EXPECT_EQ(balances(c), audited);
            EXPECT_EQ(paid(c.stockTable, "CK1"), k.ckPaid);
            ASSERT_EQ(pay(c, Op::AntiAudit, no), "");
            EXPECT_EQ(balances(c), start);
            // CK1 must be fully open again after each undoing. 95 and 5 use up its 100, so any
            // remainder would make the next audit settle more than is open.
            EXPECT_EQ(paid(c.stockTable, "CK1"), "0|0");
            ASSERT_EQ(pay(c, Op::Audit, no), "");
            EXPECT_EQ(balances(c), audited);
            EXPECT_EQ(paid(c.stockTable, "CK1"), k.ckPaid);
            QString red;
            ASSERT_EQ(pay(c, Op::Reverse, no, &red), "");
            EXPECT_EQ(balances(c), start);
            EXPECT_EQ(paid(c.stockTable, "CK1"), "0|0");
            EXPECT_EQ(field(c.payTable, "Memo", red), "Invalided bill [" + no + "]");
            EXPECT_EQ(pay(c, Op::Reverse, no), "The bill has invalied,it can not be invalied again!");
            // A reversed payment refuses the anti-audit too, with the same text as a second
            // reversal.
            EXPECT_EQ(pay(c, Op::AntiAudit, no), "The bill has invalied,it can not be invalied again!");
        }
}

// Two payments on one open bill: the second would settle more than is open
// and is refused without a change; so is a line on an unknown bill.
TEST_F(ExpensePayTest, PaymentRefusesToSettleMoreThanIsOpen)
{
    for (const PaySide &c : PaySides) {
        SCOPED_TRACE(c.name);
        // All three are inserted before the first audit: an unaudited payment claims nothing of
        // the open amount, so FK2 does not stand in the way of FK1.
        insertPay(c, "FK1", 1, 100, 0, {{"CK1", 1, 100, 0}});
        insertPay(c, "FK2", 1, 60, 0, {{"CK1", 1, 60, 0}});
        insertPay(c, "FK3", 1, 10, 0, {{"NOPE", 1, 10, 0}});
        ASSERT_EQ(pay(c, Op::Audit, "FK1"), "");
        // Taken fresh rather than from fixed figures, because the purchase round ends with FK2
        // still audited and the sales round starts with that money gone from the shared account.
        const QString after = balances(c);
        // 100 is already settled, so 60 more would make 160 on a bill of 100. An unknown bill has
        // nothing open and gets the same refusal with its own number.
        EXPECT_EQ(pay(c, Op::Audit, "FK2"), q(c.overSettled).arg("CK1"));
        EXPECT_EQ(pay(c, Op::Audit, "FK3"), q(c.overSettled).arg("NOPE"));
        EXPECT_EQ(balances(c), after);
        EXPECT_EQ(paid(c.stockTable, "CK1"), "100|0");
        EXPECT_EQ(field(c.payTable, "CheckFlag", "FK2"), "0");
        // Once the first is taken back, the second fits.
        ASSERT_EQ(pay(c, Op::AntiAudit, "FK1"), "");
        EXPECT_EQ(pay(c, Op::Audit, "FK2"), "");
        EXPECT_EQ(paid(c.stockTable, "CK1"), "60|0");
    }
}

// A payment generated by an audited expense bill (or a stock bill settled at
// once) is removed by its generator, not anti-audited on its own.
TEST_F(ExpensePayTest, GeneratedPaymentsRefuseTheirOwnAntiAudit)
{
    for (int side = 0; side < 2; ++side) {
        const ExpenseSide &e = Sides[side];
        const PaySide &c = PaySides[side];
        SCOPED_TRACE(c.name);
        insertExpense(e, "EX1", q(e.partnerPays), 1);
        ASSERT_EQ(expense(e, Op::Audit, "EX1"), "");
        // The payment's number is read from the expense bill's link, which the audit has just
        // filled.
        EXPECT_EQ(pay(c, Op::AntiAudit, field(e.table, e.link, "EX1")), q(c.fromLinkedBill));
        insertPay(c, "FK9", 1, 100, 0, {{"CK1", 1, 100, 0}});
        // The state after a stock bill settled at once is set up by hand: the payment is audited
        // and names CK1, and CK1 points back to it. No balance moves, which does not matter as
        // only the refusal is checked.
        sqlExec(db(), QStringLiteral("update %1 set BillOrderNo = 'CK1', CheckFlag = 1 where OrderNo = 'FK9'")
                          .arg(q(c.payTable)));
        sqlExec(db(), QStringLiteral("update %1 set CollateType = 1, %2 = 'FK9' where OrderNo = 'CK1'")
                          .arg(q(c.stockTable), q(c.payLink)));
        EXPECT_EQ(pay(c, Op::AntiAudit, "FK9"), q(c.fromStockBill));
        // A payment that does not exist is refused like one not yet audited.
        EXPECT_EQ(pay(c, Op::AntiAudit, "NOPE"), "The bill  has not  audited,unable to anti-audit!");
    }
}

// "Auto allot" over lines with 100, 30 (20 settled before) and a line
// without a bill, and the effects of choosing a pay type.
TEST(PayRules, AutoAllotAndPayTypeEffects)
{
    // Each line is: has a bill, amount to pay, amount already paid. The open amounts are therefore
    // 100, none, 10 and -40, the last as for a return.
    const QList<PayPosting::AllotLine> lines{{true, 100, 0}, {false, 0, 0}, {true, 30, 20}, {true, -40, 0}};
    struct Case {
        // Money goes to the lines in order, each up to its open amount. With 110 nothing is left
        // for the negative line, which gets 0; with 500 it is taken whole and 430 stays unplaced.
        // A line without a bill stays empty, which differs from 0, and 100.00004 is rounded to 100
        // before it could put a trace on the third line.
        double amount;
        QList<std::optional<double>> now;
    } const cases[] = {
        {60, {60.0, std::nullopt, 0.0, 0.0}},                 // below the first open amount
        {105, {100.0, std::nullopt, 5.0, 0.0}},               // into the second
        {110, {100.0, std::nullopt, 10.0, 0.0}},              // exactly both
        {500, {100.0, std::nullopt, 10.0, -40.0}},            // above all: the rest is placed nowhere
        {100.00004, {100.0, std::nullopt, 0.0, 0.0}},         // money rounded to 4 decimals
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(PayPosting::autoAllot(c.amount, lines), c.now);
    }
    // In each row the account is cleared exactly when it is disabled, and the lines exactly when
    // import is not allowed. This agrees with the bills posted above: types 3 and 4 have no
    // account, and only 1 and 3 have lines.
    struct Effect {
        int payType;
        bool account, clearAccount, clearLines, import;
    } const effects[] = {
        {1, true, false, false, true}, {2, true, false, true, false}, {3, false, true, false, true},
        {4, false, true, true, false}, {5, true, false, true, false},
    };
    for (const Effect &e : effects) {
        SCOPED_TRACE(e.payType);
        const PayPosting::PayTypeEffect got = PayPosting::payTypeEffect(e.payType);
        EXPECT_EQ(got.accountEnabled, e.account);
        EXPECT_EQ(got.clearAccount, e.clearAccount);
        EXPECT_EQ(got.clearLines, e.clearLines);
        EXPECT_EQ(got.importAllowed, e.import);
    }
}
