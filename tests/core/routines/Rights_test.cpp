#include "MessageRecorder.h"
#include "PgTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QElapsedTimer>
#include <QThread>

#include <ostream>
#include <thread>

// Operators: 001 the template's administrator (code "system"); 101 a clerk
// who may open the purchase order, add, delete and settle stock there and see
// cost prices; 102 a buyer who was given "Modify" without the view right;
// 103 a viewer who may only open the purchase order.
class Rights : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        sqlExec(
            db(),
            "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values"
            " ('101', 'clerk', 'Clerk', 0), ('102', 'buyer', 'Buyer', null), ('103', 'viewer', 'Viewer', 0)");
        // The template's own purchase and sales order modules give way to the fixture's.
        sqlExec(db(), "delete from XTModule where ModuleNo in ('frmBuyOrder', 'frmSaleOrder')");
        sqlExec(db(),
                "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values"
                " (1, 'frmBuyOrder', 'Purchase Order', 1), (2, 'frmBuyOrder', 'Purchase Order (lines)', 0),"
                " (3, 'frmSaleOrder', null, 1), (4, 'frmLooseRow', 'Not guarding', 0)");
        sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values"
                      " ('101', 1, 1), ('101', 1, 2), ('101', 2, 4), ('101', 1, 10), ('101', 9001, 5),"
                      " ('102', 1, 3), ('103', 1, 1)");
        LoginContext = TLoginContext();
    }
    void TearDown() override
    {
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    void makeClients()
    {
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, OperatorRight)"
                      " select v.no, v.no, v.no, v.marks from (values ('c1', null), ('c2', 'P101P'),"
                      " ('c3', 'P102PP101P'), ('c4', ''), ('c5', 'P1010P'), ('c6', 'P102P')) v(no, marks)");
    }
    QString marks(const char *client)
    {
        const QVariant v =
            sqlScalar(db(), "select OperatorRight from JBClient where ClientNo = :c", {{"c", client}});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(Rights, TemplateHasTheRightKindsAndPseudoModules)
{
    // One view right; every guarded action has a right kind that enables it.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTSysRight where SysFlag = 1").toInt(), 1);
    QSqlQuery q = sqlExec(
        db(), "select AsRightName from XTSysRight where coalesce(SysFlag, 0) <> 1 order by RightTypeNo");
    QStringList enabled;
    QStringList finer;
    while (q.next()) {
        const QString action = ActionOfRight(q.value(0).toString());
        if (action.isEmpty())
            finer << q.value(0).toString();
        else
            enabled << action;
    }
    EXPECT_EQ(enabled, GuardedActions());
    EXPECT_EQ(finer, (QStringList{"bGoods", "bMoney", "bGoodsNMoney", "bCollate"}));

    for (const char *m : {CostPriceViewModule, SeeShopMoneyModule, SeeMonthMoneyModule}) {
        EXPECT_TRUE(IsModuleGuarded(QString::fromLatin1(m))) << m;
        EXPECT_FALSE(GetModuleName(QString::fromLatin1(m)).isEmpty()) << m;
    }
}

TEST_F(Rights, RightKindsEnableTheirActions)
{
    struct Case {
        const char *right;
        const char *action;
    } cases[] = {
        {"bAdd", "bAdd"},
        {"bEdit", "bEdit"},
        {"bDelete", "bDeleteOrder"},
        {"bPrint", "bPrint"},
        {"bExcel", "bExcel"},
        {"bCheck", "bCheck"},
        {"bRed", "bRed"},
        {"bUnCheck", "bUnCheck"},
        {"BADD", "bAdd"},
        {"bDeleteOrder", ""},
        {"bGoods", ""},
        {"bView", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ActionOfRight(QString::fromLatin1(c.right)), QString::fromLatin1(c.action)) << c.right;
}

TEST_F(Rights, SystemAdministratorsAndModules)
{
    EXPECT_TRUE(IsSystemUser("system"));
    EXPECT_TRUE(IsSystemUser("SYSTEM"));
    EXPECT_FALSE(IsSystemUser("clerk"));
    EXPECT_FALSE(IsSystemUser("buyer")); // SystemFlag NULL
    EXPECT_FALSE(IsSystemUser(""));
    EXPECT_TRUE(IsSystemUserNo("001"));
    EXPECT_FALSE(IsSystemUserNo("101"));
    EXPECT_FALSE(IsSystemUserNo("999"));

    EXPECT_EQ(GetModuleName("frmbuyorder"), "Purchase Order"); // the guarding row only
    EXPECT_EQ(GetModuleName("frmLooseRow"), "");
    EXPECT_EQ(GetModuleName("frmNowhere"), "");
    EXPECT_TRUE(IsModuleGuarded("frmBuyOrder"));
    EXPECT_TRUE(IsModuleGuarded("frmSaleOrder")); // guarded though its row has no name
    EXPECT_FALSE(IsModuleGuarded("frmLooseRow"));
    EXPECT_FALSE(IsModuleGuarded("frmNowhere"));
}

TEST_F(Rights, HasRightOfAnOperator)
{
    // The logged-in operator is an administrator: that does not lend the
    // administrator's rights to the operator asked about.
    LoginContext.UserNo = "001";
    LoginContext.UserCode = "system";
    struct Case {
        const char *userNo;
        const char *module;
        const char *right;
        bool holds;
    } cases[] = {
        {"001", "frmNowhere", "bNothing", true}, // administrators hold everything
        {"101", "frmBuyOrder", "bAdd", true},
        {"101", "FRMBUYORDER", "BADD", true},    // names in any letter case
        {"101", "frmBuyOrder", "bDelete", true}, // granted on the module's further row
        {"101", "frmBuyOrder", "bGoods", true},
        {"101", "frmBuyOrder", "bEdit", false},
        {"101", "frmBuyOrder", "bMoney", false},
        {"102", "frmBuyOrder", "bEdit", true},
        {"101", "frmSaleOrder", "bAdd", false}, // guarded, nothing granted
        {"101", "frmNowhere", "bAdd", true},    // no XTModule row: not guarded
        {"101", "frmLooseRow", "bAdd", true},   // no guarding row: not guarded
        {"999", "frmBuyOrder", "bAdd", false},
        {"", "frmBuyOrder", "bAdd", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HasRight(QString::fromLatin1(c.userNo), QString::fromLatin1(c.module),
                           QString::fromLatin1(c.right)),
                  c.holds)
            << c.userNo << " " << c.module << " " << c.right;
}

TEST_F(Rights, PseudoModuleRightsOfTheLoggedInOperator)
{
    struct Case {
        const char *userNo;
        const char *module;
        bool holds;
    } cases[] = {
        {"101", CostPriceViewModule, true},  {"101", SeeShopMoneyModule, false}, {"101", "frmBuyOrder", true},
        {"102", CostPriceViewModule, false}, {"001", SeeMonthMoneyModule, true}, {"103", "frmNowhere", true},
        {"", "frmNowhere", false}, // nobody logged in
        {"", CostPriceViewModule, false},
    };
    for (const auto &c : cases) {
        LoginContext.UserNo = QString::fromLatin1(c.userNo);
        EXPECT_EQ(HasModuleRight(QString::fromLatin1(c.module)), c.holds) << c.userNo << " " << c.module;
    }
}

TEST_F(Rights, WindowRightsAsAWindowAppliesThem)
{
    const QStringList all = GuardedActions();
    struct Case {
        const char *userNo;
        const char *module;
        bool view;
        QStringList actions;
    } cases[] = {
        {"001", "frmBuyOrder", true, all},
        {"101", "frmBuyOrder", true, {"bAdd", "bDeleteOrder"}}, // bGoods is tested on its own
        {"103", "frmBuyOrder", true, {}},
        {"102", "frmBuyOrder", false, {}}, // rights without the view right
        {"101", "frmSaleOrder", false, {}},
        {"101", "frmNowhere", true, all},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.userNo) + " " + c.module);
        const TModuleRights r = GetModuleRights(QString::fromLatin1(c.userNo), QString::fromLatin1(c.module));
        EXPECT_EQ(r.ViewRight, c.view);
        EXPECT_EQ(r.Actions, c.actions);
    }
}

TEST_F(Rights, ClientVisibility)
{
    makeClients();
    struct Case {
        const char *userNo;
        const char *userCode;
        const char *visible;
    } cases[] = {
        {"001", "system", "c1,c2,c3,c4,c5,c6"},
        {"101", "clerk", "c1,c2,c3"}, // not c5, whose mark only begins like 101's
        {"102", "buyer", "c1,c3,c6"},
        {"1_1", "other", "c1"}, // no pattern characters in a number
        {"%", "other", "c1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userNo);
        const SqlCondition where =
            ClientRightWhere(QString::fromLatin1(c.userNo), QString::fromLatin1(c.userCode));
        if (QLatin1String(c.userCode) == QLatin1String("system"))
            EXPECT_EQ(where.text(), "1=1");
        else
            EXPECT_EQ(where.params(),
                      (SqlParams{{"OperatorMark", "P" + QString::fromLatin1(c.userNo) + "P"}}));
        QSqlQuery q = sqlExec(
            shared, "select string_agg(ClientNo, ',' order by ClientNo) from JBClient where " + where.text(),
            where.params());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.visible));
    }

    // Combined with another condition that uses the same placeholder name.
    const SqlCondition combined =
        ClientRightWhere("101", "clerk")
            .andWith(SqlCondition("ClientNo <> :OperatorMark", {{"OperatorMark", "c2"}}));
    EXPECT_EQ(
        sqlScalar(shared,
                  "select string_agg(ClientNo, ',' order by ClientNo) from JBClient where " + combined.text(),
                  combined.params())
            .toString(),
        "c1,c3");
}

