/*
 * Tests for amounts written in Chinese words, for the first and last days of periods, for the cost
 * price format and for prices, stock and flags of goods. The first two groups are plain
 * calculations and need no database. The others insert rows through the fixture's own connection
 * and also open one named TDMFM::ConnectionName, since the routines they call are given no
 * connection. The cost format depends on the operator in the global LoginContext, which its
 * fixture resets after each test.
 */
#include "PgTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Prices.h"
#include "platform/db/Sql.h"

#include <limits>
#include <ostream>

// The amount is rounded to two decimals and its yuan are read in groups of four digits joined by 万
// and 亿, so 12345678 is read as 1234万5678. A closing 整 appears only when there are neither 角 nor
// 分. A ten at the very start is written 拾 without 壹, while inside a larger group, as in 110, it is
// 壹拾.
TEST(AmountInChinese, WritesAmountsAsPrintedDocumentsDo)
{
    struct Case {
        double value;
        const char *words;
    } cases[] = {
        {0, "零元整"},
        {0.05, "伍分"},
        {0.5, "伍角"},
        {12.05, "拾贰元零伍分"},
        {1010, "壹仟零壹拾元整"},
        {10005, "壹万零伍元整"},
        {11000, "壹万壹仟元整"},
        {100001234, "壹亿零壹仟贰佰叁拾肆元整"},
        {100000123, "壹亿零壹佰贰拾叁元整"},
        {-3, "负叁元整"},
        {2.345, "贰元叁角伍分"}, // 2.345 is 2.34499… in binary; rounded on its text
        {-2.345, "负贰元叁角伍分"},
        {1.005, "壹元零壹分"},
        {9.995, "拾元整"}, // rounding carries into the yuan
        {0.004, "零元整"},
        {-0.004, "零元整"},  // rounds to zero: no sign
        {0.1 + 0.2, "叁角"}, // 0.30000000000000004
        {10, "拾元整"},
        {15, "拾伍元整"},
        {100, "壹佰元整"},
        {101, "壹佰零壹元整"},
        {110, "壹佰壹拾元整"},
        {1001, "壹仟零壹元整"},
        {12.5, "拾贰元伍角"},
        {100010, "拾万零拾元整"}, // a low group below 1000 is written on its own
        {10000000, "壹仟万元整"},
        {12345678, "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元整"},
        {100050000, "壹亿零伍万元整"},
        {100000000, "壹亿元整"},
        {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {1e15, "壹仟万亿元整"},
        {1e20, "壹万亿亿元整"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountInChinese(c.value), QString::fromUtf8(c.words)) << c.value;

    // NaN and infinity have no digits to write, so the result is an empty text.
    EXPECT_EQ(AmountInChinese(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(AmountInChinese(std::numeric_limits<double>::infinity()), "");
}

// Text is read digit by digit, so 19 integer digits stay exact where a double would lose the last
// ones; .999 then carries 789 to 790. Leading zeros are dropped and either side of the point may
// be missing, but exponents and text without digits give an empty result.
TEST(AmountInChinese, ReadsDecimalText)
{
    struct Case {
        const char *text;
        const char *words;
    } cases[] = {
        {"2.3450", "贰元叁角伍分"},
        {"-0012.0500", "负拾贰元零伍分"},
        {"1234567890123456789.999",
         "壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹亿贰仟叁佰肆拾伍万陆仟柒佰玖拾元整"},
        {".5", "伍角"},
        {"7.", "柒元整"},
        {"abc", ""},
        {"1e5", ""},
        {"", ""},
        {"-", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountInChinese(QString::fromUtf8(c.text)), QString::fromUtf8(c.words)) << c.text;
}

// Amounts have at most 40 integer digits; longer ones give an empty text at
// once, however long the text is.
TEST(AmountInChinese, LongerThanFortyDigitsGivesEmptyText)
{
    // The limit counts significant digits after rounding: a thousand leading zeros are accepted,
    // while forty nines with .995 carry into a 41st digit and are refused.
    const QString digits40 = QStringLiteral("1234567890").repeated(4);
    struct Case {
        QString text;
        const char *words;
    } cases[] = {
        {digits40, "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆亿柒仟捌佰玖拾万壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元整"},
        {"-" + QString(1000, QLatin1Char('0')) + digits40 + ".5", "负壹仟贰佰叁拾肆万伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆亿柒仟捌佰玖拾万壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元伍角"},
        {QStringLiteral("1") + QString(39, QLatin1Char('0')), "壹仟万亿亿亿亿元整"},
        {QStringLiteral("1") + QString(40, QLatin1Char('0')), ""},
        {QString(40, QLatin1Char('9')) + ".995", ""}, // rounds up to 41 digits
        {digits40 + QLatin1Char('1'), ""},
        {QString(100000, QLatin1Char('7')), ""},
    };
    // Results and inputs are cut so that a failure does not print a huge text; 200 characters are
    // more than the longest expected wording.
    for (const auto &c : cases)
        EXPECT_EQ(AmountInChinese(c.text).left(200), QString::fromUtf8(c.words)) << c.text.left(50).toStdString();
    // 1e39 has 40 integer digits and is still written, 1e40 has 41 and is not.
    EXPECT_EQ(AmountInChinese(1e39), QString::fromUtf8("壹仟万亿亿亿亿元整"));
    EXPECT_EQ(AmountInChinese(1e40).left(200), "");
    EXPECT_EQ(AmountInChinese(-1e300).left(200), "");
}

// The first argument moves by whole months, weeks or years from the period that contains the date.
// Weeks run from Sunday to Saturday. Moving by months must not depend on the day: one month on
// from 31 January ends on 28 February and does not slip into March.
TEST(Periods, FirstAndLastDaysRelativeToADate)
{
    // The three days lie in one week, its first, a middle and its last day, so all must give the
    // same week start.
    const QDate sunday(2026, 3, 1); // a Sunday
    const QDate wednesday(2026, 3, 4);
    const QDate saturday(2026, 3, 7);
    struct Case {
        const char *what;
        QDate got;
        QDate expected;
    } cases[] = {
        {"month start", MonthStart(0, QDate(2026, 3, 17)), QDate(2026, 3, 1)},
        {"month start back over the year", MonthStart(-3, QDate(2026, 2, 28)), QDate(2025, 11, 1)},
        {"month end of February in a leap year", MonthEnd(0, QDate(2024, 2, 10)), QDate(2024, 2, 29)},
        {"month end from the 31st", MonthEnd(1, QDate(2026, 1, 31)), QDate(2026, 2, 28)},
        {"month end forward over the year", MonthEnd(2, QDate(2026, 11, 30)), QDate(2027, 1, 31)},
        {"week start of a Sunday", WeekStart(0, sunday), sunday},
        {"week end of a Sunday", WeekEnd(0, sunday), QDate(2026, 3, 7)},
        {"week start of a Wednesday", WeekStart(0, wednesday), sunday},
        {"week start of a Saturday", WeekStart(0, saturday), sunday},
        {"previous week", WeekStart(-1, wednesday), QDate(2026, 2, 22)},
        {"next week's end", WeekEnd(1, saturday), QDate(2026, 3, 14)},
        {"year start", YearStart(0, QDate(2026, 7, 9)), QDate(2026, 1, 1)},
        {"year end from February", YearEnd(0, QDate(2026, 2, 14)), QDate(2026, 12, 31)},
        {"last year's end", YearEnd(-1, QDate(2026, 2, 14)), QDate(2025, 12, 31)},
        {"next year's start", YearStart(1, QDate(2026, 12, 31)), QDate(2027, 1, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Fixture with two ordinary operators, of whom only the buyer is granted the right on
// CostPriceView. Operator 001 is not inserted here because the template already has it as
// administrator.
class CostPriceFormat : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values"
                      " ('101', 'clerk', 'Clerk', 0), ('102', 'buyer', 'Buyer', 0)");
        // The buyer holds a right on the pseudo-module, the clerk none.
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo)"
                      " select '102', ModuleId, 1 from XTModule where ModuleNo = 'CostPriceView'");
    }
    void TearDown() override
    {
        // LoginContext is global, so the last operator tried would otherwise stay logged in for
        // later tests.
        LoginContext = TLoginContext();
        PgTest::TearDown();
    }
};

TEST_F(CostPriceFormat, MasksCostsForOperatorsWithoutTheRight)
{
    // 001 sees costs as administrator without any grant, 102 through the granted row. The clerk
    // and an empty operator number get the mask, so having nobody logged in does not reveal costs.
    struct Case {
        const char *userNo;
        const char *format;
    } cases[] = {{"001", "0.###"}, {"102", "0.###"}, {"101", "******"}, {"", "******"}};
    for (const auto &c : cases) {
        LoginContext.UserNo = QString::fromLatin1(c.userNo);
        EXPECT_EQ(CostPriceDisplayFormat(), QString::fromLatin1(c.format)) << c.userNo;
    }
}

// Goods G1 (cost 10, highest purchase price 12.5, not discountable) and G2
// (cost NULL, no highest price); stock S1 / G1 5, S2 / G1 2.5, S1 / G2 -1.
class GoodsRoutines : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values"
                      " ('S1', 'S1', 'Main store'), ('S2', 'S2', 'Shop store'), ('S3', 'S3', 'Empty store')");
        // G2 has NULL in both price columns, to show that a missing price is read as 0.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice, MaxBPrice, DiscountFlag) values"
                      " ('G1', 'G1', 'Green tea', 10, 12.5, 1), ('G2', 'G2', 'Black tea', null, null, 0)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity) values"
                      " ('S1', 'G1', 5), ('S2', 'G1', 2.5), ('S1', 'G2', -1)");
    }
};

