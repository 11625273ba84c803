/*
 * Keeps form controls and the current row of a data set in step, in both directions. Signals of
 * the data set lead to show, which puts the field's value into the control; a change in a control
 * leads to write, which opens the row for editing if needed and stores the value. Two shared
 * members stop the directions from chasing each other: m_loading silences write while show fills a
 * control, and m_writingControl keeps the control being typed in from being refilled. A line edit
 * may hold text its field refuses until the focus leaves it; then leave puts the stored value back
 * and reports the text.
 */
#include "core/framework/DataBinding.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DateTimeTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace
{
// The type of `field` in `ds`; an invalid id when unknown.
int fieldTypeOf(const DataSet *ds, const QString &field)
{
    // Unknown counts as text in isTextField, so an unresolved field is never treated as a date or
    // a number there.
    if (!ds || !ds->isActive() || !ds->hasField(field))
        return QMetaType::UnknownType;
    return ds->field(field).type.id();
}

bool isDateType(int type)
{
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}

// Whether a line edit on a field of `type` writes its text as it stands.
bool isTextField(int type)
{
    return type == QMetaType::UnknownType || type == QMetaType::QString || type == QMetaType::QByteArray
           || type == QMetaType::QChar;
}

QString refusedText(int type, const QString &text)
{
    // Only dates and times have wording of their own; every other type falls through to the number
    // message, so a further kind of typed field needs its own case here.
    if (isDateType(type))
        return QStringLiteral("\"%1\" is not a valid date! Type it as YYYY-MM-DD.").arg(text);
    if (type == QMetaType::QTime)
        return QStringLiteral("\"%1\" is not a valid time! Type it as HH:MM:SS.").arg(text);
    return QStringLiteral("\"%1\" is not a valid number!").arg(text);
}

// What an edit shows of a value: date-times to the second, whatever the
// fractions of a second the server clock stamped.
QString editText(const QVariant &v)
{
    // write compares through this function as well, so what is shown and what counts as unchanged
    // must stay the same form.
    if (!v.isNull() && v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return DataSet::valueText(v);
}
} // namespace

DataBinding::DataBinding(DataSet *dataSet, QObject *parent) : QObject(parent), m_ds(dataSet)
{
    // Without a data set the object still works as a list of controls: show finds no value and
    // write returns Unchanged.
    if (!dataSet)
        return;
    connect(dataSet, &DataSet::reset, this, &DataBinding::load);
    connect(dataSet, &DataSet::currentChanged, this, &DataBinding::load);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        if (m_ds && row == m_ds->recNo())
            load();
    });
    connect(dataSet, &DataSet::stateChanged, this, [this] { load(); });
    connect(dataSet, &DataSet::valueChanged, this, [this](int row, int field) {
        // The signal gives the field by position, so the range is checked before the position is
        // turned into the name the entries are kept under.
        if (!m_ds || row != m_ds->recNo() || field < 0 || field >= m_ds->fieldCount())
            return;
        const QString name = m_ds->field(field).name;
        for (const Entry &e : std::as_const(m_entries))
            if (e.control && e.control.data() != m_writingControl && e.field.compare(name, Qt::CaseInsensitive) == 0)
                show(e);
    });
}

bool DataBinding::bind(QWidget *control, const QString &field)
{
    // QDateEdit and QTimeEdit pass through their base QDateTimeEdit. Any other kind of widget is
    // turned down before anything is registered.
    if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QPlainTextEdit *>(control)
        && !qobject_cast<QComboBox *>(control) && !qobject_cast<QCheckBox *>(control)
        && !qobject_cast<QDateTimeEdit *>(control))
        return false;
    const int i = indexOf(control);
    if (i >= 0) {
        // Binding a control again only swaps its field; connecting it a second time would run
        // write twice for each change.
        m_entries[i].field = field;
    } else {
        m_entries.append({control, field});
        connectControl(control);
    }
    show(m_entries[indexOf(control)]);
    return true;
}

void DataBinding::unbind(QWidget *control)
{
    const int i = indexOf(control);
    if (i < 0)
        return;
    // This drops the control's signal connections to this object. The event filter of a line edit
    // stays installed, but leave then finds no entry and does nothing.
    disconnect(control, nullptr, this, nullptr);
    m_entries.removeAt(i);
}

