/*
 * Serves the take and return bills with one form class driven by a two-row table of kinds, so the
 * differences between the twins are data, not branches. While a bill is edited, a manufacturing
 * order can fill its lines, and saving first writes the cost total into the header. Audit,
 * anti-audit and reversal then share one route: the form calls PostMaterialBill, which takes the
 * step list from MaterialPostingPlan and runs it on the stored bill number. The window class name
 * is the key to both the kind and the bill catalogue row, so it must be known to both tables.
 */
#include "documents/production/MaterialBills.h"
#include "documents/production/ManuOrder.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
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
// The order of the entries has no meaning, since lookups go by window class name. The SQL in
// offeredQuantity relies on the alias l that FillFromOrder gives the order lines.
QList<TMaterialBillKind> build()
{
    QList<TMaterialBillKind> list;
    {
        TMaterialBillKind k;
        k.windowClass = QStringLiteral("TfrmSCTakeMaterial");
        k.caption = QStringLiteral("Taken-material Bill");
        k.storeLabel = QStringLiteral("Warehouse");
        k.personLabel = QStringLiteral("Taken-material  man");
        k.storeEmptyText = QStringLiteral("The Warehouse  can not be empty! ");
        k.noLinesText = QStringLiteral("Bill list can not be empty!  ");
        // This one flag sets both the stock direction and the direction of the order line's
        // progress in MaterialPostingPlan.
        k.auditInOutFlag = 1;
        k.redMemo = QStringLiteral("Invalided bill [");
        // What is still to be taken.
        k.offeredQuantity = QStringLiteral("coalesce(l.Quantity, 0) - coalesce(l.TakeQuantity, 0)");
        k.listDialog = {QStringLiteral("TfrmSelectSCTakeMaterial"), QStringLiteral("选择领料单"),
                        QStringLiteral("SelectSCTakeMaterial"), QStringLiteral("SelectSCTakeMaterialDetail")};
        list << k;
    }
    {
        TMaterialBillKind k;
        k.windowClass = QStringLiteral("TfrmReturnMaterial");
        k.caption = QStringLiteral("Returned-material  Bill");
        k.storeLabel = QStringLiteral("Warwhouse");
        k.personLabel = QStringLiteral("Returned-material  man");
        k.storeEmptyText = QStringLiteral("The Warehouse  can not be empty!  ");
        k.noLinesText = QStringLiteral("Bill list can not be empty!   ");
        k.auditInOutFlag = 0;
        k.redMemo = QStringLiteral("Invalied bill [");
        // What was taken.
        k.offeredQuantity = QStringLiteral("coalesce(l.TakeQuantity, 0)");
        k.listDialog = {QStringLiteral("TfrmSelectReturnMaterial"), QStringLiteral("选择退料单"),
                        QStringLiteral("SelectReturnMaterial"), QStringLiteral("SelectReturnMaterialDetail")};
        list << k;
    }
    return list;
}

// Whitespace counts as empty, but a numeric 0 does not, because its text is "0".
bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Returns the text it has shown, so a check can report and leave in one statement. A non-empty
// result means refused.
QString refuse(QWidget *focus, const QString &text)
{
    ShowError(text);
    if (focus)
        focus->setFocus();
    return text;
}

// Precondition: the name is in the table. Q_ASSERT checks this in debug builds only, so a new form
// class needs its row in build() first.
const TMaterialBillKind &kindOf(const QString &windowClass)
{
    const TMaterialBillKind *k = MaterialBillKind(windowClass);
    Q_ASSERT(k);
    return *k;
}

// Used by both ways of making the copy, with and without a form, so the memo prefix is the same in
// each.
TRedCopyColumns redCopyOf(const TMaterialBillKind &kind)
{
    TRedCopyColumns c;
    c.MemoPrefix = kind.redMemo;
    return c; // CKAmount on the header, Quantity and CKAmount on the lines negated
}
} // namespace

// Built on the first call and kept until the program ends, which is why MaterialBillKind may hand
// out pointers into the list.
const QList<TMaterialBillKind> &MaterialBillKinds()
{
    static const QList<TMaterialBillKind> list = build();
    return list;
}

