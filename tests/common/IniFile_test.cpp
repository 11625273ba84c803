#include "TestUtil.h"
#include "common/IniFile.h"
#include "common/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Moves a file's time stamp an hour back so that any rewrite shows.
void ageFile(const QString &path)
{
    struct utimbuf t {};
    t.actime = t.modtime = ::time(nullptr) - 3600;
    ::utime(QFile::encodeName(path).constData(), &t);
}
} // namespace

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name = QStringLiteral("ConfigServer.ini")) const { return dir.filePath(name); }
};

TEST_F(IniFileTest, ReadsValuesIgnoringLetterCaseOfSectionsAndKeys)
{
    writeFile(path(), "; workstation settings\n"
                      "[SysSet]\n"
                      "servername=db1,5433\n"
                      "adm = velto\n"
                      "DBName=\"  spaced  \"\n"
                      "[Select]\n"
                      "StoreNo=仓库01\n");
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"SysSet", "servername", "db1,5433"},
        {"sysset", "SERVERNAME", "db1,5433"},
        {"SysSet", "adm", "velto"},            // blanks around "=" are not part of the value
        {"SysSet", "DBName", "  spaced  "},    // quotes keep outer blanks and are dropped
        {"Select", "StoreNo", "仓库01"},        // UTF-8
        {"SysSet", "missing", ""},
        {"Missing", "servername", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadIniString(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.value))
            << c.section << "/" << c.key;
    EXPECT_EQ(ReadIniString(path(QStringLiteral("absent.ini")), "SysSet", "servername"), QString());
}

TEST_F(IniFileTest, WriteCreatesTheFileAndKeepsOtherSettingsAndComments)
{
    ASSERT_TRUE(WriteIniString(path(), "SysSet", "servername", "db1"));
    EXPECT_EQ(ReadIniString(path(), "SysSet", "servername"), "db1");

    writeFile(path(), "; keep me\n[SysSet]\nservername=db1\nadm=velto\n[Select]\nStoreNo=01\n");
    ASSERT_TRUE(WriteIniString(path(), "sysset", "ServerName", "db2"));
    const IniFile ini(path());
    EXPECT_EQ(ini.value("SysSet", "servername"), "db2");
    EXPECT_EQ(ini.value("SysSet", "adm"), "velto");
    EXPECT_EQ(ini.value("Select", "StoreNo"), "01");
    EXPECT_EQ(ini.keys("SysSet"), QStringList({"servername", "adm"})); // no second key in another case
    EXPECT_TRUE(readFile(path()).contains("; keep me"));
    // Nothing is left behind beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"ConfigServer.ini"}));
}

TEST_F(IniFileTest, UnchangedValueLeavesTheFileUntouched)
{
    writeFile(path(), "[SysSet]\nservername=db1\n");
    ageFile(path());
    const struct stat before = statOf(path());

    EXPECT_TRUE(WriteIniString(path(), "SYSSET", "servername", "db1"));
    EXPECT_TRUE(WriteIniString(path(), "SysSet", "absent", "")); // absent reads as empty
    const struct stat after = statOf(path());
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(after.st_ino, before.st_ino);

    EXPECT_TRUE(WriteIniString(path(), "SysSet", "servername", "db2"));
    EXPECT_NE(statOf(path()).st_mtime, before.st_mtime);

    // An empty value for an absent key does not create a file either.
    EXPECT_TRUE(WriteIniString(path(QStringLiteral("Auto.ini")), "AutoSet", "AutoTime", ""));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Auto.ini"))));
}

TEST_F(IniFileTest, PermissionsAreKeptOrMadeOwnerOnly)
{
    // An existing file keeps its mode.
    writeFile(path("Auto.ini"), "[AutoSet]\nAutoTime=6:0:0\n");
    ::chmod(QFile::encodeName(path("Auto.ini")).constData(), 0640);
    ASSERT_TRUE(WriteIniString(path("Auto.ini"), "AutoSet", "AutoTime", "7:0:0"));
    EXPECT_EQ(modeOf(path("Auto.ini")), mode_t(0640));

    // Asked for owner-only.
    writeFile(path("QTSet.ini"), "[SysSet]\nShopNo=01\n");
    ::chmod(QFile::encodeName(path("QTSet.ini")).constData(), 0644);
    ASSERT_TRUE(WriteIniString(path("QTSet.ini"), "SysSet", "ShopNo", "02", IniFileMode::OwnerOnly));
    EXPECT_EQ(modeOf(path("QTSet.ini")), mode_t(0600));

    // A file that holds a scrambled password is always owner-only, also when
    // another key is written later and the mode had been widened.
    writeFile(path(), "[SysSet]\nservername=db1\n");
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    ASSERT_TRUE(WriteIniString(path(), "SysSet", "admpsw", "oLq"));
    EXPECT_EQ(modeOf(path()), mode_t(0600));
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    ASSERT_TRUE(WriteIniString(path(), "Select", "StoreNo", "01"));
    EXPECT_EQ(modeOf(path()), mode_t(0600));

    // A new file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteIniString(path("New.ini"), "A", "b", "c"));
    EXPECT_EQ(modeOf(path("New.ini")), mode_t(0666 & ~mask));
}

