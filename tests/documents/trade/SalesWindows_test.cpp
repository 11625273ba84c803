// The sales windows on the real tables and dictionary keys: registration and
// captions, the client's credit labels, which clients the client picker of
// the four windows offers, and the sales road end to end (order, delivery in
// part, receipt through the picker of un-gathered bills, both reversed).
// The postings themselves are the families' tests, run with both sides.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/FilterCondition.h"
#include "core/reporting/ReportEngineService.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "documents/trade/SaleOrder.h"
#include "documents/trade/StockBillPosting.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/TradeWindows.h"
#include "masterdata/MasterData.h"
#include "masterdata/lookup/SelectPickers.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

namespace
{
QString labels(QWidget &w)
{
    QStringList texts;
    for (const char *name : {"lblNeedRecive", "lblMaxDay", "lblMaxAmount"}) {
        auto *label = w.findChild<QLabel *>(QLatin1String(name));
        texts << (label ? label->text() : QStringLiteral("none"));
    }
    return texts.join('|');
}
} // namespace

// Clients C1 (debt 120.5, advance 20.25, credit 30 days and 5000), C2
// without figures, C9 marked for operator 007 only, and the retail client 0;
// warehouse W1 holding 20 of G1 at cost 2.5; account A1 with 1000. The
// audited sales order O1 of C1 for 10 × G1 at 5 (kind 0).
class SalesWindows : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        LoginContext.MinusStorage = false;
        SetClientRightCondition(SqlCondition());
        RegisterMasterDataWindows();
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount, SDayMax,"
                      " SAmountMax, OperatorRight, StopFlag) values"
                      " ('C1', 'C1', 'Corner shop', 120.5, 20.25, 30, 5000, null, 0),"
                      " ('C2', 'C2', 'Harbour kiosk', 0, 0, null, null, null, 0),"
                      " ('C9', 'C9', 'Private buyer', 0, 0, 15, 800, 'P007P', 0)"
                      " on conflict (ClientNo) do nothing");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, StopFlag) values"
                      " ('0', '0', 'Retail client', 0) on conflict (ClientNo) do nothing");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values ('G1', 'G1', 'Green tea', 2.5)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values ('W1', 'G1', 20, 2.5)");
        insertOrder("O1", "C1", 0);
    }
    void TearDown() override
    {
        pump();
        SetClientRightCondition(SqlCondition());
        DocumentWindowTest::TearDown();
    }

    void insertOrder(const QString &no, const QString &client, int kind, int checked = 1)
    {
        sqlExec(db(), "insert into XSOrder (OrderNo, OrderDate, Operator, ClientNo, StoreNo, SettleTypeFlag, Amount,"
                      " TaxAmount, SaleAmount, CKAmount, RecordCount, CheckFlag, CheckMan)"
                      " values (:no, current_date, 'Ann', :client, 'W1', :kind, 50, 0, 50, 25, 1, :checked, 'Ann')",
                {{"no", no}, {"client", client}, {"kind", kind}, {"checked", checked}});
        sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, UnitRate,"
                      " OrigPrice, Price, DisCount, TaxRate, TaxAmount, SaleAmount, Amount, CKPrice, CKAmount,"
                      " OutStoreQty, ReturnQty) values (:no, 1, 'G1', 10, 10, 'bag', 1, 5, 5, 100, 0, 0, 50, 50, 2.5,"
                      " 25, 0, 0)",
                {{"no", no}});
    }

    template <class W> std::unique_ptr<W> open(const QString &no = QString())
    {
        LoginContext.OpenOrderNo = no;
        auto w = std::make_unique<W>();
        w->show();
        pump();
        return w;
    }
    // Stock of G1, the client's debt and the account, the order line's
    // delivered quantity and the order's FinishFlag.
    QString figures() const
    {
        return rowsOf(db(), "select (select Quantity::float8 from CKCurrStore where GoodsNo = 'G1') || '|' ||"
                            " (select NeedRecive::float8 from JBClient where ClientNo = 'C1') || '|' ||"
                            " (select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1') || '|' ||"
                            " (select coalesce(OutStoreQty, 0)::float8 from XSOrderDetail where OrderNo = 'O1') || '|' ||"
                            " (select coalesce(FinishFlag, 0) from XSOrder where OrderNo = 'O1')")
            .value(0);
    }
};

