/*
 * Checks the codes that order a type tree. A row's code is its parent's code followed by the row's
 * own key, so the start of a code names its ancestors. Tables of cases drive the joining of codes,
 * the level count, the branch test in memory and in SQL, and the placing of rows below their
 * parents. Both branch tests keep one rule: the prefix must match, and what follows must be whole
 * levels of eight characters.
 */
#include "core/framework/TypeTree.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

TEST(TypeTree, PathsLevelsAndBranches)
{
    struct Case {
        QString parent, key, expected;
        int level;
    } cases[] = {
        {"", "11110001", "11110001", 1},
        {"11110001", "11110002", "1111000111110002", 2},
        {"1111000111110002", "11110003", "111100011111000211110003", 3},
        {"", "10001", "10001", 0}, // the short system rows of the expense tree
    };
    // The level is the number of whole eight-character keys: 24 characters give 3, the five of a
    // system row give 0. A code lies inside its own branch, and an empty parent accepts even a
    // five-character code.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(ChildAutoCode(c.parent, c.key), c.expected);
        EXPECT_EQ(AutoCodeLevel(c.expected), c.level);
        EXPECT_TRUE(InAutoCodeBranch(c.expected, c.parent));
        EXPECT_TRUE(InAutoCodeBranch(c.expected, c.expected));
    }
    EXPECT_FALSE(InAutoCodeBranch("11110002", "11110001"));
    EXPECT_FALSE(InAutoCodeBranch("11110001", "1111000111110002"));
    // Whole levels only: a top-level key that begins with a short system key.
    EXPECT_TRUE(InAutoCodeBranch("1000111110001", "10001"));
    // Three characters follow the prefix here, against eight in the line above.
    EXPECT_FALSE(InAutoCodeBranch("10001234", "10001"));
}

TEST(TypeTree, BranchConditionBindsThePrefix)
{
    const SqlCondition all = AutoCodeBranchCondition("AutoCode", "");
    EXPECT_EQ(all.textOrTrue(), "1=1");
    // The first two eights in the SQL are the prefix's length, the last is the width of a level.
    const SqlCondition branch = AutoCodeBranchCondition("AutoCode", "11110001");
    EXPECT_EQ(branch.text(), "left(cast(\"autocode\" as text), 8) = :branchAutoCode"
                             " and mod(char_length(cast(\"autocode\" as text)) - 8, 8) = 0");
    ASSERT_EQ(branch.params().size(), 1);
    EXPECT_EQ(branch.params().first().second.toString(), "11110001");
    // A column qualified by its alias (the client lists' "t.AutoCode").
    EXPECT_EQ(AutoCodeBranchCondition("t.AutoCode", "11110001").text(),
              "left(cast(\"t\".\"autocode\" as text), 8) = :branchAutoCode"
              " and mod(char_length(cast(\"t\".\"autocode\" as text)) - 8, 8) = 0");
    // A column name becomes part of the SQL text and cannot be bound like the prefix, so anything
    // else is refused.
    EXPECT_THROW(AutoCodeBranchCondition("t.AutoCode; drop table x", "1"), DbError);
}

TEST(TypeTree, RowsReadInAutoCodeOrderHangBelowTheirParents)
{
    struct Case {
        const char *name;
        QStringList codes;
        // Index in codes of each row's parent, or -1 for the root.
        QList<int> parents;
    } cases[] = {
        {"empty", {}, {}},
        {"top level only", {"11110001", "11110002"}, {-1, -1}},
        {"level 2 under the level-1 row read last",
         {"11110001", "1111000111110003", "11110002", "1111000211110004"},
         {-1, 0, -1, 2}},
        {"three levels, then back to the top",
         {"11110001", "1111000111110002", "111100011111000211110003", "11110004"},
         {-1, 0, 1, -1}},
        {"orphan goes below its deepest ancestor read, not a stale branch",
         {"11110001", "1111000111110002", "11110005", "111100051111000911110010"},
         {-1, 0, -1, 2}},
        {"orphan without any ancestor goes below the root",
         {"11110001", "1111000911110002"},
         {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceByAutoCode(c.codes), c.parents);
    }
}
