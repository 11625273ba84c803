/*
 * Provides the ground on which the sale tests stand: both stores seeded alike, a cashier with
 * rights, and an open shift in the local store. A test queues its answers, opens a screen and runs
 * actions; the screen's question and payment hooks then take the answers from the fixture, so no
 * dialog waits for a user. The device variant adds a settings file and a pseudo-terminal, from
 * whose master end the test reads what the till sent to the display. Stores, PosContext and the
 * sale session are global, so setup fills them and teardown closes the stores before the base
 * class cleans up.
 */
#pragma once
// The sale screen on both stores: goods, a shop, a cashier with his rights
// and an open shift; its dialogs answered by the test. SaleDevices adds a
// program folder with the receipt templates and a pseudo-terminal as the
// pole display.
#include "MessageRecorder.h"
#include "SaleFixture.h"
#include "TestUtil.h"

#include "common/IniFile.h"
#include "pos/core/Stores.h"
#include "pos/devices/DevicePorts.h"
#include "pos/sale/CardPay.h"
#include "pos/sale/PayDialog.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SelectCards.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace till;

// What the pole display gets before every text: clear and cancel.
inline const QByteArray ClearAndCancel("\x0C\x18");

class SaleScreen : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        Stores::instance().local().open(m_copy.file());
        // The connection is registered under the server store's own name, which is how the store
        // and this fixture come to share one database.
        m_serverDb =
            PgTestServer::instance().connect(QString::fromLatin1(ServerStore::ConnectionName), dbName());
        addGoods("G1", "0001", "Green tea", "6900000000011", 5);
        addGoods("G2", "0002", "Crackers", "6900000000028", 3);
        PosContext.CashierNo = QStringLiteral("K1");
        PosContext.ShopCode = QStringLiteral("07");
        PosContext.ShopNo = QStringLiteral("S07");
        PosContext.OnOverOrderNo = QStringLiteral("BC01");
        PosContext.AmountPoint = 2;
        PosContext.PerJFAmount = 1;
        onBoth("insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')");
        onBoth(
            "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', 'S07')");
        onBoth("insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', "
               "'Ann', 'S07')");
        local().command("insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)");
        grant({3, 4, 5, 7, 8, 9, 10, 11, 13, 15, 16});
        // The session is global and remembers things such as the kind of card in use, so what an
        // earlier test left there is cleared.
        ResetSaleSession();
    }
    void TearDown() override
    {
        Stores::instance().local().close();
        Stores::instance().server().close();
        // Qt wants no live handle on a connection when it is removed, so the member is emptied
        // before removeDatabase.
        m_serverDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(ServerStore::ConnectionName));
        BothStores::TearDown();
    }
    // The screen shown offscreen; its dialogs answered from `answers`.
    std::unique_ptr<TfrmQTSale> open()
    {
        auto screen = std::make_unique<TfrmQTSale>();
        // Each question is recorded in `asked` before the queue is looked at, so a test can tell
        // that nothing was asked. An empty queue acts as a cancelled dialog.
        screen->Ask = [this](const QString &caption, const QString &, int) -> std::optional<QString> {
            asked << caption;
            if (answers.empty())
                return std::nullopt;
            QString a = answers.front();
            answers.pop_front();
            return a;
        };
        // Uses the real payment dialog without running it modally: it is filled from the sale,
        // handed to inPayment, given the payment and confirmed. A refused confirmation returns
        // nothing, so the sale stays unpaid.
        screen->Pay = [this](TfrmQTSale &sale) -> std::optional<TfrmQTSale::Paid> {
            TfrmQTXSPay pay;
            pay.dtsMain = &sale.dtsMain;
            pay.dtsDetail = &sale.dtsDetail;
            pay.CardPayAmount = sale.CardPayAmount;
            pay.CashAmount = sale.CardCashAmount;
            pay.FormShow();
            if (inPayment)
                inPayment(pay);
            // setText also works on a read-only box, so without this check the scripted payment
            // would overwrite an amount the dialog had fixed itself.
            if (!pay.suiEdtReciveAmount->isReadOnly()) {
                pay.suiEdtReciveAmount->setText(payment);
                pay.PaymentChanged();
            }
            if (!pay.Confirm())
                return std::nullopt;
            return TfrmQTSale::Paid{pay.suiEdtAmount->text(), pay.suiEdtReciveAmount->text(),
                                    pay.suiEdtBackAmount->text()};
        };
        screen->FormShow();
        return screen;
    }
    void scan(TfrmQTSale &s, const QString &text)
    {
        s.suiEdtGoods->setText(text);
        s.EnterGoodsText();
    }
    // A bill of 50.00 with the saving card SAVE1 (balance 30) on it.
    std::unique_ptr<TfrmQTSale> savingCardBill()
    {
        onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount) values"
               " ('1', 'SAVE1', 'Saving card', 'User-define discount', null, 30)");
        // Ten Green tea at 5 make the 50.00. The balance of 30 cannot cover it, which leaves 20 to
        // be paid another way.
        auto s = open();
        scan(*s, "0001");
        answers = {"10"};
        s->RunAction("btQty");
        s->SelectCard = [] {
            TfrmSelectCards cards;
            cards.edtCardCode->setText("SAVE1");
            return cards.ReadCard();
        };
        s->RunAction("btVip");
        return s;
    }

    QSqlDatabase m_serverDb;
    // Answers are used up from the front, one for each question the screen asks.
    std::deque<QString> answers;
    QStringList asked;
    QString payment = QStringLiteral("50");
    // What the test does in the payment dialog before it is paid.
    std::function<void(TfrmQTXSPay &)> inPayment;
    MessageRecorder messages;
};


