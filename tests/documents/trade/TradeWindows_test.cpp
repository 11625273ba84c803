// The expense and payment windows on the real tables and dictionary keys:
// the payment's (and receipt's) import through the unpaid-bill picker, the
// "has impoted" hint, "Auto allot", the pay-type box, saving and auditing;
// the expense window's add, save and audit.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TradeWorld.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/trade/TradeWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace
{
// One side's payment (receipt) window and what it shows, written out here
// so the side's row is under test.
struct PaySide {
    const char *name;
    std::unique_ptr<TfrmTradePay> (*make)();
    // Table and column names that are put into the SQL text; partnerKey and partnerName are header
    // fields of the window as well.
    const char *partnerKey, *partnerName, *partnerNo, *partnerTable, *dueColumn, *payTable, *stockTable,
        *expenseTable;
    int moneySign; // the account falls (−1) or rises (+1) by what is paid
    // Message texts are compared exactly, trailing spaces included. In imported, %1 is replaced by
    // the number of the bill that is already on the list.
    const char *firstType, *noPartner, *imported, *noAmount, *notEditing;
};

// Shows the window but does not pump events; the tests do that themselves right after the call.
template <class W> std::unique_ptr<TfrmTradePay> make()
{
    auto w = std::make_unique<W>();
    w->show();
    return w;
}

const PaySide PaySides[] = {
    {"purchase", &make<TfrmJHPay>, "SupplierNo", "SupplierName", "S1", "JBSupplier", "NeedPay", "JHPay", "CKJHCheck",
     "JHExpense", -1, "Account payable", "The supplier can not be empty!", "The bill《%1》has impoted!",
     "Please input payment amount!", "The bill is not in editor state! You can't choose Purchase bill!"},
    {"sales", &make<TfrmXSPay>, "ClientNo", "ClientName", "C1", "JBClient", "NeedRecive", "XSReceive", "CKXSCheck",
     "XSExpense", +1, "Account receivable", "The client can not be empty!", "The bill《%1》has impoted! ",
     "Please input receive amount!", "The bill is not in editor state! You can't choose Sales bill!"},
};
} // namespace

// Supplier S1 (payable 200), account A1 with 1000, expense item E1, an audited
// stock bill CK1 of 100 and an audited expense bill EX1 of 50 the supplier
// paid for us, both open and dated in March 2024.
class TradeWindows : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the seeding already works on db().
        DocumentWindowTest::SetUp();
        // Supplier S1 and client C1 each owing 200.
        SeedTradeWorld(db(), {.due = 200, .advance = 0, .store = false, .goods = false});
        sqlExec(db(), "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName) values ('E1', 'E1', 'Freight')");
        // No PayAmount is given, so the whole 100 is still open for the picker.
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, InOutTypeNo, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('CK1', '2024-03-01', 'S1', 1, 0, 100, 1, 'Ann')");
        sqlExec(db(), "insert into JHExpense (OrderNo, OrderDate, SupplierNo, ExpenseType, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('EX1', '2024-03-02', 'S1', 'supplier pay on behalf of us', 0, 50,"
                      " 1, 'Ann')");
        // The sales side's twins: a delivery and an expense bill we paid for
        // the client.
        sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, InOutTypeNo, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('CK1', '2024-03-01', 'C1', 1, 0, 100, 1, 'Ann')");
        sqlExec(db(), "insert into XSExpense (OrderNo, OrderDate, ClientNo, ExpenseType, CollateType, Amount,"
                      " CheckFlag, CheckMan) values ('EX1', '2024-03-02', 'C1', 'we pay on behalf of client', 0, 50,"
                      " 1, 'Ann')");
    }
    template <typename W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->show();
        pump();
        return w;
    }
    // The picker as the operator uses it: dates from March 2024, all rows chosen.
    void pickAll(TfrmTradePay &w)
    {
        // Takes the place of the modal picker. The partner, the filter and the result set must be
        // in place before IniForm, and the search must run before rows can be chosen. The picker
        // lives on the stack and is gone before w, its parent; chosen belongs to the caller and
        // receives the rows.
        w.choosePayBills = [&w](const QString &partner, const SqlCondition &filter, DataSet &chosen) {
            TfrmSelectPayDetail picker(w.side(), &w);
            picker.SupplierNo = partner;
            picker.strWhere = filter;
            picker.dtsReturn = &chosen;
            picker.IniForm();
            // The range covers both seeded bills, dated 1 and 2 March.
            picker.dtBeginDate->setText("2024-03-01");
            picker.dtEndDate->setText("2024-03-31");
            picker.SearchClick();
            QList<int> rows;
            for (int r = 0; r < picker.dtsMain->recordCount(); ++r)
                rows << r;
            picker.SelectRows(rows);
        };
    }
    QStringList lines(TfrmTradePay &w) const
    {
        // The bill number comes first, then the three amounts, for example "EX1|50|10|10".
        return PayLineRows(*w.dtsDetail, {"NeedPayAmount", "NowCollated", "Amount"});
    }
    QString take()
    {
        // Empties the recorder as well, so an empty text means that nothing was shown since the
        // last call. Unlike the stock bill tests, captions are not looked at.
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
};

