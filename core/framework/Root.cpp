/*
 * Gives windows a common life cycle, rights, logging, grid, print and key handling. The first show
 * leads through showEvent to FormShow, which reads the user's rights and then initialises the form
 * or posts a close; closeEvent leads to FormClose. Rights live in the Tag property of the actions
 * together with m_rightsApplied, and a signal handler disables ungranted guarded actions again
 * when other code enables them. An event filter spread over the child widgets hands key presses to
 * FormKeyDown, which carries out what KeyActionFor decides. Grid columns and print menus are
 * filled from database rows.
 */
#include "core/framework/Root.h"

#include "core/routines/UserLog.h"

#include "common/Messages.h"
#include "common/SystemInfo.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Prices.h"
#include "core/routines/Rights.h"
#include "core/routines/SqlDictionary.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportDefaults.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeTyping.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTextEdit>
#include <QTreeView>

#include <optional>

namespace
{
// Dynamic property of the actions that holds the right: 1 when LoadUserRights found it granted, 0
// otherwise.
const char *const TagProperty = "Tag";
const char *const NoViewRight = "You are not authorized to use this function!";
const char *const LogFailed = "Writing log has failed,cannot connect with the appointed server Or the log is full!";
const char *const AdminOnly = "Only system administrator can use this function!";
const char *const DatabaseFailed = "Failed while saving-getting the database!";

bool isMemo(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

bool isTree(const QWidget *w)
{
    return qobject_cast<const QTreeView *>(w) != nullptr;
}

// A widget inside an item view's viewport: an open cell editor.
bool isCellEditor(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *view = qobject_cast<const QAbstractItemView *>(p))
            return view != w;
        // The search ends at the window's edge, so a control in a dialog whose parent is a grid is
        // not taken for a cell editor of that grid.
        if (p->isWindow())
            break;
    }
    return false;
}

// The control a key belongs to: the line edit inside a combo or spin box is
// that box.
QWidget *controlOf(QWidget *w)
{
    if (QWidget *p = w->parentWidget()) {
        if (auto *combo = qobject_cast<QComboBox *>(p); combo && combo->lineEdit() == w)
            return combo;
        if (qobject_cast<QAbstractSpinBox *>(p) && qobject_cast<QLineEdit *>(w))
            return p;
    }
    return w;
}

// Starts at the widget itself, so a root form is its own nearest root.
TfrmRoot *nearestRoot(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *root = qobject_cast<TfrmRoot *>(p))
            return root;
    }
    return nullptr;
}
} // namespace

GridColumn ToGridColumn(const TModuleField &field)
{
    GridColumn c;
    c.fieldName = field.SqFieldName;
    c.caption = field.CClientName;
    c.width = field.GridWidth();
    c.readOnly = field.ReadFlag;
    c.visible = field.ClientVisibleFlag;
    // The tag ties the column to its dictionary row: SaveGridColumns finds the row again by this
    // number and skips columns whose tag is 0.
    c.tag = field.SerialNo;
    return c;
}

// ---------------------------------------------------------------------------
// Construction and actions

