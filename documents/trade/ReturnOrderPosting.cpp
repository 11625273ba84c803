/*
 * Posts return orders, which send goods back and refund money, with audit, anti-audit and reversal
 * working on the return tables of a TradeSide row. Locking, the moved-lines test, the trial
 * removal and the HasRed marking are borrowed from an OrderPosting built over a copy of that row
 * with the return window and tables swapped in. stockBill and payBill generate the bills, while
 * account and balance moves are made by the operations from the amounts that money reads.
 * lockOrder has to come first, since money takes no lock of its own.
 */
#include "documents/trade/ReturnOrderPosting.h"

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

bool withStock(int kind)
{
    return kind == SettleGoods || kind == SettleBoth;
}

const QString HasRed = QStringLiteral("HasRed");

// Only the window and the two order tables are replaced. The texts and direction flags in the view
// are still those of the plain order, so the operations here take theirs from the Re fields of
// m_side.
TradeSide returnView(const TradeSide &side)
{
    TradeSide view = side;
    view.OrderWindow = side.ReWindow;
    view.OrderTable = side.ReTable;
    view.OrderLinesTable = side.ReLinesTable;
    return view;
}
} // namespace

// OrderPosting keeps a reference to the row it is given, so m_view must be initialised before
// m_order and live as long as it does.
ReturnOrderPosting::ReturnOrderPosting(const TradeSide &side, const BillPosting &posting)
    : m_side(side), m_posting(posting), m_view(returnView(side)), m_order(m_view, posting)
{
}

ReturnOrderPosting::Money ReturnOrderPosting::money(const QString &orderNo) const
{
    QSqlQuery q = sqlExec(m_posting.db(),
                          QStringLiteral("select %2, RePayType, coalesce(ReturnOrderNo, ''), coalesce(Amount, 0),"
                                         " coalesce(PreAmount, 0) from %1 where OrderNo = :no")
                              .arg(sqlName(m_side.ReTable), sqlName(m_side.PartnerColumn)),
                          {{QStringLiteral("no"), orderNo}});
    // Callers have just locked or stored this bill, so a missing row is an error here and not a
    // refusal.
    if (!q.next())
        throw DbError(QStringLiteral("The bill %1 does not exist!").arg(orderNo));
    Money m;
    m.Partner = q.value(0).toString();
    m.Account = q.value(1).toString();
    // Empty when the return names no source order; the operations then skip the returned
    // quantities.
    m.SourceNo = q.value(2).toString();
    m.Amount = q.value(3).toDouble();
    m.PreAmount = q.value(4).toDouble();
    return m;
}

QString ReturnOrderPosting::stockBill(const QString &sourceNo, const QString &memo) const
{
    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString stockNo = p.NextGeneratedNumber(s.StockBillType);
    (p.*s.InsertStockBill)(s.ReWindow, sourceNo, stockNo, memo);
    (p.*s.InsertStockBillLines)(s.ReWindow, sourceNo, stockNo);
    // Stock is posted from the lines of the source document, not from the generated bill. That is
    // why antiAudit can take it back without the bill.
    p.PostLinesStock(s.ReTable, sourceNo, s.ReStockInOutFlag, s.ReStockWithCost);
    return stockNo;
}

// Creates only the bill; the caller moves the account and balances. Type 2 is an advance refund
// without lines. Type 1 gets a line settling the stock bill, unless stockNo is empty.
QString ReturnOrderPosting::payBill(const QString &sourceNo, const QString &memo, int payType,
                                    const QString &stockNo) const
{
    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString payNo = p.NextGeneratedNumber(s.PayBillType);
    // The refund is the negated amount: money comes back from the partner.
    (p.*s.InsertPayBill)(s.ReWindow, sourceNo, payNo, memo, payType, false);
    if (payType == 1 && !stockNo.isEmpty())
        (p.*s.InsertPayBillLine)(s.ReWindow, sourceNo, payNo, stockNo, QString(), false);
    return payNo;
}

