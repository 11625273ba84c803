#include "platform/ui/DateTimeTyping.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>

namespace
{
const char *const HelperName = "qt_datetime_typing";

bool isSeparatorKey(const QKeyEvent *key)
{
    const QString text = key->text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    return c.isPrint() && !c.isLetterOrNumber();
}

bool isDigitKey(const QKeyEvent *key)
{
    const QString text = key->text();
    return text.size() == 1 && text.at(0).isDigit();
}

// The separator a person types after section `index` of `format` ("yyyy-MM-dd
// HH:mm:ss": '-' after the year, ' ' after the day); a null QChar after the last.
QChar separatorAfter(const QString &format, int index)
{
    int section = -1;
    bool inSection = false;
    for (const QChar c : format) {
        if (c.isLetter()) {
            if (!inSection)
                ++section;
            inSection = true;
            continue;
        }
        inSection = false;
        if (section == index)
            return c;
    }
    return {};
}

bool isStepKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

class Typing : public QObject
{
public:
    explicit Typing(QDateTimeEdit *edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(QString::fromLatin1(HelperName));
        edit->installEventFilter(this);
        // The calendar pop-up is a child window of the edit, made when it
        // first opens (or when someone asked for it already).
        for (QObject *child : edit->children())
            if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
                child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit) {
            switch (event->type()) {
            case QEvent::ChildAdded: {
                QObject *child = static_cast<QChildEvent *>(event)->child();
                if (child->isWidgetType())
                    child->installEventFilter(this);
                break;
            }
            case QEvent::KeyPress:
                return keyPress(static_cast<QKeyEvent *>(event));
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                m_movedOn = false;
                break;
            default:
                break;
            }
            return false;
        }
        if (event->type() == QEvent::Show && static_cast<QWidget *>(watched)->isWindow() &&
            DateTimeTyping::isBlank(m_edit)) {
            if (QCalendarWidget *calendar = m_edit->calendarWidget()) {
                const QDate today = QDate::currentDate();
                calendar->setCurrentPage(today.year(), today.month());
            }
        }
        return false;
    }

private:
    bool keyPress(QKeyEvent *key)
    {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods != Qt::NoModifier || m_edit->isReadOnly()) {
            m_movedOn = false;
            return false;
        }
        if (isDigitKey(key)) {
            if (DateTimeTyping::isBlank(m_edit))
                startFromToday();
            // The edit takes the digit here, so that a move to the next
            // section it makes by itself can be seen.
            const int before = m_edit->currentSectionIndex();
            static_cast<QObject *>(m_edit)->event(key);
            m_movedOn = m_edit->currentSectionIndex() != before;
            return true;
        }
        if (isSeparatorKey(key)) {
            if (m_movedOn || DateTimeTyping::isBlank(m_edit)) {
                // Already in the next section: the separator is done.
                m_movedOn = false;
                key->accept();
                return true;
            }
            // Any separator moves on from a part typed short ("2026/1/5").
            const QChar separator = separatorAfter(m_edit->displayFormat(), m_edit->currentSectionIndex());
            if (!separator.isNull() && key->text() != QString(separator)) {
                QKeyEvent own(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(separator));
                static_cast<QObject *>(m_edit)->event(&own);
                key->accept();
                return true;
            }
            return false;
        }
        m_movedOn = false;
        if (isStepKey(key->key()) && DateTimeTyping::isBlank(m_edit)) {
            startFromToday();
            key->accept();
            return true;
        }
        return false;
    }

    // Today, the first section selected for typing over.
    void startFromToday()
    {
        QDateTime start(QDate::currentDate(), QTime(0, 0));
        if (start < m_edit->minimumDateTime())
            start = m_edit->minimumDateTime();
        if (start > m_edit->maximumDateTime())
            start = m_edit->maximumDateTime();
        m_edit->setDateTime(start);
        m_edit->setCurrentSectionIndex(0);
        m_edit->setSelectedSection(m_edit->currentSection());
    }

    QDateTimeEdit *m_edit;
    // The last digit filled a section and the edit moved on by itself.
    bool m_movedOn = false;
};
} // namespace

namespace DateTimeTyping
{
void install(QDateTimeEdit *edit)
{
    if (!edit || edit->findChild<QObject *>(QString::fromLatin1(HelperName), Qt::FindDirectChildrenOnly))
        return;
    new Typing(edit);
}

void installAll(QWidget *root)
{
    if (!root)
        return;
    if (auto *edit = qobject_cast<QDateTimeEdit *>(root))
        install(edit);
    for (QDateTimeEdit *edit : root->findChildren<QDateTimeEdit *>())
        install(edit);
}

bool isBlank(const QDateTimeEdit *edit)
{
    return edit && !edit->specialValueText().isEmpty() && edit->dateTime() == edit->minimumDateTime();
}
} // namespace DateTimeTyping
