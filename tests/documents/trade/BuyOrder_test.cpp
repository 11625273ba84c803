// The order window of both sides (purchase order, sales order) on the real
// tables and dictionary keys: adding, saving, audit, anti-audit, audit again
// and reversal for each settlement kind, driven through the window's
// controls, with the stored effects; the refusals in their box; the
// validation texts in order; the line rule; two workstations auditing one
// order. OrderPosting's own test checks the figures of every generated bill
// in depth.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/OrderPosting.h"
#include "documents/trade/SaleOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

#include <atomic>
#include <thread>

namespace
{
// One goods line written with no handler running; `amountColumn` is the
// side's amount before tax.
void setLine(DataSet &lines, int row, const char *goods, double quantity, double price,
             const char *amountColumn = "BuyAmount")
{
    lines.moveTo(row);
    const QStringList fields{"GoodsNo", "GoodsCode", "Quantity", "Price", amountColumn, "TaxAmount", "Amount"};
    DetachedHandlers detached(lines, fields);
    lines.edit();
    lines.setValue("GoodsNo", goods);
    lines.setValue("GoodsCode", goods);
    lines.setValue("Quantity", quantity);
    lines.setValue("Price", price);
    lines.setValue(amountColumn, quantity * price);
    lines.setValue("TaxAmount", 0);
    lines.setValue("Amount", quantity * price);
    lines.post();
}

// One side's order window and what it shows in the tables, written out here
// so the side's row is under test.
struct OrderSide {
    const char *name;
    std::unique_ptr<TfrmTradeOrder> (*make)();
    const TradeSide &(*row)();
    const char *partnerTable, *partnerKey, *partnerName, *partnerNo, *dueColumn;
    const char *orderTable, *orderLines, *amountColumn, *movedColumn, *stockTable, *payTable, *stockLink, *payLink;
    int stockSign; // the order's goods enter (+1) or leave (−1) the stock
    int moneySign; // its money enters (+1) or leaves (−1) the account
    const char *partnerEdit, *copyMemo;
    // Refusals: not audited, moved lines; validation: partner, warehouse, advance, account.
    const char *notAudited, *moved, *noPartner, *noStore, *noAdvance, *noAccount;
    const char *movedHint; // a quantity below the moved one; empty: no rule
};

template <class W> std::unique_ptr<TfrmTradeOrder> make()
{
    return std::make_unique<W>();
}

const OrderSide OrderSides[] = {
    {"purchase", &make<TfrmBuyOrder>, &PurchaseSide, "JBSupplier", "SupplierNo", "SupplierName", "S1", "NeedPay",
     "JHOrder", "JHOrderDetail", "BuyAmount", "InStoreQty", "CKJHCheck", "JHPay", "CKJHCheckOrderNo", "JHPayOrderNo",
     +1, -1, "suidbSupplier", "Invalided Bill [", "The order has not audit,unable to anti-audit!",
     "The order has occurred the stock taking, unable to anti-audit!", "The supplier can not be empty!",
     "Please choose the Warehouse when you pay for the money or Stock-in!",
     "Please input the advance payment When you advance the payment!",
     "Please choose the payment account when you advance the payment or pay for the money! ",
     "订货数量不能小于入库数量!"},
    {"sales", &make<TfrmSaleOrder>, &SalesSide, "JBClient", "ClientNo", "ClientName", "C1", "NeedRecive", "XSOrder",
     "XSOrderDetail", "SaleAmount", "OutStoreQty", "CKXSCheck", "XSReceive", "CKXSCheckOrderNo", "XSReceiveOrderNo",
     -1, +1, "suidbClient", "Invalided bill [", "The order has not audited, unable to anti-audit",
     "The order has occurred the stock taking, unable to anti-audit", "The Client can not be empty!",
     "Please choose the Warehouse when you receive payment or Stock-out!",
     "Please input the Advance gathering When you advance the gathering!",
     "Please choose the Gathering account when you advance the gathering or receive the money! ", ""},
};

// The figures after an audit of settlement `kind` (orders of 32: 4 × G1 and
// 2 × G2, advance 30).
QString auditedFigures(const OrderSide &c, int kind)
{
    const bool stock = kind == 1 || kind == 3;
    const int d = stock ? c.stockSign : 0;
    const double account = kind == 2 ? 30 : kind == 3 ? 32 : 0;
    return QStringLiteral("G1:%1,G2:%2|due %3|advance %4|account %5|stock bills %6|payments %7")
        .arg(10 + 4 * d)
        .arg(20 + 2 * d)
        .arg(kind == 1 ? 132 : 100)
        .arg(kind == 2 ? 40 : 10)
        .arg(1000 + c.moneySign * account)
        .arg(stock ? 1 : 0)
        .arg(kind >= 2 ? 1 : 0);
}

const QString kStart = "G1:10,G2:20|due 100|advance 10|account 1000|stock bills 0|payments 0";
} // namespace

