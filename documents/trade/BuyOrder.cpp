/*
 * Ties the order window to the purchase side, which supplies the caption and the list dialog, and
 * registers both.
 */
#include "documents/trade/BuyOrder.h"

#include "core/windows/WindowRegistry.h"

TfrmBuyOrder::TfrmBuyOrder(QWidget *parent) : TfrmTradeOrder(PurchaseSide(), parent) {}

WindowClass TfrmBuyOrder::windowClass()
{
    return MakeWindowClass<TfrmBuyOrder>(QStringLiteral("TfrmBuyOrder"), PurchaseSide().OrderCaption,
                                         WindowKind::MdiChild, WindowOpenMode::Once);
}

QStringList RegisterBuyOrderWindows()
{
    QStringList added;
    // The name is reported only when add returns true; the list dialog is registered either way.
    if (WindowRegistry::instance().add(TfrmBuyOrder::windowClass()))
        added << QStringLiteral("TfrmBuyOrder");
    added << RegisterBillListWindows({OrderListDialog(PurchaseSide())});
    return added;
}
