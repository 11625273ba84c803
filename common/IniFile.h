#pragma once
#include <QString>
#include <QStringList>

#include <memory>

// How a settings file's permissions are set when it is written.
enum class IniFileMode {
    Keep,      // an existing file keeps its mode; a new file gets the usual 0666 less the umask
    OwnerOnly, // 0600: files that hold a scrambled password
};

// One INI settings file ("ConfigServer.ini", "Auto.ini", "SysFile/QTSet.ini").
// Section and key names ignore letter case, as the Windows INI routines did;
// values are UTF-8 text. A file that does not exist reads as empty. A value
// is one line (line breaks are written as blanks) and otherwise reads back
// exactly as it was set: one that begins or ends with a blank, or is enclosed
// in double quotes, is written inside one more pair of quotes, which reading
// drops.
//
// save() writes the whole file to a temporary file beside it and renames it
// over the old one, so a reader never sees a half-written file and a failed
// write leaves the old file as it was. A file that holds a scrambled password
// (a non-empty value under one of secretKeys(), in any section) is always
// written owner-only (0600), whatever mode is asked for.
class IniFile {
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &fileName() const { return m_fileName; }
    // False when the file was absent or unreadable when it was loaded.
    bool loaded() const { return m_loaded; }
    // Re-reads the file; unsaved changes are dropped.
    void reload();

    bool contains(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    void removeSection(const QString &section);

    // Writes the file atomically. Returns false (with errorString()) when it
    // could not be written; the file on disk is then unchanged.
    bool save(IniFileMode mode = IniFileMode::Keep);
    const QString &errorString() const { return m_error; }

    // Key names whose values are scrambled passwords: "admpsw" of the back
    // office's ConfigServer.ini and "DBAPSW" of the till's QTSet.ini.
    static QStringList secretKeys();
    bool holdsSecret() const;

private:
    struct Data;
    QString m_fileName;
    bool m_loaded = false;
    QString m_error;
    std::unique_ptr<Data> d;
};

// The value of `key` in `section` of `file`; empty when the file, the section
// or the key is absent.
QString ReadIniString(const QString &file, const QString &section, const QString &key);

// Stores `value` under `key` in `section` of `file`, creating the file when
// needed. Only a value that differs from the stored one is written: writing
// the value already there (an absent key counts as an empty value) leaves the
// file and its time stamp untouched. Returns false when the file could not be
// written (the old file is then unchanged); true otherwise.
bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value, IniFileMode mode = IniFileMode::Keep);
