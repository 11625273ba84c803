/*
 * Tests the dialog that creates account sets and edits their options, driving its real widgets
 * against a PostgreSQL server. The fixture registers the test's own database as set 1, and the
 * tests then press the dialog's buttons, answer its message boxes through MessageRecorder and read
 * the outcome back from the register, the new databases and LoginContext. Modal dialogs are
 * handled by a ScopedModalRunner callback, so a click that opens one returns once the callback is
 * done. Replies have to be queued before the click that raises the question, and
 * LoginContext.AccountNo has to be set before the options page is opened.
 */
#include "MessageRecorder.h"
#include "AccountFixture.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "core/account/AccountRegister.h"
#include "core/account/AccountSet.h"
#include "core/account/CreateAccount.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/framework/ProgressForm.h"
#include "core/account/StartupFlow.h"
#include "core/account/UseAccount.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUuid>

namespace
{

std::string str(const QString &s)
{
    return s.toStdString();
}

// These texts are compared character by character, so spelling, spacing and the \n\r in kCreated
// are part of what the tests hold fixed.
const QString kPosTaken =
    "Found a account book has been set to POS account book! The system only allows one POS account book, "
    "if you want to this account book set to be POS account book, please cancel current POS account book.";
const QString kPosCancel = "If there is a POS being used, don't cancel the POS warehouse!";
const QString kCreated =
    "Congratulations! Saving the account book has succeeded.\n\rDo you set the Account-book parameters?";


} // namespace

// The account fixture with the test's database registered as the set "Main".
class AccountDialogPg : public AccountFolderPg
{
protected:
    void SetUp() override
    {
        AccountFolderPg::SetUp();
        // A fatal assertion in the base SetUp() leaves that function alone, so this one has to
        // stop by itself before it registers a database that may not exist.
        if (HasFatalFailure())
            return;
        addSet(1, "Main", dbName());
    }

    // A database name of this test, dropped at the end when it exists.
    QString track(const QString &prefix)
    {
        // Id128 prints the UUID as hex digits without braces or hyphens, which keeps the name
        // within letters, digits and underscore. "demo_" gives 5 + 12 = 17 characters, below the
        // limit of 63, and the random part keeps runs apart.
        return dropAtEnd(prefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
    }
    QStringList registered()
    {
        return rowsOf(reg(),
                      "select AccountNo, AccountName, DBName, PosFlag from AccountInfo order by AccountNo");
    }
    // Fills page 0 and presses "Next".
    static void create(TfrmCreateAccount &d, const QString &account, const QString &database,
                       bool demo = false, bool vista = false, const QString &attach = QString())
    {
        // The fields are filled first because the click runs the checks and the creation before it
        // returns; callers can test the outcome on the next line.
        d.suiedtAccountName->setText(account);
        d.suiedtDBName->setText(database);
        (demo ? d.suichkDemo : d.suichkEmpty)->setChecked(true);
        d.suichkVista->setChecked(vista);
        d.suiedtAttachFile->setText(attach);
        d.suibtNext->click();
    }

    // Catches modal dialogs for the fixture's whole life. A test that expects one puts its own
    // runner over this for a block.
    ScopedModalRunner m_unexpected{
        [](QWidget *w) { ADD_FAILURE() << "unexpected dialog " << str(w->objectName()); }};
};

// ---- Page 0: checks and creation --------------------------------------------------

TEST_F(AccountDialogPg, CheckAccountMessagesFocusTheNamedField)
{
    const QString firstLetter = "The first letter of the accout name and database name should be letter!  ";
    const QString badName =
        "The database name can only include letters, digits and _ , and not more than 63 characters !";
    // Each row breaks one rule and leaves the other field valid. Names are trimmed and compared
    // without regard to case: " main " collides with the registered "Main", and the upper-cased
    // test database name collides with the registered one. One first-letter check covers both
    // names, so "1New" and "9abc" give the same message and the same focus.
    struct Case {
        QString account, db, message, caption;
        const char *focus;
    } cases[] = {
        {"", "abc", "The account-book name can not be empty !", "Hint!", "suiedtAccountName"},
        {"  ", "abc", "The account-book name can not be empty !", "Hint!", "suiedtAccountName"},
        {"New", " ", "The database name can not be empty !", "Hint!", "suiedtDBName"},
        {"New", "Demo1", "the name of  database name can not include Demo", "Hint!", "suiedtDBName"},
        {"1New", "abc", firstLetter, "hint", "suiedtDBName"},
        {"New", "9abc", firstLetter, "hint", "suiedtDBName"},
        {"New", "ab'c", badName, "Hint!", "suiedtDBName"},
        {"New", "ab c", badName, "Hint!", "suiedtDBName"},
        {" main ", "fresh", "The same name of account book or database name  exist!", "Hint!",
         "suiedtAccountName"},
        {"New", dbName().toUpper(), "The same name of account book or Database Name Name exist!", "Hint!",
         "suiedtDBName"},
    };
    const QStringList before = registered();
    for (const auto &c : cases) {
        SCOPED_TRACE(str(c.account + " / " + c.db));
        MessageRecorder rec;
        TfrmCreateAccount d;
        d.show();
        EXPECT_EQ(d.windowTitle(), "Account-book parameter ");
        EXPECT_EQ(d.ActivePage(), TfrmCreateAccount::CreationPage);
        // Focus starts on a control that no row names, so the check below proves that the refusal
        // moved it.
        d.suichkEmpty->setFocus();
        create(d, c.account, c.db);
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_EQ(rec.last().text, c.message);
        EXPECT_EQ(rec.last().caption, c.caption);
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DBName, "");
    }
    EXPECT_EQ(registered(), before);
}

