/*
 * Keeps one paged query and the grid that shows it in step: opening, a tree click, a search and a
 * refresh each choose a condition and pass it to openList, which fills the dictionary template and
 * reopens dtsBaseData. IniForm builds m_base, and tree and search conditions are joined to that
 * rather than to each other, so a new one replaces the last. m_current holds the condition that
 * last opened, for Requery. Most operations return early until IniForm has set m_ready. Add,
 * modify and view share one edit dialog, while delete runs its own statement by key.
 */
#include "core/framework/RootBaseInfo.h"
#include "core/framework/GridMenu.h"
#include "core/routines/Rights.h"
#include "core/windows/AnalysisMenus.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/framework/RootSet.h"
#include "core/routines/SqlDictionary.h"
#include "core/framework/TypeTree.h"
#include "core/windows/WindowMessages.h"
#include "core/windows/WindowRegistry.h"
#include "core/framework/WorksheetExport.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace
{
const char *const GettingDataFailed = "Getting th  data Reason has failed!,reason: ";
const char *const SystemDataNotDeleted = "System administrator's data can not be deleted!";
const char *const DeleteQuestion = "Are you sure to delete the data? ";
const char *const InUse = "The data has set up the business relation, it can not be deleted.";
const char *const NoDataToPrint = "No data can be print!";
const char *const NoOrgCode = "请在本单位信息中设置机构标志";

// A missing column counts as not set, so the test also works on data sources without the flag.
// Only the value 1 sets it; 0, 2 and null do not.
bool isFlagSet(const DataSet &ds, const char *field)
{
    return ds.hasField(QLatin1String(field)) && ds.value(QLatin1String(field)).toInt() == 1;
}
} // namespace

namespace
{
// One slot for the whole process. A second SetHandOver before a window is made replaces the first
// condition.
SqlCondition &pendingHandOver()
{
    static SqlCondition condition;
    return condition;
}
} // namespace

void TfrmRootBaseInfo::SetHandOver(const SqlCondition &condition)
{
    pendingHandOver() = condition;
}

