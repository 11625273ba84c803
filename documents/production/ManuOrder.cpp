/*
 * Runs the entry form of a production order: one finished product in the header, the materials for
 * it in the lines. Picking a product loads its components into the lines and changing the quantity
 * rescales them; both go through the shared kit helper, whose old quantity must match what the
 * lines currently stand for. The validation hook returns an empty text to let the action go on, or
 * the refusal text to stop it. Auditing adds the order's quantity to its master plan's
 * ManuQuantity and the anti-audit subtracts it again. Finishing is a separate step on an audited
 * order, written straight to the table and followed by a reload.
 */
#include "documents/production/ManuOrder.h"
#include "documents/production/MaterialBills.h"
#include "documents/production/ProductionPlan.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/LoginContext.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/stock/StockKitBills.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

namespace
{
// Serves both as the key of the catalogue row and as the window class name; the base constructor
// receives it without its leading T.
const QString kClass = QStringLiteral("TfrmSCManuOrder");
const QString kGoodsName = QStringLiteral("GoodsName");
const QString kQuantity = QStringLiteral("Quantity");
const QString kCKPrice = QStringLiteral("CKPrice");
const QString kCKAmount = QStringLiteral("CKAmount");

// Null, an empty text and blanks alone count as empty. A numeric 0 reads as "0" and so counts as
// filled in.
bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Shows the message, moves the focus and hands the same text back, so a check can refuse in one
// return statement. The focus may be null, as when findChild finds no such edit; then the message
// alone appears.
QString refuse(QWidget *focus, const QString &text)
{
    ShowError(text);
    if (focus)
        focus->setFocus();
    return text;
}

// The header's CKPrice stays the product's cost price while the kit helpers
// rescale the lines (they would write the materials' cost per product).
class KeepPrice
{
public:
    // Captures the price at construction, so the guard has to be created before the kit call it
    // protects and after any step that is meant to set a new price.
    explicit KeepPrice(DataSet &header)
        : m_header(header), m_price(header.isEmpty() ? QVariant() : header.value(kCKPrice))
    {
    }
    // Puts the captured price back when the scope ends, which is after the kit helper has done its
    // writing.
    ~KeepPrice()
    {
        // Without a current row there is nothing to write the price to.
        if (m_header.isEmpty())
            return;
        // The write is a restoration, not a user's change, so CKPrice's handlers are detached
        // while it happens.
        DetachedHandlers detached(m_header, {kCKPrice});
        // A value can be set only while the row is being edited; a row already in edit or insert
        // keeps its state.
        if (m_header.state() == DataSet::State::Browse)
            m_header.edit();
        m_header.setValue(kCKPrice, m_price);
    }

private:
    DataSet &m_header;
    QVariant m_price;
};

// Date and date-time values are converted directly, dropping the time. Other values are read as
// text from their first ten characters: "2024-03-05 08:30:00" gives 2024-03-05. Text that is not
// an ISO date gives an invalid QDate.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}
} // namespace

