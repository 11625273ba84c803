#include "masterdata/records/RecordWindows.h"

QStringList RegisterRecordWindows()
{
    return {};
}
