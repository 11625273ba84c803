#include "masterdata/pos/PosWindows.h"

QStringList RegisterShopWindows()
{
    return {};
}
