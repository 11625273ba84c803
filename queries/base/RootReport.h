#pragma once
#include "core/framework/FilterWhere.h"
#include "core/framework/RootMDI.h"
#include "platform/db/SqlCondition.h"
#include "queries/base/QuickSearch.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TFooterTotals;
struct TQueryField;

// The base of every query window: the result of one dictionary data source
// (its "%s" takes the condition) in a read-only grid, with the quick-search
// panel, the advanced search, the date presets of "Time", footer totals,
// export, printing, the drill-down from summary to list to bill and the
// grid's pop-up menu.
//
// Conditions are SqlConditions: FixQueryStr (program text, never changed
// after creation) and Querystr combine with andWith, so an "Or" of the
// advanced search never escapes the fixed condition; every value typed,
// picked or handed over from a row is bound.
//
// The result is read page by page (DataSet::openPaged, PageRows a page): the
// first page shows at once, more as the grid scrolls; a title click, while
// rows are missing, asks the server for the rows in that order (quoted result
// columns), Ctrl+click adds a column. The row count and the footer sums come
// from one aggregate statement over the whole result that runs on a
// connection of its own (TFooterTotals), so the window stays usable; a new
// search or closing cancels it and an outdated total never reaches the footer.
// When the first statement already read the whole result, count and sums are
// taken from its rows: no second statement, and the footer matches the rows.
// Export and print read the whole result first.
class TfrmRootReport : public TfrmRootMDI
{
    Q_OBJECT
public:
    static constexpr int PageRows = 200;
    // Quick-search fields on one line of the panel: five with their pickers
    // and "Search" fit a 1280-pixel-wide main window.
    static constexpr int QuickFieldsPerRow = 5;

    explicit TfrmRootReport(const QString &name, QWidget *parent = nullptr);
    ~TfrmRootReport() override;

    // ---- Properties.
    QString ReportSQL;         // the dictionary template with its "%s"
    SqlCondition Querystr;     // the current condition (empty: every row)
    QString QueryExplain;      // its readable text ("查询条件" in print)
    SqlCondition FixQueryStr;  // restricts every query of the window
    QStringList SumFieldsList; // "Total" column, then summed columns; empty: no footer
    int ViewFormType = 0;      // 1 summary, 2 list, 0 neither
    QStringList
        PageOrder; // result columns ordering the pages, a unique key of the result (empty: the whole row)
    // Rows a statement reads. A window whose result is bounded by master data
    // (a summary with one row per goods) reads it whole at once.
    int PageSize = PageRows;
    QStringList CostColumns;  // masked without the CostPriceView right
    bool TitleSorting = true; // false: rows keep the SQL's order
    // A window whose SQL binds named parameters instead of taking a condition:
    // ParameterValues are bound as they stand. Until the first valid Search
    // (ParametersRead) the window shows no rows, only the columns.
    bool NamedParameters = false;
    SqlParams ParameterValues;
    bool ParametersRead = false;

    // ---- Components.
    DataSet *dtsReport;
    DataGrid *dbgReport;
    QToolBar *ToolBar;
    QToolButton *btnQuery, *btnTime, *btnPrint;
    QMenu *pmQueryMode, *pmTime;
    // The grid's pop-up menu: "Save interface" stores the grid's column order
    // and widths, "Set Columns" opens the column settings of MDataSQL (both
    // for system administrators).
    QMenu *pmGrid;
    QAction *miSaveInterface, *miSetColumns;
    QAction *miQuickSearch, *miAdvancedSearch;
    QAction *tbB; // "List"
    QAction *tbC; // "Bill"
    QWidget *pnlQueryExplain;
    QLabel *lblExplain;
    QWidget *pnlSimpleQuery;
    QPushButton *suiBtQuery;

