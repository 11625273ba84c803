#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"
#include "documents/trade/TradeSide.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QToolButton;

// The stock bill of one side (purchase stock bill, sales stock bill):
// goods received from (delivered to) a partner or returned, entered by hand
// or filled from an audited order or return order with open quantity, paid
// at audit when "Paid" is checked. Audit, anti-audit and reversal run
// StockBillPosting inside the base's locked transaction, which refuses in
// the window's own order and words (an information box without caption).
class TfrmTradeStockBill : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmTradeStockBill(const TradeSide &side, QWidget *parent = nullptr);
    const TradeSide &side() const { return m_side; }

    QComboBox *suiCmbInStoreType; // the kind; item data InOutTypeNo 1 / 2
    QLineEdit *suidbBuyOrder;     // BillOrderNo, the source
    QToolButton *bt;              // chooses the source
    QCheckBox *chkCollateMoney;   // "Paid"
    QLineEdit *suidbRePayType;    // RePayName
    QLineEdit *suidbPayAmount;    // PatchAmount
    QLabel *lblDBPayAmount;       // PayAmount

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    void SetsuiToolar(int State) override;

    // The source button: refusals, then the source list of the kind with
    // the partner's (or warehouse's) open audited orders; a chosen number
    // fills the bill.
    void btClick();
    // The condition of the source list for the header shown.
    SqlCondition SourceCondition() const;
    // Replaces the lines by the open quantities of the audited order
    // (kind 1) or return order (kind 2) `orderNo`, with its header.
    void FillFromSource(int kind, const QString &orderNo);
    void FillFromPurchaseOrder(const QString &orderNo) { FillFromSource(1, orderNo); }
    void FillFromPurchaseReturnOrder(const QString &orderNo) { FillFromSource(2, orderNo); }
    // The query button: the bill's list dialog; a chosen bill is shown.
    void bQueryExecute();
    // The kind the box shows: 1, 2, or 0 for none.
    int ShownKind() const;

protected:
    void dtsMainAfterOpen() override;
    void dtsDetailAfterOpen() override;

private:
    const TradeSide &m_side;
};

// The purchase stock bill ("Purchase Bill").
class TfrmCKJHOrder : public TfrmTradeStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKJHOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();
};

// The sales stock bill ("Sales Bill"), with the client's credit labels.
class TfrmCKXSOrder : public TfrmTradeStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKXSOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();
    void FillFromSalesOrder(const QString &orderNo) { FillFromSource(1, orderNo); }
    void FillFromSalesReturnOrder(const QString &orderNo) { FillFromSource(2, orderNo); }
};

// The list dialog rows of the trade stock bills.
QList<BillListDialog> TradeStockBillListDialogs();
// Registers the trade stock bill windows and their list dialogs; the class
// names added.
QStringList RegisterTradeStockWindows();
