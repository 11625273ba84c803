/*
 * Fills the window registry with the back office's window classes and supplies the action behind
 * the desktop's pending-bill entries. The registration function collects the class names each
 * module's routine reports, in call order. The opener is handed to the dock as a plain function
 * and works later through the same registry, where the report class must be registered by then.
 */
#include "apps/backoffice/windows/BackOfficeWindows.h"

#include "core/framework/Root.h"
#include "core/home/GuidForm.h"
#include "core/home/MainDock.h"
#include "core/shell/Main.h"
#include "core/windows/WindowRegistry.h"
#include "documents/balance/BillViewer.h"
#include "documents/balance/DayBalanceWindow.h"
#include "documents/cash/CashWindows.h"
#include "documents/engine/EngineWindows.h"
#include "documents/production/ProductionPlan.h"
#include "documents/stock/StockBills.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "documents/trade/SaleOrder.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/TradeWindows.h"
#include "masterdata/MasterData.h"
#include "platform/db/SqlCondition.h"
#include "queries/base/QueryWindow.h"
#include "queries/base/RootReport.h"

#include <QLineEdit>

namespace
{
// The desktop's pending-bill entries: a new "Bill report" on the unaudited
// bills of that type (an open one is replaced).
void OpenPendingBills(const QString &orderType)
{
    // The open window is looked up by its name without the leading T, while the registry opens the
    // class by its name with it.
    if (QWidget *open = WindowRegistry::openWindow(QStringLiteral("frmQryAllOrderMsg"))) {
        if (auto *root = qobject_cast<TfrmRoot *>(open))
            root->closeForm();
    }
    auto *report = qobject_cast<TfrmRootReport *>(WindowRegistry::instance().open(QStringLiteral("TfrmQryAllOrderMsg")));
    if (!report)
        return;
    if (auto *type = report->findChild<QLineEdit *>(QStringLiteral("suicmbOrderType")))
        type->setText(orderType);
    // The hand-over is static, not tied to this report, so it is set just before the query and
    // cleared just after it; otherwise a later report could pick it up. Through coalesce, a bill
    // whose CheckFlag is NULL counts as unaudited too.
    TfrmRootReport::SetDrillHandOver(SqlCondition(QStringLiteral("coalesce(a.CheckFlag, 0) = 0 and a.OrderType = :pendingType"),
                                                  {{QStringLiteral("pendingType"), orderType}}),
                                     QString());
    report->QueryClick();
    TfrmRootReport::ClearDrillHandOver();
}
} // namespace

QStringList RegisterBackOfficeWindows()
{
    TfrmMainDock::SetPendingOpener(OpenPendingBills);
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
    added << RegisterHomeWindows();
    added << RegisterBillViewerWindows();
    return added;
}
