// Client sharing and transfer on the demo account set: the client list's
// visibility and literal filters, the marks and history a run writes, the
// all-or-nothing run and the system user acting for another operator.
#include "../MasterDataFixture.h"
#include "core/windows/MasterDataPickers.h"
#include "masterdata/crm/ShareClient.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// OperatorRight holds one mark per operator, the number between two P's, run together without a
// separator: 'P002PP003P' marks 002 and 003. The helpers read clients, marks and history back as
// plain text, so a test can compare a whole result at once.
class ShareClient : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        // Operators 002 (demo) and two more; four clients with each kind of mark.
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag, StopFlag) values"
                      " ('003', 'u3', 'Third', 0, 0), ('004', 'u4', 'Fourth', 0, 0)");
        // C3 has null and C4 an empty string, which the list treats differently. The names of C3
        // and C4 differ just at the end, so a percent sign taken as a wildcard would find both.
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, OperatorRight) values"
                      " ('C1', 'V001', 'Mine', 'P002P'), ('C2', 'V002', 'Other''s', 'P003P'),"
                      " ('C3', 'V003', 'O''Hara 100%', null), ('C4', 'V004', 'O''Hara 1000', ''),"
                      " ('C5', 'V005', 'Shared', 'P002PP003P')");
        // The remaining clients get the mark of 009, whom no test acts as, so the lists of 002,
        // 003 and 004 hold C1 to C5 at most.
        sqlExec(db(), "update JBClient set OperatorRight = 'P009P' where ClientNo not like 'C%'");
        sqlExec(db(), "delete from KHOPChange"); // the demo's history
    }
    QStringList listed(const ClientShareFilter &filter, const QString &user)
    {
        DataSet clients;
        OpenShareClients(clients, filter, user);
        QStringList nos;
        for (int row = 0; row < clients.recordCount(); ++row)
            nos << clients.valueAt(row, "ClientNo").toString();
        return nos;
    }
    QString marks(const QString &client)
    {
        const QVariant v = sqlScalar(db(), "select OperatorRight from JBClient where ClientNo = :c", {{"c", client}});
        return v.isNull() ? "null" : v.toString();
    }
    QStringList history()
    {
        return rowsOf(db(), "select ClientNo || ':' || OldOpName || '>' || NewOpName || ':' || ChangeType"
                            " from KHOPChange order by KHOPChangeNo");
    }
};

TEST_F(ShareClient, VisibilityAndLiteralFilters)
{
    struct Case {
        const char *what;
        ClientShareFilter filter;
        QString user;
        QStringList clients;
    };
    // Without a filter an operator gets the clients bearing their mark and those with null, so 002
    // misses C2 and also C4. User 001 gets C4 too; there the code filter "V00" keeps the other
    // clients out. The second filter field is the name, matched anywhere and regardless of case:
    // "'hara 100%" finds O'Hara 100%.
    const Case cases[] = {
        {"marked for me, unmarked, shared", {}, "002", {"C1", "C3", "C5"}},
        {"another operator", {}, "003", {"C2", "C3", "C5"}},
        {"nobody's mark", {}, "004", {"C3"}},
        {"a system user sees all", {"V00", {}, {}, {}, {}, {}}, "001", {"C1", "C2", "C3", "C4", "C5"}},
        {"quote and percent literally", {{}, "'hara 100%", {}, {}, {}, {}}, "001", {"C3"}},
        {"a percent is no wildcard", {{}, "%", {}, {}, {}, {}}, "001", {"C3"}},
        {"code contains", {"005", {}, {}, {}, {}, {}}, "002", {"C5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.filter, c.user), c.clients);
    }
}

TEST_F(ShareClient, ShareAndTransferMarksAndHistory)
{
    const ClientOperator me{"002", "Demo User"}, third{"003", "Third"}, fourth{"004", "Fourth"};
    // Sharing with two operators keeps the own mark and writes two rows.
    EXPECT_EQ(ShareOrTransferClients({"C1"}, {third, fourth}, 1, "why", me), QString());
    EXPECT_EQ(marks("C1"), "P002PP003PP004P");
    // Transferring an unmarked client leaves only the target's mark.
    EXPECT_EQ(ShareOrTransferClients({"C3"}, {fourth}, 2, "why", me), QString());
    EXPECT_EQ(marks("C3"), "P004P");
    // Transferring removes the acting operator's mark.
    EXPECT_EQ(ShareOrTransferClients({"C5"}, {fourth}, 2, "why", me), QString());
    // 002 is taken out of 'P002PP003P' and 004 is added at the end; the mark of 003, who has no
    // part in the transfer, stays.
    EXPECT_EQ(marks("C5"), "P003PP004P");
    // One row is written for each pair of client and target, so the share with two operators gives
    // two.
    EXPECT_EQ(history(), (QStringList{"C1:Demo User>Third:Shware", "C1:Demo User>Fourth:Shware",
                                      "C3:Demo User>Fourth:Transfer", "C5:Demo User>Fourth:Transfer"}));
    // The change dates are kept to the second, as the records page shows them.
    DataSet records;
    records.open(db(), "select ChangeDate from KHOPChange order by KHOPChangeNo");
    ASSERT_EQ(records.recordCount(), 4);
    for (int row = 0; row < records.recordCount(); ++row)
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                        .match(DataSet::valueText(records.valueAt(row, "ChangeDate")))
                        .hasMatch())
            << DataSet::valueText(records.valueAt(row, "ChangeDate")).toStdString();
    // Compared in the database as well, because a fraction of a second could be cut off when the
    // value is made into text.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from KHOPChange where ChangeDate <> date_trunc('second', ChangeDate)")
                  .toInt(),
              0);

    // A failure on the second pair changes nothing.
    const QString error = ShareOrTransferClients({"C2", "NO-SUCH-CLIENT"}, {fourth}, 2, "why", third);
    EXPECT_FALSE(error.isEmpty());
    // C2 alone could have been transferred to 004, as 003 bears its mark. It comes first in the
    // list, so its change has to be undone when the unknown client fails.
    EXPECT_EQ(marks("C2"), "P003P");
    EXPECT_EQ(history().size(), 4);
}

