/*
 * Runs a module's stored SQL under a condition and shows the rows in a grid, page by page, with
 * sums in the footer. IniForm must load ReportSQL first; while it is empty the search, refresh and
 * date methods return without running. The quick edits, the filter dialog and the date presets end
 * in Querystr and QueryExplain, which OpenReport then runs and Refresh runs again. OpenReport
 * takes its totals from the loaded rows or from a second statement, and both ways meet in
 * totalsArrived. A drill-down passes its condition through one process-wide hand-over, which the
 * next QueryClick with SQL to run reads and clears.
 */
#include "queries/base/RootReport.h"

#include "common/Messages.h"
#include "core/framework/GridMenu.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlDictionary.h"
#include "core/windows/MasterDataPickers.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "queries/base/FooterTotals.h"
#include "queries/base/QueryCatalogue.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace
{
const char *const NoDataToPrint = "No data can be printed!";
const char *const GettingDataFailed = "Getting th  data Reason has failed!,reason: ";
const char *const TotalText = "Total";
// Rows an .xlsx worksheet holds beside its header row.
constexpr int SheetRows = 1048575;

// The function-local static gives the whole process one condition, built on first use, so the
// window that sets it and the window that reads it need not know each other.
SqlCondition &handOver()
{
    static SqlCondition condition;
    return condition;
}

// Relies on the "DateEdit" property AddQuickField sets; an edit without it yields an invalid
// variant, which reads as false.
bool isDateEdit(const QObject *o)
{
    return o->property("DateEdit").toBool();
}

// These kinds filter by the AutoCode kept in m_pickedAutoCode instead of by the text of the edit.
// lkDepartment is picked from a tree too but is not one of them, so it filters by its name.
bool isCategoryKind(int kind)
{
    return kind == lkSupplierType || kind == lkClientType || kind == lkGoodsType;
}
} // namespace

// The condition is kept twice: as an object with its parameters, and as text in LoginContext.
// QueryClick accepts the object only while both texts agree, so the two must be set together here.
void TfrmRootReport::SetDrillHandOver(const SqlCondition &condition, const QString &explain)
{
    handOver() = condition;
    LoginContext.DrillQueryStr = condition.text();
    LoginContext.DrillQueryExplain = explain;
}

void TfrmRootReport::ClearDrillHandOver()
{
    handOver() = SqlCondition();
    LoginContext.DrillQueryStr.clear();
    LoginContext.DrillQueryExplain.clear();
}

