/*
 * Puts the prices of an adjusting bill into force and carries them through stock values and sales
 * costs. CostAdjustPostingPlan answers audit and anti-audit with a single step whose inOutFlag
 * holds the choice between new and old prices. ExecuteCostAdjustStep turns that flag back into a
 * choice and puts a progress dialog around ApplyCostPrices, which does the work in SQL. The window
 * prepares the lines read there, keeping price change, new price and amount in step while the user
 * types. The statements count on a transaction opened by the caller.
 */
#include "documents/stock/CostAdjust.h"

#include "core/framework/DataBinding.h"
#include "core/framework/ProgressForm.h"
#include "core/routines/Prices.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace
{

// Used by the descriptor, the window and its registration, so the three agree.
// CostAdjustPostingPlan spells the same name out, and a rename has to reach both places.
const QString kWindow = QStringLiteral("TfrmCKAdjPrice");

// The goods of the bill, as a subquery on the bound :no.
const QString kGoods = QStringLiteral("(select d.GoodsNo from CKAdjustPcDetail d"
                                      " where d.OrderNo = :no and d.GoodsNo is not null)");

// Replaces each {goods} by the subquery, so the finished statement needs :no bound even if its own
// text doesn't mention it. The SQL passed in has to be plain Latin-1.
QString withGoods(const char *sql)
{
    return QString::fromLatin1(sql).replace(QStringLiteral("{goods}"), kGoods);
}

// Letter case is ignored because PostgreSQL folds unquoted names to lower case, so a column
// written CkNPrice can come back as cknprice.
bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A field the dataset doesn't have counts as 0, and so does a null value, which lets the price
// arithmetic go on.
double number(const DataSet &lines, const QString &field)
{
    return lines.hasField(field) ? lines.value(field).toDouble() : 0.0;
}

// Skips a field the lines don't have. edit() is called only from the browse state; a row already
// being inserted or edited goes on in the state it has.
void put(DataSet &lines, const QString &field, const QVariant &value)
{
    if (!lines.hasField(field))
        return;
    if (lines.state() == DataSet::State::Browse)
        lines.edit();
    lines.setValue(field, value);
}

} // namespace

// noReversal belongs together with the refusal CostAdjustPostingPlan gives for a reversal; change
// both or neither. The summed Amount is the column DetailFieldChanged calculates for each line.
TStockBillDescriptor CostAdjustDescriptor()
{
    TStockBillDescriptor d;
    d.windowClass = kWindow;
    d.caption = QStringLiteral("Cost-adjusting Bill");
    d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
    d.headerSums = {QStringLiteral("Amount")};
    d.rules = {{TStockRule::HeaderEmpty, QStringLiteral("Billing date can not be empty!"), QStringLiteral("OrderDate"),
                {}, QStringLiteral("dbOrderDate")},
               {TStockRule::NoLines, QStringLiteral("Bill list can not be empty!  "), {}, {}, {}}};
    d.headerDictionaryText = QStringLiteral("The master sql sentence is empty!");
    d.linesDictionaryText = QStringLiteral("The list sql sentence is empty!");
    d.emptyAudit = QStringLiteral("The empty bill can not be audited!");
    d.audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    d.notAudited = QStringLiteral("The Bill has not audited,unable to anti-audit!");
    d.noReversal = true;
    d.listDialog = {QStringLiteral("TfrmSelectCKAdjPrice"), QStringLiteral("Bill List"),
                    QStringLiteral("SQLSelectCKAdjPrice"), QStringLiteral("SQLSelectCKAdjPriceDetail")};
    return d;
}

