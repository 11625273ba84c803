/*
 * Shows the operator list, the dialog that edits one operator, and the editor that grants an
 * operator rights on modules. The list opens the rights editor with the selected operator's
 * number, code and name. There a click on a group loads its modules and right kinds, moving to a
 * module ticks the kinds the operator holds on it, and saving writes the ticked kinds to every
 * ticked module. Ticks live in local data sets until then, and blnChange marks changed kinds that
 * are not yet saved. Since moving the current module starts that loading, code that moves it for
 * its own purposes sets m_scrollSuspended first.
 */
#include "core/admin/UserWindows.h"

#include "common/Messages.h"
#include "common/Password.h"
#include "core/admin/AdminWindows.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/routines/UserLog.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
const QString ChooseMark = QStringLiteral("√");
const QString PendingQuestion = QStringLiteral("The authority setting has changed! Do you want to save the setting?");

bool askYes(const QString &text)
{
    return MessageService::current().show(QStringLiteral("Hint"), text, MsgIcon::Question, MsgButtons::YesNo)
        == MsgAnswer::Yes;
}

// False also when there is no current row or the field is absent, so a caller cannot tell these
// cases from a flag that is not set.
bool isFlagOne(const DataSet &ds, const QString &field)
{
    return ds.isActive() && ds.recNo() >= 0 && ds.hasField(field) && ds.value(field).toInt() == 1;
}

// A missing row or field counts as blank, and so does text made up of spaces.
bool blankField(const DataSet &ds, const QString &field)
{
    return ds.recNo() < 0 || !ds.hasField(field) || ds.text(field).trimmed().isEmpty();
}

