#pragma once
#include "core/framework/RootDialog.h"
#include "core/framework/RootMDI.h"
#include "core/windows/WindowRegistry.h"

#include <QMetaType>
#include <functional>

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmSetBom;

// What a node of the bill-of-materials tree stands for (the type trees have
// their own TNodeData): the goods (SelfID),
// its parent product (ParentID; a top node's own key), model, unit and the
// quantity per parent as text (empty for a top node).
struct TBomNodeData {
    QString ParentID;
    QString SelfID;
    QString Model;
    QString BaseUnit;
    QString CQuantity;
};
Q_DECLARE_METATYPE(TBomNodeData)

// The bills of materials as a tree: every product (goods with JBGoodsCombine
// rows) whose code and name contain the typed texts, its components below it
// to any depth, read in one query from the database's explosion (Expand).
// A click shows the goods' details (stock summed over every warehouse, the
// cost price masked without the cost right); "物料清单维护" edits the
// components of the selected node's goods in TfrmSetBom. Print uses the
// module's templates over the same rows.
class TfrmSCBom : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmSCBom(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *edtGoodsCode, *edtGoodsName;
    QPushButton *suiBtQuery, *btnBomMaintain;
    QToolButton *btnPrint;
    QTreeWidget *suitreeBase;
    QLabel *lblCode, *lblName, *lblModel, *lblUnit, *lblType, *lblCostPrice, *lblSTQty, *lblCQty;
    DataSet *dtsPrint; // Expand's rows of the last print
    bool CostRight = false;

    // Shows the maintenance dialog modally; true when confirmed. Tests
    // replace it.
    std::function<bool(TfrmSetBom &)> RunSetBom;

    static TBomNodeData NodeData(const QTreeWidgetItem *item);

    void suiBtQueryClick();
    void NodeClick(QTreeWidgetItem *item);
    void BomMaintainClick();

    void IniForm() override;
    bool CanPrint() override;

private:
    void clearDetail();
};

// The components of one product: code, name and model of the product shown,
// its JBGoodsCombine rows in a grid ("删除行" deletes the current one), the
// goods picker on a double-click in the code column, and "确定" replacing
// the product's rows in one transaction (a row without component is left
// out; a loop is refused by the database and nothing changes).
class TfrmSetBom : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSetBom(QWidget *parent = nullptr);
    static WindowClass windowClass();

    // Inputs: the product.
    QString strGoodsNo, strGoodsCode, strGoodsName, strGoodsModel;
    // Output: the operator confirmed and the rows were stored.
    bool blnOK = false;

    QLabel *lblGoodsCode, *lblGoodsName, *lblGoodsModel;
    DataGrid *dbgGoodsCombine;
    DataSet *dtsCombine;
    QPushButton *btnOK, *btnCancel;

    // Loads the product's rows (called on show).
    void LoadRows();
    void GridDoubleClick();
    void GoodsChosen(const QString &goodsNo, bool last);
    bool FillLine(const QString &goodsNo);
    void DeleteLineClick();
    // "确定": true when stored (the dialog then closes with blnOK).
    bool OKClick();
    void IniForm() override;

protected:
    void customEvent(QEvent *event) override;

private:
    int m_lastFilledRow = -1;
};

// Registers the bill-of-materials windows; the class names added.
QStringList RegisterBomWindows();