    // Places a control of the quick-search panel as a row describes it (a
    // date edit for operators 31 and 32, an edit otherwise, a "......." button
    // beside an edit with a picker). Returns the edit.
    QLineEdit *AddQuickField(const TQueryField &field);
    // The direct children of the panel as the search reads them.
    QList<TQuickControl> QuickControls() const;
    // The panel's condition rows (QuickFilterRows of QuickControls).
    QList<TFilterConditionRow> FillQuickFilter() const;

    // ---- Operations.
    void IniForm() override;
    void initDbGrid(DataGrid *grid, const QString &DataNo) override;
    void SetReportVariables(TReportVariables &Report) override;
    bool CanPrint() override;
    virtual void SetSumFooter();
    virtual void ApplyAdvancedQuery();
    // Applies a preset range: with the quick panel shown the date edits of
    // Tag 31 and 32 take the days and Search runs; otherwise the module's
    // preset date columns (XTFCondition DataType 3, TypeValue 2) are
    // restricted to the days and Querystr becomes what ran.
    virtual void SetDateRange(bool QuickPanelVisible, const QString &Explanation, const QDate &BeginDate,
                              const QDate &EndDate);
    // Double-click, "List" and "Bill"; nothing here.
    virtual void ShowDrillDown(int ViewFormType);
    // Opens the document window of a bill-type name (the document catalogue's
    // names, compared exactly) when its class is registered; the window it
    // opened, else nullptr.
    virtual QWidget *OpenBillByTypeName(const QString &TypeName);

    // "Search": the panel's condition, or a pending drill-down hand-over once.
    // False when the rows could not be read or the panel holds a value that
    // is not a number where one is needed (a hint says so; rows stay).
    virtual bool QueryClick();
    // Re-reads the rows of the condition shown.
    bool RefreshClick();
    void ToggleExplainClick();
    void QuickSearchClick();
    void AdvancedSearchClick();
    void PresetClick(TDatePreset preset);
    void ExportClick();
    // Writes the whole result to WorkbookExportFileName(`fileName`); true
    // when written.
    bool ExportTo(const QString &fileName);
    void exitClick();

    // The condition the rows shown were read with (fixed and current).
    const SqlCondition &ShownCondition() const { return m_shown; }
    // Waits for the footer totals of the last query (tests and print).
    bool WaitForTotals(int ms = 30000);
    // The server's whole-result row count of the last query (-1 until known).
    qlonglong TotalRows() const { return m_totalRows; }

    // Hand-over of a drill-down to the next query window's Search: the
    // condition with its bound values (LoginContext.DrillQueryStr and
    // DrillQueryExplain carry its text and explanation).
    static void SetDrillHandOver(const SqlCondition &condition, const QString &explain);
    static void ClearDrillHandOver();

protected:
    // Opens the rows of FixQueryStr and `condition`; false (message shown)
    // when the server refused.
    bool OpenReport(const SqlCondition &condition);
    // Closes the open window of `formName` through its close question, then
    // opens the class owned by this window; nullptr when the close was
    // refused or the class is not registered.
    QWidget *OpenDrillTarget(const QString &formName);
    // The server's date (presets and the default period).
    virtual QDate ServerDate() const;
    virtual SqlCondition ChooseFilterCondition();
    virtual QString ChooseExportFile();
    // Fills the edits of a picker kind (and the kept AutoCode of a category
    // kind); with nothing picked they are emptied.
    virtual void PickClick(int kind);
    // The AutoCode kept for a category kind's picked node; empty when none.
    QString PickedAutoCode(int kind) const { return m_pickedAutoCode.value(kind); }
    void FormClose() override;
    // Enter or a double-click in an edit with a picker opens the picker.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void totalsArrived(const QVariantList &values, const QString &error);
    void startTotals(const QString &sql, const SqlParams &params);
    // Count and sums over the rows read, when they are the whole result.
    void totalsFromRows();

    TFooterTotals *m_totals;
    SqlCondition m_shown;
    qlonglong m_totalRows = -1;
    QHash<int, QString> m_pickedAutoCode; // category kind -> AutoCode
    QList<QPointer<QWidget>> m_drilled;   // windows this one opened
    bool m_ready = false;
};
