/*
 * Tests the three-page wizard that connects to a server, opens an account set and logs an operator
 * in, together with the administrator confirmation and the first-run default set. Tests press the
 * real buttons and keys, then read the register, the set's database, the settings file and
 * LoginContext. Those and the shared() connection outlive a wizard, so a cancelled run has to put
 * them back. Nested dialogs run in a ScopedModalRunner callback, and answers to questions are
 * queued in MessageRecorder before the action that asks. A set must be open before an operator can
 * log in, because operators are stored in its database.
 */
#include "MessageRecorder.h"
#include "AccountFixture.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "core/account/AccountRegister.h"
#include "core/account/AccountSet.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/account/OpertorLogin.h"
#include "common/Password.h"
#include "core/routines/ShowMessage.h"
#include "core/account/StartupFlow.h"
#include "core/account/UseAccount.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace
{

std::string str(const QString &s)
{
    return s.toStdString();
}

const QString kConnectFailed =
    "Cannot connect with the appointed server ! Please ensure that the info is right.";
const QString kConnectOk = "Connect success, You can carry out next step!";
const QString kUnknownUser = "The User Name imported is wrong!";
const QString kWrongPassword = "The password imported is wrong!";
const QString kStopped = QString::fromUtf8("该用户帐号已停止！请与系统管理员联系");
const QString kDeleteQuestion = "Alarm: Are you sure to delete the Account-book?";
const QString kKillQuestion =
    "Others are using this account-book,you have to disconnet it when restore the databse.\n"
    " Are you sure to disconnt it?";
const QString kShowAllQuestion = "Are you sure to set the account book as seeable state?";

const int kCtrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

// A key pressed where the window's focus is.
void press(QWidget &window, Qt::Key key, int mods = 0)
{
    // focusWidget() returns the child that last got the focus in this window even while the window
    // isn't active, so this also works offscreen. A window without one gets the key itself.
    QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key, Qt::KeyboardModifiers(mods));
    pump();
}

// The administrator confirmation as the operator answers it: with a password
// (OK, then Cancel when refused), or cancelled (an empty optional).
WindowRegistry::ModalRunner confirmation(std::optional<QString> password, QStringList *opened = nullptr)
{
    // The password is copied into the callback, but `opened` stays a pointer: the caller's list
    // has to outlive the runner. With a list, other dialogs are noted and left unanswered; without
    // one they fail the test.
    return [password, opened](QWidget *w) {
        auto *dialog = qobject_cast<TfrmOpertorLogin *>(w);
        if (!dialog) {
            if (opened)
                *opened << w->objectName();
            else
                ADD_FAILURE() << "unexpected dialog " << str(w->objectName());
            return;
        }
        if (opened)
            *opened << w->objectName();
        dialog->show();
        // An empty string still presses OK, while std::nullopt skips straight to Cancel.
        if (password) {
            dialog->suicmbPassword->setText(*password);
            dialog->suibtOK->click();
        }
        // A refused password leaves the dialog open, so it is cancelled here; an accepted one has
        // closed it already.
        if (dialog->isVisible())
            dialog->suibtCancel->click();
    };
}

} // namespace

// The account fixture with the test's database registered as the set "Main".
class WizardPg : public AccountFolderPg
{
protected:
    void SetUp() override
    {
        AccountFolderPg::SetUp();
        if (HasFatalFailure())
            return;
        addSet(1, "Main", dbName());
    }

    void addOperator(const QSqlDatabase &db, const char *no, const char *name, const char *password,
                     int stop = 0)
    {
        // The code becomes "c002" for number 002, the password is stored as a hash, and SystemFlag
        // 0 makes an operator who is no administrator.
        sqlExec(db,
                "insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)"
                " values (:no, :code, :name, :pw, 0, :stop)",
                {{"no", no},
                 {"code", QString("c") + no},
                 {"name", QString::fromUtf8(name)},
                 {"pw", HashPassword(QString::fromUtf8(password))},
                 {"stop", stop}});
    }
    // The program works in the set `no` with the administrator logged in.
    void workIn(int no)
    {
        // `no` has to be a registered number, since the result is dereferenced directly. The set
        // is opened before the login, which looks the operator up in that set. A failed assertion
        // returns from this helper alone, so the calling test goes on.
        ASSERT_TRUE(GetAccountSet(*ReadAccountInfo(no), m_folder, m_config));
        ASSERT_TRUE(LoginOperator("Administrator", ""));
    }
    // Asks the server which database the session is in, so it shows where the connection really
    // went and not which name is configured.
    QString currentDatabase() { return sqlScalar(shared(), "select current_database()").toString(); }
    QStringList listed(TfrmUseAccount &w)
    {
        QStringList names;
        for (int i = 0; i < w.dtsAccount->recordCount(); ++i)
            names << w.dtsAccount->valueAt(i, "AccountName").toString();
        return names;
    }
    // Any dialog a test did not expect fails it (and runs no modal loop).
    ScopedModalRunner m_unexpected{
        [](QWidget *w) { ADD_FAILURE() << "unexpected dialog " << str(w->objectName()); }};
};