// Builds the widgets and connects them but runs no SQL; that waits for IniForm. The footer and the
// "List" and "Bill" actions start hidden because what they depend on, SumFieldsList and
// ViewFormType, is looked at there.
TfrmRootReport::TfrmRootReport(const QString &name, QWidget *parent)
    : TfrmRootMDI(name, parent), dtsReport(new DataSet(this)), m_totals(new TFooterTotals(this))
{
    dtsReport->setObjectName(QStringLiteral("dtsReport"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ToolBar);

    pmQueryMode = new QMenu(this);
    miQuickSearch = pmQueryMode->addAction(QStringLiteral("Quik Search"));
    miQuickSearch->setObjectName(QStringLiteral("miQuickSearch"));
    miAdvancedSearch = pmQueryMode->addAction(QStringLiteral("Advanced Search"));
    miAdvancedSearch->setObjectName(QStringLiteral("miAdvancedSearch"));
    // The caption doubles as the search mode: the handler of bQuery compares it at each click, so
    // changing this wording means changing the comparison and AdvancedSearchClick as well.
    bQuery->setText(QStringLiteral("Advanced Search"));
    btnQuery = new QToolButton(this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setDefaultAction(bQuery);
    btnQuery->setMenu(pmQueryMode);
    btnQuery->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addWidget(btnQuery);

    pmTime = new QMenu(this);
    // The fixed date serves only to obtain the caption. The real range is worked out in
    // PresetClick when the entry is chosen, so a window left open overnight still gets the right
    // day.
    for (TDatePreset p : DatePresets()) {
        QAction *a = pmTime->addAction(DatePresetRange(p, QDate(2000, 1, 1)).Caption);
        connect(a, &QAction::triggered, this, [this, p]() { PresetClick(p); });
    }
    bOtherC->setText(QStringLiteral("Time"));
    btnTime = new QToolButton(this);
    btnTime->setObjectName(QStringLiteral("btnTime"));
    btnTime->setDefaultAction(bOtherC);
    btnTime->setMenu(pmTime);
    btnTime->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addWidget(btnTime);

    bOtherB->setText(QStringLiteral("Refresh"));
    ToolBar->addAction(bOtherB);
    // This caption is also the state ToggleExplainClick tests, so it must match the panel, which
    // starts out shown.
    bOtherA->setText(QStringLiteral("Hide Condition"));
    ToolBar->addAction(bOtherA);
    bPrint->setText(QStringLiteral("Print"));
    btnPrint = new QToolButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefaultAction(bPrint);
    btnPrint->setMenu(suiPrintMenu);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addWidget(btnPrint);
    bExcel->setText(QStringLiteral("Export"));
    ToolBar->addAction(bExcel);
    tbB = ToolBar->addAction(QStringLiteral("List"));
    tbB->setObjectName(QStringLiteral("tbB"));
    tbC = ToolBar->addAction(QStringLiteral("Bill"));
    tbC->setObjectName(QStringLiteral("tbC"));
    tbB->setVisible(false);
    tbC->setVisible(false);
    bQuit->setText(QStringLiteral("exit"));
    ToolBar->addAction(bQuit);

    pnlSimpleQuery = new QWidget(this);
    pnlSimpleQuery->setObjectName(QStringLiteral("pnlSimpleQuery"));
    // Rows of at most QuickFieldsPerRow fields; the first ends with "Search".
    auto *quickRows = new QVBoxLayout(pnlSimpleQuery);
    quickRows->setContentsMargins(2, 2, 2, 2);
    quickRows->setSpacing(2);
    // The first row always ends with a stretch and the "Search" button; AddQuickField counts on
    // exactly these two trailing items when it works out where to insert.
    auto *quick = new QHBoxLayout;
    quickRows->addLayout(quick);
    quick->addStretch(1);
    suiBtQuery = new QPushButton(QStringLiteral("Search"), this);
    suiBtQuery->setObjectName(QStringLiteral("suiBtQuery"));
    quick->addWidget(suiBtQuery);
    layout->addWidget(pnlSimpleQuery);

    pnlQueryExplain = new QWidget(this);
    pnlQueryExplain->setObjectName(QStringLiteral("pnlQueryExplain"));
    auto *explain = new QHBoxLayout(pnlQueryExplain);
    explain->setContentsMargins(2, 0, 2, 0);
    explain->addWidget(new QLabel(QStringLiteral("Condition of query:"), pnlQueryExplain));
    lblExplain = new QLabel(pnlQueryExplain);
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    explain->addWidget(lblExplain, 1);
    layout->addWidget(pnlQueryExplain);

    dbgReport = new DataGrid(this, QStringLiteral("dbgReport"));
    dbgReport->setDataSet(dtsReport);
    dbgReport->setGridReadOnly(true);
    dbgReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgReport->setRowNumberTitle(QStringLiteral("No."));
    dbgReport->setFooterVisible(false);
    layout->addWidget(dbgReport, 1);
    addReportDataSource(dbgReport);

    // The address of strMDataSQL is handed over, not its present value, so the member has to live
    // as long as the menu uses it.
    const TGridMenu gridMenu = AddGridMenu(this, dbgReport, &strMDataSQL);
    pmGrid = gridMenu.menu;
    miSaveInterface = gridMenu.saveInterface;
    miSetColumns = gridMenu.setColumns;

    connect(bQuery, &QAction::triggered, this, [this]() {
        if (bQuery->text() == QLatin1String("Advanced Search"))
            ApplyAdvancedQuery();
        else
            QuickSearchClick();
    });
    connect(miQuickSearch, &QAction::triggered, this, &TfrmRootReport::QuickSearchClick);
    connect(miAdvancedSearch, &QAction::triggered, this, &TfrmRootReport::AdvancedSearchClick);
    connect(bOtherB, &QAction::triggered, this, &TfrmRootReport::RefreshClick);
    connect(bOtherA, &QAction::triggered, this, &TfrmRootReport::ToggleExplainClick);
    connect(bExcel, &QAction::triggered, this, &TfrmRootReport::ExportClick);
    connect(bQuit, &QAction::triggered, this, &TfrmRootReport::exitClick);
    // The lambda reads ViewFormType when the action fires, so a value given to the window after
    // construction is the one passed on.
    connect(tbB, &QAction::triggered, this, [this]() { ShowDrillDown(ViewFormType); });
    connect(tbC, &QAction::triggered, this, [this]() { ShowDrillDown(ViewFormType); });
    connect(dbgReport, &QAbstractItemView::doubleClicked, this, [this]() { ShowDrillDown(ViewFormType); });
    connect(suiBtQuery, &QPushButton::clicked, this, &TfrmRootReport::QueryClick);
    connect(m_totals, &TFooterTotals::finished, this, &TfrmRootReport::totalsArrived);
}

TfrmRootReport::~TfrmRootReport()
{
    // The tool bar goes first: the actions it shows are older children of the
    // window and, deleted first, would tell a tool bar whose buttons are being
    // torn down with the window that they left it.
    delete ToolBar;
    ToolBar = nullptr;
}

// Adds a label, an edit and, for a field with a picker, a button to the quick panel. What the
// search later needs is stored as properties on the edit, and QuickControls, SetDateRange,
// PickClick and eventFilter read it back from there; the property names must stay the same in all
// of them.
QLineEdit *TfrmRootReport::AddQuickField(const TQueryField &field)
{
    auto *quickRows = static_cast<QVBoxLayout *>(pnlSimpleQuery->layout());
    // The edits already present decide the row by whole division. If QuickFieldsPerRow were 4,
    // nine existing edits would give row 2, the third row, for the tenth.
    const int row =
        int(pnlSimpleQuery->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly).size()) / QuickFieldsPerRow;
    while (quickRows->count() <= row) {
        auto *more = new QHBoxLayout;
        more->addStretch(1);
        quickRows->addLayout(more);
    }
    auto *quick = static_cast<QHBoxLayout *>(quickRows->itemAt(row)->layout());
    // Items are inserted in front of the row's tail. An empty first row holds 2 items, so the
    // index is 0; after one label and edit it holds 4 and the index is 2. Later rows have only the
    // stretch, hence the 1.
    const int at = quick->count() - (row == 0 ? 2 : 1); // before the stretch (and "Search")
    auto *label = new QLabel(field.Label.isEmpty() ? field.Caption : field.Label, pnlSimpleQuery);
    auto *edit = new QLineEdit(pnlSimpleQuery);
    edit->setObjectName(field.ObjectName);
    edit->setProperty("Hint", field.Column);
    edit->setProperty("HelpKeyword", field.Caption);
    edit->setProperty("Tag", field.Operator);
    edit->setProperty("HelpContext", field.Picker);
    const bool date = field.Operator == qsoDateBegin || field.Operator == qsoDateEnd;
    edit->setProperty("DateEdit", date);
    if (date)
        edit->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    // Wide enough for a date or a name.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("YYYY-MM-DD")) + 16);
    label->setBuddy(edit);
    // Only edits with a picker are watched; eventFilter opens the picker from them on a
    // double-click or Enter.
    if (field.Picker != lkNone)
        edit->installEventFilter(this);
    int pos = at;
    quick->insertWidget(pos++, label);
    quick->insertWidget(pos++, edit);
    if (field.Picker != lkNone) {
        auto *button = new QPushButton(QStringLiteral("......."), this);
        button->setObjectName(QStringLiteral("bt") + field.ObjectName);
        button->setProperty("HelpContext", field.Picker);
        // Not a child of the panel: only edits take part in the search.
        quick->insertWidget(pos++, button);
        // The kind is copied because the lambda outlives the call, while `field` is a reference to
        // the caller's object.
        const int kind = field.Picker;
        connect(button, &QPushButton::clicked, this, [this, kind]() { PickClick(kind); });
    }
    return edit;
}

// Turns each line edit of the panel into a control record; other children, such as labels, are
// passed over. An empty edit still yields a record, marked by hasValue = false, and leaving it out
// is up to QuickFilterRows.
QList<TQuickControl> TfrmRootReport::QuickControls() const
{
    QList<TQuickControl> controls;
    for (QObject *o : pnlSimpleQuery->children()) {
        auto *edit = qobject_cast<QLineEdit *>(o);
        if (!edit)
            continue;
        TQuickControl c;
        c.Hint = edit->property("Hint").toString();
        c.HelpKeyword = edit->property("HelpKeyword").toString();
        c.Tag = edit->property("Tag").toInt();
        const int kind = edit->property("HelpContext").toInt();
        const QString text = edit->text();
        if (isCategoryKind(kind)) {
            // A category filters by the picked node's AutoCode, never by typed text.
            const QString code = m_pickedAutoCode.value(kind);
            // The operator given to AddQuickField is overridden, since a code needs the category
            // comparison. Both text and code must be present: clearing the edit switches the
            // filter off even though the code is still remembered.
            c.Tag = qsoCategory;
            c.Value = code;
            c.hasValue = !text.isEmpty() && !code.isEmpty();
        } else if (isDateEdit(edit)) {
            // A date that does not parse counts as not entered. "2024-02-30" gives an invalid
            // QDate, so hasValue is false and no bound is taken from it.
            const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
            c.Value = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            c.hasValue = d.isValid();
        } else {
            c.Value = text;
            c.hasValue = !text.isEmpty();
        }
        controls.append(c);
    }
    return controls;
}

QList<TFilterConditionRow> TfrmRootReport::FillQuickFilter() const
{
    return QuickFilterRows(QuickControls());
}

// The order matters: the SQL is loaded first, the rows are opened next, and only then is the grid
// set up from the module's settings. A module without SQL stops early, leaving m_ready false and
// the grid without rows.
void TfrmRootReport::IniForm()
{
    TfrmRootMDI::IniForm();
    tbB->setVisible(ViewFormType == 1);
    tbC->setVisible(ViewFormType == 2);
    ReportSQL = GetModuleSqlTemplate(strMDataSQL);
    if (ReportSQL.isEmpty())
        return;
    strMTableName = ExtractTableName(ReportSQL).toLower();
    dbgReport->setSortingEnabled(TitleSorting);
    lblExplain->setText(QueryExplain);
    OpenReport(Querystr);
    initDbGrid(dbgReport, strMDataSQL);
    InitPrintMenu();
    // Until this point totalsFromRows and startTotals leave the footer alone, because OpenReport
    // above ran before initDbGrid had prepared the columns.
    m_ready = true;
    if (!SumFieldsList.isEmpty())
        SetSumFooter();
    else
        dbgReport->setFooterVisible(false);
    // Totals taken from the first rows before the grid had its footer.
    if (m_totalRows >= 0 && !m_totals->isRunning() && !dtsReport->canFetchMore())
        totalsFromRows();
}

// Freezing is lifted before the columns are rebuilt and set again at the end, after the cost price
// masks are applied.
void TfrmRootReport::initDbGrid(DataGrid *grid, const QString &DataNo)
{
    grid->setFrozenColumns(0);
    TfrmRootMDI::initDbGrid(grid, DataNo);
    // CostColumns is a flat list read in threes: six entries make two calls, with items 0 to 2 and
    // 3 to 5. value() gives an empty string past the end, so an incomplete last group does not
    // read out of range.
    for (int i = 0; i < CostColumns.size(); i += 3)
        ApplyCostPriceMask(grid, CostColumns.value(i), CostColumns.value(i + 1), CostColumns.value(i + 2));
    // At least three columns are required, so that one column is left to scroll beside the two
    // frozen ones.
    if (grid->gridColumnCount() > 2)
        grid->setFrozenColumns(2);
}

// Resets the footer before new sums come in. The first name in SumFieldsList only marks the column
// that carries the word "Total"; the names after it are the summed ones, blanked here or shown as
// the mask until totalsArrived fills them.
void TfrmRootReport::SetSumFooter()
{
    dbgReport->setFooterVisible(true);
    for (int i = 0; i < SumFieldsList.size(); ++i) {
        const int column = dbgReport->columnOfField(SumFieldsList[i]);
        if (column < 0)
            continue;
        if (i == 0)
            dbgReport->setColumnFooter(column, GridFooterKind::Text, QString::fromLatin1(TotalText));
        else
            dbgReport->setColumnFooter(
                column, GridFooterKind::Text,
                dbgReport->isMasked(SumFieldsList[i]) ? QString::fromLatin1(DataGrid::MaskText) : QString());
    }
}

// Opens the first page of the result and sets its totals going. Returns false when there is no
// statement to run or when the database refuses it; a lost connection is thrown on to the caller
// instead.
bool TfrmRootReport::OpenReport(const SqlCondition &condition)
{
    // A window of named parameters takes its limits from ParameterValues, so both the passed
    // condition and FixQueryStr are left out. Otherwise FixQueryStr is joined to whatever the user
    // asked for and cannot be searched away.
    const SqlCondition where = NamedParameters ? SqlCondition() : FixQueryStr.andWith(condition);
    TModuleSql sql;
    if (NamedParameters) {
        // The stored text takes no condition; before the first valid Search
        // it runs under one no row meets, for its columns only.
        QString stored = ReportSQL.trimmed();
        // The text is about to become a subquery in parentheses, where a closing semicolon would
        // be a syntax error.
        while (stored.endsWith(QLatin1Char(';')))
            stored.chop(1);
        sql.Sql = ParametersRead
                      ? stored
                      : QStringLiteral("select * from (") + stored + QStringLiteral(") q0 where false");
        sql.Params = ParameterValues;
    } else {
        sql = FormatModuleSql(ReportSQL, where);
    }
    if (sql.isEmpty())
        return false;
    // Pages in the window's order, a unique key of the result, so that pages
    // never overlap or skip rows and an index can serve the first page. Only
    // a window without one falls back to the whole row.
    const QString text = QStringLiteral("select * from (") + sql.Sql + QStringLiteral(") q");
    // The fallback "q" is the alias of the subquery, so ordering by it compares the whole row. It
    // is the alias itself and must not pass through sqlName.
    QStringList order;
    for (const QString &c : std::as_const(PageOrder))
        order << sqlName(c);
    if (order.isEmpty())
        order << QStringLiteral("q");
    // A count still running belongs to the rows about to be replaced, so it is called off before
    // the new ones are opened.
    m_totals->cancel();
    try {
        dtsReport->openPaged(DMFM.PADOConnetion1(), text, sql.Params, order.join(QStringLiteral(", ")),
                             PageSize);
    } catch (const DbError &e) {
        // A lost connection is not a fault of this query, so it goes up to the caller; other
        // database errors are shown and end here.
        if (e.connectionLost())
            throw;
        ShowError(QString::fromUtf8(GettingDataFailed) + e.message());
        return false;
    }
    // Set only once the rows are open, so after a failed attempt m_shown still holds the condition
    // that last succeeded.
    m_shown = where;
    // If further pages remain, the loaded rows cannot give the full sums and the server has to add
    // up. If everything fitted in the first page, a second query is spared.
    if (dtsReport->canFetchMore())
        startTotals(sql.Sql, sql.Params);
    else
        totalsFromRows();
    return true;
}

// Builds the list that the totals query would also deliver: the row count first, then one value at
// the index of its name in SumFieldsList. With the names Name, Qty and Amount and 12 rows it is
// 12, the sum of Qty, the sum of Amount. A null stands for a masked or absent field so that later
// positions do not shift.
void TfrmRootReport::totalsFromRows()
{
    QVariantList values{QVariant(qlonglong(dtsReport->loadedCount()))};
    for (int i = 1; i < SumFieldsList.size(); ++i) {
        const QString &f = SumFieldsList[i];
        if (!dtsReport->hasField(f) || dbgReport->isMasked(f))
            values << QVariant();
        else
            values << QVariant(dtsReport->sum(f));
    }
    if (m_ready && !SumFieldsList.isEmpty())
        SetSumFooter();
    // Passed on directly with an empty error text, so both ways of totalling share the same
    // formatting.
    totalsArrived(values, QString());
}

void TfrmRootReport::startTotals(const QString &sql, const SqlParams &params)
{
    // -1 means the count is not known yet; IniForm tests for it before it totals the loaded rows.
    m_totalRows = -1;
    // Each term keeps the position of its name in SumFieldsList, with the count in the place of
    // the "Total" column. For Name, Qty and a masked Price the terms are count(*), the sum of Qty
    // and null. Names are written into the statement's text, which is why one that fails isSqlName
    // also becomes null.
    QStringList terms{QStringLiteral("count(*)")};
    for (int i = 1; i < SumFieldsList.size(); ++i) {
        const QString &f = SumFieldsList[i];
        // A masked column is never added up; a column the result lacks neither.
        if (!dtsReport->hasField(f) || dbgReport->isMasked(f) || !isSqlName(f))
            terms << QStringLiteral("null");
        else
            terms << QStringLiteral("sum(") + sqlName(f) + QStringLiteral(")");
    }
    if (m_ready && !SumFieldsList.isEmpty())
        SetSumFooter();
    // The order cannot change a count or a sum; without it the server need
    // not sort the whole result first.
    m_totals->start(DMFM.PADOConnetion1().connectionName(),
                    QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" from (") +
                        DataSet::withoutTrailingOrderBy(sql) + QStringLiteral(") q"),
                    params);
}

