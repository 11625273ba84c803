/*
 * Holds the settings of the stock bills and decides and carries out what posting one of them does.
 * A window class leads to a descriptor with its texts, rules and list dialog, and together with an
 * action to a plan, which is a list of steps or a refusal. StockPostingPlan only lists the work;
 * ExecuteStockPlan performs it through BillPosting, in the order of the list. Kit, stocktaking and
 * cost-adjusting bills add their descriptors, plans and steps from their own modules. For a
 * reversal the plan first builds a copy of the bill, and the steps after that work on the copy.
 */
#include "documents/stock/StockBillFlow.h"

#include "documents/engine/BillPosting.h"
#include "platform/db/DbError.h"

namespace
{

const QString kDate = QStringLiteral("Billing date can not be empty!");

// This and the two helpers below put their arguments into the positional order of TStockRule:
// kind, text, column, second column, control. The message comes last here, so the long texts close
// the calls in build().
TStockRule headerEmpty(const QString &column, const QString &control, const QString &text)
{
    return {TStockRule::HeaderEmpty, text, column, {}, control};
}

// Names a control but no header column, for an entry that is checked on the form itself.
TStockRule controlEmpty(const QString &control, const QString &text)
{
    return {TStockRule::ControlEmpty, text, {}, {}, control};
}

TStockRule noLines(const QString &text)
{
    return {TStockRule::NoLines, text, {}, {}, {}};
}

// Each bill is filled in a block with its own d, so a setting made for one can't carry over to the
// next.
QList<TStockBillDescriptor> build()
{
    QList<TStockBillDescriptor> list;
    const QString invalided = QStringLiteral("Invalided bill [");
    const QString masterEmpty = QStringLiteral("The master sql sentence is empty!");
    const QString listEmpty = QStringLiteral("The list sql sentence is empty!");

    {
        // No redCopy settings are made in this block; they stay as the descriptor type presets
        // them.
        TStockBillDescriptor d;
        d.windowClass = QStringLiteral("TfrmInitStoreGoods");
        d.caption = QStringLiteral("Input begining stock");
        d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
        d.headerSums = {QStringLiteral("CKAmount")};
        // The warehouse is checked on its key: a typed name the picker did not
        // resolve leaves no warehouse to post into.
        d.rules = {headerEmpty(QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate"), kDate),
                   headerEmpty(QStringLiteral("StoreNo"), QStringLiteral("suidbStoreName"),
                               QStringLiteral("Warehouse can not be empty! Please choose warehouse.")),
                   noLines(QStringLiteral("Bill list can not be empty! "))};
        d.headerDictionaryText = QStringLiteral(
            " Master data dictionary set wrong! Its field name is not consistent with fact table field.");
        d.linesDictionaryText =
            QStringLiteral("List data dictionary set wrong! Its field name is not consistent with fact table field.");
        d.emptyAudit = QStringLiteral("No Data can be audited!");
        d.audited = QStringLiteral("The bill has been audited,it can not be audited again! ");
        d.notAudited = QStringLiteral("The bill has not been audited,it can not be anti-audited!");
        d.listDialog = {QStringLiteral("TfrmSelectCKInitStore"), QStringLiteral("Bill List"),
                        QStringLiteral("SelectSQLInitStore"), QStringLiteral("SelectSQLInitStoreDetail")};
        list << d;
    }
    {
        TStockBillDescriptor d;
        d.windowClass = QStringLiteral("TfrmCKMove");
        d.caption = QStringLiteral("Warehouse Allocation Bill");
        d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount"),
                    QStringLiteral("Amount")};
        d.headerSums = {QStringLiteral("Amount"), QStringLiteral("CKAmount")};
        // Both warehouses are required by their key columns, and ColumnsEqual then compares
        // InStoreNo with OutStoreNo. A transfer within one warehouse is reported at the control of
        // the receiving one.
        d.rules = {headerEmpty(QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate"), kDate),
                   headerEmpty(QStringLiteral("OutStoreNo"), QStringLiteral("suidbOutStoreName"),
                               QStringLiteral("The Out-Warehouse date can not be empty! ")),
                   headerEmpty(QStringLiteral("InStoreNo"), QStringLiteral("suidbInStoreName"),
                               QStringLiteral("The In-Warehouse date can not be empty! ")),
                   {TStockRule::ColumnsEqual,
                    QStringLiteral("Out-allocation warehouse cannot be the same with the in-allocation warehouse! "),
                    QStringLiteral("InStoreNo"), QStringLiteral("OutStoreNo"), QStringLiteral("suidbInStoreName")},
                   noLines(QStringLiteral("Bill list can not be empty!  "))};
        d.headerDictionaryText = masterEmpty;
        d.linesDictionaryText = listEmpty;
        d.emptyAudit = QStringLiteral("The empty bill can not be audited!");
        d.audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
        d.notAudited = QStringLiteral("The bill  has not  audited,unable to anti-audit!");
        d.redCopy.MemoPrefix = invalided;
        d.redCopy.NegatedHeader = {QStringLiteral("CKAmount"), QStringLiteral("Amount")};
        // The reversal in StockPostingPlan depends on these signs: a line of 5 becomes -5 in the
        // copy, so posting it in the directions of the audit takes the transfer back. The amounts
        // are negated in header and lines alike, which keeps the totals equal to the sum of the
        // lines.
        d.redCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("CKAmount"), QStringLiteral("Amount")};
        d.listDialog = {QStringLiteral("TfrmSelectCKMove"), QStringLiteral("Choose Warehouse Allocation Bill"),
                        QStringLiteral("SQLSelectCKMove"), QStringLiteral("SQLSelectCKMoveDetail")};
        list << d;
    }
    {
        TStockBillDescriptor d;
        d.windowClass = QStringLiteral("TfrmCKOtherInOut");
        d.caption = QStringLiteral("Other In-and-Out Bill");
        d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
        d.headerSums = {QStringLiteral("CKAmount")};
        // The direction is checked at its control here; StockPostingPlan checks the stored
        // InOutFlag once more before it plans a posting.
        d.rules = {headerEmpty(QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate"), kDate),
                   controlEmpty(QStringLiteral("cmbInOutFlag"),
                                QStringLiteral("The in-and-out type date can not be empty!  ")),
                   headerEmpty(QStringLiteral("InOutTypeNo"), QStringLiteral("cmbInOutType"),
                               QStringLiteral("The Business type date can not be empty! ")),
                   headerEmpty(QStringLiteral("StoreNo"), QStringLiteral("suidbStoreName"),
                               QStringLiteral("The Warehouse can not be empty!  ")),
                   noLines(QStringLiteral("Bill list can not be empty!  "))};
        d.headerDictionaryText = masterEmpty;
        d.linesDictionaryText = listEmpty;
        d.emptyAudit = QStringLiteral("The empty bill can not be audited!");
        d.audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
        d.notAudited = QStringLiteral("The Bill has not audited,unable to anti-audit!");
        // Only the memo prefix is set; the negated columns stay as the type presets them, while
        // the transfer above names its own.
        d.redCopy.MemoPrefix = invalided;
        d.listDialog = {QStringLiteral("TfrmSelecCKOtherInOut"), QStringLiteral("Bill List"),
                        QStringLiteral("SQLSelectCKOther"), QStringLiteral("SQLSelectCKOtherDetail")};
        list << d;
    }
    // The remaining descriptors come from the modules that also plan these bills.
    // StockBillDescriptor returns the first match, so a window class should occur only once in the
    // whole list.
    list << StockKitDescriptors();
    list << StocktakingDescriptors();
    list << CostAdjustDescriptor();
    return list;
}

// inOutFlag 0 means into stock and 1 out of it; isUnCheck 0 means audit and 1 anti-audit. Fields
// not set here keep their presets, which operator== compares too.
TStockStep updateCKStock(int inOutFlag, int jxFlag, int isUnCheck)
{
    TStockStep s;
    s.kind = TStockStep::UpdateCKStock;
    s.inOutFlag = inOutFlag;
    s.jxFlag = jxFlag;
    s.isUnCheck = isUnCheck;
    return s;
}

// Serves PostLinesStock and PostMoveLines, which call the same posting and differ in how a refusal
// is worded. priceColumn is passed even when withCost is false; describe() then prints "no cost"
// in its place.
TStockStep postLines(TStockStep::Kind kind, int inOutFlag, bool withCost, const QString &priceColumn,
                     const QString &storeColumn)
{
    TStockStep s;
    s.kind = kind;
    s.inOutFlag = inOutFlag;
    s.withCost = withCost;
    s.priceColumn = priceColumn;
    s.storeColumn = storeColumn;
    return s;
}

// Belongs at the head of a plan, because ExecuteStockPlan applies the steps before it to the
// original bill and those after it to the copy.
TStockStep redCopy()
{
    TStockStep s;
    s.kind = TStockStep::BuildRedCopy;
    return s;
}

// The header value of `column`, column names compared without letter case.
QVariant headerValue(const QVariantMap &header, const QString &column)
{
    // QVariantMap looks keys up by exact case, so they are walked one by one. A column that isn't
    // there gives an invalid QVariant, whose isNull() is true, and the caller can treat missing
    // and null alike.
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

const QString kStoreNo = QStringLiteral("StoreNo");
const QString kPrice = QStringLiteral("Price");

} // namespace

// A field added to TStockStep has to be added here as well, or two plans that differ only in that
// field would compare equal.
bool TStockStep::operator==(const TStockStep &o) const
{
    return kind == o.kind && inOutFlag == o.inOutFlag && jxFlag == o.jxFlag && isUnCheck == o.isUnCheck &&
           withCost == o.withCost && priceColumn == o.priceColumn && storeColumn == o.storeColumn;
}

// Gives the step as one readable line; the first step of a transfer's audit reads
// "UpdateCKStock(out, JXFlag 12, audit)". For some kinds inOutFlag is not a direction but a choice
// between adding and taking back, or between new and old prices, so they don't use dir.
QString TStockStep::describe() const
{
    const QString dir = inOutFlag == 0 ? QStringLiteral("in") : QStringLiteral("out");
    // Without a default label the compiler can warn when a new kind has no case here. The empty
    // return at the end serves values outside the enumeration.
    switch (kind) {
    case BuildRedCopy: return QStringLiteral("BuildRedCopy");
    case KitStock: return QStringLiteral("InOutCurrStock(kit %1)").arg(dir);
    case UpdateCostPrice: return QStringLiteral("UpdateCostPrice(kit %1, CKPrice)").arg(dir);
    case UpdateCKLose:
        return QStringLiteral("UpdateCKLose(%1)").arg(inOutFlag == 0 ? QStringLiteral("add")
                                                                        : QStringLiteral("take back"));
    case CreateNoCheckGoods: return QStringLiteral("CreateNoCheckGoods");
    case TotalCountSheets: return QStringLiteral("TotalCountSheets");
    case SetWholeCheckEndTime:
        return QStringLiteral("SetWholeCheckEndTime(%1)").arg(isUnCheck == 0 ? QStringLiteral("now") : QStringLiteral("Null"));
    case ApplyCostPrices:
        return QStringLiteral("ApplyCostPrices(%1)").arg(inOutFlag == 0 ? QStringLiteral("new") : QStringLiteral("old"));
    case UpdateCKStock:
        return QStringLiteral("UpdateCKStock(%1, JXFlag %2, %3)")
            .arg(dir)
            .arg(jxFlag)
            .arg(isUnCheck == 0 ? QStringLiteral("audit") : QStringLiteral("anti-audit"));
    case PostLinesStock:
    case PostMoveLines:
        // The two kinds share one layout, for example "PostMoveLines(in, no cost, InStoreNo)". All
        // four texts go into a single arg call, so a percent sign inside one of them can't be
        // taken for a place marker.
        return QStringLiteral("%1(%2, %3, %4)")
            .arg(kind == PostLinesStock ? QStringLiteral("PostLinesStock") : QStringLiteral("PostMoveLines"), dir,
                 withCost ? QStringLiteral("cost ") + priceColumn : QStringLiteral("no cost"), storeColumn);
    }
    return {};
}

// The refusal, if there is one, comes before the steps; a plan with neither gives an empty list.
QStringList TStockPlan::describe() const
{
    QStringList out;
    if (!refusal.isEmpty())
        out << QStringLiteral("refused: ") + refusal;
    for (const TStockStep &s : steps)
        out << s.describe();
    return out;
}

// Built on the first call and not at program start, because build() reads text constants from
// several source files, and C++ does not fix the order in which those are initialised. For the
// same reason it must not be called from a static initialiser.
const QList<TStockBillDescriptor> &StockBillDescriptors()
{
    static const QList<TStockBillDescriptor> list = build();
    return list;
}

// The pointer leads into the static list, so it stays valid while the program runs and must not be
// deleted. An unknown window class gives nullptr, which the caller has to check.
const TStockBillDescriptor *StockBillDescriptor(const QString &windowClass)
{
    for (const TStockBillDescriptor &d : StockBillDescriptors())
        if (d.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// One row per descriptor in the same order, so a bill added to build() has its list dialog
// included without a change here.
QList<BillListDialog> StockBillListDialogs()
{
    QList<BillListDialog> rows;
    for (const TStockBillDescriptor &d : StockBillDescriptors())
        rows << d.listDialog;
    return rows;
}

QString StockDirectionRefusal()
{
    return QStringLiteral("The in-and-out direction of the bill is neither in nor out; it can not be posted!");
}

// Only draws up the work; a refusal is returned inside the plan and becomes an exception later, in
// ExecuteStockPlan. The header matters for bills whose steps depend on stored values, such as the
// direction of an other in-and-out bill.
TStockPlan StockPostingPlan(const QString &windowClass, TStockAction action, const QVariantMap &header)
{
    TStockPlan plan;
    const auto is = [&windowClass](const char *name) {
        return windowClass.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("TfrmInitStoreGoods")) {
        // Opening stock feeds the moving cost price at the line's cost price;
        // the copy's negated quantities take stock and cost back the same way.
        const QString ck = QStringLiteral("CKPrice");
        switch (action) {
        case TStockAction::Audit: plan.steps = {postLines(TStockStep::PostLinesStock, 0, true, ck, kStoreNo)}; break;
        case TStockAction::AntiAudit:
            // Turns the direction of the audit and leaves the cost out: withCost is false, so
            // kPrice merely fills the argument.
            plan.steps = {postLines(TStockStep::PostLinesStock, 1, false, kPrice, kStoreNo)};
            break;
        case TStockAction::Reversal:
            plan.steps = {redCopy(), postLines(TStockStep::PostLinesStock, 0, true, ck, kStoreNo)};
            break;
        }
    } else if (is("TfrmCKMove")) {
        // Out of the sending warehouse (12), into the receiving one (13).
        switch (action) {
        case TStockAction::Audit: plan.steps = {updateCKStock(1, 12, 0), updateCKStock(0, 13, 0)}; break;
        // The steps of the audit with the directions turned and isUnCheck set. The JXFlag stays
        // with its warehouse, so the goods go back into the sending one under 12 and leave the
        // receiving one under 13.
        case TStockAction::AntiAudit: plan.steps = {updateCKStock(0, 12, 1), updateCKStock(1, 13, 1)}; break;
        case TStockAction::Reversal:
            // The quantities of the copy are negative, so the directions stay those of the audit.
            // For 5 pieces transferred, -5 goes in at InStoreNo and -5 goes out at OutStoreNo,
            // which hands the 5 back to the sending warehouse.
            plan.steps = {redCopy(),
                          postLines(TStockStep::PostMoveLines, 0, false, kPrice, QStringLiteral("InStoreNo")),
                          postLines(TStockStep::PostMoveLines, 1, false, kPrice, QStringLiteral("OutStoreNo"))};
            break;
        }
    } else if (is("TfrmCKOtherInOut")) {
        bool ok = false;
        const QVariant stored = headerValue(header, QStringLiteral("InOutFlag"));
        // For a missing or null flag toInt isn't called and ok stays false; text that is no number
        // makes it false too. Other numbers are refused as well, since 1 - direction below gives a
        // direction only for 0 and 1: 0 becomes 1, but 3 would become -2.
        const int direction = stored.isNull() ? -1 : stored.toInt(&ok);
        if (!ok || (direction != 0 && direction != 1)) {
            plan.refusal = StockDirectionRefusal();
            return plan;
        }
        switch (action) {
        case TStockAction::Audit: plan.steps = {updateCKStock(direction, 4, 0)}; break;
        case TStockAction::AntiAudit: plan.steps = {updateCKStock(1 - direction, 4, 1)}; break;
        case TStockAction::Reversal:
            // The direction is not turned as it is for the anti-audit, so the reversal counts on
            // negated quantities in the copy.
            plan.steps = {redCopy(), postLines(TStockStep::PostLinesStock, direction, false, kPrice, kStoreNo)};
            break;
        }
    } else if (!StockKitPostingPlan(windowClass, action, plan) &&
               !StocktakingPostingPlan(windowClass, action, header, plan) &&
               !CostAdjustPostingPlan(windowClass, action, plan)) {
        // Reached only when all three functions above have declined the window. The first one that
        // returns true ends the chain, and its plan stands as it is, with or without a refusal.
        plan.refusal = QStringLiteral("No posting plan for ") + windowClass;
    }
    return plan;
}

// Returns the number of the copy, or an empty string if the plan has no BuildRedCopy step;
// buildCopy isn't called in that case. An exception from a step doesn't undo the steps before it
// here, so the caller has to run the whole plan in one transaction and roll back.
QString ExecuteStockPlan(const BillPosting &posting, const TStockPlan &plan, const QString &headerTable,
                         const QString &orderNo, const std::function<QString()> &buildCopy)
{
    // Thrown before the first call on posting, so a refused plan changes nothing.
    if (!plan.refusal.isEmpty())
        throw DbError(plan.refusal);
    QString copy;
    QString target = orderNo;
    // Comes before the steps, so that their stock changes are recorded under this bill.
    posting.SetStockBill(headerTable, target);
    for (const TStockStep &s : plan.steps) {
        switch (s.kind) {
        case TStockStep::BuildRedCopy:
            copy = buildCopy();
            // From here on the steps post the copy. Naming the bill again makes the stock changes
            // count as the copy's and not as those of the bill being reversed.
            target = copy;
            posting.SetStockBill(headerTable, target);
            break;
        case TStockStep::UpdateCKStock:
            posting.UpdateCKStock(target, headerTable, s.inOutFlag, 0, s.jxFlag, s.isUnCheck, posting.operatorName());
            break;
        case TStockStep::PostLinesStock:
            posting.PostLinesStock(headerTable, target, s.inOutFlag, s.withCost, s.priceColumn, s.storeColumn);
            break;
        case TStockStep::PostMoveLines:
            try {
                posting.PostLinesStock(headerTable, target, s.inOutFlag, s.withCost, s.priceColumn, s.storeColumn);
            } catch (const DbError &e) {
                // The transfer's refusal reads like the line refusal without its closing "。".
                QString text = QString::fromUtf8(e.what());
                const QString stop = QStringLiteral("。");
                // An empty SQL state marks a refusal raised by the program and not by the database
                // server; only such a text loses its closing mark. The new DbError leaves the
                // function, because a handler doesn't catch what is thrown inside it.
                if (e.sqlState().isEmpty() && text.endsWith(stop)) {
                    text.chop(stop.size());
                    throw DbError(text);
                }
                // Rethrows the caught exception itself, so its SQL state is kept; a DbError made
                // from the text alone would lose it.
                throw;
            }
            break;
        case TStockStep::KitStock:
        case TStockStep::UpdateCostPrice:
        // These steps are carried out by the modules that planned them. A new kind needs a case in
        // this switch as well as in describe(), or it would pass through here without any effect.
        case TStockStep::UpdateCKLose: ExecuteStockKitStep(posting, s, headerTable, target); break;
        case TStockStep::CreateNoCheckGoods:
        case TStockStep::TotalCountSheets:
        case TStockStep::SetWholeCheckEndTime: ExecuteStocktakingStep(posting, s, target); break;
        case TStockStep::ApplyCostPrices: ExecuteCostAdjustStep(posting, s, target); break;
        }
    }
    return copy;
}
