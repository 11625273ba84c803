/*
 * Registers the pick dialogs and installs the lookup engine, which opens those dialogs by class
 * name.
 */
#include "masterdata/lookup/LookupWindows.h"

#include "core/windows/MasterDataPickers.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/lookup/SelectPickers.h"

QStringList RegisterLookupWindows()
{
    const QStringList added = RegisterLookupPickers();
    setMasterDataPickers(&LookupEngine());
    return added;
}
