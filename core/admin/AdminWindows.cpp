/*
 * Puts the administration windows into the window registry and holds the access check, control
 * makers and error report they share. RegisterAdminWindows collects the description each window
 * class gives of itself and returns the names the registry took. AdministratorMayUse reads the
 * login state and hands database errors to ShowAdminDbError, which either shows them or throws, so
 * callers must be ready for a DbError to come out.
 */
#include "core/admin/AdminWindows.h"

#include "common/Messages.h"
#include "core/admin/BackUp.h"
#include "core/admin/CreateUpgrade.h"
#include "core/admin/DataProcessing.h"
#include "core/admin/ImportBaseInfo.h"
#include "core/admin/SQLMade.h"
#include "core/admin/SetColumns.h"
#include "core/admin/SysTemReset.h"
#include "core/admin/SystemLog.h"
#include "core/admin/UserWindows.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/db/DbError.h"

#include <QPushButton>

QStringList RegisterAdminWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmSQLMade::windowClass(), TfrmSetColumns::windowClass(), TfrmUserInfo::windowClass(),
                            TfrmUserEdit::windowClass(), TfrmUserRightEdit::windowClass(),
                            TfrmSystemLog::windowClass(), TfrmBackUp::windowClass(),
                            TfrmDataBaseRestore::windowClass(), TfrmAutoBackUp::windowClass(), TfrmImportBaseInfo::windowClass(),
                            TfrmSysTemReset::windowClass(), TfrmCreateUpgrade::windowClass(),
                            TfrmVesionInput::windowClass(), TfrmSelectDateNDisc::windowClass()}) {
        const QString name = cls.className;
        // The name is copied beforehand because cls may be empty after the move. A class the
        // registry does not take is left out of the result.
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}

bool AdministratorMayUse()
{
    bool admin = false;
    try {
        // The name test comes first, so IsSystemUser is not asked while nobody is logged in.
        admin = !LoginContext.UserName.isEmpty() && IsSystemUser(LoginContext.UserCode);
    } catch (const DbError &e) {
        // For a lost connection this throws and the return is not reached; other errors refuse
        // without the hint below.
        ShowAdminDbError(e);
        return false;
    }
    if (!admin)
        ShowHint(QStringLiteral("Only system administrator can use this function!"));
    return admin;
}

GridColumn AdminGridColumn(const char *field, const char *caption, int width, bool readOnly)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

QPushButton *AdminButton(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void ShowAdminDbError(const DbError &error, const QString &text)
{
    if (error.connectionLost())
        throw error;
    ShowError(text.isEmpty() ? error.message() : text);
}