// Receives the totals from either source and writes them to the footer. On an error m_totalRows is
// left as it was, which after startTotals is -1.
void TfrmRootReport::totalsArrived(const QVariantList &values, const QString &error)
{
    if (!error.isEmpty() || values.isEmpty())
        return; // the rows are shown; only the totals are missing
    m_totalRows = values.value(0).toLongLong();
    // Starts at 1 because value 0 is the row count. Both sizes bound the loop, so a shorter list
    // from the query leaves the remaining footers blank.
    for (int i = 1; i < SumFieldsList.size() && i < values.size(); ++i) {
        const int column = dbgReport->columnOfField(SumFieldsList[i]);
        if (column < 0)
            continue;
        // The mask is tested first, so a masked column shows it even if a value came along. The C
        // locale writes 1234.5 as "1234.50" on every machine, and a null, as SQL gives for a sum
        // over no rows, becomes "0.00".
        QString text;
        if (dbgReport->isMasked(SumFieldsList[i]))
            text = QString::fromLatin1(DataGrid::MaskText);
        else if (!values[i].isNull())
            text = QLocale::c().toString(values[i].toDouble(), 'f', 2);
        else if (m_totalRows >= 0)
            text = QStringLiteral("0.00");
        dbgReport->setColumnFooter(column, GridFooterKind::Text, text);
    }
}

