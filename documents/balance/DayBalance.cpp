/*
 * Books the waiting till bills as orders, stock bills and receipts, almost wholly in SQL. Run
 * feeds the statements through three temporary tables: tmp_daybills holds the marked bills,
 * tmp_daylines their summed lines, and tmp_daygroups one row per future order with its stock bill
 * and receipt. The document inserts take their numbers from tmp_daygroups, so these must be filled
 * in before the first header is written. RunDayBalance wraps Run for the user: it picks the mode,
 * shows the messages and turns a failure into a result of 0, except for a connection lost in an
 * automatic run.
 */
#include "documents/balance/DayBalance.h"

#include "common/Messages.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace {

// The advisory lock that serialises daily balances of one account set.
constexpr qint64 DayBalanceLock = 0x5674446179426c;

// Marking and collecting are one statement: the updated rows feed straight into the insert, so the
// bills marked and the bills worked on cannot differ. The update also locks those headers until
// the transaction ends. An empty EmployeeNo becomes NULL here, which leaves the later steps one
// form of a missing guide.
const char *MarkSql =
    "with m as (update QTSaleOrder set Memo = '1' where coalesce(TotalFlag, 0) = 0"
    " returning OrderNo, OrderDate, StoreNo, EmployeeNo, AdjustAmount)"
    " insert into tmp_daybills (OrderNo, Day, StoreNo, Guide, Adj)"
    " select OrderNo, cast(OrderDate as date), StoreNo, nullif(EmployeeNo, ''), coalesce(AdjustAmount, 0) from m";

// Group lines: kind 0 sold, 1 taken back (quantities and amounts negated so
// they are positive). OrigPrice is Price before the discount, a discount of
// 0 or NULL counting as 100.
const char *GroupLinesSql =
    "insert into tmp_daylines (Kind, Day, StoreNo, Guide, GoodsNo, OrigPrice, Price, Discount, CKPrice, Memo,"
    " Quantity, Amount, CKAmount)"
    " select k.Kind, b.Day, b.StoreNo, b.Guide, d.GoodsNo,"
    " round(d.Price * 100 / (case coalesce(d.Discount, 0) when 0 then 100 else d.Discount end), 3),"
    " d.Price, d.Discount, d.CKPrice, d.Memo,"
    " sum(k.Sign * coalesce(d.Quantity, 0)), sum(k.Sign * coalesce(d.Amount, 0)), sum(k.Sign * coalesce(d.CKAmount, 0))"
    " from QTSaleOrderDetail d join tmp_daybills b on b.OrderNo = d.OrderNo"
    " cross join lateral (select case when coalesce(d.Quantity, 0) >= 0 then 0 else 1 end as Kind,"
    "                            case when coalesce(d.Quantity, 0) >= 0 then 1 else -1 end as Sign) k"
    " group by k.Kind, b.Day, b.StoreNo, b.Guide, d.GoodsNo, d.Price, d.Discount, d.CKPrice, d.Memo";

// One group per kind, day, warehouse and guide (no guide first), numbered
// in that order; the deduction of the group's bills goes to the sales group,
// or to the return group when the group sold nothing.
const char *GroupsSql =
    "insert into tmp_daygroups (Kind, GroupNo, Day, StoreNo, Guide, Amount, CKAmount, Adj)"
    " select g.Kind, row_number() over (partition by g.Kind order by g.Day, g.StoreNo, g.Guide nulls first),"
    " g.Day, g.StoreNo, g.Guide, g.Amount, g.CKAmount,"
    " case when g.Kind = 0 or not exists (select 1 from tmp_daylines s where s.Kind = 0 and s.Day = g.Day"
    "      and s.StoreNo is not distinct from g.StoreNo and s.Guide is not distinct from g.Guide)"
    " then (select coalesce(sum(b.Adj), 0) from tmp_daybills b where b.Day = g.Day"
    "       and b.StoreNo is not distinct from g.StoreNo and b.Guide is not distinct from g.Guide)"
    " else 0 end"
    " from (select Kind, Day, StoreNo, Guide, sum(Amount) as Amount, sum(CKAmount) as CKAmount"
    "       from tmp_daylines group by Kind, Day, StoreNo, Guide) g";