TfrmRoot::TfrmRoot(const QString &name, QWidget *parent) : QWidget(parent)
{
    // One name serves at first as object name, as the module number under which rights, logs and
    // reports are looked up, and as strMDataSQL.
    setObjectName(name);
    strModuleNo = name;
    strMDataSQL = name;
    if (qApp)
        setWindowIcon(QApplication::windowIcon());

    bAdd = makeAction("bAdd", QStringLiteral("Add"));
    bEdit = makeAction("bEdit", QStringLiteral("Edit"));
    bDeleteLine = makeAction("bDeleteLine", QStringLiteral("Delete Line"));
    bDeleteOrder = makeAction("bDeleteOrder", QStringLiteral("Delete"));
    bSave = makeAction("bSave", QStringLiteral("Save"));
    bCancel = makeAction("bCancel", QStringLiteral("Cancel"));
    bPrint = makeAction("bPrint", QStringLiteral("Print"));
    bExport = makeAction("bExport", QStringLiteral("Export"));
    bExcel = makeAction("bExcel", QStringLiteral("Excel"));
    bRed = makeAction("bRed", QStringLiteral("Reverse"));
    bCheck = makeAction("bCheck", QStringLiteral("Audit"));
    bQuit = makeAction("bQuit", QStringLiteral("Quit"));
    bQuery = makeAction("bQuery", QStringLiteral("Query"));
    bCopy = makeAction("bCopy", QStringLiteral("Copy"));
    bOtherA = makeAction("bOtherA", QStringLiteral("OtherA"));
    bOtherB = makeAction("bOtherB", QStringLiteral("OtherB"));
    bOtherC = makeAction("bOtherC", QStringLiteral("OtherC"));
    bOtherD = makeAction("bOtherD", QStringLiteral("OtherD"));
    bFirOrder = makeAction("bFirOrder", QStringLiteral("第一单"));
    bLastOrder = makeAction("bLastOrder", QStringLiteral("最后单"));
    bPreOrder = makeAction("bPreOrder", QStringLiteral("上一单"));
    bNextOrder = makeAction("bNextOrder", QStringLiteral("下一单"));
    bUnCheck = makeAction("bUnCheck", QStringLiteral("反审核"));

    dtsQuery = new DataSet(this);
    dtsQuery->setObjectName(QStringLiteral("dtsQuery"));

    suiDetailMenu = new QMenu(this);
    suiDetailMenu->setObjectName(QStringLiteral("suiDetailMenu"));
    suiPrintMenu = new QMenu(this);
    suiPrintMenu->setObjectName(QStringLiteral("suiPrintMenu"));
    connect(suiPrintMenu, &QMenu::triggered, this, [this](QAction *a) { PrintMenuClick(a); });
}

TfrmRoot::~TfrmRoot() = default;

QAction *TfrmRoot::makeAction(const char *name, const QString &caption)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setProperty(TagProperty, 0);
    addAction(a);
    qelAction << a;
    // Other code may call setEnabled on the action directly, past setActionEnabled. Listening to
    // the changed signal lets enforceGuard undo that for guarded actions.
    if (IsGuardedAction(a))
        connect(a, &QAction::changed, this, [this, a] { enforceGuard(a); });
    return a;
}

QStringList TfrmRoot::StandardActionNames()
{
    // Repeats by hand the names the constructor gives to makeAction, so an action added there must
    // be added here too.
    return {QStringLiteral("bAdd"),       QStringLiteral("bEdit"),     QStringLiteral("bDeleteLine"),
            QStringLiteral("bDeleteOrder"), QStringLiteral("bSave"),   QStringLiteral("bCancel"),
            QStringLiteral("bPrint"),     QStringLiteral("bExport"),   QStringLiteral("bExcel"),
            QStringLiteral("bRed"),       QStringLiteral("bCheck"),    QStringLiteral("bQuit"),
            QStringLiteral("bQuery"),     QStringLiteral("bCopy"),     QStringLiteral("bOtherA"),
            QStringLiteral("bOtherB"),    QStringLiteral("bOtherC"),   QStringLiteral("bOtherD"),
            QStringLiteral("bFirOrder"),  QStringLiteral("bLastOrder"), QStringLiteral("bPreOrder"),
            QStringLiteral("bNextOrder"), QStringLiteral("bUnCheck")};
}

