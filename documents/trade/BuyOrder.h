#pragma once
#include "documents/trade/TradeOrder.h"

struct WindowClass;

// The purchase order: the order window over the purchase side.
class TfrmBuyOrder : public TfrmTradeOrder
{
    Q_OBJECT
public:
    explicit TfrmBuyOrder(QWidget *parent = nullptr);
    static WindowClass windowClass();
};

// Registers the purchase order and its list dialog (TfrmSelectBOrder); the
// class names added.
QStringList RegisterBuyOrderWindows();
