// Auditing a 50-line purchase order settled "Stock-in and Paid" (kind 3)
// through OrderPosting, which generates, posts and links an audited stock
// bill and the payment settling it, against the same row changes written by
// hand as set-based SQL (the stock value ledger's rows included),
// alternately in one run; each audit is rolled back so both always start
// from the same state. Before timing, both ways are run once and every table
// of the set is compared after each (timestamps aside): the hand-written SQL
// must make exactly the engine's changes. Goal: the engine takes at most 2
// times the hand-written SQL. The statements each way sends are counted
// through a relay (PgRelay) and printed side by side; goal: the engine sends
// at most the hand-written SQL's count plus a constant. Needs the
// development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); the set is a
// throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "PgRelay.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/OrderPosting.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace
{

constexpr int Lines = 50;
const char *const Conn = "bench_order_audit";

QSqlDatabase conn()
{
    return QSqlDatabase::database(QString::fromLatin1(Conn), false);
}

// 2,000 goods with stock in two warehouses, a supplier owing 100, the account
// A1 and the kind-3 order O1 of 50 of them into W1, paid from A1.
void fill(const QSqlDatabase &db)
{
    sqlExec(db, "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main'), ('W2', 'W2', 'Shop')");
    sqlExec(db, "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                " values ('S1', 'S1', 'Farm', 100, 0)");
    sqlExec(db, "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                " values ('A1', 'A1', 'Cash', 100000)");
    sqlExec(db, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice)"
                " select 'G' || lpad(g::text, 6, '0'), 'G' || g, 'Goods ' || g, 2 from generate_series(1, 2000) g");
    sqlExec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount)"
                " select w, GoodsNo, 10, 2, 20 from JBGoods, unnest(array['W1', 'W2']) w");
    sqlExec(db, "insert into JHOrder (OrderNo, OrderDate, Operator, SupplierNo, StoreNo, SettleTypeFlag, PreAmount,"
                " RePayType, Amount, TaxAmount, BuyAmount, RecordCount, FinishFlag, StopFlag, CheckFlag, RedFlag, HasRed)"
                " values ('O1', date_trunc('day', localtimestamp), 'Ann', 'S1', 'W1', 3, 0, 'A1', 0, 0, 0, 50, 0, 0, 0, 0, 0)");
    sqlExec(db, QStringLiteral("insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit,"
                               " UnitRate, OrigPrice, Price, DisCount, TaxRate, TaxAmount, BuyAmount, Amount,"
                               " InStoreQty, ReturnQty)"
                               " select 'O1', g, 'G' || lpad((g * 37)::text, 6, '0'), g, g, 'bag', 1, 3 + g % 5,"
                               " 3 + g % 5, 100, 0, 0, g * (3 + g % 5), g * (3 + g % 5), 0, 0"
                               " from generate_series(1, %1) g")
                    .arg(Lines));
    sqlExec(db, "update JHOrder set Amount = t.a, BuyAmount = t.a from (select sum(Amount) as a from JHOrderDetail) t"
                " where OrderNo = 'O1'");
    sqlExec(db, "analyze");
}

// The hand-written audit's snapshot of the stock rows it changes, for the
// stock value ledger's rows; one per session.
void createSnapshotTable(const QSqlDatabase &db)
{
    sqlExec(db, "create temporary table bench_before (StoreNo citext, GoodsNo citext, Quantity numeric,"
                " Amount numeric) on commit delete rows");
}

// The window's audit inside the caller's transaction: the posting, then the
// order's own stamp.
void postByEngine(const QSqlDatabase &db)
{
    const BillPosting p(db, QStringLiteral("Bench"), false);
    const QString refusal = OrderPosting(PurchaseSide(), p).audit(QStringLiteral("O1"));
    if (!refusal.isEmpty())
        throw DbError(refusal);
    sqlExec(db, "update JHOrder set CheckFlag = 1, CheckMan = 'Bench', CheckDate = localtimestamp where OrderNo = 'O1'");
}

