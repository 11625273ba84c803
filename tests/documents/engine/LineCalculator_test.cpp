// The line calculator: its rules as pure functions (tables of lines, changed
// columns and expected values), and the binding that runs them from a line
// data set's change handlers.
#include "MessageRecorder.h"
#include "PgTest.h"
#include "core/routines/DmQel.h"
#include "documents/engine/LineBinding.h"
#include "documents/engine/LineCalculator.h"
#include "documents/engine/SelectUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

#include <cmath>
#include <limits>

using namespace LineCalculator;

namespace
{

using Values = QList<std::pair<QString, QVariant>>;

// A goods line of a purchase (BuyAmount) or sales (SaleAmount) document in
// the basic unit "box"; `extra` replaces or adds columns.
LineValues goodsLine(const QString &amountColumn, double quantity, double origPrice, double price, double taxRate,
                     const Values &extra = {})
{
    // The figures agree with one another at UnitRate 1, so a test needs to work out only what its
    // one change does. saleLine(10, 12, 11.4, 17) gives 114 before tax, 19.38 tax, 133.38 with tax
    // and a discount of 95.
    const double amount = quantity * price;
    // Price and UnitPrice start equal, and Quantity equals UnitQuantity, because the line is in
    // the basic unit. An OrigPrice of 0 gives Discount 100, which avoids the division. CKPrice is
    // fixed at 7, so CKAmount shows whether a rule carried a new quantity through to the cost.
    LineValues line{{Quantity, quantity},
                    {Unit, QStringLiteral("box")},
                    {UnitRate, 1.0},
                    {UnitQuantity, quantity},
                    {MixUnit, NumberText(quantity) + QStringLiteral("box")},
                    {OrigPrice, origPrice},
                    {Price, price},
                    {UnitPrice, price},
                    {Discount, origPrice == 0 ? 100.0 : price / origPrice * 100},
                    {amountColumn, amount},
                    {TaxRate, taxRate},
                    {TaxAmount, amount * taxRate / 100},
                    {Amount, amount * (1 + taxRate / 100)},
                    {CKPrice, 7.0},
                    {CKAmount, quantity * 7.0},
                    {GoodsNo, QStringLiteral("00001")},
                    {BaseUnit, QStringLiteral("box")},
                    {SmallUnit, QStringLiteral("piece")},
                    {BigUnit, QStringLiteral("case")},
                    {SmallUnitQty, 12.0},
                    {BigUnitQty, 10.0}};
    // The extras go in last and nothing is recomputed after them. A row thus holds the state a
    // change handler meets: the typed column is new and the columns that depend on it are still
    // old. Columns the base line lacks, such as RealQuantity, can be added this way too.
    for (const auto &[column, value] : extra)
        line.declare(column, value);
    return line;
}

// The line carries BuyAmount and has no SaleAmount column, so the rules must find the amount
// before tax under the name the line really has.
LineValues buyLine(double quantity, double origPrice, double price, double taxRate, const Values &extra = {})
{
    return goodsLine(BuyAmount, quantity, origPrice, price, taxRate, extra);
}

// The counterpart with SaleAmount. BoundLines::addLine also takes its starting values from here.
LineValues saleLine(double quantity, double origPrice, double price, double taxRate, const Values &extra = {})
{
    return goodsLine(SaleAmount, quantity, origPrice, price, taxRate, extra);
}

// The goods item of those lines: box, 12 pieces a box, 10 boxes a case.
LineGoods boxGoods()
{
    // The units and sizes repeat those in goodsLine, and the two must stay in step: the detail
    // rows put size 0 on the line itself, while the unit rows put it on the goods item. The four
    // reference prices differ, so an expected price shows which one was used: 1.5 for pieces on a
    // sales order, 150 for cases on a purchase order.
    LineGoods goods;
    goods.BaseUnit = QStringLiteral("box");
    goods.SmallUnit = QStringLiteral("piece");
    goods.BigUnit = QStringLiteral("case");
    goods.SmallUnitQty = 12;
    goods.BigUnitQty = 10;
    goods.SUBRefPrice = 1.25;
    goods.SUSRefPrice = 1.5;
    goods.BUBRefPrice = 150;
    goods.BUSRefPrice = 210;
    return goods;
}

// Works on its own copy, so the item passed in keeps its values. The tests use flag 1 for goods
// whose discount is put back to 100, and a MaxBPrice of 30 to bring up the highest price hint.
LineGoods withGoods(LineGoods goods, int discountFlag, double maxBPrice)
{
    goods.DiscountFlag = discountFlag;
    goods.MaxBPrice = maxBPrice;
    return goods;
}

// Putting the kind in front of the text lets one list comparison check the kind, wording, number
// and order of the messages. A kind other than Error reads as Hint.
QStringList texts(const QList<LineMessage> &messages)
{
    QStringList out;
    for (const LineMessage &m : messages)
        out << QStringLiteral("%1 %2").arg(m.kind == LineMessage::Error ? "Error" : "Hint", m.text);
    return out;
}

// Compares the expected values (numbers within 1e-9, texts exactly) and,
// for every other column, that it kept its value.
void expectLine(const LineValues &before, const LineValues &after, const Values &expected, const std::string &name)
{
    // Names are folded before they are compared, so a column spelt in another case in the expected
    // values is not checked a second time as one that had to stay unchanged.
    QStringList checked;
    for (const auto &[column, value] : expected) {
        checked << column.toCaseFolded();
        // A failed ASSERT leaves only this function, so the caller's loop still goes on to its
        // next row.
        ASSERT_TRUE(after.has(column)) << name << ": " << column.toStdString();
        // The type of the expected value picks the comparison. A row must therefore give numbers
        // as doubles and units as text.
        if (value.typeId() == QMetaType::QString)
            EXPECT_EQ(after.text(column), value.toString()) << name << ": " << column.toStdString();
        else
            EXPECT_NEAR(after.number(column), value.toDouble(), 1e-9) << name << ": " << column.toStdString();
    }
    // Columns that no row lists are compared without tolerance: a rule that writes back a slightly
    // different number fails here. Columns the line did not have before are skipped.
    for (const QString &column : LineColumns()) {
        if (checked.contains(column.toCaseFolded()) || !before.has(column))
            continue;
        EXPECT_EQ(after.value(column), before.value(column)) << name << ": " << column.toStdString() << " changed";
    }
    // Catches a division by a zero quantity, rate or unit size that ends up as infinity or NaN in
    // a written column, whether or not the row lists that column.
    for (const QString &column : after.written()) {
        const QVariant v = after.value(column);
        if (v.typeId() == QMetaType::Double)
            EXPECT_TRUE(std::isfinite(v.toDouble())) << name << ": " << column.toStdString();
    }
}

// One change by the operator and its whole outcome. The last members can be left out of a row: no
// messages are then expected and the calculation is expected to run through.
struct DetailCase {
    const char *name;
    LineValues line;
    QString field; // the column the operator changed, already holding its new value
    // When empty, the calculator is given a null pointer, as for a line whose goods item is not
    // known.
    std::optional<LineGoods> goods;
    // The window class name from which LineTraits takes the rules that differ between documents;
    // rows where it makes no difference leave it empty.
    QString form;
    Values expected; // every other column keeps its value
    // Written as texts() returns them, with the kind in front.
    QStringList messages;
    // True when the rule refuses the change. A hint alone does not stop it: the purchase price
    // above the limit is reported and still calculated.
    bool stopped = false;
};

} // namespace

