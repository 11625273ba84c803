/*
 * Turns a stored cash or bank bill into changes of account balances. A table of bill kinds says
 * whether a bill moves one header account or a pair of accounts per line, and which columns a line
 * needs to count. PostCashBill makes the copy first when reversing, reads header and lines back
 * from the database, has CashPostingPlan work out the moves and applies them in order. The plan
 * itself touches no database.
 */
#include "documents/cash/CashBills.h"

#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

// A field that a block leaves unset is itself a choice: an empty accountLabel makes perLine() true
// and switches the posting from the header account to the lines.
QList<TCashBillKind> build()
{
    const QString noLines = QStringLiteral("Bill list can not be empty! ");
    const QStringList itemFooter = {QStringLiteral("ExpenseName"), QStringLiteral("Amount")};
    // An expense or income line counts once its item is resolved.
    const QStringList itemLine = {QStringLiteral("ExpenseNo")};
    QList<TCashBillKind> list;
    {
        TCashBillKind k;
        k.windowClass = QStringLiteral("TfrmCWExpense");
        k.caption = QStringLiteral("Other-Expense Bill");
        k.accountLabel = QStringLiteral("Payable Acccount");
        k.accountEmptyText = QStringLiteral("The payable acccount can not be empty! ");
        k.noLinesText = noLines;
        k.footer = itemFooter;
        k.keptLineColumns = itemLine;
        k.auditAdds = false;
        k.listDialog = {QStringLiteral("TfrmSelectCWExpense"), QStringLiteral("选择其他费用单"),
                        QStringLiteral("SQLSelectCWExpense"), QStringLiteral("SQLSelectCWExpenseDetail")};
        list << k;
    }
    {
        TCashBillKind k;
        k.windowClass = QStringLiteral("TfrmCWIncome");
        k.caption = QStringLiteral("Other-Income Bill");
        k.accountLabel = QStringLiteral("Gathering account");
        k.accountEmptyText = QStringLiteral("The payable Gathering account can not be empty! ");
        k.noLinesText = noLines;
        k.footer = itemFooter;
        k.keptLineColumns = itemLine;
        k.auditAdds = true;
        // No caption of its own: the list base's.
        k.listDialog = {QStringLiteral("TfrmSelectCWInCome"), QStringLiteral("Bill List"),
                        QStringLiteral("SelectSQLCWIncome"), QStringLiteral("SelectSQLCWIncomeDetail")};
        list << k;
    }
    {
        TCashBillKind k;
        k.windowClass = QStringLiteral("TfrmCWBank");
        k.caption = QStringLiteral("Saving && Drawing");
        // No accountLabel is set, so CashPostingPlan does not take its header account branch and
        // auditAdds keeps its false without being read.
        k.noLinesText = QStringLiteral("Bill list can not be empty!  ");
        k.footer = {QStringLiteral("OutRePayName"), QStringLiteral("Amount")};
        // Both accounts resolved: a transfer naming one side moves nothing.
        k.keptLineColumns = {QStringLiteral("OutRePayType"), QStringLiteral("InRePayType")};
        k.listDialog = {QStringLiteral("TfrmSelectCWBank"), QStringLiteral("选择银行存取款单"),
                        QStringLiteral("SQLSelectCWBank"), QStringLiteral("SQLSelectCWBankDetail")};
        list << k;
    }
    return list;
}

// QMap keys are case-sensitive, hence the scan. A column that is absent gives an invalid QVariant,
// which later reads as an empty string or as 0.
QVariant valueOf(const QVariantMap &row, const QString &column)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool filled(const QVariant &v)
{
    return !v.isNull() && !v.toString().trimmed().isEmpty();
}

QVariantMap rowOf(const QSqlQuery &q)
{
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    return row;
}

} // namespace

bool TAccountMove::operator==(const TAccountMove &o) const
{
    // qFuzzyCompare is relative and would not match 0 with a tiny remainder; adding 1 to both
    // sides lets 0 and 1e-15 compare equal.
    return account == o.account && add == o.add && qFuzzyCompare(1.0 + amount, 1.0 + o.amount);
}

QString TAccountMove::describe() const
{
    // The sign shows the direction and the amount keeps its own: a reversed expense of 100 reads
    // "--100 on 001", which raises the balance by 100.
    return QStringLiteral("%1%2 on %3").arg(add ? QStringLiteral("+") : QStringLiteral("-")).arg(amount).arg(account);
}

