/*
 * Checks how SQL conditions with named placeholders are read, renamed and joined, first as plain
 * text and then on a PostgreSQL session. The text tests need no database. The others put a joined
 * condition behind the where of a fixed four-row query and compare the ids that come back, so a
 * value that has moved to another placeholder shows up in the rows as well as in the text. Text
 * and parameters have to be taken from the same SqlCondition, because joining may rename
 * placeholders in both.
 */
#include "PgTest.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

namespace
{
// Rows 1..4 with a text, a number and a date column, so that a value bound to
// the wrong placeholder either fails to convert or selects other rows.
QString rowsWhere(const QString &where)
{
    // string_agg over no rows yields null, which coalesce turns into an empty text, so "no row
    // matches" reads as "". The condition goes last, so an "or" at its top level cannot capture
    // other parts of the query.
    return QStringLiteral(
               "select coalesce(string_agg(id::text, ',' order by id), '')"
               " from (values (1, 'x', 10, date '2026-01-05'), (2, 'y', 20, date '2026-02-05'),"
               " (3, 'x', 30, date '2026-03-05'), (4, 'it''s', 40, date '2026-04-05')) t(id, s, n, d)"
               " where ") +
           where;
}
} // namespace

TEST(SqlConditionText, FindsPlaceholdersAsTheDriverDoes)
{
    struct Case {
        const char *sql;
        QStringList names;
    } cases[] = {
        {"a = :a and b = :b", {"a", "b"}},
        {"a = :a or a2 = :a", {"a"}},                               // repeated once
        {"s = ':x' and t = \":y\" and u = `:z` and v = :v", {"v"}}, // quoted text is no placeholder
        {"n::int = :n and d = :d1::date", {"n", "d1"}},             // casts are not
        {"s = 'it''s :q' and k = :Key_2", {"Key_2"}},               // doubled quote stays inside
        {"a = : b", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlCondition::placeholders(QString::fromUtf8(c.sql)), c.names) << c.sql;

    // Whole names are matched: renaming a leaves :ab and the quoted ':a' as they are, while
    // :a::int becomes :a_2::int with its cast intact.
    EXPECT_EQ(
        SqlCondition::renamePlaceholders("a = :a and ab = :ab and s = ':a' and c = :a::int", {{"a", "a_2"}}),
        "a = :a_2 and ab = :ab and s = ':a' and c = :a_2::int");
}

TEST(SqlConditionText, EmptyAndTrueConditions)
{
    const SqlCondition none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.textOrTrue(), "1=1");
    EXPECT_TRUE(SqlCondition("   ").isEmpty());
    // A condition that is true is not an empty one: it has a text of its own and stays visible as
    // (1=1) when joined, whereas an empty side vanishes from the result.
    EXPECT_FALSE(SqlCondition::always().isEmpty());
    EXPECT_EQ(SqlCondition::always().text(), "1=1");
    EXPECT_TRUE(SqlCondition::always().params().isEmpty());

    // Names are kept without their colon, however they were given.
    const SqlCondition c("a = :a", {{":a", 1}}, "A is 1");
    EXPECT_EQ(c.params(), (SqlParams{{"a", 1}}));
    EXPECT_EQ(c.textOrTrue(), "a = :a");
}

class SqlConditionPg : public PgTest
{
};