// %1 is XSOrder or XSReOrder. OrderDate is the day of the till bills, CheckDate the day of the
// run. Amount stays before the deduction, which is kept apart: sales of 100 with a deduction of 2
// give Amount 100 and tmpAdjAmount 2.
const char *OrderHeaderSql =
    "insert into %1 (OrderNo, OrderDate, ClientNo, StoreNo, EmployeeNo, RePayType, Operator, CheckFlag,"
    " FinishFlag, CheckMan, CheckDate, SettleTypeFlag, SaleAmount, Amount, TaxAmount, CKAmount, tmpAdjAmount, Memo,"
    " PosBalanceFlag)"
    " select g.OrderNo, g.Day, '0', g.StoreNo, g.Guide, '003', 'Retail Cashier', 1, 1, :man,"
    " cast(localtimestamp as date), 3, g.Amount, g.Amount, 0, g.CKAmount, g.Adj, 'Pos sales daily-balance', 1"
    " from tmp_daygroups g where g.Kind = :kind order by g.GroupNo";

// SerialNo restarts at 1 for each order, and its sort names the group keys left within an order,
// so the numbering has no ties. StoreNo and Guide are joined with "is not distinct from", since a
// plain = would lose the lines of bills without a guide.
const char *OrderLinesSql =
    "insert into %1 (OrderNo, SerialNo, GoodsNo, OrigPrice, Price, DisCount, CKPrice, CKAmount, Memo, Quantity,"
    " OutStoreQty, SaleAmount, Amount, TaxAmount, UnitRate)"
    " select g.OrderNo, row_number() over (partition by g.OrderNo order by l.GoodsNo, l.Price, l.Discount,"
    " l.CKPrice, l.Memo), l.GoodsNo, l.OrigPrice, l.Price, l.Discount, l.CKPrice, l.CKAmount, l.Memo, l.Quantity,"
    " l.Quantity, l.Amount, l.Amount, 0, 1"
    " from tmp_daylines l join tmp_daygroups g on g.Kind = l.Kind and g.Day = l.Day"
    " and g.StoreNo is not distinct from l.StoreNo and g.Guide is not distinct from l.Guide"
    " where l.Kind = :kind";

// Stock bills: sales keep PayAmount = Amount − A, AdjustAmount = A; returns
// (goods coming back, money going out) PayAmount = Amount + A, AdjustAmount
// = −A, so PayAmount + AdjustAmount = Amount either way.
const char *StockHeaderSql =
    "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, StoreNo, DepartmentNo, EmployeeNo, Operator, RePayType,"
    " RecordCount, InOutTypeNo, BillOrderNo, CollateType, PayAmount, AdjustAmount, Amount, CKAmount, PatchAmount,"
    " CheckFlag, CheckDate, CheckMan, Memo, PosBalanceFlag)"
    " select g.StockNo, o.OrderDate, o.ClientNo, o.StoreNo, o.DepartmentNo, o.EmployeeNo, o.Operator, o.RePayType,"
    " o.RecordCount, g.Kind + 1, '', 1,"
    " case g.Kind when 0 then g.Amount - g.Adj else g.Amount + g.Adj end,"
    " case g.Kind when 0 then g.Adj else -g.Adj end, g.Amount, 0, 0,"
    " 1, cast(localtimestamp as date), :man, g.BillMemo, 1"
    " from tmp_daygroups g join %1 o on o.OrderNo = g.OrderNo where g.Kind = :kind";

