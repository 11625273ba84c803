/*
 * Opens the cash drawer over the route chosen in the settings. OpenCashDrawer() checks the
 * settings first, then either starts a program from the program folder or turns the command text
 * into bytes and sends them to the receipt printer or the customer display's serial port. Wrong
 * settings are shown to the user here, while a port or program that fails is reported through
 * `error` for the caller to show.
 */
#include "pos/devices/CashDrawer.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/sheet/LegacyCodec.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/devices/DevicePorts.h"
#include "pos/devices/PoleDisplay.h"
#include "pos/devices/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace till {

namespace {

QString setting(const QString &key)
{
    return ReadIniString(PosContext.IniFileName, IniSection::HardWareSet, key).trimmed();
}

void hint(const QString &text)
{
    MessageService::current().show(QStringLiteral("Hint"), text, MsgIcon::Information, MsgButtons::Ok);
}

} // namespace

// Splits at "+" and appends item by item: "27+112+A" gives the bytes 1B 70 41. One bad number
// rejects the whole command, so a part of it is never sent.
std::optional<QByteArray> DrawerCommandBytes(const QString &command, QString *error, const QString &codePage)
{
    QByteArray bytes;
    std::optional<LegacyCodec> codec;
    for (const QString &part : command.split(QLatin1Char('+'))) {
        const QString item = part.trimmed();
        bool number = !item.isEmpty();
        // isDigit() also accepts digits of other scripts; the range check leaves only 0 to 9.
        for (const QChar c : item)
            number = number && c.isDigit() && c.unicode() < 0x80;
        if (number) {
            bool ok = false;
            const int value = item.toInt(&ok);
            // toInt() fails on a number too long for an int, so 99999999999 is refused like 256.
            if (!ok || value > 255) {
                if (error)
                    *error = QStringLiteral("The instruction of opening cashbox can hold numbers from 0 to 255 only: %1")
                                 .arg(item);
                return std::nullopt;
            }
            bytes += char(value);
            continue;
        }
        if (!codec)
            codec.emplace(codePage);
        // The untrimmed part is encoded, so " A" sends its space too.
        bytes += codec->encode(part);
    }
    return bytes;
}

QString DrawerProgramRefusal(const QString &command)
{
    const QString name = command.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The cashbox program must be the name of a file in the program folder: %1").arg(name);
    return {};
}

QString ProgramFolderOf(const QString &iniFile)
{
    // For "/till/SysFile/QTSet.ini" the folder is "/till/SysFile", and one step up gives "/till".
    QDir folder = QFileInfo(iniFile).absoluteDir();
    folder.cdUp();
    return folder.absolutePath();
}

bool OpenCashDrawer(QString *error)
{
    if (setting(QStringLiteral("HaveCashBox")) != QLatin1String("Y"))
        return true;
    // Read without the trimming of setting(), because spaces around a text item belong to the
    // bytes.
    const QString command = ReadIniString(PosContext.IniFileName, IniSection::HardWareSet,
                                          QStringLiteral("CashBoxCommand"));
    if (command.trimmed().isEmpty()) {
        ShowError(QStringLiteral("You have not set up the instruction of opening cashbox!"));
        return false;
    }
    const QString way = setting(QStringLiteral("CashBoxPort"));
    if (way == QLatin1String("1")) {
        // A drawer program: only a file of the program folder, started
        // directly (no shell), when it exists.
        const QString refusal = DrawerProgramRefusal(command);
        if (!refusal.isEmpty()) {
            ShowError(refusal);
            return false;
        }
        const QString program = QDir(ProgramFolderOf(PosContext.IniFileName)).filePath(command.trimmed());
        // A program that is not there counts as nothing to do, not as a failure.
        if (!QFileInfo(program).isFile())
            return true;
        if (!QProcess::startDetached(program, {}, ProgramFolderOf(PosContext.IniFileName))) {
            if (error)
                *error = QStringLiteral("%1 could not be started.").arg(program);
            return false;
        }
        return true;
    }
    // Any other value of CashBoxPort opens nothing and still returns true.
    if (way != QLatin1String("0") && way != QLatin1String("2"))
        return true;

    QString parseError;
    // Converted before the ports are looked at, so a wrong command is reported first.
    const std::optional<QByteArray> bytes = DrawerCommandBytes(command, &parseError,
                                                               ReceiptCodePage(PosContext.IniFileName));
    if (!bytes) {
        ShowError(parseError);
        return false;
    }
    if (way == QLatin1String("0")) {
        const QString port = setting(QStringLiteral("PrintPort"));
        if (port.isEmpty() || setting(QStringLiteral("HavePrinter")) != QLatin1String("Y")) {
            hint(QStringLiteral("You have not set up the connection port of printer!"));
            return false;
        }
        // A queue name follows the prefix; it gets the bare bytes, while a port gets CR LF after
        // them.
        if (port.startsWith(PrinterQueuePrefix, Qt::CaseInsensitive))
            return WriteRawToPrinter(port.mid(PrinterQueuePrefix.size()), *bytes);
        return WriteToPrinterPort(PosContext.IniFileName, port, *bytes + "\r\n", QStringLiteral("开钱箱"), error);
    }
    const QString screenPort = setting(QStringLiteral("ScreenPort"));
    if (screenPort.isEmpty() || setting(QStringLiteral("HaveScreen")) != QLatin1String("Y")) {
        hint(QStringLiteral("You have not set up the connection port of the client's display screen!"));
        return false;
    }
    // The display's own port object, at 2400 8N1 for the kick; the display's
    // speed comes back afterwards.
    return WriteSerial(ComDevicePath(PosContext.IniFileName, ComPortNumber(screenPort)), 2400, *bytes, error);
}

} // namespace till