bool TfrmRootReport::WaitForTotals(int ms)
{
    return m_totals->waitForDone(ms);
}

// Runs the search from the quick edits, or from a waiting drill-down hand-over in their place. The
// chosen condition and its explanation are stored before OpenReport, so Refresh repeats this
// search even if it failed.
bool TfrmRootReport::QueryClick()
{
    if (ReportSQL.isEmpty())
        return false;
    // The hand-over is used once and cleared whatever happens.
    struct Clear {
        // Being a destructor, this also runs when the filter is rejected or OpenReport throws. The
        // return above comes before the object exists, so a window without SQL leaves the
        // hand-over untouched.
        ~Clear() { TfrmRootReport::ClearDrillHandOver(); }
    } clear;
    SqlCondition condition;
    // An unusable entry arrives as invalid_argument. Its message is shown as a hint and the
    // function leaves before Querystr changes, so the rows on screen and a later Refresh keep the
    // previous condition.
    try {
        condition = BuildFilterWhere(FillQuickFilter());
    } catch (const std::invalid_argument &e) {
        ShowHint(QString::fromUtf8(e.what()));
        return false;
    }
    QString explain = condition.explain();
    // An empty text means that nothing was handed over; without that test two empty texts would
    // match and the user's own filter would be lost. When the texts agree, the handed condition
    // replaces the one from the edits and is not combined with it.
    if (!LoginContext.DrillQueryStr.isEmpty() && LoginContext.DrillQueryStr == handOver().text()) {
        condition = handOver();
        explain = LoginContext.DrillQueryExplain;
    }
    Querystr = condition;
    QueryExplain = explain;
    lblExplain->setText(QueryExplain);
    return OpenReport(Querystr);
}

