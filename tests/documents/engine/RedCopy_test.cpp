/*
 * Exercises BuildRedCopy against a real PostgreSQL database: stored rows are read back as text and
 * compared with the text the reversal copy should give. The fixture stores one audited bill, B1,
 * and the tests call the function directly, inside a Transaction that is committed or left to roll
 * back. The last test goes the long way round, through a small window whose RedBill stores the
 * copy, to show that the database, the number counter and the displayed bill stay in step. Most
 * checks come in pairs: what the copy holds, and what must not have changed in B1, the counter or
 * the other rows.
 */
#include "MessageRecorder.h"
#include "DocumentLogin.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/RedCopy.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

#include <functional>
#include <optional>

namespace
{
// The whole stored header of a bill and its lines, as text, in column order.
const char *const kHeader = "select OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount,"
                            " CheckFlag, CheckMan, CheckDate, RedFlag, RedMan, RedDate, HasRed"
                            " from CKInitStore where OrderNo = '%1'";
// Sorted by SerialNo because the tests compare the resulting list position by position; without
// the order clause the database may return the rows in another sequence.
const char *const kLines = "select OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit, MixUnit, UnitRate,"
                           " UnitPrice, OrigPrice, Price, DisCount, TaxRate, TaxAmount, Amount, CKPrice, CKAmount,"
                           " Memo from CKInitStoreDetail where OrderNo = '%1' order by SerialNo";
} // namespace

// An audited beginning-stock bill B1 of warehouse S1: three goods lines and
// a stored line without goods. Numbers run "1111QC0001", … .
class RedCopyTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments(QStringLiteral("Reverser"));
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('S1', 'S1', 'Main store')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) values"
                      " ('G1', 'G1', 'Green tea', 10), ('G2', 'G2', 'Black tea', 4), ('G3', 'G3', 'Oolong', 2.5)");
        // CKAmount 42.5 is the sum of the lines' CKAmount: 20 + 14 + 8.5 + 0. DepartmentNo and
        // EmployeeNo are left out and so stay null, which the expected header texts show as
        // <null>.
        sqlExec(db(), "insert into CKInitStore (OrderNo, OrderDate, Operator, Memo, StoreNo, CKAmount, CheckFlag,"
                      " CheckMan, CheckDate, RedFlag, HasRed) values ('B1', '2024-03-04', 'Clerk', 'opening',"
                      " 'S1', 42.5, 1, 'Auditor', '2024-03-05 10:30:00', 0, 0)");
        sqlExec(db(), "insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Unit,"
                      " MixUnit, UnitRate, UnitPrice, OrigPrice, Price, DisCount, TaxRate, TaxAmount, Amount,"
                      " CKPrice, CKAmount, Memo) values"
                      " ('B1', 1, 'G1', 2, 2, 'pcs', '2pcs', 1, 12, 12, 12, 100, 17, 4.08, 28.08, 10, 20, 'first'),"
                      " ('B1', 2, 'G2', 3.5, 3.5, 'pcs', '3.5pcs', 1, 4, 4, 4, 100, 0, 0, 14, 4, 14, ''),"
                      " ('B1', 3, 'G3', 3.4, 0.2833, 'box', '0.2833box', 0.08333333, 30, 30, 30, 90, 0, 0, 7.65,"
                      "  2.5, 8.5, null),"
                      " ('B1', 4, null, 1, 1, null, null, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 'no goods')");
    }
    // LoginContext is global, so it is put back to its defaults or the next test would inherit
    // this user and bill number. The database handle is dropped before the base class tears its
    // part down, since Qt expects no handle to be in use when a connection is removed.
    void TearDown() override
    {
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // The last number taken for this bill type: "0" while no copy is stored, "1" after the first
    // committed one.
    QString counter() const
    {
        return sqlScalar(db(), "select OrderNo from JBBill where BillName = 'CKInitStore'").toString();
    }
    // One string per row, with the columns joined by '|' and null written as <null>, so a null and
    // an empty Memo compare as different.
    QStringList header(const QString &no) const { return rowsOf(db(), QString::fromLatin1(kHeader).arg(no)); }
    QStringList lines(const QString &no) const { return rowsOf(db(), QString::fromLatin1(kLines).arg(no)); }
    QStringList billNumbers() const { return rowsOf(db(), "select OrderNo from CKInitStore order by OrderNo"); }

    QSqlDatabase shared;
    MessageRecorder messages;
};

