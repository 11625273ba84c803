#pragma once
#include "pos/sale/Pricing.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace till
{

class PosStore;

// The goods candidates of a text typed or scanned into the goods box, on
// `store`: on the server the function p_qtselectgoods, on the local store
// the same five steps as bound queries (QueryLocalGoods). Empty text: none;
// a price-labelled code (ParseLabelCode) skips the "contains" step.
// Database errors reach the caller.
std::vector<GoodsCandidate> LookUpGoods(const PosStore &store, const QString &text);
// The five steps on the local store.
std::vector<GoodsCandidate> QueryLocalGoods(const PosStore &local, const QString &text);

// What a scan finds: the candidates of the text, or when there are none and
// the text is a price label, those of the label's goods code; with the
// time the line is priced at.
struct ScannedGoods {
    QDateTime now; // server time linked-net, the workstation clock off-net
    std::vector<GoodsCandidate> found;
    bool labelled = false; // found by the label's goods code
    LabelCode label;
    // Linked-net: the pricing columns of each candidate, read with them.
    std::vector<GoodsPrices> prices;
};
// Looks a scanned text up on `store`. On the server it is one statement:
// the server time, the candidates of the text, those of a label's goods
// code when the text finds none, and the candidates' prices. On the local
// store: LookUpGoods, then the label's goods code (prices are read when the
// line is priced). Database errors reach the caller.
ScannedGoods ScanGoods(const PosStore &store, const QString &text);

// The pricing columns of the goods `GoodsNo` on `store`; an empty GoodsNo
// in the result when there is no such row.
GoodsPrices ReadGoodsPrices(const PosStore &store, const QString &GoodsNo);

} // namespace till
