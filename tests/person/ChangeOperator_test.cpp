// Changing the operator or the account set with windows open, as a person
// does it from the menu: the open windows go first (one with unsaved edits
// asks, and a refusal keeps everything), the rights that follow are the new
// operator's, also for a window brought forward, and the desktop shows the
// new set.
#include "MainWindowHarness.h"
#include "common/Password.h"
#include "core/account/UseAccount.h"
#include "core/framework/Root.h"
#include "core/home/MainDock.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace
{
const char *const NotAuthorized = "You are not authorized to use this function!";
const char *const NotSaved = "The data haven't been saved .,are you sure to exit?";

// The button a toolbar shows for `action` of `window`.
QWidget *buttonOf(QWidget *window, QAction *action)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (QWidget *w = bar->widgetForAction(action); w && w->isVisible())
            return w;
    return nullptr;
}
} // namespace

class ChangeWithWindowsOpen : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        // An operator who may only view Goods.
        sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag)"
                      " values ('090', 'viewer', 'Viewer', :pw, 0, 0)",
                {{"pw", HashPassword("pw")}});
        grantGoodsView(true);
    }
    void grantGoodsView(bool granted)
    {
        if (granted)
            sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo)"
                          " select '090', m.ModuleId, s.RightTypeNo from XTModule m, XTSysRight s"
                          " where m.ModuleNo = 'frmGoodsInfo' and m.IsMain = 1 and s.SysFlag = 1");
        else
            sqlExec(db(), "delete from XTOPRight where UserNo = '090'");
    }
    // The login wizard's operator page as a person fills it in.
    static void logInOnWizard(QWidget *dialog, const QString &name, const QString &password)
    {
        auto *wizard = qobject_cast<TfrmUseAccount *>(dialog);
        ASSERT_NE(wizard, nullptr);
        ASSERT_EQ(wizard->ActivePage(), TfrmUseAccount::LoginPage);
        click(wizard->suicmbName);
        const int row = wizard->suicmbName->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        // The list is open: arrows to the operator, Enter takes it.
        const int steps = row - wizard->suicmbName->currentIndex();
        for (int i = 0; i < qAbs(steps); ++i)
            press(wizard->suicmbName->view(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        press(wizard->suicmbName->view(), Qt::Key_Return);
        ASSERT_EQ(wizard->suicmbName->currentText(), name);
        type(wizard->suidbPassWord, password);
        click(wizard->suibtEnter);
    }
    QWidget *open(const QString &entry, const char *formName)
    {
        EXPECT_TRUE(runMenuEntry(entry)) << lastMenuFault().toStdString();
        QWidget *w = WindowRegistry::openWindow(QString::fromLatin1(formName));
        EXPECT_NE(w, nullptr) << formName;
        return w;
    }
};

TEST_F(ChangeWithWindowsOpen, ChangeOperatorClosesTheWindowsAndTheRightsFollowTheNewOperator)
{
    TfrmMain *main = showMain({1600, 1000}, true);
    QPointer<QWidget> operators = open("NXTUser", "frmUserInfo");
    QPointer<QWidget> order = open("NJHORder", "frmBuyOrder");
    ASSERT_TRUE(operators && order);
    auto *bill = qobject_cast<TfrmRoot *>(order.data());
    ASSERT_NE(bill, nullptr);
    QWidget *add = buttonOf(bill, bill->bAdd);
    ASSERT_NE(add, nullptr);
    click(add); // a new order: unsaved edits
    ASSERT_TRUE(bill->bSave->isEnabled());

    // Refused at the unsaved order: nothing changes, no wizard.
    messages->clear();
    messages->answer(MsgAnswer::No);
    ASSERT_TRUE(runMenuEntry("NXTChangeUeser")) << lastMenuFault().toStdString();
    EXPECT_EQ(messages->texts(), QStringList{NotSaved});
    EXPECT_TRUE(dialogsRun().isEmpty());
    EXPECT_TRUE(order && order->isVisible());
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), frameOf(order));
    EXPECT_EQ(LoginContext.UserName, "Administrator");

    // Yes: every window closes, then the wizard logs the viewer in.
    QPointer<QWidget> desktop = WindowRegistry::openWindow("frmMainDock");
    ASSERT_TRUE(desktop);
    messages->clear();
    messages->answer(MsgAnswer::Yes);
    onDialog = [](QWidget *dialog) { logInOnWizard(dialog, "Viewer", "pw"); };
    ASSERT_TRUE(runMenuEntry("NXTChangeUeser")) << lastMenuFault().toStdString();
    onDialog = {};
    EXPECT_EQ(dialogsRun(), QStringList{"frmUseAccount"});
    EXPECT_EQ(messages->texts(), QStringList{NotSaved});
    EXPECT_EQ(LoginContext.UserName, "Viewer");
    EXPECT_EQ(main->StatusPanelText(2), "Operator:Viewer");
    EXPECT_TRUE(operators.isNull());
    EXPECT_TRUE(order.isNull());
    EXPECT_TRUE(desktop.isNull()); // built again for the new operator
    EXPECT_NE(WindowRegistry::openWindow("frmMainDock"), nullptr);

    // The viewer's windows: Goods to look at, nothing to change; no operators.
    messages->clear();
    auto *goods = qobject_cast<TfrmRoot *>(open("NJBGoods", "frmGoodsInfo"));
    ASSERT_NE(goods, nullptr);
    EXPECT_FALSE(goods->bAdd->isEnabled());
    EXPECT_TRUE(runMenuEntry("NXTUser"));
    settleAll();
    EXPECT_EQ(WindowRegistry::openWindow("frmUserInfo"), nullptr);
    EXPECT_EQ(messages->texts(), QStringList{NotAuthorized});

    // The viewer loses the right meanwhile: Goods is no longer brought forward.
    QPointer<QWidget> goodsWindow = goods;
    grantGoodsView(false);
    messages->clear();
    EXPECT_TRUE(runMenuEntry("NJBGoods"));
    settleAll();
    EXPECT_EQ(messages->texts(), QStringList{NotAuthorized});
    EXPECT_TRUE(goodsWindow.isNull());
}

