#pragma once
#include <QDate>

namespace till
{

class PosStore;

// At an online start: today's "SaleOrder" serial of the local store moves
// past the largest serial the server holds for this till's prefix (PreNo +
// PosContext.ShopCode) and `today`, so a store laid out afresh, or a till
// that sold elsewhere under the same shop earlier today, never reuses a
// number. Returns the next serial the local store will hand out.
int AlignSaleSerial(const PosStore &server, const PosStore &local, const QDate &today);

} // namespace till
