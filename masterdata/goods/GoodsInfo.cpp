/*
 * Builds the goods list on top of the base list window. The constructor gives the base the table,
 * key and type-tree names it works from, puts a quick-search strip into the layout and hooks the
 * list's data set so that the cost-price mask follows each opening. A search becomes a condition
 * passed to ApplySearch, while a delete runs its statements in one transaction and then logs and
 * requeries. The edit dialog is reached through the window registry, so its class has to be
 * registered before the base asks for one.
 */
#include "masterdata/goods/GoodsInfo.h"

#include "common/Messages.h"
#include "core/framework/RootSelect.h"
#include "core/framework/RootSet.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
const QString SystemDataNotDeleted = QStringLiteral("System administrator's data can not be deleted!");
const QString DeleteQuestion = QStringLiteral("Are you sure to delete the data? ");
const QString InUse = QStringLiteral("The data has set up the business relation, it can not be deleted.");
} // namespace

TfrmGoodsInfo::TfrmGoodsInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmGoodsInfo"), parent)
{
    setWindowTitle(QStringLiteral("Goods"));
    strMDataSQL = QStringLiteral("SQLGoods");
    strMTableName = QStringLiteral("JBGoods");
    BWhere = QStringLiteral("1=1");
    // DeleteClick reads the key value through this name, but its SQL spells out GoodsNo, so a
    // change here must be made there too.
    BTableKey = QStringLiteral("GoodsNo");
    TypeTableName = QStringLiteral("JBGoodsType");
    BTypeNo = QStringLiteral("GoodsTypeNo");
    BTypeCode = QStringLiteral("GoodsTypeCode");
    BTypeName = QStringLiteral("GoodsTypeName");
    ParentFieldName = QStringLiteral("ParentNo");

    bQuickSearch = new QAction(QStringLiteral("Quickly Search"), this);
    bQuickSearch->setObjectName(QStringLiteral("bQuickSearch"));
    bQuickSearch->setCheckable(true);
    ToolBar->insertAction(bQuery, bQuickSearch);

    pnlQuickSearch = new QWidget(this);
    pnlQuickSearch->setObjectName(QStringLiteral("pnlQuickSearch"));
    edtCode = new QLineEdit(pnlQuickSearch);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtName = new QLineEdit(pnlQuickSearch);
    edtName->setObjectName(QStringLiteral("edtName"));
    btnQuickSearch = new QPushButton(QStringLiteral("Search"), pnlQuickSearch);
    btnQuickSearch->setObjectName(QStringLiteral("btnQuickSearch"));
    auto *codeLabel = new QLabel(QStringLiteral("Code:"), pnlQuickSearch);
    codeLabel->setBuddy(edtCode);
    auto *nameLabel = new QLabel(QStringLiteral("Name:"), pnlQuickSearch);
    nameLabel->setBuddy(edtName);
    auto *row = new QHBoxLayout(pnlQuickSearch);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(codeLabel);
    row->addWidget(edtCode, 1);
    row->addWidget(nameLabel);
    row->addWidget(edtName, 2);
    row->addWidget(btnQuickSearch);
    pnlQuickSearch->setVisible(false);
    // Index 1 puts the strip directly after the first item of the window's layout; it starts
    // hidden and takes no room until the action is checked.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(1, pnlQuickSearch);

    // Hiding the strip neither clears the edits nor lifts the condition in force; a new search
    // runs only on the button or on Enter in an edit.
    connect(bQuickSearch, &QAction::toggled, pnlQuickSearch, &QWidget::setVisible);
    connect(btnQuickSearch, &QPushButton::clicked, this, [this] { QuickSearchClick(); });
    connect(edtCode, &QLineEdit::returnPressed, this, [this] { QuickSearchClick(); });
    connect(edtName, &QLineEdit::returnPressed, this, [this] { QuickSearchClick(); });

    // Every opening of the list shows cost prices only to operators entitled
    // to see them.
    dtsBaseData->addHook(DataSet::Event::AfterOpen,
                         [this](DataSet &) { ApplyCostPriceMask(dbgBaseInfo, QStringLiteral("CostPrice")); });
}

