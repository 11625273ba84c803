/*
 * Tests how a hosted server name becomes a real connection target. A name that carries one of two
 * configured stems selects a server list, which is fetched as XML over HTTP; the login in that
 * list opens a directory database, and a JBUser row found there gives the final server, database
 * and password check. The plain tests cover settings, unhosted names and list errors with at most
 * an HTTP stub, while the HostedServerLookup tests add a real PostgreSQL directory. Settings are
 * handed straight to ResolveServerName and ReadServerList, but must be installed as the current
 * ones before ConnectServer or TestServerConnection, which take none.
 */
#include "HttpStub.h"
#include "PgTest.h"
#include "common/HostedServer.h"
#include "common/IniFile.h"
#include "common/ServerConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Installs hosted-server settings for one test.
class ScopedHostedSettings {
public:
    // The old settings are copied in the initializer, before the body replaces them; the
    // destructor would otherwise restore the new ones.
    explicit ScopedHostedSettings(const HostedServerSettings &s) : m_prev(HostedServerSettings::current())
    {
        HostedServerSettings::setCurrent(s);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit these
    // settings.
    ~ScopedHostedSettings() { HostedServerSettings::setCurrent(m_prev); }

private:
    HostedServerSettings m_prev;
};

// Builds a server list document. Naming an element in leaveOut drops just that one, to provoke the
// missing-element error; the default null string matches no name, so all five are written. Values
// are escaped, so a password such as "a&b" still gives well-formed XML.
QByteArray listXml(const QString &ip, const QString &ip2, const QString &db, const QString &user,
                   const QString &password, const QString &leaveOut = QString())
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
    auto add = [&](const char *name, const QString &value) {
        if (leaveOut != QLatin1String(name))
            x += "  <" + QByteArray(name) + ">" + value.toHtmlEscaped().toUtf8() + "</" + name + ">\n";
    };
    add("ip", ip);
    add("ip2", ip2);
    add("dbname", db);
    add("sa", user);
    add("password", password);
    return x + "</root>\n";
}

// Finds a port that refuses connections: binding to port 0 lets the system pick a free one, and
// its number is read before the socket closes on return.
int closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // nobody listens there once `s` is gone
}
} // namespace

TEST(HostedServerSettings, LoadsTheHostedServerSection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ConfigServer.ini");
    // The file does not exist yet, so this shows the defaults: empty strings and a time-out of 20.
    HostedServerSettings none = HostedServerSettings::load(file);
    EXPECT_TRUE(none.HostedServerStem1.isEmpty() && none.HostedServerStem2.isEmpty());
    EXPECT_TRUE(none.ServerListAddress1.isEmpty() && none.ServerListAddress2.isEmpty());
    EXPECT_EQ(none.ServerListTimeout, 20);

    ASSERT_TRUE(WriteIniString(file, "HostedServer", "HostedServerStem1", "vh1."));
    // Section and key are written in another letter case on purpose; the value must still load as
    // ServerListAddress2.
    ASSERT_TRUE(WriteIniString(file, "hostedserver", "serverlistaddress2", "http://list.example"));
    ASSERT_TRUE(WriteIniString(file, "HostedServer", "ServerListTimeout", "5"));
    const HostedServerSettings s = HostedServerSettings::load(file);
    EXPECT_EQ(s.HostedServerStem1, "vh1.");
    EXPECT_EQ(s.HostedServerStem2, "");
    EXPECT_EQ(s.ServerListAddress2, "http://list.example");
    EXPECT_EQ(s.ServerListTimeout, 5);
}

