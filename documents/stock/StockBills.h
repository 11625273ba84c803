#pragma once
#include "documents/engine/RootOrderBill.h"
#include "documents/stock/StockBillFlow.h"

class QComboBox;
class QGridLayout;

// A stock bill window: the document base run by the bill's descriptor. It
// takes tables, keys and bill type from the bill catalogue row, checks the
// descriptor's rules on saving, and audits, anti-audits and reverses by the
// posting plan, executed inside the base's status transaction. A concrete
// bill adds its header controls and its own line handlers.
class TfrmStockBill : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmStockBill(const QString &windowClass, QWidget *parent = nullptr);

    const TStockBillDescriptor &descriptor() const { return m_descriptor; }

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    void SetsuiToolar(int State) override;
    // The query button: the bill's list dialog; a chosen bill is shown.
    void bQueryExecute();

protected:
    void dtsDetailAfterOpen() override;
    QString runPlan(TStockAction action, DataSet &header);
    // Answers of the pre-audit step; the plan reads them like header columns.
    QVariantMap PlanAnswers;

private:
    TStockBillDescriptor m_descriptor;
};

// Beginning stock: opening quantities and cost prices of one warehouse.
class TfrmInitStoreGoods : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmInitStoreGoods(QWidget *parent = nullptr);
    static WindowClass windowClass();
    // The engine's line calculation, then CKAmount := Quantity × CKPrice.
    void DetailFieldChanged(const QString &field) override;
    void HookDetailFields() override;
};

// Warehouse transfer from OutStoreNo to InStoreNo.
class TfrmCKMove : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKMove(QWidget *parent = nullptr);
    static WindowClass windowClass();
    // Replaces the engine's line calculation: unit quantity and base
    // quantity follow each other through UnitRate (0 or empty counts as 1),
    // MixUnit, Amount and CKAmount follow the quantity.
    void DetailFieldChanged(const QString &field) override;
    void HookDetailFields() override;
};

// Other receipts and issues, one direction per bill, classified by an in/out type.
class TfrmCKOtherInOut : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKOtherInOut(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QComboBox *cmbInOutFlag; // "In-Warehouse Type" / "Out-Warehouse Type"
    QComboBox *cmbInOutType; // the types of the chosen direction, bound to InOutTypeNo
    // The type list's query: constants only in its condition.
    QString strListSQL = QStringLiteral("Select* From JBSTInOutType Where %s");

    // The direction box changed by the operator (index 0 in, 1 out): the
    // type list narrows to that direction and the chosen type is cleared.
    void InOutFlagChanged(int index);
    // Reopens the type list: -1 every type, 0 in, 1 out.
    void OpenTypeList(int direction);
    QString SaveBill(int flag) override;
    void SetsuiToolar(int State) override;

protected:
    void dtsMainAfterOpen() override;
};

// Registers the stocktaking windows (StockTaking.cpp); the class names added.
QStringList RegisterStocktakingWindows();
// Registers the stock bill windows and their list dialogs; the class names added.
QStringList RegisterStockWindows();
