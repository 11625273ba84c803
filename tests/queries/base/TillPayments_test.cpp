// The front-desk sales summaries and lists held against the bills the till
// wrote: each bill paid by the till's own payment rule and stored by its own
// saving routine (linked-net, and off-net on the till's store then sent up),
// change given on several. A summary's cash is the cash the till kept, the
// payment parts of every row add up to what it received, a list adds up to
// its summary row, and the shifts' hand-over and the desktop's figures show
// the same cash.
#include "../../pos/core/StoreFixture.h"
#include "QueryWindowTest.h"

#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/sale/Payment.h"
#include "pos/sale/SaveBill.h"
#include "pos/sync/Upload.h"

#include <QSqlQuery>
#include <QUuid>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace till;

namespace
{

double cents(double value)
{
    return std::round(value * 100) / 100;
}

// One sale at a till: what the client owed and handed over, and what the
// till must keep of it.
struct Sale {
    const char *orderNo, *cashier, *shop, *card, *voucherCode;
    double amount;     // the lines' total; negative when goods are taken back
    double deduction;  // decimal deduction
    double cashHanded; // cash the client handed over (paid out when negative)
    double cardPart, bankCard, voucher;
    bool savingCard, offNet;
    double kept, change; // cash the till keeps, change it gives
};

// Cashier K01 at shop P1, K02 at P2; VIP1 is a saving card, VIP2 a common one.
const Sale sales[] = {
    {"B1", "K01", "P1", "", "", 37.50, 0, 50, 0, 0, 0, false, false, 37.50, 12.50},
    {"B2", "K01", "P1", "", "", 37.50, 0.50, 40, 0, 0, 0, false, false, 37.00, 3.00},
    {"B3", "K01", "P1", "VIP2", "V001", 37.50, 0, 10, 0, 20, 10, false, false, 7.50, 2.50},
    {"B4", "K02", "P2", "VIP1", "", 30, 0, 10, 20, 0, 0, true, false, 10, 0},
    {"B5", "K02", "P2", "", "", 12.34, 0, 20, 0, 0, 0, false, true, 12.34, 7.66},
    {"B6", "K01", "P1", "", "", -9.90, 0, -9.90, 0, 0, 0, false, false, -9.90, 0},
};

// A figure of a sale under the column name the windows give it.
double figure(const Sale &s, const QString &column)
{
    if (column == QLatin1String("CashAmount"))
        return s.kept;
    if (column == QLatin1String("CardAmount"))
        return s.cardPart;
    if (column == QLatin1String("BankCardAmount"))
        return s.bankCard;
    if (column == QLatin1String("CashCardAmount"))
        return s.voucher;
    if (column == QLatin1String("RealAmount"))
        return s.amount - s.deduction;
    if (column == QLatin1String("AdjustAmount"))
        return s.deduction;
    if (column == QLatin1String("Amount"))
        return s.amount;
    ADD_FAILURE() << "no figure " << column.toStdString();
    return 0;
}

const QStringList paymentParts = {"CashAmount", "CardAmount", "BankCardAmount", "CashCardAmount"};

class TillPayments : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        ResetPosContext();
        PosContext.PerJFAmount = 1;
        m_server = std::make_unique<ServerStore>(db().connectionName());
        m_local = openLocalCopy(m_copy, QStringLiteral("conClient_tillpayments"));
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main')");
        sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values"
                      " ('P1', 'P1', 'Market', 'W1'), ('P2', 'P2', 'Station', 'W1')");
        sqlExec(db(), "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values"
                      " ('K01', 'K01', 'Kim', 'P1'), ('K02', 'K02', 'Lee', 'P2')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('G1', 'G1', 'Tea')");
        sqlExec(db(),
                "insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Amount) values"
                " ('C1', 'VIP1', 'Li', 'Saving card', 'User-define discount', 100),"
                " ('C2', 'VIP2', 'Wu', 'Common card', 'Consume at member price', 0)");
        sqlExec(db(),
                "insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack) values"
                " ('V1', 'V001', 10, '2024-01-01', '2099-12-31', 0)");
        // One open shift per cashier on the till.
        m_local->command("insert into QTOnOverOrder (OrderNo, CashierNo, OnBoxAmount, OverFlag) values"
                         " ('BCK01', 'K01', 100, 0), ('BCK02', 'K02', 100, 0)");
    }
    void TearDown() override
    {
        m_local.reset();
        m_server.reset();
        QueryWindowTest::TearDown();
    }

    // The sale paid as the payment dialog pays it and saved by the till's
    // saving routine: linked-net on the server, off-net on the till's store.
    void sell(const Sale &s)
    {
        PaymentInput in;
        in.amount = s.amount;
        in.deduction = s.deduction;
        in.payment = s.cashHanded + s.cardPart + s.bankCard + s.voucher;
        in.savingCard = s.savingCard;
        in.cardPart = s.cardPart;
        in.bankCard = s.bankCard;
        in.voucher = s.voucher;
        const PaymentColumns c = PaymentHeader(in);
        PosContext.OnOverOrderNo = QStringLiteral("BC") + QLatin1String(s.cashier);
        DataSet header, lines;
        header.open(m_local->db(), QStringLiteral("select * from QTSaleOrder where 1 = 2"));
        lines.open(m_local->db(), QStringLiteral("select * from QTSaleOrderDetail where 1 = 2"));
        header.append();
        const std::pair<const char *, QVariant> values[] = {
            {"OrderNo", QString::fromLatin1(s.orderNo)},
            {"OrderDate", QDateTime::currentDateTime()},
            {"StoreNo", "W1"},
            {"ShopNo", QString::fromLatin1(s.shop)},
            {"CashierNo", QString::fromLatin1(s.cashier)},
            {"OnOverOrderNo", PosContext.OnOverOrderNo},
            {"Discount", 100},
            {"Amount", s.amount},
            {"CardCode", QString::fromLatin1(s.card)},
            {"RealAmount", c.RealAmount},
            {"CardAmount", c.CardAmount},
            {"CashAmount", c.CashAmount},
            {"BankCardNo", QString()},
            {"CardNo1", QString::fromLatin1(s.voucherCode)},
            {"BankCardAmount", c.BankCardAmount},
            {"Card1Amount", c.Card1Amount},
            {"AdjustAmount", c.AdjustAmount},
            {"BackAmount", c.BackAmount},
            {"TotalFlag", 0},
            {"TillBillId", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        for (const auto &[field, value] : values)
            header.setValue(QString::fromLatin1(field), value);
        header.post();
        lines.append();
        lines.setValue("OrderNo", QString::fromLatin1(s.orderNo));
        lines.setValue("SerialNo", 1);
        lines.setValue("GoodsNo", "G1");
        lines.setValue("Quantity", s.amount < 0 ? -1 : 1);
        lines.setValue("Price", std::abs(s.amount));
        lines.setValue("Discount", 100);
        lines.setValue("Amount", s.amount);
        lines.setValue("PriceFlag", 0);
        lines.post();
        const PosStore &target = s.offNet ? static_cast<const PosStore &>(*m_local) : *m_server;
        const SaveOutcome out = SaveBillOn(target, *m_local, header, lines, true);
        ASSERT_TRUE(out.saved) << s.orderNo << ": " << out.refusal.toStdString();
    }
    void sellAll()
    {
        for (const Sale &s : sales)
            sell(s);
        const UploadCounts sent = Uploader(*m_server, *m_local).UploadBills();
        ASSERT_EQ(sent.BillsSent, 1);
    }

    static double value(const DataSet &ds, int row, const QString &column)
    {
        return cents(ds.valueAt(row, column).toDouble());
    }

    LocalStoreCopy m_copy;
    std::unique_ptr<PosStore> m_server;
    std::unique_ptr<PosStore> m_local;
};

} // namespace

