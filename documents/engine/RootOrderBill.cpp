/*
 * Runs the editing of a bill made of a header data set and a lines data set: a change in a name or
 * code column starts a lookup, and the picked record is written back into several columns. Header
 * pickers are table driven by Tag number, while line columns go through one dispatcher,
 * lineHandler. Field handlers are attached in the two AfterOpen methods, and code that writes a
 * lookup's result first detaches the handlers that would start the same lookup again. Line
 * arithmetic is left to a LineBinding created when the lines first open. Typed goods, chosen
 * goods, imported rows and scanned codes meet in FillGoodsLine, which fills the current line.
 */
#include "documents/engine/RootOrderBill.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/windows/MasterDataPickers.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/LineBinding.h"
#include "documents/engine/LineImport.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DownLog.h"
#include "core/routines/Numbering.h"
#include "platform/sheet/CheckFile.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/ui/MessageService.h"
#include "documents/engine/PriceMemory.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/lookup/Lookup.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WorkProgress.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QToolButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>

#include <cmath>

namespace
{
const char *const TagProperty = "Tag";
// Both markers are dynamic properties set on a widget once its signal is connected. The connecting
// methods can run more than once on a window, and without the marker a second run would make one
// click start its handler twice.
const char *const TagBoundProperty = "velto_tag_bound";
const char *const SettleBoundProperty = "velto_settle_bound";
const QString SettleTypeFlag = QStringLiteral("SettleTypeFlag");
const QString CollateType = QStringLiteral("CollateType");

const QString GoodsCode = QStringLiteral("GoodsCode");
const QString GoodsName = QStringLiteral("GoodsName");
const QString StoreName = QStringLiteral("StoreName");
const QString ExpenseCode = QStringLiteral("ExpenseCode");
const QString ExpenseName = QStringLiteral("ExpenseName");
const QString OutRePayName = QStringLiteral("OutRePayName");
const QString InRePayName = QStringLiteral("InRePayName");
const QString SerialNo = QStringLiteral("SerialNo");

// A widget without the property gives 0, which is not a picker tag, so untagged widgets drop out
// at the PickerTags() test in the callers.
int tagOf(const QObject *o)
{
    const QVariant v = o->property(TagProperty);
    return v.isValid() ? v.toInt() : 0;
}

// Asked anew for each lookup, so pickers installed later take effect at the next call.
// LookupEngine() serves when none are installed.
MasterDataPickers &pickers()
{
    MasterDataPickers *installed = masterDataPickers();
    return installed ? *installed : LookupEngine();
}

// Ignores letter case, so "goodscode" and "GoodsCode" count as the same column when a handler is
// chosen.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

// One Tag: the lookup behind it, the columns it compares and fills.
struct TfrmRootOrderBill::TagDef {
    // The number carried in the Tag property of the header's edit and button, and the value
    // tagDef() searches by.
    int tag;
    // Not used by an entry with tree set, since runPicker opens the department tree before it
    // would look at the kind.
    LookupKind kind;
    bool tree;           // the department tree: opens whatever was typed
    QString compared;    // the lookup's column for a typed value
    QString keyColumn;   // header key column
    QString nameColumn;  // header name column (its change runs the picker)
    QString codeColumn;  // header code column (warehouses); empty for none
    // Used in place of compared when the value is a stored key, as the SetDefault methods pass it.
    // A typed "01" is a StoreCode, while a default store arrives as a StoreNo.
    QString defaultKey;  // the lookup's key column for a default value
    bool nullWhenNone;   // nothing picked: the name becomes NULL (else empty text)
    // Header column <- lookup column; each written when the header has it.
    QList<QPair<QString, QString>> columns;
};

namespace
{
// Pairs each name with itself, for lookups whose columns are called the same as the header's:
// "SupplierNo" becomes the pair SupplierNo <- SupplierNo.
QList<QPair<QString, QString>> same(const QStringList &names)
{
    QList<QPair<QString, QString>> out;
    for (const QString &n : names)
        out << qMakePair(n, n);
    return out;
}
} // namespace

// Finds the entry of a Tag, or null for a number without one. The list is built at the first call
// and kept, so the returned pointer stays valid and may be held.
const TfrmRootOrderBill::TagDef *TfrmRootOrderBill::tagDef(int tag)
{
    using K = LookupKind;
    const QStringList partner{QStringLiteral("Address"), QStringLiteral("SendAddress"), QStringLiteral("TelePhone"),
                              QStringLiteral("LinkMan"), QStringLiteral("NeedRecive")};
    // Lets three header stores share one lookup. With the prefix "Out" the pairs are OutStoreNo <-
    // StoreNo, OutStoreCode <- StoreCode and OutStoreName <- StoreName; with an empty prefix both
    // sides are equal.
    auto store = [](const char *prefix) {
        const QString p = QString::fromLatin1(prefix);
        return QList<QPair<QString, QString>>{{p + QStringLiteral("StoreNo"), QStringLiteral("StoreNo")},
                                              {p + QStringLiteral("StoreCode"), QStringLiteral("StoreCode")},
                                              {p + QStringLiteral("StoreName"), QStringLiteral("StoreName")}};
    };
    // Values are given by position in the order of TagDef's members, so a new member there needs a
    // value in each row here. Tags 6 and 60 describe the same employee columns and differ only in
    // the number the window's controls carry; employeeTag() decides between them.
    static const QList<TagDef> defs = {
        {1, K::Supplier, false, "SupplierCode", "SupplierNo", "SupplierName", "", "SupplierNo", true,
         same(QStringList{"SupplierNo", "SupplierName"} + partner)},
        {2, K::Client, false, "ClientCode", "ClientNo", "ClientName", "", "ClientNo", true,
         same(QStringList{"ClientNo", "ClientName"} + partner)},
        {3, K::Store, false, "StoreCode", "StoreNo", "StoreName", "StoreCode", "StoreNo", false, store("")},
        {4, K::Account, false, "AccSubjectCode", "RePayType", "RePayName", "", "AccSubjectNo", false,
         {{"RePayType", "AccSubjectNo"}, {"RePayName", "AccSubjectName"}}},
        {5, K::Employee, true, "", "DepartmentNo", "DepartmentName", "", "DepartmentNo", false,
         same({"DepartmentNo", "DepartmentName"})},
        {6, K::Counterman, false, "EmployeeCode", "EmployeeNo", "EmployeeName", "", "EmployeeNo", true,
         same({"EmployeeNo", "EmployeeName"})},
        {7, K::Store, false, "StoreCode", "OutStoreNo", "OutStoreName", "OutStoreCode", "StoreNo", false, store("Out")},
        {8, K::Store, false, "StoreCode", "InStoreNo", "InStoreName", "InStoreCode", "StoreNo", false, store("In")},
        {60, K::Employee, false, "EmployeeCode", "EmployeeNo", "EmployeeName", "", "EmployeeNo", true,
         same({"EmployeeNo", "EmployeeName"})},
    };
    for (const TagDef &d : defs)
        if (d.tag == tag)
            return &d;
    return nullptr;
}

// Each number listed here needs an entry in tagDef(), because attachNameHandlers uses the entry
// without a test for null.
const QList<int> &TfrmRootOrderBill::PickerTags()
{
    static const QList<int> tags{1, 2, 3, 4, 5, 6, 7, 8, 60};
    return tags;
}

TfrmRootOrderBill::TfrmRootOrderBill(const QString &name, QWidget *parent) : TfrmRootOrder(name, parent)
{
    // Kept as a replaceable function. It separates cancelling, which gives nullopt, from
    // confirming an empty text, which gives an empty string; the callers treat the two
    // differently.
    inputBox = [this](const QString &title, const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };

    // Ctrl+D stays with "Del row": Qt fires neither of two actions sharing a
    // shortcut, so the whole-bill discount has none.
    NAllDiscount = new QAction(QStringLiteral("Discount"), this);
    NAllDiscount->setObjectName(QStringLiteral("NAllDiscount"));
    NAllDiscount->setVisible(false);
    NQGoods = new QAction(QStringLiteral("Search Goods"), this);
    NQGoods->setObjectName(QStringLiteral("NQGoods"));
    NQGoods->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NQGoods->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    NQGoods->setVisible(false);
    addAction(NQGoods);
    suiDetailMenu->addAction(NAllDiscount);
    suiDetailMenu->addAction(NQGoods);
    connect(NAllDiscount, &QAction::triggered, this, [this] { NAllDiscountClick(); });
    connect(NQGoods, &QAction::triggered, this, [this] { NQGoodsClick(); });

    // The hook runs at each opening of the lines, so the column handlers are set up for the
    // columns that the opened data set really has.
    dtsDetail->addHook(DataSet::Event::AfterOpen, [this](DataSet &) { dtsDetailAfterOpen(); });
    // Numbers a new line from the running counter: after a highest SerialNo of 7 the next inserted
    // line gets 8. The counter is set in dtsDetailAfterOpen, bAddExecute and importRows, and lines
    // without the column leave it untouched.
    dtsDetail->addHook(DataSet::Event::AfterInsert, [this](DataSet &lines) {
        if (!lines.hasField(SerialNo))
            return;
        ++intSeria;
        lines.setValue(SerialNo, intSeria);
    });
    // A new header starts with flag 0 instead of NULL, so the settlement boxes have a definite
    // value to show.
    dtsMain->addHook(DataSet::Event::AfterInsert, [](DataSet &header) {
        if (header.hasField(QStringLiteral("SettleTypeFlag")))
            header.setValue(QStringLiteral("SettleTypeFlag"), 0);
    });

    createImportControls();

    connect(dbgDetail, &QAbstractItemView::doubleClicked, this, [this] { dbgDetailDblClick(); });
    connect(dbgDetail, &DataGrid::editButtonClicked, this, [this](int column) { dbgDetailEditButtonClick(column); });
    // Brings the grid's loss of focus to eventFilter, which then posts the line being edited.
    dbgDetail->installEventFilter(this);
}

TfrmRootOrderBill::~TfrmRootOrderBill()
{
    // The binding removes its handlers from the lines while they still exist.
    m_binding.reset();
}

QSqlDatabase TfrmRootOrderBill::connection() const
{
    return DMFM.PADOConnetion1();
}

// Gives 0 until the lines have been opened for the first time, since the binding that holds the
// value does not exist before that.
double TfrmRootOrderBill::fltNAllDiscount() const
{
    return m_binding ? m_binding->fltNAllDiscount : 0;
}

// ---------------------------------------------------------------- Tag controls

void TfrmRootOrderBill::ConnectTagControls()
{
    // Searches widgets at any depth, and skips those without a picker tag or already marked.
    // Calling it again after more controls were added therefore connects just the new ones.
    for (QWidget *w : findChildren<QWidget *>()) {
        const int tag = tagOf(w);
        if (!PickerTags().contains(tag) || w->property(TagBoundProperty).toBool())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            connect(button, &QAbstractButton::clicked, this, [this, tag] { RunTagPicker(tag); });
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // The filter catches Enter in an empty field, while editingFinished below handles a
            // typed name; the two cover different ways to reach the picker.
            edit->installEventFilter(this);
            // A name typed into the edit is resolved when the operator leaves it.
            connect(edit, &QLineEdit::editingFinished, this, [this, tag] {
                // The number of removed entries tells whether nameChanged had put off a picker for
                // this tag. Tabbing through an edit without typing removes nothing, so no lookup
                // opens.
                if (!m_pendingTags.removeAll(tag))
                    return;
                nameChanged(tag);
            });
        } else {
            continue;
        }
        // Reached only by buttons and line edits that were connected; a tagged widget of another
        // type takes the continue above and stays unmarked.
        w->setProperty(TagBoundProperty, true);
    }
}

