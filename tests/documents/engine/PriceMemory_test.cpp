#include "PgTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/PriceMemory.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

#include <ostream>

// Goods G1 (standard prices 8 / 12, cost 10, level prices BPriceLevel2 7 and
// SPriceLevel3 11) and G2 (no standard or level prices, cost 4). Suppliers
// by level: SUP2 level 2, SUP0 level 0, SUPN level NULL; clients CL3 level
// 3, CL4 level 4, CL0 level 0. Stock bills give the latest prices:
//   purchase, SUP2 / G1: J1 1 March 5.5, J2 and J3 5 March 5 and 6 (the
//     larger number J3 wins), J9 1 February 9 (larger number, earlier date);
//   purchase, SUP0 / G2: J4 3.25;
//   sales, CL3 / G1: X1 and X2 on 1 April at 13 and 14; CL0 / G2: X3 2.5.
class PriceMemoryTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BRefPrice, SRefPrice, CostPrice,"
                      " BPriceLevel2, SPriceLevel3) values"
                      " ('G1', 'G1', 'Green tea', 8, 12, 10, 7, 11),"
                      " ('G2', 'G2', 'Black tea', 0, null, 4, null, null)");
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, PriceLevel) values"
                      " ('SUP2', 'SUP2', 'Level two', 2), ('SUP0', 'SUP0', 'Level none', 0),"
                      " ('SUPN', 'SUPN', 'Level null', null)");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, PriceLevel) values"
                      " ('CL3', 'CL3', 'Level three', 3), ('CL4', 'CL4', 'Level four', 4),"
                      " ('CL0', 'CL0', 'Level none', 0)");
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo) values"
                      " ('J1', '2024-03-01', 'SUP2'), ('J2', '2024-03-05', 'SUP2'), ('J3', '2024-03-05', 'SUP2'),"
                      " ('J9', '2024-02-01', 'SUP2'), ('J4', '2024-03-02', 'SUP0')");
        sqlExec(db(), "insert into CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Price) values"
                      " ('J1', 1, 'G1', 5.5), ('J2', 1, 'G1', 5), ('J3', 1, 'G2', 1), ('J3', 2, 'G1', 6),"
                      " ('J9', 1, 'G1', 9), ('J4', 1, 'G2', 3.25)");
        sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, ClientNo) values"
                      " ('X2', '2024-04-01', 'CL3'), ('X1', '2024-04-01', 'CL3'), ('X3', '2024-04-02', 'CL0')");
        sqlExec(db(), "insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Price) values"
                      " ('X1', 1, 'G1', 13), ('X2', 1, 'G1', 14), ('X3', 1, 'G2', 2.5)");
    }
    QSqlRecord goods(const QString &goodsNo) const
    {
        const std::optional<QSqlRecord> row = ReadGoodsRow(db(), goodsNo);
        EXPECT_TRUE(row.has_value()) << goodsNo.toStdString();
        return row.value_or(QSqlRecord());
    }
};

TEST_F(PriceMemoryTest, StartingPriceByTheAccountsRule)
{
    enum Side { Buy, Sale };
    struct Case {
        const char *what;
        Side side;
        int rule;
        const char *partner;
        const char *goods;
        double price;
    } cases[] = {
        {"standard purchase price", Buy, 0, "SUP2", "G1", 8},
        {"latest purchase price: same-date tie goes to the larger number", Buy, 1, "SUP2", "G1", 6},
        {"latest purchase price: none from this supplier", Buy, 1, "SUP0", "G1", 0},
        {"latest purchase price: empty supplier", Buy, 1, "", "G1", 0},
        {"supplier level price", Buy, 2, "SUP2", "G1", 7},
        {"level 0 falls back to the standard price", Buy, 2, "SUP0", "G1", 8},
        {"level NULL falls back to the standard price", Buy, 2, "SUPN", "G1", 8},
        {"no level, no standard price: latest price", Buy, 2, "SUP0", "G2", 3.25},
        {"level without a price, no standard price: latest price", Buy, 2, "SUP2", "G2", 1},
        {"nothing at all gives 0", Buy, 2, "SUPN", "G2", 0},
        {"empty supplier: standard price", Buy, 2, "", "G1", 8},
        {"unknown supplier: standard price", Buy, 2, "NOBODY", "G1", 8},
        {"cost times CPriceX", Buy, 3, "SUP2", "G1", 15},
        {"any other rule is the cost rule", Buy, 7, "", "G2", 6},
        {"standard selling price", Sale, 0, "CL3", "G1", 12},
        {"standard selling price NULL", Sale, 0, "CL3", "G2", 0},
        {"latest selling price: same-date tie goes to the larger number", Sale, 1, "CL3", "G1", 14},
        {"latest selling price: empty client", Sale, 1, "", "G1", 0},
        {"client level price", Sale, 2, "CL3", "G1", 11},
        {"level 0 falls back to the standard price", Sale, 2, "CL0", "G1", 12},
        {"level 4 without a price falls back to the standard price", Sale, 2, "CL4", "G1", 12},
        {"no level, standard price NULL: latest price", Sale, 2, "CL0", "G2", 2.5},
        {"cost times CPriceY", Sale, 3, "CL3", "G1", 20},
    };
    for (const auto &c : cases) {
        const PriceMemory memory(db(), c.side == Buy ? c.rule : 0, c.side == Sale ? c.rule : 0, 1.5, 2);
        const QString goodsNo = QString::fromLatin1(c.goods);
        const QString partner = QString::fromLatin1(c.partner);
        const double price = c.side == Buy ? memory.GetBuyPrice(goods(goodsNo), partner, goodsNo)
                                           : memory.GetSalePrice(goods(goodsNo), partner, goodsNo);
        EXPECT_DOUBLE_EQ(price, c.price) << c.what;
    }
}

