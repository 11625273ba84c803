#pragma once
#include "platform/db/Sql.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class BillPosting;
class DataSet;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TfrmRootOrder;
class TfrmRootOrderBill;

// What the trade document windows share beside the goods-line base's header
// layout: the information box of a refusal and reading a source bill
// through its dictionary key.
namespace TradeHeader
{
// Shows a refusal in an information box without caption and returns it.
QString Refuse(const QString &text);
// Runs a posting operation with the logged-in operator's posting routines:
// a refusal it returns is shown in the refusal box, a database error with
// the save-error prefix; either is returned (empty: posted).
QString RunPosting(const std::function<QString(const BillPosting &)> &operation);

bool EmptyValue(const QVariant &v);
// Writes a header column the data set has, putting a browsed row into edit.
void SetHeader(DataSet &header, const QString &field, const QVariant &value);

// The rows of dictionary key `key` of the source bill `orderNo`: its text
// read whole and restricted from outside (its own aliases do not matter),
// then `condition` (a fixed text over the outer alias a).
QSqlQuery ReadSource(const QSqlDatabase &db, const QString &key, const QString &orderNo,
                     const QString &condition = {});

// The client's credit labels in `row` of `grid`: "Client Debt:"
// lblNeedRecive, "Credit Days:" lblMaxDay, "Credit Amount:" lblMaxAmount,
// starting as "00.00", "0", "00.00". The document base fills them when the
// header opens and after the client picker; here the debt follows the audit
// action too. They are shown only.
void AddCreditLabels(TfrmRootOrderBill &window, QGridLayout *grid, int row);

// Stores the lines' CKAmount sum in the header when both have the column
// (the cost of the goods of the bill).
void StoreCostTotal(DataSet &header, DataSet &lines);

// The columns a source line gives a line filled from it as they are.
extern const QStringList CopiedLineColumns;
// The header columns of partner, warehouse, department and employee.
extern const QStringList HeaderNameColumns;
} // namespace TradeHeader