// A window may have several edits of one Tag, or none. The search is made on each call, so edits
// added later are included.
QList<QLineEdit *> TfrmRootOrderBill::tagEdits(int tag) const
{
    QList<QLineEdit *> edits;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (tagOf(e) == tag)
            edits << e;
    return edits;
}

// Tag 60 wins when the window has an edit carrying it. One of the two must be chosen because both
// stand for the single EmployeeName column, which gets one handler.
int TfrmRootOrderBill::employeeTag() const
{
    return tagEdits(60).isEmpty() ? 6 : 60;
}

// Adds reactions to Enter and to leaving the grid, but does not swallow the event itself: it is
// passed on to the base in both cases, whose answer is returned.
bool TfrmRootOrderBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
            const int tag = tagOf(watched);
            if (PickerTags().contains(tag))
                TagEditEnter(tag);
        }
    } else if (event->type() == QEvent::FocusOut && watched == dbgDetail) {
        dbgDetailExit();
    }
    return TfrmRootOrder::eventFilter(watched, event);
}

// Opens the picker on Enter only when key and name are both empty. Such a field produces no column
// change, so nameChanged would not start the lookup; a field that is already filled lets Enter
// pass without a lookup.
void TfrmRootOrderBill::TagEditEnter(int tag)
{
    const TagDef *def = tagDef(tag);
    if (!def || !dtsMain->isActive() || !dtsMain->hasField(def->keyColumn) || !dtsMain->hasField(def->nameColumn))
        return;
    if (dtsMain->isNull(def->keyColumn) && dtsMain->text(def->nameColumn).isEmpty())
        RunTagPicker(tag);
}

void TfrmRootOrderBill::attachNameHandlers()
{
    const int employee = employeeTag();
    // Tags 6 and 60 are left out of the loop, as both name the column EmployeeName. Attaching it
    // for each would tie one change to two pickers; the block below attaches it once with the tag
    // the window uses.
    for (int tag : PickerTags()) {
        if (tag == 6 || tag == 60)
            continue;
        const TagDef *def = tagDef(tag);
        if (dtsMain->hasField(def->nameColumn))
            dtsMain->onFieldChange(def->nameColumn, [this, tag](DataSet &, const DataField &) { nameChanged(tag); });
    }
    if (dtsMain->hasField(QStringLiteral("EmployeeName")))
        dtsMain->onFieldChange(QStringLiteral("EmployeeName"),
                               [this, employee](DataSet &, const DataField &) { nameChanged(employee); });
}

// Decides whether a changed name column starts its picker now, later or not at all. While an edit
// of the tag has the focus the tag is only noted in m_pendingTags, and editingFinished calls back
// here after the operator has left.
void TfrmRootOrderBill::nameChanged(int tag)
{
    const TagDef *def = tagDef(tag);
    if (!def || !dtsMain->hasField(def->keyColumn))
        return;
    // Typing writes every keystroke into the column; the picker waits until
    // the operator leaves the edit.
    for (QLineEdit *e : tagEdits(tag))
        if (e->hasFocus()) {
            // One entry per tag is enough, however many keystrokes arrive before the edit is left.
            if (!m_pendingTags.contains(tag))
                m_pendingTags << tag;
            return;
        }
    // Nothing to resolve when key and name are both empty. A name deleted while the key is still
    // set does go on to the picker, so the old key does not stay behind under an empty name.
    if (dtsMain->isNull(def->keyColumn) && dtsMain->text(def->nameColumn).isEmpty())
        return;
    RunTagPicker(tag);
}

// The text typed for `tag`: the last header edit's text (the name column
// when the window has no edit of the Tag). False while the bill is browsed.
bool TfrmRootOrderBill::typedValue(int tag, QString &value) const
{
    const TagDef *def = tagDef(tag);
    const QList<QLineEdit *> edits = tagEdits(tag);
    if (edits.isEmpty()) {
        // Without an edit there is no read-only state to ask, so the Save button tells whether the
        // bill is being edited.
        if (!bSave->isEnabled())
            return false;
        if (dtsMain->isActive() && dtsMain->hasField(def->nameColumn))
            value = dtsMain->text(def->nameColumn);
    }
    for (QLineEdit *e : edits) {
        // One read-only edit is enough to refuse, even if an earlier edit of the same tag had
        // already supplied a text.
        if (e->isReadOnly())
            return false;
        value = e->text();
    }
    return true;
}

// The client takes its own way through SelectClient because its credit figures have to be shown
// again after the pick; the other tags need only the lookup.
void TfrmRootOrderBill::RunTagPicker(int tag)
{
    if (tag == 2) {
        SelectClient();
        return;
    }
    const TagDef *def = tagDef(tag);
    QString value;
    // The test of def must stay first: typedValue uses the entry without a test for null when the
    // window has no edit of the tag.
    if (def && typedValue(tag, value))
        runPicker(*def, def->compared, value);
}

// These wrappers fix the tag for callers that name a picker instead of a number. They go through
// RunTagPicker and so keep its test that the bill can be changed.
void TfrmRootOrderBill::PickSupplier() { RunTagPicker(1); }
void TfrmRootOrderBill::PickStore() { RunTagPicker(3); }
void TfrmRootOrderBill::PickRePay() { RunTagPicker(4); }
void TfrmRootOrderBill::PickBillDepartment() { RunTagPicker(5); }
void TfrmRootOrderBill::PickEmployee() { RunTagPicker(6); }
void TfrmRootOrderBill::PickOutStore() { RunTagPicker(7); }
void TfrmRootOrderBill::PickInStore() { RunTagPicker(8); }
void TfrmRootOrderBill::PickEmployee2() { RunTagPicker(60); }

void TfrmRootOrderBill::SelectClient()
{
    QString value;
    // The figures are shown after runPicker, as they read ClientNo from the header it has just
    // written. A pick that ended with nothing clears ClientNo, and the labels then show 0.
    if (typedValue(2, value)) {
        runPicker(*tagDef(2), tagDef(2)->compared, value);
        ShowClientCredit();
    }
}

// Looks up one record and hands it to fillHeader, which clears the fields when there is none. The
// compared column is a parameter of its own so that the same entry serves both a typed code and a
// default key.
void TfrmRootOrderBill::runPicker(const TagDef &def, const QString &comparedField, const QString &value)
{
    if (!dtsMain->isActive() || !dtsMain->hasField(def.keyColumn))
        return;
    // Writing the result must not start the picker again; the handler comes
    // back also when the lookup fails.
    const DetachedHandlers detached(*dtsMain, {def.nameColumn});
    DataSet found;
    bool picked = false;
    if (def.tree) {
        // The tree returns only a node, so its department row is read by key afterwards. The value
        // passed in plays no part here, as the whole tree is offered.
        if (const std::optional<PickedTypeNode> node = pickers().pickTypeNode(QStringLiteral("TfrmDepartMent"), this)) {
            found.open(connection(), QStringLiteral("select * from JBDepartMent where DepartmentNo = :key"),
                       {{QStringLiteral("key"), node->key}});
            picked = !found.isEmpty();
        }
    } else {
        pickers().lookup(def.kind, comparedField, value, QString(), found);
        // A lookup that ends without opening the data set counts as nothing picked, just like one
        // that opens it empty.
        picked = found.isActive() && !found.isEmpty();
    }
    if (picked)
        found.first();
    // Passing null clears the header fields, so leaving the picker without a choice removes a name
    // that matched no record along with the former key.
    fillHeader(def, picked ? &found : nullptr);
    // An edit whose typing started the picker shows the result once its
    // own write is over.
    QTimer::singleShot(0, dsMain, [binding = QPointer<DataBinding>(dsMain)] {
        if (binding)
            binding->load();
    });
}

void TfrmRootOrderBill::fillHeader(const TagDef &def, const DataSet *row)
{
    // Only a browsed header is switched to editing; one that is already being inserted or edited
    // keeps its state.
    if (dtsMain->state() == DataSet::State::Browse)
        dtsMain->edit();
    // Copies a column only when both sides have it, which lets one entry serve headers of
    // different width. A supplier's Address, for instance, is taken over only where the header has
    // an Address column.
    if (row) {
        for (const auto &[header, source] : def.columns)
            if (dtsMain->hasField(header) && row->hasField(source))
                dtsMain->setValue(header, row->value(source));
        return;
    }
    // Clears the key, the name and, for stores, the code. Other columns of the entry, such as
    // Address or LinkMan, keep the values they had.
    dtsMain->setValue(def.keyColumn, QVariant());
    if (dtsMain->hasField(def.nameColumn))
        dtsMain->setValue(def.nameColumn, def.nullWhenNone ? QVariant() : QVariant(QString()));
    if (!def.codeColumn.isEmpty() && dtsMain->hasField(def.codeColumn))
        dtsMain->setValue(def.codeColumn, QString());
}

