// The sale screen, the payment dialog and the pick list at the default font
// and at 1.25 times its size: texts whole, controls apart. Set
// VELTO_SCREENSHOTS to a folder to get a picture of each there.
#include "../core/StoreFixture.h"
#include "MessageRecorder.h"
#include "ReadabilityCheck.h"

#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"

#include "pos/sale/BankCardPay.h"
#include "pos/sale/CardPay.h"
#include "pos/sale/HaltBillList.h"
#include "pos/sale/PayDialog.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SelectCards.h"
#include "pos/sale/SelectGoods.h"
#include "pos/sale/TillLists.h"

#include <QDir>
#include <QLineEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace till;


// Builds the sale windows one after another on a fresh local store, once per font scale, and
// checks each shown window with faultsOf before saving its picture. The till's context and rights
// are set up first, because the sale screen and the dialogs work from that shared state. Each
// window lives in its own scope, so it is gone before the next is built. A layout fault is a
// non-fatal failure, so one run reports the faults of all windows at both scales.
TEST(SaleReadability, TheSaleWindowsShowTheirTextsWhole)
{
    MessageRecorder messages;
    // An off-net till on a fresh local store, one cashier with the sale right.
    LocalStoreCopy copy;
    ResetPosContext();
    Stores::instance().local().open(copy.file());
    for (int right : {3, 4, 5, 7})
        local().command("insert into QTCashierRight (CashierNo, RightID) values ('K1', :r)", {{"r", right}});
    PosContext.CashierNo = QStringLiteral("K1");
    PosContext.ShopCode = QStringLiteral("07");
    PosContext.ShopName = QStringLiteral("Market Street Shop");
    PosContext.CashierName = QStringLiteral("Demo cashier");
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        {
            TfrmQTSale sale;
            // An empty result stands for a payment that was not made, so no payment dialog can
            // open over the screen being measured.
            sale.Pay = [](TfrmQTSale &) { return std::optional<TfrmQTSale::Paid>(); };
            sale.show();
            // Full-screen on the smallest usual till screen; the larger font
            // on the next size up.
            sale.setWindowState(Qt::WindowNoState);
            // The change out of full screen is let through before the geometry is set, since a
            // window still in that state may not keep the size it is given.
            settle();
            sale.setGeometry(scale > 1 ? QRect(0, 0, 1280, 800) : QRect(0, 0, 1024, 768));
            settle();
            const QStringList faults = faultsOf(&sale);
            EXPECT_TRUE(faults.isEmpty()) << "sale screen at " << scale << "x:\n"
                                          << faults.join('\n').toStdString();
            saveScreenshot(&sale, QStringLiteral("SaleScreen"), scale);
        }
        {
            TfrmQTSale sale; // the bill the payment is for
            sale.FormShow();
            // The payment dialog works on pointers into the sale's two datasets. The sale is
            // declared first and therefore destroyed last, which keeps the pointers valid for the
            // dialog's whole life.
            TfrmQTXSPay pay;
            pay.dtsMain = &sale.dtsMain;
            pay.dtsDetail = &sale.dtsDetail;
            pay.show();
            settle();
            const QStringList faults = faultsOf(&pay, ButtonMeasure::Text);
            EXPECT_TRUE(faults.isEmpty()) << "payment at " << scale << "x:\n"
                                          << faults.join('\n').toStdString();
            saveScreenshot(&pay, QStringLiteral("Gathering"), scale);
        }
        // The list holds functions that make the windows, not the windows themselves, so each is
        // constructed while the current font scale is in force and after the previous one has been
        // destroyed.
        for (const auto &[name, make] : std::vector<std::pair<QString, std::function<QWidget *()>>>{
                 {QStringLiteral("CardPay"),
                  [] {
                      auto *w = new TfrmCardPay;
                      // The amount is larger than the balance, so both parts of the dialog have
                      // something to show: 80 from the card and 20 in cash.
                      w->fltRealAmount = 100;
                      w->fltBalance = 80;
                      w->FormShow();
                      return static_cast<QWidget *>(w);
                  }},
                 {QStringLiteral("BankCardPay"),
                  [] {
                      auto *w = new TfrmBankCardPay;
                      w->fltRealAmount = 37.5;
                      w->FormShow();
                      return static_cast<QWidget *>(w);
                  }},
                 {QStringLiteral("VoucherCode"), [] { return static_cast<QWidget *>(new TfrmVoucherCode); }},
                 {QStringLiteral("QrySaleDetail"),
                  [] { return static_cast<QWidget *>(new TfrmQrySaleDetail); }},
                 {QStringLiteral("QryGoods"), [] { return static_cast<QWidget *>(new TfrmQryGoods); }},
                 {QStringLiteral("QrySPGoods"), [] { return static_cast<QWidget *>(new TfrmQrySPGoods); }},
                 {QStringLiteral("ChangePasswor"),
                  [] { return static_cast<QWidget *>(new TfrmChangePasswor); }},
                 {QStringLiteral("SelectCards"), [] { return static_cast<QWidget *>(new TfrmSelectCards); }},
                 {QStringLiteral("HaltSaleOrder"),
                  [] { return static_cast<QWidget *>(new TfrmHaltSaleOrder(local())); }},
             }) {
            // The maker returns a bare pointer with no parent; ownership is taken here, so the
            // window is deleted at the end of each round.
            std::unique_ptr<QWidget> w(make());
            w->show();
            settle();
            const QStringList faults = faultsOf(w.get());
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " at " << scale << "x:\n"
                                          << faults.join('\n').toStdString();
            saveScreenshot(w.get(), name, scale);
        }
        {
            TfrmSelectGoods pick;
            GoodsCandidate g;
            g.GoodsCode = QStringLiteral("0001");
            g.GoodsName = QStringLiteral("Green tea");
            g.BarCode = QStringLiteral("6900000000011");
            g.SRefPrice = 5;
            // The same goods twice give the list two rows without any goods in the store.
            pick.SetCandidates({g, g});
            pick.show();
            settle();
            const QStringList faults = faultsOf(&pick);
            EXPECT_TRUE(faults.isEmpty()) << "pick list at " << scale << "x:\n"
                                          << faults.join('\n').toStdString();
            saveScreenshot(&pick, QStringLiteral("SelectGoods"), scale);
        }
    }
    // The store is closed before the copy of its file goes out of scope, and the context is reset
    // so that later tests do not inherit this cashier and shop.
    Stores::instance().local().close();
    ResetPosContext();
}