// Both cases commit on the same database, so the second copy gets number 1111QC0002 and finds the
// first one already stored.
TEST_F(RedCopyTest, TheCopyNegatesAndZeroesTheNamedColumnsAndKeepsEveryOther)
{
    // Read before the first copy is made, so the checks in the loop show that copying leaves B1 as
    // it was, HasRed included.
    const QStringList originalHeader = header("B1");
    const QStringList originalLines = lines("B1");
    // The tail shared by both expected headers: RedFlag 1, RedMan Reverser, RedDate at midnight of
    // the current day, HasRed 0. The day is read through rowsOf so that it has the same text form
    // as the stored column.
    const QString stamps = "|1|Reverser|" + rowsOf(db(), "select cast(current_date as timestamp)").value(0) + "|0";
    struct Case {
        const char *what;
        // The lists stand in this order: header columns to negate, line columns to negate, header
        // columns to zero, line columns to zero, then the start of the memo. The second case
        // zeroes the header's CKAmount, giving 0 instead of -42.5, and its memo start "Invalided
        // bill [" becomes "Invalided bill [B1]", replacing the memo "opening".
        TRedCopyColumns columns;
        QStringList header;
        QStringList lines;
    } cases[] = {
        {"the stock bills' columns",
         {},
         {"1111QC0001|2024-03-04T00:00:00.000|Clerk|<null>|<null>|冲红单据[B1]|S1|-42.5|1|Auditor|2024-03-05T10:30:00.000" + stamps},
         {"1111QC0001|1|G1|-2|2|pcs|2pcs|1|12|12|12|100|17|4.08|"
          "28.08|10|-20|first",
          "1111QC0001|2|G2|-3.5|3.5|pcs|3.5pcs|1|4|4|4|100|0|0|"
          "14|4|-14|",
          "1111QC0001|3|G3|-3.4|0.2833|box|0.2833box|0.08333333|30|30|30|90|0|0|"
          "7.65|2.5|-8.5|<null>"}},
        {"a document's own lists",
         {{},
          {"Quantity", "UnitQuantity", "TaxAmount", "Amount", "CKAmount"},
          {"CKAmount"},
          {"Price", "DisCount"},
          QStringLiteral("Invalided bill [")},
         {"1111QC0002|2024-03-04T00:00:00.000|Clerk|<null>|<null>|Invalided bill [B1]|S1|0|1|Auditor|2024-03-05T10:30:00.000" +
          stamps},
         {"1111QC0002|1|G1|-2|-2|pcs|2pcs|1|12|12|0|0|17|-4.08|"
          "-28.08|10|-20|first",
          "1111QC0002|2|G2|-3.5|-3.5|pcs|3.5pcs|1|4|4|0|0|0|0|"
          "-14|4|-14|",
          "1111QC0002|3|G3|-3.4|-0.2833|box|0.2833box|0.08333333|30|30|0|0|0|0|"
          "-7.65|2.5|-8.5|<null>"}},
    };
    int taken = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString no;
        {
            Transaction t(db());
            // The table name is given in lower case here and as CKInitStore in other tests; both
            // must be accepted.
            no = BuildRedCopy(db(), "ckinitstore", "B1", "Reverser", c.columns);
            t.commit();
        }
        ++taken;
        EXPECT_EQ(counter(), QString::number(taken)); // the number is taken
        EXPECT_EQ(no, QStringLiteral("1111QC000%1").arg(taken));
        EXPECT_EQ(header(no), c.header);
        EXPECT_EQ(lines(no), c.lines); // the line without goods stays behind
        EXPECT_EQ(header("B1"), originalHeader);
        EXPECT_EQ(lines("B1"), originalLines);
    }
}

