#include "masterdata/crm/CrmWindows.h"

#include "core/windows/WindowRegistry.h"
#include "masterdata/crm/ClientManage.h"
#include "masterdata/crm/ClientRecords.h"
#include "masterdata/crm/KHBaseData.h"
#include "masterdata/crm/SaleChance.h"
#include "masterdata/crm/ShareClient.h"

QStringList RegisterCrmWindows()
{
    QList<WindowClass> classes{TfrmClientManage::windowClass(), TfrmKHBaseData::windowClass(), TfrmKHSaleChance::windowClass()};
    classes << TfrmKHCodeEdit::windowClasses();
    classes << TfrmShareMoveClient::windowClasses();
    classes << TfrmClientRecordEdit::windowClasses();
    QStringList added;
    for (WindowClass cls : classes) {
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