QLineEdit *edit(QWidget *parent, const char *name, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// A read-only grid of a local data set with the given columns.
DataGrid *localGrid(QWidget *parent, const char *name, DataSet *ds, const GridColumns &columns)
{
    auto *grid = new DataGrid(parent, QString::fromLatin1(name));
    grid->setDataSet(ds);
    // Wide enough for the titles at any font size.
    const QFontMetrics titles = grid->horizontalHeader()->fontMetrics();
    GridColumns fitted;
    for (GridColumn c : columns) {
        // The given width is a minimum. If the title Choose measures 45 pixels, its column becomes
        // 45 + 28 = 73 instead of 60.
        c.width = qMax(c.width, titles.horizontalAdvance(c.caption) + 28);
        fitted << c;
    }
    grid->setColumns(fitted);
    grid->setGridReadOnly(true);
    grid->setFooterVisible(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// Copies the rows of `query` into `ds` (local fields, set up before), and
// fills the mark column "Choose" from the Boolean `flagField`.
void loadRows(DataSet *ds, QSqlQuery &query, const QString &flagField)
{
    ds->disableControls();
    // Closing and creating the data set again drops the rows of the previous load but keeps the
    // declared fields.
    ds->close();
    ds->createDataSet();
    while (query.next()) {
        const QSqlRecord rec = query.record();
        ds->append();
        // Columns of the query without a declared field are skipped, so the database functions may
        // return more than the grid needs.
        for (int i = 0; i < rec.count(); ++i)
            if (ds->hasField(rec.fieldName(i)))
                ds->setValue(rec.fieldName(i), rec.value(i));
        // Read back from the data set, so `flagField` must be one of its fields. A null flag reads
        // as false and leaves the mark empty.
        ds->setValue(QStringLiteral("Choose"), ds->value(flagField).toBool() ? ChooseMark : QString());
        ds->post();
    }
    ds->commitUpdates();
    ds->first();
    ds->enableControls();
}
} // namespace

// Applies one click to the list of right kinds and keeps one rule: no kind is granted without the
// view kinds. With view, A and B all off, a click on A turns on view and A; a click on view then
// turns all three off. Returns false and changes nothing when the module is not ticked or the
// index is out of range.
bool ClickRightKind(QList<RightKindTick> &kinds, int index, bool moduleTicked)
{
    if (!moduleTicked || index < 0 || index >= kinds.size())
        return false;
    RightKindTick &kind = kinds[index];
    if (!kind.granted) {
        kind.granted = true;
        // Granting a kind other than view brings every view kind with it; granting a view kind
        // adds nothing else.
        if (!kind.view)
            for (RightKindTick &k : kinds)
                if (k.view)
                    k.granted = true;
    } else {
        kind.granted = false;
        // Without view no other kind may stay, so all are withdrawn. Withdrawing another kind
        // leaves the rest as they are.
        if (kind.view)
            for (RightKindTick &k : kinds)
                k.granted = false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The operator list

TfrmUserInfo::TfrmUserInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmUserInfo"), parent)
{
    setWindowTitle(QStringLiteral("Operator and Authorization"));
    strMDataSQL = QStringLiteral("SQLUser");
    strMTableName = QStringLiteral("JBUser");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("UserNo");
    bbtAA = new QAction(QStringLiteral("Authorization"), this);
    bbtAA->setObjectName(QStringLiteral("bbtAA"));
    // Qt inserts the action in front of bQuery, not after it.
    ToolBar->insertAction(bQuery, bbtAA);
    connect(bbtAA, &QAction::triggered, this, [this] { AuthorizationClick(); });
}

TfrmRootSet *TfrmUserInfo::CreateRootSetForm()
{
    return new TfrmUserEdit(this);
}

// Deletes the selected operator together with its rights. The flag in the list is checked first to
// spare the question; the check inside the transaction is the one that decides.
void TfrmUserInfo::DeleteClick()
{
    if (!bDeleteOrder->isEnabled() || !dtsBaseData->isActive() || dtsBaseData->isEmpty())
        return;
    const QVariant key = dtsBaseData->value(QStringLiteral("UserNo"));
    if (key.isNull())
        return;
    if (isFlagOne(*dtsBaseData, QStringLiteral("SystemFlag"))) {
        ShowError(QStringLiteral("System administrator's data can not be deleted!"));
        return;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), QStringLiteral("Are you sure to delete the data? "),
                                       MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    // The name goes into the log entry below, so it must not be empty.
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // "for update" locks the operator's row until the transaction ends, so no other session
        // can set SystemFlag between this check and the delete.
        Transaction tx(db);
        // The row is checked again inside the transaction: it may have become
        // an administrator's since the list was read.
        QSqlQuery q = sqlExec(db, QStringLiteral("select coalesce(SystemFlag, 0) from JBUser where UserNo = :key for update"),
                              {{QStringLiteral("key"), key}});
        if (q.next() && q.value(0).toInt() == 1) {
            tx.rollback();
            ShowError(QStringLiteral("System administrator's data can not be deleted!"));
            return;
        }
        // Written on the connection that carries the transaction, before the row is gone, so that
        // the entry and the deletion stand or fall together.
        InsertUserLog(db, LoginContext.UserName, QStringLiteral("Delete ") + strModuleCName + DataSet::valueText(key));
        // The rights rows name the operator by UserNo and go first; deleting the operator alone
        // would leave them without an owner.
        sqlCommand(db, QStringLiteral("delete from XTOPRight where UserNo = :key"), {{QStringLiteral("key"), key}});
        sqlCommand(db, QStringLiteral("delete from JBUser where UserNo = :key"), {{QStringLiteral("key"), key}});
        tx.commit();
    } catch (const DbError &e) {
        // A lost connection is passed on to the caller. Every other database error is shown as the
        // hint about existing relations, and the list is not read again.
        if (e.connectionLost())
            throw;
        ShowHint(QStringLiteral("The data has set up the business relation, it can not be deleted."));
        return;
    }
    Requery();
}

// Returns null when no operator is selected. The operator's values are copied, so the editor does
// not depend on the list's current row afterwards. The caller deletes the editor.
TfrmUserRightEdit *TfrmUserInfo::CreateRightEditor()
{
    if (!dtsBaseData->isActive() || dtsBaseData->recNo() < 0)
        return nullptr;
    auto *editor = new TfrmUserRightEdit(this);
    editor->strOPN0 = dtsBaseData->text(QStringLiteral("UserNo"));
    editor->strOPCode = dtsBaseData->text(QStringLiteral("UserCode"));
    editor->strOPName = dtsBaseData->text(QStringLiteral("UserName"));
    editor->lblUserName->setText(editor->strOPName);
    return editor;
}

void TfrmUserInfo::AuthorizationClick()
{
    TfrmUserRightEdit *editor = CreateRightEditor();
    if (!editor)
        return;
    editor->ShowModal();
    // The editor is a child of this window and would otherwise stay in memory until the list is
    // closed, one more for each click.
    delete editor;
}

WindowClass TfrmUserInfo::windowClass()
{
    return MakeWindowClass<TfrmUserInfo>(QStringLiteral("TfrmUserInfo"), QStringLiteral("Operator and Authorization"),
                                         WindowKind::MdiChild, WindowOpenMode::EachTime);
}

// ---------------------------------------------------------------------------
// The operator dialog

TfrmUserEdit::TfrmUserEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmUserEdit"), parent)
{
    setWindowTitle(QStringLiteral("Operator Edit"));
    suidbCode = edit(pnlBody, "suidbCode");
    suidbName = edit(pnlBody, "suidbName");
    suidbPassword = edit(pnlBody, "suidbPassword", true);
    suidbPswConfir = edit(pnlBody, "suidbPswConfir", true);
    suidbchkStop = new QCheckBox(QStringLiteral("Not used"), pnlBody);
    suidbchkStop->setObjectName(QStringLiteral("suidbchkStop"));
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    // Puts a caption and its control side by side in one grid row; the buddy link lets the caption
    // lead the focus to its control.
    const auto row = [grid, this](int r, const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, pnlBody);
        label->setBuddy(control);
        grid->addWidget(label, r, 0);
        grid->addWidget(control, r, 1);
    };
    row(0, QStringLiteral("Code"), suidbCode);
    row(1, QStringLiteral("Name"), suidbName);
    row(2, QStringLiteral("Password"), suidbPassword);
    row(3, QStringLiteral("Confirm Password"), suidbPswConfir);
    grid->addWidget(suidbchkStop, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    setMinimumWidth(340);
}

// Binds the fields after the base class has set up the form. The password boxes are deliberately
// left unbound: they start empty, and SaveData handles what is typed there.
void TfrmUserEdit::IniForm()
{
    TfrmRootSet::IniForm();
    dsBaseInfo->bind(suidbCode, QStringLiteral("UserCode"));
    dsBaseInfo->bind(suidbName, QStringLiteral("UserName"));
    dsBaseInfo->bind(suidbchkStop, QStringLiteral("StopFlag"));
    suidbPassword->clear();
    suidbPswConfir->clear();
    suidbPassword->setEnabled(EditFlag() != efShow);
    suidbPswConfir->setEnabled(EditFlag() != efShow);
    // A new row starts with both flags at 0, so an operator added here is in use and is no system
    // administrator.
    if (EditFlag() == efAdd) {
        dtsBaseInfo->append();
        dtsBaseInfo->setValue(QStringLiteral("StopFlag"), 0);
        dtsBaseInfo->setValue(QStringLiteral("SystemFlag"), 0);
    }
}

// Checks code, name and password in that order and stops at the first failure with the focus on
// the box concerned. Two empty password boxes count as equal; SaveData then writes no password.
bool TfrmUserEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    if (blankField(ds, QStringLiteral("UserCode"))) {
        ShowHint(QStringLiteral("The code can not be empty!"));
        suidbCode->setFocus();
        return false;
    }
    if (blankField(ds, QStringLiteral("UserName"))) {
        ShowHint(QStringLiteral("The name can not be empty"));
        suidbName->setFocus();
        return false;
    }
    if (suidbPassword->text() != suidbPswConfir->text()) {
        ShowHint(QStringLiteral("The password is not consistent with the affirmed password!"));
        suidbPassword->setFocus();
        return false;
    }
    return true;
}

// Saves the bound fields through the base class and then the password by its own statement.
// Returns true when either of them wrote something.
bool TfrmUserEdit::SaveData()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    if (EditFlag() != efAdd) {
        // A system administrator's row is changed by system administrators
        // only; the stored flag decides, read inside the save's transaction.
        QSqlQuery q = sqlExec(db, QStringLiteral("select coalesce(SystemFlag, 0) from JBUser where UserNo = :key"),
                              {{QStringLiteral("key"), KeyValue}});
        if (q.next() && q.value(0).toInt() == 1 && !IsSystemUser(LoginContext.UserCode)) {
            ShowError(QStringLiteral("Only system administrator can change a system administrator's data!"));
            // The message has been shown by now; the exception stops the save before anything is
            // written.
            throw ReportedRefusal();
        }
    }
    // StopFlag is stored as 0 rather than null. A browsing data set must be switched to edit
    // before a value can be set; one that is inserting or editing already accepts it.
    if (dtsBaseInfo->isNull(QStringLiteral("StopFlag"))) {
        if (dtsBaseInfo->state() == DataSet::State::Browse)
            dtsBaseInfo->edit();
        dtsBaseInfo->setValue(QStringLiteral("StopFlag"), 0);
    }
    // The base class has to save first: the password update finds the row by UserNo, and for a new
    // operator that row does not exist before.
    bool written = TfrmRootSet::SaveData();
    // Empty boxes keep the stored password; a typed one replaces it.
    if (!suidbPassword->text().isEmpty()) {
        // Only the result of HashPassword reaches the table, not the typed text.
        sqlCommand(db, QStringLiteral("update JBUser set Password = :pw where UserNo = :key"),
                   {{QStringLiteral("pw"), HashPassword(suidbPassword->text())},
                    {QStringLiteral("key"), dtsBaseInfo->value(QStringLiteral("UserNo"))}});
        // A changed password counts as a save even if no bound field was changed.
        written = true;
    }
    return written;
}

void TfrmUserEdit::AddData()
{
    TfrmRootSet::AddData();
    // Code and name identify one operator, so they start empty for the next one, and the
    // administrator flag is not carried over.
    if (dtsBaseInfo->state() == DataSet::State::Insert) {
        dtsBaseInfo->setValue(QStringLiteral("UserCode"), QVariant());
        dtsBaseInfo->setValue(QStringLiteral("UserName"), QVariant());
        dtsBaseInfo->setValue(QStringLiteral("SystemFlag"), 0);
    }
    // Clears what was typed for the previous operator, which would otherwise become the next one's
    // password as well.
    suidbPassword->clear();
    suidbPswConfir->clear();
    suidbCode->setFocus();
}

void TfrmUserEdit::SaveRefused()
{
    suidbCode->setFocus();
}

WindowClass TfrmUserEdit::windowClass()
{
    return MakeWindowClass<TfrmUserEdit>(QStringLiteral("TfrmUserEdit"), QStringLiteral("Operator Edit"),
                                         WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------------------
// The rights editor

TfrmUserRightEdit::TfrmUserRightEdit(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmUserRightEdit"), parent)
{
    setWindowTitle(QStringLiteral("Authorization"));

    // Both local data sets carry a tick twice: SelectFlag is what the code reads, Choose is the
    // mark the grid shows. dtsGroupRight adds SelectStr with Y or N. setTick keeps them in step.
    dtsModule = new DataSet(this);
    dtsModule->setObjectName(QStringLiteral("dtsModule"));
    dtsModule->addField(QStringLiteral("ModuleId"), QMetaType(QMetaType::Int));
    dtsModule->addField(QStringLiteral("ModuleName"), QMetaType(QMetaType::QString));
    dtsModule->addField(QStringLiteral("SelectFlag"), QMetaType(QMetaType::Bool));
    dtsModule->addField(QStringLiteral("Choose"), QMetaType(QMetaType::QString));
    dtsGroupRight = new DataSet(this);
    dtsGroupRight->setObjectName(QStringLiteral("dtsGroupRight"));
    dtsGroupRight->addField(QStringLiteral("GroupNo"), QMetaType(QMetaType::Int));
    dtsGroupRight->addField(QStringLiteral("SelectStr"), QMetaType(QMetaType::QString));
    dtsGroupRight->addField(QStringLiteral("RightTypeNo"), QMetaType(QMetaType::Int));
    dtsGroupRight->addField(QStringLiteral("RightTypeName"), QMetaType(QMetaType::QString));
    dtsGroupRight->addField(QStringLiteral("AsRightName"), QMetaType(QMetaType::QString));
    dtsGroupRight->addField(QStringLiteral("SysFlag"), QMetaType(QMetaType::Int));
    dtsGroupRight->addField(QStringLiteral("SelectFlag"), QMetaType(QMetaType::Bool));
    dtsGroupRight->addField(QStringLiteral("Choose"), QMetaType(QMetaType::QString));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Current User："), this));
    lblUserName = new QLabel(this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    top->addWidget(lblUserName);
    top->addStretch(1);
    lblStatus = new QLabel(QStringLiteral("Cuurent status :Browse"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    top->addWidget(lblStatus);

    suiTreeGroup = new QTreeWidget(this);
    suiTreeGroup->setObjectName(QStringLiteral("suiTreeGroup"));
    suiTreeGroup->setHeaderHidden(true);
    suiTreeGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suiTreeGroup->setMinimumWidth(220);
    auto *root = new QTreeWidgetItem(suiTreeGroup, {QStringLiteral("Module Group")});
    root->setExpanded(true);

    // Choose is the second column in both grids; the click handlers below test for column 1 and
    // depend on this order.
    dbgModule = localGrid(this, "dbgModule", dtsModule,
                          {AdminGridColumn("ModuleName", "Module Name", 220, true),
                           AdminGridColumn("Choose", "Choose", 60, true)});
    dbgGroupRight = localGrid(this, "dbgGroupRight", dtsGroupRight,
                              {AdminGridColumn("RightTypeName", "Authority", 170, true),
                               AdminGridColumn("Choose", "Choose", 60, true)});

    suiEdtModlueName = new QLineEdit(this);
    suiEdtModlueName->setObjectName(QStringLiteral("suiEdtModlueName"));
    suiButton1 = AdminButton(this, "suiButton1", "Search");
    spbtView = AdminButton(this, "spbtView", "Authorize ");
    spbtSelectAll = AdminButton(this, "spbtSelectAll", "Choose All");
    spbtClear = AdminButton(this, "spbtClear", "Clear All");
    spbtSave = AdminButton(this, "spbtSave", "Save");
    spbtQuit = AdminButton(this, "spbtQuit", "Cancel");

    auto *search = new QHBoxLayout;
    search->addWidget(suiEdtModlueName, 1);
    search->addWidget(suiButton1);
    auto *middle = new QVBoxLayout;
    middle->addLayout(search);
    middle->addWidget(dbgModule, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(suiTreeGroup, 2);
    body->addLayout(middle, 3);
    body->addWidget(dbgGroupRight, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {spbtView, spbtSelectAll, spbtClear, spbtSave, spbtQuit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(860, 480);
    // Needs the label and the buttons created above, since it sets their texts and visibility.
    setMode(1);

    // The signals are connected last, so building the form does not start any of the handlers.
    connect(suiTreeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { GroupClick(item); });
    connect(dtsModule, &DataSet::currentChanged, this, [this] { ModuleScroll(); });
    connect(dbgModule, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 1)
            ModuleChooseClick(index.row());
    });
    connect(dbgGroupRight, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 1)
            RightChooseClick(index.row());
    });
    connect(suiButton1, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(suiEdtModlueName, &QLineEdit::returnPressed, this, [this] { SearchClick(); });
    connect(spbtView, &QPushButton::clicked, this, [this] { ViewClick(); });
    connect(spbtSelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(true); });
    connect(spbtClear, &QPushButton::clicked, this, [this] { SelectAllClick(false); });
    connect(spbtSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(spbtQuit, &QPushButton::clicked, this, [this] { QuitClick(); });
}

// Tells whether the logged-in operator is a system administrator. An empty user code is refused
// without a query. After a database error that error is the only message, and the answer is no.
bool TfrmUserRightEdit::MayUse()
{
    bool admin = false;
    try {
        admin = !LoginContext.UserCode.isEmpty() && IsSystemUser(LoginContext.UserCode);
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return false;
    }
    if (!admin)
        ShowHint(QStringLiteral("Only system administrator can use this function!"));
    return admin;
}

void TfrmUserRightEdit::IniForm()
{
    TfrmRootDialog::IniForm();
    if (!MayUse()) {
        m_refused = true;
        // Queued, so the dialog is rejected from the event loop after this method has returned,
        // not in the middle of its own set-up.
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    blnChange = false;
    setMode(1);
    LoadGroupTree();
}

void TfrmUserRightEdit::LoadGroupTree()
{
    QTreeWidgetItem *root = suiTreeGroup->topLevelItem(0);
    // Takes the groups out and deletes them but keeps the root node, so the method can be called
    // again to reload the tree.
    qDeleteAll(root->takeChildren());
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select GroupNo, GropName, ParentNo, AutoCode from XTModuleGroup"
                                             " where coalesce(VisableFlag, 0) = 0 order by AutoCode"));
        // Parents come before their children in AutoCode order; a group
        // below a hidden or missing one is not shown (its branch is not).
        QHash<int, QTreeWidgetItem *> shown;
        while (q.next()) {
            const int parentNo = q.value(2).toInt();
            // ParentNo 0 or null hangs a group under the root. If group 5 is hidden, a group with
            // ParentNo 5 finds no parent and is skipped; it is not entered in `shown` either, so
            // its own children drop out too.
            QTreeWidgetItem *parent = parentNo == 0 ? root : shown.value(parentNo);
            if (!parent)
                continue;
            auto *item = new QTreeWidgetItem(parent, {q.value(1).toString()});
            // GroupClick reads the AutoCode from the second role to load the group's modules.
            item->setData(0, Qt::UserRole, q.value(0).toInt());
            item->setData(0, Qt::UserRole + 1, q.value(3).toString());
            shown.insert(q.value(0).toInt(), item);
        }
    } catch (const DbError &e) {
        ShowAdminDbError(e);
    }
    suiTreeGroup->expandAll();
}

// Offers to save a pending change. After No blnChange is still set, so the callers clear it
// themselves.
void TfrmUserRightEdit::askPendingChange()
{
    if (!blnChange)
        return;
    if (askYes(PendingQuestion))
        SaveClick();
}

// Loads the right kinds and modules of the clicked group. A pending change is settled first,
// because a save needs the ticks of the group that is still loaded.
void TfrmUserRightEdit::GroupClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (blnChange) {
        askPendingChange();
        blnChange = false;
        m_scrollSuspended = true;
        for (int r = 0; r < dtsModule->recordCount(); ++r)
            setTick(dtsModule, r, false);
        m_scrollSuspended = false;
    }
    if (!item->parent())
        return; // the root node
    const QString code = item->data(0, Qt::UserRole + 1).toString();
    try {
        const QSqlDatabase db = DMFM.PADOConnetion1();
        // The right kinds are looked up by the first four characters of the code, the modules by
        // all of it: for 00010002 the calls get 0001 and 00010002. Groups that share those four
        // characters therefore show the same kinds.
        QSqlQuery rights = sqlExec(db, QStringLiteral("select * from P_GroupRight(:code)"),
                                   {{QStringLiteral("code"), code.left(4)}});
        loadRows(dtsGroupRight, rights, QStringLiteral("SelectFlag"));
        QSqlQuery modules = sqlExec(db, QStringLiteral("select * from P_IniModuleName(:code, :user)"),
                                    {{QStringLiteral("code"), code}, {QStringLiteral("user"), strOPN0}});
        // Filling the data set moves its current row, and without the suspension every move could
        // run ModuleScroll on half-loaded rows.
        m_scrollSuspended = true;
        loadRows(dtsModule, modules, QStringLiteral("SelectFlag"));
        m_scrollSuspended = false;
    } catch (const DbError &e) {
        // The flag must be cleared here too, or ModuleScroll would do nothing from then on.
        m_scrollSuspended = false;
        ShowAdminDbError(e);
        return;
    }
    // The moves were suspended during the load, so the rights of the first module have to be
    // fetched explicitly.
    ModuleScroll();
}

// Shows the rights the operator holds on the current module. Runs whenever the current module
// changes, and once at the end of GroupClick.
void TfrmUserRightEdit::ModuleScroll()
{
    if (m_scrollSuspended || !dtsModule->isActive() || dtsModule->recNo() < 0)
        return;
    if (blnChange) {
        m_scrollSuspended = true;
        // The data set already stands on the new module here. The bookmark brings it back there
        // after the save and the clearing of the ticks.
        const DataSet::Bookmark mark = dtsModule->bookmark();
        askPendingChange();
        blnChange = false;
        // The module ticks belonged to the change just settled; left in place, they would make the
        // next save overwrite those modules as well.
        for (int r = 0; r < dtsModule->recordCount(); ++r)
            setTick(dtsModule, r, false);
        dtsModule->gotoBookmark(mark);
        m_scrollSuspended = false;
    }
    if (dtsModule->isNull(QStringLiteral("ModuleId")) || !dtsGroupRight->isActive())
        return;
    QSet<int> granted;
    bool all = false;
    try {
        const QSqlDatabase db = DMFM.PADOConnetion1();
        // This asks about the operator being edited, not the one logged in. A system administrator
        // is shown with every kind ticked, without reading XTOPRight.
        all = IsSystemUser(strOPCode);
        if (!all) {
            QSqlQuery q = sqlExec(db,
                                  QStringLiteral("select RightTypeNo from XTOPRight where UserNo = :user and ModuleID = :module"),
                                  {{QStringLiteral("user"), strOPN0},
                                   {QStringLiteral("module"), dtsModule->value(QStringLiteral("ModuleId"))}});
            while (q.next())
                granted.insert(q.value(0).toInt());
        }
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return;
    }
    // Every row is set, not just the granted ones, so that ticks of the previous module disappear.
    for (int r = 0; r < dtsGroupRight->recordCount(); ++r) {
        const bool yes = all || granted.contains(dtsGroupRight->valueAt(r, QStringLiteral("RightTypeNo")).toInt());
        setTick(dtsGroupRight, r, yes);
    }
}

// Sets or clears the tick of one row in all its fields and returns to the row that was current
// before.
void TfrmUserRightEdit::setTick(DataSet *ds, int row, bool tick)
{
    const int keep = ds->recNo();
    // The earlier state is restored rather than set to false, because callers such as ModuleScroll
    // have suspended scrolling themselves and still need it after this call.
    const bool suspended = m_scrollSuspended;
    m_scrollSuspended = true;
    ds->moveTo(row);
    ds->edit();
    ds->setValue(QStringLiteral("SelectFlag"), tick);
    // Only dtsGroupRight has this field; RightChooseClick reads the granted state from it.
    if (ds->hasField(QStringLiteral("SelectStr")))
        ds->setValue(QStringLiteral("SelectStr"), tick ? QStringLiteral("Y") : QStringLiteral("N"));
    ds->setValue(QStringLiteral("Choose"), tick ? ChooseMark : QString());
    ds->post();
    ds->commitUpdates();
    ds->moveTo(keep);
    m_scrollSuspended = suspended;
}

// Switches between browsing (1) and authorizing (2). The button names the mode it leads to, the
// label the current one. Hiding buttons does not block clicks in the grids, so the click handlers
// test intViewFlag themselves.
void TfrmUserRightEdit::setMode(int flag)
{
    intViewFlag = flag;
    const bool authorize = flag == 2;
    spbtView->setText(authorize ? QStringLiteral("Browse") : QStringLiteral("Authorize "));
    lblStatus->setText(authorize ? QStringLiteral("Cuurent status :Authorize") : QStringLiteral("Cuurent status :Browse"));
    spbtSelectAll->setVisible(authorize);
    spbtClear->setVisible(authorize);
    spbtSave->setVisible(authorize);
}

void TfrmUserRightEdit::ViewClick()
{
    if (intViewFlag == 1) {
        bool admin = false;
        try {
            admin = IsSystemUser(strOPCode);
        } catch (const DbError &e) {
            ShowAdminDbError(e);
            return;
        }
        // A system administrator holds all rights without rows in XTOPRight, so there is nothing
        // to grant and the editor stays in browse mode.
        if (admin) {
            ShowHint(QStringLiteral("The system's  administrator has all the authority. he need not to be authorized!"));
            return;
        }
        setMode(2);
    } else {
        setMode(1);
    }
}

// Ticks or clears every module of the loaded group; the right kinds are not touched. Module ticks
// only say where a save applies and do not set blnChange.
void TfrmUserRightEdit::SelectAllClick(bool tick)
{
    if (intViewFlag != 2 || !dtsModule->isActive())
        return;
    for (int r = 0; r < dtsModule->recordCount(); ++r)
        setTick(dtsModule, r, tick);
}

void TfrmUserRightEdit::ModuleChooseClick(int row)
{
    if (intViewFlag != 2 || row < 0 || row >= dtsModule->recordCount())
        return;
    setTick(dtsModule, row, !dtsModule->valueAt(row, QStringLiteral("SelectFlag")).toBool());
}

// Applies a click on a right kind. The current module must be ticked, and ClickRightKind may
// change other rows than the one clicked.
void TfrmUserRightEdit::RightChooseClick(int row)
{
    if (intViewFlag != 2 || row < 0 || row >= dtsGroupRight->recordCount())
        return;
    const bool moduleTicked = dtsModule->isActive() && dtsModule->recNo() >= 0
        && dtsModule->value(QStringLiteral("SelectFlag")).toBool();
    QList<RightKindTick> kinds;
    // The list follows the row order, so `row` serves as the index. SysFlag 1 marks a view kind.
    for (int r = 0; r < dtsGroupRight->recordCount(); ++r)
        kinds.append({dtsGroupRight->valueAt(r, QStringLiteral("SelectStr")).toString() == QLatin1String("Y"),
                      dtsGroupRight->valueAt(r, QStringLiteral("SysFlag")).toInt() == 1});
    if (!ClickRightKind(kinds, row, moduleTicked)) {
        ShowNotice(QStringLiteral("Please choose the Module Name!"));
        return;
    }
    // All rows are written back, since the click may have granted view or withdrawn everything.
    for (int r = 0; r < kinds.size(); ++r)
        setTick(dtsGroupRight, r, kinds[r].granted);
    dtsGroupRight->moveTo(row);
    blnChange = true;
}

// Replaces the operator's rights on every ticked module with the ticked kinds. With two modules
// and three kinds ticked it runs two deletes and six inserts; with no kind ticked the modules lose
// all their rights. Returns false after a failed save, and true without writing when no modules
// are loaded.
bool TfrmUserRightEdit::SaveClick()
{
    if (!dtsModule->isActive() || dtsModule->isEmpty())
        return true;
    QList<int> rights;
    for (int r = 0; r < dtsGroupRight->recordCount(); ++r)
        if (dtsGroupRight->valueAt(r, QStringLiteral("SelectFlag")).toBool())
            rights << dtsGroupRight->valueAt(r, QStringLiteral("RightTypeNo")).toInt();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    bool saved = false;
    try {
        // One transaction covers all modules, so an error does not leave a module with its old
        // rights deleted and only some of the new ones inserted.
        Transaction tx(db);
        // Both statements are prepared once and only bound anew for each module and kind.
        QSqlQuery del(db), ins(db);
        del.prepare(QStringLiteral("delete from XTOPRight where UserNo = :user and ModuleID = :module"));
        ins.prepare(QStringLiteral("insert into XTOPRight (UserNo, RightTypeNo, ModuleID) values (:user, :right, :module)"));
        for (int r = 0; r < dtsModule->recordCount(); ++r) {
            // Modules without a tick keep the rights they have.
            if (!dtsModule->valueAt(r, QStringLiteral("SelectFlag")).toBool())
                continue;
            const QVariant module = dtsModule->valueAt(r, QStringLiteral("ModuleId"));
            del.bindValue(QStringLiteral(":user"), strOPN0);
            del.bindValue(QStringLiteral(":module"), module);
            // The old rows go before the new ones come, so a kind the operator already holds is
            // not entered twice.
            if (!del.exec())
                throw DbError::from(del.lastError(), db);
            for (int right : std::as_const(rights)) {
                ins.bindValue(QStringLiteral(":user"), strOPN0);
                ins.bindValue(QStringLiteral(":right"), right);
                ins.bindValue(QStringLiteral(":module"), module);
                if (!ins.exec())
                    throw DbError::from(ins.lastError(), db);
            }
        }
        tx.commit();
        saved = true;
    } catch (const DbError &e) {
        // A lost connection is left to the caller; other errors are reported here and end in a
        // false result.
        if (e.connectionLost())
            throw;
        ShowError(QStringLiteral("Saving has failed "));
    }
    blnChange = false;
    return saved;
}

// Moves to the first module whose name contains the text, with upper and lower case distinguished.
// The search starts at the top each time, so repeating it finds the same row.
void TfrmUserRightEdit::SearchClick()
{
    if (!dtsModule->isActive() || dtsModule->isEmpty()) {
        ShowHint(QStringLiteral("Please choose the Module Group!"));
        return;
    }
    dbgModule->setFocus();
    const QString text = suiEdtModlueName->text();
    // The last row is the result when the text is empty or nothing matches: with 12 modules loaded
    // that is row 11.
    int found = dtsModule->recordCount() - 1;
    if (!text.isEmpty()) {
        for (int r = 0; r < dtsModule->recordCount(); ++r) {
            if (dtsModule->valueAt(r, QStringLiteral("ModuleName")).toString().contains(text, Qt::CaseSensitive)) {
                found = r;
                break;
            }
        }
    }
    // A move to another module also runs ModuleScroll, which loads that module's rights and first
    // asks about a pending change.
    dtsModule->moveTo(found);
}

// Closes at once when nothing is pending. Otherwise No discards the change and closes, while Yes
// saves and leaves the dialog open; SaveClick clears blnChange, so the next click closes it
// without a question.
void TfrmUserRightEdit::QuitClick()
{
    if (!blnChange) {
        reject();
        return;
    }
    if (askYes(PendingQuestion))
        SaveClick();
    else
        reject();
}

WindowClass TfrmUserRightEdit::windowClass()
{
    return MakeWindowClass<TfrmUserRightEdit>(QStringLiteral("TfrmUserRightEdit"), QStringLiteral("Authorization"),
                                              WindowKind::Dialog, WindowOpenMode::Dialog);
}
