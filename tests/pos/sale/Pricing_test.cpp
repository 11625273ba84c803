// Line pricing, totals, points and payment arithmetic over plain values.
#include "pos/core/PosContext.h"
#include "pos/sale/Payment.h"
#include "pos/sale/Pricing.h"

#include <gtest/gtest.h>

using namespace till;

// Many decimal fractions have no exact binary form: 1.005 is stored a little below its value, and
// rounding the binary number would give 1.00. Working on the decimal text gives the 1.01 a
// customer expects.
TEST(RoundAmount, HalfAwayFromZeroOnTheDecimalText)
{
    struct Case {
        double value;
        int places;
        double expected;
    };
    // The halves go away from zero on both sides, so 0.125 becomes 0.13 and -0.125 becomes -0.13.
    // The product 1.234 x 3 and the sum 0.1 + 0.2 carry binary remainders that must not show in
    // the result.
    const Case cases[] = {
        {1.234 * 3, 2, 3.70},
        {1.234 * 3, 3, 3.702},
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {2.675, 2, 2.68},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {9.995, 2, 10.0},
        {10.126, 2, 10.13},
        {0.1 + 0.2, 1, 0.3},
        {12345678.125, 2, 12345678.13},
        {0.0004, 3, 0.0},
        {7, 0, 7},
        {-2.5, 0, -3},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundAmount(c.value, c.places), c.expected) << c.value << " to " << c.places;
}

// The arguments are price, quantity, discount in percent and decimal places. 1.234 x 3 is 3.702,
// which gives 3.70, 4 or 3.702 depending on the places.
TEST(LinePricing, AmountFollowsTheAmountPointAndTheDiscount)
{
    EXPECT_DOUBLE_EQ(LineAmount(1.234, 3, 100, 2), 3.70);
    EXPECT_DOUBLE_EQ(LineAmount(1.234, 3, 100, 0), 4) << "AmountPoint 0: whole amounts";
    EXPECT_DOUBLE_EQ(LineAmount(1.234, 3, 100, 3), 3.702);
    EXPECT_EQ(PosContextData().AmountPoint, 3) << "3 places when the setting is absent";
    // 10 x 3 at 90 percent is 27: the discount is the part that is paid, not the part taken off.
    EXPECT_DOUBLE_EQ(LineAmount(10, 3, 90, 2), 27);
    EXPECT_DOUBLE_EQ(LineAmount(2.5, -2, 100, 2), -5) << "a return";
    EXPECT_DOUBLE_EQ(LineCostAmount(1.111, 3), 1.111 * 3) << "cost amounts stay unrounded";
}

namespace
{

// A fixed time passed into the rules, so promotions begin and end relative to it and not to the
// clock of the machine.
const QDateTime Now(QDate(2024, 3, 10), QTime(12, 0));

// Each price differs from the others, so a result shows which one was used.
GoodsPrices goods()
{
    GoodsPrices g;
    g.GoodsNo = QStringLiteral("G1");
    g.SRefPrice = 5;
    g.SUSRefPrice = 0.6;
    g.BUSRefPrice = 48;
    g.MemberPrice = 4.5;
    g.SUMemberPrice = 0.55;
    // Left at 0 to reach the fallback to the ordinary big-unit price.
    g.BMemberPrice = 0;
    return g;
}

// The kinds are 1 for a period, 2 for a quantity and 3 for both. The promotion price of 3 appears
// nowhere in goods(), so a line at 3 can only come from the promotion.
GoodsPrices promotion(int type, double salesQty, double finished, std::optional<QDateTime> begin,
                      std::optional<QDateTime> end)
{
    GoodsPrices g = goods();
    g.SalesType = type;
    g.SalesQty = salesQty;
    g.FinishSaleQty = finished;
    g.SalesPrice = 3;
    g.SBeginDate = begin;
    g.SEndDate = end;
    return g;
}

const QString Excess2 = QStringLiteral(
    "The present sales quantity exceeds the potential sales promotion quantity!!\r\n Exceeds Quantity:");
// Differs from the text above only by the space between the exclamation marks. The two kinds use
// their own text, so the constants can not be merged.
const QString Excess3 = QStringLiteral(
    "The present sales quantity exceeds the potential sales promotion quantity! !\r\n Exceeds Quantity:");

} // namespace

