/*
 * Checks the table behind the main menu: a flat list of entries, each naming its parent, with a
 * kind that decides which of the other fields it uses. The first tests check rules that hold for
 * any content, such as unique names, parents listed before their entries, and fields that fit the
 * kind. The next ones compare the content with fixed lists of captions, counts, hidden entries and
 * ways of opening, and the last ones cover the lookups and name functions. A change to the menu
 * therefore has to be repeated in the lists and counts here. The tests only read the table and can
 * run in any order.
 */
#include "core/windows/MainMenuTable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <ostream>

// Readable enum values in failures (global, so that argument lookup finds them).
static std::ostream &operator<<(std::ostream &os, TMainMenuKind k)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // kind added later.
    switch (k) {
    case TMainMenuKind::TopMenu:
        return os << "TopMenu";
    case TMainMenuKind::SubMenu:
        return os << "SubMenu";
    case TMainMenuKind::Window:
        return os << "Window";
    case TMainMenuKind::Action:
        return os << "Action";
    }
    // Reached only by a value outside the cases above, which is then printed as its number.
    return os << int(k);
}

// Lets a failed comparison of open modes show the name of the mode; a value without a case falls
// through to its number.
static std::ostream &operator<<(std::ostream &os, TMenuOpenMode m)
{
    switch (m) {
    case TMenuOpenMode::None:
        return os << "None";
    case TMenuOpenMode::ChildOnce:
        return os << "ChildOnce";
    case TMenuOpenMode::Dialog:
        return os << "Dialog";
    case TMenuOpenMode::NewEachTime:
        return os << "NewEachTime";
    }
    return os << int(m);
}

static std::ostream &operator<<(std::ostream &os, TMenuAction a)
{
    // TMenuAction::None has an empty name, so a failure involving it prints nothing at this place.
    return os << MenuActionName(a).toStdString();
}

namespace
{

// The top menu an entry belongs to.
QString topOf(const TMainMenuEntry &e)
{
    // Climbs from parent to parent until an entry has none: MRP2 leads to MRP1 and then to NSC. A
    // top menu is its own result. The loop relies on the parents not forming a circle.
    const TMainMenuEntry *p = &e;
    while (!p->Parent.isEmpty()) {
        p = MainMenuEntry(p->Parent);
        // A parent that is not in the table gives an empty name, which matches no top menu, so
        // such an entry is missing from the counts below.
        if (!p)
            return QString();
    }
    return p->Name;
}

// Goes through the flat list, so entries are counted at whatever depth they stand and hidden ones
// are included.
int countWhere(const std::function<bool(const TMainMenuEntry &)> &pred)
{
    int n = 0;
    for (const TMainMenuEntry &e : MainMenuEntries())
        n += pred(e) ? 1 : 0;
    return n;
}

} // namespace

// Structure: what any transcription of the menu must satisfy.
TEST(MainMenuTable, ComponentNamesAreUniqueIdentifiers)
{
    // Anchored at both ends, so a blank or an ampersand anywhere in the name fails the match;
    // those belong in captions.
    const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QSet<QString> seen;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        EXPECT_TRUE(ident.match(e.Name).hasMatch()) << e.Name.toStdString();
        // Component look-ups ignore letter case, so names must differ beyond it.
        EXPECT_FALSE(seen.contains(e.Name.toLower())) << "duplicate " << e.Name.toStdString();
        // Stored in lower case to match the lookup above: after "l1" a later "L1" would be
        // reported as a duplicate.
        seen.insert(e.Name.toLower());
        EXPECT_FALSE(e.Caption.isEmpty()) << e.Name.toStdString();
    }
}

