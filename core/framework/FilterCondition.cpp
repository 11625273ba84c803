/*
 * Lets an operator build a list of search conditions in a dialog and turns them into one where
 * condition for the calling window. ShowFilterCondition reads the fields offered for the window's
 * module, lends the dialog the window's own condition rows and runs it. Choosing a field runs
 * FieldChanged, which sets m_entry and the value page; AddClick checks that entry and appends a
 * row; OKClick hands the rows to BuildFilterWhere. The rows belong to the window, so they are
 * still there at the next call. dtsFields and dtsQuery must be set before the dialog is shown,
 * because IniForm reads them.
 */
#include "core/framework/FilterCondition.h"

#include "common/Messages.h"
#include "core/framework/FilterWhere.h"
#include "core/windows/MasterDataPickers.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

namespace
{
const char *const NoField = "Please choose the Condition name! ";
const char *const NoComparison = "Please choose the Comparison code! ";
const char *const NoValue = "The  Condition data can not be empty!";
const char *const NoJoint = "Please choose the Joint mark! ";
const char *const NotANumber = "You did not input figure! Please input figure! ";
const char *const NoListValue = "The  Condition data can not be empty!! ";
const char *const NoDates = "Plese input beginning-ending Date";
// OKClick fills %1 with the FieldsName of the missing field and %2 with a line break, so both
// marks have to stay in the text.
const char *const DemandedField =
    "Query condition [%1] must be an adding condition! %2 please add it into query condition!";
const char *const NoPickers = "No pick window is available for this condition.";

// A lookup routine of master data as a value entry: the routine, the code
// field it is called with, the key the condition compares and the name shown.
struct Picker {
    LookupKind kind;
    const char *codeField;
    const char *keyField;
    const char *nameField;
};

// Codes 10 to 19 name a lookup. SelectTypeClick reads keyField and nameField from the first row
// picked: the key is what the condition compares, the name is what the edit shows.
std::optional<Picker> pickerOf(int typeValue)
{
    switch (typeValue) {
    case 10:
        return Picker{LookupKind::Goods, "GoodsCode", "GoodsNo", "GoodsName"};
    case 11:
        return Picker{LookupKind::Client, "ClientCode", "ClientNo", "ClientName"};
    case 12:
        return Picker{LookupKind::Supplier, "SupplierCode", "SupplierNo", "SupplierName"};
    case 13:
        return Picker{LookupKind::Store, "storeCode", "storeNo", "StoreName"};
    case 14:
        return Picker{LookupKind::Counterman, "EmployeeCode", "EmployeeNo", "EmployeeName"};
    case 15:
        return Picker{LookupKind::Employee, "EmployeeCode", "EmployeeNo", "EmployeeName"};
    case 16:
        return Picker{LookupKind::Expense, "ExpenseCode", "ExpenseNo", "ExpenseCode"};
    case 17:
        return Picker{LookupKind::Account, "AccSubjectCode", "AccSubjectNo", "AccSubjectName"};
    case 18:
        return Picker{LookupKind::Shop, "ShopCode", "ShopNo", "ShopNAme"};
    case 19:
        return Picker{LookupKind::Cashier, "CashierCode", "CashierNo", "CashierName"};
    default:
        return std::nullopt;
    }
}

// The type-tree window of a value entry; empty when it has none.
QString typeTreeOf(int typeValue)
{
    switch (typeValue) {
    case 20:
        return QStringLiteral("TfrmSupplierType");
    case 21:
        return QStringLiteral("TfrmGoodsType");
    case 22:
        return QStringLiteral("TfrmClientTpye");
    case 25:
        return QStringLiteral("TfrmExpenseType");
    case 26:
        return QStringLiteral("TfrmDepartMent");
    default:
        return {};
    }
}

// Has to cover each code that pickerOf or typeTreeOf answers. FieldChanged shows the button on
// this answer, and AddClick uses it to decide between strRealValue and the typed text; a picker
// code left out here would have the typed text compared instead of a key.
bool usesPickButton(int typeValue)
{
    return (typeValue >= 10 && typeValue <= 19) || (typeValue >= 20 && typeValue <= 26);
}

// The items of a value list: shown text and stored value.
QList<QPair<QString, QString>> valueListOf(int typeValue)
{
    // For lists whose shown text is also the stored value.
    const auto same = [](const QStringList &texts) {
        QList<QPair<QString, QString>> list;
        for (const QString &t : texts)
            list.append({t, t});
        return list;
    };
    // The first text of a pair is what the operator sees, the second is what AddClick stores in
    // CValue1. With code 34, choosing "Audited" stores "1", so the condition compares with 1 while
    // the grid shows "Audited".
    switch (typeValue) {
    case 31:
        return same({QStringLiteral("Purchase Order"), QStringLiteral("Purchase Return Order")});
    case 32:
        return same({QStringLiteral("Sales Order"), QStringLiteral("Sales Return Order")});
    case 33: {
        QList<QPair<QString, QString>> list = {
            {QStringLiteral("Purchase Order"), QStringLiteral("Purchase Order")},
            {QStringLiteral("Purchase Bill"), QStringLiteral("Purchase Bill")},
            {QStringLiteral("Purchase Return Order"), QStringLiteral("进货退货单")},
            {QStringLiteral("Payment Bill"), QStringLiteral("付款单")},
            {QStringLiteral("Sales Order"), QStringLiteral("销售订单")},
        };
        list += same({QStringLiteral("销售单"), QStringLiteral("现款销售单"), QStringLiteral("销售退货单"),
                      QStringLiteral("收款单"), QStringLiteral("仓库盘点单"), QStringLiteral("仓库调拨单"),
                      QStringLiteral("组装/拆卸单"), QStringLiteral("其他出入库"), QStringLiteral("费用单"),
                      QStringLiteral("其他收入单"), QStringLiteral("银行存取款")});
        return list;
    }
    case 34:
        return {{QStringLiteral("Audited"), QStringLiteral("1")},
                {QStringLiteral("Pending"), QStringLiteral("0")}};
    case 35:
        return {{QStringLiteral("Sales deliver"), QStringLiteral("1")},
                {QStringLiteral("Sales return"), QStringLiteral("2")}};
    case 36:
        return {{QStringLiteral("Pruchase receiving"), QStringLiteral("1")},
                {QStringLiteral("Pruchase return"), QStringLiteral("2")}};
    default:
        return {};
    }
}

// Keep this range in step with the cases of valueListOf: a code accepted here without a case there
// would give an empty list, and AddClick could then never find a value chosen.
bool isValueList(int typeValue)
{
    return typeValue >= 31 && typeValue <= 36;
}

// Shows the message first and moves the focus afterwards, so the operator ends up on the control
// to correct. focus may be null, in which case the focus is left alone.
void hint(const char *text, QWidget *focus)
{
    MessageService::current().show(QStringLiteral("Hint"), QString::fromUtf8(text), MsgIcon::Information,
                                   MsgButtons::Ok);
    if (focus)
        focus->setFocus();
}

// Gives the date as displayed, in the "yyyy-MM-dd" format set in the constructor. BuildFilterWhere
// later parses the stored text with that same format, so a change to the display format has to be
// made in both places.
QString dateText(const QDateEdit *edit)
{
    return edit->text().trimmed();
}
} // namespace