// Forwards, a discount of 80 on 50 gives 40, times 3 is 120, plus 17 % tax of 20.4 is 140.4.
// Backwards, 117 with tax is divided by 1.17 to give 100 and by the quantity 10 to give a price of
// 10. An amount typed before tax also resets the discount (40 of 50 is 80), while one typed with
// tax leaves it as it was.
TEST(LineCalculator, DetailRulesKeepTheLineConsistent)
{
    // Multiplying this by itself overflows to infinity. The row expects an error and an otherwise
    // untouched line instead of an infinite amount.
    const double huge = std::numeric_limits<double>::max();
    // UnitRate is the number of working units in one basic unit: 12 for pieces, 0.1 for cases. So
    // 30 pieces are 30 / 12 = 2.5 boxes, 25 boxes are 2.5 cases, and 1.5 a piece is 18 a box. A
    // rate of 0 counts as 1, and a unit size of 0 leaves rate and working quantity alone while the
    // amounts still follow. In frmCKCheck the counted quantity goes to RealQuantity, and Quantity
    // and the amounts stay.
    const QList<DetailCase> cases{
        {"discount 80 % of 50 on 3 at 17 % tax", buyLine(3, 50, 50, 17, {{Discount, 80.0}}), Discount, boxGoods(), {},
         {{Price, 40.0}, {UnitPrice, 40.0}, {BuyAmount, 120.0}, {TaxAmount, 20.4}, {Amount, 140.4}}},
        {"amount with tax 117 on 10 at 17 %", saleLine(10, 12, 11.4, 17, {{Amount, 117.0}}), Amount, boxGoods(), {},
         {{SaleAmount, 100.0}, {TaxAmount, 17.0}, {Price, 10.0}, {UnitPrice, 10.0}}},
        {"price typed on a line without OrigPrice", buyLine(2, 0, 3, 0, {{Price, 5.0}}), Price, boxGoods(), {},
         {{Discount, 100.0}, {BuyAmount, 10.0}, {TaxAmount, 0.0}, {Amount, 10.0}, {UnitPrice, 5.0}}},
        {"discount 0 turns into 100 and keeps the price", buyLine(2, 50, 40, 0, {{Discount, 0.0}}), Discount,
         boxGoods(), {}, {{Discount, 100.0}}},
        {"amount before tax on quantity 0", buyLine(0, 50, 40, 17, {{BuyAmount, 80.0}}), BuyAmount, boxGoods(), {},
         {{BuyAmount, 80.0}}, {"Error Quantity  can not be 0!"}, true},
        {"amount with tax on quantity 0", saleLine(0, 50, 40, 17, {{Amount, 80.0}}), Amount, boxGoods(), {},
         {{Amount, 80.0}}, {"Error Quantity  can not be 0!"}, true},
        {"amount with tax at -100 % tax", saleLine(2, 50, 40, -100, {{Amount, 80.0}}), Amount, boxGoods(), {},
         {{Amount, 80.0}}, {"Error Tax rate can not be negative"}, true},
        {"amount before tax with a discount recomputes it", saleLine(4, 50, 50, 10, {{SaleAmount, 160.0}}),
         SaleAmount, boxGoods(), {},
         {{Price, 40.0}, {Discount, 80.0}, {Amount, 176.0}, {TaxAmount, 16.0}, {UnitPrice, 40.0}}},
        {"amount before tax without OrigPrice keeps the discount", saleLine(4, 0, 5, 0, {{SaleAmount, 30.0}}),
         SaleAmount, boxGoods(), {}, {{Price, 7.5}, {Amount, 30.0}, {TaxAmount, 0.0}, {UnitPrice, 7.5}}},
        {"counted working quantity in stocktaking",
         saleLine(2, 10, 10, 0, {{Unit, "piece"}, {UnitRate, 12.0}, {UnitQuantity, 30.0}, {RealQuantity, 0.0}}),
         UnitQuantity, boxGoods(), QStringLiteral("frmCKCheck"), {{RealQuantity, 2.5}, {MixUnit, "30piece"}}},
        {"working quantity elsewhere",
         saleLine(2, 10, 10, 0, {{Unit, "piece"}, {UnitRate, 12.0}, {UnitQuantity, 30.0}, {RealQuantity, 0.0}}),
         UnitQuantity, boxGoods(), QStringLiteral("frmCKOther"),
         {{Quantity, 2.5}, {MixUnit, "30piece"}, {SaleAmount, 25.0}, {Amount, 25.0}, {CKAmount, 17.5}}},
        {"working price in pieces", saleLine(2, 20, 20, 0, {{Unit, "piece"}, {UnitRate, 12.0}, {UnitPrice, 1.5}}),
         UnitPrice, boxGoods(), {}, {{Price, 18.0}, {Discount, 90.0}, {SaleAmount, 36.0}, {Amount, 36.0}}},
        {"quantity in the small unit", buyLine(3, 10, 10, 0, {{Unit, "piece"}, {Quantity, 4.0}}), Quantity,
         boxGoods(), {},
         {{BuyAmount, 40.0}, {Amount, 40.0}, {CKAmount, 28.0}, {UnitRate, 12.0}, {UnitQuantity, 48.0},
          {MixUnit, "48piece"}}},
        {"quantity in the packing unit", buyLine(3, 10, 10, 0, {{Unit, "case"}, {Quantity, 25.0}}), Quantity,
         boxGoods(), {},
         {{BuyAmount, 250.0}, {Amount, 250.0}, {CKAmount, 175.0}, {UnitRate, 0.1}, {UnitQuantity, 2.5},
          {MixUnit, "2.5case"}}},
        {"quantity in a packing unit of size 0",
         buyLine(3, 10, 10, 0, {{Unit, "case"}, {Quantity, 4.0}, {BigUnitQty, 0.0}}), Quantity, boxGoods(), {},
         {{BuyAmount, 40.0}, {Amount, 40.0}, {CKAmount, 28.0}}},
        {"quantity in a small unit of size 0",
         buyLine(3, 10, 10, 0, {{Unit, "piece"}, {Quantity, 4.0}, {SmallUnitQty, 0.0}}), Quantity, boxGoods(), {},
         {{BuyAmount, 40.0}, {Amount, 40.0}, {CKAmount, 28.0}}},
        {"price on a line whose UnitRate is 0", buyLine(2, 10, 10, 0, {{UnitRate, 0.0}, {Price, 8.0}}), Price,
         boxGoods(), {},
         {{Discount, 80.0}, {BuyAmount, 16.0}, {Amount, 16.0}, {UnitPrice, 8.0}}},
        {"working quantity on a line whose UnitRate is 0",
         buyLine(2, 10, 10, 0, {{UnitRate, 0.0}, {UnitQuantity, 5.0}}), UnitQuantity, boxGoods(), {},
         {{Quantity, 5.0}, {MixUnit, "5box"}, {BuyAmount, 50.0}, {Amount, 50.0}, {CKAmount, 35.0}}},
        {"goods that may not be discounted", buyLine(3, 50, 50, 0, {{Discount, 80.0}}), Discount,
         withGoods(boxGoods(), 1, 0), {}, {{Discount, 100.0}},
         {"Hint the goods can not be discounts !"}},
        {"price above the highest purchase price in a purchase order", buyLine(2, 30, 30, 0, {{Price, 35.5}}), Price,
         withGoods(boxGoods(), 0, 30), QStringLiteral("frmBuyOrder"),
         {{Discount, 35.5 / 30 * 100}, {BuyAmount, 71.0}, {Amount, 71.0}, {UnitPrice, 35.5}},
         {"Hint Price greater the highest price,the highest price is: 30"}},
        {"the same price in a purchase return", buyLine(2, 30, 30, 0, {{Price, 35.5}}), Price,
         withGoods(boxGoods(), 0, 30), QStringLiteral("frmBuyReturnOrder"),
         {{Discount, 35.5 / 30 * 100}, {BuyAmount, 71.0}, {Amount, 71.0}, {UnitPrice, 35.5}}},
        {"OrigPrice typed recomputes nothing", buyLine(2, 30, 30, 0, {{OrigPrice, 40.0}}), OrigPrice, boxGoods(), {},
         {{OrigPrice, 40.0}}},
        {"an amount too large to compute", buyLine(2, 10, 10, 0, {{Quantity, huge}, {Price, huge}}), Quantity,
         boxGoods(), {}, {{Quantity, huge}, {Price, huge}},
         {"Error The number is too large to be calculated!"}, true},
    };
    for (const DetailCase &c : cases) {
        // The pointer refers to the goods held in the row, which outlives the call.
        const LineResult r = DetailFieldChanged(c.line, c.field, c.goods ? &*c.goods : nullptr,
                                                LineTraits::forWindow(c.form));
        EXPECT_EQ(r.stopped, c.stopped) << c.name;
        EXPECT_EQ(texts(r.messages), c.messages) << c.name;
        // Runs for refused changes as well: there the typed value must stay in its column and the
        // others must be untouched.
        expectLine(c.line, r.line, c.expected, c.name);
    }
}

