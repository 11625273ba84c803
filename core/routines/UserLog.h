#pragma once
#include <QSqlDatabase>
#include <QString>

// Writes one line of the operation log XTUserLog: the operator's name, the
// server's time, this workstation's name and the text. Inside an open
// Transaction the insert runs under a savepoint, so a failing line does not
// spoil the caller's work. Throws DbError.
void InsertUserLog(const QSqlDatabase &db, const QString &user, const QString &content);