// Pays 110 against 150 of open bills, so that one bill is settled in full and the other only in
// part, and then follows that split through save and audit into the partner, the account and the
// two bills.
TEST_F(TradeWindows, PaymentImportsAllotsSavesAndAudits)
{
    for (const PaySide &c : PaySides) {
        SCOPED_TRACE(c.name);
        const auto hint = [&c](const char *bill) { return QString(c.imported).arg(bill); };
        auto w = c.make();
        pump();
        w->bAddExecute();
        EXPECT_EQ(w->suicmbPayType->currentText(), c.firstType);
        EXPECT_TRUE(w->suicmbPayType->isEnabled());
        pickAll(*w);
        w->ImportClick();
        EXPECT_EQ(take(), c.noPartner);

        setFields(*w->dtsMain, {{c.partnerKey, c.partnerNo}, {c.partnerName, "Tea farm"}, {"RePayType", "A1"},
                                {"RePayName", "Cash"}});
        w->dsMain->load();
        w->ImportClick();
        EXPECT_EQ(take(), "");
        // An import proposes the full open amount in all three columns.
        EXPECT_EQ(lines(*w), (QStringList{"CK1|100|100|100", "EX1|50|50|50"}));
        // The same bills again: pointed out, not added twice.
        w->ImportClick();
        // Both bills are named one after the other in the order of the list, and the lines already
        // there stay as they are.
        EXPECT_EQ(take(), hint("CK1") + "|" + hint("EX1"));
        EXPECT_EQ(lines(*w).size(), 2);

        w->AutoAllotClick();
        EXPECT_EQ(take(), c.noAmount);
        // The allotment goes down the list: CK1 takes its full 100 and EX1 gets the remaining 10,
        // while its 50 due stays visible in the first amount.
        setFields(*w->dtsMain, {{"Amount", 110}});
        w->AutoAllotClick();
        EXPECT_EQ(take(), "");
        EXPECT_EQ(lines(*w), (QStringList{"CK1|100|100|100", "EX1|50|10|10"}));

        w->bSaveExecute();
        EXPECT_EQ(take(), "");
        const QString no = w->ShownOrderNo();
        // PayType is stored as the box index plus one, so the first type gives 1.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select PayType, Amount::float8, TAdjustAmount::float8 from %1")
                                   .arg(c.payTable)),
                  QStringList{"1|110|0"});
        // Taken before the audit and for each side anew, since both sides book on A1: the purchase
        // pass lowers it by 110 and the sales pass raises it again.
        const double account =
            rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'").value(0).toDouble();
        w->bCheckExecute();
        EXPECT_EQ(take(), "");
        // 200 due less the 110 paid.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select %1::float8 from %2").arg(c.dueColumn, c.partnerTable)),
                  QStringList{"90"});
        EXPECT_EQ(rowsOf(db(), "select Amount::float8 from JBAccountDetail where AccSubjectNo = 'A1'"),
                  QStringList{QString::number(account + c.moneySign * 110)});
        // The audit writes each line's share back to the bill it came from, whichever table that
        // is; 40 of EX1 therefore stays open. The ordering makes the result of the union
        // predictable.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select OrderNo, PayAmount::float8 from %1 union all"
                                              " select OrderNo, PayAmount::float8 from %2 order by 1")
                                   .arg(c.stockTable, c.expenseTable)),
                  (QStringList{"CK1|100", "EX1|10"}));
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select CheckFlag from %1 where OrderNo = '%2'").arg(c.payTable, no)),
                  QStringList{"1"});
        // Not being edited: the import is refused.
        w->ImportClick();
        EXPECT_EQ(take(), c.notEditing);
    }
}

