/*
 * Splits a bill between a saving card and cash. FormShow fills the edits with the split from
 * ProposeCardPay, so fltRealAmount and fltBalance must be set first. Typing in the card edit
 * recalculates the cash, Enter there also tests the balance and moves on, and Confirm checks the
 * card part and stores both amounts. AskCardPay runs the whole sequence for a caller.
 */
#include "pos/sale/CardPay.h"

#include "common/Messages.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/Payment.h"
#include "pos/sale/SaleSession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till
{

TfrmCardPay::TfrmCardPay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCardPay"));
    setWindowTitle(QStringLiteral("Saving Card Payment"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    // Uses the current row and then moves row on, as edit does, so the order of the calls below is
    // the order on screen.
    const auto value = [&](const QString &caption, const QString &name) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto *l = new QLabel(this);
        l->setObjectName(name);
        grid->addWidget(l, row++, 1);
        return l;
    };
    const auto edit = [&](const QString &caption, const QString &name) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        AcceptAmountKeysOnly(e);
        grid->addWidget(e, row++, 1);
        return e;
    };
    lblAmount = value(QStringLiteral("Account receivable:"), QStringLiteral("lblAmount"));
    lblCardCode = value(QStringLiteral("Card Id:"), QStringLiteral("lblCardCode"));
    lblDiscount = value(QStringLiteral("Discount:"), QStringLiteral("lblDiscount"));
    lblBalance = value(QStringLiteral("Card Balance:"), QStringLiteral("lblBalance"));
    edtCardPay = edit(QStringLiteral("This Payment:"), QStringLiteral("edtCardPay"));
    edtCash = edit(QStringLiteral("Make-up Cash:"), QStringLiteral("edtCash"));
    lblTotal = value(QStringLiteral("Total Payment："), QStringLiteral("lblTotal"));
    root->addLayout(grid);
    AddOkCancelRow(
        this, root, btnOK, btnCancel, QStringLiteral("OK"), QStringLiteral("Cancel"), [this] { Confirm(); },
        false);
    connect(edtCardPay, &QLineEdit::returnPressed, this, [this] { PaymentEntered(); });
    connect(edtCash, &QLineEdit::returnPressed, this, [this] { btnOK->setFocus(); });
    // The cash part follows the card part as it is typed, so that the two
    // always make up the bill unless the cashier changes the cash part.
    connect(edtCardPay, &QLineEdit::textEdited, this, [this] {
        // textEdited fires for typing but not for setText, so the cash part that FormShow proposes
        // is kept. With a bill of 50 and 30 typed, the cash becomes 20.
        edtCash->setText(PaymentText(fltRealAmount - edtCardPay->text().trimmed().toDouble()));
    });
    const auto total = [this] {
        lblTotal->setText(PaymentText(edtCardPay->text().toDouble() + edtCash->text().toDouble()).trimmed());
    };
    // Unlike textEdited, textChanged also follows setText, so the total keeps up when FormShow or
    // a recalculation writes the parts.
    connect(edtCardPay, &QLineEdit::textChanged, this, total);
    connect(edtCash, &QLineEdit::textChanged, this, total);
}

void TfrmCardPay::FormShow()
{
    const CardPaySplit split = ProposeCardPay(fltRealAmount, fltBalance);
    lblAmount->setText(PaymentText(fltRealAmount).trimmed());
    lblCardCode->setText(SaleSession.CardCode);
    // Up to ten significant digits without trailing zeros: 0.9 shows as "0.9".
    lblDiscount->setText(QString::number(SaleSession.CardDiscount, 'g', 10));
    lblBalance->setText(PaymentText(fltBalance).trimmed());
    edtCardPay->setText(PaymentText(split.cardPart));
    edtCash->setText(PaymentText(split.cashPart));
    edtCardPay->setFocus();
    edtCardPay->selectAll();
}

bool TfrmCardPay::PaymentEntered()
{
    const double part = edtCardPay->text().trimmed().toDouble();
    // Paying the exact balance is allowed; the bill amount comes into the check in Confirm.
    if (part > fltBalance) {
        ShowHint(QStringLiteral("The balance in the card is not enough!"));
        edtCardPay->setFocus();
        return false;
    }
    // Replaces a cash part the cashier had changed before.
    edtCash->setText(PaymentText(fltRealAmount - part));
    edtCash->setFocus();
    edtCash->selectAll();
    return true;
}

bool TfrmCardPay::Confirm()
{
    const double part = edtCardPay->text().trimmed().toDouble();
    const QString refusal = CheckCardPart(part, fltBalance, fltRealAmount);
    if (!refusal.isEmpty()) {
        ShowHint(refusal);
        edtCardPay->setFocus();
        return false;
    }
    fltCardAmount = part;
    // Taken from the edit and not recalculated, since the cashier may have changed it.
    fltCashAmount = edtCash->text().trimmed().toDouble();
    blnOK = true;
    accept();
    return true;
}

std::optional<std::pair<double, double>> AskCardPay(QWidget *parent, double amount, double balance)
{
    TfrmCardPay pay(parent);
    pay.fltRealAmount = amount;
    pay.fltBalance = balance;
    // QDialog does not call FormShow by itself, so it runs here, after the two amounts are set and
    // before exec.
    pay.FormShow();
    pay.exec();
    if (!pay.blnOK)
        return std::nullopt;
    // Card part first, cash part second.
    return std::pair{pay.fltCardAmount, pay.fltCashAmount};
}

} // namespace till
