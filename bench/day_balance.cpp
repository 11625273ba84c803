// The daily balance of 10,000 till bills of 5 lines each (two days, three
// warehouses, four guides and bills without one, sales and returns) against
// the same documents written by hand as set-based SQL, each on a fresh copy
// of the same account set, in one run, taking turns at going first. The
// results are compared first (same documents, stock, stock ledger rows,
// account and marks).
// Goal: the balance takes at most 2 times the hand-written SQL. Needs the development server (PGHOST, PGPORT,
// PGUSER, PGPASSWORD).
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "core/routines/LoginContext.h"
#include "documents/balance/DayBalance.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

// Days, stores and guides repeat with remainders 2, 3 and 5 of the bill number, so these bills
// fall into 2 x 3 x 4 = 24 groups of sales and 24 of returns, the bills without a guide counting
// as one guide.
constexpr int Bills = 10000;
constexpr int LinesPerBill = 5;

// Fills the seed database that both ways are copied from. Each value is computed from row numbers,
// with no random part, so a run can be repeated and both copies start from the same rows.
void fill(const QSqlDatabase &db)
{
    sqlExec(db, "insert into JBStore (StoreNo, StoreCode, StoreName) select 'W' || s, 'W' || s, 'Store ' || s"
                " from generate_series(1, 3) s");
    sqlExec(db, "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) select 'E' || e, 'E' || e,"
                " 'Guide ' || e from generate_series(1, 4) e");
    sqlExec(db, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice)"
                " select 'G' || lpad(g::text, 5, '0'), 'G' || g, 'Goods ' || g, 1 + g % 7 from generate_series(1, 500) g");
    // Stocks each of the 500 goods in each of the 3 stores, so the balance finds a stock row to
    // change for any till line.
    sqlExec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                " select s.StoreNo, g.GoodsNo, 1000, g.CostPrice, 1000 * g.CostPrice from JBStore s, JBGoods g");
    // QString::arg has no escape for a percent sign, so the doubled ones stay until the final
    // replace makes them SQL modulo operators. Null and '' both stand for no guide, and null and 0
    // in TotalFlag both for an open bill, so each form gets exercised. Bill 7 becomes T000007 on
    // 2026-12-16 09:07 in W2 for E2, with adjustment 0.07 and a null TotalFlag.
    sqlExec(db, QStringLiteral("insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, EmployeeNo, AdjustAmount, TotalFlag)"
                               " select 'T' || lpad(b::text, 6, '0'), timestamp '2026-12-15 09:00' + (b %% 2) * interval"
                               " '1 day' + (b %% 600) * interval '1 minute', 'W' || (1 + b %% 3),"
                               " case b %% 5 when 0 then null when 1 then '' else 'E' || (b %% 5) end,"
                               " (b %% 10) / 100.0, case when b %% 7 = 0 then null else 0 end"
                               " from generate_series(1, %1) b")
                    .arg(Bills)
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
    sqlExec(db, QStringLiteral("insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Discount,"
                               " Amount, CKPrice, CKAmount)"
                               " select 'T' || lpad(b::text, 6, '0'), l, 'G' || lpad((1 + (b * 7 + l * 13) %% 500)::text, 5, '0'),"
                               " case when (b + l) %% 11 = 0 then -1 else 1 + l %% 3 end,"
                               " 2 + l, case l %% 3 when 0 then 90 when 1 then null else 100 end,"
                               " round((case when (b + l) %% 11 = 0 then -1 else 1 + l %% 3 end) * (2 + l)"
                               "       * coalesce(nullif(case l %% 3 when 0 then 90 when 1 then null else 100 end, 0), 100)"
                               "       / 100.0, 2), 1, 1"
                               " from generate_series(1, %1) b, generate_series(1, %2) l")
                    .arg(Bills)
                    .arg(LinesPerBill)
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
    // Comes after the inserts so that the planner's statistics describe the filled tables.
    sqlExec(db, "analyze");
}

// The same documents and stock ledger rows as few statements as they can
// be, numbers written in the running form of the test login (organisation
// "", four digits).
void balanceByHand(const QSqlDatabase &db)
{
    // All statements must share this transaction: the temp tables are created with "on commit
    // drop" and would vanish after their own statement if each one committed by itself.
    Transaction t(db);
    // Memo = '1' marks the bills taken into this balance. Later statements pick them by this mark
    // together with a TotalFlag that is still open.
    sqlExec(db, "update QTSaleOrder set Memo = '1' where coalesce(TotalFlag, 0) = 0");
    // Has to run before h_lines is built, because Discount is a grouping key there and is copied
    // into the documents.
    sqlExec(db, "update QTSaleOrderDetail set Discount = 100 where Discount is null and OrderNo in"
                " (select OrderNo from QTSaleOrder where Memo = '1' and coalesce(TotalFlag, 0) = 0)");
    // Splits till lines by the sign of their quantity, Kind 0 for sales and 1 for returns, and
    // merges equal ones per day, store and guide. Quantity and Amount are turned so that a return
    // of -1 piece for -6.00 is stored as 1 and 6.00; later statements put the sign back from Kind.
    // OrigPrice undoes the discount: price 5 at 90 gives 5.556, and a discount of 0 counts as 100
    // to avoid dividing by zero.
    sqlExec(db, "create temp table h_lines on commit drop as"
                " select case when coalesce(d.Quantity, 0) >= 0 then 0 else 1 end as Kind,"
                " cast(b.OrderDate as date) as Day, b.StoreNo, nullif(b.EmployeeNo, '') as Guide, d.GoodsNo,"
                " round(d.Price * 100 / (case coalesce(d.Discount, 0) when 0 then 100 else d.Discount end), 3) as OrigPrice,"
                " d.Price, d.Discount, d.CKPrice, d.Memo,"
                " sum(abs(coalesce(d.Quantity, 0))) as Quantity,"
                " sum(case when coalesce(d.Quantity, 0) >= 0 then 1 else -1 end * coalesce(d.Amount, 0)) as Amount"
                " from QTSaleOrderDetail d join QTSaleOrder b on b.OrderNo = d.OrderNo"
                " where b.Memo = '1' and coalesce(b.TotalFlag, 0) = 0"
                " group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
    // One row here becomes one order, one stock bill and one receipt. The adjustments belong to
    // whole bills, not to lines, so they must be counted once: the sales group takes them, and a
    // return group only when no sales group has the same day, store and guide. "is not distinct
    // from" is needed because a plain = would never match two null guides.
    sqlExec(db, "create temp table h_groups on commit drop as"
                " select g.*, row_number() over (partition by Kind order by Day, StoreNo, Guide nulls first) as n,"
                " case when Kind = 0 or not exists (select 1 from h_lines s where s.Kind = 0 and s.Day = g.Day"
                "   and s.StoreNo = g.StoreNo and s.Guide is not distinct from g.Guide)"
                " then (select coalesce(sum(AdjustAmount), 0) from QTSaleOrder b where b.Memo = '1'"
                "   and coalesce(b.TotalFlag, 0) = 0 and cast(b.OrderDate as date) = g.Day and b.StoreNo = g.StoreNo"
                "   and nullif(b.EmployeeNo, '') is not distinct from g.Guide) else 0 end as Adj"
                " from (select Kind, Day, StoreNo, Guide, sum(Amount) as Amount from h_lines group by 1, 2, 3, 4) g");
    sqlExec(db, "alter table h_groups add OrderNo text, add StockNo text, add ReceiptNo text");
    // Orders are numbered per Kind, while stock bills and receipts run on from sales to returns.
    // With 24 sales groups the first return gets XT0001, XK0025 and SK0025. lpad cuts longer text,
    // so four digits hold only up to 9999 documents.
    sqlExec(db, "update h_groups set OrderNo = case Kind when 0 then 'XD' else 'XT' end || lpad(n::text, 4, '0'),"
                " StockNo = 'XK' || lpad((n + Kind * (select count(*) from h_groups where Kind = 0))::text, 4, '0'),"
                " ReceiptNo = 'SK' || lpad((n + Kind * (select count(*) from h_groups where Kind = 0))::text, 4, '0')");
    // The counters in JBBill advance by the documents written: 24 each for sales and return
    // orders, 48 each for stock bills and receipts. outcome() compares them too.
    sqlExec(db, "update JBBill set OrderNo = coalesce(OrderNo, 0) + (select count(*) from h_groups where Kind = 0)"
                " where BillName = 'XSOrder'");
    sqlExec(db, "update JBBill set OrderNo = coalesce(OrderNo, 0) + (select count(*) from h_groups where Kind = 1)"
                " where BillName = 'XSReOrder'");
    sqlExec(db, "update JBBill set OrderNo = coalesce(OrderNo, 0) + (select count(*) from h_groups)"
                " where BillName in ('CKXSCheck', 'XSReceive')");
    sqlExec(db, "insert into JBClient (ClientNo, ClientCode, ClientName) values ('0', 'RetailClient-999',"
                " 'Retail_Customer') on conflict do nothing");
    // Kind is kept as text because it goes straight into the SQL; its first character also picks
    // the table pair.
    for (const char *kind : {"0", "1"}) {
        const QString table = QString::fromLatin1(*kind == '0' ? "XSOrder" : "XSReOrder");
        sqlExec(db, QStringLiteral("insert into %1 (OrderNo, OrderDate, ClientNo, StoreNo, EmployeeNo, RePayType, Amount,"
                                   " SaleAmount, tmpAdjAmount, CheckFlag, FinishFlag, PosBalanceFlag)"
                                   " select OrderNo, Day, '0', StoreNo, Guide, '003', Amount, Amount, Adj, 1, 1, 1"
                                   " from h_groups where Kind = %2")
                        .arg(table, QString::fromLatin1(kind)));
        // Serial numbers restart in each order. The sort covers every key that can differ within a
        // group, OrigPrice following from Price and Discount, so the numbering has no ties. That
        // matters because the ledger rows are compared by serial number.
        sqlExec(db, QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, OrigPrice, Price, DisCount, CKPrice,"
                                   " Memo, Quantity, OutStoreQty, SaleAmount, Amount, TaxAmount, UnitRate)"
                                   " select g.OrderNo, row_number() over (partition by g.OrderNo order by l.GoodsNo,"
                                   " l.Price, l.Discount, l.CKPrice, l.Memo), l.GoodsNo, l.OrigPrice, l.Price, l.Discount,"
                                   " l.CKPrice, l.Memo, l.Quantity, l.Quantity, l.Amount, l.Amount, 0, 1"
                                   " from h_lines l join h_groups g on g.Kind = l.Kind and g.Day = l.Day"
                                   " and g.StoreNo = l.StoreNo and g.Guide is not distinct from l.Guide where l.Kind = %2")
                        .arg(table, QString::fromLatin1(kind)));
        // 1 - 2 * Kind is 1 for sales and -1 for returns. A sale of 500 with adjustment 3 gives
        // PayAmount 497 and AdjustAmount 3; a return carrying the same adjustment gives 503 and
        // -3. CKAmount stays 0 until the detail lines exist.
        sqlExec(db, QStringLiteral("insert into CKXSCheck (OrderNo, OrderDate, ClientNo, StoreNo, EmployeeNo, RePayType,"
                                   " InOutTypeNo, CollateType, PayAmount, AdjustAmount, Amount, CKAmount, CheckFlag,"
                                   " PosBalanceFlag) select StockNo, Day, '0', StoreNo, Guide, '003', Kind + 1, 1,"
                                   " Amount - (1 - 2 * Kind) * Adj, (1 - 2 * Kind) * Adj, Amount, 0, 1, 1"
                                   " from h_groups where Kind = %1")
                        .arg(QString::fromLatin1(kind)));
        // Reads back the order lines just inserted, so it must follow them. The cost comes from
        // JBGoods, not from the CKPrice of the till line.
        sqlExec(db, QStringLiteral("insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, DisCount,"
                                   " Amount, CKPrice, CKAmount, OrderSerialNo) select g.StockNo, d.SerialNo, d.GoodsNo,"
                                   " d.Quantity, d.Price, d.DisCount, d.Amount, gd.CostPrice, gd.CostPrice * d.Quantity,"
                                   " d.SerialNo from h_groups g join %1Detail d on d.OrderNo = g.OrderNo"
                                   " join JBGoods gd on gd.GoodsNo = d.GoodsNo where g.Kind = %2")
                        .arg(table, QString::fromLatin1(kind)));
    }
    sqlExec(db, "update CKXSCheck c set CKAmount = s.CKAmount from (select OrderNo, sum(CKAmount) as CKAmount"
                " from CKXSCheckDetail group by OrderNo) s where s.OrderNo = c.OrderNo and c.PosBalanceFlag = 1");
    sqlExec(db, "insert into XSReceive (OrderNo, OrderDate, ClientNo, EmployeeNo, RePayType, PayType, CheckFlag, Amount,"
                " TAdjustAmount, RecordCount, PosBalanceFlag) select ReceiptNo, Day, '0', Guide, '003', 1, 1,"
                " (1 - 2 * Kind) * Amount, Adj, 1, 1 from h_groups");
    // NowCollated equals the stock bill's PayAmount with the sign of the Kind: 497 for the sale
    // above, -503 for the return.
    sqlExec(db, "insert into XSReceiveDetail (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust, Amount)"
                " select ReceiptNo, 1, StockNo, 1, (1 - 2 * Kind) * Amount - Adj, Adj, (1 - 2 * Kind) * Amount"
                " from h_groups");
    // What each stock bill line moved, in the order the bills post (sales,
    // then returns, by number and line), recorded in the stock value ledger.
    sqlExec(db, "insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat,"
                " EmployeeNo, Qty, Amt) select 2, OrderNo, SerialNo, StoreNo, GoodsNo, Day,"
                " case Kind when 0 then 'Sales deliver' else 'Sales return' end, 3, Guide, dq, da"
                " from (select *, a - coalesce(lag(a) over (partition by StoreNo, GoodsNo"
                "  order by Kind, n, SerialNo), a0) as da"
                " from (select g.StockNo as OrderNo, d.SerialNo, g.StoreNo, d.GoodsNo, g.Day, g.Kind, g.n,"
                "  g.Guide, (2 * g.Kind - 1) * d.Quantity as dq, c.Amount as a0,"
                "  round((c.Quantity + sum((2 * g.Kind - 1) * d.Quantity) over (partition by g.StoreNo,"
                "  d.GoodsNo order by g.Kind, g.n, d.SerialNo)) * c.CostPrice, 4) as a"
                "  from h_groups g join CKXSCheckDetail d on d.OrderNo = g.StockNo"
                "  join CKCurrStore c on c.StoreNo = g.StoreNo and c.GoodsNo = d.GoodsNo) x) m"
                " where dq <> 0 or da <> 0");
    // Must come after the ledger insert, which takes the quantities and amounts in CKCurrStore as
    // opening values. Sales subtract and returns add; the value is recomputed at the stored cost,
    // so 1000 pieces at 5 less a net 2 become 998 and 4990. The ledger rounds its running value
    // the same way, so its last step lands on this amount.
    sqlExec(db, "insert into CKCurrStore as c (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                " select g.StoreNo, d.GoodsNo, sum((2 * g.Kind - 1) * d.Quantity), 0, 0 from h_groups g"
                " join CKXSCheckDetail d on d.OrderNo = g.StockNo group by 1, 2"
                " on conflict (StoreNo, GoodsNo) do update set Quantity = c.Quantity + excluded.Quantity,"
                " Amount = round((c.Quantity + excluded.Quantity) * c.CostPrice, 4)");
    sqlExec(db, "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo) values"
                " ('003', '003', 'Retail Account', '21120015') on conflict do nothing");
    // Adds the same sum that the receipt details hold in NowCollated, so account and receipts
    // agree.
    sqlExec(db, "update JBAccountDetail set Amount = coalesce(Amount, 0) + (select sum((1 - 2 * Kind) * Amount - Adj)"
                " from h_groups) where AccSubjectNo = '003'");
    // Has to stay behind all statements that look for open bills, since it closes the marked ones.
    sqlExec(db, "update QTSaleOrder set TotalFlag = 1 where Memo = '1' and coalesce(TotalFlag, 0) = 0");
    t.commit();
}

// What a balance leaves: documents (without numbers), stock, its ledger rows, account, marks.
QStringList outcome(const QSqlDatabase &db)
{
    // Each result row becomes one line of text, in query order, so two databases can be compared
    // as plain lists. The sorting in each query keeps the row order from depending on the query
    // plan.
    QStringList rows;
    for (const char *sql :
         {"select OrderDate, StoreNo, EmployeeNo, Amount, tmpAdjAmount from XSOrder order by 1, 2, 3 nulls first",
          "select OrderDate, StoreNo, EmployeeNo, Amount, tmpAdjAmount from XSReOrder order by 1, 2, 3 nulls first",
          "select InOutTypeNo, OrderDate, StoreNo, EmployeeNo, Amount, PayAmount, AdjustAmount, CKAmount from CKXSCheck"
          " order by 1, 2, 3, 4 nulls first",
          "select Amount, TAdjustAmount from XSReceive order by 1, 2",
          "select count(*), sum(Quantity), sum(Amount) from XSOrderDetail",
          "select StoreNo, GoodsNo, Quantity from CKCurrStore order by 1, 2",
          "select OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat, DepartmentNo, EmployeeNo, Qty,"
          " Amt from CKStockMoves order by 1, 2, 3, 4",
          "select Amount from JBAccountDetail where AccSubjectNo = '003'",
          "select count(*) from QTSaleOrder where TotalFlag = 1",
          "select BillName, OrderNo from JBBill order by 1"}) {
        QSqlQuery q = sqlExec(db, QString::fromLatin1(sql));
        while (q.next()) {
            // A null turns into an empty string here, so null and '' compare as equal.
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Name of the filled seed database, set by main before the benchmark runs and copied anew in each
// iteration.
QString g_seed;
// Handed from the benchmark to main for the closing line; stays 0 if the benchmark did not run,
// for example when filtered out on the command line.
double g_ratio = 0;

// One balance of each kind per iteration, each on its own fresh copy, which
// goes first alternating.
void BM_DayBalanceOverHand(benchmark::State &state)
{
    PgTestServer &server = PgTestServer::instance();
    SideBySide ways;
    for (auto _ : state) {
        // Copying, connecting and dropping databases is kept out of the time the library reports
        // for an iteration.
        state.PauseTiming();
        const QString e = server.createDatabase(g_seed, QStringLiteral("bench_balance_e"));
        const QString h = server.createDatabase(g_seed, QStringLiteral("bench_balance_h"));
        QSqlDatabase de = server.connect(QStringLiteral("bench_e"), e);
        QSqlDatabase dh = server.connect(QStringLiteral("bench_h"), h);
        state.ResumeTiming();
        // The first function is counted under a() and the second under b(), whichever runs first,
        // so the ratio is balance over hand-written SQL.
        ways.round([&] { TDayBalance(de, QStringLiteral("Bench"), true).Run(); }, [&] { balanceByHand(dh); });
        state.PauseTiming();
        // The order matters: handles are released, then the connections closed, then the databases
        // dropped, because PostgreSQL refuses to drop a database that still has sessions.
        de = dh = QSqlDatabase();
        pgClose(QStringLiteral("bench_e"));
        pgClose(QStringLiteral("bench_h"));
        server.dropDatabase(e);
        server.dropDatabase(h);
        state.ResumeTiming();
    }
    g_ratio = ways.ratio();
    state.counters["engine_ms"] = 1e3 * ways.a() / double(state.iterations());
    state.counters["hand_ms"] = 1e3 * ways.b() / double(state.iterations());
    state.counters["ratio"] = g_ratio;
}

} // namespace

// A fixed count, since every iteration copies and drops two whole databases and balances each only
// once.
BENCHMARK(BM_DayBalanceOverHand)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    // These settings must be in place before the first TDayBalance run and match balanceByHand,
    // which writes numbers without an organisation part and with four digits.
    LoginContext.GetBillType = 1;
    LoginContext.OrgDptNo.clear();
    LoginContext.OrderNoLength = 4;
    QStringList engineRows, handRows;
    // Declared outside the try block so that the handler can pass on the names; one whose database
    // was not yet created is still empty.
    QString e, h;
    try {
        g_seed = server.createDatabase(server.accountTemplate(), QStringLiteral("bench_balance_seed"));
        {
            QSqlDatabase seed = server.connect(QStringLiteral("bench_seed"), g_seed);
            // The prefixes must equal those written literally in balanceByHand, or the order
            // numbers in the ledger rows would differ.
            sqlExec(seed, "update JBBill set PreNo = case BillName when 'XSOrder' then 'XD' when 'XSReOrder' then 'XT'"
                          " when 'CKXSCheck' then 'XK' when 'XSReceive' then 'SK' else PreNo end");
            fill(seed);
        }
        // The inner block has destroyed the handle by now. The connection has to be closed before
        // copying, as PostgreSQL will not use a database with other sessions as a template.
        pgClose(QStringLiteral("bench_seed"));
        // Both ways must give the same result before they are timed.
        e = server.createDatabase(g_seed, QStringLiteral("bench_balance_e"));
        h = server.createDatabase(g_seed, QStringLiteral("bench_balance_h"));
        {
            QSqlDatabase de = server.connect(QStringLiteral("bench_e"), e);
            QSqlDatabase dh = server.connect(QStringLiteral("bench_h"), h);
            TDayBalance(de, QStringLiteral("Bench"), true).Run();
            balanceByHand(dh);
            engineRows = outcome(de);
            handRows = outcome(dh);
        }
        pgClose(QStringLiteral("bench_e"));
        pgClose(QStringLiteral("bench_h"));
        server.dropDatabase(e);
        server.dropDatabase(h);
    } catch (const DbError &error) {
        return preparationFailed(server, "Cannot prepare the benchmark", error.message(), {g_seed, e, h});
    }
    if (engineRows != handRows) {
        std::fprintf(stderr, "The balance and the hand-written SQL differ (%lld and %lld rows).\n",
                     static_cast<long long>(engineRows.size()), static_cast<long long>(handRows.size()));
        // Compares only up to the shorter list. If one list is just a longer version of the other,
        // no difference is printed and the row counts above tell the story.
        for (qsizetype i = 0; i < qMin(engineRows.size(), handRows.size()); ++i)
            if (engineRows[i] != handRows[i]) {
                std::fprintf(stderr, "first difference: %s / %s\n", qPrintable(engineRows[i]), qPrintable(handRows[i]));
                break;
            }
        server.dropDatabase(g_seed);
        return 1;
    }

    runBenchmarks(argc, argv);
    std::printf("Daily balance of %d bills x %d lines, balance / hand-written SQL: %.2f (goal: at most 2.00)\n",
                Bills, LinesPerBill, g_ratio);
    // Dropped only now because each benchmark iteration still copies from it.
    server.dropDatabase(g_seed);
    return 0;
}
