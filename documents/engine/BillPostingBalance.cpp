// Payables, receivables, account balances, paid amounts and returned
// quantities: the BillPosting routines that change money and return progress.
// Each is one statement over the stored bill, never a loop over its lines.
#include "documents/engine/BillPosting.h"

#include "platform/db/Sql.h"

namespace
{

// The tables of one side: purchase (payments to suppliers) or sales
// (receipts from clients). Names written here only, never taken from input.
struct PaySide {
    const char *side;         // the balance functions' side
    const char *payFunction;  // p_updatejhpay / p_updatexspay
    const char *payBillType;  // JBBill type of the settling bill
    const char *stockBills;   // stock bills, TableType 1
    const char *expenseBills; // expense bills, TableType 2
    const char *payLines;     // lines of the payment (receipt) bills
    const char *orderLines;   // order lines that keep ReturnQty
    const char *returnLines;  // return-order lines pointing at them
};

constexpr PaySide Purchase{"JH",        "p_updatejhpay", "JHPay",         "CKJHCheck",
                           "JHExpense", "JHPayDetail",   "JHOrderDetail", "JHReOrderDetail"};
constexpr PaySide Sales{"XS",        "p_updatexspay",   "XSReceive",     "CKXSCheck",
                        "XSExpense", "XSReceiveDetail", "XSOrderDetail", "XSReOrderDetail"};

// kind 1 purchase, 2 sales; none for any other kind.
const PaySide *sideOfKind(int kind)
{
    return kind == 1 ? &Purchase : kind == 2 ? &Sales : nullptr;
}

double signedAmount(double amount, bool add)
{
    return add ? amount : -amount;
}

QString name(const char *table)
{
    return sqlName(QLatin1String(table));
}

void payPosting(const BillPosting &posting, const PaySide &s, const QString &orderNo, int intType,
                int isQingKuan, int isUnCheck, int blnAddFlag, int blnGetJHPay, const QString &checkMan)
{
    // Paying a stock bill at its audit writes a settling bill: it takes its
    // number here, in the open transaction, so a rollback gives it back.
    QVariant payNo{QMetaType(QMetaType::QString)};
    if (intType == 0 && isQingKuan != 0 && isUnCheck == 0)
        payNo = posting.NextGeneratedNumber(QLatin1String(s.payBillType));
    sqlExec(posting.db(),
            QStringLiteral("select %1(:no, cast(:int as smallint), cast(:qk as smallint), :man,"
                           " cast(:un as smallint), cast(:add as smallint), cast(:get as smallint), :pay)")
                .arg(QLatin1String(s.payFunction)),
            {{QStringLiteral("no"), orderNo},
             {QStringLiteral("int"), intType},
             {QStringLiteral("qk"), isQingKuan},
             {QStringLiteral("man"), checkMan},
             {QStringLiteral("un"), isUnCheck},
             {QStringLiteral("add"), blnAddFlag},
             {QStringLiteral("get"), blnGetJHPay},
             {QStringLiteral("pay"), payNo}});
}

void partnerBalance(const QSqlDatabase &db, const PaySide &s, const QString &partnerNo, int field,
                    double amount, bool add)
{
    sqlExec(db, QStringLiteral("select p_addpartnerbalance(:side, :no, cast(:field as smallint), :amount)"),
            {{QStringLiteral("side"), QLatin1String(s.side)},
             {QStringLiteral("no"), partnerNo},
             {QStringLiteral("field"), field == 0 ? 0 : 1},
             {QStringLiteral("amount"), signedAmount(amount, add)}});
}

void addPaid(const QSqlDatabase &db, const PaySide &s, const QString &orderNo, double payAmount,
             double adjustAmount)
{
    sqlCommand(db,
               QStringLiteral("update %1 set PayAmount = coalesce(PayAmount, 0) + :pay,"
                              " AdjustAmount = coalesce(AdjustAmount, 0) + :adjust where OrderNo = :no")
                   .arg(name(s.stockBills)),
               {{QStringLiteral("pay"), payAmount},
                {QStringLiteral("adjust"), adjustAmount},
                {QStringLiteral("no"), orderNo}});
}

// The lines of one payment bill, summed per settled bill (a bill named on two
// lines is settled by both), settle stock bills (TableType 1) and expense
// bills (TableType 2) in one statement.
void collateLines(const QSqlDatabase &db, const PaySide &s, const QString &orderNo, bool add)
{
    sqlExec(db,
            QStringLiteral(
                "with l as (select PayOrderNo, TableType, sum(coalesce(NowCollated, 0)) * :sign as Now,"
                "   sum(coalesce(Adjust, 0)) * :sign as Adj from %1 where OrderNo = :no"
                "   group by PayOrderNo, TableType),"
                " stock as (update %2 b set PayAmount = coalesce(b.PayAmount, 0) + l.Now,"
                "   AdjustAmount = coalesce(b.AdjustAmount, 0) + l.Adj"
                "   from l where l.TableType = 1 and b.OrderNo = l.PayOrderNo returning 1)"
                " update %3 b set PayAmount = coalesce(b.PayAmount, 0) + l.Now,"
                "   AdjustAmount = coalesce(b.AdjustAmount, 0) + l.Adj"
                " from l where l.TableType = 2 and b.OrderNo = l.PayOrderNo")
                .arg(name(s.payLines), name(s.stockBills), name(s.expenseBills)),
            {{QStringLiteral("sign"), add ? 1 : -1}, {QStringLiteral("no"), orderNo}});
}

// ReturnQty of the order lines grows by the quantities of `source`, a
// select of (RelateOrderNo, OrderSerialNo, Quantity) rows bound to :no.
void addReturnQty(const QSqlDatabase &db, const PaySide &s, const QString &source, const QString &orderNo,
                  bool add)
{
    sqlCommand(
        db,
        QStringLiteral("update %1 d set ReturnQty = coalesce(d.ReturnQty, 0) + l.Qty"
                       " from (select RelateOrderNo, OrderSerialNo, sum(coalesce(Quantity, 0)) * :sign as Qty"
                       "   from (%2) q group by RelateOrderNo, OrderSerialNo) l"
                       " where d.OrderNo = l.RelateOrderNo and d.SerialNo = l.OrderSerialNo")
            .arg(name(s.orderLines), source),
        {{QStringLiteral("sign"), add ? 1 : -1}, {QStringLiteral("no"), orderNo}});
}

} // namespace

