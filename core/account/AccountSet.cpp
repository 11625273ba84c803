/*
 * Creates account sets, each a database plus its AccountInfo row, and maintains the options kept
 * in that row. CreateAccountSet and CreateDemoAccount both hold RegisterLock while they test the
 * names, make the database and hand it to registerOrDrop, which inserts the row or drops the
 * database again. The option routines take no such lock: WriteAccountOptions queries for another
 * POS set first and treats a unique violation from the update as the same conflict.
 * ApplyAccountOptions then carries a row into the global LoginContext, without touching the
 * database.
 */
#include "core/account/AccountSet.h"

#include "common/Messages.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/Numbering.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString kEmptyAccountName = QStringLiteral("The account-book name can not be empty !");
const QString kEmptyDBName = QStringLiteral("The database name can not be empty !");
const QString kDemoName = QStringLiteral("the name of  database name can not include Demo");
const QString kFirstLetter =
    QStringLiteral("The first letter of the accout name and database name should be letter!  ");
const QString kBadDBName = QStringLiteral(
    "The database name can only include letters, digits and _ , and not more than 63 characters !");
const QString kSameAccountName = QStringLiteral("The same name of account book or database name  exist!");
const QString kSameDBName = QStringLiteral("The same name of account book or Database Name Name exist!");

const QString kAttachMissing = QStringLiteral("数据库MDF或LDF文件不存在");
const QString kAttachName = QStringLiteral("数据库名不能为");
const QString kTemplateMissing = QStringLiteral("VLTO.dat file not Exist");
const QString kSetupFailed = QStringLiteral("Setting up the account book has failed!The reason:");
const QString kDefaultFailed = QStringLiteral("Created the Default Account has failed! Reason:");

const QString kPosTaken = QStringLiteral(
    "Found a account book has been set to POS account book! The system only allows one POS account book, "
    "if you want to this account book set to be POS account book, please cancel current POS account book.");
const QString kPosCancel = QStringLiteral("If there is a POS being used, don't cancel the POS warehouse!");
const QString kOptionsFailed = QStringLiteral("Saving the account book parameters has failed! Reason: ");

// Key of the register lock under which sets are created: between the checks
// of the names and the register row, no other workstation makes a set.
constexpr int AccountCreationLockClass = 0x56414343; // "VACC"
// Both numbers together identify one PostgreSQL advisory lock. Workstations exclude each other
// only while they use the same pair, so changing either value lets old and new programs create
// sets side by side.
constexpr int AccountCreationLockKey = 10;

void errorBox(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Error, MsgButtons::Ok);
}

// The statement must yield one boolean in its first column. Callers therefore wrap their condition
// in "select exists (...)", which returns a row even when nothing matches.
bool exists(const QSqlDatabase &db, const QString &sql, const SqlParams &params)
{
    return sqlScalar(db, sql, params).toBool();
}

// The set's own row is left out, so a set that already has the flag can be saved again. If set 3
// holds it, a call with 3 gives false and a call with 5 gives true.
bool posTakenByOther(int accountNo, const QSqlDatabase &registerDb)
{
    return exists(registerDb,
                  QStringLiteral("select exists (select 1 from AccountInfo where PosFlag = 1 and AccountNo <> :no)"),
                  {{QStringLiteral("no"), accountNo}});
}

// Drops a database made by a creation that did not finish.
void dropNew(const QSqlDatabase &registerDb, const QString &dbName)
{
    try {
        DropDatabase(registerDb, dbName);
    } catch (const DbError &e) {
        // A failed drop is only logged. registerOrDrop calls this from inside a catch block, and
        // an error leaving here would replace the register's error that the user has to see.
        qWarning("The unregistered account book %s could not be dropped: %s", qPrintable(dbName),
                 qPrintable(e.message()));
    }
}

