/*
 * Tests the routines that turn dictionary rows into runnable SQL, field lists, key fields and
 * result column names. The fixture seeds Goods and its dictionary rows through db(), while the
 * routines work on a second connection, held as shared. Most database tests follow one path: call
 * a routine with a key, compare what it returns, then compare the messages gathered by the
 * recorder. An empty result goes with a message to the user, except in the column-learning
 * routine, which throws DbError. The formatting and false-condition tests check text alone and run
 * no statement of their own.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/SqlDictionary.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <ostream>

namespace
{
// These texts are compared as whole strings, so a change of wording in the routines has to be
// repeated here.
const QString NoSql = QStringLiteral("Cannot find the SQl sentense of this module!");
const QString DbFailed = QStringLiteral("Failed while saving-getting the database!");
const QString NoKey = QStringLiteral("The SQl sentense of this module did not set key!");
const QString NoDD = QStringLiteral("Cannot find the DD of this module!");
const QString NoPlace =
    QStringLiteral("The SQl sentense of this module has no place for the query condition!");
} // namespace

// The dictionary routines run on the shared connection, opened here on the
// test's account database.
class SqlDictionary : public PgTest
{
protected:
    // The base set-up has to come first, since db() is used right after it. Seeding goes through
    // db(), and the routines see the rows only once they are committed, because shared is a
    // separate session.
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The citext columns make comparisons ignore case, which is why the pattern "tea%" finds
        // "Tea" and "Tea cup" in the tests below.
        sqlExec(db(),
                "create table Goods (GoodsNo citext primary key, GoodsName citext, Price numeric(18,4))");
        sqlExec(db(),
                "insert into Goods values ('g1', 'Tea', 12.5), ('g2', 'Coffee', 30), ('g3', 'Tea cup', 4)");
        // The template's own goods text gives way to the fixture's.
        sqlExec(db(), "delete from XTSqlField where DataNo = 'SQLGoods'");
        sqlExec(db(), "delete from XTSqlData where DataNo = 'SQLGoods'");
        // The three texts differ in what they offer the condition: SQLGoods has a %s and a doubled
        // percent sign, SQLEmpty has a row but no text, and SQLFixed has text without a %s. Quotes
        // are doubled because the text is itself inside an SQL literal.
        sqlExec(
            db(),
            "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
            " ('SQLGoods', 'Goods', 'Basic Data',"
            "  'select GoodsNo, GoodsName from Goods where %s and GoodsName like ''%%'' order by GoodsNo'),"
            " ('SQLEmpty', 'No text', 'Report', ''),"
            " ('SQLFixed', 'No condition', 'Report', 'select count(*) from Goods')");
        // Field rows stored out of order, with every kind of width.
        sqlExec(
            db(),
            "insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag,"
            " VisibleFlag, FixFlag, KeyFlag, ClientWidth, ClientVisibleFlag, CClientName) values"
            " ('SQLGoods', 3, 'Price', 'Price', 60, false, true, false, false, null, false, 'Sale price'),"
            " ('SQLGoods', 1, 'GoodsName', 'Name', 120, true, true, true, false, 150, true, 'Goods name'),"
            " ('SQLGoods', 2, 'GoodsNo', 'Key', 0, true, false, false, true, 0, true, 'Goods key'),"
            " ('SQLGoods', 4, 'Unit', 'Unit', 40, null, null, null, true, -5, null, 'Unit')");
        // SQLNoKey has field rows but no key among them: one flag is false, the other null, and
        // null must count as not set. It gets no XTSqlData row, so only the field routines can use
        // it.
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag) values"
                      " ('SQLNoKey', 1, 'GoodsNo', false), ('SQLNoKey', 2, 'GoodsName', null)");
    }

    void TearDown() override
    {
        // Qt warns when a connection is removed while a handle to it is still held, so this handle
        // is let go before the base class cleans up.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(SqlDictionary, SqlTextTakesTheConditionAndItsBoundValues)
{
    // The fourth case joins this with a second condition that also calls its value Name. Both
    // values must survive: "tea%" leaves g1 and g3, and a price above 10 then drops g3, which
    // costs 4.
    const SqlCondition tea("GoodsName like :Name", {{"Name", "tea%"}}, "Name begins with tea");
    struct Case {
        const char *key;
        SqlCondition where;
        // The GoodsNo values in query order, joined with commas; an empty string means no row. The
        // last case expects none because its quotes are part of a bound value. Spliced into the
        // text, they would make the condition true for every row.
        const char *rows;
    } cases[] = {
        {"SQLGoods", tea, "g1,g3"},
        {"sqlgoods", tea, "g1,g3"},               // key in another letter case
        {"SQLGOODS", SqlCondition(), "g1,g2,g3"}, // no condition: every row
        {"SQLGoods", tea.andWith(SqlCondition("Price > :Name", {{"Name", 10}})), "g1"},
        {"SQLGoods", SqlCondition("GoodsNo = :No", {{"No", "g2' or 'x'='x"}}), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const TModuleSql sql = GetModuleSql(QString::fromLatin1(c.key), c.where);
        ASSERT_FALSE(sql.isEmpty());
        EXPECT_TRUE(sql.Sql.contains("like '%'")) << sql.Sql.toStdString(); // "%%" stands for "%"
        // The values travel beside the text under their own names, so the statement can be run
        // with exactly the parameters of the condition.
        EXPECT_EQ(sql.Params, c.where.params());
        QSqlQuery q = sqlExec(shared, sql.Sql, sql.Params);
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        EXPECT_EQ(keys.join(','), QString::fromLatin1(c.rows));
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(SqlDictionary, MissingOrUnusableTextIsReportedOnce)
{
    struct Case {
        const char *key;
        SqlCondition where;
        const char *sql;
        // The messages expected, in order. An empty list means the call must stay silent.
        QStringList texts;
    } cases[] = {
        {"NoSuchKey", SqlCondition(), "", {NoSql}},
        {"SQLEmpty", SqlCondition(), "", {NoSql}},
        {"", SqlCondition(), "", {NoSql}},
        // A template without a place for the condition runs as it stands only
        // when there is nothing to restrict.
        {"SQLFixed", SqlCondition(), "select count(*) from Goods", {}},
        {"SQLFixed", SqlCondition("GoodsNo = :No", {{"No", "g1"}}), "", {NoPlace}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The recorder lives as long as the test, so it is emptied to keep one case's messages out
        // of the next comparison.
        messages.clear();
        const TModuleSql sql = GetModuleSql(QString::fromLatin1(c.key), c.where);
        EXPECT_EQ(sql.Sql, QString::fromLatin1(c.sql));
        // When no text comes back, no bound values may come back either, or a caller could pass on
        // parameters that belong to nothing.
        if (sql.isEmpty()) {
            EXPECT_TRUE(sql.Params.isEmpty());
        }
        EXPECT_EQ(messages.texts(), c.texts);
        for (const auto &m : messages.messages())
            EXPECT_EQ(m.caption, "Error!");
    }
}

TEST_F(SqlDictionary, TemplateFormatting)
{
    // One named value is enough even when the template has two places: both receive "a = :a". With
    // no condition the place becomes 1=1, so the surrounding "where" stays valid.
    const SqlCondition a("a = :a", {{"a", 1}});
    struct Case {
        const char *templ;
        SqlCondition where;
        const char *sql;
    } cases[] = {
        {"select * from t where %s", a, "select * from t where a = :a"},
        {"select * from t where %s", SqlCondition(), "select * from t where 1=1"},
        {"select * from t where %s union select * from u where %s", a,
         "select * from t where a = :a union select * from u where a = :a"},
        {"select '100%%' where %s", a, "select '100%' where a = :a"},
        {"select 'a%b' where %s", a, "select 'a%b' where a = :a"}, // a lone % is kept
    };
    for (const auto &c : cases) {
        const TModuleSql sql = FormatModuleSql(QString::fromLatin1(c.templ), c.where);
        EXPECT_EQ(sql.Sql, QString::fromLatin1(c.sql)) << c.templ;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SqlDictionary, FieldRowsInOrderWithTheirGridWidths)
{
    // The key is given in another letter case on purpose. The rows must still be found, and DataNo
    // must come back as it is stored.
    const QList<TModuleField> fields = OpenModuleFields("sqlGOODS");
    ASSERT_EQ(fields.size(), 4);
    struct Expected {
        int serialNo;
        const char *field;
        const char *caption;
        // A positive ClientWidth is used as it is, here 150. Zero, null and -5 all give 90, and
        // the maker's FieldWidth, 60 for Price, plays no part.
        int gridWidth;
        bool readOnly;
        bool visible;
        bool key;
    } expected[] = {
        {1, "GoodsName", "Goods name", 150, true, true, false},
        {2, "GoodsNo", "Goods key", 90, true, true, true},   // ClientWidth 0
        {3, "Price", "Sale price", 90, false, false, false}, // ClientWidth NULL
        {4, "Unit", "Unit", 90, false, false, true},         // ClientWidth below 0, NULL flags
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TModuleField &f = fields.at(i);
        EXPECT_EQ(f.DataNo, "SQLGoods");
        EXPECT_EQ(f.SerialNo, expected[i].serialNo);
        EXPECT_EQ(f.SqFieldName, QString::fromLatin1(expected[i].field));
        EXPECT_EQ(f.CClientName, QString::fromLatin1(expected[i].caption));
        EXPECT_EQ(f.GridWidth(), expected[i].gridWidth);
        EXPECT_EQ(f.ReadFlag, expected[i].readOnly);
        EXPECT_EQ(f.ClientVisibleFlag, expected[i].visible);
        EXPECT_EQ(f.KeyFlag, expected[i].key);
    }
    // The maker's columns come along for the column saving.
    EXPECT_EQ(fields.at(0).SqCFieldName, "Name");
    EXPECT_EQ(fields.at(0).FieldWidth, 120);
    EXPECT_TRUE(fields.at(0).FixFlag);
    EXPECT_FALSE(fields.at(1).VisibleFlag);
    // The raw width is kept in the row; only GridWidth() replaces it with the default.
    EXPECT_EQ(fields.at(3).ClientWidth, -5);
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(OpenModuleFields("NoSuchKey").isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{NoSql});
}

TEST_F(SqlDictionary, KeyFieldOfADataSource)
{
    struct Case {
        const char *key;
        const char *field;
        QStringList texts;
    } cases[] = {
        {"SQLGoods", "GoodsNo", {}}, // the first key row by SerialNo
        {"sqlgoods", "GoodsNo", {}},
        {"SQLNoKey", "", {NoKey}},
        {"SQLFixed", "", {NoSql, NoKey}}, // no field rows at all: two messages
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        messages.clear();
        // SQLGoods has two key rows, GoodsNo with SerialNo 2 and Unit with SerialNo 4, so the
        // lower number decides.
        EXPECT_EQ(GetModuleKeyField(QString::fromLatin1(c.key)), QString::fromLatin1(c.field));
        EXPECT_EQ(messages.texts(), c.texts);
    }
}

TEST_F(SqlDictionary, FieldDictionaryCopyOnTheConnection)
{
    for (int round = 0; round < 2; ++round) { // the second call replaces the first copy
        SCOPED_TRACE(round);
        const QList<TModuleField> copy = OpenFieldDictionary("SQLGOODS");
        ASSERT_EQ(copy.size(), 4);
        EXPECT_EQ(copy.at(0).SqFieldName, "GoodsName");
        EXPECT_EQ(copy.at(3).SerialNo, 4);
        EXPECT_EQ(sqlScalar(shared, "select string_agg(SqFieldName, ',' order by SerialNo) from TDataSQL")
                      .toString(),
                  "GoodsName,GoodsNo,Price,Unit");
    }
    // Also inside a unit of work of the caller, which keeps it open.
    {
        // The routine must neither commit nor roll back a transaction it did not start. The count
        // of 2 also shows that the four rows of the earlier copy are gone.
        Transaction t(shared);
        EXPECT_EQ(OpenFieldDictionary("SQLNoKey").size(), 2);
        EXPECT_TRUE(t.active());
        EXPECT_EQ(sqlScalar(shared, "select count(*) from TDataSQL").toInt(), 2);
        t.commit();
    }
    // The copy belongs to the connection alone.
    EXPECT_TRUE(sqlScalar(db(), "select to_regclass('pg_temp.tdatasql')").isNull());
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(OpenFieldDictionary("NoSuchKey").isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{NoDD});
    // A key without rows still replaces the copy: the two SQLNoKey rows are gone, while the table
    // remains and can be queried.
    EXPECT_EQ(sqlScalar(shared, "select count(*) from TDataSQL").toInt(), 0);
}

TEST_F(SqlDictionary, DatabaseErrorsAreReportedOnceAndLeaveNothing)
{
    // Renaming the tables makes the dictionary queries fail while the connection itself stays
    // usable, so the failure path is reached without breaking the set-up.
    sqlExec(db(), "alter table XTSqlData rename to XTSqlDataGone");
    sqlExec(db(), "alter table XTSqlField rename to XTSqlFieldGone");
    struct Case {
        const char *what;
        // The routines return different types, so each case reduces its result to whether it is
        // empty.
        std::function<bool()> empty;
    } cases[] = {
        {"sql text",
         [] {
             return GetModuleSql("SQLGoods", SqlCondition("a = :a", {{"a", 1}})).isEmpty();
         }},
        {"template", [] { return GetModuleSqlTemplate("SQLGoods").isEmpty(); }},
        {"fields", [] { return OpenModuleFields("SQLGoods").isEmpty(); }},
        {"key field", [] { return GetModuleKeyField("SQLGoods").isEmpty(); }},
        {"field copy", [] { return OpenFieldDictionary("SQLGoods").isEmpty(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_TRUE(c.empty());
        // One message is expected even from the key field routine, which gives two when the rows
        // are merely absent. A database failure must not be followed by a complaint about a
        // missing key.
        EXPECT_EQ(messages.texts(), QStringList{DbFailed});
    }
}

TEST(DictionaryFalseCondition, EveryPlaceholderTakesAConditionNoRowMeets)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // Doubled percent signs are reduced here as well. In the last case the closing semicolon and
    // blank are dropped, since a semicolon inside the parentheses would be a syntax error. The
    // line break before the closing parenthesis also keeps a trailing "--" comment from swallowing
    // it.
    const Case cases[] = {
        {"select a from t where %s order by a", "select a from t where 1<>1 order by a"},
        {"select a from t where %s and b like '%%x' union select a from u where %s",
         "select a from t where 1<>1 and b like '%x' union select a from u where 1<>1"},
        // Without a place for it the text becomes a subquery under the condition.
        {"select a from t where b = 1 order by a; ",
         "select * from (\nselect a from t where b = 1 order by a\n) as dictionary_result where 1<>1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DictionarySqlWithFalseCondition(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST_F(SqlDictionary, ResultColumnsAreLearntReadOnlyFromOneStatement)
{
    const QStringList goods{"g1", "g2", "g3"};
    // Reads through db(), a different session from the one under test, so it shows what has really
    // been committed to Goods.
    const auto goodsNos = [&] {
        QStringList out;
        QSqlQuery q = sqlExec(db(), "select GoodsNo from Goods order by GoodsNo");
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // Learnt in result order, names as the server gives them.
    EXPECT_EQ(DictionaryResultColumns(shared, "select GoodsName, GoodsNo as \"Key\", 1 as n from Goods"
                                              " where %s and GoodsName like '%%a' order by GoodsNo"),
              (QStringList{"goodsname", "Key", "n"}));
    // This text has no %s, yet its own column names must come through, not something added around
    // it.
    EXPECT_EQ(DictionaryResultColumns(shared, "select GoodsNo, Price from Goods where Price > 5 order by 1"),
              (QStringList{"goodsno", "price"}));

    // Besides broken texts, the list holds ones that run but must not. "commit; delete" would
    // leave a read-only transaction before deleting, and the "with" text returns rows like a query
    // while its inner delete has no condition at all.
    const char *refused[] = {
        "",
        "selec GoodsNo from Goods where %s",
        "select GoodsNo from NoSuchTable where %s",
        "select 1 as a; select 2 as b",
        "select GoodsNo from Goods where %s; delete from Goods",
        "commit; delete from Goods",
        "with d as (delete from Goods returning GoodsNo) select GoodsNo from d where %s",
        "delete from Goods where %s",
    };
    for (const char *text : refused) {
        EXPECT_THROW(DictionaryResultColumns(shared, QString::fromUtf8(text)), DbError) << text;
        // PostgreSQL refuses further statements in a failed transaction until it is rolled back,
        // so one left open would break the next user of this connection.
        EXPECT_FALSE(Transaction::isActive(shared)) << text;
    }
    EXPECT_EQ(goodsNos(), goods);
    // The connection is usable afterwards, outside any transaction.
    EXPECT_EQ(sqlScalar(shared, "select count(*) from Goods").toInt(), 3);
    // The read-only mode must end with the transaction; if it stayed on the session, later saves
    // on the shared connection would fail.
    EXPECT_EQ(sqlScalar(shared, "select current_setting('transaction_read_only')").toString(), "off");
    EXPECT_TRUE(messages.empty());
}
