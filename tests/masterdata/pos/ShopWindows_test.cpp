/*
 * Drives the shop, shelf and cashier windows as a user would and checks what reaches the database.
 * A test sets inDialog to the steps for the edit dialog and then clicks Add, Modify or View on the
 * list; the click runs those steps, and the outcome is read back with SQL or from the recorded
 * messages. Answers to message boxes are queued before the action that asks. The expected values
 * rest on the demo data, such as shop S01, cashier 001 and their numbers.
 */
#include "../MasterDataFixture.h"
#include "../records/RecordListTest.h"
#include "common/CashierRights.h"
#include "common/Password.h"
#include "core/windows/MainMenuTable.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/lookup/SelectPickers.h"
#include "masterdata/pos/ShopWindows.h"
#include "masterdata/records/RecordWindows.h"
#include "platform/db/DataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace
{
using ShopList = ScriptedList<TfrmShopInfo, TfrmShopInfoEdit>;
using ShelfList = ScriptedList<TfrmShopTemInfo, TfrmShopTemEdit>;
using CashierList = ScriptedList<TfrmCashierInfo, TfrmCashierEdit>;

// Picks an entry by its caption. The assertion leaves only this helper: with an unknown caption
// the test is marked failed, the combo keeps its old entry and the caller goes on.
void choose(QComboBox *combo, const QString &caption)
{
    const int i = combo->findText(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    combo->setCurrentIndex(i);
}

// The boxes of the "Authorization" group that are ticked, by RightID.
QList<int> ticked(const TfrmCashierEdit &d)
{
    QList<int> ids;
    // Box i belongs to entry i of CashierRights(), so the index is a position and not a RightID:
    // right 10 sits at index 7, before right 8.
    for (int i = 0; i < d.RightBoxes.size(); ++i)
        if (d.RightBoxes.at(i)->isChecked())
            ids << CashierRights().at(i).RightID;
    return ids;
}
} // namespace

class ShopWindows : public MasterDataPg
{
protected:
    // One string per granted right. The callers compare with lists such as 1, 3, 10, which relies
    // on RightID sorting as a number.
    QStringList rights(const QString &cashierNo) const
    {
        return rowsOf(db(), "select RightID from QTCashierRight where CashierNo = '" + cashierNo + "' order by RightID");
    }
    // A cashier without a password reads as an empty string, not as null, so the tests can compare
    // it directly.
    QString password(const QString &code) const
    {
        return sqlScalar(db(), "select coalesce(Password, '') from QTCashier where CashierCode = :c", {{"c", code}})
            .toString();
    }
    // The tests also use this to see whether a cashier exists: an empty result means there is no
    // row with that code.
    QString cashierNo(const QString &code) const
    {
        return sqlScalar(db(), "select CashierNo from QTCashier where CashierCode = :c", {{"c", code}}).toString();
    }
    // Adds a cashier of the demo shop through the dialog; the boxes of
    // `grant` are ticked. True when it was saved.
    bool addCashier(const QString &code, const QString &typedPassword, const QList<int> &grant = {})
    {
        // This list is separate from any list the calling test has open, so a list opened earlier
        // must be queried again before it can find the new cashier.
        CashierList w;
        w.show();
        bool saved = false;
        w.inDialog = [&](TfrmCashierEdit &d) {
            d.suidbCashierCode->setText(code);
            d.suidbCashierNAme->setText("Cashier " + code);
            choose(d.suidbShop, "Market Street Shop");
            d.suidbPassword->setText(typedPassword);
            // Each box is set both ways, so the result doesn't depend on what a new dialog has
            // ticked.
            for (int i = 0; i < d.RightBoxes.size(); ++i)
                d.RightBoxes.at(i)->setChecked(grant.contains(CashierRights().at(i).RightID));
            saved = d.Save();
        };
        // The dialog runs inside this call, so `saved` holds its result when the call returns; it
        // stays false if no dialog opened.
        w.AddClick();
        return saved;
    }
};

TEST_F(ShopWindows, MenuEntriesAndLookupsOpenRegisteredWindows)
{
    // Captions are compared whole, including the two blanks in "Shelves  data". A caption that
    // isn't in the menu leaves className empty.
    for (const QString &caption : {QString("Shop data"), QString("Shelves  data"), QString("Cashier data")}) {
        SCOPED_TRACE(caption.toStdString());
        QString className;
        for (const TMainMenuEntry &e : MainMenuEntries())
            if (e.Caption == caption)
                className = e.WindowClass;
        EXPECT_TRUE(WindowRegistry::instance().contains(className)) << className.toStdString();
    }
    for (LookupKind kind : {LookupKind::Shop, LookupKind::Cashier})
        EXPECT_TRUE(WindowRegistry::instance().contains(LookupKindOf(kind).picker));

    // The shop lookup opens its picker with the add button on and hands back
    // the picked shop.
    QString caption;
    bool canAdd = false;
    // Acts as the user in the modal picker. LookupShop blocks until the picker closes, so the
    // caption and the add flag are copied out here and checked after it returns.
    ScopedModalRunner runner([&](QWidget *w) {
        auto *picker = qobject_cast<TfrmMasterDataSelect *>(w);
        ASSERT_NE(picker, nullptr);
        picker->show();
        caption = picker->windowTitle();
        canAdd = picker->CanEdit();
        // SelectClick hands back the current row, so the cursor must stand on S01 first.
        ASSERT_TRUE(picker->dtsSelect->locate("ShopCode", "S01"));
        picker->SelectClick();
    });
    DataSet ds;
    EXPECT_TRUE(LookupShop("ShopCode", "", "", ds));
    EXPECT_EQ(caption, QString::fromUtf8("选择零售店"));
    EXPECT_TRUE(canAdd);
    EXPECT_EQ(ds.text("ShopNo"), "1111000001");
    DataSet cashier;
    EXPECT_TRUE(LookupCashier("CashierCode", "001", "", cashier));
    EXPECT_EQ(cashier.text("CashierNo"), "1111000001");
    // The lookup must not pass the password column on to the window that called it.
    EXPECT_FALSE(cashier.hasField("Password"));
}

// The one rights table, as the till and the dialog read it.
TEST_F(ShopWindows, TheAuthorizationGroupIsTheRightsTableInBoxOrder)
{
    struct Row {
        int id;
        const char *box, *caption;
    } const expected[] = {
        {1, "suichkCurrClass", "Take over the shift "},   {2, "suichkChangeClass", "Hand over the shift"},
        {3, "suichkSale", "Sales"},                        {4, "siuchkQrySale", "Look Sales list"},
        {5, "suiChkChangePWd", "Change password"},         {6, "suichkSysSet", "Parameter setting"},
        {7, "suichkQryGoods", "Look Goods"},               {10, "suichkReturn", "Goods return"},
        {8, "suichkDiscount", "Discount"},                 {9, "suichkChangePrice", "Modify selling price"},
        {11, "suichkGive", "Present"},                     {12, "suichkAdd", "Offsetting mark"},
        {13, "suichkOpenBox", "Open cash drawer"},         {14, "suichkQryVIPCards", "Look member data"},
        {15, "suichkAdjustAmount", "Decimal deduction amount"},
        {16, "suiChkADDAmount", "Add money to member card"},
        {17, "suiChkChangeCardPsw", "Change member card password"},
        {18, "siuchkQryStore", "Goods Qty"},
    };
    const QList<CashierRight> &table = CashierRights();
    // Both size checks stop the test, because the loop below uses one index for the table, the
    // boxes and the expected rows.
    ASSERT_EQ(table.size(), int(std::size(expected)));
    TfrmCashierEdit d;
    // Direct children only, in the order the group holds them; the loop compares that order with
    // the table.
    const QList<QCheckBox *> boxes = d.suiGroupBox1->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(boxes.size(), table.size());
    EXPECT_EQ(d.suiGroupBox1->title(), "Authorization");
    for (int i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.at(i).RightID, expected[i].id);
        EXPECT_EQ(table.at(i).checkBox, expected[i].box);
        EXPECT_EQ(table.at(i).caption, expected[i].caption);
        EXPECT_EQ(boxes.at(i)->objectName(), expected[i].box);
        EXPECT_EQ(boxes.at(i)->text(), expected[i].caption);
        // Compares addresses, not contents: the lookup has to return the entry inside the one
        // shared table and not a copy of it.
        EXPECT_EQ(FindCashierRight(expected[i].id), &table.at(i));
    }
    // 0 and 19 lie just outside the ids 1 to 18.
    EXPECT_EQ(FindCashierRight(0), nullptr);
    EXPECT_EQ(FindCashierRight(19), nullptr);
}