TEST_F(SqlConditionPg, CombinationsKeepEveryValueOnItsPlaceholder)
{
    // The operands share the name v on purpose. Alone, sx selects rows 1 and 3, and n15 selects 2,
    // 3 and 4; taken and twoNames already use v_2, which is the first name a renaming would try.
    const SqlCondition sx("s = :v", {{"v", "x"}}, "Text x");
    const SqlCondition n15("n > :v", {{"v", 15}}, "Number above 15");
    const SqlCondition nUpper("n < :V", {{"V", 35}}, "Number below 35");
    const SqlCondition taken("s = :v and n <> :v_2", {{"v", "x"}, {"v_2", 10}}, "x but not 10");
    const SqlCondition twoNames("n >= :v and n <= :v_2", {{"v", 20}, {"v_2", 30}});
    const SqlCondition quoted("s = :v or s = ':v'", {{"v", "it's"}}, "Quote");
    const SqlCondition date("d < :v::date", {{"v", QDate(2026, 3, 1)}});

    // A new name must be free on both sides. In sx and twoNames the right side's v clashes; v_2 is
    // unused on the left but belongs to the right side itself, so v becomes v_3 and v_2 keeps its
    // value 30.
    struct Case {
        const char *what;
        SqlCondition result;
        const char *text;
        SqlParams params;
        // A side without an explanation adds nothing, not even the joining word: sx with twoNames
        // explains itself as just "Text x".
        const char *explain;
        // Null skips the query: the text of two empty conditions is empty, and a where with
        // nothing behind it is a syntax error.
        const char *rows;
    } cases[] = {
        {"empty and empty", SqlCondition().andWith(SqlCondition()), "", {}, "", nullptr},
        {"empty left gives the right side",
         SqlCondition().andWith(sx),
         "s = :v",
         {{"v", "x"}},
         "Text x",
         "1,3"},
        {"empty right gives the left side",
         sx.orWith(SqlCondition("  ")),
         "s = :v",
         {{"v", "x"}},
         "Text x",
         "1,3"},
        {"clash renamed",
         sx.andWith(n15),
         "(s = :v) and (n > :v_2)",
         {{"v", "x"}, {"v_2", 15}},
         "Text x And Number above 15",
         "3"},
        {"clash ignoring letter case",
         sx.andWith(nUpper),
         "(s = :v) and (n < :V_2)",
         {{"v", "x"}, {"V_2", 35}},
         "Text x And Number below 35",
         "1,3"},
        {"new name already used on the left",
         taken.orWith(n15),
         "(s = :v and n <> :v_2) or (n > :v_3)",
         {{"v", "x"}, {"v_2", 10}, {"v_3", 15}},
         "x but not 10 Or Number above 15",
         "2,3,4"},
        {"new name already used on the right",
         sx.andWith(twoNames),
         "(s = :v) and (n >= :v_3 and n <= :v_2)",
         {{"v", "x"}, {"v_3", 20}, {"v_2", 30}},
         "Text x",
         "3"},
        {"quoted text left alone",
         n15.andWith(quoted),
         "(n > :v) and (s = :v_2 or s = ':v')",
         {{"v", 15}, {"v_2", "it's"}},
         "Number above 15 And Quote",
         "4"},
        {"or binds inside its parentheses",
         sx.orWith(n15).andWith(date),
         "((s = :v) or (n > :v_2)) and (d < :v_3::date)",
         {{"v", "x"}, {"v_2", 15}, {"v_3", QDate(2026, 3, 1)}},
         "Text x Or Number above 15",
         "1,2"},
        {"true condition",
         SqlCondition::always().andWith(sx),
         "(1=1) and (s = :v)",
         {{"v", "x"}},
         "Text x",
         "1,3"},
    };
    // The rows prove the parentheses too. (s = x or n > 15) and d < 1 March gives 1,2; without the
    // inner pair, "and" would bind first and row 3 would come back as well.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.result.params(), c.params);
        EXPECT_EQ(c.result.explain(), QString::fromUtf8(c.explain));
        if (!c.rows)
            continue;
        // Catching the error here records the failure for this case and lets the loop go on to the
        // next ones.
        try {
            EXPECT_EQ(sqlScalar(db(), rowsWhere(c.result.text()), c.result.params()).toString(),
                      QString::fromUtf8(c.rows));
        } catch (const DbError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

TEST_F(SqlConditionPg, ValuesNeverBecomeSqlText)
{
    // A value that looks like SQL stays a value.
    const SqlCondition hostile("s = :s", {{"s", "x' or '1'='1"}});
    const SqlCondition combined = hostile.andWith(SqlCondition("n > :s", {{"s", 0}}));
    EXPECT_FALSE(combined.text().contains("or '1'"));
    // Spliced into the text, the value would make the condition true for other rows; bound, it is
    // compared as a whole with s, matches nothing and leaves the list empty.
    EXPECT_EQ(sqlScalar(db(), rowsWhere(combined.text()), combined.params()).toString(), "");
}