// ---- Server page -------------------------------------------------------------

TEST_F(WizardPg, ServerPageConnectsFirstAndStoresTheLoginOnlyThen)
{
    // A fresh machine: no settings file and no connection.
    ASSERT_TRUE(QFile::remove(m_config));
    // Copies of a QSqlDatabase refer to the same connection, so closing the temporary copy closes
    // the one the program uses.
    QSqlDatabase(reg()).close();
    QSqlDatabase(shared()).close();
    MessageRecorder rec;
    TfrmUseAccount w;
    w.SelectPage(TfrmUseAccount::ServerPage);
    w.show();
    EXPECT_EQ(w.windowTitle(), "SyseTem Set");
    EXPECT_EQ(w.objectName(), "frmUseAccount");
    EXPECT_FALSE(w.pageControl->tabBar()->isVisible());
    EXPECT_EQ(w.suiSerName->text(), ".");
    EXPECT_EQ(w.suiSaName->text(), "sa");
    EXPECT_EQ(w.suiSAPasssword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.suibtTestConnect->text(), "Try Connect");
    EXPECT_EQ(w.suibtConnectNext->text(), "Next");
    EXPECT_EQ(w.suibtConnectCancel->text(), "Cancel");
    EXPECT_TRUE(w.lblRemote->text().contains("Remote assistance"));

    // The blanks must be trimmed before the name is stored; the settings file is checked for the
    // bare name further down.
    w.suiSerName->setText(" " + server().serverName() + " ");
    w.suiSaName->setText(server().appUser());
    w.suiSAPasssword->setText("not the password");
    // Both buttons try the login, and with a wrong password each gives the same message, hence two
    // in the recorder.
    w.suibtTestConnect->click();
    w.suibtConnectNext->click();
    ASSERT_EQ(rec.messages().size(), 2);
    for (const auto &m : rec.messages()) {
        EXPECT_EQ(m.text, kConnectFailed);
        EXPECT_EQ(m.caption, "Error!");
    }
    EXPECT_EQ(w.ActivePage(), TfrmUseAccount::ServerPage);
    // A failed attempt has written no settings and opened no register connection, so the next
    // start is still a fresh one.
    EXPECT_FALSE(QFile::exists(m_config));
    EXPECT_FALSE(reg().isOpen());

    rec.clear();
    w.suiSAPasssword->setText(server().appPassword());
    w.suibtTestConnect->click();
    EXPECT_EQ(rec.texts(), QStringList({kConnectOk}));
    EXPECT_EQ(rec.last().caption, "Hint!");
    rec.clear();
    w.suibtConnectNext->click();
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
    // Connected, stored (password scrambled, owner-only), listed; the register
    // already lists a set, so no default set is made.
    EXPECT_EQ(w.ActivePage(), TfrmUseAccount::AccountPage);
    EXPECT_TRUE(reg().isOpen());
    EXPECT_EQ(ReadIniString(m_config, "SysSet", "servername"), server().serverName());
    EXPECT_EQ(ReadIniString(m_config, "SysSet", "adm"), server().appUser());
    // The raw entry must differ from the password, while ReadServerLogin() has to turn it back
    // into the original.
    EXPECT_NE(ReadIniString(m_config, "SysSet", "admpsw"), server().appPassword());
    EXPECT_EQ(ReadServerLogin(m_config).Password, server().appPassword());
    EXPECT_EQ((QFile::permissions(m_config) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)).toInt(), 0);
    EXPECT_EQ(listed(w), QStringList({"Main"}));
    EXPECT_EQ(LoginContext.AccountNo, 0); // nothing chosen yet
    EXPECT_TRUE(w.AccountListOpened());

    // Opened again, the page shows the stored server and login.
    TfrmUseAccount again;
    // No page is selected, yet the server fields are filled from the settings. The password box
    // stays empty although a password is stored.
    again.show();
    EXPECT_EQ(again.suiSerName->text(), server().serverName());
    EXPECT_EQ(again.suiSaName->text(), server().appUser());
    EXPECT_EQ(again.suiSAPasssword->text(), "");
}

// ---- Account-set page --------------------------------------------------------

