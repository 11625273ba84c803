#pragma once
#include <QFile>
#include <QString>

// A new file that replaces `target` only once it is complete.
//
// The content is written to a temporary file in the target's folder (created
// with the usual 0666 less the umask) and moved over the target by one rename
// in commit(). Until then the target stays as it was; a failure, or
// destruction without commit(), removes the temporary file, so nothing
// half-written is ever left behind. An existing file of the target's name is
// replaced, not appended to; a symbolic link of that name (also one to a
// folder) is replaced by the new file, its own target left untouched. A real
// folder of that name is refused.
class ReplacingFile
{
public:
    // Creates the temporary file; throws SheetError when the name is empty,
    // names a folder, or the folder does not allow a new file.
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    const QString &target() const { return m_target; }
    const QString &temporaryPath() const { return m_temp; }

    // The temporary file, open for writing.
    QFile &device() { return m_file; }
    // Closes the device for writers that write the temporary file by its name.
    void closeDevice();

    // Flushes the temporary file to disk and renames it over the target.
    // Throws SheetError (the temporary file is then removed and the target
    // unchanged).
    void commit();
    bool committed() const { return m_committed; }
    // Removes the temporary file now; the target stays as it was.
    void discard();

private:
    [[noreturn]] void fail(const QString &message);

    QString m_target;
    QString m_temp;
    QFile m_file;
    bool m_committed = false;
};
