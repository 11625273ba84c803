#include "core/admin/AdminWindows.h"

#include "common/Messages.h"
#include "core/admin/SQLMade.h"
#include "core/admin/SetColumns.h"
#include "core/framework/WindowRegistry.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/db/DbError.h"

QStringList RegisterAdminWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmSQLMade::windowClass(), TfrmSetColumns::windowClass()}) {
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}

bool AdministratorMayUse()
{
    bool admin = false;
    try {
        admin = !LoginContext.UserName.isEmpty() && IsSystemUser(LoginContext.UserCode);
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        ShowError(e.message());
        return false;
    }
    if (!admin)
        ShowHint(QStringLiteral("Only system administrator can use this function!"));
    return admin;
}
