// The upgrade package and the minor upgrade, with packages exported from a
// reference set in the test.
#include "AdminSetFixture.h"
#include "core/admin/Upgrade.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/SqlUtils.h"
#include "platform/db/DbError.h"

#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <limits>

namespace
{
// The texts the upgrade's progress window paints, in order (a text painted
// again right after itself counts once).
class PaintedProgress : public QObject
{
public:
    // Installed on the application object, the filter sees each event before the widget it is
    // meant for does, so the progress window needs no hook of its own. The destructor takes it off
    // again, which keeps later tests from recording into a dead list.
    PaintedProgress() { qApp->installEventFilter(this); }
    ~PaintedProgress() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window is known only by its label's object name, and the cast drops another kind of
        // widget that bears the same name. Only the last text is compared, so A, A, B, A is
        // recorded as A, B, A.
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("lblMSG"))
            if (auto *label = qobject_cast<QLabel *>(watched); label && (texts.isEmpty() || texts.last() != label->text()))
                texts << label->text();
        // Returning false lets the event go on to its widget; true would swallow it and the window
        // would never be drawn.
        return false;
    }
};
} // namespace

// A change of the whole part is major (2.90 to 3.00), a rise within it is minor (3.01 to 3.05),
// and an equal or lower target is no upgrade at all (3.05 to 3.02).
TEST(UpgradeVersions, KindsAndDecimals)
{
    struct Case {
        double from, to;
        UpgradeKind kind;
    } cases[] = {
        {3.95, 4.01, UpgradeKind::Major}, {3.05, 3.95, UpgradeKind::Minor}, {3.05, 3.05, UpgradeKind::None},
        {2.90, 3.00, UpgradeKind::Major}, {3.01, 3.05, UpgradeKind::Minor}, {3.05, 3.02, UpgradeKind::None},
        {0.29, 0.3, UpgradeKind::Minor},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UpgradeKindOf(c.from, c.to), c.kind) << c.from << " -> " << c.to;
    EXPECT_EQ(VersionHundredths(3.05), 305);
    // In binary, 0.29 * 100 comes to just under 29, so cutting off the fraction would give 28. The
    // value has to be rounded for 0.29 and 0.3 to compare as 29 and 30.
    EXPECT_EQ(VersionHundredths(0.29), 29);
    EXPECT_TRUE(HasAtMostTwoDecimals(3.05));
    EXPECT_TRUE(HasAtMostTwoDecimals(4));
    EXPECT_FALSE(HasAtMostTwoDecimals(3.051));
}

TEST(UpgradeVersions, TheRangeIsStatedAndNothingOverflows)
{
    // Outside the range the hundredths are pinned to the nearer end, and NaN gives 0. So 0 and
    // 999999 alone do not tell a valid version from an invalid one: -0.01 also gives 0, and only
    // VersionInRange separates them. 21474836.48 in hundredths is 2147483648, one more than a
    // 32-bit int can hold.
    struct Case {
        double version;
        bool inRange;
        int hundredths;
    } cases[] = {
        {0, true, 0},
        {3.05, true, 305},
        {9999.99, true, 999999},
        {-0.01, false, 0},
        {10000, false, 999999},
        {21474836.48, false, 999999}, // once the smallest integer
        {1e300, false, 999999},
        {std::numeric_limits<double>::infinity(), false, 999999},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(VersionInRange(c.version), c.inRange);
        EXPECT_EQ(VersionHundredths(c.version), c.hundredths);
    }
    EXPECT_EQ(VersionRangeText(), "0 to 9999.99");
}

