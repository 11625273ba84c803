// The posting plans of the stock bills as a table: bill × action → steps.
#include "documents/stock/StockBillFlow.h"

#include <gtest/gtest.h>

#include <algorithm>

// Compares plans as text, without a database or a window. Bill class, action and header go in, and
// the list of steps comes out in posting order, so a swapped order fails as well as a wrong step.
TEST(StockPostingPlan, EachBillAndActionGivesItsSteps)
{
    // Enough for the bills whose direction is fixed by their class; TfrmCKOtherInOut takes its
    // direction from the header.
    const QVariantMap none;
    // 0 means goods in and 1 goods out. The two headers spell the field name differently to show
    // that its case does not matter.
    const QVariantMap in{{"InOutFlag", 0}};
    const QVariantMap out{{"inoutflag", 1}};
    // An anti-audit turns the audit's directions round. A reversal keeps them, because the red
    // copy's quantities are already negated: a loss of 4 gives a copy of -4, and taking -4 out of
    // stock puts 4 back while adding -4 to LoseQty removes the loss. Turning the directions round
    // there as well would post the loss twice. Each leg of a move keeps its JXFlag, 12 or 13, when
    // its direction turns.
    struct Case {
        const char *bill;
        TStockAction action;
        QVariantMap header;
        QStringList steps;
    } cases[] = {
        {"TfrmInitStoreGoods", TStockAction::Audit, none, {"PostLinesStock(in, cost CKPrice, StoreNo)"}},
        {"TfrmInitStoreGoods", TStockAction::AntiAudit, none, {"PostLinesStock(out, no cost, StoreNo)"}},
        {"TfrmInitStoreGoods", TStockAction::Reversal, none,
         {"BuildRedCopy", "PostLinesStock(in, cost CKPrice, StoreNo)"}},
        {"TfrmCKMove", TStockAction::Audit, none,
         {"UpdateCKStock(out, JXFlag 12, audit)", "UpdateCKStock(in, JXFlag 13, audit)"}},
        {"TfrmCKMove", TStockAction::AntiAudit, none,
         {"UpdateCKStock(in, JXFlag 12, anti-audit)", "UpdateCKStock(out, JXFlag 13, anti-audit)"}},
        {"TfrmCKMove", TStockAction::Reversal, none,
         {"BuildRedCopy", "PostMoveLines(in, no cost, InStoreNo)", "PostMoveLines(out, no cost, OutStoreNo)"}},
        {"TfrmCKOtherInOut", TStockAction::Audit, in, {"UpdateCKStock(in, JXFlag 4, audit)"}},
        {"TfrmCKOtherInOut", TStockAction::Audit, out, {"UpdateCKStock(out, JXFlag 4, audit)"}},
        {"TfrmCKOtherInOut", TStockAction::AntiAudit, in, {"UpdateCKStock(out, JXFlag 4, anti-audit)"}},
        {"TfrmCKOtherInOut", TStockAction::AntiAudit, out, {"UpdateCKStock(in, JXFlag 4, anti-audit)"}},
        {"TfrmCKOtherInOut", TStockAction::Reversal, in, {"BuildRedCopy", "PostLinesStock(in, no cost, StoreNo)"}},
        {"TfrmCKOtherInOut", TStockAction::Reversal, out, {"BuildRedCopy", "PostLinesStock(out, no cost, StoreNo)"}},
        // A direction that is neither in nor out posts nothing and says so.
        {"TfrmCKOtherInOut", TStockAction::Audit, none, {"refused: " + StockDirectionRefusal()}},
        {"TfrmCKOtherInOut", TStockAction::AntiAudit, QVariantMap{{"InOutFlag", 2}},
         {"refused: " + StockDirectionRefusal()}},
        {"TfrmCKOtherInOut", TStockAction::Reversal, QVariantMap{{"InOutFlag", QVariant()}},
         {"refused: " + StockDirectionRefusal()}},
        // Assembly: kits in at their cost, components out; the copy negates both.
        {"TfrmCKCombine", TStockAction::Audit, none,
         {"UpdateCostPrice(kit in, CKPrice)", "InOutCurrStock(kit in)", "PostLinesStock(out, no cost, StoreNo)"}},
        {"TfrmCKCombine", TStockAction::AntiAudit, none,
         {"UpdateCostPrice(kit out, CKPrice)", "InOutCurrStock(kit out)", "PostLinesStock(in, no cost, StoreNo)"}},
        {"TfrmCKCombine", TStockAction::Reversal, none,
         {"BuildRedCopy", "UpdateCostPrice(kit in, CKPrice)", "InOutCurrStock(kit in)",
          "PostLinesStock(out, no cost, StoreNo)"}},
        // Teardown: kits out, components in, no cost price.
        {"TfrmCKDepart", TStockAction::Audit, none, {"InOutCurrStock(kit out)", "PostLinesStock(in, no cost, StoreNo)"}},
        {"TfrmCKDepart", TStockAction::AntiAudit, none,
         {"InOutCurrStock(kit in)", "PostLinesStock(out, no cost, StoreNo)"}},
        {"TfrmCKDepart", TStockAction::Reversal, none,
         {"BuildRedCopy", "InOutCurrStock(kit out)", "PostLinesStock(in, no cost, StoreNo)"}},
        // Loss: out of stock and into LoseQty; the reversal takes the loss off.
        {"TfrmCKLose", TStockAction::Audit, none, {"UpdateCKStock(out, JXFlag 4, audit)", "UpdateCKLose(add)"}},
        {"TfrmCKLose", TStockAction::AntiAudit, none,
         {"UpdateCKStock(in, JXFlag 4, anti-audit)", "UpdateCKLose(take back)"}},
        {"TfrmCKLose", TStockAction::Reversal, none,
         {"BuildRedCopy", "PostLinesStock(out, no cost, StoreNo)", "UpdateCKLose(add)"}},
        {"TfrmNoSuchBill", TStockAction::Audit, none, {"refused: No posting plan for TfrmNoSuchBill"}},
    };
    // Bill and action number are traced because many rows share a bill and differ in the action
    // alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bill) + " " + std::to_string(int(c.action)));
        // An unknown bill or direction also yields a plan, with one "refused: " entry in place of
        // posting steps, so these cases need no separate check.
        EXPECT_EQ(StockPostingPlan(QString::fromLatin1(c.bill), c.action, c.header).describe(), c.steps);
    }
}

