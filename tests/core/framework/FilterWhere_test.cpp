/*
 * Feeds hand-built filter rows to BuildFilterWhere and compares the SQL text, the bound values and
 * the readable explanation that come back. A parameterised suite covers single rows, with the
 * expected results beside the row that gives them; plain tests cover joining, refusal, the
 * comparisons offered for a kind and reading rows out of a data set. Values must travel as named
 * parameters, so the expected SQL holds placeholders such as :fv1 and not what the operator typed.
 * Captions such as "egual to" are compared letter by letter, so a change of wording in the builder
 * must be made here too.
 */
#include "QtPrint.h"
#include "core/framework/FilterWhere.h"
#include "platform/db/DataSet.h"

#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The second value comes last because just the date ranges need it; such a row has to spell out
// "And" first to reach it. No caption for the comparison is set, so words such as "containing" in
// the expected explanations have to be worked out from the operator.
TFilterConditionRow row(const QString &field, const QString &caption, int dataType, const QString &op,
                        const QString &value1, const QString &shown,
                        const QString &andOr = QStringLiteral("And"), const QString &value2 = {})
{
    TFilterConditionRow r;
    r.FieldsName = field;
    r.CFieldName = caption;
    r.DataType = dataType;
    r.Operator = op;
    r.AndOr = andOr;
    r.CValue1 = value1;
    r.CValue2 = value2;
    // The shown text goes into the explanation and the first value into the parameter. They may
    // differ: the category row binds a pattern made from 11110001 but explains itself as "Food".
    r.CValue = shown;
    return r;
}

// One row together with the three results it must give. The name also becomes part of the test's
// name, so it has to be unique in the suite and made of characters GoogleTest accepts there.
struct OneRowCase {
    const char *name;
    TFilterConditionRow row;
    // Placeholders carry the row's number counted from 1. A date range needs two, so its upper
    // bound takes fw1 beside fv1 and the numbering of later rows is not disturbed.
    QString where;
    // Names are kept without the colon, in the order the placeholders stand in the text; the test
    // compares them position by position.
    SqlParams params;
    // The blanks outside the brackets are part of the result. Text and number rows name the
    // comparison, code rows give just caption and shown text, and a date range begins with "Time:"
    // whatever its caption is.
    QString explain;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const OneRowCase &c, std::ostream *os)
{
    *os << c.name;
}

// QVariant compares numbers by value across types, so qlonglong 5 equals double 5.0. Comparing the
// type names as well catches a number bound as the wrong type.
QString typeOf(const QVariant &v)
{
    return QString::fromLatin1(v.metaType().name());
}
} // namespace

class FilterWhereOneRow : public ::testing::TestWithParam<OneRowCase>
{
};

TEST_P(FilterWhereOneRow, GivesTheConditionTheValuesAndTheExplanation)
{
    const OneRowCase &c = GetParam();
    const SqlCondition cond = BuildFilterWhere({c.row});
    EXPECT_EQ(cond.text(), c.where);
    EXPECT_EQ(cond.explain(), c.explain);
    // Stops the test here on a mismatch, because the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(cond.params().size(), c.params.size());
    for (int i = 0; i < c.params.size(); ++i) {
        EXPECT_EQ(cond.params().at(i).first, c.params.at(i).first);
        EXPECT_EQ(cond.params().at(i).second, c.params.at(i).second);
        // Numbers bind as numbers, dates as dates, everything else as text.
        EXPECT_EQ(typeOf(cond.params().at(i).second), typeOf(c.params.at(i).second));
    }
}

using namespace FilterOperator;

