/*
 * Builds the tree window and turns its buttons into actions on the selected node. The constructor
 * ties each button to an inherited action, and the actions lead to the click methods. IniTypeBase
 * must run after the table and column names are set, because the queries are composed from them.
 * Adding and modifying fill TypeEdit's properties, show it modally and read its out values back;
 * the tree item is then patched in place, without a reload. Picking copies a node to the window
 * and to LoginContext and accepts the dialog.
 */
#include "core/framework/RootTypeBase.h"

#include "common/Messages.h"
#include "core/routines/LoginContext.h"
#include "core/framework/RootTypeEdit.h"
#include "core/framework/WorksheetExport.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmTypeBase::TfrmTypeBase(const QString &name, QWidget *parent) : TfrmRootDialog(name, parent)
{
    suitreeBase = new QTreeWidget(this);
    suitreeBase->setObjectName(QStringLiteral("suitreeBase"));
    suitreeBase->setHeaderHidden(true);
    suitreeBase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suitreeBase->setExpandsOnDoubleClick(false);
    // The root gets no SetNodeData call, so HasNodeData is false for it, which tells it from the
    // rows of the table.
    auto *root = new QTreeWidgetItem(suitreeBase, QStringList{windowTitle()});
    suitreeBase->setCurrentItem(root);

    // Takes the pointer member by reference so that it can be assigned here, while the inner
    // lambda keeps a copy of the pointer. The button copies the action's enabled state now and
    // again on each changed signal, so disabling an action greys its button too.
    auto button = [this](QPushButton *&b, const char *objectName, const QString &caption, QAction *action) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
    };
    button(btnAdd, "btnAdd", QStringLiteral("Add"), bAdd);
    button(btnModify, "btnModify", QStringLiteral("Modify"), bEdit);
    button(btnDelete, "btnDelete", QStringLiteral("Delete"), bDeleteOrder);
    button(btnExport, "btnExport", QStringLiteral("Export"), bExport);
    button(btnExit, "btnExit", QStringLiteral("Exit"), bQuit);
    connect(bAdd, &QAction::triggered, this, &TfrmTypeBase::AddClick);
    connect(bEdit, &QAction::triggered, this, &TfrmTypeBase::ModifyClick);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmTypeBase::DeleteClick);
    connect(bExport, &QAction::triggered, this, &TfrmTypeBase::ExportClick);
    // Exit rejects the dialog and leaves the Return values as they are, so after IniTypeBase a
    // caller finds them empty.
    connect(bQuit, &QAction::triggered, this, [this] { reject(); });
    connect(suitreeBase, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { PickNode(item); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnModify, btnDelete, btnExport, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(suitreeBase, 1);
    layout->addLayout(buttons);
}

TfrmTypeBase::~TfrmTypeBase() = default;

QTreeWidgetItem *TfrmTypeBase::RootNode() const
{
    // The constructor adds one top-level item and the loaders hang the rows below it, so index 0
    // is the root.
    return suitreeBase->topLevelItem(0);
}

TypeTableColumns TfrmTypeBase::Columns() const
{
    // The order is that of TypeTableColumns: table, key, name, parent. All four are strings, so a
    // swap would compile and read the wrong columns.
    return TypeTableColumns{TreeTableName, SelfID, SelfName, ParentId};
}

void TfrmTypeBase::IniTypeBase()
{
    if (objectName() == QLatin1String("frmExpenseType")) {
        // AddChildTypeNodes only appends, so the old children are removed first; without this a
        // second call would double the tree. LoadTypeTree clears the root itself.
        qDeleteAll(RootNode()->takeChildren());
        AddChildTypeNodes(suitreeBase, RootNode(), 0, Columns());
    } else {
        LoadTypeTree(suitreeBase, RootNode(), Columns());
    }
    // Reloading deletes the item that was selected, so the root becomes current and an Add
    // straight after it makes a top-level node.
    suitreeBase->setCurrentItem(RootNode());
    ReturnTypeNo.clear();
    ReturnAutoCode.clear();
    ReturnTypeName.clear();
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
}

bool TfrmTypeBase::IsMaintenanceWindow() const
{
    // A window without a parent is no maintenance window and therefore acts as a picker.
    return parent() && parent()->objectName() == QLatin1String("frmMain");
}

void TfrmTypeBase::FormShow()
{
    TfrmRootDialog::FormShow();
    suitreeBase->setFocus();
}

void TfrmTypeBase::PickNode(QTreeWidgetItem *item)
{
    // Each of these cases leaves the window open and the hand-over values untouched.
    if (IsMaintenanceWindow() || !item || item == RootNode() || !HasNodeData(item))
        return;
    const TNodeData d = NodeData(item);
    ReturnTypeNo = QString::number(d.SonID);
    ReturnAutoCode = d.AutoValue;
    ReturnTypeName = d.Soncaption.trimmed();
    // The values are written before accept(), so a caller waiting for the dialog to close finds
    // them complete.
    LoginContext.ReturnTypeNo = ReturnTypeNo;
    LoginContext.ReturnTypeName = ReturnTypeName;
    accept();
}

void TfrmTypeBase::ExecTypeEdit()
{
    // Add and Modify both come through here and have already checked that TypeEdit is set.
    TypeEdit->ShowModal();
}

void TfrmTypeBase::AddClick()
{
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    QTreeWidgetItem *selected = suitreeBase->currentItem();
    if (!selected || !TypeEdit)
        return;
    // An item without node data is treated like the root. NodeData then yields a default record,
    // so parentData can be read in either case.
    const bool atRoot = selected == RootNode() || !HasNodeData(selected);
    const TNodeData parentData = NodeData(selected);

    // The condition 1=2 holds for no row, so the dialog opens an empty data set, and that is what
    // makes its save insert a row.
    TypeEdit->SSql = QStringLiteral("select * from %1 where 1=2").arg(sqlName(TreeTableName));
    TypeEdit->SParams.clear();
    TypeEdit->TreeTableName = TreeTableName;
    if (atRoot) {
        TypeEdit->ParentId = 0;
        TypeEdit->TPAutoValue.clear();
    } else {
        TypeEdit->ParentId = parentData.SonID;
        // The path as the table holds it, not as the node remembers it.
        TypeEdit->TPAutoValue = sqlScalar(DMFM.PADOConnetion1(),
                                          QStringLiteral("select AutoCode from %1 where %2 = :key")
                                              .arg(sqlName(TreeTableName), sqlName(SelfID)),
                                          {{QStringLiteral("key"), QString::number(parentData.SonID)}})
                                    .toString();
    }
    TypeEdit->KeyNo = SelfID;
    TypeEdit->ParentFieldName = ParentId;
    ExecTypeEdit();

    // NameVaule is filled by a completed save and emptied when the dialog opens its data; an empty
    // one means there is nothing to add to the tree.
    if (TypeEdit->NameVaule.isEmpty())
        return;
    TNodeData d;
    d.ParentID = atRoot ? 0 : parentData.SonID;
    // The key comes from the saved row because the dialog assigns it during the save. It has eight
    // digits at most by the table's convention, so it fits an int.
    d.SonID = TypeEdit->SavedKey.toInt();
    d.Soncaption = TypeEdit->NameVaule;
    d.AutoValue = TypeEdit->SavedAutoCode;
    auto *item = new QTreeWidgetItem(selected, QStringList{d.Soncaption});
    SetNodeData(item, d);
    selected->setExpanded(true);
}

void TfrmTypeBase::ModifyClick()
{
    QTreeWidgetItem *selected = suitreeBase->currentItem();
    if (!selected || selected == RootNode() || !HasNodeData(selected) || !TypeEdit)
        return;
    TNodeData d = NodeData(selected);
    TypeEdit->TreeTableName = TreeTableName;
    // This select finds the node's own row, so the data set is not empty and the save changes that
    // row. The parent key and TPAutoValue are not set here, since only a new row uses them.
    TypeEdit->SSql = QStringLiteral("select * from %1 where %2 = :key").arg(sqlName(TreeTableName), sqlName(SelfID));
    TypeEdit->SParams = {{QStringLiteral("key"), QString::number(d.SonID)}};
    TypeEdit->KeyNo = SelfID;
    ExecTypeEdit();
    if (TypeEdit->NameVaule.isEmpty())
        return;
    // Only the caption changes in the copied record; key, parent and AutoValue stay valid because
    // a changed row keeps them.
    d.Soncaption = TypeEdit->NameVaule;
    selected->setText(0, d.Soncaption);
    SetNodeData(selected, d);
}

void TfrmTypeBase::DeleteClick()
{
    QTreeWidgetItem *selected = suitreeBase->currentItem();
    if (!selected || selected == RootNode() || !HasNodeData(selected))
        return;
    const TNodeData d = NodeData(selected);
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // The key is bound as text in both statements below. The query for children runs only when the
    // tree shows none, and asks just whether a row names this key as its parent.
    const QString key = QString::number(d.SonID);
    // Children another workstation added count as well as those shown.
    const bool hasChildren =
        selected->childCount() > 0
        || sqlScalar(db, QStringLiteral("select 1 from %1 where %2 = :key limit 1").arg(sqlName(TreeTableName), sqlName(ParentId)),
                     {{QStringLiteral("key"), key}})
               .isValid();
    if (hasChildren) {
        MessageService::current().show(QStringLiteral("Hint"),
                                       QStringLiteral("The crunode comprises subordinate crunode ,it can not be deleted!"),
                                       MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // The question follows the check for children, so the user is not asked to confirm a deletion
    // that would be refused anyway.
    if (MessageService::current().show(QStringLiteral("Confirm"), QStringLiteral("Are you sure to delete this category?"),
                                       MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    try {
        sqlCommand(db, QStringLiteral("delete from %1 where %2 = :key").arg(sqlName(TreeTableName), sqlName(SelfID)),
                   {{QStringLiteral("key"), key}});
    } catch (const DbError &e) {
        // A lost connection goes on to the caller. Other database errors end in the hint, and the
        // item stays in the tree because its row was not deleted.
        if (e.connectionLost())
            throw;
        MessageService::current().show(QStringLiteral("Hint"),
                                       QStringLiteral("The data has set up the business relation, it can not be deleted. "),
                                       MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Deleting a QTreeWidgetItem also removes it from its tree. This comes after the statement has
    // succeeded, so the tree does not lose a node the table still holds.
    delete selected;
}

QString TfrmTypeBase::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出文件"), QString(), QStringLiteral("Excel Files(*.xls)"));
}

void TfrmTypeBase::ExportClick()
{
    const QString file = ChooseExportFile();
    if (file.isEmpty())
        return;
    DataSet rows;
    // Exports the whole table with all its columns, whatever node is selected.
    rows.open(DMFM.PADOConnetion1(), QStringLiteral("select * from %1").arg(sqlName(TreeTableName)));
    ExportDataSetToXls(file, true, rows);
}
