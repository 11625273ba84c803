/*
 * Runs the table helpers against real PostgreSQL databases: value lookups, guarded deletes, table
 * checks and row copies between two connections. SetUp gives each test of the fixture a fresh
 * three-row goods table, and the counts expected by the lookup and delete tests follow from those
 * rows. The copy tests read through one connection and write through another, or use one for both,
 * and then compare the target's rows as text, with columns joined by a bar and NULL written as
 * <null>.
 */
#include <QStringList>

#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/SqlUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

class SqlUtilsPg : public PgTest {
protected:
    // These tests make their own tables.
    QString templateName() override { return server().baseTemplate(); }
    void SetUp() override
    {
        // The base class has to run first, because db() is used right after it.
        PgTest::SetUp();
        // A fatal assertion only returns from the function it stands in, so a failed base SetUp
        // would otherwise carry on into the SQL below.
        if (HasFatalFailure())
            return;
        sqlExec(db(), "create table jbgoods(goodsno serial primary key, goodscode citext unique,"
                      " goodsname citext, price numeric(18,4))");
        // The doubled quote stores one quote, and the NULL price lets a lookup meet a row whose
        // value is missing.
        sqlExec(db(), "insert into jbgoods(goodscode, goodsname, price) values"
                      " ('001', 'Tea', 2.5), ('002', 'O''Brien Coffee', null), ('003', 'Milk', 1)");
    }
    // A second account database (another account set on the same server).
    QSqlDatabase otherDatabase(const QString &connectionName)
    {
        // The caller chooses the connection name because Qt keeps connections in a list by name,
        // and reusing a name replaces the earlier connection.
        return connectTo(connectionName, newDatabase("sqlutils_other", server().accountTemplate()));
    }
};

TEST_F(SqlUtilsPg, LookupValueAndRecordExistBindTheValueAndIgnoreNameCase)
{
    // A NULL value and a missing row both come back as empty text, so a caller cannot tell them
    // apart from the result. The value with quotes and "or" finds nothing because it is bound as
    // data and never becomes part of the SQL.
    struct Case {
        const char *table, *key, *result;
        QVariant value;
        const char *found;
    } cases[] = {
        {"JBGoods", "GoodsCode", "GoodsName", QString("001"), "Tea"},
        {"jbgoods", "goodsname", "goodscode", QString("o'brien coffee"), "002"}, // citext, quote bound
        {"JBGOODS", "GoodsCode", "Price", QString("002"), ""},                   // NULL value
        {"JBGoods", "GoodsCode", "GoodsName", QString("x' or '1'='1"), ""},      // no row
        {"JBGoods", "GoodsNo", "GoodsCode", 3, "003"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LookupValue(c.table, c.key, c.result, c.value, db()), QString::fromUtf8(c.found))
            << c.table << " " << c.key << " " << c.value.toString().toStdString();
    }
    EXPECT_TRUE(RecordExists("JBGoods", "GoodsCode", QString("003"), db()));
    EXPECT_TRUE(RecordExists("JBGoods", "GoodsName", QString("MILK"), db()));
    EXPECT_FALSE(RecordExists("JBGoods", "GoodsCode", QString("004"), db()));
    // A missing table raises an error; it is not reported as a missing record.
    EXPECT_THROW(RecordExists("NoSuchTable", "GoodsCode", QString("1"), db()), DbError);

    // Without a connection argument the shared connection is used.
    server().connect(TDMFM::ConnectionName, dbName());
    EXPECT_EQ(LookupValue("JBGoods", "GoodsCode", "GoodsName", QString("003")), "Milk");
    EXPECT_TRUE(RecordExists("JBGoods", "GoodsCode", QString("001")));
    // The shared connection is registered for the whole process, so it is closed here before
    // another test can pick it up.
    pgClose(TDMFM::ConnectionName);
}

