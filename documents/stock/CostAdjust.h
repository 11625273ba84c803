#pragma once
#include "documents/stock/StockBills.h"

#include <functional>

class QSqlDatabase;

// Cost price adjustment. A bill sets new cost prices for chosen goods; its
// audit writes them into every warehouse's current stock and the goods
// master and recosts those goods' sales history (front-desk sale lines,
// sales stock-out lines and the stock-out bills' cost totals) of every
// date; its anti-audit does the same with the old prices.

// Advances a progress display by the given amount.
using TCostProgress = std::function<void(int)>;

// The price update of bill `orderNo` inside the caller's transaction:
// `newPrices` the lines' CkNPrice, otherwise their CKOPrice. Every statement
// is restricted to the bill's goods. The bar is stepped by 10 after the
// prices are written, then by 10, 10, 10, 10, 10, 20 and 20 after the
// recosting statements. The stock-out bills touched and then the goods are
// locked first (the order the stock postings take), so a concurrent posting
// waits instead of working on old prices. The anti-audit is refused while a
// later audited adjustment shares a goods with the bill (its prices are the
// ones in force). Throws DbError; the caller rolls back.
void ApplyCostPrices(const QSqlDatabase &db, const QString &orderNo, bool newPrices,
                     const TCostProgress &progress = {});

// The anti-audit's refusal naming the later adjustment.
QString LaterCostAdjustRefusal(const QString &laterOrderNo);

// The cost-adjusting bill.
class TfrmCKAdjPrice : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKAdjPrice(QWidget *parent = nullptr);
    static WindowClass windowClass();

    // A chosen goods: its cost price as old and new price, its stock in all warehouses.
    void AfterGoodsChosen() override;
    // Price and CkNPrice follow each other over CKOPrice; Amount = Quantity × Price.
    void DetailFieldChanged(const QString &field) override;
    void HookDetailFields() override;
};

// Registers the cost-adjusting bill; the class names added.
QStringList RegisterCostAdjustWindows();
