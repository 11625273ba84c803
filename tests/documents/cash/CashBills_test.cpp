// The cash and bank bills: the posting plan of each kind and action, and the
// three windows on the real tables and keys (save, audit, anti-audit,
// reversal, the line filter, all-or-nothing transfers) and concurrent audits
// on one account.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/cash/CashWindows.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QThread>

namespace
{
// Writes line `row` of the lines with the handlers of the columns detached.
void setLine(DataSet &lines, int row, const QVariantMap &values)
{
    // Rows count from 0: row 2 is reached by first() and two next() calls.
    lines.first();
    for (int i = 0; i < row; ++i)
        lines.next();
    // The guard is a local, so it outlives post(). Only the columns named in `values` are covered;
    // a handler on another column can still run during the writes.
    DetachedHandlers detached(lines, values.keys());
    lines.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        lines.setValue(it.key(), it.value());
    lines.post();
}

// Keeps the order of the moves, so comparing the result with a list also checks which account is
// moved first.
QStringList describe(const QList<TAccountMove> &moves)
{
    QStringList out;
    for (const TAccountMove &m : moves)
        out << m.describe();
    return out;
}
} // namespace

// Needs no database: the plan is computed from the maps alone. Expense and income bills take
// account and amount from the header and ignore the lines, while the bank bill takes them from the
// lines and ignores the header.
TEST(CashPostingPlan, KindsTimesActions)
{
    // The key "amount" here, like "outrepaytype" in the third line below, differs in letter case
    // from the other maps, so the plan has to find its fields whatever their case.
    const QVariantMap header{{"RePayType", "002"}, {"amount", 50}};
    // The middle line names no receiving account. Its 7 appears in none of the expected bank
    // moves, so a one-sided line moves nothing at all, not even on the account it does name.
    const QList<QVariantMap> lines{{{"OutRePayType", "001"}, {"InRePayType", "002"}, {"Amount", 100}},
                                   {{"OutRePayType", "002"}, {"InRePayType", ""}, {"Amount", 7}},
                                   {{"outrepaytype", "002"}, {"inrepaytype", "001"}, {"Amount", 40}}};
    // The reversal gets the copy: the amounts negated.
    const QVariantMap redHeader{{"RePayType", "002"}, {"Amount", -50}};
    const QList<QVariantMap> redLines{{{"OutRePayType", "001"}, {"InRePayType", "002"}, {"Amount", -100}},
                                      {{"OutRePayType", "002"}, {"InRePayType", "001"}, {"Amount", -40}}};
    // Expected moves read as direction, amount, account. An anti-audit turns the direction round
    // and keeps the amount. A reversal keeps the direction of the audit and relies on the negated
    // amount, hence two signs: "--50 on 002" takes -50 off the account and so raises it by 50, and
    // "+-50 on 002" lowers it by 50.
    struct Case {
        const char *kind;
        TCashAction action;
        QStringList moves;
    } cases[] = {
        {"TfrmCWExpense", TCashAction::Audit, {"-50 on 002"}},
        {"TfrmCWExpense", TCashAction::AntiAudit, {"+50 on 002"}},
        {"TfrmCWExpense", TCashAction::Reversal, {"--50 on 002"}},
        {"TfrmCWIncome", TCashAction::Audit, {"+50 on 002"}},
        {"TfrmCWIncome", TCashAction::AntiAudit, {"-50 on 002"}},
        {"TfrmCWIncome", TCashAction::Reversal, {"+-50 on 002"}},
        {"TfrmCWBank", TCashAction::Audit, {"-100 on 001", "+100 on 002", "-40 on 002", "+40 on 001"}},
        {"TfrmCWBank", TCashAction::AntiAudit, {"+100 on 001", "-100 on 002", "+40 on 002", "-40 on 001"}},
        {"TfrmCWBank", TCashAction::Reversal, {"--100 on 001", "+-100 on 002", "--40 on 002", "+-40 on 001"}},
    };
    for (const Case &c : cases) {
        const TCashBillKind *kind = CashBillKind(c.kind);
        ASSERT_TRUE(kind);
        const bool red = c.action == TCashAction::Reversal;
        EXPECT_EQ(describe(CashPostingPlan(*kind, c.action, red ? redHeader : header, red ? redLines : lines)),
                  c.moves)
            << c.kind << " " << int(c.action);
    }
}

