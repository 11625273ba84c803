/*
 * Fills in, checks and posts the bill that takes the products of a production order into stock.
 * FillFromOrder copies the order's open quantity and its unused materials into the bill, SaveBill
 * derives the unit cost from the lines, and PostInStoreBill carries out the steps that
 * InStorePostingPlan lists for an audit, its undoing or a reversal. The steps read the stored bill
 * by its number, so it must be saved before it is posted. Inside the posting a refusal is a thrown
 * DbError; the window's methods turn it into a text, where an empty text means success.
 */
#include "documents/production/InStoreOrder.h"
#include "documents/production/ManuOrder.h"
#include "documents/production/MaterialBills.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/stock/StockBillFlow.h"
#include "documents/stock/StockKitBills.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolBar>

namespace
{
const QString kClass = QStringLiteral("TfrmSCInStoreOrder");
const QString kCaption = QStringLiteral("生产验收入库单");
const QString kTable = QStringLiteral("SCInStoreOrder");

// Null, an empty text and blanks count as empty. A number 0 does not, since it reads "0";
// ValidateBill therefore tests the quantity a second time.
bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Shows the text, moves the focus and returns the same text, so a check can refuse in a single
// return. The widget may be null, which findChild gives for a name it does not find.
QString refuse(QWidget *focus, const QString &text)
{
    ShowError(text);
    if (focus)
        focus->setFocus();
    return text;
}

// Quantity and amount change sign in header and lines, while CKPrice is not listed and keeps its
// own. The amount thus still fits: 5 at 10 gives 50, and -5 at 10 gives -50.
TRedCopyColumns redCopy()
{
    TRedCopyColumns c;
    c.NegatedHeader = {QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    c.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    c.MemoPrefix = QStringLiteral("冲红单据[");
    return c;
}

// The order's stocked-in quantity and its lines' used quantities move by the
// stored bill `bill` (a copy's quantities are negated): add or take back.
// Each statement is checked to reach its rows.
void updateManuOrderQty(const BillPosting &p, const QString &bill, bool add)
{
    QSqlQuery h = sqlExec(p.db(), QStringLiteral("select coalesce(ManuOrderNo, ''), coalesce(Quantity, 0)"
                                                 " from SCInStoreOrder where OrderNo = :no"),
                          {{QStringLiteral("no"), bill}});
    // The sums are read from the stored bill, so a bill number that is not in the table stops the
    // posting here.
    if (!h.next())
        throw DbError(QStringLiteral("The bill %1 does not exist.").arg(bill));
    const QString order = h.value(0).toString();
    // A bill without a production order has nothing to move and is not an error at this point.
    if (order.isEmpty())
        return;
    // The sign is applied to the stored quantity. Taking back a bill of 5 moves the order by -5,
    // and adding a reversal copy, stored as -5, moves it by -5 as well.
    const double sign = add ? 1 : -1;
    const SqlParams key{{QStringLiteral("mo"), order}};
    // Exactly one order must be reached; with 0 rows the order is gone, and the throw stops the
    // posting.
    if (sqlCommand(p.db(), QStringLiteral("update SCManuOrder set InStoreQty = coalesce(InStoreQty, 0) + :q"
                                          " where OrderNo = :mo"),
                   {{QStringLiteral("q"), sign * h.value(1).toDouble()}, {QStringLiteral("mo"), order}}) != 1)
        throw DbError(QStringLiteral("生产单[") + order + QStringLiteral("]不存在！"));
    // Runs after the update above because it compares the new InStoreQty: with 100 ordered and 60
    // stocked in, a bill of 40 reaches 100 and the condition holds.
    sqlCommand(p.db(), QStringLiteral("update SCManuOrder set InAllFlag = 1 where coalesce(InStoreQty, 0) >="
                                      " coalesce(Quantity, 0) and OrderNo = :mo"),
               key);
    const SqlParams lines{{QStringLiteral("sign"), sign}, {QStringLiteral("mo"), order}, {QStringLiteral("no"), bill}};
    // Counts the different material lines of the order that the bill refers to. Bill lines with
    // the serial numbers 1, 1 and 2 give 2, the number of order lines the update has to reach.
    const int wanted = sqlScalar(p.db(),
                                 QStringLiteral("select count(distinct OrderSerialNo) from SCInStoreOrderDetail"
                                                " where OrderNo = :no and OrderSerialNo is not null"),
                                 {{QStringLiteral("no"), bill}})
                           .toInt();
    // The bill lines are summed per serial number first, because an update joined to several rows
    // for one target line would apply just one of them. Two lines of 3 and 4 for serial number 1
    // move its UsedQty by 7.
    const int moved = sqlCommand(
        p.db(),
        QStringLiteral("update SCManuOrderDetail d set UsedQty = coalesce(d.UsedQty, 0) + :sign * s.q"
                       " from (select OrderSerialNo, sum(coalesce(Quantity, 0)) as q from SCInStoreOrderDetail"
                       " where OrderNo = :no and OrderSerialNo is not null group by OrderSerialNo) s"
                       " where d.OrderNo = :mo and d.SerialNo = s.OrderSerialNo"),
        lines);
    // Fewer rows than wanted means that a material line named in the bill is no longer in the
    // order, and the posting is stopped.
    if (moved != wanted)
        throw DbError(QStringLiteral("生产单[") + order + QStringLiteral("]的材料行不存在！"));
}
} // namespace

// The flag reads differently by kind: for the cost and stock steps 0 is in and 1 is out, while for
// the order quantity 1 adds and 0 takes back. BuildRedCopy does not use it.
QString TInStoreStep::describe() const
{
    const QString dir = flag == 0 ? QStringLiteral("in") : QStringLiteral("out");
    switch (kind) {
    case BuildRedCopy: return QStringLiteral("BuildRedCopy");
    case UpdateCostPrice: return QStringLiteral("UpdateCostPrice(%1)").arg(dir);
    case ProductStock: return QStringLiteral("ProductStock(%1)").arg(dir);
    case UpdateManuOrderQty:
        return QStringLiteral("UpdateManuOrderQty(%1)").arg(flag == 1 ? QStringLiteral("add") : QStringLiteral("take back"));
    }
    return {};
}

// Lists the steps without running them. An audit goes in, in, add, and undoing it keeps the order
// of the steps but turns each flag round. A reversal first builds the copy and then posts it with
// the flags of an audit, since the copy's negated quantities already turn the effect round: -5
// going in.
QList<TInStoreStep> InStorePostingPlan(TInStoreAction action)
{
    QList<TInStoreStep> steps;
    const bool back = action == TInStoreAction::AntiAudit;
    if (action == TInStoreAction::Reversal)
        steps << TInStoreStep{TInStoreStep::BuildRedCopy, 0};
    steps << TInStoreStep{TInStoreStep::UpdateCostPrice, back ? 1 : 0}
          << TInStoreStep{TInStoreStep::ProductStock, back ? 1 : 0}
          << TInStoreStep{TInStoreStep::UpdateManuOrderQty, back ? 0 : 1};
    return steps;
}

// Runs the plan for one bill and returns the number of the reversal copy, or an empty text for the
// other two actions. Each failing step throws, so the steps after it do not run.
QString PostInStoreBill(const BillPosting &posting, TInStoreAction action, const QString &orderNo,
                        const std::function<QString()> &buildCopy)
{
    if (action == TInStoreAction::Audit) {
        // The order stays audited and finished until this audit commits.
        const QString order =
            sqlScalar(posting.db(), QStringLiteral("select coalesce(ManuOrderNo, '') from SCInStoreOrder where OrderNo = :no"),
                      {{QStringLiteral("no"), orderNo}})
                .toString();
        // The row lock of "for update" holds the order's state for the rest of the transaction. If
        // the order is not found there is no value, which reads as false and is refused like an
        // order that is unaudited or unfinished.
        const bool open = sqlScalar(posting.db(),
                                    QStringLiteral("select coalesce(CheckFlag, 0) = 1 and coalesce(InAllFlag, 0) = 1"
                                                   " from SCManuOrder where OrderNo = :mo for update"),
                                    {{QStringLiteral("mo"), order}})
                              .toBool();
        if (!open)
            throw DbError(QStringLiteral("生产单[") + order + QStringLiteral("]不存在、未审核或未完工，不能入库！"));
    }
    QString copy;
    // target is the bill the steps work on: the given one at first, the copy once a reversal has
    // built it.
    QString target = orderNo;
    posting.SetStockBill(kTable, target);
    for (const TInStoreStep &s : InStorePostingPlan(action)) {
        switch (s.kind) {
        case TInStoreStep::BuildRedCopy:
            // The window passes its own way of building the copy; without one it is built here
            // from the stored bill with the same columns.
            copy = buildCopy ? buildCopy() : BuildRedCopy(posting.db(), kTable, orderNo, posting.operatorName(), redCopy());
            target = copy;
            // The posting was set to the original bill above and has to be pointed at the copy
            // before the stock steps run.
            posting.SetStockBill(kTable, target);
            break;
        case TInStoreStep::UpdateCostPrice:
        case TInStoreStep::ProductStock: {
            // The assembly bill's kit steps: the header's goods, warehouse,
            // quantity and cost price; stock leaving is refused per the
            // negative-stock option.
            TStockStep step;
            // Only these two kinds share this case, so whatever is not the cost step is the stock
            // step.
            step.kind = s.kind == TInStoreStep::UpdateCostPrice ? TStockStep::UpdateCostPrice : TStockStep::KitStock;
            step.inOutFlag = s.flag;
            ExecuteStockKitStep(posting, step, kTable, target);
            break;
        }
        case TInStoreStep::UpdateManuOrderQty: updateManuOrderQty(posting, target, s.flag == 1); break;
        }
    }
    return copy;
}

// ---- Window -------------------------------------------------------------------

TfrmSCInStoreOrder::TfrmSCInStoreOrder(QWidget *parent) : TfrmRootOrderBill(kClass.mid(1), parent)
{
    // The SQL keys, the table names and the bill type come from the catalogue, so a row for kClass
    // must exist before the window is built.
    const TBillCatalogueRow *row = BillCatalogueRow(kClass);
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    strModuleCName = kCaption;
    strMasterSqlEmptyText = QStringLiteral("生成主表SQL时为空");
    strListSqlEmptyText = QStringLiteral("生成细表SQL时为空");
    StateTexts.EmptyAudit = QStringLiteral("空单不能审核！");
    StateTexts.Audited = QStringLiteral("该单已审核，不能再次审核。");
    StateTexts.Reversed = QStringLiteral("该单已冲红，不能再次冲红。");
    setWindowTitle(kCaption);
    lblTitle->setText(kCaption);
    // The kit helper works directly on the header and line data sets of this window, so changes it
    // makes are seen by the bill at once.
    m_kit = std::make_unique<TKitComponents>(*dtsMain, *dtsDetail,
                                             TKitComponents::Texts{QString(), QStringLiteral("成品数量不能为0！")});

    addPicker(2, 0, QStringLiteral("部门车间"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(2, 1, QStringLiteral("生产工人"), 60, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addPicker(3, 0, QStringLiteral("验收仓库"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addBoundEdit(3, 1, QStringLiteral("生产单"), QStringLiteral("ManuOrderNo"), QStringLiteral("suidbManuOrderNo"),
                 true);
    addBoundEdit(4, 0, QStringLiteral("商品"), QStringLiteral("GoodsName"), QStringLiteral("suidbGoodsName"), true);
    addBoundEdit(4, 1, QStringLiteral("规格"), QStringLiteral("Model"), QStringLiteral("suidbModel"), true);
    addBoundEdit(5, 0, QStringLiteral("单位"), QStringLiteral("BaseUnit"), QStringLiteral("suidbBaseUnit"), true);
    // The edit is kept in a member because the kit helper and ValidateBill both send the focus to
    // it.
    suidbQuantity = addBoundEdit(5, 1, QStringLiteral("入库数量"), QStringLiteral("Quantity"),
                                 QStringLiteral("suidbQuantity"));
    addBoundEdit(6, 0, QStringLiteral("生产数量"), QStringLiteral("ManuQuantity"), QStringLiteral("suidbManuQuantity"),
                 true);
    addBoundEdit(6, 1, QStringLiteral("备注"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    m_kit->focusQuantity = [this] { suidbQuantity->setFocus(); };

    btBB = ToolBar->addAction(QStringLiteral("选生产单"));
    btBB->setObjectName(QStringLiteral("btBB"));
    connect(btBB, &QAction::triggered, this, [this] { btBBClick(); });
    // Held as a function so that the choice can be replaced. btBBClick takes an empty result as
    // nothing chosen.
    chooseOrder = [this](const SqlCondition &filter) {
        return ChooseBillNo(SCManuListDialog().className, filter, this, true);
    };
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

// Defined here because a unique_ptr such as m_kit needs the complete type to delete its object.
TfrmSCInStoreOrder::~TfrmSCInStoreOrder() = default;

WindowClass TfrmSCInStoreOrder::windowClass()
{
    return MakeWindowClass<TfrmSCInStoreOrder>(kClass, kCaption, WindowKind::MdiChild, WindowOpenMode::Once);
}

void TfrmSCInStoreOrder::dtsMainAfterOpen()
{
    TfrmRootOrderBill::dtsMainAfterOpen();
    // A new header quantity rescales the material lines. Code that writes Quantity together with
    // finished lines has to detach this handler, as FillFromOrder does.
    if (dtsMain->hasField(QStringLiteral("Quantity")))
        dtsMain->onFieldChange(QStringLiteral("Quantity"), [this](DataSet &, const DataField &) {
            m_kit->ScaleKitComponents();
        });
    // Notes the quantity that the loaded lines belong to, as the starting point for later changes;
    // an empty header counts as 0.
    m_kit->dblMasterOldQty = dtsMain->isEmpty() ? 0 : dtsMain->value(QStringLiteral("Quantity")).toDouble();
}

// Lets the operator choose a production order and fills the bill from it. An enabled save button
// is the sign that the bill is being edited, and the workshop must be known because the list is
// limited to it.
void TfrmSCInStoreOrder::btBBClick()
{
    if (!bSave->isEnabled()) {
        ShowHint(QStringLiteral("单据不在编辑状态，不能选生产单！"));
        return;
    }
    const QString workshop = dtsMain->isEmpty() ? QString() : dtsMain->value(QStringLiteral("DepartmentNo")).toString();
    if (workshop.trimmed().isEmpty()) {
        ShowHint(QStringLiteral("请选择部门车间！"));
        return;
    }
    // Offers finished and audited orders of the workshop. PostInStoreBill tests the same two flags
    // again at the audit, as they may change in between.
    const QString number = chooseOrder(
        SqlCondition(QStringLiteral(" coalesce(InAllFlag,0)=1 And CheckFlag=1 And DepartmentNo = :workshop "),
                     {{QStringLiteral("workshop"), workshop}}));
    if (!number.isEmpty())
        FillFromOrder(number);
}

// Replaces the header's goods and the material lines with those of the order. If a line already
// refers to the order, compared without regard to case, it only gives a hint, so quantities edited
// since are not overwritten.
void TfrmSCInStoreOrder::FillFromOrder(const QString &orderNo)
{
    for (int r = 0; r < dtsDetail->recordCount(); ++r)
        if (dtsDetail->valueAt(r, QStringLiteral("RelateOrderNo")).toString().compare(orderNo, Qt::CaseInsensitive) == 0) {
            ShowHint(QStringLiteral("该单已选过！"));
            return;
        }
    const QSqlDatabase db = BillPosting::forLogin().db();
    QSqlQuery h = sqlExec(db,
                          QStringLiteral("select o.GoodsNo, g.GoodsName, g.Model, g.BaseUnit,"
                                         " coalesce(o.Quantity, 0) - coalesce(o.InStoreQty, 0), o.Quantity"
                                         " from SCManuOrder o left join JBGoods g on g.GoodsNo = o.GoodsNo"
                                         " where o.OrderNo = :no"),
                          {{QStringLiteral("no"), orderNo}});
    if (!h.next())
        return;
    // What is still to be stocked in: 100 ordered with 40 received gives 60.
    const double quantity = h.value(4).toDouble();
    {
        // With the handlers active, writing Quantity would rescale the old lines, which are
        // replaced further down. The block ends after the post so that the handlers are detached
        // for the header only.
        DetachedHandlers detached(*dtsMain, {QStringLiteral("GoodsNo"), QStringLiteral("GoodsName"),
                                             QStringLiteral("Model"), QStringLiteral("BaseUnit"),
                                             QStringLiteral("ManuOrderNo"), QStringLiteral("Quantity"),
                                             QStringLiteral("ManuQuantity")});
        if (dtsMain->state() == DataSet::State::Browse)
            dtsMain->edit();
        dtsMain->setValue(QStringLiteral("GoodsNo"), h.value(0));
        dtsMain->setValue(QStringLiteral("GoodsName"), h.value(1));
        dtsMain->setValue(QStringLiteral("Model"), h.value(2));
        dtsMain->setValue(QStringLiteral("BaseUnit"), h.value(3));
        dtsMain->setValue(QStringLiteral("ManuOrderNo"), orderNo);
        dtsMain->setValue(QStringLiteral("Quantity"), quantity);
        // This is the order's full quantity for display, while Quantity holds the open part.
        dtsMain->setValue(QStringLiteral("ManuQuantity"), h.value(5));
        dtsMain->post();
    }
    // The materials issued for the order and not yet consumed.
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("select l.SerialNo, l.GoodsNo, g.GoodsCode, g.GoodsName, g.BarCode, g.Model,"
                                         " g.BaseUnit, coalesce(g.CostPrice, 0),"
                                         " coalesce(l.TakeQuantity, 0) - coalesce(l.UsedQty, 0),"
                                         " coalesce(l.TakeQuantity, 0), coalesce(l.UsedQty, 0)"
                                         " from SCManuOrderDetail l join JBGoods g on g.GoodsNo = l.GoodsNo"
                                         " where l.OrderNo = :no order by l.SerialNo"),
                          {{QStringLiteral("no"), orderNo}});
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        // The 11 values follow the select list and are used by position below: 0 the serial
        // number, 1 to 6 the goods texts, 7 the price, 8 the unused quantity, 9 taken and 10 used.
        for (int i = 0; i < 11; ++i)
            row << q.value(i);
        rows << row;
    }
    if (!rows.isEmpty()) {
        FrozenControls frozen(*dtsDetail);
        DetachedHandlers detached(*dtsDetail, {QStringLiteral("GoodsName"), QStringLiteral("GoodsCode"),
                                               QStringLiteral("Quantity"), QStringLiteral("CKPrice"),
                                               QStringLiteral("CKAmount"), QStringLiteral("Unit")});
        // A line still being edited is given up, since the old lines are all deleted next.
        if (dtsDetail->state() != DataSet::State::Browse)
            dtsDetail->cancel();
        dtsDetail->first();
        while (!dtsDetail->isEmpty())
            dtsDetail->deleteRow();
        const QStringList fields{QStringLiteral("GoodsNo"), QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"),
                                 QStringLiteral("BarCode"), QStringLiteral("Model"), QStringLiteral("BaseUnit")};
        for (const QVariantList &r : rows) {
            dtsDetail->append();
            // The index is shifted by one because r[0] is the serial number; a field that the line
            // query does not have is passed over.
            for (int i = 0; i < fields.size(); ++i)
                if (dtsDetail->hasField(fields[i]))
                    dtsDetail->setValue(fields[i], r[i + 1]);
            // For 10 taken and 4 used the line gets 6; at a price of 2.5 its amount is 15.
            const double price = r[7].toDouble(), used = r[8].toDouble();
            dtsDetail->setValue(QStringLiteral("CKPrice"), price);
            dtsDetail->setValue(QStringLiteral("Quantity"), used);
            dtsDetail->setValue(QStringLiteral("CKAmount"), price * used);
            dtsDetail->setValue(QStringLiteral("TakeQuantity"), r[9]);
            dtsDetail->setValue(QStringLiteral("UsedQty"), r[10]);
            dtsDetail->setValue(QStringLiteral("RelateOrderNo"), orderNo);
            // The link back to the order's material line. updateManuOrderQty finds the line by
            // this number, and a line without it moves no UsedQty.
            dtsDetail->setValue(QStringLiteral("OrderSerialNo"), r[0]);
            if (dtsDetail->hasField(QStringLiteral("Unit")))
                dtsDetail->setValue(QStringLiteral("Unit"), r[6]);
            dtsDetail->post();
        }
        // The blank lines come last, so the materials stand at the top without gaps.
        PadDataSetRows(*dtsDetail, PadLineCount);
    }
    // The new lines already fit this quantity. Without resetting the old one, the next change of
    // the quantity would start from that of the previous content.
    m_kit->dblMasterOldQty = quantity;
    m_kit->SumChanged();
    if (dtsMain->state() != DataSet::State::Browse)
        dtsMain->post();
    dsMain->load();
}

// Returns the text of the first rule broken, with the focus moved to its field, or an empty text
// when the header passes. The lines are not looked at.
QString TfrmSCInStoreOrder::ValidateBill(DataSet &header, DataSet &)
{
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, QStringLiteral("开单日期不能为空！"));
    if (emptyValue(header.value(QStringLiteral("StoreNo"))))
        return refuse(findChild<QLineEdit *>(QStringLiteral("suidbStoreName")), QStringLiteral("仓库不能为空！ "));
    if (emptyValue(header.value(QStringLiteral("GoodsNo"))))
        return refuse(findChild<QLineEdit *>(QStringLiteral("suidbGoodsName")), QStringLiteral("商品不能为空！ "));
    if (emptyValue(header.value(QStringLiteral("Quantity"))))
        return refuse(suidbQuantity, QStringLiteral("入库数量不能为空！ "));
    // The unit cost is the materials' cost per product: no product, no cost.
    if (header.value(QStringLiteral("Quantity")).toDouble() <= 0)
        return refuse(suidbQuantity, QStringLiteral("入库数量必须大于0！"));
    return {};
}

// Works out the cost before the base class stores the bill. The line amounts are summed into the
// header first, because the unit cost is taken from that sum: amounts of 15 and 45 for 12 products
// give 60 / 12 = 5.
QString TfrmSCInStoreOrder::SaveBill(int flag)
{
    if (intEdit == 1 || intEdit == 2) {
        StoreLinesSum(*dtsMain, *dtsDetail, QStringLiteral("CKAmount"));
        const double quantity = dtsMain->isEmpty() ? 0 : dtsMain->value(QStringLiteral("Quantity")).toDouble();
        // Keeps the division away from a quantity of 0; CKPrice then stays as it was.
        if (quantity > 0) {
            DetachedHandlers detached(*dtsMain, {QStringLiteral("CKPrice")});
            dtsMain->edit();
            dtsMain->setValue(QStringLiteral("CKPrice"), dtsMain->value(QStringLiteral("CKAmount")).toDouble() / quantity);
            dtsMain->post();
        }
    }
    return TfrmRootOrderBill::SaveBill(flag);
}

// Common path of audit, its undoing and reversal. The copy's number is not needed here, and an
// exception becomes the shown error text that the three callers pass on.
QString TfrmSCInStoreOrder::post(TInStoreAction action)
{
    try {
        PostInStoreBill(BillPosting::forLogin(), action, ShownOrderNo(), [this] { return BuildRedCopy(redCopy()); });
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return {};
}

// The data sets are left unnamed here and in the two methods below because the posting reads the
// stored bill by ShownOrderNo and not the rows on screen.
QString TfrmSCInStoreOrder::CheckBill(DataSet &, DataSet &)
{
    return post(TInStoreAction::Audit);
}

QString TfrmSCInStoreOrder::UnCheckBill(DataSet &, DataSet &)
{
    return post(TInStoreAction::AntiAudit);
}

QString TfrmSCInStoreOrder::RedBill(DataSet &, DataSet &)
{
    return post(TInStoreAction::Reversal);
}

void TfrmSCInStoreOrder::ShowStateRefusal(const QString &text)
{
    // A refused state is shown as information with an empty title, not as an error.
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
}

void TfrmSCInStoreOrder::bQueryExecute()
{
    // The condition 1=1 holds for each row, so the list opens without a restriction.
    QueryBillList(*this, SCInStoreListDialog().className, SqlCondition(QStringLiteral(" 1=1 ")));
}

// Names the list window, its caption and the keys of its header and line queries; bQueryExecute
// takes the class name from here.
BillListDialog SCInStoreListDialog()
{
    return {QStringLiteral("TfrmSelectSCInstore"), QStringLiteral("选择生产入库单"), QStringLiteral("SQLSelectSCInStore"),
            QStringLiteral("SQLSelectSCInStoreDetail")};
}
