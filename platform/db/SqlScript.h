#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Splits a script into batches at lines that are exactly "GO" (any letter
// case, nothing else on the line). Each line of a batch ends with CR LF; empty
// batches are dropped; a last batch without a closing GO is kept.
QStringList splitSqlBatches(const QString &script);

// Runs one batch, which may hold several statements, and checks the result of
// every statement: the first failing one fails the batch (throws DbError).
// The Qt driver reports success for a multi-statement text whose later
// statement failed, so batches go straight to libpq.
void execSqlBatch(const QSqlDatabase &db, const QString &batch);

// Reads `path` (UTF-8) and runs its batches in order; the first error stops.
void execSqlScriptFile(const QSqlDatabase &db, const QString &path);
