#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;

namespace till
{

// The payment dialog "Gathering": the receivable, the client's payment
// (typed or with the digit and quick-amount keys), the change, the decimal
// deduction; OK writes the payment into the bill's header, saves the bill
// (SavePosBill) and then opens the drawer and prints, each only when its
// HardWareSet switch is "Y".
class TfrmQTXSPay : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQTXSPay(QWidget *parent = nullptr);

    DataSet *dtsMain = nullptr;
    DataSet *dtsDetail = nullptr;
    double CardPayAmount = 0, CashAmount = 0;
    QString BankCardNo, VoucherCode;
    double BankCardAmount = 0, CashCardAmount = 0;
    bool blnFinish = false;
    double Deduction = 0;

    // The number input of the deduction (caption, label); empty when
    // cancelled. Default: TfrmRootInput.
    std::function<std::optional<QString>(const QString &, const QString &)> Ask;

    // The bank-card and voucher dialog for a receivable; its parts, or
    // nothing when cancelled. Default: TfrmBankCardPay.
    struct BankParts {
        double bank = 0, voucher = 0, cash = 0;
        QString bankNo, voucherCode;
    };
    std::function<std::optional<BankParts>(double receivable)> BankPay;
    // The saving-card dialog for `amount` within `balance`: the card's part
    // and the cash part; empty when cancelled. Default: TfrmCardPay.
    std::function<std::optional<std::pair<double, double>>(double amount, double balance)> CardPay;

    void FormShow();
    // F2: the saving card again (only while its label shows).
    void SavingCard();
    // F4: bank card and voucher.
    void BankAndVoucher();
    // The payment box changed: the change box follows.
    void PaymentChanged();
    // F5: the decimal deduction (right 15).
    void Deduct();
    // OK (F12): true when the bill was saved (the dialog closes).
    bool Confirm();
    // A digit or quick-amount key, or "Del".
    void PressKey(const QString &key);

    QLineEdit *suiEdtAmount, *suiEdtReciveAmount, *suiEdtBackAmount;
    QLabel *lblDeduction, *lblCardPay, *lblBankPay;
    QPushButton *btnOK, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double receivable() const;
    // The payment box focused with its text selected.
    void focusPayment();
    bool m_shown = false;
};

} // namespace till
