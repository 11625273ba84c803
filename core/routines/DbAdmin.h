#pragma once
#include "core/routines/DmQel.h"

#include <QDateTime>
#include <QString>

// Administration of account databases on the PostgreSQL server: the server
// clock, the schema version, catalogue tests, and dropping, backing up,
// restoring and copying account sets.
//
// Database names are validated (IsValidDatabaseName) before they reach a
// statement or a command line, and quoted as identifiers; they keep their
// letter case. Backups are pg_dump archives ("custom" format); a plain SQL
// script (such as the empty template "Data/Vlto.dat") can be restored too.
// The external tools run without a shell, with their arguments as a list and
// the password in the child's environment (PGPASSWORD), never on a command
// line. Paths are paths on this workstation: the tools run here. While a tool
// runs on the program's main thread, its windows keep painting (their input
// waits until the tool has ended).

// A name the server accepts unquoted: a letter or "_", then up to 62 letters,
// digits or "_".

// The server's wall clock ("localtimestamp"); every stamp written on
// documents, logs and numbers comes from here. Errors reach the caller.
QDateTime GetServerTime(const QSqlDatabase &db = DMFM.PADOConnetion1());

// The schema version of the account database: the largest XTUpgrade.CurrVersion
// as text, empty when the table has no rows. Errors reach the caller.
QString GetDatabaseVersion(const QSqlDatabase &db);

// True when a table, view, sequence, index or other relation, or a function or
// procedure, of that name exists in the database (letter case ignored; system
// catalogues and objects of extensions do not count). An empty `database`, or
// the connection's own, is searched on `db`; another one through a temporary
// connection with the same server and credentials. Errors reach the caller.
bool ObjectExists(const QSqlDatabase &db, const QString &database, const QString &name);

// Drops the database. Refused (DbError) for an invalid name and while a
// transaction is open on `db` (the server cannot drop a database inside one).
// Errors reach the caller.
void DropDatabase(const QSqlDatabase &db, const QString &database);

// Writes a pg_dump archive of `database` (on the server of `db`, with its
// credentials) to `file`: the dump goes to a temporary file beside it, which
// replaces `file` only when the dump is complete. False on any error, without
// a message; no partial file is left behind. The file is readable by its
// owner only, as it holds the whole account set.
bool BackupDatabase(const QSqlDatabase &db, const QString &database, const QString &file);

// The folder where restored databases' dumps are kept: a process-wide setting,
// empty unless the program sets it. The PostgreSQL server keeps its data files
// itself, so nothing here depends on it.
QString GetSqlDataRoot();
void SetSqlDataRoot(const QString &folder);

// Restores the backup `file` (a pg_dump archive, or a plain SQL script run
// batch by batch) as `database`, on the server of the shared connection with
// its credentials. When `database` exists it is replaced: the backup is first
// restored into a new temporary database; only when that succeeded are the
// other sessions of the old database ended (KillDatabaseSessions asks first)
// and the new database takes the old one's name. A failure therefore leaves
// the old database as it was and no half-made database behind. When the
// shared connection itself is on the database being replaced, it is closed
// for the swap and opened again afterwards (on the restored database).
// On an error: message "Account book restored unsuccessfully!Reason: " + the
// error text (caption "Error", error icon) and false.
// `dataFolder` is kept for the callers' sake and not used: the server places
// the files of a database itself.
bool RestoreDatabase(const QString &file, const QString &database, const QString &dataFolder);

// Ends the other sessions on `database`: the client sessions of that database
// other than `db`'s own. None: true without asking. Otherwise the operator is
// asked (caption "Hint", Yes/No); No gives false, Yes ends them, waits a few
// seconds until they are gone, and gives true. Reading the sessions and ending
// them may raise DbError (for instance a session the program's role may not
// end), which reaches the caller.
bool KillDatabaseSessions(const QSqlDatabase &db, const QString &database);

// Creates `database` from database files the operator picked. On this server
// a database is not attached from files: `mdfFile` is the backup to restore (as
// RestoreDatabase does), `ldfFile` is not used. On an error: message
// "附加数据库失败！原因：" + the error text (caption "错误", error icon) and false.
bool AttachDatabase(const QString &mdfFile, const QString &ldfFile, const QString &database);

// Runs a UTF-8 script file on `db`, batch by batch (batches end at lines that
// are exactly "GO"); every statement's result is checked. A missing file:
// message "The File<file> not exist!" (caption "Hint") and false. The first
// failing statement stops the run: message "The SQL sentence has solecism!
// Reason: " + the server's message (no caption, error icon) and false.
bool RunSqlScript(const QSqlDatabase &db, const QString &file);

// Copies an old account set's data into a new one (the major upgrade): empties
// the target's user, organisation and code tables (those it has) and the
// operation log, copies
// every table that XTTables of the source lists as not a system table (level
// -3 upwards, XTUpgrade excepted) in level order, then merges the report
// templates. Runs in one transaction on `target` (or in the caller's, when one
// is open there), deferrable references checked at its end. A table whose rows
// refer to rows not copied yet is tried again after the others. A table that
// cannot be copied (for instance one the target lacks, or rows whose parent is
// missing) fails the whole copy with a DbError naming the table.
void CopyAccountData(const QSqlDatabase &source, const QSqlDatabase &target);

// Adds the source's report templates (XTReport) to the target's, except those
// for which the target already has a template of the same name for the same
// module (names and modules compared without regard to letter case): there the
// target's own template stays. The target's templates are never changed.
// Runs in one transaction on `target` (or in the caller's). `source` may be a
// SQLite connection (the upgrade package).
void MergeReportTemplates(const QSqlDatabase &source, const QSqlDatabase &target);
