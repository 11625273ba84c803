/*
 * Audits, un-audits and reverses one stored order by generating or removing its stock and payment
 * bills and moving stock, account and partner balances through BillPosting. Each public operation
 * starts with lockOrder, which reads the order's row under a lock; the refusal checks and the
 * settlement kind of that snapshot then decide which steps run. Tables, texts and the purchase or
 * sales routines come from the TradeSide row, the routines as member function pointers called on
 * the posting object. The stock part runs before the payment part, because with settlement 3 the
 * payment needs the stock bill's number.
 */
#include "documents/trade/OrderPosting.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

namespace
{
// Settlement kinds (SettleTypeFlag).
constexpr int SettleGoods = 1;
constexpr int SettleMoney = 2;
constexpr int SettleBoth = 3;

// Settlement 0 and a kind outside 1 to 3 fail both this test and withPay, so audit and reverse
// generate no bill for them.
bool withStock(int kind)
{
    return kind == SettleGoods || kind == SettleBoth;
}

bool withPay(int kind)
{
    return kind == SettleMoney || kind == SettleBoth;
}

const QString HasRed = QStringLiteral("HasRed");
} // namespace

OrderPosting::OrderPosting(const TradeSide &side, const BillPosting &posting) : m_side(side), m_posting(posting) {}

OrderPosting::StoredOrder OrderPosting::lockOrder(const QString &orderNo) const
{
    // The row lock taken below lasts until the transaction ends. Without an open one it would be
    // gone once the statement finished, and the checked flags could change before the postings
    // run.
    if (!sqlInTransaction(m_posting.db()))
        throw DbError(QStringLiteral("Orders are posted only inside an open transaction."));
    QSqlQuery q = sqlExec(m_posting.db(),
                          QStringLiteral("select coalesce(SettleTypeFlag, 0), coalesce(CheckFlag, 0),"
                                         " coalesce(HasRed, 0) = 1 or coalesce(RedFlag, 0) = 1,"
                                         " coalesce(%2, ''), coalesce(%3, ''), coalesce(Amount, 0)"
                                         " from %1 where OrderNo = :no for update")
                              .arg(sqlName(m_side.OrderTable), sqlName(m_side.StockLinkColumn),
                                   sqlName(m_side.PayLinkColumn)),
                          {{QStringLiteral("no"), orderNo}});
    StoredOrder o;
    o.OrderNo = orderNo;
    // An empty number or a missing row comes back with Exists false and the default values, so
    // callers test Exists before they rely on the other fields.
    if (orderNo.isEmpty() || !q.next())
        return o;
    o.Exists = true;
    o.Settle = q.value(0).toInt();
    o.Checked = q.value(1).toInt() == 1;
    o.Reversed = q.value(2).toBool();
    o.StockNo = q.value(3).toString();
    o.PayNo = q.value(4).toString();
    o.Amount = q.value(5).toDouble();
    return o;
}

// A null quantity counts as zero and a negative one as moved. Both anti-audits ask this for
// settlement 0 only: such an order has no generated bill whose removal could refuse, so its lines
// are the only trace of goods already handled.
bool OrderPosting::hasMovedLines(const QString &orderNo) const
{
    return sqlScalar(m_posting.db(),
                     QStringLiteral("select exists (select 1 from %1 where OrderNo = :no and coalesce(%2, 0) <> 0)")
                         .arg(sqlName(m_side.OrderLinesTable), sqlName(m_side.MovedQtyColumn)),
                     {{QStringLiteral("no"), orderNo}})
        .toBool();
}

// Whether the generated bills can go, by the removal routine's own rules
// (not collated since, not reversed on their own): the removal is tried under
// a savepoint and undone, before anything is posted. The routine's refusal
// text, naming the bill, is returned; a server error is thrown.
QString OrderPosting::removalRefusal(const StoredOrder &order) const
{
    const QSqlDatabase &db = m_posting.db();
    sqlExec(db, QStringLiteral("savepoint order_removal_check"));
    QString refusal;
    try {
        // The stock bill first: the order's own payment still names it.
        if (withStock(order.Settle) && !order.StockNo.isEmpty())
            m_posting.RemoveGeneratedBill(m_side.StockTable, order.StockNo, order.OrderNo);
        if (withPay(order.Settle) && !order.PayNo.isEmpty())
            m_posting.RemoveGeneratedBill(m_side.PayTable, order.PayNo, order.OrderNo);
    } catch (const DbError &e) {
        // An error without an SQL state on a live connection is taken as the routine's own refusal
        // and becomes text. Anything else is thrown on with the savepoint still open, which the
        // caller's full rollback clears.
        if (!e.sqlState().isEmpty() || e.connectionLost())
            throw; // the caller rolls the whole transaction back
        refusal = e.message();
    }
    // This runs after a successful trial as well as after a refusal, so the trial removal never
    // stays. Rolling back to a savepoint leaves it defined, hence the separate release.
    sqlExec(db, QStringLiteral("rollback to savepoint order_removal_check"));
    sqlExec(db, QStringLiteral("release savepoint order_removal_check"));
    return refusal;
}

