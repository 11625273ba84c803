// Clearing an account set: what each option keeps, the default rows, the
// opening stock, and that a failure changes nothing.
#include "AdminSetFixture.h"
#include "common/Password.h"
#include "core/admin/SysTemReset.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// Adjacent literals join at compile time, so the macro must be a string literal. Despite its
// extension the file is an SQLite database, as the test of its contents shows by opening it.
const QString Defaults = QStringLiteral(VELTO_BACKOFFICE_DIR "/Data/Vlto.MDB");

// Every row of a table as sorted "a|b|c" lines of the given columns.
QStringList rowsOfTable(const QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    QStringList out = rowsOf(db, QStringLiteral("select %1 from %2").arg(columns.join(", "), table));
    // The query has no order of its own, so PostgreSQL may return the rows in any order. Sorting
    // here gives both sides of a comparison the same QString order.
    out.sort();
    return out;
}
} // namespace

// Demo sets with a second, unaudited opening-stock bill and balances that
// differ from the opening ones.
class Reset : public AdminSetPg
{
protected:
    // A new demo set, seeded; its connection.
    QSqlDatabase seededSet(const char *hint)
    {
        // The hint goes into the database name and the connection name, which keeps the sets of
        // one run apart.
        const QString database = newDatabase(hint, server().demoTemplate());
        QSqlDatabase set = connectTo(QString("reset_%1").arg(hint), database);
        // CheckFlag 0 marks the bill as unaudited. Its 100 pieces at price 3 must not turn up in
        // the opening stock or in the cost.
        sqlExec(set, "insert into CKInitStore (OrderNo, StoreNo, CheckFlag) values ('QCOPEN2', '1111000001', 0)");
        sqlExec(set, "insert into CKInitStoreDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice)"
                     " values ('QCOPEN2', 1, '1111000001', 100, 3)");
        // The amounts are chosen so that each outcome can be told apart: NeedRecive stays 80 if
        // untouched, becomes 50 if rebuilt from PreAmount and 0 if cleared.
        sqlExec(set, "update JBClient set PreAmount = 50, NeedRecive = 80, SaleCount = 3");
        sqlExec(set, "update JBSupplier set PreAmount = 20, NeedPay = 70");
        // Cost 9 and, below, stock 7 are wrong on purpose; a rebuild from the opening bills has to
        // replace them.
        sqlExec(set, "update JBGoods set CostPrice = 9, LastBuyPrice = 9");
        sqlExec(set, "update CKCurrStore set Quantity = 7");
        return set;
    }
    static int count(const QSqlDatabase &set, const char *table)
    {
        // The table name becomes part of the statement text, so pass plain identifiers only.
        return sqlScalar(set, QString("select count(*) from %1").arg(table)).toInt();
    }
};