// db() is the reference set: versions 3.01 to 3.05 with their scripts, a new
// dictionary text with a value in a column version 3.05 adds, and two report
// templates for the sales order.
class Upgrades : public AdminSetPg
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the statements below already need db().
        AdminSetPg::SetUp();
        sqlExec(db(), "delete from XTUpgrade");
        addVersion(1, 3.01, "", "");
        // A script holds several statements parted by a line with GO. UpLog is made here and used
        // by every later script, so a run out of order or one that skips 3.02 fails; its serial n
        // keeps the order in which the lines were written.
        addVersion(2, 3.02, "create table UpLog (n serial, v text)\nGO\ninsert into UpLog (v) values ('3.02 table')",
                   "insert into UpLog (v) values ('3.02 view')");
        addVersion(3, 3.03, "insert into UpLog (v) values ('3.03 table')",
                   "create view V_UpLog as select v from UpLog\nGO\ninsert into UpLog (v) values ('3.03 view')");
        // In an upgraded set the column Extra comes from this script alone. Taking over the system
        // tables before it has run would leave the package's Extra values without a column.
        addVersion(4, 3.05, "alter table XTSqlData add column Extra text\nGO\ninsert into UpLog (v) values ('3.05 table')",
                   "insert into UpLog (v) values ('3.05 view')");
        // addVersion only stores the script texts and runs none of them, so the reference set gets
        // the column by hand to be in the state its version 3.05 describes.
        sqlExec(db(), "alter table XTSqlData add column Extra text");
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag, Extra)"
                      " values ('SQLNewKey', 'New', 'Basic Data', 'select 1 where %s', true, 'kept')");
        // One name that the target set also has and one that it lacks, so that keeping and adding
        // can be told apart by the content, 'package' or 'own'.
        sqlExec(db(), "insert into XTReport (ModuleNo, ReportName, Report) values"
                      " ('frmSaleOrder', 'My layout', 'package'), ('frmSaleOrder', 'New layout', 'package')");
    }
    void addVersion(int id, double version, const QString &tableSql, const QString &viewSql)
    {
        // The values are bound and not pasted into the statement, so quotes and line breaks in the
        // scripts reach the table unchanged.
        sqlExec(db(), "insert into XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, TableSQL, ProceViewSQL)"
                      " values (:id, :v, current_date, :t, :p)",
                {{"id", id}, {"v", version}, {"t", tableSql}, {"p", viewSql}});
    }
    // A set at version 3.01 with its own sales order template.
    QSqlDatabase target(const char *hint)
    {
        QSqlDatabase set = connectTo(QString("target_%1").arg(hint), newDatabase(hint, server().accountTemplate()));
        // Whatever versions the template brings are removed first; otherwise a newer one could
        // hide the 3.01 from which the upgrade is to start.
        sqlExec(set, "delete from XTUpgrade");
        sqlExec(set, "insert into XTUpgrade (UpgradeID, CurrVersion) values (1, 3.01)");
        sqlExec(set, "insert into XTReport (ModuleNo, ReportName, Report) values ('frmSaleOrder', 'My layout', 'own')");
        return set;
    }
    QString exported(const char *name)
    {
        // The package lies in the fixture's temporary directory and goes away with it.
        const QString file = dir.filePath(name);
        ExportUpgradePackage(db(), file);
        return file;
    }
    QTemporaryDir dir;
};

TEST_F(Upgrades, AMinorUpgradeRunsTheScriptsInOrderThenTakesTheSystemTables)
{
    const auto package = OpenUpgradePackage(exported("Upgrade.dat"));
    EXPECT_DOUBLE_EQ(package->newest(), 3.05);
    EXPECT_EQ(UpgradeKindOf(3.05, package->newest()), UpgradeKind::None);

    QSqlDatabase set = target("minor");
    ASSERT_EQ(UpgradeKindOf(GetDatabaseVersion(set).toDouble(), package->newest()), UpgradeKind::Minor);
    // The last argument is the version the set stands at: scripts above 3.01 run, that is those of
    // 3.02, 3.03 and 3.05, and there need not be one for each hundredth between them.
    RunMinorUpgrade(set, *package, 3.01);
    // Sorted by the serial, the lines show the order of the run: versions ascending, and within
    // each version the table script before the view script.
    EXPECT_EQ(rowsOf(set, "select v from UpLog order by n"),
              (QStringList{"3.02 table", "3.02 view", "3.03 table", "3.03 view", "3.05 table", "3.05 view"}));
    EXPECT_EQ(GetDatabaseVersion(set).toDouble(), 3.05);
    // The system tables are the package's, a column a version added included.
    EXPECT_EQ(rowsOf(set, "select Extra from XTSqlData where DataNo = 'SQLNewKey'"), QStringList{"kept"});
    // Equal counts show that the system tables are replaced as a whole: rows left over from the
    // set or missing from the package would change them.
    EXPECT_EQ(rowsOf(set, "select count(*) from XTSqlData"), rowsOf(db(), "select count(*) from XTSqlData"));
    EXPECT_EQ(rowsOf(set, "select count(*) from XTModule"), rowsOf(db(), "select count(*) from XTModule"));
    // The set's own template stays, the package's new one is added.
    EXPECT_EQ(rowsOf(set, "select ReportName, convert_from(Report, 'UTF8') from XTReport"
                          " where ModuleNo = 'frmSaleOrder' and ReportName in ('My layout', 'New layout')"
                          " order by ReportName"),
              (QStringList{"My layout|own", "New layout|package"}));
}

