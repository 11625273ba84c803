/*
 * Builds the form for a new member card, turns its fields into a NewCard and issues it. The two
 * choices of method and type drive which optional fields are visible. Save() is the one way to
 * issue, reached from the OK button and from F5: it reads the form through Card(), has the result
 * checked, asks for a right if there is an opening balance, and then writes to the server store.
 * Each failed step leaves the form open with its input.
 */
#include "pos/cards/AddCards.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/keypads/ScreenKeyboard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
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

// The lowest date of an optional date box shows as a blank: "no date".
const QDate NoCardDate{1900, 1, 1};

// A blankable box starts at its minimum, where Qt shows the special value text instead of the
// date. That text is a space because an empty one turns the feature off.
QDateEdit *dateBox(QWidget *parent, const QString &name, bool blankable)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    if (blankable) {
        e->setMinimumDate(NoCardDate);
        e->setSpecialValueText(QStringLiteral(" "));
        e->setDate(NoCardDate);
    }
    return e;
}

// Turns the blank back into an invalid QDate. 1900-01-01 itself counts as no date; 1900-01-02 is
// the first real one.
QDate dateOf(const QDateEdit *e)
{
    return e->date() > NoCardDate ? e->date() : QDate();
}

// Starts with nothing chosen: index -1 makes currentText() empty, so Card() passes an empty string
// until the cashier picks an item.
QComboBox *choice(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setPlaceholderText(QStringLiteral(" "));
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

TfrmQTAddCards::TfrmQTAddCards(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmQTAddCards"));
    setWindowTitle(QStringLiteral("Add member cards"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0, column = 0;
    // Label and field, two pairs a row.
    const auto place = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        column += 2;
        if (column == 4) {
            column = 0;
            ++row;
        }
        return label;
    };
    const auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        OpenScreenKeyboardOnDoubleClick(e);
        return e;
    };
    edtCardsCode = edit(QStringLiteral("edtCardsCode"));
    place(QStringLiteral("Member card ID"), edtCardsCode);
    edtHolderName = edit(QStringLiteral("edtHolderName"));
    place(QStringLiteral("Cardholder name"), edtHolderName);
    // The saving type here and the user-defined discount below come from the same constants that
    // TypeChanged() and MethodChanged() compare with; a differing text in the list would keep the
    // extra field hidden.
    cboCardType = choice(this, QStringLiteral("cboCardType"),
                         {QStringLiteral("Common card"), QString::fromLatin1(SavingCardType)});
    place(QStringLiteral("Card type"), cboCardType);
    cboSalesType = choice(this, QStringLiteral("cboSalesType"),
                          {QStringLiteral("Consume at member price"), QString::fromLatin1(UserDefineDiscount),
                           QStringLiteral("Total consumption discount")});
    place(QStringLiteral("Concession method"), cboSalesType);
    edtPassword = edit(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    place(QStringLiteral("Card password"), edtPassword);
    cboSex = choice(this, QStringLiteral("cboSex"), {QStringLiteral("Male"), QStringLiteral("Fmale")});
    place(QStringLiteral("Sex"), cboSex);
    // Not blankable: a card has a delivery date in any case, and Card() reads it without dateOf().
    dtpSendDate = dateBox(this, QStringLiteral("dtpSendDate"), false);
    place(QStringLiteral("The date of delivering card"), dtpSendDate);
    dtpBeginDate = dateBox(this, QStringLiteral("dtpBeginDate"), true);
    place(QStringLiteral("Valid date"), dtpBeginDate);
    dtpBirthDate = dateBox(this, QStringLiteral("dtpBirthDate"), true);
    place(QStringLiteral("Date of birth"), dtpBirthDate);
    edtTelephone = edit(QStringLiteral("edtTelephone"));
    place(QStringLiteral("Tel"), edtTelephone);
    edtPostNo = edit(QStringLiteral("edtPostNo"));
    place(QStringLiteral("postalcode"), edtPostNo);
    edtAddress = edit(QStringLiteral("edtAddress"));
    place(QStringLiteral("Address"), edtAddress);
    cboIDCardType = choice(this, QStringLiteral("cboIDCardType"),
                           {QStringLiteral("Identification"), QStringLiteral("passport")});
    place(QStringLiteral("Identification  type"), cboIDCardType);
    edtIDCardNo = edit(QStringLiteral("edtIDCardNo"));
    place(QStringLiteral("Identification  No."), edtIDCardNo);
    edtSendOperator = edit(QStringLiteral("edtSendOperator"));
    edtSendOperator->setReadOnly(true);
    place(QStringLiteral("Delivering person"), edtSendOperator);
    edtDiscount = edit(QStringLiteral("edtDiscount"));
    // The validator lets unfinished input such as "-" stand while typing, so Card() still checks
    // the conversion. The same holds for the amount.
    edtDiscount->setValidator(new QDoubleValidator(edtDiscount));
    lblDiscount = place(QStringLiteral("Discount(%)"), edtDiscount);
    edtAmount = edit(QStringLiteral("edtAmount"));
    edtAmount->setValidator(new QDoubleValidator(edtAmount));
    lblAmount = place(QStringLiteral("Surplus money inside the card"), edtAmount);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(3, 180);
    root->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK[F5]"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel[Esc]"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnCancel}) {
        // QDialog presses an auto-default button on Enter. With this off, Enter in a field does
        // not issue or drop the card.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cboSalesType, &QComboBox::currentIndexChanged, this, &TfrmQTAddCards::MethodChanged);
    connect(cboCardType, &QComboBox::currentIndexChanged, this, &TfrmQTAddCards::TypeChanged);

    // The new row.
    dtpSendDate->setDate(Clock::current().now().date());
    edtAmount->setText(QStringLiteral("0"));
    edtSendOperator->setText(PosContext.CashierName);
    // Both choices are still at -1 and have sent no signal, so these calls bring the first state
    // about: discount and balance hidden.
    MethodChanged();
    TypeChanged();
}

// The discount is emptied as well as hidden, since Card() reads the field whether or not it is
// visible. Choosing the user-defined method again therefore starts with an empty discount.
void TfrmQTAddCards::MethodChanged()
{
    const bool own = cboSalesType->currentText() == QLatin1String(UserDefineDiscount);
    if (!own)
        edtDiscount->clear();
    lblDiscount->setVisible(own);
    edtDiscount->setVisible(own);
}

// Only visibility changes here. A typed amount stays in the field and Card() still reads it;
// Save() asks OpeningBalance() what the card opens with.
void TfrmQTAddCards::TypeChanged()
{
    const bool saving = cboCardType->currentText() == QLatin1String(SavingCardType);
    lblAmount->setVisible(saving);
    edtAmount->setVisible(saving);
}

// Codes, names and numbers lose their outer spaces; the password is taken exactly as typed, so a
// space in it counts.
NewCard TfrmQTAddCards::Card() const
{
    NewCard c;
    c.CardsCode = edtCardsCode->text().trimmed();
    c.HolderName = edtHolderName->text().trimmed();
    c.CardType = cboCardType->currentText();
    c.SalesType = cboSalesType->currentText();
    c.Password = edtPassword->text();
    c.Sex = cboSex->currentText();
    c.SendDate = dtpSendDate->date();
    c.BeginDate = dateOf(dtpBeginDate);
    c.BirthDate = dateOf(dtpBirthDate);
    c.Telephone = edtTelephone->text().trimmed();
    c.PostNo = edtPostNo->text().trimmed();
    c.Address = edtAddress->text().trimmed();
    c.IDCardType = cboIDCardType->currentText();
    c.IDCardNo = edtIDCardNo->text().trimmed();
    c.SendOperator = edtSendOperator->text();
    const QString discount = edtDiscount->text().trimmed();
    // An empty text leaves Discount as NewCard sets it up. Otherwise "12.5" gives 12.5 and a lone
    // "-" gives 0.
    if (!discount.isEmpty()) {
        bool ok = false;
        const double d = QLocale::c().toDouble(discount, &ok);
        c.Discount = ok ? d : 0; // what is not a number is no discount above 0
    }
    bool ok = false;
    const double amount = QLocale::c().toDouble(edtAmount->text().trimmed(), &ok);
    // An emptied field fails to convert as well and counts as 0.
    c.Amount = ok ? amount : 0;
    return c;
}

// The card is read once, so the values checked are the values issued. The checks run before the
// write, and the form closes only after it has succeeded.
bool TfrmQTAddCards::Save()
{
    const NewCard card = Card();
    const QString refusal = CheckNewCard(card);
    if (!refusal.isEmpty()) {
        ShowHint(refusal);
        return false;
    }
    // The right is asked for only when there is money to put on the card; a card opening at 0
    // needs none.
    if (OpeningBalance(card) != 0 && !CashierMayShowingErrors(16))
        return false;
    try {
        // The issue date is read from the clock at this moment and is separate from the delivery
        // date in the form, which the cashier can change.
        IssueCard(Stores::instance().server(), card, PosContext.CashierName, Clock::current().now().date());
    } catch (const DbError &) {
        ShowError(QStringLiteral("saving data has failed. The same code exists!"));
        return false;
    }
    ShowHint(QStringLiteral("Saving the data has succeeded!"));
    accept();
    return true;
}

void TfrmQTAddCards::keyPressEvent(QKeyEvent *event)
{
    // F5 stops here and does not reach the base class. With Shift, Ctrl or Alt held it is passed
    // on like the other keys, Esc among them.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Save();
        return;
    }
    TillDialog::keyPressEvent(event);
}

} // namespace till
