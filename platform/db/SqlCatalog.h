#pragma once
#include <QList>
#include <QString>

class QSqlDatabase;

// Where to write a data set's changes: a table's real name and its columns.
struct SqlTableInfo {
    struct Column {
        QString name;         // as stored in the catalog
        bool writable = true;     // false for generated and always-identity columns
        bool autoNumbered = false; // identity by default or serial: the database numbers it
    };
    QString schema; // empty when the driver has no schemas
    QString name;
    QList<Column> columns; // in the table's column order

    // Schema and name, each quoted with sqlIdent.
    QString quotedName() const;
    // Index of a column compared without regard to case, or -1.
    int columnIndex(const QString &column) const;
};

// Looks up `table` (optionally "schema.table") on the connection, comparing
// names without regard to case, and reads its columns. Throws DbError
// (SQLSTATE 42P01) when there is no such table.
SqlTableInfo sqlTableInfo(const QSqlDatabase &db, const QString &table);

// True while the connection is inside a transaction: one begun by a
// Transaction guard, or on a PostgreSQL connection any transaction the server
// reports open (also one begun directly on the connection).
bool sqlInTransaction(const QSqlDatabase &db);