// Registers the new database or drops it again. Throws the register's error
// after the drop.
bool registerOrDrop(const QString &accountName, const QString &dbName, const QString &dataFolder,
                    const QSqlDatabase &registerDb)
{
    try {
        if (insetToAccount(accountName, dbName, dataFolder, registerDb))
            return true;
    } catch (const DbError &) {
        dropNew(registerDb, dbName);
        // Rethrows the register's own error, since dropNew has already dealt with any DbError of
        // the drop. The caller's handler turns it into the message box.
        throw;
    }
    // Reached when insetToAccount refused an empty name: there is no exception to pass on, but the
    // database exists already and has to go.
    dropNew(registerDb, dbName);
    return false;
}

// The session-level account creation lock on the register, released on the
// way out. A restore takes long: a lock held by a transaction would keep the
// register connection in a transaction all that time.
class RegisterLock {
public:
    explicit RegisterLock(const QSqlDatabase &db) : m_db(db)
    {
        // Waits until the session holding the lock gives it up. If the statement throws, the
        // object was never completed, so the destructor does not run and no unlock is sent for a
        // lock that was not obtained.
        sqlExec(m_db, QStringLiteral("select pg_advisory_lock(%1, %2)").arg(AccountCreationLockClass).arg(AccountCreationLockKey));
    }
    ~RegisterLock()
    {
        // Destructors are noexcept by default, so a DbError escaping here would end the program,
        // even during the unwinding of another error.
        try {
            sqlExec(m_db, QStringLiteral("select pg_advisory_unlock(%1, %2)")
                              .arg(AccountCreationLockClass)
                              .arg(AccountCreationLockKey));
        } catch (const DbError &e) {
            qWarning("The register lock could not be released: %s", qPrintable(e.message()));
        }
    }
    // A copy would send a second unlock for a lock that was taken once.
    RegisterLock(const RegisterLock &) = delete;
    RegisterLock &operator=(const RegisterLock &) = delete;

private:
    // The handle shares the caller's connection. That matters because PostgreSQL lets only the
    // session that took an advisory lock release it.
    QSqlDatabase m_db;
};

} // namespace

// The tests on the text come before the two queries, and their order matters: the digit test
// relies on both names being non-empty. A pass holds only while the caller keeps RegisterLock,
// because another workstation could take the name afterwards.
TAccountField CheckAccount(const QString &accountName, const QString &dbName, const QSqlDatabase &registerDb)
{
    if (accountName.isEmpty()) {
        ShowHint(kEmptyAccountName);
        return TAccountField::AccountName;
    }
    if (dbName.isEmpty()) {
        ShowHint(kEmptyDBName);
        return TAccountField::DBName;
    }
    // Only the beginning is compared, with letter case: "Demo1" is refused, while "demo1" and
    // "MyDemo" go on to the next rules.
    if (dbName.startsWith(QLatin1String("Demo"), Qt::CaseSensitive)) {
        ShowHint(kDemoName);
        return TAccountField::DBName;
    }
    // Reads the first character without a length check, which the two empty tests above make
    // possible. Only the ASCII digits 0 to 9 count.
    const auto digitFirst = [](const QString &s) { return s.at(0) >= QLatin1Char('0') && s.at(0) <= QLatin1Char('9'); };
    if (digitFirst(accountName) || digitFirst(dbName)) {
        MessageService::current().show(QStringLiteral("hint"), kFirstLetter, MsgIcon::Information, MsgButtons::Ok);
        return TAccountField::DBName;
    }
    if (!IsValidDatabaseName(dbName)) {
        ShowHint(kBadDBName);
        return TAccountField::DBName;
    }
    if (exists(registerDb, QStringLiteral("select exists (select 1 from AccountInfo where AccountName = :n)"),
               {{QStringLiteral("n"), accountName}})) {
        ShowHint(kSameAccountName);
        return TAccountField::AccountName;
    }
    // A database of the server that is not registered is never replaced.
    if (exists(registerDb,
               QStringLiteral("select exists (select 1 from AccountInfo where DBName = :d)"
                              " or exists (select 1 from pg_database where lower(datname) = lower(:d2))"),
               {{QStringLiteral("d"), dbName}, {QStringLiteral("d2"), dbName}})) {
        // Either half of the query leads here: a register row with this DBName, or a server
        // database that no row mentions. Through lower() on both sides, "shop" clashes with an
        // existing database "SHOP".
        ShowHint(kSameDBName);
        return TAccountField::DBName;
    }
    return TAccountField::None;
}

