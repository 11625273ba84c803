#include "pos/core/PosStore.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

// The SQLite forms of the dual-store routines and the opening of the store.

namespace till {

namespace {
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void restrictToOwner(const QString &file)
{
    if (QFile::exists(file))
        QFile::setPermissions(file, OwnerOnly);
}
} // namespace

LocalStore::LocalStore(const QString &connectionName) : PosStore(connectionName) {}

LocalStore::~LocalStore()
{
    close();
}

void LocalStore::open(const QString &fileName)
{
    close();
    if (!QFileInfo(fileName).isFile())
        throw LocalStoreError(LocalStoreError::Missing, fileName);
    m_fileName = fileName;
    restrictToOwner(fileName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        m_opened = true;
        // mode=rw: an existing file only, never a new empty one.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString()
                           + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString why = db.lastError().text();
            close();
            throw LocalStoreError(LocalStoreError::NotAStore, why);
        }
    }
    try {
        // Reading the header fails on a file that is not an SQLite database.
        if (scalar(QStringLiteral("pragma application_id")).toInt() != ApplicationId)
            throw LocalStoreError(LocalStoreError::NotAStore, fileName);
        exec(QStringLiteral("pragma journal_mode = wal"));
        exec(QStringLiteral("pragma synchronous = full"));
        bringLayoutUpToDate();
    } catch (const DbError &e) {
        close();
        throw LocalStoreError(LocalStoreError::NotAStore, e.message());
    } catch (const LocalStoreError &) {
        close();
        throw;
    }
    m_fileName = fileName;
    restrictToOwner(fileName + QStringLiteral("-wal"));
    restrictToOwner(fileName + QStringLiteral("-shm"));
}

namespace {

// Tables a store of an earlier build may lack, with their layout.
struct LateTable {
    const char *name;
    const char *layout;
};
const LateTable LateTables[] = {
    // The shift amounts of a bill saved linked-net (db/localstore/035_tillsale.sql).
    {"QTPendingShiftAmount", "TillBillId text collate nocase primary key, OrderNo text collate nocase,"
                             " OnOverOrderNo text collate nocase, CashAmount real, CardAmount real,"
                             " BankCardAmount real, Card1Amount real"},
    // Off-net bills the server refused at up-sending, with its reason: they
    // stay in QTSaleOrder and are sent again only on a cashier's command.
    {"QTSetAsideBill", "OrderNo text collate nocase primary key, Reason text, SetAsideAt text"},
};

} // namespace

void LocalStore::bringLayoutUpToDate() const
{
    const QStringList billTables{QStringLiteral("QTSaleOrder"), QStringLiteral("QTHalSaleOrder")};
    QStringList lacking;
    for (const QString &table : billTables)
        if (!columns(table).contains(QStringLiteral("TillBillId"), Qt::CaseInsensitive))
            lacking << table;
    QList<const LateTable *> missing;
    for (const LateTable &table : LateTables)
        if (scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = :name"
                                  " collate nocase"),
                   {{"name", QLatin1String(table.name)}})
                .toInt()
            == 0)
            missing << &table;
    if (lacking.isEmpty() && missing.isEmpty())
        return;
    Transaction work(*this);
    for (const QString &table : lacking) {
        exec(QStringLiteral("alter table %1 add column TillBillId text").arg(name(table)));
        exec(QStringLiteral("create unique index if not exists %1 on %2 (TillBillId)")
                 .arg(name(table + QStringLiteral("_TillBillId")), name(table)));
    }
    for (const LateTable *table : missing)
        exec(QStringLiteral("create table %1 (%2)")
                 .arg(name(QLatin1String(table->name)), QLatin1String(table->layout)));
    work.commit();
}

void LocalStore::close()
{
    // Only a connection this store opened: the destructor of the process's
    // store may run after Qt's connection list is gone.
    if (!m_opened)
        return;
    m_opened = false;
    if (QSqlDatabase::contains(connectionName())) {
        QSqlDatabase::database(connectionName(), false).close();
        QSqlDatabase::removeDatabase(connectionName());
    }
}

QString LocalStore::name(const QString &identifier) const
{
    if (!isSqlName(identifier))
        throw DbError(QStringLiteral("Not a table or column name: %1").arg(identifier));
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QDateTime LocalStore::GetServerTime() const
{
    // Whole seconds, as the server gives them.
    QDateTime now = Clock::current().now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

void LocalStore::beginTransaction() const
{
    sqlExec(db(), QStringLiteral("begin immediate"));
}

QString LocalStore::billNumberSql() const
{
    // Days are ISO text, so they compare as text; an empty day restarts too.
    return QStringLiteral(
        "update QTBill set"
        " BillLine = case when coalesce(BillDate, '') = '' or BillDate < :today then 2"
        "                 else coalesce(BillLine, 1) + 1 end,"
        " BillDate = case when coalesce(BillDate, '') = '' or BillDate < :today then :today"
        "                 else BillDate end"
        " where BillName = :name"
        " returning PreNo, BillDate, BillLine - 1");
}

QString LocalStore::maxNumericSql(const QString &field, const QString &table) const
{
    // All-digit values only, and short enough for 64 bits.
    return QStringLiteral("select max(cast(%1 as integer)) as MField from %2"
                          " where length(%1) between 1 and 18 and %1 not glob '*[^0-9]*'")
        .arg(field, table);
}

bool LayOutLocalStore(const QString &templateFile, const QString &storeFile, QString *error)
{
    if (QFileInfo::exists(storeFile))
        return true;
    QFile in(templateFile);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The store template %1 cannot be read: %2").arg(templateFile, in.errorString());
        return false;
    }
    QSaveFile out(storeFile);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(OwnerOnly) || out.write(in.readAll()) < 0
        || !out.commit()) {
        if (error)
            *error = QStringLiteral("The store %1 cannot be written: %2").arg(storeFile, out.errorString());
        return false;
    }
    return true;
}

} // namespace till
