// Issuing a member card at the till and the card list, on both stores.
#include "CardsFixture.h"
#include "TestUtil.h"

#include "platform/db/DbError.h"
#include "platform/sheet/WorkbookReader.h"
#include "pos/cards/AddCards.h"
#include "pos/cards/CardIssue.h"
#include "pos/cards/QryCards.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/MemberCards.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace till;

namespace
{

// A card that passes CheckNewCard as it stands. Tests change one or two fields of it, so a refusal
// can be traced to that change. Discount, amount, password and valid date are left unset.
NewCard validCard()
{
    NewCard c;
    c.CardsCode = "N1";
    c.CardType = "Common card";
    c.SalesType = "Consume at member price";
    c.SendDate = QDate(2024, 3, 10);
    return c;
}

// Reads one column from top to bottom in the order shown, so comparisons with it also check the
// sorting. Each cell must have an item, because item() returns null for an empty one and the call
// on it would crash.
QStringList column(const QTableWidget *grid, int c)
{
    QStringList values;
    for (int r = 0; r < grid->rowCount(); ++r)
        values << grid->item(r, c)->text();
    return values;
}

} // namespace

TEST(CardIssueRules, TheFormsChecksInTheirOrder)
{
    // `change` spoils a fresh valid card, and an empty `refusal` means that the card is accepted.
    struct Case {
        const char *what;
        std::function<void(NewCard &)> change;
        QString refusal;
    };
    // The valid date has to be later than the delivery date: with delivery on 10 March, 10 March
    // is refused and 11 March passes. A card without a valid date is accepted.
    const Case cases[] = {
        {"valid", [](NewCard &) {}, QString()},
        {"no ID",
         [](NewCard &c) {
             // Spaces alone count as an empty ID. The type is cleared too, to show that the ID is
             // reported first.
             c.CardsCode = "  ";
             c.CardType.clear();
         },
         "The Member card ID can not be empty!"},
        {"no type",
         [](NewCard &c) {
             // Two fields are missing here as well; the type is reported before the concession
             // method.
             c.CardType.clear();
             c.SalesType.clear();
         },
         "The Card type can not be empty!"},
        {"no method", [](NewCard &c) { c.SalesType.clear(); }, "The Concession method can not be empty!"},
        {"valid date on the delivery date", [](NewCard &c) { c.BeginDate = c.SendDate; },
         "The Valid date can not be less than the date of delivering card"},
        {"valid date before delivery", [](NewCard &c) { c.BeginDate = c.SendDate.addDays(-1); },
         "The Valid date can not be less than the date of delivering card"},
        {"valid date after delivery", [](NewCard &c) { c.BeginDate = c.SendDate.addDays(1); }, QString()},
        {"own discount missing", [](NewCard &c) { c.SalesType = "User-define discount"; },
         "The Discount(%) can not be empty!"},
        {"own discount 0",
         [](NewCard &c) {
             // A discount of 0 is a value, so it gets another message than a discount that was not
             // entered.
             c.SalesType = "User-define discount";
             c.Discount = 0;
         },
         "The Discount(%) must be grater than 0!"},
        {"own discount 90",
         [](NewCard &c) {
             c.SalesType = "User-define discount";
             c.Discount = 90;
         },
         QString()},
        {"negative opening balance",
         [](NewCard &c) {
             // The amount is checked for a saving card. The last row gives a common card the same
             // -1 and is accepted.
             c.CardType = "Saving card";
             c.Amount = -1;
         },
         "The amount can not be less than 0!"},
        {"a common card's amount counts as 0", [](NewCard &c) { c.Amount = -1; }, QString()},
    };
    for (const Case &c : cases) {
        // A new card for each case, so that one change can't leak into the next.
        NewCard card = validCard();
        c.change(card);
        EXPECT_EQ(CheckNewCard(card), c.refusal) << c.what;
    }
}

class CardList : public CardStores
{
};

