/*
 * Checks how BillPosting moves money: the due amount and advance of a partner, the account, and
 * the paid amounts of bills. A table of names and member pointers lets the same steps run against
 * purchase and sales, with the direction of money kept as a sign in that table. A typical test
 * reads the balances, runs the posting in a committed transaction and compares the differences
 * with a table of expected changes. The postings need that transaction, and it also takes back a
 * half-done posting when one throws. Some step tables build on the rows before them, so their
 * order matters.
 */
#include "PgTest.h"
#include "TestUtil.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <functional>

namespace
{

using PayRoutine = void (BillPosting::*)(const QString &, int, int, int, int, int, const QString &) const;
using PartnerRoutine = void (BillPosting::*)(const QString &, int, double, bool) const;

// One side of the balances: purchase (supplier S1, payable, money leaves the
// account) or sales (client C1, receivable, money enters it).
struct Side {
    // Labels a failure in SCOPED_TRACE. The strings after it are table and column names that go
    // into the SQL through arg(), because SQL cannot bind identifiers.
    const char *what;
    const char *partnerTable, *partnerKey, *partner, *dueColumn;
    const char *stockBills, *payBills, *payLines, *expenseBills, *link, *payType;
    // An expected amount times this sign gives the change of the account: a payment of 40 takes A1
    // from 1000 to 960 for purchase and to 1040 for sales.
    int money; // how the account moves for a positive payment
    // These are pointers to const members, called as (p.*s.pay)(...) on the object that
    // committed() passes in. Their types must match the routines exactly, so a changed parameter
    // breaks the build in the table below.
    PayRoutine pay;
    PartnerRoutine balance;
    void (BillPosting::*collate)(const QString &, bool) const;
    void (BillPosting::*paid)(const QString &, double, double) const;
};

// The values follow the fields of Side by position. The names are plain strings, so two swapped
// ones still compile and show up later, when the SQL runs.
const Side sides[] = {
    {"purchase", "JBSupplier", "SupplierNo", "S1", "NeedPay", "CKJHCheck", "JHPay", "JHPayDetail",
     "JHExpense", "JHPayOrderNo", "JHPay", -1, &BillPosting::UpdateJHPay, &BillPosting::UpdateSupplierBalance,
     &BillPosting::CollateJHLines, &BillPosting::UpdateCKJHCheckPaid},
    {"sales", "JBClient", "ClientNo", "C1", "NeedRecive", "CKXSCheck", "XSReceive", "XSReceiveDetail",
     "XSExpense", "XSReceiveOrderNo", "XSReceive", 1, &BillPosting::UpdateXSPay,
     &BillPosting::UpdateClientBalance, &BillPosting::CollateXSLines, &BillPosting::UpdateCKXSCheckPaid},
};

// Latin-1 is enough, as the names and texts given to it here are plain ASCII.
QString q(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

// Supplier S1 and client C1 (each owed 100, advance 10), accounts A1 (1000)
// and A2; on each side a stock bill B1 (Amount 250, account A1) and an
// advance payment P1 (Amount 40, account A1).
class BillPostingBalanceTest : public PgTest
{
protected:
    // The base class runs first because the inserts use db(). B1 and P1 exist on both sides under
    // the same numbers but in different tables, so a test has to pick its side by table and never
    // by number alone.
    void SetUp() override
    {
        PgTest::SetUp();
        sqlExec(db(),
                "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                " values ('S1', 'S1', 'Tea farm', 100, 10)");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount)"
                      " values ('C1', 'C1', 'Corner shop', 100, 10)");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000), ('A2', 'A2', 'Bank', 0)");
        for (const Side &s : sides) {
            // PayAmount is left out of the insert; the coalesce in balances() makes an unset one
            // read as 0.
            sqlExec(db(),
                    QStringLiteral(
                        "insert into %1 (OrderNo, OrderDate, Operator, %2, InOutTypeNo, RePayType,"
                        " Amount, CollateType) values ('B1', '2024-03-01', 'Ann', :p, 1, 'A1', 250, 1)")
                        .arg(q(s.stockBills), q(s.partnerKey)),
                    {{"p", q(s.partner)}});
            sqlExec(db(),
                    QStringLiteral("insert into %1 (OrderNo, %2, PayType, RePayType, Amount, CheckFlag)"
                                   " values ('P1', :p, 2, 'A1', 40, 1)")
                        .arg(q(s.payBills), q(s.partnerKey)),
                    {{"p", q(s.partner)}});
        }
    }

    // Due, advance and account A1 of a side, as numbers.
    struct Balances {
        // The fourth number is the PayAmount of B1. The order of the fields must stay that of the
        // select list below, since the values are filled in by position.
        double due, advance, account, paid;
    };
    Balances balances(const Side &s) const
    {
        // The three tables have no join condition; each where clause picks one row, so the product
        // is a single row. If one of those rows were gone, the list would be empty and value()
        // would give four zeros instead of an error.
        const QStringList r =
            rowsOf(db(), QStringLiteral("select p.%1, p.AdvanceAmount, a.Amount, coalesce(b.PayAmount, 0)"
                                        " from %2 p, JBAccountDetail a, %3 b where p.%4 = '%5'"
                                        " and a.AccSubjectNo = 'A1' and b.OrderNo = 'B1'")
                             .arg(q(s.dueColumn), q(s.partnerTable), q(s.stockBills), q(s.partnerKey),
                                  q(s.partner)));
        const QStringList v = r.value(0).split('|');
        return {v.value(0).toDouble(), v.value(1).toDouble(), v.value(2).toDouble(), v.value(3).toDouble()};
    }
    // Gives the flag, the auditor and whether the audit date is missing: 1|Ann|false after an
    // audit, 0||true after an anti-audit. An auditor that was never written reads <null>, which
    // differs from the empty text an anti-audit leaves.
    QString stamp(const Side &s, const char *orderNo = "B1") const
    {
        return rowsOf(db(), QStringLiteral(
                                "select CheckFlag, CheckMan, CheckDate is null from %1 where OrderNo = '%2'")
                                .arg(q(s.stockBills), q(orderNo)))
            .value(0);
    }
    // Runs `work` in a transaction of its own and commits it.
    void committed(const std::function<void(const BillPosting &)> &work)
    {
        // When `work` throws, commit is not reached and the transaction ends with its scope; the
        // failure tests rely on this to find the old amounts. The posting object is a temporary,
        // so `work` must not keep a reference to it.
        Transaction t(db());
        work(BillPosting(db(), "Ann", false));
        t.commit();
    }
};

// addFlag decides the sign of the change and unCheck decides the stamp, independently of each
// other. The third row shows it: a return is audited with both at 0, so the due amount falls by
// 250 while the stamp still becomes 1|Ann|false. intType picks the target: 0 the due amount of a
// stock bill's partner, 1 the advance and the account, 2 the account alone.
TEST_F(BillPostingBalanceTest, PayPostingMovesThePartnerTheAccountAndStampsStockBills)
{
    struct Case {
        const char *what;
        int intType, qingKuan, unCheck, addFlag;
        const char *bill;
        // The changes cancel out over the table (250 - 250 - 250 + 250 for the due amount, 40 - 40
        // for the advance), so a side ends with the amounts it started with.
        double due, advance, account; // changes; the account's times the side's money direction
        const char *stampAfter;       // of B1; empty: untouched
    } cases[] = {
        {"stock bill audited", 0, 0, 0, 1, "B1", 250, 0, 0, "1|Ann|false"},
        {"stock bill anti-audited", 0, 0, 1, 0, "B1", -250, 0, 0, "0||true"},
        {"return audited takes the amount off", 0, 0, 0, 0, "B1", -250, 0, 0, "1|Ann|false"},
        {"return anti-audited", 0, 0, 1, 1, "B1", 250, 0, 0, "0||true"},
        {"advance audited", 1, 0, 0, 1, "P1", 0, 40, 40, ""},
        {"advance anti-audited", 1, 0, 1, 0, "P1", 0, -40, -40, ""},
        {"settled at once: the account only", 2, 1, 0, 1, "P1", 0, 0, 40, ""},
        {"settled at once, anti-audited", 2, 1, 1, 0, "P1", 0, 0, -40, ""},
    };
    for (const Side &s : sides)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.what) + ": " + c.what);
            // The auditor 'Old' makes the starting stamp 0|Old|true, which equals neither expected
            // stamp. With an empty auditor, an anti-audit that wrote nothing would look the same
            // as one that cleared the stamp.
            sqlExec(db(), QStringLiteral("update %1 set CheckFlag = 0, CheckMan = 'Old', CheckDate = null"
                                         " where OrderNo = 'B1'")
                              .arg(q(s.stockBills)));
            const QString stampBefore = stamp(s);
            const Balances before = balances(s);
            // The sixth argument follows the kind of bill: 1 for the payment P1, 0 for the stock
            // bill B1, read from the first letter of the number.
            committed([&](const BillPosting &p) {
                (p.*s.pay)(q(c.bill), c.intType, c.qingKuan, c.unCheck, c.addFlag, c.bill[0] == 'P', "Ann");
            });
            const Balances after = balances(s);
            EXPECT_DOUBLE_EQ(after.due - before.due, c.due);
            EXPECT_DOUBLE_EQ(after.advance - before.advance, c.advance);
            EXPECT_DOUBLE_EQ(after.account - before.account, s.money * c.account);
            // The stock bill rows pass qingKuan 0, so nothing is settled and the paid amount of B1
            // must not move.
            EXPECT_DOUBLE_EQ(after.paid, before.paid);
            EXPECT_EQ(stamp(s), *c.stampAfter ? q(c.stampAfter) : stampBefore);
        }
}