// Parents are checked by position as well as by name, since a row may name an existing menu and
// still stand in the wrong place in the list.
TEST(MainMenuTable, ParentsAreMenusListedDepthFirst)
{
    const QList<TMainMenuEntry> &all = MainMenuEntries();
    ASSERT_FALSE(all.isEmpty());
    // Ancestors of the previous row, the previous row included: a row's parent
    // must be among them (or the row is a top menu), which makes every menu's
    // entries follow it without a gap.
    QStringList chain;
    for (const TMainMenuEntry &e : all) {
        // Compared in both directions: a top menu must not name a parent, and a row without a
        // parent must be a top menu.
        const bool isTop = e.Kind == TMainMenuKind::TopMenu;
        EXPECT_EQ(isTop, e.Parent.isEmpty()) << e.Name.toStdString();
        if (!e.Parent.isEmpty()) {
            const TMainMenuEntry *p = MainMenuEntry(e.Parent);
            // Fatal, because the parent is dereferenced in the next check.
            ASSERT_NE(p, nullptr) << e.Name.toStdString() << " under missing " << e.Parent.toStdString();
            EXPECT_TRUE(p->Kind == TMainMenuKind::TopMenu || p->Kind == TMainMenuKind::SubMenu)
                << e.Name.toStdString() << " under " << p->Kind;
            // Drops the menus that have ended before this row. With NSC, MRP1, MRP2 in the chain,
            // a row under NSC removes MRP2 and MRP1 and stops at NSC. If its parent is not an open
            // menu, the chain runs empty and the check below fails.
            while (!chain.isEmpty() && chain.last() != e.Parent)
                chain.removeLast();
            EXPECT_FALSE(chain.isEmpty()) << e.Name.toStdString() << " is apart from its menu";
        } else {
            // A top menu closes whatever was open before it, so nothing after it can still join an
            // earlier menu.
            chain.clear();
        }
        // The row itself is added even when it is no menu, since the next row may be its child;
        // whether it may have children is decided by the check on the parent's kind.
        chain.append(e.Name);
    }
}

TEST(MainMenuTable, EveryKindCarriesItsOwnData)
{
    // Collects the actions met so far as plain integers, so that the set needs no hash function
    // for the enum.
    QSet<int> actions;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        SCOPED_TRACE(e.Name.toStdString());
        // The kinds exclude one another: a menu has entries but neither window nor action, a
        // window has a class and an open mode, and an action has just its action. A field filled
        // in for the wrong kind fails here.
        switch (e.Kind) {
        case TMainMenuKind::TopMenu:
        case TMainMenuKind::SubMenu:
            EXPECT_TRUE(e.WindowClass.isEmpty());
            EXPECT_EQ(e.OpenMode, TMenuOpenMode::None);
            EXPECT_EQ(e.Action, TMenuAction::None);
            EXPECT_FALSE(MainMenuChildren(e.Name).isEmpty()) << "empty menu";
            break;
        case TMainMenuKind::Window:
            EXPECT_TRUE(e.WindowClass.startsWith(QStringLiteral("Tfrm"))) << e.WindowClass.toStdString();
            EXPECT_NE(e.OpenMode, TMenuOpenMode::None);
            EXPECT_EQ(e.Action, TMenuAction::None);
            EXPECT_TRUE(MainMenuChildren(e.Name).isEmpty());
            break;
        case TMainMenuKind::Action:
            EXPECT_TRUE(e.WindowClass.isEmpty());
            EXPECT_EQ(e.OpenMode, TMenuOpenMode::None);
            EXPECT_NE(e.Action, TMenuAction::None);
            // One action must not stand behind two entries, which also keeps the final count equal
            // to the number of action entries.
            EXPECT_FALSE(actions.contains(int(e.Action))) << "action twice: " << e.Action;
            actions.insert(int(e.Action));
            EXPECT_TRUE(MainMenuChildren(e.Name).isEmpty());
            break;
        }
        // A page of 0 or more asks for a certain page of a dialog, so it makes sense only with the
        // Dialog mode; entries without one hold -1.
        if (e.DialogPage >= 0)
            EXPECT_EQ(e.OpenMode, TMenuOpenMode::Dialog);
    }
    // Raise this number together with the menu when an action gets an entry of its own. An action
    // without an entry would not be noticed by the loop.
    EXPECT_EQ(actions.size(), 13); // every action is on the menu, once
}

