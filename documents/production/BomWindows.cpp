/*
 * Shows products and their components as a tree and lets the components of one product be edited
 * in a dialog. A search runs Expand once and hangs a TBomNodeData on each tree item, from which
 * the detail labels and the dialog later take the goods key. The dialog gets its product through
 * its str fields, which must be set before it is shown because IniForm loads the rows by
 * strGoodsNo. Confirming rewrites the stored rows in one transaction and sets blnOK; RunSetBom
 * hands that back, and the tree is then read again from the database.
 */
#include "documents/production/BomWindows.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/goods/KitLines.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The dialog sets this as its strModuleNo. It is the same name the tree window passes to its base,
// so both stand under one module although the dialog's own form name is frmSetBom.
const QString kBomModule = QStringLiteral("frmSCBom");
// Item data slot of the TBomNodeData; lying above Qt::UserRole, it cannot clash with the roles Qt
// itself uses for text and icons.
constexpr int NodeRole = Qt::UserRole + 1;

// A quantity as the tree shows it: no trailing zeros ("2", "0.5").
QString quantityText(const QVariant &v)
{
    // A null gives an empty text and not "0", so a missing quantity stays distinct from a real
    // zero.
    if (v.isNull())
        return QString();
    // The C locale writes a point as the decimal sign whatever the workstation's settings, and the
    // trimming below relies on that. Four decimals are the limit: 0.5 becomes "0.5000" and then
    // "0.5", while 0.00004 already reads "0.0000" and ends as "0".
    QString t = QLocale::c().toString(v.toDouble(), 'f', 4);
    if (t.contains(QLatin1Char('.'))) {
        // The loop stops at the point, so zeros of the whole part survive: "100.0000" shrinks to
        // "100." and then, with the point cut, to "100".
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

// True while the current row holds input that is not yet posted; OKClick posts it before walking
// the rows.
bool editing(const DataSet &ds)
{
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}

// Shared by the tree and the print. The tree reads the columns by position (1 GoodsNo, 3 Level, 5
// to 8 name, model, unit and quantity), so moving a column breaks suiBtQueryClick, and it needs
// the RowNo order to find the parent of each node.
const QString kExpandSql = QStringLiteral(
    "select RowNo, GoodsNo, L, Level, GoodsCode, GoodsName, Model, BaseUnit, Quantity, CumQuantity"
    " from Expand(:GoodsCode, :GoodsName) order by RowNo");
} // namespace

// ---------------------------------------------------------------------------
// The tree window

TfrmSCBom::TfrmSCBom(QWidget *parent) : TfrmRootMDI(QStringLiteral("frmSCBom"), parent)
{
    setWindowTitle(QStringLiteral("物料清单"));
    dtsPrint = new DataSet(this);
    dtsPrint->setObjectName(QStringLiteral("dtsPrint"));
    addReportDataSource(dtsPrint, QStringLiteral("frDBDataSet1"));
    // The result comes from blnOK and not from ShowModal, because blnOK is set only after the rows
    // have been committed. A replacement must keep that meaning, since BomMaintainClick reads the
    // tree again on true.
    RunSetBom = [](TfrmSetBom &dialog) {
        dialog.ShowModal();
        return dialog.blnOK;
    };

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bPrint->setText(QStringLiteral("Print"));
    btnPrint = new QToolButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefaultAction(bPrint);
    btnPrint->setMenu(suiPrintMenu);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar->addWidget(btnPrint);
    bQuit->setText(QStringLiteral("exit"));
    toolBar->addAction(bQuit);
    // The button's default action is bPrint, so a click on its main part lands here and opens the
    // same menu as its arrow.
    connect(bPrint, &QAction::triggered, this, [this] { btnPrint->showMenu(); });
    connect(bQuit, &QAction::triggered, this, [this] { closeForm(); });

    auto *search = new QHBoxLayout;
    // Adds a label and its edit to the search row. The Hint property carries the column name that
    // belongs to the edit.
    auto labelled = [this, search](const QString &caption, const char *name, const char *hint) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setProperty("Hint", QString::fromLatin1(hint));
        edit->setMinimumWidth(130);
        label->setBuddy(edit);
        search->addWidget(label);
        search->addWidget(edit);
        return edit;
    };
    edtGoodsCode = labelled(QStringLiteral("成品编号"), "edtGoodsCode", "GoodsCode");
    edtGoodsName = labelled(QStringLiteral("成品名称"), "edtGoodsName", "GoodsName");
    suiBtQuery = new QPushButton(QStringLiteral("Search"), this);
    suiBtQuery->setObjectName(QStringLiteral("suiBtQuery"));
    search->addWidget(suiBtQuery);
    search->addStretch(1);
    connect(suiBtQuery, &QPushButton::clicked, this, [this] { suiBtQueryClick(); });
    connect(edtGoodsCode, &QLineEdit::returnPressed, this, [this] { suiBtQueryClick(); });
    connect(edtGoodsName, &QLineEdit::returnPressed, this, [this] { suiBtQueryClick(); });

    suitreeBase = new QTreeWidget(this);
    suitreeBase->setObjectName(QStringLiteral("suitreeBase"));
    suitreeBase->setHeaderHidden(true);
    suitreeBase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suitreeBase->setMinimumWidth(320);
    // The signal follows the current item and not the mouse, so moving with the keys fills the
    // details too. It can also deliver a null item, which NodeClick has to accept.
    connect(suitreeBase, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { NodeClick(item); });

    auto *detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("pnlDetail"));
    auto *grid = new QGridLayout(detail);
    int row = 0;
    // Adds one caption and value pair and steps row on, so the order of the calls below is the
    // order on screen. The lambda holds row by reference and must not outlive this constructor.
    auto value = [this, grid, &row](const QString &caption, const char *name) {
        auto *label = new QLabel(caption, this);
        auto *shown = new QLabel(this);
        shown->setObjectName(QString::fromLatin1(name));
        shown->setMinimumWidth(160);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 0);
        grid->addWidget(shown, row, 1);
        ++row;
        return shown;
    };
    lblCode = value(QStringLiteral("编号："), "lblCode");
    lblName = value(QStringLiteral("名称："), "lblName");
    lblModel = value(QStringLiteral("规格："), "lblModel");
    lblUnit = value(QStringLiteral("单位："), "lblUnit");
    lblType = value(QStringLiteral("类别："), "lblType");
    lblCostPrice = value(QStringLiteral("成本价："), "lblCostPrice");
    lblSTQty = value(QStringLiteral("库存数："), "lblSTQty");
    lblCQty = value(QStringLiteral("组成数："), "lblCQty");
    btnBomMaintain = new QPushButton(QStringLiteral("物料清单维护"), this);
    btnBomMaintain->setObjectName(QStringLiteral("btnBomMaintain"));
    grid->addWidget(btnBomMaintain, row++, 0, 1, 2, Qt::AlignLeft);
    // The empty row below the button takes the spare height and keeps the pairs together at the
    // top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    connect(btnBomMaintain, &QPushButton::clicked, this, [this] { BomMaintainClick(); });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(suitreeBase);
    splitter->addWidget(detail);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);
    resize(760, 480);
}

