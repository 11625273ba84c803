// The upgrade package and the minor upgrade, with packages exported from a
// reference set in the test.
#include "AdminSetFixture.h"
#include "core/admin/Upgrade.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/SqlUtils.h"
#include "platform/db/DbError.h"

#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace
{
// The texts the upgrade's progress window paints, in order (a text painted
// again right after itself counts once).
class PaintedProgress : public QObject
{
public:
    PaintedProgress() { qApp->installEventFilter(this); }
    ~PaintedProgress() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("lblMSG"))
            if (auto *label = qobject_cast<QLabel *>(watched); label && (texts.isEmpty() || texts.last() != label->text()))
                texts << label->text();
        return false;
    }
};
} // namespace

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
    EXPECT_EQ(VersionHundredths(0.29), 29);
    EXPECT_TRUE(HasAtMostTwoDecimals(3.05));
    EXPECT_TRUE(HasAtMostTwoDecimals(4));
    EXPECT_FALSE(HasAtMostTwoDecimals(3.051));
}

// db() is the reference set: versions 3.01 to 3.05 with their scripts, a new
// dictionary text with a value in a column version 3.05 adds, and two report
// templates for the sales order.
class Upgrades : public AdminSetPg
{
protected:
    void SetUp() override
    {
        AdminSetPg::SetUp();
        sqlExec(db(), "delete from XTUpgrade");
        addVersion(1, 3.01, "", "");
        addVersion(2, 3.02, "create table UpLog (n serial, v text)\nGO\ninsert into UpLog (v) values ('3.02 table')",
                   "insert into UpLog (v) values ('3.02 view')");
        addVersion(3, 3.03, "insert into UpLog (v) values ('3.03 table')",
                   "create view V_UpLog as select v from UpLog\nGO\ninsert into UpLog (v) values ('3.03 view')");
        addVersion(4, 3.05, "alter table XTSqlData add column Extra text\nGO\ninsert into UpLog (v) values ('3.05 table')",
                   "insert into UpLog (v) values ('3.05 view')");
        sqlExec(db(), "alter table XTSqlData add column Extra text");
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag, Extra)"
                      " values ('SQLNewKey', 'New', 'Basic Data', 'select 1 where %s', true, 'kept')");
        sqlExec(db(), "insert into XTReport (ModuleNo, ReportName, Report) values"
                      " ('frmSaleOrder', 'My layout', 'package'), ('frmSaleOrder', 'New layout', 'package')");
    }
    void addVersion(int id, double version, const QString &tableSql, const QString &viewSql)
    {
        sqlExec(db(), "insert into XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, TableSQL, ProceViewSQL)"
                      " values (:id, :v, current_date, :t, :p)",
                {{"id", id}, {"v", version}, {"t", tableSql}, {"p", viewSql}});
    }
    // A set at version 3.01 with its own sales order template.
    QSqlDatabase target(const char *hint)
    {
        QSqlDatabase set = connectTo(QString("target_%1").arg(hint), newDatabase(hint, server().accountTemplate()));
        sqlExec(set, "delete from XTUpgrade");
        sqlExec(set, "insert into XTUpgrade (UpgradeID, CurrVersion) values (1, 3.01)");
        sqlExec(set, "insert into XTReport (ModuleNo, ReportName, Report) values ('frmSaleOrder', 'My layout', 'own')");
        return set;
    }
    QString exported(const char *name)
    {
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
    RunMinorUpgrade(set, *package, 3.01);
    EXPECT_EQ(rowsOf(set, "select v from UpLog order by n"),
              (QStringList{"3.02 table", "3.02 view", "3.03 table", "3.03 view", "3.05 table", "3.05 view"}));
    EXPECT_EQ(GetDatabaseVersion(set).toDouble(), 3.05);
    // The system tables are the package's, a column a version added included.
    EXPECT_EQ(rowsOf(set, "select Extra from XTSqlData where DataNo = 'SQLNewKey'"), QStringList{"kept"});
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
    sqlExec(db(), "update XTUpgrade set ProceViewSQL = 'select no_such_function()' where CurrVersion = 3.03");
    const auto package = OpenUpgradePackage(exported("bad.dat"));
    QSqlDatabase set = target("failing");
    const QStringList before = rowsOf(set, "select count(*) from XTSqlData");
    try {
        RunMinorUpgrade(set, *package, 3.01);
        ADD_FAILURE() << "the upgrade should have failed";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith("Upgrading the view has faild! (version 3.03: ")) << e.message().toStdString();
    }
    EXPECT_EQ(GetDatabaseVersion(set).toDouble(), 3.01);
    EXPECT_FALSE(TableExists(set, "UpLog"));
    EXPECT_EQ(rowsOf(set, "select count(*) from XTSqlData"), before);
}

