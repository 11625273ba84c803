#include "MessageRecorder.h"
#include "TestUtil.h"
#include "common/IniFile.h"
#include "core/home/ColorText.h"
#include "core/home/GuidForm.h"
#include "core/home/ImageEx.h"
#include "core/home/NavigationPages.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace
{
// A program folder of its own, with its settings file.
class Folder
{
public:
    Folder()
    {
        SetProgramFolder(m_dir.path());
        m_saved = LoginContext;
        LoginContext.ConfigFileName.clear();
    }
    ~Folder()
    {
        LoginContext = m_saved;
        SetProgramFolder(QString());
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString ini(const QString &section, const QString &key) const
    {
        return ReadIniString(ConfigServerFile(), section, key);
    }
    void picture(const QString &name, int height = 24) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QImage image(height, height, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path(name)));
    }

private:
    QTemporaryDir m_dir;
    TLoginContext m_saved;
};

// Window classes standing in for the windows of chosen menu entries; each
// counts the windows it made.
class Stand
{
public:
    explicit Stand(const QStringList &entries)
    {
        for (const QString &entry : entries) {
            const TMainMenuEntry *e = MainMenuEntry(entry);
            if (!e || WindowRegistry::instance().contains(e->WindowClass))
                continue;
            WindowClass c;
            c.className = e->WindowClass;
            c.caption = e->Caption;
            c.mode = WindowOpenMode::EachTime;
            c.factory = [this, entry](QWidget *owner) {
                ++made[entry];
                return new QWidget(owner);
            };
            if (WindowRegistry::instance().add(c))
                m_added << c.className;
        }
    }
    ~Stand()
    {
        for (const QString &c : m_added)
            WindowRegistry::instance().remove(c);
    }
    QHash<QString, int> made;

private:
    QStringList m_added;
};

struct Home {
    MessageRecorder messages; // the main window's first show reports the missing server
    Home()
    {
        added = RegisterHomeWindows();
        main = std::make_unique<TfrmMain>();
    }
    ~Home()
    {
        main.reset();
        closeTopLevelWindows();
        for (const QString &c : added)
            WindowRegistry::instance().remove(c);
    }
    // A workbench opened by "Guid window" on the shown main window.
    TfrmGuidForm *open()
    {
        if (!main->isVisible()) {
            main->show();
            pump();
        }
        main->RefreshMenu();
        auto *w = qobject_cast<TfrmGuidForm *>(main->OpenMenuEntry("N62"));
        if (w)
            pump();
        return w;
    }
    QStringList added;
    std::unique_ptr<TfrmMain> main;
};

QStringList treeNames(QTreeWidgetItem *item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i) {
        names << item->child(i)->data(0, Qt::UserRole).toString();
        names << treeNames(item->child(i));
    }
    return names;
}

QTreeWidgetItem *findNode(QTreeWidgetItem *item, const QString &name)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->data(0, Qt::UserRole).toString() == name)
            return item->child(i);
        if (QTreeWidgetItem *found = findNode(item->child(i), name))
            return found;
    }
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------

TEST(ColorText, ReadsAndWritesNamesAndBgrNumbers)
{
    const struct {
        const char *text;
        QColor color;
        const char *written;
    } cases[] = {
        {"clWhite", Qt::white, "clWhite"},
        {"clnavy", QColor(0, 0, 128), "clNavy"},
        {"$00C08000", QColor(0, 128, 192), "$00C08000"},  // BGR: blue C0, green 80, red 00
        {"$000080FF", QColor(255, 128, 0), "$000080FF"},
        {"0x00FF0000", QColor(0, 0, 255), "clBlue"},
        {"255", QColor(255, 0, 0), "clRed"},
    };
    for (const auto &c : cases) {
        bool ok = false;
        EXPECT_EQ(ColorFromText(c.text, QColor(), &ok), c.color) << c.text;
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(ColorToText(c.color), c.written) << c.text;
    }
    for (const char *bad : {"", "clNoSuch", "$FF000005", "12ab"}) {
        bool ok = true;
        EXPECT_EQ(ColorFromText(bad, Qt::green, &ok), QColor(Qt::green)) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(ImageEx, DestinationRectangle)
{
    const struct {
        QSize picture, control;
        bool stretch, proportional, center, active;
        QRect expected;
    } cases[] = {
        {{20, 10}, {100, 50}, false, false, false, false, {0, 0, 20, 10}},  // own size
        {{20, 10}, {100, 50}, true, false, false, false, {0, 0, 100, 50}},  // stretched
        {{20, 10}, {100, 50}, false, true, false, false, {0, 0, 20, 10}},   // small: own size
        {{200, 50}, {100, 50}, false, true, false, false, {0, 0, 100, 25}}, // wide: to the width
        {{50, 200}, {100, 50}, false, true, false, false, {0, 0, 13, 50}},  // high: to the height, rounded
        {{300, 200}, {100, 50}, false, true, false, false, {0, 0, 75, 50}}, // wide, still too high
        {{20, 10}, {100, 50}, false, false, true, false, {40, 20, 20, 10}}, // centred
        {{21, 11}, {100, 50}, false, false, true, true, {37, 17, 21, 11}},  // centred, lifted 2
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImageExDestRect(c.picture, c.control, c.stretch, c.proportional, c.center, c.active), c.expected)
            << c.picture.width() << "x" << c.picture.height();

    TImageEx button;
    button.resize(40, 40);
    QPixmap normal(10, 10), hot(12, 12);
    normal.fill(Qt::red);
    hot.fill(Qt::blue);
    button.setPicture(normal);
    EXPECT_EQ(button.Shown().size(), QSize(10, 10));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.Active());
    EXPECT_EQ(button.Shown().size(), QSize(10, 10)); // no hot picture: the normal one stays
    button.setHotPicture(hot);
    EXPECT_EQ(button.Shown().size(), QSize(12, 12));
    EXPECT_EQ(button.DestRect(), QRect(-2, -2, 12, 12));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.Shown().size(), QSize(10, 10));
}