TEST_F(Reset, EachOptionKeepsItsDataAndTheRestIsEmptied)
{
    // Made once and handed to ClearAccountSet, which gives it to the remaining user as password.
    const QString hash = HashPassword("root");
    struct Case {
        const char *what;
        // The first flag is keepBase. The three cases go from keeping nothing through base data
        // alone to keeping everything.
        ResetOptions options;
    } cases[] = {{"nothing", {}}, {"base", {true, false, false}}, {"all", {true, true, true}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing destroys the set, so each case gets its own, named after the case.
        QSqlDatabase set = seededSet(c.what);
        // What the audited opening bills hold (the unaudited one aside).
        const QStringList opening = rowsOf(set, "select h.StoreNo, d.GoodsNo, sum(coalesce(d.Quantity, 0))::int"
                                                " from CKInitStoreDetail d join CKInitStore h on h.OrderNo = d.OrderNo"
                                                " where h.CheckFlag = 1 group by h.StoreNo, d.GoodsNo"
                                                " order by d.GoodsNo, h.StoreNo");
        // Must be read before the clearing, like the stock above; a case that keeps nothing
        // empties these tables.
        const QStringList openingCost = rowsOf(set, "select d.GoodsNo, max(d.CKPrice)::float8 from CKInitStoreDetail d"
                                                    " join CKInitStore h on h.OrderNo = d.OrderNo where h.CheckFlag = 1"
                                                    " group by d.GoodsNo order by d.GoodsNo");
        // Without opening rows, or with no goods and clients to begin with, the comparisons below
        // would pass without proving anything.
        ASSERT_FALSE(opening.isEmpty());
        const int goods = count(set, "JBGoods");
        const int clients = count(set, "JBClient");
        ASSERT_GT(goods, 1);
        ASSERT_GT(clients, 0);
        ClearAccountSet(set, c.options, Defaults, "Administrator", hash);
        // One line in total: the old log is gone, and the entry for the clearing itself is written
        // after that.
        EXPECT_EQ(rowsOf(set, "select UserNo, ActionContent like 'Account-book clearing%' from XTUserLog"),
                  QStringList{"Administrator|true"});
        if (!c.options.keepBase) {
            EXPECT_EQ(count(set, "JBGoods"), 0);
            EXPECT_EQ(count(set, "JBClient"), 0);
            EXPECT_EQ(count(set, "CKInitStore"), 0);
            // The default rows are back.
            EXPECT_EQ(rowsOfTable(set, "JBAccountDetail", {"AccSubjectNo", "AccSubjectName", "Amount::int"}),
                      (QStringList{"001|Cash |0", "002|Bank Of China |0", "003|Retail Account|0"}));
            // These counts, like the account rows above, come from the defaults file and not from
            // the demo data.
            EXPECT_EQ(count(set, "JBExpenseType"), 2);
            EXPECT_EQ(count(set, "JBAccountObj"), 5);
        } else {
            EXPECT_EQ(count(set, "JBGoods"), goods);
            EXPECT_EQ(count(set, "JBClient"), clients);
        }
        if (!c.options.keepUser) {
            // Only "system" is left, with the confirming administrator's password.
            EXPECT_EQ(rowsOf(set, "select UserNo, UserCode, UserName, SystemFlag from JBUser"),
                      QStringList{"001|system|Administrator|1"});
            // Verified against the plain password rather than compared with the hash, so the check
            // also shows that the user can log in with it.
            EXPECT_TRUE(VerifyPassword(sqlScalar(set, "select Password from JBUser").toString(), "root"));
            EXPECT_EQ(count(set, "XTOPRight"), 0);
        } else {
            EXPECT_EQ(sqlScalar(set, "select count(*) from JBUser where UserCode = 'demo'").toInt(), 1);
            EXPECT_GT(count(set, "XTOPRight"), 0);
        }
        // Base data without the beginning data: goods and clients stay, but their amounts, counts
        // and cost go to 0, and both the opening bills and the stock are removed.
        if (c.options.keepBase && !c.options.keepFirst) {
            EXPECT_EQ(rowsOf(set, "select distinct PreAmount::int || '/' || NeedRecive::int || '/' || SaleCount"
                                  " from JBClient"),
                      QStringList{"0/0/0"});
            EXPECT_EQ(rowsOf(set, "select distinct CostPrice::int from JBGoods"), QStringList{"0"});
            EXPECT_EQ(count(set, "CKInitStore"), 0);
            EXPECT_EQ(count(set, "CKCurrStore"), 0);
        }
        if (c.options.keepFirst) {
            // PreAmount 50 is kept and NeedRecive 80 is set back to it, so what a client owes
            // starts from the opening amount.
            EXPECT_EQ(rowsOf(set, "select distinct PreAmount::int || '/' || NeedRecive::int from JBClient"),
                      QStringList{"50/50"});
            // The same rule for suppliers: NeedPay goes from 70 to the opening 20.
            EXPECT_EQ(rowsOf(set, "select distinct PreAmount::int || '/' || NeedPay::int from JBSupplier"),
                      QStringList{"20/20"});
            // Stock and cost from the audited opening bill only.
            EXPECT_EQ(rowsOf(set, "select StoreNo, GoodsNo, Quantity::int from CKCurrStore where Quantity <> 0"
                                  " order by GoodsNo, StoreNo"),
                      opening);
            // Pins the number itself: 240 pieces come from the audited bill. Counting QCOPEN2 as
            // well would give 340.
            EXPECT_TRUE(opening.contains("1111000001|1111000001|240")) << opening.join(", ").toStdString();
            // Limited to goods on audited bills, because openingCost has values for no others.
            // Each cost moves from the seeded 9 to the highest price on those bills.
            EXPECT_EQ(rowsOf(set, "select GoodsNo, CostPrice::float8 from JBGoods where GoodsNo in (select d.GoodsNo"
                                  " from CKInitStoreDetail d join CKInitStore h on h.OrderNo = d.OrderNo"
                                  " where h.CheckFlag = 1) order by GoodsNo"),
                      openingCost);
            // The stock ignores the unaudited bill, but the bill itself is kept: QCOPEN2 and at
            // least one audited bill remain.
            EXPECT_GE(count(set, "CKInitStore"), 2);
        }
    }
}

TEST_F(Reset, AFailureChangesNothing)
{
    QSqlDatabase set = seededSet("fail");
    const auto state = [&] {
        // Packs the row counts of goods, users, log and stock into one string, so a change in any
        // of these numbers shows up in a single comparison.
        return rowsOf(set, "select (select count(*) from JBGoods) || '/' || (select count(*) from JBUser) || '/'"
                           " || (select count(*) from XTUserLog) || '/' || (select count(*) from CKCurrStore)");
    };
    const QStringList before = state();
    // A listed table the set lacks, emptied late (level -3).
    sqlExec(set, "insert into XTTables (TableName, TType, TLevel, SysDefault) values ('NoSuchTable', 0, -3, 0)");
    EXPECT_THROW(ClearAccountSet(set, {}, Defaults, "Administrator", ""), DbError);
    // This also proves the rollback: after an error inside a transaction PostgreSQL rejects
    // further queries until it is rolled back, so state() could not even read.
    EXPECT_EQ(state(), before);
    // Takes the first cause away, so that the next failure can only come from the missing file.
    sqlExec(set, "delete from XTTables where TableName = 'NoSuchTable'");
    // Missing default rows.
    EXPECT_THROW(ClearAccountSet(set, {}, "/no/such/Vlto.MDB", "Administrator", ""), DbError);
    EXPECT_EQ(state(), before);
}

// The default rows file holds exactly the template's rows of its tables.
TEST_F(Reset, TheDefaultRowsAreTheTemplates)
{
    // A connection name of its own leaves the default connection alone.
    QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "defaults_check");
    lite.setDatabaseName(Defaults);
    ASSERT_TRUE(lite.open());
    QStringList tables;
    {
        // The inner block ends the query before the connection is closed further down.
        QSqlQuery t(lite);
        ASSERT_TRUE(t.exec("select name from sqlite_master where type = 'table' order by name"));
        while (t.next())
            tables << t.value(0).toString();
    }
    // The list is exact: a table added to the defaults file has to be added here too.
    EXPECT_EQ(tables, (QStringList{"JBAccountDetail", "JBAccountObj", "JBExpenseType", "KHBChanceLevel",
                                   "KHBClientKind", "KHBCreditLevel", "KHBIndustry", "KHBInterviewType", "KHBSourece",
                                   "KHBStatus", "KHContactKind", "KHContactMeans"}));
    for (const QString &table : std::as_const(tables)) {
        SCOPED_TRACE(table.toStdString());
        QSqlQuery rows(lite);
        ASSERT_TRUE(rows.exec(QString("select * from \"%1\"").arg(table)));
        QStringList columns;
        // The column names come from the file and select the same columns, in the same order, from
        // the template.
        for (int i = 0; i < rows.record().count(); ++i)
            columns << rows.record().fieldName(i);
        QStringList fromFile;
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << rows.value(i).toString();
            fromFile << values.join('|');
        }
        fromFile.sort();
        QStringList texts;
        // PostgreSQL prints a whole number in a scaled column with its zeros, so 12.00 is cut to
        // 12 to match the file's text. A value such as 1.50 does not fit the pattern and stays as
        // it is. One arg() call replaces all four markers.
        for (const QString &c : columns)
            texts << QString("case when %1::text ~ '^-?[0-9]+\\.0+$' then trunc(%1::numeric)::text else %1::text end")
                         .arg(c);
        EXPECT_EQ(fromFile, rowsOfTable(db(), table, texts));
    }
    lite.close();
    // Qt wants no handle or query left on a connection when it is removed, so the local handle is
    // emptied first.
    lite = QSqlDatabase();
    QSqlDatabase::removeDatabase("defaults_check");
}

