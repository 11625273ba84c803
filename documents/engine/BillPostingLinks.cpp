// The links between bills: status columns of one bill, the order a stock bill
// came from, the bills an audit generated (stock bills, payments, receipts)
// and their removal by the anti-audit. Every generated bill is one
// insert … select from the stored source bill.
#include "documents/engine/BillPosting.h"

#include "core/routines/Numbering.h"
#include "documents/engine/BillCatalogue.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

namespace
{

// The generated stock bills of one side. Names written here only.
struct StockSide {
    const char *paySide;    // side of the payment functions
    const char *header;     // CKJHCheck / CKXSCheck
    const char *lines;      // their lines
    const char *partner;    // SupplierNo / ClientNo
    const char *lineAmount; // BuyAmount / SaleAmount, copied from the source line
    const char *headerCost; // the source header's cost total: BuyAmount / CKAmount
    bool linesAtCost;       // every line at the goods' cost price, whatever the source
};

constexpr StockSide PurchaseStock{"JH", "CKJHCheck", "CKJHCheckDetail", "SupplierNo", "BuyAmount", "BuyAmount", false};
constexpr StockSide SalesStock{"XS", "CKXSCheck", "CKXSCheckDetail", "ClientNo", "SaleAmount", "CKAmount", true};

// Bills that payment (receipt) lines settle: which lines, under which
// TableType. A removal checks that none but the source's own payments did.
struct Settled {
    const char *table;
    const char *payHeaders;
    const char *payLines;
    int tableType;
};

constexpr Settled SettledBills[] = {
    {"CKJHCheck", "JHPay", "JHPayDetail", 1},
    {"JHExpense", "JHPay", "JHPayDetail", 2},
    {"CKXSCheck", "XSReceive", "XSReceiveDetail", 1},
    {"XSExpense", "XSReceive", "XSReceiveDetail", 2},
};

QString name(const char *table)
{
    return sqlName(QLatin1String(table));
}

const TBillCatalogueRow &sourceRow(const QString &sourceWindow)
{
    const TBillCatalogueRow *row = BillCatalogueRow(sourceWindow);
    if (!row)
        throw DbError(QStringLiteral("%1 is not a bill window").arg(sourceWindow));
    return *row;
}

// The source's column as an expression, or NULL when its table has none.
QString columnOrNull(const SqlTableInfo &table, const QString &column)
{
    return table.columnIndex(column) >= 0 ? QStringLiteral("b.") + sqlName(column) : QStringLiteral("null");
}

const char *const GeneratedFetchFailure =
    "Fetch bill number failed! Please make sure whether the network connection is normal.";

} // namespace

// ---------------------------------------------------------------- reading

void BillPosting::SetBillField(const QString &table, const QString &orderNo, const QString &column,
                               const QString &value) const
{
    requireTransaction();
    // Bound untyped, so the server converts the text to the column's type.
    sqlCommand(m_db,
               QStringLiteral("update %1 set %2 = :value where OrderNo = :no").arg(sqlName(table), sqlName(column)),
               {{QStringLiteral("value"), value.isNull() ? QString(QLatin1String("")) : value},
                {QStringLiteral("no"), orderNo}});
}

QString BillPosting::GetBillField(const QString &table, const QString &column, const QString &orderNo) const
{
    const QVariant value = sqlScalar(
        m_db, QStringLiteral("select %1 from %2 where OrderNo = :no").arg(sqlName(column), sqlName(table)),
        {{QStringLiteral("no"), orderNo}});
    return value.isNull() ? QString() : value.toString();
}

bool BillPosting::IsBillFlagSet(const QString &table, const QString &column, const QString &orderNo) const
{
    return sqlScalar(m_db,
                     QStringLiteral("select %1 from %2 where OrderNo = :no").arg(sqlName(column), sqlName(table)),
                     {{QStringLiteral("no"), orderNo}})
               .toInt()
           == 1;
}

bool BillPosting::IsBillFlagSetByBillOrderNo(const QString &table, const QString &column,
                                             const QString &sourceNo) const
{
    return sqlScalar(m_db,
                     QStringLiteral("select %1 from %2 where BillOrderNo = :no order by OrderNo limit 1")
                         .arg(sqlName(column), sqlName(table)),
                     {{QStringLiteral("no"), sourceNo}})
               .toInt()
           == 1;
}