// ---------------------------------------------------------------------------
// Pages

TEST(NavigationPages, TableIsWholeAndEveryPageCanBeReached)
{
    const QList<TNavPage> &pages = NavigationPages();
    EXPECT_EQ(pages.size(), 38);
    EXPECT_EQ(pages.first().ClassName, "TfrmFramSysMsg");
    QSet<QString> reached;
    for (const TGuidGroup &g : GuidGroups())
        if (!g.PageClass.isEmpty())
            reached << g.PageClass;
    // Names the page tiles carry although the menu does not have them: tiles
    // the styling always hides, and N29/N30, components of no menu command
    // (the separators the workbench hides), so their tiles stay hidden too.
    const QSet<QString> noEntry = {
        "Nwl",  "N70",  "NPinyin",       "N69", "N56", "Nwxhyk", "NyscmStore", "objectN34", "NCKSCInStore",
        "NXSOrderTotal", "acXTUserTile1Item9", "N54", "N53", "N200", "Ndxqf", "N95", "N37", "N35", "N81",
        "N52",  "N115", "acJBTile1Item1", "N203", "N36", "N197", "N88", "N89", "N148l", "N71", "N29", "N30"};
    for (const TNavPage &p : pages) {
        for (const TNavTile &t : p.Tiles) {
            EXPECT_TRUE(MainMenuEntry(t.Name) || !FixedTileCaption(t.Name).isEmpty() || noEntry.contains(t.Name))
                << p.ClassName.toStdString() << " tile " << t.Name.toStdString();
            if (!t.SubPage.isEmpty()) {
                EXPECT_NE(NavigationPage(t.SubPage), nullptr) << t.SubPage.toStdString();
                reached << t.SubPage;
            }
        }
    }
    for (const TNavPage &p : pages)
        EXPECT_TRUE(reached.contains(p.ClassName)) << p.ClassName.toStdString();
    EXPECT_EQ(FixedTileCaption("acJBJXC"), "Invoicing");
    EXPECT_TRUE(FixedTileCaption("NJB").isEmpty());
}

TEST(NavigationPages, TilesMirrorTheirMenuEntryAndRunOnlyVisibleOnes)
{
    Folder folder;
    Stand stand({"NCKMove", "NCKDepart"});
    Home home;
    home.main->RefreshMenu();
    ASSERT_TRUE(home.main->MenuEntryVisible("NCKMove"));
    TfrmRootFram page("TfrmFramCK", home.main.get());
    QToolButton *move = page.Tile("NCKMove");
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->isHidden());
    EXPECT_EQ(move->text().replace('\n', ' '), home.main->MenuItem("NCKMove")->text());
    EXPECT_TRUE(page.Tile("NCKLose")->isHidden()); // its window is not built: hidden as in the menu
    EXPECT_TRUE(page.Tile("NyscmStore")->isHidden()); // no such entry

    page.ClickTile(0);
    EXPECT_EQ(stand.made.value("NCKMove"), 1);
    // An entry hidden meanwhile (rights) never runs from a tile made before.
    home.main->MenuItem("NCKDepart")->setVisible(false);
    page.ClickTile(2);
    EXPECT_EQ(stand.made.value("NCKDepart"), 0);

    // The fixed tiles show with their own captions and do nothing.
    TfrmRootFram homePage("TfrmFramSysMsg", home.main.get());
    EXPECT_FALSE(homePage.Tile("acJBJXC")->isHidden());
    EXPECT_EQ(homePage.Tile("acJBJXC")->text(), "Invoicing");
    EXPECT_TRUE(homePage.Tile("Nwl")->isHidden());
}

