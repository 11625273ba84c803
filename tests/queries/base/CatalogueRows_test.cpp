// The catalogued query windows on seeded bills: running balances of the
// payable, receivable and account lists, the parameter windows' hints, the
// mobile summaries' fixed condition, the bill report's bill-type names, the
// drill-downs that copy or fill edits of another name, and every row opened
// as a window.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"
#include "queries/base/RootQryChart.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <gtest/gtest.h>

class CatalogueRows : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginContext.OrgDptNo = QStringLiteral("1111");
    }
    void seedPartners()
    {
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values"
                      " ('S1', 'S01', 'O''Hara'), ('S2', 'S02', 'Plain')");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName) values"
                      " ('C1', 'C01', 'O''Neil'), ('C2', 'C02', 'Corner shop')");
        sqlExec(
            db(),
            "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, BeginAmount) values"
            " ('A1', 'A01', 'Cash box', 40), ('A2', 'A02', 'Bank', 100)");
    }
};

// Each of two partners (and an account): 100 owed before the period, a bill
// of 50 and a settlement of 30 in it give the balances 100, 150, 120.
TEST_F(CatalogueRows, MovementListsCarryARunningBalancePerPartnerAndAccount)
{
    seedPartners();
    for (const char *p : {"1", "2"}) {
        const QString n = QString::fromLatin1(p);
        sqlExec(
            db(),
            "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag) values"
            " (:a, '2024-02-20', :s, 1, 100, 1), (:b, '2024-03-05', :s, 1, 50, 1),"
            " (:c, '2024-03-06', :s, 1, 1000, 0)",
            {{"a", "PK0" + n}, {"b", "PK1" + n}, {"c", "PK2" + n}, {"s", "S" + n}});
        sqlExec(db(),
                "insert into JHPay (OrderNo, OrderDate, SupplierNo, PayType, Amount, CheckFlag, RePayType)"
                " values (:o, '2024-03-09', :s, 1, 30, 1, 'A1')",
                {{"o", "FK" + n}, {"s", "S" + n}});
        sqlExec(db(),
                "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, InOutTypeNo, Amount, CheckFlag) values"
                " (:a, '2024-02-20', :c, 1, 100, 1), (:b, '2024-03-05', :c, 1, 50, 1)",
                {{"a", "XJ0" + n}, {"b", "XJ1" + n}, {"c", "C" + n}});
        sqlExec(db(),
                "insert into XSReceive (OrderNo, OrderDate, ClientNo, PayType, Amount, CheckFlag, RePayType)"
                " values (:o, '2024-03-09', :c, 1, 30, 1, 'A2')",
                {{"o", "SK" + n}, {"c", "C" + n}});
    }
    // The bank: 100 at the start, the two receipts in (60), a drawing of 30
    // to the cash box.
    sqlExec(db(), "insert into CWBank (OrderNo, OrderDate, CheckFlag) values ('YH1', '2024-03-10', 1)");
    sqlExec(db(), "insert into CWBankDetail (OrderNo, SerialNo, OutRePayType, InRePayType, Amount) values"
                  " ('YH1', 1, 'A2', 'A1', 30)");

    struct Case {
        const char *module;
        const char *begin;
        const char *balance;
        QStringList balances;
        QStringList types;
    } const cases[] = {
        {"frmQryPayDetail",
         "DBBeginDateTime",
         "EnAmount",
         {"100", "150", "120", "100", "150", "120"},
         {"Beginning payable", "Purchase receiving", "Account payable"}},
        {"frmQryRecDetail",
         "DBBeginDateTime",
         "EnAmount",
         {"100", "150", "120", "100", "150", "120"},
         {"Beginning receivable", "Sales deliver", "Account receivable"}},
        {"frmQryAccountDetail",
         "dtBeginDate",
         "EndAmount",
         {"40", "10", "-20", "10", "100", "130", "160", "130"},
         {"Beginning Amount", "Purchase payment", "Purchase payment", "Account saving"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        TfrmQueryWindow *w = open(c.module);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->dtsReport->recordCount(), 0); // parameter windows open empty
        edit(w, c.begin)->setText(QStringLiteral("2024-03-01"));
        edit(w, "dtEndDate")->setText(QStringLiteral("2024-03-31"));
        ASSERT_TRUE(w->QueryClick());
        EXPECT_EQ(columnOf(*w->dtsReport, c.balance), c.balances);
        EXPECT_EQ(columnOf(*w->dtsReport, "Type").mid(0, c.types.size()), c.types);
        // The row's type picks the document.
        w->dtsReport->first();
        EXPECT_TRUE(w->RouteTarget().isEmpty()); // the opening row opens nothing
        w->dtsReport->next();
        EXPECT_FALSE(w->RouteTarget().isEmpty());
    }

    // The payable list keeps the SQL's order: a title click sorts nothing.
    TfrmQueryWindow *pay = open("frmQryPayDetail");
    const QStringList before = columnOf(*pay->dtsReport, "OrderNO");
    pay->dbgReport->sortByTitle(pay->dbgReport->columnOfField(QStringLiteral("OrderNO")), false);
    EXPECT_EQ(columnOf(*pay->dtsReport, "OrderNO"), before);

    // The summaries agree with the lists; the payable summary fills the
    // list's supplier edits from its row.
    TfrmQueryWindow *total = open("frmQryPayTotal");
    edit(total, "DBBeginDateTime")->setText(QStringLiteral("2024-03-01"));
    edit(total, "dtEndDate")->setText(QStringLiteral("2024-03-31"));
    ASSERT_TRUE(total->QueryClick());
    EXPECT_EQ(columnOf(*total->dtsReport, "EnAmount"), QStringList({"120", "120"}));
    EXPECT_EQ(columnOf(*total->dtsReport, "BeAmount"), QStringList({"100", "100"}));
    total->dtsReport->last();
    total->ShowDrillDown(1);
    TfrmQueryWindow *list =
        qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryPayDetail")));
    ASSERT_TRUE(list);
    EXPECT_EQ(edit(list, "suiedtSupplierCode")->text(), QStringLiteral("S02"));
    EXPECT_EQ(edit(list, "suiEdtSupplierName")->text(), QStringLiteral("Plain"));
    EXPECT_EQ(edit(list, "DBBeginDateTime")->text(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(columnOf(*list->dtsReport, "EnAmount"), QStringList({"100", "150", "120"}));
}

// The windows whose text says so show the two-blank hint for a date that
// does not read and keep their rows; the slow-moving goods summary binds Null.
TEST_F(CatalogueRows, ParameterWindowsHintOrBindNullForAnEmptyDate)
{
    const QString twoBlanks = QStringLiteral("Please choose the beginning date and  ending date!");
    const QString oneBlank = QStringLiteral("Please choose the beginning date and ending date!");
    for (const auto &[module, begin, hint] : {std::tuple{"frmQryPayTotal", "DBBeginDateTime", twoBlanks},
                                              std::tuple{"frmQryCKXSCheckAlas", "dtBeginDate", twoBlanks},
                                              std::tuple{"frmQryCKJHCheckAlas", "dtBeginDate", oneBlank},
                                              std::tuple{"frmQryRecTotal", "DBBeginDateTime", oneBlank}}) {
        SCOPED_TRACE(module);
        messages.clear();
        TfrmQueryWindow *w = open(module);
        ASSERT_TRUE(w);
        edit(w, begin)->clear();
        EXPECT_FALSE(w->QueryClick());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, hint);
    }
    // The sales price analysis hides "Advanced Search"; the purchase one keeps it.
    EXPECT_FALSE(
        open("frmQryCKXSCheckAlas")->findChild<QToolButton *>(QStringLiteral("btnQuery"))->isVisible());
    EXPECT_TRUE(
        open("frmQryCKJHCheckAlas")->findChild<QToolButton *>(QStringLiteral("btnQuery"))->isVisible());
    // The month picker starts on the server's day.
    EXPECT_EQ(edit(open("frmQryCKXSMonthTotal"), "DBBeginDateTime")->text(),
              sqlScalar(db(), "select to_char(current_date, 'YYYY-MM-DD')").toString());
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('G1', 'G01', 'Nails'), ('G2', "
                  "'G02', 'Rope')");
    messages.clear();
    TfrmQueryWindow *w = open("frmQryXSZSTotal");
    ASSERT_TRUE(w->QueryClick());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(columnOf(*w->dtsReport, "GoodsCode"), QStringList({"G01", "G02"}));
    edit(w, "suiEditQuantity")->setText(QStringLiteral("many"));
    EXPECT_FALSE(w->QueryClick());
    EXPECT_EQ(w->dtsReport->recordCount(), 2);
}

// The mobile summaries keep only the mobile interface's bills, also under a
// condition with "Or"; the sales one masks its cost column.
TEST_F(CatalogueRows, MobileSummariesKeepOnlyMobileBills)
{
    sqlExec(db(),
            "insert into CKJHCheck (OrderNo, OrderDate, InOutTypeNo, Amount, Operator) values"
            " ('PK1', localtimestamp, 1, 5, 'Mobile User'), ('PK2', localtimestamp, 1, 7, 'Administrator')");
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, InOutTypeNo, Amount, CKAmount, Operator) values"
                  " ('XJ1', localtimestamp, 1, 5, 3, 'Mobile User'), ('XJ2', localtimestamp, 1, 7, 4, "
                  "'Administrator')");
    for (const auto &[module, kept] :
         {std::pair{"frmMBQryJHTotal", "PK1"}, std::pair{"frmQryMBSaleTotal", "XJ1"}}) {
        SCOPED_TRACE(module);
        TfrmQueryWindow *w = open(module);
        ASSERT_TRUE(w);
        EXPECT_EQ(columnOf(*w->dtsReport, "OrderNo"), QStringList({QString::fromLatin1(kept)}));
        TfrmRootReport::SetDrillHandOver(
            SqlCondition(QStringLiteral("Operator = :op or 1 = 1"),
                         {{QStringLiteral("op"), QStringLiteral("Administrator")}}),
            QStringLiteral("any"));
        ASSERT_TRUE(w->QueryClick());
        EXPECT_EQ(columnOf(*w->dtsReport, "OrderNo"), QStringList({QString::fromLatin1(kept)}));
    }
    TfrmQueryWindow *sale = open("frmQryMBSaleTotal");
    EXPECT_TRUE(sale->dbgReport->isMasked(QStringLiteral("CKAmount")));
    EXPECT_EQ(sale->dbgReport->cellText(0, sale->dbgReport->columnOfField(QStringLiteral("CKAmount"))),
              QStringLiteral("******"));
}