QString ReturnOrderPosting::audit(const QString &orderNo) const
{
    const OrderPosting::StoredOrder o = m_order.lockOrder(orderNo);
    if (!o.Exists)
        return m_side.ReEmptyAudit;
    if (o.Checked)
        return m_side.ReAudited;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const Money m = money(orderNo);
    QString stockNo;
    if (withStock(o.Settle)) {
        stockNo = stockBill(orderNo,
                            TradeSide::memo(o.Settle == SettleGoods ? s.ReStockMemo : s.ReStockAndPayMemo, orderNo));
        p.SetBillField(s.ReTable, orderNo, s.StockLinkColumn, stockNo);
        // A return of 100 with settlement 1 lowers the partner's due amount by 100. With
        // settlement 3 the refund below takes its place, so the due amount stays as it is.
        if (o.Settle == SettleGoods)
            (p.*s.UpdateBalance)(m.Partner, 0, m.Amount, false);
        p.UpdateOrderFinished(s.ReLinesTable, orderNo, true, s.ReJXFlag, 2);
    }
    if (o.Settle == SettleMoney) {
        const QString payNo = payBill(orderNo, TradeSide::memo(s.ReAdvanceMemo, orderNo), 2, {});
        p.SetBillField(s.ReTable, orderNo, s.PayLinkColumn, payNo);
        // Settlement 2 gives back an advance, so PreAmount moves the account and balance field 1;
        // settlement 3 uses Amount and records it on the stock bill instead.
        p.UpdateAccountAmount(m.Account, s.ReRefundIn, m.PreAmount);
        (p.*s.UpdateBalance)(m.Partner, 1, m.PreAmount, false);
    } else if (o.Settle == SettleBoth) {
        const QString payNo = payBill(orderNo, TradeSide::memo(s.ReStockAndPayMemo, orderNo), 1, stockNo);
        p.SetBillField(s.ReTable, orderNo, s.PayLinkColumn, payNo);
        p.SetBillField(s.StockTable, stockNo, s.PayLinkColumn, payNo);
        p.UpdateAccountAmount(m.Account, s.ReRefundIn, m.Amount);
        (p.*s.AddStockPaid)(stockNo, m.Amount, 0);
    }
    // Returned quantities concern the source order, so they are updated only when goods moved and
    // such an order is named.
    if (withStock(o.Settle) && !m.SourceNo.isEmpty())
        p.UpdateOrderReturnQty(s.ReReturnQtyKind, orderNo, true);
    return {};
}

QString ReturnOrderPosting::antiAudit(const QString &orderNo) const
{
    const OrderPosting::StoredOrder o = m_order.lockOrder(orderNo);
    if (o.Exists && o.Settle == 0 && m_order.hasMovedLines(orderNo))
        return m_side.ReMovedLines;
    if (!o.Exists || !o.Checked)
        return m_side.ReNotAudited;
    // A reversed bill (or a reversal copy) keeps its postings: its reversal
    // took them back already.
    if (o.Reversed)
        return m_side.ReReversed;
    // The trial looks at the links in the locked snapshot and runs before any change, so a refusal
    // can still be returned as plain text.
    const QString refusal = m_order.removalRefusal(o);
    if (!refusal.isEmpty())
        return refusal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const Money m = money(orderNo);
    if (withStock(o.Settle)) {
        // Unlike in an order's anti-audit, the bill can go before its postings are undone: stock
        // is taken back from the return's own lines, and the amounts are already held in m.
        p.RemoveGeneratedBill(s.StockTable, o.StockNo, orderNo);
        p.SetBillField(s.ReTable, orderNo, s.StockLinkColumn, QString());
        p.PostLinesStock(s.ReTable, orderNo, 1 - s.ReStockInOutFlag, s.ReStockWithCost);
        if (o.Settle == SettleGoods)
            (p.*s.UpdateBalance)(m.Partner, 0, m.Amount, true);
        p.UpdateOrderFinished(s.ReLinesTable, orderNo, false, s.ReJXFlag, 2);
    }
    if (o.Settle == SettleMoney || o.Settle == SettleBoth) {
        p.RemoveGeneratedBill(s.PayTable, o.PayNo, orderNo);
        p.SetBillField(s.ReTable, orderNo, s.PayLinkColumn, QString());
        // The audit's direction is negated, and the amount must be the one the audit used:
        // PreAmount for settlement 2, Amount for 3.
        p.UpdateAccountAmount(m.Account, !s.ReRefundIn, o.Settle == SettleMoney ? m.PreAmount : m.Amount);
        if (o.Settle == SettleMoney)
            (p.*s.UpdateBalance)(m.Partner, 1, m.PreAmount, true);
    }
    if (withStock(o.Settle) && !m.SourceNo.isEmpty())
        p.UpdateOrderReturnQty(s.ReReturnQtyKind, orderNo, false);
    return {};
}

