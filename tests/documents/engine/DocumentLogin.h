#pragma once
#include "core/routines/LoginContext.h"

// The login the document tests work under: bill numbers of organisation
// 1111 with four-digit serials numbered by date, and the template's
// administrator 001 under the name `userName`.
inline void LoginForDocuments(const QString &userName = QStringLiteral("Administrator"))
{
    LoginContext = TLoginContext();
    LoginContext.GetBillType = 1;
    LoginContext.OrderNoLength = 4;
    LoginContext.OrgDptNo = QStringLiteral("1111");
    LoginContext.UserNo = QStringLiteral("001");
    LoginContext.UserCode = QStringLiteral("system");
    LoginContext.UserName = userName;
}
