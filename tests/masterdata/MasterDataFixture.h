#pragma once
// The set-up shared by the master-data window tests: an account database
// holding the demo master data, the program's shared connection on it, an
// organisation code, a main window and every master-data window registered.
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "masterdata/MasterData.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

class MasterDataPg : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        QFile demo(QStringLiteral(VELTO_SOURCE_DIR "/db/demo/030_masterdata.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(demo.readAll());
        for (const QString &batch : script.split(QRegularExpression(QStringLiteral("(?m)^GO\\s*$"))))
            if (!batch.trimmed().isEmpty())
                sqlExec(db(), batch);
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
