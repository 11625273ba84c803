/*
 * Adds the unit chooser's class to the window registry, then the bill list windows, gathering the
 * resulting names.
 */
#include "documents/engine/EngineWindows.h"

#include "documents/engine/RootSelectOrder.h"
#include "documents/engine/SelectUnit.h"

QStringList RegisterDocumentEngineWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmSelectUnit::windowClass()}) {
        // Copied before cls is moved from.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    added << RegisterBillListWindows();
    return added;
}
