/*
 * Turns a scanned or typed goods text into a bill line and keeps the bill's money columns in step.
 * EnterGoods looks the text up, settles on one candidate, takes a typed price or one decided by
 * ApplyPromotionPrice, then grows the current line or appends a new one. Promotion counters in
 * JBGoods are written while the price is decided, before the bill line exists. AttachLineRule
 * hooks the same amount calculation to later edits, and TotalBillOf adds the lines up into the
 * header.
 */
#include "pos/sale/GoodsEntry.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "pos/core/PosStore.h"
#include "pos/sale/GoodsLookup.h"

namespace till
{

namespace
{

const QString Quantity = QStringLiteral("Quantity");
const QString Price = QStringLiteral("Price");
const QString Discount = QStringLiteral("Discount");

// A missing column reads as 0, so the calculations also run on line sets without optional columns
// such as CKPrice.
double num(const DataSet &ds, const QString &field)
{
    return ds.hasField(field) ? ds.value(field).toDouble() : 0.0;
}

void setIfPresent(DataSet &ds, const QString &field, const QVariant &value)
{
    if (ds.hasField(field))
        ds.setValue(field, value);
}

// Writes the promotion change; false when the row no longer holds what was
// read (another till sold or cleared it first).
bool writePromotionChange(const PosStore &store, const GoodsPrices &g, PromotionChange change,
                          double quantity)
{
    // The remaining quantity is tested inside the update itself, so two tills cannot both take the
    // last pieces. With SalesQty 10 and FinishSaleQty 8, a sale of 3 fails 10 - 8 >= 3, no row
    // changes and the result is false.
    if (change == PromotionChange::AddSold)
        return store.command(
                   QStringLiteral("update JBGoods set FinishSaleQty = coalesce(FinishSaleQty, 0) + :q"
                                  " where GoodsNo = :no and SalesType = :type"
                                  " and coalesce(SalesQty, 0) - coalesce(FinishSaleQty, 0) >= :q"),
                   {{"q", quantity}, {"no", g.GoodsNo}, {"type", g.SalesType}}) == 1;
    if (change == PromotionChange::Clear) {
        QString set;
        // Type 1 resets only the dates and type 2 only the quantities; other types reset both.
        switch (g.SalesType) {
        case 1:
            set = QStringLiteral("SalesType = 0, SBeginDate = null, SEndDate = null");
            break;
        case 2:
            set = QStringLiteral("SalesType = 0, SalesQty = 0, FinishSaleQty = 0");
            break;
        default:
            set = QStringLiteral(
                "SalesType = 0, SBeginDate = null, SEndDate = null, SalesQty = 0, FinishSaleQty = 0");
        }
        // Only the promotion that was read: a new one set meanwhile stays.
        store.command(
            QStringLiteral("update JBGoods set %1 where GoodsNo = :no and SalesType = :type"
                           " and coalesce(SalesQty, 0) = :qty and coalesce(FinishSaleQty, 0) = :done")
                .arg(set),
            {{"no", g.GoodsNo}, {"type", g.SalesType}, {"qty", g.SalesQty}, {"done", g.FinishSaleQty}});
    }
    // A clear that matched no row still ends here, so only a refused AddSold makes the caller
    // decide again.
    return true;
}

} // namespace

double SumGoodsField(const QString &GoodsNo, const QString &FieldName, const DataSet &Lines)
{
    double sum = 0;
    // Reads by row and column index, so the current line does not move. A missing column gives 0,
    // and goods numbers match regardless of case.
    const int goods = Lines.fieldIndex(QStringLiteral("GoodsNo"));
    const int field = Lines.fieldIndex(FieldName);
    if (goods < 0 || field < 0)
        return 0;
    for (int row = 0; row < Lines.recordCount(); ++row)
        if (Lines.valueAt(row, goods).toString().compare(GoodsNo, Qt::CaseInsensitive) == 0)
            sum += Lines.valueAt(row, field).toDouble();
    return sum;
}

RulePrice ApplyPromotionPrice(const EntryContext &ctx, const QString &GoodsNo, const DataSet &Lines,
                              double QuantityEntered, double UnitRate, const GoodsPrices *read)
{
    const double onBill = SumGoodsField(GoodsNo, Quantity, Lines);
    RulePrice rule;
    // A refused write leaves a fallback rule decided from the plain and member prices alone, with
    // the promotion fields at their defaults. The next attempt replaces it; after the third
    // refusal it is the rule returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Only the first attempt may use the row handed in; after a refused write it is outdated,
        // so JBGoods is read again.
        const GoodsPrices g = attempt == 0 && read ? *read : ReadGoodsPrices(*ctx.store, GoodsNo);
        rule = DecideRulePrice(g, ctx.now, QuantityEntered, onBill, UnitRate, ctx.memberPrices);
        if (writePromotionChange(*ctx.store, g, rule.change, QuantityEntered))
            break;
        // The promotion ran out meanwhile: decide again on the row as it is.
        rule = DecideRulePrice(GoodsPrices{g.GoodsNo, g.SRefPrice, g.SUSRefPrice, g.BUSRefPrice,
                                           g.MemberPrice, g.SUMemberPrice, g.BMemberPrice},
                               ctx.now, QuantityEntered, onBill, UnitRate, ctx.memberPrices);
    }
    if (!rule.message.isEmpty())
        ShowHint(rule.message);
    return rule;
}