// The dialog: administrators only, asks, needs the confirmation, ends the
// other sessions, and writes the organisation code back to the register.
TEST_F(Reset, TheDialogAsksConfirmsAndTellsTheRegister)
{
    const QString regName = newDatabase("register", server().baseTemplate());
    // Opened under the name the program uses for the register, so that the dialog finds this
    // database.
    QSqlDatabase reg = connectTo(TDMFM::RegisterConnectionName, regName);
    sqlExec(reg, "create table AccountInfo (AccountNo integer primary key, OrgDptNo citext)");
    sqlExec(reg, "insert into AccountInfo values (1, '9999')");
    // Ties the login to the register row with number 1, the one whose code must change from 9999.
    LoginContext.AccountNo = 1;
    QString asked;
    // Replaces the password prompt by a function returning `asked`; an empty text means that
    // nobody confirmed. It captures a local variable by reference, so it must be taken out again
    // before the test ends.
    TfrmSysTemReset::ConfirmAdministrator() = [&](QWidget *) { return asked; };

    TfrmSysTemReset w;
    w.DefaultsFile = Defaults;
    w.show();
    // The beginning data follows the base data.
    w.chkKeepBase->click();
    // Ticking the base data both enables and ticks the beginning data; the second click undoes
    // both, so the run below keeps neither.
    EXPECT_TRUE(w.chkKeepFirst->isEnabled() && w.chkKeepFirst->isChecked());
    w.chkKeepBase->click();
    EXPECT_FALSE(w.chkKeepFirst->isEnabled() || w.chkKeepFirst->isChecked());

    // Counts the rows of JBUser. The number is unchanged after each refusal and drops to 1 once
    // the clearing has run.
    const auto goods = [] { return sqlScalar(DMFM.PADOConnetion1(), "select count(*) from JBUser").toInt(); };
    const int before = goods();
    loginClerk();
    messages.clear();
    // No answer is queued: the check of the login comes before any question.
    EXPECT_FALSE(w.BeginClick());
    EXPECT_EQ(messages.texts(), QStringList{"Only the system administrator can use the function!"});
    loginAdmin();
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(w.BeginClick());
    messages.answer(MsgAnswer::Yes);
    // The Yes has been given, yet `asked` is still empty, so the run stops at the confirmation.
    EXPECT_FALSE(w.BeginClick()); // nobody confirmed
    EXPECT_EQ(goods(), before);

    asked = "Administrator";
    messages.clear();
    messages.answer(MsgAnswer::Yes); // clear?
    messages.answer(MsgAnswer::No);  // end the other sessions? no
    // Refusing to end the other sessions stops the run even after a Yes and a valid confirmation,
    // with the data untouched.
    EXPECT_FALSE(w.BeginClick());
    EXPECT_EQ(goods(), before);

    messages.clear();
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(w.BeginClick()) << messages.texts().join("; ").toStdString();
    EXPECT_EQ(messages.texts().last(), "Clearing date succeeds!");
    EXPECT_EQ(goods(), 1);
    // The code 1111 reaches both the login context and the register, where it replaces 9999.
    EXPECT_EQ(LoginContext.OrgDptNo, "1111");
    EXPECT_EQ(sqlScalar(reg, "select OrgDptNo from AccountInfo").toString(), "1111");
    // The function would otherwise outlive the local it refers to and stay in force for later
    // tests.
    TfrmSysTemReset::ConfirmAdministrator() = nullptr;
}
