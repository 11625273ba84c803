// The bill-of-materials explosion in the database: the tree's rows and the
// printed rows of Expand, and loops refused by the guard or, when already
// stored, reported by every expansion instead of running on.
#include "PgTest.h"
#include "TestUtil.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

namespace
{
QString errorOf(const QSqlDatabase &db, const QString &sql)
{
    try {
        sqlExec(db, sql);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}
} // namespace

// P is made of A (2) and B (1); A of C (3, 10 % loss).
class Bom : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CombineFlag) values"
                      " ('P', 'P', 'Tea box', 'big', 'box', 1), ('A', 'A', 'Tea pack', 'm', 'pack', 1),"
                      " ('B', 'B', 'Box', 's', 'piece', 1), ('C', 'C', 'Tea leaves', 'g', 'kg', 1)");
        sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate) values"
                      " ('P', 'A', 2, 0), ('P', 'B', 1, 0), ('A', 'C', 3, 10)");
        sqlExec(db(), "set statement_timeout = '5s'");
    }
};

TEST_F(Bom, ExplodesDepthFirstWithCumulativeQuantitiesAndPrintsTheTree)
{
    EXPECT_EQ(rowsOf(db(), "select Level, array_to_string(Path, '/'), ParentNo, ComponentNo, \"Position\","
                           " Quantity::float8, CumQuantity::float8 from BomExplode('P')"),
              (QStringList{"1|P/A|P|A|1|2|2", "2|P/A/C|A|C|1|3|6", "1|P/B|P|B|2|1|1"}));
    EXPECT_EQ(rowsOf(db(), "select ComponentNo, round(CumQuantity, 4)::float8 from BomExplode('P', true)"),
              (QStringList{"A|2", "C|6.6", "B|1"}));
    // The Part's tree: P, under it A (with C) and B.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, L, Level from Expand('P', '')"),
              (QStringList{"P|00|0", "A|1|1", "C|1|2", "B|2|1"}));
    // Every product: A (a product itself) first by code, then P numbered after A's two rows.
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, L from Expand('', '')"),
              (QStringList{"A|00", "C|1", "P|02", "A|1", "C|1", "B|2"}));
    EXPECT_EQ(rowsOf(db(), "select GoodsNo from Expand('', 'leaves')"), QStringList{});
    EXPECT_EQ(rowsOf(db(), "select GoodsNo from Expand('', 'tea b')"), (QStringList{"P", "A", "C", "B"}));
}

TEST_F(Bom, ALoopIsRefusedByTheGuardAndReportedByEveryExpansion)
{
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CombineFlag) select 'L' || i, 'L' || i,"
                  " 'Level ' || i, 1 from generate_series(1, 6) i");
    sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity) select 'L' || i, 'L' || (i + 1), 1"
                  " from generate_series(1, 5) i");
    struct Case {
        const char *name, *sql, *loop;
    } cases[] = {
        {"own list", "insert into JBGoodsCombine (GoodsNo, CGoodsNo) values ('P', 'P')", "P → P"},
        {"two levels", "insert into JBGoodsCombine (GoodsNo, CGoodsNo) values ('C', 'P')", "C → P → A → C"},
        {"six levels", "insert into JBGoodsCombine (GoodsNo, CGoodsNo) values ('L6', 'L1')",
         "L6 → L1 → L2 → L3 → L4 → L5 → L6"},
        {"update", "update JBGoodsCombine set CGoodsNo = 'P' where GoodsNo = 'A'", "A → P → A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = errorOf(db(), c.sql);
        EXPECT_TRUE(error.contains(QString::fromUtf8("物料清单存在循环：") + QString::fromUtf8(c.loop)))
            << error.toStdString();
    }
    EXPECT_EQ(rowsOf(db(), "select count(*) from JBGoodsCombine"), QStringList{"8"});

    // A loop stored before the guard: every expansion names it and returns.
    sqlExec(db(), "alter table JBGoodsCombine disable trigger JBGoodsCombine_noloop");
    sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo) values ('C', 'P')");
    sqlExec(db(), "alter table JBGoodsCombine enable trigger JBGoodsCombine_noloop");
    sqlExec(db(), "insert into SCMPlan (OrderNo, GoodsNo, Quantity, CheckFlag) values ('PL', 'P', 10, 1)");
    for (const char *sql : {"select * from BomExplode('P')", "select * from BomExplode('A', true)",
                            "select * from Expand('', '')", "select * from P_MrpPlanORder()"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(errorOf(db(), sql).contains(QString::fromUtf8("物料清单存在循环：")));
    }
    // The guard still answers on the looped rows.
    EXPECT_FALSE(errorOf(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo) values ('B', 'P')").isEmpty());
    EXPECT_EQ(errorOf(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo) values ('L6', 'B')"), QString());
}


TEST_F(Bom, PlanRequirementsExplodeTheOpenQuantityThroughAllLevels)
{
    sqlExec(db(), "insert into SCMPlan (OrderNo, GoodsNo, Quantity, ManuQuantity, FinishDate, CheckFlag, StopFlag)"
                  " values ('PL1', 'P', 30, 20, '2026-03-01', 1, 0), ('PL2', 'P', 50, 0, '2026-03-02', 0, 0),"
                  " ('PL3', 'P', 50, 0, '2026-03-03', 1, 1), ('PL4', 'P', 5, 5, '2026-03-04', 1, 0)");
    // 10 open of P: A 20, B 10, C 60; 66 with the 10 % loss on A → C.
    EXPECT_EQ(rowsOf(db(), "select PlanOrderNo, GoodsNo, FinishDate::text, round(Quantity, 4)::float8"
                           " from P_MrpPlanORder() order by 1, 2"),
              (QStringList{"PL1|A|2026-03-01|20", "PL1|B|2026-03-01|10", "PL1|C|2026-03-01|60"}));
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, round(Quantity, 4)::float8 from P_MrpPlanORder(true) order by 1"),
              (QStringList{"A|20", "B|10", "C|66"}));
}
