// The warehouse in-and-out summary and list over bills posted through the
// stock postings: the worked table for all warehouses and one, goods without
// movements, the identity Begin + receipts - issues = End, the list's
// movement types and the documents they open, and the drill from a summary
// row into the list.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/stock/CostAdjust.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <utility>

class StockInOut : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginContext.UserNo = QStringLiteral("001");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main'), ('W2', 'W2', 'Branch')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('GA', 'A', 'Goods A', 1), ('GB', 'B', 'Goods B', 1)");
    }
    // A one-line bill of `table` on `day`, then posted as its audit posts it.
    void bill(const char *table, const char *orderNo, const char *day, const char *columns, const char *values,
              double quantity, double cost)
    {
        const QString t = QString::fromLatin1(table);
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate, %2) values (:o, :d, %3)")
                    .arg(t, QLatin1String(columns), QLatin1String(values)),
                {{"o", QString::fromLatin1(orderNo)}, {"d", QString::fromLatin1(day)}});
        sqlExec(db(),
                QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount, Price)"
                               " values (:o, 1, 'GA', :q, :p, :a, :p)")
                    .arg(t),
                {{"o", QString::fromLatin1(orderNo)}, {"q", quantity}, {"p", cost / quantity}, {"a", cost}});
    }
    void post(const char *orderNo, int inOut, int change, int jxFlag, const char *table)
    {
        sqlExec(db(), "select * from p_updateckstock(:o, :io::smallint, 0::smallint, :c::smallint, :jx::smallint, :t,"
                      " 0::smallint, 'tester')",
                {{"o", QString::fromLatin1(orderNo)}, {"io", inOut}, {"c", change}, {"jx", jxFlag},
                 {"t", QString::fromLatin1(table)}});
    }
    // Goods A: 10 in W1 before February; in February a purchase of 20, a
    // purchase return of 3, a sale of 8, a transfer of 5 from W1 to W2 and a
    // loss of 2 in W2.
    void workedTable()
    {
        bill("CKInitStore", "QC1", "2026-01-10", "StoreNo", "'W1'", 10, 10);
        sqlExec(db(), "select * from p_postlinesstock('CKInitStore', 'QC1', 0::smallint, 0::smallint, true, 'CKPrice',"
                      " 'StoreNo')");
        sqlExec(db(), "update CKInitStore set CheckFlag = 1 where OrderNo = 'QC1'");
        bill("CKJHCheck", "JH1", "2026-02-03", "StoreNo, InOutTypeNo", "'W1', 1", 20, 40);
        post("JH1", 0, 1, 0, "CKJHCheck");
        bill("CKJHCheck", "JH2", "2026-02-04", "StoreNo, InOutTypeNo", "'W1', 2", 3, 6);
        post("JH2", 1, 1, 1, "CKJHCheck");
        bill("CKXSCheck", "XS1", "2026-02-05", "StoreNo, InOutTypeNo", "'W1', 1", 8, 12);
        post("XS1", 1, 0, 2, "CKXSCheck");
        bill("CKMove", "DB1", "2026-02-06", "OutStoreNo, InStoreNo", "'W1', 'W2'", 5, 7.5);
        post("DB1", 1, 0, 12, "CKMove");
        post("DB1", 0, 0, 13, "CKMove");
        bill("CKLose", "BS1", "2026-02-07", "StoreNo", "'W2'", 2, 3);
        post("BS1", 1, 0, 4, "CKLose");
    }
    // Posts the audited bills stored so far (all, or those named), in date
    // order, the way their audit moves stock (at the goods' cost price): the
    // lines in or out of the bill's warehouse, both sides of a transfer, the
    // own goods of an assembly, a teardown and a production stock-in.
    void postStored(const QStringList &only = {})
    {
        static const struct {
            const char *table, *direction, *ownGoods;
        } kinds[] = {
            {"CKJHCheck", "case when h.InOutTypeNo = 2 then 1 else 0 end", nullptr},
            {"CKXSCheck", "case when h.InOutTypeNo = 2 then 0 else 1 end", nullptr},
            {"CKInitStore", "0", nullptr},
            {"CKMove", "1", nullptr},
            {"CKOtherInOut", "case when h.InOutFlag = 1 then 1 else 0 end", nullptr},
            {"CKCombine", "1", "0"},
            {"CKDepart", "0", "1"},
            {"CKLose", "1", nullptr},
            {"CKCheck", "0", nullptr},
            {"CKWholeCheck", "0", nullptr},
            {"SCTakeMaterial", "1", nullptr},
            {"SCReturnMaterial", "0", nullptr},
            {"SCInStoreOrder", nullptr, "0"},
        };
        QStringList union_;
        for (const auto &k : kinds)
            union_ << QStringLiteral("select h.OrderDate, h.OrderNo, '%1' as t, %2 as dir, %3 as own,"
                                     " %4 as goods, %5 as qty, h.%6 as store from %1 h where h.CheckFlag = 1")
                          .arg(QLatin1String(k.table),
                               QLatin1String(k.direction ? k.direction : "null::integer"),
                               QLatin1String(k.ownGoods ? k.ownGoods : "null::integer"),
                               QLatin1String(k.ownGoods ? "h.GoodsNo" : "null::citext"),
                               QLatin1String(k.ownGoods ? "h.Quantity::numeric" : "null::numeric"),
                               QLatin1String(std::strcmp(k.table, "CKMove") == 0 ? "OutStoreNo" : "StoreNo"));
        QSqlQuery q = sqlExec(db(), QStringLiteral("select OrderNo, t, dir, own, goods, qty, store from (") +
                                        union_.join(QStringLiteral(" union all ")) +
                                        QStringLiteral(") b order by OrderDate, OrderNo"));
        QList<QSqlRecord> bills;
        while (q.next())
            bills << q.record();
        for (const QSqlRecord &b : std::as_const(bills)) {
            const QString no = b.value(0).toString(), table = b.value(1).toString();
            if (!only.isEmpty() && !only.contains(no))
                continue;
            const auto lines = [&](int dir, const char *store) {
                sqlExec(
                    db(),
                    "select * from p_postlinesstock(:t, :o, :d::smallint, 0::smallint, false, 'Price', :s)",
                    {{"t", table}, {"o", no}, {"d", dir}, {"s", QString::fromLatin1(store)}});
            };
            Transaction t(db());
            if (!b.value(2).isNull())
                lines(b.value(2).toInt(), table == QLatin1String("CKMove") ? "OutStoreNo" : "StoreNo");
            if (table == QLatin1String("CKMove"))
                lines(0, "InStoreNo");
            if (!b.value(3).isNull() && !b.value(4).isNull()) {
                sqlExec(db(), "select p_stockbill(:t, :o)", {{"t", table}, {"o", no}});
                sqlExec(db(), "select * from p_inoutcurrstock(:g, :s, :q, 0::smallint, :d::smallint)",
                        {{"g", b.value(4)}, {"s", b.value(6)}, {"q", b.value(5)}, {"d", b.value(3).toInt()}});
            }
            t.commit();
        }
    }
    // Goods N01-N12 (cost 1.5) and 40 audited bills of every stock bill
    // table, every second day of 2026 from 3 January, three lines each,
    // posted.
    void everyKind()
    {
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) select 'N' || i,"
                      " 'N' || lpad(i::text, 2, '0'), 'Goods ' || i, 1.5 from generate_series(1, 12) i");
        const struct {
            const char *table, *columns, *values;
            bool lines;
        } kinds[] = {
            {"CKJHCheck", "StoreNo, InOutTypeNo", "'W1', 1 + b % 2", true},
            {"CKXSCheck", "StoreNo, InOutTypeNo", "'W2', 1 + b % 2", true},
            {"CKInitStore", "StoreNo", "'W1'", true},
            {"CKMove", "OutStoreNo, InStoreNo", "'W1', 'W2'", true},
            {"CKOtherInOut", "StoreNo, InOutFlag", "'W2', b % 2", true},
            {"CKCombine", "StoreNo, GoodsNo, Quantity, CKAmount", "'W1', 'N' || (1 + b % 12), 3, 4.5", true},
            {"CKDepart", "StoreNo, GoodsNo, Quantity, CKAmount", "'W2', 'N' || (1 + b % 12), 2, 3.25", true},
            {"CKLose", "StoreNo", "'W1'", true},
            {"CKCheck", "StoreNo", "'W2'", true},
            {"CKWholeCheck", "StoreNo", "'W1'", true},
            {"SCTakeMaterial", "StoreNo", "'W1'", true},
            {"SCReturnMaterial", "StoreNo", "'W2'", true},
            {"SCInStoreOrder", "StoreNo", "'W1'", true},
        };
        for (const auto &k : kinds) {
            const QString t = QString::fromLatin1(k.table);
            sqlExec(db(), QStringLiteral("insert into %1 (OrderNo, OrderDate, CheckFlag, %2) select '%1-' || b,"
                                         " timestamp '2026-01-01' + b * interval '2 days', 1, %3"
                                         " from generate_series(1, 40) b")
                              .arg(t, QLatin1String(k.columns), QLatin1String(k.values)));
            sqlExec(db(), QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, CKAmount)"
                                         " select '%1-' || b, l, 'N' || (1 + (b * 5 + l) % 12), (b + l) % 7 - 2,"
                                         " ((b + l) % 7 - 2) * 1.5 from generate_series(1, 40) b, generate_series(1, 3) l")
                              .arg(t));
        }
        postStored();
    }
    static QStringList figures(TfrmQueryWindow *w, const char *goodsCode)
    {
        if (!w->dtsReport->locate(QStringLiteral("GoodsCode"), QString::fromLatin1(goodsCode)))
            return {};
        QStringList r;
        for (const char *c : {"BeginQuantity", "TBuyQuantity", "TNotBuyQuantity", "TSaleQuantity", "TNotSaleQuantity",
                              "EndQuantity"})
            r << w->dtsReport->text(QString::fromLatin1(c));
        return r;
    }
    static bool search(TfrmQueryWindow *w, const char *begin, const char *end, const char *store = "")
    {
        edit(w, "DBBeginDateTime")->setText(QString::fromLatin1(begin));
        edit(w, "dtEndDate")->setText(QString::fromLatin1(end));
        edit(w, "suiEdtStoreName")->setText(QString::fromLatin1(store));
        return w->QueryClick();
    }
};

