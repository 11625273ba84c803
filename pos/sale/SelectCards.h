#pragma once
#include "pos/sale/MemberCards.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace till
{

class PosStore;

// Why a card command of the dialog (F4 points offset, F5 top-up, F9 password)
// may not run, checked in this order: the cashier's right (refused with
// `rightRefusal`), an accepted card, the linked-net mode. Empty: it may run.
QString CardCommandRefusal(bool hasRight, const QString &rightRefusal, bool hasCard, bool online);

// The points a card shows after an offset of `entry` (added as entered: a
// negative entry lowers them) on the points `before` it had.
double PointsAfterOffset(double before, double entry);
// An offset may leave the points below 0 only by adding to them: false when
// `entry` is negative and takes the points under 0.
bool OffsetAllowed(double before, double entry);

// The refusal of an offset that would take the points below 0.
inline const char *const PointsNotEnoughText = "The points in the card are not enough!";

// Adds `entry` to the card's PointTotal on the server (relative, NULL as 0,
// refused by OffsetAllowed on the value the update reads, DownLogNo raised)
// in one transaction, then to the local copy (a failure there is mended by
// the next download). Returns the points before the offset; DbError when the
// card is missing, the points are not enough or the server fails (nothing
// written).
double OffsetCardPoints(const PosStore &server, const PosStore &local, const QString &CardsCode,
                        double entry);

// CheckOldCardPassword: the card `CardsCode` on `store` has the stored
// password that `Password` matches (an empty stored value matches only an
// empty entry). The typed password never reaches SQL or a log.
bool CheckOldCardPassword(const PosStore &store, const QString &CardsCode, const QString &Password);

// Sets the card's password on the server to the hash of `newPassword` (empty
// for none) when `oldPassword` still matches the stored one, read under a row
// lock in the same transaction that raises DownLogNo; then in the local copy
// (a failure there is mended by the next download). False when the old
// password does not match (nothing written); DbError when the card is
// missing or the server fails.
bool ChangeCardPassword(const PosStore &server, const PosStore &local, const QString &CardsCode,
                        const QString &oldPassword, const QString &newPassword);

// "Change member card password": the old password, the new one twice (all
// masked). OK checks the old one, then the confirmation, then sets it on the
// server and in the local copy; the dialog closes after that attempt.
class TfrmChangeCardPSW : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangeCardPSW(QWidget *parent = nullptr);
    QString CarCode; // the card
    // OK: true when the password was changed.
    bool Confirm();
    QLabel *lblCardId;
    QLineEdit *edtOld, *edtNew, *edtConfirm;
    QPushButton *btnOK, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
};

// The member-card dialog "Member Card": reads a card by code or telephone,
// refuses stopped and expired cards and a wrong password, shows the card,
// and on acceptance fills SaleSession (card, kind, concession method,
// discount, bill discount mode). "Offsetting mark [F4]" adds points to a
// card discounting by points (right 12), "Add money to saving card [F5]"
// tops a saving card up (right 16), "Change Password [F9]" changes the
// card's password (right 17); all three linked-net only.
class TfrmSelectCards : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectCards(QWidget *parent = nullptr);

    bool blnSave = false;
    // The card password dialog; empty when cancelled. Default: TfrmCardPSWInput.
    std::function<std::optional<QString>()> AskPassword;
    // The amount of a top-up or an offset; empty when cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &label)> Ask;
    // Runs the password dialog for the card `CardsCode`. Default: TfrmChangeCardPSW.
    std::function<void(const QString &CardsCode)> RunChangePassword;

    // Enter in the card box: true when the card was accepted.
    bool ReadCard();
    // OK [F12]: reads the card when none is accepted yet, then closes.
    void Confirm();
    // F4.
    void OffsetPoints();
    // F5.
    void TopUp();
    // F9.
    void ChangePassword();

    QLineEdit *edtCardCode;
    QLabel *lblCardType, *lblConcession, *lblHolder, *lblSender, *lblSendDate, *lblValidDate, *lblDiscount,
        *lblBalance, *lblPoints;
    QLabel *lblBalanceCaption;
    QPushButton *btnOffset, *btnAddMoney, *btnChangePassword, *btnOK, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearCard();
    // The refusal of a card command (shown); true when it may run.
    bool commandAllowed(int right, const QString &rightRefusal);
    std::optional<MemberCard> m_card;
    double m_balance = 0;
};

} // namespace till
