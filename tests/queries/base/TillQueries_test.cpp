// The front-desk sales and member-card queries over seeded till bills: the
// payment split of the cashier, shop and card summaries, the goods summary
// filling its list's edits, guide and shelf rows without a guide, the
// take-cash summary's calendar days on the hand-over time and the card
// consumption summary without a period.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
// The values of one field, sorted.
QStringList sortedColumnOf(const DataSet &ds, const char *field)
{
    QStringList values = columnOf(ds, field);
    values.sort();
    return values;
}
} // namespace

class TillQueries : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main')");
        sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('P1', 'P1', 'Market', 'W1')");
        sqlExec(db(), "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values"
                      " ('K1', 'K01', 'Kim', 'P1')");
        sqlExec(db(), "insert into QTShopTem (ShopTemNo, ShopTemCode, ShopTemName, ShopNo) values"
                      " ('M1', 'M01', 'Snacks shelf', 'P1')");
        sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, ShopTemNo) values"
                      " ('E1', 'E01', 'Ann', 'M1')");
        sqlExec(db(), "insert into JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) values"
                      " ('T1', '01', 'Drinks', '0', '01'), ('T2', '0101', 'Tea', 'T1', '0101')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, GoodsTypeNo) values"
                      " ('G1', 'G1', 'Juice ''fresh''', 'T2'), ('G2', 'G2', 'Water', 'T1')");
        sqlExec(db(), "insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, PointTotal) values"
                      " ('C1', 'VIP1', 'Li', 'Saving card', 'Consume at member price', 50),"
                      " ('C2', 'VIP2', 'Wu', 'Common card', 'Consume at member price', 7)");
        // B1: guide, member card; 14 cash kept (20 handed over, 6 change),
        // 10 saving card, 3 bank card, 2 cash card; 1 adjusted. B2: no
        // guide, cash only.
        sqlExec(db(), "insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, EmployeeNo, Amount,"
                      " RealAmount, CardCode, CashAmount, CardAmount, BankCardAmount, Card1Amount, AdjustAmount,"
                      " BackAmount) values"
                      " ('B1', localtimestamp, 'W1', 'P1', 'K1', 'E1', 30, 29, 'VIP1', 14, 10, 3, 2, 1, 6),"
                      " ('B2', localtimestamp, 'W1', 'P1', 'K1', null, 5, 5, null, 5, 0, 0, 0, 0, 0)");
        sqlExec(db(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, Amount)"
                      " values ('B1', 1, 'G1', 2, 10, 9, 18), ('B1', 2, 'G2', 1, 12, 12, 12),"
                      " ('B2', 1, 'G2', 1, 5, 5, 5)");
    }
    TfrmQueryWindow *drill(TfrmQueryWindow *summary, const char *column, const QString &value, const char *list)
    {
        if (!summary->dtsReport->locate(QString::fromLatin1(column), value))
            return nullptr;
        summary->ShowDrillDown(1);
        return qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QString::fromLatin1(list)));
    }
    static double value(TfrmQueryWindow *w, const char *column)
    {
        return w->dtsReport->value(QString::fromLatin1(column)).toDouble();
    }
};

