/*
 * Runs stocktaking through three bill windows and the posting plans behind them. In the first
 * method a count bill holds book and counted quantity per line, and its audit posts the signed
 * differences. In the second, a check bill takes a warehouse's book stock, separate count sheets
 * carry the counted quantities, and the audit totals those sheets into the check bill before
 * posting its lines. PrepareCheck gathers the operator's answers before an audit, and
 * StocktakingPostingPlan turns the action into ordered steps. The totals confirmed in PrepareCheck
 * stay in m_confirmed, and CheckBill refuses the audit if they have changed since.
 */
#include "documents/stock/StockTaking.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Prices.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/LineBinding.h"
#include "documents/engine/LineCalculator.h"
#include "documents/engine/SelectUnit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The same three strings key the descriptors, the window registration and the posting plan, so a
// changed value here must stay in step with whatever passes a window class to
// StocktakingPostingPlan.
const QString kCheck = QStringLiteral("TfrmCKCheck");
const QString kAllCheck = QStringLiteral("TfrmCKAllCheck");
const QString kInputCheck = QStringLiteral("TfrmCKInputCheck");
const QString kAborted = QStringLiteral("Errors found, Auditing aborted");
const QString kDate = QStringLiteral("Billing date can not be empty!");
const QString kNoLines = QStringLiteral("Bill list can not be empty! ");
// PrepareCheck stores the answer under this key and the posting plan looks it up under the same
// one; 1 means a complete count, and a missing value reads as 0, a partial count.
const QString kCountMethod = QStringLiteral("CountMethod");
// Goods details copied onto bill lines. The list also names the fields whose handlers are detached
// during such a copy, so a column added to the queries but not here would be missed by the totals
// and could set off a handler in BeginCheckClick.
const QStringList kGoodsColumns = {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("BarCode"),
                                   QStringLiteral("Model"),     QStringLiteral("BaseUnit"),  QStringLiteral("SmallUnit"),
                                   QStringLiteral("BigUnit"),   QStringLiteral("BigUnitQty"), QStringLiteral("ProduceArea"),
                                   QStringLiteral("ProduceName")};

TStockStep step(TStockStep::Kind kind, int inOutFlag = 0, int jxFlag = 0, int isUnCheck = 0)
{
    TStockStep s;
    s.kind = kind;
    s.inOutFlag = inOutFlag;
    s.jxFlag = jxFlag;
    s.isUnCheck = isUnCheck;
    return s;
}