TEST_F(StockInOut, SummaryFollowsTheWorkedTable)
{
    workedTable();
    TfrmQueryWindow *w = open("frmQryCKTotal");
    ASSERT_TRUE(w);
    // Nothing is queried until both dates read.
    EXPECT_FALSE(w->QueryClick());
    EXPECT_EQ(messages.messages().last().text, QStringLiteral("Please choose the beginning date and ending date!"));

    const struct {
        const char *store;
        QStringList a;
    } cases[] = {
        {"", {"10", "17", "5", "8", "7", "17"}},
        {"Branch", {"0", "0", "5", "0", "2", "3"}},
        {"Main", {"10", "17", "0", "8", "5", "14"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.store);
        ASSERT_TRUE(search(w, "2026-02-01", "2026-02-28", c.store));
        EXPECT_EQ(figures(w, "A"), c.a);
        // A goods without movements shows with zeros.
        EXPECT_EQ(figures(w, "B"), QStringList({"0", "0", "0", "0", "0", "0"}));
    }
    // Amounts as the postings moved them: the purchase and its return at
    // their price (20 x 2 - 3 x 2), sale, transfer and loss at the moving
    // cost (1.6297 after the return); the ending is the books' value.
    ASSERT_TRUE(search(w, "2026-02-01", "2026-02-28"));
    ASSERT_TRUE(w->dtsReport->locate(QStringLiteral("GoodsCode"), QStringLiteral("A")));
    const auto amount = [w](const char *c) { return w->dtsReport->value(QString::fromLatin1(c)).toDouble(); };
    const double books =
        sqlScalar(db(), "select sum(Amount)::float8 from CKCurrStore where GoodsNo = 'GA'").toDouble();
    EXPECT_DOUBLE_EQ(amount("BeginAmount"), 10);
    EXPECT_NEAR(amount("TBuyAmount"), 34, 0.01);
    EXPECT_NEAR(amount("TNotBuyAmount"), 5 * 1.6297, 1e-6);
    EXPECT_NEAR(amount("TSaleAmount"), 8 * 1.6297, 1e-6);
    EXPECT_NEAR(amount("TNotSaleAmount"), 7 * 1.6297, 1e-6);
    EXPECT_NEAR(amount("EndAmount"), books, 1e-6);
    // The summary reads its goods whole: count and footer come from the rows
    // of the same statement, set as soon as Search returns.
    const auto footer = [w](const char *c) {
        return w->dbgReport->footerText(w->dbgReport->columnOfField(QString::fromLatin1(c)));
    };
    EXPECT_EQ(w->TotalRows(), w->dtsReport->recordCount());
    EXPECT_EQ(footer("TBuyQuantity"), QStringLiteral("17.00"));
    EXPECT_EQ(footer("TNotSaleAmount"), QString::number(7 * 1.6297, 'f', 2));
    EXPECT_EQ(footer("EndAmount"), QString::number(books, 'f', 2));

    // Ticked, only goods that moved in the period stay.
    w->pnlSimpleQuery->findChild<QCheckBox *>(QStringLiteral("suiCheckBox1"))->setChecked(true);
    ASSERT_TRUE(search(w, "2026-02-01", "2026-02-28"));
    EXPECT_EQ(columnOf(*w->dtsReport, "GoodsCode"), QStringList({"A"}));
    ASSERT_TRUE(search(w, "2026-03-01", "2026-03-31"));
    EXPECT_EQ(columnOf(*w->dtsReport, "GoodsCode"), QStringList());

    // Up to today the ending stock is the current stock of each goods.
    w->pnlSimpleQuery->findChild<QCheckBox *>(QStringLiteral("suiCheckBox1"))->setChecked(false);
    ASSERT_TRUE(search(w, "2000-01-01", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1()));
    for (const char *g : {"A", "B"}) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(w->dtsReport->locate(QStringLiteral("GoodsCode"), QString::fromLatin1(g)));
        EXPECT_DOUBLE_EQ(w->dtsReport->value(QStringLiteral("EndQuantity")).toDouble(),
                         sqlScalar(db(),
                                   "select coalesce(sum(c.Quantity), 0) from CKCurrStore c join JBGoods g"
                                   " on g.GoodsNo = c.GoodsNo where g.GoodsCode = :g",
                                   {{"g", QString::fromLatin1(g)}})
                             .toDouble());
    }
}

