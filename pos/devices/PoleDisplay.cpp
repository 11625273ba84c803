/*
 * Turns a sale amount into the byte sequence one of several pole display models expects and writes
 * it to the serial port named in the settings. The model name drives everything: it selects both
 * the port speed and the bytes, and a speed of 0 or an empty byte array ends the call quietly as
 * success. Settings are read again on each call, so no display state is kept here and a changed
 * setting applies from the next call.
 */
#include "pos/devices/PoleDisplay.h"

#include "common/IniFile.h"
#include "platform/sheet/LegacyCodec.h"
#include "pos/core/PosContext.h"
#include "pos/devices/DevicePorts.h"

namespace till {

namespace {

constexpr char ESC = 0x1B;
constexpr char CR = 0x0D;

QByteArray escQA(const QByteArray &amount)
{
    return QByteArray(1, ESC) + "QA" + amount + QByteArray(1, CR);
}

// ESC "s2" / "s3" / "s4" for total / paid / change, ESC "s0" otherwise.
QByteArray diyMode(int mode)
{
    // The digit is one more than the mode: DisplayTotal (1) gives '2' and DisplayChange (3) gives
    // '4'.
    const char digit = mode == DisplayTotal ? '2' : mode == DisplayPaid ? '3' : mode == DisplayChange ? '4' : '0';
    return QByteArray(1, ESC) + 's' + digit;
}

QString setting(const QString &key)
{
    return ReadIniString(PosContext.IniFileName, IniSection::HardWareSet, key).trimmed();
}

struct DisplayPort {
    QString path;
    QString type;
    int speed = 0;
};

// The display's port when one is fitted.
bool fittedDisplay(DisplayPort *port)
{
    // The comparison is exact, so "y" or an absent key counts as no display and leaves `port`
    // untouched.
    if (setting(QStringLiteral("HaveScreen")) != QLatin1String("Y"))
        return false;
    port->type = setting(QStringLiteral("ScreenType"));
    port->speed = DisplaySpeed(port->type);
    port->path = ComDevicePath(PosContext.IniFileName, ComPortNumber(setting(QStringLiteral("ScreenPort"))));
    return true;
}

// Returns true when there is nothing to do, so false means that the write itself failed.
bool sendToDisplay(const QByteArray &bytes, QString *error)
{
    DisplayPort port;
    if (!fittedDisplay(&port) || port.speed == 0 || bytes.isEmpty())
        return true;
    return WriteSerial(port.path, port.speed, bytes, error);
}

} // namespace

// Matching is case-sensitive after trimming: "led11" gives 0. A model added to DisplayBytes must
// also be listed here, or its bytes are never sent.
int DisplaySpeed(const QString &screenType)
{
    static const QStringList fast = {QStringLiteral("LED11"), QStringLiteral("MBI-1828"), QStringLiteral("LCD-DSP440"),
                                     QStringLiteral("IC-851A"), QStringLiteral("IC-851B")};
    static const QStringList slow = {QStringLiteral("LED12"), QStringLiteral("DIY-PDLED8"),
                                     QStringLiteral("DIY-PDVFD8CV")};
    const QString type = screenType.trimmed();
    if (fast.contains(type))
        return 9600;
    if (slow.contains(type))
        return 2400;
    return 0;
}

// The amount is padded to eight characters, so 12.5 becomes three spaces and "12.50". LED11 and
// MBI-1828 get it padded, the other models get it trimmed.
QByteArray DisplayBytes(const QString &screenType, int mode, double amount, const QString &codePage)
{
    // "%8.2f" is locale-independent in QString::asprintf (always a point).
    const QByteArray a = QString::asprintf("%8.2f", amount).toLatin1();
    const QByteArray trimmed = a.trimmed();
    const QString type = screenType.trimmed();
    if (type == QLatin1String("LED11"))
        return QByteArray(11, ' ') + escQA(a);
    if (type == QLatin1String("MBI-1828")) {
        // Only this branch depends on `codePage`, because its caption is not ASCII.
        const LegacyCodec codec(codePage);
        return QByteArray("~B~") + "~S" + codec.encode(QStringLiteral("合计")) + ' ' + a + '~';
    }
    if (type == QLatin1String("DIY-PDLED8"))
        return diyMode(mode) + escQA(trimmed);
    if (type == QLatin1String("DIY-PDVFD8CV"))
        return diyMode(mode) + "\x1F_22" + "\x1Fs2" + "\x1FP1" + escQA(trimmed);
    if (type == QLatin1String("LCD-DSP440"))
        return escQA(trimmed);
    if (type == QLatin1String("IC-851A")) {
        // A mode other than paid or change falls back to the total's 0x02.
        const char pick = mode == DisplayPaid ? 0x04 : mode == DisplayChange ? 0x05 : 0x02;
        QByteArray bytes("\x0C\x18\x1B\x0C");
        bytes += ESC;
        bytes += 's';
        bytes += pick;
        bytes += char(0x01);
        return bytes + escQA(trimmed);
    }
    if (type == QLatin1String("IC-851B")) {
        // For 12.5 in DisplayPaid the display gets 0C 18 and then "Gathering: 12.50"; an unknown
        // mode sends the amount without a caption.
        const char *caption = mode == DisplayTotal ? "TOTAL: " : mode == DisplayPaid ? "Gathering: "
                              : mode == DisplayChange                              ? "CHANGE: "
                                                                                   : "";
        return QByteArray("\x0C\x18") + caption + trimmed;
    }
    return {};
}

QString ReceiptCodePage(const QString &iniFile)
{
    const QString page = ReadIniString(iniFile, IniSection::HardWareSet, QStringLiteral("ReceiptCodePage")).trimmed();
    return page.isEmpty() ? QStringLiteral("GBK") : page;
}

bool InitCustomerDisplay(QString *error)
{
    DisplayPort port;
    if (!fittedDisplay(&port) || port.speed == 0)
        return true;
    // The port pointer is only tested here, not kept.
    return SharedSerialPort(port.path, port.speed, error) != nullptr;
}

bool ShowOnCustomerDisplay(int mode, double amount, QString *error)
{
    DisplayPort port;
    if (!fittedDisplay(&port))
        return true;
    // Building the bytes can involve the codec, so a standard exception is reported through
    // `error` like a failed write instead of reaching the sale.
    try {
        return sendToDisplay(DisplayBytes(port.type, mode, amount, ReceiptCodePage(PosContext.IniFileName)), error);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

bool DisplayClear(QString *error)
{
    // The byte goes out whatever the model, provided its speed is known.
    return sendToDisplay(QByteArray(1, 0x0C), error);
}

bool DisplayCancel(QString *error)
{
    return sendToDisplay(QByteArray(1, 0x18), error);
}

} // namespace till