// An empty number means the order holds no link, so there is no bill to mark.
void OrderPosting::setHasRed(const QString &table, const QString &orderNo) const
{
    if (!orderNo.isEmpty())
        m_posting.SetBillField(table, orderNo, HasRed, QStringLiteral("1"));
}

QString OrderPosting::audit(const QString &orderNo) const
{
    const StoredOrder o = lockOrder(orderNo);
    if (!o.Exists)
        return m_side.EmptyAuditRefusal;
    if (o.Checked)
        return m_side.AuditedRefusal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString &man = p.operatorName();
    // Declared outside the stock branch because settlement 3 names this bill in the payment line
    // further down.
    QString stockNo;
    if (withStock(o.Settle)) {
        stockNo = p.NextGeneratedNumber(s.StockBillType);
        const QString memo = TradeSide::memo(o.Settle == SettleGoods ? s.StockMemo : s.StockAndPayMemo, orderNo);
        (p.*s.InsertStockBill)(s.OrderWindow, orderNo, stockNo, memo);
        (p.*s.InsertStockBillLines)(s.OrderWindow, orderNo, stockNo);
        p.SetBillField(s.OrderTable, orderNo, s.StockLinkColumn, stockNo);
        // Stock moves in the side's own direction here; antiAudit makes the same call with 1 -
        // StockInOutFlag, which turns 1 into 0 and 0 into 1.
        p.UpdateCKStock(stockNo, s.StockTable, s.StockInOutFlag, s.ChangCPrice, s.JXFlag, 4, QString());
        // antiAudit repeats this call with the fourth and fifth arguments changed from 0, 1 to 1,
        // 0, and does the same for the payment calls below. A change to one side of such a pair
        // needs the matching change in the other.
        if (o.Settle == SettleGoods)
            (p.*s.UpdatePay)(stockNo, 0, 0, 0, 1, 0, man);
    }
    if (o.Settle == SettleMoney) {
        const QString payNo = p.NextGeneratedNumber(s.PayBillType);
        (p.*s.InsertPayBill)(s.OrderWindow, orderNo, payNo, TradeSide::memo(s.AdvanceMemo, orderNo), 2, true);
        p.SetBillField(s.OrderTable, orderNo, s.PayLinkColumn, payNo);
        (p.*s.UpdatePay)(payNo, 1, 0, 0, 1, 1, man);
    } else if (o.Settle == SettleBoth) {
        const QString payNo = p.NextGeneratedNumber(s.PayBillType);
        (p.*s.InsertPayBill)(s.OrderWindow, orderNo, payNo, TradeSide::memo(s.StockAndPayMemo, orderNo), 1, true);
        (p.*s.InsertPayBillLine)(s.OrderWindow, orderNo, payNo, stockNo, QString(), true);
        p.SetBillField(s.OrderTable, orderNo, s.PayLinkColumn, payNo);
        // The payment number is stored on the stock bill as well as on the order, so the payment
        // can be found from either of them.
        p.SetBillField(s.StockTable, stockNo, s.PayLinkColumn, payNo);
        (p.*s.UpdatePay)(payNo, 2, 1, 0, 1, 1, man);
        (p.*s.AddStockPaid)(stockNo, o.Amount, 0);
    }
    return {};
}

QString OrderPosting::antiAudit(const QString &orderNo) const
{
    const StoredOrder o = lockOrder(orderNo);
    // This test comes before the audited test, so an unaudited order of settlement 0 with moved
    // lines gets the moved-lines text.
    if (o.Exists && o.Settle == 0 && hasMovedLines(orderNo))
        return m_side.MovedLinesRefusal;
    if (!o.Exists || !o.Checked)
        return m_side.NotAuditedRefusal;
    // A refusal has to leave nothing changed, and the real removals below come after stock and
    // balances have moved, so they are tried up front.
    const QString refusal = removalRefusal(o);
    if (!refusal.isEmpty())
        return refusal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString &man = p.operatorName();
    if (withStock(o.Settle)) {
        // The stock bill's kind and the reversed direction.
        p.UpdateCKStock(o.StockNo, s.StockTable, 1 - s.StockInOutFlag, s.ChangCPrice, s.JXFlag, 4, QString());
        if (o.Settle == SettleGoods)
            (p.*s.UpdatePay)(o.StockNo, 0, 0, 1, 0, 0, man);
        // The bill is removed only after the calls above, which are given its number to work from.
        // With settlement 3 its payment is still in place at this point, the same sequence that
        // removalRefusal tried.
        p.RemoveGeneratedBill(s.StockTable, o.StockNo, orderNo);
        p.SetBillField(s.OrderTable, orderNo, s.StockLinkColumn, QString());
    }
    if (withPay(o.Settle)) {
        if (o.Settle == SettleMoney)
            (p.*s.UpdatePay)(o.PayNo, 1, 0, 1, 0, 1, man);
        else
            (p.*s.UpdatePay)(o.PayNo, 2, 1, 1, 0, 1, man);
        p.RemoveGeneratedBill(s.PayTable, o.PayNo, orderNo);
        p.SetBillField(s.OrderTable, orderNo, s.PayLinkColumn, QString());
    }
    return {};
}