QAction *TfrmRoot::action(const QString &name) const
{
    for (QAction *a : qelAction)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

bool TfrmRoot::IsGuardedAction(const QAction *action)
{
    return action && GuardedActions().contains(action->objectName());
}

int TfrmRoot::ActionTag(const QAction *action)
{
    return action ? action->property(TagProperty).toInt() : 0;
}

bool TfrmRoot::setActionEnabled(QAction *action, bool enabled)
{
    if (!action)
        return false;
    // Before the rights have been applied an action can be enabled freely. Afterwards a guarded
    // action with Tag 0 stays disabled, and the caller learns from the false result that its
    // request was refused.
    if (enabled && m_rightsApplied && IsGuardedAction(action) && ActionTag(action) == 0) {
        action->setEnabled(false);
        return false;
    }
    action->setEnabled(enabled);
    return true;
}

// Disabling the action emits changed again and comes back here once; the isEnabled test then
// fails, which ends the recursion.
void TfrmRoot::enforceGuard(QAction *action)
{
    if (m_rightsApplied && action->isEnabled() && ActionTag(action) == 0)
        action->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Show and close

bool TfrmRoot::IsExemptName(const QString &name)
{
    static const QStringList exempt{QStringLiteral("frmCreateAccount"), QStringLiteral("frmSplash"),
                                    QStringLiteral("frmUseAccount"), QStringLiteral("frmMain"),
                                    QStringLiteral("frmGuidForm")};
    return exempt.contains(name);
}

bool TfrmRoot::IsExempt() const
{
    return IsExemptName(objectName()) || IsExemptName(strModuleNo);
}

void TfrmRoot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened || event->spontaneous())
        return;
    // Set before FormShow runs, so hiding and showing the window again does not initialise it
    // twice. Only an accepted close resets it, after which the next show counts as a new opening.
    m_opened = true;
    // Covers the widgets that exist by now; those created later are caught by childEvent and by
    // the ChildAdded case of eventFilter.
    watch(this);
    // Errors are shown here because an exception must not escape from an event handler into Qt's
    // event loop.
    try {
        FormShow();
    } catch (const DbError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmRoot::FormShow()
{
    LoadUserRights();
    // readViewRights has already asked for the close when it refused; m_closePosted makes this
    // second request do nothing.
    if (OpNoViewRight == 1)
        requestClose();
    else
        IniForm();
    if (!IsExempt())
        WriteModuleLog(windowTitle(), strModuleNo, LoginContext.UserName);
}

void TfrmRoot::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The base handler or an override may refuse the close, and then the window stays open and
    // counts as opened. The m_opened test also keeps FormClose from running for a window that was
    // never shown.
    if (!event->isAccepted() || !m_opened)
        return;
    m_opened = false;
    FormClose();
}

void TfrmRoot::FormClose()
{
    if (IsExempt() || OpNoViewRight == 1)
        return;
    // The log entry needs a readable module name, so the window title stands in when none was set.
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    WriteUserLog(LoginContext.UserName, QStringLiteral(" Exit") + strModuleCName + QStringLiteral(" Module"));
}

void TfrmRoot::requestClose()
{
    if (m_closePosted)
        return;
    // The close is queued because the request can come from inside showEvent, where the window is
    // still being opened. The flag folds several requests into one and is cleared just before
    // closing, so a later opening can ask again.
    m_closePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_closePosted = false;
            closeForm();
        },
        Qt::QueuedConnection);
}

void TfrmRoot::closeForm()
{
    // Inside an MDI area the frame is what has to close; it closes the form within it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool TfrmRoot::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        update();
        if (!LoginContext.SoftwareName.isEmpty()) {
            // A form embedded in the main window reaches it through window(). A form that is a
            // window of its own, or sits in some other window, searches the top-level windows for
            // the one named frmMain.
            QWidget *main = window() != this ? window() : nullptr;
            if (!qobject_cast<QMainWindow *>(main)) {
                main = nullptr;
                const QWidgetList tops = QApplication::topLevelWidgets();
                for (QWidget *w : tops)
                    if (qobject_cast<QMainWindow *>(w) && w->objectName() == QLatin1String("frmMain"))
                        main = w;
            }
            if (main)
                main->setWindowTitle(LoginContext.SoftwareName);
        }
    }
    return QWidget::event(event);
}

void TfrmRoot::IniForm() {}

// ---------------------------------------------------------------------------
// Rights and logs

bool TfrmRoot::needsRights() const
{
    // Rights are not looked up for exempt windows, for the login window, or while nobody is logged
    // in, since there is no user to look them up for.
    return !IsExempt() && objectName() != QLatin1String("frmOpertorLogin") &&
           strModuleNo != QLatin1String("frmOpertorLogin") && !LoginContext.UserName.isEmpty();
}

// An empty result means the user may not see the window, either because the right is missing or
// because it could not be read. In both cases the message has been shown and the close posted, so
// callers need only stop.
std::optional<TModuleRights> TfrmRoot::readViewRights()
{
    TModuleRights rights;
    try {
        rights = GetModuleRights(LoginContext.UserNo, strModuleNo);
    } catch (const DbError &e) {
        // Rights that cannot be read grant nothing.
        ShowError(e.message());
        requestClose();
        return std::nullopt;
    }
    if (!rights.ViewRight) {
        ShowHint(QString::fromLatin1(NoViewRight));
        requestClose();
        return std::nullopt;
    }
    return rights;
}

// Answers true without reading anything when the window needs no rights. Otherwise a refusal shows
// its message and posts the close as a side effect.
bool TfrmRoot::CheckViewRight()
{
    return !needsRights() || readViewRights().has_value();
}

