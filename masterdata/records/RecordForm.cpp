/*
 * Lets edit dialogs change a DataSet row and lay out and fill their controls with the same rules
 * each time. A value goes in through put, which opens the row for editing when needed, while
 * showField relies on the row being open already. Lists are filled first and then pointed at the
 * row's key, both with signals blocked. pickEmployee combines these steps for one lookup.
 */
#include "masterdata/records/RecordForm.h"

#include "core/windows/MasterDataPickers.h"
#include "core/routines/DmQel.h"
#include "core/routines/Numbering.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QToolButton>

namespace RecordForm
{
bool editing(const DataSet &ds)
{
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}

void put(DataSet &ds, const QString &field, const QVariant &value)
{
    if (!editing(ds))
        ds.edit();
    ds.setValue(field, value);
}

void showField(DataSet &ds, const QString &field, const QVariant &value)
{
    // Does not open the row for editing, so call it after put or after an append. A data source
    // without the column is left as it is.
    if (ds.hasField(field))
        ds.setValue(field, value);
}

bool blank(const DataSet &ds, const QString &field)
{
    // The recNo test comes first, so no field is read when there is no row. A value of spaces
    // counts as blank.
    return ds.recNo() < 0 || ds.text(field).trimmed().isEmpty();
}

void fillEmptyCode(DataSet &ds, const QString &table, const QString &field, int width)
{
    if (ds.recNo() >= 0 && !blank(ds, field))
        return;
    const QString code = NextNumericCode(table, field, width, DMFM.PADOConnetion1());
    // When numbering yields nothing the code stays blank, and the caller's own empty-code check
    // then refuses the row.
    if (!code.isEmpty())
        put(ds, field, code);
}

void zeroWhenNull(DataSet &ds, const QString &field)
{
    if (ds.recNo() >= 0 && ds.value(field).isNull())
        put(ds, field, 0);
}

void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, QLabel **label)
{
    auto *l = new QLabel(caption, control->parentWidget());
    l->setBuddy(control);
    // Each caption and control pair takes two grid columns: column 0 gives 0 and 1, column 1 gives
    // 2 and 3.
    grid->addWidget(l, row, column * 2);
    grid->addWidget(control, row, column * 2 + 1);
    if (label)
        *label = l;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the minimum date, so 1900-01-01 looks blank. It has to be a
    // space because an empty text switches the feature off.
    e->setSpecialValueText(QStringLiteral(" "));
    return e;
}

QWidget *pickRow(QWidget *parent, QLineEdit *&edit, QToolButton *&button, const char *editName, const char *buttonName)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // The edit and button are children of the box, so the caller places and owns only the box.
    edit = lineEdit(box, editName);
    edit->setReadOnly(true);
    button = new QToolButton(box);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("......."));
    h->addWidget(edit, 1);
    h->addWidget(button);
    return box;
}

void fillCombo(QComboBox *combo, const QString &sql, const SqlParams &params, bool emptyFirst)
{
    const QSignalBlocker block(combo);
    combo->clear();
    if (emptyFirst)
        combo->addItem(QString(), QString());
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), sql, params);
    // Query column 0 becomes the item's key and column 1 its text, so the select must name them in
    // that order.
    while (q.next())
        combo->addItem(q.value(1).toString(), q.value(0));
    // Qt selects the first entry added to an empty list, so the selection is taken back here.
    // Callers use showComboValue to show the row's value again.
    combo->setCurrentIndex(-1);
}

void showComboValue(QComboBox *combo, const DataSet &ds, const QString &field)
{
    const QSignalBlocker block(combo);
    // A key that is not in the list gives -1 from findData, so nothing is selected while the row
    // keeps its value.
    combo->setCurrentIndex(ds.recNo() >= 0 && !ds.value(field).isNull() ? combo->findData(ds.value(field)) : -1);
}

void nullWhenBlank(DataSet &ds, const QString &field)
{
    // A value that is already Null is skipped, so the row is not put into edit state for nothing.
    if (ds.recNo() >= 0 && !ds.value(field).isNull() && ds.text(field).trimmed().isEmpty())
        put(ds, field, QVariant());
}

bool pickEmployee(DataSet &ds, const QString &where)
{
    MasterDataPickers *pickers = masterDataPickers();
    if (!pickers)
        return false;
    DataSet picked;
    if (!pickers->lookup(LookupKind::Employee, QStringLiteral("EmployeeName"), QString(), where, picked)
        || picked.isEmpty())
        return false;
    // The key goes first because put opens the row for editing, which showField needs. A cancelled
    // lookup returns before this and leaves the row unchanged.
    put(ds, QStringLiteral("EmployeeNo"), picked.value(QStringLiteral("EmployeeNo")));
    showField(ds, QStringLiteral("EmployeeName"), picked.value(QStringLiteral("EmployeeName")));
    return true;
}
} // namespace RecordForm