TEST_F(RedCopyTest, ARolledBackCopyLeavesNeitherRowsNorATakenNumber)
{
    {
        Transaction t(db());
        const QString no = BuildRedCopy(db(), "CKInitStore", "B1", "Reverser");
        // Read on the connection that holds the open transaction, so the uncommitted copy is
        // visible. It has three lines, not four, because the one without goods is skipped.
        EXPECT_EQ(header(no).size(), 1);
        EXPECT_EQ(lines(no).size(), 3);
    } // destroyed without commit
    // The number is taken inside the caller's transaction, so rolling back returns it together
    // with the rows and leaves no gap in the numbering.
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(billNumbers(), QStringList{"B1"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from CKInitStoreDetail"), QStringList{"4"});
}

TEST_F(RedCopyTest, RefusalsStoreNothingAndTakeNoNumber)
{
    struct Case {
        const char *what;
        bool inTransaction;
        const char *table;
        const char *number;
        TRedCopyColumns columns;
        // Runs after the transaction is opened, so what it changes is rolled back too. The last
        // case depends on this: it deletes the JBBill row that counter() reads again afterwards.
        std::function<void(const QSqlDatabase &)> prepare;
        const char *error;
    } cases[] = {
        {"outside a transaction", false, "CKInitStore", "B1", {}, {}, "only inside an open transaction"},
        {"a table outside the bill catalogue", true, "JBGoods", "B1", {}, {}, "is not the header table of a bill"},
        {"a line table given as header", true, "CKInitStoreDetail", "B1", {}, {}, "is not the header table of a bill"},
        {"a column the header lacks", true, "CKInitStore", "B1", {{"Amount"}, {"Quantity"}, {}, {}}, {},
         "the table ckinitstore has no column amount"},
        {"a column the lines lack", true, "CKInitStore", "B1", {{"CKAmount"}, {"Quantity"}, {}, {"PayAmount"}}, {},
         "the table ckinitstoredetail has no column payamount"},
        {"a column that is no name", true, "CKInitStore", "B1", {{"CKAmount;drop table JBGoods"}, {}, {}, {}}, {},
         "is not a column name"},
        {"a bill not stored", true, "CKInitStore", "B9", {}, {}, "The bill does not exist!"},
        {"no numbering type", true, "CKInitStore", "B1", {},
         [](const QSqlDatabase &d) { sqlExec(d, "delete from JBBill where BillName = 'CKInitStore'"); },
         "Fetch bill number failed!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        {
            // Optional, so that the first case can run with no transaction at all. It ends with
            // this block, before the checks below read the database.
            std::optional<Transaction> t;
            if (c.inTransaction)
                t.emplace(db());
            if (c.prepare)
                c.prepare(db());
            // If nothing is thrown, error stays empty and the contains check fails, so a missing
            // refusal is noticed as well as a wrong text.
            try {
                BuildRedCopy(db(), c.table, c.number, "Reverser", c.columns);
            } catch (const DbError &e) {
                error = e.message();
            }
        }
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        EXPECT_EQ(counter(), "0");
        EXPECT_EQ(billNumbers(), QStringList{"B1"});
        EXPECT_EQ(rowsOf(db(), "select count(*) from CKInitStoreDetail"), QStringList{"4"});
    }
}

namespace
{
// A stock document whose reversal stores the copy; `failAfterCopy` makes
// the reversal fail after the copy was stored.
class TestInitStore : public TfrmRootOrder
{
public:
    TestInitStore() : TfrmRootOrder(QStringLiteral("frmTstInitStore"))
    {
        // These keys must match the DataNo values the test inserts into XTSqlData and XTSqlField,
        // just as the form name above must match its XTModule row.
        strMDataSQL = QStringLiteral("SQLTstInitStore");
        strDDataSQL = QStringLiteral("SQLTstInitStoreDetail");
        strMTableName = QStringLiteral("CKInitStore");
        strDTableName = QStringLiteral("CKInitStoreDetail");
        strJBBillName = QStringLiteral("CKInitStore");
    }
    // An empty result means success; any text makes the reversal fail. The copy is stored before
    // the result is decided, so the failing case has real rows to undo.
    QString RedBill(DataSet &, DataSet &) override
    {
        copy = BuildRedCopy();
        return failAfterCopy ? QStringLiteral("posting refused") : QString();
    }
    // Keeps the number of the copy even when its rows are rolled back, so a test can tell that the
    // copy had been made.
    QString copy;
    bool failAfterCopy = false;
};
} // namespace

TEST_F(RedCopyTest, TheWindowShowsTheCopyAfterTheReversal)
{
    sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                  " ('SQLTstInitStore', 'Test stock bill', 'Bill', 'select a.* from CKInitStore a where %s'),"
                  " ('SQLTstInitStoreDetail', 'Test stock bill lines', 'Bill',"
                  "  'select * from CKInitStoreDetail where %s')");
    sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                  " CClientName, ClientWidth) values"
                  " ('SQLTstInitStore', 1, 'OrderNo', true, true, 'Bill No.', 90),"
                  " ('SQLTstInitStoreDetail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                  " ('SQLTstInitStoreDetail', 2, 'GoodsNo', false, true, 'Goods', 80),"
                  " ('SQLTstInitStoreDetail', 3, 'Quantity', false, true, 'Qty', 60)");
    sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                  " (9902, 'frmTstInitStore', 'Test stock bill', 1)");

    // A reversal that fails after storing its copy keeps the original shown.
    {
        // Set before the window is created, so that it opens on B1.
        LoginContext.OpenOrderNo = QStringLiteral("B1");
        TestInitStore w;
        w.failAfterCopy = true;
        w.show();
        pump();
        // The answer is prepared first because the question is asked while bRedExecute runs.
        messages.answer(MsgAnswer::Yes);
        w.bRedExecute();
        EXPECT_EQ(w.copy, "1111QC0001");
        EXPECT_EQ(w.ShownOrderNo(), "B1");
        EXPECT_EQ(w.strMTableIDValue, "B1");
        EXPECT_EQ(counter(), "0");
        EXPECT_EQ(billNumbers(), QStringList{"B1"});
        EXPECT_EQ(rowsOf(db(), "select HasRed from CKInitStore where OrderNo = 'B1'"), QStringList{"0"});
    }
    // Drops the question recorded for the first window, so the count of one below belongs to the
    // second window alone.
    messages.clear();

    LoginContext.OpenOrderNo = QStringLiteral("B1");
    TestInitStore w;
    w.show();
    pump();
    messages.answer(MsgAnswer::Yes);
    w.bRedExecute();
    EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join('|').toStdString(); // the question only
    EXPECT_EQ(w.copy, "1111QC0001");
    EXPECT_EQ(w.strMTableIDValue, w.copy);
    EXPECT_EQ(w.ShownOrderNo(), w.copy);
    EXPECT_EQ(w.dtsMain->value("RedFlag").toInt(), 1);
    EXPECT_EQ(w.dtsDetail->recordCount(), 3);
    EXPECT_TRUE(w.imgRed->isVisibleTo(&w));
    EXPECT_TRUE(w.imgCheck->isVisibleTo(&w));
    EXPECT_FALSE(w.action("bRed")->isEnabled()); // a copy is not reversed
    // BuildRedCopy itself leaves B1 unchanged, as the first test shows; the HasRed of 1 on B1
    // comes from the window's reversal around it.
    EXPECT_EQ(rowsOf(db(), "select OrderNo, HasRed, RedFlag from CKInitStore order by OrderNo"),
              (QStringList{"1111QC0001|0|1", "B1|1|0"}));
    EXPECT_EQ(counter(), "1");

    // The reversed bill cannot be reversed again.
    w.strMTableIDValue = QStringLiteral("B1");
    // Loads the bill named by strMTableIDValue, so the number has to be assigned first.
    w.ReloadBill();
    EXPECT_TRUE(w.imgHasRed->isVisibleTo(&w));
    EXPECT_FALSE(w.action("bRed")->isEnabled());
}
