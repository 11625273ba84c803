/*
 * Checks the rules behind the simple search panel as plain functions, without opening a window.
 * Search controls become filter rows, and BuildFilterWhere turns these into a condition that
 * carries its values as parameters. The other tests pin the ranges of the date presets, the window
 * that a bill type name or bill number leads to, and the month limits. Today's date is passed in
 * wherever it matters, so results don't depend on the clock; only the month limits are run on a
 * server.
 */
#include "PgTest.h"
#include "core/routines/Prices.h"
#include "platform/db/Sql.h"
#include "queries/base/QuickSearch.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{
// Gives each control the caption Cap, which the rows must show as CFieldName. With has false the
// control counts as having no value, as a date box with an unreadable date does.
TQuickControl control(const char *hint, int tag, const char *value, bool has = true)
{
    return {QString::fromLatin1(hint), QStringLiteral("Cap"), tag, QString::fromUtf8(value), has};
}
} // namespace

TEST(QuickFilter, EachOperatorCodeWritesItsRow)
{
    struct Case {
        int code;
        int dataType;
        QString op;
    };
    const Case cases[] = {
        {11, fdtNumber, FilterOperator::Equal},          {12, fdtNumber, FilterOperator::NotEqual},
        {13, fdtNumber, FilterOperator::Greater},        {14, fdtNumber, FilterOperator::Less},
        {15, fdtNumber, FilterOperator::GreaterEqual},   {16, fdtNumber, FilterOperator::LessEqual},
        {21, fdtText, FilterOperator::Equal},            {22, fdtText, FilterOperator::NotEqual},
        {23, fdtText, FilterOperator::Contains},         {24, fdtText, FilterOperator::NotContains},
        {25, fdtText, FilterOperator::LeftContains},     {26, fdtText, FilterOperator::RightContains},
        {4, fdtCategoryCode, FilterOperator::RightContains},
    };
    for (const Case &c : cases) {
        // One control at a time, so each code must give exactly one row. The value isn't checked
        // against the type: code 11 gives a number row that holds O'Brien as typed.
        const auto rows = QuickFilterRows({control("Col", c.code, "O'Brien")});
        ASSERT_EQ(rows.size(), 1) << c.code;
        EXPECT_EQ(rows[0].FieldsName, QStringLiteral("Col"));
        EXPECT_EQ(rows[0].CFieldName, QStringLiteral("Cap"));
        EXPECT_EQ(rows[0].DataType, c.dataType) << c.code;
        EXPECT_EQ(rows[0].Operator, c.op) << c.code;
        EXPECT_EQ(rows[0].CValue1, QStringLiteral("O'Brien"));
        EXPECT_EQ(rows[0].CValue, QStringLiteral("O'Brien"));
        EXPECT_TRUE(rows[0].AndOr.isEmpty());
    }
    // Unknown codes, controls without a column or without a value write nothing.
    EXPECT_TRUE(QuickFilterRows({control("Col", 0, "x"), control("Col", 33, "x"), control("", 21, "x"),
                                 control("Col", 21, "", false)})
                    .isEmpty());
}

TEST(QuickFilter, BeginAndEndShareOneRowInEitherOrder)
{
    // Tag 31 fills CValue1 and tag 32 fills CValue2 of the row they share.
    const auto usual = QuickFilterRows({control("OrderDate", 31, "2024-03-01"), control("OrderDate", 32, "2024-03-31")});
    ASSERT_EQ(usual.size(), 1);
    EXPECT_EQ(usual[0].DataType, fdtDateRange);
    EXPECT_EQ(usual[0].CValue1, QStringLiteral("2024-03-01"));
    EXPECT_EQ(usual[0].CValue2, QStringLiteral("2024-03-31"));
    EXPECT_EQ(usual[0].CValue, QStringLiteral("2024-03-01 To 2024-03-31"));

    const auto reversed =
        QuickFilterRows({control("OrderDate", 32, "2024-03-31"), control("OrderDate", 31, "2024-03-01")});
    ASSERT_EQ(reversed.size(), 1);
    // Both ends keep their places, but the joining word depends on which control came first: To
    // after a begin, 至 after an end.
    EXPECT_EQ(reversed[0].CValue, QString::fromUtf8("2024-03-01至2024-03-31"));

    // A bad date (no value) leaves only the other half; BuildFilterWhere then refuses the half row.
    const auto half = QuickFilterRows({control("OrderDate", 31, "", false), control("OrderDate", 32, "2024-03-31")});
    ASSERT_EQ(half.size(), 1);
    EXPECT_TRUE(half[0].CValue1.isEmpty());
    // The half row is still built; refusing it is left to BuildFilterWhere, which throws, so a
    // caller has to be ready for the exception.
    EXPECT_THROW(BuildFilterWhere(half), std::invalid_argument);

    // The rows bind their values: a quote reaches the server as data.
    const SqlCondition c = BuildFilterWhere(QuickFilterRows({control("Name", 21, "O'Brien")}));
    EXPECT_FALSE(c.text().contains(QStringLiteral("O'Brien")));
}

