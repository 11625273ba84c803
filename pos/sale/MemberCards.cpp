/*
 * Finds member cards, decides whether they are accepted, turns them into bill terms and books
 * top-ups. FindMemberCard reads a card into a plain struct, on which CardRefusal,
 * CardPasswordMatches and TermsOf then work without touching the database; FindCardDiscount looks
 * up a points band whose discount TermsOf can take. AddAmountToCard changes the server in one
 * transaction and only after its commit repeats the change on the local copy.
 */
#include "pos/sale/MemberCards.h"

#include "common/DownLog.h"
#include "common/Password.h"
#include "platform/db/DbError.h"
#include "pos/core/PosStore.h"

#include <QSqlQuery>

namespace till
{

namespace
{

// A text that toDate does not take is cut to its first 10 characters, so "2024-05-01 10:20:00" can
// still give 2024-05-01. NULL and unreadable values give an invalid date, which CardRefusal treats
// as no limit.
QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    const QDate d = v.toDate();
    return d.isValid() ? d : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// A column name can't be bound, so it is put into the SQL text; the callers pass fixed names only,
// and what was typed is bound as :t.
std::optional<MemberCard> readCard(const PosStore &store, const QString &column, const QString &text)
{
    QSqlQuery q =
        store.exec(QStringLiteral("select CardNo, CardsCode, HolderNAme, CardType, SalesType, SendOperator,"
                                  " Password, SendDate, BeginDate, Discount, Amount, TotalSaleAmount,"
                                  " PointTotal, StopFlag from QTCards where %1 = :t order by CardNo limit 1")
                       .arg(store.name(column)),
                   {{"t", text}});
    if (!q.next())
        return std::nullopt;
    MemberCard c;
    // The indexes follow the select list, so a column added in the middle shifts those after it.
    // NULL numbers read as 0.
    c.CardNo = q.value(0).toString();
    c.CardsCode = q.value(1).toString();
    c.HolderName = q.value(2).toString();
    c.CardType = q.value(3).toString();
    c.SalesType = q.value(4).toString();
    c.SendOperator = q.value(5).toString();
    c.PasswordHash = q.value(6).toString();
    c.SendDate = dateOf(q.value(7));
    c.BeginDate = dateOf(q.value(8));
    c.Discount = q.value(9).toDouble();
    c.Amount = q.value(10).toDouble();
    c.TotalSaleAmount = q.value(11).toDouble();
    c.PointTotal = q.value(12).toDouble();
    c.StopFlag = q.value(13).toInt();
    return c;
}

} // namespace

std::optional<MemberCard> FindMemberCard(const PosStore &store, const QString &text)
{
    // The code is tried first, so a text that is one card's code and another's telephone finds the
    // card with the code.
    if (auto card = readCard(store, QStringLiteral("CardsCode"), text))
        return card;
    return readCard(store, QStringLiteral("Telephone"), text);
}

double FindCardDiscount(const PosStore &store, double points)
{
    // Both bounds are inclusive: with bands 0 to 100 and 100 to 500, 100 points take the first.
    QSqlQuery q = store.exec(
        QStringLiteral("select Discount from QTCardDiscount where DownAmount <= :p and :p <= UpAmount"
                       " order by DownAmount, IntegralNo limit 1"),
        {{"p", points}});
    return q.next() ? q.value(0).toDouble() : 100.0;
}

QString CardRefusal(const std::optional<MemberCard> &card, const QString &typed, const QDate &today)
{
    // The blank test comes first so that an empty entry isn't reported as a wrong number, and the
    // missing-card test must precede every use of `card`.
    if (typed.trimmed().isEmpty())
        return QStringLiteral("You have not input the number of the member card!");
    if (!card)
        return QStringLiteral("The member card number input is wrong!");
    if (card->StopFlag == 1)
        return QStringLiteral("The number of the member card input can not be used now!");
    // BeginDate serves here as the last day on which the card is taken: a date equal to today
    // passes, yesterday's is refused.
    if (card->BeginDate.isValid() && card->BeginDate < today)
        return QStringLiteral("The number of the member card input has expired!");
    return QString();
}

bool CardPasswordMatches(const MemberCard &card, const QString &typed)
{
    if (card.PasswordHash.isEmpty())
        return true;
    return VerifyPassword(card.PasswordHash, typed);
}

CardTerms TermsOf(const MemberCard &card, double bandDiscount)
{
    CardTerms t;
    // The card kind is settled apart from SalesType, so a saving card can carry any of the three
    // sales terms below.
    t.CardKind = card.CardType.compare(QLatin1String("Saving card"), Qt::CaseInsensitive) == 0 ? 2 : 1;
    if (card.SalesType == QLatin1String("Consume at member price")) {
        t.CardDiscount = 100;
        t.BillDiscountMode = 2;
    } else if (card.SalesType == QLatin1String("Total consumption discount")) {
        t.CardDiscount = bandDiscount;
        t.OffsetShown = true;
    } else {
        // A Discount of 0, which is also how NULL was read, becomes 100; 85 stays 85.
        t.CardDiscount = card.Discount == 0 ? 100 : card.Discount;
    }
    return t;
}

double AddAmountToCard(const PosStore &server, const PosStore &local, const QString &CardsCode, double amount,
                       const QString &operatorName, const QDate &today)
{
    double before = 0;
    {
        PosStore::Transaction work(server);
        // A negative entry (money paid back) never takes the balance below 0.
        QSqlQuery q = server.exec(
            QStringLiteral("update QTCards set Amount = coalesce(Amount, 0) + :a where CardsCode = :c"
                           " and coalesce(Amount, 0) + :a >= 0 returning Amount - :a"),
            {{"a", amount}, {"c", CardsCode}});
        if (!q.next()) {
            q.finish();
            // No updated row has two possible causes, and this lookup picks the message. The throw
            // leaves the block before commit.
            const bool known = server.RecordExists(QStringLiteral("CardsCode"), QStringLiteral("QTCards"), CardsCode);
            throw DbError(known ? TopUpBelowZeroText : QStringLiteral("The member card number input is wrong!"));
        }
        before = q.value(0).toDouble();
        q.finish();
        RaiseDownLogNo(server.db(), QStringLiteral("QTCards"), QStringLiteral("CardsCode"), CardsCode);
        RecordTopUp(server, CardsCode, today, operatorName, before, amount);
        work.commit();
    }
    // This runs outside the block, once the server's transaction is over. The change is relative,
    // so the local balance moves by the same amount even if it differed from the server's.
    FollowOnLocalCopy(
        local, QStringLiteral("update QTCards set Amount = coalesce(Amount, 0) + :a where CardsCode = :c"),
        {{"a", amount}, {"c", CardsCode}});
    return before;
}

void RecordTopUp(const PosStore &server, const QString &CardsCode, const QDate &day,
                 const QString &operatorName, double endAmount, double amount)
{
    // The largest all-digit number (not the text maximum: "9" > "10").
    const QString addCardNo =
        server.NextTableCode(QStringLiteral("AddCardNo"), QStringLiteral("QTAddCardAmount"), 6);
    server.command(
        QStringLiteral("insert into QTAddCardAmount (AddCardNo, CardsCode, AddDate, Operator, EndAmount,"
                       " Amount) values (:no, :c, :d, :op, :end, :a)"),
        {{"no", addCardNo},
         {"c", CardsCode},
         {"d", day},
         {"op", operatorName},
         {"end", endAmount},
         {"a", amount}});
}

void FollowOnLocalCopy(const PosStore &local, const QString &sql, const SqlParams &params)
{
    // The server has already committed by now, so an error passed on would make a completed change
    // look failed.
    try {
        local.command(sql, params);
    } catch (const DbError &) {
    }
}

} // namespace till
