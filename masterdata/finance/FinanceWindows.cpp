/*
 * Builds the dialogs and list windows for accounting subjects, payment accounts, payment methods,
 * expense items and in/out kinds, and registers them with the window registry. A list window names
 * its table, key and SQL in the constructor and leaves the listing to its base class; where rows
 * can be edited, it creates the matching edit dialog in CreateRootSetForm. An edit dialog builds
 * its controls in the constructor but binds them to columns only in IniForm, after the base has
 * run. ValidateData then checks the row, SaveData writes it and AddData prepares the next one.
 * Payment accounts take their types from the accounting subjects.
 */
#include "masterdata/finance/FinanceWindows.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
using RecordForm::blank;
using RecordForm::editing;
using RecordForm::lineEdit;
using RecordForm::put;

// The subject whose children payment accounts belong to.
const QString MoneyFundsSubject = QStringLiteral("货币资金");

// Shows `text` as a hint, focuses `control` and returns false.
bool refuse(const QString &text, QWidget *control)
{
    // The constant false lets ValidateData show the message, move the focus and reject the row in
    // a single return statement.
    ShowHint(text);
    control->setFocus();
    return false;
}

// A row below the last one of a one-column form.
void addRow(QGridLayout *grid, const QString &caption, QWidget *control)
{
    // A new QGridLayout already counts one row, so the first control is asked into row 1 and row 0
    // stays empty. Taking rowCount() each time puts every later control below the previous one
    // without a counter.
    RecordForm::addRow(grid, grid->rowCount(), 0, caption, control);
}

// Column 1 takes the spare width, so the controls widen with the dialog while the captions in
// column 0 keep their size.
QGridLayout *formGrid(QWidget *body)
{
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    return grid;
}

// The caption is read as UTF-8 because some callers pass Chinese text; the class name is plain
// ASCII, for which Latin-1 is enough. The factory receives the owner and returns a new window on
// each call.
WindowClass windowClassOf(const char *className, const char *caption, WindowKind kind, WindowOpenMode mode,
                          std::function<QWidget *(QWidget *)> factory)
{
    WindowClass cls;
    cls.className = QString::fromLatin1(className);
    cls.caption = QString::fromUtf8(caption);
    cls.kind = kind;
    cls.mode = mode;
    cls.factory = std::move(factory);
    return cls;
}
} // namespace

// ---------------------------------------------------------------- accounting subjects

TfrmAccountObjEdit::TfrmAccountObjEdit(QWidget *parent) : TfrmTypeEdit(QStringLiteral("frmAccountObjEdit"), parent)
{
    setWindowTitle(QStringLiteral("会计科目编辑"));
    BindEdits(QStringLiteral("TypeCode"), QStringLiteral("TypeName"));
    suidbMemo = lineEdit(this, "suidbMemo");
    auto *lblMemo = new QLabel(QStringLiteral("Memo"), this);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    lblMemo->setBuddy(suidbMemo);
    auto *row = new QHBoxLayout;
    row->addWidget(lblMemo);
    row->addWidget(suidbMemo, 1);
    // Below the code and the name, above the buttons.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertLayout(2, row);
    // The three captions line up.
    const int width = qMax(lblCode->sizeHint().width(), qMax(lblName->sizeHint().width(), lblMemo->sizeHint().width()));
    for (QLabel *l : {lblCode, lblName, lblMemo})
        l->setMinimumWidth(width);
    // Memo goes through the same data source as the dialog, so it is loaded and stored with the
    // row and needs no save code here.
    dsDialog->bind(suidbMemo, QStringLiteral("Memo"));
}

