// How the main window holds its windows, as a person meets it: the layout
// chosen is kept for the next start, closing a window brings back the one
// it was opened from, a new window follows a maximized one, the arranging
// commands work, and the workbench shows its pages whole.
#include "MainWindowHarness.h"
#include "ReadabilityCheck.h"
#include "common/IniFile.h"
#include "core/home/GuidForm.h"
#include "core/home/NavigationPages.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/RootOrder.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/RootReport.h"

#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

class MainWindowLayout : public MainWindowHarness
{
protected:
    QString mainShowFlag() { return ReadIniString(m_config, "MainForm", "MainShowFlag"); }
    QWidget *open(const QString &entry, const char *formName)
    {
        EXPECT_TRUE(runMenuEntry(entry)) << lastMenuFault().toStdString();
        QWidget *w = WindowRegistry::openWindow(QString::fromLatin1(formName));
        EXPECT_NE(w, nullptr) << formName;
        return w;
    }
    QWidget *active() const
    {
        QMdiSubWindow *sub = main()->MdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

TEST_F(MainWindowLayout, TheLayoutChosenIsKeptForTheNextStart)
{
    TfrmMain *main = showMain({1280, 800}, true);
    QWidget *goods = open("NJBGoods", "frmGoodsInfo");
    ASSERT_NE(goods, nullptr);
    EXPECT_TRUE(frameOf(goods)->isMaximized());
    auto *split = main->menuBar()->findChild<QToolButton *>("splitForm");
    ASSERT_NE(split, nullptr);
    click(split);
    EXPECT_FALSE(main->TabbedMdi());
    EXPECT_EQ(mainShowFlag(), "False");

    // The next start opens classic windows, each with its frame inside the area.
    closeMain();
    main = showMain({1280, 800});
    EXPECT_FALSE(main->TabbedMdi());
    goods = open("NJBGoods", "frmGoodsInfo");
    ASSERT_NE(goods, nullptr);
    EXPECT_FALSE(frameOf(goods)->isMaximized());
    EXPECT_TRUE(workArea()->rect().contains(frameOf(goods)->geometry()));

    // "Combination Forms" goes back to tabs, for the next start too.
    ASSERT_TRUE(runMenuEntry("CombinationForms1"));
    EXPECT_TRUE(main->TabbedMdi());
    EXPECT_EQ(mainShowFlag(), "True");
    EXPECT_EQ(frameOf(goods)->geometry(), workArea()->rect());
}

TEST_F(MainWindowLayout, ClosingAWindowBringsBackTheOneItWasOpenedFrom)
{
    for (const bool tabbed : {true, false}) {
        SCOPED_TRACE(tabbed ? "tabbed" : "classic");
        showMain({1600, 1000}, tabbed);
        QWidget *goods = open("NJBGoods", "frmGoodsInfo");
        QWidget *suppliers = open("NJBSupplier", "frmSupplierInfo");
        QWidget *clients = open("NJBClient", "frmClientInfo");
        ASSERT_TRUE(goods && suppliers && clients);
        // Back to the suppliers (brought forward from the menu), a bill from there.
        ASSERT_EQ(open("NJBSupplier", "frmSupplierInfo"), suppliers);
        ASSERT_EQ(active(), suppliers);
        QWidget *bill = open("NCKBuyOrder", "frmCKJHOrder");
        ASSERT_NE(bill, nullptr);
        ASSERT_EQ(active(), bill);
        ASSERT_TRUE(runMenuEntry("l1")); // Window -> Close Windows
        EXPECT_EQ(WindowRegistry::openWindow("frmCKJHOrder"), nullptr);
        EXPECT_EQ(active(), suppliers);
        closeMain();
    }
}

// A bill opened by a double click in a query window's list: closing it
// brings that list back, not the query window opened first.
TEST_F(MainWindowLayout, ClosingADrilledBillBringsBackItsList)
{
    showMain({1600, 1000}, true);
    QWidget *first = open("NReportStopXS", "frmQryXSZSTotal");
    auto *bills = qobject_cast<TfrmRootReport *>(open("NOrderAllMsg", "frmQryAllOrderMsg"));
    ASSERT_TRUE(first && bills);
    // Every bill of the demo set; a double click on a bill opens it.
    for (const char *name : {"dtBeginDate", "dtEndDate"}) {
        auto *date = bills->pnlSimpleQuery->findChild<QLineEdit *>(name);
        ASSERT_NE(date, nullptr);
        click(date);
        press(date, Qt::Key_A, Qt::ControlModifier); // what is there goes
        type(date, QString::fromLatin1(name) == "dtBeginDate" ? "2000-01-01" : "2099-12-31");
    }
    click(bills->suiBtQuery);
    DataGrid *grid = bills->dbgReport;
    ASSERT_GT(grid->model()->rowCount(), 0);
    QWidget *bill = nullptr;
    for (int row = 0; row < grid->model()->rowCount() && !bill; ++row) {
        doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
        if (active() != bills)
            bill = active();
    }
    ASSERT_NE(bill, nullptr) << messages->texts().join("|").toStdString();
    ASSERT_TRUE(runMenuEntry("l1")); // Window -> Close Windows
    EXPECT_EQ(active(), bills);
}

TEST_F(MainWindowLayout, AClassicWindowOpenedLaterFollowsAMaximizedOne)
{
    showMain({1600, 1000}, false);
    QWidget *goods = open("NJBGoods", "frmGoodsInfo");
    ASSERT_NE(goods, nullptr);
    QMdiSubWindow *frame = frameOf(goods);
    ASSERT_FALSE(frame->isMaximized());
    // A double click on its title bar maximizes it.
    const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    doubleClick(frame, QPoint(frame->width() / 3, title / 2));
    ASSERT_TRUE(frame->isMaximized());
    QWidget *suppliers = open("NJBSupplier", "frmSupplierInfo");
    ASSERT_NE(suppliers, nullptr);
    EXPECT_TRUE(frameOf(suppliers)->isMaximized());

    // The arranging commands give each window its frame again.
    ASSERT_TRUE(runMenuEntry("H2")); // Window -> Horizontal
    const QRect area = workArea()->rect();
    for (QWidget *w : {goods, suppliers}) {
        EXPECT_FALSE(frameOf(w)->isMaximized());
        EXPECT_EQ(frameOf(w)->width(), area.width());
        EXPECT_EQ(frameOf(w)->x(), area.x());
    }
    EXPECT_LT(frameOf(goods)->y(), frameOf(suppliers)->y());
}

TEST_F(MainWindowLayout, ArrangingTabbedWindowsGivesThemFrames)
{
    TfrmMain *main = showMain({1600, 1000}, true);
    QWidget *goods = open("NJBGoods", "frmGoodsInfo");
    QWidget *suppliers = open("NJBSupplier", "frmSupplierInfo");
    ASSERT_TRUE(goods && suppliers);
    ASSERT_TRUE(runMenuEntry("T1")); // Window -> Vertical
    EXPECT_FALSE(main->TabbedMdi());
    const QRect area = workArea()->rect();
    for (QWidget *w : {goods, suppliers}) {
        EXPECT_FALSE(frameOf(w)->isMaximized());
        EXPECT_EQ(frameOf(w)->height(), area.height());
    }
    // Only for this session: the workstation's choice stays as it was.
    EXPECT_EQ(mainShowFlag(), "True");
}

// The workbench at both sizes: the home page's tiles and the menu tree show
// without scroll bars, and every page, sub-pages included, shows its tile
// captions whole (a long caption goes on two lines).
TEST_F(MainWindowLayout, TheWorkbenchShowsEveryPageWhole)
{
    for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        showMain(size, true);
        auto *workbench = qobject_cast<TfrmGuidForm *>(WindowRegistry::openWindow("frmGuidForm"));
        ASSERT_NE(workbench, nullptr);
        click(main()->MdiArea()->findChild<QTabBar *>(),
              main()->MdiArea()->findChild<QTabBar *>()->tabRect(0).center());
        ASSERT_EQ(active(), workbench);
        EXPECT_EQ(frameOf(workbench)->geometry(), workArea()->rect());

        auto *tiles = workbench->HomePage()->findChild<QScrollArea *>("pnlMain");
        ASSERT_NE(tiles, nullptr);
        EXPECT_FALSE(tiles->verticalScrollBar()->isVisible());
        EXPECT_FALSE(tiles->horizontalScrollBar()->isVisible());
        QTreeWidget *tree = workbench->GroupTree(0);
        ASSERT_TRUE(tree->isVisible());
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Menu Tree");
        EXPECT_FALSE(tree->verticalScrollBar()->isVisible());

        QStringList faults;
        const auto check = [&](const QString &where) {
            for (const QString &f : faultsInWorkArea(workbench, workArea()))
                faults << where + QStringLiteral(": ") + f;
        };
        for (int g = 0; g < GuidGroups().size(); ++g) {
            TfrmRootFram *page = workbench->GroupPage(g);
            auto *header = workbench->findChild<QToolButton *>(GuidGroups().at(g).Name);
            if (!page || !header || !header->isVisible())
                continue;
            click(header);
            check(GuidGroups().at(g).Caption);
            const TNavPage *table = NavigationPage(page->PageClass());
            for (const TNavTile &t : table->Tiles) {
                QToolButton *tile = page->Tile(t.Name);
                if (t.SubPage.isEmpty() || !tile || !tile->isVisible())
                    continue;
                click(tile);
                check(GuidGroups().at(g).Caption + QStringLiteral(" / ") + tile->text());
                page->ShowTiles();
                settleAll();
            }
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        closeMain();
    }
}

// A bill window lays out its header right below the toolbar at the header's
// own height; the lines take the height left, and a bill without lines (the
// master production plan) keeps its header at the top rather than spread
// over the page.
TEST_F(MainWindowLayout, BillHeadersStayRightBelowTheToolbar)
{
    showMain({1600, 1000}, true);
    int withoutLines = 0;
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        if (!WindowRegistry::instance().contains(row.WindowClass))
            continue;
        SCOPED_TRACE(row.WindowClass.toStdString());
        LoginContext.OpenOrderNo.clear();
        auto *bill = qobject_cast<TfrmRootOrder *>(openWindowClass(row.WindowClass));
        if (!bill)
            continue;
        const QRect bar = bill->ToolBar->geometry();
        const QRect head = bill->pnlMain->geometry();
        const int slack = 2 * qMax(0, bill->layout()->spacing()) + 8;
        EXPECT_LE(head.top() - bar.bottom(), slack) << "the header does not follow the toolbar";
        EXPECT_LE(head.height(), bill->pnlMain->sizeHint().height() + slack)
            << "the header is spread over " << head.height() << " pixels";
        if (bill->dbgDetail->isHidden())
            ++withoutLines;
        else
            EXPECT_LE(bill->pnlBottom->geometry().top() - bill->dbgDetail->geometry().bottom(), slack)
                << "the lines do not reach the bottom panel";
        frameOf(bill)->close();
        settleAll();
    }
    EXPECT_GE(withoutLines, 1);
}
