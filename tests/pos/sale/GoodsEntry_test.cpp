// Goods entry on the open bill: look-up, merging, promotions written to the
// goods row, member prices, label codes and the line rule, on both stores.
#include "MessageRecorder.h"
#include "SaleFixture.h"

#include "platform/db/DataSet.h"
#include "pos/sale/GoodsEntry.h"

using namespace till;

namespace
{

// The parameter chooses the store that goods are looked up in and promotions are written to: true
// for the server, false for the local one. The open bill itself lies in two data sets on the local
// database in both cases.
class GoodsEntry : public BothStores, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addGoods("G1", "0001", "Green tea", "6900000000011", 5);
        addGoods("G2", "00042", "Apples", "", 2);
        addGoods("G3", "0003", "Rice", "6900000000028", 1.234);
        addBarCode("G1", "6900000000103", 2); // a box of twelve
        // G1 alone gets a member price, so G2 can show the fallback to the ordinary one.
        onBoth("update JBGoods set MemberPrice = 4.5 where GoodsNo = 'G1'");
        onBoth("update JBGoods set DiscountFlag = 1 where GoodsNo = 'G3'");
        // The condition is false for every row: the set opens empty but with its columns, ready
        // for append.
        m_header.open(local().db(), "select * from QTSaleOrder where 1 = 2");
        // The goods name is selected under the spelling GoodsNAme, and the tests read it back by
        // that name.
        m_lines.open(local().db(),
                     "select a.*, GoodsCode, BarCode, ProduceArea, GoodsName as GoodsNAme, Model,"
                     " BaseUnit from QTSaleOrderDetail a left join JBGoods b on a.GoodsNo = b.GoodsNo"
                     " where 1 = 2");
        // The bill needs its header row before totals can be written to it.
        m_header.append();
        m_header.setValue("OrderNo", "QT1");
        m_header.post();
        // The rule asks through the lambda at the time of a change, so a test can take the right
        // away after the bill is open. The 2 is the same number of places as amountPoint in
        // context().
        AttachLineRule(m_lines, 2, [this] { return m_mayReturn; });
    }
    PosStore &here() { return store(GetParam()); }
    // Built anew for each entry, so a changed m_memberPrices or m_pickAnswer applies from the next
    // goods on.
    EntryContext context()
    {
        EntryContext c;
        c.store = &here();
        c.now = m_clock.now();
        c.memberPrices = m_memberPrices;
        c.amountPoint = 2;
        // Stands in for the pick list: it notes how many rows were offered and gives the prepared
        // answer, where -1 means the list was left without a choice.
        c.pick = [this](const std::vector<GoodsCandidate> &rows) {
            m_picked = int(rows.size());
            return m_pickAnswer;
        };
        return c;
    }
    // With the defaults one unit is entered, the price 0 leaves pricing to the goods row, and 100
    // means no discount.
    bool enter(const QString &text, double qty = 1, double price = 0, double discount = 100)
    {
        return EnterGoods(context(), text, m_serial, m_header, m_lines, qty, price, discount);
    }
    // A column name can not be bound as a value, so it is put into the text; the goods number is
    // bound. A null column reads as 0.
    double goodsValue(const char *column, const char *goods = "G1")
    {
        return here()
            .scalar(QStringLiteral("select coalesce(%1, 0) from JBGoods where GoodsNo = :g")
                        .arg(QLatin1String(column)),
                    {{"g", goods}})
            .toDouble();
    }

    DataSet m_header, m_lines;
    // The number the next new line gets. It moves on when a line is added and stays when an entry
    // merges.
    int m_serial = 1;
    bool m_memberPrices = false;
    bool m_mayReturn = true;
    int m_pickAnswer = 0;
    int m_picked = 0;
    MessageRecorder m_messages;
};

} // namespace

// The main bar code twice gives one line of 2 at 5, so 10. The box code brings 12 base units per
// scan and opens a new line each time.
TEST_P(GoodsEntry, RepeatedScansMergeOnlyInTheBaseUnit)
{
    ASSERT_TRUE(enter("6900000000011"));
    ASSERT_TRUE(enter("6900000000011"));
    ASSERT_EQ(m_lines.recordCount(), 1);
    EXPECT_DOUBLE_EQ(m_lines.value("Quantity").toDouble(), 2);
    EXPECT_DOUBLE_EQ(m_lines.value("Amount").toDouble(), 10);

    ASSERT_TRUE(enter("6900000000103"));
    ASSERT_TRUE(enter("6900000000103"));
    ASSERT_EQ(m_lines.recordCount(), 3) << "a box scanned twice: two lines";
    EXPECT_DOUBLE_EQ(m_lines.value("Quantity").toDouble(), 12);
    EXPECT_EQ(m_lines.value("SerialNo").toInt(), 3);

    // Back on the first line, the same goods at the same price grows it.
    m_lines.first();
    ASSERT_TRUE(enter("0001"));
    EXPECT_EQ(m_lines.recordCount(), 3);
    m_lines.first();
    EXPECT_DOUBLE_EQ(m_lines.value("Quantity").toDouble(), 3);
    // Three lines starting from 1 leave 4 as the next number; the two merged scans used none.
    EXPECT_EQ(m_serial, 4);
}

