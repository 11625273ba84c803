// Bill numbers never repeat across tills and fresh stores.
#include "SaleFixture.h"

#include "platform/db/DataSet.h"
#include "pos/sale/SaleNumbers.h"

using namespace till;

namespace
{

class SaleNumbers : public BothStores
{
protected:
    void serverBill(const QString &orderNo)
    {
        server().command("insert into QTSaleOrder (OrderNo, ShopNo) values (:n, 'S07')", {{"n", orderNo}});
    }
};

} // namespace

TEST_F(SaleNumbers, AnOnlineStartMovesPastTheServersNumbersOfTheDay)
{
    PosContext.ShopCode = QStringLiteral("07");
    const QDate today(2024, 3, 10);
    // A fresh store re-claiming the shop the same day: the server holds 1..12.
    serverBill("QT072024031000012");
    serverBill("QT072024031000003");
    serverBill("QT082024031000500"); // another shop
    serverBill("QT072024030900900"); // yesterday
    serverBill("QT0720240310x0099"); // not a number
    EXPECT_EQ(AlignSaleSerial(server(), local(), today), 13);
    EXPECT_EQ(local().NextPosBillNumber("SaleOrder"), "QT072024031000013");
    EXPECT_EQ(local().NextPosBillNumber("SaleOrder"), "QT072024031000014");
    // A store already ahead keeps its own count.
    EXPECT_EQ(AlignSaleSerial(server(), local(), today), 15);
    EXPECT_EQ(local().NextPosBillNumber("SaleOrder"), "QT072024031000015");
    // A new day on the server side starts from the server's largest of that day.
    serverBill("QT072024031100001");
    EXPECT_EQ(AlignSaleSerial(server(), local(), today.addDays(1)), 2);
}