bool insetToAccount(const QString &accountName, const QString &dbName, const QString &dataFolder,
                    const QSqlDatabase &registerDb)
{
    if (accountName.isEmpty() || dbName.isEmpty())
        return false;
    // Stays empty when the caller already has a transaction open on this connection; the row then
    // becomes final with the caller's commit, not with this function's return.
    std::optional<Transaction> tx;
    if (!Transaction::isActive(registerDb))
        tx.emplace(registerDb);
    // Has to run after the transaction is open, so that reading the largest number and inserting
    // the next one belong together. With 4 as the largest number the new set gets 5.
    const qint64 accountNo = MaxFieldValue(QStringLiteral("AccountInfo"), QStringLiteral("AccountNo"), registerDb) + 1;
    // The subquery looks at the rows present before the insert, so the first set gets PosFlag 1
    // and later ones 0 while some row holds it. VersionFlag 10 is also what CreateDemoAccount
    // searches for: one set registered here is enough to keep the default set from being created.
    sqlCommand(registerDb,
               QStringLiteral("insert into AccountInfo (AccountNo, AccountName, DBName, SqlPath, VersionFlag, PosFlag, UseOA)"
                              " values (:no, :name, :db, :path, 10,"
                              " case when exists (select 1 from AccountInfo where PosFlag = 1) then 0 else 1 end,"
                              " false)"),
               {{QStringLiteral("no"), accountNo},
                {QStringLiteral("name"), accountName},
                {QStringLiteral("db"), dbName},
                {QStringLiteral("path"), dataFolder}});
    if (tx)
        tx->commit();
    return true;
}

bool UpdateAccountInp(const QString &accountName, const QString &dbName, const QString &dataFolder,
                      const QSqlDatabase &registerDb)
{
    return insetToAccount(accountName, dbName, dataFolder, registerDb);
}

// dataProcessing outranks demoData: with both true the result is New.dat, directly in the program
// folder. Only the path is built; both creation routines test that the file exists before
// restoring from it.
QString AccountTemplateFile(const QString &programFolder, bool demoData, bool dataProcessing)
{
    if (dataProcessing)
        return programFolder + QStringLiteral("/New.dat");
    return programFolder + (demoData ? QStringLiteral("/Data/yszt.dat") : QStringLiteral("/Data/Vlto.dat"));
}