const QList<TCashBillKind> &CashBillKinds()
{
    // Built on the first call and not altered afterwards, so the pointers CashBillKind hands out
    // stay valid while the program runs.
    static const QList<TCashBillKind> list = build();
    return list;
}

const TCashBillKind *CashBillKind(const QString &windowClass)
{
    for (const TCashBillKind &k : CashBillKinds())
        if (k.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

QList<BillListDialog> CashBillListDialogs()
{
    QList<BillListDialog> rows;
    for (const TCashBillKind &k : CashBillKinds())
        rows << k.listDialog;
    return rows;
}

TRedCopyColumns CashRedCopyColumns()
{
    TRedCopyColumns c;
    c.NegatedHeader = {QStringLiteral("Amount")};
    c.NegatedLines = {QStringLiteral("Amount")};
    c.MemoPrefix = QStringLiteral("Invalided bill [");
    return c;
}

QList<TAccountMove> CashPostingPlan(const TCashBillKind &kind, TCashAction action, const QVariantMap &header,
                                    const QList<QVariantMap> &lines)
{
    // A reversal posts the copy with the audit's signs; its negated amounts undo the audit.
    const bool forward = action != TCashAction::AntiAudit;
    QList<TAccountMove> moves;
    if (!kind.perLine()) {
        // Equal flags raise the balance: income audit true == true adds, expense audit false ==
        // true subtracts, expense anti-audit false == false adds back.
        const bool add = kind.auditAdds == forward;
        moves << TAccountMove{valueOf(header, QStringLiteral("RePayType")).toString(), add,
                              valueOf(header, QStringLiteral("Amount")).toDouble()};
        return moves;
    }
    for (const QVariantMap &line : lines) {
        // A transfer line naming one side is skipped whole; posting half of it would change the
        // sum of the balances.
        bool kept = true;
        for (const QString &c : kind.keptLineColumns)
            kept = kept && filled(valueOf(line, c));
        if (!kept)
            continue;
        const double amount = valueOf(line, QStringLiteral("Amount")).toDouble();
        // For 50 from 001 to 002 the audit gives -50 on 001, then +50 on 002; the anti-audit keeps
        // this order of accounts and swaps the signs.
        moves << TAccountMove{valueOf(line, QStringLiteral("OutRePayType")).toString(), !forward, amount};
        moves << TAccountMove{valueOf(line, QStringLiteral("InRePayType")).toString(), forward, amount};
    }
    return moves;
}

QString PostCashBill(const BillPosting &posting, const TCashBillKind &kind, TCashAction action,
                     const QString &orderNo, const std::function<QString()> &buildCopy)
{
    const TBillCatalogueRow *row = BillCatalogueRow(kind.windowClass);
    if (!row)
        throw DbError(QStringLiteral("No bill catalogue row for ") + kind.windowClass);
    QString copy;
    QString target = orderNo;
    if (action == TCashAction::Reversal) {
        copy = buildCopy ? buildCopy()
                         : BuildRedCopy(posting.db(), row->HeaderTable, orderNo, posting.operatorName(),
                                        CashRedCopyColumns());
        // From here the copy stands in for the bill: its header and lines are read below, while
        // the original number served just to build it.
        target = copy;
    }
    QSqlQuery h = sqlExec(posting.db(),
                          QStringLiteral("select * from %1 where OrderNo = :no").arg(sqlName(row->HeaderTable)),
                          {{QStringLiteral("no"), target}});
    if (!h.next())
        throw DbError(QStringLiteral("The bill [") + target + QStringLiteral("] is not stored."));
    const QVariantMap header = rowOf(h);
    QList<QVariantMap> lines;
    QSqlQuery l = sqlExec(posting.db(),
                          QStringLiteral("select * from %1 where OrderNo = :no order by SerialNo")
                              .arg(sqlName(row->LinesTable)),
                          {{QStringLiteral("no"), target}});
    while (l.next())
        lines << rowOf(l);
    // The whole plan is worked out before the first update. A throw midway leaves earlier moves
    // applied until the caller rolls its transaction back.
    for (const TAccountMove &m : CashPostingPlan(kind, action, header, lines))
        posting.UpdateAccountAmount(m.account, m.add, m.amount);
    return copy;
}