TEST(HostedServerNames, NamesWithoutAStemAreLeftAlone)
{
    HttpStub http;
    HostedServerSettings s;
    s.HostedServerStem1 = "vh1.";
    s.HostedServerStem2 = "vh2.";
    // Both lists point at the stub, so a lookup made by mistake would show up in its request log,
    // which has to be empty at the end.
    s.ServerListAddress1 = s.ServerListAddress2 = http.address();
    // The stems are matched with letter case, so "VH1.shop" and "shop.VH2." are ordinary names,
    // and "xvh1x" lacks the stem's dot.
    for (const char *name : {"db1", "db1,5433", ".", "VH1.shop", "shop.VH2.", "xvh1x"}) {
        // The "stale" start value proves that the call clears resolvedDb even when it looks
        // nothing up.
        QString db = "acct", user = "u", pw = "p", resolved, resolvedDb = "stale";
        ResolveServerName(QString::fromLatin1(name), db, user, pw, resolved, &resolvedDb, s);
        EXPECT_EQ(resolved, QString::fromLatin1(name));
        EXPECT_EQ(db, "acct");
        EXPECT_EQ(user, "u");
        EXPECT_EQ(pw, "p");
        EXPECT_EQ(resolvedDb, "");
    }
    // Empty stems host nothing.
    QString db, user, pw, resolved;
    // Every string begins and ends with the empty string, so a bare prefix or suffix test would
    // treat each name as hosted here. The null pointer shows that the resolvedDb output is
    // optional.
    ResolveServerName("vh1.shop", db, user, pw, resolved, nullptr, HostedServerSettings());
    EXPECT_EQ(resolved, "vh1.shop");
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST(HostedServerNames, ServerListErrorsReachTheCaller)
{
    HttpStub http;
    ASSERT_TRUE(http.listening());
    http.set("/UploadFile/db.xml", 200, listXml("h,1", "h,2", "dir", "sa", "pw", "dbname"));
    http.set("/uploadfiles/db.xml", 200, "<root><ip>h,1</ip><dbname>dir");
    // Entities would make a few hundred bytes a name of 10^5 characters.
    http.set("/entities/UploadFile/db.xml", 200,
             "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\">"
             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
             "<root><ip>&e;</ip><dbname>dir</dbname><sa>sa</sa><password>pw</password></root>");
    // Complete apart from its bare DOCTYPE, so the declaration alone must cause the refusal, even
    // without entities.
    http.set("/doctype/UploadFile/db.xml", 200,
             "<?xml version=\"1.0\"?><!DOCTYPE root>"
             "<root><ip>h,1</ip><dbname>dir</dbname><sa>sa</sa><password>pw</password></root>");
    // One character over the limit of 4096; ReadServerListTakesTheAskedAddress checks that exactly
    // 4096 still passes.
    http.set("/long/UploadFile/db.xml", 200, listXml(QString(4097, QLatin1Char('h')), "h,2", "dir", "sa", "pw"));
    // Neither piece is too long alone, but 3000 + 1100 = 4100 exceeds 4096, so a child's text has
    // to count towards its parent's.
    http.set("/longchild/UploadFile/db.xml", 200,
             "<root><ip>h,1</ip><dbname>" + QByteArray(3000, 'd') + "<x>" + QByteArray(1100, 'x') +
                 "</x></dbname><sa>sa</sa><password>pw</password></root>");
    HostedServerSettings s;
    s.ServerListAddress1 = http.address() + "/";
    s.ServerListAddress2 = http.address();
    // Keeps the wait for the silent server short, and is the number quoted in the time-out message
    // below.
    s.ServerListTimeout = 1;
    // Copies the settings with a path prefix on list 1 only: at("/long") makes the reader ask for
    // "/long/UploadFile/db.xml".
    auto at = [&](const char *path) {
        auto t = s;
        t.ServerListAddress1 = http.address() + path;
        return t;
    };

    struct Case {
        const char *what;
        int list;
        bool second;
        HostedServerSettings settings;
        const char *message; // part of the error text
    } cases[] = {
        {"missing element", 1, false, s, "has no element \"dbname\""},
        {"not well-formed", 2, false, s, "cannot be read"},
        {"not found", 1, false, [&] { auto t = s; t.ServerListAddress1 = http.address() + "/none"; return t; }(),
         "Cannot load the server list"},
        {"unreachable", 1, false,
         [&] { auto t = s; t.ServerListAddress1 = QStringLiteral("http://127.0.0.1:%1").arg(closedPort()); return t; }(),
         "Cannot load the server list"},
        {"no address", 2, true, [&] { auto t = s; t.ServerListAddress2.clear(); return t; }(),
         "No address is set for server list 2."},
        {"entities", 1, false, at("/entities"), "document type declaration"},
        {"document type", 1, false, at("/doctype"), "document type declaration"},
        {"long text", 1, false, at("/long"), "the text of element \"ip\" is longer than 4096 characters"},
        {"long text in a child", 1, false, at("/longchild"), "the text of element \"dbname\" is longer"},
    };
    for (const auto &c : cases) {
        try {
            ReadServerList(c.list, c.second, c.settings);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.message().toStdString();
        }
    }
    EXPECT_TRUE(http.requests().contains("/UploadFile/db.xml"));  // no double slash
    EXPECT_TRUE(http.requests().contains("/uploadfiles/db.xml"));

    // A list that never answers gives up after the time-out.
    HttpStub silent;
    // The stub still accepts the connection and reads the request, so this exercises the wait for
    // an answer, unlike the closed port above, where connecting itself fails.
    silent.silence();
    auto t = s;
    t.ServerListAddress1 = silent.address();
    try {
        ReadServerList(1, false, t);
        ADD_FAILURE() << "no time-out";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot load the server list %1/UploadFile/db.xml: no answer within 1 seconds.")
                                   .arg(silent.address()));
    }
}