// The till stores the cash it keeps, the change beside it: the cash and the
// change together are what the client handed over, and the parts of a bill
// add up to what it received.
TEST_F(TillPayments, TheTillKeepsTheCashNetOfTheChange)
{
    sellAll();
    for (const Sale &s : sales) {
        SCOPED_TRACE(s.orderNo);
        QSqlQuery q = m_server->exec(QStringLiteral("select CashAmount, BackAmount, CashAmount + CardAmount"
                                                    " + BankCardAmount + Card1Amount - RealAmount"
                                                    " from QTSaleOrder where OrderNo = :no"),
                                     {{"no", QString::fromLatin1(s.orderNo)}});
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(cents(q.value(0).toDouble()), s.kept);
        EXPECT_DOUBLE_EQ(cents(q.value(1).toDouble()), s.change);
        EXPECT_DOUBLE_EQ(cents(q.value(0).toDouble() + q.value(1).toDouble()), s.cashHanded);
        EXPECT_DOUBLE_EQ(cents(q.value(2).toDouble()), 0) << "payment parts less the received amount";
    }
}

// Every row of the payment summaries and their lists against the sales it
// stands for; a summary row adds up over its payment parts and equals the
// sum of its list.
TEST_F(TillPayments, SummariesAndListsShowTheCashKept)
{
    sellAll();
    using KeyOf = std::function<QString(const Sale &)>;
    const KeyOf cashier = [](const Sale &s) { return QString::fromLatin1(s.cashier); };
    const KeyOf shop = [](const Sale &s) { return QString::fromLatin1(s.shop); };
    const KeyOf card = [](const Sale &s) { return QString::fromLatin1(s.card); };
    const KeyOf bill = [](const Sale &s) { return QString::fromLatin1(s.orderNo); };
    const QStringList all = {"CashAmount", "CardAmount",   "BankCardAmount", "CashCardAmount",
                             "RealAmount", "AdjustAmount", "Amount"};
    // The card windows show no bank card, voucher or received column: their
    // rows add up to the sales amount with the bank card and voucher parts of
    // their bills.
    const QStringList cardColumns = {"CardAmount", "CashAmount", "AdjustAmount", "Amount"};
    const struct Window {
        const char *module, *key;
        KeyOf keyOf;
        QStringList columns;
        bool cardBills;
        const char *list; // the list a row opens, if any
    } windows[] = {
        {"frmQryQTXSCashierTotal", "CashierCode", cashier, all, false, "frmQryQTXSCashierDetail"},
        {"frmQryQTXSCashierDetail", "OrderNo", bill, all, false, nullptr},
        {"frmQryShopSaleT", "ShopCode", shop, all, false, nullptr},
        {"frmQryQTCardTotal", "CardsCode", card, cardColumns, true, "frmQryCardsDetail"},
        {"frmQryCardsDetail", "OrderNo", bill, cardColumns, true, nullptr},
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.module);
        // Each window opens afresh, not as the list an earlier row opened.
        closeReportWindows();
        TfrmRootReport::ClearDrillHandOver();
        TfrmQueryWindow *window = open(w.module);
        ASSERT_TRUE(window);
        const DataSet &ds = *window->dtsReport;
        QStringList keys;
        for (const Sale &s : sales)
            if (!w.cardBills || *s.card)
                keys << w.keyOf(s);
        keys.removeDuplicates();
        ASSERT_EQ(ds.recordCount(), keys.size());
        for (int row = 0; row < ds.recordCount(); ++row) {
            const QString key = ds.valueAt(row, QString::fromLatin1(w.key)).toString();
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(keys.contains(key));
            double unshown = 0, parts = 0;
            for (const QString &column : w.columns) {
                double books = 0;
                for (const Sale &s : sales)
                    if (w.keyOf(s) == key)
                        books += figure(s, column);
                EXPECT_DOUBLE_EQ(value(ds, row, column), cents(books)) << column.toStdString();
                if (paymentParts.contains(column))
                    parts += value(ds, row, column);
            }
            for (const QString &column : paymentParts)
                if (!w.columns.contains(column))
                    for (const Sale &s : sales)
                        if (w.keyOf(s) == key)
                            unshown += figure(s, column);
            // Received = the payment parts; sales = received + adjusted.
            const double received = w.columns.contains(QStringLiteral("RealAmount"))
                                        ? value(ds, row, QStringLiteral("RealAmount"))
                                        : value(ds, row, QStringLiteral("Amount")) -
                                              value(ds, row, QStringLiteral("AdjustAmount"));
            EXPECT_DOUBLE_EQ(cents(parts + unshown), received) << "payment parts";
            if (w.columns.contains(QStringLiteral("RealAmount")))
                EXPECT_DOUBLE_EQ(cents(received + value(ds, row, QStringLiteral("AdjustAmount"))),
                                 value(ds, row, QStringLiteral("Amount")));
        }
        if (!w.list)
            continue;
        // Each row's list adds up to the row.
        for (int row = 0; row < ds.recordCount(); ++row) {
            const QString key = ds.valueAt(row, QString::fromLatin1(w.key)).toString();
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(window->dtsReport->locate(QString::fromLatin1(w.key), key));
            window->ShowDrillDown(1);
            auto *list =
                qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QString::fromLatin1(w.list)));
            ASSERT_TRUE(list);
            ASSERT_GT(list->dtsReport->recordCount(), 0);
            for (const QString &column : w.columns) {
                double sum = 0;
                for (int line = 0; line < list->dtsReport->recordCount(); ++line)
                    sum += value(*list->dtsReport, line, column);
                EXPECT_DOUBLE_EQ(cents(sum), value(ds, row, column)) << column.toStdString();
            }
        }
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The shift's hand-over and the desktop's retail figures count the same
// cash as the cashier summary.
TEST_F(TillPayments, HandOverAndDesktopCountTheSameCash)
{
    sellAll();
    TfrmQueryWindow *cashiers = open("frmQryQTXSCashierTotal");
    ASSERT_TRUE(cashiers);
    double kept = 0;
    for (const char *code : {"K01", "K02"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(cashiers->dtsReport->locate(QStringLiteral("CashierCode"), QString::fromLatin1(code)));
        QSqlQuery shift = m_local->exec(
            QStringLiteral("select CashAmount, SaleAmount from QTOnOverOrder where CashierNo = :cashier"),
            {{"cashier", QString::fromLatin1(code)}});
        ASSERT_TRUE(shift.next());
        const double cash = cents(cashiers->dtsReport->value(QStringLiteral("CashAmount")).toDouble());
        EXPECT_DOUBLE_EQ(cents(shift.value(0).toDouble()), cash);
        EXPECT_DOUBLE_EQ(cents(shift.value(1).toDouble()),
                         cents(cashiers->dtsReport->value(QStringLiteral("RealAmount")).toDouble()));
        kept += cash;
    }
    double books = 0;
    for (const Sale &s : sales)
        books += s.kept;
    EXPECT_DOUBLE_EQ(cents(kept), cents(books));
    EXPECT_DOUBLE_EQ(
        cents(sqlScalar(db(), "select QCashAmount from Operations(current_date, current_date)").toDouble()),
        cents(books));
}
