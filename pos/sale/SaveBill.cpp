#include "pos/sale/SaveBill.h"

#include "common/DownLog.h"
#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/core/ShiftRecords.h"
#include "pos/core/Stores.h"
#include "pos/sale/Pricing.h"

#include <QSqlQuery>

#include <stdexcept>

namespace till
{

namespace
{

// A save the data refuses (balance, voucher, card): rolled back, shown as is.
struct Refusal : std::runtime_error {
    explicit Refusal(const QString &text) : std::runtime_error(text.toStdString()), text(text) {}
    QString text;
};

QString headerText(const DataSet &header, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return header.hasField(name) ? header.valueAt(0, name).toString().trimmed() : QString();
}
double headerAmount(const DataSet &header, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return header.hasField(name) ? header.valueAt(0, name).toDouble() : 0.0;
}

// The number after `orderNo`: its last five digits (or more, written in
// full) counted on.
QString followingNumber(const QString &orderNo)
{
    const int head = orderNo.size() > 5 ? orderNo.size() - 5 : 0;
    bool ok = false;
    const qint64 serial = orderNo.mid(head).toLongLong(&ok);
    if (!ok)
        return orderNo + QStringLiteral("1");
    return orderNo.left(head) + QStringLiteral("%1").arg(serial + 1, 5, 10, QLatin1Char('0'));
}

void setOrderNo(DataSet &Header, DataSet &Lines, const QString &orderNo)
{
    Header.first();
    Header.edit();
    Header.setValue(QStringLiteral("OrderNo"), orderNo);
    Header.post();
    if (!Lines.hasField(QStringLiteral("OrderNo")))
        return;
    for (int row = 0; row < Lines.recordCount(); ++row) {
        Lines.moveTo(row);
        Lines.edit();
        Lines.setValue(QStringLiteral("OrderNo"), orderNo);
        Lines.post();
    }
}

// The amount of the lines that earn no points under the till's settings.
double pointsExcluded(const DataSet &Lines)
{
    std::vector<LineFigures> figures;
    const bool hasFlag = Lines.hasField(QStringLiteral("PriceFlag"));
    for (int row = 0; row < Lines.recordCount(); ++row)
        figures.push_back({Lines.valueAt(row, QStringLiteral("Quantity")).toDouble(),
                           Lines.valueAt(row, QStringLiteral("Amount")).toDouble(),
                           hasFlag ? Lines.valueAt(row, QStringLiteral("PriceFlag")).toInt() : 0});
    return TotalBill(figures, PosContext.SPLinesEarnPoints, PosContext.VIPLinesEarnPoints)
        .PointsExcludedAmount;
}

// UpdateCardTotals: the bill's sale, count and points on its card, and a
// saving card's payment, all relative to the stored values.
void updateCardTotals(const PosStore &store, const DataSet &Header, const DataSet &Lines, SaveOutcome &out)
{
    const QString code = headerText(Header, "CardCode");
    if (PosContext.PerJFAmount <= 0)
        PosContext.PerJFAmount = 1;
    const double realAmount = headerAmount(Header, "RealAmount");
    out.points = BillPoints(realAmount, pointsExcluded(Lines), PosContext.PerJFAmount);
    // The totals grow and the card's kind comes back in one statement; no
    // row means no such card (the save is then rolled back).
    QSqlQuery card = store.exec(
        QStringLiteral("update QTCards set TotalSaleAmount = coalesce(TotalSaleAmount, 0) + :amount,"
                       " TotalSaleCount = coalesce(TotalSaleCount, 0) + 1,"
                       " PointTotal = coalesce(PointTotal, 0) + :points where CardsCode = :code"
                       " returning CardType"),
        {{"amount", realAmount}, {"points", RoundAmount(out.points, 4)}, {"code", code}});
    if (!card.next())
        throw Refusal(QStringLiteral("The member card number input is wrong!"));
    out.cardKind =
        card.value(0).toString().compare(QStringLiteral("Saving card"), Qt::CaseInsensitive) == 0 ? 2 : 1;
    card.finish();
    const double cardPaid = headerAmount(Header, "CardAmount");
    if (out.cardKind == 2 && cardPaid != 0) {
        const int changed =
            store.command(QStringLiteral("update QTCards set Amount = coalesce(Amount, 0) - :paid"
                                         " where CardsCode = :code and coalesce(Amount, 0) >= :paid"),
                          {{"paid", cardPaid}, {"code", code}});
        if (changed != 1)
            throw Refusal(CardBalanceRefusal);
    }
    if (store.onServer())
        RaiseDownLogNo(store.db(), QStringLiteral("QTCards"), QStringLiteral("CardsCode"), code);
}

// MarkVoucherUsed: takes the voucher once; a used one refuses the bill.
void markVoucherUsed(const PosStore &store, const QString &voucherCode)
{
    const int changed =
        store.command(QStringLiteral("update QTVoucher set IsBack = 1"
                                     " where VoucherCode = :code and coalesce(IsBack, 0) = 0"),
                      {{"code", voucherCode}});
    if (changed != 1)
        throw Refusal(VoucherRefusal);
    if (store.onServer())
        RaiseDownLogNo(store.db(), QStringLiteral("QTVoucher"), QStringLiteral("VoucherCode"), voucherCode);
    else
        store.command(
            QStringLiteral(
                "update QTVoucher set DownLogNo ="
                " (select coalesce(max(DownLogNo), 0) + 1 from QTVoucher) where VoucherCode = :code"),
            {{"code", voucherCode}});
}

struct ShiftAmounts {
    QString shiftNo;
    double cash = 0, card = 0, bank = 0, voucher = 0;
};

ShiftAmounts shiftAmountsOf(const DataSet &Header)
{
    ShiftAmounts a;
    a.shiftNo = PosContext.OnOverOrderNo;
    a.cash = headerAmount(Header, "CashAmount");
    a.card = headerAmount(Header, "CardAmount");
    a.bank = headerAmount(Header, "BankCardAmount");
    a.voucher = headerAmount(Header, "Card1Amount");
    return a;
}

// Each payment kind that is not 0 goes to its column and to SaleAmount.
void addShiftAmounts(const PosStore &local, const ShiftAmounts &a)
{
    const std::pair<ShiftColumn, double> parts[] = {{ShiftColumn::CashAmount, a.cash},
                                                    {ShiftColumn::CardAmount, a.card},
                                                    {ShiftColumn::BankCardAmount, a.bank},
                                                    {ShiftColumn::Card1Amount, a.voucher}};
    for (const auto &[column, amount] : parts)
        if (amount != 0)
            AddShiftAmountsOn(local, a.shiftNo, column, true, amount);
}

// Applies the pending shift amounts of `tillBillId` and removes the row,
// in one local transaction; false when there is none.
bool applyPending(const PosStore &local, const QString &tillBillId)
{
    PosStore::Transaction work(local);
    QSqlQuery q =
        local.exec(QStringLiteral("select OnOverOrderNo, CashAmount, CardAmount, BankCardAmount, Card1Amount"
                                  " from QTPendingShiftAmount where TillBillId = :id"),
                   {{"id", tillBillId}});
    if (!q.next())
        return false;
    ShiftAmounts a{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                   q.value(4).toDouble()};
    q.finish();
    addShiftAmounts(local, a);
    local.command(QStringLiteral("delete from QTPendingShiftAmount where TillBillId = :id"),
                  {{"id", tillBillId}});
    work.commit();
    return true;
}

void dropPending(const PosStore &local, const QString &tillBillId)
{
    local.command(QStringLiteral("delete from QTPendingShiftAmount where TillBillId = :id"),
                  {{"id", tillBillId}});
}

} // namespace

SaveOutcome SaveBillOn(const PosStore &target, const PosStore &local, DataSet &Header, DataSet &Lines,
                       bool Live)
{
    SaveOutcome out;
    if (Header.recordCount() != 1) {
        out.refusal = OneHeaderRefusal;
        return out;
    }
    const QString tillBillId = headerText(Header, "TillBillId");
    const bool pending = Live && target.onServer() && !tillBillId.isEmpty();
    bool pendingWritten = false;
    bool failed = false;
    try {
        // A retry of a bill the store already holds writes nothing; shift
        // amounts left pending by an interrupted earlier try are applied.
        if (!tillBillId.isEmpty()) {
            QSqlQuery held =
                target.exec(QStringLiteral("select OrderNo from QTSaleOrder where TillBillId = :id"),
                            {{"id", tillBillId}});
            if (held.next()) {
                out.saved = out.alreadyStored = true;
                out.orderNo = held.value(0).toString();
                held.finish();
                if (target.onServer())
                    applyPending(local, tillBillId);
                return out;
            }
        }
        if (pending) {
            const ShiftAmounts a = shiftAmountsOf(Header);
            local.command(
                QStringLiteral("insert or replace into QTPendingShiftAmount (TillBillId, OrderNo,"
                               " OnOverOrderNo, CashAmount, CardAmount, BankCardAmount, Card1Amount)"
                               " values (:id, :no, :shift, :cash, :card, :bank, :voucher)"),
                {{"id", tillBillId},
                 {"no", headerText(Header, "OrderNo")},
                 {"shift", a.shiftNo},
                 {"cash", a.cash},
                 {"card", a.card},
                 {"bank", a.bank},
                 {"voucher", a.voucher}});
            pendingWritten = true;
        }
        // Two tries of one bill at once: the unique TillBillId refuses the
        // second, whose retry then finds the bill stored.
        PosStore::Transaction work(target);
        {
            QString orderNo = headerText(Header, "OrderNo");
            if (target.onServer()) {
                // Another till's bill may hold the number. A live sale takes
                // the next free one (its receipt is printed after the save);
                // a bill sent up later was printed with its number already,
                // so it is refused and stays on the till to be looked into.
                while (target.RecordExists(QStringLiteral("OrderNo"), QStringLiteral("QTSaleOrder"), orderNo)) {
                    if (!Live)
                        throw Refusal(NumberTakenRefusal.arg(orderNo));
                    orderNo = followingNumber(orderNo);
                }
                if (orderNo != headerText(Header, "OrderNo"))
                    setOrderNo(Header, Lines, orderNo);
            }
            out.orderNo = orderNo;
            target.ExecRowsAsInserts(target.BuildInsertTemplate(QStringLiteral("QTSaleOrder"), Header),
                                     Header);
            target.ExecRowsAsInserts(target.BuildInsertTemplate(QStringLiteral("QTSaleOrderDetail"), Lines),
                                     Lines);
            if (!headerText(Header, "CardCode").isEmpty())
                updateCardTotals(target, Header, Lines, out);
            const QString voucher = headerText(Header, "CardNo1");
            if (!voucher.isEmpty())
                markVoucherUsed(target, voucher);
            if (out.cardKind == 2)
                out.cardBalance = target.ReadCardBalance(headerText(Header, "CardCode"));
            if (Live && !target.onServer()) {
                addShiftAmounts(target, shiftAmountsOf(Header));
                // This save counts the bill on the shift: a pending row of an
                // earlier linked-net try (its connection lost as the server
                // committed) must not count it again at the next online start.
                if (!tillBillId.isEmpty())
                    dropPending(target, tillBillId);
            }
        }
        work.commit();
    } catch (const Refusal &r) {
        failed = true;
        out.refused = true;
        out.refusal = r.text;
    } catch (const DbError &e) {
        failed = true;
        out.refusal = e.message();
        // A lost connection may have committed: the pending row stays for
        // the settling at the next online start.
        if (e.connectionLost())
            pendingWritten = false;
    } catch (const std::exception &e) {
        failed = true;
        out.refusal = QString::fromUtf8(e.what());
    }
    if (failed) {
        // A closed connection fails without a text: never taken for a save.
        if (out.refusal.trimmed().isEmpty())
            out.refusal = target.isOpen() ? QStringLiteral("The database gave no reason.")
                                          : QStringLiteral("The connection to the database is not open.");
        if (pendingWritten) {
            try {
                dropPending(local, tillBillId);
            } catch (const std::exception &) {
                // Left for the settling at the next online start.
            }
        }
        return out;
    }
    out.saved = true;
    if (Live && target.onServer() && tillBillId.isEmpty()) {
        // A bill without an identity cannot wait pending: its amounts go
        // to the shift at once.
        try {
            addShiftAmounts(local, shiftAmountsOf(Header));
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
    if (pending) {
        try {
            applyPending(local, tillBillId);
        } catch (const std::exception &) {
            // The bill is stored; the row waits for the next online start.
        }
    }
    return out;
}

bool SavePosBill(DataSet &Header, DataSet &Lines, bool Live, SaveOutcome *outcome)
{
    Stores &stores = Stores::instance();
    const PosStore &target = stores.byMode();
    SaveOutcome out = SaveBillOn(target, stores.local(), Header, Lines, Live);
    if (!out.saved) {
        QString text = out.refusal;
        if (text != CardBalanceRefusal && text != VoucherRefusal && text != OneHeaderRefusal)
            text = (target.onServer() ? QStringLiteral(" Saving pos bill has failed! Reason: ")
                                      : QStringLiteral("Saving pos bill has failed! Reason:")) +
                   out.refusal;
        MessageService::current().show(QString(), text, MsgIcon::Error, MsgButtons::Ok);
    }
    if (outcome)
        *outcome = out;
    return out.saved;
}

QList<BillReason> SetAsideBills(const PosStore &local)
{
    QList<BillReason> out;
    QSqlQuery q = local.exec(QStringLiteral("select s.OrderNo, s.Reason from QTSetAsideBill s"
                                            " join QTSaleOrder b on b.OrderNo = s.OrderNo order by s.OrderNo"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

int SettlePendingShiftAmounts(const PosStore &server, const PosStore &local)
{
    QStringList ids;
    QSqlQuery q = local.exec(QStringLiteral("select TillBillId from QTPendingShiftAmount order by OrderNo"));
    while (q.next())
        ids << q.value(0).toString();
    q.finish();
    int applied = 0;
    for (const QString &id : ids) {
        const bool held =
            server.exec(QStringLiteral("select 1 from QTSaleOrder where TillBillId = :id"), {{"id", id}})
                .next();
        if (held) {
            if (applyPending(local, id))
                ++applied;
        } else {
            dropPending(local, id);
        }
    }
    return applied;
}

} // namespace till
