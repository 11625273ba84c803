/*
 * Posts, takes back and reverses one stored payment or receipt bill, and holds the calculations
 * for payment types and for spreading an amount over open bills. audit, antiAudit and reverse read
 * the bill through lockPay and hand that snapshot to post, the one place that turns a payment type
 * into moves of bill lines, partner balances and account. Its forward flag lets audit and
 * anti-audit share the same effects in opposite directions, while a reversal runs forward over the
 * stored copy. Refusals are returned before post is reached; errors are thrown for the caller to
 * roll back.
 */
#include "documents/trade/PayPosting.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

#include <cmath>

namespace
{
// Balance fields of UpdateSupplierBalance / UpdateClientBalance.
constexpr int Due = 0;
constexpr int Advance = 1;

// These are the types whose lines post collates, so they alone go through the over-settlement
// check and may import bills.
bool settlesBills(int payType)
{
    return payType == 1 || payType == 3;
}
} // namespace

// The stored payment, as locked for the operation.
struct PayPosting::StoredPay {
    QString OrderNo;
    bool Exists = false;
    bool Checked = false;
    bool Reversed = false; // HasRed, or a reversal copy itself (RedFlag)
    int PayType = 0;
    QString Partner;
    QString Account;
    double Amount = 0;
    double TAdjustAmount = 0;
};

PayPosting::PayPosting(const TradeSide &side, const BillPosting &posting) : m_side(side), m_posting(posting) {}

// Rounding after each subtraction lets a remainder reach exactly 0, which autoAllot tests with ==.
// In plain doubles 0.3 - 0.1 - 0.2 leaves a tiny non-zero rest.
double PayPosting::round4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

PayPosting::PayTypeEffect PayPosting::payTypeEffect(int payType)
{
    PayTypeEffect e;
    // Must agree with post, where types 3 and 4 move balances but no account. Other numbers are
    // not refused here: type 0 gives an enabled account, and it is audit that turns it down.
    e.accountEnabled = payType != 3 && payType != 4;
    e.clearAccount = !e.accountEnabled;
    e.clearLines = payType == 2 || payType == 4 || payType == 5;
    e.importAllowed = settlesBills(payType);
    return e;
}

// Gives each line its open amount in list order until the rest no longer covers one, which then
// takes what is left. An amount of 100 over lines open by 60, 70 and 20 yields 60, 40 and 0. The
// result has one entry per input line, so indexes match.
QList<std::optional<double>> PayPosting::autoAllot(double amount, const QList<AllotLine> &lines)
{
    QList<std::optional<double>> out;
    double rest = round4(amount);
    for (const AllotLine &l : lines) {
        if (!l.hasBill) {
            // No value, as opposed to 0, tells the caller that the line has no bill to allot to.
            out.append(std::nullopt);
            continue;
        }
        if (rest == 0) {
            out.append(0.0);
            continue;
        }
        const double open = round4(l.needPay - l.realPay);
        // Sizes are compared without sign so that negative bills work too: with 50 left, a line
        // needing -30 is taken in full and the rest grows to 80.
        if (round4(std::abs(l.needPay) - std::abs(l.realPay)) > std::abs(rest)) {
            out.append(rest);
            rest = 0;
        } else {
            out.append(open);
            rest = round4(rest - open);
        }
    }
    return out;
}

PayPosting::StoredPay PayPosting::lockPay(const QString &orderNo) const
{
    if (!sqlInTransaction(m_posting.db()))
        throw DbError(QStringLiteral("Payment bills are posted only inside an open transaction."));
    QSqlQuery q = sqlExec(m_posting.db(),
                          QStringLiteral("select coalesce(CheckFlag, 0), coalesce(HasRed, 0) = 1 or coalesce(RedFlag, 0) = 1,"
                                         " coalesce(PayType, 0), %2, RePayType, coalesce(Amount, 0),"
                                         " coalesce(TAdjustAmount, 0) from %1 where OrderNo = :no for update")
                              .arg(sqlName(m_side.PayTable), sqlName(m_side.PartnerColumn)),
                          {{QStringLiteral("no"), orderNo}});
    StoredPay p;
    p.OrderNo = orderNo;
    // The defaults returned here include payment type 0, which post rejects, so a missing row
    // cannot be posted by mistake.
    if (orderNo.isEmpty() || !q.next())
        return p;
    p.Exists = true;
    p.Checked = q.value(0).toInt() == 1;
    p.Reversed = q.value(1).toBool();
    p.PayType = q.value(2).toInt();
    p.Partner = q.value(3).toString();
    p.Account = q.value(4).toString();
    p.Amount = q.value(5).toDouble();
    p.TAdjustAmount = q.value(6).toDouble();
    return p;
}

