#pragma once
#include "core/windows/ReportPrintService.h"
#include "platform/ui/GridColumn.h"

#include "core/routines/Rights.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class DataGrid;
class DataSet;
class QAction;
class QKeyEvent;
class QMenu;
class SqlCondition;
class TfrmFilterCondition;
struct TModuleField;

// The grid column of a dictionary field row: field SqFieldName, caption
// CClientName, width ClientWidth (90 below 1), read-only ReadFlag, visible
// ClientVisibleFlag, Tag SerialNo.
GridColumn ToGridColumn(const TModuleField &field);

// The base of every back-office window.
//
// Identity. The window's object name is its form name, given to the
// constructor; ModuleNo (the key of its rights, report templates, filter
// fields and log lines) and MDataSQL start as that name.
//
// Standard actions. The 23 actions of qelAction are QActions named bAdd,
// bEdit, … with a dynamic property "Tag" (0 as designed). Eight of them are
// guarded by rights (GuardedActions()). Once the rights of a logged-in
// operator are loaded, nothing enables a guarded action whose Tag is 0:
// setActionEnabled refuses it, and a guarded action that gets enabled any
// other way while its Tag is 0 is disabled again at once.
//
// Showing, in this order (once per opening): LoadUserRights; when the
// operator lacks the view right (OpNoViewRight 1) the window is asked to
// close and IniForm is NOT called, so no data is loaded for an operator who
// may not see it; otherwise IniForm; then, unless the window is exempt, the
// module-open log line (WriteModuleLog), also when the window closes for want
// of the view right. Closing writes " Exit" + ModuleCName + " Module" to the
// operation log unless the window is exempt or had no view right.
//
// Keys. The window installs a key filter on every widget inside it: Enter
// moves to the next control, Up and Down to the previous or next one unless
// the control uses the key (KeyActionFor), Esc closes the window;
// Ctrl+Alt+Shift+A and Ctrl+Alt+Shift+Z open the SQL dictionary editor and
// the upgrade package maker for a logged-in system administrator, and do
// nothing for anybody else.
class TfrmRoot : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ModuleNo READ ModuleNo WRITE setModuleNo)
    Q_PROPERTY(QString ModuleCName READ ModuleCName WRITE setModuleCName)
    Q_PROPERTY(QString MDataSQL READ MDataSQL WRITE setMDataSQL)
    Q_PROPERTY(QString DDataSQL READ DDataSQL WRITE setDDataSQL)
    Q_PROPERTY(QString MTableName READ MTableName WRITE setMTableName)
    Q_PROPERTY(QString DTableName READ DTableName WRITE setDTableName)
    Q_PROPERTY(int OpNoViewRight MEMBER OpNoViewRight)

