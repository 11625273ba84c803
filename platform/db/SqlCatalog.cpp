/*
 * Finds the table that a data set's changes go to, with the columns that can be written, and tells
 * whether a connection is inside a transaction. A table name is split into schema and name, then
 * looked up in the PostgreSQL catalog or, with another driver, through Qt's record description.
 * Both routes fill the same SqlTableInfo and throw the same DbError when nothing is found. Nothing
 * is cached here, so a repeated lookup asks the connection again.
 */
#include "platform/db/SqlCatalog.h"

#include "platform/db/DbError.h"
#include "platform/db/PgHandle.h"
#include "platform/db/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

QString SqlTableInfo::quotedName() const
{
    return schema.isEmpty() ? sqlIdent(name) : sqlIdent(schema) + QLatin1Char('.') + sqlIdent(name);
}

int SqlTableInfo::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Splits "schema.table" (either part possibly in double quotes) into its parts.
static QStringList splitQualifiedName(const QString &text)
{
    QStringList parts;
    QString cur;
    bool quoted = false;
    const QString s = text.trimmed();
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one quote character, so both are consumed:
            // "a""b".c splits into a"b and c.
            if (quoted && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"')) {
                cur += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char('.') && !quoted) {
            parts << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur.trimmed();
    return parts;
}

SqlTableInfo sqlTableInfo(const QSqlDatabase &db, const QString &table)
{
    const QStringList parts = splitQualifiedName(table);
    const QString schema = parts.size() == 2 ? parts[0] : QString();
    // Three or more parts leave the name empty, so a.b.c is refused below as not found.
    const QString name = parts.size() <= 2 ? parts.last() : QString();

    SqlTableInfo info;
    const auto notFound = [&] {
        return DbError(QStringLiteral("Table \"%1\" does not exist.").arg(table), QStringLiteral("42P01"));
    };
    if (name.isEmpty() || (parts.size() == 2 && schema.isEmpty()))
        throw notFound();

    if (db.driverName() == QLatin1String("QPSQL")) {
        // Names are compared without regard to case (our schema is created
        // with unquoted names); an exact spelling wins over a folded one.
        SqlParams params{{QStringLiteral("t"), name}, {QStringLiteral("t2"), name}};
        // Without a schema only tables that the search path reaches unqualified count, so a
        // same-named table elsewhere is not picked up.
        QString where = QStringLiteral("pg_catalog.pg_table_is_visible(c.oid)");
        if (!schema.isEmpty()) {
            where = QStringLiteral("lower(n.nspname) = lower(cast(:s as text))");
            params.append({QStringLiteral("s"), schema});
        }
        // The inner query settles on one table before the columns are joined, so rows of two
        // tables never mix.
        QSqlQuery q = sqlExec(
            db,
            QStringLiteral(
                "with t as (select c.oid, n.nspname, c.relname from pg_catalog.pg_class c "
                "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                "where c.relkind in ('r','p','v','m','f') and lower(c.relname) = lower(cast(:t as text)) and "
                "%1 "
                "order by (c.relname = cast(:t2 as text)) desc, n.nspname, c.relname limit 1) "
                "select t.nspname, t.relname, a.attname, (a.attgenerated = '' and a.attidentity <> 'a'), "
                "(a.attidentity = 'd' or coalesce(pg_catalog.pg_get_expr(d.adbin, d.adrelid) like 'nextval(%', false)) "
                "from t left join pg_catalog.pg_attribute a on a.attrelid = t.oid and a.attnum > 0 "
                "left join pg_catalog.pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                "and not a.attisdropped order by a.attnum")
                .arg(where),
            params);
        // A table without columns still gives one row through the left join, its column name null;
        // this flag tells that case from no table at all.
        bool found = false;
        while (q.next()) {
            found = true;
            info.schema = q.value(0).toString();
            info.name = q.value(1).toString();
            if (!q.value(2).isNull())
                info.columns.append({q.value(2).toString(), q.value(3).toBool(), q.value(4).toBool()});
        }
        if (!found)
            throw notFound();
        return info;
    }

    const QString full = schema.isEmpty() ? name : schema + QLatin1Char('.') + name;
    const QSqlRecord rec = db.record(full);
    if (rec.isEmpty())
        throw notFound();
    info.schema = schema;
    info.name = name;
    // autoNumbered is not given here, so it keeps its default of false on this route.
    for (int i = 0; i < rec.count(); ++i)
        info.columns.append({rec.fieldName(i), true});
    return info;
}

bool sqlInTransaction(const QSqlDatabase &db)
{
    if (Transaction::isActive(db))
        return true;
    if (PGconn *conn = pgHandle(db)) {
        // A failed transaction stays open until it is rolled back, so PQTRANS_INERROR counts too.
        // PQTRANS_ACTIVE means a command is still running.
        const PGTransactionStatusType s = PQtransactionStatus(conn);
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
    }
    return false;
}