// The result says whether the window is this one, not whether posting is allowed. A refused
// reversal also returns true, because after false StockPostingPlan would replace the refusal with
// its own text about a missing plan. For any other window the plan is left untouched.
bool CostAdjustPostingPlan(const QString &windowClass, TStockAction action, TStockPlan &plan)
{
    if (!is(windowClass, "TfrmCKAdjPrice"))
        return false;
    if (action == TStockAction::Reversal) {
        plan.refusal = QStringLiteral("The bill can not be invalied!");
        return true;
    }
    TStockStep s;
    s.kind = TStockStep::ApplyCostPrices;
    // Here 0 stands for the new prices and 1 for the old ones, not for a stock direction;
    // ExecuteCostAdjustStep and TStockStep::describe read it the same way.
    s.inOutFlag = action == TStockAction::Audit ? 0 : 1;
    plan.steps = {s};
    return true;
}

QString LaterCostAdjustRefusal(const QString &laterOrderNo)
{
    return QStringLiteral("The cost prices of these goods were adjusted again by the audited bill [%1]; "
                          "anti-audit that bill first!")
        .arg(laterOrderNo);
}

// The order is fixed: name the bill, take the locks, refuse if needed, write the prices, then
// recost from what was written. The statements read the goods from the bill's lines again each
// time, so those lines must not change while this runs.
void ApplyCostPrices(const QSqlDatabase &db, const QString &orderNo, bool newPrices, const TCostProgress &progress)
{
    const SqlParams no{{QStringLiteral("no"), orderNo}};
    // The stock revalued below is recorded as this bill's (CKStockMoves).
    sqlExec(db, QStringLiteral("select p_stockbill('CKAdjustPc', :no)"), no);
    // Calling an empty std::function throws std::bad_function_call, so the default argument needs
    // this check.
    const auto step = [&progress](int amount) {
        if (progress)
            progress(amount);
    };
    // Locks in the order the postings take them: a stock-out bill's header
    // before its goods, the goods in GoodsNo order.
    sqlExec(db, withGoods("select h.OrderNo from CKXSCheck h where h.OrderNo in"
                          " (select l.OrderNo from CKXSCheckDetail l where l.GoodsNo in {goods})"
                          " order by h.OrderNo for no key update"),
            no);
    // This lock holds back other writers of the goods but still lets rows referring to them by
    // foreign key be inserted. The fixed order keeps two bills from waiting for each other: with
    // goods A and B in both, each takes A first.
    sqlExec(db, withGoods("select g.GoodsNo from JBGoods g where g.GoodsNo in {goods} order by g.GoodsNo for no key update"),
            no);
    // The comparison uses the bill's own CheckDate, so it must still be filled when the anti-audit
    // gets here. Bills audited at the same moment are ranked by OrderNo. If several later bills
    // qualify, the earliest is named: with B and then C audited after this one, the message says
    // B.
    if (!newPrices) {
        // The prices in force are those of the latest audited adjustment of a goods.
        const QVariant later = sqlScalar(
            db,
            QStringLiteral("select l.OrderNo from CKAdjustPc l, CKAdjustPc h"
                           " where h.OrderNo = :no and l.OrderNo <> h.OrderNo and l.CheckFlag = 1"
                           "   and (l.CheckDate > h.CheckDate or (l.CheckDate = h.CheckDate and l.OrderNo > h.OrderNo))"
                           "   and exists (select 1 from CKAdjustPcDetail a join CKAdjustPcDetail b on b.GoodsNo = a.GoodsNo"
                           "               where a.OrderNo = l.OrderNo and b.OrderNo = h.OrderNo)"
                           " order by l.CheckDate, l.OrderNo limit 1"),
            no);
        if (!later.isNull())
            throw DbError(LaterCostAdjustRefusal(later.toString()));
    }
    // The lines' prices per goods; a goods on two lines takes its last line's.
    const QString prices =
        QStringLiteral("(select distinct on (d.GoodsNo) d.GoodsNo, d.%1 as P from CKAdjustPcDetail d"
                       " where d.OrderNo = :no and d.GoodsNo is not null and d.%1 is not null"
                       " order by d.GoodsNo, d.SerialNo desc) p")
            .arg(newPrices ? QStringLiteral("CkNPrice") : QStringLiteral("CKOPrice"));
    // If a goods stands on SerialNo 1 with price 5 and on SerialNo 2 with price 6, p holds 6. A
    // goods whose price is null on every line is missing from p and keeps its cost. The value
    // follows at once: 12 pieces at 2.5 give 30, and a null Quantity counts as 0.
    sqlCommand(db,
               QStringLiteral("update CKCurrStore c set CostPrice = p.P, Amount = round(coalesce(c.Quantity, 0) * p.P, 4)"
                              " from ") + prices + QStringLiteral(" where c.GoodsNo = p.GoodsNo"),
               no);
    // Written directly as well, because a goods without stock rows can't get its cost from
    // CKCurrStore, while the sales lines below take theirs from JBGoods.
    sqlCommand(db, QStringLiteral("update JBGoods g set CostPrice = p.P from ") + prices +
                       QStringLiteral(" where g.GoodsNo = p.GoodsNo"),
               no);
    // Together with the 90 of the table below this makes up the 100 of the progress bar.
    step(10);

    struct Statement {
        const char *sql;
        int step;
    };
    // The order matters: the goods' cost must stand before the sales lines copy it into CKPrice,
    // the line amounts need that CKPrice, and the bill totals need the line amounts. A total adds
    // up all lines of its stock-out bill, including goods that the adjustment doesn't touch.
    static const Statement recost[] = {
        {"update CKCurrStore set Amount = round(coalesce(Quantity, 0) * coalesce(CostPrice, 0), 4)"
         " where GoodsNo in {goods}",
         10},
        // The goods' cost from its current stock where every warehouse holds
        // the same one; a goods without stock rows, or with differing costs,
        // keeps its own.
        {"update JBGoods g set CostPrice = s.CostPrice"
         " from (select c.GoodsNo, min(c.CostPrice) as CostPrice from CKCurrStore c where c.GoodsNo in {goods}"
         "       group by c.GoodsNo having count(distinct c.CostPrice) = 1 and count(c.CostPrice) = count(*)) s"
         " where g.GoodsNo = s.GoodsNo",
         10},
        {"update QTSaleOrderDetail d set CKPrice = g.CostPrice from JBGoods g"
         " where g.GoodsNo = d.GoodsNo and d.GoodsNo in {goods}",
         10},
        {"update CKXSCheckDetail d set CKPrice = g.CostPrice from JBGoods g"
         " where g.GoodsNo = d.GoodsNo and d.GoodsNo in {goods}",
         10},
        {"update QTSaleOrderDetail set CKAmount = round(coalesce(CKPrice, 0) * Quantity, 4) where GoodsNo in {goods}", 10},
        {"update CKXSCheckDetail set CKAmount = round(coalesce(CKPrice, 0) * Quantity, 4) where GoodsNo in {goods}", 20},
        {"update CKXSCheck h set CKAmount = (select coalesce(sum(coalesce(d.CKAmount, 0)), 0) from CKXSCheckDetail d"
         "                                   where d.OrderNo = h.OrderNo)"
         " where h.OrderNo in (select l.OrderNo from CKXSCheckDetail l where l.GoodsNo in {goods})",
         20},
    };
    // The bar moves after a statement has finished, so it doesn't count work that is still
    // running.
    for (const Statement &s : recost) {
        sqlCommand(db, withGoods(s.sql), no);
        step(s.step);
    }
}