void TfrmRoot::LoadUserRights()
{
    OpNoViewRight = 0;
    if (!needsRights())
        return;

    const QStringList guarded = GuardedActions();
    // Everything guarded is locked before the rights are read, so a failed or refused read leaves
    // it locked. The flag comes first so that enforceGuard already watches while this runs.
    m_rightsApplied = true;
    for (const QString &name : guarded) {
        QAction *a = action(name);
        a->setProperty(TagProperty, 0);
        a->setEnabled(false);
    }

    const std::optional<TModuleRights> rights = readViewRights();
    if (!rights) {
        OpNoViewRight = 1;
        return;
    }
    for (const QString &name : std::as_const(rights->Actions)) {
        if (QAction *a = action(name)) {
            // Tag must be set before the action is enabled: setEnabled emits changed, and
            // enforceGuard would disable the action at once if it still found Tag 0.
            a->setProperty(TagProperty, 1);
            a->setEnabled(true);
        }
    }
}

// A failed write is reported and returned as false, never thrown as a DbError, so a log that
// cannot be written does not stop the caller's work.
bool TfrmRoot::WriteUserLog(const QString &User, const QString &Content)
{
    try {
        InsertUserLog(DMFM.PADOConnetion1(), User, Content);
        return true;
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(LogFailed));
        return false;
    }
}

// Unlike WriteUserLog this lets a DbError through; when called from FormShow, showEvent catches
// and shows it.
void TfrmRoot::WriteModuleLog(const QString &Caption, const QString &Module, const QString &User)
{
    // The procedure's parameters hold at most 200, 50, 50 and 100 characters.
    sqlExec(DMFM.PADOConnetion1(),
            QStringLiteral("select P_InsertUserLog(:Caption, :ModuleNo, :UserNo, :Computer)"),
            {{"Caption", Caption.left(200)},
             {"ModuleNo", Module.left(50)},
             {"UserNo", User.left(50)},
             {"Computer", GetWorkstationName().left(100)}});
}

// ---------------------------------------------------------------------------
// Grids

void TfrmRoot::initDbGrid(DataGrid *grid, const QString &DataNo)
{
    if (!grid)
        return;
    const QList<TModuleField> fields = OpenModuleFields(DataNo);
    // Without field rows the grid keeps the columns it has.
    if (fields.isEmpty())
        return;
    GridColumns columns;
    for (const TModuleField &f : fields)
        columns << ToGridColumn(f);
    grid->setColumns(columns);
}

