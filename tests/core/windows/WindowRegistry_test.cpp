/*
 * Drives the window registry through its process-wide instance: a test registers a class made by
 * Counted, opens it by name and checks both the returned widget and how many widgets the factory
 * built. Because the registry, its MDI area and the open windows outlive a single test, the
 * fixture's TearDown detaches the area and closes what is left. Modal dialogs run through a
 * replaceable runner, so the dialog test records the order of steps without waiting for a user.
 */
#include "TestUtil.h"
#include "common/Messages.h"
#include "core/windows/WindowRegistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// A class whose factory counts the windows it made.
struct Counted {
    // Shared by all classes made from this object, so a test that registers two classes checks the
    // sum of their openings.
    int made = 0;
    WindowClass cls(const char *className, WindowOpenMode mode, WindowKind kind = WindowKind::Window)
    {
        WindowClass c;
        c.className = QString::fromLatin1(className);
        c.caption = QStringLiteral("Caption");
        c.mode = mode;
        c.kind = kind;
        // The factory captures this Counted, so the object has to outlive the registration. The
        // fixture member does, since the ScopedWindowClass objects are locals of the test body.
        c.factory = [this](QWidget *owner) {
            ++made;
            return new QWidget(owner);
        };
        return c;
    }
};

// Windows the tests leave open are closed and released.
class WindowRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The area goes first, because it lives inside a main window that the next call closes;
        // the registry must not keep pointing to it.
        WindowRegistry::instance().setMdiArea(nullptr);
        closeTopLevelWindows();
    }
    WindowRegistry &registry() { return WindowRegistry::instance(); }
    Counted counted;
};
} // namespace

TEST_F(WindowRegistryTest, ClassesAreFoundByClassOrFormName)
{
    ScopedWindowClass list(counted.cls("TfrmBuyList", WindowOpenMode::Once));
    ASSERT_TRUE(list.added());
    ASSERT_NE(registry().find("TfrmBuyList"), nullptr);
    EXPECT_EQ(registry().find("TfrmBuyList")->formName, "frmBuyList");
    // Comparing pointers shows that both names lead to the same entry, not to two equal ones.
    EXPECT_EQ(registry().find("frmBuyList"), registry().find("TfrmBuyList"));
    EXPECT_EQ(registry().find("tfrmbuylist"), nullptr); // letter case counts

    EXPECT_FALSE(registry().add(counted.cls("TfrmBuyList", WindowOpenMode::EachTime))); // taken
    // Here the class name is new and just the form name collides, so each of the two names must be
    // unique by itself.
    WindowClass sameForm = counted.cls("TfrmOther", WindowOpenMode::Once);
    sameForm.formName = "frmBuyList";
    EXPECT_FALSE(registry().add(sameForm));
    WindowClass noFactory = counted.cls("TfrmNoFactory", WindowOpenMode::Once);
    noFactory.factory = nullptr;
    EXPECT_FALSE(registry().add(noFactory));
    EXPECT_FALSE(registry().remove("TfrmNotThere"));
}

TEST_F(WindowRegistryTest, UnknownNamesOpenNothing)
{
    EXPECT_EQ(registry().open("TfrmNotRegistered"), nullptr);
    EXPECT_EQ(registry().open(""), nullptr);
    EXPECT_EQ(counted.made, 0);
}

TEST_F(WindowRegistryTest, AWindowThatMayExistOnceIsCreatedOnlyWhileNoneIsOpen)
{
    ScopedWindowClass list(counted.cls("TfrmBuyList", WindowOpenMode::Once));
    QWidget *first = registry().open("TfrmBuyList");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "frmBuyList");
    EXPECT_TRUE(first->isWindow());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(FormExists("frmBuyList"));

    EXPECT_EQ(registry().open("TfrmBuyList"), first);
    // Opening by form name must find the minimized window and restore it; the count staying at 1
    // shows that no second one was built.
    first->showMinimized();
    EXPECT_EQ(registry().open("frmBuyList"), first);
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(counted.made, 1);

    first->close(); // closed: a new one opens
    QWidget *second = registry().open("TfrmBuyList");
    EXPECT_NE(second, first);
    EXPECT_EQ(counted.made, 2);
    second->close();

    // A window whose name differs only in letter case is another window.
    QWidget other;
    // This widget did not come from the factory, so the count rises from 2 to 3 only if the
    // registry ignores it and builds its own.
    other.setObjectName("frmbuylist");
    other.show();
    QWidget *third = registry().open("TfrmBuyList");
    EXPECT_NE(third, &other);
    EXPECT_EQ(counted.made, 3);
}