// With qingKuan 1 the audit of a stock bill also writes a payment for PatchAmount, and the due
// amount moves by the rest alone. For a receiving of 250 with 100 paid, the payment is 100 and the
// due amount rises by 150. For a return both turn negative, -100 and -150. A fully paid bill
// leaves the due amount as it was.
TEST_F(BillPostingBalanceTest, PaidAtAuditWritesTheSettlingBillAndTheAntiAuditTakesItBack)
{
    struct Case {
        const char *what;
        int kind, addFlag;
        double patch; // PatchAmount, the amount paid at audit
        double paid;  // the settling bill's amount
        double due;   // the unpaid rest the due amount moves by
        const char *memo;
    } cases[] = {
        {"receiving", 1, 1, 250, 250, 0,
         "The bill is generated from the Paid  of Purchase Bill(Purchase receiving) 'B1'"},
        {"return", 2, 0, 250, -250, 0,
         "The bill is generated from the Paid  of Purchase Bill(Purchase return) 'B1'"},
        {"receiving, partly paid", 1, 1, 100, 100, 150,
         "The bill is generated from the Paid  of Purchase Bill(Purchase receiving) 'B1'"},
        {"return, partly paid", 2, 0, 100, -100, -150,
         "The bill is generated from the Paid  of Purchase Bill(Purchase return) 'B1'"},
    };
    for (const Side &s : sides)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.what) + ": " + c.what);
            // B1 is used again for each row. Setting its kind, patch amount and flag is enough to
            // start afresh, because the anti-audit that ends a row empties the link and takes the
            // amounts back.
            sqlExec(db(),
                    QStringLiteral("update %1 set InOutTypeNo = :k, PatchAmount = :patch, CheckFlag = 0"
                                   " where OrderNo = 'B1'")
                        .arg(q(s.stockBills)),
                    {{"k", c.kind}, {"patch", c.patch}});
            const Balances before = balances(s);
            committed([&](const BillPosting &p) { (p.*s.pay)("B1", 0, 1, 0, c.addFlag, 0, "Ann"); });

            // The number of the settling bill is made during the posting, so it is read from the
            // link column of B1. The later queries look for the bill under this number, even after
            // it has been deleted.
            const QString payNo =
                rowsOf(
                    db(),
                    QStringLiteral("select %1 from %2 where OrderNo = 'B1'").arg(q(s.link), q(s.stockBills)))
                    .value(0);
            // The number is rebuilt from the counter row: prefix, date, a dash and the running
            // number padded to four digits, so number 7 on 1 March 2024 ends in 20240301-0007.
            // This also proves that the counter was moved on to the number in use.
            EXPECT_EQ(
                payNo,
                sqlScalar(
                    db(),
                    "select PreNo || to_char(BillDate, 'YYYYMMDD') || '-' || lpad(BillLine::text, 4, '0')"
                    " from JBBill where BillName = :t",
                    {{"t", q(s.payType)}})
                    .toString());
            // The table holds the purchase wording; for sales the terms are swapped. The double
            // blank after "Paid" is part of the text, and since the replacement takes one blank
            // and gives one back, it survives as "Gathering  of".
            QString memo = q(c.memo);
            if (s.money > 0)
                memo = memo.replace("Paid ", "Gathering ")
                           .replace("Purchase Bill", "Sales Bill")
                           .replace("Purchase receiving", "Sales deliver")
                           .replace("Purchase return", "Sales return");
            // The settling bill is expected to be audited already, by the same user and with the
            // account of B1. The number is put into the text in place of :n because this call
            // passes no bound values.
            EXPECT_EQ(rowsOf(db(), QStringLiteral(
                                       "select %1, BillOrderNo, PayType, RePayType, Amount::float8,"
                                       " CheckFlag, CheckMan, CheckDate is not null, Operator, Memo from %2"
                                       " where OrderNo = :n")
                                       .arg(q(s.partnerKey), q(s.payBills))
                                       .replace(":n", "'" + payNo + "'")),
                      QStringList{QStringLiteral("%1|B1|1|A1|%2|1|Ann|true|Ann|%3")
                                      .arg(q(s.partner))
                                      .arg(c.paid)
                                      .arg(memo)});
            // One line ties the payment to B1. TableType 1 marks a stock bill, the same value that
            // the collating test below uses, and the collated amount equals the whole payment with
            // nothing adjusted.
            EXPECT_EQ(
                rowsOf(db(), QStringLiteral("select SerialNo, PayOrderNo, TableType, NowCollated::float8,"
                                            " Adjust::float8, Amount::float8 from %1 where OrderNo = '%2'")
                                 .arg(q(s.payLines), payNo)),
                QStringList{QStringLiteral("1|B1|1|%1|0|%1").arg(c.paid)});
            const Balances audited = balances(s);
            EXPECT_DOUBLE_EQ(audited.due - before.due, c.due); // settled instead of owed
            EXPECT_DOUBLE_EQ(audited.paid - before.paid, c.paid);
            // For a purchase return the two signs cancel: -1 times -250 raises the account by 250,
            // as the supplier pays the money back.
            EXPECT_DOUBLE_EQ(audited.account - before.account, s.money * c.paid);
            EXPECT_EQ(stamp(s), "1|Ann|false");

            // The anti-audit takes the opposite addFlag of its audit: 1 - 1 gives 0 for a
            // receiving, 1 - 0 gives 1 for a return. With the same flag the amounts would move
            // twice in one direction.
            committed([&](const BillPosting &p) { (p.*s.pay)("B1", 0, 1, 1, 1 - c.addFlag, 0, "Ann"); });
            const Balances back = balances(s);
            EXPECT_DOUBLE_EQ(back.due, before.due);
            EXPECT_DOUBLE_EQ(back.paid, before.paid);
            EXPECT_DOUBLE_EQ(back.account, before.account);
            EXPECT_EQ(stamp(s), "0||true");
            // The link goes back to empty text and not to NULL, which rowsOf would show as <null>.
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select %1 from %2 where OrderNo = 'B1'")
                                       .arg(q(s.link), q(s.stockBills))),
                      QStringList{""});
            // Both the settling bill and its line must be gone; a line left behind would still
            // claim to pay B1.
            for (const char *table : {s.payBills, s.payLines})
                EXPECT_EQ(
                    sqlScalar(db(),
                              QStringLiteral("select count(*) from %1 where OrderNo = :n").arg(q(table)),
                              {{"n", payNo}})
                        .toInt(),
                    0)
                    << table;
        }
}