// The list: one row per movement with its type; a row opens its bill's
// window by the type (a count bill by the number); a summary row drills into
// the list of its goods with the summary's dates and warehouse.
TEST_F(StockInOut, ListShowsEachMovementAndOpensItsBill)
{
    workedTable();
    sqlExec(db(), "insert into CKCheck (OrderNo, OrderDate, StoreNo, CheckFlag) values ('X1PD2', '2026-02-08', 'W1', 1),"
                  " ('QP1', '2026-02-09', 'W1', 1)");
    sqlExec(db(), "insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKAmount) values"
                  " ('X1PD2', 1, 'GA', 1, 1), ('QP1', 1, 'GA', -1, -1)");
    postStored({"X1PD2", "QP1"});
    TfrmQueryWindow *summary = open("frmQryCKTotal");
    ASSERT_TRUE(search(summary, "2026-02-01", "2026-02-28", "Main"));
    ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("GoodsCode"), QStringLiteral("A")));
    summary->ShowDrillDown(1);
    auto *list = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryCKDetail")));
    ASSERT_TRUE(list);
    EXPECT_EQ(edit(list, "DBBeginDateTime")->text(), QStringLiteral("2026-02-01"));
    EXPECT_EQ(edit(list, "dtEndDate")->text(), QStringLiteral("2026-02-28"));
    EXPECT_EQ(edit(list, "suiEdtStoreName")->text(), QStringLiteral("Main"));
    EXPECT_EQ(edit(list, "suiEdtGoodsCode")->text(), QStringLiteral("A"));
    EXPECT_EQ(edit(list, "suiEdtGoodsName")->text(), QStringLiteral("Goods A"));
    EXPECT_EQ(columnOf(*list->dtsReport, "OrderNO"), QStringList({"JH1", "JH2", "XS1", "DB1", "X1PD2", "QP1"}));
    EXPECT_EQ(columnOf(*list->dtsReport, "Type"),
              QStringList({"Purchase receiving", "Purchase return", "Sales deliver", "Allocation out-warehouse",
                           "Check proft in-warehouse", "Check loss out-warehouse"}));

    // All warehouses: both sides of the transfer and the loss.
    ASSERT_TRUE(search(list, "2026-02-01", "2026-02-28"));
    const QStringList expected{"frmCKJHOrder", "frmCKJHOrder", "frmCKXSOrder", "frmCKMove",   "frmCKMove",
                               "frmCKLose",    "frmCKCheck",   "frmCKAllCheck"};
    ASSERT_EQ(list->dtsReport->recordCount(), expected.size());
    list->dtsReport->first();
    for (const QString &target : expected) {
        SCOPED_TRACE(list->dtsReport->text(QStringLiteral("OrderNO")).toStdString());
        EXPECT_EQ(list->RouteTarget(), target);
        list->dtsReport->next();
    }
    // A type is compared trimmed and in its own letter case.
    list->dtsReport->first();
    for (const auto &[type, target] : {std::pair{" Sales deliver ", "frmCKXSOrder"}, {"sales deliver", ""},
                                       {"SALES DELIVER", ""}}) {
        SCOPED_TRACE(type);
        list->dtsReport->edit();
        list->dtsReport->setValue(QStringLiteral("Type"), QString::fromUtf8(type));
        list->dtsReport->post();
        EXPECT_EQ(list->RouteTarget(), QString::fromLatin1(target));
    }
    ASSERT_TRUE(search(list, "2026-02-01", "2026-02-28"));
    // Empty dates give the hint and keep the rows.
    edit(list, "DBBeginDateTime")->clear();
    EXPECT_FALSE(list->QueryClick());
    EXPECT_EQ(messages.messages().last().text, QStringLiteral("Please choose the beginning date and ending date!"));
    EXPECT_EQ(list->dtsReport->recordCount(), expected.size());
}