TEST_F(WizardPg, AccountPageListsTheSetsAndNextOpensTheChosenOne)
{
    MessageRecorder rec;
    const QString branch = newDatabase("branch");
    addSet(2, "Branch", branch);
    // The last argument hides set 3, so the list skips it. Set 4 names a database that doesn't
    // exist: it is listed all the same and fails when opened.
    addSet(3, "Hidden", "t_hidden_db", 0, 1);
    addSet(4, "Gone", "t_gone_without_database");
    addOperator(connectTo("branch", branch), "002", "Clerk", "pw");
    // The last database is stored in upper case to prove that the wizard finds its row without
    // regard to case. Opening the set later writes the name back as registered.
    ASSERT_TRUE(WriteIniString(m_config, "SysSet", "DBName", branch.toUpper()));

    TfrmUseAccount w;
    w.SelectPage(TfrmUseAccount::AccountPage);
    w.show();
    EXPECT_EQ(listed(w), QStringList({"Main", "Branch", "Gone"}));
    const QStringList captions = [&] {
        QStringList c;
        for (int i = 0; i < w.dbgAccount->model()->columnCount(); ++i)
            c << w.dbgAccount->model()->headerData(i, Qt::Horizontal).toString();
        return c;
    }();
    EXPECT_EQ(captions, QStringList({"No.", "Name of Account", "Name of Database", "POS Account"}));
    EXPECT_EQ(w.dtsAccount->text("AccountName"), "Branch"); // the last chosen set
    EXPECT_EQ(w.dbgAccount->currentIndex().column(), 1);
    EXPECT_TRUE(w.suibtCreate->isVisible());
    EXPECT_TRUE(w.suibtDelete->isVisible());
    EXPECT_FALSE(w.suibtNew->isVisible());
    EXPECT_EQ(w.suibtNew->text(), QString::fromUtf8("数据处理"));
    EXPECT_EQ(w.Loginflag, 0);
    EXPECT_EQ(w.SelectAccountFlag, 0);

    // A set that cannot be opened: its reason, the wizard stays, nothing changed.
    ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Gone"));
    // Opening fails after the row was chosen. The page, SelectAccountFlag, LoginContext and the
    // shared connection have to stay as they were, with that connection still on the register
    // database.
    w.suibtAccountNext->click();
    ASSERT_EQ(rec.messages().size(), 1);
    EXPECT_TRUE(rec.last().text.startsWith("Cannot open the account book Gone! Reason: "))
        << str(rec.last().text);
    EXPECT_EQ(w.ActivePage(), TfrmUseAccount::AccountPage);
    EXPECT_EQ(w.SelectAccountFlag, 0);
    EXPECT_EQ(LoginContext.AccountNo, 0);
    EXPECT_EQ(shared().databaseName(), RegisterDatabaseName());
    rec.clear();

    // Enter in the grid opens the current set.
    ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Branch"));
    w.dbgAccount->setFocus();
    press(w, Qt::Key_Return);
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
    EXPECT_EQ(w.ActivePage(), TfrmUseAccount::LoginPage);
    EXPECT_EQ(w.SelectAccountFlag, 1);
    EXPECT_EQ(currentDatabase(), branch);
    EXPECT_EQ(LoginContext.AccountNo, 2);
    EXPECT_EQ(LoginContext.DBName, branch);
    EXPECT_EQ(LoginContext.OrgDptNo, "1111");
    EXPECT_EQ(ReadIniString(m_config, "SysSet", "DBName"), branch);
    QStringList names;
    for (int i = 0; i < w.suicmbName->count(); ++i)
        names << w.suicmbName->itemText(i);
    EXPECT_EQ(names, QStringList({"Administrator", "Clerk"}));
    EXPECT_EQ(w.suicmbName->currentText(), "Administrator");

    // "Previous" goes back to the list; a hosted server shows only its set
    // and neither Create nor Delete.
    LoginContext.ResolvedDBName = dbName();
    // ResolvedDBName narrows the list to the set with that database. The list is read again on the
    // way back, so the value set just above takes effect without a new wizard.
    w.suibtLoginPrevious->click();
    EXPECT_EQ(w.ActivePage(), TfrmUseAccount::AccountPage);
    EXPECT_EQ(listed(w), QStringList({"Main"}));
    EXPECT_FALSE(w.suibtCreate->isVisible());
    EXPECT_FALSE(w.suibtDelete->isVisible());
    w.suibtAccountPrevious->click();
    EXPECT_EQ(w.ActivePage(), TfrmUseAccount::ServerPage);

    // An empty list: "Next" does nothing.
    LoginContext.ResolvedDBName = "t_no_such_set";
    // With no set matching, the data set has no current row, and Next has to stop before it opens
    // one.
    TfrmUseAccount empty;
    empty.SelectPage(TfrmUseAccount::AccountPage);
    empty.show();
    EXPECT_TRUE(empty.dtsAccount->isEmpty());
    empty.suibtAccountNext->click();
    EXPECT_EQ(empty.ActivePage(), TfrmUseAccount::AccountPage);
    EXPECT_EQ(empty.SelectAccountFlag, 0);
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

// ---- Operator page -------------------------------------------------------------

TEST_F(WizardPg, LoginTableThroughTheWindow)
{
    // This login writes a line to the set's log too. It is the first "Administrator" in the list
    // compared at the end; the four accepted rows of the table follow it, and refusals leave no
    // line.
    workIn(1);
    addOperator(db(), "002", "Clerk", "pw");
    addOperator(db(), "003", "Stopped", "pw", 1);
    addOperator(db(), "004", "O'Brien", "it's");
    addOperator(db(), "005", "Leaver", "pw");
    LoginContext.UserNo.clear();
    LoginContext.UserName.clear();

    // The password is checked before the stop flag: "Stopped" with a wrong one is told that the
    // password is wrong, and with the right one that the account is stopped. The rows with quotes
    // show that names and passwords are handled as plain data: O'Brien logs in, and the SQL
    // fragment is just a wrong password.
    struct Case {
        const char *name, *password;
        bool enterKey;      // Enter in the password box instead of the button
        bool removeFirst;   // the operator is deleted after the list was filled
        const char *userNo; // "" when refused
        QString message;
    } cases[] = {
        {"Clerk", "pw", false, false, "002", ""},
        {"Clerk", "  pw ", true, false, "002", ""}, // trimmed
        {"Clerk", "bad", false, false, "", kWrongPassword},
        {"Clerk", "", true, false, "", kWrongPassword},
        {"Clerk", "' or '1'='1", false, false, "", kWrongPassword},
        {"Stopped", "pw", false, false, "", kStopped},
        {"Stopped", "bad", false, false, "", kWrongPassword},
        {"O'Brien", "it's", true, false, "004", ""},
        {"O'Brien", "it", false, false, "", kWrongPassword},
        {"Leaver", "pw", false, true, "", kUnknownUser},
        {"Administrator", "", false, false, "001", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        MessageRecorder rec;
        TfrmUseAccount w;
        w.SelectPage(TfrmUseAccount::LoginPage);
        w.show();
        EXPECT_TRUE(w.suicmbName->isEnabled());
        w.suicmbName->setCurrentText(QString::fromUtf8(c.name));
        // Guards the table itself: if the name weren't in the list, the case could go on with
        // another operator.
        ASSERT_EQ(w.suicmbName->currentText(), QString::fromUtf8(c.name));
        // Deleted after show() has filled the list, so the name can still be picked although its
        // row is gone. The operator stays deleted for the rows that follow.
        if (c.removeFirst)
            sqlExec(db(), "delete from JBUser where UserName = :n", {{"n", QString::fromUtf8(c.name)}});
        w.suidbPassWord->setText(QString::fromUtf8(c.password));
        if (c.enterKey) {
            w.suidbPassWord->setFocus();
            press(w, Qt::Key_Return);
        } else {
            w.suibtEnter->click();
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
            EXPECT_EQ(w.Loginflag, 1);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.ModalResult, TfrmRootDialog::mrOk);
            EXPECT_EQ(str(w.strUseNo), c.userNo);
            EXPECT_EQ(LoginContext.UserNo, w.strUseNo);
            EXPECT_EQ(LoginContext.UserName, w.strUseName);
            EXPECT_EQ(LoginContext.UserCode, w.strUseCode);
        } else {
            ASSERT_EQ(rec.messages().size(), 1);
            EXPECT_EQ(rec.last().text, c.message);
            EXPECT_EQ(rec.last().caption, "Error!");
            EXPECT_EQ(w.Loginflag, 0);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.ActivePage(), TfrmUseAccount::LoginPage);
            EXPECT_EQ(w.suidbPassWord->text(), QString::fromUtf8(c.password)); // typed values stay
            EXPECT_EQ(w.strUseNo, "");
        }
        LoginContext.UserNo.clear();
        LoginContext.UserName.clear();
    }
    // The check alone finds the operator without logging in; a name that is
    // no operator's is refused whatever it holds.
    MessageRecorder rec;
    TfrmUseAccount w;
    // CheckOPerator() fills strUseNo on success and empties it on refusal, but LoginContext is
    // left alone in both cases; the login through the button writes it.
    EXPECT_TRUE(w.CheckOPerator("O'Brien", "it's"));
    EXPECT_EQ(w.strUseNo, "004");
    EXPECT_FALSE(w.CheckOPerator("x' or '1'='1", "x' or '1'='1"));
    EXPECT_EQ(w.strUseNo, "");
    EXPECT_EQ(rec.texts(), QStringList({kUnknownUser}));
    EXPECT_EQ(LoginContext.UserNo, "");
    // Each login was logged on the set.
    EXPECT_EQ(
        rowsOf(db(), "select UserNo from XTUserLog where ActionContent = 'Log on system' order by LogID"),
        QStringList({"Administrator", "Clerk", "Clerk", "O'Brien", "Administrator"}));
}

