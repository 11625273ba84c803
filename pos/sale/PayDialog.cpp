/*
 * Runs the payment step of a bill, from entering the amounts to saving, drawer and receipt. The
 * replaceable functions Ask, BankPay and CardPay fetch figures from other dialogs; these land in
 * the amount members, which Confirm passes to PaymentHeader and writes into the header row.
 * SaleSession is shared state: the card kind is read from it, and the received and change amounts
 * are written back. The caller must set dtsMain and dtsDetail before the dialog is shown. Once
 * blnFinish marks the bill as saved, OK and the keys handled by the dialog just close it.
 */
#include "pos/sale/PayDialog.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/core/TillSeams.h"
#include "pos/devices/PoleDisplay.h"
#include "pos/devices/ReceiptTemplate.h"
#include "pos/keypads/PressKey.h"
#include "pos/keypads/ScreenKeyboard.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/BankCardPay.h"
#include "pos/sale/CardPay.h"
#include "pos/sale/Payment.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SaveBill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till
{

TfrmQTXSPay::TfrmQTXSPay(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQTXSPay"));
    setWindowTitle(QStringLiteral("Gathering"));
    auto *root = new QVBoxLayout(this);
    auto *boxes = new QGridLayout;
    const auto addBox = [&](int row, const QString &caption, const QString &name, bool readOnly) {
        auto *l = new QLabel(caption, this);
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        QFont f = e->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        e->setFont(f);
        boxes->addWidget(l, row, 0);
        boxes->addWidget(e, row, 1);
        return e;
    };
    suiEdtAmount = addBox(0, QStringLiteral("Account Receivable:"), QStringLiteral("suiEdtAmount"), true);
    suiEdtReciveAmount =
        addBox(1, QStringLiteral("Client's Payment:"), QStringLiteral("suiEdtReciveAmount"), false);
    suiEdtBackAmount = addBox(2, QStringLiteral("Change:"), QStringLiteral("suiEdtBackAmount"), true);
    root->addLayout(boxes);

    auto *keys = new QGridLayout;
    // The texts run row by row, four to a row, which puts the quick amounts in the last column:
    // "20" has index 7, so row 1, column 3.
    const char *keyTexts[] = {"1", "2", "3", "10", "4", "5", "6",   "20",
                              "7", "8", "9", "50", "0", ".", "Del", "100"};
    for (int i = 0; i < 16; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(keyTexts[i]), this);
        b->setObjectName(QStringLiteral("btnKey_%1")
                             .arg(QString::fromLatin1(keyTexts[i]).replace('.', QStringLiteral("Point"))));
        // Without focus, a clicked key leaves the cursor in the payment box; with autoDefault off,
        // Enter can't press a digit key.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        const QString text = QString::fromLatin1(keyTexts[i]);
        connect(b, &QPushButton::clicked, this, [this, text] { PressKey(text); });
        keys->addWidget(b, i / 4, i % 4);
    }
    root->addLayout(keys);

    lblDeduction = new QLabel(QStringLiteral("Decimal Deduction       [F5]"), this);
    lblDeduction->setObjectName(QStringLiteral("lblDeduction"));
    lblCardPay = new QLabel(QStringLiteral("Saving Card Payment   [F2]"), this);
    lblCardPay->setObjectName(QStringLiteral("lblCardPay"));
    lblBankPay = new QLabel(QStringLiteral("Bank Card Payment/Voucher      [F4]"), this);
    lblBankPay->setObjectName(QStringLiteral("lblBankPay"));
    root->addWidget(lblDeduction);
    root->addWidget(lblCardPay);
    root->addWidget(lblBankPay);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK [F12]"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cance [Esc]"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiEdtReciveAmount, &QLineEdit::textEdited, this, [this] { PaymentChanged(); });
    // Enter in the payment box moves to OK (and only there: the dialog's
    // default button would press it at once); Enter on OK presses it.
    suiEdtReciveAmount->installEventFilter(this);
    OpenScreenKeyboardOnDoubleClick(suiEdtReciveAmount);
    // Clicking the F4 and F5 labels acts as the keys.
    lblDeduction->installEventFilter(this);
    lblBankPay->installEventFilter(this);

    // These three are defaults; a caller can assign other functions after construction, and the
    // rest of the dialog goes through them alone.
    Ask = [this](const QString &caption, const QString &labelText) {
        return AskInput(this, caption, labelText, 3);
    };
    BankPay = [this](double receivable) -> std::optional<BankParts> {
        TfrmBankCardPay pay(this);
        pay.fltRealAmount = receivable;
        // FormShow has to follow the setting of fltRealAmount and precede exec(). Acceptance is
        // judged by blnOK, not by the result of exec().
        pay.FormShow();
        pay.exec();
        if (!pay.blnOK)
            return std::nullopt;
        // The order is that of BankParts: bank, voucher, cash. So fltCardCashAmount arrives as the
        // voucher part.
        return BankParts{pay.fltBankCardAmount, pay.fltCardCashAmount, pay.fltCashAmount, pay.strBankNo,
                         pay.VoucherNo};
    };
    CardPay = [this](double amount, double balance) { return AskCardPay(this, amount, balance); };
}

