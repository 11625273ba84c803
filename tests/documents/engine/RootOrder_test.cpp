/*
 * Tests the life of a bill in a document window: adding, numbering, saving, modifying, auditing,
 * reversing, deleting and cancelling, with the actions enabled in each state. The fixture builds
 * the tables, dictionary entries, number counter and rights that the window works from, and
 * TestBill adds a memo edit and an audit hook whose answer a test can set. Tests call the action
 * methods directly, then compare what the window shows with the stored rows, the counter, the
 * recorded messages and the user log. Failures are provoked by the database itself, through a
 * duplicate key or a check constraint, to show that a save either succeeds whole or leaves nothing
 * behind.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace
{
// A small document as the concrete ones are made: header and lines from the
// dictionary, a memo edit of its own, the line amounts summed into the
// header. The posting hook records whether it ran inside the transaction.
class TestBill : public TfrmRootOrder
{
public:
    // The module, dictionary and table names have to match the rows the fixture inserts, or the
    // window finds neither its queries nor its rights.
    TestBill() : TfrmRootOrder(QStringLiteral("frmTstBill"))
    {
        setWindowTitle(QStringLiteral("Test bill"));
        strMDataSQL = QStringLiteral("SQLTstBill");
        strDDataSQL = QStringLiteral("SQLTstBillDetail");
        strMTableName = QStringLiteral("TstBill");
        strDTableName = QStringLiteral("TstBillDetail");
        slstFieldNames = QStringList{QStringLiteral("GoodsNo"), QStringLiteral("Amount")};
        memo = new QLineEdit(pnlMain);
        dsMain->bind(memo, QStringLiteral("Memo"));
    }
    // Called by bCheckExecute during an audit. An empty result lets the audit go on; any other
    // text refuses it and ends up as the reason in the user log.
    QString CheckBill(DataSet &, DataSet &) override
    {
        // Asks the connection the window works on, not the fixture's own, whether a transaction is
        // open at the moment of the call.
        hookInTransaction = Transaction::isActive(DMFM.PADOConnetion1());
        return checkError;
    }
    QLineEdit *memo;
    bool hookInTransaction = false;
    // Set by a test before bCheckExecute; empty means the hook agrees.
    QString checkError;
};

// Fills an existing row, counted from 0, and posts it. The line amount is computed here, while the
// header total is left to the window.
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

// Keeps the order of the names given, so the result can be compared with a literal list. Every
// name must belong to an existing action, because the pointer is used without a test.
QStringList enabledOf(const TfrmRootOrder &w, const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        if (w.action(n)->isEnabled())
            out << n;
    return out;
}
} // namespace

// Operators: 001 the template's administrator; 201 a clerk who may view,
// add and modify the test bill but not delete, print, export or audit it.
class DocumentWindow : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // All flags default to 0, so a bill inserted by SQL with just a number counts as unaudited
        // and not reversed.
        sqlExec(db(), "create table TstBill (OrderNo varchar(30) primary key, OrderDate timestamp,"
                      " Operator citext, Memo citext, Amount double precision, CheckFlag integer default 0,"
                      " CheckMan citext, CheckDate timestamp, RedFlag integer default 0, RedMan citext,"
                      " RedDate timestamp, HasRed integer default 0)");
        // The check on Quantity gives the tests a line that only the database refuses: 13 fails
        // after the window has accepted the entry, while 12 or an empty quantity passes.
        sqlExec(db(), "create table TstBillDetail (OrderNo varchar(30) not null references TstBill (OrderNo),"
                      " SerialNo integer not null, GoodsNo citext, Quantity double precision"
                      " check (Quantity <> 13), Price double precision, Amount double precision, Memo citext,"
                      " primary key (OrderNo, SerialNo))");
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                      " ('SQLTstBill', 'Test bill', 'Bill', 'select a.* from TstBill a where %s'),"
                      " ('SQLTstBillDetail', 'Test bill lines', 'Bill', 'select * from TstBillDetail where %s')");
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                      " CClientName, ClientWidth) values"
                      " ('SQLTstBill', 1, 'OrderNo', true, true, 'Bill No.', 90),"
                      " ('SQLTstBillDetail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                      " ('SQLTstBillDetail', 2, 'GoodsNo', false, true, 'Goods', 80),"
                      " ('SQLTstBillDetail', 3, 'Quantity', false, true, 'Qty', 60),"
                      " ('SQLTstBillDetail', 4, 'Price', false, true, 'Price', 60),"
                      " ('SQLTstBillDetail', 5, 'Amount', false, true, 'Amount', 60)");
        // The counter holds the last number taken, and 0 means none yet. With department 1111,
        // prefix TB and length 4 the next number is 1111TB0001.
        sqlExec(db(), "insert into JBBill (BillName, PreNo, OrderNo, BillLine, BillCount) values"
                      " ('TstBill', 'TB', 0, 0, 0)");
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('201', 'clerk', 'Clerk', 0)");
        sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                      " (9901, 'frmTstBill', 'Test bill', 1)");
        // The three rows are the clerk's rights to view, add and modify; deleting, printing,
        // exporting and auditing have no row and are therefore refused.
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values"
                      " ('201', 9901, 1), ('201', 9901, 2), ('201', 9901, 3)");
        // The context is global and outlives a test, so it is reset before the values needed here
        // are set.
        LoginContext = TLoginContext();
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 4;
        LoginContext.OrgDptNo = QStringLiteral("1111");
        loginAs("001", "system", "Administrator");
    }
    void TearDown() override
    {
        LoginContext = TLoginContext();
        // Drops the fixture's handle before the base class cleans up, because Qt wants no copy of
        // a connection in use when it is removed.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    void loginAs(const char *no, const char *code, const char *name)
    {
        LoginContext.UserNo = QString::fromLatin1(no);
        LoginContext.UserCode = QString::fromLatin1(code);
        LoginContext.UserName = QString::fromLatin1(name);
    }
    // Adds and saves a bill with two goods lines; returns its number.
    QString saveNewBill(TestBill &w, const QString &memo = QStringLiteral("plain"))
    {
        // Rows 0 and 3 are filled with a gap between them, and the amounts 3 and 10 give a header
        // total of 13. The number returned is the one the window shows, which after a failed save
        // is still the provisional one, so callers check the messages or the tables as well.
        w.bAddExecute();
        w.memo->setText(memo);
        setLine(*w.dtsDetail, 0, "G1", 2, 1.5);
        setLine(*w.dtsDetail, 3, "G2", 1, 10);
        w.bSaveExecute();
        return w.ShownOrderNo();
    }
    // Gives one text per line with the fields joined by a bar, such as "1|G1|2|3", in serial
    // order.
    QStringList storedLines(const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select SerialNo, GoodsNo, Quantity, Amount from TstBillDetail"
                                           " where OrderNo = '%1' order by SerialNo").arg(no));
    }
    // Reads the counter from the table on the test's own connection, so it shows what has been
    // committed and not a number the window has merely proposed.
    QString counter() const
    {
        return sqlScalar(db(), "select OrderNo from JBBill where BillName = 'TstBill'").toString();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(DocumentWindow, AddShowsAProvisionalNumberAndSavingTakesTheDefinitiveOne)
{
    TestBill w;
    w.show();
    pump();
    w.bAddExecute();
    EXPECT_EQ(w.ShownOrderNo(), "1111TB0001");
    EXPECT_EQ(counter(), "0"); // provisional: nothing taken
    EXPECT_EQ(w.dtsDetail->recordCount(), 30);
    // State 1 is a new bill being entered and state 2, seen further down, a stored bill being
    // modified.
    EXPECT_EQ(w.intEdit, 1);
    EXPECT_TRUE(w.bSave->isEnabled());
    EXPECT_FALSE(w.bAdd->isEnabled());

    // Quotes, a semicolon and a comment mark have to come back unchanged, which shows that the
    // memo reaches the database as a value and not as part of the statement.
    const QString memo = QStringLiteral("O'Brien's \"best\"; -- not SQL");
    w.memo->setText(memo);
    setLine(*w.dtsDetail, 0, "G1", 2, 1.5);
    setLine(*w.dtsDetail, 3, "G2", 1, 10);
    w.bSaveExecute();

    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w.ShownOrderNo(), "1111TB0001");
    EXPECT_EQ(counter(), "1");
    // The total 13 is the sum of the line amounts 3 and 10. The test never sets it, so it shows
    // that the window adds up the lines when saving.
    EXPECT_EQ(rowsOf(db(), "select OrderNo, Operator, Memo, Amount, CheckFlag from TstBill"),
              QStringList{"1111TB0001|Administrator|" + memo + "|13|0"});
    // Empty lines dropped, the others numbered 1, 2.
    EXPECT_EQ(storedLines("1111TB0001"), (QStringList{"1|G1|2|3", "2|G2|1|10"}));
    EXPECT_EQ(w.dtsDetail->recordCount(), 30); // padded back for entry
    EXPECT_FALSE(w.bSave->isEnabled());
    EXPECT_TRUE(w.bAdd->isEnabled());
    EXPECT_EQ(w.strMTableIDValue, "1111TB0001");
    // Log texts are compared to the letter, spaces and punctuation included, so rewording one in
    // the window breaks the test.
    EXPECT_EQ(rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like 'Add%'"),
              QStringList{"Add [Test bill],the bill number (1111TB0001)"});
}

TEST_F(DocumentWindow, AddWithoutABillTypeSaysTheNumberCouldNotBeFetched)
{
    // Without this row there is no prefix and no counter to build a number from.
    sqlExec(db(), "delete from JBBill where BillName = 'TstBill'");
    TestBill w;
    w.show();
    pump();
    w.bAddExecute();
    // The order counts: the cause is reported first, then the general failure to fetch a number.
    EXPECT_EQ(messages.texts(),
              (QStringList{"Can not find the bill type!",
                           "Fetch bill number failed! Please make sure whether the network connection is normal."}));
    EXPECT_EQ(w.ShownOrderNo(), ""); // the bill stays open without a number
    EXPECT_EQ(w.intEdit, 1);
}

TEST_F(DocumentWindow, SavingAgainReplacesTheStoredLines)
{
    TestBill w;
    w.show();
    pump();
    const QString no = saveNewBill(w);
    ASSERT_EQ(storedLines(no).size(), 2);

    w.bEditExecute();
    ASSERT_EQ(w.intEdit, 2);
    // The number identifies the stored rows, so it may not be edited while the bill is modified.
    EXPECT_TRUE(w.dbOrderNo->isReadOnly());
    w.dtsDetail->moveTo(0);
    // Deleting row 0 removes G1 and moves G2 up from row 1, so the next call changes G2 itself.
    // The stored result is a single line, renumbered to 1, with 4 × 10 = 40.
    w.bDeleteLineExecute();
    setLine(*w.dtsDetail, 0, "G2", 4, 10); // was G2 × 1
    w.bSaveExecute();

    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(storedLines(no), QStringList{"1|G2|4|40"});
    EXPECT_EQ(rowsOf(db(), "select OrderNo, Amount from TstBill"), QStringList{no + "|40"});
    EXPECT_EQ(counter(), "1"); // modifying takes no number
    EXPECT_EQ(rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like 'Modify%'"),
              QStringList{"Modify [Test bill],the bill number(" + no + ")"});
}

TEST_F(DocumentWindow, ADuplicateNumberIsReportedAndTheBillStaysEditable)
{
    // The counter is still 0, so the next number the window takes is 1111TB0001, exactly the one
    // stored here. The collision appears when the header is inserted.
    sqlExec(db(), "insert into TstBill (OrderNo, Memo) values ('1111TB0001', 'typed elsewhere')");
    TestBill w;
    w.show();
    pump();
    saveNewBill(w);

    EXPECT_EQ(messages.texts(), QStringList{"Saving bill has failed!Reason: the same bill number exists."});
    EXPECT_EQ(counter(), "0"); // the number went back with the rollback
    EXPECT_EQ(rowsOf(db(), "select OrderNo, Memo from TstBill"), QStringList{"1111TB0001|typed elsewhere"});
    EXPECT_TRUE(storedLines("1111TB0001").isEmpty());
    // The entry survives the failure: the state is still adding, saving is possible and the rows
    // are padded again, so the operator can try once more without retyping.
    EXPECT_EQ(w.intEdit, 1);
    EXPECT_TRUE(w.bSave->isEnabled());
    EXPECT_EQ(w.dtsDetail->recordCount(), 30);
    // The log entry is there although the save was rolled back, so it must not be written as part
    // of the work that is undone.
    EXPECT_EQ(rowsOf(db(), "select count(*) from XTUserLog where ActionContent like 'Add[Test bill] has failed%'"),
              QStringList{"1"});
}

TEST_F(DocumentWindow, AFailureInTheMiddleOfSavingChangesNothing)
{
    TestBill w;
    w.show();
    pump();

    // A new bill whose second line the database refuses: no header, no
    // number taken.
    w.bAddExecute();
    // The first line is acceptable and the second is refused, so the failure comes when header and
    // first line may already be written. Finding no header afterwards proves the rollback.
    setLine(*w.dtsDetail, 0, "G1", 1, 1);
    setLine(*w.dtsDetail, 1, "G2", 13, 1);
    w.bSaveExecute();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith("Saving bill has failed!Reason: "));
    // The wording about an existing number is reserved for a duplicate key; another database error
    // must give its own reason.
    EXPECT_NE(messages.texts().first(), "Saving bill has failed!Reason: the same bill number exists.");
    EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"0"});
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(w.ShownOrderNo(), "1111TB0001");
    EXPECT_TRUE(w.bSave->isEnabled());

    // Mended, it saves.
    messages.clear();
    w.dtsDetail->moveTo(1);
    w.dtsDetail->edit();
    w.dtsDetail->setValue("Quantity", 12);
    w.dtsDetail->post();
    w.bSaveExecute();
    ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // Kept as the reference for the failed modification below.
    const QStringList saved = storedLines("1111TB0001");
    ASSERT_EQ(saved.size(), 2);

    // Modifying the stored bill with a refused line keeps the stored copy.
    w.bEditExecute();
    // Saving replaces the stored lines, so the old ones have to reappear when the new line is
    // refused. Without a common transaction the bill would lose its lines here.
    setLine(*w.dtsDetail, 0, "G9", 13, 1);
    w.bSaveExecute();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(storedLines("1111TB0001"), saved);
    EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"1"});
    // Still in the modifying state, with saving enabled, so the refused line can be corrected.
    EXPECT_EQ(w.intEdit, 2);
    EXPECT_TRUE(w.bSave->isEnabled());
}

TEST_F(DocumentWindow, AuditStampsTheBillWhichThenCannotBeModifiedOrDeleted)
{
    TestBill w;
    w.show();
    pump();
    const QString no = saveNewBill(w);

    // The first audit is refused by the hook. The flag must stay 0, and the reason is found in the
    // log, not among the messages, as the check after the second attempt shows.
    w.checkError = QStringLiteral("Stock is short!");
    w.bCheckExecute();
    EXPECT_TRUE(w.hookInTransaction);
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from TstBill"), QStringList{"0"}); // refused by the hook

    w.checkError.clear();
    w.bCheckExecute();
    ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // The audit time differs from run to run, so the query tests only that one was set.
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, CheckMan, CheckDate is not null from TstBill"),
              QStringList{"1|Administrator|true"});
    EXPECT_TRUE(w.imgCheck->isVisibleTo(&w));
    const QStringList status{"bEdit", "bDeleteOrder", "bCheck", "bUnCheck", "bRed"};
    // An audited bill can be anti-audited or reversed; modifying, deleting and auditing again are
    // off.
    EXPECT_EQ(enabledOf(w, status), (QStringList{"bUnCheck", "bRed"}));

    // Even when the actions are reached, the stored bill is refused.
    w.bEditExecute();
    EXPECT_EQ(messages.texts(), QStringList{"The bill  has  audited,it can not be operated!"});
    EXPECT_EQ(w.intEdit, 1); // unchanged since the save
    messages.clear();
    // Prepares the reply to the confirmation question, which is recorded too; that is why the
    // refusal is looked for as the last message.
    messages.answer(MsgAnswer::Yes);
    w.bDeleteOrderExecute();
    EXPECT_EQ(messages.texts().last(),
              "Deleting bill has failed!The reason:The bill  has  audited,it can not be operated!");
    EXPECT_EQ(storedLines(no).size(), 2);
    EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"1"});

    // Anti-audit clears the stamps.
    messages.clear();
    w.bUnCheckExecute();
    ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    // The two stamps are cleared differently: the auditor becomes an empty text, the audit date
    // becomes null.
    EXPECT_EQ(rowsOf(db(), "select CheckFlag, CheckMan, CheckDate from TstBill"), QStringList{"0||<null>"});
    EXPECT_EQ(enabledOf(w, status), (QStringList{"bEdit", "bDeleteOrder", "bCheck"}));
    const QStringList log = rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like 'Audit%'"
                                         " or ActionContent like 'Anti-audit%' order by LogID");
    // Three entries in the order of the actions: the audit refused with its reason, the successful
    // audit and the anti-audit. The refused modification and deletion do not match this filter.
    EXPECT_EQ(log, (QStringList{"Audit[Test bill]has failed,the bill number is(" + no + ",reason:Stock is short!",
                                "Audit[Test bill ] ,the bill number is (" + no + ")",
                                "Anti-audit[Test bill ],the bill number is (" + no + ")"}));

    // An unaudited bill is deleted with its lines.
    messages.answer(MsgAnswer::Yes);
    w.bDeleteOrderExecute();
    EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"0"});
    EXPECT_TRUE(storedLines(no).isEmpty());
    EXPECT_TRUE(w.dtsMain->isEmpty());
}

TEST_F(DocumentWindow, AReversedBillCanBeNeitherReversedNorAntiAudited)
{
    // All three bills are audited and differ in the reversal flags: B1 has HasRed set, B2 has
    // neither flag and B3 has RedFlag set. Either flag switches off all five status actions, so
    // only B2 can still be anti-audited or reversed.
    sqlExec(db(), "insert into TstBill (OrderNo, CheckFlag, HasRed) values ('B1', 1, 1), ('B2', 1, 0)");
    sqlExec(db(), "insert into TstBill (OrderNo, CheckFlag, RedFlag) values ('B3', 1, 1)");
    const QStringList status{"bEdit", "bDeleteOrder", "bCheck", "bUnCheck", "bRed"};
    struct Case {
        const char *no;
        QStringList enabled;
    } cases[] = {{"B1", {}}, {"B2", {"bUnCheck", "bRed"}}, {"B3", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        // Set anew for each window, because constructing one clears it.
        LoginContext.OpenOrderNo = QString::fromLatin1(c.no);
        TestBill w;
        w.show();
        pump();
        EXPECT_EQ(enabledOf(w, status), c.enabled);
    }
    // Reversal through the routine: the reversed bill is marked.
    LoginContext.OpenOrderNo = QStringLiteral("B2");
    TestBill w;
    w.show();
    pump();
    messages.answer(MsgAnswer::Yes);
    w.bRedExecute();
    // Exactly one message is expected, so nothing may be reported beyond it, such as a failed
    // reversal.
    ASSERT_TRUE(messages.texts().size() == 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(rowsOf(db(), "select HasRed from TstBill where OrderNo = 'B2'"), QStringList{"1"});
    // Once marked as reversed, B2 behaves like B1 above, and the window shows this without being
    // opened again.
    EXPECT_EQ(enabledOf(w, status), QStringList{});
    EXPECT_TRUE(w.imgHasRed->isVisibleTo(&w));
}

TEST_F(DocumentWindow, TheHandedOverBillIsOpenedAndTheHandOverCleared)
{
    sqlExec(db(), "insert into TstBill (OrderNo, Memo) values ('X-1', 'handed over')");
    // Stored with serial 2 before serial 1, so the order seen later must come from sorting and not
    // from the order of insertion.
    sqlExec(db(), "insert into TstBillDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                  " ('X-1', 2, 'G2', 1), ('X-1', 1, 'G1', 1)");
    LoginContext.OpenOrderNo = QStringLiteral("X-1");
    TestBill w;
    // The constructor takes the number and clears the global at once, before the window is shown.
    // Otherwise another window made in between would open the same bill.
    EXPECT_TRUE(LoginContext.OpenOrderNo.isEmpty());
    w.show();
    pump();
    EXPECT_TRUE(LoginContext.OpenOrderNo.isEmpty());
    EXPECT_EQ(w.ShownOrderNo(), "X-1");
    EXPECT_EQ(w.memo->text(), "handed over");
    // Just the two stored lines: a bill opened for viewing is not padded to 30 rows.
    ASSERT_EQ(w.dtsDetail->recordCount(), 2);
    EXPECT_EQ(w.dtsDetail->valueAt(0, "GoodsNo").toString(), "G1"); // in SerialNo order
    EXPECT_FALSE(w.bSave->isEnabled());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    // A second window opens no bill.
    TestBill second;
    second.show();
    pump();
    EXPECT_TRUE(second.dtsMain->isEmpty());
}

TEST_F(DocumentWindow, GuardedActionsTheOperatorLacksStayDisabledInEveryState)
{
    // Comes before the window is made, so the rights it works with are the clerk's.
    loginAs("201", "clerk", "Clerk");
    TestBill w;
    w.show();
    pump();
    // Split by the clerk's rights: the first list must stay off in every state, while the second
    // follows the state of the bill.
    const QStringList lacking{"bDeleteOrder", "bPrint", "bExcel", "bCheck", "bRed", "bUnCheck"};
    const QStringList held{"bAdd", "bEdit"};
    EXPECT_TRUE(enabledOf(w, lacking).isEmpty());
    EXPECT_EQ(enabledOf(w, held), held);

    w.bAddExecute();
    EXPECT_TRUE(enabledOf(w, lacking).isEmpty());
    // While a bill is being entered even the permitted add and modify actions are off, and the
    // three entry actions take their place.
    EXPECT_TRUE(enabledOf(w, held).isEmpty());
    EXPECT_EQ(enabledOf(w, {"bSave", "bCancel", "bDeleteLine"}), (QStringList{"bSave", "bCancel", "bDeleteLine"}));

    setLine(*w.dtsDetail, 0, "G1", 1, 1);
    w.bSaveExecute();
    ASSERT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(enabledOf(w, lacking).isEmpty());
    EXPECT_EQ(enabledOf(w, held), held);
    EXPECT_TRUE(enabledOf(w, {"bSave", "bCancel", "bDeleteLine"}).isEmpty());

    // Audited elsewhere: still nothing the clerk lacks.
    sqlExec(db(), "update TstBill set CheckFlag = 1");
    // The update above went past the window, which learns of the audit only by reading the bill
    // again.
    w.ReloadBill();
    EXPECT_TRUE(enabledOf(w, lacking).isEmpty());
    // The audit concerns the shown bill alone: modifying it is now off, while adding a new one
    // stays possible.
    EXPECT_TRUE(enabledOf(w, held).contains("bAdd"));
    EXPECT_FALSE(w.bEdit->isEnabled());
}

TEST_F(DocumentWindow, CancelDropsTheNewBillAndShowsTheLastOne)
{
    TestBill w;
    w.show();
    pump();
    const QString no = saveNewBill(w);
    w.bAddExecute();
    // Gives the new bill some content, so that cancelling has something to discard.
    setLine(*w.dtsDetail, 0, "G7", 1, 1);
    w.bCancelExecute();
    EXPECT_EQ(w.ShownOrderNo(), no);
    // Two rows instead of the 30 left after saving: the last bill has been read again from the
    // database and is shown for viewing.
    EXPECT_EQ(w.dtsDetail->recordCount(), 2);
    EXPECT_FALSE(w.bSave->isEnabled());
    EXPECT_EQ(rowsOf(db(), "select count(*) from TstBill"), QStringList{"1"});
}