bool TfrmRoot::SaveGridColumns(DataGrid *grid, const QString &DataNo)
{
    if (!grid)
        return false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        if (!IsSystemUser(LoginContext.UserCode)) {
            ShowHint(QString::fromLatin1(AdminOnly));
            return false;
        }
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(DatabaseFailed));
        return false;
    }

    const GridColumns columns = grid->currentColumns();
    // Collected during the inserts but applied only after the commit. If the save fails, the
    // grid's tags must go on matching the old rows, which are still the stored ones.
    QList<QPair<int, int>> retag; // visual position -> new SerialNo
    try {
        std::optional<Transaction> transaction;
        // A transaction the caller has already opened is joined and left for the caller to commit;
        // only one started here is committed below.
        if (!Transaction::isActive(db))
            transaction.emplace(db);
        // Must be read before the delete, because the inserts copy what the grid does not know,
        // such as the key and fix flags, from these rows.
        const QList<TModuleField> stored = OpenFieldDictionary(DataNo);
        if (stored.isEmpty())
            return false; // reported; nothing changed
        sqlExec(db, QStringLiteral("delete from XTSqlField where DataNo = :DataNo"), {{"DataNo", DataNo}});
        for (int i = 0; i < columns.size(); ++i) {
            const GridColumn &c = columns[i];
            // Columns without a dictionary row are left out but still use up their position. With
            // tags 5, 0 and 2 in the order shown, the rows get the serial numbers 1 and 3.
            if (c.tag == 0)
                continue;
            const TModuleField *row = nullptr;
            for (const TModuleField &f : stored)
                if (f.SerialNo == c.tag) {
                    row = &f;
                    break;
                }
            if (!row)
                continue;
            // Only the order and the width come from the grid; the other values are written back
            // as they were read.
            sqlExec(db,
                    QStringLiteral(
                        "insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth,"
                        " ReadFlag, VisibleFlag, FixFlag, KeyFlag, ClientWidth, ClientVisibleFlag, CClientName)"
                        " values (:DataNo, :SerialNo, :SqFieldName, :SqCFieldName, :FieldWidth, :ReadFlag,"
                        " :VisibleFlag, :FixFlag, :KeyFlag, :ClientWidth, :ClientVisibleFlag, :CClientName)"),
                    {{"DataNo", row->DataNo},
                     {"SerialNo", i + 1},
                     {"SqFieldName", row->SqFieldName},
                     {"SqCFieldName", row->SqCFieldName},
                     {"FieldWidth", row->FieldWidth},
                     {"ReadFlag", row->ReadFlag},
                     {"VisibleFlag", row->VisibleFlag},
                     {"FixFlag", row->FixFlag},
                     {"KeyFlag", row->KeyFlag},
                     {"ClientWidth", c.width},
                     {"ClientVisibleFlag", row->ClientVisibleFlag},
                     {"CClientName", row->CClientName}});
            retag.append({i, i + 1});
        }
        if (transaction)
            transaction->commit();
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(DatabaseFailed));
        return false;
    }
    // The columns now stand for the rows just written.
    const QHeaderView *header = grid->horizontalHeader();
    // Positions are as the user sees them, while setColumnTag takes the column's own index. If the
    // third column, tag 3, was dragged to the front, position 0 maps to index 2, and that column
    // gets tag 1. Without this a second save would look up rows by outdated numbers.
    for (const auto &[visual, serial] : std::as_const(retag))
        grid->setColumnTag(header->logicalIndex(visual), serial);
    return true;
}

void TfrmRoot::DrawGridNoTitle(DataGrid *grid, int column)
{
    if (!grid || column < 0 || column >= grid->gridColumnCount())
        return;
    const QString field = grid->columns().at(column).fieldName;
    const DataSet *ds = grid->dataSet();
    // A grid without a data set is given the title too; with one, the column's field must exist in
    // it.
    if (!field.isEmpty() && (!ds || ds->hasField(field)))
        grid->setRowNumberTitle(QStringLiteral("No."));
}

void TfrmRoot::ApplyCostPriceMask(DataGrid *grid, const QString &Field1, const QString &Field2,
                                  const QString &Field3)
{
    if (!grid)
        return;
    QString format;
    try {
        format = CostPriceDisplayFormat();
    } catch (const DbError &) {
        format = QString::fromLatin1(DataGrid::MaskText); // a right that cannot be read is not held
    }
    // The same format goes to each named field; unused field arguments are left empty and skipped.
    for (const QString &field : {Field1, Field2, Field3})
        if (!field.isEmpty())
            grid->setDisplayFormat(field, format);
}

void TfrmRoot::ClearEditControls()
{
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (controlOf(w) != w || isCellEditor(w))
            continue; // the box that holds it clears it
        // Clearing a combo box removes its entries as well as its text, so a window that needs
        // them must fill it again afterwards.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->clear();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            plain->clear();
        else if (auto *text = qobject_cast<QTextEdit *>(w))
            text->clear();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            spin->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->clear();
        else if (auto *list = qobject_cast<QListWidget *>(w))
            list->clear();
    }
}

// ---------------------------------------------------------------------------
// Print menu

void TfrmRoot::FillReportMenu(const QString &ModuleNo, QMenu *menu)
{
    if (!menu)
        return;
    // The old items go later: the menu may be filled again from the click
    // handler of one of them.
    const QList<QAction *> old = menu->actions();
    for (QAction *a : old) {
        menu->removeAction(a);
        // Actions owned by something other than the menu are only taken out of it; deleting them
        // is their owner's business.
        if (a->parent() == menu)
            a->deleteLater();
    }
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select ReportNo, ReportName from XTReport"
                                             " where ModuleNo = :ModuleNo order by ReportNo"),
                              {{"ModuleNo", ModuleNo}});
        while (q.next()) {
            QAction *item = menu->addAction(q.value(1).toString());
            // The object name carries the report number to PrintMenuClick: report 12 becomes
            // "Pm12".
            item->setObjectName(QStringLiteral("Pm") + q.value(0).toString());
        }
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(DatabaseFailed));
    }
    // Reached after a failed query as well, so the designer entry is there even when no report
    // could be listed.
    menu->addSeparator();
    QAction *designer = menu->addAction(QStringLiteral("Design Report..."));
    designer->setObjectName(QStringLiteral("Designer"));
}

