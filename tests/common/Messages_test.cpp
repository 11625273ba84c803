#include "MessageRecorder.h"
#include "common/Messages.h"

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Messages, BoxesHaveTheirCaptionOkOnlyAndTheInformationIcon)
{
    struct Case {
        void (*show)(const QString &);
        const char *caption;
    } cases[] = {
        {ShowError, "Error!"},
        {ShowHint, "Hint!"},
        {ShowNotice, "Notice!"},
    };
    for (const auto &c : cases) {
        MessageRecorder rec;
        c.show(QStringLiteral("Saving the data has succeeded!"));
        ASSERT_EQ(rec.messages().size(), 1);
        EXPECT_EQ(rec.last().caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(rec.last().text, "Saving the data has succeeded!");
        EXPECT_EQ(rec.last().icon, MsgIcon::Information);
        EXPECT_EQ(rec.last().buttons, MsgButtons::Ok);
    }
}

TEST(FormExists, FindsTopLevelWindowsByExactName)
{
    EXPECT_FALSE(FormExists("frmBackUp"));
    auto *dialog = new QDialog;
    dialog->setObjectName("frmBackUp");
    EXPECT_TRUE(FormExists("frmBackUp"));          // created, not shown yet
    EXPECT_FALSE(FormExists("frmbackup"));         // letter case counts
    EXPECT_FALSE(FormExists("frmBack"));
    EXPECT_FALSE(FormExists(""));
    dialog->show();
    EXPECT_TRUE(FormExists("frmBackUp"));
    dialog->close();
    EXPECT_FALSE(FormExists("frmBackUp"));         // closed, though not deleted
    dialog->show();
    EXPECT_TRUE(FormExists("frmBackUp"));
    delete dialog;
    EXPECT_FALSE(FormExists("frmBackUp"));

    // Closed with deletion on close: gone at once, before Qt deletes it.
    auto *tool = new QWidget;
    tool->setObjectName("frmSysTemReset");
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->show();
    EXPECT_TRUE(FormExists("frmSysTemReset"));
    tool->close();
    EXPECT_FALSE(FormExists("frmSysTemReset"));

    // A dialog owned by another window is a window of its own.
    QWidget main;
    auto *owned = new QDialog(&main);
    owned->setObjectName("frmCreateAccount");
    EXPECT_TRUE(FormExists("frmCreateAccount"));
}

TEST(FormExists, FindsMdiChildrenUntilTheyAreClosed)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();

    auto *child = new QWidget;
    child->setObjectName("frmBuyOrder");
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = area->addSubWindow(child);
    EXPECT_TRUE(FormExists("frmBuyOrder"));         // before it is shown
    child->show();
    EXPECT_TRUE(FormExists("frmBuyOrder"));
    EXPECT_FALSE(FormExists("frmbuyorder"));

    // Closed: gone for FormExists at once, even before Qt deletes it.
    sub->close();
    EXPECT_FALSE(FormExists("frmBuyOrder"));

    // A child window that closes itself (its own close button or code).
    auto *list = new QWidget;
    list->setObjectName("frmGoodsList");
    list->setAttribute(Qt::WA_DeleteOnClose);
    area->addSubWindow(list);
    list->show();
    EXPECT_TRUE(FormExists("frmGoodsList"));
    list->close();
    EXPECT_FALSE(FormExists("frmGoodsList"));
}
