#pragma once
// The set-up shared by the document window tests: the program's shared
// connection on the test database, the document login, the messages shown,
// and windows opened on a bill as the program opens them.
#include "DocumentLogin.h"
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "documents/engine/RootOrder.h"

#include <memory>

class DocumentWindowTest : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
    }
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    // A window of class W shown on bill `no` (a new bill when empty).
    template <typename W>
    std::unique_ptr<W> open(const QString &no = QString())
    {
        LoginContext.OpenOrderNo = no;
        auto w = std::make_unique<W>();
        w->show();
        pump();
        return w;
    }
    void expectNoMessage()
    {
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        messages.clear();
    }
    // The only message shown since the last check.
    QString message()
    {
        const QStringList texts = messages.texts();
        messages.clear();
        EXPECT_EQ(texts.size(), 1) << texts.join('|').toStdString();
        return texts.value(0);
    }
    // Reverses the bill shown, answering the question Yes; what was shown after it.
    QString reverse(TfrmRootOrder &w)
    {
        messages.answer(MsgAnswer::Yes);
        w.bRedExecute();
        QStringList texts = messages.texts();
        messages.clear();
        EXPECT_EQ(texts.value(0), "Invailding the bill and create a new bill,are you sure to invaild it?");
        return texts.mid(1).join('|');
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};
