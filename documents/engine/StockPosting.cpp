/*
 * Calls the database functions that move stock and recompute cost prices, and words the message
 * for a refused movement. Both calls first insist on an open transaction, so a caller can roll
 * back the postings together with its document. A refusal arrives as data in StockMove rather than
 * as an exception; the caller passes it to refusal() and acts on the text.
 */
#include "documents/engine/StockPosting.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

// A copied QSqlDatabase refers to the same connection, so the postings join the transaction the
// caller opened on it.
StockPosting::StockPosting(const QSqlDatabase &db, bool minusStorage) : m_db(db), m_minusStorage(minusStorage) {}

void StockPosting::requireTransaction() const
{
    // Tested before any statement is sent; without a transaction a posting could stay in the
    // database after a later step failed.
    if (!sqlInTransaction(m_db))
        throw DbError(QStringLiteral("stock postings run only inside an open transaction"));
}

StockMove StockPosting::inOutCurrStock(const QString &goodsNo, const QString &storeNo, double quantity,
                                       int negInFlag, int inOutFlag) const
{
    requireTransaction();
    // The two flags are bound as int, and the casts give them the smallint type in the call.
    QSqlQuery q = sqlExec(m_db,
                          QStringLiteral("select ReturnMsg, ReturnQty, GoodsName from p_inoutcurrstock("
                                         ":goods, :store, :qty, cast(:neg as smallint), cast(:dir as smallint))"),
                          {{QStringLiteral("goods"), goodsNo},
                           {QStringLiteral("store"), storeNo},
                           {QStringLiteral("qty"), quantity},
                           {QStringLiteral("neg"), negInFlag},
                           {QStringLiteral("dir"), inOutFlag}});
    StockMove move;
    // Without a row the defaults remain, and returnMsg 0 counts as not refused.
    if (q.next()) {
        move.returnMsg = q.value(0).toInt();
        move.returnQty = q.value(1).toDouble(); // NULL reads as 0
        move.goodsName = q.value(2).toString();
    }
    return move;
}

double StockPosting::updateCostPrice(const QString &goodsNo, int inOutFlag, double quantity, double price) const
{
    requireTransaction();
    // A NULL price comes back as 0.
    return sqlScalar(m_db,
                     QStringLiteral("select CostPrice from p_updatecostprice(:goods, :qty, :price,"
                                    " cast(:dir as smallint))"),
                     {{QStringLiteral("goods"), goodsNo},
                      {QStringLiteral("qty"), quantity},
                      {QStringLiteral("price"), price},
                      {QStringLiteral("dir"), inOutFlag}})
        .toDouble();
}

QString StockPosting::refusal(const StockMove &move) const
{
    // The account option is tested here as well, because inOutCurrStock takes its negInFlag from
    // the caller and not from this object.
    if (move.returnMsg != 1 || m_minusStorage)
        return {};
    return lineRefusalText(move.goodsName, move.returnQty);
}

QString StockPosting::lineRefusalText(const QString &goodsName, double stockQty)
{
    return QStringLiteral("Goods:\"") + goodsName
           + QStringLiteral("\" out-warehouse quantity may make the quantity of stock minus! the goods of the"
                            " quantity of stock is:")
           + QString::number(stockQty, 'g', 15)
           + QStringLiteral("\n\n If minus stock is allowed, please set up in the account book parameter.。");
}

QString StockPosting::billRefusalText(const QString &goodsName)
{
    return QStringLiteral("商品\"") + goodsName + QStringLiteral("\" 的出库数量可能使库存变为负数！\n\n")
           + QStringLiteral("如果允许负库存，请在帐套参数中设置。");
}
