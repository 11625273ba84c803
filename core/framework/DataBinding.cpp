#include "core/framework/DataBinding.h"

#include "platform/db/DataSet.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{
// What an edit shows of a value: date-times to the second, whatever the
// fractions of a second the server clock stamped.
QString editText(const QVariant &v)
{
    if (!v.isNull() && v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return DataSet::valueText(v);
}
} // namespace

DataBinding::DataBinding(DataSet *dataSet, QObject *parent) : QObject(parent), m_ds(dataSet)
{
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
    if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QPlainTextEdit *>(control)
        && !qobject_cast<QComboBox *>(control) && !qobject_cast<QCheckBox *>(control)
        && !qobject_cast<QDateEdit *>(control))
        return false;
    const int i = indexOf(control);
    if (i >= 0) {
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
    if (m_ds && m_ds->isActive() && m_ds->hasField(e.field) && m_ds->recNo() >= 0)
        v = m_ds->value(e.field);
    ++m_loading;
    QWidget *c = e.control.data();
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        const QString text = editText(v);
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(c)) {
        const QString text = DataSet::valueText(v);
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        const QString text = DataSet::valueText(v);
        int index = v.isNull() ? -1 : combo->findData(v);
        if (index < 0 && !v.isNull())
            index = combo->findText(text, Qt::MatchFixedString);
        if (index >= 0 && (combo->itemData(index).isValid() || !combo->isEditable()))
            combo->setCurrentIndex(index);
        else if (combo->isEditable()) {
            combo->setCurrentIndex(index);
            combo->setEditText(text);
        } else
            combo->setCurrentIndex(-1);
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        const bool on = !v.isNull() && (v.toBool() || v.toInt() != 0);
        check->setChecked(on);
    } else if (auto *date = qobject_cast<QDateEdit *>(c)) {
        date->setDate(v.isNull() ? date->minimumDate() : v.toDate());
    }
    --m_loading;
}

void DataBinding::connectControl(QWidget *control)
{
    auto changed = [this, control] { write(control); };
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, changed);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        connect(combo, &QComboBox::editTextChanged, this, changed);
    } else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::toggled, this, changed);
    else if (auto *date = qobject_cast<QDateEdit *>(control)) {
        // A NULL date shows as the edit's minimum date: shown blank, not as
        // an odd date like 1752-09-14.
        if (date->specialValueText().isEmpty())
            date->setSpecialValueText(QStringLiteral(" "));
        connect(date, &QDateEdit::dateChanged, this, changed);
        // Its calendar opens on the current month then, not on the minimum's.
        if (date->calendarPopup() && date->calendarWidget())
            date->calendarWidget()->installEventFilter(this);
    }
    connect(control, &QObject::destroyed, this, [this, control] {
        const int i = indexOf(control);
        if (i >= 0)
            m_entries.removeAt(i);
    });
}

bool DataBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        for (const Entry &e : std::as_const(m_entries)) {
            auto *date = qobject_cast<QDateEdit *>(e.control.data());
            if (date && date->calendarPopup() && date->calendarWidget() == watched
                && date->date() == date->minimumDate()) {
                const QDate today = QDate::currentDate();
                date->calendarWidget()->setCurrentPage(today.year(), today.month());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void DataBinding::write(QWidget *control)
{
    if (m_loading || m_writingControl || !m_ds || !m_ds->isActive())
        return;
    const int i = indexOf(control);
    if (i < 0 || !m_ds->hasField(m_entries.at(i).field))
        return;
    const QString field = m_entries.at(i).field;

    QVariant v;
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        v = edit->text();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        v = memo->toPlainText();
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const int index = combo->currentIndex();
        const QVariant data = index >= 0 ? combo->itemData(index) : QVariant();
        if (data.isValid() && (!combo->isEditable() || combo->currentText() == combo->itemText(index)))
            v = data;
        else
            v = combo->currentText();
    } else if (auto *check = qobject_cast<QCheckBox *>(control))
        v = check->isChecked() ? 1 : 0;
    else if (auto *date = qobject_cast<QDateEdit *>(control))
        v = date->date();

    // Nothing to write when the field already holds what the control shows.
    if (m_ds->recNo() >= 0) {
        if (editText(m_ds->value(field)) == editText(v))
            return;
    }

    m_writingControl = control;
    try {
        if (m_ds->state() == DataSet::State::Browse)
            m_ds->edit();
        m_ds->setValue(field, v);
    } catch (const DataSetError &) {
        // A value the field cannot take: the control shows the stored value again.
        m_writingControl = nullptr;
        show(m_entries.at(indexOf(control)));
        return;
    }
    m_writingControl = nullptr;
}

DataSet *DataBinding::dataSet() const
{
    return m_ds.data();
}