// Follows one issued card through both tables it touches, the card itself and its first top-up,
// then tries a repeated code and a common card.
TEST_F(CardList, IssuingWritesOneWholeCardOnTheServer)
{
    NewCard saving = validCard();
    saving.CardType = "Saving card";
    saving.Password = "secret";
    saving.Amount = 80;
    saving.BeginDate = QDate(2030, 1, 1);
    // The highest number over all cards, so the new card must come after every change made so far.
    const qint64 downLog = server().scalar("select max(DownLogNo) from QTCards").toLongLong();
    // The fixture holds three cards, so the new one gets number 4.
    EXPECT_EQ(IssueCard(server(), saving, "Ann", QDate(2024, 3, 10)), "4");
    QSqlQuery q = server().exec("select CardNo, Password, Amount, StopFlag, DownLogNo, BeginDate, BirhtDate,"
                                " Discount from QTCards where CardsCode = 'N1'");
    ASSERT_TRUE(q.next());
    EXPECT_NE(q.value(1).toString(), "secret");
    EXPECT_TRUE(VerifyPassword(q.value(1).toString(), "secret"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 80);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_GT(q.value(4).toLongLong(), downLog);
    EXPECT_EQ(q.value(5).toDate(), QDate(2030, 1, 1));
    // Dates and discounts that were not entered are stored as null, not as a zero or a default
    // date.
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_TRUE(q.value(7).isNull());
    q = server().exec(
        "select EndAmount, Amount, Operator, AddDate from QTAddCardAmount where CardsCode = 'N1'");
    ASSERT_TRUE(q.next());
    // The opening balance is booked as a top-up: 0 before it and 80 added. That keeps the top-up
    // table in step with the card's amount.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 80);
    EXPECT_EQ(q.value(2).toString(), "Ann");
    // One top-up row for the card and no more.
    EXPECT_FALSE(q.next());

    // The same code (letter case ignored): refused, nothing written.
    NewCard again = validCard();
    again.CardsCode = "n1";
    EXPECT_THROW(IssueCard(server(), again, "Ann", QDate(2024, 3, 10)), DbError);
    // Three fixture cards and N1 make 4, so the refused copy left no row behind.
    EXPECT_EQ(server().scalar("select count(*) from QTCards").toInt(), 4);
    // A common card: no balance, no top-up, an empty password.
    again.CardsCode = "N2";
    // The amount of 30 is dropped for a common card instead of being refused.
    again.Amount = 30;
    // Number 5 follows directly on 4, so the refused attempt used up no number.
    EXPECT_EQ(IssueCard(server(), again, "Ann", QDate(2024, 3, 10)), "5");
    EXPECT_DOUBLE_EQ(cardValue(true, "N2", "Amount").toDouble(), 0);
    EXPECT_EQ(cardValue(true, "N2", "Password").toString(), "");
    // The one row is still N1's opening balance.
    EXPECT_EQ(server().scalar("select count(*) from QTAddCardAmount").toInt(), 1);
}

TEST_F(CardList, TopUpNumbersKeepGrowingPastNine)
{
    // Top-up numbers are compared as numbers: after "9" comes "10", and
    // after "10" comes "11" (as text "9" is the largest).
    for (int i = 1; i <= 11; ++i)
        AddAmountToCard(server(), local(), "S50", 1, "Ann", QDate(2024, 3, 10));
    // If the numbers were compared as text, "9" would stay the largest and the eleventh top-up
    // would be given "10" again, leaving 10 distinct values.
    EXPECT_EQ(server().scalar("select count(distinct AddCardNo) from QTAddCardAmount").toInt(), 11);
    EXPECT_EQ(server().scalar("select count(*) from QTAddCardAmount where AddCardNo = '11'").toInt(), 1);
    // 50 at the start plus eleven top-ups of 1 gives 61, so each of them also reached the balance.
    EXPECT_DOUBLE_EQ(cardValue(true, "S50", "Amount").toDouble(), 61);
}

// Uses the form as a cashier would: starting values, fields that depend on the choices made,
// refusals, a save by key, and a repeated code.
TEST_F(CardList, TheFormIssuesWhatItShows)
{
    TfrmQTAddCards form;
    EXPECT_EQ(form.dtpSendDate->date(), QDate(2024, 3, 10)) << "delivered today";
    EXPECT_EQ(form.edtSendOperator->text(), "Ann");
    EXPECT_TRUE(form.edtSendOperator->isReadOnly());
    EXPECT_EQ(form.edtAmount->text(), "0");
    // isHidden is used because the form isn't shown yet. isVisible would be false for every child
    // at this point and prove nothing.
    EXPECT_TRUE(form.edtDiscount->isHidden());
    EXPECT_TRUE(form.edtAmount->isHidden());

    // The discount shows for "User-define discount" only; another method empties it.
    form.cboSalesType->setCurrentText("User-define discount");
    EXPECT_FALSE(form.edtDiscount->isHidden());
    // Typed and then hidden by the change of method. The field has to be emptied, or a discount
    // that nobody sees would be saved with the card. The null Discount in the stored row checks
    // the same thing.
    form.edtDiscount->setText("90");
    form.cboSalesType->setCurrentText("Total consumption discount");
    EXPECT_TRUE(form.edtDiscount->isHidden());
    EXPECT_EQ(form.edtDiscount->text(), "");
    form.cboCardType->setCurrentText("Saving card");
    EXPECT_FALSE(form.edtAmount->isHidden());

    // Refused: the form stays, nothing written.
    form.show();
    messages.clear();
    // No ID was entered yet, so the first of the form's checks refuses.
    EXPECT_FALSE(form.Save());
    EXPECT_EQ(messages.texts(), QStringList{"The Member card ID can not be empty!"});
    EXPECT_TRUE(form.isVisible());

    // An opening balance needs right 16.
    form.edtCardsCode->setText("NEW7");
    form.edtPassword->setText("77");
    form.edtAmount->setText("25");
    form.dtpBirthDate->setDate(QDate(1990, 5, 6));
    // Right 14 alone, so the balance of 25 is what causes the refusal.
    grant({14});
    messages.clear();
    EXPECT_FALSE(form.Save());
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
    grant({14, 16});
    messages.clear();
    // Saving by F5 must report success, close the form and set the accepted result, which is how a
    // caller can tell it from a cancelled form.
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"Saving the data has succeeded!"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    QSqlQuery q =
        server().exec("select CardType, SalesType, Amount, BirhtDate, BeginDate, SendOperator, Password,"
                      " Discount from QTCards where CardsCode = 'NEW7'");
    ASSERT_TRUE(q.next());
    // The stored row must match the choices made far above, including the method picked while
    // testing the discount field.
    EXPECT_EQ(q.value(0).toString(), "Saving card");
    EXPECT_EQ(q.value(1).toString(), "Total consumption discount");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 25);
    EXPECT_EQ(q.value(3).toDate(), QDate(1990, 5, 6));
    EXPECT_TRUE(q.value(4).isNull()) << "a blank valid date stays empty";
    EXPECT_EQ(q.value(5).toString(), "Ann");
    EXPECT_TRUE(VerifyPassword(q.value(6).toString(), "77"));
    EXPECT_TRUE(q.value(7).isNull());

    // The same code again: the error, and the form stays open.
    TfrmQTAddCards twice;
    twice.show();
    // Differs from NEW7 in letter case alone. A common card is used so that the balance and its
    // right play no part.
    twice.edtCardsCode->setText("new7");
    twice.cboCardType->setCurrentText("Common card");
    twice.cboSalesType->setCurrentText("Consume at member price");
    messages.clear();
    EXPECT_FALSE(twice.Save());
    EXPECT_EQ(messages.texts(), QStringList{"saving data has failed. The same code exists!"});
    EXPECT_EQ(messages.last().caption, "Error!");
    // The form stays open, so the cashier can correct the code without typing the rest again.
    EXPECT_TRUE(twice.isVisible());
}