// Every descriptor names its catalogue window, a list dialog and its texts.
TEST(StockPostingPlan, DescriptorsAreComplete)
{
    // Runs over the whole descriptor table, so a newly added bill is checked without touching this
    // test.
    for (const TStockBillDescriptor &d : StockBillDescriptors()) {
        SCOPED_TRACE(d.windowClass.toStdString());
        EXPECT_FALSE(d.caption.isEmpty());
        EXPECT_FALSE(d.rules.isEmpty());
        // Each bill must have the date rule, wherever it stands in the list.
        EXPECT_TRUE(std::any_of(d.rules.cbegin(), d.rules.cend(),
                                [](const TStockRule &r) { return r.text == "Billing date can not be empty!"; }));
        // The check for missing lines closes the list, after the rules on the header fields.
        EXPECT_EQ(d.rules.last().kind, TStockRule::NoLines);
        EXPECT_FALSE(d.listDialog.listKey.isEmpty());
        EXPECT_FALSE(d.emptyAudit.isEmpty());
        // A column summed into the header must also have a footer total, so the operator can see
        // the figure the header takes.
        for (const QString &sum : d.headerSums)
            EXPECT_TRUE(d.footer.contains(sum));
    }
    // The memo of a reversal is this prefix, the original order number and a closing bracket. The
    // wording differs by bill, so two of them are pinned here to the letter.
    EXPECT_EQ(StockBillDescriptor("TfrmCKMove")->redCopy.MemoPrefix, "Invalided bill [");
    EXPECT_EQ(StockBillDescriptor("TfrmInitStoreGoods")->redCopy.MemoPrefix, "冲红单据[");
}