// Configures the generic type tree for JBAccountObj, with ParentNo pointing at the TypeNo of the
// parent. IniTypeBase comes last, once the table and column names, the edit dialog and the rewired
// buttons are in place. Without the disconnect, a click would run the base's handler as well as
// the guarded one, and the check would stop nothing.
TfrmAccountObj::TfrmAccountObj(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmAccountObj"), owner)
{
    setWindowTitle(QStringLiteral("会计科目"));
    TreeTableName = QStringLiteral("JBAccountObj");
    ParentId = QStringLiteral("ParentNo");
    SelfID = QStringLiteral("TypeNo");
    SelfName = QStringLiteral("TypeName");
    TypeEdit = new TfrmAccountObjEdit(this);
    RootNode()->setText(0, QStringLiteral("会计科目"));
    // The buttons run the guarded actions instead of the base's.
    for (QAction *a : {bAdd, bEdit, bDeleteOrder})
        disconnect(a, &QAction::triggered, this, nullptr);
    connect(bAdd, &QAction::triggered, this, &TfrmAccountObj::GuardedAdd);
    connect(bEdit, &QAction::triggered, this, &TfrmAccountObj::GuardedModify);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmAccountObj::GuardedDelete);
    IniTypeBase();
}

// The mark is read from the table on each call, not from the tree node, so a change made since the
// tree was loaded counts. No selection, the root and a node without data all give false, as does a
// null SysFlag, which toInt() turns into 0.
bool TfrmAccountObj::selectedIsSystem() const
{
    QTreeWidgetItem *item = suitreeBase->currentItem();
    if (!item || item == RootNode() || !HasNodeData(item))
        return false;
    const QVariant flag = sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select SysFlag from JBAccountObj where TypeNo = :key"),
                                    {{QStringLiteral("key"), QString::number(NodeData(item).SonID)}});
    return flag.toInt() == 1;
}

// Refuses only when the root or a node without data is current, so new subjects go below existing
// ones. With no current item at all the call passes on to AddClick.
void TfrmAccountObj::GuardedAdd()
{
    QTreeWidgetItem *item = suitreeBase->currentItem();
    if (item && (item == RootNode() || !HasNodeData(item))) {
        ShowHint(QStringLiteral("系统默认，不能在此增加科目"));
        return;
    }
    AddClick();
}

// A false from selectedIsSystem can also mean that nothing usable is selected, so ModifyClick
// still has to cope with that case. GuardedDelete relies on DeleteClick in the same way.
void TfrmAccountObj::GuardedModify()
{
    if (selectedIsSystem()) {
        ShowHint(QStringLiteral("该科目系统默认,不能修改!"));
        return;
    }
    ModifyClick();
}

void TfrmAccountObj::GuardedDelete()
{
    if (selectedIsSystem()) {
        ShowHint(QStringLiteral("该科目系统默认,不能删除!"));
        return;
    }
    DeleteClick();
}

WindowClass TfrmAccountObj::windowClass()
{
    return windowClassOf("TfrmAccountObj", "会计科目", WindowKind::Dialog, WindowOpenMode::Dialog,
                         [](QWidget *owner) -> QWidget * { return new TfrmAccountObj(owner); });
}

// ---------------------------------------------------------------- payment accounts

TfrmRePayTypeInfo::TfrmRePayTypeInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmRePayTypeInfo"), parent)
{
    setWindowTitle(QStringLiteral("Payment Account"));
    strMDataSQL = QStringLiteral("SQLRePayTypeInfo");
    strMTableName = QStringLiteral("JBAccountDetail");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("AccSubjectNo");
}

TfrmRootSet *TfrmRePayTypeInfo::CreateRootSetForm()
{
    return new TfrmRePayEdit(this);
}

WindowClass TfrmRePayTypeInfo::windowClass()
{
    return windowClassOf("TfrmRePayTypeInfo", "Payment Account", WindowKind::MdiChild, WindowOpenMode::EachTime,
                         [](QWidget *owner) -> QWidget * { return new TfrmRePayTypeInfo(owner); });
}

TfrmRePayEdit::TfrmRePayEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmRePayEdit"), parent)
{
    setWindowTitle(QStringLiteral("Payment Account Edit"));
    CodeFieldName = QStringLiteral("AccSubjectCode");

    QWidget *p = pnlBody;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    suidbBankNo = lineEdit(p, "suidbBankNo");
    cmbType = new QComboBox(p);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    suidbBeginAmount = lineEdit(p, "suidbBeginAmount");
    QGridLayout *grid = formGrid(p);
    addRow(grid, QStringLiteral("Code"), suidbCode);
    addRow(grid, QStringLiteral("Name"), suidbName);
    addRow(grid, QStringLiteral("Bank No"), suidbBankNo);
    addRow(grid, QStringLiteral("Type"), cmbType);
    addRow(grid, QStringLiteral("Begining Amount"), suidbBeginAmount);
    // The stretch goes to the unused row after the last control, so extra height collects at the
    // bottom and the fields stay together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    setMinimumWidth(360);
}

