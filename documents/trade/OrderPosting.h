#pragma once
#include "documents/trade/TradeSide.h"

#include <functional>

// The postings of a purchase or sales order, without a window: audit,
// anti-audit and reversal of a STORED order, for settlement kinds 0 to 3
// (SettleTypeFlag: 0 nothing, 1 goods, 2 money, 3 both), in the order the
// order window runs them. The side's row names the tables, routines, flags
// and texts.
//
// Each operation runs inside the transaction the caller has opened on the
// posting's connection and never commits. It first locks the stored order
// (so a second workstation's operation waits and is then refused) and checks
// the refusals in the window's order; a refusal is returned as its text
// (shown by the window in an information box) and changes nothing. Database
// errors, including the posting functions' refusal of negative stock, are
// thrown; the caller rolls back.
//
// The order's own status columns are the caller's: after a successful
// operation it writes the audit stamp (audit), clears it (anti-audit) or
// sets HasRed on the reversed order (reversal), as the document base's
// status operation does.
class OrderPosting {
public:
    // Stores the reversal copy with the given columns and returns its number
    // (the window's own BuildRedCopy, so the copy is shown afterwards).
    using CopyMaker = std::function<QString(const TRedCopyColumns &)>;

    OrderPosting(const TradeSide &side, const BillPosting &posting);

    // Settlement 1 and 3 generate an audited stock bill (linked in the
    // order's stock link) and post its stock; 1 raises the partner's due
    // amount by it; 2 generates an advance payment (receipt) of PreAmount
    // and posts it; 3 a payment (receipt) of Amount settling the stock bill
    // at once. Refusals: no stored order, an order already audited.
    QString audit(const QString &orderNo) const;

    // Takes the audit's postings back and removes the generated bills
    // (BillPosting::RemoveGeneratedBill) and links. Refusals: settlement 0
    // with a line received (delivered) already, an order not audited, and a
    // generated bill that was since collated or reversed on its own (tried
    // before anything is posted, with the removal routine's own rules).
    QString antiAudit(const QString &orderNo) const;

    // Stores the reversal copy (negated amounts and quantities, FinishFlag
    // and the lines' moved and returned quantities 0, the audit stamp kept)
    // and posts it: the generated bills' negated counterparts, unless the
    // bill was reversed on its own before, which are marked HasRed; the
    // copy's order progress in every case. Refusals: an order reversed (or a
    // reversal copy itself), an order not audited. `redNo` receives the
    // copy's number.
    QString reverse(const QString &orderNo, QString *redNo = nullptr, const CopyMaker &makeCopy = {}) const;

private:
    // The return order posts over the same locking and removal checks.
    friend class ReturnOrderPosting;
    // The stored order, as locked for the operation.
        struct StoredOrder {
        QString OrderNo;
        bool Exists = false;
        int Settle = 0;
        bool Checked = false;
        bool Reversed = false; // HasRed, or a reversal copy itself (RedFlag)
        QString StockNo;       // the stock link
        QString PayNo;         // the payment (receipt) link
        double Amount = 0;
    };
    StoredOrder lockOrder(const QString &orderNo) const;
    bool hasMovedLines(const QString &orderNo) const;
    QString removalRefusal(const StoredOrder &order) const;
    void setHasRed(const QString &table, const QString &orderNo) const;

    const TradeSide &m_side;
    const BillPosting &m_posting;
};