bool is(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// QVariantMap lookup is case-sensitive, so the map is scanned to accept a column in whatever case
// it was stored. An absent column gives an invalid QVariant, which converts to 0 or an empty
// string.
QVariant headerValue(const QVariantMap &header, const QString &column)
{
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        if (is(it.key(), column))
            return it.value();
    return {};
}

// A missing field counts as 0, which lets the difference and cost arithmetic run on line sets that
// lack a column.
double number(const DataSet &ds, const QString &field)
{
    return ds.hasField(field) ? ds.value(field).toDouble() : 0.0;
}

// Skips fields the data set does not have, and opens an edit when the row is merely being browsed.
// The row is left unposted, so the caller decides when the change is complete.
void put(DataSet &ds, const QString &field, const QVariant &value)
{
    if (!ds.hasField(field))
        return;
    if (ds.state() == DataSet::State::Browse)
        ds.edit();
    ds.setValue(field, value);
}

// The server time as the text the stocktaking headers keep.
QString serverTimeText()
{
    return GetServerTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TStockRule rule(TStockRule::Kind kind, const QString &text, const QString &column, const QString &control)
{
    return {kind, text, column, {}, control};
}

} // namespace

// ---- Pure helpers ------------------------------------------------------------

int FindCountedTwice(const QStringList &goodsByRow, int row)
{
    // QStringList::value gives an empty string for a row out of range, so a bad row and a line
    // without goods both end in -1.
    const QString goods = goodsByRow.value(row);
    if (goods.isEmpty())
        return -1;
    // Scans from the top and skips the row itself, so the match may lie above or below it. With
    // goods A, B, a the call for row 2 gives 0 and the call for row 0 gives 2.
    for (int i = 0; i < goodsByRow.size(); ++i)
        if (i != row && is(goodsByRow.at(i), goods))
            return i;
    return -1;
}

// Decides which of two lines for the same goods goes, without touching the data set. With 5
// counted earlier and 3 now, choice 0 drops the earlier line and sets the new one to 8, choice 1
// drops the earlier line and leaves 3, and any other choice drops the new line and leaves 5.
TCountMerge MergeCountedTwice(int earlierRow, double earlierReal, int newRow, double newReal, int choice)
{
    TCountMerge m;
    if (choice == 0) {
        m.removeRow = earlierRow;
        m.setRealQuantity = true;
        m.realQuantity = newReal + earlierReal;
    } else if (choice == 1) {
        m.removeRow = earlierRow;
    } else {
        m.removeRow = newRow;
    }
    return m;
}

// The position is padded to six characters so that the names line up under each other: position 12
// becomes five spaces, "12", four spaces and then the name.
QString CountListLine(int position, const QString &goodsName)
{
    return QStringLiteral("     ") + QString::number(position).leftJustified(6) + goodsName + QStringLiteral("\r\n");
}

bool TCountTotalRow::operator==(const TCountTotalRow &o) const
{
    // qFuzzyCompare works relative to the size of its operands and is of no use when one of them
    // is 0, hence the 1 added to both sides. The goods details and the price are not compared, so
    // a change in those alone does not make two totals differ.
    return kind == o.kind && serialNo == o.serialNo && goodsNo.compare(o.goodsNo, Qt::CaseInsensitive) == 0 &&
           qFuzzyCompare(1 + accountQuantity, 1 + o.accountQuantity) &&
           qFuzzyCompare(1 + realQuantity, 1 + o.realQuantity);
}

// An empty text means that neither of the two blocking states applies.
QString TCountTotals::statusText() const
{
    if (status == NoAuditedSheet)
        return QStringLiteral("No stock-taking data record of this bill was found, please input the stock-taking data "
                              "first(In Input Quantity Bill( second method)). ");
    if (status == UnauditedSheet)
        return QStringLiteral(
            "Some bill in this Input Quantity Bill( second method)  haven't  been audited,please get audited firstly.");
    return {};
}

// Calls the database function that totals the count sheets of a check bill; the windows pass apply
// as false, since the posting step applies the totals through a function of its own. The rows keep
// the order in which the function returns them, and CheckBill relies on that order when it
// compares two readings.
TCountTotals ReadCountTotals(const QSqlDatabase &db, const QString &orderNo, bool apply)
{
    TCountTotals totals;
    QSqlQuery q = sqlExec(db, QStringLiteral("select * from p_totalcountsheets(:no, :apply)"),
                          {{QStringLiteral("no"), orderNo}, {QStringLiteral("apply"), apply}});
    while (q.next()) {
        const QSqlRecord r = q.record();
        const int kind = r.value(QStringLiteral("kind")).toInt();
        // The kind column does double duty: these two values report a state of the whole bill
        // rather than a goods row. Rows read so far are dropped, so a caller sees either a
        // blocking status or rows, not a mixture.
        if (kind == TCountTotals::NoAuditedSheet || kind == TCountTotals::UnauditedSheet) {
            totals.status = kind;
            totals.rows.clear();
            return totals;
        }
        TCountTotalRow row;
        row.kind = kind;
        row.serialNo = r.value(QStringLiteral("serialno")).toInt();
        row.goodsNo = r.value(QStringLiteral("goodsno")).toString();
        // The result is read by lower-case names, while the map keeps the mixed-case names under
        // which the bill lines are written later.
        for (const QString &c : kGoodsColumns)
            row.goods.insert(c, r.value(c.toLower()));
        row.accountQuantity = r.value(QStringLiteral("accountquantity")).toDouble();
        row.ckPrice = r.value(QStringLiteral("ckprice")).toDouble();
        row.realQuantity = r.value(QStringLiteral("realquantity")).toDouble();
        totals.rows << row;
    }
    return totals;
}

// Reads the current stock of one warehouse as the book side of a check bill. Stock rows whose
// goods are not in JBGoods drop out through the inner join, and a null quantity or cost price
// becomes 0.
QSqlQuery ReadBeginCheckStock(const QSqlDatabase &db, const QString &store)
{
    return sqlExec(db,
                   QStringLiteral("select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit,"
                                  " g.SmallUnit, g.BigUnit, g.BigUnitQty, g.ProduceArea, g.ProduceName,"
                                  " coalesce(c.Quantity, 0) as AccountQuantity,"
                                  " coalesce(g.CostPrice, 0) as CKPrice"
                                  " from CKCurrStore c join JBGoods g on g.GoodsNo = c.GoodsNo"
                                  " where c.StoreNo = :store order by g.GoodsCode, g.GoodsNo"),
                   {{QStringLiteral("store"), store}});
}

// Works out the fields that follow from a change of unit, where realQuantity is in base units and
// UnitRate is the number of chosen units in one base unit. With BigUnitQty 12, a count of 24 gives
// rate 1/12 and UnitQuantity 2. A unit that matches none of the goods' units gives an empty map,
// so the caller changes nothing.
QVariantMap CountUnitChange(const LineGoods &goods, const QString &unit, double realQuantity, double price,
                            bool hasUnitPrice, double lineBigUnitQty)
{
    QVariantMap out;
    double rate = 0;
    // The base unit is tested first, so goods whose small or big unit has the same name still get
    // rate 1. UnitPrice is handed back in this case alone, because the given price is then the
    // price of the unit itself.
    if (unit == goods.BaseUnit) {
        rate = 1;
        if (hasUnitPrice)
            out.insert(QStringLiteral("UnitPrice"), price);
    } else if (!unit.isEmpty() && unit == goods.SmallUnit) {
        rate = goods.SmallUnitQty;
    } else if (!unit.isEmpty() && unit == goods.BigUnit && lineBigUnitQty != 0 && goods.BigUnitQty != 0) {
        // Both big-unit quantities must be non-zero: the goods' own one is the divisor, and a zero
        // on the line switches the big unit off for that line.
        rate = 1 / goods.BigUnitQty;
    }
    // Zero serves as "no usable unit", which also covers a small unit whose SmallUnitQty is 0.
    if (rate == 0)
        return {};
    const double unitQuantity = realQuantity * rate;
    out.insert(QStringLiteral("UnitRate"), rate);
    out.insert(QStringLiteral("UnitQuantity"), unitQuantity);
    out.insert(QStringLiteral("MixUnit"), LineCalculator::NumberText(unitQuantity) + unit);
    return out;
}

// ---- Descriptors and plans -----------------------------------------------------

QList<TStockBillDescriptor> StocktakingDescriptors()
{
    QList<TStockBillDescriptor> list;
    const QString masterEmpty = QStringLiteral("The master sql sentence is empty!");
    const QString listEmpty = QStringLiteral("The list sql sentence is empty!");
    const QStringList footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                                QStringLiteral("AccountQuantity"), QStringLiteral("RealQuantity"),
                                QStringLiteral("CKAmount")};
    // Fills in the texts and flags the three bills share; each block then adds its own caption,
    // rules and list dialog.
    const auto common = [&](TStockBillDescriptor &d) {
        d.headerDictionaryText = masterEmpty;
        d.linesDictionaryText = listEmpty;
        d.emptyAudit = QStringLiteral("The empty bill can not be audited!");
        d.audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
        d.notAudited = QStringLiteral("The Bill has not audited,unable to anti-audit!");
        // Matches the refusal that StocktakingPostingPlan gives for a reversal, so both must
        // change together if reversals are ever allowed.
        d.noReversal = true;
    };
    {
        TStockBillDescriptor d;
        common(d);
        d.windowClass = kCheck;
        d.caption = QStringLiteral("Cehck Bill(first method)");
        d.footer = footer;
        d.rules = {rule(TStockRule::HeaderEmpty, kDate, QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate")),
                   rule(TStockRule::HeaderEmpty, QStringLiteral("Check-Warehouse can not be empty! "),
                        QStringLiteral("StoreNo"), QStringLiteral("suidbStoreName")),
                   rule(TStockRule::NoLines, kNoLines, {}, {})};
        d.listDialog = {QStringLiteral("TfrmSelectCKCheck"), QStringLiteral("选择盘点单(方法1)"),
                        QStringLiteral("SQLSelectCKCheck"), QStringLiteral("SQLSelectCKCheckDetail")};
        list << d;
    }
    {
        TStockBillDescriptor d;
        common(d);
        d.windowClass = kAllCheck;
        d.caption = QStringLiteral("Check Bill(second method)");
        d.footer = footer;
        // The warehouse is not among these rules, unlike in the first method; BeginCheckClick asks
        // for it before it reads any stock.
        d.rules = {rule(TStockRule::HeaderEmpty, kDate, QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate")),
                   rule(TStockRule::NoLines, kNoLines, {}, {})};
        d.listDialog = {QStringLiteral("TfrmSelectCKAllCheck"), QStringLiteral("Check Bill(second method) list"),
                        QStringLiteral("SQLSelectCKWholeCheck"), QStringLiteral("SQLSelectCKWholeCheckDetail")};
        list << d;
    }
    {
        TStockBillDescriptor d;
        common(d);
        d.windowClass = kInputCheck;
        d.caption = QStringLiteral("Input Quantity Bill( sencond method)");
        d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity")};
        // A count sheet needs the check bill it belongs to, because that number ties its
        // quantities to the totals and supplies its warehouse.
        d.rules = {rule(TStockRule::HeaderEmpty, kDate, QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate")),
                   rule(TStockRule::HeaderEmpty, QStringLiteral("The check bill No. can not be empty!"),
                        QStringLiteral("WholeOrderNo"), QStringLiteral("cmbWholeOrderNo")),
                   rule(TStockRule::NoLines, kNoLines, {}, {})};
        d.listDialog = {QStringLiteral("TfrmSelectInputCheck"), QStringLiteral("选择盘点录入单（方法2）"),
                        QStringLiteral("SQLSelectCKSaveCheck"), QStringLiteral("SQLSelectCKSaveCheckDetail")};
        list << d;
    }
    return list;
}

// Turns an action on one of the three bills into ordered steps without touching the database.
// False means the window class is none of these bills; true means the plan is decided, even when
// it holds a refusal or no steps at all.
bool StocktakingPostingPlan(const QString &windowClass, TStockAction action, const QVariantMap &header,
                            TStockPlan &plan)
{
    const bool check = is(windowClass, kCheck), all = is(windowClass, kAllCheck), sheet = is(windowClass, kInputCheck);
    if (!check && !all && !sheet)
        return false;
    // Tested before the bill kind, so the refusal covers all three bills, the count sheet
    // included.
    if (action == TStockAction::Reversal) {
        plan.refusal = QStringLiteral("The bill can not be invalied!");
        return true;
    }
    if (check) {
        // The signed differences go into the warehouse (JXFlag 4); a complete
        // count first gives the uncounted goods their zero lines.
        if (action == TStockAction::Audit) {
            // The added lines must exist before the stock update reads the bill, so this step goes
            // first. With CountMethod 1 the audit has two steps, with 0 or no answer just the
            // stock update, and uncounted goods keep their stock.
            if (headerValue(header, kCountMethod).toInt() == 1)
                plan.steps << step(TStockStep::CreateNoCheckGoods);
            plan.steps << step(TStockStep::UpdateCKStock, 0, 4, 0);
        } else {
            // The un-audit has the same JXFlag but flips both other flags, giving 1, 4, 1 against
            // 0, 4, 0 for the audit. No step in this plan takes out the zero lines a complete
            // count added.
            plan.steps << step(TStockStep::UpdateCKStock, 1, 4, 1);
        }
    } else if (all) {
        // On an audit the sheet totals must reach the lines before those lines are posted, and the
        // end time is stamped last. The un-audit posts the lines with the opposite flag and clears
        // the end time; the totals stay on the bill, as no step takes them back.
        TStockStep lines = step(TStockStep::PostLinesStock, action == TStockAction::Audit ? 0 : 1);
        if (action == TStockAction::Audit)
            plan.steps << step(TStockStep::TotalCountSheets) << lines << step(TStockStep::SetWholeCheckEndTime, 0, 0, 0);
        else
            plan.steps << lines << step(TStockStep::SetWholeCheckEndTime, 0, 0, 1);
    }
    // A count sheet posts nothing: its audit is the stamp only.
    return true;
}

// Carries out the steps that are peculiar to stocktaking, on the connection of the posting in
// progress. The stock steps of the plan fall through to the default branch and do nothing here.
void ExecuteStocktakingStep(const BillPosting &posting, const TStockStep &s, const QString &orderNo)
{
    const QSqlDatabase &db = posting.db();
    switch (s.kind) {
    case TStockStep::CreateNoCheckGoods:
        sqlExec(db, QStringLiteral("select p_createnocheckgoods(:no, (select StoreNo from CKCheck where OrderNo = :no))"),
                {{QStringLiteral("no"), orderNo}});
        break;
    case TStockStep::TotalCountSheets: {
        // The totals are written where they are computed; none travels to the client.
        QSqlQuery q = sqlExec(db, QStringLiteral("select p_applycountsheets(:no)"), {{QStringLiteral("no"), orderNo}});
        // A missing row is treated like a sheet that is absent or not audited. The exception keeps
        // the later steps of the plan from posting lines that have no valid totals.
        if (!q.next() || q.value(0).toInt() != TCountTotals::Ready)
            throw DbError(kAborted);
        break;
    }
    case TStockStep::SetWholeCheckEndTime:
        // The SQL case has no else branch, so flag 0 writes null and empties EndTime again. An
        // audit step has isUnCheck 0 and passes flag 1, which stamps the server's time in whole
        // seconds.
        sqlCommand(db,
                   QStringLiteral("update CKWholeCheck set EndTime = case when :flag = 1 then localtimestamp(0) end"
                                  " where OrderNo = :no"),
                   {{QStringLiteral("flag"), s.isUnCheck == 0 ? 1 : 0}, {QStringLiteral("no"), orderNo}});
        break;
    default: break;
    }
}

// ---- Dialogs ---------------------------------------------------------------------

TfrmCheckMethod::TfrmCheckMethod(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmCheckMethod"), parent)
{
    setWindowTitle(QStringLiteral("How To Count The Stock"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Choose A way to count your stock"), this);
    auto *g = new QVBoxLayout(group);
    rbPartial = new QRadioButton(QStringLiteral("Partial stock count (inventory not counted will remain the same)"), group);
    rbPartial->setObjectName(QStringLiteral("rbPartial"));
    rbComplete = new QRadioButton(QStringLiteral("Complete stock count (inventory not counted will be reset)"), group);
    rbComplete->setObjectName(QStringLiteral("rbComplete"));
    rbPartial->setChecked(true);
    g->addWidget(rbPartial);
    g->addWidget(rbComplete);
    layout->addWidget(group);
    QPushButton *ok = nullptr, *cancel = nullptr;
    layout->addLayout(ButtonRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmCheckMethod::btnOKClick()
{
    // 1 is the complete count and 0 the partial one, the values the posting plan expects under
    // CountMethod. Closing the dialog any other way leaves intResult as it was.
    intResult = rbComplete->isChecked() ? 1 : 0;
    accept();
}

TfrmCKCheckOptions::TfrmCKCheckOptions(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmCKCheckOptions"), parent)
{
    setWindowTitle(QStringLiteral("选择操作方式"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("该商品已存在盘点记录，请选择操作方式："), this));
    rbAdd = new QRadioButton(QStringLiteral("累加原来的盘点数量"), this);
    rbAdd->setObjectName(QStringLiteral("rbAdd"));
    rbCover = new QRadioButton(QStringLiteral("覆盖原来的盘点数量"), this);
    rbCover->setObjectName(QStringLiteral("rbCover"));
    rbAdd->setChecked(true);
    layout->addWidget(rbAdd);
    layout->addWidget(rbCover);
    QPushButton *ok = nullptr, *cancel = nullptr;
    layout->addLayout(ButtonRow(ok, cancel, QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                                QStringLiteral("确定"), QStringLiteral("取消")));
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmCKCheckOptions::btnOKClick()
{
    // The value is passed on as the choice of MergeCountedTwice: 0 adds to the earlier count, 1
    // replaces it.
    intResult = rbCover->isChecked() ? 1 : 0;
    accept();
}

TfrmAllCheckMsg::TfrmAllCheckMsg(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmAllCheckMsg"), parent)
{
    setWindowTitle(QStringLiteral("盘点单检查信息框"));
    auto *layout = new QVBoxLayout(this);
    lblStore = new QLabel(QStringLiteral("仓库："), this);
    lblStore->setObjectName(QStringLiteral("lblStore"));
    layout->addWidget(lblStore);
    layout->addWidget(new QLabel(QStringLiteral("以下商品可能漏盘："), this));
    mmUncounted = new QPlainTextEdit(this);
    mmUncounted->setObjectName(QStringLiteral("mmUncounted"));
    layout->addWidget(mmUncounted);
    layout->addWidget(new QLabel(QStringLiteral("以下商品可能多盘："), this));
    mmExtra = new QPlainTextEdit(this);
    mmExtra->setObjectName(QStringLiteral("mmExtra"));
    layout->addWidget(mmExtra);
    // Both lists are for reading only; the scroll bars stay visible so that long lists and long
    // goods names show as such.
    for (QPlainTextEdit *m : {mmUncounted, mmExtra}) {
        m->setReadOnly(true);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    lblConfirm1 = new QLabel(QStringLiteral("请确认商品是否漏盘、多盘。"), this);
    lblConfirm2 = new QLabel(QStringLiteral("若确认本次盘点无误请点击‘确定’，否则单击‘取消’"), this);
    layout->addWidget(lblConfirm1);
    layout->addWidget(lblConfirm2);
    QPushButton *ok = nullptr, *cancel = nullptr;
    layout->addLayout(ButtonRow(ok, cancel, QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                                QStringLiteral("确 定"), QStringLiteral("取 消 ")));
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Prepares the dialog for both of its uses. The two lines asking for confirmation are shown for an
// audit and hidden when the totals are merely being displayed.
void TfrmAllCheckMsg::Fill(const QString &storeName, const QString &uncounted, const QString &extra, bool audit)
{
    // Cleared on each fill, so an OK from an earlier showing cannot count as consent to new lists.
    blnOK = 0;
    lblStore->setText(QStringLiteral("仓库：") + storeName);
    mmUncounted->setPlainText(uncounted);
    mmExtra->setPlainText(extra);
    lblConfirm1->setVisible(audit);
    lblConfirm2->setVisible(audit);
}

void TfrmAllCheckMsg::btnOKClick()
{
    blnOK = 1;
    accept();
}

// ---- Count bill (first method) ------------------------------------------------

TfrmCKCheck::TfrmCKCheck(QWidget *parent) : TfrmStockBill(kCheck, parent)
{
    addPicker(2, 0, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(2, 1, QStringLiteral("Deprtment"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(3, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    for (auto [label, column, row] : {std::tuple{"Beginning Time", "BeginTime", 0}, std::tuple{"Ending Time", "EndTime", 1}}) {
        addBoundEdit(4, row, QLatin1String(label), QLatin1String(column), QStringLiteral("suidb") + QLatin1String(column),
                     true);
    }
    // Counted quantities are typed or imported; scanning one code at a time
    // is off here: the bar-code box has no Enter handler and no menu item.
    disconnect(suiEdtBarcode, &QLineEdit::returnPressed, this, nullptr);
    BarCode1->setVisible(false);
    // The questions are held as replaceable callables, so the bill logic can run with prepared
    // answers instead of modal dialogs. The callers also cope with an empty one.
    AskCheckMethod = [this] {
        TfrmCheckMethod dialog(this);
        dialog.ShowModal();
        return dialog.intResult;
    };
    AskCountedTwice = [this] {
        TfrmCKCheckOptions dialog(this);
        dialog.ShowModal();
        return dialog.intResult;
    };
}

WindowClass TfrmCKCheck::windowClass()
{
    return MakeWindowClass<TfrmCKCheck>(kCheck, QStringLiteral("Cehck Bill(first method)"), WindowKind::MdiChild,
                                        WindowOpenMode::Once);
}

void TfrmCKCheck::AfterGoodsChosen()
{
    TfrmStockBill::AfterGoodsChosen();
    // Noted before the warehouse is checked, so the line counts as waiting for its quantity even
    // when no book stock could be read. Until then dtsDetailAfterPost does not ask about goods
    // counted twice.
    m_awaitingCount.insert(dtsDetail->bookmark());
    const QString store = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("StoreNo"));
    if (store.trimmed().isEmpty()) {
        ShowHint(QStringLiteral("Please choose the warehouse!"));
        return;
    }
    DataSet &lines = *dtsDetail;
    // Three related fields are written one after another; with the handlers active, each write
    // would recalculate the line from a half-finished state.
    DetachedHandlers detached(lines, {QStringLiteral("AccountQuantity"), QStringLiteral("RealQuantity"),
                                      QStringLiteral("Quantity")});
    const double book = GetStockQty(store, lines.text(QStringLiteral("GoodsNo")));
    put(lines, QStringLiteral("AccountQuantity"), book);
    put(lines, QStringLiteral("RealQuantity"), 0);
    // Nothing is counted yet, so the difference is the whole book stock, negated: a book quantity
    // of 10 starts with RealQuantity 0 and Quantity -10.
    put(lines, QStringLiteral("Quantity"), -book);
}

// Lets the operator pick a unit for the current line and recalculates the unit fields from the
// counted base quantity. RealQuantity itself is not written, so changing the unit does not alter
// what was counted.
void TfrmCKCheck::UnitChanged(const QString &)
{
    DataSet &lines = *dtsDetail;
    if (lines.isEmpty() || !lines.hasField(QStringLiteral("Unit")))
        return;
    const QStringList written = {QStringLiteral("Unit"), QStringLiteral("UnitRate"), QStringLiteral("UnitPrice"),
                                 QStringLiteral("UnitQuantity"), QStringLiteral("MixUnit")};
    // Covers the fields written below, including Unit itself, so that setting the unit does not
    // start the unit handling afresh.
    DetachedHandlers detached(lines, written);
    std::optional<LineGoods> goods;
    try {
        goods = ReadLineGoods(DMFM.PADOConnetion1(), lines.value(QStringLiteral("GoodsNo")));
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    if (!goods)
        return;
    // No choice or an empty one keeps the line's present unit; the dependent fields are still
    // worked out again for it.
    const std::optional<QString> chosen = ChooseCountUnit ? ChooseCountUnit(*goods) : ChooseUnit(*goods, this);
    if (chosen && !chosen->isEmpty())
        put(lines, QStringLiteral("Unit"), *chosen);
    // The line's own big-unit quantity is preferred and the goods record is the fallback.
    // CountUnitChange uses this value as a switch and takes the rate itself from the goods record.
    const double bigUnitQty = lines.hasField(QStringLiteral("BigUnitQty"))
                                  ? lines.value(QStringLiteral("BigUnitQty")).toDouble()
                                  : goods->BigUnitQty;
    const QVariantMap change =
        CountUnitChange(*goods, lines.text(QStringLiteral("Unit")), number(lines, QStringLiteral("RealQuantity")),
                        number(lines, QStringLiteral("Price")), lines.hasField(QStringLiteral("UnitPrice")), bigUnitQty);
    for (auto it = change.cbegin(); it != change.cend(); ++it)
        put(lines, it.key(), it.value());
}

void TfrmCKCheck::HookDetailFields()
{
    TfrmStockBill::HookDetailFields();
    // Bookmarks noted for earlier lines are dropped, so that lines hooked afterwards are not
    // mistaken for ones still waiting for a count.
    m_awaitingCount.clear();
    if (dtsDetail->hasField(QStringLiteral("RealQuantity")))
        dtsDetail->onFieldChange(QStringLiteral("RealQuantity"),
                                 [this](DataSet &, const DataField &f) { DetailFieldChanged(f.name); });
}

// Keeps difference, cost amount and unit quantity in line with the count, after the base class has
// done its part. With 8 counted, 10 on the books and a cost price of 5, Quantity becomes -2 and
// CKAmount -10.
void TfrmCKCheck::DetailFieldChanged(const QString &field)
{
    TfrmStockBill::DetailFieldChanged(field);
    DataSet &lines = *dtsDetail;
    if (lines.isEmpty())
        return;
    // The count is entered, in the base unit or the line's unit.
    if (is(field, QStringLiteral("RealQuantity")) || is(field, QStringLiteral("UnitQuantity")))
        m_awaitingCount.remove(lines.bookmark());
    // The fields written here are watched themselves, so without this the handler would be entered
    // again from its own writes.
    DetachedHandlers detached(lines, {QStringLiteral("Quantity"), QStringLiteral("UnitQuantity"),
                                      QStringLiteral("CKAmount"), QStringLiteral("MixUnit")});
    const double difference = number(lines, QStringLiteral("RealQuantity")) - number(lines, QStringLiteral("AccountQuantity"));
    put(lines, QStringLiteral("Quantity"), difference);
    put(lines, QStringLiteral("CKAmount"), difference * number(lines, QStringLiteral("CKPrice")));
    if (is(field, QStringLiteral("RealQuantity"))) {
        // A line without a unit rate is taken to be in its base unit; a rate of 0 would otherwise
        // turn any count into a unit quantity of 0.
        double rate = number(lines, QStringLiteral("UnitRate"));
        if (rate == 0)
            rate = 1;
        const double unitQuantity = number(lines, QStringLiteral("RealQuantity")) * rate;
        put(lines, QStringLiteral("UnitQuantity"), unitQuantity);
        put(lines, QStringLiteral("MixUnit"), LineCalculator::NumberText(unitQuantity) + lines.text(QStringLiteral("Unit")));
    }
}

// Before a count bill is saved while added or edited: BeginTime from the
// server clock and Amount the lines' cost total. The error shown, or empty.
static QString stampCountForSave(TfrmRootOrder &w)
{
    // Outside adding and editing there is nothing to stamp, and an empty result lets the save go
    // on.
    if (w.dtsMain->isEmpty() || (w.intEdit != 1 && w.intEdit != 2))
        return {};
    try {
        DetachedHandlers detached(*w.dtsMain, {QStringLiteral("BeginTime"), QStringLiteral("Amount")});
        // The time is set again on each save, so BeginTime reflects the latest save made while
        // adding or editing.
        put(*w.dtsMain, QStringLiteral("BeginTime"), serverTimeText());
        // A line still being edited is posted first, so that its CKAmount is part of the sum
        // below.
        if (w.dtsDetail->state() != DataSet::State::Browse)
            w.dtsDetail->post();
        put(*w.dtsMain, QStringLiteral("Amount"), w.dtsDetail->sum(QStringLiteral("CKAmount")));
    } catch (const std::exception &e) {
        return TfrmRootOrder::ShowSaveError(e);
    }
    return {};
}

// Merging comes before the stamp because it removes lines and changes quantities, and Amount has
// to be the total of what is left. An error from either step is returned and the base save is not
// reached.
QString TfrmCKCheck::SaveBill(int flag)
{
    if (intEdit == 1 || intEdit == 2) {
        try {
            MergeAllCountedTwice();
        } catch (const std::exception &e) {
            return ShowSaveError(e);
        }
    }
    const QString error = stampCountForSave(*this);
    return error.isEmpty() ? TfrmStockBill::SaveBill(flag) : error;
}

// Asks for the counting method before an audit and stores the answer for the posting plan. False
// stops the audit; true is also returned in states the audit itself refuses, so the operator is
// not asked a question whose answer would be discarded.
bool TfrmCKCheck::PrepareCheck()
{
    // Answers of a previous audit must not carry over, or a complete count chosen for one bill
    // could apply to the next.
    PlanAnswers.clear();
    // The state refusals come first, as the audit shows them.
    if (dtsMain->isEmpty() || ShownOrderNo().isEmpty() || dtsMain->value(QStringLiteral("CheckFlag")).toInt() == 1)
        return true;
    // A negative result means the operator gave up. Without a callable the method is 0, the
    // partial count, which leaves the stock of uncounted goods alone.
    const int method = AskCheckMethod ? AskCheckMethod() : 0;
    if (method < 0)
        return false;
    PlanAnswers.insert(kCountMethod, method);
    return true;
}

// Looks for goods counted twice once a line with its count has been posted. The question is put at
// once or, when a cell editor in the grid still has the focus, after control has returned to the
// event loop.
void TfrmCKCheck::dtsDetailAfterPost()
{
    TfrmStockBill::dtsDetailAfterPost();
    DataSet &lines = *dtsDetail;
    // m_merging keeps the posts made by the merge itself from starting another merge; the other
    // tests leave bills alone that cannot be edited.
    if (m_merging || !bSave->isEnabled() || dbgDetail->isGridReadOnly() || lines.isEmpty())
        return;
    // Posted with its goods only: the count comes next, and with it the question.
    if (m_awaitingCount.contains(lines.bookmark()))
        return;
    // Typed into the grid, the line is posted while the cell's editor is
    // committing; lines are removed only once that editor has closed.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus != dbgDetail && dbgDetail->isAncestorOf(focus) &&
        !qobject_cast<const QAbstractItemView *>(focus)) {
        // The line is remembered by bookmark rather than by row number, because rows may shift
        // before the timer fires. With this window as the context object, the call is dropped if
        // the window is destroyed first.
        QTimer::singleShot(0, this, [this, line = lines.bookmark()] {
            DataSet &lines = *dtsDetail;
            // Everything tested before the delay is tested again, as the bill may have been saved,
            // reloaded or put back into editing in the meantime.
            if (!lines.isActive() || lines.state() != DataSet::State::Browse || !bSave->isEnabled() ||
                dbgDetail->isGridReadOnly() || m_merging || !lines.gotoBookmark(line))
                return; // the save asks about whatever is still counted twice
            MergeCountedTwiceAt(lines.recNo());
        });
        return;
    }
    MergeCountedTwiceAt(lines.recNo());
}

// Settles one pair of lines for the same goods, where the line at row is the new count. The
// operator chooses, MergeCountedTwice decides, and this method applies the result by rewriting the
// kept line if needed and deleting the other.
void TfrmCKCheck::MergeCountedTwiceAt(int row)
{
    DataSet &lines = *dtsDetail;
    QStringList goods;
    for (int i = 0; i < lines.recordCount(); ++i)
        goods << lines.valueAt(i, QStringLiteral("GoodsNo")).toString();
    // Despite its name the other line may stand below, for instance when an upper line has just
    // been recounted; the posted row still counts as the new one.
    const int earlier = FindCountedTwice(goods, row);
    if (earlier < 0)
        return;
    m_merging = true;
    // The destructor clears the flag on an exception as well; left set, it would switch off the
    // question for the rest of the window's life.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_merging};
    // Without a callable the choice is -1, which removes the new line and keeps the earlier count.
    const int choice = AskCountedTwice ? AskCountedTwice() : -1;
    const TCountMerge merge =
        MergeCountedTwice(earlier, lines.valueAt(earlier, QStringLiteral("RealQuantity")).toDouble(), row,
                          lines.valueAt(row, QStringLiteral("RealQuantity")).toDouble(), choice);
    // The sum is written while both lines still exist, so row is still valid here; deleting first
    // would shift it.
    if (merge.setRealQuantity) {
        lines.moveTo(row);
        lines.edit();
        lines.setValue(QStringLiteral("RealQuantity"), merge.realQuantity); // the handler recalculates
        lines.post();
    }
    // The bookmark has to be read before the deletion, while removeRow still points at that line.
    m_awaitingCount.remove(lines.bookmarkAt(merge.removeRow));
    lines.moveTo(merge.removeRow);
    lines.deleteRow();
    // The cursor stays on the counted goods' line.
    const int kept = merge.removeRow == row ? qMax(0, row - 1) : (merge.removeRow < row ? row - 1 : row);
    // Deleting a line above moves the kept one up: with row 4 kept and row 1 removed, the cursor
    // goes to 3. With row 6 removed it stays at 4.
    lines.moveTo(kept);
}

// Settles whatever is still counted twice before a save, including lines whose question was put
// off or skipped.
void TfrmCKCheck::MergeAllCountedTwice()
{
    DataSet &lines = *dtsDetail;
    if (!lines.isActive() || lines.isEmpty())
        return;
    if (lines.state() != DataSet::State::Browse)
        lines.post();
    // At save time lines without an entered count are examined too, so none is marked as waiting
    // any longer.
    m_awaitingCount.clear();
    // Each merge removes one line; of two lines, the later one is the new count.
    for (bool merged = true; merged;) {
        // Row numbers change with each merge, so the goods list is built afresh and the search
        // starts over. It ends because a merge removes a line: counts of 5, 3 and 2 for the same
        // goods, added up each time, become 8 and 2, then 10.
        merged = false;
        QStringList goods;
        for (int i = 0; i < lines.recordCount(); ++i)
            goods << lines.valueAt(i, QStringLiteral("GoodsNo")).toString();
        for (int row = 0; row < goods.size() && !merged; ++row) {
            const int earlier = FindCountedTwice(goods, row);
            // A match below is skipped here, as the pair comes up again when the scan reaches the
            // lower row; that makes the lower line the new count.
            if (earlier >= 0 && earlier < row) {
                MergeCountedTwiceAt(row);
                merged = true;
            }
        }
    }
}

// ---- Whole-warehouse check bill -------------------------------------------------

TfrmCKAllCheck::TfrmCKAllCheck(QWidget *parent) : TfrmStockBill(kAllCheck, parent)
{
    addPicker(2, 0, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(2, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(3, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    for (auto [label, column, half] : {std::tuple{"Beginning Date", "BeginTime", 0}, std::tuple{"Ending Date", "EndTime", 1}}) {
        addBoundEdit(4, half, QLatin1String(label), QLatin1String(column), QStringLiteral("suidb") + QLatin1String(column),
                     true);
    }
    auto *keys = new QGroupBox(QStringLiteral("Function Key"), pnlMain);
    auto *row = new QHBoxLayout(keys);
    btBeginCheck = new QPushButton(QStringLiteral("Begin Check"), keys);
    btBeginCheck->setObjectName(QStringLiteral("btBeginCheck"));
    btTotal = new QPushButton(QStringLiteral("Total Quantity"), keys);
    btTotal->setObjectName(QStringLiteral("btTotal"));
    row->addWidget(btBeginCheck);
    row->addWidget(btTotal);
    headerGrid()->addWidget(keys, 5, 0, 1, 6);
    // Enabled by SetsuiToolar once a new bill is being added.
    btBeginCheck->setEnabled(false);
    connect(btBeginCheck, &QPushButton::clicked, this, [this] { BeginCheckClick(); });
    connect(btTotal, &QPushButton::clicked, this, [this] { TotalQuantityClick(); });
    // Returns 1 on OK and 0 otherwise, the value TotalCountSheets compares with when it decides
    // whether the lists were accepted.
    ShowCountLists = [this](const QString &store, const QString &uncounted, const QString &extra, bool audit) {
        TfrmAllCheckMsg dialog(this);
        dialog.Fill(store, uncounted, extra, audit);
        dialog.ShowModal();
        return dialog.blnOK;
    };
}

WindowClass TfrmCKAllCheck::windowClass()
{
    return MakeWindowClass<TfrmCKAllCheck>(kAllCheck, QStringLiteral("Check Bill(second method)"), WindowKind::MdiChild,
                                           WindowOpenMode::Once);
}

void TfrmCKAllCheck::SetsuiToolar(int State)
{
    // The base class sets the grid and buttons for the state first; the settings below must follow
    // it or they would be overwritten.
    TfrmStockBill::SetsuiToolar(State);
    // Lines come only from "Begin Check" and "Total Quantity".
    if (State == tsAdd || State == tsEdit)
        dbgDetail->setGridReadOnly(true);
    // Begin Check deletes the existing lines, so it is offered for a new bill and not for one
    // being edited.
    btBeginCheck->setEnabled(State == tsAdd);
}

void TfrmCKAllCheck::dtsMainAfterOpen()
{
    TfrmStockBill::dtsMainAfterOpen();
    // Once the bill is audited its lines are posted, and totalling the sheets into them again is
    // switched off.
    btTotal->setEnabled(dtsMain->isEmpty() || dtsMain->value(QStringLiteral("CheckFlag")).toInt() == 0);
}

// Hooks just the two quantity fields and does not call the base class, unlike the first-method
// bill, since these lines come from the stock and the sheets instead of being typed.
void TfrmCKAllCheck::HookDetailFields()
{
    for (const QString &field : {QStringLiteral("RealQuantity"), QStringLiteral("Quantity")})
        if (dtsDetail->hasField(field))
            dtsDetail->onFieldChange(field, [this](DataSet &, const DataField &f) { DetailFieldChanged(f.name); });
}

// The name of the changed field does not matter: Quantity is derived from counted minus book
// quantity even when it was Quantity that changed.
void TfrmCKAllCheck::DetailFieldChanged(const QString &)
{
    DataSet &lines = *dtsDetail;
    if (lines.isEmpty())
        return;
    DetachedHandlers detached(lines, {QStringLiteral("Quantity"), QStringLiteral("CKAmount")});
    const double difference = number(lines, QStringLiteral("RealQuantity")) - number(lines, QStringLiteral("AccountQuantity"));
    put(lines, QStringLiteral("Quantity"), difference);
    put(lines, QStringLiteral("CKAmount"), difference * number(lines, QStringLiteral("CKPrice")));
}

// Replaces the bill's lines with the present book stock of the chosen warehouse. The new lines are
// in memory until the bill is saved.
void TfrmCKAllCheck::BeginCheckClick()
{
    if (!bSave->isEnabled())
        return;
    const QString store = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("StoreNo"));
    if (store.trimmed().isEmpty()) {
        ShowHint(QStringLiteral("Check-Warehouse can not be empty!"));
        return;
    }
    DataSet &lines = *dtsDetail;
    try {
        // The stock is queried before any line is deleted, so a failing query leaves the present
        // lines as they were.
        QSqlQuery q = ReadBeginCheckStock(DMFM.PADOConnetion1(), store);
        QStringList detach = kGoodsColumns;
        detach << QStringLiteral("GoodsNo") << QStringLiteral("AccountQuantity") << QStringLiteral("CKPrice")
               << QStringLiteral("Quantity") << QStringLiteral("RealQuantity") << QStringLiteral("CKAmount");
        // The copy sets the derived fields itself; active handlers would recalculate each line
        // while its fields are still arriving.
        DetachedHandlers detached(lines, detach);
        SuspendedHooks noMerge(lines, DataSet::Event::AfterPost);
        lines.disableControls();
        // Display updates are turned back on by the destructor, so an exception in the middle of
        // filling does not leave the grid frozen.
        struct Enable {
            DataSet &ds;
            ~Enable() { ds.enableControls(); }
        } enable{lines};
        while (!lines.isEmpty()) {
            lines.first();
            lines.deleteRow();
        }
        while (q.next()) {
            lines.append();
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                if (lines.hasField(r.fieldName(i)))
                    lines.setValue(r.fieldName(i), r.value(i));
            // Difference and cost amount start at 0 instead of minus the book stock, as nothing
            // has been counted yet; TotalCountSheets sets them from the sheets later.
            put(lines, QStringLiteral("Quantity"), 0);
            put(lines, QStringLiteral("CKAmount"), 0);
            lines.post();
        }
        lines.first();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Needs an order number because the sheets refer to the check bill by it. Mode 1 shows the totals
// on the lines, whereas the audit uses mode 2.
void TfrmCKAllCheck::TotalQuantityClick()
{
    if (ShownOrderNo().isEmpty()) {
        ShowHint(QStringLiteral("The empty bill can not be totaled!"));
        return;
    }
    TotalCountSheets(ShownOrderNo(), 1);
}

// Totals the count sheets of a bill and shows goods that may have been missed or counted in
// excess. Mode 1 puts the totals on the lines in memory; mode 2 leaves the lines alone and records
// the totals for CheckBill. The result is true when there is nothing to report or the operator
// accepted the lists.
bool TfrmCKAllCheck::TotalCountSheets(const QString &orderNo, int mode)
{
    TCountTotals totals;
    try {
        // Reads without applying, so nothing is stored even if the operator turns the lists down
        // afterwards.
        totals = ReadCountTotals(DMFM.PADOConnetion1(), orderNo, false);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    if (totals.status != TCountTotals::Ready) {
        ShowHint(totals.statusText());
        return false;
    }
    QString uncounted, extra;
    if (mode == 1) {
        // The stored bill, its lines set to the totals in memory; a save stores them.
        ReloadBill();
        DataSet &lines = *dtsDetail;
        DeleteEmptyRows(lines, QStringLiteral("GoodsCode"));
        SuspendedHooks noMerge(lines, DataSet::Event::AfterPost);
        for (const TCountTotalRow &t : totals.rows) {
            int row = -1;
            // An extra has no line from the book stock and is appended without a search. Other
            // goods are looked up by number, and appended as well when no line is found.
            if (t.kind != TCountTotalRow::Extra)
                for (int i = 0; i < lines.recordCount() && row < 0; ++i)
                    if (is(lines.valueAt(i, QStringLiteral("GoodsNo")).toString(), t.goodsNo))
                        row = i;
            if (row < 0) {
                QStringList detach = kGoodsColumns;
                detach << QStringLiteral("GoodsNo");
                // These handlers are detached for this block alone, so that they are active again
                // when RealQuantity is set below. Copying the goods number must not set off the
                // handling meant for goods picked by hand.
                DetachedHandlers detached(lines, detach);
                lines.append();
                lines.setValue(QStringLiteral("GoodsNo"), t.goodsNo);
                for (auto it = t.goods.cbegin(); it != t.goods.cend(); ++it)
                    if (lines.hasField(it.key()))
                        lines.setValue(it.key(), it.value());
                // Book quantity and cost price have to be in place before RealQuantity is set,
                // since the recalculation reads both.
                put(lines, QStringLiteral("AccountQuantity"), t.accountQuantity);
                put(lines, QStringLiteral("CKPrice"), t.ckPrice);
                row = lines.recordCount() - 1;
            } else {
                lines.moveTo(row);
                lines.edit();
            }
            // The handler hooked on this field works out Quantity and CKAmount. A line with book
            // quantity 10, cost price 5 and a total of 8 ends up with -2 and -10.
            lines.setValue(QStringLiteral("RealQuantity"), t.realQuantity);
            lines.post();
            // Read from the line rather than from the totals, so the list shows the name as it
            // stands in the grid; row + 1 turns the zero-based index into a position counted from
            // 1.
            const QString name = lines.valueAt(row, QStringLiteral("GoodsName")).toString();
            if (t.kind == TCountTotalRow::Uncounted)
                uncounted += CountListLine(row + 1, name);
            else if (t.kind == TCountTotalRow::Extra)
                extra += CountListLine(row + 1, name);
        }
    } else {
        // The audit: positions as the stored lines have them, extras after them.
        int position = 0;
        // Each row advances the position, including those that are not listed, so the numbers
        // match the lines and not the order within the list.
        for (const TCountTotalRow &t : totals.rows) {
            ++position;
            if (t.kind == TCountTotalRow::Uncounted)
                uncounted += CountListLine(position, t.goods.value(QStringLiteral("GoodsName")).toString());
            else if (t.kind == TCountTotalRow::Extra)
                extra += CountListLine(position, t.goods.value(QStringLiteral("GoodsName")).toString());
        }
        // Kept before the operator answers; a refusal makes PrepareCheck return false, and
        // PrepareCheck resets the value when the next audit begins.
        m_confirmed = totals;
    }
    m_lastUncounted = uncounted;
    m_lastExtra = extra;
    if (uncounted.isEmpty() && extra.isEmpty())
        return true;
    const QString store = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("StoreName"));
    // The last argument turns on the confirmation text for an audit.
    return ShowCountLists(store, uncounted, extra, mode == 2) == 1;
}

QString TfrmCKAllCheck::SaveBill(int flag)
{
    const QString error = stampCountForSave(*this);
    return error.isEmpty() ? TfrmStockBill::SaveBill(flag) : error;
}

// Gets the stored bill and its sheets ready for an audit: open changes are saved, the totals are
// read and the operator confirms the differences. False ends the audit before posting.
bool TfrmCKAllCheck::PrepareCheck()
{
    m_confirmed = TCountTotals();
    // No totals are confirmed yet. CheckBill insists on Ready, so an audit cannot pass on totals
    // confirmed for an earlier attempt.
    m_confirmed.status = -1;
    // An unaudited bill the operator may edit is saved first.
    if (bEdit->isEnabled()) {
        // Entering edit mode and saving runs SaveBill, which refreshes BeginTime and Amount even
        // if the operator changed nothing.
        bEditExecute();
        if (bSave->isEnabled())
            bSaveExecute();
        // Still being in an editing state after the save means that it did not go through.
        if (intEdit != 0 && bSave->isEnabled())
            return false; // the save failed and said why
    }
    if (dtsMain->isEmpty() || ShownOrderNo().isEmpty() || dtsMain->value(QStringLiteral("CheckFlag")).toInt() == 1)
        return true; // the audit's state check refuses it
    // Sheets that are missing or not audited, a read error and a refusal by the operator all end
    // here and are logged with the same reason.
    if (!TotalCountSheets(ShownOrderNo(), 2)) {
        WriteUserLog(LoginContext.UserName, QStringLiteral("Audit[") + descriptor().caption +
                                                QStringLiteral("]has failed,the bill number is(") + ShownOrderNo() +
                                                QStringLiteral(",reason:") + kAborted);
        return false;
    }
    return true;
}

QString TfrmCKAllCheck::CheckBill(DataSet &header, DataSet &lines)
{
    // Under the bill's lock no count sheet of it changes: the totals posted
    // are the totals read now, and they must be those confirmed.
    try {
        const TCountTotals now = ReadCountTotals(DMFM.PADOConnetion1(), ShownOrderNo(), false);
        // The row lists are compared element by element in order, through TCountTotalRow's
        // comparison. If the operator confirmed 8 for some goods and an audited sheet has since
        // raised it to 9, the audit is aborted and has to be started again.
        if (m_confirmed.status != TCountTotals::Ready || now.status != TCountTotals::Ready ||
            now.rows != m_confirmed.rows) {
            ShowError(kAborted);
            return kAborted;
        }
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return TfrmStockBill::CheckBill(header, lines);
}

// Cuts the stamp to whole seconds, so 10:15:30.750 becomes 10:15:30; date and time zone stay as
// given.
QDateTime TfrmCKAllCheck::CheckStampTime(const QDateTime &serverTime) const
{
    QDateTime t = serverTime;
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

// ---- Count sheet ---------------------------------------------------------------

TfrmCKInputCheck::TfrmCKInputCheck(QWidget *parent) : TfrmStockBill(kInputCheck, parent)
{
    cmbWholeOrderNo = new QComboBox(pnlMain);
    cmbWholeOrderNo->setObjectName(QStringLiteral("cmbWholeOrderNo"));
    addLabelled(2, 0, QStringLiteral("Check Bill No."), cmbWholeOrderNo);
    auto *store = new QLineEdit(pnlMain);
    store->setObjectName(QStringLiteral("suidbStoreName"));
    // The warehouse is not chosen on a count sheet; TakeCheckBillStore takes it from the check
    // bill.
    store->setReadOnly(true);
    dsMain->bind(store, QStringLiteral("StoreName"));
    addLabelled(2, 1, QStringLiteral("Warehouse"), store);
    addPicker(3, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(4, 0, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    OpenCheckBills();
    // QComboBox emits activated for a choice by the user and not for changes made in code, so
    // refilling the list does not rewrite the sheet's header.
    connect(cmbWholeOrderNo, &QComboBox::activated, this, [this](int) { TakeCheckBillStore(); });
    cmbWholeOrderNo->setEnabled(false);
}

WindowClass TfrmCKInputCheck::windowClass()
{
    return MakeWindowClass<TfrmCKInputCheck>(kInputCheck, QStringLiteral("Input Quantity Bill( sencond method)"),
                                             WindowKind::MdiChild, WindowOpenMode::Once);
}

// Fills the list with the check bills not yet audited and selects the one stored on the sheet. If
// the query fails, the stored number is still offered, so the sheet keeps showing its bill.
void TfrmCKInputCheck::OpenCheckBills()
{
    QSignalBlocker block(cmbWholeOrderNo);
    cmbWholeOrderNo->clear();
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(), QStringLiteral("select h.OrderNo from CKWholeCheck h"
                                                   " where coalesce(h.CheckFlag, 0) = 0 order by h.OrderNo"));
        while (q.next())
            cmbWholeOrderNo->addItem(q.value(0).toString());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    const QString stored = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("WholeOrderNo"));
    // The check bill of an older sheet may have been audited by now and so be missing from the
    // query; without this its number would vanish from the display.
    if (!stored.isEmpty() && cmbWholeOrderNo->findText(stored) < 0)
        cmbWholeOrderNo->addItem(stored);
    // Index -1 shows no selection, so a new sheet does not appear to belong to the first bill in
    // the list.
    cmbWholeOrderNo->setCurrentIndex(stored.isEmpty() ? -1 : cmbWholeOrderNo->findText(stored));
}

// Writes the chosen check bill and its warehouse into the sheet's header. The left join still
// delivers the warehouse number when the store record is missing, with a null name.
void TfrmCKInputCheck::TakeCheckBillStore()
{
    // Guards against a choice made while the sheet cannot be saved or has no header row to write
    // to.
    if (!bSave->isEnabled() || dtsMain->isEmpty())
        return;
    const QString whole = cmbWholeOrderNo->currentText();
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select h.StoreNo, s.StoreName from CKWholeCheck h"
                                             " left join JBStore s on s.StoreNo = h.StoreNo where h.OrderNo = :no"),
                              {{QStringLiteral("no"), whole}});
        // The number, warehouse and name belong together, so their handlers stay off until the
        // whole set is written.
        DetachedHandlers detached(*dtsMain, {QStringLiteral("WholeOrderNo"), QStringLiteral("StoreNo"),
                                             QStringLiteral("StoreName")});
        put(*dtsMain, QStringLiteral("WholeOrderNo"), whole);
        if (q.next()) {
            put(*dtsMain, QStringLiteral("StoreNo"), q.value(0));
            put(*dtsMain, QStringLiteral("StoreName"), q.value(1));
        }
        dtsMain->post();
        dsMain->load();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmCKInputCheck::SetsuiToolar(int State)
{
    TfrmStockBill::SetsuiToolar(State);
    // The list is read again when editing starts, since check bills may have been added or audited
    // since it was last filled.
    if (State == tsAdd || State == tsEdit)
        OpenCheckBills();
    cmbWholeOrderNo->setEnabled(State == tsAdd || State == tsEdit);
}

// Runs when another sheet is opened, so that list and selection follow the new header. Whether the
// list can be used depends on the save button, which the base class is given the chance to set
// first.
void TfrmCKInputCheck::dtsMainAfterOpen()
{
    TfrmStockBill::dtsMainAfterOpen();
    OpenCheckBills();
    cmbWholeOrderNo->setEnabled(bSave->isEnabled());
}

// ---- Registration --------------------------------------------------------------

QDateTime TfrmCKInputCheck::CheckStampTime(const QDateTime &serverTime) const
{
    // A count sheet is stamped with the date alone: 10:15:30 becomes midnight of the same day,
    // whereas the check bill keeps its seconds.
    return QDateTime(serverTime.date(), QTime(0, 0));
}

// Registers the three windows and returns the class names that were actually added; one the
// registry turns down is left out of the list.
QStringList RegisterStocktakingWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmCKCheck::windowClass(), TfrmCKAllCheck::windowClass(), TfrmCKInputCheck::windowClass()}) {
        // The name is copied first because cls is moved into the registry on the next line and
        // must not be read afterwards.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
