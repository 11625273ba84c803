/*
 * Checks the supplier, client and client level windows together with the pickers that open their
 * edit dialogs. Each test scripts the edit dialog through the list's callback, triggers it with
 * the add or change click, and then compares the stored row or the rows shown. Client tests also
 * depend on who is logged in, since the login decides both the mark written to a new client and
 * the clients a list shows. That login state is global, so it is set before the step that relies
 * on it, and the client condition is reset after each test.
 */
#include "../MasterDataFixture.h"
#include "RecordListTest.h"
#include "core/routines/Rights.h"
#include "masterdata/records/ClientInfo.h"
#include "masterdata/records/ClientLevelInfo.h"
#include "masterdata/lookup/SelectPickers.h"
#include "masterdata/records/SupplierInfo.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace
{
using SupplierList = ScriptedList<TfrmSupplierInfo, TfrmSupplierEdit>;
using ClientList = ScriptedList<TfrmClientInfo, TfrmClientEdit>;
using LevelList = ScriptedList<TfrmClientLevelInfo, TfrmClientLevelEdit>;

// A save the dialog refuses: what is typed, the text shown, where the focus goes.
struct Refusal {
    // Labels the case in a failure trace; it is not typed anywhere.
    const char *what;
    QString code, name, text;
    bool codeFocused;
};

// Adds through `list` once per case, typing code and name; each save is
// refused with the case's text and focus, and the dialog is left unsaved.
template <class List, class Dialog>
void expectRefusals(List &list, MessageRecorder &messages, std::initializer_list<Refusal> cases)
{
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The references stay valid because AddClick runs the callback before this iteration ends.
        // Each case gets a newly opened dialog, so nothing typed in the previous one carries over.
        list.inDialog = [&](Dialog &d) {
            d.suidbCode->setText(c.code);
            d.suidbName->setText(c.name);
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
            // Asks the dialog for its own focus child, which does not depend on the window being
            // the active one on the desktop.
            EXPECT_EQ(d.focusWidget(), c.codeFocused ? static_cast<QWidget *>(d.suidbCode) : d.suidbName);
            // Answers the question about unsaved data that closing raises after the callback. It
            // is queued after the text check, right before it is needed.
            messages.answer(MsgAnswer::Yes);
        };
        list.AddClick();
    }
}
} // namespace

class Partners : public MasterDataPg
{
protected:
    void TearDown() override
    {
        // The condition lives outside the fixture and would otherwise go on filtering the client
        // lists of later tests.
        SetClientRightCondition(SqlCondition());
        MasterDataPg::TearDown();
    }
    // Logs an operator in as far as the client windows care (rights are not
    // loaded without an operator name).
    void loginAs(const QString &userNo, const QString &userCode)
    {
        // The login context and the client condition must name the same operator: the first feeds
        // the mark of a new client, the second filters what the lists read.
        LoginContext.UserNo = userNo;
        LoginContext.UserCode = userCode;
        SetClientRightCondition(ClientRightWhere(userNo, userCode));
    }
};

TEST_F(Partners, AnEmptyCodeTakesTheNextFreeFourDigitCode)
{
    // Adds codes 0004 to 0012 after the demo's 0001 to 0003. Passing from one digit to two makes
    // sure the next code is found across the padding.
    for (int n = 4; n <= 12; ++n)
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values (:no, :code, :name)",
                {{"no", QString("11110001%1").arg(n, 2, 10, QChar('0'))},
                 {"code", QString("%1").arg(n, 4, 10, QChar('0'))},
                 {"name", QString("Supplier %1").arg(n)}});
    // Codes of other lengths do not count.
    sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values ('1111000199', '00077', 'Odd')");
    SupplierList w;
    w.show();
    w.inDialog = [](TfrmSupplierEdit &d) {
        d.suidbName->setText("Harbour Supplies");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    // 0013 follows 0012; had the five-digit 00077 counted, the number would have been 78. The
    // three other columns were not touched in the dialog and must be stored as 0, not null.
    EXPECT_EQ(rowsOf(db(), "select SupplierCode, PriceLevel, AccounType, StopFlag from JBSupplier"
                           " where SupplierName = 'Harbour Supplies'"),
              QStringList{"0013|0|0|0"});
}

