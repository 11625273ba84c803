/*
 * Runs SQL on a named connection and builds on it the routines both stores share: bill and table
 * numbers, lookups, and copying rows out of a DataSet. The concrete stores supply the statements
 * that differ, such as billNumberSql and maxNumericSql. Table and column names go through name()
 * because they cannot be bound; values are passed as parameters. The m_inTransaction flag allows
 * one Transaction at a time per store, and routines that need one look at it to join the caller's.
 */
#include "pos/core/PosStore.h"

#include "common/Messages.h"
#include "pos/core/PosContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlSession.h"
#include "platform/sys/Clock.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace till {

PosStore::PosStore(QString connectionName) : m_connection(std::move(connectionName)) {}

QSqlDatabase PosStore::db() const
{
    // The false keeps Qt from opening a closed connection as a side effect of asking for it.
    return QSqlDatabase::database(m_connection, false);
}

bool PosStore::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && db().isOpen();
}

QSqlQuery PosStore::exec(const QString &sql, const SqlParams &params) const
{
    return sqlExec(db(), sql, params);
}

QVariant PosStore::scalar(const QString &sql, const SqlParams &params) const
{
    return sqlScalar(db(), sql, params);
}

int PosStore::command(const QString &sql, const SqlParams &params) const
{
    return sqlCommand(db(), sql, params);
}

PosStore::Transaction::Transaction(const PosStore &store) : m_store(store)
{
    if (store.m_inTransaction)
        throw DbError(QStringLiteral("A transaction is already open on this connection."));
    // The flags are set only after the begin has succeeded, so a refused begin leaves the store
    // free for another attempt.
    store.beginTransaction();
    store.m_inTransaction = true;
    m_active = true;
}

PosStore::Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

void PosStore::Transaction::commit()
{
    if (!m_active)
        return;
    // Cleared before the statement runs, so the destructor does not roll back again after a failed
    // commit.
    m_active = false;
    m_store.m_inTransaction = false;
    try {
        sqlExec(m_store.db(), QStringLiteral("commit"));
    } catch (...) {
        // A failed commit can leave the transaction open on the connection, which would block the
        // next begin. QSqlQuery reports errors without throwing, so the commit's own error is the
        // one passed on.
        QSqlQuery(m_store.db()).exec(QStringLiteral("rollback"));
        throw;
    }
}

void PosStore::Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_store.m_inTransaction = false;
    // Run without sqlExec because the destructor comes here, possibly while another exception is
    // under way, and must not throw.
    QSqlQuery(m_store.db()).exec(QStringLiteral("rollback"));
}

QString PosStore::NextPosBillNumber(const QString &BillName) const
{
    const QDate today = Clock::current().now().date();
    std::unique_ptr<Transaction> own;
    // Inside a caller's transaction the number is drawn as part of it and is given back if that
    // rolls back. Otherwise a transaction of its own covers the update.
    if (!m_inTransaction)
        own = std::make_unique<Transaction>(*this);
    QSqlQuery q = exec(billNumberSql(), {{"name", BillName}, {"today", today}});
    if (!q.next())
        return {}; // no such row: nothing changed
    const QString preNo = q.value(0).toString();
    const QVariant dayValue = q.value(1);
    // The day comes from the row, not from `today`: the local statement keeps a stored day that is
    // later than today. It may arrive as a date or as text, of which the first ten characters are
    // the ISO day.
    const QDate day = dayValue.metaType().id() == QMetaType::QDate
        ? dayValue.toDate()
        : QDate::fromString(dayValue.toString().left(10), Qt::ISODate);
    const qint64 serial = q.value(2).toLongLong();
    // SQLite refuses to commit while a writing statement is still active, so the query is ended
    // first.
    q.finish();
    if (own)
        own->commit();
    // With PreNo "A", ShopCode "01" and serial 7 the number is "A01", the eight digits of the day,
    // then "00007". A serial above 99999 is not cut but makes the number longer.
    return preNo + PosContext.ShopCode + day.toString(QStringLiteral("yyyyMMdd"))
           + QString::number(serial).rightJustified(5, QLatin1Char('0'));
}

QString PosStore::NextTableCode(const QString &Field, const QString &Table, int Width) const
{
    // Width is only compared with the limit and does not pad the result: 6 passes, 7 shows the
    // message and returns an empty text.
    if (Width >= 7) {
        ShowError(QStringLiteral("表序号超过6位"));
        return {};
    }
    // Locked before the maximum is read; the other way round two tills could read the same largest
    // number.
    lockTableMaximum(Table);
    const QVariant largest = scalar(maxNumericSql(name(Field), name(Table)));
    if (largest.isNull() || largest.toString().isEmpty())
        return QStringLiteral("0001");
    // A largest value of 1041 gives "1042", without leading zeros.
    return QString::number(largest.toLongLong() + 1);
}

qint64 PosStore::MaxFieldValue(const QString &Field, const QString &Table) const
{
    lockTableMaximum(Table);
    const QVariant m = scalar(QStringLiteral("select max(%1) as MField from %2").arg(name(Field), name(Table)));
    // Returns the maximum itself, not the next number; an empty table gives 0.
    return m.isNull() ? 0 : m.toLongLong();
}