TEST_F(SalesWindows, TheFourWindowsAndTheirListsAreRegisteredWithTheirCaptions)
{
    RegisterSaleOrderWindows();
    RegisterTradeStockWindows();
    RegisterTradeReturnWindows();
    RegisterExpensePayWindows();
    const struct {
        const char *cls, *caption;
    } rows[] = {
        {"TfrmSaleOrder", "Sales Order"},       {"TfrmSelectSOrder", "Bill List"},
        {"TfrmCKXSOrder", "Sales Bill"},        {"TfrmSelectCKXSOrder", "选择销售出库单"},
        {"TfrmSaleReturnOrder", "Sales Return Order"}, {"TfrmSelectReSOrder", "Bill List"},
        {"TfrmXSPay", "Gathering Bill"},        {"TfrmSelectXSPay", "Bill List"},
    };
    for (const auto &r : rows) {
        const WindowClass *cls = WindowRegistry::instance().find(QString::fromUtf8(r.cls));
        ASSERT_TRUE(cls) << r.cls;
        EXPECT_EQ(cls->caption, QString::fromUtf8(r.caption)) << r.cls;
    }
    auto order = open<TfrmSaleOrder>();
    EXPECT_EQ(order->objectName(), "frmSaleOrder");
    EXPECT_EQ(order->chkSelectStore->text() + "|" + order->chkSelectPay->text() + "|" + order->chkSelectPayNStore->text(),
              "Stock-out|Advance gathering|Stock-out and Gathering");
    auto bill = open<TfrmCKXSOrder>();
    EXPECT_EQ(bill->objectName(), "frmCKXSOrder");
    EXPECT_EQ(bill->chkCollateMoney->text(), "Gathering");
    EXPECT_EQ(bill->suiCmbInStoreType->itemText(0) + "|" + bill->suiCmbInStoreType->itemText(1),
              "Sales deliver|Sales return");
    auto back = open<TfrmSaleReturnOrder>();
    EXPECT_EQ(back->objectName(), "frmSaleReturnOrder");
    auto pay = open<TfrmXSPay>();
    EXPECT_EQ(pay->objectName(), "frmXSPay");
    EXPECT_EQ(pay->suicmbPayType->itemText(3), "Acccount receivable turn advance gathering");
    expectNoMessage();
}

// The labels of both windows follow the header's client: shown when the bill
// opens, after the client picker (another client changes all three), after a
// source fill, and (the debt) after the audit action.
TEST_F(SalesWindows, CreditLabelsFollowTheClient)
{
    insertOrder("O2", "C2", 1, 0);
    auto order = open<TfrmSaleOrder>("O1");
    EXPECT_EQ(labels(*order), "100.25|30|5000");
    order->strMTableIDValue = "O2";
    order->ReloadBill();
    EXPECT_EQ(labels(*order), "0|0|0"); // no limits

    // Picking another client while editing.
    order->bEditExecute();
    order->findChild<QLineEdit *>("suidbClient")->setText("C1");
    order->SelectClient();
    EXPECT_EQ(order->dtsMain->text("ClientNo"), "C1");
    EXPECT_EQ(labels(*order), "100.25|30|5000");
    setFields(*order->dtsMain, {{"ClientNo", "C2"}, {"ClientName", "Harbour kiosk"}});
    order->bSaveExecute();
    expectNoMessage();

    // The audit action (kind 1 delivers 10 at 5) refreshes the debt.
    order->bCheck->trigger();
    expectNoMessage();
    EXPECT_EQ(labels(*order), "50|0|0");

    // The sales bill: a client taken over from the source order.
    auto bill = open<TfrmCKXSOrder>();
    EXPECT_EQ(labels(*bill), "0|0|0");
    bill->bAddExecute();
    bill->suiCmbInStoreType->setCurrentIndex(0);
    bill->FillFromSalesOrder("O1");
    EXPECT_EQ(bill->dtsMain->text("ClientNo"), "C1");
    EXPECT_EQ(labels(*bill), "100.25|30|5000");
    expectNoMessage();
}