TEST_F(ShopWindows, RightsAreRewrittenWithTheCashierAndOnlyOutsideViewing)
{
    // The demo cashier holds every right.
    EXPECT_EQ(rights("1111000001").size(), 18);

    // No box ticked: no rows, so the till grants nothing.
    ASSERT_TRUE(addCashier("002", "pw"));
    const QString no = cashierNo("002");
    EXPECT_TRUE(rights(no).isEmpty());

    // Opened after cashier 002 was saved, so the list already holds the row that `edit` looks for.
    CashierList w;
    w.show();
    // Opens the dialog of cashier 002 and runs `body` in it, by View for efShow and by Modify for
    // any other flag. The buttons work on the current row, so the cursor is put back on 002 each
    // time.
    auto edit = [&](int flag, const std::function<void(TfrmCashierEdit &)> &body) {
        ASSERT_TRUE(w.dtsBaseData->locate("CashierCode", "002"));
        w.inDialog = body;
        if (flag == TfrmRootSet::efShow)
            w.ViewClick();
        else
            w.ModifyClick();
    };
    // "Choose all" writes the eighteen rows.
    edit(TfrmRootSet::efChange, [](TfrmCashierEdit &d) {
        // Shows that the empty set of rights was read back, before all boxes are ticked.
        EXPECT_TRUE(ticked(d).isEmpty());
        d.btnChooseAll->click();
        EXPECT_TRUE(d.Save());
    });
    EXPECT_EQ(rights(no).size(), 18);
    // Clearing one box removes exactly that row.
    edit(TfrmRootSet::efChange, [](TfrmCashierEdit &d) {
        EXPECT_EQ(ticked(d).size(), 18);
        // This box is right 10, the one left out of the expected list below.
        d.findChild<QCheckBox *>("suichkReturn")->setChecked(false);
        EXPECT_TRUE(d.Save());
    });
    QStringList allBut10;
    for (int id = 1; id <= 18; ++id)
        if (id != 10)
            allBut10 << QString::number(id);
    EXPECT_EQ(rights(no), allBut10);
    // Viewing: the boxes are off and neither button changes them.
    edit(TfrmRootSet::efShow, [](TfrmCashierEdit &d) {
        EXPECT_FALSE(d.RightBoxes.first()->isEnabled());
        d.btnClearAll->click();
        // 17 boxes are still ticked, so the click on "clear all" did nothing.
        EXPECT_EQ(ticked(d).size(), 17);
        // The boxes are now emptied directly. If "choose all" worked while viewing, its click
        // would tick all 18 again, so an empty result proves that this button is off too.
        d.CheckAllRights(false); // the operation itself still works
        d.btnChooseAll->click();
        EXPECT_TRUE(ticked(d).isEmpty());
        EXPECT_FALSE(d.Save());
    });
    // The boxes were emptied on the screen, but the refused save wrote none of that to the table.
    EXPECT_EQ(rights(no), allBut10);

    // A save the database refuses keeps the rights as they were.
    sqlExec(db(), "update QTCashier set CashierCode = '003' where CashierCode = '001'");
    edit(TfrmRootSet::efChange, [&](TfrmCashierEdit &d) {
        // All boxes are cleared along with the clashing code. If the rights were rewritten apart
        // from the cashier row, they would be gone after the failed save; 17 rows left means both
        // are kept or changed together.
        d.btnClearAll->click();
        d.suidbCashierCode->setText("003");
        messages.clear();
        EXPECT_FALSE(d.Save());
        EXPECT_EQ(messages.texts(),
                  QStringList{"Saving the data has failed , The same code and bar code and name exists ."});
        EXPECT_EQ(d.focusWidget(), d.suidbCashierCode);
        messages.answer(MsgAnswer::Yes); // leaving without saving
    });
    EXPECT_EQ(rights(no), allBut10);
}