// The counter is an ordinary table row changed in the same transaction as the bill, so a failed
// settlement gives its number back and leaves no gap in the numbering.
TEST_F(BillPostingBalanceTest, AFailedSettlementLeavesNothingAndGivesItsNumberBack)
{
    for (const Side &s : sides) {
        SCOPED_TRACE(s.what);
        // No account to pay from: the settling bill cannot move money.
        sqlExec(db(), QStringLiteral("update %1 set RePayType = null, CheckFlag = 0 where OrderNo = 'B1'")
                          .arg(q(s.stockBills)));
        // Sorting by BillName fixes the row order, so the two lists can be compared as they are.
        const QStringList counter = rowsOf(db(), "select BillLine, BillDate from JBBill order by BillName");
        const Balances before = balances(s);
        EXPECT_THROW(committed([&](const BillPosting &p) { (p.*s.pay)("B1", 0, 1, 0, 1, 0, "Ann"); }),
                     DbError);
        EXPECT_EQ(rowsOf(db(), "select BillLine, BillDate from JBBill order by BillName"), counter);
        // The one bill left is the advance P1 of the fixture.
        EXPECT_EQ(sqlScalar(db(), QStringLiteral("select count(*) from %1").arg(q(s.payBills))).toInt(), 1);
        const Balances after = balances(s);
        EXPECT_DOUBLE_EQ(after.paid, before.paid);
        // The auditor is still NULL, not empty, which shows that the stamp was not written and
        // cleared again but never kept at all.
        EXPECT_EQ(stamp(s), "0|<null>|true");

        // A bill settled already is not settled twice.
        sqlExec(db(), QStringLiteral("update %1 set RePayType = 'A1', %2 = 'X9' where OrderNo = 'B1'")
                          .arg(q(s.stockBills), q(s.link)));
        EXPECT_THROW(committed([&](const BillPosting &p) { (p.*s.pay)("B1", 0, 1, 0, 1, 0, "Ann"); }),
                     DbError);
        // An anti-audit finds no settling bill under that link.
        EXPECT_THROW(committed([&](const BillPosting &p) { (p.*s.pay)("B1", 0, 1, 1, 0, 0, "Ann"); }),
                     DbError);
        EXPECT_DOUBLE_EQ(balances(s).account, before.account);
    }
}

