/*
 * Builds a two-page dialog that creates an account set and edits the options of one. The tab bar
 * is hidden, so the pages turn by code alone. Creation runs from the Next button through the name
 * check and CreateAccountSet, and on request looks up the new set's number and loads its row into
 * the options page. There showOptions copies a register row into the controls and into m_row,
 * Options merges the two back into one row, and the save handler writes it. m_rowLoaded keeps the
 * handlers that need a row idle until one has been shown.
 */
#include "core/account/CreateAccount.h"

#include "common/Messages.h"
#include "core/account/AccountSet.h"
#include "core/routines/LoginContext.h"
#include "core/framework/ProgressForm.h"
#include "core/account/StartupFlow.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace
{
// Shown when "Vista OS" is ticked and the backup file box is empty; the text says that the MDF or
// LDF file does not exist.
const QString kAttachMissing = QStringLiteral("数据库MDF或LDF文件不存在");
// Shared by the two lookups that can come back without a register row: by database name after a
// creation, and by account number in OpenOptions.
const QString kNotRegistered = QStringLiteral("The account book is not registered!");

// The progress window of a creation. A set is often made before anyone is
// logged in and while no set is open, so this one writes no module lines.
class CreationProgress : public TfrmProgressForm
{
public:
    explicit CreationProgress(QWidget *parent) : TfrmProgressForm(parent) {}

protected:
    // Replaces the base handler without calling it, which is what keeps the module lines out.
    void FormShow() override { StartProgress(); }
    void FormClose() override { Timer1->stop(); }
};

// The busy cursor while a set is made.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop. The
    // destructor gives it on every way out of the scope, and copying is deleted because a copy
    // would pop a second time.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a line
    // edit would then click one of them. With this off, Next or OK has to be chosen on purpose.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *check(const QString &caption, const char *name, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    // Never narrower than its text: the dialog grows instead.
    c->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return c;
}

// A group of four rule buttons and the coefficient of rule 3.
QGroupBox *ruleGroup(const QString &title, const char *name, const QStringList &captions, QButtonGroup *rules,
                     QDoubleSpinBox *coefficient, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QGridLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], box);
        radio->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        radio->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // The position in the list becomes the button's id, and that id is the rule number kept in
        // the register row. Reordering the captions would therefore change the meaning of stored
        // rules.
        rules->addButton(radio, i);
        layout->addWidget(radio, i, 0);
    }
    // The callers create the spin box without a parent; from here the group box owns and deletes
    // it.
    coefficient->setParent(box);
    coefficient->setDecimals(4);
    // Four decimals let the upper bound stand as written; at the spin box's default of two it
    // would be rounded to 100000.
    coefficient->setRange(0, 99999.9999);
    // The coefficient belongs to the last rule, so it sits in that button's row: with four
    // captions, row 3.
    layout->addWidget(label(QStringLiteral("A"), "", box), captions.size() - 1, 1);
    layout->addWidget(coefficient, captions.size() - 1, 2);
    layout->setColumnStretch(0, 1);
    return box;
}
} // namespace

