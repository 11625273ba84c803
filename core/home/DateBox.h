#pragma once
#include <QDate>

class QDateEdit;
class QWidget;

// The home screen's date boxes ("yyyy-MM-dd", calendar pop-up) may be left
// empty: their lowest date, NoDate, shows as a blank and means "no date".
inline const QDate NoDate{1900, 1, 1};
QDateEdit *BlankableDateEdit(QWidget *parent, const char *name);
inline bool DateGiven(const QDate &date) { return date > NoDate; }
