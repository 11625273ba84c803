/*
 * Writes a fixed month of trading into a test database and posts it through the application's own
 * posting classes. A bill is first stored as plain rows, then audited in a separate transaction,
 * and a refusal is recorded as a test failure instead of stopping the run. The days must be
 * written in order, because later bills read the cost and stock that earlier postings left in the
 * database. The finished month can be posted into a given database or built once and shared by
 * several test programs, with a server lock and a final rename deciding who builds it.
 */
#include "MonthOfBusiness.h"

#include "PgTest.h"
#include "documents/balance/DayBalance.h"
#include "documents/engine/BillPosting.h"
#include "documents/production/InStoreOrder.h"
#include "documents/production/MaterialBills.h"
#include "documents/stock/StockBillFlow.h"
#include "documents/trade/OrderPosting.h"
#include "documents/trade/PayPosting.h"
#include "documents/trade/StockBillPosting.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// The one user behind the month: it is the operator of the bills, the auditor in the stamps and
// the user handed to the postings and the daily balance.
const QString Admin = QStringLiteral("Administrator");
using M = MonthOfBusiness;

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// One goods line: quantity, price, cost price (the line's CKPrice, which the
// window fills with the goods' cost when the line is entered).
struct Line {
    // The text is borrowed, not copied, so it must outlive the line; string constants do.
    const char *goods;
    // Positive on the month's returns too, where the bill's InOutTypeNo of 2 marks the direction.
    // The refund at the till is the exception, with a quantity of -1.
    double qty;
    double price;
    double cost;
};

// Holds the connection, the month's dates and the bill counter of each day while run() writes the
// bills. The helpers come in layers: insert() writes a row, bill() a header with its lines, post()
// wraps a posting in a transaction, and stockPlan(), tradeStock() and pay() choose the posting.
class Month
{
public:
    // The last day comes from the database server rather than the local clock, so the bills agree
    // with SQL that uses current_date. Both ends count, hence 1 - Days: a span of 28 days ending
    // on the 28th starts on the 1st.
    explicit Month(const QSqlDatabase &db) : m_db(db)
    {
        m.last = sqlScalar(db, QStringLiteral("select current_date")).toDate();
        m.first = m.last.addDays(1 - M::Days);
    }

