// "Query OA Message": an operator sees the messages they sent or received,
// a system administrator every message; the quick search filters by the
// sender's and the receiver's operator rows (b and c).
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace
{
// The logged-in operator decides what the window shows, so each test goes through openAs and then
// compares message texts, each of which names its sender and receiver.
class OAMessages : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        // Only Boss carries SystemFlag 1; he neither sends nor receives anything, so whatever he
        // sees comes from that flag.
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag, StopFlag) values"
                      " ('U1', 'ann', 'Ann', 0, 0), ('U2', 'bob', 'Bob', 0, 0), ('U3', 'cy', 'Cy', 0, 0),"
                      " ('U9', 'boss', 'Boss', 1, 0)");
        // Three messages this month, one of last month.
        sqlExec(db(), "insert into FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag)"
                      " values ('U1', 'U2', localtimestamp, 'a', 'Ann to Bob', 0),"
                      " ('U2', 'U1', localtimestamp, 'b', 'Bob to Ann', 1),"
                      " ('U2', 'U3', localtimestamp, 'c', 'Bob to Cy', 0),"
                      " ('U1', 'U3', date_trunc('month', localtimestamp) - interval '1 day', 'd', 'Ann to Cy, old', 0)");
    }
    // The login is set before the window opens because the first test reads the rows without
    // starting a search. LoginContext is shared state and keeps this operator until the next call.
    TfrmQueryWindow *openAs(const char *userNo)
    {
        LoginContext.UserNo = QString::fromLatin1(userNo);
        return qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(QStringLiteral("frmQryOAMSG")));
    }
    // Sorted, so expected lists must be in alphabetical order and the window's own row order is
    // not checked.
    static QStringList messagesOf(const TfrmQueryWindow *w)
    {
        QStringList texts;
        for (int i = 0; i < w->dtsReport->recordCount(); ++i)
            texts << DataSet::valueText(w->dtsReport->valueAt(i, QStringLiteral("SendMsg")));
        texts.sort();
        return texts;
    }
};
} // namespace

TEST_F(OAMessages, AnOperatorSeesOwnMessagesOfThisMonthAnAdministratorAll)
{
    // The old message from Ann to Cy would belong to both U1 and U3, but last month's date keeps
    // it out of their lists and out of the administrator's too.
    const struct {
        const char *user;
        QStringList seen;
    } cases[] = {
        {"U1", {"Ann to Bob", "Bob to Ann"}},
        {"U3", {"Bob to Cy"}},
        {"U9", {"Ann to Bob", "Bob to Ann", "Bob to Cy"}},
        {"", {}}, // nobody logged in sees nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        TfrmQueryWindow *w = openAs(c.user);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Query OA Message"));
        EXPECT_EQ(w->lblExplain->text(), QStringLiteral("[ Time :This month ]"));
        EXPECT_EQ(messagesOf(w), c.seen);
        w->close();
        // No event loop runs between cases, so deferred deletions are flushed here; otherwise the
        // previous operator's window could still exist at the next open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OAMessages, QuickSearchFiltersBySenderAndReceiverWithinOwnMessages)
{
    TfrmQueryWindow *w = openAs("U2");
    ASSERT_TRUE(w);
    auto *sender = w->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("suiEdtSendOperator"));
    auto *receiver = w->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("suiEdtReceiveOperator"));
    auto *begin = w->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("dtBeginDate"));
    ASSERT_TRUE(sender && receiver && begin);
    // Bob may also see "Ann to Bob", but its sender is Ann, so this filter drops it.
    sender->setText(QStringLiteral("Bob"));
    ASSERT_TRUE(w->QueryClick());
    EXPECT_EQ(messagesOf(w), QStringList({"Bob to Ann", "Bob to Cy"}));
    // With Bob still set as sender, the last search would exclude Ann's old message by that filter
    // and prove nothing about the restriction to own messages.
    sender->clear();
    receiver->setText(QStringLiteral("Cy"));
    ASSERT_TRUE(w->QueryClick());
    EXPECT_EQ(messagesOf(w), QStringList({"Bob to Cy"}));
    // An earlier begin date reaches Ann's old message to Cy, which is not Bob's.
    begin->setText(QDate::currentDate().addMonths(-2).toString(QStringLiteral("yyyy-MM-dd")));
    // The old message is dated the last day of last month, and two months back always lies before
    // that. It also matches receiver Cy, so only the login as U2 keeps it out.
    ASSERT_TRUE(w->QueryClick());
    EXPECT_EQ(messagesOf(w), QStringList({"Bob to Cy"}));
}
