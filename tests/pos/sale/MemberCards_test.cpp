// Member cards at the till: finding, refusing, the terms a card gives a
// bill, and top-ups, on both stores.
#include "SaleFixture.h"

#include "common/Password.h"
#include "platform/db/DbError.h"
#include "pos/sale/MemberCards.h"

#include <QSqlQuery>

using namespace till;

namespace
{

// Each card stands for one case: C1 and C2 share a telephone, C3 is stopped, C4 has run out and C5
// has a password. They are written to both stores, so the same expectations can be run against
// either.
class MemberCards : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        onBoth("insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Telephone,"
               " BeginDate, StopFlag, Amount, PointTotal, Password) values"
               " ('1', 'C1', 'Ann', 'Common card', 'Total consumption discount', null, '555', '2030-01-01', "
               "0, 0, 150, ''),"
               " ('2', 'C2', 'Bob', 'Saving card', 'User-define discount', 90, '555', null, 0, 50, 0, ''),"
               " ('3', 'C3', 'Cy', 'Common card', 'User-define discount', null, '777', null, 1, 0, 0, ''),"
               " ('4', 'C4', 'Di', 'Common card', 'Consume at member price', null, null, '2024-03-09', 0, 0, "
               "0, ''),"
               " ('5', 'C5', 'Ed', 'Common card', 'Total consumption discount', null, null, null, 0, 0, 700, "
               ":pw)",
               {{"pw", HashPassword("4711")}});
        // Two bands with a gap above them: up to 99 gives 98, 100 to 499 gives 95, and 700 lies in
        // neither.
        onBoth("insert into QTCardDiscount (IntegralNo, DownAmount, UpAmount, Discount) values"
               " ('1', 0, 99, 98), ('2', 100, 499, 95)");
    }
};

} // namespace

TEST_F(MemberCards, FindingAndRefusingCards)
{
    // A fixed day, one after the date on C4 and well before the one on C1, so the result does not
    // depend on when the test runs.
    const QDate today(2024, 3, 10);
    for (bool onServer : {true, false}) {
        SCOPED_TRACE(onServer ? "server" : "local");
        PosStore &s = store(onServer);
        struct Case {
            const char *typed;
            const char *found; // CardsCode, "" none
            QString refusal;
        };
        const Case cases[] = {
            {"C2", "C2", {}},
            {"555", "C1", {}}, // a telephone: the first card with it
            {"", "", "You have not input the number of the member card!"},
            {"nobody", "", "The member card number input is wrong!"},
            {"C3", "C3", "The number of the member card input can not be used now!"},
            {"C4", "C4", "The number of the member card input has expired!"},
        };
        for (const Case &c : cases) {
            // An empty text is not looked up at all. CardRefusal then gets no card, and tells
            // nothing typed from nothing found by the text.
            const auto card = QString(c.typed).isEmpty() ? std::nullopt : FindMemberCard(s, c.typed);
            EXPECT_EQ(card ? card->CardsCode : QString(), QString(c.found)) << c.typed;
            // Finding and refusing are separate steps: C3 and C4 are found, and only this call
            // says that they can not be used. A caller that skips it would accept them.
            EXPECT_EQ(CardRefusal(card, c.typed, today), c.refusal) << c.typed;
        }
        const auto locked = FindMemberCard(s, "C5");
        ASSERT_TRUE(locked);
        EXPECT_FALSE(CardPasswordMatches(*locked, "1234"));
        EXPECT_TRUE(CardPasswordMatches(*locked, "4711"));
        EXPECT_TRUE(CardPasswordMatches(*FindMemberCard(s, "C1"), "")) << "no password, none asked";

        // 150 lies in the band from 100 to 499. Outside the bands the answer is 100, which is no
        // discount, not 0.
        EXPECT_DOUBLE_EQ(FindCardDiscount(s, 150), 95);
        EXPECT_DOUBLE_EQ(FindCardDiscount(s, 50), 98);
        EXPECT_DOUBLE_EQ(FindCardDiscount(s, 700), 100) << "no band";
    }
}

