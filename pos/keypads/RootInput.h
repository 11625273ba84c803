#pragma once
#include "pos/keypads/KeyInputDialog.h"

#include <functional>

class QLabel;

namespace till {

// The till's one-field input dialog: a label, the value edit with the key
// pages under it, and "Delete", "OK", "Cacel". The caller sets the caption,
// lblMsg and intDataType, shows it modally, then reads blnSave and
// strResult. Integer and number entries open with "0" selected and without
// the "Alphabet" page; text entries open empty with both pages.
//
// OK (the button or Enter in the edit) refuses an empty entry, in integer
// mode one that is not a whole number and in number mode one that is not a
// number, each with a "Hint" box, the entry selected again; otherwise it
// sets strResult and blnSave and closes. "Cacel" and Esc close with blnSave
// false. A double click on the edit opens the on-screen keyboard for it.
class TfrmRootInput : public KeyInputDialog
{
    Q_OBJECT
public:
    explicit TfrmRootInput(QWidget *parent = nullptr);

    int intDataType = 2;  // in: 1 integer, 2 text, 3 number
    QString strResult;    // out: the value confirmed
    bool blnSave = false; // out: confirmed with OK

    QLabel *lblMsg;
    QPushButton *btnOK;     // "OK"
    QPushButton *btnCancel; // "Cacel"

    // What showing does: the fields reset and the edit prepared as above.
    void FormShow() override;
    // OK: true when the entry was taken and the dialog closed.
    bool Confirm();

protected:
    InputType KeyInputType() const override { return InputType(intDataType); }
    // The message for an empty entry.
    virtual QString EmptyMessage() const;
    // A descendant's own test of an entry that passed the type checks; false
    // keeps the dialog open (the descendant has said why). The descendant may
    // replace `result` (the entry as typed) by the value strResult gets.
    virtual bool AcceptInput(const QString &text, QString &result);
};

// The amount the cashier takes over in the cash drawer: a number entry
// captioned "Input amount in cash drawer" that opens with strBoxAmount (the
// cash the last hand-over left; "0" when there is none) selected, and runs
// OpenCashDrawer on showing when the caller set it.
class TfrmGetBoxMoney : public TfrmRootInput
{
    Q_OBJECT
public:
    explicit TfrmGetBoxMoney(QWidget *parent = nullptr);

    QString strBoxAmount;                // in
    std::function<void()> OpenCashDrawer; // in: the till's drawer, when it has one

    void FormShow() override;
};

} // namespace till
