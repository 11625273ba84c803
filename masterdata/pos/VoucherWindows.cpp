#include "masterdata/pos/PosWindows.h"

QStringList RegisterVoucherWindows()
{
    return {};
}