namespace
{
// Whether `otherTable` holds an audited bill meeting `condition` that names
// bill `orderNo` of `table` in `linkColumn`; only for a generated bill.
bool linkedBill(const QSqlDatabase &db, const QString &table, const QString &otherTable, const QString &orderNo,
                const QString &linkColumn, const QString &condition)
{
    const QString source = sqlScalar(db, QStringLiteral("select BillOrderNo from %1 where OrderNo = :no")
                                             .arg(sqlName(table)),
                                     {{QStringLiteral("no"), orderNo}})
                               .toString();
    if (source.isEmpty())
        return false;
    return sqlScalar(db,
                     QStringLiteral("select exists (select 1 from %1 o where o.%2 = :no"
                                    " and coalesce(o.CheckFlag, 0) = 1 and %3 and coalesce(o.OrderNo, '') <> '')")
                         .arg(sqlName(otherTable), sqlName(linkColumn), condition),
                     {{QStringLiteral("no"), orderNo}})
        .toBool();
}
} // namespace

bool BillPosting::HasCheckedLinkedBill(const QString &table, const QString &otherTable, const QString &orderNo,
                                       const QString &linkColumn) const
{
    return linkedBill(m_db, table, otherTable, orderNo, linkColumn, QStringLiteral("o.SettleTypeFlag in (1, 3)"));
}

bool BillPosting::HasCollatedLinkedBill(const QString &table, const QString &otherTable, const QString &orderNo,
                                        const QString &linkColumn) const
{
    return linkedBill(m_db, table, otherTable, orderNo, linkColumn, QStringLiteral("o.CollateType = 1"));
}

BillPosting::SourceOrderState BillPosting::GetSourceOrderState(const QString &table, const QString &orderTable,
                                                               const QString &orderNo) const
{
    QSqlQuery q = sqlExec(m_db,
                          QStringLiteral("select coalesce(a.CheckFlag, 0), coalesce(b.FinishFlag, 0),"
                                         " coalesce(b.StopFlag, 0) from %1 a left join %2 b"
                                         " on b.OrderNo = a.BillOrderNo where a.OrderNo = :no")
                              .arg(sqlName(table), sqlName(orderTable)),
                          {{QStringLiteral("no"), orderNo}});
    SourceOrderState state;
    if (q.next()) {
        state.CheckFlag = q.value(0).toInt();
        state.FinishFlag = q.value(1).toInt();
        state.StopFlag = q.value(2).toInt();
    }
    return state;
}

bool BillPosting::IsGeneratedByAuditedBill(const QString &table, const QString &orderNo) const
{
    const QString link = table + QStringLiteral("OrderNo");
    const QString source = GetBillField(table, QStringLiteral("BillOrderNo"), orderNo);
    if (source.isEmpty())
        return false;
    // Every catalogued header table that has the link column.
    QSqlQuery q = sqlExec(m_db,
                          QStringLiteral("select c.table_name from information_schema.columns c"
                                         " where c.table_schema = current_schema() and c.column_name = lower(:col)"
                                         " order by c.table_name"),
                          {{QStringLiteral("col"), link}});
    QStringList tests;
    while (q.next()) {
        const QString linker = q.value(0).toString();
        for (const TBillCatalogueRow &row : BillCatalogue())
            if (row.HeaderTable.compare(linker, Qt::CaseInsensitive) == 0) {
                tests << QStringLiteral("exists (select 1 from %1 o where o.%2 = :no and coalesce(o.CheckFlag, 0) = 1)")
                             .arg(sqlName(row.HeaderTable), sqlName(link));
                break;
            }
    }
    if (tests.isEmpty())
        return false;
    return sqlScalar(m_db, QStringLiteral("select ") + tests.join(QStringLiteral(" or ")),
                     {{QStringLiteral("no"), orderNo}})
        .toBool();
}

// ---------------------------------------------------------------- numbers

