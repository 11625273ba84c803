#pragma once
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

// Runs the till's one-field input (TfrmRootInput) modally over `owner`:
// caption, label, type (1 integer, 2 text, 3 number), masked with "*" when
// asked. The confirmed text, or nothing when cancelled.
std::optional<QString> AskInput(QWidget *owner, const QString &caption, const QString &label, int type,
                                bool masked = false);

// The dialog's OK/Cancel row at the right end of `layout`: buttons named
// "btnOK" and "btnCancel" with these captions, not pressed by Enter
// elsewhere unless `enterPressesOk`; OK runs `ok`, Cancel rejects.
void AddOkCancelRow(QDialog *dialog, QBoxLayout *layout, QPushButton *&okButton, QPushButton *&cancelButton,
                    const QString &okText, const QString &cancelText, const std::function<void()> &ok,
                    bool enterPressesOk = true);

// A captioned password box (masked, named `name`) on row `row` of `grid`.
QLineEdit *AddPasswordRow(QWidget *dialog, QGridLayout *grid, int row, const QString &caption, const QString &name);

} // namespace till
