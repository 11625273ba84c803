#pragma once
#include "core/routines/DmQel.h"
#include "platform/db/Sql.h"

#include <QSqlDatabase>
#include <QString>

class DataSet;

// Routines that the windows use on their in-memory data sets and to write a
// data set's rows into a table. Table and column names come from the program
// or the SQL dictionary and are quoted as identifiers; values are bound.

// An SQL statement with the values for its ":name" placeholders.
struct SqlStatement {
    QString sql;
    SqlParams params;
};

// "insert into <table>(<columns>) values(:<Field>,…)" for every column of the
// table (in the table's column order) that the data set also has, names
// compared without regard to case; generated columns and columns whose names
// cannot be placeholders are left out. Empty when no column is shared.
// Throws DbError when the table does not exist.
QString BuildInsertTemplate(const QString &TableName, const DataSet &dataSet,
                            const QSqlDatabase &db = DMFM.PADOConnetion1());

// The template's statement with the values of the data set's current row:
// each placeholder (the name after a ":" up to the next "," or ")") takes the
// same-named field: NULL for NULL, the field's text for text and date-time
// fields, the value itself for the others. Throws FieldNotFoundError for a
// placeholder the data set lacks.
SqlStatement FillSqlParams(const QString &Template, const DataSet &dataSet);

// Runs the template once for every row shown (filtered, in order from the
// first), each row's values bound as FillSqlParams binds them; nothing for an
// empty data set or an empty template. Inside the caller's transaction when
// there is one; otherwise in a transaction of its own, so that either every
// row is inserted or none. Errors (DbError) reach the caller.
void ExecRowsAsInserts(const QString &Template, const DataSet &dataSet,
                       const QSqlDatabase &db = DMFM.PADOConnetion1());

// Filter off, filter text set, filter on; an empty text shows every row.
// A malformed text throws DataSetError and leaves the filter as it was.
void SetDataSetFilter(DataSet &dataSet, const QString &Filter);

// Deletes the rows whose field is NULL or an empty text, goes to the first
// row and removes the filter.
void DeleteEmptyRows(DataSet &dataSet, const QString &FieldName);

// Appends and posts empty rows until the data set has `Count` rows, then goes
// to the first row. Nothing is appended when it already has as many.
void PadDataSetRows(DataSet &dataSet, int Count);

// Deletes every row, with the controls frozen meanwhile.
void ClearDataSet(DataSet &dataSet);

// Sets the field of every row to 1 (on) or 0, from the first row, with the
// controls frozen.
void SetFlagForAll(DataSet &dataSet, bool On, const QString &FieldName);

// Only when the target is being edited or inserted: for every source row
// from the first, the values of the source fields that the target also has
// are written into the target's current row, so the last source row's values
// remain. The source's current row does not move.
void CopyRowsByFieldName(const DataSet &Source, DataSet &Target);

// The largest value of the field over the rows, as a whole number, never
// below 0. The current row does not move.
int MaxFieldInDataSet(const DataSet &dataSet, const QString &FieldName);

// True when more than one row's field, read as text, equals the value
// (compared without regard to case, as the database compares texts).
bool HasDuplicateValue(const DataSet &dataSet, const QString &FieldName, const QString &Value);

// The table after the first whole word "from", lower-case; empty when there is none.
QString ExtractTableName(const QString &Sql);

// An integer not below -99999998, or two such integers joined by one ".".
bool IsNumberText(const QString &Text);

// A date written in the program's format "YYYY-MM-DD".
bool IsDateText(const QString &Text);