// Compares the store's key, not its code, and skips typedValue, so the state of the edit does not
// matter. The other SetDefault methods work the same way.
void TfrmRootOrderBill::SetDefaultStore(const QString &storeNo)
{
    runPicker(*tagDef(3), tagDef(3)->defaultKey, storeNo);
}

// The lookup still compares StoreNo, the column name in the store data; the result lands in
// OutStoreNo, OutStoreCode and OutStoreName through the pairs of tag 7.
void TfrmRootOrderBill::SetDefaultOutStore(const QString &storeNo)
{
    runPicker(*tagDef(7), tagDef(7)->defaultKey, storeNo);
}

// Goes straight to runPicker and not through SelectClient, so this call does not refresh the
// credit labels.
void TfrmRootOrderBill::SetDefaultClient(const QString &clientNo)
{
    runPicker(*tagDef(2), tagDef(2)->defaultKey, clientNo);
}

void TfrmRootOrderBill::SetDefaultSupplier(const QString &supplierNo)
{
    runPicker(*tagDef(1), tagDef(1)->defaultKey, supplierNo);
}

// ---------------------------------------------------------------- opening

void TfrmRootOrderBill::dtsMainAfterOpen()
{
    TfrmRootOrder::dtsMainAfterOpen();
    // Drops tags noted while the previous bill was shown; otherwise leaving an edit could start a
    // lookup for a change made in another bill.
    m_pendingTags.clear();
    attachNameHandlers();
    if (findChild<QWidget *>(QLatin1String(SettleBoxes::SettleGroupName)) && dtsMain->hasField(SettleTypeFlag)) {
        dtsMain->onFieldChange(SettleTypeFlag,
                               [this](DataSet &, const DataField &) { InitSettleTypeBoxes(dtsMain->value(SettleTypeFlag)); });
        // Opening is not a field change, so the handler just attached has not run and the boxes
        // are set here once. An empty header passes a null value instead of reading a row that is
        // not there.
        InitSettleTypeBoxes(dtsMain->isEmpty() ? QVariant() : dtsMain->value(SettleTypeFlag));
    }
    if (auto *collate = findChild<QAbstractButton *>(QLatin1String(SettleBoxes::CollateBoxName));
        collate && dtsMain->hasField(CollateType)) {
        // setChecked emits toggled, and the blocker keeps whatever listens to it from taking the
        // display of a stored value for the operator's action.
        const QSignalBlocker blocker(collate);
        collate->setChecked(!dtsMain->isEmpty() && dtsMain->value(CollateType).toInt() == 1);
    }
    ShowClientCredit();
}

// Chooses the lookup for a changed line column. Field handlers call it after a change, and
// StartLinePicker calls it directly for an empty cell, so each field offered in linePickerFields()
// needs a branch here.
void TfrmRootOrderBill::lineHandler(const QString &field)
{
    if (sameName(field, GoodsCode) || sameName(field, GoodsName))
        FindGoodsByText(field);
    else if (sameName(field, StoreName))
        LineStoreChange(field);
    else if (sameName(field, ExpenseName) || sameName(field, ExpenseCode))
        LineExpenseChange(field);
    else if (sameName(field, OutRePayName) || sameName(field, InRePayName))
        LineAccountChange(field);
    else if (sameName(field, LineCalculator::Unit))
        UnitChanged(field);
    // A picker took the window's activation: when the window gets it back,
    // the lines have the keyboard at the cell the picker filled (the cell's
    // editor that had it is gone by then), so Tab moves along the line.
    if (dbgDetail->isVisible() && !isActiveWindow())
        dbgDetail->setFocus(Qt::OtherFocusReason);
}

void TfrmRootOrderBill::dtsDetailAfterOpen()
{
    // Created at the first opening and kept for the later ones. The traits are taken by window
    // name, so the object name has to be set before the lines open.
    if (!m_binding)
        m_binding = std::make_unique<LineBinding>(*dtsDetail, LineTraits::forWindow(objectName()), this);
    DataSet &lines = *dtsDetail;
    auto handle = [this](DataSet &, const DataField &f) { lineHandler(f.name); };
    // Columns missing from this bill's lines are passed over, so one list covers goods, expense
    // and transfer bills.
    for (const QString &field : {GoodsName, GoodsCode, StoreName, ExpenseCode, ExpenseName, OutRePayName, InRePayName})
        if (lines.hasField(field))
            lines.onFieldChange(field, handle);
    for (const QString &field : LineCalculator::CollateColumns())
        if (lines.hasField(field))
            lines.onFieldChange(field, [this](DataSet &, const DataField &f) { CollateFieldChanged(f.name); });
    NQGoods->setVisible(lines.hasField(GoodsCode));

    // The counter must hold the highest existing number before lines are added. With 1 to 7 in the
    // bill the next insertion gives 8; starting from 0 would repeat number 1.
    intSeria = lines.hasField(SerialNo) ? MaxFieldInDataSet(lines, SerialNo) : 0;
    PadDataSetRows(lines, PadLineCount);

    if (lines.hasField(LineCalculator::Unit))
        lines.onFieldChange(LineCalculator::Unit, handle);
    // The whole-bill discount belongs to the bill just left. The binding outlives the opening, so
    // the value has to be reset here.
    m_binding->fltNAllDiscount = 0;
    NAllDiscount->setVisible(lines.hasField(LineCalculator::Discount));
    HookDetailFields();
}

// Connects the calculator: a change in a quantity, price or tax column that the lines have is sent
// to LineBinding through the forwarding methods below.
void TfrmRootOrderBill::HookDetailFields()
{
    DataSet &lines = *dtsDetail;
    for (const QString &field : LineCalculator::DetailColumns())
        if (lines.hasField(field))
            lines.onFieldChange(field, [this](DataSet &, const DataField &f) { DetailFieldChanged(f.name); });
    for (const QString &field : LineCalculator::TaxColumns())
        if (lines.hasField(field))
            lines.onFieldChange(field, [this](DataSet &, const DataField &f) { TaxFieldChanged(f.name); });
}

// This and the three methods after it pass a changed column on to the LineBinding. Before the
// first opening of the lines there is no binding and the call does nothing.
void TfrmRootOrderBill::UnitChanged(const QString &field)
{
    if (m_binding)
        m_binding->UnitChanged(field);
}

void TfrmRootOrderBill::DetailFieldChanged(const QString &field)
{
    if (m_binding)
        m_binding->DetailFieldChanged(field);
}

void TfrmRootOrderBill::TaxFieldChanged(const QString &field)
{
    if (m_binding)
        m_binding->TaxFieldChanged(field);
}

void TfrmRootOrderBill::CollateFieldChanged(const QString &field)
{
    if (m_binding)
        m_binding->CollateFieldChanged(field);
}

// Empty here. FillGoodsLine calls it last, when the goods, unit, quantity, price and store columns
// of the line are already filled; clearing a line does not reach it.
void TfrmRootOrderBill::AfterGoodsChosen() {}


// ---------------------------------------------------------------- grid

