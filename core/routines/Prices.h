#pragma once
#include "core/routines/DmQel.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Goods prices, current stock and goods flags; money amounts in words,
// periods relative to a date, and the display format of cost columns.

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

// A price of a goods item by kind: 1 its CostPrice, 8 its MaxBPrice (the
// highest purchase price allowed). 0 for an unknown goods item, a NULL value
// or any other kind. The partner does not matter for these kinds.
double GetGoodsPrice(const QString &partnerNo, const QString &goodsNo, int kind,
                     const QSqlDatabase &db = DMFM.PADOConnetion1());
// The current stock (sum of CKCurrStore.Quantity) of one warehouse and goods
// item; an empty warehouse or goods key sums over all of them, so both empty
// give the whole current stock. 0 when there are no rows.
double GetStockQty(const QString &storeNo, const QString &goodsNo,
                   const QSqlDatabase &db = DMFM.PADOConnetion1());
// A flag of a goods item by kind: 2 is true when its DiscountFlag is 1 (the
// item may not be discounted). False for an unknown goods item or any other
// kind.
bool GetGoodsFlag(const QString &goodsNo, int kind, const QSqlDatabase &db = DMFM.PADOConnetion1());