// Supplier S1 and client C1 (due 100, advance 10), warehouse W1 holding 10
// of G1 and 20 of G2, account A1 with 1000. Orders have 4 × G1 at 5 and
// 2 × G2 at 6: 32.
class BuyOrderWindow : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        LoginContext.MinusStorage = false;
        SeedTradeWorld(db());
    }

    std::unique_ptr<TfrmTradeOrder> open(const OrderSide &c, const QString &no = QString())
    {
        LoginContext.OpenOrderNo = no;
        auto w = c.make();
        w->show();
        pump();
        return w;
    }

    // Adds and saves an order of settlement `kind`, choosing it with its box.
    QString addOrder(const OrderSide &c, TfrmTradeOrder &w, int kind)
    {
        w.bAddExecute();
        EXPECT_TRUE(w.grbSelectType->isEnabled());
        QCheckBox *boxes[] = {nullptr, w.chkSelectStore, w.chkSelectPay, w.chkSelectPayNStore};
        if (boxes[kind])
            boxes[kind]->click();
        QVariantMap header{{c.partnerKey, c.partnerNo}, {c.partnerName, "Tea farm"}, {"StoreNo", "W1"},
                           {"StoreName", "Main store"}};
        if (kind == 2)
            header.insert("PreAmount", 30);
        if (kind == 2 || kind == 3)
            header.insert({{"RePayType", "A1"}, {"RePayName", "Cash"}});
        setFields(*w.dtsMain, header);
        setLine(*w.dtsDetail, 0, "G1", 4, 5, c.amountColumn);
        setLine(*w.dtsDetail, 1, "G2", 2, 6, c.amountColumn);
        w.bSaveExecute();
        expectNoMessage();
        return w.ShownOrderNo();
    }

    // Stock of W1, the partner's due and advance, the account, and the
    // counts of stock bills and payments (receipts).
    QString figures(const OrderSide &c) const
    {
        QStringList stock = rowsOf(db(), "select GoodsNo || ':' || Quantity::float8 from CKCurrStore"
                                         " where StoreNo = 'W1' order by 1");
        return stock.join(',') +
               rowsOf(db(), QStringLiteral("select '|due ' || %1::float8 || '|advance ' || AdvanceAmount::float8"
                                           " || '|account ' || (select Amount::float8 from JBAccountDetail"
                                           " where AccSubjectNo = 'A1')"
                                           " || '|stock bills ' || (select count(*) from %2)"
                                           " || '|payments ' || (select count(*) from %3) from %4 where %5 = '%6'")
                                .arg(c.dueColumn, c.stockTable, c.payTable, c.partnerTable, c.partnerKey,
                                     c.partnerNo))
                   .value(0);
    }
    // Back to the start: no bills, the balances and the stock as set up.
    void reset(const OrderSide &c)
    {
        for (const char *table : {"JHPayDetail", "JHPay", "CKJHCheckDetail", "CKJHCheck", "JHOrderDetail", "JHOrder",
                                  "XSReceiveDetail", "XSReceive", "CKXSCheckDetail", "CKXSCheck", "XSOrderDetail",
                                  "XSOrder"})
            sqlExec(db(), QStringLiteral("delete from %1").arg(table));
        sqlExec(db(), "update JBSupplier set NeedPay = 100, AdvanceAmount = 10;"
                      " update JBClient set NeedRecive = 100, AdvanceAmount = 10;"
                      " update JBAccountDetail set Amount = 1000 where AccSubjectNo = 'A1';"
                      " update CKCurrStore set Quantity = case GoodsNo when 'G1' then 10 else 20 end");
        EXPECT_EQ(figures(c), kStart);
    }
    // Audit stamp, settlement kind, whether each link is filled, HasRed, RedFlag.
    QString order(const OrderSide &c, const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select CheckFlag, coalesce(CheckMan, ''), SettleTypeFlag,"
                                           " coalesce(%1, '') <> '', coalesce(%2, '') <> '',"
                                           " coalesce(HasRed, 0), coalesce(RedFlag, 0)"
                                           " from %3 where OrderNo = '%4'")
                                .arg(c.stockLink, c.payLink, c.orderTable, no))
            .value(0);
    }
    // The one refusal shown since the last check, in a box with an empty
    // caption and the information icon.
    QString refusal()
    {
        EXPECT_EQ(messages.messages().size(), 1) << messages.texts().join('|').toStdString();
        if (messages.empty())
            return {};
        const MessageRecorder::Message m = messages.last();
        EXPECT_EQ(m.caption, "");
        EXPECT_EQ(m.icon, MsgIcon::Information);
        messages.clear();
        return m.text;
    }
};

