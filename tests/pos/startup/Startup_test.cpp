// The till's start-up with scripted dialogs and answers: which dialogs open
// in which order, the messages, the work mode and the outcome.
#include "TillFixture.h"

#include "pos/core/Cashier.h"
#include "pos/core/OnlineStart.h"
#include "pos/startup/Startup.h"

#include <QSqlQuery>
#include <QUuid>

using namespace till;

namespace {

// Dialogs that record their opening and answer from the script.
struct ScriptedStartup : StartupDialogs {
    // What the mode dialog returns: 1 for linked-net, 2 for off-net, 0 for cancelled. With the
    // defaults here a script that changes nothing starts off-net.
    int mode = 2;
    std::function<bool()> serverPage; // unset: cancelled
    QString claimShop;                // empty: the shop choice is cancelled
    // Ann's login in shop 0001. A script that ends up in shop 0002 has to replace both values,
    // because the login also matches the shop.
    QString code = QStringLiteral("001"), password = QStringLiteral("pw1");
    // Filled on opening, before the outcome is known, so cancelled dialogs are listed too.
    QStringList opened;

    int LoginOptions() override
    {
        opened << QStringLiteral("LoginOptions");
        return mode;
    }
    bool ConnectToServer() override
    {
        opened << QStringLiteral("ConnectToServer");
        // The function is tested first because calling an empty std::function throws.
        return serverPage && serverPage();
    }
    bool SelectShop() override
    {
        opened << QStringLiteral("SelectShop");
        // Runs the real claim, so the shop table and the ini file change as they would for a user.
        // The warehouse number is S plus the shop number, 0002 giving S0002. A shop already taken
        // counts as no choice.
        return !claimShop.isEmpty() && ClaimShop(claimShop, QStringLiteral("S") + claimShop) == ShopClaim::Claimed;
    }
    bool CashierLogin() override
    {
        opened << QStringLiteral("CashierLogin");
        CashierRow cashier;
        // Asks the real store of the current work mode, so a script can be refused for the same
        // reasons as a cashier.
        if (!CheckCashierLogin(code, password, &cashier))
            return false;
        // Filling PosContext is the login dialog's part of the work; IniMain gets only true or
        // false back.
        PosContext.CashierNo = cashier.CashierNo;
        PosContext.CashierCode = cashier.CashierCode;
        PosContext.CashierName = cashier.CashierName;
        return true;
    }
};

// This and the texts below are compared character by character, so their uneven spaces and
// spelling have to match the program's messages.
const QString kQuestionOffNet = QStringLiteral(
    "Can not connect with the server! You can use the [off-net sale] mode only now, \n Do you want use the [off-net "
    "sale ] mode? ");
const QString kNoPosSet = QStringLiteral("The POS account book is not found! Set it in the server please!");
const QString kNoShopOffNet = QStringLiteral(
    "Can not connect with the server,unable to choose the shop! \n Please choose the Linked-Net Sale mode to choose shop.");
const QString kDateOff =
    QStringLiteral("This pos machine's date  is not consistent with the server  date,Please correct it!");
const QString kDemo = QStringLiteral(
    "What you are using now is Demo Data, pls enter proscemiun   main  interface and,\npress Ctrl+Alt+Shift+C to "
    "delete data when you want to use it formally.");

// Declared ahead because Row takes a StartupBase in its prepare function, while the parameterised
// fixture further down needs Row complete.
class StartupBase;

struct Row {
    const char *name;
    // Sets up stores, settings, script and answers before IniMain runs. It is a plain function
    // pointer, so the lambdas in the table cannot capture and reach everything through the two
    // arguments.
    void (*prepare)(StartupBase &t, ScriptedStartup &d);
    bool result;
    QStringList opened;
    QStringList messages;
    // The work mode at the end, also for a start-up that fails: cancelling the shop choice gives
    // result false with online true.
    bool online;
    bool demo = false;
};

// Found by googletest through the namespace of Row. Without it a failing case would print the
// bytes of the struct instead of its name.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// The helpers are public because the table's lambdas call them from outside the class.
class StartupBase : public TillTest {
public:
    // Shop 0001 (this till's, claimed) and 0002 (free) with a cashier each,
    // on the server and in the local store; ConnectSet and the shop in the
    // settings.
    void standard()
    {
        // Both stores get the same rows, so one starting point serves linked-net and off-net cases
        // alike.
        for (const QSqlDatabase &d : {db(), localDb()}) {
            addShop(d, QStringLiteral("0001"), QStringLiteral("Main shop"), 1);
            addShop(d, QStringLiteral("0002"), QStringLiteral("Second shop"));
            addCashier(d, QStringLiteral("C1"), QStringLiteral("001"), QStringLiteral("Ann"), QStringLiteral("0001"),
                       HashPassword(QStringLiteral("pw1")), {1, 2});
            addCashier(d, QStringLiteral("C2"), QStringLiteral("002"), QStringLiteral("Bob"), QStringLiteral("0002"),
                       HashPassword(QStringLiteral("pw2")));
        }
        // Closed before start-up opens the store, and before some rows delete or overwrite its
        // file.
        closeLocalDb();
        writeConnectSet();
        setShop(QStringLiteral("0001"), QStringLiteral("S0001"));
    }
    void noShop() { setShop(QString(), QString()); }
    // An account set named `name` (cloned from the account template with
    // shop 0001) becomes the POS set.
    void posSetNamed(const QString &baseName)
    {
        // The random tail keeps runs from colliding on a database name, while the base stays in
        // front, where the demo cases need it: Demo_ is followed by eight hex digits. The name is
        // also noted for dropping when the test ends.
        const QString name = dropAtEnd(baseName + QUuid::createUuid().toString(QUuid::Id128).left(8));
        // A database name cannot be a bound parameter, so it goes through sqlIdent. Its letter
        // case matters: PostgreSQL folds unquoted names to lower case, and Demo_ would turn into
        // demo_, which counts as no demo set.
        sqlExec(server().admin(), QStringLiteral("create database %1 owner %2 template %3")
                                      .arg(sqlIdent(name), sqlIdent(server().appUser()), sqlIdent(server().accountTemplate())));
        // Clears the flag everywhere first, so the set registered next is the only POS set.
        sqlExec(reg(), QStringLiteral("update AccountInfo set PosFlag = 0"));
        registerSet(name, 1);
        QSqlDatabase set = connectTo(QStringLiteral("set_test"), name);
        addShop(set, QStringLiteral("0001"), QStringLiteral("Main shop"), 1);
        // The clone needs a cashier of its own for the lower-case case, where the scripted login
        // asks this set and not the one standard() filled.
        addCashier(set, QStringLiteral("C1"), QStringLiteral("001"), QStringLiteral("Ann"), QStringLiteral("0001"),
                   HashPassword(QStringLiteral("pw1")), {1});
        // The stored code is 001x, while the demo test expects CashierCode 001, so the code in
        // PosContext is seen not to come from this row. The name does.
        addCashier(set, QStringLiteral("1111000001"), QStringLiteral("001x"), QStringLiteral("Demo cashier"),
                   QStringLiteral("0001"), QString(), {1});
    }
};

class Startup : public StartupBase, public ::testing::WithParamInterface<Row> {};

// These lists and the texts above must stay ahead of kRows: globals of one file are built in the
// order they are written, and the table copies them while it is being built.
const QStringList kModeLogin{"LoginOptions", "CashierLogin"};
const QStringList kModeOnly{"LoginOptions"};

// Each row begins with standard(), which alone gives a working till, and then changes what its
// name says. The values after the lambda are result, opened dialogs, messages, online and, where
// given, demo.
const Row kRows[] = {
    {"EscInTheModeDialogEnds", [](StartupBase &t, ScriptedStartup &d) { t.standard(); d.mode = 0; }, false, kModeOnly, {}, false},
    {"OnlineWithoutConnectSetOpensTheServerPageAndCancelEnds",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // The ini file holds the shop as well as the connection. Putting the shop back leaves
         // only the connection missing, so the server page opens and not the shop choice.
         QFile::remove(t.iniFile());
         t.setShop("0001", "S0001");
         d.mode = 1;
     },
     false, {"LoginOptions", "ConnectToServer"}, {}, false},
    {"TheServerPageSavesAConnectionAndStartUpGoesOn",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         QFile::remove(t.iniFile());
         t.setShop("0001", "S0001");
         d.mode = 1;
         // Stands for a user who saves a working connection. Holding t by reference is fine here
         // because the test object outlives the IniMain call.
         d.serverPage = [&t] {
             t.writeConnectSet();
             return true;
         };
     },
     true, {"LoginOptions", "ConnectToServer", "CashierLogin"}, {}, true},
    {"OffNetNeverOpensTheServerPage",
     [](StartupBase &t, ScriptedStartup &) {
         // The connection is missing here as well, but the script keeps mode 2, which needs no
         // server.
         t.standard();
         QFile::remove(t.iniFile());
         t.setShop("0001", "S0001");
     },
     true, kModeLogin, {}, false},
    {"UnreachableServerYesWorksOffNet",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         t.writeConnectSet("127.0.0.1,1");
         d.mode = 1;
         // Yes turns the linked-net start into an off-net one, so the login follows and online
         // ends as false.
         t.messages.answer(MsgAnswer::Yes);
     },
     true, kModeLogin, {kQuestionOffNet}, false},
    {"UnreachableServerNoEnds",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         t.writeConnectSet("127.0.0.1,1");
         d.mode = 1;
         t.messages.answer(MsgAnswer::No);
     },
     false, kModeOnly, {kQuestionOffNet}, false},
    {"NoPosSetSaysSoThenAsks",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // The server can be reached but no set is marked for the till. Two texts follow, and the
         // single Yes belongs to the second, which is the question.
         sqlExec(t.reg(), "update AccountInfo set PosFlag = 0");
         d.mode = 1;
         t.messages.answer(MsgAnswer::Yes);
     },
     true, kModeLogin, {kNoPosSet, kQuestionOffNet}, false},
    {"StoreMissing",
     [](StartupBase &t, ScriptedStartup &) {
         t.standard();
         QFile::remove(t.storeFile());
     },
     false, kModeOnly, {"Can not find the local database file!"}, false},
    {"StoreThatIsNoStore",
     [](StartupBase &t, ScriptedStartup &) {
         t.standard();
         QFile f(t.storeFile());
         // Truncating leaves a file that exists but is no database, hence another message than for
         // a missing one. The file is closed when f goes out of scope, before IniMain runs.
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         f.write("not a store\n");
     },
     false, kModeOnly, {"Can not connect with local server!"}, false},
    {"OffNetWithoutAShopEndsEvenWhenTheStoreHoldsShops",
     [](StartupBase &t, ScriptedStartup &) {
         t.standard();
         // Both stores still list shop 0002 as free, but a claim has to be recorded on the server,
         // so off-net start-up must refuse instead of offering a choice.
         t.noShop();
     },
     false, kModeOnly, {kNoShopOffNet}, false},
    {"OnlineWithoutAShopCancellingTheChoiceEnds",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         t.noShop();
         // claimShop stays empty, so the scripted choice is cancelled. The connection was already
         // made by then, which leaves online true.
         d.mode = 1;
     },
     false, {"LoginOptions", "SelectShop"}, {}, true},
    {"OnlineWithoutAShopClaimsOne",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         t.noShop();
         d.mode = 1;
         d.claimShop = "0002";
         // After claiming 0002 the till is in Bob's shop, and Ann's default login would be
         // refused.
         d.code = "002";
         d.password = "pw2";
     },
     true, {"LoginOptions", "SelectShop", "CashierLogin"}, {}, true},
    {"OnlineShopNoLongerOnTheServerIsChosenAgain",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // No store holds a shop 0009, so the number in the settings is treated like none and the
         // choice opens; the script cancels it.
         t.setShop("0009", "S0009");
         d.mode = 1;
     },
     false, {"LoginOptions", "SelectShop"}, {}, true},
    {"TillDateADayOffWarnsAndGoesOn",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // Moves the till's clock a whole day ahead of the server. The warning is the only effect,
         // and start-up still reaches the login.
         t.m_clock.set(t.m_clock.now().addDays(1));
         d.mode = 1;
     },
     true, kModeLogin, {kDateOff}, true},
    {"NoCashierLoggedInEnds",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // One refused login ends start-up; the dialog is not opened a second time.
         d.password = "wrong";
     },
     false, kModeLogin, {}, false},
    {"MalformedOverFlagStopsNamingTheKey",
     [](StartupBase &t, ScriptedStartup &) {
         t.standard();
         // The setting must be a whole number. Start-up stops before the login rather than going
         // on with a default.
         t.setIni("SysSet", "OverFlag", "x");
     },
     false, kModeOnly, {"The setting OverFlag in SysFile/QTSet.ini must be a whole number, not \"x\"!"}, false},
    {"ADemoSetLogsItsCashierInWithoutTheDialog",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // Runs after standard(), since it takes the POS flag from the set filled there. The
         // scripted login is never asked, so the cashier has to come from the demo set.
         t.posSetNamed("Demo_");
         d.mode = 1;
     },
     true, kModeOnly, {kDemo}, true, true},
    {"ALowerCaseDemoNameIsNoDemo",
     [](StartupBase &t, ScriptedStartup &d) {
         t.standard();
         // The name differs from the row above only in its first letter, so the demo check is seen
         // to be case-sensitive and the usual login opens.
         t.posSetNamed("demo_");
         d.mode = 1;
     },
     true, kModeLogin, {}, true, false},
};

} // namespace