QString BillPosting::NextGeneratedNumber(const QString &billType) const
{
    requireTransaction();
    const QString number = NextBillNumber(billType, 1, m_db);
    if (number.isEmpty())
        throw DbError(QString::fromLatin1(GeneratedFetchFailure));
    return number;
}

// ---------------------------------------------------------------- generated stock bills

namespace
{

void insertStockHeader(const QSqlDatabase &db, const StockSide &s, const QString &sourceWindow,
                       const QString &sourceNo, const QString &newNo, const QString &memo,
                       const QString &checkMan)
{
    const TBillCatalogueRow &row = sourceRow(sourceWindow);
    const SqlTableInfo source = sqlTableInfo(db, row.HeaderTable);
    const QString collate = source.columnIndex(QStringLiteral("SettleTypeFlag")) >= 0
                                ? QStringLiteral("case when b.SettleTypeFlag = 3 then 1 else 0 end")
                                : QStringLiteral("0");
    const int rows = sqlCommand(
        db,
        QStringLiteral("insert into %1 (OrderNo, OrderDate, %2, StoreNo, InOutTypeNo, BillOrderNo, DepartmentNo,"
                       " EmployeeNo, Operator, PayAmount, Amount, CKAmount, PatchAmount, CheckFlag, CheckDate,"
                       " CheckMan, RePayType, RecordCount, Memo, RedFlag, RedDate, RedMan, CollateType, HasRed)"
                       " select :new, b.OrderDate, %3, %4, :kind, b.OrderNo, b.DepartmentNo,"
                       " b.EmployeeNo, b.Operator, 0, b.Amount, %5, 0, 1, date_trunc('day', localtimestamp),"
                       " :man, b.RePayType, b.RecordCount, :memo, b.RedFlag, b.RedDate, b.RedMan, %6, 0"
                       " from %7 b where b.OrderNo = :source")
            .arg(name(s.header), name(s.partner), columnOrNull(source, QLatin1String(s.partner)),
                 columnOrNull(source, QStringLiteral("StoreNo")), columnOrNull(source, QLatin1String(s.headerCost)),
                 collate,
                 sqlName(row.HeaderTable)),
        {{QStringLiteral("new"), newNo},
         {QStringLiteral("kind"), row.ReturnOrder ? 2 : 1},
         {QStringLiteral("man"), checkMan},
         {QStringLiteral("memo"), memo},
         {QStringLiteral("source"), sourceNo}});
    if (rows == 0)
        throw DbError(QStringLiteral("The bill %1 does not exist!").arg(sourceNo));
}

void insertStockLines(const QSqlDatabase &db, const StockSide &s, const QString &sourceWindow,
                      const QString &sourceNo, const QString &newNo)
{
    const TBillCatalogueRow &row = sourceRow(sourceWindow);
    if (row.LinesTable.isEmpty())
        throw DbError(QStringLiteral("%1 has no lines").arg(sourceWindow));
    const SqlTableInfo source = sqlTableInfo(db, row.LinesTable);
    const QString serial = source.columnIndex(QStringLiteral("SerialNo")) >= 0 ? QStringLiteral("l.SerialNo")
                                                                               : QStringLiteral("1");
    // Receiving keeps the purchase price; returns and deliveries leave at cost.
    const bool atCost = s.linesAtCost || row.ReturnOrder;
    const QString ckPrice = atCost ? QStringLiteral("coalesce(g.CostPrice, 0)") : QStringLiteral("l.Price");
    const QString ckAmount = atCost ? QStringLiteral("coalesce(g.CostPrice, 0) * l.Quantity")
                                    : QStringLiteral("l.") + name(s.lineAmount);
    sqlCommand(db,
               QStringLiteral("insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount,"
                              " %2, TaxRate, TaxAmount, Amount, Unit, MixUnit, UnitRate, Memo, CKPrice, CKAmount,"
                              " PatchPrice, PatchAmount, RelatedOrderNo, OrderSerialNo)"
                              " select :new, %3, l.GoodsNo, l.Quantity, l.OrigPrice, l.Price, l.DisCount,"
                              " l.%2, l.TaxRate, l.TaxAmount, l.Amount, l.Unit, l.MixUnit, l.UnitRate, l.Memo,"
                              " %4, %5, 0, 0, l.OrderNo, %3"
                              " from %6 l left join JBGoods g on g.GoodsNo = l.GoodsNo"
                              " where l.OrderNo = :source order by %3")
                   .arg(name(s.lines), name(s.lineAmount), serial, ckPrice, ckAmount, sqlName(row.LinesTable)),
               {{QStringLiteral("new"), newNo}, {QStringLiteral("source"), sourceNo}});
    // The header's totals are those of its lines, whatever the source said.
    sqlCommand(db,
               QStringLiteral("update %1 h set CKAmount = t.CK, Amount = t.Amount"
                              " from (select coalesce(sum(coalesce(CKAmount, 0)), 0) as CK, sum(Amount) as Amount"
                              "   from %2 where OrderNo = :new) t where h.OrderNo = :new")
                   .arg(name(s.header), name(s.lines)),
               {{QStringLiteral("new"), newNo}});
}

} // namespace

