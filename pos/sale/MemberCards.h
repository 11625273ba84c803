#pragma once
#include "platform/db/Sql.h"

#include <QDate>
#include <QString>

#include <optional>

namespace till
{

class PosStore;

// A member card as the till reads it (never its password in clear: the
// stored hash only, for VerifyPassword).
struct MemberCard {
    QString CardNo, CardsCode, HolderName, CardType, SalesType, SendOperator;
    QString PasswordHash;
    QDate SendDate, BeginDate;
    double Discount = 0, Amount = 0, TotalSaleAmount = 0, PointTotal = 0;
    int StopFlag = 0;
};

// FindMemberCard: the card whose CardsCode equals `text`, else the first
// (by CardNo) whose Telephone equals it; bound values.
std::optional<MemberCard> FindMemberCard(const PosStore &store, const QString &text);
// FindCardDiscount: the Discount of the first band (by DownAmount) with
// DownAmount <= points <= UpAmount; 100 when none.
double FindCardDiscount(const PosStore &store, double points);

// Why a card read for a bill is refused (empty: taken, the password aside).
QString CardRefusal(const std::optional<MemberCard> &card, const QString &typed, const QDate &today);
// The card's password `typed` matches its stored hash (an empty stored
// password needs none).
bool CardPasswordMatches(const MemberCard &card, const QString &typed);

// What an accepted card does to the bill.
struct CardTerms {
    int CardKind = 1; // 2 saving card
    double CardDiscount = 100;
    int BillDiscountMode = 1; // 2 member prices
    bool OffsetShown = false; // "Total consumption discount"
};
CardTerms TermsOf(const MemberCard &card, double bandDiscount);

// A top-up of `amount` on the server: one transaction with the card's
// Amount growing (relative, NULL as 0), its DownLogNo raised and a
// QTAddCardAmount row (next AddCardNo under the table's maximum lock,
// EndAmount the balance the update read); after the server's commit the
// local copy's Amount grows too. Returns the balance before the top-up;
// DbError when the card is missing, a negative entry would take the balance
// below 0 (TopUpBelowZeroText) or the server fails (nothing written).
inline const QString TopUpBelowZeroText =
    QStringLiteral("The balance of the member card can not be less than 0!");
double AddAmountToCard(const PosStore &server, const PosStore &local, const QString &CardsCode, double amount,
                       const QString &operatorName, const QDate &today);

// Writes a QTAddCardAmount row on the server in the caller's transaction:
// AddCardNo the largest all-digit number + 1 ("0001" for none) under the
// table's maximum lock, `endAmount` the balance before the top-up.
void RecordTopUp(const PosStore &server, const QString &CardsCode, const QDate &day,
                 const QString &operatorName, double endAmount, double amount);

// Runs `sql` on the local copy after the server has committed the same
// change; a failure is left for the next download to mend.
void FollowOnLocalCopy(const PosStore &local, const QString &sql, const SqlParams &params);

} // namespace till