void TfrmRoot::InitPrintMenu()
{
    FillReportMenu(strModuleNo, suiPrintMenu);
}

void TfrmRoot::SetReportVariables(TReportVariables &Report)
{
    Report.setVariable(QStringLiteral("操作员"), LoginContext.UserName);
}

// While this answers false, PrintMenuClick ignores the whole menu, the designer entry included.
bool TfrmRoot::CanPrint()
{
    return false;
}

void TfrmRoot::addReportDataSource(DataGrid *grid, const QString &name)
{
    // A source holds either a grid or a data set, never both. ReportDataSources tells them apart
    // by whether the grid is null.
    m_reportSources.append({name, grid, nullptr});
}

void TfrmRoot::addReportDataSource(DataSet *dataSet, const QString &name)
{
    m_reportSources.append({name, nullptr, dataSet});
}

QList<TReportDataSource> TfrmRoot::ReportDataSources() const
{
    QList<TReportDataSource> sources;
    for (const ReportSource &s : m_reportSources) {
        TReportDataSource d;
        d.name = s.name;
        if (s.grid) {
            // The grid's data set is asked for at the time of the report, so one assigned after
            // registration is found. The masked fields go along so that the report can know which
            // columns the grid hides.
            d.dataSet = s.grid->dataSet();
            d.maskedFields = s.grid->maskedFields();
        } else {
            d.dataSet = s.dataSet;
        }
        // Sources that have no data set at this moment are left out, so the list can be shorter
        // than what was registered.
        if (d.dataSet)
            sources << d;
    }
    return sources;
}

void TfrmRoot::PrintMenuClick(QAction *sender)
{
    if (!sender || !CanPrint())
        return;
    const QString name = sender->objectName();
    if (name == QLatin1String("Designer")) {
        const QList<TReportDataSource> sources = ReportDataSources();
        QWidget *designer = WindowRegistry::instance().open(
            QStringLiteral("TfrmReportDesign"), this, [this, &sources](QWidget *w) {
                // The designer receives the module number and, as its data set, the first usable
                // source only.
                w->setProperty("PrintModule", strModuleNo);
                if (!sources.isEmpty())
                    w->setProperty("PrintDataSet", QVariant::fromValue<QObject *>(sources.first().dataSet.data()));
            });
        if (designer)
            InitPrintMenu(); // templates may have been added, renamed or deleted
        return;
    }
    if (!name.startsWith(QLatin1String("Pm")))
        return;
    bool ok = false;
    // Undoes the naming of FillReportMenu: "Pm12" gives 12. A name whose rest is not a number is
    // ignored.
    const int reportNo = name.mid(2).toInt(&ok);
    if (!ok)
        return;

    QByteArray templateBytes;
    QString title;
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select ReportName, Report from XTReport where ReportNo = :ReportNo"),
                              {{"ReportNo", reportNo}});
        // The menu may be older than the table, so a report deleted meanwhile is reported and the
        // menu filled anew.
        if (!q.next()) {
            ShowError(QStringLiteral("The report template no longer exists!"));
            InitPrintMenu();
            return;
        }
        title = q.value(0).toString();
        templateBytes = q.value(1).toByteArray();
    } catch (const DbError &) {
        ShowError(QString::fromLatin1(DatabaseFailed));
        return;
    }

    PrintTemplate(templateBytes, title);
}

void TfrmRoot::PrintTemplate(const QByteArray &templateBytes, const QString &title)
{
    TReportVariables variables;
    SetReportVariables(variables);
    ReportPrintService *engine = ReportPrintService::current();
    if (!engine) {
        ShowError(QStringLiteral("The report engine is not available!"));
        return;
    }
    // The data sources are gathered at this point, so the report sees the grids and data sets as
    // they are when printing starts.
    engine->print(templateBytes, title, variables, ReportDataSources(), LoginContext.PrintPrivew);
}