// Repeats the last stored condition without reading the edits, so text typed since the last search
// has no effect here.
bool TfrmRootReport::RefreshClick()
{
    if (ReportSQL.isEmpty())
        return false;
    return OpenReport(Querystr);
}

void TfrmRootReport::ToggleExplainClick()
{
    if (bOtherA->text() == QLatin1String("Hide Condition")) {
        pnlQueryExplain->hide();
        bOtherA->setText(QStringLiteral("Show Condition"));
    } else {
        pnlQueryExplain->show();
        bOtherA->setText(QStringLiteral("Hide Condition"));
    }
}

// Only changes the mode and shows the panel; nothing is queried until the user searches.
void TfrmRootReport::QuickSearchClick()
{
    bQuery->setText(QStringLiteral("Quik Search"));
    pnlSimpleQuery->show();
    lblExplain->setText(QueryExplain);
}

// The quick edits and the remembered category codes are emptied together. A code left behind would
// come back into force as soon as text stood in its edit again.
void TfrmRootReport::AdvancedSearchClick()
{
    bQuery->setText(QStringLiteral("Advanced Search"));
    pnlSimpleQuery->hide();
    ClearEditControls();
    m_pickedAutoCode.clear();
    ApplyAdvancedQuery();
}

// The condition stays empty if ShowFilterCondition does not fill it, and ApplyAdvancedQuery takes
// that as nothing to run, keeping the rows shown.
SqlCondition TfrmRootReport::ChooseFilterCondition()
{
    SqlCondition condition;
    ShowFilterCondition(condition);
    return condition;
}

