#pragma once
#include <QString>
#include <Qt>

namespace till {

// The names of keys as the till shows and stores them (FuncKeySet.KeyString
// and NewKeyString), by the virtual-key codes of the till's keyboard table.

// The virtual-key code of the Qt key `key` (as a QKeyEvent gives it, with
// `keypad` for keys of the numeric pad); 0 when the key has none. Shifted
// characters map to the code of their key ("!" -> 49, "A" and "a" -> 65).
int VirtualKeyCode(int key, bool keypad = false);

// The text of the virtual key `code`: names of special keys, the digit or its
// shifted symbol, letters small or capital (capital when exactly one of
// `shifted` and `capsLock` holds), the numeric-pad keys and the punctuation of
// a US keyboard; empty for any other code.
QString KeyName(int code, bool shifted, bool capsLock = false);

// The text of a key with modifiers: "Shift", "Alt", "Alt+Shift", "Ctrl",
// "Ctrl+Shift", "Ctrl+Alt" or "Ctrl+Alt+Shift", then "+" and the key's name
// (shifted when Shift is held) unless the key is itself one of the modifiers
// held; without modifiers the key's unshifted name.
QString KeyComboName(Qt::KeyboardModifiers modifiers, int code);

} // namespace till
