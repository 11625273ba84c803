/*
 * Posts stored bills to stock, cost price, last purchase price and order progress by sending one
 * SQL statement per routine, with the line-by-line work left to the server. Each posting routine
 * first insists on an open transaction, then binds its values and runs its statement on the shared
 * connection. Stock functions answer with a row that becomes a StockMove, where returnMsg 1 means
 * refused. The whole-bill routines turn a refusal into a DbError, while InOutCurrStock returns it
 * and leaves the caller to ask refusal(). Nothing here commits or rolls back; that stays with
 * whoever opened the transaction.
 */
#include "documents/engine/BillPosting.h"

#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QSqlQuery>

// The stock, cost and progress routines; the balance routines are in
// BillPostingBalance.cpp.

BillPosting::BillPosting(const QSqlDatabase &db, const QString &operatorName, bool minusStorage)
    : m_db(db), m_operator(operatorName), m_minusStorage(minusStorage)
{
}

// Takes the operator and the minus-stock option as they are at this moment; a later change of the
// login context does not reach an object already made. The copied database handle still refers to
// the same connection, so the transaction is shared.
BillPosting BillPosting::forLogin()
{
    return BillPosting(DMFM.PADOConnetion1(), LoginContext.UserName, LoginContext.MinusStorage);
}

// Only checks and never opens a transaction. Outside one, each statement would be committed by
// itself, and a refusal further on could not undo the postings before it.
void BillPosting::requireTransaction() const
{
    if (!sqlInTransaction(m_db))
        throw DbError(QStringLiteral("bill postings run only inside an open transaction"));
}

namespace
{
// Reads the one row (ReturnMsg, ReturnQty, GoodsName) a posting function
// answers; a missing row or a NULL reads as 0 / empty.
StockMove readMove(QSqlQuery &q)
{
    // The defaults matter: without a row returnMsg stays 0, which the callers read as a movement
    // that was not refused.
    StockMove move;
    if (q.next()) {
        // Columns are read by position, so every select passed here must list ReturnMsg, ReturnQty
        // and GoodsName in this order.
        move.returnMsg = q.value(0).toInt();
        move.returnQty = q.value(1).toDouble();
        move.goodsName = q.value(2).toString();
    }
    return move;
}
} // namespace

// The negInFlag parameter hides the member function of that name, so the caller decides what is
// sent. refusal() goes by the object's own option instead; passing negInFlag() keeps the two in
// step.
StockMove BillPosting::InOutCurrStock(const QString &goodsNo, const QString &storeNo, double quantity,
                                      int negInFlag, int inOutFlag) const
{
    requireTransaction();
    // PostgreSQL does not narrow an integer to smallint by itself when it looks up a function,
    // hence the casts on the flags here and in the other calls.
    QSqlQuery q = sqlExec(m_db,
                          QStringLiteral("select ReturnMsg, ReturnQty, GoodsName from p_inoutcurrstock("
                                         ":goods, :store, :qty, cast(:neg as smallint), cast(:dir as smallint))"),
                          {{QStringLiteral("goods"), goodsNo},
                           {QStringLiteral("store"), storeNo},
                           {QStringLiteral("qty"), quantity},
                           {QStringLiteral("neg"), negInFlag},
                           {QStringLiteral("dir"), inOutFlag}});
    return readMove(q);
}

void BillPosting::SetStockBill(const QString &headerTable, const QString &orderNo) const
{
    requireTransaction();
    // The select serves only to run the function; its result is not read.
    sqlExec(m_db, QStringLiteral("select p_stockbill(:table, :no)"),
            {{QStringLiteral("table"), headerTable}, {QStringLiteral("no"), orderNo}});
}