QByteArray TfrmRoot::DefaultReportTemplate()
{
    // The first grid source with a data set supplies the columns, and the template refers to it by
    // its registered name. Plain data set sources are passed over, and without a usable grid the
    // result is empty.
    for (const ReportSource &s : m_reportSources)
        if (s.grid && s.grid->dataSet())
            return makeListReportTemplate(windowTitle(), reportColumnsOfGrid(*s.grid), s.name).toXml();
    return {};
}

// ---------------------------------------------------------------------------
// Keys

TfrmRoot::KeyAction TfrmRoot::KeyActionFor(QWidget *control, int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // Tested before the control is looked at, so these combinations work even when no control is
    // given.
    if (mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        if (key == Qt::Key_A)
            return KeyAction::OpenSqlEditor;
        if (key == Qt::Key_Z)
            return KeyAction::OpenUpgradeMaker;
    }
    if (!control)
        return KeyAction::None;
    control = controlOf(control);
    const bool editor = isCellEditor(control);

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These controls have a use of their own for Return: finishing a cell edit, starting a new
        // line or acting on the current item. Elsewhere it moves on to the next field.
        if (editor || qobject_cast<DataGrid *>(control) || isMemo(control) || isTree(control))
            return KeyAction::LeaveToControl;
        return KeyAction::FocusNext;
    case Qt::Key_Escape:
        // In an open cell editor Escape ends the edit; passing it to the form would close the
        // whole window instead.
        return editor ? KeyAction::LeaveToControl : KeyAction::CloseForm;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = key == Qt::Key_Up;
        // A date, time or number edit steps its value with the arrows.
        if (editor || isMemo(control) || isTree(control) || qobject_cast<QAbstractSpinBox *>(control))
            return KeyAction::LeaveToControl;
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // With the list closed, plain arrows move between fields and do not change the choice.
            // An open list keeps them, and Alt with an arrow is left to the box, which uses it to
            // open the list.
            if ((combo->view() && combo->view()->isVisible()) || (mods & Qt::AltModifier))
                return KeyAction::LeaveToControl;
        } else if (auto *grid = qobject_cast<DataGrid *>(control)) {
            const DataSet *ds = grid->dataSet();
            // In an active data set Down stays with the grid, while Up leaves it once recNo is 0.
            // Without an active data set both arrows move the focus.
            if (ds && ds->isActive() && (!up || ds->recNo() > 0))
                return KeyAction::LeaveToControl;
        } else if (auto *list = qobject_cast<QListView *>(control)) {
            const int row = list->currentIndex().row();
            const int count = list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
            // Arrows leave the list only at its ends: of three rows, Down stays at rows 0 and 1
            // and moves on at row 2. In an empty list the row is -1 and the count 0, so Down moves
            // on as well.
            if (up ? row != 0 : row != count - 1)
                return KeyAction::LeaveToControl;
        }
        return up ? KeyAction::FocusPrevious : KeyAction::FocusNext;
    }
    default:
        return KeyAction::None;
    }
}

// True means the key has been used up and must go no further; false lets it continue to the
// control.
bool TfrmRoot::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    switch (KeyActionFor(control, event->key(), event->modifiers())) {
    case KeyAction::None:
    case KeyAction::LeaveToControl:
        return false;
    case KeyAction::FocusNext:
        moveFocus(true);
        return true;
    case KeyAction::FocusPrevious:
        moveFocus(false);
        return true;
    case KeyAction::CloseForm:
        closeForm();
        return true;
    case KeyAction::OpenSqlEditor:
        openDeveloperTool(QStringLiteral("TfrmSQLMade"), QStringLiteral("Open SQL Dictionary Editor"));
        return true;
    case KeyAction::OpenUpgradeMaker:
        openDeveloperTool(QStringLiteral("TfrmCreateUpgrade"), QStringLiteral("Open Upgrade Package Maker"));
        return true;
    }
    return false;
}

// Opens a tool for a logged-in system user only, and only if its window class is registered. Every
// refusal, including a right that cannot be read, is silent. The log entry is written before the
// window opens.
void TfrmRoot::openDeveloperTool(const QString &className, const QString &logText)
{
    if (LoginContext.UserName.isEmpty())
        return;
    try {
        if (!IsSystemUser(LoginContext.UserCode))
            return;
    } catch (const DbError &) {
        return;
    }
    WindowRegistry &registry = WindowRegistry::instance();
    if (!registry.contains(className))
        return;
    WriteUserLog(LoginContext.UserName, logText);
    registry.open(className, this);
}

