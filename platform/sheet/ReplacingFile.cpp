/*
 * Creates a randomly named temporary file beside the target, lets the caller fill it through the
 * device or by name, then syncs it and renames it into place. m_temp and m_committed carry the
 * state between the methods: a non-empty m_temp with m_committed unset means a temporary file is
 * still waiting to be renamed or removed. I/O errors in commit() go through fail(), which discards
 * before it throws, so commit() cannot succeed on that object later.
 */
#include "platform/sheet/ReplacingFile.h"

#include "platform/sheet/SheetError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

ReplacingFile::ReplacingFile(const QString &target)
{
    if (target.trimmed().isEmpty())
        throw SheetError(QStringLiteral("No file name was given."));
    const QFileInfo fi(target);
    m_target = fi.absoluteFilePath();
    // isDir() follows links, so it is also true for a symbolic link to a folder; the second test
    // lets that through, because the rename replaces the link itself.
    if (fi.isDir() && !fi.isSymLink())
        throw SheetError(QStringLiteral("\"%1\" is a folder, not a file.").arg(native(m_target)));

    const QString folder = fi.absolutePath();
    const QString base = fi.fileName();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            QStringLiteral("%1/.%2.%3.tmp")
                .arg(folder, base, QString::number(QRandomGenerator::global()->generate64(), 36));
        // O_EXCL: never reuse or follow anything that already has the name.
        const int fd =
            ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Saved at once, since building the message makes calls that may change errno. Only a
            // name collision leads to another attempt.
            const int err = errno;
            if (err == EEXIST)
                continue;
            throw SheetError(
                QStringLiteral("Cannot create the file \"%1\": %2").arg(native(m_target), systemError(err)));
        }
        m_temp = candidate;
        // On success m_file owns fd and closes it; on failure fd still belongs to this function,
        // hence the explicit close.
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            discard();
            throw SheetError(QStringLiteral("Cannot create the file \"%1\": %2")
                                 .arg(native(m_target), m_file.errorString()));
        }
        return;
    }
    throw SheetError(QStringLiteral("Cannot create the file \"%1\": no free temporary name in its folder.")
                         .arg(native(m_target)));
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

void ReplacingFile::discard()
{
    // After the rename m_temp still holds the old name, but nothing of this object's is left under
    // it to unlink.
    if (m_committed)
        return;
    if (m_file.isOpen())
        m_file.close();
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(m_temp).constData());
    m_temp.clear();
}

void ReplacingFile::fail(const QString &message)
{
    discard();
    throw SheetError(QStringLiteral("Cannot write the file \"%1\": %2").arg(native(m_target), message));
}

void ReplacingFile::closeDevice()
{
    if (m_file.isOpen())
        m_file.close();
}

void ReplacingFile::commit()
{
    if (m_committed)
        return;
    if (m_temp.isEmpty())
        throw SheetError(
            QStringLiteral("Cannot write the file \"%1\": it was abandoned.").arg(native(m_target)));
    const QByteArray temp = QFile::encodeName(m_temp);
    if (m_file.isOpen()) {
        // flush() hands Qt's buffer to the kernel first; fsync() does not cover bytes still held
        // in the process.
        if (!m_file.flush())
            fail(m_file.errorString());
        if (::fsync(m_file.handle()) != 0)
            fail(systemError(errno));
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail(m_file.errorString());
    } else {
        // Written by name by someone else: make its content durable as well.
        const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail(systemError(errno));
        const bool synced = ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!synced)
            fail(systemError(err));
    }
    // rename() replaces the directory entry itself: an existing file or a
    // symbolic link of the target's name, never the file a link points to.
    if (::rename(temp.constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int err = errno;
        fail(err == EISDIR ? QStringLiteral("a folder has that name.") : systemError(err));
    }
    // Set before the folder is synced: the target is already replaced, so a failure from here on
    // is ignored and discard() must do nothing.
    m_committed = true;
    // Make the rename itself durable.
    const int dfd = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