bool CreateAccountSet(const TNewAccountSet &set, const AccountProgress &progress, const QSqlDatabase &registerDb)
{
    // The trimmed copies are used for the checks, the database and the register row alike. A name
    // of blanks only becomes empty here and fails the first rule.
    const QString accountName = set.AccountName.trimmed();
    const QString dbName = set.DBName.trimmed();
    // The callback is optional, and calling an empty std::function would throw. The three calls
    // add up to 90.
    const auto advance = [&](int step) {
        if (progress)
            progress(step);
    };
    try {
        // Lives inside the try block, so unwinding releases it before the handler below opens its
        // message box, and other workstations do not wait for that box to be closed.
        const RegisterLock lock(registerDb);
        if (CheckAccount(accountName, dbName, registerDb) != TAccountField::None)
            return false;
        const bool attach = !set.AttachFile.isEmpty();
        if (attach) {
            const QFileInfo file(set.AttachFile);
            if (!file.isFile()) {
                ShowError(kAttachMissing);
                return false;
            }
            // completeBaseName removes only the last suffix and the comparison ignores case:
            // "Shop.bak" is refused for a database "shop", while "shop.2020.bak" counts as
            // "shop.2020" and passes.
            if (file.completeBaseName().compare(dbName, Qt::CaseInsensitive) == 0) {
                ShowError(kAttachName + file.absoluteFilePath());
                return false;
            }
        }
        if (!QFileInfo(set.TemplateFile).isFile()) {
            ShowError(kTemplateMissing);
            return false;
        }
        advance(20);
        // The folder is recorded in the register row in both modes, but only RestoreDatabase
        // receives it as well.
        const QString dataFolder = GetSqlDataRoot();
        const bool made = attach ? AttachDatabase(set.AttachFile, QString(), dbName)
                                 : RestoreDatabase(set.TemplateFile, dbName, dataFolder);
        if (!made)
            return false; // the routine showed its message and left nothing behind
        advance(20);
        if (!registerOrDrop(accountName, dbName, dataFolder, registerDb))
            return false;
    } catch (const DbError &e) {
        errorBox(kSetupFailed + e.message());
        return false;
    }
    // The set is complete from here on and the lock is released. Whatever fails below is logged as
    // a warning and the result stays true.
    advance(50);
    // The line goes into the operation log of the set in use; before a set
    // is in use (the shared connection is on the register), into the new
    // set's own log.
    const QString line = QStringLiteral("Create the account book %1 (%2)").arg(accountName, dbName);
    // to_regclass returns null for a missing table instead of raising an error, so a database
    // without the log table simply gives false. The isOpen test keeps the query off a closed
    // connection.
    const auto hasLog = [](const QSqlDatabase &db) {
        return db.isOpen() && sqlScalar(db, QStringLiteral("select to_regclass('xtuserlog') is not null")).toBool();
    };
    try {
        if (hasLog(DMFM.PADOConnetion1())) {
            WriteAccountLog(line);
        } else {
            const ScopedConnection own(registerDb, dbName);
            if (hasLog(own.db()))
                WriteAccountLog(line, LoginContext.UserName, own.db());
            else
                qInfo("%s", qPrintable(line));
        }
    } catch (const DbError &e) {
        qWarning("The operation log line \"%s\" could not be written: %s", qPrintable(line), qPrintable(e.message()));
    }
    return true;
}

// Finding a set already present is an ordinary start, so these early exits show no message box of
// their own; a DbError does. The lock comes before EnsureAccountRegister, so workstations starting
// together prepare the register one after the other.
bool CreateDemoAccount(const QString &programFolder, const std::function<void(bool)> &busy,
                       const QSqlDatabase &registerDb, const QString &accountName, const QString &dbName)
{
    try {
        const RegisterLock lock(registerDb);
        // Must precede the queries below, which read AccountInfo.
        if (!EnsureAccountRegister(programFolder, registerDb))
            return false;
        if (exists(registerDb, QStringLiteral("select exists (select 1 from AccountInfo where VersionFlag = 10)"), {}))
            return false;
        // Covers rows with another VersionFlag that already use one of the two names.
        if (exists(registerDb,
                   QStringLiteral("select exists (select 1 from AccountInfo where DBName = :d or AccountName = :n)"),
                   {{QStringLiteral("d"), dbName}, {QStringLiteral("n"), accountName}}))
            return false;
        const QString templateFile = AccountTemplateFile(programFolder, false);
        if (!QFileInfo(templateFile).isFile())
            return false;
        if (exists(registerDb, QStringLiteral("select exists (select 1 from pg_database where lower(datname) = lower(:d))"),
                   {{QStringLiteral("d"), dbName}})) {
            qWarning("The default account book is not created: a database %s exists already.", qPrintable(dbName));
            return false;
        }
        const QString dataFolder = GetSqlDataRoot();
        // Pairs the two calls of the callback: the destructor sends false on success, on a failed
        // restore and on an exception. In the last case it runs before the handler, so the busy
        // display ends before the error box opens.
        struct Busy {
            const std::function<void(bool)> &f;
            explicit Busy(const std::function<void(bool)> &fn) : f(fn)
            {
                if (f)
                    f(true);
            }
            ~Busy()
            {
                if (f)
                    f(false);
            }
        } shown(busy);
        if (!RestoreDatabase(templateFile, dbName, dataFolder))
            return false;
        return registerOrDrop(accountName, dbName, dataFolder, registerDb);
    } catch (const DbError &e) {
        errorBox(kDefaultFailed + e.message());
        return false;
    }
}