void TfrmRoot::watch(QWidget *widget)
{
    // The form itself needs no filter, as it gets its keys and new children through keyPressEvent
    // and childEvent. Watching a widget twice does no harm: Qt moves an already installed filter
    // instead of adding it again.
    if (widget != this)
        widget->installEventFilter(this);
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *c : children)
        c->installEventFilter(this);
}

void TfrmRoot::childEvent(QChildEvent *event)
{
    // The child may still be under construction here, so nothing beyond its being a widget can be
    // relied on.
    if (event->added() && event->child()->isWidgetType())
        watch(static_cast<QWidget *>(event->child()));
    QWidget::childEvent(event);
}

QWidget *TfrmRoot::keyTarget()
{
    QWidget *fw = QApplication::focusWidget();
    if (fw && (fw == this || isAncestorOf(fw)))
        return fw;
    // When the application's focus lies elsewhere, the widget this window last had in focus
    // counts, and failing that the form itself.
    fw = focusWidget();
    return fw ? fw : this;
}

// A key of `widget` is this window's to handle when the widget lies in this
// window (not in a pop-up, a dialog of its own or another root form inside it).
bool TfrmRoot::ownsKey(QWidget *widget) const
{
    for (QWidget *p = widget; p && p != this; p = p->parentWidget())
        if (p->isWindow())
            return false;
    // With one root form nested in another, the inner one answers for its controls; otherwise both
    // would act on the same key.
    return nearestRoot(widget) == this;
}

bool TfrmRoot::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // Widgets added deeper down do not reach this form's childEvent, so the filter on their
        // parent extends the watch to them.
        if (child->isWidgetType())
            watch(static_cast<QWidget *>(child));
        break;
    }
    case QEvent::Polish:
        // Every date and time edit of a window takes typed dates and times
        // (made whole by now, the edit can be told from other widgets).
        if (auto *edit = qobject_cast<QDateTimeEdit *>(watched))
            DateTimeTyping::install(edit);
        break;
    case QEvent::KeyPress: {
        if (!watched->isWidgetType())
            break;
        auto *w = static_cast<QWidget *>(watched);
        // Only at the control the key was meant for: a key its control does
        // not take travels on to the parents, which must not act again.
        if (w != keyTarget() || !ownsKey(w))
            break;
        if (FormKeyDown(w, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRoot::keyPressEvent(QKeyEvent *event)
{
    // Keys ignored by a child travel up to here after the filter has already judged them, so the
    // form acts only when it is the target itself.
    if (keyTarget() == this && FormKeyDown(this, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmRoot::moveFocus(bool next)
{
    QWidget *start = keyTarget();
    QWidget *w = start;
    // The focus chain holds every widget of the top-level window; only this
    // window's own controls are candidates.
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain is a ring, so coming back to the start means no other control can take the
        // focus.
        if (!w || w == start)
            return false;
        // A widget with a focus proxy is passed over because setting its focus would send it to
        // the proxy, which is in the chain on its own account.
        if (w == this || !isAncestorOf(w) || !ownsKey(w) || w->focusProxy())
            continue;
        // Hidden or disabled controls, and those that Tab cannot reach, are no stops for Return
        // and the arrows either.
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (isCellEditor(w))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

bool TfrmRoot::ExecSetColumns(const QString &DataNo)
{
    QWidget *w =
        WindowRegistry::instance().open(QStringLiteral("TfrmSetColumns"), this,
                                        [&DataNo](QWidget *d) { d->setProperty("strIniDataNo", DataNo); });
    return w && w->property("blnSave").toBool();
}

void TfrmRoot::OpenColumnSettings(const QString &DataNo)
{
    if (DataNo.isEmpty())
        return;
    bool admin = false;
    try {
        admin = IsSystemUser(LoginContext.UserCode);
    } catch (const DbError &e) {
        // A lost connection is passed on to the caller. Any other database error leaves admin
        // false, so a right that cannot be read is treated as not held.
        if (e.connectionLost())
            throw;
    }
    if (!admin) {
        ShowHint(QString::fromLatin1(AdminOnly));
        return;
    }
    if (ExecSetColumns(DataNo))
        ShowHint(QStringLiteral("The Columns has saved,the columns will be changed when openning this window again!"));
}
