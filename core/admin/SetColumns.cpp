/*
 * Lets an administrator change the caption, width and visibility of a data source's columns and
 * keeps them in XTSqlField. IniForm checks admission, builds the tree and, when the caller named a
 * data source, finds its node through SearchClick. Tree clicks and searches both end in NodeClick,
 * which settles pending changes through saveSettings before loadColumns replaces the rows in
 * dtsColumns. m_changed carries the pending state between these steps, and m_loading keeps the
 * loading itself from raising it. m_admitted is tested by every action, so none of them works
 * before IniForm has run.
 */
#include "core/admin/SetColumns.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{
const char *const ChangedQuestion = "The Columns setting has changed! Do you want to save the setting? ";
const char *const RestoreQuestion = " Are you sure to Restore default columns setting ?";
const char *const SaveFailed = "Saving the columns setting has failed!";
const char *const RestoreFailed = "Restoring the default columns setting has failed!";

// Each data-source node carries its three texts under consecutive roles from Qt::UserRole on. The
// root is given none of them, so NodeData returns empty texts for it.
enum NodeRole { ParentNameRole = Qt::UserRole, SonNameRole, SoncaptionRole };

// The columns an operator sets; a click into one of them counts as a change.
const QStringList &userFields()
{
    static const QStringList fields{QStringLiteral("CClientName"), QStringLiteral("ClientWidth"),
                                    QStringLiteral("ClientVisibleFlag")};
    return fields;
}
} // namespace

void FillAbsentClientColumns(const QSqlDatabase &db, const QString &DataNo)
{
    // The where clause limits the update to rows with something absent, and the case and coalesce
    // then keep what such a row already has. A row with an empty CClientName, ClientWidth 0 and a
    // null ClientVisibleFlag gets SqCFieldName as its caption and VisibleFlag as its visibility,
    // while its width stays 0. If the designed value is null too, the field stays null and the row
    // is picked again on the next call.
    sqlExec(
        db,
        QStringLiteral("update XTSqlField set"
                       " CClientName = case when coalesce(CClientName, '') = '' then SqCFieldName"
                       " else CClientName end,"
                       " ClientWidth = coalesce(ClientWidth, FieldWidth),"
                       " ClientVisibleFlag = coalesce(ClientVisibleFlag, VisibleFlag)"
                       " where DataNo = :DataNo and (coalesce(CClientName, '') = '' or ClientWidth is null"
                       " or ClientVisibleFlag is null)"),
        {{QStringLiteral("DataNo"), DataNo}});
}