void TfrmRootOrderBill::initDbGrid(DataGrid *grid, const QString &DataNo)
{
    // Lifts the freezing before the base sets up the columns. It is put back at the end, and only
    // for the lines grid, once the number of visible columns is known.
    grid->setFrozenColumns(0);
    TfrmRootOrder::initDbGrid(grid, DataNo);
    // Audit dates are moments: to the second, as the header's audit date,
    // also when a bill was stamped with its date alone.
    for (const QString &field : {QStringLiteral("CheckDate"), QStringLiteral("PDCheckDate")})
        if (grid->columnOfField(field) >= 0)
            grid->setDisplayFormat(field, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (grid != dbgDetail)
        return;
    for (const QString &field : linePickerFields()) {
        // A store button also needs an editable GoodsCode. Where the goods of a line are fixed,
        // its store gets no button even if the store column itself could be changed.
        bool on = lineColumnEditable(field);
        if (sameName(field, StoreName))
            on = on && lineColumnEditable(GoodsCode);
        grid->setEllipsisButton(field, on);
    }
    int visible = 0;
    for (const GridColumn &c : grid->columns())
        visible += c.visible ? 1 : 0;
    // Freezing two columns needs at least a third to scroll: with three visible, two stand still
    // and one moves, while with two there would be nothing left to move.
    if (visible > 2)
        grid->setFrozenColumns(2);
}

// The columns whose cells get an ellipsis button. A name added here without a branch in
// lineHandler would give a button that merely empties the cell.
const QStringList &TfrmRootOrderBill::linePickerFields()
{
    static const QStringList fields{GoodsCode,   GoodsName,   LineCalculator::Unit, StoreName,
                                    ExpenseCode, ExpenseName, OutRePayName,         InRePayName};
    return fields;
}

// A line column the grid shows and lets the operator change (whatever the
// state: the grid itself is read-only while the bill is browsed).
bool TfrmRootOrderBill::lineColumnEditable(const QString &field) const
{
    // columnOfField gives a negative number for a column the grid lacks, so that test must come
    // before at(column).
    const int column = dbgDetail->columnOfField(field);
    return column >= 0 && !dbgDetail->columns().at(column).readOnly && dtsDetail->hasField(field);
}

// Starts a picker by emptying the cell: the change runs the column's handler, and lineHandler then
// finds no text to search for. For goods this leads straight to the selection window, and
// RestoreGoodsText brings the text back if nothing is chosen.
void TfrmRootOrderBill::StartLinePicker(const QString &field)
{
    if (!dtsDetail->isActive() || !dtsDetail->hasField(field))
        return;
    dtsDetail->edit();
    if (dtsDetail->isNull(field))
        lineHandler(field); // clearing an empty cell changes nothing: start it here
    else
        dtsDetail->setValue(field, QVariant());
}

void TfrmRootOrderBill::dbgDetailEditButtonClick(int column)
{
    // The column number comes with the signal and is checked against the grid before it is used as
    // an index.
    if (dbgDetail->isGridReadOnly() || column < 0 || column >= dbgDetail->gridColumnCount())
        return;
    const QString field = dbgDetail->columns().at(column).fieldName;
    if (dbgDetail->showsEllipsisButton(column))
        StartLinePicker(field);
}

// A double click acts like the button, but only in a cell that shows one. The cell is taken from
// the current index, which may be invalid in an empty grid.
void TfrmRootOrderBill::dbgDetailDblClick()
{
    if (dbgDetail->isGridReadOnly())
        return;
    const QModelIndex index = dbgDetail->currentIndex();
    if (!index.isValid())
        return;
    const QString field = dbgDetail->columns().at(index.column()).fieldName;
    if (dbgDetail->showsEllipsisButton(index.column()))
        StartLinePicker(field);
}

void TfrmRootOrderBill::dbgDetailExit()
{
    if (!dtsDetail->isActive() || dtsDetail->state() == DataSet::State::Browse)
        return;
    // Runs from an event filter, and Qt does not support exceptions passing through its event
    // handling, so a failed post is turned into a message here.
    try {
        dtsDetail->post();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------- add / edit / show

void TfrmRootOrderBill::bAddExecute()
{
    // Comes before the base call, so controls added since the last run are already connected when
    // the new bill opens.
    ConnectTagControls();
    intSeria = 0;
    TfrmRootOrder::bAddExecute();
    // The base may have ended without starting a new bill. Going on then would write the defaults
    // into a header that is only being browsed, because fillHeader switches such a header to
    // editing.
    if (intEdit != 1 || !dtsMain->isActive() || dtsMain->state() == DataSet::State::Browse)
        return;
    setSelectTypeEnabled(true);
    // A failing lookup ends the remaining defaults with a message, but the new bill stays open for
    // entry by hand.
    try {
        // One default store can fill both StoreNo and OutStoreNo when the header has both columns.
        // A row is applied only if the login has a default for it and the header has the column.
        // The keys are references, so the login's current values are used.
        const struct {
            const QString &key;
            const char *column;
            void (TfrmRootOrderBill::*set)(const QString &);
        } defaults[] = {
            {LoginContext.DefaultStoreNo, "StoreNo", &TfrmRootOrderBill::SetDefaultStore},
            {LoginContext.DefaultStoreNo, "OutStoreNo", &TfrmRootOrderBill::SetDefaultOutStore},
            {LoginContext.DefaultClientNo, "ClientNo", &TfrmRootOrderBill::SetDefaultClient},
            {LoginContext.DefaultSupplierNo, "SupplierNo", &TfrmRootOrderBill::SetDefaultSupplier},
        };
        for (const auto &d : defaults)
            if (!d.key.isEmpty() && dtsMain->hasField(QLatin1String(d.column)))
                (this->*d.set)(d.key);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmRootOrderBill::bEditExecute()
{
    ConnectTagControls();
    TfrmRootOrder::bEditExecute();
    // The base can decline the edit, so both signs are checked before the settlement boxes are
    // released.
    if (intEdit == 2 && bSave->isEnabled())
        setSelectTypeEnabled(true);
}

void TfrmRootOrderBill::IniForm()
{
    ConnectTagControls();
    TfrmRootOrder::IniForm();
    // With OpNoViewRight at 1 the settlement boxes get no handlers and their enabled state is left
    // as it is.
    if (OpNoViewRight == 1)
        return;
    connectSettleBoxes();
    // The boxes stay locked while a bill is browsed; bAddExecute and bEditExecute release them.
    setSelectTypeEnabled(false);
}

// ---------------------------------------------------------------- settlement boxes

void TfrmRootOrderBill::connectSettleBoxes()
{
    // Accepts null, because a window need not have each of the boxes, and skips a box that is
    // already marked.
    auto bind = [this](QAbstractButton *box, std::function<void()> handler) {
        if (!box || box->property(SettleBoundProperty).toBool())
            return;
        // clicked comes only from the operator (or click()), never from
        // setChecked, so showing a value runs no handler.
        connect(box, &QAbstractButton::clicked, this, std::move(handler));
        box->setProperty(SettleBoundProperty, true);
    };
    // The counter is cast to a box, which relies on the enumeration running from 0 to BoxCount - 1
    // without gaps.
    for (int b = 0; b < SettleBoxes::BoxCount; ++b) {
        const auto box = SettleBoxes::Box(b);
        bind(findChild<QAbstractButton *>(SettleBoxes::boxName(box)), [this, box] { SettleBoxClick(box); });
    }
    bind(findChild<QAbstractButton *>(QLatin1String(SettleBoxes::CollateBoxName)), [this] { CollateMoneyClick(); });
}

// The parameter hides the column constant of the same name: inside this method SettleTypeFlag is
// the value to show, not the column. Signals are blocked while the boxes change, so showing a flag
// is not taken for a click.
void TfrmRootOrderBill::InitSettleTypeBoxes(const QVariant &SettleTypeFlag)
{
    if (!findChild<QWidget *>(QLatin1String(SettleBoxes::SettleGroupName)))
        return;
    const SettleBoxes::Checks checks = SettleBoxes::BoxesOfFlag(SettleTypeFlag);
    for (int b = 0; b < SettleBoxes::BoxCount; ++b)
        if (auto *box = findChild<QAbstractButton *>(SettleBoxes::boxName(SettleBoxes::Box(b)))) {
            const QSignalBlocker blocker(box);
            box->setChecked(checks[b]);
        }
}

// A check that fails with an error counts as a missing right: the operator sees the error and the
// action is refused.
bool TfrmRootOrderBill::holdsRight(const QString &right)
{
    try {
        return HasRight(LoginContext.UserNo, strModuleNo, right);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// The button has already changed when clicked arrives, so the collected states are those after the
// click. SettleBoxes::Click turns them into the final states, which are set on the boxes both when
// the click is accepted and when it is refused.
void TfrmRootOrderBill::SettleBoxClick(SettleBoxes::Box box)
{
    QAbstractButton *boxes[SettleBoxes::BoxCount] = {};
    SettleBoxes::Checks now{};
    // The assignment inside the condition is intended: it keeps the pointer, which stays null for
    // a box the window lacks, and reads the state only where there is one.
    for (int b = 0; b < SettleBoxes::BoxCount; ++b)
        if ((boxes[b] = findChild<QAbstractButton *>(SettleBoxes::boxName(SettleBoxes::Box(b)))))
            now[b] = boxes[b]->isChecked();
    const bool hasFlag = dtsMain->isActive() && dtsMain->hasField(SettleTypeFlag);
    const SettleBoxes::Outcome outcome =
        SettleBoxes::Click(now, box, holdsRight(SettleBoxes::boxRight(box)), hasFlag);
    // Touches only boxes that differ from the outcome, with signals blocked, so correcting one box
    // does not look like a further click.
    for (int b = 0; b < SettleBoxes::BoxCount; ++b)
        if (boxes[b] && boxes[b]->isChecked() != outcome.checked[b]) {
            const QSignalBlocker blocker(boxes[b]);
            boxes[b]->setChecked(outcome.checked[b]);
        }
    if (outcome.refused)
        ShowHint(outcome.hint);
    else
        applySettleOutcome(outcome);
}

void TfrmRootOrderBill::CollateMoneyClick()
{
    auto *box = findChild<QAbstractButton *>(QLatin1String(SettleBoxes::CollateBoxName));
    if (!box)
        return;
    SettleBoxes::CollateClick click;
    click.checked = box->isChecked();
    click.editing = bSave->isEnabled();
    // The right is queried only while the bill is edited. Otherwise true is passed, which saves
    // the query and keeps a missing right from being the ground for a refusal.
    click.hasRight = !click.editing || holdsRight(QLatin1String(SettleBoxes::CollateRight));
    click.hasPatchAmount = dtsMain->isActive() && dtsMain->hasField(QStringLiteral("PatchAmount"));
    click.hasCollateType = dtsMain->isActive() && dtsMain->hasField(CollateType);
    // The bill total is the lines' Amount, whatever column the footer sums first.
    if (click.checked && dtsDetail->isActive() && dtsDetail->hasField(LineCalculator::Amount))
        click.linesAmount = dtsDetail->sum(LineCalculator::Amount);
    const SettleBoxes::Outcome outcome = SettleBoxes::Collate(click);
    if (outcome.refused) {
        // The click has already turned the box over, so refusing means setting the opposite: a box
        // found checked becomes unchecked again.
        const QSignalBlocker blocker(box);
        box->setChecked(!click.checked);
        ShowHint(outcome.hint);
        return;
    }
    applySettleOutcome(outcome);
}

// Applies an accepted click to the widgets first and then to the header. The widget part also
// works without an open header; the column part needs a current row.
void TfrmRootOrderBill::applySettleOutcome(const SettleBoxes::Outcome &outcome)
{
    for (const auto &[name, on] : outcome.enabled)
        if (auto *w = findChild<QWidget *>(name))
            w->setEnabled(on);
    for (const QString &name : outcome.emptied)
        if (auto *e = findChild<QLineEdit *>(name); e && dsMain->fieldOf(e).isEmpty())
            e->clear(); // a bound edit follows its column below
    // The writes are filtered before anything is edited, so an outcome with no column in this
    // header leaves the data set in its present state.
    QList<QPair<QString, QVariant>> writes;
    if (dtsMain->isActive() && !dtsMain->isEmpty())
        for (const auto &write : outcome.writes)
            if (dtsMain->hasField(write.first))
                writes << write;
    if (writes.isEmpty())
        return;
    try {
        // Clearing the account name must not start its picker; the boxes
        // already show the new flag.
        const DetachedHandlers detached(*dtsMain, {QStringLiteral("RePayName"), SettleTypeFlag});
        dtsMain->edit();
        for (const auto &[column, value] : writes)
            dtsMain->setValue(column, value);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// With decimals below 0 the value is not rounded beforehand and is printed with four places, so 30
// gives "30.0000" and ends as "30". With 2 decimals 100.5 gives "100.50" and ends as "100.5".
QString TfrmRootOrderBill::CreditText(double value, int decimals)
{
    // Plain decimal text: rounded to the decimals, without trailing zeros
    // or an exponent ("1234567.89", "100.5", "0").
    QString text = QString::number(decimals < 0 ? value : std::round(value * std::pow(10.0, decimals)) /
                                                              std::pow(10.0, decimals),
                                   'f', decimals < 0 ? 4 : decimals);
    // Zeros are removed only behind a decimal point. Without this test "100", printed with 0
    // decimals, would shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative can round to negative zero: -0.001 with 2 decimals becomes "-0.00", is cut
    // to "-0" and is shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Fills whichever of the three credit labels the window has, asking for a figure only if its label
// exists. Without a client the labels show 0 and no figure is queried.
void TfrmRootOrderBill::ShowClientCredit(bool debtOnly)
{
    struct Figure {
        const char *label;
        int kind;
        int decimals; // -1: as the number stands
    };
    // The entry of kind 0 has to stay first: with debtOnly the loop stops at the first other kind,
    // so a debt entry further down would be skipped.
    static const Figure figures[] = {{"lblNeedRecive", 0, 2}, {"lblMaxDay", 1, -1}, {"lblMaxAmount", 2, 2}};
    const QString clientNo = dtsMain->isActive() && dtsMain->hasField(QStringLiteral("ClientNo")) && !dtsMain->isEmpty()
                                 ? dtsMain->text(QStringLiteral("ClientNo"))
                                 : QString();
    try {
        const BillPosting posting = BillPosting::forLogin();
        for (const Figure &f : figures) {
            if (debtOnly && f.kind != 0)
                break;
            auto *label = findChild<QLabel *>(QLatin1String(f.label));
            if (!label)
                continue;
            const double value = clientNo.isEmpty() ? 0 : posting.GetClientCredit(clientNo, f.kind);
            label->setText(CreditText(value, f.decimals));
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------- goods entry

void TfrmRootOrderBill::FindGoodsByText(const QString &field)
{
    // An unambiguous hit fills the line at once and no window opens. The text is read before
    // FillGoodsLine overwrites the cell, and the leading :: calls the free function of the same
    // name, not this method.
    const QString text = dtsDetail->text(field);
    if (!text.isEmpty()) {
        try {
            if (const std::optional<GoodsMatch> match = ::FindGoodsByText(connection(), text)) {
                FillGoodsLine(match->goods, match->barCode);
                return;
            }
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
            // After a failed search neither the window opens nor is the text put back; the
            // operator sees the error and the typed text stays in the cell.
            return;
        }
    }
    // The guarded pointer turns null if the window is destroyed before its result is read, and
    // that counts as nothing picked.
    QPointer<QWidget> picker;
    WindowRegistry::instance().open(QStringLiteral("TfrmSelectGoods"), this, [&picker, text](QWidget *w) {
        picker = w;
        // The same text goes in as code and as name, since the operator may have typed either into
        // either column.
        w->setProperty("strCodeFieldValue", text);
        w->setProperty("strNameFieldValue", text);
        w->setProperty("strWhereSelect", QStringLiteral(" a.StopFlag=0"));
    });
    // Chosen goods are not written here: they arrive as a GoodsChosenEvent, which event() passes
    // to GoodsChosenMessage. This branch handles only the case that nothing was chosen.
    if (!picker || !picker->property("SelectFlag").toBool()) {
        RestoreGoodsText(field);
        return;
    }
    // The key events are posted, not sent, so they are delivered after the running field handler
    // has finished. The event queue owns and deletes them.
    if (picker->property("intChangeTap").toInt() == 2) {
        // On to the next cell, as a Tab press would.
        QCoreApplication::postEvent(dbgDetail, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        QCoreApplication::postEvent(dbgDetail, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
    }
}

void TfrmRootOrderBill::RestoreGoodsText(const QString &field)
{
    // Nothing was picked: the line stays as it was, its goods' own text
    // back in the cell, or nothing on a line without goods.
    DataSet &lines = *dtsDetail;
    // Without a current line there is no cell to restore.
    if (!lines.isActive() || lines.recNo() < 0)
        return;
    QVariant restored;
    const QString goodsNo =
        lines.hasField(LineCalculator::GoodsNo) ? lines.text(LineCalculator::GoodsNo) : QString();
    try {
        // The text comes from the goods record itself, because the cell already holds what was
        // typed. A line without goods, or whose goods cannot be found, leaves the value null.
        if (!goodsNo.isEmpty())
            if (const std::optional<QSqlRecord> goods = ReadGoodsRow(connection(), goodsNo))
                restored = goods->value(field);
        // Both nullness and text are compared, so NULL and an empty text count as different. If
        // nothing differs the line is not touched and is not put into editing needlessly.
        const QVariant now = lines.value(field);
        if (now.isNull() == restored.isNull() && DataSet::valueText(now) == DataSet::valueText(restored))
            return;
        // Both goods columns are detached, as writing the old text back would otherwise start the
        // search that has just been abandoned.
        const DetachedHandlers detached(lines, {GoodsCode, GoodsName});
        if (lines.state() == DataSet::State::Browse)
            lines.edit();
        lines.setValue(field, restored);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Takes the goods sent by the selection window out of the event stream. Returning true marks the
// event as handled; other events go to the base.
bool TfrmRootOrderBill::event(QEvent *event)
{
    if (event->type() == GoodsChosenEvent::EventType) {
        const auto *chosen = static_cast<GoodsChosenEvent *>(event);
        GoodsChosenMessage(chosen->goodsKey(), chosen->flag());
        return true;
    }
    return TfrmRootOrder::event(event);
}

void TfrmRootOrderBill::GoodsChosenMessage(const QString &goodsNo, int flag)
{
    if (!dtsDetail->isActive())
        return;
    try {
        // Goods that cannot be read leave the line as it was, yet with flag 1 the move to the next
        // line still follows.
        if (const std::optional<QSqlRecord> goods = ReadGoodsRow(connection(), goodsNo))
            FillGoodsLine(*goods, QString());
        // More goods follow: the next line, a new one after the last.
        // (The last goods leaves the cursor on its own line.)
        if (flag == 1) {
            // Record numbers start at 0: among 30 lines, number 29 is the last and a new line is
            // appended, while from number 4 the cursor just moves to 5.
            if (dtsDetail->recNo() >= dtsDetail->recordCount() - 1)
                dtsDetail->append();
            else
                dtsDetail->next();
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Fills the current line from a goods record, and an empty record clears its goods instead. A bar
// code passed in takes the place of the goods' own. Only the handlers of code, name and unit are
// detached, so writing quantity, discount or price can still run the calculator.
void TfrmRootOrderBill::FillGoodsLine(const QSqlRecord &goods, const QString &barCode)
{
    DataSet &lines = *dtsDetail;
    const DetachedHandlers detached(lines, {GoodsCode, GoodsName, LineCalculator::Unit});
    auto set = [&lines](const QString &field, const QVariant &value) {
        if (lines.hasField(field))
            lines.setValue(field, value);
    };
    lines.edit();
    // Clears what identifies the goods and leaves quantities, prices and store alone. GoodsNo
    // becomes NULL, which is what makes AddCheckLine treat the line as free.
    if (goods.isEmpty()) {
        set(LineCalculator::GoodsNo, QVariant());
        set(GoodsCode, QVariant());
        for (const char *f : {"GoodsName", "Model", "BaseUnit"})
            set(QLatin1String(f), QString());
        return;
    }
    auto goodsValue = [&goods](const char *field) { return goods.value(QLatin1String(field)); };
    for (const char *f : {"GoodsNo", "GoodsCode", "GoodsName"})
        set(QLatin1String(f), goodsValue(f));
    set(QStringLiteral("BarCode"), barCode.isEmpty() ? goodsValue("BarCode") : QVariant(barCode));
    for (const char *f : {"Model", "BaseUnit", "SmallUnit", "SmallUnitQty", "BigUnit", "BigUnitQty", "ProduceArea",
                          "ProduceName"})
        set(QLatin1String(f), goodsValue(f));
    set(LineCalculator::CKPrice, goodsValue("CostPrice"));
    if (lines.hasField(LineCalculator::Unit)) {
        // A new line starts in the basic unit with rate 1, so quantity and unit quantity agree.
        // With "kg" as the basic unit, MixUnit becomes "1kg".
        const QString base = goods.value(QStringLiteral("BaseUnit")).toString();
        set(LineCalculator::Unit, base);
        set(LineCalculator::UnitRate, 1);
        set(LineCalculator::MixUnit, QStringLiteral("1") + base);
    }
    set(LineCalculator::UnitQuantity, 1);
    set(LineCalculator::Quantity, 1);
    set(LineCalculator::Discount, 100);
    // Comes after quantity 1, rate 1 and discount 100, so a handler started by the price finds the
    // other factors of this line and not those of the goods it held before.
    SetLinePrice(lines, goods);
    LineStoreFromHeader(lines);
    AfterGoodsChosen();
}

// Chooses the price by the window's catalogue row: a remembered price for the supplier or client,
// else the standard sale price, else none. A window without a catalogue row gets no price from
// here.
void TfrmRootOrderBill::SetLinePrice(DataSet &lines, const QSqlRecord &goods)
{
    const TBillCatalogueRow *row = BillCatalogueRow(objectName());
    auto set = [&lines](const QString &field, const QVariant &value) {
        if (lines.hasField(field))
            lines.setValue(field, value);
    };
    const QString goodsNo = goods.value(QStringLiteral("GoodsNo")).toString();
    auto header = [this](const char *column) {
        return dtsMain->isActive() && dtsMain->hasField(QLatin1String(column)) ? dtsMain->text(QLatin1String(column))
                                                                               : QString();
    };
    // A rule other than Purchase is treated as a sale. The partner's number may still be empty
    // when goods are entered before the partner; the price memory is then asked with an empty
    // text.
    if (row && row->PriceRule != TBillPriceRule::None) {
        const PriceMemory memory = PriceMemory::forLogin();
        const double price = row->PriceRule == TBillPriceRule::Purchase
                                 ? memory.GetBuyPrice(goods, header("SupplierNo"), goodsNo)
                                 : memory.GetSalePrice(goods, header("ClientNo"), goodsNo);
        set(LineCalculator::OrigPrice, price);
        set(LineCalculator::Price, price);
        set(QStringLiteral("LastPrice"), 0);
    } else if (row && row->StandardSalePrice) {
        set(LineCalculator::Price, goods.value(QStringLiteral("SRefPrice")).toDouble());
    }
    // Runs for each case, including the one without a price source, so UnitPrice follows whatever
    // Price holds. The two are equal because the line has just been set to the basic unit.
    if (lines.hasField(LineCalculator::Price))
        set(LineCalculator::UnitPrice, lines.value(LineCalculator::Price));
}

// Copies the header's store over the line's own, so a header whose store is not chosen yet empties
// it. A header without these columns, such as one with OutStoreNo alone, changes nothing in the
// line's store.
void TfrmRootOrderBill::LineStoreFromHeader(DataSet &lines)
{
    if (!lines.hasField(QStringLiteral("StoreNo")) || !lines.hasField(StoreName) || !dtsMain->isActive())
        return;
    const DetachedHandlers detached(lines, {StoreName});
    lines.edit();
    for (const char *f : {"StoreNo", "StoreCode", "StoreName"})
        if (dtsMain->hasField(QLatin1String(f)) && lines.hasField(QLatin1String(f)))
            lines.setValue(QLatin1String(f), dtsMain->value(QLatin1String(f)));
}

void TfrmRootOrderBill::LineStoreChange(const QString &)
{
    const DetachedHandlers detached(*dtsDetail, {StoreName});
    DataSet found;
    // The value passed is empty, so a text typed into the cell does not narrow the lookup. Leaving
    // without a choice returns before anything is written.
    pickers().lookup(LookupKind::Store, StoreName, QString(), QString(), found);
    if (!found.isActive() || found.isEmpty())
        return;
    found.first();
    dtsDetail->edit();
    for (const char *f : {"StoreNo", "StoreCode", "StoreName"})
        if (dtsDetail->hasField(QLatin1String(f)))
            dtsDetail->setValue(QLatin1String(f), found.text(QLatin1String(f)));
}

void TfrmRootOrderBill::LineExpenseChange(const QString &field)
{
    // A typed code is looked up by code, a typed name by name.
    const QString compared = sameName(field, ExpenseCode) ? ExpenseCode : ExpenseName;
    // Both columns are detached since the picked record writes both, whichever of them the
    // operator changed.
    const DetachedHandlers detached(*dtsDetail, {ExpenseCode, ExpenseName});
    // The mode lives in the shared LoginContext and is set before each lookup, so a value left by
    // another window does not apply. A window without a catalogue row gets false.
    const TBillCatalogueRow *row = BillCatalogueRow(objectName());
    LoginContext.ExpenseSelectMode = row && row->IncomeExpenses;
    DataSet found;
    pickers().lookup(LookupKind::Expense, compared,
                     dtsDetail->hasField(compared) ? dtsDetail->text(compared) : QString(), QString(), found);
    if (!found.isActive() || found.isEmpty())
        return;
    found.first();
    dtsDetail->edit();
    for (const char *f : {"ExpenseNo", "ExpenseCode", "ExpenseName"})
        if (dtsDetail->hasField(QLatin1String(f)))
            dtsDetail->setValue(QLatin1String(f), found.value(QLatin1String(f)));
}

void TfrmRootOrderBill::LineAccountChange(const QString &field)
{
    QString name = QStringLiteral("RePayName"), key = QStringLiteral("RePayType");
    // Each side of a transfer has its own key and name columns; the field that changed decides
    // which pair is read and written.
    if (sameName(field, OutRePayName)) {
        name = OutRePayName;
        key = QStringLiteral("OutRePayType");
    } else if (sameName(field, InRePayName)) {
        name = InRePayName;
        key = QStringLiteral("InRePayType");
    }
    if (!dtsDetail->hasField(name) || !dtsDetail->hasField(key))
        return;
    const DetachedHandlers detached(*dtsDetail, {name});
    // The typed text is taken as an account code or name; anything else
    // opens the picker filtered by it.
    DataSet found;
    pickers().lookup(LookupKind::Account, QString(), dtsDetail->text(name).trimmed(), QString(), found);
    dtsDetail->edit();
    auto clear = [&] {
        dtsDetail->setValue(key, QVariant());
        dtsDetail->setValue(name, QString());
    };
    // Nothing picked empties key and name, unlike the store and expense lookups, which leave the
    // line as it stands.
    if (!found.isActive() || found.isEmpty()) {
        clear();
        return;
    }
    found.first();
    const QString picked = found.text(QStringLiteral("AccSubjectName"));
    // Finds the opposite side of a transfer, or an empty name when there is none. If OutRePayName
    // holds "Cash" and "Cash" is picked for InRePayName, the receiving side is cleared and the
    // hint is shown. The comparison is by name, not by key.
    const QString other = name == InRePayName ? OutRePayName : name == OutRePayName ? InRePayName : QString();
    if (!other.isEmpty() && dtsDetail->hasField(other) && dtsDetail->text(other) == picked) {
        clear();
        ShowHint(QStringLiteral("The sending account cannot be the same with receiving account!"));
        return;
    }
    dtsDetail->setValue(key, found.value(QStringLiteral("AccSubjectNo")));
    dtsDetail->setValue(name, picked);
}

// ---------------------------------------------------------------- menu commands

void TfrmRootOrderBill::NQGoodsClick()
{
    // NQGoodsSearch takes the index of both columns without a test of its own, so both must exist
    // before it is called.
    if (!dtsDetail->isActive() || !dtsDetail->hasField(GoodsCode) || !dtsDetail->hasField(GoodsName))
        return;
    const std::optional<QString> answer =
        inputBox(QStringLiteral("Search Goods"), QStringLiteral("Please input goods code or name"));
    // An empty answer is dropped because it would match the first line that has no goods.
    if (answer && !answer->isEmpty())
        NQGoodsSearch(*answer);
}

// Moves to the first line whose text equals the answer exactly, letter case included. All codes
// are tried before any name, so a code in row 9 wins over a name in row 2. The search starts at
// the top each time, so repeating it finds the same line.
bool TfrmRootOrderBill::NQGoodsSearch(const QString &answer)
{
    for (const QString &field : {GoodsCode, GoodsName}) {
        const int f = dtsDetail->fieldIndex(field);
        for (int row = 0; row < dtsDetail->recordCount(); ++row)
            if (DataSet::valueText(dtsDetail->valueAt(row, f)) == answer) {
                dtsDetail->moveTo(row);
                return true;
            }
    }
    return false;
}

void TfrmRootOrderBill::NAllDiscountClick()
{
    if (!m_binding || !bSave->isEnabled() || !dtsDetail->hasField(LineCalculator::Discount))
        return;
    // Starts as an empty text, not as nullopt, so lines without goods columns pass an empty answer
    // without a question. A cancelled question passes nullopt, and the binding can tell the two
    // apart.
    std::optional<QString> answer = QString();
    if (dtsDetail->hasField(GoodsCode) && dtsDetail->hasField(GoodsName))
        answer = inputBox(QStringLiteral("整单打折"), QStringLiteral("请输入折扣(%)"));
    m_binding->NAllDiscount(answer);
}

// ================================================================ line import and bar-code entry
//
// Workbooks, check files and scans. The rules (captions, the columns a row
// writes, where a scanned code's goods and unit come from, how a scan changes
// a line) are in LineImport; this block reads the files, asks the operator
// and writes into the lines.

namespace
{
const QString NotEditorImportText = QStringLiteral("The bill is not in editor state! You can't import!");
const QString NotEditCheckText = QStringLiteral("The bill is not in edit mode，can not input the goods");
const QString NotEditorScanText = QStringLiteral("The bill is not in editor state ! The goods can not be imported!");
const QString AskCreateGoodsText = QStringLiteral("doesn't exist,if it need to add automatically?");
const QString BarCodeNotFoundText = QStringLiteral("The bar code can not be found!");
const QString NoRightText = QStringLiteral("You are not authorized to use this function!");
// The goods window, whose add right creating goods needs.
const QString GoodsModule = QStringLiteral("frmGoodsInfo");

void failedMessage(const QString &reason)
{
    MessageService::current().show(QString(), LineImport::FailedText + reason, MsgIcon::Error, MsgButtons::Ok);
}

void boxMessage(const QString &caption, const QString &text)
{
    MessageService::current().show(caption, text, MsgIcon::Information, MsgButtons::Ok);
}

// The values of the current line the calculator reads, by column.
LineValues lineValues(const DataSet &lines)
{
    // Loads the columns the lines really have; an absent one is not declared, so the rules can
    // work with bills of different width.
    LineValues line;
    for (const QString &column : LineCalculator::LineColumns() + QStringList{QStringLiteral("AccountQuantity")})
        if (lines.hasField(column))
            line.declare(column, lines.value(column));
    return line;
}

// Writes the columns a rule changed, with no handler running.
void writeLine(DataSet &lines, const LineValues &line)
{
    // The result has already been calculated as a whole. With handlers attached, each single write
    // would start another calculation on a line that is only half updated.
    const DetachedHandlers detached(lines, LineCalculator::LineColumns());
    lines.edit();
    for (const QString &column : line.written())
        if (lines.hasField(column))
            lines.setValue(column, line.value(column));
}

// Reads the given row without moving the cursor. The lines must have GoodsNo, which AddCheckLine
// tests before it calls.
bool hasGoods(const DataSet &lines, int row)
{
    return !DataSet::valueText(lines.valueAt(row, LineCalculator::GoodsNo)).isEmpty();
}
} // namespace

void TfrmRootOrderBill::createImportControls()
{
    // Kept as a replaceable function like inputBox. An empty path means that the dialog was
    // cancelled, and both callers test for it.
    chooseImportFile = [this](const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(this, caption, QString(), filter);
    };

    btAA = new QAction(QStringLiteral("Import"), this);
    btAA->setObjectName(QStringLiteral("btAA"));
    ToolBar->insertAction(bPrint, btAA);
    connect(btAA, &QAction::triggered, this, [this] { btAAClick(); });
    Importcheck1 = new QAction(QStringLiteral("Import check"), this);
    Importcheck1->setObjectName(QStringLiteral("Importcheck1"));
    suiOrderMenu->addAction(Importcheck1);
    connect(Importcheck1, &QAction::triggered, this, [this] { Importcheck1Click(); });
    BarCode1 = new QAction(QStringLiteral("Bar Code"), this);
    BarCode1->setObjectName(QStringLiteral("BarCode1"));
    suiOrderMenu->addAction(BarCode1);
    connect(BarCode1, &QAction::triggered, this, [this] { BarCode1Click(); });

    // The bar-code panel is built with the window and stays hidden until BarCode1Click shows it.
    pnlBarcodeInput = new QWidget(this);
    pnlBarcodeInput->setObjectName(QStringLiteral("pnlBarcodeInput"));
    auto *row = new QHBoxLayout(pnlBarcodeInput);
    row->setContentsMargins(0, 0, 0, 0);
    // The pattern below allows up to 12 digits before the point and 6 after it, as in "-12.5". It
    // also lets "-" or "." stand alone, since these occur while typing; suiEdtBarcodeKeyPress
    // rejects them.
    suiEdtBarcodeQty = new QLineEdit(pnlBarcodeInput);
    suiEdtBarcodeQty->setObjectName(QStringLiteral("suiEdtBarcodeQty"));
    // Numbers only: a sign, digits and one decimal point.
    suiEdtBarcodeQty->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9]{0,12}(\\.[0-9]{0,6})?")), suiEdtBarcodeQty));
    suiEdtBarcode = new QLineEdit(pnlBarcodeInput);
    suiEdtBarcode->setObjectName(QStringLiteral("suiEdtBarcode"));
    row->addWidget(new QLabel(QStringLiteral("Qty:"), pnlBarcodeInput));
    row->addWidget(suiEdtBarcodeQty);
    row->addWidget(new QLabel(QStringLiteral("Barcode:"), pnlBarcodeInput));
    row->addWidget(suiEdtBarcode, 1);
    pnlBarcodeInput->hide();
    // Places the panel directly under the grid. indexOf gives -1 for a widget the layout does not
    // hold, and the panel then goes to position 0, the top.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(box->indexOf(dbgDetail) + 1, pnlBarcodeInput);
    connect(suiEdtBarcode, &QLineEdit::returnPressed, this, [this] { suiEdtBarcodeKeyPress(); });
}

// Tells whether this window's lines carry a counted quantity. The answer changes how the workbook
// is read, which columns a row writes and whether a check file needs a store.
bool TfrmRootOrderBill::stocktaking() const
{
    return LineTraits::forWindow(objectName()).countedQuantity;
}

void TfrmRootOrderBill::btAAClick()
{
    // An enabled Save button stands for a bill being edited. It is tested before the file dialog,
    // so the operator does not choose a file in vain.
    if (!bSave->isEnabled()) {
        ShowHint(NotEditorImportText);
        return;
    }
    const QString path = chooseImportFile(QStringLiteral("Import"), QStringLiteral("Excel files (*.xls *.xlsx)"));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    ImportWorkbook(path);
}

// Reads the whole workbook before the bill is touched: a sheet that cannot be read, or a reading
// that is stopped, returns false with the present lines intact. importRows clears them only
// afterwards.
bool TfrmRootOrderBill::ImportWorkbook(const QString &path)
{
    if (!dtsDetail->isActive())
        return false;
    // The reading, the reading of the rows and placing the lines show how
    // far they are and can be stopped; a question asked on the way is shown
    // over the progress window.
    WorkProgress progress(this, QStringLiteral("Reading the workbook…"));
    WorkbookLimits limits;
    limits.progress = progress.reporter();
    LineImport::ImportRows rows;
    try {
        const Worksheet sheet = ReadWorkbook(path, limits);
        // The first row holds the captions, so a sheet of 101 rows is announced as 100. An empty
        // sheet would give -1, which qMax raises to 0.
        progress.setText(QStringLiteral("Reading %1 rows…").arg(qMax<qsizetype>(0, sheet.rows.size() - 1)));
        rows = LineImport::ReadImportRows(sheet, stocktaking(), progress.reporter());
    } catch (const SheetError &e) {
        // Stopping the reading arrives as an error with a fixed text. It was the operator's own
        // wish, so no failure message is shown.
        if (e.message() != WorkbookReadCancelled)
            failedMessage(e.message());
        return false;
    }
    progress.setText(QStringLiteral("Importing %1 lines…").arg(rows.rows.size()));
    return importRows(rows.rows, progress);
}

bool TfrmRootOrderBill::importRows(const QList<QVariantMap> &rows, WorkProgress &progress)
{
    DataSet &lines = *dtsDetail;
    try {
        // A line still being edited is posted first, so the clearing below starts from a settled
        // data set.
        if (lines.state() != DataSet::State::Browse)
            lines.post();
        // The import replaces the bill's lines and does not add to them. The counter goes back to
        // 0 with them, so the first imported line gets SerialNo 1.
        ClearDataSet(lines);
        intSeria = 0;
        // Stopped between rows, the lines placed before stay, as after an
        // error.
        int done = 0;
        for (const QVariantMap &row : rows) {
            // The report returns false once the operator has stopped. The loop then ends normally,
            // so padding still follows and the method returns true.
            if (!progress.report(done++, rows.size()))
                break;
            // The code is bound as a parameter, and where several goods share it the lowest
            // GoodsNo is taken.
            const QString code = row.value(LineImport::Code).toString();
            // Stopped goods are found as well: the sheet names them on purpose.
            QSqlQuery q = sqlExec(connection(),
                                  QStringLiteral("select * from JBGoods where GoodsCode = :code order by GoodsNo limit 1"),
                                  {{QStringLiteral("code"), code}});
            std::optional<QSqlRecord> goods;
            if (q.next()) {
                goods = q.record();
            } else {
                // Asked for each unknown code. Answering no, or failing to create the goods, skips
                // this row and goes on with the next one.
                const MsgAnswer answer = MessageService::current().show(
                    QStringLiteral("Hint"), code + AskCreateGoodsText, MsgIcon::Question, MsgButtons::YesNo);
                QString goodsNo;
                if (answer != MsgAnswer::Yes || !CreateImportGoods(row, goodsNo) || goodsNo.isEmpty())
                    continue;
                // Read back after the insert because FillGoodsLine needs the full record, not just
                // the new number.
                goods = ReadGoodsRow(connection(), goodsNo);
                if (!goods)
                    continue;
            }
            // The order matters: appending numbers the line, FillGoodsLine sets quantity 1 and a
            // default price, and MapImportColumns then replaces these with the sheet's values.
            // Turned round, the defaults would overwrite the sheet.
            lines.append();
            FillGoodsLine(*goods, QString());
            MapImportColumns(row, lines);
            lines.post();
        }
        PadDataSetRows(lines, PadLineCount);
        lines.first();
        return true;
    } catch (const std::exception &e) {
        // The lines placed before the error stay.
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmRootOrderBill::MapImportColumns(const QVariantMap &row, DataSet &lines)
{
    const bool counted = stocktaking();
    for (const auto &[column, value] : LineImport::ImportColumnWrites(row, counted))
        if (lines.hasField(column))
            lines.setValue(column, value); // the calculator's handler runs
    if (!counted || !lines.hasField(LineCalculator::RealQuantity))
        return;
    // The counted quantity gives the difference to the book quantity.
    const std::optional<LineGoods> goods = ReadLineGoods(connection(), lines.value(LineCalculator::GoodsNo));
    if (!goods)
        return;
    // The count is handed over as a scan of basic units on a copy set to 0, so it is not counted
    // on top of itself. With 12 in the sheet the copy holds 0 and the scan brings 12; the data set
    // still has its 12, as only the copy was zeroed.
    LineValues line = lineValues(lines);
    line.set(LineCalculator::RealQuantity, 0);
    const LineResult result = LineImport::PlaceScan(line, false, lines.value(LineCalculator::RealQuantity).toDouble(),
                                                    LineImport::ScanUnit::Base, *goods, LineTraits::forWindow(objectName()));
    // If the rule stops, its result is dropped and the line keeps the values taken from the sheet.
    if (!result.stopped)
        writeLine(lines, result.line);
}

// Adds goods for an unknown code in the sheet and returns the new number through goodsNo. That
// stays empty unless the commit went through, so the caller cannot go on with a number that was
// not saved.
bool TfrmRootOrderBill::CreateImportGoods(const QVariantMap &row, QString &goodsNo)
{
    goodsNo.clear();
    const QSqlDatabase db = connection();
    try {
        // Importing is allowed to anyone who can edit the bill, but adding master data needs the
        // add right of the goods window as well.
        if (!HasRight(LoginContext.UserNo, GoodsModule, QStringLiteral("bAdd"))) {
            ShowHint(NoRightText);
            return false;
        }
        // Without a name column the new goods could only be stored nameless, so this row's goods
        // are refused.
        if (!row.contains(LineImport::Name)) {
            failedMessage(QStringLiteral("The worksheet has no column \"%1\".").arg(LineImport::Name));
            return false;
        }
        // Taking the number, inserting the goods and raising the change counter become permanent
        // together at the commit.
        Transaction transaction(db);
        const QString key = NextTableCode(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6, db);
        if (key.isEmpty())
            return false;
        // The sheet's texts go in as bound values. StopFlag 0 matters later: the selection window
        // lists only goods with that flag.
        sqlExec(db,
                QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, Model, StopFlag,"
                               " DiscountFlag, CombineFlag, StoreFlag) values (:no, :code, :name, :unit, :model,"
                               " 0, 0, 0, 0)"),
                {{QStringLiteral("no"), key},
                 {QStringLiteral("code"), row.value(LineImport::Code).toString()},
                 {QStringLiteral("name"), row.value(LineImport::Name).toString()},
                 {QStringLiteral("unit"), row.value(LineImport::BasicUnit).toString()},
                 {QStringLiteral("model"), row.value(LineImport::Model).toString()}});
        // The tills copy goods by their change counter.
        RaiseDownLogNo(db, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), key);
        transaction.commit();
        goodsNo = key;
        return true;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmRootOrderBill::Importcheck1Click()
{
    if (!bSave->isEnabled()) {
        boxMessage(QString(), NotEditCheckText);
        return;
    }
    // Lines take their store from the header, so it has to be chosen before goods are read in. A
    // stocktaking bill is not asked for it.
    if (!stocktaking() && dtsMain->isActive() && dtsMain->hasField(QStringLiteral("StoreNo")) &&
        dtsMain->isNull(QStringLiteral("StoreNo"))) {
        ShowHint(QStringLiteral("Please choose the store!"));
        return;
    }
    const QString path = chooseImportFile(QStringLiteral("Import check"), QStringLiteral("Check file(*.Txt *.txt)"));
    if (!path.isEmpty())
        ImportCheckFile(path);
}

// Places the entries one by one through AddCheckLine, as if each had been scanned. A code that is
// not found brings its own message and does not stop the rest.
bool TfrmRootOrderBill::ImportCheckFile(const QString &path)
{
    if (!dtsDetail->isActive())
        return false;
    CheckFileContent content;
    try {
        content = ReadCheckFile(path, WorksheetCodePage());
    } catch (const SheetError &e) {
        failedMessage(e.message());
        return false;
    }
    // The content can hold both entries and an error. The entries read before the error are placed
    // first, so a return of false does not mean that the lines are unchanged.
    for (const CheckEntry &entry : content.entries)
        AddCheckLine(entry.code, entry.quantity);
    if (!content.error.isEmpty()) {
        failedMessage(content.error);
        return false;
    }
    return true;
}

// Prepares a free line for a code, lets AddByBarcode fill it, and moves on. Both the check file
// and the bar-code panel enter their quantities here.
void TfrmRootOrderBill::AddCheckLine(const QString &code, double q)
{
    DataSet &lines = *dtsDetail;
    if (!lines.isActive() || !lines.hasField(LineCalculator::GoodsNo))
        return;
    try {
        if (lines.state() != DataSet::State::Browse)
            lines.post();
        // Looks for the first line without goods, so blank lines are used up before new ones are
        // appended. With goods in rows 0 to 2 and blanks below, the cursor goes to row 3.
        int row = 0;
        while (row < lines.recordCount() && hasGoods(lines, row))
            ++row;
        if (row < lines.recordCount())
            lines.moveTo(row);
        else
            lines.append();
        // When nothing was placed the method ends without posting or moving on.
        if (AddByBarcode(code, q) != 1)
            return;
        if (lines.state() != DataSet::State::Browse)
            lines.post();
        // Steps on from the line just changed, which may be an earlier one that already held the
        // goods, and appends a line only behind the last.
        if (lines.recNo() >= lines.recordCount() - 1)
            lines.append();
        else
            lines.next();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Returns 1 when the quantity was placed and 0 otherwise, in which case the operator has been told
// why unless the lines are closed or lack GoodsNo. The current line must be a free one, because
// goods new to the bill are filled into it.
int TfrmRootOrderBill::AddByBarcode(const QString &code, double q)
{
    DataSet &lines = *dtsDetail;
    if (!lines.isActive() || !lines.hasField(LineCalculator::GoodsNo))
        return 0;
    try {
        const std::optional<LineImport::ScanMatch> match = LineImport::FindScanGoods(connection(), code);
        if (!match) {
            boxMessage(QStringLiteral("Hint"), BarCodeNotFoundText);
            return 0;
        }
        // The match tells which goods and unit the code stands for; the second reading gives the
        // goods data that the placing rule works with. Both must succeed before the line is
        // touched.
        const QString goodsNo = match->goods.value(QStringLiteral("GoodsNo")).toString();
        const std::optional<LineGoods> goods = ReadLineGoods(connection(), goodsNo);
        if (!goods) {
            boxMessage(QStringLiteral("Hint"), BarCodeNotFoundText);
            return 0;
        }
        const int goodsField = lines.fieldIndex(LineCalculator::GoodsNo);
        // Goods already in the bill keep a single line: scanning them again changes the line that
        // holds them. The search compares GoodsNo, so a second bar code of the same goods finds
        // the same line.
        int holder = 0;
        while (holder < lines.recordCount() && DataSet::valueText(lines.valueAt(holder, goodsField)) != goodsNo)
            ++holder;
        const bool newLine = holder >= lines.recordCount();
        // The scanned code is kept as the line's BarCode only if it is an extra code of the goods;
        // otherwise FillGoodsLine takes the goods' own.
        if (newLine)
            FillGoodsLine(match->goods, match->extraCode ? code : QString());
        else
            lines.moveTo(holder);
        const LineResult result = LineImport::PlaceScan(lineValues(lines), newLine, q, match->unit, *goods,
                                                        LineTraits::forWindow(objectName()));
        // A stopped rule writes nothing. An existing line keeps its values, while a line that was
        // filled above only for this scan is emptied again.
        if (result.stopped) {
            for (const LineMessage &m : result.messages)
                m.kind == LineMessage::Error ? ShowError(m.text) : ShowHint(m.text);
            if (newLine)
                FillGoodsLine(QSqlRecord(), QString()); // nothing placed: the line stays empty
            return 0;
        }
        // Written before the messages appear, so the operator sees the changed line while reading
        // them.
        writeLine(lines, result.line);
        for (const LineMessage &m : result.messages)
            m.kind == LineMessage::Error ? ShowError(m.text) : ShowHint(m.text);
        return 1;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
}

void TfrmRootOrderBill::BarCode1Click()
{
    // Works as a switch: the same command shows the panel, with the cursor in the code field, and
    // hides it again.
    pnlBarcodeInput->setVisible(!pnlBarcodeInput->isVisible());
    if (pnlBarcodeInput->isVisible())
        suiEdtBarcode->setFocus();
}

void TfrmRootOrderBill::suiEdtBarcodeKeyPress()
{
    const QString code = suiEdtBarcode->text().trimmed();
    if (code.isEmpty()) {
        boxMessage(QString(), QStringLiteral("Please input barcode"));
        suiEdtBarcode->setFocus();
        return;
    }
    const QString qtyText = suiEdtBarcodeQty->text().trimmed();
    bool ok = false;
    // The C locale reads a decimal point whatever the system's language is, which matches the
    // pattern of the field. "1.5" is one and a half here, also where a comma is customary.
    const double q = QLocale::c().toDouble(qtyText, &ok);
    // A sign or point alone is no number either.
    if (qtyText.isEmpty() || !ok || !std::isfinite(q)) {
        boxMessage(QString(), QStringLiteral("Please input num"));
        suiEdtBarcodeQty->setFocus();
        return;
    }
    // Checked after the two inputs and before the entry. The code stays in its field, so it need
    // not be typed again once the bill is being edited.
    if (!bSave->isEnabled()) {
        boxMessage(QString(), NotEditorScanText);
        return;
    }
    // The code field is emptied even if the code was not found, ready for the next one. The
    // quantity stays and applies to the following codes too.
    AddCheckLine(code, q);
    suiEdtBarcode->clear();
    suiEdtBarcode->setFocus();
}

// ---------------------------------------------------------------- header layout

QGridLayout *TfrmRootOrderBill::headerGrid() const
{
    // Gives null while pnlMain has no grid layout. The methods below use it without a test, so a
    // window must set the layout before it adds controls.
    return qobject_cast<QGridLayout *>(pnlMain->layout());
}

QLabel *TfrmRootOrderBill::addLabelled(int row, int half, const QString &label, QWidget *control,
                                       const QString &labelName)
{
    auto *caption = new QLabel(label, pnlMain);
    if (!labelName.isEmpty())
        caption->setObjectName(labelName);
    // Each half of the header takes three grid columns: label, control and picker button. For half
    // 0 these are columns 0 to 2, for half 1 columns 3 to 5, so the label of the right half sits
    // in column 3.
    headerGrid()->addWidget(caption, row, half * 3);
    headerGrid()->addWidget(control, row, half * 3 + 1);
    return caption;
}

// Builds an edit and its button with the same Tag, which is how ConnectTagControls later finds and
// connects both. nameColumn should be the name column of that tag's entry, since a change of that
// column is what starts the picker.
QLineEdit *TfrmRootOrderBill::addPicker(int row, int half, const QString &label, int tag, const QString &nameColumn,
                                        const QString &editName, const QString &buttonName, const QString &labelName)
{
    auto *edit = new QLineEdit(pnlMain);
    edit->setObjectName(editName);
    edit->setProperty("Tag", tag);
    dsMain->bind(edit, nameColumn);
    auto *button = new QToolButton(pnlMain);
    button->setText(QStringLiteral("..."));
    button->setObjectName(buttonName);
    button->setProperty("Tag", tag);
    // Adds the label and the edit; the button follows in the third column of the same half, which
    // addLabelled leaves free.
    addLabelled(row, half, label, edit, labelName);
    headerGrid()->addWidget(button, row, half * 3 + 2, Qt::AlignLeft);
    return edit;
}

// Like addPicker but without Tag and button, so the edit only shows and changes its column and
// starts no lookup. The third column of its half stays empty.
QLineEdit *TfrmRootOrderBill::addBoundEdit(int row, int half, const QString &label, const QString &column,
                                           const QString &objectName, bool readOnly)
{
    auto *edit = new QLineEdit(pnlMain);
    edit->setObjectName(objectName);
    edit->setReadOnly(readOnly);
    dsMain->bind(edit, column);
    addLabelled(row, half, label, edit);
    return edit;
}
