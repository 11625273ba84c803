/*
 * Implements the edit dialog shared by the partner kinds and the quick search panel for their
 * lists. The kind passed to the constructor supplies captions and column names; IniForm binds the
 * controls to those columns, and the pick buttons write key and name into the current row.
 * Validation fills or refuses the code and normalises blanks before SaveData runs. Saving also
 * keeps the running balance in step with the opening amount, which for an existing row takes a
 * statement of its own before the base save. The panel turns its two edits into a condition and
 * hands it to the list window.
 */
#include "masterdata/records/PartnerEdit.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/windows/MasterDataPickers.h"
#include "core/routines/DmQel.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace RecordForm;

namespace
{
// Used for the binding and for the balance arithmetic. The update statement in SaveData and the
// list in ValidateData spell the column out themselves, so a rename has to reach them too.
const QString PreAmountField = QStringLiteral("PreAmount");

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// An amount as a number; Null and blank count as 0.
double amountOf(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// Columns 0 and 2 hold labels and keep their natural width; the edits in columns 1 and 3 share the
// spare width equally.
QGridLayout *pageGrid(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}
} // namespace

// ---------------------------------------------------------------- dialog

TfrmPartnerEdit::TfrmPartnerEdit(const PartnerKind &kind, QWidget *parent)
    : TfrmRootSet(latin(kind.formName), parent), m_kind(kind)
{
    setWindowTitle(latin(kind.title));
    CodeFieldName = latin(kind.codeField);
    // Passed to fillEmptyCode when the operator leaves the code empty.
    CodeWidth = 4;

    pgcInfo = new QTabWidget(pnlBody);
    pgcInfo->setObjectName(QStringLiteral("pgcInfo"));
    // Both pages start without a parent and become the tab widget's property through addTab.
    tsBase = new QWidget;
    tsBase->setObjectName(QStringLiteral("tsBase"));
    tsInitial = new QWidget;
    tsInitial->setObjectName(QStringLiteral("tsInitial"));
    pgcInfo->addTab(tsBase, QStringLiteral("Basic Info"));
    pgcInfo->addTab(tsInitial, QStringLiteral("Initial Info"));
    auto *body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pgcInfo);