// One bill of every kind: the bill report names each by one of the names
// that open a bill, all of them, and each name leads to its document window.
TEST_F(CatalogueRows, BillReportNamesEveryBillByTheNamesThatOpenIt)
{
    const char *tables[] = {"JHOrder",      "JHReOrder", "JHExpense",    "JHPay",          "XSOrder",
                            "XSReOrder",    "XSExpense", "XSReceive",    "CKInitStore",    "CKMove",
                            "CKOtherInOut", "CKCombine", "CKDepart",     "SCTakeMaterial", "SCReturnMaterial",
                            "CKLose",       "CKCheck",   "CKWholeCheck", "CKSaveCheck",    "CWExpense",
                            "CWInCome",     "CWBank",    "SCMPlan",      "SCManuOrder",    "SCInStoreOrder"};
    for (const char *t : tables)
        sqlExec(db(),
                QStringLiteral("insert into %1 (OrderNo, OrderDate) values (:no, localtimestamp)")
                    .arg(QString::fromLatin1(t)),
                {{"no", QString::fromLatin1(t)}});
    for (const char *t : {"CKJHCheck", "CKXSCheck"})
        for (int type : {1, 2})
            sqlExec(db(),
                    QStringLiteral(
                        "insert into %1 (OrderNo, OrderDate, InOutTypeNo) values (:no, localtimestamp, :t)")
                        .arg(QString::fromLatin1(t)),
                    {{"no", QString::fromLatin1(t) + QString::number(type)}, {"t", type}});
    TfrmQueryWindow *w = open("frmQryAllOrderMsg");
    ASSERT_TRUE(w);
    w->dtsReport->fetchAll();
    EXPECT_EQ(w->dtsReport->recordCount(), 29);
    const QStringList names = BillTypeNames();
    EXPECT_EQ(names.size(), 29);
    QSet<QString> shown;
    for (const QString &type : columnOf(*w->dtsReport, "OrderType")) {
        EXPECT_TRUE(names.contains(type)) << type.toStdString();
        EXPECT_FALSE(BillWindowOfTypeName(type).isEmpty()) << type.toStdString();
        shown.insert(type);
    }
    EXPECT_EQ(shown, QSet<QString>(names.begin(), names.end()));

    // The bill-type box offers the names in order and fills its edit.
    auto *box = w->findChild<QToolButton *>(QStringLiteral("btsuicmbOrderType"));
    ASSERT_TRUE(box);
    const QList<QAction *> items = box->menu()->actions();
    ASSERT_EQ(items.size(), names.size());
    EXPECT_EQ(items.first()->text(), names.first());
    items[5]->trigger();
    EXPECT_EQ(edit(w, "suicmbOrderType")->text(), names[5]);
}