// A promotion that has ended, lacks a date or lacks a quantity is cleared from the goods row,
// while one that has not begun must be left alone so that it can still start. AddSold appears only
// where a quantity is counted.
TEST(LinePricing, RulePriceByPromotionKind)
{
    const QDateTime before = Now.addDays(-1), after = Now.addDays(1);
    struct Case {
        const char *name;
        GoodsPrices goods;
        // onBill is the quantity of the goods already on the open bill, which the third kind
        // counts together with the new entry.
        double quantity, onBill;
        double price;
        int flag;
        PromotionChange change;
        QString message;
    };
    // In the covered case 4 sold, 4 on the bill and 2 entered make exactly 10, which still fits.
    // With 5 on the bill it would be 11, so the entry falls back to the ordinary price. An empty
    // goods row gives price 0 and no change.
    const Case cases[] = {
        {"time, inside",
         promotion(1, 0, 0, before, after),
         1,
         0,
         3,
         PromotionPrice,
         PromotionChange::None,
         {}},
        {"time, ended",
         promotion(1, 0, 0, before.addDays(-5), before),
         1,
         0,
         5,
         OrdinaryPrice,
         PromotionChange::Clear,
         {}},
        {"time, a date missing",
         promotion(1, 0, 0, before, std::nullopt),
         1,
         0,
         5,
         OrdinaryPrice,
         PromotionChange::Clear,
         {}},
        {"time, not begun",
         promotion(1, 0, 0, after, after.addDays(3)),
         1,
         0,
         5,
         OrdinaryPrice,
         PromotionChange::None,
         {}},
        {"quantity 10/9, one",
         promotion(2, 10, 9, std::nullopt, std::nullopt),
         1,
         0,
         3,
         PromotionPrice,
         PromotionChange::AddSold,
         {}},
        {"quantity 10/9, two", promotion(2, 10, 9, std::nullopt, std::nullopt), 2, 0, 5, OrdinaryPrice,
         PromotionChange::Clear, Excess2 + "1"},
        {"quantity, none set",
         promotion(2, 0, 0, std::nullopt, std::nullopt),
         1,
         0,
         5,
         OrdinaryPrice,
         PromotionChange::Clear,
         {}},
        {"both, covered",
         promotion(3, 10, 4, before, after),
         2,
         4,
         3,
         PromotionPrice,
         PromotionChange::AddSold,
         {}},
        {"both, bill plus entry exceeds", promotion(3, 10, 4, before, after), 2, 5, 5, OrdinaryPrice,
         PromotionChange::Clear, Excess3 + "6"},
        {"both, ended",
         promotion(3, 10, 4, before.addDays(-5), before),
         1,
         0,
         5,
         OrdinaryPrice,
         PromotionChange::Clear,
         {}},
        {"both, not begun",
         promotion(3, 10, 4, after, after.addDays(2)),
         1,
         0,
         5,
         OrdinaryPrice,
         PromotionChange::None,
         {}},
        {"no goods row", GoodsPrices{}, 1, 0, 0, OrdinaryPrice, PromotionChange::None, {}},
    };
    for (const Case &c : cases) {
        // Base unit and no member price, so the outcome depends on the promotion alone.
        const RulePrice r = DecideRulePrice(c.goods, Now, c.quantity, c.onBill, 1, false);
        EXPECT_DOUBLE_EQ(r.price, c.price) << c.name;
        EXPECT_EQ(r.flag, c.flag) << c.name;
        EXPECT_EQ(r.change, c.change) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
    }
}

