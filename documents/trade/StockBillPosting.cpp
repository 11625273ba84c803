#include "documents/trade/StockBillPosting.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

#include <cmath>

namespace
{
constexpr int Receiving = 1; // receiving (delivery)
constexpr int Return = 2;

const QString HasRed = QStringLiteral("HasRed");

bool knownKind(int kind)
{
    return kind == Receiving || kind == Return;
}

// The table of a bill's source: the order (kind 1) or the return order (kind 2).
QString sourceTable(const TradeSide &side, int kind)
{
    return kind == Receiving ? side.OrderTable : side.StockReturnOrderTable;
}

// Locks the bill's source before its state is read or anything is posted:
// bills of one order then post one after the other, and the second sees the
// progress (and completion) of the first. Every operation takes the source
// before the stock rows, as the order's own postings do.
void lockSource(const QSqlDatabase &db, const TradeSide &side, int kind, const QString &sourceNo)
{
    if (sourceNo.isEmpty())
        return;
    sqlExec(db, QStringLiteral("select 1 from %1 where OrderNo = :no for update").arg(sqlName(sourceTable(side, kind))),
            {{QStringLiteral("no"), sourceNo}});
}

// Money rounded as stored (numeric(18,4)): an unpaid rest below that is none.
bool isZero(double amount)
{
    return std::abs(amount) < 0.00005;
}
} // namespace

// The stored bill, as locked for the operation.
struct StockBillPosting::StoredBill {
    bool Exists = false;
    int Kind = 0;          // InOutTypeNo
    bool Collated = false; // paid at audit (CollateType not 0)
    bool Checked = false;
    bool Reversed = false; // HasRed, or a reversal copy itself (RedFlag)
    QString BillOrderNo;   // the source order
    QString PayNo;         // the settling payment (receipt)
};

StockBillPosting::StockBillPosting(const TradeSide &side, const BillPosting &posting)
    : m_side(side), m_posting(posting)
{
}

StockBillPosting::StoredBill StockBillPosting::lockBill(const QString &orderNo) const
{
    if (!sqlInTransaction(m_posting.db()))
        throw DbError(QStringLiteral("Stock bills are posted only inside an open transaction."));
    QSqlQuery q = sqlExec(m_posting.db(),
                          QStringLiteral("select coalesce(InOutTypeNo, 0), coalesce(CollateType, 0) <> 0,"
                                         " coalesce(CheckFlag, 0) = 1,"
                                         " coalesce(HasRed, 0) = 1 or coalesce(RedFlag, 0) = 1,"
                                         " coalesce(BillOrderNo, ''), coalesce(%2, '')"
                                         " from %1 where OrderNo = :no for update")
                              .arg(sqlName(m_side.StockTable), sqlName(m_side.PayLinkColumn)),
                          {{QStringLiteral("no"), orderNo}});
    StoredBill b;
    if (orderNo.isEmpty() || !q.next())
        return b;
    b.Exists = true;
    b.Kind = q.value(0).toInt();
    b.Collated = q.value(1).toBool();
    b.Checked = q.value(2).toBool();
    b.Reversed = q.value(3).toBool();
    b.BillOrderNo = q.value(4).toString();
    b.PayNo = q.value(5).toString();
    return b;
}

int StockBillPosting::direction(int kind) const
{
    return kind == Receiving ? m_side.StockInOutFlag : 1 - m_side.StockInOutFlag;
}

int StockBillPosting::jxFlag(int kind) const
{
    return kind == Receiving ? m_side.JXFlag : m_side.StockReturnJXFlag;
}

bool StockBillPosting::HasPaidAmount(const QString &orderNo) const
{
    return sqlScalar(m_posting.db(),
                     QStringLiteral("select exists (select 1 from %1 where OrderNo = :no"
                                    " and (coalesce(PayAmount, 0) <> 0 or coalesce(AdjustAmount, 0) <> 0))")
                         .arg(sqlName(m_side.StockTable)),
                     {{QStringLiteral("no"), orderNo}})
        .toBool();
}

QString StockBillPosting::audit(const QString &orderNo) const
{
    const StoredBill b = lockBill(orderNo);
    const TradeSide &s = m_side;
    if (!b.Exists)
        return s.StockEmptyAudit;
    // A bill of no known kind would post nothing and still be stamped.
    if (!knownKind(b.Kind))
        return s.StockKindRefusal;
    const BillPosting &p = m_posting;
    if (!b.BillOrderNo.isEmpty()) {
        lockSource(p.db(), s, b.Kind, b.BillOrderNo);
        const BillPosting::SourceOrderState source =
            p.GetSourceOrderState(s.StockTable, sourceTable(s, b.Kind), orderNo);
        if (source.FinishFlag == 1)
            return s.StockSourceFinished;
        if (source.StopFlag == 1)
            return s.StockSourceStopped;
    }
    if (b.Checked)
        return s.StockAudited;

    p.UpdateCKStock(orderNo, s.StockTable, direction(b.Kind), s.ChangCPrice, jxFlag(b.Kind), 4, QString());
    (p.*s.UpdatePay)(orderNo, 0, b.Collated ? 1 : 0, 0, b.Kind == Receiving ? 1 : 0, 0, p.operatorName());
    if (s.StockOwnStamp)
        sqlCommand(p.db(),
                   QStringLiteral("update %1 set CheckFlag = 1, CheckMan = :man, CheckDate = localtimestamp(0)"
                                  " where OrderNo = :no")
                       .arg(sqlName(s.StockTable)),
                   {{QStringLiteral("man"), p.operatorName()}, {QStringLiteral("no"), orderNo}});
    return {};
}

