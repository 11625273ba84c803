/*
 * Compares the sale serial in the local store with the numbers on the server and writes the higher
 * continuation back locally. Reading and writing share one local transaction, and the server is
 * only read.
 */
#include "pos/sale/SaleNumbers.h"

#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"

#include <QSqlQuery>

#include <algorithm>

namespace till
{

int AlignSaleSerial(const PosStore &server, const PosStore &local, const QDate &today)
{
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    PosStore::Transaction work(local);
    QSqlQuery row = local.exec(
        QStringLiteral("select PreNo, BillDate, BillLine from QTBill where BillName = 'SaleOrder'"));
    // Without a "SaleOrder" row nothing is written and 0 is returned.
    if (!row.next())
        return 0;
    const QString prefix =
        row.value(0).toString() + PosContext.ShopCode + today.toString(QStringLiteral("yyyyMMdd"));
    // A serial stored for another day is ignored, so a new day starts at 1.
    const int current = row.value(1).toString() == day ? std::max(1, row.value(2).toInt()) : 1;
    row.finish();
    // The numeric tails of the server's numbers with this prefix.
    const qint64 largest =
        server
            .scalar(QStringLiteral("select coalesce(max(substr(OrderNo, :n + 1)::bigint), 0)"
                                   " from QTSaleOrder where substr(OrderNo, 1, :n) = :prefix"
                                   " and substr(OrderNo, :n + 1) ~ '^[0-9]{1,18}$'"),
                    {{"n", int(prefix.size())}, {"prefix", prefix}})
            .toLongLong();
    // The serial never moves back: 7 stored and 12 on the server give 13, while 20 stored stays
    // 20.
    const int next = int(std::max<qint64>(current, largest + 1));
    local.command(
        QStringLiteral("update QTBill set BillDate = :day, BillLine = :line where BillName = 'SaleOrder'"),
        {{"day", day}, {"line", next}});
    work.commit();
    return next;
}

} // namespace till