QString ReturnOrderPosting::reverse(const QString &orderNo, QString *redNo, const CopyMaker &makeCopy) const
{
    const OrderPosting::StoredOrder o = m_order.lockOrder(orderNo);
    if (o.Exists && o.Reversed)
        return m_side.ReReversed;
    // Nothing was posted for a bill that is not audited.
    if (!o.Exists || !o.Checked)
        return m_side.ReNotAuditedReversal;

    const BillPosting &p = m_posting;
    const TradeSide &s = m_side;
    const QString red =
        makeCopy ? makeCopy(s.ReRedCopy) : BuildRedCopy(p.db(), s.ReTable, orderNo, p.operatorName(), s.ReRedCopy);
    if (redNo)
        *redNo = red;
    const Money m = money(red); // the copy's negated amounts

    // Filled only when a red stock bill is made here; the refund below then settles that bill. It
    // is not linked from the copy as audit links its bills.
    QString redStockNo;
    if (withStock(o.Settle)) {
        if (!p.IsBillFlagSetByBillOrderNo(s.StockTable, HasRed, orderNo)) {
            redStockNo = stockBill(
                red, TradeSide::memo(o.Settle == SettleGoods ? s.ReRedStockMemo : s.ReRedStockAndPayMemo, orderNo));
            // Settled at once (3), the stock bill never moved the due amount.
            if (o.Settle == SettleGoods)
                (p.*s.UpdateBalance)(m.Partner, 0, m.Amount, false);
            // The original return's link is used, so the bill being reversed is marked and not the
            // red one just made.
            m_order.setHasRed(s.StockTable, p.GetBillField(s.ReTable, s.StockLinkColumn, orderNo));
        }
        // The copy's own lines, whether or not its stock bill was made.
        p.UpdateOrderFinished(s.ReLinesTable, red, true, s.ReJXFlag, 2);
    }
    // The payment has its own HasRed flag, so it is reversed here even if the stock bill was
    // reversed earlier, and skipped if it was itself reversed.
    if ((o.Settle == SettleMoney || o.Settle == SettleBoth) &&
        !p.IsBillFlagSetByBillOrderNo(s.PayTable, HasRed, orderNo)) {
        if (o.Settle == SettleMoney) {
            payBill(red, TradeSide::memo(s.ReRedAdvanceMemo, orderNo), 2, {});
            p.UpdateAccountAmount(m.Account, s.ReRefundIn, m.PreAmount);
            (p.*s.UpdateBalance)(m.Partner, 1, m.PreAmount, false);
        } else {
            // The red refund settles the red stock bill; when the stock bill
            // was reversed on its own there is none to settle.
            payBill(red, TradeSide::memo(s.ReRedStockAndPayMemo, orderNo), 1, redStockNo);
            p.UpdateAccountAmount(m.Account, s.ReRefundIn, m.Amount);
            // Without a red stock bill there is nothing to record the amount on, but the account
            // above still moves, because the refund itself is being reversed.
            if (!redStockNo.isEmpty())
                (p.*s.AddStockPaid)(redStockNo, m.Amount, 0);
        }
        m_order.setHasRed(s.PayTable, p.GetBillField(s.ReTable, s.PayLinkColumn, orderNo));
    }
    // m was read from the copy, so this depends on the copy keeping ReturnOrderNo. It runs whether
    // or not a red stock bill was made, and passes true as the audit does because the copy is
    // posted forward.
    if (withStock(o.Settle) && !m.SourceNo.isEmpty())
        p.UpdateOrderReturnQty(s.ReReturnQtyKind, red, true);
    return {};
}