TEST(DatePresets, RangesOnChosenDays)
{
    struct Case {
        TDatePreset preset;
        QDate today;
        QString explain;
        QDate begin;
        QDate end;
    };
    // The days are chosen at the edges. Weeks run from Sunday to Saturday, so on Sunday 3 March
    // 2024 the last week is 25 February to 2 March. Last month steps from January back into the
    // year before, and from 31 March to 1 to 29 February, although February has no day 31.
    const Case cases[] = {
        {TDatePreset::Today, {2024, 2, 29}, "[Time: Today]", {2024, 2, 29}, {2024, 2, 29}},
        // A Sunday begins its own week.
        {TDatePreset::ThisWeek, {2024, 3, 3}, "[Time: This week]", {2024, 3, 3}, {2024, 3, 9}},
        {TDatePreset::ThisWeek, {2024, 3, 9}, "[Time: This week]", {2024, 3, 3}, {2024, 3, 9}},
        {TDatePreset::LastWeek, {2024, 3, 3}, "[Time: Last week]", {2024, 2, 25}, {2024, 3, 2}},
        {TDatePreset::ThisMonth, {2024, 2, 29}, "[Time: This month]", {2024, 2, 1}, {2024, 2, 29}},
        {TDatePreset::LastMonth, {2024, 1, 15}, "[Time: Last month]", {2023, 12, 1}, {2023, 12, 31}},
        {TDatePreset::LastMonth, {2024, 3, 31}, "[Time: Last month]", {2024, 2, 1}, {2024, 2, 29}},
        {TDatePreset::ThisYear, {2024, 7, 4}, "[Time: Thie year]", {2024, 1, 1}, {2024, 12, 31}},
        {TDatePreset::LastYear, {2024, 1, 1}, "[Time: Last year]", {2023, 1, 1}, {2023, 12, 31}},
    };
    for (const Case &c : cases) {
        const TDatePresetRange r = DatePresetRange(c.preset, c.today);
        // The texts are compared letter for letter, Thie year included, and are spaced differently
        // from the [ Time:This month ] of a newly opened window.
        EXPECT_EQ(r.Explain, c.explain);
        EXPECT_EQ(r.Begin, c.begin) << c.explain.toStdString() << " " << c.today.toString().toStdString();
        EXPECT_EQ(r.End, c.end) << c.explain.toStdString() << " " << c.today.toString().toStdString();
    }
}

