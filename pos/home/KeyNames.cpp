/*
 * Turns Qt keys into virtual-key codes and those codes into the texts the till shows.
 * VirtualKeyCode maps shifted and unshifted characters to the code of one physical key, and
 * KeyName picks the text again from the code and the shift state. KeyComboName puts the held
 * modifiers in front. The two directions share the punctuation table and the shifted digits, so a
 * change to either affects both.
 */
#include "pos/home/KeyNames.h"

#include <QHash>

namespace till {

namespace {

// The names of the special keys, by virtual-key code.
const QHash<int, QString> &SpecialNames()
{
    static const QHash<int, QString> names = [] {
        QHash<int, QString> n{
            {8, QStringLiteral("BackSpace")},    {9, QStringLiteral("TAB")},
            {12, QStringLiteral("Clear")},       {254, QStringLiteral("Clear")},
            {13, QStringLiteral("Enter")},       {16, QStringLiteral("Shift")},
            {17, QStringLiteral("Ctrl")},        {18, QStringLiteral("Alt")},
            {19, QStringLiteral("Pause Break")}, {20, QStringLiteral("Caps Lock")},
            {27, QStringLiteral("Esc")},         {32, QStringLiteral("Space")},
            {33, QStringLiteral("Page Up")},     {34, QStringLiteral("Page Down")},
            {35, QStringLiteral("End")},         {36, QStringLiteral("Home")},
            {37, QStringLiteral("Left Arrow")},  {38, QStringLiteral("Up Arrow")},
            {39, QStringLiteral("Right Arrow")}, {40, QStringLiteral("Down Arrow")},
            {41, QStringLiteral("Select")},      {42, QStringLiteral("Print")},
            {43, QStringLiteral("Execute")},     {44, QStringLiteral("Print Screen")},
            {45, QStringLiteral("Insert")},      {46, QStringLiteral("Delete")},
            {47, QStringLiteral("Help")},        {91, QStringLiteral("Left Windows")},
            {92, QStringLiteral("Right Windows")}, {93, QStringLiteral("Applications")},
            {144, QStringLiteral("Num Lock")},   {145, QStringLiteral("Scroll Lock")},
            {160, QStringLiteral("Left Shift")}, {161, QStringLiteral("Right Shift")},
            {162, QStringLiteral("Left Ctrl")},  {163, QStringLiteral("Right Ctrl")},
            {164, QStringLiteral("Left Alt")},   {165, QStringLiteral("Right Alt")},
            {229, QStringLiteral("Process")},    {246, QStringLiteral("Attn")},
            {247, QStringLiteral("CrSel")},      {248, QStringLiteral("ExSel")},
            {249, QStringLiteral("Erase EOF")},  {250, QStringLiteral("Play")},
            {251, QStringLiteral("Zoom")},       {252, QStringLiteral("Reserved for future use")},
            {253, QStringLiteral("PA1")},        {106, QStringLiteral("*")},
            {107, QStringLiteral("+")},          {109, QStringLiteral("-")},
            {110, QStringLiteral(".")},          {111, QStringLiteral("/")},
        };
        // F1 is 112 and F24 is 135, the same range that VirtualKeyCode returns for Qt's function
        // keys.
        for (int f = 1; f <= 24; ++f)
            n.insert(111 + f, QStringLiteral("F%1").arg(f));
        // Numeric-pad digits 96 to 105 get the same texts as the digits of the main row, so a
        // stored "5" does not tell which of the two was pressed.
        for (int d = 0; d <= 9; ++d)
            n.insert(96 + d, QString::number(d));
        return n;
    }();
    return names;
}

// The punctuation keys 186-192 and 219-222: unshifted and shifted text.
struct Punctuation {
    int code;
    QChar plain, shifted;
};
// VirtualKeyCode searches this table by either character, KeyName by code; each code and each
// character may therefore appear only once.
constexpr Punctuation PunctuationKeys[] = {
    {186, u';', u':'}, {187, u'=', u'+'}, {188, u',', u'<'}, {189, u'-', u'_'},  {190, u'.', u'>'},
    {191, u'/', u'?'}, {192, u'`', u'~'}, {219, u'[', u'{'}, {220, u'\\', u'|'}, {221, u']', u'}'},
    {222, u'\'', u'"'},
};

// Shifted digits 0-9 of a US keyboard.
constexpr char16_t ShiftedDigits[] = u")!@#$%^&*(";

// VirtualKeyCode returns just the general codes 16, 17 and 18; the left and right codes matter to
// callers that pass such a code themselves.
bool IsShiftKey(int code) { return code == 16 || code == 160 || code == 161; }
bool IsCtrlKey(int code) { return code == 17 || code == 162 || code == 163; }
bool IsAltKey(int code) { return code == 18 || code == 164 || code == 165; }

} // namespace

int VirtualKeyCode(int key, bool keypad)
{
    // The keypad has to be tested first, since the later steps would claim the same characters:
    // "*" would become 56, the 8 key, instead of 106. Pad keys not listed here, such as the
    // arrows, fall through to the general mapping.
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Enter: return 13;
        default: break;
        }
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    // With Shift held Qt reports the symbol rather than the digit: "(" is at index 9 and gives 57,
    // the code of the 9 key. The limit of 10 leaves out the string's terminating zero, which would
    // otherwise match key 0.
    for (int d = 0; d < 10; ++d)
        if (key == int(ShiftedDigits[d]))
            return 48 + d;
    // Both "=" and "+" give 187 here; a "+" from the numeric pad has already returned 107.
    for (const Punctuation &p : PunctuationKeys)
        if (key == p.plain.unicode() || key == p.shifted.unicode())
            return p.code;
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Select: return 41;
    // This gives "Print Screen"; code 42, named "Print", is not produced by this function.
    case Qt::Key_Print: return 44;
    case Qt::Key_Execute: return 43;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Super_L: return 91;
    case Qt::Key_Super_R: return 92;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Play: return 250;
    case Qt::Key_Zoom: return 251;
    default: return 0;
    }
}