TEST(LineCalculator, LinesWithoutAmountBeforeTaxGetNoAmount)
{
    // A stock line: quantity, price and cost only.
    const LineValues line{{Quantity, 5.0}, {Price, 4.0}, {OrigPrice, 4.0}, {Discount, 100.0},
                          {CKPrice, 3.0},  {CKAmount, 0.0}, {Amount, 1.0}};
    // Neither a goods item nor window traits are given, and the line has no unit or tax columns.
    // The cost still follows as 5 * 3 = 15, but Amount stays at 1 and does not become 5 * 4,
    // because there is no BuyAmount or SaleAmount to derive it from.
    const LineResult r = DetailFieldChanged(line, Quantity, nullptr, {});
    expectLine(line, r.line, {{CKAmount, 15.0}}, "stock line");
}

// Has no goods, window or messages, since TaxFieldChanged works from the line and the changed
// column alone.
struct TaxCase {
    const char *name;
    LineValues line;
    QString field;
    Values expected;
};

TEST(LineCalculator, TaxAndSettledAmounts)
{
    // On 100 before tax, a rate of 17 gives 17 tax and 117 in total, and a typed tax of 13 gives
    // back a rate of 13 and a total of 113. With an amount of 0 no rate can be derived, so the old
    // 5 stays. A column that is not about tax changes nothing.
    const QList<TaxCase> cases{
        {"tax rate", saleLine(10, 10, 10, 0, {{TaxRate, 17.0}}), TaxRate, {{Amount, 117.0}, {TaxAmount, 17.0}}},
        {"tax amount", saleLine(10, 10, 10, 0, {{TaxAmount, 13.0}}), TaxAmount, {{TaxRate, 13.0}, {Amount, 113.0}}},
        {"tax amount on an amount of 0", saleLine(0, 10, 10, 5, {{TaxAmount, 13.0}}), TaxAmount, {{TaxAmount, 13.0}}},
        {"another column", saleLine(10, 10, 10, 5, {{Price, 3.0}}), Price, {{Price, 3.0}}},
    };
    for (const TaxCase &c : cases)
        expectLine(c.line, TaxFieldChanged(c.line, c.field).line, c.expected, c.name);

    // After a tax change on a sales line a new amount still sets the price.
    const LineResult taxed = TaxFieldChanged(saleLine(10, 10, 10, 0, {{TaxRate, 17.0}}), TaxRate);
    // The result holds the whole line and not just the written columns, so it can be the input of
    // the next change. An amount of 80 on 10 gives a price of 8, a discount of 80, tax of 13.6 at
    // the 17 % set before, and 93.6 in total.
    LineValues typed = taxed.line;
    typed.set(SaleAmount, 80.0);
    expectLine(typed, DetailFieldChanged(typed, SaleAmount, nullptr, {}).line,
               {{Price, 8.0}, {Discount, 80.0}, {Amount, 93.6}, {TaxAmount, 13.6}, {UnitPrice, 8.0}}, "after tax");

    // Adjust carries its own sign and is added: 50 + (-2.5) = 47.5. A change of Amount itself is
    // no reason to recompute, so the second check expects it to stay at 0.
    const LineValues payment{{NowCollated, 50.0}, {Adjust, -2.5}, {Amount, 0.0}};
    expectLine(payment, CollateFieldChanged(payment, Adjust).line, {{Amount, 47.5}}, "settled");
    expectLine(payment, CollateFieldChanged(payment, Amount).line, {}, "settled, other column");
}