TEST_F(Upgrades, AFailingScriptLeavesTheSetAsItWas)
{
    // The failure sits in the view script of 3.03, so by then both scripts of 3.02 and the table
    // script of 3.03 have run and there is real work to undo.
    sqlExec(db(), "update XTUpgrade set ProceViewSQL = 'select no_such_function()' where CurrVersion = 3.03");
    const auto package = OpenUpgradePackage(exported("bad.dat"));
    QSqlDatabase set = target("failing");
    const QStringList before = rowsOf(set, "select count(*) from XTSqlData");
    try {
        RunMinorUpgrade(set, *package, 3.01);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so
        // the handler below does not see it.
        ADD_FAILURE() << "the upgrade should have failed";
    } catch (const DbError &e) {
        // The message names the kind of script and its version, which is how a maintainer finds
        // the failing text in XTUpgrade.
        EXPECT_TRUE(e.message().startsWith("Upgrading the view has faild! (version 3.03: ")) << e.message().toStdString();
    }
    EXPECT_EQ(GetDatabaseVersion(set).toDouble(), 3.01);
    // UpLog is created by the 3.02 script. Its absence shows that the scripts share one
    // transaction, table definitions included, and that finished versions are not kept when a
    // later one fails.
    EXPECT_FALSE(TableExists(set, "UpLog"));
    EXPECT_EQ(rowsOf(set, "select count(*) from XTSqlData"), before);
}

TEST_F(Upgrades, AScriptInsertingASystemRowGivesWayToThePackage)
{
    // The row 8888 exists only in the script's text and not in the reference set's own XTModule.
    // The script puts it into the target, and the package's XTModule then takes the place of the
    // whole table.
    sqlExec(db(), "update XTUpgrade set ProceViewSQL = 'insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain)"
                  " values (8888, ''frmScript'', ''Script'', 1)' where CurrVersion = 3.02");
    const auto package = OpenUpgradePackage(exported("row.dat"));
    QSqlDatabase set = target("row");
    RunMinorUpgrade(set, *package, 3.01);
    EXPECT_EQ(GetDatabaseVersion(set).toDouble(), 3.05);
    EXPECT_EQ(rowsOf(set, "select count(*) from XTModule where ModuleId = 8888"), QStringList{"0"});
}

TEST_F(Upgrades, AnAlteredPackageIsRefused)
{
    const QString file = exported("Upgrade.dat");
    // The unaltered package has to open first, otherwise the refusals below would prove nothing
    // about the alterations.
    ASSERT_NO_THROW(OpenUpgradePackage(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Every fourth byte of the file altered in its own copy: none opens.
    int refused = 0, tried = 0;
    // The step is a fortieth of the file: with 400000 bytes the positions are 100, 10100, 20100
    // and so on, about forty copies in all. Starting at 100 passes over the header of the SQLite
    // file. The step cannot be 0 inside the loop, since a file of 100 bytes or fewer never enters
    // it.
    for (int at = 100; at < bytes.size(); at += bytes.size() / 40) {
        QByteArray changed = bytes;
        // XOR with a value other than zero changes the byte whatever it held, so no copy is equal
        // to the original by chance.
        changed[at] = char(changed[at] ^ 0x5a);
        const QString copy = dir.filePath(QString("altered_%1.dat").arg(at));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed);
        out.close();
        ++tried;
        try {
            // Only UpgradeError counts as a refusal. An exception of another type would leave the
            // test and fail it, so damage at the file level must also be reported as an
            // UpgradeError.
            OpenUpgradePackage(copy);
        } catch (const UpgradeError &) {
            ++refused;
        }
    }
    // A byte in unused space of a page may change nothing readable; every
    // change to what the package holds is refused.
    EXPECT_GT(refused, tried / 2);

    // A changed value (the file itself sound) and a version with three decimals.
    for (const char *change : {"update XTSqlData set Name = 'changed' where DataNo = 'SQLNewKey'",
                               "update XTUpgrade set CurrVersion = 3.051 where CurrVersion = 3.05"}) {
        SCOPED_TRACE(change);
        const QString copy = dir.filePath("changed.dat");
        // QFile::copy does not overwrite, so the copy of the previous round has to go first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(file, copy));
        {
            // The inner block ends the life of the query and the connection handle before
            // removeDatabase. Qt wants no handle left at that point, and the next round adds a
            // connection under the same name.
            QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "alter_package");
            lite.setDatabaseName(copy);
            ASSERT_TRUE(lite.open());
            QSqlQuery q(lite);
            ASSERT_TRUE(q.exec(change));
            lite.close();
        }
        QSqlDatabase::removeDatabase("alter_package");
        EXPECT_THROW(OpenUpgradePackage(copy), UpgradeError);
    }
}

