// Key names of the till: by virtual-key code, with modifiers, and the Qt key
// table that feeds them.
#include "pos/home/KeyNames.h"

#include <gtest/gtest.h>

using namespace till;

// Checks the path from a pressed key to its displayed name in three table-driven tests. A Qt key
// first becomes a virtual-key code, and the code becomes a name, alone or with its modifiers in
// front. The functions are called directly with plain values, so no window or database is needed.
TEST(KeyName, NamesEveryKindOfKey)
{
    // Caps and Shift cancel each other on letters: code 65 with both gives "a". Shift turns 48
    // into ")", but leaves the keypad's 105 at "9". Codes without a name, such as 108 or 300, give
    // an empty string.
    struct Case {
        int code;
        bool shifted, caps;
        const char *name;
    } cases[] = {
        {8, false, false, "BackSpace"}, {9, false, false, "TAB"},        {12, false, false, "Clear"},
        {254, false, false, "Clear"},   {13, true, false, "Enter"},      {27, false, false, "Esc"},
        {32, false, false, "Space"},    {37, false, false, "Left Arrow"}, {46, false, false, "Delete"},
        {112, false, false, "F1"},      {135, false, false, "F24"},      {160, false, false, "Left Shift"},
        {253, false, false, "PA1"},     {252, false, false, "Reserved for future use"},
        {48, false, false, "0"},        {48, true, false, ")"},          {50, true, false, "@"},
        {57, true, false, "("},         {65, false, false, "a"},         {65, true, false, "A"},
        {65, false, true, "A"},         {65, true, true, "a"},           {90, false, false, "z"},
        {96, false, false, "0"},        {105, true, false, "9"},         {106, false, false, "*"},
        {107, false, false, "+"},       {109, false, false, "-"},        {110, false, false, "."},
        {111, false, false, "/"},       {186, false, false, ";"},        {186, true, false, ":"},
        {192, true, false, "~"},        {220, false, false, "\\"},       {222, false, false, "'"},
        {222, true, false, "\""},       {108, false, false, ""},         {0, false, false, ""},
        {300, false, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyName(c.code, c.shifted, c.caps), QString::fromUtf8(c.name))
            << c.code << " shifted " << c.shifted << " caps " << c.caps;
}

TEST(KeyName, CombinationsNameTheirModifiers)
{
    const auto S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier;
    // Modifiers come in the order Ctrl, Alt, Shift, and only Shift changes the symbol: Alt+Shift
    // with 49 gives "Alt+Shift+!". A modifier pressed as the key itself is not named twice, so
    // Ctrl with 17 is just "Ctrl".
    struct Case {
        Qt::KeyboardModifiers mods;
        int code;
        const char *name;
    } cases[] = {
        {Qt::NoModifier, 65, "a"},   {S, 65, "Shift+A"},          {A, 65, "Alt+a"},
        {A | S, 49, "Alt+Shift+!"},  {C, 75, "Ctrl+k"},           {C | S, 186, "Ctrl+Shift+:"},
        {C | A, 46, "Ctrl+Alt+Delete"}, {C | A | S, 67, "Ctrl+Alt+Shift+C"},
        {C, 17, "Ctrl"},             {C | S, 16, "Ctrl+Shift"},   {C | S, 162, "Ctrl+Shift"},
        {A, 18, "Alt"},              {S, 17, "Shift+Ctrl"},       {C, 112, "Ctrl+F1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyComboName(c.mods, c.code), QString::fromUtf8(c.name)) << c.name;
}

TEST(KeyName, QtKeysMapToTheirVirtualCodes)
{
    // The keypad flag separates equal Qt keys: 5 is 53 on the main block and 101 on the keypad.
    // Shifted symbols lead back to their key, so Key_Exclam gives 49, the code of "1". Unknown
    // keys give 0.
    struct Case {
        int key;
        bool keypad;
        int code;
    } cases[] = {
        {Qt::Key_A, false, 65},     {Qt::Key_Z, false, 90},       {Qt::Key_5, false, 53},
        {Qt::Key_5, true, 101},     {Qt::Key_Asterisk, true, 106}, {Qt::Key_Period, true, 110},
        {Qt::Key_Exclam, false, 49}, {Qt::Key_ParenRight, false, 48}, {Qt::Key_Colon, false, 186},
        {Qt::Key_QuoteDbl, false, 222}, {Qt::Key_F12, false, 123}, {Qt::Key_Escape, false, 27},
        {Qt::Key_Return, false, 13}, {Qt::Key_Enter, true, 13},   {Qt::Key_Delete, false, 46},
        {Qt::Key_Control, false, 17}, {Qt::Key_Left, false, 37},  {Qt::Key_PageDown, false, 34},
        {Qt::Key_Backtab, false, 9}, {Qt::Key_unknown, false, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VirtualKeyCode(c.key, c.keypad), c.code) << c.key;
    // A Qt key with Shift names the shifted symbol of its key.
    EXPECT_EQ(KeyComboName(Qt::ShiftModifier, VirtualKeyCode(Qt::Key_At)), QStringLiteral("Shift+@"));
}