// The menu bar: the fourteen top menus in order with their exact captions and
// the number of entries below each (submenus and their entries included).
// Plain is the area's name as the system's overview gives it: the caption
// without blanks and accelerator.
TEST(MainMenuTable, TopMenusInOrderWithTheirEntries)
{
    // Below counts all levels. For NFZ it is 7: five direct entries, one of them the submenu
    // NFZOA, and the two entries inside that submenu.
    struct Top {
        const char *Caption;
        const char *Name;
        const char *Plain;
        int Below;
    };
    // The blanks in Caption are part of the stored text and are compared exactly. The order of the
    // rows is the order on the menu bar.
    const Top tops[] = {
        {" Basic Data(&A) ", "NJB", "Basic Data", 29},
        {"POS (&B) ", "NQT", "POS", 12},
        {" Purchase(&C) ", "NJH", "Purchase", 16},
        {" Sales(&D) ", "NXS", "Sales", 16},
        {" Stock(&E) ", "NCK", "Stock", 31},
        {" Produce(&F) ", "NSC", "Produce", 18},
        {"  Financial (&H)  ", "NCW", "Financial", 20},
        {" CRM(&G) ", "NKH", "CRM", 15},
        {"  Analysis(&I)  ", "NReport", "Analysis", 76},
        {"Mobile Internet(M)", "MobileInternetM1", "Mobile Internet", 5},
        {"   Other Tools(&J)  ", "NFZ", "Other Tools", 7},
        {"  System Management(&K) ", "NXT", "System Management", 15},
        {" Window(&L) ", "NWindow", "Window", 9},
        {"Help(&M)", "NHelp", "Help", 3},
    };
    // An empty parent name asks for the entries without a parent, which are the top menus.
    const QList<const TMainMenuEntry *> got = MainMenuChildren(QString());
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(got.size(), int(std::size(tops)));
    // Matches one letter in brackets at the end of a caption, with any blanks behind it. The
    // ampersand is optional because "Mobile Internet(M)" has none.
    const QRegularExpression accel(QStringLiteral("\\(&?[A-Za-z]\\)\\s*$"));
    int total = 0;
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(tops[i].Name);
        EXPECT_EQ(got[i]->Kind, TMainMenuKind::TopMenu);
        EXPECT_EQ(got[i]->Name, QString::fromUtf8(tops[i].Name));
        EXPECT_EQ(got[i]->Caption, QString::fromUtf8(tops[i].Caption));
        // Works on a copy, since remove changes the string it is called on. " Basic Data(&A) "
        // first becomes " Basic Data" and, once trimmed, "Basic Data".
        EXPECT_EQ(QString(got[i]->Caption).remove(accel).trimmed(), QString::fromUtf8(tops[i].Plain));
        const QString top = got[i]->Name;
        // The top menu would be counted under its own name too, so entries without a parent are
        // left out; it is added as the 1 in the total.
        EXPECT_EQ(countWhere([&](const TMainMenuEntry &e) { return !e.Parent.isEmpty() && topOf(e) == top; }),
                  tops[i].Below);
        total += 1 + tops[i].Below;
    }
    // The Below column adds up to 272, and with the fourteen top menus the table must hold 286
    // entries. An entry whose top menu cannot be found makes this comparison fail.
    EXPECT_EQ(MainMenuEntries().size(), total); // nothing outside the fourteen menus
}

