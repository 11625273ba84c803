#pragma once
// The set-up shared by the tests of the administration windows: the test's
// account database as the shared connection, an administrator and a clerk,
// a small goods table with dictionary sources over it, and the
// administration windows registered.
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/admin/AdminWindows.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

// The template's groups ("Bill", "Basic Data", "Report", "Choose Data") and,
// instead of the template's other sources, these: under "Basic Data" the goods
// picker, the goods list and the goods types (in tree order), under "Bill"
// the purchase order, and a source that may not be set ("SQLHidden").
// SQLGoods has a fixed key column, a column without user settings and one
// with user settings (a width of 0 among them).
class AdminPg : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('101', 'clerk', "
                      "'Clerk', 0)");
        sqlExec(db(), "delete from XTSqlField");
        sqlExec(db(), "delete from XTSqlData where DataType <> '0'");
        sqlExec(db(),
                "create table TstGoods (GoodsNo citext primary key, GoodsName citext, Price numeric(18,4))");
        sqlExec(db(), "insert into TstGoods values ('g1', 'Tea', 12.5), ('g2', 'Coffee', 30)");
        sqlExec(
            db(),
            "insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values"
            " ('PickSQLGoods', 'Goods picker', 'Basic Data', 'select GoodsNo from TstGoods where %s', true),"
            " ('SQLGoods', 'Goods', 'Basic Data', 'select GoodsNo, GoodsName, Price from TstGoods where %s', "
            "true),"
            " ('SQLGoodsType', 'Goods types', 'Basic Data', 'select 1 as TypeNo where %s', true),"
            " ('SQLBuy', 'Purchase order', 'Bill', 'select 1 as BillNo where %s', true),"
            " ('SQLHidden', 'Hidden source', 'Basic Data', 'select 1 as n where %s', false)");
        sqlExec(db(),
                "insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag,"
                " VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) values"
                " ('SQLGoods', 1, 'GoodsNo', 'Key', 80, true, false, true, true, 'Key', 80, false),"
                " ('SQLGoods', 2, 'GoodsName', 'Name', 120, false, true, false, false, null, null, null),"
                " ('SQLGoods', 3, 'Price', 'Price', 0, false, true, false, false, 'Sale price', 0, false),"
                " ('SQLBuy', 1, 'BillNo', 'Bill', 90, false, true, false, true, null, null, null),"
                " ('SQLHidden', 1, 'n', 'N', 90, false, true, false, true, 'N', 90, true)");
        LoginContext = TLoginContext();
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
    // The stored columns of a source: SerialNo, SqFieldName, SqCFieldName,
    // FieldWidth, VisibleFlag, CClientName, ClientWidth, ClientVisibleFlag.
    QStringList stored(const char *dataNo) const
    {
        return rowsOf(db(),
                      QStringLiteral("select SerialNo, SqFieldName, SqCFieldName, FieldWidth, VisibleFlag,"
                                     " CClientName, ClientWidth, ClientVisibleFlag from XTSqlField"
                                     " where DataNo = '%1' order by SerialNo")
                          .arg(QString::fromLatin1(dataNo)));
    }
    QStringList log() const
    {
        return rowsOf(db(), "select UserNo, ActionContent from XTUserLog order by LogID");
    }

    QSqlDatabase shared;
    MessageRecorder messages;
    QStringList registered;
};