TEST_F(SqlUtilsPg, DeleteRowsRefusesAnEmptyCondition)
{
    // Blanks and line breaks count as empty too, since a condition made only of them limits
    // nothing.
    for (const char *where : {"", "   ", "\n"}) {
        EXPECT_THROW(DeleteRows(db(), "JBGoods", where), DbError) << '"' << where << '"';
    }
    // All three rows are still there, so the refusal comes before any delete.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from jbgoods").toInt(), 3);

    // The result is the number of rows deleted. Here it is 1, and below it is 0 because the
    // remaining prices are 2.5 and 1; matching nothing is not an error.
    EXPECT_EQ(DeleteRows(db(), "JBGoods", "GoodsCode = :c", {{"c", QString("002")}}), 1);
    EXPECT_EQ(DeleteRows(db(), "JBGoods", "price > 10"), 0);
    EXPECT_EQ(rowsOf(db(), "select goodscode from jbgoods order by 1"), QStringList({"001", "003"}));
    // Emptying a table takes this separate call, which removes the two rows left.
    EXPECT_EQ(DeleteAllRows(db(), "JBGoods"), 2);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from jbgoods").toInt(), 0);
}

TEST_F(SqlUtilsPg, TableExistsIgnoresLetterCase)
{
    sqlExec(db(), "create view v_goods as select * from jbgoods");
    // Views count as tables here.
    for (const char *name : {"JBGoods", "jbgoods", "JBGOODS", "V_Goods"})
        EXPECT_TRUE(TableExists(db(), name)) << name;
    // None of these may match: a mere prefix of a name, a system catalogue table, and the index
    // that PostgreSQL creates for the unique constraint.
    for (const char *name : {"JBGood", "pg_class", "jbgoods_goodscode_key"})
        EXPECT_FALSE(TableExists(db(), name)) << name;
}

TEST_F(SqlUtilsPg, CopyTableRowsCopiesSharedColumnsExactly)
{
    QSqlDatabase other = otherDatabase("copy_target");
    sqlExec(db(), "create table src(id int, code citext, amount numeric(18,4), stamp timestamp,"
                  " pic bytea, note text, only_in_source int)");
    // The values are picked to show losses: an amount of 18 digits is more than a double can hold,
    // the time has microseconds, the bytes include a zero, and an empty byte string must stay
    // distinct from NULL.
    sqlExec(db(), "insert into src values"
                  " (1, 'A', 12345678901234.5678, '2024-02-29 23:59:58.123456', '\\x00ff00'::bytea, 'it''s', 7),"
                  " (2, 'b', null, null, null, null, 8),"
                  " (3, 'C', -0.0001, '1999-12-31 00:00:00', ''::bytea, '中文', 9)");
    // The target numbers its rows itself and has a column of its own with a default.
    sqlExec(other, "create table dst(rowno int generated always as identity, id int, code citext,"
                   " amount numeric(18,4), stamp timestamp, pic bytea, note text, flag int default 5)");
    sqlExec(other, "insert into dst(id, code) values (0, 'kept')");

    // Only names found in both tables are listed, whatever their letter case, so only_in_source,
    // rowno and flag drop out.
    EXPECT_EQ(CopyableColumns(db(), other, "Src", "DST"),
              QStringList({"id", "code", "amount", "stamp", "pic", "note"}));
    // The condition leaves out id 2, so rows 1 and 3 are copied.
    EXPECT_EQ(CopyTableRows(db(), other, "Src", "id <> :skip", "DST", {{"skip", 2}}), 2);
    // The row already there keeps rowno 1, and the copies take 2 and 3 from the identity column
    // and 5 from the default of flag. The empty picture of row 3 prints as nothing, not as <null>.
    EXPECT_EQ(rowsOf(other, "select rowno, id, code, amount::text, stamp::text, encode(pic, 'hex'), note, flag"
                            " from dst order by rowno"),
              QStringList({"1|0|kept|<null>|<null>|<null>|<null>|5",
                           "2|1|A|12345678901234.5678|2024-02-29 23:59:58.123456|00ff00|it's|5",
                           "3|3|C|-0.0001|1999-12-31 00:00:00||中文|5"}));

    // An empty condition copies the whole table, unlike in DeleteRows. The target then has 3 + 3 =
    // 6 rows, and 2 + 2 = 4 of them have an amount and a picture.
    EXPECT_EQ(CopyTableRows(db(), other, "src", "", "dst"), 3);
    EXPECT_EQ(rowsOf(other, "select count(*), count(amount), count(pic) from dst"), QStringList({"6|4|4"}));

    // No target table: nothing happens.
    EXPECT_EQ(CopyTableRows(db(), other, "src", "", "NoSuchTable"), 0);
    EXPECT_TRUE(CopyableColumns(db(), other, "src", "NoSuchTable").isEmpty());
    // Errors of the target reach the caller.
    sqlExec(other, "create table strict_dst(id int primary key)");
    sqlExec(other, "insert into strict_dst values (3)");
    // The source has ids 1, 2 and 3, and 3 is already taken in the target.
    EXPECT_THROW(CopyTableRows(db(), other, "src", "", "strict_dst"), DbError);
    // Ids 1 and 2 did not stay behind either, so a failed copy leaves no partial result.
    EXPECT_EQ(sqlScalar(other, "select count(*) from strict_dst").toInt(), 1);
    // A table with nothing in common cannot be copied.
    sqlExec(other, "create table unrelated(x int)");
    // An existing target without a shared column is an error, while a missing target just gives 0.
    EXPECT_THROW(CopyTableRows(db(), other, "src", "", "unrelated"), DbError);
}