struct UnitCase {
    const char *name;
    LineValues line;
    LineGoods goods;
    // Empty when the chooser was closed without a choice; the line must then stay exactly as it
    // was.
    std::optional<QString> chosen;
    QString form;
    Values expected;
};

TEST(LineCalculator, AChosenUnitSetsRateWorkingQuantityAndPrice)
{
    // A unit of size 0 gives no usable rate. The rows with these items expect the chosen name in
    // Unit and no other change, so prices and quantities are never divided by 0.
    LineGoods noPacking = boxGoods();
    noPacking.BigUnitQty = 0;
    LineGoods noSmall = boxGoods();
    noSmall.SmallUnitQty = 0;
    // The quantity in boxes survives a change of unit; only its expression in the working unit
    // changes. On a sales order 2 boxes become 24 pieces at the reference price 1.5, so 18 a box,
    // a discount of 90 and an amount of 36. On a purchase order 20 boxes become 2 cases at 150, so
    // 15 a box. In frmCKOther no reference price is taken: 20 a box stays and is shown as 20 / 12
    // a piece. Going back to boxes keeps the price of 18.
    const QList<UnitCase> cases{
        {"12 pieces a box at 1.5 on a sales order", saleLine(2, 20, 20, 0), boxGoods(), QStringLiteral("piece"),
         QStringLiteral("frmSaleOrder"),
         {{Unit, "piece"}, {UnitRate, 12.0}, {UnitPrice, 1.5}, {Price, 18.0}, {Discount, 90.0}, {SaleAmount, 36.0},
          {Amount, 36.0}, {UnitQuantity, 24.0}, {Quantity, 2.0}, {MixUnit, "24piece"}}},
        {"pieces in a stock document keep the price", buyLine(2, 20, 20, 0), boxGoods(), QStringLiteral("piece"),
         QStringLiteral("frmCKOther"),
         {{Unit, "piece"}, {UnitRate, 12.0}, {UnitPrice, 20.0 / 12}, {Price, 20.0}, {Discount, 100.0},
          {BuyAmount, 40.0}, {Amount, 40.0}, {UnitQuantity, 24.0}, {Quantity, 2.0}, {MixUnit, "24piece"}}},
        {"cases on a purchase order", buyLine(20, 16, 16, 0), boxGoods(), QStringLiteral("case"),
         QStringLiteral("frmBuyOrder"),
         {{Unit, "case"}, {UnitRate, 0.1}, {UnitPrice, 150.0}, {Price, 15.0}, {Discount, 15.0 / 16 * 100},
          {BuyAmount, 300.0}, {Amount, 300.0}, {UnitQuantity, 2.0}, {Quantity, 20.0}, {MixUnit, "2case"}}},
        {"back to boxes", saleLine(2, 20, 18, 0, {{Unit, "piece"}, {UnitRate, 12.0}, {UnitQuantity, 24.0},
                                                  {UnitPrice, 1.5}, {MixUnit, "24piece"}}),
         boxGoods(), QStringLiteral("box"), QStringLiteral("frmSaleOrder"),
         {{Unit, "box"}, {UnitRate, 1.0}, {UnitPrice, 18.0}, {Discount, 90.0}, {UnitQuantity, 2.0}, {MixUnit, "2box"}}},
        {"a packing unit of size 0", saleLine(2, 20, 20, 0), noPacking, QStringLiteral("case"),
         QStringLiteral("frmSaleOrder"), {{Unit, "case"}}},
        {"a small unit of size 0", saleLine(2, 20, 20, 0), noSmall, QStringLiteral("piece"),
         QStringLiteral("frmSaleOrder"), {{Unit, "piece"}}},
        {"closed without choosing", saleLine(2, 20, 20, 0), boxGoods(), std::nullopt, QStringLiteral("frmSaleOrder"),
         {}},
    };
    for (const UnitCase &c : cases) {
        const LineResult r = UnitChanged(c.line, c.goods, c.chosen, LineTraits::forWindow(c.form));
        EXPECT_FALSE(r.stopped) << c.name;
        EXPECT_TRUE(r.messages.isEmpty()) << c.name;
        expectLine(c.line, r.line, c.expected, c.name);
    }
}

