/*
 * Builds and runs the order window for either trade side, with captions, columns, tables and
 * refusal texts read from a TradeSide. Saving first stores the lines' cost total in the header,
 * and ValidateBill applies checks that depend on the settlement kind. Audit, anti-audit and
 * reversal take the shown order number and go through runPosting, which joins the side with the
 * login's posting routines. While lines are edited, DetailFieldChanged can keep a quantity from
 * falling below what has already been moved.
 */
#include "documents/trade/TradeOrder.h"
#include "documents/trade/TradeHeader.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/OrderPosting.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

// Removes a single leading T, so "TfrmOrder" becomes "frmOrder"; other names pass through
// unchanged.
QString formOf(const QString &windowClass)
{
    return windowClass.startsWith(QLatin1Char('T')) ? windowClass.mid(1) : windowClass;
}

// Blanks count as empty, whereas a stored 0 is a value.
bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Adds the box to the group's layout, so the group must already have one when this is called.
QCheckBox *settleBox(QGroupBox *group, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, group);
    box->setObjectName(name);
    group->layout()->addWidget(box);
    return box;
}

} // namespace

// The fields are filled by position: class, caption, header key, lines key.
BillListDialog OrderListDialog(const TradeSide &side)
{
    return {side.OrderListClass, side.OrderListCaption, side.OrderListKey, side.OrderListLinesKey};
}

// Holds `side` by reference, so it must outlive the window. Rows 2 to 6 of the header grid are
// used here, and row 7 takes the credit labels when the side asks for them.
TfrmTradeOrder::TfrmTradeOrder(const TradeSide &side, QWidget *parent)
    : TfrmRootOrderBill(formOf(side.OrderWindow), parent), m_side(side)
{
    // The side's OrderWindow must be in the catalogue, as the pointer is used at once. The
    // dictionary keys and bill type come from that row, but the table names come from the side.
    const TBillCatalogueRow *row = BillCatalogueRow(side.OrderWindow);
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = side.OrderTable;
    strDTableName = side.OrderLinesTable;
    strJBBillName = row->BillType;
    strModuleCName = side.OrderCaption;
    slstFieldNames = side.OrderFooter;
    // Gives the base the side's own wording for refusals that depend on the bill's state;
    // ShowStateRefusal decides how such a text is displayed.
    StateTexts.EmptyAudit = side.EmptyAuditRefusal;
    StateTexts.Audited = side.AuditedRefusal;
    StateTexts.NotAudited = side.NotAuditedRefusal;
    StateTexts.RedNotAudited = side.NotAuditedReversal;
    StateTexts.Reversed = side.ReversedRefusal;
    setWindowTitle(side.OrderCaption);
    lblTitle->setText(side.OrderCaption);

    suidbPartner = addPicker(2, 0, side.PartnerLabel, side.PartnerTag, side.PartnerNameColumn, side.PartnerEdit,
                             side.PartnerButton);
    suidbStoreName = addPicker(2, 1, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"),
                               QStringLiteral("suidbStoreName"), QStringLiteral("btStoreName"));
    dbDtDeleryDate = new QDateEdit(pnlMain);
    dbDtDeleryDate->setObjectName(QStringLiteral("dbDtDeleryDate"));
    dbDtDeleryDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dbDtDeleryDate->setCalendarPopup(true);
    dsMain->bind(dbDtDeleryDate, QStringLiteral("DeliveryDate"));
    addLabelled(3, 0, side.DeliveryLabel, dbDtDeleryDate);
    suidbDepartment = addPicker(3, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
                                QStringLiteral("suidbDepartment"), QStringLiteral("btDepartment"));
    suidbCounterMan = addPicker(4, 0, side.EmployeeLabel, 6, QStringLiteral("EmployeeName"),
                                QStringLiteral("suidbCounterMan"), QStringLiteral("btCounterMan"));
    suidbMemo = addBoundEdit(4, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));

    // The settlement boxes; the engine applies their rules (SettleBoxes).
    grbSelectType = new QGroupBox(pnlMain);
    grbSelectType->setObjectName(QStringLiteral("grbSelectType"));
    // A layout constructed with the group as parent installs itself there, so the pointer need not
    // be kept. It has to exist before the settleBox calls.
    new QHBoxLayout(grbSelectType);
    chkSelectStore = settleBox(grbSelectType, QStringLiteral("chkSelectStore"), side.StoreBoxCaption);
    chkSelectPay = settleBox(grbSelectType, QStringLiteral("chkSelectPay"), side.PayBoxCaption);
    chkSelectPayNStore = settleBox(grbSelectType, QStringLiteral("chkSelectPayNStore"), side.PayNStoreBoxCaption);
    grbSelectType->setEnabled(false);
    headerGrid()->addWidget(grbSelectType, 5, 0, 1, 6);

    suidbPreAmount = new QLineEdit(pnlMain);
    suidbPreAmount->setObjectName(QStringLiteral("suidbPreAmount"));
    dsMain->bind(suidbPreAmount, QStringLiteral("PreAmount"));
    addLabelled(6, 0, side.PreAmountLabel, suidbPreAmount, QStringLiteral("lblPreAmount"));
    suidbRePayType = addPicker(6, 1, side.AccountLabel, 4, QStringLiteral("RePayName"),
                               QStringLiteral("suidbRePayType"), QStringLiteral("btSelectRePay"),
                               QStringLiteral("lblRePayType"));

    if (side.CreditLabels)
        TradeHeader::AddCreditLabels(*this, headerGrid(), 7);

    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