TEST_F(ShopWindows, DeletingACashierTakesItsRightsOrLeavesBoth)
{
    ASSERT_TRUE(addCashier("002", "pw", {1, 3, 10}));
    // Read now, because the number can't be looked up by code once the cashier is deleted, and the
    // last checks still need it.
    const QString no = cashierNo("002");
    CashierList w;
    // The log text checked at the end is made from this name.
    w.setModuleCName("Cashier data");
    w.show();

    // The database refuses: the rights stay with the cashier.
    sqlExec(db(), "create function refuse_delete() returns trigger language plpgsql as"
                  " $$ begin raise exception 'in use'; end $$");
    sqlExec(db(), "create trigger keep before delete on QTCashier for each row execute function refuse_delete()");
    ASSERT_TRUE(w.dtsBaseData->locate("CashierCode", "002"));
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    // The question comes first and the refusal follows, so the error is met only after the user
    // agreed.
    EXPECT_EQ(messages.texts(), (QStringList{"Are you sure to delete the data?",
                                             "The data has set up the business relation, it can not be deleted."}));
    EXPECT_EQ(rights(no), (QStringList{"1", "3", "10"}));
    EXPECT_FALSE(cashierNo("002").isEmpty());

    // "No" keeps everything.
    sqlExec(db(), "drop trigger keep on QTCashier");
    // The trigger is gone, so nothing but the answer can stop this delete.
    messages.answer(MsgAnswer::No);
    w.DeleteClick();
    EXPECT_EQ(rights(no).size(), 3);

    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_TRUE(cashierNo("002").isEmpty());
    EXPECT_TRUE(rights(no).isEmpty());
    // Exactly one entry, although the delete button was clicked three times: the refused and the
    // declined attempt leave nothing in the log. The text joins the module name and the cashier
    // number without a blank.
    EXPECT_EQ(rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like 'Delete%'"),
              QStringList{"Delete Cashier data" + no});
    // The open list has lost the row too, without a query from the test.
    EXPECT_FALSE(w.dtsBaseData->locate("CashierCode", "002"));
}

