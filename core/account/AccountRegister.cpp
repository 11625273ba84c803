/*
 * Lists, opens, hides and deletes account sets and checks the operators who log on to them. Two
 * connections run through the code: registerDb carries the AccountInfo rows, while shared carries
 * the open set with its JBUser operators and log. The steps build on each other: ConnectRegister,
 * EnsureAccountRegister, a listing, GetAccountSet with the chosen row, then LoginOperator, which
 * needs the open set and the LoginContext filled before it. A QSqlDatabase is a handle, so a
 * function that takes one by const reference can still reopen or close the caller's connection.
 * Plain reads and updates let DbError through, whereas GetAccountSet, DeleteAccountSet and
 * WriteAccountLog turn the ones they catch into a message or a warning.
 */
#include "core/account/AccountRegister.h"

#include "core/routines/UserLog.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/Scrambler.h"
#include "common/ServerConnection.h"
#include "common/SystemInfo.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/Numbering.h"
#include "common/Password.h"
#include "core/routines/Rights.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

const QString kUnknownUser = QStringLiteral("The User Name imported is wrong!");
const QString kWrongPassword = QStringLiteral("The password imported is wrong!");
const QString kStopped = QStringLiteral("该用户帐号已停止！请与系统管理员联系");
const QString kOnlyAdmin = QStringLiteral("Olny administrator can do it!");
const QString kDeleteQuestion = QStringLiteral("Alarm: Are you sure to delete the Account-book?");
const QString kDeleteFailed = QStringLiteral(
    "Deleting the account book has failed. The reason: Maybe there is someone using the account book.");
const QString kDeleteFailedReason = QStringLiteral("Deleting the account book has failed. The reason: ");
const QString kDeleteInUse = QStringLiteral(
    "The account book in use can not be deleted! Please change to another account book first.");
const QString kDeleteNoAdmin = QStringLiteral(
    "The database of the account book does not exist. Please enter another account book as a system "
    "administrator to delete it.");

const QString kSysSet = QStringLiteral("SysSet");
const QString kSelect = QStringLiteral("Select");

// Shared by listSql and ReadAccountInfo, so both give the same fields. The order is free, because
// accountFrom looks columns up by name.
const QString kColumns = QStringLiteral(
    "AccountNo, AccountName, DBName, SqlPath, VersionFlag, PosFlag, UseOA, OrgDptNo, HideFlag, Statues,"
    " StorageCountType, GetBillType, OrderNoLength, MinusStorage, UnderCostSale, PrintPrivew, DayAlarm,"
    " BirthAlarm, AlarmBeforeDay, SGetPriceType, BuyPriceType, CPriceX, CPriceY");


// A register row from anything that gives a column's value by name.
template <class ValueOf>
TAccountInfo accountFrom(ValueOf value)
{
    // The single mapping from columns to fields, for query rows and the list's DataSet alike. A
    // new column has to be added here, in kColumns and in TAccountInfo; one missing from kColumns
    // would read as 0, false or empty instead of raising an error.
    TAccountInfo a;
    a.AccountNo = value("AccountNo").toInt();
    a.AccountName = value("AccountName").toString();
    a.DBName = value("DBName").toString();
    a.SqlPath = value("SqlPath").toString();
    a.VersionFlag = value("VersionFlag").toInt();
    a.PosFlag = value("PosFlag").toInt();
    a.UseOA = value("UseOA").toBool();
    a.OrgDptNo = value("OrgDptNo").toString();
    a.HideFlag = value("HideFlag").toInt();
    a.Statues = value("Statues").toInt();
    a.StorageCountType = value("StorageCountType").toInt();
    a.GetBillType = value("GetBillType").toInt();
    a.OrderNoLength = value("OrderNoLength").toInt();
    a.MinusStorage = value("MinusStorage").toBool();
    a.UnderCostSale = value("UnderCostSale").toBool();
    a.PrintPrivew = value("PrintPrivew").toBool();
    a.DayAlarm = value("DayAlarm").toBool();
    a.BirthAlarm = value("BirthAlarm").toBool();
    a.AlarmBeforeDay = value("AlarmBeforeDay").toInt();
    a.SGetPriceType = value("SGetPriceType").toInt();
    a.BuyPriceType = value("BuyPriceType").toInt();
    a.CPriceX = value("CPriceX").toDouble();
    a.CPriceY = value("CPriceY").toDouble();
    return a;
}