    MonthOfBusiness run();

private:
    // The next bill time of day `n`: 09:00, then ten minutes later per bill.
    QDateTime at(int n)
    {
        // A day not seen before starts at 0 in the hash. The first bill of a day gets 09:00, the
        // second 09:10, the third 09:20, so the order of the calls is also the order of the times.
        const int k = m_perDay[n]++;
        return QDateTime(m.day(n), QTime(9, 0)).addSecs(600 * k);
    }
    // Writes one row with bound values, taking the columns from the map's keys. Two entries give
    // "(a,b) values (:v0,:v1)"; the numbered placeholders keep column names out of the parameter
    // names.
    void insert(const QString &table, const QVariantMap &row) const
    {
        QStringList cols, marks;
        SqlParams params;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            cols << sqlName(it.key());
            // The placeholder must be built before the append below, since both take their number
            // from the current size of params.
            marks << QLatin1Char(':') + QStringLiteral("v%1").arg(params.size());
            params.append({QStringLiteral("v%1").arg(params.size()), it.value()});
        }
        // The three texts go into one arg() call, which replaces them in a single pass, so a
        // percent sign inside one of them would not be taken for a place marker.
        sqlExec(m_db,
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(sqlName(table), cols.join(','), marks.join(',')),
                params);
    }
    // A bill of `table` with goods lines in `table`Detail; returns its time.
    QDateTime bill(const QString &table, const QString &no, int n, QVariantMap header,
                   const QList<Line> &lines, bool purchase = false, bool sales = false)
    {
        // Taking the time uses up one of the day's slots, even if the bill is refused later. The
        // header's OrderDate is midnight of the day; the time goes back to the caller for the
        // audit stamp.
        const QDateTime when = at(n);
        header.insert(QStringLiteral("OrderNo"), no);
        header.insert(QStringLiteral("OrderDate"), QDateTime(m.day(n), QTime(0, 0)));
        header.insert(QStringLiteral("Operator"), Admin);
        // The header totals are summed from the same lines that are stored below, so header and
        // details agree unless the caller brings totals of its own.
        double amount = 0, ck = 0;
        for (const Line &l : lines) {
            amount += l.qty * l.price;
            ck += l.qty * l.cost;
        }
        // Amount and RecordCount are written just for purchase and sales bills. An Amount already
        // in the header wins over the computed one.
        if (purchase || sales) {
            if (!header.contains(QStringLiteral("Amount")))
                header.insert(QStringLiteral("Amount"), amount);
            header.insert(QStringLiteral("RecordCount"), lines.size());
        }
        // JHOrder is left out, so its header gets no CKAmount. Assembly and teardown bills bring
        // their own value, which belongs to the kit and not to the component lines.
        if (!header.contains(QStringLiteral("CKAmount")) && table != QLatin1String("JHOrder"))
            header.insert(QStringLiteral("CKAmount"), ck);
        insert(table, header);
        int serial = 0;
        for (const Line &l : lines) {
            // For 100 at price 2.2 and cost 2.0 this gives an Amount of 220 and a CKAmount of 200.
            const double a = l.qty * l.price, c = l.qty * l.cost;
            // UnitRate is 1, so the quantity in units equals the base quantity; code that changes
            // one in the database must change the other as well. Serial numbers start at 1.
            QVariantMap row{{"OrderNo", no},        {"SerialNo", ++serial},  {"GoodsNo", s(l.goods)},
                            {"Quantity", l.qty},    {"UnitQuantity", l.qty}, {"UnitRate", 1},
                            {"OrigPrice", l.price}, {"Price", l.price},      {"DisCount", 100},
                            {"TaxRate", 0},         {"TaxAmount", 0},        {"Amount", a},
                            {"CKPrice", l.cost},    {"CKAmount", c}};
            // Purchase and sales details repeat the amount in a column of their own, and other
            // bills must not name it.
            if (purchase)
                row.insert(QStringLiteral("BuyAmount"), a);
            if (sales)
                row.insert(QStringLiteral("SaleAmount"), a);
            insert(table + QStringLiteral("Detail"), row);
        }
        return when;
    }
    // Runs one posting in its own transaction; a refusal or an error fails
    // the test and leaves nothing. On success the bill gets the audit stamp
    // (or loses it) at `when`.
    enum class Stamp { Audit, Clear, None };
    // An empty text from `run` means success; other text is a refusal. The bill's rows were stored
    // before this transaction opened, so a refusal undoes the posting and leaves the bill itself
    // in place, not audited.
    bool post(const QString &table, const QString &no, const QDateTime &when,
              const std::function<QString(const BillPosting &)> &run, Stamp stamp = Stamp::Audit)
    {
        QString refusal;
        try {
            Transaction t(m_db);
            const BillPosting posting(m_db, Admin, false);
            // The posting works on the same connection as the transaction, so its changes and the
            // stamp below are committed together or not at all.
            refusal = run(posting);
            if (refusal.isEmpty()) {
                // The audit is dated five minutes after the bill. A bill of 09:00 is audited at
                // 09:05, before the day's next one at 09:10.
                if (stamp == Stamp::Audit)
                    sqlExec(m_db,
                            QStringLiteral("update %1 set CheckFlag = 1, CheckMan = :man, CheckDate = :at"
                                           " where OrderNo = :no")
                                .arg(sqlName(table)),
                            {{"man", Admin}, {"at", when.addSecs(300)}, {"no", no}});
                else if (stamp == Stamp::Clear)
                    sqlExec(m_db,
                            QStringLiteral("update %1 set CheckFlag = 0, CheckMan = '', CheckDate = null"
                                           " where OrderNo = :no")
                                .arg(sqlName(table)),
                            {{"no", no}});
                // A refusal skips this line, and the transaction then ends uncommitted when it
                // leaves the scope.
                t.commit();
                return true;
            }
        } catch (const std::exception &e) {
            // Exceptions take the same way out as refusals, so the failure message below covers
            // both.
            refusal = QString::fromUtf8(e.what());
        }
        // This failure does not end the test: run() goes on with the next bill, and
        // sharedDatabase() later notices it through HasFailure().
        ADD_FAILURE() << "The month's bill " << no.toStdString() << " of " << table.toStdString()
                      << " was refused: " << refusal.toStdString();
        return false;
    }
    // Audits a warehouse bill whose posting is described by a plan, picked by the window's class
    // name. The calls in run() leave the action at Audit.
    bool stockPlan(const char *windowClass, const QString &table, const QString &no, const QDateTime &when,
                   TStockAction action = TStockAction::Audit)
    {
        return post(
            table, no, when,
            [&](const BillPosting &p) {
                // The plan reads the stored header, as the window's does.
                QSqlQuery q =
                    sqlExec(m_db, QStringLiteral("select * from %1 where OrderNo = :no").arg(sqlName(table)),
                            {{"no", no}});
                // Reading the row back gives the plan the column names and values as the database
                // holds them, including columns the test did not set. If no row is found, the plan
                // gets an empty header.
                QVariantMap header;
                if (q.next())
                    for (int i = 0; i < q.record().count(); ++i)
                        header.insert(q.record().fieldName(i), q.value(i));
                // The lambda always returns an empty text, so a failure of the plan reaches post()
                // as an exception.
                ExecuteStockPlan(p, StockPostingPlan(s(windowClass), action, header), table, no, {});
                return QString();
            },
            action == TStockAction::Audit ? Stamp::Audit : Stamp::Clear);
    }
    // Audits a purchase or sales stock bill; the side must match the table. The text from audit()
    // goes straight to post(), which treats it as the refusal.
    bool tradeStock(const TradeSide &side, const QString &table, const QString &no, const QDateTime &when)
    {
        return post(table, no, when,
                    [&](const BillPosting &p) { return StockBillPosting(side, p).audit(no); });
    }
    // Stores a payment or receipt with the bills it settles and audits it at once. `amount` is the
    // sum of the settled parts without the adjustment, `account` may be null and is then stored as
    // NULL, and `settled` is empty for a payment that names no bill.
    bool pay(const TradeSide &side, const QString &table, const QString &partnerColumn, const QString &no,
             int n, const char *partner, int payType, const char *account, double amount, double adjust,
             const QList<QPair<QString, double>> &settled = {})
    {
        const QDateTime when = at(n);
        // For pay type 1 the header includes the adjustment. With 168 and 2 it stores 170, which
        // equals the detail amounts of 190 + 2 and -22.
        insert(table, {{"OrderNo", no},
                       {"OrderDate", QDateTime(m.day(n), QTime(0, 0))},
                       {"Operator", Admin},
                       {partnerColumn, s(partner)},
                       {"PayType", payType},
                       {"RePayType", account ? QVariant(s(account)) : QVariant()},
                       {"Amount", payType == 1 ? amount + adjust : amount},
                       {"TAdjustAmount", adjust},
                       {"RecordCount", settled.size()},
                       {"CheckFlag", 0}});
        int serial = 0;
        for (const auto &[billNo, collated] : settled) {
            // The whole adjustment goes to the first line, so it is counted once. The test for 0
            // must come before the row below raises the serial number.
            const double adj = serial == 0 ? adjust : 0;
            insert(table + QStringLiteral("Detail"), {{"OrderNo", no},
                                                      {"SerialNo", ++serial},
                                                      {"PayOrderNo", billNo},
                                                      {"TableType", 1},
                                                      {"CollateType", 0},
                                                      {"NowCollated", collated},
                                                      {"Adjust", adj},
                                                      {"Amount", collated + adj}});
        }
        return post(table, no, when, [&](const BillPosting &p) { return PayPosting(side, p).audit(no); });
    }
    // Reads the cost as it stands now, with a NULL cost as 0. When it is called inside a bill's
    // arguments it runs before that bill is posted, so the line carries the cost known at entry.
    double cost(const char *goods) const
    {
        return sqlScalar(
                   m_db,
                   QStringLiteral("select coalesce(CostPrice, 0)::float8 from JBGoods where GoodsNo = :g"),
                   {{"g", s(goods)}})
            .toDouble();
    }
    // The book quantity of one article in one warehouse, summed over its rows; with no rows the
    // result is 0.
    double stock(const char *goods, const char *store) const
    {
        return sqlScalar(m_db,
                         QStringLiteral("select coalesce(sum(Quantity), 0)::float8 from CKCurrStore"
                                        " where GoodsNo = :g and StoreNo = :w"),
                         {{"g", s(goods)}, {"w", s(store)}})
            .toDouble();
    }
    void masterData() const;
    // Stores a till bill without posting it; the daily balance picks the till bills up later. The
    // payments must add up to the goods less the adjustment: cash + card + bank = amount - adjust.
    // `cash` is already net of the change in `back`.
    void tillBill(const QString &no, const QDateTime &when, const char *cashier, const QList<Line> &lines,
                  double adjust, double cash, double back, double card, double bank)
    {
        // The header is written after the lines because its Amount is summed while they are
        // stored.
        double amount = 0;
        int serial = 0;
        for (const Line &l : lines) {
            amount += l.qty * l.price;
            insert(QStringLiteral("QTSaleOrderDetail"), {{"OrderNo", no},
                                                         {"SerialNo", ++serial},
                                                         {"GoodsNo", s(l.goods)},
                                                         {"Quantity", l.qty},
                                                         {"OrigPrice", l.price},
                                                         {"Price", l.price},
                                                         {"Discount", 100},
                                                         {"Amount", l.qty * l.price},
                                                         {"PriceFlag", 0},
                                                         {"CKPrice", l.cost},
                                                         {"CKAmount", l.qty * l.cost}});
        }
        // The card numbers are filled in just when that means of payment was used, and are NULL
        // otherwise.
        insert(QStringLiteral("QTSaleOrder"),
               {{"OrderNo", no},
                {"OrderDate", when},
                {"StoreNo", s(M::Shop)},
                {"ShopNo", QStringLiteral("1111000001")},
                {"CashierNo", s(cashier)},
                {"Discount", 100},
                {"Amount", amount},
                {"RealAmount", amount - adjust},
                {"CardCode", card != 0 ? QVariant(QStringLiteral("VIP0003")) : QVariant()},
                {"CashAmount", cash},
                {"CardAmount", card},
                {"BankCardAmount", bank},
                {"BankCardNo", bank != 0 ? QVariant(QStringLiteral("6222000011112222")) : QVariant()},
                {"Card1Amount", 0},
                {"AdjustAmount", adjust},
                {"BackAmount", back},
                {"TotalFlag", 0}});
    }

    // A QSqlDatabase is a handle to a shared connection, so the caller's connection is the one
    // used here.
    QSqlDatabase m_db;
    MonthOfBusiness m;
    // Number of bill times already handed out, by day of the month; read and raised in at().
    QHash<int, int> m_perDay;
};

