#pragma once
#include "pos/sale/Pricing.h"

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

// The pricing columns of the goods `GoodsNo` on `store`; an empty GoodsNo
// in the result when there is no such row.
GoodsPrices ReadGoodsPrices(const PosStore &store, const QString &GoodsNo);

} // namespace till
