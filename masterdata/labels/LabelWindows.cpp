/*
 * Collects only the names the registry accepted, so a class it turns down is missing from the
 * result.
 */
#include "masterdata/labels/LabelWindows.h"

#include "core/windows/WindowRegistry.h"
#include "masterdata/labels/PdaPrint.h"
#include "masterdata/labels/PrintBarcode.h"

QStringList RegisterLabelWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmPrintBarcode::windowClass(), TfrmOutChengType::windowClass(),
                            TfrmPDAPrint2::windowClass()}) {
        // Copied first, because cls is moved from below.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
