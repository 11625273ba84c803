/*
 * Exercises a document window on stored bills: stepping from bill to bill, copying, sorting by
 * column title, exporting to a workbook, the grid menu and printing to PDF. The fixture creates a
 * header and a detail table, describes both in the dictionary tables, and fills the global
 * LoginContext that a window reads. A test then stores bills by SQL or through the window, opens a
 * NavBill, calls its action methods directly, and compares the window, the recorded messages and
 * the tables. The login and the number of the bill to open have to be set before the window is
 * constructed.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/reporting/ReportEngineService.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Prices.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportExpression.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{
// A document as the concrete ones are made: its header query names the
// header table a, as every document's does.
class NavBill : public TfrmRootOrder
{
public:
    // The names given here have to match the rows SetUp inserts: frmTstBill is the module that
    // rights and reports are stored under, and the two SQL names are the dictionary entries for
    // header and lines.
    NavBill() : TfrmRootOrder(QStringLiteral("frmTstBill"))
    {
        setWindowTitle(QStringLiteral("Test bill"));
        strMDataSQL = QStringLiteral("SQLTstBill");
        strDDataSQL = QStringLiteral("SQLTstBillDetail");
        strMTableName = QStringLiteral("TstBill");
        strDTableName = QStringLiteral("TstBillDetail");
        slstFieldNames = QStringList{QStringLiteral("GoodsNo"), QStringLiteral("Amount")};
        memo = new QLineEdit(pnlMain);
        // Binding the edit to the header field is what lets the copy test read the copied memo
        // from the widget.
        dsMain->bind(memo, QStringLiteral("Memo"));
    }
    // Takes the place of a file dialog, so an export runs unattended. An empty answer stands for
    // no file chosen, and the export then writes nothing.
    QString ChooseExportFile() override { return exportAnswer; }
    QLineEdit *memo;
    QString exportAnswer;
};

// Fills an existing row, counted from 0. Amount is worked out here rather than by the window, so
// quantity 2 at price 1.5 stores 3, and the header totals the tests expect follow from these
// products.
void setLine(DataSet &lines, int row, const QVariant &goods, double qty, double price)
{
    lines.moveTo(row);
    lines.edit();
    lines.setValue("GoodsNo", goods);
    lines.setValue("Quantity", qty);
    lines.setValue("Price", price);
    lines.setValue("Amount", qty * price);
    lines.post();
}

// The goods of the lines shown, empty lines left out, in the order shown.
QStringList shownGoods(const DataSet &lines)
{
    QStringList out;
    for (int r = 0; r < lines.recordCount(); ++r)
        if (!lines.valueAt(r, "GoodsNo").toString().isEmpty())
            out << lines.valueAt(r, "GoodsNo").toString();
    return out;
}

} // namespace

// Operators: 001 the template's administrator; 201 a clerk who may view the
// test bill but not add, modify or delete it.
class BillBrowsing : public PgTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the statements below already run on db().
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The key is citext, which compares without regard to case, so the byte order expected of
        // stepping cannot come from a plain comparison of this column. The payment, source bill
        // and audit columns are there for the copy test, which checks that they are not carried
        // over.
        sqlExec(db(), "create table TstBill (OrderNo citext primary key, OrderDate timestamp, Operator citext,"
                      " Memo citext, Amount double precision, PayAmount double precision, BillOrderNo citext,"
                      " CheckFlag integer default 0, CheckMan citext, CheckDate timestamp,"
                      " RedFlag integer default 0, RedMan citext, RedDate timestamp, HasRed integer default 0)");
        // The foreign key means a header must be stored before its lines, and the primary key
        // means a serial number may occur once per bill.
        sqlExec(db(), "create table TstBillDetail (OrderNo citext not null references TstBill (OrderNo),"
                      " SerialNo integer not null, GoodsNo citext, Quantity double precision,"
                      " Price double precision, Amount double precision, Memo citext,"
                      " primary key (OrderNo, SerialNo))");
        // The joined subquery returns its key as BillNo, so the result has a single OrderNo
        // column, and the left join keeps bills that have no lines. A condition on the header has
        // to name the table as a, and it takes the place of %s.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                      " ('SQLTstBill', 'Test bill', 'Bill', 'select a.*, s.LineCount from TstBill a left join"
                      " (select OrderNo as BillNo, count(*) as LineCount from TstBillDetail group by OrderNo) s"
                      " on s.BillNo = a.OrderNo where %s'),"
                      " ('SQLTstBillDetail', 'Test bill lines', 'Bill', 'select * from TstBillDetail where %s')");
        // The detail's OrderNo is a key field hidden from the client. The other four are visible,
        // and their client names in serial order are the titles the export test expects.
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                      " CClientName, ClientWidth) values"
                      " ('SQLTstBill', 1, 'OrderNo', true, true, 'Bill No.', 90),"
                      " ('SQLTstBillDetail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                      " ('SQLTstBillDetail', 2, 'GoodsNo', false, true, 'Goods', 80),"
                      " ('SQLTstBillDetail', 3, 'Quantity', false, true, 'Qty', 60),"
                      " ('SQLTstBillDetail', 4, 'Price', false, true, 'Price', 60),"
                      " ('SQLTstBillDetail', 5, 'Amount', false, true, 'Amount', 60)");
        // The counter starts at 0 with the prefix TB. Together with the department 1111 and the
        // length 4 set below, the first number becomes 1111TB0001.
        sqlExec(db(), "insert into JBBill (BillName, PreNo, OrderNo, BillLine, BillCount) values"
                      " ('TstBill', 'TB', 0, 0, 0)");
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('201', 'clerk', 'Clerk', 0)");
        sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                      " (9901, 'frmTstBill', 'Test bill', 1)");
        // A single right for the clerk on module 9901, the id that the row above ties to
        // frmTstBill.
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('201', 9901, 1)");
        // LoginContext is global, so it is reset before it is filled; otherwise values from an
        // earlier test could show through.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
        LoginContext.OrgDptNo = QStringLiteral("1111");
        loginAs("001", "system", "Administrator");
    }
    // The fixture's handle on the second connection is released before the base class cleans up,
    // since Qt expects no QSqlDatabase copy to be left when a connection is removed.
    void TearDown() override
    {
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Changes only the global operator and checks nothing against JBUser. The tests call it before
    // they construct the window.
    void loginAs(const char *no, const char *code, const char *name)
    {
        LoginContext.UserNo = QString::fromLatin1(no);
        LoginContext.UserCode = QString::fromLatin1(code);
        LoginContext.UserName = QString::fromLatin1(name);
    }
    // A stored bill with one line per goods (quantity 1, price = amount).
    void storeBill(const QString &no, const QList<QPair<QString, double>> &lines = {},
                   const QString &extra = QString())
    {
        // The header goes in first because the lines refer to it. Bill 9 gets the memo "memo 9",
        // which lets a test recognise whose memo is shown.
        sqlExec(db(), "insert into TstBill (OrderNo, Memo) values (:no, :memo)",
                {{"no", no}, {"memo", "memo " + no}});
        // The text is spliced into the statement as its SET list, so it must be valid SQL with its
        // own quotes, such as "Amount = 15, Operator = 'Someone'".
        if (!extra.isEmpty())
            sqlExec(db(), "update TstBill set " + extra + " where OrderNo = :no", {{"no", no}});
        // Serial numbers start at 1 and follow the order of the list, so the list also fixes the
        // order in which a bill's lines are expected.
        for (int i = 0; i < lines.size(); ++i)
            sqlExec(db(),
                    "insert into TstBillDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount)"
                    " values (:no, :serial, :goods, 1, :amount, :amount)",
                    {{"no", no}, {"serial", i + 1}, {"goods", lines[i].first}, {"amount", lines[i].second}});
    }
    std::unique_ptr<NavBill> openWindow(const QString &no = QString())
    {
        // Set before the window is made, because the constructor takes the number over. An empty
        // number opens the window without a bill.
        LoginContext.OpenOrderNo = no;
        auto w = std::make_unique<NavBill>();
        w->show();
        pump();
        return w;
    }

    QSqlDatabase shared;
    // Collects the messages the window would show, so that a test can demand none or compare their
    // exact texts.
    MessageRecorder messages;
};

TEST_F(BillBrowsing, StepsThroughTheBillsInByteOrderOfTheirNumbers)
{
    using Step = TfrmRootOrder::BillStep;
    // One row per step: the bill opened first, the step taken, the bill expected and the state of
    // the two step actions afterwards.
    struct Case {
        const char *name;
        const char *shown; // opened first; "" none
        Step step;
        const char *expected;
        int front, next; // actions afterwards: 1 enabled, 0 disabled, -1 as before
    };
    // As bytes "10" < "11" < "9" < "B" < "a1"; the citext key alone would
    // put "a1" before "B".
    const Case cases[] = {
        {"first", "11", Step::First, "10", 0, 1},
        {"last", "11", Step::Last, "a1", 1, 0},
        {"next", "10", Step::Next, "11", 1, -1},
        {"ten before nine", "11", Step::Next, "9", 1, -1},
        {"upper case before lower case", "9", Step::Next, "B", 1, -1},
        {"prior", "9", Step::Prior, "11", -1, 1},
        {"none shown, prior opens the last", "", Step::Prior, "a1", -1, 1},
        {"none shown, next opens the first", "", Step::Next, "10", 1, -1},
        {"prior on the first stays", "10", Step::Prior, "10", 0, -1},
        {"next on the last stays", "a1", Step::Next, "a1", -1, 0},
    };
    // The bills are stored in an order that differs from the expected one, so insertion order
    // cannot pass for sorting. Each has one line named after it, such as G10 for bill 10, which
    // shows whether the lines changed along with the header.
    for (const char *no : {"9", "10", "11", "a1", "B"})
        storeBill(QString::fromLatin1(no), {{QStringLiteral("G") + no, 1}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = openWindow(QString::fromLatin1(c.shown));
        ASSERT_EQ(w->ShownOrderNo(), c.shown);
        // Read before the step, because a -1 in the table means the action must still be as it was
        // here.
        const bool front = w->bPreOrder->isEnabled(), next = w->bNextOrder->isEnabled();
        w->StepBill(c.step);
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(w->ShownOrderNo(), c.expected);
        EXPECT_EQ(w->strMTableIDValue, c.expected);
        // The lines follow the header.
        EXPECT_EQ(shownGoods(*w->dtsDetail), QStringList{QStringLiteral("G") + c.expected});
        // For "next" from 10 to 11 the table has 1 and -1: the backward action must be enabled,
        // while the forward one must equal the state noted before the step.
        EXPECT_EQ(w->bPreOrder->isEnabled(), c.front < 0 ? front : c.front == 1);
        EXPECT_EQ(w->bNextOrder->isEnabled(), c.next < 0 ? next : c.next == 1);
    }
}

TEST_F(BillBrowsing, SteppingChangesNothingWithoutBillsOrWhileABillIsBeingAdded)
{
    using Step = TfrmRootOrder::BillStep;
    {
        // The inner block destroys this first window before a bill is stored, so the second part
        // starts with a fresh one.
        auto w = openWindow();
        for (Step step : {Step::First, Step::Prior, Step::Next, Step::Last}) {
            EXPECT_FALSE(w->StepBill(step));
            EXPECT_EQ(w->ShownOrderNo(), "");
            // A step that finds nothing must leave the header data set open, not just report
            // false.
            EXPECT_TRUE(w->dtsMain->isActive());
        }
        EXPECT_TRUE(messages.empty());
    }
    storeBill("1", {{"G1", 1}});
    // Opened without a number, so the only bill the window holds after bAddExecute is the unsaved
    // one.
    auto w = openWindow();
    w->bAddExecute();
    const QString provisional = w->ShownOrderNo();
    // Bill 1 exists and could be shown, so the refusal comes from the pending new bill, whose
    // entry a step would otherwise discard.
    EXPECT_FALSE(w->StepBill(Step::First));
    EXPECT_EQ(w->ShownOrderNo(), provisional);
    EXPECT_EQ(w->intEdit, 1);
    EXPECT_FALSE(w->bFirOrder->isEnabled());
}

TEST_F(BillBrowsing, CopyMakesANewBillWithTheLinesAndLeavesTheOriginal)
{
    // The amounts 3, 10 and 2 add up to the header's 15. The audit, payment and source bill fields
    // are filled so that the copy has something to leave out.
    storeBill("1111TB0007", {{"G1", 3}, {"G2", 10}, {"G3", 2}},
              "Amount = 15, CheckFlag = 1, CheckMan = 'Auditor', CheckDate = localtimestamp,"
              " PayAmount = 15, BillOrderNo = 'X1', Operator = 'Someone'");
    // Whole rows are kept as text, so the comparison at the end notices a change in any column of
    // the original, the audit time included.
    const QString original = rowsOf(db(), "select * from TstBill").join('\n');
    const QStringList originalLines = rowsOf(db(), "select * from TstBillDetail order by SerialNo");

    auto w = openWindow("1111TB0007");
    // A title sort while browsing changes the order shown, not the copy's.
    w->dbgDetail->sortByTitle(w->dbgDetail->columnOfField("Amount"), false);
    // The second call on the same title turns the sort from ascending to descending. Amounts 10,
    // 3, 2 then show as G2, G1, G3.
    w->dbgDetail->sortByTitle(w->dbgDetail->columnOfField("Amount"), false);
    EXPECT_EQ(w->dbgDetail->sortText(), "Amount DESC");
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"G2", "G1", "G3"}));

    w->bCopyExecute();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w->intEdit, 1);
    EXPECT_TRUE(w->bSave->isEnabled());
    EXPECT_FALSE(w->dbgDetail->isGridReadOnly());
    // The number comes from the counter, which is still 0, and not from the highest stored bill,
    // 0007.
    EXPECT_EQ(w->ShownOrderNo(), "1111TB0001"); // provisional
    EXPECT_EQ(w->memo->text(), "memo 1111TB0007");
    EXPECT_EQ(w->dtsMain->value("CheckFlag").toInt(), 0);
    EXPECT_TRUE(w->dtsMain->isNull("PayAmount"));
    // The three copied lines are padded with 27 empty rows for entry.
    EXPECT_EQ(w->dtsDetail->recordCount(), 30);
    EXPECT_EQ(w->dbgDetail->sortText(), "");
    // Back in serial order, although the window showed G2 first when the copy was made. Had the
    // sort been kept, the saved lines would be numbered in the wrong order.
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"G1", "G2", "G3"}));

    w->bSaveExecute();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // Memo and amount are carried over. The operator is the one logged in, not the original's
    // Someone, and payment, source bill and audit stamps start out blank.
    EXPECT_EQ(rowsOf(db(), "select OrderNo, Operator, Memo, Amount, PayAmount, BillOrderNo, CheckFlag, CheckMan,"
                           " CheckDate from TstBill where OrderNo = '1111TB0001'"),
              QStringList{"1111TB0001|Administrator|memo 1111TB0007|15|<null>|<null>|0|<null>|<null>"});
    EXPECT_EQ(rowsOf(db(), "select SerialNo, GoodsNo, Quantity, Price, Amount from TstBillDetail"
                           " where OrderNo = '1111TB0001' order by SerialNo"),
              (QStringList{"1|G1|1|3|3", "2|G2|1|10|10", "3|G3|1|2|2"}));
    EXPECT_EQ(rowsOf(db(), "select * from TstBill where OrderNo = '1111TB0007'").join('\n'), original);
    EXPECT_EQ(rowsOf(db(), "select * from TstBillDetail where OrderNo = '1111TB0007' order by SerialNo"),
              originalLines);
}

TEST_F(BillBrowsing, CopyNeedsTheAddRight)
{
    storeBill("1", {{"G1", 1}});
    // The clerk holds the viewing right alone. Calling bCopyExecute directly shows that the method
    // itself checks the right and does not depend on a disabled action.
    loginAs("201", "clerk", "Clerk");
    auto w = openWindow("1");
    w->bCopyExecute();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("对不起，你没有权限使用改功能!")});
    EXPECT_EQ(w->ShownOrderNo(), "1");
    EXPECT_EQ(w->intEdit, 0);
    EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"1"});
}

TEST_F(BillBrowsing, TitlesSortTheLinesOnlyWhileBrowsing)
{
    storeBill("1", {{"G1", 3}, {"G2", 10}, {"G3", 2}});
    storeBill("2", {{"H1", 1}, {"H2", 5}});
    auto w = openWindow("1");
    DataGrid &grid = *w->dbgDetail;
    const int amount = grid.columnOfField("Amount"), goods = grid.columnOfField("GoodsNo");
    grid.sortByTitle(amount, false);
    // With true the column joins the existing sort as a further key instead of replacing it, and
    // the repeated call flips that key to descending while Amount stays first.
    grid.sortByTitle(goods, true);
    grid.sortByTitle(goods, true);
    EXPECT_EQ(grid.sortText(), "Amount ASC, GoodsNo DESC");
    EXPECT_EQ(grid.sortMarker(amount), QString::fromUtf8("\u25B21"));
    EXPECT_EQ(grid.sortMarker(goods), QString::fromUtf8("\u25BC2"));
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"G3", "G1", "G2"}));

    // Another bill opens in its own order.
    w->StepBill(TfrmRootOrder::BillStep::Next);
    // The sort belongs to the bill it was made on, so stepping clears it.
    EXPECT_EQ(grid.sortText(), "");
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"H1", "H2"}));

    // Modifying puts the lines back in their order; titles then sort nothing.
    grid.sortByTitle(amount, false);
    // Two calls again give descending order, so H2 with 5 comes before H1 with 1. The restored
    // order after bEditExecute can then be told apart from the sorted one.
    grid.sortByTitle(amount, false);
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"H2", "H1"}));
    w->bEditExecute();
    ASSERT_EQ(w->intEdit, 2);
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"H1", "H2"}));
    // While the bill is being modified a title call is ignored: no sort text appears and the rows
    // stay where they are.
    grid.sortByTitle(amount, false);
    EXPECT_EQ(grid.sortText(), "");
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"H1", "H2"}));
}

TEST_F(BillBrowsing, ExportWritesTheLinesWithoutEmptyRows)
{
    QTemporaryDir dir;
    auto w = openWindow();
    // A saved bill keeps 30 rows for entry; only its lines are exported.
    w->bAddExecute();
    // Rows 0 and 4 are filled, leaving a gap between them as well as empty rows at the end;
    // neither may reach the workbook.
    setLine(*w->dtsDetail, 0, "G1", 2, 1.5);
    setLine(*w->dtsDetail, 4, "G2", 1, 10);
    w->bSaveExecute();
    ASSERT_EQ(w->dtsDetail->recordCount(), 30);

    struct Case {
        const char *answer;
        const char *written; // "" nothing
    };
    // A name without an extension gets .xlsx, and .xls is replaced by it, so again.xls becomes
    // again.xlsx. The empty answer ends the export with no file and no message.
    const Case cases[] = {{"lines", "lines.xlsx"}, {"again.xls", "again.xlsx"}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        w->exportAnswer = c.answer[0] ? dir.filePath(QString::fromLatin1(c.answer)) : QString();
        w->bExcelExecute();
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        if (!*c.written)
            continue;
        // Read back as a user's workbook would be: the format by content.
        const Worksheet sheet = ReadWorkbook(dir.filePath(QString::fromLatin1(c.written)));
        // The first row holds the client names of the visible fields, so the hidden bill number is
        // absent. The amounts 3 and 10 are the products setLine stored.
        EXPECT_EQ(sheet.rows, (QList<QStringList>{{"Goods", "Qty", "Price", "Amount"},
                                                  {"G1", "2", "1.5", "3"},
                                                  {"G2", "1", "10", "10"}}));
    }
    // The exact listing also proves that no again.xls was left behind and that the empty answer
    // created nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"again.xlsx", "lines.xlsx"}));
    EXPECT_EQ(w->dtsDetail->recordCount(), 30);
}

TEST_F(BillBrowsing, GridMenuIsForSystemAdministrators)
{
    loginAs("201", "clerk", "Clerk");
    auto w = openWindow();
    ASSERT_NE(w->findChild<QMenu *>("suiDetailMenu"), nullptr);
    EXPECT_TRUE(w->suiDetailMenu->actions().contains(w->btSaveDesk));
    EXPECT_EQ(w->btSaveDesk->text(), "Save interface");
    EXPECT_EQ(w->miSetColumns->text(), "Set Columns");
    // Both menu items are triggered as a click would do it, and each must answer with the refusal,
    // giving the same text twice.
    w->btSaveDesk->trigger();
    w->miSetColumns->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"Only system administrator can use this function!",
                                             "Only system administrator can use this function!"}));
    // The five detail fields from SetUp are still there, so the refused calls neither added nor
    // removed a column.
    EXPECT_EQ(rowsOf(db(), "select count(*) from XTSqlField where DataNo = 'SQLTstBillDetail'"), QStringList{"5"});
}

// A stored bill printed through the report engine to a PDF file.
TEST_F(BillBrowsing, PrintsTheBillFromHeaderAndLinesInTheTemplatesOrder)
{
    // The template calls ChangeToCh, so the function has to be registered before the report runs.
    ASSERT_TRUE(RegisterReportFunctions());
    QTemporaryDir dir;
    ReportEngineService service;
    // Declared after the service, so it is destroyed before the service it points to.
    ScopedReportPrintService installed(&service);
    ReportPrintOptions direct;
    direct.outputFile = dir.filePath("bill.pdf");
    service.setDirectPrintOptions(direct);
    LoginContext.PrintPrivew = false;

    // The variable StortStr carries the sort for the lines. Each printed text ends in a semicolon,
    // so a search for "Total:15;" cannot match a longer number such as 150.
    const QString report = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<VeltoReport version="1" title="Bill">
 <Page paper="A4" width="2100" height="2970" left="100" top="100" right="100" bottom="100"/>
 <Variables><Variable name="StortStr" type="string" value="Amount DESC"/></Variables>
 <Bands>
  <Band type="ReportTitle" name="Title" height="80">
   <Text name="No" x="0" y="0" width="1800" height="60" text="BillNo:[dtsMain.OrderNo];"/>
  </Band>
  <Band type="MasterData" name="Data" height="60" dataSource="frDBDataSet1">
   <Text name="Line" x="0" y="0" width="1800" height="60" text="Line:[GoodsNo]/[Quantity];"/>
  </Band>
  <Band type="Summary" name="Sum" height="80">
   <Text name="Total" x="0" y="0" width="1800" height="60" text="Total:[SUM([Amount])];Words:[ChangeToCh(SUM([Amount]))];"/>
  </Band>
 </Bands>
</VeltoReport>)");
    // The generated report number is needed below, because the print menu names its action after
    // it. The report is stored before the window opens.
    const QString no = sqlScalar(db(),
                                 "insert into XTReport (ModuleNo, ReportName, Report) values"
                                 " ('frmTstBill', 'Bill', :Report) returning ReportNo",
                                 {{"Report", report.toUtf8()}})
                           .toString();

    auto w = openWindow();
    w->bAddExecute();
    setLine(*w->dtsDetail, 0, "G1", 2, 1.5); // 3
    setLine(*w->dtsDetail, 2, "G2", 1, 10);  // 10
    setLine(*w->dtsDetail, 5, "G3", 4, 0.5); // 2
    w->bSaveExecute();
    ASSERT_EQ(w->ShownOrderNo(), "1111TB0001");
    ASSERT_EQ(w->dtsDetail->recordCount(), 30); // padded for entry

    // Looked up by object name, "Pm" plus the report number.
    QAction *item = nullptr;
    for (QAction *a : w->suiPrintMenu->actions())
        if (a->objectName() == "Pm" + no)
            item = a;
    ASSERT_NE(item, nullptr);
    w->PrintMenuClick(item);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    const QString text = pdfText(direct.outputFile);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("BillNo:1111TB0001;")) << text.toStdString();
    // A text that is missing gives -1, so the chained comparison also proves that all three lines
    // were found. Sorted by amount descending, 10, 3, 2 print as G2, G1, G3.
    const qsizetype g2 = text.indexOf("Line:G2/1;"), g1 = text.indexOf("Line:G1/2;"), g3 = text.indexOf("Line:G3/4;");
    EXPECT_TRUE(g2 >= 0 && g2 < g1 && g1 < g3) << text.toStdString();
    EXPECT_EQ(text.count("Line:"), 3) << "an empty line was printed";
    // The expected words come from the same total, 3 + 10 + 2 = 15. The check for an empty result
    // matters because an empty text would let the comparison pass without any words printed.
    const QString words = AmountInChinese(15.0);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_TRUE(text.contains("Total:15;Words:" + words + ";")) << text.toStdString();
    // The window's lines are back in their order and padded for entry.
    EXPECT_EQ(shownGoods(*w->dtsDetail), (QStringList{"G1", "G2", "G3"}));
    EXPECT_EQ(w->dtsDetail->recordCount(), 30);
    // The registration is global, so it is taken back here and later tests start without it.
    ReportFunctions::unregisterFunction(QStringLiteral("ChangeToCh"));
}
