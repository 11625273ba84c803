// The local store as a file: how it is laid out and opened, and how its
// tables mirror the account set's.
#include "StoreFixture.h"

#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"

#include <QFileInfo>
#include <QSqlQuery>

using till::LocalStore;
using till::LocalStoreError;

namespace {

constexpr QFileDevice::Permissions OwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions permissionsOf(const QString &file)
{
    // The user, group and other bits only (Qt repeats the user's as owner's).
    return QFileInfo(file).permissions()
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
              | QFileDevice::ExeOther);
}

TEST(LocalStore, OpensWithWriteAheadLogFullSyncAndOwnerOnlyFiles)
{
    LocalStoreCopy copy;
    // Opens the copy to group and others first. Without this the check below could pass just
    // because the template's own mode was copied along.
    QFile::setPermissions(copy.file(), OwnerReadWrite | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    auto store = openLocalCopy(copy, "conClient_pragmas");
    EXPECT_EQ(store->scalar("pragma journal_mode").toString(), "wal");
    // SQLite reports this setting as a number, where 2 stands for FULL.
    EXPECT_EQ(store->scalar("pragma synchronous").toInt(), 2);
    EXPECT_EQ(store->scalar("pragma application_id").toInt(), LocalStore::ApplicationId);
    // A write makes sure there is a write-ahead log to look at. The store must stay open for the
    // checks below, because SQLite removes the log when the last connection closes.
    store->command("update DownLog set DownLogNo = 1 where DownTable = 'JBGoods'");
    EXPECT_EQ(permissionsOf(copy.file()), OwnerReadWrite);
    EXPECT_EQ(permissionsOf(copy.file() + "-wal"), OwnerReadWrite);
}

TEST(LocalStore, TheTemplateHoldsTheNumberingDownloadAndKeyRows)
{
    EXPECT_EQ(permissionsOf(VELTO_STORE_TEMPLATE), OwnerReadWrite);
    LocalStoreCopy copy;
    auto store = openLocalCopy(copy, "conClient_rows");
    // Sorted, because the list comparison below depends on the order. Each numbering row must
    // start with serial 1.
    QSqlQuery bills = store->exec("select BillName, BillLine from QTBill order by BillName");
    QStringList names;
    while (bills.next()) {
        names << bills.value(0).toString();
        EXPECT_EQ(bills.value(1).toInt(), 1);
    }
    EXPECT_EQ(names, (QStringList{"OnOverOrder", "SaleOrder"}));
    QStringList counted;
    QSqlQuery log = store->exec("select DownTable from DownLog order by DownTable");
    while (log.next())
        counted << log.value(0).toString();
    EXPECT_EQ(counted, (QStringList{"JBEmployee", "JBGoods", "JBStore", "QTCards", "QTCashier", "QTShop",
                                    "QTShopTem", "QTVoucher"}));
    EXPECT_EQ(store->scalar("select KeyString from FuncKeySet where FunName = 'BTGET'").toString(), "F12");
    EXPECT_EQ(store->scalar("select count(*) from QTSaleOrder").toInt(), 0);
}

TEST(LocalStore, AMissingFileIsNeverCreatedAndAForeignFileIsRefused)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Velto.mdb");
    LocalStore store("conClient_refusals");
    // Caught by hand instead of with EXPECT_THROW, because the kind of the error matters as well
    // as its type.
    try {
        store.open(missing);
        FAIL() << "opened a missing store";
    } catch (const LocalStoreError &e) {
        EXPECT_EQ(e.kind(), LocalStoreError::Missing);
    }
    // SQLite by default creates a file that is not there, so a refusal has to leave the folder as
    // it was.
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString text = dir.filePath("text.mdb");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, just some text that is long enough to have a header\n");
    f.close();
    // The second foreign file is a valid SQLite database that merely lacks the store's layout.
    // Being readable by SQLite is therefore not enough to be accepted.
    const QString other = dir.filePath("other.mdb");
    {
        // The inner block ends the life of this handle before the connection is removed by name
        // below.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other_sqlite");
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table t (a)");
        db.close();
    }
    QSqlDatabase::removeDatabase("other_sqlite");
    for (const QString &file : {text, other}) {
        try {
            store.open(file);
            FAIL() << "opened " << file.toStdString();
        } catch (const LocalStoreError &e) {
            EXPECT_EQ(e.kind(), LocalStoreError::NotAStore) << file.toStdString();
        }
        // A refused file leaves the store closed, which is also what lets the same object try the
        // next file.
        EXPECT_FALSE(store.isOpen());
    }
}

