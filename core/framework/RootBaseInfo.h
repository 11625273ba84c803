#pragma once
#include "core/framework/RootMDI.h"
#include "platform/db/SqlCondition.h"

#include <QString>

class DataGrid;
class DataSet;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

// The list window of one kind of master data (goods, clients, warehouses…):
// the rows of a dictionary data source in a read-only grid, optionally beside
// a category tree, with add, modify, view and delete through the window's edit
// dialog, advanced search, export, print and column settings.
//
// A concrete window sets, in its constructor: MDataSQL (dictionary key of the
// list), MTableName (the table rows are added to and deleted from), BWhere
// (as a rule "1=1") and, when it has a tree, TypeTableName, BTypeNo,
// BTypeCode, BTypeName and ParentFieldName. Its edit dialog is either set as
// RootSetForm (owned by the window) or made by overriding CreateRootSetForm.
//
// Showing runs the root form's show handler (rights, IniForm, log); IniForm
// opens the list:
//   BSQL := the dictionary template (GetModuleSql), BTableKey := its key field
//   (GetModuleKeyField); either empty stops (the dictionary has said why);
//   the windows "frmClientManage" and "frmClientInfo" add the operator's
//   client visibility (ClientRightCondition, its value bound) to BWhere's
//   condition, so every later query carries it;
//   dtsBaseData is opened with the template filled with that condition; a
//   failure shows "Getting th  data Reason has failed!,reason: " + the error;
//   the grid takes its columns from the dictionary; the print menu is filled;
//   when TypeTableName is set the tree is loaded (LoadTypeTree, or
//   AddChildTypeNodes with TypesByParentKey).
//
// The tree: the root node shows every row of the base condition; any other
// node the rows whose AutoCode (column TypeAutoCodeField of the data source)
// lies in the node's branch, the code bound; BTypeNoValue and BTypeNameValue
// take the node's key and name and are handed to the edit dialog for a new row.
//
// The edit dialog sends WM_REFRESHDATA after each save; the list re-queries
// with the condition it shows and stays on the row it was on.
//
// The "Analysis" menu holds the window's report items, copies of main-menu
// entries listed for the window's Name in AnalysisMenus.h; it is filled on
// every show, and its button shows only while an item does.
class TfrmRootBaseInfo : public TfrmRootMDI
{
    Q_OBJECT
    Q_PROPERTY(QString BWhere MEMBER BWhere)
    Q_PROPERTY(QString BTableKey MEMBER BTableKey)
    Q_PROPERTY(QString BSQL MEMBER BSQL)
    Q_PROPERTY(QString TypeTableName MEMBER TypeTableName)
    Q_PROPERTY(QString BTypeNo MEMBER BTypeNo)
    Q_PROPERTY(QString BTypeCode MEMBER BTypeCode)
    Q_PROPERTY(QString BTypeName MEMBER BTypeName)
    Q_PROPERTY(QString ParentFieldName MEMBER ParentFieldName)
    Q_PROPERTY(QString BTypeNoValue MEMBER BTypeNoValue)
    Q_PROPERTY(QString BTypeNameValue MEMBER BTypeNameValue)

public:
    // Rows of the first screen; the rest comes a page of this size at a time
    // as the operator scrolls (see DataSet::openPaged).
    static constexpr int PageRows = 200;

    explicit TfrmRootBaseInfo(const QString &name, QWidget *parent = nullptr);
    ~TfrmRootBaseInfo() override;

    // ---- Properties (see above).
    QString BWhere = QStringLiteral("1=1"); // program text, no values typed by a user
    QString BTableKey;
    QString BSQL; // the dictionary template, with its one "%s"
    QString TypeTableName;
    QString BTypeNo;
    QString BTypeCode;
    QString BTypeName;
    QString ParentFieldName = QStringLiteral("ParentNo");
    QString BTypeNoValue;
    QString BTypeNameValue;
    TfrmRootSet *RootSetForm = nullptr;
    // True: the tree is filled by parent key from the top level down
    // (AddChildTypeNodes) rather than in one pass in AutoCode order.
    bool TypesByParentKey = false;
    // The column of the list's data source that carries the category's AutoCode.
    QString TypeAutoCodeField = QStringLiteral("AutoCode");

