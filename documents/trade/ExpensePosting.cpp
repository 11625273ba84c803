/*
 * Posts, withdraws and reverses expense bills inside the caller's transaction. Each operation
 * first locks and reads the stored bill, then refuses by returning a text or carries on and
 * returns an empty one. A bill not settled at once moves only the partner's due balance; a settled
 * one generates a payment, records the paid amount and moves the account. The side supplies the
 * tables, texts, signs and member functions, so the same steps serve both sides.
 */
#include "documents/trade/ExpensePosting.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

namespace
{
const QString HasRed = QStringLiteral("HasRed");
// The document base's wording for the states it checks itself.
const QString NotAudited = QStringLiteral("The bill has not been audited,it can not be anti-audited!");
} // namespace

// The stored bill, as locked for the operation.
struct ExpensePosting::StoredBill {
    QString OrderNo;
    bool Exists = false;
    bool Checked = false;
    bool Reversed = false; // HasRed, or a reversal copy itself (RedFlag)
    Kind Type = Kind::Unknown;
    bool Settled = false;  // CollateType 1: settled at once
    QString Partner;
    QString Account;
    QString PayNo;         // the generated payment (receipt)
    double Amount = 0;
    bool Paid = false;     // PayAmount or AdjustAmount not 0
};

ExpensePosting::ExpensePosting(const TradeSide &side, const BillPosting &posting) : m_side(side), m_posting(posting)
{
}

// Surrounding blanks and case are ignored. A text matching none of the side's three types gives
// Unknown: audit refuses it, while antiAudit and reverse move no balance or account for it.
ExpensePosting::Kind ExpensePosting::kindOf(const QString &expenseType) const
{
    const QString t = expenseType.trimmed();
    if (t.compare(m_side.PartnerPaysType, Qt::CaseInsensitive) == 0)
        return Kind::PartnerPays;
    if (t.compare(m_side.WePayType, Qt::CaseInsensitive) == 0)
        return Kind::WePay;
    if (t.compare(m_side.SelfFeeType, Qt::CaseInsensitive) == 0)
        return Kind::SelfFee;
    return Kind::Unknown;
}

// With PartnerPaysRaisesDue true, PartnerPays gives true and WePay false; with it false, the two
// swap. SelfFee would get WePay's answer, so callers must exclude it first.
bool ExpensePosting::dueAdd(Kind kind) const
{
    return kind == Kind::PartnerPays ? m_side.PartnerPaysRaisesDue : !m_side.PartnerPaysRaisesDue;
}

ExpensePosting::StoredBill ExpensePosting::lockBill(const QString &orderNo) const
{
    // The row lock lasts only as long as the transaction; without one, another session could
    // change the bill between the checks and the postings.
    if (!sqlInTransaction(m_posting.db()))
        throw DbError(QStringLiteral("Expense bills are posted only inside an open transaction."));
    // The values are read by position below, so a column added or moved here must be matched
    // there.
    QSqlQuery q = sqlExec(m_posting.db(),
                          QStringLiteral("select coalesce(CheckFlag, 0), coalesce(HasRed, 0) = 1 or coalesce(RedFlag, 0) = 1,"
                                         " coalesce(ExpenseType, ''), coalesce(CollateType, 0), %2, RePayType,"
                                         " coalesce(%3, ''), coalesce(Amount, 0),"
                                         " coalesce(PayAmount, 0) <> 0 or coalesce(AdjustAmount, 0) <> 0"
                                         " from %1 where OrderNo = :no for update")
                              .arg(sqlName(m_side.ExpenseTable), sqlName(m_side.PartnerColumn),
                                   sqlName(m_side.ExpenseLinkColumn)),
                          {{QStringLiteral("no"), orderNo}});
    StoredBill b;
    b.OrderNo = orderNo;
    // An empty or unknown number returns with Exists still false, which the callers turn into a
    // refusal.
    if (orderNo.isEmpty() || !q.next())
        return b;
    b.Exists = true;
    b.Checked = q.value(0).toInt() == 1;
    b.Reversed = q.value(1).toBool();
    b.Type = kindOf(q.value(2).toString());
    b.Settled = q.value(3).toInt() != 0;
    b.Partner = q.value(4).toString();
    b.Account = q.value(5).toString();
    b.PayNo = q.value(6).toString();
    b.Amount = q.value(7).toDouble();
    b.Paid = q.value(8).toBool();
    return b;
}

QString ExpensePosting::generatePay(const StoredBill &bill, const QString &amountBill, const QString &memo) const
{
    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    // The partner-pays bill's payment carries the amount with the side's
    // sign, the we-pay bill's the opposite one.
    const bool positive = (bill.Type == Kind::PartnerPays) == s.PartnerPaysPositiveBill;
    // Drawn once, so that the payment and its line carry the same number.
    const QString payNo = p.NextGeneratedNumber(s.PayBillType);
    (p.*s.InsertPayBill)(s.ExpenseWindow, amountBill, payNo, memo, 1, positive);
    (p.*s.InsertPayBillLine)(s.ExpenseWindow, amountBill, payNo, amountBill, memo, positive);
    return payNo;
}