QString KeyName(int code, bool shifted, bool capsLock)
{
    if (code >= 48 && code <= 57)
        return shifted ? QString(QChar(ShiftedDigits[code - 48])) : QString(QChar(u'0' + (code - 48)));
    if (code >= 65 && code <= 90) {
        const QChar letter(u'A' + (code - 65));
        // Shift and Caps Lock cancel each other: code 65 gives "A" with one of them and "a" with
        // both or neither.
        return (shifted != capsLock) ? QString(letter) : QString(letter.toLower());
    }
    for (const Punctuation &p : PunctuationKeys)
        if (p.code == code)
            return QString(shifted ? p.shifted : p.plain);
    // QHash::value returns an empty QString for an unknown code, including the 0 that
    // VirtualKeyCode gives for keys it does not know.
    return SpecialNames().value(code);
}

QString KeyComboName(Qt::KeyboardModifiers modifiers, int code)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Only these three modifiers count; others, such as the Windows key, leave no trace in the
    // text.
    if (!shift && !ctrl && !alt)
        return KeyName(code, false);
    QStringList parts;
    // The order is fixed as Ctrl, Alt, Shift, so one combination always gives the same text
    // however the keys were pressed.
    if (ctrl)
        parts << QStringLiteral("Ctrl");
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    const QString prefix = parts.join(u'+');
    // Pressing Shift itself can arrive with the Shift modifier already set; without this test the
    // text would be "Shift+Shift".
    if ((shift && IsShiftKey(code)) || (ctrl && IsCtrlKey(code)) || (alt && IsAltKey(code)))
        return prefix;
    // Shift also selects the shifted text of the key: Ctrl+Shift+1 gives "Ctrl+Shift+!", and
    // Ctrl+A without Shift gives "Ctrl+a".
    return prefix + u'+' + KeyName(code, shift);
}

} // namespace till