TEST_F(CardList, ListsTheCardsOfTheModesStoreByFilters)
{
    // Only the local copy knows this one: the list shows which store it read.
    local().command("insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType)"
                    " values ('9', 'L9', 'Lou', 'Common card', 'Consume at member price')");
    // Both modes run the same steps; what differs is the store that is read, which L9 makes
    // visible.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "linked-net" : "off-net");
        // Set before the list is created, so that the window starts in the mode under test.
        PosContext.Online = online;
        TfrmQryCards list;
        list.show();
        EXPECT_EQ(list.lblMode->text(), online ? "Linked-Net Sale" : "Off-net sale");
        EXPECT_EQ(column(list.grdList, 0),
                  online ? QStringList({"M0", "P150"}) : QStringList({"L9", "M0", "P150"}))
            << "the common cards at first";
        // Changing the type is followed by a click on Search; the list is compared after that
        // click.
        list.cboCardType->setCurrentText("Saving card");
        list.btnSearch->click();
        EXPECT_EQ(column(list.grdList, 0), QStringList{"S50"});
        EXPECT_EQ(column(list.grdList, 10), QStringList{"50"});
        list.cboCardType->setCurrentText("Common card");
        // Both filters apply together with the card type, and P150 is the one card that meets all
        // of them.
        list.filter("Telephone")->setText("55");
        list.filter("HolderNAme")->setText("p");
        list.Search();
        EXPECT_EQ(column(list.grdList, 0), QStringList{"P150"});
        // The other filters are still set and matched P150 a moment ago. If % worked as a
        // wildcard, P150 would be listed again.
        list.filter("CardsCode")->setText("%");
        list.Search();
        EXPECT_EQ(list.grdList->rowCount(), 0) << "a % is taken literally";
    }
}

// The list opens on the common cards; it says so, so that a saving card the
// cashier looks for is not taken for missing.
TEST_F(CardList, TheListSaysWhichCardTypeItHolds)
{
    PosContext.Online = false;
    TfrmQryCards list;
    list.show();
    // S50 exists but is left out by the starting card type, which is the case the hint has to
    // explain.
    EXPECT_FALSE(column(list.grdList, 0).contains("S50"));
    EXPECT_TRUE(list.lblFilter->isVisible());
    EXPECT_EQ(list.lblFilter->text(),
              "Listed: Common card only. Choose another card type and press Search to list the others.");
    // Worked by keyboard and mouse instead of by setters, to check that the hint can be followed.
    // One step down from the common cards has to reach the saving cards.
    list.cboCardType->setFocus();
    QTest::keyClick(list.cboCardType, Qt::Key_Down);
    QTest::mouseClick(list.btnSearch, Qt::LeftButton);
    EXPECT_EQ(column(list.grdList, 0), QStringList{"S50"});
    EXPECT_TRUE(list.lblFilter->text().startsWith("Listed: Saving card only."));
}

