/*
 * Drives the stock bill windows for beginning stock, warehouse transfer and other in/out bills. A
 * shared base window takes its tables, texts and sums from a descriptor and a catalogue row, and
 * checks a bill against the descriptor's rules. Audit, anti-audit and reversal take one path: the
 * stored header is read, a posting plan is computed from it, and the plan is executed through
 * BillPosting. The derived windows add their controls and line arithmetic, and the in/out window
 * also keeps its direction and type boxes in step with the header. Registration at the end adds
 * these windows and those of the related stock modules to the registry.
 */
#include "documents/stock/StockBills.h"
#include "documents/stock/StockKitBills.h"
#include "documents/stock/CostAdjust.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/LineCalculator.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace
{

// The window class must have a descriptor, because the reference is taken straight from the
// looked-up pointer; the assertion checks this in debug builds only.
const TStockBillDescriptor &descriptorOf(const QString &windowClass)
{
    const TStockBillDescriptor *d = StockBillDescriptor(windowClass);
    Q_ASSERT(d);
    return *d;
}

// Drops one leading capital T, so "TfrmCKMove" becomes "frmCKMove"; a name without it passes
// unchanged.
QString formOf(const QString &windowClass)
{
    return windowClass.startsWith(QLatin1Char('T')) ? windowClass.mid(1) : windowClass;
}

// NULL, empty text and text of blanks count as empty. A numeric 0 does not, because its text is
// "0".
bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Writes `value` into `field` of the current line with that field's handlers detached.
void writeLine(DataSet &lines, const QString &field, const QVariant &value)
{
    // A column the lines do not carry is skipped, so the calculations may name columns that are
    // absent from a bill's line query.
    if (!lines.hasField(field))
        return;
    DetachedHandlers detached(lines, {field});
    // A line already being inserted or edited keeps its state; only a browsed one has to be
    // switched to editing first.
    if (lines.state() == DataSet::State::Browse)
        lines.edit();
    lines.setValue(field, value);
}

// A missing column reads as 0, so a product with it becomes 0 instead of failing.
double number(const DataSet &lines, const QString &field)
{
    return lines.hasField(field) ? lines.value(field).toDouble() : 0.0;
}

} // namespace

// ---- TfrmStockBill ---------------------------------------------------------