TEST_F(Rights, ClientMarksAddAndRemove)
{
    makeClients();
    struct Step {
        const char *client;
        const char *userNo;
        bool remove;
        bool changed;
        const char *marks;
    } steps[] = {
        {"c1", "101", false, true, "P101P"},  // NULL read as empty
        {"c1", "101", false, false, "P101P"}, // present already
        {"c1", "102", false, true, "P101PP102P"},
        {"c1", "10", false, true, "P101PP102PP10P"}, // 10's mark is not within 101's
        {"c1", "101", true, true, "P102PP10P"},
        {"c1", "101", true, false, "P102PP10P"}, // absent
        {"c4", "101", false, true, "P101P"},     // from the empty text
        {"c5", "101", true, false, "P1010P"},    // a longer number keeps its mark
        {"C6", "102", true, true, ""},           // the last mark leaves an empty text
        {"c7", "101", false, false, "<null>"},   // no such client
        {"c2", "", false, false, "P101P"},       // no operator
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.client) + " " + s.userNo + (s.remove ? " remove" : " add"));
        EXPECT_EQ(
            SetClientOperatorRight(QString::fromLatin1(s.client), QString::fromLatin1(s.userNo), s.remove),
            s.changed);
        EXPECT_EQ(marks(s.client), QString::fromLatin1(s.marks));
    }
    // With its marks emptied, c6 is hidden from the operator who had it.
    const SqlCondition where = ClientRightWhere("102", "buyer");
    EXPECT_EQ(sqlScalar(shared, "select count(*) from JBClient where ClientNo = 'c6' and " + where.text(),
                        where.params())
                  .toInt(),
              0);
}

