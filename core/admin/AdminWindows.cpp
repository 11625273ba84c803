#include "core/admin/AdminWindows.h"

QStringList RegisterAdminWindows()
{
    return {};
}