TfrmStockBill::TfrmStockBill(const QString &windowClass, QWidget *parent)
    : TfrmRootOrderBill(formOf(windowClass), parent), m_descriptor(descriptorOf(windowClass))
{
    // The catalogue and the descriptor are looked up by the full class name, while the base
    // constructor gets the name without its T. Both lookups must succeed for a new bill class.
    const TBillCatalogueRow *row = BillCatalogueRow(windowClass);
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    strModuleCName = m_descriptor.caption;
    slstFieldNames = m_descriptor.footer;
    slstHeaderSums = m_descriptor.headerSums;
    strMasterSqlEmptyText = m_descriptor.headerDictionaryText;
    strListSqlEmptyText = m_descriptor.linesDictionaryText;
    StateTexts.EmptyAudit = m_descriptor.emptyAudit;
    StateTexts.Audited = m_descriptor.audited;
    StateTexts.NotAudited = m_descriptor.notAudited;
    setWindowTitle(m_descriptor.caption);
    lblTitle->setText(m_descriptor.caption);
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

// Runs the descriptor's rules in order and stops at the first failure, which is shown and
// returned; an empty string means the bill passed.
QString TfrmStockBill::ValidateBill(DataSet &header, DataSet &lines)
{
    for (const TStockRule &rule : m_descriptor.rules) {
        bool failed = false;
        switch (rule.kind) {
        case TStockRule::HeaderEmpty:
            // A header without the column fails this rule, unlike ColumnsEqual below, which passes
            // when either column is missing.
            failed = !header.hasField(rule.column) || emptyValue(header.value(rule.column));
            break;
        case TStockRule::ControlEmpty:
            // The name is tried as a combo box first, then as a line edit. If neither is found,
            // `failed` stays false and the rule passes.
            if (auto *box = findChild<QComboBox *>(rule.control))
                failed = box->currentText().trimmed().isEmpty();
            else if (auto *edit = findChild<QLineEdit *>(rule.control))
                failed = edit->text().trimmed().isEmpty();
            break;
        case TStockRule::ColumnsEqual:
            // The values are compared as text without regard to case, so "a01" equals "A01". Two
            // empty values are equal as well, so a HeaderEmpty rule must come earlier if its
            // message is to be the one shown.
            failed = header.hasField(rule.column) && header.hasField(rule.other) &&
                     header.value(rule.column).toString().compare(header.value(rule.other).toString(),
                                                                  Qt::CaseInsensitive) == 0;
            break;
        case TStockRule::NoLines: {
            // Starts as failed and ends at the first line with a goods. With GoodsNo empty, "G1",
            // empty, index 0 keeps the failure, index 1 clears it and the loop stops; a bill
            // without lines stays failed.
            failed = true;
            for (int i = 0; i < lines.recordCount() && failed; ++i)
                failed = emptyValue(lines.valueAt(i, QStringLiteral("GoodsNo")));
            break;
        }
        }
        if (failed) {
            ShowError(rule.text);
            if (QWidget *w = findChild<QWidget *>(rule.control))
                w->setFocus();
            return rule.text;
        }
    }
    return {};
}

// The common path of CheckBill, UnCheckBill and RedBill. Exceptions end here, so the returned text
// is the caller's sign of failure, and an empty string means the plan ran to its end.
QString TfrmStockBill::runPlan(TStockAction action, DataSet &)
{
    const QString number = ShownOrderNo();
    try {
        const BillPosting posting = BillPosting::forLogin();
        // The plan reads the stored header, which the base has locked.
        QSqlQuery q = sqlExec(posting.db(),
                              QStringLiteral("select * from %1 where OrderNo = :no").arg(sqlName(strMTableName)),
                              {{QStringLiteral("no"), number}});
        // The plan is computed from the stored row, not from the header data set passed in. If no
        // row is found, the map holds nothing but the answers added below.
        QVariantMap header;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                header.insert(q.record().fieldName(i), q.value(i));
        // Answers go in after the columns, so an answer replaces a stored value of the same name.
        // The map's keys are case-sensitive: a different spelling would add a second entry
        // instead.
        for (auto it = PlanAnswers.cbegin(); it != PlanAnswers.cend(); ++it)
            header.insert(it.key(), it.value());
        const TStockPlan plan = StockPostingPlan(m_descriptor.windowClass, action, header);
        // No check of plan.refusal is needed here, because ExecuteStockPlan throws it and the
        // catch below reports it. The copy function is passed for each action but is called only
        // by a BuildRedCopy step.
        ExecuteStockPlan(posting, plan, strMTableName, number,
                         [this] { return BuildRedCopy(m_descriptor.redCopy); });
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return {};
}

QString TfrmStockBill::CheckBill(DataSet &header, DataSet &)
{
    return runPlan(TStockAction::Audit, header);
}

QString TfrmStockBill::UnCheckBill(DataSet &header, DataSet &)
{
    return runPlan(TStockAction::AntiAudit, header);
}

QString TfrmStockBill::RedBill(DataSet &header, DataSet &)
{
    // Refuses before runPlan, so nothing is read or posted even if this is reached without the
    // toolbar button.
    if (m_descriptor.noReversal)
        return QStringLiteral("The bill can not be invalied!");
    return runPlan(TStockAction::Reversal, header);
}

void TfrmStockBill::SetsuiToolar(int State)
{
    TfrmRootOrderBill::SetsuiToolar(State);
    // Must follow the base call, so that whatever the base sets for the reversal button is
    // overridden.
    if (m_descriptor.noReversal) {
        setActionEnabled(bRed, false);
        bRed->setVisible(false);
    }
}

void TfrmStockBill::bQueryExecute()
{
    // The condition 1=1 holds for each row, so the list opens without a restriction from this
    // window.
    QueryBillList(*this, m_descriptor.listDialog.className, SqlCondition(QStringLiteral(" 1=1 ")));
}

void TfrmStockBill::dtsDetailAfterOpen()
{
    TfrmRootOrderBill::dtsDetailAfterOpen();
    ApplyCostPriceMask(dbgDetail, QStringLiteral("CKPrice"), QStringLiteral("CKAmount"));
}

// ---- Beginning stock -------------------------------------------------------

TfrmInitStoreGoods::TfrmInitStoreGoods(QWidget *parent) : TfrmStockBill(QStringLiteral("TfrmInitStoreGoods"), parent)
{
    addPicker(2, 0, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(2, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(3, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
}

WindowClass TfrmInitStoreGoods::windowClass()
{
    return MakeWindowClass<TfrmInitStoreGoods>(QStringLiteral("TfrmInitStoreGoods"),
                                               QStringLiteral("Input begining stock"), WindowKind::MdiChild,
                                               WindowOpenMode::Once);
}

void TfrmInitStoreGoods::HookDetailFields()
{
    // The base attaches its own handlers first; this adds the cost price, so that editing it also
    // reaches DetailFieldChanged.
    TfrmStockBill::HookDetailFields();
    if (dtsDetail->hasField(QStringLiteral("CKPrice")))
        dtsDetail->onFieldChange(QStringLiteral("CKPrice"),
                                 [this](DataSet &, const DataField &f) { DetailFieldChanged(f.name); });
}

void TfrmInitStoreGoods::DetailFieldChanged(const QString &field)
{
    // The base goes first so that a Quantity it changes is already in the line when the cost
    // amount is computed.
    TfrmStockBill::DetailFieldChanged(field);
    DataSet &lines = *dtsDetail;
    if (lines.isEmpty())
        return;
    // Recomputed whichever field changed: Quantity 5 at CKPrice 2.5 gives CKAmount 12.5.
    writeLine(lines, QStringLiteral("CKAmount"), number(lines, QStringLiteral("Quantity")) * number(lines, QStringLiteral("CKPrice")));
}

// ---- Warehouse transfer ----------------------------------------------------

TfrmCKMove::TfrmCKMove(QWidget *parent) : TfrmStockBill(QStringLiteral("TfrmCKMove"), parent)
{
    addPicker(2, 0, QStringLiteral("Out-Warehouse"), 7, QStringLiteral("OutStoreName"),
              QStringLiteral("suidbOutStoreName"), QStringLiteral("btSelectOutStore"));
    addPicker(2, 1, QStringLiteral("In-Warehouse"), 8, QStringLiteral("InStoreName"),
              QStringLiteral("suidbInStoreName"), QStringLiteral("btSelectInStore"));
    addPicker(3, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(4, 0, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
}

WindowClass TfrmCKMove::windowClass()
{
    return MakeWindowClass<TfrmCKMove>(QStringLiteral("TfrmCKMove"), QStringLiteral("Warehouse Allocation Bill"),
                                       WindowKind::MdiChild, WindowOpenMode::Once);
}

// Does not call the base, so a field outside this list gets no handler from here.
// DetailFieldChanged below likewise replaces the base's calculation instead of extending it.
void TfrmCKMove::HookDetailFields()
{
    DataSet &lines = *dtsDetail;
    for (const QString &field : {QStringLiteral("Quantity"), QStringLiteral("UnitQuantity"), QStringLiteral("Price"),
                                 QStringLiteral("CKPrice")})
        if (lines.hasField(field))
            lines.onFieldChange(field, [this](DataSet &, const DataField &f) { DetailFieldChanged(f.name); });
}

void TfrmCKMove::DetailFieldChanged(const QString &field)
{
    DataSet &lines = *dtsDetail;
    if (lines.isEmpty())
        return;
    // The two quantities are computed from each other, so the handlers of both stay off until the
    // method returns; writeLine alone detaches just the field it writes.
    DetachedHandlers detached(lines, {QStringLiteral("UnitQuantity"), QStringLiteral("Quantity")});
    // A unit without a size counts as the base unit.
    double rate = number(lines, QStringLiteral("UnitRate"));
    // The rate is a divisor below, and a missing or NULL UnitRate reads as 0. NaN and infinity are
    // replaced too, as they would spread into the quantities and amounts.
    if (rate == 0 || !std::isfinite(rate))
        rate = 1;
    const auto mixUnit = [&lines](double unitQuantity) {
        writeLine(lines, QStringLiteral("MixUnit"),
                  LineCalculator::NumberText(unitQuantity) + lines.text(QStringLiteral("Unit")));
    };
    if (field.compare(QLatin1String("UnitQuantity"), Qt::CaseInsensitive) == 0) {
        const double unitQuantity = number(lines, QStringLiteral("UnitQuantity"));
        // UnitQuantity is Quantity times the rate, so this direction divides: with UnitRate 12, a
        // UnitQuantity of 24 gives Quantity 2.
        writeLine(lines, QStringLiteral("Quantity"), unitQuantity / rate);
        mixUnit(unitQuantity);
    } else if (field.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) == 0) {
        // The reverse conversion: with UnitRate 12, a Quantity of 3 gives UnitQuantity 36.
        const double unitQuantity = number(lines, QStringLiteral("Quantity")) * rate;
        writeLine(lines, QStringLiteral("UnitQuantity"), unitQuantity);
        mixUnit(unitQuantity);
    }
    // Read again after the conversion, so the amounts use the new quantity. A price change skips
    // both branches and uses the quantity already there: 2 at Price 5 and CKPrice 4 gives Amount
    // 10 and CKAmount 8.
    const double quantity = number(lines, QStringLiteral("Quantity"));
    writeLine(lines, QStringLiteral("Amount"), quantity * number(lines, QStringLiteral("Price")));
    writeLine(lines, QStringLiteral("CKAmount"), quantity * number(lines, QStringLiteral("CKPrice")));
}

// ---- Other in/out ----------------------------------------------------------

TfrmCKOtherInOut::TfrmCKOtherInOut(QWidget *parent) : TfrmStockBill(QStringLiteral("TfrmCKOtherInOut"), parent)
{
    cmbInOutFlag = new QComboBox(pnlMain);
    // ValidateBill finds a rule's control by object name, so a rule about this box must use
    // exactly this name.
    cmbInOutFlag->setObjectName(QStringLiteral("cmbInOutFlag"));
    // The order matters: the index is used as the InOutFlag value, 0 in and 1 out, when types are
    // filtered and when a bill is shown. SaveBill compares the second text literally, so a changed
    // caption must be changed there too.
    cmbInOutFlag->addItems({QStringLiteral("In-Warehouse Type"), QStringLiteral("Out-Warehouse Type")});
    cmbInOutFlag->setCurrentIndex(-1);
    cmbInOutType = new QComboBox(pnlMain);
    cmbInOutType->setObjectName(QStringLiteral("cmbInOutType"));
    addLabelled(2, 0, QStringLiteral("in-and-out type"), cmbInOutFlag);
    addLabelled(2, 1, QStringLiteral("Business type"), cmbInOutType);
    addPicker(3, 0, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(3, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(4, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(4, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    OpenTypeList(-1);
    dsMain->bind(cmbInOutType, QStringLiteral("InOutTypeNo"));
    // Only the operator's choice narrows the types, never a bill being shown.
    connect(cmbInOutFlag, &QComboBox::activated, this, [this](int index) { InOutFlagChanged(index); });
    // Both boxes stay locked until SetsuiToolar reports adding or editing, and the type box until
    // a direction is picked as well.
    cmbInOutFlag->setEnabled(false);
    cmbInOutType->setEnabled(false);
}

WindowClass TfrmCKOtherInOut::windowClass()
{
    return MakeWindowClass<TfrmCKOtherInOut>(QStringLiteral("TfrmCKOtherInOut"), QStringLiteral("Other In-and-Out Bill"),
                                             WindowKind::MdiChild, WindowOpenMode::Once);
}

// Refills the type box: a negative direction lists the types of both directions, 0 or 1 only those
// with that InOutFlag. The selection is left empty, so callers reload the binding to show the
// stored type.
void TfrmCKOtherInOut::OpenTypeList(int direction)
{
    // Keeps the box silent until the method returns, so that clearing and refilling are not taken
    // for a choice of type.
    QSignalBlocker block(cmbInOutType);
    cmbInOutType->clear();
    // The condition is one of three constants; the direction is bound.
    const QString condition = direction < 0 ? QStringLiteral("1=1") : QStringLiteral("InOutFlag = :flag");
    SqlParams params;
    // The flag is bound only when the condition contains its placeholder; direction 1 gives
    // "InOutFlag = :flag" with flag 1.
    if (direction >= 0)
        params.append({QStringLiteral("flag"), direction});
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QString(strListSQL).replace(QStringLiteral("%s"), condition) +
                                  QStringLiteral(" order by STInOutTypeNo"),
                              params);
        while (q.next())
            cmbInOutType->addItem(q.record().value(QStringLiteral("Name")).toString(),
                                  q.record().value(QStringLiteral("STInOutTypeNo")));
    } catch (const std::exception &e) {
        // The error is shown but not passed on, so the constructor, which also calls this, can
        // still complete, with the type box left empty or partly filled.
        ShowError(QString::fromUtf8(e.what()));
    }
    // Qt selects the first item added to an empty combo box, which would look like a chosen type.
    cmbInOutType->setCurrentIndex(-1);
}

void TfrmCKOtherInOut::InOutFlagChanged(int index)
{
    // An enabled Save button serves as the sign that the bill is being edited; otherwise the
    // choice must not touch the header.
    if (!bSave->isEnabled() || index < 0)
        return;
    cmbInOutType->setEnabled(true);
    OpenTypeList(index);
    // A type of the other direction no longer fits the bill.
    if (!dtsMain->isEmpty() && dtsMain->hasField(QStringLiteral("InOutTypeNo"))) {
        if (dtsMain->state() == DataSet::State::Browse)
            dtsMain->edit();
        dtsMain->setValue(QStringLiteral("InOutTypeNo"), QVariant());
    }
    // Comes after the type is cleared, so the box is loaded from the empty value and not from a
    // type the narrowed list may lack.
    dsMain->load();
}

// The direction box is not bound to the header, so its choice is written to InOutFlag here, before
// the base saves. With no direction chosen, the stored flag is left as it is.
QString TfrmCKOtherInOut::SaveBill(int flag)
{
    const QString direction = cmbInOutFlag->currentText().trimmed();
    if (!direction.isEmpty() && !dtsMain->isEmpty()) {
        if (dtsMain->state() == DataSet::State::Browse)
            dtsMain->edit();
        dtsMain->setValue(QStringLiteral("InOutFlag"), direction == QLatin1String("Out-Warehouse Type") ? 1 : 0);
    }
    return TfrmStockBill::SaveBill(flag);
}

void TfrmCKOtherInOut::SetsuiToolar(int State)
{
    TfrmStockBill::SetsuiToolar(State);
    // A new bill starts without a direction, while editing keeps the one shown. In both states the
    // type stays locked until a direction is picked, which also clears the old type.
    if (State == tsAdd) {
        cmbInOutFlag->setEnabled(true);
        cmbInOutFlag->setCurrentIndex(-1);
        cmbInOutType->setEnabled(false);
    } else if (State == tsEdit) {
        cmbInOutFlag->setEnabled(true);
        cmbInOutType->setEnabled(false);
    } else if (State == tsBrowse) {
        cmbInOutFlag->setEnabled(false);
        cmbInOutType->setEnabled(false);
    }
}

void TfrmCKOtherInOut::dtsMainAfterOpen()
{
    TfrmStockBill::dtsMainAfterOpen();
    // Every type, so the stored one shows whatever was chosen before.
    OpenTypeList(-1);
    // Refilling has emptied the selection, so the binding is loaded again to pick the bill's
    // stored type from the full list.
    dsMain->load();
    int index = -1;
    if (!dtsMain->isEmpty() && dtsMain->hasField(QStringLiteral("InOutFlag"))) {
        const QVariant flag = dtsMain->value(QStringLiteral("InOutFlag"));
        // NULL is shown as direction in, the same as 0. Another value, say 2, leaves the box
        // empty, and SaveBill then does not overwrite it.
        if (flag.isNull() || flag.toInt() == 0)
            index = 0;
        else if (flag.toInt() == 1)
            index = 1;
    }
    cmbInOutFlag->setCurrentIndex(index);
}

// ---- Registration ----------------------------------------------------------

QStringList RegisterStockWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmInitStoreGoods::windowClass(), TfrmCKMove::windowClass(),
                            TfrmCKOtherInOut::windowClass()}) {
        // The name is copied first because the next statement moves the class record away.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    // The related modules register their own windows and return the names they added, so the
    // result covers them too.
    added << RegisterStockKitWindows();
    added << RegisterStocktakingWindows();
    added << RegisterCostAdjustWindows();
    added << RegisterBillListWindows(StockBillListDialogs());
    return added;
}
