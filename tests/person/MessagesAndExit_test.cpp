// The main window's own questions and pop-ups, as a person meets them: the
// exit question answered by Enter, and internal messages switched on in the
// account-book parameters, then the operator changed.
#include "MainWindowHarness.h"
#include "common/Password.h"
#include "core/account/CreateAccount.h"
#include "core/account/UseAccount.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/shell/OARec.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class MainWindowQuestions : public MainWindowHarness
{
};

// "Exit System" asks "Are you sure to exit the system?"; its default button
// is No, so Enter keeps the program running.
TEST_F(MainWindowQuestions, EnterOnTheExitQuestionKeepsTheProgramRunning)
{
    TfrmMain *main = showMain({1600, 1000}, true);
    ScopedMessageService boxes(nullptr); // the program's own message boxes
    QString asked;
    QString defaultButton;
    // The box runs its own loop: Enter goes to it once it is up.
    std::function<void()> answer = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, answer);
            return;
        }
        asked = box->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);
    ASSERT_TRUE(runMenuEntry("N45")) << lastMenuFault().toStdString();
    settleAll();
    EXPECT_EQ(asked, "Are you sure to exit the system?");
    EXPECT_EQ(defaultButton, "No");
    EXPECT_TRUE(main->isVisible()) << "Enter ended the program";
}

// "Using OA Msg" ticked in the account-book parameters shows the next
// message without a restart; "Change Operator" closes the pop-ups the
// previous operator was shown.
TEST_F(MainWindowQuestions, InternalMessagesFollowTheOptionAndLeaveWithTheOperator)
{
    TfrmMain *main = showMain({1600, 1000}, true);
    const QString admin = LoginContext.UserNo;
    ASSERT_FALSE(admin.isEmpty());
    ASSERT_FALSE(LoginContext.UseOA);
    onDialog = [](QWidget *dialog) {
        auto *options = qobject_cast<TfrmCreateAccount *>(dialog);
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(options->suidbUsesOA->isVisible());
        // A click on its box.
        click(options->suidbUsesOA, QPoint(8, options->suidbUsesOA->height() / 2));
        ASSERT_TRUE(options->suidbUsesOA->isChecked());
        click(options->suibtSave);
    };
    ASSERT_TRUE(runMenuEntry("NXTAccountOptions")) << lastMenuFault().toStdString();
    onDialog = {};
    ASSERT_EQ(dialogsRun().size(), 1);

    sqlExec(db(),
            "insert into FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag)"
            " values (:me, :me, localtimestamp, 'Stock count', 'Count the shop on Friday', 0)",
            {{"me", admin}});
    // The demo set holds unread messages of its own: this one is among those shown.
    QPointer<TfrmOARec> popup;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (TfrmOARec *p : main->MessagePopups())
                if (p->ReceiveMsg->toPlainText() == "Count the shop on Friday")
                    popup = p;
            return !popup.isNull();
        },
        5000))
        << "the message was not shown while the program runs";
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());

    // Another operator logs in: the administrator's message goes.
    sqlExec(db(),
            "insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)"
            " values ('091', 'clerk', 'Clerk', :pw, 0, 0)",
            {{"pw", HashPassword("pw")}});
    onDialog = [](QWidget *dialog) {
        auto *wizard = qobject_cast<TfrmUseAccount *>(dialog);
        ASSERT_NE(wizard, nullptr);
        ASSERT_EQ(wizard->ActivePage(), TfrmUseAccount::LoginPage);
        const int row = wizard->suicmbName->findText("Clerk");
        ASSERT_GE(row, 0);
        wizard->suicmbName->setCurrentIndex(row);
        type(wizard->suidbPassWord, "pw");
        click(wizard->suibtEnter);
    };
    ASSERT_TRUE(runMenuEntry("NXTChangeUeser")) << lastMenuFault().toStdString();
    onDialog = {};
    settleAll();
    ASSERT_EQ(LoginContext.UserName, "Clerk");
    EXPECT_TRUE(popup.isNull() || !popup->isVisible()) << "the previous operator's message is still shown";
    EXPECT_TRUE(main->MessagePopups().isEmpty());
}