// Every submenu with its menu, caption and number of direct entries.
TEST(MainMenuTable, SubmenusWithTheirDirectEntries)
{
    // Entries counts one level only, unlike the numbers for the top menus.
    struct Sub {
        const char *Name;
        const char *Parent;
        const char *Caption;
        int Entries;
    };
    // OtherData1 has 7 direct entries, among them the submenus N25 and N49, whose two entries each
    // are not part of the 7. For NSC the levels add up to its 18: three submenus holding 4, 1 and
    // 5 entries, and five entries directly below it.
    const Sub subs[] = {
        {"ypeInfo1", "NJB", "Type Info", 5},
        {"OtherData1", "NJB", "Other Data", 7},
        {"N25", "OtherData1", "Company Data", 2},
        {"N49", "OtherData1", "Expense/Income Info", 2},
        {"NJBInitStore", "NJB", "Input Beginning Stock", 3},
        {"NJHReport", "NJH", "Bill Reports", 10},
        {"NXSReport", "NXS", "Bill Reports", 10},
        {"NCKTakeMaterial", "NCK", "Taken-material/Returned-material  Bill", 6},
        {"N72", "NCK", "Stock-taking", 3},
        {"NCKReport", "NCK", "Bill Reports", 12},
        {"NSCMain", "NSC", "Production Plan", 4},
        {"MRP1", "NSC", "MRP运算与分析", 1},
        {"NSCReport", "NSC", "Bill Reports", 5},
        {"NCWReport", "NCW", "Bill Reports", 12},
        {"NKHReport", "NKH", "Client Analysis", 10},
        {"NReportJH", "NReport", "Purchase Summary", 8},
        {"NReportXS", "NReport", "Sales Summary", 8},
        {"NReportCK", "NReport", "Warehouse Summary", 6},
        {"NReportXSProft", "NReport", "Sales gross profit", 4},
        {"NReportPrice", "NReport", "Price analysis", 2},
        {"NReportFinish", "NReport", "State of Order  summary", 4},
        {"NReportCWIO", "NReport", "Income and Expense summary", 4},
        {"NReportCW", "NReport", "Payable  and  Receivable summary", 6},
        {"NReportSC", "NReport", "生产报表统计", 5},
        {"NReportQT", "NReport", "POS sales summary", 13},
        {"Mobileclient1", "MobileInternetM1", "Mobile client", 3},
        {"NFZOA", "NFZ", "OA Message", 2},
        {"NDesign", "NXT", "开发制作", 2},
    };
    // Captions are compared as they stand, double blanks included, so tidying one in the table
    // means changing it here as well.
    for (const Sub &s : subs) {
        SCOPED_TRACE(s.Name);
        const TMainMenuEntry *e = MainMenuEntry(QString::fromUtf8(s.Name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Kind, TMainMenuKind::SubMenu);
        EXPECT_EQ(e->Parent, QString::fromUtf8(s.Parent));
        EXPECT_EQ(e->Caption, QString::fromUtf8(s.Caption));
        EXPECT_EQ(MainMenuChildren(e->Name).size(), s.Entries);
    }
    // The loop looks only at submenus that are listed; this count reports one that was added to
    // the table but not to the list.
    EXPECT_EQ(countWhere([](const TMainMenuEntry &e) { return e.Kind == TMainMenuKind::SubMenu; }),
              int(std::size(subs)));
}

// Entries across all menus, each checked in full: dialogs, windows opened
// each time, hidden entries, actions, odd captions.
TEST(MainMenuTable, SpotChecks)
{
    using K = TMainMenuKind;
    using M = TMenuOpenMode;
    using A = TMenuAction;
    // An action row has an empty Class and the mode None, and a window row has the action None, so
    // all fields can be compared in the same way for both kinds.
    struct Spot {
        const char *Name;
        const char *Parent;
        const char *Caption;
        K Kind;
        const char *Class;
        M Mode;
        A Action;
        bool Hidden;
    };
    // The captions are menu texts in Qt's notation: "Saving && Drawing" appears with a single
    // ampersand, whereas "Close Windows(&l)" marks a shortcut letter. Odd spellings are the
    // expected values and have to match the table.
    const Spot spots[] = {
        {"NJBCompany", "NJB", "Company Info", K::Window, "TfrmOrgan", M::Dialog, A::None, false},
        {"NJBSupplier", "NJB", "Supplier", K::Window, "TfrmSupplierInfo", M::ChildOnce, A::None, false},
        {"NJBClientLevel", "ypeInfo1", "Client Level", K::Window, "TfrmClientLevelInfo", M::ChildOnce,
         A::None, true},
        {"NJBAccount", "OtherData1", "会计科目", K::Window, "TfrmAccountObj", M::Dialog, A::None, true},
        {"NJBPayType", "OtherData1", "Payment Account", K::Window, "TfrmRePayTypeInfo", M::NewEachTime,
         A::None, false},
        {"NJBImport", "NJB", "Import  Base Data", K::Window, "TfrmImportBaseInfo", M::Dialog, A::None, false},
        {"NQTShopTem", "NQT", "Shelves  data", K::Window, "TfrmShopTemInfo", M::ChildOnce, A::None, false},
        {"NQTDayCollate", "NQT", "POS sales daily-balance", K::Window, "TfrmQTDaySale_Total", M::Dialog,
         A::None, false},
        {"NJHReORder", "NJH", "Purchase Return Order", K::Window, "TfrmBuyReturnOrder", M::ChildOnce, A::None,
         true},
        {"N106", "NJHReport", "Payment bill sumammary", K::Window, "TfrmQryJHPayTotal", M::ChildOnce, A::None,
         false},
        {"N101", "NXSReport", "Sales return order lsit", K::Window, "TfrmQryXSReOrderDetail", M::ChildOnce,
         A::None, true},
        {"NCKCombine", "NCK", "Assembling   Bill", K::Window, "TfrmCKCombine", M::ChildOnce, A::None, true},
        {"NSCTakeReOrder", "NCKTakeMaterial", "Returned-material  Bill", K::Window, "TfrmReturnMaterial",
         M::ChildOnce, A::None, false},
        {"NCKInputCheck", "N72", "Input Quantity Bill( sencond method)", K::Window, "TfrmCKInputCheck",
         M::ChildOnce, A::None, false},
        {"NSCMaterBack", "NSC", "产品结构逆向展开", K::Window, "TfrmSCCBOM", M::ChildOnce, A::None, true},
        {"MRP2", "MRP1", "MRP运算", K::Window, "TfrmMRPCalculate", M::Dialog, A::None, false},
        {"j1", "NSCReport", "加工单汇总表", K::Window, "TfrmQrySCManuDetail", M::ChildOnce, A::None, false},
        {"NCWBank", "NCW", "Saving && Drawing", K::Window, "TfrmCWBank", M::ChildOnce, A::None, false},
        {"NCWJhPay", "NCW", "Payment bill", K::Window, "TfrmJHPay", M::ChildOnce, A::None, false},
        {"N158", "NCWReport", "Gathering list", K::Window, "TfrmQryXSReceiveDetail", M::ChildOnce, A::None,
         false},
        {"NKHBaseData", "NKH", "Cient Bisic Data", K::Window, "TfrmKHBaseData", M::ChildOnce, A::None, false},
        {"N14", "NReportCK", "Workshop taken material summary", K::Window, "TfrmQrySCTakeDepGoodsTotal",
         M::ChildOnce, A::None, true},
        {"N212", "NReportXSProft", "Per business sales gross profit bill ", K::Window,
         "TfrmQryXSMLOrderDetail", M::ChildOnce, A::None, false},
        {"NReportBankTotal", "NReport", "Cash && Bank summary", K::Window, "TfrmQryAccountTotal",
         M::ChildOnce, A::None, false},
        {"MobileParameters1", "Mobileclient1", " Mobile Parameters", K::Window, "TfrmMobileSet", M::Dialog,
         A::None, false},
        {"PDAPrint1", "MobileInternetM1", "PDA Print", K::Window, "TfrmPDAPrint2", M::ChildOnce, A::None,
         false},
        {"N55", "NFZ", "Counter", K::Action, "", M::None, A::Calculator, false},
        {"NOASend", "NFZOA", "Send Message", K::Window, "TfrmOASend", M::Dialog, A::None, false},
        {"NXTUser", "NXT", "Operator and Authorization", K::Window, "TfrmUserInfo", M::NewEachTime, A::None,
         false},
        {"NXTChangeUeser", "NXT", "Change Operator", K::Action, "", M::None, A::ChangeOperator, false},
        {"NXTChangeAccount", "NXT", "Change Account-book", K::Action, "", M::None, A::ChangeAccountBook,
         false},
        {"SQL1", "NDesign", "SQL语句编辑器", K::Window, "TfrmSQLMade", M::Dialog, A::None, false},
        {"N45", "NXT", "Exit System", K::Action, "", M::None, A::Exit, false},
        {"l1", "NWindow", "Close Windows(&l)", K::Action, "", M::None, A::CloseActiveWindow, false},
        {"Arrange1", "NWindow", "Arrange(&N)", K::Action, "", M::None, A::ArrangeIcons, false},
        {"N62", "NWindow", "Guid window", K::Window, "TfrmGuidForm", M::NewEachTime, A::None, false},
        {"EasyDesktop1", "NWindow", "Easy Desktop", K::Window, "TfrmMainDock", M::ChildOnce, A::None, false},
        {"CombinationForms1", "NWindow", "Combination Forms", K::Action, "", M::None, A::CombinationForms,
         false},
        {"NHelpDocunment", "NHelp", "Help ", K::Action, "", M::None, A::Help, false},
        {"e1", "NHelp", "Remote assistance", K::Action, "", M::None, A::RemoteAssistance, false},
        {"NHelpAbount", "NHelp", "About", K::Window, "TfrmAbout", M::Dialog, A::None, false},
    };
    for (const Spot &s : spots) {
        SCOPED_TRACE(s.Name);
        const TMainMenuEntry *e = MainMenuEntry(QString::fromUtf8(s.Name));
        // Fatal, so a missing name ends the whole test and the rows after it are not checked in
        // that run.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Parent, QString::fromUtf8(s.Parent));
        EXPECT_EQ(e->Caption, QString::fromUtf8(s.Caption));
        EXPECT_EQ(e->Kind, s.Kind);
        EXPECT_EQ(e->WindowClass, QString::fromUtf8(s.Class));
        EXPECT_EQ(e->OpenMode, s.Mode);
        EXPECT_EQ(e->Action, s.Action);
        // Compared for visible entries as well, so an entry that becomes hidden by mistake is
        // caught here too.
        EXPECT_EQ(e->Hidden, s.Hidden);
    }
}

// Hidden is the entry's own flag and is not passed down. NSC and MRP1 are listed, but MRP2 below
// them is not, and the spot check expects it to be not hidden.
TEST(MainMenuTable, HiddenEntriesAreExactlyThoseBuiltHidden)
{
    // Written in the order of the table, because the lists are compared element by element; moving
    // a hidden entry in the menu means moving it here.
    const QStringList hidden = {// Basic Data
                                "NJBClientLevel", "NJBAccount", "NJBPayKind",
                                // Purchase
                                "NJHReORder", "NJHExpense", "N93", "N94", "N103", "N104",
                                // Sales
                                "NXSReOrder", "NXSExpense", "N100", "N101", "N109", "N110",
                                // Stock
                                "NCKCombine", "NCKDepart", "NCKTakeMaterial",
                                // Produce: the menu, its submenus and its direct entries
                                "NSC", "NSCMaterail", "NSCMaterBack", "NSCMain", "MRP1", "NSCMRP",
                                "NSCMacOrder", "NSCInStore", "NSCReport",
                                // Analysis
                                "N14", "N23", "N245", "N248",
                                // System Management: the developer menu
                                "NDesign"};
    QStringList got;
    for (const TMainMenuEntry &e : MainMenuEntries())
        if (e.Hidden)
            got.append(e.Name);
    // Equality works both ways: a hidden entry that is not listed fails, and so does a listed one
    // that is visible.
    EXPECT_EQ(got, hidden);
}

// Every window entry not listed here opens its window once as a child window.
TEST(MainMenuTable, DialogsAndWindowsOpenedEachTime)
{
    // In table order, like the hidden entries. An entry may be on both lists: NJBAccount and
    // NJBPayKind are hidden and open as dialogs.
    const QStringList dialogs = {// Basic Data
                                 "NJBCompany", "NJBGoodsType", "NJBSupplierType", "NJBClientType",
                                 "NJBDepartment", "NJBAccount", "NJBPayKind", "NJBExpenseType",
                                 "Printbarcode1", "NJBImport",
                                 // POS
                                 "NQTSysSet", "NQTDayCollate",
                                 // Produce
                                 "NSCMpalnChange", "N9", "N12", "MRP2",
                                 // Mobile Internet
                                 "MobileParameters1",
                                 // Other Tools
                                 "Defaultselection1", "NOASend",
                                 // System Management
                                 "NXTChangePSW", "NXTAccountOptions", "NXTSetColumns", "NXTClearData",
                                 "NXTBackUp", "NXTRestore", "AutoBackUp1", "SQL1", "N298",
                                 // Help
                                 "NHelpAbount"};
    // These windows are opened anew at each call, so several of the same class can exist side by
    // side.
    const QStringList eachTime = {"NJBPayType", "NXTUser", "N62"};
    QStringList gotDialogs, gotEachTime;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        if (e.OpenMode == TMenuOpenMode::Dialog)
            gotDialogs.append(e.Name);
        else if (e.OpenMode == TMenuOpenMode::NewEachTime)
            gotEachTime.append(e.Name);
        else if (e.Kind == TMainMenuKind::Window)
            EXPECT_EQ(e.OpenMode, TMenuOpenMode::ChildOnce) << e.Name.toStdString();
    }
    EXPECT_EQ(gotDialogs, dialogs);
    EXPECT_EQ(gotEachTime, eachTime);
}

