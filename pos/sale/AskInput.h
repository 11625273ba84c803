#pragma once
#include "pos/keypads/RootInput.h"

#include <QString>

#include <functional>
#include <optional>

class QBoxLayout;
class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace till
{

class PosStore;

// A shopping guide of the bill (JBEmployee).
struct ShoppingGuide {
    QString EmployeeNo, EmployeeCode, EmployeeName;
};
// FindShoppingGuide: the active shopping guide whose EmployeeNo (byNumber)
// or EmployeeCode equals `value` on `store`; nothing when there is none.
std::optional<ShoppingGuide> FindShoppingGuide(const PosStore &store, const QString &value, bool byNumber);

// "Choose shopping Guide": a text entry of the guide's code. OK refuses an
// empty entry ("Please input!") and a code of no active guide ("The Shopping
// guide  can not be found!"), the dialog staying open; a found guide's
// EmployeeNo becomes strResult.
class TfrmSelectEmployee : public TfrmRootInput
{
    Q_OBJECT
public:
    explicit TfrmSelectEmployee(QWidget *parent = nullptr);

protected:
    QString EmptyMessage() const override;
    bool AcceptInput(const QString &text, QString &result) override;
};

// Runs the till's one-field input (TfrmRootInput) modally over `owner`:
// caption, label, type (1 integer, 2 text, 3 number), masked with "*" when
// asked. The confirmed text, or nothing when cancelled.
std::optional<QString> AskInput(QWidget *owner, const QString &caption, const QString &label, int type,
                                bool masked = false);

// The dialog's OK/Cancel row at the right end of `layout`: buttons named
// "btnOK" and "btnCancel" with these captions, not pressed by Enter
// elsewhere unless `enterPressesOk`; OK runs `ok`, Cancel rejects. Enter on
// a button that has the focus presses it.
void AddOkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&okButton, QPushButton *&cancelButton,
                    const QString &okText, const QString &cancelText, const std::function<void()> &ok,
                    bool enterPressesOk = true);

// An amount edit of the payment dialogs: of the typed characters it takes
// only the digits, "-" and "."; editing and moving keys, Tab and Enter work
// as usual. (Unlike a validator, it leaves texts the dialog writes, such as
// "20.00  ", editable and Enter working on them.)
void AcceptAmountKeysOnly(QLineEdit *edit);

// A captioned password box (masked, named `name`) on row `row` of `grid`.
QLineEdit *AddPasswordRow(QWidget *dialog, QGridLayout *grid, int row, const QString &caption, const QString &name);

} // namespace till
