/*
 * Turns a short server name into login details in two hops: an XML list from the web names a
 * directory database, and a row there gives the customer's database or an IP. ResolveServerName
 * picks the list by stem and calls ReadServerList, which builds the address, downloads the
 * document with fetch and extracts the needed texts with readListValues. The overloads without a
 * settings argument use one process-wide object, so setCurrent must run before they can recognise
 * a hosted name. The caller's database, user and password are written only after the directory
 * query is done.
 */
#include "common/HostedServer.h"

#include "common/IniFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

namespace {
// A local static exists from its first use, whatever the start-up order of other static objects.
// The reference is writable and has no lock.
HostedServerSettings &currentSettings()
{
    static HostedServerSettings s;
    return s;
}

// Shared by refusedPassword and IsRefusedPassword, so the mark that is written and the mark that
// is tested cannot drift apart.
const QString &refusedPrefix()
{
    static const QString p = QChar(0x0001) + QStringLiteral("refused-");
    return p;
}

// Appends four random 64-bit numbers in hex, at most 64 digits. They are not zero-padded, so the
// length varies.
QString refusedPassword()
{
    QString s = refusedPrefix();
    for (int i = 0; i < 4; ++i)
        s += QString::number(QRandomGenerator::system()->generate64(), 16);
    return s;
}

// A server list is a few hundred bytes; anything far bigger is not one.
constexpr qint64 kMaxListSize = 1 << 20;
// The longest text of one of its elements that is kept (in characters).
constexpr qsizetype kMaxElementText = 4096;

// The address as it may be shown: without a user name or password in it.
QString shown(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

// Blocks its caller in a nested event loop until the reply finishes, fails or times out. User
// input is held back meanwhile, but timers and other events still run, so code elsewhere can be
// entered during the wait.
QByteArray fetch(const QUrl &url, int timeoutSeconds)
{
    if (!QCoreApplication::instance())
        throw DbError(QStringLiteral("Cannot load the server list %1: no application object.").arg(shown(url)));
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nam.get(request);
    // Taken out of nam's children so that owner alone deletes the reply; owner is declared after
    // nam and therefore goes first.
    reply->setParent(nullptr);
    std::unique_ptr<QNetworkReply> owner(reply);

    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Stops an oversized download while it is running. The abort finishes the reply with an error,
    // which ends the loop and is reported by the error check below.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxListSize)
            reply->abort();
    });
    // An abort looks like any other cancelled reply, so this flag is what identifies a timeout; it
    // is tested before the general error.
    QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    // A timeout of 0 or less still waits one second.
    timer.start(qMax(1, timeoutSeconds) * 1000);
    // A reply that has already finished will not signal again, so entering the loop then would
    // leave nothing to end it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (timedOut)
        throw DbError(QStringLiteral("Cannot load the server list %1: no answer within %2 seconds.")
                          .arg(shown(url))
                          .arg(timeoutSeconds));
    if (reply->error() != QNetworkReply::NoError)
        throw DbError(QStringLiteral("Cannot load the server list %1: %2").arg(shown(url), reply->errorString()));
    const QByteArray body = reply->readAll();
    if (body.size() > kMaxListSize)
        throw DbError(QStringLiteral("Cannot load the server list %1: the document is too large.").arg(shown(url)));
    return body;
}

// Returns an empty text when no address is set. Blanks go first, so that trailing slashes are
// really last: " host/lists// " for list 2 gives "host/lists/uploadfiles/db.xml". The two paths
// differ in letter case.
QString listUrlText(int list, const HostedServerSettings &settings)
{
    QString address = list == 1 ? settings.ServerListAddress1 : settings.ServerListAddress2;
    address = address.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    if (address.isEmpty())
        return {};
    return address + (list == 1 ? QStringLiteral("/UploadFile/db.xml") : QStringLiteral("/uploadfiles/db.xml"));
}