public:
    explicit TfrmRoot(const QString &name = QString(), QWidget *parent = nullptr);
    ~TfrmRoot() override;

    // ---- Identity and sources.
    QString strModuleNo;    // module identity: the form's name
    QString strModuleCName; // caption in log lines; the window's caption when empty
    QString strMDataSQL;    // dictionary key of the main data source
    QString strDDataSQL;    // dictionary key of the detail data source
    QString strMTableName;  // main or header table
    QString strDTableName;  // detail table
    int OpNoViewRight = 0;  // 1 when the rights load found no view right

    QString ModuleNo() const { return strModuleNo; }
    void setModuleNo(const QString &v) { strModuleNo = v; }
    QString ModuleCName() const { return strModuleCName; }
    void setModuleCName(const QString &v) { strModuleCName = v; }
    QString MDataSQL() const { return strMDataSQL; }
    void setMDataSQL(const QString &v) { strMDataSQL = v; }
    QString DDataSQL() const { return strDDataSQL; }
    void setDDataSQL(const QString &v) { strDDataSQL = v; }
    QString MTableName() const { return strMTableName; }
    void setMTableName(const QString &v) { strMTableName = v; }
    QString DTableName() const { return strDTableName; }
    void setDTableName(const QString &v) { strDTableName = v; }

    // ---- Standard actions.
    QAction *bAdd, *bEdit, *bDeleteLine, *bDeleteOrder, *bSave, *bCancel, *bPrint, *bExport, *bExcel, *bRed,
        *bCheck, *bQuit, *bQuery, *bCopy, *bOtherA, *bOtherB, *bOtherC, *bOtherD, *bFirOrder, *bLastOrder,
        *bPreOrder, *bNextOrder, *bUnCheck;
    QList<QAction *> qelAction; // the 23 in the order above

    static QStringList StandardActionNames();
    QAction *action(const QString &name) const; // nullptr for another name
    static bool IsGuardedAction(const QAction *action);
    static int ActionTag(const QAction *action);
    // Enables or disables an action. Enabling a guarded action whose Tag is 0
    // is refused once rights apply (false). Disabling always works.
    bool setActionEnabled(QAction *action, bool enabled);
    // True once the rights of a logged-in operator were applied to the actions.
    bool RightsApplied() const { return m_rightsApplied; }

    // ---- Advanced filter.
    // The window's condition rows (the layout of XTFilterTemp): kept from one
    // search to the next, so the dialog shows the last search's conditions.
    DataSet *dtsQuery;
    // Opens the advanced search dialog on the window's XTFCondition fields
    // (by ModuleNo) and dtsQuery. `condition` becomes the condition built,
    // or stays empty when the dialog was cancelled or closed without a
    // condition row; the caller then changes nothing. False only when an
    // error occurred (it has been shown).
    bool ShowFilterCondition(SqlCondition &condition);

    // ---- Menus.
    QMenu *suiDetailMenu; // for descendants
    QMenu *suiPrintMenu;  // the module's templates (InitPrintMenu)

    // ---- Virtual operations.
    // Replaces the grid's columns by the dictionary rows of DataNo
    // (OpenModuleFields); without rows the grid keeps its columns.
    virtual void initDbGrid(DataGrid *grid, const QString &DataNo);
    // Fills suiPrintMenu with FillReportMenu(ModuleNo); its items run PrintMenuClick.
    virtual void InitPrintMenu();
    // Sets the report variable "操作员" to the operator's name (as a value).
    virtual void SetReportVariables(TReportVariables &Report);
    // False here; windows that print say true.
    virtual bool CanPrint();
    // Prints the template of a "Pm" + ReportNo item (preview when
    // LoginContext.PrintPrivew) or opens the template designer for the
    // "Designer" item; nothing unless CanPrint().
    virtual void PrintMenuClick(QAction *sender);
    // The template the designer starts a new template from when no model is
    // chosen: here a list of the first report source shown by a grid, under
    // the grid's captions and visible columns, summed where its footer sums
    // (empty when no grid prints). Documents lay out their bill.
    virtual QByteArray DefaultReportTemplate();
    // Applies the logged-in operator's rights on the module to the guarded
    // actions and sets OpNoViewRight.
    virtual void LoadUserRights();
    // Per-window initialisation; empty here.
    virtual void IniForm();
    // Before an open window is brought forward: true when the logged-in
    // operator may view it. Otherwise the operator is told so, as when the
    // rights load, the window is asked to close, and false.
    bool CheckViewRight();

    // ---- Routines.
    // One XTUserLog line stamped with the server's time and the workstation's
    // name. A failure is reported ("Writing log has failed,…") and ignored (false).
    static bool WriteUserLog(const QString &User, const QString &Content);
    // The module-open log line through P_InsertUserLog. Throws DbError.
    static void WriteModuleLog(const QString &Caption, const QString &Module, const QString &User);
    // Stores the grid's current column order and widths as the dictionary
    // rows of DataNo, in one transaction; system administrators only.
    // Columns with Tag 0, or whose Tag matches no stored row, are left out.
    // After a save the grid's columns carry their new SerialNo as Tag, so a
    // second save matches the rows just written. True when saved.
    bool SaveGridColumns(DataGrid *grid, const QString &DataNo);
    // "Set columns" of DataNo: system administrators only (others are told
    // so); runs the column settings dialog and, when it saved, says the new
    // columns show when the window is opened again.
    void OpenColumnSettings(const QString &DataNo);
    // Lists the module's XTReport rows by ReportNo as items "Pm" + ReportNo
    // captioned ReportName, then a separator, then "Designer"
    // ("Design Report..."). The menu is cleared first.
    static void FillReportMenu(const QString &ModuleNo, QMenu *menu);
    // Empties the window's edit boxes, memos, number and date editors, and
    // clears the items of its combo and list boxes.
    void ClearEditControls();
    // The grid's row-number title cell shows "No." when the column is bound
    // to a field.
    static void DrawGridNoTitle(DataGrid *grid, int column);
    // Cost masking: without the CostPriceView right the named fields show
    // "******" in the grid (and in what is exported or printed from it);
    // with it they show as "0.###". Empty names are skipped.
    static void ApplyCostPriceMask(DataGrid *grid, const QString &Field1, const QString &Field2 = QString(),
                                   const QString &Field3 = QString());

    // Start-up windows that write no log lines.
    static bool IsExemptName(const QString &name);
    bool IsExempt() const;

    // ---- Report data.
    // The data a report prints from, under the name its templates use; a
    // grid also gives its masked fields.
    void addReportDataSource(DataGrid *grid, const QString &name = QStringLiteral("frDBDataSet1"));
    void addReportDataSource(DataSet *dataSet, const QString &name = QStringLiteral("frDBDataSet1"));
    QList<TReportDataSource> ReportDataSources() const;
    // Prints `templateBytes` titled `title` with the window's report
    // variables and data sources: the preview when LoginContext.PrintPrivew,
    // otherwise straight to the default printer.
    void PrintTemplate(const QByteArray &templateBytes, const QString &title);

    // ---- Keys.
    enum class KeyAction {
        None,           // a key the window does not handle
        LeaveToControl, // the control uses it
        FocusNext,
        FocusPrevious,
        CloseForm,
        OpenSqlEditor,    // Ctrl+Alt+Shift+A
        OpenUpgradeMaker, // Ctrl+Alt+Shift+Z
    };
    // What a key pressed in `control` does:
    //   Enter: left to a data grid, a memo (QPlainTextEdit, QTextEdit), a
    //     tree (QTreeView) and an open cell editor; otherwise FocusNext.
    //   Esc: CloseForm; an open cell editor keeps it (it cancels the edit).
    //   Up/Down: left to a memo, a tree, a cell editor, a combo box that is
    //     dropped down or while Alt is held, a data grid bound to an open data
    //     set (Down always, Up unless at the first row), a list view not at
    //     its first item (Up) or last item (Down); otherwise
    //     FocusPrevious/FocusNext.
    static KeyAction KeyActionFor(QWidget *control, int key, Qt::KeyboardModifiers modifiers);
    // Handles a key of `control` (a widget of this window); true when consumed.
    virtual bool FormKeyDown(QWidget *control, QKeyEvent *event);

    // Closes the window from the event loop (its MDI frame too).
    void requestClose();
    // Closes the window now (its MDI frame too).
    void closeForm();