TEST_F(ShopWindows, CashierPasswordsAreStoredAsHashesAndNeverShown)
{
    // A new cashier needs a password; the checks come in their order.
    CashierList w;
    w.show();
    w.inDialog = [&](TfrmCashierEdit &d) {
        // Each row leaves out one value and fills in the other three, so the message and the focus
        // can come only from that value. The dialog stays open after a refused save, and each pass
        // sets all four values again.
        struct Check {
            QString code, name, password;
            bool shop;
            QString text;
            QWidget *focus;
        } const checks[] = {
            {"", "Ann", "pw", true, "The code can not be empty!!", d.suidbCashierCode},
            {"002", "", "pw", true, "The name can not empty!", d.suidbCashierNAme},
            {"002", "Ann", "", true, "The password can not be empty!", d.suidbPassword},
            {"002", "Ann", "pw", false, "The shop can not be empty!!", d.suidbShop},
        };
        for (const Check &c : checks) {
            SCOPED_TRACE(c.text.toStdString());
            messages.clear();
            d.suidbCashierCode->setText(c.code);
            d.suidbCashierNAme->setText(c.name);
            d.suidbPassword->setText(c.password);
            if (c.shop)
                choose(d.suidbShop, "Market Street Shop");
            else
                d.dtsBaseInfo->setValue("ShopNo", QVariant());
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
            EXPECT_EQ(d.focusWidget(), c.focus);
        }
        messages.answer(MsgAnswer::Yes); // leaving without saving
    };
    w.AddClick();
    EXPECT_TRUE(cashierNo("002").isEmpty());

    ASSERT_TRUE(addCashier("002", "s3cret"));
    const QString first = password("002");
    EXPECT_NE(first, "s3cret");
    // The stored text goes first and the typed one second. The next line shows that upper and
    // lower case count.
    EXPECT_TRUE(VerifyPassword(first, "s3cret"));
    EXPECT_FALSE(VerifyPassword(first, "S3cret"));

    // addCashier worked in a list of its own, so this one doesn't know cashier 002 yet.
    w.Requery();
    // Changes cashier 002 with the given text in the password box. The steps refer to `typed`,
    // which lives only for this call, so inDialog must be set anew before the next click, as is
    // done for cashier 001 below.
    auto change = [&](const QString &typed) {
        ASSERT_TRUE(w.dtsBaseData->locate("CashierCode", "002"));
        w.inDialog = [&](TfrmCashierEdit &d) {
            // The dialog opens with an empty box and never holds the hash.
            EXPECT_TRUE(d.suidbPassword->text().isEmpty());
            EXPECT_FALSE(d.dtsBaseInfo->hasField("Password"));
            EXPECT_EQ(d.suidbPassword->echoMode(), QLineEdit::Password);
            // The name changes each time, so even with an empty password box there is a real
            // change to save, and the stored password must survive that update.
            d.suidbCashierNAme->setText("Ann " + typed);
            d.suidbPassword->setText(typed);
            EXPECT_TRUE(d.Save());
        };
        w.ModifyClick();
    };
    // An empty box keeps the stored password.
    change("");
    EXPECT_EQ(password("002"), first);
    // A typed text replaces the password: the stored value differs from the first one and verifies
    // against the new text.
    change("n3w");
    EXPECT_NE(password("002"), first);
    EXPECT_TRUE(VerifyPassword(password("002"), "n3w"));

    // The demo cashier has none and keeps none after a change.
    ASSERT_TRUE(w.dtsBaseData->locate("CashierCode", "001"));
    // Saved without a password. That is refused only when a cashier is added, so a cashier who has
    // none can still be changed.
    w.inDialog = [](TfrmCashierEdit &d) { EXPECT_TRUE(d.Save()); };
    w.ModifyClick();
    EXPECT_EQ(password("001"), "");
    // The column takes nothing but a hash.
    EXPECT_THROW(sqlExec(db(), "update QTCashier set Password = 'plain' where CashierCode = '001'"), DbError);
}

