#include "apps/backoffice/windows/BackOfficeWindows.h"

#include "core/shell/Main.h"
#include "documents/engine/EngineWindows.h"
#include "masterdata/MasterData.h"

QStringList RegisterBackOfficeWindows()
{
    QStringList added = RegisterCoreWindows();
    added << RegisterMasterDataWindows();
    added << RegisterDocumentEngineWindows();
    return added;
}
