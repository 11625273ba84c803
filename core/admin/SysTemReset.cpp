/*
 * Empties the account set's tables as far as the chosen options allow and puts the set back into a
 * usable starting state. BeginClick is the way in from the window: it checks the operator, asks,
 * has an administrator confirm, ends the other sessions and passes Options() to ClearAccountSet.
 * That function works in one transaction: it empties the tables listed in XTTables, then either
 * resets the totals in the kept basic data or reloads the default rows, and finally writes the
 * administrator and the log line. Errors travel as DbError up to BeginClick, which shows them.
 */
#include "core/admin/SysTemReset.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "core/routines/Rights.h"
#include "core/routines/UserLog.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QAtomicInt>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <optional>

namespace
{
// The columns of a table of the account set (lower case).
QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    // PostgreSQL stores unquoted names in lower case, hence the lower() here and the toLower() in
    // the callers. A table that does not exist gives an empty list.
    QStringList out;
    QSqlQuery q = sqlExec(db, QStringLiteral("select column_name from information_schema.columns"
                                             " where table_schema = current_schema() and table_name = lower(:t)"),
                          {{QStringLiteral("t"), table}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    return sqlScalar(db, QStringLiteral("select count(*) from pg_catalog.pg_tables"
                                        " where schemaname = current_schema() and tablename = lower(:t)"),
                     {{QStringLiteral("t"), table}})
               .toInt()
        > 0;
}

// Sets the columns of `assignments` ("column" -> SQL value of program text)
// that the table has; a table the set lacks is left alone.
void setColumns(const QSqlDatabase &db, const char *table, const QList<std::pair<const char *, const char *>> &assignments)
{
    // The values are pasted into the statement as SQL, which is what lets an entry such as
    // "coalesce(PreAmount, 0)" refer to another column. They must therefore be fixed program text
    // and never input. There is no where clause, so every row of the table changes.
    const QString t = QString::fromLatin1(table);
    if (!tableExists(db, t))
        return;
    const QStringList have = columnsOf(db, t);
    QStringList sets;
    for (const auto &[column, value] : assignments)
        if (have.contains(QString::fromLatin1(column).toLower()))
            sets << QStringLiteral("%1 = %2").arg(sqlName(QString::fromLatin1(column)), QString::fromLatin1(value));
    // With none of the columns present there would be nothing after "set", so no statement is
    // sent.
    if (!sets.isEmpty())
        sqlCommand(db, QStringLiteral("update %1 set %2").arg(sqlName(t), sets.join(QStringLiteral(", "))));
}

// Posts the audited opening-stock bills again, bill by bill in date order,
// as their audit posted them: cost price, then stock, line by line.
void repostOpeningStock(const QSqlDatabase &db)
{
    // Only bills with CheckFlag 1 are posted; others stay in the table without touching stock. The
    // numbers are collected before the first posting, so the list is settled by then. OrderNo
    // fixes the order of bills of the same date.
    QSqlQuery q = sqlExec(db, QStringLiteral("select OrderNo from CKInitStore where CheckFlag = 1"
                                             " order by OrderDate, OrderNo"));
    QStringList bills;
    while (q.next())
        bills << q.value(0).toString();
    for (const QString &no : std::as_const(bills))
        sqlExec(
            db,
            QStringLiteral("select ReturnMsg from p_postlinesstock('CKInitStore', :no, cast(0 as smallint),"
                           " cast(0 as smallint), true, 'CKPrice', 'StoreNo')"),
            {{QStringLiteral("no"), no}});
}

// Fills the tables of the defaults file that the set has (after emptying
// them), parents first (by their XTTables level).
void reloadDefaults(const QSqlDatabase &db, const QString &file)
{
    // Thrown inside the caller's transaction before its commit, so a missing file leaves the
    // clearing uncommitted.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("The default rows \"%1\" are missing").arg(file));
    // Qt keeps connections by name, and adding one under a name in use replaces it. The counter
    // gives every call its own: reset_defaults_0, reset_defaults_1 and so on.
    static QAtomicInt serial;
    const QString name = QStringLiteral("reset_defaults_%1").arg(serial.fetchAndAddRelaxed(1));
    // A connection may be removed only when no QSqlDatabase or query uses it any more. Locals are
    // destroyed in reverse order, so declaring the remover before the connection makes it run
    // last, also when an exception leaves the function.
    struct Remover {
        QString name;
        ~Remover() { QSqlDatabase::removeDatabase(name); }
    } remover{name};
    QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    lite.setDatabaseName(file);
    // Read-only, so the defaults file is neither created nor altered by a reset.
    lite.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!lite.open())
        throw DbError(QStringLiteral("The default rows cannot be read: %1").arg(lite.lastError().text()));
    QStringList tables;
    {
        // The inner block ends this query before the table contents are read.
        QSqlQuery t(lite);
        if (!t.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
            throw DbError(QStringLiteral("The default rows cannot be read: %1").arg(t.lastError().text()));
        while (t.next())
            tables << t.value(0).toString();
    }
    const auto level = [&db](const QString &table) {
        const QVariant v = sqlScalar(db, QStringLiteral("select TLevel from XTTables where TableName = :t"),
                                     {{QStringLiteral("t"), table}});
        // A table that XTTables does not list, or lists without a level, sorts as level 0.
        return v.isValid() && !v.isNull() ? v.toInt() : 0;
    };
    // Lower levels come first, so that parent rows exist before the rows that refer to them. Being
    // stable, the sort keeps tables of equal level in the order of the file.
    std::stable_sort(tables.begin(), tables.end(),
                     [&](const QString &a, const QString &b) { return level(a) < level(b); });
    for (const QString &table : std::as_const(tables)) {
        // The names come from a file and become part of statements, so anything that is not a
        // plain SQL name is passed over, as are tables the set does not have.
        if (!isSqlName(table) || !tableExists(db, table))
            continue;
        const QStringList have = columnsOf(db, table);
        QSqlQuery rows(lite);
        if (!rows.exec(QStringLiteral("select * from \"%1\"").arg(table)))
            throw DbError(QStringLiteral("The default rows cannot be read: %1").arg(rows.lastError().text()));
        // Needed although the set was emptied before: tables that the clearing passed over, such
        // as those marked SysDefault, may still hold rows that would clash with the defaults.
        sqlCommand(db, QStringLiteral("delete from %1").arg(sqlName(table)));
        while (rows.next()) {
            const QSqlRecord rec = rows.record();
            QStringList names, marks;
            SqlParams params;
            for (int i = 0; i < rec.count(); ++i) {
                // File and set may differ in their columns; only those present in both are copied,
                // and the others take the defaults of the set.
                if (!isSqlName(rec.fieldName(i)) || !have.contains(rec.fieldName(i).toLower()))
                    continue;
                names << sqlName(rec.fieldName(i));
                // The marker carries the column's position in the file, so skipped columns leave
                // gaps without upsetting the pairing: with column 1 skipped, the markers are :v0
                // and :v2.
                marks << QStringLiteral(":v%1").arg(i);
                params.append({QStringLiteral("v%1").arg(i), rec.value(i)});
            }
            sqlCommand(db,
                       QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(sqlName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       params);
        }
    }
    lite.close();
}
} // namespace

void ClearAccountSet(const QSqlDatabase &db, const ResetOptions &o, const QString &defaultsFile,
                     const QString &adminName, const QString &adminHash)
{
    // Beginning data can be kept only along with the basic data that holds it. This is enforced
    // here as well as in Options(), for callers that fill ResetOptions themselves.
    const bool keepFirst = o.keepBase && o.keepFirst;
    // Everything down to the log line belongs to this transaction, and the commit at the end is
    // the only one.
    Transaction tx(db);
    QStringList toEmpty;
    // Goes from the highest level to the lowest, so children are listed before their parents. A
    // table with no level, with one outside 8 to -3, or with SysDefault set is not listed and
    // keeps its rows.
    for (int level = 8; level >= -3; --level) {
        QSqlQuery q = sqlExec(db, QStringLiteral("select TableName, coalesce(TType, 0) from XTTables where TLevel = :l"
                                                 " and coalesce(SysDefault, 0) = 0 order by TableName"),
                              {{QStringLiteral("l"), level}});
        QList<std::pair<QString, int>> listed;
        while (q.next())
            listed.append({q.value(0).toString(), q.value(1).toInt()});
        for (const auto &[table, type] : std::as_const(listed)) {
            const bool operators = table == QLatin1String("JBUser") || table == QLatin1String("XTOPRight");
            // Type 1 tables stay with the basic data. JBUser is left out of that rule because only
            // keepUser decides about it: with keepBase on and keepUser off it is emptied and gets
            // a new administrator below.
            if (o.keepBase && type == 1 && table != QLatin1String("JBUser"))
                continue;
            if (o.keepUser && operators)
                continue;
            // The opening-stock bills are beginning data.
            if (keepFirst && (table == QLatin1String("CKInitStore") || table == QLatin1String("CKInitStoreDetail")))
                continue;
            // This loop only collects, so a wrong entry in XTTables stops the clearing before the
            // first table is emptied.
            if (!isSqlName(table) || !tableExists(db, table))
                throw DbError(QStringLiteral("The table \"%1\" listed in XTTables does not exist").arg(table));
            toEmpty << table;
        }
    }
    // The tables are emptied together, so that rows referring to each other
    // in a circle (employee, shelf, shop, warehouse) go at once. When a table
    // that stays refers to one of them, they are emptied one by one in level
    // order instead; a table still referenced by one emptied later (its
    // level placed too low) then waits for that one.
    if (!toEmpty.isEmpty()) {
        QStringList names;
        for (const QString &table : std::as_const(toEmpty))
            names << sqlName(table);
        // After a failed statement PostgreSQL refuses further ones in the transaction until it is
        // rolled back to a savepoint. Without this one, the fallback below could not run.
        sqlCommand(db, QStringLiteral("savepoint empty_all"));
        try {
            sqlCommand(db, QStringLiteral("truncate table %1").arg(names.join(QStringLiteral(", "))));
            sqlCommand(db, QStringLiteral("release savepoint empty_all"));
            // An empty list makes the loop below do nothing.
            toEmpty.clear();
        } catch (const DbError &e) {
            // 0A000 is what PostgreSQL reports when a table outside the list has a foreign key to
            // one in it. It does so even if that table holds no rows, in which case the single
            // deletes can still succeed.
            if (e.sqlState() != QLatin1String("0A000"))
                throw;
            sqlCommand(db, QStringLiteral("rollback to savepoint empty_all"));
        }
    }
    // Each pass deletes what it can and retries the rest. If A comes first but rows of B refer to
    // it, the first pass leaves A waiting and empties B, and the second empties A.
    while (!toEmpty.isEmpty()) {
        QStringList waiting;
        std::optional<DbError> refusal;
        for (const QString &table : std::as_const(toEmpty)) {
            sqlCommand(db, QStringLiteral("savepoint empty_table"));
            try {
                sqlCommand(db, QStringLiteral("delete from %1").arg(sqlName(table)));
                sqlCommand(db, QStringLiteral("release savepoint empty_table"));
            } catch (const DbError &e) {
                // 23503 is a foreign key violation, the one refusal a later pass may cure. Other
                // errors end the clearing.
                if (e.sqlState() != QLatin1String("23503"))
                    throw;
                sqlCommand(db, QStringLiteral("rollback to savepoint empty_table"));
                waiting << table;
                // Kept beyond the catch block, so that the reason can be thrown if the whole pass
                // makes no progress.
                refusal = e;
            }
        }
        // At least one table must go in each pass, which also guarantees that the loop ends. When
        // all are waiting, refusal is set, since every waiting table stored one.
        if (waiting.size() == toEmpty.size())
            throw *refusal; // rows that reference kept data
        toEmpty = waiting;
    }
    if (o.keepBase) {
        // The basic data stays, but its running totals came from bills that are now gone. Columns
        // or tables that this set lacks are skipped by setColumns.
        setColumns(db, "JBClient", {{"AdvanceAmount", "0"}, {"NeedRecive", "0"}, {"SaleAmount", "0"},
                                    {"SplusAmount", "0"}, {"SaleCount", "0"}});
        setColumns(db, "JBSupplier", {{"AdvanceAmount", "0"}, {"NeedPay", "0"}, {"BuyAmount", "0"},
                                      {"SplusAmount", "0"}, {"BuyCount", "0"}});
        setColumns(db, "JBBill", {{"BillDate", "null"}, {"BillLine", "null"}, {"BillCount", "null"}, {"OrderNo", "null"}});
        setColumns(db, "JBAccountDetail", {{"Amount", "0"}});
        // The prices must be reset before the opening stock is posted again, since that posting
        // sets cost prices anew.
        setColumns(db, "JBGoods", {{"CostPrice", "0"}, {"LastBuyPrice", "0"}, {"LastBuyDate", "null"}});
        if (keepFirst) {
            // Balances go back to their opening amounts: a supplier with PreAmount 500 and NeedPay
            // 1200 was set to 0 above and now owes 500 again.
            setColumns(db, "JBSupplier", {{"NeedPay", "coalesce(PreAmount, 0)"}});
            setColumns(db, "JBClient", {{"NeedRecive", "coalesce(PreAmount, 0)"}});
            setColumns(db, "JBAccountDetail", {{"Amount", "coalesce(BeginAmount, 0)"}});
            repostOpeningStock(db);
        } else {
            setColumns(db, "JBSupplier", {{"PreAmount", "0"}});
            setColumns(db, "JBClient", {{"PreAmount", "0"}});
            setColumns(db, "JBAccountDetail", {{"BeginAmount", "0"}});
            // As type 1 tables these two would have been kept with the basic data, so they are
            // emptied here explicitly, lines before bills.
            sqlCommand(db, QStringLiteral("delete from CKInitStoreDetail"));
            sqlCommand(db, QStringLiteral("delete from CKInitStore"));
        }
    } else {
        reloadDefaults(db, defaultsFile);
    }
    if (!o.keepUser) {
        // JBUser has been emptied at this point, and without a row nobody could log in. The new
        // administrator takes over the confirming one's password hash; an empty hash is stored as
        // null.
        sqlCommand(db,
                   QStringLiteral("insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)"
                                  " values ('001', 'system', 'Administrator', :pw, 1, 0)"),
                   {{QStringLiteral("pw"), adminHash.isEmpty() ? QVariant() : QVariant(adminHash)}});
    }
    // Written after the tables were emptied and before the commit, so the line is not cleared
    // itself and stands or falls with the clearing.
    InsertUserLog(db, adminName,
                  QStringLiteral("Account-book clearing (save basic data %1, beginning data %2, operator data %3)")
                      .arg(o.keepBase ? 1 : 0)
                      .arg(keepFirst ? 1 : 0)
                      .arg(o.keepUser ? 1 : 0));
    tx.commit();
}

TfrmSysTemReset::TfrmSysTemReset(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSysTemReset"), parent)
{
    setWindowTitle(QStringLiteral("Account-book clearing"));
    // Despite its extension the file is opened as an SQLite database by reloadDefaults. It is
    // needed only when the basic data is not kept.
    DefaultsFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data/Vlto.MDB"));
    auto *warnings = new QVBoxLayout;
    for (const char *line : {"Warning:", "(1)All the data will be canceled by the account-clearing!",
                             "(2)Backuping data before clearing data!",
                             "(3)Make sure that no one use this Account-book ",
                             "(4)Save beginning data comprises beginning receivable, ",
                             "beginning payable,input Beginning Stock", "before clearing data"})
        warnings->addWidget(new QLabel(QString::fromLatin1(line), this));
    auto *options = new QGroupBox(QStringLiteral("Save options"), this);
    chkKeepBase = new QCheckBox(QStringLiteral("Save basic data"), options);
    chkKeepBase->setObjectName(QStringLiteral("chkKeepBase"));
    chkKeepFirst = new QCheckBox(QStringLiteral("Save beginning data"), options);
    chkKeepFirst->setObjectName(QStringLiteral("chkKeepFirst"));
    chkKeepUser = new QCheckBox(QStringLiteral("Save operator data"), options);
    chkKeepUser->setObjectName(QStringLiteral("chkKeepUser"));
    // Matches the unticked basic data at the start; optionClicked enables it later.
    chkKeepFirst->setEnabled(false);
    auto *optionLayout = new QVBoxLayout(options);
    for (QCheckBox *b : {chkKeepBase, chkKeepFirst, chkKeepUser})
        optionLayout->addWidget(b);
    pgbBackup = new QProgressBar(this);
    pgbBackup->setObjectName(QStringLiteral("pgbBackup"));
    pgbBackup->setRange(0, 100);
    pgbBackup->setVisible(false);
    auto *top = new QHBoxLayout;
    top->addLayout(warnings, 1);
    top->addWidget(options);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pgbBackup);
    layout->addStretch(1);
    // ButtonRow has to come before the connections below, which use the two button pointers handed
    // to it.
    layout->addLayout(ButtonRow(suibtBegin, suibtCancel, QStringLiteral("suibtBegin"), QStringLiteral("suibtCancel")));
    connect(chkKeepBase, &QCheckBox::clicked, this, [this] { optionClicked(); });
    connect(chkKeepUser, &QCheckBox::clicked, this, [this] { optionClicked(); });
    connect(suibtBegin, &QPushButton::clicked, this, [this] { BeginClick(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// One shared function object for all instances. It is called with the window and returns the name
// of the confirming administrator, or an empty text to refuse.
ResetConfirm &TfrmSysTemReset::ConfirmAdministrator()
{
    static ResetConfirm confirm;
    return confirm;
}

void TfrmSysTemReset::optionClicked()
{
    // Beginning data follows basic data: ticking the latter enables and ticks it, unticking
    // disables and unticks it.
    chkKeepFirst->setEnabled(chkKeepBase->isChecked());
    chkKeepFirst->setChecked(chkKeepBase->isChecked());
}

ResetOptions TfrmSysTemReset::Options() const
{
    return {chkKeepBase->isChecked(), chkKeepBase->isChecked() && chkKeepFirst->isChecked(), chkKeepUser->isChecked()};
}

// Returns true only after the clearing was committed. The checks run from the cheapest to the most
// drastic, and the other sessions are ended only after both confirmations, so backing out disturbs
// nobody.
bool TfrmSysTemReset::BeginClick()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        if (!IsSystemUser(LoginContext.UserCode)) {
            ShowHint(QStringLiteral("Only the system administrator can use the function!"));
            return false;
        }
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return false;
    }
    if (MessageService::current().show(QStringLiteral("Hint"),
                                       QStringLiteral("Account book-canceling will delete all the data of the account "
                                                      "book. Are you sure to clear the account book?"),
                                       MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return false;
    // A system administrator confirms with a password.
    const QString admin = ConfirmAdministrator() ? ConfirmAdministrator()(this) : QString();
    if (admin.isEmpty())
        return false;
    // The options are taken once, so the clearing and the later test of keepBase see the same
    // choice.
    const ResetOptions options = Options();
    pgbBackup->setValue(0);
    pgbBackup->setVisible(true);
    try {
        // Nobody else may work in the set while it is cleared.
        if (!KillDatabaseSessions(db, LoginContext.DBName)) {
            pgbBackup->setVisible(false);
            return false;
        }
        // The hash must be read before the clearing, which may empty JBUser. It belongs to the
        // administrator who confirmed, who need not be the one logged in.
        const QVariant hash = sqlScalar(db, QStringLiteral("select Password from JBUser where UserName = :n and SystemFlag = 1"),
                                        {{QStringLiteral("n"), admin}});
        pgbBackup->setValue(10);
        ClearAccountSet(db, options, DefaultsFile, admin, hash.toString());
    } catch (const DbError &e) {
        pgbBackup->setValue(100);
        pgbBackup->setVisible(false);
        // A lost connection is passed on to the caller instead of being reported as a failed
        // clearing.
        if (e.connectionLost())
            throw;
        MessageService::current().show(QString(), QStringLiteral("Clearing date  has failed! Reason：") + e.message(),
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    pgbBackup->setValue(100);
    if (!options.keepBase) {
        // The set's organisation code is given again, and the register told.
        LoginContext.OrgDptNo.clear();
        // The clearing is already committed here, so a failure is only shown and the window still
        // closes as successful.
        try {
            EnsureOrganCode(DMFM.Register(), db);
        } catch (const DbError &e) {
            ShowAdminDbError(e, QStringLiteral("The organisation code could not be written to the register: ")
                                    + e.message());
        }
    }
    ShowHint(QStringLiteral("Clearing date succeeds!"));
    pgbBackup->setVisible(false);
    accept();
    return true;
}

WindowClass TfrmSysTemReset::windowClass()
{
    return MakeWindowClass<TfrmSysTemReset>(QStringLiteral("TfrmSysTemReset"), QStringLiteral("Account-book clearing"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}
