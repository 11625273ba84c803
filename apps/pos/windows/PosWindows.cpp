#include "apps/pos/windows/PosWindows.h"

#include "pos/home/HomeWindows.h"
#include "pos/sale/SaleScreen.h"

namespace till {

QStringList RegisterTillWindows()
{
    QStringList added;
    added += RegisterHomeWindows();
    added += RegisterSaleWindows();
    return added;
}

} // namespace till