// The texts of the root element's children named in `wanted` (the first of
// each name counts; text of their own children included). A list with a
// document type declaration is refused, so no entity can blow a few bytes up
// into a huge text, and so is an element text longer than kMaxElementText.
QHash<QString, QString> readListValues(const QByteArray &body, const QStringList &wanted, const QString &shownUrl)
{
    auto refuse = [&](const QString &why) {
        return DbError(QStringLiteral("The server list %1 cannot be read: %2").arg(shownUrl, why));
    };
    QHash<QString, QString> values;
    QXmlStreamReader xml(body);
    // The root element is at depth 1 and its children at depth 2.
    int depth = 0;
    QString current; // the wanted element being read
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw refuse(QStringLiteral("it contains a document type declaration (DTD)."));
        case QXmlStreamReader::EntityReference:
            throw refuse(QStringLiteral("it refers to the entity \"%1\".").arg(xml.name().toString()));
        case QXmlStreamReader::StartElement:
            ++depth;
            // For an ip element holding "a", a nested element with "b", then "c", the nested start
            // is at depth 3 and changes nothing here, so the text collected is "abc".
            if (depth == 2 && current.isEmpty()) {
                const QString name = xml.name().toString();
                if (wanted.contains(name) && !values.contains(name)) {
                    current = name;
                    text.clear();
                }
            }
            break;
        case QXmlStreamReader::Characters:
            if (!current.isEmpty()) {
                // Text can arrive in several pieces, so the sum is checked before each is added:
                // 4000 characters held and 97 more are refused.
                if (text.size() + xml.text().size() > kMaxElementText)
                    throw refuse(QStringLiteral("the text of element \"%1\" is longer than %2 characters.")
                                     .arg(current)
                                     .arg(kMaxElementText));
                text += xml.text();
            }
            break;
        case QXmlStreamReader::EndElement:
            // Runs before the depth is lowered, so it matches the element opened at depth 2. An
            // empty element is stored too, and so counts as present.
            if (depth == 2 && !current.isEmpty()) {
                values.insert(current, text);
                current.clear();
            }
            if (--depth == 0)
                return values; // what follows the root element does not matter
            break;
        default:
            break;
        }
    }
    // The loop ends here only if the root element never closed, as in an empty or cut-off
    // document.
    if (xml.hasError())
        throw refuse(xml.errorString());
    return values;
}

// Closes and removes a temporary connection however the lookup ends.
struct TempConnection {
    // The random part keeps each lookup's connection name distinct, so one lookup cannot replace
    // another's connection.
    QString name = QStringLiteral("hosted_directory_") + QUuid::createUuid().toString(QUuid::Id128);
    ~TempConnection() { pgClose(name); }
};
} // namespace

const HostedServerSettings &HostedServerSettings::current()
{
    return currentSettings();
}

void HostedServerSettings::setCurrent(const HostedServerSettings &settings)
{
    // Copies into the same object, so references obtained earlier from current() see the new
    // values.
    currentSettings() = settings;
}

// Only reads; nothing takes effect until the result is passed to setCurrent.
HostedServerSettings HostedServerSettings::load(const QString &iniFile)
{
    const IniFile ini(iniFile);
    const QString section = QStringLiteral("HostedServer");
    HostedServerSettings s;
    s.HostedServerStem1 = ini.value(section, QStringLiteral("HostedServerStem1"));
    s.HostedServerStem2 = ini.value(section, QStringLiteral("HostedServerStem2"));
    s.ServerListAddress1 = ini.value(section, QStringLiteral("ServerListAddress1"));
    s.ServerListAddress2 = ini.value(section, QStringLiteral("ServerListAddress2"));
    bool ok = false;
    const int timeout = ini.value(section, QStringLiteral("ServerListTimeout")).toInt(&ok);
    // Text that is no number, zero and negative values leave the default of 20 seconds.
    if (ok && timeout > 0)
        s.ServerListTimeout = timeout;
    return s;
}

ServerListEntry ReadServerList(int list, bool useSecondAddress)
{
    return ReadServerList(list, useSecondAddress, HostedServerSettings::current());
}