WindowClass TfrmSCBom::windowClass()
{
    return MakeWindowClass<TfrmSCBom>(QStringLiteral("TfrmSCBom"), QStringLiteral("物料清单"), WindowKind::MdiChild,
                                      WindowOpenMode::Once);
}

// A null item gives an empty TBomNodeData, so callers need no check of their own before reading a
// field.
TBomNodeData TfrmSCBom::NodeData(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeRole).value<TBomNodeData>() : TBomNodeData();
}

void TfrmSCBom::IniForm()
{
    TfrmRootMDI::IniForm();
    // The right is read once here, ahead of the first search, because NodeClick decides by
    // CostRight whether the cost price is shown or masked.
    CostRight = HasModuleRight(QString::fromLatin1(CostPriceViewModule));
    InitPrintMenu();
    suiBtQueryClick();
}

void TfrmSCBom::clearDetail()
{
    for (QLabel *l : {lblCode, lblName, lblModel, lblUnit, lblType, lblCostPrice, lblSTQty, lblCQty})
        l->clear();
}

// Rebuilds the whole tree from the two search texts. Items are deleted by clear(), so no item
// pointer taken before this call may be used after it. When the query fails, the tree and the
// labels have already been emptied and stay so.
void TfrmSCBom::suiBtQueryClick()
{
    suitreeBase->clear();
    clearDetail();
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), kExpandSql,
                              {{QStringLiteral("GoodsCode"), edtGoodsCode->text().trimmed()},
                               {QStringLiteral("GoodsName"), edtGoodsName->text().trimmed()}});
        // Expand gives the nodes depth first with their level (0 a product):
        // the last node of each level above is the parent of the next.
        QList<QTreeWidgetItem *> path;
        // path holds the current branch, one item per level. For levels 0, 1, 2, 1 with nodes A,
        // B, C, D it grows to A, B, C; at D it is cut back to A, so D becomes a second child of A
        // and path ends as A, D.
        while (q.next()) {
            const int level = q.value(3).toInt();
            const QString goods = q.value(1).toString();
            const QString name = q.value(5).toString(), model = q.value(6).toString(),
                          unit = q.value(7).toString();
            TBomNodeData node;
            node.SelfID = goods;
            node.Model = model;
            node.BaseUnit = unit;
            QTreeWidgetItem *item = nullptr;
            // The empty path is tested as well, so that a first row with a level above 0 becomes a
            // top item and path.last() is not called on an empty list.
            if (level == 0 || path.isEmpty()) {
                node.ParentID = goods;
                item = new QTreeWidgetItem(suitreeBase, {name + QStringLiteral("  ") + model});
                path = {item};
            } else {
                // A node of level n needs exactly n items before it: level 2 keeps the items of
                // levels 0 and 1, and the last of them is the parent.
                while (path.size() > level)
                    path.removeLast();
                // The parent's key is read back from its item, which works because each item
                // receives its data before the next row is handled.
                node.ParentID = NodeData(path.last()).SelfID;
                // This is the quantity per direct parent (Quantity), not the multiplied one in
                // CumQuantity.
                node.CQuantity = quantityText(q.value(8));
                item = new QTreeWidgetItem(path.last(), {name + QLatin1Char(' ') + model + QStringLiteral("  ") +
                                                         node.CQuantity + QLatin1Char(' ') + unit});
                path.append(item);
            }
            item->setData(0, NodeRole, QVariant::fromValue(node));
        }
        suitreeBase->expandAll();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

