/*
 * Turns port names into device paths and writes bytes to those devices in two ways.
 * WriteToDevice() opens and closes a descriptor on every call; WriteSerial() goes through
 * SharedSerialPort(), which keeps one QSerialPort per path in a map so that several users can
 * share an open port. Both ways first refuse a path that is not a device. Ports stay in the map
 * until CloseSharedSerialPorts(), after which pointers handed out earlier are dangling.
 */
#include "pos/devices/DevicePorts.h"

#include "common/IniFile.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace till {

namespace {

bool isDeviceMode(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// " com3 " gives 3, while "LPT1" or an empty text falls back to 1.
int ComPortNumber(const QString &port)
{
    const QString name = port.trimmed();
    for (int n = 1; n <= 4; ++n) {
        if (name.compare(QStringLiteral("Com%1").arg(n), Qt::CaseInsensitive) == 0)
            return n;
    }
    return 1;
}

// Whole names are compared: "Com2" gives /dev/ttyS1 and "LPT3" /dev/lp2, but "Com10" gives
// nothing.
QString DefaultDevicePath(const QString &port)
{
    const QString name = port.trimmed();
    for (int n = 1; n <= 4; ++n) {
        if (name.compare(QStringLiteral("Com%1").arg(n), Qt::CaseInsensitive) == 0)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    for (int n = 1; n <= 3; ++n) {
        if (name.compare(QStringLiteral("LPT%1").arg(n), Qt::CaseInsensitive) == 0)
            return QStringLiteral("/dev/lp%1").arg(n - 1);
    }
    return {};
}

QString PortDevicePath(const QString &iniFile, const QString &port)
{
    const QString fallback = DefaultDevicePath(port);
    // An unknown name stops here, so the settings cannot add ports beyond the known seven.
    if (fallback.isEmpty())
        return {};
    const QString set = ReadIniString(iniFile, DevicePathsSection, port.trimmed()).trimmed();
    return set.isEmpty() ? fallback : set;
}

QString ComDevicePath(const QString &iniFile, int number)
{
    return PortDevicePath(iniFile, QStringLiteral("Com%1").arg(number < 1 || number > 4 ? 1 : number));
}

bool IsDevicePath(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && isDeviceMode(st.st_mode);
}

bool WriteToDevice(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!IsDevicePath(path))
        return fail(QStringLiteral("%1 is not a device.").arg(path));
    // Non-blocking open: a FIFO without a reader fails at once instead of
    // hanging the till; writing blocks again afterwards.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("%1: %2").arg(path, systemError(errno)));
    // Checked again on the open descriptor, because the path may have come to name another file
    // since the first check.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isDeviceMode(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("%1 is not a device.").arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    qsizetype done = 0;
    // write() may take only part: of 100 bytes it may accept 60, and the next round sends the
    // other 40.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved first, as close() may change errno.
            const int code = errno;
            ::close(fd);
            return fail(QStringLiteral("%1: %2").arg(path, systemError(code)));
        }
        done += n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        return fail(QStringLiteral("%1: %2").arg(path, systemError(errno)));
    return true;
}

namespace {
QHash<QString, QSerialPort *> &sharedPorts()
{
    static QHash<QString, QSerialPort *> ports;
    return ports;
}
} // namespace

QSerialPort *SharedSerialPort(const QString &path, int baud, QString *error)
{
    if (!IsDevicePath(path)) {
        if (error)
            *error = QStringLiteral("%1 is not a device.").arg(path);
        return nullptr;
    }
    // A reference into the map: a new object is stored at once and stays there when opening fails,
    // so the next call tries it again.
    QSerialPort *&port = sharedPorts()[path];
    if (!port) {
        port = new QSerialPort;
        port->setPortName(path);
    }
    if (!port->isOpen()) {
        port->setBaudRate(baud);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        if (!port->open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, port->errorString());
            return nullptr;
        }
    } else if (port->baudRate() != baud && !port->setBaudRate(baud)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, port->errorString());
        return nullptr;
    }
    return port;
}

bool WriteSerial(const QString &path, int baud, const QByteArray &bytes, QString *error)
{
    QSerialPort *&known = sharedPorts()[path];
    // Read before SharedSerialPort() changes the speed; 0 means the port was not open and there is
    // nothing to restore.
    const int previous = known && known->isOpen() ? int(known->baudRate()) : 0;
    QSerialPort *port = SharedSerialPort(path, baud, error);
    if (!port)
        return false;
    // The port goes back to the speed of its owner (the display) afterwards.
    const auto restore = qScopeGuard([&] {
        // A port open at 9600 goes back to 9600 after a write at 2400, on the failure returns too.
        if (previous && previous != baud)
            port->setBaudRate(previous);
    });
    if (bytes.isEmpty())
        return true;
    if (port->write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, port->errorString());
        return false;
    }
    // The bytes must be out before the speed is restored. The 3000 ms limit applies to each wait,
    // not to the whole write.
    while (port->bytesToWrite() > 0) {
        if (!port->waitForBytesWritten(3000)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, port->errorString());
            return false;
        }
    }
    return true;
}

void CloseSharedSerialPorts()
{
    // Deleting a QSerialPort closes it.
    qDeleteAll(sharedPorts());
    sharedPorts().clear();
}

} // namespace till
