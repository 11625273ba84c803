#pragma once
#include "core/routines/DmQel.h"
#include "platform/db/Sql.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Single-value look-ups, existence tests, and deleting and copying table rows.
//
// Names: the table and field names given to these routines are identifiers
// written in the program or taken from the SQL dictionary, never text typed by
// a user. They are lower-cased and quoted as identifiers (sqlName, platform/db/Sql.h): our
// tables are created with unquoted names, which PostgreSQL folds to lower case,
// so the lower-cased quoted name is the table's real name, and nothing in a
// name can change the statement around it. Values always travel as bound
// parameters. Where texts (DeleteRows, CopyTableRows) are SQL written by the
// program; values inside them are ":name" placeholders bound from `params`.
//
// Errors of the database reach the caller as DbError.


// The ResultField of the first row of TableName whose KeyField equals
// KeyValue, as text; empty when there is no such row or the value is NULL.
QString LookupValue(const QString &TableName, const QString &KeyField, const QString &ResultField,
                    const QVariant &KeyValue, const QSqlDatabase &db = DMFM.PADOConnetion1());

// True when a row of TableName has FieldName equal to Value.
bool RecordExists(const QString &TableName, const QString &FieldName, const QVariant &Value,
                  const QSqlDatabase &db = DMFM.PADOConnetion1());

// Deletes the rows of TableName that match Where and returns how many went.
// An empty (or blank) Where is refused with a DbError and deletes nothing:
// emptying a table is DeleteAllRows, so a condition that ends up empty by
// mistake cannot wipe a table.
int DeleteRows(const QSqlDatabase &db, const QString &TableName, const QString &Where,
               const SqlParams &params = {});

// Deletes every row of TableName and returns how many went.
int DeleteAllRows(const QSqlDatabase &db, const QString &TableName);

// True when the connection sees a table (or view) of that name, compared
// without regard to letter case; the server's own catalogues do not count.
bool TableExists(const QSqlDatabase &db, const QString &TableName);

// Appends the rows of SourceTable on `source` that match Where (all rows when
// Where is empty) to TargetTable on `target` and returns how many were copied.
// Nothing happens (0) unless the target table exists. The columns copied are
// those present in both tables (by name, any letter case) that the target lets
// a program write: columns the target fills itself (identity, serial, generated)
// are left to it, as the database assigns those keys. Binary columns are copied
// byte for byte; between two PostgreSQL connections every other value travels
// in the server's text form, so numeric, timestamp and other values arrive
// exactly. Rows are inserted in batches. `source` may be a SQLite connection
// (the upgrade package); the same connection may be both source and target.
int CopyTableRows(const QSqlDatabase &source, const QSqlDatabase &target, const QString &SourceTable,
                  const QString &Where, const QString &TargetTable, const SqlParams &params = {});

// The columns CopyTableRows would copy between the two tables (lower case, in
// the target's column order); empty when the target table does not exist.
QStringList CopyableColumns(const QSqlDatabase &source, const QSqlDatabase &target,
                            const QString &SourceTable, const QString &TargetTable);
