/*
 * Works out what one edited column does to the other columns of a goods line. The rule functions
 * copy the incoming LineValues into a Calc, whose steps read back earlier writes, so the order of
 * statements within a rule matters. Calc::result then returns the copy, or the untouched original
 * when a rule refused or a number overflowed. UnitChanged reuses the rules for a typed price and
 * quantity, while WholeBillDiscountAnswer only turns a text into a decision and touches no line.
 */
#include "documents/engine/LineCalculator.h"

#include "documents/engine/BillCatalogue.h"

#include <cmath>

// ---------------------------------------------------------------------------
// LineValues

LineValues::LineValues(std::initializer_list<std::pair<QString, QVariant>> columns)
{
    for (const auto &[name, value] : columns)
        declare(name, value);
}

// Keys are case-folded, so UnitPrice and UNITPRICE are one column; declaring it again replaces
// value and spelling. Declaring does not add to written(), so a freshly read line starts with
// nothing to store.
void LineValues::declare(const QString &column, const QVariant &value)
{
    const QString key = column.toCaseFolded();
    m_values.insert(key, value);
    m_names.insert(key, column);
}

bool LineValues::has(const QString &column) const
{
    return m_values.contains(column.toCaseFolded());
}

QVariant LineValues::value(const QString &column) const
{
    return m_values.value(column.toCaseFolded());
}