// The cost total goes into the header before the base saves it. Totalling may post a pending line
// and so can throw; the save is then not attempted, and the error is shown and returned as a save
// error.
QString TfrmTradeOrder::SaveBill(int flag)
{
    try {
        TradeHeader::StoreCostTotal(*dtsMain, *dtsDetail);
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return TfrmRootOrderBill::SaveBill(flag);
}

// Evaluates every check up front, then reports the first that failed, so the order of the table
// decides which message the user sees. An empty result lets the save go on.
QString TfrmTradeOrder::ValidateBill(DataSet &header, DataSet &lines)
{
    // A column the header lacks reads as null and so counts as empty in the checks below.
    const auto column = [&header](const QString &name) {
        return header.hasField(name) ? header.value(name) : QVariant();
    };
    // Kind 1 needs a warehouse, kind 2 an advance and an account, kind 3 a warehouse and an
    // account. A null or missing flag becomes 0, for which none of these applies.
    const int kind = column(QStringLiteral("SettleTypeFlag")).toInt();
    bool anyLine = false;
    for (int i = 0; i < lines.recordCount() && !anyLine; ++i)
        anyLine = !emptyValue(lines.valueAt(i, QStringLiteral("GoodsNo")));
    // `text` is a reference, so the strings in the table must outlive it; they are members of the
    // side, not temporaries.
    struct Check {
        bool failed;
        const QString &text;
        QWidget *focus;
    };
    // The advance is judged by the text in the edit, the other values by the header columns. For
    // example, kind 2 with no warehouse passes the warehouse check but is refused if the advance
    // is blank.
    const Check checks[] = {
        {emptyValue(column(QStringLiteral("OrderDate"))), m_side.NoDateText, dbOrderDate},
        {emptyValue(column(m_side.PartnerColumn)), m_side.NoPartnerText, suidbPartner},
        {(kind == 3 || kind == 1) && emptyValue(column(QStringLiteral("StoreNo"))), m_side.NoStoreText,
         suidbStoreName},
        {!anyLine, m_side.NoLinesText, nullptr},
        {kind == 2 && suidbPreAmount->text().trimmed().isEmpty(), m_side.NoAdvanceText, suidbPreAmount},
        {(kind == 3 || kind == 2) && emptyValue(column(QStringLiteral("RePayType"))), m_side.NoAccountText,
         suidbRePayType},
    };
    for (const Check &check : checks) {
        if (!check.failed)
            continue;
        ShowError(check.text);
        if (check.focus)
            check.focus->setFocus();
        return check.text;
    }
    return {};
}

// Uses the same box without caption as refused postings, so both kinds of refusal look alike.
void TfrmTradeOrder::ShowStateRefusal(const QString &text)
{
    TradeHeader::Refuse(text);
}

// Wraps the login's posting routines in an OrderPosting for this side. The object exists just for
// the call, so `operation` must not keep a reference to it.
QString TfrmTradeOrder::runPosting(const std::function<QString(const OrderPosting &)> &operation)
{
    return TradeHeader::RunPosting(
        [&](const BillPosting &posting) { return operation(OrderPosting(m_side, posting)); });
}

// The number is read before the optional reload, so the audit is for the order the user was
// looking at when the action started.
QString TfrmTradeOrder::CheckBill(DataSet &, DataSet &)
{
    const QString number = ShownOrderNo();
    if (m_side.ReloadBeforeAudit)
        ReloadBill();
    return runPosting([&number](const OrderPosting &orders) { return orders.audit(number); });
}

// Needs just the order number; the data sets passed in are not used.
QString TfrmTradeOrder::UnCheckBill(DataSet &, DataSet &)
{
    const QString number = ShownOrderNo();
    return runPosting([&number](const OrderPosting &orders) { return orders.antiAudit(number); });
}

// `reverse` gets the number and a callback through which the window's BuildRedCopy handles the
// columns it is given.
QString TfrmTradeOrder::RedBill(DataSet &, DataSet &)
{
    const QString number = ShownOrderNo();
    return runPosting([this, &number](const OrderPosting &orders) {
        return orders.reverse(number, nullptr,
                              [this](const TRedCopyColumns &columns) { return BuildRedCopy(columns); });
    });
}

// The base recalculates first, then the quantity is checked against what has already been moved.
// With 4 moved, entering 3 shows the hint and sets the quantity back to 4, while entering 4 or 5
// is left alone. A side without a MovedQtyHint switches this check off, as does a line set without
// the moved column.
void TfrmTradeOrder::DetailFieldChanged(const QString &field)
{
    TfrmRootOrderBill::DetailFieldChanged(field);
    const QString quantity = QStringLiteral("Quantity");
    DataSet &lines = *dtsDetail;
    if (m_side.MovedQtyHint.isEmpty() || field.compare(quantity, Qt::CaseInsensitive) != 0 || lines.isEmpty() ||
        !lines.hasField(m_side.MovedQtyColumn))
        return;
    const double moved = lines.value(m_side.MovedQtyColumn).toDouble();
    if (moved <= lines.value(quantity).toDouble())
        return;
    ShowHint(m_side.MovedQtyHint);
    {
        // Quantity's handler is detached during the write so that setting the value back does not
        // lead into this method again. The inner block ends the detachment before the
        // recalculation that follows.
        DetachedHandlers detached(lines, {quantity});
        if (lines.state() == DataSet::State::Browse)
            lines.edit();
        lines.setValue(quantity, moved);
    }
    // The amounts follow the quantity set back.
    TfrmRootOrderBill::DetailFieldChanged(field);
}

// Unlike the stock bill window, the list is narrowed by a filter text the side provides.
void TfrmTradeOrder::bQueryExecute()
{
    QueryBillList(*this, m_side.OrderListClass, SqlCondition(m_side.OrderListFilter));
}