// The sum starts from the header's Amount each time, so a new deduction replaces the earlier one:
// 100.37 less 0.37 is 100.00, and a later 0.07 gives 100.30, not 99.93.
double TfrmQTXSPay::receivable() const
{
    return Receivable(dtsMain->value(QStringLiteral("Amount")).toDouble(), Deduction);
}

void TfrmQTXSPay::FormShow()
{
    // Marks the preparation as done, so that showEvent doesn't repeat it and wipe what was entered
    // after an explicit call.
    m_shown = true;
    blnFinish = false;
    Deduction = 0;
    dtsMain->first();
    suiEdtAmount->setText(PaymentText(dtsMain->value(QStringLiteral("RealAmount")).toDouble()));
    const bool savingCard = SaleSession.CardKind == 2;
    lblCardPay->setVisible(savingCard);
    // For a saving card the payment can't be typed: it is the sum of CardPayAmount and CashAmount,
    // which must be set before this call and can be changed later through F2.
    suiEdtReciveAmount->setReadOnly(savingCard);
    if (savingCard) {
        suiEdtReciveAmount->setText(PaymentText(CardPayAmount + CashAmount));
        suiEdtBackAmount->setText(PaymentText(Change(CardPayAmount + CashAmount, receivable())));
    } else {
        suiEdtReciveAmount->clear();
        suiEdtBackAmount->clear();
    }
    VoucherCode.clear();
    suiEdtReciveAmount->setFocus();
}

void TfrmQTXSPay::SavingCard()
{
    // isHidden() reads the label's own state, so it is right even while the dialog is not on
    // screen, when isVisible() would be false.
    if (lblCardPay->isHidden())
        return;
    const double amount = dtsMain->value(QStringLiteral("Amount")).toDouble();
    // The balance is read anew for each call, so the card dialog isn't limited by an older figure.
    const auto parts = CardPay(amount, byMode().ReadCardBalance(SaleSession.CardCode));
    if (!parts)
        return;
    CardPayAmount = parts->first;
    CashAmount = parts->second;
    suiEdtReciveAmount->setText(PaymentText(CardPayAmount + CashAmount));
    suiEdtBackAmount->setText(PaymentText(Change(CardPayAmount + CashAmount, amount)));
    // setText doesn't emit textEdited, so the change box and the SaleSession amounts have to be
    // updated by hand.
    PaymentChanged();
    focusPayment();
}

void TfrmQTXSPay::BankAndVoucher()
{
    // The shown receivable is passed on, so a deduction already made counts. Cancelling leaves the
    // earlier parts, numbers and payment text as they were.
    const std::optional<BankParts> parts = BankPay(suiEdtAmount->text().trimmed().toDouble());
    if (!parts)
        return;
    BankCardNo = parts->bankNo;
    VoucherCode = parts->voucherCode;
    // Despite its name, CashCardAmount holds the voucher part; Confirm passes it on as `voucher`,
    // and it ends up in the Card1Amount column.
    CashCardAmount = parts->voucher;
    BankCardAmount = parts->bank;
    CashAmount = parts->cash;
    suiEdtReciveAmount->setText(PaymentText(parts->bank + parts->cash + parts->voucher));
    PaymentChanged();
    focusPayment();
}