double LineValues::number(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString LineValues::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

// A column is recorded once, even if the value equals the old one; later writes only replace the
// value, so a reader of written() gets the final one.
bool LineValues::set(const QString &column, const QVariant &value)
{
    const QString key = column.toCaseFolded();
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    *it = value;
    const QString &name = m_names[key];
    if (!m_written.contains(name))
        m_written << name;
    return true;
}

// ---------------------------------------------------------------------------
// Traits

LineTraits LineTraits::forWindow(const QString &formName)
{
    LineTraits traits;
    const TBillCatalogueRow *row = BillCatalogueRow(formName);
    if (!row)
        return traits;
    switch (row->PriceRule) {
    case TBillPriceRule::Purchase:
        traits.unitPrice = UnitPriceSource::Purchase;
        break;
    case TBillPriceRule::Sales:
        traits.unitPrice = UnitPriceSource::Sale;
        break;
    case TBillPriceRule::None:
        break;
    }
    traits.countedQuantity = row->Stocktaking;
    traits.highestPriceHint = row->HighestPriceHint;
    return traits;
}

// ---------------------------------------------------------------------------
// Rules

namespace LineCalculator
{

QStringList DetailColumns()
{
    return {Quantity, OrigPrice, UnitQuantity, UnitPrice, Price, Discount, BuyAmount, SaleAmount, Amount};
}

QStringList TaxColumns()
{
    return {TaxRate, TaxAmount};
}

QStringList CollateColumns()
{
    return {NowCollated, Adjust};
}

QStringList LineColumns()
{
    // LineBinding both reads the line and detaches handlers by this list. A column used by a rule
    // but missing here would read as absent, and set would drop the write.
    return DetailColumns() + TaxColumns() + CollateColumns() +
           QStringList{Unit,     UnitRate,  MixUnit,   CKPrice, CKAmount,     RealQuantity,
                       GoodsNo,  BaseUnit,  SmallUnit, BigUnit, SmallUnitQty, BigUnitQty};
}

QString NumberText(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    return QString::number(value, 'g', 15);
}

namespace
{

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One change worked on a copy of the line.
class Calc
{
public:
    Calc(const LineValues &line, const LineGoods *goods, const LineTraits &traits)
        : v(line), original(line), goods(goods), traits(traits)
    {
    }

    // v takes the rule's writes, so n() sees values already changed in this run; original is kept
    // for a refusal.
    LineValues v;
    const LineValues original;
    const LineGoods *goods;
    LineTraits traits;
    QList<LineMessage> messages;
    bool stopped = false;

    double n(const QString &column) const { return v.number(column); }
    void set(const QString &column, double value) { v.set(column, value); }
    // Working units per basic unit; a rate of 0 (or none) is the basic unit's.
    double rate() const
    {
        const double r = n(UnitRate);
        return r == 0 ? 1.0 : r;
    }
    void hint(const QString &text) { say(LineMessage::Hint, text); }
    void error(const QString &text)
    {
        say(LineMessage::Error, text);
        stopped = true;
    }

    // Amount before tax, tax and amount with tax from quantity and price.
    void amountBlock()
    {
        // Quantity 10, Price 5 and TaxRate 13 give 50 before tax, TaxAmount 6.5 and Amount 56.5. A
        // line with neither amount column keeps its TaxAmount and Amount.
        for (const QString &column : {BuyAmount, SaleAmount}) {
            if (!v.has(column))
                continue;
            const double amount = n(Quantity) * n(Price);
            set(column, amount);
            set(TaxAmount, amount * n(TaxRate) / 100);
            set(Amount, amount * (1 + n(TaxRate) / 100));
        }
    }
    // Percent of the original price: 40 of 50 gives 80. Without an original price the discount
    // counts as 100, which avoids the division.
    void discountRule() { set(Discount, n(OrigPrice) == 0 ? 100.0 : n(Price) / n(OrigPrice) * 100); }
    void costBlock()
    {
        // A missing CKPrice would read as 0 and overwrite the cost with 0, so both columns have to
        // exist.
        if (v.has(CKAmount) && v.has(CKPrice))
            set(CKAmount, n(Quantity) * n(CKPrice));
    }

    // The line's unit data, from its own columns or else from the goods item.
    QString lineText(const QString &column, const QString &fallback) const
    {
        // Presence decides, not content: an existing but empty column wins over the goods item.
        return v.has(column) ? v.text(column) : fallback;
    }
    double lineNumber(const QString &column, double fallback) const
    {
        return v.has(column) ? n(column) : fallback;
    }

    // Working quantity from the basic quantity in the line's own unit sizes.
    void applyUnit()
    {
        // With 12 small units per basic unit, a Quantity of 5 gives rate 12 and 60 working units.
        // With 10 basic units per packing unit, a Quantity of 25 gives rate 0.1 and 2.5 working
        // units.
        const QString u = v.text(Unit);
        const double quantity = n(Quantity);
        const QString base = lineText(BaseUnit, goods ? goods->BaseUnit : QString());
        const QString small = lineText(SmallUnit, goods ? goods->SmallUnit : QString());
        const QString big = lineText(BigUnit, goods ? goods->BigUnit : QString());
        const double smallQty = lineNumber(SmallUnitQty, goods ? goods->SmallUnitQty : 0);
        const double bigQty = lineNumber(BigUnitQty, goods ? goods->BigUnitQty : 0);
        // There is no empty check here, so a blank unit on a line without a basic unit name also
        // counts as the basic unit.
        if (u == base) {
            set(UnitRate, 1);
            v.set(MixUnit, NumberText(quantity) + u);
            set(UnitQuantity, quantity);
        } else if (!u.isEmpty() && u == small) {
            if (smallQty == 0)
                return;
            set(UnitRate, smallQty);
            set(UnitQuantity, smallQty * quantity);
            v.set(MixUnit, NumberText(smallQty * quantity) + u);
        } else if (!u.isEmpty() && u == big && bigQty != 0) {
            set(UnitRate, 1 / bigQty);
            set(UnitQuantity, quantity / bigQty);
            v.set(MixUnit, NumberText(quantity / bigQty) + u);
        }
    }

    // The operator typed the amount before tax into `column`.
    void amountBeforeTaxTyped(const QString &column)
    {
        // The typed column is left alone and the price is worked back from it: 100 for a Quantity
        // of 4 at 13 percent tax gives Price 25, Amount 113 and TaxAmount 13.
        const double quantity = n(Quantity);
        const double orig = n(OrigPrice);
        const double amount = n(column);
        const double tax = n(TaxRate);
        if (quantity == 0) {
            error(QuantityZeroText);
            return;
        }
        const double price = amount / quantity;
        set(Price, price);
        if (orig != 0)
            set(Discount, price / orig * 100);
        set(Amount, amount * (1 + tax / 100));
        set(TaxAmount, amount * tax / 100);
        set(UnitPrice, price / rate());
    }

    void amountWithTaxTyped()
    {
        const double tax = n(TaxRate);
        const double factor = 1 + tax / 100;
        // Refuses a TaxRate of -100 or less, where the division below would fail or flip the sign;
        // the negated test refuses NaN too.
        if (!(factor > 0)) {
            error(NegativeTaxText);
            return;
        }
        const double quantity = n(Quantity);
        if (quantity == 0) {
            error(QuantityZeroText);
            return;
        }
        // Strips the tax first: 113 at 13 percent is 100 before tax, and a Quantity of 4 then
        // makes the price 25.
        const double before = n(Amount) / factor;
        const double price = before / quantity;
        set(Price, price);
        for (const QString &column : {BuyAmount, SaleAmount}) {
            if (!v.has(column))
                continue;
            set(column, before);
            set(TaxAmount, before * tax / 100);
        }
        set(UnitPrice, price / rate());
    }

    void discountTyped()
    {
        if (goods && goods->DiscountFlag == 1 && n(Discount) != 100) {
            hint(NoDiscountText);
            set(Discount, 100);
        }
        // A zero or cleared discount becomes 100 and leaves Price as it stands; otherwise Price
        // follows, so the 100 forced above puts it back to OrigPrice.
        if (n(Discount) == 0)
            set(Discount, 100);
        else
            set(Price, n(OrigPrice) * n(Discount) / 100);
        amountBlock();
        set(UnitPrice, n(Price) / rate());
    }

    // The rule of the changed column, then the purchase order's price check.
    void detail(const QString &field)
    {
        if (same(field, Quantity)) {
            amountBlock();
            costBlock();
            if (v.has(Unit))
                applyUnit();
        } else if (same(field, Price)) {
            discountRule();
            amountBlock();
            set(UnitPrice, n(Price) / rate());
        } else if (same(field, UnitQuantity)) {
            // UnitQuantity 60 at rate 12 is 5 basic units. When stocktaking, that goes to
            // RealQuantity, and the amounts below go on using the unchanged Quantity.
            const double quantity = n(UnitQuantity) / rate();
            set(traits.countedQuantity ? RealQuantity : Quantity, quantity);
            v.set(MixUnit, NumberText(n(UnitQuantity)) + v.text(Unit));
            amountBlock();
            costBlock();
        } else if (same(field, UnitPrice)) {
            set(Price, n(UnitPrice) * rate());
            // Both rules read the Price just derived, for example 2 per small unit at rate 12
            // giving 24.
            discountRule();
            amountBlock();
        } else if (same(field, Discount)) {
            discountTyped();
        } else if (same(field, BuyAmount)) {
            amountBeforeTaxTyped(BuyAmount);
        } else if (same(field, SaleAmount)) {
            amountBeforeTaxTyped(SaleAmount);
        } else if (same(field, Amount)) {
            amountWithTaxTyped();
        }
        if (stopped)
            return;
        if (traits.highestPriceHint && goods && goods->MaxBPrice != 0 && n(Price) > goods->MaxBPrice)
            hint(HighestPriceText + NumberText(goods->MaxBPrice));
    }

    LineResult result() const
    {
        if (stopped)
            return {original, messages, true};
        // Texts such as MixUnit are passed over; one infinite or NaN number drops the whole change
        // together with the hints gathered so far.
        for (const QString &column : v.written()) {
            const QVariant value = v.value(column);
            if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
                return {original, {{LineMessage::Error, OutOfRangeText}}, true};
        }
        return {v, messages, false};
    }

private:
    void say(LineMessage::Kind kind, const QString &text)
    {
        const LineMessage message{kind, text};
        // UnitChanged can run detail twice, which would otherwise repeat the highest price hint.
        if (!messages.contains(message))
            messages << message;
    }
};

} // namespace

LineResult DetailFieldChanged(const LineValues &line, const QString &field, const LineGoods *goods,
                              const LineTraits &traits)
{
    Calc calc(line, goods, traits);
    calc.detail(field);
    return calc.result();
}

LineResult TaxFieldChanged(const LineValues &line, const QString &field)
{
    Calc calc(line, nullptr, {});
    const double rate = calc.n(TaxRate);
    const double tax = calc.n(TaxAmount);
    for (const QString &column : {BuyAmount, SaleAmount}) {
        if (!line.has(column))
            continue;
        const double amount = calc.n(column);
        // A TaxRate of 13 on 200 gives TaxAmount 26 and Amount 226; typing 26 as TaxAmount leads
        // back to rate 13. On an amount of 0 no rate can be derived, so a typed tax changes
        // nothing.
        if (same(field, TaxRate)) {
            calc.set(Amount, (1 + rate / 100) * amount);
            calc.set(TaxAmount, rate / 100 * amount);
        } else if (same(field, TaxAmount) && amount != 0) {
            calc.set(TaxRate, tax / amount * 100);
            calc.set(Amount, amount + tax);
        }
    }
    return calc.result();
}

LineResult CollateFieldChanged(const LineValues &line, const QString &field)
{
    Calc calc(line, nullptr, {});
    if (same(field, NowCollated) || same(field, Adjust))
        calc.set(Amount, calc.n(NowCollated) + calc.n(Adjust));
    return calc.result();
}

LineResult UnitChanged(const LineValues &line, const LineGoods &goods, const std::optional<QString> &chosen,
                       const LineTraits &traits)
{
    Calc calc(line, &goods, traits);
    if (chosen && !chosen->isEmpty())
        calc.v.set(Unit, *chosen);
    const QString u = calc.v.text(Unit);
    // This and quantity below are taken before working runs, since the rules it starts can write
    // Price and Quantity again.
    const double price = calc.n(Price);

    // Writes the working unit's rate, price and quantity; the price and
    // quantity rules then run as if the operator had typed them.
    const auto working = [&](double rate, double unitPrice, double unitQuantity) {
        // Comes first because detail converts by rate(). At rate 12 and Quantity 5, 60 goes into
        // UnitQuantity and the quantity rule divides it back to 5.
        calc.set(UnitRate, rate);
        if (calc.v.has(UnitPrice)) {
            calc.set(UnitPrice, unitPrice);
            calc.detail(UnitPrice);
        }
        if (calc.v.has(UnitQuantity)) {
            calc.set(UnitQuantity, unitQuantity);
            calc.detail(UnitQuantity);
        }
        calc.v.set(MixUnit, NumberText(unitQuantity) + u);
    };
    const auto referencePrice = [&](double purchase, double sale, double rate) {
        switch (traits.unitPrice) {
        case UnitPriceSource::Purchase:
            return purchase;
        case UnitPriceSource::Sale:
            return sale;
        case UnitPriceSource::Line:
            break;
        }
        // Price per working unit: 24 per basic unit is 2 at rate 12, and 3 per basic unit is 30 at
        // rate 0.1.
        return price / rate;
    };

    const double quantity = calc.n(Quantity);
    if (u == goods.BaseUnit) {
        working(1, price, quantity);
    } else if (!u.isEmpty() && u == goods.SmallUnit) {
        const double rate = goods.SmallUnitQty;
        if (rate != 0)
            working(rate, referencePrice(goods.SUBRefPrice, goods.SUSRefPrice, rate), quantity * rate);
    } else if (!u.isEmpty() && u == goods.BigUnit) {
        // The line's packing size decides whether the unit applies; the
        // goods item's current size is the one used.
        const double lineSize = calc.lineNumber(BigUnitQty, goods.BigUnitQty);
        if (lineSize != 0 && goods.BigUnitQty != 0) {
            const double rate = 1 / goods.BigUnitQty;
            working(rate, referencePrice(goods.BUBRefPrice, goods.BUSRefPrice, rate), quantity / goods.BigUnitQty);
        }
    }
    return calc.result();
}

WholeBillDiscount WholeBillDiscountAnswer(const std::optional<QString> &answer, double remembered)
{
    WholeBillDiscount out;
    out.remembered = remembered;
    if (!answer)
        return out;
    const QString text = answer->trimmed();
    if (text.isEmpty()) {
        out.apply = remembered != 0;
        out.discount = remembered;
        return out;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        out.hint = NotANumberText;
        out.remembered = 0;
        return out;
    }
    out.apply = true;
    out.discount = value;
    // A typed 0 is accepted as well: the discount rule turns it into 100, and a later empty answer
    // then applies nothing.
    out.remembered = value;
    return out;
}

} // namespace LineCalculator
