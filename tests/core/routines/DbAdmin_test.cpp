/*
 * Exercises the database administration routines against a real PostgreSQL server: backup,
 * restore, attach, ending sessions, dropping, script runs, object lookup, version and clock, and
 * the copying of account data. Tests fill the test database, call a routine, and then check both
 * the data and the messages, which a MessageRecorder captures and answers in place of the user.
 * Failure cases also check that old data, old files and foreign sessions survive and that no
 * half-made database remains. The first fixture supplies database names and a temporary folder; a
 * second one derives from it and adds a source account set for the copy.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/SqlUtils.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Compared as a whole against the recorded message, so the spelling, the spaces and the line break
// must match the routine's text exactly.
const QString kKillQuestion = QStringLiteral(
    "Others are using this account-book,you have to disconnet it when restore the databse.\n"
    " Are you sure to disconnt it?");
// The start of each restore failure message; the reason follows directly, so tests either append
// the expected reason or check this prefix alone.
const QString kRestoreFailed = QStringLiteral("Account book restored unsuccessfully!Reason: ");

// A small account set: goods with pictures, a log, a view and a function.
void seed(const QSqlDatabase &db)
{
    // The serial column creates the sequence jbgoods_goodsno_seq, which the object lookup test
    // searches for by name. The citext columns need the citext extension in the database before
    // this runs.
    sqlExec(db, "create table jbgoods(goodsno serial primary key, goodscode citext unique, goodsname citext,"
                " price numeric(18,4), pic bytea)");
    // Row 7, for example, gets code 00007, name Goods 7, price 8.75 and the 16 bytes of an md5 as
    // its picture. Using 300 rows leaves the sequence at 300, so an insert after a faithful
    // restore receives 301.
    sqlExec(db, "insert into jbgoods(goodscode, goodsname, price, pic)"
                " select lpad(g::text, 5, '0'), 'Goods ' || g, g * 1.25, decode(md5(g::text), 'hex')"
                " from generate_series(1, 300) g");
    sqlExec(db, "create table xtuserlog(id int, actioncontent text)");
    sqlExec(db, "insert into xtuserlog select g, 'log ' || g from generate_series(1, 40) g");
    sqlExec(db, "create view v_goods as select goodscode, goodsname from jbgoods");
    // PostgreSQL checks an SQL function's body when it is created, so jbgoods has to exist by now.
    sqlExec(db, "create function f_goodscount() returns bigint language sql as 'select count(*) from jbgoods'");
}

QString counts(const QSqlDatabase &db)
{
    // Both row counts and one digest over all pictures come back as a single row. The order by
    // inside string_agg fixes the order of the pictures, so equal tables give equal digests and a
    // lost or changed picture alters the result.
    return rowsOf(db, "select (select count(*) from jbgoods), (select count(*) from xtuserlog),"
                      " (select md5(string_agg(encode(pic, 'hex'), '' order by goodsno)) from jbgoods)")
        .value(0);
}

} // namespace

class DbAdminPg : public PgTest {
protected:
    // These tests make their own tables.
    QString templateName() override { return server().baseTemplate(); }
    void TearDown() override
    {
        // Runs before the base class cleans up, because PostgreSQL refuses a plain drop of a
        // database that still has a session.
        pgClose(TDMFM::ConnectionName);
        PgTest::TearDown();
    }
    // The program's shared connection, on the test database.
    QSqlDatabase openShared() { return server().connect(TDMFM::ConnectionName, dbName()); }
    // A database name of this test, dropped at the end.
    QString siblingDbName(const QString &suffix) { return dropAtEnd(dbName() + suffix); }
    // The name is bound as a value and compared exactly, so invalid names such as "bad name" can
    // be asked about too, and upper and lower case differ.
    bool databaseExists(const QString &name)
    {
        return sqlScalar(db(), "select count(*) from pg_database where datname = :d", {{"d", name}}).toInt() > 0;
    }
    // Databases named after the test database other than itself and those the
    // test made on purpose: what a restore would leave half-made.
    QStringList leftovers()
    {
        QStringList out;
        // Matching the first 40 characters still finds a working database whose name was shortened
        // to make room for a suffix. starts_with is used rather than LIKE, where an underscore
        // would match any character. The admin connection keeps this usable after sessions on the
        // test database have been ended.
        QSqlQuery q = sqlExec(server().admin(), "select datname from pg_database where starts_with(datname, :p)"
                                                " order by 1",
                              {{"p", dbName().left(40)}});
        while (q.next())
            if (q.value(0).toString() != dbName() && !extraDatabases().contains(q.value(0).toString()))
                out << q.value(0).toString();
        return out;
    }

    // Googletest builds a new fixture object for each test, so each has a folder of its own,
    // removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;

};

TEST_F(DbAdminPg, BackupAndRestoreUnderANewNameKeepEveryRow)
{
    seed(db());
    // Opened before the restore so that the end of the test can show that restoring under another
    // name does not move this connection.
    openShared();
    const QString file = m_dir.filePath("zt.dat");
    ASSERT_TRUE(BackupDatabase(db(), dbName(), file));
    // PGDMP is the signature of pg_dump's custom archive format; a plain SQL dump would not begin
    // with it.
    EXPECT_TRUE(readFile(file).startsWith("PGDMP"));
    // Nothing but the finished backup may remain, so an intermediate file left in the folder would
    // fail here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"zt.dat"}));
    // The mask keeps just the read bits of group and others; an empty result means that other
    // accounts on the machine cannot read the backup.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    MessageRecorder rec;
    const QString target = siblingDbName("_r");
    // The third argument names a path that plays no part: the restore has to succeed in spite of
    // it. Since nobody is connected to the new database, no question is expected either.
    ASSERT_TRUE(RestoreDatabase(file, target, "/not/used"));
    EXPECT_TRUE(rec.empty()) << rec.texts().join("; ").toStdString();

    QSqlDatabase restored = connectTo("restored", target);
    EXPECT_EQ(counts(restored), counts(db()));
    // The view was created as v_goods, so finding V_Goods also shows that the lookup ignores case.
    EXPECT_TRUE(ObjectExists(restored, "", "V_Goods"));
    EXPECT_TRUE(ObjectExists(restored, "", "F_GoodsCount"));
    // Sequences continue where the backed-up database stood.
    EXPECT_EQ(sqlScalar(restored, "insert into jbgoods(goodscode) values ('new') returning goodsno").toInt(), 301);
    // The shared connection stays where it was.
    EXPECT_EQ(DMFM.PADOConnetion1().databaseName(), dbName());
    EXPECT_TRUE(DMFM.PADOConnetion1().isOpen());
}

TEST_F(DbAdminPg, FailedBackupLeavesNoFile)
{
    seed(db());
    const QString keep = m_dir.filePath("keep.dat");
    // Put in place before any backup runs, so a failed backup onto this path can be shown to leave
    // the earlier content alone.
    writeFile(keep, "older backup");
    struct Case {
        QString database, file;
    } cases[] = {
        {"no_such_database_x", m_dir.filePath("a.dat")},
        {"no_such_database_x", keep},                         // the old file stays as it was
        {dbName(), m_dir.filePath("missing/a.dat")},          // no such folder
        {"bad-name", m_dir.filePath("a.dat")},
        {"x --host=elsewhere", m_dir.filePath("a.dat")},
        {dbName(), m_dir.path()},                             // a folder, not a file
        {dbName(), ""},
    };
    // The missing database has a well-formed name and so gets past a check of the name, while
    // "bad-name" and the name carrying an option do not qualify as names at all. Listing the
    // folder after each case catches a partial a.dat as well as a stray intermediate file.
    for (const auto &c : cases) {
        EXPECT_FALSE(BackupDatabase(db(), c.database, c.file)) << c.database.toStdString() << " " << c.file.toStdString();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"keep.dat"})) << c.file.toStdString();
    }
    EXPECT_EQ(readFile(keep), "older backup");
    // A successful backup replaces the old file.
    ASSERT_TRUE(BackupDatabase(db(), dbName(), keep));
    EXPECT_TRUE(readFile(keep).startsWith("PGDMP"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"keep.dat"}));
}

TEST_F(DbAdminPg, RestoreOverADatabaseInUseAsksAndEndsTheOtherSessions)
{
    seed(db());
    const QString file = m_dir.filePath("zt.dat");
    ASSERT_TRUE(BackupDatabase(db(), dbName(), file));
    // Taken before the changes below: a restore has to bring back 300 goods and 40 log rows, where
    // the live database will hold 100 and 41.
    const QString backedUp = counts(db());
    sqlExec(db(), "delete from jbgoods where goodsno > 100");
    sqlExec(db(), "insert into xtuserlog values (99, 'after the backup')");
    // Copies of a QSqlDatabase refer to the same named connection, so this handle shows whether
    // the routine reopened the connection after the swap.
    QSqlDatabase shared = openShared();
    QSqlDatabase other = openSecond("other_workstation");

    MessageRecorder rec;
    rec.answer(MsgAnswer::Yes);
    ASSERT_TRUE(RestoreDatabase(file, dbName(), ""));
    // The question is the one message allowed; a successful restore adds none of its own.
    ASSERT_EQ(rec.messages().size(), 1) << rec.texts().join("; ").toStdString();
    EXPECT_EQ(rec.last().caption, "Hint");
    EXPECT_EQ(rec.last().text, kKillQuestion);
    EXPECT_EQ(rec.last().icon, MsgIcon::Information);
    EXPECT_EQ(rec.last().buttons, MsgButtons::YesNo);

    try {
        // A client notices that the server ended its session when it next sends something, so a
        // statement has to be run to find out. ADD_FAILURE, unlike FAIL, lets the checks below
        // still run.
        sqlExec(other, "select 1");
        ADD_FAILURE() << "the other session should have been ended";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
    }
    // The shared connection is open again, on the restored database.
    ASSERT_TRUE(shared.isOpen());
    // Read through the shared connection and not db(), whose session belonged to the database that
    // was replaced.
    EXPECT_EQ(counts(shared), backedUp);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DbAdminPg, DecliningToEndTheSessionsKeepsTheOldDatabase)
{
    seed(db());
    const QString file = m_dir.filePath("zt.dat");
    ASSERT_TRUE(BackupDatabase(db(), dbName(), file));
    // Makes the live data differ from the backup, 100 goods against 300, so that an unwanted
    // restore would show in the counts.
    sqlExec(db(), "delete from jbgoods where goodsno > 100");
    const QString current = counts(db());
    QSqlDatabase shared = openShared();
    QSqlDatabase other = openSecond("other_workstation");

    MessageRecorder rec;
    rec.answer(MsgAnswer::No);
    EXPECT_FALSE(RestoreDatabase(file, dbName(), ""));
    // Refusing gives two messages in this order: the question, then the failure with its reason.
    ASSERT_EQ(rec.texts(), QStringList({kKillQuestion, kRestoreFailed + "Others are using this account-book."}));
    EXPECT_EQ(rec.last().caption, "Error");
    EXPECT_EQ(rec.last().icon, MsgIcon::Error);

    // The other session must still answer, since the user chose not to end it.
    EXPECT_EQ(sqlScalar(other, "select 1").toInt(), 1);
    ASSERT_TRUE(shared.isOpen());
    EXPECT_EQ(counts(shared), current);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DbAdminPg, FailedRestoreLeavesTheOldDatabaseAndNothingHalfMade)
{
    seed(db());
    const QString good = m_dir.filePath("good.dat");
    ASSERT_TRUE(BackupDatabase(db(), dbName(), good));
    const QByteArray dump = readFile(good);
    const QString truncated = m_dir.filePath("truncated.dat");
    // Two thirds of the file keep the archive's signature, so it is still taken for a pg_dump
    // archive and fails while being restored. A dump of 9000 bytes would be cut to 6000.
    writeFile(truncated, dump.left(dump.size() * 2 / 3));
    const QString script = m_dir.filePath("script.dat");
    // The first batch succeeds and creates a table before the second fails, so a restore that
    // cleaned up badly would leave a database containing half_made.
    writeFile(script, "create table half_made(a int);\nGO\nthis is not sql;\nGO\ncreate table never(a int);\n");
    sqlExec(db(), "delete from jbgoods where goodsno > 200");
    const QString current = counts(db());
    openShared();
    QSqlDatabase other = openSecond("other_workstation");

    struct Case {
        QString file, reason; // empty reason: any text from the restore tool
    } cases[] = {
        {truncated, ""},
        {script, "syntax error at or near \"this\""},
        {m_dir.filePath("none.dat"), "Cannot read " + m_dir.filePath("none.dat") + ": No such file or directory"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The braced list is built once per case, so n rises by one per case and not per target:
        // the new names end in _n1, _n2 and _n3. The check of databaseExists after the loop relies
        // on n still holding that number.
        for (const QString &target : {dbName(), siblingDbName(QStringLiteral("_n%1").arg(++n))}) {
            // A recorder per target keeps the messages apart. For dbName() another session is
            // connected, so reaching the swap would add a question and break the count of one.
            MessageRecorder rec; // no question: the failure comes before the swap
            EXPECT_FALSE(RestoreDatabase(c.file, target, ""));
            ASSERT_EQ(rec.messages().size(), 1);
            EXPECT_EQ(rec.last().caption, "Error");
            EXPECT_EQ(rec.last().icon, MsgIcon::Error);
            // The restore tool's wording is not fixed here, but more than five characters must
            // follow the prefix, so an empty reason fails.
            if (c.reason.isEmpty())
                EXPECT_GT(rec.last().text.size(), kRestoreFailed.size() + 5) << rec.last().text.toStdString();
            else
                EXPECT_EQ(rec.last().text, kRestoreFailed + c.reason);
            EXPECT_TRUE(rec.last().text.startsWith(kRestoreFailed)) << rec.last().text.toStdString();
        }
        EXPECT_EQ(counts(db()), current);
        EXPECT_EQ(sqlScalar(other, "select count(*) from jbgoods").toInt(), 200);
        // The new target is checked by name because leftovers() leaves out databases the test
        // named on purpose.
        EXPECT_FALSE(databaseExists(dbName() + QStringLiteral("_n%1").arg(n)));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(DbAdminPg, RestoreRunsAPlainSqlTemplateAndAttachRestoresTheFirstFile)
{
    openShared();
    MessageRecorder rec;
    const QString fromTemplate = siblingDbName("_t");
    ASSERT_TRUE(RestoreDatabase(VELTO_TEMPLATE, fromTemplate, ""));
    // The citext extension being present shows that the template's statements ran and not merely
    // that an empty database was made.
    EXPECT_EQ(sqlScalar(connectTo("tpl", fromTemplate), "select count(*) from pg_extension where extname = 'citext'")
                  .toInt(),
              1);

    const QString attached = siblingDbName("_a");
    // The second file is never created, so success shows that attaching does not need it.
    ASSERT_TRUE(AttachDatabase(VELTO_TEMPLATE, m_dir.filePath("ignored.ldf"), attached));
    EXPECT_TRUE(databaseExists(attached));
    EXPECT_TRUE(rec.empty()) << rec.texts().join("; ").toStdString();

    // Attaching over an existing name and a missing file both fail with the attach message.
    struct Case {
        QString file, database;
    } cases[] = {
        {m_dir.filePath("none.mdf"), siblingDbName("_b")},
        {VELTO_TEMPLATE, "bad name"},
    };
    // One case has a valid name but no file, the other a readable file but a space in the name.
    // Either must give exactly one message and create no database.
    for (const auto &c : cases) {
        rec.clear();
        EXPECT_FALSE(AttachDatabase(c.file, "", c.database));
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_EQ(rec.last().caption, "错误");
        EXPECT_TRUE(rec.last().text.startsWith("附加数据库失败！原因：")) << rec.last().text.toStdString();
        EXPECT_EQ(rec.last().icon, MsgIcon::Error);
        EXPECT_FALSE(databaseExists(c.database));
    }
}

TEST_F(DbAdminPg, KillDatabaseSessionsAsksOnlyWhenOthersAreConnected)
{
    MessageRecorder rec;
    // The caller's own session on the database does not count as another user, so there is nothing
    // to ask and the answer is true.
    EXPECT_TRUE(KillDatabaseSessions(db(), dbName()));
    EXPECT_TRUE(rec.empty());

    QSqlDatabase other = openSecond("other_workstation");
    rec.answer(MsgAnswer::No);
    EXPECT_FALSE(KillDatabaseSessions(db(), dbName()));
    EXPECT_EQ(rec.texts(), QStringList({kKillQuestion}));
    EXPECT_EQ(sqlScalar(other, "select 1").toInt(), 1);

    // Yes ends them, and the database can be dropped right after.
    const QString victim = newDatabase("kill_victim");
    QSqlDatabase inVictim = connectTo("in_victim", victim);
    // Forgets the question recorded above, so the comparison below sees just the one for the
    // second database.
    rec.clear();
    rec.answer(MsgAnswer::Yes);
    EXPECT_TRUE(KillDatabaseSessions(db(), victim));
    EXPECT_EQ(rec.texts(), QStringList({kKillQuestion}));
    EXPECT_THROW(sqlExec(inVictim, "select 1"), DbError);
    // PostgreSQL refuses to drop a database while sessions remain, so the ended ones must really
    // be gone, not just told to stop, when KillDatabaseSessions returns.
    EXPECT_NO_THROW(DropDatabase(db(), victim));
    EXPECT_FALSE(databaseExists(victim));
}

TEST_F(DbAdminPg, DropDatabaseTakesOnlyValidNamesOutsideTransactions)
{
    // PostgreSQL cuts identifiers to 63 bytes, so a name of 64 letters could end up meaning a
    // different database. The last name here is one letter over that limit, and the longest
    // accepted one below sits exactly on it.
    for (const QString &name : {QString(), QString("1abc"), QString("a-b"), QString("x; drop database postgres"),
                                QString("a\"b"), QString("ab c"), QString(64, QLatin1Char('a'))}) {
        EXPECT_FALSE(IsValidDatabaseName(name)) << name.toStdString();
        EXPECT_THROW(DropDatabase(db(), name), DbError) << name.toStdString();
    }
    for (const QString &name : {QString("_a"), QString("Zuvo10"), QString(63, QLatin1Char('a'))})
        EXPECT_TRUE(IsValidDatabaseName(name)) << name.toStdString();

    const QString victim = newDatabase("drop_victim");
    {
        // DROP DATABASE cannot run inside a transaction block. The scope ends the transaction
        // without a commit, so the later drop runs outside one.
        Transaction tx(db());
        EXPECT_THROW(DropDatabase(db(), victim), DbError);
    }
    EXPECT_TRUE(databaseExists(victim));
    DropDatabase(db(), victim);
    EXPECT_FALSE(databaseExists(victim));
    // Dropping a database that is already gone is an error, not a silent success.
    EXPECT_THROW(DropDatabase(db(), victim), DbError);
}

TEST_F(DbAdminPg, RunSqlScriptStopsAtTheFirstFailingStatement)
{
    MessageRecorder rec;
    const QString missing = m_dir.filePath("nofile.sql");
    // A missing script is reported by a false result and a hint, not by an exception.
    EXPECT_FALSE(RunSqlScript(db(), missing));
    ASSERT_EQ(rec.messages().size(), 1);
    EXPECT_EQ(rec.last().text, "The File" + missing + " not exist!");
    EXPECT_EQ(rec.last().caption, "Hint");
    EXPECT_EQ(rec.last().icon, MsgIcon::Information);

    // The second statement of the second batch fails: that batch changes
    // nothing and the third batch does not run.
    const QString failing = m_dir.filePath("failing.sql");
    writeFile(failing, "create table s1(a int);\r\nGO\r\ninsert into s1 values (1);\r\n"
                       "insert into nosuch values (1);\r\nGO\r\ncreate table s3(a int);\r\n");
    rec.clear();
    EXPECT_FALSE(RunSqlScript(db(), failing));
    ASSERT_EQ(rec.messages().size(), 1);
    EXPECT_EQ(rec.last().text, "The SQL sentence has solecism! Reason: relation \"nosuch\" does not exist");
    EXPECT_EQ(rec.last().caption, "");
    EXPECT_EQ(rec.last().icon, MsgIcon::Error);
    // The query can run only if s1 exists, so the first batch was kept; zero rows show that the
    // insert before the failing statement was undone.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from s1").toInt(), 0);
    EXPECT_FALSE(ObjectExists(db(), "", "s3"));

    // A UTF-8 script whose last batch has no closing GO; colons are no parameters.
    const QString good = m_dir.filePath("good.sql");
    // The separator is written once as GO and once as go, and both must end a batch.
    writeFile(good, "create table s4(a text);\nGO\ninsert into s4 values ('中文:x');\ngo\n"
                    "insert into s4 values ('b')");
    rec.clear();
    EXPECT_TRUE(RunSqlScript(db(), good));
    EXPECT_TRUE(rec.empty());
    EXPECT_EQ(rowsOf(db(), "select a from s4 order by a desc"), QStringList({"中文:x", "b"}));
}

TEST_F(DbAdminPg, ObjectExistsFindsTablesViewsAndFunctions)
{
    seed(db());
    sqlExec(db(), "create procedure p_touch() language sql as 'select 1'");
    // Procedures and sequences count as objects too. Objects of PostgreSQL itself, such as
    // pg_class and version, do not, nor does the citext extension's name, and an empty name is
    // simply not found.
    struct Case {
        const char *name;
        bool exists;
    } cases[] = {
        {"JBGoods", true},       {"jbgoods", true},  {"V_GOODS", true},   {"F_GoodsCount", true},
        {"p_touch", true},       {"jbgoods_goodsno_seq", true},           {"NoSuchThing", false},
        {"pg_class", false},     {"version", false}, {"citext", false},   {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ObjectExists(db(), "", c.name), c.exists) << c.name;
    EXPECT_TRUE(ObjectExists(db(), dbName(), "JBGoods"));

    // Another database is searched through a connection of its own.
    QSqlDatabase maintenance = connectTo("maintenance", "postgres");
    // An empty database name means the database of the connection passed in, and this one is on
    // postgres, which lacks the table.
    EXPECT_FALSE(ObjectExists(maintenance, "", "JBGoods"));
    EXPECT_TRUE(ObjectExists(maintenance, dbName(), "JBGoods"));
    EXPECT_FALSE(ObjectExists(maintenance, dbName(), "JBGoodsX"));
    // A database that cannot be reached throws instead of giving false, so callers cannot mistake
    // it for a missing object.
    EXPECT_THROW(ObjectExists(maintenance, "no_such_database_x", "JBGoods"), DbError);
    // Connections opened for these searches must be unregistered again, including after the search
    // that threw.
    EXPECT_EQ(QSqlDatabase::connectionNames().filter("velto_scoped").size(), 0);
}

TEST_F(DbAdminPg, VersionAndServerClock)
{
    // A missing version table is an error, whereas an existing but empty one gives an empty
    // string.
    EXPECT_THROW(GetDatabaseVersion(db()), DbError);
    sqlExec(db(), "create table xtupgrade(upgradeid int, currversion double precision)");
    EXPECT_EQ(GetDatabaseVersion(db()), "");
    // The highest version is neither in the first row nor in the one with the highest id, so
    // picking by position or by upgradeid would give 3.01 or 2.9.
    sqlExec(db(), "insert into xtupgrade values (1, 3.01), (2, 3.05), (3, 2.9)");
    EXPECT_EQ(GetDatabaseVersion(db()), "3.05");

    // The server's wall clock in its own zone, whatever this workstation's is.
    sqlExec(db(), "set time zone 'Asia/Tokyo'");
    const QDateTime server = GetServerTime(db());
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const QDateTime tokyo = utc.toTimeZone(QTimeZone("Asia/Tokyo"));
    // Rebuilt without a zone, so the clock readings themselves are compared. The date must come
    // from Tokyo as well: 20:00 UTC is already 05:00 of the next day there.
    const QDateTime expected(tokyo.date(), tokyo.time());
    EXPECT_LT(qAbs(server.secsTo(expected)), 30) << server.toString().toStdString();
    // The shared connection is the default.
    sqlExec(openShared(), "set time zone 'America/New_York'");
    const QDateTime ny = utc.toTimeZone(QTimeZone("America/New_York"));
    // db() is still set to Tokyo, so a reading taken from the wrong connection would be 13 or 14
    // hours off. The 30 seconds allow for the time the calls take.
    EXPECT_LT(qAbs(GetServerTime().secsTo(QDateTime(ny.date(), ny.time()))), 30);
}

// ---- account data copy and template merge ----------------------------------

namespace {

// createAccountTables makes each of these with the same two columns. The copy test shows rows of
// KHBStatus and XTUserLog disappearing from the target although xttables does not list those
// tables.
const char *const kEmptiedTables[] = {
    "JBUser",         "JBOrgan",        "JBAccountDetail",  "JBAccountObj",  "JBSTInOutType", "JBExpenseType",
    "JBClientLevel",
    "KHBChanceLevel", "KHBClientKind",  "KHBCreditLevel",   "KHBIndustry",   "KHBInterviewType",
    "KHBSourece",     "KHBStatus",      "KHContactKind",    "KHContactMeans", "XTUserLog",
};

void createReportTable(const QSqlDatabase &db)
{
    // Nothing makes module and name unique, so a report merged twice appears as an extra row and
    // not as a database error.
    sqlExec(db, "create table xtreport(reportno int generated by default as identity primary key,"
                " moduleno citext, reportname citext, report bytea, isdefault int)");
}

void addReport(const QSqlDatabase &db, const char *module, const char *name, const char *body)
{
    sqlExec(db, "insert into xtreport(moduleno, reportname, report, isdefault) values (:m, :n, :r, 0)",
            {{"m", QString(module)}, {"n", QString(name)}, {"r", QByteArray(body)}});
}

QStringList reports(const QSqlDatabase &db)
{
    // The escape encoding turns the stored bytes into readable text, and sorting by all three
    // columns makes the result independent of insertion order.
    return rowsOf(db, "select moduleno, reportname, encode(report, 'escape') from xtreport order by 1, 2, 3");
}

void createAccountTables(const QSqlDatabase &db)
{
    for (const char *t : kEmptiedTables)
        sqlExec(db, QStringLiteral("create table %1(id int, name citext)").arg(QString(t).toLower()));
    sqlExec(db, "create table xttables(tablename citext primary key, ttype int, tlevel int, sysdefault int)");
    sqlExec(db, "create table xtupgrade(upgradeid int, currversion double precision)");
    sqlExec(db, "create table xtmodule(moduleno citext, modulename citext)");
    // Has to come before jbgoods, whose typeno refers to it.
    sqlExec(db, "create table jbgoodstype(typeno citext primary key, typename citext)");
    sqlExec(db, "create table jbgoods(goodsno int generated by default as identity primary key,"
                " goodscode citext, typeno citext references jbgoodstype, pic bytea)");
    createReportTable(db);
}

} // namespace

TEST_F(DbAdminPg, MergeReportTemplatesKeepsTheTargetsOwnAndAddsTheRest)
{
    QSqlDatabase source = connectTo("source_set", newDatabase("merge_source"));
    createReportTable(source);
    createReportTable(db());
    addReport(db(), "M1", "Own", "target own");
    addReport(db(), "M2", "YXReport", "target yx");
    addReport(db(), "M1", "#Hash", "target hash");
    addReport(source, "M1", "OWN", "source own");       // same name, other case: the target's stays
    addReport(source, "M1", "XReport", "source x");     // beside YXReport: both are added
    addReport(source, "M1", "YXReport", "source yx");
    addReport(source, "M2", "XReport", "source x2");
    addReport(source, "M2", "YXReport", "source yx2");  // the target has it
    addReport(source, "M1", "#Hash2", "source hash2");  // a name that begins with '#'
    addReport(source, "M3", "Own", "source own3");      // another module
    const QStringList expected = {
        "M1|#Hash|target hash",   "M1|#Hash2|source hash2", "M1|Own|target own", "M1|XReport|source x",
        "M1|YXReport|source yx",  "M2|XReport|source x2",   "M2|YXReport|target yx", "M3|Own|source own3",
    };

    {
        // Inside the caller's transaction (the minor upgrade runs it so).
        Transaction tx(db());
        MergeReportTemplates(source, db());
        tx.commit();
    }
    EXPECT_EQ(reports(db()), expected);
    // Three reports of the target plus five added ones make eight. Both tables number from 1, so
    // taking over the source's numbers would produce duplicates.
    EXPECT_EQ(sqlScalar(db(), "select count(distinct reportno) from xtreport").toInt(), 8);
    // Merging again adds nothing.
    MergeReportTemplates(source, db());
    EXPECT_EQ(reports(db()), expected);
    // The merge's work table must not remain in the target.
    EXPECT_FALSE(TableExists(db(), "velto_merge_xtreport"));
}

class CopyAccountDataPg : public DbAdminPg {
protected:
    void SetUp() override
    {
        DbAdminPg::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the inserts would run on a test database that may not be ready.
        if (HasFatalFailure())
            return;
        source = connectTo("old_set", newDatabase("copy_source"));
        createAccountTables(source);
        createAccountTables(db());
        sqlExec(source, "insert into jbuser values (1, 'admin'), (2, 'clerk')");
        sqlExec(source, "insert into jborgan values (1, 'HQ')");
        sqlExec(source, "insert into xtuserlog values (1, 'old log')");
        sqlExec(source, "insert into jbgoodstype values ('01', 'Drinks')");
        // The zero byte and 0xff would suffer if the picture were copied as text, and the null
        // must stay distinct from an empty picture.
        sqlExec(source, "insert into jbgoods(goodsno, goodscode, typeno, pic) values"
                        " (7, 'G1', '01', '\\x0001ff'), (8, 'G2', '01', null)");
        sqlExec(source, "insert into xtupgrade values (1, 2.5)");
        sqlExec(source, "insert into xtmodule values ('m_old', 'Old module')");
        addReport(source, "M1", "Old template", "old");
        // JBGoods is listed before JBGoodsType, which it refers to, so copying in the order of
        // these rows would break the foreign key. JBOrgan has a null sysdefault and is still
        // copied, while XTModule with 1 keeps the target's rows.
        sqlExec(source, "insert into xttables values ('JBUser', 0, -3, 0), ('JBOrgan', 0, -3, null),"
                        " ('JBGoods', 1, 1, 0), ('JBGoodsType', 1, 0, 0), ('XTUpgrade', 0, 0, 0),"
                        " ('XTModule', 0, 0, 1), ('XTReport', 0, 0, 1)");
        // The new set as the template makes it.
        sqlExec(db(), "insert into jbuser values (9, 'template admin')");
        sqlExec(db(), "insert into khbstatus values (1, 'template status')");
        sqlExec(db(), "insert into xtuserlog values (5, 'created')");
        sqlExec(db(), "insert into xtupgrade values (1, 3)");
        sqlExec(db(), "insert into xtmodule values ('m_new', 'New module')");
        addReport(db(), "M1", "New template", "new");
    }

    QSqlDatabase source;
};

TEST_F(CopyAccountDataPg, CopiesTheDataTablesAndMergesTemplates)
{
    // The user from the template is replaced, not joined, by the two from the source; reports are
    // merged instead, so both sets' templates remain.
    CopyAccountData(source, db());
    EXPECT_EQ(rowsOf(db(), "select id, name from jbuser order by id"), QStringList({"1|admin", "2|clerk"}));
    EXPECT_EQ(rowsOf(db(), "select id, name from jborgan"), QStringList({"1|HQ"}));
    EXPECT_EQ(rowsOf(db(), "select count(*) from khbstatus"), QStringList({"0"}));
    EXPECT_EQ(rowsOf(db(), "select count(*) from xtuserlog"), QStringList({"0"}));
    EXPECT_EQ(rowsOf(db(), "select goodscode, typeno, encode(pic, 'hex') from jbgoods order by 1"),
              QStringList({"G1|01|0001ff", "G2|01|<null>"}));
    // XTUpgrade is listed with sysdefault 0 like the copied tables, yet the target keeps its
    // version 3 and does not take over 2.5.
    EXPECT_EQ(GetDatabaseVersion(db()), "3");
    EXPECT_EQ(rowsOf(db(), "select moduleno from xtmodule"), QStringList({"m_new"}));
    EXPECT_EQ(reports(db()), QStringList({"M1|New template|new", "M1|Old template|old"}));
}

TEST_F(CopyAccountDataPg, ReportsATableItCannotCopyAndChangesNothing)
{
    // Exists in the source but not in the target, so the copy has nowhere to put it and the error
    // must name it.
    sqlExec(source, "create table jbmissing(id int)");
    sqlExec(source, "insert into xttables values ('JBMissing', 1, 2, 0)");
    try {
        CopyAccountData(source, db());
        FAIL() << "the copy should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("JBMissing")) << e.message().toStdString();
    }
    // These are the rows SetUp left, so the failed copy neither emptied nor filled any of the
    // three tables.
    EXPECT_EQ(rowsOf(db(), "select id, name from jbuser"), QStringList({"9|template admin"}));
    EXPECT_EQ(rowsOf(db(), "select count(*) from xtuserlog"), QStringList({"1"}));
    EXPECT_EQ(rowsOf(db(), "select count(*) from jbgoods"), QStringList({"0"}));

    // A source table that the copy cannot read is named too.
    sqlExec(source, "delete from xttables where tablename = 'JBMissing'");
    sqlExec(source, "insert into xttables values ('JBGone', 1, 2, 0)");
    // The opposite case: the target has the table and the source lists it but does not have it.
    sqlExec(db(), "create table jbgone(id int)");
    try {
        CopyAccountData(source, db());
        FAIL() << "the copy should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("JBGone")) << e.message().toStdString();
    }
    EXPECT_EQ(rowsOf(db(), "select id, name from jbuser"), QStringList({"9|template admin"}));
}
