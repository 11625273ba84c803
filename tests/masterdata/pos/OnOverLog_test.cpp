/*
 * Tests the shift log at two levels: the condition that OnOverLogCondition builds from a filter,
 * run in a query written here, and the window that lists, searches and sorts the same shifts. Both
 * tests start from the five shifts that SetUp stores, and they name shifts by order number, so a
 * changed row in SetUp changes the expected lists of both.
 */
#include "../MasterDataFixture.h"
#include "../records/RecordListTest.h"
#include "masterdata/pos/OnOverLogWindow.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

class ShiftLog : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        // The cashier table comes with the cashier windows; the log needs
        // only its names.
        sqlExec(db(), "create table if not exists QTCashier (CashierNo citext primary key, CashierCode citext,"
                      " CashierName citext, ShopNo citext)");
        // min() without grouping gives exactly one row, so each select adds one shop. The names
        // hold a % and a _ for the cases that search for these characters.
        sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo)"
                      " select 'S1', 'S1', 'North 100% Store', min(StoreNo) from JBStore union all"
                      " select 'S2', 'S2', 'North_Side', min(StoreNo) from JBStore union all"
                      " select 'S3', 'S3', 'Gone shop', min(StoreNo) from JBStore");
        sqlExec(db(), "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values"
                      " ('C1', '001', 'Anna Berg', 'S1'), ('C2', '002', 'Bert Anders', 'S2'), ('C3', '003', 'Gone', 'S3')");
        // Take-over and hand-over times across days; shift 4 is still open,
        // shift 5 lost its shop and cashier. The cases count these shifts
        // only, so the demo's own shifts go first.
        sqlExec(db(), "delete from QTOnOverOrder");
        // Shift 2 runs over midnight, so its take-over day (2 March) and hand-over day (3 March)
        // differ; this tells the two date ranges apart.
        sqlExec(db(), "insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OverTime, SaleAmount) values"
                      " ('1', 'S1', 'C1', '2025-03-01 08:00', '2025-03-01 17:59:59', 100),"
                      " ('2', 'S2', 'C2', '2025-03-02 23:30', '2025-03-03 06:00', 50),"
                      " ('3', 'S1', 'C2', '2025-03-03 08:00', '2025-03-03 16:00', 75),"
                      " ('4', 'S2', 'C1', '2025-03-03 09:00', null, null),"
                      " ('5', 'S3', 'C3', '2025-03-04 09:00', '2025-03-04 18:00', 20)");
        // Shift 5 keeps the numbers S3 and C3 while their rows go, so only a left join still finds
        // it.
        sqlExec(db(), "delete from QTCashier where CashierNo = 'C3'");
        sqlExec(db(), "delete from QTShop where ShopNo = 'S3'");
    }

    // Returns the order numbers a filter lets through. The condition text goes straight behind
    // "where", so it must be valid SQL even for an empty filter, and its columns must fit the
    // aliases a, b and c.
    QStringList shifts(const OnOverLogFilter &filter)
    {
        const SqlCondition where = OnOverLogCondition(filter);
        QStringList orders;
        QSqlQuery q = sqlExec(db(), "select a.OrderNo from QTOnOverOrder a left join QTShop b on a.ShopNo = b.ShopNo"
                                    " left join QTCashier c on a.CashierNo = c.CashierNo where " + where.text()
                                        + " order by a.OrderNo",
                              where.params());
        while (q.next())
            orders << q.value(0).toString();
        return orders;
    }
};

