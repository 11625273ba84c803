#pragma once
#include "platform/db/DataSet.h"

#include <QString>

// Compiles a filter text into a predicate over the rows of `ds`:
//
//   expression := term { OR term }        term := factor { AND factor }
//   factor     := NOT factor | '(' expression ')' | Field op literal
//   op         := = | <> | < | > | <= | >=
//   literal    := number | 'text' ('' for a quote) | Null | True | False
//
// Keywords and field names ignore case; a field name with blanks is written
// in brackets ([Goods Name]). `Field = Null` is true for NULL values and
// `Field <> Null` for the others; any other comparison with a NULL value is
// false. Texts compare without regard to case; a text literal compared with a
// number, date or boolean field is read as such a value. An empty text gives
// an empty predicate (every row). A malformed text, brackets nested more
// than 64 deep, an unknown field or a literal that does not fit the field
// throws DataSetError. Chains of and, or and not may be of any length.
DataSet::RowPredicate compileFilterExpression(const QString &text, const DataSet &ds);