// The exchange takes the waiting condition and leaves an empty one in a single step, so the next
// list window gets nothing even if this one is never shown.
TfrmRootBaseInfo::TfrmRootBaseInfo(const QString &name, QWidget *parent)
    : TfrmRootMDI(name, parent)
    , m_handOver(std::exchange(pendingHandOver(), SqlCondition()))
{
    dtsBaseData = new DataSet(this);
    dtsBaseData->setObjectName(QStringLiteral("dtsBaseData"));

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    struct Tool {
        QAction *action;
        const char *caption;
        QKeySequence key;
    };
    const Tool tools[] = {
        {bAdd, "Add", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {bEdit, "Modify", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {bDeleteOrder, "Delete", QKeySequence(Qt::Key_Delete)},
        {bSave, "Save", {}},
        {bCancel, "Cancel", {}},
    };
    // Each action is added to the window as well as to the tool bar. With
    // WidgetWithChildrenShortcut a key works only while the focus is inside a widget that holds
    // the action, so without the second call the keys would be dead in the grid.
    for (const Tool &t : tools) {
        t.action->setText(QString::fromUtf8(t.caption));
        t.action->setShortcut(t.key);
        t.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ToolBar->addAction(t.action);
        addAction(t.action);
    }
    ToolBar->widgetForAction(bSave)->setVisible(false);
    ToolBar->widgetForAction(bCancel)->setVisible(false);

    suipopReport = new QMenu(QStringLiteral("Analysis"), this);
    suipopReport->setObjectName(QStringLiteral("suipopReport"));
    btnAnalysis = new QToolButton(this);
    btnAnalysis->setObjectName(QStringLiteral("btnAnalysis"));
    btnAnalysis->setText(QStringLiteral("Analysis"));
    btnAnalysis->setMenu(suipopReport);
    btnAnalysis->setPopupMode(QToolButton::InstantPopup);
    // A widget placed in a tool bar is shown and hidden through the action addWidget returns, not
    // through the widget itself, so that action is kept for LoadAnalysisMenu.
    m_analysisTool = ToolBar->addWidget(btnAnalysis);
    m_analysisTool->setVisible(false);

    bExcel->setText(QStringLiteral("Export"));
    ToolBar->addAction(bExcel);
    bQuery->setText(QStringLiteral("Search"));
    bQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    bQuery->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ToolBar->addAction(bQuery);
    addAction(bQuery);

    // The print button only drops down the module's templates.
    bPrint->setText(QStringLiteral("Print"));
    btnPrint = new QToolButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefaultAction(bPrint);
    btnPrint->setMenu(suiPrintMenu);
    btnPrint->setPopupMode(QToolButton::InstantPopup);
    btnPrint->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->addWidget(btnPrint);
    bQuit->setText(QStringLiteral("Exit"));
    ToolBar->addAction(bQuit);

    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    suiTreeType = new QTreeWidget(pnlLeft);
    suiTreeType->setObjectName(QStringLiteral("suiTreeType"));
    suiTreeType->setHeaderHidden(true);
    suiTreeType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *leftLayout = new QVBoxLayout(pnlLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(suiTreeType);
    pnlLeft->setVisible(false);

    dbgBaseInfo = new DataGrid(this, QStringLiteral("dbgBaseInfo"));
    dbgBaseInfo->setChoiceList();
    dbgBaseInfo->setSortingEnabled(true);
    dbgBaseInfo->setDataSet(dtsBaseData);
    // The menu gets the address of strMDataSQL, not its text: the concrete window assigns it in
    // its own constructor, which runs after this one.
    const TGridMenu gridMenu = AddGridMenu(this, dbgBaseInfo, &strMDataSQL, QStringLiteral("Set columns"));
    pmGrid = gridMenu.menu;
    miSaveInterface = gridMenu.saveInterface;
    miSetColumns = gridMenu.setColumns;

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(pnlLeft);
    splitter->addWidget(dbgBaseInfo);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(splitter, 1);

    // The lambdas drop the signals' arguments. AddClick, ModifyClick and DeleteClick are virtual,
    // so a derived window's override is what runs.
    connect(bAdd, &QAction::triggered, this, [this] { AddClick(); });
    connect(bEdit, &QAction::triggered, this, [this] { ModifyClick(); });
    connect(bDeleteOrder, &QAction::triggered, this, [this] { DeleteClick(); });
    connect(bQuery, &QAction::triggered, this, [this] { QueryClick(); });
    connect(bExcel, &QAction::triggered, this, [this] { ExportClick(); });
    connect(bQuit, &QAction::triggered, this, [this] { closeForm(); });
    connect(dbgBaseInfo, &QAbstractItemView::doubleClicked, this, [this] { ViewClick(); });
    connect(suiTreeType, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TypeNodeClick(item); });
}

TfrmRootBaseInfo::~TfrmRootBaseInfo() = default;

// The dialog is kept for later calls. A null result is not remembered, so CreateRootSetForm is
// asked again next time.
TfrmRootSet *TfrmRootBaseInfo::EditDialog()
{
    if (!RootSetForm)
        RootSetForm = CreateRootSetForm();
    return RootSetForm;
}

void TfrmRootBaseInfo::FormShow()
{
    TfrmRootMDI::FormShow();
    LoadAnalysisMenu();
}

void TfrmRootBaseInfo::LoadAnalysisMenu()
{
    m_analysisTool->setVisible(FillAnalysisMenu(suipopReport, objectName()));
}

void TfrmRootBaseInfo::IniForm()
{
    TfrmRootMDI::IniForm();
    // Cleared before anything can fail: if a later step returns early, the list operations stay
    // blocked instead of running with a half-built template or key.
    m_ready = false;
    BSQL = GetModuleSqlTemplate(strMDataSQL);
    if (BSQL.isEmpty())
        return;
    BTableKey = GetModuleKeyField(strMDataSQL);
    if (BTableKey.isEmpty())
        return;

    // A blank BWhere becomes 1=1, which holds for every row, so the conditions joined below have a
    // valid left side. m_base is rebuilt from BWhere on each run, so running IniForm again does
    // not pile conditions up.
    m_base = SqlCondition(BWhere.trimmed().isEmpty() ? QStringLiteral("1=1") : BWhere);
    if (objectName() == QLatin1String("frmClientManage") || objectName() == QLatin1String("frmClientInfo"))
        m_base = m_base.andWith(ClientRightCondition());
    if (const SqlCondition extra = ExtraBaseCondition(); !extra.isEmpty())
        m_base = m_base.andWith(extra);
    // m_handOver is not cleared here, so a repeated IniForm keeps the same restriction.
    if (!m_handOver.isEmpty())
        m_base = m_base.andWith(m_handOver);

    if (!openList(m_base, false))
        return;
    m_ready = true;
    initDbGrid(dbgBaseInfo, strMDataSQL);
    InitPrintMenu();
    addReportDataSource(dbgBaseInfo);
    LoadTypes();
}

void TfrmRootBaseInfo::initDbGrid(DataGrid *grid, const QString &DataNo)
{
    TfrmRoot::initDbGrid(grid, DataNo);
    if (!grid || grid->gridColumnCount() == 0)
        return;
    DrawGridNoTitle(grid, 0);
    // The dictionary's widths are pixels for one font; a column is never
    // narrower than its title in the font shown.
    QHeaderView *header = grid->horizontalHeader();
    // Room for the header margin on both sides plus 4 pixels. With a style margin of 4 this is 12,
    // so a title 60 pixels wide needs 72: a column of 50 grows to 72 and one of 90 stays.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    for (int c = 0; c < header->count(); ++c) {
        // Columns of width 0 are skipped like hidden ones; widening them to their title would
        // bring them into view.
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const int need =
            header->fontMetrics().horizontalAdvance(grid->model()->headerData(c, Qt::Horizontal).toString()) + margin;
        if (header->sectionSize(c) < need)
            header->resizeSection(c, need);
    }
}

void TfrmRootBaseInfo::LoadTypes()
{
    // All three names are needed; if one is empty the window is a plain list and the tree panel
    // stays hidden.
    if (TypeTableName.isEmpty() || BTypeNo.isEmpty() || BTypeName.isEmpty()) {
        pnlLeft->setVisible(false);
        return;
    }
    pnlLeft->setVisible(true);
    const TypeTableColumns columns{TypeTableName, BTypeNo, BTypeName, ParentFieldName};
    if (!TypesByParentKey) {
        ShowTypeTree(suiTreeType, windowTitle(), columns);
        return;
    }
    suiTreeType->clear();
    auto *root = new QTreeWidgetItem(suiTreeType, QStringList{windowTitle()});
    AddChildTypeNodes(suiTreeType, root, 0, columns);
    // Making the root current does not emit itemClicked, so the list IniForm has just opened is
    // not queried a second time.
    suiTreeType->setCurrentItem(root);
}

bool TfrmRootBaseInfo::openList(const SqlCondition &condition, bool keepPosition)
{
    const TModuleSql sql = FormatModuleSql(BSQL, condition);
    if (sql.isEmpty())
        return false;
    // The key must be read before openPaged replaces the rows. It stays null when the old list was
    // closed, had no current row or lacks the key column.
    QVariant key;
    if (keepPosition && dtsBaseData->isActive() && dtsBaseData->recNo() >= 0 && dtsBaseData->hasField(BTableKey))
        key = dtsBaseData->value(BTableKey);
    try {
        // The first screen comes from a bounded query, the rest page by page
        // as the grid scrolls; the text's own order, then the key, keeps
        // pages apart.
        QString text = sql.Sql;
        // Ordering by Name alone leaves rows with equal names in no fixed order, and a page
        // boundary between them could repeat or skip one. Adding the key makes it Name, then key,
        // which is the same order for each page.
        QString order = DataSet::takeOrderBy(text);
        order = order.isEmpty() ? sqlName(BTableKey) : order + QStringLiteral(", ") + sqlName(BTableKey);
        dtsBaseData->openPaged(DMFM.PADOConnetion1(), text, sql.Params, order, PageRows);
    } catch (const DbError &e) {
        // A lost connection is passed on to the caller; any other database error is shown here and
        // becomes false, so callers need no message of their own.
        if (e.connectionLost())
            throw;
        MessageService::current().show(QStringLiteral("Error!"), QString::fromUtf8(GettingDataFailed) + e.message(),
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    // Set only after the open succeeded: when a search fails, Requery still uses the condition
    // before it.
    m_current = condition;
    if (keepPosition && !dtsBaseData->isEmpty()) {
        if (key.isNull() || !locateRow(key))
            dtsBaseData->last();
    } else {
        dtsBaseData->first();
    }
    return true;
}

// The loaded rows are tried first because fetching the rest can be slow. With pages of 200, row
// 350 is missed by the first locate if only one page is loaded, and found after fetchAll. A key
// that is not in the query at all therefore costs loading every row.
bool TfrmRootBaseInfo::locateRow(const QVariant &key)
{
    if (dtsBaseData->locate(BTableKey, key))
        return true;
    if (!dtsBaseData->canFetchMore())
        return false;
    // Not among the rows loaded: load the rest (one statement) and look again.
    dtsBaseData->fetchAll();
    return dtsBaseData->locate(BTableKey, key);
}

bool TfrmRootBaseInfo::Requery()
{
    if (!m_ready)
        return false;
    return openList(m_current, true);
}

bool TfrmRootBaseInfo::event(QEvent *e)
{
    // The result of Requery can be ignored, as openList has already reported a failure. Returning
    // true ends the handling here.
    if (e->type() == WM_REFRESHDATA) {
        Requery();
        return true;
    }
    return TfrmRootMDI::event(e);
}

void TfrmRootBaseInfo::ExecEditDialog(TfrmRootSet *dialog)
{
    dialog->ShowModal();
}

void TfrmRootBaseInfo::AddClick()
{
    // A disabled action does not trigger by itself; the test covers direct calls to the method.
    if (!bAdd->isEnabled())
        return;
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(QString::fromUtf8(NoOrgCode));
        return;
    }
    TfrmRootSet *dialog = EditDialog();
    if (!dialog || !m_ready)
        return;
    dialog->TableName = strMTableName;
    dialog->TableKey = BTableKey;
    // The dialog adds its own row condition; "1=2" here opens no rows.
    dialog->BaseSQL = FormatModuleSql(BSQL, SqlCondition(QStringLiteral("1=2"))).Sql;
    // These come from the last tree click and are empty after a click on the root, so the new row
    // then starts without a category.
    dialog->TypeNoValue = BTypeNoValue;
    dialog->TypeNameValue = BTypeNameValue;
    // The same dialog object serves modify and view, so the key of an earlier row has to be
    // removed.
    dialog->KeyValue.clear();
    dialog->setEditFlag(TfrmRootSet::efAdd);
    ExecEditDialog(dialog);
}

void TfrmRootBaseInfo::openEditDialog(int editFlag)
{
    TfrmRootSet *dialog = EditDialog();
    if (!dialog || !m_ready || !dtsBaseData->isActive() || dtsBaseData->isEmpty())
        return;
    // Copied before the dialog runs, because a refresh during the dialog reopens the data set and
    // may move its current row.
    const QVariant key = dtsBaseData->value(BTableKey);
    if (key.isNull())
        return;
    dialog->TableName = strMTableName;
    dialog->TableKey = BTableKey;
    // The list's tree or search condition is not passed on; the dialog is told its row through
    // KeyValue.
    dialog->BaseSQL = FormatModuleSql(BSQL, SqlCondition::always()).Sql;
    dialog->KeyValue = DataSet::valueText(key);
    dialog->setEditFlag(editFlag);
    ExecEditDialog(dialog);
    // A save has re-queried the list (WM_REFRESHDATA); go back to the row.
    if (dtsBaseData->isActive() && !dtsBaseData->isEmpty())
        locateRow(key);
}

void TfrmRootBaseInfo::ModifyClick()
{
    if (!bEdit->isEnabled())
        return;
    openEditDialog(TfrmRootSet::efChange);
}

// Does not test bEdit, so a row can be viewed while modifying is disabled.
void TfrmRootBaseInfo::ViewClick()
{
    openEditDialog(TfrmRootSet::efShow);
}

void TfrmRootBaseInfo::DeleteClick()
{
    if (!bDeleteOrder->isEnabled() || !m_ready || !dtsBaseData->isActive() || dtsBaseData->isEmpty())
        return;
    const QVariant key = dtsBaseData->value(BTableKey);
    if (key.isNull())
        return;
    // Either column marks a protected row. The test comes before the question, so the operator is
    // not asked about a row that will be refused.
    if (isFlagSet(*dtsBaseData, "SysFlag") || isFlagSet(*dtsBaseData, "SystemFlag")) {
        ShowError(QString::fromUtf8(SystemDataNotDeleted));
        return;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), QString::fromUtf8(DeleteQuestion),
                                       MsgIcon::Information, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QString keyText = DataSet::valueText(key);
    try {
        // Table and column names cannot be bound as parameters, so they go into the text through
        // sqlName; the key value is bound.
        sqlCommand(DMFM.PADOConnetion1(),
                   QStringLiteral("delete from %1 where %2 = :key").arg(sqlName(strMTableName), sqlName(BTableKey)),
                   {{QStringLiteral("key"), key}});
    } catch (const DbError &e) {
        // Every error except a lost connection gives the same in-use hint, and neither the log
        // line nor the re-query follows.
        if (e.connectionLost())
            throw;
        ShowHint(QString::fromUtf8(InUse));
        return;
    }
    // Logged once the row is gone: a refused delete leaves no line.
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    WriteUserLog(LoginContext.UserName, QStringLiteral("Delete") + strModuleCName + keyText);
    // The deleted row is still current in the old rows, so its key is the one looked for. It is
    // not found in the new result, and the list ends on its last row.
    Requery();
}

void TfrmRootBaseInfo::QueryClick()
{
    if (!m_ready)
        return;
    ApplySearch(ChooseFilterCondition());
}

SqlCondition TfrmRootBaseInfo::ChooseFilterCondition()
{
    // Whatever the search dialog left in the condition is dropped when it returns false;
    // ApplySearch ignores the empty one.
    SqlCondition condition;
    if (!ShowFilterCondition(condition))
        return {};
    return condition;
}

void TfrmRootBaseInfo::ApplySearch(const SqlCondition &condition)
{
    if (!m_ready || condition.isEmpty())
        return;
    if (openList(m_base.andWith(condition), false))
        dtsBaseData->first();
}

QString TfrmRootBaseInfo::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                        QString::fromLatin1(WorkbookExportFilter));
}

