/*
 * Does the arithmetic of a payment without touching screen or database: it proposes and checks
 * splits, works out receivable and change, and fills the header's payment columns. Amounts are
 * rounded to cents before they are compared with each other, so tiny remainders of double
 * arithmetic don't decide a case. The Check functions return an empty text when the parts are
 * accepted. PaymentHeader builds on Receivable and Change, which keeps the stored figures in line
 * with the ones displayed.
 */
#include "pos/sale/Payment.h"

#include "pos/sale/Pricing.h"

namespace till
{

namespace
{
double cents(double value)
{
    return RoundAmount(value, 2);
}
} // namespace

QString PaymentText(double amount)
{
    // Short amounts are padded on the right to 7 characters, 5 becoming "5.00" and three spaces,
    // so text read back from a box is trimmed first.
    return QString::asprintf("%-7.2f", cents(amount));
}

CardPaySplit ProposeCardPay(double amountToPay, double balance)
{
    if (balance >= amountToPay)
        return {cents(amountToPay), 0};
    // With 50 to pay, a balance of 30 gives 30 by card and 20 in cash; a negative balance gives 0
    // and 50.
    const double part = balance > 0 ? balance : 0;
    return {cents(part), cents(amountToPay - part)};
}

QString CheckCardPart(double part, double balance, double amountToPay)
{
    if (part < 0)
        return QStringLiteral("The card payment can not be less than 0!");
    if (cents(part) > cents(balance))
        return QStringLiteral("The balance in the card is not enough!");
    if (cents(part) > cents(amountToPay))
        return QStringLiteral("The card payment can not be greater than Account receivable!");
    return QString();
}

QString CheckBankVoucherParts(double receivable, double bankCard, double voucher, double cash)
{
    if (bankCard < 0 || voucher < 0 || cash < 0)
        return QStringLiteral("The amount can not be less than 0!");
    if (cents(voucher) > cents(receivable))
        return QStringLiteral("The Voucher  amount can not be greater than Account receivable!！");
    // The two parts are also tested together: 60 by card and a 50 voucher are refused for 100.
    // Cash has no upper limit here.
    if (cents(bankCard) > cents(receivable) || cents(bankCard + voucher) > cents(receivable))
        return QStringLiteral("The banck card  amount can not be greater than Account receivable!");
    if (cents(receivable - bankCard - voucher - cash) > 0)
        return QStringLiteral("Payment is not enough! The account receivable minus total received can not be "
                              "greater than 100!");
    return QString();
}

double CashAfterParts(double receivable, double bankCard, double voucher)
{
    return cents(receivable - voucher - bankCard);
}

double Receivable(double amount, double deduction)
{
    return cents(amount - deduction);
}

double Change(double payment, double receivable)
{
    return cents(cents(payment) - cents(receivable));
}

PaymentColumns PaymentHeader(const PaymentInput &in)
{
    PaymentColumns c;
    c.RealAmount = Receivable(in.amount, in.deduction);
    if (in.savingCard) {
        // The card and the cash that makes up the receivable, nothing else:
        // such a bill keeps no deduction and gives no change.
        c.CardAmount = cents(in.cardPart);
        c.CashAmount = cents(c.RealAmount - c.CardAmount);
        return c;
    }
    c.BankCardAmount = cents(in.bankCard);
    c.Card1Amount = cents(in.voucher);
    // Cash is what remains of the receivable, not what was handed over. Amount 100.50, deduction
    // 0.50, card 40, voucher 10 and payment 120 give RealAmount 100, CashAmount 50, AdjustAmount
    // 0.50 and BackAmount 20.
    c.CashAmount = cents(c.RealAmount - c.BankCardAmount - c.Card1Amount);
    // Four decimals keep what rounding to cents took away: 10.126 without deduction has RealAmount
    // 10.13 and AdjustAmount -0.004.
    c.AdjustAmount = RoundAmount(in.amount - c.RealAmount, 4);
    c.BackAmount = Change(in.payment, c.RealAmount);
    return c;
}

QString MaskedCardNo(const QString &cardNo)
{
    if (cardNo.size() <= 4)
        return cardNo;
    // "12345678" becomes "****5678"; the length test above keeps the star count from going
    // negative.
    return QString(cardNo.size() - 4, QLatin1Char('*')) + cardNo.right(4);
}

} // namespace till
