#include "apps/backoffice/windows/BackOfficeWindows.h"

#include "core/shell/Main.h"
#include "documents/balance/BillViewer.h"
#include "documents/balance/DayBalanceWindow.h"
#include "documents/cash/CashWindows.h"
#include "documents/engine/EngineWindows.h"
#include "documents/production/ProductionPlan.h"
#include "documents/stock/StockBills.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/SaleOrder.h"
#include "documents/trade/TradeWindows.h"
#include "masterdata/MasterData.h"
#include "queries/base/QueryWindow.h"

QStringList RegisterBackOfficeWindows()
{
    QStringList added = RegisterCoreWindows();
    added << RegisterMasterDataWindows();
    added << RegisterDocumentEngineWindows();
    added << RegisterStockWindows();
    added << RegisterTradeStockWindows();
    added << RegisterBuyOrderWindows();
    added << RegisterSaleOrderWindows();
    added << RegisterExpensePayWindows();
    added << RegisterTradeReturnWindows();
    added << RegisterCashWindows();
    added << RegisterProductionWindows();
    added << RegisterQueryWindows();
    added << RegisterDayBalanceWindows();
    added << RegisterBillViewerWindows();
    return added;
}
