/*
 * Runs the windows of the assembly, teardown and loss bills and keeps a kit bill's header and
 * component lines in step. Picking a kit fills the header at Quantity 1 and replaces the lines by
 * its components; a later change of the header's Quantity rescales those lines by its ratio to
 * dblMasterOldQty. A completed pick or rescale passes through SumChanged, which carries the lines'
 * cost back into the header. Header and lines write to each other, so handlers are detached around
 * these writes, and dblMasterOldQty has to match the quantity the lines hold. The loss window only
 * adds header controls.
 */
#include "documents/stock/StockKitBills.h"

#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "core/routines/Prices.h"
#include "common/Messages.h"
#include "core/windows/WindowRegistry.h"
#include "masterdata/lookup/Lookup.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace
{
const QString kGoodsNo = QStringLiteral("GoodsNo");
const QString kGoodsCode = QStringLiteral("GoodsCode");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kQuantity = QStringLiteral("Quantity");
const QString kCKPrice = QStringLiteral("CKPrice");
const QString kCKAmount = QStringLiteral("CKAmount");

// Opens the row for writing only from Browse; a row already in edit or insert keeps its state and
// its unposted values.
void editRow(DataSet &ds)
{
    if (ds.state() == DataSet::State::Browse)
        ds.edit();
}

// Lets the same code serve data sets with different columns: a field the set does not carry is
// skipped.
void setIf(DataSet &ds, const QString &field, const QVariant &value)
{
    if (ds.hasField(field))
        ds.setValue(field, value);
}

// A line with goods: it carries a goods code.
bool hasGoods(const DataSet &lines, int row)
{
    return !lines.valueAt(row, kGoodsCode).toString().isEmpty();
}
} // namespace

// ---- Kit helpers -----------------------------------------------------------

TKitComponents::TKitComponents(DataSet &header, DataSet &lines, Texts texts)
    : m_header(header), m_lines(lines), m_texts(std::move(texts))
{
}

// Quantity is the amount per one kit. The inner join leaves out a component that has no goods row,
// and a kit without components gives an empty list.
QList<QSqlRecord> TKitComponents::ReadComponents(const QString &goodsNo)
{
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select c.CGoodsNo, c.Quantity, g.GoodsCode, g.GoodsName, g.BarCode, g.Model,"
                                         " g.BaseUnit, g.CostPrice from JBGoodsCombine c"
                                         " join JBGoods g on g.GoodsNo = c.CGoodsNo"
                                         " where c.GoodsNo = :kit order by c.CGoodsNo"),
                          {{QStringLiteral("kit"), goodsNo}});
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    return rows;
}