TEST_F(BuyOrderWindow, EachKindSavesAuditsAntiAuditsAuditsAgainAndReverses)
{
    for (const OrderSide &s : OrderSides)
        for (int kind = 0; kind <= 3; ++kind) {
            SCOPED_TRACE(std::string(s.name) + " kind " + std::to_string(kind));
            reset(s);
            auto w = open(s);
            const QString no = addOrder(s, *w, kind);
            EXPECT_EQ(order(s, no), QString("0||%1|false|false|0|0").arg(kind));
            const QString start = figures(s);
            const QString stamp = QString("1|Administrator|%1|%2|%3|0|0")
                                      .arg(kind)
                                      .arg(kind == 1 || kind == 3 ? "true" : "false")
                                      .arg(kind >= 2 ? "true" : "false");

            w->bCheckExecute();
            expectNoMessage();
            EXPECT_EQ(order(s, no), stamp);
            EXPECT_EQ(figures(s), auditedFigures(s, kind));

            w->bUnCheckExecute();
            expectNoMessage();
            EXPECT_EQ(order(s, no), QString("0||%1|false|false|0|0").arg(kind));
            EXPECT_EQ(figures(s), start);

            w->bCheckExecute();
            expectNoMessage();
            EXPECT_EQ(order(s, no), stamp);

            messages.answer(MsgAnswer::Yes);
            w->bRedExecute();
            EXPECT_EQ(messages.texts(),
                      QStringList{"Invailding the bill and create a new bill,are you sure to invaild it?"});
            messages.clear();
            const QString red = w->ShownOrderNo();
            ASSERT_NE(red, no); // the copy is shown
            EXPECT_EQ(order(s, no).section('|', 5), "1|0");
            EXPECT_EQ(order(s, red).section('|', 5), "0|1");
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo, Amount::float8 from %1 where OrderNo = '%2'")
                                       .arg(s.orderTable, red)),
                      QStringList{s.copyMemo + no + "]|-32"});
            // Stock, due, advance and account are back where they started.
            EXPECT_EQ(figures(s).section('|', 0, 3), start.section('|', 0, 3));

            // The reversed order refuses a second reversal and an anti-audit.
            w->strMTableIDValue = no;
            w->ReloadBill();
            w->bUnCheckExecute();
            EXPECT_EQ(refusal(), "The bill has invalied,it can not be invalied again!");
        }
}

