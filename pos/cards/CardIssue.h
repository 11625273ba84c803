#pragma once
#include <QDate>
#include <QString>

#include <optional>

namespace till
{

class PosStore;

// A new member card as the issue form fills it (the password as typed; it is
// stored only as its hash).
struct NewCard {
    QString CardsCode, HolderName, CardType, SalesType, Password, Sex, Telephone, PostNo, Address, IDCardType,
        IDCardNo, SendOperator;
    QDate SendDate, BeginDate, BirthDate; // invalid: none
    std::optional<double> Discount;       // empty: none typed
    double Amount = 0;                    // opening balance of a saving card
};

inline const char *const SavingCardType = "Saving card";
inline const char *const UserDefineDiscount = "User-define discount";

// Why the card may not be issued, in the order the form checks (empty: it
// may): card ID, card type, concession method, a valid date after the
// delivery date, a discount for "User-define discount", a discount above 0,
// an opening balance not below 0.
QString CheckNewCard(const NewCard &card);

// The opening balance the card is issued with: its Amount for a saving card,
// 0 for any other.
double OpeningBalance(const NewCard &card);

// Issues the card on the server in one transaction: CardNo the next number
// under the table's maximum lock, StopFlag 0, DownLogNo raised, the password
// hashed; an opening balance is written as a top-up (QTAddCardAmount row with
// EndAmount 0, by `operatorName` on `today`). Returns the new CardNo; DbError
// when the server refuses (a card of the same code, for one), nothing written.
QString IssueCard(const PosStore &server, const NewCard &card, const QString &operatorName,
                  const QDate &today);

} // namespace till