TEST(LocalStore, LayingOutNeverTouchesAnExistingStore)
{
    QTemporaryDir dir;
    const QString store = dir.filePath("SysFile/Velto.mdb");
    QDir().mkpath(dir.filePath("SysFile"));
    QString error;
    // A missing template is reported through the return value and the error text, not by an
    // exception.
    EXPECT_FALSE(till::LayOutLocalStore(dir.filePath("no-template.mdb"), store, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(till::LayOutLocalStore(VELTO_STORE_TEMPLATE, store, &error)) << error.toStdString();
    EXPECT_EQ(permissionsOf(store), OwnerReadWrite);
    {
        // The block ends this store before the next one is made under the same connection name.
        // Its row marks the file, so a replaced file would show as a count of 0 further down.
        LocalStore s("conClient_layout");
        s.open(store);
        s.command("insert into QTSaleOrder (OrderNo, Amount) values ('QT1', 10)");
    }
    // With a store already in place the call still reports success, so a caller can run it at each
    // start without checking for the file first.
    ASSERT_TRUE(till::LayOutLocalStore(VELTO_STORE_TEMPLATE, store, &error));
    LocalStore s("conClient_layout");
    s.open(store);
    EXPECT_EQ(s.scalar("select count(*) from QTSaleOrder").toInt(), 1) << "the unsent bill is still there";
}

TEST(LocalStore, OpeningAStoreOfAnEarlierBuildAddsTheBillIdentityAndPendingTable)
{
    LocalStoreCopy copy;
    {
        // The layout of a build before the bills had their identity.
        LocalStore old("conClient_earlier");
        old.open(copy.file());
        // The indexes go first, because SQLite refuses to drop a column that an index still uses.
        for (const char *sql : {"drop index QTSaleOrder_TillBillId", "drop index QTHalSaleOrder_TillBillId",
                                "alter table QTSaleOrder drop column TillBillId",
                                "alter table QTHalSaleOrder drop column TillBillId",
                                "drop table QTPendingShiftAmount",
                                "insert into QTSaleOrder (OrderNo, Amount) values ('QT1', 10)"})
            old.command(sql);
    }
    // The first opening has to add the column to both bill tables and create the pending table.
    // The second finds them there and must not add them again, as SQLite reports an error for a
    // column that already exists. The old bill must survive both.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening == 1 ? "first opening" : "second opening: nothing more to do");
        LocalStore s("conClient_earlier");
        ASSERT_NO_THROW(s.open(copy.file()));
        for (const char *table : {"QTSaleOrder", "QTHalSaleOrder"})
            EXPECT_TRUE(s.columns(table).contains("TillBillId", Qt::CaseInsensitive)) << table;
        EXPECT_EQ(s.scalar("select count(*) from QTPendingShiftAmount").toInt(), 0);
        EXPECT_EQ(s.scalar("select Amount from QTSaleOrder where OrderNo = 'QT1'").toDouble(), 10)
            << "the unsent bill is kept";
    }
    LocalStore s("conClient_earlier");
    s.open(copy.file());
    s.command("update QTSaleOrder set TillBillId = 'a' where OrderNo = 'QT1'");
    // Shows that the unique index came back along with the column: QT1 already has 'a', so a
    // second bill with 'a' is refused.
    EXPECT_THROW(s.command("insert into QTSaleOrder (OrderNo, TillBillId) values ('QT2', 'a')"), DbError)
        << "TillBillId is unique";
    s.command("insert into QTPendingShiftAmount (TillBillId, CashAmount) values ('a', 5)");
}

TEST(LocalStore, RejectsDatesThatAreNotIso)
{
    LocalStoreCopy copy;
    auto store = openLocalCopy(copy, "conClient_dates");
    // The store itself refuses the text, so a date in another form cannot get in through
    // hand-written SQL either.
    EXPECT_THROW(store->command("insert into QTSaleOrder (OrderNo, OrderDate) values ('A', '05/01/2024')"), DbError);
    EXPECT_NO_THROW(store->command("insert into QTSaleOrder (OrderNo, OrderDate) values (:no, :at)",
                                   {{"no", "B"}, {"at", QDateTime(QDate(2024, 1, 5), QTime(9, 30))}}));
    // The first 19 characters are the date and time down to the second, so a fraction behind them
    // does not matter here. The row was saved as 'B' and is found as 'b', as the key compares
    // without case.
    EXPECT_EQ(store->scalar("select OrderDate from QTSaleOrder where OrderNo = 'b'").toString().left(19),
              "2024-01-05 09:30:00");
}

TEST(LocalStore, TheWorkModeChoosesTheStore)
{
    till::ResetPosContext();
    // Addresses are compared: byMode has to hand out the very store object that the rest of the
    // till uses, not another one on the same data.
    EXPECT_EQ(&till::byMode(), &till::local());
    till::PosContext.Online = true;
    EXPECT_EQ(&till::byMode(), &till::Stores::instance().server());
    EXPECT_TRUE(till::byMode().onServer());
    // The context is global, so Online must not stay set for the tests that run after this one.
    till::ResetPosContext();
}

class ServerToLocal : public PgTest {};

// Every copy has exactly the columns of its server table, in its order.
TEST_F(ServerToLocal, CopiesHaveTheServerTablesColumns)
{
    LocalStoreCopy copy;
    auto local = openLocalCopy(copy, "conClient_columns");
    till::ServerStore server(db().connectionName());
    for (const char *table : {"JBStore", "JBEmployee", "JBGoodsType", "JBGoods", "JBGoodsBarCode", "QTShop",
                              "QTShopTem", "QTCashier", "QTCashierRight", "QTCards", "QTCardDiscount", "QTVoucher",
                              "QTSysSet", "QTAddCardAmount", "QTOnOverOrder"}) {
        // PostgreSQL folds unquoted names to lower case, so the local names are lowered before
        // comparing. Lists are compared by position, which makes a column in the wrong place fail
        // as well as a missing one.
        QStringList localColumns;
        for (const QString &c : local->columns(table))
            localColumns << c.toLower();
        EXPECT_EQ(localColumns, server.columns(table)) << table;
    }
}

TEST_F(ServerToLocal, ACopiedRowKeepsMoneyDatesNullsAndNationalText)
{
    // The row collects values that are easily damaged on the way: a price with four decimals, the
    // smallest amount four decimals can hold, the last seconds of a leap day, explicit nulls,
    // columns left out altogether (BarCode, MinSPrice) and Chinese text.
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice, CostPrice, LastBuyDate, SBeginDate,"
                  " Picture, DownLogNo) values ('000001', 'G1', '可口可乐 Cola', 1234567.8912, 0.0001,"
                  " '2024-02-29 23:59:58', null, null, 7)");
    DataSet rows;
    rows.open(db(), "select * from JBGoods order by GoodsNo");
    LocalStoreCopy copy;
    auto local = openLocalCopy(copy, "conClient_copy");
    {
        // The rows were read from the server beforehand. The template is built from the local
        // table and those rows, then each row is inserted inside one transaction, which has to be
        // committed for the copy to stay.
        till::PosStore::Transaction tx(*local);
        local->ExecRowsAsInserts(local->BuildInsertTemplate("JBGoods", rows), rows);
        tx.commit();
    }
    QSqlQuery q = local->exec("select GoodsName, SRefPrice, CostPrice, LastBuyDate, SBeginDate, BarCode, DownLogNo,"
                              " MinSPrice from JBGoods where GoodsNo = '000001'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "可口可乐 Cola");
    EXPECT_EQ(q.value(1).toDouble(), 1234567.8912);
    EXPECT_EQ(q.value(2).toDouble(), 0.0001);
    EXPECT_EQ(q.value(3).toString().left(19), "2024-02-29 23:59:58");
    // A null must arrive as null and not as an empty text or a zero date. This goes for the date
    // that was set to null and for the columns the insert did not name.
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_EQ(q.value(6).toInt(), 7);
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(local->scalar("select GoodsNo from JBGoods where GoodsName = '可口可乐 COLA'").toString(), "000001")
        << "text compares without case";
}

} // namespace

namespace {

// Server-side counters take the back office's per-table lock inside the
// caller's transaction and keep it until the commit, so another till or the
// back office cannot compute the same "largest + 1" meanwhile.
TEST_F(ServerToLocal, ServerCountersHoldTheTableLockUntilCommit)
{
    till::ServerStore server(db().connectionName());
    // The lock is looked up from a second connection, as another till would see it. Filtering by
    // the first connection's process id keeps the locks of other sessions out of the count.
    QSqlDatabase other = openSecond("till_lock_observer");
    const int pid = server.scalar("select pg_backend_pid()").toInt();
    const QString heldLocks = "select count(*) from pg_locks where locktype = 'advisory' and granted and pid = :pid";
    {
        till::PosStore::Transaction tx(server);
        EXPECT_EQ(server.NextTableCode("CardNo", "QTCards", 6), "0001");
        // One lock is held although NextTableCode has already returned, so it belongs to the
        // transaction and not to the call.
        EXPECT_EQ(sqlScalar(other, heldLocks, {{"pid", pid}}).toInt(), 1);
        tx.commit();
    }
    EXPECT_EQ(sqlScalar(other, heldLocks, {{"pid", pid}}).toInt(), 0);
}

} // namespace