TfrmCreateAccount::TfrmCreateAccount(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmCreateAccount"), parent)
{
    setWindowTitle(QStringLiteral("Account-book parameter "));
    ProgramFolder = StartupProgramFolder();
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Without the tabs the operator can't reach the options page before a row has been loaded for
    // it.
    PageControl1->tabBar()->hide();
    layout->addWidget(PageControl1);
    // The order of the two calls fixes the tab indexes: the first page added gets index 0
    // (CreationPage), the second index 1 (OptionsPage).
    buildCreationPage();
    buildOptionsPage();
    PageControl1->setCurrentIndex(CreationPage);
    // The height comes from the finished layout, so this has to follow both page builders.
    resize(560, minimumSizeHint().height());
}

TfrmCreateAccount::~TfrmCreateAccount() = default;

void TfrmCreateAccount::buildCreationPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Create"));

    suiedtAccountName = new QLineEdit(TabSheet1);
    suiedtAccountName->setObjectName(QStringLiteral("suiedtAccountName"));
    suiedtDBName = new QLineEdit(TabSheet1);
    suiedtDBName->setObjectName(QStringLiteral("suiedtDBName"));
    suichkEmpty = new QRadioButton(QStringLiteral("Empty data"), TabSheet1);
    suichkEmpty->setObjectName(QStringLiteral("suichkEmpty"));
    // Radio buttons with the same parent exclude each other, so the two need no button group. One
    // is checked from the start, and a template choice is therefore always made.
    suichkEmpty->setChecked(true);
    suichkDemo = new QRadioButton(QStringLiteral("Demo data"), TabSheet1);
    suichkDemo->setObjectName(QStringLiteral("suichkDemo"));
    suichkVista = check(QStringLiteral("Vista OS"), "suichkVista", TabSheet1);
    suiedtAttachFile = new QLineEdit(TabSheet1);
    suiedtAttachFile->setObjectName(QStringLiteral("suiedtAttachFile"));
    suiedtAttachFile->setPlaceholderText(QStringLiteral("Backup file of the account book"));
    suibtAttachFile = button(QStringLiteral("..."), "suibtAttachFile", TabSheet1);
    // The file box and its button start hidden to match the unticked check box, since toggled is
    // emitted on a change and not for the initial state.
    suiedtAttachFile->setVisible(false);
    suibtAttachFile->setVisible(false);
    connect(suichkVista, &QCheckBox::toggled, this, [this](bool on) {
        suiedtAttachFile->setVisible(on);
        suibtAttachFile->setVisible(on);
    });

    auto *form = new QGridLayout;
    form->addWidget(label(QStringLiteral("Account-book Name"), "lblAccountName", TabSheet1), 0, 0);
    form->addWidget(suiedtAccountName, 0, 1, 1, 2);
    form->addWidget(label(QStringLiteral("Database Name"), "lblDBName", TabSheet1), 1, 0);
    form->addWidget(suiedtDBName, 1, 1, 1, 2);
    auto *source = new QHBoxLayout;
    source->addWidget(suichkEmpty);
    source->addWidget(suichkDemo);
    source->addWidget(suichkVista);
    source->addStretch();
    form->addLayout(source, 2, 1, 1, 2);
    form->addWidget(suiedtAttachFile, 3, 1);
    form->addWidget(suibtAttachFile, 3, 2);
    form->setColumnStretch(1, 1);

    auto *notes = new QVBoxLayout;
    const char *const lines[][2] = {{"Label3", "Attention："},
                                    {"Label4", "(1)  Account-book must be created on the server,"},
                                    {"Label5", "please confirm it."},
                                    {"Label8", "(2) The first letter of the Accout-book name and "},
                                    {"Label9", "database name should be letter."},
                                    {"Label10", "(3) It is prefer to use the english name of"},
                                    {"Label11", " the database name."}};
    // The captions hold a character outside Latin-1 (the wide colon of the first line), so they
    // are read as UTF-8, while the object names are plain ASCII.
    for (const auto &line : lines)
        notes->addWidget(label(QString::fromUtf8(line[1]), line[0], TabSheet1));

    suibtNext = button(QStringLiteral("Next"), "suibtNext", TabSheet1);
    suibtCCancel = button(QStringLiteral("Cancel"), "suibtCCancel", TabSheet1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suibtNext);
    buttons->addWidget(suibtCCancel);

    auto *page = new QVBoxLayout(TabSheet1);
    page->addLayout(form);
    page->addSpacing(8);
    page->addLayout(notes);
    page->addStretch();
    page->addLayout(buttons);

    connect(suibtNext, &QPushButton::clicked, this, &TfrmCreateAccount::suibtNextClick);
    connect(suibtCCancel, &QPushButton::clicked, this, &TfrmCreateAccount::suibtCCancelClick);
    connect(suibtAttachFile, &QPushButton::clicked, this, &TfrmCreateAccount::suibtAttachFileClick);
}