// The list's count over more than a page comes from the server's aggregate
// and equals the count of the list's own statement, order and all.
TEST_F(StockInOut, ListCountsEveryMovementOfTheMonth)
{
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, CheckFlag, StoreNo, InOutTypeNo) select 'JH' || b,"
                  " timestamp '2026-02-25' + b * interval '30 minutes', 1, 'W' || (1 + b % 2), 1 + b % 3 / 2"
                  " from generate_series(1, 300) b");
    sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKAmount) select 'JH' || b, l,"
                  " case when l = 1 then 'GA' else 'GB' end, l, l from generate_series(1, 300) b,"
                  " generate_series(1, 2) l");
    postStored();
    TfrmQueryWindow *list = open("frmQryCKDetail");
    ASSERT_TRUE(list);
    const struct {
        const char *begin, *end, *store;
        qlonglong count;
    } cases[] = {
        {"2026-02-01", "2026-02-28", "", 2 * 191}, // bills 1-191 lie before March
        {"2026-02-01", "2026-03-31", "", 600},
        {"2026-03-01", "2026-03-31", "", 2 * 109},
        {"2026-02-01", "2026-03-31", "Main", 300}, // even bills
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " " + c.end + " " + c.store);
        ASSERT_TRUE(search(list, c.begin, c.end, c.store));
        ASSERT_TRUE(list->WaitForTotals());
        const QVariant own = sqlScalar(db(), QStringLiteral("select count(*) from (") + list->ReportSQL +
                                                 QStringLiteral(") q"),
                                       list->ParameterValues);
        EXPECT_EQ(list->TotalRows(), own.toLongLong());
        EXPECT_EQ(list->TotalRows(), c.count);
        list->dtsReport->fetchAll();
        EXPECT_EQ(list->dtsReport->recordCount(), c.count);
    }
}

