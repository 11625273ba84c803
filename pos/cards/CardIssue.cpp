/*
 * Checks a filled-in card form and writes the new card to the server. CheckNewCard touches no
 * database and returns its first complaint as text; IssueCard does not call it, so the check has
 * to be made beforehand. Both take the starting money from OpeningBalance, so the amount checked
 * is the amount stored. IssueCard keeps the number, the card row, the DownLogNo and the top-up in
 * one transaction, so a failure in one step leaves none of them.
 */
#include "pos/cards/CardIssue.h"

#include "common/DownLog.h"
#include "common/Password.h"
#include "pos/core/PosStore.h"
#include "pos/sale/MemberCards.h"

#include <QVariant>

namespace till
{

namespace
{
// A date or NULL.
QVariant dateOrNull(const QDate &d)
{
    // The null carries the date type, so an unset date reaches the statement as a date without a
    // value.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}
} // namespace

QString CheckNewCard(const NewCard &card)
{
    if (card.CardsCode.trimmed().isEmpty())
        return QStringLiteral("The Member card ID can not be empty!");
    if (card.CardType.isEmpty())
        return QStringLiteral("The Card type can not be empty!");
    if (card.SalesType.isEmpty())
        return QStringLiteral("The Concession method can not be empty!");
    // Runs only when both dates are set. Equal dates are refused too: a card valid from its
    // delivery day fails, one valid from the next day passes.
    if (card.BeginDate.isValid() && card.SendDate.isValid() && card.BeginDate <= card.SendDate)
        return QStringLiteral("The Valid date can not be less than the date of delivering card");
    if (card.SalesType == QLatin1String(UserDefineDiscount) && !card.Discount)
        return QStringLiteral("The Discount(%) can not be empty!");
    // Tested for every method as soon as a discount is typed. The negated form also refuses NaN,
    // which a plain "<= 0" would let through.
    if (card.Discount && !(*card.Discount > 0))
        return QStringLiteral("The Discount(%) must be grater than 0!");
    // Only a saving card can fail here: an Amount of -5 on another type counts as 0.
    if (OpeningBalance(card) < 0)
        return QStringLiteral("The amount can not be less than 0!");
    return QString();
}

double OpeningBalance(const NewCard &card)
{
    return card.CardType == QLatin1String(SavingCardType) ? card.Amount : 0;
}

QString IssueCard(const PosStore &server, const NewCard &card, const QString &operatorName,
                  const QDate &today)
{
    const double opening = OpeningBalance(card);
    // A stored password is a hash or empty (never NULL).
    const QString password = card.Password.isEmpty() ? QStringLiteral("") : HashPassword(card.Password);
    // Opened before the number is drawn, so that reading the largest CardNo and inserting the row
    // that uses it are one unit of work.
    PosStore::Transaction work(server);
    const QString cardNo = server.NextTableCode(QStringLiteral("CardNo"), QStringLiteral("QTCards"), 6);
    server.command(
        QStringLiteral(
            "insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Password, "
            "Sex,"
            " SendDate, BeginDate, BirhtDate, Telephone, PostNo, Address, IDCardType, IDCardNo, SendOperator,"
            " Amount, TotalSaleCount, TotalSaleAmount, PointTotal, StopFlag, DownLogNo) values (:no, :code,"
            " :holder, :type, :method, :discount, :pw, :sex, :sent, :valid, :birth, :tel, :post, :address,"
            " :idType, :idNo, :sender, :amount, 0, 0, 0, 0, 0)"),
        {{"no", cardNo},
         {"code", card.CardsCode.trimmed()},
         {"holder", card.HolderName},
         {"type", card.CardType},
         {"method", card.SalesType},
         {"discount", card.Discount ? QVariant(*card.Discount) : QVariant(QMetaType::fromType<double>())},
         {"pw", password},
         {"sex", card.Sex},
         {"sent", dateOrNull(card.SendDate)},
         {"valid", dateOrNull(card.BeginDate)},
         {"birth", dateOrNull(card.BirthDate)},
         {"tel", card.Telephone},
         {"post", card.PostNo},
         {"address", card.Address},
         {"idType", card.IDCardType},
         {"idNo", card.IDCardNo},
         {"sender", card.SendOperator},
         {"amount", opening}});
    RaiseDownLogNo(server.db(), QStringLiteral("QTCards"), QStringLiteral("CardNo"), cardNo);
    // The row above already holds the opening amount; this adds its top-up record, under the same
    // trimmed code. An opening of 0 leaves no record.
    if (opening != 0)
        RecordTopUp(server, card.CardsCode.trimmed(), today, operatorName, 0, opening);
    // An exception before this point destroys `work` uncommitted, which rolls everything back.
    work.commit();
    return cardNo;
}

} // namespace till
