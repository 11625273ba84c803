#pragma once
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The till's line pricing and bill totals as pure functions over values:
// no database, no widgets, the time passed in. The sale screen and the
// goods entry read the goods row, call these and write what they return.
namespace till
{

// `value` to `places` decimals, half away from zero, decided on the value's
// decimal text (15 significant digits) so that 1.005 gives 1.01 and
// 3.7019999999999995 is taken as 3.702. Every amount of the till is
// rounded here.
double RoundAmount(double value, int places);

// The line's `Amount`: Discount / 100 × Price × Quantity to `amountPoint`
// decimals (0 gives whole amounts; 3 when negative, which no setting gives).
double LineAmount(double price, double quantity, double discount, int amountPoint);
// The line's `CKAmount`: CKPrice × Quantity, unrounded.
inline double LineCostAmount(double ckPrice, double quantity)
{
    return ckPrice * quantity;
}

// `PriceFlag` of a line.
enum PriceFlag { OrdinaryPrice = 0, PromotionPrice = 1, MemberPrice = 2, NonDiscountGoods = 3 };
// The mark a flag appends to the goods name and writes to `Memo` (empty for 0).
QString PriceFlagMark(int flag);
inline const QString PresentMark = QStringLiteral("[Present]");
inline const QString NonDiscountMark = QStringLiteral("[Non-Discount]");

// The pricing columns of one goods row.
struct GoodsPrices {
    QString GoodsNo;
    double SRefPrice = 0, SUSRefPrice = 0, BUSRefPrice = 0;
    double MemberPrice = 0, SUMemberPrice = 0, BMemberPrice = 0;
    int SalesType = 0; // 0 none, 1 by time, 2 by quantity, 3 by time and quantity
    std::optional<QDateTime> SBeginDate, SEndDate;
    double SalesQty = 0, FinishSaleQty = 0, SalesPrice = 0;
};

// What the rule price does to the goods row's promotion.
enum class PromotionChange {
    None,
    AddSold, // FinishSaleQty grows by the entered quantity
    Clear,   // the promotion has ended or run out
};

struct RulePrice {
    double price = 0; // one base unit
    int flag = OrdinaryPrice;
    QString message; // the excess message, shown before the line is added
    PromotionChange change = PromotionChange::None;
};

// The rule price of one base unit (ApplyPromotionPrice) for `quantity` in
// the entered unit, `quantityOnBill` base units of the goods already on the
// bill, `unitRate` base units per entered unit; `memberPrices` when the bill
// carries a card whose concession method is "Consume at member price". A
// promotion whose window has not begun is neither applied nor cleared.
RulePrice DecideRulePrice(const GoodsPrices &goods, const QDateTime &now, double quantity,
                          double quantityOnBill, double unitRate, bool memberPrices);

// A price-labelled bar code of weighed goods: 13 characters beginning with
// "39"; characters 3–7 are the goods code, 8–10 the whole units and 11–12
// the hundredths of the labelled amount, digits 0-9 only (anything else is
// no label code).
struct LabelCode {
    QString goodsCode;
    double amount = 0;
};
std::optional<LabelCode> ParseLabelCode(const QString &text);
// The quantity a label stands for at the goods' price; none when the price
// is 0 (no line can be made of such a label).
std::optional<double> LabelQuantity(double labelAmount, double sRefPrice);

// The goods candidate of a look-up, as far as a line needs it.
struct GoodsCandidate {
    QString ReturnType;
    QString GoodsNo, BarCode, GoodsCode, GoodsName;
    QString ProduceArea, Model, BaseUnit;
    double MinSPrice = 0, SRefPrice = 0, CostPrice = 0;
    int DiscountFlag = 0;
    double UnitRate = 1;
};

// The values of a new line (AddSaleLine), before its amount.
struct NewLine {
    double Quantity = 0; // base units
    double Price = 0;
    double Discount = 100;
    int PriceFlag = OrdinaryPrice;
    QString GoodsName; // with the flag's mark
    QString Memo;
};
// A typed price other than 0 wins (per base unit: typed / UnitRate, flag 0),
// else the rule price; goods never discounted get flag 3, Discount 100 and
// SRefPrice; promotion and member lines get Discount 100.
NewLine BuildNewLine(const GoodsCandidate &goods, double quantity, double typedPrice, double discount,
                     const RulePrice &rule);
// A repeated scan adds to the current line when it is the same goods at the
// same price and the candidate's unit is the base unit.
bool MergesIntoLine(const QString &lineGoodsNo, double linePrice, const GoodsCandidate &goods, double price);

// One line as the totals see it.
struct LineFigures {
    double Quantity = 0;
    double Amount = 0;
    int PriceFlag = OrdinaryPrice;
};
struct BillTotals {
    double TotalQty = 0;
    double TotalAmount = 0;
    double PointsExcludedAmount = 0;
};
// TotalBill: Σ Quantity, Σ Amount and the amount of the lines that earn no
// points (promotion lines unless `spLinesEarnPoints`, member-price lines
// unless `vipLinesEarnPoints`).
BillTotals TotalBill(const std::vector<LineFigures> &lines, bool spLinesEarnPoints, bool vipLinesEarnPoints);

// Member-card points of a bill: (RealAmount − excluded) / PerJFAmount (1
// when not above 0), 0 for a base of 0; fractions and signs kept.
double BillPoints(double realAmount, double excludedAmount, double perJFAmount);

} // namespace till
