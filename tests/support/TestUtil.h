#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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

class DataSet;

// Runs the posted events, deferred deletes included, so a window's queued
// work (and the windows closed meanwhile) is done before the test reads it.
void pump();
// Deletes every window without a parent and pumps. Pop-up menus are
// top-level widgets too, but deleting one apart from its owner leaves the
// owner's tool bar a dangling menu, so windows with a parent stay.
void closeTopLevelWindows();

// Writes `values` into the current row of `data` with its field handlers
// detached (a test sets what a picker or a lookup would have set), then posts.
void setFields(DataSet &data, const QVariantMap &values);

// The text of a PDF file with all white space removed; empty when pdftotext
// cannot read it.
QString pdfText(const QString &pdf);