TEST(LinePricing, MemberAndUnitPrices)
{
    struct Case {
        double unitRate;
        bool member;
        double price;
        int flag;
    };
    // Unit prices are turned into prices per base unit by dividing by the rate: 0.6 / 0.1 is 6,
    // 0.55 / 0.1 is 5.5 and 48 / 12 is 4. Where the fallback is used, the flag is the ordinary one
    // too, so the line does not pass as a member line.
    const Case cases[] = {
        {1, false, 5, OrdinaryPrice},
        {1, true, 4.5, MemberPrice},
        {0.1, false, 6, OrdinaryPrice},
        {0.1, true, 5.5, MemberPrice},
        {12, false, 4, OrdinaryPrice},
        {12, true, 4, OrdinaryPrice}, // no big-unit member price: the ordinary one
    };
    for (const Case &c : cases) {
        const RulePrice r = DecideRulePrice(goods(), Now, 1, 0, c.unitRate, c.member);
        EXPECT_DOUBLE_EQ(r.price, c.price) << c.unitRate << c.member;
        EXPECT_EQ(r.flag, c.flag) << c.unitRate << c.member;
    }
    // A running promotion comes before the member price.
    const RulePrice promo =
        DecideRulePrice(promotion(1, 0, 0, Now.addDays(-1), Now.addDays(1)), Now, 1, 0, 1, true);
    EXPECT_EQ(promo.flag, PromotionPrice);
}

TEST(LinePricing, NewLinesAndMerging)
{
    GoodsCandidate g;
    g.GoodsNo = QStringLiteral("G1");
    g.GoodsName = QStringLiteral("Tea");
    g.SRefPrice = 5;
    // The rule prices are given by hand, so building a line is tested apart from deciding its
    // price.
    RulePrice ordinary{5, OrdinaryPrice, {}, PromotionChange::None};
    RulePrice member{4.5, MemberPrice, {}, PromotionChange::None};

    // The typed price is 0, so the rule price of 5 is taken. An ordinary line keeps the discount
    // of 90 and gets no mark in its name.
    NewLine plain = BuildNewLine(g, 2, 0, 90, ordinary);
    EXPECT_DOUBLE_EQ(plain.Quantity, 2);
    EXPECT_DOUBLE_EQ(plain.Price, 5);
    EXPECT_DOUBLE_EQ(plain.Discount, 90);
    EXPECT_EQ(plain.GoodsName, "Tea");
    EXPECT_EQ(plain.Memo, "");

    NewLine m = BuildNewLine(g, 1, 0, 90, member);
    EXPECT_DOUBLE_EQ(m.Discount, 100) << "member lines are not discounted again";
    EXPECT_EQ(m.GoodsName, "Tea[Member price]");
    EXPECT_EQ(m.Memo, "[Member price]");

    GoodsCandidate big = g;
    big.UnitRate = 12;
    // One box of 12 typed at 60 becomes 12 base units at 5, so the amount stays 60.
    NewLine typed = BuildNewLine(big, 1, 60, 100, ordinary);
    EXPECT_DOUBLE_EQ(typed.Quantity, 12);
    EXPECT_DOUBLE_EQ(typed.Price, 5) << "a typed price is per entered unit";

    GoodsCandidate fixed = g;
    fixed.DiscountFlag = 1;
    // The non-discount mark beats three things at once: the typed 3, the member price of 4.5 and
    // the discount of 80.
    NewLine nd = BuildNewLine(fixed, 1, 3, 80, member);
    EXPECT_EQ(nd.PriceFlag, NonDiscountGoods);
    EXPECT_DOUBLE_EQ(nd.Price, 5) << "SRefPrice also over a typed price";
    EXPECT_DOUBLE_EQ(nd.Discount, 100);
    EXPECT_EQ(nd.GoodsName, "Tea[Non-Discount]");

    // The goods number is compared without regard to case. The line merges only if number and
    // price agree and the entry is in the base unit.
    EXPECT_TRUE(MergesIntoLine(QStringLiteral("g1"), 5, g, 5)) << "main bar code twice: one line";
    EXPECT_FALSE(MergesIntoLine(QStringLiteral("G1"), 5, big, 5)) << "big-unit code twice: two lines";
    EXPECT_FALSE(MergesIntoLine(QStringLiteral("G1"), 4.5, g, 5)) << "another price";
    // An empty number, as on a bill without a current line, merges with nothing.
    EXPECT_FALSE(MergesIntoLine(QString(), 5, g, 5));
}

