#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

// The line calculator of the goods documents: keeps the quantity, unit,
// price, discount, tax, amount and cost columns of one goods line consistent
// after the operator changed one of them. Pure functions: the line's values,
// the changed column, the goods item's unit and price data and the window's
// traits go in; the new values and the messages to show come out. No widget,
// no database. LineBinding (LineBinding.h) applies them to a DataSet.
//
// Every value is a double kept at full precision. A rule that writes a
// column the line lacks skips that write; a column the line lacks or holds
// NULL reads as 0 (text as ""). No rule divides by 0 and no result is
// infinite or undefined:
//   * a UnitRate of 0 (or a line without UnitRate) counts as 1, the basic
//     unit, in every rule that divides or multiplies by it;
//   * a small unit whose SmallUnitQty is 0, like a packing unit whose
//     BigUnitQty is 0, is never applied: rate, quantities and prices stay;
//   * a result that overflows refuses the whole change with a message.

// The values of one goods line, by column name (letter case ignored).
class LineValues
{
public:
    LineValues() = default;
    LineValues(std::initializer_list<std::pair<QString, QVariant>> columns);

    // The line has `column`, holding `value`.
    void declare(const QString &column, const QVariant &value = {});
    bool has(const QString &column) const;
    QVariant value(const QString &column) const; // NULL when absent
    double number(const QString &column) const;  // 0 when absent or NULL
    QString text(const QString &column) const;   // "" when absent or NULL
    // Writes a column the line has; false (and nothing written) otherwise.
    bool set(const QString &column, const QVariant &value);
    // The columns written, in the order they were first written, spelled as declared.
    const QStringList &written() const { return m_written; }

private:
    QHash<QString, QVariant> m_values; // case-folded name -> value
    QHash<QString, QString> m_names;   // case-folded name -> spelling
    QStringList m_written;
};

// What the calculator reads of the line's goods item (JBGoods).
struct LineGoods {
    QString BaseUnit, SmallUnit, BigUnit;
    double SmallUnitQty = 0; // small units per basic unit
    double BigUnitQty = 0;   // basic units per packing unit
    double SUBRefPrice = 0, SUSRefPrice = 0; // purchase and selling price of the small unit
    double BUBRefPrice = 0, BUSRefPrice = 0; // of the packing unit
    int DiscountFlag = 0;                    // 1: the goods may not be discounted
    double MaxBPrice = 0;                    // highest purchase price; 0 none
};

// Where a newly chosen working unit takes its price from.
enum class UnitPriceSource {
    Line,     // the line's own price per basic unit, divided by the rate
    Purchase, // the unit's purchase reference price (SUBRefPrice, BUBRefPrice)
    Sale,     // the unit's selling reference price (SUSRefPrice, BUSRefPrice)
};

// How a document window's lines behave.
struct LineTraits {
    UnitPriceSource unitPrice = UnitPriceSource::Line;
    bool countedQuantity = false;  // stocktaking: a typed working quantity is the counted RealQuantity
    bool highestPriceHint = false; // purchase order: warns when Price exceeds the highest purchase price

    // The traits of the window whose form name or class is `formName`
    // ("frmBuyOrder"), from its bill catalogue row; none for other windows.
    static LineTraits forWindow(const QString &formName);
};

struct LineMessage {
    enum Kind { Hint, Error };
    Kind kind;
    QString text;
    bool operator==(const LineMessage &o) const { return kind == o.kind && text == o.text; }
};

// The outcome of one change: the line as it is now (its written() columns
// changed) and the messages to show, in order. A refused change (stopped)
// carries the line unchanged.
struct LineResult {
    LineValues line;
    QList<LineMessage> messages;
    bool stopped = false;
};

// The whole-bill discount box's answer turned into what to do.
struct WholeBillDiscount {
    bool apply = false;     // write `discount` into the goods lines
    double discount = 0;
    double remembered = 0;  // the window's remembered discount from now on
    QString hint;           // to show (ShowHint) when not empty
};

