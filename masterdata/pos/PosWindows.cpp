/*
 * Registers the three window groups in turn and joins their class names.
 */
#include "masterdata/pos/PosWindows.h"

QStringList RegisterPosWindows()
{
    QStringList added;
    added << RegisterShopWindows();
    added << RegisterCardWindows();
    added << RegisterVoucherWindows();
    return added;
}
