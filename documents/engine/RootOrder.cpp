/*
 * Drives a bill window from opening to closing: one header data set, one lines data set, and the
 * actions that add, edit, save, delete, audit, reverse, copy, print and export. Opening the header
 * fires a hook that loads the matching lines and sets the actions by the stored flags, so
 * reloading and stepping go through the header alone. The key of the bill to show and the
 * add-or-edit mode are shared by most paths. Saving and status changes each run in one transaction
 * on the shared connection, with document-specific work done in hooks that answer with an empty
 * text for success.
 */
#include "documents/engine/RootOrder.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/framework/GridMenu.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "core/routines/SqlDictionary.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportDefaults.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString kSolecism = QStringLiteral("The SQL sentence of the DD has solecism");
const QString kAuditedRefusal = QStringLiteral("The bill  has  audited,it can not be operated!");
const QString kSavePrefix = QStringLiteral("Saving bill has failed!Reason: ");

// A column the data set lacks counts as a flag that is not set, so bills without, say, HasRed need
// no special case in the callers.
bool flagSet(const DataSet &ds, const char *field)
{
    return ds.hasField(QLatin1String(field)) && ds.value(QLatin1String(field)).toInt() == 1;
}

// Prefers the message() of the three known exception types over what(). The text goes both into
// message boxes and into the user log lines.
QString errorText(const std::exception &e)
{
    if (auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    if (auto *ds = dynamic_cast<const DataSetError *>(&e))
        return ds->message();
    if (auto *nf = dynamic_cast<const FieldNotFoundError *>(&e))
        return nf->message();
    return QString::fromUtf8(e.what());
}

// A key column of the dictionary placed into a condition: a plain name,
// quoted; anything else is refused as a dictionary error.
QString keyColumn(const QString &name)
{
    return sqlName(name);
}
} // namespace

