// Settings files and the password scrambler. The scrambler is a permutation:
// DecodeText(EncodeText(x)) == x and the other way round, length kept. A
// settings file from outside (any bytes) is read; a value written into it
// and saved reads back as it was written (line breaks become blanks, as a
// value is one line), a scrambled password reads back and unscrambles to its
// text, the file holding it is owner-only, and every other setting of the
// file keeps its value.
//
// Input: file content, 0x1f, the value (UTF-8), 0x1f, a byte choosing the
// setting.
#include "FuzzSupport.h"

#include "common/IniFile.h"
#include "common/Scrambler.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace
{

struct Setting {
    const char *section;
    const char *key;
};
// Settings the programs write.
const Setting settings[] = {
    {"SysSet", "servername"}, {"SysSet", "DBName"},         {"Select", "StoreNo"},
    {"AutoSet", "AutoTime"},  {"HostedServer", "ServerListAddress1"}, {"SysSet", "adm"},
};

QString oneLine(QString v)
{
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// Every setting of a file: "section\x1fkey" (folded) → value.
QHash<QString, QString> allSettings(const IniFile &ini)
{
    QHash<QString, QString> out;
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            out.insert(section.toLower() + QChar(0x1f) + key.toLower(), ini.value(section, key));
    return out;
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitInput(data, size, 3);
    const QByteArray fileContent = parts[0];
    QString value = QString::fromUtf8(parts[1]);
    value.remove(QChar(0)); // no settings value holds a NUL character
    const Setting &setting = settings[(parts[2].isEmpty() ? 0 : uint8_t(parts[2][0])) % std::size(settings)];
    const QString section = QString::fromLatin1(setting.section);
    const QString key = QString::fromLatin1(setting.key);

    // The scrambler on its own.
    const QString scrambled = EncodeText(value);
    FUZZ_CHECK(scrambled.size() == value.size(), QStringLiteral("scrambling changed the length"));
    FUZZ_CHECK(DecodeText(scrambled) == value, QStringLiteral("unscramble(scramble(x)) != x"));
    FUZZ_CHECK(EncodeText(DecodeText(value)) == value, QStringLiteral("scramble(unscramble(x)) != x"));

    // A file from outside, a value and a password written into it.
    const QString path = fuzz::scratchPath(QStringLiteral("ConfigServer.ini"));
    QFile::remove(path);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(fileContent) != fileContent.size())
            fuzz::fail("cannot write the settings file");
    }
    QHash<QString, QString> before;
    {
        IniFile ini(path);
        if (!ini.loaded())
            return 0; // unreadable files are left alone by the writers
        before = allSettings(ini);
        ini.setValue(section, key, value);
        ini.setValue(QStringLiteral("SysSet"), QStringLiteral("admpsw"), scrambled);
        FUZZ_CHECK(ini.save(), QStringLiteral("save failed: %1").arg(ini.errorString()));
    }

    const IniFile again(path);
    FUZZ_CHECK(again.loaded(), QStringLiteral("a saved file cannot be read"));
    const QString expected = oneLine(value);
    FUZZ_CHECK(again.value(section, key) == expected,
               QStringLiteral("wrote \"%1\", read \"%2\"").arg(expected, again.value(section, key)));
    const QString password = again.value(QStringLiteral("SysSet"), QStringLiteral("admpsw"));
    FUZZ_CHECK(DecodeText(password) == expected,
               QStringLiteral("password \"%1\" reads back as \"%2\"").arg(expected, DecodeText(password)));
    if (!expected.isEmpty()) {
        struct stat st;
        FUZZ_CHECK(::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 07777) == 0600,
                   QStringLiteral("a file with a password is not owner-only"));
    }

    const QHash<QString, QString> after = allSettings(again);
    const QString written = section.toLower() + QChar(0x1f) + key.toLower();
    const QString secret = QStringLiteral("sysset") + QChar(0x1f) + QStringLiteral("admpsw");
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == written || it.key() == secret)
            continue;
        FUZZ_CHECK(after.contains(it.key()) && after.value(it.key()) == it.value(),
                   QStringLiteral("setting %1 was \"%2\", is \"%3\" after saving")
                       .arg(QString(it.key()).replace(QChar(0x1f), QLatin1Char('/')), it.value(),
                            after.value(it.key(), QStringLiteral("<gone>"))));
    }
    return 0;
}
