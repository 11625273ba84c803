// The demo set's till bills and shifts hold together as the till writes
// them: a bill's cash is what the till kept (the change is recorded beside
// it), so its payment parts add up to what it received; a shift's sales are
// its payment parts and its drawer the float plus the cash kept less the
// cash taken.
#include "PgTest.h"
#include "TestUtil.h"
#include "platform/db/Sql.h"

namespace
{

class DemoTillBills : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
};

} // namespace

TEST_F(DemoTillBills, BillsAndShiftsAddUp)
{
    // Some bill gives change, so the first check has something to hold.
    EXPECT_GT(sqlScalar(db(), "select count(*) from QTSaleOrder where BackAmount > 0").toInt(), 0);
    const struct {
        const char *what, *offenders;
    } checks[] = {
        {"cash, member card, bank card and voucher add up to the received amount",
         "select OrderNo from QTSaleOrder where round(coalesce(CashAmount, 0) + coalesce(CardAmount, 0)"
         " + coalesce(BankCardAmount, 0) + coalesce(Card1Amount, 0) - coalesce(RealAmount, 0), 2) <> 0"},
        {"the decimal deduction is the amount less the received amount",
         "select OrderNo from QTSaleOrder"
         " where round(coalesce(Amount, 0) - coalesce(RealAmount, 0) - coalesce(AdjustAmount, 0), 2) <> 0"},
        {"no change below 0", "select OrderNo from QTSaleOrder where BackAmount < 0"},
        {"the lines add up to the bill",
         "select h.OrderNo from QTSaleOrder h left join (select OrderNo, sum(coalesce(Amount, 0)) as Amount"
         " from QTSaleOrderDetail group by OrderNo) d on d.OrderNo = h.OrderNo"
         " where round(coalesce(h.Amount, 0) - coalesce(d.Amount, 0), 2) <> 0"},
        {"a shift's sales are its payment parts",
         "select OrderNo from QTOnOverOrder where round(coalesce(SaleAmount, 0) - coalesce(CashAmount, 0)"
         " - coalesce(CardAmount, 0) - coalesce(BankCardAmount, 0) - coalesce(Card1Amount, 0), 2) <> 0"},
        {"a closed shift's drawer is the float plus the cash kept less the cash taken",
         "select OrderNo from QTOnOverOrder where OverFlag = 1 and round(coalesce(OverAmount, 0)"
         " - coalesce(OnBoxAmount, 0) - coalesce(CashAmount, 0) + coalesce(GetAmount, 0), 2) <> 0"},
        {"a shift counts the cash its bills kept",
         "select o.OrderNo from QTOnOverOrder o join (select OnOverOrderNo, sum(coalesce(CashAmount, 0)) as "
         "Cash"
         " from QTSaleOrder group by OnOverOrderNo) b on b.OnOverOrderNo = o.OrderNo"
         " where round(coalesce(o.CashAmount, 0) - b.Cash, 2) <> 0"},
    };
    for (const auto &c : checks)
        EXPECT_EQ(rowsOf(db(), QString::fromLatin1(c.offenders)), QStringList()) << c.what;
}
