#pragma once
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QString>
#include <QVariant>

class DataSet;

// The condition rows of the advanced filter and their translation into a
// where condition. Nothing here touches a database or a widget.

// Kinds of filter field (XTFCondition.DataType).
enum FilterDataType {
    fdtText = 1,         // text: equal, containing, left/right containing and their negations
    fdtNumber = 2,       // number: the six comparisons
    fdtDateRange = 3,    // two dates, both days included
    fdtCategoryCode = 4, // a category's code: the field begins with it
    fdtTextCode = 5,     // a code compared as text
    fdtNumberCode = 6,   // a code compared as number
};

// A comparison as a condition row stores it: the key (Operator) and the
// caption the operator sees (OperatorC).
struct TFilterComparison {
    QString Operator;
    QString OperatorC;
};

// The stored comparison keys.
namespace FilterOperator
{
extern const QString Equal;         // 等于
extern const QString NotEqual;      // 不等于
extern const QString Contains;      // 包含
extern const QString NotContains;   // 不包含
extern const QString LeftContains;  // 左包含: the field ends with the value
extern const QString RightContains; // 右包含: the field begins with the value
extern const QString Greater;       // 大于
extern const QString GreaterEqual;  // 大于等于
extern const QString Less;          // 小于
extern const QString LessEqual;     // 小于等于
extern const QString Within;        // 属于: a date range
} // namespace FilterOperator

// The comparisons offered for a DataType, in the order they are listed, and
// (in `preselected`) the index of the one chosen at first: "containing" for
// text, "egual to" otherwise. Empty for an unknown DataType.
QList<TFilterComparison> FilterComparisons(int DataType, int *preselected = nullptr);

// The number a value of a number or number-code condition binds: a whole
// number as qlonglong, a decimal as double; an invalid QVariant when the
// trimmed text is not a number.
QVariant FilterNumberValue(const QString &text);

// One condition row (the layout of XTFilterTemp).
struct TFilterConditionRow {
    QString FieldsName; // column or SQL expression: program data from XTFCondition
    QString CFieldName; // caption of the field
    int DataType = fdtText;
    int TypeValue = 1;
    QString Operator;  // stored comparison key
    QString OperatorC; // its caption
    QString AndOr;     // "Or", or "And" (empty means "And")
    QString CValue1;   // the value compared; the first date of a range
    QString CValue2;   // the second date of a range
    QString CValue;    // the value shown
};

// The rows of a data set of XTFilterTemp's layout, from the first, in the
// order shown. The data set's current row does not move.
QList<TFilterConditionRow> FilterRowsOf(const DataSet &rows);

// The where condition of the condition rows and its explanation.
//
// Rows are joined in order with " and " or " Or " (AndOr "Or"), without
// brackets, so "A and B Or C" reads as "(A and B) or C"; the first row's
// joint is dropped. F is the row's FieldsName, placed into the text as it
// stands; every value is a bound placeholder:
//   text      equal F = v, not equal F <> v, containing F like '%'+v+'%',
//             not containing F Not like '%'+v+'%', left containing
//             F like '%'+v, right containing F like v+'%'
//   number    F > v, F < v, F >= v, F <= v, F = v, F <> v, v a number
//   dates     F::date between v and w, v and w dates ("yyyy-MM-dd")
//   category  F like v+'%'
//   code      F = v (text), or v a number for a code compared as number
// The pattern characters % and _ in a value keep their meaning in "like".
//
// The explanation is " [" + the first row + "] " and then, per later row,
// "And" or "Or" + " [" + the row + "] ", a row reading
//   C + " egual to " / " not egual to " / " containing " / " not containing "
//     / " left containing " / " right containing " + shown value (text),
//   C + " greater than " / " less than " / " greater than or egual "
//     / " less than or egual to " / " egual to " / " not egual to " + shown
//     value (number),
//   "Time: " + shown value (dates), C + " be part of " + shown value
//   (category), C + ": " + shown value (codes),
// with C the field's caption and the shown value CValue.
//
// No rows give the empty condition. A row with an unknown DataType, a text
// or number comparison its DataType does not offer (date ranges and codes
// take any comparison), an empty FieldsName, or a value
// that is not a number or a date where one is needed is refused with
// std::invalid_argument, whose what() says which row and why.
SqlCondition BuildFilterWhere(const QList<TFilterConditionRow> &rows);