TEST_F(Partners, SaveChecksRefuseWithTheirTextsAndFocus)
{
    SupplierList suppliers;
    suppliers.show();
    ClientList clients;
    clients.show();
    LevelList levels;
    levels.show();
    // The dialog type appears in no argument that it could be deduced from, so both template
    // arguments are spelled out.
    expectRefusals<SupplierList, TfrmSupplierEdit>(
        suppliers, messages,
        {{"no name", "", "", "The name of supplier can not be empty", false},
         {"taken code", "0001", "Other", "saving data has failed. The same code exists!", true}});
    // Still the three demo suppliers, so neither refused add left a row behind.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBSupplier").toInt(), 3);

    // A client is marked with its creator, so an operator must be logged in for the check on
    // left-over marks to mean anything.
    loginAs("002", "demo");
    expectRefusals<ClientList, TfrmClientEdit>(
        clients, messages,
        {{"no name", "", "", "The name of client can not be empty", false},
         {"taken code", "0002", "Other", "saving data has failed. The same code exists!", true}});
    // Nothing of a refused client save remains, its mark neither.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBClient").toInt(), 4);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBClient where OperatorRight is not null").toInt(), 0);

    // Unlike suppliers and clients, a level gets no automatic code: leaving it empty is refused,
    // with the focus on the code.
    expectRefusals<LevelList, TfrmClientLevelEdit>(
        levels, messages,
        {{"no code", "", "Gold", "The level code can not be empty!", true},
         {"no name", "09", "", "The level name can not be empty!", false},
         {"taken code", "01", "Gold", "saving data has failed. The same code exists!", true}});
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBClientLevel").toInt(), 3);
}