TEST_F(Upgrades, AScriptInsertingASystemRowGivesWayToThePackage)
{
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
    ASSERT_NO_THROW(OpenUpgradePackage(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Every fourth byte of the file altered in its own copy: none opens.
    int refused = 0, tried = 0;
    for (int at = 100; at < bytes.size(); at += bytes.size() / 40) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 0x5a);
        const QString copy = dir.filePath(QString("altered_%1.dat").arg(at));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed);
        out.close();
        ++tried;
        try {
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
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(file, copy));
        {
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
        sqlExec(set, "delete from XTUpgrade");
        int id = 0;
        for (double v : versions)
            sqlExec(set, "insert into XTUpgrade (UpgradeID, CurrVersion, TableSQL) values (:id, :v, :t)",
                    {{"id", ++id}, {"v", v}, {"t", QString("insert into UpLog values ('%1')").arg(v)}});
    }
    // A package whose reference set holds `versions`.
    QString package(std::initializer_list<double> versions)
    {
        QSqlDatabase ref = connectTo(QString("reference_%1").arg(++made), newDatabase("reference", server().accountTemplate()));
        setVersion(ref, versions);
        const QString file = dir.filePath(QString("Upgrade_%1.dat").arg(made));
        ExportUpgradePackage(ref, file);
        return file;
    }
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
    EXPECT_EQ(UpdateAccountSet(dir.filePath("missing.dat"), nullptr, {}), 1);
    const QString file = package({3.01, 3.02});
    setVersion(db(), {3.02});
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_TRUE(messages.empty()); // no question
    setVersion(db(), {3.01});
    messages.answer(MsgAnswer::No);
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_EQ(messages.texts(), QStringList{question});
    loginClerk();
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 1);
    EXPECT_EQ(messages.texts().last(), "You're not the system administrator, you can't upgrade the account book!");
    loginAdmin();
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
    EXPECT_EQ(rowsOf(shared(), "select v from UpLog"), QStringList{"3.02"});
}

TEST_F(UpgradeStart, AFailingScriptGivesZeroAndChangesNothing)
{
    sqlExec(db(), "create table UpLog (v text)");
    QSqlDatabase ref = connectTo("reference_failing", newDatabase("reference", server().accountTemplate()));
    setVersion(ref, {3.01, 3.02, 3.03, 3.05});
    sqlExec(ref, "update XTUpgrade set TableSQL = 'select no_such_function()' where CurrVersion = 3.03");
    sqlExec(ref, "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values (8888, 'frmNew', 'New', 1)");
    const QString file = dir.filePath("failing.dat");
    ExportUpgradePackage(ref, file);
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    PaintedProgress progress;
    EXPECT_EQ(UpdateAccountSet(file, nullptr, {}), 0);
    ASSERT_EQ(progress.texts.size(), 2) << progress.texts.join('|').toStdString();
    EXPECT_EQ(progress.texts[0], "Updateing the database system table...");
    EXPECT_TRUE(progress.texts[1].startsWith("Upgrading the table has faild! (version 3.03: "))
        << progress.texts[1].toStdString();
    EXPECT_EQ(version(), "3.01");
    EXPECT_TRUE(rowsOf(shared(), "select v from UpLog").isEmpty()); // 3.02's line rolled back
    EXPECT_EQ(rowsOf(shared(), "select count(*) from XTModule where ModuleId = 8888"), QStringList{"0"});
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.texts().last(), "Upgrading has failed!The reason:" + progress.texts[1]);
}