// Kind 1 reads CostPrice and kind 8 reads MaxBPrice. A NULL price, unknown goods or another kind
// such as 3 gives 0 rather than an error.
TEST_F(GoodsRoutines, GoodsPriceByKind)
{
    struct Case {
        const char *goods;
        int kind;
        double price;
    } cases[] = {
        {"G1", 1, 10}, {"G1", 8, 12.5}, {"G2", 1, 0}, {"G2", 8, 0}, {"missing", 1, 0}, {"G1", 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GetGoodsPrice("P1", c.goods, c.kind), c.price) << c.goods << " kind " << c.kind;
    // The partner does not matter.
    EXPECT_DOUBLE_EQ(GetGoodsPrice(QString(), "G1", 1), 10);
}

// An empty or null argument means no restriction on that side. The negative row counts in the
// sums: S1 holds 5 - 1 = 4, and the whole stock is 5 + 2.5 - 1 = 6.5. Where no row matches, the
// result is 0, although an SQL sum over no rows is NULL.
TEST_F(GoodsRoutines, StockQuantityOverWarehousesAndGoods)
{
    struct Case {
        QString store, goods;
        double qty;
    } cases[] = {
        {"", "", 6.5},          // the whole current stock
        {QString(), QString(), 6.5},
        {"S1", "", 4},          // one warehouse
        {"", "G1", 7.5},        // one goods item
        {"S1", "G1", 5},        // the pair
        {"S3", "", 0},          // no rows
        {"S2", "G2", 0},
        {"", "missing", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GetStockQty(c.store, c.goods), c.qty) << c.store.toStdString() << "/" << c.goods.toStdString();
}

// Kind 2 reads DiscountFlag. Unknown goods give false, and so does kind 1 for G1, although its
// flag is set.
TEST_F(GoodsRoutines, DiscountFlag)
{
    struct Case {
        const char *goods;
        int kind;
        bool flag;
    } cases[] = {{"G1", 2, true}, {"G2", 2, false}, {"missing", 2, false}, {"G1", 1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(GetGoodsFlag(c.goods, c.kind), c.flag) << c.goods << " kind " << c.kind;
}