// Needs a query that stands on a row, so callers run next() first. For a QSqlQuery argument this
// overload is preferred to the template, which it then calls with a lambda.
TAccountInfo accountFrom(const QSqlQuery &q)
{
    // Taken once per row, because record() builds a new object at each call. A name that is not in
    // the result gives index -1, for which value() returns an invalid QVariant.
    const QSqlRecord r = q.record();
    return accountFrom([&](const char *name) { return q.value(r.indexOf(QLatin1String(name))); });
}

// The list's statement: the sets the wizard shows, by number.
QString listSql(const QString &resolvedDBName, SqlParams &params)
{
    // Without coalesce a row whose HideFlag is null would drop out of the list, since null = 0 is
    // not true in SQL.
    QString sql = QStringLiteral("select %1 from AccountInfo where VersionFlag = 10 and coalesce(HideFlag, 0) = 0")
                      .arg(kColumns);
    // Placeholder and parameter are added together: a statement without :db must go out with an
    // empty parameter list.
    if (!resolvedDBName.isEmpty()) {
        sql += QStringLiteral(" and DBName = :db");
        params << qMakePair(QStringLiteral("db"), QVariant(resolvedDBName));
    }
    // The order gives positions a meaning: index 0, the fallback of CurrentAccountIndex, is the
    // set with the lowest AccountNo.
    return sql + QStringLiteral(" order by AccountNo");
}

// Where a named connection stands, to put it back after a failed switch.
struct ConnectionPlace {
    QString name, host, database, user, password, options;
    int port = -1;
    bool open = false;

    static ConnectionPlace of(const QSqlDatabase &db)
    {
        ConnectionPlace p;
        p.name = db.connectionName();
        p.host = db.hostName();
        p.port = db.port();
        p.database = db.databaseName();
        p.user = db.userName();
        p.password = db.password();
        p.options = db.connectOptions();
        p.open = db.isOpen();
        return p;
    }

    // Success means being back in the recorded state, not being open: a place recorded as closed
    // gives true once the settings are back. When the connection has since been removed there is
    // nothing to set, so only a place recorded as closed counts as restored.
    bool restore() const
    {
        if (name.isEmpty() || !QSqlDatabase::contains(name))
            return !open;
        // The false keeps database() from opening the connection, which it does by default. The
        // handle shares its connection with the callers' copies, so those move back too. Closing
        // comes first and open() last, because Qt applies host, database and the other settings
        // only when a connection is opened.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(options);
        return !open || db.open();
    }
};


} // namespace

// ---- Settings --------------------------------------------------------------

TServerLogin ReadServerLogin(const QString &configFile)
{
    const IniFile ini(configFile);
    TServerLogin login;
    login.ServerName = ini.value(kSysSet, QStringLiteral("servername"));
    login.User = ini.value(kSysSet, QStringLiteral("adm"));
    // Must stay the inverse of the EncodeText call in WriteServerLogin; changing one alone makes
    // stored passwords unreadable.
    login.Password = DecodeText(ini.value(kSysSet, QStringLiteral("admpsw")));
    return login;
}

bool WriteServerLogin(const QString &configFile, const TServerLogin &login)
{
    IniFile ini(configFile);
    ini.setValue(kSysSet, QStringLiteral("servername"), login.ServerName);
    ini.setValue(kSysSet, QStringLiteral("adm"), login.User);
    ini.setValue(kSysSet, QStringLiteral("admpsw"), EncodeText(login.Password));
    return ini.save(IniFileMode::OwnerOnly);
}

// ---- The register ----------------------------------------------------------