// The two entries with more than a window and a way: the account-set dialog
// opens on its options page, help has its key.
TEST(MainMenuTable, DialogPageAndShortcut)
{
    // Goes through the whole table instead of looking up two names, so a page or shortcut on some
    // other entry is noticed as well.
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        SCOPED_TRACE(e.Name.toStdString());
        // Page 1 is expected for the options entry, and -1, meaning no page, for the others.
        EXPECT_EQ(e.DialogPage, e.Name == QLatin1String("NXTAccountOptions") ? 1 : -1);
        EXPECT_EQ(e.Shortcut, e.Name == QLatin1String("NHelpDocunment") ? QStringLiteral("F1") : QString());
    }
    const TMainMenuEntry *options = MainMenuEntry(QStringLiteral("NXTAccountOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->WindowClass, QStringLiteral("TfrmCreateAccount"));
    EXPECT_EQ(options->OpenMode, TMenuOpenMode::Dialog);
}

TEST(MainMenuTable, Lookups)
{
    // Component look-ups ignore letter case; unknown and empty names find nothing.
    const TMainMenuEntry *user = MainMenuEntry(QStringLiteral("nxtuser"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Name, QStringLiteral("NXTUser"));
    EXPECT_EQ(MainMenuEntry(QStringLiteral("NXTNoSuchItem")), nullptr);
    // An empty name finds no single entry here, although the same empty name given to
    // MainMenuChildren returns the top menus.
    EXPECT_EQ(MainMenuEntry(QString()), nullptr);

    // Children in menu order; none below a window entry or an unknown name.
    QStringList oa;
    // Only direct children are returned: the submenu NFZOA is in the result, but its entry NOASend
    // is not.
    for (const TMainMenuEntry *e : MainMenuChildren(QStringLiteral("NFZ")))
        oa.append(e->Name);
    EXPECT_EQ(oa, (QStringList{"Defaultselection1", "NFZAffic", "NFZMemory", "NFZOA", "N55"}));
    // An entry without children and a name that does not exist give the same empty list, so a
    // caller who has to tell them apart must ask MainMenuEntry.
    EXPECT_TRUE(MainMenuChildren(QStringLiteral("NJBSupplier")).isEmpty());
    EXPECT_TRUE(MainMenuChildren(QStringLiteral("NoSuchMenu")).isEmpty());
}

TEST(MainMenuTable, WindowNames)
{
    // A window's name is its class without the leading "T": TfrmBuyOrder becomes frmBuyOrder.
    // Underscores and digits stay, and an empty class gives an empty name instead of failing.
    const struct {
        const char *Class;
        const char *Name;
    } cases[] = {
        {"TfrmBuyOrder", "frmBuyOrder"},
        {"TfrmQTDaySale_Total", "frmQTDaySale_Total"},
        {"TfrmPDAPrint2", "frmPDAPrint2"},
        {"frmBuyOrder", "frmBuyOrder"}, // no leading "T": as it stands
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowName(QString::fromUtf8(c.Class)), QString::fromUtf8(c.Name)) << c.Class;

    // Entries sharing a class share the window that is opened once.
    EXPECT_EQ(WindowName(MainMenuEntry(QStringLiteral("NQTEmployee"))->WindowClass),
              WindowName(MainMenuEntry(QStringLiteral("NJBEmployee"))->WindowClass));
}

TEST(MainMenuTable, ActionNamesAreStableAndDistinct)
{
    // None must have an empty name, and three names are fixed to the letter. The loop below asks
    // of the others only that they are there and differ.
    EXPECT_EQ(MenuActionName(TMenuAction::None), QString());
    EXPECT_EQ(MenuActionName(TMenuAction::ChangeOperator), QStringLiteral("ChangeOperator"));
    EXPECT_EQ(MenuActionName(TMenuAction::ChangeAccountBook), QStringLiteral("ChangeAccountBook"));
    EXPECT_EQ(MenuActionName(TMenuAction::Exit), QStringLiteral("Exit"));
    QSet<QString> names;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        // Menus and windows carry the action None, whose empty name would fail the first check
        // below.
        if (e.Kind != TMainMenuKind::Action)
            continue;
        const QString n = MenuActionName(e.Action);
        EXPECT_FALSE(n.isEmpty()) << e.Name.toStdString();
        // Another test makes sure that no action is on the menu twice, so a name met again here
        // means that two different actions share it.
        EXPECT_FALSE(names.contains(n)) << n.toStdString();
        names.insert(n);
    }
}