// Accounts 001 (cash, 1000) and 002 (bank, 0), expense item E1 and income item I1.
class CashBills : public DocumentWindowTest
{
protected:
    // The base fixture goes first because the statements below already use db(). Both balances are
    // set outright, not adjusted, so the tests can compare with fixed figures.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        sqlExec(db(), "update JBAccountDetail set Amount = 1000 where AccSubjectNo = '001'");
        sqlExec(db(), "update JBAccountDetail set Amount = 0 where AccSubjectNo = '002'");
        // Expense and income items share one table; E1 and I1 differ only in how the tests use
        // them.
        sqlExec(db(), "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName) values ('E1', 'E1', 'Freight'),"
                      " ('I1', 'I1', 'Rent')");
    }
    // Events are pumped after show(), so work the window queues while opening is handled before a
    // test drives it. The caller owns the window.
    template <typename W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->show();
        pump();
        return w;
    }
    // Empties the recorder as it reads, so each check sees only the messages since the previous
    // take(). An empty result means that the steps in between were silent.
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
    // The cast to float8 drops trailing zeros, which gives "002=-50" whatever scale the column
    // has.
    QStringList balances()
    {
        return rowsOf(db(), "select AccSubjectNo || '=' || Amount::float8 from JBAccountDetail"
                            " where AccSubjectNo in ('001', '002') order by AccSubjectNo");
    }
    // A new item bill (expense or income) on `account` with the line amounts, saved.
    void addItemBill(TfrmCWBill &w, const QString &account, const QString &item, const QList<double> &amounts)
    {
        // Each call starts a new bill, whatever the window was showing. The messages of the save
        // are left for the caller to take().
        w.bAddExecute();
        setFields(*w.dtsMain, {{"RePayType", account}, {"RePayName", account}});
        for (int i = 0; i < amounts.size(); ++i)
            setLine(*w.dtsDetail, i, {{"ExpenseNo", item}, {"ExpenseCode", item}, {"ExpenseName", item},
                                      {"Amount", amounts[i]}});
        w.bSaveExecute();
    }

    // The reversal of bill `no`, confirmed.
    void reverse(TfrmCWBill &w, const QString &no)
    {
        // The bill is loaded by number first because the window may be showing another one, as it
        // does after an earlier reversal.
        w.strMTableIDValue = no;
        w.ReloadBill();
        // The answer has to be in place before bRedExecute(), which asks its question while it
        // runs.
        messages.answer(MsgAnswer::Yes);
        w.bRedExecute();
    }
};

TEST_F(CashBills, ExpenseAuditAntiAuditAndReversalMoveTheAccount)
{
    auto w = open<TfrmCWExpense>();
    w->bAddExecute();
    w->bSaveExecute();
    EXPECT_EQ(take(), "The payable acccount can not be empty! ");
    // A typed name that resolved to no account is still no account.
    setFields(*w->dtsMain, {{"RePayName", "nowhere"}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "The payable acccount can not be empty! ");
    // RePayType alone gets past the account check, and the next complaint is about the lines. The
    // account is therefore checked before the lines, and by its number, not its name.
    setFields(*w->dtsMain, {{"RePayType", "002"}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "Bill list can not be empty! ");

    addItemBill(*w, "002", "E1", {30, 20});
    EXPECT_EQ(take(), "");
    const QString no = w->ShownOrderNo();
    // addItemBill() never sets the header amount; the save adds it up from the lines, 30 + 20 =
    // 50.
    EXPECT_EQ(rowsOf(db(), "select Amount::float8 from CWExpense"), QStringList{"50"});
    EXPECT_EQ(rowsOf(db(), "select count(*) from CWExpenseDetail"), QStringList{"2"});

    w->bCheckExecute();
    EXPECT_EQ(take(), "");
    // The account started at 0, so an audit may take a balance below zero.
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=-50"}));
    w->bUnCheckExecute();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=0"}));
    // Audited again so that the reversal below has a posted bill to undo.
    w->bCheckExecute();
    EXPECT_EQ(take(), "");
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=-50"}));

    reverse(*w, no);
    EXPECT_FALSE(take().contains("failed", Qt::CaseInsensitive));
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=0"}));
    // Comparing OrderNo with the known number spares the test from knowing the number of the copy.
    // Sorting by RedFlag puts the original first: it keeps its 50 and gains HasRed, while the copy
    // carries -50, RedFlag and a memo naming the original.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select OrderNo = '%1', Amount::float8, coalesce(RedFlag, 0),"
                                          " coalesce(HasRed, 0), coalesce(Memo, '') from CWExpense order by coalesce(RedFlag, 0)")
                               .arg(no)),
              (QStringList{"true|50|0|1|", "false|-50|1|0|Invalided bill [" + no + "]"}));
    EXPECT_EQ(w->ShownOrderNo() != no, true);
    // The lines of the copy are negated too: -30 and -20.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sum(Amount)::float8 from CWExpenseDetail where OrderNo <> '%1'").arg(no)),
              QStringList{"-50"});
    reverse(*w, no);
    EXPECT_TRUE(take().contains("The bill has invalied,it can not be invalied again!"));
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=0"}));
}

// Starting from 1000, one audit of 80 gives 1080; a second posting would show as 1160.
TEST_F(CashBills, IncomeAuditedTwiceChangesTheBalanceOnce)
{
    auto w = open<TfrmCWIncome>();
    w->bAddExecute();
    w->bSaveExecute();
    EXPECT_EQ(take(), "The payable Gathering account can not be empty! ");
    addItemBill(*w, "001", "I1", {80});
    EXPECT_EQ(take(), "");
    w->bCheckExecute();
    w->bCheckExecute();
    EXPECT_EQ(take(), "The bill  has  audited,it can not be audited again!");
    EXPECT_EQ(balances(), (QStringList{"001=1080", "002=0"}));
}