// Joins the subject table to itself to list only the direct children of the money funds subject;
// deeper descendants do not appear. The parent is found by its name, not by a key, so renaming
// that subject leaves the combo without entries.
void TfrmRePayEdit::OpenTypes()
{
    RecordForm::fillCombo(cmbType,
                          QStringLiteral("select c.TypeNo, c.TypeName from JBAccountObj c"
                                         " join JBAccountObj p on p.TypeNo = c.ParentNo"
                                         " where p.TypeName = :parent order by c.TypeCode, c.TypeNo"),
                          {{QStringLiteral("parent"), MoneyFundsSubject}});
}

// The types are loaded first, so the combo has its entries before TypeNo is bound to it. The new
// row is appended last, when all five controls are already bound and can follow it.
void TfrmRePayEdit::IniForm()
{
    OpenTypes();
    TfrmRootSet::IniForm();
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCode, "AccSubjectCode"}, {suidbName, "AccSubjectName"}, {suidbBankNo, "BankNo"},
        {cmbType, "TypeNo"},           {suidbBeginAmount, "BeginAmount"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmRePayEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    if (blank(ds, QStringLiteral("AccSubjectCode")))
        return refuse(QStringLiteral("The code of account can not be empty!"), suidbCode);
    if (blank(ds, QStringLiteral("AccSubjectName")))
        return refuse(QStringLiteral("The name of account can not be empty!"), suidbName);
    if (blank(ds, QStringLiteral("TypeNo")))
        return refuse(QStringLiteral("The Type of account can not be empty!"), cmbType);
    return true;
}

// Keeps Amount, the running balance, in step with BeginAmount, the opening balance. There are
// three paths: a new account gets both equal, an unchanged opening balance leaves the save to the
// base class, and a changed one shifts the balance by the difference. `typed` is kept from the
// start because the field is overwritten on the way and must be restored on failure.
bool TfrmRePayEdit::SaveData()
{
    DataSet &ds = *dtsBaseInfo;
    const QString begin = QStringLiteral("BeginAmount");
    const QString amount = QStringLiteral("Amount");
    const QVariant typed = ds.value(begin);
    // An empty opening balance counts as 0.
    const double newBegin = typed.isNull() ? 0.0 : typed.toDouble();

    if (EditFlag() == efAdd) {
        // A new account starts with its opening balance.
        put(ds, begin, newBegin);
        put(ds, amount, newBegin);
        return TfrmRootSet::SaveData();
    }

    // Compared in the column's 4 decimals; the opening balance is never
    // written without the balance.
    const QVariant original = ds.originalValue(begin);
    // With 100 stored, 100.00004 scales to 1000000.4 and rounds to 1000000, the same as the stored
    // value, so it counts as unchanged; 100.0001 gives 1000001 and counts as a change. The
    // original is then put back so that such a tiny difference is not written. A null original
    // never matches and takes the path below, where coalesce treats it as 0.
    if (!original.isNull() && qRound64(original.toDouble() * 10000) == qRound64(newBegin * 10000)) {
        if (editing(ds))
            ds.setValue(begin, original);
        return TfrmRootSet::SaveData();
    }

    // The other columns are written as they changed; the opening balance and
    // the balance move together in one statement on the row as it is now.
    put(ds, begin, original);
    // The base saves the other columns while the field holds its original value, so it does not
    // write the opening balance itself. Its result is not looked at, because the update below
    // writes the row in any case.
    try {
        TfrmRootSet::SaveData();
        // The difference is taken from the values in the table, not from those loaded into the
        // dialog. If the opening balance goes from 100 to 150 while the balance stands at 250, the
        // new balance is 250 + (150 - 100) = 300. Payments booked since the dialog was opened are
        // therefore kept.
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("update JBAccountDetail set BeginAmount = :new,"
                                             " Amount = coalesce(Amount, 0) + (:new - coalesce(BeginAmount, 0))"
                                             " where AccSubjectNo = :key returning Amount"),
                              {{QStringLiteral("new"), newBegin}, {QStringLiteral("key"), ds.value(TableKey)}});
        // No returned row means that no account has this key any more.
        if (!q.next())
            throw DbError(QStringLiteral("The payment account has been deleted by another user."));
        const QVariant balance = q.value(0);
        // The dialog's row takes over the balance the database returned, which may differ from the
        // one loaded earlier.
        put(ds, begin, newBegin);
        put(ds, amount, balance);
        ds.post();
    } catch (...) {
        // The operator's entry comes back into the field, so it is not lost and another save
        // starts from it again. The exception goes on to the caller.
        put(ds, begin, typed);
        throw;
    }
    return true;
}

