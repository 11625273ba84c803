/*
 * Fills a trade test's database with a fixed supplier, client, store, account and goods, and reads
 * results back as short texts a test can compare. Seeding comes first, and its flags leave rows
 * out so that a posting can meet a missing partner, store or goods. The readers then query the
 * database, except PayLineRows, which walks the rows of a data set already loaded.
 */
#include "TradeWorld.h"

#include "TestUtil.h"
#include "platform/db/DataSet.h"

void SeedTradeWorld(const QSqlDatabase &db, const TradeWorld &world)
{
    const SqlParams balances{{"due", world.due}, {"advance", world.advance}};
    if (world.supplier)
        sqlExec(db, "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                    " values ('S1', 'S1', 'Tea farm', :due, :advance)",
                balances);
    if (world.client)
        sqlExec(db, "insert into JBClient (ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount)"
                    " values ('C1', 'C1', 'Corner shop', :due, :advance)",
                balances);
    if (world.store)
        sqlExec(db, "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
    // Inserted whatever the flags say: PartnerBalances pairs the partner with A1, and without this
    // row it would find nothing.
    sqlExec(db, "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                " values ('A1', 'A1', 'Cash', 1000)");
    // Stock rows depend on the goods, not on world.store: with store false and goods true they
    // still name W1.
    if (!world.goods)
        return;
    sqlExec(db, "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                " ('G1', 'G1', 'Green tea', 2.5), ('G2', 'G2', 'Black tea', 4)");
    sqlExec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values ('W1', 'G1', :g1, 2.5)",
            {{"g1", world.g1Stock}});
    if (world.g2Stock >= 0)
        sqlExec(db, "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values ('W1', 'G2', :g2, 4)",
                {{"g2", world.g2Stock}});
}

QString BillField(const QSqlDatabase &db, const QString &table, const QString &column, const QString &no)
{
    return sqlScalar(db, QStringLiteral("select coalesce(%1::text, '') from %2 where OrderNo = :no").arg(column, table),
                     {{"no", no}})
        .toString();
}

QStringList BillRows(const QSqlDatabase &db, const QString &sql, const QString &no)
{
    // Works on a copy because replace() changes the string in place; the number S1 goes in as
    // 'S1'.
    return rowsOf(db, QString(sql).replace(":no", "'" + no + "'"));
}

QString PartnerBalances(const QSqlDatabase &db, const char *partnerTable, const char *partnerKey, const char *partnerNo,
                        const char *dueColumn)
{
    // No matching partner gives no rows, and value(0) then returns an empty string.
    return rowsOf(db, QStringLiteral("select p.%1::float8, p.AdvanceAmount::float8, a.Amount::float8 from %2 p,"
                                     " JBAccountDetail a where p.%3 = '%4' and a.AccSubjectNo = 'A1'")
                          .arg(q(dueColumn), q(partnerTable), q(partnerKey), q(partnerNo)))
        .value(0);
}

QStringList PayLineRows(const DataSet &lines, const QStringList &amounts)
{
    QStringList out;
    for (int r = 0; r < lines.recordCount(); ++r) {
        QString row = lines.valueAt(r, "PayOrderNo").toString();
        // Lines that name no bill are skipped, so the result can be shorter than the data set.
        if (row.isEmpty())
            continue;
        for (const QString &f : amounts)
            row += QStringLiteral("|%1").arg(lines.valueAt(r, f).toDouble());
        out << row;
    }
    return out;
}