TfrmSetColumns::TfrmSetColumns(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSetColumns"), parent)
{
    setWindowTitle(QStringLiteral("Set Columns"));
    dtsColumns = new DataSet(this);
    dtsColumns->setObjectName(QStringLiteral("dtsColumns"));

    suiTreeModule = new QTreeWidget(this);
    suiTreeModule->setObjectName(QStringLiteral("suiTreeModule"));
    suiTreeModule->setHeaderHidden(true);
    // This item lives as long as the tree; LoadTree replaces only its children. The other methods
    // compare against it to tell the root from a data source.
    m_root = new QTreeWidgetItem(suiTreeModule, {QStringLiteral("Module")});

    lblModuleName = new QLabel(QStringLiteral("Module Name："), this);
    lblModuleName->setObjectName(QStringLiteral("lblModuleName"));
    edtModuleName = new QLineEdit(this);
    edtModuleName->setObjectName(QStringLiteral("edtModuleName"));
    lblModuleName->setBuddy(edtModuleName);
    // Never shown: it hands the caller's DataNo from IniForm to SearchClick, which reads its key
    // from the edits.
    edtDataNo = new QLineEdit(this);
    edtDataNo->setObjectName(QStringLiteral("edtDataNo"));
    edtDataNo->setVisible(false);
    suibtSearch = AdminButton(this, "suibtSearch", "Search");

    dbgColumns = new DataGrid(this, QStringLiteral("dbgColumns"));
    dbgColumns->setFooterVisible(false);
    dbgColumns->setDataSet(dtsColumns);
    dbgColumns->setColumns({AdminGridColumn("SqCFieldName", "Default column name", 150, true),
                            AdminGridColumn("FieldWidth", "Width", 60, true),
                            AdminGridColumn("VisibleFlag", "Default visibility", 120, true),
                            AdminGridColumn("CClientName", "User-defined column name", 180, false),
                            AdminGridColumn("ClientWidth", "User-defined width", 130, false),
                            AdminGridColumn("ClientVisibleFlag", "User-defined visibility", 150, false)});
    // Every title shows whole.
    for (int c = 0; c < dbgColumns->gridColumnCount(); ++c)
        dbgColumns->setColumnWidth(
            c, qMax(dbgColumns->columnWidth(c), dbgColumns->horizontalHeader()->sectionSizeHint(c) + 8));

    suibtSave = AdminButton(this, "suibtSave", "Save");
    suibtCancel = AdminButton(this, "suibtCancel", "Cancel");
    suibtRestore = AdminButton(this, "suibtRestore", "Restore Default");

    auto *search = new QHBoxLayout;
    search->addWidget(lblModuleName);
    search->addWidget(edtModuleName, 1);
    search->addWidget(edtDataNo);
    search->addWidget(suibtSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(suibtRestore);
    buttons->addStretch(1);
    buttons->addWidget(suibtSave);
    buttons->addWidget(suibtCancel);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(search);
    rightLayout->addWidget(dbgColumns, 1);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(suiTreeModule);
    body->addWidget(right);
    body->setStretchFactor(1, 1);
    body->setSizes({220, 820});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
    resize(1120, 560);

    connect(suiTreeModule, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { NodeClick(item); });
    connect(suibtSearch, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(suibtSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    // Cancel asks nothing about pending changes: saveSettings is not called, so they are not
    // written.
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(suibtRestore, &QPushButton::clicked, this, [this] { RestoreDefaultClick(); });
    // A click into a user cell counts as a change, as does any edit.
    connect(dbgColumns, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        // The pressed model column is used as the index into columns(). A press on a designed
        // column such as FieldWidth leaves m_changed as it is.
        if (index.isValid() && userFields().contains(dbgColumns->columns().at(index.column()).fieldName))
            m_changed = true;
    });
    connect(dtsColumns, &DataSet::valueChanged, this, [this] {
        if (!m_loading)
            m_changed = true;
    });
}

TfrmSetColumns::~TfrmSetColumns() = default;

WindowClass TfrmSetColumns::windowClass()
{
    return MakeWindowClass<TfrmSetColumns>(QStringLiteral("TfrmSetColumns"), QStringLiteral("Set Columns"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

TfrmSetColumns::TNodeData TfrmSetColumns::NodeData(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    return {item->data(0, ParentNameRole).toString(), item->data(0, SonNameRole).toString(),
            item->data(0, SoncaptionRole).toString()};
}

// The base class is set up first, then admission is decided, because LoadTree and SearchClick
// return at once while m_admitted is false. The caller must have set strIniDataNo before this
// runs, as it is read here once.
void TfrmSetColumns::IniForm()
{
    TfrmRootDialog::IniForm();
    m_admitted = AdministratorMayUse();
    if (!m_admitted) {
        requestClose();
        return;
    }
    LoadTree();
    // Both flags start afresh, so that blnSave reports only saves made from here on.
    m_changed = false;
    blnSave = false;
    // The hidden edit must be filled before the search, which takes the key from there and not
    // from strIniDataNo.
    edtDataNo->setText(strIniDataNo);
    if (!strIniDataNo.isEmpty())
        SearchClick();
}

void TfrmSetColumns::LoadTree()
{
    if (!m_admitted)
        return;
    // takeChildren hands the old nodes over to the caller, so they must be deleted here. Node
    // pointers obtained before a reload are invalid afterwards.
    qDeleteAll(m_root->takeChildren());
    struct Source {
        QString DataNo, Name, DataType;
    };
    QList<Source> sources;
    try {
        // All admitted sources are read in one query and the tree is built from that list in
        // memory. When the query fails, the tree is left with its root alone.
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select DataNo, Name, DataType from XTSqlData"
                                             " where coalesce(ClientUseFlag, false) order by DataNo"));
        while (q.next())
            sources.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return;
    }
    // Below a node hang the sources whose DataType is its Name; a source never
    // hangs below itself, so a circle in the rows ends.
    std::function<void(QTreeWidgetItem *, const QString &, const QStringList &)> addBelow =
        [&](QTreeWidgetItem *parent, const QString &group, const QStringList &path) {
            // Each level scans the whole list and compares DataType with the parent's Name,
            // ignoring letter case. A source with DataNo "10", Name "Sales" and DataType "0" hangs
            // below the root, and one with DataType "sales" hangs below that. The path holds the
            // DataNo of the nodes above; two nodes of the same Name both get the same children.
            for (const Source &s : std::as_const(sources)) {
                if (s.DataType.compare(group, Qt::CaseInsensitive) != 0 ||
                    path.contains(s.DataNo, Qt::CaseInsensitive))
                    continue;
                auto *item = new QTreeWidgetItem(parent, {s.Name});
                item->setData(0, ParentNameRole, s.DataType);
                item->setData(0, SonNameRole, s.DataNo);
                item->setData(0, SoncaptionRole, s.Name);
                // A source without a name gets no children, since the empty text would match every
                // source whose DataType is empty.
                if (!s.Name.isEmpty())
                    addBelow(item, s.Name, path + QStringList{s.DataNo});
            }
        };
    // Only sources reachable from the group "0" get a node; one whose DataType matches no node's
    // Name does not appear.
    addBelow(m_root, QStringLiteral("0"), {});
    suiTreeModule->expandAll();
}

// Lists each node before its children, from top to bottom as the expanded tree shows them, without
// the root. SearchClick relies on this order for its first match.
QList<QTreeWidgetItem *> TfrmSetColumns::nodesInOrder() const
{
    QList<QTreeWidgetItem *> nodes;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        for (int i = 0; i < item->childCount(); ++i) {
            nodes << item->child(i);
            walk(item->child(i));
        }
    };
    walk(m_root);
    return nodes;
}

bool TfrmSetColumns::SearchClick()
{
    if (!m_admitted)
        return false;
    const QString name = edtModuleName->text().trimmed();
    const QString dataNo = edtDataNo->text().trimmed();
    const QList<QTreeWidgetItem *> nodes = nodesInOrder();
    QTreeWidgetItem *found = nullptr;
    // A typed name takes precedence: when no node matches it, the hidden DataNo is not tried
    // instead.
    if (!name.isEmpty()) {
        for (QTreeWidgetItem *n : nodes)
            if (NodeData(n).Soncaption.contains(name, Qt::CaseSensitive)) {
                found = n;
                break;
            }
    } else if (!dataNo.isEmpty()) {
        // The caller's own data source before one whose key merely contains it.
        for (QTreeWidgetItem *n : nodes)
            if (NodeData(n).SonName.compare(dataNo, Qt::CaseInsensitive) == 0) {
                found = n;
                break;
            }
        // Runs only when no exact key was found. For "12", a node "12" is taken by the loop above
        // even if "112" stands higher in the tree; without a "12", the "112" is taken here.
        for (int i = 0; !found && i < nodes.size(); ++i)
            if (NodeData(nodes[i]).SonName.contains(dataNo, Qt::CaseInsensitive))
                found = nodes[i];
    }
    if (!found)
        return false;
    suiTreeModule->scrollToItem(found);
    suiTreeModule->setCurrentItem(found);
    // Selecting an item in code does not emit itemClicked, so the click is carried out by hand.
    // For a node with children it loads nothing, yet the search still returns true because the
    // node was found.
    NodeClick(found);
    return true;
}

void TfrmSetColumns::NodeClick(QTreeWidgetItem *item)
{
    // Nodes with children act as groups only; clicking one leaves the loaded columns and any
    // pending change untouched.
    if (!m_admitted || !item || item == m_root || item->childCount() > 0)
        return;
    // The question must come before loadColumns, which reopens the data set that holds the edits.
    // Answering No drops them.
    if (m_changed) {
        if (MessageService::current().show(QStringLiteral("Hint"), QString::fromLatin1(ChangedQuestion),
                                           MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
            saveSettings();
        m_changed = false;
    }
    loadColumns(NodeData(item).SonName);
}

void TfrmSetColumns::loadColumns(const QString &DataNo)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // Opening the data set may report value changes; while this is set they do not count as the
    // operator's. Both ways out of the method must clear it, or later edits would go unnoticed.
    m_loading = true;
    try {
        // Runs before the select, so that the grid shows the filled values. Merely viewing a
        // source can therefore write to XTSqlField, without a log line.
        FillAbsentClientColumns(db, DataNo);
        // DataNo and SerialNo are selected because saveSettings uses them as the key of its
        // updates. The join checks ClientUseFlag again, so a source that lost it since the tree
        // was built shows no rows.
        dtsColumns->open(
            db,
            QStringLiteral("select f.DataNo, f.SerialNo, f.SqCFieldName, f.FieldWidth, f.VisibleFlag,"
                           " f.CClientName, f.ClientWidth, f.ClientVisibleFlag"
                           " from XTSqlField f join XTSqlData d on d.DataNo = f.DataNo"
                           " where f.DataNo = :DataNo and coalesce(d.ClientUseFlag, false)"
                           " and not coalesce(f.FixFlag, false)"
                           " order by f.DataNo, f.SerialNo"),
            {{QStringLiteral("DataNo"), DataNo}});
        // Only the three user fields stay open to editing; the key and the designed values must
        // not change here.
        for (const char *designed : {"DataNo", "SerialNo", "SqCFieldName", "FieldWidth", "VisibleFlag"})
            dtsColumns->setFieldReadOnly(QString::fromLatin1(designed), true);
        m_loadedDataNo = DataNo;
    } catch (const DbError &e) {
        m_loading = false;
        ShowAdminDbError(e);
        return;
    }
    m_loading = false;
    m_changed = false;
}

bool TfrmSetColumns::saveSettings()
{
    // Nothing was loaded yet, so there is nothing to write, and this counts as success.
    if (!dtsColumns->isActive()) {
        m_changed = false;
        return true;
    }
    try {
        // A row still being edited is posted first, so that its values are among the updates.
        if (dtsColumns->state() != DataSet::State::Browse)
            dtsColumns->post();
        // A user cell that was only clicked sets m_changed without leaving an update; then nothing
        // is written or logged and the method still returns true.
        if (dtsColumns->hasUpdates()) {
            dtsColumns->applyUpdates(DMFM.PADOConnetion1(), QStringLiteral("XTSqlField"),
                                     {QStringLiteral("DataNo"), QStringLiteral("SerialNo")});
            blnSave = true;
            WriteUserLog(LoginContext.UserName, QStringLiteral("Save Columns ") + m_loadedDataNo);
        }
    } catch (const DbError &e) {
        ShowAdminDbError(e, QString::fromLatin1(SaveFailed));
        return false;
    } catch (const std::exception &) {
        ShowError(QString::fromLatin1(SaveFailed));
        return false;
    }
    m_changed = false;
    return true;
}

bool TfrmSetColumns::SaveClick()
{
    if (!m_admitted || !saveSettings())
        return false;
    // Opened for a caller's data source, the dialog closes after the save and reports blnSave as
    // true even when no row differed. Without one it stays open for further sources.
    if (!strIniDataNo.isEmpty()) {
        strIniDataNo.clear();
        blnSave = true;
        accept();
    }
    return true;
}

bool TfrmSetColumns::RestoreDefaultClick()
{
    QTreeWidgetItem *item = suiTreeModule->currentItem();
    if (!m_admitted || !item || item == m_root || item->childCount() > 0)
        return false;
    if (MessageService::current().show(QStringLiteral("Hint"), QString::fromLatin1(RestoreQuestion),
                                       MsgIcon::Information, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    // The selected node decides what is restored, which need not be the source shown in the grid.
    const QString dataNo = NodeData(item).SonName;
    try {
        // Writes straight to the table and not through dtsColumns. It covers all rows of the
        // source, including those with FixFlag set, which the grid leaves out.
        sqlExec(DMFM.PADOConnetion1(),
                QStringLiteral("update XTSqlField set CClientName = SqCFieldName, ClientWidth = FieldWidth,"
                               " ClientVisibleFlag = VisibleFlag where DataNo = :DataNo"),
                {{QStringLiteral("DataNo"), dataNo}});
    } catch (const DbError &e) {
        ShowAdminDbError(e, QString::fromLatin1(RestoreFailed));
        return false;
    }
    WriteUserLog(LoginContext.UserName, QStringLiteral("Restore Default Columns ") + dataNo);
    // What the grid still holds of that source is superseded: show the restored values.
    if (dataNo.compare(m_loadedDataNo, Qt::CaseInsensitive) == 0)
        loadColumns(dataNo);
    return true;
}

bool TfrmSetColumns::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out. Enter with
    // Ctrl, Shift or Alt goes on to the base class.
    if (enter && (control == edtModuleName || control == edtDataNo) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        SearchClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(control, event);
}