// The refusals of the audit, anti-audit and reversal, each in the box with
// an empty caption and the information icon; nothing changes.
TEST_F(BuyOrderWindow, RefusalsAreShownInAnInformationBoxAndChangeNothing)
{
    for (const OrderSide &s : OrderSides) {
        SCOPED_TRACE(s.name);
        reset(s);
        auto w = open(s);
        const QString no = addOrder(s, *w, 0);
        w->bUnCheckExecute();
        EXPECT_EQ(refusal(), s.notAudited);
        messages.answer(MsgAnswer::Yes);
        w->bRedExecute();
        EXPECT_EQ(messages.messages().size(), 2) << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.last().text, "The bill has not been audited,it can not be invalied!");
        EXPECT_EQ(messages.last().caption, "");
        EXPECT_EQ(messages.last().icon, MsgIcon::Information);
        messages.clear();

        w->bCheckExecute();
        expectNoMessage();
        // Kind 0: once a line has been received (delivered), the anti-audit is refused.
        sqlExec(db(), QStringLiteral("update %1 set %2 = 1 where SerialNo = 2").arg(s.orderLines, s.movedColumn));
        w->bUnCheckExecute();
        EXPECT_EQ(refusal(), s.moved);
        EXPECT_EQ(order(s, no), "1|Administrator|0|false|false|0|0");
        EXPECT_EQ(figures(s), kStart);
    }
}

TEST_F(BuyOrderWindow, SavingChecksTheRulesInOrder)
{
    struct Case {
        const char *what;
        int kind;
        QStringList emptied; // header columns left empty; "partner" is the side's
        bool lines;
        const char *OrderSide::*text; // the side's text, or
        const char *fixed;            // the same on both sides
        const char *focus;            // "partner": the side's edit
    };
    const Case cases[] = {
        {"no date", 1, {"partner", "StoreNo"}, false, nullptr, "Billing date can not be empty!", "dbOrderDate"},
        {"no partner", 1, {"partner", "StoreNo"}, false, &OrderSide::noPartner, nullptr, "partner"},
        {"kind 1 without warehouse", 1, {"StoreNo"}, false, &OrderSide::noStore, nullptr, "suidbStoreName"},
        {"kind 3 without warehouse", 3, {"StoreNo"}, false, &OrderSide::noStore, nullptr, "suidbStoreName"},
        {"no lines", 2, {"StoreNo", "PreAmount", "RePayType"}, false, nullptr, "Bill list can not be empty!", ""},
        {"kind 2 without advance", 2, {"StoreNo", "PreAmount", "RePayType"}, true, &OrderSide::noAdvance, nullptr,
         "suidbPreAmount"},
        {"kind 2 without account", 2, {"StoreNo", "RePayType"}, true, &OrderSide::noAccount, nullptr,
         "suidbRePayType"},
        {"kind 3 without account", 3, {"RePayType"}, true, &OrderSide::noAccount, nullptr, "suidbRePayType"},
    };
    for (const OrderSide &s : OrderSides)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.what);
            QVariantMap header{{s.partnerKey, s.partnerNo}, {"StoreNo", "W1"}, {"PreAmount", 30}, {"RePayType", "A1"}};
            for (const QString &name : c.emptied)
                header.insert(name == "partner" ? QString(s.partnerKey) : name, QVariant());
            auto w = open(s);
            w->bAddExecute();
            header.insert("SettleTypeFlag", c.kind);
            if (QByteArray(c.what) == "no date")
                header.insert("OrderDate", QVariant());
            setFields(*w->dtsMain, header);
            if (c.lines)
                setLine(*w->dtsDetail, 0, "G1", 1, 5, s.amountColumn);
            w->bSaveExecute();
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.messages().first().text, c.text ? s.*c.text : c.fixed);
            EXPECT_EQ(messages.messages().first().caption, "Error!");
            messages.clear();
            const QString focus = QByteArray(c.focus) == "partner" ? s.partnerEdit : c.focus;
            if (!focus.isEmpty())
                EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), focus);
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from %1").arg(s.orderTable)), QStringList{"0"});
            w->bCancelExecute();
            messages.clear();
        }
}

