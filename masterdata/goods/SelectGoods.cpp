/*
 * Lets the operator choose one or more goods and reports them to the parent in the order they were
 * selected. Selection changes maintain m_order, Enter or a choice ends in SelectClick, and that
 * sends one GoodsChosenEvent per key once the base has accepted the choice. The base closes the
 * picker in between, so the keys are copied beforehand.
 */
#include "masterdata/goods/SelectGoods.h"

#include "masterdata/goods/GoodsChosen.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSet>

PickerSettings TfrmSelectGoods::Settings()
{
    PickerSettings s;
    s.className = QStringLiteral("TfrmSelectGoods");
    s.caption = QStringLiteral("Choose Goods");
    s.mDataSql = QStringLiteral("SQLSelectGoods");
    s.addEditSql = QStringLiteral("SQLGoods");
    s.rightModuleNo = QStringLiteral("frmGoodsInfo");
    s.tableKey = QStringLiteral("GoodsNo");
    s.codeField = QStringLiteral("GoodsCode");
    s.nameField = QStringLiteral("GoodsName");
    s.typeTable = QStringLiteral("JBGoodsType");
    s.typeKey = QStringLiteral("GoodsTypeNo");
    s.typeCode = QStringLiteral("GoodsTypeCode");
    s.typeName = QStringLiteral("GoodsTypeName");
    s.typeRootText = QStringLiteral("Goods type");
    s.treeFill = PickerTreeFill::ByAutoCode;
    s.editDialog = QStringLiteral("TfrmGoodsEdit");
    return s;
}

TfrmSelectGoods::TfrmSelectGoods(QWidget *parent) : TfrmMasterDataSelect(Settings(), parent)
{
    dbgSelect->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(dbgSelect->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    // A new query (search, tree, sort) starts a new selection.
    connect(dtsSelect, &DataSet::aboutToReset, this, [this] { m_order.clear(); });
}

TfrmSelectGoods::~TfrmSelectGoods()
{
    // The grid and data set outlive this part of the object: their signals
    // must not reach the selection order any more.
    disconnect(dbgSelect->selectionModel(), nullptr, this, nullptr);
    disconnect(dtsSelect, nullptr, this, nullptr);
}

void TfrmSelectGoods::FormShow()
{
    // Cleared on each showing, so that a picker shown again does not carry over the way or the
    // order of an earlier choice.
    intChangeTap = 0;
    m_order.clear();
    TfrmMasterDataSelect::FormShow();
}

// Keeps m_order in the order rows were selected: rows that joined the
// selection are appended, rows that left it are dropped.
void TfrmSelectGoods::selectionChanged()
{
    if (!dtsSelect->isActive())
        return;
    QSet<QString> selected;
    QList<int> rows;
    for (const QModelIndex &index : dbgSelect->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no row order, so the rows are sorted before new keys are
    // collected.
    std::sort(rows.begin(), rows.end());
    QStringList added;
    for (int row : rows) {
        const QString key = DataSet::valueText(dtsSelect->valueAt(row, TableKey));
        if (key.isEmpty())
            continue;
        selected.insert(key);
        if (!m_order.contains(key))
            added << key;
    }
    // Keys still selected keep their place: with B, A chosen and C added the order is B, A, C;
    // deselecting B leaves A, C.
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(),
                                 [&selected](const QString &k) { return !selected.contains(k); }),
                  m_order.end());
    // Rows that joined together (a Shift range) come in row order; a single
    // click adds one.
    m_order << added;
}

void TfrmSelectGoods::EnterPressed()
{
    // Set before SelectClick, which replaces only a 0: 1 stands for a choice by Enter, 2 for one
    // made otherwise.
    intChangeTap = 1;
    if (dtsSelect->isActive() && dtsSelect->recNo() >= 0) {
        const QString key = dtsSelect->text(TableKey);
        // Enter also takes the current row when it is not selected, placing it after the goods
        // already chosen.
        if (!key.isEmpty() && !m_order.contains(key))
            m_order << key;
    }
    SelectClick();
}

void TfrmSelectGoods::SelectClick()
{
    if (!dtsSelect->isActive() || dtsSelect->isEmpty() || dtsSelect->recNo() < 0)
        return;
    // The keys are taken before the base closes the picker.
    QStringList keys = m_order;
    // With nothing selected the current row alone is taken.
    if (keys.isEmpty())
        keys << dtsSelect->text(TableKey);
    TfrmMasterDataSelect::SelectClick();
    // Without the base's acceptance the parent hears nothing.
    if (!SelectFlag)
        return;
    // Empty keys go before the loop, so that the final event belongs to a real key; when none
    // remain, no event is sent.
    keys.removeAll(QString());
    QObject *owner = parent();
    for (int i = 0; i < keys.size(); ++i) {
        if (intChangeTap == 0)
            intChangeTap = 2;
        if (!owner)
            continue;
        // The second argument is 2 on the last key and 1 before it, so three goods send 1, 1, 2.
        // sendEvent returns after the parent has handled the event, which is why a local object is
        // enough.
        GoodsChosenEvent event(keys.at(i), i == keys.size() - 1 ? 2 : 1);
        QCoreApplication::sendEvent(owner, &event);
    }
}

bool TfrmSelectGoods::eventFilter(QObject *watched, QEvent *event)
{
    // Both the grid and its viewport are tested, since either can be the watched object. Returning
    // true keeps Enter from the grid's own handling.
    if (event->type() == QEvent::KeyPress && (watched == dbgSelect || watched == dbgSelect->viewport())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EnterPressed();
            return true;
        }
    }
    return TfrmMasterDataSelect::eventFilter(watched, event);
}

WindowClass TfrmSelectGoods::windowClass()
{
    return MakeWindowClass<TfrmSelectGoods>(QStringLiteral("TfrmSelectGoods"), QStringLiteral("Choose Goods"), WindowKind::Dialog, WindowOpenMode::Dialog);
}