// A dialog needs a QApplication. Under a plain QCoreApplication, or with none, form stays empty
// and the prices are updated without a display.
void ExecuteCostAdjustStep(const BillPosting &posting, const TStockStep &s, const QString &orderNo)
{
    // The progress dialog runs to 100 and also advances on its own timer; it
    // is released however the update ends.
    std::unique_ptr<TfrmProgressForm> form;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        form = std::make_unique<TfrmProgressForm>();
        form->show();
        // Draws the dialog immediately; a paint request left to the event loop would have to wait
        // until control returns there.
        form->repaint();
    }
    // The lambda holds a bare pointer, which is enough because form lives until ApplyCostPrices
    // has returned.
    TfrmProgressForm *bar = form.get();
    ApplyCostPrices(posting.db(), orderNo, s.inOutFlag == 0, [bar](int amount) {
        if (bar)
            bar->progressStep(amount);
    });
}

// ---- The window ------------------------------------------------------------

TfrmCKAdjPrice::TfrmCKAdjPrice(QWidget *parent) : TfrmStockBill(kWindow, parent)
{
    addPicker(2, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(2, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbEmployeeName"),
              QStringLiteral("btSelectEmployee"));
    addBoundEdit(3, 0, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
}

WindowClass TfrmCKAdjPrice::windowClass()
{
    return MakeWindowClass<TfrmCKAdjPrice>(kWindow, QStringLiteral("Cost-adjusting Bill"), WindowKind::MdiChild,
                                           WindowOpenMode::Once);
}

// Old and new price start out equal, so a fresh line means no change until the user enters one. A
// line without a goods number is left as the base class made it.
void TfrmCKAdjPrice::AfterGoodsChosen()
{
    TfrmStockBill::AfterGoodsChosen();
    DataSet &lines = *dtsDetail;
    const QString goods = lines.text(QStringLiteral("GoodsNo"));
    if (goods.trimmed().isEmpty())
        return;
    // Keeps the handlers of these fields quiet during the writes below; otherwise setting CkNPrice
    // would start DetailFieldChanged before Quantity is filled.
    DetachedHandlers detached(lines, {QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("Amount"),
                                      QStringLiteral("CKOPrice"), QStringLiteral("CkNPrice")});
    const double cost = GetGoodsPrice(QString(), goods, 1);
    put(lines, QStringLiteral("CKOPrice"), cost);
    put(lines, QStringLiteral("CkNPrice"), cost);
    put(lines, QStringLiteral("Quantity"), GetStockQty(QString(), goods));
}

// CKOPrice gets no handler, as it is the fixed base of the calculation. Fields that the lines
// don't have are passed over.
void TfrmCKAdjPrice::HookDetailFields()
{
    for (const QString &field : {QStringLiteral("Quantity"), QStringLiteral("Price"), QStringLiteral("Amount"),
                                 QStringLiteral("CkNPrice")})
        if (dtsDetail->hasField(field))
            dtsDetail->onFieldChange(field, [this](DataSet &, const DataField &f) { DetailFieldChanged(f.name); });
}

// Price holds the change per unit, not a full price. With CKOPrice 10 and Quantity 5, entering
// Price 2 gives CkNPrice 12 and Amount 10; entering CkNPrice 8 gives Price -2 and Amount -10.
void TfrmCKAdjPrice::DetailFieldChanged(const QString &field)
{
    DataSet &lines = *dtsDetail;
    if (lines.isEmpty())
        return;
    // The two prices write each other, so with the handlers still attached each put would call
    // this method again.
    DetachedHandlers detached(lines, {QStringLiteral("Amount"), QStringLiteral("Quantity"), QStringLiteral("Price"),
                                      QStringLiteral("CkNPrice")});
    const double oldPrice = number(lines, QStringLiteral("CKOPrice"));
    double change = 0;
    if (is(field, "Price")) {
        change = number(lines, QStringLiteral("Price"));
        put(lines, QStringLiteral("CkNPrice"), oldPrice + change);
    } else if (is(field, "CkNPrice")) {
        change = number(lines, QStringLiteral("CkNPrice")) - oldPrice;
        put(lines, QStringLiteral("Price"), change);
    } else {
        return; // a typed quantity or amount recalculates nothing
    }
    put(lines, QStringLiteral("Amount"), number(lines, QStringLiteral("Quantity")) * change);
}

// className is copied first because cls is moved into the registry; the list stays empty when add
// returns false.
QStringList RegisterCostAdjustWindows()
{
    WindowClass cls = TfrmCKAdjPrice::windowClass();
    const QString name = cls.className;
    if (WindowRegistry::instance().add(std::move(cls)))
        return {name};
    return {};
}
