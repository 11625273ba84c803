/*
 * Lets the cashier pick a member card for the bill and run commands on it: moving its points,
 * topping up a saving card and changing its password. ReadCard looks the card up, checks it and
 * its password, then fills the labels and the shared SaleSession, through which the card reaches
 * the rest of the sale. The commands start from a button or a function key, pass commandAllowed
 * and work on the card ReadCard kept. Points and passwords change on the server first, under a row
 * lock, and the till's local copy follows after the commit.
 */
#include "pos/sale/SelectCards.h"

#include "common/DownLog.h"
#include "common/Messages.h"
#include "common/Password.h"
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
#include <QSqlQuery>
#include <QVBoxLayout>

namespace till
{

namespace
{
const QString LinkedNetOnly =
    QStringLiteral("This function should be used under the [linked-net sale] mode!");
const QString NoCard = QStringLiteral("Please input the number of the member card!");

// A failure shown with the error icon: `text` followed by the reason.
void showFailure(const QString &text, const DbError &e)
{
    // The reason is appended with no separator, so any space between the two must come from
    // `text`.
    MessageService::current().show(QString(), text + e.message(), MsgIcon::Error, MsgButtons::Ok);
}

// Built as a DbError so that a card missing on the server reaches the dialogs through the same
// catch as a database failure.
DbError missingCard()
{
    return DbError(QStringLiteral("The member card number input is wrong!"));
}
} // namespace

// Returns the text of the first condition that fails, in the order right, card, linked-net, or an
// empty string when the command may run. A cashier without the right therefore sees that refusal
// even when no card has been read.
QString CardCommandRefusal(bool hasRight, const QString &rightRefusal, bool hasCard, bool online)
{
    if (!hasRight)
        return rightRefusal;
    if (!hasCard)
        return NoCard;
    if (!online)
        return LinkedNetOnly;
    return QString();
}

// The entry carries its own sign: 100 points with an entry of -20 leave 80.
double PointsAfterOffset(double before, double entry)
{
    return before + entry;
}

// Only an entry that takes points away is tested against the total. With 50 points, -50 is allowed
// and leaves 0, while -60 would leave -10 and is refused. A positive entry passes even when the
// stored total is below zero.
bool OffsetAllowed(double before, double entry)
{
    return entry >= 0 || PointsAfterOffset(before, entry) >= 0;
}

// Moves the card's points by `entry` and returns the total from before the move, so the caller
// gets the new one with PointsAfterOffset. Throws DbError for an unknown card or too few points,
// in both cases before anything is written.
double OffsetCardPoints(const PosStore &server, const PosStore &local, const QString &CardsCode, double entry)
{
    double before = 0;
    {
        // The inner block ends the transaction before the local copy is touched.
        PosStore::Transaction work(server);
        // `for update` keeps the row locked until the transaction ends, so the total tested below
        // is still the stored one when the update runs. Without it, two tills could each pass the
        // test and together take more points than the card has.
        QSqlQuery q = server.exec(
            QStringLiteral("select coalesce(PointTotal, 0) from QTCards where CardsCode = :c for update"),
            {{"c", CardsCode}});
        if (!q.next())
            throw missingCard();
        before = q.value(0).toDouble();
        q.finish();
        if (!OffsetAllowed(before, entry))
            throw DbError(QString::fromLatin1(PointsNotEnoughText));
        server.command(
            QStringLiteral(
                "update QTCards set PointTotal = coalesce(PointTotal, 0) + :e where CardsCode = :c"),
            {{"e", entry}, {"c", CardsCode}});
        // Raised in the same transaction as the points, so the counter the other tills copy by
        // never moves without the change it announces.
        RaiseDownLogNo(server.db(), QStringLiteral("QTCards"), QStringLiteral("CardsCode"), CardsCode);
        work.commit();
    }
    // Reached only once the server has committed. The update is relative here too: if the local
    // copy held 90 where the server held 100, an entry of -20 leaves 70 and 80.
    FollowOnLocalCopy(
        local,
        QStringLiteral("update QTCards set PointTotal = coalesce(PointTotal, 0) + :e where CardsCode = :c"),
        {{"e", entry}, {"c", CardsCode}});
    return before;
}

// An unknown card gives false, the same as a wrong password. A NULL password is read as empty
// text, and VerifyPassword decides what matches it.
bool CheckOldCardPassword(const PosStore &store, const QString &CardsCode, const QString &Password)
{
    QSqlQuery q =
        store.exec(QStringLiteral("select coalesce(Password, '') from QTCards where CardsCode = :c"),
                   {{"c", CardsCode}});
    return q.next() && VerifyPassword(q.value(0).toString(), Password);
}

// Returns false, with nothing written, when the old password does not match the stored one; an
// unknown card throws instead. The new hash is made once and the same text goes to the server and
// the local copy.
bool ChangeCardPassword(const PosStore &server, const PosStore &local, const QString &CardsCode,
                        const QString &oldPassword, const QString &newPassword)
{
    // A stored card password is a hash or empty (never NULL).
    const QString hash = newPassword.isEmpty() ? QStringLiteral("") : HashPassword(newPassword);
    {
        PosStore::Transaction work(server);
        QSqlQuery q = server.exec(
            QStringLiteral("select coalesce(Password, '') from QTCards where CardsCode = :c for update"),
            {{"c", CardsCode}});
        if (!q.next())
            throw missingCard();
        const QString stored = q.value(0).toString();
        q.finish();
        // Checked again under the row lock, because the password may have changed between the
        // dialog's own check and this transaction.
        if (!VerifyPassword(stored, oldPassword))
            return false;
        server.command(QStringLiteral("update QTCards set Password = :pw where CardsCode = :c"),
                       {{"pw", hash}, {"c", CardsCode}});
        RaiseDownLogNo(server.db(), QStringLiteral("QTCards"), QStringLiteral("CardsCode"), CardsCode);
        work.commit();
    }
    FollowOnLocalCopy(local, QStringLiteral("update QTCards set Password = :pw where CardsCode = :c"),
                      {{"pw", hash}, {"c", CardsCode}});
    return true;
}

TfrmChangeCardPSW::TfrmChangeCardPSW(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeCardPSW"));
    setWindowTitle(QStringLiteral("Change member card password"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Card Id:"), this), 0, 0);
    lblCardId = new QLabel(this);
    lblCardId->setObjectName(QStringLiteral("lblCardId"));
    grid->addWidget(lblCardId, 0, 1);
    edtOld = AddPasswordRow(this, grid, 1, QStringLiteral("Old Password"), QStringLiteral("edtOld"));
    edtNew = AddPasswordRow(this, grid, 2, QStringLiteral("New Password"), QStringLiteral("edtNew"));
    edtConfirm = AddPasswordRow(this, grid, 3, QStringLiteral("Confirm Password "), QStringLiteral("edtConfirm"));
    grid->setColumnMinimumWidth(1, 220);
    root->addLayout(grid);
    // Confirm closes the dialog itself when it is done, so its result is not needed here.
    AddOkCancelRow(this, root, btnOK, btnCancel, QStringLiteral("OK"), QStringLiteral("Cancel"),
                   [this] { Confirm(); });
}

// CarCode is set by the opener after construction, so the label can only be filled when the dialog
// is shown.
void TfrmChangeCardPSW::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lblCardId->setText(CarCode);
    edtOld->setFocus();
}

// Checks the old password first, then that both new entries agree, and only then writes. A wrong
// entry keeps the dialog open for another try; a database error is shown and closes it as
// cancelled. True means the password was changed.
bool TfrmChangeCardPSW::Confirm()
{
    lblCardId->setText(CarCode);
    try {
        if (!CheckOldCardPassword(Stores::instance().server(), CarCode, edtOld->text())) {
            ShowHint(QStringLiteral("The old password you input is wrong!"));
            edtOld->setFocus();
            edtOld->selectAll();
            return false;
        }
        if (edtNew->text() != edtConfirm->text()) {
            ShowHint(QStringLiteral("The new password and the confirm password are different!"));
            edtNew->setFocus();
            return false;
        }
        if (!ChangeCardPassword(Stores::instance().server(), local(), CarCode, edtOld->text(),
                                edtNew->text())) {
            // Changed by someone else since it was checked.
            ShowHint(QStringLiteral("The old password you input is wrong!"));
            edtOld->setFocus();
            return false;
        }
    } catch (const DbError &e) {
        showFailure(QStringLiteral("Changing password has failed ! Reason: "), e);
        reject();
        return false;
    }
    accept();
    return true;
}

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
    // Adds one caption and value row and returns both labels. `row` is captured by reference, so
    // the order of the calls below is the order on screen.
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
    // This is the one row whose caption is kept, because it is hidden together with its value for
    // cards that are not saving cards.
    std::tie(lblBalanceCaption, lblBalance) =
        add(QStringLiteral("Surplus money inside the card:"), QStringLiteral("lblBalance"));
    lblPoints = add(QStringLiteral("Consumption marks:"), QStringLiteral("lblPoints")).second;
    root->addLayout(grid);
    auto *buttons = new QGridLayout;
    const auto button = [&](const QString &caption, const QString &name, int r, int c) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // In a dialog, Enter also presses an auto-default button. Turning that off leaves Enter in
        // the card field to do nothing but read the card.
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
    root->addLayout(buttons);
    connect(edtCardCode, &QLineEdit::returnPressed, this, [this] { ReadCard(); });
    // textEdited reports typing only, not text set by code. The details shown belong to the number
    // read before, so the first changed character removes them.
    connect(edtCardCode, &QLineEdit::textEdited, this, [this] { clearCard(); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmSelectCards::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAddMoney, &QPushButton::clicked, this, &TfrmSelectCards::TopUp);
    connect(btnOffset, &QPushButton::clicked, this, &TfrmSelectCards::OffsetPoints);
    connect(btnChangePassword, &QPushButton::clicked, this, &TfrmSelectCards::ChangePassword);
    clearCard();

    // The three prompts are callable members, so the methods below do not depend on a particular
    // dialog and another function can be assigned in their place. An empty result means the
    // cashier gave up.
    AskPassword = [this] {
        return AskInput(this, QStringLiteral("Input member card password"), QStringLiteral("Password:"), 2,
                        true);
    };
    Ask = [this](const QString &caption, const QString &labelText) {
        return AskInput(this, caption, labelText, 3);
    };
    RunChangePassword = [this](const QString &CardsCode) {
        TfrmChangeCardPSW dialog(this);
        dialog.CarCode = CardsCode;
        dialog.exec();
    };
}

// Brings the display to its state before a card is read. The balance caption is hidden but keeps
// its text, since that is set only in the constructor.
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

// Returns true only when the card was found, passed CardRefusal and, if it has a password, the
// password matched. Up to that point neither the dialog's card nor SaleSession is touched, so a
// refused card or an abandoned password leaves the bill as it was.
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
    // An empty entry skips the lookup and arrives here as no card. The code below dereferences
    // `card`, so CardRefusal must return a text whenever there is none.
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
    // 100 is also the discount SaleSession starts with. Only a total-consumption card replaces it,
    // with the rate found for its PointTotal; TermsOf then turns card and rate into the terms used
    // for the bill.
    double band = 100;
    if (card->SalesType == QLatin1String("Total consumption discount"))
        band = FindCardDiscount(byMode(), card->PointTotal);
    const CardTerms terms = TermsOf(*card, band);
    m_card = card;
    // The balance is kept apart from the card, and TopUp moves it on without another read.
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
    // Kind 2 is a saving card; the balance, its caption and the top-up button appear for that kind
    // alone. TopUp relies on this button state to refuse other cards.
    lblBalance->setVisible(terms.CardKind == 2);
    lblBalanceCaption->setVisible(terms.CardKind == 2);
    btnAddMoney->setVisible(terms.CardKind == 2);
    btnOffset->setVisible(terms.OffsetShown);
    lblPoints->setText(QString::number(card->PointTotal, 'g', 12));
    // Marks a card as accepted: Confirm then closes without reading again, and Escape accepts
    // instead of rejecting.
    blnSave = true;
    btnOK->setFocus();
    return true;
}

// With no card accepted yet, OK reads the typed number first, so pressing Enter beforehand is not
// required. A failed read leaves the dialog open.
void TfrmSelectCards::Confirm()
{
    if (!blnSave && !ReadCard())
        return;
    accept();
}

// Shows the refusal itself, so callers simply return on false. True guarantees that m_card holds a
// card, which is why the commands dereference it without a check of their own. A failed rights
// lookup counts as not allowed.
bool TfrmSelectCards::commandAllowed(int right, const QString &rightRefusal)
{
    bool hasRight = false;
    try {
        hasRight = HasCashierRight(PosContext.CashierNo, right);
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    const QString refusal = CardCommandRefusal(hasRight, rightRefusal, m_card.has_value(), PosContext.Online);
    if (!refusal.isEmpty())
        ShowHint(refusal);
    return refusal.isEmpty();
}

void TfrmSelectCards::OffsetPoints()
{
    // F4 arrives here whatever the button's state, so a card whose terms do not offer offsetting
    // is stopped here. isHidden is true only for an explicit hide, and so does not depend on the
    // dialog being on screen.
    if (btnOffset->isHidden())
        return;
    if (!commandAllowed(12, QStringLiteral("Soryy,You are not authorized to use this operation!")))
        return;
    const std::optional<QString> value =
        Ask(QStringLiteral("Offsetting mark"), QStringLiteral("Deducting Amount"));
    if (!value)
        return;
    const double entry = value->toDouble();
    if (entry == 0)
        return;
    try {
        const double before =
            OffsetCardPoints(Stores::instance().server(), local(), m_card->CardsCode, entry);
        // Counted from the total the server held under the lock, not from the one read with the
        // card, which another till may have changed since. SaleSession is updated with it so the
        // bill sees the same points.
        m_card->PointTotal = PointsAfterOffset(before, entry);
        SaleSession.CardPoints = m_card->PointTotal;
        lblPoints->setText(QString::number(m_card->PointTotal, 'g', 12));
    } catch (const DbError &e) {
        showFailure(QStringLiteral("The deducting of the accumulative expense failed! The reason:"), e);
    }
}

void TfrmSelectCards::ChangePassword()
{
    if (!commandAllowed(17, QString::fromLatin1(NotAuthorizedText)))
        return;
    RunChangePassword(m_card->CardsCode);
}

void TfrmSelectCards::TopUp()
{
    // Same guard as in OffsetPoints: F5 must do nothing while the button is hidden, that is for
    // any card that is not a saving card.
    if (btnAddMoney->isHidden())
        return;
    if (!commandAllowed(16, QString::fromLatin1(NotAuthorizedText)))
        return;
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
        // AddAmountToCard returns the balance from before the top-up: with 30 on the card and 50
        // added, 80 is shown. If it throws, the shown balance stays as it was.
        m_balance = before + amount;
        lblBalance->setText(PaymentText(m_balance).trimmed());
    } catch (const DbError &e) {
        showFailure(QStringLiteral("Adding money to saving card has failed! Reason: "), e);
    }
}

void TfrmSelectCards::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused child does not use are passed up to the dialog, so the shortcuts work from
    // the card field and the buttons alike. Each goes through the same method as its button and so
    // meets the same checks.
    switch (event->key()) {
    case Qt::Key_F2:
        edtCardCode->clear();
        edtCardCode->setFocus();
        return;
    case Qt::Key_F4:
        OffsetPoints();
        return;
    case Qt::Key_F5:
        TopUp();
        return;
    case Qt::Key_F9:
        ChangePassword();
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
