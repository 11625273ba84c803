#pragma once
#include <QString>

#include <optional>

// The name of a Windows version from its platform id (0 Win32s, 1 Windows 9x,
// 2 Windows NT, 3 Windows CE, anything else: another platform) and its major
// and minor version, as the two programs have always named them: "Windows 95",
// "Windows Xp", "Windows vista" … The version is read as the number
// "<major>.<minor>" (so 4.10 is 4.1, Windows 98); versions the table does not
// name give the platform's general name ("Windows 9x", "Windows").
QString GetWindowsVersionName(int platformId, int major, int minor);

// The name of this machine's operating system (QSysInfo::prettyProductName(),
// for example "Debian GNU/Linux 12 (bookworm)"). It is never "Windows Xp", so
// the dialog-border flag that start-up derives from it stays 0 on this
// platform.
QString GetWindowsVersionName();

// The workstation's name as log lines record it: the host name;
// "127.0.0.1" when it cannot be read; "Unknow computer" when it is empty.
QString GetWorkstationName();
// The same rule for a name already read (nullopt: reading failed).
QString WorkstationNameFrom(const std::optional<QString> &hostName);