// Whole numbers bind as qlonglong and fractions as double; " 7 " binds as 7 while the explanation
// keeps its blanks. "Left containing" puts the percent sign before the value and "right
// containing" after it. A date range is half open: an end of 2024-01-31 becomes "< 2024-02-01", so
// times during the last day still match, and 2024-02-29 becomes 2024-03-01. An expression used as
// a field gets its own brackets. A category code matches by prefix although its operator is Equal,
// which takes in the codes below it.
INSTANTIATE_TEST_SUITE_P(
    EveryKindAndComparison, FilterWhereOneRow,
    ::testing::Values(OneRowCase{"TextEqual",
                                 row("g.GoodsName", "Name", fdtText, Equal, "Tea", "Tea"),
                                 "g.GoodsName = :fv1",
                                 {{"fv1", QString("Tea")}},
                                 " [Name egual to Tea] "},
                      OneRowCase{"TextNotEqual",
                                 row("g.GoodsName", "Name", fdtText, NotEqual, "Tea", "Tea"),
                                 "g.GoodsName <> :fv1",
                                 {{"fv1", QString("Tea")}},
                                 " [Name not egual to Tea] "},
                      OneRowCase{"TextContains",
                                 row("g.GoodsName", "Name", fdtText, Contains, "ea", "ea"),
                                 "g.GoodsName like :fv1",
                                 {{"fv1", QString("%ea%")}},
                                 " [Name containing ea] "},
                      OneRowCase{"TextNotContains",
                                 row("g.GoodsName", "Name", fdtText, NotContains, "ea", "ea"),
                                 "g.GoodsName Not like :fv1",
                                 {{"fv1", QString("%ea%")}},
                                 " [Name not containing ea] "},
                      OneRowCase{"TextLeftContains",
                                 row("g.GoodsName", "Name", fdtText, LeftContains, "ea", "ea"),
                                 "g.GoodsName like :fv1",
                                 {{"fv1", QString("%ea")}},
                                 " [Name left containing ea] "},
                      OneRowCase{"TextRightContains",
                                 row("g.GoodsName", "Name", fdtText, RightContains, "Te", "Te"),
                                 "g.GoodsName like :fv1",
                                 {{"fv1", QString("Te%")}},
                                 " [Name right containing Te] "},
                      OneRowCase{"TextQuotePercentUnderscore",
                                 row("g.GoodsName", "Name", fdtText, Contains, "O'B_10%", "O'B_10%"),
                                 "g.GoodsName like :fv1",
                                 {{"fv1", QString("%O'B_10%%")}},
                                 " [Name containing O'B_10%] "},
                      OneRowCase{"TextEqualQuote",
                                 row("g.GoodsName", "Name", fdtText, Equal, "x' or '1'='1", "x' or '1'='1"),
                                 "g.GoodsName = :fv1",
                                 {{"fv1", QString("x' or '1'='1")}},
                                 " [Name egual to x' or '1'='1] "},
                      OneRowCase{"NumberGreater",
                                 row("Price", "Price", fdtNumber, Greater, "5", "5"),
                                 "Price > :fv1",
                                 {{"fv1", qlonglong(5)}},
                                 " [Price greater than 5] "},
                      OneRowCase{"NumberLess",
                                 row("Price", "Price", fdtNumber, Less, "2.5", "2.5"),
                                 "Price < :fv1",
                                 {{"fv1", 2.5}},
                                 " [Price less than 2.5] "},
                      OneRowCase{"NumberGreaterEqual",
                                 row("Price", "Price", fdtNumber, GreaterEqual, "-3", "-3"),
                                 "Price >= :fv1",
                                 {{"fv1", qlonglong(-3)}},
                                 " [Price greater than or egual -3] "},
                      OneRowCase{"NumberLessEqual",
                                 row("Price", "Price", fdtNumber, LessEqual, " 7 ", " 7 "),
                                 "Price <= :fv1",
                                 {{"fv1", qlonglong(7)}},
                                 " [Price less than or egual to  7 ] "},
                      OneRowCase{"NumberEqual",
                                 row("Price", "Price", fdtNumber, Equal, "0.1", "0.1"),
                                 "Price = :fv1",
                                 {{"fv1", 0.1}},
                                 " [Price egual to 0.1] "},
                      OneRowCase{"NumberNotEqual",
                                 row("Price", "Price", fdtNumber, NotEqual, "4", "4"),
                                 "Price <> :fv1",
                                 {{"fv1", qlonglong(4)}},
                                 " [Price not egual to 4] "},
                      OneRowCase{"DateRange",
                                 row("b.BillDate", "Date", fdtDateRange, Within, "2024-01-01",
                                     "2024-01-01 To 2024-01-31", "And", "2024-01-31"),
                                 "(b.BillDate >= :fv1 and b.BillDate < :fw1)",
                                 {{"fv1", QDate(2024, 1, 1)}, {"fw1", QDate(2024, 2, 1)}},
                                 " [Time: 2024-01-01 To 2024-01-31] "},
                      OneRowCase{"DateRangeOfAnExpression",
                                 row("coalesce(b.AuditDate, b.BillDate)", "Date", fdtDateRange, Within,
                                     "2024-02-01", "2024-02-01 To 2024-02-29", "And", "2024-02-29"),
                                 "((coalesce(b.AuditDate, b.BillDate)) >= :fv1 and (coalesce(b.AuditDate, b.BillDate)) < :fw1)",
                                 {{"fv1", QDate(2024, 2, 1)}, {"fw1", QDate(2024, 3, 1)}},
                                 " [Time: 2024-02-01 To 2024-02-29] "},
                      OneRowCase{"CategoryCode",
                                 row("t.AutoCode", "Category", fdtCategoryCode, Equal, "11110001", "Food"),
                                 "t.AutoCode like :fv1",
                                 {{"fv1", QString("11110001%")}},
                                 " [Category be part of Food] "},
                      OneRowCase{"TextCode",
                                 row("b.StoreNo", "Warehouse", fdtTextCode, Equal, "0001", "Main store"),
                                 "b.StoreNo = :fv1",
                                 {{"fv1", QString("0001")}},
                                 " [Warehouse: Main store] "},
                      OneRowCase{"NumberCode",
                                 row("b.AuditFlag", "State", fdtNumberCode, Equal, "1", "Audited"),
                                 "b.AuditFlag = :fv1",
                                 {{"fv1", qlonglong(1)}},
                                 " [State: Audited] "}),
    [](const ::testing::TestParamInfo<OneRowCase> &info) { return std::string(info.param.name); });