// ---- Cancelling and changing sets ----------------------------------------------

TEST_F(WizardPg, CancelOnAnyPageLeavesNobodyLoggedIn)
{
    MessageRecorder rec;
    // Opens the set without logging anyone in, so the login page has operators to list and an
    // empty UserName afterwards means no one got in.
    ASSERT_TRUE(GetAccountSet(*ReadAccountInfo(1), m_folder, m_config));
    // 0, 1 and 2 are the server, account and operator pages, each with its own Cancel button.
    for (int page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        TfrmUseAccount w;
        w.SelectPage(page);
        w.show();
        QPushButton *cancel = page == 0   ? w.suibtConnectCancel
                              : page == 1 ? w.suibtAccountCancel
                                          : w.suibtLoginCancel;
        cancel->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.Loginflag, 0);
        EXPECT_EQ(w.ModalResult, TfrmRootDialog::mrCancel);
        // The same through the start-up's call.
        ScopedModalRunner runner([&](QWidget *shown) {
            // The runner stays in force until the end of the loop body, so it also handles the
            // RunLoginWizard() call below. Esc is used here, where the button was used above.
            auto *wizard = qobject_cast<TfrmUseAccount *>(shown);
            ASSERT_NE(wizard, nullptr);
            wizard->show();
            EXPECT_EQ(wizard->ActivePage(), page);
            press(*wizard, Qt::Key_Escape); // Esc cancels as well
            EXPECT_FALSE(wizard->isVisible());
        });
        // Both flags must be 0: cancelling reports neither a login nor a changed set, even though
        // a set was open before.
        const TLoginWizardResult r = RunLoginWizard(page);
        EXPECT_EQ(r.Loginflag, 0);
        EXPECT_EQ(r.SelectAccountFlag, 0);
        EXPECT_EQ(LoginContext.UserName, "");
    }
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