void BillPosting::InsertCKJHCheck(const QString &sourceWindow, const QString &sourceNo, const QString &newNo,
                                  const QString &memo) const
{
    requireTransaction();
    insertStockHeader(m_db, PurchaseStock, sourceWindow, sourceNo, newNo, memo, m_operator);
}

void BillPosting::InsertCKJHCheckDetail(const QString &sourceWindow, const QString &sourceNo,
                                        const QString &newNo) const
{
    requireTransaction();
    insertStockLines(m_db, PurchaseStock, sourceWindow, sourceNo, newNo);
}

void BillPosting::InsertCKXSCheck(const QString &sourceWindow, const QString &sourceNo, const QString &newNo,
                                  const QString &memo) const
{
    requireTransaction();
    insertStockHeader(m_db, SalesStock, sourceWindow, sourceNo, newNo, memo, m_operator);
}

void BillPosting::InsertCKXSCheckDetail(const QString &sourceWindow, const QString &sourceNo,
                                        const QString &newNo) const
{
    requireTransaction();
    insertStockLines(m_db, SalesStock, sourceWindow, sourceNo, newNo);
}

// ---------------------------------------------------------------- generated payments

namespace
{

void insertPay(const QSqlDatabase &db, const char *side, const QString &sourceWindow, const QString &sourceNo,
               const QString &payNo, const QString &memo, int payType, bool positive, const QString &checkMan)
{
    sqlExec(db,
            QStringLiteral("select p_insertgeneratedpay(:side, :source, :no, :pay, :memo,"
                           " cast(:type as smallint), :positive, :man)"),
            {{QStringLiteral("side"), QLatin1String(side)},
             {QStringLiteral("source"), sourceRow(sourceWindow).HeaderTable},
             {QStringLiteral("no"), sourceNo},
             {QStringLiteral("pay"), payNo},
             {QStringLiteral("memo"), memo},
             {QStringLiteral("type"), payType},
             {QStringLiteral("positive"), positive},
             {QStringLiteral("man"), checkMan}});
}

void insertPayLine(const QSqlDatabase &db, const char *side, const QString &sourceWindow, const QString &sourceNo,
                   const QString &payNo, const QString &settledNo, const QString &memo, bool positive)
{
    sqlExec(db,
            QStringLiteral("select p_insertgeneratedpayline(:side, :source, :no, :pay, :settled, :memo, :positive)"),
            {{QStringLiteral("side"), QLatin1String(side)},
             {QStringLiteral("source"), sourceRow(sourceWindow).HeaderTable},
             {QStringLiteral("no"), sourceNo},
             {QStringLiteral("pay"), payNo},
             {QStringLiteral("settled"), settledNo},
             {QStringLiteral("memo"), memo},
             {QStringLiteral("positive"), positive}});
}

} // namespace

void BillPosting::InsertJHPay(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                              const QString &memo, int payType, bool positive) const
{
    requireTransaction();
    insertPay(m_db, "JH", sourceWindow, sourceNo, payNo, memo, payType, positive, m_operator);
}

void BillPosting::InsertXSReceive(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                                  const QString &memo, int payType, bool positive) const
{
    requireTransaction();
    insertPay(m_db, "XS", sourceWindow, sourceNo, payNo, memo, payType, positive, m_operator);
}