TEST_F(ShopWindows, ShopCodesAreOneToSevenCharactersAndUnique)
{
    ShopList w;
    w.show();
    // The rows run one after the other in a single add dialog, and only the last one saves. Eight
    // characters are refused and seven pass, which fixes the limit. "s01" clashes with the demo
    // shop S01, so upper and lower case make no difference between codes.
    struct Case {
        QString code, name;
        bool store;
        QString text; // empty: saved
    } const cases[] = {
        {"", "North", true, "The code can not be empty!"},
        {"N1", "", true, "The name can not be empty!"},
        {"N1", "North", false, "The Shop warehouse can not be empty!"},
        {"ABCDEFGH", "North", true, "The length of code can not be more than 7!"},
        {"s01", "North", true, "saving data has failed. The same code exists!"},
        {"ABCDEFG", "North", true, ""},
    };
    w.inDialog = [&](TfrmShopInfoEdit &d) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.code.toStdString() + " " + c.text.toStdString());
            messages.clear();
            d.suidbShopCode->setText(c.code);
            d.suidbShopNAme->setText(c.name);
            if (c.store)
                choose(d.suidbStore, "Shop Warehouse");
            else
                d.dtsBaseInfo->setValue("StoreNo", QVariant());
            const bool saved = d.Save();
            EXPECT_EQ(saved, c.text.isEmpty());
            if (!saved) {
                EXPECT_EQ(messages.texts(), QStringList{c.text});
                // The focus goes to the field at fault: the warehouse when it is missing, the name
                // when it is empty, and otherwise the code, be it empty, too long or taken.
                EXPECT_EQ(d.focusWidget(), c.store ? static_cast<QWidget *>(c.name.isEmpty() ? d.suidbShopNAme
                                                                                              : d.suidbShopCode)
                                                   : d.suidbStore);
            }
        }
    };
    w.AddClick();
    // One row only, so none of the refused attempts left a shop named North behind.
    EXPECT_EQ(rowsOf(db(), "select ShopCode, ShopName, StoreNo, IsRegist from QTShop where ShopName = 'North'"),
              QStringList{"ABCDEFG|North|1111000002|0"});
    // Saving raised the download counter above every shop.
    EXPECT_EQ(sqlScalar(db(), "select max(DownLogNo) from QTShop").toInt(),
              sqlScalar(db(), "select DownLogNo from QTShop where ShopCode = 'ABCDEFG'").toInt());

    // "In use" cleared makes the shop free for a till again.
    sqlExec(db(), "update QTShop set IsRegist = 1 where ShopCode = 'S01'");
    // The flag was set by SQL, so the list has to read the shop again before the dialog can show
    // it ticked.
    w.Requery();
    ASSERT_TRUE(w.dtsBaseData->locate("ShopCode", "S01"));
    w.inDialog = [](TfrmShopInfoEdit &d) {
        EXPECT_TRUE(d.suidbIsRegist->isChecked());
        d.suidbIsRegist->setChecked(false);
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    EXPECT_EQ(sqlScalar(db(), "select IsRegist from QTShop where ShopCode = 'S01'").toInt(), 0);
}

