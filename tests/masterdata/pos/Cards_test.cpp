/*
 * Drives the member card and top-up windows the way a user would and checks both the messages
 * shown and the rows left in PostgreSQL. A test hands its list window a callback, then calls the
 * add or modify action; the callback runs inside the edit dialog that opens, fills the boxes and
 * calls Save. When Save is refused the dialog stays open, so the callback queues a Yes for the
 * question asked on leaving. The last test skips the windows and calls the crediting function from
 * two connections at once.
 */
#include "../MasterDataFixture.h"
#include "../records/RecordListTest.h"
#include "common/Password.h"
#include "core/framework/DataBinding.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/lookup/SelectPickers.h"
#include "masterdata/pos/CardTopUp.h"
#include "masterdata/pos/CardWindows.h"
#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <thread>

namespace
{
using CardList = ScriptedList<TfrmCardsInfo, TfrmCardsInfoEdit>;
using TopUpList = ScriptedList<TfrmAddCardAmount, TfrmAddCardAmountEdit>;

// These texts are compared exactly, so the double space in the two top-up messages is part of what
// is expected.
const QString Saved = QStringLiteral("Saving the data has succeeded!");
const QString TopUpSaved = QStringLiteral("Adding  money has succeeded!");
const QString TopUpFailed = QStringLiteral("Adding  money has failed!");

// Picks an entry by its exact caption. The assertion leaves only this helper when the caption is
// missing: the test is marked failed, but the caller carries on with the combo unchanged.
void choose(QComboBox *combo, const QString &caption)
{
    const int i = combo->findText(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    combo->setCurrentIndex(i);
}

// Types a new card's required values.
void typeCard(TfrmCardsInfoEdit &d, const QString &code, const QString &type = "Saving card",
              const QString &method = "Consume at member price")
{
    d.suidbCardNo->setText(code);
    choose(d.suidbCardType, type);
    choose(d.suidbtDiscountType, method);
}
} // namespace

// Gives each test the same three cards: S50 can be topped up, C00 is refused for its type and X00
// for its stop flag. The expected balances in the tests are worked out from the 50, 0 and 90 set
// here.
class Cards : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        LoginContext.UserNo = QStringLiteral("001"); // the administrator: adding is a guarded right
        // This name turns up again in the expected rows, as SendOperator of new cards and Operator
        // of top-ups.
        LoginContext.UserName = QStringLiteral("Administrator");
        // Only the test's own top-ups (the demo set has one).
        sqlExec(db(), "delete from QTAddCardAmount");
        // A saving card with 50, a common card, a stopped saving card.
        sqlExec(db(), "insert into QTCards (CardNo, CardsCode, CardType, SalesType, Amount, StopFlag, DownLogNo) values"
                      " ('T1', 'S50', 'Saving card', 'Consume at member price', 50, 0, 7),"
                      " ('T2', 'C00', 'Common card', 'Consume at member price', 0, 0, 8),"
                      " ('T3', 'X00', 'Saving card', 'Consume at member price', 90, 1, 9)");
    }
    // The column text is pasted into the statement, so callers may pass an expression such as a
    // coalesce. The cast binds tighter than operators, so an expression using them would need its
    // own parentheses. The code is bound as a parameter.
    QString card(const QString &code, const QString &column) const
    {
        return sqlScalar(db(), "select " + column + "::text from QTCards where CardsCode = :c", {{"c", code}}).toString();
    }
    double balance(const QString &code) const { return card(code, "Amount").toDouble(); }
    // Taken before a change as a baseline. A card whose DownLogNo is later above it has been given
    // a fresh number, higher than that of any card at that time.
    qint64 maxDownLog() const { return sqlScalar(db(), "select max(DownLogNo) from QTCards").toLongLong(); }
    // Gives one string per top-up with the columns joined by a bar, oldest number first. The
    // float8 casts drop trailing zeros, so 100.00 reads as 100, and the date is compared on the
    // server, so no date has to be written into the expected text.
    QStringList topUps() const
    {
        return rowsOf(db(), "select CardsCode, Amount::float8, EndAmount::float8, Operator, AddDate = current_date"
                            " from QTAddCardAmount order by AddCardNo");
    }

    // Adds a top-up through the dialog: the typed card, then the amount.
    void topUp(TopUpList &w, const QString &code, const QString &amount, bool expectSaved = true)
    {
        // The callback refers to this call's arguments and stays in the window afterwards, so a
        // new one has to be set before the next dialog opens.
        w.inDialog = [&](TfrmAddCardAmountEdit &d) {
            d.suidbCardNo->setText(code);
            // The typed code has to be looked up before Save. Without a direct match this opens
            // the pick dialog, which the test must be ready to answer.
            d.SelectCard();
            d.suidbAddAmount->setText(amount);
            EXPECT_EQ(d.Save(), expectSaved);
            if (!expectSaved)
                messages.answer(MsgAnswer::Yes); // leave without saving
        };
        w.AddClick();
    }
    // Changes the current top-up of the list.
    void changeTopUp(TopUpList &w, const std::function<void(TfrmAddCardAmountEdit &)> &change)
    {
        w.inDialog = change;
        w.ModifyClick();
    }
};

