#include "apps/backoffice/windows/BackOfficeWindows.h"

#include "core/shell/Main.h"
#include "masterdata/MasterData.h"

QStringList RegisterBackOfficeWindows()
{
    QStringList added = RegisterCoreWindows();
    added << RegisterMasterDataWindows();
    return added;
}