void TfrmRootReport::ApplyAdvancedQuery()
{
    if (ReportSQL.isEmpty())
        return;
    const SqlCondition condition = ChooseFilterCondition();
    if (condition.isEmpty())
        return;
    Querystr = condition;
    QueryExplain = condition.explain();
    lblExplain->setText(QueryExplain);
    OpenReport(Querystr);
}

QDate TfrmRootReport::ServerDate() const
{
    return GetServerTime().date();
}

// The date comes from ServerDate when the entry is clicked, so presets do not depend on the
// workstation's clock.
void TfrmRootReport::PresetClick(TDatePreset preset)
{
    const TDatePresetRange r = DatePresetRange(preset, ServerDate());
    // A window of named parameters takes its dates from the panel's edits only.
    SetDateRange(NamedParameters || !pnlSimpleQuery->isHidden(), r.Explain, r.Begin, r.End);
}

// Applies a period in one of two ways. With the quick panel in use the dates go into its date
// edits and an ordinary search follows, so the other edits still count. Without it the condition
// is built from the date columns configured for the module and replaces the previous one.
void TfrmRootReport::SetDateRange(bool QuickPanelVisible, const QString &Explanation, const QDate &BeginDate,
                                  const QDate &EndDate)
{
    if (ReportSQL.isEmpty())
        return;
    if (QuickPanelVisible) {
        for (QObject *o : pnlSimpleQuery->children()) {
            auto *edit = qobject_cast<QLineEdit *>(o);
            if (!edit || !isDateEdit(edit))
                continue;
            const int tag = edit->property("Tag").toInt();
            if (tag == qsoDateBegin)
                edit->setText(BeginDate.toString(QStringLiteral("yyyy-MM-dd")));
            else if (tag == qsoDateEnd)
                edit->setText(EndDate.toString(QStringLiteral("yyyy-MM-dd")));
        }
        QueryClick();
        return;
    }
    SqlCondition condition;
    try {
        QSqlQuery q =
            sqlExec(DMFM.PADOConnetion1(),
                    QStringLiteral("select FieldsName from XTFCondition where ModuleNo = :m and DataType = 3"
                                   " and TypeValue = 2 order by FConditionID"),
                    {{QStringLiteral("m"), strModuleNo}});
        // Each non-blank column adds its own period and they are joined by "and": with two
        // configured columns a row must fall within the range on both.
        while (q.next()) {
            const QString column = q.value(0).toString().trimmed();
            if (!column.isEmpty())
                condition = condition.andWith(PeriodCondition(column, BeginDate, EndDate));
        }
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        ShowError(QString::fromUtf8(GettingDataFailed) + e.message());
        return;
    }
    // A module with no configured date column would otherwise run unlimited; here the current rows
    // and condition stay as they are.
    if (condition.isEmpty())
        return;
    // What ran is what a drill-down hands on.
    condition.setExplain(Explanation);
    Querystr = condition;
    QueryExplain = Explanation;
    lblExplain->setText(QueryExplain);
    OpenReport(Querystr);
}