QString OrderPosting::reverse(const QString &orderNo, QString *redNo, const CopyMaker &makeCopy) const
{
    const StoredOrder o = lockOrder(orderNo);
    if (o.Exists && o.Reversed)
        return m_side.ReversedRefusal;
    // Nothing was posted for an order that is not audited: a reversal would
    // post negated bills of it.
    if (!o.Exists || !o.Checked)
        return m_side.NotAuditedReversal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString red = makeCopy ? makeCopy(s.OrderRedCopy)
                                 : BuildRedCopy(p.db(), s.OrderTable, orderNo, p.operatorName(), s.OrderRedCopy);
    // The number is handed out before the postings run, so after a throw it may name a copy that
    // the caller's rollback takes away again.
    if (redNo)
        *redNo = red;

    // The copy's partner, account and (negative) amounts.
    QSqlQuery q = sqlExec(p.db(),
                          QStringLiteral("select %2, RePayType, coalesce(Amount, 0), coalesce(PreAmount, 0)"
                                         " from %1 where OrderNo = :no")
                              .arg(sqlName(s.OrderTable), sqlName(s.PartnerColumn)),
                          {{QStringLiteral("no"), red}});
    // A copy number without a stored row is thrown instead of returned as a refusal, because the
    // copy step may already have written something that only a rollback undoes.
    if (!q.next())
        throw DbError(QStringLiteral("The bill %1 does not exist!").arg(red));
    const QString partner = q.value(0).toString();
    const QString account = q.value(1).toString();
    // The copy's amounts are negated, so the postings below keep the audit's direction: for an
    // order of 100, redAmount is -100, and raising the due amount by it lowers the balance by 100.
    const double redAmount = q.value(2).toDouble();
    const double redPreAmount = q.value(3).toDouble();

    // Stays empty when the settlement has no stock part or when the stock bill was reversed on its
    // own; the payment part below tests for that.
    QString redStockNo;
    if (withStock(o.Settle)) {
        if (!p.IsBillFlagSetByBillOrderNo(s.StockTable, HasRed, orderNo)) {
            redStockNo = p.NextGeneratedNumber(s.StockBillType);
            const QString memo =
                TradeSide::memo(o.Settle == SettleGoods ? s.RedStockMemo : s.RedStockAndPayMemo, orderNo);
            (p.*s.InsertStockBill)(s.OrderWindow, red, redStockNo, memo);
            (p.*s.InsertStockBillLines)(s.OrderWindow, red, redStockNo);
            p.PostLinesStock(s.OrderTable, red, s.StockInOutFlag, s.RedStockWithCost);
            // Settled at once (3), the stock bill never raised the due amount.
            if (o.Settle == SettleGoods)
                (p.*s.UpdateBalance)(partner, 0, redAmount, true);
            // The link is read from the original order, so its own bill is marked and not the new
            // red one. GetBillField takes the field before the number, SetBillField the number
            // before the field.
            setHasRed(s.StockTable, p.GetBillField(s.OrderTable, s.StockLinkColumn, orderNo));
        }
        // The copy's own lines, whether or not its stock bill was made.
        p.UpdateOrderFinished(s.OrderLinesTable, red, true, s.JXFlag, 2);
    }
    // Stock bill and payment are judged by their own HasRed flags, so one that was reversed
    // separately is skipped while the other is still reversed here.
    if (withPay(o.Settle) && !p.IsBillFlagSetByBillOrderNo(s.PayTable, HasRed, orderNo)) {
        const QString payNo = p.NextGeneratedNumber(s.PayBillType);
        if (o.Settle == SettleMoney) {
            (p.*s.InsertPayBill)(s.OrderWindow, red, payNo, TradeSide::memo(s.RedAdvanceMemo, orderNo), 2, true);
            // An advance moves the account and balance field 1 by PreAmount, whereas the
            // settlement 3 branch works with Amount and leaves the partner's balance alone.
            p.UpdateAccountAmount(account, s.MoneyIn, redPreAmount);
            (p.*s.UpdateBalance)(partner, 1, redPreAmount, true);
            setHasRed(s.PayTable, p.GetBillField(s.OrderTable, s.PayLinkColumn, orderNo));
        } else {
            (p.*s.InsertPayBill)(s.OrderWindow, red, payNo, TradeSide::memo(s.RedStockAndPayMemo, orderNo), 1,
                                 true);
            // The red payment settles the red stock bill; when the stock bill
            // was reversed on its own there is none to settle.
            if (!redStockNo.isEmpty())
                (p.*s.InsertPayBillLine)(s.OrderWindow, red, payNo, redStockNo, QString(), true);
            p.UpdateAccountAmount(account, s.MoneyIn, redAmount);
            if (!redStockNo.isEmpty())
                (p.*s.AddStockPaid)(redStockNo, redAmount, 0);
            setHasRed(s.PayTable, p.GetBillField(s.OrderTable, s.PayLinkColumn, orderNo));
        }
    }
    return {};
}
