// Cashier login and rights over both stores: the account set on the server
// (linked-net) and the local copy (off-net).
#include "TillFixture.h"

#include "pos/core/Cashier.h"
#include "pos/startup/ConnectToServer.h"

#include <QLineEdit>
#include <QLabel>

using namespace till;

namespace {

// Checks cashier login, rights and both pages of the connection dialog against seeded stores.
// Every typed test runs twice, and the type only sets PosContext.Online, which decides the store
// the cashier functions ask. Both stores are open and start with the same rows, so a difference
// between the two runs comes from that flag or from a change the test itself made on one side. The
// dialog tests use the off-net variant and also read back the ini file.
struct OnServer {
    static constexpr bool online = true;
};
struct OnLocal {
    static constexpr bool online = false;
};

// The base of a typed test depends on the template parameter, so the test bodies reach inherited
// members through this->.
template <class Where>
class CashierLogin : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        if (HasFatalFailure())
            return;
        // The same rows on both stores, as a download leaves them.
        for (const QSqlDatabase &d : {db(), localDb()}) {
            addShop(d, "0001", "Main shop", 1);
            addShop(d, "0002", "Second shop", 1);
            addCashier(d, "C1", "001", "Ann", "0001", HashPassword("secret"), {1, 2, 18});
            // Bob shares code 001 with Ann but belongs to shop 0002, so a login that ignored the
            // shop would let the wrong one in.
            addCashier(d, "C2", "001", "Bob", "0002", HashPassword("other"), {1, 2});
            addCashier(d, "C3", "o'k", "Quote", "0001", HashPassword("pa'ss"));
            // The stored password is the empty string itself, not the hash of one.
            addCashier(d, "C4", "004", "Empty", "0001", QString());
            // Has a valid password but no rights, which keeps logging in and being allowed to act
            // apart.
            addCashier(d, "C5", "005", "Nobody", "0001", HashPassword("x"));
        }
        // The seeding connection is closed before the till opens its own local store.
        closeLocalDb();
        Stores::instance().server().open(server().serverName(), dbName(), server().appUser(), server().appPassword());
        Stores::instance().local().open(storeFile());
        PosContext.Online = Where::online;
        PosContext.ShopNo = "0001";
    }
    // The cashier number a login matches; empty when none.
    QString login(const QString &code, const QString &password)
    {
        CashierRow row;
        // The row is read only after a successful check; a refusal gives an empty string, which
        // equals the "" in the tables below.
        return CheckCashierLogin(code, password, &row) ? row.CashierNo : QString();
    }
};

class StoreNames {
public:
    // The returned word replaces the type's index in the test name, so a failure reads
    // CashierLogin/Server or CashierLogin/Local.
    template <class T>
    static std::string GetName(int) { return T::online ? "Server" : "Local"; }
};
using BothStores = ::testing::Types<OnServer, OnLocal>;
TYPED_TEST_SUITE(CashierLogin, BothStores, StoreNames);

} // namespace

TYPED_TEST(CashierLogin, MatchesCodeAndPasswordOfTheTillsShopOnly)
{
    REQUIRE_PG();
    const struct {
        const char *code, *password, *cashier;
    } cases[] = {
        {"001", "secret", "C1"},
        {"001", "Secret", ""},       // letter case of a password counts
        {"001", "other", ""},        // the password of the same code in another shop
        {"099", "secret", ""},       // unknown code
        {"o'k", "pa'ss", "C3"},      // quotes in code and password are plain text
        {"o'k", "pa's", ""},
        {"' or '1'='1", "' or '1'='1", ""},
        {"004", "", "C4"},           // empty stored password: only an empty entry
        {"004", "x", ""},
        {"001", "", ""},             // an empty entry does not match a password
    };
    for (const auto &c : cases)
        EXPECT_EQ(this->login(c.code, c.password), c.cashier) << c.code << " / " << c.password;

    // Only the till's shop changes while the stores stay as they are, so the shop has to be taken
    // from PosContext at each login.
    PosContext.ShopNo = "0002";
    EXPECT_EQ(this->login("001", "other"), "C2") << "the same code logs in as the other shop's cashier there";
    EXPECT_EQ(this->login("001", "secret"), "");
}

// The password changed on the server after the last download: online the
// new one is asked, off-net still the copied old one.
TYPED_TEST(CashierLogin, APasswordChangedOnTheServerAfterTheCopy)
{
    REQUIRE_PG();
    // The update reaches the server's row only. With Online set, "new" gives C1 and "secret"
    // nothing; off-net the results are the other way round.
    sqlExec(this->db(), "update QTCashier set Password = :pw where CashierNo = 'C1'", {{"pw", HashPassword("new")}});
    EXPECT_EQ(this->login("001", "new"), TypeParam::online ? "C1" : "");
    EXPECT_EQ(this->login("001", "secret"), TypeParam::online ? "" : "C1");
}

