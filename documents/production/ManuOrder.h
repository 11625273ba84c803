#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"
#include "platform/db/SqlCondition.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TKitComponents;

// The manufacturing order: a workshop makes a quantity of one product (goods
// with a bill of materials) between two dates; its lines are the materials,
// the product's components scaled to the quantity (the kit helpers of the
// assembly bill). Usually made from an audited plan: the audit adds the
// quantity to the plan's ManuQuantity under the plan's row lock, refusing a
// plan gone, unaudited or stopped; the anti-audit takes it back and is
// refused once product was stocked in or material taken. "完工" marks an
// audited order finished (InAllFlag 1) in one conditional update. No reversal.
class TfrmSCManuOrder : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmSCManuOrder(QWidget *parent = nullptr);
    ~TfrmSCManuOrder() override;
    static WindowClass windowClass();

    QLineEdit *suidbGoodsName, *suidbQuantity, *suidbBeginDate, *suidbEndDate, *suidbMPlanOrderNo;
    QToolButton *btSelectGoods; // "......."
    QCheckBox *chkInAllFlag;    // "生产完工", read-only
    QAction *btBB;              // "主生产计划"
    QAction *btAA;              // "完工"

    // Chooses a plan with the plan list dialog under `filter`; the number or
    // empty. The list dialog unless replaced (tests answer here).
    std::function<QString(const SqlCondition &filter)> choosePlan;

    // The product picker and any change of GoodsName: the product and its
    // components for one product; nothing chosen keeps the lines.
    void PickProduct(const QString &text);
    // A change of Quantity: the lines follow it in proportion.
    void QuantityChanged();
    // "主生产计划": an audited, open, not stopped plan fills product, finish
    // date, open quantity and plan number.
    void btBBClick();
    // "完工": marks the audited, unfinished order finished (asks first).
    void btAAClick();

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    void SetsuiToolar(int State) override;
    void ShowStateRefusal(const QString &text) override;
    void bQueryExecute();

protected:
    void dtsMainAfterOpen() override;

private:
    std::unique_ptr<TKitComponents> m_kit;
};

// The list dialog of the orders ("选择生产单"), also opened by the take,
// return and stock-in bills with their own filters.
BillListDialog SCManuListDialog();
