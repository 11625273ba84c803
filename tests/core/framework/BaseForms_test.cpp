/*
 * Exercises the base window classes on real widgets: skin and minimum size, dialog borders and
 * modal results, MDI children, opening through the registry, and the progress and wait windows.
 * The fixture opens a second connection under the name in TDMFM::ConnectionName, and the log lines
 * the forms write are read back through the test's own connection. Login data and the tabbed
 * setting are global, so they are reset around each test. A test that provokes a message has to
 * clear it, because any message left over fails in TearDown.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/framework/Msg.h"
#include "core/framework/ProgressForm.h"
#include "core/framework/RootDialog.h"
#include "core/framework/RootMDI.h"
#include "core/framework/RootSui.h"
#include "core/routines/ShowMessage.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

// The base forms open and close like every root form: the tests run them
// against an account database for their log lines.
class BaseForms : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = TLoginContext();
    }
    void TearDown() override
    {
        // Turns any unexpected message box into a failure, without each test having to check for
        // it.
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        LoginContext = TLoginContext();
        // The setting is static, shared by all child windows, and would otherwise carry over into
        // the next test.
        TfrmRootMDI::SetTabbedMdi(false);
        // Qt warns when a connection is removed while a handle to it still exists, so the handle
        // is dropped before the base class tears down.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // Ordered by LogID, so that the tests can compare the sequence of the lines as well as their
    // text.
    QStringList log() const { return rowsOf(db(), "select ActionContent from XTUserLog order by LogID"); }

    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(BaseForms, SkinnedFormHasAMinimumSizeAndTheSkin)
{
    TfrmRootSui::SetSkinStyleSheet(QStringLiteral("QWidget { color: navy; }"));
    TfrmRootSui form(QStringLiteral("frmSkinned"));
    // Reset before the checks: the form must have taken the sheet when it was constructed, and the
    // static skin must not reach other tests.
    TfrmRootSui::SetSkinStyleSheet(QString());
    EXPECT_EQ(form.minimumSize(), QSize(130, 23));
    EXPECT_EQ(form.styleSheet(), "QWidget { color: navy; }");
    form.resize(10, 10);
    // The requested 10 x 10 is raised to the minimum of 130 x 23.
    EXPECT_EQ(form.size(), QSize(130, 23));
    EXPECT_NE(qobject_cast<TfrmRoot *>(&form), nullptr);
}

TEST_F(BaseForms, DialogIsCentredAndTakesItsBorderFromTheFlag)
{
    struct Case {
        int flag;
        int border;
    } cases[] = {{0, 2}, {1, 0}};
    for (const Case &c : cases) {
        // Set before the dialog is built, with a new dialog for each value. Flag 0 gives a border
        // of 2, flag 1 gives none.
        LoginContext.DialogBorderFlag = c.flag;
        TfrmRootDialog dialog(QStringLiteral("frmDialog"));
        dialog.resize(300, 200);
        dialog.show();
        EXPECT_EQ(dialog.BorderWidth, c.border) << c.flag;
        const Qt::WindowFlags flags = dialog.windowFlags();
        // The window type is several bits wide and Qt::Dialog shares a bit with Qt::Window, so the
        // masked type is compared as a whole instead of testing one bit.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        const QPoint centre = dialog.screen()->availableGeometry().center();
        // A tolerance of two pixels absorbs the rounding when odd sizes are halved.
        EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 2);
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ModalResult, TfrmRootDialog::mrOk);
    }
}

TEST_F(BaseForms, ShowModalReturnsTheResultWhenTheDialogCloses)
{
    TfrmRootDialog dialog(QStringLiteral("frmDialog"));
    // The zero timer fires once ShowModal() runs its event loop, so the dialog is closed while it
    // is really modal.
    QTimer::singleShot(0, &dialog, [&] { dialog.done(TfrmRootDialog::mrCancel); });
    EXPECT_EQ(dialog.ShowModal(), TfrmRootDialog::mrCancel);

    // A dialog released while it runs still returns its result.
    auto *released = new TfrmRootDialog(QStringLiteral("frmDialog"));
    // The dialog deletes itself on closing, so there is no delete here and the pointer must not be
    // used after ShowModal().
    released->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, released, [released] { released->accept(); });
    EXPECT_EQ(released->ShowModal(), TfrmRootDialog::mrOk);

    // An operator without the view right: the dialog closes itself.
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName) values ('105', 'guest', 'Guest')");
    sqlExec(db(), "insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values (7, 'frmGuarded', 'G', 1)");
    LoginContext.UserNo = "105";
    LoginContext.UserCode = "guest";
    LoginContext.UserName = "Guest";
    TfrmRootDialog guarded(QStringLiteral("frmGuarded"));
    // No timer closes this one: if the rights check did not close the dialog, the call would wait
    // forever.
    EXPECT_EQ(guarded.ShowModal(), TfrmRootDialog::mrNone);
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this function!"});
    // The refusal was expected; left in place it would fail TearDown.
    messages.clear();
}

TEST_F(BaseForms, ChildWindowsLiveInTheMdiAreaAndAreDestroyedWhenClosed)
{
    QMainWindow main;
    main.setObjectName("frmMain");
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(800, 600);
    main.show();

    // Builds a child without a parent, titles it and hands it to the area. Dropping the first
    // three letters turns "frmClassic" into the title "Classic", the word found in the log lines
    // below.
    auto open = [&](const char *name) {
        auto *child = new TfrmRootMDI(QString::fromLatin1(name));
        child->setWindowTitle(QString::fromLatin1(name).mid(3));
        area->addSubWindow(child);
        child->show();
        return child;
    };
    QPointer<TfrmRootMDI> classic = open("frmClassic");
    EXPECT_TRUE(classic->TitleBarVisible());
    EXPECT_FALSE(classic->SubWindow()->windowFlags() & Qt::FramelessWindowHint);

    // The view mode is switched between the two windows, so the second one is opened under tabs
    // and must come without title bar and frame.
    area->setViewMode(QMdiArea::TabbedView);
    QPointer<TfrmRootMDI> tabbed = open("frmTabbed");
    EXPECT_FALSE(tabbed->TitleBarVisible());
    EXPECT_TRUE(tabbed->SubWindow()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(tabbed->SubWindow()->isVisible());

    // Closing the window (Esc, its own close) closes its frame and destroys it.
    QPointer<QMdiSubWindow> frame = tabbed->SubWindow();
    tabbed->closeForm();
    // Qt deletes a closed window through the event loop, so the pointers can be expected null only
    // after the events have run.
    pump();
    EXPECT_TRUE(tabbed.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_FALSE(FormExists("frmTabbed"));
    // Closing the frame closes the window.
    classic->SubWindow()->close();
    pump();
    EXPECT_TRUE(classic.isNull());
    EXPECT_EQ(area->subWindowList().size(), 0);
    // The tabbed window was closed first, so its exit line precedes that of the classic one. The
    // leading space is part of the stored text.
    EXPECT_EQ(log(), (QStringList{"Enter Classic Module", "Enter Tabbed Module", " ExitTabbed Module",
                                  " ExitClassic Module"}));

    // Outside an area the main window's setting decides.
    TfrmRootMDI loose(QStringLiteral("frmLoose"));
    TfrmRootMDI::SetTabbedMdi(true);
    // The window was built before the setting changed, so the setting is read at each call and not
    // remembered from construction.
    EXPECT_FALSE(loose.TitleBarVisible());
    TfrmRootMDI::SetTabbedMdi(false);
    EXPECT_TRUE(loose.TitleBarVisible());
}

TEST_F(BaseForms, ChildWindowsOpenThroughTheRegistry)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    // The registry is a singleton that outlives this test's area, so the pointer is set back to
    // null at the end.
    WindowRegistry::instance().setMdiArea(area);
    WindowClass cls;
    cls.className = "TfrmBuyOrder";
    cls.caption = "Purchase Order";
    cls.factory = [](QWidget *) { return new TfrmRootMDI(QStringLiteral("frmBuyOrder")); };
    ScopedWindowClass registered(cls);
    QWidget *first = WindowRegistry::instance().open("TfrmBuyOrder");
    // Asking by form name instead of class name finds the window already open; the area still
    // holds one frame.
    EXPECT_EQ(WindowRegistry::instance().open("frmBuyOrder"), first);
    EXPECT_EQ(area->subWindowList().size(), 1);
    WindowRegistry::instance().setMdiArea(nullptr);
}

TEST_F(BaseForms, ProgressWindowCountsToItsMaximumAndStaysFull)
{
    TfrmProgressForm progress;
    EXPECT_EQ(progress.objectName(), "frmProgressForm");
    EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
    progress.show(); // both fields 0
    // show() replaces fields left at 0 with the default of 100 and passes them on to the bar and
    // the timer.
    EXPECT_EQ(progress.intProgressMax, 100);
    EXPECT_EQ(progress.intTimerIntervel, 100);
    EXPECT_EQ(progress.suiProgressBar1->maximum(), 100);
    EXPECT_EQ(progress.Timer1->interval(), 100);
    EXPECT_TRUE(progress.Timer1->isActive());
    EXPECT_EQ(progress.suiProgressBar1->value(), 0);
    // The slot is called directly and no event loop runs meanwhile, so the count does not depend
    // on real time: 37 calls give 37.
    for (int i = 0; i < 37; ++i)
        progress.Timer1Timer();
    EXPECT_EQ(progress.suiProgressBar1->value(), 37);
    // 37 + 200 would be 237; the bar stops at its maximum of 100.
    for (int i = 0; i < 200; ++i)
        progress.Timer1Timer();
    EXPECT_EQ(progress.suiProgressBar1->value(), 100);
    progress.close();
    EXPECT_FALSE(progress.Timer1->isActive());
}

TEST_F(BaseForms, ProgressStepsBeyondTheRangeFillTheBar)
{
    TfrmProgressForm progress;
    // Both fields have to be set before show(), which reads them.
    progress.intProgressMax = 10;
    progress.intTimerIntervel = 20;
    progress.show();
    EXPECT_EQ(progress.suiProgressBar1->maximum(), 10);
    EXPECT_EQ(progress.Timer1->interval(), 20);
    progress.progressStep(3);
    EXPECT_EQ(progress.suiProgressBar1->value(), 3);
    // A posted event belongs to Qt, which deletes it after delivery, so it must be created with
    // new. The bar goes from 3 to 7.
    QCoreApplication::postEvent(&progress, new TProgressStepEvent(4)); // the posted message
    QCoreApplication::sendPostedEvents(&progress, TProgressStepEvent::EventType);
    EXPECT_EQ(progress.suiProgressBar1->value(), 7);
    progress.progressStep(1000);
    EXPECT_EQ(progress.suiProgressBar1->value(), 10);
    // Added to the present 10, this step would overflow an int, so the sum has to be limited
    // without computing it plainly.
    progress.progressStep(std::numeric_limits<int>::max());
    EXPECT_EQ(progress.suiProgressBar1->value(), 10);
    progress.Timer1Timer();
    EXPECT_EQ(progress.suiProgressBar1->value(), 10);
    // The lower end is limited as well: a step far below zero leaves the bar at 0.
    progress.progressStep(-1000);
    EXPECT_EQ(progress.suiProgressBar1->value(), 0);
}

TEST_F(BaseForms, WaitWindows)
{
    TfrmMsg msg;
    EXPECT_EQ(msg.lblMSG->text(), "系统正在处理中。。。。");
    EXPECT_TRUE(msg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(msg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(msg.AnimationActive());
    msg.show();
    EXPECT_TRUE(msg.AnimationActive());
    msg.close();

    TfrmShowMessage wait;
    wait.lblMsg->setText("Creating the Default Account,please wait for a moment......");
    // Unlike the window above, whose animation starts with show(), this one is started by an
    // explicit call.
    wait.StartAnimation();
    wait.show();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(wait.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(wait.lblMsg->font().bold());
    EXPECT_TRUE(wait.AnimationActive());
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    // Not being a TfrmRoot is why this window leaves no log line; the two lines expected below
    // come from the first window.
    EXPECT_EQ(qobject_cast<TfrmRoot *>(&wait), nullptr);
    wait.close();
    // The plain wait window writes no line of its own.
    EXPECT_EQ(log(), (QStringList{"Enter frmMsg Module", " Exit Module"}));
}