void TfrmCreateAccount::buildOptionsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Options"));

    suidbchkMiStorage = check(QStringLiteral("Allow minus stock"), "suidbchkMiStorage", TabSheet2);
    suidbchkUCostSale =
        check(QStringLiteral("Reveal cost price when billing purchase"), "suidbchkUCostSale", TabSheet2);
    suidbchkPrintPrivew = check(QStringLiteral("Previewing before print"), "suidbchkPrintPrivew", TabSheet2);
    suidbUsesOA = check(QStringLiteral("Using OA Msg"), "suidbUsesOA", TabSheet2);
    suidbchkPosFlag =
        check(QStringLiteral("This account book is POS account-book"), "suidbchkPosFlag", TabSheet2);

    // The group keeps the rule ids of the radio buttons; SaleGetType and SetSaleGetType go through
    // it rather than through the single buttons.
    m_saleRules = new QButtonGroup(this);
    // Has no parent yet; ruleGroup hands it to the group box.
    suiCPriceY = new QDoubleSpinBox;
    suiCPriceY->setObjectName(QStringLiteral("suiCPriceY"));
    suiSaleGetType = ruleGroup(QStringLiteral(" Rule of selling  price "), "suiSaleGetType",
                               {QStringLiteral("standard selling  price"),
                                QStringLiteral("The latest selling  price to client"),
                                QStringLiteral("According to the client's selling price levels"),
                                QStringLiteral("Cost prices multiply coefficient A")},
                               m_saleRules, suiCPriceY, TabSheet2);
    m_buyRules = new QButtonGroup(this);
    suiCpriceX = new QDoubleSpinBox;
    suiCpriceX->setObjectName(QStringLiteral("suiCpriceX"));
    suiBuyGetType = ruleGroup(QStringLiteral("Rule purchase price"), "suiBuyGetType",
                              {QStringLiteral("standard purchase price"),
                               QStringLiteral("The latest purchase  price to supplier"),
                               QStringLiteral("According to the supplier's purchase  price levels"),
                               QStringLiteral("Cost prices multiply coefficient A")},
                              m_buyRules, suiCpriceX, TabSheet2);

    suicmbGetBillType = new QComboBox(TabSheet2);
    suicmbGetBillType->setObjectName(QStringLiteral("suicmbGetBillType"));
    suicmbGetBillType->addItems({QStringLiteral("date+Number"), QStringLiteral("Number")});
    Label7 = label(QStringLiteral("Length of Bill"), "Label7", TabSheet2);
    suiOrderNo = new QSpinBox(TabSheet2);
    suiOrderNo->setObjectName(QStringLiteral("suiOrderNo"));
    suiOrderNo->setRange(1, 10); // the register's limits
    suicmbStoreType = new QComboBox(TabSheet2);
    suicmbStoreType->setObjectName(QStringLiteral("suicmbStoreType"));
    // The item's position is the stored StorageCountType (0 to 3), so the order must not change.
    suicmbStoreType->addItems({QStringLiteral("加权平均"), QStringLiteral("先进先出"),
                               QStringLiteral("后进先出"), QStringLiteral("最后进价")});
    // The hidden controls still take part: showOptions fills them and Options reads them back, so
    // the stored values pass through a save.
    suicmbStoreType->setVisible(false);
    suidbchkBirthAlarm = check(QStringLiteral("客户生日提醒"), "suidbchkBirthAlarm", TabSheet2);
    suidbchkBirthAlarm->setVisible(false);
    suidbeBDay = new QSpinBox(TabSheet2);
    suidbeBDay->setObjectName(QStringLiteral("suidbeBDay"));
    suidbeBDay->setRange(0, 366);
    suidbeBDay->setVisible(false);

    auto *checks = new QGridLayout;
    checks->addWidget(suidbchkMiStorage, 0, 0);
    checks->addWidget(suidbchkUCostSale, 0, 1);
    checks->addWidget(suidbchkPrintPrivew, 1, 0);
    checks->addWidget(suidbUsesOA, 1, 1);
    checks->addWidget(suidbchkPosFlag, 2, 0, 1, 2);
    auto *rules = new QHBoxLayout;
    rules->addWidget(suiSaleGetType);
    rules->addWidget(suiBuyGetType);
    auto *numbering = new QHBoxLayout;
    numbering->addWidget(label(QStringLiteral("Bill Number Type"), "Label6", TabSheet2));
    numbering->addWidget(suicmbGetBillType);
    numbering->addSpacing(12);
    numbering->addWidget(Label7);
    numbering->addWidget(suiOrderNo);
    numbering->addStretch();
    numbering->addWidget(suicmbStoreType);
    numbering->addWidget(suidbchkBirthAlarm);
    numbering->addWidget(suidbeBDay);

    suibtSave = button(QStringLiteral("OK"), "suibtSave", TabSheet2);
    suibtCancel = button(QStringLiteral("Cancel"), "suibtCancel", TabSheet2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suibtSave);
    buttons->addWidget(suibtCancel);

    auto *page = new QVBoxLayout(TabSheet2);
    page->addLayout(checks);
    page->addLayout(rules);
    page->addLayout(numbering);
    page->addStretch();
    page->addLayout(buttons);

    // Connected to clicked and not to toggled, so that loading a row with setChecked does not
    // start the check of the point-of-sale set.
    connect(suidbchkPosFlag, &QCheckBox::clicked, this, &TfrmCreateAccount::suidbchkPosFlagClick);
    connect(suicmbGetBillType, &QComboBox::currentIndexChanged, this,
            &TfrmCreateAccount::suicmbGetBillTypeChange);
    connect(suibtSave, &QPushButton::clicked, this, &TfrmCreateAccount::suibtSaveClick);
    connect(suibtCancel, &QPushButton::clicked, this, &TfrmCreateAccount::suibtCancelClick);
    // The items were added before the signal was connected, so the handler has not run yet. This
    // call hides the length box for the first entry, "date+Number".
    suicmbGetBillTypeChange(suicmbGetBillType->currentIndex());
}