// The level price column comes from the goods row itself: a row without the
// level's column (a partial select) gives no level price, and a level never
// becomes SQL text.
TEST_F(PriceMemoryTest, LevelPriceOnlyFromAColumnTheGoodsRowHas)
{
    QSqlQuery q = sqlExec(db(), "select GoodsNo, SRefPrice, BRefPrice, CostPrice from JBGoods where GoodsNo = 'G1'");
    ASSERT_TRUE(q.next());
    const QSqlRecord partial = q.record();
    const PriceMemory memory(db(), 2, 2, 1, 1);
    EXPECT_DOUBLE_EQ(memory.GetClientLevelPrice(partial, "CL3"), 0);
    EXPECT_DOUBLE_EQ(memory.GetSalePrice(partial, "CL3", "G1"), 12);
    EXPECT_DOUBLE_EQ(memory.GetSupplierLevelPrice(partial, "SUP2"), 0);
    EXPECT_DOUBLE_EQ(memory.GetClientLevelPrice(goods("G1"), "CL3"), 11);
    EXPECT_DOUBLE_EQ(memory.GetCostMultipleSalePrice(QSqlRecord()), 0);
}

// forLogin reads the rules from the login state and the coefficients from
// the account's register row; NULL coefficients and a missing row count as 1.
TEST_F(PriceMemoryTest, ForLoginReadsTheCoefficientsOfTheRegisterRow)
{
    const QString reg = newDatabase("reg", server().baseTemplate());
    const QSqlDatabase regDb = connectTo(QString::fromLatin1(TDMFM::RegisterConnectionName), reg);
    connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
    sqlExec(regDb, "create table AccountInfo (AccountNo integer primary key, CPriceX numeric(9,4),"
                   " CPriceY numeric(9,4))");
    sqlExec(regDb, "insert into AccountInfo values (1, null, 2.5), (2, 3, null)");

    const TLoginContext saved = LoginContext;
    struct Case {
        int account;
        double buy, sale; // G1 (cost 10) under the cost rule on both sides
    } cases[] = {{1, 10, 25}, {2, 30, 10}, {99, 10, 10}};
    for (const auto &c : cases) {
        LoginContext.AccountNo = c.account;
        LoginContext.BuyPriceType = 3;
        LoginContext.SGetPriceType = 3;
        const PriceMemory memory = PriceMemory::forLogin();
        EXPECT_DOUBLE_EQ(memory.GetBuyPrice(goods("G1"), "SUP2", "G1"), c.buy) << c.account;
        EXPECT_DOUBLE_EQ(memory.GetSalePrice(goods("G1"), "CL3", "G1"), c.sale) << c.account;
    }
    // The rules come from the login state too.
    LoginContext.AccountNo = 1;
    LoginContext.BuyPriceType = 1;
    LoginContext.SGetPriceType = 0;
    const PriceMemory memory = PriceMemory::forLogin();
    EXPECT_DOUBLE_EQ(memory.GetBuyPrice(goods("G1"), "SUP2", "G1"), 6);
    EXPECT_DOUBLE_EQ(memory.GetSalePrice(goods("G1"), "CL3", "G1"), 12);
    LoginContext = saved;
}

// Active goods G1 (main bar code 690001, extra 690011) and twins B4 / A3
// sharing a name; stopped goods ST (main 690002, extra 690012) and A0, a
// stopped twin with the first code of all.
class GoodsByTextTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, StopFlag) values"
                      " ('G1', 'G1', 'Green tea', '690001', 0),"
                      " ('B4', 'B4', 'Twin', '', 0), ('A3', 'A3', 'Twin', null, 0),"
                      " ('ST', 'ST', 'Stopped tea', '690002', 1), ('A0', 'A0', 'Twin', null, 1)");
        sqlExec(db(), "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values"
                      " ('G1', '690011', 1), ('ST', '690012', 0)");
    }
};

TEST_F(GoodsByTextTest, FindsActiveGoodsByCodeNameAndBarCodes)
{
    struct Case {
        const char *text;
        const char *goodsNo; // nullptr: nothing found
        const char *barCode;
    } cases[] = {
        {"G1", "G1", "690001"},
        {"green TEA", "G1", "690001"}, // texts compare without letter case
        {"690001", "G1", "690001"},     // main bar code
        {"690011", "G1", "690011"},     // extra bar code: the line keeps it
        {"Twin", "A3", ""},             // shared name: the first active code
        {"ST", nullptr, nullptr},       // stopped goods: by code,
        {"Stopped tea", nullptr, nullptr}, // name,
        {"690002", nullptr, nullptr},   // main bar code
        {"690012", nullptr, nullptr},   // and extra bar code
        {"", nullptr, nullptr},
        {"nothing", nullptr, nullptr},
        {"x' or '1'='1", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<GoodsMatch> m = FindGoodsByText(db(), QString::fromUtf8(c.text));
        if (!c.goodsNo) {
            EXPECT_FALSE(m.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->goods.value("GoodsNo").toString(), c.goodsNo) << c.text;
        EXPECT_EQ(m->barCode, c.barCode) << c.text;
        EXPECT_TRUE(m->goods.contains("BPriceLevel1")) << c.text; // the whole JBGoods row
    }
}

TEST_F(GoodsByTextTest, ReadsAGoodsRowByKey)
{
    const std::optional<QSqlRecord> row = ReadGoodsRow(db(), "ST");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value("GoodsName").toString(), "Stopped tea");
    EXPECT_FALSE(ReadGoodsRow(db(), "missing").has_value());
    EXPECT_FALSE(ReadGoodsRow(db(), "").has_value());
}
