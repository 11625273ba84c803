#pragma once
#include "common/TableLock.h"
#include "core/routines/DmQel.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Document numbers, master-data keys and codes of the account set.
//
// Counters are taken atomically. A definitive bill number is one UPDATE …
// RETURNING on the bill type's JBBill row: the row stays locked until the
// caller's transaction ends, so two workstations never get the same number,
// and a save that rolls back gives its number back. Routines that read a
// table's largest value in order to write a larger one (NextTableCode,
// NextNumericCode, MaxFieldValue, RaiseDownLogNo) first take the table's
// maximum lock (LockTableMaximum); called inside the saving transaction, the
// next workstation waits until the row written with the value is committed.
//
// Table and field names are names written in the program, never values typed
// by users: they must match [A-Za-z_][A-Za-z0-9_]* (DbError otherwise) and are
// quoted as lower-case identifiers. Every value is bound.

// The next number of bill type `BillName` (the key of its JBBill row).
// LoginContext.GetBillType not 0: running numbers, LoginContext.OrgDptNo +
// PreNo + the counter left-padded with zeros to LoginContext.OrderNoLength
// digits (never cut). GetBillType 0: daily numbers, PreNo + the day as
// yyyyMMdd + "-" + the day's line padded to 4 digits; a line of 5 digits or
// more takes the place of the end of PreNo + day + "-", so that the number has
// at most 17 characters. The day is `today` or, when that is not valid, the
// server's date; the line restarts at 1 when JBBill.BillDate lies before it.
// Commit 0: a provisional number that changes nothing (asking again gives the
// same number). Commit 1: the number is taken and its counter stored.
// No row for the type: ShowError "Can not find the bill type!" and an empty
// result; a failing database gives an empty result too (callers then show
// their own message).
QString NextBillNumber(const QString &BillName, int Commit,
                       const QSqlDatabase &db = DMFM.PADOConnetion1(), const QDate &today = {});

// `Count` definitive numbers of bill type `BillName` at once, in
// NextBillNumber's formats (commit 1), by one UPDATE … RETURNING: the
// counters stay taken only when the caller's transaction commits. Count 0
// gives none. Unlike NextBillNumber it shows nothing: a missing JBBill row
// and database errors throw DbError, so a run that needs the numbers fails
// as a whole.
QStringList NextBillNumbers(const QString &BillName, int Count,
                            const QSqlDatabase &db = DMFM.PADOConnetion1());

// The next master-data key: LoginContext.OrgDptNo followed by a serial of
// `Width` digits (6 for list rows and CRM records, 4 for tree nodes and
// operator changes). Only keys of the current organisation code count (the
// code followed by exactly `Width` digits); with none the serial starts at 1.
// Keys are 64-bit, so any organisation code of up to 4 digits works. A width
// outside 1..6 shows "表序号超过6位"; a serial that would outgrow the width
// shows "No free key is left in this table!"; both give an empty result.
// Takes the table's maximum lock; database errors reach the caller.
QString NextTableCode(const QString &TableName, const QString &FieldName, int Width,
                      const QSqlDatabase &db = DMFM.PADOConnetion1());

// The next numeric code of exactly `Length` characters: the largest value of
// `FieldName` that has `Length` characters, all digits, plus one, left-padded
// with zeros (a longer value is not cut); Length - 1 zeros and "1" when there
// is none. Takes the table's maximum lock; database errors reach the caller.
QString NextNumericCode(const QString &TableName, const QString &FieldName, int Length,
                        const QSqlDatabase &db = DMFM.PADOConnetion1());

// The largest value of `FieldName` in `TableName` as an integer; 0 for an
// empty table. Takes the table's maximum lock, so a caller that writes the
// value plus one in the same transaction is not overtaken. Database errors
// reach the caller.
qint64 MaxFieldValue(const QString &TableName, const QString &FieldName,
                     const QSqlDatabase &db = DMFM.PADOConnetion1());

// Makes sure the open account set has an organisation code. Nothing when
// LoginContext.OrgDptNo is set. Otherwise the code is the OrganCode of the
// first JBOrgan row (by OrganNO); when there is none, "1111" is given to that
// row, or a row "001" / "1111" / "Velto" is added when the table is empty.
// The code becomes LoginContext.OrgDptNo and is then stored in
// AccountInfo.OrgDptNo of LoginContext.AccountNo through `registerDb`: the
// account database is written first, the register second, and running it
// again writes the same values. Database errors reach the caller; a failed
// register write is repeated by the next run.
void EnsureOrganCode(const QSqlDatabase &registerDb = DMFM.Register(),
                     const QSqlDatabase &accountDb = DMFM.PADOConnetion1());