TEST(HostedServerNames, ReadServerListTakesTheAskedAddress)
{
    HttpStub http;
    http.set("/UploadFile/db.xml", 200, listXml("first,1", "second,2", "directory", "dirUser", " pw with blanks "));
    HostedServerSettings s;
    s.ServerListAddress1 = http.address();
    const ServerListEntry a = ReadServerList(1, false, s);
    EXPECT_EQ(a.address, "first,1");
    EXPECT_EQ(a.dbName, "directory");
    EXPECT_EQ(a.user, "dirUser");
    EXPECT_EQ(a.password, " pw with blanks ");
    EXPECT_EQ(ReadServerList(1, true, s).address, "second,2");

    // Element texts up to 4096 characters are read whole.
    const QString longest(4096, QLatin1Char('p'));
    // Replaces the earlier answer for the same path; the next read sees it only because the list
    // is fetched anew on each call.
    http.set("/UploadFile/db.xml", 200, listXml("first,1", "second,2", "directory", "dirUser", longest));
    EXPECT_EQ(ReadServerList(1, false, s).password, longest);
}

// The central directory is a table JBUser in the test's own database; the
// server list names the test server and the test's program role.
class HostedServerLookup : public PgTest {
protected:
    HttpStub http;
    HostedServerSettings settings;
    QString ip, ip2; // the two addresses of the test server the lists give
    const QString conn = QStringLiteral("test_hosted_connection");