TEST(BillTypeNames, TheTwentyNineNamesAndNothingElse)
{
    // The names are keys matched exactly, so the doubled ampersand in Saving && Drawing and the
    // two blanks before Bill in the returned-material name are part of them. Two names may lead to
    // one window, as purchase receiving and return do with frmCKJHOrder.
    const QList<QPair<QString, QString>> names = {
        {"Purchase Order", "frmBuyOrder"},
        {"Purchase Return Order", "frmBuyReturnOrder"},
        {"Sales Order", "frmSaleOrder"},
        {"Sales Return Order", "frmSaleReturnOrder"},
        {"Purchase receiving in-warehouse", "frmCKJHOrder"},
        {"Purchase return out-warehouse", "frmCKJHOrder"},
        {"Sales deliver out-warehouse", "frmCKXSOrder"},
        {"Sales return in-warehouse", "frmCKXSOrder"},
        {"Purchase Expense Bill", "frmJHExpense"},
        {"Payment Bill", "frmJHPay"},
        {"Sales Expense Bill", "frmXSExpense"},
        {"Gathering Bill", "frmXSPay"},
        {"Input Beginning Stock", "frmInitStoreGoods"},
        {"Warehouse Allocation Bill", "frmCKMove"},
        {"Other In-and-Out Bill", "frmCKOtherInOut"},
        {"Assembling Bill", "frmCKCombine"},
        {"Teardown Bill", "frmCKDepart"},
        {"Abandon Bill", "frmCKLose"},
        {"Cehck Bill(first method)", "frmCKCheck"},
        {"Check Bill(second method)", "frmCKAllCheck"},
        {"Input Quantity Bill( sencond method)", "frmCKInputCheck"},
        {"Other-Expense Bill", "frmCWExpense"},
        {"Other-Income Bill", "frmCWIncome"},
        {"Saving && Drawing", "frmCWBank"},
        {QString::fromUtf8("主生产计划单"), "frmSCMPlan"},
        {QString::fromUtf8("生产单"), "frmSCManuOrder"},
        {"Taken-material Bill", "frmSCTakeMaterial"},
        {"Returned-material  Bill", "frmReturnMaterial"},
        {QString::fromUtf8("生产验收入库单"), "frmSCInStoreOrder"},
    };
    // Guards the table itself: a name lost from it would otherwise just go untested.
    ASSERT_EQ(names.size(), 29);
    for (const auto &n : names) {
        EXPECT_EQ(BillWindowOfTypeName(n.first), n.second) << n.first.toStdString();
        // One letter off, a blank more or less, or another case opens nothing.
        QString off = n.first;
        // Raises the last character by one, so Purchase Order becomes Purchase Ordes.
        off[off.size() - 1] = QChar(off.back().unicode() + 1);
        EXPECT_TRUE(BillWindowOfTypeName(off).isEmpty()) << off.toStdString();
        EXPECT_TRUE(BillWindowOfTypeName(n.first + QLatin1Char(' ')).isEmpty()) << n.first.toStdString();
        // Names in Chinese characters have no lower case; lowered, they would be the same valid
        // name, so they are skipped.
        if (n.first.toLower() != n.first)
            EXPECT_TRUE(BillWindowOfTypeName(n.first.toLower()).isEmpty()) << n.first.toStdString();
    }
    EXPECT_TRUE(BillWindowOfTypeName(QStringLiteral("Returned-material Bill")).isEmpty());
    EXPECT_TRUE(BillWindowOfTypeName(QString()).isEmpty());
}

TEST(NumberRouting, PrefixAfterTheOrganisationCode)
{
    const QList<QPair<QString, QString>> routes = {{"XJ", "frmCKXSOrder"}, {"XS", "frmSales"}, {"CY", "frmJHExpense"}};
    struct Case {
        const char *number;
        const char *org;
        const char *target;
    };
    const Case cases[] = {
        {"1111XJ0001", "1111", "frmCKXSOrder"}, // running number: organisation code skipped
        {"XJ20240301-001", "1111", "frmCKXSOrder"}, // daily number: no organisation code
        {"XJ20240301-001", "", "frmCKXSOrder"},
        {"1111XS0002", "1111", "frmSales"},
        {"1111CY0002", "", ""},                   // without the code the number begins with digits
        {"2222XJ0001", "1111", ""},               // another organisation's code is no prefix
        {"1111PK0001", "1111", ""},
        {"", "1111", ""},
    };
    // A prefix counts at the start of the number or right after the organisation code, and an
    // empty result means no window. 1111XJ0001 with the code 1111 leaves XJ0001 and gives
    // frmCKXSOrder; 1111PK0001 leaves PK0001, which has no route.
    for (const Case &c : cases)
        EXPECT_EQ(RouteByNumberPrefix(QString::fromLatin1(c.number), QString::fromLatin1(c.org), routes),
                  QString::fromLatin1(c.target))
            << c.number;
}

class PeriodOnServer : public PgTest
{
};

TEST_F(PeriodOnServer, BothDaysCountWhateverTheTime)
{
    sqlExec(db(), "create temporary table tp (d timestamp)");
    // January and February each have a row at their first midnight and one late on their last day,
    // with neighbours outside. An end taken as midnight of 31 January would miss the row at
    // 23:59:59.5 and count one instead of two.
    sqlExec(db(), "insert into tp values ('2024-01-01 00:00'), ('2024-01-31 23:59:59.5'), ('2024-02-01 00:00'),"
                  " ('2024-02-29 23:59'), ('2024-03-01 00:00'), ('2023-12-31 23:59')");
    struct Case {
        QDate today;
        int rows;
    };
    // The last day, a leap day and the first day as today must each give the whole month around
    // them.
    for (const Case &c : {Case{{2024, 1, 31}, 2}, Case{{2024, 2, 29}, 2}, Case{{2024, 2, 1}, 2}}) {
        const SqlCondition cond = PeriodCondition(QStringLiteral("d"), MonthStart(0, c.today), MonthEnd(0, c.today));
        QSqlQuery q = sqlExec(db(), QStringLiteral("select count(*) from tp where ") + cond.text(), cond.params());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.rows) << c.today.toString().toStdString();
    }
}
