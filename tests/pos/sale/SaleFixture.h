#pragma once
// Both of the till's stores for one test: the account set on the server
// (PostgreSQL, a fresh clone of the template) and a fresh local store, with
// one seed written into each.
#include "../core/StoreFixture.h"

#include "platform/sys/Clock.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"

#include <memory>

class BothStores : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        till::ResetPosContext();
        m_server = std::make_unique<till::ServerStore>(db().connectionName());
        m_local = openLocalCopy(m_copy, QStringLiteral("conClient_sale"));
        m_previousClock = Clock::install(&m_clock);
    }
    void TearDown() override
    {
        Clock::install(m_previousClock);
        m_local.reset();
        m_server.reset();
        PgTest::TearDown();
    }
    till::PosStore &server() { return *m_server; }
    till::PosStore &local() { return *m_local; }
    till::PosStore &store(bool onServer) { return onServer ? server() : local(); }

    // Runs `sql` with `params` on both stores.
    void onBoth(const QString &sql, const SqlParams &params = {})
    {
        server().command(sql, params);
        local().command(sql, params);
    }
    // Cashier K1 holds exactly `rights` on both stores.
    void grant(const QList<int> &rights)
    {
        for (bool onServer : {true, false}) {
            store(onServer).command("delete from QTCashierRight");
            for (int right : rights)
                store(onServer).command("insert into QTCashierRight (CashierNo, RightID) values ('K1', :r)",
                                        {{"r", right}});
        }
    }
    // The crash and kill tests' cards and vouchers on both stores: common
    // card C1, saving card S1 holding `balance`, and `vouchers` unused
    // vouchers of 10 coded V000, V001, ...
    void addCardsAndVouchers(double balance, int vouchers)
    {
        onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Amount, TotalSaleAmount, PointTotal)"
               " values ('1', 'C1', 'Common card', 'User-define discount', 0, 0, 0),"
               " ('2', 'S1', 'Saving card', 'User-define discount', :balance, 0, 0)",
               {{"balance", balance}});
        for (int i = 0; i < vouchers; ++i)
            onBoth("insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack)"
                   " values (:code, :code, 10, '2024-01-01', '2099-12-31', 0)",
                   {{"code", QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'))}});
    }
    void addGoods(const QString &no, const QString &code, const QString &name, const QString &barCode,
                  double price, int stopFlag = 0)
    {
        onBoth(QStringLiteral(
                   "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, CostPrice,"
                   " SmallUnitQty, BigUnitQty, SUSRefPrice, BUSRefPrice, StopFlag)"
                   " values (:no, :code, :name, :bar, :price, 1, 10, 12, :small, :big, :stop)"),
               {{"no", no},
                {"code", code},
                {"name", name},
                {"bar", barCode},
                {"price", price},
                {"small", price / 10 * 1.2},
                {"big", price * 12 * 0.9},
                {"stop", stopFlag}});
    }
    void addBarCode(const QString &goodsNo, const QString &barCode, int unitType)
    {
        onBoth(QStringLiteral(
                   "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values (:no, :bar, :type)"),
               {{"no", goodsNo}, {"bar", barCode}, {"type", unitType}});
    }

    FixedClock m_clock{QDateTime(QDate(2024, 3, 10), QTime(12, 0))};
    const Clock *m_previousClock = nullptr;
    LocalStoreCopy m_copy;
    std::unique_ptr<till::PosStore> m_server;
    std::unique_ptr<till::PosStore> m_local;
};
