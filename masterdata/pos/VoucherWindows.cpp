/*
 * Keeps the vouchers: a list window, a dialog for one voucher and a dialog that creates a whole
 * run of them. For a run, OkClick checks the input, VoucherBatchCodes turns a beginning code and a
 * quantity into codes, and InsertVoucherBatch gives them keys and DownLogNo values and writes them
 * in one statement. That last step needs the caller's open transaction, because the numbers it
 * reads must stay free until the rows are committed. The registration at the end also covers the
 * settings and log windows.
 */
#include "masterdata/pos/VoucherWindows.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "masterdata/pos/OnOverLogWindow.h"
#include "masterdata/pos/PosWindows.h"
#include "masterdata/pos/SysSetWindows.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace
{
using RecordForm::blank;

const QString VoucherTable = QStringLiteral("QTVoucher");
const QString VoucherKey = QStringLiteral("VoucherNo");
const QString DatesEmpty = QStringLiteral("The beginning date and ending date can not be empty");
// Keys have a 6-digit serial, so no batch can be larger.
constexpr qint64 MaxBatch = 999999;
// MaxBatch is the largest number with this many digits, so the two must be changed together.
constexpr int KeyWidth = 6;

// A date edit holds no date while it shows its minimum (the blank entry).
bool hasDate(const QDateEdit *edit)
{
    // The test is strict because the minimum itself stands for the blank entry and so cannot be
    // used as a voucher's date.
    return edit->date().isValid() && edit->date() > edit->minimumDate();
}

// The field must hold a valid date and the edit must show one. Testing both catches the case where
// one of them is blank and the other is not.
bool hasDate(const DataSet &ds, const QString &field, const QDateEdit *edit)
{
    return !blank(ds, field) && ds.value(field).toDate().isValid() && hasDate(edit);
}

QGridLayout *formGrid(QWidget *body)
{
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    return grid;
}

void addRow(QGridLayout *grid, const QString &caption, QWidget *control)
{
    RecordForm::addRow(grid, grid->rowCount(), 0, caption, control);
}
} // namespace

// ---------------------------------------------------------------- voucher codes

qint64 SplitVoucherCode(QString &code)
{
    // Walks back over the digits at the end. Only 0 to 9 count, since isDigit also accepts digits
    // of other scripts. With AB007, start stops at 2, `code` is cut to AB and 7 is returned;
    // VoucherBatchCodes puts the lost zeros back.
    qsizetype start = code.size();
    while (start > 0 && code.at(start - 1).isDigit() && code.at(start - 1).unicode() < 128)
        --start;
    // The longest run that fits: leading digits that would overflow stay in
    // the prefix.
    for (; start < code.size(); ++start) {
        // With twenty nines, neither twenty nor nineteen of them fit into a signed 64-bit number.
        // Eighteen do, so the prefix becomes 99.
        bool ok = false;
        const qint64 n = QStringView(code).mid(start).toLongLong(&ok);
        if (ok) {
            code.truncate(start);
            return n;
        }
    }
    // Reached only when no digit stands at the end, and `code` is then unchanged. A found number
    // is 0 or more, so -1 cannot be mistaken for one.
    return -1;
}