// The sale screen with a program folder: its settings file, the shipped
// receipt templates and a pseudo-terminal mapped as Com1 for the pole display.
class SaleDevices : public SaleScreen
{
protected:
    void SetUp() override
    {
        // The base setup comes first; the settings file name must then be set before set() and
        // hardware() can write to it.
        SaleScreen::SetUp();
        QDir(m_dir.path()).mkpath("SysFile");
        PosContext.IniFileName = PosSettingsFile(m_dir.path());
        for (const char *frf : {"QTPrint.frf", "QTSalePrint.frf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/pos/devices/templates/") + frf,
                                    m_dir.filePath(QStringLiteral("SysFile/") + frf)));
        // The test keeps the master end, and the till opens the other end by its path. That end
        // can be opened once grantpt and unlockpt have succeeded. O_NOCTTY keeps the terminal from
        // becoming the controlling one of the test process.
        m_display = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_display, 0);
        ASSERT_EQ(::grantpt(m_display), 0);
        ASSERT_EQ(::unlockpt(m_display), 0);
        set("DevicePaths", "Com1", QString::fromLocal8Bit(::ptsname(m_display)));
        hardware("HaveScreen", "Y");
        hardware("ScreenType", "IC-851B");
        hardware("ScreenPort", "Com1");
    }
    void TearDown() override
    {
        // Shared ports stay open between texts, so the till's end is closed before the master end.
        CloseSharedSerialPorts();
        if (m_display >= 0)
            ::close(m_display);
        SaleScreen::TearDown();
    }
    void set(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_TRUE(WriteIniString(PosContext.IniFileName, section, key, value));
    }
    void hardware(const QString &key, const QString &value) { set("HardWareSet", key, value); }
    // The bytes the display got (waiting briefly for `expected` of them).
    QByteArray displayed(qsizetype expected = 1)
    {
        QByteArray got;
        // With `expected` above 0 the wait ends as soon as that many bytes are in, or after 3
        // seconds with whatever came. With 0 it listens for the full 300 ms, which is how a test
        // shows that nothing was sent.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(expected ? 3000 : 300);
        while (std::chrono::steady_clock::now() < until && (expected == 0 || got.size() < expected)) {
            pollfd p{m_display, POLLIN, 0};
            // The descriptor is a blocking one; polling in steps of 50 ms keeps read from hanging
            // past the deadline.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(m_display, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
        return got;
    }
    // The test's file in the program folder.
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // -1 means not opened, so teardown closes nothing if setup stopped early.
    int m_display = -1;
};
