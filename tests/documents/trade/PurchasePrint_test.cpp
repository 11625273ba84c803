// Each purchase window opened from its menu entry as the operator does it:
// add a bill, save, audit, and print it with the module's default template
// to a PDF, whose text shows the title, the bill number, a line and the
// operator. The default templates come with the account set.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/reporting/ReportEngineService.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"
#include "documents/trade/BuyOrder.h"
#include "documents/trade/ReturnOrderWindow.h"
#include "documents/trade/StockBillWindow.h"
#include "documents/trade/TradeWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportExpression.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace
{
// The first line of a bill, written with no handler running.
void setFirstLine(DataSet &lines, const QVariantMap &values)
{
    // setFields is given no row number, so the cursor has to stand on row 0 first; otherwise the
    // values would go to whichever row it was left on.
    lines.moveTo(0);
    setFields(lines, values);
}

// The amounts are written out because no handler computes them here: 2 × 5 gives 10, and with tax
// 0 both sums stay 10. The printed "10.00" and 拾元整 in the cases below depend on them.
const QVariantMap GoodsLine{{"GoodsNo", "G1"}, {"GoodsCode", "G1"}, {"GoodsName", "Green tea"},
                            {"Unit", "bag"},   {"Quantity", 2},     {"Price", 5},
                            {"BuyAmount", 10}, {"TaxAmount", 0},    {"Amount", 10}};
// Both keys must match the supplier and store rows seeded in SetUp.
const QVariantMap SupplierAndStore{{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"StoreNo", "W1"},
                                   {"StoreName", "Main store"}};

} // namespace

// Supplier S1, warehouse W1 holding 10 of G1, account A1 with 1000, expense
// item E1, and an audited stock bill CK1 of 100 a payment can settle.
class PurchasePrint : public DocumentWindowTest
{
protected:
    // The base SetUp runs first because it provides the database the inserts go to. The rows must
    // be there before a window opens and looks them up.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // These settings are global and are read by the windows, so they are fixed here before any
        // window exists.
        LoginContext.MinusStorage = false;
        LoginContext.PrintPrivew = false;
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount)"
                      " values ('S1', 'S1', 'Tea farm', 100, 0)");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, Amount)"
                      " values ('A1', 'A1', 'Cash', 1000)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values ('G1', 'G1', 'Green tea', 2.5)");
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values ('W1', 'G1', 10, 2.5)");
        sqlExec(db(), "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName) values ('E1', 'E1', 'Freight')");
        // CK1 is already audited (CheckFlag 1) and has no paid amount, so its full 100 is open.
        // Its date has to lie inside the range the payment case searches.
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('CK1', '2024-03-01', 'S1', 'W1', 1, 0, 100, 1, 'Ann')");
        // Each call returns the names it registered; they are kept so that TearDown can take
        // exactly those out again.
        registered << RegisterBuyOrderWindows() << RegisterTradeReturnWindows() << RegisterTradeStockWindows()
                   << RegisterExpensePayWindows();
        ASSERT_TRUE(RegisterReportFunctions());
    }
    // Pending events are handled first, while the window classes and the database still exist. The
    // report functions and the window registry are reached statically and outlive the fixture, so
    // their entries are removed by hand before the base closes down.
    void TearDown() override
    {
        pump();
        ReportFunctions::unregisterFunction(QStringLiteral("ChangeToCh"));
        for (const QString &name : registered)
            WindowRegistry::instance().remove(name);
        DocumentWindowTest::TearDown();
    }

    QStringList registered;
};