// Client C9 carries operator 007's mark. Another operator can neither type
// its code nor find it in the picker; its stored bills still open. Operator
// 007, an administrator and every operator with the retail client can.
TEST_F(SalesWindows, TheClientPickerOffersOnlyVisibleClients)
{
    insertOrder("O9", "C9", 0, 0);
    const struct {
        const char *who, *userNo, *userCode, *client;
        bool taken;
    } cases[] = {
        {"another operator, marked client", "008", "op8", "C9", false},
        {"another operator, retail client", "008", "op8", "0", true},
        {"the marking operator", "007", "op7", "C9", true},
        {"the administrator", "001", "system", "C9", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        SetClientRightCondition(ClientRightWhere(c.userNo, c.userCode));
        // A code without a match opens the client picker: what it lists.
        QStringList listed{"not opened"};
        ScopedModalRunner operatorCloses([&listed](QWidget *w) {
            auto *picker = qobject_cast<TfrmMasterDataSelect *>(w);
            ASSERT_NE(picker, nullptr);
            picker->show();
            listed.clear();
            for (int row = 0; row < picker->dtsSelect->recordCount(); ++row)
                listed << picker->dtsSelect->valueAt(row, "ClientNo").toString();
            picker->btnExit->click();
        });
        auto order = open<TfrmSaleOrder>();
        order->bAddExecute();
        auto *edit = order->findChild<QLineEdit *>("suidbClient");
        ASSERT_TRUE(edit);
        edit->setText(c.client);
        order->SelectClient();
        EXPECT_EQ(order->dtsMain->text("ClientNo"), c.taken ? QString(c.client) : QString());
        if (!c.taken)
            EXPECT_FALSE(listed.contains(c.client)) << listed.join(',').toStdString();
        order->bCancelExecute();
        pump();
        messages.clear();

        // The stored bill of C9 opens for everyone, with its client.
        auto stored = open<TfrmSaleOrder>("O9");
        EXPECT_EQ(stored->dtsMain->text("ClientName"), "Private buyer");
        messages.clear();
    }
}

// Order of 10 → sales bill of 6 filled from it → receipt of the bill through
// the picker with "Auto allot" → receipt and bill reversed: every figure is
// back at its start.
TEST_F(SalesWindows, OrderDeliveryReceiptAndReversalsEndToEnd)
{
    const QString start = figures();
    EXPECT_EQ(start, "20|120.5|1000|0|0");

    // The delivery of 6, filled from the order at the goods' current cost.
    sqlExec(db(), "update JBGoods set CostPrice = 3 where GoodsNo = 'G1'");
    auto bill = open<TfrmCKXSOrder>();
    bill->bAddExecute();
    bill->suiCmbInStoreType->setCurrentIndex(0);
    bill->FillFromSalesOrder("O1");
    expectNoMessage();
    DataSet &lines = *bill->dtsDetail;
    ASSERT_GE(lines.recordCount(), 1);
    lines.first();
    EXPECT_EQ(lines.text("Quantity") + "|" + lines.text("CKPrice"), "10|3");
    lines.edit();
    lines.setValue("Quantity", 6);
    lines.post();
    bill->bSaveExecute();
    expectNoMessage();
    const QString billNo = bill->ShownOrderNo();
    bill->bCheck->trigger();
    expectNoMessage();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select Amount::float8, CKAmount::float8, CheckFlag, CheckMan from CKXSCheck"
                                          " where OrderNo = '%1'")
                               .arg(billNo)),
              QStringList{"30|18|1|Administrator"});
    EXPECT_EQ(figures(), "14|150.5|1000|6|0");
    EXPECT_EQ(labels(*bill).section('|', 0, 0), "130.25");
    // The order stays offered with its open 4.
    EXPECT_EQ(rowsOf(db(), "select count(*) from XSOrderDetail where OrderNo = 'O1' and Quantity - OutStoreQty = 4"),
              QStringList{"1"});

    // The receipt imports the bill through the picker of un-gathered bills.
    auto pay = open<TfrmXSPay>();
    QString pickerCaption;
    int listed = -1;
    pay->choosePayBills = [&](const QString &client, const SqlCondition &filter, DataSet &chosen) {
        TfrmSelectPayDetail picker(SalesSide(), pay.get());
        picker.SupplierNo = client;
        picker.strWhere = filter;
        picker.dtsReturn = &chosen;
        picker.IniForm();
        pickerCaption = picker.objectName() + "|" + picker.windowTitle() + "|" + picker.btAdvanced->text();
        listed = picker.dtsMain->recordCount();
        picker.SelectRows({0});
    };
    pay->bAddExecute();
    setFields(*pay->dtsMain, {{"ClientNo", "C1"}, {"ClientName", "Corner shop"}, {"RePayType", "A1"},
                              {"RePayName", "Cash"}, {"Amount", 30}});
    pay->ImportClick();
    EXPECT_EQ(pickerCaption, "frmSelectReciveDetail|Un-Gathering Bill|Advanced Search");
    EXPECT_EQ(listed, 1);
    pay->AutoAllotClick();
    pay->bSaveExecute();
    expectNoMessage();
    const QString payNo = pay->ShownOrderNo();
    pay->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select PayAmount::float8 from CKXSCheck where OrderNo = '%1'").arg(billNo)),
              QStringList{"30"});
    EXPECT_EQ(figures(), "14|120.5|1030|6|0");

    // Both reversed: the receipt, then the bill.
    messages.answer(MsgAnswer::Yes);
    pay->bRedExecute();
    messages.clear();
    EXPECT_EQ(figures(), "14|150.5|1000|6|0");
    bill->strMTableIDValue = billNo;
    bill->ReloadBill();
    messages.answer(MsgAnswer::Yes);
    bill->bRedExecute();
    messages.clear();
    EXPECT_EQ(figures(), start);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select coalesce(PayAmount, 0)::float8, HasRed from CKXSCheck"
                                          " where OrderNo = '%1'")
                               .arg(billNo)),
              QStringList{"0|1"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select HasRed from XSReceive where OrderNo = '%1'").arg(payNo)),
              QStringList{"1"});
}

