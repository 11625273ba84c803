/*
 * Exercises the account-set routines against a real PostgreSQL server: making and listing the
 * register, logging operators in, and choosing, checking, creating, attaching and deleting sets.
 * AccountRegisterPg supplies the folder and connections; OperatorPg adds operators and DeleteSetPg
 * a set to delete. Work runs over two named connections, one on the register and one on the open
 * set, while LoginContext and ConfigServer.ini hold the set chosen. MessageRecorder answers in
 * place of the user, so the tests check the questions and errors shown as well as the rows and
 * databases left behind.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "core/account/AccountRegister.h"
#include "core/account/AccountSet.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "common/Password.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <thread>

namespace {

// Lets QString values be streamed into gtest failure texts and compared with C strings.
std::string str(const QString &s)
{
    return s.toStdString();
}

// These texts are compared with what the program shows, so a change of one letter on either side
// fails the tests.
const QString kUnknownUser = "The User Name imported is wrong!";
const QString kWrongPassword = "The password imported is wrong!";
const QString kStopped = QString::fromUtf8("该用户帐号已停止！请与系统管理员联系");
const QString kOnlyAdmin = "Olny administrator can do it!";
const QString kDeleteQuestion = "Alarm: Are you sure to delete the Account-book?";
const QString kKillQuestion =
    "Others are using this account-book,you have to disconnet it when restore the databse.\n"
    " Are you sure to disconnt it?";
const QString kSetupFailed = "Setting up the account book has failed!The reason:";
const QString kPosTaken =
    "Found a account book has been set to POS account book! The system only allows one POS account book, "
    "if you want to this account book set to be POS account book, please cancel current POS account book.";

// A small template: what the routines here need of an account set.
const QByteArray kTinyTemplate = "create extension if not exists citext;\nGO\n"
                                 "create table JBUser (UserNo citext primary key, UserName citext);\nGO\n"
                                 "insert into JBUser values ('001', 'Administrator');\nGO\n";

} // namespace

// A program folder of its own (account.qel, Data/, ConfigServer.ini with the
// server login), a register database of its own and the shared connection on
// the test's account set.
class AccountRegisterPg : public PgTest {
protected:
    // Puts the shared connection on the test's account set but leaves the register unopened,
    // because some tests check how it gets made. Tests that just need one call openRegister().
    void SetUp() override
    {
        PgTest::SetUp();
        // gtest does not stop a derived SetUp when the base one fails fatally, so that is checked
        // here.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path();
        ASSERT_TRUE(QDir(m_folder).mkpath("Data"));
        ASSERT_TRUE(QFile::copy(VELTO_REGISTER_SCRIPT, m_folder + "/account.qel"));
        m_config = m_folder + "/ConfigServer.ini";
        ASSERT_TRUE(WriteServerLogin(m_config, login()));
        m_tiny = m_folder + "/tiny.dat";
        writeFile(m_tiny, kTinyTemplate);
        // Only a name so far; the database comes into being when ConnectRegister runs.
        m_registerName = newDbName("reg");
        server().connect(TDMFM::ConnectionName, dbName());
        m_savedContext = LoginContext;
        LoginContext = TLoginContext{};
        SetClientRightCondition(SqlCondition());
        // A fixed root makes the SqlPath written for new sets predictable; the creation test reads
        // it back from the register.
        SetSqlDataRoot("/srv/velto/data");
    }
    // Restores the global login state and closes both named connections, whose sessions would hold
    // their databases, before the base class cleans up.
    void TearDown() override
    {
        LoginContext = m_savedContext;
        pgClose(TDMFM::ConnectionName);
        pgClose(TDMFM::RegisterConnectionName);
        PgTest::TearDown();
    }

    TServerLogin login() { return {server().serverName(), server().appUser(), server().appPassword()}; }
    // The register connection on a register with AccountInfo.
    QSqlDatabase openRegister()
    {
        // ASSERT cannot be used in a function that returns a value, so a failure here is recorded
        // and the test runs on.
        EXPECT_TRUE(ConnectRegister(login(), DMFM.Register(), m_registerName));
        EXPECT_TRUE(EnsureAccountRegister(m_folder));
        return DMFM.Register();
    }
    QSqlDatabase reg() const { return DMFM.Register(); }
    void addSet(int no, const QString &name, const QString &db, int versionFlag = 10, int hideFlag = 0,
                int posFlag = 0)
    {
        // Writes the row directly, past CheckAccount and the creation routines, so that tests can
        // set up hidden sets, other versions, or sets whose database does not exist.
        sqlExec(reg(), "insert into AccountInfo (AccountNo, AccountName, DBName, VersionFlag, HideFlag, PosFlag)"
                       " values (:no, :name, :db, :v, :h, :p)",
                {{"no", no}, {"name", name}, {"db", db}, {"v", versionFlag}, {"h", hideFlag}, {"p", posFlag}});
    }
    QStringList registered()
    {
        // Each row comes back as one string joined with |, for example "7|Elsewhere|name|0|10" for
        // number, name, database, PosFlag and VersionFlag.
        return rowsOf(reg(), "select AccountNo, AccountName, DBName, PosFlag, VersionFlag from AccountInfo"
                             " order by AccountNo");
    }
    bool databaseExists(const QString &name)
    {
        return sqlScalar(server().admin(), "select count(*) from pg_database where datname = :d", {{"d", name}})
                   .toInt()
               > 0;
    }
    // Keeps the order of the list, so comparing the result checks the sorting too.
    static QStringList numbers(const QList<TAccountInfo> &sets)
    {
        QStringList out;
        for (const auto &s : sets)
            out << QString::number(s.AccountNo);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_folder, m_config, m_tiny, m_registerName;

private:
    TLoginContext m_savedContext;
};

// ---- The register -----------------------------------------------------------

TEST_F(AccountRegisterPg, RegisterIsMadeWhenMissingAndListsTheVisibleSets)
{
    MessageRecorder rec;
    ASSERT_FALSE(databaseExists(m_registerName));
    // The first connect creates the database but not its table; EnsureAccountRegister adds that,
    // given the folder that holds account.qel.
    ASSERT_TRUE(ConnectRegister(login(), DMFM.Register(), m_registerName));
    EXPECT_TRUE(databaseExists(m_registerName));
    EXPECT_EQ(reg().databaseName(), m_registerName);
    EXPECT_FALSE(ObjectExists(reg(), "", "AccountInfo"));
    ASSERT_TRUE(EnsureAccountRegister(m_folder));
    ASSERT_TRUE(EnsureAccountRegister(m_folder)); // present: nothing to do
    // Opening it again finds it.
    ASSERT_TRUE(ConnectRegister(login(), DMFM.Register(), m_registerName));

    // The sets go in out of order, one hidden and one with version 9. The list gives 1 and 4, so
    // it sorts by AccountNo and leaves out both of the others.
    addSet(4, "Branch", "branch_db");
    addSet(1, "Main", "main_db");
    addSet(2, "Hidden", "hidden_db", 10, 1);
    addSet(3, "Old", "old_db", 9);
    EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"1", "4"}));
    // A hosted server: only the set of its database (letter case ignored).
    EXPECT_EQ(numbers(ListAccountSets("BRANCH_DB")), QStringList({"4"}));
    // Asking for its database by name does not bring a hidden set back.
    EXPECT_EQ(numbers(ListAccountSets("hidden_db")), QStringList());

    struct Case {
        const char *last; // SysSet/DBName
        int index;
    } cases[] = {{"", 0}, {"Branch_DB", 1}, {"main_db", 0}, {"gone_db", 0}};
    // The index is the position of the last used database in the visible list, with letter case
    // ignored: Branch_DB finds branch_db at 1, while an empty or unknown name falls back to 0. An
    // empty list gives -1, as checked after the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_TRUE(WriteIniString(m_config, "SysSet", "DBName", c.last));
        EXPECT_EQ(CurrentAccountIndex(ListAccountSets(""), m_config), c.index);
        DataSet list;
        OpenAccountList(list, m_config, "");
        EXPECT_EQ(list.recordCount(), 2);
        // OpenAccountList leaves the data set standing on the current row. Index 1 means set 4,
        // since sets 2 and 3 are not in the list.
        EXPECT_EQ(AccountInfoFromDataSet(list).AccountNo, c.index == 1 ? 4 : 1);
    }
    EXPECT_EQ(CurrentAccountIndex({}, m_config), -1);

    DataSet list;
    OpenAccountList(list, m_config, "");
    EXPECT_EQ(list.field("AccountNo").displayLabel(), "No.");
    EXPECT_EQ(list.field("AccountName").displayLabel(), "Name of Account");
    EXPECT_EQ(list.field("DBName").displayLabel(), "Name of Database");
    EXPECT_EQ(list.field("PosFlag").displayLabel(), "POS Account");
    EXPECT_FALSE(list.field("CPriceX").visible);

    HideAccountSet(1);
    EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"4"}));
    // Also shows set 2, which was hidden from the start; set 3 stays out because its version, not
    // its HideFlag, excludes it.
    ShowAllAccountSets();
    EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"1", "2", "4"}));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));

    // The register connection is open at this point. A refused login must leave it closed, so that
    // no statement goes on under the earlier login.
    TServerLogin wrong = login();
    wrong.Password = "not the password";
    EXPECT_FALSE(ConnectRegister(wrong, DMFM.Register(), m_registerName));
    EXPECT_FALSE(reg().isOpen());
}

// ---- Operators -----------------------------------------------------------------

class OperatorPg : public AccountRegisterPg {
protected:
    // Adds five operators to the Administrator already in the set: a plain one, a stopped one, one
    // with a quote in both name and password, one without a password, and a system operator who is
    // stopped.
    void SetUp() override
    {
        AccountRegisterPg::SetUp();
        if (HasFatalFailure())
            return;
        const struct {
            const char *no, *code, *name, *password;
            int system, stop;
        } ops[] = {
            {"002", "clerk", "Clerk", "pw", 0, 0},        {"003", "stopped", "Stopped", "pw", 0, 1},
            {"004", "obrien", "O'Brien", "it's", 0, 0},   {"005", "aaron", "Aaron", "", 0, 0},
            {"006", "boss", "Boss", "pw", 1, 1},
        };
        // HashPassword turns Aaron's empty password into an empty string, which is how an operator
        // without a password is stored.
        for (const auto &o : ops)
            sqlExec(shared(), "insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)"
                              " values (:no, :code, :name, :pw, :sys, :stop)",
                    {{"no", o.no},
                     {"code", o.code},
                     {"name", QString::fromUtf8(o.name)},
                     {"pw", HashPassword(QString::fromUtf8(o.password))},
                     {"sys", o.system},
                     {"stop", o.stop}});
    }
    QSqlDatabase shared() const { return DMFM.PADOConnetion1(); }
};

TEST_F(OperatorPg, LoginChecksNamePasswordAndStop)
{
    struct Case {
        const char *name, *password;
        const char *userNo; // "" when refused
        QString message;
    } cases[] = {
        {"Nobody", "", "", kUnknownUser},
        {"Clerk", "bad", "", kWrongPassword},
        {"Clerk", "", "", kWrongPassword},
        {"Clerk", "pw", "002", ""},
        {"CLERK", "pw", "002", ""}, // names ignore letter case
        {"Clerk", "PW", "", kWrongPassword},
        {"Clerk", " pw", "", kWrongPassword}, // the check itself does not trim
        {"Stopped", "pw", "", kStopped},
        {"Stopped", "bad", "", kWrongPassword},
        {"O'Brien", "it's", "004", ""},
        {"O'Brien", "it", "", kWrongPassword},
        {"x' or '1'='1", "x' or '1'='1", "", kUnknownUser},
        {"Clerk", "' or '1'='1", "", kWrongPassword},
        {"Administrator", "", "001", ""}, // no password
        {"Administrator", "x", "", kWrongPassword},
        {"Aaron", "", "005", ""},
    };
    // The rows fix the order of the checks. "Stopped" with a wrong password gets the password
    // error and learns of the stop only with the right one. The rows with quotes show that both
    // entries are treated as plain values: O'Brien logs in, and a text that looks like a condition
    // matches nobody.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        MessageRecorder rec;
        const auto op = CheckOPerator(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        // A refusal returns no operator, which is compared as an empty number.
        EXPECT_EQ(op ? str(op->UserNo) : "", c.userNo);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
        } else {
            ASSERT_EQ(rec.messages().size(), 1);
            EXPECT_EQ(rec.last().text, c.message);
            EXPECT_EQ(rec.last().caption, "Error!");
        }
    }
    // The names follow UserNo from 001 to 006, not the alphabet, and stopped operators are listed
    // as well.
    EXPECT_EQ(IniOperator(), QStringList({"Administrator", "Clerk", "Stopped", "O'Brien", "Aaron", "Boss"}));
}

TEST_F(OperatorPg, LoginFillsTheContextAndLogsOn)
{
    MessageRecorder rec;
    // The organisation code decides whether a login is logged. With "1111" one line is written;
    // further down the field is empty and the count stays at 1.
    LoginContext.OrgDptNo = "1111";
    // LoginOperator trims both entries, whereas CheckOPerator refuses the same password with a
    // blank in front.
    const auto clerk = LoginOperator("  Clerk ", " pw  ");
    ASSERT_TRUE(clerk);
    EXPECT_EQ(LoginContext.UserNo, "002");
    EXPECT_EQ(LoginContext.UserCode, "clerk");
    EXPECT_EQ(LoginContext.UserName, "Clerk");
    EXPECT_EQ(LoginContext.ClientRightFilter, ClientRightCondition().text());
    EXPECT_TRUE(LoginContext.ClientRightFilter.contains(":OperatorMark"));
    ASSERT_EQ(ClientRightCondition().params().size(), 1);
    // An ordinary operator gets a condition with one bound value, the user number between two
    // letters P, so 002 becomes P002P. The administrator's condition below is 1=1 without values
    // and therefore filters nothing.
    EXPECT_EQ(ClientRightCondition().params()[0].second.toString(), "P002P");
    EXPECT_EQ(rowsOf(shared(), "select UserNo, ActionContent, Computer <> '' from XTUserLog order by LogID"),
              QStringList({"Clerk|Log on system|true"}));

    // A refused login changes nothing.
    EXPECT_FALSE(LoginOperator("Clerk", "bad"));
    EXPECT_EQ(LoginContext.UserNo, "002");

    // Without an organisation code nothing is logged.
    LoginContext.OrgDptNo.clear();
    ASSERT_TRUE(LoginOperator("administrator", ""));
    EXPECT_EQ(LoginContext.UserNo, "001");
    EXPECT_EQ(LoginContext.ClientRightFilter, "1=1");
    EXPECT_TRUE(ClientRightCondition().params().isEmpty());
    EXPECT_EQ(sqlScalar(shared(), "select count(*) from XTUserLog").toInt(), 1);
    // The refused login is the only source of a message; both successful ones are silent.
    EXPECT_EQ(rec.texts(), QStringList({kWrongPassword}));
}

TEST_F(OperatorPg, AdministratorConfirmation)
{
    struct Case {
        const char *name, *password;
        bool confirmed;
        QString message, caption;
    } cases[] = {
        {"Clerk", "pw", false, kOnlyAdmin, "Hint!"},
        {"Nobody", "", false, kOnlyAdmin, "Hint!"},
        {"Administrator", "", true, "", ""},
        {"Administrator", "x", false, kWrongPassword, "Error!"},
        {"Boss", "pw", false, kStopped, "Error!"},
        {"Boss", "bad", false, kWrongPassword, "Error!"},
    };
    // Being a system operator counts on its own: Clerk is turned away despite a correct password,
    // and an unknown name gets the same hint instead of the usual name error. System operators
    // then meet the password check before the stop check, so Boss sees the stop message only with
    // the right password.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        MessageRecorder rec;
        EXPECT_EQ(CheckAdminOPerator(c.name, c.password), c.confirmed);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.empty());
        } else {
            ASSERT_EQ(rec.messages().size(), 1);
            EXPECT_EQ(rec.last().text, c.message);
            EXPECT_EQ(rec.last().caption, c.caption);
        }
    }
    // Boss is offered here although the stop flag keeps him from confirming anything.
    EXPECT_EQ(AdminOperatorNames(), QStringList({"Administrator", "Boss"}));
}

TEST_F(OperatorPg, PasswordIsStoredHashedAndAnEmptyBoxKeepsIt)
{
    MessageRecorder rec;
    ASSERT_TRUE(SetOperatorPassword("002", "new one"));
    const QString stored = sqlScalar(shared(), "select Password from JBUser where UserNo = '002'").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(CheckOPerator("Clerk", "new one"));
    EXPECT_FALSE(CheckOPerator("Clerk", "pw"));

    // An empty entry keeps the old password and still reports success, so this call does not clear
    // a password. The identical stored text proves it: hashing again would give another salt and
    // another string.
    EXPECT_TRUE(SetOperatorPassword("002", ""));
    EXPECT_EQ(sqlScalar(shared(), "select Password from JBUser where UserNo = '002'").toString(), stored);
    // An unknown number fails with an empty entry too, so success there means that the operator
    // exists.
    EXPECT_FALSE(SetOperatorPassword("999", "x"));
    EXPECT_FALSE(SetOperatorPassword("999", ""));
    // The one message comes from the CheckOPerator call with the old password; SetOperatorPassword
    // refuses silently.
    EXPECT_EQ(rec.texts(), QStringList({kWrongPassword}));
}

// ---- Choosing a set --------------------------------------------------------------

TEST_F(AccountRegisterPg, ChoosingASetFillsTheContextOnlyWhenItOpens)
{
    openRegister();
    const QString other = newDatabase("other");
    addSet(1, "Current", dbName());
    addSet(2, "Other", other);
    // These values turn up in LoginContext once the set is chosen, so each can be followed from
    // its column to its field.
    sqlExec(reg(), "update AccountInfo set GetBillType = 0, OrderNoLength = 6, MinusStorage = true,"
                   " PrintPrivew = false, UseOA = true, AlarmBeforeDay = 3, SGetPriceType = 2, BuyPriceType = 1"
                   " where AccountNo = 2");
    ASSERT_TRUE(WriteIniString(m_config, "Select", "StoreNo", "01"));
    ASSERT_TRUE(WriteIniString(m_config, "Select", "ClientNo", "0002"));
    ASSERT_TRUE(WriteIniString(m_config, "SysSet", "DBName", dbName()));

    // The program stands on the current set with an operator.
    LoginContext.AccountNo = 1;
    LoginContext.AccountName = "Current";
    LoginContext.DBName = dbName();
    LoginContext.UserNo = "001";
    LoginContext.UserName = "Administrator";
    LoginContext.OrgDptNo = "2222";
    const TLoginContext before = LoginContext;
    // Taken after the context is filled, because restore() at the end returns to the set and
    // operator held at this moment.
    const TLoginSnapshot snapshot = TLoginSnapshot::take();

    {
        MessageRecorder rec;
        // A valid row pointed at a database that does not exist makes the failure come from
        // opening it, not from reading the register.
        TAccountInfo missing = *ReadAccountInfo(2);
        missing.DBName = "t_no_such_database_here";
        EXPECT_FALSE(GetAccountSet(missing, m_folder, m_config));
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_TRUE(rec.last().text.startsWith("Cannot open the account book Other! Reason: "))
            << str(rec.last().text);
        EXPECT_TRUE(rec.last().text.contains("t_no_such_database_here"));
        EXPECT_EQ(LoginContext.AccountNo, 1);
        EXPECT_EQ(LoginContext.DBName, before.DBName);
        EXPECT_EQ(LoginContext.OrgDptNo, "2222");
        // Still empty although the ini file already holds 01: a failed choice must not fill the
        // context part of the way.
        EXPECT_EQ(LoginContext.DefaultStoreNo, "");
        EXPECT_TRUE(DMFM.PADOConnetion1().isOpen());
        EXPECT_EQ(DMFM.PADOConnetion1().databaseName(), dbName());
        // databaseName() is only a setting of the handle; the query shows that the session itself
        // still runs on the old database.
        EXPECT_EQ(sqlScalar(DMFM.PADOConnetion1(), "select current_database()").toString(), dbName());
        EXPECT_EQ(ReadIniString(m_config, "SysSet", "DBName"), dbName());
    }
    {
        MessageRecorder rec;
        ASSERT_TRUE(GetAccountSet(*ReadAccountInfo(2), m_folder, m_config));
        EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
        EXPECT_EQ(sqlScalar(DMFM.PADOConnetion1(), "select current_database()").toString(), other);
        EXPECT_EQ(LoginContext.AccountNo, 2);
        EXPECT_EQ(LoginContext.AccountName, "Other");
        EXPECT_EQ(LoginContext.DBName, other);
        // Built from the program folder passed in, not from the data root set in SetUp.
        EXPECT_EQ(LoginContext.SqlPath, m_folder + "/Data/");
        EXPECT_EQ(LoginContext.GetBillType, 0);
        EXPECT_EQ(LoginContext.OrderNoLength, 6);
        EXPECT_TRUE(LoginContext.MinusStorage);
        EXPECT_FALSE(LoginContext.PrintPrivew);
        EXPECT_TRUE(LoginContext.UseOA);
        EXPECT_EQ(LoginContext.AlarmBeforeDay, 3);
        EXPECT_EQ(LoginContext.SGetPriceType, 2);
        EXPECT_EQ(LoginContext.BuyPriceType, 1);
        EXPECT_EQ(LoginContext.DefaultStoreNo, "01");
        EXPECT_EQ(LoginContext.DefaultClientNo, "0002");
        // Only store and client entries were written to the ini file, so this default comes out
        // empty.
        EXPECT_EQ(LoginContext.DefaultSupplierNo, "");
        // The set had no organisation code: it got one, in the set and in the register.
        EXPECT_EQ(LoginContext.OrgDptNo, "1111");
        // The code 2222 belonged to the set in use before and must not be carried over. The new
        // code goes to the register as well as to LoginContext.
        EXPECT_EQ(sqlScalar(reg(), "select OrgDptNo from AccountInfo where AccountNo = 2").toString(), "1111");
        // The ini entry changes only when the set has opened; after the failed attempt above it
        // still named the old database.
        EXPECT_EQ(ReadIniString(m_config, "SysSet", "DBName"), other);
    }
    // A cancelled login goes back to the set and the operator it started from.
    ASSERT_TRUE(snapshot.restore());
    EXPECT_EQ(LoginContext.AccountNo, 1);
    EXPECT_EQ(LoginContext.DBName, dbName());
    EXPECT_EQ(LoginContext.UserName, "Administrator");
    EXPECT_EQ(LoginContext.OrgDptNo, "2222");
    // restore() has to move the connection back too, not just the fields, or the old operator
    // would be working on the other set's data.
    EXPECT_EQ(sqlScalar(DMFM.PADOConnetion1(), "select current_database()").toString(), dbName());
}

// ---- Checking and making sets --------------------------------------------------

TEST_F(AccountRegisterPg, CheckAccountRules)
{
    openRegister();
    addSet(1, "Shop A", "shop_a");
    // Which of the two texts appears depends on what clashes: this one is for the database name,
    // the next for the account name.
    const QString sameDb = "The same name of account book or Database Name Name exist!";
    const QString sameName = "The same name of account book or database name  exist!";
    const QString firstLetter = "The first letter of the accout name and database name should be letter!  ";
    const QString badName = "The database name can only include letters, digits and _ , and not more than 63 characters !";
    // The Demo rule looks only at the database name and minds letter case: Demo1 is refused, while
    // demo1 and DEMO1 pass and an account may be called "Demo shop". Clashes with existing names
    // ignore case, so SHOP_A collides with shop_a. An underscore may come first, as _under shows.
    struct Case {
        QString account, db;
        TAccountField focus;
        QString message, caption;
    } cases[] = {
        {"", "abc", TAccountField::AccountName, "The account-book name can not be empty !", "Hint!"},
        {"", "", TAccountField::AccountName, "The account-book name can not be empty !", "Hint!"},
        {"New", "", TAccountField::DBName, "The database name can not be empty !", "Hint!"},
        {"New", "Demo1", TAccountField::DBName, "the name of  database name can not include Demo", "Hint!"},
        {"New", "Demo", TAccountField::DBName, "the name of  database name can not include Demo", "Hint!"},
        {"New", "demo1", TAccountField::None, "", ""},
        {"Demo shop", "DEMO1", TAccountField::None, "", ""},
        {"1New", "abc", TAccountField::DBName, firstLetter, "hint"},
        {"New", "1abc", TAccountField::DBName, firstLetter, "hint"},
        {"New", "ab'c", TAccountField::DBName, badName, "Hint!"},
        {"New", "ab c", TAccountField::DBName, badName, "Hint!"},
        {"New", "ab-c", TAccountField::DBName, badName, "Hint!"},
        {"New", "ab\"c", TAccountField::DBName, badName, "Hint!"},
        {"New", "a;drop", TAccountField::DBName, badName, "Hint!"},
        {"New", QString(64, 'a'), TAccountField::DBName, badName, "Hint!"},
        {"New", QString(63, 'a'), TAccountField::None, "", ""},
        {"New", "_under", TAccountField::None, "", ""},
        {"O'Brien's shop", "obrien", TAccountField::None, "", ""},
        {"shop a", "other", TAccountField::AccountName, sameName, "Hint!"},
        {"New", "SHOP_A", TAccountField::DBName, sameDb, "Hint!"},
        // A database of the server that is not registered is not replaced.
        {"New", dbName().toUpper(), TAccountField::DBName, sameDb, "Hint!"},
        {"New", m_registerName, TAccountField::DBName, sameDb, "Hint!"},
        {"New", "postgres", TAccountField::DBName, sameDb, "Hint!"},
    };
    // The result names the field to put the cursor in, with None for an accepted pair. Just one
    // message is expected, so the first broken rule wins: with both entries empty, the account
    // name is reported.
    for (const auto &c : cases) {
        SCOPED_TRACE(str(c.account + " / " + c.db));
        MessageRecorder rec;
        EXPECT_EQ(CheckAccount(c.account, c.db), c.focus);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
        } else {
            ASSERT_EQ(rec.messages().size(), 1);
            EXPECT_EQ(rec.last().text, c.message);
            EXPECT_EQ(rec.last().caption, c.caption);
        }
    }
}

TEST_F(AccountRegisterPg, FirstSetIsThePointOfSaleSetTheSecondIsNot)
{
    openRegister();
    MessageRecorder rec;
    const QString first = newDbName("first");
    const QString second = newDbName("second");
    QList<int> steps;
    const auto progress = [&](int step) { steps << step; };
    ASSERT_TRUE(CreateAccountSet({"First", first, m_tiny, {}}, progress));
    // Blanks around both names are cut off; the rows below show the account and its database
    // without them.
    ASSERT_TRUE(CreateAccountSet({" Second ", " " + second + " ", m_tiny, {}}, progress));
    // A creation reports 20, 20 and 50, so two of them leave six entries. The list is counted
    // again at the end to show that a refused creation reports nothing.
    EXPECT_EQ(steps, QList<int>({20, 20, 50, 20, 20, 50}));
    // Numbers count up from 1, and PosFlag, the fourth value, is 1 for the first set and 0 for the
    // second.
    EXPECT_EQ(registered(), QStringList({"1|First|" + first + "|1|10", "2|Second|" + second + "|0|10"}));
    EXPECT_EQ(rowsOf(reg(), "select SqlPath, UseOA from AccountInfo order by AccountNo"),
              QStringList({"/srv/velto/data|false", "/srv/velto/data|false"}));
    const QSqlDatabase made = connectTo("made", second);
    EXPECT_EQ(sqlScalar(made, "select UserName from JBUser").toString(), "Administrator");
    // Each creation is logged on the set open on the shared connection.
    EXPECT_EQ(rowsOf(DMFM.PADOConnetion1(), "select ActionContent from XTUserLog order by LogID"),
              QStringList({"Create the account book First (" + first + ")",
                           "Create the account book Second (" + second + ")"}));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));

    // A third with a name taken is refused before anything is made.
    const QString third = newDbName("third");
    // "first" differs from the registered "First" only in letter case, which is enough for a
    // clash.
    EXPECT_FALSE(CreateAccountSet({"first", third, m_tiny, {}}, progress));
    EXPECT_FALSE(databaseExists(third));
    EXPECT_EQ(steps.size(), 6);
}

namespace
{
// A Qt message handler is a plain function pointer and cannot capture anything, so the warnings
// are collected in a global that the test clears before use.
QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

// Sets are made from the login wizard while no set is in use: the shared
// connection is on the register, which has no operation log. The line goes
// into the new set's log instead of failing there.
TEST_F(AccountRegisterPg, ASetMadeBeforeAnySetIsInUseLogsIntoItsOwnLog)
{
    openRegister();
    server().connect(TDMFM::ConnectionName, m_registerName);
    const QString withLog = m_folder + "/withlog.dat";
    // The tiny template has no XTUserLog, so this one adds the table that the log line is to go
    // into.
    writeFile(withLog, kTinyTemplate + "create table XTUserLog (LogID serial, UserNo text, ActionDate timestamp,"
                                       " Computer text, ActionContent text);\nGO\n");
    MessageRecorder rec;
    const QString made = newDbName("first");
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    // The result is kept and asserted only after the old handler is back. An ASSERT failing here
    // would leave the test with keepWarnings still installed for those that follow.
    const bool created = CreateAccountSet({"First", made, withLog, {}});
    qInstallMessageHandler(previous);
    ASSERT_TRUE(created);
    EXPECT_TRUE(g_warnings.isEmpty()) << str(g_warnings.join("; "));
    EXPECT_EQ(rowsOf(connectTo("made", made), "select ActionContent from XTUserLog"),
              QStringList({"Create the account book First (" + made + ")"}));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

TEST_F(AccountRegisterPg, ForcedRegisterFailureLeavesNoDatabaseBehind)
{
    openRegister();
    MessageRecorder rec;
    const QString name = newDbName("forced");
    // Another workstation registers the same name while the database is restored.
    int calls = 0;
    // Runs inside CreateAccountSet. On its second call the new database exists but is not
    // registered yet, so inserting a rival row here gets past the name check made at the start,
    // and the clash appears only at the unique key accountinfo_dbname_key.
    const auto progress = [&](int) {
        if (++calls == 2) {
            EXPECT_TRUE(databaseExists(name));
            addSet(7, "Elsewhere", name);
        }
    };
    EXPECT_FALSE(CreateAccountSet({"Mine", name, m_tiny, {}}, progress));
    // A complete creation makes three calls; the failure comes before the third.
    EXPECT_EQ(calls, 2);
    // The database made for the failed set is removed again, and only the rival row stays in the
    // register.
    EXPECT_FALSE(databaseExists(name));
    EXPECT_EQ(registered(), QStringList({"7|Elsewhere|" + name + "|0|10"}));
    ASSERT_EQ(rec.messages().size(), 1);
    EXPECT_TRUE(rec.last().text.startsWith(kSetupFailed)) << str(rec.last().text);
    EXPECT_TRUE(rec.last().text.contains("accountinfo_dbname_key")) << str(rec.last().text);
    EXPECT_EQ(rec.last().caption, "");
    EXPECT_EQ(rec.last().icon, MsgIcon::Error);
}

TEST_F(AccountRegisterPg, RefusedCreationsLeaveNothing)
{
    openRegister();
    // The first batch succeeds and the second fails, so the restore breaks off when the database
    // already exists and is partly filled.
    const QString broken = m_folder + "/broken.dat";
    writeFile(broken, "create table a (x int);\nGO\ninsert into a values ('not a number');\nGO\n");
    const QString backup = m_folder + "/picked.dump";
    // Begins with the mark of a pg_dump archive but holds no usable content, so it fails for what
    // is in it and not for being absent.
    writeFile(backup, "PGDMP but not really");
    const QString name = newDbName("refused");
    // The base name equals that of the new database, which is refused whatever the file contains.
    const QString pickedSameName = m_folder + "/" + name + ".dump";
    writeFile(pickedSameName, "x");
    struct Case {
        const char *what;
        TNewAccountSet set;
        QString message;
    } cases[] = {
        {"template missing", {"A", name, m_folder + "/Data/yszt.dat", {}}, "VLTO.dat file not Exist"},
        {"template fails", {"A", name, broken, {}}, "Account book restored unsuccessfully!Reason: "},
        {"picked file missing", {"A", name, m_tiny, m_folder + "/none.dump"}, QString::fromUtf8("数据库MDF或LDF文件不存在")},
        {"picked file named like the database", {"A", name, m_tiny, pickedSameName},
         QString::fromUtf8("数据库名不能为") + pickedSameName},
        {"picked file no backup", {"A", name, m_tiny, backup}, QString::fromUtf8("附加数据库失败！原因：")},
        {"picked file, template missing", {"A", name, m_folder + "/none.dat", backup}, "VLTO.dat file not Exist"},
    };
    // Only the start of a message is compared, since a reason with its own wording may follow.
    // Wherever a case fails, neither a database nor a row may remain; otherwise the next case,
    // which uses the same name, would meet a clash instead of its own error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder rec;
        EXPECT_FALSE(CreateAccountSet(c.set));
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_TRUE(rec.last().text.startsWith(c.message)) << str(rec.last().text);
        EXPECT_FALSE(databaseExists(name));
        EXPECT_TRUE(registered().isEmpty());
    }
}

TEST_F(AccountRegisterPg, AttachMakesTheSetFromAPickedBackup)
{
    openRegister();
    MessageRecorder rec;
    // Put into the source set before the backup is taken. Finding this operator in the new set
    // proves that the data came from the picked file, because the tiny template holds only the
    // administrator.
    sqlExec(DMFM.PADOConnetion1(), "insert into JBUser (UserNo, UserCode, UserName) values ('009', 'kept', 'Kept')");
    const QString backup = m_folder + "/picked.dump";
    ASSERT_TRUE(BackupDatabase(DMFM.PADOConnetion1(), dbName(), backup));
    const QString name = newDbName("attached");
    // The fourth value is the picked backup, empty when a set is made from the template. The
    // template must be there all the same, as the refusals above show.
    ASSERT_TRUE(CreateAccountSet({"Attached", name, m_tiny, backup}));
    EXPECT_EQ(registered(), QStringList({"1|Attached|" + name + "|1|10"}));
    const QSqlDatabase made = connectTo("made", name);
    EXPECT_EQ(sqlScalar(made, "select UserName from JBUser where UserNo = '009'").toString(), "Kept");
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

TEST_F(AccountRegisterPg, RegistrationsAtOnceTakeDistinctNumbersAndOnePointOfSaleSet)
{
    openRegister();
    // A separate connection to look on with, since reg() is inside the open transaction and the
    // thread uses one of its own.
    const QSqlDatabase watcher = connectTo("watcher", m_registerName);
    QString theirError;
    {
        // This workstation registers its set inside a transaction still open…
        Transaction mine(reg());
        // Called without a connection, this works on the register connection, so the insert
        // belongs to the open transaction and its locks last until the commit.
        ASSERT_TRUE(insetToAccount("Mine", "mine_db", "/d"));
        // …while another one registers its own.
        std::thread other([&] {
            // Qt allows a connection to be used only in the thread that created it, so the thread
            // opens its own. The inner block lets go of the handle before pgClose runs.
            const QString conn = QStringLiteral("second_workstation");
            {
                const QSqlDatabase db = pgOpen(conn, server().serverName(), m_registerName, server().appUser(),
                                               server().appPassword());
                // An exception that leaves a thread function ends the whole process, so the text
                // is kept and checked after the join.
                try {
                    insetToAccount("Theirs", "theirs_db", "/d", db);
                } catch (const DbError &e) {
                    theirError = e.message();
                }
            }
            pgClose(conn);
        });
        bool waits = false;
        // Looks up to 500 times with pauses of 20 ms, about 10 seconds in all, for a session
        // waiting on a lock in the register. Seeing it wait proves that the two registrations
        // really overlap before the first one commits.
        for (int i = 0; i < 500 && !waits; ++i) {
            waits = sqlScalar(watcher, "select count(*) from pg_stat_activity"
                                       " where datname = current_database() and wait_event_type = 'Lock'")
                        .toInt()
                    > 0;
            if (!waits)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(waits);
        // The commit has to come before the join: the thread is waiting for this transaction, so
        // joining first would leave each side waiting for the other.
        mine.commit();
        other.join();
    }
    EXPECT_EQ(str(theirError), "");
    // The second registration sees the committed row and takes number 2 with PosFlag 0. Without
    // the wait both could have worked out number 1 and PosFlag 1.
    EXPECT_EQ(registered(), QStringList({"1|Mine|mine_db|1|10", "2|Theirs|theirs_db|0|10"}));
    // An empty name registers nothing.
    EXPECT_FALSE(insetToAccount("", "x", "/d"));
    EXPECT_FALSE(UpdateAccountInp("x", "", "/d"));
    EXPECT_EQ(registered().size(), 2);
}

// ---- The first run -----------------------------------------------------------------

TEST_F(AccountRegisterPg, DefaultSetIsCreatedOnceAndTheAdministratorLogsIn)
{
    MessageRecorder rec;
    // The full template is used because the test goes on to log in and reads XTUserLog, which the
    // tiny one lacks.
    ASSERT_TRUE(QFile::copy(VELTO_TEMPLATE, m_folder + "/Data/Vlto.dat"));
    // A server without a register.
    ASSERT_TRUE(ConnectRegister(login(), DMFM.Register(), m_registerName));
    const QString name = newDbName("zuvo10");
    QList<bool> busy;
    const auto shown = [&](bool on) { busy << on; };
    ASSERT_TRUE(CreateDemoAccount(m_folder, shown, DMFM.Register(), DefaultAccountName, name));
    // The callback hears true when the work begins and false when it ends, so a window can show
    // that it is busy.
    EXPECT_EQ(busy, QList<bool>({true, false}));
    EXPECT_EQ(registered(), QStringList({"1|Pos(Back)(Default)|" + name + "|1|10"}));
    // The second start does nothing.
    EXPECT_FALSE(CreateDemoAccount(m_folder, shown, DMFM.Register(), DefaultAccountName, name));
    // Still two calls: a start with nothing to create does not even report being busy.
    EXPECT_EQ(busy.size(), 2);
    EXPECT_EQ(registered().size(), 1);
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));

    // The start-up goes on: the set is chosen and the default operator logs in.
    const QList<TAccountInfo> sets = ListAccountSets("");
    // Stops the test here if the list is empty, because the index below would then be -1.
    ASSERT_EQ(sets.size(), 1);
    ASSERT_TRUE(GetAccountSet(sets[CurrentAccountIndex(sets, m_config)], m_folder, m_config));
    EXPECT_EQ(IniOperator(), QStringList({"Administrator"}));
    ASSERT_TRUE(LoginOperator("Administrator", ""));
    EXPECT_EQ(LoginContext.UserCode, "system");
    EXPECT_EQ(LoginContext.DBName, name);
    EXPECT_EQ(rowsOf(DMFM.PADOConnetion1(), "select UserNo, ActionContent from XTUserLog"),
              QStringList({"Administrator|Log on system"}));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

TEST_F(AccountRegisterPg, DefaultSetIsNotCreatedWhereThereIsOneOrNoTemplate)
{
    MessageRecorder rec;
    const QString name = newDbName("zuvo10");
    ASSERT_TRUE(ConnectRegister(login(), DMFM.Register(), m_registerName));
    // No template: nothing, silently (the register is made all the same).
    EXPECT_FALSE(CreateDemoAccount(m_folder, {}, DMFM.Register(), DefaultAccountName, name));
    EXPECT_TRUE(ObjectExists(reg(), "", "AccountInfo"));
    // From here on a template is present, so the refusals below come from the register or the
    // existing database alone.
    writeFile(m_folder + "/Data/Vlto.dat", kTinyTemplate);

    struct Case {
        const char *what;
        std::function<void()> before;
    } cases[] = {
        {"a set is registered", [&] { addSet(3, "Any", "any_db"); }},
        {"the default name is registered", [&] { addSet(3, DefaultAccountName, "any_db", 9); }},
        {"the default database is registered", [&] { addSet(3, "Any", name.toUpper(), 9); }},
        {"the default database exists unregistered",
         [&] { sqlExec(server().admin(), QStringLiteral("create database %1").arg(sqlIdent(name))); }},
    };
    // The rows with version 9 are missing from the visible list, yet they still block the default
    // set by account name or by database name, the latter in capitals too.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the register between cases but does not drop databases, so the case that creates
        // one has to stand last.
        sqlExec(reg(), "delete from AccountInfo");
        c.before();
        const QStringList before = registered();
        EXPECT_FALSE(CreateDemoAccount(m_folder, {}, DMFM.Register(), DefaultAccountName, name));
        EXPECT_EQ(registered(), before);
    }
    // The existing database was not replaced.
    EXPECT_TRUE(databaseExists(name));
    const QSqlDatabase kept = connectTo("kept", name);
    // Filling the database from the template would have created JBUser, so its absence shows that
    // the existing database was left alone.
    EXPECT_FALSE(ObjectExists(kept, "", "JBUser"));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

// ---- Deleting a set ----------------------------------------------------------------

class DeleteSetPg : public AccountRegisterPg {
protected:
    // Set 5 has a real database to be dropped. Set 6 is only a row, there to show that a deletion
    // touches nothing but its own set.
    void SetUp() override
    {
        AccountRegisterPg::SetUp();
        if (HasFatalFailure())
            return;
        openRegister();
        m_set = newDatabase("doomed");
        addSet(5, "Doomed", m_set);
        addSet(6, "Kept", "kept_db");
    }
    TAccountInfo doomed() { return *ReadAccountInfo(5); }
    // The confirmation as the window gives it: the administrator without a password.
    AdminConfirm confirmAs(const QString &password, int *calls)
    {
        // The lambda copies the pointer, so the counter must outlive it. The count tells whether
        // the deletion got as far as asking for the administrator.
        return [=](const QSqlDatabase &accountDb) {
            ++*calls;
            TAdminConfirmation c;
            // Checks the password in the database handed over, not simply on the shared
            // connection, so the administrator of the set concerned has to agree.
            c.Confirmed = CheckAdminOPerator("Administrator", password, accountDb);
            c.UserName = "Administrator";
            return c;
        };
    }
    QString m_set;
};

TEST_F(DeleteSetPg, SetInUseByAnotherSessionIsEndedAndDropped)
{
    MessageRecorder rec;
    // An open session on the set keeps it from being dropped, and this is what brings up the
    // second question.
    QSqlDatabase other = connectTo("other_workstation", m_set);
    rec.answer(MsgAnswer::Yes); // delete?
    rec.answer(MsgAnswer::Yes); // end the other sessions?
    int calls = 0;
    ASSERT_TRUE(DeleteAccountSet(doomed(), confirmAs("", &calls)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rec.texts(), QStringList({kDeleteQuestion, kKillQuestion}));
    EXPECT_EQ(rec.messages()[0].caption, "Hint");
    EXPECT_FALSE(databaseExists(m_set));
    EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"6"}));
    // The server has ended this session, so its next statement throws.
    EXPECT_THROW(sqlExec(other, "select 1"), DbError);
    // The shared connection did not move, and the deletion is in its log.
    EXPECT_EQ(DMFM.PADOConnetion1().databaseName(), dbName());
    EXPECT_EQ(rowsOf(DMFM.PADOConnetion1(), "select UserNo, ActionContent from XTUserLog"),
              QStringList({"Administrator|Delete the account book Doomed (" + m_set + ")"}));
}

TEST_F(DeleteSetPg, NothingHappensWithoutEveryYesAndTheAdministrator)
{
    QSqlDatabase other = connectTo("other_workstation", m_set);
    struct Case {
        const char *what;
        QList<MsgAnswer> answers;
        QString password;
        int confirmCalls;
        QStringList texts;
    } cases[] = {
        {"delete? No", {MsgAnswer::No}, "", 0, {kDeleteQuestion}},
        {"wrong administrator password", {MsgAnswer::Yes}, "bad", 1, {kDeleteQuestion, kWrongPassword}},
        {"end the sessions? No", {MsgAnswer::Yes, MsgAnswer::No}, "", 1, {kDeleteQuestion, kKillQuestion}},
    };
    // Each case stops one step later: at the question, at the administrator's password, at ending
    // the other sessions. The number of confirmation calls shows that nobody is asked for a
    // password after the first No.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder rec;
        for (MsgAnswer a : c.answers)
            rec.answer(a);
        int calls = 0;
        EXPECT_FALSE(DeleteAccountSet(doomed(), confirmAs(c.password, &calls)));
        EXPECT_EQ(calls, c.confirmCalls);
        EXPECT_EQ(rec.texts(), c.texts);
        EXPECT_TRUE(databaseExists(m_set));
        EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"5", "6"}));
        // The other workstation can still work, so no session was ended before the last Yes.
        EXPECT_EQ(sqlScalar(other, "select 1").toInt(), 1);
    }
    {
        // The confirmation dialog cancelled.
        MessageRecorder rec;
        rec.answer(MsgAnswer::Yes);
        // A default-made TAdminConfirmation counts as not confirmed, which is how a cancelled
        // dialog looks to the caller.
        EXPECT_FALSE(DeleteAccountSet(doomed(), [](const QSqlDatabase &) { return TAdminConfirmation{}; }));
        EXPECT_TRUE(databaseExists(m_set));
    }
    {
        // The set the program stands on is not deleted.
        MessageRecorder rec;
        // Putting the shared connection on the set makes it the one in use. No answer is queued,
        // because the refusal comes before any question.
        server().connect(TDMFM::ConnectionName, m_set);
        int calls = 0;
        EXPECT_FALSE(DeleteAccountSet(doomed(), confirmAs("", &calls)));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(rec.texts(), QStringList({"The account book in use can not be deleted! Please change to another "
                                            "account book first."}));
        EXPECT_TRUE(databaseExists(m_set));
    }
    // Read through the session on the set itself: the refused attempts left no line in its log.
    EXPECT_EQ(sqlScalar(other, "select count(*) from XTUserLog").toInt(), 0);
}

TEST_F(DeleteSetPg, RowWithoutItsDatabaseIsDeletedWithTheOpenSetsAdministrator)
{
    addSet(8, "Orphan", "t_orphan_without_database");
    const TAccountInfo orphan = *ReadAccountInfo(8);
    {
        // No set open to confirm against.
        MessageRecorder rec;
        rec.answer(MsgAnswer::Yes);
        // With neither a database of its own nor an open set there is no operator table to check
        // against, so the confirmation is not even called and the row stays. The second message
        // follows the question about deleting.
        DMFM.PADOConnetion1().close();
        int calls = 0;
        EXPECT_FALSE(DeleteAccountSet(orphan, confirmAs("", &calls)));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(rec.messages().size(), 2);
        EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"5", "6", "8"}));
    }
    MessageRecorder rec;
    rec.answer(MsgAnswer::Yes);
    // Opening the shared connection again gives the confirmation a database to check in. Only one
    // question follows, since a database that does not exist has no sessions to end.
    server().connect(TDMFM::ConnectionName, dbName());
    int calls = 0;
    ASSERT_TRUE(DeleteAccountSet(orphan, confirmAs("", &calls)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rec.texts(), QStringList({kDeleteQuestion}));
    EXPECT_EQ(numbers(ListAccountSets("")), QStringList({"5", "6"}));
}

// ---- Options -----------------------------------------------------------------------

TEST_F(AccountRegisterPg, OptionsKeepOnePointOfSaleSet)
{
    openRegister();
    addSet(1, "Shop", "shop_db", 10, 0, 1);
    addSet(2, "Office", "office_db");
    const QString cancel = "If there is a POS being used, don't cancel the POS warehouse!";
    {
        MessageRecorder rec;
        // While set 1 holds the point of sale, set 2 may not take it. Set 1 may keep it silently
        // or give it up, the latter with a warning that does not block. The two expected texts
        // therefore come from the first and the third call.
        EXPECT_FALSE(CheckPosFlag(2, true));
        EXPECT_TRUE(CheckPosFlag(1, true));
        EXPECT_TRUE(CheckPosFlag(1, false));
        EXPECT_EQ(rec.texts(), QStringList({kPosTaken, cancel}));
    }
    TAccountInfo office = *ReadAccountInfo(2);
    // All columns are read, so the comparison after the refused writes would also catch a single
    // option saved on the way, such as MinusStorage.
    const QStringList before = rowsOf(reg(), "select * from AccountInfo order by AccountNo");
    {
        MessageRecorder rec;
        office.PosFlag = 1;
        office.MinusStorage = true;
        EXPECT_FALSE(WriteAccountOptions(office));
        EXPECT_EQ(rec.texts(), QStringList({kPosTaken}));
        office.PosFlag = 0;
        // PosFlag is 0 again, so this write gets past the point-of-sale check and fails for the
        // price type: 7 is refused, while 3 is accepted below.
        office.SGetPriceType = 7;
        EXPECT_FALSE(WriteAccountOptions(office));
        ASSERT_EQ(rec.messages().size(), 2);
        EXPECT_TRUE(rec.last().text.startsWith("Saving the account book parameters has failed! Reason: "));
        EXPECT_EQ(rowsOf(reg(), "select * from AccountInfo order by AccountNo"), before);
    }
    MessageRecorder rec;
    office.SGetPriceType = 3;
    office.BuyPriceType = 3;
    // Both 1.5 and 2.25 are exact as binary fractions, so they come back from the database as the
    // same text.
    office.CPriceX = 1.5;
    office.CPriceY = 2.25;
    office.GetBillType = 0;
    office.OrderNoLength = 6;
    office.StorageCountType = 2;
    office.UseOA = true;
    office.PrintPrivew = false;
    office.UnderCostSale = true;
    office.BirthAlarm = true;
    office.AlarmBeforeDay = 5;
    office.AccountName = "Renamed"; // names are not options
    ASSERT_TRUE(WriteAccountOptions(office));
    // The name is still "Office" despite the change above. MinusStorage is true because it was set
    // on this same object before the refused write.
    EXPECT_EQ(rowsOf(reg(), "select AccountName, MinusStorage, UnderCostSale, PrintPrivew, UseOA, PosFlag,"
                            " SGetPriceType, CPriceY, BuyPriceType, CPriceX, GetBillType, OrderNoLength,"
                            " StorageCountType, BirthAlarm, AlarmBeforeDay from AccountInfo where AccountNo = 2"),
              QStringList({"Office|true|true|false|true|0|3|2.25|3|1.5|0|6|2|true|5"}));

    // The shop gives up the point of sale; then the office may take it.
    TAccountInfo shop = *ReadAccountInfo(1);
    shop.PosFlag = 0;
    ASSERT_TRUE(WriteAccountOptions(shop));
    // Read again so that the next write starts from what the register holds, not from the object
    // changed above.
    office = *ReadAccountInfo(2);
    office.PosFlag = 1;
    ASSERT_TRUE(WriteAccountOptions(office));
    EXPECT_EQ(rowsOf(reg(), "select AccountNo from AccountInfo where PosFlag = 1"), QStringList({"2"}));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));

    // Only the options of the set in use reach the login state.
    LoginContext.AccountNo = 1;
    // The set number is compared with the one in LoginContext. With 1 there, the options of set 2
    // are ignored and OrderNoLength stays 0; with 2 they are taken over and it becomes 6.
    ApplyAccountOptions(office);
    EXPECT_EQ(LoginContext.OrderNoLength, 0);
    LoginContext.AccountNo = 2;
    ApplyAccountOptions(office);
    EXPECT_EQ(LoginContext.OrderNoLength, 6);
    EXPECT_EQ(LoginContext.GetBillType, 0);
    EXPECT_EQ(LoginContext.SGetPriceType, 3);
    // This test did not set DBName before, so the call takes it over together with the options.
    EXPECT_EQ(LoginContext.DBName, "office_db");
    EXPECT_TRUE(LoginContext.UseOA); // the message poll follows it at once
}