bool ConnectRegister(const TServerLogin &login, const QSqlDatabase &registerDb, const QString &registerName,
                     QString *resolvedDBName)
{
    // Returns false in every case, so a failing path can log and leave in one statement. It reads
    // LastConnectionError() at the moment of the call, so no other connection attempt may come
    // between the failure and warn.
    const auto warn = [](const char *what) {
        const auto e = LastConnectionError();
        qWarning("The account register could not be opened (%s): %s", what,
                 e ? qPrintable(e->message()) : "");
        return false;
    };
    // A local target, so the caller's *resolvedDBName stays untouched until a connection has
    // succeeded.
    QString resolved;
    if (ConnectServer(registerDb, login.ServerName, login.User, registerName, login.Password, &resolved)) {
        if (resolvedDBName)
            *resolvedDBName = resolved;
        // A hosted name leads to its account database; the register is beside it.
        if (registerDb.databaseName() != registerName && !UseDatabase(registerDb, registerName)) {
            // The temporary copy gets round the const reference, as close() is not a const method;
            // it shares the connection, so the caller's handle is closed as well.
            QSqlDatabase(registerDb).close();
            return warn("switch");
        }
        return true;
    }
    // The server may be there without a register yet: make it.
    if (!ConnectServer(registerDb, login.ServerName, login.User, QString(), login.Password, &resolved))
        return warn("server");
    if (resolvedDBName)
        *resolvedDBName = resolved;
    try {
        // Thrown rather than returned, so that a bad name takes the same way out as a failed
        // create: the outer catch closes the connection and logs the reason.
        if (!IsValidDatabaseName(registerName))
            throw DbError(QStringLiteral("\"%1\" is not a valid database name.").arg(registerName));
        if (pgDatabaseExists(registerDb, registerName)) {
            // It exists, so the first failure had another reason: report that one.
            ConnectServer(registerDb, login.ServerName, login.User, registerName, login.Password);
            return warn("register");
        }
        // 42P04 is PostgreSQL's state for a database that exists already. Two workstations can
        // both find no register in the test above; the slower one then gets 42P04 here and carries
        // on to UseDatabase like the faster one. Other errors go on to the outer catch.
        try {
            // A database name cannot be a bound parameter, hence the validity check above and the
            // quoting by sqlIdent.
            sqlExec(registerDb, QStringLiteral("create database %1").arg(sqlIdent(registerName)));
        } catch (const DbError &e) {
            if (e.sqlState() != QLatin1String("42P04")) // made by another workstation meanwhile
                throw;
        }
    } catch (const DbError &e) {
        QSqlDatabase(registerDb).close();
        qWarning("The account register could not be created: %s", qPrintable(e.message()));
        return false;
    }
    // Creating a database does not move the session into it, and PostgreSQL cannot change database
    // within a session, so the connection still has to be switched to the new register.
    if (!UseDatabase(registerDb, registerName)) {
        QSqlDatabase(registerDb).close();
        return warn("new register");
    }
    return true;
}

bool EnsureAccountRegister(const QString &programFolder, const QSqlDatabase &registerDb)
{
    // Only the table's existence is tested, not its columns. A column added to kColumns therefore
    // needs its own change on registers that already exist, because the script is not run for
    // them.
    if (ObjectExists(registerDb, QString(), QStringLiteral("AccountInfo")))
        return true;
    return RunSqlScript(registerDb, programFolder + QStringLiteral("/account.qel"));
}

QList<TAccountInfo> ListAccountSets(const QString &resolvedDBName, const QSqlDatabase &registerDb)
{
    SqlParams params;
    const QString sql = listSql(resolvedDBName, params);
    QSqlQuery q = sqlExec(registerDb, sql, params);
    QList<TAccountInfo> sets;
    while (q.next())
        sets << accountFrom(q);
    return sets;
}

std::optional<TAccountInfo> ReadAccountInfo(int accountNo, const QSqlDatabase &registerDb)
{
    QSqlQuery q = sqlExec(registerDb, QStringLiteral("select %1 from AccountInfo where AccountNo = :no").arg(kColumns),
                          {{QStringLiteral("no"), accountNo}});
    if (!q.next())
        return std::nullopt;
    return accountFrom(q);
}