// An update that matches no row is no error for SQL itself, so money could vanish unnoticed. The
// routines must turn it into a DbError, for partners, accounts and bills, and for flag values
// outside the known ones.
TEST_F(BillPostingBalanceTest, BalanceUpdatesWithoutTheirRowRaise)
{
    sqlExec(db(), "update CKJHCheck set SupplierNo = null where OrderNo = 'B1'");
    sqlExec(db(), "update XSReceive set RePayType = null where OrderNo = 'P1'");
    // The calls run in separate transactions. The receipt P1 has a valid client but no account, so
    // the comparison at the end also shows that the client's advance did not keep its 40.
    const std::pair<const char *, std::function<void(const BillPosting &)>> cases[] = {
        {"unknown supplier", [](const BillPosting &p) { p.UpdateSupplierBalance("S9", 0, 5, true); }},
        {"unknown supplier, advance",
         [](const BillPosting &p) { p.UpdateSupplierBalance("S9", 1, 5, true); }},
        {"unknown client", [](const BillPosting &p) { p.UpdateClientBalance("C9", 0, 5, false); }},
        {"empty client", [](const BillPosting &p) { p.UpdateClientBalance("", 1, 5, true); }},
        {"unknown account", [](const BillPosting &p) { p.UpdateAccountAmount("A9", true, 5); }},
        {"stock bill without supplier",
         [](const BillPosting &p) { p.UpdateJHPay("B1", 0, 0, 0, 1, 0, "Ann"); }},
        {"receipt without account", [](const BillPosting &p) { p.UpdateXSPay("P1", 1, 0, 0, 1, 1, "Ann"); }},
        {"unknown stock bill", [](const BillPosting &p) { p.UpdateXSPay("B9", 0, 0, 0, 1, 0, "Ann"); }},
        {"unknown payment", [](const BillPosting &p) { p.UpdateJHPay("P9", 2, 1, 0, 1, 1, "Ann"); }},
        {"unknown intType", [](const BillPosting &p) { p.UpdateJHPay("P1", 3, 0, 0, 1, 1, "Ann"); }},
        {"unknown add flag", [](const BillPosting &p) { p.UpdateXSPay("B1", 0, 0, 0, 2, 0, "Ann"); }},
    };
    // One text holds the due and advance amounts of the partners and the amounts of the accounts,
    // so a single comparison covers what the routines could have changed.
    const QString state =
        "select string_agg(t, ',') from (select NeedPay || '/' || AdvanceAmount as t from JBSupplier"
        " union all select NeedRecive || '/' || AdvanceAmount from JBClient"
        " union all select Amount::text from JBAccountDetail) x";
    const QVariant before = sqlScalar(db(), state);
    for (const auto &[what, work] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(committed(work), DbError);
    }
    // Outside a transaction nothing runs at all.
    EXPECT_THROW(BillPosting(db(), "Ann", false).UpdateAccountAmount("A1", true, 5), DbError);
    EXPECT_EQ(sqlScalar(db(), state), before);
}