// A result has either a `refusal` text and no codes, or codes and no refusal. The checks stop at
// the first that fails, with the code tested before the quantity.
VoucherCodeBatch VoucherBatchCodes(const QString &beginCode, qint64 quantity)
{
    VoucherCodeBatch batch;
    if (beginCode.isEmpty()) {
        batch.refusal = QStringLiteral("Beginning Code can not be empty！");
        return batch;
    }
    if (beginCode.startsWith(QLatin1Char('0'))) {
        batch.refusal = QStringLiteral("the first letter can not be 0!");
        return batch;
    }
    QString prefix = beginCode;
    const qint64 first = SplitVoucherCode(prefix);
    if (first < 0) {
        batch.refusal = QStringLiteral("The beginning code must end with a number!");
        return batch;
    }
    if (quantity <= 0) {
        batch.refusal = QStringLiteral("the quantity must  be greater than  0！");
        return batch;
    }
    if (quantity > MaxBatch) {
        batch.refusal = QStringLiteral("The quantity can not be more than %1!").arg(MaxBatch);
        return batch;
    }
    // Written as a subtraction because adding first and quantity could itself overflow. With first
    // at the largest qint64, a quantity of 1 passes (0 > 0 is false) and 2 is refused.
    if (quantity - 1 > std::numeric_limits<qint64>::max() - first) {
        batch.refusal = QStringLiteral("The codes of the batch go beyond the largest number!");
        return batch;
    }
    const qsizetype length = beginCode.size();
    batch.codes.reserve(quantity);
    for (qint64 k = 0; k < quantity; ++k) {
        const QString digits = QString::number(first + k);
        // Pads to the length of the beginning code. From AB007, the number 7 gets 5 - 2 - 1 = 2
        // zeros and 10 gets one, giving AB010. At 1000 the difference is -1 and is held at 0, so
        // the code grows to AB1000.
        const qsizetype zeros = qBound(qsizetype(0), length - prefix.size() - digits.size(), qsizetype(19));
        batch.codes << prefix + QString(zeros, QLatin1Char('0')) + digits;
    }
    return batch;
}

// Runs in the caller's transaction and does not commit. False means that the keys could not be
// had, the user has been told and nothing was inserted; a database error comes as an exception.
bool InsertVoucherBatch(const QSqlDatabase &db, const QStringList &codes, double amount, const QDate &beginDate,
                        const QDate &endDate)
{
    if (codes.isEmpty())
        return true;
    // Taken once, under the table's maximum lock (held until the caller's
    // transaction ends), then counted up here: the same keys and counters as
    // taking each anew for every row.
    const QString firstKey = NextTableCode(VoucherTable, VoucherKey, KeyWidth, db);
    if (firstKey.isEmpty())
        return false; // NextTableCode has said why
    // The last six characters are the serial and all before them is a fixed prefix: a key 01000041
    // would give org 01 and serial 41.
    const QString org = firstKey.left(firstKey.size() - KeyWidth);
    const qint64 firstSerial = firstKey.right(KeyWidth).toLongLong();
    // Tests the last serial of the batch. From 999998, two rows end at 999999 and fit; three would
    // need 1000000, which has seven digits, so the whole batch is refused before the insert.
    if (QString::number(firstSerial + codes.size() - 1).size() > KeyWidth) {
        ShowError(QStringLiteral("No free key is left in this table!"));
        return false;
    }
    const qint64 firstLog = MaxFieldValue(VoucherTable, QStringLiteral("DownLogNo"), db) + 1;

    QStringList keys;
    keys.reserve(codes.size());
    for (qsizetype k = 0; k < codes.size(); ++k)
        keys << org + QString::number(firstSerial + k).rightJustified(KeyWidth, QLatin1Char('0'));

    // One statement writes the batch, so a single failing row keeps all of them out. Ordinality
    // numbers both arrays from 1, and the join on that number pairs the first key with the first
    // code. With firstLog 501, three rows get 501, 502 and 503, hence the - 1.
    sqlExec(db,
            QStringLiteral("insert into QTVoucher (VoucherNo, VoucherCode, Amount, BeginDate, EndDate, IsBack, DownLogNo)"
                           " select k.VoucherNo, c.VoucherCode, :amount, :beginDate, :endDate, 0, :firstLog + k.n - 1"
                           " from unnest(cast(:keys as text[])) with ordinality as k(VoucherNo, n)"
                           " join unnest(cast(:codes as text[])) with ordinality as c(VoucherCode, n) on c.n = k.n"),
            {{QStringLiteral("amount"), amount},
             {QStringLiteral("beginDate"), beginDate},
             {QStringLiteral("endDate"), endDate},
             {QStringLiteral("firstLog"), firstLog},
             {QStringLiteral("keys"), sqlTextArray(keys)},
             {QStringLiteral("codes"), sqlTextArray(codes)}});
    return true;
}

