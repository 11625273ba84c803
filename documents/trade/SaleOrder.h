#pragma once
#include "documents/trade/TradeOrder.h"

struct WindowClass;

// The sales order: the order window over the sales side, with the client's
// credit labels beside the header.
class TfrmSaleOrder : public TfrmTradeOrder
{
    Q_OBJECT
public:
    explicit TfrmSaleOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();
};

// Registers the sales order and its list dialog (TfrmSelectSOrder); the
// class names added.
QStringList RegisterSaleOrderWindows();