// TableType sends a line to its bill: 1 to the stock bills, 2 to the expense bills. The number
// cannot decide it, as B1 exists in both tables here.
TEST_F(BillPostingBalanceTest, PaymentLinesSettleStockAndExpenseBillsOfTheirSide)
{
    for (const Side &s : sides) {
        SCOPED_TRACE(s.what);
        // An expense bill and a second stock bill; the expense bill has the
        // number of the stock bill B1.
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, Amount) values ('B1', 90)").arg(q(s.expenseBills)));
        // B2 starts with 5 paid, so the test can tell adding to the paid amount from overwriting
        // it.
        sqlExec(db(), QStringLiteral(
                          "insert into %1 (OrderNo, Amount, InOutTypeNo, PayAmount) values ('B2', 70, 1, 5)")
                          .arg(q(s.stockBills)));
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, Amount) values ('P2', 0)").arg(q(s.payBills)));
        // Two lines pay B2, and one has no adjustment. They must be summed before the update,
        // since an UPDATE joined to several matching rows applies just one of them. The line of P1
        // with 1000 belongs to another payment and must stay out of the result.
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, SerialNo, TableType, PayOrderNo, NowCollated, Adjust) values"
                    " ('P2', 1, 1, 'B1', 30, 2), ('P2', 2, 2, 'B1', 50, 1),"
                    " ('P2', 3, 1, 'B2', 20, null), ('P2', 4, 1, 'B2', 15, 0.5),"
                    " ('P1', 1, 1, 'B2', 1000, 1000)")
                    .arg(q(s.payLines)));
        const QString paid =
            QStringLiteral("select 'stock ' || OrderNo || ' ' || coalesce(PayAmount, 0)::float8 || '/'"
                           " || coalesce(AdjustAmount, 0)::float8 from %1"
                           " union all select 'expense ' || OrderNo || ' ' || coalesce(PayAmount, 0)::float8"
                           " || '/' || coalesce(AdjustAmount, 0)::float8 from %2 order by 1")
                .arg(q(s.stockBills), q(s.expenseBills));
        committed([&](const BillPosting &p) { (p.*s.collate)("P2", true); });
        // B2 has 5 + 20 + 15 = 40 paid and 0.5 adjusted, the missing adjustment counting as 0. B1
        // gets 30/2 as a stock bill and 50/1 as an expense bill.
        EXPECT_EQ(rowsOf(db(), paid), (QStringList{"expense B1 50/1", "stock B1 30/2", "stock B2 40/0.5"}));
        // Taking P2 back returns B2 to 5/0; the direct call then adds 4 and 1.5, which gives
        // 9/1.5. SetPayAmount with false subtracts, so the expense bill goes from 0 to -12: the
        // paid amount is not held at zero.
        committed([&](const BillPosting &p) {
            (p.*s.collate)("P2", false);
            (p.*s.paid)("B2", 4, 1.5);
            p.SetPayAmount(q(s.expenseBills), "B1", 12, false);
        });
        EXPECT_EQ(rowsOf(db(), paid), (QStringList{"expense B1 -12/0", "stock B1 0/0", "stock B2 9/1.5"}));
    }
}

