#pragma once
// The set-up of the tests of operators, the log and backups: a fresh account
// set as the shared connection, its administrator logged in, a clerk who may
// use the operator list and an operator without rights, the administration
// windows registered.
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/admin/AdminWindows.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

class AdminSetPg : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // A clerk who may use the operator list (view, add, modify, delete).
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values"
                      " ('101', 'clerk', 'Clerk', 0), ('102', 'temp', 'Temporary', 0)");
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo)"
                      " select '101', 1001, r from generate_series(1, 4) r");
        LoginContext = TLoginContext();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        LoginContext.DBName = dbName();
        LoginContext.AccountName = QStringLiteral("Test set");
        loginAdmin();
        registered = RegisterAdminWindows();
    }
    void TearDown() override
    {
        pump();
        for (const QString &name : std::as_const(registered))
            WindowRegistry::instance().remove(name);
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    void login(const char *no, const char *code, const char *name)
    {
        LoginContext.UserNo = QString::fromLatin1(no);
        LoginContext.UserCode = QString::fromLatin1(code);
        LoginContext.UserName = QString::fromLatin1(name);
    }
    void loginAdmin() { login("001", "system", "Administrator"); }
    void loginClerk() { login("101", "clerk", "Clerk"); }
    QString passwordOf(const char *code) const
    {
        return sqlScalar(db(), "select coalesce(Password, '') from JBUser where UserCode = :c", {{"c", code}})
            .toString();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
    QStringList registered;
};