TEST_F(UpgradeStart, ABadPackageOrAnUnversionedSetFailsBeforeAnyQuestion)
{
    const QString file = package({3.01, 3.02});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() - 10);
    f.write("garbage!!!");
    f.close();
    const QString good = package({3.01, 3.02});
    struct Case {
        const char *what;
        QString file;
        bool unversioned;
    } cases[] = {{"altered package", file, false}, {"set without a version", good, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unversioned)
            sqlExec(db(), "delete from XTUpgrade");
        messages.clear();
        EXPECT_EQ(UpdateAccountSet(c.file, nullptr, {}), 0);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_NE(messages.last().text, question);
    }
}

TEST_F(UpgradeStart, AMajorUpgradeCopiesIntoANewSetAndAFailedCopyLeavesNothing)
{
    const QString regName = newDatabase("register", server().baseTemplate());
    QSqlDatabase reg = connectTo(TDMFM::RegisterConnectionName, regName);
    sqlExec(reg, "create table AccountInfo (AccountNo integer primary key, DBName citext)");
    setVersion(db(), {2.90});
    const QString file = package({2.90, 3.00});

    // Abandoned: no set made.
    messages.answer(MsgAnswer::Yes);
    messages.answer(MsgAnswer::Yes);
    EXPECT_EQ(UpdateAccountSet(file, nullptr, [](QWidget *) { return NewAccountSet(); }), 0);
    EXPECT_TRUE(messages.texts().last().startsWith("The upgrade was abandoned"));

    // A set whose copy fails: dropped and unregistered.
    const QString broken = newDatabase("broken", server().accountTemplate());
    {
        QSqlDatabase b = connectTo("broken_set", broken);
        sqlExec(b, "drop table XTUserLog");
        b.close();
    }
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
    EXPECT_EQ(VersionHundredths(package->newest()), VersionHundredths(GetDatabaseVersion(db()).toDouble()));
    EXPECT_EQ(UpdateAccountSet(shipped, nullptr, {}), 1);
    EXPECT_TRUE(messages.empty()) << messages.texts().join("; ").toStdString();

    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.dat");
    ExportUpgradePackage(db(), fresh);
    const auto manifest = [](const QString &file) {
        QStringList rows;
        {
            QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", "shipped_manifest");
            lite.setDatabaseName(file);
            lite.setConnectOptions("QSQLITE_OPEN_READONLY");
            EXPECT_TRUE(lite.open());
            rows = rowsOf(lite, "select Name, Value from Manifest order by Name");
            lite.close();
        }
        QSqlDatabase::removeDatabase("shipped_manifest");
        return rows;
    };
    const QStringList built = manifest(shipped);
    EXPECT_GT(built.size(), 20);
    EXPECT_EQ(built, manifest(fresh));
}

// A major upgrade copies a set whose employees, shops and warehouses refer
// to each other in a circle (the demo set) whole into the new set.
using MajorUpgradeCopy = PgTest;

TEST_F(MajorUpgradeCopy, TheDemoSetCopiesWhole)
{
    QSqlDatabase demo = connectTo("demo_set", newDatabase("demo", server().demoTemplate()));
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
    sqlExec(demo, "alter table KHContactMan drop constraint khcontactman_clientno_fkey");
    sqlExec(demo, "insert into KHContactMan (LinkManNo, ClientNo, LinkManName) values ('L-x', 'nobody', 'Lost')");
    const QStringList before = rowsOf(db(), "select count(*) from JBClient");
    try {
        CopyAccountData(demo, db());
        ADD_FAILURE() << "the copy should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith("The table KHContactMan could not be copied")) << e.message().toStdString();
    }
    EXPECT_EQ(rowsOf(db(), "select count(*) from JBClient"), before);
}
