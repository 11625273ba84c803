#include "masterdata/MasterData.h"

#include "masterdata/lookup/LookupWindows.h"
#include "masterdata/records/RecordWindows.h"
#include "masterdata/trees/TypeTreeWindows.h"

QStringList RegisterMasterDataWindows()
{
    QStringList added;
    added << RegisterTypeTreeWindows();
    added << RegisterLookupWindows();
    added << RegisterRecordWindows();
    return added;
}
