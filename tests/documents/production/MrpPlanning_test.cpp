// Material planning: the balance builder and the projection periods with the
// worked numbers, and the procedures that read a goods' movements and sum a
// stored balance by kind.
#include "PgTest.h"
#include "TestUtil.h"
#include "documents/production/MrpPlanning.h"
#include "platform/db/Sql.h"

#include <gtest/gtest.h>

namespace
{
// The time of day is deliberately not midnight, so the cases also show that days are counted right
// for a planning moment within the day.
const QDateTime Day0(QDate(2026, 3, 1), QTime(9, 30));

// Makes a movement the given number of days after Day0. The flag is 0 for a receipt and 1 for an
// issue, and the order number is derived from the day.
TMrpMove move(int day, const char *name, int inOut, double quantity)
{
    return {Day0.addDays(day), QString::fromUtf8(name), QStringLiteral("X%1").arg(day), inOut, quantity};
}

// Writes a row as days from Day0, kind, flag and quantity. The order number is left out, so the
// cases below do not check it.
QStringList texts(const QList<TMrpMove> &rows)
{
    QStringList out;
    for (const TMrpMove &r : rows)
        out << QStringLiteral("%1 %2 %3 %4").arg(Day0.daysTo(r.WorkDate)).arg(r.OrderName).arg(r.InOutFlag).arg(r.Quantity);
    return out;
}
} // namespace

// The builder walks the movements with a running stock. When an issue would take it below the
// safety stock, a suggestion for the missing amount is put in front of that issue and dated one
// day earlier, which brings the stock back to the safety level.
TEST(MrpBalance, ShortfallsBecomeSuggestionsTheDayBefore)
{
    // In the second case the stock is 4 after day 5, then 14 and 12, so the receipt of day 6
    // neither removes nor shrinks the suggestion of 3. In the third, 2 - 5 is 3 short and the next
    // issue is 1 short, giving two suggestions. Each stays next to its issue, so the result is not
    // sorted by day: 2, 3, 2, 3.
    struct Case {
        const char *name;
        double opening, safety;
        QList<TMrpMove> moves;
        QStringList expected;
    } cases[] = {
        {"safety stock considered",
         10,
         4,
         {move(3, "销售订单", 1, 5), move(5, "销售订单", 1, 4)},
         {"0 期初库存 0 10", "3 销售订单 1 5", "4 建议生产 0 3", "5 销售订单 1 4"}},
        {"a later receipt leaves the suggestion",
         10,
         4,
         {move(3, "销售订单", 1, 5), move(5, "销售订单", 1, 4), move(6, "采购订单", 0, 10), move(7, "销售订单", 1, 2)},
         {"0 期初库存 0 10", "3 销售订单 1 5", "4 建议生产 0 3", "5 销售订单 1 4", "6 采购订单 0 10",
          "7 销售订单 1 2"}},
        {"without safety stock, two issues of one day",
         2,
         0,
         {move(3, "销售订单", 1, 5), move(3, "加工单用料", 1, 1)},
         {"0 期初库存 0 2", "2 建议生产 0 3", "3 销售订单 1 5", "2 建议生产 0 1", "3 加工单用料 1 1"}},
        {"no movement", 7, 0, {}, {"0 期初库存 0 7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(BuildMrpBalance(c.opening, c.safety, Day0, c.moves)), c.expected);
    }
}

// A period is labelled with its last day. The first two are the same for all three units: what is
// overdue, and the planning day itself.
TEST(MrpProjection, PeriodsByDayWeekAndMonth)
{
    const QDateTime d(QDate(2024, 1, 15), QTime(10, 0));
    auto labels = [](const QList<TProjectionPeriod> &rows) {
        QStringList out;
        for (const TProjectionPeriod &p : rows)
            out << p.Label;
        return out;
    };
    const QList<TProjectionPeriod> months = ProjectionPeriods(d, QStringLiteral("月"));
    // After the planning day the months are cut at the first of each month, so that first day
    // closes a period instead of opening one.
    EXPECT_EQ(labels(months), (QStringList{"已经超期", "2024-01-15", "2024-02-01", "2024-03-01", "2024-04-01"}));
    // The overdue period starts at a fixed early date, in effect open to the past, and ends the
    // day before the planning day, so the two do not overlap.
    EXPECT_EQ(months[0].Begin.date(), QDate(1888, 10, 10));
    EXPECT_EQ(months[0].End.date(), QDate(2024, 1, 14));
    // Periods join without a gap: the planning day is 15 January, so the next one begins on the
    // 16th.
    EXPECT_EQ(months[2].Begin.date(), QDate(2024, 1, 16));
    EXPECT_EQ(months[2].End.date(), QDate(2024, 2, 1));

    const QList<TProjectionPeriod> days = ProjectionPeriods(d, QStringLiteral("日"));
    EXPECT_EQ(days[2].Label, "2024-01-16");
    EXPECT_EQ(days.last().Label, "2024-03-31");
    // 16 January to 31 March 2024 are 16 + 29 + 31 = 76 days, February having 29, plus the two
    // fixed periods.
    EXPECT_EQ(days.size(), 2 + 76);

    // Weeks end on Sundays; the last may lie past the limit.
    const QList<TProjectionPeriod> weeks = ProjectionPeriods(d, QStringLiteral("周"));
    // The planning day is a Monday, so this first week is short: it runs from Tuesday the 16th to
    // Sunday the 21st.
    EXPECT_EQ(weeks[2].Label, "2024-01-21");
    EXPECT_EQ(weeks[2].Begin.date(), QDate(2024, 1, 16));
    EXPECT_EQ(weeks[3].Label, "2024-01-28");
    EXPECT_EQ(weeks.last().Label, "2024-04-07");

    // The four numbers are two needs followed by two receipts. 10 - 5 - 1 = 4, then 4 + 2 + 3 = 9,
    // then 9 - 20 = -11: each row starts from the one before, and a negative stock is carried as
    // it is.
    QList<TProjectionRow> rows{{"已经超期", 5, 1, 0, 0}, {"2024-01-15", 0, 0, 2, 3}, {"2024-02-01", 20, 0, 0, 0}};
    RunProjection(10, rows);
    EXPECT_EQ(rows[0].TuiSuanQty, 4);
    EXPECT_EQ(rows[1].TuiSuanQty, 9);
    EXPECT_EQ(rows[2].TuiSuanQty, -11);
}

// Goods P on sales order S (lines 1 and 2, 10 and 6, delivered on day 5), a
// plan of 8 finishing on day 5 and a purchase order of 4 due on day 2.
class MrpProcedures : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CombineFlag) values ('P', 'P', 'Tea box', 1)");
        sqlExec(db(), "insert into XSOrder (OrderNo, DeliveryDate, CheckFlag) values ('S', '2026-03-05', 1)");
        sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OutStoreQty) values"
                      " ('S', 1, 'P', 10, 0), ('S', 2, 'P', 6, 1)");
        sqlExec(db(), "insert into SCMPlan (OrderNo, GoodsNo, Quantity, ManuQuantity, FinishDate, CheckFlag) values"
                      " ('PL', 'P', 8, 0, '2026-03-05', 1)");
        sqlExec(db(), "insert into JHOrder (OrderNo, DeliveryDate, CheckFlag) values ('J', '2026-03-02', 1)");
        sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, InStoreQty) values"
                      " ('J', 1, 'P', 4, 0)");
    }
};

