#pragma once
#include "documents/trade/OrderPosting.h"

// The postings of a purchase or sales return order, without a window:
// audit, anti-audit and reversal of a STORED return order for settlement
// kinds 0 to 3 (SettleTypeFlag: 0 only the stamp, 1 the goods leave through
// a generated stock bill of the return kind, 2 the advance comes back
// through a generated payment (receipt), 3 both, the refund settling the
// stock bill), in the order the return order window runs them. Everything
// runs through the program's posting routines (line by line stock, balances,
// the return order's own progress and ReturnQty of the source order lines).
//
// As OrderPosting: inside the caller's transaction, never committing; the
// stored bill is locked first and refusals are returned as their text before
// anything changes; the audit stamp and HasRed are the caller's. The
// anti-audit removes the generated bills by number (RemoveGeneratedBill)
// and is refused when one of them was since collated or reversed on its own,
// and for a reversed bill or a reversal copy.
class ReturnOrderPosting {
public:
    using CopyMaker = OrderPosting::CopyMaker;

    ReturnOrderPosting(const TradeSide &side, const BillPosting &posting);

    QString audit(const QString &orderNo) const;
    QString antiAudit(const QString &orderNo) const;
    // `redNo` receives the reversal copy's number.
    QString reverse(const QString &orderNo, QString *redNo = nullptr, const CopyMaker &makeCopy = {}) const;

private:
    // Partner, account, amounts and source order of a stored return order.
    struct Money {
        QString Partner;
        QString Account;
        QString SourceNo;
        double Amount = 0;
        double PreAmount = 0;
    };
    Money money(const QString &orderNo) const;
    // Generates the stock bill of `sourceNo` (the bill or its reversal copy)
    // and posts its lines' stock; returns its number.
    QString stockBill(const QString &sourceNo, const QString &memo) const;
    // Generates the payment (receipt) of `sourceNo`: pay type 2 (advance) or
    // 1 settling `stockNo` (when there is one).
    QString payBill(const QString &sourceNo, const QString &memo, int payType, const QString &stockNo) const;

    const TradeSide &m_side;
    const BillPosting &m_posting;
    TradeSide m_view;     // the side with the return order in the order's place
    OrderPosting m_order; // locking and removal checks on the return order
};
