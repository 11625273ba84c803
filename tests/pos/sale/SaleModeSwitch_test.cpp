// Switching the sale screen to linked-net (Ctrl+Alt+Z) runs the steps of an
// online start: the bill serial moves past the server's numbers of the day.
#include "../startup/TillFixture.h"

#include "pos/core/OnlineStart.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/SaleScreen.h"

#include <QLabel>

using namespace till;

namespace
{

// Takes an open sale screen from off-net to linked-net and back, with the same shop and cashier
// seeded in the server database and the local store file. The server is given a bill numbered 12
// for today, so the next bill number shows whether the online-start steps moved the local serial.
// A counting probe step shows how often those steps ran. Steps and windows are registered outside
// the test object, so the test ends by replacing the probe and removing the windows it added.
class SaleModeSwitch : public TillTest
{
};

} // namespace

TEST_F(SaleModeSwitch, GoingLinkedNetRunsTheOnlineStartStepsGoingOffNetDoesNot)
{
    REQUIRE_PG();
    for (const QSqlDatabase &d : {db(), localDb()}) {
        addShop(d, QStringLiteral("0001"), QStringLiteral("Main shop"), 1);
        addCashier(d, QStringLiteral("C1"), QStringLiteral("001"), QStringLiteral("Ann"),
                   QStringLiteral("0001"), HashPassword(QStringLiteral("pw1")), {3});
    }
    // Seeding is finished with the test's own connection before Stores opens the same file.
    closeLocalDb();
    writeConnectSet();
    Stores::instance().local().open(storeFile());
    PosContext.Online = false;
    PosContext.ShopNo = QStringLiteral("0001");
    PosContext.ShopCode = QStringLiteral("01");
    PosContext.StoreNo = QStringLiteral("S0001");
    PosContext.CashierNo = QStringLiteral("C1");
    const QString today = m_clock.now().date().toString(QStringLiteral("yyyyMMdd"));
    // Another till of the shop stored bills up to 12 today while this one sold off-net.
    sqlExec(db(), QStringLiteral("insert into QTSaleOrder (OrderNo, ShopNo) values (:no, '0001')"),
            {{"no", QStringLiteral("QT01") + today + "00012"}});

    const QStringList added = RegisterSaleWindows(); // adds the sale's online-start step
    int probed = 0;
    AddOnlineStartStep(QStringLiteral("probe"), [&] { ++probed; });

    TfrmQTSale s;
    ASSERT_TRUE(s.FormShow());
    EXPECT_EQ(s.lblBillNo->text(), QStringLiteral("QT01") + today + "00001");
    s.RunAction(QStringLiteral("btworkFlag"));
    ASSERT_TRUE(PosContext.Online) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(s.lblWorkMode->text(), "Linked-Net Sale");
    EXPECT_EQ(probed, 1);
    messages.answer(MsgAnswer::Yes);
    s.RunAction(QStringLiteral("btdeleteForm"));
    // The largest server number is 12, so the first bill begun after the switch gets 12 + 1 = 13.
    EXPECT_EQ(s.lblBillNo->text(), QStringLiteral("QT01") + today + "00013") << "past the server's numbers";
    messages.clear();

    s.RunAction(QStringLiteral("btworkFlag"));
    EXPECT_FALSE(PosContext.Online);
    EXPECT_EQ(s.lblWorkMode->text(), "Off-net sale");
    EXPECT_EQ(probed, 1) << "going off-net runs nothing";
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();

    // The first probe holds a reference to the local counter, which ends with this test; this one
    // captures nothing.
    AddOnlineStartStep(QStringLiteral("probe"), [] {});
    for (const QString &name : added)
        TillWindowRegistry::instance().remove(name);
}
