#pragma once
#include <QDate>
#include <QString>

// Money amounts in words, periods relative to a date, and the display format
// of cost columns.

// The amount in Chinese capital numerals as printed documents write it, for
// example 拾贰元零伍分, 壹万零伍元整, 负叁元整. The amount is rounded half up
// to two decimals on its decimal text (2.345 gives 贰元叁角伍分, whatever the
// binary value of 2.345 is). An amount that rounds to zero has no sign.
// A double is first written as its shortest decimal text without an
// exponent, so amounts of 10^15 and more follow the same rules (the part
// above the last eight digits is converted again and followed by 亿: 10^15
// gives 壹仟万亿元整). A value that is not a finite number, or that has more
// than 40 integer digits (leading zeros aside, after rounding), gives an
// empty text.
QString AmountInChinese(double value);
// The same for an amount given as decimal text ("-1234.5", "0.05"), as read
// from a numeric column. Text that is no decimal number gives an empty text.
QString AmountInChinese(const QString &decimalText);

// The first day of the month `months` months after the date's month
// (negative numbers go back).
QDate MonthStart(int months, const QDate &date);
// The last day of that month.
QDate MonthEnd(int months, const QDate &date);
// The Sunday of the week `weeks` weeks after the date's week; weeks run from
// Sunday to Saturday.
QDate WeekStart(int weeks, const QDate &date);
// The Saturday of that week.
QDate WeekEnd(int weeks, const QDate &date);
// 1 January of the date's year plus `years`.
QDate YearStart(int years, const QDate &date);
// 31 December of the date's year plus `years`.
QDate YearEnd(int years, const QDate &date);

// The display format of cost columns for the logged-in operator: "0.###" when
// the operator holds the pseudo-module CostPriceView (system administrators
// always), otherwise "******", which shows every value as six asterisks.
QString CostPriceDisplayFormat();