double BillPosting::UpdateCostPrice(const QString &goodsNo, int inOutFlag, double quantity, double price) const
{
    requireTransaction();
    // The function takes its arguments in another order than this method, with the direction last;
    // binding by name keeps them matched. A NULL cost price comes back as 0.
    return sqlScalar(m_db,
                     QStringLiteral("select CostPrice from p_updatecostprice(:goods, :qty, :price,"
                                    " cast(:dir as smallint))"),
                     {{QStringLiteral("goods"), goodsNo},
                      {QStringLiteral("qty"), quantity},
                      {QStringLiteral("price"), price},
                      {QStringLiteral("dir"), inOutFlag}})
        .toDouble();
}

QString BillPosting::refusal(const StockMove &move) const
{
    // An empty text means the movement may stand. With returnMsg 1 and returnQty 3 the text names
    // a stock of 3 if minus stock is off, and is empty if it is on.
    if (move.returnMsg != 1 || m_minusStorage)
        return {};
    return lineRefusalText(move.goodsName, move.returnQty);
}

void BillPosting::UpdateCKStock(const QString &orderNo, const QString &tableName, int inOutFlag, int changCPrice,
                                int jxFlag, int isUnCheck, const QString &checkMan) const
{
    requireTransaction();
    // The function accepts only the stock bill tables; the name is a bound value.
    QSqlQuery q = sqlExec(m_db,
                          QStringLiteral("select ReturnMsg, ReturnQty, GoodsName from p_updateckstock(:no,"
                                         " cast(:dir as smallint), cast(:neg as smallint), cast(:cost as smallint),"
                                         " cast(:jx as smallint), :table, cast(:uncheck as smallint), :man)"),
                          {{QStringLiteral("no"), orderNo},
                           {QStringLiteral("dir"), inOutFlag},
                           {QStringLiteral("neg"), negInFlag()},
                           {QStringLiteral("cost"), changCPrice},
                           {QStringLiteral("jx"), jxFlag},
                           {QStringLiteral("table"), tableName},
                           {QStringLiteral("uncheck"), isUnCheck},
                           {QStringLiteral("man"), checkMan}});
    // One answer stands for the whole bill, and the message uses only the goods name, not the
    // quantity. The throw leaves the transaction open for the caller to roll back.
    const StockMove move = readMove(q);
    if (move.returnMsg == 1 && !m_minusStorage)
        throw DbError(billRefusalText(move.goodsName));
}

void BillPosting::PostLinesStock(const QString &headerTable, const QString &orderNo, int inOutFlag, bool withCost,
                                 const QString &priceColumn, const QString &storeColumn) const
{
    requireTransaction();
    // Table and columns are checked against fixed lists by the function.
    QSqlQuery q = sqlExec(m_db,
                          QStringLiteral("select ReturnMsg, ReturnQty, GoodsName from p_postlinesstock(:table, :no,"
                                         " cast(:dir as smallint), cast(:neg as smallint), :cost, :price, :store)"),
                          {{QStringLiteral("table"), headerTable},
                           {QStringLiteral("no"), orderNo},
                           {QStringLiteral("dir"), inOutFlag},
                           {QStringLiteral("neg"), negInFlag()},
                           {QStringLiteral("cost"), withCost},
                           {QStringLiteral("price"), priceColumn},
                           {QStringLiteral("store"), storeColumn}});
    // Goes through refusal(), so the error names the stock of the refused goods as well, unlike
    // the whole-bill message of UpdateCKStock.
    const QString text = refusal(readMove(q));
    if (!text.isEmpty())
        throw DbError(text);
}

void BillPosting::UpdateLastBuyPrice(const QString &linesTable, const QString &orderNo, const QDate &date) const
{
    requireTransaction();
    // Where a goods has several lines, the last line's price stands, as if
    // the lines were written one after the other. A later purchase already
    // recorded stays.
    sqlCommand(m_db,
               QStringLiteral("update JBGoods g set LastBuyDate = :date, LastBuyPrice = l.Price"
                              " from (select distinct on (d.GoodsNo) d.GoodsNo, d.Price from %1 d"
                              " where d.OrderNo = :no and d.GoodsNo is not null"
                              " order by d.GoodsNo, d.SerialNo desc) l"
                              " where g.GoodsNo = l.GoodsNo"
                              " and (g.LastBuyDate is null or cast(g.LastBuyDate as date) <= :date)")
                   .arg(sqlName(linesTable)),
               {{QStringLiteral("date"), date}, {QStringLiteral("no"), orderNo}});
}