TEST(NavigationPages, PicturesComeByPositionAndAMissingOneLosesOnlyItsPicture)
{
    Folder folder;
    // The purchase report page: nine tiles; pictures 0-4 only.
    const TNavPage *spec = NavigationPage("TfrmframBBCGReport");
    ASSERT_NE(spec, nullptr);
    for (int n = 0; n < 5; ++n)
        folder.picture(QString("Image/BBZX/CGBBTJ/%1.png").arg(n));
    folder.picture("Image/CKGL/2.png");
    QStringList entries;
    for (const TNavTile &t : spec->Tiles)
        entries << t.Name;
    Stand stand(entries);
    Home home;
    home.main->RefreshMenu();
    TfrmRootFram page("TfrmframBBCGReport", home.main.get());
    for (int n = 0; n < page.Tiles().size(); ++n) {
        QToolButton *tile = page.Tiles().at(n);
        EXPECT_EQ(tile->icon().isNull(), n >= 5) << n;
        if (!home.main->MenuEntryVisible(tile->objectName()))
            continue;
        EXPECT_FALSE(tile->isHidden()) << n;
        page.ClickTile(n);
        EXPECT_EQ(stand.made.value(spec->Tiles.at(n).Name), 1) << n; // tiles 5 and beyond keep their commands
    }

    TfrmRootFram stock("TfrmFramCK", home.main.get());
    EXPECT_EQ(stock.Tiles().at(2)->property("Glyph").toString(), folder.path("Image/CKGL/2.png"));
    EXPECT_TRUE(stock.Tiles().at(1)->property("Glyph").toString().isEmpty());
}

TEST(NavigationPages, SubPageIsMadeOnceAndHasAWayBack)
{
    Folder folder;
    Stand stand({"NJBGoods"});
    Home home;
    TfrmRootFram page("TfrmFramSysMsg", home.main.get());
    const int njb = 0;
    ASSERT_EQ(page.Tiles().at(njb)->objectName(), "NJB");
    EXPECT_EQ(page.Detail("NJB"), nullptr);
    page.ClickTile(njb);
    TfrmRootFram *first = page.Detail("NJB");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "NJBDetailControl");
    EXPECT_EQ(first->PageClass(), "TfrmFramBaseInfo");
    page.ShowTiles();
    page.ClickTile(njb);
    EXPECT_EQ(page.Detail("NJB"), first);
    EXPECT_EQ(page.findChildren<TfrmRootFram *>("NJBDetailControl").size(), 1);
    EXPECT_TRUE(page.Front()->isAncestorOf(first));
    auto *back = page.Front()->findChild<QToolButton *>("btnBack");
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_FALSE(page.Front()->isAncestorOf(first));
}

// ---------------------------------------------------------------------------
// Menu trees

TEST(MenuTree, CopiesOnlyVisibleEntriesAndDropsEmptyMenus)
{
    const QSet<QString> shown{"NJB", "NJBGoods", "NJBStore", "NCK", "NXT"};
    const auto visible = [&shown](const QString &n) { return shown.contains(n); };
    const QList<TMenuTreeNode> whole = BuildMenuTree(QString(), visible);
    ASSERT_EQ(whole.size(), 1); // NCK and NXT hold nothing visible
    EXPECT_EQ(whole.first().Name, "NJB");
    EXPECT_TRUE(whole.first().Branch);
    QStringList names;
    for (const TMenuTreeNode &n : whole.first().Children)
        names << n.Name;
    EXPECT_EQ(names, (QStringList{"NJBGoods", "NJBStore"}));
    EXPECT_TRUE(BuildMenuTree("NCK", visible).isEmpty());
}

// ---------------------------------------------------------------------------
// Workbench

TEST(Workbench, GroupsAndTreesFollowTheMenu)
{
    Folder folder;
    QString posEntry;
    for (const TMainMenuEntry *e : MainMenuChildren("NQT"))
        if (e->Kind == TMainMenuKind::Window && posEntry.isEmpty())
            posEntry = e->Name;
    {
        Stand stand({"NJBGoods"});
        Home home;
        TfrmGuidForm *w = home.open();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->findChild<QToolButton *>("bgQT")->isHidden());
        EXPECT_TRUE(w->findChild<QToolButton *>("bgKH")->isHidden());
        EXPECT_TRUE(w->findChild<QToolButton *>("bgWL")->isHidden());
        // Every node of the whole-menu tree is a visible entry.
        QTreeWidget *tree = w->GroupTree(0);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "Menu Tree");
        const QStringList names = treeNames(tree->topLevelItem(0));
        EXPECT_TRUE(names.contains("NJBGoods"));
        for (const QString &n : names)
            EXPECT_TRUE(home.main->MenuEntryVisible(n)) << n.toStdString();
    }
    {
        Stand stand({posEntry});
        Home home;
        TfrmGuidForm *w = home.open();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->findChild<QToolButton *>("bgQT")->isHidden());
        w->ClickGroup(2);
        EXPECT_EQ(w->CurrentGroup(), 2);
        QTreeWidgetItem *root = w->GroupTree(2)->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), "Memu Tree");
        EXPECT_EQ(treeNames(root), QStringList{posEntry});
    }
}

