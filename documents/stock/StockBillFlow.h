#pragma once
#include "documents/engine/RedCopy.h"
#include "documents/engine/RootSelectOrder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class BillPosting;

// The one workflow of the stock bills. What the bills differ in is data: a
// descriptor per bill (its catalogue row, header sums, validation rules, the
// refusals of the state checks, the reversal copy and the list dialog) and a
// posting plan, a pure function (bill, action, header) -> ordered steps. One
// executor runs a plan through BillPosting inside the status operation's
// transaction; the windows keep only their own handlers.

enum class TStockAction { Audit, AntiAudit, Reversal };

// One step of a posting plan.
struct TStockStep {
    enum Kind {
        BuildRedCopy,   // store the reversal copy; the steps after it post the copy
        UpdateCKStock,  // the whole stored bill through p_updateckstock
        PostLinesStock, // the stored lines, one server call, the bill's line refusal
        PostMoveLines,  // the same on a transfer's warehouse, refusal without the closing "。"
        // Assembly, teardown and loss (StockKitFlow.cpp):
        KitStock,        // the header's kit goods, Quantity, through p_inoutcurrstock; refusal without "。"
        UpdateCostPrice, // the kit's moving cost price for the header's Quantity at its CKPrice
        UpdateCKLose,    // the lines' quantities into (inOutFlag 0) or out of (1) CKCurrStore.LoseQty
        // Stocktaking (StockTaking.cpp).
        CreateNoCheckGoods,   // a complete count: zero lines for the warehouse's uncounted goods
        TotalCountSheets,     // the count sheets' totals written into the check bill's stored lines
        SetWholeCheckEndTime, // isUnCheck 0 sets EndTime to the server time, 1 clears it
        // Cost adjustment (CostAdjust.cpp).
        ApplyCostPrices, // inOutFlag 0 the lines' new cost prices, 1 their old ones
    };
    Kind kind = UpdateCKStock;
    int inOutFlag = 0; // 0 into stock, 1 out of stock
    int jxFlag = 0;    // UpdateCKStock: the movement kind
    int isUnCheck = 0; // UpdateCKStock: 0 stamps the bill audited, 1 clears the stamp
    bool withCost = false;
    QString priceColumn = QStringLiteral("Price"); // with cost: the line's price column
    QString storeColumn = QStringLiteral("StoreNo"); // the header's warehouse column

    bool operator==(const TStockStep &other) const;
    // "UpdateCKStock(out, JXFlag 12, audit)", "PostLinesStock(in, cost CKPrice, StoreNo)", …
    QString describe() const;
};

// The steps of one action, or the refusal that stops it before anything is posted.
struct TStockPlan {
    QList<TStockStep> steps;
    QString refusal;
    QStringList describe() const;
};

// One check of ValidateBill, run in order; the first failure is shown.
struct TStockRule {
    enum Kind {
        HeaderEmpty,   // header column `column` empty or NULL
        ControlEmpty,  // the header control named `control` shows no text
        ColumnsEqual,  // header columns `column` and `other` hold the same value
        NoLines,       // no line with a goods left
    };
    Kind kind;
    QString text;    // the message, exactly as shown
    QString column;  // HeaderEmpty, ColumnsEqual
    QString other;   // ColumnsEqual
    QString control; // ControlEmpty, and the control focused on failure
};

struct TStockBillDescriptor {
    QString windowClass;      // the BillCatalogue row: tables, keys, bill type, menu caption
    QString caption;          // window caption and title label
    QStringList footer;       // slstFieldNames: first "Total", the others summed
    QStringList headerSums;   // header columns saved as the sum of the same line column
    QList<TStockRule> rules;  // ValidateBill, in order
    QString headerDictionaryText; // refusals of a header / lines key that gives no insert
    QString linesDictionaryText;
    // The refusals of the state checks under the bill's lock.
    QString emptyAudit, audited, notAudited;
    TRedCopyColumns redCopy;  // memo and negated columns of the reversal copy
    bool noReversal = false;  // the bill is never reversed: "Invalid" is hidden
    BillListDialog listDialog;
};

// The descriptors and plans of the assembly, teardown and loss bills
// (StockKitFlow.cpp); StockPostingPlan asks them for a bill it does not know.
QList<TStockBillDescriptor> StockKitDescriptors();
bool StockKitPostingPlan(const QString &windowClass, TStockAction action, TStockPlan &plan);
// Runs one step of theirs on bill `target` of `headerTable`.
void ExecuteStockKitStep(const BillPosting &posting, const TStockStep &step, const QString &headerTable,
                         const QString &target);

// The descriptors of this library, by window class.
const QList<TStockBillDescriptor> &StockBillDescriptors();
const TStockBillDescriptor *StockBillDescriptor(const QString &windowClass);
// The rows of the stock bills' list dialogs.
QList<BillListDialog> StockBillListDialogs();

// The posting plan of `windowClass` for `action` on a bill whose stored
// header is `header` (column names lower-case or as stored). Pure: no
// database, no window. An unknown bill gives a refusal.
TStockPlan StockPostingPlan(const QString &windowClass, TStockAction action, const QVariantMap &header);

// The refusal of an other in/out bill whose stored direction is neither in nor out.
QString StockDirectionRefusal();

// The stocktaking bills' part of the above (StockTaking.cpp): their
// descriptors, and their plan when `windowClass` is one of them (true).
QList<TStockBillDescriptor> StocktakingDescriptors();
bool StocktakingPostingPlan(const QString &windowClass, TStockAction action, const QVariantMap &header,
                            TStockPlan &plan);
// Runs one stocktaking step on bill `orderNo` inside the open transaction.
void ExecuteStocktakingStep(const BillPosting &posting, const TStockStep &step, const QString &orderNo);

// The cost adjustment's part (CostAdjust.cpp): its descriptor, its plan when
// `windowClass` is the cost-adjusting bill (true), and its step.
TStockBillDescriptor CostAdjustDescriptor();
bool CostAdjustPostingPlan(const QString &windowClass, TStockAction action, TStockPlan &plan);
void ExecuteCostAdjustStep(const BillPosting &posting, const TStockStep &step, const QString &orderNo);

// Runs `plan` for bill `orderNo` of `headerTable` inside the open transaction.
// BuildRedCopy calls `buildCopy`, whose number the later steps post. Throws
// the posting's refusal or a database error (the caller rolls back); a plan
// refusal is thrown as DbError too. Returns the copy's number (empty when
// the plan stored none).
QString ExecuteStockPlan(const BillPosting &posting, const TStockPlan &plan, const QString &headerTable,
                         const QString &orderNo, const std::function<QString()> &buildCopy);
