// The assembly, teardown and loss bills in the stock-bill workflow: their
// descriptors, posting plans and the steps only they use.
#include "documents/stock/StockBillFlow.h"
#include "documents/stock/StockKitBills.h"

#include "documents/engine/BillPosting.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace
{

// The meaning of inOutFlag depends on the kind: for stock steps 0 is in and 1 is out, for
// UpdateCostPrice 1 takes the cost back, and for UpdateCKLose 0 adds the loss and 1 takes it off.
// Fields not set here keep TStockStep's defaults.
TStockStep step(TStockStep::Kind kind, int inOutFlag)
{
    TStockStep s;
    s.kind = kind;
    s.inOutFlag = inOutFlag;
    return s;
}

TStockStep lines(int inOutFlag)
{
    return step(TStockStep::PostLinesStock, inOutFlag);
}

// The direction reads as in lines(); isUnCheck is 1 only where the loss bill is anti-audited.
TStockStep ckStock(int inOutFlag, int isUnCheck)
{
    TStockStep s = step(TStockStep::UpdateCKStock, inOutFlag);
    s.jxFlag = 4;
    s.isUnCheck = isUnCheck;
    return s;
}

// Filled by position in TStockRule's member order, which differs from the parameter order. Text,
// column and control are all strings, so swapping two of them would still compile and make the
// rule check the wrong column.
TStockRule rule(TStockRule::Kind kind, const QString &column, const QString &control, const QString &text)
{
    return {kind, text, column, {}, control};
}

// Assembly and teardown differ in their texts and list dialog; the plans differ below.
TStockBillDescriptor kitBill(bool assembly)
{
    TStockBillDescriptor d;
    // Must match the names used by the window factories and by StockKitPostingPlan, or the window
    // finds no descriptor or plan of its own.
    d.windowClass = assembly ? QStringLiteral("TfrmCKCombine") : QStringLiteral("TfrmCKDepart");
    d.caption = assembly ? QStringLiteral("Assembling   Bill") : QStringLiteral("Teardown Bill");
    d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    // The header's Quantity counts kits: only the cost amount is a line sum.
    d.headerSums = {QStringLiteral("CKAmount")};
    // The suidb names are those the TfrmCKKitBill constructor gives its controls, so a rename has
    // to be made in both places. The Quantity rule is for an empty field; 0 and negative values
    // are refused afterwards by TfrmCKKitBill::ValidateBill.
    d.rules = {
        rule(TStockRule::HeaderEmpty, QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate"),
             QStringLiteral("Billing date can not be empty!")),
        rule(TStockRule::HeaderEmpty, QStringLiteral("StoreNo"), QStringLiteral("suidbStoreName"),
             assembly ? QStringLiteral("The Warehouse  can not be empty!  ")
                      : QStringLiteral("The Warehouse  can not be empty! ")),
        rule(TStockRule::HeaderEmpty, QStringLiteral("GoodsNo"), QStringLiteral("suidbGoodsName"),
             assembly ? QStringLiteral("The Assembling goods  can not be empty! ")
                      : QStringLiteral("The Teardown Goods  can not be empty! ")),
        rule(TStockRule::HeaderEmpty, QStringLiteral("Quantity"), QStringLiteral("suidbQuantity"),
             assembly ? QStringLiteral("The Quantity of assembled  can not be empty! ")
                      : QStringLiteral("The Quantity of teardowned  can not be empty!  ")),
        rule(TStockRule::NoLines, {}, {}, QStringLiteral("Bill list can not be empty! ")),
    };
    d.headerDictionaryText = QStringLiteral("The master sql sentence is empty!");
    d.linesDictionaryText = QStringLiteral("The list sql sentence is empty!");
    d.emptyAudit = QStringLiteral("The empty bill can not be audited!");
    d.audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    d.notAudited = QStringLiteral("The Bill has not audited,unable to anti-audit!");
    d.redCopy.MemoPrefix = assembly ? QStringLiteral("Invalided bill [") : QStringLiteral("Ivalided bill [");
    // The kit itself moves by the header's Quantity, so that is negated along with the lines.
    // CKPrice is not listed and keeps its sign: 3 kits at 20 become -3 with CKAmount -60.
    d.redCopy.NegatedHeader = {QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    d.redCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    d.listDialog = assembly ? BillListDialog{QStringLiteral("TfrmSelectCKCombine"), QStringLiteral("选择组装单"),
                                             QStringLiteral("SQLSelectCKCombine"),
                                             QStringLiteral("SQLSelectCKCombineDetail")}
                            : BillListDialog{QStringLiteral("TfrmSelectCKDepart"), QStringLiteral("选择拆卸单"),
                                             QStringLiteral("SelectSQLCKDepart"),
                                             QStringLiteral("SelectSQLCKDepartDetail")};
    return d;
}

TStockBillDescriptor loseBill()
{
    TStockBillDescriptor d;
    d.windowClass = QStringLiteral("TfrmCKLose");
    d.caption = QStringLiteral("Abandon Bill");
    d.footer = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    d.headerSums = {QStringLiteral("CKAmount")};
    // The warehouse comes before the date in this bill.
    d.rules = {rule(TStockRule::HeaderEmpty, QStringLiteral("StoreNo"), QStringLiteral("suidbStoreName"),
                    QStringLiteral("Whe Warehouse can not be empty!")),
               rule(TStockRule::HeaderEmpty, QStringLiteral("OrderDate"), QStringLiteral("dbOrderDate"),
                    QStringLiteral("Billing date can not be empty!")),
               rule(TStockRule::NoLines, {}, {}, QStringLiteral("Bill list can not be empty! "))};
    d.headerDictionaryText = QStringLiteral("The master sql sentence is empty!");
    d.linesDictionaryText = QStringLiteral("The list sql sentence is empty!");
    d.emptyAudit = QStringLiteral("The empty bill can not be audited!");
    d.audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
    d.notAudited = QStringLiteral("The Bill has not audited,unable to anti-audit!");
    d.redCopy.MemoPrefix = QStringLiteral("Invalided bill [");
    // The goods and their quantities stand in the lines of this bill, so the header has only its
    // amount to negate.
    d.redCopy.NegatedHeader = {QStringLiteral("CKAmount")};
    d.redCopy.NegatedLines = {QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    d.listDialog = {QStringLiteral("TfrmSelectCKLose"), QStringLiteral("选择报损单"), QStringLiteral("SelectSQLCKLose"),
                    QStringLiteral("SelectSQLCKLoseDetail")};
    return d;
}

// Ignores letter case as KitBillTraits does, so both pick the same bill for a differently cased
// name.
bool named(const QString &windowClass, const char *name)
{
    return windowClass.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<TStockBillDescriptor> StockKitDescriptors()
{
    return {kitBill(true), kitBill(false), loseBill()};
}

// Fills the steps in the order they are to run and returns true for the three classes here; for
// another name it returns false and leaves the plan untouched. A reversal starts with the copy
// because the steps after it read their quantities from the copy's stored rows.
bool StockKitPostingPlan(const QString &windowClass, TStockAction action, TStockPlan &plan)
{
    const TStockStep copy = step(TStockStep::BuildRedCopy, 0);
    const TStockStep cost = step(TStockStep::UpdateCostPrice, 0);
    const TStockStep costBack = step(TStockStep::UpdateCostPrice, 1);
    const TStockStep kitIn = step(TStockStep::KitStock, 0);
    const TStockStep kitOut = step(TStockStep::KitStock, 1);
    if (named(windowClass, "TfrmCKCombine")) {
        // Kits in at their cost price, components out; the copy's negated
        // quantities take kits out and bring the components back.
        switch (action) {
        // With 3 kits of 2 components each, 3 kits come in and 6 components go out. The cost step
        // stands before the stock step, so it meets a stock that does not yet include these kits.
        case TStockAction::Audit: plan.steps = {cost, kitIn, lines(1)}; break;
        case TStockAction::AntiAudit: plan.steps = {costBack, kitOut, lines(0)}; break;
        // The copy holds -3 and -6: -3 posted in lowers the kit stock by 3, and -6 posted out
        // raises the component stock by 6.
        case TStockAction::Reversal: plan.steps = {copy, cost, kitIn, lines(1)}; break;
        }
        return true;
    }
    if (named(windowClass, "TfrmCKDepart")) {
        // Kits out, components in; no cost price moves.
        switch (action) {
        // With 2 kits of 4 components each, 2 kits go out before 8 components come in, so a
        // shortage of kits is refused before any line is posted.
        case TStockAction::Audit: plan.steps = {kitOut, lines(0)}; break;
        case TStockAction::AntiAudit: plan.steps = {kitIn, lines(1)}; break;
        case TStockAction::Reversal: plan.steps = {copy, kitOut, lines(0)}; break;
        }
        return true;
    }
    if (named(windowClass, "TfrmCKLose")) {
        // The loss leaves stock and is recorded in LoseQty; the reversal's
        // copy brings the goods back and, its quantities negated, takes the
        // loss off again like an anti-audit.
        switch (action) {
        case TStockAction::Audit: plan.steps = {ckStock(1, 0), step(TStockStep::UpdateCKLose, 0)}; break;
        // Flag 1 reaches UpdateCKLose as blnAdd 0, so a loss of 5 comes off LoseQty again while 5
        // return to stock.
        case TStockAction::AntiAudit: plan.steps = {ckStock(0, 1), step(TStockStep::UpdateCKLose, 1)}; break;
        // A loss of 5 is -5 in the copy: posted out, it returns 5 to stock, and flag 0 adds -5 to
        // LoseQty. Flag 1 would negate it a second time and raise the loss.
        case TStockAction::Reversal: plan.steps = {copy, lines(1), step(TStockStep::UpdateCKLose, 0)}; break;
        }
        return true;
    }
    return false;
}

void UpdateCKLose(const BillPosting &posting, const QString &storeNo, const QString &orderNo, int blnAdd)
{
    // The cast is needed to match a smallint parameter, since PostgreSQL does not narrow an
    // integer by itself when it resolves a function call.
    sqlExec(posting.db(), QStringLiteral("select p_updatecklose(:store, :no, cast(:add as smallint))"),
            {{QStringLiteral("store"), storeNo}, {QStringLiteral("no"), orderNo}, {QStringLiteral("add"), blnAdd}});
}

// UpdateCKLose returns early, UpdateCostPrice returns once the header is read, and whatever is
// left is treated as KitStock, so a new kind needs its own branch before that point. The target is
// the bill whose stored rows are posted, in a reversal the copy, and those rows must exist before
// the step runs.
void ExecuteStockKitStep(const BillPosting &posting, const TStockStep &s, const QString &headerTable,
                         const QString &target)
{
    // A table name cannot be bound as a parameter, so it goes through sqlName before it is put
    // into the text.
    const QString table = sqlName(headerTable);
    if (s.kind == TStockStep::UpdateCKLose) {
        const QString store =
            sqlScalar(posting.db(), QStringLiteral("select StoreNo from %1 where OrderNo = :no").arg(table),
                      {{QStringLiteral("no"), target}})
                .toString();
        // The stored lines' quantities as they stand (a reversal copy's are
        // negated): flag 0 adds them, 1 takes them back.
        UpdateCKLose(posting, store, target, s.inOutFlag == 0 ? 1 : 0);
        return;
    }
    // The kit and its components are locked in GoodsNo order before either
    // moves, the order every posting takes, so two postings never wait for
    // each other crosswise.
    sqlExec(posting.db(),
            QStringLiteral("select g.GoodsNo from JBGoods g where g.GoodsNo in"
                           " (select h.GoodsNo from %1 h where h.OrderNo = :no"
                           "  union select l.GoodsNo from %2 l where l.OrderNo = :no)"
                           " order by g.GoodsNo for no key update")
                .arg(table, sqlName(headerTable + QStringLiteral("Detail"))),
            {{QStringLiteral("no"), target}});
    QSqlQuery q =
        sqlExec(posting.db(),
                QStringLiteral("select GoodsNo, StoreNo, Quantity, CKPrice from %1 where OrderNo = :no").arg(table),
                {{QStringLiteral("no"), target}});
    // Without a header row there is no kit or quantity to post, so the step ends in an error and
    // does not pass as done.
    if (!q.next())
        throw DbError(QStringLiteral("The bill %1 does not exist.").arg(target));
    const QString goods = q.value(0).toString();
    const QString store = q.value(1).toString();
    const double quantity = q.value(2).toDouble();
    // The quantity keeps its stored sign: a reversal copy arrives negative with flag 0, an
    // anti-audit positive with flag 1.
    if (s.kind == TStockStep::UpdateCostPrice) {
        posting.UpdateCostPrice(goods, s.inOutFlag, quantity, q.value(3).toDouble());
        return;
    }
    // Kits leaving stock are refused per the negative-stock option, with the
    // line refusal without its closing "。".
    const StockMove move = posting.InOutCurrStock(goods, store, quantity, posting.negInFlag(), s.inOutFlag);
    // An empty text means the move was accepted. Otherwise the exception ends the plan here, so in
    // the plans where kits go out, the component lines that follow are not posted.
    QString text = posting.refusal(move);
    if (!text.isEmpty()) {
        const QString stop = QStringLiteral("。");
        if (text.endsWith(stop))
            text.chop(stop.size());
        throw DbError(text);
    }
}