// ---------------------------------------------------------------- single voucher

TfrmVoucherEdit::TfrmVoucherEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmVoucherEdit"), parent)
{
    setWindowTitle(QStringLiteral("Voucher"));
    SaveFailedText = QStringLiteral("save error");
    SaveErrorText = QStringLiteral("save error");
    SaveSucceededText = QStringLiteral("Save success!");

    QWidget *p = pnlBody;
    suidbCode = RecordForm::lineEdit(p, "suidbCode");
    suiDBAmount = RecordForm::lineEdit(p, "suiDBAmount");
    suiDBBeginDate = RecordForm::dateEdit(p, "suiDBBeginDate");
    suiDBEndDate = RecordForm::dateEdit(p, "suiDBEndDate");
    suiDBchkIsBack = new QCheckBox(QStringLiteral("In used"), p);
    suiDBchkIsBack->setObjectName(QStringLiteral("suiDBchkIsBack"));

    QGridLayout *grid = formGrid(p);
    addRow(grid, QStringLiteral("Code"), suidbCode);
    addRow(grid, QStringLiteral("Amount"), suiDBAmount);
    addRow(grid, QStringLiteral("Beginning Date"), suiDBBeginDate);
    addRow(grid, QStringLiteral("Ending Date"), suiDBEndDate);
    grid->addWidget(suiDBchkIsBack, grid->rowCount(), 1);
    grid->setRowStretch(grid->rowCount(), 1);
    setMinimumWidth(340);

    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCode, "VoucherCode"},         {suiDBAmount, "Amount"},      {suiDBBeginDate, "BeginDate"},
        {suiDBEndDate, "EndDate"},          {suiDBchkIsBack, "IsBack"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
}

void TfrmVoucherEdit::IniForm()
{
    TfrmRootSet::IniForm();
    if (EditFlag() != efAdd)
        return;
    dtsBaseInfo->append();
    // A new voucher is unused and valid from the server's today.
    dtsBaseInfo->setValue(QStringLiteral("IsBack"), 0);
    // EndDate gets no default, so ValidateData refuses the voucher until the user has chosen one.
    dtsBaseInfo->setValue(QStringLiteral("BeginDate"), GetServerTime().date());
}

bool TfrmVoucherEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    if (blank(ds, QStringLiteral("VoucherCode"))) {
        ShowHint(QStringLiteral("the code  can not be empty!"));
        suidbCode->setFocus();
        return false;
    }
    if (blank(ds, QStringLiteral("Amount"))) {
        ShowHint(QStringLiteral("the amount can not be empty!"));
        suiDBAmount->setFocus();
        return false;
    }
    // One hint serves both dates and the focus stays where it is, since either of the two may be
    // the missing one.
    if (!hasDate(ds, QStringLiteral("BeginDate"), suiDBBeginDate) || !hasDate(ds, QStringLiteral("EndDate"), suiDBEndDate)) {
        ShowHint(DatesEmpty);
        return false;
    }
    return true;
}

void TfrmVoucherEdit::AddData()
{
    TfrmRootSet::AddData();
    suidbCode->setFocus();
}

void TfrmVoucherEdit::SaveRefused()
{
    suidbCode->setFocus();
}