void ComputeLineAmounts(DataSet &Lines, int amountPoint)
{
    DetachedHandlers quiet(Lines, {Quantity, Price, Discount});
    const double q = num(Lines, Quantity);
    Lines.setValue(QStringLiteral("Amount"),
                   LineAmount(num(Lines, Price), q, num(Lines, Discount), amountPoint));
    setIfPresent(Lines, QStringLiteral("CKAmount"), LineCostAmount(num(Lines, QStringLiteral("CKPrice")), q));
}

void AttachLineRule(DataSet &Lines, int amountPoint, std::function<bool()> mayReturn)
{
    Lines.onFieldChange(Quantity, [amountPoint, mayReturn](DataSet &ds, const DataField &) {
        // Without the guard, setting Quantity to 1 below would run this same handler again.
        DetachedHandlers quiet(ds, {Quantity, Price, Discount});
        // Zero counts as a return just like a negative quantity, and a missing mayReturn means no
        // right: -2 then becomes 1 before the amounts are computed.
        if (num(ds, Quantity) <= 0 && !(mayReturn && mayReturn())) {
            ShowHint(QStringLiteral("You do not have the right of return! "));
            ds.setValue(Quantity, 1);
        }
        ComputeLineAmounts(ds, amountPoint);
    });
    Lines.onFieldChange(Discount, [amountPoint](DataSet &ds, const DataField &) {
        DetachedHandlers quiet(ds, {Quantity, Price, Discount});
        // A marked line goes back to 100 whatever was entered, and its amount is then computed
        // from that.
        if (ds.hasField(QStringLiteral("Memo")) &&
            ds.value(QStringLiteral("Memo")).toString().trimmed() == NonDiscountMark) {
            ShowHint(QStringLiteral("[Non-Discount]Goods can not be given discount!"));
            ds.setValue(Discount, 100);
        }
        ComputeLineAmounts(ds, amountPoint);
    });
    Lines.onFieldChange(
        Price, [amountPoint](DataSet &ds, const DataField &) { ComputeLineAmounts(ds, amountPoint); });
}