// Follows one demo set from the wizard's Create button through the dialog to the register, the new
// database and a login by the demo operator. It proves the steps fit together: the new set has to
// become the wizard's current row, because the later "Next" opens whatever row is current.
TEST_F(AccountDialogPg, DemoSetFromTheDemoTemplateThroughTheWizard)
{
    MessageRecorder rec;
    // "demo" in lower case is a name like any other.
    const QString demoDb = track("demo_");
    TfrmUseAccount wizard;
    wizard.SelectPage(TfrmUseAccount::AccountPage);
    wizard.show();
    {
        // Runs inside the Create click in place of the modal loop. ASSERT_NE leaves just this
        // lambda, so the statements after the click still run when it fails.
        ScopedModalRunner runner([&](QWidget *w) {
            auto *d = qobject_cast<TfrmCreateAccount *>(w);
            ASSERT_NE(d, nullptr);
            d->show();
            EXPECT_EQ(d->ActivePage(), TfrmCreateAccount::CreationPage);
            EXPECT_FALSE(d->PageControl1->tabBar()->isVisible());
            EXPECT_TRUE(d->suichkEmpty->isChecked());
            EXPECT_FALSE(d->suiedtAttachFile->isVisible());
            // Queued ahead of create(), since the question comes up inside that call.
            rec.answer(MsgAnswer::No); // set the options now? No
            create(*d, "Demo shop", demoDb, true);
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->AccountName, "Demo shop");
            EXPECT_EQ(d->DBName, demoDb);
            EXPECT_TRUE(d->findChildren<TfrmProgressForm *>().isEmpty());
        });
        wizard.suibtCreate->click();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rec.texts(), QStringList({kCreated}));
    EXPECT_EQ(rec.last().caption, "hint");
    // Registered as the point-of-sale set (the first one), listed and current.
    EXPECT_EQ(registered(), QStringList({"1|Main|" + dbName() + "|0", "2|Demo shop|" + demoDb + "|1"}));
    EXPECT_EQ(wizard.dtsAccount->text("AccountName"), "Demo shop");

    // The demo rows are there to explore.
    const QSqlDatabase made = connectTo("made", demoDb);
    EXPECT_EQ(rowsOf(made, "select UserNo, UserCode, UserName, coalesce(Password, ''), SystemFlag from JBUser"
                           " order by UserNo"),
              QStringList({"001|system|Administrator||1", "002|demo|Demo User||0"}));
    EXPECT_EQ(rowsOf(made, "select OrganNO, OrganCode, OrganName from JBOrgan"),
              QStringList({"001|1111|Velto Demo Trading Co."}));
    // The demo operator holds some rights, the administrator none (it needs none).
    EXPECT_EQ(rowsOf(made, "select distinct UserNo from XTOPRight"), QStringList{"002"});

    // And the new user logs in to it.
    rec.clear();
    wizard.suibtAccountNext->click();
    ASSERT_EQ(wizard.ActivePage(), TfrmUseAccount::LoginPage);
    // This is the OrganCode of the JBOrgan row read above, so the wizard has switched to the new
    // database.
    EXPECT_EQ(LoginContext.OrgDptNo, "1111");
    wizard.suicmbName->setCurrentText("Demo User");
    wizard.suibtEnter->click();
    EXPECT_EQ(wizard.Loginflag, 1);
    EXPECT_EQ(LoginContext.UserCode, "demo");
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