TEST_F(Rights, ClientMarksOfTwoOperatorsAtOnceAreAllKept)
{
    makeClients();
    struct Case {
        const char *what;
        const char *client;
        const char *firstUser;
        bool firstRemoves;
        const char *secondUser;
        bool secondRemoves;
        const char *marks;
    } cases[] = {
        {"two marks added", "c1", "101", false, "102", false, "P101PP102P"},
        {"one removed while another is added", "c3", "102", true, "103", false, "P101PP103P"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The first operator's change is made and not yet committed when the
        // second operator's change arrives from another workstation.
        Transaction first(shared);
        ASSERT_TRUE(SetClientOperatorRight(c.client, c.firstUser, c.firstRemoves));

        bool secondChanged = false;
        std::string secondError;
        const QString connName = QStringLiteral("second_workstation");
        std::thread second([&] {
            try {
                QSqlDatabase other = server().connect(connName, dbName());
                secondChanged = SetClientOperatorRight(other, c.client, c.secondUser, c.secondRemoves);
            } catch (const DbError &e) {
                secondError = e.message().toStdString();
            }
            pgClose(connName);
        });
        // Wait until the second change waits for the first one's row lock.
        QElapsedTimer waited;
        waited.start();
        while (sqlScalar(db(), "select count(*) from pg_stat_activity where datname = current_database()"
                               " and wait_event_type = 'Lock'")
                       .toInt() == 0 &&
               waited.elapsed() < 10000)
            QThread::msleep(10);
        first.commit();
        second.join();

        EXPECT_EQ(secondError, "");
        EXPECT_TRUE(secondChanged);
        EXPECT_EQ(marks(c.client), QString::fromLatin1(c.marks));
    }
}
