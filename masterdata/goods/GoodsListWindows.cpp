/*
 * Adds four window classes to the shared registry and reports which of them it accepted.
 */
#include "masterdata/goods/GoodsListWindows.h"

#include "masterdata/goods/BrandInfo.h"
#include "masterdata/goods/GoodsInfo.h"
#include "masterdata/goods/SelectGoods.h"

QStringList RegisterGoodsListWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmGoodsInfo::windowClass(), TfrmBrandInfo::windowClass(), TfrmBrandEdit::windowClass(),
                            TfrmSelectGoods::windowClass()}) {
        // Copied first, because the move below may leave cls.className empty.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