TEST_F(IniFileTest, FailedWriteReportsFalseAndChangesNothing)
{
    EXPECT_FALSE(WriteIniString(dir.filePath("no/such/folder/ConfigServer.ini"), "SysSet", "adm", "x"));

    IniFile ini(dir.filePath("no/such/folder/ConfigServer.ini"));
    ini.setValue("SysSet", "adm", "x");
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(ini.errorString().isEmpty());
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddKeys)
{
    ASSERT_TRUE(WriteIniString(path(), "SysSet", "servername", "db1\nadmpsw=evil\r\n[Other]"));
    const IniFile ini(path());
    EXPECT_FALSE(ini.contains("SysSet", "admpsw"));
    EXPECT_FALSE(ini.hasSection("Other"));
    EXPECT_EQ(ini.value("SysSet", "servername"), "db1 admpsw=evil [Other]");
}

// Whatever a value holds (line breaks aside), it reads back as it was written,
// from the same IniFile and from the file.
TEST_F(IniFileTest, ValuesRoundTripExactly)
{
    const QString values[] = {
        "\"pw\"", "\"\"", "\"", "\"a", "a\"", "\"\"\"", "\"a\" \"b\"", " \"pw\" ", "\t\"q\"\t",
        " lead", "trail ", "  ", "\t", "\"  \"", "a=b;c#d", ";semicolon", "#hash", "C:\\path\\",
        "x\\\"y", "<<<END", "[Other]", "'single'", "密码\"", EncodeText("\"secret\""),
        QString(QChar(0xFEFF)) + "bom", QStringLiteral("a") + QChar(0xFEFF),
    };
    for (const QString &v : values) {
        const QString file = path(QStringLiteral("RoundTrip.ini"));
        QFile::remove(file);
        IniFile ini(file);
        ini.setValue("SysSet", "admpsw", v);
        EXPECT_EQ(ini.value("SysSet", "admpsw"), v) << v.toStdString();
        ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
        EXPECT_EQ(ReadIniString(file, "SysSet", "admpsw"), v) << v.toStdString() << " stored as " << readFile(file).toStdString();
        // Writing it again changes nothing.
        ASSERT_TRUE(WriteIniString(file, "SysSet", "admpsw", v));
        EXPECT_EQ(IniFile(file).value("SysSet", "admpsw"), v) << v.toStdString();
    }
}

// Files written by earlier versions read as they always did.
TEST_F(IniFileTest, FilesWrittenBeforeReadTheSame)
{
    writeFile(path(), "[SysSet]\n"
                      "servername=db1,5433\n"
                      "path=C:\\Velto\\\n"
                      "query=a=b;c\n"
                      "DBName=\"  spaced  \"\n"
                      "inner=say \"hi\" now\n"
                      "quoted=\"pw\"\n"
                      "empty=\n");
    struct Case {
        const char *key, *value;
    } cases[] = {
        {"servername", "db1,5433"}, {"path", "C:\\Velto\\"}, {"query", "a=b;c"}, {"DBName", "  spaced  "},
        {"inner", "say \"hi\" now"}, {"quoted", "pw"},   {"empty", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadIniString(path(), "SysSet", c.key), QString::fromUtf8(c.value)) << c.key;
    // Saving again keeps the values the file had.
    ASSERT_TRUE(WriteIniString(path(), "SysSet", "added", "1"));
    for (const auto &c : cases)
        EXPECT_EQ(ReadIniString(path(), "SysSet", c.key), QString::fromUtf8(c.value)) << c.key;
}

// Damaged files read the same before and after any save: a section header
// without its "]" ends at its line (whatever ends the line), and a stray
// byte-order mark at the start of a line is no part of a key.
TEST_F(IniFileTest, DamagedFilesReadTheSameAfterEverySave)
{
    struct Case {
        const char *name;
        QByteArray text;
        const char *section, *key, *value;
    } cases[] = {
        {"header without ] before LF", "[Broken\nadm=1\n[Select]\nStoreNo=7\n", "Broken", "adm", "1"},
        {"header without ] before CR", "[Broken\radm=1\r[Select]\rStoreNo=7\r", "Broken", "adm", "1"},
        {"header without ], the section after", "[Broken\nadm=1\n[Select]\nStoreNo=7\n", "Select", "StoreNo", "7"},
        {"stray mark before a key", "x\n\xEF\xBB\xBF" "a=[1]\nb=2\n", "", "a", "[1]"},
        {"mark at the file's start", "\xEF\xBB\xBF[SysSet]\nadm=sa\n", "SysSet", "adm", "sa"},
        {"marks between leading blanks", "\xEF\xBB\xBF \xEF\xBB\xBF[SysSet\radm=sa\r\n", "SysSet", "adm", "sa"},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("Damaged.ini"));
        writeFile(file, c.text);
        const QString first = IniFile(file).value(c.section, c.key);
        EXPECT_EQ(first, QString::fromUtf8(c.value)) << c.name;
        for (int save = 0; save < 3; ++save) {
            IniFile ini(file);
            ini.setValue("Other", "n", QString::number(save));
            ASSERT_TRUE(ini.save()) << c.name;
            EXPECT_EQ(IniFile(file).value(c.section, c.key), first) << c.name << " after save " << save;
        }
        const QByteArray once = readFile(file);
        IniFile again(file);
        again.setValue("Other", "n", "2");
        ASSERT_TRUE(again.save());
        EXPECT_EQ(readFile(file), once) << c.name << ": the file changes with every save";
    }
}
