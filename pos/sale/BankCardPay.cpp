/*
 * Splits a receivable into a bank-card, a voucher and a cash part. The caller sets fltRealAmount
 * and then runs FormShow; Enter in the bank or voucher edit tests that part and refills the cash,
 * and Confirm checks the parts together and copies them to the result fields. The voucher is
 * either typed or, when PosContext.VoucherByCode is on, fetched through AskVoucher, which by
 * default runs TfrmVoucherCode on top of FindVoucher.
 */
#include "pos/sale/BankCardPay.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/core/Stores.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/Payment.h"
#include "pos/sale/Pricing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace till
{

std::optional<double> FindVoucher(const PosStore &store, const QString &code, const QDate &today)
{
    // A null IsBack counts as 0, so such a voucher is still unused. Both date limits are
    // inclusive: a voucher running from the 1st to the 5th is found on both of those days.
    QSqlQuery q = store.exec(
        QStringLiteral("select Amount from QTVoucher where VoucherCode = :code"
                       " and coalesce(IsBack, 0) = 0 and BeginDate <= :today and :today <= EndDate"),
        {{"code", code}, {"today", today}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toDouble();
}

TfrmVoucherCode::TfrmVoucherCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVoucherCode"));
    setWindowTitle(QStringLiteral("Code Input"));
    auto *root = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Voucher Code"), this));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    row->addWidget(edtCode, 1);
    root->addLayout(row);
    AddOkCancelRow(this, root, btnOK, btnCancel, QStringLiteral("OK"), QStringLiteral("Cancel"),
                   [this] { Confirm(); });
}

bool TfrmVoucherCode::Confirm()
{
    const QString code = edtCode->text().trimmed();
    if (code.isEmpty()) {
        MessageService::current().show(QStringLiteral("hint"), QStringLiteral("The code can not be empty!"),
                                       MsgIcon::Information, MsgButtons::Ok);
        edtCode->setFocus();
        return false;
    }
    std::optional<double> amount;
    try {
        const PosStore &store = byMode();
        // The day is asked of the same store that is searched for the voucher.
        amount = FindVoucher(store, code, store.GetServerTime().date());
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    if (!amount) {
        ShowHint(QStringLiteral("The voucher can not  be found !"));
        return false;
    }
    // The outputs are written after a successful lookup, and code is not empty here, so an empty
    // strVoucherCode tells the caller that nothing was chosen.
    strVoucherCode = code;
    fltVoucherAmount = *amount;
    accept();
    return true;
}

TfrmBankCardPay::TfrmBankCardPay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBankCardPay"));
    setWindowTitle(QStringLiteral("Bank Card Payment/Voucher"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Account receivable:"), this), 0, 0);
    lblAmount = new QLabel(this);
    lblAmount->setObjectName(QStringLiteral("lblAmount"));
    grid->addWidget(lblAmount, 0, 1);
    const auto edit = [&](int row, const QString &caption, const QString &name) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        AcceptAmountKeysOnly(e);
        grid->addWidget(e, row, 1);
        return e;
    };
    edtBank = edit(1, QStringLiteral("Bank Card:"), QStringLiteral("edtBank"));
    edtVoucher = edit(2, QStringLiteral("Voucher:"), QStringLiteral("edtVoucher"));
    btnCode = new QPushButton(QStringLiteral("Code[F6]"), this);
    btnCode->setObjectName(QStringLiteral("btnCode"));
    btnCode->setAutoDefault(false);
    grid->addWidget(btnCode, 2, 2);
    edtCash = edit(3, QStringLiteral("Cash:"), QStringLiteral("edtCash"));
    grid->addWidget(new QLabel(QStringLiteral("Total received:"), this), 4, 0);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    grid->addWidget(lblTotal, 4, 1);
    root->addLayout(grid);
    // The closing false keeps Enter for the returnPressed handlers of the edits; otherwise it
    // would also press a button of the dialog.
    AddOkCancelRow(
        this, root, btnOK, btnCancel, QStringLiteral("OK[F5]"), QStringLiteral("Cancel[Esc]"),
        [this] { Confirm(); }, false);
    connect(edtVoucher, &QLineEdit::returnPressed, this, [this] { VoucherEntered(); });
    connect(edtBank, &QLineEdit::returnPressed, this, [this] { BankEntered(); });
    connect(edtCash, &QLineEdit::returnPressed, this, [this] { btnOK->setFocus(); });
    connect(btnCode, &QPushButton::clicked, this, &TfrmBankCardPay::VoucherByCode);
    for (QLineEdit *e : {edtBank, edtVoucher, edtCash})
        connect(e, &QLineEdit::textChanged, this, [this] {
            lblTotal->setText(PaymentText(edtBank->text().toDouble() + edtVoucher->text().toDouble() +
                                          edtCash->text().toDouble())
                                  .trimmed());
        });
    AskVoucher = [this]() -> std::optional<std::pair<QString, double>> {
        TfrmVoucherCode code(this);
        code.exec();
        if (code.strVoucherCode.isEmpty())
            return std::nullopt;
        return std::pair{code.strVoucherCode, code.fltVoucherAmount};
    };
}

void TfrmBankCardPay::FormShow()
{
    lblAmount->setText(PaymentText(fltRealAmount).trimmed());
    for (QLineEdit *e : {edtBank, edtVoucher, edtCash})
        e->setText(QStringLiteral("0"));
    // Comes after the edits: changing them fires textChanged, which would overwrite lblTotal with
    // the sum of the parts, 0. The receivable shows until an edit changes again.
    lblTotal->setText(PaymentText(fltRealAmount).trimmed());
    VoucherNo.clear();
    // With vouchers by code the amount has to come from the voucher found, so the edit is locked
    // and the button shown; otherwise the amount is typed and the button hidden.
    btnCode->setVisible(PosContext.VoucherByCode);
    edtVoucher->setReadOnly(PosContext.VoucherByCode);
    edtVoucher->setEnabled(!PosContext.VoucherByCode);
    edtBank->setFocus();
    edtBank->selectAll();
}

void TfrmBankCardPay::fillCash()
{
    // Derived from the other two parts, and overwrites whatever cash was typed.
    edtCash->setText(
        PaymentText(CashAfterParts(fltRealAmount, edtBank->text().toDouble(), edtVoucher->text().toDouble()))
            .trimmed());
    edtCash->setFocus();
    edtCash->selectAll();
}

bool TfrmBankCardPay::VoucherEntered()
{
    // Both sides are rounded to two decimals, so a receivable held as 29.999999999999996 still
    // takes a voucher of 30. An equal amount passes; the parts together are judged in Confirm.
    if (RoundAmount(edtVoucher->text().toDouble(), 2) > RoundAmount(fltRealAmount, 2)) {
        ShowHint(QStringLiteral("The Voucher  amount can not be greater than Account receivable!！"));
        edtVoucher->setFocus();
        return false;
    }
    fillCash();
    return true;
}

bool TfrmBankCardPay::BankEntered()
{
    if (RoundAmount(edtBank->text().toDouble(), 2) > RoundAmount(fltRealAmount, 2)) {
        ShowHint(QStringLiteral("The banck card  amount can not be greater than Account receivable!"));
        edtBank->setFocus();
        return false;
    }
    fillCash();
    return true;
}

void TfrmBankCardPay::VoucherByCode()
{
    if (!PosContext.VoucherByCode)
        return;
    // A cancelled choice leaves the earlier number and amount in place. The cash takes in a new
    // amount when Enter is pressed in edtBank.
    if (const auto voucher = AskVoucher()) {
        VoucherNo = voucher->first;
        edtVoucher->setText(PaymentText(voucher->second).trimmed());
    }
}

bool TfrmBankCardPay::Confirm()
{
    // Read afresh from the edits, because F5 can arrive without Enter having been pressed in them.
    const double bank = edtBank->text().toDouble(), voucher = edtVoucher->text().toDouble(),
                 cash = edtCash->text().toDouble();
    const QString refusal = CheckBankVoucherParts(fltRealAmount, bank, voucher, cash);
    if (!refusal.isEmpty()) {
        ShowHint(refusal);
        return false;
    }
    fltBankCardAmount = bank;
    // Holds the voucher part, whatever the name suggests; its VoucherNo is set earlier, in
    // VoucherByCode.
    fltCardCashAmount = voucher;
    fltCashAmount = cash;
    strBankNo.clear();
    blnOK = true;
    accept();
    return true;
}

void TfrmBankCardPay::keyPressEvent(QKeyEvent *event)
{
    // F5 and F6 reach the dialog because a focused edit or button does not use them. Other keys go
    // to QDialog, which rejects on Esc.
    if (event->key() == Qt::Key_F5) {
        Confirm();
        return;
    }
    if (event->key() == Qt::Key_F6) {
        VoucherByCode();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace till
