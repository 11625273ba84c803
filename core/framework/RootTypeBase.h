#pragma once
#include "core/framework/RootDialog.h"
#include "core/framework/TypeTree.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmTypeEdit;

// The window of one category tree: shows the table as a tree below a root
// node (the tree's title; no node data; parent key 0), adds, modifies,
// deletes and exports nodes, and, opened by another window as a picker,
// hands the double-clicked node back.
//
// A concrete window sets TreeTableName, ParentId, SelfID and SelfName,
// creates its node dialog as TypeEdit (owned by the window), captions the
// root (RootNode()->setText(0, …)), then calls IniTypeBase() (the base
// creation handler), which loads the tree and clears the hand-over values.
//
// Opened from the main menu (owner named "frmMain") a double-click does
// nothing. Any other owner makes it a picker: a double-click on a node other
// than the root sets ReturnTypeNo, ReturnAutoCode, ReturnTypeName and
// LoginContext.ReturnTypeNo / ReturnTypeName and closes the window.
class TfrmTypeBase : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmTypeBase(const QString &name, QWidget *parent = nullptr);
    ~TfrmTypeBase() override;

    QString TreeTableName;
    QString ParentId = QStringLiteral("ParentNo");
    QString SelfID;
    QString SelfName;
    QString ReturnTypeNo;   // out: key of the picked node; empty when none was picked
    QString ReturnAutoCode; // out: its AutoCode
    QString ReturnTypeName; // out: its trimmed name
    TfrmTypeEdit *TypeEdit = nullptr;

    QTreeWidget *suitreeBase;
    QPushButton *btnAdd, *btnModify, *btnDelete, *btnExport, *btnExit;

    QTreeWidgetItem *RootNode() const;
    // Loads the tree (recursively by parent key for the window named
    // "frmExpenseType", in AutoCode order for every other) and clears
    // ReturnTypeNo and the two LoginContext hand-over values.
    void IniTypeBase();
    TypeTableColumns Columns() const;

    // The actions on the selected node.
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    void ExportClick();
    void PickNode(QTreeWidgetItem *item);
    // True when opened from the main menu.
    bool IsMaintenanceWindow() const;

protected:
    // Shows the node dialog modally; tests replace it.
    virtual void ExecTypeEdit();
    // Asks for the export file; empty when cancelled.
    virtual QString ChooseExportFile();
    void FormShow() override;
};