TEST_F(ChangeWithWindowsOpen, ChangeAccountBookBuildsTheDesktopAgainOnTheNewSet)
{
    // A second set whose desktop shows a memo of its own.
    const QString branch = newDatabase("branch");
    addSet(2, "Branch", branch);
    sqlExec(connectTo("branch", branch),
            "insert into FZMemory (FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator)"
            " values ('B1', localtimestamp, localtimestamp, 'only in the branch', 0, 'Administrator')");
    TfrmMain *main = showMain({1600, 1000}, false);
    QPointer<QWidget> goods = open("NJBGoods", "frmGoodsInfo");
    auto *desktop = qobject_cast<TfrmMainDock *>(WindowRegistry::openWindow("frmMainDock"));
    ASSERT_NE(desktop, nullptr);
    const auto memos = [](TfrmMainDock *desk) {
        QStringList texts;
        for (int i = 0; i < desk->cxListView3->topLevelItemCount(); ++i)
            texts << desk->cxListView3->topLevelItem(i)->text(1);
        return texts;
    };
    EXPECT_FALSE(memos(desktop).contains("only in the branch"));
    QPointer<QWidget> oldDesktop = desktop;

    onDialog = [](QWidget *dialog) {
        auto *wizard = qobject_cast<TfrmUseAccount *>(dialog);
        ASSERT_NE(wizard, nullptr);
        ASSERT_EQ(wizard->ActivePage(), TfrmUseAccount::AccountPage);
        DataGrid *grid = wizard->dbgAccount;
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->index(r, c).data().toString() == "Branch")
                    row = r;
        ASSERT_GE(row, 0);
        click(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
        click(wizard->suibtAccountNext);
        logInOnWizard(dialog, "Administrator", "");
    };
    ASSERT_TRUE(runMenuEntry("NXTChangeAccount")) << lastMenuFault().toStdString();
    onDialog = {};
    EXPECT_EQ(LoginContext.AccountName, "Branch");
    EXPECT_EQ(main->StatusPanelText(1), "Account-book Name: Branch");
    EXPECT_TRUE(goods.isNull());
    EXPECT_TRUE(oldDesktop.isNull());
    auto *newDesktop = qobject_cast<TfrmMainDock *>(WindowRegistry::openWindow("frmMainDock"));
    ASSERT_NE(newDesktop, nullptr);
    EXPECT_TRUE(memos(newDesktop).contains("only in the branch")) << memos(newDesktop).join("|").toStdString();
}