QString DataBinding::fieldOf(const QWidget *control) const
{
    const int i = indexOf(control);
    return i < 0 ? QString() : m_entries.at(i).field;
}

QList<QWidget *> DataBinding::controls() const
{
    QList<QWidget *> list;
    for (const Entry &e : m_entries)
        if (e.control)
            list << e.control.data();
    return list;
}

QWidget *DataBinding::controlOf(const QString &field) const
{
    // With several controls on one field, the one bound first is returned.
    for (const Entry &e : m_entries)
        if (e.control && e.field.compare(field, Qt::CaseInsensitive) == 0)
            return e.control.data();
    return nullptr;
}

void DataBinding::load()
{
    // The control being written keeps what the user typed while the data set
    // gets its row ready.
    for (const Entry &e : std::as_const(m_entries))
        if (e.control && e.control.data() != m_writingControl)
            show(e);
}

void DataBinding::setControlsEnabled(bool enabled)
{
    for (const Entry &e : std::as_const(m_entries))
        if (e.control)
            e.control->setEnabled(enabled);
}

int DataBinding::indexOf(const QWidget *control) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).control.data() == control)
            return i;
    return -1;
}

void DataBinding::show(const Entry &e)
{
    QVariant v;
    // With no open data set, no such field or no current row, v stays invalid and the control is
    // shown as for NULL.
    if (m_ds && m_ds->isActive() && m_ds->hasField(e.field) && m_ds->recNo() >= 0)
        v = m_ds->value(e.field);
    // Filling a control fires its change signal; while this count is above zero, write ignores it.
    // A count rather than a flag keeps writes closed until the outermost show ends.
    ++m_loading;
    QWidget *c = e.control.data();
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        if (isDateType(fieldTypeOf(m_ds, e.field)) && edit->placeholderText().isEmpty())
            edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
        const QString text = editText(v);
        // Setting equal text again would move the cursor to the end and drop the selection.
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(c)) {
        const QString text = DataSet::valueText(v);
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        const QString text = DataSet::valueText(v);
        // The item's data is tried first, then its text regardless of case: a stored 2 finds the
        // item carrying data 2, and a stored "open" finds an item "Open".
        int index = v.isNull() ? -1 : combo->findData(v);
        if (index < 0 && !v.isNull())
            index = combo->findText(text, Qt::MatchFixedString);
        if (index >= 0 && (combo->itemData(index).isValid() || !combo->isEditable()))
            combo->setCurrentIndex(index);
        else if (combo->isEditable()) {
            // The index goes first because setting it replaces the edit text. The stored text is
            // then put in as it stands, so "open" is not shown as "Open", and text outside the
            // list can still be shown.
            combo->setCurrentIndex(index);
            combo->setEditText(text);
        } else
            combo->setCurrentIndex(-1);
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        // NULL shows as unticked and any number other than 0 as ticked; write stores only 1 or 0.
        const bool on = !v.isNull() && (v.toBool() || v.toInt() != 0);
        check->setChecked(on);
    } else if (auto *edit = qobject_cast<QDateTimeEdit *>(c)) {
        if (v.isNull())
            edit->setDateTime(edit->minimumDateTime());
        else if (qobject_cast<QTimeEdit *>(edit))
            edit->setTime(v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time());
        else if (qobject_cast<QDateEdit *>(edit))
            edit->setDate(v.toDate());
        else
            edit->setDateTime(v.toDateTime());
    }
    --m_loading;
}

void DataBinding::connectControl(QWidget *control)
{
    auto changed = [this, control] { write(control); };
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        connect(edit, &QLineEdit::textChanged, this, changed);
        edit->installEventFilter(this);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Both signals are needed: one for choosing an item, the other for typing. If both fire
        // for one value, the second write ends at the comparison with the field.
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        connect(combo, &QComboBox::editTextChanged, this, changed);
    } else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::toggled, this, changed);
    else if (auto *edit = qobject_cast<QDateTimeEdit *>(control)) {
        // A NULL date shows as the edit's minimum: shown blank, not as an
        // odd date like 1752-09-14. (A time edit's minimum is midnight, a
        // time of its own: there NULL shows 00:00:00.)
        if (edit->specialValueText().isEmpty() && !qobject_cast<QTimeEdit *>(edit))
            edit->setSpecialValueText(QStringLiteral(" "));
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, changed);
        DateTimeTyping::install(edit);
    }
    connect(control, &QObject::destroyed, this, [this, control] {
        const int i = indexOf(control);
        if (i >= 0)
            m_entries.removeAt(i);
    });
}