// The explanation and the parameters must be empty along with the text, so that no blank or
// bracket is left over when nothing was chosen.
TEST(FilterWhere, NoRowsGiveTheEmptyCondition)
{
    const SqlCondition cond = BuildFilterWhere({});
    EXPECT_TRUE(cond.isEmpty());
    EXPECT_TRUE(cond.explain().isEmpty());
    EXPECT_TRUE(cond.params().isEmpty());
}

TEST(FilterWhere, RowsJoinInOrderAndTheFirstJointIsDropped)
{
    // Two rows: the explanation reads as the operator built it.
    const SqlCondition two = BuildFilterWhere({row("g.GoodsName", "Name", fdtText, Contains, "tea", "tea"),
                                               row("Price", "Price", fdtNumber, Greater, "5", "5")});
    // Numbering runs on across rows, so the second row binds fv2 and cannot clash with the first.
    EXPECT_EQ(two.text(), "g.GoodsName like :fv1 and Price > :fv2");
    EXPECT_EQ(two.explain(), " [Name containing tea] And [Price greater than 5] ");

    // A first row marked "Or" still starts the text; later joints are kept
    // without brackets, so "A and B Or C" reads as (A and B) or C.
    const SqlCondition three = BuildFilterWhere({row("A", "A", fdtTextCode, Equal, "1", "1", "Or"),
                                                 row("B", "B", fdtTextCode, Equal, "2", "2", ""),
                                                 row("C", "C", fdtTextCode, Equal, "3", "3", "Or")});
    // The first row's "Or" has nothing before it to join and is dropped. The second row's empty
    // joint counts as "and"; the third keeps its "Or" as written.
    EXPECT_EQ(three.text(), "A = :fv1 and B = :fv2 Or C = :fv3");
    EXPECT_EQ(three.explain(), " [A: 1] And [B: 2] Or [C: 3] ");
    EXPECT_EQ(three.params().size(), 3);
}

// One row that can't be translated makes the whole call throw, even when a good row stands before
// it. Dropping the bad row quietly would give the operator a wider result than was asked for.
TEST(FilterWhere, RefusesRowsItCannotTranslate)
{
    // The order matters: the check of the message further down takes the row with "five" by its
    // index 2. The two date rows fail on different ends, one on a month 13 and the other on a
    // missing end date.
    const TFilterConditionRow bad[] = {
        row("Price", "Price", fdtNumber, Contains, "5", "5"),    // not a number comparison
        row("Name", "Name", fdtText, Greater, "x", "x"),         // not a text comparison
        row("Price", "Price", fdtNumber, Equal, "five", "five"), // not a number
        row("Qty", "Qty", fdtNumberCode, Equal, "", ""),         // no number
        row("D", "D", fdtDateRange, Within, "2024-13-01", "", "And", "2024-01-02"),
        row("D", "D", fdtDateRange, Within, "2024-01-01", "", "And", ""),
        row("", "Name", fdtText, Equal, "x", "x"), // no field
        row("Name", "Name", 9, Equal, "x", "x"),   // unknown kind
    };
    for (const TFilterConditionRow &r : bad) {
        EXPECT_THROW(BuildFilterWhere({row("A", "A", fdtTextCode, Equal, "1", "1"), r}),
                     std::invalid_argument)
            << r.FieldsName.toStdString() << " " << r.CValue1.toStdString();
    }
    // The loop above has already shown that this pair throws, so here just the wording is checked.
    // The bad row is second in the list and the message says 2, so rows are counted from 1 for the
    // operator.
    try {
        BuildFilterWhere({row("A", "A", fdtTextCode, Equal, "1", "1"), bad[2]});
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Condition 2: \"five\" is not a number");
    }
}