TEST_P(Startup, DialogsMessagesModeAndOutcome)
{
    REQUIRE_PG();
    const Row &row = GetParam();
    ScriptedStartup dialogs;
    // Has to come before IniMain, which reads the files, the script and the prepared answers.
    row.prepare(*this, dialogs);

    EXPECT_EQ(IniMain(dialogs, folder()), row.result);
    EXPECT_EQ(dialogs.opened, row.opened);
    EXPECT_EQ(messages.texts(), row.messages);
    EXPECT_EQ(PosContext.Online, row.online);
    EXPECT_EQ(PosContext.DemoData, row.demo);
    // Holds for every row, so the path is set even when the first dialog is cancelled.
    EXPECT_EQ(PosContext.IniFileName, iniFile());
    // A start-up that ended early promises nothing about cashier, shop or download, so these are
    // checked only on success.
    if (row.result) {
        EXPECT_FALSE(PosContext.CashierNo.isEmpty());
        EXPECT_FALSE(PosContext.ShopName.isEmpty()) << "the shop is known";
        EXPECT_EQ(seams.downloads, row.online ? QList<int>{1} : QList<int>{}) << "online the download runs once";
    }
}

// The row's name becomes the end of the test name, so it has to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, Startup, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

namespace {

// Not parameterised, for single cases that look at the database, the settings or later calls,
// which the table's columns do not cover.
class StartupDetails : public StartupBase {};

} // namespace

