/*
 * Builds the windows for member cards, discount bands and top-ups: a list window names its SQL,
 * table and key and creates its edit dialog. A dialog binds its controls to one row in IniForm,
 * checks that row in ValidateData and readies itself for the next entry in AddData. The card
 * dialog saves the password by separate statements after its row, and the top-up dialog credits
 * the card before its row is written. Top-up saves and deletes share CreditCard, so card and
 * top-up must change in one transaction. RegisterCardWindows enters the windows by class name.
 */
#include "masterdata/pos/CardWindows.h"
#include "masterdata/pos/CardTopUp.h"
#include "masterdata/pos/PosWindows.h"

#include "common/Messages.h"
#include "common/Password.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/lookup/SelectPickers.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QToolButton>

#include <memory>

using namespace RecordForm;

namespace
{
// These texts are both the entries of the lists and the values the rows are compared with. 'Saving
// card' is also written out in the card lookup of the top-up dialog and in the condition
// CreditCard uses, so a change here must be made there too.
const QString CommonCard = QStringLiteral("Common card");
const QString SavingCard = QStringLiteral("Saving card");
const QString UserDefineDiscount = QStringLiteral("User-define discount");

// A refusal shown in a box captioned "Hint" with the information icon.
void hintBox(const QString &text)
{
    MessageService::current().show(QStringLiteral("Hint"), text, MsgIcon::Information, MsgButtons::Ok);
}

// The server's refusal without its detail lines: a detail quotes the row's
// values (a card code among them), which are neither shown nor logged.
DbError withoutDetail(const DbError &e)
{
    // Keeps the text up to the first line break, so "a\nb" becomes "a" and a one-line message
    // stays whole. The SQL state and the lost-connection mark are carried over, because callers
    // still decide by them.
    return DbError(e.message().section(QLatin1Char('\n'), 0, 0), e.sqlState(), e.connectionLost());
}

// A refusal is recognised by its message text alone, so the error must arrive here with that text
// unaltered.
bool isReported(const DbError &e)
{
    return e.message() == TfrmRootSet::ReportedRefusal().message();
}

// Asks the database for the date, so a workstation with a wrong clock does not put its own date on
// cards and top-ups.
QDate serverToday()
{
    return sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select current_date")).toDate();
}

// Filling an empty combo box selects its first entry. Setting the index back to -1 leaves the list
// without a choice, so a new card does not appear to have a type nobody picked.
QComboBox *fixedList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    return combo;
}

QLineEdit *shownOnly(QWidget *parent, const char *name)
{
    QLineEdit *edit = lineEdit(parent, name);
    edit->setReadOnly(true);
    return edit;
}

// Binds each control to its field.
void bindAll(DataBinding *binding, const QList<QPair<QWidget *, const char *>> &bindings)
{
    for (const auto &[control, field] : bindings)
        binding->bind(control, QString::fromLatin1(field));
}

// Settings for choosing a card in a picker window. The module and SQL names are those of the card
// list, and editDialog repeats the class name under which the card dialog is registered below, so
// these strings have to be renamed together.
PickerSettings cardPicker()
{
    PickerSettings s;
    s.className = QStringLiteral("TfrmSelectCards");
    s.caption = QStringLiteral("Choose member cards");
    s.mDataSql = QStringLiteral("SQLSelectCards");
    s.addEditSql = QStringLiteral("SQLCards");
    s.rightModuleNo = QStringLiteral("frmCardsInfo");
    s.tableKey = QStringLiteral("CardNo");
    s.codeField = QStringLiteral("CardsCode");
    s.nameField = QStringLiteral("HolderNAme");
    s.editDialog = QStringLiteral("TfrmCardsInfoEdit");
    return s;
}
} // namespace

// ---------------------------------------------------------------- card list

TfrmCardsInfo::TfrmCardsInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmCardsInfo"), parent)
{
    setWindowTitle(QStringLiteral("Member management"));
    strMDataSQL = QStringLiteral("SQLCards");
    strMTableName = QStringLiteral("QTCards");
    // A condition that is true for each row, so that further ones can be appended with " And "
    // without asking whether they are the first.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("CardNo");
}

TfrmRootSet *TfrmCardsInfo::CreateRootSetForm()
{
    return new TfrmCardsInfoEdit(this);
}

void TfrmCardsInfo::FormShow()
{
    // A drill condition handed over by another window is used once: it is added to this list's
    // filter and then cleared, so the next window opened does not inherit it. A condition X gives
    // "1=1 And X". This comes before the base FormShow so that the base already finds the full
    // filter.
    if (!LoginContext.DrillQueryStr.isEmpty()) {
        BWhere += QStringLiteral(" And ") + LoginContext.DrillQueryStr;
        LoginContext.DrillQueryStr.clear();
    }
    TfrmRootBaseInfo::FormShow();
}