namespace LineCalculator
{
// Column names.
inline const QString Quantity = QStringLiteral("Quantity");
inline const QString Unit = QStringLiteral("Unit");
inline const QString UnitRate = QStringLiteral("UnitRate");
inline const QString UnitQuantity = QStringLiteral("UnitQuantity");
inline const QString MixUnit = QStringLiteral("MixUnit");
inline const QString OrigPrice = QStringLiteral("OrigPrice");
inline const QString Discount = QStringLiteral("Discount");
inline const QString Price = QStringLiteral("Price");
inline const QString UnitPrice = QStringLiteral("UnitPrice");
inline const QString BuyAmount = QStringLiteral("BuyAmount");
inline const QString SaleAmount = QStringLiteral("SaleAmount");
inline const QString TaxRate = QStringLiteral("TaxRate");
inline const QString TaxAmount = QStringLiteral("TaxAmount");
inline const QString Amount = QStringLiteral("Amount");
inline const QString CKPrice = QStringLiteral("CKPrice");
inline const QString CKAmount = QStringLiteral("CKAmount");
inline const QString RealQuantity = QStringLiteral("RealQuantity");
inline const QString NowCollated = QStringLiteral("NowCollated");
inline const QString Adjust = QStringLiteral("Adjust");
inline const QString GoodsNo = QStringLiteral("GoodsNo");
inline const QString BaseUnit = QStringLiteral("BaseUnit");
inline const QString SmallUnit = QStringLiteral("SmallUnit");
inline const QString BigUnit = QStringLiteral("BigUnit");
inline const QString SmallUnitQty = QStringLiteral("SmallUnitQty");
inline const QString BigUnitQty = QStringLiteral("BigUnitQty");

// Columns whose change runs DetailFieldChanged, TaxFieldChanged and
// CollateFieldChanged.
QStringList DetailColumns();
QStringList TaxColumns();
QStringList CollateColumns();
// Every column the calculator reads or writes.
QStringList LineColumns();

// Texts.
inline const QString QuantityZeroText = QStringLiteral("Quantity  can not be 0!");
inline const QString NegativeTaxText = QStringLiteral("Tax rate can not be negative");
inline const QString NoDiscountText = QStringLiteral("the goods can not be discounts !");
inline const QString HighestPriceText = QStringLiteral("Price greater the highest price,the highest price is: ");
inline const QString OutOfRangeText = QStringLiteral("The number is too large to be calculated!");
inline const QString WholeBillDiscountCaption = QStringLiteral("整单打折");
inline const QString WholeBillDiscountPrompt = QStringLiteral("请输入折扣(%)");
inline const QString NotANumberText = QStringLiteral("请输入数值！");

// A number as the line shows it: general format, up to 15 significant digits.
QString NumberText(double value);

// The operator changed `field` (a quantity, price, discount or amount
// column). `goods` is the line's goods item, nullptr when it has none.
LineResult DetailFieldChanged(const LineValues &line, const QString &field, const LineGoods *goods,
                              const LineTraits &traits);
// The operator changed TaxRate or TaxAmount.
LineResult TaxFieldChanged(const LineValues &line, const QString &field);
// The operator changed NowCollated or Adjust.
LineResult CollateFieldChanged(const LineValues &line, const QString &field);
// The working unit changed: `chosen` is the unit picked in the unit chooser
// (none or empty: the line keeps its Unit). Rate, working quantity and
// working price follow the goods item's units, and the price and quantity
// rules run on the values written.
LineResult UnitChanged(const LineValues &line, const LineGoods &goods, const std::optional<QString> &chosen,
                       const LineTraits &traits);

// The answer of the whole-bill discount box: none when the operator
// cancelled it. A number is applied and remembered; an empty answer applies
// the remembered discount again, or nothing when there is none; anything
// else gives the hint, forgets the remembered discount and changes nothing.
WholeBillDiscount WholeBillDiscountAnswer(const std::optional<QString> &answer, double remembered);
} // namespace LineCalculator