    QWidget *p = tsBase;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    // pickRow sets the edit and button members and returns the widget holding both; that widget,
    // not the edit, goes into the grid.
    QWidget *type = pickRow(p, edtType, btnType, "edtType", "btnType");
    QWidget *seller = pickRow(p, edtEmployee, btnEmployee, "edtEmployee", "btnEmployee");
    suidbTel = lineEdit(p, "suidbTel");
    suidbFax = lineEdit(p, "suidbFax");
    suidbLinkMan = lineEdit(p, "suidbLinkMan");
    suidbMobile = lineEdit(p, "suidbMobile");
    suidbPostNo = lineEdit(p, "suidbPostNo");
    suidbEmail = lineEdit(p, "suidbEmail");
    suidbAddress = lineEdit(p, "suidbAddress");
    suidbSendAddress = lineEdit(p, "suidbSendAddress");
    suidbUrl = lineEdit(p, "suidbUrl");
    suidbDayMax = lineEdit(p, "suidbDayMax");
    suidbAmountMax = lineEdit(p, "suidbAmountMax");
    suidbBankNo = lineEdit(p, "suidbBankNo");
    suidbBankAccount = lineEdit(p, "suidbBankAccount");
    cmbPriceLevel = new QComboBox(p);
    cmbPriceLevel->setObjectName(QStringLiteral("cmbPriceLevel"));
    // The item data is the value of the level: the empty entry is 0, and with the prefix "Sales
    // price " the entry "Sales price 3" is 3. ValidateData turns a null level into the same 0.
    cmbPriceLevel->addItem(QString(), 0);
    for (int level = 1; level <= 4; ++level)
        cmbPriceLevel->addItem(latin(kind.pricePrefix) + QString::number(level), level);
    cmbAccounType = new QComboBox(p);
    cmbAccounType->setObjectName(QStringLiteral("cmbAccounType"));
    // Item data again, with 0 for "Receipt", so a null reckoning type set to 0 on validation means
    // "Receipt".
    cmbAccounType->addItem(QStringLiteral("Receipt"), 0);
    cmbAccounType->addItem(QStringLiteral("Statement"), 1);
    chkStop = new QCheckBox(QStringLiteral("Not used"), p);
    chkStop->setObjectName(QStringLiteral("chkStop"));
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setTabChangesFocus(true);
    // Limits the memo to about four text lines, so that it does not crowd out the rows above.
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);

    baseGrid = pageGrid(p);
    QGridLayout *grid = baseGrid;
    // The left half of a row uses r and the right half r++, so each pair shares a row: "Code" and
    // "Name" are in row 0, type and seller in row 1. Keep the increment on the last control of a
    // row.
    int r = 0;
    addRow(grid, r, 0, QStringLiteral("Code"), suidbCode);
    addRow(grid, r++, 1, QStringLiteral("Name"), suidbName);
    addRow(grid, r, 0, latin(kind.typeCaption), type);
    addRow(grid, r++, 1, QStringLiteral("Seller"), seller);
    addRow(grid, r, 0, QStringLiteral("Contactor"), suidbLinkMan);
    addRow(grid, r++, 1, QStringLiteral("Tel"), suidbTel);
    addRow(grid, r, 0, QStringLiteral("Mobile Phone"), suidbMobile);
    addRow(grid, r++, 1, QStringLiteral("Fax"), suidbFax);
    addRow(grid, r, 0, QStringLiteral("Email"), suidbEmail);
    addRow(grid, r++, 1, QStringLiteral("Postalcode"), suidbPostNo);
    addRow(grid, r, 0, QStringLiteral("Address"), suidbAddress);
    addRow(grid, r++, 1, latin(kind.address2Caption), suidbSendAddress);
    addRow(grid, r, 0, QStringLiteral("URL"), suidbUrl);
    addRow(grid, r++, 1, QStringLiteral("Bank"), suidbBankNo);
    addRow(grid, r, 0, QStringLiteral("Bank ID"), suidbBankAccount);
    addRow(grid, r++, 1, QStringLiteral("Credit Days"), suidbDayMax);
    addRow(grid, r, 0, QStringLiteral("Credit Amount"), suidbAmountMax);
    addRow(grid, r++, 1, QStringLiteral("Price Level"), cmbPriceLevel);
    addRow(grid, r++, 0, QStringLiteral("Reckoning Type "), cmbAccounType);
    // r has already moved on to 10, so r - 1 is row 9, beside the reckoning type.
    grid->addWidget(chkStop, r - 1, 3);
    addRow(grid, r++, 0, QStringLiteral("Memo"), suidbMemo);
    // The memo leaves its single cell and returns to the same row, 10, spanning columns 1 to 3.
    grid->removeWidget(suidbMemo);
    grid->addWidget(suidbMemo, r - 1, 1, 1, 3);
    // Rows 0 to 10 are taken, so a derived dialog continues at row 11.
    nextRow = r;

    QWidget *q = tsInitial;
    suidbPreAmount = lineEdit(q, "suidbPreAmount");
    suidbCount = lineEdit(q, "suidbCount");
    suidbAmount = lineEdit(q, "suidbAmount");
    QGridLayout *initial = pageGrid(q);
    addRow(initial, 0, 0, latin(kind.preCaption), suidbPreAmount);
    addRow(initial, 1, 0, latin(kind.countCaption), suidbCount);
    addRow(initial, 2, 0, latin(kind.amountCaption), suidbAmount);
    initial->setRowStretch(3, 1);

    connect(btnType, &QToolButton::clicked, this, [this] { TypeClick(); });
    connect(btnEmployee, &QToolButton::clicked, this, [this] { EmployeeClick(); });
}

void TfrmPartnerEdit::IniForm()
{
    TfrmRootSet::IniForm();
    const QList<QPair<QWidget *, QString>> bindings{
        {suidbCode, latin(m_kind.codeField)},
        {suidbName, latin(m_kind.nameField)},
        {edtType, latin(m_kind.typeName)},
        {edtEmployee, QStringLiteral("EmployeeName")},
        {suidbTel, QStringLiteral("TelePhone")},
        {suidbFax, QStringLiteral("Fax")},
        {suidbLinkMan, QStringLiteral("LinkMan")},
        {suidbMobile, QStringLiteral("MobilePhone")},
        {suidbPostNo, QStringLiteral("PostNo")},
        {suidbEmail, QStringLiteral("Email")},
        {suidbAddress, QStringLiteral("Address")},
        {suidbSendAddress, QStringLiteral("SendAddress")},
        {suidbUrl, QStringLiteral("Url")},
        {suidbMemo, QStringLiteral("Memo")},
        {chkStop, QStringLiteral("StopFlag")},
        {suidbDayMax, latin(m_kind.dayMaxField)},
        {suidbAmountMax, latin(m_kind.amountMaxField)},
        {cmbPriceLevel, QStringLiteral("PriceLevel")},
        {cmbAccounType, QStringLiteral("AccounType")},
        {suidbBankNo, QStringLiteral("BankNo")},
        {suidbBankAccount, QStringLiteral("BankAccount")},
        {suidbPreAmount, PreAmountField},
        {suidbCount, latin(m_kind.countField)},
        {suidbAmount, latin(m_kind.amountField)},
    };
    // All controls are bound before a new row is appended below, so they are attached when its
    // values are set.
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, field);
    if (EditFlag() == efAdd) {
        DataSet &ds = *dtsBaseInfo;
        ds.append();
        // A type handed in beforehand is preset in the new row. Key and name are set together, so
        // that the edit shows the type the key refers to.
        if (!TypeNoValue.isEmpty()) {
            ds.setValue(latin(m_kind.typeKey), TypeNoValue);
            showField(ds, latin(m_kind.typeName), TypeNameValue);
        }
    }
    // Opens on "Basic Info", whichever page was current before; the edits that validation may
    // focus are on that page.
    pgcInfo->setCurrentIndex(0);
}