TEST_F(ShopWindows, ShelfCodesAreUniqueWithinTheirShop)
{
    ShelfList w;
    w.show();
    w.inDialog = [&](TfrmShopTemEdit &d) {
        // The demo shop already has a shelf 01, so the fourth row is refused by the code alone;
        // the last row differs from it only in the code and is saved.
        struct Case {
            QString code, name;
            bool shop;
            QString text;
        } const cases[] = {
            {"", "Fruit", true, "The code can not be empty!"},
            {"03", "", true, "The name can not be empty!"},
            {"03", "Fruit", false, "The shop can not be empty!"},
            {"01", "Fruit", true, "Saving the data has failed , The same code and bar code and name exists ."},
            {"03", "Fruit", true, ""},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            messages.clear();
            d.suidbShopTemCode->setText(c.code);
            d.suidbShopTemNAme->setText(c.name);
            if (c.shop)
                choose(d.suidbShop, "Market Street Shop");
            else
                d.dtsBaseInfo->setValue("ShopNo", QVariant());
            EXPECT_EQ(d.Save(), c.text.isEmpty());
            if (!c.text.isEmpty())
                EXPECT_EQ(messages.texts(), QStringList{c.text});
        }
    };
    w.AddClick();
    EXPECT_EQ(rowsOf(db(), "select ShopTemCode, ShopTemName, ShopNo from QTShopTem where ShopTemName = 'Fruit'"),
              QStringList{"03|Fruit|1111000001"});
    // The same code in another shop is another shelf.
    sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('1111000002', 'S02', 'Harbour', "
                  "'1111000001')");
    // sqlExec throws when the database refuses a statement, so this insert is itself the check: a
    // rule that made codes unique over all shops would fail the test here.
    sqlExec(db(), "insert into QTShopTem (ShopTemNo, ShopTemCode, ShopTemName, ShopNo) values ('1111000009', '01', "
                  "'Drinks', '1111000002')");
}