    // ---- Components.
    DataSet *dtsBaseData;
    DataGrid *dbgBaseInfo;
    QWidget *pnlLeft;           // hidden unless the window has a tree
    QTreeWidget *suiTreeType;   // the category tree in pnlLeft
    QToolBar *ToolBar;
    QToolButton *btnAnalysis;   // shown while the "Analysis" menu holds items
    QToolButton *btnPrint;
    QMenu *suipopReport;        // "Analysis"
    QMenu *pmGrid;              // the grid's pop-up menu
    QAction *miSaveInterface, *miSetColumns;

    // The condition every query of the list starts from: BWhere, and for the
    // client windows the operator's client visibility. Set by IniForm.
    const SqlCondition &BaseCondition() const { return m_base; }
    // The condition of the rows shown now (base, tree branch or search).
    const SqlCondition &CurrentCondition() const { return m_current; }

    // The edit dialog: RootSetForm, made by CreateRootSetForm the first time
    // it is needed; nullptr when the window has none.
    TfrmRootSet *EditDialog();

    // A condition for the list window made next (the desktop opens one
    // bulletin, memo or member card this way; values bound): that window
    // joins it to its base condition and the hand-over is cleared.
    static void SetHandOver(const SqlCondition &condition);

    // ---- Operations.
    void IniForm() override;
    bool CanPrint() override;
    void initDbGrid(DataGrid *grid, const QString &DataNo) override;

    // A window may allow adding only in some states (an override that
    // returns early), then run this one.
    virtual void AddClick();
    virtual void ModifyClick();
    void ViewClick(); // double-click on the grid
    virtual void DeleteClick();
    void QueryClick();
    // Shows the rows of BaseCondition() and `condition`; an empty condition
    // leaves the list as it is. BaseCondition() itself never changes.
    void ApplySearch(const SqlCondition &condition);
    void ExportClick();
    // Exports the grid's visible columns (masked fields as "******") to
    // WorkbookExportFileName(`fileName`), an .xlsx workbook; true when written.
    bool ExportTo(const QString &fileName);
    // Filters the list by a node of the tree (the root: every row).
    void TypeNodeClick(QTreeWidgetItem *item);
    // Re-runs the query of the rows shown and returns to the current row
    // (by key), or to the last row when it is gone. False when the query failed.
    bool Requery();
    // Reloads the category tree (nothing without TypeTableName).
    void LoadTypes();
    // Fills the "Analysis" menu with the window's report items (the table of
    // AnalysisMenus.h, found by the window's Name) and shows its button only
    // when an item is shown. Run on every show.
    void LoadAnalysisMenu();


protected:
    // A condition joined to BWhere for every query of the list (values
    // bound); none here.
    virtual SqlCondition ExtraBaseCondition() const { return {}; }
    // Makes the window's edit dialog (owned by this window); none here.
    virtual TfrmRootSet *CreateRootSetForm() { return nullptr; }
    // Shows the edit dialog modally.
    virtual void ExecEditDialog(TfrmRootSet *dialog);
    // The advanced filter: the condition the operator built in the root
    // form's search dialog (ShowFilterCondition); empty when none was built.
    virtual SqlCondition ChooseFilterCondition();
    // The export file the operator chose; empty when cancelled.
    virtual QString ChooseExportFile();

    void FormShow() override;
    bool event(QEvent *event) override;

private:
    bool openList(const SqlCondition &condition, bool keepPosition);
    // Goes to the row of `key`, loading the rows still missing when needed.
    bool locateRow(const QVariant &key);
    void openEditDialog(int editFlag);

    SqlCondition m_base;
    SqlCondition m_current;
    SqlCondition m_handOver; // taken when the window was made
    QAction *m_analysisTool = nullptr; // the tool bar's place of btnAnalysis
    bool m_ready = false; // IniForm opened the list
};