TEST_F(StartupDetails, OnlineCopiesTheServerSettingsKeepingTheTillsOwnHeading)
{
    REQUIRE_PG();
    standard();
    sqlExec(db(), "insert into QTSysSet (SysSetNo, Header, HeaderExplain, PrintContent, AmountPoint, PerJFAmount)"
                  " values (1, 'Server title', 'Server line 2', 'Code+Qty+Price+Amount', 2, 10)");
    // The till has a heading and a print layout of its own, but no second heading line. After
    // start-up the heading is still the till's, the layout has been replaced by the server's, and
    // the second line has been filled in from there.
    setIni("Options", "Header", "Till title");
    setIni("Options", "PrintContent", "Name+Qty+Price+Amount");
    ScriptedStartup dialogs;
    dialogs.mode = 1;
    ASSERT_TRUE(IniMain(dialogs, folder()));
    EXPECT_EQ(ini("Options", "Header"), "Till title");
    EXPECT_EQ(ini("Options", "HeaderExplain"), "Server line 2");
    EXPECT_EQ(ini("Options", "PrintContent"), "Code+Qty+Price+Amount");
    EXPECT_EQ(PosContext.AmountPoint, 2);
    EXPECT_EQ(seams.downloads, QList<int>{1});
}

TEST_F(StartupDetails, AClaimedShopIsTheTillsWithItsWarehouse)
{
    REQUIRE_PG();
    standard();
    noShop();
    ScriptedStartup dialogs;
    dialogs.mode = 1;
    dialogs.claimShop = "0002";
    dialogs.code = "002";
    dialogs.password = "pw2";
    ASSERT_TRUE(IniMain(dialogs, folder()));
    // The claim has to show in three places that must agree: the shop table, the ini file and
    // PosContext.
    EXPECT_EQ(sqlScalar(db(), "select IsRegist from QTShop where ShopNo = '0002'").toInt(), 1);
    EXPECT_EQ(ini("SysSet", "ShopNo"), "0002");
    EXPECT_EQ(ini("SysSet", "StoreNo"), "S0002");
    EXPECT_EQ(PosContext.ShopName, "Second shop");
    EXPECT_EQ(PosContext.StoreName, "Second shop store");
    EXPECT_EQ(PosContext.CashierName, "Bob");
}