// The same row changes as few set-based statements as they can be, inside
// the caller's transaction.
void postByHand(const QSqlDatabase &db)
{
    sqlExec(db, "select 1 from JHOrder where OrderNo = 'O1' for update");
    // The two numbers, as the numbering routine takes them.
    QSqlQuery n = sqlExec(db, "update JBBill set OrderNo = coalesce(OrderNo, 0) + 1"
                              " where BillName in ('CKJHCheck', 'JHPay')"
                              " returning BillName, PreNo, OrderNo");
    QMap<QString, QString> no;
    while (n.next())
        no.insert(n.value(0).toString().toLower(),
                  LoginContext.OrgDptNo + n.value(1).toString()
                      + QString::number(n.value(2).toInt()).rightJustified(LoginContext.OrderNoLength, QLatin1Char('0')));
    const QString stockNo = no.value(QStringLiteral("ckjhcheck"));
    const QString payNo = no.value(QStringLiteral("jhpay"));
    const SqlParams params{{"stock", stockNo}, {"pay", payNo}};

    sqlExec(db,
            "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, BillOrderNo, DepartmentNo,"
            " EmployeeNo, Operator, PayAmount, Amount, CKAmount, PatchAmount, CheckFlag, CheckDate, CheckMan,"
            " RePayType, RecordCount, Memo, RedFlag, RedDate, RedMan, CollateType, HasRed, JHPayOrderNo, AdjustAmount)"
            " select :stock, b.OrderDate, b.SupplierNo, b.StoreNo, 1, b.OrderNo, b.DepartmentNo, b.EmployeeNo,"
            " b.Operator, b.Amount, l.a, l.a, 0, 1, date_trunc('day', localtimestamp), 'Bench', b.RePayType,"
            " b.RecordCount, 'The bill is generated from the Stock-in  and Paid of Purchase Order ''O1''',"
            " b.RedFlag, b.RedDate, b.RedMan, 1, 0, :pay, 0"
            " from JHOrder b, (select sum(Amount) as a from JHOrderDetail where OrderNo = 'O1') l"
            " where b.OrderNo = 'O1'",
            params);
    sqlExec(db,
            "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount,"
            " BuyAmount, TaxRate, TaxAmount, Amount, Unit, MixUnit, UnitRate, Memo, CKPrice, CKAmount, PatchPrice,"
            " PatchAmount, RelatedOrderNo, OrderSerialNo)"
            " select :stock, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount, BuyAmount, TaxRate, TaxAmount,"
            " Amount, Unit, MixUnit, UnitRate, Memo, Price, BuyAmount, 0, 0, OrderNo, SerialNo"
            " from JHOrderDetail where OrderNo = 'O1'",
            params);
    sqlExec(db, "insert into bench_before select StoreNo, GoodsNo, Quantity, Amount from CKCurrStore"
                " where GoodsNo in (select GoodsNo from JHOrderDetail where OrderNo = 'O1')");
    // Stock and moving cost of the goods received.
    sqlExec(db, "update JBGoods g set CostPrice = round((s.q * g.CostPrice + l.q * l.p) / (s.q + l.q), 4)"
                " from (select GoodsNo, Quantity as q, Price as p from JHOrderDetail where OrderNo = 'O1') l,"
                " (select GoodsNo, sum(Quantity) as q from CKCurrStore where GoodsNo in"
                "  (select GoodsNo from JHOrderDetail where OrderNo = 'O1') group by GoodsNo) s"
                " where g.GoodsNo = l.GoodsNo and s.GoodsNo = l.GoodsNo");
    sqlExec(db, "update CKCurrStore c set Quantity = c.Quantity + l.Quantity, CostPrice = g.CostPrice,"
                " Amount = round((c.Quantity + l.Quantity) * g.CostPrice, 4)"
                " from JHOrderDetail l, JBGoods g where l.OrderNo = 'O1' and c.StoreNo = 'W1'"
                " and c.GoodsNo = l.GoodsNo and g.GoodsNo = l.GoodsNo");
    sqlExec(db, "update CKCurrStore c set CostPrice = g.CostPrice, Amount = round(c.Quantity * g.CostPrice, 4)"
                " from JHOrderDetail l, JBGoods g where l.OrderNo = 'O1' and c.StoreNo <> 'W1'"
                " and c.GoodsNo = l.GoodsNo and g.GoodsNo = l.GoodsNo");
    // What the stock rows moved, per line and warehouse (CKStockMoves).
    sqlExec(
        db,
        "insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat, Qty, Amt)"
        " select 1, :stock, l.SerialNo, c.StoreNo, c.GoodsNo, h.OrderDate, 'Purchase receiving', 1,"
        " c.Quantity - coalesce(b.Quantity, 0), c.Amount - coalesce(b.Amount, 0)"
        " from CKCurrStore c join CKJHCheckDetail l on l.OrderNo = :stock and l.GoodsNo = c.GoodsNo"
        " left join bench_before b on b.StoreNo = c.StoreNo and b.GoodsNo = c.GoodsNo"
        " cross join CKJHCheck h where h.OrderNo = :stock"
        " and (c.Quantity <> coalesce(b.Quantity, 0) or c.Amount <> coalesce(b.Amount, 0))",
        params);
    // The order's progress: every line received.
    sqlExec(db, "update JHOrderDetail set InStoreQty = coalesce(InStoreQty, 0) + Quantity where OrderNo = 'O1'");
    // The settling payment of the whole amount.
    sqlExec(db,
            "insert into JHPay (OrderNo, OrderDate, SupplierNo, DepartmentNo, EmployeeNo, Operator, PayType,"
            " RePayType, Amount, LastAmount, RecordCount, Memo, BillOrderNo, CheckFlag, CheckMan, CheckDate,"
            " RedFlag, RedDate, RedMan, HasRed)"
            " select :pay, b.OrderDate, b.SupplierNo, b.DepartmentNo, b.EmployeeNo, b.Operator, 1, b.RePayType,"
            " b.Amount, 0, 1, 'The bill is generated from the Stock-in  and Paid of Purchase Order ''O1''',"
            " b.OrderNo, 1, 'Bench', date_trunc('day', localtimestamp), b.RedFlag, b.RedDate, b.RedMan, 0"
            " from JHOrder b where b.OrderNo = 'O1'",
            params);
    sqlExec(db,
            "insert into JHPayDetail (OrderNo, SerialNo, PayOrderNo, TableType, CollateType, NowCollated, Adjust,"
            " Amount, Memo) select :pay, 1, :stock, 1, 0, Amount, 0, Amount, null from JHOrder where OrderNo = 'O1'",
            params);
    // The account pays it; the payable is raised and settled at once.
    sqlExec(db, "update JBAccountDetail set Amount = Amount - (select Amount from JHOrder where OrderNo = 'O1')"
                " where AccSubjectNo = 'A1'");
    sqlExec(db, "update JHOrder set FinishFlag = 1, CKJHCheckOrderNo = :stock, JHPayOrderNo = :pay,"
                " CheckFlag = 1, CheckMan = 'Bench', CheckDate = localtimestamp where OrderNo = 'O1'",
            params);
}