// Picks another set and cancels, picks it and logs in, then cancels once more from the operator
// page. Choosing a set switches the shared connection and LoginContext at once, so cancelling has
// to restore the set, the operator and the stored database name.
TEST_F(WizardPg, ChangingTheSetThenCancellingGoesBackToTheSetAndOperator)
{
    MessageRecorder rec;
    const QString branch = newDatabase("branch");
    addSet(2, "Branch", branch);
    workIn(1);
    const QString mainDbSetting = ReadIniString(m_config, "SysSet", "DBName");
    ASSERT_EQ(mainDbSetting, dbName());

    // The wizard as the operator drives it.
    const auto drive = [&](const char *set, bool login, bool previousFirst = false) {
        // The returned callback runs after drive() has ended, so its arguments are captured by
        // value; references to them would dangle.
        return [=, this](QWidget *shown) {
            auto *w = qobject_cast<TfrmUseAccount *>(shown);
            ASSERT_NE(w, nullptr);
            w->show();
            // Needed when the wizard opens on the operator page: the list of sets is one page
            // back.
            if (previousFirst)
                w->suibtLoginPrevious->click();
            ASSERT_TRUE(w->dtsAccount->locate("AccountName", set));
            w->suibtAccountNext->click();
            ASSERT_EQ(w->SelectAccountFlag, 1);
            EXPECT_EQ(LoginContext.AccountName, set); // meanwhile on the chosen set
            if (login) {
                w->suicmbName->setCurrentText("Administrator");
                w->suibtEnter->click();
            } else {
                w->suibtLoginCancel->click();
            }
        };
    };
    {
        ScopedModalRunner runner(drive("Branch", false));
        const TLoginWizardResult r = RunLoginWizard(TfrmUseAccount::AccountPage);
        EXPECT_EQ(r.Loginflag, 0);
        // The wizard's own flag was 1 after Next, but the result reports 0 because the change was
        // undone.
        EXPECT_EQ(r.SelectAccountFlag, 0);
    }
    EXPECT_EQ(LoginContext.AccountNo, 1);
    EXPECT_EQ(LoginContext.DBName, dbName());
    EXPECT_EQ(LoginContext.UserName, "Administrator");
    EXPECT_EQ(currentDatabase(), dbName());
    EXPECT_EQ(ReadIniString(m_config, "SysSet", "DBName"), dbName());
    EXPECT_TRUE(reg().isOpen());

    {
        ScopedModalRunner runner(drive("Branch", true));
        const TLoginWizardResult r = RunLoginWizard(TfrmUseAccount::AccountPage);
        EXPECT_EQ(r.Loginflag, 1);
        EXPECT_EQ(r.SelectAccountFlag, 1);
    }
    EXPECT_EQ(LoginContext.AccountNo, 2);
    EXPECT_EQ(LoginContext.DBName, branch);
    EXPECT_EQ(currentDatabase(), branch);

    // "Change Operator" that goes back to another set and is then cancelled.
    {
        ScopedModalRunner runner(drive("Main", false, true));
        // The program is in Branch by now. The callback moves to Main and cancels, so Branch, the
        // set in use before this wizard opened, has to come back, not the first set used.
        const TLoginWizardResult r = RunLoginWizard(TfrmUseAccount::LoginPage);
        EXPECT_EQ(r.Loginflag, 0);
    }
    EXPECT_EQ(LoginContext.DBName, branch);
    EXPECT_EQ(currentDatabase(), branch);
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

// ---- Deleting a set ---------------------------------------------------------------

TEST_F(WizardPg, DeleteNeedsTheAdministratorThenEndsSessionsAndDrops)
{
    const QString doomed = newDatabase("doomed");
    addSet(5, "Doomed", doomed);
    // Stands for another user's open session. PostgreSQL refuses to drop a database while others
    // are connected, which is why the second question comes up below.
    QSqlDatabase other = connectTo("other_workstation", doomed);
    TfrmUseAccount w;
    w.SelectPage(TfrmUseAccount::AccountPage);
    w.show();
    ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Doomed"));
    {
        // No to the question, then a cancelled confirmation, then a wrong password.
        MessageRecorder rec;
        rec.answer(MsgAnswer::No);
        w.suibtDelete->click();
        rec.answer(MsgAnswer::Yes);
        // Notes the dialogs opened by both following attempts; the attempt answered No opened
        // none, or the fixture's runner would have failed the test.
        QStringList opened;
        {
            ScopedModalRunner runner(confirmation(std::nullopt, &opened));
            ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Doomed"));
            w.suibtDelete->click();
        }
        rec.answer(MsgAnswer::Yes);
        {
            ScopedModalRunner runner(confirmation(QString("bad"), &opened));
            ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Doomed"));
            w.suibtDelete->click();
        }
        // Two confirmations for three presses of Delete, and one password message, because the
        // cancelled dialog tried no password.
        EXPECT_EQ(opened, QStringList({"frmOpertorLogin", "frmOpertorLogin"}));
        EXPECT_EQ(rec.texts(),
                  QStringList({kDeleteQuestion, kDeleteQuestion, kDeleteQuestion, kWrongPassword}));
        EXPECT_TRUE(databaseExists(doomed));
        EXPECT_EQ(listed(w), QStringList({"Main", "Doomed"}));
        EXPECT_EQ(sqlScalar(other, "select 1").toInt(), 1);
    }
    MessageRecorder rec;
    // The answers are used in this order: the first for the deletion, the second for ending the
    // sessions.
    rec.answer(MsgAnswer::Yes); // delete?
    rec.answer(MsgAnswer::Yes); // end the other sessions?
    {
        ScopedModalRunner runner(confirmation(QString("")));
        ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Doomed"));
        w.suibtDelete->click();
    }
    EXPECT_EQ(rec.texts(), QStringList({kDeleteQuestion, kKillQuestion}));
    EXPECT_FALSE(databaseExists(doomed));
    EXPECT_EQ(listed(w), QStringList({"Main"}));
    // The session opened above was ended by the server, so its next statement fails with a
    // DbError.
    EXPECT_THROW(sqlExec(other, "select 1"), DbError);
}

// ---- The administrator confirmation -------------------------------------------------

TEST_F(WizardPg, AdministratorConfirmationAcceptsOnlyAnAdministrator)
{
    addOperator(db(), "002", "Clerk", "pw");
    // SystemFlag 1 is what makes Boss an administrator; addOperator() writes 0 and can't be used
    // here.
    sqlExec(db(),
            "insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag) values ('003', 'boss', "
            "'Boss', :pw, 1)",
            {{"pw", HashPassword("secret")}});
    // Clerk gives the right password and is still refused, so the rights are what counts there,
    // and an unknown name gets the same message. Boss with blanks around the password is accepted
    // because it is trimmed.
    struct Case {
        const char *name, *password;
        bool enterKey;
        int flag;
        QString message, caption;
    } cases[] = {
        {"Clerk", "pw", false, 0, "Olny administrator can do it!", "Hint!"},
        {"Nobody", "", false, 0, "Olny administrator can do it!", "Hint!"},
        {"Boss", "wrong", true, 0, kWrongPassword, "Error!"},
        {"Boss", " secret ", true, 1, "", ""},
        {"Administrator", "", false, 1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        MessageRecorder rec;
        TfrmOpertorLogin d;
        // The connection is given before show(), so the list comes from this set: two
        // administrators, with Clerk left out.
        d.SetConnection(db());
        d.show();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("用户登陆"));
        EXPECT_EQ(d.suicmbName->count(), 2); // the administrators
        EXPECT_EQ(d.suicmbName->itemText(1), "Boss");
        EXPECT_EQ(d.suicmbPassword->echoMode(), QLineEdit::Password);
        d.suicmbName->setCurrentText(QString::fromUtf8(c.name));
        d.suicmbPassword->setText(QString::fromUtf8(c.password));
        if (c.enterKey) {
            d.suicmbPassword->setFocus();
            press(d, Qt::Key_Return);
        } else {
            d.suibtOK->click();
        }
        EXPECT_EQ(d.Loginflag, c.flag);
        EXPECT_EQ(d.isVisible(), c.flag == 0);
        if (c.flag == 1)
            EXPECT_EQ(d.UserName, QString::fromUtf8(c.name));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
        } else {
            ASSERT_EQ(rec.messages().size(), 1);
            EXPECT_EQ(rec.last().text, c.message);
            EXPECT_EQ(rec.last().caption, c.caption);
            d.suibtCancel->click();
            EXPECT_EQ(d.Loginflag, 0);
            EXPECT_FALSE(d.isVisible());
        }
    }
    // It writes no lines of its own: the action it confirms is logged.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog").toInt(), 0);
}