// The first argument picks the side, 1 for purchase and 2 for sales. As both sides use the numbers
// O1, R1 and K1, a mix-up would change the other side's lines.
TEST_F(BillPostingBalanceTest, ReturnedQuantitiesReachTheOrderLinesOfTheirOwnSide)
{
    // Purchase and sales orders under one number O1; a return order R1 of
    // each side returns 3 of line 1 and 2 of line 2; stock bill K1 of each
    // side takes R1's first line back (a red copy, -3).
    const char *orders[][4] = {{"JHOrder", "JHOrderDetail", "JHReOrder", "JHReOrderDetail"},
                               {"XSOrder", "XSOrderDetail", "XSReOrder", "XSReOrderDetail"}};
    for (const auto &o : orders) {
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo) values ('O1')").arg(q(o[0])));
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, SerialNo, Quantity, ReturnQty) values"
                                     " ('O1', 1, 10, null), ('O1', 2, 10, 1)")
                          .arg(q(o[1])));
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo) values ('R1')").arg(q(o[2])));
        sqlExec(db(), QStringLiteral(
                          "insert into %1 (OrderNo, SerialNo, Quantity, RelateOrderNo, OrderSerialNo) values"
                          " ('R1', 1, 3, 'O1', 1), ('R1', 2, 2, 'O1', 2)")
                          .arg(q(o[3])));
    }
    for (const Side &s : sides) {
        sqlExec(
            db(),
            QStringLiteral("insert into %1 (OrderNo, InOutTypeNo) values ('K1', 2)").arg(q(s.stockBills)));
        sqlExec(db(), QStringLiteral(
                          "insert into %1Detail (OrderNo, SerialNo, Quantity, RelatedOrderNo, OrderSerialNo)"
                          " values ('K1', 1, -3, 'R1', 1)")
                          .arg(q(s.stockBills)));
    }
    // Both sides are read together, so each step also proves that the other side stood still.
    const QString returned =
        "select 'JH ' || SerialNo || ' ' || coalesce(ReturnQty, 0)::float8 from JHOrderDetail"
        " union all select 'XS ' || SerialNo || ' ' || coalesce(ReturnQty, 0)::float8"
        " from XSOrderDetail order by 1";
    struct Step {
        const char *what;
        std::function<void(const BillPosting &)> work;
        QStringList after;
    } steps[] = {
        {"purchase return order audited",
         [](const BillPosting &p) { p.UpdateOrderReturnQty(1, "R1", true); },
         {"JH 1 3", "JH 2 3", "XS 1 0", "XS 2 1"}},
        {"sales return order audited",
         [](const BillPosting &p) { p.UpdateOrderReturnQty(2, "R1", true); },
         {"JH 1 3", "JH 2 3", "XS 1 3", "XS 2 3"}},
        {"sales stock bill reversed",
         [](const BillPosting &p) { p.UpdateReturnQtyByReOrder(2, "CKXSCheckDetail", "K1", true); },
         {"JH 1 3", "JH 2 3", "XS 1 0", "XS 2 3"}},
        {"purchase stock bill reversed",
         [](const BillPosting &p) { p.UpdateReturnQtyByReOrder(1, "CKJHCheckDetail", "K1", true); },
         {"JH 1 0", "JH 2 3", "XS 1 0", "XS 2 3"}},
        {"purchase return order anti-audited",
         [](const BillPosting &p) { p.UpdateOrderReturnQty(1, "R1", false); },
         {"JH 1 -3", "JH 2 1", "XS 1 0", "XS 2 3"}},
        {"other kinds do nothing",
         [](const BillPosting &p) {
             p.UpdateOrderReturnQty(3, "R1", true);
             p.UpdateReturnQtyByReOrder(0, "CKJHCheckDetail", "K1", true);
         },
         {"JH 1 -3", "JH 2 1", "XS 1 0", "XS 2 3"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        committed(step.work);
        EXPECT_EQ(rowsOf(db(), returned), step.after);
    }
}

// Kind 0 is the due amount less the advance, 1 the limit in days, 2 the limit in money. Other
// kinds and unknown clients give 0 and raise nothing, unlike the posting routines.
TEST_F(BillPostingBalanceTest, ClientCreditFigures)
{
    // The values test the rounding to two decimals: 100.456 - 10.001 = 90.455 gives 90.46, and
    // 5000.125 gives 5000.13, so a half goes up.
    sqlExec(db(), "update JBClient set NeedRecive = 100.456, AdvanceAmount = 10.001, SDayMax = 30, "
                  "SAmountMax = 5000.125"
                  " where ClientNo = 'C1'");
    // A due amount of NULL counts as 0, so C2 comes out at 0 - 20 = -20; a negative credit is a
    // valid result.
    sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount)"
                  " values ('C2', 'C2', 'New client', null, 20)");
    struct Case {
        const char *client;
        int kind;
        double expected;
    } cases[] = {
        {"C1", 0, 90.46}, {"C1", 1, 30}, {"C1", 2, 5000.13}, {"C1", 3, 0}, {"C1", -1, 0}, {"C2", 0, -20},
        {"C2", 1, 0},     {"C2", 2, 0},  {"C9", 0, 0},       {"C9", 1, 0}, {"C9", 2, 0},  {"", 0, 0},
    };
    // These figures are only read, and reading needs no transaction.
    const BillPosting p(db(), "Ann", false);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.client) + " kind " + std::to_string(c.kind));
        EXPECT_DOUBLE_EQ(p.GetClientCredit(q(c.client), c.kind), c.expected);
    }
}