// Covers creation with empty data, creation from a chosen backup, and then refusals. The template
// file is deleted after the successful parts, and the register snapshot is taken after them too,
// so it already holds their two new sets.
TEST_F(AccountDialogPg, EmptyAttachAndMissingTemplate)
{
    {
        // Empty data, then Yes: page 1 shows the new set's options.
        MessageRecorder rec;
        rec.answer(MsgAnswer::Yes);
        const QString name = track("t_empty_");
        TfrmCreateAccount d;
        d.show();
        create(d, "Empty one", name);
        EXPECT_EQ(rec.texts(), QStringList({kCreated}));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ActivePage(), TfrmCreateAccount::OptionsPage);
        EXPECT_TRUE(d.suidbchkPosFlag->isChecked()); // the first point-of-sale set
        EXPECT_TRUE(d.suidbchkPrintPrivew->isChecked());
        EXPECT_EQ(d.suicmbGetBillType->currentText(), "Number");
        EXPECT_EQ(d.suiOrderNo->value(), 4);
        d.suidbchkMiStorage->setChecked(true);
        d.suibtSave->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(rowsOf(reg(), "select MinusStorage from AccountInfo where DBName = '" + name + "'"),
                  QStringList({"true"}));
        const QSqlDatabase made = connectTo("empty", name);
        EXPECT_EQ(sqlScalar(made, "select count(*) from JBUser").toInt(), 1);
    }
    // A backup the operator picked: made from it.
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName) values ('009', 'kept', 'Kept')");
    // The dump is taken after operator 009 was added. Neither the empty nor the demo data brings
    // that row, so finding it in the new set proves the set was built from this file.
    const QString backup = m_folder + "/picked.dump";
    ASSERT_TRUE(BackupDatabase(db(), dbName(), backup));
    {
        MessageRecorder rec;
        rec.answer(MsgAnswer::No);
        const QString name = track("t_attached_");
        TfrmCreateAccount d;
        d.show();
        create(d, "Attached", name, false, true, backup);
        EXPECT_EQ(rec.texts(), QStringList({kCreated}));
        const QSqlDatabase made = connectTo("attached", name);
        EXPECT_EQ(sqlScalar(made, "select UserName from JBUser where UserNo = '009'").toString(), "Kept");
    }
    // Refusals leave nothing behind.
    ASSERT_TRUE(QFile::remove(m_folder + "/Data/yszt.dat"));
    // The attach rows differ in their path: an empty one puts the focus on the file field, a path
    // to a missing file leaves the focus unchecked. An empty `focus` means no expectation about
    // it.
    struct Case {
        const char *what;
        bool demo, vista;
        QString attach;
        QString message;
        const char *focus;
    } cases[] = {
        {"attach without a file", false, true, "", QString::fromUtf8("数据库MDF或LDF文件不存在"),
         "suiedtAttachFile"},
        {"attach, file missing", false, true, m_folder + "/none.dump",
         QString::fromUtf8("数据库MDF或LDF文件不存在"), ""},
        {"demo template missing", true, false, QString(), "VLTO.dat file not Exist", ""},
    };
    const QStringList before = registered();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder rec;
        const QString name = track("t_refused_");
        TfrmCreateAccount d;
        d.show();
        create(d, "Refused", name, c.demo, c.vista, c.attach);
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_EQ(rec.last().text, c.message);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ActivePage(), TfrmCreateAccount::CreationPage);
        if (*c.focus) {
            ASSERT_NE(d.focusWidget(), nullptr);
            EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
        }
        EXPECT_FALSE(databaseExists(name));
        EXPECT_EQ(registered(), before);
    }
}

// ---- Page 1: options ------------------------------------------------------------------

