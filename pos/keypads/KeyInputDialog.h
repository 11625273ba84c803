#pragma once
#include "pos/keypads/PressKey.h"

#include <QDialog>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace till {

class KeyPanel;

// What the till's two keypad dialogs share: an edit with the key pages under
// it and a "Delete" button. Every key and "Delete" (as "Del") goes through
// PressKey on the edit, then the caret sits at the end of the text. Enter in
// the edit and Esc are the dialog's own business.
class KeyInputDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeyInputDialog(QWidget *parent = nullptr);

    bool isMax = false; // letter keys give capitals ("Caps  Lock" switches it)

    QLineEdit *edtInput;
    KeyPanel *pgKeys;
    QPushButton *btnDelete; // "Delete"

    // A key of the panel, or "Del": false when refused.
    bool PressKey(const QString &key);
    // What showing does (each time the dialog is shown): small letters again;
    // descendants prepare their edit.
    virtual void FormShow();

protected:
    // The kind of entry the keys work on.
    virtual InputType KeyInputType() const { return InputType::Text; }
    // Puts `text` into the edit, selected and focused.
    void SelectInput(const QString &text);
    // A button at the right end of the bottom row, after "Delete".
    QPushButton *AddButton(const QString &caption, const QString &name);
    // A control above the edit.
    void AddAbove(QWidget *widget);

    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttons;
};

} // namespace till
