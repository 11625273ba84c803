#include "apps/pos/windows/PosWindows.h"

#include "pos/home/HomeWindows.h"

namespace till {

QStringList RegisterTillWindows()
{
    QStringList added;
    added += RegisterHomeWindows();
    return added;
}

} // namespace till