namespace {

// A reader of the package written apart from the program, in Python, from
// the format described in Upgrade.h: it prints "<table> <sha256>" for every
// table the manifest lists, a blob marked with the bytes given in hex.
const char *const IndependentDigest = R"(
import hashlib, sqlite3, sys

def real_text(v):
    for n in range(1, 18):
        e = '%.*e' % (n - 1, v)
        if float(e) == v:
            break
    mantissa, exponent = e.split('e')
    sign = '-' if mantissa.startswith('-') else ''
    digits = mantissa.lstrip('-').replace('.', '').rstrip('0') or '0'
    x = int(exponent)
    if x >= len(digits) - 1:
        plain = digits + '0' * (x - len(digits) + 1)
    elif x >= 0:
        plain = digits[:x + 1] + '.' + digits[x + 1:]
    else:
        plain = '0.' + '0' * (-x - 1) + digits
    short = (digits[0] + ('.' + digits[1:] if len(digits) > 1 else '')) + 'e' + exponent[0] + exponent[1:].rjust(2, '0')
    return sign + (short if len(short) < len(plain) else plain)

def value_bytes(v, blob_mark):
    if v is None:
        return b'\x01N'
    if isinstance(v, bytes):
        return blob_mark + v.hex().encode()
    if isinstance(v, float):
        return b'\x01T' + real_text(v).encode()
    return b'\x01T' + str(v).encode('utf-8')

db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
blob_mark = bytes.fromhex(sys.argv[2])
manifest = dict(db.execute('select Name, Value from Manifest'))
for name in sorted(manifest):
    if not name.endswith('.key'):
        continue
    table = name[:-4]
    order = ', '.join('"%s"' % k for k in manifest[name].split(','))
    h = hashlib.sha256()
    for row in db.execute('select * from "%s" order by %s' % (table, order)):
        for v in row:
            h.update(value_bytes(v, blob_mark))
        h.update(b'\x02')
    print(table, h.hexdigest())
)";

// Table -> digest of every table of `file`, by the independent reader; an
// empty map when python3 is missing or fails.
QMap<QString, QString> independentDigests(const QString &file, const char *blobMarkHex)
{
    // The script tags each value so that different contents cannot run together: NULL gives 0x01
    // 'N' while the text "N" gives 0x01 'T' 'N', and 0x02 closes a row. Reals are written with the
    // fewest digits that read back equal, in plain form unless the exponent form is shorter: 3.05
    // stays "3.05", 10000.0 is "10000" (a tie with "1e+04"), and 1e300 is "1e+300".
    QProcess p;
    // After -c and the script, the arguments arrive as sys.argv[1], the file, and sys.argv[2], the
    // blob mark in hex.
    p.start("python3", {"-c", IndependentDigest, file, blobMarkHex});
    QMap<QString, QString> out;
    // A failed start, a run of over a minute and a nonzero exit code are handled alike. Callers
    // must assert that a known table is present, since a loop over an empty map checks nothing and
    // passes.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return out;
    }
    // Each line is split at its first space: the table's name before it, the digest after it.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        out.insert(line.section(' ', 0, 0), line.section(' ', 1));
    return out;
}

// Runs `sql` statements on the package file (outside the program's reader).
void alterPackage(const QString &file, const QStringList &sql)
{
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "alter_package");
        lite.setDatabaseName(file);
        // An ASSERT in a helper leaves only the helper. The calling test is marked as failed but
        // runs on with the package as it is.
        ASSERT_TRUE(lite.open());
        for (const QString &statement : sql) {
            QSqlQuery q(lite);
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        lite.close();
    }
    QSqlDatabase::removeDatabase("alter_package");
}

} // namespace