// ---- Hidden keys --------------------------------------------------------------------

TEST_F(WizardPg, HiddenKeysActOnlyAfterTheAdministratorConfirms)
{
    const QString branch = newDatabase("branch");
    addSet(2, "Branch", branch);
    // A connection of its own, so Branch's log can be read whatever set the wizard has open.
    const QSqlDatabase branchDb = connectTo("branch", branch);
    const QString hideQuestion = QString::fromUtf8("Are you sure to set the〖Branch〗s hiding state ?");
    const auto hidden = [&] { return rowsOf(reg(), "select AccountNo from AccountInfo where HideFlag = 1"); };

    {
        // Before the list was opened the keys do nothing.
        MessageRecorder rec;
        // The keys depend on the account list having been opened, and a wizard that starts on the
        // server page hasn't done that yet.
        TfrmUseAccount w;
        w.SelectPage(TfrmUseAccount::ServerPage);
        w.show();
        press(w, Qt::Key_Y, kCtrlAltShift);
        press(w, Qt::Key_X, kCtrlAltShift);
        EXPECT_TRUE(rec.empty());
    }

    TfrmUseAccount w;
    w.SelectPage(TfrmUseAccount::AccountPage);
    w.show();
    ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Branch"));
    {
        MessageRecorder rec;
        // No to the question ends the action before a confirmation is asked for; the fixture's
        // runner would fail the test on a dialog here.
        rec.answer(MsgAnswer::No);
        press(w, Qt::Key_Y, kCtrlAltShift);
        rec.answer(MsgAnswer::Yes);
        {
            ScopedModalRunner runner(confirmation(std::nullopt));
            ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Branch"));
            press(w, Qt::Key_Y, kCtrlAltShift);
        }
        EXPECT_EQ(rec.texts(), QStringList({hideQuestion, hideQuestion}));
        EXPECT_EQ(rec.last().caption, "Hint");
        EXPECT_TRUE(hidden().isEmpty());
        EXPECT_EQ(listed(w), QStringList({"Main", "Branch"}));
    }
    {
        MessageRecorder rec;
        rec.answer(MsgAnswer::Yes);
        ScopedModalRunner runner(confirmation(QString("")));
        ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Branch"));
        press(w, Qt::Key_Y, kCtrlAltShift);
        EXPECT_EQ(hidden(), QStringList({"2"}));
        EXPECT_EQ(listed(w), QStringList({"Main"}));
        // Logged where the administrator confirmed: the hidden set.
        EXPECT_EQ(rowsOf(branchDb, "select UserNo, ActionContent from XTUserLog"),
                  QStringList({"Administrator|Hide the account book Branch (" + branch + ")"}));
    }
    {
        MessageRecorder rec;
        rec.answer(MsgAnswer::Yes);
        {
            ScopedModalRunner runner(confirmation(std::nullopt));
            // X aims at sets that the list doesn't show, so no row is located first. With the
            // confirmation cancelled, set 2 stays hidden.
            press(w, Qt::Key_X, kCtrlAltShift);
        }
        EXPECT_EQ(hidden(), QStringList({"2"}));
        rec.answer(MsgAnswer::Yes);
        {
            ScopedModalRunner runner(confirmation(QString("")));
            press(w, Qt::Key_X, kCtrlAltShift);
        }
        EXPECT_EQ(rec.texts(), QStringList({kShowAllQuestion, kShowAllQuestion}));
        EXPECT_TRUE(hidden().isEmpty());
        EXPECT_EQ(listed(w), QStringList({"Main", "Branch"}));
        EXPECT_EQ(rowsOf(db(), "select UserNo, ActionContent from XTUserLog"),
                  QStringList({"Administrator|Show every hidden account book"}));
    }
    {
        // Z: nothing while the upgrade package maker and data processing are
        // not part of the program; once a tool is there, only after the
        // administrator confirmed.
        MessageRecorder rec;
        QStringList opened;
        ScopedModalRunner runner(confirmation(std::nullopt, &opened));
        press(w, Qt::Key_Z, kCtrlAltShift);
        EXPECT_TRUE(opened.isEmpty());
        // A plain widget registered under the tool's class name is enough to make the key active;
        // the registration covers the rest of this block.
        WindowClass maker;
        maker.className = "TfrmCreateUpgrade";
        maker.kind = WindowKind::Dialog;
        maker.mode = WindowOpenMode::Dialog;
        maker.factory = [](QWidget *owner) { return new QWidget(owner); };
        ScopedWindowClass registered(maker);
        press(w, Qt::Key_Z, kCtrlAltShift);
        EXPECT_EQ(opened, QStringList({"frmOpertorLogin"}));
        opened.clear();
        {
            // Laid over the outer runner for this block: the password is accepted, so the tool
            // itself opens and the callback notes its name after the confirmation.
            ScopedModalRunner confirmed(confirmation(QString(""), &opened));
            press(w, Qt::Key_Z, kCtrlAltShift);
        }
        EXPECT_EQ(opened, QStringList({"frmOpertorLogin", "frmCreateUpgrade"}));
        EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
    }
    EXPECT_EQ(rowsOf(db(), "select ActionContent from XTUserLog order by LogID"),
              QStringList({"Show every hidden account book", "Open Upgrade Package Maker"}));
}

