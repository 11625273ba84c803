/*
 * Takes the till from the choice of work mode to a logged-in cashier, and later switches it
 * between server and off-net work. IniMain runs the steps in order: server, local store, shop,
 * shop settings, cashier, and when online the download and the start steps. Connecting goes
 * through the register database to find the account book. PosContext carries results between the
 * steps, above all Online, which tells later ones whether to use the server, and the settings file
 * name, which must be set before a stored setting is read.
 */
#include "pos/startup/Startup.h"

#include "common/HostedServer.h"
#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/Scrambler.h"
#include "common/ServerConnection.h"
#include "common/SystemInfo.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"
#include "pos/core/OnlineStart.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/core/TillSeams.h"

#include <QDir>
#include <QSqlQuery>

namespace till {

namespace {

// Kept inside a function, so it exists from the first call on. Until SetConnectingWindow gives
// one, the function is empty and ConnectServer skips it.
std::function<void(bool)> &connectingWindow()
{
    static std::function<void(bool)> window;
    return window;
}

void box(const QString &caption, const QString &text, MsgIcon icon)
{
    MessageService::current().show(caption, text, icon, MsgButtons::Ok);
}

struct ServerLogin {
    QString server, user, password;
};

ServerLogin readConnectSet()
{
    const IniFile ini(PosContext.IniFileName);
    return {ini.value(IniSection::ConnectSet, QStringLiteral("ServerName")),
            ini.value(IniSection::ConnectSet, QStringLiteral("DBAName")),
            DecodeText(ini.value(IniSection::ConnectSet, QStringLiteral("DBAPSW")))};
}

QString sysSet(const QString &key)
{
    return ReadIniString(PosContext.IniFileName, IniSection::SysSet, key);
}

// Online: the server's day and the till's must agree; a difference is only
// a warning.
void checkTillDate()
{
    // Compares calendar days, not the time between the clocks: 23:59 here against 00:01 on the
    // server gives two different days and the warning, while 08:00 against 20:00 on the same day
    // passes.
    const QString serverDay = Stores::instance().server().GetServerTime().toString(QStringLiteral("yyyy-MM-dd"));
    const QString tillDay = Clock::current().now().toString(QStringLiteral("yyyy-MM-dd"));
    if (serverDay != tillDay)
        box(QString(), QStringLiteral("This pos machine's date  is not consistent with the server  date,Please correct it!"),
            MsgIcon::Information);
}

} // namespace

void SetConnectingWindow(std::function<void(bool)> window)
{
    connectingWindow() = std::move(window);
}

// False leaves the store closed, whichever step failed. The name is resolved first because that
// call can change database, user and password and fills in the host; the password is therefore
// checked after it, on the value the connection will use.
bool ConnectServer(ServerStore &store, const QString &Server, const QString &User, const QString &Database,
                   const QString &Password)
{
    QString database = Database, user = User, password = Password, host, resolved;
    try {
        ResolveServerName(Server.isEmpty() ? QStringLiteral(".") : Server, database, user, password, host, &resolved);
    } catch (const DbError &) {
        store.close();
        return false;
    }
    PosContext.ResolvedDBName = resolved;
    if (IsRefusedPassword(password)) {
        store.close();
        return false;
    }
    const auto &window = connectingWindow();
    if (window)
        window(true);
    // A failed open is noted here rather than returned at once, so the connecting window still
    // gets its false after the true.
    bool ok = true;
    try {
        store.open(host, database, user, password);
    } catch (const DbError &) {
        store.close();
        ok = false;
    }
    if (window)
        window(false);
    return ok;
}

// With several books flagged, the one with the lowest AccountNo wins, since only the first row is
// read. A false return has told the user why but leaves the store open; ConnectAccountDatabase
// closes it.
bool FindPosAccountDatabase(QString &DBName)
{
    ServerStore &server = Stores::instance().server();
    std::unique_ptr<ScopedConnection> registerDb; // outlives the query on it
    QSqlQuery row;
    if (!PosContext.ResolvedDBName.isEmpty()) {
        // A hosted name opened the account set itself; its register row is
        // read on a connection of its own.
        registerDb = std::make_unique<ScopedConnection>(server.db(), RegisterDatabaseName());
        row = sqlExec(registerDb->db(),
                      QStringLiteral("select AccountNo, DBName from AccountInfo where DBName = :db order by AccountNo"),
                      {{"db", PosContext.ResolvedDBName}});
    } else {
        row = server.exec(QStringLiteral("select AccountNo, DBName from AccountInfo where coalesce(PosFlag, 0) = 1"
                                         " order by AccountNo"));
    }
    if (!row.next()) {
        box(QStringLiteral("Error"), QStringLiteral("The POS account book is not found! Set it in the server please!"),
            MsgIcon::Error);
        return false;
    }
    DBName = row.value(1).toString();
    // The result is released before the switch, because an active query could still hold the
    // connection whose database is about to change.
    row.finish();
    if (!UseDatabase(server.connectionName(), DBName)) {
        box(QStringLiteral("Error"), QStringLiteral("Can not connect with the POS account book!"), MsgIcon::Error);
        return false;
    }
    return true;
}

// Online is false for the whole attempt and turns true only when the account book is in use, so a
// failed attempt leaves the till off-net. The store is asked for the register database first and
// moved to the book found there.
bool ConnectAccountDatabase(const QString &Server, const QString &User, const QString &Password)
{
    ServerStore &server = Stores::instance().server();
    PosContext.Online = false;
    if (!ConnectServer(server, Server, User, RegisterDatabaseName(), Password))
        return false;
    QString dbName;
    bool found = false;
    try {
        found = FindPosAccountDatabase(dbName);
    } catch (const DbError &) {
        box(QStringLiteral("Error"), QStringLiteral("Can not get the data of account book!"), MsgIcon::Error);
    }
    if (!found) {
        server.close();
        return false;
    }
    PosContext.Online = true;
    // The match is case-sensitive and on the start of the name: DemoShop counts, demoShop and
    // ShopDemo do not.
    PosContext.DemoData = dbName.startsWith(QLatin1String("Demo"), Qt::CaseSensitive);
    return true;
}

// True means the start may go on, not that the server is connected: it is also the answer when the
// user agrees to work off-net, and then Online is false. The dialog comes up only when the stored
// server or user name is empty; an empty password alone does not open it.
bool InitConnectToServer(StartupDialogs &dialogs)
{
    ServerLogin login = readConnectSet();
    if (login.server.isEmpty() || login.user.isEmpty()) {
        if (!dialogs.ConnectToServer())
            return false;
        login = readConnectSet();
    }
    ConnectAccountDatabase(login.server, login.user, login.password);
    if (PosContext.Online)
        return true;
    return MessageService::current().show(
               QString(),
               QStringLiteral("Can not connect with the server! You can use the [off-net sale] mode only now, \n"
                              " Do you want use the [off-net sale ] mode? "),
               MsgIcon::Question, MsgButtons::YesNo)
           == MsgAnswer::Yes;
}

// Closes the store first, so it can be called again with one already open. A missing file has its
// own message; the other failures share one text.
bool OpenLocalStore(const QString &FileName)
{
    LocalStore &store = local();
    store.close();
    try {
        store.open(FileName);
    } catch (const LocalStoreError &e) {
        if (e.kind() == LocalStoreError::Missing)
            ShowHint(QStringLiteral("Can not find the local database file!"));
        else
            box(QStringLiteral("Error"), QStringLiteral("Can not connect with local server!"), MsgIcon::Error);
        return false;
    } catch (const DbError &) {
        box(QStringLiteral("Error"), QStringLiteral("Can not connect with local server!"), MsgIcon::Error);
        return false;
    }
    return true;
}

// Off-net the stored numbers are taken as they are, without asking the server. Online the shop
// must also exist there; a false then sends IniMain to the shop dialog.
bool CheckShopSettings()
{
    const QString shopNo = sysSet(QStringLiteral("ShopNo"));
    if (shopNo.isEmpty() || sysSet(QStringLiteral("StoreNo")).isEmpty())
        return false;
    if (!PosContext.Online)
        return true;
    return Stores::instance().server().exec(QStringLiteral("select 1 from QTShop where ShopNo = :no"), {{"no", shopNo}}).next();
}

QString ShopTakenText(const QString &ShopName)
{
    return QStringLiteral("The shop [%1] has just been chosen by another till! Please choose another shop.").arg(ShopName);
}

// The claim lives in two places, the server row and this till's settings file, and they must
// agree. The file is written inside the transaction: a failed write returns before the commit, and
// a failed commit puts the old numbers back. Committing first could leave a shop claimed on the
// server that no till's settings name.
ShopClaim ClaimShop(const QString &ShopNo, const QString &StoreNo)
{
    ServerStore &server = Stores::instance().server();
    try {
        PosStore::Transaction work(server);
        // Only a shop no till holds yet: of two tills claiming it at once,
        // the second finds the row changed and claims nothing.
        const int claimed = server.command(
            QStringLiteral("update QTShop set IsRegist = 1 where ShopNo = :no and coalesce(IsRegist, 0) = 0"),
            {{"no", ShopNo}});
        // Zero rows changed means the shop is held or gone; the settings file has not been touched
        // yet.
        if (claimed != 1)
            return ShopClaim::Taken;
        IniFile ini(PosContext.IniFileName);
        const QString oldShop = ini.value(IniSection::SysSet, QStringLiteral("ShopNo"));
        const QString oldStore = ini.value(IniSection::SysSet, QStringLiteral("StoreNo"));
        ini.setValue(IniSection::SysSet, QStringLiteral("ShopNo"), ShopNo);
        ini.setValue(IniSection::SysSet, QStringLiteral("StoreNo"), StoreNo);
        if (!ini.save()) {
            ShowError(QStringLiteral("The settings file %1 cannot be written: %2").arg(ini.fileName(), ini.errorString()));
            return ShopClaim::Failed;
        }
        try {
            work.commit();
        } catch (const DbError &) {
            ini.setValue(IniSection::SysSet, QStringLiteral("ShopNo"), oldShop);
            ini.setValue(IniSection::SysSet, QStringLiteral("StoreNo"), oldStore);
            ini.save();
            // Goes on to the outer handler, which shows the reason and returns Failed.
            throw;
        }
        return ShopClaim::Claimed;
    } catch (const DbError &e) {
        ShowError(QStringLiteral("Choosing the shop has failed! Reason: ") + e.message());
        return ShopClaim::Failed;
    }
}

// A switch that works both ways. From online it only clears the flag and keeps the connection;
// from off-net it closes that connection and connects anew with the stored login. False leaves the
// till off-net.
bool ConnectFromSettings()
{
    if (PosContext.Online) {
        PosContext.Online = false;
        return true;
    }
    Stores::instance().server().close();
    const ServerLogin login = readConnectSet();
    if (ConnectAccountDatabase(login.server, login.user, login.password)) {
        // Back on the server: what start-up does after connecting (settle
        // the shift amounts an interrupted save left, move the bill serial
        // past the server's numbers); the download is not repeated.
        RunOnlineStartSteps();
        return true;
    }
    box(QStringLiteral("Hint"),
        QStringLiteral(" switching to [linked-net sale] has failed,Reason: ") + QStringLiteral("can not connect with the server!")
            + QStringLiteral("."),
        MsgIcon::Information);
    return false;
}

bool IniMain(StartupDialogs &dialogs, const QString &programFolder)
{
    PosContext.Online = false;
    PosContext.DemoData = false;
    PosContext.DialogBorderFlag = GetWindowsVersionName() == QLatin1String("Windows Xp");
    const int mode = dialogs.LoginOptions();
    // Must come before the connection and the shop check, which read this file through PosContext.
    PosContext.IniFileName = PosSettingsFile(programFolder);
    const QString storeFile = QDir(programFolder).filePath(QStringLiteral("SysFile/Velto.mdb"));
    try {
        if (mode != 1 && mode != 2)
            return false;
        if (mode == 1 && !InitConnectToServer(dialogs))
            return false;
        // Opened in both modes, so a till that sells online has its local store too.
        if (!OpenLocalStore(storeFile))
            return false;
        if (!CheckShopSettings()) {
            // Off-net here can also mean that linked-net was chosen, the connection failed and the
            // user agreed to go on. Claiming a shop needs the server, so the start ends in both
            // cases.
            if (!PosContext.Online) {
                box(QStringLiteral("Hint"),
                    QStringLiteral("Can not connect with the server,unable to choose the shop! \n Please choose the "
                                   "Linked-Net Sale mode to choose shop."),
                    MsgIcon::Error);
                return false;
            }
            if (!dialogs.SelectShop())
                return false;
        }
        if (PosContext.Online)
            checkTillDate();
        // Comes after the shop dialog, so that a shop just claimed is already in the settings
        // file. An empty text means success.
        const QString settingsFault = InitShopInfo(byMode());
        if (!settingsFault.isEmpty()) {
            ShowError(settingsFault);
            return false;
        }
        if (PosContext.DemoData) {
            ShowHint(QStringLiteral("What you are using now is Demo Data, pls enter proscemiun   main  interface and,\n"
                                    "press Ctrl+Alt+Shift+C to delete data when you want to use it formally."));
            PosContext.CashierNo = QString::fromLatin1(DemoCashierNo);
            PosContext.CashierCode = QString::fromLatin1(DemoCashierCode);
            PosContext.CashierName = QString::fromLatin1(DemoCashierName);
        } else if (!dialogs.CashierLogin()) {
            return false;
        }
        if (PosContext.Online) {
            // A failed write is reported but does not stop the start.
            if (!InitShopSysSet(Stores::instance().server()))
                ShowError(QStringLiteral("The settings file %1 cannot be written.").arg(PosContext.IniFileName));
            TillSeams::current().DownloadBaseData(1);
            RunOnlineStartSteps();
        }
        return true;
    } catch (const DbError &e) {
        ShowError(QStringLiteral("The till cannot start: ") + e.message());
        return false;
    }
}

} // namespace till