// Each filter of the list's statement keeps only the movements of its goods
// type (by the type's code from the left), type name, goods, brand,
// warehouse, department or employee; an empty filter keeps every movement.
// A line naming its goods in another letter case is still that goods.
TEST_F(StockInOut, ListFiltersEachMovementByItsGoodsPlaceAndPeople)
{
    sqlExec(db(), "insert into JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, AutoCode) values"
                  " ('T1', '1', 'Drinks', '01'), ('T2', '2', 'Tea', '0101'), ('T3', '3', 'Food', '02')");
    sqlExec(db(), "insert into JBBrand (BrandNo, BrandCode, BrandName) values ('B1', 'B1', 'Hill')");
    sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values ('D1', 'D1', 'Sales')");
    sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('E1', 'E1', 'Ann')");
    sqlExec(db(), "update JBGoods set GoodsTypeNo = 'T2', BrandNo = 'B1' where GoodsNo = 'GA'");
    sqlExec(db(), "insert into CKLose (OrderNo, OrderDate, StoreNo, DepartmentNo, EmployeeNo, CheckFlag) values"
                  " ('L1', '2026-02-03', 'W1', 'D1', 'E1', 1), ('L2', '2026-02-04', 'W2', null, null, 1)");
    sqlExec(db(), "insert into CKLoseDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKAmount) values"
                  " ('L1', 1, 'GA', 1, 1), ('L1', 2, 'GB', 1, 1), ('L2', 1, 'ga', 1, 1)");
    postStored();
    TfrmQueryWindow *list = open("frmQryCKDetail");
    ASSERT_TRUE(list);
    const QString sql = QStringLiteral("select OrderNO || '/' || SerialNo from (") + list->ReportSQL +
                        QStringLiteral(") q order by OrderDate, OrderNO, SerialNo");
    const struct {
        const char *param, *value;
        QStringList rows;
    } cases[] = {
        {"GoodsCode", "", {"L1/1", "L1/2", "L2/1"}},
        {"GoodsTypeCode", "01", {"L1/1", "L2/1"}}, // Tea lies under Drinks
        {"GoodsTypeCode", "0101", {"L1/1", "L2/1"}},
        {"GoodsTypeCode", "02", {}},
        {"GoodsTypeName", "Tea", {"L1/1", "L2/1"}},
        {"GoodsTypeName", "Drinks", {}},
        {"GoodsCode", "B", {"L1/2"}},
        {"GoodsName", "Goods A", {"L1/1", "L2/1"}},
        {"BrandNAme", "Hill", {"L1/1", "L2/1"}},
        {"StoreName", "Branch", {"L2/1"}},
        {"DepartmentName", "Sales", {"L1/1", "L1/2"}},
        {"EmployeeName", "Ann", {"L1/1", "L1/2"}},
        {"EmployeeName", "Bob", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.param) + " = " + c.value);
        SqlParams params{{"BeginDate", QStringLiteral("2026-02-01")}, {"EndDate", QStringLiteral("2026-02-28")}};
        for (const char *p : {"GoodsTypeCode", "GoodsTypeName", "GoodsCode", "GoodsName", "DepartmentName",
                              "EmployeeName", "BrandNAme", "StoreName"})
            params.append({QString::fromLatin1(p), std::strcmp(p, c.param) == 0 ? QVariant(QString::fromUtf8(c.value))
                                                                                  : QVariant()});
        QStringList shown;
        for (QSqlQuery q = sqlExec(db(), sql, params); q.next();)
            shown << q.value(0).toString();
        EXPECT_EQ(shown, c.rows);
    }
}