// Takes the SQL keys, table names and bill type from the catalogue, then adds this bill's own
// fields and buttons to the layout the base has built.
TfrmSCManuOrder::TfrmSCManuOrder(QWidget *parent) : TfrmRootOrderBill(kClass.mid(1), parent)
{
    // The row is dereferenced right below, so the catalogue must contain an entry under this class
    // name.
    const TBillCatalogueRow *row = BillCatalogueRow(kClass);
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    strModuleCName = QStringLiteral("加工单");
    strMasterSqlEmptyText = QStringLiteral("生成主表SQL时为空");
    strListSqlEmptyText = QStringLiteral("生成细表SQL时为空");
    StateTexts.EmptyAudit = QStringLiteral("空单不能审核！");
    StateTexts.Audited = QStringLiteral("该单已审核，不能再次审核。");
    setWindowTitle(QStringLiteral("加工单"));
    lblTitle->setText(QStringLiteral("加 工 单"));
    // The helper is bound to this form's own header and line sets, so it has to exist before
    // dtsMainAfterOpen or a change handler uses it.
    m_kit = std::make_unique<TKitComponents>(*dtsMain, *dtsDetail,
                                             TKitComponents::Texts{QString(), QStringLiteral("成品数量不能为0！")});

    addPicker(2, 0, QStringLiteral("部门车间"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(2, 1, QStringLiteral("生产工人"), 60, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    suidbGoodsName = addBoundEdit(3, 0, QStringLiteral("商品"), kGoodsName, QStringLiteral("suidbGoodsName"));
    btSelectGoods = new QToolButton(pnlMain);
    btSelectGoods->setObjectName(QStringLiteral("btSelectGoods"));
    btSelectGoods->setText(QStringLiteral("......."));
    headerGrid()->addWidget(btSelectGoods, 3, 2);
    // Passes the name already shown as the search text, or an empty one when no row is open;
    // PickProduct then returns without doing anything.
    connect(btSelectGoods, &QToolButton::clicked, this, [this] {
        PickProduct(dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(kGoodsName) : QString());
    });
    addBoundEdit(3, 1, QStringLiteral("规格"), QStringLiteral("Model"), QStringLiteral("suidbModel"), true);
    addBoundEdit(4, 0, QStringLiteral("单位"), QStringLiteral("BaseUnit"), QStringLiteral("suidbBaseUnit"), true);
    suidbQuantity = addBoundEdit(4, 1, QStringLiteral("生产数量"), kQuantity, QStringLiteral("suidbQuantity"));
    suidbBeginDate = addBoundEdit(5, 0, QStringLiteral("开工日期"), QStringLiteral("BeginDate"),
                                  QStringLiteral("suidbBeginDate"));
    suidbEndDate = addBoundEdit(5, 1, QStringLiteral("完工日期"), QStringLiteral("EndDate"),
                                QStringLiteral("suidbEndDate"));
    suidbMPlanOrderNo = addBoundEdit(6, 0, QStringLiteral("主生产计划单"), QStringLiteral("MPlanOrderNo"),
                                     QStringLiteral("suidbMPlanOrderNo"), true);
    addBoundEdit(6, 1, QStringLiteral("已入库数量"), QStringLiteral("InStoreQty"), QStringLiteral("suidbInStoreQty"),
                 true);
    addBoundEdit(7, 0, QStringLiteral("备注"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    chkInAllFlag = new QCheckBox(QStringLiteral("生产完工"), pnlMain);
    chkInAllFlag->setObjectName(QStringLiteral("chkInAllFlag"));
    dsMain->bind(chkInAllFlag, QStringLiteral("InAllFlag"));
    // Display only: this form changes the flag by SQL, in btAAClick and UnCheckBill, not through
    // the box.
    chkInAllFlag->setEnabled(false);
    addLabelled(7, 1, QString(), chkInAllFlag);
    m_kit->focusQuantity = [this] { suidbQuantity->setFocus(); };

    btBB = ToolBar->addAction(QStringLiteral("主生产计划"));
    btBB->setObjectName(QStringLiteral("btBB"));
    connect(btBB, &QAction::triggered, this, [this] { btBBClick(); });
    btAA = ToolBar->addAction(QStringLiteral("完工"));
    btAA->setObjectName(QStringLiteral("btAA"));
    connect(btAA, &QAction::triggered, this, [this] { btAAClick(); });
    // Held as a callable taking a filter and returning a plan number, so btBBClick does not depend
    // on the dialog itself. An empty number means nothing was chosen.
    choosePlan = [this](const SqlCondition &filter) {
        return ChooseBillNo(SCMPlanListDialog().className, filter, this, true);
    };
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

TfrmSCManuOrder::~TfrmSCManuOrder() = default;

WindowClass TfrmSCManuOrder::windowClass()
{
    return MakeWindowClass<TfrmSCManuOrder>(kClass, QStringLiteral("加工单"), WindowKind::MdiChild,
                                            WindowOpenMode::Once);
}

// Attaches the handlers that keep the lines in step with the header, once the fields are known to
// exist.
void TfrmSCManuOrder::dtsMainAfterOpen()
{
    TfrmRootOrderBill::dtsMainAfterOpen();
    if (dtsMain->hasField(kGoodsName))
        dtsMain->onFieldChange(kGoodsName, [this](DataSet &ds, const DataField &) { PickProduct(ds.text(kGoodsName)); });
    if (dtsMain->hasField(kQuantity))
        dtsMain->onFieldChange(kQuantity, [this](DataSet &, const DataField &) { QuantityChanged(); });
    // The loaded lines belong to the loaded quantity, so that is the base for the next rescaling.
    // With an order opened at 10 and changed to 20, the lines have to double.
    m_kit->dblMasterOldQty = dtsMain->isEmpty() ? 0 : dtsMain->value(kQuantity).toDouble();
}

// Reached from the button and from any change of GoodsName, including the one btBBClick makes.
// Outside adding and editing (intEdit 1 and 2) it leaves the bill as it is.
void TfrmSCManuOrder::PickProduct(const QString &text)
{
    if ((intEdit != 1 && intEdit != 2) || !dtsMain->isActive() || dtsMain->isEmpty())
        return;
    if (PickProductGoods(*dtsMain, text)) {
        // Created after the product has been picked, so the price kept is the one the header holds
        // now, not the one from before the pick.
        KeepPrice keep(*dtsMain);
        // The components are loaded for one product, so the old quantity must be 1 before the
        // quantity is next changed: going to 30 then multiplies the lines by 30. Keeping the
        // former quantity here would scale them by the wrong ratio.
        m_kit->dblMasterOldQty = 1;
        m_kit->FillKitComponents(TKitComponents::ReadComponents(dtsMain->value(QStringLiteral("GoodsNo")).toString()));
    } else {
        m_kit->dblMasterOldQty = 1;
    }
    // The fields were changed in code, so the bound controls are refreshed from the data set.
    dsMain->load();
}

// Runs for a typed quantity as well as for one set by btBBClick. The guard outlives the scaling
// call and restores the price on return.
void TfrmSCManuOrder::QuantityChanged()
{
    KeepPrice keep(*dtsMain);
    m_kit->ScaleKitComponents();
}

void TfrmSCManuOrder::btBBClick()
{
    // The save button's enabled state stands for "the bill is being edited".
    if (!bSave->isEnabled()) {
        ShowHint(QStringLiteral("单据不在编辑状态，不能选主生产计划单!"));
        return;
    }
    // Offers audited plans that are not stopped and still have quantity open. A plan of 100 with
    // 40 already in audited orders is offered; at 100 of 100 it no longer is.
    const QString plan = choosePlan(SqlCondition(
        QStringLiteral(" Quantity>coalesce(ManuQuantity,0) And CheckFlag=1 And coalesce(StopFlag,0)=0")));
    if (plan.isEmpty())
        return;
    // The open quantity is read afresh: 100 planned less 40 gives 60. CheckBill is what raises
    // ManuQuantity, so an order not yet audited does not lower this figure. The left join keeps
    // the plan even when its product has no goods row.
    QSqlQuery q = sqlExec(BillPosting::forLogin().db(),
                          QStringLiteral("select p.GoodsNo, g.GoodsName, p.FinishDate,"
                                         " coalesce(p.Quantity, 0) - coalesce(p.ManuQuantity, 0)"
                                         " from SCMPlan p left join JBGoods g on g.GoodsNo = p.GoodsNo"
                                         " where p.OrderNo = :no"),
                          {{QStringLiteral("no"), plan}});
    // The plan may have gone between the choice and this read; the bill then stays unchanged.
    if (!q.next())
        return;
    // In this order: the product (its handler fills the product and the
    // lines for one), the finish date, the open quantity (its handler
    // scales the lines), the plan.
    const auto set = [this](const QString &field, const QVariant &value) {
        // Checked before every value rather than once, because the change handlers run between the
        // writes and may alter the state.
        if (dtsMain->state() == DataSet::State::Browse)
            dtsMain->edit();
        dtsMain->setValue(field, value);
    };
    set(QStringLiteral("GoodsNo"), q.value(0));
    set(kGoodsName, q.value(1));
    set(QStringLiteral("EndDate"), q.value(2));
    set(kQuantity, q.value(3));
    set(QStringLiteral("MPlanOrderNo"), plan);
    // Posts the header row first, so the controls are then loaded from the completed values.
    dtsMain->post();
    dsMain->load();
}

// Marks an audited order as finished. The checks on the shown row give a precise message early;
// the update repeats the state conditions against the stored row, and its row count decides.
void TfrmSCManuOrder::btAAClick()
{
    if (!dtsMain->isActive() || dtsMain->isEmpty())
        return;
    if (dtsMain->value(QStringLiteral("CheckFlag")).toInt() != 1) {
        ShowHint(QStringLiteral("该单未审核，不能完工！"));
        return;
    }
    if (dtsMain->value(QStringLiteral("InAllFlag")).toInt() == 1) {
        ShowHint(QStringLiteral("该单已完工，不需再完工！"));
        return;
    }
    // Finishing an order is an audit step: it needs the audit right.
    if (RightsApplied() && ActionTag(bCheck) != 1) {
        ShowHint(QStringLiteral("您没有审核权限，不能完工！"));
        return;
    }
    if (MessageService::current().show(QStringLiteral("提示"), QStringLiteral("确实要做完工处理吗？"),
                                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const QString number = ShownOrderNo();
    try {
        // One conditional update: an order anti-audited or finished by
        // another workstation meanwhile is not touched.
        const int rows = sqlCommand(BillPosting::forLogin().db(),
                                    QStringLiteral("update SCManuOrder set InAllFlag = 1 where OrderNo = :no"
                                                   " and CheckFlag = 1 and coalesce(InAllFlag, 0) <> 1"),
                                    {{QStringLiteral("no"), number}});
        // No row matched, so the screen is out of date; reloading shows the order's present state.
        if (rows != 1) {
            ShowHint(QStringLiteral("该单未审核或已完工，不能完工！"));
            ReloadBill();
            return;
        }
    } catch (const std::exception &e) {
        ShowSaveError(e);
        return;
    }
    // Logged after the update has succeeded, so a refused or failed attempt leaves no entry.
    WriteUserLog(LoginContext.UserName, QStringLiteral("完工[") + strModuleCName + QStringLiteral("],单号(") + number +
                                            QStringLiteral(")"));
    // The update went past the data set, so the finished box changes only with a reload.
    ReloadBill();
}

// Stops at the first failing check, so the user gets one message with the focus on the field
// concerned. The lines are not examined here.
QString TfrmSCManuOrder::ValidateBill(DataSet &header, DataSet &)
{
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, QStringLiteral("开单日期不能为空！"));
    // Tests the number, not the visible name: a name without a department number behind it is
    // refused, and the focus goes to the name edit. The product check works the same way with
    // GoodsNo.
    if (emptyValue(header.value(QStringLiteral("DepartmentNo"))))
        return refuse(findChild<QLineEdit *>(QStringLiteral("suidbDepartmentName")),
                      QStringLiteral("组部门车间不能为空！ "));
    if (emptyValue(header.value(QStringLiteral("GoodsNo"))))
        return refuse(suidbGoodsName, QStringLiteral("商品不能为空！ "));
    if (emptyValue(header.value(kQuantity)))
        return refuse(suidbQuantity, QStringLiteral("生产数量不能为空！ "));
    if (emptyValue(header.value(QStringLiteral("BeginDate"))))
        return refuse(suidbBeginDate, QStringLiteral("开工日期不能为空！"));
    if (emptyValue(header.value(QStringLiteral("EndDate"))))
        return refuse(suidbEndDate, QStringLiteral("完工日期不能为空！"));
    // Compares whole days, so starting and finishing on the same day is accepted.
    if (dateOf(header.value(QStringLiteral("BeginDate"))) > dateOf(header.value(QStringLiteral("EndDate"))))
        return refuse(suidbEndDate, QStringLiteral("开工日期不能大于完工日期！"));
    return {};
}

// The sum has to be stored before the base saves, or the header would be written with an outdated
// amount. Outside adding and editing the header is left alone.
QString TfrmSCManuOrder::SaveBill(int flag)
{
    // The header's cost amount is the materials' cost: the lines' sum.
    if (intEdit == 1 || intEdit == 2)
        StoreLinesSum(*dtsMain, *dtsDetail, kCKAmount);
    return TfrmRootOrderBill::SaveBill(flag);
}

// Works from the stored order rather than the data sets passed in. An order without a plan has
// nothing to raise and passes at once. With a plan at 40, auditing an order of 60 brings its
// ManuQuantity to 100.
QString TfrmSCManuOrder::CheckBill(DataSet &, DataSet &)
{
    try {
        const BillPosting posting = BillPosting::forLogin();
        QSqlQuery q = sqlExec(posting.db(),
                              QStringLiteral("select coalesce(MPlanOrderNo, ''), coalesce(Quantity, 0)"
                                             " from SCManuOrder where OrderNo = :no"),
                              {{QStringLiteral("no"), ShownOrderNo()}});
        if (!q.next() || q.value(0).toString().isEmpty())
            return {};
        const QString plan = q.value(0).toString();
        // The plan's row lock makes audits of orders of one plan take turns.
        const int rows = sqlCommand(posting.db(),
                                    QStringLiteral("update SCMPlan set ManuQuantity = coalesce(ManuQuantity, 0) + :q"
                                                   " where OrderNo = :plan and CheckFlag = 1"
                                                   " and coalesce(StopFlag, 0) = 0"),
                                    {{QStringLiteral("q"), q.value(1)}, {QStringLiteral("plan"), plan}});
        // The plan may have been stopped, anti-audited or deleted since it was chosen, so the
        // update tests its state again; no matching row means refusal.
        if (rows != 1) {
            const QString text = QStringLiteral("主生产计划单[") + plan +
                                 QStringLiteral("]不存在、未审核或已终止，不能审核！");
            ShowStateRefusal(text);
            return text;
        }
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return {};
}

// Mirror of CheckBill: subtracts the same stored quantity from the plan, 100 back to 40 for an
// order of 60. Both refusals are tested before anything is written.
QString TfrmSCManuOrder::UnCheckBill(DataSet &, DataSet &)
{
    try {
        const BillPosting posting = BillPosting::forLogin();
        const QString number = ShownOrderNo();
        // Columns by position: 0 product already stocked in, 1 plan number, 2 order quantity, 3
        // some line has material taken.
        QSqlQuery q = sqlExec(posting.db(),
                              QStringLiteral("select coalesce(InStoreQty, 0) <> 0, coalesce(MPlanOrderNo, ''),"
                                             " coalesce(Quantity, 0), exists (select 1 from SCManuOrderDetail l"
                                             " where l.OrderNo = o.OrderNo and coalesce(l.TakeQuantity, 0) <> 0)"
                                             " from SCManuOrder o where OrderNo = :no"),
                              {{QStringLiteral("no"), number}});
        if (!q.next())
            return {};
        QString refusal;
        if (q.value(0).toBool())
            refusal = QStringLiteral("该单入库，不能反审核！");
        else if (q.value(3).toBool())
            // Take and return bills point at its lines: they would lose them.
            refusal = QStringLiteral("该单已领料，不能反审核！");
        if (!refusal.isEmpty()) {
            ShowStateRefusal(refusal);
            return refusal;
        }
        const QString plan = q.value(1).toString();
        if (!plan.isEmpty()) {
            // Unlike the audit, this does not test the plan's CheckFlag or StopFlag, so a plan
            // stopped in the meantime still gets its quantity back.
            const int rows = sqlCommand(posting.db(),
                                        QStringLiteral("update SCMPlan set ManuQuantity = coalesce(ManuQuantity, 0) - :q"
                                                       " where OrderNo = :plan"),
                                        {{QStringLiteral("q"), q.value(2)}, {QStringLiteral("plan"), plan}});
            // Thrown rather than returned, so a missing plan takes the same path as a database
            // error and its text reaches the caller as the refusal.
            if (rows != 1)
                throw DbError(QStringLiteral("主生产计划单[") + plan + QStringLiteral("]不存在！"));
        }
        // Cleared whether or not it was set; otherwise an order audited again would count as
        // finished at once.
        sqlCommand(posting.db(), QStringLiteral("update SCManuOrder set InAllFlag = 0 where OrderNo = :no"),
                   {{QStringLiteral("no"), number}});
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return {};
}

// The base runs first because it sets the common buttons for the state; the settings below must
// come after it to take effect.
void TfrmSCManuOrder::SetsuiToolar(int State)
{
    TfrmRootOrderBill::SetsuiToolar(State);
    // Orders are not reversed.
    setActionEnabled(bRed, false);
    bRed->setVisible(false);
    // Product and quantity drive the lines, so their controls open up while adding or editing and
    // are locked in other states.
    const bool editing = State == tsAdd || State == tsEdit;
    btSelectGoods->setEnabled(editing);
    suidbGoodsName->setReadOnly(!editing);
    suidbQuantity->setReadOnly(!editing);
}

// Shows the audit and anti-audit refusals raised above as an information box without a caption.
void TfrmSCManuOrder::ShowStateRefusal(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
}

// The condition is true for every row, so the list opens without a restriction of its own.
void TfrmSCManuOrder::bQueryExecute()
{
    QueryBillList(*this, SCManuListDialog().className, SqlCondition(QStringLiteral(" 1=1 ")));
}

// Bundles the list's class name, its caption and the keys of its header and line queries;
// bQueryExecute needs just the class name to open it.
BillListDialog SCManuListDialog()
{
    return {QStringLiteral("TfrmSelectSCManu"), QStringLiteral("选择生产单"), QStringLiteral("SQLSelectSCManuOrder"),
            QStringLiteral("SQLSelectSCManuOrderDetail")};
}