void BillPosting::InsertJHPayDetail(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                                    const QString &settledNo, const QString &memo, bool positive) const
{
    requireTransaction();
    insertPayLine(m_db, "JH", sourceWindow, sourceNo, payNo, settledNo, memo, positive);
}

void BillPosting::InsertXSReceiveDetail(const QString &sourceWindow, const QString &sourceNo, const QString &payNo,
                                        const QString &settledNo, const QString &memo, bool positive) const
{
    requireTransaction();
    insertPayLine(m_db, "XS", sourceWindow, sourceNo, payNo, settledNo, memo, positive);
}

// ---------------------------------------------------------------- removing generated bills

void BillPosting::RemoveGeneratedBill(const QString &table, const QString &orderNo, const QString &sourceNo) const
{
    requireTransaction();
    const TBillCatalogueRow *row = nullptr;
    for (const TBillCatalogueRow &r : BillCatalogue())
        if (r.HeaderTable.compare(table, Qt::CaseInsensitive) == 0) {
            row = &r;
            break;
        }
    if (!row)
        throw DbError(QStringLiteral("%1 is not a bill table").arg(table));

    const SqlParams key{{QStringLiteral("no"), orderNo}};
    QSqlQuery bill = sqlExec(m_db,
                             QStringLiteral("select coalesce(BillOrderNo, ''), coalesce(HasRed, 0) from %1"
                                            " where OrderNo = :no for update")
                                 .arg(sqlName(row->HeaderTable)),
                             key);
    if (!bill.next())
        return;
    if (bill.value(0).toString().compare(sourceNo, Qt::CaseInsensitive) != 0 || sourceNo.isEmpty())
        throw DbError(QStringLiteral("The bill '%1' was not generated by the bill '%2',it can not be deleted!")
                          .arg(orderNo, sourceNo));
    if (bill.value(1).toInt() == 1)
        throw DbError(QStringLiteral("The bill '%1' has been invalided,it can not be deleted!").arg(orderNo));

    for (const Settled &s : SettledBills) {
        if (row->HeaderTable.compare(QLatin1String(s.table), Qt::CaseInsensitive) != 0)
            continue;
        // What the source's own generated payments settled may stand (they
        // go with it); anything beyond, or any other payment naming the
        // bill, means the bill has been collated since. A return order's
        // refund settles its stock bill with negated amounts while the bill
        // counts them paid as they stand, so the sizes are compared.
        const bool collated =
            sqlScalar(m_db,
                      QStringLiteral(
                          "select abs(coalesce(b.PayAmount, 0)) <> abs(coalesce(o.Now, 0))"
                          "    or abs(coalesce(b.AdjustAmount, 0)) <> abs(coalesce(o.Adj, 0))"
                          "    or exists (select 1 from %2 l join %3 p on p.OrderNo = l.OrderNo"
                          "               where l.PayOrderNo = b.OrderNo and coalesce(l.TableType, :type) = :type"
                          "                 and coalesce(p.BillOrderNo, '') <> :source)"
                          " from %1 b left join (select sum(coalesce(l.NowCollated, 0)) as Now,"
                          "     sum(coalesce(l.Adjust, 0)) as Adj from %2 l join %3 p on p.OrderNo = l.OrderNo"
                          "     where l.PayOrderNo = :no and coalesce(l.TableType, :type) = :type"
                          "       and p.BillOrderNo = :source) o on true"
                          " where b.OrderNo = :no")
                          .arg(name(s.table), name(s.payLines), name(s.payHeaders)),
                      {{QStringLiteral("no"), orderNo},
                       {QStringLiteral("type"), s.tableType},
                       {QStringLiteral("source"), sourceNo}})
                .toBool();
        if (collated)
            throw DbError(
                QStringLiteral("The bill '%1' has been collated,it can not be deleted!").arg(orderNo));
    }

    if (!row->LinesTable.isEmpty())
        sqlCommand(m_db, QStringLiteral("delete from %1 where OrderNo = :no").arg(sqlName(row->LinesTable)), key);
    sqlCommand(m_db, QStringLiteral("delete from %1 where OrderNo = :no").arg(sqlName(row->HeaderTable)), key);
}
