/*
 * Looks up SQL templates and grid column rows by key and turns a template into SQL that can run. A
 * template goes from GetModuleSqlTemplate to FormatModuleSql, where fillPlaceholders puts the
 * condition in; column rows are read directly by readModuleFields or through a temporary copy in
 * OpenFieldDictionary. These lookups catch DbError, show a message and return an empty result, so
 * callers test for emptiness. DictionaryResultColumns differs: it lets DbError reach its caller.
 */
#include "core/routines/SqlDictionary.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "platform/db/DbError.h"
#include "platform/db/PgHandle.h"

#include <QSqlQuery>

namespace
{
const char *const NoSqlText = "Cannot find the SQl sentense of this module!";
const char *const DatabaseFailed = "Failed while saving-getting the database!";
const char *const NoKeyField = "The SQl sentense of this module did not set key!";
const char *const NoFieldDictionary = "Cannot find the DD of this module!";
const char *const NoConditionPlace = "The SQl sentense of this module has no place for the query condition!";

// readFields takes the values by position, so a change of order or number here must be made there
// too. The same list serves the direct select, the insert into the temporary table and the select
// from it.
const char *const FieldColumns =
    "DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag,"
    " KeyFlag, ClientWidth, ClientVisibleFlag, CClientName";

// By the time NoRows or Failed is returned the user has already seen a message. The two are kept
// apart so that GetModuleKeyField can stop after a database error but still add its own message
// when there are no rows.
enum class ReadResult { Rows, NoRows, Failed };

// A condition no row meets, for learning a text's columns without its rows.
const char *const FalseCondition = "1<>1";
// How long learning the columns of a dictionary text may take.
const int ColumnDiscoveryTimeoutMs = 30000;

// A dictionary template with every "%s" replaced by `condition` and "%%" by
// "%", as in a format text; `placed` tells whether there was a "%s".
QString fillPlaceholders(const QString &Template, const QString &condition, bool &placed)
{
    QString sql;
    sql.reserve(Template.size() + condition.size());
    placed = false;
    for (qsizetype i = 0; i < Template.size(); ++i) {
        const QChar ch = Template.at(i);
        // A percent sign before any other character, or at the very end, is copied unchanged. With
        // the condition "a=1", the template "b like 'x%%' and %s" becomes "b like 'x%' and a=1".
        // The inserted condition is not scanned again, so percent signs inside it survive.
        if (ch == QLatin1Char('%') && i + 1 < Template.size()) {
            const QChar next = Template.at(i + 1);
            if (next == QLatin1Char('s')) {
                sql += condition;
                placed = true;
                ++i;
                continue;
            }
            if (next == QLatin1Char('%')) {
                sql += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        sql += ch;
    }
    return sql;
}

// Reads by position in the order of FieldColumns. A NULL number becomes 0 and a NULL text becomes
// empty.
QList<TModuleField> readFields(QSqlQuery &q)
{
    QList<TModuleField> fields;
    while (q.next()) {
        TModuleField f;
        f.DataNo = q.value(0).toString();
        f.SerialNo = q.value(1).toInt();
        f.SqFieldName = q.value(2).toString();
        f.SqCFieldName = q.value(3).toString();
        f.FieldWidth = q.value(4).toInt();
        f.ReadFlag = q.value(5).toBool();
        f.VisibleFlag = q.value(6).toBool();
        f.FixFlag = q.value(7).toBool();
        f.KeyFlag = q.value(8).toBool();
        f.ClientWidth = q.value(9).toInt();
        f.ClientVisibleFlag = q.value(10).toBool();
        f.CClientName = q.value(11).toString();
        fields.append(f);
    }
    return fields;
}

ReadResult readModuleFields(const QString &DataNo, QList<TModuleField> &fields)
{
    try {
        QSqlQuery q =
            sqlExec(DMFM.PADOConnetion1(),
                    QStringLiteral("select %1 from XTSqlField where DataNo = :DataNo order by SerialNo")
                        .arg(QLatin1String(FieldColumns)),
                    {{"DataNo", DataNo}});
        fields = readFields(q);
    } catch (const DbError &) {
        fields.clear();
        ShowError(QString::fromLatin1(DatabaseFailed));
        return ReadResult::Failed;
    }
    if (fields.isEmpty()) {
        ShowError(QString::fromLatin1(NoSqlText));
        return ReadResult::NoRows;
    }
    return ReadResult::Rows;
}

void copyIntoTemporaryTable(const QSqlDatabase &db, const QString &DataNo)
{
    // Only the connection's own temporary table is dropped, never a table of
    // that name in the account set.
    if (!sqlScalar(db, QStringLiteral("select to_regclass('pg_temp.tdatasql')")).isNull())
        sqlExec(db, QStringLiteral("drop table pg_temp.TDataSQL"));
    // "like ... including defaults" takes over the column definitions and defaults but no indexes
    // or keys. The create would fail if the table were still there from an earlier call on this
    // connection, hence the drop before it.
    sqlExec(db, QStringLiteral("create temporary table TDataSQL (like XTSqlField including defaults)"));
    sqlExec(db,
            QStringLiteral("insert into TDataSQL (%1) select %1 from XTSqlField where DataNo = :DataNo")
                .arg(QLatin1String(FieldColumns)),
            {{"DataNo", DataNo}});
}
} // namespace

QString GetModuleSqlTemplate(const QString &DataNo)
{
    QString text;
    try {
        text = sqlScalar(DMFM.PADOConnetion1(),
                         QStringLiteral("select DataSql from XTSqlData where DataNo = :DataNo"),
                         {{"DataNo", DataNo}})
                   .toString();
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(DatabaseFailed));
        return {};
    }
    // Trimming serves only the test; the text is returned with its original white space.
    if (text.trimmed().isEmpty()) {
        ShowError(QString::fromLatin1(NoSqlText));
        return {};
    }
    return text;
}

TModuleSql FormatModuleSql(const QString &Template, const SqlCondition &Where)
{
    TModuleSql result;
    if (Template.isEmpty())
        return result;
    bool placed = false;
    const QString sql = fillPlaceholders(Template, Where.textOrTrue(), placed);
    // Stopping here keeps a query from running without the restriction the caller asked for. An
    // empty condition loses nothing, so a template without a place for it passes.
    if (!placed && !Where.isEmpty()) {
        ShowError(QString::fromLatin1(NoConditionPlace));
        return result;
    }
    result.Sql = sql;
    // The values are handed over only when the condition's text, and so its placeholders, are in
    // the SQL; otherwise there would be values with nothing to bind to.
    if (placed)
        result.Params = Where.params();
    return result;
}

QString DictionarySqlWithFalseCondition(const QString &text)
{
    bool placed = false;
    const QString sql = fillPlaceholders(text, QString::fromLatin1(FalseCondition), placed);
    if (placed)
        return sql;
    // No place for a condition: the text becomes a subquery under one.
    QString inner = text.trimmed();
    // Semicolons have to go because they would end the statement inside the parentheses. The loop
    // handles several with spaces between them: "select 1 ; ;" becomes "select 1 ;" and then
    // "select 1".
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    // The line breaks around the inner text keep a closing "--" comment from swallowing the
    // parenthesis. Both arguments go into one arg() call, so a "%2" within the inner text is not
    // taken for a place marker.
    return QStringLiteral("select * from (\n%1\n) as dictionary_result where %2")
        .arg(inner, QLatin1String(FalseCondition));
}

QStringList DictionaryResultColumns(const QSqlDatabase &db, const QString &text)
{
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("The SQL text is empty."));
    Transaction transaction(db);
    // PostgreSQL accepts settings of this kind for the whole transaction, and "set local" ends
    // with it, so the rollback below also gives the connection its former time limit back. The
    // limit is in milliseconds, so 30000 is 30 seconds.
    sqlExec(db, QStringLiteral("set transaction read only"));
    sqlExec(db, QStringLiteral("set local statement_timeout = %1").arg(ColumnDiscoveryTimeoutMs));
    const QStringList columns = pgStatementColumns(db, DictionarySqlWithFalseCondition(text));
    transaction.rollback();
    if (columns.isEmpty())
        throw DbError(QStringLiteral("The SQL text gives no columns."));
    return columns;
}

