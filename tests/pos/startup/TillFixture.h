/*
 * Lets a test run till code as though on a workstation. SetUp builds the folder and the register
 * first and then swaps in the fixed clock and the seams, while TearDown closes the till's stores
 * before it hands back what was swapped out. The till finds its folder through
 * PosContext.IniFileName, the same path that the ini helpers write, so what a test puts in the ini
 * is what the till reads. The helpers that add shops and cashiers take the connection as an
 * argument, which lets a test choose the database to fill.
 */
#pragma once
// A till of its own for a test: a program folder with the local store (a
// copy of the template) and QTSet.ini, the test's account set registered as
// the POS set in a register of its own, the workstation clock and the seams
// replaced, and PosContext and the till's stores put back afterwards.
#include "MessageRecorder.h"
#include "PgTest.h"

#include "common/IniFile.h"
#include "common/Password.h"
#include "common/Scrambler.h"
#include "common/ServerConnection.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"
#include "platform/sys/Clock.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/core/TillSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Seams that record what the till asked of them.
class RecordingSeams : public till::TillSeams {
public:
    // Reports success without moving any data. The list keeps order and repeats: calls with mode 1
    // and then mode 2 leave {1, 2}.
    bool DownloadBaseData(int mode) override
    {
        downloads << mode;
        return true;
    }
    bool UploadLocalData() override
    {
        ++uploads;
        return true;
    }
    void OpenCashDrawer() override { ++drawerOpened; }
    // Holds the latest call alone; a second print replaces the lines of the first.
    void PrintText(const QStringList &lines) override { printed = lines; }
    void PrintOverTemplate(const QString &orderNo) override { templatePrinted = orderNo; }

    QList<int> downloads;
    int uploads = 0;
    int drawerOpened = 0;
    QStringList printed;
    QString templatePrinted;
};

class TillTest : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A failed ASSERT in the base's SetUp only leaves that function, so the failure has to be
        // looked up here before the steps below use the databases.
        if (HasFatalFailure())
            return;
        // QFile::copy does not create folders, so SysFile has to exist before the template is
        // copied into it.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("SysFile")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELTO_STORE_TEMPLATE), storeFile()));
        // QFile::copy carries the permissions of the source over; from a read-only template the
        // copy would refuse writes.
        QFile(storeFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        till::ResetPosContext();
        till::PosContext.IniFileName = iniFile();

        // The old name is kept before it is replaced, and m_register is filled before reg() is
        // first called, since reg() connects to whatever m_register names.
        m_savedRegister = RegisterDatabaseName();
        m_register = newDatabase(QStringLiteral("reg"), server().baseTemplate());
        SetRegisterDatabaseName(m_register);
        execSqlScriptFile(reg(), QStringLiteral(VELTO_REGISTER_SCRIPT));
        registerSet(dbName(), 1);

        // install() hands back what was in place before, and TearDown puts that back. The clock
        // and the seams are members of the fixture, so they must be out of use before it is
        // destroyed.
        m_previousClock = Clock::install(&m_clock);
        m_previousSeams = till::TillSeams::install(&seams);
    }
    void TearDown() override
    {
        // The stores belong to a single instance shared by the whole process; left open, they
        // would carry this test's databases into the next test.
        till::Stores::instance().server().close();
        till::Stores::instance().local().close();
        closeLocalDb();
        till::TillSeams::install(m_previousSeams);
        Clock::install(m_previousClock);
        SetRegisterDatabaseName(m_savedRegister);
        till::ResetPosContext();
        PgTest::TearDown();
    }

