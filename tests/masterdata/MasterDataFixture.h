#pragma once
// The set-up shared by the master-data window tests: an account database
// holding the demo master data, the program's shared connection on it, an
// organisation code, a main window and every master-data window registered.
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "masterdata/MasterData.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QWidget>

class MasterDataPg : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = TLoginContext();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        main.setObjectName(QStringLiteral("frmMain"));
        RegisterMasterDataWindows();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
    QWidget main;   // the main window
    QWidget opener; // another window
};