// ---------------------------------------------------------------------------
// Pages

void TfrmCreateAccount::SelectPage(int page)
{
    // Any other number leaves the current page as it is; the value can come from outside through
    // the DialogPage property.
    if (page == CreationPage || page == OptionsPage)
        PageControl1->setCurrentIndex(page);
}

int TfrmCreateAccount::ActivePage() const
{
    return PageControl1->currentIndex();
}

void TfrmCreateAccount::FormShow()
{
    // Clears the result of an earlier run, so that a dialog shown again and cancelled does not
    // report the previous set.
    AccountName.clear();
    DBName.clear();
    TfrmRootDialog::FormShow();
}

void TfrmCreateAccount::IniForm()
{
    // The page is read at this moment, so it has to be selected before the dialog is initialised.
    // The creation page needs no database access here.
    if (ActivePage() == OptionsPage)
        OpenOptions(LoginContext.AccountNo);
    else
        suiedtAccountName->setFocus();
}

// ---------------------------------------------------------------------------
// Page 0: creation

bool TfrmCreateAccount::CheckAccount(const QString &accountName, const QString &dbName)
{
    TAccountField field = TAccountField::None;
    try {
        // The leading :: picks the free function; without it the member of the same name would be
        // found first.
        field = ::CheckAccount(accountName.trimmed(), dbName.trimmed());
    } catch (const DbError &e) {
        // A database error counts as a failed check: the message is shown, the focus stays where
        // it is and nothing is created.
        ShowError(e.message());
        return false;
    }
    switch (field) {
    case TAccountField::None:
        return true;
    case TAccountField::AccountName:
        suiedtAccountName->setFocus();
        return false;
    case TAccountField::DBName:
        suiedtDBName->selectAll();
        suiedtDBName->setFocus();
        return false;
    }
    // Reached just when the value is none of the three enumerators; it is treated as a failure.
    return false;
}

void TfrmCreateAccount::suibtAttachFileClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Backup file of the account book"),
                                                      suiedtAttachFile->text());
    // A cancelled file dialog returns an empty string, and the path already entered is then kept.
    if (!file.isEmpty())
        suiedtAttachFile->setText(file);
}

