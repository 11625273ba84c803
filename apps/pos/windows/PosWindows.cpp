#include "apps/pos/windows/PosWindows.h"

#include "pos/home/HomeWindows.h"

namespace till {

QStringList RegisterPosWindows()
{
    QStringList added;
    added += RegisterHomeWindows();
    return added;
}

} // namespace till