// Without a current row to clean up, or outside add mode, nothing follows the base's step. Amount
// is only cleared here; SaveData sets it from BeginAmount when the new account is saved.
void TfrmRePayEdit::AddData()
{
    TfrmRootSet::AddData();
    if (EditFlag() != efAdd || !dtsBaseInfo->isActive() || dtsBaseInfo->recNo() < 0)
        return;
    // The copy is a new account: no balance of its own yet, and the system
    // mark of the row copied stays behind.
    dtsBaseInfo->setValue(QStringLiteral("Amount"), QVariant());
    dtsBaseInfo->setValue(QStringLiteral("SysFlag"), QVariant());
    suidbCode->setFocus();
}

void TfrmRePayEdit::SaveRefused()
{
    suidbCode->setFocus();
}

WindowClass TfrmRePayEdit::windowClass()
{
    return windowClassOf("TfrmRePayEdit", "Payment Account Edit", WindowKind::Dialog, WindowOpenMode::Dialog,
                         [](QWidget *owner) -> QWidget * { return new TfrmRePayEdit(owner); });
}

// ---------------------------------------------------------------- payment methods

TfrmBalanceType::TfrmBalanceType(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmBalanceType"), parent)
{
    setWindowTitle(QStringLiteral("Payment method"));
    strMDataSQL = QStringLiteral("SQLBalanceType");
    strMTableName = QStringLiteral("JBAccountDetail");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("AccSubjectNo");
}

// The base runs first, so whatever it does to these actions on showing is overridden. They are
// disabled as well as hidden, so that a keyboard shortcut cannot trigger them either.
void TfrmBalanceType::FormShow()
{
    TfrmRootBaseInfo::FormShow();
    // No add and no modify here: the accounts are kept as payment accounts.
    for (QAction *a : {bAdd, bEdit}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
}

WindowClass TfrmBalanceType::windowClass()
{
    return windowClassOf("TfrmBalanceType", "Payment method", WindowKind::MdiChild, WindowOpenMode::Dialog,
                         [](QWidget *owner) -> QWidget * { return new TfrmBalanceType(owner); });
}

// ---------------------------------------------------------------- expense items

TfrmExpenseInfo::TfrmExpenseInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmExpenseInfo"), parent)
{
    setWindowTitle(QStringLiteral("Expense/Income "));
    strMDataSQL = QStringLiteral("SQLExpense");
    strMTableName = QStringLiteral("JBExpense");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("ExpenseNo");
    TypeTableName = QStringLiteral("JBExpenseType");
    BTypeNo = QStringLiteral("TypeNo");
    BTypeCode = QStringLiteral("TypeCode");
    BTypeName = QStringLiteral("TypeName");
    ParentFieldName = QStringLiteral("ParentNo");
    TypesByParentKey = true;
}

// The root caption can be replaced only after the base has built the tree; an empty tree is left
// alone.
void TfrmExpenseInfo::IniForm()
{
    TfrmRootBaseInfo::IniForm();
    if (QTreeWidgetItem *root = suiTreeType->topLevelItem(0))
        root->setText(0, QStringLiteral("Expense/Income type"));
}

TfrmRootSet *TfrmExpenseInfo::CreateRootSetForm()
{
    return new TfrmExepenseEdit(this);
}

WindowClass TfrmExpenseInfo::windowClass()
{
    return windowClassOf("TfrmExpenseInfo", "Expense/Income ", WindowKind::MdiChild, WindowOpenMode::Once,
                         [](QWidget *owner) -> QWidget * { return new TfrmExpenseInfo(owner); });
}

TfrmExepenseEdit::TfrmExepenseEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmExepenseEdit"), parent)
{
    setWindowTitle(QStringLiteral("Expense/Income edit"));
    CodeFieldName = QStringLiteral("ExpenseCode"); // required, never generated (no CodeWidth)

    QWidget *p = pnlBody;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    // pickRow fills in edtType and btnType, so it has to run before the button is connected below.
    QWidget *typeBox = RecordForm::pickRow(p, edtType, btnType, "edtType", "btnType");
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    // Tab moves on to the next control instead of being typed into the memo. The height is limited
    // to about four lines of text.
    suidbMemo->setTabChangesFocus(true);
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);

    QGridLayout *grid = formGrid(p);
    addRow(grid, QStringLiteral("Code"), suidbCode);
    addRow(grid, QStringLiteral("Name"), suidbName);
    addRow(grid, QStringLiteral("Expense/Income Type"), typeBox);
    addRow(grid, QStringLiteral("Memo"), suidbMemo);
    grid->setRowStretch(grid->rowCount(), 1);
    setMinimumWidth(380);

    connect(btnType, &QToolButton::clicked, this, [this] { TypeClick(); });
}

// A new item starts with the type held in TypeNoValue, if there is one. Number and name are set
// together, because the number is what is stored and the name is what edtType shows.
void TfrmExepenseEdit::IniForm()
{
    TfrmRootSet::IniForm();
    dsBaseInfo->bind(suidbCode, QStringLiteral("ExpenseCode"));
    dsBaseInfo->bind(suidbName, QStringLiteral("ExpenseName"));
    dsBaseInfo->bind(edtType, QStringLiteral("TypeName"));
    dsBaseInfo->bind(suidbMemo, QStringLiteral("Memo"));
    if (EditFlag() == efAdd) {
        dtsBaseInfo->append();
        if (!TypeNoValue.isEmpty()) {
            dtsBaseInfo->setValue(QStringLiteral("TypeNo"), TypeNoValue);
            dtsBaseInfo->setValue(QStringLiteral("TypeName"), TypeNameValue);
        }
    }
}

// The picker hands its choice back through the shared LoginContext, which is read as soon as
// open() returns, so the picker must have finished by then. Clearing the fields beforehand keeps
// an older choice from being taken when the operator cancels: the number stays empty and the row
// keeps its type. Clearing them afterwards leaves nothing for the next user of these fields.
void TfrmExepenseEdit::TypeClick()
{
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
    WindowRegistry::instance().open(QStringLiteral("TfrmExpenseType"), this);
    if (!LoginContext.ReturnTypeNo.isEmpty()) {
        put(*dtsBaseInfo, QStringLiteral("TypeNo"), LoginContext.ReturnTypeNo);
        put(*dtsBaseInfo, QStringLiteral("TypeName"), LoginContext.ReturnTypeName);
    }
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
}

// Return without a modifier in the type field opens the picker, and true marks the key as handled.
// Other keys and controls go to the base.
bool TfrmExepenseEdit::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    if (control == edtType && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        TypeClick();
        return true;
    }
    return TfrmRootSet::FormKeyDown(control, event);
}

