#pragma once
#include "documents/trade/OrderPosting.h"
#include "documents/trade/TradeSide.h"

// The postings of a purchase or sales expense bill, without a window: audit,
// anti-audit and reversal of a STORED bill, in the order the expense window
// runs them. The side's row names the tables, routines, types and texts.
//
// What a bill does depends on its expense type (compared after trimming
// blanks) and on whether it is settled at once (CollateType 1):
// - not settled: the partner's due amount moves by the bill's Amount, up or
//   down by type (the company's own fee moves nothing);
// - settled at once: an audited payment (receipt) of the amount is generated
//   with one line settling the bill, the bill's PayAmount is the amount and
//   the account moves; the company's own fee generates nothing.
//
// Each operation runs inside the transaction the caller has opened and never
// commits; it locks the stored bill first and returns a refusal as text
// (nothing changed). Database errors are thrown. The bill's own status
// columns (audit stamp, HasRed) are the caller's, as with OrderPosting.
class ExpensePosting {
public:
    using CopyMaker = OrderPosting::CopyMaker;

    // The expense types of a bill.
    enum class Kind { PartnerPays, WePay, SelfFee, Unknown };

    ExpensePosting(const TradeSide &side, const BillPosting &posting);

    // The kind of an ExpenseType text of this side (blanks around ignored).
    Kind kindOf(const QString &expenseType) const;

    // Refusals: no stored bill, a bill audited already, an unknown type.
    QString audit(const QString &orderNo) const;
    // Refusals: a bill not audited or reversed; a bill not settled at once
    // that payments have settled in part; a generated payment that was since
    // reversed or collated on its own (the removal routine's text).
    QString antiAudit(const QString &orderNo) const;
    // Stores the reversal copy and posts it. Refusals: a bill reversed (or a
    // reversal copy), a bill not audited. `redNo` receives the copy's number.
    QString reverse(const QString &orderNo, QString *redNo = nullptr, const CopyMaker &makeCopy = {}) const;

private:
    struct StoredBill;
    StoredBill lockBill(const QString &orderNo) const;
    // The due amount's direction for a kind: true raises it.
    bool dueAdd(Kind kind) const;
    // Generated payment of `amountBill` (the bill itself or its reversal
    // copy) settling it; returns its number.
    QString generatePay(const StoredBill &bill, const QString &amountBill, const QString &memo) const;

    const TradeSide &m_side;
    const BillPosting &m_posting;
};