void BillPosting::UpdateJHPay(const QString &orderNo, int intType, int isQingKuan, int isUnCheck,
                              int blnAddFlag, int blnGetJHPay, const QString &checkMan) const
{
    requireTransaction();
    payPosting(*this, Purchase, orderNo, intType, isQingKuan, isUnCheck, blnAddFlag, blnGetJHPay, checkMan);
}

void BillPosting::UpdateXSPay(const QString &orderNo, int intType, int isQingKuan, int isUnCheck,
                              int blnAddFlag, int blnGetJHPay, const QString &checkMan) const
{
    requireTransaction();
    payPosting(*this, Sales, orderNo, intType, isQingKuan, isUnCheck, blnAddFlag, blnGetJHPay, checkMan);
}

void BillPosting::UpdateSupplierBalance(const QString &supplierNo, int field, double amount, bool add) const
{
    requireTransaction();
    partnerBalance(m_db, Purchase, supplierNo, field, amount, add);
}

void BillPosting::UpdateClientBalance(const QString &clientNo, int field, double amount, bool add) const
{
    requireTransaction();
    partnerBalance(m_db, Sales, clientNo, field, amount, add);
}

void BillPosting::UpdateAccountAmount(const QString &accSubjectNo, bool add, double amount) const
{
    requireTransaction();
    sqlExec(m_db, QStringLiteral("select p_addaccountamount(:no, :amount)"),
            {{QStringLiteral("no"), accSubjectNo}, {QStringLiteral("amount"), signedAmount(amount, add)}});
}

void BillPosting::UpdateCKJHCheckPaid(const QString &orderNo, double payAmount, double adjustAmount) const
{
    requireTransaction();
    addPaid(m_db, Purchase, orderNo, payAmount, adjustAmount);
}

void BillPosting::UpdateCKXSCheckPaid(const QString &orderNo, double payAmount, double adjustAmount) const
{
    requireTransaction();
    addPaid(m_db, Sales, orderNo, payAmount, adjustAmount);
}

void BillPosting::SetPayAmount(const QString &table, const QString &orderNo, double amount, bool add) const
{
    requireTransaction();
    sqlCommand(m_db,
               QStringLiteral("update %1 set PayAmount = :amount, AdjustAmount = 0 where OrderNo = :no")
                   .arg(sqlName(table)),
               {{QStringLiteral("amount"), signedAmount(amount, add)}, {QStringLiteral("no"), orderNo}});
}

void BillPosting::CollateJHLines(const QString &orderNo, bool add) const
{
    requireTransaction();
    collateLines(m_db, Purchase, orderNo, add);
}

void BillPosting::CollateXSLines(const QString &orderNo, bool add) const
{
    requireTransaction();
    collateLines(m_db, Sales, orderNo, add);
}

void BillPosting::UpdateOrderReturnQty(int kind, const QString &orderNo, bool add) const
{
    requireTransaction();
    const PaySide *s = sideOfKind(kind);
    if (!s)
        return;
    addReturnQty(m_db, *s,
                 QStringLiteral("select RelateOrderNo, OrderSerialNo, Quantity from %1 where OrderNo = :no")
                     .arg(name(s->returnLines)),
                 orderNo, add);
}

void BillPosting::UpdateReturnQtyByReOrder(int kind, const QString &linesTable, const QString &orderNo,
                                           bool add) const
{
    requireTransaction();
    const PaySide *s = sideOfKind(kind);
    if (!s)
        return;
    addReturnQty(m_db, *s,
                 QStringLiteral("select r.RelateOrderNo, r.OrderSerialNo, l.Quantity from %1 l"
                                " join %2 r on r.OrderNo = l.RelatedOrderNo and r.SerialNo = l.OrderSerialNo"
                                " where l.OrderNo = :no")
                     .arg(sqlName(linesTable), name(s->returnLines)),
                 orderNo, add);
}

double BillPosting::GetClientCredit(const QString &clientNo, int kind) const
{
    const char *figure = kind == 0   ? "coalesce(NeedRecive, 0) - coalesce(AdvanceAmount, 0)"
                         : kind == 1 ? "SDayMax"
                         : kind == 2 ? "SAmountMax"
                                     : nullptr;
    if (!figure)
        return 0;
    return sqlScalar(m_db,
                     QStringLiteral("select round(coalesce(cast(%1 as numeric), 0), 2) from JBClient"
                                    " where ClientNo = :no")
                         .arg(QLatin1String(figure)),
                     {{QStringLiteral("no"), clientNo}})
        .toDouble(); // no row: an invalid value, read as 0
}