TEST_P(GoodsEntry, NotFoundPickListAndLabelCodes)
{
    EXPECT_FALSE(enter("nothing like it"));
    EXPECT_EQ(m_messages.texts(), QStringList{"The goods can not be found!"});
    EXPECT_TRUE(m_lines.isEmpty());

    m_pickAnswer = -1; // "Exit(Esc)"
    // The text 0 fits several goods, so the pick list comes up, and its answer -1 must leave the
    // bill untouched.
    EXPECT_FALSE(enter("0"));
    EXPECT_GT(m_picked, 1);
    EXPECT_TRUE(m_lines.isEmpty());

    // The label reads as 39, goods code 00042, amount 01234 in hundredths and one last character.
    // 12.34 at a price of 2 gives 6.17.
    ASSERT_TRUE(enter("3900042012349"));
    EXPECT_DOUBLE_EQ(m_lines.value("Quantity").toDouble(), 6.17);
    EXPECT_EQ(m_lines.value("GoodsNo").toString(), "G2");
}

TEST_P(GoodsEntry, LabelCodesTakeOnlyDigitsAsTheAmountAndNeedAPrice)
{
    // Goods with price 0: the label is read and the goods are found, but no quantity can be worked
    // out from the amount.
    addGoods("G4", "00043", "Loose herbs", "", 0);
    struct Case {
        // A QString, because some cases hold a zero character in the middle, where a plain C
        // string would end.
        QString text;
        double quantity; // entered by the label; 0: nothing entered
        const char *message;
    };
    const QString nul(QChar(0));
    const Case cases[] = {
        {"3900042012349", 6.17, nullptr},
        {"3900042000509", 0.25, nullptr},
        {"3900042012340", 6.17, nullptr}, // the last character is not read
        {"3900042-12349", 0, "The goods can not be found!"},
        {"3900042+12349", 0, "The goods can not be found!"},
        {"3900042 12349", 0, "The goods can not be found!"},
        {"39000420 2349", 0, "The goods can not be found!"},
        {"39000420123 9", 0, "The goods can not be found!"},
        {"3900042" + nul + "12349", 0, "The goods can not be found!"},
        {"390004201" + nul + "349", 0, "The goods can not be found!"},
        {QStringLiteral("3900042\u0661\u0662349"), 0, "The goods can not be found!"}, // Arabic-Indic digits
        {"3900043012349", 0, "The goods  price is 0 !"},
    };
    // Summed over all lines, so it makes no difference whether a label opens a line or grows one.
    const auto enteredQuantity = [this] {
        double sum = 0;
        for (int row = 0; row < m_lines.recordCount(); ++row)
            sum += m_lines.valueAt(row, "Quantity").toDouble();
        return sum;
    };
    for (const Case &c : cases) {
        const double before = enteredQuantity();
        m_messages.clear();
        EXPECT_EQ(enter(c.text), c.quantity != 0) << qPrintable(c.text);
        // The difference of two sums carries binary remainders, so it is rounded to four places
        // first. For the second label 0.50 at a price of 2 gives 0.25.
        EXPECT_DOUBLE_EQ(RoundAmount(enteredQuantity() - before, 4), c.quantity) << qPrintable(c.text);
        EXPECT_EQ(m_messages.texts(), c.message ? QStringList{c.message} : QStringList{}) << qPrintable(c.text);
    }
}

// With 9 of 10 sold, one more just fits: it gets the promotion price and the count on the goods
// row goes to 10 at once, on entry.
TEST_P(GoodsEntry, PromotionByQuantityIsCountedAndClearedOnTheGoodsRow)
{
    here().command("update JBGoods set SalesType = 2, SalesQty = 10, FinishSaleQty = 9, SalesPrice = 3"
                   " where GoodsNo = 'G1'");
    ASSERT_TRUE(enter("0001"));
    EXPECT_DOUBLE_EQ(m_lines.value("Price").toDouble(), 3);
    EXPECT_EQ(m_lines.value("PriceFlag").toInt(), 1);
    EXPECT_EQ(m_lines.value("GoodsNAme").toString(), "Green tea[Sales promotion]");
    EXPECT_DOUBLE_EQ(goodsValue("FinishSaleQty"), 10);

    // Put back to 9, an entry of 2 no longer fits. It is not split: both units go at 5, and the
    // promotion is wiped from the goods row.
    here().command("update JBGoods set FinishSaleQty = 9 where GoodsNo = 'G1'");
    ASSERT_TRUE(enter("0001", 2));
    EXPECT_EQ(
        m_messages.texts().value(0),
        "The present sales quantity exceeds the potential sales promotion quantity!!\r\n Exceeds Quantity:1");
    EXPECT_DOUBLE_EQ(m_lines.value("Price").toDouble(), 5);
    EXPECT_EQ(m_lines.value("PriceFlag").toInt(), 0);
    EXPECT_DOUBLE_EQ(goodsValue("SalesType"), 0);
    EXPECT_DOUBLE_EQ(goodsValue("SalesQty"), 0);
    EXPECT_DOUBLE_EQ(goodsValue("FinishSaleQty"), 0);
}

