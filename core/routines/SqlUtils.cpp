/*
 * Looks up single values, tests for rows and tables, and deletes or copies rows, with names quoted
 * and values bound. CopyTableRows does the most: it takes the shared columns from CopyableColumns,
 * reads the source row by row and inserts into the target in batches of many rows. It opens no
 * transaction, so a caller that needs all rows or none must have one open on the target. A
 * database error ends the work as a DbError.
 */
#include "core/routines/SqlUtils.h"

#include "platform/db/SqlCatalog.h"

#include "platform/db/DbError.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

// A blank condition becomes one that is true for every row, so the "where" in the caller's
// statement stays valid.
QString whereOrAll(const QString &where)
{
    return where.trimmed().isEmpty() ? QStringLiteral("1=1") : where;
}

// Lower-case names of the columns of a table or view, in column order.
QSqlRecord tableRecord(const QSqlDatabase &db, const QString &table)
{
    // The condition lets no row through, yet the result still describes the columns, which is all
    // the callers need.
    QSqlQuery q = sqlExec(db, QStringLiteral("select * from %1 where 1=0").arg(sqlName(table)));
    return q.record();
}

// Columns of `table` that a program may write: columns the database fills
// itself (identity, serial, generated) are left out.
QStringList writableColumns(const QSqlDatabase &db, const QString &table)
{
    QStringList cols;
    for (const SqlTableInfo::Column &c : sqlTableInfo(db, table).columns)
        if (c.writable && !c.autoNumbered)
            cols << c.name.toLower();
    return cols;
}

// Rough size of a bound value, to keep one insert statement within reason.
qsizetype valueSize(const QVariant &v)
{
    // These are estimates, not exact sizes: a text of 3 characters counts as 3 * 2 + 4 = 10, and a
    // number or date as 16.
    if (v.isNull())
        return 4;
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray().size() * 2 + 4;
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().size() * 2 + 4;
    return 16;
}

// Builds one insert with a group of placeholders per row: 2 columns and 3 rows give
// "(?,?),(?,?),(?,?)". The list of columns must not be empty, because each group starts with one
// placeholder regardless.
QString insertSql(const QString &table, const QStringList &cols, int rows)
{
    QStringList names;
    for (const QString &c : cols)
        names << sqlIdent(c);
    QString one = QStringLiteral("(?");
    for (int i = 1; i < cols.size(); ++i)
        one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QStringList tuples;
    tuples.reserve(rows);
    for (int i = 0; i < rows; ++i)
        tuples << one;
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(sqlName(table), names.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
}

} // namespace

QString LookupValue(const QString &TableName, const QString &KeyField, const QString &ResultField,
                    const QVariant &KeyValue, const QSqlDatabase &db)
{
    // Sorting makes the answer repeatable when several rows match: the smallest value wins.
    // PostgreSQL puts NULL last in this order, so a NULL is found only if no matching row has a
    // value.
    const QVariant v = sqlScalar(db,
                                 QStringLiteral("select %1 from %2 where %3 = :ParaValue order by 1 limit 1")
                                     .arg(sqlName(ResultField), sqlName(TableName), sqlName(KeyField)),
                                 {{QStringLiteral("ParaValue"), KeyValue}});
    return v.isNull() ? QString() : v.toString();
}

bool RecordExists(const QString &TableName, const QString &FieldName, const QVariant &Value,
                  const QSqlDatabase &db)
{
    // The query selects the constant 1, so a valid result means a row was found, whatever its
    // columns hold.
    return sqlScalar(db,
                     QStringLiteral("select 1 from %1 where %2 = :ParaValue limit 1")
                         .arg(sqlName(TableName), sqlName(FieldName)),
                     {{QStringLiteral("ParaValue"), Value}})
        .isValid();
}

int DeleteRows(const QSqlDatabase &db, const QString &TableName, const QString &Where,
               const SqlParams &params)
{
    // Only blank text is caught; a condition such as "1=1" passes and deletes every row.
    if (Where.trimmed().isEmpty())
        throw DbError(QStringLiteral("Refusing to delete the rows of %1 without a condition.").arg(TableName));
    return sqlCommand(db, QStringLiteral("delete from %1 where %2").arg(sqlName(TableName), Where), params);
}

int DeleteAllRows(const QSqlDatabase &db, const QString &TableName)
{
    return sqlCommand(db, QStringLiteral("delete from %1").arg(sqlName(TableName)));
}