int CurrentAccountIndex(const QList<TAccountInfo> &sets, const QString &configFile)
{
    if (sets.isEmpty())
        return -1;
    const QString last = ReadIniString(configFile, kSysSet, QStringLiteral("DBName"));
    // With sets "shop1" and "Shop2", a stored "SHOP2" gives 1 and a stored "old" gives 0. The
    // isEmpty test keeps a row with an empty DBName from matching when nothing is stored.
    for (int i = 0; i < sets.size(); ++i)
        if (!last.isEmpty() && sets[i].DBName.compare(last, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void OpenAccountList(DataSet &dtsAccount, const QString &configFile, const QString &resolvedDBName,
                     const QSqlDatabase &registerDb)
{
    SqlParams params;
    const QString sql = listSql(resolvedDBName, params);
    dtsAccount.open(registerDb, sql, params);
    static const char *const shown[][2] = {{"AccountNo", "No."},
                                           {"AccountName", "Name of Account"},
                                           {"DBName", "Name of Database"},
                                           {"PosFlag", "POS Account"}};
    // The names are copied first, so the hiding loop does not walk the field list while
    // setFieldVisible changes the fields.
    QStringList names;
    for (const auto &f : dtsAccount.fields())
        names << f.name;
    // Everything is hidden before the four columns are shown, so a column added to kColumns stays
    // out of the grid without a change here.
    for (const QString &name : std::as_const(names))
        dtsAccount.setFieldVisible(name, false);
    for (const auto &s : shown) {
        dtsAccount.setFieldVisible(QLatin1String(s[0]), true);
        dtsAccount.setFieldLabel(QLatin1String(s[0]), QString::fromUtf8(s[1]));
    }
    const QString last = ReadIniString(configFile, kSysSet, QStringLiteral("DBName"));
    // Makes the same choice as CurrentAccountIndex: the stored set when it is in the list,
    // otherwise the first row.
    if (last.isEmpty() || !dtsAccount.locate(QStringLiteral("DBName"), last, DataSet::LocateCaseInsensitive))
        dtsAccount.first();
}

// Goes through the same mapping as a query row, so a set picked in the list can be handed to
// GetAccountSet or DeleteAccountSet as it is.
TAccountInfo AccountInfoFromDataSet(const DataSet &dataSet)
{
    return accountFrom([&](const char *name) { return dataSet.value(QLatin1String(name)); });
}

void HideAccountSet(int accountNo, const QSqlDatabase &registerDb)
{
    sqlCommand(registerDb, QStringLiteral("update AccountInfo set HideFlag = 1 where AccountNo = :no"),
               {{QStringLiteral("no"), accountNo}});
}

void ShowAllAccountSets(const QSqlDatabase &registerDb)
{
    // Rows with a null HideFlag are not touched, as null <> 0 is not true; listSql already counts
    // them as shown.
    sqlCommand(registerDb, QStringLiteral("update AccountInfo set HideFlag = 0 where HideFlag <> 0"));
}

// ---- Choosing a set ----------------------------------------------------------

void FillLoginContext(const TAccountInfo &row, const QString &programFolder, const QString &configFile)
{
    const IniFile ini(configFile);
    // The operator fields are not set here: they keep the former operator until LoginOperator
    // replaces them.
    LoginContext.AccountNo = row.AccountNo;
    LoginContext.AccountName = row.AccountName;
    LoginContext.DBName = row.DBName;
    // The path is built from programFolder, not from row.SqlPath: "/opt/app" gives
    // "/opt/app/Data/", so the folder is passed without a closing slash.
    LoginContext.SqlPath = programFolder + QStringLiteral("/Data/");
    LoginContext.GetBillType = row.GetBillType;
    LoginContext.OrderNoLength = row.OrderNoLength;
    LoginContext.MinusStorage = row.MinusStorage;
    LoginContext.PrintPrivew = row.PrintPrivew;
    LoginContext.UseOA = row.UseOA;
    LoginContext.AlarmBeforeDay = row.AlarmBeforeDay;
    LoginContext.SGetPriceType = row.SGetPriceType;
    LoginContext.BuyPriceType = row.BuyPriceType;
    LoginContext.OrgDptNo = row.OrgDptNo;
    LoginContext.DefaultStoreNo = ini.value(kSelect, QStringLiteral("StoreNo"));
    LoginContext.DefaultClientNo = ini.value(kSelect, QStringLiteral("ClientNo"));
    LoginContext.DefaultSupplierNo = ini.value(kSelect, QStringLiteral("SupplierNo"));
}

bool GetAccountSet(const TAccountInfo &row, const QString &programFolder, const QString &configFile,
                   const QSqlDatabase &shared, const QSqlDatabase &registerDb)
{
    const QString failed = QStringLiteral("Cannot open the account book %1! Reason: ").arg(row.AccountName);
    // Connecting to another database ends the current session, and uncommitted work would be lost
    // with it. This test and the name check come before the connection is touched, so their early
    // returns have nothing to restore.
    if (Transaction::isActive(shared)) {
        ShowError(failed + QStringLiteral("a transaction is open on the account book in use."));
        return false;
    }
    if (!IsValidDatabaseName(row.DBName)) {
        ShowError(failed + QStringLiteral("\"%1\" is not a valid database name.").arg(row.DBName));
        return false;
    }
    const TServerLogin login = ReadServerLogin(configFile);
    // Has to be taken before ConnectServer, which puts new settings on the same connection.
    const ConnectionPlace before = ConnectionPlace::of(shared);
    // Doubles as the failure flag: still empty after the try block means the set is open. The
    // "unknown error" text keeps a failure without a recorded error from passing as success.
    QString reason;
    try {
        if (!ConnectServer(shared, login.ServerName, login.User, row.DBName, login.Password)) {
            const auto e = LastConnectionError();
            reason = e ? e->message() : QStringLiteral("unknown error");
        }
    } catch (const DbError &e) { // the hosted-server lookup
        reason = e.message();
    }
    if (!reason.isEmpty()) {
        // Runs before the message is shown, so whatever runs while it is on screen finds the
        // former set again. The error text is already held in reason, so reconnecting cannot
        // overwrite it.
        if (!before.restore())
            qWarning("The shared connection could not be reopened on %s", qPrintable(before.database));
        ShowError(failed + reason);
        return false;
    }
    FillLoginContext(row, programFolder, configFile);
    // A failed write does not undo the choice, because the set is already open; the stored name is
    // what CurrentAccountIndex and OpenAccountList use later to find the current row.
    if (!WriteIniString(configFile, kSysSet, QStringLiteral("DBName"), row.DBName))
        qWarning("The chosen account book could not be stored in %s", qPrintable(configFile));
    try {
        EnsureOrganCode(registerDb, shared);
    } catch (const DbError &e) {
        // The set is open; a missing register entry is written again next time.
        ShowError(e.message());
    }
    return true;
}

TLoginSnapshot TLoginSnapshot::take(const QSqlDatabase &shared)
{
    TLoginSnapshot s;
    s.m_context = LoginContext;
    s.m_clientRight = ClientRightCondition();
    // ConnectionPlace is local to this source file, so the header cannot hold one as a member; its
    // fields are copied one by one here and put together again in restore().
    const ConnectionPlace p = ConnectionPlace::of(shared);
    s.m_connectionName = p.name;
    s.m_host = p.host;
    s.m_port = p.port;
    s.m_database = p.database;
    s.m_user = p.user;
    s.m_password = p.password;
    s.m_options = p.options;
    s.m_open = p.open;
    return s;
}

bool TLoginSnapshot::restore() const
{
    // The login state goes back first, so it is restored even when the connection part below
    // returns false.
    LoginContext = m_context;
    SetClientRightCondition(m_clientRight);
    ConnectionPlace p;
    p.name = m_connectionName;
    p.host = m_host;
    p.port = m_port;
    p.database = m_database;
    p.user = m_user;
    p.password = m_password;
    p.options = m_options;
    p.open = m_open;
    // Avoids a needless reconnect. If the wizard was cancelled with "shop1" still open, the
    // session is left alone; if it had moved to "shop2", the database names differ and p.restore()
    // reopens "shop1".
    if (QSqlDatabase::contains(p.name)) {
        const QSqlDatabase now = QSqlDatabase::database(p.name, false);
        if (now.isOpen() == p.open && now.databaseName() == p.database && now.hostName() == p.host
            && now.port() == p.port && now.userName() == p.user)
            return true; // still where it was
    }
    return p.restore();
}

// ---- Operators -----------------------------------------------------------------

QStringList IniOperator(const QSqlDatabase &db)
{
    QSqlQuery q = sqlExec(db, QStringLiteral("select UserName from JBUser order by UserNo"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList AdminOperatorNames(const QSqlDatabase &db)
{
    // Uses the same SystemFlag = 1 condition as CheckAdminOPerator, so a name offered from this
    // list is also found by that check on the same database.
    QSqlQuery q = sqlExec(db, QStringLiteral("select UserName from JBUser where SystemFlag = 1 order by UserNo"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<TOperator> CheckOPerator(const QString &name, const QString &password, const QSqlDatabase &db)
{
    // The results are read by position below, so the select order matters: 3 is the password, 4
    // the StopFlag. If several rows match the name, only the first by UserNo is checked. A null
    // StopFlag counts as 0, not stopped.
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select UserNo, UserCode, UserName, coalesce(Password, ''),"
                                         " coalesce(StopFlag, 0) from JBUser where UserName = :name"
                                         " order by UserNo"),
                          {{QStringLiteral("name"), name}});
    if (!q.next()) {
        ShowError(kUnknownUser);
        return std::nullopt;
    }
    if (!VerifyPassword(q.value(3).toString(), password)) {
        ShowError(kWrongPassword);
        return std::nullopt;
    }
    // Tested after the password, so the message that an account is stopped appears only once the
    // right password was given.
    if (q.value(4).toInt() == 1) {
        ShowError(kStopped);
        return std::nullopt;
    }
    return TOperator{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

bool CheckAdminOPerator(const QString &name, const QString &password, const QSqlDatabase &db)
{
    // The SystemFlag condition is part of the query, so an unknown name and an ordinary operator's
    // name get the same hint. The check only answers yes or no: LoginContext keeps the operator
    // who is logged on.
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select coalesce(Password, ''), coalesce(StopFlag, 0) from JBUser"
                                         " where UserName = :name and SystemFlag = 1 order by UserNo"),
                          {{QStringLiteral("name"), name}});
    if (!q.next()) {
        ShowHint(kOnlyAdmin);
        return false;
    }
    if (!VerifyPassword(q.value(0).toString(), password)) {
        ShowError(kWrongPassword);
        return false;
    }
    if (q.value(1).toInt() == 1) {
        ShowError(kStopped);
        return false;
    }
    return true;
}

std::optional<TOperator> LoginOperator(const QString &name, const QString &password, const QSqlDatabase &db)
{
    const std::optional<TOperator> op = CheckOPerator(name.trimmed(), password.trimmed(), db);
    if (!op)
        return op;
    // Worked out before LoginContext is changed: if it throws, the former operator and the former
    // client condition both stay in force instead of a mix of old and new.
    const SqlCondition visible = ClientRightWhere(op->UserNo, op->UserCode);
    LoginContext.UserNo = op->UserNo;
    LoginContext.UserCode = op->UserCode;
    LoginContext.UserName = op->UserName;
    SetClientRightCondition(visible);
    // A log line that cannot be written does not stop the login: WriteAccountLog catches the
    // DbError, and its false is dropped here.
    if (!LoginContext.OrgDptNo.isEmpty())
        WriteAccountLog(QStringLiteral("Log on system"), op->UserName, db);
    return op;
}

bool SetOperatorPassword(const QString &UserNo, const QString &password, const QSqlDatabase &db)
{
    // Looks the operator up although nothing is written, so that the result means the same on both
    // paths: true when UserNo exists.
    if (password.isEmpty())
        return sqlScalar(db, QStringLiteral("select exists (select 1 from JBUser where UserNo = :no)"),
                         {{QStringLiteral("no"), UserNo}})
            .toBool();
    // The number of updated rows tells whether the operator exists. As only a hash is stored, a
    // login check has to go through VerifyPassword and cannot compare texts.
    return sqlCommand(db, QStringLiteral("update JBUser set Password = :pw where UserNo = :no"),
                      {{QStringLiteral("pw"), HashPassword(password)}, {QStringLiteral("no"), UserNo}})
           > 0;
}

// ---- Logging -------------------------------------------------------------------

bool WriteAccountLog(const QString &content, const QString &userName, const QSqlDatabase &db)
{
    // A connection that is not open gives false without a warning; this happens, for example, when
    // DeleteAccountSet removes a set while none is open.
    if (!db.isValid() || !db.isOpen())
        return false;
    try {
        InsertUserLog(db, userName, content);
    } catch (const DbError &e) {
        qWarning("The operation log line \"%s\" could not be written: %s", qPrintable(content),
                 qPrintable(e.message()));
        return false;
    }
    return true;
}

// ---- Deleting a set --------------------------------------------------------------

int DeleteMSDBRecord(int accountNo, const QSqlDatabase &registerDb)
{
    // Gives 0 when the row is already gone. DeleteAccountSet does not look at the count, so that
    // case still ends as a successful deletion.
    return sqlCommand(registerDb, QStringLiteral("delete from AccountInfo where AccountNo = :no"),
                      {{QStringLiteral("no"), accountNo}});
}

bool DeleteAccountSet(const TAccountInfo &set, const AdminConfirm &confirm, const QSqlDatabase &registerDb,
                      const QSqlDatabase &shared)
{
    // Letter case is ignored, so "Shop1" and "shop1" count as the same database. Without this test
    // the later steps would aim at the database this program is itself connected to.
    if (shared.isOpen() && shared.databaseName().compare(set.DBName, Qt::CaseInsensitive) == 0) {
        ShowHint(kDeleteInUse);
        return false;
    }
    if (MessageService::current().show(QStringLiteral("Hint"), kDeleteQuestion, MsgIcon::Information,
                                       MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return false;

    // Declared outside the try block because Confirmed and UserName are still needed after it. It
    // starts as not confirmed.
    TAdminConfirmation admin;
    bool exists = false;
    try {
        // A name the server cannot hold names no database: only the row is left.
        exists = pgDatabaseExists(registerDb, set.DBName);
        if (exists) {
            // The connection lives only in this block and so is gone before DropDatabase runs;
            // PostgreSQL refuses to drop a database that still has a session.
            const ScopedConnection own(registerDb, set.DBName);
            // An empty callback counts as a refusal: the default TAdminConfirmation has Confirmed
            // false, and the deletion ends below with nothing changed.
            admin = confirm ? confirm(own.db()) : TAdminConfirmation{};
        } else {
            // The confirmation needs a JBUser table to check against, so an open connection alone
            // is not enough.
            if (!shared.isOpen() || !ObjectExists(shared, QString(), QStringLiteral("JBUser"))) {
                ShowError(kDeleteNoAdmin);
                return false;
            }
            admin = confirm ? confirm(shared) : TAdminConfirmation{};
        }
    } catch (const DbError &e) {
        ShowError(kDeleteFailedReason + e.message());
        return false;
    }
    if (!admin.Confirmed)
        return false;

    // The database goes before its row: if the drop fails, the row still leads to it and the set
    // stays listed. If instead the row cannot be deleted after the drop, the next attempt finds
    // exists false, skips this block and removes just the row.
    if (exists) {
        try {
            if (!KillDatabaseSessions(registerDb, set.DBName))
                return false;
            DropDatabase(registerDb, set.DBName);
        } catch (const DbError &e) {
            qWarning("The account book %s could not be dropped: %s", qPrintable(set.DBName), qPrintable(e.message()));
            ShowError(kDeleteFailed);
            return false;
        }
    }
    try {
        DeleteMSDBRecord(set.AccountNo, registerDb);
    } catch (const DbError &e) {
        ShowError(kDeleteFailedReason + e.message());
        return false;
    }
    // Falls back to the operator who is logged on when the confirmation names nobody.
    const QString who = admin.UserName.isEmpty() ? LoginContext.UserName : admin.UserName;
    // The two-argument arg() fills both places in one pass. With chained calls, an AccountName
    // containing "%2" would itself be replaced by the database name.
    const QString line = QStringLiteral("Delete the account book %1 (%2)").arg(set.AccountName, set.DBName);
    // Written to the program's log first, so the deletion leaves a trace there even when shared is
    // closed and WriteAccountLog writes nothing.
    qInfo("%s by %s", qPrintable(line), qPrintable(who));
    WriteAccountLog(line, who, shared);
    return true;
}