// "New" puts in the row its dialog saved, and nothing after a cancel.
TEST_F(ShopWindows, NewButtonsPutInTheRowTheirDialogSaved)
{
    // Takes number 1111000005, so the shops saved below get the numbers after it: N1 gets
    // 1111000006, N2 1111000007 and N3 1111000008. When two shops are saved, the cashier gets the
    // last one.
    sqlExec(db(), "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('1111000005', 'ZZ', 'Zeta', "
                  "'1111000001')");
    struct Case {
        const char *what;
        QStringList codes; // shops saved in the sub-dialog, one after the other
        QString expected;  // the cashier's shop afterwards
    } const cases[] = {
        {"cancelled", {}, "1111000001"},
        {"one saved", {"N1"}, "1111000006"},
        {"two saved, going on adding", {"N2", "N3"}, "1111000008"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        // Two dialogs are nested here: w.inDialog works the cashier dialog, and this runner works
        // the shop dialog that btnNewShop opens on top of it.
        ScopedModalRunner runner([&](QWidget *w) {
            ++runs;
            auto *d = qobject_cast<TfrmShopInfoEdit *>(w);
            ASSERT_NE(d, nullptr);
            d->show();
            EXPECT_EQ(d->EditFlag(), TfrmRootSet::efAdd);
            // Ticked only when two codes follow, so that the dialog stays open after the first
            // save.
            d->suichkContinue->setChecked(c.codes.size() > 1);
            for (const QString &code : c.codes) {
                d->suidbShopCode->setText(code);
                d->suidbShopNAme->setText("Shop " + code);
                choose(d->suidbStore, "Main Warehouse");
                EXPECT_TRUE(d->Save());
            }
            // The dialog may still be open, as after a cancel or while going on adding. It has to
            // be closed here or the click on "New" would not return; the answer is queued first
            // for the question about leaving.
            if (d->isVisible()) {
                messages.answer(MsgAnswer::Yes);
                d->close();
            }
        });
        CashierList w;
        w.show();
        ASSERT_TRUE(w.dtsBaseData->locate("CashierCode", "001"));
        w.inDialog = [&](TfrmCashierEdit &d) {
            d.btnNewShop->click();
            // The new shop must reach both the record and the combo; the query after ModifyClick
            // shows that it is also saved.
            EXPECT_EQ(d.dtsBaseInfo->text("ShopNo"), c.expected);
            EXPECT_EQ(d.suidbShop->currentData().toString(), c.expected);
            EXPECT_GE(d.suidbShop->findData("1111000005"), 0); // the list is read again
            EXPECT_TRUE(d.Save());
        };
        w.ModifyClick();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(sqlScalar(db(), "select ShopNo from QTCashier where CashierCode = '001'").toString(), c.expected);
        // Back to the demo shop, so that each pass starts alike and a "New" without effect would
        // show as 1111000001.
        sqlExec(db(), "update QTCashier set ShopNo = '1111000001' where CashierCode = '001'");
    }

    // The shop dialog's "New" adds a warehouse the same way; viewing opens nothing.
    int runs = 0;
    // Stays in place for both the view and the change below, so a `runs` of 0 after viewing shows
    // that the button opened no dialog.
    ScopedModalRunner runner([&](QWidget *w) {
        ++runs;
        auto *d = qobject_cast<TfrmStoreEdit *>(w);
        ASSERT_NE(d, nullptr);
        d->show();
        d->suidbCode->setText("W9");
        d->suidbName->setText("Depot");
        EXPECT_TRUE(d->Save());
    });
    ShopList shops;
    shops.show();
    ASSERT_TRUE(shops.dtsBaseData->locate("ShopCode", "S01"));
    shops.inDialog = [](TfrmShopInfoEdit &d) { d.btnNewStore->click(); };
    shops.ViewClick();
    EXPECT_EQ(runs, 0);
    shops.inDialog = [](TfrmShopInfoEdit &d) {
        d.btnNewStore->click();
        // The combo shows the warehouse by its new name, so its list was read again after the
        // dialog saved.
        EXPECT_EQ(d.suidbStore->currentText(), "Depot");
        EXPECT_TRUE(d.Save());
    };
    shops.ModifyClick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rowsOf(db(), "select s.StoreCode from QTShop p join JBStore s on s.StoreNo = p.StoreNo"
                           " where p.ShopCode = 'S01'"),
              QStringList{"W9"});
}