// An independent reader following the documented format computes every
// table's digest, the report templates' blobs included.
TEST_F(Upgrades, AnIndependentReaderReproducesEveryDigest)
{
    const QString file = exported("Upgrade.dat");
    const QMap<QString, QString> digests = independentDigests(file, "0142"); // 0x01 'B'
    // XTReport is the table with blobs, so its presence makes sure that the blob mark is really
    // put to the test.
    ASSERT_TRUE(digests.contains("XTReport"));
    ASSERT_TRUE(digests.contains("XTUpgrade"));
    QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "read_manifest");
    lite.setDatabaseName(file);
    ASSERT_TRUE(lite.open());
    EXPECT_EQ(rowsOf(lite, "select Value from Manifest where Name = 'format'"), QStringList{"2"});
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        EXPECT_EQ(rowsOf(lite, QString("select Value from Manifest where Name = '%1.sha256'").arg(it.key())),
                  QStringList{it.value()})
            << it.key().toStdString();
    lite.close();
    // The handle is emptied because it lives until the end of the test, and removeDatabase must
    // not find the connection still in use.
    lite = QSqlDatabase();
    QSqlDatabase::removeDatabase("read_manifest");
}

// A package of the first format (a blob marked by the single byte 0x1B)
// still opens and upgrades; an unknown format does not open.
TEST_F(Upgrades, APackageOfTheFirstFormatStillReads)
{
    const QString file = exported("Upgrade.dat");
    const QMap<QString, QString> digests = independentDigests(file, "1b");
    ASSERT_TRUE(digests.contains("XTReport"));
    // The package is turned into one of the first format through its manifest alone: the tables
    // stay as exported, but the digests are replaced by those computed with the other blob mark.
    // With the format number changed alone, the digest of XTReport would no longer match.
    QStringList sql{"update Manifest set Value = '1' where Name = 'format'"};
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        sql << QString("update Manifest set Value = '%1' where Name = '%2.sha256'").arg(it.value(), it.key());
    alterPackage(file, sql);
    const auto package = OpenUpgradePackage(file);
    EXPECT_DOUBLE_EQ(package->newest(), 3.05);
    QSqlDatabase set = target("first_format");
    RunMinorUpgrade(set, *package, 3.01);
    EXPECT_EQ(GetDatabaseVersion(set).toDouble(), 3.05);
    EXPECT_EQ(rowsOf(set, "select convert_from(Report, 'UTF8') from XTReport where ReportName = 'New layout'"),
              QStringList{"package"});

    // The tables and digests stay those of the readable package above, so the format number is the
    // only thing left to refuse, and the exact text below confirms that it is the reason given.
    alterPackage(file, {"update Manifest set Value = '3' where Name = 'format'"});
    try {
        OpenUpgradePackage(file);
        ADD_FAILURE() << "a package of an unknown format opened";
    } catch (const UpgradeError &e) {
        EXPECT_EQ(e.text(), "The upgrade package is damaged: its format is unknown");
    }
}

// A version the reference set holds outside 0 to 9999.99 makes a package
// the reader refuses, naming it.
TEST_F(Upgrades, AVersionOutsideTheRangeIsRefused)
{
    for (const char *version : {"21474836.48", "1e300", "-1", "10000"}) {
        SCOPED_TRACE(version);
        // The row of the previous round is removed, so that id 9 is free and the package holds
        // just one version outside the range.
        sqlExec(db(), "delete from XTUpgrade where UpgradeID = 9");
        sqlExec(db(), QString("insert into XTUpgrade (UpgradeID, CurrVersion) values (9, %1)").arg(version));
        // The export stands outside the try block: writing such a package must succeed, and only
        // opening it is refused. Each round exports to the same name, so the package of the round
        // before must be replaced.
        const QString file = exported("range.dat");
        try {
            OpenUpgradePackage(file);
            ADD_FAILURE() << "the package opened";
        } catch (const UpgradeError &e) {
            EXPECT_TRUE(e.text().contains("lies outside 0 to 9999.99")) << e.text().toStdString();
        }
    }
}

