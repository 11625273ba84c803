#pragma once
// A till program folder with its settings file, and the devices the tests
// stand in for: a pseudo-terminal for a serial port, a FIFO for a printer.
#include "common/IniFile.h"
#include "pos/core/PosContext.h"
#include "pos/devices/DevicePorts.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        till::CloseSharedSerialPorts();
        till::ResetPosContext();
        QDir(m_dir.path()).mkpath(QStringLiteral("SysFile"));
        till::PosContext.IniFileName = till::PosSettingsFile(m_dir.path());
    }
    void TearDown() override
    {
        till::CloseSharedSerialPorts();
        for (int fd : m_fds)
            ::close(fd);
    }
    void set(const QString &section, const QString &key, const QString &value)
    {
        IniFile ini(till::PosContext.IniFileName);
        ini.setValue(section, key, value);
        ASSERT_TRUE(ini.save());
    }
    void hardware(const QString &key, const QString &value) { set(QStringLiteral("HardWareSet"), key, value); }

    // A pseudo-terminal pair; returns the terminal's path, `*master` the
    // side the test reads.
    QString openPty(int *master)
    {
        const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::grantpt(fd), 0);
        EXPECT_EQ(::unlockpt(fd), 0);
        m_fds << fd;
        *master = fd;
        return QString::fromLocal8Bit(::ptsname(fd));
    }
    // A FIFO in the folder with a reader open; `*reader` reads it.
    QString openFifo(const QString &name, int *reader)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        m_fds << fd;
        *reader = fd;
        return path;
    }
    // What arrives at `fd` within a short time, up to `expected` bytes.
    static QByteArray readAvailable(int fd, qsizetype expected)
    {
        QByteArray got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got.size() < expected && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
        // Anything more that follows at once.
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0) {
            char buffer[512];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }
    static QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

    QTemporaryDir m_dir;
    QList<int> m_fds;
};