void OpenFilterRows(DataSet &rows, const QSqlDatabase &db)
{
    // 1=2 holds for no row, so the query brings back the columns and nothing else.
    rows.open(db, QStringLiteral("select * from XTFilterTemp where 1=2"));
}

TfrmFilterCondition::TfrmFilterCondition(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmFilterCondition"), parent)
{
    setWindowTitle(QStringLiteral("The condition of query setting"));

    const auto label = [this](const char *name, const char *caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        // Sized once for a fair length of text, so choosing a field does not
        // move the controls around.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(16);
        return c;
    };
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter in an edit
        // would then click one of them, for example adding a row by accident.
        b->setAutoDefault(false);
        return b;
    };

    lblFieldName = label("lblFieldName", "Condition name");
    cmbFieldName = combo("cmbFieldName");
    lblJoint = label("lblJoint", "Joint mark");
    suiComboBox1 = combo("suiComboBox1");
    suiComboBox1->addItems({QStringLiteral("And"), QStringLiteral("Or")});
    // Overrides the 16 characters set by the helper, as the list holds nothing longer than "And".
    suiComboBox1->setMinimumContentsLength(4);
    suiComboBox1->setCurrentIndex(0);
    lblOperator = label("lblOperator", "Comparison code");
    cmbOperator = combo("cmbOperator");
    lblValue = label("lblValue", "Condition data");
    lblFieldName->setBuddy(cmbFieldName);
    lblJoint->setBuddy(suiComboBox1);
    lblOperator->setBuddy(cmbOperator);

    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    btSelectType = button("btSelectType", ".......");
    cmbValue = combo("cmbValue");

    // Has to exist before dateEdit is called, because the helper makes the two date edits children
    // of this panel.
    pnlValue = new QWidget(this);
    pnlValue->setObjectName(QStringLiteral("pnlValue"));
    lblStart = label("lblStart", "Beginning Date");
    lblEnd = label("lblEnd", "Ending Date");
    const auto dateEdit = [this](const char *name) {
        auto *d = new QDateEdit(pnlValue);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    dteStart = dateEdit("dteStart");
    dteEnd = dateEdit("dteEnd");
    lblStart->setBuddy(dteStart);
    lblEnd->setBuddy(dteEnd);
    auto *dates = new QHBoxLayout(pnlValue);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(lblStart);
    dates->addWidget(dteStart, 1);
    dates->addSpacing(8);
    dates->addWidget(lblEnd);
    dates->addWidget(dteEnd, 1);

    // One page per kind of value entry, so the dialog keeps its size (that of
    // the widest) whichever field is chosen.
    auto *editPage = new QWidget(this);
    auto *editRow = new QHBoxLayout(editPage);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addWidget(edtValue, 1);
    editRow->addWidget(btSelectType);
    // The blank page must be added first: setEntry reaches it by index 0, while it finds the other
    // pages by their widget. The edit page is found as the parent of edtValue, which holds because
    // adding the edit to editRow makes editPage its parent.
    m_valuePages = new QStackedWidget(this);
    m_valuePages->setObjectName(QStringLiteral("pgValue"));
    m_valuePages->addWidget(new QWidget(this)); // no field chosen
    m_valuePages->addWidget(editPage);
    m_valuePages->addWidget(cmbValue);
    m_valuePages->addWidget(pnlValue);

    auto *form = new QGridLayout;
    form->addWidget(lblFieldName, 0, 0);
    form->addWidget(cmbFieldName, 0, 1);
    form->addWidget(lblJoint, 0, 2);
    form->addWidget(suiComboBox1, 0, 3);
    form->addWidget(lblOperator, 1, 0);
    form->addWidget(cmbOperator, 1, 1);
    form->addWidget(lblValue, 2, 0);
    // Spans the three columns to the right of the label, so the value entry is as wide as the
    // field, joint label and joint combo above it.
    form->addWidget(m_valuePages, 2, 1, 1, 3);
    form->setColumnStretch(1, 1);

    btAdd = button("btAdd", "Add");
    btDelete = button("btDelete", "Delete");
    btClear = button("btClear", "Clear");
    btOK = button("btOK", "OK");
    btCancel = button("btCancel", "Cancel");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btAdd);
    buttons->addWidget(btDelete);
    buttons->addWidget(btClear);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    grdCondition = new DataGrid(this, QStringLiteral("grdCondition"));
    grdCondition->setChoiceList();
    grdCondition->setMinimumHeight(160);
    // The value column holds a whole date range at the font in use.
    const int rangeWidth =
        grdCondition->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 To 0000-00-00")) + 24;
    // The column names must match the fields AddClick writes. CValue is the shown text, so a
    // picked key does not appear here; the template measured above has the shape AddClick gives a
    // date range, "2024-03-05 To 2024-03-20".
    const GridColumns columns = {
        {QStringLiteral("CFieldName"), QStringLiteral("Condition name"), 140},
        {QStringLiteral("OperatorC"), QStringLiteral("Comparison code"), 140},
        {QStringLiteral("CValue"), QStringLiteral("Condition data"), qMax(200, rangeWidth)},
        {QStringLiteral("AndOr"), QStringLiteral("Joint mark"), 90},
    };
    grdCondition->setColumns(columns);
    // Wide enough for every column without scrolling.
    const int rowNumbers = qMax(grdCondition->verticalHeader()->sizeHint().width(),
                                grdCondition->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 12);
    // Adds up what surrounds and fills the columns: both frame sides, the row number header, the
    // vertical scroll bar and then the width of each column. The header counts for at least four
    // digits plus 12 pixels, so row numbers have room even while the grid is still empty.
    int width =
        2 * grdCondition->frameWidth() + rowNumbers + grdCondition->verticalScrollBar()->sizeHint().width();
    for (const GridColumn &c : columns)
        width += c.effectiveWidth();
    grdCondition->setMinimumWidth(width);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grdCondition, 1);

    // Brings m_entry, the page and the pick button into agreement before the first field is
    // chosen.
    setEntry(ValueEntry::None, false);

    // The lambdas drop the arguments of the signals and the bool results. AddClick and OKClick
    // return false for callers that need to know; here the message already shown is enough.
    connect(cmbFieldName, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
    connect(btSelectType, &QPushButton::clicked, this, [this] { SelectTypeClick(); });
    connect(btAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(btClear, &QPushButton::clicked, this, [this] { ClearClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(grdCondition, &QAbstractItemView::doubleClicked, this, [this] { DeleteClick(); });
}

TfrmFilterCondition::~TfrmFilterCondition() = default;

// Resets the result before the fields are loaded, so a dialog shown a second time and then closed
// in another way does not report the OK of the first time.
void TfrmFilterCondition::IniForm()
{
    TfrmRootDialog::IniForm();
    blnIsOK = false;
    LoadFields();
}

// The way to the condition rows for the other methods. It opens the data set when it is not active
// yet and otherwise leaves it as it is, so conditions from an earlier run are kept. Opening can
// throw DbError.
DataSet &TfrmFilterCondition::rows()
{
    if (!dtsQuery->isActive())
        OpenFilterRows(*dtsQuery, DMFM.PADOConnetion1());
    return *dtsQuery;
}

void TfrmFilterCondition::LoadFields()
{
    // Rebuilt from nothing on each call. With dtsFields null or inactive the list stays empty, the
    // combo offers nothing and AddClick stops at its first check.
    m_fields.clear();
    if (dtsFields && dtsFields->isActive()) {
        for (int row = 0; row < dtsFields->recordCount(); ++row) {
            const auto text = [this, row](const char *name) {
                // Trimmed so that padding from the database neither shows in the combo nor upsets
                // the name comparison in OKClick.
                return DataSet::valueText(dtsFields->valueAt(row, QLatin1String(name))).trimmed();
            };
            FieldDef f;
            f.FieldsName = text("FieldsName");
            f.CFieldName = text("CFieldName");
            f.DataType = dtsFields->valueAt(row, QStringLiteral("DataType")).toInt();
            f.TypeValue = dtsFields->valueAt(row, QStringLiteral("TypeValue")).toInt();
            f.DemandFlag = dtsFields->valueAt(row, QStringLiteral("DemandFlag")).toInt();
            m_fields.append(f);
        }
    }
    {
        // Adding the first item to an empty combo selects it, which would run FieldChanged while
        // the list is half filled. With signals blocked, the index is put back to -1 and
        // FieldChanged then runs once, below, for "no field chosen".
        const QSignalBlocker block(cmbFieldName);
        cmbFieldName->clear();
        for (int i = 0; i < m_fields.size(); ++i)
            cmbFieldName->addItem(m_fields.at(i).CFieldName, m_fields.at(i).FieldsName);
        cmbFieldName->setCurrentIndex(-1);
    }
    FieldChanged();
    grdCondition->setDataSet(&rows());
}

// Relies on combo items and m_fields having the same order, as LoadFields fills them. The pointer
// goes into m_fields, so it must not be kept across a call of LoadFields. Null means that nothing
// is chosen.
const TfrmFilterCondition::FieldDef *TfrmFilterCondition::chosenField() const
{
    const int i = cmbFieldName->currentIndex();
    return i >= 0 && i < m_fields.size() ? &m_fields.at(i) : nullptr;
}

// Changes m_entry and the visible page together. AddClick decides from m_entry which control to
// read, so a page switched elsewhere would make it read a control the operator does not see.
void TfrmFilterCondition::setEntry(ValueEntry entry, bool withButton)
{
    m_entry = entry;
    btSelectType->setVisible(withButton);
    switch (entry) {
    case ValueEntry::None:
        m_valuePages->setCurrentIndex(0);
        break;
    case ValueEntry::Edit:
        m_valuePages->setCurrentWidget(edtValue->parentWidget());
        break;
    case ValueEntry::List:
        m_valuePages->setCurrentWidget(cmbValue);
        break;
    case ValueEntry::Dates:
        m_valuePages->setCurrentWidget(pnlValue);
        break;
    }
}

// Ends with nothing selected, since adding items selects the first one by itself. The operator
// thus has to make a choice, and AddClick can tell a missing value by the empty text.
void TfrmFilterCondition::fillValueList(int typeValue)
{
    cmbValue->clear();
    for (const auto &item : valueListOf(typeValue))
        cmbValue->addItem(item.first, item.second);
    cmbValue->setCurrentIndex(-1);
}

void TfrmFilterCondition::FieldChanged()
{
    // Whatever was entered for the previous field is dropped first, the picked key included.
    // Otherwise a key picked for one field could be stored with a condition on another.
    const FieldDef *f = chosenField();
    cmbOperator->clear();
    strRealValue.clear();
    edtValue->clear();
    if (!f) {
        setEntry(ValueEntry::None, false);
        return;
    }
    // FilterComparisons gives the index to start with: 1 ("containing") for a text field, 0 for
    // the other kinds it knows. For an unknown DataType it gives -1 and an empty list, and
    // AddClick then asks for a comparison.
    int preselected = -1;
    for (const TFilterComparison &c : FilterComparisons(f->DataType, &preselected))
        cmbOperator->addItem(c.OperatorC, c.Operator);
    cmbOperator->setCurrentIndex(preselected);

    if (f->TypeValue == 2) {
        const QDate today = Clock::current().now().date();
        // With today at 2024-03-20 the range starts as 2024-03-05 to 2024-03-20.
        dteStart->setDate(today.addDays(-15));
        dteEnd->setDate(today);
        setEntry(ValueEntry::Dates, false);
    } else if (isValueList(f->TypeValue)) {
        fillValueList(f->TypeValue);
        setEntry(ValueEntry::List, false);
    } else if (usesPickButton(f->TypeValue)) {
        // The edit shows the name while strRealValue holds the key. Typing is blocked so that the
        // two cannot drift apart.
        edtValue->setReadOnly(true);
        setEntry(ValueEntry::Edit, true);
    } else {
        edtValue->setReadOnly(false);
        setEntry(ValueEntry::Edit, false);
    }
}

void TfrmFilterCondition::SelectTypeClick()
{
    // Runs the lookup or type tree of the chosen field and puts the key into strRealValue and the
    // name into the edit. Key and name start empty and are stored at the end whatever happened, so
    // a pick without a result replaces an earlier one.
    const FieldDef *f = chosenField();
    if (!f || m_entry != ValueEntry::Edit)
        return;
    const std::optional<Picker> picker = pickerOf(f->TypeValue);
    const QString tree = typeTreeOf(f->TypeValue);
    if (!picker && tree.isEmpty())
        return; // a pick button without a picker
    MasterDataPickers *pickers = masterDataPickers();
    if (!pickers) {
        ShowHint(QString::fromUtf8(NoPickers));
        return;
    }
    QString key, shown;
    try {
        if (picker) {
            DataSet picked;
            // The code is passed empty and the condition is "1=1", so neither narrows the choice.
            // A true result alone is not enough: the data set must also be open and hold a row
            // before its first row is read.
            if (pickers->lookup(picker->kind, QString::fromLatin1(picker->codeField), QString(),
                                QStringLiteral("1=1"), picked) &&
                picked.isActive() && !picked.isEmpty()) {
                picked.first();
                key = picked.text(QString::fromLatin1(picker->keyField));
                shown = picked.text(QString::fromLatin1(picker->nameField));
            }
        } else if (const std::optional<PickedTypeNode> node = pickers->pickTypeNode(tree, this)) {
            key = node->autoCode;
            shown = node->name;
        }
    } catch (const DbError &e) {
        // A lost connection is passed on to the caller; other database errors are shown here and
        // the dialog goes on.
        if (e.connectionLost())
            throw;
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    // A cancelled pick empties the value.
    strRealValue = key;
    edtValue->setText(shown);
}

// Works in three steps: check the entry, collect the values, append the row. The data set is first
// touched after the last check, so a failed check leaves the rows as they were and what was
// entered stays in the controls.
bool TfrmFilterCondition::AddClick()
{
    const FieldDef *f = chosenField();
    if (!f) {
        hint(NoField, cmbFieldName);
        return false;
    }
    if (cmbOperator->currentIndex() < 0 || cmbOperator->currentText().isEmpty()) {
        hint(NoComparison, cmbOperator);
        return false;
    }
    // True when the edit shows a name and the value to compare is in strRealValue.
    const bool picked = m_entry == ValueEntry::Edit && usesPickButton(f->TypeValue);
    switch (m_entry) {
    case ValueEntry::Edit: {
        if (edtValue->text().trimmed().isEmpty()) {
            hint(NoValue, edtValue);
            return false;
        }
        if (suiComboBox1->currentText().trimmed().isEmpty()) {
            hint(NoJoint, cmbFieldName);
            return false;
        }
        // The value compared must be a number: the typed text, or the key picked.
        const QString compared = picked ? strRealValue : edtValue->text();
        // Both tests must pass. FilterNumberValue is the conversion BuildFilterWhere applies
        // later, so a row accepted here is not refused there as "not a number". For a picked
        // number code the key is tested, say "17", since the name in the edit is no number; an
        // empty key fails too.
        if ((f->DataType == fdtNumber || f->DataType == fdtNumberCode) &&
            !(IsNumberText(compared) && FilterNumberValue(compared).isValid())) {
            hint(NotANumber, edtValue);
            return false;
        }
        break;
    }
    case ValueEntry::List:
        // The text is empty until an item is chosen, because fillValueList leaves the index at -1.
        if (cmbValue->currentText().isEmpty()) {
            hint(NoListValue, cmbValue);
            return false;
        }
        break;
    case ValueEntry::Dates:
        if (!IsDateText(dateText(dteStart)) || !IsDateText(dateText(dteEnd))) {
            ShowHint(QString::fromUtf8(NoDates));
            dteStart->setFocus();
            return false;
        }
        break;
    case ValueEntry::None:
        break;
    }

    // value1 and value2 go into the where condition, shown goes into the grid and the explanation.
    // They are the same text just for a typed value; an item or a picked name is shown while its
    // data or key is compared.
    QString value1, value2, shown;
    switch (m_entry) {
    case ValueEntry::Edit:
        value1 = picked ? strRealValue : edtValue->text();
        shown = edtValue->text();
        break;
    case ValueEntry::List:
        value1 = cmbValue->currentData().toString();
        shown = cmbValue->currentText();
        break;
    case ValueEntry::Dates:
        value1 = dateText(dteStart);
        value2 = dateText(dteEnd);
        shown = value1 + QStringLiteral(" To ") + value2;
        break;
    case ValueEntry::None:
        break;
    }

    DataSet &ds = rows();
    ds.append();
    ds.setValue(QStringLiteral("FieldsName"), f->FieldsName);
    ds.setValue(QStringLiteral("CFieldName"), f->CFieldName);
    ds.setValue(QStringLiteral("DataType"), f->DataType);
    ds.setValue(QStringLiteral("TypeValue"), f->TypeValue);
    // Operator holds the key that BuildFilterWhere looks up for text and number fields; OperatorC
    // is the caption for the grid. Swapping them would make those rows be refused when OK is
    // pressed.
    ds.setValue(QStringLiteral("Operator"), cmbOperator->currentData().toString());
    ds.setValue(QStringLiteral("OperatorC"), cmbOperator->currentText());
    ds.setValue(QStringLiteral("AndOr"), suiComboBox1->currentText());
    ds.setValue(QStringLiteral("CValue1"), value1);
    // Filled for a date range alone; the other entries have no second value and leave the field
    // unset.
    if (!value2.isEmpty())
        ds.setValue(QStringLiteral("CValue2"), value2);
    ds.setValue(QStringLiteral("CValue"), shown);
    ds.post();
    return true;
}

void TfrmFilterCondition::DeleteClick()
{
    DataSet &ds = rows();
    // Does nothing without a current row, so the button and a double click may come while the list
    // is empty.
    if (!ds.isEmpty() && ds.recNo() >= 0)
        ds.deleteRow();
}

void TfrmFilterCondition::ClearClick()
{
    DataSet &ds = rows();
    if (!ds.isEmpty())
        ds.deleteAll();
}

// Checks the demanded fields, builds the condition and closes. The results are assigned after
// BuildFilterWhere has succeeded, so a refused row leaves them unchanged and the dialog open for
// correction.
bool TfrmFilterCondition::OKClick()
{
    const QList<TFilterConditionRow> conditions = FilterRowsOf(rows());
    for (const FieldDef &f : std::as_const(m_fields)) {
        if (f.DemandFlag != 1)
            continue;
        bool present = false;
        // One condition on the field is enough, whatever its comparison or value. The names are
        // compared without regard to case and without the spaces around them.
        for (const TFilterConditionRow &r : conditions)
            present = present || r.FieldsName.trimmed().compare(f.FieldsName, Qt::CaseInsensitive) == 0;
        if (!present) {
            ShowHint(QString::fromUtf8(DemandedField).arg(f.FieldsName, QStringLiteral("\n")));
            return false;
        }
    }
    SqlCondition condition;
    try {
        // Throws std::invalid_argument for a row it cannot turn into SQL, with the row's number in
        // the text, such as "Condition 2: ...", so the operator can find it in the grid.
        condition = BuildFilterWhere(conditions);
    } catch (const std::invalid_argument &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    FilterCondition = condition;
    strFilterString = condition.text();
    strFilterExplain = condition.explain();
    // Set before accept(), so that whoever waits for the dialog to close finds it already true.
    blnIsOK = true;
    accept();
    return true;
}

void TfrmFilterCondition::CancelClick()
{
    // Leaves the condition rows alone: what was added or deleted before Cancel stays so in the
    // window's data set, and just the result is dropped.
    blnIsOK = false;
    reject();
}

// ---------------------------------------------------------------------------
// The root form's advanced filter.

bool TfrmRoot::ShowFilterCondition(SqlCondition &condition)
{
    // Cleared at the start, so the caller never keeps an earlier condition. True comes back after
    // OK and after Cancel alike, with an empty condition after Cancel or after OK without rows;
    // false means that a database error was shown.
    condition = SqlCondition();
    try {
        const QSqlDatabase db = DMFM.PADOConnetion1();
        // The pointer turns null by itself if the dialog is destroyed while it runs, for instance
        // together with its parent window.
        QPointer<TfrmFilterCondition> dialog = new TfrmFilterCondition(this);
        // Deletes the dialog on each way out, also when an exception is passed on. It reads the
        // guarded pointer at that moment, and deleting null does nothing, so a dialog already gone
        // is not deleted twice.
        struct Release {
            QPointer<TfrmFilterCondition> &dialog;
            ~Release() { delete dialog.data(); }
        } release{dialog};
        // Owned by the dialog and freed with it, unlike the condition rows, which stay with the
        // window.
        dialog->dtsFields = new DataSet(dialog);
        dialog->dtsFields->open(
            db,
            QStringLiteral("select FieldsName, CFieldName, DataType, TypeValue, DemandFlag"
                           " from XTFCondition where ModuleNo = :ModuleNo order by FConditionID"),
            {{QStringLiteral("ModuleNo"), strModuleNo}});
        // Opened on the first call alone. Opening it again would replace the rows by an empty set
        // and lose the conditions of the last search.
        if (!dtsQuery->isActive())
            OpenFilterRows(*dtsQuery, db);
        dialog->dtsQuery = dtsQuery;
        ExecFilterDialog(*dialog);
        // The dialog may be gone by now, so the pointer is tested before its result is read.
        if (dialog && dialog->blnIsOK)
            condition = dialog->FilterCondition;
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        ShowError(e.message());
        return false;
    }
    return true;
}

// The caller reads blnIsOK as soon as this returns, so it must not return before the dialog is
// closed.
void TfrmRoot::ExecFilterDialog(TfrmFilterCondition &dialog)
{
    dialog.ShowModal();
}