// ---- The first run -------------------------------------------------------------------

TEST_F(WizardPg, DefaultSetIsCreatedOnceBehindTheMessageWindow)
{
    MessageRecorder rec;
    // The fixture has registered Main, and a default set is made for an empty register, so that
    // row has to go first.
    sqlExec(reg(), "delete from AccountInfo");
    // What the wait window showed while the set was made.
    struct Watch : QObject {
        QStringList shown;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Records the text when the window is shown, because it is gone again by the time
            // CreateDefaultAccountSet() returns.
            if (e->type() == QEvent::Show)
                if (auto *m = qobject_cast<TfrmShowMessage *>(o))
                    shown << m->lblMsg->text() + (m->AnimationActive() ? " (running)" : "");
            // false passes the event on, so the filter watches without changing what happens.
            return false;
        }
    } watch;
    // A filter on the application object sees the events of widgets created later, so the window
    // needn't be known in advance.
    qApp->installEventFilter(&watch);
    QWidget owner;
    const QString name = newDbName("zuvo10");
    const bool made = CreateDefaultAccountSet(&owner, DefaultAccountName, name);
    // The second call finds the set made by the first and returns false without showing the
    // window, so one text is recorded.
    const bool again = CreateDefaultAccountSet(&owner, DefaultAccountName, name);
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(made);
    EXPECT_FALSE(again);
    EXPECT_EQ(watch.shown,
              QStringList({"Creating the Default Account,please wait for a moment...... (running)"}));
    EXPECT_TRUE(owner.findChildren<TfrmShowMessage *>().isEmpty());
    EXPECT_EQ(rowsOf(reg(), "select AccountName, DBName, PosFlag from AccountInfo"),
              QStringList({"Pos(Back)(Default)|" + name + "|1"}));
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}