TEST_F(WindowRegistryTest, EachTimeMakesANewWindow)
{
    ScopedWindowClass cls(counted.cls("TfrmNote", WindowOpenMode::EachTime));
    QWidget *a = registry().open("TfrmNote");
    QWidget *b = registry().open("TfrmNote");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(counted.made, 2);
}

TEST_F(WindowRegistryTest, DialogsRunModallyAndAreReleased)
{
    QWidget owner;
    QStringList steps;
    // The factory builds a plain QWidget with a parent, which Qt embeds in that parent by default.
    // The word "window" in the expected step proves it was made a window before it ran.
    ScopedModalRunner runner([&](QWidget *w) {
        steps << "run " + w->objectName() + (w->isWindow() ? " window" : " embedded");
        w->setProperty("blnOK", true); // a result the caller reads afterwards
    });
    ScopedWindowClass cls(counted.cls("TfrmAbout", WindowOpenMode::Dialog, WindowKind::Dialog));
    QPointer<QWidget> dialog = registry().open("TfrmAbout", &owner, [&](QWidget *w) {
        steps << "prepare " + w->objectName();
    });
    EXPECT_EQ(steps, (QStringList{"prepare frmAbout", "run frmAbout window"}));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_TRUE(dialog->property("blnOK").toBool());
    // The dialog outlives open() so that the caller can read its result, and is gone once events
    // have been processed; the QPointer turns null at that moment.
    pump();
    EXPECT_TRUE(dialog.isNull());

    // Each opening is a new dialog, also while one is open.
    registry().open("TfrmAbout", &owner);
    registry().open("TfrmAbout", &owner);
    EXPECT_EQ(counted.made, 3);
}

TEST_F(WindowRegistryTest, ChildWindowsGoIntoTheMdiArea)
{
    auto *main = new QMainWindow;
    main->setObjectName("frmMain");
    auto *area = new QMdiArea(main);
    main->setCentralWidget(area);
    main->resize(800, 600);
    main->show();
    main->activateWindow();
    // Later checks ask which subwindow is active, so the main window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    ScopedWindowClass orders(counted.cls("TfrmBuyOrder", WindowOpenMode::Once, WindowKind::MdiChild));
    ScopedWindowClass sales(counted.cls("TfrmSaleOrder", WindowOpenMode::Once, WindowKind::MdiChild));

    // Without an area a child window is a window of its own.
    QWidget *alone = registry().open("TfrmBuyOrder");
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->isWindow());
    // Closed before the area is set, since a class that may exist once would otherwise hand back
    // this window instead of building a child.
    alone->close();

    registry().setMdiArea(area);
    QWidget *buy = registry().open("TfrmBuyOrder");
    ASSERT_NE(buy, nullptr);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().first()->widget(), buy);
    EXPECT_TRUE(FormExists("frmBuyOrder"));

    QWidget *sale = registry().open("TfrmSaleOrder");
    EXPECT_EQ(area->activeSubWindow()->widget(), sale);
    EXPECT_EQ(registry().open("TfrmBuyOrder"), buy); // the open one comes to the front
    EXPECT_EQ(area->activeSubWindow()->widget(), buy);
    EXPECT_EQ(area->subWindowList().size(), 2);
    // One window of its own, one purchase child and one sales child; reopening the purchase window
    // added none.
    EXPECT_EQ(counted.made, 3);
}