void TfrmPartnerEdit::TypeClick()
{
    // The button can be clicked while the dialog only shows a row or has no open data, and then
    // nothing may change.
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    MasterDataPickers *pickers = masterDataPickers();
    if (!pickers)
        return;
    const std::optional<PickedTypeNode> node = pickers->pickTypeNode(latin(m_kind.typeTree), this);
    // No node was picked, so the present type stays.
    if (!node)
        return;
    // The key and its shown name have to change together; otherwise the edit would name a type
    // other than the one saved.
    put(*dtsBaseInfo, latin(m_kind.typeKey), node->key);
    showField(*dtsBaseInfo, latin(m_kind.typeName), node->name);
}

void TfrmPartnerEdit::EmployeeClick()
{
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    // The condition limits the choice to employees whose CountermanFlag is 1.
    pickEmployee(*dtsBaseInfo, QStringLiteral("CountermanFlag=1"));
}

bool TfrmPartnerEdit::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // Covers Return and the keypad's Enter, without modifiers, in the seller edit only. Every
    // other key goes to the base.
    if (control == edtEmployee && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        if (m_kind.sellerEnterPicks)
            EmployeeClick();
        // Reported as handled even when the kind does not open the picker, so the base does not
        // act on Enter in this edit.
        return true;
    }
    return TfrmRootSet::FormKeyDown(control, event);
}

bool TfrmPartnerEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    const QString codeField = latin(m_kind.codeField);
    // Runs before the checks, so an empty code gets its chance to be filled first. The test for a
    // blank code further down catches the case where it is still empty, and a refusal over the
    // name comes after the code was filled.
    fillEmptyCode(ds, TableName, codeField, CodeWidth);
    if (blank(ds, latin(m_kind.nameField))) {
        ShowHint(latin(m_kind.nameEmpty));
        suidbName->setFocus();
        return false;
    }
    if (blank(ds, codeField)) {
        ShowHint(latin(m_kind.codeEmpty));
        suidbCode->setFocus();
        return false;
    }
    // A type or seller that was not chosen is saved as null instead of a blank key.
    for (const char *key : {m_kind.typeKey, "EmployeeNo"})
        nullWhenBlank(ds, latin(key));
    // A blank price level or reckoning type is "none" / "Receipt"; a blank
    // opening amount is 0 (the balance moves by it as by any other).
    for (const char *field : {"StopFlag", "PriceLevel", "AccounType", "PreAmount"})
        zeroWhenNull(ds, latin(field));
    return true;
}

// Returns whether anything was written. A new row takes its balance from the opening amount and
// goes straight to the base; an existing row first moves its balance by the change in the opening
// amount and then lets the base save the remaining edits.
bool TfrmPartnerEdit::SaveData()
{
    DataSet &ds = *dtsBaseInfo;
    const QString balance = latin(m_kind.balanceField);
    if (EditFlag() == efAdd) {
        // A new row's balance is its opening amount.
        put(ds, balance, amountOf(ds.value(PreAmountField)));
        return TfrmRootSet::SaveData();
    }
    bool moved = false;
    const QVariant opening = ds.value(PreAmountField);
    // Compared as numbers, so a change from null to 0 does not count as a move and costs no
    // statement.
    if (ds.recNo() >= 0 && amountOf(ds.originalValue(PreAmountField)) != amountOf(opening)) {
        // Opening amount and balance in one statement, against the stored
        // opening amount, so that what was posted meanwhile stays.
        const QString sql =
            QStringLiteral("update %1 set PreAmount = :NewAmount, %2 = coalesce(%2, 0) + (:Difference"
                           " - coalesce(PreAmount, 0)) where %3 = :KeyValue")
                .arg(sqlName(TableName), sqlName(balance), sqlName(TableKey));
        // Bound twice: once as the new opening amount, once as the start of the difference. SQL
        // evaluates both assignments against the old row, so the subtraction sees the stored
        // amount. With 100 stored, a balance of 350 and 150 entered, the balance becomes 350 +
        // (150 - 100) = 400.
        const double amount = amountOf(opening);
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), sql,
                              {{QStringLiteral("NewAmount"), amount},
                               {QStringLiteral("Difference"), amount},
                               {QStringLiteral("KeyValue"), ds.originalValue(TableKey)}});
        // With no row matching the original key, the exception stops the save before the base
        // writes anything.
        if (q.numRowsAffected() != 1)
            throw DbError(QStringLiteral("The row to save is gone"));
        moved = true;
    }
    // The base call stands on the left so that it runs in either case; moved makes the result true
    // when the balance statement was the only write.
    return TfrmRootSet::SaveData() || moved;
}

