/*
 * Moves an open bill out to two tables of the local store and brings it back. HaltBill turns the
 * header and lines into inserts; RecallHaltBill copies the stored rows into memory, deletes them,
 * and fills the caller's data sets only once the delete has been committed. Each works inside a
 * single PosStore::Transaction, so a header and its lines are stored or removed together. A
 * DbError ends in false in both, but only HaltBill shows a message.
 */
#include "pos/sale/HeldBills.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace till
{

bool HaltBill(const PosStore &local, const DataSet &Header, const DataSet &Lines)
{
    // An empty header is refused with the same text, since the count has to be exactly 1.
    if (Header.recordCount() != 1) {
        ShowError(QStringLiteral("The record of the main-table can have only one!"));
        return false;
    }
    try {
        PosStore::Transaction work(local);
        local.ExecRowsAsInserts(local.BuildInsertTemplate(QStringLiteral("QTHalSaleOrder"), Header), Header);
        local.ExecRowsAsInserts(local.BuildInsertTemplate(QStringLiteral("QTHalSaleOrderDetail"), Lines),
                                Lines);
        work.commit();
    } catch (const DbError &e) {
        MessageService::current().show(
            QString(), QStringLiteral("The operation of halting bill failed!Reason: ") + e.message(),
            MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    return true;
}

bool RecallHaltBill(const PosStore &local, const QString &OrderNo, DataSet &Header, DataSet &Lines,
                    int &SerialNo, const QDateTime &now)
{
    QVariant employeeNo, tillBillId;
    std::vector<QSqlRecord> lines;
    try {
        PosStore::Transaction work(local);
        QSqlQuery head = local.exec(
            QStringLiteral("select EmployeeNo, TillBillId from QTHalSaleOrder where OrderNo = :no"),
            {{"no", OrderNo}});
        if (!head.next())
            return false;
        // The values are copied out before finish(), which releases the row they are read from.
        employeeNo = head.value(0);
        tillBillId = head.value(1);
        head.finish();
        // The left join keeps a line whose GoodsNo has no JBGoods row; its goods columns are then
        // NULL. The sort order matters because the lines are renumbered in it below.
        QSqlQuery q = local.exec(
            QStringLiteral("select a.*, b.GoodsCode, b.BarCode, b.ProduceArea,"
                           " b.GoodsName as GoodsNAme, b.Model, b.BaseUnit, b.MinSPrice"
                           " from QTHalSaleOrderDetail a left join JBGoods b on a.GoodsNo = b.GoodsNo"
                           " where a.OrderNo = :no order by a.SerialNo"),
            {{"no", OrderNo}});
        while (q.next())
            lines.push_back(q.record());
        q.finish();
        local.command(QStringLiteral("delete from QTHalSaleOrderDetail where OrderNo = :no"),
                      {{"no", OrderNo}});
        local.command(QStringLiteral("delete from QTHalSaleOrder where OrderNo = :no"), {{"no", OrderNo}});
        work.commit();
    } catch (const DbError &) {
        // The held bill stays stored; nothing is loaded.
        return false;
    }
    // The existing first row is edited and none is appended, so the caller must supply a header
    // that already has its row.
    Header.first();
    Header.edit();
    Header.setValue(QStringLiteral("OrderNo"), OrderNo);
    Header.setValue(QStringLiteral("EmployeeNo"), employeeNo);
    Header.setValue(QStringLiteral("OrderDate"), now);
    // A NULL or empty stored TillBillId leaves the header's own value in place.
    if (Header.hasField(QStringLiteral("TillBillId")) && !tillBillId.toString().isEmpty())
        Header.setValue(QStringLiteral("TillBillId"), tillBillId);
    Header.post();
    for (const QSqlRecord &r : lines) {
        Lines.append();
        for (int i = 0; i < r.count(); ++i) {
            const QString name = r.fieldName(i);
            if (name.compare(QLatin1String("SerialNo"), Qt::CaseInsensitive) == 0 || !Lines.hasField(name))
                continue;
            // Later duplicates (the joined MinSPrice) win over the line's own.
            Lines.setValue(name, r.value(i));
        }
        // The stored SerialNo was skipped above. With SerialNo at 5, three lines get 5, 6 and 7,
        // and the caller's counter ends at 8.
        Lines.setValue(QStringLiteral("SerialNo"), SerialNo++);
        Lines.post();
    }
    return true;
}

} // namespace till
