#include "masterdata/pos/PosWindows.h"

QStringList RegisterCardWindows()
{
    return {};
}
