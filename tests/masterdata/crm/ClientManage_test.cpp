// The CRM client window on the demo account set: the clients an operator may
// see, the eight follow-up pages of the current client, and the six record
// dialogs saving, refusing and deleting their rows.
#include "../MasterDataFixture.h"
#include "core/routines/Rights.h"
#include "masterdata/crm/ClientManage.h"
#include "masterdata/crm/ClientRecords.h"
#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The window under test with its two ways of opening a dialog overridden, so that a click leaves a
// text to compare and no modal dialog stops the run. Everything else is the behaviour of
// TfrmClientManage.
class ClientWindow : public TfrmClientManage
{
public:
    QStringList dialogs; // class:EditFlag:KeyValue:ClientNo of each dialog run
    QStringList clientAdds; // the type handed to each client dialog opened to add
    bool realDialogs = false; // run the registered dialogs (through the modal runner)

protected:
    // The dialog is not run. Its TypeNoValue is noted, even when empty, so the length of
    // clientAdds also tells how many add dialogs were asked for.
    void ExecEditDialog(TfrmRootSet *dialog) override { clientAdds << dialog->TypeNoValue; }
    void RunDialog(const QString &className, const std::function<void(QWidget *)> &prepare) override
    {
        // With realDialogs set, the call goes on to the window's own code and nothing is added to
        // dialogs.
        if (realDialogs) {
            TfrmClientManage::RunDialog(className, prepare);
            return;
        }
        // A plain widget takes the place of the dialog: prepare() sets its properties and they are
        // read back by name. Qt keeps a property that the class does not declare as a dynamic one,
        // and one that was never set reads as an empty text. Adding for client 1111000002
        // therefore gives the class name followed by ":1::1111000002".
        QWidget probe;
        prepare(&probe);
        dialogs << className + ":" + probe.property("EditFlag").toString() + ":" +
                       probe.property("KeyValue").toString() + ":" + probe.property("ClientNo").toString();
    }
};

// Types `value` into a dialog control, or picks the first entry of a list.
void enter(QWidget *control, const QString &value)
{
    // A control of another kind is left alone without an error. In a combo box index 0 is the
    // blank entry, so a non-empty value picks index 1, whatever the value says; the box must hold
    // at least two entries for that to select something.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(value);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(value.isEmpty() ? 0 : 1);
}

} // namespace

// Fixture for the client window. SetUp logs in but opens nothing: a test calls open() once its
// rows and its operator are in place, because the window loads its list when it opens.
class ClientManage : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        login("Administrator");
    }
    void TearDown() override
    {
        // The window goes before the base class drops the shared connection its data sets work on.
        // Tests that never call open() leave w null, and deleting null does nothing.
        delete w;
        MasterDataPg::TearDown();
    }
    // Makes a user of the database the current operator. The number and code are looked up first
    // because the right condition at the end is built from both. Call it before open(), so that
    // the list is read under the new condition.
    void login(const QString &userName)
    {
        LoginContext.UserName = userName;
        LoginContext.UserNo =
            sqlScalar(db(), "select UserNo from JBUser where UserName = :n", {{"n", userName}}).toString();
        LoginContext.UserCode =
            sqlScalar(db(), "select UserCode from JBUser where UserName = :n", {{"n", userName}}).toString();
        SetClientRightCondition(ClientRightWhere(LoginContext.UserNo, LoginContext.UserCode));
    }
    void open()
    {
        w = new ClientWindow;
        w->show();
        pump();
    }
    QStringList listedClients()
    {
        QStringList nos;
        for (int row = 0; row < w->dtsBaseData->recordCount(); ++row)
            nos << w->dtsBaseData->valueAt(row, "ClientNo").toString();
        return nos;
    }
    // Asks the database directly, so a page's row count can be checked against something the
    // window did not produce.
    int count(const QString &table, const QString &client)
    {
        return sqlScalar(db(), QString("select count(*) from %1 where ClientNo = :c").arg(table), {{"c", client}})
            .toInt();
    }
    ClientWindow *w = nullptr;
};