// The lines are copied from the order's lines, except for the cost: CKPrice is the goods' current
// CostPrice, not the till's CKPrice. At a cost of 12.5 a line of 3 gets CKAmount 37.5. The left
// join keeps a line whose goods row is missing, at cost 0.
const char *StockLinesSql =
    "insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, DisCount, SaleAmount, TaxRate,"
    " TaxAmount, Amount, Unit, MixUnit, UnitRate, Memo, CKPrice, CKAmount, PatchPrice, PatchAmount, RelatedOrderNo,"
    " OrderSerialNo)"
    " select g.StockNo, coalesce(d.SerialNo, 1), d.GoodsNo, d.Quantity, d.Price, d.DisCount, d.SaleAmount, d.TaxRate,"
    " d.TaxAmount, d.Amount, d.Unit, d.MixUnit, d.UnitRate, d.Memo, coalesce(gd.CostPrice, 0),"
    " round(coalesce(gd.CostPrice, 0) * coalesce(d.Quantity, 0), 4), 0, 0, '', d.SerialNo"
    " from tmp_daygroups g join %1 d on d.OrderNo = g.OrderNo left join JBGoods gd on gd.GoodsNo = d.GoodsNo"
    " where g.Kind = :kind";

// StockHeaderSql writes CKAmount as 0, and this fills it in once the lines with their costs exist.
// The filter is on StockNo, not on Kind, so one run covers sales and returns.
const char *StockTotalsSql =
    "update CKXSCheck c set CKAmount = s.CKAmount, Amount = s.Amount"
    " from (select d.OrderNo, sum(coalesce(d.CKAmount, 0)) as CKAmount, sum(coalesce(d.Amount, 0)) as Amount"
    "       from CKXSCheckDetail d join tmp_daygroups g on g.StockNo = d.OrderNo group by d.OrderNo) s"
    " where c.OrderNo = s.OrderNo";

// Receipts of pay type 1, signed: Amount = NowCollated + Adjust; the
// account moves by Amount − TAdjustAmount.
const char *ReceiptHeaderSql =
    "insert into XSReceive (OrderNo, OrderDate, ClientNo, DepartmentNo, EmployeeNo, Operator, RePayType, PayType,"
    " CheckFlag, CheckMan, CheckDate, LastAmount, Amount, TAdjustAmount, RecordCount, Memo, PosBalanceFlag)"
    " select g.ReceiptNo, o.OrderDate, o.ClientNo, o.DepartmentNo, o.EmployeeNo, o.Operator, o.RePayType, 1,"
    " 1, :man, cast(localtimestamp as date), 0, g.Sign * g.Amount, g.Adj, 1, g.BillMemo, 1"
    " from tmp_daygroups g join %1 o on o.OrderNo = g.OrderNo where g.Kind = :kind";

// Also without a Kind filter, so it runs once. A sales group of 100 with a deduction of 2 gives
// NowCollated 98, Adjust 2 and Amount 100; a group that only took goods back, 50 with a deduction
// of 1, gives -51, 1 and -50.
const char *ReceiptLinesSql =
    "insert into XSReceiveDetail (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust, Amount, Memo)"
    " select g.ReceiptNo, 1, g.StockNo, 1, g.Sign * g.Amount - g.Adj, g.Adj, g.Sign * g.Amount, ''"
    " from tmp_daygroups g";

// The text is bound as one parameter and cast to text[] in SQL, where GroupNo picks the element,
// so the order of the list decides which group gets which number.
QString numbersArray(const QStringList &numbers) { return sqlTextArray(numbers); }

} // namespace

TDayBalance::TDayBalance(const QSqlDatabase &db, const QString &checkMan, bool minusStorage)
    : m_db(db), m_checkMan(checkMan), m_minusStorage(minusStorage)
{
}

void TDayBalance::progress(int value) const
{
    if (Progress)
        Progress(value);
}

QString TDayBalance::RefusalText(const QString &goodsName, double stockQty)
{
    // Fifteen significant digits keep large quantities out of exponent form: 1234567.5 would read
    // 1.23457e+06 at the default of six.
    return QStringLiteral("Goods:\"") + goodsName
           + QStringLiteral("\" out-warehouse quantity may make the quantity of stock minus! the goods of the"
                            " quantity of stock is:")
           + QString::number(stockQty, 'g', 15)
           + QStringLiteral("\r\n\r\n If minus stock is allowed, please set up in the account book parameter.");
}