// Drilling hands edits to list controls of another name, and fills the
// list's edits from the summary's row.
TEST_F(CatalogueRows, DrillsCopyAndFillEditsOfOtherNames)
{
    sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName) values ('C1', 'C01', 'O''Neil')");
    sqlExec(
        db(),
        "insert into XSOrder (OrderNo, OrderDate, ClientNo, Amount) values ('XD1', localtimestamp, 'C1', 5)");
    sqlExec(db(), "insert into XSOrderDetail (OrderNo, SerialNo, Quantity, Amount) values ('XD1', 1, 2, 5)");
    TfrmQueryWindow *orders = open("frmQryXSOrderTatol");
    edit(orders, "suiEdtClient")->setText(QStringLiteral("O'Neil"));
    ASSERT_TRUE(orders->QueryClick());
    ASSERT_EQ(orders->dtsReport->recordCount(), 1);
    orders->ShowDrillDown(1);
    auto *list =
        qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryXSOrderDetail")));
    ASSERT_TRUE(list);
    EXPECT_EQ(edit(list, "suiEdtSupplier")->text(), QStringLiteral("O'Neil"));
    EXPECT_EQ(columnOf(*list->dtsReport, "OrderNo"), QStringList({"XD1"}));

    sqlExec(db(),
            "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('E1', 'E01', 'Ann')");
    sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values ('D1', "
                  "'D01', 'Shop')");
    sqlExec(db(),
            "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName) values ('X1', 'X01', 'Freight'),"
            " ('X2', 'X02', 'Rent')");
    sqlExec(db(),
            "insert into CWExpense (OrderNo, OrderDate, EmployeeNo, DepartmentNo, Amount, CheckFlag) values"
            " ('FY1', localtimestamp, 'E1', 'D1', 9, 1)");
    sqlExec(db(),
            "insert into CWExpenseDetail (OrderNo, SerialNo, ExpenseNo, Amount) values ('FY1', 1, 'X1', 4),"
            " ('FY1', 2, 'X2', 5)");
    TfrmQueryWindow *expenses = open("frmQryExpenseTotal");
    edit(expenses, "suiEdtEmployee")->setText(QStringLiteral("Ann"));
    edit(expenses, "suiEdtDepartment")->setText(QStringLiteral("Shop"));
    ASSERT_TRUE(expenses->QueryClick());
    EXPECT_EQ(columnOf(*expenses->dtsReport, "ExpenseName"), QStringList({"Freight", "Rent"}));
    expenses->dtsReport->last();
    expenses->ShowDrillDown(1);
    auto *items =
        qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryExpenseDetail")));
    ASSERT_TRUE(items);
    EXPECT_EQ(edit(items, "suiedtExpense")->text(), QStringLiteral("Rent"));
    EXPECT_EQ(edit(items, "suiEdtEmployee")->text(), QStringLiteral("Ann"));
    EXPECT_EQ(edit(items, "frmQryExpenseDetail")->text(), QStringLiteral("Shop"));
    EXPECT_EQ(columnOf(*items->dtsReport, "Amount"), QStringList({"5"}));
    // The expense list opens the other-expense bill by its number's prefix.
    items->dtsReport->first();
    EXPECT_EQ(items->RouteTarget(), QStringLiteral("frmCWExpense"));
}