TEST(LineCalculator, WholeBillDiscountAnswers)
{
    // An answer without a value means the question was cancelled, while an empty text means it was
    // confirmed with nothing typed. Only the second falls back on the remembered discount.
    struct Case {
        const char *name;
        std::optional<QString> answer;
        double remembered;
        WholeBillDiscount expected;
    };
    // The expected values are apply, discount, remembered and hint, in that order. Blanks around a
    // number are ignored. Cancelling keeps the remembered 85, but a text that is not a number sets
    // it back to 0, so a later empty answer no longer applies it.
    const QList<Case> cases{
        {"cancelled", std::nullopt, 85, {false, 0, 85, {}}},
        {"a number", QStringLiteral(" 80 "), 0, {true, 80, 80, {}}},
        {"empty, nothing remembered", QString(), 0, {false, 0, 0, {}}},
        {"empty, remembered", QString(), 85, {true, 85, 85, {}}},
        {"not a number", QStringLiteral("8o"), 85, {false, 0, 0, QStringLiteral("请输入数值！")}},
    };
    for (const Case &c : cases) {
        const WholeBillDiscount d = WholeBillDiscountAnswer(c.answer, c.remembered);
        EXPECT_EQ(d.apply, c.expected.apply) << c.name;
        // The discount has a meaning only when it is to be applied, so the 0 in the other rows is
        // not checked.
        if (d.apply)
            EXPECT_EQ(d.discount, c.expected.discount) << c.name;
        EXPECT_EQ(d.remembered, c.expected.remembered) << c.name;
        EXPECT_EQ(d.hint, c.expected.hint) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The binding on a data set

namespace
{

// Lines of a sales document whose goods items are those of `goods` by GoodsNo.
class BoundLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Leaves out the cost columns and RealQuantity, so the handlers also run on a data set
        // that lacks some of the calculator's columns.
        for (const QString &f : {Quantity, UnitRate, UnitQuantity, OrigPrice, Price, UnitPrice, Discount, SaleAmount,
                                 TaxRate, TaxAmount, Amount, SmallUnitQty, BigUnitQty})
            lines.addField(f, QMetaType(QMetaType::Double));
        for (const QString &f : {GoodsNo, Unit, MixUnit, BaseUnit, SmallUnit, BigUnit})
            lines.addField(f, QMetaType(QMetaType::QString));
        lines.createDataSet();
        // Both items have the same units and prices and differ in the discount flag, so a
        // different outcome between their lines comes from that flag.
        goods.insert(QStringLiteral("00001"), boxGoods());
        goods.insert(QStringLiteral("00002"), withGoods(boxGoods(), 1, 0));
    }

    // Appends a line in boxes, before the handlers are hooked.
    void addLine(const QString &goodsNo, double quantity, double price)
    {
        // Has to come before bind(): with the handlers hooked, each setValue below would start a
        // calculation on a half-filled line. OrigPrice and Price are equal, so the line starts at
        // discount 100. An empty goodsNo is stored as null, which marks a line without goods.
        lines.append();
        const LineValues line = saleLine(quantity, price, price, 0, {{GoodsNo, goodsNo}});
        for (const QString &column : LineColumns())
            if (lines.hasField(column) && line.has(column))
                lines.setValue(column, goodsNo.isEmpty() && column == GoodsNo ? QVariant() : line.value(column));
        lines.post();
    }

    // The caller must keep the returned binding for as long as the handlers are wanted, since they
    // go away with it.
    std::unique_ptr<LineBinding> bind(const QString &form, const std::optional<QString> &chosen = std::nullopt)
    {
        auto binding = std::make_unique<LineBinding>(lines, LineTraits::forWindow(form));
        // Replaces reading the database by a look-up in `goods`; an unknown or null number gives
        // no item.
        binding->setGoodsReader([this](const QVariant &no) -> std::optional<LineGoods> {
            if (!goods.contains(no.toString()))
                return std::nullopt;
            return goods.value(no.toString());
        });
        // `chosen` is captured by value because the reference ends with bind(), while the chooser
        // runs later, when a unit changes.
        binding->setUnitChooser([this, chosen](const LineGoods &g) {
            offered << g.BaseUnit;
            return chosen;
        });
        // Hooked last, when the reader and the chooser that the handlers call are already in
        // place.
        binding->HookDetailFields();
        return binding;
    }

    MessageRecorder messages;
    DataSet lines;
    QHash<QString, LineGoods> goods;
    // Gets one entry each time the chooser is asked, so a test can tell both whether and how often
    // it was.
    QStringList offered;
};

} // namespace