WindowClass TfrmCardsInfo::windowClass()
{
    return MakeWindowClass<TfrmCardsInfo>(QStringLiteral("TfrmCardsInfo"), QStringLiteral("Member management"),
                                          WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- card dialog

TfrmCardsInfoEdit::TfrmCardsInfoEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmCardsInfoEdit"), parent)
{
    setWindowTitle(QStringLiteral("Member edit"));
    QWidget *p = pnlBody;
    suidbCardNo = lineEdit(p, "suidbCardNo");
    suidbHoldName = lineEdit(p, "suidbHoldName");
    suidbCardType = fixedList(p, "suidbCardType", {CommonCard, SavingCard});
    suidbtDiscountType = fixedList(p, "suidbtDiscountType",
                                   {QStringLiteral("Consume at member price"), UserDefineDiscount,
                                    QStringLiteral("Total consumption discount")});
    // Left out of the bindings in IniForm on purpose; SaveData reads this box directly.
    suidbPassword = lineEdit(p, "suidbPassword");
    suidbPassword->setEchoMode(QLineEdit::Password);
    chkNoPassword = new QCheckBox(QStringLiteral("No password"), p);
    chkNoPassword->setObjectName(QStringLiteral("chkNoPassword"));
    suidbSex = fixedList(p, "suidbSex", {QStringLiteral("Male"), QStringLiteral("Fmale")});
    siudbSendDate = dateEdit(p, "siudbSendDate");
    suidbBeginDate = dateEdit(p, "suidbBeginDate");
    suidbBirthDate = dateEdit(p, "suidbBirthDate");
    suidbTelePhone = lineEdit(p, "suidbTelePhone");
    suidbPostNo = lineEdit(p, "suidbPostNo");
    suidbAddress = lineEdit(p, "suidbAddress");
    suidbDiscount = lineEdit(p, "suidbDiscount");
    suidbAmount = shownOnly(p, "suidbAmount");
    suidbSendOperator = shownOnly(p, "suidbSendOperator");
    suidbTotalCount = shownOnly(p, "suidbTotalCount");
    suidbSaleTaotalAmount = shownOnly(p, "suidbSaleTaotalAmount");
    suiDBIDCardType = fixedList(p, "suiDBIDCardType", {QStringLiteral("Identification"), QStringLiteral("passport")});
    suiDBIDCardNo = lineEdit(p, "suiDBIDCardNo");
    suiDBMemo = new QPlainTextEdit(p);
    suiDBMemo->setObjectName(QStringLiteral("suiDBMemo"));
    // Tab moves on to the next control instead of putting a tab character into the memo.
    suiDBMemo->setTabChangesFocus(true);
    suiDBMemo->setMaximumHeight(suiDBMemo->fontMetrics().lineSpacing() * 4);
    suichkStop = new QCheckBox(QStringLiteral("Not used"), p);
    suichkStop->setObjectName(QStringLiteral("suichkStop"));

    // The password box and its tick box share one cell of the grid, so they are first put into a
    // row of their own.
    auto *password = new QWidget(p);
    auto *passwordRow = new QHBoxLayout(password);
    passwordRow->setContentsMargins(0, 0, 0, 0);
    suidbPassword->setMinimumWidth(suidbPassword->fontMetrics().averageCharWidth() * 12);
    passwordRow->addWidget(suidbPassword, 1);
    passwordRow->addWidget(chkNoPassword);

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    // Two fields share a grid row: the left one is added at r, the right one at r++, which closes
    // the row. A field added between them must keep this pairing, or two controls land in the same
    // cell.
    int r = 0;
    addRow(grid, r, 0, QStringLiteral("Member card ID"), suidbCardNo);
    addRow(grid, r++, 1, QStringLiteral("Cardholder name"), suidbHoldName);
    addRow(grid, r, 0, QStringLiteral("Card type"), suidbCardType);
    addRow(grid, r++, 1, QStringLiteral("Concession method"), suidbtDiscountType);
    addRow(grid, r, 0, QStringLiteral("Card password"), password);
    addRow(grid, r++, 1, QStringLiteral("Sex"), suidbSex);
    addRow(grid, r, 0, QStringLiteral("The date of delivering card"), siudbSendDate);
    addRow(grid, r++, 1, QStringLiteral("Valid date"), suidbBeginDate);
    addRow(grid, r, 0, QStringLiteral("Date of birth"), suidbBirthDate);
    addRow(grid, r++, 1, QStringLiteral("Tel"), suidbTelePhone);
    addRow(grid, r, 0, QStringLiteral("postalcode"), suidbPostNo);
    addRow(grid, r++, 1, QStringLiteral("Address"), suidbAddress);
    addRow(grid, r, 0, QStringLiteral("Discount(%)"), suidbDiscount, &lblDiscount);
    addRow(grid, r++, 1, QStringLiteral("Surplus money inside the card"), suidbAmount, &lblAmount);
    addRow(grid, r, 0, QStringLiteral("Delivering person"), suidbSendOperator);
    addRow(grid, r++, 1, QStringLiteral("Accumulative days of consumption "), suidbTotalCount);
    addRow(grid, r, 0, QStringLiteral("Accumulative total of consumption "), suidbSaleTaotalAmount);
    addRow(grid, r++, 1, QStringLiteral("Identification  type"), suiDBIDCardType);
    addRow(grid, r, 0, QStringLiteral("Identification  No."), suiDBIDCardNo);
    // Takes the right-hand field cell beside the identification number, without a label, and
    // closes that row.
    grid->addWidget(suichkStop, r++, 3);
    addRow(grid, r++, 0, QStringLiteral("Memo"), suiDBMemo);
    // The memo is first added like any other field to get its label, then taken out and put back
    // across three columns. r has already moved on by then, hence r - 1: the memo is in row 10
    // while r is 11.
    grid->removeWidget(suiDBMemo);
    grid->addWidget(suiDBMemo, r - 1, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Row 11 holds nothing and takes the spare height, which keeps the fields together at the top.
    grid->setRowStretch(r, 1);

    // Ticking "No password" empties and disables the box, so a typed password and the tick do not
    // stand side by side. Unticking enables the box again unless the dialog only shows the card.
    // The signal comes only when the tick changes, which is why fixedStates sets the enabled state
    // as well.
    connect(chkNoPassword, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            suidbPassword->clear();
        suidbPassword->setEnabled(!on && EditFlag() != efShow);
    });
}

// The discount counts only for the user-defined method, so label and box are hidden for the others
// and when there is no current row (recNo below 0). The text is trimmed first, so padding around
// the stored value does not matter.
void TfrmCardsInfoEdit::showDiscount()
{
    const bool on = dtsBaseInfo->recNo() >= 0
                    && dtsBaseInfo->text(QStringLiteral("SalesType")).trimmed() == UserDefineDiscount;
    lblDiscount->setVisible(on);
    suidbDiscount->setVisible(on);
}

// Only a saving card carries a balance; for a common card, or without a row, label and box are
// hidden.
void TfrmCardsInfoEdit::showAmount()
{
    const bool on = dtsBaseInfo->recNo() >= 0 && dtsBaseInfo->text(QStringLiteral("CardType")).trimmed() == SavingCard;
    lblAmount->setVisible(on);
    suidbAmount->setVisible(on);
}

// Used for a freshly appended row and again by AddData after a save. The balance starts at 0,
// since money is put on a card through a top-up and not in this dialog.
void TfrmCardsInfoEdit::newRowDefaults()
{
    DataSet &ds = *dtsBaseInfo;
    put(ds, QStringLiteral("SendDate"), serverToday());
    put(ds, QStringLiteral("Amount"), 0);
    put(ds, QStringLiteral("SendOperator"), LoginContext.UserName);
    // A new card starts with no sales of its own.
    for (const char *total : {"TotalSaleCount", "TotalSaleAmount", "PointTotal"})
        put(ds, QString::fromLatin1(total), 0);
}

void TfrmCardsInfoEdit::IniForm()
{
    TfrmRootSet::IniForm();
    DataSet &ds = *dtsBaseInfo;
    ds.onFieldChange(QStringLiteral("SalesType"), [this](DataSet &d, const DataField &) {
        // Leaving the user-defined method drops its discount: with 80 entered, a switch to
        // "Consume at member price" sets Discount to null, so no hidden value is saved. The row is
        // changed only while it is being edited and only if there is something to drop, so showing
        // a card leaves it untouched.
        if (d.text(QStringLiteral("SalesType")).trimmed() != UserDefineDiscount && editing(d)
            && !d.value(QStringLiteral("Discount")).isNull())
            d.setValue(QStringLiteral("Discount"), QVariant());
        showDiscount();
    });
    const auto cardTypeChanged = [this](DataSet &, const DataField &) {
        // While a card is only shown, its visibility stays as IniForm sets it at the end.
        if (EditFlag() != efShow)
            showAmount();
    };
    ds.onFieldChange(QStringLiteral("CardType"), cardTypeChanged);
    ds.onFieldChange(QStringLiteral("IDCardType"), cardTypeChanged);

    // The field names must match the row's columns exactly, unusual spellings such as HolderNAme
    // and BirhtDate included. The password box and its tick box are missing because they have no
    // field in this row.
    bindAll(dsBaseInfo, {
                            {suidbCardNo, "CardsCode"},        {suidbHoldName, "HolderNAme"},
                            {suidbCardType, "CardType"},       {suidbtDiscountType, "SalesType"},
                            {suidbSex, "Sex"},                 {siudbSendDate, "SendDate"},
                            {suidbBeginDate, "BeginDate"},     {suidbBirthDate, "BirhtDate"},
                            {suidbTelePhone, "Telephone"},     {suidbPostNo, "PostNo"},
                            {suidbAddress, "Address"},         {suidbDiscount, "Discount"},
                            {suidbAmount, "Amount"},           {suidbSendOperator, "SendOperator"},
                            {suidbTotalCount, "TotalSaleCount"}, {suidbSaleTaotalAmount, "TotalSaleAmount"},
                            {suiDBIDCardType, "IDCardType"},   {suiDBIDCardNo, "IDCardNo"},
                            {suiDBMemo, "Memo"},               {suichkStop, "StopFlag"},
                        });
    // The row is appended after the handlers and bindings are in place, so the defaults that
    // follow meet a dialog that is already wired.
    if (EditFlag() == efAdd) {
        ds.append();
        newRowDefaults();
    }
    // The stored password never reaches the dialog.
    suidbPassword->clear();
    chkNoPassword->setChecked(false);
    // Called directly because the handlers run only on a change, and the one for the card type
    // does nothing while a card is only shown.
    showDiscount();
    showAmount();
    fixedStates();
}

// Sets the states that depend on this dialog's own rules: the password box follows the mode and
// the tick, and the balance, operator and totals stay disabled in each mode. IniForm and FormShow
// both call it after their base versions, so these states have the last word.
void TfrmCardsInfoEdit::fixedStates()
{
    suidbPassword->setEnabled(EditFlag() != efShow && !chkNoPassword->isChecked());
    for (QLineEdit *e : {suidbAmount, suidbSendOperator, suidbTotalCount, suidbSaleTaotalAmount})
        e->setEnabled(false);
}

void TfrmCardsInfoEdit::FormShow()
{
    TfrmRootSet::FormShow();
    fixedStates();
}

// Turns unset dates into null, then tests the required fields and the date order, then the
// discount. The first failure is shown, the focus is moved and false is returned, so the user
// meets one message at a time. The method also changes the row: dates and StopFlag may be set to
// what should be stored.
bool TfrmCardsInfoEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    if (ds.recNo() < 0)
        return false;
    // The date boxes show their lowest date for "no date".
    for (QDateEdit *box : {siudbSendDate, suidbBeginDate, suidbBirthDate}) {
        // This has to come before the date check below, or a date box left at its lowest date
        // would count as a real date and be compared with the other one. A field that is null
        // already gives an invalid date and is left alone.
        const QString field = dsBaseInfo->fieldOf(box);
        if (ds.value(field).toDate() == box->minimumDate())
            put(ds, field, QVariant());
    }
    // One test: whether it failed, what to say then and which control gets the focus.
    struct Check {
        bool failed;
        const char *text;
        QWidget *focus;
    };
    const QDate send = ds.value(QStringLiteral("SendDate")).toDate();
    const QDate valid = ds.value(QStringLiteral("BeginDate")).toDate();
    // All conditions are worked out here, but only the first that failed is reported, so the order
    // of the entries is the order of the messages. The date test needs both dates; a valid date
    // equal to the delivery date is refused, the day after it passes.
    const Check checks[] = {
        {blank(ds, QStringLiteral("CardsCode")), "The Member card ID can not be empty!", suidbCardNo},
        {blank(ds, QStringLiteral("CardType")), "The Card type can not be empty!", suidbCardType},
        {blank(ds, QStringLiteral("SalesType")), "The Concession method can not be empty!", suidbtDiscountType},
        {valid.isValid() && send.isValid() && valid <= send,
         "The Valid date can not be less than the date of delivering card", suidbBeginDate},
    };
    for (const Check &c : checks) {
        if (c.failed) {
            ShowHint(QString::fromUtf8(c.text));
            c.focus->setFocus();
            return false;
        }
    }
    const QVariant discount = ds.value(QStringLiteral("Discount"));
    if (ds.text(QStringLiteral("SalesType")).trimmed() == UserDefineDiscount && blank(ds, QStringLiteral("Discount"))) {
        hintBox(QStringLiteral("The Discount(%) can not be empty!"));
        suidbDiscount->setFocus();
        return false;
    }
    if (!discount.isNull() && !(discount.toDouble() > 0)) {
        hintBox(QStringLiteral("The Discount(%) must be grater than 0!"));
        suidbtDiscountType->setFocus();
        return false;
    }
    // A tick box nobody touched is stored as 0, so the card counts as in use.
    zeroWhenNull(ds, QStringLiteral("StopFlag"));
    return true;
}

// Saves the row first and the password after it, and returns whether either was written. An empty
// password box without the tick means "leave the stored password as it is", which is why a changed
// password alone still has to count as a write.
bool TfrmCardsInfoEdit::SaveData()
{
    try {
        bool written = TfrmRootSet::SaveData();
        const QSqlDatabase db = DMFM.PADOConnetion1();
        // Read after the base has saved the row, since the password statements find the card by
        // this key.
        const QVariant key = dtsBaseInfo->value(TableKey);
        // The password by its own statement: the hash is never part of the
        // dialog's row.
        if (chkNoPassword->isChecked()) {
            // The second condition limits the update to cards that do have a password, so the
            // affected-row count tells whether anything changed. A password that is empty or null
            // is not matched and leaves written as it was.
            written |= sqlCommand(db, QStringLiteral("update QTCards set Password = '' where CardNo = :key and Password <> ''"),
                                  {{QStringLiteral("key"), key}})
                       > 0;
        } else if (!suidbPassword->text().isEmpty()) {
            // Only the hash goes to the database, and as a bound value, so the typed password does
            // not appear in the statement.
            sqlCommand(db, QStringLiteral("update QTCards set Password = :hash where CardNo = :key"),
                       {{QStringLiteral("hash"), HashPassword(suidbPassword->text())}, {QStringLiteral("key"), key}});
            written = true;
        }
        return written;
    } catch (const DbError &e) {
        // Whoever catches this sees the first line of the message only, together with the SQL
        // state.
        throw withoutDetail(e);
    }
}

void TfrmCardsInfoEdit::AddData()
{
    TfrmRootSet::AddData();
    // Emptied after each save, so the password or the tick of one card is not applied to the next
    // one entered.
    suidbPassword->clear();
    chkNoPassword->setChecked(false);
    if (EditFlag() == efAdd && dtsBaseInfo->recNo() >= 0) {
        // The copy of the card just saved keeps none of its money or totals.
        newRowDefaults();
        // The defaults do not touch the card type or the concession method, so the fields that
        // hang on them are shown or hidden here for the new row.
        showDiscount();
        showAmount();
    }
    suidbCardNo->setFocus();
}

void TfrmCardsInfoEdit::SaveRefused()
{
    suidbCardNo->setFocus();
}

WindowClass TfrmCardsInfoEdit::windowClass()
{
    return MakeWindowClass<TfrmCardsInfoEdit>(QStringLiteral("TfrmCardsInfoEdit"), QStringLiteral("Member edit"),
                                              WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- discount bands

TfrmCardDiscount::TfrmCardDiscount(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmCardDiscount"), parent)
{
    setWindowTitle(QStringLiteral("The member's discount setting"));
    strMDataSQL = QStringLiteral("SQLCardDiscount");
    strMTableName = QStringLiteral("QTCardDiscount");
    // The same neutral starting filter as in the card list.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("IntegralNo");
}

TfrmRootSet *TfrmCardDiscount::CreateRootSetForm()
{
    return new TfrmCardDiscountEdit(this);
}

WindowClass TfrmCardDiscount::windowClass()
{
    return MakeWindowClass<TfrmCardDiscount>(QStringLiteral("TfrmCardDiscount"),
                                             QStringLiteral("The member's discount setting"), WindowKind::MdiChild,
                                             WindowOpenMode::Once);
}

TfrmCardDiscountEdit::TfrmCardDiscountEdit(QWidget *parent)
    : TfrmRootSet(QStringLiteral("frmCardDiscountEdit"), parent)
{
    setWindowTitle(QStringLiteral("The member's discount setting edit"));
    suidbDownAmount = lineEdit(pnlBody, "suidbDownAmount");
    suidbUpAmount = lineEdit(pnlBody, "suidbUpAmount");
    suidbDiscount = lineEdit(pnlBody, "suidbDiscount");
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    addRow(grid, 0, 0, QStringLiteral("Lower limit of consumption"), suidbDownAmount);
    addRow(grid, 1, 0, QStringLiteral("Upper limit of consumption"), suidbUpAmount);
    addRow(grid, 2, 0, QStringLiteral("Discount(%)"), suidbDiscount);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    setMinimumWidth(360);
}

// Needs no handlers or defaults: a new band starts with its three fields empty, and ValidateData
// insists that they are filled.
void TfrmCardDiscountEdit::IniForm()
{
    TfrmRootSet::IniForm();
    bindAll(dsBaseInfo, {{suidbDownAmount, "DownAmount"}, {suidbUpAmount, "UpAmount"}, {suidbDiscount, "Discount"}});
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmCardDiscountEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    struct Check {
        bool failed;
        const char *text;
        QWidget *focus;
    };
    // The entry for an empty discount stands before the one for "larger than zero". An empty value
    // converts to 0 and fails both, so the order decides that the user is told it is missing and
    // not that it is too small.
    const Check checks[] = {
        {blank(ds, QStringLiteral("DownAmount")), "The down-limit of consumption can not be empty!", suidbDownAmount},
        {blank(ds, QStringLiteral("UpAmount")), "The upper - limit of consumption can not be empty!", suidbUpAmount},
        {blank(ds, QStringLiteral("Discount")), "The discount rate can not be empty!", suidbDiscount},
        {!(ds.value(QStringLiteral("Discount")).toDouble() > 0), "The discount rate must larger than zero!",
         suidbDiscount},
    };
    for (const Check &c : checks) {
        if (c.failed) {
            hintBox(QString::fromUtf8(c.text));
            c.focus->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCardDiscountEdit::AddData()
{
    TfrmRootSet::AddData();
    // The next band is entered from its lower limit on.
    suidbDownAmount->setFocus();
}

void TfrmCardDiscountEdit::SaveRefused()
{
    suidbDownAmount->setFocus();
}

WindowClass TfrmCardDiscountEdit::windowClass()
{
    return MakeWindowClass<TfrmCardDiscountEdit>(QStringLiteral("TfrmCardDiscountEdit"),
                                                 QStringLiteral("The member's discount setting edit"),
                                                 WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- top-ups

TfrmAddCardAmount::TfrmAddCardAmount(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmAddCardAmount"), parent)
{
    setWindowTitle(QStringLiteral("Add money to member card"));
    strMDataSQL = QStringLiteral("SQLQTAddCardAmount");
    // The statements below write this table name in different case. PostgreSQL folds unquoted
    // names to lower case, so both spellings name one table.
    strMTableName = QStringLiteral("QTADDCardAmount");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("AddCardNo");
}

TfrmRootSet *TfrmAddCardAmount::CreateRootSetForm()
{
    return new TfrmAddCardAmountEdit(this);
}

// Deletes the current top-up and takes its money off the card in one transaction. If the card
// cannot give the money back, the top-up stays as well, because the commit is not reached.
void TfrmAddCardAmount::DeleteClick()
{
    // The button state is tested here too, so a call that does not come from the button obeys the
    // same limit.
    if (!bDeleteOrder->isEnabled() || !dtsBaseData->isActive() || dtsBaseData->isEmpty())
        return;
    const QVariant key = dtsBaseData->value(BTableKey);
    if (key.isNull())
        return;
    if (MessageService::current().show(QStringLiteral("Hint"), QStringLiteral("Are you sure to delete the data? "),
                                       MsgIcon::Information, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    const SqlParams byKey{{QStringLiteral("key"), key}};
    try {
        Transaction tx(db);
        // Card code and amount are read from the stored row and not from the list, which may be
        // out of date. The row is locked, so a save of the same top-up waits until this delete has
        // ended. Saving takes its locks in the same order, top-up row first and card table second,
        // which keeps the two from blocking each other.
        QSqlQuery stored = sqlExec(db,
                                   QStringLiteral("select CardsCode, Amount::float8 from QTAddCardAmount"
                                                  " where AddCardNo = :key for update"),
                                   byKey);
        if (stored.next()) {
            const QString code = stored.value(0).toString();
            const double amount = stored.value(1).toDouble();
            // The values are copied out before this, because finish() gives up the result.
            stored.finish();
            sqlCommand(db, QStringLiteral("delete from QTAddCardAmount where AddCardNo = :key"), byKey);
            // The money the top-up put onto the card goes off it again.
            const CardCredit credit = CreditCard(db, code, -amount);
            // With 30 left on the card, deleting a top-up of 50 would give 30 - 50 = -20, so the
            // outcome is BelowZero. A card that has been stopped or is gone since the top-up gives
            // the general failure text.
            if (credit.outcome != CardCredit::Outcome::Credited) {
                ShowError(QString::fromUtf8(credit.outcome == CardCredit::Outcome::BelowZero ? CardTopUpText::BelowZero
                                                                                              : CardTopUpText::Failed));
                // Leaves before tx.commit(), so the delete above is not made permanent.
                return;
            }
        }
        tx.commit();
    } catch (const DbError &e) {
        // A lost connection is passed on for the caller to deal with. Other database errors end
        // here: logged without the detail lines, shown in general words, and the list stays as it
        // was.
        if (e.connectionLost())
            throw;
        qWarning("Deleting the top-up %s failed: %s", qPrintable(DataSet::valueText(key)),
                 qPrintable(withoutDetail(e).message()));
        ShowError(QString::fromUtf8(CardTopUpText::Failed));
        return;
    }
    // The log entry needs a name for the module; the window title stands in when none is set.
    if (strModuleCName.isEmpty())
        strModuleCName = windowTitle();
    // Written after the commit, so the log does not name a delete that was refused or failed.
    WriteUserLog(LoginContext.UserName, QStringLiteral("Delete") + strModuleCName + DataSet::valueText(key));
    Requery();
}

WindowClass TfrmAddCardAmount::windowClass()
{
    return MakeWindowClass<TfrmAddCardAmount>(QStringLiteral("TfrmAddCardAmount"),
                                              QStringLiteral("Add money to member card"), WindowKind::MdiChild,
                                              WindowOpenMode::Once);
}

TfrmAddCardAmountEdit::TfrmAddCardAmountEdit(QWidget *parent)
    : TfrmRootSet(QStringLiteral("frmAddCardAmountEdit"), parent)
{
    setWindowTitle(QStringLiteral("Add money to member card"));
    SaveFailedText = QString::fromUtf8(CardTopUpText::Failed);
    SaveSucceededText = QString::fromUtf8(CardTopUpText::Succeeded);
    QWidget *p = pnlBody;
    // pickRow supplies the card box and its button, both of which are used from here on. The box
    // is then made writable so that a code can be typed as well as picked.
    QWidget *card = pickRow(p, suidbCardNo, btSelectCard, "suidbCardNo", "btSelectCard");
    suidbCardNo->setReadOnly(false);
    suidbAddAmount = lineEdit(p, "suidbAddAmount");
    suidbOperator = shownOnly(p, "suidbOperator");
    suidbAddDate = shownOnly(p, "suidbAddDate");
    suidbEndAmount = shownOnly(p, "suidbEndAmount");

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    addRow(grid, 0, 0, QStringLiteral("Member Card ID"), card);
    addRow(grid, 1, 0, QStringLiteral("Added value amount"), suidbAddAmount);
    addRow(grid, 2, 0, QStringLiteral("Dealer"), suidbOperator);
    addRow(grid, 3, 0, QStringLiteral("Added Ddate"), suidbAddDate);
    addRow(grid, 4, 0, QStringLiteral("上次卡余额"), suidbEndAmount, &lblEndAmount);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    setMinimumWidth(360);
    lblEndAmount->setVisible(false);
    suidbEndAmount->setVisible(false);

    connect(btSelectCard, &QToolButton::clicked, this, [this] { SelectCard(); });
    // Lets eventFilter notice when the focus leaves the card box.
    suidbCardNo->installEventFilter(this);
}

void TfrmAddCardAmountEdit::IniForm()
{
    TfrmRootSet::IniForm();
    bindAll(dsBaseInfo, {{suidbCardNo, "CardsCode"}, {suidbAddAmount, "Amount"}, {suidbOperator, "Operator"},
                         {suidbAddDate, "AddDate"}, {suidbEndAmount, "EndAmount"}});
    DataSet &ds = *dtsBaseInfo;
    // Date and operator are filled in for the user to see; SaveData sets both again at the moment
    // of saving.
    if (EditFlag() == efAdd) {
        ds.append();
        put(ds, QStringLiteral("AddDate"), serverToday());
        put(ds, QStringLiteral("Operator"), LoginContext.UserName);
    }
    fltOldAmount = ds.recNo() >= 0 ? ds.value(QStringLiteral("Amount")).toDouble() : 0;
    fixedStates();
}

// A card can be chosen only while adding, because changing it later would leave the first card
// with money that belongs to another. The box for the earlier balance stays hidden in each mode,
// though its field is still filled and bound.
void TfrmAddCardAmountEdit::fixedStates()
{
    // The card of a stored top-up stays.
    const bool choose = EditFlag() == efAdd;
    suidbCardNo->setEnabled(choose);
    btSelectCard->setEnabled(choose);
    for (QLineEdit *e : {suidbOperator, suidbAddDate})
        e->setEnabled(false);
    lblEndAmount->setVisible(false);
    suidbEndAmount->setVisible(false);
}

void TfrmAddCardAmountEdit::FormShow()
{
    TfrmRootSet::FormShow();
    fixedStates();
}

// Looks up the typed code among the saving cards and writes the result into the row. When none is
// found, code and balance become null, so ValidateData stops the save instead of letting an
// unknown code through.
void TfrmAddCardAmountEdit::SelectCard()
{
    // A lookup that moves the focus would set off eventFilter and start a second lookup inside the
    // first; m_selecting turns that call away.
    if (m_selecting || EditFlag() != efAdd || !dtsBaseInfo->isActive())
        return;
    m_selecting = true;
    // Used as a guard for the scope: its deleter clears the flag on each way out, exceptions
    // included. Without it, one failed lookup would block all later ones.
    const std::unique_ptr<bool, void (*)(bool *)> reset(&m_selecting, [](bool *b) { *b = false; });
    DataSet card;
    // The condition given here names the card type only. Whether the card is stopped is tested by
    // CreditCard when the top-up is saved.
    const bool found = LookupCard(QStringLiteral("CardsCode"), suidbCardNo->text().trimmed(),
                                  QStringLiteral("CardType='Saving card'"), card)
                       && !card.isEmpty();
    DataSet &ds = *dtsBaseInfo;
    put(ds, QStringLiteral("CardsCode"), found ? card.value(QStringLiteral("CardsCode")) : QVariant());
    // The balance at the time of the lookup; SaveData replaces it with the one the credit really
    // found.
    put(ds, QStringLiteral("EndAmount"), found ? card.value(QStringLiteral("Amount")) : QVariant());
    if (found)
        suidbAddAmount->setFocus();
}

bool TfrmAddCardAmountEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the card field with a code in it that is not the row's card
    // looks the card up.
    if (watched == suidbCardNo && event->type() == QEvent::FocusOut && !suidbCardNo->text().trimmed().isEmpty()
        && dtsBaseInfo->recNo() >= 0 && suidbCardNo->text().trimmed() != dtsBaseInfo->text(QStringLiteral("CardsCode")))
        SelectCard();
    // The event goes on to the base in any case, so the box still handles its loss of focus.
    return TfrmRootSet::eventFilter(watched, event);
}

bool TfrmAddCardAmountEdit::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // Return looks the card up even when the code is already the row's card or the box is empty,
    // unlike leaving the field, which skips both cases.
    if (control == suidbCardNo && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        SelectCard();
        return true;
    }
    return TfrmRootSet::FormKeyDown(control, event);
}

bool TfrmAddCardAmountEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    // Tests the row and not the box, so after a failed lookup, which sets the code to null, the
    // save stops here.
    if (blank(ds, QStringLiteral("CardsCode"))) {
        ShowHint(QStringLiteral("The number of the member card can not be empty!"));
        suidbCardNo->setFocus();
        return false;
    }
    if (blank(ds, QStringLiteral("Amount"))) {
        ShowHint(QStringLiteral("Added value can not be 0!"));
        suidbAddAmount->setFocus();
        return false;
    }
    return true;
}

// Credits the card and shows any refusal itself, so a caller that gets false must not show another
// message. The old balance is written to *balanceBefore on success only.
bool TfrmAddCardAmountEdit::AddCardAmountToCard(const QString &cardsCode, double difference, double *balanceBefore)
{
    const CardCredit credit = CreditCard(DMFM.PADOConnetion1(), cardsCode, difference);
    if (credit.outcome == CardCredit::Outcome::Credited) {
        *balanceBefore = credit.balanceBefore;
        return true;
    }
    ShowError(QString::fromUtf8(credit.outcome == CardCredit::Outcome::BelowZero ? CardTopUpText::BelowZero
                                                                                  : CardTopUpText::Failed));
    return false;
}

// Credits the card with the change in amount, then writes the top-up row. No transaction is opened
// here: the caller must already have one, or the row lock would not last and a failed row could
// leave the card credited. Refusals are shown first and then thrown, so the caller learns that
// nothing may be committed.
bool TfrmAddCardAmountEdit::SaveData()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    DataSet &ds = *dtsBaseInfo;
    const QString code = ds.text(QStringLiteral("CardsCode"));
    try {
        // What the card holds of this top-up already: the stored row, locked
        // until the save ends, so two saves of one top-up credit in turn.
        double stored = 0;
        // A new top-up has put nothing on the card yet, so stored stays 0 and the whole amount is
        // credited.
        if (EditFlag() != efAdd) {
            QSqlQuery q = sqlExec(db,
                                  QStringLiteral("select CardsCode, Amount::float8 from QTAddCardAmount"
                                                 " where AddCardNo = :key for update"),
                                  {{QStringLiteral("key"), ds.value(TableKey)}});
            // The top-up was deleted in the meantime. Going on would credit the card for a row
            // that no longer exists.
            if (!q.next()) {
                ShowError(QString::fromUtf8(CardTopUpText::Failed));
                throw ReportedRefusal();
            }
            // The stored card decides, not what the dialog shows. A difference in upper and lower
            // case alone is not taken as another card.
            if (q.value(0).toString().compare(code, Qt::CaseInsensitive) != 0) {
                ShowError(QString::fromUtf8(CardTopUpText::CardFixed));
                throw ReportedRefusal();
            }
            stored = q.value(1).toDouble();
        }
        double balanceBefore = 0;
        // Only the difference moves: changing a top-up from 100 to 80 gives 80 - 100 = -20, and
        // saving it unchanged gives 0. A new top-up of 50 gives 50 - 0 = 50.
        if (!AddCardAmountToCard(code, ds.value(QStringLiteral("Amount")).toDouble() - stored, &balanceBefore))
            throw ReportedRefusal();
        // Set before the row is written so that they are saved with it. The balance comes from the
        // update itself, so credits made since the lookup are included, and the date is right even
        // if the dialog stayed open past midnight. A later change of the top-up keeps the first
        // values.
        if (EditFlag() == efAdd) {
            put(ds, QStringLiteral("EndAmount"), balanceBefore);
            put(ds, QStringLiteral("AddDate"), serverToday());
            put(ds, QStringLiteral("Operator"), LoginContext.UserName);
        }
        // An error in this step is thrown on, so the credit already made is not committed without
        // its row.
        TfrmRootSet::SaveData();
        return true;
    } catch (const DbError &e) {
        // A refusal thrown above has had its message, and showing the general text as well would
        // give the user two boxes for one failure.
        if (e.connectionLost() || isReported(e))
            throw;
        qWarning("Saving a top-up failed: %s", qPrintable(withoutDetail(e).message()));
        ShowError(QString::fromUtf8(CardTopUpText::Failed));
        // The error has been logged and shown by now, so it leaves as a reported refusal instead
        // of as itself.
        throw ReportedRefusal();
    }
}

void TfrmAddCardAmountEdit::AddData()
{
    TfrmRootSet::AddData();
    // The next top-up gets today's date and the current user again, provided the base has left a
    // row to fill.
    if (EditFlag() == efAdd && dtsBaseInfo->recNo() >= 0) {
        put(*dtsBaseInfo, QStringLiteral("AddDate"), serverToday());
        put(*dtsBaseInfo, QStringLiteral("Operator"), LoginContext.UserName);
    }
    fltOldAmount = 0;
    fixedStates();
    suidbCardNo->setFocus();
}

void TfrmAddCardAmountEdit::SaveRefused()
{
    suidbCardNo->setFocus();
}

WindowClass TfrmAddCardAmountEdit::windowClass()
{
    return MakeWindowClass<TfrmAddCardAmountEdit>(QStringLiteral("TfrmAddCardAmountEdit"),
                                                  QStringLiteral("Add money to member card"), WindowKind::Dialog,
                                                  WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- registration

QStringList RegisterCardWindows()
{
    QStringList added;
    const PickerSettings picker = cardPicker();
    WindowClass select;
    select.className = picker.className;
    select.caption = picker.caption;
    select.kind = WindowKind::Dialog;
    select.mode = WindowOpenMode::Dialog;
    // The settings are captured by value, because the factory is called long after this function
    // and its local picker are gone.
    select.factory = [picker](QWidget *owner) -> QWidget * { return new TfrmMasterDataSelect(picker, owner); };
    // Each entry is copied into cls, since the elements of an initializer list are const and could
    // not be moved from.
    for (WindowClass cls : {TfrmCardsInfo::windowClass(), TfrmCardsInfoEdit::windowClass(),
                            TfrmCardDiscount::windowClass(), TfrmCardDiscountEdit::windowClass(),
                            TfrmAddCardAmount::windowClass(), TfrmAddCardAmountEdit::windowClass(), select}) {
        // Taken before the move below, after which cls.className can no longer be relied on.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