// The receipt's import refuses while a stored receipt is browsed; its
// picker refuses a search without both dates.
TEST_F(SalesWindows, ReceiptImportAndPickerRefusals)
{
    sqlExec(db(), "insert into XSReceive (OrderNo, OrderDate, Operator, ClientNo, PayType, RePayType, Amount,"
                  " CheckFlag) values ('SK1', current_date, 'Ann', 'C1', 1, 'A1', 10, 0)");
    auto pay = open<TfrmXSPay>("SK1");
    ASSERT_EQ(pay->PayType(), 1);
    bool picked = false;
    pay->choosePayBills = [&](const QString &, const SqlCondition &, DataSet &) { picked = true; };
    pay->ImportClick();
    EXPECT_EQ(messages.texts(), QStringList{"The bill is not in editor state! You can't choose Sales bill!"});
    EXPECT_FALSE(picked);
    messages.clear();

    TfrmSelectPayDetail picker(SalesSide(), pay.get());
    picker.SupplierNo = "C1";
    picker.IniForm();
    picker.dtBeginDate->clear();
    picker.SearchClick();
    EXPECT_EQ(messages.texts(), QStringList{"Please choose the beginning date and ending date!"});
}

// Two workstations deliver against one order line at once: both postings
// count, the line's delivered quantity is their sum.
TEST_F(SalesWindows, TwoWorkstationsDeliveringAgainstOneOrderLineAddUp)
{
    for (const char *no : {"B1", "B2"}) {
        sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, Operator, ClientNo, StoreNo, InOutTypeNo, BillOrderNo,"
                      " CollateType, Amount, CKAmount, CheckFlag) values (:no, current_date, 'Ann', 'C1', 'W1', 1,"
                      " 'O1', 0, 15, 7.5, 0)",
                {{"no", no}});
        sqlExec(db(), "insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, SaleAmount, Amount,"
                      " CKPrice, CKAmount, RelatedOrderNo, OrderSerialNo) values (:no, 1, 'G1', 3, 5, 15, 15, 2.5, 7.5,"
                      " 'O1', 1)",
                {{"no", no}});
    }
    std::vector<std::thread> threads;
    std::vector<QString> results(2);
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([this, i, &results] {
            const QString name = QStringLiteral("ws%1").arg(i);
            {
                QSqlDatabase own = openSecond(name);
                Transaction t(own);
                const BillPosting posting(own, "Ann", false);
                results[i] = StockBillPosting(SalesSide(), posting).audit(i == 0 ? "B1" : "B2");
                t.commit();
            }
            QSqlDatabase::removeDatabase(name);
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(results[0], "");
    EXPECT_EQ(results[1], "");
    EXPECT_EQ(figures(), "14|150.5|1000|6|0");
}

// Each window prints a stored bill with its module's default template.
TEST_F(SalesWindows, EachWindowPrintsItsDefaultTemplate)
{
    ASSERT_TRUE(RegisterReportFunctions());
    QTemporaryDir dir;
    ReportEngineService service;
    ScopedReportPrintService installed(&service);
    ReportPrintOptions direct;
    direct.outputFile = dir.filePath("bill.pdf");
    service.setDirectPrintOptions(direct);
    LoginContext.PrintPrivew = false;
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, Operator, ClientNo, StoreNo, InOutTypeNo, Amount,"
                  " CheckFlag) values ('XB1', current_date, 'Ann', 'C1', 'W1', 1, 15, 0);"
                  " insert into CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, SaleAmount, Amount)"
                  " values ('XB1', 1, 'G1', 3, 5, 15, 15);"
                  " insert into XSReOrder (OrderNo, OrderDate, Operator, ClientNo, StoreNo, SettleTypeFlag, Amount,"
                  " CheckFlag) values ('XR1', current_date, 'Ann', 'C1', 'W1', 0, 10, 0);"
                  " insert into XSReOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, SaleAmount, Amount)"
                  " values ('XR1', 1, 'G1', 2, 5, 10, 10);"
                  " insert into XSReceive (OrderNo, OrderDate, Operator, ClientNo, PayType, RePayType, Amount,"
                  " CheckFlag) values ('SK1', current_date, 'Ann', 'C1', 1, 'A1', 15, 0);"
                  " insert into XSReceiveDetail (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust, Amount)"
                  " values ('SK1', 1, 'XB1', 1, 15, 0, 15)");
    const auto print = [&](TfrmRootOrder &w, const char *caption, const char *line) {
        SCOPED_TRACE(caption);
        QAction *item = nullptr;
        for (QAction *a : w.suiPrintMenu->actions())
            if (a->text() == QString::fromUtf8(caption))
                item = a;
        ASSERT_NE(item, nullptr);
        QFile::remove(direct.outputFile);
        w.PrintMenuClick(item);
        expectNoMessage();
        const QString text = pdfText(direct.outputFile);
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption).remove(' '))) << text.toStdString();
        EXPECT_TRUE(text.contains("BillNo.:" + w.ShownOrderNo())) << text.toStdString();
        EXPECT_TRUE(text.contains("Client:Cornershop")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << text.toStdString();
    };
    auto order = open<TfrmSaleOrder>("O1");
    print(*order, "Sales Order", "G1");
    auto bill = open<TfrmCKXSOrder>("XB1");
    print(*bill, "Sales Bill", "15.00"); // the total, with two decimals
    auto back = open<TfrmSaleReturnOrder>("XR1");
    print(*back, "Sales Return Order", "10.00");
    auto pay = open<TfrmXSPay>("SK1");
    print(*pay, "Gathering Bill", "XB1");
}