bool TfrmExepenseEdit::ValidateData()
{
    const DataSet &ds = *dtsBaseInfo;
    if (blank(ds, QStringLiteral("ExpenseCode")))
        return refuse(QStringLiteral("The code can not be empty!"), suidbCode);
    if (blank(ds, QStringLiteral("ExpenseName")))
        return refuse(QStringLiteral("The name can not be empty!"), suidbName);
    // Both the text shown and the stored number must be present, so a name without a number behind
    // it is refused. The focus goes to the button, since the type is chosen there.
    if (edtType->text().trimmed().isEmpty() || blank(ds, QStringLiteral("TypeNo")))
        return refuse(QStringLiteral("The type can not be empty!"), btnType);
    return true;
}

void TfrmExepenseEdit::AddData()
{
    TfrmRootSet::AddData();
    if (EditFlag() != efAdd || !dtsBaseInfo->isActive() || dtsBaseInfo->recNo() < 0)
        return;
    // The type is chosen again for the next item: what is shown is what is
    // saved.
    dtsBaseInfo->setValue(QStringLiteral("TypeNo"), QVariant());
    dtsBaseInfo->setValue(QStringLiteral("TypeName"), QVariant());
    suidbCode->setFocus();
}

void TfrmExepenseEdit::SaveRefused()
{
    suidbCode->setFocus();
}

