#include "masterdata/lookup/LookupWindows.h"

QStringList RegisterLookupWindows()
{
    return {};
}
