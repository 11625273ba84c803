#pragma once
#include <QString>

class QLineEdit;

// The till's on-screen keys: what a key does to the text of an entry, and
// which entries the input dialogs accept. Pure functions, so the key panels
// of every dialog (and the payment box) behave alike.
namespace till {

// What an input dialog takes (TfrmRootInput::intDataType).
enum class InputType { Integer = 1, Text = 2, Number = 3 };

// The state a key works on besides the text.
struct KeyMode {
    InputType type = InputType::Text;
    bool capitals = false; // letter keys give capitals; "Caps  Lock" switches it
};

struct KeyResult {
    QString text;
    KeyMode mode;
    // The key is not one of the panel's, or a letter key in an integer or
    // number entry (whose letter page is hidden): text and mode unchanged.
    bool refused = false;
};

// Key texts with a meaning of their own: the "Delete" button passes kDelKey.
inline const QString kDelKey = QStringLiteral("Del");
inline const QString kCapsLockKey = QStringLiteral("Caps  Lock");

// `key` pressed on an entry holding `text`: "Del" drops the last character
// (nothing on an empty text); "Caps  Lock" switches the capitals; a letter
// key "A" … "Z" appends its letter, a capital only while capitals are on; the
// digit keys, "." and the amount keys "10", "20", "50", "100" append their
// caption. Keys always append to the whole text, whatever is selected.
KeyResult PressKey(const QString &text, const QString &key, KeyMode mode);

// Why OK refuses `text` for an entry of `type`, as the message to show;
// empty when the text is taken.
QString InputRefusal(const QString &text, InputType type);

// PressKey on an edit: its text is replaced and the caret goes to the end.
// `mode` follows the key ("Caps  Lock"). False when the key was refused.
bool PressKeyOn(QLineEdit *edit, const QString &key, KeyMode &mode);

} // namespace till