    void SetUp() override
    {
        PgTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked here
        // before the server and database are used.
        if (HasFatalFailure())
            return;
        const PgAddress a = PgAddress::parse(server().serverName());
        ip = server().serverName();
        ip2 = QStringLiteral("127.0.0.1,%1").arg(a.port);
        // A schema of its own, first on the search path of every new connection.
        sqlExec(db(), "create schema directory");
        sqlExec(db(), "create table directory.JBUser (DnsName text, IP text, DBName text, DBPSW text)");
        // The setting reaches only sessions opened later. The open db() session keeps its old
        // path, hence the "directory." prefix in its statements, while the lookup's own connection
        // finds plain JBUser.
        sqlExec(db(), QStringLiteral("alter database %1 set search_path = directory, public").arg(sqlIdent(dbName())));
        // Columns are DnsName, IP, DBName and DBPSW, the password a caller must give. An empty IP
        // means the address comes from the server list. "shop." and "vh2.x." are names as they
        // look after a trailing stem has been cut off.
        const QString rows[][4] = {
            {"vh1.shop", "", dbName(), "secret"},
            {"shop.", "", dbName(), "secret"},
            {"vh2.shop", "", dbName(), "secret"},
            {"vh2.x.", "", dbName(), "secret"},
            {"vh1.shopvh2.", "", dbName(), "secret"},
            {"vh1.iponly", "10.9.8.7,5432", "", ""},
        };
        for (const auto &r : rows)
            sqlExec(db(), "insert into directory.JBUser values (:n, :ip, :db, :pw)",
                    {{"n", r[0]}, {"ip", r[1]}, {"db", r[2]}, {"pw", r[3]}});
        // The list's login serves twice: it opens the directory, and it is what a successful
        // lookup returns as user and password.
        const QByteArray xml = listXml(ip, ip2, dbName(), server().appUser(), server().appPassword());
        // Both paths serve the same document, so only the requested path tells which list was
        // used.
        http.set("/UploadFile/db.xml", 200, xml);
        http.set("/uploadfiles/db.xml", 200, xml);
        settings.HostedServerStem1 = "vh1.";
        settings.HostedServerStem2 = "vh2.";
        settings.ServerListAddress1 = http.address();
        settings.ServerListAddress2 = http.address();
    }
    void TearDown() override
    {
        // Tests that never open conn pass through here too, so pgClose has to accept a name that
        // is not in use.
        pgClose(conn);
        PgTest::TearDown();
    }
};

TEST_F(HostedServerLookup, StemsPickTheListAndTheAddress)
{
    // A trailing stem is cut off and selects the second address; a leading stem stays in the name
    // and selects the first. For "vh1.shopvh2.", letting the trailing stem win would look up
    // "vh1.shop", which also has a row, so only the path and the address would reveal the wrong
    // order.
    struct Case {
        const char *server;
        const char *path;
        bool secondAddress;
    } cases[] = {
        {"shop.vh1.", "/UploadFile/db.xml", true},   // ends with stem 1: looked up as "shop."
        {"vh1.shop", "/UploadFile/db.xml", false},   // begins with stem 1: looked up whole
        {"vh2.x.vh2.", "/uploadfiles/db.xml", true}, // ends with stem 2: "vh2.x."
        {"vh2.shop", "/uploadfiles/db.xml", false},  // begins with stem 2
        {"vh2.x.vh1.", "/UploadFile/db.xml", true},  // ending with stem 1 comes first: "vh2.x."
        {"vh1.shopvh2.", "/UploadFile/db.xml", false}, // beginning with stem 1 before ending with stem 2
    };
    const QStringList before = QSqlDatabase::connectionNames();
    for (const auto &c : cases) {
        const int requests = http.requests().size();
        // Database and user are placeholders the lookup must overwrite; only the password has to
        // match the row's DBPSW.
        QString database = "asked", user = "someone", pw = "secret", resolved, resolvedDb;
        ResolveServerName(QString::fromLatin1(c.server), database, user, pw, resolved, &resolvedDb, settings);
        // Exactly one fetch per lookup. This is an ASSERT because last() below needs a non-empty
        // list.
        ASSERT_EQ(http.requests().size(), requests + 1) << c.server;
        EXPECT_EQ(http.requests().last(), QString::fromLatin1(c.path)) << c.server;
        EXPECT_EQ(resolved, c.secondAddress ? ip2 : ip) << c.server;
        EXPECT_EQ(database, dbName()) << c.server;
        EXPECT_EQ(resolvedDb, dbName()) << c.server;
        EXPECT_EQ(user, server().appUser()) << c.server;
        EXPECT_EQ(pw, server().appPassword()) << c.server;
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before); // the directory connection is gone
}