void TfrmGoodsInfo::IniForm()
{
    TfrmRootBaseInfo::IniForm();
    // Applied here as well as in the hook, so the mask does not depend on the base set-up having
    // opened the list.
    ApplyCostPriceMask(dbgBaseInfo, QStringLiteral("CostPrice"));
}

void TfrmGoodsInfo::FormShow()
{
    TfrmRootBaseInfo::FormShow();
    // The tree's root names the goods types.
    if (QTreeWidgetItem *root = suiTreeType->topLevelItem(0))
        root->setText(0, QStringLiteral("Goods Type"));
}

// Returns null when the class is not registered, has no factory, or its factory makes something
// other than a TfrmRootSet; callers have to allow for that.
TfrmRootSet *TfrmGoodsInfo::CreateRootSetForm()
{
    const WindowClass *cls = WindowRegistry::instance().find(QStringLiteral("TfrmGoodsEdit"));
    if (!cls || !cls->factory)
        return nullptr;
    QWidget *w = cls->factory(this);
    if (auto *dialog = qobject_cast<TfrmRootSet *>(w))
        return dialog;
    // The widget was created with this window as parent, so without the delete a wrong one would
    // stay until the list itself is destroyed.
    delete w;
    return nullptr;
}

void TfrmGoodsInfo::QuickSearchClick()
{
    // Starts from a condition that is always true, so each filled edit only narrows it: code " 12
    // " with an empty name searches for codes containing 12. The parameter names differ so that
    // both values can be bound in one statement.
    SqlCondition condition = SqlCondition::always();
    const QString code = edtCode->text().trimmed();
    const QString name = edtName->text().trimmed();
    if (!code.isEmpty())
        condition = condition.andWith(
            TfrmSelect::ContainsCondition(QStringLiteral("GoodsCode"), code, QStringLiteral("quickCode")));
    if (!name.isEmpty())
        condition = condition.andWith(
            TfrmSelect::ContainsCondition(QStringLiteral("GoodsName"), name, QStringLiteral("quickName")));
    ApplySearch(condition);
}

void TfrmGoodsInfo::DeleteClick()
{
    // The action's state is tested here as well, so a call that does not come from the toolbar
    // obeys it too.
    if (!bDeleteOrder->isEnabled() || !dtsBaseData->isActive() || dtsBaseData->isEmpty())
        return;
    const QVariant key = dtsBaseData->value(BTableKey);
    if (key.isNull())
        return;
    // The field is looked up first because the list's query need not deliver it; a null flag
    // converts to 0 and counts as ordinary data.
    if (dtsBaseData->hasField(QStringLiteral("SysFlag")) && dtsBaseData->value(QStringLiteral("SysFlag")).toInt() == 1) {
        ShowError(SystemDataNotDeleted);
        return;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), DeleteQuestion, MsgIcon::Information,
                                       MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    const SqlParams params{{QStringLiteral("key"), key}};
    try {
        // Dependent rows go before the goods row, and the commit is reached only when all four
        // statements have succeeded.
        Transaction tx(db);
        sqlCommand(db, QStringLiteral("delete from JBGoodsCombine where GoodsNo = :key"), params);
        sqlCommand(db, QStringLiteral("delete from JBGoodsBarCode where GoodsNo = :key"), params);
        // A null quantity counts as 0. A stock row with quantity 5 is kept, and whether the goods
        // may then go is left to the database's own constraints.
        sqlCommand(db, QStringLiteral("delete from CKCurrStore where GoodsNo = :key and coalesce(Quantity, 0) = 0"),
                   params);
        sqlCommand(db, QStringLiteral("delete from JBGoods where GoodsNo = :key"), params);
        tx.commit();
    } catch (const DbError &e) {
        // A lost connection says nothing about the goods, so it is passed on to the caller instead
        // of being shown as a refusal.
        if (e.connectionLost())
            throw;
        ShowHint(InUse);
        return;
    }
    // Logged once the goods is gone: a refused delete leaves no line.
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    WriteUserLog(LoginContext.UserName, QStringLiteral("Delete") + strModuleCName + DataSet::valueText(key));
    Requery();
}

WindowClass TfrmGoodsInfo::windowClass()
{
    return MakeWindowClass<TfrmGoodsInfo>(QStringLiteral("TfrmGoodsInfo"), QStringLiteral("Goods"), WindowKind::MdiChild, WindowOpenMode::Once);
}
