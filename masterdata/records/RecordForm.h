#pragma once
// Small helpers the record edit dialogs share: writing into the edited row,
// building caption/control rows, and filling item lists.
#include "platform/db/Sql.h"

#include <QString>
#include <QVariant>

class DataSet;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace RecordForm
{
bool editing(const DataSet &ds);
// Writes `value` into the current row, putting it into edit state first.
void put(DataSet &ds, const QString &field, const QVariant &value);
// Sets a shown-only column (a name the list's data source joins in) when the
// dialog's data source has it.
void showField(DataSet &ds, const QString &field, const QVariant &value);
// No current row, or an empty (blank) value.
bool blank(const DataSet &ds, const QString &field);
// Fills an empty code with the table's next free numeric code of `width`
// digits, before the checks run.
void fillEmptyCode(DataSet &ds, const QString &table, const QString &field, int width);
// Null where the flag or number was never set.
void zeroWhenNull(DataSet &ds, const QString &field);
// A blank text key (an empty list entry) becomes Null, as a key column needs.
void nullWhenBlank(DataSet &ds, const QString &field);
// A row of a form: caption and control in columns 2*column and 2*column+1.
void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control,
            QLabel **label = nullptr);
QLineEdit *lineEdit(QWidget *parent, const char *name);
QDateEdit *dateEdit(QWidget *parent, const char *name);
// A read-only edit with its "......." button.
QWidget *pickRow(QWidget *parent, QLineEdit *&edit, QToolButton *&button, const char *editName,
                 const char *buttonName);
// Fills an item list with (key, text) rows of `sql` (signals kept off); with
// `emptyFirst` an empty entry comes first.
void fillCombo(QComboBox *combo, const QString &sql, const SqlParams &params = {}, bool emptyFirst = false);
// The employee lookup (under `where`, program text); a pick sets EmployeeNo
// and the shown EmployeeName of the current row. False when none was picked.
bool pickEmployee(DataSet &ds, const QString &where);
// Shows the value of `field` in an item list filled by code (signals kept off).
void showComboValue(QComboBox *combo, const DataSet &ds, const QString &field);
} // namespace RecordForm