void TfrmCreateAccount::suibtNextClick()
{
    // Both names are trimmed once here, so the check, the creation and the later lookup by DBName
    // use the same text.
    const QString accountName = suiedtAccountName->text().trimmed();
    const QString dbName = suiedtDBName->text().trimmed();
    if (!CheckAccount(accountName, dbName))
        return;
    TNewAccountSet set;
    set.AccountName = accountName;
    set.DBName = dbName;
    // The template depends on the data choice and on whether AutoDayBalance is 2. It is filled in
    // even when a backup file is given as well.
    set.TemplateFile =
        AccountTemplateFile(ProgramFolder, suichkDemo->isChecked(), LoginContext.AutoDayBalance == 2);
    if (suichkVista->isChecked()) {
        set.AttachFile = suiedtAttachFile->text().trimmed();
        // An empty path stops here, before the progress window or the busy cursor appears. Just
        // emptiness is tested at this point, not whether the file exists.
        if (set.AttachFile.isEmpty()) {
            ShowError(kAttachMissing);
            suiedtAttachFile->setFocus();
            return;
        }
    }

    // The result lives outside the block below because the cursor and the progress window have to
    // be gone before the question is asked. At the closing brace the cursor is restored first and
    // the window is destroyed second.
    bool made = false;
    {
        std::unique_ptr<CreationProgress> progress;
        const BusyCursor busy;
        // The progress window is made on the first reported step, so a creation that fails before
        // any step never flashes one up.
        made = CreateAccountSet(set, [&](int step) {
            if (!progress) {
                progress = std::make_unique<CreationProgress>(this);
                progress->show();
            }
            progress->progressStep(step);
            // Paints at once; an ordinary update would wait for the event loop, and the new step
            // might not be seen while the work goes on.
            progress->repaint();
        });
    }
    // The dialog stays open with its entries, so the operator can change them and press Next
    // again.
    if (!made)
        return;

    // Set before the question, because the set exists from here on whatever the answer. If the
    // operator goes on to the options and cancels there, the dialog ends as rejected and these
    // names are what still tells the caller that a set was made.
    AccountName = accountName;
    DBName = dbName;
    if (MessageService::current().show(QStringLiteral("hint"), CreatedAccountQuestion, MsgIcon::Information,
                                       MsgButtons::YesNo) != MsgAnswer::Yes) {
        accept();
        return;
    }
    // The page turns before the lookup, so a failure leaves the operator on the options page with
    // OK disabled and Cancel as the way out.
    SelectPage(OptionsPage);
    try {
        // The creation reports success but no account number, so the number is read from the
        // register by database name. The name is bound as a parameter, so quotes in it can't break
        // the statement.
        const QVariant no =
            sqlScalar(DMFM.Register(), QStringLiteral("select AccountNo from AccountInfo where DBName = :d"),
                      {{QStringLiteral("d"), dbName}});
        if (no.isNull()) {
            ShowError(kNotRegistered);
            // No row was loaded, so there is nothing to save; showOptions enables the button again
            // once a row arrives.
            suibtSave->setEnabled(false);
            return;
        }
        OpenOptions(no.toInt());
    } catch (const DbError &e) {
        ShowError(e.message());
        suibtSave->setEnabled(false);
    }
}

void TfrmCreateAccount::suibtCCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------
// Page 1: options

int TfrmCreateAccount::SaleGetType() const
{
    // checkedId gives -1 when no button is checked, which counts as rule 0.
    return qMax(0, m_saleRules->checkedId());
}

void TfrmCreateAccount::SetSaleGetType(int rule)
{
    // A stored rule outside 0 to 3 falls back to the first button: 5 and -1 both select rule 0,
    // and a later save then writes 0.
    if (QAbstractButton *b = m_saleRules->button(rule < 0 || rule > 3 ? 0 : rule))
        b->setChecked(true);
}

int TfrmCreateAccount::BuyGetType() const
{
    return qMax(0, m_buyRules->checkedId());
}

void TfrmCreateAccount::SetBuyGetType(int rule)
{
    // Same fallback as for the selling rule: anything outside 0 to 3 selects the first button.
    if (QAbstractButton *b = m_buyRules->button(rule < 0 || rule > 3 ? 0 : rule))
        b->setChecked(true);
}

// A database error and a missing row end alike: a message, OK disabled and false. In both cases
// the controls and m_row keep what they held before, so the disabled button is what stops a save
// of the wrong row.
bool TfrmCreateAccount::OpenOptions(int accountNo)
{
    std::optional<TAccountInfo> row;
    try {
        row = ReadAccountInfo(accountNo);
    } catch (const DbError &e) {
        ShowError(e.message());
        suibtSave->setEnabled(false);
        return false;
    }
    if (!row) {
        ShowError(kNotRegistered);
        suibtSave->setEnabled(false);
        return false;
    }
    showOptions(*row);
    return true;
}

void TfrmCreateAccount::showOptions(const TAccountInfo &row)
{
    // The whole row is kept, not just the fields with a control, because Options starts from it
    // and the save and the POS check take AccountNo from it.
    m_row = row;
    m_rowLoaded = true;
    suibtSave->setEnabled(true);
    // Setting the boxes runs no click handler.
    suidbchkMiStorage->setChecked(row.MinusStorage);
    suidbchkUCostSale->setChecked(row.UnderCostSale);
    suidbchkPrintPrivew->setChecked(row.PrintPrivew);
    suidbUsesOA->setChecked(row.UseOA);
    // Just the value 1 ticks the box; any other value shows as unticked and is written back as 0.
    suidbchkPosFlag->setChecked(row.PosFlag == 1);
    SetSaleGetType(row.SGetPriceType);
    // The box rounds to four decimals and clamps to its range, so 1.23456 is shown, and later
    // saved, as 1.2346.
    suiCPriceY->setValue(row.CPriceY);
    SetBuyGetType(row.BuyPriceType);
    suiCpriceX->setValue(row.CPriceX);
    // Keeps the index within the four entries: 7 becomes 3 and -1 becomes 0.
    suicmbStoreType->setCurrentIndex(qBound(0, row.StorageCountType, 3));
    suicmbGetBillType->setCurrentIndex(row.GetBillType == 1 ? 1 : 0);
    // Called directly because setCurrentIndex emits nothing when the index stays the same, and the
    // length box must match the row in either case.
    suicmbGetBillTypeChange(suicmbGetBillType->currentIndex());
    // The spin box clamps to 1 to 10, so a stored 0 appears as 1 and a stored 12 as 10; Options
    // then returns the clamped value.
    suiOrderNo->setValue(row.OrderNoLength);
    suidbchkBirthAlarm->setChecked(row.BirthAlarm);
    suidbeBDay->setValue(row.AlarmBeforeDay);
}