// Must run before the first bill. The articles start with a cost of 0, so the costs read later
// come from the postings. The kit alone has CombineFlag 1.
void Month::masterData() const
{
    sqlExec(
        m_db,
        QStringLiteral(
            "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, GoodsTypeNo, BaseUnit, BRefPrice, SRefPrice,"
            " CostPrice, StopFlag, StoreFlag, CombineFlag) values"
            " ('MB00000001', 'MB01', 'Month flour', '11110003', 'bag', 2, 4, 0, 0, 0, 0),"
            " ('MB00000002', 'MB02', 'Month sugar', '11110003', 'bag', 3, 5, 0, 0, 0, 0),"
            " ('MB00000003', 'MB03', 'Month baking kit', '11110003', 'box', 8, 12, 0, 0, 0, 1),"
            " ('MB00000004', 'MB04', 'Month bread', '11110003', 'loaf', 2, 3, 0, 0, 0, 0)"));
    // A second cashier in the same shop, so that one day has two shifts to balance. Its number is
    // also that of an article, in a different table.
    sqlExec(m_db,
            QStringLiteral("insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo, Password,"
                           " PremiumType, PremiumRate) values ('MB00000002', '902', 'Month cashier',"
                           " '1111000001', '', 0, 0)"));
}

// Writes the days in order. Moving a bill changes the costs, the book quantities and the bill
// times that later bills read, and with them the expected results.
MonthOfBusiness Month::run()
{
    masterData();
    const TradeSide &buy = PurchaseSide();
    const TradeSide &sell = SalesSide();
    const QString JH = QStringLiteral("CKJHCheck"), XS = QStringLiteral("CKXSCheck");
    // Stores a purchase bill for the main warehouse and audits it. `extra` is taken by value, so
    // the defaults are added to a copy; fields the caller already set keep their values. Kind 1 is
    // a purchase and 2 a return.
    const auto purchase = [&](const QString &no, int n, const char *supplier, int kind,
                              const QList<Line> &lines, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("SupplierNo"), s(supplier));
        extra.insert(QStringLiteral("StoreNo"), s(M::Main));
        extra.insert(QStringLiteral("InOutTypeNo"), kind);
        // These amounts are stored as 0 rather than left out, unless the caller gives them. Day 28
        // uses this to set its own PatchAmount.
        for (const char *c : {"PatchAmount", "PayAmount", "AdjustAmount"})
            if (!extra.contains(s(c)))
                extra.insert(s(c), 0);
        if (!extra.contains(QStringLiteral("CollateType")))
            extra.insert(QStringLiteral("CollateType"), 0);
        const QDateTime when = bill(JH, no, n, extra, lines, true);
        return tradeStock(buy, JH, no, when);
    };
    // The counterpart for sales, with a fixed header since none of the month's sales needs other
    // values. Kind 2 is a sales return.
    const auto sale = [&](const QString &no, int n, const char *client, int kind, const QList<Line> &lines) {
        const QDateTime when = bill(XS, no, n,
                                    {{"ClientNo", s(client)},
                                     {"StoreNo", s(M::Main)},
                                     {"InOutTypeNo", kind},
                                     {"CollateType", 0},
                                     {"PatchAmount", 0},
                                     {"PayAmount", 0},
                                     {"AdjustAmount", 0}},
                                    lines, false, true);
        return tradeStock(sell, XS, no, when);
    };

    // Day 1: beginning stock in both warehouses.
    {
        // Price and cost are equal, so the stock starts at a value of 200 for flour and 150 for
        // sugar in the main warehouse.
        QDateTime t = bill("CKInitStore", "MB-QC-01A", 1, {{"StoreNo", s(M::Main)}},
                           {{M::Flour, 100, 2, 2}, {M::Sugar, 50, 3, 3}});
        stockPlan("TfrmInitStoreGoods", "CKInitStore", "MB-QC-01A", t);
        t = bill("CKInitStore", "MB-QC-01B", 1, {{"StoreNo", s(M::Shop)}}, {{M::Sugar, 20, 3, 3}});
        stockPlan("TfrmInitStoreGoods", "CKInitStore", "MB-QC-01B", t);
    }
    // Day 2: a typed purchase at 2.20 whose lines were entered while the
    // cost was still 2.00, and a sale the same day.
    purchase("MB-JH-02A", 2, M::Supplier, 1, {{M::Flour, 100, 2.2, 2.0}});
    // The cost is read after the purchase above was audited, so the sale carries the cost that
    // posting left behind.
    sale("MB-XS-02B", 2, M::Client, 1, {{M::Flour, 30, 3.5, cost(M::Flour)}});
    // Day 3: a purchase order settled by goods; its audit generates the stock bill.
    {
        // BuyAmount is 40 * 3.3 = 132, the same as the Amount that bill() computes. Change both if
        // the line changes.
        const QDateTime t = bill("JHOrder", "MB-JD-03A", 3,
                                 {{"SupplierNo", s(M::Supplier3)},
                                  {"StoreNo", s(M::Main)},
                                  {"SettleTypeFlag", 1},
                                  {"PreAmount", 0},
                                  {"BuyAmount", 132},
                                  {"TaxAmount", 0}},
                                 {{M::Sugar, 40, 3.3, cost(M::Sugar)}}, true);
        // The detail rows from bill() do not set these two columns, so they are set to 0 before
        // the order is audited.
        sqlExec(m_db,
                QStringLiteral(
                    "update JHOrderDetail set InStoreQty = 0, ReturnQty = 0 where OrderNo = 'MB-JD-03A'"));
        // The generated bill is found through the number the audit left in the order. Its dates
        // are then set to day 3, with the same audit time as the order, so that it belongs to that
        // day of the month.
        if (post("JHOrder", "MB-JD-03A", t,
                 [&](const BillPosting &p) { return OrderPosting(buy, p).audit("MB-JD-03A"); }))
            sqlExec(m_db,
                    QStringLiteral("update CKJHCheck set OrderDate = :day, CheckDate = :at where OrderNo ="
                                   " (select CKJHCheckOrderNo from JHOrder where OrderNo = 'MB-JD-03A')"),
                    {{"day", QDateTime(m.day(3), QTime(0, 0))}, {"at", t.addSecs(300)}});
    }
    // Day 4: a purchase return; day 5: a sales return and a transfer.
    purchase("MB-JH-04A", 4, M::Supplier, 2, {{M::Flour, 10, 2.2, cost(M::Flour)}});
    // The return is worth 5 * 3.5 = 17.50, the amount that the receipt of day 17 sets off against
    // the sale of day 2.
    sale("MB-XS-05A", 5, M::Client, 2, {{M::Flour, 5, 3.5, cost(M::Flour)}});
    {
        // A transfer names two warehouses instead of one StoreNo. It also brings the shop its
        // first flour, which the bills of days 6 and 7 and the till sales draw on.
        const QDateTime t =
            bill("CKMove", "MB-DB-05B", 5, {{"OutStoreNo", s(M::Main)}, {"InStoreNo", s(M::Shop)}},
                 {{M::Flour, 20, cost(M::Flour), cost(M::Flour)}});
        stockPlan("TfrmCKMove", "CKMove", "MB-DB-05B", t);
    }
    // Day 6: other in (found on count) and other out (damaged); day 7: a loss.
    {
        QDateTime t = bill("CKOtherInOut", "MB-QT-06A", 6,
                           {{"StoreNo", s(M::Main)}, {"InOutFlag", 0}, {"InOutTypeNo", 1}},
                           {{M::Sugar, 3, cost(M::Sugar), cost(M::Sugar)}});
        stockPlan("TfrmCKOtherInOut", "CKOtherInOut", "MB-QT-06A", t);
        // InOutFlag turns the same kind of bill around: 0 above brings goods in, 1 here takes them
        // out.
        t = bill("CKOtherInOut", "MB-QT-06B", 6,
                 {{"StoreNo", s(M::Shop)}, {"InOutFlag", 1}, {"InOutTypeNo", 4}},
                 {{M::Flour, 2, cost(M::Flour), cost(M::Flour)}});
        stockPlan("TfrmCKOtherInOut", "CKOtherInOut", "MB-QT-06B", t);
        // By the bills so far the shop then holds 20 - 2 - 1 = 17 flour.
        t = bill("CKLose", "MB-BS-07A", 7, {{"StoreNo", s(M::Shop)}},
                 {{M::Flour, 1, cost(M::Flour), cost(M::Flour)}});
        stockPlan("TfrmCKLose", "CKLose", "MB-BS-07A", t);
    }
    // Day 8: the cost of flour is adjusted to 2.50.
    {
        // Old cost and quantity must be read before the posting, which works from the values
        // stored in the bill.
        const double old = cost(M::Flour);
        // The cost belongs to the article and not to a warehouse, so the stock of both counts. By
        // the earlier bills that is 145 + 17 = 162.
        const double qty = stock(M::Flour, M::Main) + stock(M::Flour, M::Shop);
        const QDateTime t = at(8);
        // The amount is the change in stock value: with 162 in stock, an old cost of 2.10 would
        // give 162 * 0.40 = 64.80. Unlike bill(), this header stores the time of day in OrderDate.
        insert("CKAdjustPc", {{"OrderNo", "MB-TJ-08A"},
                              {"OrderDate", t},
                              {"Operator", Admin},
                              {"Amount", qty * (2.5 - old)},
                              {"CheckFlag", 0}});
        insert("CKAdjustPcDetail", {{"OrderNo", "MB-TJ-08A"},
                                    {"SerialNo", 1},
                                    {"GoodsNo", s(M::Flour)},
                                    {"Quantity", qty},
                                    {"CKOPrice", old},
                                    {"CkNPrice", 2.5},
                                    {"Price", 2.5 - old},
                                    {"Amount", qty * (2.5 - old)}});
        stockPlan("TfrmCKAdjPrice", "CKAdjustPc", "MB-TJ-08A", t);
    }
    // Day 9: five kits assembled (2 flour + 1 sugar each); day 10: one torn down.
    {
        // One kit costs two flour and one sugar. At 2.50 for flour and, say, 3.10 for sugar that
        // makes 8.10, and five kits use 10 flour and 5 sugar.
        const double f = cost(M::Flour), g = cost(M::Sugar), kit = 2 * f + g;
        QDateTime t = bill("CKCombine", "MB-ZZ-09A", 9,
                           {{"StoreNo", s(M::Main)},
                            {"GoodsNo", s(M::Kit)},
                            {"Quantity", 5},
                            {"CKPrice", kit},
                            {"CKAmount", 5 * kit}},
                           {{M::Flour, 10, f, f}, {M::Sugar, 5, g, g}});
        stockPlan("TfrmCKCombine", "CKCombine", "MB-ZZ-09A", t);
        // The kit's cost is read again here because it was 0 before the assembly. The components
        // keep the costs read before the assembly.
        t = bill("CKDepart", "MB-CX-10A", 10,
                 {{"StoreNo", s(M::Main)},
                  {"GoodsNo", s(M::Kit)},
                  {"Quantity", 1},
                  {"CKPrice", cost(M::Kit)},
                  {"CKAmount", cost(M::Kit)}},
                 {{M::Flour, 2, f, f}, {M::Sugar, 1, g, g}});
        stockPlan("TfrmCKDepart", "CKDepart", "MB-CX-10A", t);
    }
    // Day 11: a manufacturing order for six loaves takes 8 flour and gives 2
    // back; day 12 the loaves come in.
    {
        const double f = cost(M::Flour);
        // The order is stored as already audited, without a posting of its own. It takes the day's
        // first time, so the two material bills follow at 09:10 and 09:20. Six loaves use 8 - 2 =
        // 6 flour, so one loaf costs as much as one flour.
        insert("SCManuOrder", {{"OrderNo", "MB-SC-11A"},
                               {"OrderDate", at(11)},
                               {"Operator", Admin},
                               {"GoodsNo", s(M::Bread)},
                               {"Quantity", 6},
                               {"CKPrice", f},
                               {"CKAmount", 6 * f},
                               {"InStoreQty", 0},
                               {"InAllFlag", 1},
                               {"CheckFlag", 1},
                               {"CheckMan", Admin}});
        // The planned 8 match the material bill below; the taken and used quantities start at 0.
        insert("SCManuOrderDetail", {{"OrderNo", "MB-SC-11A"},
                                     {"SerialNo", 1},
                                     {"GoodsNo", s(M::Flour)},
                                     {"Quantity", 8},
                                     {"TakeQuantity", 0},
                                     {"UsedQty", 0}});
        QDateTime t =
            bill("SCTakeMaterial", "MB-LL-11B", 11, {{"StoreNo", s(M::Main)}}, {{M::Flour, 8, f, f}});
        // bill() does not write the link to the order, so it is added here, before the audit. The
        // serial number points to the order's single material line.
        sqlExec(m_db, "update SCTakeMaterialDetail set RelatedOrderNo = 'MB-SC-11A', OrderSerialNo = 1"
                      " where OrderNo = 'MB-LL-11B'");
        // The kind is looked up by the window's class name and dereferenced at once, so the name
        // must be one the lookup knows.
        post("SCTakeMaterial", "MB-LL-11B", t, [](const BillPosting &p) {
            return PostMaterialBill(p, *MaterialBillKind("TfrmSCTakeMaterial"), TMaterialAction::Audit,
                                    "MB-LL-11B");
        });
        // The quantity is positive although the goods come back; the table and the kind of bill
        // give the direction.
        t = bill("SCReturnMaterial", "MB-TL-11C", 11, {{"StoreNo", s(M::Main)}}, {{M::Flour, 2, f, f}});
        sqlExec(m_db, "update SCReturnMaterialDetail set RelatedOrderNo = 'MB-SC-11A', OrderSerialNo = 1"
                      " where OrderNo = 'MB-TL-11C'");
        post("SCReturnMaterial", "MB-TL-11C", t, [](const BillPosting &p) {
            return PostMaterialBill(p, *MaterialBillKind("TfrmReturnMaterial"), TMaterialAction::Audit,
                                    "MB-TL-11C");
        });
        // The header describes the finished bread and the line the flour used up for it, so the 6
        // in the line is flour and the 6 in the header is loaves.
        t = bill("SCInStoreOrder", "MB-RK-12A", 12,
                 {{"StoreNo", s(M::Main)},
                  {"ManuOrderNo", "MB-SC-11A"},
                  {"GoodsNo", s(M::Bread)},
                  {"Quantity", 6},
                  {"ManuQuantity", 6},
                  {"CKPrice", f},
                  {"CKAmount", 6 * f}},
                 {{M::Flour, 6, f, f}});
        // Six is what remains of the 8 taken after 2 came back. The link column here is
        // RelateOrderNo, while the two material tables call it RelatedOrderNo.
        sqlExec(m_db,
                "update SCInStoreOrderDetail set TakeQuantity = 6, UsedQty = 6, RelateOrderNo = 'MB-SC-11A',"
                " OrderSerialNo = 1 where OrderNo = 'MB-RK-12A'");
        post("SCInStoreOrder", "MB-RK-12A", t,
             [](const BillPosting &p) { return PostInStoreBill(p, TInStoreAction::Audit, "MB-RK-12A"); });
    }
    // Day 13: a count bill in the shop's warehouse. Flour was counted twice
    // (10, then 5 more) and the clerk accumulated: the stored line counts 15.
    {
        const double f = cost(M::Flour), g = cost(M::Sugar);
        // Book quantities are read before the bill is stored and audited, since the differences
        // below are measured against them.
        const double bookF = stock(M::Flour, M::Shop), bookG = stock(M::Sugar, M::Shop);
        const QDateTime t = at(13);
        insert("CKCheck", {{"OrderNo", "MB-PD-13A"},
                           {"OrderDate", t},
                           {"Operator", Admin},
                           {"StoreNo", s(M::Shop)},
                           {"BeginTime", t},
                           {"Amount", (15 - bookF) * f},
                           {"CheckFlag", 0}});
        // Quantity is the counted figure less the book figure. With 17 on the books and 15 counted
        // it is -2, worth -5 at a cost of 2.50.
        insert("CKCheckDetail", {{"OrderNo", "MB-PD-13A"},
                                 {"SerialNo", 1},
                                 {"GoodsNo", s(M::Flour)},
                                 {"Quantity", 15 - bookF},
                                 {"AccountQuantity", bookF},
                                 {"RealQuantity", 15},
                                 {"CKPrice", f},
                                 {"CKAmount", (15 - bookF) * f}});
        // By the earlier bills the shop has 20 sugar on the books, so counting 19 gives a
        // difference of -1.
        insert("CKCheckDetail", {{"OrderNo", "MB-PD-13A"},
                                 {"SerialNo", 2},
                                 {"GoodsNo", s(M::Sugar)},
                                 {"Quantity", 19 - bookG},
                                 {"AccountQuantity", bookG},
                                 {"RealQuantity", 19},
                                 {"CKPrice", g},
                                 {"CKAmount", (19 - bookG) * g}});
        stockPlan("TfrmCKCheck", "CKCheck", "MB-PD-13A", t);
    }
    // Day 14: the whole main warehouse is counted on two sheets; sugar is on
    // both (60 + 28, one short of the books), everything else as booked.
    {
        const QDateTime t = at(14);
        insert("CKWholeCheck", {{"OrderNo", "MB-QP-14A"},
                                {"OrderDate", t},
                                {"Operator", Admin},
                                {"StoreNo", s(M::Main)},
                                {"BeginTime", t},
                                {"CheckFlag", 0}});
        // Takes a snapshot of the books for all articles with a stock row in this warehouse,
        // numbered by article. The counted quantity and the difference start at 0, since the
        // counts stand on the sheets below.
        sqlExec(m_db,
                "insert into CKWholeCheckDetail (OrderNo, SerialNo, GoodsNo, AccountQuantity, RealQuantity,"
                " Quantity, CKPrice, CKAmount)"
                " select 'MB-QP-14A', row_number() over (order by c.GoodsNo), c.GoodsNo, c.Quantity, 0, 0,"
                " g.CostPrice, 0 from CKCurrStore c join JBGoods g on g.GoodsNo = c.GoodsNo"
                " where c.StoreNo = :w",
                {{"w", s(M::Main)}});
        // By the earlier bills this is 50 + 40 + 3 - 5 + 1 = 89, which the second sheet relies on.
        const double bookG = stock(M::Sugar, M::Main);
        // Both sheets point to the whole count through WholeOrderNo and are stored as already
        // audited.
        for (const char *sheet : {"MB-PDB-14B", "MB-PDB-14C"})
            insert("CKSaveCheck", {{"OrderNo", s(sheet)},
                                   {"OrderDate", t},
                                   {"Operator", Admin},
                                   {"WholeOrderNo", "MB-QP-14A"},
                                   {"StoreNo", s(M::Main)},
                                   {"CheckFlag", 1},
                                   {"CheckMan", Admin},
                                   {"CheckDate", t}});
        // Copies the snapshot, so it must follow the insert above. Articles other than sugar are
        // counted exactly as booked and should show no difference.
        sqlExec(m_db,
                "insert into CKSaveCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity)"
                " select 'MB-PDB-14B', row_number() over (order by GoodsNo), GoodsNo,"
                " case when GoodsNo = :sugar then 60 else AccountQuantity end"
                " from CKWholeCheckDetail where OrderNo = 'MB-QP-14A'",
                {{"sugar", s(M::Sugar)}});
        // The two sheets together give 60 + (bookG - 61) = bookG - 1, one short whatever the books
        // say. With 89 booked this sheet holds 28.
        insert(
            "CKSaveCheckDetail",
            {{"OrderNo", "MB-PDB-14C"}, {"SerialNo", 1}, {"GoodsNo", s(M::Sugar)}, {"Quantity", bookG - 61}});
        // The whole count is audited last, when its details and both sheets are in place.
        stockPlan("TfrmCKAllCheck", "CKWholeCheck", "MB-QP-14A", t);
    }
    // Days 15 and 16: till bills of two cashiers, written as the till writes
    // them (CashAmount net of the change, BackAmount the change), their
    // shift hand-overs, then the daily balance.
    {
        const double f = cost(M::Flour), g = cost(M::Sugar);
        // Goods for 2 * 4 + 5 = 13. The customer hands over 20 and gets 7 back, and the cash
        // column keeps the 13.
        tillBill("MB-T15-001", at(15), "1111000001", {{M::Flour, 2, 4, f}, {M::Sugar, 1, 5, g}}, 0, 13, 7, 0,
                 0);
        tillBill("MB-T15-002", at(15), "1111000001", {{M::Sugar, 2, 5, g}}, 0, 0, 0, 0, 10);
        tillBill("MB-T15-003", at(15), "MB00000002", {{M::Flour, 1, 4, f}}, 0, 4, 1, 0, 0);
        // 12 of goods less the 0.50 adjustment leaves 11.50, paid with 6.50 in cash and 5 by card.
        tillBill("MB-T16-001", at(16), "1111000001", {{M::Flour, 3, 4, f}}, 0.5, 6.5, 3.5, 5, 0);
        // A refund: the quantity and the cash are both negative, and no change is given.
        tillBill("MB-T16-002", at(16), "MB00000002", {{M::Flour, -1, 4, f}}, 0, -4, 0, 0, 0);
        // Closes one cashier's shift. It sums bills that are already stored, so the till bills
        // must come first; for a cashier without bills the sums would be NULL.
        const auto shift = [&](const char *no, int n, const char *cashier) {
            // The shift must enclose the times from at(), which start at 09:00. Its end is
            // exclusive.
            const QDateTime on(m.day(n), QTime(8, 30)), off(m.day(n), QTime(20, 0));
            // The drawer starts with 100, and the closing amount adds the cash alone. The first
            // cashier on day 15 sells for 13 + 10 = 23 but closes with 113, because the 10 went by
            // bank card.
            sqlExec(
                m_db,
                "insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, SaleAmount, "
                "GetAmount,"
                " OverFlag, OverAmount, OverTime, CashAmount, CardAmount, BankCardAmount, Card1Amount)"
                " select :no, '1111000001', :cashier, :on, 100, sum(CashAmount + CardAmount + BankCardAmount"
                " + Card1Amount), 0, 1, 100 + sum(CashAmount), :off, sum(CashAmount), sum(CardAmount),"
                " sum(BankCardAmount), sum(Card1Amount) from QTSaleOrder"
                " where CashierNo = :cashier and OrderDate >= :on and OrderDate < :off",
                {{"no", s(no)}, {"cashier", s(cashier)}, {"on", on}, {"off", off}});
            // The filter must stay the same as in the insert above, so that the bills marked with
            // the shift are the ones it summed.
            sqlExec(
                m_db,
                "update QTSaleOrder set OnOverOrderNo = :no where CashierNo = :cashier and OrderDate >= :on"
                " and OrderDate < :off",
                {{"no", s(no)}, {"cashier", s(cashier)}, {"on", on}, {"off", off}});
        };
        shift("MB-O15-1", 15, "1111000001");
        shift("MB-O15-2", 15, "MB00000002");
        shift("MB-O16-1", 16, "1111000001");
        shift("MB-O16-2", 16, "MB00000002");
        try {
            // Runs after the four hand-overs, when each till bill of both days carries its shift
            // number. An exception is recorded as a failure and the later days are still written.
            TDayBalance(m_db, Admin, false).Run();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "The month's daily balance was refused: " << e.what();
        }
    }
    // Day 17: payments and receipts of every pay type. The first of each
    // settles a bill and its return together, with an adjustment.
    {
        // The number of the bill generated on day 3 is given by the audit, so it is looked up
        // instead of written out.
        const QString generated =
            sqlScalar(m_db, "select CKJHCheckOrderNo from JHOrder where OrderNo = 'MB-JD-03A'").toString();
        // Settles 190 of the purchase's 220 and the whole return of 22: 190 - 22 = 168, and with
        // the adjustment of 2 the header holds 170.
        pay(buy, "JHPay", "SupplierNo", "MB-FK-17A", 17, M::Supplier, 1, M::Cash, 168, 2,
            {{"MB-JH-02A", 190}, {"MB-JH-04A", -22}});
        pay(buy, "JHPay", "SupplierNo", "MB-FK-17B", 17, M::Supplier3, 2, M::Bank, 50, 0);
        // Pay types 3 and 4 name no account. Type 3 settles a bill, here 30 of the 132 from day 3,
        // while type 4 settles none.
        pay(buy, "JHPay", "SupplierNo", "MB-FK-17C", 17, M::Supplier3, 3, nullptr, 30, 0, {{generated, 30}});
        pay(buy, "JHPay", "SupplierNo", "MB-FK-17D", 17, M::Supplier3, 4, nullptr, 100, 0);
        pay(buy, "JHPay", "SupplierNo", "MB-FK-17E", 17, M::Supplier3, 5, M::Cash, 200, 0);
        // 80 less the return's 17.50 is 62.50, and the adjustment of 1 makes 63.50. The sale is
        // worth 105, which leaves room for the 20 settled by receipt 17C.
        pay(sell, "XSReceive", "ClientNo", "MB-SK-17A", 17, M::Client, 1, M::Cash, 62.5, 1,
            {{"MB-XS-02B", 80}, {"MB-XS-05A", -17.5}});
        pay(sell, "XSReceive", "ClientNo", "MB-SK-17B", 17, M::Client, 2, M::Bank, 40, 0);
        pay(sell, "XSReceive", "ClientNo", "MB-SK-17C", 17, M::Client, 3, nullptr, 20, 0,
            {{"MB-XS-02B", 20}});
        pay(sell, "XSReceive", "ClientNo", "MB-SK-17D", 17, M::Client3, 4, nullptr, 50, 0);
        pay(sell, "XSReceive", "ClientNo", "MB-SK-17E", 17, M::Client3, 5, M::Cash, 300, 0);
    }
    // Day 18: a purchase audited, taken back, corrected and audited again.
    {
        // Audited at 09:05 with 10 * 3.4 = 34, before the correction below changes it.
        purchase("MB-JH-18A", 18, M::Supplier, 1, {{M::Sugar, 10, 3.4, cost(M::Sugar)}});
        const QDateTime t(m.day(18), QTime(15, 0));
        // The stamp is cleared in the same transaction as the reversal of the posting, so the bill
        // is open when its lines are changed.
        post(
            JH, "MB-JH-18A", t,
            [&](const BillPosting &p) { return StockBillPosting(buy, p).antiAudit("MB-JH-18A"); },
            Stamp::Clear);
        // The corrected line is 12 * 3.4 = 40.80. The unit quantity changes along with the
        // quantity, and the cost price stays as it was entered.
        sqlExec(
            m_db,
            "update CKJHCheckDetail set Quantity = 12, UnitQuantity = 12, Amount = 40.8, BuyAmount = 40.8,"
            " CKAmount = 12 * CKPrice where OrderNo = 'MB-JH-18A'");
        // The header follows the lines because its cost total is summed from them.
        sqlExec(m_db,
                "update CKJHCheck set Amount = 40.8, CKAmount = (select sum(CKAmount) from CKJHCheckDetail"
                " where OrderNo = 'MB-JH-18A') where OrderNo = 'MB-JH-18A'");
        // The second audit is stamped at 15:15, ten minutes after the time noted for taking the
        // first one back plus the usual five.
        tradeStock(buy, JH, "MB-JH-18A", t.addSecs(600));
    }
    // Day 20: a sale reversed by its red copy.
    {
        sale("MB-XS-20A", 20, M::Client, 1, {{M::Flour, 5, 3.6, cost(M::Flour)}});
        const QDateTime t(m.day(20), QTime(16, 0));
        QString red;
        // The original sale keeps its own audit stamp, hence Stamp::None. The red copy gets its
        // dates afterwards, and just when the reversal went through.
        if (post(
                XS, "MB-XS-20A", t,
                [&](const BillPosting &p) {
                    // The number of the red copy comes back through the pointer and is needed
                    // after the transaction.
                    const QString r = StockBillPosting(sell, p).reverse("MB-XS-20A", &red);
                    // The mark on the original is written inside the transaction, so it cannot
                    // exist without the red copy.
                    if (r.isEmpty())
                        sqlExec(m_db, "update CKXSCheck set HasRed = 1 where OrderNo = 'MB-XS-20A'");
                    // A refusal is handed on, so that post() reports it and does not commit.
                    return r;
                },
                Stamp::None))
            sqlExec(m_db, "update CKXSCheck set OrderDate = :day, CheckDate = :at where OrderNo = :red",
                    {{"day", QDateTime(m.day(20), QTime(0, 0))}, {"at", t}, {"red", red}});
    }
    // Day 22: flour bought dearer, its line entered at the old cost.
    purchase("MB-JH-22A", 22, M::Supplier3, 1, {{M::Flour, 50, 2.8, cost(M::Flour)}});
    // Day 25: three bills; the receipt's number sorts before the delivery it pays.
    sale("MB-XS-25B", 25, M::Client3, 1, {{M::Flour, 10, 3.8, cost(M::Flour)}});
    // Pays 10 * 3.8 = 38 in full. Its time is 09:10, between the deliveries at 09:00 and 09:20, so
    // sorting by number and by time gives different orders.
    pay(sell, "XSReceive", "ClientNo", "MB-SK-25A", 25, M::Client3, 1, M::Bank, 38, 0, {{"MB-XS-25B", 38}});
    sale("MB-XS-25C", 25, M::Client, 1, {{M::Sugar, 5, 4.5, cost(M::Sugar)}});
    // Day 26: a sales return and a purchase return left open, to be
    // settled by a later receipt and payment.
    sale("MB-XS-26A", 26, M::Client, 2, {{M::Flour, 2, 3.5, cost(M::Flour)}});
    // This return is worth 3.50 and the sales return before it 7; no payment or receipt of this
    // month refers to either.
    purchase("MB-JH-26B", 26, M::Supplier, 2, {{M::Sugar, 1, 3.5, cost(M::Sugar)}});
    // Day 28 (today): a sale, and a purchase paid at its audit.
    sale("MB-XS-28A", 28, M::Client, 1, {{M::Flour, 4, 3.8, cost(M::Flour)}});
    // The extra fields replace the defaults of the lambda. PatchAmount is the full value of 10 *
    // 3.5 = 35, and the account says where the money comes from.
    purchase("MB-JH-28B", 28, M::Supplier, 1, {{M::Sugar, 10, 3.5, cost(M::Sugar)}},
             {{"CollateType", 1}, {"PatchAmount", 35}, {"RePayType", s(M::Cash)}});
    // The result carries the dates set in the constructor; the bills themselves are in the
    // database.
    return m;
}

} // namespace

