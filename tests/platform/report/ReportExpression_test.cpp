/*
 * Checks how text with bracketed expressions is parsed and evaluated against a report context.
 * Most tests go through ReportText::parse, then evaluate with the context that sampleContext
 * builds, so the expected strings depend on the exact values set there. One parameterised suite
 * compares printed text, and another accepts an error from either the parser or the evaluator. The
 * remaining tests cover size limits, registered functions, variable values and value formats.
 * Function registration is shared state that outlives a single test, so names registered here must
 * not collide.
 */
#include "platform/report/ReportExpression.h"

#include <gtest/gtest.h>

#include <QDate>

namespace
{

// A context with a few fields, variables, three rows for aggregates and a
// fixed clock.
ReportMapContext sampleContext()
{
    ReportMapContext c;
    // The blanks at both ends matter: [GoodsName] must print them unchanged, while TRIM(GoodsName)
    // must give "Green tea".
    c.setField(QStringLiteral("GoodsName"), QStringLiteral("  Green tea  "));
    c.setField(QStringLiteral("Qty"), 3);
    c.setField(QStringLiteral("Price"), 2.5);
    // The field exists but holds null, which is different from an unknown name: it prints as
    // nothing, counts as 0 in "[Empty + 1]" and is false for IIF.
    c.setField(QStringLiteral("Empty"), QVariant());
    c.setField(QStringLiteral("OrderDate"), QDate(2024, 3, 9));
    // This Amount is set with the qualifier Header and read as [Header.Amount]. The aggregates
    // take the Amount of the rows below instead, so the two values differ on purpose: 1234.5 here,
    // 12.5 as the sum of the rows.
    c.setField(QStringLiteral("Amount"), 1234.5, QStringLiteral("Header"));
    c.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Brien"));
    // The value itself contains brackets, so the table can show that a substituted value is
    // printed and not parsed again.
    c.setVariable(QStringLiteral("Tab title 1"), QStringLiteral("Shop [A]"));
    c.setVariable(QStringLiteral("Card Amount"), 12.5);
    // The middle Amount is null: SUM gives 12.5, AVG divides by the two values present and gives
    // 6.25, COUNT() is 3 but COUNT(Amount) is 2. The Kind values are out of order, so MIN and MAX
    // cannot pass by taking the first and last row.
    c.setRows({
        {{QStringLiteral("Amount"), 10.0}, {QStringLiteral("Kind"), QStringLiteral("b")}},
        {{QStringLiteral("Amount"), QVariant()}, {QStringLiteral("Kind"), QStringLiteral("a")}},
        {{QStringLiteral("Amount"), 2.5}, {QStringLiteral("Kind"), QStringLiteral("c")}},
    });
    c.setPage(2, 7);
    // Single-digit month, day, hour and minute let the date cases tell padded from unpadded parts,
    // as in "05" against "5" and "08" against "8".
    c.setNow(QDateTime(QDate(2024, 5, 6), QTime(8, 9, 10)));
    return c;
}

// Several texts end in "|" so that an empty result stays visible: "[Empty]|" must print exactly
// "|".
struct TextCase {
    const char *text;     // a text object's text
    const char *expected; // what it prints
};

class ReportTextTable : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ReportTextTable, PrintsExpectedText)
{
    // This body runs once for each table row, but the static initialiser registers Twice only the
    // first time. The two trailing 1s are the least and greatest argument counts, and
    // "[Twice(Qty)]" turns 3 into 6.
    static const bool registered = ReportFunctions::registerFunction(
        QStringLiteral("Twice"), [](const QVariantList &a) { return QVariant(a.value(0).toDouble() * 2); }, 1, 1);
    ASSERT_TRUE(registered);
    const TextCase &tc = GetParam();
    QString error;
    // Both strings of a case are read as UTF-8, which the Chinese names and currency signs in the
    // table need.
    auto text = ReportText::parse(QString::fromUtf8(tc.text), &error);
    ASSERT_TRUE(text) << error.toStdString();
    ReportMapContext ctx = sampleContext();
    EXPECT_EQ(text->evaluate(ctx), QString::fromUtf8(tc.expected)) << tc.text;
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, ReportTextTable,
    ::testing::Values(
        // Literal text, fields, variables and names with blanks.
        TextCase{"plain text ] stays", "plain text ] stays"}, TextCase{"Name: [GoodsName]", "Name:   Green tea  "},
        TextCase{"[操作员]", "O'Brien"}, TextCase{"[Tab title 1]", "Shop [A]"},
        TextCase{"[Card Amount]", "12.5"}, TextCase{"[Header.Amount]", "1234.5"},
        TextCase{"[[Card Amount] * 2]", "25"}, TextCase{"[Empty]|", "|"},
        // Literals and arithmetic: precedence, null as 0, division by zero, joining.
        TextCase{"[1 + 2 * 3]", "7"}, TextCase{"[(1 + 2) * 3]", "9"}, TextCase{"[-Qty + 1]", "-2"},
        TextCase{"[Qty * Price]", "7.5"}, TextCase{"[7 / 2]", "3.5"}, TextCase{"[0.1 + 0.2]", "0.3"},
        TextCase{"[Qty / 0]|", "|"}, TextCase{"[Empty + 1]", "1"}, TextCase{"['a' + Qty]", "a3"},
        TextCase{"['It''s']", "It's"}, TextCase{"['[x]']", "[x]"},
        // Comparison and logic.
        TextCase{"[Qty > 2]", "True"}, TextCase{"[Qty <> 3]", "False"}, TextCase{"[Qty != 3 or Price = 2.5]", "True"},
        TextCase{"[not (Qty >= 3) and Price <= 9]", "False"}, TextCase{"['abc' < 'abd']", "True"},
        TextCase{"[Empty = 0]", "True"}, TextCase{"[OrderDate < OrderDate + 1]", "True"},
        // Functions.
        TextCase{"[IIF(Qty > 1, 'many', 'one')]", "many"}, TextCase{"[IIF(Empty, 1, 2)]", "2"},
        TextCase{"[FORMATFLOAT('#,##0.00', 1234567.891)]", "1,234,567.89"},
        TextCase{"[FORMATFLOAT('0.##', 2.5)]", "2.5"}, TextCase{"[FORMATFLOAT('0.00', 2.675)]", "2.68"},
        TextCase{"[FORMATFLOAT('0.00', -0.001)]", "0.00"}, TextCase{"[FORMATFLOAT('#,##0.00;(#,##0.00)', -1234.5)]", "(1,234.50)"},
        TextCase{"[FORMATFLOAT('0.00;-0.00;''nil''', 0)]", "nil"}, TextCase{"[FORMATFLOAT('¥#,##0.00元', 5)]", "¥5.00元"},
        TextCase{"[FORMATFLOAT('000', 7)]", "007"}, TextCase{"[FORMATFLOAT('0.00', Empty)]|", "|"},
        TextCase{"[FORMATDATETIME('yyyy-mm-dd', OrderDate)]", "2024-03-09"},
        TextCase{"[FORMATDATETIME('yyyy年m月d日 hh:nn', NOW)]", "2024年5月6日 08:09"},
        TextCase{"[FORMATDATETIME('yy/mm/dd h:mm:ss', NOW)]", "24-05-06 8:09:10"},
        TextCase{"[UPPER('aBc')][LOWER('aBc')]", "ABCabc"}, TextCase{"[TRIM(GoodsName)]", "Green tea"},
        TextCase{"[COPY('abcdef', 2, 3)]|[COPY('abc', 5, 1)]|", "bcd||"}, TextCase{"[LENGTH('汉字ab')]", "4"},
        TextCase{"[ROUND(2.5)] [ROUND(-2.5)] [ROUND(1.005, 2)]", "3 -3 1.01"}, TextCase{"[ABS(-4)]", "4"},
        // Positions, counts and decimals far out of range saturate.
        TextCase{"[COPY('abcdef', 2, '1e300')]|[COPY('abcdef', '-1e300', 2)]", "bcdef|ab"},
        TextCase{"[COPY('abc', '1e300', 1)]|[COPY('abc', 1, '-1e300')]|", "||"},
        TextCase{"[ROUND(2.5, '1e300')] [ROUND(2.5, '-1e300')] [ROUND(2.25, 1)]", "2.5 3 2.3"},
        TextCase{"[STR(Qty) + '!']", "3!"}, TextCase{"[Twice(Qty)]", "6"},
        // Aggregates over the scope's rows (null ignored), page and date built-ins.
        TextCase{"[SUM([Amount])]", "12.5"}, TextCase{"[COUNT()] [COUNT(Amount)]", "3 2"},
        TextCase{"[AVG(Amount)]", "6.25"}, TextCase{"[MIN(Kind)][MAX(Kind)]", "ac"},
        TextCase{"[SUM(Amount * 2)]", "25"}, TextCase{"Page [PAGE] of [TOTALPAGES]", "Page 2 of 7"},
        TextCase{"[PAGE#]/[TOTALPAGES()]", "2/7"}, TextCase{"[DATE] [TIME]", "2024-05-06 08:09:10"}));

