/*
 * Exercises a ReplacingFile on real files in temporary folders. A caller writes to device() and
 * then calls commit(), which puts the new content in place of the target; without a commit the
 * target stays as it was. The tests read the target and list its folder afterwards, so that
 * leftovers of the writing show up too.
 */
#include "platform/sheet/ReplacingFile.h"
#include "platform/sheet/SheetError.h"

#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed as well, or a leftover temporary file with a leading
    // dot would go unnoticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(ReplacingFile, ReplacesAnExistingFileInsteadOfAppending)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.xls");
    writeFile(target, QByteArray(100, 'x'));
    // The umask belongs to the whole process, so it is fixed for this block and put back after it.
    // With 022 a plain new file gets 0666 less 022 = 0644, the permissions expected below on any
    // machine.
    const mode_t old = ::umask(022);
    {
        ReplacingFile f(target);
        f.device().write("new");
        EXPECT_EQ(readFile(target), QByteArray(100, 'x')) << "the target changed before commit";
        f.commit();
    }
    ::umask(old);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(entries(dir.path()), QStringList{"out.xls"});
    // A file for the user, like any other: not owner-only.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                            QFile::ReadUser | QFile::WriteUser |
                                                            QFile::ReadGroup | QFile::ReadOther);
}

TEST(ReplacingFile, ReplacesASymbolicLinkItselfNotItsTarget)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere.txt");
    writeFile(elsewhere, "keep me");
    const QString link = dir.filePath("out.xls");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString folderLink = dir.filePath("folder.xls");
    ASSERT_TRUE(QFile::link(dir.path(), folderLink));

    // A link to a folder is replaced as well, although a real folder under the target name is
    // refused in RefusesNamesItCannotWrite.
    for (const QString &target : {link, folderLink}) {
        ReplacingFile f(target);
        f.device().write("sheet");
        f.commit();
        EXPECT_FALSE(QFileInfo(target).isSymLink()) << target.toStdString();
        EXPECT_EQ(readFile(target), "sheet");
    }
    EXPECT_EQ(readFile(elsewhere), "keep me");
}

TEST(ReplacingFile, LeavesNothingWhenNotCommitted)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("old.xls");
    writeFile(existing, "old");
    {
        // `f` is simply destroyed without a commit and `g` is discarded by hand; both ways must
        // remove the half-written data. After discard() a commit has nothing to put in place and
        // throws.
        ReplacingFile f(existing);
        f.device().write("half");
        ReplacingFile g(dir.filePath("new.xls"));
        g.device().write("half");
        g.discard();
        EXPECT_THROW(g.commit(), SheetError);
    }
    EXPECT_EQ(readFile(existing), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"old.xls"});
}

TEST(ReplacingFile, RefusesNamesItCannotWrite)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    // The constructor already refuses these: no name, an existing folder, and a parent folder that
    // does not exist. It must not create that parent or leave anything in the folders.
    for (const QString &target : {QString(), dir.filePath("folder"), dir.filePath("missing/out.xls")}) {
        try {
            ReplacingFile f(target);
            FAIL() << "accepted " << target.toStdString();
        } catch (const SheetError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"folder"});
    EXPECT_TRUE(entries(dir.filePath("folder")).isEmpty());
}
} // namespace
