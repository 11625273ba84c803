#pragma once
#include "pos/sale/Pricing.h"

#include <QString>

#include <functional>
#include <vector>

class DataSet;

namespace till
{

class PosStore;

// Picks one of several candidates: its index, or -1 when the cashier closes
// the pick list.
using GoodsPicker = std::function<int(const std::vector<GoodsCandidate> &)>;

// What goods entry needs besides the bill.
struct EntryContext {
    const PosStore *store = nullptr; // the store of the work mode
    QDateTime now;                   // pricing time; when invalid, the look-up's (server
                                     // time linked-net, own clock off-net)
    bool memberPrices = false;       // the bill's card sells at member price
    int amountPoint = 3;
    GoodsPicker pick; // several candidates
};

// Goods entry (FindGoods / FindGoodsLocal): looks `text` up (ScanGoods: one
// statement linked-net when no promotion changes), lets `pick`
// choose among several candidates, tries a price-labelled code by its goods
// code, and adds or merges the line (AddSaleLine). Messages are shown with
// ShowHint ("The goods can not be found!", the excess message, "The goods
// price is 0 !"). True when a line was added or grown. Database errors
// reach the caller (the bill is unchanged then).
bool EnterGoods(const EntryContext &ctx, const QString &text, int &SerialNo, DataSet &Header, DataSet &Lines,
                double Quantity, double Price, double Discount);

// The rule price of one base unit on the context's store (ApplyPromotionPrice):
// reads the goods row, decides, and writes the promotion change at once: a
// sale at the promotion price adds to FinishSaleQty only while the stored
// remaining quantity still covers it (else the rule is decided again on the
// row as it now is); an ended promotion is cleared only while the row still
// holds the promotion that was read. `read`, when given, is the goods row as
// the look-up just read it, taken instead of reading it again.
RulePrice ApplyPromotionPrice(const EntryContext &ctx, const QString &GoodsNo, const DataSet &Lines,
                              double Quantity, double UnitRate, const GoodsPrices *read = nullptr);

// Σ of the numeric column `FieldName` over the lines of `GoodsNo`.
double SumGoodsField(const QString &GoodsNo, const QString &FieldName, const DataSet &Lines);

// The line rule (DbgridEvents) for the fields Quantity, Price and Discount
// of `Lines`: return right, non-discount lines, Amount and CKAmount.
// `mayReturn` answers whether the cashier holds right 10.
void AttachLineRule(DataSet &Lines, int amountPoint, std::function<bool()> mayReturn);
// Amount and CKAmount of the current line.
void ComputeLineAmounts(DataSet &Lines, int amountPoint);

// TotalBill over the lines: the figures, and the header's Amount and
// RealAmount set to the total and posted.
BillTotals TotalBillOf(DataSet &Header, DataSet &Lines, bool spLinesEarnPoints, bool vipLinesEarnPoints);

// SetAllLinesDiscount: `Discount` on every line with a GoodsNo; the current
// line stays current.
void SetAllLinesDiscount(DataSet &Lines, double Discount);

} // namespace till