// Answers the check box only and stores nothing. WriteAccountOptions repeats the test when saving,
// because another set may have taken the flag since. Database errors reach the caller.
bool CheckPosFlag(int accountNo, bool checked, const QSqlDatabase &registerDb)
{
    if (!checked) {
        ShowHint(kPosCancel);
        return true;
    }
    if (posTakenByOther(accountNo, registerDb)) {
        ShowHint(kPosTaken);
        return false;
    }
    return true;
}

bool WriteAccountOptions(const TAccountInfo &o, const QSqlDatabase &registerDb)
{
    try {
        if (o.PosFlag == 1 && posTakenByOther(o.AccountNo, registerDb)) {
            ShowHint(kPosTaken);
            return false;
        }
        // The count covers the rows matched by AccountNo, even when no value changes, so saving
        // unaltered options succeeds and 0 means that the set has no register row.
        const int rows = sqlCommand(
            registerDb,
            QStringLiteral("update AccountInfo set MinusStorage = :ms, UnderCostSale = :ucs, PrintPrivew = :pp,"
                           " UseOA = :oa, PosFlag = :pos, SGetPriceType = :sg, CPriceY = :cy, BuyPriceType = :bp,"
                           " CPriceX = :cx, GetBillType = :gb, OrderNoLength = :ol, StorageCountType = :sc,"
                           " BirthAlarm = :ba, AlarmBeforeDay = :ad where AccountNo = :no"),
            {{QStringLiteral("ms"), o.MinusStorage},
             {QStringLiteral("ucs"), o.UnderCostSale},
             {QStringLiteral("pp"), o.PrintPrivew},
             {QStringLiteral("oa"), o.UseOA},
             {QStringLiteral("pos"), o.PosFlag},
             {QStringLiteral("sg"), o.SGetPriceType},
             {QStringLiteral("cy"), o.CPriceY},
             {QStringLiteral("bp"), o.BuyPriceType},
             {QStringLiteral("cx"), o.CPriceX},
             {QStringLiteral("gb"), o.GetBillType},
             {QStringLiteral("ol"), o.OrderNoLength},
             {QStringLiteral("sc"), o.StorageCountType},
             {QStringLiteral("ba"), o.BirthAlarm},
             {QStringLiteral("ad"), o.AlarmBeforeDay},
             {QStringLiteral("no"), o.AccountNo}});
        if (rows == 0) {
            ShowError(kOptionsFailed + QStringLiteral("the account book is not registered."));
            return false;
        }
    } catch (const DbError &e) {
        // Another workstation made its set the POS set meanwhile.
        if (e.sqlState() == QLatin1String("23505") && o.PosFlag == 1) {
            // 23505 is PostgreSQL's unique violation. With a PosFlag other than 1 the same state
            // falls through to the general message with the server's text.
            ShowHint(kPosTaken);
            return false;
        }
        ShowError(kOptionsFailed + e.message());
        return false;
    }
    return true;
}

void ApplyAccountOptions(const TAccountInfo &row)
{
    // With set 2 in use, saving the options of set 5 leaves LoginContext as it is. An option added
    // later needs its own line below to take effect without choosing the set again.
    if (row.AccountNo != LoginContext.AccountNo)
        return;
    LoginContext.AccountNo = row.AccountNo;
    LoginContext.AccountName = row.AccountName;
    LoginContext.DBName = row.DBName;
    LoginContext.SqlPath = row.SqlPath;
    LoginContext.GetBillType = row.GetBillType;
    LoginContext.OrderNoLength = row.OrderNoLength;
    LoginContext.MinusStorage = row.MinusStorage;
    LoginContext.AlarmBeforeDay = row.AlarmBeforeDay;
    LoginContext.SGetPriceType = row.SGetPriceType;
    LoginContext.BuyPriceType = row.BuyPriceType;
    LoginContext.OrgDptNo = row.OrgDptNo;
    LoginContext.PrintPrivew = row.PrintPrivew;
    // The message poll reads it each tick: a changed "Using OA Msg" takes
    // effect at once.
    LoginContext.UseOA = row.UseOA;
}