// A quantity below what was received already is set back, with the hint,
// and the amount follows it; the sales order has no such rule.
TEST_F(BuyOrderWindow, AQuantityBelowTheReceivedOneIsSetBack)
{
    for (const OrderSide &s : OrderSides) {
        SCOPED_TRACE(s.name);
        reset(s);
        auto w = open(s);
        addOrder(s, *w, 0);
        sqlExec(db(), QStringLiteral("update %1 set %2 = 3 where SerialNo = 1").arg(s.orderLines, s.movedColumn));
        w->ReloadBill();
        w->bEditExecute();
        DataSet &lines = *w->dtsDetail;
        lines.moveTo(0);
        lines.edit();
        lines.setValue("Quantity", 2);
        const bool rule = *s.movedHint;
        if (rule) {
            EXPECT_EQ(messages.texts(), QStringList{s.movedHint});
            messages.clear();
        } else {
            expectNoMessage();
        }
        EXPECT_EQ(lines.value("Quantity").toDouble(), rule ? 3 : 2);
        EXPECT_EQ(lines.value("Amount").toDouble(), rule ? 15 : 10);
        // Above the received quantity nothing is said.
        lines.setValue("Quantity", 5);
        expectNoMessage();
        EXPECT_EQ(lines.value("Quantity").toDouble(), 5);
        w->bCancelExecute();
        messages.clear();
    }
}

// Another workstation audits the order while this one's audit waits for the
// order's row: one posting, and this one is told the order is audited.
TEST_F(BuyOrderWindow, TwoWorkstationsAuditingOneOrderPostItOnce)
{
    for (const OrderSide &s : OrderSides) {
        SCOPED_TRACE(s.name);
        reset(s);
        auto w = open(s);
        const QString no = addOrder(s, *w, 1);
        const bool waited = whileAnotherHoldsLocks(
            [&](const QSqlDatabase &conn) {
                const BillPosting posting(conn, "Other", false);
                EXPECT_EQ(OrderPosting(s.row(), posting).audit(no), "");
                sqlExec(conn,
                        QStringLiteral("update %1 set CheckFlag = 1, CheckMan = 'Other' where OrderNo = :no")
                            .arg(s.orderTable),
                        {{"no", no}});
            },
            [&] {
                w->bCheckExecute();
            });
        EXPECT_TRUE(waited);
        EXPECT_EQ(refusal(), "The bill  has  audited,it can not be audited again!");
        EXPECT_EQ(order(s, no), "1|Other|1|true|false|0|0");
        EXPECT_EQ(figures(s), auditedFigures(s, 1));
    }
}

TEST_F(BuyOrderWindow, TheWindowAndItsListDialogAreRegistered)
{
    const QStringList added = RegisterBuyOrderWindows();
    const WindowClass *order = WindowRegistry::instance().find("TfrmBuyOrder");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->caption, "Purchase Order");
    const WindowClass *list = WindowRegistry::instance().find("TfrmSelectBOrder");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->caption, "Order List");
    auto w = open(OrderSides[0]);
    EXPECT_EQ(w->objectName(), "frmBuyOrder");
    EXPECT_EQ(w->windowTitle(), "Purchase Order");
    EXPECT_EQ(w->chkSelectStore->text(), "Stock-in ");
    EXPECT_EQ(w->chkSelectPay->text(), "Advance payment");
    EXPECT_EQ(w->chkSelectPayNStore->text(), "Stock-in  and Paid");
}
