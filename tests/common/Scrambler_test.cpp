/*
 * Pins down the scrambler as a one-to-one substitution over 66 characters: both alphabets hold the
 * same set, each character maps to one inside it, and decoding undoes encoding. Characters outside
 * the alphabet stay where they are, so the text length never changes. The fixed pairs at the end
 * hold the mapping itself, since round trips alone would still pass if it changed.
 */
#include "common/Scrambler.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(Scrambler, AlphabetsArePermutationsOfTheSame66Characters)
{
    const QString &plain = Scrambler::plainAlphabet();
    const QString &scrambled = Scrambler::scrambledAlphabet();
    ASSERT_EQ(plain.size(), 66);
    ASSERT_EQ(scrambled.size(), 66);
    const QSet<QChar> a(plain.begin(), plain.end());
    const QSet<QChar> b(scrambled.begin(), scrambled.end());
    // A set drops duplicates, so 66 entries left from 66 characters prove that none repeats.
    EXPECT_EQ(a.size(), 66) << "a character appears twice in the plain alphabet";
    EXPECT_EQ(a, b);
    for (const QChar c : QStringLiteral("azAZ09"))
        EXPECT_TRUE(a.contains(c)) << c.toLatin1();
}

TEST(Scrambler, EveryCharacterOfTheAlphabetRoundTrips)
{
    const QString &plain = Scrambler::plainAlphabet();
    for (const QChar c : plain) {
        const QString enc = EncodeText(QString(c));
        ASSERT_EQ(enc.size(), 1);
        EXPECT_TRUE(plain.contains(enc.at(0)));
        EXPECT_EQ(DecodeText(enc), QString(c)) << c.toLatin1();
    }
    // The whole alphabet at once, and a scrambled text read back.
    EXPECT_EQ(DecodeText(EncodeText(plain)), plain);
    // The reverse order holds as well because both alphabets share one character set.
    EXPECT_EQ(EncodeText(DecodeText(plain)), plain);
    EXPECT_NE(EncodeText(plain), plain);
}

TEST(Scrambler, TextsOutsideTheAlphabetAndLengths)
{
    struct Case {
        const char *text;
    } cases[] = {
        {""},
        {"管理员密码"},            // Chinese characters pass unchanged
        {"p@ss w0rd!#$%^&*()"},   // blanks and other punctuation mixed in
        {"Velto.Admin_2024-01"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString enc = EncodeText(text);
        EXPECT_EQ(enc.size(), text.size()) << c.text;
        EXPECT_EQ(DecodeText(enc), text) << c.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!Scrambler::plainAlphabet().contains(text.at(i))) {
                EXPECT_EQ(enc.at(i), text.at(i)) << c.text << " at " << i;
            }
        }
    }
    EXPECT_EQ(EncodeText(QString::fromUtf8("管理员")), QString::fromUtf8("管理员"));
    EXPECT_EQ(EncodeText(QString()), QString());
    EXPECT_EQ(DecodeText(QString()), QString());
}

TEST(Scrambler, StoredPasswordsKeepTheirMeaning)
{
    // Fixed values: what one program or version scrambled, every other one reads back.
    EXPECT_EQ(EncodeText("abc"), "oLq");
    EXPECT_EQ(DecodeText("oLq"), "abc");
    // Both digits 2 become S, at the seventh and ninth place, so the position plays no part.
    EXPECT_EQ(EncodeText("Velto_2024"), "2b3GDgSeSv");
}