// Two tills that both listed shop 0002 confirm it one after the other: the
// second finds it taken, and its settings stay without a shop.
TEST_F(StartupDetails, OfTwoTillsClaimingOneShopOneWins)
{
    REQUIRE_PG();
    standard();
    noShop();
    // ClaimShop is called here without IniMain, so the account set has to be connected first.
    ASSERT_TRUE(ConnectAccountDatabase(server().serverName(), server().appUser(), server().appPassword()));
    EXPECT_EQ(ClaimShop("0002", "S0002"), ShopClaim::Claimed);

    QTemporaryDir secondTill;
    // Pointing PosContext at another ini file is what makes the next call a second till; the
    // server connection stays the same.
    PosContext.IniFileName = secondTill.filePath("QTSet.ini");
    EXPECT_EQ(ClaimShop("0002", "S0002"), ShopClaim::Taken);
    EXPECT_TRUE(ReadIniString(PosContext.IniFileName, "SysSet", "ShopNo").isEmpty());
    EXPECT_EQ(ini("SysSet", "ShopNo"), "0002") << "the first till keeps its claim";
    // Shop 0001 was claimed from the start and 0002 once, which makes two; the refused claim adds
    // nothing.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from QTShop where IsRegist = 1").toInt(), 2);
}

TEST_F(StartupDetails, TheDemoCashierHoldsOnlyTheRightsItsSetGrants)
{
    REQUIRE_PG();
    standard();
    posSetNamed("Demo_");
    ScriptedStartup dialogs;
    dialogs.mode = 1;
    ASSERT_TRUE(IniMain(dialogs, folder()));
    EXPECT_EQ(PosContext.CashierNo, "1111000001");
    EXPECT_EQ(PosContext.CashierCode, "001");
    EXPECT_EQ(PosContext.CashierName, "Demo cashier");
    // The set grants this cashier right 1 only. Logging in without the dialog gives no further
    // rights, so 2 is refused like any right not held.
    EXPECT_TRUE(HasCashierRight(PosContext.CashierNo, 1));
    EXPECT_FALSE(HasCashierRight(PosContext.CashierNo, 2));
}