TModuleSql GetModuleSql(const QString &DataNo, const SqlCondition &Where)
{
    const QString templ = GetModuleSqlTemplate(DataNo);
    if (templ.isEmpty())
        return {};
    return FormatModuleSql(templ, Where);
}

QList<TModuleField> OpenModuleFields(const QString &DataNo)
{
    QList<TModuleField> fields;
    // The result can be ignored: either failure has been reported and leaves the list empty.
    readModuleFields(DataNo, fields);
    return fields;
}

QString GetModuleKeyField(const QString &DataNo)
{
    QList<TModuleField> fields;
    // Only a failed read returns here. With no rows the loop below finds nothing, so the missing
    // key is reported as a second message.
    if (readModuleFields(DataNo, fields) == ReadResult::Failed)
        return {};
    for (const TModuleField &f : std::as_const(fields))
        if (f.KeyFlag)
            return f.SqFieldName;
    ShowError(QString::fromLatin1(NoKeyField));
    return {};
}

QList<TModuleField> OpenFieldDictionary(const QString &DataNo)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    QList<TModuleField> fields;
    try {
        // Inside a caller's transaction the copy joins it, and a rollback there undoes the copy as
        // well. Otherwise a transaction of its own makes drop, create and insert take effect
        // together. The committed table lasts as long as the connection, or until the next call
        // replaces it.
        if (Transaction::isActive(db)) {
            copyIntoTemporaryTable(db, DataNo);
        } else {
            Transaction t(db);
            copyIntoTemporaryTable(db, DataNo);
            t.commit();
        }
        // The name needs no schema because PostgreSQL looks among the temporary tables first,
        // unless search_path says otherwise.
        QSqlQuery q = sqlExec(
            db, QStringLiteral("select %1 from TDataSQL order by SerialNo").arg(QLatin1String(FieldColumns)));
        fields = readFields(q);
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(DatabaseFailed));
        return {};
    }
    if (fields.isEmpty())
        ShowError(QString::fromLatin1(NoFieldDictionary));
    return fields;
}