// Every row of every table of the set, as text per table, audit times left
// out (each way stamps its own moment).
QMap<QString, QStringList> snapshot(const QSqlDatabase &db)
{
    QMap<QString, QStringList> tables;
    QSqlQuery names = sqlExec(db, "select table_name from information_schema.tables"
                                  " where table_schema = current_schema() and table_type = 'BASE TABLE'");
    QStringList list;
    while (names.next())
        list << names.value(0).toString();
    for (const QString &table : list) {
        QSqlQuery rows = sqlExec(db, QStringLiteral("select (to_jsonb(t) - 'checkdate')::text from %1 t order by 1")
                                         .arg(sqlName(table)));
        QStringList &out = tables[table];
        while (rows.next())
            out << rows.value(0).toString();
    }
    return tables;
}

// The rows one way changed, as "table: -row" / "table: +row" lines.
QStringList changes(const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after)
{
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QStringList &was = before.value(it.key());
        for (const QString &row : was)
            if (!it.value().contains(row))
                out << it.key() + ": -" + row;
        for (const QString &row : it.value())
            if (!was.contains(row))
                out << it.key() + ": +" + row;
    }
    return out;
}

// The state after one way, rolled back.
QMap<QString, QStringList> after(const QSqlDatabase &db, void (*post)(const QSqlDatabase &))
{
    Transaction t(db);
    post(db);
    QMap<QString, QStringList> state = snapshot(db);
    t.rollback();
    return state;
}

