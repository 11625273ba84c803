/*
 * Lets the cashier choose one of the halted bills in the local store. The upper table lists the
 * bills, and each change of its current cell reloads the lower table with that bill's lines. Pick,
 * reached by double click or Enter, copies the order and employee numbers into public fields and
 * accepts the dialog; the caller reads them there, and blnSave tells a pick from a cancel.
 */
#include "pos/sale/HaltBillList.h"

#include "pos/core/PosStore.h"
#include "pos/sale/TillTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace till
{

TfrmHaltSaleOrder::TfrmHaltSaleOrder(const PosStore &local, QWidget *parent) : QDialog(parent), m_local(local)
{
    setObjectName(QStringLiteral("frmHaltSaleOrder"));
    setWindowTitle(QStringLiteral("Get halt bill"));
    auto *root = new QVBoxLayout(this);
    grdBills = MakeTillTable(this, QStringLiteral("grdBills"),
                             {QStringLiteral("Bill No"), QStringLiteral("Bill Date"),
                              QStringLiteral("Cashier"), QStringLiteral("Shopping Guide"),
                              QStringLiteral("Amount"), QStringLiteral("EmployeeNo")});
    // The employee number is not shown, but Pick reads it from this column, so its position must
    // match the sixth column of the select in LoadBills.
    grdBills->setColumnHidden(5, true);
    grdLines =
        MakeTillTable(this, QStringLiteral("grdLines"),
                      {QStringLiteral("Item"), QStringLiteral("Goods Code"), QStringLiteral("Bar Code"),
                       QStringLiteral("Goods Name"), QStringLiteral("Price"), QStringLiteral("Disc"),
                       QStringLiteral("Qty"), QStringLiteral("Amount"), QStringLiteral("Memo")});
    SetTillMoneyColumns(grdBills, {4});
    SetTillMoneyColumns(grdLines, {4, 7});
    root->addWidget(grdBills, 1);
    root->addWidget(grdLines, 1);
    connect(grdBills, &QTableWidget::currentCellChanged, this, [this] { LoadLines(); });
    connect(grdBills, &QTableWidget::cellDoubleClicked, this, [this] { Pick(); });
    resize(760, 480);
    LoadBills();
}

void TfrmHaltSaleOrder::LoadBills()
{
    QSqlQuery q = m_local.exec(
        QStringLiteral("select h.OrderNo, h.OrderDate, c.CashierName, e.EmployeeName, h.Amount, h.EmployeeNo"
                       " from QTHalSaleOrder h left join QTCashier c on c.CashierNo = h.CashierNo"
                       " left join JBEmployee e on e.EmployeeNo = h.EmployeeNo order by h.OrderNo"));
    FillTillTable(grdBills, q);
    if (grdBills->rowCount() > 0)
        grdBills->selectRow(0);
    // Called directly as well, since an empty bill list selects no row and so may send no cell
    // change.
    LoadLines();
}

void TfrmHaltSaleOrder::LoadLines()
{
    const int row = grdBills->currentRow();
    // Without a current row the number is empty, and the query still runs so that the lower table
    // is refilled.
    const QString orderNo = row >= 0 && grdBills->item(row, 0) ? grdBills->item(row, 0)->text() : QString();
    QSqlQuery q = m_local.exec(
        QStringLiteral("select a.SerialNo, b.GoodsCode, b.BarCode, b.GoodsName, a.Price, a.Discount,"
                       " a.Quantity, a.Amount, a.Memo from QTHalSaleOrderDetail a"
                       " left join JBGoods b on b.GoodsNo = a.GoodsNo where a.OrderNo = :no"
                       " order by a.SerialNo"),
        {{"no", orderNo}});
    FillTillTable(grdLines, q);
}

void TfrmHaltSaleOrder::Pick()
{
    const int row = grdBills->currentRow();
    // With no bill to take, the dialog stays open and the result fields keep their values.
    if (row < 0 || !grdBills->item(row, 0))
        return;
    blnSave = true;
    strHalOrderNo = grdBills->item(row, 0)->text();
    strEmployeeNo = grdBills->item(row, 5) ? grdBills->item(row, 5)->text() : QString();
    accept();
}

void TfrmHaltSaleOrder::keyPressEvent(QKeyEvent *event)
{
    // Handled before QDialog sees the key, which would otherwise go to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Pick();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace till