// Reached from the GoodsName change handler and from the pick button. A lookup that throws is
// reported and leaves header, lines and remembered quantity as they were, unlike a lookup that
// finds nothing, which clears the kit columns.
void TKitComponents::PickKitGoods(const QString &text)
{
    if (m_header.isEmpty() || m_header.value(QStringLiteral("StoreNo")).toString().isEmpty()) {
        ShowHint(m_texts.noStore);
        return;
    }
    DataSet found;
    bool ok = false;
    try {
        // A null CombineFlag counts as 0, so such goods are not accepted as a kit.
        ok = LookupGoods(kGoodsName, text, QStringLiteral("coalesce(CombineFlag, 0) = 1"), found);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    {
        // The kit's own handlers stay quiet while the header is filled.
        DetachedHandlers detached(m_header, {kGoodsName, kQuantity, kCKPrice, kCKAmount});
        editRow(m_header);
        if (ok) {
            const QString goodsNo = found.value(kGoodsNo).toString();
            for (const QString &f : {kGoodsNo, kGoodsCode, kGoodsName, QStringLiteral("BaseUnit"), QStringLiteral("Model")})
                setIf(m_header, f, found.value(f));
            setIf(m_header, kCKPrice, GetGoodsPrice(QString(), goodsNo, 1));
            setIf(m_header, kQuantity, 1);
            // The component rows hold quantities for one kit, so the remembered quantity starts at
            // 1 together with the header: a component of 4 per kit shows 4 now and 12 once the
            // operator enters 3.
            dblMasterOldQty = 1;
            // Needs the header's Quantity set first, because the closing SumChanged divides by it.
            // Components of 2 at 5 and 1 at 4 give CKAmount 14 and, for one kit, CKPrice 14.
            FillKitComponents(ReadComponents(goodsNo));
        } else {
            setIf(m_header, kGoodsNo, QVariant());
            setIf(m_header, kCKPrice, QVariant());
            for (const QString &f : {kGoodsCode, kGoodsName, QStringLiteral("BaseUnit"), QStringLiteral("Model")})
                setIf(m_header, f, QString());
            setIf(m_header, kQuantity, 1);
            dblMasterOldQty = 1;
        }
    }
    if (m_header.value(kCKAmount).toDouble() != 0)
        SumChanged();
}

void TKitComponents::FillKitComponents(const QList<QSqlRecord> &components)
{
    {
        FrozenControls frozen(m_lines);
        // The engine's goods look-up and line calculation stay off while the
        // components are written.
        DetachedHandlers detached(m_lines, {kGoodsName, kGoodsCode, kQuantity, kCKPrice, kCKAmount,
                                            QStringLiteral("Unit")});
        // An unposted line is dropped here, not posted, since it is deleted with the rest just
        // below.
        if (m_lines.state() != DataSet::State::Browse)
            m_lines.cancel();
        m_lines.first();
        while (!m_lines.isEmpty())
            m_lines.deleteRow();
        for (const QSqlRecord &c : components) {
            m_lines.append();
            setIf(m_lines, kGoodsNo, c.value(QStringLiteral("CGoodsNo")));
            for (const QString &f : {kGoodsCode, kGoodsName, QStringLiteral("BarCode"), QStringLiteral("Model"),
                                     QStringLiteral("BaseUnit")})
                setIf(m_lines, f, c.value(f));
            setIf(m_lines, QStringLiteral("Unit"), c.value(QStringLiteral("BaseUnit")));
            // A null CostPrice or Quantity reads as 0: the component still gets its line but adds
            // nothing to the cost.
            const double price = c.value(QStringLiteral("CostPrice")).toDouble();
            const double quantity = c.value(kQuantity).toDouble();
            setIf(m_lines, kCKPrice, price);
            setIf(m_lines, kQuantity, quantity);
            // Written by hand because the line calculation is detached: Quantity 2 at CostPrice
            // 7.5 gives 15.
            setIf(m_lines, kCKAmount, quantity * price);
            m_lines.post();
        }
        PadDataSetRows(m_lines, TfrmRootOrder::PadLineCount);
    }
    // Stands after the block, so the header is totalled once, over the complete set of lines.
    SumChanged();
}

// Runs with the new quantity already in the header and the former one still in dblMasterOldQty.
// Going from 2 kits to 5, a line of 6 becomes 5 × (6 / 2) = 15, and at CKPrice 4 its CKAmount
// becomes 60. The factor applies to what the line holds now, so a component quantity corrected by
// hand keeps its proportion.
void TKitComponents::ScaleKitComponents()
{
    const double quantity = m_header.value(kQuantity).toDouble();
    if (quantity == 0) {
        // The lines and the remembered quantity stay: a later quantity scales
        // from what the lines hold.
        ShowHint(m_texts.zeroQuantity);
        if (focusQuantity)
            focusQuantity();
        return;
    }
    // A remembered 0, as after opening an empty header, gives no ratio: the division is skipped,
    // the lines stay as they are and the new quantity becomes the base for the next change.
    if (dblMasterOldQty != 0) {
        FrozenControls frozen(m_lines);
        DetachedHandlers detached(m_lines, {kQuantity, kCKAmount});
        // The open line is posted, not cancelled as in FillKitComponents, so the operator's
        // unfinished entry is kept and scaled with the others.
        if (m_lines.state() != DataSet::State::Browse)
            m_lines.post();
        const int current = m_lines.recNo();
        for (int row = 0; row < m_lines.recordCount(); ++row) {
            // Padding rows have no goods code and stay blank.
            if (!hasGoods(m_lines, row))
                continue;
            m_lines.moveTo(row);
            m_lines.edit();
            const double scaled = quantity * (m_lines.value(kQuantity).toDouble() / dblMasterOldQty);
            m_lines.setValue(kQuantity, scaled);
            setIf(m_lines, kCKAmount, scaled * m_lines.value(kCKPrice).toDouble());
            m_lines.post();
        }
        m_lines.moveTo(current);
    }
    // Set only after the loop: set earlier, the factor would be the new quantity over itself, and
    // no line would change.
    dblMasterOldQty = quantity;
    SumChanged();
}

// A quantity of 0 or empty returns before the division and leaves the header's cost as it is.
// Lines summing to 60 for 5 kits give CKAmount 60 and CKPrice 12.
void TKitComponents::SumChanged()
{
    if (m_header.isEmpty())
        return;
    const double quantity = m_header.value(kQuantity).toDouble();
    if (quantity == 0)
        return;
    const double amount = m_lines.sum(kCKAmount);
    // Keeps the two results written below from starting another calculation through the header's
    // own handlers.
    DetachedHandlers detached(m_header, {kCKAmount, kCKPrice});
    editRow(m_header);
    m_header.setValue(kCKAmount, amount);
    m_header.setValue(kCKPrice, amount / quantity);
}

// ---- Assembly and teardown -------------------------------------------------

const TKitBillTraits &KitBillTraits(const QString &windowClass)
{
    // The tables are static because TfrmCKKitBill keeps a reference to its entry for as long as it
    // lives. Letter case is ignored, and a name other than the teardown's gets the assembly texts.
    static const TKitBillTraits assembly{QStringLiteral("TfrmCKCombine"), QStringLiteral("Assembling goods"),
                                         QStringLiteral("Quantity of assembled"),
                                         QStringLiteral("Quantity of finished product can not be 0!")};
    static const TKitBillTraits teardown{QStringLiteral("TfrmCKDepart"), QStringLiteral("Teardown Goods"),
                                         QStringLiteral("Quantity of teardowned"),
                                         QStringLiteral("Quantity of  teardowned can not be 0!")};
    return windowClass.compare(teardown.windowClass, Qt::CaseInsensitive) == 0 ? teardown : assembly;
}

// m_kit holds references to the base's data sets, which exist once the base constructor has run.
// The class name selects both the descriptor and the texts.
TfrmCKKitBill::TfrmCKKitBill(const QString &windowClass, QWidget *parent)
    : TfrmStockBill(windowClass, parent), m_traits(KitBillTraits(windowClass)),
      m_kit(*dtsMain, *dtsDetail,
            {QStringLiteral("The Warehouse  can not be empty!"), KitBillTraits(windowClass).zeroQuantity})
{
    addPicker(2, 0, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(2, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));

    suidbGoodsName = new QLineEdit(pnlMain);
    suidbGoodsName->setObjectName(QStringLiteral("suidbGoodsName"));
    dsMain->bind(suidbGoodsName, kGoodsName);
    addLabelled(3, 1, m_traits.goodsLabel, suidbGoodsName);
    auto *pick = new QToolButton(pnlMain);
    pick->setText(QStringLiteral("..."));
    pick->setObjectName(QStringLiteral("btSelectGoods"));
    headerGrid()->addWidget(pick, 3, 5, Qt::AlignLeft);
    // Follows the lock of the name box: SetsuiToolar makes it read-only in browse state, and a
    // click then does nothing. Otherwise the current kit name is the search text.
    connect(pick, &QToolButton::clicked, this, [this] {
        if (!suidbGoodsName->isReadOnly())
            m_kit.PickKitGoods(dtsMain->isEmpty() ? QString() : dtsMain->text(kGoodsName));
    });

    // Boxes for values that PickKitGoods fills or SumChanged computes. They are created read-only,
    // and this class's SetsuiToolar unlocks only the kit name and the quantity.
    const auto shown = [this](int row, int half, const QString &label, const QString &field, const QString &name) {
        auto *edit = new QLineEdit(pnlMain);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        dsMain->bind(edit, field);
        addLabelled(row, half, label, edit);
        return edit;
    };
    shown(4, 0, QStringLiteral("Base unit"), QStringLiteral("BaseUnit"), QStringLiteral("suidbBaseUnit"));
    shown(4, 1, QStringLiteral("Model"), QStringLiteral("Model"), QStringLiteral("suidbModel"));
    suidbQuantity = new QLineEdit(pnlMain);
    suidbQuantity->setObjectName(QStringLiteral("suidbQuantity"));
    dsMain->bind(suidbQuantity, kQuantity);
    addLabelled(5, 0, m_traits.quantityLabel, suidbQuantity);
    shown(5, 1, QStringLiteral("Price"), kCKPrice, QStringLiteral("suidbCKPrice"));
    shown(6, 0, QStringLiteral("Amount"), kCKAmount, QStringLiteral("suidbCKAmount"));
    addBoundEdit(6, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    // ScaleKitComponents skips the focus when this is unset, so the helper also works for a caller
    // that has no such control.
    m_kit.focusQuantity = [this] { suidbQuantity->setFocus(); };
}

WindowClass TfrmCKKitBill::assemblyClass()
{
    WindowClass cls;
    cls.className = QStringLiteral("TfrmCKCombine");
    cls.caption = QStringLiteral("Assembling   Bill");
    cls.kind = WindowKind::MdiChild;
    cls.mode = WindowOpenMode::Once;
    cls.factory = [](QWidget *owner) -> QWidget * { return new TfrmCKKitBill(QStringLiteral("TfrmCKCombine"), owner); };
    return cls;
}

// Takes kind and open mode from the assembly entry. The factory must change along with the name,
// because the string it passes decides which descriptor and texts the window gets.
WindowClass TfrmCKKitBill::teardownClass()
{
    WindowClass cls = assemblyClass();
    cls.className = QStringLiteral("TfrmCKDepart");
    cls.caption = QStringLiteral("Teardown Bill");
    cls.factory = [](QWidget *owner) -> QWidget * { return new TfrmCKKitBill(QStringLiteral("TfrmCKDepart"), owner); };
    return cls;
}

// The descriptor's rules come first, and their refusal ends the check. An empty result means the
// bill is valid; an empty or non-numeric Quantity reads as 0 and is refused here.
QString TfrmCKKitBill::ValidateBill(DataSet &header, DataSet &lines)
{
    const QString invalid = TfrmStockBill::ValidateBill(header, lines);
    if (!invalid.isEmpty())
        return invalid;
    // Kits are counted in whole positive numbers of kits: 0 or less posts nothing sensible.
    if (header.value(kQuantity).toDouble() <= 0) {
        ShowError(m_traits.zeroQuantity);
        suidbQuantity->setFocus();
        return m_traits.zeroQuantity;
    }
    return {};
}

void TfrmCKKitBill::SetsuiToolar(int State)
{
    // The base goes first, so the read-only state set below is the one that stands.
    TfrmStockBill::SetsuiToolar(State);
    suidbGoodsName->setReadOnly(State == tsBrowse);
    suidbQuantity->setReadOnly(State == tsBrowse);
}

void TfrmCKKitBill::dtsMainAfterOpen()
{
    TfrmStockBill::dtsMainAfterOpen();
    if (dtsMain->hasField(kGoodsName))
        dtsMain->onFieldChange(kGoodsName,
                               [this](DataSet &ds, const DataField &) { m_kit.PickKitGoods(ds.text(kGoodsName)); });
    if (dtsMain->hasField(kQuantity))
        dtsMain->onFieldChange(kQuantity, [this](DataSet &, const DataField &) { m_kit.ScaleKitComponents(); });
    // Stored lines are already scaled to the stored quantity: a bill opened with 3 kits starts
    // from 3, so entering 6 doubles each component.
    m_kit.dblMasterOldQty = dtsMain->isEmpty() ? 0 : dtsMain->value(kQuantity).toDouble();
}

// Names the base above TfrmStockBill, so that class's own override does not run for kit bills and
// later additions to it do not reach them.
void TfrmCKKitBill::dtsDetailAfterOpen()
{
    // The cost columns of the kit bills are shown to everyone.
    TfrmRootOrderBill::dtsDetailAfterOpen();
}

void TfrmCKKitBill::dtsDetailAfterPost()
{
    TfrmStockBill::dtsDetailAfterPost();
    // SumChanged puts the header into edit, so lines posted while the bill cannot be saved must
    // not reach it.
    if (bSave->isEnabled())
        m_kit.SumChanged();
}

// ---- Loss ------------------------------------------------------------------

TfrmCKLose::TfrmCKLose(QWidget *parent) : TfrmStockBill(QStringLiteral("TfrmCKLose"), parent)
{
    addPicker(2, 0, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(2, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(3, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
}

WindowClass TfrmCKLose::windowClass()
{
    return MakeWindowClass<TfrmCKLose>(QStringLiteral("TfrmCKLose"), QStringLiteral("Abandon Bill"),
                                       WindowKind::MdiChild, WindowOpenMode::Once);
}

// The sign comes from the stored lines: a reversal copy holding -3 with add 1 lowers LoseQty by 3.
void UpdateLoseQtyByLines(const BillPosting &posting, const QString &storeNo, const QString &orderNo, int add)
{
    UpdateCKLose(posting, storeNo, orderNo, add);
}

QStringList RegisterStockKitWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmCKKitBill::assemblyClass(), TfrmCKKitBill::teardownClass(), TfrmCKLose::windowClass()}) {
        // Copied before the move below, which may leave cls without its name. A class the registry
        // does not accept is left out of the result.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