// Changing the opening amount moves the balance by the difference and keeps
// what another connection posted while the dialog was open.
TEST_F(Partners, TheOpeningAmountMovesTheBalanceAndKeepsPostingsMadeMeanwhile)
{
    // Both tables follow the same rule and differ only in names, so the statements below are built
    // from these columns.
    struct Case {
        const char *table, *key, *code, *balance;
    } cases[] = {
        {"JBSupplier", "SupplierNo", "SupplierCode", "NeedPay"},
        {"JBClient", "ClientNo", "ClientCode", "NeedRecive"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // The start state: 100 opening amount within a balance of 400, so 300 comes from postings.
        const QString set = QString("update %1 set PreAmount = 100, %2 = 400 where %3 = '0001'").arg(c.table, c.balance, c.code);
        sqlExec(db(), set);
        // The placeholders are numbered differently from the update above: here %1 is the balance
        // column and %2 the table.
        const QString read = QString("select PreAmount::int || '|' || %1::int from %2 where %3 = '0001'")
                                 .arg(c.balance, c.table, c.code);
        const QString post = QString("update %1 set %2 = %2 + 30 where %3 = '0001'").arg(c.table, c.balance, c.code);
        // The dialog's edits, by the list's edit dialog of the table.
        auto change = [&](TfrmPartnerEdit &d, const QString &amount, bool postMeanwhile) {
            // Takes the common base of the supplier and client dialogs, so both branches of `run`
            // can share it.
            EXPECT_EQ(d.suidbPreAmount->text().toDouble(), 100);
            d.suidbPreAmount->setText(amount);
            // The dialog has already read the balance of 400. A save that wrote back an absolute
            // 450 would wipe out these 30; one that adds the difference keeps them.
            if (postMeanwhile)
                sqlExec(db(), post);
            EXPECT_TRUE(d.Save());
        };
        // Builds a new list each time, so the dialog starts from the values just set by SQL. A
        // failed ASSERT in here leaves the lambda only, and the checks after the call still run.
        auto run = [&](const QString &amount, bool postMeanwhile) {
            if (QString(c.table) == "JBSupplier") {
                SupplierList w;
                w.show();
                ASSERT_TRUE(w.dtsBaseData->locate("SupplierCode", "0001"));
                w.inDialog = [&](TfrmSupplierEdit &d) { change(d, amount, postMeanwhile); };
                w.ModifyClick();
            } else {
                ClientList w;
                w.show();
                ASSERT_TRUE(w.dtsBaseData->locate("ClientCode", "0001"));
                w.inDialog = [&](TfrmClientEdit &d) { change(d, amount, postMeanwhile); };
                w.ModifyClick();
            }
        };
        run("150", false);
        // 400 + (150 - 100) = 450.
        EXPECT_EQ(sqlScalar(db(), read).toString(), "150|450");
        sqlExec(db(), set);
        run("150", true);
        // 400 + 30 posted meanwhile + 50 difference = 480.
        EXPECT_EQ(sqlScalar(db(), read).toString(), "150|480");
        // An unchanged opening amount leaves the balance alone.
        sqlExec(db(), set);
        // Posted before the dialog opens this time, so 430 is the balance it finds and must leave
        // as it is.
        sqlExec(db(), post);
        run("100", false);
        EXPECT_EQ(sqlScalar(db(), read).toString(), "100|430");
        // A cleared opening amount is 0 and takes its 100 off the balance.
        run("", false);
        // There is no reset before this step: it starts from the 100 and 430 left above, and 430 -
        // 100 = 330.
        EXPECT_EQ(sqlScalar(db(), read).toString(), "0|330");
    }
}

TEST_F(Partners, ANewPartnerStartsWithItsOpeningAmountAsBalanceAndABlankPriceLevelStoresZero)
{
    SupplierList w;
    w.show();
    w.inDialog = [](TfrmSupplierEdit &d) {
        d.suidbName->setText("Harbour Supplies");
        d.suidbPreAmount->setText("250");
        // Choosing a level and going back leaves a field that was edited, which must be stored as
        // 0 and neither as null nor as the earlier choice.
        d.cmbPriceLevel->setCurrentIndex(2);
        d.cmbPriceLevel->setCurrentIndex(0); // back to blank
        // The blank entry has index 0, so the index of an entry equals the number of its price.
        EXPECT_EQ(d.cmbPriceLevel->itemText(4), "Purchase price 4");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    EXPECT_EQ(rowsOf(db(), "select PreAmount::int, NeedPay::int, PriceLevel from JBSupplier"
                           " where SupplierName = 'Harbour Supplies'"),
              QStringList{"250|250|0"});
}

TEST_F(Partners, ANewClientCarriesItsCreatorsMarkAndIsHiddenFromOtherOperators)
{
    // A second ordinary operator, needed because the administrator is not filtered.
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag, StopFlag) values ('003', 'op3', 'Op Three', 0, 0)");
    loginAs("002", "demo");
    {
        // The block ends this window before the login changes, so the next list is opened under
        // the other operator's condition.
        ClientList w;
        w.show();
        w.inDialog = [](TfrmClientEdit &d) {
            EXPECT_EQ(d.pgcInfo->tabText(2), "Detail Info");
            // Each classification with an empty entry first (the demo's
            // client levels, the default and the demo customer-relation codes).
            EXPECT_EQ(items(d.cmbClientLevel), (QStringList{"", "Key account", "Occasional", "Regular"}));
            EXPECT_EQ(items(d.cmbSource), (QStringList{"", "Advertisement", "Recommendation", "Telephone enquiry", "Trade fair",
                                                "Walk-in", "Web site"}));
            EXPECT_EQ(items(d.cmbStatus), (QStringList{"", "Active", "Dormant", "Lost", "Potential"}));
            EXPECT_EQ(items(d.cmbCredit), (QStringList{"", "Excellent", "Good", "Normal", "Watch"}));
            EXPECT_EQ(items(d.cmbClientKind), (QStringList{"", "Chain", "Distributor", "Shop", "Wholesale"}));
            EXPECT_EQ(items(d.cmbIndustry), (QStringList{"", "Catering", "Manufacturing", "Retail", "Services"}));
            EXPECT_EQ(d.cmbPriceLevel->itemText(1), "Sales price 1");
            d.suidbName->setText("Pier Shop");
            d.cmbClientLevel->setCurrentIndex(d.cmbClientLevel->findText("Regular"));
            EXPECT_TRUE(d.Save());
        };
        w.AddClick();
        // The creator sees the new client at once among the four demo clients; the names are
        // sorted by `shown`.
        EXPECT_EQ(shown(*w.dtsBaseData, "ClientName"),
                  (QStringList{"Corner Mart", "Harbour Kiosk", "Lakeside Grocery", "Pier Shop", "Sunrise Supermarket"}));
    }
    // The mark is the creator's user number between two letters P: 002 gives P002P. The level is
    // stored by its key, not by the caption chosen, and 0005 is the next code after the four demo
    // clients.
    EXPECT_EQ(rowsOf(db(), "select ClientCode, OperatorRight, ClientLevelNo, PriceLevel, NewFlag from JBClient"
                           " where ClientName = 'Pier Shop'"),
              QStringList{"0005|P002P|1111000002|0|0"});

    // Another operator (no administrator) does not see it, also not by search.
    loginAs("003", "op3");
    {
        ClientList w;
        w.show();
        EXPECT_EQ(shown(*w.dtsBaseData, "ClientName"),
                  (QStringList{"Corner Mart", "Harbour Kiosk", "Lakeside Grocery", "Sunrise Supermarket"}));
        // Pier Shop would match this text, so an empty result shows that a search adds to the
        // operator's condition and does not replace it.
        w.pnlQuickSearch->edtName->setText("pier");
        w.pnlQuickSearch->SearchClick();
        EXPECT_TRUE(w.dtsBaseData->isEmpty());
    }
    // The administrator sees every client.
    loginAs("001", "system");
    ASSERT_TRUE(IsSystemUser("system"));
    ClientList w;
    w.show();
    EXPECT_EQ(w.dtsBaseData->recordCount(), 5);
}

TEST_F(Partners, QuickSearchFindsByCodeAndNamePartsAndAnEmptySearchListsAll)
{
    SupplierList w;
    w.show();
    QuickSearchPanel *q = w.pnlQuickSearch;
    EXPECT_TRUE(q->isHidden());
    q->actQuickSearch->trigger();
    EXPECT_FALSE(q->isHidden());
    // Code and name must both match: all three codes contain 000, but only one name contains "co".
    // Parts match anywhere and without regard to case. The quoted text must be taken as a plain
    // value, and the last case, listing all three suppliers, also shows that the table is still
    // there.
    struct Case {
        QString code, name;
        QStringList names;
    } cases[] = {
        {"", "DISTRIB", {"City Food Distribution"}},
        {"000", "co", {"Golden Field Snacks Co."}},
        {"0002", "", {"City Food Distribution"}},
        {"x'; drop table JBSupplier; --", "", {}},
        {"", "", {"City Food Distribution", "Golden Field Snacks Co.", "Spring Water Beverages Ltd."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.code + "/" + c.name).toStdString());
        q->edtCode->setText(c.code);
        q->edtName->setText(c.name);
        // The same panel runs all cases, so the final empty search has to drop the filter of the
        // one before.
        q->btnSearch->click();
        EXPECT_EQ(shown(*w.dtsBaseData, "SupplierName"), c.names);
    }
}

TEST_F(Partners, GoOnAddingCopiesTermsButNeitherBalancesNorTypeAndSalesman)
{
    SupplierList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->locate("SupplierCode", "0003"));
    w.inDialog = [this](TfrmSupplierEdit &d) {
        EXPECT_EQ(d.edtType->text(), "Manufacturers");
        EXPECT_EQ(d.edtEmployee->text(), "Li Wei");
        // With this ticked, saving the changed supplier 0003 does not end the dialog but starts a
        // new row from it; the empty type and salesman that follow belong to that new row.
        d.suichkContinue->setChecked(true);
        EXPECT_TRUE(d.Save());
        EXPECT_TRUE(d.edtType->text().isEmpty());
        EXPECT_TRUE(d.edtEmployee->text().isEmpty());
        d.suidbCode->setText("0009");
        d.suidbName->setText("Copy Snacks");
        EXPECT_TRUE(d.Save());
        messages.answer(MsgAnswer::Yes); // the third row is left unsaved
    };
    w.ModifyClick();
    // The copy keeps the 45 days and the opening amount of 3500. Its balance equals that opening
    // amount, as with any new supplier, and the advance starts at 0. Type and salesman are null,
    // shown as '-'.
    EXPECT_EQ(rowsOf(db(), "select PDayMax, PreAmount::int, NeedPay::int, AdvanceAmount::int,"
                           " coalesce(SupplierTypeNo, '-'), coalesce(EmployeeNo, '-') from JBSupplier"
                           " where SupplierCode = '0009'"),
              QStringList{"45|3500|3500|0|-|-"});
}

TEST_F(Partners, ThePickersAddAndChangeThroughTheRegisteredEditDialogs)
{
    TfrmMasterDataSelect suppliers(*FindPickerSettings("TfrmSelectSupplier"));
    TfrmMasterDataSelect clients(*FindPickerSettings("TfrmSelectClient"));
    for (TfrmMasterDataSelect *picker : {&suppliers, &clients}) {
        picker->show();
        EXPECT_TRUE(picker->CanEdit());
        EXPECT_TRUE(picker->btnAdd->isEnabled());
    }
    // The cast yields null both for a missing dialog and for one of another class, so either case
    // fails here.
    EXPECT_NE(dynamic_cast<TfrmSupplierEdit *>(suppliers.EditDialog()), nullptr);
    EXPECT_NE(dynamic_cast<TfrmClientEdit *>(clients.EditDialog()), nullptr);
}
