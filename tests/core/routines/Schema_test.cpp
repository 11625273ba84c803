#include "PgTest.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <sodium.h>

#include <string>

namespace {
// The SQLSTATE a statement fails with; empty when it succeeds.
std::string failureState(const QSqlDatabase &db, const QString &sql)
{
    try {
        sqlExec(db, sql);
        return {};
    } catch (const DbError &e) {
        return e.sqlState().toStdString();
    }
}
} // namespace

// The account register lives in its own database, made by the register
// script ("account.qel") on a database that has nothing yet.
class RegisterScript : public PgTest {
protected:
    QString templateName() override { return QStringLiteral("template0"); }
};

TEST_F(RegisterScript, RunsTwiceAndKeepsNamesAndThePointOfSaleSetUnique)
{
    ASSERT_NO_THROW(execSqlScriptFile(db(), QStringLiteral(VELTO_REGISTER_SCRIPT)));
    ASSERT_NO_THROW(execSqlScriptFile(db(), QStringLiteral(VELTO_REGISTER_SCRIPT)));

    // Registered the way a new set is: the other options take their defaults.
    sqlExec(db(), "insert into AccountInfo (AccountNo, AccountName, DBName, SqlPath, VersionFlag, PosFlag, UseOA)"
                  " values (1, 'Demo Set', 'Demo', '/srv/data', 10, 1, false)");
    // Every column the login, the options page and the programs read is there.
    QSqlQuery q = sqlExec(db(), "select AccountNo, AccountName, DBName, SqlPath, VersionFlag, PosFlag, UseOA,"
                                " OrgDptNo, HideFlag, Statues, StorageCountType, GetBillType, OrderNoLength,"
                                " MinusStorage, UnderCostSale, PrintPrivew, DayAlarm, BirthAlarm, AlarmBeforeDay,"
                                " SGetPriceType, BuyPriceType, CPriceX, CPriceY from AccountInfo");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("HideFlag").toInt(), 0); // listed by the login wizard
    EXPECT_FALSE(q.value("MinusStorage").isNull());
    EXPECT_FALSE(q.value("OrderNoLength").isNull());

    struct Case {
        const char *what;
        const char *sql;
    } refused[] = {
        {"account name differing in case", "insert into AccountInfo (AccountNo, AccountName, DBName) values (2, 'demo set', 'Other')"},
        {"database name differing in case", "insert into AccountInfo (AccountNo, AccountName, DBName) values (3, 'Other', 'demo')"},
        {"second point-of-sale set", "insert into AccountInfo (AccountNo, AccountName, DBName, PosFlag) values (4, 'Shop', 'Shop', 1)"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(failureState(db(), c.sql), "23505") << c.what;

    // Any number of sets may be outside the point of sale, and the mark can move.
    EXPECT_EQ(failureState(db(), "insert into AccountInfo (AccountNo, AccountName, DBName, PosFlag) values (5, 'B', 'B', 0),"
                                 " (6, 'C', 'C', 0)"), "");
    EXPECT_EQ(failureState(db(), "update AccountInfo set PosFlag = 0 where AccountNo = 1"), "");
    EXPECT_EQ(failureState(db(), "update AccountInfo set PosFlag = 1 where AccountNo = 5"), "");
    EXPECT_EQ(sqlScalar(db(), "select count(*) from AccountInfo").toInt(), 3);
}

// The empty account set, as the template "Data/Vlto.dat" builds it.
class AccountSchema : public PgTest {};

TEST_F(AccountSchema, TableListMatchesTheTables)
{
    // The reset empties and the data copy copies what XTTables lists: a listed
    // table that does not exist fails both, an unlisted one is silently skipped.
    QSqlQuery unlisted = sqlExec(db(), "select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace"
                                       " where n.nspname = 'public' and c.relkind in ('r', 'p')"
                                       " and not exists (select 1 from XTTables t where lower(t.TableName::text) = c.relname::text)"
                                       " order by 1");
    while (unlisted.next())
        ADD_FAILURE() << "table not listed in XTTables: " << unlisted.value(0).toString().toStdString();
    QSqlQuery missing = sqlExec(db(), "select TableName from XTTables t where not exists (select 1 from pg_class c"
                                      " join pg_namespace n on n.oid = c.relnamespace where n.nspname = 'public'"
                                      " and c.relkind in ('r', 'p') and c.relname::text = lower(t.TableName::text)) order by 1");
    while (missing.next())
        ADD_FAILURE() << "XTTables lists a missing table: " << missing.value(0).toString().toStdString();
}

TEST_F(AccountSchema, ComesWithTheDefaultOperatorAndItsVersion)
{
    QSqlQuery q = sqlExec(db(), "select UserNo, UserCode, Password, SystemFlag, coalesce(StopFlag, 0) as StopFlag"
                                " from JBUser where UserName = 'administrator'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("UserNo").toString(), "001");
    EXPECT_EQ(q.value("UserCode").toString(), "system");
    EXPECT_TRUE(q.value("Password").isNull());
    EXPECT_EQ(q.value("SystemFlag").toInt(), 1);
    EXPECT_EQ(q.value("StopFlag").toInt(), 0);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBUser").toInt(), 1);

    // The set's version is the largest CurrVersion, read as a number.
    bool ok = false;
    const double version = sqlScalar(db(), "select max(CurrVersion) as CurrVersion from XTUpgrade").toString().toDouble(&ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(version, 1.0);
}

TEST_F(AccountSchema, OperatorsAndModulesRefuseAmbiguousRows)
{
    // The template's own purchase order module gives way to the fixture's.
    sqlExec(db(), "delete from XTModule where ModuleNo = 'frmBuyOrder'");
    sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values (1, 'frmBuyOrder', 'Purchase Order', 1)");
    struct Case {
        const char *what;
        const char *sql;
        const char *state;
    } cases[] = {
        {"operator code differing in case", "insert into JBUser (UserNo, UserCode, UserName) values ('002', 'SYSTEM', 'Other')", "23505"},
        {"operator name differing in case", "insert into JBUser (UserNo, UserCode, UserName) values ('003', 'c3', 'administrator')", "23505"},
        {"password stored as typed", "insert into JBUser (UserNo, UserCode, UserName, Password) values ('004', 'c4', 'n4', 'secret')", "23514"},
        {"empty password", "insert into JBUser (UserNo, UserCode, UserName, Password) values ('005', 'c5', 'n5', '')", ""},
        {"second guarding row of a window", "insert into XTModule (ModuleId, ModuleNo, IsMain) values (2, 'FRMBUYORDER', 1)", "23505"},
        {"further row of a window", "insert into XTModule (ModuleId, ModuleNo, IsMain) values (3, 'frmBuyOrder', 0)", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureState(db(), c.sql), c.state) << c.what;

    // A real Argon2id hash fits and is kept exactly.
    ASSERT_GE(sodium_init(), 0);
    char hash[crypto_pwhash_STRBYTES];
    const char pw[] = "Secret-1";
    ASSERT_EQ(crypto_pwhash_str(hash, pw, sizeof pw - 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, Password) values ('006', 'c6', 'n6', :p)",
            {{"p", QString::fromLatin1(hash)}});
    const QByteArray stored = sqlScalar(db(), "select Password from JBUser where UserNo = '006'").toString().toLatin1();
    EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), pw, sizeof pw - 1), 0);
}

TEST_F(AccountSchema, RightsGoWithTheirOperator)
{
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName) values ('11110001', 'clerk', 'Clerk')");
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('11110001', 1, 1), ('11110001', 1, 2)");
    EXPECT_EQ(failureState(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('99999999', 1, 1)"), "23503");
    sqlExec(db(), "delete from JBUser where UserNo = '11110001'");
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTOPRight").toInt(), 0);
}

TEST_F(AccountSchema, ModuleOpenLogIsStampedWithTheServerTime)
{
    // A session zone far from UTC: a stamp taken in another zone would show.
    sqlExec(db(), "set time zone 'Pacific/Kiritimati'");
    Transaction t(db());
    sqlExec(db(), "select P_InsertUserLog(:Caption, :ModuleNo, :UserNo, :Computer)",
            {{"Caption", "Purchase Order"}, {"ModuleNo", "frmBuyOrder"}, {"UserNo", "Administrator"}, {"Computer", "till-01"}});
    sqlExec(db(), "select P_InsertUserLog(:Caption, :ModuleNo, :UserNo, :Computer)",
            {{"Caption", ""}, {"ModuleNo", "frmSale"}, {"UserNo", "Administrator"}, {"Computer", "till-01"}});
    // localtimestamp is fixed for the transaction, so the stamp equals it.
    QSqlQuery q = sqlExec(db(), "select UserNo, Computer, ActionContent, ActionDate = localtimestamp as Now"
                                " from XTUserLog order by LogID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("UserNo").toString(), "Administrator");
    EXPECT_EQ(q.value("Computer").toString(), "till-01");
    EXPECT_EQ(q.value("ActionContent").toString(), "Enter Purchase Order Module");
    EXPECT_TRUE(q.value("Now").toBool());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("ActionContent").toString(), "Enter frmSale Module"); // no caption: the module's name
    EXPECT_TRUE(q.value("Now").toBool());
    EXPECT_FALSE(q.next());
    t.commit();
}