// The order's audit posts through the balance functions; its reversal
// writes the negated copy and takes each effect back with the routines and
// add true. Afterwards every balance is as it was.
TEST_F(BillPostingBalanceTest, AuditThenReversalNetsToZero)
{
    for (const Side &s : sides) {
        SCOPED_TRACE(s.what);
        const Balances before = balances(s);
        // Settlement 1: goods (the stock bill's payable); 2: advance P1;
        // 3: goods and money (stock bill B2 settled by payment P3).
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, InOutTypeNo, Amount, RePayType) values ('B2', 1, 70, 'A1')")
                    .arg(q(s.stockBills)));
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, %2, PayType, RePayType, Amount) values ('P3', :p, 1, 'A1', 70)")
                    .arg(q(s.payBills), q(s.partnerKey)),
                {{"p", q(s.partner)}});
        // The payment P3 goes through intType 2, which moves the account alone, so the paid amount
        // of B2 needs its own call.
        committed([&](const BillPosting &p) {
            (p.*s.pay)("B1", 0, 0, 0, 1, 0, "Ann");
            (p.*s.pay)("P1", 1, 0, 0, 1, 1, "Ann");
            (p.*s.pay)("P3", 2, 1, 0, 1, 1, "Ann");
            (p.*s.paid)("B2", 70, 0);
        });
        const Balances audited = balances(s);
        EXPECT_DOUBLE_EQ(audited.due - before.due, 250);
        EXPECT_DOUBLE_EQ(audited.advance - before.advance, 40);
        // 110 is the advance of 40 plus the payment of 70: A1 goes from 1000 to 890 for purchase
        // and to 1110 for sales.
        EXPECT_DOUBLE_EQ(audited.account - before.account, s.money * 110);

        // The reversal: red copies carry the negated amounts (the stock
        // bill's red copy its negated PayAmount too).
        sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, InOutTypeNo, Amount, PayAmount, RedFlag)"
                                     " values ('B2R', 1, -70, -70, 1)")
                          .arg(q(s.stockBills)));
        // The amounts are already negated, so the partner calls keep add at true: adding -250
        // takes 250 off the due amount.
        committed([&](const BillPosting &p) {
            (p.*s.balance)(q(s.partner), 0, -250, true);
            // The advance goes back: the purchase side gives it back to the
            // account ("minus" the negated amount), the sales side takes it out.
            p.UpdateAccountAmount("A1", s.money > 0, -40);
            (p.*s.balance)(q(s.partner), 1, -40, true);
            p.UpdateAccountAmount("A1", s.money > 0, -70);
        });
        const Balances reversed = balances(s);
        EXPECT_DOUBLE_EQ(reversed.due, before.due);
        EXPECT_DOUBLE_EQ(reversed.advance, before.advance);
        EXPECT_DOUBLE_EQ(reversed.account, before.account);
        // The red copy is a row of its own, so the paid amounts cancel in the sum, 70 - 70, while
        // B2 itself still says 70.
        EXPECT_DOUBLE_EQ(
            sqlScalar(db(), QStringLiteral("select sum(PayAmount) from %1 where OrderNo in ('B2', 'B2R')")
                                .arg(q(s.stockBills)))
                .toDouble(),
            0);
        sqlExec(db(), QStringLiteral("delete from %1 where OrderNo in ('B2', 'B2R')").arg(q(s.stockBills)));
    }
}