ServerListEntry ReadServerList(int list, bool useSecondAddress, const HostedServerSettings &settings)
{
    // Checked first because listUrlText treats every number other than 1 as list 2.
    if (list != 1 && list != 2)
        throw DbError(QStringLiteral("There is no server list %1.").arg(list));
    const QString urlText = listUrlText(list, settings);
    if (urlText.isEmpty())
        throw DbError(QStringLiteral("No address is set for server list %1.").arg(list));
    // fromUserInput accepts an address typed without a scheme and adds one.
    const QUrl url = QUrl::fromUserInput(urlText);
    if (!url.isValid())
        throw DbError(QStringLiteral("The address of server list %1 is not valid.").arg(list));

    const QByteArray body = fetch(url, settings.ServerListTimeout);

    // Only the address element asked for is required; a list without "ip2" still serves lookups
    // that use "ip".
    const QString addressElement = useSecondAddress ? QStringLiteral("ip2") : QStringLiteral("ip");
    const QStringList wanted = {addressElement, QStringLiteral("dbname"), QStringLiteral("sa"),
                                QStringLiteral("password")};
    const QHash<QString, QString> values = readListValues(body, wanted, shown(url));
    for (const QString &name : wanted)
        if (!values.contains(name))
            throw DbError(QStringLiteral("The server list %1 has no element \"%2\".").arg(shown(url), name));

    ServerListEntry e;
    e.address = values.value(addressElement).trimmed();
    e.dbName = values.value(QStringLiteral("dbname")).trimmed();
    e.user = values.value(QStringLiteral("sa")).trimmed();
    // Not trimmed, unlike the other texts, since blanks can belong to a password.
    e.password = values.value(QStringLiteral("password"));
    return e;
}

void ResolveServerName(const QString &server, QString &database, QString &user, QString &password,
                       QString &resolvedServer, QString *resolvedDBName)
{
    ResolveServerName(server, database, user, password, resolvedServer, resolvedDBName,
                      HostedServerSettings::current());
}

// The password argument works both ways: it comes in as typed and, for a row with a DBName, goes
// out replaced.
void ResolveServerName(const QString &server, QString &database, QString &user, QString &password,
                       QString &resolvedServer, QString *resolvedDBName,
                       const HostedServerSettings &settings)
{
    if (resolvedDBName)
        resolvedDBName->clear();
    resolvedServer = server;

    // An empty stem would match every name: it means "no hosted names".
    const QString &stem1 = settings.HostedServerStem1;
    const QString &stem2 = settings.HostedServerStem2;
    int list = 0;
    bool second = false;
    QString lookupName = server;
    // Endings are tested before beginnings. With stem "velto-host.", the name "shop1.velto-host."
    // is looked up as "shop1.", keeping its dot, while "velto-host.shop1" is looked up whole.
    if (!stem1.isEmpty() && server.endsWith(stem1, Qt::CaseSensitive)) {
        list = 1;
        second = true;
        lookupName.chop(stem1.size());
    } else if (!stem1.isEmpty() && server.startsWith(stem1, Qt::CaseSensitive)) {
        list = 1;
    } else if (!stem2.isEmpty() && server.endsWith(stem2, Qt::CaseSensitive)) {
        list = 2;
        second = true;
        lookupName.chop(stem2.size());
    } else if (!stem2.isEmpty() && server.startsWith(stem2, Qt::CaseSensitive)) {
        list = 2;
    }
    if (list == 0)
        return;

    const ServerListEntry entry = ReadServerList(list, second, settings);

    QString ip, dbName, dbPassword;
    {
        // The inner block destroys the query and the database handle before conn closes the
        // connection; Qt expects no handle to be in use when a connection is removed.
        TempConnection conn;
        {
            const QSqlDatabase dir = pgOpen(conn.name, entry.address, entry.dbName, entry.user,
                                            entry.password);
            // The ordering makes the choice repeatable when several rows share a DnsName.
            QSqlQuery q = sqlExec(dir,
                                  QStringLiteral("select IP, DBName, DBPSW from JBUser where DnsName = :name "
                                                 "order by DBName, IP limit 1"),
                                  {{QStringLiteral("name"), lookupName}});
            // Without a row all three texts stay empty, neither branch below applies and the
            // server keeps the name passed in.
            if (q.next()) {
                ip = q.value(0).toString();
                dbName = q.value(1).toString();
                dbPassword = q.value(2).toString();
            }
        }
    }

    if (!dbName.isEmpty()) {
        resolvedServer = entry.address;
        database = dbName;
        if (resolvedDBName)
            *resolvedDBName = dbName;
        user = entry.user;
        // The comparison reads the typed password before the assignment overwrites it. A mismatch
        // throws nothing here; callers detect it with IsRefusedPassword.
        password = dbPassword == password ? entry.password : refusedPassword();
    } else if (!ip.isEmpty()) {
        // Database, user and password stay as the caller passed them, and *resolvedDBName stays
        // empty.
        resolvedServer = ip;
    }
}

bool IsRefusedPassword(const QString &password)
{
    // The prefix is enough, since the random digits are not kept anywhere to compare with.
    return password.startsWith(refusedPrefix());
}