// ---- Pictures of the pages ------------------------------------------------------------

// Renders the three pages offscreen. The pictures go to VELTO_SCREENSHOT_DIR
// when it is set (docs/images of the checkout), else beside the build.
TEST_F(WizardPg, PagesRenderOffscreen)
{
    MessageRecorder rec;
    const QString branch = newDatabase("branch");
    addSet(2, "Branch (Demo data)", branch);
    sqlExec(reg(), "update AccountInfo set PosFlag = 1 where AccountNo = 1");
    addOperator(db(), "002", "Clerk", "pw");
    QString dir = qEnvironmentVariable("VELTO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(VELTO_BUILD_DIR) + "/screenshots";
    ASSERT_TRUE(QDir().mkpath(dir));

    TfrmUseAccount w;
    w.resize(600, 400);
    w.SelectPage(TfrmUseAccount::ServerPage);
    w.show();
    // Typed for the picture; the wizard isn't connected with these values.
    w.suiSerName->setText("localhost,5432");
    w.suiSaName->setText("velto");
    for (int page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        if (page == 1) {
            // The window is already visible here, so the list is loaded with IniForm(); tests that
            // select the page before show() don't call it. The operator page is reached through
            // Next, because its list comes from the opened set.
            w.SelectPage(page);
            w.IniForm();
        } else if (page == 2) {
            ASSERT_TRUE(w.dtsAccount->locate("AccountName", "Main"));
            w.suibtAccountNext->click();
        }
        ASSERT_EQ(w.ActivePage(), page);
        pump();
        const QPixmap picture = w.grab();
        ASSERT_FALSE(picture.isNull());
        // QPixmap sizes count device pixels, so this equality holds at a device pixel ratio of 1.
        EXPECT_EQ(picture.size(), w.size());
        EXPECT_TRUE(picture.save(QStringLiteral("%1/wizard-page%2.png").arg(dir).arg(page)));
    }
    EXPECT_TRUE(rec.empty()) << str(rec.texts().join("; "));
}
