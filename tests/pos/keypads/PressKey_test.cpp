// The key rules every keypad of the till shares, and what OK accepts.
#include "pos/keypads/PressKey.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace till;

namespace {

// Table tests for the rules behind the keypads. PressKey() works on plain values: text, key and
// mode go in, and new text, new mode and a refusal flag come out, so a case feeds each result into
// the next key. PressKeyOn() applies the same rules to a QLineEdit and updates the caller's mode
// in place. InputRefusal() judges the finished text and returns the message to show, or an empty
// string when it is accepted.
struct KeyCase {
    const char *what;
    InputType type;
    const char *start;
    QStringList keys;
    const char *text;   // after the last key
    bool capitals;      // after the last key
    bool lastRefused;   // the last key was refused
};

} // namespace

TEST(PressKey, KeysOfTheTable)
{
    const InputType T = InputType::Text, N = InputType::Number, I = InputType::Integer;
    // Keys are matched exactly: Caps Lock needs its two blanks, letters come as single capitals,
    // and 100 is a key while 1000 is not. An accepted key adds its whole caption, so 5 and 50 give
    // "550". The point passes even in an integer entry; a text such as "1.5" is turned away only
    // by InputRefusal().
    const KeyCase cases[] = {
        {"an amount key after a digit appends", N, "", {"5", "50"}, "550", false, false},
        {"every amount key", N, "", {"10", "20", "50", "100"}, "102050100", false, false},
        {"number entries start from 0 and keys append", N, "0", {"5"}, "05", false, false},
        {"digits and the point", I, "", {"1", "2", ".", "0"}, "12.0", false, false},
        {"Del drops the last character", N, "123", {"Del"}, "12", false, false},
        {"Del on an empty entry leaves it empty", T, "", {"Del"}, "", false, false},
        {"Del twice on one character", T, "x", {"Del", "Del"}, "", false, false},
        {"a letter without capitals is small", T, "", {"A"}, "a", false, false},
        {"Caps Lock then a letter gives a capital", T, "", {"Caps  Lock", "A"}, "A", true, false},
        {"Caps Lock twice gives small letters again", T, "", {"Caps  Lock", "Z", "Caps  Lock", "Z"}, "Zz", false, false},
        {"Caps Lock adds nothing", T, "ab", {"Caps  Lock"}, "ab", true, false},
        {"letters, digits and points mix in text", T, "", {"Q", "7", ".", "Caps  Lock", "R"}, "q7.R", true, false},
        {"a letter key in a number entry is refused", N, "12", {"A"}, "12", false, true},
        {"a letter key in an integer entry is refused", I, "12", {"B"}, "12", false, true},
        {"Caps Lock in a number entry is refused", N, "1", {"Caps  Lock"}, "1", false, true},
        {"a small letter is no key", T, "x", {"a"}, "x", false, true},
        {"Caps Lock with one blank is no key", T, "x", {"Caps Lock"}, "x", false, true},
        {"an empty key is no key", T, "x", {""}, "x", false, true},
        {"a minus is no key", N, "5", {"-"}, "5", false, true},
        {"1000 is no key", N, "5", {"1000"}, "5", false, true},
        {"two letters are no key", T, "x", {"AB"}, "x", false, true},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.what);
        KeyResult r{QString::fromUtf8(c.start), KeyMode{c.type, false}, false};
        // The mode has to travel with the text. If each key started from a fresh one, Caps Lock
        // followed by A would give "a".
        for (const QString &key : c.keys)
            r = PressKey(r.text, key, r.mode);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.mode.capitals, c.capitals);
        EXPECT_EQ(r.mode.type, c.type);
        // Each key overwrites the result, so this flag speaks for the last key only.
        EXPECT_EQ(r.refused, c.lastRefused);
    }
}

TEST(PressKey, OnAnEditTheCaretEndsAtTheEndAndRefusalsChangeNothing)
{
    QLineEdit edit(QStringLiteral("0"));
    edit.selectAll(); // keys append, they never replace the selection
    KeyMode mode{InputType::Number, false};
    EXPECT_TRUE(PressKeyOn(&edit, QStringLiteral("5"), mode));
    EXPECT_EQ(edit.text(), "05");
    EXPECT_EQ(edit.cursorPosition(), 2);
    EXPECT_FALSE(edit.hasSelectedText());

    // The caret is moved away from the end first, and the refused letter must leave "05" as it is.
    edit.setCursorPosition(0);
    EXPECT_FALSE(PressKeyOn(&edit, QStringLiteral("A"), mode));
    EXPECT_EQ(edit.text(), "05");

    // Caps Lock and letters are refused in number entries, so the same mode is switched to text
    // before they are tried.
    mode.type = InputType::Text;
    EXPECT_TRUE(PressKeyOn(&edit, kCapsLockKey, mode));
    EXPECT_TRUE(mode.capitals);
    EXPECT_TRUE(PressKeyOn(&edit, QStringLiteral("K"), mode));
    // K has made "05K"; two deletes take off the K and then the 5, leaving "0" with the caret
    // behind it.
    EXPECT_TRUE(PressKeyOn(&edit, kDelKey, mode));
    EXPECT_TRUE(PressKeyOn(&edit, kDelKey, mode));
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.cursorPosition(), 1);
}

TEST(PressKey, WhatOkRefuses)
{
    const QString empty = QStringLiteral("Input can not be empty!");
    const QString notInteger = QStringLiteral("you did not input integer !");
    const QString notNumber = QStringLiteral("You did not import figure!");
    struct Case {
        InputType type;
        const char *text;
        QString refusal;
    };
    const InputType T = InputType::Text, N = InputType::Number, I = InputType::Integer;
    const Case cases[] = {
        {T, "", empty},          {I, "", empty},           {N, "", empty},
        {T, "   ", empty},       {N, " ", empty},          {T, "abc", {}},
        {T, "1.2.3", {}},        {I, "12", {}},            {I, "05", {}},
        {I, "-3", {}},           {I, " 7 ", {}},           {I, "2147483647", {}},
        {I, "2147483648", notInteger}, {I, "1.5", notInteger}, {I, "12a", notInteger},
        {I, "1 2", notInteger},  {I, "-", notInteger},     {I, "5.", notInteger},
        {N, "05", {}},           {N, "5.", {}},            {N, ".5", {}},
        {N, "-2.5", {}},         {N, "100", {}},           {N, "80.0000", {}},
        {N, ".", notNumber},     {N, "1.2.3", notNumber},  {N, "abc", notNumber},
        {N, "10,5", notNumber},  {N, "1e3", notNumber},    {N, "inf", notNumber},
        {N, "nan", notNumber},   {N, "5-", notNumber},
    };
    for (const Case &c : cases) {
        // The quotes make blanks visible in a failure message, where "" and "   " would otherwise
        // look alike.
        SCOPED_TRACE(::testing::Message() << int(c.type) << " \"" << c.text << "\"");
        EXPECT_EQ(InputRefusal(QString::fromUtf8(c.text), c.type), c.refusal);
    }
}