protected:
    // Opens the column settings dialog of DataNo ("TfrmSetColumns" through
    // the window registry, DataNo handed over as its "strIniDataNo"; it hands
    // its result back in "blnSave"); true when
    // the operator saved.
    virtual bool ExecSetColumns(const QString &DataNo);
    // Shows the advanced search dialog modally.
    virtual void ExecFilterDialog(TfrmFilterCondition &dialog);
    // The show and close handlers; descendants extend them and call these.
    virtual void FormShow();
    virtual void FormClose();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &caption);
    void enforceGuard(QAction *action);
    void watch(QWidget *widget);
    QWidget *keyTarget();
    bool ownsKey(QWidget *widget) const;
    bool moveFocus(bool next);
    void openDeveloperTool(const QString &className, const QString &logText);
    // Whether the logged-in operator's rights apply to this window.
    bool needsRights() const;
    // The operator's rights on the module; nullopt (told, asked to close)
    // when they cannot be read or hold no view right.
    std::optional<TModuleRights> readViewRights();

    bool m_rightsApplied = false;
    bool m_opened = false;
    bool m_closePosted = false;
    struct ReportSource {
        QString name;
        QPointer<DataGrid> grid;
        QPointer<DataSet> dataSet;
    };
    QList<ReportSource> m_reportSources;
};
