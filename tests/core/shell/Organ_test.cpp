/*
 * Drives the company dialog TfrmOrgan and the default-selection dialog TfrmSelectSET against real
 * databases and a settings file in a temporary folder. The fixture opens two named connections,
 * one to the account set and one to the register, and fills the global LoginContext as a login to
 * set 7 would. A test then seeds rows, opens a dialog, fills its widgets and saves, and afterwards
 * compares the stored data, LoginContext and the recorded messages with what is expected. The
 * connections, the program folder and LoginContext are shared by the whole process, so TearDown
 * has to put them back.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "common/ServerConnection.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/shell/Organ.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The company record on a test account set, with the account register in a
// database of its own (rows 7, the open set, and 8).
class Organ : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before the server is used.
        if (HasFatalFailure())
            return;
        // Copied before the first change below, because LoginContext outlives the fixture and
        // TearDown restores it from this copy.
        m_saved = LoginContext;
        // With the program folder set to the temporary one and ConfigFileName empty, the settings
        // are read from and written to ConfigServer.ini in m_dir, which the test of the
        // workstation defaults relies on.
        SetProgramFolder(m_dir.path());
        LoginContext.ConfigFileName.clear();
        ASSERT_TRUE(ConnectServer(QString::fromLatin1(TDMFM::ConnectionName), server().serverName(),
                                  server().appUser(), dbName(), server().appPassword()));
        // The name the server hands back is kept: it is needed to connect below, to connect again
        // after a test has closed the register, and to drop the database at the end.
        m_registerName = server().createDatabase(QString(), "register");
        ASSERT_TRUE(ConnectServer(QString::fromLatin1(TDMFM::RegisterConnectionName), server().serverName(),
                                  server().appUser(), m_registerName, server().appPassword()));
        execSqlScriptFile(reg(), QStringLiteral(VELTO_REGISTER_SCRIPT));
        // Both rows start with the same code, so a save that updated the register without its
        // AccountNo condition would show up in row 8.
        sqlExec(reg(), "insert into AccountInfo (AccountNo, AccountName, DBName, OrgDptNo) values"
                       " (7, 'Demo', 'demo', '1111'), (8, 'Other', 'other', '1111')");
        // Leaves the table empty, so that a test can start without a company row or add '001'
        // itself without meeting a row that is already there.
        sqlExec(db(), "delete from JBOrgan");
        // These three values make row 7 the open set. OrgDptNo agrees with the register row and
        // with the row from addCompany, so an unchanged "1111" means the same in all three places.
        LoginContext.AccountNo = 7;
        LoginContext.OrgDptNo = "1111";
        LoginContext.DBName = dbName();
    }
    void TearDown() override
    {
        // Both connections are closed first, since PostgreSQL refuses to drop a database that
        // still has sessions.
        pgClose(QString::fromLatin1(TDMFM::ConnectionName));
        pgClose(QString::fromLatin1(TDMFM::RegisterConnectionName));
        // The name is still empty when SetUp stopped before it created the register, and then
        // there is nothing to drop.
        if (!m_registerName.isEmpty())
            server().dropDatabase(m_registerName);
        SetProgramFolder(QString());
        LoginContext = m_saved;
        PgTest::TearDown();
    }
    static QSqlDatabase reg() { return DMFM.Register(); }
    // A null code is returned as the word "null", which keeps it apart from an empty string in a
    // comparison.
    QString registered(int accountNo)
    {
        const QVariant v = sqlScalar(reg(), "select OrgDptNo from AccountInfo where AccountNo = :n", {{"n", accountNo}});
        return v.isNull() ? QStringLiteral("null") : v.toString();
    }
    // Flattens the table to one string, so a single comparison covers the number of rows as well
    // as their values; the row from addCompany gives "001/1111/Velto Trading/555-0100". The
    // coalesce calls are needed because joining with a null gives null, and string_agg would then
    // leave the row out. A null Telephone prints as "-" and an empty one as nothing, which tells
    // the two apart.
    QString organs()
    {
        return sqlScalar(db(), "select string_agg(OrganNO || '/' || coalesce(OrganCode, '') || '/' ||"
                               " coalesce(OrganName, '') || '/' || coalesce(Telephone, '-'), ',' order by OrganNO)"
                               " from JBOrgan")
            .toString();
    }
    void addCompany()
    {
        sqlExec(db(), "insert into JBOrgan (OrganNO, OrganCode, OrganName, Telephone, Fax, LegMan, Address, Email, Url,"
                      " Memo) values ('001', '1111', 'Velto Trading', '555-0100', '555-0101', 'A. Owner',"
                      " 'Main Street 1', 'info@example.com', 'example.com', 'first')");
    }
    // The dialog as the menu opens it: shown, so that its row is read.
    std::unique_ptr<TfrmOrgan> openDialog()
    {
        // The caller owns the dialog, so it can still be asked whether it is visible after OK has
        // closed it.
        auto dialog = std::make_unique<TfrmOrgan>();
        dialog->show();
        return dialog;
    }

    QTemporaryDir m_dir;
    TLoginContext m_saved;
    QString m_registerName;
};

// Goes through the real OK button, so closing the dialog is covered together with the two writes
// and the update of LoginContext.
TEST_F(Organ, ShowsTheCompanyRowAndSavesItChangedToBothDatabases)
{
    // Created before the dialog, so that messages raised while it opens are recorded too.
    MessageRecorder messages;
    addCompany();
    auto dialog = openDialog();
    EXPECT_EQ(dialog->objectName(), "frmOrgan");
    EXPECT_EQ(dialog->windowTitle(), "Company Info");
    ASSERT_TRUE(dialog->HasRow());
    EXPECT_EQ(dialog->suidbOrganNO->text(), "001");
    EXPECT_EQ(dialog->suidbOrganCode->text(), "1111");
    EXPECT_EQ(dialog->suidbOrganName->text(), "Velto Trading");
    EXPECT_EQ(dialog->suidbTelephone->text(), "555-0100");
    EXPECT_EQ(dialog->suidbFax->text(), "555-0101");
    EXPECT_EQ(dialog->suidbLegMan->text(), "A. Owner");
    EXPECT_EQ(dialog->suidbAddress->text(), "Main Street 1");
    EXPECT_EQ(dialog->suidbEmail->text(), "info@example.com");
    EXPECT_EQ(dialog->suidbUrl->text(), "example.com");
    EXPECT_EQ(dialog->suidbMemo->text(), "first");
    EXPECT_FALSE(dialog->OrganCodeLocked()); // no stored data use the code

    dialog->suidbOrganName->setText("Velto Trading Ltd");
    dialog->suidbOrganCode->setText("1234");
    // An emptied entry has to be stored as null: organs() is expected to end in "-", whereas an
    // empty string would end in a bare slash.
    dialog->suidbTelephone->setText("");
    dialog->btnOK->click();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(organs(), "001/1234/Velto Trading Ltd/-");
    EXPECT_EQ(registered(7), "1234");
    EXPECT_EQ(registered(8), "1111"); // only the open set's register row
    EXPECT_EQ(LoginContext.OrgDptNo, "1234");
}

// With no company row the dialog opens with HasRow() false, and the save has to insert instead of
// update. The register row exists already and only changes its code, from 1111 to 1500.
TEST_F(Organ, AnEmptyTableGetsItsRow)
{
    MessageRecorder messages;
    auto dialog = openDialog();
    EXPECT_FALSE(dialog->HasRow());
    dialog->suidbOrganNO->setText("001");
    dialog->suidbOrganCode->setText("1500");
    dialog->suidbOrganName->setText("New Company");
    ASSERT_TRUE(dialog->SaveOrgan());
    EXPECT_EQ(organs(), "001/1500/New Company/-");
    EXPECT_EQ(registered(7), "1500");
}

// Each refused case names one message and one entry that gets the focus. Where two entries are
// wrong, the case fixes which rule comes first: with the code and the name both empty, the code is
// reported.
TEST_F(Organ, OkChecksTheEntriesInOrder)
{
    // The field code goes into suidbOrganNO and organId into suidbOrganCode, so "Code" in the
    // messages means OrganNO, not OrganCode.
    struct Case {
        const char *code, *organId, *name;
        const char *message; // nullptr: saved; "": refused without a message
        const char *caption;
        MsgIcon icon;
        const char *focused;
    };
    // The accepted range is 1000 to 1999: both ends are saved, while 0999 and 2000 next to them
    // are refused. "123" already fails on its length, and a name of one blank counts as empty. The
    // refused cases must stay ahead of the saved ones, because they expect the row from addCompany
    // unchanged and a saved case overwrites it.
    const QList<Case> cases{
        {"", "1000", "", "The Code of the company can not be empty!", "Hint!", MsgIcon::Information, "suidbOrganNO"},
        {"001", "", "", "The COrgan ID can not be empty!", "Hint!", MsgIcon::Information, "suidbOrganCode"},
        {"001", "1000", " ", "The Name of the company can not be empty!", "Hint!", MsgIcon::Information,
         "suidbOrganName"},
        {"001", "123", "A", "机构标志应为4位数！", "", MsgIcon::Information, "suidbOrganCode"},
        {"001", "0999", "A", "机构标志第一位数不能为0 ！", "", MsgIcon::Information, "suidbOrganCode"},
        {"001", "2000", "A", "The Organ Id can not be greater than 1999!", "", MsgIcon::Information, "suidbOrganCode"},
        {"001", "1000", "A", nullptr, "", MsgIcon::None, ""},
        {"001", "1999", "A", nullptr, "", MsgIcon::None, ""},
    };
    addCompany();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.organId + "/" + c.name);
        MessageRecorder messages;
        auto dialog = openDialog();
        // Qt gives keyboard focus only within the active window, and the focused entry is compared
        // below.
        QApplication::setActiveWindow(dialog.get());
        dialog->suidbOrganNO->setText(c.code);
        dialog->suidbOrganCode->setText(c.organId);
        dialog->suidbOrganName->setText(c.name);
        const bool saved = dialog->SaveOrgan();
        EXPECT_EQ(saved, c.message == nullptr);
        if (c.message) {
            // Fatal, because messages.last() needs a recorded message.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages.last().caption, c.caption);
            EXPECT_EQ(messages.last().icon, c.icon);
            EXPECT_EQ(organs(), "001/1111/Velto Trading/555-0100"); // nothing written
            EXPECT_EQ(registered(7), "1111");
            EXPECT_EQ(dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString(), c.focused);
        } else {
            EXPECT_TRUE(messages.empty());
            // The telephone was not touched in the dialog, so a save must write it back as it was
            // read.
            EXPECT_EQ(organs(), QStringLiteral("001/%1/A/555-0100").arg(c.organId));
            EXPECT_EQ(registered(7), c.organId);
        }
    }
    // Rule 7 has no message of its own.
    EXPECT_EQ(TfrmOrgan::CheckOrgan("001", "1x00", "A"), TfrmOrgan::TOrganCheck::NotInteger);
}

// Of the typed "1a2-3 45" the letter, the dash and the blank are dropped, which leaves 12345; the
// 5 is then refused as a fifth digit. Key events are used because setText does not pass through a
// line edit's validator.
TEST_F(Organ, TheOrganIdTakesFourDigitsOnly)
{
    auto dialog = openDialog();
    dialog->suidbOrganCode->clear();
    dialog->suidbOrganCode->setFocus();
    QTest::keyClicks(dialog->suidbOrganCode, "1a2-3 45");
    EXPECT_EQ(dialog->suidbOrganCode->text(), "1234");
}

// Swaps the view that reports use for a constant one, so the lock can be tested without master
// data. The lock covers the code alone: the name stays editable and is saved.
TEST_F(Organ, ACodeInUseCannotBeChangedButTheRestCan)
{
    MessageRecorder messages;
    addCompany();
    // Replacing a view must keep its columns, so both versions here return the single column
    // UsedFlag and differ only in whether there is a row.
    sqlExec(db(), "create or replace view V_CheckUsedFlag as select 1 as UsedFlag");
    auto dialog = openDialog();
    EXPECT_TRUE(dialog->OrganCodeLocked());
    EXPECT_TRUE(dialog->suidbOrganCode->isReadOnly());
    EXPECT_FALSE(dialog->suidbOrganName->isReadOnly());
    dialog->suidbOrganName->setText("Renamed");
    ASSERT_TRUE(dialog->SaveOrgan());
    EXPECT_EQ(organs(), "001/1111/Renamed/555-0100");

    // Not in use is expressed by returning no row, not by a flag of 0.
    sqlExec(db(), "create or replace view V_CheckUsedFlag as select 1 as UsedFlag where false");
    EXPECT_FALSE(openDialog()->OrganCodeLocked());
}

// Works on the real view. A key is made of the organisation's code and a number, so under code
// 1000 the goods key 1000000001 is 1000 followed by 000001, and the type key 10000001 is 1000
// followed by 0001.
TEST_F(Organ, TheCodeLocksOnceAMasterTableHoldsAKeyMadeUnderIt)
{
    // With code 1000 the expense types 10001 and 10002, present from the start, begin with the
    // code as well, so a bare prefix comparison would report them as use.
    sqlExec(db(), "insert into JBOrgan (OrganNO, OrganCode, OrganName) values ('001', '1000', 'Velto Trading')");
    // The code counts as used when the view returns a row, so next() is the answer and the value
    // of the flag is not looked at.
    const auto used = [this] { return sqlExec(db(), "select UsedFlag from V_CheckUsedFlag").next(); };

    // The rows every set starts with, and rows marked as the system's, lock
    // nothing even where their keys begin with the code.
    EXPECT_EQ(rowsOf(db(), "select TypeNo from JBExpenseType order by TypeNo"), (QStringList{"10001", "10002"}));
    EXPECT_EQ(rowsOf(db(), "select AccSubjectNo from JBAccountDetail order by AccSubjectNo"),
              (QStringList{"001", "002", "003"}));
    // The key 10009 begins with 1000 and the row is marked with SysFlag 1. The account case
    // further down has SysFlag 0 and must lock.
    sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, SysFlag) values"
                  " ('10009', '009', 'Till', 1)");
    // This key has the full form of a type key under code 1000, so the SysFlag is what sets it
    // apart from the accounting subject 10000001 in the cases.
    sqlExec(db(), "insert into JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag) values"
                  " ('10000009', '109', 'System', '0', '10000009', 1)");
    // Keys of another organisation lock nothing either.
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('1001000001', 'S9', 'Elsewhere')");
    EXPECT_FALSE(used());
    EXPECT_FALSE(openDialog()->OrganCodeLocked());

    // One insert for each kind of master data, each with a key under 1000. Where a row refers to
    // another one, that is a starting row such as 10002 or a row under 1001, so the new key is the
    // only possible cause of the lock. A table added to the view needs a case here.
    const QList<std::pair<const char *, const char *>> cases{
        {"goods", "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('1000000001', '00001', 'Tea')"},
        {"goods type", "insert into JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName) values ('10000001', '1', 'A')"},
        {"client", "insert into JBClient (ClientNo, ClientCode, ClientName) values ('1000000001', '0001', 'A')"},
        {"client type", "insert into JBClientType (TypeNo, TypeCode, TypeName) values ('10000001', '1', 'A')"},
        {"client level", "insert into JBClientLevel (ClientLevelNo, LevelCode, LevelName) values ('1000000001', '1', 'A')"},
        {"brand", "insert into JBBrand (BrandNo, BrandCode, BrandName) values ('1000000001', '1', 'A')"},
        {"supplier", "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values ('1000000001', '1', 'A')"},
        {"supplier type",
         "insert into JBSupplierType (SupplierTypeNo, SupplierTypeCode, SupplierTypeName) values ('10000001', '1', 'A')"},
        {"employee", "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('1000000001', '1', 'A')"},
        {"department",
         "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName) values ('10000001', '1', 'A')"},
        {"warehouse", "insert into JBStore (StoreNo, StoreCode, StoreName) values ('1000000001', '1', 'A')"},
        {"expense item", "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName, TypeNo) values"
                         " ('1000000001', '1', 'A', '10002')"},
        {"expense type", "insert into JBExpenseType (TypeNo, TypeCode, TypeName, ParentNo) values"
                         " ('10000001', '9', 'A', '10002')"},
        {"account", "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName, SysFlag) values"
                    " ('1000000001', '9', 'A', 0)"},
        {"accounting subject", "insert into JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) values"
                               " ('10000001', '9', 'A', '0', '10000001')"},
        {"shop", "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('1000000001', 'S1', 'A', '1001000001')"},
        {"shelf", "insert into QTShopTem (ShopTemNo, ShopTemCode, ShopTemName, ShopNo) values"
                  " ('1000000001', '1', 'A', '1001000001')"},
    };
    // A shop of the other organisation holds the shelf.
    sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('1001000001', 'S2', 'B', '1001000001')");
    for (const auto &[what, insert] : cases) {
        SCOPED_TRACE(what);
        // The insert is rolled back after its check, so no case can pass on a row left by an
        // earlier one. This works because the insert and used() share one connection; the second
        // check confirms that the row is gone.
        sqlExec(db(), "begin");
        sqlExec(db(), insert);
        EXPECT_TRUE(used());
        sqlExec(db(), "rollback");
        EXPECT_FALSE(used());
    }

    // The company window: a key made under the code locks it.
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('1000000001', '00001', 'Tea')");
    EXPECT_TRUE(openDialog()->OrganCodeLocked());
    // Without a code nothing is locked.
    sqlExec(db(), "update JBOrgan set OrganCode = null");
    // The goods row inserted above is still stored, so it is the missing code alone that makes the
    // view return nothing.
    EXPECT_FALSE(used());
}

// A save writes to two databases that share no transaction. Each case makes a different step fail
// and expects the same end: one error message, the dialog still open, and the old code in both
// databases and in LoginContext.
TEST_F(Organ, ARefusedSaveLeavesBothDatabasesAsTheyWere)
{
    addCompany();
    struct Case {
        const char *what;
        std::function<void()> breakIt;
    };
    // The cases build on each other and must keep their order: what breakIt changes in the account
    // set stays, and the third case removes the constraint added by the second.
    const QList<Case> cases{
        // The register cannot be written: the company row is not saved either.
        {"register gone", [] { DMFM.Register().close(); }},
        // The account set refuses the row: the register is not touched.
        {"account set refuses the row",
         [this] {
             // The stored name 'Velto Trading' satisfies the check, so adding it succeeds and only
             // the save under test is refused.
             sqlExec(db(), "alter table JBOrgan add constraint organ_name_check check (OrganName <> 'Refused')");
         }},
        // The account set refuses only at its commit, after the register was
        // written: the register gets its code back.
        {"account set refuses the commit",
         [this] {
             // Left in place, this check would refuse the row at once and the commit would never
             // be reached.
             sqlExec(db(), "alter table JBOrgan drop constraint organ_name_check");
             sqlExec(db(), "create function refuse_organ() returns trigger language plpgsql as $$"
                           " begin if new.OrganName = 'Refused' then raise exception 'refused'; end if;"
                           " return new; end $$");
             // A deferred constraint trigger runs at commit, so the write of the company row
             // itself succeeds and the refusal comes only when the transaction is to end.
             sqlExec(db(), "create constraint trigger organ_refuse after insert or update on JBOrgan"
                           " deferrable initially deferred for each row execute function refuse_organ()");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder messages;
        auto dialog = openDialog();
        // Broken only after the dialog has read its row, so that the failure meets the save and
        // not the opening.
        c.breakIt();
        dialog->suidbOrganCode->setText("1888");
        dialog->suidbOrganName->setText("Refused");
        EXPECT_FALSE(dialog->SaveOrgan());
        EXPECT_EQ(messages.texts(), QStringList{"Saving has failed"});
        EXPECT_EQ(messages.last().caption, "Error!");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(organs(), "001/1111/Velto Trading/555-0100");
        EXPECT_EQ(LoginContext.OrgDptNo, "1111");
        // The first case closed the register, and registered() needs it open, as does the next
        // case. Connecting again under the same name is done for all cases alike.
        ASSERT_TRUE(ConnectServer(QString::fromLatin1(TDMFM::RegisterConnectionName), server().serverName(),
                                  server().appUser(), m_registerName, server().appPassword()));
        EXPECT_EQ(registered(7), "1111");
    }
}

// F2 pressed in an entry of the company dialog switches the NDesign menu of the main window on and
// off, but only for a system administrator.
TEST_F(Organ, F2ShowsTheDeveloperMenuToSystemAdministrators)
{
    MessageRecorder messages;
    // The account set holds the administrator "system"; a clerk is added.
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values ('002', 'clerk', 'Clerk', 0)");
    // Registers a plain widget under the class that the developer menu's SQL1 entry opens. It is
    // declared before the main window, so the class is there when that window is built and is
    // removed only after it is gone.
    ScopedWindowClass tool([] {
        WindowClass c;
        c.className = "TfrmSQLMade";
        c.kind = WindowKind::Dialog;
        c.mode = WindowOpenMode::Dialog;
        c.factory = [](QWidget *owner) { return new QWidget(owner); };
        return c;
    }());
    TfrmMain main;
    auto dialog = openDialog();
    QApplication::setActiveWindow(dialog.get());
    dialog->suidbOrganName->setFocus();

    // The user is changed while the dialog is open, so this also shows that the right is looked up
    // at the key press and not when the dialog opens.
    LoginContext.UserCode = "clerk";
    LoginContext.UserName = "Clerk";
    QTest::keyClick(dialog->suidbOrganName, Qt::Key_F2);
    EXPECT_FALSE(main.DesignMenuShown());

    LoginContext.UserCode = "system";
    LoginContext.UserName = "Administrator";
    QTest::keyClick(dialog->suidbOrganName, Qt::Key_F2);
    EXPECT_TRUE(main.DesignMenuShown());
    EXPECT_TRUE(main.MenuEntryVisible("NDesign"));
    // A second press hides the menu again; the check that no message appeared covers the clerk's
    // ignored key press as well.
    QTest::keyClick(dialog->suidbOrganName, Qt::Key_F2);
    EXPECT_FALSE(main.MenuEntryVisible("NDesign"));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

namespace
{
// Writes each entry as text=key, so one comparison covers order, captions and stored keys; the
// empty first entry becomes "=".
QStringList entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i) + "=" + list->itemData(i).toString();
    return out;
}
} // namespace

// Follows the defaults from the settings file into the three lists, and from the lists back to the
// file and LoginContext. Three dialogs are opened in turn: one saved with OK, one closed, and one
// whose file cannot be written.
TEST_F(Organ, WorkstationDefaultsOfferTheRowsInUseAndSelectTheStoredKeys)
{
    MessageRecorder messages;
    // A StopFlag of 0 or null means in use, and 1 means stopped. Warehouse 002 is inserted before
    // 001, so the expected order cannot come from the order of insertion.
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName, StopFlag) values"
                  " ('1111000002', '002', 'Shop Warehouse', 0), ('1111000001', '001', 'Main Warehouse', null),"
                  " ('1111000003', '003', 'Old Warehouse', 1)");
    sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, StopFlag) values"
                  " ('1111000007', '0007', 'Harbour Cafe', 0), ('1111000008', '0008', 'Closed Kiosk', 1)");
    // By name Snack Works would come first; the list has to follow the keys and show Tea Growers
    // first.
    sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, StopFlag) values"
                  " ('1111000003', '0003', 'Tea Growers', 0), ('1111000004', '0004', 'Snack Works', 0)");
    const QString ini = m_dir.filePath("ConfigServer.ini");
    {
        IniFile file(ini);
        // Has nothing to do with the defaults; it is there to show that saving them keeps the
        // other sections of the file.
        file.setValue("SysSet", "servername", "dbhost");
        file.setValue("Select", "StoreNo", "1111000001");
        file.setValue("Select", "ClientNo", "1111000008"); // stopped meanwhile
        ASSERT_TRUE(file.save());
    }
    TfrmSelectSET dialog;
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "frmSelectSET");
    EXPECT_EQ(dialog.windowTitle(), "Default selection");
    // An empty first entry, then the rows in use in key order.
    EXPECT_EQ(entries(dialog.dbcmbStore),
              (QStringList{"=", "Main Warehouse=1111000001", "Shop Warehouse=1111000002"}));
    EXPECT_EQ(entries(dialog.dbcmbClient), (QStringList{"=", "Harbour Cafe=1111000007"}));
    EXPECT_EQ(entries(dialog.dbcmbSupplier),
              (QStringList{"=", "Tea Growers=1111000003", "Snack Works=1111000004"}));
    // The stored key is selected; a stopped default and no default show the empty entry.
    EXPECT_EQ(dialog.dbcmbStore->currentText(), "Main Warehouse");
    // Index 0 is the empty entry. The client's stored key is not in the list because that client
    // is stopped, and no supplier key was stored at all.
    EXPECT_EQ(dialog.dbcmbClient->currentIndex(), 0);
    EXPECT_EQ(dialog.dbcmbSupplier->currentIndex(), 0);
    EXPECT_FALSE(dialog.dbcmbStore->isEditable());

    // "OK": the selected keys; the empty entry clears the stopped default.
    dialog.dbcmbStore->setCurrentIndex(dialog.dbcmbStore->findText("Shop Warehouse"));
    dialog.dbcmbSupplier->setCurrentIndex(dialog.dbcmbSupplier->findText("Snack Works"));
    dialog.btnOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ReadIniString(ini, "Select", "StoreNo"), "1111000002");
    EXPECT_EQ(ReadIniString(ini, "Select", "ClientNo"), "");
    EXPECT_EQ(ReadIniString(ini, "Select", "SupplierNo"), "1111000004");
    EXPECT_EQ(ReadIniString(ini, "SysSet", "servername"), "dbhost"); // the rest of the file stays
    EXPECT_EQ(LoginContext.DefaultStoreNo, "1111000002");
    EXPECT_EQ(LoginContext.DefaultClientNo, "");
    EXPECT_EQ(LoginContext.DefaultSupplierNo, "1111000004");
    EXPECT_TRUE(messages.empty());

    // "close" changes nothing.
    TfrmSelectSET closed;
    closed.show();
    EXPECT_EQ(closed.dbcmbStore->currentText(), "Shop Warehouse");
    closed.dbcmbStore->setCurrentIndex(0);
    closed.btnClose->click();
    EXPECT_EQ(ReadIniString(ini, "Select", "StoreNo"), "1111000002");
    EXPECT_EQ(LoginContext.DefaultStoreNo, "1111000002");

    // A file that cannot be written changes nothing.
    LoginContext.ConfigFileName = m_dir.filePath("missing-folder/ConfigServer.ini");
    TfrmSelectSET broken;
    broken.show();
    // Entry 1 is Main Warehouse, a different key from the current 1111000002, so a default taken
    // over in spite of the failed write would be noticed.
    broken.dbcmbStore->setCurrentIndex(1);
    EXPECT_FALSE(broken.SaveDefaults());
    EXPECT_EQ(LoginContext.DefaultStoreNo, "1111000002");
    // The recorder has been running since the start of the test, so a count of one also means that
    // opening the dialog without a file raised no message.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith("The settings file")) << messages.last().text.toStdString();
    EXPECT_TRUE(broken.isVisible());
}