// Visibility follows the marks in OperatorRight. Three clients get different marks and a fourth
// keeps none, then each user logs in and opens a window of their own.
TEST_F(ClientManage, ListsOnlyTheClientsTheOperatorMaySee)
{
    // The third user has the number 003, which the mark P003P below refers to, and is not a system
    // user, so the marks apply to it.
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag, StopFlag) values"
                  " ('003', 'u3', 'Third', 0, 0)");
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo)"
                  " select '003', ModuleId, 1 from XTModule where ModuleNo = 'frmClientManage'");
    sqlExec(db(), "update JBClient set OperatorRight = 'P003P' where ClientNo = '1111000003'");
    sqlExec(db(), "update JBClient set OperatorRight = 'P002P' where ClientNo = '1111000004'");
    // Every mark removed leaves an empty text: only a system user sees it.
    sqlExec(db(), "update JBClient set OperatorRight = '' where ClientNo = '1111000002'");
    struct Case {
        const char *user;
        bool seesOthers, seesOwn, seesEmptyText;
    };
    // The column names are seen from Demo User's side: seesOthers stands for client 1111000003,
    // marked P003P, and seesOwn for 1111000004, marked P002P. That is why Third, who is 003, has
    // true under seesOthers and false under seesOwn.
    const Case cases[] = {
        {"Demo User", false, true, false}, {"Third", true, false, false}, {"Administrator", true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        login(c.user);
        open();
        const QStringList listed = listedClients();
        EXPECT_EQ(listed.contains("1111000003"), c.seesOthers);
        EXPECT_EQ(listed.contains("1111000004"), c.seesOwn);
        EXPECT_EQ(listed.contains("1111000002"), c.seesEmptyText);
        EXPECT_TRUE(listed.contains("1111000001")) << "a client without marks is seen by all";
        // The next user needs a newly opened window, since the list depends on the login. Setting
        // w to null keeps TearDown from deleting the last window a second time.
        delete w;
        w = nullptr;
    }
}

