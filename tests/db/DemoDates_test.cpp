// The demo set's rows written with fixed January 2026 dates are moved, when the
// set is made, by one whole number of days so that the latest of them falls
// within the last day; rows the demo scripts date from the clock stay.
#include "PgTest.h"
#include "TestUtil.h"
#include "platform/db/Sql.h"

namespace {

class DemoDates : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }

    // Whole days the fixed rows moved by, read from the latest of them (the
    // finished-goods receipt of 21 January 2026, found by its key).
    int shift()
    {
        return sqlScalar(db(), "select extract(epoch from OrderDate - timestamp '2026-01-21 16:00') / 86400"
                               " from SCInstoreOrder where OrderNo = 'RK111120260121001'")
            .toInt();
    }
};

} // namespace

// Every kind of dated column moves by the same whole days: order, gaps and
// times of day stay; an end date lying ahead moves with its row.
TEST_F(DemoDates, FixedRowsMoveByOneWholeDayOffset)
{
    const int days = shift();
    ASSERT_GT(days, 0);
    struct Case {
        const char *what, *sql, *fixed;
    } const cases[] = {
        {"opening stock", "select OrderDate from CKInitStore where OrderNo = 'QC111120260101001'", "2026-01-01 09:00"},
        {"its audit", "select CheckDate from CKInitStore where OrderNo = 'QC111120260101001'", "2026-01-01 09:30"},
        {"purchase order", "select OrderDate from JHOrder where OrderNo = 'CG111120260104001'", "2026-01-04 10:00"},
        {"its delivery day", "select DeliveryDate from JHOrder where OrderNo = 'CG111120260104001'", "2026-01-05 00:00"},
        {"stock count start", "select BeginTime from CKCheck where OrderNo = 'PD111120260109001'", "2026-01-09 17:00"},
        {"cash to the bank", "select OrderDate from CWBank where OrderNo = 'CQ111120260109001'", "2026-01-09 16:00"},
        {"plan due day", "select FinishDate from SCMPlan where OrderNo = 'JH111120260112001'", "2026-02-15 00:00"},
        {"work order end", "select EndDate from SCManuOrder where OrderNo = 'SC111120260111001'", "2026-01-20 00:00"},
        {"client share", "select ChangeDate from KHOPChange where KHOPChangeNo = '11110001'", "2026-01-10 11:00"},
        {"client service", "select ServerDate from KHServer where KHSeverNo = '1111000001'", "2026-01-20 00:00"},
        {"contract end", "select EndDate from KHCompact where CompactNo = '1111000001'", "2027-01-31 00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString moved = sqlScalar(db(), QString("select to_char((timestamp '%1' + %2 * interval '1 day'),"
                                                      " 'YYYY-MM-DD HH24:MI')").arg(c.fixed).arg(days))
                                  .toString();
        EXPECT_EQ(sqlScalar(db(), QString("select to_char(v, 'YYYY-MM-DD HH24:MI') from (%1) as t(v)").arg(c.sql))
                      .toString(),
                  moved);
    }
}

// The latest fixed row lands within the last day, and no bill numbered in
// January 2026 is dated or audited in the future (an audit the demo scripts
// stamped from the clock stays where it was).
TEST_F(DemoDates, LatestFallsWithinTheLastDayAndNothingLiesAhead)
{
    const double age = sqlScalar(db(), "select extract(epoch from localtimestamp - OrderDate)"
                                       " from SCInstoreOrder where OrderNo = 'RK111120260121001'")
                           .toDouble();
    EXPECT_GE(age, 0);
    EXPECT_LT(age, 86400);
    const QString bills = "select c.table_name from information_schema.columns c"
                          " join information_schema.tables t on t.table_name = c.table_name"
                          " and t.table_schema = c.table_schema and t.table_type = 'BASE TABLE'"
                          " where c.table_schema = 'public' and c.column_name in ('orderno', 'orderdate', 'checkdate')"
                          " group by 1 having count(*) = 3 order by 1";
    int numbered = 0;
    for (const QString &table : rowsOf(db(), bills)) {
        SCOPED_TRACE(table.toStdString());
        // Audit stamps are taken to the second, rounded, so compare with the
        // clock taken the same way.
        const QString sql = QString("select count(*), coalesce(bool_and(greatest(OrderDate, CheckDate) <= localtimestamp(0)),"
                                    " true) from %1 where OrderNo like '__1111202601%'")
                                .arg(sqlIdent(table));
        const QStringList row = rowsOf(db(), sql).value(0).split('|');
        numbered += row.value(0).toInt();
        EXPECT_EQ(row.value(1), "true");
    }
    EXPECT_GT(numbered, 0);
}

// No dated column of the demo set keeps a January or February 2026 value: a
// demo row with a fixed date outside the moved list would show up here.
TEST_F(DemoDates, NoFixedJanuaryOrFebruaryDateIsLeft)
{
    const QString dated = "select c.table_name || '.' || c.column_name from information_schema.columns c"
                          " join information_schema.tables t on t.table_name = c.table_name"
                          " and t.table_schema = c.table_schema and t.table_type = 'BASE TABLE'"
                          " where c.table_schema = 'public'"
                          " and c.data_type in ('date', 'timestamp without time zone', 'timestamp with time zone')"
                          " order by 1";
    QStringList left;
    for (const QString &column : rowsOf(db(), dated)) {
        const QStringList tc = column.split('.');
        if (sqlScalar(db(), QString("select count(*) from %2 where %1 >= '2026-01-01' and %1 < '2026-03-01'")
                                .arg(sqlIdent(tc[1]), sqlIdent(tc[0])))
                .toInt()
            > 0)
            left << column;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

// Rows dated from the clock by the demo scripts are not moved a second time.
TEST_F(DemoDates, ClockDatedRowsStay)
{
    EXPECT_EQ(rowsOf(db(), "select OrderDate = date_trunc('month', localtimestamp) + interval '9 hours 1 day'"
                           " from JHExpense where OrderNo like 'CY1111%901'"),
              QStringList{"true"});
    EXPECT_EQ(rowsOf(db(), "select OrderDate = date_trunc('day', now()) + interval '9 hours'"
                           " from QTSaleOrder where OrderNo = 'S01DEMO-CARD-0001'"),
              QStringList{"true"});
}

// Every stock figure of the demo set comes from audited bills: per warehouse
// and goods, the movements the in-and-out summary adds up equal the current
// stock, and the shop's warehouse holds the goods its till sells.
TEST_F(DemoDates, EveryStockFigureComesFromAuditedBills)
{
    const QStringList mismatches =
        rowsOf(db(), "select coalesce(m.StoreNo, c.StoreNo) || ' ' || coalesce(m.GoodsNo, c.GoodsNo) || ': moved '"
                     " || coalesce(m.Qty, 0)::float8 || ', in stock ' || coalesce(c.Quantity, 0)::float8"
                     " from (select StoreNo, GoodsNo, sum(Qty) as Qty from V_CKMoves group by StoreNo, GoodsNo) m"
                     " full join CKCurrStore c on c.StoreNo = m.StoreNo and c.GoodsNo = m.GoodsNo"
                     " where coalesce(m.Qty, 0) <> coalesce(c.Quantity, 0) order by 1");
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join('\n').toStdString();
    EXPECT_EQ(rowsOf(db(), "select g.GoodsCode || ' ' || c.Quantity::float8 from CKCurrStore c"
                           " join JBGoods g on g.GoodsNo = c.GoodsNo where c.StoreNo = '1111000002' order by 1"),
              (QStringList{"00001 120", "00002 48", "00003 30", "00004 24", "00006 50"}));
}