// A label has 13 characters: 39, five digits of goods code, five digits of amount in hundredths
// and a last one that is not read. So 01234 means 12.34, and at a price of 2 that is 6.17 units.
TEST(LinePricing, LabelCodes)
{
    const auto label = ParseLabelCode(QStringLiteral("3900042012349"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->goodsCode, "00042");
    EXPECT_DOUBLE_EQ(label->amount, 12.34);
    EXPECT_DOUBLE_EQ(RoundAmount(LabelQuantity(label->amount, 2).value_or(0), 4), 6.17);
    EXPECT_FALSE(LabelQuantity(12.34, 0)) << "no quantity at a zero price";
    // One code too short, one too long and one with another prefix, then codes of the right length
    // with a letter, a sign or a space among the digits.
    for (const char *text : {"390004201234", "39000420123456", "3800042012349", "39000420A2349",
                             "3912345-12349", "3912345 12349", "39123451234 9", "391234512+349"})
        EXPECT_FALSE(ParseLabelCode(QString::fromLatin1(text))) << text;
}

TEST(LinePricing, TotalsAndPointsBase)
{
    // Each entry is quantity, amount and price flag. The return counts negative in both sums: 2 +
    // 1 + 1 - 1 is 3 and 100 + 20 + 15 - 5 is 130.
    const std::vector<LineFigures> lines = {
        {2, 100, OrdinaryPrice}, {1, 20, PromotionPrice}, {1, 15, MemberPrice}, {-1, -5, OrdinaryPrice}};
    const BillTotals none = TotalBill(lines, false, false);
    EXPECT_DOUBLE_EQ(none.TotalQty, 3);
    EXPECT_DOUBLE_EQ(none.TotalAmount, 130);
    // With both switches off, the promotion line of 20 and the member line of 15 earn no points.
    // The first switch lets promotion lines count, the second member lines.
    EXPECT_DOUBLE_EQ(none.PointsExcludedAmount, 35);
    EXPECT_DOUBLE_EQ(TotalBill(lines, true, false).PointsExcludedAmount, 15);
    EXPECT_DOUBLE_EQ(TotalBill(lines, true, true).PointsExcludedAmount, 0);
}

TEST(LinePricing, BillPoints)
{
    struct Case {
        double real, excluded, perJF, points;
    };
    // Points are the amount less the excluded part, divided by perJF: (120 - 20) / 10 is 10. A
    // perJF of 0 does not divide but gives one point per unit of money, a return takes points
    // back, and fractions such as 2.5 are kept.
    const Case cases[] = {{120, 0, 10, 12}, {120, 20, 10, 10}, {-30, 0, 10, -3},
                          {35, 35, 10, 0},  {7, 0, 0, 7},      {5, 0, 2, 2.5}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(BillPoints(c.real, c.excluded, c.perJF), c.points) << c.real << "/" << c.perJF;
}

TEST(PaymentArithmetic, SavingCardSplitAndChecks)
{
    // The card pays as much as its balance allows and cash takes the rest: of 100 with 80 on the
    // card, 80 and 20.
    const CardPaySplit low = ProposeCardPay(100, 80);
    EXPECT_DOUBLE_EQ(low.cardPart, 80);
    EXPECT_DOUBLE_EQ(low.cashPart, 20);
    // The text has two decimals and is filled with spaces to seven characters, so 80.00 gets two
    // and 100.00 gets one.
    EXPECT_EQ(PaymentText(low.cardPart), "80.00  ");
    EXPECT_EQ(PaymentText(low.cardPart + low.cashPart), "100.00 ");
    const CardPaySplit full = ProposeCardPay(37.5, 80);
    EXPECT_DOUBLE_EQ(full.cardPart, 37.5);
    EXPECT_DOUBLE_EQ(full.cashPart, 0);

    // The arguments are card part, balance and receivable. Using up the balance exactly is
    // allowed.
    EXPECT_EQ(CheckCardPart(90, 80, 100), "The balance in the card is not enough!");
    EXPECT_EQ(CheckCardPart(80, 80, 100), "");
    EXPECT_FALSE(CheckCardPart(-1, 80, 100).isEmpty());
    EXPECT_FALSE(CheckCardPart(60, 80, 50).isEmpty()) << "the card pays no more than the bill";
}

TEST(PaymentArithmetic, BankCardAndVoucherParts)
{
    // Cash is what the bank card and the voucher leave open: 37.5 - 20 - 10 is 7.5.
    EXPECT_DOUBLE_EQ(CashAfterParts(37.5, 20, 10), 7.5);
    EXPECT_DOUBLE_EQ(CashAfterParts(40, 0, 40), 0);
    struct Case {
        double receivable, bank, voucher, cash;
        QString message;
    };
    const QString voucherOver =
        QStringLiteral("The Voucher  amount can not be greater than Account receivable!！");
    const QString bankOver =
        QStringLiteral("The banck card  amount can not be greater than Account receivable!");
    const QString short_ = QStringLiteral(
        "Payment is not enough! The account receivable minus total received can not be greater than 100!");
    // A bank card of 30 and a voucher of 20 each stay below 40 but together exceed it, which is
    // reported as the bank card's excess. Too little cash is refused, as 7 where 7.5 is due, while
    // 8 is accepted. A negative part is refused even when the sum comes out at 40.
    const Case cases[] = {
        {37.5, 20, 10, 7.5, {}},     {40, 0, 40, 0, {}},
        {40, 0, 50, 0, voucherOver}, {40, 50, 0, 0, bankOver},
        {40, 30, 20, 0, bankOver},   {37.5, 20, 10, 7, short_},
        {37.5, 20, 10, 8, {}},       {40, -5, 0, 45, QStringLiteral("The amount can not be less than 0!")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckBankVoucherParts(c.receivable, c.bank, c.voucher, c.cash), c.message)
            << c.bank << "+" << c.voucher << "+" << c.cash << " of " << c.receivable;
}

TEST(PaymentArithmetic, HeaderColumnsOfThePaymentDialog)
{
    struct Case {
        const char *name;
        PaymentInput in;
        PaymentColumns out;
    };
    // The inputs are amount, deduction, money received, saving card or not, its balance, bank part
    // and voucher part. A deduction of 0.5 lowers 37.5 to 37, and 40 received gives 3 back. 10.126
    // is rounded to 10.13, and the -0.004 between them is kept as an adjustment. The voucher part
    // goes to Card1Amount.
    const Case cases[] = {
        {"cash", {37.5, 0, 50}, {37.5, 37.5, 0, 0, 0, 0, 12.5}},
        {"deduction", {37.5, 0.5, 40}, {37, 37, 0, 0, 0, 0.5, 3}},
        {"three decimals", {10.126, 0, 10.13}, {10.13, 10.13, 0, 0, 0, -0.004, 0}},
        {"bank and voucher", {37.5, 0, 37.5, false, 0, 20, 10}, {37.5, 7.5, 0, 20, 10, 0, 0}},
        {"saving card", {100, 0, 100, true, 80}, {100, 20, 80, 0, 0, 0, 0}},
        // A saving-card bill writes only its card and cash parts: no
        // deduction and no change, also when a deduction lowered the receivable.
        {"saving card, deduction", {100.3, 0.3, 100.3, true, 80}, {100, 20, 80, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const PaymentColumns p = PaymentHeader(c.in);
        EXPECT_DOUBLE_EQ(p.RealAmount, c.out.RealAmount) << c.name;
        EXPECT_DOUBLE_EQ(p.CashAmount, c.out.CashAmount) << c.name;
        EXPECT_DOUBLE_EQ(p.CardAmount, c.out.CardAmount) << c.name;
        EXPECT_DOUBLE_EQ(p.BankCardAmount, c.out.BankCardAmount) << c.name;
        EXPECT_DOUBLE_EQ(p.Card1Amount, c.out.Card1Amount) << c.name;
        EXPECT_DOUBLE_EQ(p.AdjustAmount, c.out.AdjustAmount) << c.name;
        EXPECT_DOUBLE_EQ(p.BackAmount, c.out.BackAmount) << c.name;
    }
    // Change does not stop at 0: 30 received for 37.5 gives -7.5, so the caller can tell that
    // money is missing.
    EXPECT_DOUBLE_EQ(Change(30, Receivable(37.5, 0)), -7.5) << "a short payment gives a negative change";
    EXPECT_EQ(PaymentText(12.5), "12.50  ");
    // All but the last four characters are replaced one for one, so the length stays the same. A
    // number of three characters has nothing to hide and comes back unchanged.
    EXPECT_EQ(MaskedCardNo(QStringLiteral("6222020200112233")), "************2233");
    EXPECT_EQ(MaskedCardNo(QStringLiteral("123")), "123");
}
