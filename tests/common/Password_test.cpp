/*
 * Checks that a password hashes to a salted argon2id string that verifies only the text it came
 * from, while the empty password is stored as an empty string.
 */
#include "common/Password.h"

#include <gtest/gtest.h>

TEST(Password, HashesVerifyOnlyTheirOwnPassword)
{
    const QString h = HashPassword("s3cret'; --");
    EXPECT_TRUE(h.startsWith("$argon2id$"));
    EXPECT_FALSE(h.contains("s3cret"));
    EXPECT_NE(h, HashPassword("s3cret'; --")); // salted

    struct Case {
        QString stored;
        QString entered;
        bool ok;
    } cases[] = {
        {h, "s3cret'; --", true},
        {h, "s3cret", false},
        {h, "", false},
        {"", "", true},          // no password set
        {"", "anything", false},
        {"not a hash", "not a hash", false}, // a stored plain text never matches
        {HashPassword("密码"), "密码", true},
    };
    // The failure text carries both strings because the rows of the table have no names.
    for (const auto &c : cases)
        EXPECT_EQ(VerifyPassword(c.stored, c.entered), c.ok) << c.stored.toStdString() << " / " << c.entered.toStdString();
    EXPECT_EQ(HashPassword(""), "");
}