// The summary's "Group|Title" captions: the title under its group, the
// header two rows high; the list's captions stay one row.
TEST_F(StockInOut, SummaryTitlesStandUnderTheirGroups)
{
    TfrmQueryWindow *summary = open("frmQryCKTotal");
    TfrmQueryWindow *list = open("frmQryCKDetail");
    ASSERT_TRUE(summary && list);
    const QAbstractItemModel *model = summary->dbgReport->model();
    const struct {
        const char *field, *title, *group;
    } cases[] = {{"BeginQuantity", "Quantity", "Beginning"},
                 {"TBuyAmount", "Amount", "Purchase in"},
                 {"EndQuantity", "Quantity", "Ending"},
                 {"GoodsCode", "Goods Code", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const int column = summary->dbgReport->columnOfField(QString::fromLatin1(c.field));
        ASSERT_GE(column, 0);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), QString::fromLatin1(c.title));
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, DataGridModel::GroupTitleRole).toString(),
                  QString::fromLatin1(c.group));
    }
    EXPECT_TRUE(summary->dbgReport->useMultiTitle());
    EXPECT_FALSE(list->dbgReport->useMultiTitle());
    EXPECT_GE(summary->dbgReport->horizontalHeader()->sizeHint().height(),
              2 * list->dbgReport->horizontalHeader()->sizeHint().height() - 2);
}

// Over generated bills of every movement kind, each goods' row keeps
// Begin + receipts - issues = End in quantity and amount, whatever the
// period and warehouse.
TEST_F(StockInOut, EveryMovementKindKeepsTheIdentity)
{
    everyKind();
    TfrmQueryWindow *w = open("frmQryCKTotal");
    for (const char *store : {"", "Main", "Branch"})
        for (const auto &[begin, end] : {std::pair{"2026-01-15", "2026-02-10"}, std::pair{"2026-02-01", "2026-04-30"}}) {
            SCOPED_TRACE(std::string(store) + " " + begin);
            ASSERT_TRUE(search(w, begin, end, store));
            w->dtsReport->fetchAll();
            ASSERT_EQ(w->dtsReport->recordCount(), 14);
            int moved = 0;
            for (w->dtsReport->first(); !w->dtsReport->eof(); w->dtsReport->next()) {
                const auto v = [w](const char *c) { return w->dtsReport->value(QString::fromLatin1(c)).toDouble(); };
                for (const char *unit : {"Quantity", "Amount"}) {
                    const auto f = [&](const char *part) { return v((std::string(part) + unit).c_str()); };
                    EXPECT_NEAR(f("Begin") + f("TBuy") + f("TNotBuy") - f("TSale") - f("TNotSale"), f("End"), 1e-6)
                        << w->dtsReport->text(QStringLiteral("GoodsCode")).toStdString() << " " << unit;
                    moved += f("TBuy") != 0 || f("TNotBuy") != 0 || f("TSale") != 0 || f("TNotSale") != 0;
                }
            }
            EXPECT_GT(moved, 0);
        }
}