QString ExpensePosting::audit(const QString &orderNo) const
{
    const StoredBill b = lockBill(orderNo);
    if (!b.Exists)
        return m_side.EmptyAuditRefusal;
    if (b.Checked)
        return m_side.AuditedRefusal;
    if (b.Type == Kind::Unknown)
        return m_side.ExpenseTypeEmpty;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    if (!b.Settled) {
        if (b.Type != Kind::SelfFee)
            (p.*s.UpdateBalance)(b.Partner, 0, b.Amount, dueAdd(b.Type));
        return {};
    }
    QString payNo;
    // A self fee involves no partner: it moves no money here, and its link is written with an
    // empty number.
    if (b.Type != Kind::SelfFee) {
        payNo = generatePay(b, orderNo, TradeSide::memo(s.ExpenseMemo, orderNo));
        p.SetPayAmount(s.ExpenseTable, orderNo, b.Amount, true);
        // Money the partner laid out for us is paid back to it; money we laid
        // out for it comes back in.
        p.UpdateAccountAmount(b.Account, b.Type == Kind::WePay, b.Amount);
    }
    p.SetBillField(s.ExpenseTable, orderNo, s.ExpenseLinkColumn, payNo);
    return {};
}

QString ExpensePosting::antiAudit(const QString &orderNo) const
{
    const StoredBill b = lockBill(orderNo);
    if (!b.Exists || !b.Checked)
        return NotAudited;
    if (b.Reversed)
        return m_side.ReversedRefusal;
    // Only an unsettled bill is refused for being paid, because the audit of a settled one sets
    // its paid amount itself.
    if (!b.Settled && b.Paid)
        return m_side.ExpensePaidRefusal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    if (!b.Settled) {
        if (b.Type == Kind::PartnerPays || b.Type == Kind::WePay)
            (p.*s.UpdateBalance)(b.Partner, 0, b.Amount, !dueAdd(b.Type));
        return {};
    }
    if (b.Type == Kind::PartnerPays || b.Type == Kind::WePay) {
        // The generated payment goes with the bill, unless it was reversed
        // or collated on its own since: its effects would be taken back twice.
        if (!b.PayNo.isEmpty()) {
            try {
                // Runs before the other writes, so a refusal returned from here leaves the bill's
                // own fields and the account as they were.
                p.RemoveGeneratedBill(s.PayTable, b.PayNo, orderNo);
            } catch (const DbError &e) {
                // An error with an SQL state or a lost connection is a database failure and goes
                // on to the caller; the rest are refusals shown as text.
                if (!e.sqlState().isEmpty() || e.connectionLost())
                    throw;
                return e.message(); // checked before anything was written
            }
        }
        p.SetPayAmount(s.ExpenseTable, orderNo, 0, true);
        // The direction is the opposite of the audit's: a we-pay bill passed true there and passes
        // false here.
        p.UpdateAccountAmount(b.Account, b.Type != Kind::WePay, b.Amount);
    }
    p.SetBillField(s.ExpenseTable, orderNo, s.ExpenseLinkColumn, QString());
    return {};
}

QString ExpensePosting::reverse(const QString &orderNo, QString *redNo, const CopyMaker &makeCopy) const
{
    const StoredBill b = lockBill(orderNo);
    if (b.Exists && b.Reversed)
        return m_side.ReversedRefusal;
    if (!b.Exists || !b.Checked)
        return m_side.NotAuditedReversal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString red = makeCopy ? makeCopy(s.ExpenseRedCopy)
                                 : BuildRedCopy(p.db(), s.ExpenseTable, orderNo, p.operatorName(), s.ExpenseRedCopy);
    if (redNo)
        *redNo = red;
    // The postings below keep the audit's direction flags and take their sign from the copy's
    // amount. If a bill of 100 has a copy holding -100, the two cancel out.
    const double redAmount =
        sqlScalar(p.db(), QStringLiteral("select coalesce(Amount, 0) from %1 where OrderNo = :no").arg(sqlName(s.ExpenseTable)),
                  {{QStringLiteral("no"), red}})
            .toDouble();
    // For a self fee the copy alone is the reversal.
    if (b.Type != Kind::PartnerPays && b.Type != Kind::WePay)
        return {};

    // Not settled at once, or its payment reversed on its own (which put the
    // amount on the due balance): the due balance takes the copy's amount.
    if (!b.Settled || p.IsBillFlagSetByBillOrderNo(s.PayTable, HasRed, orderNo)) {
        (p.*s.UpdateBalance)(b.Partner, 0, redAmount, dueAdd(b.Type));
    } else {
        // The payment takes its amount from the copy, while its memo names the original bill.
        const QString payNo = generatePay(b, red, TradeSide::memo(s.ExpenseRedMemo, orderNo));
        p.SetPayAmount(s.ExpenseTable, red, redAmount, true);
        p.UpdateAccountAmount(b.Account, b.Type == Kind::WePay, redAmount);
        p.SetBillField(s.ExpenseTable, red, s.ExpenseLinkColumn, payNo);
    }
    if (b.Settled && !b.PayNo.isEmpty())
        p.SetBillField(s.PayTable, b.PayNo, HasRed, QStringLiteral("1"));
    return {};
}
