#pragma once
// Moving money onto or off a saving card: the one statement that changes a
// card's balance from the back office (top-ups, their changes and deletes).
#include <QSqlDatabase>
#include <QString>

struct CardCredit {
    enum class Outcome {
        Credited,     // the balance moved
        NoSavingCard, // no saving card that is in use has that code
        BelowZero,    // the balance would fall below 0; nothing changed
    };
    Outcome outcome = Outcome::NoSavingCard;
    QString cardNo;           // the card credited
    double balanceBefore = 0; // the balance the update found
    qint64 downLogNo = 0;     // the card's new change counter
};

// Adds `difference` (rounded to the money's four decimals; negative takes
// money off) to the balance of the saving card whose CardsCode is
// `cardsCode`, and raises its DownLogNo to the table's largest plus one, in
// one conditional UPDATE inside the caller's transaction. Only a saving card
// that is not stopped qualifies, and only when its balance stays at 0 or
// above. The table's maximum lock is held until the caller's transaction
// ends, so two connections crediting one card add up. The code and the
// difference are bound. Database errors reach the caller.
CardCredit CreditCard(const QSqlDatabase &db, const QString &cardsCode, double difference);

// Messages of the top-up windows.
namespace CardTopUpText
{
inline const char *const Failed = "Adding  money has failed!";
inline const char *const Succeeded = "Adding  money has succeeded!";
inline const char *const BelowZero = "The balance of the member card can not be less than 0!";
inline const char *const CardFixed = "The member card of a stored top-up can not be changed!";
} // namespace CardTopUpText