// Every catalogued window opens from the menu entries naming it, with its
// caption, its quick-search labels and the buttons of its kind.
TEST_F(CatalogueRows, EveryRowOpensWithItsCaptionLabelsAndButtons)
{
    int entries = 0;
    QSet<QString> opened;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        const TQueryRow *row = QueryCatalogueRow(e.WindowClass);
        if (!row || e.WindowClass.isEmpty())
            continue;
        SCOPED_TRACE(row->ModuleName.toStdString());
        ++entries;
        auto *w = qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(row->ModuleName));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), row->Caption);
        opened.insert(row->ModuleName);
        if (QLatin1String(w->metaObject()->className()) == QLatin1String("TfrmQueryWindow")) {
            EXPECT_EQ(w->tbB->isVisible(), row->ViewFormType == 1);
            EXPECT_EQ(w->tbC->isVisible(), row->ViewFormType == 2);
        }
        QStringList labels;
        for (QLabel *l : w->pnlSimpleQuery->findChildren<QLabel *>())
            labels << l->text();
        for (const TQueryField &f : row->Fields) {
            const QString label = f.Label.isEmpty() ? f.Caption : f.Label;
            EXPECT_TRUE(labels.contains(label)) << label.toStdString();
        }
        if (!row->SumFields.isEmpty())
            EXPECT_EQ(w->dbgReport->footerText(w->dbgReport->columnOfField(row->SumFields.first())),
                      QStringLiteral("Total"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each row is reached from the menu.
    for (const TQueryRow &row : QueryCatalogue())
        EXPECT_TRUE(opened.contains(row.ModuleName)) << row.ModuleName.toStdString();
    std::printf("query window menu entries: %d\n", entries);
}

// A chart window draws its grouped rows as bars and as a pie, saves the chart
// shown as a bitmap, draws nothing for no rows, and hides and shows its grid.
TEST_F(CatalogueRows, ChartWindowsDrawSaveAndHideTheGrid)
{
    sqlExec(db(), "delete from KHBSourece"); // the account set's default sources: no rows to draw
    auto *empty = qobject_cast<TfrmRootQryChart *>(
        WindowRegistry::instance().open(QStringLiteral("frmQryClientSource")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->ChartPoints().isEmpty());
    empty->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    sqlExec(db(), "insert into KHBSourece (KHSoureceNo, KHSoureceCode, KHSoureceName) values"
                  " ('K1', '01', 'Fair'), ('K2', '02', 'Web')");
    sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, KHSoureceNo) values"
                  " ('C1', 'C01', 'A', 'K1'), ('C2', 'C02', 'B', 'K2'), ('C3', 'C03', 'C', 'K2')");
    auto *w = qobject_cast<TfrmRootQryChart *>(
        WindowRegistry::instance().open(QStringLiteral("frmQryClientSource")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ChartPoints(), (QList<QPair<QString, double>>{{"Fair", 1}, {"Web", 2}}));
    EXPECT_FALSE(w->pnlSimpleQuery->isVisible());
    EXPECT_FALSE(w->findChild<QToolButton *>(QStringLiteral("btnQuery"))->isVisible());

    w->cmbChartType->setCurrentText(QStringLiteral("Pie "));
    EXPECT_EQ(w->PageControl1->currentWidget(), w->DBChart1);
    QTemporaryDir dir;
    ASSERT_TRUE(w->SaveChartTo(dir.filePath(QStringLiteral("sources"))));
    QImage picture;
    ASSERT_TRUE(picture.load(dir.filePath(QStringLiteral("sources.bmp")), "BMP"));
    EXPECT_EQ(picture.size(), w->DBChart1->size());
    EXPECT_FALSE(w->SaveChartTo(dir.filePath(QStringLiteral("no/such/folder/x.bmp"))));
    EXPECT_EQ(messages.messages().size(), 1);

    // Another reading redraws the charts.
    sqlExec(db(), "update JBClient set KHSoureceNo = 'K1'");
    ASSERT_TRUE(w->RefreshClick());
    EXPECT_EQ(w->ChartPoints(), (QList<QPair<QString, double>>{{"Fair", 3}, {"Web", 0}}));

    ASSERT_TRUE(w->tbB->isVisible());
    EXPECT_EQ(w->tbB->text(), QStringLiteral("Hide Condition"));
    w->tbB->trigger();
    EXPECT_FALSE(w->pnlReport->isVisible());
    EXPECT_EQ(w->tbB->text(), QStringLiteral("Show Condition"));
    w->tbB->trigger();
    EXPECT_TRUE(w->pnlReport->isVisible());
}

// Every query window's grid opens its pop-up menu on a right click in its
// rows. Its two entries are for system administrators only: another operator
// picking either is told so, and the stored columns stay; an administrator's
// "Save interface" stores the columns as they stand and "Set Columns" opens
// the column settings of the window's source.
TEST_F(CatalogueRows, EveryGridOpensItsPopUpMenuOnARightClick)
{
    // The right button goes down through the window, as the window system
    // delivers it, and opens the menu; it comes up once an entry is picked.
    const auto rightButton = [](TfrmRootReport *w, bool down) {
        QWidget *rows = w->dbgReport->viewport();
        const QPoint at = rows->mapTo(rows->window(), rows->rect().center());
        if (down)
            QTest::mousePress(rows->window()->windowHandle(), Qt::RightButton, {}, at);
        else
            QTest::mouseRelease(rows->window()->windowHandle(), Qt::RightButton, {}, at);
    };
    const auto openMenu = [&](TfrmRootReport *w) {
        rightButton(w, true);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    const auto pick = [&](TfrmRootReport *w, QMenu *menu, const QString &text) {
        bool found = false;
        for (QAction *a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                found = true;
                break;
            }
        rightButton(w, false);
        return found;
    };
    const auto entries = [](QMenu *menu) {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        return texts;
    };
    const auto stored = [this](const QString &dataNo) {
        return rowsOf(db(), QStringLiteral("select SqFieldName, SerialNo, ClientWidth from XTSqlField"
                                           " where DataNo = '%1' order by 1").arg(dataNo));
    };

    LoginContext.UserCode = QStringLiteral("demo"); // no system administrator
    for (const TQueryRow &row : QueryCatalogue()) {
        SCOPED_TRACE(row.ModuleName.toStdString());
        auto *w = qobject_cast<TfrmRootReport *>(WindowRegistry::instance().open(row.ModuleName));
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QStringList before = stored(w->MDataSQL());
        for (const char *entry : {"Save interface", "Set Columns"}) {
            messages.clear();
            QMenu *menu = openMenu(w);
            ASSERT_TRUE(menu);
            EXPECT_EQ(entries(menu), QStringList({"Save interface", "Set Columns"}));
            EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
            ASSERT_TRUE(pick(w, menu, QString::fromLatin1(entry)));
            EXPECT_FALSE(menu->isVisible());
            EXPECT_EQ(messages.texts(), QStringList{"Only system administrator can use this function!"});
        }
        EXPECT_EQ(stored(w->MDataSQL()), before);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The administrator on the purchase order summary; the column settings
    // dialog is a stand-in here (the administration windows are not part of
    // these tests).
    WindowClass settings;
    settings.className = QStringLiteral("TfrmSetColumns");
    settings.kind = WindowKind::Dialog;
    settings.mode = WindowOpenMode::Dialog;
    settings.factory = [](QWidget *owner) -> QWidget * { return new QDialog(owner); };
    const bool standIn = WindowRegistry::instance().add(settings);
    LoginContext.UserCode = QStringLiteral("system");
    auto *w = qobject_cast<TfrmRootReport *>(WindowRegistry::instance().open(QStringLiteral("frmQryJHOrderTotal")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const int first = w->dbgReport->columnOfField(QStringLiteral("SupplierName"));
    ASSERT_GE(first, 0);
    w->dbgReport->horizontalHeader()->resizeSection(first, 321);
    messages.clear();
    QMenu *menu = openMenu(w);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(pick(w, menu, QStringLiteral("Save interface")));
    EXPECT_EQ(rowsOf(db(), "select ClientWidth from XTSqlField where DataNo = 'SQLQryJHOrderTotal'"
                           " and SqFieldName = 'SupplierName'"),
              QStringList{"321"});
    menu = openMenu(w);
    ASSERT_TRUE(menu);
    QString dialogSource;
    QTimer::singleShot(0, [&] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            dialogSource = d->property("strIniDataNo").toString();
            d->close();
        }
    });
    ASSERT_TRUE(pick(w, menu, QStringLiteral("Set Columns")));
    EXPECT_EQ(dialogSource, QStringLiteral("SQLQryJHOrderTotal"));
    if (standIn)
        WindowRegistry::instance().remove(settings.className);
}