TYPED_TEST(CashierLogin, RightsAreTheRowsOfTheCashier)
{
    REQUIRE_PG();
    // C1 holds 18 but not 3, so a right is looked up by its own number and a higher one does not
    // include the lower ones. The quoted text in the last case must find no cashier at all.
    const struct {
        const char *cashier;
        int right;
        bool held;
    } cases[] = {
        {"C1", 1, true},  {"C1", 2, true},  {"C1", 18, true}, {"C1", 3, false},
        {"C5", 1, false}, {"C5", 2, false}, {"C5", 18, false}, {"' or ''='", 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HasCashierRight(c.cashier, c.right), c.held) << c.cashier << " right " << c.right;

    // A cashier without rights logs in but is refused the guarded actions.
    EXPECT_EQ(this->login("005", "x"), "C5");
    // CashierMay takes no cashier and goes by PosContext; the login helper above does not fill
    // that in, so the test does it here.
    PosContext.CashierNo = "C5";
    EXPECT_FALSE(CashierMay(1));
    EXPECT_EQ(this->messages.texts(), QStringList{"You are not authorized to use this operation!"});
    EXPECT_EQ(this->messages.last().caption, "Hint!");
}

namespace {
// A plain class over one variant, so the dialog tests can use TEST_F and need no this->.
class LoginDialog : public CashierLogin<OnLocal> {};
} // namespace

TEST_F(LoginDialog, TheLoginPageLogsTheCashierInAndNeverShowsThePassword)
{
    REQUIRE_PG();
    // Set before the page is chosen and shown, since the label takes its text from here.
    PosContext.ShopName = "Main shop";
    TfrmConnectToServer dialog;
    dialog.SetPage(TfrmConnectToServer::LoginPage);
    dialog.show();
    EXPECT_EQ(dialog.lblShopName->text(), "Main shop");
    EXPECT_EQ(dialog.edtCashierPassword->echoMode(), QLineEdit::Password);

    dialog.edtCode->setText("001");
    dialog.edtCashierPassword->setText("wrong");
    // A refused login leaves the dialog open with its flag unset, so the second attempt below runs
    // on the same dialog.
    EXPECT_FALSE(dialog.Login());
    EXPECT_FALSE(dialog.blnIsLogin);
    EXPECT_EQ(messages.texts(),
              QStringList{"The Carshier code or Cashier password imported  is wrong,or the cashier is not in this shop!"});
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";

    dialog.edtCashierPassword->setText("secret");
    EXPECT_TRUE(dialog.Login());
    EXPECT_TRUE(dialog.blnIsLogin);
    EXPECT_EQ(PosContext.CashierNo, "C1");
    EXPECT_EQ(PosContext.CashierCode, "001");
    EXPECT_EQ(PosContext.CashierName, "Ann");
    EXPECT_TRUE(dialog.edtCashierPassword->text().isEmpty()) << "the password does not stay in the dialog";
}

TEST_F(LoginDialog, TheServerPageStoresOnlyAConnectionThatWorks)
{
    REQUIRE_PG();
    TfrmConnectToServer dialog;
    dialog.SetPage(TfrmConnectToServer::ServerPage);
    dialog.show();
    // No connection has been stored yet, so the page offers these defaults.
    EXPECT_EQ(dialog.edtServer->text(), ".");
    EXPECT_EQ(dialog.edtUser->text(), "sa");
    EXPECT_EQ(dialog.edtPassword->echoMode(), QLineEdit::Password);

    // Only the address is wrong; user and password are the working ones, so the refusal can be put
    // down to the server not being reached.
    dialog.edtServer->setText("127.0.0.1,1");
    dialog.edtUser->setText(server().appUser());
    dialog.edtPassword->setText(server().appPassword());
    EXPECT_FALSE(dialog.TryConnect());
    EXPECT_FALSE(dialog.SaveServer());
    EXPECT_FALSE(dialog.blnIsConnected);
    // Trying and saving each report the failure, so the same text is expected twice.
    EXPECT_EQ(messages.texts(),
              QStringList(2, "Cannot connect with the appointed server ! Please ensure that the info is right."));
    EXPECT_TRUE(ini("ConnectSet", "ServerName").isEmpty()) << "nothing stored";

    messages.clear();
    dialog.edtServer->setText(server().serverName());
    EXPECT_TRUE(dialog.TryConnect());
    EXPECT_EQ(messages.texts(), QStringList{"Connect success, You can carry out next step!"});
    EXPECT_TRUE(ini("ConnectSet", "ServerName").isEmpty()) << "trying stores nothing";
    EXPECT_TRUE(dialog.SaveServer());
    EXPECT_TRUE(dialog.blnIsConnected);
    EXPECT_EQ(ini("ConnectSet", "ServerName"), server().serverName());
    EXPECT_EQ(ini("ConnectSet", "DBAName"), server().appUser());
    EXPECT_NE(ini("ConnectSet", "DBAPSW"), server().appPassword()) << "stored scrambled";
    // The till has to log in to the database with this password again, so it must be recoverable,
    // unlike a cashier's password, which is stored as a hash.
    EXPECT_EQ(DecodeText(ini("ConnectSet", "DBAPSW")), server().appPassword());
    // Masks out the owner's bits and expects none of the rest. It is checked after saving, when
    // the file holds the database password.
    EXPECT_EQ(QFile(iniFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions()) << "owner-only";
}
