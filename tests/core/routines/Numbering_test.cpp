/*
 * Database tests for the routines that hand out bill numbers, table keys and numeric codes, and
 * for the organisation code that prefixes many of them. The routines read their mode, width and
 * prefix from the global LoginContext, so the base fixture gives it known values before a test and
 * restores it afterwards. A test writes its starting rows, calls the routine on a given
 * connection, then compares both the returned text and the rows left behind. The concurrency tests
 * keep a transaction open on one connection until a second thread is seen waiting for its lock,
 * and only then commit.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QSqlQuery>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

std::string str(const QString &s)
{
    return s.toStdString();
}

// Runs `work` in another thread on a connection of its own to `database`, as a
// second workstation would.
std::thread secondWorkstation(PgTestServer &server, const QString &database,
                              std::function<void(const QSqlDatabase &)> work)
{
    // The connection is opened inside the thread because Qt allows a connection to be used only in
    // the thread that created it. The server is captured by reference, so a caller has to join the
    // thread while the server still exists; the name and the work are owned by the thread. The
    // connection name is fixed, so two such threads must not run at once.
    return std::thread([&server, database, work = std::move(work)] {
        const QString name = QStringLiteral("second_workstation");
        {
            // The inner block destroys this handle before pgClose is called for the same
            // connection name.
            const QSqlDatabase db = server.connect(name, database);
            work(db);
        }
        pgClose(name);
    });
}

} // namespace

// Fixture for everything numbered through LoginContext. Its defaults are the running mode, six
// digits and organisation code 1111, so a test that changes nothing gets numbers such as
// 1111CG000005. The previous context is copied in SetUp and put back in TearDown, which keeps one
// test's mode from leaking into the next.
class Numbering : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        m_saved = LoginContext;
        LoginContext.GetBillType = 1;
        LoginContext.OrderNoLength = 6;
        LoginContext.OrgDptNo = QStringLiteral("1111");
    }
    void TearDown() override
    {
        LoginContext = m_saved;
        PgTest::TearDown();
    }

    // Sets the whole starting state of the JHOrder row at once; a null variant stores NULL. It is
    // an update, so the row has to be there already. The date is bound as text and cast by the
    // server, which lets tests pass plain literals.
    void setBill(const QVariant &preNo, const QVariant &orderNo, const QVariant &billLine, const QVariant &billDate)
    {
        sqlExec(db(), "update JBBill set PreNo = :p, OrderNo = :o, BillLine = :l, BillDate = cast(:d as timestamp)"
                      " where BillName = 'JHOrder'",
                {{"p", preNo}, {"o", orderNo}, {"l", billLine}, {"d", billDate}});
    }
    // OrderNo, BillLine and the day of BillDate of the JHOrder row, as text.
    QString storedBill()
    {
        // Each column has its own coalesce because one NULL operand would turn the whole
        // concatenation into NULL and hide the other two values.
        QSqlQuery q = sqlExec(db(), "select coalesce(OrderNo::text, 'null') || '/' || coalesce(BillLine::text, 'null')"
                                    " || '/' || coalesce(to_char(BillDate, 'YYYY-MM-DD'), 'null') from JBBill"
                                    " where BillName = 'JHOrder'");
        return q.next() ? q.value(0).toString() : QStringLiteral("no row");
    }

    // Lets a test demand an exact message, or that none was shown at all.
    MessageRecorder messages;

private:
    TLoginContext m_saved;
};

// In the running mode the number is organisation code, prefix and OrderNo plus one, padded to
// OrderNoLength: code 9999, prefix CG, counter 41 and width 4 give 9999CG0042. In the daily mode
// it is prefix, day, hyphen and BillLine plus one with at least four digits, without the
// organisation code. The day is the later of the stored day and today, and the line restarts at 1
// only when the day moves forward.
TEST_F(Numbering, BillNumbersInBothModes)
{
    // A fixed day is passed to the routine, so the expected texts do not depend on the clock.
    const QDate today(2026, 3, 15);
    const QVariant noDate(QMetaType(QMetaType::QString));
    const QVariant null;
    // The long daily lines show a limit of 17 characters. ABCD, eight digits of day and 10000 fill
    // it exactly, so the hyphen gives way; 100000 needs one more place and takes the last digit of
    // the day. With prefix CG the text with hyphen and 10000 is only 16 characters long, so
    // nothing is cut.
    struct Case {
        const char *what;
        int getBillType;
        int orderNoLength;
        const char *org;
        QVariant preNo, orderNo, billLine, billDate;
        const char *number;
        const char *stored; // OrderNo/BillLine/BillDate after the number was taken
    } cases[] = {
        {"running, first number", 1, 6, "1111", "CG", 0, 0, noDate, "1111CG000001", "1/0/null"},
        {"running, counter never set", 1, 6, "1111", "CG", null, null, noDate, "1111CG000001", "1/null/null"},
        {"running, counter outgrows the width", 1, 3, "1111", "CG", 999, 0, noDate, "1111CG1000", "1000/0/null"},
        {"running, organisation code above 2147", 1, 4, "9999", "CG", 41, 0, noDate, "9999CG0042", "42/0/null"},
        {"running, no organisation code nor prefix", 1, 4, "", null, 7, 0, noDate, "0008", "8/0/null"},
        {"daily, a new day restarts the line", 0, 6, "1111", "CG", 0, 9, "2026-03-14 17:45:00", "CG20260315-0001", "0/1/2026-03-15"},
        {"daily, the same day goes on", 0, 6, "1111", "CG", 0, 9, "2026-03-15 14:30:00", "CG20260315-0010", "0/10/2026-03-15"},
        {"daily, no line nor day yet", 0, 6, "1111", "CG", 0, null, noDate, "CG20260315-0001", "0/1/2026-03-15"},
        {"daily, a stored day after today is kept", 0, 6, "1111", "CG", 0, 5, "2026-03-16 00:00:00", "CG20260316-0006", "0/6/2026-03-16"},
        {"daily, five-digit line drops the hyphen of a 4-character prefix", 0, 6, "1111", "ABCD", 0, 9999, "2026-03-15 00:00:00", "ABCD2026031510000", "0/10000/2026-03-15"},
        {"daily, five-digit line keeps the hyphen of a 2-character prefix", 0, 6, "1111", "CG", 0, 9999, "2026-03-15 00:00:00", "CG20260315-10000", "0/10000/2026-03-15"},
        {"daily, six-digit line cuts into the day", 0, 6, "1111", "ABCD", 0, 99999, "2026-03-15 00:00:00", "ABCD2026031100000", "0/100000/2026-03-15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LoginContext.GetBillType = c.getBillType;
        LoginContext.OrderNoLength = c.orderNoLength;
        LoginContext.OrgDptNo = QString::fromUtf8(c.org);
        setBill(c.preNo, c.orderNo, c.billLine, c.billDate);
        const QString before = storedBill();

        // Shown while a bill is being added: the same number every time, nothing stored.
        EXPECT_EQ(str(NextBillNumber("JHOrder", 0, db(), today)), c.number);
        EXPECT_EQ(str(NextBillNumber("JHOrder", 0, db(), today)), c.number);
        EXPECT_EQ(str(storedBill()), str(before));

        // Taken when the bill is saved.
        Transaction t(db());
        // With 1 as second argument the number is really used up. It must equal the one shown
        // before, and the counter it leaves behind is checked after the commit.
        EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db(), today)), c.number);
        t.commit();
        EXPECT_EQ(str(storedBill()), c.stored);
        // The recorder is not cleared between cases, so a message from an earlier case would also
        // fail here.
        EXPECT_TRUE(messages.empty()) << messages.texts().join(" | ").toStdString();
    }
}

TEST_F(Numbering, DailyLineRestartsEachDay)
{
    LoginContext.GetBillType = 0;
    setBill("CG", 0, 0, QVariant(QMetaType(QMetaType::QString)));
    // The last day of a year, so that the next day changes the month and the year in the number as
    // well.
    const QDate day(2026, 12, 31);
    EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db(), day)), "CG20261231-0001");
    EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db(), day)), "CG20261231-0002");
    EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db(), day.addDays(1))), "CG20270101-0001");
    EXPECT_EQ(str(NextBillNumber("JHOrder", 0, db(), day.addDays(1))), "CG20270101-0002");
    EXPECT_EQ(str(storedBill()), "0/1/2027-01-01");

    // Without a date the server's date counts: a line of yesterday restarts.
    sqlExec(db(), "update JBBill set BillLine = 9, BillDate = localtimestamp - interval '1 day' where BillName = 'JHOrder'");
    // The expected day is asked from the server, since the workstation's clock or time zone may
    // differ from it.
    const QDate serverToday = sqlScalar(db(), "select cast(localtimestamp as date)").toDate();
    EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db())), "CG" + str(serverToday.toString("yyyyMMdd")) + "-0001");
    EXPECT_EQ(str(storedBill()), "0/1/" + str(serverToday.toString("yyyy-MM-dd")));
}

TEST_F(Numbering, UnknownBillTypeOrFailingDatabaseGiveNoNumber)
{
    // Both modes have to fail in the same way: an empty text, with a message only when the bill
    // type is missing.
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode ? "running" : "daily");
        LoginContext.GetBillType = mode;
        messages.clear();
        EXPECT_EQ(str(NextBillNumber("NoSuchBill", 1, db())), "");
        // An ASSERT, because the lines below read the last message and need one to exist.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(str(messages.last().caption), "Error!");
        EXPECT_EQ(str(messages.last().text), "Can not find the bill type!");
        EXPECT_EQ(sqlScalar(db(), "select count(*) from JBBill where BillName = 'NoSuchBill'").toInt(), 0);

        // A connection that fails: no number; the caller shows its own message.
        messages.clear();
        {
            // addDatabase only registers the connection and nothing opens it, so a query on it
            // fails. The block ends the handle's life before removeDatabase, which Qt requires for
            // a connection that is no longer in use.
            const QSqlDatabase closed = QSqlDatabase::addDatabase("QPSQL", "closed_connection");
            EXPECT_EQ(str(NextBillNumber("JHOrder", 1, closed)), "");
        }
        QSqlDatabase::removeDatabase("closed_connection");
        EXPECT_TRUE(messages.empty());
    }
}

// The counter moves inside the caller's transaction, so a rollback also undoes the step from 4 to
// 5 and the next save gets 000005 again. Running numbers therefore have no gap after a failed
// save.
TEST_F(Numbering, RolledBackSaveGivesItsNumberBack)
{
    setBill("CG", 4, 0, QVariant(QMetaType(QMetaType::QString)));
    {
        Transaction t(db());
        EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db())), "1111CG000005");
        // the save fails: t rolls back
    }
    EXPECT_EQ(str(NextBillNumber("JHOrder", 1, db())), "1111CG000005");
}

TEST_F(Numbering, TwoWorkstationsSavingAtOnceGetDifferentNumbers)
{
    // A third connection is needed to look for the lock, because one of the others is inside its
    // transaction and the other is blocked.
    const QSqlDatabase watcher = openSecond("watcher");
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode ? "running" : "daily");
        LoginContext.GetBillType = mode;
        // The counters go back to zero for each mode, so that the endings 1 and 2 can be expected
        // in both.
        setBill("CG", 0, 0, QVariant(QMetaType(QMetaType::QString)));

        Transaction first(db());
        const QString mine = NextBillNumber("JHOrder", 1, db());
        QString theirs;
        // The result is written through a reference by the other thread, so it may be read here
        // only after the join.
        std::thread other = secondWorkstation(server(), dbName(), [&theirs](const QSqlDatabase &conn) {
            Transaction t(conn);
            theirs = NextBillNumber("JHOrder", 1, conn);
            t.commit();
        });
        // The other save waits for this one to end before it takes its number.
        EXPECT_TRUE(someoneWaitsForALock(watcher));
        // The commit has to come before the join: the other thread waits for the lock this
        // transaction holds, and joining first would leave both waiting forever.
        first.commit();
        other.join();

        EXPECT_FALSE(mine.isEmpty());
        EXPECT_FALSE(theirs.isEmpty());
        EXPECT_NE(mine, theirs);
        // The endings also fix the order: the second save reads the counter only after the first
        // has committed, and so continues from 1 to 2.
        EXPECT_TRUE(mine.endsWith(mode ? "000001" : "-0001")) << str(mine);
        EXPECT_TRUE(theirs.endsWith(mode ? "000002" : "-0002")) << str(theirs);
    }
}

TEST_F(Numbering, TemplateHasEveryBillType)
{
    const char *types[] = {
        "JHOrder", "JHReOrder", "XSOrder", "XSReOrder", "CKJHCheck", "CKXSCheck", "JHExpense", "XSExpens",
        "JHPay", "XSReceive", "CKInitStore", "CKMove", "CKOtherInOut", "CKCombine", "CKDepart", "CKLose",
        "CKCheck", "CKWholeCheck", "CKSaveCheck", "CKAdjustPc", "CWExpense", "CWInCome", "CWBank", "SCMPlan",
        "SCManuOrder", "SCTakeMaterial", "SCReturnMaterial", "SCInStoreOrder", "MrpCal",
    };
    for (const char *t : types) {
        // The name is read back from the row so that its exact spelling can be compared in C++,
        // where letter case counts.
        QSqlQuery q = sqlExec(db(), "select BillName::text, coalesce(PreNo, '') from JBBill where BillName = :n", {{"n", t}});
        ASSERT_TRUE(q.next()) << t;
        EXPECT_EQ(str(q.value(0).toString()), t); // spelled as the documents name it
        EXPECT_EQ(q.value(1).toString().size(), 2) << t;
        // Relies on the fixture's running mode and width 6, and on the template's counters
        // standing at their start. As a preview it changes no row.
        EXPECT_EQ(str(NextBillNumber(t, 0, db())), "1111" + str(q.value(1).toString()) + "000001") << t;
    }
    // The type is stored as XSExpens; a second row under the longer spelling would be a counter of
    // its own.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBBill where BillName = 'XSExpense'").toInt(), 0);
    // Prefixes must differ even when letter case is ignored. A distinct count skips NULL, so a row
    // without a prefix would make the two counts differ too.
    EXPECT_EQ(sqlScalar(db(), "select count(distinct upper(PreNo)) = count(*) from JBBill").toBool(), true);
    // Query windows tell the count bill from the whole-warehouse check by "PD" in the number.
    EXPECT_EQ(str(sqlScalar(db(), "select string_agg(BillName, ',') from JBBill where PreNo like '%PD%'").toString()), "CKCheck");
}

// Adds a small table whose rows a test can replace freely, to try the routines that derive the
// next key from the rows present instead of from a counter.
class TableCodes : public Numbering {
protected:
    void SetUp() override
    {
        Numbering::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one has to
        // check before it uses the database.
        if (HasFatalFailure())
            return;
        sqlExec(db(), "create table KeyTest (ItemNo citext primary key, Code citext)");
    }
    // Replaces all rows and stores each key in both columns, so the same fixture serves the key
    // and the code routines. The keys must be distinct, also regardless of letter case, because
    // ItemNo is a citext primary key.
    void fill(const QStringList &keys)
    {
        sqlExec(db(), "delete from KeyTest");
        for (const QString &k : keys)
            sqlExec(db(), "insert into KeyTest (ItemNo, Code) values (:k, :k2)", {{"k", k}, {"k2", k}});
    }
};

// A key is the organisation code followed by a serial of the given width. Only keys with that
// code, that exact total length and nothing but digits count: for 1111 and width 6, the largest of
// serials 1, 9 and 2 gives 1111000010, while 11110007 is too short to matter.
TEST_F(TableCodes, NextTableCodeTakesTheNextKeyOfTheOrganisation)
{
    // A null message means that none may be shown. The refused cases, a width of 7 and a serial
    // already at 999999, return an empty key together with a message.
    struct Case {
        const char *what;
        const char *org;
        QStringList keys;
        int width;
        const char *key;
        const char *message;
    } cases[] = {
        {"empty table, tree node", "1111", {}, 4, "11110001", nullptr},
        {"empty table, list row", "1111", {}, 6, "1111000001", nullptr},
        {"next after the largest", "1111", {"1111000001", "1111000009", "1111000002"}, 6, "1111000010", nullptr},
        {"keys of a 3-digit code start again", "1111", {"111000001", "111000005"}, 6, "1111000001", nullptr},
        {"keys of other codes are ignored", "1111", {"2222000050", "1111000003", "9999999999"}, 6, "1111000004", nullptr},
        {"keys of another width are ignored", "1111", {"11110007", "1111000002"}, 6, "1111000003", nullptr},
        {"organisation code above 2147", "3000", {"3000000041"}, 6, "3000000042", nullptr},
        {"organisation code 9999", "9999", {"9999999998"}, 6, "9999999999", nullptr},
        {"keys with letters are ignored", "1111", {"1111ABCDEF", "1111000001"}, 6, "1111000002", nullptr},
        {"width 7", "1111", {}, 7, "", "表序号超过6位"},
        {"no serial left", "1111", {"1111999999"}, 6, "", "No free key is left in this table!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LoginContext.OrgDptNo = QString::fromUtf8(c.org);
        fill(c.keys);
        messages.clear();
        EXPECT_EQ(str(NextTableCode("KeyTest", "ItemNo", c.width, db())), c.key);
        if (c.message) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(str(messages.last().caption), "Error!");
            EXPECT_EQ(str(messages.last().text), c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

// The next code is the largest all-digit value of exactly the asked length, plus one, padded to
// that length. After 999 it grows to 1000 rather than being cut, and the 21-digit case goes beyond
// what a 64-bit integer can hold.
TEST_F(TableCodes, NextNumericCodeAndMaxFieldValue)
{
    struct Case {
        const char *what;
        QStringList codes;
        int length;
        const char *code;
    } cases[] = {
        {"codes with a non-numeric one", {"001", "002", "ABC"}, 3, "003"},
        {"empty table", {}, 3, "001"},
        {"other lengths are ignored", {"0100", "07"}, 3, "001"},
        {"a longer value is not cut", {"999"}, 3, "1000"},
        {"blanks are not digits", {" 12", "010"}, 3, "011"},
        {"long codes", {"123456789012345678901"}, 21, "123456789012345678902"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.codes);
        EXPECT_EQ(str(NextNumericCode("KeyTest", "Code", c.length, db())), c.code);
    }

    sqlExec(db(), "create table MaxTest (Id bigint)");
    EXPECT_EQ(MaxFieldValue("MaxTest", "Id", db()), 0);
    // The NULL must not disturb the maximum, and 3000000042 does not fit in 32 bits, so a narrower
    // result would show.
    sqlExec(db(), "insert into MaxTest values (3), (null), (3000000042)");
    EXPECT_EQ(MaxFieldValue("MaxTest", "Id", db()), 3000000042LL);
    EXPECT_EQ(MaxFieldValue("JBBill", "OrderNo", db()), 0);
}

// Table and column names cannot be bound as parameters and have to become part of the statement.
// Anything but a plain identifier is therefore refused with an exception, in either position,
// before it can reach the server as SQL.
TEST_F(TableCodes, NamesThatAreNotIdentifiersAreRefused)
{
    const char *bad[] = {"KeyTest; drop table JBBill", "Key Test", "\"KeyTest\"", "1KeyTest", ""};
    for (const char *name : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(NextTableCode(name, "ItemNo", 6, db()), DbError);
        EXPECT_THROW(NextTableCode("KeyTest", name, 6, db()), DbError);
        EXPECT_THROW(NextNumericCode(name, "Code", 3, db()), DbError);
        EXPECT_THROW(MaxFieldValue("KeyTest", name, db()), DbError);
    }
    // Shows that JBBill still exists with its 29 rows, one for each type listed in
    // TemplateHasEveryBillType.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBBill").toInt(), 29);
    // Names are case-insensitive like the unquoted names of the scripts.
    EXPECT_EQ(str(NextTableCode("KEYTEST", "itemno", 6, db())), "1111000001");
}

TEST_F(TableCodes, TwoWorkstationsAddingRowsAtOnceGetDifferentKeys)
{
    const QSqlDatabase watcher = openSecond("watcher");
    fill({"1111000007"});
    Transaction first(db());
    const QString mine = NextTableCode("KeyTest", "ItemNo", 6, db());
    // Until the commit this row is invisible to the other connection, which would otherwise also
    // arrive at 1111000008.
    sqlExec(db(), "insert into KeyTest (ItemNo) values (:k)", {{"k", mine}});

    QString theirs;
    QString theirError;
    std::thread other = secondWorkstation(server(), dbName(), [&](const QSqlDatabase &conn) {
        // An exception leaving a thread's function ends the whole process, so an error is carried
        // out as text and checked after the join.
        try {
            Transaction t(conn);
            theirs = NextTableCode("KeyTest", "ItemNo", 6, conn);
            sqlExec(conn, "insert into KeyTest (ItemNo) values (:k)", {{"k", theirs}});
            t.commit();
        } catch (const DbError &e) {
            theirError = e.message();
        }
    });
    EXPECT_TRUE(someoneWaitsForALock(watcher));
    first.commit();
    other.join();

    // An empty error shows that the wait came before the key was chosen. Had the other side waited
    // only at its insert, it would have failed there on a duplicate key.
    EXPECT_EQ(str(theirError), "");
    EXPECT_EQ(str(mine), "1111000008");
    EXPECT_EQ(str(theirs), "1111000009");
    EXPECT_EQ(sqlScalar(db(), "select count(*) from KeyTest").toInt(), 3);
}

// The register lives in a database of its own, as on a server.
class OrganCode : public Numbering {
protected:
    void SetUp() override
    {
        Numbering::SetUp();
        if (HasFatalFailure())
            return;
        m_registerName = server().createDatabase(QString(), "register");
        const QSqlDatabase reg = server().connect(RegisterConnection, m_registerName);
        execSqlScriptFile(reg, QStringLiteral(VELTO_REGISTER_SCRIPT));
        sqlExec(reg, "insert into AccountInfo (AccountNo, AccountName, DBName) values (7, 'Demo', 'demo'),"
                     " (8, 'Other', 'other')");
        // Set 7 is the one being logged in to; set 8 is there to show that its row stays
        // untouched.
        LoginContext.AccountNo = 7;
        // The base fixture sets 1111, and with a code already known EnsureOrganCode would have
        // nothing to do.
        LoginContext.OrgDptNo.clear();
    }
    void TearDown() override
    {
        // PostgreSQL refuses to drop a database that still has connections, so this one is closed
        // first.
        pgClose(RegisterConnection);
        // The name is still empty when SetUp stopped early, and then there is nothing to drop.
        if (!m_registerName.isEmpty())
            server().dropDatabase(m_registerName);
        Numbering::TearDown();
    }
    // Looks the connection up on every call and, with false, does not open it. No handle is kept
    // in the fixture that could outlive pgClose.
    QSqlDatabase reg() const { return QSqlDatabase::database(RegisterConnection, false); }
    QString registered(int accountNo)
    {
        const QVariant v = sqlScalar(reg(), "select OrgDptNo from AccountInfo where AccountNo = :n", {{"n", accountNo}});
        return v.isNull() ? QStringLiteral("null") : v.toString();
    }
    QString organs()
    {
        // An aggregate over no rows is NULL, which becomes an empty text; that is what the case
        // with an empty table expects.
        return sqlScalar(db(), "select string_agg(OrganNO || '/' || coalesce(OrganCode, '') || '/' || coalesce(OrganName, ''),"
                               " ',' order by OrganNO) from JBOrgan").toString();
    }

    static constexpr const char *RegisterConnection = "register_test";
    QString m_registerName;
};

// With no code in LoginContext, the code of the company with the lowest OrganNO is used; 1111 is
// stored where there is none, and the result goes to the context and the register. A code already
// in the context leaves both databases as they were.
TEST_F(OrganCode, EnsureOrganCodeFillsTheAccountSetThenTheRegister)
{
    struct Case {
        const char *what;
        const char *organs;  // rows before: "No/Code/Name", comma-separated
        const char *context; // LoginContext.OrgDptNo before
        const char *code;    // LoginContext.OrgDptNo after
        const char *after;   // JBOrgan after
        const char *reg;     // AccountInfo.OrgDptNo of set 7 after
    } cases[] = {
        {"empty company table", "", "", "1111", "001/1111/Velto", "1111"},
        {"company with a code", "001/2345/Acme", "", "2345", "001/2345/Acme", "2345"},
        {"first company row counts", "002/7777/B,001/6666/A", "", "6666", "001/6666/A,002/7777/B", "6666"},
        {"company without a code", "001//Acme", "", "1111", "001/1111/Acme", "1111"},
        {"code already known", "", "4321", "4321", "", "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sqlExec(db(), "delete from JBOrgan");
        sqlExec(reg(), "update AccountInfo set OrgDptNo = null");
        for (const QString &row : QString::fromUtf8(c.organs).split(',', Qt::SkipEmptyParts)) {
            // The split keeps empty parts, so 001//Acme still gives three fields, and nullif turns
            // the empty code into NULL.
            const QStringList f = row.split('/');
            sqlExec(db(), "insert into JBOrgan (OrganNO, OrganCode, OrganName) values (:n, nullif(:c, ''), :m)",
                    {{"n", f[0]}, {"c", f[1]}, {"m", f[2]}});
        }
        // Twice: the second run finds everything in place and changes nothing.
        for (int run = 0; run < 2; ++run) {
            // The first run fills the context, so it is reset; otherwise the second run would stop
            // at the known code and prove nothing.
            LoginContext.OrgDptNo = QString::fromUtf8(c.context);
            EnsureOrganCode(reg(), db());
            EXPECT_EQ(str(LoginContext.OrgDptNo), c.code);
            EXPECT_EQ(str(organs()), c.after);
            EXPECT_EQ(str(registered(7)), c.reg);
            EXPECT_EQ(str(registered(8)), "null");
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(OrganCode, RegisterFailureLeavesTheAccountSetUsableAndIsRepeated)
{
    pgClose(RegisterConnection);
    {
        const QSqlDatabase closed = QSqlDatabase::addDatabase("QPSQL", "closed_register");
        EXPECT_THROW(EnsureOrganCode(closed, db()), DbError);
    }
    QSqlDatabase::removeDatabase("closed_register");
    // The company row is written before the register and survives the exception, so the repeated
    // call below finds 1111 and only has to complete the register.
    EXPECT_EQ(str(organs()), "001/1111/Velto");

    server().connect(RegisterConnection, m_registerName);
    LoginContext.OrgDptNo.clear(); // the next login finds no code in the register
    EnsureOrganCode(reg(), db());
    EXPECT_EQ(str(registered(7)), "1111");
    EXPECT_EQ(str(organs()), "001/1111/Velto");
}

// A block of numbers is what as many single numbers would be, in both
// modes; a missing type throws and nothing is shown.
TEST_F(Numbering, BlocksEqualSingleNumbers)
{
    const QVariant noDate(QMetaType(QMetaType::QString));
    struct Case {
        const char *what;
        int getBillType;
        QVariant orderNo, billLine, billDate;
    } cases[] = {
        {"running", 1, 41, 0, noDate},
        {"daily, line of yesterday restarts", 0, 0, 9, "yesterday"},
        {"daily, today's line goes on", 0, 0, 9998, "today"},
        {"daily, no day yet", 0, 0, QVariant(), noDate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LoginContext.GetBillType = c.getBillType;
        // PostgreSQL reads the words today and yesterday as midnight of those days. The update
        // that follows replaces them with the server's current time of day.
        setBill("CG", c.orderNo, c.billLine, c.billDate);
        if (c.billDate == QVariant("yesterday") || c.billDate == QVariant("today"))
            sqlExec(db(), "update JBBill set BillDate = localtimestamp - (case when :d = 'today' then interval '0'"
                          " else interval '1 day' end) where BillName = 'JHOrder'",
                    {{"d", c.billDate}});
        QStringList single;
        {
            // The single numbers are taken first and rolled back, so that the block starts from
            // the same row. The state they led to is read before the rollback.
            Transaction t(db());
            for (int i = 0; i < 3; ++i)
                single << NextBillNumber("JHOrder", 1, db());
            const QString after = storedBill();
            t.rollback();
            Transaction b(db());
            // The line starting at 9998 gives 9999, 10000 and 10001, so the block also crosses
            // from four to five digits.
            EXPECT_EQ(NextBillNumbers("JHOrder", 3, db()), single);
            EXPECT_EQ(storedBill(), after);
            EXPECT_TRUE(NextBillNumbers("JHOrder", 0, db()).isEmpty());
        }
    }
    EXPECT_THROW(NextBillNumbers("NoSuchBill", 2, db()), DbError);
    EXPECT_TRUE(messages.empty()) << messages.texts().join(" | ").toStdString();
}