// All cases run one after another in the same database, so bills saved by an earlier case are
// still there for a later one.
TEST_F(PurchasePrint, EachWindowFromItsMenuAddsSavesAuditsAndPrintsItsDefaultTemplate)
{
    struct Case {
        const char *menu;   // the menu entry's component name
        const char *module; // the window's module, whose default template prints
        const char *title;
        QStringList printed; // texts of the lines and sums as printed (without blanks)
        // Fills the opened window after its new bill was added; a case that needs members of its
        // own window class casts down from the common base.
        std::function<void(TfrmRootOrder &)> fill;
    };
    // The expected texts contain no blanks, hence "Greentea" for "Green tea". The last one in each
    // list is the bill's amount in words.
    const Case cases[] = {
        {"NJHORder", "frmBuyOrder", "PurchaseOrder", {"G1", "Greentea", "10.00", "Amountinwords:拾元整"},
         [](TfrmRootOrder &w) {
             setFields(*w.dtsMain, SupplierAndStore);
             setFirstLine(*w.dtsDetail, GoodsLine);
         }},
        {"NJHReORder", "frmBuyReturnOrder", "PurchaseReturnOrder", {"G1", "Greentea", "10.00", "Amountinwords:拾元整"},
         [](TfrmRootOrder &w) {
             setFields(*w.dtsMain, SupplierAndStore);
             setFirstLine(*w.dtsDetail, GoodsLine);
         }},
        {"NCKBuyOrder", "frmCKJHOrder", "PurchaseBill", {"G1", "Greentea", "10.00", "Amountinwords:拾元整"},
         [](TfrmRootOrder &w) {
             // A cast to a reference throws std::bad_cast if the menu opened another window class,
             // so the case stops here and not at a bad access later.
             auto &bill = dynamic_cast<TfrmTradeStockBill &>(w);
             bill.suiCmbInStoreType->setCurrentIndex(0);
             setFields(*w.dtsMain, SupplierAndStore);
             // GoodsLine is shared by the cases, so the two extra columns go into a copy. They
             // repeat the purchase price: 5 each, 10 for the 2 bags.
             QVariantMap line = GoodsLine;
             line.insert({{"CKPrice", 5}, {"CKAmount", 10}});
             setFirstLine(*w.dtsDetail, line);
         }},
        {"NCWJHExpense", "frmJHExpense", "PurchaseExpenseBill", {"E1", "Freight", "30.00", "Amountinwords:叁拾元整"},
         [](TfrmRootOrder &w) {
             setFields(*w.dtsMain, {{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"CollateType", 0}});
             // An expense line has no quantity or price; its Amount of 30 alone leads to "30.00"
             // and 叁拾元整.
             setFirstLine(*w.dtsDetail,
                          {{"ExpenseNo", "E1"}, {"ExpenseCode", "E1"}, {"ExpenseName", "Freight"}, {"Amount", 30}});
         }},
        {"NCWJhPay", "frmJHPay", "PaymentBill", {"CK1", "2024-03-01", "100.00", "40.00", "Amountinwords:肆拾元整"},
         [](TfrmRootOrder &w) {
             auto &pay = dynamic_cast<TfrmTradePay &>(w);
             // Paying 40 against the 100 open on CK1 keeps the two sums apart in print: 100.00 for
             // the bill, 40.00 for the payment.
             setFields(*w.dtsMain, {{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}, {"RePayType", "A1"},
                                    {"RePayName", "Cash"}, {"Amount", 40}});
             pay.dsMain->load();
             // Replaces the step in which the operator picks bills. The real picker is created and
             // driven by code but not shown, so nothing waits for input. The captured window
             // outlives the call, as ImportClick runs below in the same function.
             pay.choosePayBills = [&pay](const QString &partner, const SqlCondition &filter, DataSet &chosen) {
                 TfrmSelectPayDetail picker(pay.side(), &pay);
                 // Partner, filter and target data set are handed over before IniForm and the
                 // search.
                 picker.SupplierNo = partner;
                 picker.strWhere = filter;
                 picker.dtsReturn = &chosen;
                 picker.IniForm();
                 // The range encloses CK1's date, 2024-03-01. Row 0 is picked blindly below, so
                 // the range must leave CK1 as the first hit even though earlier cases have saved
                 // bills for the same supplier.
                 picker.dtBeginDate->setText("2024-03-01");
                 picker.dtEndDate->setText("2024-03-31");
                 picker.SearchClick();
                 picker.SelectRows({0});
             };
             // The import has to come first, because the allotment spreads the 40 over the
             // imported lines; CK1 then gets 40 of its 100.
             pay.ImportClick();
             pay.AutoAllotClick();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        const TMainMenuEntry *entry = MainMenuEntry(c.menu);
        ASSERT_NE(entry, nullptr);
        // The QPointer turns null if the window is destroyed on closing, which makes the delete at
        // the end of the loop a harmless delete of null.
        QPointer<QWidget> opened = WindowRegistry::instance().open(entry->WindowClass);
        // The cast gives null both for a window that did not open and for one of another class, so
        // the next check covers both.
        auto *w = qobject_cast<TfrmRootOrder *>(opened.data());
        ASSERT_NE(w, nullptr);
        pump();
        EXPECT_EQ(w->objectName(), c.module);

        w->bAddExecute();
        c.fill(*w);
        w->bSaveExecute();
        // Read after saving; the same number is looked for in the printed text.
        const QString no = w->ShownOrderNo();
        EXPECT_FALSE(no.isEmpty());
        w->bCheckExecute();
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        // Emptied so that the check after printing sees only what printing reported.
        messages.clear();
        EXPECT_EQ(w->dtsMain->value("CheckFlag").toInt(), 1);

        // The module's default template, printed straight to a PDF file.
        const QString reportNo =
            sqlScalar(db(), "select ReportNo from XTReport where ModuleNo = :m and IsDefault = 1", {{"m", c.module}})
                .toString();
        ASSERT_FALSE(reportNo.isEmpty());
        // The directory and the PDF in it vanish at the end of this pass, so the text is read
        // before then.
        QTemporaryDir dir;
        ReportEngineService service;
        // Declared after the service, so it is destroyed before it and the installed service is
        // not left dangling.
        ScopedReportPrintService installed(&service);
        ReportPrintOptions direct;
        direct.outputFile = dir.filePath("bill.pdf");
        service.setDirectPrintOptions(direct);
        w->InitPrintMenu();
        // The menu actions carry the template number in their object name, as "Pm" plus ReportNo;
        // the default template is found by that and not by its caption or position.
        QAction *item = nullptr;
        for (QAction *a : w->suiPrintMenu->actions())
            if (a->objectName() == "Pm" + reportNo)
                item = a;
        ASSERT_NE(item, nullptr);
        w->PrintMenuClick(item);
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        messages.clear();
        const QString text = pdfText(direct.outputFile);
        EXPECT_TRUE(text.startsWith(c.title)) << text.toStdString();
        EXPECT_TRUE(text.contains("BillNo.:" + no)) << text.toStdString();
        for (const QString &printed : c.printed)
            EXPECT_TRUE(text.contains(printed)) << printed.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(text.contains("Printedby:Administrator")) << text.toStdString();

        w->close();
        delete opened.data();
        pump();
    }
}

// The demo set's purchase bills are shown by their windows.
class PurchaseDemo : public PgTest
{
protected:
    // Chooses the demo account set as the database, so the bills tested below are already in it
    // and nothing is inserted.
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        PgTest::SetUp();
        // The window below is constructed without a connection; this second one is opened under
        // the name the application code looks up. The member keeps it for the length of the test.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
    }
    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(PurchaseDemo, TheReturnOrderWindowShowsTheDemoReturnOrder)
{
    // The window takes no bill number as an argument. It is passed through this global, which
    // therefore has to be set before the window is constructed.
    LoginContext.OpenOrderNo = "CT111120260106001";
    TfrmBuyReturnOrder w;
    w.show();
    pump();
    EXPECT_EQ(w.ShownOrderNo(), "CT111120260106001");
    QStringList lines;
    // Rows without a GoodsNo are skipped, so blank rows do not count towards the two expected
    // lines.
    for (int r = 0; r < w.dtsDetail->recordCount(); ++r)
        if (!w.dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
            lines << w.dtsDetail->valueAt(r, "GoodsName").toString() + ":" +
                         w.dtsDetail->valueAt(r, "Quantity").toString();
    EXPECT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_FALSE(w.dtsMain->text("SupplierName").isEmpty());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}