TEST_F(HostedServerLookup, RowsWithoutDatabaseOrWithoutRow)
{
    // Only an IP: the server changes, nothing else.
    QString database = "acct", user = "u", pw = "p", resolved, resolvedDb = "stale";
    ResolveServerName("vh1.iponly", database, user, pw, resolved, &resolvedDb, settings);
    // The row's own IP wins over the addresses in the server list.
    EXPECT_EQ(resolved, "10.9.8.7,5432");
    EXPECT_EQ(database, "acct");
    // Without a DBName the row's password is not compared either: "p" differs from the empty DBPSW
    // and is still handed back unchanged.
    EXPECT_EQ(user, "u");
    EXPECT_EQ(pw, "p");
    EXPECT_EQ(resolvedDb, "");

    // No row: the name stays as it was.
    ResolveServerName("vh1.unknown", database, user, pw, resolved, &resolvedDb, settings);
    EXPECT_EQ(resolved, "vh1.unknown");
    EXPECT_EQ(database, "acct");
}

TEST_F(HostedServerLookup, ConnectServerWithTheRightAndTheWrongPassword)
{
    const ScopedHostedSettings installed(settings);

    QString resolvedDb;
    ASSERT_TRUE(ConnectServer(conn, "vh1.shop", "anyone", "", "secret", &resolvedDb))
        << LastConnectionError()->message().toStdString();
    EXPECT_EQ(resolvedDb, dbName());
    // Passing false stops Qt from opening the connection itself, so the query works only if
    // ConnectServer left it open.
    EXPECT_EQ(sqlScalar(QSqlDatabase::database(conn, false), "select current_database()").toString(), dbName());
    // The password comes before the empty argument here but after it in ConnectServer; both are
    // strings, so the compiler will not notice a swap.
    EXPECT_TRUE(TestServerConnection("shop.vh1.", "anyone", "secret", ""));

    // A wrong password for the hosted name: the lookup hands out a dummy
    // password and the connection fails.
    QString database, user = "anyone", pw = "guess", resolved;
    // Calls the resolver directly, since ConnectServer does not show the password it ends up
    // using.
    ResolveServerName("vh1.shop", database, user, pw, resolved, nullptr, settings);
    EXPECT_TRUE(IsRefusedPassword(pw));
    // A caller with the wrong password must not be handed the program role's real one.
    EXPECT_NE(pw, server().appPassword());
    EXPECT_FALSE(ConnectServer(conn, "vh1.shop", "anyone", "", "guess", &resolvedDb));
    // The message names the list's user, not "anyone": the login is replaced even when the
    // password is refused.
    EXPECT_EQ(LastConnectionError()->message(),
              QStringLiteral("password authentication failed for user \"%1\"").arg(server().appUser()));
    EXPECT_FALSE(QSqlDatabase::database(conn, false).isOpen());
    EXPECT_EQ(resolvedDb, dbName());
    // An empty password counts as a wrong one.
    EXPECT_FALSE(TestServerConnection("vh1.shop", "anyone", "", ""));
}

TEST_F(HostedServerLookup, ListErrorsComeOutOfConnectServer)
{
    http.set("/UploadFile/db.xml", 200, listXml(ip, ip2, dbName(), server().appUser(), server().appPassword(), "sa"));
    const ScopedHostedSettings installed(settings);
    // A broken list throws, whereas a refused login only makes ConnectServer return false, so
    // callers have to handle both.
    EXPECT_THROW(ConnectServer(conn, "vh1.shop", "anyone", "", "secret"), DbError);
    EXPECT_THROW(TestServerConnection("vh1.shop", "anyone", "secret", ""), DbError);

    // The directory refuses the list's login: a database error for the caller.
    http.set("/uploadfiles/db.xml", 200, listXml(ip, ip2, dbName(), server().appUser(), "wrong"));
    QString database, user, pw, resolved;
    try {
        // The leading stem 2 selects the second list, which is complete but carries a wrong
        // password, so the failure comes from the directory login and not from reading the list.
        ResolveServerName("vh2.shop", database, user, pw, resolved, nullptr, settings);
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("password authentication failed")) << e.message().toStdString();
    }
}
