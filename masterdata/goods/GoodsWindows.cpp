#include "masterdata/goods/GoodsWindows.h"

QStringList RegisterGoodsWindows()
{
    return {};
}
