#include "common/IniFile.h"

#include <QStringDecoder>

// Only the narrow-character store is used; values are kept as UTF-8 bytes, so
// no wide-character converter is needed. Debian's header keeps the template
// bodies behind SI_IMPLEMENTATION; this file instantiates what it uses, so no
// library has to be linked.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The store holds each value as the file writes it (see storedForm below);
// value() gives it back as it was set.
struct IniFile::Data {
    CSimpleIniA ini{/*utf8*/ true, /*multiKey*/ false, /*multiLine*/ false};
    Data()
    {
        ini.SetSpaces(false); // "key=value", as the Windows routines wrote it
        ini.SetQuotes(false); // quotes are handled by storedForm() and valueOf()
    }
};

namespace {
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// A value is one line of the file: line breaks would start new keys.
QString oneLine(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reading a line drops the blanks around its value and then one pair of
// double quotes around what is left, as the Windows routines did.
bool quotesDropped(const QString &text)
{
    return text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"');
}

// A value as the file holds it: quoted when reading it plainly would lose
// something, that is when it begins or ends with a blank or is itself
// enclosed in double quotes ("pw" is written ""pw""). Other values, and so
// every file written before, read back unchanged.
QByteArray storedForm(const QString &value)
{
    const QString v = oneLine(value);
    const bool quote = !v.isEmpty() && (isBlank(v.front()) || isBlank(v.back()) || quotesDropped(v));
    return (quote ? QLatin1Char('"') + v + QLatin1Char('"') : v).toUtf8();
}

// The value of a line as the file holds it. A byte-order mark at its start
// is part of the value (QString::fromUtf8 would drop it).
QString valueOf(const char *stored)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decode(QByteArrayView(stored));
    return quotesDropped(text) ? text.mid(1, text.size() - 2) : text;
}

// The file's text as the INI reader should see it: lines end in "\n" (a
// lone "\r" ends a line too), a byte-order mark at the start of a line is
// dropped (only one at the file's start means anything), and a section
// header that lacks its "]" ends at its line, so the settings below it stay
// in that section and the file reads the same after every save.
QByteArray normalisedText(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        QByteArray line = text.mid(start, end - start);
        // Marks may stand between the blanks a line begins with.
        qsizetype lead = 0;
        for (;;) {
            if (line.mid(lead).startsWith(bom))
                line.remove(lead, bom.size());
            else if (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t'))
                ++lead;
            else
                break;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && !trimmed.contains(']'))
            line = trimmed + ']';
        out += line;
        if (last)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

QString sysError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

mode_t processUmask()
{
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Writes `bytes` to `target` through a temporary file in the same folder,
// renamed over the target once it is complete and on disk.
bool writeAtomically(const QString &target, const QByteArray &bytes, mode_t mode, QString *error)
{
    const QFileInfo fi(target);
    const QByteArray dir = QFile::encodeName(fi.absolutePath());
    QByteArray tmpl = QFile::encodeName(fi.absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data()); // created 0600: nobody else can read it while it is written
    if (fd < 0) {
        *error = QStringLiteral("Cannot create a temporary file in %1: %2")
                     .arg(fi.absolutePath(), sysError(errno));
        return false;
    }
    auto fail = [&](const QString &what) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmpl.constData());
        *error = QStringLiteral("%1 %2: %3").arg(what, target, sysError(err));
        return false;
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("Cannot write"));
        }
        done += n;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(QStringLiteral("Cannot set the permissions of"));
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("Cannot flush"));
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        *error = QStringLiteral("Cannot write %1: %2").arg(target, sysError(err));
        return false;
    }
    if (::rename(tmpl.constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        *error = QStringLiteral("Cannot replace %1: %2").arg(target, sysError(err));
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName), d(std::make_unique<Data>())
{
    reload();
}

IniFile::~IniFile() = default;

void IniFile::reload()
{
    d->ini.Reset();
    m_loaded = false;
    m_error.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return;
    const QByteArray text = normalisedText(bytes);
    m_loaded = d->ini.LoadData(text.constData(), size_t(text.size())) >= 0;
    if (!m_loaded)
        d->ini.Reset();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return d->ini.KeyExists(utf8(section).constData(), utf8(key).constData());
}

bool IniFile::hasSection(const QString &section) const
{
    return d->ini.SectionExists(utf8(section).constData());
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const char *v = d->ini.GetValue(utf8(section).constData(), utf8(key).constData(), nullptr);
    return v ? valueOf(v) : defaultValue;
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto &n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(utf8(section).constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto &n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(utf8(section).constData(), utf8(key).constData(), storedForm(value).constData());
}

void IniFile::remove(const QString &section, const QString &key)
{
    d->ini.Delete(utf8(section).constData(), utf8(key).constData(), false);
}

void IniFile::removeSection(const QString &section)
{
    d->ini.Delete(utf8(section).constData(), nullptr, false);
}

QStringList IniFile::secretKeys()
{
    return {QStringLiteral("admpsw"), QStringLiteral("DBAPSW")};
}

bool IniFile::holdsSecret() const
{
    const QStringList secrets = secretKeys();
    for (const QString &section : sections())
        for (const QString &key : secrets)
            if (!value(section, key).isEmpty())
                return true;
    return false;
}

bool IniFile::save(IniFileMode mode)
{
    m_error.clear();
    std::string text;
    if (d->ini.Save(text, /*addSignature*/ false) < 0) {
        m_error = QStringLiteral("Cannot format the settings of %1").arg(m_fileName);
        return false;
    }
    // A settings file that is a symbolic link is replaced where it points to.
    const QFileInfo fi(m_fileName);
    const QString target = fi.isSymLink() ? fi.symLinkTarget() : m_fileName;
    mode_t fileMode = 0666 & ~processUmask();
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        fileMode = st.st_mode & 07777;
    if (mode == IniFileMode::OwnerOnly || holdsSecret())
        fileMode = 0600;
    return writeAtomically(target, QByteArray(text.data(), qsizetype(text.size())), fileMode,
                           &m_error);
}

QString ReadIniString(const QString &file, const QString &section, const QString &key)
{
    return IniFile(file).value(section, key);
}

bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value, IniFileMode mode)
{
    IniFile ini(file);
    if (ini.value(section, key) == oneLine(value))
        return true;
    if (QFileInfo::exists(file) && !ini.loaded())
        return false; // present but unreadable: rewriting it would lose its other settings
    ini.setValue(section, key, value);
    return ini.save(mode);
}