QString PosStore::LookupValue(const QString &Table, const QString &KeyField, const QVariant &Value,
                              const QString &Field) const
{
    const QString field = name(Field);
    // If several rows match, the first in the order of the wanted field is taken. No match and a
    // NULL both come back as an empty text.
    QSqlQuery q = exec(QStringLiteral("select %1 from %2 where %3 = :v order by %1 limit 1")
                           .arg(field, name(Table), name(KeyField)),
                       {{"v", Value}});
    return q.next() ? q.value(0).toString() : QString();
}

bool PosStore::RecordExists(const QString &Field, const QString &Table, const QVariant &Value) const
{
    return exec(QStringLiteral("select 1 from %1 where %2 = :v limit 1").arg(name(Table), name(Field)), {{"v", Value}})
        .next();
}

int PosStore::DeleteRows(const QString &Field, const QString &Table, const QVariant &Value) const
{
    return command(QStringLiteral("delete from %1 where %2 = :v").arg(name(Table), name(Field)), {{"v", Value}});
}

QStringList PosStore::columns(const QString &Table) const
{
    // "limit 0" brings the column names without reading a row.
    return sqlColumnNames(db(), QStringLiteral("select * from %1 limit 0").arg(name(Table)));
}

PosStore::InsertTemplate PosStore::BuildInsertTemplate(const QString &Table, const DataSet &Source) const
{
    InsertTemplate t;
    t.table = Table;
    QStringList names, values;
    int n = 0;
    for (const QString &column : columns(Table)) {
        // Table columns the source lacks are left out of the insert and get their database
        // default. The counter moves only for accepted columns, so :p0, :p1 and so on follow
        // t.columns without gaps.
        if (!isSqlName(column) || !Source.hasField(column))
            continue;
        t.columns << column;
        names << name(column);
        // Positional names: a column name is not always a valid placeholder.
        values << QStringLiteral(":p%1").arg(n++);
    }
    // With no column in common there is no insert to write, and sql stays empty.
    if (t.columns.isEmpty())
        return t;
    t.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(name(Table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    return t;
}

// Copies every row of the source. It opens no transaction, so a caller that needs all rows or none
// must have one open: a failure part way does not undo rows already inserted.
void PosStore::ExecRowsAsInserts(const InsertTemplate &Template, const DataSet &Source) const
{
    if (Template.isEmpty())
        return;
    std::vector<int> fields;
    // Looked up once, in template order, so fields[i] belongs to the i-th column for every row.
    for (const QString &column : Template.columns)
        fields.push_back(Source.fieldIndex(column));
    if (onServer()) {
        // Up to InsertBatch rows in one statement: one exchange with the
        // server for a whole bill's lines.
        constexpr int InsertBatch = 64;
        QStringList names;
        for (const QString &column : Template.columns)
            names << name(column);
        // Template.sql holds a single row of values, so the head is built anew for statements with
        // many.
        const QString head = QStringLiteral("insert into %1 (%2) values ")
                                 .arg(name(Template.table), names.join(QLatin1Char(',')));
        for (int first = 0; first < Source.recordCount(); first += InsertBatch) {
            // The last batch takes what is left: 150 rows go as 64, 64 and 22.
            const int rows = std::min(InsertBatch, Source.recordCount() - first);
            QStringList tuples;
            SqlParams params;
            for (int r = 0; r < rows; ++r) {
                QStringList holders;
                for (int i = 0; i < int(fields.size()); ++i) {
                    // Row and column are both in the name because all rows of a batch share one
                    // parameter list.
                    holders << QStringLiteral(":r%1c%2").arg(r).arg(i);
                    params.append({holders.last(), Source.valueAt(first + r, fields[i])});
                }
                tuples << QLatin1Char('(') + holders.join(QLatin1Char(',')) + QLatin1Char(')');
            }
            sqlExec(db(), head + tuples.join(QLatin1Char(',')), params);
        }
        return;
    }
    // On the local store one statement is prepared and run again for each row. Binding by position
    // works because the placeholders stand in the order of Template.columns.
    QSqlQuery q(db());
    if (!q.prepare(Template.sql))
        throw DbError::from(q.lastError(), db());
    for (int row = 0; row < Source.recordCount(); ++row) {
        for (int i = 0; i < int(fields.size()); ++i)
            q.bindValue(i, sqlBindable(Source.valueAt(row, fields[i])));
        if (!q.exec())
            throw DbError::from(q.lastError(), db());
    }
}

double PosStore::ReadCardBalance(const QString &CardsCode) const
{
    // Among several cards with the code, the one with the lowest CardNo counts. An unknown card
    // gives 0, just like a card without money.
    QSqlQuery q = exec(QStringLiteral("select coalesce(Amount, 0) as Amount from QTCards where CardsCode = :code"
                                      " order by CardNo limit 1"),
                       {{"code", CardsCode}});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

LocalStoreError::LocalStoreError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString()), m_kind(kind), m_detail(detail)
{
}

} // namespace till