// The refused cases follow the order of the checks in Save: each fills in enough to pass the
// earlier ones and fail the next. As exactly one message is expected, a refused check must also
// stop the ones after it. The taken code comes last and differs from S50 only in case, yet still
// collides.
TEST_F(Cards, CardSaveChecksInOrder)
{
    CardList w;
    w.show();
    struct Case {
        const char *what;
        std::function<void(TfrmCardsInfoEdit &)> type;
        QString text; // empty: saved
        // Left empty for the cases that save, where it must not be called.
        std::function<QWidget *(TfrmCardsInfoEdit &)> focus;
    } cases[] = {
        {"no code", [](TfrmCardsInfoEdit &) {}, "The Member card ID can not be empty!",
         [](TfrmCardsInfoEdit &d) { return d.suidbCardNo; }},
        {"no card type", [](TfrmCardsInfoEdit &d) { d.suidbCardNo->setText("N1"); },
         "The Card type can not be empty!", [](TfrmCardsInfoEdit &d) { return d.suidbCardType; }},
        {"no concession method",
         [](TfrmCardsInfoEdit &d) {
             d.suidbCardNo->setText("N1");
             choose(d.suidbCardType, "Common card");
         },
         "The Concession method can not be empty!", [](TfrmCardsInfoEdit &d) { return d.suidbtDiscountType; }},
        {"valid on the delivering day",
         [](TfrmCardsInfoEdit &d) {
             // The delivering day itself is refused; N2 below shows that one day later is the
             // first date accepted.
             typeCard(d, "N1");
             d.suidbBeginDate->setDate(d.siudbSendDate->date());
         },
         "The Valid date can not be less than the date of delivering card",
         [](TfrmCardsInfoEdit &d) { return d.suidbBeginDate; }},
        {"user-defined without discount", [](TfrmCardsInfoEdit &d) { typeCard(d, "N1", "Saving card", "User-define discount"); },
         "The Discount(%) can not be empty!", [](TfrmCardsInfoEdit &d) { return d.suidbDiscount; }},
        {"user-defined discount 0",
         [](TfrmCardsInfoEdit &d) {
             typeCard(d, "N1", "Saving card", "User-define discount");
             d.suidbDiscount->setText("0");
         },
         "The Discount(%) must be grater than 0!", [](TfrmCardsInfoEdit &d) { return d.suidbtDiscountType; }},
        {"member price, discount 0",
         [](TfrmCardsInfoEdit &d) {
             typeCard(d, "N1");
             // The zero goes straight into the row, because the discount box belongs to the
             // user-defined method. An empty discount is fine for this method, as N3 shows, but a
             // stored 0 is not.
             d.dtsBaseInfo->setValue("Discount", 0);
         },
         "The Discount(%) must be grater than 0!", [](TfrmCardsInfoEdit &d) { return d.suidbtDiscountType; }},
        {"total discount, discount 0",
         [](TfrmCardsInfoEdit &d) {
             typeCard(d, "N1", "Common card", "Total consumption discount");
             d.dtsBaseInfo->setValue("Discount", 0);
         },
         "The Discount(%) must be grater than 0!", [](TfrmCardsInfoEdit &d) { return d.suidbtDiscountType; }},
        {"taken code", [](TfrmCardsInfoEdit &d) { typeCard(d, "s50"); },
         "saving data has failed. The same code exists!", [](TfrmCardsInfoEdit &d) { return d.suidbCardNo; }},
        {"valid a day later", [](TfrmCardsInfoEdit &d) {
             typeCard(d, "N2");
             d.suidbBeginDate->setDate(d.siudbSendDate->date().addDays(1));
         }, "", {}},
        {"no valid date, member price without discount", [](TfrmCardsInfoEdit &d) { typeCard(d, "N3"); }, "", {}},
        {"total discount without discount",
         [](TfrmCardsInfoEdit &d) { typeCard(d, "N4", "Common card", "Total consumption discount"); }, "", {}},
        {"user-defined 9.5",
         [](TfrmCardsInfoEdit &d) {
             typeCard(d, "N5", "Saving card", "User-define discount");
             d.suidbDiscount->setText("9.5");
         },
         "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Shows that the dialog really opened. Without it, a callback that never ran would skip
        // its checks and the case would pass.
        bool ran = false;
        w.inDialog = [&](TfrmCardsInfoEdit &d) {
            c.type(d);
            EXPECT_EQ(d.Save(), c.text.isEmpty());
            if (c.text.isEmpty()) {
                EXPECT_EQ(messages.texts(), QStringList{Saved});
            } else {
                EXPECT_EQ(messages.texts(), QStringList{c.text});
                // Asks the dialog for its focus child, which works even when the window is not the
                // active one.
                EXPECT_EQ(d.focusWidget(), c.focus(d));
                messages.answer(MsgAnswer::Yes); // leave without saving
            }
            ran = true;
        };
        w.AddClick();
        EXPECT_TRUE(ran);
    }
    // Refused cases use N1 or s50, so finding only N2 to N5 also proves that they left no row. The
    // -1 stands for null: N2 has a valid date one day after delivery and no discount, giving 1 and
    // -1, while N5 has no valid date and a discount of 9.5.
    EXPECT_EQ(rowsOf(db(), "select CardsCode, coalesce(BeginDate - SendDate, -1), coalesce(Discount::float8, -1),"
                           " StopFlag, Amount::float8, SendOperator, SendDate = current_date from QTCards"
                           " where CardsCode like 'N%' order by CardsCode"),
              QStringList({"N2|1|-1|0|0|Administrator|true", "N3|-1|-1|0|0|Administrator|true",
                           "N4|-1|-1|0|0|Administrator|true", "N5|-1|9.5|0|0|Administrator|true"}));
}

TEST_F(Cards, SwitchingTheMethodClearsTheDiscountAndANullStopFlagSavesAsZero)
{
    // Written directly to the table to get a starting state with both a discount and a null stop
    // flag.
    sqlExec(db(), "update QTCards set SalesType = 'User-define discount', Discount = 95, StopFlag = null where CardNo = 'T1'");
    const qint64 before = maxDownLog();
    CardList w;
    w.show();
    // The modify action opens the current row, so the list must stand on T1 first.
    ASSERT_TRUE(w.dtsBaseData->locate("CardNo", "T1"));
    w.inDialog = [&](TfrmCardsInfoEdit &d) {
        EXPECT_TRUE(d.suidbDiscount->isVisibleTo(&d));
        EXPECT_TRUE(d.suidbAmount->isVisibleTo(&d));
        EXPECT_FALSE(d.suidbAmount->isEnabled());
        // Leaving the user-defined method hides the box and must also empty the value, or the old
        // 95 would be stored with a method that does not show it.
        choose(d.suidbtDiscountType, "Total consumption discount");
        EXPECT_FALSE(d.suidbDiscount->isVisibleTo(&d));
        choose(d.suidbCardType, "Common card");
        EXPECT_FALSE(d.suidbAmount->isVisibleTo(&d));
        EXPECT_TRUE(d.Save());
    };
    w.ModifyClick();
    // The coalesce tells a real null from 0 or an empty text.
    EXPECT_EQ(card("S50", "coalesce(Discount::text, 'null')"), "null");
    EXPECT_EQ(card("S50", "StopFlag"), "0");
    EXPECT_GT(card("S50", "DownLogNo").toLongLong(), before);
    // The balance the tills keep is not written back.
    EXPECT_EQ(balance("S50"), 50);
}

TEST_F(Cards, PasswordsAreStoredAsHashesAndNeverLoaded)
{
    CardList w;
    w.show();
    // Reads the table anew on each call, so every check sees what the latest save stored.
    const auto hash = [&] { return card("P1", "Password"); };

    // A new card with a password.
    w.inDialog = [&](TfrmCardsInfoEdit &d) {
        // The row has no such field, so the hash can't reach the form through the data binding.
        EXPECT_FALSE(d.dtsBaseInfo->hasField("Password"));
        typeCard(d, "P1");
        // The quote and the space check that the password survives unchanged on its way to the
        // hash.
        d.suidbPassword->setText("pa'ss 1");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    const QString first = hash();
    EXPECT_NE(first, "pa'ss 1");
    EXPECT_TRUE(VerifyPassword(first, "pa'ss 1"));

    ASSERT_TRUE(w.Requery());
    ASSERT_TRUE(w.dtsBaseData->locate("CardsCode", "P1"));
    const QString phoneNo = "555";
    // The steps work on the same card and build on each other: the first hash is kept, then
    // replaced, then emptied. Their order matters.
    struct Step {
        const char *what;
        std::function<void(TfrmCardsInfoEdit &)> type;
        std::function<void()> check;
    } steps[] = {
        {"empty box keeps the hash", [&](TfrmCardsInfoEdit &d) { d.suidbTelePhone->setText(phoneNo); },
         [&] {
             EXPECT_EQ(hash(), first);
             // The changed telephone number proves that the save did write the row, so the
             // unchanged hash is not just the result of nothing being saved.
             EXPECT_EQ(card("P1", "Telephone"), phoneNo);
         }},
        {"a new password", [](TfrmCardsInfoEdit &d) { d.suidbPassword->setText("second"); },
         [&] {
             EXPECT_NE(hash(), first);
             EXPECT_TRUE(VerifyPassword(hash(), "second"));
         }},
        {"no password", [](TfrmCardsInfoEdit &d) {
             d.chkNoPassword->setChecked(true);
             EXPECT_FALSE(d.suidbPassword->isEnabled());
         }, [&] { EXPECT_EQ(hash(), ""); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        w.inDialog = [&](TfrmCardsInfoEdit &d) {
            // Holds on each opening although a password is stored at that point. An empty box
            // therefore means "keep it", and removing the password needs the check box.
            EXPECT_EQ(d.suidbPassword->text(), "");
            EXPECT_FALSE(d.chkNoPassword->isChecked());
            s.type(d);
            EXPECT_TRUE(d.Save());
        };
        w.ModifyClick();
        s.check();
    }
}

// A looked-up card reaches the window without its password hash, whether
// found directly or picked.
TEST_F(Cards, ALookedUpCardCarriesNoPassword)
{
    sqlExec(db(), "update QTCards set Password = :p where CardsCode = 'S50'", {{"p", HashPassword("secret")}});
    DataSet row;
    ASSERT_TRUE(LookupCard("CardsCode", "S50", QString(), row));
    // Shows that the right row was loaded, so the missing field below is not merely that of an
    // empty result.
    EXPECT_EQ(row.value("CardNo").toString(), "T1");
    EXPECT_FALSE(row.hasField("Password"));
}

// Follows one top-up through its life: 50 + 100 = 150, then 100 changed to 80 takes 20 off and
// gives 130, and deleting it takes off 80 and returns to 50.
TEST_F(Cards, TopUpsCreditTheDifferenceFromTheStoredRow)
{
    TopUpList w;
    w.show();
    const qint64 before = maxDownLog();
    topUp(w, "S50", "100");
    EXPECT_EQ(messages.texts(), QStringList{TopUpSaved});
    EXPECT_EQ(balance("S50"), 150);
    EXPECT_GT(card("S50", "DownLogNo").toLongLong(), before);
    // The third value is the balance before the top-up. It stays 50 when the amount is changed
    // later.
    EXPECT_EQ(topUps(), QStringList{"S50|100|50|Administrator|true"});

    ASSERT_TRUE(w.Requery());
    ASSERT_FALSE(w.dtsBaseData->isEmpty());
    changeTopUp(w, [](TfrmAddCardAmountEdit &d) {
        EXPECT_FALSE(d.suidbCardNo->isEnabled());
        EXPECT_FALSE(d.btSelectCard->isEnabled());
        d.suidbAddAmount->setText("80");
        EXPECT_TRUE(d.Save());
    });
    EXPECT_EQ(balance("S50"), 130);
    EXPECT_EQ(topUps(), QStringList{"S50|80|50|Administrator|true"});

    // The card of a stored top-up stays, whatever reaches the row.
    messages.clear();
    changeTopUp(w, [&](TfrmAddCardAmountEdit &d) {
        // Puts another card into the row directly, since the dialog has disabled the box and the
        // button for it.
        d.dtsBaseInfo->edit();
        d.dtsBaseInfo->setValue("CardsCode", "C00");
        d.suidbAddAmount->setText("10");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes);
    });
    // The dialog has been left by now, with its own question, so only the first text is compared.
    EXPECT_EQ(messages.texts().first(), "The member card of a stored top-up can not be changed!");
    EXPECT_EQ(balance("S50"), 130);
    EXPECT_EQ(topUps(), QStringList{"S50|80|50|Administrator|true"});

    // A change leaving the card below 0 is refused: -60 instead of 80 takes
    // 140 off 130.
    messages.clear();
    changeTopUp(w, [&](TfrmAddCardAmountEdit &d) {
        // The balance would become 130 - 140 = -10. The refusal must leave the stored 130 as it
        // is.
        d.suidbAddAmount->setText("-60");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes);
    });
    EXPECT_EQ(messages.texts().first(), "The balance of the member card can not be less than 0!");
    EXPECT_EQ(balance("S50"), 130);

    // Deleting the top-up takes its amount back.
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_EQ(balance("S50"), 50);
    EXPECT_TRUE(topUps().isEmpty());
}

TEST_F(Cards, CommonAndStoppedCardsTakeNoMoney)
{
    TopUpList w;
    w.show();
    // The lookup offers saving cards in use only: no direct match, and the
    // pick dialog lists only those.
    QStringList listed;
    // Handles the pick dialog that opens while the top-up dialog is still running its lookup. It
    // stays in force for the whole test and writes to the list declared before it, which therefore
    // outlives it.
    ScopedModalRunner runner([&](QWidget *dialog) {
        auto *picker = qobject_cast<TfrmMasterDataSelect *>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->show();
        // Everything the picker offers, not only what matches the typed code.
        picker->suiCodeWhere->clear();
        picker->SearchClick();
        for (int r = 0; r < picker->dtsSelect->recordCount(); ++r)
            listed << picker->dtsSelect->valueAt(r, "CardsCode").toString();
        // Leaves without picking, so the top-up has no card and Save complains about the empty
        // number.
        picker->btnExit->click();
    });
    for (const char *code : {"C00", "X00"}) {
        SCOPED_TRACE(code);
        // The runner appends on each opening, so the codes of the previous round must go first.
        listed.clear();
        messages.clear();
        topUp(w, code, "10", false);
        EXPECT_EQ(messages.texts().first(), "The number of the member card can not be empty!");
        listed.sort();
        EXPECT_EQ(listed, QStringList({"S50", "VIP0001"})); // the demo set's saving card and S50
    }
    // A card code put into the row past the lookup fails at the update.
    for (const char *code : {"C00", "X00", "NONE"}) {
        SCOPED_TRACE(code);
        messages.clear();
        w.inDialog = [&](TfrmAddCardAmountEdit &d) {
            // Skips the lookup, so the refusal has to come from the crediting itself. A common
            // card, a stopped card and an unknown code all end in the same message.
            d.dtsBaseInfo->setValue("CardsCode", code);
            d.suidbAddAmount->setText("10");
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(d.focusWidget(), d.suidbCardNo);
            messages.answer(MsgAnswer::Yes);
        };
        w.AddClick();
        EXPECT_EQ(messages.texts().first(), TopUpFailed);
    }
    // A failed credit must not leave a top-up row behind, nor touch either balance.
    EXPECT_TRUE(topUps().isEmpty());
    EXPECT_EQ(balance("C00"), 0);
    EXPECT_EQ(balance("X00"), 90);
}

// The first transaction credits 100 and holds the row while a second connection tries to credit
// 20. The second must wait and then build on the committed balance: 50 + 100 = 150, then 170.
// Working from the old 50 would lose the first credit.
TEST_F(Cards, TwoWorkstationsToppingUpOneCardAddUp)
{
    const QSqlDatabase watcher = openSecond("watcher");
    Transaction mine(db());
    ASSERT_EQ(CreditCard(db(), "S50", 100).outcome, CardCredit::Outcome::Credited);

    // Written by the other thread and read only after the join, so they need no lock.
    CardCredit theirs;
    std::string theirError;
    std::thread other([&] {
        const QString name = QStringLiteral("second_till");
        {
            // Opened inside the thread because a Qt database connection may only be used by the
            // thread that created it. The block ends the handle and the transaction before the
            // connection is closed by name.
            const QSqlDatabase conn = server().connect(name, dbName());
            try {
                Transaction t(conn);
                theirs = CreditCard(conn, "S50", 20);
                t.commit();
            } catch (const DbError &e) {
                // An exception leaving the thread function would end the whole program, so the
                // error is carried out as text.
                theirError = e.message().toStdString();
            }
        }
        pgClose(name);
    });
    // Proves from a third connection that the second credit is really blocked before the first
    // commits. It is an expectation, not an assertion, because returning here with the thread
    // unjoined would terminate the program.
    EXPECT_TRUE(someoneWaitsForALock(watcher));
    // Must come before the join: the other thread waits for this commit, and joining first would
    // hang both.
    mine.commit();
    other.join();
    EXPECT_EQ(theirError, "");
    EXPECT_EQ(theirs.outcome, CardCredit::Outcome::Credited);
    EXPECT_EQ(theirs.balanceBefore, 150);
    EXPECT_EQ(balance("S50"), 170);
}