// A sales return filled from the order takes each delivered line with its
// cost amount at the goods' current cost, padded to 20 rows; saving stores
// the cost total in the header; an order with nothing delivered gives the hint.
TEST_F(SalesWindows, AReturnFilledFromTheOrderCarriesTheCurrentCost)
{
    sqlExec(db(), "update XSOrderDetail set OutStoreQty = 6 where OrderNo = 'O1';"
                  " update JBGoods set CostPrice = 3 where GoodsNo = 'G1'");
    auto w = open<TfrmSaleReturnOrder>();
    w->bAddExecute();
    w->FillFromSalesOrder("O1");
    expectNoMessage();
    DataSet &lines = *w->dtsDetail;
    EXPECT_EQ(lines.recordCount(), 20);
    QStringList values;
    for (const char *f : {"GoodsNo", "Quantity", "SaleAmount", "Amount", "CKPrice", "CKAmount", "RelateOrderNo"})
        values << DataSet::valueText(lines.valueAt(0, f));
    EXPECT_EQ(values.join('|'), "G1|6|30|30|3|18|O1");
    EXPECT_EQ(w->dtsMain->text("ClientNo") + "|" + w->dtsMain->text("Memo"),
              "C1|The bill is generated from the Sales Order'O1'");
    w->bSaveExecute();
    expectNoMessage();
    EXPECT_EQ(rowsOf(db(), "select Amount::float8, SaleAmount::float8, CKAmount::float8 from XSReOrder"),
              QStringList{"30|30|18"});

    insertOrder("O2", "C1", 0);
    auto other = open<TfrmSaleReturnOrder>();
    other->bAddExecute();
    other->FillFromSalesOrder("O2");
    EXPECT_EQ(messages.texts(), QStringList{"The goods under  this purchase order has not delivered in warehouse!"});
}

// One click on "Advanced search" in the receipt list opens the filter dialog
// once.
TEST_F(SalesWindows, OneClickOnAdvancedSearchOpensOneFilterDialog)
{
    RegisterExpensePayWindows();
    int dialogs = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TfrmFilterCondition *>(w); d && d->isVisible()) {
                ++dialogs;
                d->hide();
            }
    });
    bool listed = false;
    ScopedModalRunner operatorClicks([&](QWidget *w) {
        auto *list = qobject_cast<TfrmRootSelectOrder *>(w);
        ASSERT_NE(list, nullptr);
        list->show();
        pump();
        listed = list->objectName() == "frmSelectXSPay";
        closer.start();
        list->suiButton3->click();
        closer.stop();
        pump();
        list->hide();
    });
    WindowRegistry::instance().open("TfrmSelectXSPay");
    EXPECT_TRUE(listed);
    EXPECT_EQ(dialogs, 1);
}