void TfrmQTXSPay::focusPayment()
{
    // What a card dialog wrote is selected: a typed amount replaces it.
    suiEdtReciveAmount->setFocus();
    suiEdtReciveAmount->selectAll();
}

void TfrmQTXSPay::PaymentChanged()
{
    const QString text = suiEdtReciveAmount->text().trimmed();
    // An empty box is normal while an amount is being retyped, so the change is blanked without a
    // hint.
    if (text.isEmpty()) {
        suiEdtBackAmount->clear();
        return;
    }
    bool ok = false;
    const double payment = text.toDouble(&ok);
    if (!ok) {
        ShowHint(QStringLiteral("The client's payment: of you input is not a figure!"));
        suiEdtReciveAmount->clear();
        suiEdtBackAmount->clear();
        suiEdtReciveAmount->setFocus();
        return;
    }
    // The change may be negative while typing: 50 against 80 shows -30.00. Confirm is what refuses
    // it.
    const double change = Change(payment, suiEdtAmount->text().trimmed().toDouble());
    suiEdtBackAmount->setText(PaymentText(change));
    SaleSession.ReceivedAmount = payment;
    SaleSession.ChangeAmount = change;
}

void TfrmQTXSPay::Deduct()
{
    if (!HasCashierRight(PosContext.CashierNo, 15)) {
        ShowHint(QStringLiteral("Sorry, You are not authorized to decimal deduction!"));
        return;
    }
    const std::optional<QString> value = Ask(QStringLiteral("decimal deduction"), QStringLiteral("Amount"));
    if (!value)
        return;
    // Cancelled input was handled above; here 0, an empty text and an unreadable one all read as 0
    // and leave the current deduction unchanged.
    const double d = value->toDouble();
    if (d == 0)
        return;
    Deduction = d;
    suiEdtAmount->setText(PaymentText(receivable()));
    PaymentChanged();
}

void TfrmQTXSPay::PressKey(const QString &key)
{
    // Read-only stops typing but not changes made by code, so the on-screen keys need this test of
    // their own.
    if (suiEdtReciveAmount->isReadOnly())
        return;
    KeyMode mode{InputType::Number};
    if (PressKeyOn(suiEdtReciveAmount, key, mode))
        PaymentChanged();
}

