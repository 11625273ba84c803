// The back office's home screen on the demo account set, as a person sees it
// at 1280x800: the main window with the workbench and the desktop it opens
// at first show.
// Written to the build folder's screenshots; with VELTO_UPDATE_SCREENSHOTS=1
// also to docs/images/.
#include "AccountFixture.h"
#include "MessageRecorder.h"
#include "apps/backoffice/windows/BackOfficeWindows.h"
#include "core/framework/RootBaseInfo.h"
#include "core/home/GuidForm.h"
#include "core/home/MainDock.h"
#include "core/home/NavigationPages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "queries/base/RootReport.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

namespace
{
// Saves the picture in the build folder, and in the documentation folder too when the variable is
// exactly "1". A failed save fails the running test but does not stop it.
void saveShot(const QImage &image, const QString &name)
{
    const QString buildCopy = QStringLiteral(VELTO_BUILD_DIR "/screenshots/") + name;
    // QImage::save does not create missing folders.
    QDir().mkpath(QFileInfo(buildCopy).path());
    EXPECT_TRUE(image.save(buildCopy));
    if (qEnvironmentVariable("VELTO_UPDATE_SCREENSHOTS") == QLatin1String("1"))
        EXPECT_TRUE(image.save(QStringLiteral(VELTO_SOURCE_DIR "/docs/images/") + name));
}

// Tells a drawn screen from a blank one. It samples every seventh pixel both ways, so a 1280x800
// image gives 183 x 115 = 21045 samples; a window of one plain colour returns 1, far below the 20
// the callers ask to exceed.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours << image.pixel(x, y);
    return colours.size();
}
} // namespace

// Gives each test the demo account set, the registered window classes and a login as the
// administrator. A test that needs another operator changes LoginContext itself, and SetUp sets
// these fields again for the next one.
class HomeScreen : public AccountFolderPg
{
protected:
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        AccountFolderPg::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before going on without a database.
        if (HasFatalFailure())
            return;
        m_added = RegisterBackOfficeWindows();
        ASSERT_TRUE(pgOpen(QString::fromLatin1(TDMFM::ConnectionName), login().ServerName, dbName(), login().User,
                           login().Password).isOpen());
        LoginContext.DBName = dbName();
        LoginContext.AccountName = QStringLiteral("Demo");
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
        LoginContext.OrgDptNo = QStringLiteral("1111");
    }
    void TearDown() override
    {
        // The tests never delete the TfrmMain they create, so windows are closed first, while
        // their classes are still registered and the account set still exists.
        closeTopLevelWindows();
        for (const QString &n : m_added)
            WindowRegistry::instance().remove(n);
        AccountFolderPg::TearDown();
    }
    QStringList m_added;
};

TEST_F(HomeScreen, WorkbenchScreenshot)
{
    // Created before the main window so that a message shown during start-up is recorded too; the
    // check at the end expects none.
    MessageRecorder messages;
    auto *main = new TfrmMain;
    main->resize(1280, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    pump();
    TfrmGuidForm *workbench = nullptr;
    // The MDI area lists frames, not forms, so the workbench is found by casting the widget inside
    // each frame.
    for (QMdiSubWindow *s : main->MdiArea()->subWindowList())
        if (auto *w = qobject_cast<TfrmGuidForm *>(s->widget()))
            workbench = w;
    ASSERT_NE(workbench, nullptr) << "the first show opens the workbench";
    main->MdiArea()->setActiveSubWindow(workbench->SubWindow());
    if (QMdiSubWindow *sub = workbench->SubWindow())
        sub->showMaximized();
    pump();

    // Only tiles of visible entries show.
    int shown = 0;
    // A tile that shows needs a fixed caption or a visible menu entry of the same name. The count
    // afterwards keeps the loop from passing when every tile is hidden.
    for (QToolButton *tile : workbench->HomePage()->Tiles()) {
        if (tile->isHidden())
            continue;
        ++shown;
        EXPECT_TRUE(!FixedTileCaption(tile->objectName()).isEmpty() || main->MenuEntryVisible(tile->objectName()))
            << tile->objectName().toStdString();
    }
    EXPECT_GT(shown, 5);
    const QImage image = main->grab().toImage();
    EXPECT_GT(colourCount(image), 20);
    saveShot(image, QStringLiteral("workbench.png"));

    // The desktop, opened at first show as well, with a sale in the range.
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, InOutTypeNo, Amount) values "
                  "('SHOT1', current_date - 3, 1, 120), ('SHOT2', current_date - 1, 1, 80)");
    QMdiSubWindow *deskFrame = nullptr;
    for (QMdiSubWindow *s : main->MdiArea()->subWindowList())
        if (s->widget() && s->widget()->objectName() == QLatin1String("frmMainDock"))
            deskFrame = s;
    ASSERT_NE(deskFrame, nullptr) << "the first show opens the desktop";
    main->MdiArea()->setActiveSubWindow(deskFrame);
    deskFrame->showMaximized();
    if (auto *search = deskFrame->widget()->findChild<QPushButton *>("cxButton4"))
        search->click();
    pump();
    const QImage desk = main->grab().toImage();
    EXPECT_GT(colourCount(desk), 20);
    saveShot(desk, QStringLiteral("desktop.png"));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// A pending-bill type on the desktop opens the "Bill report" on the unaudited