// Walks through the eight pages for one client, comparing rows, captions and dialog calls, then
// changes the client to see which pages reload.
TEST_F(ClientManage, PagesFollowTheClientAndRunTheirDialogs)
{
    open();
    ASSERT_EQ(w->pcDetail->count(), 8);
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", "1111000001"));
    const QString client = w->CurrentClientNo();
    for (int page = 0; page < 8; ++page) {
        const ClientPage &p = ClientPages()[page];
        SCOPED_TRACE(p.caption.toStdString());
        w->SelectDetailPage(page);
        DataSet *data = w->pageData[page];
        ASSERT_TRUE(data->isActive());
        EXPECT_EQ(data->recordCount(), count(p.table, client));
        EXPECT_EQ(w->pcDetail->tabText(page), p.caption);
        // Cleared for each page, so that the comparison below sees the calls of this page alone.
        w->dialogs.clear();
        w->DetailAddClick();
        w->DetailModifyClick();
        w->DetailOpenClick();
        if (p.dialogClass.isEmpty()) {
            EXPECT_TRUE(w->dialogs.isEmpty()); // the operator-change page is read only
            EXPECT_EQ(w->miDetailAdd->text(), "Add ");
            continue;
        }
        EXPECT_EQ(w->miDetailAdd->text(), "Add " + p.caption.trimmed());
        EXPECT_TRUE(WindowRegistry::instance().contains(p.dialogClass));
        // Add hands over mode 1 and no key, while Modify and Open hand over modes 2 and 3 with the
        // key of the current row. All three clicks are made even on a page without rows, where
        // only the Add entry may appear.
        QStringList expected{p.dialogClass + ":1::" + client};
        if (data->recordCount() > 0) {
            const QString key = data->text(p.key);
            expected << p.dialogClass + ":2:" + key + ":" + client << p.dialogClass + ":3:" + key + ":" + client;
        }
        EXPECT_EQ(w->dialogs, expected);
    }
    // Another client reloads the active page for it, and only that page.
    w->SelectDetailPage(1);
    // Reads page 0 whichever page is showing, which makes it possible to see that a hidden page
    // still holds the former client's rows.
    auto contacts = [&] {
        QStringList keys;
        for (int row = 0; row < w->pageData[0]->recordCount(); ++row)
            keys << w->pageData[0]->valueAt(row, "ContactNo").toString();
        return keys;
    };
    const QStringList contactsBefore = contacts();
    // Without rows to begin with, an unchanged list would prove nothing.
    ASSERT_FALSE(contactsBefore.isEmpty());
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", "1111000002"));
    EXPECT_EQ(w->pageData[1]->recordCount(), count("KHContactMan", "1111000002"));
    EXPECT_EQ(contacts(), contactsBefore);
    // Showing another page loads it for the client now current.
    w->SelectDetailPage(0);
    EXPECT_EQ(w->pageData[0]->recordCount(), count("KHContact", "1111000002"));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// Runs the registered dialogs in place of the recorded calls, to show that the properties the
// window hands over are enough for a dialog to open on the right row.
TEST_F(ClientManage, RecordDialogsOpenTheRowsTheWindowHandsThem)
{
    open();
    w->realDialogs = true;
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", "1111000001"));
    QStringList seen; // the dialog's rows: "add" for a new one, else its key
    // The runner replaces the modal loop: it shows the dialog, lets pending events run, notes what
    // was loaded and hides it again. A new record must be in the Insert state; for the other modes
    // the row count and the key are noted.
    const auto previous = WindowRegistry::instance().setModalRunner([&](QWidget *window) {
        window->show();
        pump();
        auto *dialog = qobject_cast<TfrmRootSet *>(window);
        if (!dialog || !dialog->dtsBaseInfo->isActive())
            seen << "not open";
        else if (dialog->EditFlag() == TfrmRootSet::efAdd)
            seen << (dialog->dtsBaseInfo->state() == DataSet::State::Insert ? "add" : "no new row");
        else
            seen << QString::number(dialog->dtsBaseInfo->recordCount()) + ":" + dialog->dtsBaseInfo->text(dialog->TableKey);
        window->hide(); // the runner's caller releases it
    });
    // Pages 0 to 6 must each open a dialog; page 7 is not visited.
    for (int page = 0; page < 7; ++page) {
        const ClientPage &p = ClientPages()[page];
        SCOPED_TRACE(p.caption.toStdString());
        w->SelectDetailPage(page);
        DataSet *data = w->pageData[page];
        seen.clear();
        w->DetailAddClick();
        QStringList expected{"add"};
        if (data->recordCount() > 0) {
            w->DetailModifyClick();
            w->DetailOpenClick();
            // The leading 1 is the row count: the dialog must have loaded the chosen row and no
            // other. Modify and Open give the same text because the mode is not part of it.
            expected << "1:" + data->text(p.key) << "1:" + data->text(p.key);
        }
        EXPECT_EQ(seen, expected);
    }
    // The runner refers to local variables of this test, so it must not stay registered after the
    // test returns.
    WindowRegistry::instance().setModalRunner(previous);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// Takes each of the six record dialogs through its whole life: refused for every empty required
// field in turn, saved, found on its page, and deleted there.
TEST_F(ClientManage, RecordDialogsCheckSaveAndDelete)
{
    open();
    const QString client = "1111000002";
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", client));
    // Maps a dialog's index to its page: dialog 2, for example, belongs to page 3. Pages 2 and 7
    // have no dialog of this kind. The table comparison in the loop stops the test if the two
    // lists get out of step.
    const int pages[] = {0, 1, 3, 4, 5, 6}; // the pages of the six dialogs, in dialog order
    ASSERT_EQ(ClientRecordDialogs().size(), 6);
    for (int i = 0; i < 6; ++i) {
        const ClientRecordDialog &d = ClientRecordDialogs()[i];
        const ClientPage &p = ClientPages()[pages[i]];
        SCOPED_TRACE(d.className.toStdString());
        ASSERT_EQ(d.table, p.table);
        // Builds an add dialog by hand, without going through the window's buttons. The table,
        // key, query, client and mode are set before IniForm so that it finds them in place.
        auto makeDialog = [&] {
            auto *dialog = new TfrmClientRecordEdit(d, w);
            dialog->TableName = d.table;
            dialog->TableKey = d.key;
            // The condition 1=2 matches no row, so the query supplies the columns and the new
            // record is the only one.
            dialog->BaseSQL = QString("select * from %1 a where 1=2").arg(d.table);
            dialog->setClientNo(client);
            dialog->setEditFlag(TfrmRootSet::efAdd);
            dialog->IniForm();
            return dialog;
        };
        // The dialog is a child of w and is also owned by the pointer. Destroying it takes it out
        // of w's children, so it is not freed twice as long as it goes before w does.
        std::unique_ptr<TfrmClientRecordEdit> dialog(makeDialog());
        // Each check in turn: the earlier fields filled, this one empty.
        for (int c = 0; c < d.checks.size(); ++c) {
            for (int f = 0; f < c; ++f)
                enter(dialog->control(d.checks[f].field), "filled");
            messages.clear();
            EXPECT_FALSE(dialog->Save());
            EXPECT_EQ(messages.texts(), QStringList{d.checks[c].message});
        }
        const int before = count(d.table, client);
        for (const ClientRecordCheck &c : d.checks)
            enter(dialog->control(c.field), "filled");
        messages.clear();
        ASSERT_TRUE(dialog->Save()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.texts(), QStringList{"Saving the data has succeeded!"});
        EXPECT_EQ(count(d.table, client), before + 1);
        // The new key is the largest: the organisation code and the next serial.
        const QString key =
            sqlScalar(db(), QString("select max(%1) from %2 where ClientNo = :c").arg(d.key, d.table), {{"c", client}})
                .toString();
        EXPECT_EQ(key.size(), 10);
        // Some records also end the business with the client, so saving one must set the client's
        // StopFlag as well as add its own row.
        if (d.stopsClient) {
            EXPECT_EQ(sqlScalar(db(), "select StopFlag from JBClient where ClientNo = :c", {{"c", client}}).toInt(), 1);
            EXPECT_FALSE(dialog->suichkContinue->isVisible());
        }
        dialog.reset();

        // The window's page lists it; Delete removes it after the question.
        w->SelectDetailPage(pages[i]);
        // Finding the row also makes it the current one, which is the row the Delete below works
        // on.
        ASSERT_TRUE(w->pageData[pages[i]]->locate(d.key, key));
        messages.clear();
        // The answer is set up before the click because the question is asked, and must be
        // answered, inside DetailDeleteClick.
        messages.answer(MsgAnswer::Yes);
        w->DetailDeleteClick();
        EXPECT_EQ(messages.texts(), QStringList{"Are you sure to delete the data?"});
        EXPECT_EQ(count(d.table, client), before);
        EXPECT_FALSE(w->pageData[pages[i]]->locate(d.key, key));
    }
    // Deleting the termination does not start the client again.
    EXPECT_EQ(sqlScalar(db(), "select StopFlag from JBClient where ClientNo = :c", {{"c", client}}).toInt(), 1);
}

// Covers the two outcomes of a delete that touches related rows: the lines of an opportunity go
// with it, while a contact person still referred to stays.
TEST_F(ClientManage, DeletingAnOpportunityTakesItsLinesAndARefusalKeepsTheRow)
{
    open();
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", "1111000002"));
    // The opportunity of the demo client, with its quotation lines.
    w->SelectDetailPage(2);
    DataSet *chances = w->pageData[2];
    ASSERT_GT(chances->recordCount(), 0);
    // The key is kept before the delete, since the row can no longer supply it afterwards.
    const QString chance = chances->text("SaleChanceNo");
    // There must be lines at the start, or the count of 0 after the delete would show nothing.
    ASSERT_GT(sqlScalar(db(), "select count(*) from KHSaleChanceDetail where SaleChanceNo = :k", {{"k", chance}}).toInt(),
              0);
    messages.answer(MsgAnswer::Yes);
    w->DetailDeleteClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from KHSaleChance where SaleChanceNo = :k", {{"k", chance}}).toInt(), 0);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from KHSaleChanceDetail where SaleChanceNo = :k", {{"k", chance}}).toInt(),
              0);

    // A contact person named by a contact record is refused and stays.
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", "1111000001"));
    w->SelectDetailPage(1);
    DataSet *people = w->pageData[1];
    ASSERT_TRUE(people->locate("LinkManNo", "1111000001"));
    // Drops the texts left by the first delete, so that the comparison holds this one's question
    // and refusal only.
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    w->DetailDeleteClick();
    EXPECT_EQ(messages.texts(), (QStringList{"Are you sure to delete the data?",
                                             "The data has set up the business relation, it can not be deleted."}));
    EXPECT_EQ(sqlScalar(db(), "select count(*) from KHContactMan where LinkManNo = '1111000001'").toInt(), 1);
}

