#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Rows of a query as text, one line per row, columns separated by "|",
// NULL as "<null>".
QStringList rowsOf(const QSqlDatabase &db, const QString &sql);

// Writes `bytes` to `path` (replacing it); fails the current test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Waits (at most ten seconds) until a session of the database of `watcher`
// waits for a lock; false when none does.
bool someoneWaitsForALock(const QSqlDatabase &watcher);
