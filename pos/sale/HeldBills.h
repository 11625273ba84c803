#pragma once
#include <QDateTime>
#include <QString>

class DataSet;

namespace till
{

class PosStore;

// Held bills on the local store (whatever the work mode), beside
// HasHaltBills and ClearHaltBills of pos/core.

// HaltBill: the open bill (one header row, its lines) into QTHalSaleOrder
// and QTHalSaleOrderDetail in one local transaction, TillBillId included.
// A second header row is refused ("The record of the main-table can have
// only one!"), a database error rolled back and shown ("The operation of
// halting bill failed!Reason: " and the error); false then.
bool HaltBill(const PosStore &local, const DataSet &Header, const DataSet &Lines);

// RecallHaltBill for the held bill `OrderNo`: reads it and deletes it in
// one local transaction, then loads it: the header takes its OrderNo,
// EmployeeNo and TillBillId and `now` as OrderDate; its lines (goods columns
// joined from JBGoods) are appended with SerialNo from `SerialNo`, which
// grows per line. False, with nothing loaded, when the bill is gone or the
// deletion failed.
bool RecallHaltBill(const PosStore &local, const QString &OrderNo, DataSet &Header, DataSet &Lines,
                    int &SerialNo, const QDateTime &now);

} // namespace till