// Does nothing at this level, so a double-click on the grid has no effect unless a derived window
// overrides it.
void TfrmRootReport::ShowDrillDown(int) {}

// Opens the target window afresh, closing one that is already open. Returns null for an empty or
// unregistered name, when the open window refuses to close, or when opening yields nothing, so
// callers must test the result.
QWidget *TfrmRootReport::OpenDrillTarget(const QString &formName)
{
    if (formName.isEmpty() || !WindowRegistry::instance().contains(formName))
        return nullptr;
    if (QWidget *open = WindowRegistry::openWindow(formName)) {
        // Through its close question: a bill with unsaved edits may refuse.
        QWidget *frame = qobject_cast<QMdiSubWindow *>(open->parentWidget());
        if (!(frame ? frame : open)->close())
            return nullptr;
    }
    QWidget *w = WindowRegistry::instance().open(formName, this);
    // Remembered so that FormClose can close it together with this window.
    if (w)
        m_drilled.append(w);
    return w;
}

QWidget *TfrmRootReport::OpenBillByTypeName(const QString &TypeName)
{
    return OpenDrillTarget(BillWindowOfTypeName(TypeName));
}

// Lets the user pick a value of the given kind and writes its name into the matching edits. Tree
// kinds also bring an AutoCode, and the others come from a lookup row. A pick that is cancelled
// clears the edits, while an error or an unknown kind leaves them unchanged.
void TfrmRootReport::PickClick(int kind)
{
    MasterDataPickers *pickers = masterDataPickers();
    if (!pickers)
        return;
    QString name;
    QString autoCode;
    bool picked = false;
    static const QHash<int, QString> trees{{lkDepartment, QStringLiteral("TfrmDepartMent")},
                                           {lkSupplierType, QStringLiteral("TfrmSupplierType")},
                                           {lkClientType, QStringLiteral("TfrmClientTpye")},
                                           {lkGoodsType, QStringLiteral("TfrmGoodsType")}};
    struct Lookup {
        LookupKind kind;
        const char *column;
    };
    // The three store kinds use the same lookup but remain separate keys, because the result is
    // written by kind: picking the first store must not overwrite the second.
    static const QHash<int, Lookup> lookups{{lkSupplier, {LookupKind::Supplier, "SupplierName"}},
                                            {lkClient, {LookupKind::Client, "ClientName"}},
                                            {lkStore, {LookupKind::Store, "StoreName"}},
                                            {lkAccount, {LookupKind::Account, "AccSubjectName"}},
                                            {lkCounterman, {LookupKind::Counterman, "EmployeeName"}},
                                            {lkGoods, {LookupKind::Goods, "GoodsName"}},
                                            {lkExpense, {LookupKind::Expense, "ExpenseName"}},
                                            {lkShop, {LookupKind::Shop, "ShopName"}},
                                            {lkCashier, {LookupKind::Cashier, "CashierName"}},
                                            {lkStoreFirst, {LookupKind::Store, "StoreName"}},
                                            {lkStoreSecond, {LookupKind::Store, "StoreName"}},
                                            {lkEmployee, {LookupKind::Employee, "EmployeeName"}}};
    try {
        if (trees.contains(kind)) {
            if (const auto node = pickers->pickTypeNode(trees.value(kind), this)) {
                picked = true;
                name = node->name;
                autoCode = node->autoCode;
            }
        } else if (lookups.contains(kind)) {
            const Lookup l = lookups.value(kind);
            DataSet row;
            // "1=1" is true for every row, so the lookup is not narrowed. The result counts as a
            // pick only if the call succeeds and a row came back.
            if (pickers->lookup(l.kind, QString::fromLatin1(l.column), QString(), QStringLiteral("1=1"),
                                row) &&
                !row.isEmpty()) {
                picked = true;
                name = row.text(QString::fromLatin1(l.column));
            }
        } else {
            return;
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // The code is replaced or dropped along with the text below, so that QuickControls does not
    // filter by the code of an earlier pick.
    if (isCategoryKind(kind)) {
        if (picked)
            m_pickedAutoCode.insert(kind, autoCode);
        else
            m_pickedAutoCode.remove(kind);
    }
    // Searches the whole window, not only the quick panel, so edits of the same kind elsewhere
    // receive the same name.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        if (edit->property("HelpContext").toInt() == kind)
            edit->setText(picked ? name : QString());
}

// Opens the picker from an edit of the quick panel on a double-click, Return or Enter. Returning
// true keeps the event from the edit itself; everything else goes on to the base class.
bool TfrmRootReport::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && edit->parent() == pnlSimpleQuery) {
        const int kind = edit->property("HelpContext").toInt();
        bool open = event->type() == QEvent::MouseButtonDblClick;
        // The cast to QKeyEvent is valid only after this type check.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            open = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (open && kind != lkNone) {
            PickClick(kind);
            return true;
        }
    }
    return TfrmRootMDI::eventFilter(watched, event);
}

