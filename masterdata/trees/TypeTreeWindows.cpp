#include "masterdata/trees/TypeTreeWindows.h"

QStringList RegisterTypeTreeWindows()
{
    return {};
}