TEST_F(MrpProcedures, MovementsAreDatedWithReceiptsFirstAndExcludedLinesLeftOut)
{
    // The query has no order by, so the expected sequence is the one the procedure itself returns:
    // by day, and on 5 March the plan's receipt ahead of the two issues.
    const char *sql = "select WorkDate::date::text, OrderName, OrderNo, InOutFlag, Quantity::float8"
                      " from P_MrpCalSCPlan('P')";
    EXPECT_EQ(rowsOf(db(), sql), (QStringList{"2026-03-02|采购订单|J|0|4", "2026-03-05|主生产计划|PL|0|8",
                                              "2026-03-05|销售订单|S|1|10", "2026-03-05|销售订单|S|1|5"}));
    // Line 2 is left out, line 1 of the same order still counts.
    sqlExec(db(), "insert into SCMrpOrder_Temp (OrderNo, SerialNo) values ('S', 2)");
    EXPECT_EQ(rowsOf(db(), QString(sql) + " where InOutFlag = 1"), QStringList{"2026-03-05|销售订单|S|1|10"});
}

TEST_F(MrpProcedures, TheProjectionSumsAPeriodsBalanceRowsByKind)
{
    // The last row belongs to the other generation and has a quantity of 99, so mixing the
    // generations would show at once in the sums.
    sqlExec(db(), "insert into SCMrpPlanBala (GoodsNo, WorkDate, OrderName, OrderNo, IsZhenghe, InOutFlag, Quantity)"
                  " values ('P', '2026-03-01 09:00', '期初库存', '', 1, 0, 3),"
                  " ('P', '2026-03-02', '采购订单', 'J', 1, 0, 4), ('P', '2026-03-04', '建议生产', '', 1, 0, 3),"
                  " ('P', '2026-03-05', '销售订单', 'S', 1, 1, 10), ('P', '2026-03-05 18:00', '加工单用料', 'M', 1, 1, 2),"
                  " ('P', '2026-03-05', '销售订单', 'S', 0, 1, 99)");
    // In the first case the issue at 18:00 counts although the period ends at 00:00 that day, so
    // whole days are compared. The opening row of 1 March falls in the period but adds to no sum;
    // otherwise 3 would turn up twice. A period without rows gives one row of zeros, not an empty
    // result or nulls.
    struct Case {
        const char *begin, *end;
        int generation;
        const char *expected;
    } cases[] = {
        {"2026-03-01 10:00", "2026-03-05 00:00", 1, "10|2|4|3"},
        {"2026-03-05", "2026-03-05", 0, "99|0|0|0"},
        {"2026-03-06", "2026-04-01", 1, "0|0|0|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.begin);
        EXPECT_EQ(rowsOf(db(), QString("select OrderNeedQty::float8, OtherNeedQty::float8, PlanReciveQty::float8,"
                                       " SCQty::float8 from P_GetTSStoreQty('P', '%1', '%2', %3)")
                                   .arg(c.begin, c.end)
                                   .arg(c.generation)),
                  QStringList{c.expected});
    }
}