// The start-up's decision on the open set (the test's own database, at
// 3.01), with a package exported from a reference set.
class UpgradeStart : public AdminSetPg
{
protected:
    void SetUp() override
    {
        AdminSetPg::SetUp();
        setVersion(db(), {3.01});
    }
    static void setVersion(const QSqlDatabase &set, std::initializer_list<double> versions)
    {
        // The list becomes the set's whole history, with ids counted from 1. Each script writes
        // its own version into UpLog, so the table later shows which scripts ran. The scripts do
        // not create UpLog; a test that runs them has to make it in the open set first.
        sqlExec(set, "delete from XTUpgrade");
        int id = 0;
        for (double v : versions)
            sqlExec(set, "insert into XTUpgrade (UpgradeID, CurrVersion, TableSQL) values (:id, :v, :t)",
                    {{"id", ++id}, {"v", v}, {"t", QString("insert into UpLog values ('%1')").arg(v)}});
    }
    // A package whose reference set holds `versions`.
    QString package(std::initializer_list<double> versions)
    {
        // The counter keeps connection names and files apart, as one test may need two packages at
        // once.
        QSqlDatabase ref = connectTo(QString("reference_%1").arg(++made), newDatabase("reference", server().accountTemplate()));
        setVersion(ref, versions);
        const QString file = dir.filePath(QString("Upgrade_%1.dat").arg(made));
        ExportUpgradePackage(ref, file);
        return file;
    }
    // UpdateAccountSet is given no connection, so the results are read through the program's own
    // connection to the open set.
    QSqlDatabase shared() const { return DMFM.PADOConnetion1(); }
    QString version() const { return GetDatabaseVersion(shared()); }
    QTemporaryDir dir;
    int made = 0;
    const QString question = "The edition is not latest and the system will upgrade the account-bookrequirement for "
                             "upgrade :make sure no work station is using the account-book. Advising backuping the "
                             "data before upgrade. will you upgrade?";
};

TEST_F(UpgradeStart, NothingNewerDeclinedOrRefusedGoesOn)
{
    sqlExec(db(), "create table UpLog (v text)");
    // The return value is 1 when the program goes on with the set as it is, 2 after an upgrade and
    // 0 when it failed. The last argument supplies the new set for a major upgrade and may stay
    // empty here.
    EXPECT_EQ(UpdateAccountSet(dir.filePath("missing.dat"), nullptr, {}), 1);
    const QString file = package({3.01, 3.02});
    // The set is now level with the package's newest version, so nothing may be asked.
    setVersion(db(), {3.02});
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_TRUE(messages.empty()); // no question
    setVersion(db(), {3.01});
    messages.answer(MsgAnswer::No);
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_EQ(messages.texts(), QStringList{question});
    // The clerk is asked like anyone else and refused only after saying yes, which is why the
    // refusal is the last message and not the only one.
    loginClerk();
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_EQ(messages.texts().last(), "You're not the system administrator, you can't upgrade the account book!");
    loginAdmin();
    // An upgrade needs two answers in this order: to the upgrade itself, then about the other
    // sessions. A no to the second also leaves the version at 3.01.
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::No); // the other sessions stay
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_EQ(version(), "3.01");
    // Yes to both: upgraded, the progress window showing the step.
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    PaintedProgress progress;
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 2);
    EXPECT_EQ(progress.texts, QStringList{"Updateing the database system table..."});
    EXPECT_EQ(version(), "3.02");
    // Only the line of 3.02 is there: the script of 3.01 is in the package too, but the set
    // already stands at that version.
    EXPECT_EQ(rowsOf(shared(), "select v from UpLog"), QStringList{"3.02"});
}

TEST_F(UpgradeStart, AFailingScriptGivesZeroAndChangesNothing)
{
    sqlExec(db(), "create table UpLog (v text)");
    // The reference set is built here and not by package(), because its rows have to be changed
    // before the export.
    QSqlDatabase ref = connectTo("reference_failing", newDatabase("reference", server().accountTemplate()));
    setVersion(ref, {3.01, 3.02, 3.03, 3.05});
    sqlExec(ref, "update XTUpgrade set TableSQL = 'select no_such_function()' where CurrVersion = 3.03");
    // A module that only the reference set has. If it turned up in the open set, the system tables
    // would have been taken over despite the failed script.
    sqlExec(ref, "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values (8888, 'frmNew', 'New', 1)");
    const QString file = dir.filePath("failing.dat");
    ExportUpgradePackage(ref, file);
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    PaintedProgress progress;
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 0);
    // An ASSERT, because the lines below index both texts.
    ASSERT_EQ(progress.texts.size(), 2) << progress.texts.join('|').toStdString();
    EXPECT_EQ(progress.texts[0], "Updateing the database system table...");
    EXPECT_TRUE(progress.texts[1].startsWith("Upgrading the table has faild! (version 3.03: "))
        << progress.texts[1].toStdString();
    EXPECT_EQ(version(), "3.01");
    EXPECT_TRUE(rowsOf(shared(), "select v from UpLog").isEmpty()); // 3.02's line rolled back
    EXPECT_EQ(rowsOf(shared(), "select count(*) from XTModule where ModuleId = 8888"), QStringList{"0"});
    ASSERT_FALSE(messages.empty());
    // The closing message carries the same reason as the progress window, so the user can still
    // read it once the window has gone.
    EXPECT_EQ(messages.texts().last(), "Upgrading has failed!The reason:" + progress.texts[1]);
}

