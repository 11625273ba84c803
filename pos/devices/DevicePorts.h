#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

class QSerialPort;

namespace till {

// Section of "SysFile/QTSet.ini" that maps the till's port names to device
// paths: keys Com1…Com4 (default /dev/ttyS0…/dev/ttyS3) and LPT1…LPT3
// (default /dev/lp0…/dev/lp2).
inline const QString DevicePathsSection = QStringLiteral("DevicePaths");

// "Com1"…"Com4" → 1…4 (letter case ignored); any other text 1.
int ComPortNumber(const QString &port);
// The device path of serial port `number` (1…4) in the settings file `iniFile`.
QString ComDevicePath(const QString &iniFile, int number);
// The device path of a port name "Com1"…"Com4" or "LPT1"…"LPT3"; empty for
// any other name.
QString PortDevicePath(const QString &iniFile, const QString &port);
// The default path of a port name; empty for names that are not ports.
QString DefaultDevicePath(const QString &port);

// True when `path` names a character device or a FIFO: the only files the
// till writes device bytes to, so a wrong setting never creates or
// truncates an ordinary file.
bool IsDevicePath(const QString &path);

// Writes `bytes` to the device at `path` (opened for writing without
// creating it, checked to be a character device or FIFO once open, closed
// afterwards). False with `error` set when it could not be opened or written.
bool WriteToDevice(const QString &path, const QByteArray &bytes, QString *error);

// The one open serial port of a device path, shared by the display and the
// drawer. Opened (8N1 at `baud`) on first use or when closed; an open port
// gets `baud` set. nullptr with `error` set when the path is not a device or
// the port does not open.
QSerialPort *SharedSerialPort(const QString &path, int baud, QString *error);
// Writes `bytes` to the shared port of `path` at `baud` and waits until they
// are out; a port that was open at another speed gets that speed back.
// False with `error` set on failure.
bool WriteSerial(const QString &path, int baud, const QByteArray &bytes, QString *error);
// Closes and forgets every shared serial port (settings changed; tests).
void CloseSharedSerialPorts();

} // namespace till