QString PayPosting::overSettledBill(const QString &orderNo) const
{
    // Locking is a separate pass before the check, so another audit running this method cannot
    // change the paid amounts between the check and the posting.
    const QSqlDatabase &db = m_posting.db();
    const SqlParams key{{QStringLiteral("no"), orderNo}};
    // The settled bills in a fixed order, so two payments take turns.
    for (const auto &[table, type] : {std::pair{m_side.StockTable, 1}, std::pair{m_side.ExpenseTable, 2}})
        sqlExec(db,
                QStringLiteral("select 1 from %1 b where b.OrderNo in (select l.PayOrderNo from %2 l"
                               " where l.OrderNo = :no and l.TableType = %3) order by b.OrderNo for update")
                    .arg(sqlName(table), sqlName(m_side.PayLinesTable))
                    .arg(type),
                key);
    // Lines are summed per bill first, because two lines may fit singly but not together: with 100
    // needed and 60 paid, two lines of 30 give 120 and are refused. The left join also catches a
    // bill that the view does not list.
    QSqlQuery q = sqlExec(
        db,
        QStringLiteral("select l.PayOrderNo from (select PayOrderNo, TableType,"
                       "   sum(coalesce(NowCollated, 0) + coalesce(Adjust, 0)) as Settles from %1"
                       "   where OrderNo = :no and coalesce(PayOrderNo, '') <> '' group by PayOrderNo, TableType) l"
                       " left join %2 v on v.PDOrderNo = l.PayOrderNo and v.TableType = l.TableType"
                       " where v.PDOrderNo is null or coalesce(v.CheckFlag, 0) <> 1 or coalesce(v.RedFlag, 0) = 1"
                       "    or coalesce(v.HasRed, 0) = 1"
                       "    or round(abs(v.RealPayAmount + l.Settles), 4)"
                       "       > round(abs(coalesce(v.NeedPayAmount, 0)), 4)"
                       " order by l.PayOrderNo limit 1")
            .arg(sqlName(m_side.PayLinesTable), sqlName(m_side.PayOpenBillsView)),
        key);
    return q.next() ? q.value(0).toString() : QString();
}

void PayPosting::post(const StoredPay &pay, bool forward) const
{
    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const double a = pay.Amount;
    // `raise` true raises the balance on the audit (and lowers it on the anti-audit).
    const auto balance = [&](int field, bool raise) { (p.*s.UpdateBalance)(pay.Partner, field, a, raise == forward); };
    // The direction flips with forward: where MoneyIn is false, an audit passes false and an
    // anti-audit true.
    const auto account = [&](double amount) { p.UpdateAccountAmount(pay.Account, s.MoneyIn == forward, amount); };
    switch (pay.PayType) {
    case 1:
        (p.*s.CollateLines)(pay.OrderNo, forward);
        balance(Due, false);
        // The due amount falls by the full amount, but the adjustment is not money: with Amount
        // 100 and TAdjustAmount 5 the account moves by 95.
        account(a - pay.TAdjustAmount);
        break;
    case 2:
        balance(Advance, true);
        account(a);
        break;
    // The advance pays the bills, so both balances fall and no account is touched. Type 4 raises
    // both again but collates no lines.
    case 3:
        (p.*s.CollateLines)(pay.OrderNo, forward);
        balance(Due, false);
        balance(Advance, false);
        break;
    case 4:
        balance(Advance, true);
        balance(Due, true);
        break;
    case 5:
        balance(Due, false);
        account(a);
        break;
    default:
        // audit screens the type beforehand, but antiAudit and reverse do not, so an unknown
        // stored type ends here.
        throw DbError(QStringLiteral("The payment type %1 of the bill %2 is unknown!").arg(pay.PayType).arg(pay.OrderNo));
    }
}

QString PayPosting::audit(const QString &orderNo) const
{
    const StoredPay pay = lockPay(orderNo);
    if (!pay.Exists)
        return m_side.EmptyAuditRefusal;
    if (pay.Checked)
        return m_side.AuditedRefusal;
    if (pay.PayType < 1 || pay.PayType > 5)
        return m_side.PayTypeEmpty;
    if (settlesBills(pay.PayType)) {
        const QString bill = overSettledBill(orderNo);
        if (!bill.isEmpty())
            return m_side.PayOverSettled.arg(bill);
    }
    post(pay, true);
    return {};
}

QString PayPosting::antiAudit(const QString &orderNo) const
{
    const StoredPay pay = lockPay(orderNo);
    if (!pay.Exists || !pay.Checked)
        return m_side.PayNotAuditedRefusal;
    // The reversal copy has already offset this bill's postings; taking them back as well would
    // count the reversal twice.
    if (pay.Reversed)
        return m_side.ReversedRefusal;
    const BillPosting &p = m_posting;
    if (p.HasCollatedLinkedBill(m_side.PayTable, m_side.StockTable, orderNo, m_side.PayLinkColumn))
        return m_side.PayFromStockBill;
    if (p.IsGeneratedByAuditedBill(m_side.PayTable, orderNo))
        return m_side.PayFromLinkedBill;
    post(pay, false);
    return {};
}

QString PayPosting::reverse(const QString &orderNo, QString *redNo, const CopyMaker &makeCopy) const
{
    const StoredPay pay = lockPay(orderNo);
    if (pay.Exists && pay.Reversed)
        return m_side.ReversedRefusal;
    if (!pay.Exists || !pay.Checked)
        return m_side.NotAuditedReversal;
    const BillPosting &p = m_posting;
    const QString red = makeCopy ? makeCopy(m_side.PayRedCopy)
                                 : BuildRedCopy(p.db(), m_side.PayTable, orderNo, p.operatorName(), m_side.PayRedCopy);
    if (redNo)
        *redNo = red;
    // The copy is read back from the table and posted forward, so the reversal depends on the
    // signs stored in it.
    post(lockPay(red), true);
    return {};
}
