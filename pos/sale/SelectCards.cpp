#include "pos/sale/SelectCards.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/Payment.h"
#include "pos/sale/SaleSession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till
{

namespace
{
const QString LinkedNetOnly =
    QStringLiteral("This function should be used under the [linked-net sale] mode!");
const QString NoCard = QStringLiteral("Please input the number of the member card!");
} // namespace

TfrmSelectCards::TfrmSelectCards(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectCards"));
    setWindowTitle(QStringLiteral("Member Card"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Member Card NO.："), this));
    edtCardCode = new QLineEdit(this);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    top->addWidget(edtCardCode, 1);
    top->addWidget(new QLabel(QStringLiteral("[F2]"), this));
    root->addLayout(top);
    auto *grid = new QGridLayout;
    int row = 0;
    const auto add = [&](const QString &caption, const QString &name) {
        auto *c = new QLabel(caption, this);
        auto *v = new QLabel(this);
        v->setObjectName(name);
        grid->addWidget(c, row, 0);
        grid->addWidget(v, row, 1);
        ++row;
        return std::pair{c, v};
    };
    lblCardType = add(QStringLiteral("Card Types:"), QStringLiteral("lblCardType")).second;
    lblConcession = add(QStringLiteral("Concession method:"), QStringLiteral("lblConcession")).second;
    lblHolder = add(QStringLiteral("Cardholder:"), QStringLiteral("lblHolder")).second;
    lblSender = add(QStringLiteral("Delivering person:"), QStringLiteral("lblSender")).second;
    lblSendDate = add(QStringLiteral("Date of delivering the card:"), QStringLiteral("lblSendDate")).second;
    lblValidDate = add(QStringLiteral("Valid date:"), QStringLiteral("lblValidDate")).second;
    lblDiscount = add(QStringLiteral("Discount Rate:"), QStringLiteral("lblDiscount")).second;
    std::tie(lblBalanceCaption, lblBalance) =
        add(QStringLiteral("Surplus money inside the card:"), QStringLiteral("lblBalance"));
    lblPoints = add(QStringLiteral("Consumption marks:"), QStringLiteral("lblPoints")).second;
    root->addLayout(grid);
    auto *buttons = new QGridLayout;
    const auto button = [&](const QString &caption, const QString &name, int r, int c) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b, r, c);
        return b;
    };
    btnOffset = button(QStringLiteral("Offsetting mark [F4]"), QStringLiteral("btnOffset"), 0, 0);
    btnAddMoney =
        button(QStringLiteral("Add money to saving card [F5]"), QStringLiteral("btnAddMoney"), 0, 1);
    btnChangePassword =
        button(QStringLiteral("Change Password [F9]"), QStringLiteral("btnChangePassword"), 0, 2);
    btnOK = button(QStringLiteral("OK [F12]"), QStringLiteral("btnOK"), 1, 1);
    btnCancel = button(QStringLiteral("Cancel [Esc]"), QStringLiteral("btnCancel"), 1, 2);
    // Points offset and password change come with the card windows.
    btnOffset->setEnabled(false);
    btnChangePassword->setEnabled(false);
    root->addLayout(buttons);
    connect(edtCardCode, &QLineEdit::returnPressed, this, [this] { ReadCard(); });
    connect(edtCardCode, &QLineEdit::textEdited, this, [this] { clearCard(); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmSelectCards::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAddMoney, &QPushButton::clicked, this, &TfrmSelectCards::TopUp);
    clearCard();

    AskPassword = [this] {
        return AskInput(this, QStringLiteral("Input member card password"), QStringLiteral("Password:"), 2,
                        true);
    };
    Ask = [this](const QString &caption, const QString &labelText) {
        return AskInput(this, caption, labelText, 3);
    };
}

void TfrmSelectCards::clearCard()
{
    for (QLabel *l : {lblCardType, lblConcession, lblHolder, lblSender, lblSendDate, lblValidDate,
                      lblDiscount, lblBalance, lblPoints})
        l->clear();
    lblDiscount->hide();
    lblBalance->hide();
    lblBalanceCaption->hide();
    btnOffset->hide();
    btnAddMoney->hide();
}

bool TfrmSelectCards::ReadCard()
{
    const QString typed = edtCardCode->text().trimmed();
    std::optional<MemberCard> card;
    try {
        if (!typed.isEmpty())
            card = FindMemberCard(byMode(), typed);
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    const QString refusal = CardRefusal(card, typed, Clock::current().now().date());
    if (!refusal.isEmpty()) {
        ShowHint(refusal);
        edtCardCode->setFocus();
        edtCardCode->selectAll();
        return false;
    }
    if (!card->PasswordHash.isEmpty()) {
        // Asked until it matches or the cashier gives up.
        for (;;) {
            const std::optional<QString> typedPassword = AskPassword();
            if (!typedPassword)
                return false;
            if (CardPasswordMatches(*card, *typedPassword))
                break;
            ShowHint(QStringLiteral("The  password you input is wrong! "));
        }
    }
    double band = 100;
    if (card->SalesType == QLatin1String("Total consumption discount"))
        band = FindCardDiscount(byMode(), card->PointTotal);
    const CardTerms terms = TermsOf(*card, band);
    m_card = card;
    m_balance = card->Amount;
    SaleSession.CardCode = card->CardsCode;
    SaleSession.HolderName = card->HolderName;
    SaleSession.CardTotalSale = card->TotalSaleAmount;
    SaleSession.CardPoints = card->PointTotal;
    SaleSession.CardKind = terms.CardKind;
    SaleSession.ConcessionMethod = card->SalesType;
    SaleSession.CardDiscount = terms.CardDiscount;
    SaleSession.BillDiscountMode = terms.BillDiscountMode;
    lblCardType->setText(card->CardType);
    lblConcession->setText(card->SalesType);
    lblHolder->setText(card->HolderName);
    lblSender->setText(card->SendOperator);
    lblSendDate->setText(card->SendDate.toString(QStringLiteral("yyyy-MM-dd")));
    lblValidDate->setText(card->BeginDate.toString(QStringLiteral("yyyy-MM-dd")));
    lblDiscount->setText(QString::number(terms.CardDiscount, 'g', 10));
    lblDiscount->show();
    lblBalance->setText(PaymentText(m_balance).trimmed());
    lblBalance->setVisible(terms.CardKind == 2);
    lblBalanceCaption->setVisible(terms.CardKind == 2);
    btnAddMoney->setVisible(terms.CardKind == 2);
    btnOffset->setVisible(terms.OffsetShown);
    lblPoints->setText(QString::number(card->PointTotal, 'g', 12));
    blnSave = true;
    btnOK->setFocus();
    return true;
}

void TfrmSelectCards::Confirm()
{
    if (!blnSave && !ReadCard())
        return;
    accept();
}

void TfrmSelectCards::TopUp()
{
    if (!btnAddMoney->isVisible())
        return;
    if (!HasCashierRight(PosContext.CashierNo, 16)) {
        ShowHint(QString::fromLatin1(NotAuthorizedText));
        return;
    }
    if (!m_card) {
        ShowHint(NoCard);
        return;
    }
    if (!PosContext.Online) {
        ShowHint(LinkedNetOnly);
        return;
    }
    const std::optional<QString> value =
        Ask(QStringLiteral("Add money to saving card"), QStringLiteral("Amount"));
    if (!value)
        return;
    const double amount = value->toDouble();
    if (amount == 0)
        return;
    try {
        const double before = AddAmountToCard(Stores::instance().server(), local(), m_card->CardsCode, amount,
                                              PosContext.CashierName, Clock::current().now().date());
        m_balance = before + amount;
        lblBalance->setText(PaymentText(m_balance).trimmed());
    } catch (const DbError &e) {
        MessageService::current().show(
            QString(), QStringLiteral("Adding money to saving card has failed! Reason: ") + e.message(),
            MsgIcon::Error, MsgButtons::Ok);
    }
}

void TfrmSelectCards::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        edtCardCode->clear();
        edtCardCode->setFocus();
        return;
    case Qt::Key_F5:
        TopUp();
        return;
    case Qt::Key_F12:
        Confirm();
        return;
    case Qt::Key_Escape:
        // A card accepted before still goes to the bill.
        if (blnSave)
            accept();
        else
            reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace till