// Cash is the cash the till kept (the change is not taken off again), the
// cash card is Card1Amount; the shop and card summaries split the same bills
// the same way.
TEST_F(TillQueries, PaymentSplitFollowsTheBillColumns)
{
    const struct {
        const char *module, *keyColumn, *key;
        std::vector<std::pair<const char *, double>> sums;
    } cases[] = {
        {"frmQryQTXSCashierTotal", "CashierCode", "K01",
         {{"CashAmount", 19}, {"CardAmount", 10}, {"BankCardAmount", 3}, {"CashCardAmount", 2},
          {"RealAmount", 34}, {"AdjustAmount", 1}, {"Amount", 35}}},
        {"frmQryShopSaleT", "ShopCode", "P1",
         {{"CashAmount", 19}, {"BankCardAmount", 3}, {"CashCardAmount", 2}, {"RealAmount", 34},
          {"AdjustAmount", 1}, {"Amount", 35}}},
        {"frmQryQTCardTotal", "CardsCode", "VIP1",
         {{"CardAmount", 10}, {"CashAmount", 14}, {"AdjustAmount", 1}, {"Amount", 30}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        TfrmQueryWindow *w = open(c.module);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->dtsReport->recordCount(), 1);
        ASSERT_TRUE(w->dtsReport->locate(QString::fromLatin1(c.keyColumn), QString::fromLatin1(c.key)));
        for (const auto &[column, expected] : c.sums)
            EXPECT_DOUBLE_EQ(value(w, column), expected) << column;
    }
    // The card summary opens the card's bills with the card in the list's edit.
    TfrmQueryWindow *cards = open("frmQryQTCardTotal");
    TfrmQueryWindow *list = drill(cards, "CardsCode", "VIP1", "frmQryCardsDetail");
    ASSERT_TRUE(list);
    EXPECT_EQ(sortedColumnOf(*list->dtsReport, "OrderNo"), QStringList({"B1"}));
    EXPECT_EQ(edit(list, "suiEdtCardsCode")->text(), "VIP1");
    // The cashier list splits each bill.
    TfrmQueryWindow *cashier = drill(open("frmQryQTXSCashierTotal"), "CashierCode", "K01", "frmQryQTXSCashierDetail");
    ASSERT_TRUE(cashier);
    EXPECT_EQ(sortedColumnOf(*cashier->dtsReport, "OrderNo"), QStringList({"B1", "B2"}));
    EXPECT_EQ(edit(cashier, "suiCashierName")->text(), "Kim");
    EXPECT_EQ(edit(cashier, "suiEdtCashierCode")->text(), "K01");
}

// A goods row fills the list's type, code, name and warehouse edits from the
// row (a name with quotes included); a later Search there keeps that goods.
TEST_F(TillQueries, GoodsSummaryFillsTheListFromTheRow)
{
    TfrmQueryWindow *summary = open("frmQryQTXSGoodsTotal");
    ASSERT_TRUE(summary);
    EXPECT_EQ(sortedColumnOf(*summary->dtsReport, "GoodsCode"), QStringList({"G1", "G2"}));
    TfrmQueryWindow *list = drill(summary, "GoodsCode", "G1", "frmQryQTXSGoodsDetail");
    ASSERT_TRUE(list);
    EXPECT_EQ(edit(list, "suiEditGoodsTypeName")->text(), "Tea");
    EXPECT_EQ(edit(list, "suiedtGoodsCode")->text(), "G1");
    EXPECT_EQ(edit(list, "suiGoodsName")->text(), "Juice 'fresh'");
    EXPECT_EQ(edit(list, "suiStore")->text(), "Main");
    EXPECT_EQ(sortedColumnOf(*list->dtsReport, "GoodsCode"), QStringList({"G1"}));
    EXPECT_DOUBLE_EQ(value(list, "DisAmount"), 2);
    ASSERT_TRUE(list->QueryClick());
    EXPECT_EQ(sortedColumnOf(*list->dtsReport, "GoodsCode"), QStringList({"G1"}));
}

// Bills without a guide are the empty guide's and the empty shelf's row and
// open their own lines; a typed guide code restricts the summary.
TEST_F(TillQueries, GuideAndShelfRowsWithoutAGuide)
{
    const struct {
        const char *summary, *column, *value, *list;
        QStringList orders;
        double quantity;
    } cases[] = {
        {"frmQryQTXSEmployeeTotal", "EmployeeCode", "", "frmQryQTXSEmployeeDetail", {"B2"}, 1},
        {"frmQryQTXSEmployeeTotal", "EmployeeCode", "E01", "frmQryQTXSEmployeeDetail", {"B1", "B1"}, 3},
        {"frmQryQTXSShopTemTotal", "ShopTemCode", "", "frmQryQTXSShopTemDetail", {"B2"}, 1},
        {"frmQryQTXSShopTemTotal", "ShopTemCode", "M01", "frmQryQTXSShopTemDetail", {"B1", "B1"}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.summary) + " " + c.value);
        TfrmQueryWindow *summary = open(c.summary);
        ASSERT_TRUE(summary);
        ASSERT_TRUE(summary->dtsReport->locate(QString::fromLatin1(c.column), QString::fromLatin1(c.value)));
        EXPECT_DOUBLE_EQ(value(summary, "Quantity"), c.quantity);
        TfrmQueryWindow *list = drill(summary, c.column, QString::fromLatin1(c.value), c.list);
        ASSERT_TRUE(list);
        EXPECT_EQ(sortedColumnOf(*list->dtsReport, "OrderNo"), c.orders);
    }
    TfrmQueryWindow *guides = open("frmQryQTXSEmployeeTotal");
    edit(guides, "suiEdtEmployeeCode")->setText("E01");
    ASSERT_TRUE(guides->QueryClick());
    EXPECT_EQ(sortedColumnOf(*guides->dtsReport, "EmployeeCode"), QStringList({"E01"}));
}

// Shifts count by the calendar day of their hand-over; shifts not handed
// over are left out.
TEST_F(TillQueries, TakeCashByCalendarDayOfHandOver)
{
    sqlExec(db(), "insert into QTOnOverOrder (OrderNo, ShopNo, CashierNo, OverFlag, OverTime, GetAmount) values"
                  " ('O1', 'P1', 'K1', 1, '2026-11-30 23:59', 1), ('O2', 'P1', 'K1', 1, '2026-12-01 00:00', 2),"
                  " ('O3', 'P1', 'K1', 1, '2026-12-01 23:59:59', 4), ('O4', 'P1', 'K1', 1, '2026-12-02 00:00', 8),"
                  " ('O5', 'P1', 'K1', 0, '2026-12-01 12:00', 16)");
    TfrmQueryWindow *w = open("frmQryQTOverTotal");
    ASSERT_TRUE(w);
    edit(w, "dtBeginDate")->setText("2026-12-01");
    edit(w, "dtEndDate")->setText("2026-12-01");
    ASSERT_TRUE(w->QueryClick());
    EXPECT_EQ(sortedColumnOf(*w->dtsReport, "OrderNo"), QStringList({"O2", "O3"}));
    const int before = int(QApplication::topLevelWidgets().size());
    w->ShowDrillDown(0);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
}

// The consumption summary opens on every card, with no date edits and no
// "Time" button.
TEST_F(TillQueries, CardConsumptionHasNoPeriod)
{
    TfrmQueryWindow *w = open("frmQryCardsTotal");
    ASSERT_TRUE(w);
    EXPECT_EQ(sortedColumnOf(*w->dtsReport, "CardsCode"), QStringList({"VIP1", "VIP2"}));
    EXPECT_FALSE(edit(w, "dtBeginDate"));
    EXPECT_FALSE(w->btnTime->isVisibleTo(w));
}
