#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"
#include "platform/db/SqlCondition.h"

#include <functional>
#include <memory>

class BillPosting;
class QLineEdit;
class TKitComponents;

// The production stock-in bill: finished products of one finished
// manufacturing order into a warehouse, at the consumed materials' cost per
// product. Its lines are the materials consumed (issued and not yet used).
// The audit moves the product in (moving cost first), raises the order's
// InStoreQty (finishing it once all is in) and its lines' UsedQty; the
// anti-audit and the reversal take them back, the product leaving stock per
// the negative-stock option.

enum class TInStoreAction { Audit, AntiAudit, Reversal };

struct TInStoreStep {
    enum Kind { BuildRedCopy, UpdateCostPrice, ProductStock, UpdateManuOrderQty };
    Kind kind = ProductStock;
    int flag = 0; // cost and stock: 0 in, 1 out; order quantities: 1 add, 0 take back
    QString describe() const;
};

// The ordered steps of an action (the reversal posts the negated copy with
// the audit's values). Pure.
QList<TInStoreStep> InStorePostingPlan(TInStoreAction action);

// Runs the plan on stored bill `orderNo` inside the caller's transaction. The
// audit locks the manufacturing order first and refuses one that does not
// exist, is not audited or not finished. Throws on refusal or error; returns
// the copy's number for a reversal.
QString PostInStoreBill(const BillPosting &posting, TInStoreAction action, const QString &orderNo,
                        const std::function<QString()> &buildCopy = {});

class TfrmSCInStoreOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmSCInStoreOrder(QWidget *parent = nullptr);
    ~TfrmSCInStoreOrder() override;
    static WindowClass windowClass();

    QLineEdit *suidbQuantity;
    QAction *btBB; // "选生产单"
    // Chooses a manufacturing order under `filter`; the number or empty.
    std::function<QString(const SqlCondition &filter)> chooseOrder;
    // "选生产单": a finished, audited order of the workshop fills product,
    // quantity still to stock in and the materials issued and not yet used.
    void btBBClick();
    void FillFromOrder(const QString &orderNo);

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    void ShowStateRefusal(const QString &text) override;
    void bQueryExecute();

protected:
    void dtsMainAfterOpen() override;

private:
    QString post(TInStoreAction action);
    std::unique_ptr<TKitComponents> m_kit;
};

BillListDialog SCInStoreListDialog();
