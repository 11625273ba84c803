/*
 * Gives each test a real server while process-wide state is swapped out around it. SetUp fills the
 * folder, then points LoginContext and the register name at the test's own values, and only then
 * connects, so that the register is made under that name. TearDown puts the saved values back and
 * closes the connections before the base class cleans up.
 */
#pragma once
// The set-up shared by the tests of the account windows: a program folder of
// its own (account.qel, both templates, ConfigServer.ini with the server
// login), a register of its own holding the test's database as the set
// "Main", and the program's connections on that server.
#include "PgTest.h"
#include "TestUtil.h"
#include "core/account/AccountRegister.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/account/StartupFlow.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class AccountFolderPg : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so without this check the steps
        // below would run without a database.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path();
        ASSERT_TRUE(QDir(m_folder).mkpath("Data"));
        ASSERT_TRUE(QFile::copy(VELTO_REGISTER_SCRIPT, m_folder + "/account.qel"));
        ASSERT_TRUE(QFile::copy(VELTO_TEMPLATE, m_folder + "/Data/Vlto.dat"));
        // The demo template is looked up beside the main one and needs no macro of its own.
        const QString demo = QFileInfo(QStringLiteral(VELTO_TEMPLATE)).absolutePath() + "/yszt.dat";
        ASSERT_TRUE(QFile::copy(demo, m_folder + "/Data/yszt.dat"));
        m_config = m_folder + "/ConfigServer.ini";
        ASSERT_TRUE(WriteServerLogin(m_config, login()));

        m_savedContext = LoginContext;
        LoginContext = TLoginContext{};
        LoginContext.ConfigFileName = m_config;
        SetClientRightCondition(SqlCondition());
        m_savedRegister = RegisterDatabaseName();
        // Has to come before ConnectStartupServer, otherwise the test would work on the register
        // named before.
        SetRegisterDatabaseName(newDbName("reg"));
        ASSERT_TRUE(ConnectStartupServer(login()));
        ASSERT_TRUE(EnsureAccountRegister(m_folder));
    }
    void TearDown() override
    {
        pump();
        // The registry is one instance for the whole process, so window classes left in it would
        // reach the next test.
        for (const char *cls : {"TfrmUseAccount", "TfrmOpertorLogin", "TfrmCreateAccount"})
            WindowRegistry::instance().remove(QString::fromLatin1(cls));
        LoginContext = m_savedContext;
        SetClientRightCondition(SqlCondition());
        pgClose(TDMFM::ConnectionName);
        pgClose(TDMFM::RegisterConnectionName);
        SetRegisterDatabaseName(m_savedRegister);
        PgTest::TearDown();
    }

    TServerLogin login() { return {server().serverName(), server().appUser(), server().appPassword()}; }
    QSqlDatabase reg() const { return DMFM.Register(); }
    QSqlDatabase shared() const { return DMFM.PADOConnetion1(); }
    // Registers a set (VersionFlag 10).
    void addSet(int no, const QString &name, const QString &db, int posFlag = 0, int hideFlag = 0)
    {
        // Bound values let a set name hold quotes.
        sqlExec(reg(),
                "insert into AccountInfo (AccountNo, AccountName, DBName, VersionFlag, PosFlag, HideFlag)"
                " values (:no, :name, :db, 10, :p, :h)",
                {{"no", no}, {"name", name}, {"db", db}, {"p", posFlag}, {"h", hideFlag}});
    }
    bool databaseExists(const QString &name) { return pgDatabaseExists(server().admin(), name); }

    QTemporaryDir m_dir;
    QString m_folder, m_config;

private:
    TLoginContext m_savedContext;
    QString m_savedRegister;
};
