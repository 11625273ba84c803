/*
 * Runs the bill list dialog against real PostgreSQL tables, from its opening range to the number
 * it hands back. The fixture stores the list's SELECT statements as rows in XTSqlData, freezes the
 * clock and fills two small tables, and the tests then set the dialog's boxes, trigger its
 * handlers and compare the bill numbers left in dtsMain. Showing the dialog runs the first search,
 * so a caller's condition has to be set before show(). Later tests register the list by name and
 * reach it through ChooseBillNo and QueryBillList, with a scripted operator in place of the modal
 * loop.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrder.h"
#include "documents/engine/RootSelectOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace
{
// Compared exactly with the recorded message, so the double space before "date" is part of the
// expected text.
const QString kEmptyDates = QStringLiteral("Please choose the  date to query!");

// A list dialog whose advanced filter is scripted.
class TestList : public TfrmRootSelectOrder
{
public:
    TestList() : TfrmRootSelectOrder(QStringLiteral("frmTstSelectBill"))
    {
        // Both names must equal DataNo values that SetUp writes to XTSqlData, since the statements
        // behind the list and its lines are stored there.
        strMDataSQL = QStringLiteral("SQLTstSelectBill");
        strDDataSQL = QStringLiteral("SQLTstSelectBillDetail");
    }
    // Left at its default, the filter is an empty condition, which AdvancedSearchClick treats as a
    // cancelled dialog.
    SqlCondition filter;
    int filterDialogs = 0;

protected:
    // Called from AdvancedSearchClick. The counter lets a test tell a cancelled filter from one
    // that was never asked for.
    SqlCondition ChooseFilterCondition() override
    {
        ++filterDialogs;
        return filter;
    }
};

// A document with a search, as the concrete ones are made.
class TestBill : public TfrmRootOrder
{
public:
    TestBill() : TfrmRootOrder(QStringLiteral("frmTstBill"))
    {
        strMDataSQL = QStringLiteral("SQLTstSelectBill");
        strDDataSQL = QStringLiteral("SQLTstSelectBillDetail");
        strMTableName = QStringLiteral("TstBill");
        strDTableName = QStringLiteral("TstBillDetail");
    }
};

// Sorted by character code, so expected lists must be written in that order too: "%" comes before
// digits and letters, and "XSA0001" before "XS_0001" because "A" (0x41) is below "_" (0x5F). The
// order the query returned is therefore not checked here.
QStringList numbers(const DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << DataSet::valueText(ds.valueAt(r, QStringLiteral("OrderNo")));
    out.sort();
    return out;
}

} // namespace

// Today is 2024-03-20 on the workstation: the list opens on 2024-03-05 to
// 2024-03-20.
class BillList : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // The second connection goes by the name in TDMFM::ConnectionName, and the handle is held
        // for the whole test.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // Must happen before a dialog is made, because the opening dates are counted from this
        // clock. The former clock is kept for TearDown to put back.
        previousClock = Clock::install(&clock);
        sqlExec(db(), "create table TstBill (OrderNo varchar(30) primary key, OrderDate timestamp,"
                      " Amount numeric(18,4), CheckFlag integer)");
        sqlExec(db(), "create table TstBillDetail (OrderNo varchar(30) not null, SerialNo integer not null,"
                      " GoodsNo citext, primary key (OrderNo, SerialNo))");
        // Of the eight bills, six fall within the opening range. Four of those are pending, with a
        // flag of 0 or null, and two are audited; the other two are pending and lie just outside
        // either end.
        sqlExec(db(), "insert into TstBill values"
                      " ('CG2024030001', '2024-03-05 00:00', 100, 0),"   // the first day of the range
                      " ('CG2024030002', '2024-03-04 23:59:59', 200, 0)," // the day before
                      " ('CG2024032001', '2024-03-20 23:59:59', 100, 1)," // the last day, late
                      " ('CG2024032101', '2024-03-21 00:00', 100, 0),"    // the day after
                      " ('CG100%01', '2024-03-10 09:00', 50, null),"      // pending: no flag
                      " ('CG100X01', '2024-03-10 10:00', 100, 1),"
                      " ('XS_0001', '2024-03-12 11:00', 100, 0),"
                      " ('XSA0001', '2024-03-12 12:00', 100, 0)");
        // The line counts differ on purpose: two for CG2024030001, one each for CG100%01 and
        // XS_0001, and none for XSA0001, which gives the case of a current bill without lines.
        sqlExec(db(), "insert into TstBillDetail values ('CG2024030001', 1, 'G1'), ('CG2024030001', 2, 'G2'),"
                      " ('CG100%01', 1, 'G3'), ('XS_0001', 1, 'G4')");
        // The search condition takes the place of %s, ahead of the "order by". That ordering
        // decides which bill is current after a search, and the tests that pick by row rely on it.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                      " ('SQLTstSelectBill', 'Test bills', 'Bill',"
                      "  'select a.OrderNo, a.OrderDate, a.Amount, a.CheckFlag from TstBill a where %s order by a.OrderNo'),"
                      " ('SQLTstSelectBillDetail', 'Test bill lines', 'Bill',"
                      "  'select * from TstBillDetail where %s order by SerialNo')");
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                      " CClientName, ClientWidth) values"
                      " ('SQLTstSelectBill', 1, 'OrderNo', true, true, 'Bill No.', 110),"
                      " ('SQLTstSelectBill', 2, 'OrderDate', false, true, 'Date', 130),"
                      " ('SQLTstSelectBill', 3, 'Amount', false, true, 'Amount', 80),"
                      " ('SQLTstSelectBill', 4, 'CheckFlag', false, true, 'Audited', 60),"
                      " ('SQLTstSelectBillDetail', 1, 'OrderNo', true, true, 'Bill No.', 110),"
                      " ('SQLTstSelectBillDetail', 2, 'SerialNo', false, true, 'Line', 60),"
                      " ('SQLTstSelectBillDetail', 3, 'GoodsNo', false, true, 'Goods', 80)");
        // LoginContext is global, so it is reset before being filled and again in TearDown;
        // otherwise one test's user would carry over to the next.
        LoginContext = TLoginContext();
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
    }
    // The installed clock is a member of this fixture, so the previous one has to be back before
    // the fixture is destroyed. The shared handle is dropped before the base class tears down, as
    // Qt expects no live handles on a connection being removed.
    void TearDown() override
    {
        Clock::install(previousClock);
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    FixedClock clock{QDateTime(QDate(2024, 3, 20), QTime(8, 30))};
    const Clock *previousClock = nullptr;
    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(BillList, OpensOnTheLast15DaysInclusiveOfPendingBills)
{
    TestList w;
    w.show();
    EXPECT_EQ(w.dbtBeginDate->text(), "2024-03-05");
    EXPECT_EQ(w.dbtEndDate->text(), "2024-03-20");
    EXPECT_EQ(w.suicmbStatus->currentText(), "Pending bill");
    EXPECT_TRUE(w.suicmbStatus->isEnabled());
    // No search was clicked: show() alone filled the list. CG100%01 is here because a null flag
    // counts as pending, while CG2024032001 is within the dates but audited.
    EXPECT_EQ(numbers(*w.dtsMain), (QStringList{"CG100%01", "CG2024030001", "XSA0001", "XS_0001"}));
    w.suicmbStatus->setCurrentIndex(TfrmRootSelectOrder::bsAll);
    w.QueryClick();
    // Both ends count, whatever the time of day; the days around them do not.
    EXPECT_EQ(numbers(*w.dtsMain),
              (QStringList{"CG100%01", "CG100X01", "CG2024030001", "CG2024032001", "XSA0001", "XS_0001"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// One dialog serves all the cases, so each sets the state, both dates and the number; a box left
// alone would keep the previous case's value. The rows also fix that an end date covers its whole
// day (23:59:59 on 2024-03-04 is found), that a begin date after the end gives an empty list
// without a message, and that the number is trimmed and matched in either letter case.
TEST_F(BillList, SearchCombinesStateDatesAndNumber)
{
    struct Case {
        // Used directly as the combo box index, so the state constants must stay in step with the
        // order of its entries.
        int state;
        QString begin, end, number;
        QStringList bills;
    } cases[] = {
        {TfrmRootSelectOrder::bsAudited, "2024-03-05", "2024-03-20", "", {"CG100X01", "CG2024032001"}},
        {TfrmRootSelectOrder::bsPending, "2024-03-01", "2024-03-31", "", {"CG100%01", "CG2024030001", "CG2024030002", "CG2024032101", "XSA0001", "XS_0001"}},
        {TfrmRootSelectOrder::bsAll, "2024-03-04", "2024-03-04", "", {"CG2024030002"}},
        {TfrmRootSelectOrder::bsAll, "2024-03-21", "2024-03-21", "", {"CG2024032101"}},
        {TfrmRootSelectOrder::bsAll, "2024-03-21", "2024-03-20", "", {}},
        // A typed part of a number, its % and _ taken literally.
        {TfrmRootSelectOrder::bsAll, "2024-03-05", "2024-03-20", "100%", {"CG100%01"}},
        {TfrmRootSelectOrder::bsAll, "2024-03-05", "2024-03-20", " 100 ", {"CG100%01", "CG100X01"}},
        {TfrmRootSelectOrder::bsPending, "2024-03-05", "2024-03-20", "_", {"XS_0001"}},
        {TfrmRootSelectOrder::bsAudited, "2024-03-05", "2024-03-20", "cg2024", {"CG2024032001"}},
        {TfrmRootSelectOrder::bsAll, "2024-03-01", "2024-03-31", "'; drop table TstBill; --", {}},
    };
    TestList w;
    w.show();
    for (const Case &c : cases) {
        SCOPED_TRACE((c.begin + " " + c.end + " " + c.number + " " + QString::number(c.state)).toStdString());
        w.suicmbStatus->setCurrentIndex(c.state);
        w.dbtBeginDate->setText(c.begin);
        w.dbtEndDate->setText(c.end);
        w.edtOrderNo->setText(c.number);
        w.QueryClick();
        EXPECT_EQ(numbers(*w.dtsMain), c.bills);
        EXPECT_EQ(w.strBeginDate, c.begin);
    }
    // The last case typed an SQL statement into the number box. All eight rows remaining shows it
    // was handled as text to look for.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from TstBill").toInt(), 8);
    // Enter in the number box searches too.
    w.edtOrderNo->setText("XSA");
    // Sent straight to the box, so no keyboard focus is needed. The state and dates are still
    // those of the last case, all bills from 2024-03-01 to 2024-03-31, which leaves the number as
    // the deciding part.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.edtOrderNo, &enter);
    EXPECT_EQ(numbers(*w.dtsMain), QStringList{"XSA0001"});
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(BillList, TheCallersConditionStaysAndCanLockTheStateToAudited)
{
    // The state locks to audited when the condition's text contains CheckFlag=1 in any letter
    // case, or when auditedOnly is set. In the second case "or 1=1" would let in every bill if the
    // condition were joined without brackets. In the fourth, the minimum of 100 removes CG100%01,
    // whose amount is 50.
    struct Case {
        SqlCondition where;
        bool auditedOnly;
        bool locked;
        QStringList bills;
    } cases[] = {
        {SqlCondition(" CheckFlag=1 and Amount >= :MinAmount", {{"MinAmount", 100}}), false, true,
         {"CG100X01", "CG2024032001"}},
        {SqlCondition("checkflag=1 or 1=1"), false, true, {"CG100X01", "CG2024032001"}},
        {SqlCondition("Amount >= :MinAmount", {{"MinAmount", 100}}), true, true, {"CG100X01", "CG2024032001"}},
        {SqlCondition("Amount >= :MinAmount", {{"MinAmount", 100}}), false, false, {"CG2024030001", "XSA0001", "XS_0001"}},
        {SqlCondition(), false, false, {"CG100%01", "CG2024030001", "XSA0001", "XS_0001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where.text().toStdString());
        TestList w;
        // Both settings are read when the dialog opens, so they go in before show().
        w.strWhere = c.where;
        w.blnAuditedOnly = c.auditedOnly;
        w.show();
        EXPECT_EQ(w.suicmbStatus->currentIndex(), c.locked ? TfrmRootSelectOrder::bsAudited : TfrmRootSelectOrder::bsPending);
        EXPECT_EQ(w.suicmbStatus->isEnabled(), !c.locked);
        EXPECT_EQ(numbers(*w.dtsMain), c.bills);
        // A search keeps both: an "or" of the caller never widens the state.
        w.dbtBeginDate->setText("2024-03-01");
        w.QueryClick();
        for (int r = 0; r < w.dtsMain->recordCount(); ++r) {
            // A null flag converts to 0, so CG100%01 passes as pending. The earlier begin date
            // also brings in CG2024030002 for the unlocked cases, which gives this loop a row the
            // first search did not have.
            const int flag = w.dtsMain->valueAt(r, "CheckFlag").toInt();
            EXPECT_EQ(flag, c.locked ? 1 : 0);
        }
    }
    EXPECT_TRUE(TfrmRootSelectOrder::IsAuditedOnly(SqlCondition("x.CheckFlag=1"), false));
    // The check looks at the text and does not parse SQL, so spaces around the equals sign defeat
    // it. A caller who writes the condition that way gets the lock through blnAuditedOnly.
    EXPECT_FALSE(TfrmRootSelectOrder::IsAuditedOnly(SqlCondition("CheckFlag = 1"), false));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(BillList, AdvancedSearchIsBracketedAndEmptiesTheBoxes)
{
    TestList w;
    w.strWhere = SqlCondition("Amount >= :MinAmount", {{"MinAmount", 100}});
    w.show();
    const QStringList before = numbers(*w.dtsMain);

    // Cancelled: nothing changes.
    w.AdvancedSearchClick();
    // Shows that the filter was really asked for, so the unchanged list below comes from the
    // cancel and not from a click that did nothing.
    EXPECT_EQ(w.filterDialogs, 1);
    EXPECT_EQ(w.dbtBeginDate->text(), "2024-03-05");
    EXPECT_EQ(numbers(*w.dtsMain), before);

    // Its "Or" widens neither the caller's amount nor the pending state; the
    // dates no longer apply.
    w.filter = SqlCondition("OrderNo = :fv1 Or OrderNo = :fv2 Or OrderNo = :fv3",
                            {{"fv1", "CG100%01"}, {"fv2", "CG100X01"}, {"fv3", "CG2024030002"}}, " [a] Or [b] ");
    w.AdvancedSearchClick();
    // Each of the three bills meets the filter, but CG100%01 fails the amount (50 is under 100)
    // and CG100X01 is audited. CG2024030002 passes both with 200 and a flag of 0, and its date of
    // 2024-03-04 lies before the old range, so the dates were indeed dropped.
    EXPECT_EQ(numbers(*w.dtsMain), QStringList{"CG2024030002"});
    EXPECT_EQ(w.strwhereExplain, " [a] Or [b] ");
    EXPECT_TRUE(w.dbtBeginDate->text().isEmpty());
    EXPECT_TRUE(w.dbtEndDate->text().isEmpty());
    EXPECT_TRUE(w.edtOrderNo->text().isEmpty());
    // The current bill has no lines, so the detail set is open with no rows. That differs from an
    // empty bill list, where it is closed.
    EXPECT_TRUE(w.dtsDetail->isActive());
    EXPECT_TRUE(w.dtsDetail->isEmpty());

    // Search now asks for the dates and leaves the list.
    w.QueryClick();
    EXPECT_EQ(messages.texts(), QStringList{kEmptyDates});
    EXPECT_EQ(numbers(*w.dtsMain), QStringList{"CG2024030002"});
    // The recorder accumulates, so it is cleared to make the next comparison see just the new
    // message.
    messages.clear();
    w.dbtBeginDate->setText("2024-03-05");
    // February 30 is no calendar date, and it gets the same message as an empty box.
    w.dbtEndDate->setText("2024-02-30");
    w.QueryClick();
    EXPECT_EQ(messages.texts(), QStringList{kEmptyDates});
}

TEST_F(BillList, TheLinesFollowTheCurrentBill)
{
    TestList w;
    w.show();
    // Later steps start from this row, so the test stops if the first bill is another one.
    ASSERT_EQ(w.dtsMain->text("OrderNo"), "CG100%01");
    EXPECT_EQ(numbers(*w.dtsDetail), QStringList{"CG100%01"});
    // Moving the current bill is enough to reload the lines; no handler is called here.
    w.dtsMain->locate("OrderNo", "CG2024030001");
    EXPECT_EQ(w.dtsDetail->recordCount(), 2);
    EXPECT_EQ(w.dtsDetail->text("GoodsNo"), "G1");
    w.dtsMain->locate("OrderNo", "XSA0001");
    EXPECT_TRUE(w.dtsDetail->isEmpty());

    // An empty list closes the lines.
    w.edtOrderNo->setText("none");
    w.QueryClick();
    EXPECT_TRUE(w.dtsMain->isEmpty());
    EXPECT_FALSE(w.dtsDetail->isActive());
}

TEST_F(BillList, ABrokenSourceIsReportedAndTheDialogStays)
{
    // Changed before the dialog is made, so the very first search fails in the database: the table
    // does not exist.
    sqlExec(db(), "update XTSqlData set DataSql = 'select OrderNo from NoSuchTable where %s'"
                  " where DataNo = 'SQLTstSelectBill'");
    TestList w;
    w.show();
    EXPECT_EQ(messages.texts(), QStringList{"The SQL sentence of the DD has solecism!"});
    EXPECT_TRUE(w.isVisible());
    // Selecting with no list open must be harmless and leave the number empty, which callers read
    // as no choice.
    w.SelectClick();
    EXPECT_TRUE(w.strOrderNo.isEmpty());
}

TEST_F(BillList, TheCallingProtocolHandsBackTheChosenNumber)
{
    const BillListDialog row{"TfrmTstSelectBill", "Bill List", "SQLTstSelectBill", "SQLTstSelectBillDetail"};
    ASSERT_EQ(RegisterBillListWindows({row}), QStringList{"TfrmTstSelectBill"});
    // The registry is shared by the whole process. A destructor removes the entry even when a
    // later ASSERT returns early, so other tests do not find the name taken.
    struct Unregister {
        ~Unregister() { WindowRegistry::instance().remove("TfrmTstSelectBill"); }
    } unregister;
    EXPECT_TRUE(RegisterBillListWindows({row}).isEmpty()); // once only

    // The runner captures this by reference, so one runner can serve all the calls below; it has
    // to be assigned before each list is opened.
    std::function<void(TfrmRootSelectOrder &)> operatorDoes;
    QStringList seen;
    ScopedModalRunner runner([&](QWidget *window) {
        auto *dialog = qobject_cast<TfrmRootSelectOrder *>(window);
        // Inside the lambda a failed ASSERT leaves the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        seen << dialog->objectName() + "|" + dialog->windowTitle() + "|" + dialog->strWhere.text();
        operatorDoes(*dialog);
        // Selecting and exiting hide the dialog themselves. One still visible after the script is
        // closed here, so a script that does nothing stands for the title bar.
        if (dialog->isVisible())
            dialog->close(); // the title bar
    });

    struct Case {
        const char *what;
        SqlCondition where;
        std::function<void(TfrmRootSelectOrder &)> act;
        QString number;
    } cases[] = {
        {"select on an empty list", SqlCondition("1=0"), [](TfrmRootSelectOrder &d) { d.btSelect->click(); }, ""},
        {"select the second", SqlCondition(),
         [](TfrmRootSelectOrder &d) {
             // Rows count from 0. The pending list starts with CG100%01, then CG2024030001, so row
             // 1 is the latter.
             d.dtsMain->moveTo(1);
             d.btSelect->click();
         },
         "CG2024030001"},
        {"enter in the list", SqlCondition("CheckFlag=1"),
         [](TfrmRootSelectOrder &d) {
             // Enter in the grid chooses the current row, which after opening is the first:
             // CG100X01 among the audited bills.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QCoreApplication::sendEvent(d.dbgMain, &enter);
         },
         "CG100X01"},
        {"exit", SqlCondition(), [](TfrmRootSelectOrder &d) { d.suiButton6->click(); }, ""},
        {"title bar", SqlCondition(), [](TfrmRootSelectOrder &) {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        operatorDoes = c.act;
        EXPECT_EQ(ChooseBillNo("TfrmTstSelectBill", c.where), c.number);
        pump();
    }
    // The object name is the registered class name without its leading "T", and the title comes
    // from the registered row.
    EXPECT_EQ(seen.first(), "frmTstSelectBill|Bill List|1=0");
    // An empty condition reads as 1=1, so it can be placed in a WHERE clause as it stands.
    EXPECT_EQ(seen.at(1), "frmTstSelectBill|Bill List|1=1");
    // An unregistered name gives the same empty result as a cancelled list, and no message, as the
    // check at the end confirms.
    EXPECT_EQ(ChooseBillNo("TfrmNoSuchList", SqlCondition()), "");

    // A document's search: the chosen bill is opened; no choice keeps it.
    TestBill bill;
    bill.show();
    operatorDoes = [](TfrmRootSelectOrder &d) {
        d.edtOrderNo->setText("XS_");
        d.QueryClick();
        d.SelectClick();
    };
    // With "_" taken literally, "XS_" leaves XS_0001 alone in the list, so the current row is the
    // bill to open. A true result means the document has already moved to it.
    EXPECT_TRUE(QueryBillList(bill, "TfrmTstSelectBill"));
    EXPECT_EQ(bill.strMTableIDValue, "XS_0001");
    EXPECT_EQ(bill.ShownOrderNo(), "XS_0001");
    operatorDoes = [](TfrmRootSelectOrder &d) { d.ExitClick(); };
    EXPECT_FALSE(QueryBillList(bill, "TfrmTstSelectBill"));
    EXPECT_EQ(bill.ShownOrderNo(), "XS_0001");
    pump();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(BillList, ExportWritesTheListAndAScreenshotShowsIt)
{
    TestList w;
    w.show();
    QTemporaryDir dir;
    // The path is given without an extension, and the export adds .xlsx.
    ASSERT_TRUE(w.ExportTo(dir.filePath("bills")));
    EXPECT_TRUE(QFile::exists(dir.filePath("bills.xlsx")));
    EXPECT_EQ(w.dbgMain->rowNumberTitle(), "No.");

    // The picture is written when the variable names a folder; an ordinary run skips it.
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        w.grab().save(shots + "/frmTstSelectBill.png");
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}