bool DataBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving by Tab, Enter or a click; not when a message or a pop-up takes
    // the focus for a moment.
    if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leave(static_cast<QWidget *>(watched));
    }
    // The event is passed on, so the line edit still does its own focus handling.
    return QObject::eventFilter(watched, event);
}

void DataBinding::leave(QWidget *control)
{
    auto *edit = qobject_cast<QLineEdit *>(control);
    const int i = indexOf(control);
    // The order matters: write comes last, so a read-only or unbound edit is never written. It
    // tries the text once more, and only a refusal goes further.
    if (!edit || i < 0 || edit->isReadOnly() || write(control) != Written::Refused)
        return;
    // The text is read before show overwrites it, because the message quotes it.
    const QString text = edit->text().trimmed();
    const int type = fieldTypeOf(m_ds, m_entries.at(i).field);
    show(m_entries.at(i));
    ShowError(refusedText(type, text));
}

DataBinding::Written DataBinding::write(QWidget *control)
{
    // Changes that come from show, or that arise while another write is running, are not user
    // input and must not reach the data set.
    if (m_loading || m_writingControl || !m_ds || !m_ds->isActive())
        return Written::Unchanged;
    const int i = indexOf(control);
    if (i < 0 || !m_ds->hasField(m_entries.at(i).field))
        return Written::Unchanged;
    const QString field = m_entries.at(i).field;

    QVariant v;
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        v = edit->text();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        v = memo->toPlainText();
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const int index = combo->currentIndex();
        // An editable combo gives the item's data only while its text still matches the item. With
        // an item "Closed" carrying 2, choosing it writes 2, while typing "Closed x" writes that
        // text.
        const QVariant data = index >= 0 ? combo->itemData(index) : QVariant();
        if (data.isValid() && (!combo->isEditable() || combo->currentText() == combo->itemText(index)))
            v = data;
        else
            v = combo->currentText();
    } else if (auto *check = qobject_cast<QCheckBox *>(control))
        v = check->isChecked() ? 1 : 0;
    else if (auto *edit = qobject_cast<QDateTimeEdit *>(control)) {
        // A blank edit is written as NULL, the counterpart of show setting the minimum for NULL.
        if (DateTimeTyping::isBlank(edit))
            v = QVariant();
        else if (qobject_cast<QTimeEdit *>(edit))
            v = edit->time();
        else if (qobject_cast<QDateEdit *>(edit))
            v = edit->date();
        else
            v = edit->dateTime();
    }

    // Nothing to write when the field already holds what the control shows.
    if (m_ds->recNo() >= 0) {
        // Comparing the shown forms avoids needless edits: a stored 08:30:15.250 and a shown
        // 08:30:15 on the same day count as equal, so the row is not opened and the fraction is
        // kept.
        if (editText(m_ds->value(field)) == editText(v))
            return Written::Unchanged;
    }

    m_writingControl = control;
    try {
        // Only a browsing data set has to be switched to editing; in any other state the value
        // goes straight in.
        if (m_ds->state() == DataSet::State::Browse)
            m_ds->edit();
        m_ds->setValue(field, v);
    } catch (const DataSetError &) {
        // This must be reset here too, or every later write would return at once and load would go
        // on skipping this control.
        m_writingControl = nullptr;
        // A line edit keeps a text on its way to a value ("2026-1", "-");
        // other controls show the stored value again.
        if (!qobject_cast<QLineEdit *>(control) || isTextField(fieldTypeOf(m_ds, field)))
            show(m_entries.at(indexOf(control)));
        return Written::Refused;
    }
    // The control is not shown again after a successful write, so it keeps the typed form until a
    // later signal reloads it.
    m_writingControl = nullptr;
    return Written::Done;
}

DataSet *DataBinding::dataSet() const
{
    return m_ds.data();
}
