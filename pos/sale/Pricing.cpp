/*
 * Works out till prices, line amounts, bill totals and points from plain values, and reads or
 * writes nothing itself. RoundAmount rounds on decimal text and the amount and total functions go
 * through it. A new line takes its path from DecideRulePrice, whose price and flag go into
 * BuildNewLine, and LineAmount then turns the price, quantity and discount into money. The flag
 * chosen there decides later in TotalBill whether the line counts for points, and BillPoints uses
 * that excluded amount.
 */
#include "pos/sale/Pricing.h"

#include <cmath>
#include <cstdio>

namespace till
{

namespace
{

// Adds one to the decimal digits `digits` (no sign, no point) from the right.
QString incrementDigits(QString digits)
{
    // Nines turn to 0 and carry to the left, so "199" becomes "200".
    int i = digits.size() - 1;
    while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    // When each digit was a nine the text grows by one: "999" becomes "1000". RoundAmount
    // therefore counts the fraction digits from the right when it splits the text again.
    return QLatin1Char('1') + digits;
}

} // namespace

double RoundAmount(double value, int places)
{
    // NaN and infinity have no decimal text to round, so they go back as they came.
    if (!std::isfinite(value))
        return value;
    if (places < 0)
        places = 0;
    // The decimal text of the value: 15 significant digits, fixed-point.
    char buffer[400];
    const double magnitude = std::fabs(value);
    // The digits before the point are counted so that whole and fraction together hold 15
    // significant digits: 123.4 has 3, which leaves 12 decimals. Values below 1 count as one
    // digit, which also keeps 0 away from log10.
    const int intDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
    const int decimals = std::max(0, 15 - intDigits);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
    const QString text = QString::fromLatin1(buffer);
    const int point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (fraction.size() > places) {
        const bool up = fraction[places] >= QLatin1Char('5');
        fraction.truncate(places);
        if (up) {
            // Whole and fraction are raised as one number so that a carry can cross the point. For
            // 1.005 to two places the cut leaves "1" and "00", the dropped digit 5 rounds up,
            // "100" becomes "101", and the split gives 1.01.
            QString digits = incrementDigits(whole + fraction);
            whole = digits.left(digits.size() - places);
            fraction = digits.right(places);
        }
    }
    // The added "0" keeps a digit after the point when `places` is 0. The sign returns only here,
    // so -1.005 gives -1.01.
    const double rounded = (whole + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble();
    return value < 0 ? -rounded : rounded;
}

double LineAmount(double price, double quantity, double discount, int amountPoint)
{
    return RoundAmount(discount / 100.0 * (price * quantity), amountPoint >= 0 ? amountPoint : 3);
}

QString PriceFlagMark(int flag)
{
    switch (flag) {
    case PromotionPrice:
        return QStringLiteral("[Sales promotion]");
    case MemberPrice:
        return QStringLiteral("[Member price]");
    case NonDiscountGoods:
        return NonDiscountMark;
    default:
        return QString();
    }
}

namespace
{

QString quantityText(double value)
{
    return QString::number(RoundAmount(value, 4), 'g', 15);
}

// The price of a packing unit per base unit: the unit's price / UnitRate.
double perBaseUnit(double unitRate, double basePrice, double smallPrice, double bigPrice)
{
    if (unitRate < 1)
        return smallPrice / unitRate;
    if (unitRate > 1)
        return bigPrice / unitRate;
    return basePrice;
}

} // namespace

RulePrice DecideRulePrice(const GoodsPrices &g, const QDateTime &now, double quantity, double quantityOnBill,
                          double unitRate, bool memberPrices)
{
    RulePrice r;
    if (g.GoodsNo.isEmpty())
        return r; // no goods row: price 0, flag 0
    if (unitRate == 0)
        unitRate = 1;
    const bool dates = g.SBeginDate && g.SEndDate;
    const bool inWindow = dates && *g.SBeginDate <= now && now <= *g.SEndDate;
    // Without both dates neither `inWindow` nor `ended` can be true, so the cases below test
    // `dates` on its own.
    const bool ended = dates && *g.SEndDate < now;
    const double remaining = g.SalesQty - g.FinishSaleQty;
    bool promotion = false;
    switch (g.SalesType) {
    case 1:
        if (inWindow)
            promotion = true;
        else if (!dates || ended)
            r.change = PromotionChange::Clear;
        break;
    case 2:
        if (g.SalesQty <= 0) {
            r.change = PromotionChange::Clear;
        } else if (remaining >= quantity) {
            promotion = true;
        } else {
            r.message = QStringLiteral("The present sales quantity exceeds the potential sales promotion "
                                       "quantity!!\r\n Exceeds Quantity:") +
                        quantityText(remaining);
            r.change = PromotionChange::Clear;
        }
        break;
    case 3:
        if (!dates || g.SalesQty <= 0 || ended) {
            r.change = PromotionChange::Clear;
        } else if (inWindow) {
            // Unlike type 2, the entered quantity is added to what the bill already holds, so
            // several small entries can't pass the remaining promotion quantity one by one.
            if (quantityOnBill + quantity > remaining) {
                r.message = QStringLiteral("The present sales quantity exceeds the potential sales promotion "
                                           "quantity! !\r\n Exceeds Quantity:") +
                            quantityText(remaining);
                r.change = PromotionChange::Clear;
            } else {
                promotion = true;
            }
        }
        break;
    default:
        break;
    }
    if (promotion) {
        r.price = g.SalesPrice;
        r.flag = PromotionPrice;
        if (g.SalesType == 2 || g.SalesType == 3)
            r.change = PromotionChange::AddSold;
        return r;
    }
    if (memberPrices) {
        const double unitMember = unitRate < 1   ? g.SUMemberPrice
                                  : unitRate > 1 ? g.BMemberPrice
                                                 : g.MemberPrice;
        // A member price of 0 counts as not set and falls through to the ordinary price. With a
        // UnitRate of 12, a BMemberPrice of 24 gives 2 per base unit.
        if (unitMember != 0) {
            r.price = unitMember / unitRate;
            r.flag = MemberPrice;
            return r;
        }
    }
    r.price = perBaseUnit(unitRate, g.SRefPrice, g.SUSRefPrice, g.BUSRefPrice);
    r.flag = OrdinaryPrice;
    return r;
}

std::optional<LabelCode> ParseLabelCode(const QString &text)
{
    // For example "3912345012507" gives goods code "12345" and the digits "01250", an amount of
    // 12.5. The 13th character is not checked.
    if (text.size() != 13 || !text.startsWith(QLatin1String("39")))
        return std::nullopt;
    // Only the digits 0-9 are an amount: toInt() would also take a sign,
    // blanks or other scripts' digits.
    int cents = 0;
    for (int i = 7; i < 12; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        cents = cents * 10 + (c - u'0');
    }
    return LabelCode{text.mid(2, 5), cents / 100.0};
}

std::optional<double> LabelQuantity(double labelAmount, double sRefPrice)
{
    if (sRefPrice == 0)
        return std::nullopt;
    return labelAmount / sRefPrice;
}

NewLine BuildNewLine(const GoodsCandidate &goods, double quantity, double typedPrice, double discount,
                     const RulePrice &rule)
{
    const double unitRate = goods.UnitRate == 0 ? 1 : goods.UnitRate;
    NewLine line;
    line.Quantity = unitRate * quantity;
    if (typedPrice != 0) {
        line.Price = typedPrice / unitRate;
        line.PriceFlag = OrdinaryPrice;
    } else {
        line.Price = rule.price;
        line.PriceFlag = rule.flag;
    }
    line.Discount = (line.PriceFlag == PromotionPrice || line.PriceFlag == MemberPrice) ? 100 : discount;
    // This runs last so that it overrides both a typed price and a promotion or member price.
    if (goods.DiscountFlag == 1) {
        line.PriceFlag = NonDiscountGoods;
        line.Discount = 100;
        line.Price = goods.SRefPrice;
    }
    line.Memo = PriceFlagMark(line.PriceFlag);
    line.GoodsName = goods.GoodsName + line.Memo;
    return line;
}

bool MergesIntoLine(const QString &lineGoodsNo, double linePrice, const GoodsCandidate &goods, double price)
{
    return !lineGoodsNo.isEmpty() && lineGoodsNo.compare(goods.GoodsNo, Qt::CaseInsensitive) == 0 &&
           RoundAmount(linePrice, 4) == RoundAmount(price, 4) && goods.UnitRate == 1;
}

BillTotals TotalBill(const std::vector<LineFigures> &lines, bool spLinesEarnPoints, bool vipLinesEarnPoints)
{
    BillTotals t;
    for (const LineFigures &l : lines) {
        t.TotalQty += l.Quantity;
        t.TotalAmount += l.Amount;
        if ((l.PriceFlag == PromotionPrice && !spLinesEarnPoints) ||
            (l.PriceFlag == MemberPrice && !vipLinesEarnPoints))
            t.PointsExcludedAmount += l.Amount;
    }
    // The sums are rounded once at the end, so rounding errors do not add up from line to line.
    t.TotalQty = RoundAmount(t.TotalQty, 4);
    t.TotalAmount = RoundAmount(t.TotalAmount, 4);
    t.PointsExcludedAmount = RoundAmount(t.PointsExcludedAmount, 4);
    return t;
}

double BillPoints(double realAmount, double excludedAmount, double perJFAmount)
{
    const double base = realAmount - excludedAmount;
    // The rounded base only decides whether anything is left; the division uses the unrounded one.
    // 105 paid, 5 excluded and 10 per point give 10 points, and a negative base gives negative
    // points.
    if (RoundAmount(base, 4) == 0)
        return 0;
    return base / (perJFAmount > 0 ? perJFAmount : 1);
}

} // namespace till
