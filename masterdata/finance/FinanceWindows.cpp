#include "masterdata/finance/FinanceWindows.h"

QStringList RegisterFinanceWindows()
{
    return {};
}