void TfrmRootBaseInfo::ExportClick()
{
    if (!m_ready)
        return;
    const QString file = ChooseExportFile();
    if (file.isEmpty())
        return;
    ExportTo(file);
}

bool TfrmRootBaseInfo::ExportTo(const QString &fileName)
{
    return ExportGridToXlsFile(*dbgBaseInfo, *dtsBaseData, fileName);
}

bool TfrmRootBaseInfo::CanPrint()
{
    // Printing reports every row of the query, not only those loaded so far.
    if (dtsBaseData->isActive())
        dtsBaseData->fetchAll();
    // A list that never opened gets the same hint as an empty one.
    if (dtsBaseData->isActive() && !dtsBaseData->isEmpty())
        return true;
    ShowHint(QString::fromUtf8(NoDataToPrint));
    return false;
}

void TfrmRootBaseInfo::TypeNodeClick(QTreeWidgetItem *item)
{
    if (!item || !m_ready)
        return;
    // A node without data is treated as the root. The type values are cleared too, or a new row
    // would take the category clicked before.
    if (!HasNodeData(item)) {
        BTypeNoValue.clear();
        BTypeNameValue.clear();
        openList(m_base, false);
        return;
    }
    const TNodeData node = NodeData(item);
    // The key is the last level of the node's path, which keeps leading zeros.
    BTypeNoValue = node.AutoValue.size() >= AutoCodeLevelWidth ? node.AutoValue.right(AutoCodeLevelWidth)
                                                               : QString::number(node.SonID);
    BTypeNameValue = node.Soncaption.trimmed();
    // The filter uses the whole path, not the last level kept above, since equal last levels can
    // occur under different parents.
    openList(m_base.andWith(AutoCodeBranchCondition(TypeAutoCodeField, node.AutoValue)), false);
}

