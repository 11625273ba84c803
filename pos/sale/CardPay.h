#pragma once
#include <QDialog>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace till
{

// "Saving Card Payment": the part of the bill the saving card pays, within
// its balance, and the cash that makes up the rest. OK checks 0 <= part <=
// balance and part <= the amount to pay.
class TfrmCardPay : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCardPay(QWidget *parent = nullptr);

    double fltRealAmount = 0; // in: the amount to pay
    double fltBalance = 0;    // in: the card's balance
    bool blnOK = false;
    double fltCardAmount = 0, fltCashAmount = 0;

    // Shows the proposal: the card pays what its balance covers.
    void FormShow();
    // Enter in "This Payment:": false when it exceeds the balance.
    bool PaymentEntered();
    // OK: false (with the message) when the part is refused.
    bool Confirm();

    QLineEdit *edtCardPay, *edtCash;
    QLabel *lblAmount, *lblCardCode, *lblDiscount, *lblBalance, *lblTotal;
    QPushButton *btnOK, *btnCancel;
};

// Runs TfrmCardPay for `amount` within `balance`: the card's part and the
// cash part, or nothing when cancelled.
std::optional<std::pair<double, double>> AskCardPay(QWidget *parent, double amount, double balance);

} // namespace till
