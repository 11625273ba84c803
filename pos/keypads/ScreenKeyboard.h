#pragma once

class QLineEdit;

namespace till {

// Shows the on-screen keyboard (TfrmScreenEdit) modally for `edit` and puts
// what it returns into the edit: the text confirmed with "Sure", or empty
// text when it was closed. A masked edit (a password) gets a masked
// keyboard, so the secret never shows in clear. Read-only and disabled
// edits are left alone.
void EditWithScreenKeyboard(QLineEdit *edit);

// Makes a double click on `edit` run EditWithScreenKeyboard for it.
void OpenScreenKeyboardOnDoubleClick(QLineEdit *edit);

} // namespace till
