#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace till {

// The drawer command of the settings: items joined by "+"; an item that is
// a whole number is one byte of that value, any other item its characters
// (in `codePage`). A number above 255 (or below 0) is refused: nullopt with
// `error` set.
std::optional<QByteArray> DrawerCommandBytes(const QString &command, QString *error,
                                             const QString &codePage = QStringLiteral("GBK"));

// The refusal of a drawer program that is not a bare file name (the program
// is started from the program folder only); empty when `command` is one.
QString DrawerProgramRefusal(const QString &command);

// The program folder of the settings file "…/SysFile/QTSet.ini".
QString ProgramFolderOf(const QString &iniFile);

// OpenCashDrawer: kicks the drawer the way HardWareSet CashBoxPort says
// ("0" the receipt printer, "1" a drawer program, "2" the customer display's
// port), reading the settings of PosContext.IniFileName. Nothing unless
// HaveCashBox is "Y". The settings' refusals are shown as messages (false,
// `error` empty); a device that fails returns false with `error` set.
bool OpenCashDrawer(QString *error = nullptr);

} // namespace till