TEST_F(SqlUtilsPg, CopyTableRowsInBatchesOnOneConnection)
{
    // More rows than one insert statement takes, and a last partial batch.
    sqlExec(db(), "create table big_src as select g as id, md5(g::text) as txt, decode(md5(g::text), 'hex') as bin"
                  " from generate_series(1, 2345) g");
    sqlExec(db(), "create table big_dst(id int, txt text, bin bytea)");
    EXPECT_EQ(CopyTableRows(db(), db(), "big_src", "", "big_dst"), 2345);
    // The ids add up to 2345 * 2346 / 2 = 2750685, which a lost or doubled row would change.
    // Joining one digest per row in id order also proves that text and bytes stayed with their own
    // id.
    EXPECT_EQ(rowsOf(db(), "select count(*), sum(id), string_agg(md5(txt || encode(bin, 'hex')), '' order by id)"
                           " = (select string_agg(md5(txt || encode(bin, 'hex')), '' order by id) from big_src)"
                           " from big_dst"),
              QStringList({"2345|2750685|true"}));
}

TEST_F(SqlUtilsPg, CopyTableRowsFromASqliteFile)
{
    {
        // The inner block destroys the connection and its query before removeDatabase is called,
        // because Qt warns and leaves queries unusable if a connection is removed while still in
        // use.
        QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "copy_lite");
        lite.setDatabaseName(":memory:");
        ASSERT_TRUE(lite.open());
        sqlExec(lite, "create table XTModule(ModuleNo text, ModuleName text, SortNo integer, Icon blob, Rate real)");
        QSqlQuery q(lite);
        ASSERT_TRUE(q.prepare("insert into XTModule values (?, ?, ?, ?, ?)"));
        q.addBindValue(QString("frmBuyOrder"));
        q.addBindValue(QString("采购订单"));
        q.addBindValue(3);
        // The explicit length keeps the byte after the zero, where a plain C string would end.
        q.addBindValue(QByteArray("\x01\x00\x02", 3));
        q.addBindValue(0.125);
        ASSERT_TRUE(q.exec());
        sqlExec(db(), "create table xtmodule(moduleno citext, modulename citext, sortno int, icon bytea,"
                      " rate numeric(9,4))");
        EXPECT_EQ(CopyTableRows(lite, db(), "XTModule", "", "XTModule"), 1);
    }
    QSqlDatabase::removeDatabase("copy_lite");
    // 0.125 is exact in binary, so it arrives unchanged and numeric(9,4) prints it as 0.1250.
    EXPECT_EQ(rowsOf(db(), "select moduleno, modulename, sortno, encode(icon, 'hex'), rate::text from xtmodule"),
              QStringList({"frmBuyOrder|采购订单|3|010002|0.1250"}));
}