TEST_F(CashBills, TransfersPostPerLineAllOrNothingAndDropOneAccountLines)
{
    auto w = open<TfrmCWBank>();
    w->bAddExecute();
    // Only one account named on each line: nothing is kept.
    setLine(*w->dtsDetail, 0, {{"OutRePayType", "001"}, {"OutRePayName", "Cash"}, {"Amount", 5}});
    setLine(*w->dtsDetail, 1, {{"InRePayType", "002"}, {"InRePayName", "Bank"}, {"Amount", 6}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "Bill list can not be empty!  ");

    setLine(*w->dtsDetail, 0, {{"OutRePayType", "001"}, {"InRePayType", "002"}, {"Amount", 100}});
    setLine(*w->dtsDetail, 1, {{"OutRePayType", "002"}, {"Amount", 9}});
    setLine(*w->dtsDetail, 2, {{"OutRePayType", "002"}, {"InRePayType", "001"}, {"Amount", 40}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "");
    // The line of 9 names one account only and is dropped before the total is made: 100 + 40 =
    // 140, not 149.
    EXPECT_EQ(rowsOf(db(), "select Amount::float8 from CWBank"), QStringList{"140"});
    EXPECT_EQ(rowsOf(db(), "select OutRePayType || '>' || InRePayType || ' ' || Amount::float8 from CWBankDetail"
                           " order by SerialNo"),
              (QStringList{"001>002 100", "002>001 40"}));
    w->bCheckExecute();
    EXPECT_EQ(take(), "");
    // Account 001 goes 1000 - 100 + 40 = 940, and 002 goes 0 + 100 - 40 = 60.
    EXPECT_EQ(balances(), (QStringList{"001=940", "002=60"}));
    w->bUnCheckExecute();
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=0"}));

    // The second move of the first line fails: nothing of the audit stays.
    sqlExec(db(), "alter table JBAccountDetail add constraint no_overdraft check (AccSubjectNo <> '002' or Amount <= 50)");
    // Taking 100 off 001 succeeds first; adding 100 to 002 then breaks the limit of 50. A balance
    // of 900 on 001 would mean that the first move had survived.
    w->bCheckExecute();
    EXPECT_TRUE(take().contains("no_overdraft"));
    EXPECT_EQ(balances(), (QStringList{"001=1000", "002=0"}));
    EXPECT_EQ(rowsOf(db(), "select coalesce(CheckFlag, 0) from CWBank"), QStringList{"0"});
}

// Two workstations audit bills on one account at once: every audit lands.
TEST_F(CashBills, ConcurrentAuditsOnOneAccountAllLand)
{
    // Makes 30 unaudited bills, X0 to X29, of 10 each on account 002. They need no lines, since an
    // income bill posts from its header.
    const int perWorker = 15;
    for (int i = 0; i < 2 * perWorker; ++i) {
        const QString no = QStringLiteral("X%1").arg(i);
        sqlExec(db(), "insert into CWInCome (OrderNo, OrderDate, RePayType, Amount, CheckFlag) values"
                      " (:no, now(), '002', 10, 0)",
                {{"no", no}});
    }
    // A Qt database connection may be used only in the thread that made it, so each worker clones
    // its own inside run() under its own name.
    struct Worker : QThread {
        QString source, name;
        int first = 0, count = 0;
        QStringList errors;
        void run() override
        {
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
                if (!db.open()) {
                    errors << "cannot connect";
                    return;
                }
                const TCashBillKind &kind = *CashBillKind("TfrmCWIncome");
                for (int i = first; i < first + count; ++i) {
                    try {
                        // One transaction per bill. An exception skips commit(), is kept as text,
                        // and the loop goes on with the next bill.
                        Transaction tr(db);
                        PostCashBill(BillPosting(db, "Ann", false), kind, TCashAction::Audit,
                                     QStringLiteral("X%1").arg(i));
                        tr.commit();
                    } catch (const std::exception &e) {
                        errors << QString::fromUtf8(e.what());
                    }
                }
            }
            // Comes after the inner block because the handle `db` must be gone before its
            // connection is removed.
            QSqlDatabase::removeDatabase(name);
        }
    } a, b;
    a.source = b.source = db().connectionName();
    a.name = "cash_a";
    b.name = "cash_b";
    a.count = b.count = perWorker;
    // Worker a takes X0 to X14 and b takes X15 to X29, so they compete for the account row and not
    // for a bill.
    b.first = perWorker;
    a.start();
    b.start();
    // The workers fill `errors` without a lock, so the lists are read only after both threads have
    // ended.
    a.wait();
    b.wait();
    EXPECT_EQ(a.errors + b.errors, QStringList{});
    // 30 audits of 10 make 300; an update overwritten by the other worker would leave less.
    EXPECT_EQ(balances(), (QStringList{"001=1000", QStringLiteral("002=%1").arg(2 * perWorker * 10)}));
}