// Uses plain values and no store. The second argument is the discount from the bands; it counts
// for the total consumption method only, while a user-defined card brings its own.
TEST_F(MemberCards, TermsByConcessionMethod)
{
    MemberCard c;
    c.CardType = "Common card";
    c.SalesType = "Consume at member price";
    // At member price the 95 is ignored, since the concession is already in the prices.
    CardTerms t = TermsOf(c, 95);
    EXPECT_EQ(t.CardKind, 1);
    EXPECT_DOUBLE_EQ(t.CardDiscount, 100);
    EXPECT_EQ(t.BillDiscountMode, 2);
    c.SalesType = "Total consumption discount";
    t = TermsOf(c, 95);
    EXPECT_DOUBLE_EQ(t.CardDiscount, 95);
    EXPECT_EQ(t.BillDiscountMode, 1);
    EXPECT_TRUE(t.OffsetShown);
    c.CardType = "Saving card";
    c.SalesType = "User-define discount";
    // Taken as a percentage, 0 would make the whole bill free, so it has to be read as no
    // discount.
    c.Discount = 0;
    t = TermsOf(c, 95);
    EXPECT_EQ(t.CardKind, 2);
    EXPECT_DOUBLE_EQ(t.CardDiscount, 100) << "a discount of 0 means none";
    c.Discount = 90;
    EXPECT_DOUBLE_EQ(TermsOf(c, 95).CardDiscount, 90);
}

TEST_F(MemberCards, TopUpOnTheServerThenTheCopy)
{
    // Kept to show below that the top-up raises this number on the server's card row.
    const qint64 downLog =
        server().scalar("select DownLogNo from QTCards where CardsCode = 'C2'").toLongLong();
    // The returned value is the balance before the top-up: 50 comes back and both stores then hold
    // 150.
    const double before = AddAmountToCard(server(), local(), "C2", 100, "Ann", QDate(2024, 3, 10));
    EXPECT_DOUBLE_EQ(before, 50);
    for (bool onServer : {true, false})
        EXPECT_DOUBLE_EQ(
            store(onServer).scalar("select Amount from QTCards where CardsCode = 'C2'").toDouble(), 150);
    QSqlQuery q =
        server().exec("select AddCardNo, EndAmount, Amount, Operator, AddDate from QTAddCardAmount");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "0001");
    // EndAmount keeps the old balance and Amount the money added, so the new balance is the sum of
    // the two.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 50);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 100);
    EXPECT_EQ(q.value(3).toString(), "Ann");
    EXPECT_EQ(q.value(4).toDate(), QDate(2024, 3, 10));
    EXPECT_GT(server().scalar("select DownLogNo from QTCards where CardsCode = 'C2'").toLongLong(), downLog);
    EXPECT_DOUBLE_EQ(AddAmountToCard(server(), local(), "C2", 10, "Ann", QDate(2024, 3, 10)), 150);
    // The numbers are text, and as text 2 sorts after 0001, so max finds the second top-up.
    EXPECT_EQ(server().scalar("select max(AddCardNo) from QTAddCardAmount").toString(), "2");

    // An unknown card, and money paid back beyond the balance: nothing
    // written anywhere.
    EXPECT_THROW(AddAmountToCard(server(), local(), "C9", 10, "Ann", QDate(2024, 3, 10)), DbError);
    try {
        // The balance is 160 by now, so taking back 161 would leave -1.
        AddAmountToCard(server(), local(), "C2", -161, "Ann", QDate(2024, 3, 10));
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "a balance below 0 was accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), TopUpBelowZeroText);
    }
    // The two refused calls left no row, and below both balances are still 160: the log and the
    // cards change together or not at all.
    EXPECT_EQ(server().scalar("select count(*) from QTAddCardAmount").toInt(), 2);
    for (bool onServer : {true, false})
        EXPECT_DOUBLE_EQ(
            store(onServer).scalar("select Amount from QTCards where CardsCode = 'C2'").toDouble(), 160);
    // Exactly 0 is the lowest balance accepted, one step away from the refused case above.
    EXPECT_DOUBLE_EQ(AddAmountToCard(server(), local(), "C2", -160, "Ann", QDate(2024, 3, 10)), 160)
        << "paying back the whole balance is allowed";
}
