/*
 * Checks how a platform number and version map to a Windows name, and how the workstation name is
 * chosen from an optional value. The overloads without arguments are compared with what QSysInfo
 * reports on the machine running the tests.
 */
#include "common/SystemInfo.h"

#include <QSysInfo>

#include <gtest/gtest.h>

TEST(SystemInfo, WindowsVersionNames)
{
    struct Case {
        int platform, major, minor;
        const char *name;
    } cases[] = {
        {0, 3, 1, "Windows 32"},
        {1, 4, 0, "Windows 95"},
        {1, 4, 10, "Windows 98"},   // 4.10 reads as 4.1
        {1, 4, 1, "Windows 98"},
        {1, 4, 90, "Windows Me"},
        {1, 4, 3, "Windows 9x"},
        {2, 3, 51, "Windows NT 3.51"},
        {2, 4, 0, "Windows NT 4.0"},
        {2, 5, 0, "Windows 2000"},
        {2, 5, 1, "Windows Xp"},
        {2, 5, 2, "Windows 2003"},
        {2, 6, 0, "Windows vista"},
        {2, 6, 1, "Windows"},       // later versions have no name of their own
        {2, 10, 0, "Windows"},
        {2, 5, -1, "Windows"},      // not a number
        {3, 5, 0, "Windows CE"},
        {4, 5, 1, "Windows ??"},
        {-1, 0, 0, "Windows ??"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetWindowsVersionName(c.platform, c.major, c.minor), QString::fromLatin1(c.name))
            << c.platform << " " << c.major << "." << c.minor;

    // On this platform: the system's own name, never the one that switches dialog borders.
    EXPECT_EQ(GetWindowsVersionName(), QSysInfo::prettyProductName());
    EXPECT_NE(GetWindowsVersionName(), "Windows Xp");
}

TEST(SystemInfo, WorkstationName)
{
    // A missing value and an empty one differ: the first gives the loopback address, the second a
    // fixed text.
    EXPECT_EQ(WorkstationNameFrom(std::nullopt), "127.0.0.1");
    EXPECT_EQ(WorkstationNameFrom(QString()), "Unknow computer");
    EXPECT_EQ(WorkstationNameFrom(QStringLiteral("till-01")), "till-01");
    const QString host = QSysInfo::machineHostName();
    // A machine without a host name must give the same fallback text as the empty value above.
    EXPECT_EQ(GetWorkstationName(), host.isEmpty() ? QStringLiteral("Unknow computer") : host);
}