// Shows that adding depends on the tree's selection, and that the type passed to the dialog comes
// from the node last clicked.
TEST_F(ClientManage, AddsAClientOnlyWhileATreeNodeIsSelected)
{
    LoginContext.OrgDptNo = "1111";
    open();
    QTreeWidgetItem *root = w->suiTreeType->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    QTreeWidgetItem *type = root->child(0);
    // No node selected: nothing opens.
    w->suiTreeType->clearSelection();
    w->AddClick();
    EXPECT_TRUE(w->clientAdds.isEmpty());
    // The root node: a client without a type; a type node: its type.
    w->suiTreeType->setCurrentItem(root);
    w->TypeNodeClick(root);
    w->AddClick();
    w->suiTreeType->setCurrentItem(type);
    w->TypeNodeClick(type);
    w->AddClick();
    ASSERT_EQ(w->clientAdds.size(), 2);
    EXPECT_EQ(w->clientAdds[0], "");
    EXPECT_FALSE(w->clientAdds[1].isEmpty());
    EXPECT_EQ(w->clientAdds[1], w->BTypeNoValue);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// Each client's list starts with a blank entry, followed by that client's own people. The added
// row gives the first client two people, and the third client has none, so its list is the blank
// entry alone.
TEST_F(ClientManage, ContactPersonListsHoldOnlyTheClientsPeople)
{
    sqlExec(db(), "insert into KHContactMan (LinkManNo, ClientNo, LinkManCode, LinkManName) values"
                  " ('1111000009', '1111000001', '02', 'Mrs. Chen')");
    struct Case {
        const char *client;
        QStringList people;
    };
    const Case cases[] = {{"1111000001", {"", "Mr. Chen", "Mrs. Chen"}}, {"1111000002", {"", "Ms. Liu"}},
                          {"1111000003", {""}}};
    const ClientRecordDialog &contact = ClientRecordDialogs()[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.client);
        // The dialog is created without the client window, so the list has to depend on
        // setClientNo and not on the window's current row. It is called before IniForm, after
        // which the list is read.
        TfrmClientRecordEdit dialog(contact);
        dialog.TableName = contact.table;
        dialog.TableKey = contact.key;
        dialog.BaseSQL = "select * from KHContact a where 1=2";
        dialog.setClientNo(c.client);
        dialog.setEditFlag(TfrmRootSet::efAdd);
        dialog.IniForm();
        auto *people = qobject_cast<QComboBox *>(dialog.control("LinkManNo"));
        ASSERT_NE(people, nullptr);
        QStringList names;
        for (int i = 0; i < people->count(); ++i)
            names << people->itemText(i);
        EXPECT_EQ(names, c.people);
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// Follows blank dates through each record dialog: shown blank in a new record, stored as NULL,
// shown blank again when the record is reopened, and replaced once a date is set.
TEST_F(ClientManage, EmptyDatesShowEmptyAndStayEmpty)
{
    const QString client = "1111000002";
    for (const ClientRecordDialog &d : ClientRecordDialogs()) {
        SCOPED_TRACE(d.className.toStdString());
        // Hides the fixture's open() within the loop and opens a record dialog instead. The key
        // names the row to change and is empty for a new record; the condition 1=1 filters nothing
        // by itself.
        auto open = [&](int editFlag, const QString &key) {
            auto dialog = std::make_unique<TfrmClientRecordEdit>(d);
            dialog->TableName = d.table;
            dialog->TableKey = d.key;
            dialog->BaseSQL = QString("select * from %1 a where 1=1").arg(d.table);
            dialog->KeyValue = key;
            dialog->setClientNo(client);
            dialog->setEditFlag(editFlag);
            dialog->show();
            pump();
            return dialog;
        };
        QStringList dates;
        for (const ClientRecordField &f : d.fields)
            if (f.kind == ClientRecordField::Date && f.field != "ContactDate") // a new contact is dated today
                dates << f.field;
        ASSERT_FALSE(dates.isEmpty());
        // A new record: its dates are blank.
        auto dialog = open(TfrmRootSet::efAdd, QString());
        for (const QString &field : dates) {
            auto *edit = qobject_cast<QDateEdit *>(dialog->control(field));
            ASSERT_NE(edit, nullptr);
            // A QDateEdit has no empty date of its own, so the test goes by the text on show.
            // Trimming lets a blank made of spaces count as empty.
            EXPECT_EQ(edit->text().trimmed(), "") << field.toStdString();
        }
        for (const ClientRecordCheck &c : d.checks)
            enter(dialog->control(c.field), "filled");
        messages.clear();
        ASSERT_TRUE(dialog->Save()) << messages.texts().join('|').toStdString();
        // Taken from the dialog before it is destroyed; the queries and the second dialog below
        // find the saved row by this key.
        const QString key = dialog->dtsBaseInfo->text(d.key);
        dialog.reset();
        // Saved without dates, they stay NULL, and show blank when changed again.
        for (const QString &field : dates)
            EXPECT_TRUE(sqlScalar(db(), QString("select %1 from %2 where %3 = :k").arg(field, d.table, d.key),
                                  {{"k", key}})
                            .isNull())
                << field.toStdString();
        // Reopening in change mode reads the row back from the database, so a blank here shows
        // that NULL was not turned into a date on loading.
        dialog = open(TfrmRootSet::efChange, key);
        for (const QString &field : dates)
            EXPECT_EQ(qobject_cast<QDateEdit *>(dialog->control(field))->text().trimmed(), "") << field.toStdString();
        // A date the user picks is stored.
        auto *first = qobject_cast<QDateEdit *>(dialog->control(dates.first()));
        first->setDate(QDate(2026, 3, 4));
        messages.clear();
        ASSERT_TRUE(dialog->Save()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(sqlScalar(db(), QString("select %1 from %2 where %3 = :k").arg(dates.first(), d.table, d.key),
                            {{"k", key}})
                      .toDate(),
                  QDate(2026, 3, 4));
    }
}

// The fixture has logged in Administrator, a system user, so no other login is needed.
TEST_F(ClientManage, TransferBySystemUserIsRefused)
{
    open();
    // With a client in the list, the refusal cannot come from having nothing to transfer.
    ASSERT_GT(w->dtsBaseData->recordCount(), 0);
    w->ShareClick(2);
    EXPECT_EQ(messages.texts(),
              QStringList{"The sytem administrator can not transfer client,Please share the client!"});
}
