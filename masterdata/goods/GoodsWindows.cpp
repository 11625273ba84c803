/*
 * Registers the goods edit dialog; the returned list is empty when the registry does not add it.
 */
#include "masterdata/goods/GoodsWindows.h"

#include "core/windows/WindowRegistry.h"
#include "masterdata/goods/GoodsEdit.h"

QStringList RegisterGoodsWindows()
{
    QStringList added;
    for (const WindowClass &cls : {TfrmGoodsEdit::windowClass()})
        if (WindowRegistry::instance().add(cls))
            added << cls.className;
    return added;
}