WindowClass TfrmExepenseEdit::windowClass()
{
    return windowClassOf("TfrmExepenseEdit", "Expense/Income edit", WindowKind::Dialog, WindowOpenMode::Dialog,
                         [](QWidget *owner) -> QWidget * { return new TfrmExepenseEdit(owner); });
}

// ---------------------------------------------------------------- in/out kinds

TfrmInOutTypeInFo::TfrmInOutTypeInFo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmInOutTypeInFo"), parent)
{
    setWindowTitle(QStringLiteral("Other in-and-out warehouse types"));
    strMDataSQL = QStringLiteral("SQLSTInOutType");
    strMTableName = QStringLiteral("JBSTInOutType");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("STInOutTypeNo");
}

TfrmRootSet *TfrmInOutTypeInFo::CreateRootSetForm()
{
    return new TfrmInOutTypeEdit(this);
}

WindowClass TfrmInOutTypeInFo::windowClass()
{
    return windowClassOf("TfrmInOutTypeInFo", "Other in-and-out warehouse types", WindowKind::MdiChild,
                         WindowOpenMode::Once, [](QWidget *owner) -> QWidget * { return new TfrmInOutTypeInFo(owner); });
}

TfrmInOutTypeEdit::TfrmInOutTypeEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmInOutTypeEdit"), parent)
{
    setWindowTitle(QStringLiteral("Other in-and-out warehouse types edit"));
    QWidget *p = pnlBody;
    suidbName = lineEdit(p, "suidbName");
    rgInOutFlag = new QGroupBox(QStringLiteral("In-and-Out Warehouse Type"), p);
    rgInOutFlag->setObjectName(QStringLiteral("rgInOutFlag"));
    // A group box takes no focus by default; ValidateData needs it to, because it sends the focus
    // here when no direction is chosen.
    rgInOutFlag->setFocusPolicy(Qt::StrongFocus);
    rbIn = new QRadioButton(QStringLiteral("In-Warehouse Type"), rgInOutFlag);
    rbIn->setObjectName(QStringLiteral("rbIn"));
    rbOut = new QRadioButton(QStringLiteral("Out-Warehouse Type"), rgInOutFlag);
    rbOut->setObjectName(QStringLiteral("rbOut"));
    grpInOut = new QButtonGroup(this);
    // The button ids are the very values stored in InOutFlag: 0 for in, 1 for out. Changing them
    // would change the meaning of saved rows.
    grpInOut->addButton(rbIn, 0);
    grpInOut->addButton(rbOut, 1);
    auto *radios = new QHBoxLayout(rgInOutFlag);
    radios->addWidget(rbIn);
    radios->addWidget(rbOut);
    radios->addStretch(1);

    QGridLayout *grid = formGrid(p);
    addRow(grid, QStringLiteral("Name"), suidbName);
    grid->addWidget(rgInOutFlag, grid->rowCount(), 0, 1, 2);
    grid->setRowStretch(grid->rowCount(), 1);
    // After a save the dialog stays on the row saved.
    suichkContinue->setVisible(false);

    // idClicked reports clicks by the operator, not setChecked(), so showFlag can set the buttons
    // without writing to the row.
    connect(grpInOut, &QButtonGroup::idClicked, this, [this](int id) {
        if (EditFlag() != efShow && dtsBaseInfo->isActive())
            put(*dtsBaseInfo, QStringLiteral("InOutFlag"), id);
    });
}