WindowClass TfrmVoucherEdit::windowClass()
{
    return MakeWindowClass<TfrmVoucherEdit>(QStringLiteral("TfrmVoucherEdit"), QStringLiteral("Voucher"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- batch

TfrmAllAddVoucher::TfrmAllAddVoucher(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmAllAddVoucher"), parent)
{
    setWindowTitle(QStringLiteral("add in batches"));
    auto *body = new QWidget(this);
    suiEdit1 = RecordForm::lineEdit(body, "suiEdit1");
    suiNumberEdit1 = RecordForm::lineEdit(body, "suiNumberEdit1");
    // The validator still lets the box stand at 0 or be empty; both end as quantity 0 in OkClick
    // and are refused by VoucherBatchCodes.
    suiNumberEdit1->setValidator(new QIntValidator(0, int(MaxBatch), suiNumberEdit1));
    suiNumberEdit1->setText(QStringLiteral("0"));
    suiNumberEdit2 = RecordForm::lineEdit(body, "suiNumberEdit2");
    // Standard notation keeps out entries such as 1e5, and the C locale makes the decimal sign a
    // dot. OkClick reads the text with the same locale, so the two must stay alike.
    auto *amountValidator = new QDoubleValidator(0, 1e14, 4, suiNumberEdit2);
    amountValidator->setNotation(QDoubleValidator::StandardNotation);
    amountValidator->setLocale(QLocale::c());
    suiNumberEdit2->setValidator(amountValidator);
    suiNumberEdit2->setText(QStringLiteral("0"));
    suiDBBeginDate = RecordForm::dateEdit(body, "suiDBBeginDate");
    suiDBEndDate = RecordForm::dateEdit(body, "suiDBEndDate");
    suiDBEndDate->setDate(suiDBEndDate->minimumDate()); // empty until chosen

    QGridLayout *grid = formGrid(body);
    addRow(grid, QStringLiteral("Beginning Code"), suiEdit1);
    addRow(grid, QStringLiteral("Quantity"), suiNumberEdit1);
    addRow(grid, QStringLiteral("Amount"), suiNumberEdit2);
    addRow(grid, QStringLiteral("Beginning Date"), suiDBBeginDate);
    addRow(grid, QStringLiteral("Ending Date"), suiDBEndDate);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(body, 1);
    layout->addLayout(ButtonRow(btnOK, btnCancel));
    setMinimumWidth(340);

    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmAllAddVoucher::IniForm()
{
    TfrmRootDialog::IniForm();
    suiDBBeginDate->setDate(GetServerTime().date());
}

// Checks the input before the transaction starts, so the lock taken by InsertVoucherBatch is not
// held while the user corrects an entry. Returns true only once the batch is committed.
bool TfrmAllAddVoucher::OkClick()
{
    const QString code = suiEdit1->text().trimmed();
    bool ok = false;
    const qint64 quantity = suiNumberEdit1->text().trimmed().toLongLong(&ok);
    const VoucherCodeBatch batch = VoucherBatchCodes(code, ok ? quantity : 0);
    if (!batch.refusal.isEmpty()) {
        // The box that gets the focus is chosen by how the refusal begins, and case counts.
        // Rewording a refusal in VoucherBatchCodes can therefore send the cursor to the other box.
        ShowHint(batch.refusal);
        (batch.refusal.startsWith(QLatin1String("the quantity")) ? suiNumberEdit1 : suiEdit1)->setFocus();
        return false;
    }
    const double amount = QLocale::c().toDouble(suiNumberEdit2->text().trimmed(), &ok);
    if (!ok || amount <= 0) {
        ShowHint(QStringLiteral("the amount must  be greater than  0！"));
        suiNumberEdit2->setFocus();
        return false;
    }
    if (!hasDate(suiDBBeginDate) || !hasDate(suiDBEndDate)) {
        ShowHint(DatesEmpty);
        return false;
    }

    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        Transaction tx(db);
        // InsertVoucherBatch has already shown the reason. Returning here leaves tx uncommitted
        // and the dialog open.
        if (!InsertVoucherBatch(db, batch.codes, amount, suiDBBeginDate->date(), suiDBEndDate->date()))
            return false;
        tx.commit();
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        // The server's text quotes the clashing code: only its state is logged.
        qWarning("Adding a batch of vouchers failed (SQLSTATE %s)", qPrintable(e.sqlState()));
        ShowError(QStringLiteral("Save error !"));
        return false;
    }
    // The batch did not go through a DataSet, so there is no commitUpdates here; the list shows
    // the new rows after its Requery.
    accept();
    return true;
}

WindowClass TfrmAllAddVoucher::windowClass()
{
    return MakeWindowClass<TfrmAllAddVoucher>(QStringLiteral("TfrmAllAddVoucher"), QStringLiteral("add in batches"),
                                              WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- list

TfrmVoucherInfo::TfrmVoucherInfo(QWidget *parent, VoucherListMode mode)
    : TfrmRootBaseInfo(QStringLiteral("frmVoucherInfo"), parent), m_mode(mode)
{
    const bool weChat = mode == VoucherListMode::WeChat;
    setWindowTitle(weChat ? QStringLiteral("微信优惠卷资料") : QStringLiteral("Voucher data"));
    strMDataSQL = QStringLiteral("SQLVoucherInfo");
    strMTableName = VoucherTable;
    // The condition uses the alias a, so the list's SQL must give that name to the table with
    // IsWXTake. coalesce makes NULL count as 0, which keeps such rows out of the WeChat list; 1=1
    // filters nothing.
    BWhere = weChat ? QStringLiteral("coalesce(a.IsWXTake, 0) = 1") : QStringLiteral("1=1");
    BTableKey = VoucherKey;

    // Despite its name this action cancels nothing: it opens the batch dialog.
    suitbCancel = new QAction(QStringLiteral("Add in batches"), this);
    suitbCancel->setObjectName(QStringLiteral("suitbCancel"));
    ToolBar->insertAction(bEdit, suitbCancel);
    // The list has no save and cancel of its own (the tool bar lays its
    // buttons out anew once an action is inserted).
    bSave->setVisible(false);
    bCancel->setVisible(false);
    connect(suitbCancel, &QAction::triggered, this, [this] { AddInBatchesClick(); });
}

// The buttons are set after the base call, so that this choice is the last one made. In WeChat
// mode neither way of adding is shown, and AddInBatchesClick tests the mode again for itself.
void TfrmVoucherInfo::FormShow()
{
    TfrmRootBaseInfo::FormShow();
    const bool weChat = m_mode == VoucherListMode::WeChat;
    bAdd->setVisible(!weChat);
    suitbCancel->setVisible(!weChat);
}

TfrmRootSet *TfrmVoucherInfo::CreateRootSetForm()
{
    return new TfrmVoucherEdit(this);
}

void TfrmVoucherInfo::AddInBatchesClick()
{
    // A batch adds vouchers: it needs what "Add" needs.
    if (m_mode == VoucherListMode::WeChat || !bAdd->isEnabled())
        return;
    // Deleted right after use; otherwise each click would leave one more dialog alive until the
    // list, its parent, is destroyed. The outcome is not asked for, so the list is read again
    // after a cancel too.
    auto *dialog = new TfrmAllAddVoucher(this);
    ExecBatchDialog(dialog);
    delete dialog;
    Requery();
}

void TfrmVoucherInfo::ExecBatchDialog(TfrmAllAddVoucher *dialog)
{
    dialog->ShowModal();
}

WindowClass TfrmVoucherInfo::windowClass()
{
    return MakeWindowClass<TfrmVoucherInfo>(QStringLiteral("TfrmVoucherInfo"), QStringLiteral("Voucher data"),
                                            WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- registration

QStringList RegisterVoucherWindows()
{
    const QList<WindowClass> classes{
        TfrmVoucherInfo::windowClass(), TfrmVoucherEdit::windowClass(), TfrmAllAddVoucher::windowClass(),
        TfrmSHOPSysSet::windowClass(),  TfrmMobileSet::windowClass(),   TfrmQTOnOverLog::windowClass(),
    };
    QStringList added;
    // A class for which add returns false is left out, so the result names only what this call has
    // added.
    for (const WindowClass &cls : classes)
        if (WindowRegistry::instance().add(cls))
            added << cls.className;
    return added;
}