// Fills the labels for the goods of the item. They are cleared first, so a null item or a failed
// query leaves no values of the node shown before.
void TfrmSCBom::NodeClick(QTreeWidgetItem *item)
{
    clearDetail();
    if (!item)
        return;
    const TBomNodeData node = NodeData(item);
    try {
        // Stock summed over every warehouse row of the goods; the moving cost
        // price is the same in each of them (the goods' own without stock).
        QSqlQuery q = sqlExec(
            DMFM.PADOConnetion1(),
            QStringLiteral("select g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, t.GoodsTypeName,"
                           " coalesce(max(s.CostPrice), g.CostPrice) as CostPrice,"
                           " coalesce(sum(s.Quantity), 0) as STQty"
                           " from JBGoods g left join CKCurrStore s on s.GoodsNo = g.GoodsNo"
                           " left join JBGoodsType t on t.GoodsTypeNo = g.GoodsTypeNo"
                           " where g.GoodsNo = :key"
                           " group by g.GoodsNo, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, t.GoodsTypeName,"
                           " g.CostPrice"),
            {{QStringLiteral("key"), node.SelfID}});
        // The goods type and the stock are left joined, so goods without either still give a row.
        // Stock of 3 and 4.5 in two warehouses shows 7.5; goods without a stock row show 0.
        if (q.next()) {
            lblCode->setText(q.value(0).toString());
            lblName->setText(q.value(1).toString());
            lblModel->setText(q.value(2).toString());
            lblUnit->setText(q.value(3).toString());
            lblType->setText(q.value(4).toString());
            // Without the cost right the label gets the grid's mask text, so the price is hidden
            // here in the same way as in a grid.
            lblCostPrice->setText(CostRight ? quantityText(q.value(5)) : QString::fromLatin1(DataGrid::MaskText));
            lblSTQty->setText(quantityText(q.value(6)));
        }
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // The quantity belongs to the place in the tree and not to the goods: the same component may
    // be needed twice in one product and once in another. So it comes from the node and is shown
    // even if the query failed.
    lblCQty->setText(node.CQuantity);
}

// Opens the maintenance dialog for the current node, at whatever depth it stands. A node without
// children is refused first, then a user without the edit right.
void TfrmSCBom::BomMaintainClick()
{
    QTreeWidgetItem *item = suitreeBase->currentItem();
    if (!item)
        return;
    if (item->childCount() == 0) {
        ShowHint(QStringLiteral("该商品不包含物料，不能进行物料清单维护"));
        return;
    }
    // The tag of bEdit counts only once rights have been applied to the window; until then it is
    // not consulted.
    if (RightsApplied() && ActionTag(bEdit) != 1) {
        ShowHint(QStringLiteral("您没有修改权限，不能进行物料清单维护！"));
        return;
    }
    TfrmSetBom dialog(this);
    // The key comes from the node, the texts from the labels that NodeClick filled for this same
    // current item.
    dialog.strGoodsNo = NodeData(item).SelfID;
    dialog.strGoodsCode = lblCode->text();
    dialog.strGoodsName = lblName->text();
    dialog.strGoodsModel = lblModel->text();
    // The whole tree is read again because the edited product may also stand as a component in
    // other branches. After this call item points to a deleted object.
    if (RunSetBom(dialog))
        suiBtQueryClick();
}

// Runs the query afresh with the texts now in the edits, so the print follows these and not the
// tree on screen. An error is shown and answered with false.
bool TfrmSCBom::CanPrint()
{
    try {
        dtsPrint->close();
        dtsPrint->open(DMFM.PADOConnetion1(), kExpandSql,
                       {{QStringLiteral("GoodsCode"), edtGoodsCode->text().trimmed()},
                        {QStringLiteral("GoodsName"), edtGoodsName->text().trimmed()}});
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The maintenance dialog

TfrmSetBom::TfrmSetBom(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSetBom"), parent)
{
    setWindowTitle(QStringLiteral("物料维护"));
    strModuleNo = kBomModule;
    dtsCombine = new DataSet(this);
    dtsCombine->setObjectName(QStringLiteral("dtsCombine"));

    auto *head = new QGridLayout;
    // Each caption takes two grid columns, label and value: index 1 lands in columns 2 and 3.
    auto shown = [this, head](int column, const QString &caption, const char *name) {
        auto *label = new QLabel(caption, this);
        auto *value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(120);
        head->addWidget(label, 0, column * 2);
        head->addWidget(value, 0, column * 2 + 1);
        return value;
    };
    lblGoodsCode = shown(0, QStringLiteral("商品代码："), "lblGoodsCode");
    lblGoodsName = shown(1, QStringLiteral("商品名称："), "lblGoodsName");
    lblGoodsModel = shown(2, QStringLiteral("规格："), "lblGoodsModel");

    dbgGoodsCombine = new DataGrid(this, QStringLiteral("dbgGoodsCombine"));
    dbgGoodsCombine->setFooterVisible(false);
    dbgGoodsCombine->setSortingEnabled(false);
    // Qt emits customContextMenuRequested only under this policy; without it the delete menu would
    // not open.
    dbgGoodsCombine->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(dbgGoodsCombine);
    menu->setObjectName(QStringLiteral("pmGrid"));
    QAction *deleteLine = menu->addAction(QStringLiteral("删除行"));
    deleteLine->setObjectName(QStringLiteral("miDeleteLine"));
    connect(deleteLine, &QAction::triggered, this, [this] { DeleteLineClick(); });
    connect(dbgGoodsCombine, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &pos) {
        // For a scrolling view the position is given relative to the viewport, so it is the
        // viewport that must translate it. Using the grid itself would shift the menu by the
        // height of the header.
        menu->popup(dbgGoodsCombine->viewport()->mapToGlobal(pos));
    });
    connect(dbgGoodsCombine, &QAbstractItemView::doubleClicked, this, [this] { GridDoubleClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(dbgGoodsCombine, 1);
    // ButtonRow supplies btnOK and btnCancel, so the two connections below have to come after it.
    layout->addLayout(ButtonRow(btnOK, btnCancel, QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                                QStringLiteral("确定"), QStringLiteral("取消")));
    // The dialog closes only when the rows were stored; after a refused save it stays open with
    // the input still in the grid.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (OKClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(720, 400);
}

WindowClass TfrmSetBom::windowClass()
{
    return MakeWindowClass<TfrmSetBom>(QStringLiteral("TfrmSetBom"), QStringLiteral("物料维护"), WindowKind::Dialog,
                                       WindowOpenMode::Dialog);
}

// Runs when the dialog is shown and expects the str inputs to be set. blnOK is reset first, so
// showing the same dialog again cannot report an earlier confirmation.
void TfrmSetBom::IniForm()
{
    TfrmRootDialog::IniForm();
    blnOK = false;
    lblGoodsCode->setText(strGoodsCode);
    lblGoodsName->setText(strGoodsName);
    lblGoodsModel->setText(strGoodsModel);
    try {
        LoadRows();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void TfrmSetBom::LoadRows()
{
    dtsCombine->close();
    dtsCombine->open(DMFM.PADOConnetion1(),
                     QStringLiteral("select c.CGoodsNo, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, c.Quantity,"
                                    " c.LoseRate from JBGoodsCombine c join JBGoods g on g.GoodsNo = c.CGoodsNo"
                                    " where c.GoodsNo = :key order by c.CGoodsNo"),
                     {{QStringLiteral("key"), strGoodsNo}});
    // These four columns come from the joined JBGoods table and are made writable in the data set.
    // OKClick does not store them; it writes just CGoodsNo, Quantity and LoseRate.
    for (const char *f : {"GoodsCode", "GoodsName", "Model", "BaseUnit"})
        dtsCombine->setFieldReadOnly(QString::fromLatin1(f), false);
    dbgGoodsCombine->setDataSet(dtsCombine);
    dbgGoodsCombine->setColumns({
        {QStringLiteral("GoodsCode"), QStringLiteral("商品代码"), 110},
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 180, true},
        {QStringLiteral("Model"), QStringLiteral("规格"), 90, true},
        {QStringLiteral("BaseUnit"), QStringLiteral("基本单位"), 90, true},
        {QStringLiteral("Quantity"), QStringLiteral("数量"), 80},
        {QStringLiteral("LoseRate"), QStringLiteral("损耗率(%)"), 100},
    });
}

void TfrmSetBom::GridDoubleClick()
{
    if (dbgGoodsCombine->isGridReadOnly() || !dtsCombine->isActive())
        return;
    const QModelIndex index = dbgGoodsCombine->currentIndex();
    // With no valid cell, as in an empty grid, the picker still opens; otherwise only the code
    // column leads to it.
    if (index.isValid() && index.column() != dbgGoodsCombine->columnOfField(QStringLiteral("GoodsCode")))
        return;
    // The picker gets its filter and empty search values as properties. Its choice comes back
    // later as a GoodsChosenEvent, handled in customEvent.
    WindowRegistry::instance().open(QStringLiteral("TfrmSelectGoods"), this, [](QWidget *picker) {
        picker->setProperty("strWhereSelect", QStringLiteral(" CombineFlag=1 "));
        picker->setProperty("strCodeFieldValue", QString());
        picker->setProperty("strNameFieldValue", QString());
    });
}

// Hands the goods to FillKitLine together with the wording for goods already in the list; for the
// name X the text reads "商品X 已存在！".
bool TfrmSetBom::FillLine(const QString &goodsNo)
{
    return FillKitLine(*dtsCombine, goodsNo, [](const QString &name) {
        return QStringLiteral("商品") + name + QStringLiteral(" 已存在！");
    });
}

void TfrmSetBom::GoodsChosen(const QString &goodsNo, bool last)
{
    if (!dtsCombine->isActive())
        return;
    // m_lastFilledRow is a member so that its value lasts from one chosen goods to the next, as
    // each arrives in an event of its own.
    KitGoodsChosen(*dtsCombine, goodsNo, last, m_lastFilledRow,
                   [this](const QString &key) { return FillLine(key); });
}

void TfrmSetBom::customEvent(QEvent *event)
{
    if (event->type() == GoodsChosenEvent::EventType) {
        const auto *chosen = static_cast<GoodsChosenEvent *>(event);
        // An event with an empty key fills nothing but still counts as handled; events of other
        // types go on to the base class.
        if (!chosen->goodsKey().isEmpty())
            GoodsChosen(chosen->goodsKey(), chosen->isLast());
        return;
    }
    TfrmRootDialog::customEvent(event);
}

void TfrmSetBom::DeleteLineClick()
{
    // recNo is below 0 when there is no current row, and then nothing is deleted.
    if (dtsCombine->isActive() && dtsCombine->recNo() >= 0)
        dtsCombine->deleteRow();
}

// Stores the rows of the grid as the product's components. False means nothing was changed in the
// database and keeps the dialog open.
bool TfrmSetBom::OKClick()
{
    if (!dtsCombine->isActive())
        return false;
    // The row still being typed is posted first, so that its last input is among the values read
    // below.
    if (editing(*dtsCombine))
        dtsCombine->post();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // The product's rows are replaced whole, all or nothing: a row the
        // database refuses (a loop) leaves the stored ones as they were.
        Transaction tx(db);
        // Deleting before inserting also removes the components whose lines were dropped in the
        // grid, and a component kept in the list does not meet its own old row.
        sqlCommand(db, QStringLiteral("delete from JBGoodsCombine where GoodsNo = :GoodsNo"),
                   {{QStringLiteral("GoodsNo"), strGoodsNo}});
        for (int r = 0; r < dtsCombine->recordCount(); ++r) {
            const QString component = dtsCombine->valueAt(r, QStringLiteral("CGoodsNo")).toString();
            if (component.isEmpty())
                continue;
            const QVariant qty = dtsCombine->valueAt(r, QStringLiteral("Quantity"));
            const QVariant rate = dtsCombine->valueAt(r, QStringLiteral("LoseRate"));
            // A quantity left empty is stored as 1 and an empty loss rate as 0; a typed 0 is not
            // null and is stored as it stands.
            sqlCommand(db,
                       QStringLiteral("insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate)"
                                      " values (:GoodsNo, :CGoodsNo, :Quantity, :LoseRate)"),
                       {{QStringLiteral("GoodsNo"), strGoodsNo},
                        {QStringLiteral("CGoodsNo"), component},
                        {QStringLiteral("Quantity"), qty.isNull() ? QVariant(1) : qty},
                        {QStringLiteral("LoseRate"), rate.isNull() ? QVariant(0) : rate}});
        }
        // Leaving the block by an exception skips this commit, and the delete above is undone
        // together with the inserts.
        tx.commit();
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    // Written after the commit, so the log names only maintenance that was really stored.
    WriteUserLog(LoginContext.UserName,
                 QStringLiteral("物料清单维护[") + strGoodsCode + QStringLiteral("]"));
    blnOK = true;
    return true;
}

QStringList RegisterBomWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmSCBom::windowClass(), TfrmSetBom::windowClass()}) {
        // The name is copied before cls is moved into the registry. A class the registry does not
        // accept is left out of the result.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
