#pragma once
#include <QString>

// The till's payment arithmetic as pure functions: the split of a saving
// card payment, the bank-card and voucher parts, the change and the payment
// columns the bill header gets. Amounts are rounded with RoundAmount.
namespace till
{

// An amount as the payment boxes show it: two decimals, left-aligned in
// seven places ("%-7.2f").
QString PaymentText(double amount);

// The saving-card dialog's proposal: the card pays what its balance
// covers, cash makes up the rest.
struct CardPaySplit {
    double cardPart = 0;
    double cashPart = 0;
};
CardPaySplit ProposeCardPay(double amountToPay, double balance);
// The saving-card part on OK: empty when 0 ≤ part ≤ balance and part ≤ the
// amount to pay, else the refusal message.
QString CheckCardPart(double part, double balance, double amountToPay);

// The bank-card and voucher dialog on OK: parts not below 0, bank card and
// voucher each and together not above the receivable, and the three parts
// together paying the receivable exactly. Empty when accepted.
QString CheckBankVoucherParts(double receivable, double bankCard, double voucher, double cash);
// The cash that makes up the receivable after bank card and voucher.
double CashAfterParts(double receivable, double bankCard, double voucher);

// The receivable shown by the payment dialog: (Amount − deduction) to two
// decimals.
double Receivable(double amount, double deduction);
// Change = payment − receivable, both as shown (two decimals).
double Change(double payment, double receivable);

// The payment dialog's input.
struct PaymentInput {
    double amount = 0;    // header Amount (Σ line amounts)
    double deduction = 0; // decimal deduction, 0 when none
    double payment = 0;   // the client's payment box
    bool savingCard = false;
    double cardPart = 0; // saving-card part
    double bankCard = 0;
    double voucher = 0;
};
// The header's payment columns.
struct PaymentColumns {
    double RealAmount = 0;
    double CashAmount = 0;
    double CardAmount = 0;
    double BankCardAmount = 0;
    double Card1Amount = 0;
    double AdjustAmount = 0;
    double BackAmount = 0;
};
// The columns OK writes: RealAmount the receivable as shown; a saving card
// pays CardAmount, cash the rest, and AdjustAmount and BackAmount stay 0;
// otherwise bank card and voucher, cash the rest, AdjustAmount = Amount −
// RealAmount and BackAmount = the change.
PaymentColumns PaymentHeader(const PaymentInput &in);

// A bank card number as a receipt prints it: all but its last four
// characters replaced by "*".
QString MaskedCardNo(const QString &cardNo);

} // namespace till