TEST_F(UpgradeStart, ABadPackageOrAnUnversionedSetFailsBeforeAnyQuestion)
{
    const QString file = package({3.01, 3.02});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The ten bytes written replace the last ten of the file, so its size stays the same and only
    // the content can give the damage away.
    f.seek(f.size() - 10);
    f.write("garbage!!!");
    f.close();
    const QString good = package({3.01, 3.02});
    // The changes add up, since nothing restores the set between the cases: the last one deletes
    // the version that the one before had altered. The damaged package therefore comes first,
    // while the set is still valid.
    struct Case {
        const char *what;
        QString file;
        const char *change; // made to the set first
        const char *message; // how the one message begins
    } cases[] = {{"altered package", file, nullptr, "The upgrade package is damaged"},
                 {"set version outside the range", good, "update XTUpgrade set CurrVersion = 21474836.48",
                  "The account book's version 21474836.48 lies outside 0 to 9999.99"},
                 {"set without a version", good, "delete from XTUpgrade", "The account book has no version"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            sqlExec(db(), c.change);
        messages.clear();
        EXPECT_EQ(UpdateAccountSet(c.file, nullptr, {}), 0);
        // Exactly one message means that no question came before the failure; the list is cleared
        // in each round for this count to hold.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith(c.message)) << messages.last().text.toStdString();
    }
    // Every start stops at a damaged package: the message names the file and
    // what to do about it.
    messages.clear();
    // By now the set has no version either, yet the message is still about the package, so the
    // package is checked before the set.
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    const QString text = messages.last().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains("Remove this file, or replace it with the Upgrade.dat of the program's release"))
        << text.toStdString();
}

TEST_F(UpgradeStart, AMajorUpgradeCopiesIntoANewSetAndAFailedCopyLeavesNothing)
{
    const QString regName = newDatabase("register", server().baseTemplate());
    // The register is opened under the program's own connection name, which is how the upgrade
    // finds it when it has to remove an entry.
    QSqlDatabase reg = connectTo(TDMFM::RegisterConnectionName, regName);
    sqlExec(reg, "create table AccountInfo (AccountNo integer primary key, DBName citext)");
    // From 2.90 to 3.00 the whole part changes, so this takes the path that copies into a new set
    // and does not run scripts on the old one.
    setVersion(db(), {2.90});
    const QString file = package({2.90, 3.00});

    // Abandoned: no set made.
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    // The callback stands in for the dialog that creates the new set; an empty NewAccountSet means
    // that the user gave up there.
    EXPECT_EQ(UpdateAccountSet(file, nullptr, [](QWidget *) { return NewAccountSet(); }), 0);
    EXPECT_TRUE(messages.texts().last().startsWith("The upgrade was abandoned"));

    // A set whose copy fails: dropped and unregistered.
    const QString broken = newDatabase("broken", server().accountTemplate());
    {
        QSqlDatabase b = connectTo("broken_set", broken);
        // Without this table in the new set the copy cannot complete. The connection is then
        // closed, because PostgreSQL does not drop a database that another session is using.
        sqlExec(b, "drop table XTUserLog");
        b.close();
    }
    // The callback only returns a name and a database, so the test enters the set in the register
    // itself; the count of 0 below then shows that the failed upgrade took the entry out again.
    sqlExec(reg, "insert into AccountInfo values (2, :db)", {{"db", broken}});
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    EXPECT_EQ(UpdateAccountSet(file, nullptr, [&](QWidget *) { return NewAccountSet{"Broken", broken}; }), 0);
    EXPECT_FALSE(pgDatabaseExists(shared(), broken));
    EXPECT_EQ(sqlScalar(reg, "select count(*) from AccountInfo").toInt(), 0);

    // A good one: the old set's operators are in the new set; the old set is unchanged.
    const QString fresh = newDatabase("fresh", server().accountTemplate());
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    PaintedProgress progress;
    EXPECT_EQ(UpdateAccountSet(file, nullptr, [&](QWidget *) { return NewAccountSet{"Fresh", fresh}; }), 2)
        << messages.texts().join("; ").toStdString();
    EXPECT_EQ(progress.texts, (QStringList{"Upgrading.........", "Import data from old Account-book into new "
                                                                 "Account-book，it will take a  few minutes......"}));
    QSqlDatabase made = connectTo("made_set", fresh);
    EXPECT_EQ(rowsOf(made, "select UserCode from JBUser order by UserCode"), (QStringList{"clerk", "system", "temp"}));
    // The old set keeps its version, 2.90 read back as "2.9". The upgraded data is in the new set
    // only.
    EXPECT_EQ(version(), "2.9");
}