TEST_F(StartupDetails, SwitchingTheWorkMode)
{
    REQUIRE_PG();
    standard();
    ScriptedStartup dialogs;
    dialogs.mode = 2;
    ASSERT_TRUE(IniMain(dialogs, folder()));
    ASSERT_FALSE(PosContext.Online);
    int onlineSteps = 0;
    // Added after the off-net start, so the counter shows only what the switches below do.
    AddOnlineStartStep(QStringLiteral("probe"), [&] { ++onlineSteps; });

    // The same call switches either way, depending on the current mode: off-net it connects,
    // linked-net it drops back. Hence true twice, with opposite modes.
    EXPECT_TRUE(ConnectFromSettings());
    EXPECT_TRUE(PosContext.Online);
    EXPECT_TRUE(Stores::instance().server().isOpen());
    EXPECT_EQ(onlineSteps, 1) << "going linked-net runs the online start-up steps";
    EXPECT_TRUE(ConnectFromSettings());
    EXPECT_FALSE(PosContext.Online) << "online to off-net at once";
    EXPECT_EQ(onlineSteps, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(seams.downloads.isEmpty()) << "a switch does not download";

    // The till is off-net again at this point, so the next call tries to connect and fails. It
    // must stay off-net, run no steps and explain why.
    writeConnectSet("127.0.0.1,1");
    EXPECT_FALSE(ConnectFromSettings());
    EXPECT_FALSE(PosContext.Online);
    EXPECT_EQ(onlineSteps, 1);
    // The first probe refers to the local onlineSteps, which is gone once the test returns, so its
    // name is registered again with a step that touches nothing. The checks after the first
    // registration are all EXPECTs, so a failing one does not skip this line.
    AddOnlineStartStep(QStringLiteral("probe"), [] {});
    EXPECT_EQ(messages.texts(),
              QStringList{" switching to [linked-net sale] has failed,Reason: can not connect with the server!."});
    EXPECT_EQ(messages.last().caption, "Hint");
}