void BillPosting::UpdateOrderFinished(const QString &linesTable, const QString &orderNo, bool add, int jxFlag,
                                      int mode) const
{
    requireTransaction();
    // The choices below treat anything but 1 as mode 2, so another value has to be stopped here.
    if (mode != 1 && mode != 2)
        throw DbError(QStringLiteral("order progress mode must be 1 or 2"));
    // mode 1: the source order line of each stock bill line; mode 2: the
    // order's own lines.
    const QString target = mode == 1 ? QStringLiteral("l.RelatedOrderNo, l.OrderSerialNo")
                                     : QStringLiteral("l.OrderNo, l.SerialNo");
    // In mode 1, lines without a source order, whether NULL or empty, are left out. The text
    // starts with a space because it is placed directly behind :no in the statement.
    const QString filter =
        mode == 1 ? QStringLiteral(" and coalesce(l.RelatedOrderNo, '') <> ''") : QString();
    // count() makes the server call the function for each selected line yet return a single row.
    // The inner select supplies the lines by SerialNo. The outer l is that inner result, which is
    // why the target columns can use the same prefix as the filter inside. Passing all three texts
    // to one arg() call fills the places together, so inserted text is not searched for place
    // markers again.
    sqlExec(m_db,
            QStringLiteral("select count(p_updatejxorderfinishi(%1, l.Quantity, cast(:add as smallint),"
                           " cast(:jx as smallint))) from (select * from %2 l where l.OrderNo = :no%3"
                           " order by l.SerialNo) l")
                .arg(target, sqlName(linesTable), filter),
            {{QStringLiteral("add"), functionAddFlag(add)},
             {QStringLiteral("jx"), jxFlag},
             {QStringLiteral("no"), orderNo}});
}

void BillPosting::UpdateManuFinished(const QString &linesTable, const QString &orderNo, int take) const
{
    requireTransaction();
    // Works like mode 1 of UpdateOrderFinished: lines without a source order are skipped and the
    // rest go by SerialNo. With take 1 the flag sent is 0, with take 0 or 2 it is 1.
    sqlExec(m_db,
            QStringLiteral("select count(p_updatemanufinishi(l.RelatedOrderNo, l.OrderSerialNo, l.Quantity,"
                           " cast(:add as smallint))) from (select * from %1 l where l.OrderNo = :no"
                           " and coalesce(l.RelatedOrderNo, '') <> '' order by l.SerialNo) l")
                .arg(sqlName(linesTable)),
            {{QStringLiteral("add"), functionAddFlag(take == 1)}, {QStringLiteral("no"), orderNo}});
}

QString BillPosting::lineRefusalText(const QString &goodsName, double stockQty)
{
    // Fifteen significant digits keep large stocks readable and hide binary rounding: 1000000
    // appears in full, where the default of six digits would give 1e+06, and 0.1 + 0.2 appears as
    // 0.3.
    return QStringLiteral("Goods:\"") + goodsName
           + QStringLiteral("\" out-warehouse quantity may make the quantity of stock minus! the goods of the"
                            " quantity of stock is:")
           + QString::number(stockQty, 'g', 15)
           + QStringLiteral("\n\n If minus stock is allowed, please set up in the account book parameter.。");
}

QString BillPosting::billRefusalText(const QString &goodsName)
{
    // Takes no quantity, so it suits a refusal where only the goods is reported; an empty name
    // leaves an empty pair of quotes.
    return QStringLiteral("商品\"") + goodsName + QStringLiteral("\" 的出库数量可能使库存变为负数！\n\n")
           + QStringLiteral("如果允许负库存，请在帐套参数中设置。");
}