TDayBalanceResult TDayBalance::Run()
{
    TDayBalanceResult result;
    // Leaving without commit rolls back, which is how a throw from any step below undoes the work
    // done so far.
    Transaction t(m_db);
    // Comes before the marking, so that a run that had to wait reads TotalFlag after the earlier
    // one has finished. The lock belongs to the transaction and needs no unlock on any path out.
    sqlExec(m_db, QStringLiteral("select pg_advisory_xact_lock(:key)"), {{QStringLiteral("key"), DayBalanceLock}});

    // The temporary tables go with the transaction, so the same connection can run the balance
    // again. Their citext columns compare without regard to case.
    sqlExec(m_db, QStringLiteral("create temp table tmp_daybills (OrderNo citext primary key, Day date,"
                                 " StoreNo citext, Guide citext, Adj numeric) on commit drop"));
    sqlExec(m_db, QStringLiteral("create temp table tmp_daylines (Kind integer, Day date, StoreNo citext,"
                                 " Guide citext, GoodsNo citext, OrigPrice numeric, Price numeric, Discount numeric,"
                                 " CKPrice numeric, Memo citext, Quantity numeric, Amount numeric, CKAmount numeric)"
                                 " on commit drop"));
    sqlExec(m_db, QStringLiteral("create temp table tmp_daygroups (Kind integer, GroupNo integer, Day date,"
                                 " StoreNo citext, Guide citext, Amount numeric, CKAmount numeric, Adj numeric,"
                                 " Sign integer, OrderNo citext, StockNo citext, ReceiptNo citext, BillMemo citext)"
                                 " on commit drop"));

    result.Bills = sqlCommand(m_db, QString::fromLatin1(MarkSql));
    if (result.Bills == 0)
        return {};
    // Repairs of the marked bills only.
    sqlExec(m_db, QStringLiteral("update QTSaleOrderDetail set Discount = 100 where Discount is null"
                                 " and OrderNo in (select OrderNo from tmp_daybills)"));
    // Both repairs come before the grouping because Price and Discount are group keys: a NULL
    // discount and one of 100 would otherwise give two lines for the same goods. A NULL price
    // would also make OrigPrice NULL.
    sqlExec(m_db, QStringLiteral("update QTSaleOrderDetail set Price = 0 where Price is null"
                                 " and OrderNo in (select OrderNo from tmp_daybills)"));
    // Lines come first because GroupsSql sums them. A till line of -2 pieces for -50 lands in Kind
    // 1 with Quantity 2 and Amount 50; a Price of 80 at Discount 80 gives OrigPrice 80 * 100 / 80
    // = 100.
    sqlExec(m_db, QString::fromLatin1(GroupLinesSql));
    // A day, warehouse and guide with both sales and returns gives two groups: 100 sold, 30 taken
    // back and a deduction of 2 become a sales group with Adj 2 and a return group with Adj 0.
    sqlExec(m_db, QString::fromLatin1(GroupsSql));

    QSqlQuery counts = sqlExec(m_db, QStringLiteral("select count(*) filter (where Kind = 0),"
                                                    " count(*) filter (where Kind = 1) from tmp_daygroups"));
    counts.next();
    const int sales = counts.value(0).toInt(), returns = counts.value(1).toInt();
    if (sales + returns == 0) {
        // Marked bills without lines: nothing to book, they are balanced.
        sqlExec(m_db, QStringLiteral("update QTSaleOrder set TotalFlag = 1 where OrderNo in"
                                     " (select OrderNo from tmp_daybills)"));
        // This path commits on its own: Bills is set, the number lists stay empty and Progress is
        // not called.
        t.commit();
        return result;
    }
    progress(10);

    result.SalesOrders = NextBillNumbers(QStringLiteral("XSOrder"), sales, m_db);
    result.ReturnOrders = NextBillNumbers(QStringLiteral("XSReOrder"), returns, m_db);
    // One block serves both kinds. With 3 sales and 2 return groups it holds 5 numbers: sales take
    // positions 1 to 3, and return group 1 takes 1 + 1 * 3 = 4. PostgreSQL arrays start at 1, as
    // GroupNo does.
    result.StockBills = NextBillNumbers(QStringLiteral("CKXSCheck"), sales + returns, m_db);
    result.Receipts = NextBillNumbers(QStringLiteral("XSReceive"), sales + returns, m_db);
    // Sales groups take the first stock and receipt numbers, returns the next.
    sqlExec(m_db,
            QStringLiteral("update tmp_daygroups g set"
                           " OrderNo = case g.Kind when 0 then (cast(:xs as text[]))[g.GroupNo]"
                           "                else (cast(:xt as text[]))[g.GroupNo] end,"
                           " StockNo = (cast(:ck as text[]))[g.GroupNo + g.Kind * :sales],"
                           " ReceiptNo = (cast(:rc as text[]))[g.GroupNo + g.Kind * :sales],"
                           " Sign = case g.Kind when 0 then 1 else -1 end"),
            {{QStringLiteral("xs"), numbersArray(result.SalesOrders)},
             {QStringLiteral("xt"), numbersArray(result.ReturnOrders)},
             {QStringLiteral("ck"), numbersArray(result.StockBills)},
             {QStringLiteral("rc"), numbersArray(result.Receipts)},
             {QStringLiteral("sales"), sales}});
    // A statement of its own, because set expressions see the row as it was before the update: in
    // the one above, OrderNo would still be NULL, and so would the whole memo.
    sqlExec(m_db, QStringLiteral("update tmp_daygroups g set BillMemo = case g.Kind"
                                 " when 0 then 'The bill is generated from Sales Order(POS)''' || g.OrderNo || ''''"
                                 " else 'The bill is generated from Sales Return Order(POS)''' || g.OrderNo || '''' end"));
    progress(20);

    // The retail client and the retail account, when absent.
    sqlExec(m_db, QStringLiteral("insert into JBClient (ClientNo, ClientCode, ClientName, PriceLevel, AccounType,"
                                 " PreAmount, AdvanceAmount, NeedRecive, StopFlag, NewFlag)"
                                 " values ('0', 'RetailClient-999', 'Retail_Customer', 0, 0, 0, 0, 0, 0, 0)"
                                 " on conflict do nothing"));
    // The posting to account '003' further down is a plain update, which would change no row if
    // the account were missing. Amount is not given here; that update counts a NULL as 0.
    sqlExec(m_db, QStringLiteral("insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo)"
                                 " values ('003', '003', 'Retail Account', '21120015') on conflict do nothing"));
    progress(30);

    const SqlParams byKind[2] = {{{QStringLiteral("kind"), 0}, {QStringLiteral("man"), m_checkMan}},
                                 {{QStringLiteral("kind"), 1}, {QStringLiteral("man"), m_checkMan}}};
    const QString headers[2] = {QStringLiteral("XSOrder"), QStringLiteral("XSReOrder")};
    // The order's header and lines must be written first, because the stock bill and the receipt
    // copy from them. Columns the order inserts leave out, such as DepartmentNo, RecordCount and
    // Unit, pass on whatever value the order tables gave them.
    for (int kind = 0; kind < 2; ++kind) {
        const SqlParams kindOnly{{QStringLiteral("kind"), kind}};
        sqlExec(m_db, QString::fromLatin1(OrderHeaderSql).arg(headers[kind]), byKind[kind]);
        sqlExec(m_db, QString::fromLatin1(OrderLinesSql).arg(headers[kind] + QStringLiteral("Detail")), kindOnly);
        sqlExec(m_db, QString::fromLatin1(StockHeaderSql).arg(headers[kind]), byKind[kind]);
        sqlExec(m_db, QString::fromLatin1(StockLinesSql).arg(headers[kind] + QStringLiteral("Detail")), kindOnly);
        sqlExec(m_db, QString::fromLatin1(ReceiptHeaderSql).arg(headers[kind]), byKind[kind]);
    }
    sqlExec(m_db, QString::fromLatin1(StockTotalsSql));
    sqlExec(m_db, QString::fromLatin1(ReceiptLinesSql));
    progress(50);

    // Stock: the sales stock bills take their goods out, then the return
    // stock bills bring theirs back, all in one set-based posting that gives
    // what posting them one by one gives; the first refused line fails the
    // run.
    {
        // The two arrays run in parallel, so both need the same sort. The direction is 1 - Kind: 1
        // for sales, 0 for returns. The neg parameter is the reverse of the setting: 0 when stock
        // may go below zero, 1 when it may not.
        QSqlQuery q =
            sqlExec(m_db,
                    QStringLiteral("select ReturnMsg, ReturnQty, GoodsName from p_postbillsstock('CKXSCheck',"
                                   " (select array_agg(StockNo order by Kind, GroupNo) from tmp_daygroups),"
                                   " (select array_agg(cast(1 - Kind as smallint) order by Kind, GroupNo)"
                                   "  from tmp_daygroups), cast(:neg as smallint))"),
                    {{QStringLiteral("neg"), m_minusStorage ? 0 : 1}});
        // No row, or a ReturnMsg other than 1, counts as posted. The throw takes back the
        // documents already written in this run.
        if (q.next() && q.value(0).toInt() == 1)
            throw DbError(RefusalText(q.value(2).toString(), q.value(1).toDouble()));
    }
    progress(75);

    // One signed sum over all groups, equal to the receipts' NowCollated: sales of 100 with a
    // deduction of 2 and returns of 30 move the account by 98 - 30 = 68.
    sqlExec(m_db, QStringLiteral("update JBAccountDetail set Amount = coalesce(Amount, 0) +"
                                 " (select coalesce(sum(g.Sign * g.Amount - g.Adj), 0) from tmp_daygroups g)"
                                 " where AccSubjectNo = '003'"));
    progress(85);

    const int balanced = sqlCommand(m_db, QStringLiteral("update QTSaleOrder set TotalFlag = 1 where"
                                                         " coalesce(TotalFlag, 0) = 0 and OrderNo in"
                                                         " (select OrderNo from tmp_daybills)"));
    // A different count means that a marked bill changed under the run, so the documents built
    // from it are given up.
    if (balanced != result.Bills)
        throw DbError(QStringLiteral("The till bills changed during the daily balance (%1 marked, %2 balanced).")
                          .arg(result.Bills)
                          .arg(balanced));
    progress(100);
    t.commit();
    return result;
}