TEST_F(BoundLines, SwitchingTwoBoxesToPiecesPricesThemByThePieceAndKeepsTheQuantity)
{
    addLine(QStringLiteral("00001"), 2, 20);
    const auto binding = bind(QStringLiteral("frmSaleOrder"), QStringLiteral("piece"));
    lines.first();
    lines.edit();
    lines.setValue(Unit, QString()); // the unit cell's button clears it

    // Exactly one entry: the handler writes the chosen unit into the same column that started it,
    // and that write must not ask for a unit again.
    EXPECT_EQ(offered, QStringList{QStringLiteral("box")});
    EXPECT_EQ(lines.text(Unit), QStringLiteral("piece"));
    EXPECT_DOUBLE_EQ(lines.value(UnitRate).toDouble(), 12);
    EXPECT_DOUBLE_EQ(lines.value(UnitPrice).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(lines.value(Price).toDouble(), 18);
    EXPECT_DOUBLE_EQ(lines.value(Discount).toDouble(), 90);
    EXPECT_DOUBLE_EQ(lines.value(SaleAmount).toDouble(), 36);
    EXPECT_DOUBLE_EQ(lines.value(UnitQuantity).toDouble(), 24);
    EXPECT_DOUBLE_EQ(lines.value(Quantity).toDouble(), 2);
    EXPECT_EQ(lines.text(MixUnit), QStringLiteral("24piece"));
    EXPECT_TRUE(messages.empty());
    // The handlers must be attached again after the binding's own writes, otherwise the next value
    // typed would no longer be calculated.
    for (const QString &f : {Unit, Price, UnitPrice, UnitQuantity, TaxRate})
        EXPECT_FALSE(lines.isHandlerDetached(f)) << f.toStdString();

    // Typing a quantity afterwards goes on in pieces.
    lines.setValue(UnitQuantity, 36.0);
    // 36 pieces at 12 a box are 3 boxes, and 3 * 18 = 54: rate and price from the chosen unit stay
    // in force.
    EXPECT_DOUBLE_EQ(lines.value(Quantity).toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines.value(SaleAmount).toDouble(), 54);
    EXPECT_EQ(lines.text(MixUnit), QStringLiteral("36piece"));
}

TEST_F(BoundLines, HandlersRecomputeRefuseWithTheMessageAndIgnoreLinesWithoutGoods)
{
    addLine(QStringLiteral("00001"), 0, 50);
    addLine(QString(), 1, 5);
    const auto binding = bind(QStringLiteral("frmSaleOrder"));

    lines.first();
    lines.edit();
    // The quantity is still 0, so no price can be derived from this amount. The refusal must show
    // its message once and leave the price at 50.
    lines.setValue(SaleAmount, 80.0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Quantity  can not be 0!")});
    EXPECT_DOUBLE_EQ(lines.value(Price).toDouble(), 50); // nothing recomputed
    // With a quantity the same line calculates again: discount 80 makes 50 into 40 and the amount
    // 2 * 40 = 80, and the tax rate of 10 then brings the total to 88.
    lines.setValue(Quantity, 2.0);
    lines.setValue(Discount, 80.0);
    EXPECT_DOUBLE_EQ(lines.value(Price).toDouble(), 40);
    EXPECT_DOUBLE_EQ(lines.value(SaleAmount).toDouble(), 80);
    lines.setValue(TaxRate, 10.0);
    EXPECT_DOUBLE_EQ(lines.value(Amount).toDouble(), 88);
    lines.post();

    // A line without goods item offers no units and keeps its unit.
    lines.next();
    lines.edit();
    lines.setValue(Unit, QStringLiteral("piece"));
    // The reader finds no goods for the null number, so the chooser is not asked and no rate is
    // set, although "piece" would mean 12 for the goods of the first line.
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_DOUBLE_EQ(lines.value(UnitRate).toDouble(), 1);
    lines.post();
}

TEST_F(BoundLines, WholeBillDiscountStopsAtTheFirstLineWithoutGoodsAndCancelChangesNothing)
{
    // Row 0 takes the discount, row 1 refuses it, row 2 has no goods and ends the pass, and row 3
    // would take it if the pass went on.
    addLine(QStringLiteral("00001"), 2, 50);
    addLine(QStringLiteral("00002"), 1, 30); // may not be discounted
    addLine(QString(), 0, 0);
    addLine(QStringLiteral("00001"), 4, 10);
    lines.moveTo(1);
    lines.edit();
    // No handler runs yet, so Discount stays at 100 beside a price of 27. The price of 30 expected
    // later shows that refusing the discount also recomputes the price from OrigPrice.
    lines.setValue(Price, 27.0); // a price typed below OrigPrice before hooking
    lines.post();
    const auto binding = bind(QStringLiteral("frmSaleOrder"));

    // Copies each field of each row, so a change to a column the test does not name is noticed
    // too.
    const auto snapshot = [this] {
        QList<QVariantList> rows;
        for (int r = 0; r < lines.recordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < lines.fieldCount(); ++f)
                row << lines.valueAt(r, f);
            rows << row;
        }
        return rows;
    };
    const auto before = snapshot();
    // The three answers that apply nothing: cancelled, empty with nothing remembered, and not a
    // number. Only the last one shows a message.
    EXPECT_FALSE(binding->NAllDiscount(std::nullopt));
    EXPECT_FALSE(binding->NAllDiscount(QString()));
    EXPECT_FALSE(binding->NAllDiscount(QStringLiteral("abc")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请输入数值！")});
    messages.clear();

    EXPECT_TRUE(binding->NAllDiscount(QStringLiteral("80")));
    // The number is kept in the binding, where a later empty answer finds it.
    EXPECT_EQ(binding->fltNAllDiscount, 80);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, Price).toDouble(), 40);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, SaleAmount).toDouble(), 80);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, Discount).toDouble(), 100);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, Price).toDouble(), 30);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("the goods can not be discounts !")});
    // Row 3 has goods that may be discounted, but it lies behind the line without goods and so
    // keeps its discount and price.
    EXPECT_DOUBLE_EQ(lines.valueAt(3, Discount).toDouble(), 100);
    EXPECT_DOUBLE_EQ(lines.valueAt(3, Price).toDouble(), 10);
    // The pass must not leave a line in edit state behind it.
    EXPECT_EQ(lines.state(), DataSet::State::Browse);
}

