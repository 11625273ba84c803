/*
 * Runs the till bill window TfrmQTSaleOrder and its list dialog against a PostgreSQL test
 * database. A test stores a bill with bill() and opens it with open(), which passes the number
 * through the global LoginContext. It then triggers the delete action and looks at the messages
 * recorded, the rows left and the user log. SetUp() has to open the named connection first,
 * because the windows are constructed without one. TearDown() puts the shared LoginContext back
 * for the tests that follow.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/balance/BillViewer.h"
#include "documents/engine/RootSelectOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace
{
// Runs `during` when the delete question is asked, then answers it.
class QuestionHook : public MessageRecorder
{
public:
    // May stay empty: show() tests it before the call, and calling an empty std::function would
    // throw.
    std::function<void()> during;
    MsgAnswer show(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons) override
    {
        // Only a Yes/No question triggers the hook, so a plain message that follows does not run
        // it again. It runs before the answer is returned, so its change is in the database by the
        // time the caller sees the Yes.
        if (buttons == MsgButtons::YesNo && during)
            during();
        return MessageRecorder::show(caption, text, icon, buttons);
    }
};

class BillViewerDb : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function. Without this check
        // the inserts below would run with no database behind them.
        if (HasFatalFailure())
            return;
        m_saved = LoginContext;
        LoginContext.UserName = "Admin";
        LoginContext.UserNo = "001";
        LoginContext.UserCode = "system";
        // Opens the connection under the name in TDMFM::ConnectionName, on the same database as
        // db(), so that the window and the test's own SQL see the same rows.
        connectTo(QString::fromLatin1(TDMFM::ConnectionName), dbName());
        RegisterBillViewerWindows();
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store')");
        sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('E1', 'E1', 'Eve')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('A', 'A1', 'Apple')");
    }
    void TearDown() override
    {
        LoginContext = m_saved;
        PgTest::TearDown();
    }
    // The flag is a QVariant so that NULL can be stored as well as 0 and 1. Each bill has one
    // header and two lines of 10, which make up its Amount of 20.
    void bill(const QString &no, const QVariant &totalFlag)
    {
        sqlExec(db(), "insert into QTSaleOrder (OrderNo, OrderDate, StoreNo, EmployeeNo, Amount, RealAmount, TotalFlag)"
                      " values (:no, '2026-12-16 10:00', 'W1', 'E1', 20, 20, :flag)",
                {{":no", no}, {":flag", totalFlag}});
        sqlExec(db(), "insert into QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) values"
                      " (:no, 1, 'A', 1, 10, 10), (:no, 2, 'A', 1, 10, 10)",
                {{":no", no}});
    }
    // Adds header and lines into one number: 1 + 2 = 3 for an untouched bill, 0 for a deleted one.
    // A half-done delete gives 1 or 2 and fails either expectation.
    int rows(const QString &no)
    {
        return sqlScalar(db(),
                         "select (select count(*) from QTSaleOrder where OrderNo = :no)"
                         " + (select count(*) from QTSaleOrderDetail where OrderNo = :no)",
                         {{":no", no}})
            .toInt();
    }
    // The pattern matches both the "Delete[" entry of a success and the "Deleting[" entry of a
    // failure, so a size check covers the two kinds together.
    QStringList log() { return rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like 'Delet%' order by 1"); }
    // The number must be in LoginContext before the window is built and shown. The event loop then
    // runs once, so that work queued by show() is done before a test reads the fields.
    std::unique_ptr<TfrmQTSaleOrder> open(const QString &no)
    {
        LoginContext.OpenOrderNo = no;
        auto w = std::make_unique<TfrmQTSaleOrder>();
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    TLoginContext m_saved;
};

const QString kQuestion = "The bill deleted cannot be restored, Are you sure to delete the bill of document?";
const QString kRefusal = "The Bill Daily-balance,it cannot be deleted!";

// Opened by number (the query windows' drill-down): header fields, lines,
// the balanced box, and only browsing actions.
TEST_F(BillViewerDb, OpensTheHandedOverBillReadOnly)
{
    bill("Q'1", 1);
    auto w = open("Q'1");
    EXPECT_EQ(w->ShownOrderNo(), "Q'1");
    EXPECT_TRUE(LoginContext.OpenOrderNo.isEmpty());
    EXPECT_EQ(w->suidbStoreName->text(), "Main store");
    EXPECT_EQ(w->suiDBEmployee->text(), "Eve");
    EXPECT_TRUE(w->suiDBTotalFlag->isChecked());
    EXPECT_FALSE(w->suiDBTotalFlag->isEnabled());
    EXPECT_EQ(w->dtsDetail->recordCount(), 2);
    EXPECT_EQ(w->windowTitle(), "Front-POS bill");
    // Either a hidden or a disabled action passes; what counts is that the user cannot trigger it.
    for (QAction *a : {w->bAdd, w->bEdit, w->bDeleteLine, w->bCancel, w->bSave, w->bCheck, w->bUnCheck, w->bRed})
        EXPECT_FALSE(a->isVisible() && a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(w->bDeleteOrder->isVisible());
    EXPECT_TRUE(w->bQuery->isVisible());
    EXPECT_TRUE(w->pnlBottom->isHidden());
}

// Delete by TotalFlag: a balanced bill is refused before the question;
// 0 and NULL delete header and lines after a Yes, logged once; a quote in
// the number is only a character.
TEST_F(BillViewerDb, DeleteFollowsTheBalancedMark)
{
    // A typed null int is bound as SQL NULL, which has to behave like 0, the unbalanced state.
    struct Case {
        const char *no;
        QVariant flag;
        bool deleted;
    } cases[] = {{"B1", 1, false}, {"B'0", 0, true}, {"BN", QVariant(QMetaType::fromType<int>()), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.no);
        bill(c.no, c.flag);
        auto w = open(c.no);
        ASSERT_EQ(w->ShownOrderNo(), c.no);
        // Created after the window is open, so it holds only the messages of the delete.
        MessageRecorder messages;
        if (c.deleted)
            messages.answer(MsgAnswer::Yes);
        w->bDeleteOrderExecute();
        if (c.deleted) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.last().text, kQuestion);
            EXPECT_EQ(messages.last().caption, "Hint");
            EXPECT_EQ(rows(c.no), 0);
            EXPECT_TRUE(w->ShownOrderNo().isEmpty());
            // The log entry names the window by ModuleCName(), or by its title when that is empty,
            // so the expected text makes the same choice.
            EXPECT_TRUE(log().contains(QString("Delete[%1],the Bill Number is (%2)").arg(w->ModuleCName().isEmpty() ? w->windowTitle() : w->ModuleCName(), c.no)))
                << log().join('\n').toStdString();
        } else {
            EXPECT_EQ(messages.texts(), QStringList{kRefusal});
            EXPECT_EQ(rows(c.no), 3);
        }
    }
    // Two of the three cases delete and log one entry each; the refused one adds none.
    EXPECT_EQ(log().size(), 2);
}

// A bill balanced after it was opened, or while the question is open, is
// refused; a declined question changes and logs nothing.
TEST_F(BillViewerDb, DeleteRechecksUnderTheLock)
{
    const QString balance = "update QTSaleOrder set TotalFlag = 1 where OrderNo = 'L1'";
    {
        SCOPED_TRACE("balanced after opening");
        bill("L1", 0);
        auto w = open("L1");
        // The mark changes behind the open window, which loaded the bill as unbalanced. The
        // refusal therefore has to come from a fresh look at the database.
        sqlExec(db(), balance);
        MessageRecorder messages;
        w->bDeleteOrderExecute();
        EXPECT_EQ(messages.texts(), QStringList{kRefusal});
        EXPECT_EQ(rows("L1"), 3);
    }
    // Removes L1 so that the next block can store a bill under the same number.
    sqlExec(db(), "delete from QTSaleOrderDetail; delete from QTSaleOrder");
    {
        SCOPED_TRACE("balanced during the question");
        bill("L1", 0);
        auto w = open("L1");
        QuestionHook messages;
        messages.during = [&] { sqlExec(db(), balance); };
        messages.answer(MsgAnswer::Yes);
        w->bDeleteOrderExecute();
        // First the question, then the failure: the bill passed the check made before the question
        // and was caught by the one after it.
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_EQ(messages.last().text, "Deleting bill has failed!The reason:" + kRefusal);
        EXPECT_EQ(rows("L1"), 3);
        EXPECT_EQ(w->ShownOrderNo(), "L1");
        // The single entry belongs to this block, so the refusal in the first block, given before
        // any question, left no log entry.
        const QStringList logged = log();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().startsWith("Deleting[")) << logged.first().toStdString();
        EXPECT_TRUE(logged.first().endsWith("]failed!,the bill number is (L1)  the reason: " + kRefusal));
    }
    {
        SCOPED_TRACE("declined");
        bill("D1", 0);
        auto w = open("D1");
        MessageRecorder messages;
        messages.answer(MsgAnswer::No);
        w->bDeleteOrderExecute();
        EXPECT_EQ(rows("D1"), 3);
        EXPECT_EQ(log().size(), 1);
    }
}

// The list dialog lists every bill: no state box, no state condition.
TEST_F(BillViewerDb, ListDialogHasNoStateBox)
{
    // Goes through the registry by class name, so the test covers the registration of the dialog
    // as well as its look.
    const WindowClass *cls = WindowRegistry::instance().find("TfrmSelectQTSaleORder");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<QWidget> w(cls->factory(nullptr));
    auto *dialog = qobject_cast<TfrmRootSelectOrder *>(w.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Select Pos Sale Order");
    EXPECT_TRUE(dialog->suicmbStatus->isHidden());
    EXPECT_TRUE(dialog->lblStatus->isHidden());
    EXPECT_TRUE(dialog->CurrentStateCondition().isEmpty());
}
} // namespace
