/*
 * Names Windows versions from their numbers, and reports this machine's system and host name for
 * display and logging. The host name rule is kept apart from the reading, so it can be applied to
 * any name.
 */
#include "common/SystemInfo.h"

#include <QSysInfo>

#include <climits>
#include <unistd.h>

QString GetWindowsVersionName(int platformId, int major, int minor)
{
    bool ok = false;
    // Joined as text, then parsed: major 4 and minor 10 give "4.10", which equals 4.1 and so means
    // Windows 98, while minor 1 gives the same result.
    const double v = QStringLiteral("%1.%2").arg(major).arg(minor).toDouble(&ok);
    auto is = [&](double x) { return ok && v == x; }; // both sides are the same decimal literal
    switch (platformId) {
    case 0:
        return QStringLiteral("Windows 32");
    case 1:
        if (is(4.0))
            return QStringLiteral("Windows 95");
        if (is(4.1))
            return QStringLiteral("Windows 98");
        if (is(4.9))
            return QStringLiteral("Windows Me");
        return QStringLiteral("Windows 9x");
    case 2:
        if (is(3.51))
            return QStringLiteral("Windows NT 3.51");
        if (is(4.0))
            return QStringLiteral("Windows NT 4.0");
        if (is(5.0))
            return QStringLiteral("Windows 2000");
        if (is(5.1))
            return QStringLiteral("Windows Xp");
        if (is(5.2))
            return QStringLiteral("Windows 2003");
        if (is(6.0))
            return QStringLiteral("Windows vista");
        return QStringLiteral("Windows");
    case 3:
        return QStringLiteral("Windows CE");
    default:
        return QStringLiteral("Windows ??");
    }
}

QString GetWindowsVersionName()
{
    return QSysInfo::prettyProductName();
}

QString WorkstationNameFrom(const std::optional<QString> &hostName)
{
    if (!hostName)
        return QStringLiteral("127.0.0.1");
    if (hostName->isEmpty())
        return QStringLiteral("Unknow computer");
    return *hostName;
}

QString GetWorkstationName()
{
    char buf[HOST_NAME_MAX + 1];
    // Called only to learn whether the name can be read; the text returned comes from Qt below.
    if (::gethostname(buf, sizeof buf) != 0)
        return WorkstationNameFrom(std::nullopt);
    return WorkstationNameFrom(QSysInfo::machineHostName());
}