TEST_F(BoundLines, TheBindingTakesItsHandlersAwayWhenItEnds)
{
    addLine(QStringLiteral("00001"), 2, 50);
    {
        // The inner block ends the binding while the data set lives on, which is the order the
        // binding has to allow for.
        const auto binding = bind(QString());
        EXPECT_TRUE(lines.hasFieldChangeHandler(Discount));
        EXPECT_TRUE(lines.hasFieldChangeHandler(Unit));
        EXPECT_FALSE(lines.hasFieldChangeHandler(NowCollated));
    }
    EXPECT_FALSE(lines.hasFieldChangeHandler(Discount));
    lines.first();
    lines.edit();
    // With a handler still attached this would bring the price down to 25; it stays at 50.
    lines.setValue(Discount, 50.0);
    EXPECT_DOUBLE_EQ(lines.value(Price).toDouble(), 50);
    lines.cancel();
}

// The goods item read from the account database, and the unit chooser the
// binding opens by default.
class LineGoodsDb : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the insert would run on a database that was not prepared.
        if (HasFatalFailure())
            return;
        openSecond(QString::fromLatin1(TDMFM::ConnectionName)); // the shared connection
        // The packing unit has an empty name and size 0, so the chooser has two units to offer.
        // The discount flag is set, which the last price check relies on.
        sqlCommand(db(), QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, SmallUnit,"
                                        " SmallUnitQty, BigUnit, BigUnitQty, SUSRefPrice, DiscountFlag, MaxBPrice)"
                                        " values ('00001', '00001', 'Tea', 'box', 'piece', 12, '', 0, 1.5, 1, 30)"));
    }
};

