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

// The member-card dialog "Member Card": reads a card by code or telephone,
// refuses stopped and expired cards and a wrong password, shows the card,
// and on acceptance fills SaleSession (card, kind, concession method,
// discount, bill discount mode). "Add money to saving card [F5]" tops a
// saving card up (right 16, linked-net only).
class TfrmSelectCards : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectCards(QWidget *parent = nullptr);

    bool blnSave = false;
    // The card password dialog; empty when cancelled. Default: TfrmCardPSWInput.
    std::function<std::optional<QString>()> AskPassword;
    // The amount of a top-up; empty when cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &label)> Ask;

    // Enter in the card box: true when the card was accepted.
    bool ReadCard();
    // OK [F12]: reads the card when none is accepted yet, then closes.
    void Confirm();
    // F5.
    void TopUp();

    QLineEdit *edtCardCode;
    QLabel *lblCardType, *lblConcession, *lblHolder, *lblSender, *lblSendDate, *lblValidDate, *lblDiscount,
        *lblBalance, *lblPoints;
    QLabel *lblBalanceCaption;
    QPushButton *btnOffset, *btnAddMoney, *btnChangePassword, *btnOK, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearCard();
    std::optional<MemberCard> m_card;
    double m_balance = 0;
};

} // namespace till