TEST_P(GoodsEntry, ARunOutPromotionIsNotSoldTwice)
{
    // Another till sold the last promotional unit after this one read the row.
    here().command("update JBGoods set SalesType = 2, SalesQty = 10, FinishSaleQty = 10, SalesPrice = 3"
                   " where GoodsNo = 'G1'");
    // 10 of 10 are sold, so even a single unit gets the ordinary price.
    ASSERT_TRUE(enter("0001"));
    EXPECT_DOUBLE_EQ(m_lines.value("Price").toDouble(), 5);
    EXPECT_DOUBLE_EQ(goodsValue("FinishSaleQty"), 0) << "cleared, never above SalesQty";
}

TEST_P(GoodsEntry, MemberPricesAndNonDiscountGoods)
{
    ASSERT_TRUE(enter("0001"));
    EXPECT_DOUBLE_EQ(m_lines.value("Price").toDouble(), 5);
    m_memberPrices = true; // the card comes now: only later goods get member prices
    // The same goods now cost 4.5 instead of 5, and a different price prevents the merge.
    ASSERT_TRUE(enter("0001"));
    EXPECT_EQ(m_lines.recordCount(), 2);
    EXPECT_DOUBLE_EQ(m_lines.value("Price").toDouble(), 4.5);
    EXPECT_EQ(m_lines.value("PriceFlag").toInt(), 2);
    ASSERT_TRUE(enter("00042"));
    EXPECT_DOUBLE_EQ(m_lines.value("Price").toDouble(), 2) << "no member price: the ordinary one";

    // G3 is marked as not discountable, so the 80 asked for is replaced by 100.
    ASSERT_TRUE(enter("0003", 3, 0, 80));
    EXPECT_EQ(m_lines.value("PriceFlag").toInt(), 3);
    EXPECT_DOUBLE_EQ(m_lines.value("Discount").toDouble(), 100);
    EXPECT_DOUBLE_EQ(m_lines.value("Amount").toDouble(), 3.70) << "1.234 x 3 at two places";
    m_messages.clear();
    // The lines that allow it get 90, member lines included; the G3 line keeps 100 and causes the
    // message.
    SetAllLinesDiscount(m_lines, 90);
    EXPECT_EQ(m_messages.texts(), QStringList{"[Non-Discount]Goods can not be given discount!"});
    EXPECT_DOUBLE_EQ(m_lines.value("Discount").toDouble(), 100);
    m_lines.first();
    EXPECT_DOUBLE_EQ(m_lines.value("Discount").toDouble(), 90);
    EXPECT_DOUBLE_EQ(m_lines.value("Amount").toDouble(), 4.5);

    const BillTotals t = TotalBillOf(m_header, m_lines, true, false);
    EXPECT_DOUBLE_EQ(t.TotalQty, 6);
    // The four lines are 4.5, 4.05, 1.8 and 3.70, together 14.05. Only the member line of 4.05 is
    // kept out of the points.
    EXPECT_DOUBLE_EQ(t.TotalAmount, 4.5 + 4.5 * 0.9 + 1.8 + 3.70);
    EXPECT_DOUBLE_EQ(t.PointsExcludedAmount, 4.05);
    EXPECT_DOUBLE_EQ(m_header.value("RealAmount").toDouble(), t.TotalAmount);
}

TEST_P(GoodsEntry, ReturnsNeedTheirRight)
{
    ASSERT_TRUE(enter("0001"));
    m_mayReturn = false;
    // The refused change must leave the old quantity of 1 in the line, not just show the message.
    m_lines.edit();
    m_lines.setValue("Quantity", -1);
    m_lines.post();
    EXPECT_EQ(m_messages.texts().value(0), "You do not have the right of return! ");
    EXPECT_DOUBLE_EQ(m_lines.value("Quantity").toDouble(), 1);
    m_mayReturn = true;
    m_lines.edit();
    // With the right given back, -2 at 5 makes the amount -10.
    m_lines.setValue("Quantity", -2);
    m_lines.post();
    EXPECT_DOUBLE_EQ(m_lines.value("Amount").toDouble(), -10);
}

// The names replace the parameter's index in the test names, so a failure shows which store it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, GoodsEntry, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Server" : "Local"; });
