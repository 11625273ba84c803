/*
 * Puts the till into the state a card window expects and takes it back out again. SetUp adds to
 * the base fixture: it opens the process-wide stores on this test's file and database, fills the
 * till context and seeds the same rows on both sides, so a test can switch sides without new data.
 * Tests read the outcome back through cardValue, which picks the side by a flag. Stores and
 * context outlive a single test, so TearDown closes and resets them before the base fixture cleans
 * up.
 */
#pragma once
// Both stores of the till for the card windows: the process-wide stores
// (Stores::instance()) opened on a fresh server clone and a fresh local
// store, a logged-in cashier, and a few cards on both.
#include "../sale/SaleFixture.h"
#include "MessageRecorder.h"

#include "common/Password.h"
#include "pos/core/Stores.h"
#include "pos/sale/SaleSession.h"

class CardStores : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        till::Stores::instance().local().open(m_copy.file());
        m_serverDb = PgTestServer::instance().connect(QString::fromLatin1(till::ServerStore::ConnectionName),
                                                      dbName());
        till::PosContext.CashierNo = QStringLiteral("K1");
        till::PosContext.CashierName = QStringLiteral("Ann");
        till::PosContext.Online = true;
        // Card 1 alone carries a password hash, and card 2 alone a balance, so a test picks its
        // case by card code: P150 for the password, S50 for paying from the card, M0 for neither.
        onBoth("insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Telephone, Amount,"
               " PointTotal, Password, DownLogNo) values"
               " ('1', 'P150', 'Pia', 'Common card', 'Total consumption discount', '555', 0, 150, :pw, 1),"
               " ('2', 'S50', 'Sam', 'Saving card', 'User-define discount', '556', 50, 0, '', 2),"
               " ('3', 'M0', 'Mo', 'Common card', 'Consume at member price', '557', 0, 0, '', 3)",
               {{"pw", HashPassword("4711")}});
        onBoth("insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')");
        onBoth(
            "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', 'S07')");
        onBoth(
            "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', 'Ann',"
            " 'S07')");
        grant({12, 14, 16, 17});
        till::ResetSaleSession();
    }
    void TearDown() override
    {
        till::Stores::instance().local().close();
        till::Stores::instance().server().close();
        // Qt wants no live handle to a connection when it is removed, so the member is emptied
        // first.
        m_serverDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(till::ServerStore::ConnectionName));
        till::ResetPosContext();
        BothStores::TearDown();
    }
    QVariant cardValue(bool onServer, const QString &code, const QString &column)
    {
        // The column is one of this test's names.
        return store(onServer).scalar(
            QStringLiteral("select %1 from QTCards where CardsCode = :c").arg(column), {{"c", code}});
    }

    QSqlDatabase m_serverDb;
    MessageRecorder messages;
};
