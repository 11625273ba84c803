#pragma once
#include <QString>

// Hosted server names. A customer whose database lives on a hosting server
// types a short name instead of a server address; a name that begins or ends
// with one of two configured stems (for example "shop1.velto-host." or
// "velto-host.shop1") is looked up in a central directory, whose own address
// comes from a server list on the web.
//
// The four settings are kept by each program in its settings file, section
// "HostedServer" (keys HostedServerStem1, HostedServerStem2,
// ServerListAddress1, ServerListAddress2, and ServerListTimeout in seconds).
// Their defaults are empty: no name is hosted and no list is ever fetched.
// Start-up loads them with load() and installs them with setCurrent().
struct HostedServerSettings {
    QString HostedServerStem1;  // a stem ending in "."; names with it use list 1
    QString HostedServerStem2;  // a second stem, names with it use list 2
    QString ServerListAddress1; // web address of list 1 (file "/UploadFile/db.xml")
    QString ServerListAddress2; // web address of list 2 (file "/uploadfiles/db.xml")
    int ServerListTimeout = 20; // seconds to wait for a server list

    // The settings in use by this process (main thread only).
    static const HostedServerSettings &current();
    static void setCurrent(const HostedServerSettings &settings);
    // Reads section "HostedServer" of an INI file; absent keys keep their defaults.
    static HostedServerSettings load(const QString &iniFile);
};

// One entry of a server list: where the central directory is and how to log in.
struct ServerListEntry {
    QString address;  // server of the central directory (`ip` or `ip2`)
    QString dbName;   // the directory database (`dbname`)
    QString user;     // `sa`
    QString password; // `password`
};

// Fetches server list 1 or 2 (ServerListAddress1 + "/UploadFile/db.xml" or
// ServerListAddress2 + "/uploadfiles/db.xml") and reads the texts of the root
// element's children `ip2` (useSecondAddress) or `ip`, then `dbname`, `sa` and
// `password`. A list that cannot be fetched in time, is larger than 1 MB, is
// not well-formed XML, has a document type declaration (no DTDs, hence no
// entities), has one of those texts longer than 4096 characters or lacks one
// of those elements throws DbError.
ServerListEntry ReadServerList(int list, bool useSecondAddress);
ServerListEntry ReadServerList(int list, bool useSecondAddress, const HostedServerSettings &settings);

// Resolves a server name. `resolvedServer` starts as `server`; a name that is
// not hosted is left as it is and nothing else happens. A hosted name picks
// its list by the first rule that holds (stems compared with letter case):
// ends with stem 1 → list 1, second address; begins with stem 1 → list 1,
// first address; the same for stem 2 with list 2. The central directory
// named by the list is opened (a temporary connection of its own) and the row
// of its table JBUser whose DnsName is the name (less the stem when the name
// ends with it) is read:
// - a row with a DBName: the server becomes the list's address, `database`
//   and `*resolvedDBName` the row's DBName, `user` the list's user, and
//   `password` the list's password when the row's DBPSW equals the password
//   passed in, otherwise a dummy that no server accepts (IsRefusedPassword;
//   ConnectServer and TestServerConnection fail on it without trying);
// - otherwise a row with an IP: the server becomes that IP.
// `*resolvedDBName` is cleared first. Errors of the server list and of the
// directory (DbError) reach the caller.
void ResolveServerName(const QString &server, QString &database, QString &user, QString &password,
                       QString &resolvedServer, QString *resolvedDBName = nullptr);
void ResolveServerName(const QString &server, QString &database, QString &user, QString &password,
                       QString &resolvedServer, QString *resolvedDBName,
                       const HostedServerSettings &settings);

// True for the dummy password a hosted name with the wrong password gets. It
// starts with a control character nobody can type into a password box and is
// random on every call.
bool IsRefusedPassword(const QString &password);
