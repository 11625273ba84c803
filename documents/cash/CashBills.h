#pragma once
#include "documents/engine/RedCopy.h"
#include "documents/engine/RootSelectOrder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class BillPosting;

// The cash and bank bills: the other-expense bill, the other-income bill and
// the saving-and-drawing bill. They move the running balances of the cash
// and bank accounts (JBAccountDetail.Amount) and nothing else. What the three
// differ in is a row of CashBillKinds(); the postings are a pure function
// (kind, action, stored bill) -> ordered account moves, run by one executor
// inside the status operation's transaction.

enum class TCashAction { Audit, AntiAudit, Reversal };

struct TCashBillKind {
    QString windowClass;      // the BillCatalogue row: tables, keys, bill type
    QString caption;          // window caption, title and menu entry
    QString accountLabel;     // header account caption; empty: no header account (per-line transfers)
    QString accountEmptyText; // ValidateBill: no resolved header account
    QString noLinesText;      // ValidateBill: no line kept
    QStringList footer;       // slstFieldNames
    // A line is stored when every one of these columns holds a value.
    QStringList keptLineColumns;
    // Header account bills: the audit adds the header Amount (income) or
    // subtracts it (expense).
    bool auditAdds = false;
    BillListDialog listDialog;

    bool perLine() const { return accountLabel.isEmpty(); }
};

// One change of an account's running balance.
struct TAccountMove {
    QString account;  // AccSubjectNo
    bool add = false; // true raises the balance by amount, false lowers it
    double amount = 0;

    bool operator==(const TAccountMove &other) const;
    // "+50 on 002", "-100 on 001"
    QString describe() const;
};

// The three rows, by window class.
const QList<TCashBillKind> &CashBillKinds();
const TCashBillKind *CashBillKind(const QString &windowClass);
// The rows of their list dialogs.
QList<BillListDialog> CashBillListDialogs();
// The reversal copy: Amount negated on header and lines, memo "Invalided bill [".
TRedCopyColumns CashRedCopyColumns();

// The account moves of `action` on a stored bill: `header` and its stored
// `lines` (column names compared without letter case). For a reversal they
// are the copy's, whose amounts are negated, so the audit's signs take the
// effect back. Pure: no database.
//   expense: audit  RePayType −Amount, anti-audit +Amount, reversal (copy) −Amount
//   income:  audit  RePayType +Amount, anti-audit −Amount, reversal (copy) +Amount
//   bank:    per line in line order, audit OutRePayType −Amount then
//            InRePayType +Amount; anti-audit the opposite signs; reversal
//            the audit's signs on the copy's lines.
QList<TAccountMove> CashPostingPlan(const TCashBillKind &kind, TCashAction action, const QVariantMap &header,
                                    const QList<QVariantMap> &lines);

// Posts stored bill `orderNo` of `kind` inside the caller's open transaction:
// for a reversal, stores the copy through `buildCopy` first and posts the
// copy. Each move goes through BillPosting::UpdateAccountAmount, which
// refuses an account that does not exist, so no audit succeeds without its
// effect. The bill's status columns are the caller's. Returns the copy's
// number (empty unless reversed). Throws on refusal or database error.
QString PostCashBill(const BillPosting &posting, const TCashBillKind &kind, TCashAction action,
                     const QString &orderNo, const std::function<QString()> &buildCopy = {});