// Ignores case and gives null for an unknown name; PostMaterialBill callers hold a kind already,
// so only kindOf has to deal with the null.
const TMaterialBillKind *MaterialBillKind(const QString &windowClass)
{
    for (const TMaterialBillKind &k : MaterialBillKinds())
        if (k.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// The flag reads differently per step: an audited take bill gives "UpdateManuFinished(take)" and
// "PostLinesStock(out)", both with flag 1. BuildRedCopy ignores its flag.
QString TMaterialStep::describe() const
{
    switch (kind) {
    case BuildRedCopy: return QStringLiteral("BuildRedCopy");
    case UpdateManuFinished:
        return QStringLiteral("UpdateManuFinished(%1)").arg(flag == 1 ? QStringLiteral("take") : QStringLiteral("give back"));
    case PostLinesStock: return QStringLiteral("PostLinesStock(%1)").arg(flag == 0 ? QStringLiteral("in") : QStringLiteral("out"));
    }
    return {};
}

// For the take bill, audit yields flags 1 and 1, anti-audit 0 and 0, and reversal a copy step
// followed by 1 and 1. The return bill has each flag the other way round.
QList<TMaterialStep> MaterialPostingPlan(const TMaterialBillKind &kind, TMaterialAction action)
{
    // The take bill's audit takes (progress 1, stock out); the return bill's gives back (0, in).
    const int audit = kind.auditInOutFlag;
    // 1 - audit swaps 0 and 1. A reversal is not swapped, because its copy already carries negated
    // quantities: a take of 5 becomes -5 posted as out, which brings 5 back.
    const int progress = action == TMaterialAction::AntiAudit ? 1 - audit : audit;
    const int stock = action == TMaterialAction::AntiAudit ? 1 - audit : audit;
    QList<TMaterialStep> steps;
    // The copy has to come first, since the steps after it post the copy and need its number.
    if (action == TMaterialAction::Reversal)
        steps << TMaterialStep{TMaterialStep::BuildRedCopy, 0};
    steps << TMaterialStep{TMaterialStep::UpdateManuFinished, progress}
          << TMaterialStep{TMaterialStep::PostLinesStock, stock};
    return steps;
}

// Walks the plan with a moving target: the steps work on orderNo until a copy is built, then on
// the copy. It starts and commits no transaction itself.
QString PostMaterialBill(const BillPosting &posting, const TMaterialBillKind &kind, TMaterialAction action,
                         const QString &orderNo, const std::function<QString()> &buildCopy)
{
    const TBillCatalogueRow *row = BillCatalogueRow(kind.windowClass);
    // Checked before the first step, so an unknown bill type ends with nothing posted.
    if (!row)
        throw DbError(QStringLiteral("No bill catalogue row for ") + kind.windowClass);
    QString copy;
    QString target = orderNo;
    for (const TMaterialStep &s : MaterialPostingPlan(kind, action)) {
        switch (s.kind) {
        case TMaterialStep::BuildRedCopy:
            // The form passes its own way of building the copy. Without one the copy is built from
            // the stored header table under the posting's operator name.
            copy = buildCopy ? buildCopy()
                             : BuildRedCopy(posting.db(), row->HeaderTable, orderNo, posting.operatorName(),
                                            redCopyOf(kind));
            // From here on the original bill is no longer the one being posted.
            target = copy;
            break;
        // Progress is kept per order line, so this step gets the lines table, while the stock step
        // below starts from the header table.
        case TMaterialStep::UpdateManuFinished: posting.UpdateManuFinished(row->LinesTable, target, s.flag); break;
        case TMaterialStep::PostLinesStock:
            posting.PostLinesStock(row->HeaderTable, target, s.flag, false, QStringLiteral("Price"),
                                   QStringLiteral("StoreNo"));
            break;
        }
    }
    // Stays empty for audit and anti-audit, which build no copy.
    return copy;
}

// Does nothing when a data set is closed, the header has no row or the column is missing, so it
// can be called without checks. Lines of 12.5 and 7.5 put 20 in the header.
void StoreLinesSum(DataSet &header, DataSet &lines, const QString &column)
{
    if (!header.isActive() || header.isEmpty() || !lines.isActive() || !header.hasField(column))
        return;
    // A line still being edited is posted first so that its amount is part of the sum.
    if (lines.state() != DataSet::State::Browse)
        lines.post();
    // Stays in force to the end of the function and so covers the post as well as the assignment.
    DetachedHandlers detached(header, {column});
    if (header.state() == DataSet::State::Browse)
        header.edit();
    header.setValue(column, lines.sum(column));
    header.post();
}

// ---- Window -------------------------------------------------------------------

TfrmMaterialBill::TfrmMaterialBill(const QString &windowClass, QWidget *parent)
    : TfrmRootOrderBill(windowClass.mid(1), parent), m_kind(kindOf(windowClass))
{
    // The base class got the name without its leading T, "frmSCTakeMaterial" for instance, but the
    // catalogue and the kinds are looked up by the full name.
    const TBillCatalogueRow *row = BillCatalogueRow(windowClass);
    Q_ASSERT(row);
    // PostMaterialBill reads its tables from the same catalogue row, so the form edits the tables
    // that posting works on.
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    strModuleCName = m_kind.caption;
    setWindowTitle(m_kind.caption);
    lblTitle->setText(m_kind.caption);

    // ValidateBill finds the store and workshop edits by the object names given here. After a
    // rename it would still refuse, but could no longer set the focus.
    addPicker(2, 0, QStringLiteral("Workshop"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(2, 1, m_kind.personLabel, 60, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addPicker(3, 0, m_kind.storeLabel, 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addBoundEdit(3, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));

    btBB = ToolBar->addAction(QStringLiteral("选生产单"));
    btBB->setObjectName(QStringLiteral("btBB"));
    connect(btBB, &QAction::triggered, this, [this] { btBBClick(); });
    chooseOrder = [this](const SqlCondition &filter) {
        return ChooseBillNo(SCManuListDialog().className, filter, this, true);
    };
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

// An enabled save button stands for a bill in edit state. The workshop must be chosen first
// because the order list is filtered by it.
void TfrmMaterialBill::btBBClick()
{
    if (!bSave->isEnabled()) {
        ShowHint(QStringLiteral("The bill is not in editor state! You can't import bill!"));
        return;
    }
    // The header may have no row yet, and that case is treated like a workshop left blank.
    const QString workshop = dtsMain->isEmpty() ? QString() : dtsMain->value(QStringLiteral("DepartmentNo")).toString();
    if (workshop.trimmed().isEmpty()) {
        ShowHint(QStringLiteral("Please choose the Workshop!"));
        return;
    }
    // Audited, unfinished orders of this workshop; the workshop bound.
    const QString number = chooseOrder(
        SqlCondition(QStringLiteral(" coalesce(InAllFlag,0)=0  And CheckFlag=1 And DepartmentNo = :workshop "),
                     {{QStringLiteral("workshop"), workshop}}));
    // An empty number means nothing was chosen, and the lines stay as they are.
    if (!number.isEmpty())
        FillFromOrder(number);
}

// Adds to the lines already there, so several orders can be drawn into one bill, but each order
// only once: a second try is refused by its number, whatever the case.
void TfrmMaterialBill::FillFromOrder(const QString &orderNo)
{
    for (int r = 0; r < dtsDetail->recordCount(); ++r)
        if (dtsDetail->valueAt(r, QStringLiteral("RelatedOrderNo")).toString().compare(orderNo, Qt::CaseInsensitive) == 0) {
            ShowHint(QStringLiteral("The bill《") + orderNo + QStringLiteral("》has impoted!"));
            return;
        }
    // Column order matters: 0 is the order line's serial, 1 to 6 match the field list below, 7 is
    // the cost price and 8 the offered quantity. With 100 ordered and 30 taken, a take bill is
    // offered 70 and a return bill 30. The inner join leaves out lines whose goods are not in
    // JBGoods.
    QSqlQuery q = sqlExec(BillPosting::forLogin().db(),
                          QStringLiteral("select l.SerialNo, l.GoodsNo, g.GoodsCode, g.GoodsName, g.BarCode, g.Model,"
                                         " g.BaseUnit, coalesce(g.CostPrice, 0), %1 from SCManuOrderDetail l"
                                         " join JBGoods g on g.GoodsNo = l.GoodsNo where l.OrderNo = :no"
                                         " order by l.SerialNo")
                              .arg(m_kind.offeredQuantity),
                          {{QStringLiteral("no"), orderNo}});
    // All rows are read before the grid is touched, so an order without lines changes nothing.
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < 9; ++i)
            row << q.value(i);
        rows << row;
    }
    if (rows.isEmpty())
        return;
    {
        // The change handlers of these fields are off until the block ends, because price,
        // quantity and amount are all set here directly.
        DetachedHandlers detached(*dtsDetail, {QStringLiteral("GoodsName"), QStringLiteral("GoodsCode"),
                                               QStringLiteral("Quantity"), QStringLiteral("CKPrice"),
                                               QStringLiteral("CKAmount"), QStringLiteral("Unit")});
        if (dtsDetail->state() != DataSet::State::Browse)
            dtsDetail->post();
        // Blank padding rows go first, so the new lines follow the filled ones without a gap.
        // PadDataSetRows puts padding back at the end.
        DeleteEmptyRows(*dtsDetail, QStringLiteral("GoodsNo"));
        for (const QVariantList &r : rows) {
            dtsDetail->append();
            const double price = r[7].toDouble(), quantity = r[8].toDouble();
            const QStringList fields{QStringLiteral("GoodsNo"), QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"),
                                     QStringLiteral("BarCode"), QStringLiteral("Model"), QStringLiteral("BaseUnit")};
            // The shift by one skips the serial in column 0: GoodsNo comes from r[1], BaseUnit
            // from r[6].
            for (int i = 0; i < fields.size(); ++i)
                if (dtsDetail->hasField(fields[i]))
                    dtsDetail->setValue(fields[i], r[i + 1]);
            dtsDetail->setValue(QStringLiteral("CKPrice"), price);
            dtsDetail->setValue(QStringLiteral("Quantity"), quantity);
            // Kept unrounded: 70 at 2.5 gives 175.
            dtsDetail->setValue(QStringLiteral("CKAmount"), price * quantity);
            // This number and the serial below tie the line to its order line for posting; the
            // number is also what the check for a repeated import compares.
            dtsDetail->setValue(QStringLiteral("RelatedOrderNo"), orderNo);
            dtsDetail->setValue(QStringLiteral("OrderSerialNo"), r[0]);
            if (dtsDetail->hasField(QStringLiteral("Unit")))
                dtsDetail->setValue(QStringLiteral("Unit"), r[6]);
            dtsDetail->post();
        }
        PadDataSetRows(*dtsDetail, PadLineCount);
    }
}

// Stops at the first failure and returns its text; an empty result lets the bill pass. The stored
// numbers are tested, while the focus goes to the edit showing the name.
QString TfrmMaterialBill::ValidateBill(DataSet &header, DataSet &lines)
{
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, QStringLiteral("Billing date can not be empty!"));
    if (emptyValue(header.value(QStringLiteral("StoreNo"))))
        return refuse(findChild<QLineEdit *>(QStringLiteral("suidbStoreName")), m_kind.storeEmptyText);
    if (emptyValue(header.value(QStringLiteral("DepartmentNo"))))
        return refuse(findChild<QLineEdit *>(QStringLiteral("suidbDepartmentName")),
                      QStringLiteral("The workshop  can not be empty! "));
    if (lines.isEmpty())
        return refuse(nullptr, m_kind.noLinesText);
    return {};
}

// The total has to be in the header before the base class saves it, and it is refreshed only when
// intEdit is 1 or 2.
QString TfrmMaterialBill::SaveBill(int flag)
{
    if (intEdit == 1 || intEdit == 2)
        StoreLinesSum(*dtsMain, *dtsDetail, QStringLiteral("CKAmount"));
    return TfrmRootOrderBill::SaveBill(flag);
}

// Turns an exception into the shown error text, so the three callers below report success as an
// empty string. The copy's number is not passed on.
QString TfrmMaterialBill::post(TMaterialAction action)
{
    try {
        // The lambda is called only for a reversal, the one plan with a copy step.
        PostMaterialBill(BillPosting::forLogin(), m_kind, action, ShownOrderNo(),
                         [this] { return BuildRedCopy(redCopyOf(m_kind)); });
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return {};
}

// The data sets go unused here and in the two methods below, because posting works from the shown
// bill's number.
QString TfrmMaterialBill::CheckBill(DataSet &, DataSet &)
{
    return post(TMaterialAction::Audit);
}

QString TfrmMaterialBill::UnCheckBill(DataSet &, DataSet &)
{
    return post(TMaterialAction::AntiAudit);
}

QString TfrmMaterialBill::RedBill(DataSet &, DataSet &)
{
    return post(TMaterialAction::Reversal);
}

void TfrmMaterialBill::ShowStateRefusal(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
}

void TfrmMaterialBill::bQueryExecute()
{
    // The condition is true for every row, so the list opens without a restriction.
    QueryBillList(*this, m_kind.listDialog.className, SqlCondition(QStringLiteral(" 1=1 ")));
}

// The name must equal the one the constructor passes on, since both pick the row of kinds.
WindowClass TfrmSCTakeMaterial::windowClass()
{
    return MakeWindowClass<TfrmSCTakeMaterial>(QStringLiteral("TfrmSCTakeMaterial"),
                                               kindOf(QStringLiteral("TfrmSCTakeMaterial")).caption,
                                               WindowKind::MdiChild, WindowOpenMode::Once);
}

WindowClass TfrmReturnMaterial::windowClass()
{
    return MakeWindowClass<TfrmReturnMaterial>(QStringLiteral("TfrmReturnMaterial"),
                                               kindOf(QStringLiteral("TfrmReturnMaterial")).caption,
                                               WindowKind::MdiChild, WindowOpenMode::Once);
}
