#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DataSet;
class QWidget;

// Binds edit controls to the fields of a data set's current row, as
// data-aware controls do: the controls show the current row's values and
// follow it (scrolling, reopening, values written by code or handlers), and
// what the user changes in a control is written into the field at once,
// putting the data set into edit state first (an empty data set gets a new
// row). Field names are matched without regard to case; a control whose
// field the data set lacks shows nothing and writes nothing.
//
// Supported controls and what they write:
//   QLineEdit        its text (an empty text stores NULL in a non-text field);
//                    a date-time shows as "yyyy-MM-dd HH:mm:ss"
//   QPlainTextEdit   its plain text
//   QComboBox        the current item's data (Qt::UserRole) when it has any,
//                    otherwise the current or typed text; a value is shown
//                    by selecting the item whose data, else text, equals it
//   QCheckBox        1 when checked, 0 otherwise (a NULL value shows unchecked)
//   QDateEdit,       its date, time or date and time; a NULL value shows the
//   QTimeEdit,       edit's minimum, blank (a time edit: 00:00:00), and a
//   QDateTimeEdit    blank edit writes NULL. Typing follows DateTimeTyping (a
//                    blank edit starts from today, its calendar opens on
//                    today's month).
// Other widgets are refused by bind() (false).
//
// A line edit on a field that is not text (a date, a number) keeps what is
// typed while it is not yet a value of the field ("2026-1", "-"): the field
// takes each text that converts, and keeps its value meanwhile. Leaving the
// edit with a text that never converted tells so ("Error!") and shows the
// field's value again. A line edit on a date field shows the placeholder
// "yyyy-mm-dd" when it has none.
class DataBinding : public QObject
{
    Q_OBJECT
public:
    explicit DataBinding(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const;
    // Binds `control` to `field` (a control bound again takes the new field).
    bool bind(QWidget *control, const QString &field);
    void unbind(QWidget *control);
    // The field a control is bound to; empty when it is not bound.
    QString fieldOf(const QWidget *control) const;
    QList<QWidget *> controls() const;
    // The control bound to `field` (letter case ignored); nullptr when none.
    QWidget *controlOf(const QString &field) const;
    // Shows the current row's values in every control again.
    void load();
    // Enables or disables every bound control.
    void setControlsEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QString field;
    };
    enum class Written { Done, Unchanged, Refused };
    void show(const Entry &entry);
    Written write(QWidget *control);
    // Leaving a line edit: a text the field refused is told and replaced.
    void leave(QWidget *control);
    void connectControl(QWidget *control);
    int indexOf(const QWidget *control) const;

    QPointer<DataSet> m_ds;
    QList<Entry> m_entries;
    int m_loading = 0;
    QWidget *m_writingControl = nullptr;
};