TEST(Workbench, LeavesRunBranchesOpenAndEscDoesNothing)
{
    Folder folder;
    Stand stand({"NJBGoods"});
    Home home;
    TfrmGuidForm *w = home.open();
    ASSERT_NE(w, nullptr);
    w->ClickGroup(1);
    QTreeWidgetItem *root = w->GroupTree(1)->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem *leaf = findNode(root, "NJBGoods");
    ASSERT_NE(leaf, nullptr);
    w->TreeDoubleClicked(root);
    EXPECT_EQ(stand.made.value("NJBGoods"), 0);
    w->TreeDoubleClicked(leaf);
    EXPECT_EQ(stand.made.value("NJBGoods"), 1);

    QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(w->GroupTree(1), Qt::Key_Escape);
    pump();
    EXPECT_NE(WindowRegistry::openWindow("frmGuidForm"), nullptr);
}

TEST(Workbench, EveryGuidWindowGivesAnotherWorkbench)
{
    Folder folder;
    Home home;
    TfrmGuidForm *first = home.open();
    TfrmGuidForm *second = home.open();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    int open = 0;
    for (QMdiSubWindow *s : home.main->MdiArea()->subWindowList())
        open += qobject_cast<TfrmGuidForm *>(s->widget()) != nullptr;
    EXPECT_GE(open, 2);
    EXPECT_EQ(first->windowTitle(), "Navigation Form");
}

TEST(Workbench, ColourCommandsWriteTheSettingsAndCancelWritesNothing)
{
    Folder folder;
    Home home;
    MessageRecorder &messages = home.messages;
    TfrmGuidForm *w = home.open();
    ASSERT_NE(w, nullptr);
    QAction *small = w->ColorMenu()->findChild<QAction *>("clrBtOne");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->text(), "Small button background color");

    w->PickColor = [](const QColor &) { return std::optional<QColor>(); };
    small->trigger();
    EXPECT_TRUE(folder.ini("TileColor", "BtOne").isEmpty());

    w->PickColor = [](const QColor &) { return std::optional<QColor>(QColor(0, 128, 192)); };
    small->trigger();
    EXPECT_EQ(folder.ini("TileColor", "BtOne"), "$00C08000");
    // The home page was styled again with it.
    EXPECT_TRUE(w->HomePage()->Tile("acJBJXC")->styleSheet().contains("#0080c0") ||
                w->HomePage()->Tile("NJB")->styleSheet().contains("#0080c0"));

    QAction *title = w->ColorMenu()->findChild<QAction *>("clrTitleColor2");
    ASSERT_NE(title, nullptr);
    title->trigger();
    EXPECT_EQ(folder.ini("ZCDHColor", "TitleColor2"), "$00C08000");

    QAction *minimize = w->ColorMenu()->findChild<QAction *>("clrZCDHForm");
    ASSERT_NE(minimize, nullptr);
    messages.answer(MsgAnswer::Yes);
    minimize->trigger();
    EXPECT_EQ(messages.last().text, "Are you sure you minimize default menu on the left navigation bar?");
    EXPECT_EQ(folder.ini("ZCDHColor", "ZCDHForm"), "True");
    EXPECT_TRUE(w->PaneCollapsed());
    TfrmGuidForm *next = home.open();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, w);
    EXPECT_TRUE(next->PaneCollapsed());
}

TEST(Workbench, ChangePictureTakesOnlyAReadablePicture)
{
    Folder folder;
    Home home;
    MessageRecorder &messages = home.messages;
    TfrmGuidForm *w = home.open();
    ASSERT_NE(w, nullptr);
    const QString target = folder.path("Image/MainTop.jpg");
    writeFile(folder.path("not-a-picture.png"), "plain text");
    w->PickPicture = [&] { return folder.path("not-a-picture.png"); };
    w->ChangePicture();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(messages.texts().filter("picture").size(), 1);

    folder.picture("chosen.png", 40);
    w->PickPicture = [&] { return folder.path("chosen.png"); };
    w->ChangePicture();
    EXPECT_EQ(QImage(target).size(), QSize(40, 40));
    w->PickPicture = [] { return QString(); }; // cancelled: nothing copied
    w->ChangePicture();
    EXPECT_EQ(QImage(target).size(), QSize(40, 40));
}