// One case must fail with a message containing messagePart. In the range cases, "* 1" turns a
// quoted text such as '1e300' into a number before the date is added to it, since multiplication
// binds tighter than plus.
struct ErrorCase {
    const char *text;
    const char *messagePart;
};

class ReportTextErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// Refused when the text is parsed, or, for a bracket that could still be a
// name with blanks ("[1 +]"), when it is evaluated and no such name exists.
TEST_P(ReportTextErrors, RefusedWithMessage)
{
    const ErrorCase &ec = GetParam();
    QString error;
    // A parse failure leaves its message in error and skips this block. Otherwise evaluation has
    // to throw, and its message is copied into the same variable, so the check at the end serves
    // both routes.
    if (auto text = ReportText::parse(QString::fromUtf8(ec.text), &error)) {
        ReportMapContext ctx = sampleContext();
        try {
            text->evaluate(ctx);
            // ADD_FAILURE records the failure without leaving the test, so the message check below
            // still runs.
            ADD_FAILURE() << ec.text << " was accepted";
        } catch (const ReportError &e) {
            error = e.message();
        }
    }
    EXPECT_TRUE(error.contains(QString::fromUtf8(ec.messagePart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Syntax, ReportTextErrors,
                         ::testing::Values(ErrorCase{"Total [SUM(Amount)", "not closed"},
                                           ErrorCase{"[1 +]", "ends too early"},
                                           ErrorCase{"['abc]", "not closed"},
                                           ErrorCase{"[Exec('rm -rf /')]", "unknown function \"Exec\""},
                                           ErrorCase{"[SUM(SUM(Amount))]", "inside another"},
                                           ErrorCase{"[IIF(1, 2)]", "IIF takes 3 argument(s), not 2"},
                                           ErrorCase{"[]", "empty brackets"},
                                           ErrorCase{"[a; b]", "unexpected character"}));

// Numbers too large for a date or a position give the expression's error.
INSTANTIATE_TEST_SUITE_P(OutOfRange, ReportTextErrors,
                         ::testing::Values(ErrorCase{"[OrderDate + '1e300' * 1]", "beyond the range of dates"},
                                           ErrorCase{"[OrderDate - '1e300' * 1]", "beyond the range of dates"},
                                           ErrorCase{"[NOW + '-1e19' * 1]", "beyond the range of dates"},
                                           ErrorCase{"[NOW - 3652060]", "beyond the range of dates"},
                                           ErrorCase{"[COPY('abc', 1, 'nan')]", "is not a number"},
                                           ErrorCase{"[ROUND(1, 'nan')]", "is not a number"}));

// A template is untrusted: deep nesting and very long expressions are refused
// instead of exhausting the stack.
TEST(ReportExpression, DeepAndLongExpressionsAreRefused)
{
    QString error;
    // The parentheses are never closed, yet the error must be about depth: the limit has to stop
    // the parser before it reaches the end of the text. Only 200 characters of a message are
    // printed on failure.
    EXPECT_FALSE(ReportExpression::parse(QString(100000, QLatin1Char('(')) + QLatin1Char('1'), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nested too deeply"))) << error.left(200).toStdString();
    // A chain of unary minus signs nests without any parenthesis, so it needs a limit as well.
    QString minus(100000, QLatin1Char('-'));
    EXPECT_FALSE(ReportExpression::parse(minus + QLatin1Char('1'), &error));
    // This sum has no nesting in its text, so it must be refused for its length, with a different
    // message from the one for depth.
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 100000; ++i)
        sum += QStringLiteral("+1");
    EXPECT_FALSE(ReportExpression::parse(sum, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("too long"))) << error.left(200).toStdString();
    // 200 terms are fine.
    QString fine = QStringLiteral("1");
    for (int i = 0; i < 200; ++i)
        fine += QStringLiteral("+1");
    auto ok = ReportExpression::parse(fine, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    // An empty context is enough because the expression names no field or variable. The result is
    // the leading 1 plus 200 further ones, 201.
    ReportMapContext ctx;
    EXPECT_EQ(ok->evaluate(ctx).toDouble(), 201.0);
}

TEST(ReportExpression, UnknownNameFailsWhenEvaluated)
{
    // Parsing accepts the name because only the context knows which names exist. The null pointer
    // shows that a caller may decline the error text.
    auto text = ReportText::parse(QStringLiteral("[NoSuchField]"), nullptr);
    ASSERT_TRUE(text);
    ReportMapContext ctx = sampleContext();
    try {
        text->evaluate(ctx);
        // FAIL returns from the test at once, and the catch below handles only ReportError, so
        // another exception type would also fail the test.
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown name \"NoSuchField\""));
    }
}

TEST(ReportExpression, TextThatIsNoNumberFailsInArithmetic)
{
    // GoodsName holds "  Green tea  ", which cannot be read as a number. Unlike null, it must not
    // count as 0.
    auto text = ReportText::parse(QStringLiteral("[GoodsName * 2]"), nullptr);
    ASSERT_TRUE(text);
    ReportMapContext ctx = sampleContext();
    EXPECT_THROW(text->evaluate(ctx), ReportError);
}

// A variable's text is a value: quotes, brackets and expression syntax in it
// print as they are and are never evaluated.
TEST(ReportExpression, VariableTextIsNeverEvaluated)
{
    ReportMapContext ctx;
    // If the value were pasted into the expression source, its quote and bracket would end the
    // string and the field early and bring TOTALPAGES and SUM into play.
    const QString hostile = QStringLiteral("O'Brien'] + [TOTALPAGES] + SUM(['x");
    ctx.setVariable(QStringLiteral("查询条件"), hostile);
    auto text = ReportText::parse(QStringLiteral("Condition: [查询条件]"), nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->evaluate(ctx), QStringLiteral("Condition: ") + hostile);
}

TEST(ReportExpression, RegisteredFunctionsCannotReplaceBuiltins)
{
    auto fn = [](const QVariantList &) { return QVariant(1); };
    // The lower-case name must still clash with the built-in SUM, so names are compared without
    // regard to case. The next two are refused because "and" is an operator word and because a
    // function name may not contain a blank.
    EXPECT_FALSE(ReportFunctions::registerFunction(QStringLiteral("sum"), fn));
    EXPECT_FALSE(ReportFunctions::registerFunction(QStringLiteral("and"), fn));
    EXPECT_FALSE(ReportFunctions::registerFunction(QStringLiteral("bad name"), fn));
    // With 0 as both least and greatest count, a call with one argument is refused during parsing,
    // before anything is evaluated.
    EXPECT_TRUE(ReportFunctions::registerFunction(QStringLiteral("Temp_Fn"), fn, 0, 0));
    QString error;
    EXPECT_FALSE(ReportExpression::parse(QStringLiteral("Temp_Fn(1)"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not take 1 argument"))) << error.toStdString();
    // Removing it under another spelling shows that lookup ignores case here too. It also keeps
    // the function from staying registered for later tests, and after it even the correct call no
    // longer parses.
    EXPECT_TRUE(ReportFunctions::unregisterFunction(QStringLiteral("TEMP_FN")));
    EXPECT_FALSE(ReportExpression::parse(QStringLiteral("Temp_Fn()"), &error));
}

TEST(ReportExpression, ValueFormatsApplyToTheirKindOnly)
{
    // A number format changes numbers only: 1234.5 becomes "1,234.50" while the text "abc" passes
    // through unchanged. Null gives an empty string even with a date format.
    const ReportValueFormat money{ReportValueFormat::Kind::Number, QStringLiteral("#,##0.00")};
    EXPECT_EQ(reportValueText(1234.5, money), QStringLiteral("1,234.50"));
    EXPECT_EQ(reportValueText(QStringLiteral("abc"), money), QStringLiteral("abc"));
    const ReportValueFormat day{ReportValueFormat::Kind::DateTime, QStringLiteral("dd.mm.yyyy")};
    EXPECT_EQ(reportValueText(QDate(2024, 1, 2), day), QStringLiteral("02.01.2024"));
    EXPECT_EQ(reportValueText(QVariant(), day), QString());
    EXPECT_EQ(reportValueText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), QStringLiteral("2024-01-02 03:04:05"));
    // The 693 milliseconds are dropped, not rounded up, so the second stays 05.
    EXPECT_EQ(reportValueText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 693))),
              QStringLiteral("2024-01-02 03:04:05"))
        << "a till bill's stamp prints to the second";
}

} // namespace