public:
    QString folder() const { return m_dir.path(); }
    QString iniFile() const { return m_dir.filePath(QStringLiteral("SysFile/QTSet.ini")); }
    QString storeFile() const { return m_dir.filePath(QStringLiteral("SysFile/Velto.mdb")); }
    QSqlDatabase reg() { return connectTo(QStringLiteral("register_test"), m_register); }
    // The register row of `database`.
    void registerSet(const QString &database, int posFlag)
    {
        // Counts through the whole test program and does not start again for a new test, so a test
        // should not expect its first set to be number 1 or "Set 1".
        static int no = 0;
        ++no;
        sqlExec(reg(),
                QStringLiteral("insert into AccountInfo (AccountNo, AccountName, DBName, PosFlag)"
                               " values (:no, :name, :db, :pos)"),
                {{"no", no}, {"name", QStringLiteral("Set %1").arg(no)}, {"db", database}, {"pos", posFlag}});
    }

    QString ini(const QString &section, const QString &key) const { return ReadIniString(iniFile(), section, key); }
    void setIni(const QString &section, const QString &key, const QString &value)
    {
        // A failure here leaves setIni alone: the calling test goes on, with the failure recorded.
        ASSERT_TRUE(WriteIniString(iniFile(), section, key, value));
    }
    // ConnectSet naming the test's server (or `serverName`).
    void writeConnectSet(const QString &serverName = {})
    {
        setIni(till::IniSection::ConnectSet, QStringLiteral("ServerName"),
               serverName.isEmpty() ? server().serverName() : serverName);
        setIni(till::IniSection::ConnectSet, QStringLiteral("DBAName"), server().appUser());
        // Written through EncodeText, so reading DBAPSW back with ini() gives the encoded text.
        setIni(till::IniSection::ConnectSet, QStringLiteral("DBAPSW"), EncodeText(server().appPassword()));
    }
    void setShop(const QString &shopNo, const QString &storeNo)
    {
        setIni(till::IniSection::SysSet, QStringLiteral("ShopNo"), shopNo);
        setIni(till::IniSection::SysSet, QStringLiteral("StoreNo"), storeNo);
    }

    // A warehouse and a shop on `db`.
    static void addShop(const QSqlDatabase &db, const QString &shopNo, const QString &shopName, int isRegist = 0)
    {
        // Derived from the shop's number: shop "S01" gets warehouse "SS01" and, from its last two
        // characters, ShopCode "01". The warehouse goes in first because the shop row names it.
        const QString storeNo = QStringLiteral("S") + shopNo;
        sqlExec(db, QStringLiteral("insert into JBStore (StoreNo, StoreCode, StoreName) values (:no, :no, :name)"),
                {{"no", storeNo}, {"name", shopName + QStringLiteral(" store")}});
        sqlExec(db,
                QStringLiteral("insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo, IsRegist)"
                               " values (:no, :code, :name, :store, :reg)"),
                {{"no", shopNo}, {"code", shopNo.right(2)}, {"name", shopName}, {"store", storeNo}, {"reg", isRegist}});
    }
    // A cashier on `db` with the hash of `password` and the rights `rights`.
    static void addCashier(const QSqlDatabase &db, const QString &no, const QString &code, const QString &name,
                           const QString &shopNo, const QString &passwordHash, const QList<int> &rights = {})
    {
        // The hash is stored as it is given, so the caller must hash the password beforehand.
        sqlExec(db,
                QStringLiteral("insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo, Password)"
                               " values (:no, :code, :name, :shop, :pw)"),
                {{"no", no}, {"code", code}, {"name", name}, {"shop", shopNo}, {"pw", passwordHash}});
        for (int right : rights)
            sqlExec(db, QStringLiteral("insert into QTCashierRight (CashierNo, RightID) values (:no, :id)"),
                    {{"no", no}, {"id", right}});
    }
    // The local store, opened on its own connection (the till's stays as it is).
    QSqlDatabase localDb()
    {
        // The connection is opened at the first call and reused afterwards. Its name is the same
        // in every test while the file is not, so it has to be removed at the end of each test.
        if (!QSqlDatabase::contains(QStringLiteral("local_test"))) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("local_test"));
            db.setDatabaseName(storeFile());
            db.open();
        }
        return QSqlDatabase::database(QStringLiteral("local_test"));
    }
    void closeLocalDb()
    {
        if (QSqlDatabase::contains(QStringLiteral("local_test"))) {
            // The handle is a temporary that is gone before removeDatabase runs. Handles and
            // queries that a test took from localDb() must be gone by then too, or Qt warns that
            // the connection is still in use.
            QSqlDatabase::database(QStringLiteral("local_test")).close();
            QSqlDatabase::removeDatabase(QStringLiteral("local_test"));
        }
    }

    MessageRecorder messages;
    RecordingSeams seams;
    // The time of day is fixed, but the date is the real one at the moment the fixture is built.
    FixedClock m_clock{QDateTime(QDate::currentDate(), QTime(9, 30))};

private:
    // Deletes the folder when the fixture is destroyed, which is after TearDown has closed the
    // connections to the store in it.
    QTemporaryDir m_dir;
    QString m_register, m_savedRegister;
    const Clock *m_previousClock = nullptr;
    till::TillSeams *m_previousSeams = nullptr;
};
