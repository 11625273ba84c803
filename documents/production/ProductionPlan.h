#pragma once
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/engine/RootSelectOrder.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// The master production plan: a header-only bill (SCMPlan, no line table)
// saying that a quantity of one finished product, goods with a bill of
// materials (CombineFlag 1), is to be made by a finish date. Audited, not
// stopped plans with Quantity above ManuQuantity are open for manufacturing
// orders, whose audits move ManuQuantity; a plan taken into one cannot be
// anti-audited. It has no reversal.
class TfrmSCMPlan : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    explicit TfrmSCMPlan(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbGoodsCode, *suidbGoodsName, *suidbBaseUnit, *suidbQuantity, *suidbFinishDate, *suidbSaleORder;
    QToolButton *btSelectGoods; // "......."
    QCheckBox *chkStopFlag;     // "终止计划"

    // The product picker: goods with a bill of materials whose name matches
    // `text` (the lookup's dialog when none or several do). Found: the
    // product, its cost price and Quantity 1; nothing: the product cleared,
    // Quantity 1. Only while the plan is added or edited.
    void PickProduct(const QString &text);
    void SelectGoodsClick();

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    // A plan taken into a manufacturing order (ManuQuantity not 0) is refused.
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    void SetsuiToolar(int State) override;
    void ShowStateRefusal(const QString &text) override;
    void bQueryExecute();
};

// The product of a plan or order: looks `text` up by name among goods with a
// bill of materials (CombineFlag 1; the lookup's dialog when none or several
// match). Found: GoodsNo, GoodsCode, GoodsName, BaseUnit, Model and CKPrice
// (the cost price) of the goods; nothing: those cleared. Quantity := 1 in
// both cases. The header's handlers of these columns stay quiet. True when a
// goods was chosen; a lookup error is shown and answers false, nothing changed.
bool PickProductGoods(DataSet &header, const QString &text);

// The plan list dialog row ("选择主生产计划单", the plans alone).
BillListDialog SCMPlanListDialog();

// Registers the production windows and their list dialogs; the class names added.
QStringList RegisterProductionWindows();