TEST_F(CardList, AddingNeedsLinkedNetAndReadsTheListAgain)
{
    TfrmQryCards list;
    int forms = 0;
    // Takes the place of the add form and issues C0 directly, so no modal window opens. The
    // counter shows whether the command got that far.
    list.RunAddCards = [&] {
        ++forms;
        NewCard c = validCard();
        c.CardsCode = "C0";
        IssueCard(server(), c, "Ann", QDate(2024, 3, 10));
    };
    list.show();
    list.btnAddCards->click();
    EXPECT_EQ(forms, 1);
    // C0 appears without a call to Search, so the list was read again after the form. It comes
    // first because the rows are ordered by card code.
    EXPECT_EQ(column(list.grdList, 0), QStringList({"C0", "M0", "P150"}));

    PosContext.Online = false;
    messages.clear();
    list.AddCards();
    // The count stays at 1: off-net the command refuses before the form would open.
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(messages.texts(),
              QStringList{"This function will take affect only under the [linked-net sale] mode!"});
}

TEST_F(CardList, WithoutRight14TheListRefusesAndCloses)
{
    // Every right used in these tests except 14.
    grant({12, 16, 17});
    TfrmQryCards list;
    list.show();
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorized to use this operation!"});
    EXPECT_EQ(list.grdList->rowCount(), 0);
    // Lets waiting events run first, so that a close requested while the window was being shown
    // has taken effect before the check.
    pump();
    EXPECT_FALSE(list.isVisible());
}

TEST_F(CardList, F11OfTheHomeScreenOpensTheCardList)
{
    // The returned names are kept because the registry is shared by the whole process. They are
    // removed at the end, so that other tests don't find these windows registered.
    QStringList added = RegisterCardWindows();
    const TillWindowClass *c = TillWindowRegistry::instance().find(TillWindow::Cards);
    // Fatal, because the pointer is used on the next lines.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->caption, "member cards data");
    // Created without a parent, so the unique_ptr is the sole owner and deletes the window.
    std::unique_ptr<QWidget> w(c->factory(nullptr));
    EXPECT_NE(qobject_cast<TfrmQryCards *>(w.get()), nullptr);
    for (const QString &name : added)
        TillWindowRegistry::instance().remove(name);
}

TEST_F(CardList, ExportWritesTheGridAsItShowsToTheChosenNameWithXlsx)
{
    // Removes itself with its files when the test ends.
    QTemporaryDir dir;
    TfrmQryCards list;
    QString chosen = dir.filePath("cards");
    // Captures `chosen` by reference, so later assignments to it change the reply without setting
    // the hook again.
    list.ChooseFile = [&] { return chosen; };
    list.show();
    list.cboCardType->setCurrentText("Saving card");
    list.Search();
    ASSERT_TRUE(list.Export(list.grdList));
    // The chosen name had no extension; the export has to add .xlsx itself.
    const Worksheet sheet = ReadWorkbook(dir.filePath("cards.xlsx"));
    // One header row and S50. Fatal, because the rows are indexed below.
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0].value(0), "Card Id");
    EXPECT_EQ(sheet.rows[0].value(12), "Total mark");
    EXPECT_EQ(sheet.rows[1].value(0), "S50");
    EXPECT_EQ(sheet.rows[1].value(6), "556");
    // Column 10 holds the same text as column 10 of the grid, so the sheet keeps the grid's column
    // order.
    EXPECT_EQ(sheet.rows[1].value(10), "50");

    // Nothing listed: the hint, no file; a cancelled choice writes nothing.
    list.filter("CardsCode")->setText("nobody");
    list.Search();
    messages.clear();
    chosen = dir.filePath("empty");
    EXPECT_FALSE(list.Export(list.grdList));
    EXPECT_EQ(messages.texts(), QStringList{"No data can be export!"});
    EXPECT_FALSE(QFile::exists(chosen + ".xlsx"));
    list.filter("CardsCode")->clear();
    // The list is filled again, so the next refusal comes from the cancelled choice and not from
    // an empty grid.
    list.Search();
    // An empty name stands for a cancelled file choice.
    chosen.clear();
    EXPECT_FALSE(list.Export(list.grdList));
    // Looks at the whole folder, so a file written under an unexpected name would be noticed too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cards.xlsx"});
}