TfrmRootOrder::TfrmRootOrder(const QString &name, QWidget *parent) : TfrmRootMDI(name, parent)
{
    // The bill handed over by the opener; taken once, so no later window
    // opens it by mistake.
    strMTableIDValue = LoginContext.OpenOrderNo;
    // Emptying the shared value here means the number belongs to this window alone from now on;
    // strMTableIDValue carries it until IniForm opens the bill.
    LoginContext.OpenOrderNo.clear();

    dtsMain = new DataSet(this);
    dtsMain->setObjectName(QStringLiteral("dtsMain"));
    dtsDetail = new DataSet(this);
    dtsDetail->setObjectName(QStringLiteral("dtsDetail"));
    dsMain = new DataBinding(dtsMain, this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    // Whoever opens dtsMain also gets the lines reloaded and the actions refreshed through this
    // hook. That is why ReloadBill, NewBill and StepBill call openHeader and do nothing more for
    // the lines.
    dtsMain->addHook(DataSet::Event::AfterOpen, [this](DataSet &) { dtsMainAfterOpen(); });
    dtsDetail->addHook(DataSet::Event::AfterPost, [this](DataSet &) { dtsDetailAfterPost(); });

    // ---- Toolbar and the header's popup menu.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    suiOrderMenu = new QMenu(this);
    suiOrderMenu->setObjectName(QStringLiteral("suiOrderMenu"));

    struct Tool {
        QAction *action;
        const char *caption;
        const char *hint;
        QKeySequence key;
        bool onToolbar;
    };
    // The order of this table is the order on the toolbar and in the popup menu. Entries with
    // onToolbar false, such as the stepping actions, are reached through the menu or their
    // shortcut.
    const Tool tools[] = {
        {bAdd, "Add", "Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A), true},
        {bEdit, "Modify", "Ctrl+E", QKeySequence(Qt::CTRL | Qt::Key_E), true},
        {bDeleteLine, "Del row", "Ctrl+D", QKeySequence(Qt::CTRL | Qt::Key_D), true},
        {bDeleteOrder, "Del Bill", "Ctrl+Del", QKeySequence(Qt::CTRL | Qt::Key_Delete), true},
        {bCancel, "Cancel", "Ctrl+B", QKeySequence(Qt::CTRL | Qt::Key_B), true},
        {bSave, "Save", "Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {bCheck, "Audit", "Ctrl+Alt+C", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), true},
        {bUnCheck, "Anti-audit", "", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U), true},
        {bRed, "Invalid", "", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), false},
        {bQuery, "Search", "Ctrl+Q", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {bFirOrder, "First bill", "", QKeySequence(Qt::CTRL | Qt::Key_Home), false},
        {bPreOrder, "Front", "", QKeySequence(Qt::CTRL | Qt::Key_PageUp), false},
        {bNextOrder, "Next", "", QKeySequence(Qt::CTRL | Qt::Key_PageDown), false},
        {bLastOrder, "Last bill", "", QKeySequence(Qt::CTRL | Qt::Key_End), false},
    };
    for (const Tool &t : tools) {
        t.action->setText(QString::fromUtf8(t.caption));
        // An empty hint leaves the tooltip unset, and Qt then derives it from the action's text.
        if (*t.hint)
            t.action->setToolTip(QString::fromUtf8(t.hint));
        t.action->setShortcut(t.key);
        // The shortcut works while the focus is in this window or one of its children, so several
        // bill windows open at once do not compete for Ctrl+S. It takes effect because the action
        // is also added to the window by addAction below.
        t.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(t.action);
        if (t.onToolbar)
            ToolBar->addAction(t.action);
        suiOrderMenu->addAction(t.action);
    }
    bCopy->setText(QStringLiteral("拷贝单"));
    bPrint->setText(QStringLiteral("Print"));
    ToolBar->addAction(bPrint);
    // The toolbar creates the button when the action is added, so it can be fetched only after
    // addAction. InstantPopup makes a click open the print menu instead of triggering the action
    // itself.
    if (QWidget *w = ToolBar->widgetForAction(bPrint)) {
        if (auto *button = qobject_cast<QToolButton *>(w)) {
            button->setMenu(suiPrintMenu);
            button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    bExcel->setText(QStringLiteral("Export"));
    ToolBar->addAction(bExcel);
    bQuit->setText(QStringLiteral("Exit"));
    ToolBar->addAction(bQuit);

    connect(bAdd, &QAction::triggered, this, [this] { bAddExecute(); });
    connect(bEdit, &QAction::triggered, this, [this] { bEditExecute(); });
    connect(bDeleteLine, &QAction::triggered, this, [this] { bDeleteLineExecute(); });
    connect(bDeleteOrder, &QAction::triggered, this, [this] { bDeleteOrderExecute(); });
    connect(bCancel, &QAction::triggered, this, [this] { bCancelExecute(); });
    connect(bSave, &QAction::triggered, this, [this] { bSaveExecute(); });
    connect(bCheck, &QAction::triggered, this, [this] { bCheckExecute(); });
    connect(bUnCheck, &QAction::triggered, this, [this] { bUnCheckExecute(); });
    connect(bRed, &QAction::triggered, this, [this] { bRedExecute(); });
    connect(bQuit, &QAction::triggered, this, [this] { bQuitExecute(); });
    connect(bFirOrder, &QAction::triggered, this, [this] { bFirOrderExecute(); });
    connect(bPreOrder, &QAction::triggered, this, [this] { bPreOrderExecute(); });
    connect(bNextOrder, &QAction::triggered, this, [this] { bNextOrderExecute(); });
    connect(bLastOrder, &QAction::triggered, this, [this] { bLastOrderExecute(); });
    connect(bCopy, &QAction::triggered, this, [this] { bCopyExecute(); });
    connect(bExcel, &QAction::triggered, this, [this] { bExcelExecute(); });
    connect(bExport, &QAction::triggered, this, [this] { bExcelExecute(); });

    // ---- Header panel.
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { suiOrderMenu->popup(pnlMain->mapToGlobal(p)); });
    auto *head = new QGridLayout(pnlMain);
    lblTitle = new QLabel(QStringLiteral("单  据  名  称"), pnlMain);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    head->addWidget(lblTitle, 0, 0, 1, 6);
    // Puts the caption in column `col` and the control in the next one. labelOf relies on this
    // arrangement: it looks one column to the left of a control to find the caption to print.
    auto labelled = [&](QWidget *panel, QGridLayout *grid, int row, int col, const QString &caption,
                        QWidget *control) {
        grid->addWidget(new QLabel(caption, panel), row, col);
        grid->addWidget(control, row, col + 1);
    };
    dbOrderNo = new QLineEdit(pnlMain);
    dbOrderNo->setObjectName(QStringLiteral("dbOrderNo"));
    dbOrderDate = new QDateEdit(pnlMain);
    dbOrderDate->setObjectName(QStringLiteral("dbOrderDate"));
    dbOrderDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dbOrderDate->setCalendarPopup(true);
    suidbOperator = new QLineEdit(pnlMain);
    suidbOperator->setObjectName(QStringLiteral("suidbOperator"));
    labelled(pnlMain, head, 1, 0, QStringLiteral("Bill No."), dbOrderNo);
    labelled(pnlMain, head, 1, 2, QStringLiteral("Bill Date"), dbOrderDate);
    labelled(pnlMain, head, 1, 4, QStringLiteral("Operator"), suidbOperator);
    imgRed = new QLabel(QStringLiteral("Invalid"), pnlMain);
    imgRed->setObjectName(QStringLiteral("imgRed"));
    head->addWidget(imgRed, 0, 6);

    dbgDetail = new DataGrid(this, QStringLiteral("dbgDetail"));
    dbgDetail->setDataSet(dtsDetail);
    dbgDetail->setGridReadOnly(true);
    const TGridMenu detailMenu = AddGridMenu(this, dbgDetail, &strDDataSQL, QStringLiteral("Set Columns"), {},
                                             suiDetailMenu);
    btSaveDesk = detailMenu.saveInterface;
    btSaveDesk->setObjectName(QStringLiteral("btSaveDesk"));
    miSetColumns = detailMenu.setColumns;
    // What templates print from: the lines as the grid shows them (cost
    // columns masked) and the header.
    addReportDataSource(dbgDetail, QStringLiteral("frDBDataSet1"));
    addReportDataSource(dtsMain, QStringLiteral("dtsMain"));

    // ---- Bottom panel.
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QGridLayout(pnlBottom);
    suidbCheckMan = new QLineEdit(pnlBottom);
    suidbCheckMan->setObjectName(QStringLiteral("suidbCheckMan"));
    dbCheckDate = new QLineEdit(pnlBottom);
    dbCheckDate->setObjectName(QStringLiteral("dbCheckDate"));
    labelled(pnlBottom, bottom, 0, 0, QStringLiteral("Auditor"), suidbCheckMan);
    labelled(pnlBottom, bottom, 0, 2, QStringLiteral("Audit Date"), dbCheckDate);
    bottom->addWidget(new QLabel(QStringLiteral("State "), pnlBottom), 0, 4);
    imgCheck = new QLabel(QStringLiteral("Audited"), pnlBottom);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgHasRed = new QLabel(QStringLiteral("Invalidated"), pnlBottom);
    imgHasRed->setObjectName(QStringLiteral("imgHasRed"));
    bottom->addWidget(imgCheck, 0, 5);
    bottom->addWidget(imgHasRed, 0, 6);

    // A bound control is also a candidate for the printed header, because PrintHeaderFields walks
    // the controls of dsMain.
    dsMain->bind(dbOrderNo, QStringLiteral("OrderNo"));
    dsMain->bind(dbOrderDate, QStringLiteral("OrderDate"));
    dsMain->bind(suidbOperator, QStringLiteral("Operator"));
    dsMain->bind(suidbCheckMan, QStringLiteral("CheckMan"));
    dsMain->bind(dbCheckDate, QStringLiteral("CheckDate"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    layout->addWidget(pnlMain);
    layout->addWidget(dbgDetail, 1);
    // The lines take the height; a bill without lines (its grid hidden) keeps
    // its header at the top and gives the height to this spacer.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(pnlBottom);

    // Nothing is loaded yet, so the window starts with no stamp showing and with its entry fields
    // locked.
    setStampsHidden();
    setPanelsWritable(false);
}

TfrmRootOrder::~TfrmRootOrder() = default;

// The saving, deleting and status code works on this one connection. A transaction opened on it
// therefore covers the number taken, the rows written and the stamps.
QSqlDatabase TfrmRootOrder::db() const
{
    return DMFM.PADOConnetion1();
}

// The type under which NextBillNumber counts; a document that sets no type of its own is numbered
// under its header table's name.
QString TfrmRootOrder::billTypeName() const
{
    return strJBBillName.isEmpty() ? strMTableName : strJBBillName;
}

QString TfrmRootOrder::caption() const
{
    return strModuleCName.isEmpty() ? windowTitle() : strModuleCName;
}

// Returns an empty text while no header is open. runStatusOperation treats that as a bill that
// does not exist.
QString TfrmRootOrder::ShownOrderNo() const
{
    return dtsMain->isActive() && dtsMain->hasField(QStringLiteral("OrderNo"))
               ? dtsMain->text(QStringLiteral("OrderNo"))
               : QString();
}

// ---------------------------------------------------------------- opening

bool TfrmRootOrder::OpenBill()
{
    // The browse state has to be set before the header opens: it switches bRed and bUnCheck off
    // and bCheck on, and the AfterOpen hook then corrects these by the bill's stored flags.
    SetsuiToolar(tsBrowse);
    strMsql = GetModuleSqlTemplate(strMDataSQL);
    if (strMsql.isEmpty())
        return false;
    strMTableID = GetModuleKeyField(strMDataSQL);
    if (strMTableID.isEmpty())
        return false;
    // A document without a lines query leaves strDSql empty, which makes dtsMainAfterOpen skip the
    // lines altogether.
    if (!strDDataSQL.isEmpty()) {
        strDSql = GetModuleSqlTemplate(strDDataSQL);
        if (strDSql.isEmpty())
            return false;
        strDTableID = GetModuleKeyField(strDDataSQL);
        if (strDTableID.isEmpty())
            return false;
    }
    openHeader();
    return dtsMain->isActive();
}

// Opens the header for strMTableIDValue. With no key the condition is 1=0, which yields a data set
// with its fields but no row; NewBill relies on that to get something it can append to.
void TfrmRootOrder::openHeader()
{
    // Header queries alias their table a, so the key is never ambiguous
    // when they join other tables.
    const QString qualifier = QStringLiteral("a.");
    if (strMsql.isEmpty())
        return;
    try {
        const SqlCondition where =
            strMTableIDValue.isEmpty()
                ? SqlCondition(QStringLiteral("1=0"))
                : SqlCondition(qualifier + keyColumn(strMTableID) + QStringLiteral(" = :RootOrderKey"),
                               {{QStringLiteral("RootOrderKey"), strMTableIDValue}});
        const TModuleSql sql = FormatModuleSql(strMsql, where);
        if (sql.isEmpty())
            return;
        // Still inside this call, the AfterOpen hook loads the lines and updates the actions.
        dtsMain->open(db(), sql.Sql, sql.Params);
    } catch (const std::exception &) {
        ShowError(kSolecism);
    }
}

// Runs for each opening of the header, with or without a row. A failure in the lines is reported
// here and does not leave the hook, so the header stays open and the actions are still set.
void TfrmRootOrder::dtsMainAfterOpen()
{
    if (!strDSql.isEmpty()) {
        try {
            // An empty header loads no lines but still opens their data set, so that a new bill
            // has line fields to pad and fill.
            SqlCondition where(QStringLiteral("1=0"));
            if (!dtsMain->isEmpty())
                where = SqlCondition(keyColumn(strDTableID) + QStringLiteral(" = :RootOrderKey"),
                                     {{QStringLiteral("RootOrderKey"), dtsMain->value(strMTableID)}});
            const TModuleSql sql = FormatModuleSql(strDSql, where);
            if (!sql.isEmpty()) {
                QString text = sql.Sql;
                // Templates end with their condition; the lines are listed
                // in SerialNo order.
                const bool conditionLast = strDSql.trimmed().endsWith(QLatin1String("%s"));
                // With the condition at the end of the template the ordering can simply be
                // appended. In a template where more text follows the %s it would land after that
                // text, so there the rows are sorted in memory instead.
                if (conditionLast)
                    text += QStringLiteral(" order by serialno");
                {
                    FrozenControls frozen(*dtsDetail);
                    // The flag must be set before restoreLineOrder reads it. It is true when
                    // SerialNo order has to come from an in-memory sort, and false when the query
                    // already delivers it and no sort may be active.
                    dtsDetail->open(db(), text, sql.Params);
                    // A title sort of the bill shown before does not carry over.
                    m_linesSortedBySerial = !conditionLast;
                    restoreLineOrder();
                }
                // Each load locks the grid again. Code that starts entry must therefore call
                // SetsuiToolar after opening the header, as NewBill does, or the grid would stay
                // read-only.
                dbgDetail->setGridReadOnly(true);
                initDbGrid(dbgDetail, strDDataSQL);
                DrawGridNoTitle(dbgDetail, 0);
                InitFooter();
            }
        } catch (const std::exception &) {
            ShowError(kSolecism);
        }
    }
    applyStatusActions();
}

// Sets the actions by the loaded bill's flags. It has to run after SetsuiToolar, which knows
// nothing of the flags: an audited bill loses Modify, Del Bill and Audit and gains Invalid and
// Anti-audit, each subject to the operator's rights.
void TfrmRootOrder::applyStatusActions()
{
    auto allowed = [this](QAction *a) { return !RightsApplied() || ActionTag(a) == 1; };
    if (dtsMain->hasField(QStringLiteral("CheckFlag"))) {
        const bool audited = flagSet(*dtsMain, "CheckFlag");
        for (QAction *a : {bEdit, bDeleteOrder, bCheck})
            setActionEnabled(a, !audited && allowed(a));
        for (QAction *a : {bRed, bUnCheck})
            setActionEnabled(a, audited && allowed(a));
    }
    // A reversal copy (RedFlag) and a bill already reversed (HasRed) are both audited as a rule,
    // so the block above would enable these two actions; this one has to come later to take them
    // away.
    if (flagSet(*dtsMain, "RedFlag") || flagSet(*dtsMain, "HasRed")) {
        setActionEnabled(bRed, false);
        setActionEnabled(bUnCheck, false);
    }
    imgCheck->setVisible(flagSet(*dtsMain, "CheckFlag"));
    imgRed->setVisible(flagSet(*dtsMain, "RedFlag"));
    imgHasRed->setVisible(flagSet(*dtsMain, "HasRed"));
}

// Reads the bill again under strMTableIDValue, so a caller that wants another bill shown sets that
// key first, as runStatusOperation does for a reversal copy.
void TfrmRootOrder::ReloadBill()
{
    openHeader();
}

// The first name in slstFieldNames is the column that carries the word Total; the names after it
// are summed. With GoodsNo, Quantity and CKAmount, the GoodsNo column shows the caption and the
// other two their sums. An empty list hides the footer.
void TfrmRootOrder::InitFooter()
{
    if (slstFieldNames.isEmpty()) {
        dbgDetail->setFooterVisible(false);
        return;
    }
    dbgDetail->setFooterVisible(true);
    for (int i = 0; i < slstFieldNames.size(); ++i) {
        const int column = dbgDetail->columnOfField(slstFieldNames.at(i));
        // A field the grid does not show is passed over, and the remaining ones still get their
        // footer.
        if (column < 0)
            continue;
        if (i == 0)
            dbgDetail->setColumnFooter(column, GridFooterKind::Text, QStringLiteral("Total"));
        else
            dbgDetail->setColumnFooter(column, GridFooterKind::Sum);
    }
}

void TfrmRootOrder::IniForm()
{
    TfrmRootMDI::IniForm();
    setStampsHidden();
    OpenBill();
    // The lines hook has already done this when the lines opened. It is repeated because OpenBill
    // can return before opening anything, and the empty grid still needs its columns and footer.
    if (!strDDataSQL.isEmpty())
        initDbGrid(dbgDetail, strDDataSQL);
    DrawGridNoTitle(dbgDetail, 0);
    InitFooter();
    InitPrintMenu();
    LoginContext.OpenOrderNo.clear();
}

// ---------------------------------------------------------------- states

void TfrmRootOrder::setStampsHidden()
{
    imgCheck->setVisible(false);
    imgRed->setVisible(false);
    imgHasRed->setVisible(false);
}

void TfrmRootOrder::setPanelsWritable(bool writable)
{
    // The number and the stamps come from the program, never from typing.
    const QList<QWidget *> fixed{dbOrderNo, suidbOperator, suidbCheckMan, dbCheckDate};
    for (QWidget *panel : {pnlMain, pnlBottom}) {
        // Only direct children are visited. A recursive search would also find the line edit that
        // Qt places inside a date edit or spin box and treat it as a field of its own.
        const auto children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *w : children) {
            const bool on = writable && !fixed.contains(w);
            // Text and spin controls, date edits among them, become read-only, which leaves their
            // content selectable. Combo boxes and check boxes have no read-only mode for this
            // purpose and are disabled instead.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setReadOnly(!on);
            else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                m->setReadOnly(!on);
            else if (auto *t = qobject_cast<QTextEdit *>(w))
                t->setReadOnly(!on);
            else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
                s->setReadOnly(!on);
            else if (qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w))
                w->setEnabled(on);
        }
    }
}

// Switches between entry and browsing; adding and editing are treated alike here. Whether bSave is
// enabled afterwards is what StepBill and closeEvent read to tell if entry is in progress. A State
// other than the three leaves everything but the rights check untouched.
void TfrmRootOrder::SetsuiToolar(int State)
{
    if (State == tsAdd || State == tsEdit || State == tsBrowse) {
        const bool browse = State == tsBrowse;
        for (QAction *a : {bAdd, bEdit, bDeleteOrder, bPrint, bQuery, bFirOrder, bPreOrder, bNextOrder,
                           bLastOrder, bCheck})
            setActionEnabled(a, browse);
        for (QAction *a : {bCancel, bSave, bDeleteLine})
            setActionEnabled(a, !browse);
        setActionEnabled(bCopy, true);
        setActionEnabled(bQuit, true);
        // Off in each state, browsing included. applyStatusActions turns them on once it has seen
        // that the bill is audited, so leaving entry mode takes both calls, in that order.
        setActionEnabled(bRed, false);
        setActionEnabled(bUnCheck, false);
        setPanelsWritable(!browse);
        // Lines are sorted by titles only while browsing; entry works on
        // them in their own order.
        if (!browse)
            restoreLineOrder();
        dbgDetail->setSortingEnabled(browse);
        dbgDetail->setGridReadOnly(browse);
    }
    // No state enables an action the operator does not hold.
    if (RightsApplied()) {
        for (QAction *a : {bAdd, bEdit, bDeleteOrder, bPrint, bExcel, bCheck, bRed, bUnCheck})
            if (ActionTag(a) == 0)
                setActionEnabled(a, false);
    }
}

void TfrmRootOrder::SetBrowseState()
{
    SetsuiToolar(tsBrowse);
}

// ---------------------------------------------------------------- add / edit

void TfrmRootOrder::NewBill()
{
    // The key of the bill shown before is put aside while the empty header opens and then put
    // back, so bCancelExecute can return to that bill.
    const QString keep = strMTableIDValue;
    strMTableIDValue.clear();
    openHeader(); // no row: both data sets empty, with their fields
    strMTableIDValue = keep;
    if (!dtsMain->isActive())
        return;
    dtsMain->append();
    if (dtsDetail->isActive()) {
        FrozenControls frozen(*dtsDetail);
        // Gives the operator empty rows to type into. SaveBill drops those left empty before it
        // numbers the lines.
        PadDataSetRows(*dtsDetail, PadLineCount);
    }
    // 1 stands for adding and 2 for modifying. SaveBill uses it to decide between taking a new
    // number and replacing the stored rows. It keeps its value after a save, so by itself it does
    // not tell that entry is still going on.
    intEdit = 1;
    // Comes after openHeader, which locked the grid, and after the padding, so entry starts on a
    // complete set of rows.
    SetsuiToolar(tsAdd);
}

// Puts the loaded bill into entry mode without looking at its audit flag; bEditExecute makes that
// check before calling it.
void TfrmRootOrder::EditBill()
{
    if (!dtsMain->isActive() || dtsMain->isEmpty())
        return;
    dtsMain->edit();
    if (dtsDetail->isActive()) {
        // The lines are in SerialNo order since loading (and saving numbers
        // them in that order); sorting again here would put the empty rows,
        // whose SerialNo is NULL, first.
        // Room for further lines; empty ones are dropped on saving.
        FrozenControls frozen(*dtsDetail);
        PadDataSetRows(*dtsDetail, PadLineCount);
    }
    intEdit = 2;
    SetsuiToolar(tsEdit);
    dbOrderNo->setReadOnly(true);
    setStampsHidden();
}

void TfrmRootOrder::bAddExecute()
{
    NewBill();
    setStampsHidden();
    // NewBill returns early when the header does not open, and intEdit may still be 1 from an
    // earlier add. The Insert state is what shows that a new row is really there.
    if (intEdit != 1 || dtsMain->state() != DataSet::State::Insert)
        return;
    // A provisional number and the usual header values; the definitive
    // number is taken when the bill is first saved.
    try {
        // The 0 asks for the provisional number described above, while SaveBill passes 1 inside
        // its transaction. The number shown during entry can therefore differ from the one the
        // bill is stored under.
        const QString number = NextBillNumber(billTypeName(), 0, db());
        if (number.isEmpty())
            ShowError(QStringLiteral("Fetch bill number failed! Please make sure whether the network connection is"
                                     " normal."));
        if (dtsMain->hasField(QStringLiteral("OrderNo")))
            dtsMain->setValue(QStringLiteral("OrderNo"), number);
        // The date is the database server's, so a workstation with a wrong clock does not misdate
        // the bill.
        if (dtsMain->hasField(QStringLiteral("OrderDate")))
            dtsMain->setValue(QStringLiteral("OrderDate"), GetServerTime(db()).date());
        if (dtsMain->hasField(QStringLiteral("Operator")))
            dtsMain->setValue(QStringLiteral("Operator"), LoginContext.UserName);
        if (dtsMain->hasField(QStringLiteral("CheckFlag")))
            dtsMain->setValue(QStringLiteral("CheckFlag"), 0);
    } catch (const std::exception &e) {
        ShowError(errorText(e));
    }
}

void TfrmRootOrder::bEditExecute()
{
    if (!dtsMain->isActive() || dtsMain->isEmpty())
        return;
    // The stored bill decides: another workstation may have audited it.
    if (dtsMain->hasField(QStringLiteral("CheckFlag")) && !strMTableName.isEmpty()) {
        try {
            const QVariant flag = sqlScalar(db(),
                                            QStringLiteral("select checkflag from %1 where orderno = :no")
                                                .arg(sqlName(strMTableName)),
                                            {{QStringLiteral("no"), ShownOrderNo()}});
            if (flag.toInt() == 1) {
                ShowError(kAuditedRefusal);
                // Loads the bill again so that the audit made elsewhere, with its stamp and locked
                // actions, becomes visible.
                ReloadBill();
                return;
            }
        } catch (const std::exception &e) {
            ShowError(errorText(e));
            return;
        }
    }
    EditBill();
}

void TfrmRootOrder::bDeleteLineExecute()
{
    if (dtsDetail->isActive() && !dtsDetail->isEmpty())
        dtsDetail->deleteRow();
}

void TfrmRootOrder::setSelectTypeEnabled(bool enabled)
{
    // These controls are looked up by object name because a document may or may not have them; a
    // name that is not found is skipped.
    for (const char *name : {"grbSelectType", "chkCollateMoney"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(enabled);
}

// Abandons entry: pending rows are cancelled, the lines before the header, and the bill is read
// again from the database. After an add this brings back the bill shown before, since NewBill kept
// its key.
void TfrmRootOrder::bCancelExecute()
{
    setStampsHidden();
    if (dtsDetail->isActive() && dtsDetail->state() != DataSet::State::Browse)
        dtsDetail->cancel();
    if (dtsMain->isActive() && dtsMain->state() != DataSet::State::Browse)
        dtsMain->cancel();
    // Must precede ReloadBill, whose hook sets Audit, Anti-audit and Invalid by the stored flags;
    // in the other order the general browse settings would overwrite them.
    SetsuiToolar(tsBrowse);
    ReloadBill();
    setSelectTypeEnabled(false);
}

// ---------------------------------------------------------------- saving

void TfrmRootOrder::SetDetailOrderNo(DataSet &lines, const QString &OrderNo)
{
    // Writing the number is bookkeeping, not entry. With the AfterPost hook suspended and the
    // field's handlers detached, the document's reactions to typed lines do not run for each row.
    SuspendedHooks suspended(lines, DataSet::Event::AfterPost);
    DetachedHandlers detached(lines, {QStringLiteral("OrderNo")});
    // A row still being edited is posted first, so that moving through the rows starts from a
    // settled state.
    if (lines.state() != DataSet::State::Browse)
        lines.post();
    for (int r = 0; r < lines.recordCount(); ++r) {
        lines.moveTo(r);
        // Rows that already carry the number are left alone, so saving a modified bill normally
        // rewrites only the lines added to it.
        if (lines.text(QStringLiteral("OrderNo")) == OrderNo)
            continue;
        lines.edit();
        lines.setValue(QStringLiteral("OrderNo"), OrderNo);
        lines.post();
    }
    lines.first();
}

void TfrmRootOrder::numberLines()
{
    if (!dtsDetail->hasField(QStringLiteral("SerialNo")))
        return;
    DetachedHandlers detached(*dtsDetail, {QStringLiteral("SerialNo")});
    for (int r = 0; r < dtsDetail->recordCount(); ++r) {
        dtsDetail->moveTo(r);
        if (dtsDetail->value(QStringLiteral("SerialNo")).toInt() == r + 1)
            continue;
        dtsDetail->edit();
        dtsDetail->setValue(QStringLiteral("SerialNo"), r + 1);
        dtsDetail->post();
    }
    dtsDetail->first();
}

void TfrmRootOrder::storeFooterSums()
{
    QStringList totals;
    // Starts at 1 because entry 0 is the column holding the word Total. A sum is stored only if
    // header and lines both have the field and slstHeaderSums, when not empty, names it. With
    // GoodsNo, Quantity and CKAmount, and a header having only CKAmount, just CKAmount is written.
    for (int i = 1; i < slstFieldNames.size(); ++i)
        if (dtsMain->hasField(slstFieldNames.at(i)) && dtsDetail->hasField(slstFieldNames.at(i)) &&
            (slstHeaderSums.isEmpty() || slstHeaderSums.contains(slstFieldNames.at(i), Qt::CaseInsensitive)))
            totals << slstFieldNames.at(i);
    if (totals.isEmpty() || dtsMain->isEmpty())
        return;
    // The handlers of the totals are detached so that storing a computed sum does not set off what
    // typing into that field would.
    DetachedHandlers detached(*dtsMain, totals);
    dtsMain->edit();
    for (const QString &f : totals)
        dtsMain->setValue(f, dtsDetail->sum(f));
    dtsMain->post();
}

QString TfrmRootOrder::ShowSaveError(const std::exception &error)
{
    QString shown;
    // 23505 is PostgreSQL's SQLSTATE for a unique violation. It gets a plain sentence in place of
    // the server's text. Callers return errorText for the log, so the prefixed wording appears
    // only on screen.
    if (auto *db = dynamic_cast<const DbError *>(&error); db && db->sqlState() == QLatin1String("23505"))
        shown = kSavePrefix + QStringLiteral("the same bill number exists.");
    else
        shown = kSavePrefix + errorText(error);
    ShowError(shown);
    return shown;
}

namespace
{
// Locks the stored header of bill `KeyValue` and refuses it when it is
// audited. Generated bills leave through BillPosting::RemoveGeneratedBill.
void refuseAuditedBill(const QSqlDatabase &conn, const QString &MTable, const QString &KeyField,
                       const QString &KeyValue)
{
    // FOR UPDATE keeps the row locked until the transaction ends, so nobody can audit the bill
    // between this check and the delete that follows. The caller must therefore hold a transaction
    // open. A key without a row passes, as does a table without a checkflag column.
    QSqlQuery header = sqlExec(conn,
                               QStringLiteral("select * from %1 where %2 = :key for update")
                                   .arg(sqlName(MTable), sqlName(KeyField)),
                               {{QStringLiteral("key"), KeyValue}});
    if (header.next()) {
        const int flag = header.record().indexOf(QStringLiteral("checkflag"));
        if (flag >= 0 && header.value(flag).toInt() == 1)
            throw DbError(kAuditedRefusal);
    }
}
} // namespace

// The save protocol: post pending edits; drop the lines without goods and
// number the others 1, 2, …; store the footer sums in the header's totals;
// the document's checks; then, in one transaction, the definitive number
// (when adding), the number on every line, the stored copy deleted (when
// editing) and header and lines inserted. Whatever happens, the lines are
// padded back to 30 rows.
QString TfrmRootOrder::SaveBill(int flag)
{
    Q_UNUSED(flag);
    // A bill without a line table (strDTableName empty) stores its header alone.
    const bool withLines = !strDTableName.isEmpty();
    // intEdit must be 1 or 2 because the transaction below has no other branch: it either takes a
    // number or deletes the stored copy before inserting.
    if (!dtsMain->isActive() || (withLines && !dtsDetail->isActive()) || (intEdit != 1 && intEdit != 2))
        return QStringLiteral("No bill is being added or modified!");

    // The destructor runs on each way out of SaveBill, so a refused save also gives the operator
    // the empty rows back. Errors while padding are swallowed because an exception must not leave
    // a destructor. The controls are enabled last, when the rows are complete again.
    struct PadBack {
        DataSet &lines;
        ~PadBack()
        {
            try {
                if (lines.isActive())
                    PadDataSetRows(lines, PadLineCount);
            } catch (...) {
            }
            lines.enableControls();
        }
    } padBack{*dtsDetail};
    dtsDetail->disableControls();

    QString number;
    try {
        if (dtsMain->state() != DataSet::State::Browse)
            dtsMain->post();
        if (dtsMain->isEmpty())
            return QStringLiteral("The bill has no header!");
        if (withLines) {
            if (dtsDetail->state() != DataSet::State::Browse)
                dtsDetail->post();
            // The order of these three steps matters: empty rows must go before the numbering, and
            // the sums must be taken over the lines that will really be stored.
            if (dtsDetail->hasField(strEmptyLineField))
                DeleteEmptyRows(*dtsDetail, strEmptyLineField);
            numberLines();
            storeFooterSums();
        }
    } catch (const std::exception &e) {
        ShowSaveError(e);
        return errorText(e);
    }

    // The hook sees the numbered lines and the finished totals, but on an add still the
    // provisional bill number. A refusal is neither shown here nor in bSaveExecute, which just
    // logs it, so the hook has to tell the operator itself.
    const QString invalid = ValidateBill(*dtsMain, *dtsDetail);
    if (!invalid.isEmpty())
        return invalid;

    QString mTemplate, dTemplate;
    try {
        // Both templates are built before the transaction starts, so a table that yields no insert
        // statement ends the save before a definitive number is taken or a lock is held.
        mTemplate = BuildInsertTemplate(strMTableName, *dtsMain, db());
        if (mTemplate.isEmpty()) {
            ShowError(strMasterSqlEmptyText);
            return strMasterSqlEmptyText;
        }
        // The dash merely keeps the emptiness check below from refusing a bill without lines. It
        // is not executed, because the line insert further down is skipped for such a bill.
        dTemplate = withLines ? BuildInsertTemplate(strDTableName, *dtsDetail, db()) : QStringLiteral("-");
        if (dTemplate.isEmpty()) {
            ShowError(strListSqlEmptyText);
            return strListSqlEmptyText;
        }
    } catch (const std::exception &e) {
        ShowSaveError(e);
        return errorText(e);
    }

    const QString shownNumber = ShownOrderNo();
    try {
        Transaction transaction(db());
        number = shownNumber;
        if (intEdit == 1) {
            // Taking the number on the same connection ties it to this transaction: if an insert
            // fails, the number is given back along with the rows.
            number = NextBillNumber(billTypeName(), 1, db());
            if (number.isEmpty()) {
                // Ends the transaction before the message box opens, so that no transaction waits
                // on the operator's click.
                transaction.rollback();
                const QString text = QStringLiteral(
                    "Fetch bill number failed! Please make sure whether the network connection is normal.");
                ShowError(text);
                return text;
            }
            // The number's own handlers are detached while the program replaces the provisional
            // number with the definitive one.
            DetachedHandlers detached(*dtsMain, {QStringLiteral("OrderNo")});
            dtsMain->edit();
            dtsMain->setValue(QStringLiteral("OrderNo"), number);
            dtsMain->post();
        }
        if (withLines)
            SetDetailOrderNo(*dtsDetail, number);
        // A modified bill is stored by deleting and inserting, not by updating. Both happen in
        // this transaction, so a failed insert leaves the stored bill as it was.
        if (intEdit == 2) {
            // Audited since this window opened the bill: its stored copy stays.
            refuseAuditedBill(db(), strMTableName, QStringLiteral("OrderNo"), number);
            DeleteBill(number, 1);
        }
        // The header goes in before its lines, the reverse of the order in DeleteBillRows, so at
        // no point do stored lines stand without their header.
        ExecRowsAsInserts(mTemplate, *dtsMain, db());
        if (withLines)
            ExecRowsAsInserts(dTemplate, *dtsDetail, db());
        transaction.commit();
    } catch (const std::exception &e) {
        // Rolled back: the header shows the number it had before.
        if (intEdit == 1 && ShownOrderNo() != shownNumber) {
            try {
                DetachedHandlers detached(*dtsMain, {QStringLiteral("OrderNo")});
                dtsMain->edit();
                dtsMain->setValue(QStringLiteral("OrderNo"), shownNumber);
                dtsMain->post();
            } catch (...) {
            }
        }
        ShowSaveError(e);
        return errorText(e);
    }
    // Reached only after the database has committed; every failure above has returned before this
    // and leaves the window in entry mode, so the operator can correct the bill and save again.
    dtsMain->commitUpdates();
    if (withLines)
        dtsDetail->commitUpdates();
    SetsuiToolar(tsBrowse);
    applyStatusActions();
    return {};
}

void TfrmRootOrder::bSaveExecute()
{
    setStampsHidden();
    const bool adding = intEdit == 1;
    // SaveBill has already shown its own errors, so the text returned is used just for the log.
    // The number is read after the call: on a successful add that is the definitive one, on a
    // failure the one shown before.
    const QString error = SaveBill(1);
    const QString number = dbOrderNo->text();
    if (!error.isEmpty()) {
        if (adding)
            WriteUserLog(LoginContext.UserName, QStringLiteral("Add[") + caption() +
                                                    QStringLiteral("] has failed,the bill number is (") + number +
                                                    QStringLiteral("),reason:") + error);
        else
            WriteUserLog(LoginContext.UserName, QStringLiteral("Modify[") + caption() +
                                                    QStringLiteral("]has failed,the bill number is (") + number +
                                                    QStringLiteral("),reason:") + error);
        return;
    }
    setSelectTypeEnabled(false);
    if (adding)
        WriteUserLog(LoginContext.UserName, QStringLiteral("Add [") + caption() +
                                                QStringLiteral("],the bill number (") + number + QStringLiteral(")"));
    else
        WriteUserLog(LoginContext.UserName, QStringLiteral("Modify [") + caption() +
                                                QStringLiteral("],the bill number(") + number + QStringLiteral(")"));
    // Makes the saved bill the one that ReloadBill, and a later cancel, come back to. After a
    // failed save the earlier key is kept.
    strMTableIDValue = ShownOrderNo();
}

// The default accepts each bill. An empty result lets SaveBill go on; another text stops it before
// any number is taken or row written.
QString TfrmRootOrder::ValidateBill(DataSet &, DataSet &)
{
    return {};
}

// ---------------------------------------------------------------- deleting

void TfrmRootOrder::DeleteBillRows(const QString &MTable, const QString &DTable, const QString &KeyField,
                                   const QString &KeyValue)
{
    const QSqlDatabase conn = db();
    const SqlParams key{{QStringLiteral("key"), KeyValue}};
    const QString where = QStringLiteral(" where %1 = :key").arg(sqlName(KeyField));
    // Comes first so that nothing is deleted from an audited bill; the DbError it throws makes the
    // caller's transaction roll back. The lock it takes also holds for the two deletes.
    refuseAuditedBill(conn, MTable, KeyField, KeyValue);
    // Lines go before the header, so the delete also works where a foreign key ties them to it.
    if (!DTable.isEmpty())
        sqlCommand(conn, QStringLiteral("delete from ") + sqlName(DTable) + where, key);
    sqlCommand(conn, QStringLiteral("delete from ") + sqlName(MTable) + where, key);
}

// Used both for deleting a bill and for replacing it on saving, in each case inside a transaction
// of the caller. The lock taken by DeleteBillRows depends on that.
void TfrmRootOrder::DeleteBill(const QString &OrderNo, int flag)
{
    Q_UNUSED(flag);
    DeleteBillRows(strMTableName, strDTableName, QStringLiteral("OrderNo"), OrderNo);
}

void TfrmRootOrder::bDeleteOrderExecute()
{
    const MsgAnswer answer = MessageService::current().show(
        QStringLiteral("Hint"),
        QStringLiteral("The bill deleted cannot be restored, Are you sure to delete the bill of document?"),
        MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes)
        return;
    const QString number = ShownOrderNo();
    try {
        Transaction transaction(db());
        DeleteBill(number, 1);
        WriteUserLog(LoginContext.UserName, QStringLiteral("Delete[") + caption() +
                                                QStringLiteral("],the Bill Number is (") + number + QStringLiteral(")"));
        transaction.commit();
    } catch (const std::exception &e) {
        // The transaction object belongs to the try block and is already gone here. The message
        // box therefore holds nothing open, and the failure entry in the log is written outside
        // the failed transaction.
        const QString reason = errorText(e);
        ShowError(QStringLiteral("Deleting bill has failed!The reason:") + reason);
        WriteUserLog(LoginContext.UserName, QStringLiteral("Deleting[") + caption() +
                                                QStringLiteral("]failed!,the bill number is (") + number +
                                                QStringLiteral(")  the reason: ") + reason);
    }
    // After a successful delete the key no longer matches a row and the window shows an empty
    // bill; after a failure the bill is shown as it is stored.
    ReloadBill();
}

// ---------------------------------------------------------------- audit

void TfrmRootOrder::SetCheckStamp(const QString &Table, const QString &OrderNo, const QString &CheckMan,
                                  const QDateTime &CheckDate)
{
    // Uses the connection that db() returns, so the stamp joins the transaction of
    // runStatusOperation and is undone with it.
    sqlCommand(DMFM.PADOConnetion1(),
               QStringLiteral("update %1 set checkman = :man, checkdate = :date, checkflag = 1 where orderno = :no")
                   .arg(sqlName(Table)),
               {{QStringLiteral("man"), CheckMan}, {QStringLiteral("date"), CheckDate}, {QStringLiteral("no"), OrderNo}});
}

void TfrmRootOrder::ClearCheckStamp(const QString &Table, const QString &OrderNo)
{
    // Takes back all three parts of the stamp together, so a bill is not left unaudited with an
    // auditor's name on it.
    sqlCommand(DMFM.PADOConnetion1(),
               QStringLiteral("update %1 set checkman = '', checkdate = null, checkflag = 0 where orderno = :no")
                   .arg(sqlName(Table)),
               {{QStringLiteral("no"), OrderNo}});
}

void TfrmRootOrder::SetHasRed(const QString &Table, const QString &OrderNo)
{
    sqlCommand(DMFM.PADOConnetion1(),
               QStringLiteral("update %1 set hasred = 1 where orderno = :no").arg(sqlName(Table)),
               {{QStringLiteral("no"), OrderNo}});
}

QString TfrmRootOrder::BuildRedCopy(const TRedCopyColumns &Columns)
{
    // The leading :: picks the free function, not this method. It needs an open transaction, which
    // is the case while RedBill runs. The number is remembered so that runStatusOperation can show
    // the copy after the commit.
    m_redCopyNo = ::BuildRedCopy(db(), strMTableName, ShownOrderNo(), LoginContext.UserName, Columns);
    return m_redCopyNo;
}

// The hook for what an audit changes beyond the stamp. It runs with the stored header locked and
// inside the transaction; a text it returns prevents the stamp and the commit. The hook is
// expected to have shown that text already.
QString TfrmRootOrder::CheckBill(DataSet &, DataSet &)
{
    return {};
}

// With this default a reversal just marks the bill as reversed. A document that wants a reversal
// copy stored makes it in its own version, usually through BuildRedCopy.
QString TfrmRootOrder::RedBill(DataSet &, DataSet &)
{
    return {};
}

// The counterpart of CheckBill: the place to undo what the audit posted, before the base clears
// the stamp in the same transaction.
QString TfrmRootOrder::UnCheckBill(DataSet &, DataSet &)
{
    return {};
}

void TfrmRootOrder::dtsDetailAfterPost() {}

// One audit, anti-audit or reversal: the stored bill is locked and checked,
// the document's hook posts its effects, the base writes the stamps; all in
// one transaction. True when committed.
void TfrmRootOrder::ShowStateRefusal(const QString &text)
{
    ShowError(text);
}

bool TfrmRootOrder::runStatusOperation(StatusOp op)
{
    const QString number = ShownOrderNo();
    QString error;
    bool shown = false;
    // Forgets a copy left from an earlier attempt, since a number found here at the end decides
    // which bill is shown.
    m_redCopyNo.clear();
    try {
        Transaction transaction(db());
        // The decision rests on the locked stored row, not on the header in the window, which may
        // be out of date. A second workstation trying the same operation waits here and then sees
        // the new flags.
        QSqlQuery row = sqlExec(db(),
                                QStringLiteral("select * from %1 where orderno = :no for update").arg(sqlName(strMTableName)),
                                {{QStringLiteral("no"), number}});
        // A flag column the table does not have reads as not set.
        auto flag = [&row](const char *name) {
            const int i = row.record().indexOf(QLatin1String(name));
            return i >= 0 && row.value(i).toInt() == 1;
        };
        const bool found = !number.isEmpty() && row.next();
        // Tested ahead of bOwnStateChecks, so a document that does its own checks cannot bypass
        // it. Auditing is exempt.
        if (found && op != StatusOp::Check && flag("posbalanceflag")) {
            // The daily balance's documents carry no links to each other:
            // undoing one alone would leave the others inconsistent.
            error = QStringLiteral("The bill is generated by the POS daily-balance,it can not be operated!");
        } else if (bOwnStateChecks) {
            // The hook refuses in its own order and words.
        } else if (!found)
            error = op == StatusOp::Check ? StateTexts.EmptyAudit : QStringLiteral("The bill does not exist!");
        else if (op == StatusOp::Check && flag("checkflag"))
            error = StateTexts.Audited;
        else if (op == StatusOp::UnCheck && !flag("checkflag"))
            error = StateTexts.NotAudited;
        else if (op == StatusOp::Red && !flag("checkflag"))
            error = StateTexts.RedNotAudited;
        else if (op != StatusOp::Check && (flag("hasred") || flag("redflag")))
            error = StateTexts.Reversed;
        if (!error.isEmpty()) {
            ShowStateRefusal(error);
            shown = true;
        } else {
            // The hook shows its own messages.
            switch (op) {
            // The hooks get the data sets as loaded in the window, while the checks above used the
            // stored row.
            case StatusOp::Check: error = CheckBill(*dtsMain, *dtsDetail); break;
            case StatusOp::UnCheck: error = UnCheckBill(*dtsMain, *dtsDetail); break;
            case StatusOp::Red: error = RedBill(*dtsMain, *dtsDetail); break;
            }
            // Set after the hook has returned. If the hook throws, the handler below reports the
            // error instead.
            shown = true;
        }
        if (error.isEmpty()) {
            switch (op) {
            case StatusOp::Check:
                SetCheckStamp(strMTableName, number, LoginContext.UserName, CheckStampTime(GetServerTime(db())));
                break;
            case StatusOp::UnCheck: ClearCheckStamp(strMTableName, number); break;
            case StatusOp::Red: SetHasRed(strMTableName, number); break;
            }
            // The only commit. On a refusal, a text from the hook or an exception the transaction
            // ends without it, and the effects already posted by the hook are rolled back.
            transaction.commit();
        }
    } catch (const std::exception &e) {
        error = errorText(e);
        // An exception can arrive after `shown` was set, for instance from writing the stamp.
        // Resetting it makes sure the operator sees that error.
        shown = false;
    }
    if (!error.isEmpty() && !shown)
        ShowError(error);

    const QString c = caption();
    QString line;
    if (error.isEmpty()) {
        switch (op) {
        case StatusOp::Check:
            line = QStringLiteral("Audit[") + c + QStringLiteral(" ] ,the bill number is (") + number + QStringLiteral(")");
            break;
        case StatusOp::UnCheck:
            line = QStringLiteral("Anti-audit[") + c + QStringLiteral(" ],the bill number is (") + number +
                   QStringLiteral(")");
            break;
        case StatusOp::Red:
            line = QStringLiteral("Invaild[") + c + QStringLiteral(" ],the bill number(") + number + QStringLiteral(")");
            break;
        }
    } else {
        switch (op) {
        case StatusOp::Check:
            line = QStringLiteral("Audit[") + c + QStringLiteral("]has failed,the bill number is(") + number +
                   QStringLiteral(",reason:") + error;
            break;
        case StatusOp::UnCheck:
            line = QStringLiteral("Anti-audit[") + c + QStringLiteral("]has failed,the bill number (") + number +
                   QStringLiteral(",reason:") + error;
            break;
        case StatusOp::Red:
            line = QStringLiteral("Invailding[") + c + QStringLiteral("]has failed,the bill number(") + number +
                   QStringLiteral(",Reason:") + error;
            break;
        }
    }
    WriteUserLog(LoginContext.UserName, line);
    // After a reversal that stored a copy, the copy is shown.
    if (error.isEmpty())
        strMTableIDValue = m_redCopyNo.isEmpty() ? number : m_redCopyNo;
    m_redCopyNo.clear();
    ReloadBill(); // the actions and stamps follow the stored state
    return error.isEmpty();
}

void TfrmRootOrder::bCheckExecute()
{
    // The document can stop the audit here, before a transaction is opened or a log line written.
    if (!PrepareCheck())
        return;
    runStatusOperation(StatusOp::Check);
}

void TfrmRootOrder::bUnCheckExecute()
{
    runStatusOperation(StatusOp::UnCheck);
}

void TfrmRootOrder::bRedExecute()
{
    const MsgAnswer answer = MessageService::current().show(
        QStringLiteral("Hint"),
        QStringLiteral("Invailding the bill and create a new bill,are you sure to invaild it?"),
        MsgIcon::Question, MsgButtons::YesNo);
    if (answer == MsgAnswer::No)
        return;
    runStatusOperation(StatusOp::Red);
}

void TfrmRootOrder::bQuitExecute()
{
    closeForm();
}

// ---------------------------------------------------------------- print / close

bool TfrmRootOrder::CanPrint()
{
    // Answers the question and also tells the operator when there is nothing to print, so the
    // caller needs no message of its own.
    if (dtsMain->isActive() && !dtsMain->isEmpty())
        return true;
    ShowHint(QStringLiteral("No data can be printed!"));
    return false;
}

namespace
{
const QString DefaultPrintItem = QStringLiteral("PmDefault");

// A window's caption as printed: a menu caption's escaped ampersand is one.
QString printTitle(QString caption)
{
    return caption.replace(QLatin1String("&&"), QLatin1String("&"));
}

// The text of the label standing left of `control` in its grid layout, or of
// a label naming it as its buddy; empty when it has none.
QString labelOf(const QWidget *control)
{
    // Reduces a screen label to its bare caption: "&Date ：" loses the ampersand, then the colon,
    // then the blank before it, and becomes "Date". 0xFF1A is the full-width colon. The second
    // trim is needed because removing the colon can expose a blank.
    auto clean = [](QString text) {
        text.remove(QLatin1Char('&'));
        text = text.trimmed();
        while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
            text.chop(1);
        return text.trimmed();
    };
    if (QWidget *parent = control->parentWidget()) {
        if (auto *grid = qobject_cast<QGridLayout *>(parent->layout())) {
            const int index = grid->indexOf(const_cast<QWidget *>(control));
            if (index >= 0) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                // The left neighbour is tried first, as the constructor's grids are built that
                // way; column 0 has none. The buddy search below serves controls placed in other
                // layouts.
                if (column > 0)
                    if (QLayoutItem *item = grid->itemAtPosition(row, column - 1))
                        if (auto *label = qobject_cast<QLabel *>(item->widget()))
                            return clean(label->text());
            }
        }
        for (const QLabel *label : parent->findChildren<QLabel *>())
            if (label->buddy() == control)
                return clean(label->text());
    }
    return {};
}
} // namespace

// Collects the header fields of the built-in report from the screen itself. A control is printed
// if it is a text, spin or date field, lies visible on pnlMain and has a caption. Combo boxes,
// check boxes and the bottom panel are left out.
QList<ReportColumn> TfrmRootOrder::PrintHeaderFields() const
{
    struct Placed {
        QPoint at;
        ReportColumn column;
    };
    QList<Placed> placed;
    for (QWidget *control : dsMain->controls()) {
        const bool kind = qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractSpinBox *>(control) ||
                          qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QTextEdit *>(control);
        // isVisibleTo asks whether the control would show if pnlMain did, so the result does not
        // depend on the window being on screen.
        if (!kind || !pnlMain->isAncestorOf(control) || !control->isVisibleTo(pnlMain))
            continue;
        const QString caption = labelOf(control);
        if (caption.isEmpty())
            continue;
        ReportColumn c;
        c.field = dsMain->fieldOf(control);
        c.caption = caption;
        const int index = dtsMain->fieldIndex(c.field);
        const int type = index >= 0 ? dtsMain->field(index).type.id() : QMetaType::UnknownType;
        if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            // Date and time are told apart by the control's display format. dbOrderDate uses
            // yyyy-MM-dd, which has no H, so it prints as a date alone; so does a date shown in a
            // plain line edit.
            auto *edit = qobject_cast<QDateTimeEdit *>(control);
            c.format = edit && edit->displayFormat().contains(QLatin1Char('H'))
                           ? QStringLiteral("yyyy-mm-dd hh:nn:ss")
                           : QStringLiteral("yyyy-mm-dd");
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            c.format = QStringLiteral("#,##0.00##");
        }
        placed.append({control->mapTo(pnlMain, QPoint(0, 0)), c});
    }
    // Prints in reading order, top to bottom and then left to right, whatever order the controls
    // were bound in.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QList<ReportColumn> out;
    for (const Placed &p : placed)
        out << p.column;
    return out;
}

QByteArray TfrmRootOrder::DefaultReportTemplate()
{
    // The lines are described by the grid's own columns, so the report follows the columns the
    // grid has at the moment of printing.
    const QList<ReportColumn> lines = reportColumnsOfGrid(*dbgDetail);
    QString amountField;
    // A field called Amount, in any letter case, is passed on only if its column is visible and
    // summed; otherwise amountField stays empty.
    for (const ReportColumn &c : lines)
        if (c.visible && c.summed && c.field.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
            amountField = c.field;
    return makeDocumentReportTemplate(printTitle(caption()), PrintHeaderFields(), lines, amountField,
                                      QStringLiteral("dtsMain"), QStringLiteral("frDBDataSet1"))
        .toXml();
}

void TfrmRootOrder::InitPrintMenu()
{
    TfrmRootMDI::InitPrintMenu();
    bool supplied = false;
    try {
        // Looks for a stored report marked as default for this module; a NULL IsDefault counts as
        // not marked. When there is one, the built-in report is not offered.
        supplied = sqlExec(db(),
                           QStringLiteral("select 1 from XTReport where ModuleNo = :ModuleNo"
                                          " and coalesce(IsDefault, 0) = 1 limit 1"),
                           {{QStringLiteral("ModuleNo"), strModuleNo}})
                       .next();
    } catch (const DbError &) {
        return; // the menu has told the operator already
    }
    if (supplied)
        return;
    auto *item = new QAction(caption(), suiPrintMenu);
    // PrintMenuClick recognises the built-in report by this object name, since its caption is the
    // module's and could equal that of a stored report.
    item->setObjectName(DefaultPrintItem);
    const QList<QAction *> items = suiPrintMenu->actions();
    // Placed ahead of the stored reports. With an empty menu the null position makes Qt append it.
    suiPrintMenu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
}

void TfrmRootOrder::PrintMenuClick(QAction *sender)
{
    FrozenControls frozen(*dtsDetail);
    // The rows kept for entry would print as blank lines, so they are removed for the time of
    // printing and put back by PadBack below.
    if (dtsDetail->isActive() && dtsDetail->hasField(strDTableID))
        DeleteEmptyRows(*dtsDetail, strDTableID);
    struct PadBack {
        DataSet &lines;
        ~PadBack()
        {
            try {
                if (lines.isActive())
                    PadDataSetRows(lines, PadLineCount);
            } catch (...) {
            }
        }
    } padBack{*dtsDetail};
    // `padBack` is destroyed before `frozen`, so the rows return while the controls are still
    // frozen and the grid does not show them disappearing and coming back.
    if (sender && sender->objectName() == DefaultPrintItem) {
        if (CanPrint())
            PrintTemplate(DefaultReportTemplate(), printTitle(caption()));
        return;
    }
    // Every other item is a stored report and is left to the base class, which still prints from
    // the lines without their empty rows.
    TfrmRootMDI::PrintMenuClick(sender);
}

void TfrmRootOrder::closeEvent(QCloseEvent *event)
{
    // Asks only while entry is in progress. intEdit alone would not do, as it keeps its value
    // after saving; an enabled bSave is what marks unsaved work.
    if (OpNoViewRight == 0 && bSave->isEnabled() && (intEdit == 1 || intEdit == 2)) {
        const MsgAnswer answer = MessageService::current().show(
            QStringLiteral("hint"), QStringLiteral("The data haven't been saved .,are you sure to exit?"),
            MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) {
            event->ignore();
            return;
        }
        // Pending edits are dropped before the base class closes the window, so that no
        // half-entered row is left open in the data sets.
        if (dtsDetail->isActive() && dtsDetail->state() != DataSet::State::Browse)
            dtsDetail->cancel();
        if (dtsMain->isActive() && dtsMain->state() != DataSet::State::Browse)
            dtsMain->cancel();
        dbgDetail->setFooterVisible(false);
    }
    TfrmRootMDI::closeEvent(event);
}

// ---------------------------------------------------------------- line order

void TfrmRootOrder::restoreLineOrder()
{
    if (!dtsDetail->isActive())
        return;
    const QString serial = QStringLiteral("SerialNo");
    // Two cases count as the original order: if the query sorted the lines, no in-memory sort may
    // be active; if it did not, the rows are sorted by SerialNo ascending. Without a SerialNo
    // field the first rule applies.
    const bool bySerial = m_linesSortedBySerial && dtsDetail->hasField(serial);
    const QList<DataSet::SortKey> &keys = dtsDetail->sortKeys();
    const bool inOrder = bySerial ? keys.size() == 1 && !keys[0].descending &&
                                        keys[0].field.compare(serial, Qt::CaseInsensitive) == 0
                                  : keys.isEmpty();
    // Leaving early spares the rows a needless second sort, as this is called at each load and
    // each start of entry.
    if (inOrder)
        return;
    try {
        if (bySerial)
            dtsDetail->sortBy(serial);
        else
            dtsDetail->clearSort();
    } catch (const std::exception &e) {
        ShowError(errorText(e));
    }
}

// ---------------------------------------------------------------- stepping

bool TfrmRootOrder::StepBill(BillStep step)
{
    // Stepping would replace the rows being entered, so it is refused while saving is possible.
    if (bSave->isEnabled() || strMsql.isEmpty() || strMTableName.isEmpty())
        return false;
    const bool shown = dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->hasField(strMTableID);
    // Prior and Last both want the largest number in their range and sort descending; Next and
    // First want the smallest.
    const bool down = step == BillStep::Prior || step == BillStep::Last;
    QString found;
    bool any = false;
    try {
        // Numbers compare as bytes, whatever the column's collation.
        const QString key = QStringLiteral("a.") + keyColumn(strMTableID);
        // Byte order differs from numeric order: A10 comes before A9, because the character 1 is
        // smaller than 9. The same expression is used in the comparison and in the sort, so that
        // stepping neither skips nor repeats a bill.
        const QString ordered = key + QStringLiteral("::text collate \"C\"");
        QString where = key + QStringLiteral(" is not null");
        SqlParams params;
        // Without a bill on screen there is nothing to compare with, so Prior behaves like Last
        // and Next like First.
        if (shown && (step == BillStep::Prior || step == BillStep::Next)) {
            where += QStringLiteral(" and ") + ordered + (down ? QStringLiteral(" < ") : QStringLiteral(" > ")) +
                     QStringLiteral("cast(:shown as text)");
            params.append({QStringLiteral("shown"), dtsMain->value(strMTableID).toString()});
        }
        const QString sql = QStringLiteral("select ") + key + QStringLiteral(" from ") + sqlName(strMTableName) +
                            QStringLiteral(" a where ") + where + QStringLiteral(" order by ") + ordered +
                            (down ? QStringLiteral(" desc") : QString()) + QStringLiteral(" limit 1");
        QSqlQuery q = sqlExec(db(), sql, params);
        any = q.next();
        if (any)
            found = q.value(0).toString();
    } catch (const std::exception &e) {
        ShowError(errorText(e));
        return false;
    }

    // When nothing lies further in the direction asked for, that button is switched off and the
    // bill shown stays. First and Last have no button to switch off.
    QAction *own = step == BillStep::Prior ? bPreOrder : step == BillStep::Next ? bNextOrder : nullptr;
    if (!any) {
        if (own)
            setActionEnabled(own, false);
        return false;
    }
    // Setting the key before opening also makes this bill the one that later reloads return to.
    strMTableIDValue = found;
    dtsMain->close();
    openHeader();
    // Having moved one way, the way back is open again. After First or Last the opposite button is
    // enabled without a query; if there is just one bill, the next step finds nothing and disables
    // it.
    switch (step) {
    case BillStep::First:
        setActionEnabled(bPreOrder, false);
        setActionEnabled(bNextOrder, true);
        break;
    case BillStep::Last:
        setActionEnabled(bPreOrder, true);
        setActionEnabled(bNextOrder, false);
        break;
    case BillStep::Prior: setActionEnabled(bNextOrder, true); break;
    case BillStep::Next: setActionEnabled(bPreOrder, true); break;
    }
    return true;
}

void TfrmRootOrder::bFirOrderExecute()
{
    StepBill(BillStep::First);
}

void TfrmRootOrder::bPreOrderExecute()
{
    StepBill(BillStep::Prior);
}

void TfrmRootOrder::bNextOrderExecute()
{
    StepBill(BillStep::Next);
}

void TfrmRootOrder::bLastOrderExecute()
{
    StepBill(BillStep::Last);
}

// ---------------------------------------------------------------- copy

namespace
{
// An in-memory copy of the rows shown, with the source's fields; rows whose
// `requiredField` is NULL or empty are left out (when the field exists).
void CopyShownRows(const DataSet &from, DataSet &to, const QString &requiredField = QString())
{
    to.close();
    to.clearFields();
    for (const DataField &f : from.fields()) {
        DataField copy = f;
        // The restrictions are lifted in the copy because every value, including those of
        // calculated fields, is written into it as plain data.
        copy.readOnly = false;
        copy.required = false;
        copy.calculated = false;
        to.addField(copy);
    }
    to.createDataSet();
    const int required = requiredField.isEmpty() ? -1 : from.fieldIndex(requiredField);
    for (int r = 0; r < from.recordCount(); ++r) {
        // A value of blanks alone counts as empty too, so the padded rows kept for entry are left
        // behind.
        if (required >= 0 && from.valueAt(r, required).toString().trimmed().isEmpty())
            continue;
        to.append();
        for (int f = 0; f < from.fieldCount(); ++f)
            to.setValue(f, from.valueAt(r, f));
        to.post();
    }
    to.first();
}

// Writes row `row` of `from` into the current row of `to` (being edited),
// field by field where `to` has the field and `skip` does not name it.
void WriteCopiedRow(const DataSet &from, int row, DataSet &to, const QStringList &skip)
{
    for (int f = 0; f < from.fieldCount(); ++f) {
        const QString &name = from.field(f).name;
        // The skip list is compared without regard to letter case, and columns the target lacks
        // are ignored, so the two data sets need not match exactly.
        if (to.hasField(name) && !skip.contains(name, Qt::CaseInsensitive))
            to.setValue(name, from.valueAt(row, f));
    }
}

QStringList FieldNames(const DataSet &ds)
{
    QStringList names;
    for (const DataField &f : ds.fields())
        names << f.name;
    return names;
}
} // namespace

// Columns describing what has happened to a bill since it was entered. bCopyExecute leaves them
// out, so a copy of an audited, partly settled bill starts as a fresh one.
const QStringList &TfrmRootOrder::SystemColumns()
{
    static const QStringList columns{
        // audit and reversal stamps
        QStringLiteral("CheckFlag"), QStringLiteral("CheckMan"), QStringLiteral("CheckDate"),
        QStringLiteral("RedFlag"), QStringLiteral("RedMan"), QStringLiteral("RedDate"), QStringLiteral("HasRed"),
        // bills generated from or settling this one
        QStringLiteral("BillOrderNo"), QStringLiteral("CKJHCheckOrderNo"), QStringLiteral("CKXSCheckOrderNo"),
        QStringLiteral("JHPayOrderNo"), QStringLiteral("XSReceiveOrderNo"),
        // amounts settled, order progress
        QStringLiteral("PayAmount"), QStringLiteral("AdjustAmount"), QStringLiteral("FinishFlag"),
        QStringLiteral("StopFlag"), QStringLiteral("InStoreQty"), QStringLiteral("OutStoreQty"),
        QStringLiteral("ReturnQty"), QStringLiteral("PlanFlag"), QStringLiteral("TakeQuantity")};
    return columns;
}

void TfrmRootOrder::bCopyExecute()
{
    if (!dtsMain->isActive() || dtsMain->isEmpty())
        return;
    // A copy is a new bill: it needs the right to add one.
    if (RightsApplied() && ActionTag(bAdd) != 1) {
        ShowHint(QStringLiteral("对不起，你没有权限使用改功能!"));
        return;
    }
    // The rows are set aside in memory first, because bAddExecute reopens both data sets empty and
    // the bill to copy would be gone.
    DataSet header, lines;
    try {
        if (dtsMain->state() != DataSet::State::Browse)
            dtsMain->post();
        if (dtsDetail->isActive() && dtsDetail->state() != DataSet::State::Browse)
            dtsDetail->post();
        restoreLineOrder(); // the copy keeps the lines' order, not a title sort
        CopyShownRows(*dtsMain, header);
        if (dtsDetail->isActive())
            CopyShownRows(*dtsDetail, lines, strEmptyLineField);
    } catch (const std::exception &e) {
        ShowError(errorText(e));
        return;
    }

    bAddExecute();
    // Goes on only if the new header row really exists; otherwise the copied values would be
    // written into a bill not being added.
    if (intEdit != 1 || !dtsMain->isActive() || dtsMain->state() != DataSet::State::Insert)
        return;
    try {
        QStringList skip = SystemColumns();
        // Keeps the number and operator that bAddExecute has just filled in. OrderDate is not
        // among the skipped names, so the source's date replaces the one set there.
        skip << strMTableID << QStringLiteral("OrderNo") << QStringLiteral("Operator");
        {
            // With the handlers detached the values arrive exactly as they were; an entry handler
            // could otherwise recalculate one copied field from another while the row is half
            // filled.
            DetachedHandlers detached(*dtsMain, FieldNames(*dtsMain));
            WriteCopiedRow(header, 0, *dtsMain, skip);
        }
        if (dtsDetail->isActive() && lines.isActive()) {
            skip = SystemColumns();
            skip << strDTableID << QStringLiteral("OrderNo");
            FrozenControls frozen(*dtsDetail);
            SuspendedHooks afterPost(*dtsDetail, DataSet::Event::AfterPost);
            DetachedHandlers detached(*dtsDetail, FieldNames(*dtsDetail));
            // Removes the empty rows that NewBill added, so the copied lines start at the top; the
            // padding is added again after the last one.
            dtsDetail->deleteAll();
            for (int r = 0; r < lines.recordCount(); ++r) {
                dtsDetail->append();
                WriteCopiedRow(lines, r, *dtsDetail, skip);
                dtsDetail->post();
            }
            PadDataSetRows(*dtsDetail, PadLineCount);
        }
    } catch (const std::exception &e) {
        ShowError(errorText(e));
    }
}

// ---------------------------------------------------------------- export, grid menu

QString TfrmRootOrder::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                        QString::fromLatin1(WorkbookExportFilter));
}

void TfrmRootOrder::bExcelExecute()
{
    // The file dialog returns an empty name when it is cancelled, and nothing is exported then.
    const QString file = ChooseExportFile();
    if (!file.isEmpty())
        ExportLines(file);
}

bool TfrmRootOrder::ExportLines(const QString &fileName)
{
    // The lines as the grid shows them, without the empty rows kept for entry.
    DataSet shown;
    try {
        if (dtsDetail->isActive() && dtsDetail->state() != DataSet::State::Browse)
            dtsDetail->post();
        // Works on a separate copy, so the empty rows in the window need not be deleted and padded
        // again as they are for printing.
        if (dtsDetail->isActive())
            CopyShownRows(*dtsDetail, shown, strEmptyLineField);
    } catch (const std::exception &e) {
        ShowError(errorText(e));
        return false;
    }
    // The grid is passed along with the copied rows, so the sheet is laid out by the grid while
    // its data come from `shown`.
    return ExportGridToXlsFile(*dbgDetail, shown, fileName);
}