TAccountInfo TfrmCreateAccount::Options() const
{
    // Starts from the loaded row, so fields without a control keep their stored values and the
    // account number carries over.
    TAccountInfo o = m_row;
    o.MinusStorage = suidbchkMiStorage->isChecked();
    o.UnderCostSale = suidbchkUCostSale->isChecked();
    o.PrintPrivew = suidbchkPrintPrivew->isChecked();
    o.UseOA = suidbUsesOA->isChecked();
    o.PosFlag = suidbchkPosFlag->isChecked() ? 1 : 0;
    o.SGetPriceType = SaleGetType();
    o.CPriceY = suiCPriceY->value();
    o.BuyPriceType = BuyGetType();
    o.CPriceX = suiCpriceX->value();
    // A combo box without a selection has index -1, which is stored as 0.
    o.StorageCountType = qMax(0, suicmbStoreType->currentIndex());
    o.GetBillType = qMax(0, suicmbGetBillType->currentIndex());
    o.OrderNoLength = suiOrderNo->value();
    o.BirthAlarm = suidbchkBirthAlarm->isChecked();
    o.AlarmBeforeDay = suidbeBDay->value();
    return o;
}

void TfrmCreateAccount::suidbchkPosFlagClick(bool checked)
{
    if (!m_rowLoaded)
        return;
    // Stays false when the check throws, so a tick that could not be verified is taken back below.
    bool allowed = false;
    try {
        allowed = CheckPosFlag(m_row.AccountNo, checked);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // The box has already changed when this handler runs, so a refusal means undoing the tick.
    // Unticking always stands, whatever the check returned.
    if (checked && !allowed)
        suidbchkPosFlag->setChecked(false); // clicked is not emitted again
}

void TfrmCreateAccount::suicmbGetBillTypeChange(int index)
{
    // Index 1 is "Number", the one numbering type for which the length box is shown.
    const bool running = index == 1;
    Label7->setVisible(running);
    suiOrderNo->setVisible(running);
}

void TfrmCreateAccount::suibtSaveClick()
{
    // The slot is public and can be called without the button, so the disabled state alone would
    // not be enough. Without a row, Options would carry no real account number.
    if (!m_rowLoaded)
        return;
    const TAccountInfo options = Options();
    // A failed write keeps the dialog open with the edits still in the controls.
    if (!WriteAccountOptions(options))
        return;
    std::optional<TAccountInfo> stored;
    try {
        // Reads the row back so that what the database actually stored is applied, not what the
        // controls held.
        stored = ReadAccountInfo(options.AccountNo);
    } catch (const DbError &e) {
        // Just logged, because the options are already saved; a message box here would look like a
        // failed save.
        qWarning("The account book options could not be read again: %s", qPrintable(e.message()));
    }
    // Falls back to the edited values when the second read threw or found no row.
    ApplyAccountOptions(stored ? *stored : options);
    accept();
}

void TfrmCreateAccount::suibtCancelClick()
{
    reject();
}

void TfrmCreateAccount::Register()
{
    WindowRegistry &registry = WindowRegistry::instance();
    // Makes repeated calls harmless: the class is added once and later calls return here.
    if (registry.contains(QStringLiteral("TfrmCreateAccount")))
        return;
    WindowClass c;
    c.className = QStringLiteral("TfrmCreateAccount");
    c.caption = QStringLiteral("Account-book parameter ");
    c.kind = WindowKind::Dialog;
    c.mode = WindowOpenMode::Dialog;
    // The owner becomes the Qt parent, so the dialog is deleted with it at the latest.
    c.factory = [](QWidget *owner) { return new TfrmCreateAccount(owner); };
    registry.add(c);
}