TEST(FilterWhere, ComparisonsOfferedPerKind)
{
    // Neither an index nor the -1 that means no choice, so a call that forgets to set it can't be
    // taken for a good result.
    int chosen = -2;
    const QList<TFilterComparison> text = FilterComparisons(fdtText, &chosen);
    ASSERT_EQ(text.size(), 6);
    // The preselected comparison for text is not the first in the list: "containing" stands at
    // index 1, after "egual to".
    EXPECT_EQ(text.at(chosen).OperatorC, "containing");
    QStringList captions;
    for (const TFilterComparison &c : text)
        captions << c.OperatorC;
    EXPECT_EQ(captions, (QStringList{"egual to", "containing", "not egual to", "not containing",
                                     "left containing", "right containing"}));
    const QList<TFilterComparison> number = FilterComparisons(fdtNumber, &chosen);
    captions.clear();
    for (const TFilterComparison &c : number)
        captions << c.OperatorC;
    EXPECT_EQ(captions, (QStringList{"egual to", "greater than", "greater than or egual to", "less than",
                                     "less than or egual to", "not egual to"}));
    // The call for text left 1 here, so a 0 shows that the call for numbers has written its own
    // choice.
    EXPECT_EQ(chosen, 0);
    // The second argument may be left out when the caller does not need the preselected index.
    EXPECT_EQ(FilterComparisons(fdtDateRange).at(0).OperatorC, "be part of");
    // Code kinds offer a single comparison. For a category it is Equal too, although the condition
    // built from it is a prefix match.
    for (int kind : {fdtCategoryCode, fdtTextCode, fdtNumberCode}) {
        ASSERT_EQ(FilterComparisons(kind).size(), 1);
        EXPECT_EQ(FilterComparisons(kind).at(0).Operator, Equal);
    }
    // An unknown kind gives an empty list and -1 instead of throwing, so a caller must check
    // before using the index.
    EXPECT_TRUE(FilterComparisons(0, &chosen).isEmpty());
    EXPECT_EQ(chosen, -1);
}

// Goes from stored rows to the finished condition, so a field name that FilterRowsOf and the data
// set spell differently would show up here.
TEST(FilterWhere, ReadsTheRowsOfADataSet)
{
    DataSet ds;
    for (const char *f :
         {"FieldsName", "CFieldName", "Operator", "OperatorC", "AndOr", "CValue1", "CValue2", "CValue"})
        ds.addField(QString::fromLatin1(f), QMetaType(QMetaType::QString));
    ds.addField(QStringLiteral("DataType"), QMetaType(QMetaType::Int));
    ds.addField(QStringLiteral("TypeValue"), QMetaType(QMetaType::Int));
    // The fields are declared before the data set is created, and the values are set between
    // append and post.
    ds.createDataSet();
    ds.append();
    ds.setValue("FieldsName", "g.GoodsName");
    ds.setValue("CFieldName", "Name");
    ds.setValue("DataType", 1);
    ds.setValue("TypeValue", 1);
    ds.setValue("Operator", Contains);
    ds.setValue("OperatorC", "containing");
    ds.setValue("AndOr", "Or");
    ds.setValue("CValue1", "tea");
    ds.setValue("CValue", "tea");
    ds.post();
    // CValue2 was not set above, so this also reads a row whose second value is missing.
    const QList<TFilterConditionRow> rows = FilterRowsOf(ds);
    ASSERT_EQ(rows.size(), 1);
    // The joint is read as stored. It is BuildFilterWhere that drops it for a first row, as the
    // next check shows.
    EXPECT_EQ(rows.at(0).AndOr, "Or");
    EXPECT_EQ(BuildFilterWhere(rows).text(), "g.GoodsName like :fv1");
}