int RunDayBalance(const QSqlDatabase &db, const std::function<void(int)> &progress)
{
    const bool automatic = LoginContext.AutoDayBalance == 1;
    TDayBalance balance(db, LoginContext.UserName, LoginContext.MinusStorage);
    // An automatic run gets no callback, so the caller's progress display is not touched.
    if (!automatic)
        balance.Progress = progress;
    try {
        const TDayBalanceResult result = balance.Run();
        if (!automatic)
            ShowHint(result.Bills == 0 ? QStringLiteral("No pos bill for doing Daily-balance!")
                                       : QStringLiteral("Daily balance succeeds!"));
        return result.Bills;
    } catch (const DbError &e) {
        if (automatic) {
            qWarning("The automatic daily balance failed: %s", qPrintable(e.message()));
            // Rethrown before the hint, so here the caller gets the exception instead of a 0.
            // Other database errors are logged and shown, and the function returns 0.
            if (e.connectionLost())
                throw;
        }
        ShowHint(QStringLiteral("Daily balance failed! Reason:") + e.message());
    } catch (const std::exception &e) {
        if (automatic)
            qWarning("The automatic daily balance failed: %s", e.what());
        ShowHint(QStringLiteral("Daily balance failed! Reason:") + QString::fromUtf8(e.what()));
    }
    return 0;
}
