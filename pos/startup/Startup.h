#pragma once
#include <QString>

#include <functional>

namespace till {

class ServerStore;

// The windows start-up opens, behind one interface, so that start-up runs
// with scripted answers in tests and with the real dialogs in the program.
class StartupDialogs {
public:
    virtual ~StartupDialogs() = default;
    // TfrmLoginOptions: 0 no choice (Esc), 1 linked-net sale, 2 off-net sale.
    virtual int LoginOptions() = 0;
    // TfrmConnectToServer on its server page: true when a connection that
    // works was saved into ConnectSet (blnIsConnected).
    virtual bool ConnectToServer() = 0;
    // TfrmSelectShop: true when the till claimed a shop (blnSelect).
    virtual bool SelectShop() = 0;
    // TfrmConnectToServer on its login page: true when a cashier logged in
    // (blnIsLogin).
    virtual bool CashierLogin() = 0;
};

// The till's start-up, in this order: the work mode; for linked-net the
// server (the server page when ConnectSet is incomplete, the off-net
// question when the server cannot be reached); the local store
// "SysFile/Velto.mdb" below `programFolder`; the shop (off-net a till without
// one stops, online it claims one); online the date check; InitShopInfo; the
// cashier (the demo cashier on a demo set, else the login page); online the
// settings copy (InitShopSysSet) and the incremental download. False ends
// the program: every reason has been shown.
bool IniMain(StartupDialogs &dialogs, const QString &programFolder);

// Linked-net start: connects with the saved ConnectSet (opening the server
// page first when ServerName or DBAName is empty). True when online, or when
// the cashier answers Yes to working off-net; false ends start-up.
bool InitConnectToServer(StartupDialogs &dialogs);

// Connects conServer to the register database of `Server`, finds the POS
// account set there and switches to it: PosContext.Online becomes true, and
// PosContext.DemoData when the set's database name begins with "Demo"
// (letter case counts). False, with PosContext.Online false, otherwise.
bool ConnectAccountDatabase(const QString &Server, const QString &User, const QString &Password);

// Opens `store` on `Database` of `Server` (empty: "."; a hosted name is
// resolved and PosContext.ResolvedDBName recorded), connect time-out 50 s,
// statements 80 s, under the wait window. False when that fails; no message.
bool ConnectServer(ServerStore &store, const QString &Server, const QString &User, const QString &Database,
                   const QString &Password);

// The POS account set of the register conServer is open on: the one whose
// DBName is PosContext.ResolvedDBName when a hosted name was resolved, else
// the one with PosFlag 1; conServer switches to it. Each failure shows its
// message ("The POS account book is not found! Set it in the server
// please!", "Can not connect with the POS account book!").
bool FindPosAccountDatabase(QString &DBName);

// Opens the local store (never creates it): a missing file gives ShowHint
// "Can not find the local database file!", a file that is not the till's
// store "Can not connect with local server!".
bool OpenLocalStore(const QString &FileName);

// The till has a shop in SysSet (ShopNo and StoreNo), which online exists on
// the server.
bool CheckShopSettings();

// How a shop claim ended.
enum class ShopClaim { Claimed, Taken, Failed };
// Claims the shop `ShopNo` for this till on the server: one conditional
// update (IsRegist 0 or NULL becomes 1), then SysSet ShopNo and StoreNo,
// committed together. Taken when another till claimed it first (nothing
// written); Failed (the error shown) when the update or the settings file
// failed.
ShopClaim ClaimShop(const QString &ShopNo, const QString &StoreNo);
// The message for a shop another till claimed first.
QString ShopTakenText(const QString &ShopName);

// The work-mode switch of the home screen and the sale screen: online ->
// off-net at once; off-net -> connects with ConnectSet and runs the online
// start-up steps (no download), and on failure shows " switching to
// [linked-net sale] has failed,Reason: can not connect with the server!."
// and returns false.
bool ConnectFromSettings();

// The wait window shown while connecting ("Connecting with the server
// ,please wait..........."): called with true before and false after. The
// program installs one; without it nothing is shown.
void SetConnectingWindow(std::function<void(bool shown)> window);

// The built-in demo cashier, logged in on a demo set without the login page.
inline const char *const DemoCashierNo = "1111000001";
inline const char *const DemoCashierCode = "001";
inline const char *const DemoCashierName = "Demo cashier";

} // namespace till