// bills of that type; a second click replaces the report, the desktop stays.
TEST_F(HomeScreen, PendingTypeOpensTheBillReportOnItsUnauditedBills)
{
    MessageRecorder messages;
    auto *main = new TfrmMain;
    main->show();
    pump();
    // The two bills differ in number and CheckFlag alone: PEND1 with 0 is unaudited and must be
    // listed, PEND2 with 1 must not.
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, InOutTypeNo, Amount, CheckFlag) values "
                  "('PEND1', localtimestamp, 1, 1, 0), ('PEND2', localtimestamp, 1, 1, 1)");
    auto *desk = qobject_cast<TfrmMainDock *>(WindowRegistry::openWindow("frmMainDock"));
    ASSERT_NE(desk, nullptr);
    // Searches after the insert, so that the pending list is built with PEND1 in the table.
    ASSERT_TRUE(desk->SearchMessages());
    QTreeWidgetItem *sales = nullptr;
    QTreeWidgetItem *other = nullptr;
    for (int i = 0; i < desk->cxListView9->topLevelItemCount(); ++i) {
        // The conditional chooses which pointer receives the item. With several other types the
        // last one stays in other; with none it stays null and the replacement part below is
        // skipped.
        QTreeWidgetItem *item = desk->cxListView9->topLevelItem(i);
        (item->text(0) == "Sales deliver out-warehouse" ? sales : other) = item;
    }
    ASSERT_NE(sales, nullptr);
    desk->PendingClicked(sales);
    pump();
    // PendingClicked has opened the report already; opening it by name gets hold of it. The
    // QPointer turns null when that window is destroyed, which is how the replacement is noticed
    // later.
    QPointer<TfrmRootReport> report = qobject_cast<TfrmRootReport *>(WindowRegistry::openWindow("frmQryAllOrderMsg"));
    ASSERT_FALSE(report.isNull());
    EXPECT_TRUE(report->WaitForTotals());
    // A report reads its rows by page, so without this the loop could check just the first page
    // and miss a wrong type further down.
    report->dtsReport->fetchAll();
    ASSERT_GT(report->dtsReport->recordCount(), 0);
    QStringList numbers;
    for (int r = 0; r < report->dtsReport->recordCount(); ++r) {
        EXPECT_EQ(report->dtsReport->valueAt(r, "OrderType").toString(), "Sales deliver out-warehouse");
        numbers << report->dtsReport->valueAt(r, "OrderNo").toString();
    }
    EXPECT_TRUE(numbers.contains("PEND1"));
    EXPECT_FALSE(numbers.contains("PEND2"));
    if (other) {
        desk->PendingClicked(other);
        pump();
        EXPECT_TRUE(report.isNull()); // replaced
        auto *next = qobject_cast<TfrmRootReport *>(WindowRegistry::openWindow("frmQryAllOrderMsg"));
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->WaitForTotals());
        next->dtsReport->fetchAll();
        for (int r = 0; r < next->dtsReport->recordCount(); ++r)
            EXPECT_EQ(next->dtsReport->valueAt(r, "OrderType").toString(), other->text(0));
    }
    EXPECT_NE(WindowRegistry::openWindow("frmMainDock"), nullptr);
    // The report stays open: closing the main window takes it along.
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// A coming birthday on the desktop opens the member-card list on that card.
TEST_F(HomeScreen, BirthdayOpensTheMemberCardListOnItsCard)
{
    MessageRecorder messages;
    auto *main = new TfrmMain;
    main->show();
    pump();
    // Moves the birthday to today's day and month thirty years back, so 10 May becomes 10 May of
    // that year and the card counts as a coming birthday. Subtracting an interval gives a
    // timestamp, hence the cast to date.
    sqlExec(db(), "update QTCards set BirhtDate = (current_date - interval '30 years')::date where CardsCode = 'VIP0002'");
    auto *desk = qobject_cast<TfrmMainDock *>(WindowRegistry::openWindow("frmMainDock"));
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->SearchMessages());
    QTreeWidgetItem *birthday = nullptr;
    // The notice shows the member's name and not the card code, so it is found by its text; the
    // code is checked in the list it opens.
    for (int i = 0; i < desk->cxListView2->topLevelItemCount(); ++i)
        if (desk->cxListView2->topLevelItem(i)->text(0) == "Birthday:Wang Tao")
            birthday = desk->cxListView2->topLevelItem(i);
    ASSERT_NE(birthday, nullptr);
    desk->NoticeClicked(birthday);
    pump();
    auto *cards = qobject_cast<TfrmRootBaseInfo *>(WindowRegistry::openWindow("frmCardsInfo"));
    ASSERT_NE(cards, nullptr);
    // Exactly one row shows that the list was restricted to the card; an unrestricted list could
    // contain VIP0002 as well.
    ASSERT_EQ(cards->dtsBaseData->recordCount(), 1);
    EXPECT_EQ(cards->dtsBaseData->valueAt(0, "CardsCode").toString(), "VIP0002");
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// "Query OA Message" opens from its menu entry on the operator's own messages.
TEST_F(HomeScreen, QueryOAMessageOpensFromTheMenuOnOwnMessages)
{
    MessageRecorder messages;
    auto *main = new TfrmMain;
    main->show();
    pump();
    ASSERT_TRUE(main->MenuEntryVisible("OA3"));
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag, StopFlag) values ('003', 'clerk', 'Clerk', 0, 0)");
    // A message between two other users: neither side is user 002, who runs the query, so it must
    // stay out of the result.
    sqlExec(db(), "insert into FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendMsg, Flag) values"
                  " ('001', '003', localtimestamp, 'to the clerk', 0)");
    // Changes the operator after the main window was built as administrator but before the query
    // opens, so the query has to take the user at opening time.
    LoginContext.UserNo = QStringLiteral("002");
    LoginContext.UserCode = QStringLiteral("demo");
    LoginContext.UserName = QStringLiteral("Demo User");
    auto *query = qobject_cast<TfrmRootReport *>(main->OpenMenuEntry("OA3"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Query OA Message");
    query->dtsReport->fetchAll();
    QStringList seen;
    // Joins sender and receiver into one text, so a row with the two swapped would not match.
    for (int r = 0; r < query->dtsReport->recordCount(); ++r)
        seen << query->dtsReport->valueAt(r, "SendOperator").toString() + ">" +
                    query->dtsReport->valueAt(r, "ReceiveOperator").toString();
    // Sorted because the test is about which messages appear, not their order.
    seen.sort();
    // Own messages are those received as well as those sent. Both expected rows come from the demo
    // data; "Administrator>Clerk" from the insert above would make a third.
    EXPECT_EQ(seen, QStringList({"Administrator>Demo User", "Demo User>Administrator"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}