// Writes the month into a database the caller has already prepared. An exception from the writing
// becomes a test failure and a default result. The date query in the constructor stands outside
// the try, so its exception reaches the caller.
MonthOfBusiness MonthOfBusiness::post(const QSqlDatabase &db)
{
    Month month(db);
    try {
        return month.run();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "The month could not be written: " << e.what();
    }
    return {};
}

// Returns the name of a database that holds the month, building it if no program has done so yet.
// The name is empty when no server is available. `month` may be null; otherwise it receives the
// dates.
QString MonthOfBusiness::sharedDatabase(MonthOfBusiness *month)
{
    PgTestServer &server = PgTestServer::instance();
    // Remembered for the life of the process, so later calls skip the lock and the search.
    static QString name;
    if (name.isEmpty() && server.available()) {
        // Built once per server under an advisory lock, so that the test
        // programs of a run (one per test case) share it; a month whose
        // posting failed is not kept, so every program reports the failure.
        const QString wanted = server.demoTemplate() + QStringLiteral("_month");
        QSqlDatabase a = server.admin();
        // The lock belongs to the server session and not to a transaction, so it holds until it is
        // released or the session ends. Other programs wait here and then find the finished
        // database. The number must be the same in the lock and in both unlocks.
        sqlExec(a, QStringLiteral("select pg_advisory_lock(7310)"));
        try {
            // The check must be made under the lock, or two programs could both find nothing and
            // both build.
            if (sqlScalar(a, QStringLiteral("select count(*) from pg_database where datname = :n"),
                          {{"n", wanted}})
                    .toInt() > 0) {
                name = wanted;
            } else {
                // The month is built under another name, so a program that dies halfway leaves
                // nothing behind that a later one would take for the finished database.
                const QString building =
                    server.createDatabase(server.demoTemplate(), QStringLiteral("month"));
                const QString conn = QStringLiteral("month-of-business");
                bool posted = false;
                {
                    // The handle lives in an inner block because Qt wants no copies of it left
                    // when the connection is removed.
                    QSqlDatabase db = server.connect(conn, building);
                    // HasFailure() speaks for the whole running test, so its state is noted first;
                    // a failure from before the build is then not blamed on the month.
                    const bool before = ::testing::Test::HasFailure();
                    post(db);
                    posted = before || !::testing::Test::HasFailure();
                    db.close();
                }
                // The connection must be gone before the rename below, since PostgreSQL does not
                // rename a database that still has sessions.
                QSqlDatabase::removeDatabase(conn);
                if (posted) {
                    // The rename publishes the month: from here on other programs find it under
                    // the wanted name.
                    sqlExec(a, QStringLiteral("alter database %1 rename to %2")
                                   .arg(sqlIdent(building), sqlIdent(wanted)));
                    name = wanted;
                } else {
                    // This program goes on with the failed build. The wanted name stays free, so
                    // the next program builds again and reports the failure itself.
                    name = building;
                }
            }
        } catch (...) {
            // The admin session may live on after the exception, so the lock is released by hand
            // before the error is passed on.
            sqlExec(a, QStringLiteral("select pg_advisory_unlock(7310)"));
            throw;
        }
        sqlExec(a, QStringLiteral("select pg_advisory_unlock(7310)"));
    }
    if (month) {
        // The local date stands in when there is no database to ask.
        month->last = QDate::currentDate();
        if (!name.isEmpty()) {
            const QString conn = QStringLiteral("month-of-business-date");
            {
                QSqlDatabase db = server.connect(conn, name);
                // Asks the server for the date, as Month's constructor does, because a month found
                // ready-made brings no dates with it.
                month->last = sqlScalar(db, QStringLiteral("select current_date")).toDate();
                db.close();
            }
            // Done after the block has ended and its handle is gone, so that the fixed connection
            // name can be used again by the next call.
            QSqlDatabase::removeDatabase(conn);
        }
        // The same formula as in Month's constructor; the two must stay alike, or the tests would
        // look for bills on the wrong days.
        month->first = month->last.addDays(1 - Days);
    }
    return name;
}