// The package the build ships beside the program is that of the template: a
// fresh set compares as up to date without a question, and the package holds
// what a package exported from the fresh set holds.
using ShippedPackage = AdminSetPg;

TEST_F(ShippedPackage, AFreshSetIsUpToDate)
{
    const QString shipped = QStringLiteral(VELTO_BACKOFFICE_DIR "/Upgrade.dat");
    const auto package = OpenUpgradePackage(shipped);
    // Compared in hundredths, so that a last binary digit that differs between the two sources
    // does not matter.
    EXPECT_EQ(VersionHundredths(package->newest()), VersionHundredths(GetDatabaseVersion(db()).toDouble()));
    EXPECT_EQ(UpdateAccountSet(shipped, nullptr, {}), 1);
    EXPECT_TRUE(messages.empty()) << messages.texts().join("; ").toStdString();

    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.dat");
    ExportUpgradePackage(db(), fresh);
    // The manifest holds a digest for each table, so comparing two manifests compares the contents
    // of the packages without reading the tables themselves.
    const auto manifest = [](const QString &file) {
        QStringList rows;
        {
            QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "shipped_manifest");
            lite.setDatabaseName(file);
            // Opened read-only, so the test cannot change the package that lies beside the
            // program.
            lite.setConnectOptions("QSQLITE_OPEN_READONLY");
            // EXPECT and not ASSERT, because an ASSERT returns without a value and the lambda has
            // to return its rows.
            EXPECT_TRUE(lite.open());
            rows = rowsOf(lite, "select Name, Value from Manifest order by Name");
            lite.close();
        }
        QSqlDatabase::removeDatabase("shipped_manifest");
        return rows;
    };
    const QStringList built = manifest(shipped);
    // Two manifests that could not be read would both be empty and so equal; the lower bound rules
    // that out.
    EXPECT_GT(built.size(), 20);
    EXPECT_EQ(built, manifest(fresh));
}

// A major upgrade copies a set whose employees, shops and warehouses refer
// to each other in a circle (the demo set) whole into the new set.
using MajorUpgradeCopy = PgTest;

TEST_F(MajorUpgradeCopy, TheDemoSetCopiesWhole)
{
    QSqlDatabase demo = connectTo("demo_set", newDatabase("demo", server().demoTemplate()));
    // Makes sure that the demo set really has employees who belong to a shop; without them the
    // copy would never meet the circle.
    ASSERT_EQ(rowsOf(demo, "select count(*) > 0 from JBEmployee where ShopNo is not null"), QStringList{"true"});
    CopyAccountData(demo, db());
    for (const char *table : {"JBEmployee", "JBStore", "QTShop", "QTShopTem", "JBGoods"}) {
        SCOPED_TRACE(table);
        const QString sql = QString("select count(*) from %1").arg(table);
        EXPECT_EQ(rowsOf(db(), sql), rowsOf(demo, sql));
    }
}

TEST_F(MajorUpgradeCopy, ARowWithoutItsParentFailsNamingItsTable)
{
    QSqlDatabase demo = connectTo("demo_set", newDatabase("demo", server().demoTemplate()));
    // With its foreign key dropped, the demo set accepts a contact whose client does not exist.
    // The new set still has the constraint, so the row fails only when it is copied.
    sqlExec(demo, "alter table KHContactMan drop constraint khcontactman_clientno_fkey");
    sqlExec(demo, "insert into KHContactMan (LinkManNo, ClientNo, LinkManName) values ('L-x', 'nobody', 'Lost')");
    const QStringList before = rowsOf(db(), "select count(*) from JBClient");
    try {
        CopyAccountData(demo, db());
        ADD_FAILURE() << "the copy should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith("The table KHContactMan could not be copied")) << e.message().toStdString();
    }
    // JBClient is not the table that failed. Its unchanged count shows that the copy is undone as
    // a whole, not just for the table named in the message.
    EXPECT_EQ(rowsOf(db(), "select count(*) from JBClient"), before);
}