QString StockBillPosting::antiAudit(const QString &orderNo) const
{
    const StoredBill b = lockBill(orderNo);
    const TradeSide &s = m_side;
    if (b.Exists && HasPaidAmount(orderNo))
        return s.StockPaidRefusal;
    if (!b.Exists || !b.Checked)
        return s.StockNotAudited;
    if (b.Reversed)
        return s.StockReversed;
    const BillPosting &p = m_posting;
    // The order (or return order) that generated the bill takes it back itself.
    if (p.IsGeneratedByAuditedBill(s.StockTable, orderNo))
        return s.StockGeneratedRefusal;
    if (!knownKind(b.Kind))
        return s.StockKindRefusal;

    lockSource(p.db(), s, b.Kind, b.BillOrderNo);
    p.UpdateCKStock(orderNo, s.StockTable, 1 - direction(b.Kind), s.ChangCPrice, jxFlag(b.Kind), 4, QString());
    (p.*s.UpdatePay)(orderNo, 0, b.Collated ? 1 : 0, 1, b.Kind == Receiving ? 0 : 1, 0, p.operatorName());
    if (s.StockOwnStamp)
        sqlCommand(p.db(),
                   QStringLiteral("update %1 set CheckFlag = 0, CheckMan = '', CheckDate = null where OrderNo = :no")
                       .arg(sqlName(s.StockTable)),
                   {{QStringLiteral("no"), orderNo}});
    return {};
}

QString StockBillPosting::reverse(const QString &orderNo, QString *redNo, const CopyMaker &makeCopy) const
{
    const StoredBill b = lockBill(orderNo);
    const TradeSide &s = m_side;
    if (b.Exists && b.Reversed)
        return s.StockReversed;
    // Nothing was posted for a bill that is not audited.
    if (!b.Exists || !b.Checked)
        return s.StockNotAuditedReversal;
    if (!knownKind(b.Kind))
        return s.StockKindRefusal;

    const BillPosting &p = m_posting;
    lockSource(p.db(), s, b.Kind, b.BillOrderNo);
    const QString red = makeCopy ? makeCopy(s.StockRedCopy)
                                 : BuildRedCopy(p.db(), s.StockTable, orderNo, p.operatorName(), s.StockRedCopy);
    if (redNo)
        *redNo = red;

    // The copy's partner, account, (negative) Amount and date.
    QSqlQuery q = sqlExec(p.db(),
                          QStringLiteral("select %2, RePayType, coalesce(Amount, 0), OrderDate"
                                         " from %1 where OrderNo = :no")
                              .arg(sqlName(s.StockTable), sqlName(s.PartnerColumn)),
                          {{QStringLiteral("no"), red}});
    if (!q.next())
        throw DbError(QStringLiteral("The bill %1 does not exist!").arg(red));
    const QString partner = q.value(0).toString();
    const QString account = q.value(1).toString();
    const double redAmount = q.value(2).toDouble();
    const QDate redDate = q.value(3).toDate();

    const bool receiving = b.Kind == Receiving;
    // The due amount rose by the Amount for kind 1 and fell for kind 2.
    const int dueSign = receiving ? 1 : -1;
    p.PostLinesStock(s.StockTable, red, direction(b.Kind), s.RedStockWithCost);

    // The settling payment (receipt) the audit wrote, unless it was reversed
    // on its own (its reversal has put its amount back on the due amount).
    const bool payment = b.Collated && !b.PayNo.isEmpty() && !p.IsBillFlagSet(s.PayTable, HasRed, b.PayNo);
    if (!payment) {
        (p.*s.UpdateBalance)(partner, 0, redAmount, receiving);
    } else {
        // What it paid, signed as stored: the audit moved the due amount by
        // dueSign × Amount − paid and the account by paid (out on the
        // purchase side). Less than the Amount may have been paid.
        const double paid = sqlScalar(p.db(),
                                      QStringLiteral("select coalesce(Amount, 0) from %1 where OrderNo = :no")
                                          .arg(sqlName(s.PayTable)),
                                      {{QStringLiteral("no"), b.PayNo}})
                                .toDouble();
        const QString payNo = p.NextGeneratedNumber(s.PayBillType);
        const QString memo = TradeSide::memo(s.StockRedPayMemos.value(b.Kind - 1), orderNo);
        (p.*s.InsertPayBill)(s.StockWindow, red, payNo, memo, 1, receiving);
        (p.*s.InsertPayBillLine)(s.StockWindow, red, payNo, red, memo, receiving);
        // The red payment takes back what the payment paid, not the Amount.
        sqlCommand(p.db(), QStringLiteral("update %1 set Amount = :amount where OrderNo = :no").arg(sqlName(s.PayTable)),
                   {{QStringLiteral("amount"), -paid}, {QStringLiteral("no"), payNo}});
        sqlCommand(p.db(),
                   QStringLiteral("update %1 set NowCollated = :amount, Amount = :amount where OrderNo = :no")
                       .arg(sqlName(s.StockPayLinesTable)),
                   {{QStringLiteral("amount"), -paid}, {QStringLiteral("no"), payNo}});
        p.SetBillField(s.PayTable, b.PayNo, HasRed, QStringLiteral("1"));
        p.UpdateAccountAmount(account, true, (s.MoneyIn ? -1 : 1) * paid);
        const double unpaidRest = dueSign * -redAmount - paid;
        if (!isZero(unpaidRest))
            (p.*s.UpdateBalance)(partner, 0, -unpaidRest, true);
    }

    p.UpdateOrderFinished(s.StockLinesTable, red, true, jxFlag(b.Kind), 1);
    if (receiving && s.StockLastBuyPrice)
        p.UpdateLastBuyPrice(s.StockLinesTable, red, redDate);
    return {};
}