void TfrmPartnerEdit::AddData()
{
    TfrmRootSet::AddData();
    DataSet &ds = *dtsBaseInfo;
    // Only a further new row needs emptying; when editing, or without a current row, the fields
    // and the focus stay as they are.
    if (EditFlag() != efAdd || !ds.isActive() || ds.recNo() < 0)
        return;
    // The copy takes the terms and contacts, not the balances of the row
    // just saved, nor its type and salesman (their edits are emptied).
    for (const char *field : {m_kind.typeKey, m_kind.typeName, "EmployeeNo", "EmployeeName", m_kind.balanceField,
                              "AdvanceAmount", "SplusAmount"})
        showField(ds, latin(field), QVariant());
    suidbCode->setFocus();
}

void TfrmPartnerEdit::SaveRefused()
{
    suidbCode->setFocus();
}

// ---------------------------------------------------------------- quick search

QuickSearchPanel::QuickSearchPanel(TfrmRootBaseInfo *window, const QString &codeColumn, const QString &nameColumn)
    : QWidget(window), m_window(window), m_codeColumn(codeColumn), m_nameColumn(nameColumn)
{
    setObjectName(QStringLiteral("pnlQuickSearch"));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtQuickCode"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtQuickName"));
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnQuickSearch"));
    auto *h = new QHBoxLayout(this);
    auto *code = new QLabel(QStringLiteral("Code:"), this);
    code->setBuddy(edtCode);
    auto *name = new QLabel(QStringLiteral("Name:"), this);
    name->setBuddy(edtName);
    h->addWidget(code);
    h->addWidget(edtCode, 1);
    h->addWidget(name);
    h->addWidget(edtName, 2);
    h->addWidget(btnSearch);
    // Puts the panel second in the window's layout. This needs a box layout; with another kind the
    // panel is not placed in the layout at all.
    if (auto *layout = qobject_cast<QBoxLayout *>(window->layout()))
        layout->insertWidget(1, this);
    // Hidden until the toolbar action is switched on.
    setVisible(false);

    actQuickSearch = new QAction(QStringLiteral("Quickly Search"), window);
    actQuickSearch->setObjectName(QStringLiteral("actQuickSearch"));
    actQuickSearch->setCheckable(true);
    // Inserted in front of the bExcel action. The window is the action's parent, so the window
    // owns it and not the panel.
    window->ToolBar->insertAction(window->bExcel, actQuickSearch);
    // Toggling changes only visibility and focus; a search already applied stays in force when the
    // panel is hidden.
    connect(actQuickSearch, &QAction::toggled, this, [this](bool on) {
        setVisible(on);
        if (on)
            edtCode->setFocus();
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { SearchClick(); });
    for (QLineEdit *e : {edtCode, edtName})
        connect(e, &QLineEdit::returnPressed, this, [this] { SearchClick(); });
}

// Looks for the typed text anywhere in the column; when both edits are filled, both must match.
// strpos takes "%" and "_" literally, and on a citext column the cast selects the form that
// ignores case: "c01" finds "VC0100". The typed text is bound as a value, while the column names
// come from the window's constructor.
SqlCondition QuickSearchPanel::Condition() const
{
    SqlCondition condition;
    const QString code = edtCode->text().trimmed();
    const QString name = edtName->text().trimmed();
    if (!code.isEmpty())
        condition = condition.andWith(SqlCondition(
            QStringLiteral("strpos(%1, cast(:QuickCode as citext)) > 0").arg(m_codeColumn), {{"QuickCode", code}}));
    if (!name.isEmpty())
        condition = condition.andWith(SqlCondition(
            QStringLiteral("strpos(%1, cast(:QuickName as citext)) > 0").arg(m_nameColumn), {{"QuickName", name}}));
    // Two empty edits give a condition that is true for every row, so searching with them brings
    // back the whole list.
    return condition.isEmpty() ? SqlCondition::always() : condition;
}

void QuickSearchPanel::SearchClick()
{
    m_window->ApplySearch(Condition());
    // The data may not be open after the search, so the move to the first hit is made only when it
    // is.
    if (m_window->dtsBaseData->isActive())
        m_window->dtsBaseData->first();
}
