#pragma once
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

// The SQL dictionary of the account set: XTSqlData holds one SQL template per
// key (DataNo), XTSqlField the grid columns of that key. Keys are compared
// without regard to letter case. Every routine works on the shared connection
// (DMFM.PADOConnetion1()), binds the key, never raises: a missing key or a
// database error is reported once in the error box, and the result is empty,
// which tells the caller to stop.

// A dictionary SQL text ready to run: the template with the caller's where
// condition in place, and the values the condition binds.
struct TModuleSql {
    QString Sql;
    SqlParams Params;
    bool isEmpty() const { return Sql.isEmpty(); }
};

// One grid column of a key (a row of XTSqlField). NULL flags read as false.
struct TModuleField {
    QString DataNo;
    int SerialNo = 0;         // position from 1; the column's Tag in the grid
    QString SqFieldName;      // field of the data source's result
    QString SqCFieldName;     // maker's caption
    int FieldWidth = 0;       // maker's width
    bool ReadFlag = false;    // read-only in grids
    bool VisibleFlag = false; // maker's visibility
    bool FixFlag = false;     // maker's fixed column
    bool KeyFlag = false;     // the field is the rows' key
    int ClientWidth = 0;      // width used by the program, as stored
    bool ClientVisibleFlag = false;
    QString CClientName; // caption used by the program

    // The width a grid gives the column: ClientWidth, or 90 when below 1.
    int GridWidth() const { return ClientWidth < 1 ? 90 : ClientWidth; }
};

// The stored template of a key (exactly as stored, with its "%s").
// No row or an empty text: "Cannot find the SQl sentense of this module!".
// A database error: "Failed while saving-getting the database!".
QString GetModuleSqlTemplate(const QString &DataNo);

// Fills a template with a condition: every "%s" becomes the condition's text
// ("1=1" for the empty condition) and "%%" becomes "%", as in a format text.
// The template is trusted text of the account database; the condition's
// values stay bound. A template without "%s" cannot take a condition: with a
// condition other than the empty one that is an error of the dictionary,
// reported as "The SQl sentense of this module has no place for the query
// condition!" with an empty result, so that no restriction is lost silently.
TModuleSql FormatModuleSql(const QString &Template, const SqlCondition &Where);

// A dictionary text made ready to learn its result columns without reading a
// row: every "%s" becomes a condition no row meets ("1<>1") and "%%" becomes
// "%"; a text without "%s" becomes a subquery under that condition (its
// trailing semicolons dropped). The text itself is trusted dictionary text.
QString DictionarySqlWithFalseCondition(const QString &text);

// The result columns of a dictionary text, in result order. The text, made
// ready by DictionarySqlWithFalseCondition, runs as one statement only (a
// text of several statements is refused) in a read-only transaction with a
// time limit, which is rolled back afterwards. Throws DbError for an empty
// text, a text without result columns, several statements, a statement that
// writes and any other error; needs a connection without an open transaction.
QStringList DictionaryResultColumns(const QSqlDatabase &db, const QString &text);

// GetModuleSqlTemplate followed by FormatModuleSql.
TModuleSql GetModuleSql(const QString &DataNo, const SqlCondition &Where = {});

// The key's XTSqlField rows ordered by SerialNo. No row: "Cannot find the SQl
// sentense of this module!"; a database error: "Failed while saving-getting
// the database!"; both give an empty list.
QList<TModuleField> OpenModuleFields(const QString &DataNo);

// SqFieldName of the first field row (by SerialNo) whose KeyFlag is set; with
// none: "The SQl sentense of this module did not set key!" (after
// OpenModuleFields' own message when the key has no rows at all) and an empty
// text. After a database error only that error is reported.
QString GetModuleKeyField(const QString &DataNo);

// Copies the key's field rows into the connection's temporary table TDataSQL
// (dropped first when it exists) and returns them ordered by SerialNo; the
// column-saving routine takes its source columns from this copy. No row: "Cannot
// find the DD of this module!"; a database error: "Failed while saving-getting
// the database!"; both give an empty list.
QList<TModuleField> OpenFieldDictionary(const QString &DataNo);
