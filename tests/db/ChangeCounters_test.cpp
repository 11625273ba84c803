// The tills' change counters (DownLogNo) in the account template: every
// table that has one keeps an index on it, so raising a row's counter to the
// table's largest plus one reads that largest value from the index's end and
// never scans the table (a scan grows with the table while every other
// save of the table waits for the raise's lock).
#include "PgTest.h"
#include "common/DownLog.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace
{

class ChangeCounters : public PgTest
{
protected:
    QStringList tables(const char *sql)
    {
        QStringList out;
        QSqlQuery q = sqlExec(db(), QString::fromLatin1(sql));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

TEST_F(ChangeCounters, EveryCountedTableHasAnIndexLedByItsCounter)
{
    const QStringList counted =
        tables("select c.relname from pg_class c"
               " join pg_namespace n on n.oid = c.relnamespace and n.nspname = 'public'"
               " join pg_attribute a on a.attrelid = c.oid and a.attname = 'downlogno'"
               " where c.relkind = 'r' order by 1");
    for (const char *table : {"qtcards", "qtvoucher", "jbgoods", "jbstore", "jbemployee", "qtcashier"})
        EXPECT_TRUE(counted.contains(QLatin1String(table))) << table;
    const QStringList unindexed =
        tables("select c.relname from pg_class c"
               " join pg_namespace n on n.oid = c.relnamespace and n.nspname = 'public'"
               " join pg_attribute a on a.attrelid = c.oid and a.attname = 'downlogno'"
               " where c.relkind = 'r' and not exists (select 1 from pg_index i"
               " where i.indrelid = c.oid and i.indkey[0] = a.attnum and i.indpred is null)"
               " order by 1");
    EXPECT_TRUE(unindexed.isEmpty()) << unindexed.join(", ").toStdString();
}

TEST_F(ChangeCounters, RaisingACounterScansNoTable)
{
    // Tables large enough that the planner reads a scan as it would on a shop's server.
    sqlExec(db(), "insert into QTCards (CardNo, CardsCode, CardType, SalesType, DownLogNo)"
                  " select 'C' || g, 'V' || g, 'Common card', 'Consume at member price', g"
                  " from generate_series(1, 5000) g");
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, DownLogNo)"
                  " select 'G' || g, 'C' || g, 'Goods ' || g, g from generate_series(1, 5000) g");
    sqlExec(db(), "analyze QTCards");
    sqlExec(db(), "analyze JBGoods");

    struct Case {
        const char *table, *key, *value;
    } cases[] = {{"QTCards", "CardsCode", "V2500"}, {"JBGoods", "GoodsNo", "G17"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        Transaction t(db());
        EXPECT_EQ(RaiseDownLogNo(db(), c.table, c.key, c.value), 5001);
        // Scans this transaction started on the table so far.
        const SqlParams table{{"t", QString::fromLatin1(c.table).toLower()}};
        EXPECT_EQ(sqlScalar(db(), "select pg_stat_get_xact_numscans(cast(:t as regclass))", table).toInt(),
                  0);
        EXPECT_GE(sqlScalar(db(),
                            "select sum(pg_stat_get_xact_numscans(i.indexrelid)) from pg_index i"
                            " where i.indrelid = cast(:t as regclass)",
                            table)
                      .toInt(),
                  2)
            << "the key and the largest counter read from indexes";
    }
}
