/*
 * Pins down the report menus of the master-data lists from the table of items up to what a click
 * does. listCases() holds the expected captions, and the tests compare them with the item table
 * and with filled menus. FakeWindows registers window classes for as long as it lives, because a
 * menu item appears only while its query window class is registered. A test therefore creates its
 * FakeWindows first and fills the menu afterwards. The last two tests go through a real list
 * window, covering its toolbar button and the routing of a chosen item.
 */
#include "core/windows/AnalysisMenus.h"
#include "core/windows/MainMenuTable.h"
#include "core/framework/RootBaseInfo.h"
#include "core/windows/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <vector>

namespace
{
// The report items of every master-data list, as the lists' descriptions
// give them: exact captions, "-" for a separator.
struct ListCase {
    const char *module;
    QStringList captions;
};

// The captions are compared as whole strings, so doubled and trailing spaces in them count. A
// report added to a list has to be added here at the same position.
const QList<ListCase> &listCases()
{
    static const QList<ListCase> cases{
        {"frmGoodsInfo",
         {"Goods purchase summary", "Goods Purchase list", "-", "Goods sales summary", "Goods sales list",
          "Goods sales gross profit summary", "-", "Purchase price analysis", "Salse price analysis", "-",
          "Unsalable goods summary", "New goods Purchase-Sale-Store integrative bill"}},
        {"frmSupplierInfo",
         {"Purchase order summary", "Purchase order list", "Purchase return order summary",
          "Purchase return order list", "-", "Purchase bill  summary", "Purchase bill  list", "-",
          "Supplier purchase summary", "Supplier purchase list", "-", "Payable  summary", "Payable  list",
          "Purchase un-payment Bill "}},
        {"frmClientInfo",
         {"Sales order summary", "Sales order list", "Sales return order summary", "Sales return order lsit",
          "-", "Sales bill summary", "Sales bill list", "-", "Client sales summary", "Client sales list",
          "Client sales gross profit summary", "-", "Receivable summary", "Receivable list",
          "Sales un-gathering bill"}},
        {"frmEmployeeInfo",
         {"Seller purchase summary ", "Seller purchase list", "Seller sales summary", "Seller sales list"}},
        {"frmStoreInfo",
         {"Warehouse purchase summary ", "Warehouse sales summary ", "-", "Warehouse in-and-out summary",
          "Warehouse in-and-out list", "-", "Stock lack alarm", "Over stock alarm"}},
        {"frmRePayTypeInfo",
         {"Payment bill sumammary", "Payment bill list", "-", "Gathering bill summary", "Gathering bill list",
          "-", "Cash && Bank summary", "Cash && Bank list"}},
        {"frmExpenseInfo",
         {"Purchase expense bill summary", "Purchase expense bill list", "-", "Sales expense bill summary",
          "Sales expense bill list", "-", "Other-Expense Bill  summary", "Other-Expense Bill  list", "-",
          "Expense summary", "Expense list", "-", "Other-income summary", "Other-income list"}},
    };
    return cases;
}

// Writes a menu in the notation of ListCase, so that order, captions and separators are checked by
// one comparison.
QStringList shownCaptions(const QMenu &menu)
{
    QStringList captions;
    for (QAction *a : menu.actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

// Registers a stand-in window for each class, counting the windows made.
class FakeWindows
{
public:
    // Each factory keeps a pointer to this object, so it must outlive the opening of its windows.
    explicit FakeWindows(const QStringList &classNames)
    {
        for (const QString &name : classNames) {
            WindowClass cls;
            cls.className = name;
            cls.kind = WindowKind::Window;
            cls.mode = WindowOpenMode::EachTime;
            // Name and owner are noted before the widget is made, which lets a test see both which
            // class was opened and for whom.
            cls.factory = [this, name](QWidget *owner) {
                opened << name;
                owners << owner;
                auto *w = new QWidget(owner);
                m_made << w;
                return w;
            };
            m_guards.push_back(std::make_unique<ScopedWindowClass>(cls));
        }
    }
    // Deletes the windows that nobody owns. One with a parent is left to that parent, and one
    // already destroyed has a null QPointer and is skipped.
    ~FakeWindows()
    {
        for (const QPointer<QWidget> &w : m_made)
            if (w && !w->parent())
                delete w;
    }
    QStringList opened;
    QList<QWidget *> owners;

private:
    // Each guard keeps one class registered, and the registrations end with this object. That is
    // what lets one loop step register a few classes after another step had registered them all.
    std::vector<std::unique_ptr<ScopedWindowClass>> m_guards;
    QList<QPointer<QWidget>> m_made;
};

// Names for which MainMenuEntry() returns null are dropped, so the result can be shorter than the
// item list.
QStringList windowClassesOf(const QStringList &items)
{
    QStringList classes;
    for (const QString &name : items)
        if (const TMainMenuEntry *e = MainMenuEntry(name))
            classes << e->WindowClass;
    return classes;
}

// A widget in a QToolBar is shown and hidden through the action that wraps it. The windows here
// are never shown, so the button's own isVisible() would be false in either case; the action's
// flag is the one that tells. A button that is not on the toolbar counts as hidden.
bool analysisButtonShown(TfrmRootBaseInfo &w)
{
    for (QAction *a : w.ToolBar->actions())
        if (w.ToolBar->widgetForAction(a) == w.btnAnalysis)
            return a->isVisible();
    return false;
}
} // namespace

TEST(AnalysisMenus, EveryListNamesMainMenuEntriesWithItsExactCaptionsInOrder)
{
    // Catches a list that was added to the menu table without expected captions here, which the
    // loop below would not visit.
    ASSERT_EQ(AnalysisMenus().size(), listCases().size());
    for (const ListCase &c : listCases()) {
        SCOPED_TRACE(c.module);
        const QStringList items = AnalysisMenuItems(QString::fromLatin1(c.module));
        QStringList captions;
        for (const QString &name : items) {
            // The separator mark is handled before the lookup, since it names no main menu entry.
            if (name == QLatin1String(AnalysisSeparator)) {
                captions << QStringLiteral("-");
                continue;
            }
            const TMainMenuEntry *entry = MainMenuEntry(name);
            // Must be an ASSERT: the entry is dereferenced right after.
            ASSERT_NE(entry, nullptr) << name.toStdString();
            EXPECT_EQ(entry->Kind, TMainMenuKind::Window) << name.toStdString();
            EXPECT_TRUE(entry->WindowClass.startsWith(QLatin1String("TfrmQry"))) << name.toStdString();
            captions << entry->Caption;
        }
        EXPECT_EQ(captions, c.captions);
    }
    // Module names are form names, found whatever their letter case.
    EXPECT_EQ(AnalysisMenuItems("FRMSTOREINFO"), AnalysisMenuItems("frmStoreInfo"));
    // A module without report items gives an empty list, not an error.
    EXPECT_TRUE(AnalysisMenuItems("frmBrandInfo").isEmpty());
}

TEST(AnalysisMenus, ItemsShowOnceTheirQueryWindowIsRegisteredWithSeparatorsOnlyBetweenThem)
{
    for (const ListCase &c : listCases()) {
        SCOPED_TRACE(c.module);
        QMenu menu;
        // None of the query windows is registered yet, so the fill returns false and adds nothing,
        // not even the separators.
        EXPECT_FALSE(FillAnalysisMenu(&menu, QString::fromLatin1(c.module)));
        EXPECT_TRUE(menu.actions().isEmpty());

        // Lives to the end of the loop body, so the classes stay registered while the menu is
        // filled and examined. The menu can be reused because the first fill left it empty.
        FakeWindows all(windowClassesOf(AnalysisMenuItems(QString::fromLatin1(c.module))));
        EXPECT_TRUE(FillAnalysisMenu(&menu, QString::fromLatin1(c.module)));
        EXPECT_EQ(shownCaptions(menu), c.captions);
        // Each copy bears its entry's component name.
        const QStringList items = AnalysisMenuItems(QString::fromLatin1(c.module));
        // Comparing by index works because all classes are registered here, so actions and items
        // correspond one to one, separators included.
        for (int i = 0; i < items.size(); ++i)
            if (!menu.actions()[i]->isSeparator())
                EXPECT_EQ(menu.actions()[i]->objectName(), items[i]);
    }

    // Only some registered: no separator at either end nor two in a row.
    struct Case {
        QStringList registered;
        QStringList shown;
    };
    // The warehouse list has three groups: purchase and sales, in-and-out, and alarms. The first
    // case leaves one item in each group, so both separators stay. The second leaves the alarms
    // alone, so both leading separators go. The third empties the middle group, and its two
    // separators become one. The last keeps the middle group alone, with no separator before or
    // after it.
    const QList<Case> cases{
        {{"TfrmQryCKXSStoreTotal", "TfrmQryCKTotal", "TfrmQryCKOverTotal"},
         {"Warehouse sales summary ", "-", "Warehouse in-and-out summary", "-", "Over stock alarm"}},
        {{"TfrmQryCKGoodsLack", "TfrmQryCKOverTotal"}, {"Stock lack alarm", "Over stock alarm"}},
        {{"TfrmQryCKJHStoreTotal", "TfrmQryCKOverTotal"},
         {"Warehouse purchase summary ", "-", "Over stock alarm"}},
        {{"TfrmQryCKDetail"}, {"Warehouse in-and-out list"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.registered.join(',').toStdString());
        FakeWindows some(c.registered);
        QMenu menu;
        FillAnalysisMenu(&menu, "frmStoreInfo");
        EXPECT_EQ(shownCaptions(menu), c.shown);
    }
}

TEST(AnalysisMenus, TheListBaseFillsItsMenuByItsNameAndHidesTheButtonWhenEmpty)
{
    // No FakeWindows exists yet, so the menu stays empty although this list has six reports.
    TfrmRootBaseInfo accounts(QStringLiteral("frmRePayTypeInfo"));
    accounts.LoadAnalysisMenu();
    EXPECT_TRUE(accounts.suipopReport->actions().isEmpty());
    EXPECT_FALSE(analysisButtonShown(accounts));

    // Registers one report of the six. Its neighbours and both separators drop out, which is why a
    // single action is expected below.
    FakeWindows bank({"TfrmQryAccountTotal"});
    // The same window loads its menu a second time; the button hidden by the first load has to
    // come back.
    accounts.LoadAnalysisMenu();
    ASSERT_EQ(accounts.suipopReport->actions().size(), 1);
    QAction *item = accounts.suipopReport->actions().first();
    // The doubled "&" is the menu's way of showing one: no mnemonic is made.
    EXPECT_EQ(item->text(), "Cash && Bank summary");
    // Qt derives the icon text from the caption, removing mnemonic marks and turning "&&" into one
    // "&".
    EXPECT_EQ(item->iconText(), "Cash & Bank summary");
    EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
    EXPECT_TRUE(analysisButtonShown(accounts));

    // A list without report items keeps the button hidden.
    TfrmRootBaseInfo brands(QStringLiteral("frmBrandInfo"));
    brands.LoadAnalysisMenu();
    EXPECT_TRUE(brands.suipopReport->actions().isEmpty());
    EXPECT_FALSE(analysisButtonShown(brands));
}

TEST(AnalysisMenus, ChoosingACopyRunsTheMainWindowsItemOrElseOpensItsWindowClass)
{
    // Declared before the main window below, so it is destroyed after it. Windows owned by the
    // main window are then gone already when FakeWindows cleans up.
    FakeWindows queries({"TfrmQryCKTotal"});
    {
        // Without a main window the class is opened through the registry.
        QMenu menu;
        ASSERT_TRUE(FillAnalysisMenu(&menu, "frmStoreInfo"));
        menu.actions().first()->trigger();
        EXPECT_EQ(queries.opened, QStringList{"TfrmQryCKTotal"});
        // value(0) also gives null for an empty list; the check of the opened names before it
        // shows that a window was really made.
        EXPECT_EQ(queries.owners.value(0), nullptr);
    }
    queries.opened.clear();
    queries.owners.clear();

    // With one, its own item of that name runs; the copies in its child
    // windows, bearing the same name, are not taken for it.
    QMainWindow main;
    main.setObjectName("frmMain");
    QMenu *analysis = main.menuBar()->addMenu("Analysis");
    QAction *own = analysis->addAction("Warehouse in-and-out summary");
    // The copy finds its counterpart by this object name, not by the caption.
    own->setObjectName("N199");
    int ownRuns = 0;
    QObject::connect(own, &QAction::triggered, [&] { ++ownRuns; });
    // Owned by the main window, which deletes it. Its menu holds an action with the same object
    // name, the one that must not be picked.
    auto *list = new TfrmRootBaseInfo(QStringLiteral("frmStoreInfo"), &main);
    list->LoadAnalysisMenu();
    ASSERT_EQ(shownCaptions(*list->suipopReport), QStringList{"Warehouse in-and-out summary"});
    list->suipopReport->actions().first()->trigger();
    EXPECT_EQ(ownRuns, 1);
    // Running the main window's item replaces the opening by class; doing both would open the
    // report twice.
    EXPECT_TRUE(queries.opened.isEmpty());

    // An entry the main window's menu lacks still opens, owned by it.
    own->setObjectName("N199-renamed");
    // The menu was loaded before the renaming, so this shows that the main window's item is looked
    // up at the moment of the click, not when the menu is filled.
    list->suipopReport->actions().first()->trigger();
    EXPECT_EQ(ownRuns, 1);
    EXPECT_EQ(queries.opened, QStringList{"TfrmQryCKTotal"});
    EXPECT_EQ(queries.owners.value(0), &main);
    EXPECT_FALSE(OpenMainMenuItem("NoSuchEntry"));
}