bool TfrmQTXSPay::Confirm()
{
    // The bill is already saved, so a further OK closes the dialog instead of saving it a second
    // time.
    if (blnFinish) {
        accept();
        return true;
    }
    // OK on an empty box only fills in the exact receivable, which shows a change of 0.00; it
    // takes a second OK to save.
    if (suiEdtReciveAmount->text().trimmed().isEmpty()) {
        suiEdtReciveAmount->setText(suiEdtAmount->text());
        PaymentChanged();
        suiEdtReciveAmount->setFocus();
        return false;
    }
    const double shownReceivable = suiEdtAmount->text().trimmed().toDouble();
    const double payment = suiEdtReciveAmount->text().trimmed().toDouble();
    // The test uses the figures on screen, rounded to cents, so an exact payment passes with a
    // change of 0.
    if (Change(payment, shownReceivable) < 0) {
        ShowHint(QStringLiteral(
            "The amount of client payment input can not be less than the account receivable!"));
        suiEdtReciveAmount->setFocus();
        return false;
    }
    PaymentInput in;
    in.amount = dtsMain->value(QStringLiteral("Amount")).toDouble();
    in.deduction = Deduction;
    in.payment = payment;
    in.savingCard = SaleSession.CardKind == 2;
    in.cardPart = CardPayAmount;
    in.bankCard = BankCardAmount;
    in.voucher = CashCardAmount;
    const PaymentColumns c = PaymentHeader(in);
    dtsMain->first();
    dtsMain->edit();
    // The bill's time is taken at the moment of payment and replaces the OrderDate set earlier.
    dtsMain->setValue(QStringLiteral("OrderDate"), byMode().GetServerTime());
    dtsMain->setValue(QStringLiteral("RealAmount"), c.RealAmount);
    dtsMain->setValue(QStringLiteral("CardAmount"), c.CardAmount);
    dtsMain->setValue(QStringLiteral("CashAmount"), c.CashAmount);
    dtsMain->setValue(QStringLiteral("BankCardNo"), BankCardNo);
    dtsMain->setValue(QStringLiteral("CardNo1"), VoucherCode);
    dtsMain->setValue(QStringLiteral("BankCardAmount"), c.BankCardAmount);
    dtsMain->setValue(QStringLiteral("Card1Amount"), c.Card1Amount);
    dtsMain->setValue(QStringLiteral("AdjustAmount"), c.AdjustAmount);
    dtsMain->setValue(QStringLiteral("BackAmount"), c.BackAmount);
    dtsMain->post();
    // The header must be posted before this call, which saves from the data sets. After a failure
    // blnFinish is still false and the dialog stays open, so OK can be pressed again.
    if (!SavePosBill(*dtsMain, *dtsDetail, true)) {
        ShowError(QStringLiteral("Saving the bill has failed!"));
        return false;
    }
    // Set directly after the save and ahead of display, drawer and printer, so that a key handled
    // during those steps can't save the bill again.
    blnFinish = true;
    // The payment is rebuilt from the header columns: 80 receivable and 20 change give 100. A
    // saving-card bill has no change, so its received amount equals RealAmount.
    SaleSession.ReceivedAmount = c.BackAmount + c.RealAmount;
    SaleSession.ChangeAmount = c.BackAmount;
    // The display shows the payment, then (after drawer and receipt) the
    // change; it does nothing unless HaveScreen is "Y", and a display that
    // fails to answer does not stop the sale.
    ShowOnCustomerDisplay(DisplayPaid, payment);
    if (HardwareFitted(QStringLiteral("HaveCashBox")))
        TillSeams::current().OpenCashDrawer();
    if (HardwareFitted(QStringLiteral("HavePrinter"))) {
        ReceiptPeople people;
        people.CashierName = PosContext.CashierName;
        people.GuideCode = SaleSession.GuideCode;
        people.GuideName = SaleSession.GuideName;
        people.CardCode = SaleSession.CardCode;
        people.HolderName = SaleSession.HolderName;
        people.CardPoints = SaleSession.CardPoints;
        people.CardBalance = SaleSession.CardBalance;
        // The receipt is built from the header row posted above, so it carries the payment columns
        // just written.
        PrintReceipt(ReceiptHeaderOf(*dtsMain), ReceiptLinesOf(*dtsDetail), people);
    }
    ShowOnCustomerDisplay(DisplayChange, c.BackAmount);
    accept();
    return true;
}

void TfrmQTXSPay::keyPressEvent(QKeyEvent *event)
{
    // This stands before the switch so that even Escape accepts after saving; a reject would
    // report a paid bill as cancelled.
    if (blnFinish) {
        accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_F12:
        Confirm();
        return;
    case Qt::Key_F5:
        Deduct();
        return;
    case Qt::Key_F4:
        BankAndVoucher();
        return;
    case Qt::Key_F2:
        SavingCard();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TfrmQTXSPay::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the Enter, so it doesn't travel on to the dialog. Once blnFinish is
    // set this filter takes nothing, and keys reach their usual handlers.
    if (watched == suiEdtReciveAmount && event->type() == QEvent::KeyPress && !blnFinish) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnOK->setFocus();
            return true;
        }
    }
    // A QLabel has no clicked signal, so the release of a mouse button over it stands in for one.
    if (event->type() == QEvent::MouseButtonRelease && !blnFinish) {
        if (watched == lblDeduction) {
            Deduct();
            return true;
        }
        if (watched == lblBankPay) {
            BankAndVoucher();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmQTXSPay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Prepares a dialog that was opened without a call to FormShow. m_shown is never reset, so
    // reusing the same object for another bill needs an explicit FormShow.
    if (!m_shown)
        FormShow();
}

} // namespace till