bool TableExists(const QSqlDatabase &db, const QString &TableName)
{
    // The kinds listed are ordinary and partitioned tables, views, materialized views and foreign
    // tables. pg_table_is_visible keeps out tables that can be reached only by naming their
    // schema.
    if (isPostgres(db)) {
        return sqlScalar(db,
                         QStringLiteral("select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace"
                                        " where c.relkind in ('r', 'p', 'v', 'm', 'f')"
                                        "   and n.nspname not in ('pg_catalog', 'information_schema')"
                                        "   and lower(c.relname) = lower(:t)"
                                        "   and pg_table_is_visible(c.oid) limit 1"),
                         {{QStringLiteral("t"), TableName}})
            .isValid();
    }
    const QStringList tables = db.tables(QSql::AllTables);
    for (const QString &t : tables)
        if (t.compare(TableName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList CopyableColumns(const QSqlDatabase &source, const QSqlDatabase &target,
                            const QString &SourceTable, const QString &TargetTable)
{
    if (!TableExists(target, TargetTable))
        return {};
    // Both sides are compared in lower case. If the source has Id, Name and Old, and the target
    // has an auto-numbered id, name and note, the result is just "name".
    const QSqlRecord src = tableRecord(source, SourceTable);
    QSet<QString> srcNames;
    for (int i = 0; i < src.count(); ++i)
        srcNames.insert(src.fieldName(i).toLower());
    QStringList cols;
    for (const QString &c : writableColumns(target, TargetTable))
        if (srcNames.contains(c))
            cols << c;
    return cols;
}

int CopyTableRows(const QSqlDatabase &source, const QSqlDatabase &target, const QString &SourceTable,
                  const QString &Where, const QString &TargetTable, const SqlParams &params)
{
    // CopyableColumns gives an empty list both for a missing target and for tables that share
    // nothing. This test separates the two: the first returns 0, the second throws below.
    if (!TableExists(target, TargetTable))
        return 0;
    const QStringList cols = CopyableColumns(source, target, SourceTable, TargetTable);
    if (cols.isEmpty())
        throw DbError(QStringLiteral("The tables %1 and %2 have no column in common.").arg(SourceTable, TargetTable));

    // Between two PostgreSQL servers the values travel as text (binary
    // columns as bytes), so no value passes through a double or a QDateTime.
    const bool asText = isPostgres(source) && isPostgres(target);
    const QSqlRecord srcRec = tableRecord(source, SourceTable);
    QStringList exprs;
    for (const QString &c : cols) {
        const QSqlField f = srcRec.field(srcRec.indexOf(c));
        // Binary columns are left without the cast because it would turn their bytes into escaped
        // text.
        if (asText && f.metaType().id() != QMetaType::QByteArray)
            exprs << sqlIdent(c) + QStringLiteral("::text");
        else
            exprs << sqlIdent(c);
    }
    // On one connection the source rows are read whole before inserting.
    const bool sameConnection = source.connectionName() == target.connectionName();
    QSqlQuery src = sqlExec(source,
                            QStringLiteral("select %1 from %2 where %3")
                                .arg(exprs.join(QLatin1Char(',')), sqlName(SourceTable), whereOrAll(Where)),
                            params, !sameConnection);

    const int ncols = int(cols.size());
    // PostgreSQL takes at most 65535 parameters per statement.
    const int fullRows = qMax(1, qMin(1000, 30000 / ncols));
    constexpr qsizetype maxBytes = 8 * 1024 * 1024;
    QSqlQuery full(target);
    bool fullPrepared = false;
    QList<QVariantList> rows;
    qsizetype bytes = 0;
    int copied = 0;

    // Sends the collected rows and empties the batch. Full batches share one statement, prepared
    // when the first of them arrives; a batch cut short by size or by the end of the data gets a
    // statement with its own number of rows.
    auto flush = [&]() {
        if (rows.isEmpty())
            return;
        QSqlQuery partial(target);
        QSqlQuery *q = &full;
        if (rows.size() == fullRows) {
            if (!fullPrepared) {
                if (!full.prepare(insertSql(TargetTable, cols, fullRows)))
                    throw DbError::from(full.lastError(), target);
                fullPrepared = true;
            }
        } else {
            q = &partial;
            if (!partial.prepare(insertSql(TargetTable, cols, int(rows.size()))))
                throw DbError::from(partial.lastError(), target);
        }
        // Positions run on across the rows: with 3 columns, the second value of the third row is
        // bound at 2 * 3 + 1 = 7. Every position is bound again each time, so the reused statement
        // keeps nothing from the batch before.
        int pos = 0;
        for (const QVariantList &r : std::as_const(rows))
            for (const QVariant &v : r)
                q->bindValue(pos++, v);
        if (!q->exec())
            throw DbError::from(q->lastError(), target);
        copied += int(rows.size());
        rows.clear();
        bytes = 0;
    };

    while (src.next()) {
        QVariantList r;
        r.reserve(ncols);
        for (int i = 0; i < ncols; ++i) {
            QVariant v = src.value(i);
            if (!asText)
                v = sqlBindable(v);
            bytes += valueSize(v);
            r << v;
        }
        rows << r;
        // The size is tested after the row is added, so a batch can pass the limit by up to one
        // row, and a single huge row still goes through.
        if (rows.size() >= fullRows || bytes >= maxBytes)
            flush();
    }
    // next() returns false at the end of the data and also on an error. Without this test a read
    // that broke off would pass for a complete copy.
    if (src.lastError().isValid())
        throw DbError::from(src.lastError(), source);
    // Sends the remainder: with batches of 1000, 2500 small rows go as 1000, 1000 and 500.
    flush();
    return copied;
}
