#pragma once
#include "core/framework/FilterWhere.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The parts of the query windows' searching that need no window: the
// quick-search operator codes, the date presets, the default period and the
// routing of a bill number or a bill-type name to a document window.

// Operator codes a quick-search control carries (its "Tag").
enum QuickSearchOperator {
    qsoCategory = 4, // the column begins with the picked category's AutoCode
    qsoNumberEqual = 11,
    qsoNumberNotEqual,
    qsoGreater,
    qsoLess,
    qsoGreaterEqual,
    qsoLessEqual, // 11..16
    qsoTextEqual = 21,
    qsoTextNotEqual,
    qsoContains,
    qsoNotContains,
    qsoLeftContains,
    qsoRightContains,  // 21..26
    qsoDateBegin = 31, // first day of a date range
    qsoDateEnd = 32,   // last day of a date range
};

// Picker kinds of quick-search edits and their buttons ("HelpContext"; the
// LookupKind codes of the query windows, named apart from the lookup
// routines' own LookupKind).
enum QuickLookupKind {
    lkNone = 0,
    lkSupplier = 1,
    lkClient = 2,
    lkStore = 3,
    lkAccount = 4,
    lkDepartment = 5,
    lkCounterman = 6,
    lkGoods = 7,
    lkSupplierType = 8,
    lkClientType = 9,
    lkGoodsType = 10,
    lkExpense = 11,
    lkShop = 12,
    lkCashier = 13,
    lkStoreFirst = 31,
    lkStoreSecond = 32,
    lkEmployee = 60,
};

// One direct child of the quick-search panel as the search reads it, in the
// panel's order: the column it filters (Hint), the caption of its condition
// (HelpKeyword), the operator code (Tag) and its value. `hasValue` is false
// for a control that gives no value (an empty edit, a date edit whose text
// is not a date, a category edit without a picked category).
struct TQuickControl {
    QString Hint;
    QString HelpKeyword;
    int Tag = 0;
    QString Value;
    bool hasValue = false;
};

// The condition rows of the quick-search panel. A control with a column and
// a value writes the row its code names; codes 31 and 32 of one column share
// one "between" row (updated when it exists, appended otherwise), whose shown
// value is first day + " To " + last day when the end control follows the
// begin control, and first day + "至" + last day in the other order. Any
// other code writes no row. Values stay as typed: BuildFilterWhere binds them.
QList<TFilterConditionRow> QuickFilterRows(const QList<TQuickControl> &controls);

// The presets of the "Time" menu.
enum class TDatePreset { Today, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear };

struct TDatePresetRange {
    QString Caption; // the menu item
    QString Explain; // the explanation the preset shows
    QDate Begin;
    QDate End;
};
// The range of a preset on the day `today` (weeks run Sunday to Saturday).
TDatePresetRange DatePresetRange(TDatePreset preset, const QDate &today);
// Every preset in menu order.
QList<TDatePreset> DatePresets();

// The days `begin` to `end` on the column `column` (program text), both
// included whatever the time of day: column >= begin and column < end + 1 day,
// the days bound.
SqlCondition PeriodCondition(const QString &column, const QDate &begin, const QDate &end,
                             const QString &explain = QString());

// The window (form name) of a bill-type display name: the document window
// whose catalogue row lists the name, compared exactly; empty for any other.
QString BillWindowOfTypeName(const QString &TypeName);
// Every bill-type name BillWindowOfTypeName knows, in the document
// catalogue's order.
QStringList BillTypeNames();

// The target of a bill number among (prefix, target) pairs, the prefixes
// being JBBill.PreNo of the bill types. A running number begins with the
// organisation code `orgCode`, which is skipped; a daily number begins with
// the prefix itself. The longest matching prefix wins; none gives empty.
QString RouteByNumberPrefix(const QString &orderNo, const QString &orgCode,
                            const QList<QPair<QString, QString>> &prefixTargets);