TEST_F(LineGoodsDb, ReadsTheGoodsUnitsAndTheChooserOffersTheNonEmptyOnes)
{
    const std::optional<LineGoods> goods = ReadLineGoods(db(), QStringLiteral("00001"));
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->BaseUnit, QStringLiteral("box"));
    EXPECT_EQ(goods->SmallUnit, QStringLiteral("piece"));
    EXPECT_DOUBLE_EQ(goods->SmallUnitQty, 12);
    EXPECT_DOUBLE_EQ(goods->SUSRefPrice, 1.5);
    EXPECT_EQ(goods->DiscountFlag, 1);
    EXPECT_DOUBLE_EQ(goods->MaxBPrice, 30);
    // The quote belongs to the number looked up, so the result is simply no item. The table must
    // still be there afterwards, since the chooser below needs the same goods.
    EXPECT_FALSE(ReadLineGoods(db(), QStringLiteral("'; drop table JBGoods; --")));

    ScopedWindowClass chooser(TfrmSelectUnit::windowClass());
    QStringList listed;
    // Has to exist before the unit change, because the modal dialog holds up the test until it is
    // answered. The callback takes the operator's part: it notes the units listed and picks row 1,
    // the second one, counted from 0.
    ScopedModalRunner runner([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmSelectUnit *>(w);
        ASSERT_TRUE(dialog);
        listed = dialog->Units();
        dialog->ChooseRow(1);
    });
    DataSet lines;
    // There are no columns for the unit names and sizes, so the rate of 12 can come only from the
    // goods item in the database.
    for (const QString &f : {Quantity, UnitRate, UnitQuantity, OrigPrice, Price, UnitPrice, Discount, SaleAmount})
        lines.addField(f, QMetaType(QMetaType::Double));
    for (const QString &f : {GoodsNo, Unit, MixUnit})
        lines.addField(f, QMetaType(QMetaType::QString));
    lines.createDataSet();
    lines.append();
    // Filled before the binding exists, so the values stay as given and nothing is calculated on
    // the way.
    for (const auto &[f, v] : Values{{GoodsNo, "00001"}, {Unit, "box"}, {Quantity, 2.0}, {UnitRate, 1.0},
                                     {UnitQuantity, 2.0}, {OrigPrice, 20.0}, {Price, 20.0}, {UnitPrice, 20.0},
                                     {Discount, 100.0}, {SaleAmount, 40.0}})
        lines.setValue(f, v);
    // Gets neither a reader nor a chooser, unlike the one made by BoundLines::bind, so the
    // binding's defaults are used: the database and the real dialog.
    LineBinding binding(lines, LineTraits::forWindow(QStringLiteral("frmSaleOrder")));
    binding.HookDetailFields();
    binding.UnitChanged();

    // The empty packing unit is left out of the list.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("box"), QStringLiteral("piece")}));
    EXPECT_EQ(lines.text(Unit), QStringLiteral("piece"));
    // 1.5 a piece times 12 is 18, below the original 20, although these goods may not be
    // discounted: the flag stops a typed discount but not the price that comes with a unit.
    EXPECT_DOUBLE_EQ(lines.value(Price).toDouble(), 18);
    EXPECT_DOUBLE_EQ(lines.value(SaleAmount).toDouble(), 36);
}
