#pragma once
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"
#include "documents/trade/TradeSide.h"

#include <functional>

class OrderPosting;
class QCheckBox;
class QGroupBox;
class QGridLayout;

// The order window of one trade side (purchase order, sales order): the
// goods-line document over the side's order tables, with the partner,
// warehouse, delivery date, department, employee and memo in the header and
// the settlement boxes (grbSelectType) with the advance and the account.
// Audit, anti-audit and reversal post through OrderPosting inside the base's
// locked transaction; a refusal is shown in a box with an empty caption and
// the information icon, a database error with the save-error prefix. Every
// name and text comes from the side's row.
class TfrmTradeOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmTradeOrder(const TradeSide &side, QWidget *parent = nullptr);

    const TradeSide &side() const { return m_side; }

    QLineEdit *suidbPartner;     // suidbSupplier / suidbClient
    QLineEdit *suidbStoreName;
    QDateEdit *dbDtDeleryDate;
    QLineEdit *suidbDepartment;
    QLineEdit *suidbCounterMan;
    QLineEdit *suidbMemo;
    QGroupBox *grbSelectType;
    QCheckBox *chkSelectStore;
    QCheckBox *chkSelectPay;
    QCheckBox *chkSelectPayNStore;
    QLineEdit *suidbPreAmount;
    QLineEdit *suidbRePayType;

    // The checks of a bill about to be saved, in the row's order; the first
    // failure is shown (ShowError), focused and returned.
    QString ValidateBill(DataSet &header, DataSet &lines) override;
    // The lines' cost total goes into the header (a header with CKAmount).
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    // The engine's line calculation; then a quantity below the line's moved
    // quantity is shown the row's hint and set back to the moved quantity.
    void DetailFieldChanged(const QString &field) override;
    void ShowStateRefusal(const QString &text) override;
    // The query button: the side's list dialog without stopped orders.
    void bQueryExecute();

private:
    QString runPosting(const std::function<QString(const OrderPosting &)> &operation);

    const TradeSide &m_side;
};

// The list dialog of a side's orders (class, caption, keys).
BillListDialog OrderListDialog(const TradeSide &side);