QString TfrmRootReport::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                        QString::fromLatin1(WorkbookExportFilter));
}

// Cancelling the file dialog returns an empty name, and then nothing is exported and no message
// appears.
void TfrmRootReport::ExportClick()
{
    const QString file = ChooseExportFile();
    if (!file.isEmpty())
        ExportTo(file);
}

// Writes the visible columns of the whole result to a workbook. Returns false after a message when
// there are no rows, when there are too many for one sheet, or when writing fails.
bool TfrmRootReport::ExportTo(const QString &fileName)
{
    if (!dtsReport->isActive() || dtsReport->isEmpty()) {
        ShowHint(QString::fromLatin1(NoDataToExportText));
        return false;
    }
    // The whole result, not only the rows loaded so far.
    dtsReport->fetchAll();
    // Tested after fetchAll, since only then is the full count known. 1048575 rows still pass; one
    // more is refused before a file is written.
    if (dtsReport->recordCount() > SheetRows) {
        ShowError(
            QStringLiteral("The result has more rows than a worksheet holds (%1); please narrow the search.")
                .arg(SheetRows));
        return false;
    }
    const QString file = WorkbookExportFileName(fileName);
    QList<GridExportColumn> columns;
    for (const GridColumn &c : dbgReport->currentColumns())
        if (c.visible)
            columns.append({c.fieldName, c.caption, c.effectiveWidth()});
    // Masked names are gathered from all the grid's columns and passed along separately, because
    // the rows handed to the export come straight from dtsReport and not from what the grid
    // displays.
    QStringList masked;
    for (const GridColumn &c : dbgReport->columns())
        if (dbgReport->isMasked(c.fieldName))
            masked << c.fieldName;
    QString error;
    if (!ExportGridToExcel(columns, *dtsReport, file, masked, QString::fromLatin1(NoDataToExportText),
                           &error)) {
        ShowError(QStringLiteral("Export failed: ") + error);
        return false;
    }
    return true;
}

// More than a test: it loads the remaining pages first, so on a large result this call can take
// time. With no open or no filled result it shows a hint and returns false.
bool TfrmRootReport::CanPrint()
{
    // Printing reports every row of the result.
    if (dtsReport->isActive())
        dtsReport->fetchAll();
    if (dtsReport->isActive() && !dtsReport->isEmpty())
        return true;
    ShowHint(QString::fromLatin1(NoDataToPrint));
    return false;
}

// Adds the explanation of the current condition to the base variables, the same text that
// lblExplain shows. The name is a literal key, so a report layout using it must spell it
// identically.
void TfrmRootReport::SetReportVariables(TReportVariables &Report)
{
    TfrmRootMDI::SetReportVariables(Report);
    Report.setVariable(QStringLiteral("查询条件"), QueryExplain);
}

void TfrmRootReport::exitClick()
{
    m_totals->cancel();
    closeForm();
}

// The totals are stopped first, before the drilled windows and the base class close, so no result
// is awaited by a window on its way out.
void TfrmRootReport::FormClose()
{
    m_totals->stop();
    // Windows drilled from this one close with it, each through its own question.
    for (const QPointer<QWidget> &w : std::as_const(m_drilled)) {
        // The QPointer has become null if the user already closed and destroyed that window.
        if (!w)
            continue;
        QWidget *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        (frame ? frame : w.data())->close();
    }
    m_drilled.clear();
    TfrmRootMDI::FormClose();
}
