/*
 * Shows till bills in the shared order window, without editing, and deletes those not yet
 * balanced. The constructor gives the base class the bill's SQL keys and table names from the
 * catalogue, then binds its own controls to dsMain. Deletion passes two checks of TotalFlag:
 * bDeleteOrderExecute makes the first before handing over to the base, DeleteBill the second with
 * the header row locked. The registration function adds the window and the list dialog that
 * bQueryExecute asks for by class name.
 */
#include "documents/balance/BillViewer.h"

#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "common/Messages.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/RootSelectOrder.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{
// The dialog row, the query and the registration share this name, so its odd capitals must stay
// the same in all three.
const QString kListClass = QStringLiteral("TfrmSelectQTSaleORder");

BillListDialog listDialogRow()
{
    return {kListClass, QStringLiteral("Select Pos Sale Order"), QStringLiteral("SQLSelectQTSaleOrder"),
            QStringLiteral("SQLSelectQTSaleOrderDetail")};
}
} // namespace

TfrmQTSaleOrder::TfrmQTSaleOrder(QWidget *parent) : TfrmRootOrder(QStringLiteral("frmQTSaleOrder"), parent)
{
    // The row must exist, because the SQL keys, the table names and the bill type below all come
    // from it.
    const TBillCatalogueRow *row = BillCatalogueRow(QStringLiteral("TfrmQTSaleOrder"));
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
    const QString caption = QStringLiteral("Front-POS bill");
    setWindowTitle(caption);
    lblTitle->setText(caption);

    auto *head = qobject_cast<QGridLayout *>(pnlMain->layout());
    Q_ASSERT(head);
    // Puts the label in column c and its field in c + 1, which is why the calls below step through
    // columns 0, 2 and 4. A call with row 2 and column 4, for instance, fills columns 4 and 5 of
    // row 2.
    auto edit = [&](int r, int c, const QString &label, const QString &name, const QString &field) {
        auto *e = new QLineEdit(pnlMain);
        e->setObjectName(name);
        e->setReadOnly(true);
        head->addWidget(new QLabel(label, pnlMain), r, c);
        head->addWidget(e, r, c + 1);
        dsMain->bind(e, field);
        return e;
    };
    suiShopName = edit(2, 0, QStringLiteral("Shop"), QStringLiteral("suiShopName"), QStringLiteral("ShopName"));
    suidbStoreName =
        edit(2, 2, QStringLiteral("Warehouse"), QStringLiteral("suidbStoreName"), QStringLiteral("StoreName"));
    suiDBCashier = edit(2, 4, QStringLiteral("Cashier"), QStringLiteral("suiDBCashier"), QStringLiteral("CashierName"));
    suiDBEmployee =
        edit(3, 0, QStringLiteral("Shopping guide"), QStringLiteral("suiDBEmployee"), QStringLiteral("EmployeeName"));
    suiDBAmount = edit(3, 2, QStringLiteral("Total amount"), QStringLiteral("suiDBAmount"), QStringLiteral("Amount"));
    suiDBRealAmount = edit(3, 4, QStringLiteral("Account receivable"), QStringLiteral("suiDBRealAmount"),
                           QStringLiteral("RealAmount"));
    suiDBAdjustAmount = edit(4, 0, QStringLiteral("Decimal deduction amount"), QStringLiteral("suiDBAdjustAmount"),
                             QStringLiteral("AdjustAmount"));
    suiDBCardCode = edit(4, 2, QStringLiteral("Card Id"), QStringLiteral("suiDBCardCode"), QStringLiteral("CardCode"));
    suiDBTotalFlag = new QCheckBox(QStringLiteral("Is Banlaced"), pnlMain);
    suiDBTotalFlag->setObjectName(QStringLiteral("suiDBTotalFlag"));
    suiDBTotalFlag->setEnabled(false);
    head->addWidget(suiDBTotalFlag, 4, 5);
    dsMain->bind(suiDBTotalFlag, QStringLiteral("TotalFlag"));
    suidbMemo = new QLineEdit(pnlMain);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setReadOnly(true);
    head->addWidget(new QLabel(QStringLiteral("Memo"), pnlMain), 5, 0);
    head->addWidget(suidbMemo, 5, 1, 1, 5);
    dsMain->bind(suidbMemo, QStringLiteral("Memo"));

    for (QAction *a : hiddenActions())
        a->setVisible(false);
    pnlBottom->hide();
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

QList<QAction *> TfrmQTSaleOrder::hiddenActions() const
{
    // A till bill is never written here: no adding, editing, line deleting,
    // cancelling, saving, copying, audit, anti-audit or reversal.
    return {bAdd, bEdit, bDeleteLine, bCancel, bSave, bCopy, bCheck, bUnCheck, bRed};
}

void TfrmQTSaleOrder::SetsuiToolar(int State)
{
    // The base goes first because it sets the actions for State; in the other order it could
    // enable again what the loop disables.
    TfrmRootOrder::SetsuiToolar(State);
    for (QAction *a : hiddenActions())
        setActionEnabled(a, false);
}

// With lock set, the row stays locked until the transaction ends, so that call needs an open
// transaction. A running daily balance has updated the headers it marked, so at the default
// isolation level the read waits for it and then sees the flag it committed.
int TfrmQTSaleOrder::TotalFlag(const QString &OrderNo, bool lock)
{
    const QVariant flag =
        sqlScalar(DMFM.PADOConnetion1(),
                  QStringLiteral("select coalesce(TotalFlag, 0) from QTSaleOrder where OrderNo = :no") +
                      (lock ? QStringLiteral(" for update") : QString()),
                  {{QStringLiteral("no"), OrderNo}});
    // The SQL turns a NULL flag into 0; this line does the same when no such bill is found.
    return flag.isValid() && !flag.isNull() ? flag.toInt() : 0;
}

void TfrmQTSaleOrder::bQueryExecute()
{
    QueryBillList(*this, kListClass, SqlCondition());
}

void TfrmQTSaleOrder::bDeleteOrderExecute()
{
    // A failed read stops the deletion too: the error is shown and the base's deletion is not
    // started.
    try {
        if (TotalFlag(ShownOrderNo()) == 1) {
            ShowError(QString::fromLatin1(BalancedRefusal));
            return;
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    TfrmRootOrder::bDeleteOrderExecute();
}

void TfrmQTSaleOrder::DeleteBill(const QString &OrderNo, int flag)
{
    // Throws instead of showing a message, so that the deletion's transaction is abandoned. It
    // comes before the base's work, while the header row still exists to be locked.
    if (TotalFlag(OrderNo, true) == 1)
        throw DbError(QString::fromLatin1(BalancedRefusal));
    TfrmRootOrder::DeleteBill(OrderNo, flag);
}

WindowClass TfrmQTSaleOrder::windowClass()
{
    return MakeWindowClass<TfrmQTSaleOrder>(QStringLiteral("TfrmQTSaleOrder"), QStringLiteral("POS Bill query"),
                                            WindowKind::MdiChild, WindowOpenMode::Once);
}

QStringList RegisterBillViewerWindows()
{
    QStringList added;
    if (WindowRegistry::instance().add(TfrmQTSaleOrder::windowClass()))
        added << QStringLiteral("TfrmQTSaleOrder");
    // The list dialog shows every bill: its audit-state box and label are hidden.
    WindowClass list = BillListWindowClass(listDialogRow());
    // The capture copies the old factory before the new one is assigned; without the copy the
    // lambda would call itself. A widget of another type passes through unchanged.
    list.factory = [base = list.factory](QWidget *owner) -> QWidget * {
        QWidget *w = base(owner);
        if (auto *dialog = qobject_cast<TfrmRootSelectOrder *>(w)) {
            dialog->suicmbStatus->hide();
            dialog->lblStatus->hide();
        }
        return w;
    };
    if (WindowRegistry::instance().add(std::move(list)))
        added << kListClass;
    return added;
}