TEST_F(AccountDialogPg, OptionsPageKeepsOnePointOfSaleSet)
{
    // Main starts as the point-of-sale set, so Office can't take the flag. Later blocks build on
    // what earlier ones wrote, so their order has to stay.
    sqlExec(reg(), "update AccountInfo set PosFlag = 1 where AccountNo = 1");
    addSet(2, "Office", "office_db");
    // Bill type, length and print preview differ from what a new set starts with, so the checks in
    // the dialog show they were read from this row.
    sqlExec(reg(),
            "update AccountInfo set GetBillType = 0, OrderNoLength = 6, SGetPriceType = 2, BuyPriceType = 1,"
            " CPriceX = 1.5, StorageCountType = 2, PrintPrivew = false where AccountNo = 2");
    // The options page works on the set numbered in LoginContext.AccountNo.
    LoginContext.AccountNo = 2;
    LoginContext.AccountName = "Office";
    LoginContext.DBName = "office_db";
    RegisterAccountWindows();
    {
        // "Account-book Parameters" opens the dialog on its options page.
        MessageRecorder rec;
        ScopedModalRunner runner([&](QWidget *w) {
            auto *d = qobject_cast<TfrmCreateAccount *>(w);
            ASSERT_NE(d, nullptr);
            d->show();
            EXPECT_EQ(d->ActivePage(), TfrmCreateAccount::OptionsPage);
            EXPECT_FALSE(d->suidbchkPosFlag->isChecked());
            EXPECT_FALSE(d->suidbchkPrintPrivew->isChecked());
            EXPECT_EQ(d->SaleGetType(), 2);
            EXPECT_EQ(d->BuyGetType(), 1);
            EXPECT_DOUBLE_EQ(d->suiCpriceX->value(), 1.5);
            EXPECT_EQ(d->suicmbStoreType->currentIndex(), 2);
            EXPECT_FALSE(d->suicmbStoreType->isVisible());
            // GetBillType 0 shows as "date+Number" and 1 as "Number". The length field belongs to
            // the plain number, so it appears when index 1 is chosen below.
            EXPECT_EQ(d->suicmbGetBillType->currentText(), "date+Number");
            EXPECT_FALSE(d->suiOrderNo->isVisible());
            EXPECT_FALSE(d->Label7->isVisible());
            d->suicmbGetBillType->setCurrentIndex(1);
            EXPECT_TRUE(d->suiOrderNo->isVisible());
            EXPECT_EQ(d->Label7->text(), "Length of Bill");
            d->suiOrderNo->setValue(8);
            // Another set is the point-of-sale set: refused and unchecked.
            d->suidbchkPosFlag->click();
            EXPECT_FALSE(d->suidbchkPosFlag->isChecked());
            d->SetSaleGetType(3);
            d->suiCPriceY->setValue(1.25);
            d->suidbUsesOA->setChecked(true);
            d->suibtSave->click();
            EXPECT_FALSE(d->isVisible());
        });
        // The callback sets DialogPage on the new window before it is shown, and that property
        // picks the options page.
        QPointer<QWidget> opened = WindowRegistry::instance().open(
            "TfrmCreateAccount", nullptr, [](QWidget *w) { w->setProperty("DialogPage", 1); });
        EXPECT_FALSE(opened.isNull());
        EXPECT_EQ(rec.texts(), QStringList({kPosTaken}));
    }
    // Read left to right: the refused flag stays 0, bill type 0 became 1, length 6 became 8, sale
    // price type 2 became 3, CPriceY and UseOA were entered, and the purchase price type 1 and the
    // storage type 2 were left as they were.
    EXPECT_EQ(rowsOf(reg(),
                     "select PosFlag, GetBillType, OrderNoLength, SGetPriceType, CPriceY, BuyPriceType,"
                     " UseOA, StorageCountType from AccountInfo where AccountNo = 2"),
              QStringList({"0|1|8|3|1.25|1|true|2"}));
    // The set in use takes the options at once, "Using OA Msg" too.
    EXPECT_EQ(LoginContext.GetBillType, 1);
    EXPECT_EQ(LoginContext.OrderNoLength, 8);
    EXPECT_EQ(LoginContext.SGetPriceType, 3);
    EXPECT_TRUE(LoginContext.UseOA);

    {
        // The point-of-sale set gives it up (with its warning) ...
        MessageRecorder rec;
        LoginContext.AccountNo = 1;
        TfrmCreateAccount d;
        d.SelectPage(TfrmCreateAccount::OptionsPage);
        d.show();
        EXPECT_TRUE(d.suidbchkPosFlag->isChecked());
        // Giving the flag up warns but is allowed; taking it while another set holds it is
        // refused. After this save no set holds it.
        d.suidbchkPosFlag->click();
        EXPECT_FALSE(d.suidbchkPosFlag->isChecked());
        d.suibtSave->click();
        EXPECT_EQ(rec.texts(), QStringList({kPosCancel}));
    }
    {
        // ... another workstation takes it while this dialog is open: OK is refused.
        MessageRecorder rec;
        TfrmCreateAccount d;
        d.SelectPage(TfrmCreateAccount::OptionsPage);
        d.show();
        d.suidbchkPosFlag->click();
        EXPECT_TRUE(d.suidbchkPosFlag->isChecked());
        EXPECT_TRUE(rec.empty());
        sqlExec(reg(), "update AccountInfo set PosFlag = 1 where AccountNo = 2");
        // The save checks the register again. Relying on the check made at the click would leave
        // two sets flagged here.
        d.suibtSave->click();
        EXPECT_EQ(rec.texts(), QStringList({kPosTaken}));
        EXPECT_TRUE(d.isVisible());
        d.suibtCancel->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(rowsOf(reg(), "select AccountNo from AccountInfo where PosFlag = 1"), QStringList({"2"}));
    {
        // Cancel writes nothing.
        MessageRecorder rec;
        // select * covers columns the page doesn't show as well, so a stray write anywhere in the
        // table would be noticed.
        const QStringList before = rowsOf(reg(), "select * from AccountInfo order by AccountNo");
        TfrmCreateAccount d;
        d.SelectPage(TfrmCreateAccount::OptionsPage);
        d.show();
        d.suidbchkMiStorage->setChecked(!d.suidbchkMiStorage->isChecked());
        d.suibtCancel->click();
        EXPECT_EQ(rowsOf(reg(), "select * from AccountInfo order by AccountNo"), before);
        EXPECT_TRUE(rec.empty());
    }
}
