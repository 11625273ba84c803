/*
 * Builds a date edit that can look empty, by starting it on its minimum date, NoDate.
 */
#include "core/home/DateBox.h"

#include <QDateEdit>

QDateEdit *BlankableDateEdit(QWidget *parent, const char *name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    e->setMinimumDate(NoDate);
    // An empty string would switch the special text off.
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(NoDate);
    return e;
}
