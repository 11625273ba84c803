#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrder.h"

class QCheckBox;
class QLineEdit;

// The front-desk bill viewer: the bills the tills wrote (QTSaleOrder and its
// lines) one at a time, read-only. A bill the daily balance has not taken
// yet (TotalFlag not 1) can be deleted with its lines; nothing the till
// changed when it saved the bill (member card, voucher, shift totals) is
// undone. Query windows open a bill through LoginContext.OpenOrderNo.
class TfrmQTSaleOrder : public TfrmRootOrder
{
    Q_OBJECT
public:
    explicit TfrmQTSaleOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();

    static constexpr const char *BalancedRefusal = "The Bill Daily-balance,it cannot be deleted!";

    QLineEdit *suiShopName, *suidbStoreName, *suiDBCashier, *suiDBEmployee;
    QLineEdit *suiDBAmount, *suiDBRealAmount, *suiDBAdjustAmount, *suiDBCardCode, *suidbMemo;
    QCheckBox *suiDBTotalFlag;

    // The list dialog "Select Pos Sale Order" (every bill, no state box); a
    // chosen bill is shown.
    void bQueryExecute();
    // Refuses a balanced bill, then the base's question, transaction and log.
    void bDeleteOrderExecute() override;
    // Locks the header and reads TotalFlag again inside the deletion's
    // transaction: a bill balanced after it was read (while the question was
    // open, or by a run in progress) is refused there and nothing is deleted.
    void DeleteBill(const QString &OrderNo, int flag) override;
    // Browsing only: the editing and audit actions stay disabled.
    void SetsuiToolar(int State) override;

    // TotalFlag of bill `OrderNo` on the shared connection (0 when missing).
    static int TotalFlag(const QString &OrderNo, bool lock = false);

private:
    QList<QAction *> hiddenActions() const;
};

// Registers the viewer and its list dialog; returns the classes added.
QStringList RegisterBillViewerWindows();