TEST_F(ShareClient, SystemUserTransfersForAnOperatorThroughTheWindow)
{
    // The login is set before the window is made, so it opens for the system user, who has to say
    // for which operator the clients are moved.
    LoginContext.UserNo = "001";
    LoginContext.UserCode = "system";
    LoginContext.UserName = "Administrator";
    TfrmShareMoveClient w(2);
    w.show();
    pump();
    ASSERT_TRUE(w.gbOperator->isVisibleTo(&w)) << messages.texts().join("|").toStdString();
    ASSERT_GT(w.dbCmbOperator->count(), 0) << messages.texts().join("|").toStdString();
    for (int i = 0; i < w.dbCmbOperator->count(); ++i)
        if (w.dbCmbOperator->itemData(i).toString() == "002")
            w.dbCmbOperator->setCurrentIndex(i);
    // The loop leaves the selection alone if 002 is not offered; this check catches that before
    // another operator's clients are handled.
    ASSERT_EQ(w.dbCmbOperator->currentText(), "Demo User");

    // No client chosen stops at "Next".
    EXPECT_FALSE(w.NextClick());
    EXPECT_EQ(messages.texts(), QStringList{"Please choose the client!"});
    ASSERT_TRUE(w.dtsClient->locate("ClientNo", "C1"));
    w.dtsClient->edit();
    w.dtsClient->setValue("SelectFlag", 1);
    w.dtsClient->post();
    messages.clear();
    ASSERT_TRUE(w.NextClick());
    // The reason names the user who is logged in, while the history below names the operator acted
    // for.
    EXPECT_EQ(w.suiMoveReason->toPlainText(), "Operator: Administrator  transfered client");
    // No operator chosen stops at "完  成".
    EXPECT_FALSE(w.FinishClick());
    EXPECT_EQ(messages.texts(), QStringList{"Please choose the shared destination operator!"});
    ASSERT_TRUE(w.dtsOperator->locate("UserNo", "003"));
    w.MoveOperator(true, false);
    EXPECT_EQ(w.dtsSelectOperator->recordCount(), 1);
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    ASSERT_TRUE(w.FinishClick()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(marks("C1"), "P003P");
    EXPECT_EQ(history(), QStringList{"C1:Demo User>Third:Transfer"});
    // Acting for another operator must not leave the session logged in as that operator.
    EXPECT_EQ(LoginContext.UserNo, "001");
    EXPECT_EQ(LoginContext.UserName, "Administrator");
}

TEST_F(ShareClient, TwoWorkstationsChangingOneClientAtOnceKeepBothChanges)
{
    struct Change {
        // 1 shares, 2 transfers.
        int kind;
        ClientOperator acting, target;
    };
    struct Case {
        const char *what;
        const char *client;
        Change first, second;
        const char *marks;
        QStringList history;
    };
    const ClientOperator me{"002", "Demo User"}, third{"003", "Third"}, fourth{"004", "Fourth"};
    // The second case goes from 'P002PP003P' to 'P002PP003PP004P' by the share; the transfer then
    // takes out 002 and does not add 004 twice. In the third case 004 has no mark to give up, so
    // 003 stays and 002 is added. A run working from the null it read before the other's commit
    // would leave 'P002P' alone.
    const Case cases[] = {
        {"two shares", "C1", {1, me, third}, {1, me, fourth}, "P002PP003PP004P",
         {"C1:Demo User>Third:Shware", "C1:Demo User>Fourth:Shware"}},
        {"a share, then a transfer by a marked operator", "C5", {1, third, fourth}, {2, me, fourth}, "P003PP004P",
         {"C5:Third>Fourth:Shware", "C5:Demo User>Fourth:Transfer"}},
        {"two transfers of an unmarked client", "C3", {2, me, third}, {2, fourth, me}, "P003PP002P",
         {"C3:Demo User>Third:Transfer", "C3:Fourth>Demo User:Transfer"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sqlExec(db(), "delete from KHOPChange");
        // Another workstation has changed the client and not yet committed
        // when this one's run changes it too.
        QString error;
        const bool waited = whileAnotherHoldsLocks(
            [&](const QSqlDatabase &theirs) {
                // The single change is written on the other connection, inside the transaction the
                // helper keeps open.
                SaveOperatorChange(theirs, c.client, c.first.target, c.first.kind, "first", c.first.acting);
            },
            [&] {
                error = ShareOrTransferClients({c.client}, {c.second.target}, c.second.kind, "second",
                                               c.second.acting);
            });
        // Without a wait the two runs did not overlap, and the results below would prove nothing
        // about it.
        EXPECT_TRUE(waited);
        EXPECT_EQ(error, "");
        EXPECT_EQ(marks(c.client), QString::fromLatin1(c.marks));
        // One history row each, in the order the runs committed.
        EXPECT_EQ(history(), c.history);
        EXPECT_EQ(sqlScalar(db(), "select count(distinct KHOPChangeNo) from KHOPChange").toInt(), 2);
    }
}

TEST_F(ShareClient, TheTypeComesFromTheTreeAndChooseIsACheckBox)
{
    struct TypeTree : MasterDataPickers {
        // Registers itself for the life of the object and puts the earlier pickers back at the
        // end, so that no pointer to this local remains. The window below is declared later and
        // therefore destroyed first.
        TypeTree() : previous(setMasterDataPickers(this)) {}
        ~TypeTree() override { setMasterDataPickers(previous); }
        bool lookup(LookupKind, const QString &, const QString &, const QString &, DataSet &) override
        {
            return false;
        }
        std::optional<PickedTypeNode> pickTypeNode(const QString &treeClass, QWidget *) override
        {
            asked << treeClass;
            return PickedTypeNode{"T1", "T1", "Retail shops"};
        }
        MasterDataPickers *previous;
        QStringList asked;
    } tree;
    LoginContext.UserNo = "001";
    LoginContext.UserCode = "system";
    LoginContext.UserName = "Administrator";
    TfrmShareMoveClient w(1);
    w.show();
    pump();
    ASSERT_TRUE(w.btnClientType->isVisibleTo(&w));
    EXPECT_EQ(w.btnClientType->text(), ".......");
    w.btnClientType->click();
    EXPECT_EQ(tree.asked, QStringList{"TfrmClientTpye"});
    EXPECT_EQ(w.suiEdtClientType->text(), "Retail shops");
    QTest::mouseDClick(w.suiEdtClientType, Qt::LeftButton);
    EXPECT_EQ(tree.asked.size(), 2);

    // A click on the "Choose" cell ticks the client, another clears it.
    w.suiEdtClientType->clear();
    // The type just picked is cleared first; C1 was inserted without a type and must be in the
    // list.
    w.SearchClick();
    ASSERT_TRUE(w.dtsClient->locate("ClientNo", "C1"));
    const int row = w.dtsClient->recNo();
    const QModelIndex cell = w.dbgClient->model()->index(row, 0);
    // The mouse events below go to a point in the viewport, so the cell has to be scrolled into it
    // first.
    w.dbgClient->scrollTo(cell);
    const QPoint at = w.dbgClient->visualRect(cell).center();
    QTest::mouseClick(w.dbgClient->viewport(), Qt::LeftButton, {}, at);
    // The click may leave the row in edit state; it is posted then, and left alone when already in
    // browse state.
    if (w.dtsClient->state() != DataSet::State::Browse)
        w.dtsClient->post();
    EXPECT_EQ(w.dtsClient->valueAt(row, "SelectFlag").toInt(), 1);
    QTest::mouseClick(w.dbgClient->viewport(), Qt::LeftButton, {}, at);
    if (w.dtsClient->state() != DataSet::State::Browse)
        w.dtsClient->post();
    EXPECT_EQ(w.dtsClient->valueAt(row, "SelectFlag").toInt(), 0);
    // The space bar on the cell ticks it too.
    w.dbgClient->setCurrentIndex(cell);
    QTest::keyClick(w.dbgClient, Qt::Key_Space);
    if (w.dtsClient->state() != DataSet::State::Browse)
        w.dtsClient->post();
    EXPECT_EQ(w.dtsClient->valueAt(row, "SelectFlag").toInt(), 1);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}