// Copies InOutFlag from the row to the buttons, which are not bound through dsBaseInfo. It must
// therefore be called again whenever the row or the edit mode changes, as IniForm and
// SaveSucceeded do. An exclusive group does not let its checked button be unchecked, hence the
// switch to non-exclusive and back.
void TfrmInOutTypeEdit::showFlag()
{
    const QVariant flag = dtsBaseInfo->recNo() >= 0 ? dtsBaseInfo->value(QStringLiteral("InOutFlag")) : QVariant();
    // Neither button is checked while the direction is open.
    grpInOut->setExclusive(false);
    rbIn->setChecked(!flag.isNull() && flag.toInt() == 0);
    rbOut->setChecked(!flag.isNull() && flag.toInt() == 1);
    grpInOut->setExclusive(true);
    rgInOutFlag->setEnabled(EditFlag() != efShow);
}

void TfrmInOutTypeEdit::IniForm()
{
    TfrmRootSet::IniForm();
    dsBaseInfo->bind(suidbName, QStringLiteral("Name"));
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
    showFlag();
}

bool TfrmInOutTypeEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    if (blank(ds, QStringLiteral("Name")))
        return refuse(QStringLiteral("The name can not be empty!"), suidbName);
    // Tested for null and not for zero, because 0 is a valid direction.
    if (ds.value(QStringLiteral("InOutFlag")).isNull())
        return refuse(QStringLiteral("Please choose In-and-Out Warehouse Type !"), rgInOutFlag);
    if (EditFlag() == efAdd)
        put(ds, QStringLiteral("SysFlag"), 0);
    return true;
}

// Does the whole save itself, without the base's SaveData. A new row gets the highest key plus
// one, so 7 in the table gives 8, and the key is worked out anew on each attempt. The open edit is
// posted before the pending changes are checked; false means that nothing was written.
bool TfrmInOutTypeEdit::SaveData()
{
    DataSet &ds = *dtsBaseInfo;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    if (EditFlag() == efAdd) {
        // Under the table's maximum lock until the saving transaction ends.
        put(ds, TableKey, MaxFieldValue(TableName, TableKey, db) + 1);
    }
    if (editing(ds))
        ds.post();
    if (!ds.hasUpdates())
        return false;
    const DataSet::ApplyCounts n = ds.applyUpdates(db, TableName, {TableKey});
    return n.inserted + n.updated + n.deleted > 0;
}

// Without the change to efChange, the next SaveData would take the add path again and give the row
// already saved a new key.
void TfrmInOutTypeEdit::SaveSucceeded()
{
    // The dialog stays open; saving again changes the row just written.
    KeyValue = dtsBaseInfo->text(TableKey);
    setEditFlag(efChange);
    showFlag();
}

void TfrmInOutTypeEdit::SaveRefused()
{
    suidbName->setFocus();
}

WindowClass TfrmInOutTypeEdit::windowClass()
{
    return windowClassOf("TfrmInOutTypeEdit", "Other in-and-out warehouse types edit", WindowKind::Dialog,
                         WindowOpenMode::Dialog, [](QWidget *owner) -> QWidget * { return new TfrmInOutTypeEdit(owner); });
}

// Returns the names of the classes the registry accepted; one for which add() returns false is
// left out.
QStringList RegisterFinanceWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmAccountObj::windowClass(), TfrmRePayTypeInfo::windowClass(),
                            TfrmRePayEdit::windowClass(), TfrmBalanceType::windowClass(),
                            TfrmExpenseInfo::windowClass(), TfrmExepenseEdit::windowClass(),
                            TfrmInOutTypeInFo::windowClass()}) {
        // The name is copied first because cls is moved into the registry on the next line and may
        // be empty afterwards. The loop takes each class by value, since the elements of an
        // initializer list are const and could not be moved from.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