TEST_F(ShiftLog, FiltersAreBoundAndFollowTheirRules)
{
    const QDate d1(2025, 3, 1), d2(2025, 3, 2), d3(2025, 3, 3), d4(2025, 3, 4);
    // The six filter values are take-over from and to, hand-over from and to, shop name, cashier
    // name. For example, hand-over d3 to d4 keeps shift 2 (ended 3 March 06:00), 3 and 5, while
    // shift 4 has no hand-over time to compare. A lone % used as a wildcard would match every shop
    // that has a name, not just the one of shifts 1 and 3.
    struct Case {
        const char *what;
        OnOverLogFilter filter;
        QStringList orders;
    } cases[] = {
        {"no filter", {}, {"1", "2", "3", "4", "5"}},
        {"take-over days, both included whatever the time", {d1, d2, {}, {}, {}, {}}, {"1", "2"}},
        {"one take-over date only: ignored", {d1, {}, {}, {}, "North", {}}, {"1", "2", "3", "4"}},
        {"one hand-over date only: ignored", {{}, {}, {}, d3, {}, {}}, {"1", "2", "3", "4", "5"}},
        {"a hand-over range drops the open shift", {{}, {}, d3, d4, {}, {}}, {"2", "3", "5"}},
        {"both ranges", {d3, d3, d3, d3, {}, {}}, {"3"}},
        {"shop name anywhere", {{}, {}, {}, {}, "orth", {}}, {"1", "2", "3", "4"}},
        {"% is a literal", {{}, {}, {}, {}, "100%", {}}, {"1", "3"}},
        {"_ is a literal", {{}, {}, {}, {}, "h_S", {}}, {"2", "4"}},
        {"a lone % matches only a %", {{}, {}, {}, {}, "%", {}}, {"1", "3"}},
        {"cashier name anywhere, any case", {{}, {}, {}, {}, {}, "AND"}, {"2", "3"}},
        {"quotes stay values", {{}, {}, {}, {}, "x' or '1'='1", {}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shifts(c.filter), c.orders);
        const SqlCondition where = OnOverLogCondition(c.filter);
        // A quote in the text would mean that a value was pasted in instead of bound as a
        // parameter.
        EXPECT_FALSE(where.text().contains(QLatin1Char('\''))) << where.text().toStdString();
    }
}

TEST_F(ShiftLog, WindowShowsEveryShiftSearchesAndSortsByMarkedColumnsInOrder)
{
    TfrmQTOnOverLog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Cashier Log");
    EXPECT_EQ(shown(*w.dtsLog, "OrderNo"), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(w.gdSystemLog->frozenColumns(), 2);
    EXPECT_TRUE(w.gdSystemLog->isGridReadOnly());

    // The shift whose shop and cashier are gone still shows, without names.
    ASSERT_TRUE(w.dtsLog->locate("OrderNo", "5"));
    EXPECT_TRUE(w.dtsLog->value("ShopName").isNull());
    EXPECT_TRUE(w.dtsLog->value("CashierName").isNull());

    // Shop name first, then take-over time descending.
    const int shop = w.gdSystemLog->columnOfField("ShopName");
    const int onTime = w.gdSystemLog->columnOfField("OnTime");
    // With false the column replaces the marks set before; with true it joins them. Marking the
    // same column again turns its direction, so the second call for OnTime makes it descending.
    w.gdSystemLog->sortByTitle(shop, false);
    w.gdSystemLog->sortByTitle(onTime, true);
    w.gdSystemLog->sortByTitle(onTime, true);
    EXPECT_EQ(w.gdSystemLog->sortText(), "ShopName ASC, OnTime DESC");
    auto order = [&] {
        QStringList orders;
        for (int r = 0; r < w.dtsLog->recordCount(); ++r)
            orders << w.dtsLog->valueAt(r, "OrderNo").toString();
        return orders;
    };
    // Shift 5 has no shop name and comes first; then "North 100% Store" with 3 before 1, then
    // "North_Side" with 4 before 2.
    EXPECT_EQ(order(), QStringList({"5", "3", "1", "4", "2"}));

    // A search keeps the sort.
    w.suiEdtShop->setText("north");
    w.dtOverBeginDate->setDate(QDate(2025, 3, 1));
    w.dtOverEndDate->setDate(QDate(2025, 3, 3));
    w.SearchClick();
    // The range is on the hand-over time, so open shift 4 drops out, and shift 5 has no shop name
    // to match.
    EXPECT_EQ(order(), QStringList({"3", "1", "2"}));

    // Marking the other way round sorts the other way round.
    w.gdSystemLog->sortByTitle(onTime, false);
    w.gdSystemLog->sortByTitle(shop, true);
    EXPECT_EQ(w.gdSystemLog->sortText(), "OnTime ASC, ShopName ASC");
    // Sorting works on the search result: shifts 4 and 5 stay out.
    EXPECT_EQ(order(), QStringList({"1", "2", "3"}));
}