// The summary values each movement at what its posting moved: a typed
// purchase line entered at an older cost enters at its price, the moving
// cost price revalues the goods' stock in the other warehouse, a cost
// adjustment and a purchase taken back by an anti-audit count as they
// changed the stock. For every warehouse and period the ending amount is
// the stock value the books held then, the next period begins where one
// ends, and at the last day it is CKCurrStore's.
TEST_F(StockInOut, SummaryValuesEachMovementAsItWasPosted)
{
    const auto stockValue = [this](const char *store) {
        return sqlScalar(db(),
                         "select coalesce(sum(c.Amount), 0)::float8 from CKCurrStore c join JBStore t"
                         " on t.StoreNo = c.StoreNo where c.GoodsNo = 'GA' and (:s = '' or t.StoreName = :s)",
                         {{"s", QString::fromLatin1(store)}})
            .toDouble();
    };
    std::map<std::string, double> booked; // "<day>|<store>": the stock value after that day
    const auto book = [&](const char *day) {
        for (const char *store : {"", "Main", "Branch"})
            booked[std::string(day) + "|" + store] = stockValue(store);
    };
    // January: 10 at 1.80 in each warehouse.
    for (const char *no : {"QC1", "QC2"}) {
        bill("CKInitStore", no, "2026-01-10", "StoreNo", no[2] == '1' ? "'W1'" : "'W2'", 10, 18);
        sqlExec(db(),
                "select * from p_postlinesstock('CKInitStore', :o, 0::smallint, 0::smallint, true, 'CKPrice',"
                " 'StoreNo')",
                {{"o", QString::fromLatin1(no)}});
    }
    book("2026-01-31");
    // 3 February: 100 bought at 2.00 on a line entered at the cost of 1.80.
    bill("CKJHCheck", "JH1", "2026-02-03", "StoreNo, InOutTypeNo", "'W1', 1", 100, 180);
    sqlExec(db(), "update CKJHCheckDetail set Price = 2 where OrderNo = 'JH1'");
    post("JH1", 0, 1, 0, "CKJHCheck");
    book("2026-02-03");
    // 5 February: 8 sold; 7 February: the cost adjusted to 2.50.
    bill("CKXSCheck", "XS1", "2026-02-05", "StoreNo, InOutTypeNo", "'W1', 1", 8, 12);
    post("XS1", 1, 0, 2, "CKXSCheck");
    sqlExec(db(), "insert into CKAdjustPc (OrderNo, OrderDate) values ('TJ1', '2026-02-07')");
    sqlExec(db(), "insert into CKAdjustPcDetail (OrderNo, SerialNo, GoodsNo, CKOPrice, CkNPrice)"
                  " select 'TJ1', 1, 'GA', CostPrice, 2.5 from JBGoods where GoodsNo = 'GA'");
    {
        Transaction t(db());
        ApplyCostPrices(db(), QStringLiteral("TJ1"), true);
        t.commit();
    }
    sqlExec(db(), "update CKAdjustPc set CheckFlag = 1 where OrderNo = 'TJ1'");
    // 9 February: 5 bought at 4.00 into the branch, then taken back.
    bill("CKJHCheck", "JH2", "2026-02-09", "StoreNo, InOutTypeNo", "'W2', 1", 5, 12.5);
    sqlExec(db(), "update CKJHCheckDetail set Price = 4 where OrderNo = 'JH2'");
    post("JH2", 0, 1, 0, "CKJHCheck");
    sqlExec(db(), "select * from p_updateckstock('JH2', 1::smallint, 0::smallint, 1::smallint, 0::smallint,"
                  " 'CKJHCheck', 1::smallint, '')");
    book("2026-02-28");

    TfrmQueryWindow *w = open("frmQryCKTotal");
    ASSERT_TRUE(w);
    const auto amount = [w](const char *column) {
        return w->dtsReport->locate(QStringLiteral("GoodsCode"), QStringLiteral("A"))
                   ? w->dtsReport->value(QString::fromLatin1(column)).toDouble()
                   : 0.0;
    };
    const struct {
        const char *begin, *end, *before;
    } periods[] = {
        {"2026-01-01", "2026-01-31", nullptr},      {"2026-02-01", "2026-02-03", "2026-01-31"},
        {"2026-02-04", "2026-02-28", "2026-02-03"}, {"2026-02-01", "2026-02-28", "2026-01-31"},
        {"2026-01-01", "2026-02-28", nullptr},
    };
    for (const char *store : {"", "Main", "Branch"})
        for (const auto &p : periods) {
            SCOPED_TRACE(std::string(store) + " " + p.begin + ".." + p.end);
            ASSERT_TRUE(search(w, p.begin, p.end, store));
            EXPECT_NEAR(amount("EndAmount"), booked[std::string(p.end) + "|" + store], 1e-6);
            EXPECT_NEAR(amount("BeginAmount"), p.before ? booked[std::string(p.before) + "|" + store] : 0.0,
                        1e-6);
        }
    // The purchase entered at its price (200 over both warehouses, up to
    // the cost price's rounding); the adjustment raised the value of the
    // 112 left by 112 x 0.50 less the purchase's rounding, as other receipts.
    ASSERT_TRUE(search(w, "2026-02-01", "2026-02-28"));
    EXPECT_NEAR(amount("TBuyAmount"), 200, 0.01);
    EXPECT_NEAR(amount("TSaleAmount"), 8 * sqlScalar(db(), "select round(236.0 / 120, 4)").toDouble(), 0.01);
    EXPECT_GT(amount("TNotBuyAmount"), 50);
    EXPECT_NEAR(amount("EndAmount"), stockValue(""), 1e-6);
    EXPECT_NEAR(amount("EndAmount"), 112 * 2.5, 1e-6);

    // The list shows the same movements, each bill's row by its warehouse,
    // the cost adjustment opening its bill; its rows add up to the summary.
    TfrmQueryWindow *list = open("frmQryCKDetail");
    ASSERT_TRUE(search(list, "2026-02-01", "2026-02-28"));
    list->dtsReport->fetchAll();
    double in = 0, out = 0;
    QStringList types;
    for (list->dtsReport->first(); !list->dtsReport->eof(); list->dtsReport->next()) {
        in += list->dtsReport->value(QStringLiteral("InAmount")).toDouble();
        out += list->dtsReport->value(QStringLiteral("OutAmount")).toDouble();
        types << list->dtsReport->text(QStringLiteral("OrderNO")) + QLatin1Char('|') +
                     list->dtsReport->text(QStringLiteral("Type")) + QLatin1Char('|') +
                     list->dtsReport->text(QStringLiteral("StoreName"));
    }
    EXPECT_NEAR(in - out, amount("EndAmount") - amount("BeginAmount"), 1e-6);
    EXPECT_TRUE(types.contains(QStringLiteral("TJ1|Cost adjusting|Main")))
        << types.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("TJ1|Cost adjusting|Branch")));
    EXPECT_TRUE(
        types.contains(QStringLiteral("JH1|Purchase receiving|Branch"))); // the branch's stock revalued
}

