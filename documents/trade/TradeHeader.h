#pragma once
#include "platform/db/Sql.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TfrmRootOrder;

// What the trade document windows share for their header: the grid of
// pnlMain (a caption and its control in each half of a row, a picker button
// after the control), the information box of a refusal, and reading a source
// bill through its dictionary key.
namespace TradeHeader
{
QGridLayout *Grid(const TfrmRootOrder &w);
// The caption (named `labelName` when given) and the control in half 0 or 1.
QLabel *AddLabelled(TfrmRootOrder &w, int row, int half, const QString &label, QWidget *control,
                    const QString &labelName = {});
// A picker edit bound to `nameColumn` and its button, both with Tag `tag`.
QLineEdit *AddPicker(TfrmRootOrder &w, int row, int half, const QString &label, int tag, const QString &nameColumn,
                     const QString &editName, const QString &buttonName);
// Shows a refusal in an information box without caption and returns it.
QString Refuse(const QString &text);

bool EmptyValue(const QVariant &v);
// Writes a header column the data set has, putting a browsed row into edit.
void SetHeader(DataSet &header, const QString &field, const QVariant &value);

// The rows of dictionary key `key` of the source bill `orderNo`: its text
// read whole and restricted from outside (its own aliases do not matter),
// then `condition` (a fixed text over the outer alias a).
QSqlQuery ReadSource(const QSqlDatabase &db, const QString &key, const QString &orderNo,
                     const QString &condition = {});

// The columns a source line gives a line filled from it as they are.
extern const QStringList CopiedLineColumns;
// The header columns of partner, warehouse, department and employee.
extern const QStringList HeaderNameColumns;
} // namespace TradeHeader