bool EnterGoods(const EntryContext &context, const QString &text, int &SerialNo, DataSet &Header,
                DataSet &Lines, double QuantityEntered, double PriceTyped, double DiscountEntered)
{
    ScannedGoods scanned = ScanGoods(*context.store, text);
    // Copied so that the look-up's time can be filled in; a valid time from the caller is kept.
    EntryContext ctx = context;
    if (!ctx.now.isValid())
        ctx.now = scanned.now;
    const std::vector<GoodsCandidate> &found = scanned.found;
    const bool labelled = scanned.labelled;
    const LabelCode &label = scanned.label;
    int chosen = 0;
    // Several candidates without a picker give -1, which ends below like a closed pick list, with
    // no message.
    if (found.size() > 1)
        chosen = ctx.pick ? ctx.pick(found) : -1;
    if (found.empty()) {
        ShowHint(QStringLiteral("The goods can not be found!"));
        return false;
    }
    if (chosen < 0 || chosen >= int(found.size()))
        return false;
    const GoodsCandidate goods = found[size_t(chosen)];
    if (labelled) {
        // The label carries an amount, so the quantity is worked out from it and the reference
        // price, and replaces the one passed in.
        const std::optional<double> quantity = LabelQuantity(label.amount, goods.SRefPrice);
        if (!quantity) {
            ShowHint(QStringLiteral("The goods  price is 0 !"));
            return false;
        }
        QuantityEntered = *quantity;
    }

    // AddSaleLine.
    const double unitRate = goods.UnitRate == 0 ? 1 : goods.UnitRate;
    RulePrice rule;
    double price = 0;
    // A typed price is divided down to one base unit for the merge test: 24 at UnitRate 12
    // compares as 2. The rule then stays at its defaults and no promotion counter is touched.
    if (PriceTyped != 0) {
        price = PriceTyped / unitRate;
    } else {
        // The look-up fills prices only on the server; otherwise null makes ApplyPromotionPrice
        // read the row itself.
        const GoodsPrices *read =
            size_t(chosen) < scanned.prices.size() ? &scanned.prices[size_t(chosen)] : nullptr;
        rule = ApplyPromotionPrice(ctx, goods.GoodsNo, Lines, QuantityEntered, unitRate, read);
        price = rule.price;
    }
    if (price == 0)
        ShowHint(QStringLiteral("The goods  price is 0 !"));
    // Only the current line can be merged into, not other lines of the same goods. A line of 2
    // grown by 3 becomes 5, and SerialNo does not advance.
    if (!Lines.isEmpty() &&
        MergesIntoLine(Lines.value(QStringLiteral("GoodsNo")).toString(), num(Lines, Price), goods, price)) {
        Lines.edit();
        Lines.setValue(Quantity, num(Lines, Quantity) + QuantityEntered);
        ComputeLineAmounts(Lines, ctx.amountPoint);
        Lines.post();
        return true;
    }
    const NewLine line = BuildNewLine(goods, QuantityEntered, PriceTyped, DiscountEntered, rule);
    Lines.append();
    setIfPresent(Lines, QStringLiteral("OrderNo"), Header.value(QStringLiteral("OrderNo")));
    setIfPresent(Lines, QStringLiteral("SerialNo"), SerialNo);
    setIfPresent(Lines, QStringLiteral("GoodsNo"), goods.GoodsNo);
    setIfPresent(Lines, QStringLiteral("GoodsCode"), goods.GoodsCode);
    setIfPresent(Lines, QStringLiteral("BarCode"), goods.BarCode);
    setIfPresent(Lines, QStringLiteral("ProduceArea"), goods.ProduceArea);
    setIfPresent(Lines, QStringLiteral("Model"), goods.Model);
    setIfPresent(Lines, QStringLiteral("BaseUnit"), goods.BaseUnit);
    setIfPresent(Lines, QStringLiteral("MinSPrice"), goods.MinSPrice);
    Lines.setValue(Quantity, line.Quantity);
    setIfPresent(Lines, QStringLiteral("OrigPrice"), goods.SRefPrice);
    setIfPresent(Lines, QStringLiteral("CKPrice"), goods.CostPrice);
    Lines.setValue(Price, line.Price);
    Lines.setValue(Discount, line.Discount);
    setIfPresent(Lines, QStringLiteral("PriceFlag"), line.PriceFlag);
    setIfPresent(Lines, QStringLiteral("GoodsNAme"), line.GoodsName);
    setIfPresent(Lines, QStringLiteral("Memo"), line.Memo);
    // Called explicitly because the field handlers exist only if AttachLineRule was used on Lines,
    // and the amounts must be set before the post.
    ComputeLineAmounts(Lines, ctx.amountPoint);
    Lines.post();
    ++SerialNo;
    return true;
}

BillTotals TotalBillOf(DataSet &Header, DataSet &Lines, bool spLinesEarnPoints, bool vipLinesEarnPoints)
{
    // A line still being edited is posted first, so its latest figures are in the sum.
    if (Lines.state() != DataSet::State::Browse && Lines.isActive())
        Lines.post();
    std::vector<LineFigures> figures;
    const bool hasFlag = Lines.hasField(QStringLiteral("PriceFlag"));
    for (int row = 0; row < Lines.recordCount(); ++row)
        figures.push_back({Lines.valueAt(row, Quantity).toDouble(),
                           Lines.valueAt(row, QStringLiteral("Amount")).toDouble(),
                           hasFlag ? Lines.valueAt(row, QStringLiteral("PriceFlag")).toInt() : 0});
    const BillTotals t = TotalBill(figures, spLinesEarnPoints, vipLinesEarnPoints);
    Header.first();
    // RealAmount is overwritten too, so a value set there earlier does not survive a new total.
    Header.edit();
    Header.setValue(QStringLiteral("Amount"), t.TotalAmount);
    Header.setValue(QStringLiteral("RealAmount"), t.TotalAmount);
    Header.post();
    return t;
}

void SetAllLinesDiscount(DataSet &Lines, double DiscountValue)
{
    const int current = Lines.recNo();
    for (int row = 0; row < Lines.recordCount(); ++row) {
        Lines.moveTo(row);
        if (Lines.value(QStringLiteral("GoodsNo")).toString().isEmpty())
            continue;
        Lines.edit();
        // With the handlers of AttachLineRule in place, this also recomputes Amount and puts
        // non-discount lines back to 100.
        Lines.setValue(Discount, DiscountValue);
        Lines.post();
    }
    if (current >= 0)
        Lines.moveTo(current);
}

} // namespace till