// Over bills of every kind, the recorded movements add up to the stock
// the postings left, in quantity and value, for every goods and warehouse;
// the list shows the period's movements in date, number, line and type
// order.
TEST_F(StockInOut, ListShowsTheRecordedMovementsOfEveryKind)
{
    everyKind();
    EXPECT_EQ(rowsOf(db(), "select c.StoreNo, c.GoodsNo, c.Quantity, c.Amount, m.q, m.a from CKCurrStore c"
                           " full join (select StoreNo, GoodsNo, sum(Qty) as q, sum(Amt) as a from V_CKMoves"
                           "            group by StoreNo, GoodsNo) m using (StoreNo, GoodsNo)"
                           " where coalesce(c.Quantity, 0) <> coalesce(m.q, 0) or coalesce(c.Amount, 0) <> "
                           "coalesce(m.a, 0)"),
              QStringList());
    EXPECT_GT(sqlScalar(db(), "select count(*) from V_CKMoves").toInt(), 13 * 40 * 2);

    TfrmQueryWindow *list = open("frmQryCKDetail");
    ASSERT_TRUE(search(list, "2026-01-15", "2026-02-10"));
    list->dtsReport->fetchAll();
    QStringList shown;
    for (list->dtsReport->first(); !list->dtsReport->eof(); list->dtsReport->next())
        shown << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(list->dtsReport->text(QStringLiteral("OrderNO")), list->dtsReport->text(QStringLiteral("Type")),
                          list->dtsReport->text(QStringLiteral("SerialNo")))
                     .arg(list->dtsReport->value(QStringLiteral("InQuantity")).toDouble())
                     .arg(list->dtsReport->value(QStringLiteral("OutQuantity")).toDouble());
    const QStringList expected = rowsOf(
        db(), "select m.OrderNo, m.Type, m.SerialNo, greatest(m.Qty, 0)::float8, greatest(-m.Qty, 0)::float8"
              " from V_CKMoves m join JBGoods g on g.GoodsNo = m.GoodsNo"
              " where m.OrderDate >= '2026-01-15' and m.OrderDate < '2026-02-11'"
              " order by m.OrderDate, m.OrderNo, m.SerialNo, m.Type");
    EXPECT_GT(expected.size(), 200);
    EXPECT_EQ(shown, expected);
}
