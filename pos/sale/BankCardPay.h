#pragma once
#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace till
{

class PosStore;

// The amount of the unused voucher `code` valid on `today` (BeginDate ..
// EndDate by day); nothing when there is none.
std::optional<double> FindVoucher(const PosStore &store, const QString &code, const QDate &today);

// "Code Input": a voucher by its code.
class TfrmVoucherCode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVoucherCode(QWidget *parent = nullptr);
    QString strVoucherCode;
    double fltVoucherAmount = 0;
    // OK: true when the voucher was found (the dialog closes).
    bool Confirm();
    QLineEdit *edtCode;
    QPushButton *btnOK, *btnCancel;
};

// "Bank Card Payment/Voucher": the bank-card part, the voucher part and the
// cash that makes up the receivable. OK refuses negative parts, parts above
// the receivable and any shortfall.
class TfrmBankCardPay : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBankCardPay(QWidget *parent = nullptr);

    double fltRealAmount = 0; // in
    bool blnOK = false;
    double fltBankCardAmount = 0, fltCardCashAmount = 0, fltCashAmount = 0;
    QString VoucherNo, strBankNo;
    // The voucher by code; default TfrmVoucherCode. Code and amount, or nothing.
    std::function<std::optional<std::pair<QString, double>>()> AskVoucher;

    void FormShow();
    // Enter in "Voucher:" or "Bank Card:": false when refused.
    bool VoucherEntered();
    bool BankEntered();
    // "Code[F6]".
    void VoucherByCode();
    // OK[F5]: true when the parts were taken.
    bool Confirm();

    QLineEdit *edtBank, *edtVoucher, *edtCash;
    QLabel *lblAmount, *lblTotal;
    QPushButton *btnCode, *btnOK, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillCash();
};

} // namespace till
