/*
 * Sets up the shared order window for the sales side and registers it together with its order list
 * dialog.
 */
#include "documents/trade/SaleOrder.h"

#include "core/windows/WindowRegistry.h"

TfrmSaleOrder::TfrmSaleOrder(QWidget *parent) : TfrmTradeOrder(SalesSide(), parent) {}

WindowClass TfrmSaleOrder::windowClass()
{
    return MakeWindowClass<TfrmSaleOrder>(SalesSide().OrderWindow, SalesSide().OrderCaption, WindowKind::MdiChild,
                                          WindowOpenMode::Once);
}

QStringList RegisterSaleOrderWindows()
{
    QStringList added;
    // A class the registry does not add is missing from the result.
    if (WindowRegistry::instance().add(TfrmSaleOrder::windowClass()))
        added << SalesSide().OrderWindow;
    added << RegisterBillListWindows({OrderListDialog(SalesSide())});
    return added;
}