// The pay-type box while a bill is being added: the lines and the account.
TEST_F(TradeWindows, PayTypeChangeEmptiesLinesOrClearsTheAccount)
{
    // Lines and account are kept or dropped independently, so the table covers the four
    // combinations. The index plus one is the PayType expected in the header.
    struct Case {
        int index;
        bool linesKept, accountKept;
    } const cases[] = {{1, false, true}, {2, true, false}, {3, false, false}, {4, false, true}, {0, true, true}};
    for (const PaySide &s : PaySides)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(c.index));
            // A new window for each case, and nothing is saved, so the same two bills are open
            // again every time.
            auto w = s.make();
            pump();
            w->bAddExecute();
            setFields(*w->dtsMain, {{s.partnerKey, s.partnerNo}, {s.partnerName, "Tea farm"}, {"RePayType", "A1"},
                                    {"RePayName", "Cash"}});
            w->dsMain->load();
            pickAll(*w);
            w->ImportClick();
            w->suicmbPayType->setCurrentIndex(c.index);
            // Called directly because setting the box to the index it already has emits no change
            // signal; without this the case for index 0 would test nothing.
            w->PayTypeChanged(c.index);
            EXPECT_EQ(lines(*w).size(), c.linesKept ? 2 : 0);
            EXPECT_EQ(w->dtsMain->text("RePayType"), c.accountKept ? "A1" : "");
            // The account box follows the account: where the value is cleared, a new one cannot be
            // entered either.
            EXPECT_EQ(w->suidbRePayType->isEnabled(), c.accountKept);
            EXPECT_EQ(w->dtsMain->value("PayType").toInt(), c.index + 1);
            EXPECT_EQ(take(), "");
        }
}

// Runs through the refusals first, adding one missing thing at a time (partner, a line, the
// account), then saves the unpaid bill and audits it.
TEST_F(TradeWindows, ExpenseBillAddsSavesAndAudits)
{
    auto w = open<TfrmJHExpense>();
    w->bAddExecute();
    EXPECT_EQ(w->cmbExpenseType->currentText(), "supplier pay on behalf of us");
    EXPECT_FALSE(w->chkCollateMoney->isChecked());
    w->bSaveExecute();
    EXPECT_EQ(take(), "The supplier can not be empty! ");
    setFields(*w->dtsMain, {{"SupplierNo", "S1"}, {"SupplierName", "Tea farm"}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "Bill list can not be empty! ");
    {
        DataSet &l = *w->dtsDetail;
        // The line is written by editing the first row, not by appending one. The block ends the
        // guard on the four fields before the header is changed.
        l.first();
        DetachedHandlers detached(l, {"ExpenseNo", "ExpenseCode", "ExpenseName", "Amount"});
        l.edit();
        l.setValue("ExpenseNo", "E1");
        l.setValue("ExpenseCode", "E1");
        l.setValue("ExpenseName", "Freight");
        l.setValue("Amount", 30);
        l.post();
    }
    // Paid, but without an account, so the save is refused; setting it back to 0 makes the same
    // bill valid as an unpaid one.
    setFields(*w->dtsMain, {{"CollateType", 1}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "Please choose the Payment account when you pay for the money! ");
    setFields(*w->dtsMain, {{"CollateType", 0}});
    w->bSaveExecute();
    EXPECT_EQ(take(), "");
    // The test never sets the header's amount, so the 30 comes from the line. EX1 is the seeded
    // bill and is left out.
    EXPECT_EQ(rowsOf(db(), "select Amount::float8, ExpenseType from JHExpense where OrderNo <> 'EX1'"),
              QStringList{"30|supplier pay on behalf of us"});
    w->bCheckExecute();
    EXPECT_EQ(take(), "");
    // What the supplier paid for us raises our debt: 200 + 30.
    EXPECT_EQ(rowsOf(db(), "select NeedPay::float8 from JBSupplier"), QStringList{"230"});
    // A second audit must be refused, otherwise the 30 would be added to the debt twice.
    w->bCheckExecute();
    EXPECT_EQ(take(), "The bill  has  audited,it can not be audited again!");
}