void timed(const QSqlDatabase &db, void (*post)(const QSqlDatabase &))
{
    Transaction t(db);
    post(db);
    t.rollback();
}

double g_ratio = 0;

// Both ways in each iteration, so both see the same server, which goes
// first alternating.
void BM_OrderAuditEngineOverHand(benchmark::State &state)
{
    SideBySide ways;
    for (auto _ : state)
        ways.round([] { timed(conn(), postByEngine); }, [] { timed(conn(), postByHand); });
    g_ratio = ways.ratio();
    state.counters["engine_ms"] = 1e3 * ways.a() / double(state.iterations());
    state.counters["hand_ms"] = 1e3 * ways.b() / double(state.iterations());
    state.counters["ratio"] = g_ratio;
}

} // namespace

BENCHMARK(BM_OrderAuditEngineOverHand)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LoginContext = TLoginContext();
    LoginContext.GetBillType = 1; // running numbers: organisation, prefix and counter
    LoginContext.OrgDptNo = QStringLiteral("1111");
    LoginContext.OrderNoLength = 4;
    return runOnAccountClone(
        argc, argv, Conn, QStringLiteral("bench_order_audit"),
        [](const QSqlDatabase &db) {
            fill(db);
            createSnapshotTable(db);
            // Both ways must make the same changes before they are timed.
            const QMap<QString, QStringList> start = snapshot(db);
            const QStringList byEngine = changes(start, after(db, postByEngine));
            const QStringList byHand = changes(start, after(db, postByHand));
            if (byEngine != byHand) {
                std::fprintf(
                    stderr,
                    "The hand-written SQL does not make the engine's changes.\nEngine:\n%s\nHand:\n%s\n",
                    qPrintable(byEngine.join('\n')), qPrintable(byHand.join('\n')));
                throw BenchRefused();
            }
            std::printf("Both ways change the same %lld rows.\n", static_cast<long long>(byEngine.size()));
            // The statements each way sends (transaction and all), counted on
            // a connection of their own through a relay, after a first audit
            // each so that what a session prepares once is not counted.
            PgTestServer &server = PgTestServer::instance();
            qint64 sent[2] = {0, 0};
            const PgAddress address = PgAddress::parse(server.serverName());
            PgRelay relay(address.host, address.port);
            const QString counted = QStringLiteral("bench_order_audit_counted");
            createSnapshotTable(pgOpen(counted, relay.serverName(), db.databaseName(), server.appUser(),
                                       server.appPassword()));
            for (int way = 0; way < 2; ++way) {
                void (*post)(const QSqlDatabase &) = way == 0 ? postByEngine : postByHand;
                timed(QSqlDatabase::database(counted, false), post);
                const RoundTripCount trips(relay);
                timed(QSqlDatabase::database(counted, false), post);
                sent[way] = trips.count();
            }
            pgClose(counted);
            std::printf(
                "Statements sent by one audit, engine: %lld, hand-written SQL: %lld (goal: at most the"
                " hand-written count + 5)\n",
                static_cast<long long>(sent[0]), static_cast<long long>(sent[1]));
        },
        [] {
            std::printf("Audit of a %d-line kind-3 purchase order, engine / hand-written SQL: %.2f"
                        " (goal: at most 2.00)\n",
                        Lines, g_ratio);
        });
}
