#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"
#include "documents/trade/TradeSide.h"

class QCheckBox;
class QGroupBox;
class QToolButton;

// The return order of one side (purchase return order, sales return order):
// goods sent back against an audited order, filled from the order's
// received (delivered) lines, with the settlement boxes deciding what the
// audit generates. Audit, anti-audit and reversal run ReturnOrderPosting
// inside the base's locked transaction, which refuses in the window's own
// order and words (an information box without caption).
class TfrmTradeReturnOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmTradeReturnOrder(const TradeSide &side, QWidget *parent = nullptr);
    const TradeSide &side() const { return m_side; }

    QLineEdit *suidbReturnOrderNo; // ReturnOrderNo, the order returned against
    QToolButton *btSelectOrder;    // "......."
    QLineEdit *suidbPreAmount;
    QLineEdit *suidbRePayType;
    QGroupBox *grbSelectType;
    QCheckBox *chkSelectStore;
    QCheckBox *chkSelectPay;
    QCheckBox *chkSelectPayNStore;

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    // The lines' cost total goes into the header (a header with CKAmount).
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;

    // The "......." button: refused unless a new bill is entered; the order
    // list with the audited, open, unreversed orders of the header's partner
    // and warehouse; a chosen order fills the bill.
    void SelectOrderClick();
    SqlCondition SourceCondition() const;
    // Replaces header and lines by the order's received (delivered) lines.
    void FillFromOrder(const QString &orderNo);
    // The query button: the bill's list dialog; a chosen bill is shown.
    void bQueryExecute();

private:
    const TradeSide &m_side;
};

// The purchase return order ("Purchase Return Order").
class TfrmBuyReturnOrder : public TfrmTradeReturnOrder
{
    Q_OBJECT
public:
    explicit TfrmBuyReturnOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();
    void FillFromPurchaseOrder(const QString &orderNo) { FillFromOrder(orderNo); }
};

// The sales return order ("Sales Return Order").
class TfrmSaleReturnOrder : public TfrmTradeReturnOrder
{
    Q_OBJECT
public:
    explicit TfrmSaleReturnOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();
    void FillFromSalesOrder(const QString &orderNo) { FillFromOrder(orderNo); }
};

// The list dialog rows of the return orders.
QList<BillListDialog> TradeReturnListDialogs();
// Registers the return order windows and their list dialogs; the class
// names added.
QStringList RegisterTradeReturnWindows();
