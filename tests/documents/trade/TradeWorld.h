#pragma once

#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/Sql.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The small world the trade tests post in: supplier S1 and client C1,
// warehouse W1, account A1 holding 1000, goods G1 (cost 2.5) and G2 (cost 4).
struct TradeWorld {
    double due = 100;   // S1's NeedPay and C1's NeedRecive
    double advance = 10; // their AdvanceAmount
    double g1Stock = 10; // in W1 at the goods' cost
    double g2Stock = 20; // negative: G2 has no stock row
    bool supplier = true, client = true, store = true, goods = true;
};
void SeedTradeWorld(const QSqlDatabase &db, const TradeWorld &world = {});

inline QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// One column of a bill as text ('' for NULL).
QString BillField(const QSqlDatabase &db, const QString &table, const QString &column, const QString &no);
// The rows of `sql` with :no replaced by the quoted bill number.
QStringList BillRows(const QSqlDatabase &db, const QString &sql, const QString &no);
// due|advance|account of a partner, with account A1.
QString PartnerBalances(const QSqlDatabase &db, const char *partnerTable, const char *partnerKey, const char *partnerNo,
                        const char *dueColumn);

class DataSet;
// The lines of a payment (receipt) window that name a bill, as
// PayOrderNo|amount|amount... with the given amount fields.
QStringList PayLineRows(const DataSet &lines, const QStringList &amounts);

enum class PostingOp { Audit, AntiAudit, Reverse };

// Which status columns a test writes after a committed posting, as the
// document base would: the audit marks and HasRed, or HasRed alone.
enum class StatusColumns { AuditAndRed, RedOnly };

// Runs one operation of a posting class (audit, anti-audit or reversal)
// in a transaction by operator Ann and commits it with the status columns
// the document base writes; a refusal is returned and rolled back, and the
// transaction must still be usable after it.
template <class Posting, class Side>
QString RunPosting(const QSqlDatabase &db, const Side &side, const QString &table, PostingOp op, const QString &no,
                   QString *red = nullptr, bool minusStorage = false,
                   StatusColumns written = StatusColumns::AuditAndRed)
{
    Transaction t(db);
    const BillPosting posting(db, "Ann", minusStorage);
    const Posting bills(side, posting);
    QString refusal;
    QString status;
    switch (op) {
    case PostingOp::Audit:
        refusal = bills.audit(no);
        status = "CheckFlag = 1, CheckMan = 'Ann', CheckDate = localtimestamp(0)";
        break;
    case PostingOp::AntiAudit:
        refusal = bills.antiAudit(no);
        status = "CheckFlag = 0, CheckMan = '', CheckDate = null";
        break;
    case PostingOp::Reverse:
        refusal = bills.reverse(no, red);
        status = "HasRed = 1";
        break;
    }
    if (!refusal.isEmpty()) {
        EXPECT_EQ(sqlScalar(db, "select 1").toInt(), 1) << "the transaction is not usable after: "
                                                        << refusal.toStdString();
        return refusal;
    }
    if (written == StatusColumns::AuditAndRed || op == PostingOp::Reverse)
        sqlExec(db, QStringLiteral("update %1 set %2 where OrderNo = :no").arg(table, status), {{"no", no}});
    t.commit();
    return {};
}
